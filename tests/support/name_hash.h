// A name's hash as a plain number, for tables of test cases that list records by name.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"

namespace vesk::test {

inline uint32_t H(const char* name) {
    return varo::CalcNameHash(name);
}

}  // namespace vesk::test
