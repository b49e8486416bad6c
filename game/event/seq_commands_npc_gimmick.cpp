// Sequence command handlers: nPC control, talk lists, map gimmicks and objects, timers and timer quests,
// guardian battles, doors. Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the commands for NPCs, map gimmicks, timers, guardian battles and doors with one
// constant and no side effect. The bodies are identical, so the command names alone tell them
// apart, including names such as ReturnZeroCmd and NoOperation2Cmd that suggest a fixed reply.
// Arguments are not read and the result slot is not written, which makes the outcome independent
// of map, quest and door state.
int32_t ControlNpcCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The talk value would belong in the result slot, which stays untouched, so only the status may be
// used.
int32_t GetNpcTalkValueCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t UpdateNpcTalksCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Go by the body and not by the name: the return is kSeqCommandNotHandled, and no zero is written
// to the result slot.
int32_t ReturnZeroCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetWorldStatusByteCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Creates no object, so there is no handle to keep and nothing for PlayMapGimmickScriptCmd to find
// from this call.
int32_t AddMapGimmickCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PlayMapGimmickScriptCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PlayMapObjectIdleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t StartTriggerGimmickCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Differs from NoOperationCmd among the property commands, which writes 1 to its result and
// returns 1; this one writes nothing and returns kSeqCommandNotHandled.
int32_t NoOperation2Cmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t AcceptZaduzoravQuestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RefreshMapConditionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Starts no clock, and the time argument is not read, so zero or negative times have no special
// case.
int32_t SetWorldTimerCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t StartTimedQuestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not check for a quest begun with StartTimedQuestCmd; an end without a start gives the same
// answer.
int32_t EndTimedQuestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetBattleTimerCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Writes no floats anywhere; its single result slot and the argument array are both left as they
// were.
int32_t GetGuardianBattleFloatsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t IsSkillLearnableCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Keeps no ids, so a later StartGuardianBattleCmd receives nothing from this call.
int32_t SetRequestIdsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t StartGuardianBattleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetGuardianBattleInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Clears no shared record, and GetGuardianBattleInfoCmd answers the same before and after it.
int32_t ResetGuardianBattleInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RunDoorScriptCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not run RunDoorScriptCmd or change a door state, so opening a door that is already open is
// no special case.
int32_t OpenMapDoorCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CloseMapDoorCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Leaves no lasting setting behind, so no matching command is needed to undo it.
int32_t DisableDoorAutoOpenCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PassMapDoorCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ReloadMapDoorTypeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Gives back no sound id; the result slot must not be passed on to a sound call after this status.
int32_t GetMapDoorUnlockSoundCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
