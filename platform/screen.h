#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Window geometry in twips, mapped through the screen's logical DPI.
namespace screen {

inline constexpr double kTwipsPerInch = 1440.0;

int toPx(double twips);
double toTwips(int px);

// The layout tables' twips in pixels, grown with the desktop's text size:
// controls and the windows' own sizes (not where windows stand on the screen).
int layoutPx(double twips);
QSize sizePx(int widthTwips, int heightTwips);
// How much larger than the size the layout was drawn for (9 pt) the desktop's
// text is: 1 at most desktops' default, more where the user asked for larger
// text (qt6ct's or KDE's font size). Set once at start.
double textScale();
void setTextScale(double scale);

double widthTwips();
double heightTwips();

// Outer frame of a top-level window, in twips.
double left(const QWidget *w);
double top(const QWidget *w);
double width(const QWidget *w);
double height(const QWidget *w);
// False where the window system places top-level windows itself (Wayland):
// their position can be neither set nor known there.
bool canPlace();
// Fails (and leaves the window where it was) for a place no window system can
// hold, and wherever windows cannot be placed.
bool move(QWidget *w, double leftTwips, double topTwips);
// Where the window's outer frame is centred on the screen (on, or the
// primary one), its top-left corner kept on the screen when the window is
// larger than it.
double centredFrameLeft(const QWidget *w, const QScreen *on = nullptr);
double centredFrameTop(const QWidget *w, const QScreen *on = nullptr);

// The screen a top-level window stands on, by its frame's centre (a hidden
// window too, where the window system has not said yet); the primary one
// where none holds that point.
QScreen *screenOf(const QWidget *w);
// The screen that holds a point given in twips, or the primary one.
QScreen *screenAt(double leftTwips, double topTwips);

// Where a window whose outer frame would be intended goes instead, to stay
// beside its owner (whose frame is owner) inside the area of the screen on
// that windows may use: on the owner's other side where it does not fit,
// pushed in where neither side does. Worked out, not read back: a window
// manager may not have moved the window yet when this is asked.
QPoint keptBeside(const QRect &intended, const QRect &owner, const QScreen *on);

// Sizes an auto-size label to its text and centres it across the window's client width.
void centreOnClient(QWidget *label, const QWidget *window);

// Places a child control from the layout tables.
void place(QWidget *control, int left, int top, int width, int height);

} // namespace screen
