#pragma once

// The store's safety rules, by number (the list heads core/storefile.cpp).
// A read or save the store refuses says which rule refused it; the messages
// tell the user why from it, the tests check it.
namespace storefile {

enum class Rule {
    None = 0,         // nothing refused
    WhoseStore = 1,   // root on a store that is neither root's nor the sudo user's
    NoHome = 2,       // root with a home that is not there
    OwnFolders = 3,   // a folder or symlink on the way that is not the user's (or root's)
    OwnFile = 4,      // the store is not a regular file of the user's
    Lock = 5,         // another copy held the lock too long, or it cannot be made
    ReadOnly = 6,     // the user made the store read-only
    Cap = 7,          // the new content would pass the store's size bound
    KeptAside = 8,    // an unusable store could not be kept under another name
    WholeReplace = 9, // the new file could not be written and renamed in
};

} // namespace storefile
