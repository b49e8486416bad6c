// The name tables the system configuration is read with: capacity keys, memory attributes and
// allocator kinds and memory area names (from kAreaNames) are hashed and sorted by the compiler:
// constant data, ready before any code runs and read-only.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/name_table.h"

namespace varo {

// Slots of the fixed capacity settings, numbered as the capacity key table gives them.
enum CapacityKey : int32_t {
    kCapMdlMngNum = 0,
    kCapMdlEventNum = 1,
    kCapScnMenuPartyStatusNum = 2,
    kCapScnMenuMinimapObjTypeNum = 3,
    kCapNpcEventMaxNum = 4,
    kCapNpcCreateMaxNum = 5,
    kCapCameraCtrlBase = 6,
    kCapCameraCtrlInterpolate = 7,
    kCapCameraCtrlProduction = 8,
    kCapCameraCtrlEvent = 9,
    kCapCameraCtrlSheck = 10,
    kCapFontMaxNum = 11,
    kCapacityKeyCount = 12,  // also the lookup default: "no fixed slot"
};

// Allocator kinds as the configuration names them.
enum class AllocatorKind : int32_t {
    kNormal = 0,
    kDb = 1,
    kThread = 2,
    kRegion = 3,
    kHeapAndPool = 4,
};

inline constexpr int32_t kUnknownConfigName = -1;  // default of the memory tables

inline constexpr auto kCapacityKeyRows = MakeSortedNameRows<int32_t, 12>({{
    {"MDL_MNG_NUM"_h, kCapMdlMngNum},
    {"MDL_EVENT_NUM"_h, kCapMdlEventNum},
    {"SCN_MENU_PARTY_STATUS_NUM"_h, kCapScnMenuPartyStatusNum},
    {"SCN_MENU_MINIMAP_OBJ_TYPE_NUM"_h, kCapScnMenuMinimapObjTypeNum},
    {"NPC_EVENT_MAX_NUM"_h, kCapNpcEventMaxNum},
    {"NPC_CREATE_MAX_NUM"_h, kCapNpcCreateMaxNum},
    {"CAMERA_CTRL_BASE"_h, kCapCameraCtrlBase},
    {"CAMERA_CTRL_INTERPOLATE"_h, kCapCameraCtrlInterpolate},
    {"CAMERA_CTRL_PRODUCTION"_h, kCapCameraCtrlProduction},
    {"CAMERA_CTRL_EVENT"_h, kCapCameraCtrlEvent},
    {"CAMERA_CTRL_SHECK"_h, kCapCameraCtrlSheck},
    {"FONT_MAX_NUM"_h, kCapFontMaxNum},
}});
inline constexpr NameNumberTable<int32_t> kCapacityKeyNames{kCapacityKeyRows.data(), 12, kCapacityKeyCount};

// Every attribute maps to 0 on this platform; the first row is the empty name.
inline constexpr auto kMemoryAttributeRows = MakeSortedNameRows<int32_t, 9>({{
    {0, 0},
    {"CPU"_h, 0},
    {"CPU_GPUR"_h, 0},
    {"GPU"_h, 0},
    {"CPU_GPU"_h, 0},
    {"WO"_h, 0},
    {"FLEXIBLE"_h, 0},
    {"NEO"_h, 0},
    {"GPU|NEO"_h, 0},
}});
inline constexpr NameNumberTable<int32_t> kMemoryAttributeNames{kMemoryAttributeRows.data(), 9,
                                                                kUnknownConfigName};

inline constexpr auto kAllocatorKindRows = MakeSortedNameRows<int32_t, 6>({{
    {0, static_cast<int32_t>(AllocatorKind::kNormal)},
    {"NORMAL"_h, static_cast<int32_t>(AllocatorKind::kNormal)},
    {"DB"_h, static_cast<int32_t>(AllocatorKind::kDb)},
    {"THREAD"_h, static_cast<int32_t>(AllocatorKind::kThread)},
    {"REGION"_h, static_cast<int32_t>(AllocatorKind::kRegion)},
    {"HEAP_AND_POOL"_h, static_cast<int32_t>(AllocatorKind::kHeapAndPool)},
}});
inline constexpr NameNumberTable<int32_t> kAllocatorKindNames{kAllocatorKindRows.data(), 6,
                                                              kUnknownConfigName};

static_assert(NameTableHashesUnique(kCapacityKeyRows.data(), 12));
static_assert(NameTableHashesUnique(kMemoryAttributeRows.data(), 9));
static_assert(NameTableHashesUnique(kAllocatorKindRows.data(), 6));
static_assert(kAreaCount <= 128, "an area number is an allocator id: it must fit in 7 bits");

// Memory area names (kAreaNames, number = area id), default -1.
inline constexpr auto kMemoryAreaRows = [] {
    std::array<NameNumberRow<int32_t>, kAreaCount> rows{};
    for (uint32_t id = 0; id < kAreaCount; ++id)
        rows[id] = {ConstCrc32(kAreaNames[id]), static_cast<int32_t>(id)};
    SortNameTable(rows.data(), static_cast<uint16_t>(kAreaCount));
    return rows;
}();
inline constexpr NameNumberTable<int32_t> kMemoryAreaNames{kMemoryAreaRows.data(), kAreaCount,
                                                           kUnknownConfigName};
static_assert(NameTableHashesUnique(kMemoryAreaRows.data(), kAreaCount));
inline const NameNumberTable<int32_t>& GetMemoryAreaNames() {
    return kMemoryAreaNames;
}

inline int32_t FindCapacityKey(uint32_t nameHash) {
    return FindNameNumber(kCapacityKeyNames, nameHash);
}
inline int32_t FindMemoryAttribute(uint32_t nameHash) {
    return FindNameNumber(kMemoryAttributeNames, nameHash);
}
inline int32_t FindAllocatorKind(uint32_t nameHash) {
    return FindNameNumber(kAllocatorKindNames, nameHash);
}
inline int32_t FindMemoryArea(uint32_t nameHash) {
    return FindNameNumber(GetMemoryAreaNames(), nameHash);
}

// The fixed capacity slots, indexed by CapacityKey: 0 until the configuration sets them. Written
// only while the system configuration is parsed at start-up; read-only afterwards.
extern int32_t SystemFixedCapacities[kCapacityKeyCount];

// "VSK_DEF_LIST_BEG": every fixed slot back to 0.
void ClearFixedCapacities();

// "VSK_INFO": stores the value in the key's fixed slot and returns true, or returns false for a
// key without a slot (the caller adds {key hash, value} to the general key/value list).
bool StoreFixedCapacity(uint32_t keyHash, int32_t value);

inline int32_t GetFixedCapacity(CapacityKey key) {
    return key >= 0 && key < kCapacityKeyCount ? SystemFixedCapacities[key] : 0;
}

// The numbers of one "MEM_INFO" record's names, as the memory-area set-up stores them.
struct MemInfoNumbers {
    int32_t area = kUnknownConfigName;
    int32_t attribute = kUnknownConfigName;  // kept as found: -1 for an unknown name
    int32_t allocatorKind = 0;  // unknown -> 0 (NORMAL)
    int32_t secondArea = 0;  // unknown -> 0 (none)
};

// False when the area name is unknown: the whole record is dropped and *out is untouched.
bool ResolveMemInfoNames(uint32_t areaHash, uint32_t attributeHash, uint32_t allocatorKindHash,
                         uint32_t secondAreaHash, MemInfoNumbers* out);

}  // namespace varo
