#include "platform/keyfilter.h"

#include "core/entry.h"
#include "core/settings.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

KeyFilter::KeyFilter(QLineEdit *box, entry::KeyRule rule) : QObject(box), m_box(box), m_rule(rule)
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

QString pastedText(const QString &text)
{
    // The marks as the user's locale writes numbers (LC_NUMERIC), read here
    // only; the number itself is never read by the locale.
    const QLocale locale;
    return entry::pastedText(text, settings::read(keys::Tuka), locale.decimalPoint(), locale.groupSeparator());
}

QString textBeforeKey(const QLineEdit *box)
{
    QString text = box->text();
    if (box->hasSelectedText())
        text.remove(box->selectionStart(), box->selectedText().size());
    return text;
}

void replaceText(QLineEdit *box, const QString &text)
{
    if (box->text() == text)
        return;
    const int fromEnd = int(box->text().size()) - box->cursorPosition();
    box->selectAll();
    box->insert(text);
    box->setCursorPosition(qMax(0, int(box->text().size()) - fromEnd));
}

void startHistory(QLineEdit *box)
{
    // setText clears the history, and with the text it has changes nothing else.
    const int caret = box->cursorPosition();
    box->setText(box->text());
    box->setCursorPosition(caret);
}

namespace {

void pasteInto(QLineEdit *box, QClipboard::Mode mode)
{
    if (box->isReadOnly())
        return;
    box->insert(pastedText(QGuiApplication::clipboard()->text(mode)));
}

} // namespace

void KeyFilter::showMenu(const QPoint &at)
{
    // The box's own menu, its 貼り付け going through the paste rule too.
    QMenu *menu = m_box->createStandardContextMenu();
    if (!menu)
        return;
    // Found by its caption: Qt 6.4 names no entry, and connects them by string.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) == paste) {
            disconnect(a, nullptr, m_box, nullptr);
            connect(a, &QAction::triggered, m_box, [box = m_box] { pasteInto(box, QClipboard::Clipboard); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

bool KeyFilter::dropped(QEvent *event)
{
    // The box's own drop (a move within it included), with the text read by
    // the paste rule.
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasText())
        return false;
    QMimeData data;
    data.setText(pastedText(drop->mimeData()->text()));
    QDropEvent again(drop->position(), drop->possibleActions(), &data, drop->buttons(), drop->modifiers());
    again.setDropAction(drop->dropAction());
    {
        const QScopedValueRollback resending(m_resending, true);
        QCoreApplication::sendEvent(m_box, &again);
    }
    drop->setDropAction(again.dropAction());
    drop->setAccepted(again.isAccepted());
    return true;
}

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
    if (event->type() == QEvent::ContextMenu) {
        showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::Drop && !m_resending)
        return dropped(event);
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
        if (!m_rule(text, textBeforeKey(m_box)))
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
        // Read as a paste is (the reading is stable, so filterCommit's own changes nothing more).
        const QString kept = entry::filterCommit(pastedText(im->commitString()), textBeforeKey(m_box), m_rule);
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(kept, im->replacementStart(), im->replacementLength());
        const QScopedValueRollback resending(m_resending, true);
        QCoreApplication::sendEvent(m_box, &filtered);
        return true;
    }
    return false;
}
