/*
 * Checks the two conversion directions, yen to unit and unit to yen, and the renaming of the unit.
 * Switching direction touches several places at once: four unit labels in the main window, the
 * stored Opt value and the prompt of the keypad window, which is created but stays hidden. The
 * tests write settings before or after start-up on purpose, because some texts are built once at
 * the start and others at each click. Renames go through a scripted input box, whose answer is
 * queued before the menu command is triggered.
 */
#include "calculator/form1.h"
#include "core/settings.h"
#include "keypad/form7.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class TestDirection : public QObject
{
    Q_OBJECT

    Fixture f;

    // The window isn't passed through withKeyboard as in the other two test classes, so these
    // tests use clicks and menu triggers and never type keys.
    static Form1 *started() { return Fixture::startPastTheRateWindow(); }

    // Reads the labels in the order amount, result, amount, result of the pair, so yen to dollar
    // gives 円, ドル, 円, ドル.
    static QStringList unitLabels(const Form1 *w)
    {
        return {ui::Label1(w)->text(), ui::Label2(w)->text(), ui::Label3(w)->text(), ui::Label4(w)->text()};
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // A hidden keypad re-centres its prompt on every switch; what waits for
    // its frame is one helper, however many switches come first.
    void switchesLeaveOneFrameHelper()
    {
        Form1 *w = started();
        const auto helpers = [] {
            int n = 0;
            // The exact meta object is compared, so a child of a derived class, such as a widget
            // or a timer, isn't counted.
            for (const QObject *child : windows::existing<Form7>()->children())
                n += child->metaObject() == &QObject::staticMetaObject; // no type of its own
            return n;
        };
        // The first switch is what creates the keypad, so the starting count can only be taken
        // after it.
        QTest::mouseClick(ui::Option2(w), Qt::LeftButton);
        QVERIFY(windows::existing<Form7>());
        QVERIFY(!windows::existing<Form7>()->isVisible());
        const int first = helpers();
        // A hundred further switches: had each left a helper behind, the count would have risen by
        // as many.
        for (int i = 0; i < 50; ++i) {
            QTest::mouseClick(ui::Option1(w), Qt::LeftButton);
            QTest::mouseClick(ui::Option2(w), Qt::LeftButton);
        }
        QCOMPARE(helpers(), first);
        QVERIFY(first <= 1);
    }

    void clicks_data()
    {
        QTest::addColumn<bool>("toYen");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("opt");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("unit to yen") << true << QStringList{"ユーロ", "円", "ユーロ", "円"} << "0"
                                     << "ユーロの金額を入力";
        QTest::newRow("yen to unit") << false << QStringList{"円", "ユーロ", "円", "ユーロ"} << "1"
                                     << "円の金額を入力";
    }
    void clicks()
    {
        QFETCH(bool, toYen);
        QFETCH(QStringList, labels);
        QFETCH(QString, opt);
        QFETCH(QString, prompt);
        // Starts in the opposite direction, so that the click below is a real change. The other
        // row needs no such step, as yen to unit is what a start without a stored direction
        // selects.
        if (!toYen)
            settings::save(keys::Opt, QStringLiteral("0"));
        Form1 *w = started();
        // Saved after start-up on purpose: the labels and the prompt read the unit at the click
        // and show ユーロ, while the captions made at the start still say ドル.
        settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        QTest::mouseClick(toYen ? ui::Option2(w) : ui::Option1(w), Qt::LeftButton);
        QCOMPARE(unitLabels(w), labels);
        QCOMPARE(settings::read(keys::Opt, QString()), opt);
        // existing() returns the window only if it has already been created, so this shows that
        // the click itself made the keypad.
        Form7 *k = windows::existing<Form7>();
        QVERIFY(k);
        QVERIFY(!k->isVisible());
        QCOMPARE(ui::Label1(k)->text(), prompt);
        const int centre = ui::Label1(k)->x() + ui::Label1(k)->width() / 2;
        // Halving an odd width drops half a pixel, hence the tolerance of one.
        QVERIFY(qAbs(centre - k->width() / 2) <= 1);
        // The captions are not rebuilt by a click.
        QCOMPARE(ui::Option1(w)->text(), QStringLiteral("円→ドル"));
    }

    void switchingKeepsAmountsAndCommands()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form1 *w = started();
        ui::Text1(w)->setText(QStringLiteral("250"));
        ui::Command1(w)->click();
        QTest::mouseClick(ui::Option2(w), Qt::LeftButton);
        QCOMPARE(ui::Text1(w)->text(), QStringLiteral("250"));
        // 250 / 100 = 2.5. After the switch the old result stays as it is; the new direction
        // counts only from the next conversion.
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("2.5"));
        QVERIFY(ui::Command2(w)->isEnabled() && ui::Command7(windows::get<Form7>())->isEnabled());
        QTest::mouseClick(ui::Option1(w), Qt::LeftButton);
        QCOMPARE(ui::Text2(w)->text(), QStringLiteral("2.5"));
        QVERIFY(ui::shosu(w)->isEnabled());
    }

    void startUpSelectsUnitToYen_data()
    {
        // Both stray text and a number out of range are taken as unit to yen, the same as a stored
        // 0.
        QTest::addColumn<QString>("opt");
        QTest::newRow("0") << "0";
        QTest::newRow("abc") << "abc";
        QTest::newRow("7") << "7";
    }
    void startUpSelectsUnitToYen()
    {
        QFETCH(QString, opt);
        settings::save(keys::Opt, opt);
        settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        Form1 *w = started();
        QVERIFY(ui::Option2(w)->isChecked());
        QCOMPARE(unitLabels(w), (QStringList{"ユーロ", "円", "ユーロ", "円"}));
        QCOMPARE(ui::Option1(w)->text(), QStringLiteral("円→ユーロ"));
        QCOMPARE(ui::Option2(w)->text(), QStringLiteral("ユーロ→円"));
        // Start-up also rewrites the stored value, so abc or 7 has become 0 by now.
        QCOMPARE(settings::read(keys::Opt, QString()), QStringLiteral("0"));
        QCOMPARE(ui::Label1(windows::existing<Form7>())->text(), QStringLiteral("ユーロの金額を入力"));
        QVERIFY(!windows::existing<Form7>()->isVisible());
    }

    // Starting in this direction must not run the switching step, which would have created the
    // keypad.
    void startUpWithYenToUnitTouchesNoKeypad()
    {
        settings::save(keys::Opt, QStringLiteral("1"));
        started();
        QVERIFY(!windows::existing<Form7>());
    }

    void rename_data()
    {
        QTest::addColumn<bool>("toYen");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("yen to unit") << false << QStringList{"円", "ユーロ", "円", "ユーロ"};
        QTest::newRow("unit to yen") << true << QStringList{"ユーロ", "円", "ユーロ", "円"};
    }
    void rename()
    {
        QFETCH(bool, toYen);
        QFETCH(QStringList, labels);
        settings::save(keys::Ensoba, QStringLiteral("160.5"));
        settings::save(keys::Opt, toYen ? QStringLiteral("0") : QStringLiteral("1"));
        Form1 *w = started();
        // get() creates the keypad if need be, so there is a prompt to compare with later. A
        // rename leaves that prompt alone, unlike a switch of direction.
        const QString prompt = ui::Label1(windows::get<Form7>())->text();
        f.desktop.inputAnswers << QStringLiteral("ユーロ");
        ui::tanni(w)->trigger();
        QCOMPARE(f.desktop.inputs.size(), 1);
        QCOMPARE(f.desktop.inputs[0].prompt, QStringLiteral("変換したい通貨を入力してください。"));
        QCOMPARE(f.desktop.inputs[0].title, QStringLiteral("単位変更"));
        QCOMPARE(f.desktop.inputs[0].def, QStringLiteral("ドル"));
        QCOMPARE(unitLabels(w), labels);
        QCOMPARE(ui::Option1(w)->text(), QStringLiteral("円→ユーロ"));
        QCOMPARE(ui::Option2(w)->text(), QStringLiteral("ユーロ→円"));
        QCOMPARE(ui::Label6(w)->text(), QStringLiteral("現在の相場は1ユーロ=160.5円です。"));
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("ユーロ"));
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("160.5"));
        QCOMPARE(ui::Label1(windows::get<Form7>())->text(), prompt);
        // The next rename offers the new unit.
        ui::tanni(w)->trigger();
        // No answer is queued for this second box; only the default it offered matters.
        QCOMPARE(f.desktop.inputs[1].def, QStringLiteral("ユーロ"));
    }

    void refusedRenames_data()
    {
        // Whatever reads as a number is refused with a warning, including " 1e3 " with its spaces
        // and exponent. An empty answer counts as cancelling and passes silently.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("warned");
        QTest::newRow("number") << "123" << true;
        QTest::newRow("number with spaces") << " 1e3 " << true;
        QTest::newRow("cancelled") << "" << false;
    }
    void refusedRenames()
    {
        QFETCH(QString, answer);
        QFETCH(bool, warned);
        Form1 *w = started();
        // A marker text: any rewriting of the rate line would replace it.
        ui::Label6(w)->setText(QStringLiteral("before"));
        f.desktop.inputAnswers << answer;
        ui::tanni(w)->trigger();
        QCOMPARE(f.desktop.messages.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(f.desktop.messages[0].text, QStringLiteral("正しい単位を入力してください"));
            QCOMPARE(f.desktop.messages[0].title, QStringLiteral("注意!"));
            QCOMPARE(f.desktop.messages[0].style, 48);
        }
        QCOMPARE(unitLabels(w), (QStringList{"円", "ドル", "円", "ドル"}));
        QCOMPARE(ui::Label6(w)->text(), QStringLiteral("before"));
        // The fallback comes back only when the key isn't stored, so this tells "nothing was
        // saved" from "the old unit was saved again".
        QCOMPARE(settings::read(keys::Tuka, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void renameWithNoRate()
    {
        Form1 *w = started();
        f.desktop.inputAnswers << QStringLiteral("ポンド");
        ui::tanni(w)->trigger();
        // With no rate stored the line is still written, with nothing between the equals sign and
        // 円.
        QCOMPARE(ui::Label6(w)->text(), QStringLiteral("現在の相場は1ポンド=円です。"));
    }

    void closingKeepsTheRenamedUnit()
    {
        Form1 *w = started();
        // The comma must survive storage: the unit has to read back as one string after the switch
        // and the close.
        f.desktop.inputAnswers << QStringLiteral("a,b");
        ui::tanni(w)->trigger();
        QTest::mouseClick(ui::Option2(w), Qt::LeftButton);
        w->close();
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("a,b"));
    }
};

KIBORA_TEST_MAIN(TestDirection)
#include "tst_direction.moc"
