// Built sequence command handlers: the running random dungeon's happenings, danger level and
// gauge, momodama and its bank, entrances and heads-up display. Without a running dungeon a
// command does nothing and still gives its result; without arguments one that takes them answers
// "not handled".
#include <algorithm>

#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/map/menu_random_dungeon.h"

namespace vesk::seq_cmd {

namespace seq_rd_detail {

int32_t SeqRdDoneInt(varo::ExprValue* result, int32_t value) {
    result->Clear();
    result->SetInt(value);
    return kSeqCommandDone;
}

}  // namespace seq_rd_detail

using seq_rd_detail::SeqRdDoneInt;

// 10480: the happening of the next floor (the low 8 bits of the type); the full recovery and the
// instant happenings act at once.
int32_t SetHappeningFloorCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    SetPendingHappening(args[0].ToUnsigned(&frame) & 0xFFu);
    result->Clear();
    result->SetInt(1);
    return kSeqCommandDone;
}

// 10481 (percent): every full 100 raises the level one step.
int32_t AddDangerGaugeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    AddDangerGauge(static_cast<float>(args[0].ToInt(&frame)));
    return SeqRdDoneInt(result, 1);
}

// 10482 (delta, signed 8 bits) -> the change applied.
int32_t ShiftDangerLevelCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                            uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    const int8_t delta = static_cast<int8_t>(args[0].ToInt(&frame) & 0xFF);
    return SeqRdDoneInt(result, ShiftDangerLevel(delta));
}

// 10483 (amount): the floor's momodama (scaled on a momodama happening), or the play data's total
// alone while the dungeon keeps gathering outside its floors.
int32_t AddMomodamaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    AddMomodama(args[0].ToInt(&frame));
    return SeqRdDoneInt(result, 1);
}

// 10484 (count): at most 999, compared unsigned (a negative count is a huge one and sets 999).
int32_t SetMomodamaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    const uint32_t value = args[0].ToUnsigned(&frame);
    SetMomodama(static_cast<int32_t>(std::min<uint32_t>(value, kMomodamaMax)));
    return SeqRdDoneInt(result, 1);
}

// 10485 (level, low 8 bits).
int32_t SetDangerLevelCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    SetDungeonDangerLevel(static_cast<int32_t>(args[0].ToUnsigned(&frame) & 0xFFu));
    return SeqRdDoneInt(result, 1);
}

// 10486 (percent, signed 8 bits): the gauge within 0..100.
int32_t SetDangerGaugeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    SetDangerGaugeInt(static_cast<int8_t>(args[0].ToInt(&frame) & 0xFF));
    return SeqRdDoneInt(result, 1);
}

// 10487 (kind, low 8 bits; value): the bank offered with a drawn grade.
int32_t SetMomodamaBankCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    const uint8_t kind = static_cast<uint8_t>(args[0].ToUnsigned(&frame) & 0xFFu);
    const uint32_t value = count > 1 ? args[1].ToUnsigned(&frame) : 0;
    OfferMomodamaBank(value, kind);
    return SeqRdDoneInt(result, 1);
}

// 10488 (entrance id) -> 0 when the entrance was already open, else 1.
int32_t OpenDungeonEntranceCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    return SeqRdDoneInt(result, OpenDungeonEntrance(args[0].ToHash(&frame)));
}

// 10489: the heads-up display shows the floor's values again.
int32_t RefreshDungeonHudCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result == nullptr) return kSeqCommandNotHandled;
    UpdateRandomDungeonHud();
    return SeqRdDoneInt(result, 1);
}

// 10490 -> the momodama rate, at least 1.0; 0.0 outside a dungeon.
int32_t GetMomodamaRateCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    result->SetFloat(GetMomodamaRate());
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
