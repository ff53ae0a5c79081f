#include "platform/keyfilter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>

KeyFilter::KeyFilter(QLineEdit *box, numtext::KeyRule rule) : QObject(box), m_box(box), m_rule(rule)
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

QString typedText(const QKeyEvent *key)
{
    if ((key->modifiers() & Qt::KeypadModifier)
        && (key->key() == Qt::Key_Comma || key->key() == Qt::Key_Period || key->text() == QStringLiteral(",")))
        return QStringLiteral(".");
    if (key->text() == QStringLiteral(",") && QLocale().decimalPoint() == QStringLiteral(","))
        return QStringLiteral(".");
    return key->text();
}

namespace {

void pasteInto(QLineEdit *box, QClipboard::Mode mode)
{
    if (box->isReadOnly())
        return;
    box->insert(numtext::asciiDigits(QGuiApplication::clipboard()->text(mode)));
}

} // namespace

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::clipboard()->supportsSelection()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton && m_box->rect().contains(mouse->position().toPoint())) {
            m_box->deselect();
            m_box->setCursorPosition(m_box->cursorPositionAt(mouse->position().toPoint()));
            pasteInto(m_box, QClipboard::Selection);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteInto(m_box, QClipboard::Clipboard);
            return true;
        }
        // The rule judges characters; editing keys are not typed characters,
        // though Qt gives Delete the text U+007F.
        if (isEditingKey(key->key()))
            return false;
        // Ctrl combinations type nothing (paste among them): they pass. Alt and
        // Meta ones do type their text, so that text is judged like any other.
        const auto mods = key->modifiers();
        if ((mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QString text = typedText(key);
        if (!m_rule(text, m_box->text()))
            return true;
        if (text != key->text()) {
            m_box->insert(text);
            return true;
        }
        return false;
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
