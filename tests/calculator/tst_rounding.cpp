/*
 * Drives the main window through its buttons and menu actions, then checks the two text fields,
 * the arrow label and the stored settings. A cut or a round works on both fields, tints the arrow
 * and switches six commands off; a successful conversion switches them on again, and the tests
 * walk round that cycle. The settings store is shared between test and program, so a value has to
 * be written before the step that reads it, be that start-up, a click or a toggle.
 */
#include "calculator/form1.h"
#include "core/settings.h"
#include "keypad/form7.h"
#include "platform/colours.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

// Cut, round and the amount memory of the main window.
class TestRounding : public QObject
{
    Q_OBJECT

    Fixture f;

    // Started with a rate, the rate window closed, amounts as given, commands enabled.
    static Form1 *converted(const QString &amount, const QString &result)
    {
        // Converting 1 at this rate serves only to enable the commands. The fields are overwritten
        // afterwards, so a test gets its exact strings, even an empty result. A result set before
        // the conversion would be replaced by it, while editing after it leaves the commands
        // enabled.
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        Form1 *w = Fixture::startPastTheRateWindow();
        ui::Text1(w)->setText(QStringLiteral("1"));
        w->onCommand1Click();
        ui::Text1(w)->setText(amount);
        ui::Text2(w)->setText(result);
        return w;
    }

    // The arrow is red (or blue) in a shade that reads on its window: the
    // hue kept, 4.5:1 against the background.
    static bool arrowIs(const QColor &hue)
    {
        const Form1 *w = windows::get<Form1>();
        // Red has hue 0 and blue 240, while Qt gives black, white and greys -1, so an arrow left
        // in a plain text colour fails whatever its contrast.
        const QColor c = foreground(ui::Label5(w));
        return c.hue() == hue.hue() && c.saturation() > 0
               && colours::contrast(c, w->palette().color(QPalette::Window)) >= 4.5;
    }

    // Where the arrow's pixels differ from the window's background, and the
    // strongest contrast among them, from what the label paints.
    struct Painted {
        QImage mask;
        double contrast = 1;
        QColor strongest;
    };
    // Judges the pixels and not the palette entry, so a style that paints the text in another
    // colour is noticed. The background must be the one the label sits on, or empty pixels could
    // count as arrow.
    static Painted painted(QWidget *label, const QColor &background)
    {
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Painted p;
        p.mask = QImage(image.size(), QImage::Format_Grayscale8);
        p.mask.fill(0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const double k = colours::contrast(c, background);
                // Faint antialiased edges, up to a ratio of 1.5, stay out of the mask, so two
                // masks differ by shape rather than by smoothing.
                if (k > 1.5)
                    p.mask.setPixelColor(x, y, Qt::white);
                // Edge pixels blend with the background; the strongest one comes closest to the
                // arrow's own colour.
                if (k > p.contrast) {
                    p.contrast = k;
                    p.strongest = c;
                }
            }
        return p;
    }
    static int differing(const QImage &a, const QImage &b)
    {
        int n = 0;
        for (int y = 0; y < qMin(a.height(), b.height()); ++y)
            for (int x = 0; x < qMin(a.width(), b.width()); ++x)
                n += a.pixelColor(x, y) != b.pixelColor(x, y);
        return n;
    }

    // Four commands are on the main window and two on the keypad window. allSix(false) is not the
    // opposite of allSix(true): with a mixture both return false, so a test expecting either one
    // fails.
    static bool allSix(bool enabled)
    {
        Form1 *w = windows::get<Form1>();
        Form7 *k = windows::get<Form7>();
        for (bool on : {ui::shanyu(w)->isEnabled(), ui::shosu(w)->isEnabled(), ui::Command2(w)->isEnabled(),
                        ui::Command3(w)->isEnabled(), ui::Command6(k)->isEnabled(), ui::Command7(k)->isEnabled()})
            if (on != enabled)
                return false;
        return true;
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // The multiplier sets the decimals kept: the value is multiplied, made whole and divided
    // again. At 100, 90.4486251808973 becomes 9044.86..., which is cut to 9044 and gives 90.44, or
    // is rounded to 9045 and gives 90.45.
    void cutAndRound_data()
    {
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("round");
        QTest::addColumn<QString>("amountAfter");
        QTest::addColumn<QString>("resultAfter");
        QTest::newRow("cut at 100") << "100"
                                    << "10000"
                                    << "90.4486251808973" << false << "10000"
                                    << "90.44";
        QTest::newRow("round at 100") << "100"
                                      << "10000"
                                      << "90.4486251808973" << true << "10000"
                                      << "90.45";
        QTest::newRow("cut at 1") << "1"
                                  << "10000"
                                  << "90.4486251808973" << false << "10000"
                                  << "90";
        QTest::newRow("round at 1") << "1"
                                    << "10000"
                                    << "90.4486251808973" << true << "10000"
                                    << "90";
        // 1.15 has no exact binary form. Times 100 it comes to 114.99999999999999, so the cut
        // takes 114 and gives 1.14, while the round in the next row reaches 115. Exact decimal
        // arithmetic would fail this row.
        QTest::newRow("double decides the cut") << "100"
                                                << "1.15"
                                                << "1.15" << false << "1.14"
                                                << "1.14";
        QTest::newRow("double decides, round") << "100"
                                               << "1.15"
                                               << "1.15" << true << "1.15"
                                               << "1.15";
        // Zero shows differently in the two fields: an amount cut to 0 leaves its field empty, a
        // result cut to 0 reads 0.
        QTest::newRow("amount cuts to 0") << "1"
                                          << "0.5"
                                          << "0.004" << false << ""
                                          << "0";
        QTest::newRow("round up where a cut would not") << "10"
                                                        << "2.46"
                                                        << "0.0222" << true << "2.5"
                                                        << "0";
        QTest::newRow("cut at 10000") << "10000"
                                      << "3.14159265"
                                      << "2.718281828" << false << "3.1415"
                                      << "2.7182";
        QTest::newRow("round at 1000") << "1000"
                                       << "3.14159265"
                                       << "2.718281828" << true << "3.142"
                                       << "2.718";
        // A cut goes to the next lower whole number, not towards zero.
        QTest::newRow("negative cuts down") << "1"
                                            << "1"
                                            << "-2.5" << false << "1"
                                            << "-3";
        // An empty multiplier column means that nothing is stored. This row and the next two work
        // as if it were 1. Had 3 been used as it stands, 7.9 would become 23 / 3, about 7.67, and
        // not 7.
        QTest::newRow("no multiplier stored") << ""
                                              << "7.9"
                                              << "1.5" << false << "7"
                                              << "1";
        QTest::newRow("multiplier abc") << "abc"
                                        << "7.9"
                                        << "1.5" << true << "8"
                                        << "2";
        QTest::newRow("multiplier 3") << "3"
                                      << "7.9"
                                      << "1.5" << false << "7"
                                      << "1";
    }
    void cutAndRound()
    {
        QFETCH(QString, multiplier);
        QFETCH(QString, amount);
        QFETCH(QString, result);
        QFETCH(bool, round);
        QFETCH(QString, amountAfter);
        QFETCH(QString, resultAfter);
        if (!multiplier.isEmpty())
            settings::save(keys::Sshitei, multiplier);
        Form1 *w = converted(amount, result);
        (round ? ui::Command3(w) : ui::Command2(w))->click();
        QCOMPARE(ui::Text1(w)->text(), amountAfter);
        QCOMPARE(ui::Text2(w)->text(), resultAfter);
        QVERIFY(arrowIs(round ? Qt::blue : Qt::red));
        QVERIFY(allSix(false));
        // A second operation is refused by the disabled commands.
        (round ? ui::shosu(w) : ui::shanyu(w))->trigger();
        QCOMPARE(ui::Text2(w)->text(), resultAfter);
        // An unusable multiplier is replaced only in the calculation, not in the store: abc is
        // still abc afterwards, and an absent one stays absent.
        QCOMPARE(settings::read(keys::Sshitei, QStringLiteral("unset")),
                 multiplier.isEmpty() ? QStringLiteral("unset") : multiplier);
    }

    void refusedCutChangesNothing_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty amount") << ""
                                      << "90.5";
        QTest::newRow("lone point") << "."
                                    << "90.5";
        QTest::newRow("pasted words") << "abc"
                                      << "90.5";
        QTest::newRow("empty result") << "100"
                                      << "";
        QTest::newRow("result not a number") << "100"
                                             << "x";
    }
    void refusedCutChangesNothing()
    {
        QFETCH(QString, amount);
        QFETCH(QString, result);
        // With the memory on, an accepted cut would save the fields. Only then does the last
        // check, that keys::Text1 is still unset, prove anything.
        settings::save(keys::Jidokin, QStringLiteral("1"));
        Form1 *w = converted(amount, result);
        ui::jidokin(w)->setChecked(true);
        for (QPushButton *b : {ui::Command2(w), ui::Command3(w)}) {
            b->click();
            QCOMPARE(ui::Text1(w)->text(), amount);
            QCOMPARE(ui::Text2(w)->text(), result);
        }
        QCOMPARE(f.desktop.beeps, 2);
        QVERIFY(allSix(true));
        QCOMPARE(foreground(ui::Label5(w)), colours::buttonText());
        QCOMPARE(settings::read(keys::Text1, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    // A failed conversion must change nothing in either direction, so it is tried once with the
    // commands off and once with them on.
    void enabledState()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form1 *w = Fixture::startPastTheRateWindow();
        QVERIFY(allSix(false));
        ui::Text1(w)->setText(QStringLiteral("50"));
        ui::Command1(w)->click();
        QVERIFY(allSix(true));
        ui::Text1(w)->setText(QStringLiteral("60")); // editing keeps them
        QVERIFY(allSix(true));
        ui::jidokin(w)->trigger(); // memory on
        ui::jidokin(w)->trigger(); // and off
        QVERIFY(allSix(true));
        // Switching the memory off has emptied both fields. A round on empty fields is refused and
        // would leave the commands enabled, so they are filled again first.
        ui::Text1(w)->setText(QStringLiteral("60"));
        ui::Text2(w)->setText(QStringLiteral("0.5"));
        ui::Command3(w)->click();
        QVERIFY(allSix(false));
        // A failed conversion leaves them disabled.
        settings::save(keys::Ensoba, QStringLiteral("abc"));
        ui::Text1(w)->setText(QStringLiteral("5"));
        ui::Command1(w)->click();
        QVERIFY(allSix(false));
        // and a failed one after a good one leaves them enabled.
        settings::save(keys::Ensoba, QStringLiteral("100"));
        windows::get<Form2>()->close();
        ui::Command1(w)->click();
        settings::save(keys::Ensoba, QStringLiteral("0"));
        ui::Command1(w)->click();
        QVERIFY(allSix(true));
    }

    // On light and dark palettes the arrow, as painted, reads at 4.5:1 in its
    // hue after a cut and after a round; and the two are told apart without
    // colour (their shapes differ, not only their colours).
    void arrowReadsOnEveryPalette_data()
    {
        // No single shade can serve all rows: by the usual contrast formula, 4.5:1 needs a
        // luminance of at most about 0.15 on the 0xef grey, but at least about 0.33 on the 0x35
        // grey.
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("button");
        QTest::newRow("Fusion's light grey")
            << QColor(0xef, 0xef, 0xef) << QColor(Qt::black) << QColor(0xef, 0xef, 0xef);
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("Adwaita dark") << QColor(0x35, 0x35, 0x35) << QColor(0xee, 0xee, 0xec)
                                      << QColor(0x3a, 0x3a, 0x3a);
        QTest::newRow("a qt6ct dark palette")
            << QColor(0x2d, 0x2d, 0x2d) << QColor(0xdd, 0xdd, 0xdd) << QColor(0x2d, 0x2d, 0x2d);
    }
    void arrowReadsOnEveryPalette()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, button);
        const QPalette before = QApplication::palette();
        QPalette p = before;
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Button, button);
        p.setColor(QPalette::ButtonText, text);
        QApplication::setPalette(p);
        // A failed check returns from arrowReadsOn only, so the old palette is put back on failure
        // too and does not carry over into later tests.
        arrowReadsOn(window);
        QApplication::setPalette(before);
    }

    // The same on the palette the desktop's own theme gives (GTK's Adwaita:dark
    // through Qt's GTK platform theme, a qt6ct colour scheme), with no palette
    // set here; KIBORA_EXPECT_DARK says the run's theme is a dark one.
    void arrowReadsOnTheDesktopsPalette()
    {
        const QColor window = QApplication::palette().color(QPalette::Window);
        // With the variable set, a theme that did not load would leave a light palette, and the
        // test would pass without having tried a dark one. Lightness runs from 0 to 255, so 100
        // lies well on the dark side.
        if (qEnvironmentVariableIsSet("KIBORA_EXPECT_DARK"))
            QVERIFY2(window.lightness() < 100,
                     qPrintable(QStringLiteral("the theme gave no dark palette: %1").arg(window.name())));
        arrowReadsOn(window);
    }

private:
    // Not a slot, so Qt Test does not run it by itself. The argument must be the window colour of
    // the application palette in force at the call.
    static void arrowReadsOn(const QColor &window)
    {
        Form1 *w = converted(QStringLiteral("10"), QStringLiteral("1"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QImage shown = painted(ui::Label5(w), window).mask;
        ui::Command2(w)->click();
        const Painted cut = painted(ui::Label5(w), window);
        // The cut has disabled both commands. Without a new conversion the click on Command3 would
        // do nothing, and the second picture would show the cut arrow again.
        ui::Text1(w)->setText(QStringLiteral("10"));
        ui::Command1(w)->click();
        ui::Command3(w)->click();
        const Painted round = painted(ui::Label5(w), window);
        QVERIFY2(cut.contrast >= 4.5, qPrintable(QString::number(cut.contrast)));
        QVERIFY2(round.contrast >= 4.5, qPrintable(QString::number(round.contrast)));
        QCOMPARE(cut.strongest.hue(), 0);
        QCOMPARE(round.strongest.hue(), 240);
        // Masks hold no colour, so unequal pixels mean another shape. The plain arrow is compared
        // with both as well, which keeps all three states apart.
        QVERIFY2(differing(cut.mask, round.mask) >= 12, qPrintable(QString::number(differing(cut.mask, round.mask))));
        QVERIFY(differing(shown, cut.mask) >= 12);
        QVERIFY(differing(shown, round.mask) >= 12);
    }

private Q_SLOTS:
    void arrowColourAfterConversion()
    {
        Form1 *w = converted(QStringLiteral("10"), QStringLiteral("1"));
        ui::Command2(w)->click();
        QVERIFY(arrowIs(Qt::red));
        ui::Text1(w)->setText(QStringLiteral("10"));
        ui::Command1(w)->click();
        QCOMPARE(foreground(ui::Label5(w)), colours::buttonText());
    }

    // 10000 / 110.56 is 90.4486..., so the result passed in is what the window then works out
    // itself. The conversion leaves the stored result unset; the cut saves both fields as they
    // stand after cutting.
    void memorySavesAfterCutNotAfterConversion()
    {
        settings::save(keys::Jidokin, QStringLiteral("1"));
        Form1 *w = converted(QStringLiteral("10000"), QStringLiteral("90.4486251808973"));
        QVERIFY(ui::jidokin(w)->isChecked());
        ui::Text1(w)->setText(QStringLiteral("10000"));
        ui::Command1(w)->click();
        QCOMPARE(settings::read(keys::Text2, QStringLiteral("unset")), QStringLiteral("unset"));
        // Written with the window already open, so the multiplier has to be read later than
        // start-up for the cut to give 90.44.
        settings::save(keys::Sshitei, QStringLiteral("100"));
        ui::Command2(w)->click();
        QCOMPARE(settings::read(keys::Text1, QString()), QStringLiteral("10000"));
        QCOMPARE(settings::read(keys::Text2, QString()), QStringLiteral("90.44"));
    }

    // No multiplier is stored, so both values cut to 0. The emptied amount is saved as an empty
    // string, and reading with the default "unset" tells that apart from a key that was not
    // written.
    void memorySavesTheErasedZero()
    {
        settings::save(keys::Jidokin, QStringLiteral("1"));
        Form1 *w = converted(QStringLiteral("0.4"), QStringLiteral("0.003"));
        ui::Command2(w)->click();
        QCOMPARE(settings::read(keys::Text1, QStringLiteral("unset")), QString());
        QCOMPARE(settings::read(keys::Text2, QString()), QStringLiteral("0"));
    }

    // Restored amounts do not enable the commands; that takes a conversion.
    void startUpRestoresTheMemory()
    {
        settings::save(keys::Jidokin, QStringLiteral("1"));
        settings::save(keys::Text1, QStringLiteral("10000"));
        settings::save(keys::Text2, QStringLiteral("90.44"));
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        QVERIFY(ui::jidokin(w)->isChecked());
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("10000"));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("90.44"));
        QVERIFY(allSix(false));
    }

    void startUpWithNothingRemembered()
    {
        settings::save(keys::Jidokin, QStringLiteral("1"));
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        // "0" written over the initial "0" is no change, so it stays.
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("0"));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("0"));
    }

    // The memory counts as off when its key is absent, so the stored amount is ignored and the
    // field is empty.
    void startUpWithMemoryOff()
    {
        settings::save(keys::Text1, QStringLiteral("10000"));
        Fixture::start();
        QCOMPARE(ui::Text1(windows::get<Form1>())->text(), QString());
        QVERIFY(!ui::jidokin(windows::get<Form1>())->isChecked());
    }

    void toggleOnAndOff()
    {
        Form1 *w = converted(QStringLiteral("5"), QStringLiteral("6"));
        // Stored after start-up and before the cut. The toggle must fetch these values, and the
        // cut, made with the memory off, must not write over them: otherwise the amount would come
        // back as 5 and not 10000.
        settings::save(keys::Text1, QStringLiteral("10000"));
        settings::save(keys::Text2, QStringLiteral("90.44"));
        ui::Command2(w)->click(); // red arrow
        ui::jidokin(w)->trigger();
        QVERIFY(ui::jidokin(w)->isChecked());
        QCOMPARE(settings::read(keys::Jidokin, QString()), QStringLiteral("1"));
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("10000"));
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("90.44"));
        QCOMPARE(foreground(ui::Label5(w)), colours::buttonText());
        ui::jidokin(w)->trigger();
        QVERIFY(!ui::jidokin(w)->isChecked());
        QCOMPARE(settings::read(keys::Jidokin, QString()), QStringLiteral("0"));
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(ui::Text2(w)->text(), QString());
    }

    // An absent amount counts as 0. Written over 5 that is a change, so the field ends up empty,
    // unlike at start-up, while the result shows 0.
    void toggleOnWithNothingSaved()
    {
        Form1 *w = converted(QStringLiteral("5"), QStringLiteral("6"));
        ui::jidokin(w)->trigger();
        QCOMPARE(ui::Text1(w)->text(), QString());
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("0"));
        QVERIFY(allSix(true));
    }

    void toggleDecidesByTheStore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checkMark");
        QTest::addColumn<QString>("after");
        QTest::newRow("stored on, mark off") << "1" << false << "0";
        QTest::newRow("stored off, mark on") << "0" << true << "1";
        QTest::newRow("stored abc counts as off") << "abc" << true << "1";
        QTest::newRow("stored 2 counts as off") << "2" << false << "1";
    }
    void toggleDecidesByTheStore()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checkMark);
        QFETCH(QString, after);
        Fixture::start();
        Form1 *w = windows::get<Form1>();
        settings::save(keys::Jidokin, stored);
        ui::jidokin(w)->setChecked(checkMark);
        // Triggering a checkable action flips its mark first, so the mark cannot be trusted to
        // tell the old state. In the first row it goes from off to on, but the store says 1, so
        // the store becomes 0 and the mark ends off.
        ui::jidokin(w)->trigger();
        QCOMPARE(settings::read(keys::Jidokin, QString()), after);
        QCOMPARE(ui::jidokin(w)->isChecked(), after == QStringLiteral("1"));
    }
};

KIBORA_TEST_MAIN(TestRounding)
#include "tst_rounding.moc"
