#include "core/settings.h"

#include "core/numtext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace settings {
namespace {

const QString kApp = QStringLiteral("Kibora");
const QString kGroup = QStringLiteral("Setting");

// How long a save waits for another copy's lock before it counts as failed.
constexpr int kLockWaitMs = 2000;

std::function<void()> &failureHandler()
{
    static std::function<void()> handler;
    return handler;
}

struct Place {
    bool chosen = false;
    QString file; // empty: no store at all
};

Place &place()
{
    static Place p;
    return p;
}

// Values whose save failed: reads see them, and the next save that succeeds
// writes them too.
QMap<QString, QString> &pending()
{
    static QMap<QString, QString> values;
    return values;
}

QString storePath()
{
    if (!place().chosen)
        useUserFolder();
    return place().file;
}

// Never built before the file is known to be safe to open: the constructor reads it.
std::unique_ptr<QSettings> openStore(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
#else
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
#endif
}

#ifdef Q_OS_UNIX
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Where the path really leads once its symlinks are followed (a dangling one
// leads to where its target would be made); empty for a loop.
QString realPath(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(encoded(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(encoded(current).constData(), target, sizeof target - 1);
        if (n <= 0)
            return QString();
        const QString next = QFile::decodeName(QByteArray(target, int(n)));
        current = QDir::isAbsolutePath(next) ? next : QFileInfo(current).absoluteDir().filePath(next);
    }
    return QString();
}

// The store may be opened: its real file is a regular file, or not there yet.
// Anything else (a FIFO would block the open, a device would be replaced) is not ours.
bool usable(const QString &real)
{
    if (real.isEmpty())
        return false;
    struct stat st {};
    if (::stat(encoded(real).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// The store holds the user's amounts: its file is the user's alone, where it
// really lives, and its folder too when it is a folder of its own (a symlinked
// folder is shared on purpose, and keeps its mode).
void makePrivate(const QString &path, const QString &real)
{
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    struct stat st {};
    if (::lstat(encoded(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 077))
        ::chmod(encoded(dir).constData(), st.st_mode & 0700);
    // Made here rather than by Qt, which would take the umask's mode.
    const int fd = ::open(encoded(real).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077))
            ::fchmod(fd, st.st_mode & 0700);
        ::close(fd);
    }
}

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};

    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
            && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stamp(const QString &real)
{
    FileStamp s;
    struct stat st {};
    if (::stat(encoded(real).constData(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}
#else
QString realPath(const QString &path) { return path; }
bool usable(const QString &) { return true; }
void makePrivate(const QString &, const QString &) {}
#endif

// The store's file, when it may be opened now; empty otherwise.
QString openablePath()
{
    const QString path = storePath();
    return !path.isEmpty() && usable(realPath(path)) ? path : QString();
}

QString asText(const QVariant &v)
{
    // A hand-edited "a,b" comes back from the INI reader as a list.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    if (v.canConvert<QString>())
        return v.toString();
    return QString();
}

bool reportFailure()
{
    if (failureHandler())
        failureHandler()();
    return false;
}

// Qt waits for the lock without end; a stuck, foreign or odd lock must
// not freeze the program, so the lock is tried here first with a bound.
// (A dead owner's lock is cleared at once by QLockFile.)
bool lockFree(const QString &path)
{
    // Tried every few milliseconds: QLockFile's own wait doubles its pauses
    // (0.1, 0.2, 0.4 s ...), and a copy saving in a loop would starve it.
    QLockFile lock(path + QStringLiteral(".lock"));
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(0)) {
        if (waited.elapsed() >= kLockWaitMs)
            return false;
        QThread::msleep(5);
    }
    lock.unlock();
    return true;
}

bool write(const QString &path)
{
#ifdef Q_OS_UNIX
    const QString real = realPath(path);
    makePrivate(path, real);
    const FileStamp before = stamp(real);
#endif
    if (!lockFree(path))
        return false;
    const auto store = openStore(path);
    QSettings &s = *store;
    s.sync();
    // Every value is text: a hand-edited list or @-typed value would
    // otherwise be written back in a form of Qt's own.
    const QStringList keys = s.allKeys();
    for (const QString &k : keys) {
        const QVariant v = s.value(k);
        if (v.metaType().id() != QMetaType::QString)
            s.setValue(k, asText(v));
    }
    s.beginGroup(kGroup);
    for (auto it = pending().cbegin(); it != pending().cend(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    s.sync();
    bool ok = s.status() == QSettings::NoError;
#ifdef Q_OS_UNIX
    // A store that read with a format complaint (a byte-order mark, a line
    // without "=") keeps that status through the write; the write itself
    // succeeded if the file on disk is a new one.
    if (s.status() == QSettings::FormatError)
        ok = !(stamp(real) == before);
    makePrivate(path, real);
#endif
    return ok;
}

} // namespace

void useUserFolder()
{
#ifdef Q_OS_WIN
    useFolder(QStringLiteral("registry"));
#else
    // The XDG rules: a relative XDG_CONFIG_HOME is ignored, and so is a relative HOME.
    const QString xdg = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (xdg.startsWith(QLatin1Char('/')))
        useFolder(xdg);
    else if (home.startsWith(QLatin1Char('/')))
        useFolder(QDir(home).filePath(QStringLiteral(".config")));
    else
        useFolder(QString());
#endif
}

void useFolder(const QString &folder)
{
    place().chosen = true;
    place().file = folder.isEmpty() ? QString()
                                    : QDir::cleanPath(folder + QStringLiteral("/%1/%1.conf").arg(kApp));
    pending().clear();
}

QString filePath()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return storePath();
#endif
}

namespace {

// The key's text where the program has it (a value waiting to be saved, or
// the store); nothing when the key is absent or the store cannot be opened.
std::optional<QString> stored(const Key &key)
{
    const QString name = QString::fromLatin1(key.name);
    if (const auto it = pending().constFind(name); it != pending().cend())
        return *it;
    const QString path = openablePath();
    if (path.isEmpty())
        return std::nullopt;
    const auto s = openStore(path);
    s->sync(); // picks up what another running copy wrote
    s->beginGroup(kGroup);
    const QVariant v = s->value(name);
    if (!v.isValid())
        return std::nullopt;
    return asText(v);
}

} // namespace

bool contains(const Key &key)
{
    return stored(key).has_value();
}

QString read(const Key &key, const QString &fallback)
{
    return stored(key).value_or(fallback);
}

QString read(const Key &key)
{
    return read(key, key.fallback ? QString::fromUtf8(key.fallback) : QString());
}

QString readSingle(const Key &key, float fallback)
{
    return read(key, numtext::singleText(fallback));
}

bool save(const Key &key, const QString &value)
{
    pending().insert(QString::fromLatin1(key.name), value);
    const QString path = openablePath();
    if (path.isEmpty() || !write(path))
        return reportFailure();
    pending().clear();
    return true;
}

void setSaveFailureHandler(std::function<void()> handler)
{
    failureHandler() = std::move(handler);
}

} // namespace settings
