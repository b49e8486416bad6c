// The parameter-file registry (start of it): the values loaded from parameter files for a global
// parameter set, stored under the set's name hash as {name hash, value} entries. Records are
// owned by whoever registers them; the registry only keeps pointers. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/param_value.h"

namespace varo {

struct StoredParamEntry {
    uint32_t nameHash;
    ParamValue value;
};

struct StoredParamRecord {
    uint32_t setHash = 0;
    const StoredParamEntry* entries = nullptr;
    uint32_t count = 0;
};

inline constexpr uint32_t kStoredParamRecordCapacity = 64;

// Registers (or replaces) the record of its set hash; false for hash 0 or a full registry.
bool RegisterStoredParams(const StoredParamRecord* record);
void UnregisterStoredParams(uint32_t setHash);
// The record of a set hash, or null.
const StoredParamRecord* FindStoredParams(uint32_t setHash);

}  // namespace varo
