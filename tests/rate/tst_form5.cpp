/*
 * Drives the rate window and its adjustment panel through their own controls, then checks what the
 * user would see and hear along with what the settings hold. The tests begin with opened(), which
 * may plant a stored rate before the program starts, then set text boxes and click buttons. The
 * stored rate is the base for the difference label, while recalls and panel steps work on the rate
 * box. The desktop's beep count is how a refused value is noticed, so several tests zero it just
 * before the action they measure.
 */
#include "core/settings.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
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

    // The rate must be saved before Fixture::start(), so that the window opens with it already
    // stored. An empty argument saves nothing, so the store is then left as init() made it.
    static Form2 *opened(const QString &storedRate = QString())
    {
        if (!storedRate.isEmpty())
            settings::save(keys::Ensoba, storedRate);
        Fixture::start();
        return windows::get<Form2>();
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and also around each data row.
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void slotRoundTrip()
    {
        Form2 *w = opened(QStringLiteral("100"));
        ui::Text1(w)->setText(QStringLiteral("110.56"));
        ui::Command3(w, 0)->click();
        ui::Text1(w)->setText(QStringLiteral("98.5"));
        ui::Command3(w, 4)->click();
        QCOMPARE(settings::read(keys::slots[0], QString()), QStringLiteral("110.56"));
        QCOMPARE(settings::read(keys::slots[4], QString()), QStringLiteral("98.5"));
        ui::Command4(w, 0)->click();
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110.56"));
        // The scroll bar carries the rate in hundredths, so 110.56 is 11056.
        QCOMPARE(ui::HScroll1(w)->value(), 11056);
        // The difference is taken from the stored 100, not from the rate shown before: 110.56 -
        // 100 = 10.56, a weaker yen.
        QCOMPARE(ui::Label5(w)->text(), QStringLiteral("10.56円の円安ドル高"));
        ui::Command4(w, 4)->click();
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("98.5"));
        QCOMPARE(ui::HScroll1(w)->value(), 9850);
        // Recall is not OK: the rate stays.
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("100"));
        QCOMPARE(settings::read(keys::Jikoku, QString()), QString());
    }

    void neverSavedSlotGivesZero()
    {
        Form2 *w = opened(QStringLiteral("110.56"));
        ui::Command4(w, 2)->click();
        // A slot with no key recalls as "0", unlike a slot saved empty, which empties the box.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("0"));
        QCOMPARE(ui::HScroll1(w)->value(), 0);
        QCOMPARE(ui::Label5(w)->text(), QStringLiteral("110.56円の円高ドル安"));
        // The fallback comes back only if the key is absent, so this shows that a recall writes
        // nothing to the slot.
        QCOMPARE(settings::read(keys::slots[2], QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void emptySlot()
    {
        Form2 *w = opened(QStringLiteral("110"));
        ui::Text1(w)->clear();
        f.desktop.beeps = 0;
        ui::Command3(w, 1)->click();
        // An empty box is stored as an empty value; had the key been left out, "unset" would come
        // back.
        QCOMPARE(settings::read(keys::slots[1], QStringLiteral("unset")), QString());
        ui::Command4(w, 1)->click(); // into an empty box: nothing
        QCOMPARE(f.desktop.beeps, 0);
        ui::Text1(w)->setText(QStringLiteral("110"));
        ui::Command4(w, 1)->click(); // into a box with a rate: empties and beeps
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(f.desktop.beeps, 1);
    }

    void slotKeepsOddText()
    {
        settings::save(keys::slots[3], QStringLiteral("abc"));
        Form2 *w = opened();
        ui::Command4(w, 3)->click();
        QCOMPARE(ui::Text1(w)->text(), QString());
        // The count is not zeroed in this test, so the two include any beep made while the window
        // opened.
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
        // The upper limit is 320 inclusive: 320.4 is refused here, and the next row lands on 320
        // and passes.
        QTest::newRow("319.9 + 0.5") << "319.9"
                                     << "0.5" << true << "beep";
        QTest::newRow("319.9 + 0.1") << "319.9"
                                     << "0.1" << true << "320";
        // The lower limit is 0 inclusive: -0.3 is refused, while 0.7 - 0.7 below gives 0.
        QTest::newRow("0.2 - 0.5") << "0.2"
                                   << "0.5" << false << "beep";
        // Neither 319.7 nor 0.3 is exact in binary, yet the sum must count as 320 and not as past
        // the limit.
        QTest::newRow("319.7 + 0.3") << "319.7"
                                     << "0.3" << true << "320";
        QTest::newRow("0.7 - 0.7") << "0.7"
                                   << "0.7" << false << "0";
        // Results are rounded to hundredths with ties going to the even digit: 110.005 becomes
        // 110, and 110.015 in the next row becomes 110.02.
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
        // The stored 100 differs from most rows' rates, so a step wrongly taken from the store
        // would show: 110 - 0.5 must give 109.5, not 99.5.
        Form2 *w = opened(QStringLiteral("100"));
        ui::Text1(w)->setText(rate);
        // Ticking the box creates the panel, so existing() has to come after it.
        ui::Check1(w)->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        QVERIFY(p);
        ui::Text1(p)->setText(step);
        f.desktop.beeps = 0;
        (up ? ui::Command2(p) : ui::Command1(p))->click();
        // A refusal beeps once, empties the step box and leaves the rate alone. An accepted step
        // stays in its box, ready for another click.
        if (after == QStringLiteral("beep")) {
            QCOMPARE(f.desktop.beeps, 1);
            QCOMPARE(ui::Text1(p)->text(), QString());
            QCOMPARE(ui::Text1(w)->text(), rate);
        } else {
            QCOMPARE(f.desktop.beeps, 0);
            QCOMPARE(ui::Text1(w)->text(), after);
            QCOMPARE(ui::Text1(p)->text(), step);
        }
    }

    // Unlike the lone point above, an empty step is passed over silently.
    void emptyStepDoesNothing()
    {
        Form2 *w = opened();
        ui::Text1(w)->setText(QStringLiteral("110"));
        ui::Check1(w)->setChecked(true);
        ui::Command2(windows::existing<Form5>())->click();
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("110"));
        QCOMPARE(f.desktop.beeps, 0);
    }

    void indicatorFollowsThePanel()
    {
        Form2 *w = opened(QStringLiteral("110.56"));
        ui::Check1(w)->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        ui::Text1(p)->setText(QStringLiteral("1.44"));
        ui::Command2(p)->click();
        // 110.56 + 1.44 is written as "112", without trailing zeros, and the scroll bar and label
        // must follow a change made from the panel.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("112"));
        QCOMPARE(ui::HScroll1(w)->value(), 11200);
        QCOMPARE(ui::Label5(w)->text(), QStringLiteral("1.44円の円安ドル高"));
    }

    void stepBoxKeysAndDoubleClick()
    {
        Form2 *w = opened();
        ui::Check1(w)->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        // The focus set next takes effect only in an active window, and the Delete key below is
        // sent without naming a widget.
        QVERIFY(QTest::qWaitForWindowActive(p));
        ui::Text1(p)->setFocus();
        QTest::keyClicks(ui::Text1(p), QStringLiteral("1a.5.-"));
        // The letter, the second point and the minus sign are dropped as they are typed.
        QCOMPARE(ui::Text1(p)->text(), QStringLiteral("1.5"));
        // Position 1 lies between the 1 and the point, so Delete removes the point and leaves
        // "15".
        ui::Text1(p)->setCursorPosition(1);
        QVERIFY(Fixture::key(Qt::Key_Delete));
        QCOMPARE(ui::Text1(p)->text(), QStringLiteral("15"));
        QTest::mouseDClick(ui::Text1(p), Qt::LeftButton);
        QCOMPARE(ui::Text1(p)->text(), QString());
    }

    void checkBoxAndPanelInStep()
    {
        Form2 *w = opened();
        QTest::mouseClick(ui::Check1(w), Qt::LeftButton);
        Form5 *p = windows::existing<Form5>();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("相場設定盤"));
        QVERIFY(p->windowFlags() & Qt::Tool);
        QTest::mouseClick(ui::Check1(w), Qt::LeftButton); // untick closes
        QVERIFY(!windows::existing<Form5>());
        ui::Check1(w)->setChecked(true);
        windows::existing<Form5>()->close(); // its close box unticks
        QVERIFY(!ui::Check1(w)->isChecked());
        QVERIFY(!windows::existing<Form5>());
        ui::Check1(w)->setChecked(true);
        ui::Command1(w)->setFocus();
        ui::Text1(w)->setText(QStringLiteral("100"));
        ui::Command1(w)->click(); // the rate window takes the panel with it
        QVERIFY(!windows::existing<Form5>());
    }

    void placedAgainstTheRateWindow()
    {
        Form2 *w = opened();
        ui::Check1(w)->setChecked(true);
        Form5 *p = windows::existing<Form5>();
        QCOMPARE(p->frameGeometry().top(), w->frameGeometry().top());
        // QRect::right() is the last column inside the frame, so the panel starts one further: a
        // frame at 100 that is 300 wide ends at 399 and the panel sits at 400.
        QCOMPARE(p->frameGeometry().left(), w->frameGeometry().right() + 1);
        // It does not follow the rate window afterwards.
        const QPoint placed = p->pos();
        w->move(w->pos() + QPoint(40, 40));
        QCOMPARE(p->pos(), placed);
    }
};

KIBORA_TEST_MAIN(TestForm5)
#include "tst_form5.moc"
