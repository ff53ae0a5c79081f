#pragma once

#include "core/numtext.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

// The text a key types: the number pad's decimal key is "." on every layout
// (comma-decimal layouts send "," for it), and so is the main keyboard's ","
// where the locale writes decimals with a comma (a German user's 1234,56).
QString typedText(const QKeyEvent *key);

// Judges each key press (and each input-method commit) before the box sees it.
// Pasted text (Ctrl+V, Shift+Insert, the middle button) is not filtered, but
// read as an input method's commit is: full-width digits and points as ASCII.
class KeyFilter : public QObject
{
public:
    KeyFilter(QLineEdit *box, numtext::KeyRule rule);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_box;
    numtext::KeyRule m_rule;
    bool m_resending = false;
};
