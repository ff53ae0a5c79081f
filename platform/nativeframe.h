#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

// Outer frames in the X server's own pixels. At a scale other than 1 Qt's
// logical pixels cannot say them (a window manager's 1-pixel border is half a
// logical pixel at 2x), so frames that should meet are measured and placed
// here; nothing off X11, or where there is no server to ask.
namespace nativeframe {

// Whether frames are placed here: X11 at a scale other than 1.
bool applies(const QWidget *w);
// The window's outer frame (its client area and the frame extents the window
// manager gives it) in the server's pixels.
std::optional<QRect> of(const QWidget *w);
// Asks for the outer frame's top-left corner at at, in the server's pixels.
bool moveTo(QWidget *w, QPoint at);
// Whether the window manager is weston's: it places a tool window with an
// owner itself, and weston 14 crashes when one is moved once shown.
bool managerIsWeston();

} // namespace nativeframe
