// On a real X server, run with and without a window manager (tests/e2e/with_x.sh):
// keys as the keyboard sends them (xdotool), editing in the middle of the rate,
// the German, French and number-pad keys, paste, the sliders' keys, and where
// the keyboard goes when a window or box closes.
#include "calculator/form1.h"
#include "core/settings.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "platform/desktop.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

class TestTyping : public QObject
{
    Q_OBJECT

    Fixture f;

    // Real key events, from the X server (xdotool key, one name per key), then handled.
    static bool press(const QStringList &keyNames)
    {
        if (QProcess::execute(QStringLiteral("xdotool"),
                              QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")}
                                  + keyNames)
            != 0)
            return false;
        QTest::qWait(150);
        return true;
    }
    static bool layout(const QString &name)
    {
        const bool ok = QProcess::execute(QStringLiteral("setxkbmap"), {name}) == 0;
        QTest::qWait(100);
        return ok;
    }
    // Active, with the keyboard where the user would type.
    static bool active(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w, 3000);
    }

    // The main window with a rate, the rate window gone.
    Form1 *calculator()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        windows::get<Form2>()->close();
        Form1 *w = windows::get<Form1>();
        return QTest::qWaitForWindowExposed(w) && active(w) ? w : nullptr;
    }

    // The rate window over a stored rate, active, the keyboard in its box.
    Form2 *rateWindow(const QString &stored)
    {
        settings::save(keys::Ensoba, stored);
        Fixture::start();
        Form2 *r = windows::get<Form2>();
        if (!QTest::qWaitForWindowExposed(r) || !active(r))
            return nullptr;
        ui::Text1(r)->setFocus();
        return r;
    }
    // Text on the X clipboard (or the primary selection), as another program puts it there.
    static bool xclip(const QString &selection, const QString &text)
    {
        QProcess p;
        p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), selection});
        if (!p.waitForStarted(3000))
            return false;
        p.write(text.toUtf8());
        p.closeWriteChannel();
        // xclip stays to serve the selection; it has taken it once it forks.
        const bool done = p.waitForFinished(3000);
        QTest::qWait(200);
        return done;
    }

    // Where the box is once its window stands still: a window placed by its
    // frame moves again when the window manager has framed it.
    static QPoint settledCentre(QWidget *w)
    {
        const auto centre = [w] { return w->mapToGlobal(w->rect().center()); };
        QPoint last = centre();
        QElapsedTimer all;
        QElapsedTimer still;
        all.start();
        still.start();
        while (all.elapsed() < 3000 && still.elapsed() < 400) {
            QTest::qWait(50);
            if (const QPoint now = centre(); now != last) {
                last = now;
                still.restart();
            }
        }
        return last;
    }

    // The pointer brought over the point first, and left there a moment (a
    // window manager takes the first moment over a new window), then the click.
    static bool click(const QPoint &at, const QString &button)
    {
        if (QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
            != 0)
            return false;
        QTest::qWait(250);
        const bool ok = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), button}) == 0;
        QTest::qWait(250);
        return ok;
    }
    // Text brought into a box as another program's text comes: by Ctrl+V or
    // Shift+Insert, the middle button, the box's own menu (貼り付け, "p"), or
    // dragged in from another window.
    static bool bringIn(const QString &how, const QString &text, QLineEdit *box)
    {
        const QPoint at = settledCentre(box);
        if (how == "middle")
            return xclip(QStringLiteral("primary"), text) && click(at, QStringLiteral("2"));
        if (how == "menu")
            return xclip(QStringLiteral("clipboard"), text) && click(at, QStringLiteral("3"))
                   && QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 3000)
                   && press({QStringLiteral("p")});
        if (how == "drag") {
            // Another window's selected text, dragged over by the real pointer.
            QLineEdit source(text);
            source.setWindowTitle(QStringLiteral("source"));
            source.setDragEnabled(true);
            source.resize(300, 40);
            source.move(box->window()->frameGeometry().right() + 60, 100);
            source.show();
            // Active: a window manager has framed and placed it, and Qt knows where.
            if (!QTest::qWaitForWindowExposed(&source) || !active(&source))
                return false;
            QTest::qWait(100);
            source.selectAll();
            const QPoint from = source.mapToGlobal(QPoint(8, source.height() / 2));
            // One gesture from outside: the drag runs a loop of its own until the button is up.
            QStringList script{
                QStringLiteral("xdotool mousemove %1 %2 mousedown 1; sleep 0.2").arg(from.x()).arg(from.y())};
            for (int i = 1; i <= 8; ++i) {
                const QPoint p = from + (at - from) * i / 8;
                script << QStringLiteral("xdotool mousemove %1 %2; sleep 0.08").arg(p.x()).arg(p.y());
            }
            script << QStringLiteral("sleep 0.2; xdotool mouseup 1");
            QProcess gesture;
            gesture.start(QStringLiteral("sh"), {QStringLiteral("-c"), script.join(u"; ")});
            if (!gesture.waitForStarted(3000))
                return false;
            const bool done = QTest::qWaitFor([&gesture] { return gesture.state() == QProcess::NotRunning; }, 10000);
            QTest::qWait(300);
            return done && gesture.exitCode() == 0;
        }
        return xclip(QStringLiteral("clipboard"), text) && press({how});
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup()
    {
        layout(QStringLiteral("us"));
        f.cleanup();
    }

    // A key with printable text is judged by that text, whatever it is held with.
    void modifiedKeys_data()
    {
        QTest::addColumn<QString>("box"); // amount, rate or place
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("amount Alt+A") << "amount"
                                      << "1.5"
                                      << "alt+a"
                                      << "1.5";
        QTest::newRow("amount Alt+Shift+B") << "amount"
                                            << "1.5"
                                            << "alt+shift+b"
                                            << "1.5";
        QTest::newRow("amount Super+A") << "amount"
                                        << "1.5"
                                        << "super+a"
                                        << "1.5";
        QTest::newRow("amount Alt+.") << "amount"
                                      << "1.5"
                                      << "alt+period"
                                      << "1.5";
        QTest::newRow("amount Alt+-") << "amount"
                                      << "1.5"
                                      << "alt+minus"
                                      << "1.5";
        QTest::newRow("amount Alt+digit is a digit") << "amount"
                                                     << "1.5"
                                                     << "alt+2"
                                                     << "1.52";
        QTest::newRow("amount Ctrl+A selects") << "amount"
                                               << "1.5"
                                               << "ctrl+a 7"
                                               << "7";
        QTest::newRow("rate Alt+A") << "rate"
                                    << "110"
                                    << "alt+a"
                                    << "110";
        QTest::newRow("place Alt+7") << "place"
                                     << "3"
                                     << "alt+7"
                                     << "3";
    }
    void modifiedKeys()
    {
        QFETCH(QString, box);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Form1 *w = calculator();
        QVERIFY(w);
        QLineEdit *edit = ui::Text1(w);
        QWidget *window = w;
        if (box == "rate") {
            ui::sobahen(w)->trigger();
            window = windows::get<Form2>();
            edit = ui::Text1(windows::get<Form2>());
        } else if (box == "place") {
            ui::shitei(w)->trigger();
            window = windows::get<Form4>();
            edit = ui::Text1(windows::get<Form4>());
        }
        QVERIFY(QTest::qWaitForWindowExposed(window) && active(window));
        edit->setText(start);
        edit->setFocus();
        edit->end(false);
        QVERIFY(press(keys.split(u' ')));
        QCOMPARE(edit->text(), expected);
        QCOMPARE(f.desktop.beeps, 0);
        QVERIFY(f.desktop.messages.isEmpty());
    }

    // On a German layout the number pad's decimal key sends ","; it is the point.
    void keypadDecimalOnAGermanLayout()
    {
        Form1 *w = calculator();
        QVERIFY(w);
        QVERIFY(layout(QStringLiteral("de")));
        ui::Text1(w)->setFocus();
        QVERIFY(press(
            {QStringLiteral("KP_1"), QStringLiteral("KP_2"), QStringLiteral("KP_Separator"), QStringLiteral("KP_5")}));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.5"));
        QVERIFY(press({QStringLiteral("KP_Separator")})); // a second point is dropped
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.5"));
        QVERIFY(press({QStringLiteral("comma")})); // the main keyboard's comma stays out
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.5"));
        // Typed on the keypad window, the same key is its "." key.
        ui::Text1(w)->setText(QStringLiteral("3"));
        ui::sujinyu(w)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(windows::get<Form7>()) && active(windows::get<Form7>()));
        QVERIFY(press({QStringLiteral("KP_Separator"), QStringLiteral("KP_4")}));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("3.4"));
    }

    // The keypad's 変換(&H) is its own: Alt+H converts, and the main window's
    // shortcuts still work there.
    void keypadAccessKeyWins()
    {
        Form1 *w = calculator();
        QVERIFY(w);
        ui::sujinyu(w)->trigger();
        Form7 *k = windows::get<Form7>();
        QVERIFY(QTest::qWaitForWindowExposed(k) && active(k));
        QVERIFY(press({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("alt+h")}));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("2"));
        QVERIFY(!ui::helps(w)->isVisible());
        QVERIFY(active(k));
        QVERIFY(press({QStringLiteral("ctrl+g")})); // the main window's round
        QVERIFY(!ui::Command3(w)->isEnabled());
    }

    // Whenever the main window comes back, the amount box has the keyboard.
    void mainWindowBackWithTheAmountBox()
    {
        setDesktop(nullptr); // the real message box, closed by a real Enter
        Fixture::start();
        windows::get<Form2>()->close(); // the first-run window by its close box
        Form1 *w = windows::get<Form1>();
        QVERIFY(QTest::qWaitForWindowExposed(w) && active(w));
        // "相場を設定してください。" runs its own loop: its OK comes from outside.
        QVERIFY(QProcess::startDetached(QStringLiteral("sh"),
                                        {QStringLiteral("-c"), QStringLiteral("sleep 1.2; xdotool key Return")}));
        QVERIFY(press({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Return")}));
        Form2 *r = windows::get<Form2>();
        QVERIFY(QTest::qWaitForWindowExposed(r) && active(r));
        QVERIFY(press({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Return")}));
        QVERIFY(QTest::qWaitForWindowActive(w, 3000));
        QVERIFY(press({QStringLiteral("BackSpace"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace"),
                       QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Return")}));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("220"));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("2"));
    }

    // After a box or window closes, its opener has the keyboard: its shortcuts work at once.
    void keyboardComesBack_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("version box") << "version";
        QTest::newRow("unit box") << "unit";
        QTest::newRow("decimal-place dialog") << "place";
        QTest::newRow("panel closed by Alt+S") << "panel";
    }
    void keyboardComesBack()
    {
        QFETCH(QString, what);
        setDesktop(nullptr); // the real boxes, closed by real keys
        Form1 *w = calculator();
        QVERIFY(w);
        QWidget *opener = w;
        // A modal box runs its own loop: the key that closes it comes from outside.
        const auto closeBoxSoon = [] {
            return QProcess::startDetached(QStringLiteral("sh"),
                                           {QStringLiteral("-c"), QStringLiteral("sleep 0.8; xdotool key Escape")});
        };
        if (what == "version" || what == "unit") {
            QVERIFY(closeBoxSoon());
            (what == "version" ? ui::version(w) : ui::tanni(w))->trigger();
        } else if (what == "place") {
            ui::shitei(w)->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(windows::get<Form4>()));
            QTest::qWait(300);
            QVERIFY(press({QStringLiteral("Escape")}));
        } else {
            ui::sobahen(w)->trigger();
            opener = windows::get<Form2>();
            QVERIFY(QTest::qWaitForWindowExposed(opener) && active(opener));
            QVERIFY(press({QStringLiteral("alt+s")}));
            QVERIFY(QTest::qWaitFor(
                [] { return windows::existing<Form5>() && windows::existing<Form5>()->isActiveWindow(); }, 3000));
            QTest::qWait(300);
            QVERIFY(press({QStringLiteral("alt+s")}));
        }
        QVERIFY(QTest::qWaitFor([opener] { return opener->isActiveWindow(); }, 3000));
        if (what == "panel") {
            QVERIFY(!windows::existing<Form5>());
            // Enter reaches the rate window: its OK saves and closes it.
            QVERIFY(press({QStringLiteral("Return")}));
            QVERIFY(QTest::qWaitFor([] { return !windows::existing<Form2>(); }, 3000));
            QVERIFY(!settings::read(keys::Jikoku).isEmpty());
        } else {
            QVERIFY(press({QStringLiteral("ctrl+s")}));
            QVERIFY(QTest::qWaitFor(
                [] { return windows::existing<Form7>() && windows::existing<Form7>()->isVisible(); }, 3000));
        }
    }

    // Editing in the middle of the rate: the key lands where the caret is,
    // and OK saves the number meant, tidied.
    void editingTheRate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("saved");
        QTest::newRow("100.5, Home Delete 2") << "100.5"
                                              << "Home Delete 2"
                                              << "200.5" << 1 << "200.5";
        QTest::newRow("105, Home Right BackSpace 2") << "105"
                                                     << "Home Right BackSpace 2"
                                                     << "205" << 1 << "205";
        QTest::newRow("0.5, Home Delete") << "0.5"
                                          << "Home Delete"
                                          << ".5" << 0 << "0.5";
        QTest::newRow("110, End period") << "110"
                                         << "End period"
                                         << "110." << 4 << "110";
        QTest::newRow("110, Home 0") << "110"
                                     << "Home 0"
                                     << "0110" << 1 << "110";
        QTest::newRow("110.5, End 5 5") << "110.5"
                                        << "End 5 5"
                                        << "110.555" << 7 << "110.56";
        QTest::newRow("110, Home Right 2: over the ceiling") << "110"
                                                             << "Home Right 2"
                                                             << "" << 0 << "";
        // Through three decimals on the way: the box stays as typed.
        QTest::newRow("110.|56, 9 Delete") << "110.56"
                                           << "End Left Left 9 Delete"
                                           << "110.96" << 5 << "110.96";
        QTest::newRow("110.5|6, 9 Delete") << "110.56"
                                           << "End Left 9 Delete"
                                           << "110.59" << 6 << "110.59";
        QTest::newRow("110.|56, 9 8") << "110.56"
                                      << "End Left Left 9 8"
                                      << "110.9856" << 6 << "110.99";
        QTest::newRow("10.56, Home 1: before the point") << "10.56"
                                                         << "Home 1"
                                                         << "110.56" << 1 << "110.56";
        QTest::newRow("110.56, two decimals selected, 7") << "110.56"
                                                          << "End shift+Left shift+Left 7"
                                                          << "110.7" << 5 << "110.7";
        QTest::newRow("10.5, BackSpace over the point") << "10.5"
                                                        << "End Left BackSpace"
                                                        << "105" << 2 << "105";
        // A leading point: over the rate selected when the window opens, and
        // where that rate holds a point itself.
        QTest::newRow("110 selected, .5") << "110"
                                          << "period 5"
                                          << ".5" << 2 << "0.5";
        QTest::newRow("0.11 selected, .105") << "0.11"
                                             << "period 1 0 5"
                                             << ".105" << 4 << "0.1";
        QTest::newRow("emptied, then .25") << "110"
                                           << "BackSpace period 2 5"
                                           << ".25" << 3 << "0.25";
    }
    void editingTheRate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, keys);
        QFETCH(QString, box);
        QFETCH(int, caret);
        QFETCH(QString, saved);
        setDesktop(&f.desktop);
        Form2 *r = rateWindow(stored);
        QVERIFY(r);
        ui::Text1(r)->selectAll(); // as the window opens
        const int beepsBefore = f.desktop.beeps;
        QVERIFY(press(keys.split(u' ')));
        if (saved.isEmpty()) { // over the ceiling: told, and emptied
            QCOMPARE(f.desktop.messageTexts().size(), 1);
            QCOMPARE(ui::Text1(r)->text(), QString());
            return;
        }
        QCOMPARE(ui::Text1(r)->text(), box);
        QCOMPARE(ui::Text1(r)->cursorPosition(), caret);
        QVERIFY(f.desktop.messages.isEmpty());
        // Only an emptied box beeps on the way.
        QCOMPARE(f.desktop.beeps - beepsBefore, keys.startsWith(QStringLiteral("BackSpace period")) ? 1 : 0);
        QVERIFY(press({QStringLiteral("Return")}));
        QCOMPARE(settings::read(keys::Ensoba), saved);
        QCOMPARE(ui::Label6(windows::get<Form1>())->text(),
                 QStringLiteral("現在の相場は1ドル=") + saved + QStringLiteral("円です。"));
    }

    // Ctrl+Z takes back what the slider wrote into the box.
    void undoAfterASliderMove()
    {
        Form2 *r = rateWindow(QStringLiteral("110"));
        QVERIFY(r);
        ui::HScroll1(r)->setFocus();
        QVERIFY(press({QStringLiteral("Right"), QStringLiteral("Right")}));
        QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.02"));
        ui::Text1(r)->setFocus();
        QVERIFY(press({QStringLiteral("ctrl+z")}));
        QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.01"));
        QCOMPARE(ui::HScroll1(r)->value(), 11001);
    }

    // Ctrl+Z and Ctrl+Y (and Ctrl+Shift+Z) in every box, as real keys.
    void undoAndRedo_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("rate: right after opening") << "opened";
        QTest::newRow("rate: a recall") << "recall";
        QTest::newRow("rate: a refused rate") << "refused";
        QTest::newRow("rate: the tidy as the box is left") << "tidy";
        QTest::newRow("amount: keypad digits") << "keypad";
        QTest::newRow("place: the slider's write-back") << "place";
    }
    void undoAndRedo()
    {
        QFETCH(QString, what);
        const auto undo = [] { return press({QStringLiteral("ctrl+z")}); };
        const auto redo = [] { return press({QStringLiteral("ctrl+y")}); };
        if (what == "opened" || what == "recall" || what == "refused" || what == "tidy") {
            QVERIFY(settings::save(keys::slots[0], QStringLiteral("99")));
            Form2 *r = rateWindow(QStringLiteral("110.56"));
            QVERIFY(r);
            ui::Text1(r)->selectAll();
            if (what == "opened") {
                QVERIFY(undo());
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.56"));
                QCOMPARE(f.desktop.beeps, 0);
                QVERIFY(press({QStringLiteral("Return")}));
                QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("110.56"));
            } else if (what == "recall") {
                ui::Command4(r, 0)->click();
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("99"));
                QVERIFY(undo());
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.56"));
                QCOMPARE(ui::HScroll1(r)->value(), 11056);
                QVERIFY(redo());
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("99"));
                QCOMPARE(ui::HScroll1(r)->value(), 9900);
            } else if (what == "refused") {
                QVERIFY(press({QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("0")}));
                QCOMPARE(f.desktop.messageTexts().size(), 1);
                QCOMPARE(ui::Text1(r)->text(), QString());
                QVERIFY(undo());
                QVERIFY(undo());
                QCOMPARE(ui::Text1(r)->text(), QString());
                QCOMPARE(f.desktop.messageTexts().size(), 1);
            } else {
                QVERIFY(press(QStringLiteral("1 1 0 period 5 5 5 Tab").split(u' ')));
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.56"));
                QVERIFY(press({QStringLiteral("shift+Tab")}));
                QVERIFY(ui::Text1(r)->hasFocus());
                QVERIFY(undo());
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.555"));
                QVERIFY(press({QStringLiteral("ctrl+shift+z")}));
                QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.56"));
            }
        } else if (what == "keypad") {
            Form1 *w = calculator();
            QVERIFY(w);
            ui::sujinyu(w)->trigger();
            Form7 *k = windows::get<Form7>();
            QVERIFY(QTest::qWaitForWindowExposed(k) && active(k));
            QVERIFY(press({QStringLiteral("1"), QStringLiteral("2")}));
            QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12"));
            ui::Command4(k)->click(); // ←
            QCOMPARE(ui::Text1(w)->text(), QStringLiteral("1"));
            QVERIFY(active(w));
            ui::Text1(w)->setFocus();
            QVERIFY(undo());
            QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12"));
            QVERIFY(undo()); // the digits, as typed ones go, in one step
            QCOMPARE(ui::Text1(w)->text(), QString());
            QVERIFY(redo());
            QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12"));
        } else {
            settings::save(keys::Sshitei, QStringLiteral("100"));
            Form1 *w = calculator();
            QVERIFY(w);
            ui::shitei(w)->trigger();
            Form4 *d = windows::get<Form4>();
            QVERIFY(QTest::qWaitForWindowExposed(d) && active(d));
            QVERIFY(press({QStringLiteral("Right")}));
            QCOMPARE(ui::Text1(d)->text(), QStringLiteral("4"));
            QVERIFY(press({QStringLiteral("Tab")}));
            QVERIFY(ui::Text1(d)->hasFocus());
            QVERIFY(undo());
            QCOMPARE(ui::Text1(d)->text(), QStringLiteral("3"));
            QCOMPARE(ui::HScroll1(d)->value(), 3);
            QVERIFY(undo()); // the opening's 3 is where the history starts
            QCOMPARE(ui::Text1(d)->text(), QStringLiteral("3"));
            QVERIFY(redo());
            QCOMPARE(ui::Text1(d)->text(), QStringLiteral("4"));
            QCOMPARE(ui::HScroll1(d)->value(), 4);
            QVERIFY(f.desktop.messages.isEmpty());
        }
    }

    // A German user's decimal comma is the point where the locale writes
    // decimals with a comma; elsewhere the comma stays out.
    void decimalComma_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::newRow("de_DE") << "de_DE"
                               << "1234.56"
                               << "110.5";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "123456"
                               << ""; // 1105: over the ceiling, told and emptied
    }
    void decimalComma()
    {
        QFETCH(QString, locale);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QLocale::setDefault(QLocale(locale));
        Form1 *w = calculator();
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        QVERIFY(w);
        QVERIFY(layout(QStringLiteral("de")));
        ui::Text1(w)->setFocus();
        QVERIFY(press(QStringLiteral("1 2 3 4 comma 5 6 comma").split(u' ')));
        QCOMPARE(ui::Text1(w)->text(), amount);
        ui::sobahen(w)->trigger();
        Form2 *r = windows::get<Form2>();
        QVERIFY(QTest::qWaitForWindowExposed(r) && active(r));
        ui::Text1(r)->setFocus();
        ui::Text1(r)->selectAll();
        QVERIFY(press(QStringLiteral("1 1 0 comma 5").split(u' ')));
        QCOMPARE(ui::Text1(r)->text(), rate);
        QCOMPARE(f.desktop.messageTexts().size(), rate.isEmpty() ? 1 : 0);
    }

    // On a French layout the digits need Shift: the keypad window takes them
    // (and Shift+; , the point) as the amount box does.
    void frenchDigitsOnTheKeypad()
    {
        Form1 *w = calculator();
        QVERIFY(w);
        QVERIFY(layout(QStringLiteral("fr")));
        ui::sujinyu(w)->trigger();
        Form7 *k = windows::get<Form7>();
        QVERIFY(QTest::qWaitForWindowExposed(k) && active(k));
        QVERIFY(press(QStringLiteral("1 2 period 5").split(u' ')));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("12.5"));
    }

    // Shift and Ctrl with the arrows move the sliders the way the plain arrows do.
    void modifiedArrowsOnTheSliders_data()
    {
        QTest::addColumn<QString>("slider"); // rate or place
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("expected");
        QTest::newRow("rate Shift+Right") << "rate"
                                          << "shift+Right" << 11001;
        QTest::newRow("rate Ctrl+Right") << "rate"
                                         << "ctrl+Right" << 11001;
        QTest::newRow("rate Shift+Left") << "rate"
                                         << "shift+Left" << 10999;
        QTest::newRow("rate Ctrl+Up") << "rate"
                                      << "ctrl+Up" << 10999;
        QTest::newRow("place Shift+Right") << "place"
                                           << "shift+Right" << 4;
        QTest::newRow("place Ctrl+Left") << "place"
                                         << "ctrl+Left" << 2;
    }
    void modifiedArrowsOnTheSliders()
    {
        QFETCH(QString, slider);
        QFETCH(QString, keys);
        QFETCH(int, expected);
        QScrollBar *bar = nullptr;
        if (slider == "rate") {
            Form2 *r = rateWindow(QStringLiteral("110"));
            QVERIFY(r);
            bar = ui::HScroll1(r);
        } else {
            settings::save(keys::Sshitei, QStringLiteral("100"));
            Form1 *w = calculator();
            QVERIFY(w);
            ui::shitei(w)->trigger();
            Form4 *d = windows::get<Form4>();
            QVERIFY(QTest::qWaitForWindowExposed(d) && active(d));
            bar = ui::HScroll1(d);
        }
        bar->setFocus();
        QVERIFY(press({keys}));
        QCOMPARE(bar->value(), expected);
    }

    // One reading of text from elsewhere, however it comes in: copied cells,
    // amounts as people copy them, the user's own decimal comma.
    void pasteEveryWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount");
        struct Case {
            const char *locale;
            QString text;
            const char *amount;
        };
        const Case cases[] = {
            {"ja_JP", QStringLiteral("１１０．５"), "110.5"}, {"ja_JP", QStringLiteral("110\n"), "110"},
            {"ja_JP", QStringLiteral("1,234.5"), "1234.5"},   {"ja_JP", QStringLiteral("¥1,000"), "1000"},
            {"ja_JP", QStringLiteral("１１０円"), "110"},     {"de_DE", QStringLiteral("1.234,5"), "1234.5"},
            {"ja_JP", QStringLiteral("1.234,5"), "1.234,5"},
        };
        for (const char *how : {"ctrl+v", "shift+Insert", "middle", "menu", "drag"})
            for (const Case &c : cases)
                QTest::addRow("%s %s %s", how, c.locale, qPrintable(QString(c.text).replace(u'\n', u'⏎')))
                    << how << c.locale << c.text << c.amount;
    }
    void pasteEveryWay()
    {
        QFETCH(QString, how);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, amount);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        Form1 *w = calculator();
        QVERIFY(w);
        ui::Text1(w)->clear();
        ui::Text1(w)->setFocus();
        QVERIFY(bringIn(how, text, ui::Text1(w)));
        QCOMPARE(ui::Text1(w)->text(), amount);
        QCOMPARE(f.desktop.beeps, 0);
        QVERIFY(f.desktop.messages.isEmpty());
    }

    // The rate box reads a paste the same way: a German rate, a copied cell.
    void pastedRate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        QTest::newRow("Ctrl+V de_DE 110,56") << "ctrl+v"
                                             << "de_DE"
                                             << "110,56"
                                             << "110.56";
        QTest::newRow("menu de_DE 110,56") << "menu"
                                           << "de_DE"
                                           << "110,56"
                                           << "110.56";
        QTest::newRow("drag ja_JP 110⏎") << "drag"
                                         << "ja_JP"
                                         << "110\n"
                                         << "110";
        QTest::newRow("middle ja_JP ￥１１２円") << "middle"
                                                 << "ja_JP"
                                                 << "￥１１２円"
                                                 << "112";
    }
    void pastedRate()
    {
        QFETCH(QString, how);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        Form2 *r = rateWindow(QStringLiteral("100"));
        QVERIFY(r);
        QVERIFY(press({QStringLiteral("BackSpace")}));
        f.desktop.beeps = 0;
        QVERIFY(bringIn(how, text, ui::Text1(r)));
        QCOMPARE(ui::Text1(r)->text(), saved);
        QCOMPARE(f.desktop.beeps, 0);
        ui::Text1(r)->setFocus();
        QVERIFY(press({QStringLiteral("Return")}));
        QCOMPARE(settings::read(keys::Ensoba), saved);
    }

    // A unit pasted from a copied cell is one line: no line break reaches the store or the captions.
    void unitFromACopiedCell()
    {
        setDesktop(nullptr); // the real input box
        Form1 *w = calculator();
        QVERIFY(w);
        QVERIFY(xclip(QStringLiteral("clipboard"), QStringLiteral("ユーロ\n")));
        QVERIFY(QProcess::startDetached(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("sleep 0.8; xdotool key ctrl+a ctrl+v Return")}));
        ui::tanni(w)->trigger();
        QCOMPARE(settings::read(keys::Tuka), QStringLiteral("ユーロ"));
        QCOMPARE(ui::Option1(w)->text(), QStringLiteral("円→ユーロ"));
        QCOMPARE(ui::Label6(w)->text(), QStringLiteral("現在の相場は1ユーロ=110円です。"));
    }

    // Full-width digits pasted (Ctrl+V, Shift+Insert, the middle button) are
    // read as an input method's commit is: ASCII first.
    void pastedFullWidth_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "ctrl+v";
        QTest::newRow("Shift+Insert") << "shift+Insert";
        QTest::newRow("middle button") << "middle";
    }
    void pastedFullWidth()
    {
        QFETCH(QString, how);
        Form2 *r = rateWindow(QStringLiteral("100"));
        QVERIFY(r);
        ui::Text1(r)->selectAll();
        ui::Text1(r)->del();
        f.desktop.beeps = 0;
        const QString text = QStringLiteral("１１０．５");
        if (how == "middle") {
            QVERIFY(xclip(QStringLiteral("primary"), text));
            const QPoint at = settledCentre(ui::Text1(r));
            QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                       QStringLiteral("click"), QStringLiteral("2")})
                    == 0);
            QTest::qWait(200);
        } else {
            QVERIFY(xclip(QStringLiteral("clipboard"), text));
            QVERIFY(press({how}));
        }
        QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.5"));
        QCOMPARE(f.desktop.beeps, 0);
    }

    // Without a window manager too: after 単位変更's box and the 注意! that
    // follows it, the keyboard is back in the amount box.
    void keyboardBackAfterAChainOfBoxes()
    {
        setDesktop(nullptr); // the real boxes, answered by real keys
        Form1 *w = calculator();
        QVERIFY(w);
        QVERIFY(QProcess::startDetached(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.8; xdotool key ctrl+a 1 2 3 Return; "
                                                                        "sleep 0.8; xdotool key Return")}));
        ui::tanni(w)->trigger();
        QVERIFY(QTest::qWaitFor([w] { return w->isActiveWindow(); }, 3000));
        ui::Text1(w)->clear();
        QVERIFY(press({QStringLiteral("5"), QStringLiteral("0")}));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("50"));
        QCOMPARE(settings::read(keys::Tuka), QStringLiteral("ドル"));
    }
};

KIBORA_TEST_MAIN(TestTyping)
#include "tst_typing.moc"
