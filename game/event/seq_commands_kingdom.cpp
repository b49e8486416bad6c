// Sequence command handlers: recruiting, kingdom and random dungeon; the commands that always answer 1.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the recruiting, kingdom and random dungeon commands, and each handler here returns
// kSeqCommandNotHandled straight away. Arguments, context and result slot are left alone, so the
// answer cannot depend on the state of the kingdom or the dungeon. There is no required order, as
// nothing is kept from one call to the next.
int32_t RecruitCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// A second recruiting entry point with a body of its own; it does not pass through
// RecruitCharaCmd.
int32_t RecruitCharaKingdomCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RequestKingdomExitCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Keeps no running stock, so two calls in a row leave no more behind than one.
int32_t AddKingdomPointStockCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t MarkKingdomMenuCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not look for a menu marked by MarkKingdomMenuCmd, so closing without a mark follows the
// same path.
int32_t CloseKingdomMenuCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t MarkTalkNpcFlagCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetHappeningFloorCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Holds no gauge and applies no upper or lower limit, and it does not lead on to
// ShiftDangerLevelCmd.
int32_t AddDangerGaugeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ShiftDangerLevelCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Adding and setting are separate commands, and this one does not use SetMomodamaCmd to store a
// sum.
int32_t AddMomodamaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetMomodamaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Takes an absolute level by name, while ShiftDangerLevelCmd is the relative form; neither reads a
// current level here.
int32_t SetDangerLevelCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetDangerGaugeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not move anything between this command and the amount addressed by SetMomodamaCmd.
int32_t SetMomodamaBankCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t OpenDungeonEntranceCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RefreshDungeonHudCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Leaves the result slot unwritten, so a caller that goes on to calculate with the rate must test
// the status first.
int32_t GetMomodamaRateCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
