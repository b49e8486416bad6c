// Sequence command handlers: story phase, field information window and queues, tutorials, trophies, saving.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Gives every story, information window, tutorial, trophy and save command in this group the same
// fixed answer. Each handler returns kSeqCommandNotHandled at once: it reads neither the arguments
// nor their count, leaves the result value as the caller passed it and changes no game state. The
// handlers don't call each other and share no data, so they can be called in any order. The
// parameters are unnamed because nothing uses them, but the types must stay as they are, since
// they form the signature common to the command handlers.
int32_t GetPhaseCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RefreshInfoWindowCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PushGeneralInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ShowGeneralInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PushAnnounceCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// This answer is not a "no": the result is left unwritten, so a caller must look at the return
// code before it reads a value as open or closed.
int32_t IsGeneralWindowOpenCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ShowMapCaptionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PushCaptionTextCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t QueueRealtimeTutorialCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t QueueTutorialPageCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t EndTutorialCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t StartTutorialCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t IsTutorialRunningCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ReserveEventTutorialCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ResetTutorialsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CheckTrophyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The count goes unread, so a call with no arguments and a call with several get the same answer.
int32_t HasArgumentsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetSaveLocationCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// No save is started here, and the return code is the only sign of that.
int32_t AutoSaveCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ContinueSaveCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SaveAtLocationCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
