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

// The last look: its bytes parsed once, and why it found nothing, if it did not.
struct Cache {
    QByteArray file;
    std::optional<QByteArray> bytes;
    Look parsed;
    storefile::Rule refused = storefile::Rule::None;
};

Cache &lookCache()
{
    static Cache cache;
    return cache;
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
    Cache &cache = lookCache();
    const QByteArray file = filePath();
    if (file.isEmpty()) {
        cache.refused = storefile::Rule::None;
        return nullptr;
    }
    storefile::Read read = storefile::read(file);
    cache.refused = read.refused;
    if (cache.file == file && cache.parsed && read.bytes == cache.bytes)
        return cache.parsed;
    Look parsed;
    if (read.bytes && inifile::isText(*read.bytes)) {
        auto p = std::make_shared<Parsed>();
        p->bytes = *read.bytes; // shared, not copied: the views stay on these bytes
        p->raw = inifile::rawValues(p->bytes, kGroup);
        parsed = std::move(p);
    }
    cache.file = file;
    cache.bytes = std::move(read.bytes);
    cache.parsed = parsed;
    return parsed;
}

storefile::Rule lookRefused()
{
    return lookCache().refused;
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
        return {false, storefile::Rule::NoHome, QString()};
    const storefile::Saved saved = storefile::update(file, inifile::isText, [&](QByteArray content) {
        for (const auto &[key, value] : values)
            content = inifile::withValue(content, kGroup, key, value);
        return content;
    });
    Saved result;
    result.ok = saved.ok;
    result.refused = saved.refused;
    result.keptAs = QFile::decodeName(saved.keptAs);
    return result;
}

namespace {

QByteArray notePath()
{
    const QByteArray file = filePath();
    return file.isEmpty() ? QByteArray() : file.left(file.lastIndexOf('/')) + "/Kibora.unsaved";
}

} // namespace

bool noteUnsaved()
{
    const QByteArray note = notePath();
    return !note.isEmpty()
           && storefile::update(
                  note, [](const QByteArray &) { return true; },
                  [](const QByteArray &) { return QByteArray("unsaved at logout\n"); })
                  .ok;
}

bool takeUnsavedNote()
{
    const QByteArray note = notePath();
    if (note.isEmpty() || !storefile::read(note).bytes)
        return false;
    storefile::remove(note);
    return true;
}

QString keepAsideIfUnusable()
{
    const QByteArray file = filePath();
    return file.isEmpty() ? QString() : QFile::decodeName(storefile::keepAsideIfUnusable(file, inifile::isText));
}

} // namespace settings::store
