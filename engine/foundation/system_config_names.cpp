// The memory area name table (built from kAreaNames by two start-up records: fill, then sort
// directly after) and the fixed capacity slots the system configuration writes.
#include "engine/foundation/system_config_names.h"

#include "engine/object/registration.h"

namespace varo {

namespace system_config_names_detail {

constinit NameNumberRow<int32_t> g_memoryAreaRows[kAreaCount] = {};
// Count 0 until the sort record stores it: lookups before the pass answer the default.
constinit NameNumberTable<int32_t> g_memoryAreaNames{g_memoryAreaRows, 0, kUnknownConfigName};

void FillMemoryAreaRows() {
    for (uint32_t id = 0; id < kAreaCount; ++id) {
        g_memoryAreaRows[id] = {CalcNameHash(kAreaNames[id]), static_cast<int32_t>(id)};
    }
}

void SortMemoryAreaRows() {
    g_memoryAreaNames.count = SortNameTable(g_memoryAreaRows, static_cast<uint16_t>(kAreaCount));
}

VARO_STARTUP_RECORD(kMemoryAreaNameFill, StartupKind::kNameTable, kStartupRankFoundation, &FillMemoryAreaRows,
                    nullptr, nullptr);
VARO_STARTUP_RECORD(kMemoryAreaNameSort, StartupKind::kTableSort, kStartupRankFoundation, &SortMemoryAreaRows,
                    nullptr, &kMemoryAreaNameFill);

}  // namespace system_config_names_detail

int32_t SystemFixedCapacities[kCapacityKeyCount] = {};

const NameNumberTable<int32_t>& GetMemoryAreaNames() {
    return system_config_names_detail::g_memoryAreaNames;
}

void ClearFixedCapacities() {
    for (int32_t& slot : SystemFixedCapacities) slot = 0;
}

bool StoreFixedCapacity(uint32_t keyHash, int32_t value) {
    const int32_t slot = FindCapacityKey(keyHash);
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
    out->allocatorKind = kind == kUnknownConfigName ? 0 : kind;
    out->secondArea = second == kUnknownConfigName ? 0 : second;
    return true;
}

}  // namespace varo
