/*
 * Drives the keypad window Form7 with mouse clicks and key presses and checks what arrives
 * elsewhere: the amount in Form1's Text1, the result in its Text2, the saved settings, and the
 * beeps and messages recorded by the fixture's desktop. The usual way in is opened(), which starts
 * the program past the rate window and triggers sujinyu on Form1, so a test saves its settings
 * before that call. Both windows come from the windows registry: get() makes a window when there
 * is none, existing() does not. The keypad and the main window share the enabled state of the cut
 * and round buttons, and several tests check both sides.
 */
#include "calculator/form1.h"
#include "core/settings.h"
#include "keypad/form7.h"
#include "platform/colours.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class TestForm7 : public QObject
{
    Q_OBJECT

    Fixture f;

    // Goes through the main window's own action rather than asking the registry for Form7. As
    // existing() makes nothing, a trigger that failed to produce a keypad shows up here as null.
    static Form7 *opened()
    {
        Fixture::startPastTheRateWindow();
        ui::sujinyu(windows::get<Form1>())->trigger();
        return windows::existing<Form7>();
    }

    // Presses keypad keys by caption.
    static void press(Form7 *k, const QString &keys)
    {
        // Digits are looked up by caption because a key's index differs from its digit. The three
        // other keys have characters of their own: the point, "<" for delete and "C" for AC.
        for (QChar c : keys) {
            QPushButton *b = nullptr;
            if (c == u'.')
                b = ui::Command5(k);
            else if (c == u'<')
                b = ui::Command4(k);
            else if (c == u'C')
                b = ui::Command3(k);
            else
                for (QPushButton *d : ui::Command1.row(k))
                    if (d->text() == QString(c))
                        b = d;
            // A character with no key fails the test here. QVERIFY returns from this helper, not
            // from the test that called it.
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void layout()
    {
        Form7 *k = opened();
        QVERIFY(k && k->isVisible());
        QCOMPARE(k->windowTitle(), QStringLiteral("数字入力盤"));
        QVERIFY(k->windowFlags() & Qt::Tool);
        // The index is not the digit.
        const QString captions[] = {"1", "2", "0", "9", "8", "7", "6", "5", "4", "3"};
        // Index 0 carries 1, index 1 carries 2 and index 2 carries 0. From there the digits run
        // down, so a digit d from 3 to 9 sits at index 12 - d: the 9 at 3, the 3 at 9.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(ui::Command1(k, i)->text(), captions[i]);
        // Nothing is converted yet, so cut and round start disabled. The walk along the focus
        // chain below relies on it: it skips disabled keys, and its list therefore ends at the
        // delete key.
        QVERIFY(!ui::Command6(k)->isEnabled() && !ui::Command7(k)->isEnabled());
        // focusWidget() is null while no window of the program is active, so the test waits before
        // asking for it.
        QVERIFY(QTest::qWaitForWindowActive(k));
        QCOMPARE(QApplication::focusWidget(), ui::Command2(k));
        // Keyboard order: convert, 1 ... 9, 0, ".", AC, ←, cut, round.
        QWidget *expected[] = {ui::Command1(k, 0), ui::Command1(k, 1), ui::Command1(k, 9), ui::Command1(k, 8),
                               ui::Command1(k, 7), ui::Command1(k, 6), ui::Command1(k, 5), ui::Command1(k, 4),
                               ui::Command1(k, 3), ui::Command1(k, 2), ui::Command5(k),    ui::Command3(k),
                               ui::Command4(k)};
        // The walk starts on the key that holds the focus, convert, and moves on at least once for
        // each expected key.
        QWidget *at = ui::Command2(k);
        for (QWidget *next : expected) {
            at = at->nextInFocusChain();
            // The focus chain also holds widgets that Tab passes over, such as labels and disabled
            // buttons. They are skipped here the way Tab itself would skip them.
            while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled())
                at = at->nextInFocusChain();
            QCOMPARE(at, next);
        }
    }

    void keySequences_data()
    {
        QTest::addColumn<QString>("keys"); // "<" is ←, "C" is AC
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("beeps");
        QTest::newRow("12.5") << "12.5"
                              << "12.5" << 0;
        // The refused point leaves the amount alone: 12.5 stays 12.5, with one beep.
        QTest::newRow("second point beeps") << "12.5."
                                            << "12.5" << 1;
        QTest::newRow("delete") << "12.5<"
                                << "12." << 0;
        QTest::newRow("AC") << "12.5C"
                            << "" << 0;
        QTest::newRow("delete on empty beeps") << "<"
                                               << "" << 1;
        // A leading zero is dropped in silence, and the amount stays empty. After a 1 the same key
        // counts, as the next row shows with 10.
        QTest::newRow("lone zero") << "0"
                                   << "" << 0;
        QTest::newRow("zero after one") << "10"
                                        << "10" << 0;
        // The amount goes 10, 1, empty, and then the zero is refused as on a fresh keypad.
        // Deleting the last digit does not beep; deleting from an empty amount does.
        QTest::newRow("delete back to zero") << "10<<0"
                                             << "" << 0;
        QTest::newRow("every digit") << "1234567890"
                                     << "1234567890" << 0;
    }
    void keySequences()
    {
        QFETCH(QString, keys);
        QFETCH(QString, amount);
        QFETCH(int, beeps);
        Form7 *k = opened();
        press(k, keys);
        QCOMPARE(ui::Text1(windows::get<Form1>())->text(), amount);
        // An exact count, so a beep too many fails as well as a missing one.
        QCOMPARE(f.desktop.beeps, beeps);
    }

    void typingOnTheKeyboardGoesOnIntoTheAmount()
    {
        // The keystrokes go to whatever has the focus after a click on the keypad, not to the
        // amount box. The clicked 1 and the typed 2.5 must join to 12.5, which Backspace shortens
        // to 12. with its point kept.
        Form7 *k = opened();
        QVERIFY(QTest::qWaitForWindowActive(k));
        press(k, QStringLiteral("1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(ui::Text1(windows::get<Form1>())->text(), QStringLiteral("12."));
        Form1 *w = windows::get<Form1>();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui::Text1(w)->setFocus();
        // The 7 must land behind the point, so the caret of the amount box has to be at its end
        // after the keypad's edits.
        QTest::keyClicks(ui::Text1(w), QStringLiteral("7"));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.7"));
    }

    // Clicked keys leave the focus on 変換, so Enter converts; a key reached
    // with Tab takes Enter itself.
    void enterAfterClickedAndTabbedKeys()
    {
        // With a rate of 100 the clicked 25 converts to 25 / 100 = 0.25.
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form7 *k = opened();
        QVERIFY(QTest::qWaitForWindowActive(k));
        Form1 *w = windows::get<Form1>();
        QCOMPARE(QApplication::focusWidget(), ui::Command2(k));
        press(k, QStringLiteral("25"));
        QCOMPARE(QApplication::focusWidget(), ui::Command2(k));
        QVERIFY(Fixture::key(Qt::Key_Return));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("0.25"));
        QVERIFY(Fixture::key(Qt::Key_Tab)); // the key "1"
        QCOMPARE(QApplication::focusWidget(), ui::Command1(k, 0));
        QVERIFY(Fixture::key(Qt::Key_Return));
        // Enter on the key "1" adds a digit, 25 to 251, and converts nothing. The result is
        // therefore still 0.25 and not 2.51.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("251"));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("0.25"));
    }

    void convertCutAndRound()
    {
        // The amount 10000 at this rate gives 10000 / 110.56 = 90.4486251808973, a result whose
        // second decimal differs between cutting (90.44) and rounding (90.45).
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        settings::save(keys::Sshitei, QStringLiteral("100"));
        settings::save(keys::Jidokin, QStringLiteral("1"));
        Form7 *k = opened();
        Form1 *w = windows::get<Form1>();
        ui::Text1(w)->clear();
        press(k, QStringLiteral("10000"));
        // Enter is sent to the keypad window itself, not to one of its keys, and has to convert
        // all the same.
        QTest::keyClick(k, Qt::Key_Return);
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("90.4486251808973"));
        // One conversion enables cut and round in both windows, the keypad's own pair and the main
        // window's.
        QVERIFY(ui::Command6(k)->isEnabled() && ui::Command7(k)->isEnabled() && ui::Command2(w)->isEnabled());
        // The red is set by the test as a marker, so finding it again after rounding shows that
        // the label was not repainted.
        colours::setForeground(ui::Label5(w), colours::red());
        ui::Command7(k)->click();
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("90.45"));
        QCOMPARE(foreground(ui::Label5(w)), colours::red()); // the keypad leaves the arrow
        // Rounding uses the buttons up in both windows, since the result is no longer the full
        // one.
        QVERIFY(!ui::Command6(k)->isEnabled() && !ui::Command2(w)->isEnabled() && !ui::shanyu(w)->isEnabled());
        QCOMPARE(settings::read(keys::Text2, QString()), QStringLiteral("90.45"));
        // A new conversion brings back the full 90.4486251808973 and enables the buttons again.
        // Without it the click on cut would do nothing, as click() has no effect on a disabled
        // button.
        ui::Command2(k)->click();
        ui::Command6(k)->click();
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("90.44"));
        QVERIFY(!ui::Command7(k)->isEnabled() && !ui::Command3(w)->isEnabled());
    }

    void keypadCutRefusals()
    {
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        Form7 *k = opened();
        Form1 *w = windows::get<Form1>();
        ui::Text1(w)->setText(QStringLiteral("5"));
        // Converts a valid amount first, because that enables the keypad's cut and round; a
        // disabled button would ignore the clicks below and no refusal would be heard.
        ui::Command1(w)->click();
        ui::Text1(w)->clear();
        ui::Command6(k)->click();
        ui::Text1(w)->setText(QStringLiteral("."));
        ui::Command7(k)->click();
        // One beep for cutting with an empty amount and one for rounding with a lone point. A
        // refusal changes neither the amount nor the buttons, which stay enabled.
        QCOMPARE(f.desktop.beeps, 2);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("."));
        QVERIFY(ui::Command6(k)->isEnabled());
    }

    void convertWithoutRate()
    {
        Form7 *k = opened();
        ui::Command2(k)->click(); // empty amount: nothing
        QVERIFY(f.desktop.messages.isEmpty());
        press(k, QStringLiteral("5"));
        // With an amount but no stored rate, the program asks for a rate and brings up the rate
        // window. The empty amount above gets no message, so the amount is looked at first.
        ui::Command2(k)->click();
        QCOMPARE(f.desktop.messageTexts(), QStringList{QStringLiteral("相場を設定してください。")});
        QVERIFY(windows::existing<Form2>() && windows::existing<Form2>()->isVisible());
    }

    void enabledStateAcrossReopening()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form7 *k = opened();
        Form1 *w = windows::get<Form1>();
        // Closing destroys the keypad, so k must not be used from here on. Each check below asks
        // the registry again.
        k->close();
        ui::Text1(w)->setText(QStringLiteral("5"));
        ui::Command1(w)->click(); // creates the keypad hidden, enabled
        QVERIFY(ui::Command6(windows::existing<Form7>())->isEnabled());
        // The hidden keypad is shown rather than made anew, so it keeps the enabled state from the
        // conversion.
        ui::sujinyu(w)->trigger();
        QVERIFY(ui::Command7(windows::existing<Form7>())->isEnabled());
        windows::existing<Form7>()->close();
        // A keypad created afresh starts disabled, whatever the main window shows.
        ui::sujinyu(w)->trigger();
        QVERIFY(!ui::Command6(windows::existing<Form7>())->isEnabled());
        QVERIFY(ui::Command2(w)->isEnabled());
        // Cutting from the main window works while the keypad's buttons are disabled, and
        // afterwards both sides are disabled.
        ui::Command2(w)->click();
        QVERIFY(!ui::Command6(windows::existing<Form7>())->isEnabled() && !ui::Command3(w)->isEnabled());
    }

    // An empty tuka stands for "no unit stored" and falls back to the half-width dollar text. A
    // direction of neither 0 nor 1 gives an empty prompt.
    void freshKeypadPrompt_data()
    {
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("tuka");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("yen") << "1"
                             << ""
                             << "円の金額を入力";
        QTest::newRow("no unit stored") << "0"
                                        << ""
                                        << "ﾄﾞﾙの金額を入力";
        QTest::newRow("unit stored") << "0"
                                     << "ユーロ"
                                     << "ユーロの金額を入力";
        QTest::newRow("odd direction") << "5"
                                       << ""
                                       << "";
    }
    void freshKeypadPrompt()
    {
        QFETCH(QString, opt);
        QFETCH(QString, tuka);
        QFETCH(QString, prompt);
        Fixture::startPastTheRateWindow();
        if (!tuka.isEmpty())
            settings::save(keys::Tuka, tuka);
        // Saved after the start, so the prompt has to come from the settings as they are when the
        // keypad is made. A keypad left by the start would show an older prompt and is closed
        // first.
        settings::save(keys::Opt, opt);
        if (Form7 *old = windows::existing<Form7>())
            old->close();
        ui::sujinyu(windows::get<Form1>())->trigger();
        QCOMPARE(ui::Label1(windows::existing<Form7>())->text(), prompt);
    }

    void optionClickWritesTheFullWidthUnit()
    {
        settings::save(keys::Opt, QStringLiteral("0"));
        Fixture::startPastTheRateWindow();
        windows::existing<Form7>()->close();
        ui::sujinyu(windows::get<Form1>())->trigger();
        QCOMPARE(ui::Label1(windows::existing<Form7>())->text(), QStringLiteral("ﾄﾞﾙの金額を入力"));
        // The unit changes its spelling here: half-width on a fresh keypad, full-width once the
        // options have been clicked. Option1 comes first so that Option2 is a change of direction
        // again.
        QTest::mouseClick(ui::Option1(windows::get<Form1>()), Qt::LeftButton);
        QTest::mouseClick(ui::Option2(windows::get<Form1>()), Qt::LeftButton);
        QCOMPARE(ui::Label1(windows::existing<Form7>())->text(), QStringLiteral("ドルの金額を入力"));
    }

    void placedAgainstTheMainWindowOnceOnly()
    {
        settings::save(keys::Opt, QStringLiteral("0"));
        Fixture::start(); // creates the keypad hidden
        windows::get<Form2>()->close();
        Form1 *w = windows::get<Form1>();
        Form7 *k = windows::existing<Form7>();
        const QPoint placed = k->pos();
        QCOMPARE(placed.y(), w->frameGeometry().top());
        // Against the main window's right edge as it stood: made while the main
        // window was hidden, before any frame, its client area's.
        // (The main window is placed by its frame, whose left has not moved.)
        QCOMPARE(placed.x(), w->frameGeometry().left() + w->width());
        // The shift of 100 by 50 pixels would show in the keypad's position if showing it placed
        // it again.
        w->move(w->pos() + QPoint(100, 50));
        ui::sujinyu(w)->trigger();
        QCOMPARE(k->pos(), placed);
    }
};

KIBORA_TEST_MAIN(TestForm7)
#include "tst_form7.moc"
