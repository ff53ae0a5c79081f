#include "core/settings.h"

#include "core/inifile.h"
#include "core/numtext.h"

#include <QFile>

#include <optional>

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include "core/storefile.h"
#endif

namespace settings {
namespace {

const QString kApp = QStringLiteral("Kibora");
const QString kGroup = QStringLiteral("Setting");

std::function<void()> &failureHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void(const QString &)> &keptAsideHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

struct Place {
    bool chosen = false;
    QByteArray file; // the file system's own bytes; empty: no store at all
};

Place &place()
{
    static Place p;
    return p;
}

QByteArray storePath()
{
    if (!place().chosen)
        useUserFolder();
    return place().file;
}

void useNativeFolder(const QByteArray &folder)
{
    place().chosen = true;
    place().file = folder.isEmpty() ? QByteArray() : folder + "/Kibora/Kibora.conf";
}

bool reportFailure()
{
    if (failureHandler())
        failureHandler()();
    return false;
}

// The store's bytes as they are on disk now; nothing when there is no store
// or it cannot be read as text.
std::optional<QByteArray> content()
{
#ifdef Q_OS_WIN
    return std::nullopt;
#else
    const QByteArray path = storePath();
    if (path.isEmpty())
        return std::nullopt;
    auto bytes = storefile::read(path);
    if (!bytes || !inifile::isText(*bytes))
        return std::nullopt;
    return bytes;
#endif
}

std::optional<QString> valueIn(const std::optional<QByteArray> &bytes, const Key &key)
{
    const QString name = QString::fromLatin1(key.name);
#ifdef Q_OS_WIN
    Q_UNUSED(bytes);
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
    s.beginGroup(kGroup);
    const QVariant v = s.value(name);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
#else
    if (!bytes)
        return std::nullopt;
    return inifile::value(*bytes, kGroup, name);
#endif
}

// The key's text in the store as it is on disk now; nothing when the key is
// absent or the store cannot be read.
std::optional<QString> stored(const Key &key)
{
    return valueIn(content(), key);
}

QString fallbackOf(const Key &key)
{
    return key.fallback ? QString::fromUtf8(key.fallback) : QString();
}

} // namespace

void useUserFolder()
{
#ifdef Q_OS_WIN
    useNativeFolder("registry");
#else
    // The XDG rules: a relative XDG_CONFIG_HOME is ignored, and so is a relative
    // HOME. Kept as the bytes the environment holds, whatever their encoding.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray home = qgetenv("HOME");
    if (xdg.startsWith('/'))
        useNativeFolder(xdg);
    else if (home.startsWith('/'))
        useNativeFolder(home + (home.endsWith('/') ? "" : "/") + ".config");
    else
        useNativeFolder(QByteArray());
#endif
}

void useFolder(const QString &folder)
{
    useNativeFolder(QFile::encodeName(folder));
}

QString filePath()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QFile::decodeName(storePath());
#endif
}

QByteArray nativeFilePath()
{
    return storePath();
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
    s.m_content = content();
    return s;
}

QString Snapshot::read(const Key &key, const QString &fallback) const
{
    return valueIn(m_content, key).value_or(fallback);
}

QString Snapshot::read(const Key &key) const
{
    return read(key, fallbackOf(key));
}

QString readSingle(const Key &key, float fallback)
{
    return read(key, numtext::singleText(fallback));
}

bool save(const Key &key, const QString &value)
{
    const QString name = QString::fromLatin1(key.name);
#ifdef Q_OS_WIN
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
    s.beginGroup(kGroup);
    s.setValue(name, value);
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError)
        return reportFailure();
    return true;
#else
    const QByteArray path = storePath();
    if (path.isEmpty())
        return reportFailure();
    const storefile::Saved saved = storefile::update(path, inifile::isText, [&](const QByteArray &content) {
        return inifile::withValue(content, kGroup, name, value);
    });
    if (!saved.keptAs.isEmpty() && keptAsideHandler())
        keptAsideHandler()(QFile::decodeName(path + saved.keptAs.mid(path.mid(path.lastIndexOf('/') + 1).size())));
    return saved.ok || reportFailure();
#endif
}

void setSaveFailureHandler(std::function<void()> handler)
{
    failureHandler() = std::move(handler);
}

void setKeptAsideHandler(std::function<void(const QString &kept)> handler)
{
    keptAsideHandler() = std::move(handler);
}

} // namespace settings
