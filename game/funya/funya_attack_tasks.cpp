// The funya's fight and squad tasks: the held squad's battle movement and its distance bands, the
// ordered or chosen command that becomes the squad's battle command, a skill or the members'
// attack, the attack request and the squad motion round the leader, and the blows, falls, motions
// and hits away that fling a unit. The task table of funya_commands.cpp names them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/game_data_root.h"
#include "game/effect/status_eff_component.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_support.h"
#include "game/funya/funya_task_helpers.h"
#include "game/model/model_controller.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace funya_commands_detail {

// ---- task 3: battle movement ----

// Approach and back-off distances {approach beyond, back off inside} by the last move: a standing
// unit starts approaching beyond 5.5 and backing off inside 3; a moving one keeps approaching down
// to 4 and backing off out to 5.
constexpr float kBattleBands[2][2] = {{5.5f, 3.0f}, {4.0f, 5.0f}};
constexpr float kBattleSideStrength = 5.0f;
constexpr float kBattleObstacleRadius = 3.0f;
constexpr float kBattleObstacleStrength = 3.0f;
constexpr float kBattleObstacleReach = 10.0f;
constexpr float kBattleStandSpeed = 0.2f;
constexpr uint32_t kBattleWallFilter = 0x1;

struct SteerSums {
    float side[3] = {};
    float repulse[3] = {};
};

// One obstacle's share of the steering along `ray` (its length the ray's): a sideways push away
// from the ray's line where it passes the obstacle, and a push away from an obstacle nearer than
// its radius (a radius below 0: no push).
void AvoidFunyaObstacle(SteerSums& sums, const float (&from)[3], const float (&ray)[3], const varo::TVector3& at,
                        float radius, float strength) {
    const float o[3] = {at.x - from[0], at.y - from[1], at.z - from[2]};
    const float length = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
    if (o[1] > 1.0f || length > kBattleObstacleReach || length == 0.0f) return;
    const float rayLength = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
    const float c = rayLength > 0.0f ? (o[0] * ray[0] + o[1] * ray[1] + o[2] * ray[2]) / (rayLength * rayLength) : 0.0f;
    if (c > 0.0f && c < 1.0f) {
        const float p[3] = {c * ray[0] - o[0], c * ray[1] - o[1], c * ray[2] - o[2]};
        const float pl = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (pl > 0.0f) {
            for (uint32_t a = 0; a < 3; ++a) sums.side[a] += p[a] / pl * kBattleSideStrength / pl;
        }
    }
    if (length < radius) {
        for (uint32_t a = 0; a < 3; ++a) sums.repulse[a] -= o[a] / length * strength / length;
    }
}

// A wall ray from `origin` along the horizontal (x, z); true with the hit point.
bool CastFunyaWallRay(const float (&origin)[3], float x, float z, float length, float (&hit)[3]) {
    const float direction[3] = {x, 0.0f, z};
    return varo::RaycastHitPoint(origin, direction, length, kBattleWallFilter, hit);
}

// The attack type a unit's attacks take from its first technique's value: 1 thrown, 2 magic,
// anything else a leap (3).
int32_t FunyaAttackTypeOf(const FUNYA_UNIT& unit) {
    const int32_t value = unit.techniques[0].commandValue & 0xFF;
    return value == 1 || value == 2 ? value : 3;
}

// Never finishes while it applies: the unit keeps its battle distance from what it fights,
// steering round the other squads, its own squad and the battle's characters; a standing leader
// orders its squad's attack or support on the target its attack choice picked.
int32_t RunBattleMoveTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    CFunyaManager* manager = GetFunyaManager();
    const bool battleSet = GetCmdParamInt(task.params, "BATTLE"_h) != 0;
    if (battleSet && unit.hold == 0) return kFunyaTaskFinished;
    const bool attacking =
        GetCmdParamInt(task.params, "ATTACK"_h) != 0 && (manager == nullptr || manager->attackBlocked == 0);
    FUNYA_TARGET target = task.target;
    FUNYA_ATTACK_CHOICE choice;
    bool chosen = false;
    if (attacking) {
        if (!ChooseFunyaAttack(choice, unit.unitHandle) || choice.target.kind == kFunyaTargetNone) {
            return kFunyaTaskFinished;
        }
        target = choice.target;
        chosen = true;
        // An ally the choice took without a technique is one to keep up with.
        if (choice.ally != 0 && choice.byTechnique == 0) {
            FUNYA_TASK follow = task;
            const MapObject* ally = ActiveBattleTargetObject(choice.target);
            follow.target = ally != nullptr ? FUNYA_TARGET{ally->handle, kFunyaTargetFieldObject} : unit.followTarget;
            RunFollowTask(context, follow);
            return kFunyaTaskRunning;
        }
    }
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr) return kFunyaTaskFinished;
    const MapObject* aimed = target.kind == kFunyaTargetBattleChara ? ActiveBattleTargetObject(target)
                             : target.kind == kFunyaTargetFieldObject ? FieldObjectOf(static_cast<uint32_t>(target.value))
                                                                      : nullptr;
    // A character is struck at the part the targeting picks on it, when it has one.
    varo::TVector3 point = aimed != nullptr ? aimed->position : self->position;
    if (aimed != nullptr && target.kind == kFunyaTargetBattleChara) FunyaAimPoint(target, point);
    const float radius = aimed != nullptr && aimed->charaSize.valid != 0 ? aimed->charaSize.radius : 0.0f;

    // The distance band, with the slot's approach and back-off bytes as its memory.
    float dx = point.x - self->position.x;
    float dz = point.z - self->position.z;
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    const float k = horizontal - radius;
    const float(&band)[2] = kBattleBands[subject.chara->m_lastMoveMode == kFunyaMoveStop ? 0 : 1];
    FUNYA_TASK_SLOT& slot = *subject.slot;
    const bool wasApproaching = slot.approaching != 0;
    const float ux = horizontal > 0.0f ? dx / horizontal : 0.0f;
    const float uz = horizontal > 0.0f ? dz / horizontal : 0.0f;
    float move[3] = {};
    float ray[3] = {};
    bool decided = false;
    if (slot.backingOff == 0) {
        if (k > band[0]) {
            slot.approaching = 1;
            move[0] = ux * (k - band[0]);
            move[2] = uz * (k - band[0]);
            ray[0] = ux * k;
            ray[2] = uz * k;
            decided = true;
        } else {
            slot.approaching = 0;
        }
    }
    if (!decided && !wasApproaching) {
        if (k >= band[1]) {
            slot.backingOff = 0;
        } else {
            slot.backingOff = 1;
            move[0] = -ux * (band[1] - k);
            move[2] = -uz * (band[1] - k);
            ray[0] = -ux * (band[1] - k);
            ray[2] = -uz * (band[1] - k);
        }
    }

    // Steering round what stands near.
    SteerSums sums;
    const float from[3] = {self->position.x, self->position.y, self->position.z};
    const uint16_t ownSlot = FunyaMemberHandle{unit.memberHandle}.Slot();
    for (uint32_t s = 1; manager != nullptr && s <= kFunyaSquadCount; ++s) {
        const FUNYA_SQUAD* squad = manager->GetSquad(s);
        if (squad == nullptr || squad->slot == 0) continue;
        for (uint32_t i = 0; i < kFunyaSquadMemberCount; ++i) {
            const FUNYA_UNIT* other = GetFunyaUnit(squad->members[i]);
            if (other == nullptr || other == &unit) continue;
            if (s != ownSlot && i != 0) continue;  // of the other squads, their leaders only
            varo::TVector3 at;
            if (!subject.charas->GetObjectPosition(other->charaHandle, at)) continue;
            if (s == ownSlot) {
                AvoidFunyaObstacle(sums, from, ray, at, -1.0f, 0.0f);
            } else {
                AvoidFunyaObstacle(sums, from, ray, at, kBattleObstacleRadius, kBattleObstacleStrength);
            }
        }
    }
    if (CBattleManager* battle = GetBattleManager()) {
        // The character it fights is its distance band's business, not an obstacle.
        for (const BtlCharaWork& chara : battle->m_charas) {
            if (chara.inUse == 0 || chara.active == 0) continue;
            if (target.kind == kFunyaTargetBattleChara && chara.inUse == target.value) continue;
            const MapObject* body = FieldObjectOf(chara.objectHandle);
            if (body == nullptr) continue;
            const float bodyRadius = body->charaSize.valid != 0 ? body->charaSize.radius : 0.0f;
            AvoidFunyaObstacle(sums, from, ray, body->position, bodyRadius + kBattleObstacleRadius, kBattleObstacleStrength);
            // Its breakable and targetable parts stand in the way too.
            for (const CBattleCharaPartData* part = battle->m_partDataList.First(chara.inUse); part != nullptr;
                 part = battle->m_partDataList.Next(part)) {
                varo::TVector3 at;
                if (FunyaPartObstaclePosition(*battle, *part, at)) {
                    AvoidFunyaObstacle(sums, from, ray, at, kBattleObstacleRadius, kBattleObstacleStrength);
                }
            }
        }
    }
    for (uint32_t a = 0; a < 3; ++a) move[a] += sums.side[a] + sums.repulse[a];
    move[1] = 0.0f;
    float speed = std::sqrt(move[0] * move[0] + move[2] * move[2]);
    int32_t mode = kFunyaMoveStop;
    const bool standing = subject.chara->m_lastMoveMode == kFunyaMoveStop;
    if (speed >= kBattleStandSpeed) {
        if (speed > 1.0f) mode = kFunyaMoveRun;
        else if ((!standing && speed > 0.0f) || (standing && speed > 0.25f)) mode = kFunyaMoveWalk;
    }

    // A leader feels for walls ahead; walls on both sides send it straight to the party's leader.
    if (IsLeaderUnit(unit) && mode != kFunyaMoveStop) {
        const float yaw = self->rotation.y;
        const float fx = std::sin(yaw), fz = std::cos(yaw);
        const float origin[3] = {self->position.x, self->position.y + 1.0f, self->position.z};
        float hit[3] = {};
        if (CastFunyaWallRay(origin, fx, fz, 1.0f, hit)) {
            float right[3] = {}, left[3] = {};
            const bool rightHit = CastFunyaWallRay(origin, fz, -fx, 1.5f, right);
            const bool leftHit = CastFunyaWallRay(origin, -fz, fx, 1.5f, left);
            const auto push = [&](const float (&at)[3]) {
                const float ox = at[0] - origin[0], oz = at[2] - origin[2];
                const float h = std::sqrt(ox * ox + oz * oz);
                if (h > 0.0f) {
                    move[0] -= 3.0f / h * (ox / h);
                    move[2] -= 3.0f / h * (oz / h);
                }
            };
            if (rightHit && leftHit) {
                CScnGameWorld* world = GetScnGameWorld();
                const MapObject* partyLeader = world != nullptr ? FieldObjectOf(GetControlledPartyHandle(*world)) : nullptr;
                if (partyLeader != nullptr) {
                    move[0] = partyLeader->position.x - self->position.x;
                    move[2] = partyLeader->position.z - self->position.z;
                }
            } else if (rightHit) {
                push(right);
            } else if (leftHit) {
                push(left);
            }
        }
    }

    // The heading eases toward the new one.
    const float length = std::sqrt(move[0] * move[0] + move[2] * move[2]);
    float heading[3] = {length > 0.0f ? move[0] / length : 0.0f, 0.0f, length > 0.0f ? move[2] / length : 0.0f};
    if (task.firstRun == 0) {
        const float* previous = slot.steerDirection;
        const float pl = std::sqrt(previous[0] * previous[0] + previous[2] * previous[2]);
        if (pl > 0.0f) {
            heading[0] = 0.1f * heading[0] + 0.9f * previous[0] / pl;
            heading[2] = 0.1f * heading[2] + 0.9f * previous[2] / pl;
        }
    }
    for (uint32_t a = 0; a < 3; ++a) {
        heading[a] *= speed;
        slot.steerDirection[a] = heading[a];
    }

    // A standing leader hands its squad the attack, or gives the support its technique chose.
    if (chosen && standing && mode == kFunyaMoveStop && IsLeaderUnit(unit)) {
        FUNYA_CMD command = CommandFor(kFunyaCmdTechnique, unit.unitHandle);
        command.target = target;
        const bool support = choice.byTechnique != 0 && choice.commandId != 0;
        SetKeyedSlot12(command.params, "ATTACK"_h, support ? 0 : 1);
        SetKeyedSlot12(command.params, "SUPPORT"_h, support ? 1 : 0);
        SetKeyedSlot12(command.params, "CMDID"_h, static_cast<int32_t>(choice.commandId));
        SetKeyedSlot12(command.params, "ATK_TYPE"_h, FunyaAttackTypeOf(unit));
        IssueFunyaCommand(context, command);
    }
    FUNYA_MOVE_REQ request;
    request.m_pos[0] = self->position.x;
    request.m_pos[1] = self->position.y;
    request.m_pos[2] = self->position.z;
    request.m_yaw = self->rotation.y;
    request.m_dir[0] = heading[0];
    request.m_dir[2] = heading[2];
    request.m_targetYaw = std::atan2(heading[0], heading[2]);
    request.m_speed = -1.0f;
    request.m_mode = mode;
    subject.charas->SetMoveRequest(unit.charaHandle, request);
    return kFunyaTaskRunning;
}

// Task 2: while the unit is held it keeps a battle movement with attacks queued (a repeat only
// refreshes the queued one's parameters).
int32_t RunHeldAttackTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    FUNYA_UNIT* unit = GetFunyaUnit(task.unit);
    if (unit == nullptr || unit->hold == 0) return kFunyaTaskFinished;
    FUNYA_TASK_REQ request;
    InitFunyaTaskReq(request);
    request.task = kFunyaTaskBattleMove;
    request.unit = unit->unitHandle;
    SetKeyedSlot12(request.params, "ATTACK"_h, 1);
    SetKeyedSlot12(request.params, "BATTLE"_h, 1);
    IssueFunyaUnitTask(context, request);
    return kFunyaTaskRunning;
}

// The squad slots' state bits 1, 2 and 4 that pick the squad an attack request is for.
constexpr uint32_t kFunyaAttackRequestBits = 22;
// The trigger rows of a squad's attack request.
constexpr uint8_t kFunyaAttackRequestTrigger = 177;
// The names of the squad motion's two sets (the leader's, the members').
constexpr uint32_t kFunyaSquadMotionSet = varo::ConstCrc32("funyaSquadMotion");
constexpr uint32_t kFunyaSquadMotionSet2 = varo::ConstCrc32("funyaSquadMotion2");
// The event that reports an order to the other squads.
constexpr uint32_t kFunyaOrderReportEventKind = 15;
// The event that reports a unit's fall.
constexpr uint32_t kFunyaKnockOverReportEventKind = 1;
// The engagement event a skill becomes.
constexpr uint32_t kFunyaEngageEventKind = 10;
// A battle command's recast time: the recast groups are not part of the command table as read,
// so every command takes the time of one without a group.
constexpr float kFunyaCmdRecastTime = 20.0f;
// A command of this type is a skill, not a battle command.
constexpr uint8_t kFunyaSkillCmdType = 28;

const BtlCmdRecord* FindFunyaBattleCmd(uint32_t cmdId) {
    const GameDataRoot* root = cmdId != 0 ? GetGameDataRoot() : nullptr;
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    return table != nullptr && table->IsLoaded() ? table->FindBattleCmdRecord(cmdId) : nullptr;
}

// Tasks 5 and 6: the command a squad was ordered or chose for a battle character. Its cooldowns
// and counters are taken, a battle command goes to the battle as the squad's, a skill becomes an
// engagement of the unit, and an attack is handed to the squad's other members.
int32_t RunOrderedCommandTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    const int32_t cmdId = GetCmdParamInt(task.params, "CMDID"_h);
    const bool attack = GetCmdParamInt(task.params, "ATTACK"_h) != 0;
    const bool support = GetCmdParamInt(task.params, "SUPPORT"_h) != 0;
    const bool order = GetCmdParamInt(task.params, "ORDER"_h) != 0;
    const bool mimic = GetCmdParamInt(task.params, "MIMIC"_h) != 0;
    const bool passive = GetCmdParamInt(task.params, "PASSIVE"_h) != 0;
    if (cmdId != 0 && order) {
        unit.orderedCmdId = 0;
        unit.orderTarget = FUNYA_TARGET{};
        unit.triggerTarget = FUNYA_TARGET{};
        unit.skillFlag = 0;
    }
    const MapObject* target = ActiveBattleTargetObject(task.target);
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (target == nullptr || self == nullptr) return kFunyaTaskFinished;
    TurnTowardPoint(subject, *self, target->position.x, target->position.z);
    const uint16_t squadSlot = FunyaMemberHandle{unit.memberHandle}.Slot();
    CFunyaManager* manager = GetFunyaManager();
    if (squadSlot != 0 && cmdId != 0) {
        const uint32_t used = attack ? 0u : static_cast<uint32_t>(cmdId);
        const BtlCmdRecord* record = FindFunyaBattleCmd(used);
        const bool skill = record != nullptr && record->cmdType == kFunyaSkillCmdType;
        if (support) {
            SetFunyaUnitCooldown(unit.unitHandle, kFunyaCmdRecastTime, FunyaCooldownKind::Support);
            if (GameDataTableSet* data = GetGameDataContainer()) {
                IncSaturatedCount16(data->playData.m_Permanent.m_SupportFunyaCnt);
            }
        }
        if (order) {
            SetFunyaUnitCooldown(unit.unitHandle, kFunyaCmdRecastTime, FunyaCooldownKind::Order);
            if (manager != nullptr) manager->ResetOrderStateForHold();
        }
        if (passive) unit.passiveSupportCooldown = unit.sums.pairC.value;
        CBattleManager* battle = GetBattleManager();
        if (record != nullptr && !skill && unit.motionOrderState == 0 && battle != nullptr) {
            // The squad's own command: no battle character acts it, so the character checks of
            // the request door do not apply; the funya's own cooldowns stand for them.
            BtlCmdRequest request;
            InitBtlCmdRequest(request);
            request.cmdId = used;
            request.forced = 1;
            request.funyaSquad = static_cast<int8_t>(squadSlot);
            request.funyaBytes[0] = mimic ? 1 : 0;
            request.funyaBytes[1] = order ? 1 : 0;
            if (order) request.flags |= kBtlCmdRequestPalette;
            const int32_t trigger = GetCmdParamInt(task.params, "CMD_TRG"_h);
            const uint32_t aimed = trigger != 0 ? static_cast<uint32_t>(trigger) : static_cast<uint32_t>(task.target.value);
            request.target = BtlCmdTarget{kHitTargetChara, aimed, 0, 0};
            uint32_t started = 0;
            battle->CheckCmdRequest(&started, request);
            return kFunyaTaskFinished;
        }
        if (skill) {
            FUNYA_REQUEST event;
            event.subjectId = unit.unitHandle;
            event.otherId = static_cast<uint32_t>(task.target.value);
            event.count = task.target.kind;
            event.kind = kFunyaEngageEventKind;
            SetKeyedSlot12(event.params, "SKILL"_h, 1);
            GetFunyaRequestQueue().Push(event);
        }
    }
    if (attack) {
        const FUNYA_SQUAD* squad = manager != nullptr ? manager->GetSquad(squadSlot) : nullptr;
        for (uint32_t i = 0; squad != nullptr && i < kFunyaSquadMemberCount; ++i) {
            const uint32_t member = squad->members[i];
            if (member == 0 || member == unit.unitHandle) continue;
            FUNYA_CMD command = CommandFor(kFunyaCmdRangedOrLeap, member);
            command.target = task.target;
            CopyCmdParam(command.params, "POSITION"_h, task.params);
            CopyCmdParam(command.params, "ATK_TYPE"_h, task.params);
            IssueFunyaCommand(context, command);
        }
        PlayTaskAction(subject, "攻撃命令"_h);
    }
    return kFunyaTaskFinished;
}

// ---- tasks 11, 13, 18 and 25: blows, falls, motions and being hit away ----

// The horizontal direction from `from` to the object, normalised ((0, 0, 1) at no distance), and
// whether the object faces away from `from` (the blow comes from its front).
void BlowDirection(const MapObject& self, const varo::TVector3& from, float& dx, float& dz, bool& front) {
    dx = self.position.x - from.x;
    dz = self.position.z - from.z;
    varo::NormalizePlanarOrForward(dx, dz);
    front = dx * std::sin(self.rotation.y) + dz * std::cos(self.rotation.y) >= 0.0f;
}

// A jump action flung along `velocity` from where the object stands, the get-up action queued
// after it for `getUpTime` seconds (-1: it stays down).
uint32_t PlayFlungAction(TaskSubject& subject, const MapObject& self, uint32_t action, const float (&velocity)[3],
                         float getUpTime) {
    FUNYA_ACTION_REQ request = ActionNamed(action);
    for (uint32_t a = 0; a < 3; ++a) request.vecA[a] = velocity[a];
    request.vecB[0] = self.position.x;
    request.vecB[1] = self.position.y;
    request.vecB[2] = self.position.z;
    request.flag = 1;
    request.retargetId = "倒れ戻り"_h;
    std::memcpy(&request.retargetValue, &getUpTime, sizeof getUpTime);
    return subject.charas->PlayJumpAction(subject.unit->charaHandle, request);
}

// Speeds {horizontal base, vertical factor, vertical base} of a strong blow by its power 0-6
// (horizontal 2r + base, vertical factor x r + base).
constexpr float kStrongBlowSpeeds[7][3] = {
    {3.0f, 2.0f, 8.0f}, {1.0f, 2.0f, 4.0f}, {1.5f, 2.0f, 5.0f}, {2.0f, 2.5f, 6.0f},
    {2.5f, 2.5f, 8.0f}, {2.0f, 3.0f, 9.0f}, {4.0f, 3.0f, 10.0f},
};

// Task 11: the element's damage, then the unit is flung away from the blow by its power; a
// member left without hit points stays down.
int32_t RunStrongBlowTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr) return kFunyaTaskFinished;
    const int32_t damage = GetCmdParamInt(task.params, "DAMAGE"_h);
    const uint8_t element = static_cast<uint8_t>(GetCmdParamInt(task.params, "ELEMENT"_h));
    ApplyFunyaElementDamage(unit, static_cast<uint16_t>(std::clamp(damage, 0, 0xFFFF)), element);
    SetObjectElementState(*self, element);
    float dx = 0.0f, dz = 0.0f;
    bool front = true;
    BlowDirection(*self, GetCmdParamVector(task.params, "POS"_h), dx, dz, front);
    const uint32_t power = static_cast<uint32_t>(GetCmdParamInt(task.params, "POW"_h)) & 0xFFu;
    float h = 6.0f, v = 1.0f;
    if (power < 7) {
        h = 2.0f * CommandDraw5() + kStrongBlowSpeeds[power][0];
        v = kStrongBlowSpeeds[power][1] * CommandDraw5() + kStrongBlowSpeeds[power][2];
    }
    const float velocity[3] = {dx * h, v, dz * h};
    const bool staysDown = !IsLeaderUnit(unit) && unit.wild == 0 && unit.hitPoints == 0;
    const float getUp = staysDown ? -1.0f : 2.0f * CommandDraw5() + 1.0f;
    PlayFlungAction(subject, *self, front ? "吹っ飛び強前"_h : "吹っ飛び強後"_h, velocity, getUp);
    // A hard blow leaves a trail behind the flung unit.
    CFunyaManager* manager = GetFunyaManager();
    if (power > 3 && manager != nullptr) {
        manager->SpawnFunyaUnitEffect(unit.unitHandle, 1, GetCmdParamInt(task.params, "DISABLE_PARTICLE"_h) != 0);
    }
    return kFunyaTaskFinished;
}

// Task 13: the unit falls over: flung lightly ("NOT_SATICTION"), by itself ("SELF"), or tripped;
// its fall is reported.
int32_t RunKnockOverTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr) return kFunyaTaskFinished;
    float dx = 0.0f, dz = 0.0f;
    bool front = true;
    BlowDirection(*self, GetCmdParamVector(task.params, "POS"_h), dx, dz, front);
    float getUp = 1.5f * CommandDraw5() + 1.0f;
    uint32_t action = front ? "こけ前"_h : "こけ後"_h;
    float velocity[3] = {2.0f * dx, 0.0f, 2.0f * dz};
    if (GetCmdParamInt(task.params, "NOT_SATICTION"_h) != 0) {
        action = front ? "吹っ飛び弱前"_h : "吹っ飛び弱後"_h;
        velocity[0] = 20.0f * dx;
        velocity[1] = 0.35f;
        velocity[2] = 20.0f * dz;
    } else if (GetCmdParamInt(task.params, "SELF"_h) != 0) {
        action = "転倒"_h;
        velocity[0] = velocity[1] = velocity[2] = 0.0f;
        getUp = 1.0f;
    }
    if (PlayFlungAction(subject, *self, action, velocity, getUp) == 0) return kFunyaTaskFinished;
    FUNYA_REQUEST report;
    report.subjectId = subject.unit->unitHandle;
    report.kind = kFunyaKnockOverReportEventKind;
    GetFunyaRequestQueue().Push(report);
    return kFunyaTaskFinished;
}

// Task 18: a motion with its sound and status visual; with "WAIT" it waits for the running one.
int32_t RunPlayMotionTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject) || IsCharaBusy(*subject.chara)) return kFunyaTaskFinished;
    const uint32_t handle = subject.unit->charaHandle;
    if (GetCmdParamInt(task.params, "WAIT"_h) != 0 && subject.charas->IsAnyActionPlaying(handle)) return kFunyaTaskRunning;
    if (const uint32_t sound = static_cast<uint32_t>(GetCmdParamInt(task.params, "SE"_h)); sound != 0) {
        PlayGameSoundCue(GetGameSoundManager(), nullptr, sound, nullptr);
    }
    if (const uint32_t visual = static_cast<uint32_t>(GetCmdParamInt(task.params, "EFF"_h)); visual != 0) {
        const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
        varo::CObject* model = self != nullptr ? GetModelObject(self->model) : nullptr;
        if (CStatusEffComponent* status = FindOrAddStatusEffComponent(model, false)) status->Start(nullptr, visual, 0);
    }
    PlayTaskAction(subject, static_cast<uint32_t>(GetCmdParamInt(task.params, "MOT"_h)));
    return kFunyaTaskFinished;
}

// Task 25: a unit a blow hit away is placed at the hit (a little below it) and either appears
// there or is flung on from it as a strong blow; a dead one is only marked for removal.
int32_t RunHitAwayTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    if (GetCmdParamInt(task.params, "DEAD"_h) != 0) {
        unit.remove = 1;
        return kFunyaTaskFinished;
    }
    MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr) return kFunyaTaskFinished;
    varo::TVector3 at = GetCmdParamVector(task.params, "POS"_h);
    at.y -= 0.7f;
    const varo::TVector3 push = GetCmdParamVector(task.params, "VEC"_h);
    FUNYA_MOVE_REQ place;
    place.m_pos[0] = self->position.x;
    place.m_pos[1] = self->position.y;
    place.m_pos[2] = self->position.z;
    place.m_yaw = self->rotation.y;
    place.m_dir[0] = at.x;
    place.m_dir[1] = at.y;
    place.m_dir[2] = at.z;
    place.m_targetYaw = self->rotation.y;
    place.m_mode = kFunyaMoveNone;
    place.m_reqFlags = kFunyaReqTaken | kFunyaReqSnap | kFunyaReqPlace;
    subject.charas->SetMoveRequest(unit.charaHandle, place);
    self->position = at;
    self->flags0 = static_cast<uint8_t>(self->flags0 | 1u);
    subject.chara->m_active = 1;
    varo::TVector3 source = at;
    if (push.x == 0.0f && push.y == 0.0f && push.z == 0.0f) {
        const float angle = 2.0f * kFunyaTaskPi * CommandDraw5();
        source.x += std::cos(angle);
        source.z += std::sin(angle);
    } else {
        source = varo::TVector3(at.x - push.x, at.y - push.y, at.z - push.z);
    }
    if (GetCmdParamInt(task.params, "DISABLE_BLOW"_h) != 0) {
        PlayTaskAction(subject, GetCmdParamInt(task.params, "BTL"_h) != 0 ? "出現2"_h : "出現"_h);
    } else {
        FUNYA_TASK blow = task;
        blow.params = FUNYA_CMD_PARAMS{};
        CopyCmdParam(blow.params, "POW"_h, task.params);
        SetCmdParamVector(blow.params, "POS"_h, source);
        SetKeyedSlot12(blow.params, "DISABLE_PARTICLE"_h, 1);
        RunStrongBlowTask(context, blow);
    }
    subject.charas->HoldAction(unit.charaHandle);
    return kFunyaTaskFinished;
}

// ---- tasks 4 and 23: the squad together round its leader ----

constexpr float kRingRadius = 1.0f;
constexpr float kRingPlacedSq = 0.04f;
constexpr float kRingLeaderNearSq = 9.0f;

// Member entry `index` of a squad of `count` stands on a ring of radius 1 round its leader, at
// index x 2 pi / (count - 1) from the world's +z axis.
varo::TVector3 FunyaRingPlace(const varo::TVector3& leader, uint32_t index, uint32_t count) {
    const float angle = count > 1 ? static_cast<float>(index) * 2.0f * kFunyaTaskPi / static_cast<float>(count - 1) : 0.0f;
    return varo::TVector3(leader.x + std::sin(angle) * kRingRadius, leader.y, leader.z + std::cos(angle) * kRingRadius);
}

// A member keeps near its leader, then runs to its ring place; true once it stands there (and
// the leader is near).
bool GatherAtRingPlace(FUNYA_CMD_CTX& context, FUNYA_TASK& task, TaskSubject& subject, const FUNYA_UNIT& leader,
                       const FUNYA_SQUAD& squad, const MapObject& self) {
    FUNYA_TASK follow = task;
    follow.target = FUNYA_TARGET{leader.unitHandle, kFunyaTargetUnit};
    RunFollowTask(context, follow);
    const FUNYA_CHARA* leaderChara = subject.charas->GetChara(leader.charaHandle);
    const MapObject* leaderObject = leaderChara != nullptr ? FieldObjectOf(leaderChara->m_charaHandle) : nullptr;
    if (leaderObject == nullptr || HorizontalDistanceSquared(self, *leaderObject) > kRingLeaderNearSq) return false;
    const uint32_t index = FunyaMemberHandle{subject.unit->memberHandle}.Index();
    const varo::TVector3 place = FunyaRingPlace(leaderObject->position, index, squad.count);
    const float dx = place.x - self.position.x;
    const float dz = place.z - self.position.z;
    if (dx * dx + dz * dz < kRingPlacedSq) return true;
    FUNYA_MOVE_REQ request;
    request.m_pos[0] = self.position.x;
    request.m_pos[1] = self.position.y;
    request.m_pos[2] = self.position.z;
    request.m_yaw = self.rotation.y;
    request.m_dir[0] = dx;
    request.m_dir[2] = dz;
    request.m_targetYaw = std::atan2(dx, dz);
    request.m_mode = kFunyaMoveRun;
    request.m_reqFlags = kFunyaReqIgnoreAddMove;
    subject.charas->SetMoveRequest(subject.unit->charaHandle, request);
    return false;
}

// Commands `index` for every other member of the squad, with the task's target and parameters
// and the member's entry as "IDX"; how many were listed.
uint32_t CommandSquadMembers(FUNYA_CMD_CTX& context, const FUNYA_SQUAD& squad, const FUNYA_TASK& task, int32_t index) {
    uint32_t listed = 0;
    for (uint32_t i = 0; i < kFunyaSquadMemberCount; ++i) {
        const uint32_t member = squad.members[i];
        if (member == 0 || member == task.unit) continue;
        FUNYA_CMD command = CommandFor(index, member);
        command.target = task.target;
        command.params = task.params;
        SetKeyedSlot12(command.params, "IDX"_h, static_cast<int32_t>(i));
        if (IssueFunyaCommand(context, command)) ++listed;
    }
    return listed;
}

// Task 4: a squad asked to attack a field object gathers round its leader and asks for it
// together; only the squad the squad slots' state picks does.
int32_t RunAttackRequestTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr || manager->attackBlocked != 0) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    const uint16_t squadSlot = FunyaMemberHandle{unit.memberHandle}.Slot();
    if (squadSlot == 0 || manager->PickFunyaSquadSlotByBits(kFunyaAttackRequestBits) != squadSlot) return kFunyaTaskFinished;
    const FUNYA_SQUAD* squad = manager->GetSquad(squadSlot);
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    const MapObject* aimed = task.target.kind == kFunyaTargetFieldObject ? FieldObjectOf(static_cast<uint32_t>(task.target.value))
                                                                         : nullptr;
    if (squad == nullptr || self == nullptr || aimed == nullptr) return kFunyaTaskFinished;
    if (IsLeaderUnit(unit)) {
        if (task.firstRun != 0) {
            // The map's triggers hear of the request once for each member that took it.
            const uint32_t listed = CommandSquadMembers(context, *squad, task, kFunyaCmdAttackRequest);
            CScnGameWorld* world = GetScnGameWorld();
            for (uint32_t i = 0; world != nullptr && i < listed; ++i) {
                QueueTriggerCommand(*world, kFunyaAttackRequestTrigger, unit.charaParamId, 0);
            }
        }
        unit.attackRequested = 1;
        if (TurnTowardPoint(subject, *self, aimed->position.x, aimed->position.z)) PlayTaskAction(subject, "攻撃要請"_h);
        return kFunyaTaskRunning;
    }
    const FUNYA_UNIT* leader = GetFunyaUnit(squad->members[0]);
    if (leader == nullptr || !GatherAtRingPlace(context, task, subject, *leader, *squad, *self)) return kFunyaTaskRunning;
    if (TurnTowardPoint(subject, *self, aimed->position.x, aimed->position.z)) PlayTaskAction(subject, "攻撃要請"_h);
    return kFunyaTaskRunning;
}

// Task 23: the squad's motion. The leader orders its members into a ring round it, faces its
// target, plays the motion and reports the order; the members, once placed, play their own
// motion with it and stop when the leader's motion order ends.
int32_t RunSquadMotionTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    CFunyaManager* manager = GetFunyaManager();
    const uint16_t squadSlot = FunyaMemberHandle{unit.memberHandle}.Slot();
    const FUNYA_SQUAD* squad = manager != nullptr ? manager->GetSquad(squadSlot) : nullptr;
    const bool leads = IsLeaderUnit(unit);
    CBattleManager* battle = GetBattleManager();
    const int32_t actorId = GetCmdParamInt(task.params, "ACTOR"_h);
    const BtlCharaWork* actor = battle != nullptr && actorId != 0 ? battle->GetChara(static_cast<uint32_t>(actorId)) : nullptr;
    if (task.firstRun != 0) {
        if (squad == nullptr || squad->slot == 0) return kFunyaTaskFinished;
        if (leads) {
            unit.motionOrderState = 2;
            CommandSquadMembers(context, *squad, task, kFunyaCmdSquadMotion);
        }
        if (actor != nullptr) return FieldObjectOf(actor->objectHandle) != nullptr ? kFunyaTaskRunning : kFunyaTaskFinished;
        return kFunyaTaskRunning;
    }
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr || squad == nullptr) return kFunyaTaskFinished;
    const MapObject* targetObject = ActiveBattleTargetObject(task.target);
    const MapObject* actorObject = actor != nullptr ? FieldObjectOf(actor->objectHandle) : nullptr;
    const auto facing = [&] {
        if (targetObject != nullptr) {
            return std::atan2(targetObject->position.x - self->position.x, targetObject->position.z - self->position.z);
        }
        return actorObject != nullptr ? actorObject->rotation.y : self->rotation.y;
    };
    const auto motionSet = [&](uint32_t name, uint32_t enter, uint32_t loop, uint32_t end, float loopTime) {
        EA_ACT_EX_INFO set;
        set.nameHash = name;
        set.names[0] = static_cast<uint32_t>(GetCmdParamInt(task.params, enter));
        set.names[1] = static_cast<uint32_t>(GetCmdParamInt(task.params, loop));
        set.names[2] = static_cast<uint32_t>(GetCmdParamInt(task.params, end));
        set.loopTime = loopTime;
        return set;
    };
    if (leads) {
        // An order cancelled before its motion started starts none.
        if (unit.motionOrderState != 2) return kFunyaTaskFinished;
        if (subject.charas->IsAnyActionPlaying(unit.charaHandle)) return kFunyaTaskRunning;
        if (!TurnTowardYaw(subject, *self, facing())) return kFunyaTaskRunning;
        const float loopTime = HasCmdParam(task.params, "LOOP_TIME"_h) ? GetCmdParamFloat(task.params, "LOOP_TIME"_h) : -1.0f;
        const uint32_t playId = subject.charas->PlayRequestAction(
            unit.charaHandle, motionSet(kFunyaSquadMotionSet, "MOT_ENTER"_h, "MOT_LOOP"_h, "MOT_END"_h, loopTime));
        if (playId == 0) {
            unit.motionOrderState = 0;
            return kFunyaTaskFinished;
        }
        subject.chara->m_sidePlayId = playId;
        subject.slot->actionHandle = playId;
        unit.motionOrderState = 3;
        if (GetCmdParamInt(task.params, "ORDER"_h) != 0) SetFunyaSquadMotionTime(unit.unitHandle);
        FUNYA_REQUEST report;
        report.subjectId = unit.unitHandle;
        report.otherId = static_cast<uint32_t>(task.target.value);
        report.count = task.target.kind;
        report.kind = kFunyaOrderReportEventKind;
        CopyCmdParam(report.params, "ORDER"_h, task.params);
        CopyCmdParam(report.params, "CMDID"_h, task.params);
        CopyCmdParam(report.params, "MIMIC"_h, task.params);
        GetFunyaRequestQueue().Push(report);
        return kFunyaTaskFinished;
    }
    const FUNYA_UNIT* leader = GetFunyaUnit(squad->members[0]);
    if (leader == nullptr || leader->motionOrderState == 0) {
        subject.charas->StopSideAction(unit.charaHandle);
        return kFunyaTaskFinished;
    }
    if (subject.chara->m_sidePlayId != 0) return kFunyaTaskRunning;
    if (!GatherAtRingPlace(context, task, subject, *leader, *squad, *self)) return kFunyaTaskRunning;
    if (TurnTowardYaw(subject, *self, facing()) && leader->motionOrderState == 3) {
        subject.charas->PlaySideAction(unit.charaHandle,
                                       motionSet(kFunyaSquadMotionSet2, "MOT_ENTER2"_h, "MOT_LOOP2"_h, "MOT_END2"_h, -1.0f));
    }
    return kFunyaTaskRunning;
}


}  // namespace funya_commands_detail
}  // namespace vesk
