// The main menu's guide line and button guide, set by its scripts from its own texts, the system
// texts, any text table or a script string; any screen's own texts and nouns read by id; the
// platform's system text of a guide. Screens are taken as script screens only after a class check.
#include <cstdint>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"

namespace vesk::cmd_menu {
namespace menu_game_texts_detail {

using varo::operator""_h;

constexpr uint32_t kMainMenuTextLayer = "main_text"_h;
constexpr uint32_t kGuideMessagePart = "_text_guid_mess00"_h;
constexpr uint32_t kButtonGuidePart = "_text_guid_bt00"_h;
constexpr uint32_t kCloseGuideText = "systems_guide_msg_close_01"_h;
constexpr uint32_t kOpenMapButtonText = "sysmes_unit_button_open_map"_h;

const CLuaMenuObject* MainMenuScreen() { return dynamic_cast<const CLuaMenuObject*>(FindNamedMenu("main_menu")); }

// The main menu's text part on its layer (offset 0), or null.
varo::CMenuText* MainMenuTextPart(uint32_t layerHash, uint32_t partHash) {
    varo::CMenuLayerObject* layer = FindNamedLayer("main_menu"_h, layerHash, 0);
    return layer != nullptr ? varo::FindMenuLayerTextPart(*layer, partHash) : nullptr;
}

void SetMainMenuGuide(uint32_t layerHash, const char* text) {
    if (varo::CMenuText* part = MainMenuTextPart(layerHash, kGuideMessagePart)) part->SetString(text != nullptr ? text : "");
}

const char* TextOrEmpty(const char* const* entry) { return entry != nullptr && *entry != nullptr ? *entry : ""; }

// The calling screen, or the screen named by the optional menu-name argument when it exists.
const CLuaMenuObject* MenuTextScreen(varo::LuaCommandContext* context) {
    const varo::CMenuObject* screen = GetCallingMenu(context);
    if (context->HasMore()) {
        if (const varo::CMenuObject* named = varo::GetMenuObject(context->GetNumber())) screen = named;
    }
    return dynamic_cast<const CLuaMenuObject*>(screen);
}

}  // namespace menu_game_texts_detail

using namespace menu_game_texts_detail;

// (text id, close-guide flag, layer): the guide line from the main menu's own text, or the system
// text of the close guide when the flag is set.
bool CMND_UPDATE_MAINMENU_ITEM_TEXT(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t textId = context->GetNumber();
    const bool closeGuide = context->HasMore() && context->GetBool();
    const uint32_t layerHash = context->HasMore() ? context->GetNumber() : kMainMenuTextLayer;
    if (closeGuide) {
        if (TextEntry close = GetSystemTextById(kCloseGuideText)) {
            SetMainMenuGuide(layerHash, TextOrEmpty(close));
            return true;
        }
    }
    const CLuaMenuObject* screen = MainMenuScreen();
    if (screen == nullptr || screen->GetTextResource() == nullptr) return true;
    SetMainMenuGuide(layerHash, textId != 0 ? screen->FindMenuText(textId, 0) : nullptr);
    return true;
}

// (text id, layer): the guide line from the first text table holding the id.
bool CMND_UPDATE_MAINMENU_ITEM_TEXT_SYS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t textId = context->GetNumber(0);
    const uint32_t layerHash = argumentCount >= 2 ? context->GetNumber(1) : kMainMenuTextLayer;
    SetMainMenuGuide(layerHash, TextOrEmpty(GetTextAnyTable(textId)));
    return true;
}

// (text, layer): the guide line from the script's string.
bool CMND_UPDATE_MAINMENU_ITEM_TEXT_STR(varo::LuaCommandContext* context, uint32_t) {
    const bool isString = context->IsString();
    const char* argument = context->GetString();
    const char* text = isString && argument != nullptr ? argument : "";
    const uint32_t layerHash = context->HasMore() ? context->GetNumber() : kMainMenuTextLayer;
    SetMainMenuGuide(layerHash, text);
    return true;
}

// (text id): the button guide from the main menu's own text; nothing when it has none.
bool CMND_UPDATE_MAINMENU_CTRL_TEXT(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t textId = context->GetNumber(0);
    const CLuaMenuObject* screen = MainMenuScreen();
    const varo::CResText* texts = screen != nullptr ? screen->GetTextResource() : nullptr;
    const char* const* entry = texts != nullptr && textId != 0 ? texts->Find(textId, 0) : nullptr;
    if (entry == nullptr) return true;
    if (varo::CMenuText* part = MainMenuTextPart(kMainMenuTextLayer, kButtonGuidePart)) part->SetString(TextOrEmpty(entry));
    return true;
}

bool CMND_UPDATE_MAINMENU_CTRL_TEXT_COMPONENT(varo::LuaCommandContext*, uint32_t) { return true; }

// (text id, variant, menu name): the screen's own text; the empty text when absent.
bool CMND_GET_MENU_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t textId = context->GetNumber();
    const uint32_t variant = context->HasMore() ? context->GetNumber() : 0;
    const CLuaMenuObject* screen = MenuTextScreen(context);
    const char* text = screen != nullptr && textId != 0 ? screen->FindMenuText(textId, variant) : nullptr;
    return context->PushString(text != nullptr ? text : "");
}

// (text id, form, menu name): the screen's own noun; the empty text when absent.
bool CMND_GET_MENU_NOUN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t textId = context->GetNumber();
    const uint32_t form = context->HasMore() ? context->GetNumber() : 0;
    const CLuaMenuObject* screen = MenuTextScreen(context);
    const varo::CResText* texts = screen != nullptr && textId != 0 ? screen->GetTextResource() : nullptr;
    const varo::NounInfoRecord* noun = texts != nullptr ? texts->FindWord(textId, static_cast<uint8_t>(form)) : nullptr;
    return context->PushString(noun != nullptr && noun->forms[0] != nullptr ? noun->forms[0] : "");
}

// (kind): the system text of the open-map button for kind 1, else 0.
bool CMND_GET_PLATFORM_SYSTEM_TEXT_ID(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(context->GetNumber() == 1 ? kOpenMapButtonText : 0u);
}

}  // namespace vesk::cmd_menu
