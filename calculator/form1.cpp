#include "calculator/form1.h"

#include "calculator/help.h"
#include "core/entry.h"
#include "core/numtext.h"
#include "core/rules.h"
#include "core/settings.h"
#include "core/texts.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "platform/accessible.h"
#include "platform/colours.h"
#include "platform/desktop.h"
#include "platform/framing.h"
#include "platform/keyfilter.h"
#include "platform/screen.h"
#include "rate/form2.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

KIBORA_KNOWN_WINDOW(Form1);

namespace {

QLabel *autoSizeLabel(QWidget *parent, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // the unit is the user's text, never markup
    l->move(screen::layoutPx(left), screen::layoutPx(top));
    return l;
}

// The whole area of a direction button takes the click, not only its caption.
class DirectionButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// A frame whose caption sits on its top line, so the buttons below it have room
// (the style's own group box puts the caption above the line).
class CaptionFrame : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int line = fm.height() / 2;
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(QRect(0, line, width() - 1, height() - line - 1));
        const QRect caption(6, 0, fm.horizontalAdvance(title()) + 4, fm.height());
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter, title());
    }
};

// The arrow, and a mark beside its colour that tells a cut from a round to
// eyes that do not tell red from blue: a bar under the tip after a cut (cut
// off there), a ring at its tail after a round. Drawn, so no font lacks it.
class ArrowLabel : public QLabel
{
public:
    enum class Mark { None, Bar, Ring };
    using QLabel::QLabel;
    void setMark(Mark m)
    {
        m_mark = m;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLabel::paintEvent(e);
        if (m_mark == Mark::None)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        // Where the glyph's ink is, as the label lays its text out (left,
        // centred vertically on the font's height).
        const QFontMetrics fm = fontMetrics();
        const QRectF glyph = QRectF(fm.tightBoundingRect(text()))
                                 .translated(contentsRect().left(), (height() - fm.height()) / 2.0 + fm.ascent());
        const qreal x = glyph.center().x();
        if (m_mark == Mark::Bar) {
            p.fillRect(QRectF(x - 4.5, qMin(glyph.bottom() + 0.5, height() - 2.0), 9.0, 2.0), ink);
        } else {
            p.setPen(QPen(ink, 1.5));
            p.drawEllipse(QPointF(x, qMax(glyph.top(), 0.0) + 2.5), 2.5, 2.5);
        }
    }

private:
    Mark m_mark = Mark::None;
};

void setCaption(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

// What a box holds, as heard: its text and what follows it, or 空.
QString heldIn(const QLineEdit *box, const QString &after = QString())
{
    return box->text().isEmpty() ? QStringLiteral("空") : box->text() + after;
}

} // namespace

Form1::Form1() : Form<QMainWindow>(nullptr, frames::fixedWindowWithMinimize)
{
    setWindowTitle(QStringLiteral("キボラ"));

    createControls();
    createMenus();
    connectCommands();
    makeOwnedWindows();

    // One shot at a time, aimed at the next whole second of the clock, so the
    // line turns with the real second rather than up to a second behind it.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Form1::onTimer1Timer);
    // It ticks while the window is shown (showEvent); nobody sees it otherwise.

    setFixedSize(centralWidget()->width(), centralWidget()->height() + menuBar()->sizeHint().height());
    screen::move(this, 4155, 3405);
    KIBORA_NAMED(Text1);
    KIBORA_NAMED(Text2);
    KIBORA_NAMED(Label1);
    KIBORA_NAMED(Label2);
    KIBORA_NAMED(Label3);
    KIBORA_NAMED(Label4);
    KIBORA_NAMED(Label5);
    KIBORA_NAMED(Label6);
    KIBORA_NAMED(Label7);
    KIBORA_NAMED(Command1);
    KIBORA_NAMED(Command2);
    KIBORA_NAMED(Command3);
    KIBORA_NAMED(Frame1);
    KIBORA_NAMED(Option1);
    KIBORA_NAMED(Option2);
    KIBORA_NAMED(Timer1);
    KIBORA_NAMED(sosa);
    KIBORA_NAMED(henkan);
    KIBORA_NAMED(sujinyu);
    KIBORA_NAMED(shanyu);
    KIBORA_NAMED(shosu);
    KIBORA_NAMED(end);
    KIBORA_NAMED(settei);
    KIBORA_NAMED(sobahen);
    KIBORA_NAMED(tanni);
    KIBORA_NAMED(jidokin);
    KIBORA_NAMED(shitei);
    KIBORA_NAMED(helps);
    KIBORA_NAMED(help);
    KIBORA_NAMED(version);
    m_built = true;
}

void Form1::createControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(screen::sizePx(4740, 3120));
    client->installEventFilter(this);
    setCentralWidget(client);

    Text1 = new QLineEdit(QStringLiteral("0"), client);
    screen::place(Text1, 1080, 120, 2775, 270);
    Text1->setAccessibleName(QStringLiteral("金額"));
    Text2 = new QLineEdit(client);
    screen::place(Text2, 1080, 840, 2775, 270);
    Text2->setReadOnly(true);
    Text2->setAccessibleName(QStringLiteral("結果"));
    Label1 = autoSizeLabel(client, 240, 240);
    Label3 = autoSizeLabel(client, 4080, 120);
    Label2 = autoSizeLabel(client, 240, 960);
    Label4 = autoSizeLabel(client, 4080, 960);
    Label5 = new ArrowLabel(QStringLiteral("↓"), client);
    screen::place(Label5, 2400, 480, 255, 255);
    Label5->setAccessibleName(QStringLiteral("矢印（赤と先の線は切り捨て、青と根元の輪は四捨五入の後）"));
    QFont arrow;
    arrow.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")});
    arrow.setPointSizeF(12 * screen::textScale());
    arrow.setBold(true);
    Label5->setFont(arrow);
    showArrow(Arrow::Converted);
    Command2 = new QPushButton(QStringLiteral("切り捨て(&R)"), client);
    screen::place(Command2, 1080, 480, 1215, 255);
    Command2->setEnabled(false);
    Command3 = new QPushButton(QStringLiteral("四捨五入(&G)"), client);
    screen::place(Command3, 2640, 480, 1215, 255);
    Command3->setEnabled(false);
    Command1 = new QPushButton(QStringLiteral("変換(&K)"), client);
    screen::place(Command1, 1680, 1200, 1575, 495);
    Frame1 = new CaptionFrame(QStringLiteral("変換方法"), client);
    screen::place(Frame1, 0, 1800, 4695, 495);
    Option1 = new DirectionButton(Frame1);
    screen::place(Option1, 360, 240, 2055, 180);
    Option1->setAccessibleDescription(QStringLiteral("円から外貨へ換算"));
    Option2 = new DirectionButton(Frame1);
    screen::place(Option2, 2520, 240, 2055, 180);
    Option2->setAccessibleDescription(QStringLiteral("外貨から円へ換算"));
    Option1->setChecked(true);
    // Tab enters the pair at the selected button only; the arrow keys move between them.
    const auto tabToSelected = [this] {
        for (QRadioButton *b : {Option1, Option2})
            b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    tabToSelected();
    for (QRadioButton *b : {Option1, Option2})
        connect(b, &QRadioButton::toggled, this, tabToSelected);
    Label6 = new QLabel(client);
    screen::place(Label6, 960, 2400, 3135, 255);
    Label6->setTextFormat(Qt::PlainText);
    Label7 = new QLabel(client);
    screen::place(Label7, 960, 2760, 3255, 255);
    Label7->setTextFormat(Qt::PlainText);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Option2);
    setTabOrder(Option2, Option1);
    setTabOrder(Option1, Command2);
    setTabOrder(Command2, Command3);
    setDefaultButton(Command1);
}

void Form1::createMenus()
{
    sosa = menuBar()->addMenu(QStringLiteral("操作(&S)"));
    settei = menuBar()->addMenu(QStringLiteral("設定(&T)"));
    helps = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    // Every command once: its menu, its key, what it runs. The same list
    // keeps the keys from the text boxes (eventFilter).
    struct Command {
        QMenu *menu;
        QAction *Form1::*action;
        QString text;
        QKeySequence key;
        void (Form1::*run)();
        bool separatorBefore = false;
    };
    const Command commands[] = {
        {sosa, &Form1::henkan, QStringLiteral("変換(&K)"), Qt::CTRL | Qt::Key_K, &Form1::onCommand1Click},
        {sosa, &Form1::sujinyu, QStringLiteral("数字入力盤(&S)"), Qt::CTRL | Qt::Key_S, &Form1::onSujinyuClick},
        {sosa, &Form1::shanyu, QStringLiteral("四捨五入(&G)"), Qt::CTRL | Qt::Key_G, &Form1::onShanyuClick},
        {sosa, &Form1::shosu, QStringLiteral("切り捨て(&R)"), Qt::CTRL | Qt::Key_R, &Form1::onShosuClick},
        {sosa, &Form1::end, QStringLiteral("終了(&E)"), Qt::CTRL | Qt::Key_E, &Form1::onEndClick, true},
        {settei, &Form1::sobahen, QStringLiteral("相場変更(&B)"), Qt::CTRL | Qt::Key_B, &Form1::onSobahenClick},
        {settei, &Form1::tanni, QStringLiteral("単位変更(&I)"), Qt::CTRL | Qt::Key_I, &Form1::onTanniClick},
        {settei, &Form1::jidokin, QStringLiteral("自動金額記憶をする(&J)"), Qt::CTRL | Qt::Key_J,
         &Form1::onJidokinMenu},
        {settei, &Form1::shitei, QStringLiteral("どの位で計算するか指定(&C)"), Qt::CTRL | Qt::Key_C,
         &Form1::onShiteiClick},
        {helps, &Form1::help, QStringLiteral("トピックの検索(&H)"), Qt::Key_F1, &Form1::onHelpClick},
        {helps, &Form1::version, QStringLiteral("バージョン情報(&A)"), QKeySequence(), &Form1::onVersionClick, true},
    };
    for (const Command &c : commands) {
        if (c.separatorBefore)
            c.menu->addSeparator();
        QAction *action = c.menu->addAction(c.text);
        action->setShortcut(c.key);
        connect(action, &QAction::triggered, this, c.run);
        this->*c.action = action;
        m_commands.append(action);
    }
    shanyu->setEnabled(false);
    shosu->setEnabled(false);
    jidokin->setCheckable(true);
    sayWhenUnticked(jidokin, this);
}

void Form1::onJidokinMenu()
{
    // The check mark follows the stored switch, never a click by itself.
    jidokin->setChecked(!jidokin->isChecked());
    onJidokinClick();
}

void Form1::connectCommands()
{
    connect(Command1, &QPushButton::clicked, this, &Form1::onCommand1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::onShosuClick);
    connect(Command3, &QPushButton::clicked, this, &Form1::onShanyuClick);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onOption1Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onOption2Click();
    });
    connect(Text1, &QLineEdit::textChanged, this, &Form1::onText1Change);
    new KeyFilter(Text1, entry::numericKeyAccepts);
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
}

void Form1::makeOwnedWindows()
{
    windows::makeWith<Form2>(this, [this] {
        auto *rate = new Form2;
        rate->setHomeScreen(homeScreen());
        connect(rate, &Form2::rateLineChanged, this, &Form1::setRateLine);
        connect(rate, &Form2::unloaded, this, &Form1::showActive);
        return rate;
    });
    windows::makeWith<Form7>(this, [this] {
        auto *keypad = new Form7(this);
        connect(keypad, &Form7::typed, this, &Form1::onKeypadTyped);
        connect(keypad, &Form7::erased, this, &Form1::onKeypadErased);
        connect(keypad, &Form7::cleared, this, &Form1::onKeypadCleared);
        connect(keypad, &Form7::convertRequested, this, &Form1::onCommand1Click);
        connect(keypad, &Form7::cutRequested, this, [this] { applyRounding(rules::Rounding::Cut, false); });
        connect(keypad, &Form7::roundRequested, this, [this] { applyRounding(rules::Rounding::Round, false); });
        return keypad;
    });
    windows::makeWith<Form4>(this, [this] { return new Form4(this); });
}

void Form1::onKeypadTyped(const QString &text)
{
    // Digits go in unfiltered; a second point only beeps.
    // At the end, whatever is selected; as an edit, so Ctrl+Z takes it back.
    if (text == QStringLiteral(".") && Text1->text().contains(u'.')) {
        desktop().beep();
    } else {
        Text1->end(false);
        Text1->insert(text);
    }
    announceAmount();
}

// The keypad has the focus: what the amount now is, as the box shows it.
void Form1::announceAmount()
{
    announce(this, heldIn(Text1));
}

void Form1::onKeypadErased()
{
    if (Text1->text().isEmpty()) {
        desktop().beep();
    } else {
        Text1->end(false);
        Text1->backspace();
        announceAmount();
    }
}

void Form1::onKeypadCleared()
{
    Text1->clear();
    announceAmount();
}

void Form1::onLoad()
{
    // 1, 2: the rate comes first.
    openRateWindow();

    // 3: a stored place stands as it is; a default one centres the outer
    // frame, so it is measured again once a window manager has framed it.
    const bool topStored = settings::contains(keys::Tp);
    const bool leftStored = settings::contains(keys::Lf);
    const QString top = settings::readSingle(keys::Tp, float(screen::centredFrameTop(this)));
    const QString left = settings::readSingle(keys::Lf, float(screen::centredFrameLeft(this)));
    if (const auto t = numtext::toNumber(top))
        screen::move(this, screen::left(this), float(*t));
    if (const auto l = numtext::toNumber(left))
        screen::move(this, float(*l), screen::top(this));
    if (!topStored || !leftStored) {
        framing::place(this, [this, topStored, leftStored] {
            screen::move(this, leftStored ? screen::left(this) : float(screen::centredFrameLeft(this)),
                         topStored ? screen::top(this) : float(screen::centredFrameTop(this)));
        });
    }
    m_placed = true;

    // 4
    const auto opt = settings::value(keys::Opt);
    if (opt.value_or(0) == 1)
        Option1->setChecked(true);
    else
        Option2->setChecked(true);

    // 5 to 7
    const QString unit = settings::read(keys::Tuka);
    showUnit(unit);

    // 8: amount memory
    const auto memory = settings::value(keys::Jidokin);
    if (memory.value_or(0) == 0) {
        jidokin->setChecked(false);
        Text1->clear();
    } else {
        jidokin->setChecked(true);
        Text1->setText(settings::read(keys::Text1));
        Text2->setText(settings::read(keys::Text2));
    }
}

void Form1::showArrow(Arrow state)
{
    // The colour says it to the eye; to a screen reader the arrow and the
    // result box (which takes the focus, the arrow never does) say it.
    // Red and blue in the shades that read on this window's own background
    // (a dark theme's too).
    m_arrow = state;
    const QColor background = palette().color(QPalette::Window);
    auto *arrow = static_cast<ArrowLabel *>(Label5);
    QString said;
    switch (state) {
    case Arrow::Converted:
        colours::setForeground(Label5, colours::buttonText());
        arrow->setMark(ArrowLabel::Mark::None);
        break;
    case Arrow::Cut:
        colours::setForeground(Label5, colours::readable(colours::red(), background));
        arrow->setMark(ArrowLabel::Mark::Bar);
        said = QStringLiteral("切り捨て済み");
        break;
    case Arrow::Rounded:
        colours::setForeground(Label5, colours::readable(colours::blue(), background));
        arrow->setMark(ArrowLabel::Mark::Ring);
        said = QStringLiteral("四捨五入済み");
        break;
    }
    describe(Label5, said);
    m_resultState = said;
    describeBoxes();
}

void Form1::describeBoxes()
{
    // Each box says its unit, as the labels beside it show it. (Not as the labels'
    // buddy: that would turn an "&" in the unit into an access key.)
    // The amount box has the keyboard whenever this window opens: it also
    // says the rate line (screen readers read the focused control, and not
    // all of them a window's own description).
    const QString rateLine = m_built ? Label6->text() : QString(); // (the units come first, while building)
    describe(Text1, QStringLiteral("単位: ") + Label1->text()
                        + (rateLine.isEmpty() ? QString() : QStringLiteral("。") + rateLine));
    describe(Text2, QStringLiteral("単位: ") + Label2->text()
                        + (m_resultState.isEmpty() ? QString() : QStringLiteral("、") + m_resultState));
}

void Form1::showUnit(const QString &unit)
{
    showUnitLabels(unit);
    Option1->setText(QStringLiteral("円→") + unit);
    Option2->setText(unit + QStringLiteral("→円"));
}

void Form1::showUnitLabels(const QString &unit)
{
    if (Option1->isChecked()) {
        setCaption(Label2, unit);
        setCaption(Label4, unit);
        setCaption(Label1, texts::yen);
        setCaption(Label3, texts::yen);
    } else if (Option2->isChecked()) {
        setCaption(Label2, texts::yen);
        setCaption(Label4, texts::yen);
        setCaption(Label1, unit);
        setCaption(Label3, unit);
    }
    describeBoxes();
}

void Form1::onUnload()
{
    // Where the position cannot be known (Wayland), the stored one is kept
    // rather than overwritten with a made-up 0, 0.
    if (screen::canPlace()) {
        settings::save(keys::Tp, numtext::singleText(float(screen::top(this))));
        settings::save(keys::Lf, numtext::singleText(float(screen::left(this))));
    }
    if (Option1->isChecked())
        settings::save(keys::Tuka, Label2->text());
    else if (Option2->isChecked())
        settings::save(keys::Tuka, Label1->text());
    windows::endProgram(this);
}

void Form1::showEvent(QShowEvent *e)
{
    Form<QMainWindow>::showEvent(e);
    // Shown again (after the rate window, say): the next key typed is an amount.
    Text1->setFocus();
    // The clock goes on, right at once if it showed a time before.
    if (Label7->text().isEmpty())
        aimClock();
    else
        onTimer1Timer();
}

void Form1::hideEvent(QHideEvent *e)
{
    Form<QMainWindow>::hideEvent(e);
    // Hidden (the rate window up): no one sees the clock, so it does not wake the program.
    Timer1->stop();
}

void Form1::onText1Change()
{
    if (Text1->text() == QStringLiteral("0"))
        Text1->clear();
}

void Form1::onCommand1Click()
{
    const auto amount = numtext::toNumber(Text1->text());
    if (!amount)
        return;
    const auto rate = settings::value(keys::Ensoba);
    std::optional<double> result;
    if (Option1->isChecked())
        result = rules::convert(*amount, rate, rules::Direction::YenToUnit);
    else if (Option2->isChecked())
        result = rules::convert(*amount, rate, rules::Direction::UnitToYen);
    if (!result) {
        desktop().messageBox(QStringLiteral("相場を設定してください。"), texts::errorTitle, MessageStyle::Exclamation);
        openRateWindow();
        return;
    }
    Text2->setText(numtext::generalText(*result));
    showArrow(Arrow::Converted);
    setRoundingEnabled(true);
    // Heard as it is seen: the result and its unit.
    announce(this, Text2->text() + Label4->text());
}

void Form1::setRoundingEnabled(bool on)
{
    shanyu->setEnabled(on);
    shosu->setEnabled(on);
    Command2->setEnabled(on);
    Command3->setEnabled(on);
    // The keypad's pair too; it is made (hidden) if it does not exist.
    windows::get<Form7>()->setRoundingEnabled(on);
}

void Form1::setRateLine(const QString &text)
{
    Label6->setText(text);
    describeBoxes(); // heard with the amount box, as a sighted user sees it there
}

void Form1::applyRounding(rules::Rounding how, bool colourArrow)
{
    if (Text1->text().isEmpty()) {
        desktop().beep();
        return;
    }
    // Both amounts must be numbers; otherwise refuse before touching either.
    const auto amount = numtext::toNumber(Text1->text());
    const auto result = numtext::toNumber(Text2->text());
    if (!amount || !result) {
        desktop().beep();
        return;
    }
    // A multiplier the program never writes counts as the first place.
    const auto stored = settings::value(keys::Sshitei);
    const double m = stored && rules::placeOf(*stored) ? *stored : 1;
    const auto apply = [&](double x) { return numtext::generalText(rules::roundAt(x, m, how)); };
    // A box set again to its own text would tell a screen reader of a change.
    for (const auto &[box, value] : {std::pair{Text1, apply(*amount)}, std::pair{Text2, apply(*result)}})
        if (box->text() != value)
            box->setText(value);
    setRoundingEnabled(false);
    if (colourArrow)
        showArrow(how == rules::Rounding::Cut ? Arrow::Cut : Arrow::Rounded);
    announce(this, Text2->text() + Label4->text()
                       + (how == rules::Rounding::Cut ? QStringLiteral("、切り捨て") : QStringLiteral("、四捨五入")));
    if (jidokin->isChecked()) {
        settings::save(keys::Text1, Text1->text());
        settings::save(keys::Text2, Text2->text());
    }
}

void Form1::onShosuClick()
{
    applyRounding(rules::Rounding::Cut, true);
}

void Form1::onShanyuClick()
{
    applyRounding(rules::Rounding::Round, true);
}

void Form1::setKeypadPrompt(const QString &prompt)
{
    windows::get<Form7>()->setPrompt(prompt);
}

void Form1::onOption1Click()
{
    showUnitLabels(settings::read(keys::Tuka));
    settings::save(keys::Opt, QStringLiteral("1"));
    setKeypadPrompt(texts::yenPrompt);
}

void Form1::onOption2Click()
{
    const QString unit = settings::read(keys::Tuka);
    showUnitLabels(unit);
    settings::save(keys::Opt, QStringLiteral("0"));
    setKeypadPrompt(texts::unitPrompt(unit));
}

void Form1::onTanniClick()
{
    const QString rate = settings::read(keys::Ensoba);
    const QString unit = settings::read(keys::Tuka);
    const QString answer = texts::unitName(
        desktop().inputBox(QStringLiteral("変換したい通貨を入力してください。"), QStringLiteral("単位変更"), unit));
    if (answer.isEmpty())
        return;
    if (numtext::isNumeric(answer)) {
        desktop().messageBox(QStringLiteral("正しい単位を入力してください"), QStringLiteral("注意!"),
                             MessageStyle::Exclamation);
        return;
    }
    showUnit(answer);
    setRateLine(texts::rateLine(answer, rate));
    settings::save(keys::Tuka, answer);
}

void Form1::onJidokinClick()
{
    const auto stored = settings::value(keys::Jidokin);
    if (stored.value_or(0) != 1) {
        jidokin->setChecked(true);
        Text1->setText(settings::read(keys::Text1));
        Text2->setText(settings::read(keys::Text2));
        showArrow(Arrow::Converted);
        settings::save(keys::Jidokin, QStringLiteral("1"));
    } else {
        jidokin->setChecked(false);
        Text1->clear();
        Text2->clear();
        settings::save(keys::Jidokin, QStringLiteral("0"));
    }
    // Both boxes changed where the user is not: the switch, and what they hold now.
    announce(this, (jidokin->isChecked() ? QStringLiteral("自動金額記憶オン、") : QStringLiteral("自動金額記憶オフ、"))
                       + heldIn(Text1, Label3->text()) + QStringLiteral("、") + heldIn(Text2, Label4->text()));
}

void Form1::onShiteiClick()
{
    windows::get<Form4>()->showModal();
}

void Form1::onSujinyuClick()
{
    windows::get<Form7>()->showActive();
}

QScreen *Form1::homeScreen() const
{
    if (m_placed)
        return screen::screenOf(this);
    const auto top = settings::value(keys::Tp);
    const auto left = settings::value(keys::Lf);
    return top && left ? screen::screenAt(*left, *top) : nullptr;
}

void Form1::onSobahenClick()
{
    openRateWindow();
}

void Form1::openRateWindow()
{
    // The rate window stands in for this one until it closes (Form2::unloaded).
    windows::get<Form2>()->showActive();
    hide();
}

void Form1::onEndClick()
{
    close();
}

namespace {

// Each help file in turn until one opens; the message only when none does.
void openHelp(QStringList files)
{
    if (files.isEmpty()) {
        desktop().messageBox(QStringLiteral("ヘルプファイル kibora.hlp を開けませんでした。"), texts::errorTitle,
                             MessageStyle::Exclamation);
        return;
    }
    const QString file = files.takeFirst();
    desktop().openFile(file, [files] { openHelp(files); });
}

} // namespace

void Form1::onHelpClick()
{
    openHelp(helpFiles(QCoreApplication::applicationDirPath(), [] { return desktop().desktopOpens(hlpMimeType); }));
}

void Form1::onVersionClick()
{
    desktop().messageBox(QStringLiteral("キボラ バージョン ") + QCoreApplication::applicationVersion(),
                         QStringLiteral("バージョン情報"), MessageStyle::Plain);
}

void Form1::onTimer1Timer()
{
    Label7->setText(QStringLiteral("只今、") + texts::dateTimeText(desktop().now()) + QStringLiteral("です。"));
    aimClock();
}

void Form1::aimClock()
{
    // A few milliseconds past the boundary, so an early wake-up cannot show the old second.
    constexpr int kPast = 3;
    Timer1->start(1000 - desktop().now().time().msec() + kPast);
}

void Form1::onText1Click()
{
    Text1->setSelection(0, int(Text1->text().size()));
}

void Form1::onText1DblClick()
{
    Text1->clear();
}

void Form1::onText2Click()
{
    Text2->setSelection(0, int(Text2->text().size()));
}

void Form1::onFormMouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton || !Text1->text().isEmpty())
        return;
    if (desktop().messageBox(QStringLiteral("貼り付けますか？"), QStringLiteral("確認"), MessageStyle::OkCancelInfo)
        == Desktop::Ok)
        Text1->insert(pastedText(desktop().clipboardText())); // read as every paste is; an edit Ctrl+Z takes back
}

void Form1::changeEvent(QEvent *e)
{
    // A theme changed while running (light to dark): the arrow's shade follows.
    if (e->type() == QEvent::PaletteChange && m_built)
        showArrow(m_arrow);
    Form<QMainWindow>::changeEvent(e);
}

QAction *Form1::commandFor(const QKeyEvent *e) const
{
    const QKeySequence pressed(e->keyCombination());
    for (QAction *a : std::as_const(m_commands))
        if (a->shortcut() == pressed)
            return a;
    return nullptr;
}

// A menu key that reaches a control as a plain key press was not taken as a
// shortcut: Qt takes shortcuts only in the window it thinks is active, and a
// compositor that never tells it (weston's X window manager without a seat)
// leaves the keys arriving while every shortcut is dead. Run it here instead.
bool Form1::runCommandKey(const QKeyEvent *e)
{
    QAction *a = commandFor(e);
    if (a && a->isEnabled())
        a->trigger();
    return a;
}

void Form1::keyPressEvent(QKeyEvent *e)
{
    if (!runCommandKey(e))
        Form<QMainWindow>::keyPressEvent(e);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 || watched == Text2) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The menu's keys win over the line edit's own (Ctrl+C, Ctrl+E, Ctrl+K ...).
            if (commandFor(static_cast<QKeyEvent *>(event)))
                return true;
        } else if (event->type() == QEvent::KeyPress && runCommandKey(static_cast<QKeyEvent *>(event))) {
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QTimer::singleShot(0, this, watched == Text1 ? &Form1::onText1Click : &Form1::onText2Click);
        } else if (event->type() == QEvent::MouseButtonDblClick && watched == Text1) {
            onText1DblClick();
            return true;
        }
    } else if (watched == centralWidget() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the bare surface: presses on labels and the frame arrive here too.
        if (!centralWidget()->childAt(mouse->position().toPoint()))
            onFormMouseDown(mouse->button());
    }
    return Form<QMainWindow>::eventFilter(watched, event);
}
