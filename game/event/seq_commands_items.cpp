// Sequence command handlers: items.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the item, recipe, music score and play event commands. All but one return
// kSeqCommandNotHandled without reading an argument or writing a result. ItemReservedCmd is the
// exception: it counts as handled and gives a fixed 0. Return value and result slot are therefore
// two separate answers, one about the command and one about its value.
int32_t CanAddItemCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not consult CanAddItemCmd, so a script that wants the check has to issue that command
// itself.
int32_t AddItemCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// No count is stored, so this status must not be taken as zero items held.
int32_t GetItemCountCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t DeleteItemCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t DeleteItemByHandleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetItemInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Handled with a constant answer: the arguments are ignored, so the value is 0 for whatever a
// script passes.
int32_t ItemReservedCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    // A caller that has no use for the value may pass null; the write is then skipped and the
    // command still succeeds.
    if (result != nullptr) result->SetInt(0);
    // The 1 is the command's status and not its value: a caller sees status 1 together with result
    // 0.
    return 1;
}
int32_t DrawItemTableCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t LearnRecipeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetMusicScoreCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Holds no counter, so repeated calls do not add up.
int32_t CountPlayEventCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
