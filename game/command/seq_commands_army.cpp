// Built sequence command handlers: army battle.
// The family's other commands answer "not handled" until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/army_hit_results.h"
#include "game/army/army_mission_groups.h"
#include "game/army/army_unit_services.h"
#include "engine/foundation/hash.h"
#include "game/command/seq_command_args.h"
#include "game/command/seq_command_handlers.h"
#include "game/object/property_values.h"
#include "game/save/flag_queries.h"

namespace vesk::seq_cmd {

int32_t AlwaysTrueCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result != nullptr) result->SetInt(1);
    return 1;
}

// 10422 (troop id, route id as a name): the troop's easy route is replaced, or dropped for route 0.
// Without a running army battle nothing changes; the answer is 1 either way.
int32_t SetArmyTroopRouteCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 2 || result == nullptr) return kSeqCommandNotHandled;
    const uint32_t troopId = args[0].ToUnsigned(&frame);
    const uint32_t routeId = args[1].ToHash(&frame);
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) SetArmyGroupRoute(*data, troopId, routeId);
    result->Clear();
    result->SetInt(1);
    return kSeqCommandDone;
}

// 10403 (id, force, value): the forces of the id come out: with `force` through the mission
// groups' release; without it a waiting generation entry of the id starts at once, and only an
// id without one goes through the release. The answer is 1 either way.
int32_t GenerateArmyObjectCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t id = ArgHash(args, count, 0, frame);
    const bool force = count >= 2 && ArgBool(args, count, 1, frame);
    const uint32_t value = count >= 3 ? ArgUInt(args, count, 2, frame) : 0;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) {
        if (force || !StartArmyGenerate(*data, id, value)) {
            if (force || FindArmyGenerate(*data, id) == nullptr) ReleaseArmyGroup(*data, id, value, kArmyGroupDepth);
        }
    }
    return ResultInt(result, 1);
}

// 10411 (percent, full): the army's special gauge set (100 when full), within 0 and 100; filling it
// from below fires its trigger. 1 also without a running army battle.
int32_t SetArmyGaugeCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const float value = ArgBool(args, count, 1, frame) ? 100.0f : ArgFloat(args, count, 0, frame);
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) SetSpecialGauge(*data, value);
    return ResultInt(result, 1);
}

// 10413 (id, active): the forces of the id stop or go on.
int32_t SetArmyObjectEnabledCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData)
        SetArmyGroupStopped(*data, ArgHash(args, count, 0, frame), ArgBool(args, count, 1, frame), kArmyGroupDepth);
    return ResultInt(result, 1);
}

// 10418 (id, reason): the forces of the id are destroyed.
int32_t BreakArmyGroupCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint8_t reason = count >= 2 ? static_cast<uint8_t>(ArgUInt(args, count, 1, frame)) : 0;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) DestroyArmyGroup(*data, ArgHash(args, count, 0, frame), reason);
    return ResultInt(result, 1);
}

// 10407 (id): the first standing troop of the id that is not the player's own turns to the
// other side, else the first standing gimmick of the id; 1 when one did, else 0 (and 0 between
// battles).
int32_t SwitchArmySideCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t id = ArgHash(args, count, 0, frame);
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    for (uint32_t slot = 0; data != nullptr && id != 0 && slot < data->groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data->groups[slot];
        if (group.handle == 0 || group.groupId != id || group.destroyed != 0 || (group.side & kArmyGroupPlayer) != 0)
            continue;
        ChangeArmyGroupSide(*data, group, OppositeArmySideFlags(group.side), false);
        return ResultInt(result, 1);
    }
    for (uint32_t slot = 0; data != nullptr && id != 0 && slot < kArmyGimmickSlots; ++slot) {
        ARMY_BTL_GIMMICK& gimmick = data->gimmicks.records[slot];
        if (gimmick.handle == 0 || gimmick.destroyed != 0 || gimmick.id != id) continue;
        TurnArmyGimmickSide(*data, gimmick);
        return ResultInt(result, 1);
    }
    return ResultInt(result, 0);
}

// 10410 (gimmick id, active, [mode]): the gimmick is switched on (a gate closes) or off (a gate
// opens; a base off releases its links unless mode is 1). The answer is 1 either way.
int32_t SetArmyGimmickOpenCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const uint32_t mode = count >= 3 ? ArgUInt(args, count, 2, frame) : 0;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData)
        SetArmyGimmickActive(*data, ArgHash(args, count, 0, frame), ArgBool(args, count, 1, frame) ? 1 : 0, mode);
    return ResultInt(result, 1);
}

// 10421 (id, target id): the forces of the id take the gimmick as their target.
int32_t SetArmyObjectValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData)
        SetArmyGroupTarget(*data, ArgHash(args, count, 0, frame), ArgHash(args, count, 1, frame), kArmyGroupDepth);
    return ResultInt(result, 1);
}

// 10415 (phase): the mission's phase byte flag.
int32_t SetMissionPhaseCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    using varo::operator""_h;
    if (count == 0) return kSeqCommandNotHandled;
    static constexpr uint32_t kMissionPhase = "mission_phase"_h;
    vesk::SetTempMissionByteFlag(&kMissionPhase, static_cast<uint32_t>(ArgInt(args, count, 0, frame) & 0xFF));
    return ResultInt(result, 1);
}

// 10423 (condition, second condition): what the mission's victory condition texts show instead.
int32_t SetArmyVictoryConditionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                   uint32_t count) {
    using varo::operator""_h;
    if (count < 2) return kSeqCommandNotHandled;
    PropertyValues::Put("army_victory_condition_overwrite"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 0, frame)));
    PropertyValues::Put("army_victory_condition_overwrite2"_h, 0, varo::ParamValue::UInt(ArgHash(args, count, 1, frame)));
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
