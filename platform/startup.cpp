/*
 * Settles what has to be right around the making of QApplication: which platform to ask for, what
 * becomes of Qt's messages meanwhile, and the character set afterwards. While a DisplayStartGuard
 * is active, holdMessage() collects messages in held(); a fatal one ends the process there,
 * otherwise release() restores the earlier handler and replays the list in order. The handler, the
 * flag and the list are shared by the whole process, so only one guard may be active at a time.
 */
#include "platform/startup.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <langinfo.h>
#endif

#ifdef Q_OS_LINUX
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// text up to the first c (all of it where there is none).
QByteArray before(const QByteArray &text, char c)
{
    const qsizetype at = text.indexOf(c);
    return at < 0 ? text : text.left(at);
}

#ifdef Q_OS_LINUX
bool connects(const QByteArray &address, bool abstract)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;
    // The strict limit leaves at least one zero byte after the name, which ends it when it is a
    // path in the file system.
    if (address.size() + offset >= int(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path + offset, address.constData(), size_t(address.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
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
    const QByteArray number = before(display.mid(colon + 1), '.');
    bool ok = false;
    // Only ok matters here: ":" or ":abc" is turned away before a socket path is built from it.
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

namespace {

// Holds its own copy of the category, since the context's pointers need not outlive the handler's
// call. File, line and function are not kept.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
bool g_guarding = false;

QList<Held> &held()
{
    static QList<Held> list;
    return list;
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        held().append({type, QByteArray(context.category ? context.category : ""), text});
        return;
    }
    const auto shown = [](const char *name) {
        const QByteArray v = qgetenv(name);
        return v.isEmpty() ? QByteArray("(なし)") : v;
    };
    // What Qt said first is the cause (the display refused, a plugin that
    // would not load); its closing advice to reinstall is not.
    QString cause;
    for (const Held &h : std::as_const(held()))
        if (h.type != QtDebugMsg && h.type != QtInfoMsg) {
            // simplified() turns line breaks into spaces, so a message of several lines still fits
            // the single line printed below.
            cause = h.text.simplified().left(300);
            break;
        }
    // The temporaries behind constData() and qPrintable() live until this whole call ends, so the
    // pointers stay valid while it prints.
    std::fprintf(stderr,
                 "キボラ: 画面に接続できません（DISPLAY=%s、WAYLAND_DISPLAY=%s、QT_QPA_PLATFORM=%s）。"
                 "デスクトップのセッションから起動してください。%s\n",
                 shown("DISPLAY").constData(), shown("WAYLAND_DISPLAY").constData(),
                 shown("QT_QPA_PLATFORM").constData(),
                 cause.isEmpty() ? "" : qPrintable(QStringLiteral("（Qt: %1）").arg(cause)));
    std::fflush(stderr);
    // Returning from a fatal message would let Qt abort. _Exit runs no destructors or exit
    // handlers and need not flush stdio, hence the fflush before it.
    std::_Exit(1);
}

} // namespace

DisplayStartGuard::DisplayStartGuard()
{
    g_guarding = true;
    g_previous = qInstallMessageHandler(holdMessage);
}

// Runs once per guard: after an explicit call the destructor finds the flag down and replays
// nothing a second time.
void DisplayStartGuard::release()
{
    if (!g_guarding)
        return;
    g_guarding = false;
    // Must come before the replay, or each message would land in holdMessage() again and grow the
    // list being walked.
    qInstallMessageHandler(g_previous);
    for (const Held &h : std::as_const(held())) {
        const QMessageLogContext context(nullptr, 0, nullptr, h.category.isEmpty() ? nullptr : h.category.constData());
        qt_message_output(h.type, context, h.text);
    }
    held().clear();
}

void useUtf8Characters()
{
#ifdef Q_OS_UNIX
    // Asks for the character set of the locale now in force, so the same test serves before and
    // after a setlocale call.
    const auto utf8 = [] {
        const char *set = nl_langinfo(CODESET);
        return qstricmp(set, "UTF-8") == 0 || qstricmp(set, "utf8") == 0;
    };
    if (utf8())
        return;
    // The same language in UTF-8 (ja_JP.eucJP → ja_JP.UTF-8) where it is
    // there, else C.UTF-8, which every glibc has.
    const QByteArray name = before(before(std::setlocale(LC_CTYPE, nullptr), '.'), '@');
    // "de_DE@euro" is tried as "de_DE.UTF-8". A setlocale that fails returns null and changes
    // nothing, and the fallback below then applies; "C" and "POSIX" go straight to it.
    if (name != "C" && name != "POSIX" && std::setlocale(LC_CTYPE, (name + ".UTF-8").constData()) && utf8())
        return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}
