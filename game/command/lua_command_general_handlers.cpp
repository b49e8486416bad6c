// The built handlers of the "funcLuaCommand" commands; every other command of the list answers false
// through the shared not-built handler until its subsystem writes it here (or in a file of its own)
// and marks its line Built.
#include "game/command/lua_command_general_handlers.h"

#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "game/data/access/key_assign_queries.h"
#include "game/field/game_world.h"
#include "game/save/save_load_menu.h"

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
// The trigger that started the running script of a runner: id, argument and kind.
bool PushCurrentTrigger(varo::LuaCommandContext* context, const CTriggerScriptRunner& runner) {
    const CURRENT_TRIGGER& trigger = runner.GetCurrentTrigger();
    return context->PushUnsigned(trigger.id) && context->PushUnsigned(trigger.argument) &&
           context->PushUnsigned(trigger.kind);
}
}  // namespace

bool CMND_GET_CURRENT_TRIGGER_INFO(varo::LuaCommandContext* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && PushCurrentTrigger(context, world->GetGeneralTriggerRunner());
}

bool CMND_GET_CURRENT_QUEST_TRIGGER_INFO(varo::LuaCommandContext* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && PushCurrentTrigger(context, world->GetQuestTriggerRunner());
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

bool CMND_SYSTEM_IS_SAVE_WORKING(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsSaveLoadScreenWorking());
}

}  // namespace vesk::cmd_general
