// The battle handler table: {id, handler} rows for ids 1 to 25 and one empty row (key 0, no
// handler), constant data sorted by unsigned id at compile time and bisected by the battle code.
// A handler answers kBattleNotHandled until the battle system fills it in place.
#pragma once

#include <cstdint>

#include "engine/object/dispatch_sort.h"

namespace vesk {

using BattleHandler = int32_t (*)(void* battle);
using BattleHandlerRow = varo::DispatchRow<BattleHandler>;
inline constexpr int32_t kBattleNotHandled = 0;
inline constexpr uint32_t kBattleHandlerCount = 26;

const BattleHandlerRow* GetBattleHandlerTable();
// The handler of id; null for an absent id and for the empty row.
BattleHandler FindBattleHandler(uint32_t id);

namespace battle_handler {
int32_t BattleHandler1(void* battle);
int32_t BattleHandler2(void* battle);
int32_t BattleHandler3(void* battle);
int32_t BattleHandler4(void* battle);
int32_t BattleHandler5(void* battle);
int32_t BattleHandler6(void* battle);
int32_t BattleHandler7(void* battle);
int32_t BattleHandler8(void* battle);
int32_t BattleHandler9(void* battle);
int32_t BattleHandler10(void* battle);
int32_t BattleHandler11(void* battle);
int32_t BattleHandler12(void* battle);
int32_t BattleHandler13(void* battle);
int32_t BattleHandler14(void* battle);
int32_t BattleHandler15(void* battle);
int32_t BattleHandler16(void* battle);
int32_t BattleHandler17(void* battle);
int32_t BattleHandler18(void* battle);
int32_t BattleHandler19(void* battle);
int32_t BattleHandler20(void* battle);
int32_t BattleHandler21(void* battle);
int32_t BattleHandler22(void* battle);
int32_t BattleHandler23(void* battle);
int32_t BattleHandler24(void* battle);
int32_t BattleHandler25(void* battle);
}  // namespace battle_handler

}  // namespace vesk
