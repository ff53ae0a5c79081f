#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace screen {
namespace {

double dpi()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const double d = s ? s->logicalDotsPerInch() : 96.0;
    // toTwips divides by this, so it must never be zero.
    return d > 0 ? d : 96.0;
}

QRect screenRect(const QScreen *on = nullptr)
{
    const QScreen *s = on ? on : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

double g_textScale = 1.0;

int scaledPx(double twips, double scale)
{
    // At 96 DPI a pixel is 15 twips: 375 twips give 25 px, and at a text scale of 1.25 they give
    // 31.25, rounded to 31.
    return int(std::lround(twips * scale * dpi() / kTwipsPerInch));
}

} // namespace

int toPx(double twips)
{
    return scaledPx(twips, 1.0);
}

double toTwips(int px)
{
    return px * kTwipsPerInch / dpi();
}

double textScale()
{
    return g_textScale;
}

void setTextScale(double scale)
{
    // The layout never shrinks: a scale below 1, or NaN (which fails the comparison), becomes 1.
    g_textScale = scale >= 1.0 ? scale : 1.0;
}

int layoutPx(double twips)
{
    return scaledPx(twips, g_textScale);
}

QSize sizePx(int widthTwips, int heightTwips)
{
    return QSize(layoutPx(widthTwips), layoutPx(heightTwips));
}

double widthTwips()
{
    return toTwips(screenRect().width());
}
double heightTwips()
{
    return toTwips(screenRect().height());
}

double left(const QWidget *w)
{
    return toTwips(w->frameGeometry().left());
}
double top(const QWidget *w)
{
    return toTwips(w->frameGeometry().top());
}
double width(const QWidget *w)
{
    return toTwips(w->frameGeometry().width());
}
double height(const QWidget *w)
{
    return toTwips(w->frameGeometry().height());
}

bool canPlace()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool move(QWidget *w, double leftTwips, double topTwips)
{
    if (!canPlace() || !std::isfinite(leftTwips) || !std::isfinite(topTwips))
        return false;
    // Kept as doubles until the range check is done, as a huge value would not fit the int that
    // toPx returns.
    const double x = leftTwips * dpi() / kTwipsPerInch;
    const double y = topTwips * dpi() / kTwipsPerInch;
    // X11 keeps window positions in 16 bits.
    if (std::fabs(x) > 32767 || std::fabs(y) > 32767)
        return false;
    w->move(int(std::lround(x)), int(std::lround(y)));
    return true;
}

// A window larger than the screen keeps its top-left corner (its menu bar
// and title) on the screen rather than centring off it.
double centredFrameLeft(const QWidget *w, const QScreen *on)
{
    const QRect r = screenRect(on);
    const double screenLeft = toTwips(r.left());
    return std::max(screenLeft, screenLeft + toTwips(r.width()) / 2 - width(w) / 2);
}

double centredFrameTop(const QWidget *w, const QScreen *on)
{
    const QRect r = screenRect(on);
    const double screenTop = toTwips(r.top());
    return std::max(screenTop, screenTop + toTwips(r.height()) / 2 - height(w) / 2);
}

QScreen *screenOf(const QWidget *w)
{
    if (QScreen *s = QGuiApplication::screenAt(w->frameGeometry().center()))
        return s;
    return QGuiApplication::primaryScreen();
}

QScreen *screenAt(double leftTwips, double topTwips)
{
    // The bound keeps toPx and the added pixel well within int. That pixel, right and down, still
    // finds the screen when the corner rounds to just before its edge.
    if (std::isfinite(leftTwips) && std::isfinite(topTwips) && std::fabs(leftTwips) < 1e9 && std::fabs(topTwips) < 1e9)
        if (QScreen *s = QGuiApplication::screenAt(QPoint(toPx(leftTwips) + 1, toPx(topTwips) + 1)))
            return s;
    return QGuiApplication::primaryScreen();
}

QPoint keptBeside(const QRect &intended, const QRect &owner, const QScreen *on)
{
    if (!on)
        return intended.topLeft();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 and - 1 below.
    const QRect area = on->availableGeometry();
    int x = intended.left();
    int y = intended.top();
    if (intended.right() > area.right())
        x = owner.left() - intended.width(); // the owner's other side
    // With an area of 0 to 1919 and a width of 300, an owner at 200 gives x = -100 here, so the
    // window is pushed in to 1620.
    if (x < area.left())
        x = std::max(area.left(), area.right() + 1 - intended.width());
    if (y + intended.height() - 1 > area.bottom())
        y = std::max(area.top(), area.bottom() + 1 - intended.height());
    if (y < area.top())
        y = area.top();
    return QPoint(x, y);
}

void centreOnClient(QWidget *label, const QWidget *window)
{
    // Across the client area: a compositor's frame may hold a wide shadow on
    // one side or both, and a label centred on that is pushed off the window.
    label->adjustSize();
    label->move((window->width() - label->width()) / 2, label->y());
}

void place(QWidget *control, int left, int top, int width, int height)
{
    // By its edges, so controls that meet in the tables meet on the screen at
    // every scale, and one that ends at the window's edge ends there too.
    const int x = layoutPx(left);
    const int y = layoutPx(top);
    // At 96 DPI and scale 1, left 100 and width 100 give edges 7 and 13, so 6 px; the width
    // rounded alone would be 7 and overlap a neighbour starting at 200.
    control->setGeometry(x, y, layoutPx(left + width) - x, layoutPx(top + height) - y);
}

} // namespace screen
