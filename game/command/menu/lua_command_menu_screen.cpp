// Whole menu screens from scripts ("funcLuaMenuCommand"): open, build, close, destroy, suspend and
// resume them, ask about them, post the menu scene, read the game's menu limits, and work on the
// group history and the input flags of the screen that runs the script. Each reads its arguments,
// calls one operation of the menu controller or the screen, and pushes the answer.
#include <cstdint>

#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/limit_config.h"
#include "game/menu/menu_controller.h"
#include "game/save/game_data_container.h"
#include "game/world/scene_state_trg.h"

namespace vesk::cmd_menu {
namespace screen_cmd_detail {

// Suspend or resume of one screen: instant works on its layers at once; otherwise its owner is
// told through its event sink, and only once its menu data is loaded.
void SuspendOrResume(uint32_t menuId, bool instant, bool resume) {
    // The screen is looked up by id, so a script can suspend or resume a screen other than its
    // own. An id that names no screen changes nothing, and the two commands that call this still
    // push true.
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    if (screen == nullptr) return;
    // The instant path calls the screen directly and does not ask whether its menu data is loaded;
    // that test guards only the event path below.
    if (instant) {
        if (resume) screen->OnResumeMenu(1);
        else screen->OnSuspendMenu(1);
        return;
    }
    // A request that fails this test is dropped, not kept for later, and the script is not told,
    // since the callers push true whatever happens here.
    if (!screen->IsMenuDataLoaded() || screen->m_eventCallback == nullptr) return;
    screen->m_eventCallback(resume ? varo::kMevResumeMenu : varo::kMevSuspendMenu, screen, 0, 0, 0);
}

// Points into the container's own table set, or is null while there is no container, so each
// caller tests it before asking about a limit.
const GDSCommonLimitConfig* MenuLimits() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->CommonLimitConfig : nullptr;
}

}  // namespace screen_cmd_detail

// Differs from CMND_BUILD_MENU_OBJECT in the last argument of CreateMenuScreen and in letting the
// start group be left out, which passes 0. The pushed answer is the result of the creation.
bool CMND_OPEN_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t menuId = context->GetNumber(0);
    const uint32_t startGroup = argumentCount >= 2 ? context->GetNumber(1) : 0;
    return context->PushBool(CreateMenuScreen(menuId, startGroup, false));
}

bool CMND_CLOSE_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t menuId = context->GetNumber(0);
    // The count is tested first, so argument 2 is read only when the script gave it; left out, the
    // close goes through the event.
    const bool immediate = argumentCount >= 2 && context->GetBool(1);
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    // A screen that does not exist counts as closed, so closing the same id twice is no failure
    // for the script.
    if (screen == nullptr) return context->PushBool(true);
    if (immediate) {
        screen->CloseAllLayersNow();
    } else {
        // The pushed true says only that the close was asked for; how the screen goes is left to
        // the handling of the event.
        screen->NotifyEvent(varo::kMevCloseMenu, 0, 0, 0);
    }
    return context->PushBool(true);
}

bool CMND_BUILD_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t menuId = context->GetNumber(0);
    const uint32_t startGroup = context->GetNumber(1);
    return context->PushBool(CreateMenuScreen(menuId, startGroup, true));
}

bool CMND_DELETE_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    // True is pushed even when there is no controller, so it does not prove that a screen was
    // destroyed.
    if (CMenuController* controller = GetMenuController()) controller->DestroyMenu(context->GetNumber(0));
    return context->PushBool(true);
}

bool CMND_IS_EXIST_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushBool(varo::GetMenuObject(context->GetNumber(0)) != nullptr);
}

bool CMND_IS_OPEN_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const varo::CMenuObject* screen = varo::GetMenuObject(context->GetNumber(0));
    const uint32_t layerHash = context->GetNumber(1);
    // Layer hash 0 answers false rather than asking about the screen as a whole, and a screen that
    // is not running has no open layer, whatever its layer flags say.
    if (screen == nullptr || !screen->IsRunning() || layerHash == 0) return context->PushBool(false);
    const varo::CMenuLayerObject* layer = screen->FindLayerObject(layerHash, 0);
    // A layer on its way out no longer counts: with m_open 1 and m_closing 1 this answers false,
    // while CMND_IS_OPEN_LAYER, which tests m_open alone, answers true. Only the copy at offset 0
    // is asked.
    return context->PushBool(layer != nullptr && layer->m_open != 0 && layer->m_closing == 0);
}

bool CMND_RESERVE_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    MENU_SCENE_REQUEST request;
    request.words[0] = context->GetNumber(0);
    // Read as signed and stored as the same 32 bits, so a script's -1 arrives as 0xFFFFFFFF; an
    // argument left out gives 0.
    request.words[1] = argumentCount >= 2 ? static_cast<uint32_t>(context->GetInt(1)) : 0;
    request.words[2] = argumentCount >= 3 ? static_cast<uint32_t>(context->GetInt(2)) : 0;
    // The fourth argument goes to words[4], not words[3]; the words do not simply follow the
    // argument order, so keep the index when adding one.
    request.words[4] = argumentCount >= 4 ? static_cast<uint32_t>(context->GetInt(3)) : 0;
    return context->PushBool(GetScnStateTrg().RequestMenuScene(request));
}

bool CMND_GET_NEXT_MENU_GROUP(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t tableHash = context->GetNumber(0);
    const int32_t position = context->GetInt(1);
    const varo::CMenuObject* screen = GetCallingMenu(context);
    const varo::CResMenuData* data = screen != nullptr ? screen->GetMenuData() : nullptr;
    // No calling screen, no menu data, data not yet loaded and no such entry all end as null here,
    // and the script cannot tell them apart. The loaded test must come before the entry is read.
    const varo::MENU_FOCUS_BASE_INFO* entry =
        data != nullptr && data->IsLoaded() ? data->GetFocusEntry(tableHash, position) : nullptr;
    if (entry == nullptr) {
        // The script still gets a number, 0, although the command itself returns false.
        context->PushInt(0);
        return false;
    }
    return context->PushUnsigned(entry->target);
}

bool CMND_IS_CHECK_MENU_DISABLE(varo::LuaCommandContext* context, uint32_t) {
    const GDSCommonLimitConfig* limits = screen_cmd_detail::MenuLimits();
    // Without game data the command returns true but pushes no answer; the other two limit
    // commands do the same.
    if (limits == nullptr) return true;
    return context->PushBool(limits->IsDisclosureLimited(context->GetNumber(0)));
}

bool CMND_IS_CHECK_MENU_OPEN_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    const GDSCommonLimitConfig* limits = screen_cmd_detail::MenuLimits();
    if (limits == nullptr) return true;
    return context->PushBool(limits->IsDisclosureAllowed(context->GetNumber(0)));
}

bool CMND_IS_CHECK_CHARA_CTRL_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    const GDSCommonLimitConfig* limits = screen_cmd_detail::MenuLimits();
    if (limits == nullptr) return true;
    return context->PushBool(limits->IsCharaCtrlAllowed(context->GetNumber(0)));
}

bool CMND_CHECK_MENU_REPEAT_INPUT_CMD(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t commandHash = context->GetNumber(0);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The input belongs to the current menu controller, not to the calling screen, so the answer
    // does not depend on which screen's script asks. No controller or no input answers false.
    const varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    return context->PushBool(input != nullptr && input->IsCommandRepeat(commandHash));
}

bool CMND_CLEAR_HISTORY(varo::LuaCommandContext* context, uint32_t) {
    // The layers stay; only the record of the groups entered goes.
    if (varo::CMenuObject* screen = GetCallingMenu(context)) screen->ClearGroupStack();
    return context->PushBool(true);
}

bool CMND_SUSPEND_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    // With one argument the suspension goes through the event sink; only a true second argument
    // makes it instant.
    screen_cmd_detail::SuspendOrResume(context->GetNumber(0), argumentCount >= 2 && context->GetBool(1), false);
    return context->PushBool(true);
}

bool CMND_RESUME_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    screen_cmd_detail::SuspendOrResume(context->GetNumber(0), argumentCount >= 2 && context->GetBool(1), true);
    return context->PushBool(true);
}

bool CMND_SET_INPUT_ENABLE_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    if (varo::CMenuObject* screen = varo::GetMenuObject(context->GetNumber(0))) {
        // Works on the screen named by the id, unlike the input lock below, which is set on the
        // calling screen. The flag is stored as exactly 1 or 0, and a missing screen is passed
        // over.
        screen->m_inputEnable = context->GetBool(1) ? 1 : 0;
    }
    return true;
}

bool CMND_SET_INPUT_LOCK_ONE_FRAME(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuObject* screen = GetCallingMenu(context);
    const bool lock = context->GetBool(0);
    // The script's value is written as it is, so false takes back a lock set earlier.
    if (screen != nullptr) screen->m_inputLock = lock ? 1 : 0;
    return true;
}

bool CMND_IS_RUNNING_MENU_OBJECT(varo::LuaCommandContext* context, uint32_t) {
    const varo::CMenuObject* screen = varo::GetMenuObject(context->GetNumber(0));
    return context->PushBool(screen != nullptr && screen->IsRunning());
}

bool CMND_CLEAR_MENU_GROUP_HISTORY(varo::LuaCommandContext* context, uint32_t) {
    // The groups left behind go with the layers only they held; a screen emptied by it ends.
    if (varo::CMenuObject* screen = GetCallingMenu(context)) screen->TrimGroupStack(0);
    return true;
}

bool CMND_GET_MENU_OBJECT_NAME_NOW(varo::LuaCommandContext* context, uint32_t) {
    const varo::CMenuObject* screen = GetCallingMenu(context);
    if (screen == nullptr) {
        // Without a calling screen the script reads 0 as the id, and the command returns false.
        context->PushInt(0);
        return false;
    }
    return context->PushUnsigned(screen->m_menuId);
}

}  // namespace vesk::cmd_menu
