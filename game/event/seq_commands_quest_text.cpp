// Sequence command handlers: quests and requests, ship requests, player position, map set-up refresh, texts.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

#include "game/field/map_refresh.h"

namespace vesk::seq_cmd {

// Answers quest, ship, player position, map set-up and text commands. Two of them do work through
// the map refresh module: RefreshMapSetupCmd runs a refresh and IsMapSetupPendingCmd asks whether
// one is busy, both choosing the kind from their first argument. The others return
// kSeqCommandNotHandled and leave arguments and result alone.
int32_t SetQuestProgressCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetQuestStatusWordCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ReportQuestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetHandOverItemCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetNavigatedQuestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetShipRequestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetAirshipRequestCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPlayerPositionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t WarpToTeleSpotCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Runs the refresh within the call and reports in two layers: the return value says whether the
// command had its argument, the result slot whether RunMapRefresh returned true.
int32_t RefreshMapSetupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc) {
    // Has to come before args[0] is read. As argc is unsigned, less than 1 means exactly 0; the
    // command then returns 0, runs no refresh and leaves the result unwritten.
    if (args == nullptr || argc < 1) return 0;
    // Only the first argument counts, so with argc 3 the other two are ignored. The context goes
    // along by address because the conversion takes a pointer.
    const bool refreshed = RunMapRefresh(MapRefreshKindFromArg(args[0], &context));
    result->SetInt(refreshed ? 1 : 0);
    // Stays 1 even when the refresh returned false: the script then sees status 1 with result 0,
    // which differs from the status 0 of a missing argument.
    return 1;
}
// The query that goes with RefreshMapSetupCmd. It converts its argument by the same function, so
// the same argument and context address the same kind of refresh, but it does not start one.
int32_t IsMapSetupPendingCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc) {
    // Without an argument there is no kind to ask about, so the command returns 0 and does not
    // report idle through the result.
    if (args == nullptr || argc < 1) return 0;
    const bool busy = IsMapRefreshBusy(MapRefreshKindFromArg(args[0], &context));
    // Result 1 means busy and 0 means not busy, so a script that waits for the refresh continues
    // on 0.
    result->SetInt(busy ? 1 : 0);
    return 1;
}
int32_t SetupOnePlaceObjectsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetupTreasureBoxesCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PauseFieldTargetsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Reads no text and builds no string, so the source argument stays as it was.
int32_t ReplaceTextTagsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTextCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTalkerNameIdCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does no formatting, so there is no buffer to size or free after the call.
int32_t FormatItemNameCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
