#include "calculator/form1.h"
#include "rate/form2.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// Selection on click, double click, paste on the bare surface, clock, help and version.
class TestConveniences : public QObject
{
    Q_OBJECT

    Fixture f;

    static Form1 *shown()
    {
        Form1 *w = Fixture::startPastTheRateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("main window not active");
        return w;
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup()
    {
        QFile::remove(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kibora.hlp")));
        f.cleanup();
    }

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
        w->Text1->setText(QStringLiteral("12345"));
        w->Text2->setText(QStringLiteral("67.8"));
        QLineEdit *box = resultBox ? w->Text2 : w->Text1;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTRY_COMPARE(box->selectedText(), box->text());
        if (!resultBox) {
            QTest::keyClicks(w->Text1, QStringLiteral("9"));
            QCOMPARE(w->Text1->text(), QStringLiteral("9"));
        }
    }

    void doubleClickEmptiesTheAmountOnly()
    {
        Form1 *w = shown();
        w->Text1->setText(QStringLiteral("12345"));
        w->Text2->setText(QStringLiteral("67.8"));
        QTest::mouseDClick(w->Text1, Qt::LeftButton);
        QCOMPARE(w->Text1->text(), QString());
        QTest::mouseDClick(w->Text2, Qt::LeftButton);
        QCOMPARE(w->Text2->text(), QStringLiteral("67.8"));
    }

    void pasteQuestion_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("where"); // surface, label, frame, box
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("after");
        QTest::newRow("ok pastes words as they are") << "" << int(Qt::RightButton) << "surface" << 1 << "abc" << true << "abc";
        QTest::newRow("ok pastes a number") << "" << int(Qt::RightButton) << "surface" << 1 << " 1,234 " << true << " 1,234 ";
        QTest::newRow("pasted 0 is erased") << "" << int(Qt::RightButton) << "surface" << 1 << "0" << true << "";
        QTest::newRow("cancel pastes nothing") << "" << int(Qt::RightButton) << "surface" << 2 << "abc" << true << "";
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
        w->Text1->setText(amount);
        f.dialogs.clipboard = clipboard;
        f.dialogs.messageAnswers << answer;
        QWidget *target = w->centralWidget();
        QPoint at(5, w->centralWidget()->height() - 5);
        if (where == QStringLiteral("label")) {
            w->Label6->setText(QStringLiteral("現在の相場は1ドル=110円です。"));
            target = w->Label6;
            at = QPoint(3, 3);
        } else if (where == QStringLiteral("frame")) {
            target = w->Frame1;
            at = QPoint(w->Frame1->width() - 3, w->Frame1->height() - 3);
        }
        QVERIFY(where != QStringLiteral("surface") || !w->centralWidget()->childAt(at));
        QTest::mousePress(target, Qt::MouseButton(button), {}, at);
        QCOMPARE(f.dialogs.messages.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("貼り付けますか？"));
            QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("確認"));
            QCOMPARE(f.dialogs.messages[0].style, 65);
        }
        QCOMPARE(w->Text1->text(), after);
    }

    void pastedWordsConvertToNothing()
    {
        Form1 *w = shown();
        w->Text1->clear();
        f.dialogs.clipboard = QStringLiteral("abc");
        QTest::mousePress(w->centralWidget(), Qt::RightButton, {}, QPoint(5, w->centralWidget()->height() - 5));
        w->Command1->click();
        QCOMPARE(w->Text2->text(), QString());
        QCOMPARE(f.dialogs.messages.size(), 1); // the question only
    }

    void clock()
    {
        Form1 *w = shown();
        QCOMPARE(w->Label7->text(), QString());
        QVERIFY(w->Timer1->isActive());
        w->onTimer1Timer();
        QCOMPARE(w->Label7->text(), QStringLiteral("只今、2026/12/20 9:05:03です。"));
        f.dialogs.clock = QDateTime(QDate(2027, 3, 1), QTime(14, 0, 59));
        QTRY_COMPARE_WITH_TIMEOUT(w->Label7->text(), QStringLiteral("只今、2027/03/01 14:00:59です。"), 2500);
    }

    // Each tick aims one shot at just past the next whole second of the clock.
    void clockAimsAtTheNextSecond_data()
    {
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
        f.dialogs.clock = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 3, msec));
        w->onTimer1Timer();
        QVERIFY(w->Timer1->isSingleShot());
        QCOMPARE(w->Timer1->timerType(), Qt::PreciseTimer);
        QCOMPARE(w->Timer1->interval(), wait);
        QVERIFY(w->Timer1->remainingTime() <= wait);
    }

    void helpWithoutAFile()
    {
        Form1 *w = shown();
        QTest::keyClick(w->Text1, Qt::Key_F1);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("ヘルプファイル kibora.hlp を開けませんでした。"));
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.dialogs.messages[0].style, 48);
        QVERIFY(f.dialogs.opened.isEmpty());
    }

    void helpBesideTheProgram_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("a viewer opens it") << true;
        QTest::newRow("nothing opens it") << false;
    }
    void helpBesideTheProgram()
    {
        QFETCH(bool, opens);
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kibora.hlp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.dialogs.openSucceeds = opens;
        Form1 *w = shown();
        w->help->trigger();
        QCOMPARE(f.dialogs.opened, QStringList{QFileInfo(path).canonicalFilePath()});
        QCOMPARE(f.dialogs.messages.size(), opens ? 0 : 1);
    }

    void version()
    {
        Form1 *w = shown();
        w->version->trigger();
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("バージョン情報"));
        QCOMPARE(f.dialogs.messages[0].style, 0);
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("キボラ")));
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral(KIBORA_VERSION)));
    }
};

KIBORA_TEST_MAIN(TestConveniences)
#include "tst_conveniences.moc"
