/*
 * Tests the main window as a whole: start-up from stored settings, conversion in both directions,
 * what the amount box accepts, keyboard control and what closing stores. A test usually saves
 * settings first, starts the program through the fixture, and then fetches the window, because
 * start-up reads the stored values. Conversions feed later steps: a successful one enables the cut
 * and round commands, while a failed one shows a message and swaps the main window for the rate
 * window. Input is checked by several routes, as typed keys, input method commits, pastes and menu
 * keys reach the box in different ways.
 */
#include "calculator/form1.h"
#include "core/settings.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "platform/colours.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

class TestForm1 : public QObject
{
    Q_OBJECT

    Fixture f;

    // This doesn't start the program, unlike the function of the same name in
    // tst_conveniences.cpp, so Fixture::start() has to be called first.
    static Form1 *shown() { return Fixture::withKeyboard(windows::get<Form1>()); }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void firstRunOpensTheRateWindowAndHidesTheMain()
    {
        // Nothing has been stored yet, so all that follows are the defaults: yen to unit, the
        // dollar as unit, no amount and no rate line.
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        QVERIFY(!w->isVisible());
        QVERIFY(windows::existing<Form2>() && windows::existing<Form2>()->isVisible());
        QVERIFY(ui::Option1(w)->isChecked());
        QCOMPARE(ui::Label1(w)->text(), QStringLiteral("円"));
        QCOMPARE(ui::Label3(w)->text(), QStringLiteral("円"));
        QCOMPARE(ui::Label2(w)->text(), QStringLiteral("ドル"));
        QCOMPARE(ui::Label4(w)->text(), QStringLiteral("ドル"));
        QCOMPARE(ui::Option1(w)->text(), QStringLiteral("円→ドル"));
        QCOMPARE(ui::Option2(w)->text(), QStringLiteral("ドル→円"));
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(ui::Label6(w)->text(), QString());
        // Cutting and rounding need a result to work on, so they stay off until a conversion has
        // succeeded.
        QVERIFY(!ui::Command2(w)->isEnabled());
        QVERIFY(!ui::shanyu(w)->isEnabled());
        QVERIFY(!ui::jidokin(w)->isChecked());
        QCOMPARE(w->windowTitle(), QStringLiteral("キボラ"));
    }

    void firstRunCentresTheMainWindow()
    {
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Up to three pixels of difference are allowed on each axis between the centres of window
        // and screen.
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 3);
        QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 3);
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("result");
        // Opt 1 divides the amount by the rate: 10000 / 110.56, shown to 15 significant digits.
        QTest::newRow("yen to unit") << "1"
                                     << "110.56"
                                     << "10000"
                                     << "90.4486251808973";
        // Opt 0 multiplies: 2 x 110.56 = 221.12.
        QTest::newRow("unit to yen") << "0"
                                     << "110.56"
                                     << "2"
                                     << "221.12";
        // An amount still ending in its point is a number: "1." counts as 1.
        QTest::newRow("trailing point") << "0"
                                        << "110"
                                        << "1."
                                        << "110";
        // Multiplying by a rate of 0 is a valid conversion with the result 0. The same rate fails
        // in the other direction, as failedConversion shows.
        QTest::newRow("rate 0 unit to yen") << "0"
                                            << "0"
                                            << "5"
                                            << "0";
    }
    void conversion()
    {
        QFETCH(QString, opt);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, result);
        settings::save(keys::Opt, opt);
        settings::save(keys::Ensoba, rate);
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        // setText and click() need no focus and no keyboard, so the window is used as start-up
        // left it.
        ui::Text1(w)->setText(amount);
        ui::Command1(w)->click();
        QCOMPARE(ui::Text2(w)->text(), result);
        QVERIFY(f.desktop.messages.isEmpty());
        QVERIFY(ui::Command2(w)->isEnabled() && ui::Command3(w)->isEnabled());
        QVERIFY(ui::shanyu(w)->isEnabled() && ui::shosu(w)->isEnabled());
        // The keypad has its own cut and round buttons, which must be enabled together with those
        // of the main window and its menu.
        QVERIFY(ui::Command6(windows::get<Form7>())->isEnabled() && ui::Command7(windows::get<Form7>())->isEnabled());
    }

    void amountNotANumberDoesNothing()
    {
        // A good rate is stored, so the amount is the only thing that can stop the conversion.
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        ui::Text2(w)->setText(QStringLiteral("kept"));
        // A lone point may stand in the box but isn't a number. The conversion then ends silently:
        // the old result stays and the commands stay off.
        ui::Text1(w)->setText(QStringLiteral("."));
        ui::Command1(w)->click();
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("kept"));
        QVERIFY(f.desktop.messages.isEmpty());
        QVERIFY(!ui::Command2(w)->isEnabled());
    }

    void failedConversion_data()
    {
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("rate"); // "-" for no rate stored
        QTest::newRow("no rate") << "1"
                                 << "-";
        QTest::newRow("rate abc") << "1"
                                  << "abc";
        QTest::newRow("rate 0 yen to unit") << "1"
                                            << "0";
        // 1e10 x 1e300 would be 1e310, beyond the largest double of about 1.8e308. Overflow is
        // answered with the same message as a missing rate.
        QTest::newRow("overflow") << "0"
                                  << "1e300";
    }
    void failedConversion()
    {
        QFETCH(QString, opt);
        QFETCH(QString, rate);
        settings::save(keys::Opt, opt);
        // A dash leaves the key out altogether, which is a different case from storing a text that
        // isn't a number.
        if (rate != QStringLiteral("-"))
            settings::save(keys::Ensoba, rate);
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        // The rate window is closed first, so that finding it open at the end proves the failed
        // conversion brought it up again.
        windows::get<Form2>()->close();
        QVERIFY(w->isVisible());
        ui::Text2(w)->setText(QStringLiteral("kept"));
        // Opt 0 is used by the overflow row alone, which needs the huge amount; 100 does for the
        // others.
        ui::Text1(w)->setText(opt == QStringLiteral("0") ? QStringLiteral("1e10") : QStringLiteral("100"));
        ui::Command1(w)->click();
        QCOMPARE(f.desktop.messages.size(), 1);
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("相場を設定してください。"));
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.desktop.messages[0].style, 48);
        // A failed conversion must not clear or overwrite the earlier result.
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("kept"));
        QVERIFY(!w->isVisible());
        QVERIFY(windows::existing<Form2>() && windows::existing<Form2>()->isVisible());
        QVERIFY(!ui::Command2(w)->isEnabled());
    }

    void noRateOpensTheSetForm()
    {
        Form1 *w = Fixture::startPastTheRateWindow();
        ui::Text1(w)->setText(QStringLiteral("100"));
        ui::Command1(w)->click();
        QCOMPARE(windows::get<Form2>()->windowTitle(), QStringLiteral("相場設定"));
        // With no rate to fall back on, the window's Cancel button is off.
        QVERIFY(!ui::Command2(windows::get<Form2>())->isEnabled());
    }

    void amountKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // A zero is refused while it would be the first character, so typing 007 leaves 7, but
        // after another digit it is kept, as in 10.
        QTest::newRow("lone zero") << "0"
                                   << "";
        QTest::newRow("zero after one") << "10"
                                        << "10";
        // Only the offending key is dropped and typing goes on: 1.2.3 becomes 1.23.
        QTest::newRow("second point dropped") << "1.2.3"
                                              << "1.23";
        QTest::newRow("letters dropped") << "1a2b"
                                         << "12";
        QTest::newRow("signs dropped") << "-5+"
                                       << "5";
        QTest::newRow("leading zeros") << "007"
                                       << "7";
    }
    void amountKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        // The keys go in one at a time, so each is judged against the text that the earlier ones
        // left.
        QTest::keyClicks(ui::Text1(w), typed);
        QCOMPARE(ui::Text1(w)->text(), text);
    }

    // The one-point rule judges the text as the key leaves it: a point that
    // replaces a selection holding one is the box's only point.
    void pointOverASelection_data()
    {
        QTest::addColumn<bool>("committed"); // by an input method, or typed
        QTest::newRow("typed") << false;
        QTest::newRow("committed") << true;
    }
    void pointOverASelection()
    {
        QFETCH(bool, committed);
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        ui::Text1(w)->setText(QStringLiteral("12.5"));
        ui::Text1(w)->selectAll();
        if (committed) {
            QInputMethodEvent commit;
            // Full-width characters, which the box has to turn into plain ones as well as apply
            // the point rule.
            commit.setCommitString(u"．５"_s);
            QApplication::sendEvent(ui::Text1(w), &commit);
        } else {
            QVERIFY(Fixture::type(QStringLiteral(".5")));
        }
        // Judging the old text 12.5 would find a point there and refuse the new one, leaving just
        // 5.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral(".5"));
        // Where only part is selected, the point outside it still counts: the key is dropped.
        ui::Text1(w)->setText(QStringLiteral("1.25"));
        // Selects the 5 at index 3. What stays outside the selection is 1.2, which already has a
        // point, so the new one is refused and the 5 isn't deleted either.
        ui::Text1(w)->setSelection(3, 1);
        QVERIFY(Fixture::type(QStringLiteral(".")));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1.25"));
    }

    void backspaceAlwaysWorks()
    {
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        QTest::keyClicks(ui::Text1(w), QStringLiteral("1.5"));
        QTest::keyClick(ui::Text1(w), Qt::Key_Backspace);
        // The point is left at the end without a digit after it, and typing can go on from there.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1."));
        QTest::keyClicks(ui::Text1(w), QStringLiteral("7"));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1.7"));
    }

    void pastedTextIsNotFiltered()
    {
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        // Ctrl+V reads the real clipboard of the application, unlike the right-click paste, which
        // the other tests feed through the scripted desktop.
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        ui::Text1(w)->setFocus();
        QTest::keyClick(ui::Text1(w), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("abc"));
        QApplication::clipboard()->setText(QStringLiteral("0"));
        // Without this the 0 would be added behind abc and would no longer be a lone zero, which
        // is the case that gets erased.
        ui::Text1(w)->clear();
        QTest::keyClick(ui::Text1(w), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ui::Text1(w)->text(), QString());
    }

    void inputMethodDigitsAreTaken()
    {
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        QInputMethodEvent commit;
        // One commit with a kana in the middle: each character is judged by itself, so あ is
        // dropped while the digits and the point around it are kept as 12.5.
        commit.setCommitString(QStringLiteral("１２あ．５"));
        QApplication::sendEvent(ui::Text1(w), &commit);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.5"));
    }

    // Mozc in hiragana mode commits 1 . 5 typed one by one as "１", "。", "５".
    void inputMethodCommits_data()
    {
        QTest::addColumn<QStringList>("commits");
        QTest::addColumn<QString>("box");
        // The Japanese full stop 。 counts as a decimal point, because that is what the point key
        // gives in this mode.
        QTest::newRow("one by one") << QStringList{u"１"_s, u"。"_s, u"５"_s} << "1.5";
        QTest::newRow("in one go") << QStringList{u"１．５"_s} << "1.5";
        // The half-width ｡ is taken as a point too, and so falls under the rule of one point per
        // box: the text stays 1.5.
        QTest::newRow("a second full stop") << QStringList{u"１"_s, u"。"_s, u"５"_s, u"｡"_s} << "1.5";
        QTest::newRow("kana") << QStringList{u"あ"_s} << "";
    }
    void inputMethodCommits()
    {
        QFETCH(QStringList, commits);
        QFETCH(QString, box);
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        // Each commit is sent as an event of its own, so the rules have to work on the text
        // already in the box and not just within one commit.
        for (const QString &c : commits) {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(ui::Text1(w), &commit);
        }
        QCOMPARE(ui::Text1(w)->text(), box);
    }

    void enterConvertsFromTheAmountBox()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        QTest::keyClicks(ui::Text1(w), QStringLiteral("250"));
        // Enter in the amount box presses the default button: 250 / 100 = 2.5.
        QTest::keyClick(ui::Text1(w), Qt::Key_Return);
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("2.5"));
        ui::Text1(w)->setText(QStringLiteral("500"));
        ui::Option2(w)->setFocus();
        // The Enter key of the number pad has its own key code and modifier, and must convert from
        // a direction button as well: 500 / 100 = 5.
        QTest::keyClick(ui::Option2(w), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("5"));
    }

    void deleteEditsTheAmount()
    {
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        QVERIFY(Fixture::type(QStringLiteral("12.5")));
        // Position 2 is just before the point, so Delete takes the point out and leaves 125 with
        // the cursor between 2 and 5.
        ui::Text1(w)->setCursorPosition(2);
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("125"));
        // Typed at the same cursor position, the point restores 12.5, which shows that the rule
        // goes by the present text and doesn't remember an earlier point.
        QVERIFY(Fixture::type(QStringLiteral(".")));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.5")); // the point may come back
        ui::Text1(w)->selectAll();
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(ui::Text1(w)->text(), QString());
    }

    // Tab order: Text1, Text2, Command1, the selected direction, Command2, Command3.
    void tabOrder_data()
    {
        // Of the two direction buttons Tab stops at the checked one alone, so the order depends on
        // the stored direction.
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("direction");
        QTest::newRow("yen to unit selected") << "1"
                                              << "Option1";
        QTest::newRow("unit to yen selected") << "0"
                                              << "Option2";
    }
    void tabOrder()
    {
        QFETCH(QString, opt);
        QFETCH(QString, direction);
        settings::save(keys::Ensoba, QStringLiteral("100"));
        settings::save(keys::Opt, opt);
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setText(QStringLiteral("5"));
        // Disabled buttons are passed over by Tab, so without a conversion Command2 and Command3
        // would be missing from the order.
        ui::Command1(w)->click(); // enables Command2 and Command3
        const QMap<QWidget *, QString> names{{ui::Text1(w), "Text1"},       {ui::Text2(w), "Text2"},
                                             {ui::Command1(w), "Command1"}, {ui::Option1(w), "Option1"},
                                             {ui::Option2(w), "Option2"},   {ui::Command2(w), "Command2"},
                                             {ui::Command3(w), "Command3"}};
        ui::Text1(w)->setFocus();
        QStringList order;
        // Six steps go once round the whole ring, and the last must be back at Text1.
        for (int i = 0; i < 6; ++i) {
            QVERIFY(Fixture::key(Qt::Key_Tab));
            // A stop at some other widget is recorded as "?", so an extra one shows up in the
            // compare.
            order << names.value(QApplication::focusWidget(), QStringLiteral("?"));
        }
        QCOMPARE(order, QStringList({"Text2", "Command1", direction, "Command2", "Command3", "Text1"}));
        // Backwards from Text1 come Command3, Command2 and then the direction button.
        for (int i = 0; i < 3; ++i)
            QVERIFY(Fixture::key(Qt::Key_Backtab));
        QCOMPARE(names.value(QApplication::focusWidget()), direction);
    }

    void arrowsMoveBetweenTheDirections()
    {
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Option1(w)->setFocus();
        // The arrow key moves the focus and the choice together, and it runs the same click as the
        // mouse, which is why the stored direction changes too.
        QVERIFY(Fixture::key(Qt::Key_Right));
        QVERIFY(ui::Option2(w)->isChecked());
        QCOMPARE(QApplication::focusWidget(), ui::Option2(w));
        QCOMPARE(settings::read(keys::Opt, QString()), QStringLiteral("0"));
        // Tab now enters the pair at Option2.
        ui::Command1(w)->setFocus();
        QVERIFY(Fixture::key(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), ui::Option2(w));
        // The way back must store 1 again, so neither direction depends on the mouse.
        QVERIFY(Fixture::key(Qt::Key_Left));
        QVERIFY(ui::Option1(w)->isChecked());
        QCOMPARE(settings::read(keys::Opt, QString()), QStringLiteral("1"));
    }

    // A focused push button takes Enter; the default button takes it elsewhere.
    void enterOnAFocusedButton_data()
    {
        // "arrow" is the expected colour of Label5 after the command: red for cutting, blue for
        // rounding. It is empty where the colour isn't checked.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("cut") << "Command2"
                             << "4.44"
                             << "red";
        QTest::newRow("round") << "Command3"
                               << "4.45"
                               << "blue";
        QTest::newRow("convert") << "Command1"
                                 << "4.44642857142857"
                                 << "";
    }
    void enterOnAFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, result);
        QFETCH(QString, arrow);
        // 498 / 112 = 4.44642857142857. The third decimal is a 6, so cutting to two places gives
        // 4.44 and rounding gives 4.45, and the two commands can be told apart.
        settings::save(keys::Ensoba, QStringLiteral("112"));
        // With this value both commands work to two decimal places. Without one they work to whole
        // numbers, as the shortcut tests show.
        settings::save(keys::Sshitei, QStringLiteral("100"));
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setFocus();
        QVERIFY(Fixture::type(QStringLiteral("498")));
        // The first Enter goes to the default button from the box, and supplies the result that
        // cutting and rounding need.
        QVERIFY(Fixture::key(Qt::Key_Return));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("4.44642857142857"));
        QPushButton *target = button == "Command1"   ? ui::Command1(w)
                              : button == "Command2" ? ui::Command2(w)
                                                     : ui::Command3(w);
        target->setFocus();
        // Now the focused button must take the key. If the default button still took it, the
        // result would stay uncut and unrounded.
        QVERIFY(Fixture::key(Qt::Key_Return));
        QCOMPARE(ui::Text2(w)->text(), result);
        // Only the hue is compared, so the shade may differ from the named colour.
        if (!arrow.isEmpty())
            QCOMPARE(foreground(ui::Label5(w)).hue(), (arrow == "red" ? colours::red() : colours::blue()).hue());
    }

    void unitShownLiterally()
    {
        // A unit that looks like markup: a label that guessed its text format would show US$ in
        // italics and hide the tags.
        const QString unit = QStringLiteral("<i>US$</i>");
        settings::save(keys::Tuka, unit);
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        ui::Command2(windows::get<Form2>())->click(); // Cancel writes the rate line
        Form1 *w = windows::get<Form1>();
        QCOMPARE(ui::Label6(w)->text(), QStringLiteral("現在の相場は1<i>US$</i>=110円です。"));
        for (QLabel *l : {ui::Label2(w), ui::Label4(w), ui::Label6(w)}) {
            // Text drawn as markup would need less room than its raw characters, because the tags
            // take none. A size hint at least as wide as the raw text shows that all of it is
            // drawn.
            QVERIFY2(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(l->text()),
                     qPrintable(l->text() + QStringLiteral(" is drawn as markup")));
        }
    }

    // Every menu key works while either box has the focus (a line edit would take some itself),
    // as a shortcut and as a plain key press: what arrives when Qt was never told the window is
    // active (weston's X window manager without a seat), which no shortcut is taken in.
    void shortcutsFromTheFocusedBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("plainPress");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        // Five combinations of focus and delivery with ten keys each make 50 rows. Command1 is
        // tried with the plain press only.
        for (const auto &[box, plain] : {std::pair{"Text1", false}, std::pair{"Text2", false}, std::pair{"Text1", true},
                                         std::pair{"Text2", true}, std::pair{"Command1", true}}) {
            const auto row = [box, plain](const char *keys, Qt::Key key, const char *effect) {
                QTest::addRow("%s %s%s", box, keys, plain ? " pressed plainly" : "")
                    << QString::fromLatin1(box) << plain << int(key) << QString::fromLatin1(effect);
            };
            row("Ctrl+K", Qt::Key_K, "converts");
            row("Ctrl+R", Qt::Key_R, "cuts");
            row("Ctrl+G", Qt::Key_G, "rounds");
            row("Ctrl+S", Qt::Key_S, "opens the keypad");
            row("Ctrl+J", Qt::Key_J, "switches the memory on");
            row("Ctrl+I", Qt::Key_I, "asks for the unit");
            row("F1", Qt::Key_F1, "opens help");
            row("Ctrl+C", Qt::Key_C, "opens the decimal places");
            row("Ctrl+B", Qt::Key_B, "opens the rate window");
            row("Ctrl+E", Qt::Key_E, "ends");
        }
    }
    void shortcutsFromTheFocusedBoxes()
    {
        QFETCH(QString, box);
        QFETCH(bool, plainPress);
        QFETCH(int, key);
        QFETCH(QString, effect);
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Fixture::start();
        Form1 *w = shown();
        QVERIFY(w);
        // The casts bring both control types to QWidget, as the conditional operator needs one
        // common type.
        QWidget *focused = box == QStringLiteral("Text1")   ? static_cast<QWidget *>(ui::Text1(w))
                           : box == QStringLiteral("Text2") ? static_cast<QWidget *>(ui::Text2(w))
                                                            : static_cast<QWidget *>(ui::Command1(w));
        ui::Text1(w)->setText(QStringLiteral("150"));
        // These two commands are off until there is a result, so 150 / 100 = 1.5 is worked out
        // first. The other rows leave the result box empty, so a 1.5 in the Ctrl+K row can only
        // come from the key.
        if (effect == "cuts" || effect == "rounds")
            ui::Command1(w)->click();
        f.desktop.inputAnswers << QStringLiteral("ユーロ");
        focused->setFocus();
        const Qt::KeyboardModifiers mods = key == Qt::Key_F1 ? Qt::NoModifier : Qt::ControlModifier;
        // Declared outside the branch, so that it remains the active window while the key is
        // handled and until the checks are done.
        QWidget bystander;
        if (plainPress) {
            // Qt thinks another window active, so the shortcut map passes the key by,
            // and it reaches the box as a plain press.
            bystander.show();
            bystander.activateWindow();
            // The window system activates a window in its own time, so this has to be awaited
            // before the key is sent.
            QTRY_COMPARE(QApplication::activeWindow(), &bystander);
            QKeyEvent press(QEvent::KeyPress, key, mods);
            // sendEvent hands the press straight to the widget and so goes round the shortcut map,
            // leaving the window's own key handling to find the command.
            QApplication::sendEvent(focused, &press);
        } else {
            QTest::keyClick(focused, Qt::Key(key), mods);
        }
        if (effect == "converts") {
            QCOMPARE(ui::Text2(w)->text(), QStringLiteral("1.5"));
        } else if (effect == "cuts") {
            // 1.5 is cut to 1 and rounded to 2, and a command that has been used switches itself
            // off.
            QCOMPARE(ui::Text2(w)->text(), QStringLiteral("1"));
            QVERIFY(!ui::Command2(w)->isEnabled());
        } else if (effect == "rounds") {
            QCOMPARE(ui::Text2(w)->text(), QStringLiteral("2"));
            QVERIFY(!ui::Command3(w)->isEnabled());
        } else if (effect == "opens the keypad") {
            QVERIFY(windows::existing<Form7>() && windows::existing<Form7>()->isVisible());
        } else if (effect == "switches the memory on") {
            QVERIFY(ui::jidokin(w)->isChecked());
            QCOMPARE(settings::read(keys::Jidokin, QString()), QStringLiteral("1"));
        } else if (effect == "asks for the unit") {
            QCOMPARE(f.desktop.inputs.size(), 1);
            QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("ユーロ"));
        } else if (effect == "opens help") {
            // No help file has been set up, so the message that none could be opened proves the
            // command ran.
            QCOMPARE(f.desktop.messageTexts(),
                     QStringList{QStringLiteral("ヘルプファイル kibora.hlp を開けませんでした。")});
        } else if (effect == "opens the decimal places") {
            QVERIFY(windows::existing<Form4>() && windows::existing<Form4>()->isVisible());
        } else if (effect == "opens the rate window") {
            QVERIFY(windows::existing<Form2>() && windows::existing<Form2>()->isVisible());
            QVERIFY(!w->isVisible());
        } else {
            // What is left is Ctrl+E. The stored Tp shows that the window went through its normal
            // closing steps and wasn't just dropped.
            QVERIFY(windows::ending());
            QVERIFY(settings::contains(keys::Tp));
        }
    }

    void closingSavesPositionAndUnit_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("end menu") << true;
    }
    void closingSavesPositionAndUnit()
    {
        QFETCH(bool, byMenu);
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        // The main window returns once the rate window is closed, and can then be moved to a known
        // place.
        windows::get<Form2>()->close();
        w->move(227, 200);
        windows::get<Form7>(); // discarded with the program, without its unload step
        if (byMenu)
            ui::end(w)->trigger();
        else
            w->close();
        // Positions are stored at 15 units to the pixel, top in Tp and left in Lf: 200 x 15 = 3000
        // and 227 x 15 = 3405.
        QCOMPARE(settings::read(keys::Tp, QString()), QStringLiteral("3000"));
        QCOMPARE(settings::read(keys::Lf, QString()), QStringLiteral("3405"));
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("ドル"));
        QVERIFY(windows::ending());
        // Closing the main window ends the program, so a hidden keypad must not stay behind.
        QVERIFY(!windows::existing<Form7>());
    }

    void nextStartRestoresThePosition()
    {
        settings::save(keys::Tp, QStringLiteral("3000"));
        settings::save(keys::Lf, QStringLiteral("-30000"));
        Fixture::start();
        // Lf gives x and Tp gives y: -30000 / 15 = -2000 and 3000 / 15 = 200. A place far off to
        // the left is restored as it is, without being moved back on screen.
        QCOMPARE(windows::get<Form1>()->pos(), QPoint(-2000, 200));
    }

    void startUpOnOddValues_data()
    {
        // The column holds pointers to the key objects themselves, so the test can tell by address
        // which key a row is about. The casts give all rows the same column type.
        QTest::addColumn<const Key *>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("Opt abc") << static_cast<const Key *>(&keys::Opt) << "abc";
        QTest::newRow("Tp 1e99") << static_cast<const Key *>(&keys::Tp) << "1e99";
        QTest::newRow("Lf abc") << static_cast<const Key *>(&keys::Lf) << "abc";
        QTest::newRow("Ensoba abc") << static_cast<const Key *>(&keys::Ensoba) << "abc";
        QTest::newRow("Ensoba 400") << static_cast<const Key *>(&keys::Ensoba) << "400";
        QTest::newRow("Ensoba negative") << static_cast<const Key *>(&keys::Ensoba) << "-5";
        QTest::newRow("Jidokin abc") << static_cast<const Key *>(&keys::Jidokin) << "abc";
        QTest::newRow("Opt 1e99") << static_cast<const Key *>(&keys::Opt) << "1e99";
    }
    void startUpOnOddValues()
    {
        QFETCH(const Key *, key);
        QFETCH(QString, value);
        // One bad value is stored at a time, and start-up must still reach the rate window with
        // it.
        settings::save(*key, value);
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        QVERIFY(windows::existing<Form2>()->isVisible());
        if (key == &keys::Opt)
            QVERIFY(ui::Option2(w)->isChecked());
        // A position that can't be read or is out of range falls back to centring, which must hold
        // on at least one of the two axes.
        if (key == &keys::Tp || key == &keys::Lf) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 3
                    || qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 3);
        }
        // 400 and -5 are numbers, yet they are left out of the rate box just as abc is. The stored
        // value itself isn't corrected, as the compare below shows.
        if (key == &keys::Ensoba)
            QCOMPARE(ui::Text1(windows::get<Form2>())->text(), QString());
        // Selecting unit to yen runs its click, which stores the direction.
        QCOMPARE(settings::read(*key, QString()), key == &keys::Opt ? QStringLiteral("0") : value);
    }
};

KIBORA_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
