// Built sequence command handlers: field minimap, map-menu mask, currency exchange and leaf book.
// The family's other commands answer "not handled" until they are built here.
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"

#include "game/field/hud/field_hud.h"
#include "game/field/hud/world_hud.h"
#include "game/save/game_data_container.h"
#include "game/menu/town/coin_exchange.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/world/game_world.h"

namespace vesk::seq_cmd {

// The heads-up marks rebuilt for no shown area while the info window's minimap is open.
int32_t RefreshMinimapCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && GetFieldMinimap() != nullptr) UpdateFieldHud(*world, 0, false);
    result->SetInt(1);
    return kSeqCommandDone;
}

// The leaf book's arrivals and the memo achievements; 0 without a field.
int32_t UpdateLeafBookCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) NoteLeafbookAndMemos(*world);
    result->SetInt(world != nullptr ? 1 : 0);
    return kSeqCommandDone;
}

// 11201 (map id, floor from 1): every cell of that floor of the map screen uncovered; a map or
// floor without a mask changes nothing.
int32_t FillMapMaskCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    GameDataTableSet* data = GetGameDataContainer();
    const uint32_t mapId = ArgUInt(args, count, 0, frame);
    const uint32_t floor = static_cast<uint32_t>(ArgInt(args, count, 1, frame));
    if (data != nullptr && floor != 0) data->mapMenuHideMask.UncoverHideMaskFloor(&mapId, floor - 1);
    return ResultInt(result, 1);
}

// 11220: the coin exchange's number window (nothing while no coin is held).
int32_t OpenCurrencyExchangeCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    StartCoinExchange();
    return ResultInt(result, 1);
}

// 11221: the currency the exchanged coins give, applied when its window closes.
int32_t OpenCurrencyGetCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    ShowKingdomCurrencyGain();
    return ResultInt(result, 1);
}

// 11222: 1 while a window of the exchange is up.
int32_t IsCurrencyExchangeBusyCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return ResultInt(result, GetCoinExchangeState().running != 0 ? 1 : 0);
}

}  // namespace vesk::seq_cmd
