// The hit check functions that battle character parts name by hash ("CheckHPUnder", ...). The six
// names are fixed; each answers, for the battle character slot (a BtlCharaWork) it is given,
// whether a part may be hit given its arguments.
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
