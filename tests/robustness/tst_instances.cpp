/*
 * Runs the store tool in separate processes on one store in a temporary folder, so that a value
 * passes between them through the file and not through memory. The tool processes get that folder
 * as XDG_CONFIG_HOME, and their answers come back as trimmed output and exit codes. QtTest runs
 * the slots in the order they are declared, on one object, so the second test starts with the
 * store that the first one left.
 */
#include "core/keys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// A key's name, as the store tool takes it.
static QString name(const Key &key)
{
    return QString::fromLatin1(key.name);
}

// Two running copies share one store.
class TestInstances : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString conf() const { return m_dir.filePath(QStringLiteral("Kibora/Kibora.conf")); }

    QProcess *tool(const QStringList &args)
    {
        // Owned by the test object, which frees the two hammer processes in the end; run() deletes
        // its own sooner.
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(STORE_TOOL), args);
        return p;
    }

    QString run(const QStringList &args)
    {
        QProcess *p = tool(args);
        p->waitForFinished(60000);
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        delete p;
        return out;
    }

private Q_SLOTS:
    void aCopyReadsWhatTheOtherSaved()
    {
        QCOMPARE(run({QStringLiteral("save"), name(keys::Tuka), QStringLiteral("ユーロ")}), QString());
        QCOMPARE(run({QStringLiteral("read"), name(keys::Tuka)}), QStringLiteral("ユーロ"));
        QCOMPARE(run({QStringLiteral("save"), name(keys::Tuka), QStringLiteral("ポンド")}), QString());
        QCOMPARE(run({QStringLiteral("read"), name(keys::Tuka)}), QStringLiteral("ポンド"));
    }

    void alternatingSavesLoseNothing()
    {
        run({QStringLiteral("save"), name(keys::Sshitei), QStringLiteral("100")});
        // QSettings reads an unquoted a,b as a list, whose toString() is empty, so this value also
        // checks the quoting.
        run({QStringLiteral("save"), name(keys::Tuka), QStringLiteral("a,b")});
        const int count = 300;
        // Both processes are started before either is waited for, so that their saves overlap.
        QProcess *a = tool({QStringLiteral("hammer"), name(keys::Ensoba), QString::number(count), name(keys::Tp)});
        QProcess *b = tool({QStringLiteral("hammer"), name(keys::Tp), QString::number(count), name(keys::Ensoba)});
        QVERIFY(a->waitForFinished(120000));
        QVERIFY(b->waitForFinished(120000));
        QCOMPARE(QString::fromUtf8(a->readAllStandardOutput()).trimmed(), QStringLiteral("0"));
        QCOMPARE(QString::fromUtf8(b->readAllStandardOutput()).trimmed(), QStringLiteral("0"));
        QCOMPARE(a->exitCode(), 0);
        QCOMPARE(b->exitCode(), 0);

        QSettings raw(conf(), QSettings::IniFormat);
        QCOMPARE(raw.status(), QSettings::NoError);
        // With count at 300 both keys must end at 299; a lower number would mean that one process
        // had put back an old value of the other's key.
        QCOMPARE(raw.value(QStringLiteral("Setting/Ensoba")).toString(), QString::number(count - 1));
        QCOMPARE(raw.value(QStringLiteral("Setting/Tp")).toString(), QString::number(count - 1));
        QCOMPARE(raw.value(QStringLiteral("Setting/Sshitei")).toString(), QStringLiteral("100"));
        QCOMPARE(raw.value(QStringLiteral("Setting/Tuka")).toString(), QStringLiteral("a,b"));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(conf()).constData(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner alone.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // No temporary files left beside the store; the lock file stays, and
        // is no lock once nobody holds it.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("Kibora"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("Kibora.conf"), QStringLiteral("Kibora.conf.lock")}));
    }
};

QTEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"
