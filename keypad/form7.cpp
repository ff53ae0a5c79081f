#include "keypad/form7.h"

#include "core/numtext.h"
#include "core/settings.h"
#include "core/texts.h"
#include "platform/framing.h"
#include "platform/keyfilter.h"
#include "platform/screen.h"

#include <QLabel>

KIBORA_KNOWN_WINDOW(Form7);

namespace {

struct DigitKey {
    int index;
    const char *caption;
    int left;
    int top;
};

// Index and caption differ: the typed digit is the caption.
constexpr DigitKey kDigits[] = {
    {5, "7", 240, 240}, {4, "8", 600, 240}, {3, "9", 960, 240}, {8, "4", 240, 600}, {7, "5", 600, 600},
    {6, "6", 960, 600}, {0, "1", 240, 960}, {1, "2", 600, 960}, {9, "3", 960, 960}, {2, "0", 600, 1320},
};

} // namespace

Form7::Form7(QWidget *owner) : Form<QWidget>(owner, frames::toolWindow)
{
    setUp(QStringLiteral("数字入力盤"), 2040, 2535);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText); // holds the unit, the user's text
    Label1->move(screen::layoutPx(480), 0);
    for (const DigitKey &k : kDigits) {
        auto *b = new QPushButton(QString::fromLatin1(k.caption), this);
        screen::place(b, k.left, k.top, 375, 375);
        Command1[k.index] = b;
        b->setAccessibleDescription(QStringLiteral("数字の") + b->text());
        const int index = k.index;
        connect(b, &QPushButton::clicked, this, [this, index] { onCommand1Click(index); });
    }
    Command5 = new QPushButton(QStringLiteral("."), this);
    screen::place(Command5, 960, 1320, 375, 375);
    Command5->setAccessibleDescription(QStringLiteral("小数点"));
    Command3 = new QPushButton(QStringLiteral("AC"), this);
    screen::place(Command3, 1440, 360, 375, 375);
    Command3->setAccessibleDescription(QStringLiteral("金額を消去"));
    Command4 = new QPushButton(QStringLiteral("←"), this);
    screen::place(Command4, 1440, 720, 375, 375);
    Command4->setAccessibleDescription(QStringLiteral("一文字削除"));
    Command2 = new QPushButton(QStringLiteral("変換(&H)"), this);
    screen::place(Command2, 360, 1800, 1335, 375);
    Command6 = new QPushButton(QStringLiteral("切り捨て"), this);
    screen::place(Command6, 120, 2280, 855, 255);
    Command6->setEnabled(false);
    Command7 = new QPushButton(QStringLiteral("四捨五入"), this);
    screen::place(Command7, 1080, 2280, 855, 255);
    Command7->setEnabled(false);
    setDefaultButton(Command2);

    // Command2, the digits by caption 1 ... 9, 0, then ".", AC, ←, cut, round.
    QList<QWidget *> order{Command2};
    for (int index : {0, 1, 9, 8, 7, 6, 5, 4, 3, 2})
        order << Command1[index];
    order << Command5 << Command3 << Command4 << Command6 << Command7;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // A click on a key leaves the focus where it was, so Enter after clicked
    // digits still converts; Tab still reaches every key.
    for (QWidget *key : order.sliced(1))
        key->setFocusPolicy(Qt::TabFocus);

    connect(Command5, &QPushButton::clicked, this, &Form7::onCommand5Click);
    connect(Command4, &QPushButton::clicked, this, &Form7::onCommand4Click);
    connect(Command3, &QPushButton::clicked, this, &Form7::onCommand3Click);
    connect(Command2, &QPushButton::clicked, this, &Form7::onCommand2Click);
    connect(Command6, &QPushButton::clicked, this, &Form7::onCommand6Click);
    connect(Command7, &QPushButton::clicked, this, &Form7::onCommand7Click);

    KIBORA_NAMED_ROW(Command1);
    KIBORA_NAMED(Label1);
    KIBORA_NAMED(Command5);
    KIBORA_NAMED(Command3);
    KIBORA_NAMED(Command4);
    KIBORA_NAMED(Command2);
    KIBORA_NAMED(Command6);
    KIBORA_NAMED(Command7);
}

void Form7::onLoad()
{
    // Against its owner as it stands now; it does not follow it later.
    if (parentWidget())
        framing::placeBeside(this, parentWidget());
    const auto opt = settings::value(keys::Opt).value_or(0);
    if (opt == 1)
        setPrompt(texts::yenPrompt);
    else if (opt == 0)
        setPrompt(texts::unitPrompt(settings::read(keys::Tuka, QString::fromUtf8(keys::keypadUnitFallback))));
    Command2->setFocus();
}

void Form7::onCommand1Click(int index)
{
    Q_EMIT typed(Command1[index]->text());
}

void Form7::onCommand5Click()
{
    Q_EMIT typed(QStringLiteral("."));
}

void Form7::onCommand4Click()
{
    Q_EMIT erased();
}

void Form7::onCommand3Click()
{
    Q_EMIT cleared();
}

void Form7::onCommand2Click()
{
    Q_EMIT convertRequested();
}

void Form7::onCommand6Click()
{
    Q_EMIT cutRequested();
}

void Form7::onCommand7Click()
{
    Q_EMIT roundRequested();
}

void Form7::setRoundingEnabled(bool on)
{
    Command6->setEnabled(on);
    Command7->setEnabled(on);
}

void Form7::setPrompt(const QString &text)
{
    Label1->setText(text);
    Command2->setAccessibleDescription(text); // heard with the key that has the keyboard
    screen::centreOnClient(Label1, this);
}

bool Form7::event(QEvent *e)
{
    // Shortcuts of the main window work here too (a tool window shares its
    // owner's), but an access key of this window's own is taken as a key
    // press here first: Alt+H converts rather than opening ヘルプ(&H).
    if (e->type() == QEvent::ShortcutOverride && isOwnAccessKey(static_cast<QKeyEvent *>(e))) {
        e->accept();
        return true;
    }
    return Form<QWidget>::event(e);
}

bool Form7::isOwnAccessKey(const QKeyEvent *e) const
{
    return QKeySequence(e->keyCombination()) == QKeySequence::mnemonic(Command2->text());
}

void Form7::keyPressEvent(QKeyEvent *e)
{
    // Typing on the keyboard while the keypad is active goes on into the amount box.
    const QString t = typedText(e);
    if (isOwnAccessKey(e)) {
        Command2->animateClick();
        return;
    }
    // Judged by what the key types, as the amount box judges it: on AZERTY the
    // digits need Shift. Ctrl combinations are shortcuts and type nothing.
    if (!(e->modifiers() & Qt::ControlModifier) && t.size() == 1) {
        if (t.front().isDigit() && t.front().unicode() < 128) {
            Q_EMIT typed(t);
            return;
        }
        if (t == QStringLiteral(".")) {
            onCommand5Click();
            return;
        }
    }
    if (e->key() == Qt::Key_Backspace) {
        onCommand4Click();
        return;
    }
    Form<QWidget>::keyPressEvent(e);
}
