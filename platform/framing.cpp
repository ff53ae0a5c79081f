#include "platform/framing.h"

#include "platform/screen.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace framing {
namespace {

// Waits for the first show, then for the frame to be known, by the window's
// own events (a manager's framing moves the client); gives up after two
// seconds, when no frame came: nothing around the window to measure.
class FramePlacer : public QObject
{
public:
    FramePlacer(QWidget *window, std::function<void()> place)
        : QObject(window), m_window(window), m_place(std::move(place))
    {
        window->installEventFilter(this);
        m_giveUp.setSingleShot(true);
        m_giveUp.setInterval(2000);
        connect(&m_giveUp, &QTimer::timeout, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window && watched != m_window->windowHandle())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!m_giveUp.isActive()) {
                m_giveUp.start();
                if (QWindow *handle = m_window->windowHandle())
                    handle->installEventFilter(this);
            }
            // Measured once the show is done with, not inside it.
            QTimer::singleShot(0, this, &FramePlacer::check);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
            // From the window system only: a move the program makes is not the frame.
            if (m_giveUp.isActive() && event->spontaneous())
                check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check()
    {
        const QWindow *handle = m_window->windowHandle();
        if (m_done || !handle || handle->frameMargins().isNull())
            return;
        m_done = true;
        m_giveUp.stop();
        m_place();
        deleteLater();
    }

    QWidget *m_window;
    std::function<void()> m_place;
    QTimer m_giveUp;
    bool m_done = false;
};

void whenFramed(QWidget *window, std::function<void()> again)
{
    if (!window->isVisible())
        new FramePlacer(window, std::move(again));
}

} // namespace

void place(QWidget *window, std::function<void()> place)
{
    if (!screen::canPlace())
        return;
    place();
    whenFramed(window, std::move(place));
}

void centre(QWidget *window, const QScreen *on)
{
    if (!on && window->parentWidget())
        on = screen::screenOf(window->parentWidget()->window());
    const QPointer<QScreen> screen = const_cast<QScreen *>(on); // it may go (a monitor unplugged)
    place(window, [window, screen] { screen::centre(window, screen); });
}

void placeBeside(QWidget *window, const QWidget *owner, double gapTwips)
{
    const double left = screen::left(owner);
    const double top = screen::top(owner);
    const QPointer<QScreen> on = screen::screenOf(owner);
    const QPointer<const QWidget> by = owner;
    place(window, [window, left, top, gapTwips, on, by] {
        const QRect intended(QPoint(screen::toPx(left + screen::width(window) + gapTwips), screen::toPx(top)),
                             window->frameGeometry().size());
        const QPoint at = by ? screen::keptBeside(intended, by->frameGeometry(), on) : intended.topLeft();
        screen::move(window, screen::toTwips(at.x()), screen::toTwips(at.y()));
    });
}

void centreAcross(QWidget *label, QWidget *window)
{
    screen::centreAcross(label, window);
    const QPointer<QWidget> l = label;
    whenFramed(window, [l, window] {
        if (l)
            screen::centreAcross(l, window);
    });
}

} // namespace framing
