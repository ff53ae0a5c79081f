#pragma once

#include <QByteArray>

// The platform the program asks Qt for. In a Wayland session a client cannot
// place its own windows, so where XWayland is there (an X display answers) the
// program runs on it and keeps its placement; without it, natively. Empty when
// the user chose a platform (QT_QPA_PLATFORM) or the session is not Wayland.
QByteArray preferredPlatform();

// Whether there is anything to show windows on: a platform asked for (on the
// command line or in QT_QPA_PLATFORM), or an X or Wayland display. Qt itself
// would abort without one.
bool haveDisplay(int argc, char **argv);

// Around the making of QApplication: a display that cannot be reached (a
// server that is gone, xcb asked for with no DISPLAY) ends the program with
// one line and status 1, not Qt's advice to reinstall and an abort. What Qt
// says meanwhile is held back, and said after all once the display answered.
class DisplayStartGuard
{
public:
    DisplayStartGuard();
    ~DisplayStartGuard() { release(); }
    DisplayStartGuard(const DisplayStartGuard &) = delete;
    DisplayStartGuard &operator=(const DisplayStartGuard &) = delete;
    // The application is made: messages go their usual way again.
    void release();
};

// After QApplication is made: where the C library's character set is not
// UTF-8 (the C locale of a bare session, a legacy one), text handed to Xlib
// (window titles as most window managers and tools read them, input methods)
// would be mislabelled, so characters are taken as UTF-8. Only LC_CTYPE:
// numbers and messages keep the user's locale.
void useUtf8Characters();
