// The "funcLuaMainMenuCommand" handlers that drive the main menu's 3D characters, and the general
// menu command that hides them. Each finds the main menu screen; a (tag, index) pair names a
// record through FindMenuChara, and a missing screen or record makes the command do nothing and
// answer true, unless its arguments are refused (those answer false).
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/chara/look/chara_reflection_probe.h"
#include "game/command/mainmenu/lua_command_main_menu_handlers.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/menu/main/main_menu.h"

namespace vesk::cmd_main_menu {
namespace main_menu_chara_commands_detail {

using varo::operator""_h;

// Used by REGIST_MENU_CHARA_FUNYA, whose scripts pass no flags of their own; REGIST_MENU_CHARA
// takes them from the script instead.
constexpr uint32_t kMenuFunyaCreationFlags = 0x460;

// The record named by the next two arguments (tag, index), or null.
MAIN_MENU_CHARA_INFO* NextScriptMenuChara(CMainMenu* menu, varo::LuaCommandContext* context) {
    // Both arguments are read even when the menu is null, because each read moves on to the next
    // argument and callers go on reading after the pair.
    const uint32_t tag = context->GetNumber();
    // The index is read as signed and then converted, so -1 turns into 4294967295 when it reaches
    // FindMenuChara.
    const uint32_t index = static_cast<uint32_t>(context->GetInt());
    return menu != nullptr ? menu->FindMenuChara(tag, index) : nullptr;
}

// (tag, handle) registers by handle; (tag, base id, flag) by base id when the flag is true.
bool RegisterScriptMenuChara(varo::LuaCommandContext* context, uint32_t remaining, uint32_t tag, uint32_t flags) {
    // A character handle or a base id; which one is decided by the number of arguments left.
    const uint32_t value = context->GetNumber();
    // The count covers what follows the tag and any flags, this value included.
    // REGIST_MENU_CHARA_FUNYA with 2 arguments passes 1 and takes the handle form; with 3 it
    // passes 2 and takes the base id form. Both callers check their counts first, so it is at
    // least 1.
    if (remaining == 1) {
        // A zero handle is refused with false, whereas a missing main menu still answers true
        // below.
        if (value == 0) return false;
        if (CMainMenu* menu = FindMainMenu()) menu->RegisterMenuCharaByHandle(tag, value, flags, false);
        return true;
    }
    // A false flag registers nothing yet still answers true. A base id of 0 is not refused here,
    // unlike a zero handle.
    const bool create = context->GetBool();
    if (create) {
        if (CMainMenu* menu = FindMainMenu()) menu->RegisterMenuChara(tag, value, flags, false);
    }
    return true;
}

// The two request flags exclude each other: asking for one weapon withdraws a request for the
// other, so the last call wins. weaponItemOverride is left as it was.
void SetMenuCharaWeaponRequest(MAIN_MENU_CHARA_INFO& record, bool second, varo::LuaCommandContext* context) {
    // 255 stands for no choice given, the same value a cancel writes. A given choice keeps only
    // its low 8 bits, so 256 becomes 0.
    record.weaponChoice = context->HasMore() ? static_cast<uint8_t>(context->GetInt()) : 255;
    record.mainWeaponRequested = second ? 0 : 1;
    record.secondWeaponRequested = second ? 1 : 0;
}

}  // namespace main_menu_chara_commands_detail

using namespace main_menu_chara_commands_detail;

bool REGIST_MENU_CHARA_PARTY(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t kind = context->GetNumber();
    const uint32_t tag = context->GetNumber();
    // The third argument is optional and counts as false when left out.
    const bool deferred = context->HasMore() && context->GetBool();
    if (CMainMenu* menu = FindMainMenu()) menu->RegisterPartyMenuCharas(kind, tag, deferred);
    return true;
}

bool REGIST_MENU_CHARA_FUNYA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t tag = context->GetNumber();
    // One argument, the tag, has been used up, hence the count less one.
    return RegisterScriptMenuChara(context, argumentCount - 1, tag, kMenuFunyaCreationFlags);
}

bool REGIST_MENU_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t tag = context->GetNumber();
    // The flags come before the handle or base id, so 3 arguments make the handle form and 4 the
    // base id form with its create flag.
    const uint32_t flags = context->GetNumber();
    return RegisterScriptMenuChara(context, argumentCount - 2, tag, flags);
}

bool SET_MENU_CHARA_INFO(varo::LuaCommandContext* context, uint32_t) {
    CMainMenu* menu = FindMainMenu();
    MAIN_MENU_CHARA_INFO* record = NextScriptMenuChara(menu, context);
    // The property arrives as the hash of its name and is compared with the hashed names below.
    // Two names with the same hash would be duplicate case labels and fail to compile.
    const uint32_t property = context->GetNumber();
    // From here on the menu is known to exist too, since a record can only come from one.
    if (record == nullptr) return true;
    switch (property) {
        case "vPos"_h: {
            // Each coordinate is read in its own statement because C++ does not fix the order in
            // which the arguments of one call are evaluated; reading them inside the constructor
            // call could swap the axes.
            const float x = context->GetFloat();
            const float y = context->GetFloat();
            const float z = context->GetFloat();
            record->position = varo::TVector3(x, y, z);
            // Without the optional true flag only the record changes here; with it the new
            // position is also applied at once.
            if (context->HasMore() && context->GetBool()) menu->ApplyMenuCharaPosition(*record);
            break;
        }
        case "addRot"_h:
            record->yawOffset = context->GetFloat();
            break;
        case "vScale"_h:
            record->scale = context->GetFloat();
            break;
        case "isLookAtCamera"_h:
            record->lookAtCamera = context->GetBool() ? 1 : 0;
            break;
        case "isControll"_h:
            record->stickTurning = context->GetBool() ? 1 : 0;
            break;
        case "isReserveAddWeaponMain"_h:
            SetMenuCharaWeaponRequest(*record, false, context);
            break;
        case "isReserveAddWeaponSub"_h:
            SetMenuCharaWeaponRequest(*record, true, context);
            break;
        case "isReserveWeaponCancel"_h:
            // A cancel drops both requests, the choice and the item override. An override from
            // "invEquipHdl" survives a new weapon request but not a cancel, so it has to be set
            // again afterwards.
            record->mainWeaponRequested = 0;
            record->secondWeaponRequested = 0;
            record->weaponChoice = 255;
            record->weaponItemOverride = 0;
            break;
        case "fDrawWaitTime"_h:
            record->drawWait = context->GetFloat();
            break;
        case "invEquipHdl"_h:
            record->weaponItemOverride = context->GetNumber();
            break;
        case "firstMotName"_h:
            record->firstMotion = context->GetNumber();
            break;
        case "firstNextMotName"_h:
            record->firstNextMotion = context->GetNumber();
            break;
        case "firstPlayMotSlot"_h:
            // Only the low 8 bits of the slot are kept.
            record->firstMotionSlot = static_cast<uint8_t>(context->GetInt());
            break;
        // An unknown property changes nothing and is still answered true.
        default:
            break;
    }
    return true;
}

bool DELETE_MENU_CHARA_WEAPON(varo::LuaCommandContext* context, uint32_t) {
    CMainMenu* menu = FindMainMenu();
    // A non-null record implies a non-null menu, so the menu needs no test of its own.
    if (MAIN_MENU_CHARA_INFO* record = NextScriptMenuChara(menu, context)) menu->ReleaseMenuCharaWeapon(*record, 2);
    return true;
}

bool PLAY_MENU_CHARA_MOTION_EX(varo::LuaCommandContext* context, uint32_t) {
    CMainMenu* menu = FindMainMenu();
    MAIN_MENU_CHARA_INFO* record = NextScriptMenuChara(menu, context);
    const uint32_t motion = context->GetNumber();
    // The optional arguments go by position: to pass the reset flag a script must also pass the
    // blend and the next motion. Left out, they are 0, 0 and false.
    const float blend = context->HasMore() ? context->GetFloat() : 0.0f;
    const uint32_t next = context->HasMore() ? context->GetNumber() : 0;
    const bool reset = context->HasMore() && context->GetBool();
    if (record != nullptr) menu->PlayMenuCharaMotionEx(*record, motion, blend, next, reset);
    return true;
}

bool PLAY_MENU_CHARA_MOTION(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t tag = context->GetNumber();
    const uint32_t index = static_cast<uint32_t>(context->GetInt());
    // A negative kind becomes a very large unsigned number, so the upper bound below refuses it as
    // well.
    const uint32_t kind = static_cast<uint32_t>(context->GetInt());
    const float blend = context->GetFloat();
    // Bad arguments are refused before the menu is looked up, so they answer false even with no
    // main menu. Kinds 1 to 5 pass; 0 and 6 do not.
    if (tag == 0 || kind < 1 || kind > 5) return false;
    CMainMenu* menu = FindMainMenu();
    MAIN_MENU_CHARA_INFO* record = menu != nullptr ? menu->FindMenuChara(tag, index) : nullptr;
    if (record != nullptr) menu->PlayMenuCharaMotion(*record, kind, blend);
    return true;
}

bool IS_MENU_CHARA_EXIST_ANIME(varo::LuaCommandContext* context, uint32_t) {
    CMainMenu* menu = FindMainMenu();
    const MAIN_MENU_CHARA_INFO* record = NextScriptMenuChara(menu, context);
    const uint32_t motion = context->GetNumber();
    // A missing menu or character reads the same as a character without the motion: false.
    return context->PushBool(record != nullptr && menu->MenuCharaHasMotion(*record, motion));
}

bool IS_MENU_CHARA_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t) {
    CMainMenu* menu = FindMainMenu();
    const MAIN_MENU_CHARA_INFO* record = NextScriptMenuChara(menu, context);
    const uint32_t motion = context->GetNumber();
    // False may also mean that the character does not exist, not just that it plays something
    // else.
    return context->PushBool(record != nullptr && menu->IsMenuCharaPlayingMotion(*record, motion));
}

bool UNREGIST_MENU_CHARA_ALL(varo::LuaCommandContext* context, uint32_t) {
    // Without the argument the removal is not immediate.
    const bool immediate = context->HasMore() && context->GetBool();
    if (CMainMenu* menu = FindMainMenu()) menu->UnregisterAllMenuCharas(immediate);
    return true;
}

bool UNREGIST_MENU_CHARA_TAG_ALL(varo::LuaCommandContext* context, uint32_t) {
    // The tag must be read before the optional flag, since reads follow the order of the
    // arguments.
    const uint32_t tag = context->GetNumber();
    const bool immediate = context->HasMore() && context->GetBool();
    if (CMainMenu* menu = FindMainMenu()) menu->UnregisterMenuCharaTag(tag, immediate);
    return true;
}

}  // namespace vesk::cmd_main_menu

namespace vesk::cmd_menu {

// The general menu command that hides (true) or shows the main menu's 3D characters.
bool CMND_HIDE_MAINMENU_MENU_CHARA(varo::LuaCommandContext* context, uint32_t) {
    const bool hide = context->GetBool();
    if (CMainMenu* menu = FindMainMenu()) menu->HideMenuCharas(hide);
    return true;
}

// Moves the mirroring floor under the menu characters to the given height (its "length"); the
// floor and its mirrored camera follow at the next frame.
bool CMND_SET_REFRECTION_PROB_PARAM_LENGTH(varo::LuaCommandContext* context, uint32_t) {
    // Without an argument the command fails and the floor keeps its height.
    if (!context->HasMore()) return false;
    // The height is written to a global parameter and not to the menu, so it is stored even when
    // no main menu exists.
    GetReflectionProbeGlobalParam().length = context->GetFloat();
    return true;
}

}  // namespace vesk::cmd_menu
