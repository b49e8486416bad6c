// The talk window's choice commands, as its layer scripts call them: the decision notice, the
// decision and choice state, whether choices may open once the talk text is complete, and the
// choice tag of the talk text. Each
// acts on the field talk window ("talk_window", the only one with choices) and answers false
// without it, or when given arguments it does not take.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/battle/battle_manager.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/menu/windows/menu_talk_win.h"

namespace vesk::cmd_menu {
namespace talk_choice_commands_detail {

constexpr uint32_t kTalkChoiceMainLayer = varo::ConstCrc32("talk_window");
constexpr uint32_t kTalkChoiceTextPart = varo::ConstCrc32("_text_win00_talk00");

// The talk text of the window's main layer, or null when the layer or its text part is missing.
varo::CMenuText* TalkChoiceText(CMenuTalkWin& window) {
    varo::CMenuLayerObject* layer = window.FindLayerObject(kTalkChoiceMainLayer, 0);
    return layer != nullptr ? varo::FindMenuLayerTextPart(*layer, kTalkChoiceTextPart) : nullptr;
}

}  // namespace talk_choice_commands_detail

using namespace talk_choice_commands_detail;

// (layer): the script decided on the choice under the cursor. Taken once the talk text has
// characters (or is wholly shown) and the window has the layer; the choice step then runs at once,
// so the decision, its sound and the closing of the choices happen in this frame.
bool CMND_TALKWIN_CHOICE_DECIDE_NOTIFY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t layerHash = context->GetNumber();
    CMenuTalkWin* window = GetTalkWindow();
    varo::CMenuText* text = window != nullptr ? TalkChoiceText(*window) : nullptr;
    if (text == nullptr) return false;
    const bool textReady = text->m_numShowString > 0 || text->m_cntShowString >= text->m_numShowString;
    if (!textReady || window->FindLayerObject(layerHash, 0) == nullptr) return false;
    window->Decide();
    window->StepChoices();
    return true;
}

bool CMND_TALKWIN_CHOICE_INDEX_IS_VALID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuTalkWin* window = GetTalkWindow();
    if (argumentCount > 0 || window == nullptr) return false;
    return context->PushBool(window->IsSelected() && window->GetSelectedIndex() >= 0);
}

// Whether the choices are on screen and being chosen from.
bool CMND_TALKWIN_IS_HAVE_CHOICE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuTalkWin* window = GetTalkWindow();
    if (argumentCount > 0 || window == nullptr) return false;
    return context->PushBool(window->GetChoiceState() == CMenuTalkWin::kChoiceChoose);
}

bool CMND_TALKWIN_GET_CANCEL_CURSOR_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuTalkWin* window = GetTalkWindow();
    if (argumentCount > 0 || window == nullptr) return false;
    return context->PushInt(window->GetCancelIndex());
}

bool CMND_TALKWIN_GET_CHOICE_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuTalkWin* window = GetTalkWindow();
    if (argumentCount > 0 || window == nullptr) return false;
    return context->PushInt(window->GetChoiceCount());
}

// (flag): whether the choices may open once the talk text is complete.
bool CMND_TALKWIN_SET_CHOICE_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuTalkWin* window = GetTalkWindow();
    if (argumentCount < 1 || window == nullptr) return false;
    window->SetChoicesEnabled(context->GetBool());
    return true;
}

bool CMND_TALKWIN_GET_CHOICE_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuTalkWin* window = GetTalkWindow();
    if (argumentCount > 0 || window == nullptr) return false;
    return context->PushBool(window->AreChoicesEnabled());
}

// The talk text's choice tag reset: no choice text, the tag data all ones, not set up, no tag.
bool CMND_TALKWIN_CLEAR_SELTAG(varo::LuaCommandContext*, uint32_t argumentCount) {
    CMenuTalkWin* window = GetTalkWindow();
    varo::CMenuText* text = argumentCount <= 1 && window != nullptr ? TalkChoiceText(*window) : nullptr;
    if (text == nullptr) return false;
    text->ClearChoiceTag();
    return true;
}

bool CMND_TALKWIN_IS_HAVE_SELTAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuTalkWin* window = GetTalkWindow();
    const varo::CMenuText* text = argumentCount <= 1 && window != nullptr ? TalkChoiceText(*window) : nullptr;
    return text != nullptr && context->PushBool(text->m_hasChoiceTag != 0);
}

bool CMND_TALKWIN_IS_SELTAG_SETUP_END(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuTalkWin* window = GetTalkWindow();
    const varo::CMenuText* text = argumentCount <= 1 && window != nullptr ? TalkChoiceText(*window) : nullptr;
    return text != nullptr && context->PushBool(text->m_choiceSetupEnd);
}

// (no arguments): whether a boss has just been defeated, which the battle manager marks for the
// defeat's slow motion and flashes; false without a battle, and false for any argument.
bool CMND_GET_BOSS_IS_DEAD(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 0) return false;
    const CBattleManager* battle = GetBattleManager();
    return context->PushBool(battle != nullptr && battle->defeatPulse.active != 0);
}

}  // namespace vesk::cmd_menu
