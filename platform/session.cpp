/*
 * Picks the Qt platform name from the environment and, when that leaves the choice open, from a
 * trial connection to the local X server's socket. preferredPlatform() makes that trial through
 * xDisplayAnswers() and connects(); haveDisplay() reads only the arguments and variables, so it
 * can say yes for a display that would not answer. A variable set to an empty string counts as
 * unset throughout.
 */
#include "platform/session.h"

#include <QtGlobal>

#include <cstring>

#ifdef Q_OS_LINUX
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
bool connects(const QByteArray &address, bool abstract)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;
    if (address.size() + offset >= int(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path + offset, address.constData(), size_t(address.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // An abstract name is every byte the length covers, so trailing zeros must stay out of it: for
    // display 1 that is the 2 bytes before sun_path, the leading zero and 17 characters, 20 in
    // all.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + address.size());
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), length) == 0;
    ::close(fd);
    return ok;
}
#endif

// A local X display (":1", "unix:1.0") that accepts a connection.
bool xDisplayAnswers()
{
#ifdef Q_OS_LINUX
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    if (!host.isEmpty() && host != "unix")
        return false;
    QByteArray number = display.mid(colon + 1);
    // "1.0" becomes "1": the screen number after the point is no part of the socket's name.
    number.truncate(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
    bool ok = false;
    number.toUInt(&ok);
    if (!ok)
        return false;
    const QByteArray socket = "/tmp/.X11-unix/X" + number;
    return connects(socket, true) || connects(socket, false);
#else
    return false;
#endif
}

} // namespace

QByteArray preferredPlatform()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QByteArray();
    return xDisplayAnswers() ? QByteArrayLiteral("xcb") : QByteArrayLiteral("wayland");
}

bool haveDisplay(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
