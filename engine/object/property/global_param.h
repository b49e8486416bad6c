// The global parameter registry: each tuning set (one object described by a property table) has
// one static GlobalParamRegistration, appended in start-up order; data and scripts reach a value
// by the hash of the set's name and the hash of the value's name. The list is read-only once
// start-up is over; a set's object may come and go, its record stays.
#pragma once

#include <cstdint>

#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"

namespace varo {

using GlobalParamInstanceFn = void* (*)();  // the set's object, or null when it has none now
using GlobalParamTableFn = const PropertyDescTable* (*)(void* object);  // called with non-null only

struct GlobalParamRegistration {
    const char* m_pName = nullptr;
    uint32_t m_nameHash = 0;
    GlobalParamInstanceFn m_getInstance = nullptr;
    GlobalParamTableFn m_getTable = nullptr;
    GlobalParamRegistration* m_pNext = nullptr;
};

struct GlobalParamRegistryList {
    GlobalParamRegistration* m_pHead = nullptr;
    GlobalParamRegistration* m_pTail = nullptr;
    uint32_t m_count = 0;
};

// The program's registry (19 sets after start-up).
extern GlobalParamRegistryList GlobalParamRegistry;

// Fills the record (name hash, getters, next null) and appends it at the tail.
GlobalParamRegistration* RegisterGlobalParam(GlobalParamRegistryList& list, GlobalParamRegistration* record,
                                             const char* name, GlobalParamInstanceFn getInstance,
                                             GlobalParamTableFn getTable);
GlobalParamRegistration* RegisterGlobalParam(GlobalParamRegistration* record, const char* name,
                                             GlobalParamInstanceFn getInstance, GlobalParamTableFn getTable);

// The first record with that name hash; 0 or no match gives null.
GlobalParamRegistration* FindGlobalParam(const GlobalParamRegistryList& list, uint32_t nameHash);
GlobalParamRegistration* FindGlobalParam(uint32_t nameHash);
GlobalParamRegistration* GetGlobalParams();
uint32_t GetGlobalParamCount();

// Gives a set whose owner is not built yet its real getters (the game binds its sets this way at
// start-up). Refused for an unknown hash, null getters or a set that already has its own.
bool BindGlobalParam(uint32_t nameHash, GlobalParamInstanceFn getInstance, GlobalParamTableFn getTable);
bool IsGlobalParamPlaceholder(const GlobalParamRegistration* record);

// Reaching one value: find the set, take its object (stop when null), its table, then the value's
// descriptor by name hash. Every failure changes nothing and answers null/false.
const PropertyDesc* FindGlobalParamValue(uint32_t setHash, uint32_t valueHash, void** outObject);
// Element 0 from a typed value (converted as the member needs); false when read-only or refused.
bool SetGlobalParamValue(uint32_t setHash, uint32_t valueHash, const ParamValue& value);
// Raw bytes through the member's copy routines at byte offset 0 (length 0 on read: whole member).
bool SetGlobalParamRaw(uint32_t setHash, uint32_t valueHash, const void* source, uint32_t length);
bool GetGlobalParamRaw(uint32_t setHash, uint32_t valueHash, void* dest, uint32_t length);

// One value for ApplyParameterValues: the value's name hash and the value.
struct ParamNameValue {
    uint32_t m_nameHash = 0;
    ParamValue m_value;
};
static_assert(sizeof(ParamNameValue) == 24);

// Writes a set's stored values from the current resource property manager's class data of the
// same hash: for every descriptor of the set's table (own entries first, then the base chain),
// each top-level stored value with the descriptor's name hash is written through it at the
// value's element index (merged values when the class has them). False when the hash is 0, the
// set is not registered, has no object or table now, or the manager has no such class.
bool ApplyStoredParameters(uint32_t setHash);
// Writes `count` values into a set, each through the descriptor with its name hash (own entries
// first, then the base chain); names the set lacks and values the member refuses are skipped.
// False when the hash is 0, the set is not registered or has no object or table now.
bool ApplyParameterValues(uint32_t setHash, uint32_t count, const ParamNameValue* values);

}  // namespace varo
