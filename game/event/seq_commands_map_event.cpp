// Sequence command handlers: map change, event reservation and talks, event camera, menus, character
// placement, map jumps. Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the commands for map jumps, event reservation, talks, menus and character placement with
// kSeqCommandNotHandled. No request is recorded, so a command that starts something and the one
// that asks about it are not connected here. The handlers return immediately and leave the
// script's arguments, the context and the result slot as they were.
int32_t RequestMapJumpCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RequestEncounterBattleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Stores no event, so reserving twice creates no duplicate entry and needs no cleanup.
int32_t ReserveEventCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The answer means neither reserved nor free: the result slot gets no truth value, whatever
// ReserveEventCmd was given.
int32_t IsEventReservedCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Nothing is saved for the end of the event, so this command leaves no pending camera change
// behind.
int32_t SetEventEndCameraTurnCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetExternalTalkCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetEventEndPlayerPlaceCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetExternalSelectCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RequestKingdomMenuCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t OpenNamedMenuCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not look up the name passed to it, so a null or unknown menu name makes no difference to
// the answer.
int32_t IsMenuRegisteredCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetMenuLayerOpenCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetMenuTypeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Reports through the status only; a script cannot read from it whether the inventory is full.
int32_t CheckInventoryOverflowCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PlaceWorldCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Leaves no text in the result slot, so there is no string whose ownership or lifetime the caller
// must respect.
int32_t GetTalkerNameCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t StartCharaTalkFaceCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Hands out no handle; whatever is in the result slot after the call must not be used as one.
int32_t GetLeaderHandleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t UpdateCtrlFlagsCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Separate from RequestMapJumpCmd, with the destination form chosen by the command name because
// the parameter types are identical.
int32_t RequestMapJumpToDestinationCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*,
                                       uint32_t) {
    return kSeqCommandNotHandled;
}
// Keeps no return place, so nothing has to be reset if the battle never starts.
int32_t SetArmyBattleReturnPlaceCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
