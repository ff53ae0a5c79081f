#include "platform/keyfilter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

KeyFilter::KeyFilter(QLineEdit *box, numtext::KeyRule rule)
    : QObject(box), m_box(box), m_rule(rule)
{
    box->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Control-key combinations (paste among them) always pass.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return !m_rule(key->text(), m_box->text());
    }
    if (event->type() == QEvent::InputMethod && !m_resending) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        if (im->commitString().isEmpty())
            return false;
        const QString kept = numtext::filterCommit(im->commitString(), m_box->text(), m_rule);
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(kept, im->replacementStart(), im->replacementLength());
        m_resending = true;
        QCoreApplication::sendEvent(m_box, &filtered);
        m_resending = false;
        return true;
    }
    return false;
}
