// Held function calls: the entry record and the engine list that keeps them, keyed by hold key.
// For now the record, the list type and the keyed find that adding a held call uses to refresh
// an entry in place instead of adding a second one.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/script_value.h"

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

}  // namespace vesk
