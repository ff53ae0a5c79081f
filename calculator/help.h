#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The help the help command may open, best first, only files that exist.
// Run from the build tree (a kibora-source-guide file beside the program names
// it), the source tree's own guide comes first. Then a
// kibora.hlp beside the program or in its data folder (for those who have
// one), but only where the desktop has an application for that format
// (hlpOpens, asked only when such a file is there); then the user guide
// installed with the program.
QStringList helpFiles(const QString &programDir, const std::function<bool()> &hlpOpens);

// The MIME type of kibora.hlp.
inline const QString hlpMimeType = QStringLiteral("application/winhlp");
