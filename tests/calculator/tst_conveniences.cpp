/*
 * Drives the calculator's main window through a real Form1 and checks what its side features do to
 * the widgets and to the outside world. A scripted desktop in the fixture stands in for the
 * clipboard, the clock, message boxes and the opening of files: a test puts its inputs there, acts
 * on the window, then reads back what was recorded. Scripted answers are queued before the action
 * that needs them. The help tests build small file trees in the fixture's temporary folder and
 * point XDG_DATA_HOME at it before asking for help files.
 */
#include "calculator/form1.h"
#include "calculator/help.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Selection on click, double click, paste on the bare surface, clock, help and version.
class TestConveniences : public QObject
{
    Q_OBJECT

    Fixture f;

    // The result can be null, so each caller checks it with QVERIFY before touching a control.
    static Form1 *shown() { return Fixture::withKeyboard(Fixture::startPastTheRateWindow()); }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup()
    {
        // A kibora.hlp beside the program comes first among the help files, so one left here could
        // change what a later help test finds.
        QFile::remove(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kibora.hlp")));
        f.cleanup();
    }

    // Both boxes select their text on a click, but typing is tried in the amount box alone.
    void clickSelectsAndTheNextDigitReplaces_data()
    {
        QTest::addColumn<bool>("resultBox");
        QTest::newRow("amount box") << false;
        QTest::newRow("result box") << true;
    }
    void clickSelectsAndTheNextDigitReplaces()
    {
        QFETCH(bool, resultBox);
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setText(QStringLiteral("12345"));
        ui::Text2(w)->setText(QStringLiteral("67.8"));
        QLineEdit *box = resultBox ? ui::Text2(w) : ui::Text1(w);
        // The click lands near the left edge, where an ordinary click would just put the cursor
        // among the first digits and select nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        // The check polls, so the selection may be made a little after the click itself has been
        // handled.
        QTRY_COMPARE(box->selectedText(), box->text());
        if (!resultBox) {
            // The 9 replaces the selected 12345. Had the selection been lost, the box would hold
            // six digits instead.
            QTest::keyClicks(ui::Text1(w), QStringLiteral("9"));
            QCOMPARE(ui::Text1(w)->text(), QStringLiteral("9"));
        }
    }

    // The same gesture on both boxes has different results: 12345 is emptied, while 67.8 in the
    // result box stays.
    void doubleClickEmptiesTheAmountOnly()
    {
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setText(QStringLiteral("12345"));
        ui::Text2(w)->setText(QStringLiteral("67.8"));
        QTest::mouseDClick(ui::Text1(w), Qt::LeftButton);
        QCOMPARE(ui::Text1(w)->text(), QString());
        QTest::mouseDClick(ui::Text2(w), Qt::LeftButton);
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("67.8"));
    }

    void pasteQuestion_data()
    {
        // One row is one press: what the amount box holds, the button, the place, the queued
        // answer (1 for OK, 2 for Cancel), the clipboard, whether the question appears, and the
        // box's text afterwards.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("where"); // surface, label, frame, box
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("after");
        QTest::newRow("ok pastes words as they are")
            << "" << int(Qt::RightButton) << "surface" << 1 << "abc" << true << "abc";
        // The leading space, yen sign, comma and line end are all dropped, so " ¥1,234.5\n"
        // arrives as 1234.5, while words such as abc pass unchanged.
        QTest::newRow("ok pastes a copied amount as every paste reads it")
            << "" << int(Qt::RightButton) << "surface" << 1 << " ¥1,234.5\n"
            << true << "1234.5";
        // The question is still asked and answered with OK; it is the pasted 0 that doesn't stay
        // in the box.
        QTest::newRow("pasted 0 is erased") << "" << int(Qt::RightButton) << "surface" << 1 << "0" << true << "";
        QTest::newRow("cancel pastes nothing") << "" << int(Qt::RightButton) << "surface" << 2 << "abc" << true << "";
        // In this row and the three after it the clipboard and the OK answer are ready, so an
        // unchanged box shows that the press itself was ignored.
        QTest::newRow("amount present") << "5" << int(Qt::RightButton) << "surface" << 1 << "abc" << false << "5";
        QTest::newRow("left button") << "" << int(Qt::LeftButton) << "surface" << 1 << "abc" << false << "";
        QTest::newRow("on a label") << "" << int(Qt::RightButton) << "label" << 1 << "abc" << false << "";
        QTest::newRow("on the frame") << "" << int(Qt::RightButton) << "frame" << 1 << "abc" << false << "";
    }
    void pasteQuestion()
    {
        QFETCH(QString, amount);
        QFETCH(int, button);
        QFETCH(QString, where);
        QFETCH(int, answer);
        QFETCH(QString, clipboard);
        QFETCH(bool, asked);
        QFETCH(QString, after);
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->setText(amount);
        f.desktop.clipboard = clipboard;
        // The answer has to be queued before the press, because the message count and the box are
        // compared straight after it, without polling.
        f.desktop.messageAnswers << answer;
        QWidget *target = w->centralWidget();
        // Five pixels in from the bottom left corner of the central widget, a spot the QVERIFY
        // below proves to be free of controls.
        QPoint at(5, w->centralWidget()->height() - 5);
        if (where == QStringLiteral("label")) {
            ui::Label6(w)->setText(QStringLiteral("現在の相場は1ドル=110円です。"));
            target = ui::Label6(w);
            at = QPoint(3, 3);
        } else if (where == QStringLiteral("frame")) {
            // Three pixels in from the frame's bottom right corner, so that the press goes to the
            // frame widget itself.
            target = ui::Frame1(w);
            at = QPoint(ui::Frame1(w)->width() - 3, ui::Frame1(w)->height() - 3);
        }
        // childAt gives null where no child widget lies. If a layout change put a control under
        // this point, the surface rows would no longer test the bare surface, and this stops them.
        QVERIFY(where != QStringLiteral("surface") || !w->centralWidget()->childAt(at));
        // A press without a release is enough to bring up the question.
        QTest::mousePress(target, Qt::MouseButton(button), {}, at);
        QCOMPARE(f.desktop.messages.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(f.desktop.messages[0].text, QStringLiteral("貼り付けますか？"));
            QCOMPARE(f.desktop.messages[0].title, QStringLiteral("確認"));
            QCOMPARE(f.desktop.messages[0].style, 65);
        }
        QCOMPARE(ui::Text1(w)->text(), after);
    }

    // Converting after the paste question leaves the result empty and adds no message of its own,
    // so the count stays at one.
    void pastedWordsConvertToNothing()
    {
        Form1 *w = shown();
        QVERIFY(w);
        ui::Text1(w)->clear();
        f.desktop.clipboard = QStringLiteral("abc");
        QTest::mousePress(w->centralWidget(), Qt::RightButton, {}, QPoint(5, w->centralWidget()->height() - 5));
        ui::Command1(w)->click();
        QCOMPARE(ui::Text2(w)->text(), QString());
        QCOMPARE(f.desktop.messages.size(), 1); // the question only
    }

    void clock()
    {
        Form1 *w = shown();
        QVERIFY(w);
        // The label is blank until the first tick, although the timer is already running.
        QCOMPARE(ui::Label7(w)->text(), QString());
        QVERIFY(ui::Timer1(w)->isActive());
        // Calling the tick by hand avoids waiting for the timer. The hour is written without a
        // leading zero, the minutes and seconds with one: 9:05:03.
        w->onTimer1Timer();
        QCOMPARE(ui::Label7(w)->text(), QStringLiteral("只今、2026/12/20 9:05:03です。"));
        f.desktop.clock = QDateTime(QDate(2027, 3, 1), QTime(14, 0, 59));
        // This time the running timer has to do the work. A tick is at most about a second away,
        // so 2500 ms leaves room for a slow machine. The expected text also shows month and day
        // padded to two digits.
        QTRY_COMPARE_WITH_TIMEOUT(ui::Label7(w)->text(), QStringLiteral("只今、2027/03/01 14:00:59です。"), 2500);
    }

    // While the main window is hidden (the rate window up) the clock sleeps;
    // shown again, it is right at once and ticks on.
    void clockPausedWhileHidden()
    {
        Form1 *w = shown();
        QVERIFY(w);
        w->onTimer1Timer();
        ui::sobahen(w)->trigger(); // the rate window up, this one hidden
        QVERIFY(!w->isVisible());
        QVERIFY(!ui::Timer1(w)->isActive());
        // The clock moves on while the window is hidden, so the label is now out of date and only
        // an update on showing can correct it.
        f.desktop.clock = QDateTime(QDate(2027, 3, 1), QTime(14, 0, 59));
        windows::get<Form2>()->close(); // shown again
        QVERIFY(w->isVisible());
        // This is a plain compare, not a polling one: the new time must be there as soon as the
        // window is back, before another tick could come.
        QCOMPARE(ui::Label7(w)->text(), QStringLiteral("只今、2027/03/01 14:00:59です。"));
        QVERIFY(ui::Timer1(w)->isActive());
    }

    // Each tick aims one shot at just past the next whole second of the clock.
    void clockAimsAtTheNextSecond_data()
    {
        // The wait is the rest of the current second plus 3 ms: 1000 - 250 + 3 = 753, and 1000 -
        // 998 + 3 = 5. The margin makes the shot land after the second has changed.
        QTest::addColumn<int>("msec");
        QTest::addColumn<int>("wait");
        QTest::newRow("on the second") << 0 << 1003;
        QTest::newRow("a quarter in") << 250 << 753;
        QTest::newRow("just before the next") << 998 << 5;
    }
    void clockAimsAtTheNextSecond()
    {
        QFETCH(int, msec);
        QFETCH(int, wait);
        Form1 *w = shown();
        QVERIFY(w);
        f.desktop.clock = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 3, msec));
        w->onTimer1Timer();
        QVERIFY(ui::Timer1(w)->isSingleShot());
        // Qt's coarse timers may be off by about 5 percent, some 50 ms here, which could fire
        // before the second changes and show the old time again.
        QCOMPARE(ui::Timer1(w)->timerType(), Qt::PreciseTimer);
        QCOMPARE(ui::Timer1(w)->interval(), wait);
        // interval() is the value that was set, and remainingTime() counts down from it, so only
        // an upper limit can be checked here.
        QVERIFY(ui::Timer1(w)->remainingTime() <= wait);
    }

    void helpWithoutAFile()
    {
        Form1 *w = shown();
        QVERIFY(w);
        QTest::keyClick(ui::Text1(w), Qt::Key_F1);
        QCOMPARE(f.desktop.messages.size(), 1);
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("ヘルプファイル kibora.hlp を開けませんでした。"));
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.desktop.messages[0].style, 48);
        // With no help file to be found nothing is even handed to the desktop; the message is the
        // whole reaction.
        QVERIFY(f.desktop.opened.isEmpty());
    }

    // Which help is opened, in which order (a fake program folder stands in for
    // the installed tree, the XDG data folder for the desktop's data folders).
    void helpOrder_data()
    {
        // Paths are relative to the temporary root. "present" lists the files to create and
        // "expected" those helpFiles should return, in order.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("hlpOpens"); // the desktop has an application for kibora.hlp
        QTest::addColumn<QStringList>("expected");
        const QString beside = "bin/kibora.hlp", data = "share/kibora/kibora.hlp",
                      guide = "share/kibora/help/index.html", xdgHlp = "xdg/kibora/kibora.hlp",
                      xdgGuide = "xdg/kibora/help/index.html";
        QTest::newRow("nothing") << QStringList{} << true << QStringList{};
        QTest::newRow("hlp beside the program") << QStringList{beside} << true << QStringList{beside};
        QTest::newRow("hlp in the data folder") << QStringList{data} << true << QStringList{data};
        QTest::newRow("hlp in the XDG data folder") << QStringList{xdgHlp} << true << QStringList{xdgHlp};
        QTest::newRow("installed guide") << QStringList{guide} << true << QStringList{guide};
        QTest::newRow("guide in the XDG data folder") << QStringList{xdgGuide} << true << QStringList{xdgGuide};
        // The files are created in the reverse of the expected order, so the result can't simply
        // follow creation. Each kibora.hlp comes before either guide, and within each kind the
        // installed tree comes before the XDG folder.
        QTest::newRow("everything") << QStringList{xdgGuide, guide, xdgHlp, data, beside} << true
                                    << QStringList{beside, data, xdgHlp, guide, xdgGuide};
        // Without an application for it, all three kibora.hlp files drop out and just the two
        // guides remain.
        QTest::newRow("hlp the desktop cannot open")
            << QStringList{xdgGuide, guide, xdgHlp, data, beside} << false << QStringList{guide, xdgGuide};
    }
    void helpOrder()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, hlpOpens);
        QFETCH(QStringList, expected);
        const QDir root(f.dir->path());
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("xdg"))));
        // bin is made in every row, even when no file goes into it, because it is passed to
        // helpFiles as the program's folder. share lies next to it, as in an installed tree.
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        for (const QString &p : std::as_const(present)) {
            QVERIFY(root.mkpath(QFileInfo(p).path()));
            // Opening for writing creates an empty file, which is enough since only its presence
            // matters. The destructor closes it at the end of each turn.
            QFile file(root.filePath(p));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList wanted;
        // canonicalFilePath returns an empty string for a file that doesn't exist, so this has to
        // come after the files are created. It also resolves links in the temporary path, to match
        // what helpFiles returns.
        for (const QString &p : std::as_const(expected))
            wanted << QFileInfo(root.filePath(p)).canonicalFilePath();
        QCOMPARE(helpFiles(root.filePath(QStringLiteral("bin")), [hlpOpens] { return hlpOpens; }), wanted);
    }

    // Run from the build tree, its own guide comes before anything installed.
    void buildTreeOpensTheSourceGuideFirst()
    {
        const QString guide = QStringLiteral(KIBORA_SOURCE_GUIDE);
        QVERIFY(QFileInfo::exists(guide));
        const QDir xdg(f.dir->filePath(QStringLiteral("xdg")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
        QVERIFY(xdg.mkpath(QStringLiteral("kibora/help")));
        QFile installed(xdg.filePath(QStringLiteral("kibora/help/index.html")));
        QVERIFY(installed.open(QIODevice::WriteOnly));
        installed.close();
        const auto yes = [] { return true; };
        const QStringList fromBuild = helpFiles(QStringLiteral(KIBORA_BUILD_PROGRAM_DIR), yes);
        // value(0) gives an empty string on an empty list, where indexing would assert, so a
        // missing guide shows up as a failed compare.
        QCOMPARE(fromBuild.value(0), QFileInfo(guide).canonicalFilePath());
        QCOMPARE(fromBuild.size(), 2);
        // The same call from a folder outside the build tree must leave the source guide out.
        QVERIFY(!helpFiles(f.dir->path(), yes).contains(QFileInfo(guide).canonicalFilePath()));
    }

    // F1 tries each help in turn; the message comes only when none opened.
    void helpTriesTheNextWhenOneFails_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("hlpOpens");
        QTest::newRow("the first opens") << true << true;
        QTest::newRow("nothing opens them") << false << true;
        QTest::newRow("no application for kibora.hlp") << true << false;
    }
    void helpTriesTheNextWhenOneFails()
    {
        QFETCH(bool, opens);
        QFETCH(bool, hlpOpens);
        f.desktop.hlpOpens = hlpOpens;
        const QDir xdg(f.dir->filePath(QStringLiteral("xdg")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
        QVERIFY(xdg.mkpath(QStringLiteral("kibora/help")));
        for (const QString &p : {QStringLiteral("kibora/kibora.hlp"), QStringLiteral("kibora/help/index.html")}) {
            QFile file(xdg.filePath(p));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.desktop.openSucceeds = opens;
        Form1 *w = shown();
        QVERIFY(w);
        QTest::keyClick(ui::Text1(w), Qt::Key_F1);
        const QString hlp = QFileInfo(xdg.filePath(QStringLiteral("kibora/kibora.hlp"))).canonicalFilePath();
        const QString guide = QFileInfo(xdg.filePath(QStringLiteral("kibora/help/index.html"))).canonicalFilePath();
        // With no application for kibora.hlp just the guide is tried. Otherwise kibora.hlp goes
        // first, and the guide follows only when opening fails.
        const QStringList tried = !hlpOpens ? QStringList{guide} : opens ? QStringList{hlp} : QStringList{hlp, guide};
        QCOMPARE(f.desktop.opened, tried);
        // The desktop is asked about the file type exactly once per key press, whatever the
        // answer.
        QCOMPARE(f.desktop.askedTypes, QStringList{QStringLiteral("application/winhlp")});
        QCOMPARE(f.desktop.messages.size(), opens ? 0 : 1);
    }

    // The real opener path, with a stand-in xdg-open first on PATH that records its arguments.
    void desktopOpener_data()
    {
        QTest::addColumn<QString>("opener"); // the stand-in's exit status, or "none"
        QTest::addColumn<int>("runsMs");     // how long the stand-in runs before it exits
        QTest::addColumn<bool>("message");
        QTest::newRow("opens") << "0" << 0 << false;
        QTest::newRow("opener fails") << "3" << 0 << true;
        QTest::newRow("no opener at all") << "none" << 0 << true;
        // xdg-open's generic path waits for the browser, and fails when it is closed.
        QTest::newRow("fails long after it opened") << "3" << 1500 << false;
    }
    void desktopOpener()
    {
        QFETCH(QString, opener);
        QFETCH(int, runsMs);
        QFETCH(bool, message);
        // Only openFile is passed on to the real desktop. Everything else stays scripted, so a
        // failure message is recorded rather than shown on screen.
        struct RealOpener : ScriptedDesktop {
            QtDesktop qt;
            void openFile(const QString &path, std::function<void()> failed) override
            {
                opened << path;
                qt.openFile(path, failed);
            }
        } desktop;
        setDesktop(&desktop);
        const QDir root(f.dir->path());
        QVERIFY(root.mkpath(QStringLiteral("opener")) && root.mkpath(QStringLiteral("xdg/kibora/help")));
        const QString record = root.filePath(QStringLiteral("given"));
        if (opener != "none") {
            QFile script(root.filePath(QStringLiteral("opener/xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script writes its argument count, then each argument on a line of its own,
            // sleeps, and exits with the given status. 1500 ms becomes "sleep 1.5". The
            // three-argument arg() fills all the places in one pass, so a % in the path isn't
            // taken for another place.
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\nsleep %3\nexit %2\n")
                             .arg(record, opener, QString::number(runsMs / 1000.0))
                             .toUtf8());
            // The file must be closed first: its text has to reach the disk, and Linux refuses to
            // run a file that is still open for writing.
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString guide = root.filePath(QStringLiteral("xdg/kibora/help/index.html"));
        QFile(guide).open(QIODevice::WriteOnly);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH",
                QFile::encodeName(root.filePath(QStringLiteral("opener"))) + (opener == "none" ? "" : ":" + path));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("xdg"))));
        Form1 *w = shown();
        QVERIFY(w);
        QElapsedTimer t;
        t.start();
        ui::help(w)->trigger();
        // Even the row whose opener runs for 1500 ms must return from the menu at once.
        QVERIFY(t.elapsed() < 500); // nothing waits for the opener
        qputenv("PATH", path);
        if (message)
            QTRY_COMPARE_WITH_TIMEOUT(desktop.messages.size(), 1, 5000);
        if (opener != "none") {
            // Until the script has written its record the file can't be opened and the list is
            // empty, which lets the polling compare below try again.
            const auto given = [&record] {
                QFile file(record);
                return file.open(QIODevice::ReadOnly)
                           ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                           : QStringList();
            };
            // One argument: the file itself.
            QTRY_COMPARE_WITH_TIMEOUT(given(), QStringList({QStringLiteral("1"), QFileInfo(guide).canonicalFilePath()}),
                                      5000);
        }
        // This waits past the end of the slowest opener, 100 + 1500 + 300 = 1900 ms, so that a
        // message caused by its late exit would have appeared by the time of the count.
        QTest::qWait(100 + runsMs + 300);
        QCOMPARE(desktop.messages.size(), message ? 1 : 0);
        // The fixture's desktop is put back before the local one goes out of scope.
        setDesktop(&f.desktop);
    }

    // The guide names every menu command with its keys, and everything it shows is there.
    void guideCoversEveryCommand()
    {
        QFile file(QStringLiteral(KIBORA_SOURCE_GUIDE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString guide = QString::fromUtf8(file.readAll());
        Form1 *w = shown();
        QVERIFY(w);
        QStringList missing;
        for (QMenu *menu : {ui::sosa(w), ui::settei(w), ui::helps(w)}) {
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                // Takes a closing mnemonic such as "(&K)" off the caption, since the guide is
                // searched for the bare words.
                const QString caption = QString(a->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
                if (!guide.contains(caption))
                    missing << caption;
                // Each key gets its own tag: Ctrl+K is looked for as <kbd>Ctrl</kbd>+<kbd>K</kbd>.
                const QStringList keys = a->shortcut().toString().split(u'+');
                const QString kbd =
                    QStringLiteral("<kbd>") + keys.join(QStringLiteral("</kbd>+<kbd>")) + QStringLiteral("</kbd>");
                // Splitting an empty shortcut still yields one empty part, and so an empty pair of
                // tags. Commands without keys are therefore skipped here.
                if (!a->shortcut().isEmpty() && !guide.contains(kbd))
                    missing << kbd;
            }
        }
        const QRegularExpression image(QStringLiteral("src=\"([^\"]+)\""));
        for (auto it = image.globalMatch(guide); it.hasNext();) {
            const QString src = it.next().captured(1);
            // Image paths are taken relative to the guide's own folder, as a browser would take
            // them.
            if (!QFileInfo::exists(QFileInfo(file).dir().filePath(src)))
                missing << src;
        }
        // Everything missing is gathered first, so one failing run names it all.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void version()
    {
        // Set before the window is built and the command runs, so that the message can be seen to
        // carry the program's version and not a fixed text.
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        Form1 *w = shown();
        QVERIFY(w);
        ui::version(w)->trigger();
        QCOMPARE(f.desktop.messages.size(), 1);
        QCOMPARE(f.desktop.messages[0].title, QStringLiteral("バージョン情報"));
        QCOMPARE(f.desktop.messages[0].style, 0);
        QCOMPARE(f.desktop.messages[0].text, QStringLiteral("キボラ バージョン 9.8.7"));
    }
};

KIBORA_TEST_MAIN(TestConveniences)
#include "tst_conveniences.moc"
