#pragma once

#include "core/keys.h"

#include <cstring>

// The key of that name, or nullptr: for test tools that take keys by name.
inline const Key *keyNamed(const char *name)
{
    for (const Key &k : keys::all)
        if (std::strcmp(k.name, name) == 0)
            return &k;
    return nullptr;
}
