// Map placement lists: the common builder that turns one arrangement table of a map into
// placement records (layout group values, then the table's kind callback), guarded by the
// conditions of the map's event data, and the marker table's initialiser. Invariant: a list
// never holds more than 256 records; rows beyond that are skipped (no record, no callback).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct ConditionBuffer;
using COMPILED_CONDITION = ConditionBuffer;

inline constexpr uint32_t kMapPlacementCapacity = 256;
inline constexpr uint32_t kMapMarkerCapacity = 256;
inline constexpr uint32_t kArrangementTableCount = 5;
// Row sizes of the five arrangement tables, as stored in the arrangement data.
inline constexpr uint32_t kArrangementRowSizes[kArrangementTableCount] = {32, 80, 24, 64, 32};

// One arrangement table: `rowCount` rows of the table's row size, each starting with the i32
// layout group id.
struct ARRANGEMENT_TABLE {
    const void* rows;
    uint32_t rowCount;
};

struct ARRANGEMENT_CONDITION {
    uint32_t value;
    int32_t layoutGroupId;
    const COMPILED_CONDITION* condition;
};
static_assert(sizeof(ARRANGEMENT_CONDITION) == 16);

struct ARRANGEMENT_CONDITION_LIST {
    uint32_t count;
    const ARRANGEMENT_CONDITION* entries;
};

// One placement record. `kindHead` and the fields after `tail0` are the kind callback's;
// the builder sets the rest.
struct MAP_PLACEMENT {
    uint8_t kindHead[64];
    varo::TVector4 vector;  // 0
    uint32_t groupId1;  // the layout group's, 0 by default
    uint32_t groupId2;
    uint8_t groupValid;
    varo::TVector4 groupVector;
    int32_t groupValues[3];
    uint64_t word64a;  // defaults 0 from here to tail1
    uint32_t word32a;
    uint64_t word64b;
    uint32_t word32b;
    uint32_t word32c;
    uint8_t byteA;
    uint64_t word64c[3];
    uint32_t word32d;
    uint16_t word16a;
    uint8_t tail1;
    uint8_t kindTail[31];
};
static_assert(sizeof(MAP_PLACEMENT) % 16 == 0);

struct MAP_PLACEMENT_LIST {
    uint32_t count;
    MAP_PLACEMENT records[kMapPlacementCapacity];
};

// Completes a record from its arrangement row (the table's object kind).
using ArrangementKindCallback = void (*)(MAP_PLACEMENT* record, const void* row);

// Appends one record per accepted row of `table` (rows of `rowSize` bytes): a row is accepted
// when no condition names its layout group, or when one that does is true. Each record gets its
// defaults and, when its layout group exists, the group's values (when valid) and the callback.
void AppendArrangementPlacements(const ARRANGEMENT_TABLE& table, uint32_t rowSize, MAP_PLACEMENT_LIST* list,
                                 ArrangementKindCallback callback,
                                 const ARRANGEMENT_CONDITION_LIST* conditions);
// The same for arrangement table `tableIndex` (0..4) with its row size; nothing for other indices.
void AppendArrangementPlacements(uint32_t tableIndex, const ARRANGEMENT_TABLE& table,
                                 MAP_PLACEMENT_LIST* list, ArrangementKindCallback callback,
                                 const ARRANGEMENT_CONDITION_LIST* conditions);

struct MAP_MARKER {
    uint32_t word0;
    uint64_t word1;
    uint32_t word2;
    float first[4];  // -1 = unset
    uint64_t word3;
    uint32_t word4;
    float second[4];  // -1 = unset
};

// Sets every entry to zero words and unset (-1) vectors; the caller sets the table's count.
void InitMarkerTable(MAP_MARKER* entries, uint32_t count = kMapMarkerCapacity);

}  // namespace vesk
