#include "calculator/help.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList helpFiles(const QString &programDir)
{
    const QDir here(programDir);
    const QString hlp = QStringLiteral("kibora.hlp");
    const QString guide = QStringLiteral("help/index.html");
    QStringList candidates{
        here.filePath(hlp),
        here.filePath(QStringLiteral("../share/kibora/") + hlp),
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kibora/") + hlp),
        here.filePath(QStringLiteral("../share/kibora/") + guide),
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kibora/") + guide),
    };
    if (QDir::cleanPath(programDir) == QDir::cleanPath(QStringLiteral(KIBORA_BUILD_PROGRAM_DIR)))
        candidates << QStringLiteral(KIBORA_SOURCE_GUIDE);
    QStringList found;
    for (const QString &path : std::as_const(candidates)) {
        const QFileInfo info(path);
        if (info.isFile() && !found.contains(info.canonicalFilePath()))
            found << info.canonicalFilePath();
    }
    return found;
}
