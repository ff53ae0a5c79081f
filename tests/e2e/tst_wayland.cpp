// Natively on a Wayland compositor (tests/e2e/wayland.sh): the windows open
// and work, nothing is placed, and the stored position is not overwritten
// with a position that cannot be known.
#include "calculator/form1.h"
#include "core/settings.h"
#include "keypad/form7.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QLineEdit>
#include <QTest>

// Runs one whole session on the real compositor, from entering a rate to closing the main window,
// then reads the settings back. Position values are seeded before the program starts, so a write
// made during the session would show up as a changed string.
class TestWayland : public QObject
{
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void placesNothingAndKeepsTheStoredPosition()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY(!screen::canPlace());
        settings::save(keys::Tp, QStringLiteral("1500"));
        settings::save(keys::Lf, QStringLiteral("3000"));
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(QTest::qWaitForWindowExposed(rate));
        ui::Text1(rate)->setText(QStringLiteral("110"));
        ui::Command1(rate)->click();
        Form1 *main = windows::get<Form1>();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        ui::sujinyu(main)->trigger();
        // The null check comes first because && stops there, so the wait is not handed a null
        // window.
        QVERIFY(windows::existing<Form7>() && QTest::qWaitForWindowExposed(windows::existing<Form7>()));
        ui::Text1(main)->setText(QStringLiteral("220"));
        ui::Command1(main)->click();
        // 220 divided by the rate of 110 entered above gives 2.
        QCOMPARE(ui::Text2(main)->text(), QStringLiteral("2"));
        main->close();
        QCOMPARE(settings::read(keys::Tp, QString()), QStringLiteral("1500"));
        QCOMPARE(settings::read(keys::Lf, QString()), QStringLiteral("3000"));
        // The entered rate did reach the settings, so the unchanged position is not explained by
        // nothing having been saved.
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("110"));
    }
};

KIBORA_TEST_MAIN(TestWayland)
#include "tst_wayland.moc"
