// The "funcLuaCommand" commands that read and write the game's named flags (global and temporary,
// bit and byte, per map and for army battles), the control-flag word, the live input controls and
// the one script timer. A flag is named by the hash of its flag name; the flag queries ignore a
// name their table does not list, so reads give false or 0 and writes change nothing.
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_override.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/file/res_list.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/event/world_events.h"
#include "game/save/access/key_assign_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"

namespace vesk::cmd_general {

namespace lua_flags_detail {

using BitGetter = bool (*)(const uint32_t*);
using ByteGetter = uint8_t (*)(const uint32_t*);
using Setter = void (*)(const uint32_t*, uint32_t);

bool GetBitFlag(varo::LuaCommandContext* context, uint32_t argumentCount, BitGetter get) {
    if (argumentCount < 1) return false;
    const uint32_t hash = context->GetNumber(0);
    return context->PushBool(get(&hash));
}

// Argument 2 is the state to write; without it the flag is set.
bool SetBitFlag(varo::LuaCommandContext* context, uint32_t argumentCount, Setter set) {
    if (argumentCount < 1) return false;
    const uint32_t hash = context->GetNumber(0);
    const bool on = argumentCount < 2 || context->GetBool(1);
    set(&hash, on ? 1 : 0);
    return true;
}

bool GetByteFlag(varo::LuaCommandContext* context, uint32_t argumentCount, ByteGetter get) {
    if (argumentCount < 1) return false;
    const uint32_t hash = context->GetNumber(0);
    return context->PushUnsigned(get(&hash));
}

// The low 8 bits of argument 2 are stored.
bool SetByteFlag(varo::LuaCommandContext* context, uint32_t argumentCount, Setter set) {
    if (argumentCount < 2) return false;
    const uint32_t hash = context->GetNumber(0);
    set(&hash, context->GetNumber(1) & 0xFFu);
    return true;
}

// The input control of a set is made at this priority, below the menus'.
constexpr int32_t kScriptInputCtrlPriority = 36;

}  // namespace lua_flags_detail

using namespace lua_flags_detail;

bool CMND_GET_GLOBAL_BIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetBitFlag(context, argumentCount, &GetGlobalBitFlag);
}
bool CMND_SET_GLOBAL_BIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetBitFlag(context, argumentCount, &SetGlobalBitFlag);
}
bool CMND_GET_GLOBAL_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetByteFlag(context, argumentCount, &GetGlobalByteFlag);
}
bool CMND_SET_GLOBAL_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetByteFlag(context, argumentCount, &SetGlobalByteFlag);
}
bool CMND_GET_TEMP_BIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetBitFlag(context, argumentCount, &GetTempBitFlag);
}
bool CMND_SET_TEMP_BIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetBitFlag(context, argumentCount, &SetTempBitFlag);
}
bool CMND_GET_TEMP_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetByteFlag(context, argumentCount, &GetTempByteFlag);
}
bool CMND_SET_TEMP_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetByteFlag(context, argumentCount, &SetTempByteFlag);
}
bool CMND_GET_TEMP_MAP_BIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetBitFlag(context, argumentCount, &GetTempMapBitFlag);
}
bool CMND_SET_TEMP_MAP_BIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetBitFlag(context, argumentCount, &SetTempMapBitFlag);
}
bool CMND_GET_TEMP_MAP_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetByteFlag(context, argumentCount, &GetTempMapByteFlag);
}
bool CMND_SET_TEMP_MAP_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetByteFlag(context, argumentCount, &SetTempMapByteFlag);
}
bool CMND_GET_GLOBAL_ARMY_BATTLE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetBitFlag(context, argumentCount, &GetGlobalArmyBattleFlag);
}
bool CMND_SET_GLOBAL_ARMY_BATTLE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetBitFlag(context, argumentCount, &SetGlobalArmyBattleFlag);
}

// (mask, on): the mask's bits of the control-flag word set or cleared.
bool CMND_SET_CTRL_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t mask = context->GetNumber(0);
    const uint32_t word = GetFunyaCtrlFlagWord();
    SetFunyaCtrlFlagWord(context->GetBool(1) ? (word | mask) : (word & ~mask));
    return true;
}

bool CMND_GET_CTRL_FLAG(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(GetFunyaCtrlFlagWord());
}

bool CMND_UPDATE_CTRL_FLAG(varo::LuaCommandContext*, uint32_t) {
    UpdateCtrlFlag();
    return true;
}

// A live control for the loaded mapping of the set, when the set has none yet: true when one was
// made. A replacement layout already built for the set takes effect on the new control at once.
bool CMND_CREATE_INPUT_CTRL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t setId = context->GetNumber(0);
    varo::TResList<varo::CResInputCtrl>* resources = varo::TResListRegistry<varo::CResInputCtrl>::GetCurrentList();
    varo::CResInputCtrl* mapping = resources != nullptr && setId != 0 ? resources->FindByHash(setId) : nullptr;
    varo::CInputCtrlList& controls = varo::GetInputCtrlList();
    if (mapping == nullptr || !mapping->IsLoaded() || controls.Find(setId) != nullptr) return context->PushBool(false);
    varo::CInputCtrl* control =
        controls.Insert(varo::CInputCtrlList::kTimerAllocatorId, setId, mapping, kScriptInputCtrlPriority);
    if (control == nullptr) return context->PushBool(false);
    if (varo::InputOverrideSet* replacement = varo::GetInputOverrideManager().FindInputOverride(setId))
        control->SetOverride(replacement);
    return context->PushBool(true);
}

// (scheme 0-2): the scheme's saved key assignment, else the scheme's set back to its default.
bool CMND_SET_KEY_ASSIGN_SYSTEM_DATA_SAFE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    ApplySavedKeyAssign(context->GetNumber(0));
    return true;
}

// (not read, seconds): the one script timer (id 0) set to the time, replacing a running one;
// when it runs out it fires the timer trigger with id 0. No field world: false.
bool CMND_COMMAND_TIMER_SET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    SetWorldCountdownTimer(world->GetTimers(), 0, context->GetFloat(1));
    return true;
}

}  // namespace vesk::cmd_general
