#include "core/settings.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

class TestSettings : public QObject
{
    Q_OBJECT

    Fixture f;

    // Gives the permission bits without the file type, or -1 if the path can't be examined. No
    // expected mode equals -1, so a missing file fails the comparison.
    static int mode(const QString &path)
    {
        struct stat st = {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return -1;
        return int(st.st_mode & 0777);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, and cleanup() after it,
    // which renews the fixture between cases.
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void fileLivesUnderTheUserConfigFolder()
    {
        QCOMPARE(settings::filePath(), QDir(f.dir->path()).filePath(QStringLiteral("Kibora/Kibora.conf")));
    }

    void defaults()
    {
        QCOMPARE(settings::read(keys::Ensoba, QString()), QString());
        QCOMPARE(settings::read(keys::Tuka, QStringLiteral("ドル")), QStringLiteral("ドル"));
        // Without a fallback argument, read() returns the key's own default.
        QCOMPARE(settings::read(keys::slots[0]), QStringLiteral("0"));
        QCOMPARE(settings::read(keys::Opt), QStringLiteral("1"));
        QCOMPARE(settings::readSingle(keys::Tp, 3405.0f), QStringLiteral("3405"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        // These values contain characters that the INI format or QSettings treats specially:
        // commas split lists, a semicolon starts a comment, and a leading @ marks encoded types.
        QTest::newRow("equals sign") << "A=B";
        QTest::newRow("comma") << "a,b";
        QTest::newRow("leading space") << " lead";
        QTest::newRow("variant marker") << "@Variant(x)";
        QTest::newRow("japanese") << "ユーロ";
        // A stored empty text must stay empty. Taking it for a missing key would bring back the
        // fallback ドル.
        QTest::newRow("empty") << "";
        QTest::newRow("quotes and backslash") << "\"q\\\"";
        QTest::newRow("semicolon") << "a;b";
        QTest::newRow("newline") << "a\nb";
        QTest::newRow("half-width kana") << "ﾄﾞﾙ";
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        QVERIFY(settings::save(keys::Tuka, value));
        QCOMPARE(settings::read(keys::Tuka, QStringLiteral("ドル")), value);
    }

    void groupAndApplication()
    {
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        // A separate QSettings object shows the group and key really written, independent of
        // settings::read.
        QSettings raw(settings::filePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Setting/Ensoba")).toString(), QStringLiteral("110.56"));
    }

    void fileAndFolderArePrivate()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        QCOMPARE(mode(settings::filePath()), 0600);
        QCOMPARE(mode(QFileInfo(settings::filePath()).absolutePath()), 0700);
    }

    // The file and folder exist beforehand with wider modes, set by chmod because the umask
    // affects creation. Saving a different key must narrow both and keep the Tuka entry that was
    // already there.
    void looserFileIsTightened()
    {
        const QString path = settings::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0755);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Setting]\nTuka=ユーロ\n");
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0644);
        settings::save(keys::Ensoba, QStringLiteral("110"));
        QCOMPARE(mode(path), 0600);
        QCOMPARE(mode(QFileInfo(path).absolutePath()), 0700);
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("ユーロ"));
    }

    void aWriteByAnotherCopyIsSeenAtOnce()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        // The value has now been read once, so a copy held in memory would show up as a stale 110
        // below.
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110"));
        // Another running copy rewrites the file behind this one's back.
        QFile file(settings::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Setting]\nEnsoba=123.45\nTuka=ユーロ\n");
        file.close();
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("123.45"));
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("ユーロ"));
        // And a save keeps what the other copy wrote.
        settings::save(keys::Opt, QStringLiteral("0"));
        QSettings raw(settings::filePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Setting/Tuka")).toString(), QStringLiteral("ユーロ"));
    }

    void handEditedListReadsAsText()
    {
        QDir().mkpath(QFileInfo(settings::filePath()).absolutePath());
        QFile file(settings::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QSettings reads an unquoted comma as a list separator, and a two-item list converts to
        // an empty string. read() has to join the items again to return a,b.
        file.write("[Setting]\nTuka=a,b\n");
        file.close();
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("a,b"));
    }

    void failedSaveIsReported()
    {
        int reported = 0;
        settings::setSaveFailureHandler([&](settings::Refusal) { ++reported; });
        // Nobody, root included, can create files under /proc.
        settings::useFolder(QStringLiteral("/proc/kibora-test"));
        QVERIFY(!settings::save(keys::Ensoba, QStringLiteral("110")));
        QCOMPARE(reported, 1);
        // A failed save changes nothing, not even what this copy reads.
        QCOMPARE(settings::read(keys::Ensoba, QString()), QString());
        // The handler runs for every failed save, so the count rises again. Limiting the messages
        // is a separate matter, tested next.
        QVERIFY(!settings::save(keys::Tuka, QStringLiteral("ユーロ")));
        QCOMPARE(reported, 2);
    }

    void failureMessageOncePerCommand()
    {
        installSaveFailureMessage();
        settings::useFolder(QStringLiteral("/proc/kibora-test"));
        settings::save(keys::Tp, QStringLiteral("1"));
        settings::save(keys::Lf, QStringLiteral("1"));
        // Two saves failed within one command, yet the user sees one message. Once the event loop
        // has run, a new failure may show another.
        QCOMPARE(f.desktop.messages.size(), 1);
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("設定を保存できませんでした。"));
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.desktop.messages[0].style, 48);
        QCoreApplication::processEvents(); // the next command
        settings::save(keys::Tp, QStringLiteral("1"));
        QCOMPARE(f.desktop.messages.size(), 2);
    }
};

KIBORA_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
