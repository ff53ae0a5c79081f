#include "core/settings.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// The rate window's memory slots and the adjustment panel.
class TestForm5 : public QObject
{
    Q_OBJECT

    Fixture f;

    static Form2 *opened(const QString &storedRate = QString())
    {
        if (!storedRate.isEmpty())
            settings::save(keys::Ensoba, storedRate);
        Fixture::start();
        return windows::get<Form2>();
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void slotRoundTrip()
    {
        Form2 *w = opened(QStringLiteral("100"));
        w->Text1->setText(QStringLiteral("110.56"));
        w->Command3[0]->click();
        w->Text1->setText(QStringLiteral("98.5"));
        w->Command3[4]->click();
        QCOMPARE(settings::read(keys::slots[0], QString()), QStringLiteral("110.56"));
        QCOMPARE(settings::read(keys::slots[4], QString()), QStringLiteral("98.5"));
        w->Command4[0]->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("110.56"));
        QCOMPARE(w->HScroll1->value(), 11056);
        QCOMPARE(w->Label5->text(), QStringLiteral("10.56円の円安ドル高"));
        w->Command4[4]->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("98.5"));
        QCOMPARE(w->HScroll1->value(), 9850);
        // Recall is not OK: the rate stays.
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("100"));
        QCOMPARE(settings::read(keys::Jikoku, QString()), QString());
    }

    void neverSavedSlotGivesZero()
    {
        Form2 *w = opened(QStringLiteral("110.56"));
        w->Command4[2]->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("0"));
        QCOMPARE(w->HScroll1->value(), 0);
        QCOMPARE(w->Label5->text(), QStringLiteral("110.56円の円高ドル安"));
        QCOMPARE(settings::read(keys::slots[2], QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void emptySlot()
    {
        Form2 *w = opened(QStringLiteral("110"));
        w->Text1->clear();
        f.desktop.beeps = 0;
        w->Command3[1]->click();
        QCOMPARE(settings::read(keys::slots[1], QStringLiteral("unset")), QString());
        w->Command4[1]->click(); // into an empty box: nothing
        QCOMPARE(f.desktop.beeps, 0);
        w->Text1->setText(QStringLiteral("110"));
        w->Command4[1]->click(); // into a box with a rate: empties and beeps
        QCOMPARE(w->Text1->text(), QString());
        QCOMPARE(f.desktop.beeps, 1);
    }

    void slotKeepsOddText()
    {
        settings::save(keys::slots[3], QStringLiteral("abc"));
        Form2 *w = opened();
        w->Command4[3]->click();
        QCOMPARE(w->Text1->text(), QString());
        QCOMPARE(f.desktop.beeps, 2);
    }

    void panelSteps_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after"); // "beep" when refused
        QTest::newRow("110 - 0.5") << "110"
                                   << "0.5" << false << "109.5";
        QTest::newRow("110 + 0.5") << "110"
                                   << "0.5" << true << "110.5";
        QTest::newRow("319.9 + 0.5") << "319.9"
                                     << "0.5" << true << "beep";
        QTest::newRow("319.9 + 0.1") << "319.9"
                                     << "0.1" << true << "320";
        QTest::newRow("0.2 - 0.5") << "0.2"
                                   << "0.5" << false << "beep";
        QTest::newRow("319.7 + 0.3") << "319.7"
                                     << "0.3" << true << "320";
        QTest::newRow("0.7 - 0.7") << "0.7"
                                   << "0.7" << false << "0";
        QTest::newRow("110 + 0.005 stays") << "110"
                                           << "0.005" << true << "110";
        QTest::newRow("110.01 + 0.005 to even") << "110.01"
                                                << "0.005" << true << "110.02";
        QTest::newRow("lone point") << "110"
                                    << "." << true << "beep";
        QTest::newRow("huge step") << "110"
                                   << "1e300" << true << "beep";
        QTest::newRow("whole yen") << "100"
                                   << "20" << false << "80";
    }
    void panelSteps()
    {
        QFETCH(QString, rate);
        QFETCH(QString, step);
        QFETCH(bool, up);
        QFETCH(QString, after);
        Form2 *w = opened(QStringLiteral("100"));
        w->Text1->setText(rate);
        w->Check1->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        QVERIFY(p);
        p->Text1->setText(step);
        f.desktop.beeps = 0;
        (up ? p->Command2 : p->Command1)->click();
        if (after == QStringLiteral("beep")) {
            QCOMPARE(f.desktop.beeps, 1);
            QCOMPARE(p->Text1->text(), QString());
            QCOMPARE(w->Text1->text(), rate);
        } else {
            QCOMPARE(f.desktop.beeps, 0);
            QCOMPARE(w->Text1->text(), after);
            QCOMPARE(p->Text1->text(), step);
        }
    }

    void emptyStepDoesNothing()
    {
        Form2 *w = opened();
        w->Text1->setText(QStringLiteral("110"));
        w->Check1->setChecked(true);
        windows::existing<Form5>()->Command2->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("110"));
        QCOMPARE(f.desktop.beeps, 0);
    }

    void indicatorFollowsThePanel()
    {
        Form2 *w = opened(QStringLiteral("110.56"));
        w->Check1->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        p->Text1->setText(QStringLiteral("1.44"));
        p->Command2->click();
        QCOMPARE(w->Text1->text(), QStringLiteral("112"));
        QCOMPARE(w->HScroll1->value(), 11200);
        QCOMPARE(w->Label5->text(), QStringLiteral("1.44円の円安ドル高"));
    }

    void stepBoxKeysAndDoubleClick()
    {
        Form2 *w = opened();
        w->Check1->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        QVERIFY(QTest::qWaitForWindowActive(p));
        p->Text1->setFocus();
        QTest::keyClicks(p->Text1, QStringLiteral("1a.5.-"));
        QCOMPARE(p->Text1->text(), QStringLiteral("1.5"));
        p->Text1->setCursorPosition(1);
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(p->Text1->text(), QStringLiteral("15"));
        QTest::mouseDClick(p->Text1, Qt::LeftButton);
        QCOMPARE(p->Text1->text(), QString());
    }

    void checkBoxAndPanelInStep()
    {
        Form2 *w = opened();
        QTest::mouseClick(w->Check1, Qt::LeftButton);
        Form5 *p = windows::existing<Form5>();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("相場設定盤"));
        QVERIFY(p->windowFlags() & Qt::Tool);
        QTest::mouseClick(w->Check1, Qt::LeftButton); // untick closes
        QVERIFY(!windows::existing<Form5>());
        w->Check1->setChecked(true);
        windows::existing<Form5>()->close(); // its close box unticks
        QVERIFY(!w->Check1->isChecked());
        QVERIFY(!windows::existing<Form5>());
        w->Check1->setChecked(true);
        w->Command1->setFocus();
        w->Text1->setText(QStringLiteral("100"));
        w->Command1->click(); // the rate window takes the panel with it
        QVERIFY(!windows::existing<Form5>());
    }

    void placedAgainstTheRateWindow()
    {
        Form2 *w = opened();
        w->Check1->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        QCOMPARE(p->frameGeometry().top(), w->frameGeometry().top());
        QCOMPARE(p->frameGeometry().left(), w->frameGeometry().right() + 1);
        // It does not follow the rate window afterwards.
        const QPoint placed = p->pos();
        w->move(w->pos() + QPoint(40, 40));
        QCOMPARE(p->pos(), placed);
    }
};

KIBORA_TEST_MAIN(TestForm5)
#include "tst_form5.moc"
