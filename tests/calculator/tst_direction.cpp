#include "calculator/form1.h"
#include "core/settings.h"
#include "keypad/form7.h"
#include "rate/form2.h"
#include "support/fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class TestDirection : public QObject
{
    Q_OBJECT

    Fixture f;

    static Form1 *started() { return Fixture::startPastTheRateWindow(); }

    static QStringList unitLabels(const Form1 *w)
    {
        return {w->Label1->text(), w->Label2->text(), w->Label3->text(), w->Label4->text()};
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
            for (const QObject *child : windows::existing<Form7>()->children())
                n += child->metaObject() == &QObject::staticMetaObject; // no type of its own
            return n;
        };
        QTest::mouseClick(w->Option2, Qt::LeftButton);
        QVERIFY(windows::existing<Form7>());
        QVERIFY(!windows::existing<Form7>()->isVisible());
        const int first = helpers();
        for (int i = 0; i < 50; ++i) {
            QTest::mouseClick(w->Option1, Qt::LeftButton);
            QTest::mouseClick(w->Option2, Qt::LeftButton);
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
        if (!toYen)
            settings::save(keys::Opt, QStringLiteral("0"));
        Form1 *w = started();
        settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        QTest::mouseClick(toYen ? w->Option2 : w->Option1, Qt::LeftButton);
        QCOMPARE(unitLabels(w), labels);
        QCOMPARE(settings::read(keys::Opt, QString()), opt);
        Form7 *k = windows::existing<Form7>();
        QVERIFY(k);
        QVERIFY(!k->isVisible());
        QCOMPARE(k->Label1->text(), prompt);
        const int centre = k->Label1->x() + k->Label1->width() / 2;
        QVERIFY(qAbs(centre - k->width() / 2) <= 1);
        // The captions are not rebuilt by a click.
        QCOMPARE(w->Option1->text(), QStringLiteral("円→ドル"));
    }

    void switchingKeepsAmountsAndCommands()
    {
        settings::save(keys::Ensoba, QStringLiteral("100"));
        Form1 *w = started();
        w->Text1->setText(QStringLiteral("250"));
        w->Command1->click();
        QTest::mouseClick(w->Option2, Qt::LeftButton);
        QCOMPARE(w->Text1->text(), QStringLiteral("250"));
        QCOMPARE(w->Text2->text(), QStringLiteral("2.5"));
        QVERIFY(w->Command2->isEnabled() && windows::get<Form7>()->Command7->isEnabled());
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        QCOMPARE(w->Text2->text(), QStringLiteral("2.5"));
        QVERIFY(w->shosu->isEnabled());
    }

    void startUpSelectsUnitToYen_data()
    {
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
        QVERIFY(w->Option2->isChecked());
        QCOMPARE(unitLabels(w), (QStringList{"ユーロ", "円", "ユーロ", "円"}));
        QCOMPARE(w->Option1->text(), QStringLiteral("円→ユーロ"));
        QCOMPARE(w->Option2->text(), QStringLiteral("ユーロ→円"));
        QCOMPARE(settings::read(keys::Opt, QString()), QStringLiteral("0"));
        QCOMPARE(windows::existing<Form7>()->Label1->text(), QStringLiteral("ユーロの金額を入力"));
        QVERIFY(!windows::existing<Form7>()->isVisible());
    }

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
        const QString prompt = windows::get<Form7>()->Label1->text();
        f.desktop.inputAnswers << QStringLiteral("ユーロ");
        w->tanni->trigger();
        QCOMPARE(f.desktop.inputs.size(), 1);
        QCOMPARE(f.desktop.inputs[0].prompt, QStringLiteral("変換したい通貨を入力してください。"));
        QCOMPARE(f.desktop.inputs[0].title, QStringLiteral("単位変更"));
        QCOMPARE(f.desktop.inputs[0].def, QStringLiteral("ドル"));
        QCOMPARE(unitLabels(w), labels);
        QCOMPARE(w->Option1->text(), QStringLiteral("円→ユーロ"));
        QCOMPARE(w->Option2->text(), QStringLiteral("ユーロ→円"));
        QCOMPARE(w->Label6->text(), QStringLiteral("現在の相場は1ユーロ=160.5円です。"));
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("ユーロ"));
        QCOMPARE(settings::read(keys::Ensoba, QString()), QStringLiteral("160.5"));
        QCOMPARE(windows::get<Form7>()->Label1->text(), prompt);
        // The next rename offers the new unit.
        w->tanni->trigger();
        QCOMPARE(f.desktop.inputs[1].def, QStringLiteral("ユーロ"));
    }

    void refusedRenames_data()
    {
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
        w->Label6->setText(QStringLiteral("before"));
        f.desktop.inputAnswers << answer;
        w->tanni->trigger();
        QCOMPARE(f.desktop.messages.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(f.desktop.messages[0].text, QStringLiteral("正しい単位を入力してください"));
            QCOMPARE(f.desktop.messages[0].title, QStringLiteral("注意!"));
            QCOMPARE(f.desktop.messages[0].style, 48);
        }
        QCOMPARE(unitLabels(w), (QStringList{"円", "ドル", "円", "ドル"}));
        QCOMPARE(w->Label6->text(), QStringLiteral("before"));
        QCOMPARE(settings::read(keys::Tuka, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    void renameWithNoRate()
    {
        Form1 *w = started();
        f.desktop.inputAnswers << QStringLiteral("ポンド");
        w->tanni->trigger();
        QCOMPARE(w->Label6->text(), QStringLiteral("現在の相場は1ポンド=円です。"));
    }

    void closingKeepsTheRenamedUnit()
    {
        Form1 *w = started();
        f.desktop.inputAnswers << QStringLiteral("a,b");
        w->tanni->trigger();
        QTest::mouseClick(w->Option2, Qt::LeftButton);
        w->close();
        QCOMPARE(settings::read(keys::Tuka, QString()), QStringLiteral("a,b"));
    }
};

KIBORA_TEST_MAIN(TestDirection)
#include "tst_direction.moc"
