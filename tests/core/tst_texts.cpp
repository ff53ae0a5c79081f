/*
 * Checks that month, day, minute and second are padded to two digits while the hour is not, as in
 * 9:05:03.
 */
#include "core/texts.h"

#include <QTest>

class TestTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateTimeText()
    {
        QCOMPARE(texts::dateTimeText(QDateTime(QDate(2026, 12, 20), QTime(9, 5, 3))),
                 QStringLiteral("2026/12/20 9:05:03"));
        QCOMPARE(texts::dateTimeText(QDateTime(QDate(2027, 1, 5), QTime(23, 59, 0))),
                 QStringLiteral("2027/01/05 23:59:00"));
    }
};

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
