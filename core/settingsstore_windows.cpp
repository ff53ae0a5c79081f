#include "core/settingsstore.h"

#include <QFile>
#include <QSettings>

#include <memory>

namespace settings::store {
namespace {

const QString kApp = QStringLiteral("Kibora");
const QString kGroup = QStringLiteral("Setting");

// The user's registry, an INI file in a folder of the caller's (so that tests
// never touch the real registry), or no store at all.
struct Place {
    enum Kind { Unchosen, Registry, File, None } kind = Unchosen;
    QString file;
};

Place &place()
{
    static Place p;
    return p;
}

// The place, the user's own until one is chosen.
const Place &chosen()
{
    if (place().kind == Place::Unchosen)
        useUserFolder();
    return place();
}

std::unique_ptr<QSettings> open()
{
    switch (chosen().kind) {
    case Place::Registry:
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
    case Place::File:
        return std::make_unique<QSettings>(place().file, QSettings::IniFormat);
    default:
        return nullptr;
    }
}

} // namespace

void useUserFolder()
{
    place() = {Place::Registry, QString()};
}

void useFolder(const QByteArray &folder)
{
    if (folder.isEmpty())
        place() = {Place::None, QString()};
    else
        place() = {Place::File, QFile::decodeName(folder) + QStringLiteral("/Kibora/Kibora.ini")};
}

QByteArray filePath()
{
    return chosen().kind == Place::File ? QFile::encodeName(chosen().file) : QByteArray();
}

Look look()
{
    return nullptr;
}

storefile::Rule lookRefused()
{
    return storefile::Rule::None;
}

std::optional<QString> value(const Look &, const QString &key)
{
    const auto s = open();
    if (!s)
        return std::nullopt;
    s->beginGroup(kGroup);
    const QVariant v = s->value(key);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

Saved save(const QList<std::pair<QString, QString>> &values)
{
    const auto s = open();
    if (!s)
        return {false, storefile::Rule::WholeReplace, QString()};
    s->beginGroup(kGroup);
    for (const auto &[key, value] : values)
        s->setValue(key, value);
    s->endGroup();
    s->sync();
    Saved saved;
    saved.ok = s->status() == QSettings::NoError;
    if (!saved.ok)
        saved.refused = storefile::Rule::WholeReplace;
    return saved;
}

bool noteUnsaved()
{
    return false; // the registry fails only with the session itself
}

bool takeUnsavedNote()
{
    return false;
}

QString keepAsideIfUnusable()
{
    return QString(); // the registry holds values, not a file that could be damaged
}

} // namespace settings::store
