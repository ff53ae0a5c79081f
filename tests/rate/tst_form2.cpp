/*
 * Tests the rate window Form2, where a rate is typed, pasted, moved with a slider or recalled from
 * a slot, and then saved by OK or dropped by Cancel. The box Text1 and the slider HScroll1 hold
 * the same rate, the slider in hundredths, and a change to one reaches the other; much of the
 * testing is about when the box may be rewritten by the slider. opened() saves a rate if given one
 * and then starts the program, which decides between the first-time form and the change form.
 * Further settings a test needs at opening must be saved before that call. Results are read from
 * the settings, from Form1's rate line and from the beeps and messages the fixture recorded.
 */
#include "calculator/form1.h"
#include "core/settings.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

class TestForm2 : public QObject
{
    Q_OBJECT

    Fixture f;

    // The default argument is a null string and means that no rate is stored, which gives the
    // first-time form. The rate is saved ahead of the start because the window picks its form from
    // the settings when it is made.
    static Form2 *opened(const QString &storedRate = QString())
    {
        if (!storedRate.isNull())
            settings::save(keys::Ensoba, storedRate);
        Fixture::start();
        return Fixture::withKeyboard(windows::get<Form2>());
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void setForm()
    {
        Form2 *w = opened();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("相場設定"));
        // Without a stored rate there is nothing to go back to, so Cancel is disabled here;
        // escapeDoesNothingInTheSetForm relies on the same rule.
        QVERIFY(!ui::Command2(w)->isEnabled());
        QCOMPARE(ui::Label5(w)->text(), QStringLiteral("相場を設定します。"));
        QCOMPARE(ui::Label1(w)->text(), QStringLiteral("1ドル="));
        QCOMPARE(ui::Label3(w)->text(), QString());
        QCOMPARE(ui::Label4(w)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), ui::Text1(w));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The few pixels of tolerance leave room for integer halves and the window frame.
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 3);
    }

    void changeForm()
    {
        settings::save(keys::Jikoku, QStringLiteral("2026/12/19 8:00:00"));
        settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        Form2 *w = opened(QStringLiteral("110.56"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("相場変更"));
        QVERIFY(ui::Command2(w)->isEnabled());
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.56"));
        // The slider counts hundredths of a yen: 110.56 is 11056.
        QCOMPARE(ui::HScroll1(w)->value(), 11056);
        QCOMPARE(ui::Label3(w)->text(), QStringLiteral("現在の相場は1ユーロ=110.56円です。"));
        // The stored time is shown exactly as the settings hold it.
        QCOMPARE(ui::Label4(w)->text(), QStringLiteral("前回相場変更時は、2026/12/19 8:00:00です。"));
        QCOMPARE(ui::Label5(w)->text(), QString());
        QCOMPARE(ui::Label1(w)->text(), QStringLiteral("1ユーロ="));
    }

    // A stored 0 is treated as no usable rate in the box, which opens empty rather than with "0".
    // The slider rests at its minimum.
    void storedZeroOpensEmpty()
    {
        Form2 *w = opened(QStringLiteral("0"));
        QVERIFY(w);
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(ui::HScroll1(w)->value(), 0);
    }

    void slider()
    {
        Form2 *w = opened();
        QVERIFY(w);
        QCOMPARE(ui::HScroll1(w)->minimum(), 0);
        QCOMPARE(ui::HScroll1(w)->maximum(), 32000);
        QCOMPARE(ui::HScroll1(w)->singleStep(), 1);
        QCOMPARE(ui::HScroll1(w)->pageStep(), 10);
        // Without tracking, a drag reports its value when the slider is released and not at each
        // point on the way.
        QVERIFY(!ui::HScroll1(w)->hasTracking());
        ui::HScroll1(w)->setValue(32000);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("320"));
        ui::HScroll1(w)->setValue(11000);
        // One page is 10 hundredths: 11000 becomes 11010, shown as 110.1 without the trailing
        // zero, just as 32000 above is shown as 320.
        ui::HScroll1(w)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.1"));
    }

    // A lone point in the box is no rate to remember: the slot keeps what it
    // held, with a beep; a number is saved as the box holds it.
    void slotRefusesALonePoint()
    {
        settings::save(keys::slots[1], QStringLiteral("120"));
        Form2 *r = opened(QStringLiteral("110"));
        ui::Text1(r)->setText(QStringLiteral("."));
        ui::Command3(r, 1)->click();
        QCOMPARE(settings::read(keys::slots[1]), QStringLiteral("120"));
        QCOMPARE(f.desktop.beeps, 1);
        ui::Text1(r)->setText(QStringLiteral("111.5"));
        ui::Command3(r, 1)->click();
        // Compared with the box and not with a fixed text, since the rule is that the slot gets
        // what the box holds. The check after it makes sure that the old 120 is really gone.
        QCOMPARE(settings::read(keys::slots[1]), ui::Text1(r)->text());
        QVERIFY(settings::read(keys::slots[1]) != QStringLiteral("120"));
        QCOMPARE(f.desktop.beeps, 1);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("slider");
        // 110.555 is 11055.5 hundredths, and the slider takes 11056. The box is not rewritten to
        // 110.56, which would disturb someone still typing.
        QTest::newRow("kept while typed, the slider at the nearest step") << "110.555"
                                                                          << "110.555" << 11056;
        QTest::newRow("point stays while typing") << "110."
                                                  << "110." << 11000;
        QTest::newRow("whole") << "98"
                               << "98" << 9800;
        // The limit is inclusive: 320 is accepted, and ceiling() shows that 320.5 is not.
        QTest::newRow("ceiling itself") << "320"
                                        << "320" << 32000;
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(int, slider);
        Form2 *w = opened();
        QVERIFY(w);
        // keyClicks() sends one character at a time, so each unfinished text on the way, such as
        // 1, 11, 110 and 110., passes through the box too and must not beep.
        QTest::keyClicks(ui::Text1(w), typed);
        QCOMPARE(ui::Text1(w)->text(), box);
        QCOMPARE(ui::HScroll1(w)->value(), slider);
        QCOMPARE(f.desktop.beeps, 0);
    }

    void ceiling()
    {
        Form2 *w = opened();
        QVERIFY(w);
        // The text is accepted up to "320." and refused when the 5 arrives. The user is told once,
        // the whole box is emptied, and there is one beep in all.
        QTest::keyClicks(ui::Text1(w), QStringLiteral("320.5"));
        QCOMPARE(f.desktop.messages.size(), 1);
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("1ドル=320円までしか計算できません。"));
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.desktop.messages[0].style, 48);
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(f.desktop.beeps, 1);
    }

    void notANumberBeepsTwice()
    {
        Form2 *w = opened();
        QVERIFY(w);
        // The text arrives as a single change and is thrown out whole. Two beeps are expected
        // here, against one when the user empties the box with Backspace.
        ui::Text1(w)->setText(QStringLiteral("abc"));
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(f.desktop.beeps, 2);
    }

    void emptiedByTheUserBeepsOnce()
    {
        Form2 *w = opened();
        QVERIFY(w);
        QTest::keyClicks(ui::Text1(w), QStringLiteral("5"));
        QTest::keyClick(ui::Text1(w), Qt::Key_Backspace);
        QCOMPARE(f.desktop.beeps, 1);
    }

    // The minus sign makes the number invalid and the box is emptied. OK then finds no number, so
    // the stored 110 has to survive.
    void negativePasteIsRefused()
    {
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        ui::Text1(w)->setText(QStringLiteral("-5"));
        QCOMPARE(ui::Text1(w)->text(), QString());
        // The exact number of beeps is left open here; the refusal just has to be heard.
        QVERIFY(f.desktop.beeps >= 1);
        ui::Command1(w)->click();
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110"));
    }

    void indicator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("indicator");
        // The difference is taken from the stored 110.56. 112 is 1.44 more yen for a dollar, a
        // weaker yen; 109.5 is 1.06 less, a stronger one.
        QTest::newRow("up") << "112"
                            << "1.44円の円安ドル高";
        QTest::newRow("down") << "109.5"
                              << "1.06円の円高ドル安";
        QTest::newRow("same") << "110.56"
                              << "変動なし";
        // "0.00" is a number and not an empty box, so the indicator shows the whole 110.56 as the
        // difference.
        QTest::newRow("zero") << "0.00"
                              << "110.56円の円高ドル安";
    }
    void indicator()
    {
        QFETCH(QString, typed);
        QFETCH(QString, indicator);
        Form2 *w = opened(QStringLiteral("110.56"));
        QVERIFY(w);
        // Empties the box first, so that the rows start from no text and not from the stored rate.
        ui::Text1(w)->clear();
        QTest::keyClicks(ui::Text1(w), typed);
        QCOMPARE(ui::Label5(w)->text(), indicator);
        // The label's width changes with its text, so it has to be centred again for each text.
        // One pixel is allowed for the integer halves.
        const int centre = ui::Label5(w)->x() + ui::Label5(w)->width() / 2;
        QVERIFY(qAbs(centre - w->width() / 2) <= 1);
    }

    void okSavesAndShowsTheRateLine()
    {
        Form2 *w = opened();
        QVERIFY(w);
        QTest::keyClicks(ui::Text1(w), QStringLiteral("110"));
        QTest::keyClick(ui::Text1(w), Qt::Key_Return);
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110"));
        // The format is part of the check: the hour has no leading zero, the minutes and seconds
        // have one.
        QCOMPARE(settings::read(keys::Jikoku, QString()), QStringLiteral("2026/12/20 9:05:03"));
        // OK closes and destroys the window, so w must not be used after it.
        QVERIFY(!windows::existing<Form2>());
        QVERIFY(windows::get<Form1>()->isVisible());
        QCOMPARE(ui::Label6(windows::get<Form1>())->text(), QStringLiteral("現在の相場は1ドル=110円です。"));
    }

    void okWithoutANumberStays()
    {
        Form2 *w = opened();
        QVERIFY(w);
        // OK with an empty box beeps, keeps the window open and writes neither a rate nor a time.
        ui::Command1(w)->click();
        QCOMPARE(f.desktop.beeps, 1);
        QVERIFY(windows::existing<Form2>());
        QCOMPARE(settings::read(keys::Ensoba, QString()), QString());
        QCOMPARE(settings::read(keys::Jikoku, QString()), QString());
    }

    void okWithTheSameRateStillStampsTheTime()
    {
        // Any text that is not a time would do: the check is that OK replaces it even though the
        // rate stays 110.
        settings::save(keys::Jikoku, QStringLiteral("old"));
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        ui::Command1(w)->click();
        QCOMPARE(settings::read(keys::Jikoku, QString()), QStringLiteral("2026/12/20 9:05:03"));
    }

    void cancelShowsTheStoredRate()
    {
        Form2 *w = opened(QStringLiteral("110.56"));
        QVERIFY(w);
        ui::Text1(w)->setText(QStringLiteral("150"));
        // Escape acts as Cancel: the 150 in the box is dropped, and the main window shows the rate
        // still in the settings.
        QTest::keyClick(ui::Text1(w), Qt::Key_Escape);
        QVERIFY(!windows::existing<Form2>());
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110.56"));
        QCOMPARE(ui::Label6(windows::get<Form1>())->text(), QStringLiteral("現在の相場は1ドル=110.56円です。"));
        QVERIFY(windows::get<Form1>()->isVisible());
    }

    void escapeDoesNothingInTheSetForm()
    {
        Form2 *w = opened();
        QVERIFY(w);
        // Escape stands for Cancel, which is disabled in this form, so the window stays open.
        QTest::keyClick(ui::Text1(w), Qt::Key_Escape);
        QVERIFY(windows::existing<Form2>());
        QVERIFY(w->isVisible());
    }

    // Enter goes to the focused push button; the default button takes it elsewhere.
    void enterAfterTab_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rateLine");
        // The number of tabs picks the focused widget: none is the box, then OK, Cancel and the
        // slider. Cancel is the one stop where Enter keeps the stored 110.56; from the box and the
        // slider it reaches OK.
        QTest::newRow("in the box: OK") << 0 << "115"
                                        << "現在の相場は1ドル=115円です。";
        QTest::newRow("on OK") << 1 << "115"
                               << "現在の相場は1ドル=115円です。";
        QTest::newRow("on Cancel") << 2 << "110.56"
                                   << "現在の相場は1ドル=110.56円です。";
        QTest::newRow("on the slider: OK") << 3 << "115"
                                           << "現在の相場は1ドル=115円です。";
    }
    void enterAfterTab()
    {
        QFETCH(int, tabs);
        QFETCH(QString, stored);
        QFETCH(QString, rateLine);
        Form2 *w = opened(QStringLiteral("110.56"));
        QVERIFY(w);
        QCOMPARE(QApplication::focusWidget(), ui::Text1(w));
        // Nothing is cleared first, so the typed 115 has to replace the stored 110.56, which is
        // selected when the window opens.
        QVERIFY(Fixture::type(QStringLiteral("115")));
        for (int i = 0; i < tabs; ++i)
            QVERIFY(Fixture::key(Qt::Key_Tab));
        QVERIFY(Fixture::key(Qt::Key_Return));
        QVERIFY(!windows::existing<Form2>());
        QCOMPARE(settings::read(keys::Ensoba, QString()), stored);
        QCOMPARE(ui::Label6(windows::get<Form1>())->text(), rateLine);
    }

    void spaceOnAFocusedSlotButton()
    {
        Form2 *w = opened(QStringLiteral("110.56"));
        QVERIFY(w);
        // Space presses the focused button, and the rate in the box goes to slot 1, untouched by
        // any typing.
        ui::Command3(w, 1)->setFocus();
        QVERIFY(Fixture::key(Qt::Key_Space));
        QCOMPARE(settings::read(keys::slots[1], QString()), QStringLiteral("110.56"));
        QVERIFY(Fixture::key(Qt::Key_Return)); // S2 has the focus: Enter saves it again, OK stays
        QVERIFY(windows::existing<Form2>());
    }

    // The slider's keys move it the way it is drawn: right is more yen.
    void sliderKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("box");
        // The slider starts at 11000. An arrow key moves it by 1, shown as 0.01 yen, and a page
        // key by 10, shown as 0.1.
        QTest::newRow("Right") << int(Qt::Key_Right) << 11001 << "110.01";
        QTest::newRow("Down") << int(Qt::Key_Down) << 11001 << "110.01";
        QTest::newRow("Left") << int(Qt::Key_Left) << 10999 << "109.99";
        QTest::newRow("Up") << int(Qt::Key_Up) << 10999 << "109.99";
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 11010 << "110.1";
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 10990 << "109.9";
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "0";
        // End stops exactly on the ceiling, 32000 or 320 yen, which must not bring up the message
        // about the limit.
        QTest::newRow("End") << int(Qt::Key_End) << 32000 << "320";
    }
    void sliderKeys()
    {
        QFETCH(int, key);
        QFETCH(int, value);
        QFETCH(QString, box);
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        ui::HScroll1(w)->setFocus();
        QVERIFY(Fixture::key(Qt::Key(key)));
        QCOMPARE(ui::HScroll1(w)->value(), value);
        QCOMPARE(ui::Text1(w)->text(), box);
        QCOMPARE(f.desktop.messages.size(), 0);
    }

    void wheelMovesAsAPlainScrollBar()
    {
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        // The direction a wheel turn takes is Qt's choice, so the test compares with an ordinary
        // scroll bar of the same range and value instead of expecting a fixed direction.
        QScrollBar plain(Qt::Horizontal);
        plain.setRange(0, 32000);
        plain.setValue(11000);
        const auto wheel = [](QWidget *target) {
            // A vertical angle of -120 is one notch of an ordinary wheel turned towards the user.
            QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &e);
        };
        wheel(ui::HScroll1(w));
        wheel(&plain);
        // Checked separately, because a slider that did not move would also agree with a plain bar
        // that went down.
        QVERIFY(ui::HScroll1(w)->value() != 11000);
        QCOMPARE(ui::HScroll1(w)->value() > 11000, plain.value() > 11000);
    }

    void deleteEditsTheBox()
    {
        Form2 *w = opened(QStringLiteral("110.5"));
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        ui::Text1(w)->setCursorPosition(0);
        // Deleting the first digit of 110.5 leaves 10.5, and the slider follows to 1050. The key
        // must edit the box, not move the slider.
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("10.5"));
        QCOMPARE(ui::HScroll1(w)->value(), 1050);
        ui::Text1(w)->selectAll();
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(f.desktop.beeps, 1); // emptied by the user
    }

    // 110. is the slider's 110: the box keeps its point, and typing goes on.
    void backspaceOverTheLastDecimal()
    {
        Form2 *w = opened(QStringLiteral("100"));
        QVERIFY(w);
        // Typing has to start from an empty box, since it must pass through 110.5 on its way back
        // to "110.".
        ui::Text1(w)->clear();
        QVERIFY(Fixture::type(QStringLiteral("110.5")));
        QVERIFY(Fixture::key(Qt::Key_Backspace));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110."));
        QCOMPARE(ui::HScroll1(w)->value(), 11000);
        QVERIFY(Fixture::type(QStringLiteral("6")));
        // If the box had been tidied to 110 after Backspace, the 6 would have made 1106, which is
        // over the ceiling, and a message would have appeared.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.6"));
        QCOMPARE(ui::HScroll1(w)->value(), 11060);
        QVERIFY(f.desktop.messages.isEmpty());
        // A number the slider has to round stays as typed until the user leaves the box.
        QVERIFY(Fixture::type(QStringLiteral("59")));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.659"));
        QCOMPARE(ui::HScroll1(w)->value(), 11066);
        // Leaving the box is the moment of tidying: 110.659 gives way to the text of the slider's
        // 11066.
        ui::HScroll1(w)->setFocus(Qt::TabFocusReason);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.66"));
    }

    // What the box ends with, and what OK then saves. What the user types or
    // pastes stays as it is; text from elsewhere (a recall) becomes the
    // slider's text. OK saves the slider's tidy text, whatever the box shows.
    void rewrittenBySlider_data()
    {
        QTest::addColumn<QString>("how"); // typed, pasted or recalled
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("saved");
        QTest::newRow("typed 0110") << "typed"
                                    << "0110"
                                    << "0110"
                                    << "110";
        QTest::newRow("typed 00.5") << "typed"
                                    << "00.5"
                                    << "00.5"
                                    << "0.5";
        QTest::newRow("typed 001") << "typed"
                                   << "001"
                                   << "001"
                                   << "1";
        QTest::newRow("typed 110.") << "typed"
                                    << "110."
                                    << "110."
                                    << "110";
        QTest::newRow("typed 110.0") << "typed"
                                     << "110.0"
                                     << "110.0"
                                     << "110";
        QTest::newRow("typed 110.50") << "typed"
                                      << "110.50"
                                      << "110.50"
                                      << "110.5";
        // 320.00 equals the ceiling, so the added zeros must not count as going over it.
        QTest::newRow("typed 320.00") << "typed"
                                      << "320.00"
                                      << "320.00"
                                      << "320";
        QTest::newRow("typed 110.555") << "typed"
                                       << "110.555"
                                       << "110.555"
                                       << "110.56";
        QTest::newRow("pasted 0110") << "pasted"
                                     << "0110"
                                     << "0110"
                                     << "110";
        // Blanks and line ends around a pasted number are dropped, and what is left counts as the
        // user's own text.
        QTest::newRow("pasted blanks") << "pasted"
                                       << " 115\n"
                                       << "115"
                                       << "115";
        // An exponent is read as a number, 1.2E2 being 120. The box keeps the pasted form, and OK
        // saves plain digits.
        QTest::newRow("pasted exponent") << "pasted"
                                         << "1.2E2"
                                         << "1.2E2"
                                         << "120";
        // The same "110." that stays when typed loses its point here, as a recalled text takes the
        // slider's form.
        QTest::newRow("recalled 110.") << "recalled"
                                       << "110."
                                       << "110"
                                       << "110";
        QTest::newRow("recalled 0110") << "recalled"
                                       << "0110"
                                       << "110"
                                       << "110";
        QTest::newRow("recalled 110.5") << "recalled"
                                        << "110.5"
                                        << "110.5"
                                        << "110.5";
        QTest::newRow("recalled 110.50") << "recalled"
                                         << "110.50"
                                         << "110.5"
                                         << "110.5";
    }
    void rewrittenBySlider()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, box);
        QFETCH(QString, saved);
        // The slider already at the number: the box alone differs.
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        if (how == "typed") {
            ui::Text1(w)->clear();
            // Clearing the box can itself beep, so the count restarts here and covers the typing
            // alone.
            f.desktop.beeps = 0;
            QTest::keyClicks(ui::Text1(w), text);
        } else if (how == "pasted") {
            ui::Text1(w)->setFocus();
            // Selects the old 110 so that the paste replaces it instead of joining it.
            ui::Text1(w)->selectAll();
            QGuiApplication::clipboard()->setText(text);
            QVERIFY(Fixture::key(Qt::Key_V, Qt::ControlModifier));
        } else {
            // A recall takes two steps: the text is put in slot 0 directly through the settings,
            // and the button with the same index fetches it into the box.
            QVERIFY(settings::save(keys::slots[0], text));
            ui::Command4(w, 0)->click();
        }
        QCOMPARE(ui::Text1(w)->text(), box);
        QCOMPARE(f.desktop.beeps, 0);
        ui::Command1(w)->click();
        QCOMPARE(settings::read(keys::Ensoba), saved);
        // The main window's line shows the saved text too, so 0110 in the box appears there as
        // 110.
        QCOMPARE(ui::Label6(windows::get<Form1>())->text(),
                 QStringLiteral("現在の相場は1ドル=") + saved + QStringLiteral("円です。"));
    }

    // A typed change the box refuses (over the ceiling: told, emptied) leaves
    // no "typed" mark behind: the recall after it is tidied like any other.
    void refusedChangeLeavesNoMark()
    {
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        // Saved with a trailing zero on purpose: the recall shows 110.5 if it is tidied and 110.50
        // if it is still taken for typed text.
        QVERIFY(settings::save(keys::slots[0], QStringLiteral("110.50")));
        ui::Text1(w)->setFocus();
        // Moves the caret to the end and drops any selection. With the text still selected, the 0
        // would replace it and the ceiling would not be reached.
        ui::Text1(w)->end(false);
        QVERIFY(Fixture::type(QStringLiteral("0"))); // 1100: over the ceiling
        QCOMPARE(f.desktop.messageTexts().size(), 1);
        QCOMPARE(ui::Text1(w)->text(), QString());
        ui::Command4(w, 0)->click();
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.5"));
    }

    // A rewrite, a slider move and a recall are edits of the box's own: Ctrl+Z
    // takes each back, and the caret keeps its distance from the end.
    void rewritesCanBeUndone()
    {
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110"));
        // Moves the slider from code; the box follows with 110.5 as an edit that undo knows.
        ui::HScroll1(w)->setValue(11050); // the slider (or the panel)
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.5"));
        QVERIFY(Fixture::key(Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110"));
        // Undo in the box also takes the slider back, so the two agree again.
        QCOMPARE(ui::HScroll1(w)->value(), 11000);
        QVERIFY(settings::save(keys::slots[1], QStringLiteral("99")));
        ui::Command4(w, 1)->click(); // a recall
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("99"));
        QVERIFY(Fixture::key(Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110"));
        // A value the slider cannot hold, typed in the middle: kept as typed, caret where it was.
        ui::Text1(w)->setCursorPosition(1);
        // Typed after the first digit of 110, the text becomes 1 + .555 + 10 = 1.55510, and the
        // caret goes from 1 to 5. The slider rounds 155.51 hundredths to 156.
        QVERIFY(Fixture::type(QStringLiteral(".555")));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1.55510"));
        QCOMPARE(ui::Text1(w)->cursorPosition(), 5);
        QCOMPARE(ui::HScroll1(w)->value(), 156);
        // Left for OK: the tidy text, which one Ctrl+Z takes back.
        ui::Command1(w)->setFocus(Qt::TabFocusReason);
        // Leaving the box replaces 1.55510 with the text for the slider's 156.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1.56"));
        ui::Text1(w)->setFocus();
        QVERIFY(Fixture::key(Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1.55510"));
        // The restored 1.55510 rounds to 156 again, so undoing the tidy text does not move the
        // slider.
        QCOMPARE(ui::HScroll1(w)->value(), 156);
    }

    // Stored and typed text is shown as it stands, never as markup.
    void unitShownLiterally()
    {
        const QString unit = QStringLiteral("<b>US$</b>");
        settings::save(keys::Tuka, unit);
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        // Typing changes the rate, so that the indicator in Label5 names the unit as well.
        QVERIFY(Fixture::type(QStringLiteral("1")));
        for (QLabel *l : {ui::Label1(w), ui::Label3(w), ui::Label5(w)}) {
            QVERIFY2(l->text().contains(unit), qPrintable(l->text()));
            // Read as markup, the label would hide its tags and need less room than the text
            // written out. A size hint at least as wide as the full text shows that the tags are
            // drawn as characters.
            QVERIFY2(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(l->text()),
                     qPrintable(l->text() + QStringLiteral(" is drawn as markup")));
        }
    }

    void closeBoxShowsTheMainWindowOnly()
    {
        Form2 *w = opened(QStringLiteral("110"));
        QVERIFY(w);
        ui::Text1(w)->setText(QStringLiteral("150"));
        w->close();
        QVERIFY(!windows::existing<Form2>());
        QVERIFY(windows::get<Form1>()->isVisible());
        // Closing by the window's own close box differs from Cancel: the main window appears, but
        // its rate line stays empty. The 150 is not saved either way.
        QCOMPARE(ui::Label6(windows::get<Form1>())->text(), QString());
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110"));
        // The next opening decides its form afresh.
        QCOMPARE(windows::get<Form2>()->windowTitle(), QStringLiteral("相場変更"));
    }
};

KIBORA_TEST_MAIN(TestForm2)
#include "tst_form2.moc"
