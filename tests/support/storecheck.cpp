#include "support/storecheck.h"

#include "core/numtext.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace storecheck {

bool readGroup(const QString &path, QMap<QString, QString> *out, QString *why)
{
    out->clear();
    if (!QFile::exists(path))
        return true;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        *why = QStringLiteral("the file does not parse");
        return false;
    }
    const QStringList keys = s.allKeys();
    for (const QString &k : keys) {
        const QVariant v = s.value(k);
        if (v.metaType().id() != QMetaType::QString) {
            *why = QStringLiteral("%1 holds a %2, not text").arg(k, QString::fromLatin1(v.metaType().name()));
            return false;
        }
        if (k.startsWith(QStringLiteral("Setting/")))
            out->insert(k.mid(8), v.toString());
    }
    return true;
}

QString judge(const QString &key, const QString &value)
{
    static const QRegularExpression numberText(QStringLiteral(R"(^-?\d+(\.\d+)?(E[+-]\d{2,3})?$)"));
    static const QRegularExpression dateTime(QStringLiteral(R"(^\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}$)"));
    static const QStringList multipliers{"1", "10", "100", "1000", "10000"};
    bool ok = true;
    if (key == QStringLiteral("Tp") || key == QStringLiteral("Lf"))
        ok = numberText.match(value).hasMatch();
    else if (key == QStringLiteral("Opt") || key == QStringLiteral("Jidokin"))
        ok = value == QStringLiteral("0") || value == QStringLiteral("1");
    else if (key == QStringLiteral("Sshitei"))
        ok = multipliers.contains(value);
    else if (key == QStringLiteral("Ensoba"))
        ok = numtext::isNumeric(value) && *numtext::toNumber(value) >= 0 && *numtext::toNumber(value) <= 320;
    else if (key == QStringLiteral("Jikoku"))
        ok = dateTime.match(value).hasMatch();
    else if (key == QStringLiteral("Tuka"))
        ok = !value.isEmpty() && !numtext::isNumeric(value);
    else if (key == QStringLiteral("Text1") || key == QStringLiteral("Text2"))
        ok = value.isEmpty() || numberText.match(value).hasMatch();
    else if (QRegularExpression(QStringLiteral("^M[0-4]$")).match(key).hasMatch())
        ok = value.isEmpty() || numtext::isNumeric(value);
    else
        return QStringLiteral("key %1 is not one of the program's").arg(key);
    return ok ? QString() : QStringLiteral("%1 = \"%2\"").arg(key, value.left(60));
}

QStringList judgeChanges(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList faults;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            faults << QStringLiteral("key %1 was lost").arg(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value() && before.contains(it.key()))
            continue;
        const QString fault = judge(it.key(), it.value());
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults;
}

} // namespace storecheck
