/*
 * Drives the whole program over a deliberately broken settings file and checks what is left on
 * disk. Each data row supplies raw file content; damagedStore() writes it where the settings live,
 * then exercise() opens the windows and works their controls. The group is read before and after
 * the run, and storecheck::judgeChanges() compares the two maps. The file must be in place before
 * exercise(), because that is where the program starts. Content that is not text or is over the
 * size bound takes another path: it must turn up unchanged in a .unreadable file.
 */
#include "calculator/form1.h"
#include "core/inifile.h"
#include "core/settings.h"
#include "core/storefile.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
#include "support/fixture.h"
#include "support/storecheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

// Whatever a hand-edited or damaged store holds, every window opens, every
// command runs, nothing crashes, and only the program's own forms are written.
class TestOddStore : public QObject
{
    Q_OBJECT

    Fixture f;

    // Builds a store in which the keys of keys::all share one value. An empty value still gives a
    // line, such as "Tuka=", so the key is present but blank rather than absent.
    static QByteArray everyKey(const QByteArray &value)
    {
        QByteArray out = "[Setting]\n";
        for (const Key &k : keys::all)
            out += QByteArray(k.name) + '=' + value + '\n';
        return out;
    }

    // Runs every command of every window once.
    void exercise()
    {
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        Form2 *r = windows::get<Form2>();
        ui::HScroll1(r)->setValue(11050);
        ui::Text1(r)->setText(QStringLiteral("110.5"));
        ui::Command3(r, 0)->click();
        ui::Command4(r, 0)->click();
        ui::Command4(r, 3)->click();
        // Set again because the commands just run may have changed the box; Check1 then acts on a
        // known text.
        ui::Text1(r)->setText(QStringLiteral("110.5"));
        ui::Check1(r)->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        QVERIFY(p); // every window opens, whatever the store holds
        {
            ui::Text1(p)->setText(QStringLiteral("0.5"));
            ui::Command2(p)->click();
            ui::Command1(p)->click();
        }
        ui::Check1(r)->setChecked(false);
        ui::Command1(r)->click();
        // Looked up afresh instead of through r: the window may or may not have closed on
        // Command1, and r must not be used after this point.
        if (Form2 *still = windows::existing<Form2>())
            still->close();

        ui::Text1(w)->setText(QStringLiteral("100"));
        ui::Command1(w)->click();
        ui::Command2(w)->click();
        ui::Text1(w)->setText(QStringLiteral("100"));
        ui::Command1(w)->click();
        ui::Command3(w)->click();
        // Setting a radio button that is already on signals nothing. Going to Option2 and then
        // back to Option1 makes at least the second step a real change, whichever one the store
        // had selected.
        ui::Option2(w)->setChecked(true);
        ui::Option1(w)->setChecked(true);
        // Queued first, since trigger() runs the connected slots before it returns.
        f.desktop.inputAnswers << QStringLiteral("ユーロ");
        ui::tanni(w)->trigger();
        ui::jidokin(w)->trigger();
        ui::jidokin(w)->trigger();
        ui::shitei(w)->trigger();
        Form4 *d = windows::existing<Form4>();
        QVERIFY(d); // every window opens, whatever the store holds
        {
            ui::HScroll1(d)->setValue(3);
            ui::Text1(d)->setText(QStringLiteral("9"));
            ui::Command1(d)->click();
        }
        ui::sujinyu(w)->trigger();
        Form7 *k = windows::existing<Form7>();
        QVERIFY(k); // every window opens, whatever the store holds
        {
            for (QPushButton *b : ui::Command1.row(k))
                b->click();
            // Runs in the listed order, with Command2 pressed again after Command6. click() does
            // nothing on a disabled button, so a greyed-out one does not stop the run.
            for (QPushButton *b : {ui::Command5(k), ui::Command4(k), ui::Command3(k), ui::Command1(k, 3),
                                   ui::Command2(k), ui::Command6(k), ui::Command2(k), ui::Command7(k)})
                b->click();
        }
        ui::help(w)->trigger();
        ui::version(w)->trigger();
        ui::Text1(w)->clear();
        f.desktop.clipboard = QStringLiteral("abc");
        // Two pixels in from the left and bottom edges: at a height of 200 the press lands on (2,
        // 198), still inside the widget.
        QTest::mousePress(w->centralWidget(), Qt::RightButton, {}, QPoint(2, w->centralWidget()->height() - 2));
        w->onTimer1Timer();
        ui::sobahen(w)->trigger();
        // A click on a disabled Command2 would be ignored and leave the window open, hence close()
        // in that case.
        if (Form2 *again = windows::existing<Form2>()) {
            if (ui::Command2(again)->isEnabled())
                ui::Command2(again)->click();
            else
                again->close();
        }
        w->close();
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void damagedStore_data()
    {
        QTest::addColumn<QByteArray>("content");
        // To QSettings an unquoted comma separates list items, so Ensoba=1,5 is the two strings
        // "1" and "5", not one text.
        QTest::newRow("unquoted commas") << QByteArray(
            "[Setting]\nEnsoba=1,5\nTuka=a,b\nOpt=1,0\nSshitei=10,100\nTp=1,2\nM0=1,2\n");
        // The doubled backslashes put escapes such as \x7f into the file as text. The Opt line has
        // no closing bracket.
        QTest::newRow("@Variant values") << QByteArray(
            "[Setting]\nEnsoba=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6QPoint\\0\\0\\0\\0\\x1\\0\\0\\0\\x2)\n"
            "Tuka=@ByteArray(abc)\nTp=@Rect(1 2 3 4)\nOpt=@Variant(garbage\nText1=@Point(1 2)\n");
        // 1e308 fits a double but not a float, 3e38 only just fits a float, and 99999999999 is
        // beyond a 32-bit int.
        QTest::newRow("huge values") << QByteArray(
            "[Setting]\nEnsoba=1e308\nTp=3e38\nLf=-3e38\nText1=1e308\nText2=-1e308\nSshitei=1e308\n"
            "Jidokin=1\nM0=1e308\nOpt=99999999999\n");
        // The sanitizer run asks for smaller values: its allocator makes each
        // multi-megabyte rewrite of the file take minutes.
        const int size = qEnvironmentVariableIntValue("KIBORA_BIG_VALUE_BYTES") > 0
                             ? qEnvironmentVariableIntValue("KIBORA_BIG_VALUE_BYTES")
                             : 1 << 20;
        // The character takes three bytes in UTF-8, so size / 3 of them come to about size bytes:
        // 349525 make 1048575. With the four digit runs the default file is about 5 MB.
        QByteArray big = "[Setting]\nTuka=" + QString(size / 3, QChar(0x30C9)).toUtf8()
                         + "\nText1=" + QByteArray(size, '7') + "\nText2=" + QByteArray(size, '8')
                         + "\nEnsoba=" + QByteArray(size, '1') + "\nJidokin=1\nM1=" + QByteArray(size, '5') + "\n";
        // Over the store's bound (but in the sanitizer run): kept aside like bytes that are not text.
        QTest::newRow("1 MB values") << big;
        QTest::newRow("invalid UTF-8") << QByteArray("[Setting]\nTuka=\xff\xfe\xc3\nEnsoba=\xc3(\nJikoku=\x80\x80\n");
        QTest::newRow("truncated") << QByteArray("[Setting]\nEnsoba=110.5\nTuka=\"ユー");
        QByteArray noise(4096, '\0');
        // A fixed seed gives the same noise on each run, so a failure can be repeated.
        QRandomGenerator gen(7);
        for (char &c : noise)
            c = char(gen.bounded(256));
        QTest::newRow("not INI at all") << noise;
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("other groups only") << QByteArray("[General]\nEnsoba=5\n[Other]\nTuka=x\n");
        QTest::newRow("every key abc") << everyKey("abc");
        QTest::newRow("every key empty") << everyKey("");
        QTest::newRow("every key -1") << everyKey("-1");
        QTest::newRow("every key 1e400") << everyKey("1e400");
    }
    void damagedStore()
    {
        QFETCH(QByteArray, content);
        const QString path = settings::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Stays empty for an unusable store, so the changes are then judged against nothing.
        QMap<QString, QString> before;
        QString why;
        // A store that is not text, or far too large, is kept aside whole; the new one starts empty.
        const bool usable = inifile::isText(content) && content.size() <= storefile::kMaxStoreBytes;
        if (usable)
            QVERIFY2(storecheck::readGroup(path, &before, &why), qPrintable(why));

        // A failed QVERIFY in exercise() returns only from exercise(), so the failure has to be
        // asked for before going on.
        exercise();
        if (QTest::currentTestFailed())
            return;

        QMap<QString, QString> after;
        QVERIFY2(storecheck::readGroup(path, &after, &why), qPrintable(why));
        const QStringList faults = storecheck::judgeChanges(before, after);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // Bytes that were not text are kept whole beside the new store.
        if (!usable) {
            QFile kept(path + QStringLiteral(".unreadable"));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content);
        }
        // The run did write: the position is always saved on closing.
        QVERIFY(after.contains(QLatin1String(keys::Tp.name)) && after.contains(QLatin1String(keys::Lf.name)));
    }
};

KIBORA_TEST_MAIN(TestOddStore)
#include "tst_oddstore.moc"
