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

namespace {

bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Control-key combinations (paste among them) always pass.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // The rule judges characters; editing keys are not typed characters,
        // though Qt gives Delete the text U+007F.
        if (isEditingKey(key->key()))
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
