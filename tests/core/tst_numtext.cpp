/*
 * Checks the conversions between text and numbers: which strings count as a number, how doubles
 * and floats are written out, and how values are rounded into 16 bits. Most checks are table
 * driven: Qt Test calls the function ending in _data first, then runs the slot of the same name
 * once for each row. Columns are fetched by name and type, so a change in one of the pair must be
 * made in the other. The slots share no state.
 */
#include "core/numtext.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

class TestNumText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The value column is compared in rows marked numeric; in the refused rows 0.0 is filler.
    void numericTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("trailing point") << "1." << true << 1.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("spaces around") << " 12 " << true << 12.0;
        QTest::newRow("plus sign") << "+3" << true << 3.0;
        QTest::newRow("negative") << "-0.5" << true << -0.5;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("exponent signed") << "2.5E-2" << true << 0.025;
        // 1E+400 lies above the largest double, about 1.8E+308, and is refused, while 1e-400 lies
        // below the smallest one and still counts as a number, 0.
        QTest::newRow("overflow") << "1E+400" << false << 0.0;
        QTest::newRow("underflow is zero") << "1e-400" << true << 0.0;
        QTest::newRow("letters after digits") << "12a" << false << 0.0;
        QTest::newRow("full-width digits") << "１２" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("inner space") << "1 2" << false << 0.0;
        QTest::newRow("thousands separator") << "1,000" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("infinity word") << "inf" << false << 0.0;
        QTest::newRow("nan word") << "nan" << false << 0.0;
        QTest::newRow("tab is not a space") << "\t1" << false << 0.0;
        // 400 nines come to about 1E+400 and fail like the overflow row; the next row is 1E-401
        // and reads as 0.
        QTest::newRow("long digits") << QString(400, QLatin1Char('9')) << false << 0.0;
        QTest::newRow("long fraction") << "0." + QString(400, QLatin1Char('0')) + "1" << true << 0.0;
    }
    void numericTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        QCOMPARE(numtext::isNumeric(text), numeric);
        const auto v = numtext::toNumber(text);
        QCOMPARE(v.has_value(), numeric);
        if (v)
            QCOMPARE(*v, value);
    }

    // At most 15 significant digits are written, so 0.1 + 0.2, held as 0.30000000000000004, comes
    // out as 0.3. 123456789012345 just fits; 1e15 needs 16 digits and takes the exponent form.
    void generalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("1E+15") << 1e15 << "1E+15";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("1E-05") << 1e-5 << "1E-05";
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("negative small") << -0.25 << "-0.25";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("conversion") << 10000 / 110.56 << "90.4486251808973";
        QTest::newRow("product") << 2 * 110.56 << "221.12";
        QTest::newRow("large exponent") << 1.5e300 << "1.5E+300";
        // The largest double is about 1.7976931348623157E+308. Rounded to 15 digits it would end
        // in 232, which is above the range and could not be read back, so the expected text ends
        // in 231.
        QTest::newRow("top of range") << std::numeric_limits<double>::max() << "1.79769313486231E+308";
    }
    void generalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numtext::generalText(value), text);
        QVERIFY(numtext::isNumeric(text));
    }

    void singleText_data()
    {
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("text");
        QTest::newRow("956") << 956 << "9.56";
        QTest::newRow("900") << 900 << "9";
        QTest::newRow("50") << 50 << "0.5";
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("11056") << 11056 << "110.56";
        QTest::newRow("32000") << 32000 << "320";
        QTest::newRow("31999") << 31999 << "319.99";
        QTest::newRow("1") << 1 << "0.01";
    }
    void singleText()
    {
        QFETCH(int, slider);
        QFETCH(QString, text);
        // The division is done in float: 956 / 100 is held as about 9.5600004, which seven
        // significant digits hide and the 15 of generalText would not.
        QCOMPARE(numtext::singleText(float(slider) / 100.0f), text);
    }

    void singleTextOfPositions()
    {
        QCOMPARE(numtext::singleText(3405.0f), QStringLiteral("3405"));
        QCOMPARE(numtext::singleText(-120.0f), QStringLiteral("-120"));
        QCOMPARE(numtext::singleText(1e7f), QStringLiteral("1E+07"));
    }

    void everySliderValueReadsBack()
    {
        // Takes the whole slider range to text and back: 956 becomes "9.56", and 9.56 * 100 is
        // about 956. The product can miss the whole number by a hair, so it is rounded, not
        // truncated.
        for (int v = 0; v <= 32000; ++v) {
            const auto back = numtext::toNumber(numtext::singleText(float(v) / 100.0f));
            QVERIFY(back);
            QCOMPARE(numtext::roundInt16(*back * 100).value(), std::int16_t(v));
        }
    }

    // Two decimals, commas at the thousands, and exact halves away from zero: 0.125 gives 0.13 and
    // -0.125 gives -0.13.
    void standardFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.5") << 1.5 << "1.50";
        QTest::newRow("0.25") << 0.25 << "0.25";
        QTest::newRow("thousand and a half") << 1000.5 << "1,000.50";
        QTest::newRow("million") << 1234567.0 << "1,234,567.00";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("difference") << 112 - 110.56 << "1.44";
        QTest::newRow("negative") << -1000.5 << "-1,000.50";
        QTest::newRow("tiny negative") << -0.001 << "0.00";
        QTest::newRow("exact half goes up") << 0.125 << "0.13";
        QTest::newRow("exact half 0.375") << 0.375 << "0.38";
        QTest::newRow("exact half, thousands") << 1000.625 << "1,000.63";
        QTest::newRow("exact half negative") << -0.125 << "-0.13";
        QTest::newRow("exact half 0.875") << 319.875 << "319.88";
        QTest::newRow("1.005 lies below its half") << 1.005 << "1.00";
        // The double nearest 2.675 is slightly below it, so it goes down to 2.67. Multiplying by
        // 100 before rounding would land on exactly 267.5 and give 2.68.
        QTest::newRow("2.675 lies below its half") << 2.675 << "2.67";
        QTest::newRow("999.995 lies above its half") << 999.995 << "1,000.00";
    }
    void standardFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numtext::standardFormat(value), text);
    }

    // The suite runs again under a comma-decimal locale; make sure it really is in force.
    void processLocale()
    {
        // On Unix, Qt sets the C locale from the environment at start-up. If the wanted locale is
        // not installed the point stays ".", and this check fails instead of letting the comma run
        // pass without a comma.
        const QByteArray expected = qgetenv("KIBORA_EXPECT_DECIMAL");
        if (expected.isEmpty())
            QSKIP("run without a locale to check");
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), expected);
    }

    // Halves go to the even neighbour, so 955.5 and 956.5 both give 956. The limit applies after
    // rounding: 32767.5 goes to 32768 and fails, while -32768.5 goes to -32768 and fits.
    void roundInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected"); // 99999 for failure
        QTest::newRow("955.5") << 955.5 << 956;
        QTest::newRow("956.5") << 956.5 << 956;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("2.6") << 2.6 << 3;
        QTest::newRow("top") << 32767.0 << 32767;
        QTest::newRow("top half") << 32767.5 << 99999;
        QTest::newRow("above") << 32768.0 << 99999;
        QTest::newRow("bottom") << -32768.0 << -32768;
        QTest::newRow("bottom half") << -32768.5 << -32768;
        QTest::newRow("below") << -32769.0 << 99999;
        QTest::newRow("110.555 in hundredths") << 110.555 * 100 << 11056;
        // NaN compares false with every limit, so a range test that looks for values outside the
        // limits would let it through.
        QTest::newRow("nan") << std::nan("") << 99999;
        QTest::newRow("infinity") << HUGE_VAL << 99999;
    }
    void roundInt16()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        const auto r = numtext::roundInt16(value);
        if (expected == 99999)
            QVERIFY(!r);
        else
            QCOMPARE(int(r.value()), expected);
    }

    void toInt16OfSettings()
    {
        QCOMPARE(numtext::toInt16(u"1").value(), 1);
        QCOMPARE(numtext::toInt16(u"0").value(), 0);
        QVERIFY(!numtext::toInt16(u"abc"));
        QVERIFY(!numtext::toInt16(u"1e99"));
        QVERIFY(!numtext::toInt16(u""));
    }
};

QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
