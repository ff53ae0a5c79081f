#include "core/settingsstore.h"

#include "core/inifile.h"
#include "core/storefile.h"

#include <QFile>

namespace settings::store {
namespace {

const QString kGroup = QStringLiteral("Setting");

struct Place {
    bool chosen = false;
    QByteArray file; // the file system's own bytes; empty: no store at all
};

Place &place()
{
    static Place p;
    return p;
}

} // namespace

void useUserFolder()
{
    // The XDG rules: a relative XDG_CONFIG_HOME is ignored, and so is a relative
    // HOME. Kept as the bytes the environment holds, whatever their encoding.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray home = qgetenv("HOME");
    if (xdg.startsWith('/'))
        useFolder(xdg);
    else if (home.startsWith('/'))
        useFolder(home + (home.endsWith('/') ? "" : "/") + ".config");
    else
        useFolder(QByteArray());
}

void useFolder(const QByteArray &folder)
{
    place().chosen = true;
    place().file = folder.isEmpty() ? QByteArray() : folder + "/Kibora/Kibora.conf";
}

QByteArray filePath()
{
    if (!place().chosen)
        useUserFolder();
    return place().file;
}

Look look()
{
    const QByteArray file = filePath();
    if (file.isEmpty())
        return std::nullopt;
    auto bytes = storefile::read(file);
    if (!bytes || !inifile::isText(*bytes))
        return std::nullopt;
    return bytes;
}

std::optional<QString> value(const Look &look, const QString &key)
{
    if (!look)
        return std::nullopt;
    return inifile::value(*look, kGroup, key);
}

Saved save(const QList<std::pair<QString, QString>> &values)
{
    const QByteArray file = filePath();
    if (file.isEmpty())
        return {};
    const storefile::Saved saved = storefile::update(file, inifile::isText, [&](QByteArray content) {
        for (const auto &[key, value] : values)
            content = inifile::withValue(content, kGroup, key, value);
        return content;
    });
    Saved result;
    result.ok = saved.ok;
    result.keptAs = QFile::decodeName(saved.keptAs);
    return result;
}

QString keepAsideIfUnusable()
{
    const QByteArray file = filePath();
    return file.isEmpty() ? QString() : QFile::decodeName(storefile::keepAsideIfUnusable(file, inifile::isText));
}

} // namespace settings::store
