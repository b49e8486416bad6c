// The random dungeon's "funcLuaCommand" commands: where the player is in the dungeon, the dungeon's
// start, escape, next floor and clear (each a map jump filed only while the scene's request is free),
// the floor's danger gauge and level, momodama, bank and cure statue, and the special treasure box's
// orb flight. Without a floor the reads give 0 and the changes do nothing.
#include "game/command/lua_command_general_handlers.h"
#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/map/random_dungeon_floor.h"
#include "game/map/random_dungeon_state.h"
#include "game/map/tbox_sp_effect.h"
#include "game/save/play_data.h"

namespace vesk::cmd_general {

namespace rd_command_detail {

using varo::operator""_h;

// The dungeon whose clear also counts on the play record's second counter.
constexpr uint32_t kUnknownDungeonId = "r10"_h;

CGDDPlayData* RdCommandPlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

}  // namespace rd_command_detail

// -> whether a dungeon floor is active.
bool CMND_RD_IS_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    context->PushBool(GetRandomDungeonState().floor != nullptr);
    return true;
}

// -> whether the current dungeon is the long labyrinth "r11".
bool CMND_RD_IS_LABYRINTH(varo::LuaCommandContext* context, uint32_t) {
    context->PushBool(IsLabyrinthDungeon());
    return true;
}

// -> the current dungeon id (a name hash).
bool CMND_RD_GET_CURRENT_DUNGEON_ID(varo::LuaCommandContext* context, uint32_t) {
    context->PushUnsigned(GetRandomDungeonState().dungeonId);
    return true;
}

// -> the floor number: floors 0 and 1 read as 1, 0 outside a dungeon.
bool CMND_RD_GET_FLOOR_NUM(varo::LuaCommandContext* context, uint32_t) {
    context->PushInt(GetRandomDungeonFloorNumber());
    return true;
}

// -> whether the next floor is the last; true without a floor, so a script never sends the player
// further into nothing.
bool CMND_RD_IS_NEXT_FLOOR_LAST(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushBool(floor == nullptr || GetRandomDungeonFloorNumber() + 1 == floor->lastFloor);
    return true;
}

// (dungeon map id, entrance number): the entrance number kept for the dungeon's first floor, then a
// jump into the dungeon at a zero position.
bool CMND_RD_START(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    StartRandomDungeonAt(context->GetNumber(0), context->GetNumber(1));
    return true;
}

// The jump back to where the player entered the dungeon from.
bool CMND_RD_ESCAPE(varo::LuaCommandContext*, uint32_t) {
    JumpToEntryMap();
    return true;
}

// The next floor's number, type and map, and the jump to it; nothing without a floor.
bool CMND_RD_MOVE_NEXT_FLOOR(varo::LuaCommandContext*, uint32_t) {
    AdvanceToNextFloor();
    return true;
}

// (dungeon id): one more dungeon cleared on the play record (and on its second counter for "r10"),
// then the dungeon-clear trophies.
bool CMND_RD_CLEAR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t dungeonId = context->GetNumber(0);
    if (CGDDPlayData* play = rd_command_detail::RdCommandPlayData()) {
        CPlayData::AddCappedCount(play->m_Permanent.m_clearInfiniteLabyrinthNum, 1);
        if (dungeonId == rd_command_detail::kUnknownDungeonId)
            CPlayData::AddCappedCount(play->m_Permanent.m_clearUnknownInfiniteLabyrinthNum, 1);
    }
    PostDungeonClearAchievements();
    return true;
}

// -> the danger gauge in percent, 0 without a floor.
bool CMND_RD_GET_DANGER_GAUGE_FLOAT(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushFloat(floor != nullptr ? floor->dangerGauge : 0.0f);
    return true;
}

bool CMND_RD_RESET_DANGER_GAUGE(varo::LuaCommandContext*, uint32_t) {
    SetDangerGauge(0.0f);
    return true;
}

// (percent): every full 100 raises the level one step, the rest stays in the gauge.
bool CMND_RD_REQUEST_ADD_DANGER_GAUGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    AddDangerGauge(static_cast<float>(context->GetInt(0)));
    return true;
}

// (delta): the level moved within 1..5.
bool CMND_RD_ADD_DANGER_LEVEL_VALUE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    ShiftDangerLevel(context->GetInt(0));
    return true;
}

// -> the floor's momodama, 0 without a floor.
bool CMND_RD_GET_MOMODAMA_VALUE(varo::LuaCommandContext* context, uint32_t) {
    context->PushUnsigned(static_cast<uint32_t>(GetMomodamaCount()));
    return true;
}

// (value): the floor's momodama within 0..999 (scaled on a momodama happening); without a floor,
// while a snapshot is kept, added to what the next restore brings back.
bool CMND_RD_ADD_MOMODAMA_VALUE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    AddMomodama(context->GetInt(0));
    return true;
}

// -> the bank's value, type and scaled value, in this order (0, 0, 0 without a floor).
bool CMND_RD_GET_MOMODAMA_BANK_INFO(varo::LuaCommandContext* context, uint32_t) {
    const MomodamaBank* bank = GetMomodamaBank();
    context->PushInt(bank != nullptr ? bank->value : 0);
    context->PushInt(bank != nullptr ? bank->type : 0);
    context->PushInt(bank != nullptr ? bank->scaledValue : 0);
    return true;
}

bool CMND_RD_SET_MOMODAMA_BANK_STATE(varo::LuaCommandContext*, uint32_t) {
    SetMomodamaBankUsed();
    return true;
}

bool CMND_RD_RESET_MOMODAMA_BANK_INFO(varo::LuaCommandContext*, uint32_t) {
    ClearMomodamaBank();
    return true;
}

// -> how often the floor's cure statue was used, 0 without a floor.
bool CMND_RD_GET_CURE_STATUE_USE_COUNT(varo::LuaCommandContext* context, uint32_t) {
    const RandomDungeonFloor* floor = GetRandomDungeonState().floor;
    context->PushInt(floor != nullptr ? floor->counter : 0);
    return true;
}

// One more use, at most 100.
bool CMND_RD_ADD_CURE_STATUE_USE_COUNT(varo::LuaCommandContext*, uint32_t) {
    IncrementFloorCounter();
    return true;
}

// (treasure-box id) -> the effect id, 0 when nothing started.
bool CMND_RD_ALL_ORB_TBOX_EV_RUN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t id = RunAllOrbTBoxEvent(context->GetNumber(0));
    context->PushUnsigned(id);
    return id != 0;
}

// (effect id) -> whether it still runs.
bool CMND_RD_ALL_ORB_TBOX_EV_IS_PLAYING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    context->PushBool(IsAllOrbTBoxEventPlaying(context->GetNumber(0)));
    return true;
}

// (effect id): the effect removed and its resources given back.
bool CMND_RD_ALL_ORB_TBOX_EV_STOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    StopAllOrbTBoxEvent(context->GetNumber(0));
    return true;
}

}  // namespace vesk::cmd_general
