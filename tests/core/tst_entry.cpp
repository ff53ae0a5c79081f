/*
 * Checks the text filters of the entry fields with plain strings and no window. Typed keys are
 * judged one at a time, input-method commits are filtered character by character, and pasted text
 * is read in one piece. The commit filter takes a key filter as an argument, so a change in what a
 * key may be can show up in the commit tests as well.
 */
#include "core/entry.h"

#include <QTest>

class TestEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Control characters and keys without text pass because they edit or move rather than insert;
    // refusing them would disable backspace, paste and enter. Minus is refused here, though a
    // pasted number may keep its sign.
    void numericKeyFilter_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digit") << "7"
                               << "12" << true;
        QTest::newRow("first point") << "."
                                     << "12" << true;
        QTest::newRow("second point") << "."
                                      << "1.2" << false;
        QTest::newRow("letter") << "a"
                                << "" << false;
        QTest::newRow("minus") << "-"
                               << "" << false;
        QTest::newRow("space") << " "
                               << "" << false;
        QTest::newRow("backspace") << "\b"
                                   << "1.2" << true;
        QTest::newRow("paste key") << "\x16"
                                   << "1.2" << true;
        QTest::newRow("enter") << "\r"
                               << "" << true;
        QTest::newRow("no text (arrow keys)") << ""
                                              << "1" << true;
        // Refused as a key press, although a commit accepts the same digit and turns it into its
        // ASCII form.
        QTest::newRow("full-width digit as key") << "５"
                                                 << "" << false;
        QTest::newRow("kana") << "あ"
                              << "" << false;
    }
    void numericKeyFilter()
    {
        QFETCH(QString, key);
        QFETCH(QString, current);
        QFETCH(bool, accepted);
        QCOMPARE(entry::numericKeyAccepts(key, current), accepted);
    }

    // The kept column holds only the part of the commit to insert, not the field's new text.
    // Characters that do not fit are dropped singly, so kana around a digit does not lose the
    // digit.
    void inputMethodCommit_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("kept");
        QTest::newRow("full-width digits") << "１２．５"
                                           << ""
                                           << "12.5";
        QTest::newRow("second full-width point") << "．５"
                                                 << "1.2"
                                                 << "5";
        QTest::newRow("kana dropped") << "あ１い"
                                      << ""
                                      << "1";
        QTest::newRow("kanji dropped") << "円"
                                       << "3"
                                       << "";
        // Points inside the commit count too: 1, the point and 2 are kept, the second point is
        // refused against what was kept so far, and 3 follows.
        QTest::newRow("points in one commit") << "1.2.3"
                                              << ""
                                              << "1.23";
        QTest::newRow("ideographic full stop") << "。"
                                               << "1"
                                               << ".";
        QTest::newRow("half-width full stop") << "｡"
                                              << "1"
                                              << ".";
        QTest::newRow("full stop after a point") << "。"
                                                 << "1.5"
                                                 << "";
        QTest::newRow("a commit read as a paste is") << "１，２３４円"
                                                     << ""
                                                     << "1234";
    }
    void inputMethodCommit()
    {
        QFETCH(QString, committed);
        QFETCH(QString, current);
        QFETCH(QString, kept);
        QCOMPARE(entry::filterCommit(committed, current, entry::numericKeyAccepts), kept);
    }

    // Text from elsewhere (clipboard, a drop, an input method): one reading.
    void pastedText_data()
    {
        // Text that reads as one number comes back with a decimal point and no grouping, its
        // digits as written, so 12.50 keeps its last zero. Other text is only trimmed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale"); // the decimal and grouping marks, "de" or "ja"
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("read");
        QTest::newRow("a number as it stands") << "110.56"
                                               << "ja"
                                               << "ドル"
                                               << "110.56";
        QTest::newRow("a copied cell's line break") << "110\n"
                                                    << "ja"
                                                    << "ドル"
                                                    << "110";
        QTest::newRow("tabs, CR LF and spaces around") << " \t110.5\r\n"
                                                       << "ja"
                                                       << "ドル"
                                                       << "110.5";
        // The unit is ドル, yet 円 is removed: common currency signs go whatever the unit, while a
        // name such as ユーロ goes when it is the unit itself.
        QTest::newRow("full-width with its unit") << "１１０円"
                                                  << "ja"
                                                  << "ドル"
                                                  << "110";
        QTest::newRow("full-width point and spaces") << "　１２３．４　"
                                                     << "ja"
                                                     << "ドル"
                                                     << "123.4";
        QTest::newRow("grouped") << "1,234.5"
                                 << "ja"
                                 << "ドル"
                                 << "1234.5";
        QTest::newRow("yen mark and grouping") << "¥1,000"
                                               << "ja"
                                               << "ドル"
                                               << "1000";
        QTest::newRow("full-width yen mark") << "￥2,500"
                                             << "ja"
                                             << "ドル"
                                             << "2500";
        QTest::newRow("dollars") << "$12.50"
                                 << "ja"
                                 << "ドル"
                                 << "12.50";
        QTest::newRow("euros after a sign") << "-€3"
                                            << "ja"
                                            << "ドル"
                                            << "-3";
        QTest::newRow("the unit's own name") << "12.5 ユーロ"
                                             << "ja"
                                             << "ユーロ"
                                             << "12.5";
        QTest::newRow("grouped by spaces") << "1 000"
                                           << "ja"
                                           << "ドル"
                                           << "1000";
        QTest::newRow("grouped by narrow no-break spaces") << "1 234,5"
                                                           << "de"
                                                           << "ドル"
                                                           << "1234.5";
        // In a later row the same text stays 1,5 under Japanese marks. Dropping the comma there as
        // grouping would turn 1.5 into 15.
        QTest::newRow("German decimal comma") << "1,5"
                                              << "de"
                                              << "ドル"
                                              << "1.5";
        QTest::newRow("German grouping") << "1.234,5"
                                         << "de"
                                         << "ドル"
                                         << "1234.5";
        QTest::newRow("German rate") << "110,56"
                                     << "de"
                                     << "ドル"
                                     << "110.56";
        // This cannot be read with German marks, as the decimal comma would come before the
        // grouping point, so comma grouping and a decimal point are tried instead.
        QTest::newRow("C grouping under German marks") << "1,234.5"
                                                       << "de"
                                                       << "ドル"
                                                       << "1234.5";
        QTest::newRow("a comma is no decimal mark in Japan") << "1,5"
                                                             << "ja"
                                                             << "ドル"
                                                             << "1,5";
        // That second reading does not work the other way round: under Japanese marks, German
        // grouping is left as it stands.
        QTest::newRow("German grouping in Japan") << "1.234,5"
                                                  << "ja"
                                                  << "ドル"
                                                  << "1.234,5";
        // Two digits after the comma make no full group, and the comma is no decimal mark here, so
        // the text comes back unchanged.
        QTest::newRow("groups of three only") << "12,34"
                                              << "ja"
                                              << "ドル"
                                              << "12,34";
        QTest::newRow("no group before the first digit") << ",123"
                                                         << "ja"
                                                         << "ドル"
                                                         << ",123";
        QTest::newRow("a lone point") << "."
                                      << "ja"
                                      << "ドル"
                                      << ".";
        // Without the mark no number would be left, so the text comes back with it.
        QTest::newRow("a mark alone") << "¥"
                                      << "ja"
                                      << "ドル"
                                      << "¥";
        QTest::newRow("words as they stand, trimmed") << " abc\n"
                                                      << "ja"
                                                      << "ドル"
                                                      << "abc";
        // A space may group digits but a line break may not, or two separate lines would be joined
        // into 12.
        QTest::newRow("inner line break stays") << "1\n2"
                                                << "ja"
                                                << "ドル"
                                                << "1\n2";
    }
    void pastedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(QString, unit);
        QFETCH(QString, read);
        // The marks are passed in, so the results do not depend on the machine's locale. A locale
        // column other than "de" gives a decimal point and a grouping comma.
        const bool german = locale == QStringLiteral("de");
        QCOMPARE(entry::pastedText(text, unit, german ? u"," : u".", german ? u"." : u","), read);
    }

    // The ends 1 and 5 pass, while 0 and 6 just outside them fail. Backspace passes although the
    // field is filled. In the commit, the full-width 3 becomes an ASCII 3 and the 6 is dropped.
    void placeFilter()
    {
        QVERIFY(entry::placeKeyAccepts(u"1", u""));
        QVERIFY(entry::placeKeyAccepts(u"5", u""));
        QVERIFY(!entry::placeKeyAccepts(u"0", u""));
        QVERIFY(!entry::placeKeyAccepts(u"6", u""));
        QVERIFY(!entry::placeKeyAccepts(u"a", u""));
        QVERIFY(entry::placeKeyAccepts(u"\b", u"3"));
        QCOMPARE(entry::filterCommit(u"３６", u"", entry::placeKeyAccepts), QStringLiteral("3"));
    }
};

// Runs on a QCoreApplication, without a GUI, so the functions tested here must not come to need
// widgets or fonts.
QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
