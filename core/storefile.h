#pragma once

#include "core/storerule.h"

#include <QByteArray>

#include <functional>
#include <optional>

// The store's file on a Unix file system, by the file system's own bytes (a
// home whose name is not UTF-8 stays where it is).
//
// Who may own what: the store's folder is the user's; a symlink on the way is
// followed only when it and what it leads to are the user's or root's. Root
// on another user's store (sudo keeps HOME) acts as that user, so the kernel
// refuses what the user could not do. The path is walked once, folder by
// folder, and every later step acts relative to the folder it found, so a
// folder swapped behind the walk's back changes nothing.
namespace storefile {

// Far larger than any store the program writes: such a file is not read.
constexpr qint64 kMaxStoreBytes = 1 << 20;
// How long a save waits for another live copy's lock.
constexpr int kLockWaitMs = 2000;

struct Read {
    // The file's bytes; nothing when it is absent, too large or may not be used.
    std::optional<QByteArray> bytes;
    Rule refused = Rule::None; // why there are none, when the store is there
};
Read read(const QByteArray &path);

struct Saved {
    bool ok = false;
    Rule refused = Rule::None; // why not, when not ok
    // Where a store that was not text, or far too large, was kept under
    // another name before the new one took its place (empty: nothing kept):
    // the file's path, through the folder where the store's own link led.
    QByteArray keptAs;
};

// Under the store's lock, the file becomes change(what it holds now); the
// new file replaces the old one whole, so a failure leaves the old one as it
// was and a hard-linked file becomes one of its own. isText judges what it
// holds now: bytes it refuses are kept aside and change() sees an empty store.
// A change that would take the store past kMaxStoreBytes is refused: a store
// read as too large would lose every key.
Saved update(const QByteArray &path, const std::function<bool(const QByteArray &)> &isText,
             const std::function<QByteArray(const QByteArray &)> &change);

// A store that is there but cannot be used (not text, far too large) is kept
// under another name at once, the store left absent; where it was kept, or
// nothing when there was nothing to keep.
QByteArray keepAsideIfUnusable(const QByteArray &path, const std::function<bool(const QByteArray &)> &isText);

// The file at path removed, under the same rules and its lock, when it is a
// regular file of the user's; whether nothing is left by that name.
bool remove(const QByteArray &path);

} // namespace storefile
