#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

// Window geometry in twips (1/1440 inch), mapped through the screen's logical DPI.
namespace screen {

int toPx(double twips);
double toTwips(int px);
QSize sizePx(int widthTwips, int heightTwips);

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
// Where the window's outer frame is centred on the screen, its top-left
// corner kept on the screen when the window is larger than it.
double centredLeft(const QWidget *w);
double centredTop(const QWidget *w);
void centre(QWidget *w);

// Runs place now, and once more when a window manager has framed the window
// after its first show: until then frameGeometry() is the client area alone,
// so a placement by the outer frame needs that second go. place must measure
// the window afresh each time; without a frame the first go stands.
void placeByFrame(QWidget *window, std::function<void()> place);
// The two placements made that way: centred on the screen, and against the
// right edge of an owner (its left edge is the owner's left + the window's own
// width + gapTwips, the owner's top its top), as the owner stands now.
void centreByFrame(QWidget *window);
void placeBesideByFrame(QWidget *window, const QWidget *owner, double gapTwips);

// Sizes an auto-size label to its text and centres it across the window's outer width;
// ByFrame centres it again once a window manager has framed a window not yet shown.
void centreAcross(QWidget *label, const QWidget *window);
void centreAcrossByFrame(QWidget *label, QWidget *window);

// Places a child control from the layout tables.
void place(QWidget *control, int left, int top, int width, int height);

QColor buttonText();
inline QColor red() { return QColor(255, 0, 0); }
inline QColor blue() { return QColor(0, 0, 255); }
void setForeground(QWidget *w, const QColor &c);
QColor foreground(const QWidget *w);

} // namespace screen
