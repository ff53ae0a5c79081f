#include "calculator/form1.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "core/storefile.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"
#include "support/keylookup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSysInfo>
#include <QTest>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// The store where it should not be: not a file, behind symlinks, locked for
// good, oddly encoded, or with no home to live in. Nothing hangs, nothing is
// written through to what is not the store, and only real write failures are
// reported.
class TestStorePlaces : public QObject
{
    Q_OBJECT

    Fixture f;
    int reported = 0;

    QString path() const { return settings::filePath(); }
    QString folder() const { return QFileInfo(path()).absolutePath(); }
    QString beside(const QString &name) const { return f.dir->filePath(name); }

    static QByteArray name(const QString &p) { return QFile::encodeName(p); }

    static struct stat lstatOf(const QString &p)
    {
        struct stat st = {};
        ::lstat(name(p).constData(), &st);
        return st;
    }
    static int mode(const QString &p) { return int(lstatOf(p).st_mode & 07777); }

    static void write(const QString &p, const QByteArray &content, int fileMode = 0600)
    {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile file(p);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ::chmod(name(p).constData(), mode_t(fileMode));
    }

    static QString onDisk(const QString &file, const Key &key)
    {
        QSettings raw(file, QSettings::IniFormat);
        return raw.value(QStringLiteral("Setting/") + QLatin1String(key.name)).toString();
    }

    // A second copy that takes the store's lock and stops itself holding it.
    bool startLockHolder(QProcess *owner) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.dir->path());
        owner->setProcessEnvironment(env);
        owner->start(QStringLiteral(STORE_TOOL), {QStringLiteral("hold-lock")});
        return owner->waitForReadyRead(10000) && owner->readAllStandardOutput().trimmed() == "locked";
    }

    // The store tool as another copy would run it, on this test's store, as
    // nobody when asked (root only); its exit code, output and error text.
    struct Run {
        int code = -1;
        QString out;
        QString err;
        qint64 ms = 0;
    };
    Run tool(const QStringList &args, bool asNobody = false, const QString &configHome = QString()) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.isEmpty() ? f.dir->path() : configHome);
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        if (asNobody)
            p.start(QStringLiteral("setpriv"), asUser(nobodyUid(), args));
        else
            p.start(QStringLiteral(STORE_TOOL), args);
        Run r;
        if (!p.waitForFinished(20000))
            return r;
        r.ms = t.elapsed();
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // setpriv's arguments for the store tool as uid (its group the same number:
    // nobody's is nogroup), with args.
    static QStringList asUser(uid_t uid, const QStringList &args)
    {
        return QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                           QStringLiteral("--clear-groups"), QStringLiteral(STORE_TOOL)}
               + args;
    }

    // The store tool as uid (through setpriv), on configHome, under sudo's
    // SUDO_UID when one is given.
    Run toolAs(uid_t uid, const QStringList &args, const QString &configHome, const QString &sudoUid = QString()) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        if (sudoUid.isEmpty())
            env.remove(QStringLiteral("SUDO_UID"));
        else
            env.insert(QStringLiteral("SUDO_UID"), sudoUid);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("setpriv"), asUser(uid, args));
        Run r;
        if (!p.waitForFinished(20000))
            return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    static bool canBeNobody() { return ::geteuid() == 0 && QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")); }
    static uid_t nobodyUid() { return 65534; }
    static uid_t otherUid() { return 4242; } // a user of no name: neither nobody nor root
    static gid_t nogroupGid() { return 65534; }
    // Where nobody may reach: the test folder itself is root's 0700.
    QString shared(const QString &folderName) const
    {
        ::chmod(name(f.dir->path()).constData(), 0755);
        const QString p = beside(folderName);
        QDir().mkpath(p);
        return p;
    }
    static QByteArray bytes(const QString &p)
    {
        QFile file(p);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Saves, and how long it took.
    bool timedSave(const Key &key, const QString &value, qint64 *ms)
    {
        QElapsedTimer t;
        t.start();
        const bool ok = settings::save(key, value);
        *ms = t.elapsed();
        return ok;
    }

    // Everything in a folder as it stands: names, owners, modes and bytes.
    static QStringList snapshot(const QString &folder)
    {
        QStringList all;
        const QDir d(folder);
        for (const QString &entry :
             d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString p = d.filePath(entry);
            const struct stat st = lstatOf(p);
            all << QStringLiteral("%1 %2:%3 %4 %5")
                       .arg(entry)
                       .arg(st.st_uid)
                       .arg(st.st_gid)
                       .arg(st.st_mode, 0, 8)
                       .arg(QString::fromLatin1(bytes(p).toHex().left(64)));
        }
        return all;
    }
    static void own(const QString &p, uid_t uid) { QVERIFY(::lchown(name(p).constData(), uid, gid_t(uid)) == 0); }
    // A started helper that stops with the test.
    struct Started {
        std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
        ~Started()
        {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    };
    static bool startAs(Started *s, uid_t uid, const QStringList &args)
    {
        s->p->start(QStringLiteral("setpriv"), asUser(uid, args));
        return s->p->waitForReadyRead(10000);
    }

private Q_SLOTS:
    void init()
    {
        f.init();
        reported = 0;
        settings::setSaveFailureHandler([this](settings::Refusal) { ++reported; });
        QDir().mkpath(folder());
    }
    void cleanup() { f.cleanup(); }

    // Not a regular file: never opened, the defaults are read, a save fails at once.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("symlink to a device node") << "device";
        QTest::newRow("symlink loop") << "loop";
    }
    void notAFile()
    {
        QFETCH(QString, kind);
        QString thing = path();
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(name(path()).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path()));
        } else if (kind == "device") {
            thing = beside(QStringLiteral("null-node"));
            if (::mknod(name(thing).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
            QVERIFY(QFile::link(thing, path()));
        } else {
            QVERIFY(QFile::link(path() + QStringLiteral(".other"), path()));
            QVERIFY(QFile::link(path(), path() + QStringLiteral(".other")));
        }
        const auto before = lstatOf(thing);

        QElapsedTimer t;
        t.start();
        Fixture::start(); // a FIFO once blocked here for good
        Form2 *rate = windows::get<Form2>();
        QCOMPARE(rate->windowTitle(), QStringLiteral("相場設定"));
        QCOMPARE(settings::read(keys::Tuka, QStringLiteral("ドル")), QStringLiteral("ドル"));
        ui::Text1(rate)->setText(QStringLiteral("110"));
        ui::Command1(rate)->click();
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(reported >= 1);
        QCOMPARE(windows::existing<Form2>(), rate); // not saved: the rate window stays
        // What stood there stands there still.
        const auto after = lstatOf(thing);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // Privacy holds where the file really lives, and a shared folder keeps its mode.
    void behindSymlinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink to a 0644 file") << "file";
        QTest::newRow("dangling symlink") << "dangling";
        QTest::newRow("symlinked folder") << "folder";
    }
    void behindSymlinks()
    {
        QFETCH(QString, kind);
        const QString elsewhere = beside(QStringLiteral("dotfiles"));
        QVERIFY(QDir().mkpath(elsewhere));
        QString real = elsewhere + QStringLiteral("/Kibora.conf");
        if (kind == "file") {
            write(real, "[Setting]\nEnsoba=100\n", 0644);
            QVERIFY(QFile::link(real, path()));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(real, path()));
        } else {
            QVERIFY(QDir(folder()).removeRecursively());
            ::chmod(name(elsewhere).constData(), 02775);
            QVERIFY(QFile::link(elsewhere, folder()));
        }
        QVERIFY(settings::save(keys::Text1, QStringLiteral("12345")));
        QCOMPARE(reported, 0);
        QCOMPARE(onDisk(real, keys::Text1), QStringLiteral("12345"));
        QCOMPARE(mode(real), 0600);
        if (kind == "folder") {
            QVERIFY(S_ISLNK(lstatOf(folder()).st_mode));
            QCOMPARE(mode(elsewhere), 02775);
        } else {
            QVERIFY(S_ISLNK(lstatOf(path()).st_mode));
        }
        if (kind == "file")
            QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("100"));
    }

    // Only a live copy's lock makes a save wait (two seconds at most), and then
    // fail; a lock file nobody holds is no lock, whatever it holds; one that is
    // not a regular file is never opened: it is removed and made anew, and
    // where it cannot be (a folder with something in it) the save fails at
    // once. A failed value is gone: not read back, and not written by the next save.
    void stuckLock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome"); // "fails at once", "waits, fails", "saves at once"
        QTest::newRow("lock is a folder") << "folder"
                                          << "saves at once";
        QTest::newRow("lock is a folder with a file in it") << "full folder"
                                                            << "fails at once";
        QTest::newRow("lock is a dangling symlink") << "dangling"
                                                    << "saves at once";
        QTest::newRow("lock is a symlink loop") << "loop"
                                                << "saves at once";
        QTest::newRow("lock is a symlink to /dev/zero") << "zero"
                                                        << "saves at once";
        QTest::newRow("lock is a FIFO") << "fifo"
                                        << "saves at once";
        QTest::newRow("lock is a socket") << "socket"
                                          << "saves at once";
        QTest::newRow("lock of another host") << "host"
                                              << "saves at once";
        QTest::newRow("lock naming a dead copy") << "dead"
                                                 << "saves at once";
        QTest::newRow("empty lock file") << "empty"
                                         << "saves at once";
        QTest::newRow("garbage lock file") << "garbage"
                                           << "saves at once";
        QTest::newRow("owner stopped while holding it") << "stopped"
                                                        << "waits, fails";
    }
    void stuckLock()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        QVERIFY(settings::save(keys::Tuka, QStringLiteral("ユーロ")));
        QVERIFY(settings::save(keys::Ensoba, QStringLiteral("100")));
        const QString lock = path() + QStringLiteral(".lock");
        QFile::remove(lock); // the saves above leave an empty one
        QProcess owner;
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(lock));
        } else if (kind == "full folder") {
            QVERIFY(QDir().mkpath(lock));
            write(lock + QStringLiteral("/kept"), "x");
        } else if (kind == "zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lock));
        } else if (kind == "socket") {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un addr = {};
            addr.sun_family = AF_UNIX;
            const QByteArray at = name(lock);
            QVERIFY(size_t(at.size()) < sizeof addr.sun_path);
            std::memcpy(addr.sun_path, at.constData(), size_t(at.size()));
            const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            ::close(fd);
            QCOMPARE(bound, 0);
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(beside(QStringLiteral("nowhere")), lock));
        } else if (kind == "loop") {
            QVERIFY(QFile::link(lock + QStringLiteral("2"), lock));
            QVERIFY(QFile::link(lock, lock + QStringLiteral("2")));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(name(lock).constData(), 0600), 0);
        } else if (kind == "host") {
            write(lock, "4242\nkibora\nsomewhere-else.invalid\n");
        } else if (kind == "dead") {
            write(lock, QByteArray::number(0x3fffffff) + "\nkibora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        } else if (kind == "empty") {
            write(lock, QByteArray());
        } else if (kind == "garbage") {
            write(lock, QByteArray(5000, '\xff'));
        } else {
            QVERIFY(startLockHolder(&owner));
        }

        qint64 ms = 0;
        const bool saved = timedSave(keys::Ensoba, QStringLiteral("110.5"), &ms);
        if (outcome == "saves at once") {
            QVERIFY(saved);
            QVERIFY2(ms < 300, qPrintable(QString::number(ms)));
            QCOMPARE(reported, 0);
            QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("110.5"));
            QCOMPARE(onDisk(path(), keys::Tuka), QStringLiteral("ユーロ"));
            // Made anew as a lock of its own: a plain file, where a link led nowhere it named.
            QVERIFY(S_ISREG(lstatOf(lock).st_mode));
            return;
        }
        QVERIFY(!saved);
        if (outcome == "waits, fails")
            QVERIFY2(ms >= 1500 && ms < 3500, qPrintable(QString::number(ms)));
        else
            QVERIFY2(ms < 300, qPrintable(QString::number(ms)));
        QCOMPARE(reported, 1);
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("100"));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("100"));

        if (kind == "stopped") {
            owner.kill();
            owner.waitForFinished(5000);
        } else {
            QVERIFY(QFile::remove(lock) || QDir(lock).removeRecursively());
            QFile::remove(lock + QStringLiteral("2"));
        }
        QVERIFY(timedSave(keys::Opt, QStringLiteral("0"), &ms));
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("100"));
        QCOMPARE(onDisk(path(), keys::Opt), QStringLiteral("0"));
        QCOMPARE(onDisk(path(), keys::Tuka), QStringLiteral("ユーロ"));
        QCOMPARE(reported, 1);
    }

    // Copy A fails to save while copy B holds the lock; B then saves a rate of
    // its own. A's next save (of something else) must not bring 111 back.
    void failedSaveNeverComesBack()
    {
        QVERIFY(settings::save(keys::Ensoba, QStringLiteral("100")));
        QProcess holder;
        QVERIFY(startLockHolder(&holder));
        qint64 ms = 0;
        QVERIFY(!timedSave(keys::Ensoba, QStringLiteral("111"), &ms));
        QVERIFY2(ms < 3500, qPrintable(QString::number(ms)));
        QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("100"));
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        const Run b = tool({QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("122")});
        QCOMPARE(b.code, 0);
        QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("122"));
        QVERIFY(timedSave(keys::Opt, QStringLiteral("0"), &ms));
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("122"));
        QCOMPARE(tool({QStringLiteral("read"), QStringLiteral("Ensoba")}).out, QStringLiteral("122"));
        QCOMPARE(reported, 1);
    }

    // A lock that cannot be made at all is not waited for.
    void lockCannotBeMade()
    {
        write(path(), "[Setting]\nEnsoba=100\n");
        const QByteArray before = bytes(path());
        if (::geteuid() != 0) {
            QCOMPARE(::chmod(name(folder()).constData(), 0500), 0);
            qint64 ms = 0;
            QVERIFY(!timedSave(keys::Ensoba, QStringLiteral("110"), &ms));
            ::chmod(name(folder()).constData(), 0700);
            QVERIFY2(ms < 300, qPrintable(QString::number(ms)));
        } else {
            // Root writes anywhere: the read-only folder is nobody's.
            if (!canBeNobody())
                QSKIP("root without setpriv cannot make a folder it may not write");
            const QString home = shared(QStringLiteral("ro-home"));
            const QString store = home + QStringLiteral("/Kibora/Kibora.conf");
            write(store, "[Setting]\nEnsoba=100\n", 0644);
            for (const QString &p : {home, home + QStringLiteral("/Kibora"), store})
                QCOMPARE(::chown(name(p).constData(), nobodyUid(), nogroupGid()), 0);
            ::chmod(name(home + QStringLiteral("/Kibora")).constData(), 0500);
            const Run r = tool({QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("110")}, true, home);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.ms < 500, qPrintable(QString::number(r.ms)));
            QCOMPARE(bytes(store), before);
        }
        QCOMPARE(bytes(path()), before);
    }

    // Another user's folder, or another user's symlink as the store, leads
    // somewhere this user did not choose: never read, never written.
    void anotherUsersStoreIsNotUsed_data()
    {
        QTest::addColumn<bool>("foreignFolder");
        QTest::newRow("folder of another user, symlink to the victim") << true;
        QTest::newRow("own folder, symlink of another user") << false;
    }
    void anotherUsersStoreIsNotUsed()
    {
        QFETCH(bool, foreignFolder);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to make a folder of another user and run as nobody");
        const QString victim = shared(QStringLiteral("victim")) + QStringLiteral("/precious.conf");
        write(victim, "[Setting]\nEnsoba=100\n", 0666);
        const QString xdg = shared(QStringLiteral("world"));
        ::chmod(name(xdg).constData(), 01777);
        const QString folder = xdg + QStringLiteral("/Kibora");
        QVERIFY(QDir().mkpath(folder));
        if (!foreignFolder)
            QCOMPARE(::chown(name(folder).constData(), nobodyUid(), nogroupGid()), 0);
        QVERIFY(QFile::link(victim, folder + QStringLiteral("/Kibora.conf")));
        // Made by a third user: root's own links are trusted, like the system's.
        QCOMPARE(::lchown(name(folder + QStringLiteral("/Kibora.conf")).constData(), otherUid(), otherUid()), 0);
        const QByteArray before = bytes(victim);
        QElapsedTimer t;
        t.start();
        const Run read = tool({QStringLiteral("read"), QStringLiteral("Ensoba")}, true, xdg);
        const Run save = tool({QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("1")}, true, xdg);
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(read.out, QStringLiteral("<absent>"));
        QCOMPARE(save.code, 1);
        QCOMPARE(bytes(victim), before);
        QVERIFY(S_ISLNK(lstatOf(folder + QStringLiteral("/Kibora.conf")).st_mode));
    }

    // The user's own link leads into a shared sticky folder, where another
    // user planted the file: it is not the user's store, for the user or for
    // root on the user's store. Not read, not written; a save says it failed.
    void plantedStoreOfAnotherOwner_data()
    {
        QTest::addColumn<QString>("who");
        QTest::newRow("the user") << "user";
        QTest::newRow("root on the user's store") << "root";
        QTest::newRow("the third user, on the user's config") << "third";
    }
    void plantedStoreOfAnotherOwner()
    {
        QFETCH(QString, who);
        const bool asNobody = who == "user";
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to plant a file of another user");
        const QString sticky = shared(QStringLiteral("sticky"));
        ::chmod(name(sticky).constData(), 01777);
        const QString planted = sticky + QStringLiteral("/k.conf");
        write(planted, "[Setting]\nEnsoba=999\n", 0666);
        own(planted, otherUid());
        const QString config = shared(QStringLiteral("config"));
        own(config, nobodyUid());
        const QString folder = config + QStringLiteral("/Kibora");
        QVERIFY(QDir().mkpath(folder));
        own(folder, nobodyUid());
        QVERIFY(QFile::link(planted, folder + QStringLiteral("/Kibora.conf")));
        own(folder + QStringLiteral("/Kibora.conf"), nobodyUid());
        const QByteArray before = bytes(planted);
        QString read;
        bool saved = true;
        if (asNobody) {
            read = tool({QStringLiteral("read"), QStringLiteral("Ensoba")}, true, config).out;
            saved =
                tool({QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("1")}, true, config).code == 0;
        } else if (who == "third") {
            // Its own file, but through the user's link: not its store either.
            read = toolAs(otherUid(), {QStringLiteral("read"), QStringLiteral("Ensoba")}, config).out;
            saved =
                toolAs(otherUid(), {QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("1")}, config).code
                == 0;
        } else {
            settings::useFolder(config);
            read = settings::contains(keys::Ensoba) ? settings::read(keys::Ensoba) : QStringLiteral("<absent>");
            saved = settings::save(keys::Ensoba, QStringLiteral("1"));
            QCOMPARE(reported, 1);
        }
        QCOMPARE(read, QStringLiteral("<absent>"));
        QVERIFY(!saved);
        QCOMPARE(bytes(planted), before);
        QCOMPARE(lstatOf(planted).st_uid, otherUid());
    }

    // Whose store root is on: the config home's owner (or the home's, above a
    // config home not made yet), decided once; under sudo only the sudo
    // user's. Homes may sit in a third user's folder; root never makes a
    // missing home; a third user who renames the home and plants one of
    // their own gets nothing of root's run. Every row as root, as the user
    // (nobody, through setpriv) and as the third user.
    void whoseStore_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("sudoUid"); // empty: not under sudo
        QTest::addColumn<QString>("who");     // root, user, third
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("read"); // before the save
        struct Row {
            const char *name;
            const char *setup;
            const char *sudo;
            bool root, user, third; // stored
        };
        const Row rows[] = {
            {"home in a third user's folder", "home", "", true, true, false},
            {"home in a third user's folder, sudo by the user", "home", "65534", true, true, false},
            {"a third user's home, under sudo", "home", "4243", false, true, false},
            {"the home renamed and another planted, under sudo", "planted", "65534", false, false, true},
            {"a missing home", "missing", "", false, false, false},
            {".config a link to the user's folder in a third user's", "linked", "65534", true, true, false},
        };
        for (const Row &r : rows)
            for (const char *who : {"root", "user", "third"}) {
                const bool stored = QByteArray(who) == "root" ? r.root : QByteArray(who) == "user" ? r.user : r.third;
                // The third user's own planted store is theirs to read.
                const bool own = QByteArray(who) == "third" && QByteArray(r.setup) == "planted";
                QTest::newRow(qPrintable(QStringLiteral("%1, as %2").arg(QLatin1String(r.name), QLatin1String(who))))
                    << r.setup << r.sudo << who << stored << (own ? "999" : "<absent>");
            }
    }
    void whoseStore()
    {
        QFETCH(QString, setup);
        QFETCH(QString, sudoUid);
        QFETCH(QString, who);
        QFETCH(bool, stored);
        QFETCH(QString, read);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to make homes of other users");
        // /srv/users, the third user's, holding the user's home.
        const QString users = shared(QStringLiteral("users"));
        own(users, otherUid());
        const QString home = users + QStringLiteral("/dave");
        QVERIFY(QDir().mkpath(home));
        own(home, nobodyUid());
        QString config = home + QStringLiteral("/.config");
        QString planted;
        if (setup == "planted") {
            QVERIFY(QDir().rename(home, users + QStringLiteral("/dave.old")));
            planted = config + QStringLiteral("/Kibora/Kibora.conf");
            write(planted, "[Setting]\nEnsoba=999\n", 0644);
            for (const QString &p : {home, config, config + QStringLiteral("/Kibora"), planted})
                own(p, otherUid());
        } else if (setup == "missing") {
            config = beside(QStringLiteral("gone")) + QStringLiteral("/.config");
        } else if (setup == "linked") {
            const QString elsewhere = shared(QStringLiteral("data")) + QStringLiteral("/dave-config");
            own(beside(QStringLiteral("data")), otherUid());
            QVERIFY(QDir().mkpath(elsewhere));
            own(elsewhere, nobodyUid());
            QVERIFY(QFile::link(elsewhere, config));
            own(config, nobodyUid());
        }
        const QByteArray before = planted.isEmpty() ? QByteArray() : bytes(planted);
        QString got;
        bool saved = false;
        if (who == "root") {
            const QByteArray oldSudo = qgetenv("SUDO_UID");
            const bool hadSudo = qEnvironmentVariableIsSet("SUDO_UID");
            if (sudoUid.isEmpty())
                qunsetenv("SUDO_UID");
            else
                qputenv("SUDO_UID", sudoUid.toLatin1());
            settings::useFolder(config);
            got = settings::read(keys::Ensoba, QStringLiteral("<absent>"));
            saved = settings::save(keys::Ensoba, QStringLiteral("110"));
            if (hadSudo)
                qputenv("SUDO_UID", oldSudo);
            else
                qunsetenv("SUDO_UID");
        } else {
            const uid_t uid = who == "user" ? nobodyUid() : otherUid();
            got = toolAs(uid, {QStringLiteral("read"), QStringLiteral("Ensoba")}, config, sudoUid).out;
            saved =
                toolAs(uid, {QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("110")}, config, sudoUid)
                    .code
                == 0;
        }

        QCOMPARE(got, read);
        QCOMPARE(saved, stored);
        const QString store = config + QStringLiteral("/Kibora/Kibora.conf");
        if (stored) {
            QCOMPARE(onDisk(store, keys::Ensoba), QStringLiteral("110"));
            const uid_t owner = who == "third" ? otherUid() : nobodyUid();
            for (const QString &p : {store, config + QStringLiteral("/Kibora")})
                QCOMPARE(lstatOf(p).st_uid, owner);
            // And the owner's own runs go on with it.
            const Run mine = toolAs(owner, {QStringLiteral("read"), QStringLiteral("Ensoba")}, config);
            QCOMPARE(mine.out, QStringLiteral("110"));
        } else if (setup == "planted") {
            QCOMPARE(bytes(planted), before);
            QCOMPARE(lstatOf(planted).st_uid, otherUid());
        } else if (setup == "missing") {
            QVERIFY(!QFileInfo::exists(beside(QStringLiteral("gone"))));
        } else {
            QVERIFY(!QFileInfo::exists(config + QStringLiteral("/Kibora")));
        }
    }

    // The third user renames the home and plants one of their own, over and
    // over, while root saves under sudo as the user: every try checked, no
    // read gives the planted rate and nothing of root's run lands in the
    // third user's files.
    void plantingRacerUnderSudo()
    {
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to run the third user's racer");
        const QString users = shared(QStringLiteral("users"));
        own(users, otherUid());
        const QString home = users + QStringLiteral("/dave");
        const QString fake = users + QStringLiteral("/fake");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
        own(home, nobodyUid());
        own(home + QStringLiteral("/.config"), nobodyUid());
        const QString plantedFolder = fake + QStringLiteral("/.config/Kibora");
        write(plantedFolder + QStringLiteral("/Kibora.conf"), "[Setting]\nEnsoba=999\n", 0666);
        for (const QString &p :
             {fake, fake + QStringLiteral("/.config"), plantedFolder, plantedFolder + QStringLiteral("/Kibora.conf")})
            own(p, otherUid());
        ::chmod(name(plantedFolder).constData(), 0777); // the third user leaves it open to anyone
        // Held by inode: the names swap under the test too.
        const QByteArray plantedName = name(plantedFolder);
        const int planted = ::open(plantedName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(planted >= 0);
        const auto plantedNow = [planted] {
            QStringList all;
            const int copy = ::dup(planted);
            DIR *dir = ::fdopendir(copy);
            ::rewinddir(dir);
            while (const dirent *e = ::readdir(dir)) {
                struct stat st = {};
                ::fstatat(planted, e->d_name, &st, AT_SYMLINK_NOFOLLOW);
                QByteArray content;
                const int fd = ::openat(planted, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    char buf[256];
                    const ssize_t n = ::read(fd, buf, sizeof buf);
                    content = QByteArray(buf, n > 0 ? int(n) : 0);
                    ::close(fd);
                }
                all << QStringLiteral("%1 %2 %3")
                           .arg(QLatin1String(e->d_name))
                           .arg(st.st_uid)
                           .arg(QString::fromLatin1(content.toHex()));
            }
            ::closedir(dir);
            all.sort();
            return all;
        };
        const QStringList before = plantedNow();
        const QByteArray oldSudo = qgetenv("SUDO_UID");
        const bool hadSudo = qEnvironmentVariableIsSet("SUDO_UID");
        qputenv("SUDO_UID", "65534");
        Started racer;
        QVERIFY(startAs(&racer, otherUid(), {QStringLiteral("swap"), home, fake}));
        settings::useFolder(home + QStringLiteral("/.config"));
        int landed = 0;
        int plantedRead = 0;
        int saved = 0;
        const int tries = 300;
        for (int i = 0; i < tries; ++i) {
            if (settings::read(keys::Ensoba, QString()) == QStringLiteral("999"))
                ++plantedRead;
            if (settings::save(keys::Ensoba, QString::number(i)))
                ++saved;
            if (plantedNow() != before)
                ++landed;
        }
        const bool raced = racer.p->state() == QProcess::Running;
        racer.p->kill();
        racer.p->waitForFinished(5000);
        // How many got through depends on how the two share the processors;
        // what matters is that none went astray.
        qInfo() << saved << "of" << tries << "saves went through while the names swapped";
        // The race over, the user's home back under its name: root's save is the user's.
        if (lstatOf(home).st_uid != nobodyUid())
            QCOMPARE(::renameat2(AT_FDCWD, name(home).constData(), AT_FDCWD, name(fake).constData(), RENAME_EXCHANGE),
                     0);
        const bool savedAfter = settings::save(keys::Ensoba, QStringLiteral("110"));
        if (hadSudo)
            qputenv("SUDO_UID", oldSudo);
        else
            qunsetenv("SUDO_UID");
        const QStringList plantedAfter = plantedNow();
        ::close(planted);
        QVERIFY(raced); // it raced all along
        QCOMPARE(plantedRead, 0);
        QCOMPARE(landed, 0);
        QCOMPARE(plantedAfter, before);
        QVERIFY(savedAfter);
        const QString store = home + QStringLiteral("/.config/Kibora/Kibora.conf");
        QCOMPARE(onDisk(store, keys::Ensoba), QStringLiteral("110"));
        QCOMPARE(lstatOf(store).st_uid, nobodyUid());
        QCOMPARE(lstatOf(home + QStringLiteral("/.config/Kibora")).st_uid, nobodyUid());
    }

    // sudo with the user's HOME: root writes the user's store, which stays the user's.
    void rootKeepsTheUsersOwner_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("store there") << true;
        QTest::newRow("store folder made by root") << false;
    }
    void rootKeepsTheUsersOwner()
    {
        QFETCH(bool, folderThere);
        if (::geteuid() != 0)
            QSKIP("only root can write a store another user owns");
        const QString config = shared(QStringLiteral("user-config"));
        QCOMPARE(::chown(name(config).constData(), nobodyUid(), nogroupGid()), 0);
        const QString store = config + QStringLiteral("/Kibora/Kibora.conf");
        if (folderThere) {
            write(store, "[Setting]\nEnsoba=100\n", 0600);
            QCOMPARE(::chown(name(store).constData(), nobodyUid(), nogroupGid()), 0);
            QCOMPARE(::chown(name(config + QStringLiteral("/Kibora")).constData(), nobodyUid(), nogroupGid()), 0);
        }
        settings::useFolder(config);
        QElapsedTimer t;
        t.start();
        QVERIFY(settings::save(keys::Tuka, QStringLiteral("ユーロ")));
        QVERIFY(t.elapsed() < 1000);
        for (const QString &p : {store, config + QStringLiteral("/Kibora")}) {
            QCOMPARE(lstatOf(p).st_uid, nobodyUid());
            QCOMPARE(lstatOf(p).st_gid, nogroupGid());
        }
        QCOMPARE(mode(store), 0600);
        // And the user can go on using it. (Judged by the file: a sanitizer
        // build cannot trace a process that changed its user, and fails its exit.)
        if (canBeNobody()) {
            tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("0")}, true, config);
            QVERIFY(bytes(store).contains("\nOpt=0\n"));
        }
    }

    // A hard-linked store becomes a file of its own; the other name is untouched.
    void hardLinkedStore()
    {
        write(path(), "[Setting]\nEnsoba=100\n", 0644);
        const QString other = beside(QStringLiteral("other-name.conf"));
        QCOMPARE(::link(name(path()).constData(), name(other).constData()), 0);
        QElapsedTimer t;
        t.start();
        QVERIFY(settings::save(keys::Tuka, QStringLiteral("ユーロ")));
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(mode(other), 0644);
        QCOMPARE(bytes(other), QByteArray("[Setting]\nEnsoba=100\n"));
        QCOMPARE(mode(path()), 0600);
        QCOMPARE(onDisk(path(), keys::Tuka), QStringLiteral("ユーロ"));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("100"));
    }

    // A store that is not UTF-8 text reads as the defaults; its bytes are kept
    // beside it, once, before a new store is written.
    void storeThatIsNotText_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QString text = QStringLiteral("[Setting]\nEnsoba=100\nTuka=ユーロ\n");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE")
                                       + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::newRow("invalid UTF-8 line") << QByteArray("[Setting]\nEnsoba=100\nTuka=\xa5\xc9\xa5\xeb\n");
    }
    void storeThatIsNotText()
    {
        QFETCH(QByteArray, content);
        write(path(), content);
        QCOMPARE(tool({QStringLiteral("read"), QStringLiteral("Tuka")}).out, QStringLiteral("<absent>"));
        const Run first = tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("0")});
        QCOMPARE(first.code, 0);
        QVERIFY2(first.ms < 1000, qPrintable(QString::number(first.ms)));
        QCOMPARE(first.err.count(QStringLiteral(".unreadable")), 1);
        QCOMPARE(bytes(path() + QStringLiteral(".unreadable")), content);
        QCOMPARE(bytes(path()), QByteArray("[Setting]\nOpt=0\n"));
        const Run second = tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("1")});
        QCOMPARE(second.code, 0);
        QCOMPARE(second.err, QString());
        QCOMPARE(bytes(path() + QStringLiteral(".unreadable")), content);
    }

    // Texts that look like QSettings' typed forms are texts: read as they
    // stand, and their lines untouched by a save of another key.
    void atFormsStayText_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("@Rect") << QByteArray("Tuka=@Rect(1 2 3 4)") << QStringLiteral("@Rect(1 2 3 4)");
        QTest::newRow("@Invalid") << QByteArray("M1=@Invalid()") << QStringLiteral("@Invalid()");
        QTest::newRow("@ByteArray") << QByteArray("M0=@ByteArray(abc)") << QStringLiteral("@ByteArray(abc)");
        QTest::newRow("@@") << QByteArray("M2=@@x") << QStringLiteral("@x");
        QTest::newRow("@Variant") << QByteArray("M3=@Variant(\\0\\0\\0\\x7f)")
                                  << QStringLiteral("@Variant(\0\0\0\x7f)");
    }
    void atFormsStayText()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        const QByteArray content = "[Setting]\n" + line + "\nEnsoba=100\n";
        write(path(), content);
        const Key *key = keyNamed(line.left(line.indexOf('=')).constData());
        QVERIFY(key);
        QCOMPARE(settings::read(*key), text);
        QElapsedTimer t;
        t.start();
        QVERIFY(settings::save(keys::Opt, QStringLiteral("0")));
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(bytes(path()), content + "Opt=0\n");
        QCOMPARE(settings::read(*key), text);
        // And written by the program, it comes back the same.
        QVERIFY(settings::save(keys::Tuka, text));
        QCOMPARE(settings::read(keys::Tuka), text);
    }

    // A home whose name is not UTF-8 (EUC-JP here) keeps its store where it is.
    void homeNameNotUtf8()
    {
        const QByteArray home = name(f.dir->path()) + "/\xa5\xad\xa5\xdc\xa5\xe9";
        QCOMPARE(::mkdir(home.constData(), 0700), 0);
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home);
        settings::useUserFolder();
        const bool saved = settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        const QString read = settings::read(keys::Tuka);
        const QByteArray where = settings::store::filePath();
        qputenv("XDG_CONFIG_HOME", oldXdg);
        qputenv("HOME", oldHome);
        // The temporary folder cannot remove a name Qt cannot spell.
        const auto removeHome = qScopeGuard([&home] {
            ::nftw(
                home.constData(), [](const char *p, const struct stat *, int, FTW *) { return ::remove(p); }, 8,
                FTW_DEPTH | FTW_PHYS);
        });
        QVERIFY(saved);
        QCOMPARE(read, QStringLiteral("ユーロ"));
        QCOMPARE(where, home + "/.config/Kibora/Kibora.conf");
        struct stat st = {};
        QCOMPARE(::stat(where.constData(), &st), 0);
        // Nothing beside the home (no folder with U+FFFD in its name).
        QList<QByteArray> entries;
        if (DIR *d = ::opendir(name(f.dir->path()).constData())) {
            while (const dirent *e = ::readdir(d))
                entries << QByteArray(e->d_name);
            ::closedir(d);
        }
        entries.removeAll("Kibora");
        entries.removeAll(".");
        entries.removeAll("..");
        QCOMPARE(entries, QList<QByteArray>{home.mid(home.lastIndexOf('/') + 1)});
    }

    void deadOwnersLockIsClearedAtOnce()
    {
        // A copy killed while it held the lock leaves the lock file behind.
        QProcess owner;
        QVERIFY(startLockHolder(&owner));
        owner.kill();
        QVERIFY(owner.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(path() + QStringLiteral(".lock")));
        qint64 ms = 0;
        QVERIFY(timedSave(keys::Ensoba, QStringLiteral("99"), &ms));
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("99"));
    }

    // A store the reader complains about but that is written fine is no failure.
    void readComplaintIsNoFailedSave_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[Setting]\nEnsoba=100\n");
        const QString text = QStringLiteral("[Setting]\nEnsoba=100\n");
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16") << utf16;
        QTest::newRow("a line without =") << QByteArray("[Setting]\nEnsoba=100\nthis line has no sign\n");
    }
    void readComplaintIsNoFailedSave()
    {
        QFETCH(QByteArray, content);
        write(path(), content);
        QVERIFY(settings::save(keys::Tuka, QStringLiteral("ユーロ")));
        QCOMPARE(reported, 0);
        QCOMPARE(onDisk(path(), keys::Tuka), QStringLiteral("ユーロ"));
        QVERIFY(settings::save(keys::Opt, QStringLiteral("0")));
        QCOMPARE(reported, 0);
    }

    // The XDG rules: a relative or empty XDG_CONFIG_HOME is ignored, so is a
    // relative HOME; with no absolute folder at all there is no store.
    void userFolder_data()
    {
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("store"); // under the test folder; empty for none
        QTest::newRow("absolute XDG_CONFIG_HOME") << "@/cfg"
                                                  << "@/home"
                                                  << "cfg/Kibora/Kibora.conf";
        QTest::newRow("relative XDG_CONFIG_HOME") << "relcfg"
                                                  << "@/home"
                                                  << "home/.config/Kibora/Kibora.conf";
        QTest::newRow("empty XDG_CONFIG_HOME") << ""
                                               << "@/home"
                                               << "home/.config/Kibora/Kibora.conf";
        QTest::newRow("relative HOME") << "relcfg"
                                       << "relhome"
                                       << "";
        QTest::newRow("no HOME") << ""
                                 << ""
                                 << "";
    }
    void userFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, store);
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        const QString oldCwd = QDir::currentPath();
        const auto env = [this](const QString &v) {
            return QFile::encodeName(QString(v).replace(u'@', f.dir->path()));
        };
        qputenv("XDG_CONFIG_HOME", env(xdg));
        qputenv("HOME", env(home));
        QVERIFY(QDir().mkpath(beside(QStringLiteral("cwd"))));
        QVERIFY(QDir().mkpath(beside(QStringLiteral("home")))); // a home is there; .config is made
        QDir::setCurrent(beside(QStringLiteral("cwd")));
        settings::useUserFolder();
        const bool saved = settings::save(keys::Ensoba, QStringLiteral("110"));
        const QString where = settings::filePath();
        const QString read = settings::read(keys::Tuka, QStringLiteral("ドル"));
        QDir::setCurrent(oldCwd);
        qputenv("XDG_CONFIG_HOME", oldXdg);
        qputenv("HOME", oldHome);

        QVERIFY(QDir(beside(QStringLiteral("cwd"))).isEmpty()); // nothing under the working folder
        QCOMPARE(read, QStringLiteral("ドル"));
        if (store.isEmpty()) {
            QVERIFY(!saved);
            QCOMPARE(reported, 1);
            QCOMPARE(where, QString());
        } else {
            QVERIFY(saved);
            QCOMPARE(where, beside(store));
            QCOMPARE(onDisk(where, keys::Ensoba), QStringLiteral("110"));
        }
    }

    // sudo keeps the user's HOME: whatever the user points the store at, root
    // writes, creates and changes nothing of root's through it. As nobody the
    // same paths fail the same way (the kernel says no).
    void rootNeverWritesWhereAUserPoints_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asNobody");
        for (const bool nobody : {false, true}) {
            const char *who = nobody ? " (nobody)" : " (root)";
            QTest::newRow(qPrintable(QStringLiteral("store symlinked onto a root file") + who)) << "file" << nobody;
            QTest::newRow(qPrintable(QStringLiteral("store folder symlinked to a root folder") + who))
                << "folder" << nobody;
            QTest::newRow(qPrintable(QStringLiteral("config home symlinked to a root folder") + who))
                << "config" << nobody;
        }
    }
    void rootNeverWritesWhereAUserPoints()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asNobody);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to stand for root and for a user");
        // Root's: a folder holding a "password file", and one its module loader reads.
        const QString rootFolder = shared(QStringLiteral("etc"));
        write(rootFolder + QStringLiteral("/Kibora.conf"), "root:x:0:0\n", 0644);
        write(rootFolder + QStringLiteral("/passwd"), "root:x:0:0\n", 0644);
        // The user's HOME, and what the user planted in it.
        const QString home = shared(QStringLiteral("home"));
        own(home, nobodyUid());
        const QString config = home + QStringLiteral("/.config");
        if (kind == "config") {
            QVERIFY(QFile::link(rootFolder, config));
        } else {
            QVERIFY(QDir().mkpath(config + QStringLiteral("/Kibora")));
            own(config, nobodyUid());
            own(config + QStringLiteral("/Kibora"), nobodyUid());
        }
        if (kind == "file")
            QVERIFY(
                QFile::link(rootFolder + QStringLiteral("/passwd"), config + QStringLiteral("/Kibora/Kibora.conf")));
        if (kind == "folder") {
            QVERIFY(QDir(config + QStringLiteral("/Kibora")).removeRecursively());
            QVERIFY(QFile::link(rootFolder, config + QStringLiteral("/Kibora")));
        }
        for (const QString &link :
             {config, config + QStringLiteral("/Kibora"), config + QStringLiteral("/Kibora/Kibora.conf")})
            if (S_ISLNK(lstatOf(link).st_mode))
                own(link, nobodyUid());
        const QStringList before = snapshot(rootFolder);

        bool saved = false;
        if (asNobody) {
            saved = tool({QStringLiteral("save"), QStringLiteral("Tuka"), QStringLiteral("x")}, true, config).code == 0;
        } else {
            settings::useFolder(config);
            saved = settings::save(keys::Tuka, QStringLiteral("x"));
        }
        QVERIFY(!saved);
        QCOMPARE(snapshot(rootFolder), before);
    }

    // Another user swaps the store's folder for a symlink to a victim's folder,
    // over and over, while saves run. Not one of them may land in the victim's.
    void folderSwappedDuringSaves_data()
    {
        QTest::addColumn<bool>("rootSaves"); // else nobody saves in a config home another user owns
        QTest::newRow("root on a user's store, the user swaps") << true;
        QTest::newRow("a user in another user's config home") << false;
    }
    void folderSwappedDuringSaves()
    {
        QFETCH(bool, rootSaves);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to run the attacker and the victim as other users");
        const uid_t attacker = rootSaves ? nobodyUid() : otherUid();
        const uid_t victim = rootSaves ? 0 : nobodyUid();
        const QString victimFolder = shared(QStringLiteral("victim"));
        write(victimFolder + QStringLiteral("/Kibora.conf"), "export PATH\n", 0644);
        own(victimFolder, victim);
        own(victimFolder + QStringLiteral("/Kibora.conf"), victim);
        const QString config = shared(QStringLiteral("config"));
        own(config, attacker);
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Kibora")));
        own(config + QStringLiteral("/Kibora"), rootSaves ? attacker : victim);
        QVERIFY(QFile::link(victimFolder, config + QStringLiteral("/evil")));
        own(config + QStringLiteral("/evil"), attacker);
        const QStringList before = snapshot(victimFolder);

        Started racer;
        QVERIFY(
            startAs(&racer, attacker,
                    {QStringLiteral("swap"), config + QStringLiteral("/Kibora"), config + QStringLiteral("/evil")}));
        const int tries = rootSaves ? 300 : 60;
        int landed = 0;
        settings::useFolder(config);
        for (int i = 0; i < tries; ++i) {
            if (rootSaves)
                settings::save(keys::Text1, QString::number(i));
            else
                tool({QStringLiteral("save"), QStringLiteral("Text1"), QString::number(i)}, true, config);
            if (snapshot(victimFolder) != before)
                ++landed;
        }
        QCOMPARE(racer.p->state(), QProcess::Running); // it raced all along
        QCOMPARE(landed, 0);
        QCOMPARE(snapshot(victimFolder), before);
    }

    // A store its owner made read-only stays as it is, and the refusal names
    // its rule; root on that user's store keeps it too.
    void readOnlyStoreStays_data()
    {
        QTest::addColumn<bool>("asRoot");
        QTest::newRow("the user") << false;
        QTest::newRow("root on the user's store") << true;
    }
    void readOnlyStoreStays()
    {
        QFETCH(bool, asRoot);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to make a store of another user");
        const QString config = shared(QStringLiteral("config"));
        own(config, nobodyUid());
        const QString folder = config + QStringLiteral("/Kibora");
        const QString store = folder + QStringLiteral("/Kibora.conf");
        write(store, "[Setting]\nEnsoba=123\n", 0444);
        own(folder, nobodyUid());
        own(store, nobodyUid());
        if (asRoot) {
            settings::useFolder(config);
            QVERIFY(!settings::save(keys::Ensoba, QStringLiteral("110")));
            QCOMPARE(reported, 1);
        } else {
            const Run save =
                tool({QStringLiteral("save"), QStringLiteral("Ensoba"), QStringLiteral("110")}, true, config);
            QCOMPARE(save.code, 1);
            QCOMPARE(save.err.trimmed(), QStringLiteral("refused %1").arg(int(storefile::Rule::ReadOnly)));
        }
        QCOMPARE(bytes(store), QByteArray("[Setting]\nEnsoba=123\n"));
        QCOMPARE(mode(store), 0444);
    }

    // What an older version's root run left in the user's config home: a
    // store of root's is read and replaced by the user's own; a store folder
    // of root's is read, and a save there says which rule refused it.
    void olderRootRunsLeftovers_data()
    {
        QTest::addColumn<bool>("rootsFolder");
        QTest::newRow("a store of root's in the user's folder") << false;
        QTest::newRow("a store folder of root's") << true;
    }
    void olderRootRunsLeftovers()
    {
        QFETCH(bool, rootsFolder);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to leave root's files to a user");
        const QString config = shared(QStringLiteral("config"));
        own(config, nobodyUid());
        const QString folder = config + QStringLiteral("/Kibora");
        const QString store = folder + QStringLiteral("/Kibora.conf");
        write(store, "[Setting]\nEnsoba=123\n", 0644); // root's, 0644, in a 0755 folder
        ::chmod(name(folder).constData(), 0755);
        if (!rootsFolder)
            own(folder, nobodyUid());
        const Run read = tool({QStringLiteral("read"), QStringLiteral("Ensoba")}, true, config);
        const Run save = tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("0")}, true, config);
        QCOMPARE(read.out, QStringLiteral("123"));
        if (rootsFolder) {
            QCOMPARE(save.code, 1);
            QCOMPARE(save.err.trimmed(), QStringLiteral("refused %1").arg(int(storefile::Rule::OwnFolders)));
            QCOMPARE(bytes(store), QByteArray("[Setting]\nEnsoba=123\n"));
        } else {
            QCOMPARE(save.code, 0);
            QCOMPARE(lstatOf(store).st_uid, nobodyUid());
            QCOMPARE(onDisk(store, keys::Ensoba), QStringLiteral("123"));
            QCOMPARE(onDisk(store, keys::Opt), QStringLiteral("0"));
        }
    }

    // Only the store's own folder is made private: folders above it, made or
    // not, shared or not, keep their modes; missing ones are made 0700.
    void foldersAboveKeepTheirModes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asNobody");
        QTest::newRow("0755 home without .config") << "home" << false;
        QTest::newRow("0755 home without .config (nobody)") << "home" << true;
        QTest::newRow("0755 XDG_CONFIG_HOME") << "xdg" << false;
        QTest::newRow("shared 1777 XDG_CONFIG_HOME") << "shared" << false;
        QTest::newRow("shared 1777 XDG_CONFIG_HOME (nobody)") << "shared" << true;
    }
    void foldersAboveKeepTheirModes()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asNobody);
        if (asNobody && !canBeNobody())
            QSKIP("needs root and setpriv to run as nobody");
        const QString top = shared(QStringLiteral("top"));
        const int topMode = kind == "shared" ? 01777 : 0755;
        ::chmod(name(top).constData(), mode_t(topMode));
        if (asNobody && kind != "shared")
            own(top, nobodyUid());
        const QString config = kind == "home" ? top + QStringLiteral("/.config") : top;
        const QString store = config + QStringLiteral("/Kibora/Kibora.conf");
        bool saved = false;
        if (asNobody) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("XDG_CONFIG_HOME"));
            env.insert(QStringLiteral("HOME"), top);
            if (kind != "home")
                env.insert(QStringLiteral("XDG_CONFIG_HOME"), top);
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("setpriv"),
                    asUser(nobodyUid(), {QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("0")}));
            saved = p.waitForFinished(20000); // judged by the file, as above
        } else {
            settings::useFolder(config);
            saved = settings::save(keys::Opt, QStringLiteral("0"));
        }
        QVERIFY(saved);
        QCOMPARE(onDisk(store, keys::Opt), QStringLiteral("0"));
        QCOMPARE(mode(top), topMode);
        if (kind == "home")
            QCOMPARE(mode(config), 0700);
        QCOMPARE(mode(config + QStringLiteral("/Kibora")), 0700);
        QCOMPARE(mode(store), 0600);
        if (asNobody)
            QCOMPARE(lstatOf(store).st_uid, nobodyUid());
    }

    // A lock an older root run left in the user's folder (root's own 0600 file,
    // naming a copy long dead) never stops the user's saves.
    void rootsLeftoverLockDoesNotBlockTheUser_data()
    {
        QTest::addColumn<int>("lockMode");
        QTest::newRow("0600, the user cannot open it") << 0600;
        QTest::newRow("0644") << 0644;
    }
    void rootsLeftoverLockDoesNotBlockTheUser()
    {
        QFETCH(int, lockMode);
        if (!canBeNobody())
            QSKIP("needs root (and setpriv) to leave root's lock in a user's folder");
        const QString config = shared(QStringLiteral("config"));
        own(config, nobodyUid());
        const QString folder = config + QStringLiteral("/Kibora");
        QVERIFY(QDir().mkpath(folder));
        own(folder, nobodyUid());
        write(folder + QStringLiteral("/Kibora.conf.lock"), "99999\nkibora\nhere\n", lockMode);
        // Judged by the file and the time: a sanitizer build fails the exit of
        // a process that changed its user.
        const Run r = tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("0")}, true, config);
        QVERIFY2(r.ms < 1000, qPrintable(QString::number(r.ms)));
        QCOMPARE(onDisk(folder + QStringLiteral("/Kibora.conf"), keys::Opt), QStringLiteral("0"));
    }

    // Temp files of saves killed half way are removed by the next save; other
    // files that look a little like them are not.
    void leftoverTempFilesRemoved()
    {
        QVERIFY(settings::save(keys::Ensoba, QStringLiteral("100")));
        const QStringList stale{QStringLiteral(".Kibora.conf.a1B2c3"), QStringLiteral(".Kibora.conf.XXXXXX"),
                                QStringLiteral(".Kibora.conf.000000")};
        const QStringList kept{QStringLiteral(".Kibora.conf.toolong1"), QStringLiteral(".Kibora.conf.ab-123"),
                               QStringLiteral("Kibora.conf.a1B2c3"), QStringLiteral(".Other.conf.a1B2c3")};
        for (const QString &n : stale + kept)
            write(folder() + u'/' + n, QByteArray(245000, 'x'));
        QVERIFY(settings::save(keys::Opt, QStringLiteral("0")));
        for (const QString &n : stale)
            QVERIFY2(!QFileInfo::exists(folder() + u'/' + n), qPrintable(n));
        for (const QString &n : kept)
            QVERIFY2(QFileInfo::exists(folder() + u'/' + n), qPrintable(n));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("100"));
    }

    // A store far larger than any the program writes is not read (the
    // defaults, at once), and the first save keeps it aside and says so once.
    void farTooLargeStore()
    {
        QByteArray huge = "[Setting]\nEnsoba=100\nTuka=";
        huge += QByteArray(int(storefile::kMaxStoreBytes), 'x') + "\n";
        write(path(), huge);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 20; ++i)
            QCOMPARE(settings::read(keys::Ensoba, QStringLiteral("<absent>")), QStringLiteral("<absent>"));
        QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
        const Run first = tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("0")});
        QCOMPARE(first.code, 0);
        QCOMPARE(first.err.count(QStringLiteral("kept aside")), 1);
        QCOMPARE(bytes(path() + QStringLiteral(".unreadable")), huge);
        QCOMPARE(bytes(path()), QByteArray("[Setting]\nOpt=0\n"));
        const Run second = tool({QStringLiteral("save"), QStringLiteral("Opt"), QStringLiteral("1")});
        QCOMPARE(second.err, QString());
    }
};

KIBORA_TEST_MAIN(TestStorePlaces)
#include "tst_storeplaces.moc"
