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
    // Read every time, parsed only when the bytes differ from the last ones
    // read: a second copy's change is always seen, a 1 MB store costs one read.
    struct Cache {
        QByteArray file;
        std::optional<QByteArray> bytes;
        Look parsed;
    };
    static Cache cache;
    const QByteArray file = filePath();
    if (file.isEmpty())
        return nullptr;
    auto bytes = storefile::read(file);
    if (cache.file == file && cache.parsed && bytes == cache.bytes)
        return cache.parsed;
    Look parsed;
    if (bytes && inifile::isText(*bytes)) {
        auto p = std::make_shared<Parsed>();
        p->bytes = *bytes; // shared, not copied: the views stay on these bytes
        p->raw = inifile::rawValues(p->bytes, kGroup);
        parsed = std::move(p);
    }
    cache = Cache{file, std::move(bytes), parsed};
    return parsed;
}

std::optional<QString> value(const Look &look, const QString &key)
{
    if (!look)
        return std::nullopt;
    const auto it = look->raw.constFind(key);
    return it == look->raw.constEnd() ? std::nullopt : std::optional<QString>(inifile::valueText(*it));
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
