// On a real X server with two monitors side by side (tests/e2e/with_x.sh
// --monitors 2), with and without a window manager: a window centres on the
// screen its owner is on, and one placed beside another stays on that screen.
// smallScreen runs on its own, on a small screen at 2x.
#include "calculator/form1.h"
#include "core/numtext.h"
#include "core/settings.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

class TestScreens : public QObject
{
    Q_OBJECT

    Fixture f;

    static bool settled(QWidget *w)
    {
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        if (qEnvironmentVariableIsSet("KIBORA_EXPECT_FRAME"))
            return QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 3000);
        return true;
    }

    static QScreen *monitor(int i) { return QGuiApplication::screens().value(i); }

    static bool centredOn(const QWidget *w, const QScreen *s)
    {
        const QPoint d = w->frameGeometry().center() - s->geometry().center();
        return qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1;
    }

    // The main window's stored place, in pixels on the desktop.
    static void storeMainAt(int x, int y)
    {
        settings::save(keys::Lf, numtext::singleText(float(screen::toTwips(x))));
        settings::save(keys::Tp, numtext::singleText(float(screen::toTwips(y))));
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // The rate window and the decimal-place dialog open centred on the main
    // window's monitor, at start-up (by its stored place) and later.
    void centredOnTheMainWindowsMonitor_data()
    {
        QTest::addColumn<int>("stored"); // the monitor the main window is stored on
        QTest::newRow("first monitor") << 0;
        QTest::newRow("second monitor") << 1;
    }
    void centredOnTheMainWindowsMonitor()
    {
        QFETCH(int, stored);
        QCOMPARE(QGuiApplication::screens().size(), 2);
        const QRect m = monitor(stored)->geometry();
        settings::save(keys::Ensoba, QStringLiteral("110"));
        storeMainAt(m.left() + 100, m.top() + 100);
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        QTRY_VERIFY2_WITH_TIMEOUT(centredOn(rate, monitor(stored)), qPrintable(describeFrame(rate)), 3000);
        ui::Command2(rate)->click();
        Form1 *main = windows::get<Form1>();
        QVERIFY(settled(main));
        QVERIFY2(m.contains(main->frameGeometry().topLeft()), qPrintable(describeFrame(main)));
        ui::sobahen(main)->trigger();
        rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        QTRY_VERIFY2_WITH_TIMEOUT(centredOn(rate, monitor(stored)), qPrintable(describeFrame(rate)), 3000);
        ui::Command2(rate)->click();
        QVERIFY(settled(main));
        ui::shitei(main)->trigger();
        Form4 *d = windows::existing<Form4>();
        QVERIFY(d && settled(d));
        QTRY_VERIFY2_WITH_TIMEOUT(centredOn(d, monitor(stored)), qPrintable(describeFrame(d)), 3000);
        ui::Command2(d)->click();
    }

    // The keypad goes against the main window's right edge, unless that edge
    // is at the monitor's: then it goes on the left, on the same monitor.
    void keypadStaysOnItsMonitor_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("atTheRightEdge");
        QTest::newRow("first monitor, room on the right") << 0 << false;
        QTest::newRow("first monitor, at its right edge") << 0 << true;
        QTest::newRow("second monitor, at the desktop's right edge") << 1 << true;
    }
    void keypadStaysOnItsMonitor()
    {
        QFETCH(int, stored);
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QFETCH(bool, atTheRightEdge);
        const QRect m = monitor(stored)->geometry();
        settings::save(keys::Ensoba, QStringLiteral("110"));
        // The main window is some 320 px wide: flush with the right edge, or well inside.
        storeMainAt(atTheRightEdge ? m.right() - 330 : m.left() + 100, m.top() + 200);
        Form1 *main = Fixture::startPastTheRateWindow();
        QVERIFY(main && settled(main));
        if (atTheRightEdge)
            QVERIFY2(main->frameGeometry().right() + 150 > m.right(), qPrintable(describeFrame(main)));
        ui::sujinyu(main)->trigger();
        Form7 *keypad = windows::existing<Form7>();
        QVERIFY(keypad && settled(keypad));
        const QRect area = monitor(stored)->availableGeometry();
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(keypad->frameGeometry()),
                                  qPrintable(describeFrame(main) + " / " + describeFrame(keypad)), 3000);
        const QRect k = keypad->frameGeometry();
        const QRect w = main->frameGeometry();
        if (atTheRightEdge)
            QVERIFY2(k.right() + 1 == w.left() && k.top() == w.top(),
                     qPrintable(describeFrame(main) + " / " + describeFrame(keypad)));
        else
            QVERIFY2(k.left() == w.right() + 1 && k.top() == w.top(),
                     qPrintable(describeFrame(main) + " / " + describeFrame(keypad)));
    }

    // 1024x768 at 2x: the keypad beside the centred main window and the panel
    // beside the rate window do not fit where they go; they open inside the
    // screen, every key within reach.
    void smallScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.width() <= 512,
                 qPrintable(QStringLiteral("run at 2x on 1024x768: %1 px wide").arg(area.width())));
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Form1 *main = Fixture::startPastTheRateWindow();
        QVERIFY(main && settled(main));
        ui::sujinyu(main)->trigger();
        Form7 *keypad = windows::existing<Form7>();
        QVERIFY(keypad && settled(keypad));
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(keypad->frameGeometry()),
                                  qPrintable(describeFrame(main) + " / " + describeFrame(keypad)), 3000);
        keypad->close();
        ui::sobahen(main)->trigger();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        ui::Check1(rate)->setChecked(true);
        QWidget *panel = windows::existing<Form5>();
        QVERIFY(panel && settled(panel));
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(panel->frameGeometry()),
                                  qPrintable(describeFrame(rate) + " / " + describeFrame(panel)), 3000);
    }
};

KIBORA_TEST_MAIN(TestScreens)
#include "tst_screens.moc"
