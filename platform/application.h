#pragma once

// Application-wide look: the UI font the layout tables are drawn for, the
// program's icon on every window, and who may end the program.
void setUpApplication();

#include <QFont>

// The font the program's windows are drawn in, set on each of them: a
// platform theme that sets the application's font later (qt6ct does, just
// after start) changes the boxes and menus, never the fixed layouts.
QFont layoutFont();
