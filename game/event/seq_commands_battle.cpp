// Sequence command handlers: the battle table: battle commands, command objects, character resources, AI
// reservations. Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

int32_t AddBattleCmdRequestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SpawnCmdObjShapeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t UnloadCharaModelCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t IsCharaModelLoadingCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetCharaModelFlagCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ReserveAiActionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t IsAiActionReservedCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
