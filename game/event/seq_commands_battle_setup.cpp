// Sequence command handlers: battle set-up: enemy generation groups and characters, temporary enemies, funya
// squads. Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the sequence commands for enemy generation, temporary enemies and funya squads with a
// single constant, kSeqCommandNotHandled. The parameters are left unnamed in each handler, so no
// argument is read, the context is not touched and the result value stays as the caller left it.
// The handlers share no state and do not call one another, so neither the order nor the number of
// calls changes the answer.
int32_t SetGenerateNoDamageCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    // The status travels in the return value alone. The result slot is a separate channel, and
    // after this status it holds no answer from the handler.
    return kSeqCommandNotHandled;
}
int32_t SetGenerateNoTargetCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGenerateGroupActiveCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Has the same parameter list as SetGenerateCharaValue2Cmd further down, so C++ could not tell the
// two apart as overloads; the digit in the name keeps them distinct.
int32_t SetGenerateCharaValueCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGenerateNoDeathCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Keeps no request behind: nothing is queued here that RequestGenerateGroupCmd or a later call
// could pick up.
int32_t RequestGenerateCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The wrapped parameter list holds the same four types as its neighbours, so one function pointer
// type fits this handler too.
int32_t SetGenerateNoDisappearDeathCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*,
                                       uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t KillGenerateCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGenerateGroupFlagCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RequestGenerateGroupCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t EndBossFinishCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGenerateNoDeathMotionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t LockGenerateGroupCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t AddTemporaryEnemyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Relies on no record from AddTemporaryEnemyCmd, so the answer is the same whether or not that
// command ran before.
int32_t RemoveTemporaryEnemiesCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PrepareGenerateGroupCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetFunyaSquadTargetCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not depend on an earlier SetFunyaSquadTargetCmd; a reset without a set takes the same path
// as one after it.
int32_t ResetFunyaSquadTargetCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t WarpGenerateCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CallFunyaSquadCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t DisbandFunyaSquadCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGenerateCharaValue2Cmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGenerateCharaFlagsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Returns at once: the call itself does not block or loop, whatever the arguments hold.
int32_t HoldVictoryWaitCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
