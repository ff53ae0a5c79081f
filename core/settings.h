#pragma once

#include "core/keys.h"

#include <QString>

#include <functional>

// The per-user store: application "Kibora", group "Setting", text values.
// Nothing is cached: every read goes to the store, every save reaches the
// disk before it returns, so a second running copy sees it at once.
namespace settings {

// Puts the store in the user's config folder by the XDG rules: an absolute
// XDG_CONFIG_HOME, else .config in an absolute HOME. With neither there is no
// store: reads give the defaults and every save fails.
void useUserFolder();
// Puts the store under folder instead (tests), forgetting unsaved values.
void useFolder(const QString &folder);

// The stored text; an absent key gives the key's fallback, or the one given.
QString read(const Key &key);
QString read(const Key &key, const QString &fallback);
QString readSingle(const Key &key, float fallback); // fallback as single-precision text

// Whether the key is in the store at all.
bool contains(const Key &key);

// False when the value could not be made durable; the failure handler
// (if any) has then been told. The value is kept all the same: reads see it,
// and the next save that succeeds writes it too. A store whose file is not
// a regular file, or whose lock stays taken for two seconds, fails the save.
bool save(const Key &key, const QString &value);

// Path of the backing file where the store is a file (empty elsewhere, and
// when there is no store).
QString filePath();

// Called once for each save that fails.
void setSaveFailureHandler(std::function<void()> handler);

} // namespace settings
