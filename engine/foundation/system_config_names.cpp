// The fixed capacity slots the system configuration writes, and the MEM_INFO name rules.
#include "engine/foundation/system_config_names.h"

namespace varo {

int32_t SystemFixedCapacities[kCapacityKeyCount] = {};

void ClearFixedCapacities() {
    for (int32_t& slot : SystemFixedCapacities) slot = 0;
}

bool StoreFixedCapacity(uint32_t keyHash, int32_t value) {
    const int32_t slot = FindCapacityKey(keyHash);
    // An unknown key comes back as the table's default, kCapacityKeyCount (12), not as -1. The
    // upper bound is therefore what rejects it, and without it the write would land one past the
    // last slot.
    if (slot < 0 || slot >= kCapacityKeyCount) return false;
    SystemFixedCapacities[slot] = value;
    return true;
}

bool ResolveMemInfoNames(uint32_t areaHash, uint32_t attributeHash, uint32_t allocatorKindHash,
                         uint32_t secondAreaHash, MemInfoNumbers* out) {
    const int32_t area = FindMemoryArea(areaHash);
    if (area == kUnknownConfigName) return false;
    const int32_t kind = FindAllocatorKind(allocatorKindHash);
    const int32_t second = FindMemoryArea(secondAreaHash);
    out->area = area;
    out->attribute = FindMemoryAttribute(attributeHash);
    // An unknown kind falls back to 0, which is AllocatorKind::kNormal, because -1 names no
    // enumerator. The attribute above keeps its -1.
    out->allocatorKind = kind == kUnknownConfigName ? 0 : kind;
    out->secondArea = second == kUnknownConfigName ? 0 : second;
    return true;
}

}  // namespace varo
