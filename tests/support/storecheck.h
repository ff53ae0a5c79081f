#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What the program's own rules ever write, key by key.
namespace storecheck {

// The Setting group of an INI file as raw key -> value text; false when it
// does not parse.
bool readGroup(const QString &path, QMap<QString, QString> *out, QString *why);

// Empty when the value is a form the program writes for this key.
QString judge(const QString &key, const QString &value);

// Every key written or changed between before and after, judged; empty when all pass.
QStringList judgeChanges(const QMap<QString, QString> &before, const QMap<QString, QString> &after);

} // namespace storecheck
