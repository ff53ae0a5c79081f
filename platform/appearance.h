#pragma once

// Application-wide look: the UI font the layout tables are drawn for, the
// program's icon on every window, and who may end the program.
void setUpApplication();
