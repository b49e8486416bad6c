// The keep-away routine.
#include "game/battle/ai/btl_ai_routines_keepaway.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_keepaway_detail {

// Sends a character to standing points that lie away from its target, swinging from side to side
// on the way. Each call makes sure the shared grid fits the territory, scores the usable points,
// settles on one goal index, steers to it and asks for one move. Normally the point furthest
// behind wins; when there is none, a wall is ahead or the character has lingered at its goal, a
// random point is taken, preferably one in clear view, and held for a while. The goal and its
// times live in the move record between calls.
constexpr uint32_t kKeepAwayGridSize = 256;
constexpr uint32_t kKeepAwayGridHeadings = 64;
// Headings times rings must equal the grid size, and the size may not exceed 256, since the goal
// index is stored in eight bits.
constexpr uint32_t kKeepAwayGridRings = 4;
constexpr float kKeepAwayTwoPi = 6.2831853f;
constexpr float kKeepAwayDefaultTerritoryRadius = 25.0f;
constexpr float kKeepAwayRunTime = 5.0f;
constexpr int32_t kKeepAwaySwayPeriodSeconds = 2;
constexpr float kKeepAwayHoldTime = 4.0f;
constexpr float kKeepAwayStayLimit = 1.0f;
constexpr uint32_t kKeepAwayMaxLineTests = 11;
constexpr uint32_t kKeepAwayGroundFilter = 14;
constexpr uint32_t kKeepAwayWallFilter = 0x101;
constexpr float kKeepAwayWallRise = 0.8f;
constexpr float kKeepAwayWallReach = 1.5f;
constexpr float kKeepAwayLineRise = 1.0f;

struct KeepAwayGridEntry {
    varo::TVector3 position;
    uint8_t valid = 1;
};

struct KeepAwayGrid {
    KeepAwayGridEntry entries[kKeepAwayGridSize];
    varo::TVector3 centre;
    float radius = -1.0f;  // the territory the grid was laid for; negative: never laid
};

// One table serves every character that runs this routine, so it holds whatever territory was laid
// last; compare its centre and radius before reading the entries.
KeepAwayGrid& KeepAwayGridTable() {
    static KeepAwayGrid grid;
    return grid;
}

bool KeepAwayRay(const varo::TVector3& from, const varo::TVector3& dir, float length, uint32_t filter,
             varo::RAY_HIT_SHAPE_INFO* shape) {
    const uint32_t words[4] = {filter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f), varo::TVector4(dir.x, dir.y, dir.z, 0.0f),
                           length, words,
                           shape != nullptr ? varo::kRayOutDistance | varo::kRayOutShapeWords : varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    result.shapeInfo = shape;
    return varo::RaycastAny(query, result);
}

bool IsKeepAwayLineBlocked(const varo::TVector3& from, const varo::TVector3& to) {
    const varo::TVector3 d = Sub3(to, from);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f)) return true;
    const varo::TVector3 dir(d.x / length, d.y / length, d.z / length);
    return KeepAwayRay(from, dir, length, kKeepAwayWallFilter, nullptr);
}

void BuildKeepAwayGrid(const varo::TVector3& centre, float radius, const MapObject& object) {
    KeepAwayGrid& grid = KeepAwayGridTable();
    grid.centre = centre;
    grid.radius = radius;
    for (uint32_t i = 0; i < kKeepAwayGridSize; ++i) {
        KeepAwayGridEntry& entry = grid.entries[i];
        // Four neighbouring indices share a heading, one per ring. With radius 25, index 5 has
        // heading 5 / 4 = 1, or 5.625 degrees, and ring 5 % 4 + 1 = 2, or a distance of 12.5.
        const float heading = static_cast<float>(i / kKeepAwayGridRings) * kKeepAwayTwoPi / static_cast<float>(kKeepAwayGridHeadings);
        const float distance = static_cast<float>(i % kKeepAwayGridRings + 1) * radius / static_cast<float>(kKeepAwayGridRings);
        entry.position = varo::TVector3(centre.x + std::sin(heading) * distance, centre.y,
                                        centre.z + std::cos(heading) * distance);
        if (object.charaSize.valid == 0) continue;
        const float h = object.charaSize.height;
        varo::RAY_HIT_SHAPE_INFO shape;
        const varo::TVector3 top(entry.position.x, entry.position.y + h, entry.position.z);
        // Starts one height above the point and reaches about 1.83 heights below it: for a height
        // of 2 the ray is 5.66 long and ends 3.66 under the point. The points all take the
        // centre's height, so this span is what admits ground that rises or falls.
        const bool hit = KeepAwayRay(top, varo::TVector3(0.0f, -1.0f, 0.0f), 2.0f * h * std::sqrt(2.0f), kKeepAwayGroundFilter, &shape);
        bool attribute = false;
        for (uint32_t word : shape.attributeWords) attribute = attribute || word != 0;
        // A hit alone is not enough: at least one attribute word of the shape must be non-zero,
        // and the ground check, run only for points that got this far, must agree.
        entry.valid = hit && attribute && CheckAiGroundAtPoint(entry.position) ? 1 : 0;
    }
}

}  // namespace btl_ai_routines_keepaway_detail

int32_t AiMoveKeepAway(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_keepaway_detail;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    const CCharaAction* action = model != nullptr ? FindCharaAction(model) : nullptr;
    if (control == nullptr || action == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const MapObject* target = FindAiMoveTargetObject(move, *chara);
    if (target == nullptr) return kAiMoveFailed;

    varo::TVector3 centre;
    float radius = kKeepAwayDefaultTerritoryRadius;
    const EnemyGenerateManager* generator = chara->generateId != 0 ? GetEnemyGenerateManager() : nullptr;
    const GENERATE_CHARA_INFO* slot = generator != nullptr ? generator->FindChara(chara->generateId) : nullptr;
    if (const GENERATE_GROUP_INFO* group = slot != nullptr ? generator->FindEncounter(slot->groupId) : nullptr) {
        centre = varo::TVector3(group->areaB.x, group->areaB.y, group->areaB.z);
        radius = group->areaB.a > 0.0f ? group->areaB.a : kKeepAwayDefaultTerritoryRadius;
    }
    KeepAwayGrid& grid = KeepAwayGridTable();
    // A grid laid for another territory would lead the character out of its own.
    const bool otherTerritory = grid.radius != radius || grid.centre.x != centre.x || grid.centre.y != centre.y ||
                                grid.centre.z != centre.z;
    if (move.gridBuilt == 0 || otherTerritory) {
        move.gridBuilt = 1;
        BuildKeepAwayGrid(centre, radius, *object);
    }

    const varo::TVector3 own = object->position;
    varo::TVector3 v[kKeepAwayGridSize];
    uint32_t validCount = 0;
    for (uint32_t i = 0; i < kKeepAwayGridSize; ++i) {
        if (grid.entries[i].valid == 0) continue;
        // Filled for usable points only, under the same index as in the grid, so the loops below
        // skip the same entries.
        v[i] = Sub3(grid.entries[i].position, own);
        ++validCount;
    }
    if (validCount == 0) return kAiMoveFinished;  // nowhere to stand: no aim to walk to

    // Read before the time is reduced and before arrival clears it, so a held goal still stands
    // for this call and the point behind can take over from the next one.
    const bool wasHolding = move.goalHoldTime > 0.0f;
    if (wasHolding) move.goalHoldTime -= context->dt;

    const varo::TVector3 toTarget = Sub3(target->position, own);
    uint32_t behind = 0;
    float best = 1.0f;
    bool nothingBehind = true;
    uint32_t nearest = 0;
    float nearestDist = 0.0f;
    bool haveNearest = false;
    for (uint32_t i = 0; i < kKeepAwayGridSize; ++i) {
        if (grid.entries[i].valid == 0) continue;
        // Not normalised, so distance counts too: the smallest product belongs to the point
        // furthest back along the line from the target. With the target at (10, 0, 0), a point at
        // (-5, 0, 0) scores -50 and one at (-20, 0, 5) scores -200 and wins.
        const float dot = toTarget.x * v[i].x + toTarget.y * v[i].y + toTarget.z * v[i].z;
        if (dot < best) {
            best = dot;
            behind = i;
        }
        if (dot < 0.0f) nothingBehind = false;
        const float dist = std::sqrt(v[i].x * v[i].x + v[i].y * v[i].y + v[i].z * v[i].z);
        if (!haveNearest || dist < nearestDist) {
            haveNearest = true;
            nearestDist = dist;
            nearest = i;
        }
    }
    if (nearest == move.goalIndex) move.goalHoldTime = 0.0f;

    const float yaw = object->GetYaw();
    // A wall within 1.5 ahead is treated like having nothing behind, which forces a new random
    // goal even during a hold.
    if (KeepAwayRay(varo::TVector3(own.x, own.y + kKeepAwayWallRise, own.z), varo::TVector3(std::sin(yaw), 0.0f, std::cos(yaw)),
                kKeepAwayWallReach, kKeepAwayWallFilter, nullptr))
        nothingBehind = true;
    move.goalStayTime = nearest == move.previousGoalIndex ? move.goalStayTime + context->dt : 0.0f;

    uint32_t goal = move.goalIndex;
    if (move.goalStayTime > kKeepAwayStayLimit || nothingBehind) {
        varo::IRand* random = varo::GetRandomChannel(0);
        const uint32_t s = random != nullptr ? random->Rand(kKeepAwayGridSize) : 0;
        const varo::TVector3 eye(own.x, own.y + kKeepAwayLineRise, own.z);
        uint32_t tested = 0;
        bool chosen = false;
        auto tryEntry = [&](uint32_t i) {
            // Unusable points cost nothing but each line test counts, so at most 11 of these rays
            // are cast per pick; once a point is chosen the remaining calls do nothing.
            if (chosen || tested >= kKeepAwayMaxLineTests || grid.entries[i].valid == 0) return;
            ++tested;
            if (!IsKeepAwayLineBlocked(eye, grid.entries[i].position)) {
                goal = i;
                chosen = true;
            }
        };
        for (uint32_t i = s; i < kKeepAwayGridSize; ++i) tryEntry(i);
        for (uint32_t i = s; i-- > 1;) tryEntry(i);
        if (!chosen) {
            // When no tested line was clear, the goal is the usable point numbered k from 0: with
            // usable entries 2, 5 and 9 and k = 1 it is 5. validCount is above 0 here, so the
            // range is not empty.
            uint32_t k = random != nullptr ? random->Rand(validCount) : 0;
            for (uint32_t i = 0; i < kKeepAwayGridSize; ++i) {
                if (grid.entries[i].valid == 0) continue;
                if (k == 0) {
                    goal = i;
                    break;
                }
                --k;
            }
        }
        move.goalHoldTime = kKeepAwayHoldTime;
    } else if (!wasHolding) {
        // Some product was below 0 on this branch, so behind names a usable entry and not just its
        // starting value.
        goal = behind;
    }
    move.goalIndex = static_cast<uint8_t>(goal);
    move.previousGoalIndex = move.goalIndex;
    const varo::TVector3 dir = UnitOrZero3(v[goal]);

    const bool started = context->started != 0;
    move.Steer(object->handle, grid.entries[goal].position, dir, started, IsAiMovePartySide(*chara), false);
    move.moveDir = move.steerDir;
    const bool moving = move.moveDir.x != 0.0f || move.moveDir.y != 0.0f || move.moveDir.z != 0.0f;
    const varo::TVector3 heading = moving ? move.moveDir : dir;

    if (started) {
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kKeepAwayRunTime);
        int32_t period = GetAiMoveParamInt(parameters, 2);
        if (period <= 0) period = kKeepAwaySwayPeriodSeconds;
        // One swing every `period` seconds at this frame's rate; a zero frame time gives no swing.
        move.swayStep = kKeepAwayTwoPi * context->dt / static_cast<float>(period);
        move.side = varo::WrapAnglePi(AngleOf(heading) - yaw) >= 0.0f ? -1.0f : 1.0f;
    }
    // During this action the steered direction is sent as it is and the count stands still, so the
    // swing later resumes at the same phase.
    if (action->GetCurrentPart().actionId != kActIdCircle) {
        // The sine is taken as radians, so the swing reaches 1 radian, about 57 degrees, to either
        // side. With 0.02 s per call and a 2 s period the step is 0.0628 and one full swing takes
        // 100 calls.
        const float angle = std::sin(static_cast<float>(move.swayCount) * move.swayStep) * move.side;
        // Turning by `angle` adds it to the heading.
        move.moveDir = varo::TVector3(heading.x * std::cos(angle) + heading.z * std::sin(angle), heading.y,
                                      heading.z * std::cos(angle) - heading.x * std::sin(angle));
        ++move.swayCount;
    }

    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.targetHandle = target->handle;
    request.options[1] = 1;
    if (MayRequestAiMove(model)) control->AddMove(request);
    // The timer is tested after the request, so the call that reports the end may still send a
    // move.
    return move.moveTimer < 0.0f ? kAiMoveFinished : kAiMoveRunning;
}

}  // namespace vesk
