// Built sequence command handlers: quests and requests, ship requests, player position, map set-up refresh,
// texts. The family's other commands answer "not handled" until they are built here.
#include "game/command/seq_command_handlers.h"

#include "game/map/map_refresh.h"

namespace vesk::seq_cmd {

int32_t RefreshMapSetupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc) {
    if (args == nullptr || argc < 1) return 0;
    const bool refreshed = RunMapRefresh(MapRefreshKindFromArg(args[0], &context));
    result->SetInt(refreshed ? 1 : 0);
    return 1;
}
int32_t IsMapSetupPendingCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc) {
    if (args == nullptr || argc < 1) return 0;
    const bool busy = IsMapRefreshBusy(MapRefreshKindFromArg(args[0], &context));
    result->SetInt(busy ? 1 : 0);
    return 1;
}

}  // namespace vesk::seq_cmd
