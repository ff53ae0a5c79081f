/*
 * Checks three things the program does around its start: choosing a platform from the session's
 * environment, opening a file through xdg-open without starting it many times over, and switching
 * character handling to UTF-8. The surroundings are faked where possible: a listening socket plays
 * the X server and a shell script plays xdg-open. Environment, PATH and locale belong to the whole
 * process, so the opener and locale tests put back what they change, and the platform test sets
 * its three variables for each row.
 */
#include "platform/desktop.h"
#include "platform/startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Which platform the program asks for, by the session it finds.
class TestStartup : public QObject
{
    Q_OBJECT

    int m_listener = -1;
    QByteArray m_display; // the stand-in's display number, this process's own

private Q_SLOTS:
    // A stand-in X server: an abstract socket where display :N would listen
    // (N from the process id, so that runs side by side do not collide).
    void initTestCase()
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(m_listener >= 0);
        // Gives a number from 20000 to 39999; process 45123, for instance, gets 20000 + 5123 =
        // 25123.
        m_display = QByteArray::number(20000 + ::getpid() % 20000);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = "/tmp/.X11-unix/X" + m_display;
        // The name is copied behind a zero first byte, which marks it as abstract on Linux. The
        // length given to bind() counts that byte and the name, with no terminator.
        std::memcpy(addr.sun_path + 1, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(m_listener, reinterpret_cast<sockaddr *>(&addr),
                        socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
                 0);
        QCOMPARE(::listen(m_listener, 4), 0);
    }
    void cleanupTestCase() { ::close(m_listener); }

    void preferredPlatform_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("platform");
        QTest::newRow("X session") << QByteArray() << QByteArray(":N") << QByteArray() << QByteArray();
        QTest::newRow("Wayland with XWayland")
            << QByteArray("wayland-0") << QByteArray(":N") << QByteArray() << QByteArray("xcb");
        QTest::newRow("screen number too")
            << QByteArray("wayland-0") << QByteArray("unix:N.0") << QByteArray() << QByteArray("xcb");
        // With the display 25123 this becomes :251239, a number with one digit more than the
        // socket's, so nothing of this test listens there.
        QTest::newRow("Wayland, X display that does not answer")
            << QByteArray("wayland-0") << QByteArray(":N9") << QByteArray() << QByteArray("wayland");
        QTest::newRow("Wayland, no DISPLAY")
            << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray("wayland");
        QTest::newRow("Wayland, remote DISPLAY")
            << QByteArray("wayland-0") << QByteArray("otherhost:N") << QByteArray() << QByteArray("wayland");
        QTest::newRow("the user's choice stands")
            << QByteArray("wayland-0") << QByteArray(":N") << QByteArray("wayland") << QByteArray();
    }
    void preferredPlatform()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, platform);
        // An empty value unsets the variable, so that a row can stand for a session without it.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", QByteArray(display).replace("N", m_display));
        set("QT_QPA_PLATFORM", chosen);
        QCOMPARE(::preferredPlatform(), platform);
    }

    // F1 pressed thirty times in a row opens the guide once; pressed again once
    // the first opener is past its first moment, once more.
    void burstOfOpensStartsOneOpener()
    {
        QTemporaryDir bin;
        const QString log = bin.filePath(QStringLiteral("started"));
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // Each start writes one line to the log and then keeps running for three seconds, as an
        // opener that does not return at once.
        opener.write("#!/bin/sh\necho \"$1\" >>'" + QFile::encodeName(log) + "'\nsleep 3\n");
        // Closed before it is run: this writes out the buffered text, and Linux refuses to execute
        // a file that is still open for writing.
        opener.close();
        QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QByteArray oldPath = qgetenv("PATH");
        // The script's directory comes first, so it is found ahead of a real xdg-open. The old
        // path stays behind it because the script itself needs sleep.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
        // The number of lines is the number of starts. Until the first start there is no log,
        // which counts as 0.
        const auto started = [&log] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
        };
        QtDesktop desktop;
        int failures = 0;
        // Thirty calls with 10 ms between them take at least 300 ms.
        for (int i = 0; i < 30; ++i) {
            desktop.openFile(QStringLiteral("/nowhere/guide.html"), [&failures] { ++failures; });
            QTest::qWait(10);
        }
        QTRY_COMPARE_WITH_TIMEOUT(started(), 1, 3000);
        // Together with those 300 ms, at least 1200 ms have gone by since the first call. A second
        // opener started late would be in the log by now.
        QTest::qWait(1200 - 300);
        QCOMPARE(started(), 1);
        // The first script may still be in its sleep, and this call must start another one all the
        // same.
        desktop.openFile(QStringLiteral("/nowhere/guide.html"), [&failures] { ++failures; });
        QTRY_COMPARE_WITH_TIMEOUT(started(), 2, 3000);
        qputenv("PATH", oldPath);
        QCOMPARE(failures, 0);
    }

    // Characters become UTF-8 where they were not (Xlib would label a title's
    // UTF-8 as Latin-1); a UTF-8 locale and the number rules stay the user's.
    void charactersBecomeUtf8_data()
    {
        QTest::addColumn<QByteArray>("ctype");
        QTest::addColumn<bool>("kept");
        QTest::newRow("C") << QByteArray("C") << false;
        QTest::newRow("POSIX") << QByteArray("POSIX") << false;
        // An empty name takes the locale from the environment, so this row needs the tests to run
        // under a UTF-8 locale.
        QTest::newRow("the environment's UTF-8 locale") << QByteArray("") << true;
    }
    void charactersBecomeUtf8()
    {
        QFETCH(QByteArray, ctype);
        QFETCH(bool, kept);
        // Called with a null pointer, setlocale() only reports. The answer is copied into a
        // QByteArray because a later call may overwrite the string it points to.
        const QByteArray oldCtype = std::setlocale(LC_CTYPE, nullptr);
        const QByteArray numeric = std::setlocale(LC_NUMERIC, nullptr);
        QVERIFY(std::setlocale(LC_CTYPE, ctype.constData()));
        const QByteArray before = std::setlocale(LC_CTYPE, nullptr);
        useUtf8Characters();
        const QByteArray after = std::setlocale(LC_CTYPE, nullptr);
        // nl_langinfo() answers for the locale in force, so it has to be asked before the old one
        // is put back.
        const QByteArray set = nl_langinfo(CODESET);
        const QByteArray afterNumeric = std::setlocale(LC_NUMERIC, nullptr);
        // Restored ahead of the checks, since a failing QCOMPARE leaves the function at once and
        // would pass the changed locale on to the next row.
        std::setlocale(LC_CTYPE, oldCtype.constData());
        QCOMPARE(set, QByteArray("UTF-8"));
        if (kept)
            QCOMPARE(after, before);
        QCOMPARE(afterNumeric, numeric);
    }
};

// Runs with a core application, which needs no display, so the altered DISPLAY and WAYLAND_DISPLAY
// do not disturb the test program itself.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
