#pragma once

#include <QStringList>

// The help the help command may open, best first, only files that exist: a
// kibora.hlp beside the program or in its data folder (for those who have
// one), else the user guide installed with the program, or the source tree's
// guide when run from the build tree.
QStringList helpFiles(const QString &programDir);
