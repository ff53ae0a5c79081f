/*
 * Turns keys into the names and texts the store works with, and the store's outcomes into return
 * values and handler calls. A direct read takes a fresh look, picks the key's text or its
 * fallback, and parses it through numtext for numeric keys; a Snapshot does the same against one
 * held look. Both save forms end in the list form, which reports through two handlers shared by
 * the whole process.
 */
#include "core/settings.h"

#include "core/numtext.h"
#include "core/settingsstore.h"

#include <QFile>

namespace settings {
namespace {

std::function<void(Refusal)> &failureHandler()
{
    static std::function<void(Refusal)> handler;
    return handler;
}

std::function<void(const QString &)> &keptAsideHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

bool reportFailure(Refusal why)
{
    // An empty handler is skipped, so a failure before one is set shows only in the returned
    // false.
    if (failureHandler())
        failureHandler()(why);
    return false;
}

QString nameOf(const Key &key)
{
    return QString::fromLatin1(key.name);
}

// The key's text in the store as it is now; nothing when the key is absent
// or the store cannot be read.
std::optional<QString> stored(const Key &key)
{
    return store::value(store::look(), nameOf(key));
}

QString fallbackOf(const Key &key)
{
    return key.fallback ? QString::fromUtf8(key.fallback) : QString();
}

} // namespace

void useUserFolder()
{
    store::useUserFolder();
}

void useFolder(const QString &folder)
{
    store::useFolder(QFile::encodeName(folder));
}

QString filePath()
{
    return QFile::decodeName(store::filePath());
}

bool contains(const Key &key)
{
    return stored(key).has_value();
}

QString read(const Key &key, const QString &fallback)
{
    return stored(key).value_or(fallback);
}

QString read(const Key &key)
{
    return read(key, fallbackOf(key));
}

Snapshot snapshot()
{
    Snapshot s;
    // The shared pointer keeps the look alive, so later reads and copies of the snapshot see the
    // same moment.
    s.m_content = store::look();
    return s;
}

QString Snapshot::read(const Key &key, const QString &fallback) const
{
    return store::value(m_content, nameOf(key)).value_or(fallback);
}

QString Snapshot::read(const Key &key) const
{
    return read(key, fallbackOf(key));
}

std::optional<double> Snapshot::value(const TypedKey<double> &key) const
{
    // An absent Ensoba has no fallback, so it reads as empty text and gives nothing, not 0.
    return numtext::toNumber(read(key));
}

QString readSingle(const Key &key, float fallback)
{
    return read(key, numtext::singleText(fallback));
}

std::optional<double> value(const TypedKey<double> &key)
{
    return numtext::toNumber(read(key));
}

std::optional<std::int16_t> value(const TypedKey<std::int16_t> &key)
{
    // The fallback covers only an absent key: a missing Opt gives 1, but a stored "abc" gives
    // nothing.
    return numtext::toInt16(read(key));
}

QString value(const TypedKey<QString> &key)
{
    return read(key);
}

bool save(const Key &key, const QString &value)
{
    return save({{key, value}});
}

bool save(std::initializer_list<std::pair<Key, QString>> values)
{
    QList<std::pair<QString, QString>> named;
    for (const auto &[key, value] : values)
        named.append({nameOf(key), value});
    const store::Saved saved = store::save(named);
    // Told whether or not the save then succeeded, and before any failure is reported.
    if (!saved.keptAs.isEmpty() && keptAsideHandler())
        keptAsideHandler()(saved.keptAs);
    return saved.ok || reportFailure(saved.refused);
}

QString keepUnreadableAside()
{
    return store::keepAsideIfUnusable();
}

void noteUnsavedAtLogout()
{
    store::noteUnsaved();
}

bool takeUnsavedNote()
{
    return store::takeUnsavedNote();
}

Refusal storeRefusal()
{
    // The refusal belongs to the last look, so a new one must come first.
    store::look();
    return store::lookRefused();
}

void setSaveFailureHandler(std::function<void(Refusal)> handler)
{
    failureHandler() = std::move(handler);
}

void setKeptAsideHandler(std::function<void(const QString &kept)> handler)
{
    keptAsideHandler() = std::move(handler);
}

} // namespace settings
