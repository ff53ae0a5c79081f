#include "platform/framing.h"

#include "platform/nativeframe.h"
#include "platform/screen.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace framing {
namespace {

// Waits for the first show, then for the frame to be known, by the window's
// own events (a manager's framing moves the client); gives up after two
// seconds, when no frame came: nothing around the window to measure. One a
// window: a later placement of the same kind replaces the one waiting.
class FramePlacer : public QObject
{
public:
    // The window's placer, made on the first call.
    static FramePlacer *of(QWidget *window)
    {
        for (QObject *child : window->children())
            if (auto *placer = dynamic_cast<FramePlacer *>(child); placer && !placer->m_done)
                return placer;
        return new FramePlacer(window);
    }
    // What runs once the frame is known; kind tells one job from another.
    void add(const void *kind, std::function<void()> job)
    {
        for (auto &[k, j] : m_jobs)
            if (k == kind) {
                j = std::move(job);
                return;
            }
        m_jobs.emplace_back(kind, std::move(job));
    }

private:
    explicit FramePlacer(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        m_giveUp.setSingleShot(true);
        m_giveUp.setInterval(2000);
        connect(&m_giveUp, &QTimer::timeout, this, [this] {
            m_done = true; // no later placement joins a placer on its way out
            deleteLater();
        });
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
        for (const auto &[kind, job] : m_jobs)
            job();
        deleteLater();
    }

    QWidget *m_window;
    std::vector<std::pair<const void *, std::function<void()>>> m_jobs;
    QTimer m_giveUp;
    bool m_done = false;
};

void whenFramed(QWidget *window, const void *kind, std::function<void()> again)
{
    if (!window->isVisible())
        FramePlacer::of(window)->add(kind, std::move(again));
}

} // namespace

void place(QWidget *window, std::function<void()> place)
{
    if (!screen::canPlace())
        return;
    place();
    whenFramed(window, window, std::move(place));
}

void centreFrame(QWidget *window, const QScreen *on)
{
    if (!on && window->parentWidget())
        on = screen::screenOf(window->parentWidget()->window());
    const QPointer<QScreen> screen = const_cast<QScreen *>(on); // it may go (a monitor unplugged)
    place(window, [window, screen] {
        screen::move(window, screen::centredFrameLeft(window, screen), screen::centredFrameTop(window, screen));
    });
}

void placeBeside(QWidget *window, const QWidget *owner)
{
    // By the owner's frame itself: a sum of design widths and a gap meets its
    // edge only at the design sizes, not once the layout grows with the text.
    // Measured at each go: the owner may be framed by the second.
    const QPointer<const QWidget> by = owner;
    const QRect first = owner->frameGeometry();
    const QPointer<QScreen> on = screen::screenOf(owner);
    place(window, [window, by, first, on] {
        // Weston places such a window itself, and weston 14 crashes when one
        // is moved once shown: its first place, asked before the show, stands.
        if (window->isVisible() && (window->windowFlags() & Qt::Tool) == Qt::Tool && nativeframe::managerIsWeston())
            return;
        const QRect edge = by ? by->frameGeometry() : first;
        const QRect intended(QPoint(edge.right() + 1, edge.top()), window->frameGeometry().size());
        const QPoint at = screen::keptBeside(intended, edge, on);
        // Against the owner where it fits there: in the server's pixels where
        // Qt's would leave a pixel between the two (a border at 1.5x or 2x).
        if (at == intended.topLeft() && by && nativeframe::applies(window))
            if (const auto native = nativeframe::of(by))
                if (nativeframe::moveTo(window, QPoint(native->right() + 1, native->top())))
                    return;
        screen::move(window, screen::toTwips(at.x()), screen::toTwips(at.y()));
    });
}

} // namespace framing
