// Built sequence command handlers: the army battle's timers, markers and purpose guide.
#include <bit>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_purpose.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"

namespace vesk::seq_cmd {

// 10404 (timer id, seconds): one of the mission's timers starts; a running id keeps its timer.
int32_t StartArmyTimerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData)
        StartBattleTimer(*data, ArgHash(args, count, 0, frame), ArgFloat(args, count, 1, frame));
    return ResultInt(result, 1);
}

// 10405 (timer id): the timers of the id end without their end, and the guide goes back to the
// default.
int32_t EndArmyTimerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData)
        EndPurposeTimer(*data, ArgHash(args, count, 0, frame), false);
    return ResultInt(result, 1);
}

// 10417 (timer id, seconds, [countdown text id]): the guide shows the countdown of that timer.
int32_t ShowArmyTimerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const TimerHandle timer = data != nullptr ? GetBattleTimer(*data, ArgHash(args, count, 0, frame)) : kInvalidTimerHandle;
    if (timer == kInvalidTimerHandle) return kSeqCommandNotHandled;
    ArmyPurposeRecord& shown = data->purpose.record;
    shown.timer = timer;
    shown.timerTextId = count >= 3 ? ArgHash(args, count, 2, frame) : 0;
    shown.time = ArgFloat(args, count, 1, frame);
    shown.shown = 1;
    return ResultInt(result, 1);
}

// 10419 (on, x, y, z, [value], [marker id]) sets a marker (its position kept as the floats' bits);
// (false, [marker id]) frees it. The marker without an id is "default".
int32_t SetArmyMarkerCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    using varo::operator""_h;
    if (count == 0) return kSeqCommandNotHandled;
    const bool on = ArgBool(args, count, 0, frame);
    if (on && count < 4) return kSeqCommandNotHandled;
    const uint32_t idArg = on ? 5 : 1;
    uint32_t key = count > idArg ? ArgHash(args, count, idArg, frame) : 0;
    if (key == 0) key = "default"_h;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) {
        if (on) {
            const uint32_t position[3] = {std::bit_cast<uint32_t>(ArgFloat(args, count, 1, frame)),
                                          std::bit_cast<uint32_t>(ArgFloat(args, count, 2, frame)),
                                          std::bit_cast<uint32_t>(ArgFloat(args, count, 3, frame))};
            SetMarker(*data, key, position, 0, count >= 5 ? ArgFloat(args, count, 4, frame) : 0.0f);
        } else {
            RemoveMarker(*data, key);
        }
    }
    return ResultInt(result, 1);
}

// 10420 (text id, [character id]): the guide of that text (its "TARGET_CHARA" the character),
// without a timer.
int32_t SetArmyGuideCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) {
        ArmyPurposeRecord record;
        record.textId = ArgHash(args, count, 0, frame);
        record.chara = count >= 2 ? ArgHash(args, count, 1, frame) : 0;
        data->purpose.text[0] = '\0';
        SetQuestGuide(*data, &record);
    }
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
