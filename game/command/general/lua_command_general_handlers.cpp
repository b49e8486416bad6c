// The built handlers of the "funcLuaCommand" commands; every other command of the list answers false
// through the shared not-built handler until its subsystem writes it here (or in a file of its own)
// and marks its line Built.
#include "game/command/general/lua_command_general_handlers.h"

#include "engine/app/global_state_flags.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "game/battle/fighters/party_hp_recovery.h"
#include "game/data/limit_config.h"
#include "game/data/loaded_table.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/save/access/key_assign_queries.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"

namespace vesk::cmd_general {

bool CMND_RESET_KEY_ASSIGN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    ResetKeyAssign(context->GetNumber(0));
    return true;
}

bool CMND_CHANGE_KEY_ASSIGN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    ChangeKeyAssign(context->GetNumber(0));  // an unknown record changes nothing
    return true;
}

bool CMND_RELEASE_INPUT_CTRL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t setId = context->GetNumber(0);
    varo::CInputCtrlList& list = varo::GetInputCtrlList();
    if (varo::CInputCtrl* control = list.Find(setId)) {
        control->SetEnabled(false);
        list.Remove(setId);
    }
    return true;
}

namespace {
// The trigger that started the running script of a runner: the row's kind, the id and the
// argument it was queued with, then true. Without a field: false.
bool PushCurrentTrigger(varo::LuaCommandContext* context, CScnGameWorld* world, bool quest) {
    if (world == nullptr) {
        context->PushBool(false);
        return false;
    }
    const CTriggerScriptRunner& runner = quest ? world->GetQuestTriggerRunner() : world->GetGeneralTriggerRunner();
    const CURRENT_TRIGGER& trigger = runner.GetCurrentTrigger();
    return context->ReserveResults(4) && context->PushUnsigned(trigger.kind) && context->PushUnsigned(trigger.id) &&
           context->PushUnsigned(trigger.argument) && context->PushBool(true);
}
}  // namespace

bool CMND_GET_CURRENT_TRIGGER_INFO(varo::LuaCommandContext* context, uint32_t) {
    return PushCurrentTrigger(context, GetScnGameWorld(), false);
}

bool CMND_GET_CURRENT_QUEST_TRIGGER_INFO(varo::LuaCommandContext* context, uint32_t) {
    return PushCurrentTrigger(context, GetScnGameWorld(), true);
}

// The save screen: the optional save mode and shown map go to the screen (a menu that could not
// be made takes nothing, and the command still answers true).
bool CMND_SYSTEM_SAVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const int32_t saveMode = argumentCount >= 1 ? context->GetInt(0) : -1;
    const int64_t shownMap = argumentCount >= 2 ? static_cast<int64_t>(context->GetNumber(1)) : -1;
    OpenSaveLoadScreen(false, saveMode, shownMap);
    return true;
}

bool CMND_SYSTEM_LOAD(varo::LuaCommandContext*, uint32_t) {
    OpenSaveLoadScreen(true, -1, -1);
    return true;
}

namespace {
// The world's current map id; false without a field.
bool CurrentMapId(uint32_t& mapId) {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    mapId = world->GetWorldMapId();
    return true;
}

// The common limit that closes saving from the main menu while it restricts.
constexpr uint32_t kMainMenuSaveLimit = 15;
}  // namespace

bool CMND_IS_CURRENT_FIELD_MAP(varo::LuaCommandContext* context, uint32_t) {
    uint32_t mapId = 0;
    return context->PushBool(CurrentMapId(mapId) && IsMapKindOf367(mapId));
}

bool CMND_IS_CURRENT_BATTLE_MAP(varo::LuaCommandContext* context, uint32_t) {
    uint32_t mapId = 0;
    return context->PushBool(CurrentMapId(mapId) && IsMapKindOf248(mapId));
}

bool CMND_IS_CURRENT_ARMY_MAP(varo::LuaCommandContext* context, uint32_t) {
    uint32_t mapId = 0;
    return context->PushBool(CurrentMapId(mapId) && GetMapKind(mapId) == 6);
}

// Saving from the main menu: not on a battle map, not while the common limit restricts it and
// not while the application's state forbids it. Without a field there is nothing to save from.
bool CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU(varo::LuaCommandContext* context, uint32_t) {
    uint32_t mapId = 0;
    bool enabled = CurrentMapId(mapId) && !IsMapKindOf248(mapId);
    const auto* limits = LoadedGameTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    if (limits != nullptr && !limits->CheckLimit(kMainMenuSaveLimit)) enabled = false;
    if ((varo::GetGlobalStateFlags() & varo::kGlobalStateNoMainMenuSave) != 0) enabled = false;
    return context->PushBool(enabled);
}

// The confirm text of the save screen's selected row: the slot, its caption and its save date
// put into the text's tags. Without a text argument the empty text goes back.
bool CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushString("");
        return false;
    }
    const char* text = context->GetString(0);
    char converted[1024];
    if (!ConvertSaveLoadConfirmText(converted, sizeof converted, text)) return false;
    return context->PushString(converted);
}

bool CMND_SYSTEM_IS_SAVE_WORKING(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsSaveLoadScreenWorking());
}

// Every party member back to full HP, the running battle's gauges told of it.
bool CMND_RECOVERY_ALL_PARTY_HP(varo::LuaCommandContext*, uint32_t) {
    RecoverAllPartyHp();
    return true;
}

// The leaf book's arrivals and the memo achievements (NoteLeafbookAndMemos). No field: false.
bool CMND_UPDATE_LEAF_BOOK(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    NoteLeafbookAndMemos(*world);
    return true;
}

}  // namespace vesk::cmd_general
