#include "calculator/form1.h"
#include "core/settings.h"
#include "keypad/form7.h"
#include "platform/colours.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "support/fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class TestForm7 : public QObject
{
    Q_OBJECT

    Fixture f;

    static Form7 *opened()
    {
        Fixture::startPastTheRateWindow();
        windows::get<Form1>()->sujinyu->trigger();
        return windows::existing<Form7>();
    }

    // Presses keypad keys by caption.
    static void press(Form7 *k, const QString &keys)
    {
        for (QChar c : keys) {
            QPushButton *b = nullptr;
            if (c == u'.')
                b = k->Command5;
            else if (c == u'<')
                b = k->Command4;
            else if (c == u'C')
                b = k->Command3;
            else
                for (QPushButton *d : k->Command1)
                    if (d->text() == QString(c))
                        b = d;
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void layout()
    {
        Form7 *k = opened();
        QVERIFY(k && k->isVisible());
        QCOMPARE(k->windowTitle(), QStringLiteral("数字入力盤"));
        QVERIFY(k->windowFlags() & Qt::Tool);
        // The index is not the digit.
        const QString captions[] = {"1", "2", "0", "9", "8", "7", "6", "5", "4", "3"};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(k->Command1[i]->text(), captions[i]);
        QVERIFY(!k->Command6->isEnabled() && !k->Command7->isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(k));
        QCOMPARE(QApplication::focusWidget(), k->Command2);
        // Keyboard order: convert, 1 ... 9, 0, ".", AC, ←, cut, round.
        QWidget *expected[] = {k->Command1[0], k->Command1[1], k->Command1[9], k->Command1[8], k->Command1[7],
                               k->Command1[6], k->Command1[5], k->Command1[4], k->Command1[3], k->Command1[2],
                               k->Command5,    k->Command3,    k->Command4};
        QWidget *at = k->Command2;
        for (QWidget *next : expected) {
            at = at->nextInFocusChain();
            while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled())
                at = at->nextInFocusChain();
            QCOMPARE(at, next);
        }
    }

    void keySequences_data()
    {
        QTest::addColumn<QString>("keys"); // "<" is ←, "C" is AC
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("beeps");
        QTest::newRow("12.5") << "12.5"
                              << "12.5" << 0;
        QTest::newRow("second point beeps") << "12.5."
                                            << "12.5" << 1;
        QTest::newRow("delete") << "12.5<"
                                << "12." << 0;
        QTest::newRow("AC") << "12.5C"
                            << "" << 0;
        QTest::newRow("delete on empty beeps") << "<"
                                               << "" << 1;
        QTest::newRow("lone zero") << "0"
                                   << "" << 0;
        QTest::newRow("zero after one") << "10"
                                        << "10" << 0;
        QTest::newRow("delete back to zero") << "10<<0"
                                             << "" << 0;
        QTest::newRow("every digit") << "1234567890"
                                     << "1234567890" << 0;
    }
    void keySequences()
    {
        QFETCH(QString, keys);
        QFETCH(QString, amount);
        QFETCH(int, beeps);
        Form7 *k = opened();
        press(k, keys);
        QCOMPARE(windows::get<Form1>()->Text1->text(), amount);
        QCOMPARE(f.desktop.beeps, beeps);
    }

    void typingOnTheKeyboardGoesOnIntoTheAmount()
    {
        Form7 *k = opened();
        QVERIFY(QTest::qWaitForWindowActive(k));
        press(k, QStringLiteral("1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(windows::get<Form1>()->Text1->text(), QStringLiteral("12."));
        Form1 *w = windows::get<Form1>();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Text1->setFocus();
        QTest::keyClicks(w->Text1, QStringLiteral("7"));
        QCOMPARE(w->Text1->text(), QStringLiteral("12.7"));
    }

    // Clicked keys leave the focus on 変換, so Enter converts; a key reached
    // with Tab takes Enter itself.
    void enterAfterClickedAndTabbedKeys()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form7 *k = opened();
        QVERIFY(QTest::qWaitForWindowActive(k));
        Form1 *w = windows::get<Form1>();
        QCOMPARE(QApplication::focusWidget(), k->Command2);
        press(k, QStringLiteral("25"));
        QCOMPARE(QApplication::focusWidget(), k->Command2);
        QVERIFY(Fixture::key(Qt::Key_Return));
        QCOMPARE(w->Text2->text(), QStringLiteral("0.25"));
        QVERIFY(Fixture::key(Qt::Key_Tab)); // the key "1"
        QCOMPARE(QApplication::focusWidget(), k->Command1[0]);
        QVERIFY(Fixture::key(Qt::Key_Return));
        QCOMPARE(w->Text1->text(), QStringLiteral("251"));
        QCOMPARE(w->Text2->text(), QStringLiteral("0.25"));
    }

    void convertCutAndRound()
    {
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        settings::save(keys::Sshitei, QStringLiteral("100"));
        settings::save(keys::Jidokin, QStringLiteral("1"));
        Form7 *k = opened();
        Form1 *w = windows::get<Form1>();
        w->Text1->clear();
        press(k, QStringLiteral("10000"));
        QTest::keyClick(k, Qt::Key_Return);
        QCOMPARE(w->Text2->text(), QStringLiteral("90.4486251808973"));
        QVERIFY(k->Command6->isEnabled() && k->Command7->isEnabled() && w->Command2->isEnabled());
        colours::setForeground(w->Label5, colours::red());
        k->Command7->click();
        QCOMPARE(w->Text2->text(), QStringLiteral("90.45"));
        QCOMPARE(foreground(w->Label5), colours::red()); // the keypad leaves the arrow
        QVERIFY(!k->Command6->isEnabled() && !w->Command2->isEnabled() && !w->shanyu->isEnabled());
        QCOMPARE(settings::read(keys::Text2, QString()), QStringLiteral("90.45"));
        k->Command2->click();
        k->Command6->click();
        QCOMPARE(w->Text2->text(), QStringLiteral("90.44"));
        QVERIFY(!k->Command7->isEnabled() && !w->Command3->isEnabled());
    }

    void keypadCutRefusals()
    {
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        Form7 *k = opened();
        Form1 *w = windows::get<Form1>();
        w->Text1->setText(QStringLiteral("5"));
        w->Command1->click();
        w->Text1->clear();
        k->Command6->click();
        w->Text1->setText(QStringLiteral("."));
        k->Command7->click();
        QCOMPARE(f.desktop.beeps, 2);
        QCOMPARE(w->Text1->text(), QStringLiteral("."));
        QVERIFY(k->Command6->isEnabled());
    }

    void convertWithoutRate()
    {
        Form7 *k = opened();
        k->Command2->click(); // empty amount: nothing
        QVERIFY(f.desktop.messages.isEmpty());
        press(k, QStringLiteral("5"));
        k->Command2->click();
        QCOMPARE(f.desktop.messageTexts(), QStringList{QStringLiteral("相場を設定してください。")});
        QVERIFY(windows::existing<Form2>() && windows::existing<Form2>()->isVisible());
    }

    void enabledStateAcrossReopening()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form7 *k = opened();
        Form1 *w = windows::get<Form1>();
        k->close();
        w->Text1->setText(QStringLiteral("5"));
        w->Command1->click(); // creates the keypad hidden, enabled
        QVERIFY(windows::existing<Form7>()->Command6->isEnabled());
        w->sujinyu->trigger();
        QVERIFY(windows::existing<Form7>()->Command7->isEnabled());
        windows::existing<Form7>()->close();
        // A keypad created afresh starts disabled, whatever the main window shows.
        w->sujinyu->trigger();
        QVERIFY(!windows::existing<Form7>()->Command6->isEnabled());
        QVERIFY(w->Command2->isEnabled());
        w->Command2->click();
        QVERIFY(!windows::existing<Form7>()->Command6->isEnabled() && !w->Command3->isEnabled());
    }

    void freshKeypadPrompt_data()
    {
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("tuka");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("yen") << "1"
                             << ""
                             << "円の金額を入力";
        QTest::newRow("no unit stored") << "0"
                                        << ""
                                        << "ﾄﾞﾙの金額を入力";
        QTest::newRow("unit stored") << "0"
                                     << "ユーロ"
                                     << "ユーロの金額を入力";
        QTest::newRow("odd direction") << "5"
                                       << ""
                                       << "";
    }
    void freshKeypadPrompt()
    {
        QFETCH(QString, opt);
        QFETCH(QString, tuka);
        QFETCH(QString, prompt);
        Fixture::startPastTheRateWindow();
        if (!tuka.isEmpty())
            settings::save(keys::Tuka, tuka);
        settings::save(keys::Opt, opt);
        if (Form7 *old = windows::existing<Form7>())
            old->close();
        windows::get<Form1>()->sujinyu->trigger();
        QCOMPARE(windows::existing<Form7>()->Label1->text(), prompt);
    }

    void optionClickWritesTheFullWidthUnit()
    {
        settings::save(keys::Opt, QStringLiteral("0"));
        Fixture::startPastTheRateWindow();
        windows::existing<Form7>()->close();
        windows::get<Form1>()->sujinyu->trigger();
        QCOMPARE(windows::existing<Form7>()->Label1->text(), QStringLiteral("ﾄﾞﾙの金額を入力"));
        QTest::mouseClick(windows::get<Form1>()->Option1, Qt::LeftButton);
        QTest::mouseClick(windows::get<Form1>()->Option2, Qt::LeftButton);
        QCOMPARE(windows::existing<Form7>()->Label1->text(), QStringLiteral("ドルの金額を入力"));
    }

    void placedAgainstTheMainWindowOnceOnly()
    {
        settings::save(keys::Opt, QStringLiteral("0"));
        Fixture::start(); // creates the keypad hidden
        windows::get<Form2>()->close();
        Form1 *w = windows::get<Form1>();
        Form7 *k = windows::existing<Form7>();
        const QPoint placed = k->pos();
        QCOMPARE(placed.y(), w->frameGeometry().top());
        // Against the main window's right edge as it stood: made while the main
        // window was hidden, before any frame, its client area's.
        // (The main window is placed by its frame, whose left has not moved.)
        QCOMPARE(placed.x(), w->frameGeometry().left() + w->width());
        w->move(w->pos() + QPoint(100, 50));
        w->sujinyu->trigger();
        QCOMPARE(k->pos(), placed);
    }
};

KIBORA_TEST_MAIN(TestForm7)
#include "tst_form7.moc"
