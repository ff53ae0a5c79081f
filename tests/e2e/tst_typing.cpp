// On a real X server, run with and without a window manager (tests/e2e/with_x.sh):
// keys as the keyboard sends them (xdotool), editing in the middle of the rate,
// the German, French and number-pad keys, paste, the sliders' keys, and where
// the keyboard goes when a window or box closes.
#include "auxiliary/form4.h"
#include "auxiliary/form7.h"
#include "calculator/form1.h"
#include "core/settings.h"
#include "platform/desktop.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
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
        r->Text1->setFocus();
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
        QLineEdit *edit = w->Text1;
        QWidget *window = w;
        if (box == "rate") {
            w->sobahen->trigger();
            window = windows::get<Form2>();
            edit = windows::get<Form2>()->Text1;
        } else if (box == "place") {
            w->shitei->trigger();
            window = windows::get<Form4>();
            edit = windows::get<Form4>()->Text1;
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
        w->Text1->setFocus();
        QVERIFY(press(
            {QStringLiteral("KP_1"), QStringLiteral("KP_2"), QStringLiteral("KP_Separator"), QStringLiteral("KP_5")}));
        QCOMPARE(w->Text1->text(), QStringLiteral("12.5"));
        QVERIFY(press({QStringLiteral("KP_Separator")})); // a second point is dropped
        QCOMPARE(w->Text1->text(), QStringLiteral("12.5"));
        QVERIFY(press({QStringLiteral("comma")})); // the main keyboard's comma stays out
        QCOMPARE(w->Text1->text(), QStringLiteral("12.5"));
        // Typed on the keypad window, the same key is its "." key.
        w->Text1->setText(QStringLiteral("3"));
        w->sujinyu->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(windows::get<Form7>()) && active(windows::get<Form7>()));
        QVERIFY(press({QStringLiteral("KP_Separator"), QStringLiteral("KP_4")}));
        QCOMPARE(w->Text1->text(), QStringLiteral("3.4"));
    }

    // The keypad's 変換(&H) is its own: Alt+H converts, and the main window's
    // shortcuts still work there.
    void keypadAccessKeyWins()
    {
        Form1 *w = calculator();
        QVERIFY(w);
        w->sujinyu->trigger();
        Form7 *k = windows::get<Form7>();
        QVERIFY(QTest::qWaitForWindowExposed(k) && active(k));
        QVERIFY(press({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("alt+h")}));
        QCOMPARE(w->Text2->text(), QStringLiteral("2"));
        QVERIFY(!w->helps->isVisible());
        QVERIFY(active(k));
        QVERIFY(press({QStringLiteral("ctrl+g")})); // the main window's round
        QVERIFY(!w->Command3->isEnabled());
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
        QCOMPARE(w->Text1->text(), QStringLiteral("220"));
        QCOMPARE(w->Text2->text(), QStringLiteral("2"));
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
            (what == "version" ? w->version : w->tanni)->trigger();
        } else if (what == "place") {
            w->shitei->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(windows::get<Form4>()));
            QTest::qWait(300);
            QVERIFY(press({QStringLiteral("Escape")}));
        } else {
            w->sobahen->trigger();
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
                                        << "110.56" << 6 << "110.56";
        QTest::newRow("110, Home Right 2: over the ceiling") << "110"
                                                             << "Home Right 2"
                                                             << "" << 0 << "";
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
        QVERIFY(press(keys.split(u' ')));
        if (saved.isEmpty()) { // over the ceiling: told, and emptied
            QCOMPARE(f.desktop.messageTexts().size(), 1);
            QCOMPARE(r->Text1->text(), QString());
            return;
        }
        QCOMPARE(r->Text1->text(), box);
        QCOMPARE(r->Text1->cursorPosition(), caret);
        QVERIFY(press({QStringLiteral("Return")}));
        QCOMPARE(settings::read(keys::Ensoba), saved);
        QCOMPARE(windows::get<Form1>()->Label6->text(),
                 QStringLiteral("現在の相場は1ドル=") + saved + QStringLiteral("円です。"));
    }

    // Ctrl+Z takes back what the slider wrote into the box.
    void undoAfterASliderMove()
    {
        Form2 *r = rateWindow(QStringLiteral("110"));
        QVERIFY(r);
        r->HScroll1->setFocus();
        QVERIFY(press({QStringLiteral("Right"), QStringLiteral("Right")}));
        QCOMPARE(r->Text1->text(), QStringLiteral("110.02"));
        r->Text1->setFocus();
        QVERIFY(press({QStringLiteral("ctrl+z")}));
        QCOMPARE(r->Text1->text(), QStringLiteral("110.01"));
        QCOMPARE(r->HScroll1->value(), 11001);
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
        w->Text1->setFocus();
        QVERIFY(press(QStringLiteral("1 2 3 4 comma 5 6 comma").split(u' ')));
        QCOMPARE(w->Text1->text(), amount);
        w->sobahen->trigger();
        Form2 *r = windows::get<Form2>();
        QVERIFY(QTest::qWaitForWindowExposed(r) && active(r));
        r->Text1->setFocus();
        r->Text1->selectAll();
        QVERIFY(press(QStringLiteral("1 1 0 comma 5").split(u' ')));
        QCOMPARE(r->Text1->text(), rate);
        QCOMPARE(f.desktop.messageTexts().size(), rate.isEmpty() ? 1 : 0);
    }

    // On a French layout the digits need Shift: the keypad window takes them
    // (and Shift+; , the point) as the amount box does.
    void frenchDigitsOnTheKeypad()
    {
        Form1 *w = calculator();
        QVERIFY(w);
        QVERIFY(layout(QStringLiteral("fr")));
        w->sujinyu->trigger();
        Form7 *k = windows::get<Form7>();
        QVERIFY(QTest::qWaitForWindowExposed(k) && active(k));
        QVERIFY(press(QStringLiteral("1 2 period 5").split(u' ')));
        QCOMPARE(w->Text1->text(), QStringLiteral("12.5"));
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
            bar = r->HScroll1;
        } else {
            settings::save(keys::Sshitei, QStringLiteral("100"));
            Form1 *w = calculator();
            QVERIFY(w);
            w->shitei->trigger();
            Form4 *d = windows::get<Form4>();
            QVERIFY(QTest::qWaitForWindowExposed(d) && active(d));
            bar = d->HScroll1;
        }
        bar->setFocus();
        QVERIFY(press({keys}));
        QCOMPARE(bar->value(), expected);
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
        r->Text1->selectAll();
        r->Text1->del();
        f.desktop.beeps = 0;
        const QString text = QStringLiteral("１１０．５");
        if (how == "middle") {
            QVERIFY(xclip(QStringLiteral("primary"), text));
            const QPoint at = r->Text1->mapToGlobal(r->Text1->rect().center());
            QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                       QStringLiteral("click"), QStringLiteral("2")})
                    == 0);
            QTest::qWait(200);
        } else {
            QVERIFY(xclip(QStringLiteral("clipboard"), text));
            QVERIFY(press({how}));
        }
        QCOMPARE(r->Text1->text(), QStringLiteral("110.5"));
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
        w->tanni->trigger();
        QVERIFY(QTest::qWaitFor([w] { return w->isActiveWindow(); }, 3000));
        w->Text1->clear();
        QVERIFY(press({QStringLiteral("5"), QStringLiteral("0")}));
        QCOMPARE(w->Text1->text(), QStringLiteral("50"));
        QCOMPARE(settings::read(keys::Tuka), QStringLiteral("ドル"));
    }
};

KIBORA_TEST_MAIN(TestTyping)
#include "tst_typing.moc"
