#include "rate/form2.h"

#include "core/entry.h"
#include "core/numtext.h"
#include "core/rules.h"
#include "core/settings.h"
#include "core/texts.h"
#include "platform/accessible.h"
#include "platform/desktop.h"
#include "platform/framing.h"
#include "platform/keyfilter.h"
#include "platform/screen.h"
#include "platform/scrollbar.h"
#include "rate/form5.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <optional>
#include <utility>

KIBORA_KNOWN_WINDOW(Form2);

namespace {

QString unit()
{
    return settings::read(keys::Tuka);
}

} // namespace

Form2::Form2() : Form<QWidget>(nullptr, frames::fixedWindow)
{
    setUp(QStringLiteral("相場変更"), 3945, 3660);

    for (int i = 0; i < 5; ++i) {
        Command4[i] = new QPushButton(QStringLiteral("C%1").arg(i + 1), this);
        screen::place(Command4[i], 600 + 600 * i, 120, 375, 255);
        Command4[i]->setAccessibleDescription(QStringLiteral("相場メモリー%1を呼び出す").arg(i + 1));
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { onCommand4Click(i); });
    }
    Label1 = new QLabel(this);
    screen::place(Label1, 0, 480, 855, 255);
    Text1 = new QLineEdit(this);
    screen::place(Text1, 960, 480, 2055, 270);
    // Named once, in the load step, with its unit (see there).
    Label2 = new QLabel(QStringLiteral("円"), this);
    screen::place(Label2, 3240, 480, 375, 255);
    auto *slider = new ScrollBar(this, 0, rules::sliderMaximum, 1, 10, QStringLiteral("相場"));
    screen::place(slider, 120, 840, 3735, 255);
    slider->setTracking(false);
    slider->setSpokenScale(rules::sliderScale, texts::yen);
    HScroll1 = slider;
    Label3 = new QLabel(this);
    screen::place(Label3, 120, 1320, 3615, 255);
    Label4 = new QLabel(this);
    screen::place(Label4, 120, 1800, 3735, 255);
    Label5 = new QLabel(this);
    Label5->move(screen::layoutPx(1200), screen::layoutPx(2280));
    // These show the unit and stored texts as they stand, never as markup.
    for (QLabel *l : {Label1, Label3, Label4, Label5})
        l->setTextFormat(Qt::PlainText);
    Check1 = new QCheckBox(QStringLiteral("相場設定盤を使う(&S)"), this);
    screen::place(Check1, 960, 2520, 1935, 255);
    for (int i = 0; i < 5; ++i) {
        Command3[i] = new QPushButton(QStringLiteral("S%1").arg(i + 1), this);
        screen::place(Command3[i], 600 + 600 * i, 2880, 375, 255);
        Command3[i]->setAccessibleDescription(QStringLiteral("相場メモリー%1に保存").arg(i + 1));
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { onCommand3Click(i); });
    }
    Command1 = new QPushButton(QStringLiteral("OK(&O)"), this);
    screen::place(Command1, 720, 3240, 1215, 375);
    Command1->setAccessibleDescription(QStringLiteral("相場を保存"));
    Command2 = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
    screen::place(Command2, 2040, 3240, 1215, 375);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    QWidget *order[] = {Text1, Command1, Command2, HScroll1};
    for (int i = 0; i + 1 < 4; ++i)
        setTabOrder(order[i], order[i + 1]);
    setTabOrder(HScroll1, Command3[0]);
    for (int i = 0; i < 4; ++i)
        setTabOrder(Command3[i], Command3[i + 1]);
    setTabOrder(Command3[4], Command4[0]);
    for (int i = 0; i < 4; ++i)
        setTabOrder(Command4[i], Command4[i + 1]);
    setTabOrder(Command4[4], Check1);

    // About half a second after the last key or step, what it led to is heard.
    m_pause.setSingleShot(true);
    m_pause.setInterval(500);
    connect(&m_pause, &QTimer::timeout, this, &Form2::onPause);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form2::onHScroll1Change);
    // textEdited comes just before the textChanged of a typed change.
    connect(Text1, &QLineEdit::textEdited, this, [this] {
        if (!m_rewriting)
            m_typed = true;
    });
    connect(Text1, &QLineEdit::textChanged, this, &Form2::onText1Change);
    new KeyFilter(Text1, entry::numericKeyAccepts);
    Text1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Form2::onCommand1Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::onCommand2Click);
    // toggled, so that a handler unticking the box runs the click as well.
    connect(Check1, &QCheckBox::toggled, this, &Form2::onCheck1Click);

    KIBORA_NAMED_ROW(Command3);
    KIBORA_NAMED_ROW(Command4);
    KIBORA_NAMED(Label1);
    KIBORA_NAMED(Text1);
    KIBORA_NAMED(Label2);
    KIBORA_NAMED(HScroll1);
    KIBORA_NAMED(Label3);
    KIBORA_NAMED(Label4);
    KIBORA_NAMED(Label5);
    KIBORA_NAMED(Check1);
    KIBORA_NAMED(Command1);
    KIBORA_NAMED(Command2);
}

void Form2::setHomeScreen(QScreen *screen)
{
    m_home = screen;
}

void Form2::onLoad()
{
    framing::centreFrame(this, m_home);
    const settings::Snapshot store = settings::snapshot(); // the text shown and the value set, of one look
    const QString stored = store.read(keys::Ensoba);
    const QString u = unit();
    if (!stored.isEmpty()) {
        Label3->setText(texts::rateLine(u, stored));
        // A stored text the slider cannot take leaves the box empty.
        if (const auto rate = store.value(keys::Ensoba))
            if (const auto v = numtext::roundInt16(*rate * rules::sliderScale);
                v && *v >= 0 && *v <= HScroll1->maximum())
                HScroll1->setValue(*v);
        Label5->clear();
    } else {
        Command2->setEnabled(false);
        setWindowTitle(QStringLiteral("相場設定"));
        Label5->setText(QStringLiteral("相場を設定します。"));
        screen::centreOnClient(Label5, this);
    }
    const QString when = settings::read(keys::Jikoku);
    if (!when.isEmpty())
        Label4->setText(QStringLiteral("前回相場変更時は、") + when + QStringLiteral("です。"));
    Label1->setText(QStringLiteral("1") + u + QLatin1Char('='));
    // The window's prompt, heard with the box that has the keyboard when it
    // opens (screen readers read the focused control, not all of them a
    // window's own description); and what the rate is per, for one who cannot
    // see the labels around the box. The description goes first, and the box
    // has no name before: Orca 48, when the key that opened the window reaches
    // it after the window, takes the box in without a word and reads only its
    // changes, and once it has read a new name it counts the box's
    // description as heard.
    Text1->setAccessibleDescription(stored.isEmpty() ? Label5->text() : Label3->text() + Label4->text());
    Text1->setAccessibleName(QStringLiteral("相場（1") + u + QStringLiteral("あたり円）"));
    // The filling above is the box's start, not an edit Ctrl+Z could take back.
    startHistory(Text1);
    // Typing at once replaces the rate shown rather than adding to it.
    Text1->selectAll();
    Text1->setFocus();
}

namespace {

QString sliderText(int value)
{
    return numtext::singleText(float(value) / float(rules::sliderScale));
}

// The text the slider would write for a rate it can take.
std::optional<QString> tidyText(const QString &text)
{
    const auto value = numtext::toNumber(text);
    if (!value || *value < 0 || *value > rules::rateCeiling)
        return std::nullopt;
    const auto v = numtext::roundInt16(*value * rules::sliderScale);
    if (!v)
        return std::nullopt;
    return sliderText(*v);
}

} // namespace

void Form2::rewriteBox(const QString &text, bool quiet)
{
    const QScopedValueRollback rewriting(m_rewriting, true);
    const QScopedValueRollback quietly(m_quiet, quiet);
    replaceText(Text1, text);
}

void Form2::refuseBox()
{
    // setText: the refused text leaves no history to come back through.
    if (!Text1->text().isEmpty())
        Text1->setText(QString());
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    // Left for another control: the box shows the rate as OK saves it. Not
    // for its own menu, nor another window: the user is still at it.
    if (watched == Text1 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            if (const auto tidy = tidyText(Text1->text()))
                rewriteBox(*tidy, true);
    }
    return Form<QWidget>::eventFilter(watched, event);
}

void Form2::onHScroll1Change()
{
    // Moved by the box: the box's own change rewrites it, once it knows how.
    if (m_movedByBox)
        return;
    rewriteBox(sliderText(HScroll1->value()));
}

void Form2::onText1Change()
{
    // This change's own: gone whichever way the handler leaves.
    const bool typed = std::exchange(m_typed, false);
    // The start of ".5": not a rate yet, and not an error either.
    if (entry::isUnfinishedNumber(Text1->text()))
        return;
    const auto value = numtext::toNumber(Text1->text());
    // A negative rate (only pasting brings one) is refused like any other non-rate.
    if (!value || *value < 0) {
        desktop().beep();
        refuseBox();
        return;
    }
    if (*value > rules::rateCeiling) {
        desktop().messageBox(QStringLiteral("1") + unit() + QLatin1Char('=') + numtext::generalText(rules::rateCeiling)
                                 + QStringLiteral("円までしか計算できません。"),
                             texts::errorTitle, MessageStyle::Exclamation);
        refuseBox();
        return;
    }
    if (const auto v = numtext::roundInt16(*value * rules::sliderScale)) {
        const QScopedValueRollback movedByBox(m_movedByBox, true);
        HScroll1->setValue(*v);
    }
    // What the user types stays as typed while they type ("0110", "110.",
    // "110.956" on the way to "110.96"); the slider, the indicator and OK
    // take the slider's own text of it. Text from elsewhere (a recall)
    // becomes that text at once.
    const QString own = sliderText(HScroll1->value());
    if (!typed && Text1->text() != own) {
        rewriteBox(own, m_quiet);
        return; // that change has done the rest
    }
    const double rate = numtext::toNumber(own).value_or(*value);
    // One look at the store per keystroke: the rate and the unit together.
    const settings::Snapshot store = settings::snapshot();
    const QString storedText = store.read(keys::Ensoba);
    const auto stored = store.value(keys::Ensoba);
    const QString before = Label5->text();
    if (!storedText.isEmpty() && stored) {
        const QString u = store.read(keys::Tuka);
        const double d = rate - *stored;
        if (d > 0)
            Label5->setText(numtext::standardFormat(d) + QStringLiteral("円の円安") + u + QStringLiteral("高"));
        else if (d < 0)
            Label5->setText(numtext::standardFormat(-d) + QStringLiteral("円の円高") + u + QStringLiteral("安"));
        else
            Label5->setText(QStringLiteral("変動なし"));
        screen::centreOnClient(Label5, this);
    }
    // Heard as it is seen: while typing, the indicator once the user pauses
    // (the keys are echoed already, and the values on the way mean nothing);
    // the focused slider's rate with its unit and the indicator once it rests;
    // a rate from elsewhere (a slot, the panel) with it at once. A tidy as
    // the user leaves, nothing.
    const bool withIndicator = !storedText.isEmpty();
    if (typed) {
        if (!m_pause.isActive())
            m_heardBefore = before;
        m_pauseSays = Pause::Indicator;
        m_pause.start();
    } else if (focusWidget() == HScroll1) {
        m_pauseSays = withIndicator ? Pause::RateAndIndicator : Pause::Rate;
        m_pause.start();
    } else if (!m_quiet) {
        m_pause.stop();
        announce(this, rateHeard(withIndicator));
    }
}

QString Form2::rateHeard(bool withIndicator) const
{
    return Text1->text() + texts::yen + (withIndicator ? QStringLiteral("、") + Label5->text() : QString());
}

void Form2::onPause()
{
    if (m_pauseSays == Pause::Indicator) {
        if (Label5->text() != m_heardBefore)
            announce(this, Label5->text());
    } else {
        announce(this, rateHeard(m_pauseSays == Pause::RateAndIndicator));
    }
}

void Form2::onCommand1Click()
{
    const QString u = unit();
    if (!numtext::isNumeric(Text1->text())) {
        desktop().beep();
        return;
    }
    // The slider's tidy text, whatever the box shows while being edited
    // ("110." and "0110" are saved as 110).
    const QString rate = sliderText(HScroll1->value());
    // Not saved (the user has been told): the window stays with what was
    // typed, and nothing says the rate is set. OK can be pressed again.
    // The rate and its time together: never a new rate with the old time.
    if (!settings::save({{keys::Ensoba, rate}, {keys::Jikoku, texts::dateTimeText(desktop().now())}}))
        return;
    close();
    Q_EMIT rateLineChanged(texts::rateLine(u, rate));
}

void Form2::onCommand2Click()
{
    close();
    Q_EMIT rateLineChanged(texts::rateLine(unit(), settings::read(keys::Ensoba)));
}

void Form2::onUnload()
{
    m_pause.stop();
    if (Form5 *panel = windows::existing<Form5>())
        panel->close();
    Q_EMIT unloaded();
}

void Form2::onCommand3Click(int index)
{
    // A lone point is no rate yet: refused with a beep, as OK refuses it.
    if (entry::isUnfinishedNumber(Text1->text())) {
        desktop().beep();
        return;
    }
    settings::save(keys::slots[index], Text1->text());
}

void Form2::onCommand4Click(int index)
{
    // One edit, so one Ctrl+Z takes it back: a rate comes in as the slider
    // writes it, anything else as it stands (and is refused there).
    const QString slot = settings::read(keys::slots[index]);
    rewriteBox(tidyText(slot).value_or(slot));
}

int Form2::sliderValue() const
{
    return HScroll1->value();
}

void Form2::setSliderValue(int value)
{
    HScroll1->setValue(value);
}

void Form2::panelClosed()
{
    Check1->setChecked(false);
}

void Form2::onCheck1Click()
{
    if (Check1->isChecked()) {
        windows::get<Form5>()->showActive();
    } else if (Form5 *panel = windows::existing<Form5>()) {
        panel->close();
    }
}
