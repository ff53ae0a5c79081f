#include "calculator/help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

QStringList helpFiles(const QString &programDir, const std::function<bool()> &hlpOpens)
{
    const QDir here(programDir);
    const QString hlp = QStringLiteral("kibora.hlp");
    const QString guide = QStringLiteral("help/index.html");
    QStringList candidates;
    // Run from its build tree: the build named the source tree's guide beside the program.
    QFile sourceGuide(here.filePath(QStringLiteral("kibora-source-guide")));
    if (sourceGuide.open(QIODevice::ReadOnly))
        candidates << QFile::decodeName(sourceGuide.readLine().trimmed());
    // No Linux desktop shows that format by itself: a browser could only offer to save it.
    const QStringList hlps{
        here.filePath(hlp), here.filePath(QStringLiteral("../share/kibora/") + hlp),
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kibora/") + hlp)};
    if (std::any_of(hlps.cbegin(), hlps.cend(), [](const QString &p) { return QFileInfo(p).isFile(); }) && hlpOpens())
        candidates << hlps;
    candidates << here.filePath(QStringLiteral("../share/kibora/") + guide)
               << QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kibora/") + guide);
    QStringList found;
    for (const QString &path : std::as_const(candidates)) {
        const QFileInfo info(path);
        if (info.isFile() && !found.contains(info.canonicalFilePath()))
            found << info.canonicalFilePath();
    }
    return found;
}
