#include "calculator/form1.h"
#include "core/settings.h"
#include "core/storefile.h"
#include "platform/desktop.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

// A store that cannot be written, cannot be read, or vanishes while running.
class TestDisk : public QObject
{
    Q_OBJECT

    Fixture f;

    // The save failures told, each as the reason under the message ("" where none is given).
    QStringList failuresTold() const
    {
        const QString failed = QStringLiteral("設定を保存できませんでした。");
        QStringList reasons;
        for (const QString &text : f.desktop.messageTexts())
            if (text == failed || text.startsWith(failed + QLatin1Char('\n')))
                reasons << text.mid(failed.size() + 1);
        return reasons;
    }
    int failureMessages() const { return int(failuresTold().size()); }
    static QString tooLarge() { return QStringLiteral("設定ファイルが大きくなりすぎるので、書き込みませんでした。"); }

    static int mode(const QString &path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

private Q_SLOTS:
    void init()
    {
        f.init();
        installSaveFailureMessage();
    }
    void cleanup() { f.cleanup(); }

    void unwritableStoreIsReportedAndTheProgramGoesOn()
    {
        // Nobody, root included, can create anything under /proc.
        settings::useFolder(QStringLiteral("/proc/kibora-test"));
        Fixture::start();
        Form2 *r = windows::get<Form2>();
        QCOMPARE(r->windowTitle(), QStringLiteral("相場設定"));
        ui::Text1(r)->setText(QStringLiteral("110"));
        ui::Command1(r)->click(); // the rate's save fails: one message, and nothing says it is set
        QCOMPARE(failureMessages(), 1);
        Form1 *w = windows::get<Form1>();
        QCOMPARE(windows::existing<Form2>(), r);
        QVERIFY(!w->isVisible());
        QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110"));
        QCOMPARE(ui::Label6(w)->text(), QString());
        QCoreApplication::processEvents();
        ui::Command1(r)->click(); // again: still not saved, told again
        QCOMPARE(failureMessages(), 2);
        QCOMPARE(windows::existing<Form2>(), r);
        r->close();
        QVERIFY(w->isVisible());
        QCOMPARE(ui::Label6(w)->text(), QString());
        QCoreApplication::processEvents();
        QTest::mouseClick(ui::Option2(w), Qt::LeftButton);
        QCOMPARE(failureMessages(), 3);
        QCOMPARE(ui::Label1(w)->text(), QStringLiteral("ドル"));
        QCoreApplication::processEvents();
        w->close();
        QCOMPARE(failureMessages(), 4);
        QVERIFY(windows::ending());
    }

    // A save that fails on OK, then works (the other copy let go, the disk has
    // room again): the second OK sets the rate, with the stored rate before it
    // untouched until then.
    void rateSavedOnTheSecondTry()
    {
        QVERIFY(settings::save(keys::Ensoba, QStringLiteral("110")));
        Form1 *w = Fixture::startPastTheRateWindow();
        ui::sobahen(w)->trigger();
        Form2 *r = windows::get<Form2>();
        ui::Text1(r)->setText(QStringLiteral("111"));
        // For the moment the store cannot be written (nobody, root included, writes under /proc).
        settings::useFolder(QStringLiteral("/proc/kibora-test"));
        ui::Command1(r)->click();
        QCOMPARE(failureMessages(), 1);
        QCOMPARE(windows::existing<Form2>(), r);
        QVERIFY(!w->isVisible());
        settings::useFolder(f.dir->path());
        QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("110"));
        QCoreApplication::processEvents();
        ui::Command1(r)->click();
        QCOMPARE(failureMessages(), 1);
        QVERIFY(w->isVisible());
        QCOMPARE(ui::Label6(w)->text(), QStringLiteral("現在の相場は1ドル=111円です。"));
        QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("111"));
        ui::Text1(w)->setText(QStringLiteral("1110"));
        ui::Command1(w)->click();
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("10"));
    }

    // A store near its size bound: a save that would take it past the bound is
    // refused (told, nothing written), so the store never turns unreadable;
    // OK's rate and time go together or not at all; closing the program
    // there leaves every key readable.
    void storeAtItsBound_data()
    {
        QTest::addColumn<QString>("what"); // "new key", "OK", "close"
        QTest::newRow("a new key past the bound") << "new key";
        QTest::newRow("OK whose time would pass it") << "OK";
        QTest::newRow("closing the program there") << "close";
    }
    void storeAtItsBound()
    {
        QFETCH(QString, what);
        const QString path = settings::filePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QByteArray head = "[Setting]\nEnsoba=100\nTuka=ユーロ\nPad=";
        // Room for Ensoba=110.5 (two bytes more), none for a new line (Jikoku, Tp).
        const QByteArray store = head + QByteArray(storefile::kMaxStoreBytes - head.size() - 5, 'x') + "\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(store), qint64(store.size()));
        }
        if (what == "new key") {
            QVERIFY(!settings::save(keys::Sshitei, QStringLiteral("100")));
            QCOMPARE(failuresTold(), QStringList{tooLarge()});
        } else if (what == "OK") {
            Fixture::start();
            Form2 *r = windows::get<Form2>();
            ui::Text1(r)->setText(QStringLiteral("110.5"));
            ui::Command1(r)->click();
            QCOMPARE(failuresTold(), QStringList{tooLarge()});
            QCOMPARE(windows::existing<Form2>(), r); // still open, with what was typed
            QCOMPARE(ui::Text1(r)->text(), QStringLiteral("110.5"));
        } else {
            Form1 *w = Fixture::startPastTheRateWindow();
            QVERIFY(w);
            w->close();
            QVERIFY(windows::ending());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), store);
        QVERIFY(!QFile::exists(path + QStringLiteral(".unreadable")));
        QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("100"));
        QCOMPARE(settings::read(keys::Tuka), QStringLiteral("ユーロ"));
        QVERIFY(!settings::contains(keys::Jikoku));
    }

    // A store that cannot be read is told at start, in a box naming where its
    // bytes were kept: through the store's own link, beside the file it leads to.
    void unreadableStoreToldAtStart_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("UTF-16") << false << QByteArray("\xFF\xFE[\0S\0");
        QTest::newRow("UTF-16 through the store's link") << true << QByteArray("\xFF\xFE[\0S\0");
        QTest::newRow("far too large") << false
                                       << QByteArray("[Setting]\nPad=") + QByteArray(storefile::kMaxStoreBytes, 'x');
    }
    void unreadableStoreToldAtStart()
    {
        QFETCH(bool, linked);
        QFETCH(QByteArray, content);
        const QString path = settings::filePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QString dotfiles = QFileInfo(path).absolutePath() + QStringLiteral("/dotfiles");
        QVERIFY(QDir().mkpath(dotfiles));
        const QString file = linked ? dotfiles + QStringLiteral("/k.conf") : path;
        if (linked)
            QVERIFY(QFile::link(file, path));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        tellOfTheStoreAtStart();
        QCOMPARE(f.desktop.messages.size(), 1);
        const QString kept = file + QStringLiteral(".unreadable");
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("設定ファイルを読めなかったので、元の内容を ") + kept
                                                 + QStringLiteral(" に残しました。設定は初めからになります。"));
        QCOMPARE(f.desktop.messages[0].style, 48);
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), content);
        // A first run from here, told once: the next start has nothing to say.
        QVERIFY(!settings::contains(keys::Ensoba));
        tellOfTheStoreAtStart();
        QCOMPARE(f.desktop.messages.size(), 1);
        QVERIFY(settings::save(keys::Ensoba, QStringLiteral("110")));
        QCOMPARE(settings::read(keys::Ensoba), QStringLiteral("110"));
        QCOMPARE(QFileInfo(path).isSymLink(), linked);
    }

    // What else the start tells, once each, in one box: a store that is not
    // the user's, and a logout whose saves failed.
    void toldWhyAtStart_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("again");            // still so at the next start
        const QString store = QStringLiteral("%1"); // the store's path, known once the test runs
        QTest::newRow("a store of another owner")
            << "foreign file"
            << QStringLiteral("設定ファイル ") + store
                   + QStringLiteral(
                       " が別のユーザーのものか、普通のファイルではないので、使いません。設定は初めからになります。")
            << true;
        QTest::newRow("a third user's home, under sudo")
            << "third user"
            << QStringLiteral("設定ファイル ") + store
                   + QStringLiteral(" は sudo を実行したユーザーのものでも root "
                                    "のものでもないので、使いません。設定は初めからになります。")
            << true;
        QTest::newRow("a logout's saves failed")
            << "logout" << QStringLiteral("前回ログアウトしたときに、設定を保存できませんでした。") << false;
    }
    void toldWhyAtStart()
    {
        QFETCH(QString, what);
        QFETCH(QString, told);
        QFETCH(bool, again);
        if (told.contains(QLatin1String("%1")))
            told = told.arg(settings::filePath());
        if (::geteuid() != 0 && what != "logout")
            QSKIP("needs root to give files to other users");
        const QString path = settings::filePath();
        const QString configHome = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QByteArray oldSudo = qgetenv("SUDO_UID");
        const bool hadSudo = qEnvironmentVariableIsSet("SUDO_UID");
        if (what == "logout") {
            QVERIFY(settings::save(keys::Ensoba, QStringLiteral("110")));
            settings::noteUnsavedAtLogout();
        } else {
            QVERIFY(settings::save(keys::Ensoba, QStringLiteral("999")));
            const QString owned = what == "foreign file" ? path : configHome;
            QCOMPARE(::chown(QFile::encodeName(owned).constData(), 4242, 4242), 0);
            if (what == "third user")
                qputenv("SUDO_UID", "65534");
        }
        tellOfTheStoreAtStart();
        const QString readThen = settings::read(keys::Ensoba, QStringLiteral("<absent>"));
        tellOfTheStoreAtStart();
        if (hadSudo)
            qputenv("SUDO_UID", oldSudo);
        else
            qunsetenv("SUDO_UID");
        QCOMPARE(::chown(QFile::encodeName(configHome).constData(), 0, 0), 0);
        const QStringList expected = again ? QStringList{told, told} : QStringList{told};
        QCOMPARE(f.desktop.messageTexts(), expected);
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(readThen, what == "logout" ? QStringLiteral("110") : QStringLiteral("<absent>"));
    }

    void unreadableStoreGivesTheDefaults()
    {
        // A folder where the file should be: it can be neither read nor replaced.
        QDir().mkpath(settings::filePath());
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        QCOMPARE(windows::get<Form2>()->windowTitle(), QStringLiteral("相場設定"));
        QVERIFY(ui::Option1(w)->isChecked());
        QCOMPARE(ui::Label2(w)->text(), QStringLiteral("ドル"));
        QVERIFY(!ui::jidokin(w)->isChecked());
        ui::Text1(windows::get<Form2>())->setText(QStringLiteral("110"));
        ui::Command1(windows::get<Form2>())->click();
        QCOMPARE(failuresTold(),
                 QStringList{QStringLiteral("設定ファイル ") + settings::filePath()
                             + QStringLiteral(" が別のユーザーのものか、普通のファイルではないので、使いません。")});
        QVERIFY(windows::existing<Form2>()); // not saved: the rate window stays
        QVERIFY(!w->isVisible());
    }

    void vanishedStoreGivesTheDefaultsAndComesBack()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        Form1 *w = Fixture::startPastTheRateWindow();
        QVERIFY(QFile::remove(settings::filePath()));
        ui::Text1(w)->setText(QStringLiteral("220"));
        ui::Command1(w)->click();
        QCOMPARE(f.desktop.messageTexts(), QStringList{QStringLiteral("相場を設定してください。")});
        ui::Text1(windows::get<Form2>())->setText(QStringLiteral("100"));
        ui::Command1(windows::get<Form2>())->click();
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("100"));
        QCOMPARE(settings::read(keys::Tuka, QStringLiteral("ドル")), QStringLiteral("ドル"));
        QCOMPARE(mode(settings::filePath()), 0600);
        QCOMPARE(failureMessages(), 0);
    }

    void staysPrivateAcrossEverySave()
    {
        const QString path = settings::filePath();
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Setting]\nEnsoba=100\n");
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0666);
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        Fixture::start();
        Form2 *r = windows::get<Form2>();
        for (int i = 0; i < 5; ++i) {
            ui::Command3(r, i)->click();
            QCOMPARE(mode(path), 0600);
            QCOMPARE(mode(folder), 0700);
        }
        ui::Command1(r)->click();
        windows::get<Form1>()->close();
        QCOMPARE(mode(path), 0600);
        QCOMPARE(mode(folder), 0700);
    }
};

KIBORA_TEST_MAIN(TestDisk)
#include "tst_disk.moc"
