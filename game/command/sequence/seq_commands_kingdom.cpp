// Sequence command handlers of the kingdom family: characters recruited into the roster (as
// kingdom residents and, when they can be, army units) with the people trophies they reach, the
// treasury stock, the NPC of the current talk marked on the map's temporary flags, and the
// kingdom screens marked and closed.
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/menu/menu_object.h"
#include "game/camera/camera_ctrl_kingdom.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/world_services.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/scene_state_trg.h"

namespace vesk::seq_cmd {
namespace seq_kingdom_detail {

// The people trophies the kingdom's resident count reaches.
constexpr uint8_t kTrophyKindPeople = 17;

// (character id, resident rank, level): the new character's handle (0 when refused), the people
// trophies checked after a recruit.
int32_t Recruit(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count,
                uint8_t defaultRank) {
    if (count == 0) return kSeqCommandNotHandled;
    CHARA_ADD_OPTIONS options;
    options.rank = count > 1 ? static_cast<uint8_t>(ArgUInt(args, count, 1, frame)) : defaultRank;
    options.level = count > 2 ? static_cast<uint8_t>(ArgUInt(args, count, 2, frame)) : 1;
    CharaHandle handle{};
    if (ScoutKingdomResident(&handle, ArgHash(args, count, 0, frame), &options)) {
        CheckTrophyConditions(kTrophyKindPeople, false, CountPeople(), 0, false);
    }
    return ResultUInt(result, handle.value);
}

// The request byte of a kingdom screen set; false when the screen is not there.
bool MarkScreen(uint32_t menuId) {
    auto* screen = dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject(menuId));
    if (screen == nullptr) return false;
    screen->MarkRequest();
    return true;
}

// The kingdom camera flies to a new view (the screen waits for it before it closes).
bool IsKingdomCameraMoving() {
    const auto* camera = dynamic_cast<const CCameraCtrlKingdom*>(varo::FindCameraComponent(varo::ConstCrc32("CCameraCtrlKingdom")));
    return camera != nullptr && !camera->IsIdle();
}

}  // namespace seq_kingdom_detail

// 10401 (character id, resident rank = 0, level = 1) and 10450 (the same, rank 1 by default).
int32_t RecruitCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    return seq_kingdom_detail::Recruit(result, frame, args, count, 0);
}
int32_t RecruitCharaKingdomCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    return seq_kingdom_detail::Recruit(result, frame, args, count, 1);
}

// 10452 (jump = false): the kingdom return; a jump leaves for the kingdom's gate map and enables
// the return to the kingdom room. Always 1.
int32_t RequestKingdomExitCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    ReturnToKingdom(!ArgBool(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10453 (amount): the kingdom's treasury stock raised (up to the box's capacity at its level) or
// lowered (not below 0).
int32_t AddKingdomPointStockCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->AddKgStock(ArgInt(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 10458: the temporary map flag named by the id of the NPC the player talks to set. Always 1.
int32_t MarkTalkNpcFlagCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    const CCharaNpcController* npcs = GetNpcController();
    const uint32_t npcId = npcs != nullptr ? npcs->GetCurrentTalkNpcId() : 0;
    if (npcId != 0) vesk::SetTempMapBitFlag(&npcId, 1);
    return ResultInt(result, 1);
}

// 10454: the kingdom screen's request byte set (nothing when it is not open). Always 1.
int32_t MarkKingdomMenuCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    seq_kingdom_detail::MarkScreen(CMenuKingdom::kName);
    return ResultInt(result, 1);
}

// 10455: the kingdom screen's close. Its building and list screens are marked with it; while the
// kingdom camera still flies the answer is 1 and nothing closes yet, else the three screens are
// closed and the answer is whether the kingdom screen's close was taken. 0 once it is gone.
int32_t CloseKingdomMenuCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    using varo::operator""_h;
    if (FindKingdomScreen() == nullptr) return ResultInt(result, 0);
    seq_kingdom_detail::MarkScreen(CMenuKingdom::kName);
    seq_kingdom_detail::MarkScreen("kingdom_menu_building"_h);
    seq_kingdom_detail::MarkScreen("kingdom_menu_list"_h);
    if (seq_kingdom_detail::IsKingdomCameraMoving()) return ResultInt(result, 1);
    CloseKingdomMenus(false);
    return ResultInt(result, CloseMenuScreen(CMenuKingdom::kName) ? 1 : 0);
}

}  // namespace vesk::seq_cmd
