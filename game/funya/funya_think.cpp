// The funya's think step: each frame every unit is looked at and asked, through commands, what to
// do next (die when its hit points are gone, answer its squad's order, hop up a wall, fall over
// now and then, catch up when left behind); orders pending for the squads are taken in the same
// pass. Running tasks are never changed directly. A lost unit is dismissed here.
#include <algorithm>
#include <cmath>

#include "engine/effect/effect_manager.h"

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_status_queries.h"
#include "game/effect/status_eff_component.h"
#include "game/model/model_controller.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_think_detail {

// A uniform draw in [0, 1] from random channel 5 (0 without the channel).
float ThinkDraw5() {
    varo::IRand* random = varo::GetRandomChannel(5);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

MapObject* ThinkObjectOf(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

FUNYA_CMD ThinkCommand(int32_t index, uint32_t unit) {
    FUNYA_CMD command;
    command.index = index;
    command.unit = unit;
    return command;
}

// Farther than this (in three axes) a unit vanishes and shows up again by what it follows.
constexpr float kCatchUpDistance = 15.0f;
// The squad slots' state bits 1, 2 and 4 that pick the squad an attack request is for.
constexpr uint32_t kAttackRequestSlotBits = 22;
constexpr uint16_t kSummonedSquadSlot = 5;
constexpr uint32_t kEngageEventKind = 10;
constexpr float kFallenOutDepth = -1000.0f;
constexpr float kDroppedDepth = -4.0f;
constexpr uint32_t kDropMapId = varo::ConstCrc32("b50");
constexpr uint32_t kRemovedEffect = varo::ConstCrc32("eb05100");

// The field object is built or being built (its state 2, 3 or 4).
bool IsFunyaObjectInPlay(const MapObject& object) {
    return object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging ||
           object.loadState == kMapObjectLoadReady;
}

// Whether a position lies outside the area of the play state's mode value: the area of the
// battle it names, when that battle has one with an extent (none: not outside).
bool IsOutsidePlayModeArea(uint32_t mode, const varo::TVector3& position) {
    if (mode == 0) return false;
    const auto* group = GetEnemyGenerateManagerInstance().FindEncounter(mode);
    if (group == nullptr || group->areaB.a <= 0.0f) return false;
    return !AreaShape::ContainsPoint(group->areaB, position, 0.0f);
}

}  // namespace funya_think_detail

using namespace funya_think_detail;

void CFunyaManager::DismissFunyaUnit(uint32_t unitHandle) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return;
    const FunyaMemberHandle member{unit->memberHandle};
    FUNYA_SQUAD* squad = GetSquad(member.Slot());
    if (!member.IsLeader()) {
        const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
        if (leader != nullptr) {
            ReleaseFunyaFollower(unitHandle);
            return;
        }
    } else if (squad != nullptr) {
        for (uint32_t i = 0; i < kFunyaSquadMemberCount; ++i) {
            const uint32_t other = squad->members[i];
            if (other != 0 && other != unitHandle) ReleaseFunyaFollower(other);
        }
        RemoveFunyaSquadFromParty(unit->squadChara, unit->wild != 0);
    }
    ReleaseFunyaUnit(unitHandle);
}

void CFunyaManager::ThinkFunyaUnit(FUNYA_UNIT& unit) {
    FUNYA_CHARA* chara = m_chara.GetChara(unit.charaHandle);
    const MapObject* object = chara != nullptr ? ThinkObjectOf(chara->m_charaHandle) : nullptr;
    if (object == nullptr) return;
    const FunyaMemberHandle member{unit.memberHandle};
    const uint16_t slot = member.Slot();
    const FUNYA_SQUAD* squad = GetSquad(slot);
    FUNYA_UNIT* squadLeader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
    const bool isLeader = slot != 0 && member.IsLeader();
    // A member is a unit of a squad whose leader is another unit.
    const bool isMember = !isLeader && squadLeader != nullptr && squadLeader != &unit;
    const FUNYA_UNIT& leader = isMember ? *squadLeader : unit;

    // A squad motion that has lost its action is cancelled for the squad.
    if (unit.motionOrderState == 3 && slot != 0 && (chara->m_jumpPlayId != 0 || chara->m_sidePlayId == 0)) {
        FUNYA_SQUAD_MOTION_REQ cancel;
        cancel.squad = static_cast<int16_t>(slot);
        cancel.cancel = 1;
        m_requests.Push(kFunyaRequestSquadMotion, 0, cancel);
    }
    // Absorbed or hit away: the battle has it. An absorb shot whose target went is retried; the
    // lost record is freed here, or the retry's shot would find it busy and the unit would wait
    // for good.
    if (unit.battleMode == 3) {
        FUNYA_ABSORB* record = GetFunyaAbsorb(m_absorbs, unit.unitHandle);
        if (record != nullptr && record->unitHandle == unit.unitHandle && record->state == kFunyaAbsorbLost) {
            ResetFunyaAbsorb(*record);
            FUNYA_CMD retry = ThinkCommand(kFunyaCmdAbsorb, unit.unitHandle);
            retry.target = FUNYA_TARGET{unit.engagedChara, kFunyaTargetBattleChara};
            IssueFunyaCommand(m_context, retry);
        }
        return;
    }
    if (unit.battleMode == 4) return;
    if (unit.remove != 0) {
        // A unit taken off the field leaves in a puff the size of its body.
        if (IsFunyaObjectInPlay(*object)) {
            varo::EFFECT_PLAY_PARAM puff;
            varo::InitEffectPlayParam(&puff);
            puff.effectId = kRemovedEffect;
            puff.position = object->position;
            const float size = object->charaSize.valid != 0 ? std::max(object->charaSize.height, object->charaSize.radius) : 0.0f;
            const float scale = std::max(1.0f, size);
            puff.scale = varo::TVector3(scale, scale, scale);
            puff.flagA = 5;
            varo::CreateEffect(puff);
        }
        DismissFunyaUnit(unit.unitHandle);
        return;
    }
    if (unit.dying != 0) return;
    if (isMember && unit.hitPoints == 0 && unit.wild == 0) {
        IssueFunyaCommand(m_context, ThinkCommand(kFunyaCmdDeath, unit.unitHandle));
        return;
    }
    // Calls: the members of a called leader come to it and leave again when the call ends; a held
    // leader is called and keeps its battle movement (one standing outside the battle's area is
    // first brought to the party's leader); a leader called but no longer held lets go.
    if (unit.hitPoints > 0 || isLeader || unit.wild != 0) {
        if (isMember) {
            if (leader.called != 0 && unit.called == 0 && unit.present == 0 && leader.leaving == 0) {
                FUNYA_CMD come = ThinkCommand(kFunyaCmdAppear, unit.unitHandle);
                come.target = FUNYA_TARGET{leader.unitHandle, kFunyaTargetUnit};
                SetKeyedSlot12(come.params, "CALL"_h, 1);
                IssueFunyaCommand(m_context, come);
                return;
            }
            if (leader.called == 0 && unit.called != 0 && unit.present != 0) {
                FUNYA_CMD leave = ThinkCommand(kFunyaCmdDisappear, unit.unitHandle);
                SetKeyedSlot12(leave.params, "RECALL"_h, 1);
                SetCmdParamFloat(leave.params, "DELAY"_h, 0.5f * ThinkDraw5());
                IssueFunyaCommand(m_context, leave);
                return;
            }
        } else if (isLeader && unit.hold != 0 && unit.called == 0) {
            if (IsOutsidePlayModeArea(GetPlayModeValue(), object->position)) {
                FUNYA_CMD back = ThinkCommand(kFunyaCmdLeaveAndReturn, unit.unitHandle);
                back.target = GetPartyLeaderTarget();
                IssueFunyaCommand(m_context, back);
            }
            IssueFunyaCommand(m_context, ThinkCommand(kFunyaCmdCall, unit.unitHandle));
            FUNYA_TASK_REQ held;
            InitFunyaTaskReq(held);
            held.task = kFunyaTaskHeldAttack;
            held.unit = unit.unitHandle;
            IssueFunyaUnitTask(m_context, held);
        } else if (isLeader && unit.called != 0 && unit.hold == 0) {
            IssueFunyaCommand(m_context, ThinkCommand(kFunyaCmdClearCall, unit.unitHandle));
        }
    }
    // Away: a squad sent off (its leader for its squad motion time) comes back when its leader is
    // back or the time has run out; its members follow their leader away.
    if (unit.leaving != 0) {
        if ((isMember && leader.leaving == 0) || (!isMember && unit.motionTime <= 0.0f)) {
            FUNYA_CMD back = ThinkCommand(kFunyaCmdAppear, unit.unitHandle);
            back.target = FUNYA_TARGET{leader.unitHandle, kFunyaTargetUnit};
            SetKeyedSlot12(back.params, "AWAY"_h, 1);
            IssueFunyaCommand(m_context, back);
        }
        return;
    }
    if (isMember && leader.leaving != 0) {
        FUNYA_CMD leave = ThinkCommand(kFunyaCmdDisappear, unit.unitHandle);
        SetKeyedSlot12(leave.params, "AWAY"_h, 1);
        SetCmdParamFloat(leave.params, "DELAY"_h, 0.5f * ThinkDraw5());
        IssueFunyaCommand(m_context, leave);
        return;
    }
    if (!isMember && unit.motionTime > 0.0f) {
        FUNYA_CMD leave = ThinkCommand(kFunyaCmdDisappear, unit.unitHandle);
        SetKeyedSlot12(leave.params, "AWAY"_h, 1);
        IssueFunyaCommand(m_context, leave);
        return;
    }
    if (unit.present == 0) return;

    // A member joins its leader's skill blow on the leader's battle character.
    if (isMember && unit.leaving == 0 && leader.blows[1] != 0 && unit.blows[1] == 0) {
        FUNYA_REQUEST join;
        join.subjectId = unit.unitHandle;
        join.otherId = leader.engagedChara;
        join.count = kFunyaTargetBattleChara;
        join.kind = kEngageEventKind;
        SetKeyedSlot12(join.params, "SKILL"_h, 1);
        GetFunyaRequestQueue().Push(join);
    }
    // Engaged: it goes for the battle character as soon as it is free.
    if (unit.battleMode == 1 && (!m_chara.IsAnyActionPlaying(unit.charaHandle) || unit.battleCounter != 0)) {
        FUNYA_CMD absorb = ThinkCommand(kFunyaCmdAbsorb, unit.unitHandle);
        absorb.target = FUNYA_TARGET{unit.engagedChara, kFunyaTargetBattleChara};
        SetKeyedSlot12(absorb.params, "NON_ACT"_h, unit.battleCounter);
        SetCmdParamFloat(absorb.params, "DELAY"_h, 0.3f * ThinkDraw5());
        IssueFunyaCommand(m_context, absorb);
        return;
    }
    // The squad's order reaches its leader, and the leader's order its members.
    const FUNYA_SQUAD_ORDER* pending = isLeader ? GetSquadOrder(slot) : nullptr;
    if (pending != nullptr && pending->pending != 0) {
        const FUNYA_SQUAD_ORDER& order = *pending;
        FUNYA_CMD answer = ThinkCommand(kFunyaCmdAttackResponse, unit.unitHandle);
        answer.target = order.first;
        SetKeyedSlot12(answer.params, "ORDER"_h, order.order);
        SetKeyedSlot12(answer.params, "SKILL"_h, order.extra);
        if (order.second.kind == kFunyaTargetBattleChara) {
            SetKeyedSlot12(answer.params, "CMD_TRG"_h, static_cast<int32_t>(order.second.value));
        }
        IssueFunyaCommand(m_context, answer);
        return;
    }
    if (isMember && (unit.orderedCmdId != leader.orderedCmdId || !(unit.orderTarget == leader.orderTarget))) {
        FUNYA_CMD answer = ThinkCommand(kFunyaCmdAttackResponse, unit.unitHandle);
        answer.target = leader.orderTarget;
        SetKeyedSlot12(answer.params, "ORDER"_h, static_cast<int32_t>(leader.orderedCmdId));
        IssueFunyaCommand(m_context, answer);
        return;
    }
    // A leader told to use a skill uses its technique's command on the order's target.
    if (isLeader && unit.skillFlag != 0) {
        const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
        const TechnicRecord* technic = technics != nullptr ? technics->FindBattleTechnicRecord(unit.skillFlag) : nullptr;
        if (technic != nullptr) {
            FUNYA_CMD skill = ThinkCommand(kFunyaCmdTechnique, unit.unitHandle);
            skill.target = unit.orderTarget;
            if (unit.triggerTarget.kind == kFunyaTargetBattleChara) {
                SetKeyedSlot12(skill.params, "CMD_TRG"_h, static_cast<int32_t>(unit.triggerTarget.value));
            }
            SetKeyedSlot12(skill.params, "CMDID"_h, static_cast<int32_t>(technic->secondKey));
            SetKeyedSlot12(skill.params, "ORDER"_h, 1);
            // The summoned squad answers as one: each of its units counts as ordered.
            if (slot == kSummonedSquadSlot) {
                for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
                    FUNYA_UNIT& each = *GetFunyaUnitRecord(i);
                    if (each.unitHandle != 0 && FunyaMemberHandle{each.memberHandle}.Slot() == kSummonedSquadSlot) each.ordered = 1;
                }
            }
            IssueFunyaCommand(m_context, skill);
            return;
        }
    }
    // The squad the squad slots' state picks asks for its slot's target together.
    if (isLeader && PickFunyaSquadSlotByBits(kAttackRequestSlotBits) == slot) {
        FUNYA_CMD request = ThinkCommand(kFunyaCmdAttackRequest, unit.unitHandle);
        request.target = m_slots[slot - 1].target;
        IssueFunyaCommand(m_context, request);
        return;
    }
    // A wall ahead: it jumps up. The idle tick: it falls over by itself now and then.
    if (chara->m_stepBlocked != 0) {
        FUNYA_CMD hop = ThinkCommand(kFunyaCmdHeight, unit.unitHandle);
        SetCmdParamFloat(hop.params, "HEIGHT"_h, 12.0f);
        IssueFunyaCommand(m_context, hop);
        return;
    }
    if (chara->m_tickFlag != 0) {
        FUNYA_CMD fall = ThinkCommand(kFunyaCmdKnockOver, unit.unitHandle);
        SetKeyedSlot12(fall.params, "SELF"_h, 1);
        IssueFunyaCommand(m_context, fall);
        return;
    }
    if (chara->m_followRequested != 0) return;

    // Catching up with what it follows: a member its leader, a leader its follow target or the
    // party's leading member.
    const MapObject* followed = nullptr;
    if (isMember) {
        const FUNYA_CHARA* leaderChara = m_chara.GetChara(leader.charaHandle);
        followed = leaderChara != nullptr ? ThinkObjectOf(leaderChara->m_charaHandle) : nullptr;
    } else {
        if (HasFunyaTask(m_context, unit.unitHandle, kFunyaTaskWalk)) return;
        const FUNYA_TARGET target = unit.followTarget.kind == kFunyaTargetFieldObject ? unit.followTarget : GetPartyLeaderTarget();
        followed = ThinkObjectOf(static_cast<uint32_t>(target.value));
    }
    if (followed == nullptr) return;
    const float dx = object->position.x - followed->position.x;
    const float dy = object->position.y - followed->position.y;
    const float dz = object->position.z - followed->position.z;
    const bool fallenOut = dy < kFallenOutDepth;
    // On the map "b50" a unit a few metres below what it follows has dropped off a ledge it
    // cannot climb back: it comes back however near it is.
    const CScnGameWorld* world = GetScnGameWorld();
    const bool dropped = dy < kDroppedDepth && world != nullptr && world->GetWorldMapId() == kDropMapId;
    if (isLeader && unit.hold != 0 && !fallenOut && !dropped) return;
    if (!fallenOut && (m_chara.IsAnyActionPlaying(unit.charaHandle) || HasFunyaTask(m_context, unit.unitHandle, kFunyaTaskRangedOrLeap))) {
        return;
    }
    if (!dropped && dx * dx + dy * dy + dz * dz <= kCatchUpDistance * kCatchUpDistance) return;
    FUNYA_CMD catchUp = ThinkCommand(kFunyaCmdLeaveAndReturn, unit.unitHandle);
    catchUp.target = FUNYA_TARGET{followed->handle, kFunyaTargetFieldObject};
    IssueFunyaCommand(m_context, catchUp);
}

void CFunyaManager::RunFunyaSquadOrders(float /*dt*/) {
    // A squad ordered back or forward shows it on every unit of the squad.
    bool anyPending = false;
    uint32_t visuals[kFunyaSquadCount] = {};
    for (uint32_t k = 0; k < kFunyaSquadCount; ++k) {
        const FUNYA_SQUAD_ORDER& order = m_orders[k];
        if (order.pending == 0) continue;
        anyPending = true;
        visuals[k] = order.order == 1 ? "funyaReturn"_h : (order.order == 2 ? "funyaGo"_h : 0u);
    }
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0) continue;
        ThinkFunyaUnit(unit);
        const uint16_t slot = FunyaMemberHandle{unit.memberHandle}.Slot();
        const uint32_t visual = unit.unitHandle != 0 && slot >= 1 && slot <= kFunyaSquadCount ? visuals[slot - 1] : 0;
        const FUNYA_CHARA* chara = visual != 0 ? m_chara.GetChara(unit.charaHandle) : nullptr;
        const MapObject* object = chara != nullptr ? ThinkObjectOf(chara->m_charaHandle) : nullptr;
        varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
        if (CStatusEffComponent* status = FindOrAddStatusEffComponent(model, false)) {
            const uint32_t shown = status->Start(nullptr, visual, 0);
            const STATUS_EFF_PARAM* param = shown != CStatusEffComponent::kNoHandle ? status->GetParam(shown) : nullptr;
            if (param != nullptr && param->nameHash == visual && param->IsShowing())
                TraceRun("funya: unit 0x%08X shows status visual 0x%08X", unit.unitHandle, visual);
        }
    }
    if (anyPending) PlayGameSoundCue(GetGameSoundManager(), nullptr, "bt0037"_h, nullptr);
    for (FUNYA_SQUAD_ORDER& order : m_orders) order.pending = 0;
}

}  // namespace vesk
