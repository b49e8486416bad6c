// Sequence command handlers: conditions and triggers, frame time, textures, screen fades and camera, sound
// and music. Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the trigger, frame time, texture, fade, camera and sound commands with one constant,
// kSeqCommandNotHandled. No handler looks at its arguments, touches the expression frame or writes
// a result, and none reaches the screen, texture or sound systems. There is no shared state and no
// required order of calls.
int32_t RunTalkEndActionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RunTriggerCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetCurrentTriggerInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetCurrentQuestTriggerInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*,
                                      uint32_t) {
    return kSeqCommandNotHandled;
}
// The result keeps whatever it held before the call, so it must not be taken for a time unless the
// return code says the command was done.
int32_t GetFrameTimeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t LoadTextureCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ReleaseTextureCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t IsTextureLoadedCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t FadeBlackCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t FadeWhiteCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The fade slots are not consulted: a fade that StartBattleTransition has begun makes no
// difference to this answer.
int32_t IsFadeRunningCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// As with the running query, the return code carries the whole answer; no true or false is stored.
int32_t IsFadeOutDoneCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RecalcCameraCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// No cue is passed to the game sound manager, whatever arguments come in.
int32_t PlaySoundCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t HoldSoundCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CloseBgmCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CloseSecondSoundCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t UpdateBgmCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
