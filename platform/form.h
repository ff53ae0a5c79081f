#pragma once

#include "platform/application.h"
#include "platform/screen.h"
#include "platform/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <iterator>

// Set on each of the program's own windows.
inline constexpr char kProgramWindow[] = "kiboraProgramWindow";

// The program's window kinds, given when a window is made: set afterwards,
// Qt 6.8 tells screen readers a tool window is a mere client area.
namespace frames {
constexpr Qt::WindowFlags fixedWindow =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags fixedWindowWithMinimize = fixedWindow | Qt::WindowMinimizeButtonHint;
constexpr Qt::WindowFlags toolWindow =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A modal box's own kind: weston's X window manager never gives a tool window
// with an owner the keyboard, which would leave a modal one out of reach.
constexpr Qt::WindowFlags modalDialog =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
} // namespace frames

// A control's name in the code becomes its objectName, by which tests find
// it; one of a row carries its index ("Command4_2").
#define KIBORA_NAMED(control) (control)->setObjectName(QStringLiteral(#control))
#define KIBORA_NAMED_ROW(row)                                                                                          \
    for (int kiboraIndex = 0; kiboraIndex < int(std::size(row)); ++kiboraIndex)                                        \
    (row)[kiboraIndex]->setObjectName(QStringLiteral(#row "_%1").arg(kiboraIndex))

// What every window shares: a load step run on creation, an unload step run
// on each way of closing, and Enter and Esc bound to its default and cancel
// buttons (plain widgets have neither).
template <class Base>
class Form : public Base
{
public:
    explicit Form(QWidget *owner = nullptr, Qt::WindowFlags flags = {}) : Base(owner, flags)
    {
        // Tells the accessibility layer this top-level widget is one of the
        // program's windows (a menu or a tooltip is a top-level widget too).
        this->setProperty(kProgramWindow, true);
        this->setFont(layoutFont());
    }

    virtual void onLoad() {}

    // Shows the window and gives it the keyboard, so typing lands in it.
    void showActive()
    {
        this->show();
        this->raise();
        this->activateWindow();
    }

protected:
    virtual void onUnload() {}

    // The caption and the fixed size every window starts with, the size from
    // the layout tables (twips).
    void setUp(const QString &title, int widthTwips, int heightTwips)
    {
        this->setWindowTitle(title);
        this->setFixedSize(screen::sizePx(widthTwips, heightTwips));
    }

    void setDefaultButton(QPushButton *b) { m_default = b; }
    void setCancelButton(QPushButton *b) { m_cancel = b; }

    void closeEvent(QCloseEvent *e) override
    {
        e->accept();
        leave();
    }

    // Every way of closing ends here: the unload step (not when the program
    // ends), out of the registry at once, destroyed when the event loop is back.
    void leave()
    {
        if (m_closing)
            return;
        m_closing = true;
        // The window that opened this one gets the keyboard back (without a
        // window manager nobody else gives it).
        // (A dialog is hidden before it finishes, so "no window has it" counts too.)
        const QWidget *active = QApplication::activeWindow();
        QPointer<QWidget> owner = !active || active == this ? this->parentWidget() : nullptr;
        if (!windows::ending())
            onUnload();
        windows::release(this);
        this->hide();
        if (owner && owner->isVisible() && !windows::ending())
            owner->window()->activateWindow();
        this->deleteLater();
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            // A focused push button takes Enter itself (Tab to Cancel, Enter cancels);
            // the default button takes it while no other one has the focus.
            auto *focused = qobject_cast<QPushButton *>(this->focusWidget());
            QPushButton *target = focused && focused->hasFocus() ? focused : m_default.data();
            if (target && target->isEnabled())
                target->click();
            return;
        }
        if (plain && e->key() == Qt::Key_Escape) {
            if (m_cancel && m_cancel->isEnabled())
                m_cancel->click();
            return;
        }
        Base::keyPressEvent(e);
    }

private:
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
    bool m_closing = false;
};
