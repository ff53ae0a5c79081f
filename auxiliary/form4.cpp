#include "auxiliary/form4.h"

#include "calculator/form1.h"
#include "core/numtext.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/keyfilter.h"
#include "platform/screen.h"
#include "platform/scrollbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace {
constexpr const char *kMultipliers[] = {"1", "10", "100", "1000", "10000"};
}

QString Form4::multiplierFor(int place)
{
    return QString::fromLatin1(kMultipliers[qBound(1, place, 5) - 1]);
}

Form4::Form4()
    : Form<QDialog>(windows::form1())
{
    setWindowTitle(QStringLiteral("位の設定"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(screen::sizePx(3390, 1425));

    HScroll1 = new ScrollBar(this);
    screen::place(HScroll1, 120, 120, 3135, 255);
    HScroll1->setRange(1, 5);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(2);
    HScroll1->setValue(1);
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    HScroll1->setAccessibleName(QStringLiteral("小数第何位"));
    Label1 = new QLabel(QStringLiteral("結果を小数第"), this);
    screen::place(Label1, 240, 480, 1095, 255);
    Text1 = new QLineEdit(QStringLiteral("1"), this);
    screen::place(Text1, 1320, 480, 255, 270);
    Text1->setAccessibleName(QStringLiteral("位"));
    Label2 = new QLabel(QStringLiteral("位で切り捨て   or 四捨五入"), this);
    Label2->setWordWrap(true);
    screen::place(Label2, 1680, 480, 1095, 375);
    Command1 = new QPushButton(QStringLiteral("OK(&O)"), this);
    screen::place(Command1, 360, 960, 1335, 375);
    Command1->setAccessibleDescription(QStringLiteral("位を保存"));
    Command2 = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
    screen::place(Command2, 1800, 960, 1215, 375);
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    setTabOrder(HScroll1, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);

    connect(HScroll1, &QScrollBar::valueChanged, this, &Form4::onHScroll1Change);
    connect(Text1, &QLineEdit::textChanged, this, &Form4::onText1Change);
    new KeyFilter(Text1, numtext::placeKeyAccepts);
    connect(Command1, &QPushButton::clicked, this, &Form4::onCommand1Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::onCommand2Click);
}

void Form4::onLoad()
{
    screen::placeByFrame(this, [this] { screen::centre(this); });
    // A multiplier the program never writes leaves the dialog at place 1.
    const auto m = numtext::toNumber(settings::read(QStringLiteral("Sshitei"), QStringLiteral("1")));
    for (int place = 1; m && place <= 5; ++place) {
        if (*m == numtext::toNumber(multiplierFor(place)).value_or(-1)) {
            HScroll1->setValue(place);
            Text1->setText(QString::number(place));
            break;
        }
    }
    HScroll1->setFocus();
}

void Form4::onHScroll1Change()
{
    Text1->setText(QString::number(HScroll1->value()));
}

void Form4::onText1Change()
{
    if (Text1->text().isEmpty())
        return;
    const auto v = numtext::toNumber(Text1->text());
    const auto place = v ? numtext::roundInt16(*v) : std::nullopt;
    // Pasted text must name a place the slider can take.
    if (v && *v > 0 && *v < 6 && place && *place >= 1 && *place <= 5) {
        HScroll1->setValue(*place);
        return;
    }
    dialogs().messageBox(QStringLiteral("小数第5位までです。"), QStringLiteral("ｴﾗｰ"), Dialogs::Exclamation);
    Text1->clear();
}

void Form4::onCommand1Click()
{
    settings::save(QStringLiteral("Sshitei"), multiplierFor(HScroll1->value()));
    close();
}

void Form4::onCommand2Click()
{
    close();
}
