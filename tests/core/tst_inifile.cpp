/*
 * Passes INI texts as bytes to the inifile functions and compares what they read or write with
 * fixed results and with what QSettings reads from the same bytes. Nothing is shared between
 * tests: withValue takes the whole content and returns a new one, which is then read back through
 * value, rawValues with valueText, or a temporary file for Qt. The data rows hold the odd cases,
 * such as open quotes, carried-over lines, byte-order marks and @ forms.
 */
#include "core/inifile.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The store's text: read as Qt's INI reader reads it, bar the typed @ forms,
// and changed one line at a time.
class TestIniFile : public QObject
{
    Q_OBJECT

    static std::optional<QString> tuka(const QByteArray &content)
    {
        // Gives no value for an absent key and an empty string for a key with nothing after its =.
        // The tests turn the first into "<absent>" so that the two stay apart.
        return inifile::value(content, u"Setting", u"Tuka");
    }

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // "<absent>" for none
        QTest::newRow("plain") << "[Setting]\nTuka=ユーロ\n"_ba << u"ユーロ"_s;
        QTest::newRow("blanks around") << "[Setting]\n  Tuka  =  ドル  \n"_ba << u"ドル"_s;
        QTest::newRow("quoted blanks kept") << "[Setting]\nTuka=\" ドル \"\n"_ba << u" ドル "_s;
        QTest::newRow("comma is text") << "[Setting]\nTuka=a, b\n"_ba << u"a, b"_s;
        QTest::newRow("quoted comma") << "[Setting]\nTuka=\"a,b\"\n"_ba << u"a,b"_s;
        // Past the C++ escaping, the file holds a\\b\"c\td\x41\101. The last two are A in
        // hexadecimal and in octal.
        QTest::newRow("escapes") << "[Setting]\nTuka=a\\\\b\\\"c\\td\\x41\\101\n"_ba << u"a\\b\"c\tdAA"_s;
        // Outside quotes a semicolon starts a comment, and the blank before it is not part of the
        // value.
        QTest::newRow("comment after") << "[Setting]\nTuka=ドル ; a note\n"_ba << u"ドル"_s;
        QTest::newRow("semicolon in quotes") << "[Setting]\nTuka=\"a;b\"\n"_ba << u"a;b"_s;
        QTest::newRow("comment line") << "[Setting]\n;Tuka=x\nTuka=y\n"_ba << u"y"_s;
        QTest::newRow("carried over a break") << "[Setting]\nTuka=ab\\\ncd\n"_ba << u"abcd"_s;
        QTest::newRow("CRLF") << "[Setting]\r\nTuka=ドル\r\nOpt=1\r\n"_ba << u"ドル"_s;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF[Setting]\nTuka=ドル\n"_ba << u"ドル"_s;
        // The group is opened twice and its later line counts; the line in [Other] does not.
        QTest::newRow("last line wins") << "[Setting]\nTuka=a\n[Other]\nTuka=b\n[Setting]\nTuka=c\n"_ba << u"c"_s;
        QTest::newRow("other group only") << "[Other]\nTuka=b\n"_ba << u"<absent>"_s;
        // %54 is the hexadecimal code of T, so the key is Tuka.
        QTest::newRow("escaped key") << "[Setting]\n%54uka=x\n"_ba << u"x"_s;
        // Qt would build a rectangle from this value, which is why the row has a fixed result and
        // is not compared with Qt.
        QTest::newRow("@Rect is text") << "[Setting]\nTuka=@Rect(1 2 3 4)\n"_ba << u"@Rect(1 2 3 4)"_s;
        QTest::newRow("@Invalid is text") << "[Setting]\nTuka=@Invalid()\n"_ba << u"@Invalid()"_s;
        QTest::newRow("@@ is Qt's @") << "[Setting]\nTuka=@@x\n"_ba << u"@x"_s;
        QTest::newRow("no end of line") << "[Setting]\nTuka=ドル"_ba << u"ドル"_s;
        QTest::newRow("empty value") << "[Setting]\nTuka=\n"_ba << u""_s;
        QTest::newRow("line without =") << "[Setting]\nnonsense\nTuka=x\n"_ba << u"x"_s;
        // Only a mark at the very start of the content is dropped; inside a value it is a
        // character like others.
        QTest::newRow("raw U+FEFF kept") << "[Setting]\nTuka=\xEF\xBB\xBFx\\t\xEF\xBB\xBFy\n"_ba
                                         << u"\uFEFFx\t\uFEFFy"_s;
    }

    // What Qt's own reader makes of the same file, for texts Qt may have written.
    static QString qtReads(const QByteArray &content, const QString &key)
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"k.conf"_s));
        if (!file.open(QIODevice::WriteOnly))
            return u"<unwritable>"_s;
        file.write(content);
        // Closed first so that the bytes are on disk when QSettings opens the file.
        file.close();
        QSettings qt(file.fileName(), QSettings::IniFormat);
        // Qt splits a value at an unquoted comma into a list, and toString() of a list with
        // several entries is empty. Texts with such a comma therefore can't be compared through
        // this helper.
        const QVariant v = qt.value(u"Setting/"_s + key);
        return v.isValid() ? v.toString() : u"<absent>"_s;
    }

    void readsAsQtDoes_data()
    {
        // There is no column for the expected text: whatever Qt reads is the expected result.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("@@ for a text starting with @") << "[Setting]\nTuka=@@home\nOpt=1\n"_ba;
        QTest::newRow("quoted raw line break") << "[Setting]\nTuka=\"a\nb\"\nOpt=1\n"_ba;
        QTest::newRow("quoted CRLF") << "[Setting]\r\nTuka=\"a\r\nb\"\r\nOpt=1\r\n"_ba;
        QTest::newRow("= inside quotes") << "[Setting]\n\"Tuka=x\"=y\nTuka=z\nOpt=1\n"_ba;
        // The escape ends at the x, which is no hexadecimal digit, so the value is U+FEFF followed
        // by x.
        QTest::newRow("escaped U+FEFF") << "[Setting]\nTuka=\\xfeffx\nOpt=1\n"_ba;
        QTest::newRow("continued last line") << "[Setting]\nOpt=1\nTuka=a\\\nb"_ba;
        QTest::newRow("\\v and \\f around a name") << "[Setting]\n\vTuka\f=x\n\fOpt\v=1\n"_ba;
        QTest::newRow("%U form in a name") << "[Setting]\n%U0054uka=x\nOpt=1\n"_ba;
        QTest::newRow("backslash before a non-ASCII character") << "[Setting]\nTuka=a\\ドル\nOpt=1\n"_ba;
        QTest::newRow("blanks and a backslash at the very end") << "[Setting]\nOpt=1\nTuka=abc  \\"_ba;
    }
    void readsAsQtDoes()
    {
        QFETCH(QByteArray, content);
        const auto all = inifile::rawValues(content, u"Setting");
        // Opt is checked too, since a wrongly ended value would swallow the neighbouring line.
        // Both ways of reading, one key at a time and the whole group at once, must agree with Qt.
        for (const QString &key : {u"Tuka"_s, u"Opt"_s}) {
            QCOMPARE(inifile::value(content, u"Setting", key).value_or(u"<absent>"_s), qtReads(content, key));
            QCOMPARE(all.contains(key) ? inifile::valueText(all[key]) : u"<absent>"_s, qtReads(content, key));
        }
    }

    // A key added after a last line that would take it in (a break carried
    // over, a quote left open, no group header yet) is a line of its own, to
    // this reader and to Qt's, and the lines before it read as they did.
    void addedAfterAnOddEnd_data()
    {
        // Simply appending would fail here: after a trailing backslash and a line break,
        // "Jidokin=1" would be read as more of Tuka's value. In the rows with another group the
        // new [Setting] header is at risk in the same way.
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("backslash at the very end") << "[Setting]\nTuka=円\\"_ba;
        QTest::newRow("backslash and a break at the end") << "[Setting]\nTuka=円\\\n"_ba;
        QTest::newRow("CRLF, backslash at the end") << "[Setting]\r\nTuka=円\\\r\n"_ba;
        QTest::newRow("quote left open") << "[Setting]\nTuka=\"円"_ba;
        QTest::newRow("other group, backslash at the end") << "[Other]\nx=1\\"_ba;
        QTest::newRow("other group, backslash and a break") << "[Other]\nx=1\\\n"_ba;
    }
    void addedAfterAnOddEnd()
    {
        QFETCH(QByteArray, before);
        // Read before the change for comparison. It is absent in the rows that have only [Other],
        // hence the condition on Qt's check further down.
        const std::optional<QString> tukaBefore = tuka(before);
        const QByteArray after = inifile::withValue(before, u"Setting", u"Jidokin", u"1"_s);
        QCOMPARE(inifile::value(after, u"Setting", u"Jidokin").value_or(u"<absent>"_s), u"1"_s);
        QCOMPARE(qtReads(after, u"Jidokin"_s), u"1"_s);
        QCOMPARE(tuka(after), tukaBefore);
        if (tukaBefore)
            QCOMPARE(qtReads(after, u"Tuka"_s), *tukaBefore);
        // And a second key after that one.
        const QByteArray again = inifile::withValue(after, u"Setting", u"Opt", u"0"_s);
        QCOMPARE(qtReads(again, u"Jidokin"_s), u"1"_s);
        QCOMPARE(qtReads(again, u"Opt"_s), u"0"_s);
    }
    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QCOMPARE(tuka(content).value_or(u"<absent>"_s), expected);
        // Read with every other key in one pass, the same.
        const auto all = inifile::rawValues(content, u"Setting");
        QCOMPARE(all.contains(u"Tuka"_s) ? inifile::valueText(all[u"Tuka"_s]) : u"<absent>"_s, expected);
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("text");
        QTest::newRow("UTF-8") << "[Setting]\nTuka=ドル\n"_ba << true;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF[Setting]\n"_ba << true;
        QTest::newRow("empty") << QByteArray() << true;
        const QString s = u"[Setting]\nTuka=x\n"_s;
        // Two bytes for each UTF-16 unit, in the byte order of the machine; the mark in front is
        // the little-endian one.
        QTest::newRow("UTF-16 with mark")
            << "\xFF\xFE"_ba + QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2) << false;
        // These characters are all ASCII, so the second byte of each is zero and the bytes would
        // pass as valid UTF-8. Checking UTF-8 alone would not refuse them.
        QTest::newRow("UTF-16 without mark")
            << QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2) << false;
        // One line that is not UTF-8 makes the whole content count as not text, even though the
        // other lines are readable.
        QTest::newRow("one broken line") << "[Setting]\nTuka=\xff\xfe\nOpt=1\n"_ba << false;
        QTest::newRow("EUC-JP") << "[Setting]\nTuka=\xa5\xc9\xa5\xeb\n"_ba << false;
    }
    void text()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, text);
        QCOMPARE(inifile::isText(content), text);
    }

    // A change touches its own line and nothing else.
    void changes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file") << QByteArray() << "[Setting]\nTuka=ユーロ\n"_ba;
        // The comment behind the value survives, but the blank before its semicolon goes with the
        // old value.
        QTest::newRow("line rewritten") << "; mine\n[Setting]\nOpt=1\nTuka=ドル ; note\nEnsoba=1\n"_ba
                                        << "; mine\n[Setting]\nOpt=1\nTuka=ユーロ; note\nEnsoba=1\n"_ba;
        // The new line goes after the last key of its group, ahead of the blank line that
        // separates the groups.
        QTest::newRow("added to its group") << "[Setting]\nOpt=1\n\n[Other]\nx=@Rect(1 2 3 4)\n"_ba
                                            << "[Setting]\nOpt=1\nTuka=ユーロ\n\n[Other]\nx=@Rect(1 2 3 4)\n"_ba;
        // The last line gets its missing line end first, then a blank line sets the new group
        // apart.
        QTest::newRow("group added") << "[Other]\nx=1"_ba
                                     << "[Other]\nx=1\n\n[Setting]\nTuka=ユーロ\n"_ba;
        QTest::newRow("CRLF kept") << "[Setting]\r\nOpt=1\r\n"_ba
                                   << "[Setting]\r\nOpt=1\r\nTuka=ユーロ\r\n"_ba;
        // Reading takes the last line, so changing the first one would have no effect.
        QTest::newRow("last of two rewritten") << "[Setting]\nTuka=a\nTuka=b\n"_ba
                                               << "[Setting]\nTuka=a\nTuka=ユーロ\n"_ba;
        // Both physical lines make up one value and are replaced together; a leftover "b" would
        // become a stray line.
        QTest::newRow("carried-over line") << "[Setting]\nTuka=a\\\nb\nOpt=1\n"_ba
                                           << "[Setting]\nTuka=ユーロ\nOpt=1\n"_ba;
        QTest::newRow("mark kept") << "\xEF\xBB\xBF"_ba
                                   << "\xEF\xBB\xBF[Setting]\nTuka=ユーロ\n"_ba;
    }
    void changes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(inifile::withValue(before, u"Setting", u"Tuka", u"ユーロ"_s), after);
    }

    // Whatever the text, it comes back as it was, from this reader and, where
    // Qt does not take it for one of its own forms, from Qt's.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"ユーロ"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks around") << u"  a b  "_s;
        QTest::newRow("INI specials") << u"a=b;c,d\"e\\f"_s;
        // The literal is split because C++ would otherwise take the d as another hexadecimal digit
        // of \x01.
        QTest::newRow("controls") << u"a\nb\tc\x01"
                                     "d\x7f"_s;
        // The same trap within the file: a NUL written as \x0 with "1a" right behind it would be
        // read as one longer escape.
        QTest::newRow("NUL then hex digit") << QString(QChar(0)) + u"1a"_s;
        // To come back as text from Qt, the value must be stored with its @ doubled; otherwise Qt
        // takes it for a rectangle.
        QTest::newRow("@ forms") << u"@Rect(1 2 3 4)"_s;
        QTest::newRow("emoji") << u"💴"_s;
        // Half of a surrogate pair has no valid UTF-8 form, so it can't be written as a plain
        // character.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"x"_s;
        QTest::newRow("brackets") << u"[Setting]"_s;
        QTest::newRow("starts with @") << u"@home"_s;
        QTest::newRow("starts with @@") << u"@@x"_s;
        QTest::newRow("U+FEFF first and after an escape") << u"\uFEFFx\t\uFEFF1"_s;
        QTest::newRow("line break and quotes") << u"\"a\nb\""_s;
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        // Starts from empty content, so the group header is written along with the value.
        const QByteArray content = inifile::withValue(QByteArray(), u"Setting", u"Tuka", value);
        QCOMPARE(tuka(content).value_or(u"<absent>"_s), value);
        QCOMPARE(qtReads(content, u"Tuka"_s), value);
    }
};

// These tests use no windows, so they run without a GUI application and need no display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
