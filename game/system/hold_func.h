// Held function calls: keyed effects kept alive by issuing them again every frame. The first
// issue of a key calls the request's start callback, later issues the entry's update callback;
// once a key is not issued between two walks of UpdateHoldFuncs its release callback runs and
// the entry goes. One global list (no lock: adds and the walk come from one thread at a time).
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/seq/script_value.h"

namespace varo {
class CComponentType;
}

namespace vesk {

using HoldFuncCallback = bool (*)(uint32_t holdKey, const varo::ScriptValue* arguments, uint16_t count);

struct HOLD_FUNC_INFO {
    static constexpr uint16_t kArgumentCount = 16;

    HoldFuncCallback update = nullptr;
    HoldFuncCallback release = nullptr;
    varo::ScriptValue arguments[kArgumentCount] = {};
    uint16_t argumentCount = 0;
    uint32_t holdKey = 0;
    uint8_t held = 1;

    static constexpr auto kListKey = &HOLD_FUNC_INFO::holdKey;
};

using HoldFuncList = varo::CListData<HOLD_FUNC_INFO, unsigned int, varo::CListDataMemory<1>,
                                     varo::CListDataRefIF<HOLD_FUNC_INFO, unsigned int, 0>>;

// The entry held under the key (the list's keyed find), or null.
inline HOLD_FUNC_INFO* FindHoldFunc(const HoldFuncList& list, uint32_t holdKey) {
    return list.GetElement(list.Find(holdKey));
}

// What a caller issues. Build it with MakeHoldFuncRequest (every argument the empty value), then
// set the arguments used.
struct HOLD_FUNC_REQUEST {
    HoldFuncCallback start = nullptr;
    HoldFuncCallback update = nullptr;
    HoldFuncCallback release = nullptr;
    varo::ScriptValue arguments[HOLD_FUNC_INFO::kArgumentCount];
    uint16_t argumentCount = 0;
    uint32_t holdKey = 0;
};
HOLD_FUNC_REQUEST MakeHoldFuncRequest(uint32_t holdKey);

inline constexpr uint32_t kHoldFuncDefaultCapacity = 64;
inline constexpr uint8_t kHoldFuncArea = 7;  // CONSTANT

// Creates the list (area CONSTANT, key index, equal keys after each other); true whatever the
// creation gave: a list without capacity refuses every request.
bool CreateHoldFuncList(HoldFuncList* list, uint32_t capacity);
// Adds or refreshes the entry of the request's key: returns the key, or 0 when nothing was done
// (the list full or not created, even for a key already held; an argument count above 16).
uint32_t AddHoldFunc(HoldFuncList* list, const HOLD_FUNC_REQUEST& request);
// The per-frame walk: entries issued since the last walk are kept (and marked not held), the
// others with a release callback are released and removed.
void UpdateHoldFuncs(HoldFuncList* list);

// The static list and the published pointer (g_holdFuncList): the start-up creates the static
// list with the low 16 bits of "HOLD_FUNC_NUM" (skipped when they are 0) and publishes it.
HoldFuncList& GetStaticHoldFuncList();
HoldFuncList* GetHoldFuncList();
HoldFuncList* SetHoldFuncList(HoldFuncList* list);  // returns the previous
// Start-up step: create (capacity from the configuration value) and publish.
void SetupHoldFuncList(uint32_t configValue);
// Teardown: releases the published list; the release callbacks are not called.
void ReleaseHoldFuncList();

// Pre-run hook of the component type "CHoldFuncManager" (phase mask 0x2): walks the published
// list in phase 0x2; true for every phase.
bool HoldFuncManagerPreUpdate(varo::CComponentType* type, uint32_t phase);

}  // namespace vesk
