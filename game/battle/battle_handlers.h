// The battle handler table: {id, handler} rows for ids 1 to 25 and one empty row (key 0, no
// handler), constant data sorted by unsigned id at compile time and bisected by the battle code.
// The rows come from the handler list, where a handler not built yet answers kBattleNotHandled
// through the shared not-built handler.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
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
#define BATTLE_HANDLER(id, name, state) VARO_DECLARE_HANDLER(BattleHandler, name, state)
#include "game/battle/battle_handlers.def"
#undef BATTLE_HANDLER
}  // namespace battle_handler

}  // namespace vesk
