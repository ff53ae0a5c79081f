#include "calculator/form1.h"
#include "core/settings.h"
#include "rate/form2.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        struct stat st {};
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

    // Saves, and how long it took.
    bool timedSave(const Key &key, const QString &value, qint64 *ms)
    {
        QElapsedTimer t;
        t.start();
        const bool ok = settings::save(key, value);
        *ms = t.elapsed();
        return ok;
    }

private Q_SLOTS:
    void init()
    {
        f.init();
        reported = 0;
        settings::setSaveFailureHandler([this] { ++reported; });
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
        rate->Text1->setText(QStringLiteral("110"));
        rate->Command1->click();
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(reported >= 1);
        QVERIFY(windows::get<Form1>()->isVisible());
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

    // A lock that cannot be taken fails that save within about two seconds; the
    // value is kept and goes to disk with the next save that succeeds.
    void stuckLock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("lock is a folder") << "folder";
        QTest::newRow("lock is a dangling symlink") << "dangling";
        QTest::newRow("lock is a symlink loop") << "loop";
        QTest::newRow("lock of another host") << "host";
        QTest::newRow("empty lock file") << "empty";
        QTest::newRow("owner stopped while holding it") << "stopped";
    }
    void stuckLock()
    {
        QFETCH(QString, kind);
        QVERIFY(settings::save(keys::Tuka, QStringLiteral("ユーロ")));
        const QString lock = path() + QStringLiteral(".lock");
        QProcess owner;
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(lock));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(beside(QStringLiteral("nowhere")), lock));
        } else if (kind == "loop") {
            QVERIFY(QFile::link(lock + QStringLiteral("2"), lock));
            QVERIFY(QFile::link(lock, lock + QStringLiteral("2")));
        } else if (kind == "host") {
            write(lock, "4242\nkibora\nsomewhere-else.invalid\n");
        } else if (kind == "empty") {
            write(lock, QByteArray());
        } else {
            QVERIFY(startLockHolder(&owner));
        }

        qint64 ms = 0;
        QVERIFY(!timedSave(keys::Ensoba, QStringLiteral("110.5"), &ms));
        QVERIFY2(ms >= 1500 && ms < 3500, qPrintable(QString::number(ms)));
        QCOMPARE(reported, 1);
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110.5"));
        QCOMPARE(onDisk(path(), keys::Ensoba), QString());

        if (kind == "stopped") {
            ::kill(pid_t(owner.processId()), SIGKILL);
            owner.waitForFinished(5000);
        } else {
            QVERIFY(QFile::remove(lock) || QDir(lock).removeRecursively());
            QFile::remove(lock + QStringLiteral("2"));
        }
        QVERIFY(timedSave(keys::Opt, QStringLiteral("0"), &ms));
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        QCOMPARE(onDisk(path(), keys::Ensoba), QStringLiteral("110.5"));
        QCOMPARE(onDisk(path(), keys::Opt), QStringLiteral("0"));
        QCOMPARE(onDisk(path(), keys::Tuka), QStringLiteral("ユーロ"));
        QCOMPARE(reported, 1);
    }

    void deadOwnersLockIsClearedAtOnce()
    {
        // A copy killed while it held the lock leaves the lock file behind.
        QProcess owner;
        QVERIFY(startLockHolder(&owner));
        ::kill(pid_t(owner.processId()), SIGKILL);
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
        QTest::newRow("absolute XDG_CONFIG_HOME") << "@/cfg" << "@/home" << "cfg/Kibora/Kibora.conf";
        QTest::newRow("relative XDG_CONFIG_HOME") << "relcfg" << "@/home" << "home/.config/Kibora/Kibora.conf";
        QTest::newRow("empty XDG_CONFIG_HOME") << "" << "@/home" << "home/.config/Kibora/Kibora.conf";
        QTest::newRow("relative HOME") << "relcfg" << "relhome" << "";
        QTest::newRow("no HOME") << "" << "" << "";
    }
    void userFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, store);
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        const QByteArray oldHome = qgetenv("HOME");
        const QString oldCwd = QDir::currentPath();
        const auto env = [this](const QString &v) { return QFile::encodeName(QString(v).replace(u'@', f.dir->path())); };
        qputenv("XDG_CONFIG_HOME", env(xdg));
        qputenv("HOME", env(home));
        QVERIFY(QDir().mkpath(beside(QStringLiteral("cwd"))));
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
};

KIBORA_TEST_MAIN(TestStorePlaces)
#include "tst_storeplaces.moc"
