// Built sequence command handlers: map change requests. The family's other commands answer "not
// handled" until they are built here.
#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_services.h"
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

// 10001 (enemy placement, battle map = 0, return = false, use place = false, x, y, z, facing in
// degrees): the encounter battle's map jump to the arrival point "btlp1". The place given counts
// only with 8 arguments or more; with fewer the place is (0, 0, 0) facing 0. 1 when filed (no map
// jump waits or runs), else 0.
int32_t RequestEncounterBattleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                  uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const bool recordReturn = ArgBool(args, count, 2, frame);
    const bool useGivenPlace = ArgBool(args, count, 3, frame);
    float place[4] = {};
    if (useGivenPlace && count >= 8) {
        for (uint32_t i = 0; i < 3; ++i) place[i] = ArgFloat(args, count, 4 + i, frame);
        place[3] = ArgFloat(args, count, 7, frame) * seq_commands_map_detail::kDegreesToRadians;
    }
    const SeqSceneServices& scenes = GetSeqSceneServices();
    const bool filed = scenes.requestEncounterBattle != nullptr &&
                       scenes.requestEncounterBattle(ArgHash(args, count, 0, frame), ArgHash(args, count, 1, frame),
                                                     recordReturn, useGivenPlace, place);
    return ResultInt(result, filed ? 1 : 0);
}

}  // namespace vesk::seq_cmd
