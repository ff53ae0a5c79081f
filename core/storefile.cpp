#include "core/storefile.h"

#include "core/inifile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace storefile {
namespace {

// How long a save waits for another copy's lock before it counts as failed.
constexpr int kLockWaitMs = 2000;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Where the path really leads once its symlinks are followed (a dangling one
// leads to where its target would be made); empty for a loop.
QByteArray realPath(const QByteArray &path)
{
    QByteArray current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.constData(), target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target))
            return QByteArray();
        const QByteArray next(target, int(n));
        current = next.startsWith('/') ? next : folderOf(current) + '/' + next;
    }
    return QByteArray();
}

// A regular file, or nothing there yet. Anything else (a FIFO would block the
// open, a device would be replaced) is not the store.
bool usable(const QByteArray &real)
{
    if (real.isEmpty())
        return false;
    struct stat st {};
    if (::stat(real.constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool root()
{
    return ::geteuid() == 0;
}

// Another user's folder, or another user's symlink in place of the store,
// could lead a save anywhere: only root running on a user's store uses them.
bool ours(const QByteArray &path)
{
    if (root())
        return true;
    const uid_t me = ::geteuid();
    struct stat st {};
    const QByteArray folder = folderOf(path);
    if (::lstat(folder.constData(), &st) == 0 && st.st_uid != me)
        return false;
    if (::stat(folder.constData(), &st) == 0 && st.st_uid != me)
        return false;
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != me)
        return false;
    return true;
}

struct Owner {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    bool set() const { return uid != uid_t(-1); }
};

// What root writes keeps the owner of the nearest folder that is there
// (a user's store stays the user's); anyone else writes as themselves.
Owner ownerFor(QByteArray folder)
{
    if (!root())
        return {};
    for (;;) {
        struct stat st {};
        if (::stat(folder.constData(), &st) == 0)
            return st.st_uid == 0 ? Owner{} : Owner{st.st_uid, st.st_gid};
        if (folder == "/" || folder == ".")
            return {};
        folder = folderOf(folder);
    }
}

// The folder, made 0700 where missing; a real folder of the user's own is
// tightened, a symlinked one (shared on purpose) keeps its mode.
bool makeFolder(const QByteArray &folder, Owner owner)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return false;
        if (::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
            && (st.st_mode & 077))
            ::chmod(folder.constData(), st.st_mode & 07700);
        return true;
    }
    if (errno != ENOENT || folder == "/" || folder == ".")
        return false;
    if (!makeFolder(folderOf(folder), owner))
        return false;
    if (::mkdir(folder.constData(), 0700) != 0)
        return errno == EEXIST && ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (owner.set() && ::chown(folder.constData(), owner.uid, owner.gid) != 0)
        return false;
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file beside the old one, renamed over it: readers see the old file
// or the new one, never half of either.
bool replace(const QByteArray &real, const QByteArray &bytes, mode_t mode, Owner owner)
{
    QByteArray temp = folderOf(real) + "/." + nameOf(real) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0
        && (!owner.set() || ::fchown(fd, owner.uid, owner.gid) == 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), real.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    syncFolder(folderOf(real));
    return true;
}

// Bytes that are not text are the user's all the same: they go to a file of
// their own before a new store is written in their place.
bool keepUnreadable(const QByteArray &real, const QByteArray &bytes, Owner owner)
{
    for (int n = 0; n < 100; ++n) {
        const QByteArray kept = real + ".unreadable" + (n ? "." + QByteArray::number(n) : QByteArray());
        const int fd = ::open(kept.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool ok = writeAll(fd, bytes) && (!owner.set() || ::fchown(fd, owner.uid, owner.gid) == 0) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(kept.constData());
            return false;
        }
        std::fprintf(stderr, "キボラ: 設定ファイル %s は UTF-8 のテキストとして読めません。元の内容を %s に残し、新しく作ります。\n",
                     real.constData(), kept.constData());
        return true;
    }
    return false;
}

// The bytes of a regular file; nothing (absent set) when there is no file.
std::optional<QByteArray> readFile(const QByteArray &real, bool *absent)
{
    *absent = false;
    const int fd = ::open(real.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *absent = errno == ENOENT;
        return std::nullopt;
    }
    QByteArray bytes;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[8192];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return ok ? std::optional<QByteArray>(bytes) : std::nullopt;
}

// The store's lock, as QLockFile makes it (another copy, of this version or
// an older one, waits for it the same way). A folder whose name is not UTF-8
// is reached through its descriptor, since QLockFile takes a QString.
class Lock
{
public:
    explicit Lock(const QByteArray &path)
        : m_path(path + ".lock")
    {
        QByteArray name = m_path;
        if (QFile::encodeName(QFile::decodeName(name)) != name) {
            m_folder = ::open(folderOf(name).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            name = "/proc/self/fd/" + QByteArray::number(m_folder) + '/' + nameOf(name);
        }
        m_lock = std::make_unique<QLockFile>(QFile::decodeName(name));
    }
    ~Lock()
    {
        m_lock.reset();
        if (m_folder >= 0)
            ::close(m_folder);
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    // Taken; or false at once when it cannot be made (a read-only folder or
    // mount, a full disk) or is not a lock file (a folder, a symlink), and
    // after the bound while another copy holds it.
    bool take()
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // A dead owner's lock is cleared here at once by QLockFile.
            if (m_lock->tryLock(0))
                return true;
            if (m_lock->error() != QLockFile::LockFailedError)
                return false;
            struct stat st {};
            if (::lstat(m_path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
                return false;
            if (waited.elapsed() >= kLockWaitMs)
                return false;
            // Tried every few milliseconds: QLockFile's own wait doubles its
            // pauses, and a copy saving in a loop would starve it.
            QThread::msleep(5);
        }
    }

private:
    QByteArray m_path;
    int m_folder = -1;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace

std::optional<QByteArray> read(const QByteArray &path)
{
    if (!ours(path))
        return std::nullopt;
    const QByteArray real = realPath(path);
    if (!usable(real))
        return std::nullopt;
    bool absent = false;
    return readFile(real, &absent);
}

bool update(const QByteArray &path, const std::function<QByteArray(const QByteArray &)> &change)
{
    if (!ours(path))
        return false;
    const QByteArray folder = folderOf(path);
    // Asked again once the folder is there: another user may have made it first.
    if (!makeFolder(folder, ownerFor(folder)) || !ours(path))
        return false;
    const QByteArray real = realPath(path);
    if (!usable(real))
        return false;
    Lock lock(path);
    if (!lock.take())
        return false;
    bool absent = false;
    const auto now = readFile(real, &absent);
    if (!now && !absent)
        return false; // a store that cannot be read cannot be kept
    struct stat st {};
    const bool exists = ::stat(real.constData(), &st) == 0;
    // A store its owner made read-only stays as it is.
    if (exists && !root() && ::access(real.constData(), W_OK) != 0)
        return false;
    const Owner owner = ownerFor(folderOf(real));
    const QByteArray before = now.value_or(QByteArray());
    if (!inifile::isText(before) && !keepUnreadable(real, before, owner))
        return false;
    // Private whatever it was: the new file is the store's own, so a hard
    // link's other name keeps its mode.
    const mode_t mode = exists ? (st.st_mode & 0700) | S_IRUSR | S_IWUSR : 0600;
    return replace(real, change(before), mode, owner);
}

} // namespace storefile
