/*
 * A small panel that moves the rate in Form2 up or down by a typed amount of yen. Both buttons go
 * through step(), which reads Form2's slider, checks the result and sets the slider again; the
 * panel keeps no rate of its own. Closing it unticks the box in Form2 that opened it.
 */
#include "rate/form5.h"

#include "core/entry.h"
#include "core/numtext.h"
#include "core/rules.h"
#include "platform/desktop.h"
#include "platform/framing.h"
#include "platform/keyfilter.h"
#include "platform/screen.h"
#include "rate/form2.h"

#include <QLabel>
#include <QLineEdit>

KIBORA_KNOWN_WINDOW(Form5);

Form5::Form5() : Form<QWidget>(windows::get<Form2>(), frames::toolWindow)
{
    setUp(QStringLiteral("相場設定盤"), 2295, 1185);

    Text1 = new QLineEdit(this);
    screen::place(Text1, 360, 240, 1215, 270);
    Text1->setAccessibleName(QStringLiteral("変動幅（円）"));
    Label1 = new QLabel(QStringLiteral("円の"), this);
    screen::place(Label1, 1680, 240, 495, 255);
    Command1 = new QPushButton(QStringLiteral("円高ドル安"), this);
    screen::place(Command1, 120, 720, 975, 375);
    Command2 = new QPushButton(QStringLiteral("円安ドル高"), this);
    screen::place(Command2, 1200, 720, 975, 375);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);

    new KeyFilter(Text1, entry::numericKeyAccepts);
    Text1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Form5::onCommand1Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::onCommand2Click);

    KIBORA_NAMED(Text1);
    KIBORA_NAMED(Label1);
    KIBORA_NAMED(Command1);
    KIBORA_NAMED(Command2);
}

void Form5::onLoad()
{
    // Against the rate window as it stands now; it does not follow it later.
    framing::placeBeside(this, windows::get<Form2>());
}

void Form5::onUnload()
{
    // existing() and not get(), which would build a new Form2 if the old one were already gone.
    if (Form2 *rate = windows::existing<Form2>())
        rate->panelClosed();
}

bool Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        Text1->clear();
        // Handled here, so the line edit's usual selecting of a word does not follow.
        return true;
    }
    return Form<QWidget>::eventFilter(watched, event);
}

void Form5::onCommand1Click()
{
    step(-1);
}

void Form5::onCommand2Click()
{
    step(+1);
}

void Form5::step(int direction)
{
    if (Text1->text().isEmpty())
        return;
    // A step that is not a number (a lone ".") cannot move the rate.
    const auto amount = numtext::toNumber(Text1->text());
    Form2 *rateWindow = windows::get<Form2>();
    const double base = rateWindow->sliderValue();
    const double rate = base / rules::sliderScale + direction * amount.value_or(0);
    // Worked out in slider units, while rate above is in yen: from 110 a step of 0.5 down gives
    // 109.5 there and 109.5 times sliderScale here. Empty when the result does not fit 16 bits.
    const auto next = numtext::roundInt16(base + direction * amount.value_or(0) * rules::sliderScale);
    // Exactly 0 and exactly the ceiling are still accepted.
    if (!amount || rate < 0 || rate > rules::rateCeiling || !next) {
        desktop().beep();
        Text1->clear();
        return;
    }
    // A changed value makes Form2 rewrite its box and indicator through onHScroll1Change(). The
    // amount stays in the box, so the same step can be repeated.
    rateWindow->setSliderValue(*next);
}
