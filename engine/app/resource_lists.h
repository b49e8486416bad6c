// The resource lists as the application shell creates, sweeps and releases them: one row per
// resource kind with its capacity key ("RES_..._NUM", read from the system configuration with the
// row's default) and the kind's list operations. The game's kinds have rows here too; the game
// installs their operations at start-up (the engine cannot name game classes). A row without
// operations is skipped. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_list.h"

namespace varo {

struct ResourceListOps {
    bool (*create)(uint8_t areaId, uint32_t capacity);
    uint32_t (*sweep)();
    void (*release)();
};

template <class T>
inline constexpr ResourceListOps kResourceListOpsOf = {
    &TResListRegistry<T>::CreateResourceList,
    &TResListRegistry<T>::SweepUnreferenced,
    &TResListRegistry<T>::ReleaseList,
};

struct ResourceListRow {
    const char* name;  // the kind's class name
    uint32_t keyHash;  // CRC-32 of the capacity key; 0: fixed capacity
    int32_t defaultCapacity;
    const ResourceListOps* ops;  // null until installed (game kinds)
};

// Installs the operations of a game kind's row (by class name, e.g. "CActCfg"). False for a name
// without a row.
bool InstallResourceListOps(const char* name, const ResourceListOps* ops);

// The capacity a row's list gets: its key's value, or the default when the key is absent.
uint32_t GetResourceListCapacity(const ResourceListRow& row);

// Start-up: the resource load manager ("RES_LOAD_NUM") and the lists up to the easy routes, in
// start-up order, in area 7. The count of lists whose creation failed.
uint32_t CreateResourceLists();
// Start-up, after the sound and effect managers: effects, particle sets, line effects.
uint32_t CreateLateResourceLists();
// Phase 0x8: every swept kind's current list in sweep order (the load manager's sweep runs
// before, separately). The number of resources removed.
uint32_t SweepResourceLists();
// Teardown: the resource load manager first (its records point at resources inside the lists, so
// releasing them after a list's buffer is gone would touch freed memory), then every list in
// release order (the packs, released after their entries' lists, leave the entries alone), then
// the data registry. Idempotent.
void ReleaseResourceLists();

// The rows, for inspection (creation order: early rows, then late rows).
const ResourceListRow* GetResourceListRows(uint32_t* count);
const ResourceListRow* GetLateResourceListRows(uint32_t* count);

}  // namespace varo
