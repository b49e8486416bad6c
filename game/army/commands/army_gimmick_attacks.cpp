// The gimmicks' cannon aim, volleys and hit collisions (see army_gimmicks.h).
#include <algorithm>
#include <cmath>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/model/model_component.h"
#include "engine/object/component_lookup.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_unit_targets.h"
#include "game/collision/col_collection.h"
#include "game/data/army/army_cmd_data.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace {

// Radians a second, scaled by dt and shared by yaw and pitch. A frame of 1/30 second allows a step
// of about 0.0116.
constexpr float kArmyAimTurnRate = 0.34906584f;  // 20 degrees a second
// Radians, about 0.57 degrees. A difference of this size or less is left as it is and counts as on
// target.
constexpr float kArmyAimSettle = 0.01f;
// Sets the speeds inside CalcCannonPitch but cancels out of the angle: both the rising speed and d
// / t grow with its square root.
constexpr float kArmyAimGravity = 39.2f;
constexpr float kArmyAimVolleySpread = 0.5f;
constexpr uint16_t kArmyAimVolleyRandomChannel = 8;  // the army's draws
constexpr uint32_t kArmyAimShapeGroupAlly = 0x20;
constexpr uint32_t kArmyAimShapeGroupEnemy = 0x40;
constexpr uint32_t kArmyAimShapeMask = 6;
constexpr uint32_t kArmyAimSearchGroup = 0x10;
constexpr uint32_t kArmyAimSearchMaskAlly = 0xC4;
constexpr uint32_t kArmyAimSearchMaskEnemy = 0x23;

// Looks the object up by handle on each call, so no pointer has to be held between frames. Handle
// 0 or a missing manager gives null.
MapObject* AimGimmickMapObject(const ARMY_BTL_GIMMICK& g) {
    CMapObjectManager* objects = GetMapObjectManager();
    return objects != nullptr && g.mapObject != 0 ? objects->FindMapObjectByHandle(g.mapObject) : nullptr;
}

// The target's kind goes straight into the actor kind, so the kinds GimmickTargetCallback writes
// (1, 2, 3) must agree with the kArmyActor values.
ARMY_CMD_ACTOR_REF GimmickTargetRef(const ARMY_BTL_TARGET& t) {
    return ARMY_CMD_ACTOR_REF{t.handle, 0, t.kind, t.part};
}

// Targets and distance have to be reset together. A negative distance means no best yet; if an old
// distance stayed, GimmickTargetCallback would refuse a new target farther away than the old one.
void ClearGimmickTargets(ARMY_BTL_GIMMICK& g) {
    for (ARMY_BTL_TARGET& t : g.targets) t = ARMY_BTL_TARGET{};
    g.bestTargetDistance = -1.0f;
}

// The step toward `change`: at most `limit` in size, keeping its sign.
float GimmickTurnStep(float change, float limit) {
    // With limit 0.0116 a change of -0.5 becomes -0.0116, while 0.005 passes whole, so the last
    // step lands exactly on the goal and never overshoots.
    return std::fabs(change) > limit ? std::copysign(limit, change) : change;
}

// The user pointer is the gimmick's slot in the area's record array, set when the shape was
// registered. The slot may have been emptied since, so the callers test its handle.
const ARMY_BTL_GIMMICK* GimmickOfEntry(const COL_INFO& entry) {
    return static_cast<const ARMY_BTL_GIMMICK*>(entry.user);
}

// Hit function of the body shapes. It hands on the handle, not the pointer, and
// GimmickContactCallback looks the record up again; without a result the normal is a default
// vector.
void GimmickShapeHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_GIMMICK* g = entry != nullptr ? GimmickOfEntry(*entry) : nullptr;
    if (data == nullptr || g == nullptr || other == nullptr || g->handle == 0) return;
    const varo::TVector3 normal = result != nullptr ? varo::TVector3(result->f[8], result->f[9], result->f[10])
                                                    : varo::TVector3();
    GimmickContactCallback(*data, g->handle, ArmyContactEntryOf(*data, *other), normal);
}

// Hit function of the search area. Targets are judged by position, so the hit result is not needed
// here.
void GimmickSearchHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT*) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    const ARMY_BTL_GIMMICK* g = entry != nullptr ? GimmickOfEntry(*entry) : nullptr;
    if (data == nullptr || g == nullptr || other == nullptr || g->handle == 0) return;
    GimmickTargetCallback(*data, g->handle, ArmyContactEntryOf(*data, *other));
}

// A model with more army hit parts than a gimmick registers is named once.
void ReportGimmickPartOverflow(const ARMY_BTL_GIMMICK& g, uint32_t parts) {
    // Holds the definition reported last, so several gimmicks of one definition, or one that
    // registers again, give a single report.
    static uint32_t reported = 0;
    if (reported == g.defId) return;
    reported = g.defId;
    varo::DataPlace where;
    where.source = "army gimmick model";
    where.tag = g.defId;
    varo::ReportBadData(where, "%u hit parts, only %u are registered", parts, kArmyGimmickHitShapeMax);
}

// Makes one record per usable part of the model's army hit set. With no set yet, as while the
// model loads, it returns with the keys still clear and UpdateGimmickHitCollision calls it again
// next frame.
void RegisterGimmickShapes(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    int32_t setIndex = -1;
    COL_GROUP_INFO* group = GetArmyGimmickColSet(g, &setIndex);
    if (group == nullptr) return;
    if (group->colInfoNum > kArmyGimmickHitShapeMax) ReportGimmickPartOverflow(g, group->colInfoNum);
    // One buffer for all gimmicks. Entries keep what the last call left in them until
    // InitHitColRegistInfo resets them, and count tells how many are valid.
    static HIT_COL_REGIST_INFO records[kArmyGimmickHitShapeMax];
    uint32_t count = 0;
    for (uint32_t i = 0; i < group->colInfoNum && count < kArmyGimmickHitShapeMax; ++i) {
        const COL_GROUP_MEMBER* member = group->GetMember(i);
        const COL_PART_WORLD* world = group->GetWorldShape(i);
        // A part without data is passed over and leaves no gap in the records. MoveGimmickShapes
        // must skip by the same test, since it matches shapes to keys by their order.
        if (member == nullptr || member->part == nullptr || world == nullptr) continue;
        HIT_COL_REGIST_INFO& r = records[count++];
        InitHitColRegistInfo(&r);
        r.ownerId = g.mapObject;
        r.positionSource = kColPosTransform;
        r.transform = world->world;
        // The side is fixed into the shape here. A gimmick that changes sides has to drop its
        // shapes and register again, as TurnArmyGimmickSide does.
        r.group = (g.side & kArmyGimmickSideAlly) != 0 ? kArmyAimShapeGroupAlly : kArmyAimShapeGroupEnemy;
        r.mask = kArmyAimShapeMask;
        r.shapeKind = member->part->shapeType;
        for (uint32_t k = 0; k < 4; ++k) r.params[k] = member->part->params[k];
        r.hit = GimmickShapeHit;
        r.user = &g;
        r.enable = 1;
        r.userWords[0] = member->partNameCrc;
        r.userWords[1] = static_cast<uint32_t>(setIndex);
    }
    // Both lists or neither: a refusal leaves the keys clear and the next frame tries again.
    AddArmyColShapes(data, &g.shapeKeys, records, count, kArmyHitListBoth);
}

// Brings registered body shapes to the places their parts have this frame, in the order
// RegisterGimmickShapes used. When the set cannot be read the shapes stay where they were last
// put.
void MoveGimmickShapes(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    int32_t setIndex = -1;
    COL_GROUP_INFO* group = GetArmyGimmickColSet(g, &setIndex);
    if (group == nullptr) return;
    static ARMY_HIT_SHAPE shapes[kArmyGimmickHitShapeMax];
    // The buffer is shared by all gimmicks, so it is emptied first; otherwise fields not set below
    // would carry over from the gimmick before.
    for (ARMY_HIT_SHAPE& s : shapes) s = ARMY_HIT_SHAPE{};
    uint32_t count = 0;
    for (uint32_t i = 0; i < group->colInfoNum && count < kArmyGimmickHitShapeMax; ++i) {
        const COL_GROUP_MEMBER* member = group->GetMember(i);
        const COL_PART_WORLD* world = group->GetWorldShape(i);
        if (member == nullptr || member->part == nullptr || world == nullptr) continue;
        ARMY_HIT_SHAPE& s = shapes[count++];
        s.transform = world->world;
        // The matrix holds its translation in the fourth column, one component per row.
        s.position = varo::TVector3(world->world.m[0][3], world->world.m[1][3], world->world.m[2][3]);
    }
    SetArmyColShape(data, g.shapeKeys, shapes, count);
}

// The first call registers the search area and returns; the calls after it place it. It reads
// g.cmd without a test, so the caller must have checked it.
void UpdateGimmickSearchShape(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    // The second area wins when it has a shape, and the first is the fallback. With kind 0 in both
    // nothing is registered and the gimmick finds no targets.
    const ArmyAreaShape& shape = g.cmd->values.areaB.kind != 0 ? g.cmd->values.areaB : g.cmd->values.areaA;
    if (g.searchKeys.lists == 0) {
        if (shape.kind == 0) return;
        HIT_COL_REGIST_INFO r;
        InitHitColRegistInfo(&r);
        r.ownerId = g.mapObject;
        r.positionSource = kColPosTransform;
        r.group = kArmyAimSearchGroup;
        const bool ally = (g.side & kArmyGimmickSideAlly) != 0;
        r.mask = ally ? kArmyAimSearchMaskAlly : kArmyAimSearchMaskEnemy;
        r.shapeKind = shape.kind;
        for (uint32_t k = 0; k < 4; ++k) r.params[k] = shape.params[k];
        // For a box the second size is registered at seven tenths: 10 becomes 7.
        if (shape.kind == kColBox) r.params[1] = shape.params[1] * 0.7f;
        r.hit = GimmickSearchHit;
        r.user = &g;
        r.enable = 1;
        // A body shape goes into both hit lists, the search area into one: list B for an ally,
        // list A for an enemy.
        AddArmyColShapes(data, &g.searchKeys, &r, 1, ally ? kArmyHitListB : kArmyHitListA);
        return;
    }
    float yaw = g.rotation;
    // For these kinds params[1] acts as an angle. Turning back by half of it spreads the shape
    // evenly about the facing: with 1.0 and yaw 0 it starts at -0.5.
    if (shape.kind == kColCircle2 || shape.kind == kColTorus) yaw = varo::WrapAnglePi(yaw - 0.5f * shape.params[1]);
    const bool lowered = shape.kind == kColCircle || shape.kind == kColCircle2 || shape.kind == kColTorus;
    ARMY_HIT_SHAPE s;
    // A turn about the upright axis that takes local +z to (sin yaw, 0, cos yaw), the same heading
    // convention as the atan2(x, z) calls elsewhere.
    const float c = std::cos(yaw), sn = std::sin(yaw);
    s.transform.m[0][0] = c;
    s.transform.m[0][2] = sn;
    s.transform.m[2][0] = -sn;
    s.transform.m[2][2] = c;
    // The round kinds are lowered by half of params[2], so with 4 the origin lies 2 below the
    // gimmick. Other kinds sit at its own height.
    s.position = varo::TVector3(g.position.x, g.position.y + (lowered ? -0.5f * shape.params[2] : 0.0f), g.position.z);
    s.flags[1] = data.searchShapeFlag;
    SetArmyColShape(data, g.searchKeys, &s, 1);
}

}  // namespace

// Null until the object's load state is ready. Hit shapes, the bone offset and the side motion all
// go through here and so wait for the model.
varo::CObject* GetArmyGimmickModel(const ARMY_BTL_GIMMICK& g) {
    const MapObject* object = AimGimmickMapObject(g);
    return object != nullptr && object->loadState == kMapObjectLoadReady ? GetModelObject(object->model) : nullptr;
}

// A set without shapes counts as no set. setIndex is written only on success, so callers preset
// it.
COL_GROUP_INFO* GetArmyGimmickColSet(const ARMY_BTL_GIMMICK& g, int32_t* setIndex) {
    CColCollection* set = FindColCollection(GetArmyGimmickModel(g));
    COL_GROUP_INFO* group = set != nullptr ? set->GetArmyHitColGroup() : nullptr;
    if (group == nullptr || group->colInfoNum == 0) return nullptr;
    if (setIndex != nullptr) *setIndex = set->m_ArmyHitColIdx;
    return group;
}

float ArmyCmdRecastTime(const ArmyCmdRecord& r) { return r.values.v21; }

// Finds the angle of a lobbed shot: pick the height of its peak, derive the rising speed, then the
// flight time down to the target. Upward is negative. For a level target 30 away the peak is 9.5,
// the speed up 27.3, the time 1.39 and the speed along 21.5, which gives about -0.90 radians.
float CalcCannonPitch(const varo::TVector3& muzzle, const varo::TVector3& target) {
    const float dx = target.x - muzzle.x;
    const float dz = target.z - muzzle.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Takes 95 percent of the height difference: a target 10 above counts as 9.5.
    const float h = (target.y - muzzle.y) * 0.95f;
    // The peak must not lie below the target, or disc would turn negative. For d = 10 and h = 19
    // the target's height decides, and the shot just reaches it at its peak.
    const float apex = std::max(0.3f * d + 0.5f, h);
    const float lift = 2.0f * kArmyAimGravity * apex;
    // A target straight above or below has no direction to lob in and gets a level barrel. The
    // peak is at least 0.5, so lift is positive for ordinary input.
    if (d == 0.0f || lift < 0.0f) return 0.0f;
    const float vy = std::sqrt(lift);
    const float disc = vy * vy - 2.0f * kArmyAimGravity * h;
    if (disc < 0.0f) return 0.0f;
    // The larger of the two roots: the moment the shot comes down on the target, not the one when
    // it passes that height going up.
    const float t = (vy + std::sqrt(disc)) / kArmyAimGravity;
    if (t == 0.0f) return 0.0f;
    return std::atan2(-vy, d / t);
}

// Turns a cannon's barrel toward its first valid target, or back to rest, and reports through
// aiming whether it still moves. It runs before UpdateGimmickAttack, which fires only with aiming
// at 0. Other kinds just get their facing in turnYaw.
void UpdateGimmickAim(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g) {
    g.turnYaw = g.rotation;
    if (g.kind != kArmyGimmickCannon) return;
    // Raised first, so that every early return below and a running volley leave the cannon marked
    // as not ready to fire.
    g.aiming = 1;
    varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
    if (!offsets.IsCreated()) return;
    // The offset is added once the model's component is ready, and aiming starts with the next
    // call. Until then the cannon cannot fire.
    if (g.boneOffset == 0) {
        varo::CObject* model = GetArmyGimmickModel(g);
        auto* component = model != nullptr ? varo::FindComponent<varo::gmdCObjModelComponent>(model) : nullptr;
        if (component != nullptr && component->IsReady()) g.boneOffset = offsets.AddBoneOffset(model, "c_c2"_h, true);
        return;
    }
    const bool current = offsets.GetBoneOffset(g.boneOffset) != nullptr;
    if (current) offsets.Activate(g.boneOffset);
    // While a command runs on an active gimmick both angles are held, so the barrel does not swing
    // in the middle of a volley.
    if (!(IsArmyCmdRunning(data.cmdPool, g.cmdObject) && g.active != 0)) {
        bool hasTarget = false;
        varo::TVector3 target;
        for (const ARMY_BTL_TARGET& t : g.targets) {
            // Slots are tried in order and the first valid target is aimed at. The others get
            // commands too but do not steer the barrel.
            if (t.kind == 0 || !IsArmyTargetValid(data, GimmickTargetRef(t))) continue;
            target = GetArmyTargetPos(data, GimmickTargetRef(t));
            hasTarget = true;
            break;
        }
        const float limit = kArmyAimTurnRate * dt;
        bool turning = false;
        const float yawNow = varo::WrapAnglePi(g.yawOffset + g.rotation);
        // The difference is wrapped so the barrel takes the shorter way round. Without a target
        // the goal is the gimmick's own rotation, which brings yawOffset back to 0: an offset of
        // 0.5 gives a change of -0.5.
        const float yawChange =
            hasTarget ? varo::WrapAnglePi(std::atan2(target.x - g.position.x, target.z - g.position.z) - yawNow)
                      : varo::WrapAnglePi(g.rotation - yawNow);
        if (std::fabs(yawChange) > kArmyAimSettle) {
            g.yawOffset = varo::WrapAnglePi(g.yawOffset + GimmickTurnStep(yawChange, limit));
            turning = true;
        }
        // The pitch is worked out from the model's muzzle node, with the gimmick's position
        // standing in when the node cannot be had.
        varo::TVector3 muzzle = g.position;
        if (varo::CObject* model = GetArmyGimmickModel(g)) {
            uint32_t cell = 0;
            if (const varo::TMatrix34* node = model->GetNodeWorldMatrix(&cell, "atc01"_h))
                muzzle = varo::TVector3(node->m[0][3], node->m[1][3], node->m[2][3]);
        }
        const float pitchTarget = hasTarget ? CalcCannonPitch(muzzle, target) : 0.0f;
        const float pitchChange = varo::WrapAnglePi(pitchTarget - g.pitch);
        if (std::fabs(pitchChange) > kArmyAimSettle) {
            g.pitch = varo::WrapAnglePi(g.pitch + GimmickTurnStep(pitchChange, limit));
            turning = true;
        }
        // Both axes must be within the settle range. The frame that makes the last step still
        // counts as turning, so firing comes a frame later at the earliest.
        g.aiming = turning ? 1 : 0;
    }
    if (current) {
        // The yaw here is relative to the model, which already stands at g.rotation; turnYaw below
        // is the sum of the two.
        const float rotation[4] = {g.pitch, g.yawOffset, g.aimRoll, 10.0f};
        offsets.SetRotation(g.boneOffset, rotation);
    }
    g.turnYaw = varo::WrapAnglePi(g.yawOffset + g.rotation);
}

// Drops dead targets, waits for a running volley to end, counts the recast down, then creates one
// command per target. Having no command, being destroyed or being inactive ends it early and
// forgets the targets.
void UpdateGimmickAttack(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g) {
    if (g.cmdId == 0 || g.destroyed != 0 || g.active == 0) {
        ClearGimmickTargets(g);
        return;
    }
    bool held = false;
    // Targets are checked where they lie, so emptied slots can sit between full ones and every
    // loop has to skip kind 0.
    for (ARMY_BTL_TARGET& t : g.targets) {
        if (t.kind == 0) continue;
        if (!IsArmyTargetValid(data, GimmickTargetRef(t)))
            t = ARMY_BTL_TARGET{};
        else
            held = true;
    }
    if (!held) g.bestTargetDistance = -1.0f;
    if (g.cmdObject != 0) {
        // A stale handle reads as a free slot: the volley is over either way.
        const uint8_t state = GetArmyCmdState(data.cmdPool, g.cmdObject);
        // The low 16 bits are the pool slot and must be in range before the state counts. When the
        // volley is over the targets are dropped, so the next one picks anew.
        if ((g.cmdObject & 0xFFFFu) < kArmyCmdSlots && (state == kArmyCmdFinish || state == kArmyCmdFree)) {
            g.cmdObject = 0;
            ClearGimmickTargets(g);
        }
        return;
    }
    // Runs only while no volley is out, so a recast of 3 after a volley of 2 seconds means 5
    // between starts. The clamp makes the test against exactly 0 below work.
    g.recastTimer = std::max(g.recastTimer - dt, 0.0f);
    if (!held || g.aiming != 0 || g.recastTimer != 0.0f || g.cmd == nullptr) return;
    bool first = true;
    for (const ARMY_BTL_TARGET& t : g.targets) {
        if (t.kind == 0) continue;
        ARMY_CMD_CREATE_INFO info;
        info.cmdId = g.cmdId;
        info.def = g.cmd;
        // Part 8 stands for the whole actor; single parts are numbered below 8.
        info.source = ARMY_CMD_ACTOR_REF{g.handle, 0, kArmyActorGimmick, 8};
        info.target = GimmickTargetRef(t);
        varo::IRand* random = varo::GetRandomChannel(kArmyAimVolleyRandomChannel);
        // A number is drawn for the first target too, though its delay is 0, so a volley takes one
        // draw per target from the channel. A draw of 0.4 delays a later command by 0.2.
        const float fraction = random != nullptr ? random->RandFloat() : 0.0f;
        info.execDelay = first ? 0.0f : fraction * kArmyAimVolleySpread;
        first = false;
        uint32_t handle = 0;
        CreateArmyCmd(data, &handle, info, 0);  // a full pool yields 0; the rest are still tried
        g.cmdObject = handle;
    }
    g.recastTimer = ArmyCmdRecastTime(*g.cmd);
}

// Keeps both kinds of shapes in step with the gimmick's state: register when wanted and absent,
// move when present, remove when no longer wanted. An empty lists field is what marks them as
// absent.
void UpdateGimmickHitCollision(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    if (AimGimmickMapObject(g) == nullptr) return;
    // An appearing gimmick has objective at 0, so it gets no body shapes until it has fully come.
    if (g.destroyed == 0 && g.objective != 0 && g.hittable != 0) {
        if (g.shapeKeys.lists == 0)
            RegisterGimmickShapes(data, g);
        else
            MoveGimmickShapes(data, g);
    } else if (g.shapeKeys.lists != 0) {
        RemoveArmyColShapes(data, g.shapeKeys);
        // The keys must be cleared with the removal, or the next frame would try to move shapes
        // that are gone instead of registering new ones.
        g.shapeKeys = ArmyHitKeySet{};
    }
    if (g.cmdId != 0 && g.destroyed == 0 && g.engaged != 0 && g.cmd != nullptr) {
        UpdateGimmickSearchShape(data, g);
    } else if (g.searchKeys.lists != 0) {
        RemoveArmyColShapes(data, g.searchKeys);
        g.searchKeys = ArmyHitKeySet{};
    }
}

}  // namespace vesk
