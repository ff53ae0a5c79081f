/*
 * Drives the decimal-place dialog as a user would, through its slider, text box, keys and
 * clipboard, and judges it by the setting it leaves behind. The slider and the box show a place
 * from 1 to 5, while the setting holds the matching multiplier as text, so place 3 is stored as
 * "100". The dialog takes its starting place from the setting, so a test has to save one before
 * calling opened(). Messages the program shows are collected in the fixture, where the tests count
 * them.
 */
#include "calculator/form1.h"
#include "core/rules.h"
#include "core/settings.h"
#include "decimalplace/form4.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

class TestForm4 : public QObject
{
    Q_OBJECT

    Fixture f;

    // Opens the dialog by its menu action on the main window. The dialog is modal, yet trigger()
    // returns while it is still up, which is what lets a test go on to work it. Callers check the
    // pointer before using it.
    static Form4 *opened()
    {
        Fixture::startPastTheRateWindow();
        ui::shitei(windows::get<Form1>())->trigger();
        return Fixture::withKeyboard(windows::existing<Form4>());
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup round each slot and each data row, so a row does not start
    // with the windows or messages of the one before.
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void opensAtTheStoredPlace_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("place");
        QTest::newRow("nothing stored") << "" << 1;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("100") << "100" << 3;
        QTest::newRow("10000") << "10000" << 5;
        // The stored text is read as a number, so "1e2" is 100 and opens at place 3. A number that
        // is no multiplier, or no number at all, opens at place 1 without a message.
        QTest::newRow("100 written otherwise") << "1e2" << 3;
        QTest::newRow("not a multiplier") << "7" << 1;
        QTest::newRow("not a number") << "abc" << 1;
    }
    void opensAtTheStoredPlace()
    {
        QFETCH(QString, stored);
        QFETCH(int, place);
        // The empty row leaves the setting unwritten, which is not the same as storing an empty
        // text.
        if (!stored.isEmpty())
            settings::save(keys::Sshitei, stored);
        Form4 *d = opened();
        QVERIFY(d);
        QVERIFY(d && d->isVisible() && d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("位の設定"));
        QCOMPARE(ui::HScroll1(d)->value(), place);
        QCOMPARE(ui::Text1(d)->text(), QString::number(place));
        QCOMPARE(QApplication::focusWidget(), ui::HScroll1(d));
        QVERIFY(f.desktop.messages.isEmpty());
    }

    void sliderAndBoxInStep()
    {
        Form4 *d = opened();
        QVERIFY(d);
        ui::HScroll1(d)->setValue(5);
        QCOMPARE(ui::Text1(d)->text(), QStringLiteral("5"));
        // The slider follows the box at once, without Enter. Place 2 is then saved as "10", the
        // multiplier and not the place.
        ui::Text1(d)->setText(QStringLiteral("2"));
        QCOMPARE(ui::HScroll1(d)->value(), 2);
        QTest::keyClick(d, Qt::Key_Return);
        QCOMPARE(settings::read(keys::Sshitei, QString()), QStringLiteral("10"));
        QVERIFY(!windows::existing<Form4>());
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("six") << "6"
                             << "";
        QTest::newRow("letter") << "a"
                                << "";
        QTest::newRow("point") << "."
                               << "";
        QTest::newRow("four") << "4"
                              << "4";
    }
    void keyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        Form4 *d = opened();
        QVERIFY(d);
        // The box opens with a digit in it; it is emptied so that the typed key is judged alone
        // and not as a second digit.
        ui::Text1(d)->clear();
        ui::Text1(d)->setFocus();
        QTest::keyClicks(ui::Text1(d), typed);
        QCOMPARE(ui::Text1(d)->text(), box);
        QVERIFY(f.desktop.messages.isEmpty());
    }

    // The 2 is an allowed digit by itself; it is the whole text, 12, that is over the limit and
    // brings the message.
    void secondDigitShowsTheMessage()
    {
        settings::save(keys::Sshitei, QStringLiteral("10"));
        Form4 *d = opened();
        QVERIFY(d);
        ui::Text1(d)->clear();
        ui::Text1(d)->setFocus();
        QTest::keyClicks(ui::Text1(d), QStringLiteral("12"));
        QCOMPARE(f.desktop.messages.size(), 1);
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("小数第5位までです。"));
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("ｴﾗｰ"));
        QCOMPARE(f.desktop.messages[0].style, 48);
        QCOMPARE(ui::Text1(d)->text(), QString());
        // The 1 was accepted before the 2 arrived and had already moved the slider from 2 to 1.
        // Emptying the box leaves the slider there, so OK saves "1" and not the "10" stored at the
        // start.
        QCOMPARE(ui::HScroll1(d)->value(), 1);
        ui::Command1(d)->click();
        QCOMPARE(settings::read(keys::Sshitei, QString()), QStringLiteral("1"));
    }

    // Pasted text is rounded before the range is checked: 0.4 becomes 0 and 5.6 becomes 6, both
    // refused, while 4.4 becomes 4. A refused paste leaves the slider at 3, the place stored as
    // "100".
    void pastedText_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("place");
        QTest::newRow("words") << "abc" << true << 3;
        QTest::newRow("rounds to 0") << "0.4" << true << 3;
        QTest::newRow("rounds to 6") << "5.6" << true << 3;
        QTest::newRow("rounds to 4") << "4.4" << false << 4;
        QTest::newRow("negative") << "-1" << true << 3;
        QTest::newRow("a copied cell") << "2\r\n" << false << 2;
        QTest::newRow("full-width") << "４" << false << 4;
    }
    void pastedText()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, refused);
        QFETCH(int, place);
        settings::save(keys::Sshitei, QStringLiteral("100"));
        Form4 *d = opened();
        QVERIFY(d);
        QGuiApplication::clipboard()->setText(pasted);
        ui::Text1(d)->setFocus();
        // With the old digit selected the paste replaces it; otherwise a pasted 2 would join the 3
        // already in the box.
        ui::Text1(d)->selectAll();
        QVERIFY(Fixture::key(Qt::Key_V, Qt::ControlModifier));
        QCOMPARE(f.desktop.messages.size(), refused ? 1 : 0);
        QCOMPARE(ui::HScroll1(d)->value(), place);
        if (refused)
            QCOMPARE(ui::Text1(d)->text(), QString());
        ui::Command1(d)->click();
        QCOMPARE(settings::read(keys::Sshitei, QString()), rules::multiplierText(place));
    }

    void cancelSavesNothing()
    {
        settings::save(keys::Sshitei, QStringLiteral("100"));
        Form4 *d = opened();
        QVERIFY(d);
        // Moving the slider must not save by itself: place 5 would show up here as "10000".
        ui::HScroll1(d)->setValue(5);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!windows::existing<Form4>());
        QCOMPARE(settings::read(keys::Sshitei, QString()), QStringLiteral("100"));
    }

    // Enter goes to the focused push button; the default button takes it elsewhere.
    void enterAfterTab_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("stored");
        QTest::newRow("on the slider: OK") << 0 << "10000";
        QTest::newRow("in the box: OK") << 1 << "10000";
        QTest::newRow("on OK") << 2 << "10000";
        QTest::newRow("on Cancel") << 3 << "100";
    }
    void enterAfterTab()
    {
        QFETCH(int, tabs);
        QFETCH(QString, stored);
        settings::save(keys::Sshitei, QStringLiteral("100"));
        Form4 *d = opened();
        QVERIFY(d);
        QVERIFY(d);
        QCOMPARE(QApplication::focusWidget(), ui::HScroll1(d));
        // End moves the slider to 5, so that OK leaves "10000" and Cancel leaves "100", and the
        // two can be told apart.
        QVERIFY(Fixture::key(Qt::Key_End));
        QCOMPARE(ui::Text1(d)->text(), QStringLiteral("5"));
        // The count of tabs holds because the focus starts on the slider; from there it goes to
        // the box, OK and Cancel.
        for (int i = 0; i < tabs; ++i)
            QVERIFY(Fixture::key(Qt::Key_Tab));
        QVERIFY(Fixture::key(Qt::Key_Return));
        QVERIFY(!windows::existing<Form4>());
        QCOMPARE(settings::read(keys::Sshitei, QString()), stored);
    }

    // Each row starts at place 3, the middle, so a step either way has room: an arrow moves by
    // one, to 4 or 2, and a page reaches the end of the range.
    void sliderKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("place");
        QTest::newRow("Right") << int(Qt::Key_Right) << 4;
        QTest::newRow("Down") << int(Qt::Key_Down) << 4;
        QTest::newRow("Left") << int(Qt::Key_Left) << 2;
        QTest::newRow("Up") << int(Qt::Key_Up) << 2;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 5;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 1;
        QTest::newRow("Home") << int(Qt::Key_Home) << 1;
        QTest::newRow("End") << int(Qt::Key_End) << 5;
    }
    void sliderKeys()
    {
        QFETCH(int, key);
        QFETCH(int, place);
        settings::save(keys::Sshitei, QStringLiteral("100"));
        Form4 *d = opened();
        QVERIFY(d);
        QVERIFY(d);
        QVERIFY(Fixture::key(Qt::Key(key)));
        QCOMPARE(ui::HScroll1(d)->value(), place);
        QCOMPARE(ui::Text1(d)->text(), QString::number(place));
    }

    void deleteEditsTheBox()
    {
        Form4 *d = opened();
        QVERIFY(d);
        QVERIFY(d);
        ui::Text1(d)->setFocus();
        // Delete removes the character after the cursor, so the cursor has to stand before the
        // digit. An empty box is a normal state while editing and brings no message.
        ui::Text1(d)->setCursorPosition(0);
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(ui::Text1(d)->text(), QString());
        QVERIFY(Fixture::type(QStringLiteral("3")));
        QCOMPARE(ui::HScroll1(d)->value(), 3);
        QVERIFY(f.desktop.messages.isEmpty());
    }

    // In a text box Ctrl+C normally means copy; here the menu shortcut has to win even while the
    // amount box has the focus.
    void ctrlCFromTheAmountBoxOpensIt()
    {
        Form1 *w = Fixture::startPastTheRateWindow();
        w->activateWindow();
        // Focus and shortcuts depend on the window being active, so the key is held back until it
        // is.
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui::Text1(w)->setFocus();
        QTest::keyClick(ui::Text1(w), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(windows::existing<Form4>() && windows::existing<Form4>()->isVisible());
    }
};

KIBORA_TEST_MAIN(TestForm4)
#include "tst_form4.moc"
