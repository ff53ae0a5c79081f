// On a real X server, run with and without a window manager (tests/e2e/with_x.sh):
// centred windows are centred by their frame, the keypad and the panel sit
// against their owner's frame, and the clock line turns with the real second.
#include "calculator/form1.h"
#include "core/settings.h"
#include "core/texts.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Starts the program through the shared fixture for each test, opens its windows and compares the
// places they end up at with the screen centre or a neighbour's frame. Tests store settings first,
// start the program, wait with settled() and only then measure, because a window manager may add
// its frame after the window appears. Positions are read in two ways: from Qt's frameGeometry()
// and from the X server's own tools, which count device pixels. The last test leaves geometry
// aside and watches the clock line change against the system time.
class TestFrame : public QObject
{
    Q_OBJECT

    Fixture f;

    // Shown, and framed where a window manager runs.
    static bool settled(QWidget *w)
    {
        // Waiting comes first: windowHandle() below is null until the native window has been
        // created.
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        if (qEnvironmentVariableIsSet("KIBORA_EXPECT_FRAME")) {
            // The manager's frame must be there, or this run proves nothing.
            if (!QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 3000))
                return false;
        }
        return true;
    }

    // The middle of the whole screen, including any strip a desktop panel reserves.
    static QPoint screenCentre() { return QGuiApplication::primaryScreen()->geometry().center(); }

    static bool centredByFrame(const QWidget *w)
    {
        const QPoint d = w->frameGeometry().center() - screenCentre();
        // One pixel of slack, since QRect::center() is in whole pixels and drops a half when a
        // size is even.
        return qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1;
    }

    // w's frame starts where owner's ends, at the same top.
    static bool againstTheRightOf(const QWidget *owner, const QWidget *w)
    {
        // QRect::right() is left + width - 1, hence the + 1: an owner at 100 and 320 wide has
        // right() 419, and its neighbour must start at 420.
        return w->frameGeometry().left() == owner->frameGeometry().right() + 1
               && w->frameGeometry().top() == owner->frameGeometry().top();
    }

    // w's outer frame in the X server's pixels, as xwininfo and xprop tell it.
    static QRect serverFrame(const QWidget *w)
    {
        const auto run = [w](const QString &tool, QStringList args) {
            QProcess p;
            p.start(tool, QStringList{QStringLiteral("-id"), QString::number(w->winId())} + args);
            p.waitForFinished(5000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString info = run(QStringLiteral("xwininfo"), {});
        // The match is case-sensitive, so "Width" does not pick up xwininfo's "Border width" line.
        // The optional minus sign covers windows partly off the left or top of the screen.
        const auto field = [&info](const char *name) {
            const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        // Stays at zero when the property is absent, as without a window manager; the client
        // rectangle then counts as the frame.
        int e[4] = {0, 0, 0, 0}; // left, right, top, bottom
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                .match(run(QStringLiteral("xprop"), {QStringLiteral("_NET_FRAME_EXTENTS")}));
        for (int i = 0; i < 4 && m.hasMatch(); ++i)
            e[i] = m.captured(i + 1).toInt();
        // xwininfo gives the client's corner and size, so the extents are taken off the corner and
        // added to the size. A client at 105,130 of 320x200 with extents 5, 5, 25, 5 gives a frame
        // at 100,105 of 330x230.
        return QRect(field("Absolute upper-left X") - e[0], field("Absolute upper-left Y") - e[2],
                     field("Width") + e[0] + e[1], field("Height") + e[2] + e[3]);
    }

    // The same in the server's pixels: no pixel between the two at any scale.
    static bool againstTheRightOnTheServer(const QWidget *owner, const QWidget *w)
    {
        const QRect o = serverFrame(owner);
        const QRect r = serverFrame(w);
        return r.left() == o.right() + 1 && r.top() == o.top();
    }

    // Asks the server afresh, so a failure message can show a later state than the one compared.
    static QString describeOnTheServer(const QWidget *w)
    {
        const QRect r = serverFrame(w);
        return QStringLiteral("%1: server frame %2,%3 %4x%5")
            .arg(w->windowTitle())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    }

    // Gives the client's corner beside the frame's, so a window placed by the wrong one of the two
    // is recognisable.
    static QString describe(const QWidget *w)
    {
        const QRect r = w->frameGeometry();
        return QStringLiteral("%1: frame %2,%3 %4x%5, client %6,%7")
            .arg(w->windowTitle())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(w->geometry().x())
            .arg(w->geometry().y());
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void firstRunCentresTheRateAndMainWindows()
    {
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        // Retried, because the window may be framed and moved again after it is first exposed.
        QTRY_VERIFY2_WITH_TIMEOUT(centredByFrame(rate), qPrintable(describe(rate)), 3000);
        ui::Text1(rate)->setText(QStringLiteral("110"));
        ui::Command1(rate)->click();
        Form1 *main = windows::get<Form1>();
        QVERIFY(settled(main));
        QTRY_VERIFY2_WITH_TIMEOUT(centredByFrame(main), qPrintable(describe(main)), 3000);
    }

    void storedPositionIsTheFrame()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        settings::save(keys::Tp, QStringLiteral("1500"));
        // 15 twips make a pixel here: 3000 is x = 200 and 1500 is y = 100.
        settings::save(keys::Lf, QStringLiteral("3000"));
        Fixture::start();
        ui::Command2(windows::get<Form2>())->click();
        Form1 *main = windows::get<Form1>();
        QVERIFY(settled(main));
        QTest::qWait(100); // a correction, if one were made, would come now
        // Compared once after the wait; a retrying check would pass at the first match and miss a
        // later move.
        QCOMPARE(main->frameGeometry().topLeft(), QPoint(200, 100));
    }

    void keypadAgainstTheMainWindow()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        ui::Command2(windows::get<Form2>())->click();
        Form1 *main = windows::get<Form1>();
        QVERIFY(settled(main));
        // The main window must be in its final place before the keypad opens against it.
        QTRY_VERIFY_WITH_TIMEOUT(centredByFrame(main), 3000);
        ui::sujinyu(main)->trigger();
        Form7 *keypad = windows::existing<Form7>();
        // The null test comes first, as settled() uses the pointer at once.
        QVERIFY(keypad && settled(keypad));
        // (Qt's own pixels can say it only at scale 1: a 1-pixel border is half of one at 2x.)
        if (keypad->devicePixelRatio() == 1)
            QTRY_VERIFY2_WITH_TIMEOUT(againstTheRightOf(main, keypad),
                                      qPrintable(describe(main) + " / " + describe(keypad)), 3000);
        QTRY_VERIFY2_WITH_TIMEOUT(againstTheRightOnTheServer(main, keypad),
                                  qPrintable(describeOnTheServer(main) + " / " + describeOnTheServer(keypad)), 3000);
        QVERIFY(centredOnTheClient(ui::Label1(keypad), keypad));
    }

    void promptOfTheSetFormCentred()
    {
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        QVERIFY(centredOnTheClient(ui::Label5(rate), rate));
    }

    void panelAgainstTheRateWindow()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        QTRY_VERIFY_WITH_TIMEOUT(centredByFrame(rate), 3000);
        ui::Check1(rate)->setChecked(true);
        Form5 *panel = windows::existing<Form5>();
        QVERIFY(panel && settled(panel));
        // Qt's pixels are compared at scale 1 only; the server check below runs at every scale.
        if (panel->devicePixelRatio() == 1)
            QTRY_VERIFY2_WITH_TIMEOUT(againstTheRightOf(rate, panel),
                                      qPrintable(describe(rate) + " / " + describe(panel)), 3000);
        QTRY_VERIFY2_WITH_TIMEOUT(againstTheRightOnTheServer(rate, panel),
                                  qPrintable(describeOnTheServer(rate) + " / " + describeOnTheServer(panel)), 3000);
    }

    void decimalPlaceDialogCentred()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        ui::Command2(windows::get<Form2>())->click();
        QVERIFY(settled(windows::get<Form1>()));
        ui::shitei(windows::get<Form1>())->trigger();
        Form4 *dialog = windows::existing<Form4>();
        QVERIFY(dialog && settled(dialog));
        QTRY_VERIFY2_WITH_TIMEOUT(centredByFrame(dialog), qPrintable(describe(dialog)), 3000);
    }

    void clockTurnsWithTheRealSecond()
    {
        f.desktop.realClock = true;
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        ui::Command2(windows::get<Form2>())->click();
        Form1 *main = windows::get<Form1>();
        QVERIFY(settled(main));
        // The text already showing is only the starting point and is not judged: it may have
        // appeared at any moment of its second.
        QString last = ui::Label7(main)->text();
        QStringList late;
        int turns = 0;
        QElapsedTimer t;
        t.start();
        // Four changes take at most about four seconds, which leaves two to spare before the loop
        // gives up.
        while (turns < 4 && t.elapsed() < 6000) {
            // Runs the event loop so the clock's timer can fire, in steps short enough to matter
            // little against the 50 ms limit.
            QTest::qWait(2);
            const QString now = ui::Label7(main)->text();
            if (now == last)
                continue;
            // Taken after the change is noticed, so the polling delay counts too. A change seen at
            // .030 passes, one at .062 is late, and one at .999 of the second before fails as
            // well.
            const QDateTime seen = QDateTime::currentDateTime();
            last = now;
            ++turns;
            // Shows the second it is, and shows it within 50 ms of its start.
            if (now != QStringLiteral("只今、%1です。").arg(texts::dateTimeText(seen)) || seen.time().msec() >= 50)
                late << QStringLiteral("%1 at %2").arg(now, seen.time().toString(QStringLiteral("HH:mm:ss.zzz")));
        }
        // Checked before the list of late turns, which would also be empty had the line never
        // changed.
        QCOMPARE(turns, 4);
        QVERIFY2(late.isEmpty(), qPrintable(late.join(QStringLiteral("; "))));
        QVERIFY(ui::Timer1(main)->isSingleShot() && ui::Timer1(main)->remainingTime() <= 1003);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
KIBORA_TEST_MAIN(TestFrame)
#include "tst_frame.moc"
