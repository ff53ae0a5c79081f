#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// The store's file as text: the INI syntax Qt's own reader and writer use
// (sections, quotes, backslash escapes, ";" comments), but every value is
// plain text. "@Rect(1 2 3 4)" is that text, not a rectangle, and a comma
// does not make a list. A change rewrites the one line it is about and keeps
// every other byte as it was.
namespace inifile {

// Whether the bytes can be read as UTF-8 text (a UTF-8 byte-order mark is
// allowed; a NUL byte or a broken sequence is not, so UTF-16 never passes).
bool isText(const QByteArray &content);

// The text of key in group; nothing when absent. The last line wins, as in Qt.
std::optional<QString> value(const QByteArray &content, QStringView group, QStringView key);

// Every key of group with its value as the line writes it, in one pass (the
// last line wins, as in value()): views into content, read by valueText()
// only when asked for, so a huge value nobody reads costs nothing.
QHash<QString, QByteArrayView> rawValues(const QByteArray &content, QStringView group);
// The text of a value as rawValues() gives it.
QString valueText(QByteArrayView raw);

// The content with key in group holding value: its line rewritten, or added
// at the end of the group, or the group added at the end.
QByteArray withValue(const QByteArray &content, QStringView group, QStringView key, const QString &value);

} // namespace inifile
