#pragma once

#include "core/keys.h"
#include "core/storerule.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

// The per-user store: application "Kibora", group "Setting", text values.
// Nothing is cached: every read goes to the store, every save reaches the
// disk before it returns, so a second running copy sees it at once.
namespace settings {

namespace store {
struct Parsed;
} // namespace store

// Puts the store in the user's config folder by the XDG rules: an absolute
// XDG_CONFIG_HOME, else .config in an absolute HOME. With neither there is no
// store: reads give the defaults and every save fails.
void useUserFolder();
// Puts the store under folder instead (tests).
void useFolder(const QString &folder);

// The stored text; an absent key gives the key's fallback, or the one given.
QString read(const Key &key);
QString read(const Key &key, const QString &fallback);
QString readSingle(const Key &key, float fallback); // fallback as single-precision text

// The stored value as its key's type reads it: callers never parse.
std::optional<double> value(const TypedKey<double> &key);
std::optional<std::int16_t> value(const TypedKey<std::int16_t> &key);
QString value(const TypedKey<QString> &key);

// The store as it is at this moment, for a handler that needs several keys
// together (one look at the disk instead of one per key).
class Snapshot
{
public:
    QString read(const Key &key) const;
    QString read(const Key &key, const QString &fallback) const;
    std::optional<double> value(const TypedKey<double> &key) const;

private:
    friend Snapshot snapshot();
    std::shared_ptr<const store::Parsed> m_content;
};
Snapshot snapshot();

// Whether the key is in the store at all.
bool contains(const Key &key);

// False when the value could not be made durable; the failure handler
// (if any) has then been told. A failed save changes nothing: not the disk,
// not what a later read gives, and nothing of it is written later. A store
// whose file is not a regular file, whose lock another copy holds for two
// seconds, or whose lock cannot be made at all, fails the save.
bool save(const Key &key, const QString &value);
// Several values in one save: all of them reach the disk, or none does.
bool save(std::initializer_list<std::pair<Key, QString>> values);

// Path of the backing file where the store is a file (empty elsewhere, and
// when there is no store); settings::store::filePath() has its bytes as the
// file system has them, which a home whose name is not UTF-8 needs.
QString filePath();

// A store that is there but cannot be read (not text, far too large) is kept
// under another name at once, so the user can be told at start; the path it
// was kept under, or nothing.
QString keepUnreadableAside();

// Which of the store's rules refused a read or a save (None: none did).
using Refusal = storefile::Rule;

// Why the store is there but cannot be used, as it is now (None: it can, or
// there is none yet).
Refusal storeRefusal();

// A logout's saves failed: noted beside the store, so that the next start can
// say so (takeUnsavedNote, once: it removes the note).
void noteUnsavedAtLogout();
bool takeUnsavedNote();

// Called once for each save that fails, with the rule that refused it.
void setSaveFailureHandler(std::function<void(Refusal)> handler);

// Called when a save found a store it could not read (not text, or far too
// large) and kept its bytes beside it, under the name given (Kibora.conf.unreadable
// or the like), before writing a new one.
void setKeptAsideHandler(std::function<void(const QString &kept)> handler);

} // namespace settings
