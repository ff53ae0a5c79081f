#pragma once

#include <functional>

class QScreen;
class QWidget;

// Placement by a window's outer frame, which a window manager adds only after
// the first show: until then frameGeometry() is the client area alone.
namespace framing {

// Runs place now, and once more when a window manager has framed the window
// after its first show, so a placement by the outer frame gets its second go.
// place must measure the window afresh each time; without a frame the first
// go stands. Nothing where windows cannot be placed.
void place(QWidget *window, std::function<void()> place);
// The outer frame centred on a screen: on, or its owner's, or the primary one.
void centreFrame(QWidget *window, const QScreen *on = nullptr);
// Against the right edge of an owner's frame, at its top, as the owner stands
// now; kept inside the owner's screen where that would leave it.
void placeBeside(QWidget *window, const QWidget *owner);

} // namespace framing
