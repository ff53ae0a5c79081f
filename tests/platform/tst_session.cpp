/*
 * Checks the platform name that preferredPlatform() returns for different values of
 * WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM. A listening socket opened once for the whole run
 * plays the X server, so displays that answer and displays that do not can both be tested without
 * a real one. Each row sets all three variables anew and so does not depend on the row before.
 */
#include "platform/session.h"

#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Which platform the program asks for, by the session it finds.
class TestSession : public QObject
{
    Q_OBJECT

    int m_listener = -1;

private Q_SLOTS:
    // A stand-in X server: an abstract socket where display :4711 would listen.
    void initTestCase()
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(m_listener >= 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const char name[] = "/tmp/.X11-unix/X4711";
        // The name starts at the second byte. The first stays zero from the initialiser, which is
        // what makes a Linux socket abstract: no file appears under /tmp.
        std::memcpy(addr.sun_path + 1, name, sizeof name - 1);
        // The length of an abstract name is part of it, so the address ends with the last
        // character, without the terminator or the unused rest of sun_path.
        QCOMPARE(::bind(m_listener, reinterpret_cast<sockaddr *>(&addr),
                        socklen_t(offsetof(sockaddr_un, sun_path) + 1 + sizeof name - 1)), 0);
        // Nothing calls accept(): the kernel completes a connection to a listening socket by
        // itself.
        QCOMPARE(::listen(m_listener, 4), 0);
    }
    void cleanupTestCase() { ::close(m_listener); }

    void preferredPlatform_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("platform");
        QTest::newRow("X session") << QByteArray() << QByteArray(":4711") << QByteArray() << QByteArray();
        QTest::newRow("Wayland with XWayland") << QByteArray("wayland-0") << QByteArray(":4711") << QByteArray()
                                               << QByteArray("xcb");
        QTest::newRow("screen number too") << QByteArray("wayland-0") << QByteArray("unix:4711.0") << QByteArray()
                                           << QByteArray("xcb");
        QTest::newRow("Wayland, X display that does not answer")
            << QByteArray("wayland-0") << QByteArray(":4712") << QByteArray() << QByteArray("wayland");
        QTest::newRow("Wayland, no DISPLAY") << QByteArray("wayland-0") << QByteArray() << QByteArray()
                                             << QByteArray("wayland");
        QTest::newRow("Wayland, remote DISPLAY") << QByteArray("wayland-0") << QByteArray("otherhost:4711")
                                                 << QByteArray() << QByteArray("wayland");
        QTest::newRow("the user's choice stands") << QByteArray("wayland-0") << QByteArray(":4711")
                                                  << QByteArray("wayland") << QByteArray();
    }
    void preferredPlatform()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, platform);
        // An empty value removes the variable, so the rows test "not set" rather than "set to
        // nothing".
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", display);
        set("QT_QPA_PLATFORM", chosen);
        QCOMPARE(::preferredPlatform(), platform);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
