// The kingdom mode's screen-wide commands: whether a kingdom telop is up and the reserved end of
// the kingdom mode.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/lua_command_kingdom_handlers.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom_menus.h"
#include "game/save/flag_queries.h"

namespace vesk::cmd_kingdom {

bool CMND_KG_TELOP_IS_EXIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // The push comes first and `&& false` then discards its result, so the script's value is false
    // and the handler also reports failure.
    if (argumentCount < 1) return context->PushBool(false) && false;
    // The low byte is taken as signed: 1 to 127 name one kind, while 255 becomes -1 and 128
    // becomes -128. Higher bits are dropped, so 257 counts as kind 1.
    const auto kind = static_cast<int8_t>(context->GetNumber(0) & 0xFFu);
    // Zero and the negative kinds ask about any telop at all, so they never reach the name lookup.
    if (kind <= 0) return context->PushBool(IsAnyKingdomTelopOpen());
    const uint32_t name = GetKingdomTelopMenuName(static_cast<uint32_t>(kind));
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The tests run from left to right, so the controller is not used when it is null. A kind
    // whose menu name is 0 answers false.
    return context->PushBool(name != 0 && controller != nullptr && controller->GetMenuObject(name) != nullptr);
}

bool CMND_KG_RESERVE_END_KINGDOM_MODE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // This only marks the reservation; the mode isn't ended here. Without a kingdom screen the
    // mark is skipped, but the flag below is still set.
    if (CMenuKingdom* screen = FindKingdomScreen()) screen->GetReservation().endKingdomMode = 1;
    if (argumentCount >= 1) {
        const uint32_t flag = context->GetNumber(0);
        // A flag of 0 means no flag is wanted. The call gets the address of a local variable,
        // which is valid only until this block ends.
        if (flag != 0) SetTempMapBitFlag(&flag, 1);
    }
    // Success is reported even when no screen was found and no argument was given, and no value is
    // pushed.
    return true;
}

}  // namespace vesk::cmd_kingdom
