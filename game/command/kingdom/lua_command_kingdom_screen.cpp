// The kingdom mode's screen-wide commands: the kingdom screen's description text, whether a
// kingdom telop is up, the action of a 3D menu character and the reserved end of the kingdom mode.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/search_list.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/data/text_queries.h"
#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/flags/flag_queries.h"

namespace vesk::cmd_kingdom {

// Scripts reach live menu and scene objects here by hashed name: the current menu controller gives
// the screen, the screen its layer, and the object search gives a menu character. A missing link
// in such a chain ends the command early with false and leaves the objects untouched. Ending the
// kingdom mode is the exception, since it answers true even without a screen.
bool CMND_KG_SET_DESC_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuObject* screen = controller != nullptr ? controller->GetMenuObject(varo::ConstCrc32("kingdom_menu")) : nullptr;
    varo::CMenuLayerObject* layer =
        screen != nullptr ? screen->FindLayerObject(varo::ConstCrc32("kingdom_menu_text"), 0) : nullptr;
    if (layer == nullptr) return false;
    // The message node is shown only when the second argument is given and true; leaving it out
    // hides the node. This happens before the text is looked up, so the visibility changes even if
    // no text is found.
    layer->SetNodeVisible(varo::ConstCrc32("_220_mess00"), argumentCount >= 2 && context->GetBool(1));
    const uint32_t id = context->GetNumber(0);
    // Starting from an empty string means that id 0 or an id found nowhere clears the earlier
    // description instead of leaving it on screen.
    const char* text = "";
    if (id != 0) {
        // The kingdom texts come first and the main menu's texts are tried only if there is no
        // kingdom entry. An entry that exists but has no string gives an empty text and does not
        // fall through.
        if (TextEntry entry = GetKingdomText(id, 0)) {
            const char* found = TextOf(entry);
            text = found != nullptr ? found : "";
        } else if (const char* found = FindMenuText(varo::ConstCrc32("main_menu"), id)) {
            text = found;
        }
    }
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, varo::ConstCrc32("_text_guid_mess00"))) {
        part->SetString(text);
    }
    return true;
}

bool CMND_KG_TELOP_IS_EXIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    // Only the low byte counts, read as signed: 1 to 127 ask for one telop, while 0 and 128 to 255
    // ask whether any is open. So 200 becomes -56 and takes the general question.
    const auto kind = static_cast<int8_t>(context->GetNumber(0) & 0xFFu);
    if (kind <= 0) return context->PushBool(IsAnyKingdomTelopOpen());
    const uint32_t name = GetKingdomTelopMenuName(static_cast<uint32_t>(kind));
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // Name 0 stands for a kind without a menu and is answered false before the controller is
    // asked.
    return context->PushBool(name != 0 && controller != nullptr && controller->GetMenuObject(name) != nullptr);
}

// (object name, action): the 3D menu character of that object plays an action of the kingdom
// character action table.
bool CMND_KG_MENU_CHARA_SET_ACTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushBool(false) && false;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = search != nullptr ? search->FindByName(context->GetNumber(0), 0) : 0u;
    // Handle 0 means that the search found nothing, so it is not looked up. Each later step passes
    // null on, and the script gets a single false whether the object, its component or the action
    // was missing.
    varo::CObject* object = handle != 0 ? varo::FindObjectBySearchHandle(handle) : nullptr;
    auto* chara = object != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(object) : nullptr;
    return context->PushBool(chara != nullptr && chara->SetChara(context->GetNumber(1)));
}

bool CMND_KG_RESERVE_END_KINGDOM_MODE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (CMenuKingdom* screen = FindKingdomScreen()) screen->RequestEnd();
    if (argumentCount >= 1) {
        const uint32_t flag = context->GetNumber(0);
        // Flag 0 means no flag. The flag is set whether or not the screen was found, so a script
        // waiting on it must not take it as proof that the end was requested.
        if (flag != 0) SetTempMapBitFlag(&flag, 1);
    }
    return true;
}

}  // namespace vesk::cmd_kingdom
