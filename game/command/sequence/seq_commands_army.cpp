// Built sequence command handlers: army battle.
// The family's other commands answer "not handled" until they are built here.
#include "engine/foundation/seq/seq_context.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_hit_results.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_player_units.h"
#include "game/army/army_purpose.h"
#include "game/army/units/army_unit_services.h"
#include "engine/foundation/hash.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/object/property_values.h"
#include "game/save/flags/flag_queries.h"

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

// 10403 (id, force, value): the forces of the id come out, announced first on the log: with
// `force` through the mission groups' release; without it a waiting generation entry of the id
// starts at once, and only an id without one goes through the release. The answer is 1 either way.
int32_t GenerateArmyObjectCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    const uint32_t id = ArgHash(args, count, 0, frame);
    const bool force = count >= 2 && ArgBool(args, count, 1, frame);
    const uint32_t value = count >= 3 ? ArgUInt(args, count, 2, frame) : 0;
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) {
        AnnounceArmyGroupAppearance(*data, id);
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

// 10409 (id): the mission's objective mark comes off the groups and gimmicks of the id; 1 when
// one carried it, else 0 (and 0 between battles).
int32_t ClearArmyAiMarkCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (count == 0) return kSeqCommandNotHandled;
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const bool cleared = data != nullptr && ClearArmyAiMark(*data, ArgUInt(args, count, 0, frame));
    return ResultInt(result, cleared ? 1 : 0);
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

// 10402 ([won]): the battle ends as won (true or no argument) or failed, unless its end is
// decided already; the main state takes it up once its end wait has run out. 0 between battles.
int32_t EndArmyBattleCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return ResultInt(result, 0);
    const bool won = count == 0 || ArgBool(args, count, 0, frame);
    data->SetResult(won ? kArmyResultCleared : kArmyResultFailed);
    return ResultInt(result, 1);
}

// 10406 (command set, add, player units, [selector]): a command set given to, or taken from, the
// AI records of the living units: the player's four (only the slot of a selector below 4), or
// every standing troop that is not the player's own (only the troops of a selector's id). Giving
// it to troops ends the mission timer named like the set first.
int32_t SetUnitCommandSetCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count < 3) return kSeqCommandNotHandled;
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return ResultInt(result, 1);
    const uint32_t setId = ArgUInt(args, count, 0, frame);
    const bool add = ArgBool(args, count, 1, frame);
    const bool hasSelector = count >= 4;
    const uint32_t selector = hasSelector ? ArgUInt(args, count, 3, frame) : 0;
    const auto apply = [&](ARMY_BTL_UNIT& unit) {
        if (add) {
            ARMY_UNIT_STATUS_REQUEST request;
            request.statusId = setId;
            AddUnitStatus(data->statuses, unit.statusRecord, request);
        } else {
            EndStatusById(data->statuses, unit.statusRecord, setId);
        }
    };
    if (ArgBool(args, count, 2, frame)) {
        for (uint32_t slot = 0; slot < kArmyPlayerUnits; ++slot) {
            if (hasSelector && selector < kArmyPlayerUnits && slot != selector) continue;
            ARMY_BTL_UNIT* unit = GetArmyUnit(*data, data->m_playerUnit[slot]);
            if (unit != nullptr && unit->dead == 0) apply(*unit);
        }
        return ResultInt(result, 1);
    }
    const uint32_t timerId = ArgHash(args, count, 0, frame);
    for (uint32_t slot = 0; slot < data->groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& troop = data->groups[slot];
        if (troop.handle == 0 || troop.destroyed != 0 || (troop.side & kArmyGroupPlayer) != 0) continue;
        if (selector != 0 && troop.groupId != selector) continue;
        for (uint32_t member = 0; member < 4; ++member) {
            ARMY_BTL_UNIT* unit = GetTroopUnit(*data, troop, member);
            if (unit == nullptr || unit->dead != 0) continue;
            if (add) EndPurposeTimer(*data, timerId, false);
            apply(*unit);
        }
    }
    return ResultInt(result, 1);
}

// 10412 (slot, value): the value pair of the player unit in the slot (a negative slot: all four)
// becomes (value, value).
int32_t SetPlayerUnitValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (count < 2) return kSeqCommandNotHandled;
    const int32_t chosen = ArgInt(args, count, 0, frame);
    const float value = ArgFloat(args, count, 1, frame);
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) {
        for (uint32_t slot = 0; slot < kArmyPlayerUnits; ++slot) {
            if (chosen >= 0 && static_cast<uint32_t>(chosen) != slot) continue;
            if (ARMY_BTL_UNIT* unit = GetArmyUnit(*data, data->m_playerUnit[slot])) {
                unit->scriptValues[0] = value;
                unit->scriptValues[1] = value;
            }
        }
    }
    return ResultInt(result, 1);
}

// 10416 (troop id, x, y, z, [yaw in degrees], [now]): troop 0 is the player's army: its start
// request is set (and with `now` it stands there at once); every troop of another id jumps there
// (position, move point and both yaws) with its two warp requests raised.
int32_t WarpArmyTroopCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t count) {
    if (count < 4) return kSeqCommandNotHandled;
    const uint32_t troopId = ArgUInt(args, count, 0, frame);
    const varo::TVector3 position{ArgFloat(args, count, 1, frame), ArgFloat(args, count, 2, frame),
                                  ArgFloat(args, count, 3, frame)};
    const float yaw = ArgFloat(args, count, 4, frame) * 0.017453292f;
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return ResultInt(result, 1);
    if (troopId == 0) {
        data->m_playerStart.set = 1;
        data->m_playerStart.position = position;
        data->m_playerStart.yaw = yaw;
        if (ArgBool(args, count, 5, frame)) WarpArmyPlayerNow(*data);
        return ResultInt(result, 1);
    }
    for (uint32_t slot = 0; slot < data->groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& troop = data->groups[slot];
        if (troop.handle == 0 || troop.groupId != troopId) continue;
        troop.position = position;
        troop.yaw = yaw;
        SetGroupTarget(troop, position, yaw);
    }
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
