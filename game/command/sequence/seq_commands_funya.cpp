// Sequence command handlers of the funya family: funya added to the party and placed in its squad
// slots, their squads' use counted, and squads far from the party's leading member called back to
// it. A funya is named by its parameter id; the party holds it once.
#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/record_lookups.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_types.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/game_data_container.h"

namespace vesk::seq_cmd {
namespace seq_funya_detail {

// The held funya of the parameter id; a zero handle when the party holds none.
CharaHandle FindHeldFunyaByParam(uint32_t paramId) {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && paramId != 0 ? data->partyStatus.FindFunyaById(paramId) : CharaHandle{};
}

bool IsSquadSlotHeld(uint16_t slot) {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && slot != 0 && data->partyStatus.FindPartyFunyaByTeam(slot) != nullptr;
}

// The first of the party's slots 1-4 no squad holds (the summoned squad's slot 5 is never chosen);
// 0 when all are held.
uint16_t FirstFreeSquadSlot() {
    for (uint16_t slot = 1; slot < kFunyaSummonSlot; ++slot) {
        if (!IsSquadSlotHeld(slot)) return slot;
    }
    return 0;
}

// The squad slot's use counted `times` times.
void CountSquadSlot(uint16_t slot, uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) CountFunyaSquadUse(slot);
}

}  // namespace seq_funya_detail

using namespace seq_funya_detail;

// 10679 (param, level = 1, squad slot = 0, first free slot = false): the funya joins the party. A
// slot it asks for is kept only while free and while the placed squads together stay within ten;
// the free-slot choice takes the first free slot of 1-4. When a squad holds the slot it ends with,
// nothing is added. Not handled without the param record.
int32_t AddFunyaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t paramId = ArgHash(args, count, 0, frame);
    if (paramId == 0 || GetCharaParam(paramId) == nullptr) return kSeqCommandNotHandled;
    uint16_t slot = count > 2 ? static_cast<uint16_t>(ArgInt(args, count, 2, frame)) : 0;
    if (slot != 0 && (IsSquadSlotHeld(slot) || SumPartyFunyaSquadSize() + GetFunyaSquadSize(paramId) > 10)) slot = 0;
    if (ArgBool(args, count, 3, frame)) slot = FirstFreeSquadSlot();
    if (!IsSquadSlotHeld(slot)) {
        CHARA_ADD_OPTIONS options;
        options.level = count > 1 ? static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF) : 1;
        options.squadId = slot;
        AddFunyaToParty(nullptr, paramId, &options);
    }
    return ResultInt(result, 1);
}

// 10680 (param, times): the use of the held funya's squad counted that many times. Not handled
// when the funya is not held or holds no squad slot.
int32_t CountFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const CharaHandle funya = FindHeldFunyaByParam(ArgHash(args, count, 0, frame));
    const uint16_t slot = funya ? GetFunyaSquadSlotOf(funya.value) : 0;
    if (slot == 0) return kSeqCommandNotHandled;
    CountSquadSlot(slot, static_cast<uint32_t>(ArgInt(args, count, 1, frame)) & 0xFFu);
    return ResultInt(result, 1);
}

// 10681 (squad slot, times): the use of the squad in that slot counted that many times.
int32_t CountSquadSlotCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    CountSquadSlot(static_cast<uint16_t>(ArgHash(args, count, 0, frame) & 0xFFFFu),
                   static_cast<uint32_t>(ArgInt(args, count, 1, frame)) & 0xFFu);
    return ResultInt(result, 1);
}

// 10696 (param, squad slot = 0 the first free of 1-4): the held funya's squad placed in the slot,
// the squad there before taken out of it. A funya whose squad already holds a slot stays. Always 1.
int32_t PlaceFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const CharaHandle funya = FindHeldFunyaByParam(ArgHash(args, count, 0, frame));
    uint16_t slot = count > 1 ? static_cast<uint16_t>(ArgInt(args, count, 1, frame)) : 0;
    if (slot == 0) slot = FirstFreeSquadSlot();
    if (funya && GetFunyaSquadSlotOf(funya.value) != 0) return ResultInt(result, 1);
    RemoveFunyaSquadFromSlot(slot);
    if (funya && slot != 0) SetFunyaSquadSlot(funya.value, slot);
    return ResultInt(result, 1);
}

// 10700 (distance, 5.0 when not given): every squad leader at least that far from the party's
// leading member leaves and comes back at it. Always 1.
int32_t CallBackFunyaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    const float distance = count >= 1 ? ArgFloat(args, count, 0, frame) : 5.0f;
    if (CFunyaManager* funya = GetFunyaManager()) funya->CallFunyaSquadsBack(distance);
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
