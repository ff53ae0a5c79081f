#pragma once

#include <QString>

// Texts more than one window writes.
namespace texts {

inline QString rateLine(const QString &unit, const QString &rate)
{
    return QStringLiteral("現在の相場は1") + unit + QLatin1Char('=') + rate + QStringLiteral("円です。");
}

inline const QString yen = QStringLiteral("円");

} // namespace texts
