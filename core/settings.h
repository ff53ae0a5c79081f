#pragma once

#include <QString>

#include <functional>

// The per-user store: application "Kibora", group "Setting", text values.
// Nothing is cached: every read goes to the store, every save reaches the
// disk before it returns, so a second running copy sees it at once.
namespace settings {

QString read(const QString &key);                      // absent: empty text
QString read(const QString &key, const QString &def);
QString read(const QString &key, int def);             // default as decimal text
QString readSingle(const QString &key, float def);     // default as single-precision text

// Whether the key is in the store at all.
bool contains(const QString &key);

// False when the value could not be made durable; the failure handler
// (if any) has then been told.
bool save(const QString &key, const QString &value);

// Path of the backing file where the store is a file (empty elsewhere).
QString filePath();

// Called once for each save that fails.
void setSaveFailureHandler(std::function<void()> handler);

} // namespace settings
