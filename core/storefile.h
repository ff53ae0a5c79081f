#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

// The store's file on a Unix file system, by the file system's own bytes (a
// home whose name is not UTF-8 stays where it is).
//
// Only a regular file, or none yet, is ever opened; a store folder or a
// symlinked store that belongs to another user is not used (unless root runs
// on a user's store, as sudo with the user's HOME does: what is written then
// keeps the folder's owner). The file and its folder are private.
namespace storefile {

// The file's bytes; nothing when it is absent or may not be used.
std::optional<QByteArray> read(const QByteArray &path);

// Under the store's lock, the file becomes change(what it holds now); the
// new file replaces the old one whole, so a failure leaves the old one as it
// was and a hard-linked file becomes one of its own. A file that is not UTF-8
// text is kept beside it first (name.unreadable), and standard error says so.
// The lock is waited for (two seconds at most) only while another copy holds
// it; one that cannot even be made fails at once.
bool update(const QByteArray &path, const std::function<QByteArray(const QByteArray &)> &change);

} // namespace storefile
