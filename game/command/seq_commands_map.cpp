// Built sequence command handlers: map change requests. The family's other commands answer "not
// handled" until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/command/seq_command_handlers.h"
#include "game/save/map_change_param.h"
#include "game/world/scene_state_trg.h"

namespace vesk::seq_cmd {
namespace seq_commands_map_detail {

constexpr float kDegreesToRadians = 0.017453292f;

// Argument i, or none past the count (reads as 0, false or no text).
const varo::ExprValue& Arg(const varo::ExprValue* args, uint32_t count, uint32_t i) {
    static const varo::ExprValue kNone{};
    return i < count ? args[i] : kNone;
}

}  // namespace seq_commands_map_detail

// 10000: a map jump to a position (5 arguments or more) or to an arrival point (at most 4). Taken
// while no jump waits or runs; with force also over a waiting one (never over a running one).
int32_t RequestMapJumpCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    using seq_commands_map_detail::Arg;
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    MapJumpRequest request;
    ClearMapJumpRequest(&request);
    request.destinationMap = args[0].ToHash(&frame);
    bool block = false;
    bool force = false;
    bool blockOption = false;
    uint8_t option = 1;
    if (count >= 5) {
        for (uint32_t i = 0; i < 3; ++i) request.position[i] = Arg(args, count, 1 + i).ToFloat(&frame);
        request.yaw = Arg(args, count, 4).ToFloat(&frame) * seq_commands_map_detail::kDegreesToRadians;
        request.hasPosition = 1;
        block = Arg(args, count, 5).IsTrue(&frame);
        force = Arg(args, count, 6).IsTrue(&frame);
        option = count > 7 ? (Arg(args, count, 7).IsTrue(&frame) ? 1 : 0) : 1;
        blockOption = Arg(args, count, 8).IsTrue(&frame);
    } else {
        request.pointName = Arg(args, count, 1).ToHash(&frame);
        block = Arg(args, count, 2).IsTrue(&frame);
        force = Arg(args, count, 3).IsTrue(&frame);
    }
    // The option flag sets the player's facing when the jump starts; the block flag makes the
    // change a block change (kind 3). The block option has no reader in this build; it is kept
    // in the parameter block's first reserved byte.
    request.facing = option;
    if (block) request.parameters.jumpKind = 3;
    request.parameters.reserved[0] = blockOption ? 1 : 0;
    result->Clear();
    result->SetInt(GetScnStateTrg().RequestMapJump(request, force) ? 1 : 0);
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
