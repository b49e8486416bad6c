// Sequence command handlers of the funya family: squads far from the party's leading member
// called back to it.
#include "game/command/seq_command_args.h"
#include "game/command/seq_command_handlers.h"
#include "game/funya/funya_manager.h"

namespace vesk::seq_cmd {

// 10700 (distance, 5.0 when not given): every squad leader at least that far from the party's
// leading member leaves and comes back at it. Always 1.
int32_t CallBackFunyaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    const float distance = count >= 1 ? ArgFloat(args, count, 0, frame) : 5.0f;
    if (CFunyaManager* funya = GetFunyaManager()) funya->CallFunyaSquadsBack(distance);
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
