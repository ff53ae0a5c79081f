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

// The rules every step on the store keeps. A check names its rule ("3:"); a
// refusal carries it (Rule, core/storerule.h).
//  1. Whose store. Root acts as the owner of the config home the store lives
//     under (the store folder's parent, or the home above a config home not
//     made yet), decided once before any step, with that user's file-system
//     identity for every step, so the kernel refuses what the user could not
//     do. Under sudo only the sudo user's store, or root's own.
//  2. Root never makes a home: a home that is not there is nobody's.
//  3. The store's folder is the user's. A symlink is followed only when it and
//     what its target names last are the user's or root's (every link, the
//     store's own name too, by one function); root's folder is read from, and
//     saved in only where the user's own link put the store there. Folders
//     above are trusted as the kernel trusts them for the user.
//  4. The store is a regular file of the user's (or root's, as an older root
//     run left it): anything else is not opened (a FIFO would block), a file
//     of another user is not read.
//  5. One save at a time, under the kernel's lock on a regular file beside the
//     store; a lock that is no regular file is removed and made anew, never
//     opened; a lock held past kLockWaitMs refuses the save.
//  6. A store its owner made read-only stays as it is.
//  7. A store past kMaxStoreBytes is not read, and no save makes one: new
//     content past the bound is refused before anything is written.
//  8. A store that cannot be used (not text, too large) is kept under a name
//     of its own, never over another file, before a new one takes its place;
//     where it cannot be kept, nothing is written.
//  9. A save writes a new private file beside the old one, makes it durable
//     and renames it over: readers see the old store or the new one whole, and
//     a failure leaves the old one as it was.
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

// The store's path from "/", component by component, through the symlinks
// rule 3 allows, the store's own name too: every link is followed by this one
// function under the one rule. Missing folders are made 0700 when asked.
struct Place {
    Fd folder; // opened for reading: fsync, fchmod and listing need it
    QByteArray name;
    bool ownFolder = false;    // the store's folder itself, reached without a symlink
    bool nameFromLink = false; // the store's own name was a symlink
    QByteArray folderPath;     // the folder's real path, to tell the user where a file is
    bool absent = false;       // a folder on the way is not there (and was not to be made)
    Rule refused = Rule::None;
};

Place follow(const QByteArray &path, const Identity &who, bool create)
{
    Place place;
    const auto refuse = [&place](Rule rule) {
        place.folder.reset();
        place.refused = rule;
        return std::move(place);
    };
    if (!path.startsWith('/'))
        return refuse(Rule::OwnFolders);
    struct Part {
        QByteArray name;
        bool fromLink; // the last name of a symlink's target
        bool leaf;     // names the store itself
    };
    std::deque<Part> parts;
    const QList<QByteArray> named = componentsOf(path);
    if (named.isEmpty())
        return refuse(Rule::OwnFolders);
    for (qsizetype i = 0; i < named.size(); ++i)
        parts.push_back({named[i], false, i == named.size() - 1});
    std::vector<Fd> stack;
    std::vector<QByteArray> names; // the real path, beside the stack
    stack.emplace_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    names.emplace_back();
    if (!stack.back().valid())
        return refuse(Rule::WholeReplace);
    int hops = 0;
    bool lastFromLink = false;
    while (!parts.empty()) {
        const Part part = parts.front();
        parts.pop_front();
        if (part.name == "..") {
            if (part.leaf)
                return refuse(Rule::OwnFolders); // a store named ".." is no file
            if (stack.size() > 1) {
                stack.pop_back();
                names.pop_back();
            }
            continue; // "/.." is "/"
        }
        const char *name = part.name.constData();
        Fd next(::openat(stack.back().get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid() && errno == ENOENT && create && !part.leaf) {
            if (::mkdirat(stack.back().get(), name, 0700) != 0 && errno != EEXIST)
                return refuse(Rule::WholeReplace);
            next = Fd(::openat(stack.back().get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st = {};
        if (part.leaf && (!next.valid() || (statOf(next.get(), &st) && !S_ISLNK(st.st_mode)))) {
            // The store's own name, no symlink: whatever is there is judged by rule 4.
            place.name = part.name;
            place.nameFromLink = part.fromLink;
            break;
        }
        if (!next.valid() && errno == ENOENT) {
            place.absent = true; // no store yet, nor its folder
            return refuse(Rule::None);
        }
        if (!next.valid())
            return refuse(Rule::OwnFolders);
        if (!statOf(next.get(), &st))
            return refuse(Rule::OwnFolders);
        if (S_ISLNK(st.st_mode)) {
            // 3: another user's symlink leads where this user never chose.
            if (!who.trusts(st) || ++hops > kMaxHops)
                return refuse(Rule::OwnFolders);
            const QByteArray target = linkTarget(next.get(), st);
            const QList<QByteArray> more = componentsOf(target);
            if (more.isEmpty())
                return refuse(Rule::OwnFolders);
            if (target.startsWith('/')) {
                stack.resize(1);
                names.resize(1);
            }
            for (qsizetype i = more.size() - 1; i >= 0; --i)
                parts.push_front({more[i], i == more.size() - 1, part.leaf && i == more.size() - 1});
            continue;
        }
        // 3: what a symlink leads to is the user's or root's, like the link.
        if (!S_ISDIR(st.st_mode) || (part.fromLink && !who.trusts(st)))
            return refuse(Rule::OwnFolders);
        lastFromLink = part.fromLink;
        stack.push_back(std::move(next));
        names.push_back(part.name);
    }
    struct stat st = {};
    if (!statOf(stack.back().get(), &st))
        return refuse(Rule::OwnFolders);
    // 3: the store's folder is the user's; root's only where the user's own
    // link led the store's name into it (a shared sticky folder), or to read
    // from (what an older root run left).
    if (!(st.st_uid == who.uid() || ((place.nameFromLink || !create) && who.trusts(st))))
        return refuse(Rule::OwnFolders);
    place.ownFolder = !lastFromLink && !place.nameFromLink;
    for (size_t i = 1; i < names.size(); ++i)
        place.folderPath += '/' + names[i];
    if (place.folderPath.isEmpty())
        place.folderPath = "/";
    place.folder = Fd(::openat(stack.back().get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder.valid())
        return refuse(Rule::OwnFolders);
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

// 1, 2: whose store root is on, decided once before any step: the owner of
// the config home it lives under (the store's folder's parent), or of the
// home above a config home not made yet. A home that is missing is nobody's,
// and root never makes one. Under sudo a store is the sudo user's or root's own.
Rule storeOwner(const QByteArray &path, Owner *owner)
{
    const QByteArray configHome = parentOf(parentOf(path));
    std::optional<Owner> found = ownerByName(configHome);
    if (!found && errno == ENOENT && configHome != "/")
        found = ownerByName(parentOf(configHome));
    if (!found)
        return Rule::NoHome;
    bool numeric = false;
    const uint sudoUser = qEnvironmentVariable("SUDO_UID").toUInt(&numeric);
    if (found->uid != 0 && numeric && sudoUser != found->uid)
        return Rule::WhoseStore; // a third user's home, under sudo
    *owner = *found;
    return Rule::None;
}

// Who acts: root as the store's owner; anyone else as themselves.
Rule takeOwnersPart(const QByteArray &path, Identity &who)
{
    if (who.uid() != 0)
        return Rule::None;
    Owner owner = {};
    const Rule refused = storeOwner(path, &owner);
    if (refused != Rule::None)
        return refused;
    return who.actAs(owner.uid, owner.gid) ? Rule::None : Rule::WhoseStore;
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
    Rule refused = Rule::OwnFile; // when Unusable
    QByteArray bytes;
    struct stat st = {};
};

// What the store holds now. 4: only a regular file is read (a FIFO would
// block, a device is not the store), only the owner's (a file another user
// planted where the user's link leads is not the user's store); 7: only up
// to the bound.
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
    if (!statOf(fd.get(), &c.st) || !S_ISREG(c.st.st_mode) || (c.st.st_uid != owner && c.st.st_uid != 0))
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
        if (n < 0) {
            c.refused = Rule::WholeReplace;
            return c;
        }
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

// 9: what saves that were killed half way left behind; only ever run under the lock.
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

// 8: the old bytes under a name of their own ("name.unreadable", ".1", …).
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

// 9: a new file beside the old one, renamed over it: readers see the old
// file or the new one, never half of either.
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

// 6: a store its owner made read-only stays as it is: asked of the kernel,
// as whoever this save acts as.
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

// The store's lock, as every copy takes it; false when it cannot be had
// within the wait.
class Lock
{
public:
    Lock() = default;
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    bool take(int folder, const QByteArray &storeName);

private:
    int m_fd = -1;
};

} // namespace

Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the kernel lets go of it with the descriptor
}

// 5: the kernel's lock on the lock file: it dies with its holder, so a file that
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

Read read(const QByteArray &path)
{
    Read result;
    Identity who;
    if ((result.refused = takeOwnersPart(path, who)) != Rule::None)
        return result;
    const Place place = follow(path, who, false);
    if ((result.refused = place.refused) != Rule::None || place.absent)
        return result;
    Current now = readStore(place.folder.get(), place.name, who.uid());
    if (now.what == Content::Read)
        result.bytes = std::move(now.bytes);
    else if (now.what == Content::Unusable)
        result.refused = now.refused;
    else if (now.what == Content::TooLarge)
        result.refused = Rule::Cap;
    return result;
}

Saved update(const QByteArray &path, const std::function<bool(const QByteArray &)> &isText,
             const std::function<QByteArray(const QByteArray &)> &change)
{
    Saved saved;
    const auto refuse = [&saved](Rule rule) {
        saved.refused = rule;
        return saved;
    };
    Identity who;
    if (const Rule r = takeOwnersPart(path, who); r != Rule::None)
        return refuse(r);
    const Place place = follow(path, who, true);
    if (place.refused != Rule::None)
        return refuse(place.refused);
    if (place.absent)
        return refuse(Rule::WholeReplace);
    const int folder = place.folder.get();
    makePrivate(place, who.uid());
    Lock lock;
    if (!lock.take(folder, place.name))
        return refuse(Rule::Lock);
    removeLeftoverTemps(folder, place.name);
    const Current now = readStore(folder, place.name, who.uid());
    if (now.what == Content::Unusable)
        return refuse(now.refused); // a store that cannot be read cannot be kept
    const bool exists = now.what != Content::Absent;
    // 6: the user's own read-only store; root's leftover is the user's to replace.
    if (exists && now.st.st_uid == who.uid() && !writable(folder, place.name))
        return refuse(Rule::ReadOnly);
    QByteArray before = now.bytes;
    if (unusable(now, isText)) {
        const QByteArray kept = keepAside(folder, place.name);
        if (kept.isEmpty())
            return refuse(Rule::KeptAside);
        saved.keptAs = place.folderPath + '/' + kept;
        before.clear();
    }
    // Private whatever it was: the new file is the store's own, so a hard
    // link's other name keeps its mode.
    const mode_t mode = exists ? (now.st.st_mode & 0700) | S_IRUSR | S_IWUSR : 0600;
    const QByteArray after = change(before);
    if (after.size() > kMaxStoreBytes)
        return refuse(Rule::Cap); // 7: nothing written, nothing kept aside: the old store stands
    saved.ok = replace(folder, place.name, after, mode);
    if (!saved.ok)
        saved.refused = Rule::WholeReplace;
    return saved;
}

QByteArray keepAsideIfUnusable(const QByteArray &path, const std::function<bool(const QByteArray &)> &isText)
{
    Identity who;
    if (takeOwnersPart(path, who) != Rule::None)
        return QByteArray();
    const Place place = follow(path, who, false);
    if (!place.folder.valid())
        return QByteArray();
    const int folder = place.folder.get();
    Lock lock;
    if (!lock.take(folder, place.name))
        return QByteArray();
    const Current now = readStore(folder, place.name, who.uid());
    if (!unusable(now, isText))
        return QByteArray();
    const QByteArray kept = keepAside(folder, place.name);
    if (kept.isEmpty())
        return QByteArray();
    // Kept under its second name: the store itself is gone, as a first run's.
    struct stat st = {};
    if (::fstatat(folder, place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        ::unlinkat(folder, place.name.constData(), 0);
    ::fsync(folder);
    return place.folderPath + '/' + kept;
}

bool remove(const QByteArray &path)
{
    Identity who;
    if (takeOwnersPart(path, who) != Rule::None)
        return false;
    const Place place = follow(path, who, false);
    if (place.absent)
        return true;
    if (!place.folder.valid())
        return false;
    const int folder = place.folder.get();
    Lock lock;
    if (!lock.take(folder, place.name))
        return false;
    struct stat st = {};
    if (::fstatat(folder, place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode) || st.st_uid != who.uid() || ::unlinkat(folder, place.name.constData(), 0) != 0)
        return false;
    ::fsync(folder);
    return true;
}

} // namespace storefile
