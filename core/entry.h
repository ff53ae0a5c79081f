#pragma once

#include <QString>
#include <QStringView>

// What a box takes in: keys as they are typed, text an input method commits,
// text pasted or dropped into it.
namespace entry {

// Whether a key press carrying this text may reach a numeric box that
// currently holds currentText. Control codes always pass.
bool numericKeyAccepts(QStringView keyText, QStringView currentText);

// Whether a key press may reach the decimal-place box: "1" ... "5" and control codes.
bool placeKeyAccepts(QStringView keyText, QStringView currentText);

using KeyRule = bool (*)(QStringView keyText, QStringView currentText);

// Full-width digits, the full-width point and the ideographic full stops 。
// and ｡ (what an input method commits for ".") as their ASCII forms; the
// rest as it stands.
QString asciiDigits(QStringView text);

// Text committed by an input method, as a filtered box takes it: read as
// pasted text is (pastedText), then each character meets the box's key rule
// in turn, as if typed; the rest is dropped. currentText is the box's text
// as the commit will find it (a selection it replaces already gone).
QString filterCommit(QStringView committed, QStringView currentText, KeyRule rule, const QString &unit = QString(),
                     QStringView decimalMark = u".", QStringView groupMark = u",");

// A text that is not a number yet but may become one as the user goes on
// typing: a lone "." (the start of ".5"). Kept in a box, never an error.
bool isUnfinishedNumber(QStringView text);

// Text brought into a box from elsewhere (pasted, dropped, committed), as
// the box takes it: full-width digits and points as ASCII; spaces, tabs and
// line breaks at either end dropped; then, when that is not a number yet, read
// as money is written where the user lives (decimalMark and groupMark, then
// "." and ","): the marks ¥ ￥ 円 $ € and the unit's name at either end and
// the grouping dropped, the decimal mark made ".". Grouping counts only where
// it groups by three ("1,5" is no number under ","-grouping). A text that
// reads as no number either way comes back trimmed, as it stands.
QString pastedText(QStringView text, const QString &unit = QString(), QStringView decimalMark = u".",
                   QStringView groupMark = u",");

} // namespace entry
