// The random dungeon's orb mission reads of "funcLuaCommand": whether any mission is drawn, a
// drawn mission's clear flag, orbs, rank and text, and whether the orb-up menu part has finished;
// and a rank number shown on a row of the calling screen's layer.
// Only the three slots exist: an index past them answers false and reads nothing. The rank is the
// alternative one while either boss mark of the current floor is set.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/text_queries.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/menu_create_primitive.h"
#include "game/save/orb_mission_state.h"

namespace vesk::cmd_general {

namespace {
// The mission slot a script names (0 when none is given); false for an index past the slots.
bool OrbMissionSlotArg(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t* slot) {
    *slot = argumentCount >= 1 ? context->GetNumber(0) : 0;
    return *slot < OrbMissionState::kSlots;
}
}  // namespace

bool CMND_HAVE_ANY_ORBMISSION(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(HasOrbMissionSlots(GetOrbMissionState()));
}

bool CMND_GET_MISSION_CLEAR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    uint32_t slot = 0;
    if (!OrbMissionSlotArg(context, argumentCount, &slot)) return false;
    return context->PushBool(GetOrbMissionSlotFulfilled(GetOrbMissionState(), slot) != 0);
}

bool CMND_GET_MISSION_CLEAR_ORB_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    uint32_t slot = 0;
    if (!OrbMissionSlotArg(context, argumentCount, &slot)) return false;
    return context->PushInt(static_cast<int32_t>(GetOrbMissionSlotOrbs(GetOrbMissionState(), slot)));
}

bool CMND_RANK_NUM_GET_LABYLINTH_ONLY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    uint32_t slot = 0;
    if (!OrbMissionSlotArg(context, argumentCount, &slot)) return false;
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    const bool alternative = floor != nullptr && (floor->bossFloorA != 0 || floor->bossFloorB != 0);
    return context->PushInt(GetOrbMissionSlotRank(GetOrbMissionState(), slot, alternative));
}

bool CMND_TEXT_GET_LABYLINTH_ONLY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    uint32_t slot = 0;
    if (!OrbMissionSlotArg(context, argumentCount, &slot)) return false;
    const uint32_t textId = GetOrbMissionSlotText(GetOrbMissionState(), slot);
    const TextEntry text = textId != 0 ? GetTextAnyTable(textId, 0) : nullptr;
    return context->PushString(text != nullptr && *text != nullptr ? *text : "");
}

bool CMND_CHECK_ORB_UP_FINISH(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsOrbMissionMenuPartDone(GetOrbMissionState()) != 0);
}

// The layer (name hash, offset) of the calling screen shows the number on its number row; the
// layer's model gets its number component when it has none.
bool CMND_UPDATE_ORB_MISSION_RANK_NUM_TEX(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t layerHash = context->GetNumber();
    const uint32_t layerOffset = context->GetNumber();
    const uint32_t number = context->GetNumber();
    const uint32_t row = context->GetNumber();
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, layerOffset);
    if (layer == nullptr) return false;
    if (CMenuCreatePrimitiveComponent* numbers = GetOrAddCreatePrimitiveComponent(*layer))
        numbers->SetNumber(row, number);
    return true;
}

}  // namespace vesk::cmd_general
