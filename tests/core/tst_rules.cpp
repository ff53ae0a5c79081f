/*
 * Checks the arithmetic behind the conversion: applying a rate, cutting or rounding a result, and
 * turning a decimal place into its multiplier and back. Places 1 to 5 map to multipliers 1 to
 * 10000, which roundAt scales by. A conversion that cannot be done comes back as an empty
 * optional, so callers have to test it before use.
 */
#include "core/rules.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The conversion and its guard, apart from any window.
    void convert_data()
    {
        using rules::Direction;
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("hasRate");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("direction"); // 1 yen to unit, 0 unit to yen
        QTest::addColumn<bool>("converts");
        QTest::addColumn<double>("expected");
        QTest::newRow("yen to unit") << 10000.0 << true << 110.56 << 1 << true << 10000.0 / 110.56;
        QTest::newRow("unit to yen") << 2.0 << true << 110.56 << 0 << true << 221.12;
        QTest::newRow("no rate") << 100.0 << false << 0.0 << 1 << false << 0.0;
        QTest::newRow("rate 0, dividing") << 100.0 << true << 0.0 << 1 << false << 0.0;
        // Rate 0 is refused as a divisor, but as a factor it gives a plain 0 and converts.
        QTest::newRow("rate 0, multiplying") << 100.0 << true << 0.0 << 0 << true << 0.0;
        // 1e308 * 320 is 3.2e310, and 1e308 / 1e-10 in the next row is 1e318. Both exceed the
        // largest double, and an infinite result counts as no conversion.
        QTest::newRow("overflow") << 1e308 << true << 320.0 << 0 << false << 0.0;
        QTest::newRow("tiny rate overflows the quotient") << 1e308 << true << 1e-10 << 1 << false << 0.0;
        QTest::newRow("negative amount") << -220.0 << true << 110.0 << 1 << true << -2.0;
    }
    void convert()
    {
        QFETCH(double, amount);
        QFETCH(bool, hasRate);
        QFETCH(double, rate);
        QFETCH(int, direction);
        QFETCH(bool, converts);
        QFETCH(double, expected);
        const auto result = rules::convert(amount, hasRate ? std::optional<double>(rate) : std::nullopt,
                                           direction ? rules::Direction::YenToUnit : rules::Direction::UnitToYen);
        QCOMPARE(result.has_value(), converts);
        if (converts)
            QCOMPARE(*result, expected);
    }

    // The value is scaled, made whole and scaled back: 90.4486 * 100 is 9044.86, cut to 9044 for
    // 90.44 or rounded to 9045 for 90.45. Cutting goes down, not towards zero, so -12.5 becomes
    // -13; halves round up, so -2.5 becomes -2.
    void roundAt_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("round");
        QTest::addColumn<double>("expected");
        QTest::newRow("cut at 3rd place") << 90.4486251808973 << 100.0 << false << 90.44;
        QTest::newRow("round at 3rd place") << 90.4486251808973 << 100.0 << true << 90.45;
        QTest::newRow("cut to whole") << 90.4486251808973 << 1.0 << false << 90.0;
        QTest::newRow("round to whole") << 90.4486251808973 << 1.0 << true << 90.0;
        // 1.15 * 100 is 114.99999999999999 as a double.
        QTest::newRow("1.15 cuts to 1.14 in binary") << 1.15 << 100.0 << false << 1.14;
        QTest::newRow("a negative half cuts to -1") << -0.5 << 1.0 << false << -1.0;
        QTest::newRow("half rounds up") << 2.5 << 1.0 << true << 3.0;
        QTest::newRow("negative cut goes down") << -1.25 << 10.0 << false << -1.3;
        QTest::newRow("negative half rounds up") << -2.5 << 1.0 << true << -2.0;
        QTest::newRow("small to 0") << 0.004 << 100.0 << false << 0.0;
        // 1e308 * 10000 overflows, and dividing infinity again would not bring the number back, so
        // x comes back as it was.
        QTest::newRow("overflow keeps the value") << 1e308 << 10000.0 << true << 1e308;
        QTest::newRow("four decimals") << 1.23456 << 10000.0 << true << 1.2346;
    }
    void roundAt()
    {
        QFETCH(double, x);
        QFETCH(double, multiplier);
        QFETCH(bool, round);
        QFETCH(double, expected);
        const double got = rules::roundAt(x, multiplier, round ? rules::Rounding::Round : rules::Rounding::Cut);
        QCOMPARE(got, expected);
    }

    // The multiplier is ten to the power of place - 1, so place 4 gives 1000.
    void places_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("multiplier");
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("2") << 2 << "10";
        QTest::newRow("3") << 3 << "100";
        QTest::newRow("4") << 4 << "1000";
        QTest::newRow("5") << 5 << "10000";
    }
    void places()
    {
        QFETCH(int, place);
        QFETCH(QString, multiplier);
        QCOMPARE(rules::multiplierText(place), multiplier);
        QCOMPARE(rules::placeOf(multiplier.toDouble()), std::optional<int>(place));
    }

    void notAMultiplier()
    {
        // 100000 and 0.1 are the powers of ten just beyond either end of the five places. NaN
        // equals nothing, so it must not match a place either.
        for (double m : {0.0, 2.0, 7.0, 100000.0, 0.1, -10.0, std::numeric_limits<double>::quiet_NaN()})
            QVERIFY2(!rules::placeOf(m), qPrintable(QString::number(m)));
        QCOMPARE(rules::multiplierText(0), QStringLiteral("1")); // clamped to the first place
        QCOMPARE(rules::multiplierText(9), QStringLiteral("10000"));
    }

    // The maximum, the scale and the ceiling hang together: change one alone and the slider no
    // longer ends at the highest rate.
    void sliderCoversTheRate()
    {
        QCOMPARE(rules::sliderMaximum, 32000);
        QCOMPARE(rules::sliderMaximum / rules::sliderScale, int(rules::rateCeiling));
    }
};

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
