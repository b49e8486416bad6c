// The battle commands that ask the party's funya squads for help.
#include "game/command/lua_command_battle_handlers.h"
#include "game/funya/funya_manager.h"

namespace vesk::cmd_battle {

namespace battle_funya_detail {

constexpr uint8_t kScriptSupportKind = 6;
constexpr int32_t kScriptSupportPriority = 20;
// A script's request names no element: only the support kind finds a squad.
constexpr uint8_t kScriptSupportNoElement = 0xFF;

}  // namespace battle_funya_detail

// (squad 1-5 or 0 to find one, support value, time, [require ready], [priority]) → whether the
// request was taken. A request below the current one's priority is refused unseen.
bool CMND_BTL_REQUEST_SUPPORT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CFunyaManager* manager = GetFunyaManager();
    if (argumentCount < 3 || manager == nullptr) return false;
    FUNYA_SUPPORT_REQ request;
    request.slot = static_cast<uint16_t>(context->GetInt(0));
    request.element = battle_funya_detail::kScriptSupportNoElement;
    request.supportKind = battle_funya_detail::kScriptSupportKind;
    request.value = context->GetNumber(1);
    request.time = context->GetFloat(2);
    request.check = argumentCount >= 4 && context->GetBool(3) ? 1 : 0;
    const int32_t priority = argumentCount >= 5 ? context->GetInt(4) : battle_funya_detail::kScriptSupportPriority;
    request.kind = static_cast<uint8_t>(priority < 0 ? 0 : priority > 255 ? 255 : priority);
    const bool taken = request.kind >= manager->GetOrderState().orderFlag && manager->FindFunyaSupportSquad(request);
    return context->PushBool(taken);
}

}  // namespace vesk::cmd_battle
