#pragma once

#include <QDateTime>
#include <QString>

// Texts more than one window writes.
namespace texts {

// The rate line of the main window and the rate window: 現在の相場は1ドル=110.56円です。
inline QString rateLine(const QString &unit, const QString &rate)
{
    return QStringLiteral("現在の相場は1") + unit + QLatin1Char('=') + rate + QStringLiteral("円です。");
}

// A unit as typed or pasted into the unit box, as one line: line breaks and
// tabs as spaces, none at either end (a copied cell's "ユーロ\n" is ユーロ).
inline QString unitName(QString typed)
{
    for (QChar &c : typed)
        if (c.isSpace() && c.category() != QChar::Separator_Space)
            c = u' '; // the spaces themselves, full-width ones too, stay as typed
    return typed.trimmed();
}

inline const QString yen = QStringLiteral("円");

// The title of every message that reports a fault.
inline const QString errorTitle = QStringLiteral("エラー");

// The keypad's prompt for each direction.
inline const QString yenPrompt = QStringLiteral("円の金額を入力");
inline QString unitPrompt(const QString &unit)
{
    return unit + QStringLiteral("の金額を入力");
}

// Japanese general date form: 2026/12/20 9:05:03.
inline QString dateTimeText(const QDateTime &moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return QString::asprintf("%04d/%02d/%02d %d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

} // namespace texts
