// The parameter-file registry: a small fixed table of record pointers.
#include "engine/object/param_file_registry.h"

namespace varo {
namespace {

// Keeps up to 64 record pointers in no particular order, where registering replaces the entry of
// the same set hash or fills an empty slot, and lookups step over the gaps that unregistering
// leaves.
const StoredParamRecord* g_storedParamRecords[kStoredParamRecordCapacity] = {};

}  // namespace

bool RegisterStoredParams(const StoredParamRecord* record) {
    if (record == nullptr || record->setHash == 0) return false;
    const StoredParamRecord** free = nullptr;
    for (const StoredParamRecord*& slot : g_storedParamRecords) {
        if (slot != nullptr && slot->setHash == record->setHash) {
            slot = record;
            return true;
        }
        // The free slot is only remembered, because the same hash may still follow: with slots A,
        // null, B, registering B again replaces slot 2 instead of filling slot 1.
        if (slot == nullptr && free == nullptr) free = &slot;
    }
    if (free == nullptr) return false;
    *free = record;
    return true;
}

void UnregisterStoredParams(uint32_t setHash) {
    for (const StoredParamRecord*& slot : g_storedParamRecords) {
        if (slot != nullptr && slot->setHash == setHash) slot = nullptr;
    }
}

const StoredParamRecord* FindStoredParams(uint32_t setHash) {
    if (setHash == 0) return nullptr;
    for (const StoredParamRecord* slot : g_storedParamRecords) {
        if (slot != nullptr && slot->setHash == setHash) return slot;
    }
    return nullptr;
}

}  // namespace varo
