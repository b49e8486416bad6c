// Sequence command handlers: characters, party, funya, battle characters and dodiv.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Answers the commands on characters, party, funya and dodiv with the constant
// kSeqCommandNotHandled and has no other effect. Since no parameter is named, the handlers cannot
// look at which character or slot a script passed, and valid, missing and out-of-range arguments
// all take the same path. No party data is held at this level, and no handler depends on another
// having run first.
int32_t JoinPartyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t EquipCharaItemCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetCharaSkillCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// As a query it would hand its value back through the first parameter, but that parameter is not
// written here, so the slot keeps its former contents.
int32_t GetCharaColumnCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPartyCharaSkillCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Stands apart from EquipCharaItemCmd above: neither forwards to the other, so a change to one
// does not reach the other.
int32_t EquipPartyCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Callers have to check the return value before they use the result slot, because this status
// comes without any character data.
int32_t GetCharaInfoCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RefreshFieldPartyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RemovePartyMemberCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t AddFunyaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Not handled is different from a count of zero: no number is stored, so an empty squad cannot be
// inferred from this answer.
int32_t CountFunyaSquadCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CountSquadSlotCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// A separate entry point from JoinPartyCmd, not a wrapper around it; behaviour common to both
// would have to be put into each or into a shared helper.
int32_t JoinPartyAtCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PlacePartyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPartyCompanionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Can be called without a SetPartyCompanionCmd before it, as no companion is remembered between
// the two.
int32_t ClearPartyCompanionCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t StartCroverGimmickCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t WarpCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPartyMemberModeCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t LearnCharaSkillCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The amount in the argument array is not read, so sign, size and overflow play no part in the
// answer.
int32_t AddMoneyCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t AddPlayAmountCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t UnequipPartyCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Does not go through RecoverPartyHpCmd or RecoverPartyMpCmd; the three are independent entry
// points.
int32_t RecoverPartyCharaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t PlaceFunyaSquadCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPartyMemberValuesCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPartyOrderCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetPartyWeaponStanceCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t CallBackFunyaCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Starts nothing that outlives the call, so there is no effect to wait for or to stop afterwards.
int32_t RunPartyHealEffectCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RecoverPartyHpCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t IdleBattleCharasCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// No byte is stored, so no narrowing of the argument takes place and the context parameter is left
// alone.
int32_t SetWorldRequestByteCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t RecoverPartyMpCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t ClearPartyHarmCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetCharaDodivStyleCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Needs no prior SetCharaDodivStyleCmd; style and slot are not linked by any state in these
// handlers.
int32_t SetCharaDodivSlotCmd(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
