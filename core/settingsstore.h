#pragma once

#include "core/storerule.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Where the settings live, one implementation a platform (CMake picks the
// file): an INI file of our own on Unix (settingsstore_unix.cpp), the registry
// on Windows (settingsstore_windows.cpp). settings.cpp is the rest.
namespace settings::store {

// The store's user folder (XDG on Unix, the registry on Windows), or a folder
// of the caller's; an empty folder means no store at all.
void useUserFolder();
void useFolder(const QByteArray &folder);
// The backing file's bytes as the file system has them; empty where the store
// is not a file, and when there is none.
QByteArray filePath();

// One look at the store: on Unix the group's keys and texts as the file holds
// them now (nothing when there is no store, or it is not text); on Windows
// nothing, each key being read live.
struct Parsed {
    QByteArray bytes;
    QHash<QString, QByteArrayView> raw; // views into bytes
};
using Look = std::shared_ptr<const Parsed>;
Look look();
// Why the last look found no store it could use, when one is there.
storefile::Rule lookRefused();
// A key's text in that look; nothing when the key is absent.
std::optional<QString> value(const Look &look, const QString &key);

struct Saved {
    bool ok = false;
    storefile::Rule refused = storefile::Rule::None; // why not, when not ok
    QString keptAs;                                  // where an unreadable store was kept before a new one was written
};
// The values together, in one rewrite: all of them are saved, or none.
Saved save(const QList<std::pair<QString, QString>> &values);

// A store that cannot be used is kept under another name; where (or nothing).
QString keepAsideIfUnusable();

// A note beside the store that a logout's saves failed: set, and taken
// (read and removed) by the next start.
bool noteUnsaved();
bool takeUnsavedNote();

} // namespace settings::store
