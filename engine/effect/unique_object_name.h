// Unique names for objects created at run time: a name already taken in a search list becomes
// the first free numbered variant "name_NNN" (NNN = 000..255) before the object is created. The
// buffer is always 32 bytes and always terminated.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kUniqueObjectNameSize = 32;  // 31 characters and the terminator

// True when `name` now holds a name no object of search list `list` has (unchanged when it was
// free already). False when all 256 variants are taken; `name` then holds the variant 255.
bool MakeUniqueObjectName(char (&name)[kUniqueObjectNameSize], uint32_t list);

}  // namespace varo
