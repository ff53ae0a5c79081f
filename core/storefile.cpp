#include "core/storefile.h"

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace storefile {
namespace {

// Symlinks followed on one walk before it counts as a loop (the kernel's own bound).
constexpr int kMaxHops = 40;
// Names tried for a temp file, and for keeping a damaged store aside.
constexpr int kMaxNameTries = 100;
// How often a held lock is tried again while it is waited for.
constexpr int kLockRetryMs = 5;

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd &&o) noexcept : m_fd(o.release()) {}
    Fd &operator=(Fd &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_fd = o.release();
        }
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

bool statOf(int fd, struct stat *st)
{
    return ::fstat(fd, st) == 0;
}

QList<QByteArray> componentsOf(const QByteArray &path)
{
    QList<QByteArray> parts;
    for (const QByteArray &p : path.split('/'))
        if (!p.isEmpty() && p != ".")
            parts << p;
    return parts;
}

QByteArray parentOf(const QByteArray &path)
{
    QByteArray p = path;
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : p.left(slash);
}

// Root on a user's store works with that user's file-system identity
// (fsuid, fsgid and groups), which also drops root's override of file modes.
// Anyone else already is who they are.
class Identity
{
public:
    Identity() : m_uid(::geteuid()) {}
    ~Identity() { restore(); }
    Identity(const Identity &) = delete;
    Identity &operator=(const Identity &) = delete;

    uid_t uid() const { return m_uid; }
    // Whether what st belongs to may lead the walk on.
    bool trusts(const struct stat &st) const { return st.st_uid == 0 || st.st_uid == m_uid; }

    // Root takes on the store owner's identity for every step that follows.
    bool actAs(uid_t uid, gid_t gid)
    {
        if (m_uid != 0 || uid == 0)
            return true;
        return become(uid, gid);
    }

private:
    bool become(uid_t uid, gid_t fallbackGid)
    {
        gid_t gid = fallbackGid;
        std::vector<gid_t> groups;
        struct passwd pw = {};
        struct passwd *found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found) {
            gid = pw.pw_gid;
            int n = 64;
            groups.resize(size_t(n));
            if (::getgrouplist(pw.pw_name, gid, groups.data(), &n) < 0) {
                groups.resize(size_t(n));
                if (::getgrouplist(pw.pw_name, gid, groups.data(), &n) < 0)
                    n = 0;
            }
            groups.resize(size_t(n));
        }
        if (groups.empty())
            groups.push_back(gid);
        const int saved = ::getgroups(0, nullptr);
        m_groups.resize(size_t(saved > 0 ? saved : 0));
        if (saved > 0 && ::getgroups(saved, m_groups.data()) != saved)
            return false;
        m_switched = true; // from here on the destructor puts root back
        if (::setgroups(groups.size(), groups.data()) != 0)
            return false;
        ::setfsgid(gid);
        ::setfsuid(uid);
        if (::setfsgid(gid_t(-1)) != int(gid) || ::setfsuid(uid_t(-1)) != int(uid))
            return false;
        m_uid = uid;
        return true;
    }

    void restore()
    {
        if (!m_switched)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
        ::setgroups(m_groups.size(), m_groups.data());
        m_switched = false;
        m_uid = 0;
    }

    uid_t m_uid;
    bool m_switched = false;
    std::vector<gid_t> m_groups;
};

QByteArray linkTarget(int linkFd, const struct stat &st)
{
    QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlinkat(linkFd, "", target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return QByteArray();
    target.truncate(n);
    return target;
}

// Folder by folder from start (or "/"), through symlinks the rules allow;
// missing folders are made 0700 when asked. The folder reached, or nothing.
class Walker
{
public:
    explicit Walker(Identity &who) : m_who(who) {}

    // The folder at the end of parts, starting from the folder stack given;
    // *lastFromLink tells whether that folder was named by a symlink's target.
    Fd walk(std::vector<Fd> stack, const QList<QByteArray> &path, bool create, bool *lastFromLink)
    {
        struct Part {
            QByteArray name;
            bool fromLink;
        };
        std::deque<Part> parts;
        for (const QByteArray &p : path)
            parts.push_back({p, false});
        *lastFromLink = false;
        while (!parts.empty()) {
            const Part part = parts.front();
            parts.pop_front();
            if (part.name == "..") {
                if (stack.size() > 1) {
                    stack.pop_back();
                    continue;
                }
                // Above where this walk began (a relative link's target): the real parent.
                Fd up(::openat(stack.back().get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                struct stat st = {};
                if (!up.valid() || !statOf(up.get(), &st) || (part.fromLink && !m_who.trusts(st)))
                    return Fd();
                stack.back() = std::move(up);
                continue;
            }
            const char *name = part.name.constData();
            Fd next(::openat(stack.back().get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid() && errno == ENOENT && create) {
                if (::mkdirat(stack.back().get(), name, 0700) != 0 && errno != EEXIST)
                    return Fd();
                next = Fd(::openat(stack.back().get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            }
            struct stat st = {};
            if (!next.valid() || !statOf(next.get(), &st))
                return Fd();
            if (S_ISLNK(st.st_mode)) {
                // Another user's symlink leads where this user never chose.
                if (!m_who.trusts(st) || ++m_hops > kMaxHops)
                    return Fd();
                const QByteArray target = linkTarget(next.get(), st);
                if (target.isEmpty())
                    return Fd();
                if (target.startsWith('/'))
                    stack.resize(1);
                // Where the link leads must be the user's or root's; the folders
                // on the way there are trusted as a config home's are.
                const QList<QByteArray> more = componentsOf(target);
                for (auto it = more.rbegin(); it != more.rend(); ++it)
                    parts.push_front({*it, it == more.rbegin()});
                continue;
            }
            // What a symlink leads to is the user's or root's, like the link.
            if (!S_ISDIR(st.st_mode) || (part.fromLink && !m_who.trusts(st)))
                return Fd();
            *lastFromLink = part.fromLink;
            stack.push_back(std::move(next));
        }
        return std::move(stack.back());
    }

    static std::vector<Fd> fromRoot()
    {
        std::vector<Fd> stack;
        stack.emplace_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!stack.back().valid())
            stack.clear();
        return stack;
    }

    int hops() const { return m_hops; }
    void addHop() { ++m_hops; }

private:
    Identity &m_who;
    int m_hops = 0;
};

// Where the store is: an open folder and the name in it, once every symlink
// (the store's own included) has been followed under the rules.
struct Place {
    Fd folder; // opened for reading: fsync, fchmod and listing need it
    QByteArray name;
    bool ownFolder = false; // the store's folder itself, reached without a symlink
    QByteArray folderPath;  // a name of that folder, to tell the user where a file is
};

std::optional<Place> locate(const QByteArray &path, Identity &who, bool create)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    QList<QByteArray> parts = componentsOf(path);
    if (parts.isEmpty())
        return std::nullopt;
    Place place;
    place.name = parts.takeLast();
    place.folderPath = parentOf(path);
    Walker walker(who);
    std::vector<Fd> start = Walker::fromRoot();
    if (start.empty())
        return std::nullopt;
    bool lastWasLink = false;
    Fd folder = walker.walk(std::move(start), parts, create, &lastWasLink);
    struct stat st = {};
    if (!folder.valid() || !statOf(folder.get(), &st) || st.st_uid != who.uid())
        return std::nullopt; // the store's own folder is the user's
    place.ownFolder = !lastWasLink;
    // A symlink in place of the store (into the user's dotfiles, say).
    for (;;) {
        Fd entry(::openat(folder.get(), place.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid())
            break; // nothing there yet, or nothing this user may reach
        if (!statOf(entry.get(), &st))
            return std::nullopt;
        if (!S_ISLNK(st.st_mode))
            break;
        if (!who.trusts(st) || walker.hops() >= kMaxHops)
            return std::nullopt;
        walker.addHop();
        const QByteArray target = linkTarget(entry.get(), st);
        QList<QByteArray> targetParts = componentsOf(target);
        if (targetParts.isEmpty() || targetParts.last() == "..")
            return std::nullopt;
        std::vector<Fd> from;
        if (target.startsWith('/')) {
            from = Walker::fromRoot();
        } else {
            from.emplace_back(::openat(folder.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        place.name = targetParts.takeLast();
        if (target.startsWith('/'))
            place.folderPath = parentOf(target);
        else if (target.contains('/'))
            place.folderPath += '/' + target.left(target.lastIndexOf('/'));
        folder = walker.walk(std::move(from), targetParts, false, &lastWasLink);
        if (!folder.valid() || !statOf(folder.get(), &st) || !who.trusts(st))
            return std::nullopt;
        place.ownFolder = false;
    }
    place.folder = Fd(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder.valid())
        return std::nullopt;
    return place;
}

struct Owner {
    uid_t uid;
    gid_t gid;
};

// What name is, by its own owner: a symlink of a user's is that user's; one
// of root's (a system's own link) is where it leads.
std::optional<Owner> ownerByName(const QByteArray &name)
{
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0)
        return std::nullopt;
    if (S_ISLNK(st.st_mode) && st.st_uid == 0 && ::stat(name.constData(), &st) != 0)
        return std::nullopt;
    return Owner{st.st_uid, st.st_gid};
}

// Whose store root is on, decided once before any step: the owner of the
// config home it lives under (the store's folder's parent), or of the home
// above a config home not made yet. A home that is missing is nobody's, and
// root never makes one. Under sudo a store is the sudo user's or root's own.
std::optional<Owner> storeOwner(const QByteArray &path)
{
    const QByteArray configHome = parentOf(parentOf(path));
    std::optional<Owner> owner = ownerByName(configHome);
    if (!owner && errno == ENOENT && configHome != "/")
        owner = ownerByName(parentOf(configHome));
    if (!owner)
        return std::nullopt;
    bool numeric = false;
    const uint sudoUser = qEnvironmentVariable("SUDO_UID").toUInt(&numeric);
    if (owner->uid != 0 && numeric && sudoUser != owner->uid)
        return std::nullopt; // a third user's home, under sudo
    return owner;
}

// Who acts: root as the store's owner; anyone else as themselves.
bool takeOwnersPart(const QByteArray &path, Identity &who)
{
    if (who.uid() != 0)
        return true;
    const auto owner = storeOwner(path);
    return owner && who.actAs(owner->uid, owner->gid);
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

enum class Content { Absent, Read, TooLarge, Unusable };

struct Current {
    Content what = Content::Unusable;
    QByteArray bytes;
    struct stat st = {};
};

// What the store holds now. Only a regular file is read (a FIFO would block,
// a device is not the store), only the owner's (a file another user planted
// where the user's link leads is not the user's store), and only up to the
// bound.
Current readStore(int folder, const QByteArray &name, uid_t owner)
{
    Current c;
    struct stat st = {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return c; // not even opened
    Fd fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            c.what = Content::Absent;
        return c;
    }
    if (!statOf(fd.get(), &c.st) || !S_ISREG(c.st.st_mode) || c.st.st_uid != owner)
        return c;
    if (c.st.st_size > kMaxStoreBytes) {
        c.what = Content::TooLarge;
        return c;
    }
    // Sized from fstat; a file that grows while read still ends at the bound.
    c.bytes.resize(qsizetype(c.st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == c.bytes.size())
            c.bytes.resize(qMin(c.bytes.size() * 2, qsizetype(kMaxStoreBytes) + 1));
        const ssize_t n = ::read(fd.get(), c.bytes.data() + got, size_t(c.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return c;
        if (n == 0)
            break;
        got += n;
        if (got > kMaxStoreBytes) {
            c.what = Content::TooLarge; // grew while read
            c.bytes.clear();
            return c;
        }
    }
    c.bytes.truncate(got);
    c.what = Content::Read;
    return c;
}

// A store there that cannot be used: far too large, or bytes that are not text.
bool unusable(const Current &now, const std::function<bool(const QByteArray &)> &isText)
{
    return now.what == Content::TooLarge || (now.what == Content::Read && !isText(now.bytes));
}

QByteArray randomSuffix()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray s(6, 'X');
    for (char &c : s)
        c = alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))];
    return s;
}

// Temp files look like ".Kibora.conf.XXXXXX" (what mkstemp made before, too).
bool isTempName(const char *entry, const QByteArray &name)
{
    const QByteArray prefix = '.' + name + '.';
    const qsizetype len = qsizetype(qstrlen(entry));
    if (len != prefix.size() + 6 || qstrncmp(entry, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    for (qsizetype i = prefix.size(); i < len; ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// What saves that were killed half way left behind; only ever run under the lock.
void removeLeftoverTemps(int folder, const QByteArray &name)
{
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return;
    }
    ::rewinddir(dir);
    QList<QByteArray> stale;
    while (const dirent *e = ::readdir(dir))
        if (isTempName(e->d_name, name))
            stale << QByteArray(e->d_name);
    ::closedir(dir);
    for (const QByteArray &entry : stale) {
        struct stat st = {};
        if (::fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folder, entry.constData(), 0);
    }
}

// The old bytes under a name of their own ("name.unreadable", ".1", …).
QByteArray keepAside(int folder, const QByteArray &name)
{
    for (int n = 0; n < kMaxNameTries; ++n) {
        const QByteArray kept = name + ".unreadable" + (n ? "." + QByteArray::number(n) : QByteArray());
        // A second name for the same file: the store stays whole until replaced.
        if (::linkat(folder, name.constData(), folder, kept.constData(), 0) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        // No hard links here: moved instead, never over another file.
        if (::renameat2(folder, name.constData(), folder, kept.constData(), RENAME_NOREPLACE) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return QByteArray();
        // Nor a rename that refuses to replace (FAT through FUSE): the name is
        // checked free first, under the store's lock, which every copy takes.
        struct stat st = {};
        if (::fstatat(folder, kept.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (errno == ENOENT && ::renameat(folder, name.constData(), folder, kept.constData()) == 0)
            return kept;
        return QByteArray();
    }
    return QByteArray();
}

// A file system without modes (FAT, exFAT, NTFS through FUSE) answers that it
// has none: the file is as private as that file system makes anything.
bool setMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0)
        return true;
    return errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP;
}

// The temp file renamed over the store. Where the file system's rename will
// not replace (FAT through some FUSE drivers answer EEXIST), the old store is
// removed first: there, a crash between the two leaves the new bytes in the
// temp file and no store.
bool renamedOver(int folder, const QByteArray &temp, const QByteArray &name)
{
    if (::renameat(folder, temp.constData(), folder, name.constData()) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st = {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::unlinkat(folder, name.constData(), 0) == 0
           && ::renameat(folder, temp.constData(), folder, name.constData()) == 0;
}

// A new file beside the old one, renamed over it: readers see the old file
// or the new one, never half of either.
bool replace(int folder, const QByteArray &name, const QByteArray &bytes, mode_t mode)
{
    QByteArray temp;
    Fd fd;
    for (int n = 0; n < kMaxNameTries && !fd.valid(); ++n) {
        temp = '.' + name + '.' + randomSuffix();
        fd = Fd(::openat(folder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid() && errno != EEXIST)
            return false;
    }
    if (!fd.valid())
        return false;
    bool ok = writeAll(fd.get(), bytes) && setMode(fd.get(), mode) && ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    ok = ok && renamedOver(folder, temp, name);
    if (!ok) {
        ::unlinkat(folder, temp.constData(), 0);
        return false;
    }
    ::fsync(folder);
    return true;
}

// A store its owner made read-only stays as it is: asked of the kernel, as
// whoever this save acts as.
bool writable(int folder, const QByteArray &name)
{
    Fd fd(::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return fd.valid();
}

// The store's folder alone is made private; one it reached through a
// symlink is shared on purpose and keeps its mode.
void makePrivate(const Place &place, uid_t owner)
{
    struct stat st = {};
    if (place.ownFolder && statOf(place.folder.get(), &st) && st.st_uid == owner && (st.st_mode & 077))
        ::fchmod(place.folder.get(), st.st_mode & 07700);
}

QByteArray lockName(const QByteArray &storeName)
{
    return storeName + ".lock";
}

} // namespace

Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the kernel lets go of it with the descriptor
}

// The kernel's lock on the lock file: it dies with its holder, so a file that
// no live copy holds never makes a save wait, whatever it contains. One that
// is not a regular file (a FIFO, a folder, a socket, a symlink) is never
// opened (a FIFO would hang the open): it is removed and made anew, as the
// folder is this user's; where that cannot be done, the save fails.
bool Lock::take(int folder, const QByteArray &storeName)
{
    const QByteArray name = lockName(storeName);
    QElapsedTimer waited;
    waited.start();
    bool replaced = false;
    for (;;) {
        struct stat st = {};
        const bool there = ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (there && !S_ISREG(st.st_mode)) {
            if (replaced || ::unlinkat(folder, name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0)
                return false;
            replaced = true;
            continue;
        }
        Fd fd(::openat(folder, name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                       0600));
        if (!fd.valid()) {
            // Another owner's leftover (an older root run's) that this user may
            // not even open: the folder is this user's, so it can be replaced.
            if (errno == EACCES && there && !replaced && ::unlinkat(folder, name.constData(), 0) == 0) {
                replaced = true;
                continue;
            }
            return false;
        }
        if (!statOf(fd.get(), &st) || !S_ISREG(st.st_mode))
            return false;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // Still the file by that name (an older copy removes its lock when done)?
            struct stat now = {};
            if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev
                && now.st_ino == st.st_ino) {
                m_fd = fd.release();
                return true;
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (waited.elapsed() >= kLockWaitMs)
            return false;
        QThread::msleep(kLockRetryMs);
    }
}

std::optional<QByteArray> read(const QByteArray &path)
{
    Identity who;
    if (!takeOwnersPart(path, who))
        return std::nullopt;
    const auto place = locate(path, who, false);
    if (!place)
        return std::nullopt;
    Current now = readStore(place->folder.get(), place->name, who.uid());
    if (now.what != Content::Read)
        return std::nullopt;
    return now.bytes;
}

Saved update(const QByteArray &path, const std::function<bool(const QByteArray &)> &isText,
             const std::function<QByteArray(const QByteArray &)> &change)
{
    Saved saved;
    Identity who;
    if (!takeOwnersPart(path, who))
        return saved;
    const auto place = locate(path, who, true);
    if (!place)
        return saved;
    const int folder = place->folder.get();
    makePrivate(*place, who.uid());
    Lock lock;
    if (!lock.take(folder, place->name))
        return saved;
    removeLeftoverTemps(folder, place->name);
    const Current now = readStore(folder, place->name, who.uid());
    if (now.what == Content::Unusable)
        return saved; // a store that cannot be read cannot be kept
    const bool exists = now.what != Content::Absent;
    if (exists && !writable(folder, place->name))
        return saved;
    QByteArray before = now.bytes;
    if (unusable(now, isText)) {
        const QByteArray kept = keepAside(folder, place->name);
        if (kept.isEmpty())
            return saved;
        saved.keptAs = place->folderPath + '/' + kept;
        before.clear();
    }
    // Private whatever it was: the new file is the store's own, so a hard
    // link's other name keeps its mode.
    const mode_t mode = exists ? (now.st.st_mode & 0700) | S_IRUSR | S_IWUSR : 0600;
    const QByteArray after = change(before);
    if (after.size() > kMaxStoreBytes)
        return saved; // nothing written, nothing kept aside: the old store stands
    saved.ok = replace(folder, place->name, after, mode);
    return saved;
}

QByteArray keepAsideIfUnusable(const QByteArray &path, const std::function<bool(const QByteArray &)> &isText)
{
    Identity who;
    if (!takeOwnersPart(path, who))
        return QByteArray();
    const auto place = locate(path, who, false);
    if (!place)
        return QByteArray();
    const int folder = place->folder.get();
    Lock lock;
    if (!lock.take(folder, place->name))
        return QByteArray();
    const Current now = readStore(folder, place->name, who.uid());
    if (!unusable(now, isText))
        return QByteArray();
    const QByteArray kept = keepAside(folder, place->name);
    if (kept.isEmpty())
        return QByteArray();
    // Kept under its second name: the store itself is gone, as a first run's.
    struct stat st = {};
    if (::fstatat(folder, place->name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        ::unlinkat(folder, place->name.constData(), 0);
    ::fsync(folder);
    return place->folderPath + '/' + kept;
}

bool holdLockForever(const QByteArray &path)
{
    Identity who;
    if (!takeOwnersPart(path, who))
        return false;
    const auto place = locate(path, who, true);
    if (!place)
        return false;
    auto *lock = new Lock; // kept for the life of the process
    return lock->take(place->folder.get(), place->name);
}

} // namespace storefile
