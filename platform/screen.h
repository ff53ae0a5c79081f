#pragma once

#include <QSize>

class QWidget;

// Window geometry in twips, mapped through the screen's logical DPI.
namespace screen {

inline constexpr double kTwipsPerInch = 1440.0;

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

// Sizes an auto-size label to its text and centres it across the window's outer width.
void centreAcross(QWidget *label, const QWidget *window);

// Places a child control from the layout tables.
void place(QWidget *control, int left, int top, int width, int height);

} // namespace screen
