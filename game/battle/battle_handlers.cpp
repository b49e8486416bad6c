// The battle handler rows, expanded from the handler list with the empty row after them and sorted
// by unsigned id at compile time (the empty row of key 0 sorts first).
#include "game/battle/battle_handlers.h"

#include <array>

namespace vesk {
namespace battle_handlers_detail {
// A handler that is not built yet answers "not handled".
static_assert(kBattleNotHandled == 0);

constexpr auto kBattleHandlerRows = varo::MakeSortedDispatchRows<varo::DispatchKeyOrder::kUnsigned>(
    std::array<BattleHandlerRow, kBattleHandlerCount>{{
#define BATTLE_HANDLER(id, name, state) {id, battle_handler::name},
#include "game/battle/battle_handlers.def"
#undef BATTLE_HANDLER
        {0, nullptr},
    }});
static_assert(varo::DispatchRowsSorted<varo::DispatchKeyOrder::kUnsigned>(kBattleHandlerRows.data(),
                                                                          kBattleHandlerCount));
static_assert(kBattleHandlerRows[0].key == 0 && kBattleHandlerRows[0].handler == nullptr);
}  // namespace battle_handlers_detail

const BattleHandlerRow* GetBattleHandlerTable() {
    return battle_handlers_detail::kBattleHandlerRows.data();
}

BattleHandler FindBattleHandler(uint32_t id) {
    const BattleHandlerRow* row = varo::FindDispatchRow<varo::DispatchKeyOrder::kUnsigned>(
        battle_handlers_detail::kBattleHandlerRows.data(), kBattleHandlerCount, id);
    return row != nullptr ? row->handler : nullptr;
}

}  // namespace vesk
