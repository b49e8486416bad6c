// The hit check functions that battle character parts name by hash ("CheckHPUnder", ...). The six
// names are fixed; each answers whether a part may be hit given its parameters. The checks are
// battle operations still to be written: until then every one answers false.
#pragma once

#include <cstdint>

namespace varo {
struct ParamValue;
}

namespace vesk {

using PartsHitCheckFn = bool (*)(const void* battleChara, const varo::ParamValue* params, uint32_t count);

// The check registered under the name hash, or null for any other hash.
PartsHitCheckFn FindPartsHitCheck(uint32_t nameHash);

}  // namespace vesk
