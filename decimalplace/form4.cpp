#include "decimalplace/form4.h"

#include "core/entry.h"
#include "core/numtext.h"
#include "core/rules.h"
#include "core/settings.h"
#include "platform/desktop.h"
#include "platform/framing.h"
#include "platform/keyfilter.h"
#include "platform/screen.h"
#include "platform/scrollbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

KIBORA_KNOWN_WINDOW(Form4);

Form4::Form4(QWidget *owner) : Form<QDialog>(owner, frames::modalDialog)
{
    setUp(QStringLiteral("位の設定"), 3390, 1425);

    HScroll1 = new ScrollBar(this, rules::firstPlace, rules::lastPlace, 1, 2, QStringLiteral("小数第何位"));
    screen::place(HScroll1, 120, 120, 3135, 255);
    // The whole prompt around the box, heard with the slider that has the
    // keyboard when the dialog opens.
    HScroll1->setAccessibleDescription(QStringLiteral("結果を小数第何位で切り捨てまたは四捨五入するか（1から5）"));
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
    new KeyFilter(Text1, entry::placeKeyAccepts);
    connect(Command1, &QPushButton::clicked, this, &Form4::onCommand1Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::onCommand2Click);
    // Accepted or rejected, the dialog is done with, as when closed.
    connect(this, &QDialog::finished, this, &Form4::leave);

    KIBORA_NAMED(HScroll1);
    KIBORA_NAMED(Label1);
    KIBORA_NAMED(Text1);
    KIBORA_NAMED(Label2);
    KIBORA_NAMED(Command1);
    KIBORA_NAMED(Command2);
}

void Form4::onLoad()
{
    framing::centreFrame(this);
    // A multiplier the program never writes leaves the dialog at the first place.
    const auto m = settings::value(keys::Sshitei);
    if (const auto place = m ? rules::placeOf(*m) : std::nullopt) {
        HScroll1->setValue(*place);
        Text1->setText(QString::number(*place));
    }
    HScroll1->setFocus();
}

void Form4::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    showActive();
    HScroll1->setFocus();
}

void Form4::onHScroll1Change()
{
    // An edit of the box's own: Ctrl+Z takes it back, as any other.
    replaceText(Text1, QString::number(HScroll1->value()));
}

void Form4::onText1Change()
{
    if (Text1->text().isEmpty())
        return;
    const auto v = numtext::toNumber(Text1->text());
    const auto place = v ? numtext::roundInt16(*v) : std::nullopt;
    // Pasted text must name a place the slider can take.
    if (v && *v > 0 && *v < rules::lastPlace + 1 && place && *place >= rules::firstPlace
        && *place <= rules::lastPlace) {
        HScroll1->setValue(*place);
        return;
    }
    desktop().messageBox(QStringLiteral("小数第5位までです。"), QStringLiteral("ｴﾗｰ"), MessageStyle::Exclamation);
    // setText: the refused text leaves no history to come back through.
    Text1->setText(QString());
}

void Form4::onCommand1Click()
{
    settings::save(keys::Sshitei, rules::multiplierText(HScroll1->value()));
    accept();
}

void Form4::onCommand2Click()
{
    reject();
}
