// Sequence command handlers: object properties, global parameter sets and named values; the title return.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the commands on object properties, global parameters and named values, and the return to
// the title. Nearly all of them return kSeqCommandNotHandled and touch nothing, so no value put by
// one command can be read back by another. NoOperationCmd alone reports success, with 1 both as
// its status and as its result.
int32_t SetObjectPropertyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetObjectPropertyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGlobalParamCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetGlobalParamCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Inserts no entry, so a name that is used twice neither overwrites a value nor raises an error
// here.
int32_t PutPropertyValueCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RemovePropertyValueCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Walks no list of names, so an empty group and a full one give the same answer.
int32_t RemovePropertyValueGroupCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ChangePropertyValueCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// A missing name is not reported as such; the caller sees only the general status and an unwritten
// result.
int32_t GetPropertyValueCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Control comes back to the caller in the ordinary way, so code after the call still runs.
int32_t ReturnToTitleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Succeeds without doing work: arguments and context are ignored, and a script that tests the
// result gets 1, that is, true.
int32_t NoOperationCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    // The result is optional here; with null the value is dropped and the return below is
    // unaffected.
    if (result != nullptr) result->SetInt(1);
    return 1;
}

}  // namespace vesk::seq_cmd
