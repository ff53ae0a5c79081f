#pragma once

#include <functional>

// SIGTERM, SIGHUP and SIGINT (what the desktop sends at logout, Ctrl+C in a
// terminal) end the program the way closing its main window does: end() runs
// from the event loop once the handler now running (a save, say) is done.
void endOnSignals(std::function<void()> end);
