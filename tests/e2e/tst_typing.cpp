// On a real X server, run with and without a window manager (tests/e2e/with_x.sh):
// keys as the keyboard sends them (xdotool), the number pad on a German
// layout, and where the keyboard goes when a window or box closes.
#include "auxiliary/form4.h"
#include "auxiliary/form7.h"
#include "calculator/form1.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

class TestTyping : public QObject
{
    Q_OBJECT

    Fixture f;

    // Real key events, from the X server (xdotool key, one name per key), then handled.
    static bool press(const QStringList &keyNames)
    {
        if (QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                                    QStringLiteral("20")}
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
        QTest::newRow("amount Alt+A") << "amount" << "1.5" << "alt+a" << "1.5";
        QTest::newRow("amount Alt+Shift+B") << "amount" << "1.5" << "alt+shift+b" << "1.5";
        QTest::newRow("amount Super+A") << "amount" << "1.5" << "super+a" << "1.5";
        QTest::newRow("amount Alt+.") << "amount" << "1.5" << "alt+period" << "1.5";
        QTest::newRow("amount Alt+-") << "amount" << "1.5" << "alt+minus" << "1.5";
        QTest::newRow("amount Alt+digit is a digit") << "amount" << "1.5" << "alt+2" << "1.52";
        QTest::newRow("amount Ctrl+A selects") << "amount" << "1.5" << "ctrl+a 7" << "7";
        QTest::newRow("rate Alt+A") << "rate" << "110" << "alt+a" << "110";
        QTest::newRow("place Alt+7") << "place" << "3" << "alt+7" << "3";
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
        QCOMPARE(f.dialogs.beeps, 0);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // On a German layout the number pad's decimal key sends ","; it is the point.
    void keypadDecimalOnAGermanLayout()
    {
        Form1 *w = calculator();
        QVERIFY(w);
        QVERIFY(layout(QStringLiteral("de")));
        w->Text1->setFocus();
        QVERIFY(press({QStringLiteral("KP_1"), QStringLiteral("KP_2"), QStringLiteral("KP_Separator"), QStringLiteral("KP_5")}));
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
        setDialogs(nullptr); // the real message box, closed by a real Enter
        Fixture::start();
        windows::get<Form2>()->close(); // the first-run window by its close box
        Form1 *w = windows::get<Form1>();
        QVERIFY(QTest::qWaitForWindowExposed(w) && active(w));
        // "相場を設定してください。" runs its own loop: its OK comes from outside.
        QVERIFY(QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1.2; xdotool key Return")}));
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
        setDialogs(nullptr); // the real boxes, closed by real keys
        Form1 *w = calculator();
        QVERIFY(w);
        QWidget *opener = w;
        // A modal box runs its own loop: the key that closes it comes from outside.
        const auto closeBoxSoon = [] {
            return QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.8; xdotool key Escape")});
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
            QVERIFY(QTest::qWaitFor([] { return windows::existing<Form5>() && windows::existing<Form5>()->isActiveWindow(); }, 3000));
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
            QVERIFY(QTest::qWaitFor([] { return windows::existing<Form7>() && windows::existing<Form7>()->isVisible(); }, 3000));
        }
    }
};

KIBORA_TEST_MAIN(TestTyping)
#include "tst_typing.moc"
