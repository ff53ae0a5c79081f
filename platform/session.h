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
