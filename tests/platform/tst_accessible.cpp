#include "platform/accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace {
// Every interface under iface, itself included.
void collect(QAccessibleInterface *iface, QList<QAccessibleInterface *> &all)
{
    if (!iface)
        return;
    all << iface;
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), all);
}
} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installAccessibility(); }

    // A box's message is its description, and no label says it beside it: a
    // screen reader that reads both would say it twice, one that leaves out
    // short labels (an unspaced Japanese one) would say nothing.
    void boxIsReadByItsDescriptionAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("an unspaced message") << QStringLiteral("1ドル=320円までしか計算できません。");
        QTest::newRow("one with spaces") << QStringLiteral("キボラ 1.0\n円と外貨の 換算電卓");
    }
    void boxIsReadByItsDescriptionAlone()
    {
        QFETCH(QString, text);
        QMessageBox box;
        setDescribingText(box, text);
        QCOMPARE(box.text(), text);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Description), text);
        QList<QAccessibleInterface *> all;
        collect(iface, all);
        int paragraphs = 0;
        for (QAccessibleInterface *child : all) {
            if (child == iface)
                continue;
            const bool says = child->text(QAccessible::Name) == text;
            QVERIFY2(!(says && child->role() == QAccessible::StaticText), "a label says the message");
            if (says && child->role() == QAccessible::Paragraph)
                ++paragraphs;
        }
        // Still there for reading by review, as a paragraph.
        QCOMPARE(paragraphs, 1);
    }
};

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
