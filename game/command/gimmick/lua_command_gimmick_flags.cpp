// The map gimmick commands over the player's flags and a few facts of the game: global bit, byte
// and map gimmick flags, the temporary flags of the current map (named through the gimmick's own
// flag when the name is a gimmick's id), item counts, field magic conditions, the battle mode, the
// time of day and the frame's step time. Flag names are names or their hashes; what an unknown
// name reads as and whether writing it has an effect is the flag services' business.
#include "engine/runtime/frame_clock.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/item_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/phase_status.h"

namespace vesk::cmd_gimmick {
namespace gimmick_flag_commands_detail {

// The flag a temporary map flag command addresses: the gimmick's own flag when the name is the id
// of a gimmick record, else the name itself.
uint32_t GimmickFlagId(uint32_t name) {
    const auto* config = LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    const MapGimmickRecord* record = config != nullptr && name != 0 ? config->FindMapGimmickRecord(name) : nullptr;
    return record != nullptr ? record->flagName : name;
}

// Counted values are the script's number truncated; only the flag service narrows them.
uint32_t FlagValueArg(const varo::LuaCommandContext* context, int32_t position) {
    return static_cast<uint32_t>(context->GetInt64(position));
}

}  // namespace gimmick_flag_commands_detail

using namespace gimmick_flag_commands_detail;

bool GimGetGlobalBitFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    return context->PushBool(GetGlobalBitFlag(&name));
}

bool GimSetGlobalBitFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    SetGlobalBitFlag(&name, context->GetBool(1) ? 1u : 0u);
    return true;
}

bool GimGetGlobalByteFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    return context->PushInt(GetGlobalByteFlag(&name));
}

bool GimSetGlobalByteFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    SetGlobalByteFlag(&name, FlagValueArg(context, 1));
    return true;
}

bool GimGetGlobalMapGimmickFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    return context->PushInt(GetGlobalMapGimmickFlag(&name));
}

bool GimSetGlobalMapGimmickFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    SetGlobalMapGimmickFlag(&name, FlagValueArg(context, 1));
    return true;
}

bool GimGetTempMapByteFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t flag = GimmickFlagId(GetLuaHashArg(context, 0));
    return context->PushInt(GetTempMapByteFlag(&flag));
}

bool GimSetTempMapByteFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t flag = GimmickFlagId(GetLuaHashArg(context, 0));
    SetTempMapByteFlag(&flag, FlagValueArg(context, 1) & 0xFFu);
    return true;
}

bool GimGetTempMapBitFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t flag = GimmickFlagId(GetLuaHashArg(context, 0));
    return context->PushBool(GetTempMapBitFlag(&flag));
}

bool GimSetTempMapBitFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t flag = GimmickFlagId(GetLuaHashArg(context, 0));
    SetTempMapBitFlag(&flag, context->GetBool(1) ? 1u : 0u);
    return true;
}

bool GimGetItemNum(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // A unique item counts as the item it stands for; held items are left out.
    return context->PushUnsigned(GetItemCountResolved(GetLuaHashArg(context, 0), true, false, false));
}

bool GimIsValidFieldMagic(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    return context->PushBool(IsSkillLearnConditionMet(GetLuaHashArg(context, 0)));
}

bool GimGetIsBattleMode(varo::LuaCommandContext* context, uint32_t) {
    const GameDataTableSet* data = GetGameDataContainer();
    return context->PushBool(data != nullptr && data->phaseStatus.m_battleWord != 0);
}

bool GimGetTime(varo::LuaCommandContext* context, uint32_t) {
    const GameDataTableSet* data = GetGameDataContainer();
    return context->PushFloat(data != nullptr ? data->phaseStatus.GetGameTime() : 0.0f);
}

bool GimGetStepTime(varo::LuaCommandContext* context, uint32_t) {
    return context->PushFloat(varo::GetFrameTime() * varo::GetGlobalTimeScale());
}

}  // namespace vesk::cmd_gimmick
