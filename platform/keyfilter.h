#pragma once

#include "core/entry.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

// The text a key types: the number pad's decimal key is "." on every layout
// (comma-decimal layouts send "," for it), and so is the main keyboard's ","
// where the locale writes decimals with a comma (a German user's 1234,56).
QString typedText(const QKeyEvent *key);

// Text from elsewhere as a box takes it, however it comes (a paste, a drop,
// an input method's commit): entry::pastedText with the decimal and
// grouping marks of the user's locale and the unit now stored.
QString pastedText(const QString &text);

// The box's text as a typed key will find it: the selection it replaces gone.
QString textBeforeKey(const QLineEdit *box);

// The box's text becomes text as an edit of its own would make it: through
// its undo stack (setText would clear it), the caret as far from the end as
// it was, so the next key lands where the user meant.
void replaceText(QLineEdit *box, const QString &text);

// What the box holds now is where its history starts: Ctrl+Z goes no further back.
void startHistory(QLineEdit *box);

// Judges each key press (and each input-method commit) before the box sees it.
// Text from elsewhere (Ctrl+V, Shift+Insert, the middle button, the box's own
// menu, a drop) is not filtered, but read by the one paste rule (pastedText).
class KeyFilter : public QObject
{
public:
    KeyFilter(QLineEdit *box, entry::KeyRule rule);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool dropped(QEvent *event);
    void showMenu(const QPoint &at);

    QLineEdit *m_box;
    entry::KeyRule m_rule;
    bool m_resending = false;
};
