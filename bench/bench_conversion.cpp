// One conversion with its cut, and one with its round, through the real handlers.
#include "calculator/form1.h"
#include "core/settings.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QLineEdit>
#include <QTest>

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
        QBENCHMARK {
            ui::Text1(w)->setText(QStringLiteral("10000"));
            ui::Command1(w)->click();
            ui::Command2(w)->click();
            ui::Command1(w)->click();
            ui::Command3(w)->click();
        }
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("90.45"));
    }
};

KIBORA_TEST_MAIN(BenchConversion)
#include "bench_conversion.moc"
