#include "platform/screen.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace screen {
namespace {

double dpi()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const double d = s ? s->logicalDotsPerInch() : 96.0;
    return d > 0 ? d : 96.0;
}

QRect screenRect()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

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

void placeByFrame(QWidget *window, std::function<void()> place)
{
    if (!canPlace())
        return;
    place();
    whenFramed(window, std::move(place));
}

void centreByFrame(QWidget *window)
{
    placeByFrame(window, [window] { centre(window); });
}

void placeBesideByFrame(QWidget *window, const QWidget *owner, double gapTwips)
{
    const double left = screen::left(owner);
    const double top = screen::top(owner);
    placeByFrame(window, [window, left, top, gapTwips] { move(window, left + width(window) + gapTwips, top); });
}

int toPx(double twips)
{
    return int(std::lround(twips * dpi() / 1440.0));
}

double toTwips(int px)
{
    return px * 1440.0 / dpi();
}

QSize sizePx(int widthTwips, int heightTwips)
{
    return QSize(toPx(widthTwips), toPx(heightTwips));
}

double widthTwips() { return toTwips(screenRect().width()); }
double heightTwips() { return toTwips(screenRect().height()); }

double left(const QWidget *w) { return toTwips(w->frameGeometry().left()); }
double top(const QWidget *w) { return toTwips(w->frameGeometry().top()); }
double width(const QWidget *w) { return toTwips(w->frameGeometry().width()); }
double height(const QWidget *w) { return toTwips(w->frameGeometry().height()); }

bool canPlace()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool move(QWidget *w, double leftTwips, double topTwips)
{
    if (!canPlace() || !std::isfinite(leftTwips) || !std::isfinite(topTwips))
        return false;
    const double x = leftTwips * dpi() / 1440.0;
    const double y = topTwips * dpi() / 1440.0;
    // X11 keeps window positions in 16 bits.
    if (std::fabs(x) > 32767 || std::fabs(y) > 32767)
        return false;
    w->move(int(std::lround(x)), int(std::lround(y)));
    return true;
}

// A window larger than the screen keeps its top-left corner (its menu bar
// and title) on the screen rather than centring off it.
double centredLeft(const QWidget *w)
{
    const double screenLeft = toTwips(screenRect().left());
    return std::max(screenLeft, screenLeft + widthTwips() / 2 - width(w) / 2);
}

double centredTop(const QWidget *w)
{
    const double screenTop = toTwips(screenRect().top());
    return std::max(screenTop, screenTop + heightTwips() / 2 - height(w) / 2);
}

void centre(QWidget *w)
{
    move(w, centredLeft(w), centredTop(w));
}

void centreAcross(QWidget *label, const QWidget *window)
{
    label->adjustSize();
    label->move(toPx(width(window) / 2 - toTwips(label->width()) / 2), label->y());
}

void centreAcrossByFrame(QWidget *label, QWidget *window)
{
    centreAcross(label, window);
    const QPointer<QWidget> l = label;
    whenFramed(window, [l, window] {
        if (l)
            centreAcross(l, window);
    });
}

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(toPx(left), toPx(top), toPx(width), toPx(height));
}

QColor buttonText()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

void setForeground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QColor foreground(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

} // namespace screen
