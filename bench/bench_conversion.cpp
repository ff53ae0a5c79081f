// One conversion with its cut, and one with its round, through the real handlers.
#include "calculator/form1.h"
#include "core/settings.h"
#include "rate/form2.h"
#include "support/fixture.h"

#include <QLineEdit>
#include <QTest>

// Times button clicks on the main window with a fixed rate and place, then checks the result the
// last pass leaves.
class BenchConversion : public QObject
{
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void convertCutConvertRound()
    {
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        settings::save(keys::Sshitei, QStringLiteral("100"));
        Form1 *w = Fixture::startPastTheRateWindow();
        // Rounding disables both rounding buttons until the next conversion, so Command1 is
        // clicked again before Command3.
        QBENCHMARK {
            w->Text1->setText(QStringLiteral("10000"));
            w->Command1->click();
            w->Command2->click();
            w->Command1->click();
            w->Command3->click();
        }
        // 10000 / 110.56 is 90.448..., which rounds to 90.45 at two places; a cut would give
        // 90.44.
        QCOMPARE(w->Text2->text(), QStringLiteral("90.45"));
    }
};

KIBORA_TEST_MAIN(BenchConversion)
#include "bench_conversion.moc"
