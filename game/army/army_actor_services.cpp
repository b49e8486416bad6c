// The army's actor-reference queries and small battle services (see army_actor_services.h).
#include "game/army/army_actor_services.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_chara_events.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/model/model_controller.h"
#include "game/world/body_collision.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace {

// Answers questions about anything an army reference can name, be it a unit, a soldier or a
// gimmick, by resolving its kind and handle in the battle tables on each call. A reference that no
// longer resolves gives false, 0 or null, so callers need not check it first. Soldiers have no
// position of their own here; it is read from the figure they are linked to. The rest are small
// battle rules: type match-ups, ground search, throw arcs, and the contact handler that turns two
// touching bodies into targets for their units.
constexpr uint16_t kArmyParabolaRandomChannel = 8;

// Gives null for any other kind, so the queries below can use it as their last branch without
// testing the kind again.
const ARMY_BTL_GIMMICK* ArmyActorGimmick(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    return ref.kind == kArmyActorGimmick ? GetArmyGimmick(data.gimmicks, ref.handle) : nullptr;
}

// Handle 0 means no object and is answered without asking the manager, which may itself be absent.
const MapObject* ArmyActorMapObject(uint32_t handle) {
    CMapObjectManager* objects = handle != 0 ? GetMapObjectManager() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(handle) : nullptr;
}

// Null when either the soldier or its figure is gone.
const ARMY_BTL_CHARA* ArmySoldierFigure(CArmyBattleData& data, uint32_t soldierHandle) {
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
    return soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
}

}  // namespace

// Units and gimmicks can still resolve after they fall, so their flags are checked too. A soldier
// counts as alive for as long as its handle resolves.
bool IsArmyActorAlive(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    switch (ref.kind) {
        case kArmyActorUnit: {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
            return unit != nullptr && unit->dead == 0;
        }
        case kArmyActorSoldier: return GetArmySoldier(data, ref.handle) != nullptr;
        case kArmyActorGimmick: {
            const ARMY_BTL_GIMMICK* g = ArmyActorGimmick(data, ref);
            return g != nullptr && g->destroyed == 0;
        }
        default: return false;
    }
}

// The output is written even when the result is false, so the return value must be checked before
// using it. It may be null to ask only whether a place exists. includeDown admits dead units and
// destroyed gimmicks and makes no difference for soldiers.
bool GetArmyActorPos(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, varo::TVector3* out, bool includeDown) {
    varo::TVector3 position;
    bool found = false;
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        if (unit != nullptr && (unit->dead == 0 || includeDown)) {
            position = unit->position;
            found = true;
        }
    } else if (ref.kind == kArmyActorSoldier) {
        if (const ARMY_BTL_CHARA* figure = ArmySoldierFigure(data, ref.handle)) {
            position = GetArmyCharaPos(*figure);
            found = true;
        }
    } else if (const ARMY_BTL_GIMMICK* g = ArmyActorGimmick(data, ref)) {
        position = g->position;
        found = g->destroyed == 0 || includeDown;
    }
    if (out != nullptr) *out = position;
    return found;
}

// An unresolved reference gives 0, which cannot be told from a real yaw of 0.
float GetArmyActorYaw(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        return unit != nullptr ? unit->yaw : 0.0f;
    }
    if (ref.kind == kArmyActorSoldier) {
        const ARMY_BTL_CHARA* figure = ArmySoldierFigure(data, ref.handle);
        return figure != nullptr ? GetArmyCharaYaw(*figure) : 0.0f;
    }
    const ARMY_BTL_GIMMICK* g = ArmyActorGimmick(data, ref);
    return g != nullptr ? g->rotation : 0.0f;
}

// Dead units and destroyed gimmicks still report their side while their handles resolve. For a
// soldier the whole flag word is returned, so callers should mask the bits they need.
uint32_t GetArmyActorSide(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        return unit != nullptr ? unit->sideFlags : 0;
    }
    if (ref.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, ref.handle);
        return soldier != nullptr ? soldier->flags : 0;
    }
    const ARMY_BTL_GIMMICK* g = ArmyActorGimmick(data, ref);
    return g != nullptr ? g->side : 0;
}

// An object handle already in the reference wins. Otherwise a unit is measured by its leader's
// figure, a soldier by its own and a gimmick by its map object.
float GetArmyActorBodySize(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    uint32_t objectHandle = ref.objHandle;
    if (objectHandle == 0) {
        if (ref.kind == kArmyActorUnit) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
            const ARMY_BTL_SOLDIER* leader = unit != nullptr ? GetArmyUnitLeader(data, *unit) : nullptr;
            const ARMY_BTL_CHARA* figure = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
            objectHandle = figure != nullptr ? figure->objHandle : 0;
        } else if (ref.kind == kArmyActorSoldier) {
            const ARMY_BTL_CHARA* figure = ArmySoldierFigure(data, ref.handle);
            objectHandle = figure != nullptr ? figure->objHandle : 0;
        } else if (const ARMY_BTL_GIMMICK* g = ArmyActorGimmick(data, ref)) {
            objectHandle = g->mapObject;
        }
    }
    const MapObject* object = ArmyActorMapObject(objectHandle);
    // Only the x scale is applied: a radius of 0.5 at scale 2 gives 1. Without an object the size
    // is 0.
    return object != nullptr ? object->charaSize.radius * object->scale.x : 0.0f;
}

// The leader is whoever holds the first soldier slot; null when that handle does not resolve.
ARMY_BTL_SOLDIER* GetArmyUnitLeader(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    return GetArmySoldier(data, unit.soldiers[0]);
}

// Sword over hammer, hammer over spear and spear over sword give 1, and the reverse pairs give -1.
// Hammer and wand also give 1 against a shield, but a shield as attacker gives 0, so that pairing
// is not mirrored.
int32_t GetArmyTypeRelation(uint8_t attackerType, uint8_t targetType) {
    enum : uint8_t { kSword = 1, kSpear = 2, kHammer = 3, kWand = 6, kShield = 7 };
    switch (attackerType) {
        case kSword: return targetType == kHammer ? 1 : targetType == kSpear ? -1 : 0;
        case kSpear: return targetType == kSword ? 1 : targetType == kHammer ? -1 : 0;
        case kHammer: return targetType == kSword ? -1 : (targetType == kSpear || targetType == kShield) ? 1 : 0;
        case kWand: return targetType == kShield ? 1 : 0;
        default: return 0;
    }
}

bool IsArmyRangedType(uint8_t type) {
    return type >= 4 && type <= 6;
}

// Gives no sign of a miss: the output then holds the position unchanged. Call FindArmyGround
// directly where the difference matters.
varo::TVector3* SnapArmyPosToGround(varo::TVector3* out, const varo::TVector3& position, const uint32_t filter[4]) {
    FindArmyGround(out, position, filter);
    return out;
}

bool FindArmyGround(varo::TVector3* out, const varo::TVector3& position, const uint32_t filter[4]) {
    *out = position;
    // The ground is what blocks the ray: a shape sharing a bit of the filter's first word. Every
    // other shape the ray passes (a character's body standing on the spot) only touches it and
    // comes first in the results, nearest first; a figure is never put on top of one.
    static constexpr float kStarts[2][2] = {{5.0f, 10.0f}, {20.0f, 40.0f}};
    // The short ray goes first so that a floor near the given height is found before anything high
    // above it. From height 3 it covers 8 down to -2, and only if that misses does the second
    // cover 23 down to -17.
    for (const auto& start : kStarts) {
        varo::RAY_QUERY_INFO query;
        varo::InitRaycastQuery(query, varo::TVector4(position.x, position.y + start[0], position.z, 1.0f),
                               varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), start[1], filter, varo::kRayOutPosition, 0.0f);
        varo::RAY_HIT_RESULT hit;
        if (varo::RaycastNearestBlock(query, &hit)) {
            *out = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
            return true;
        }
    }
    return false;
}

// Returns the horizontal speed in out[0] and the upward speed in out[1], or both 0 on failure. A
// level throw over distance 10, neither flat nor random, has apex 3.5, upward speed about 16.57,
// flight time about 0.845 and horizontal speed about 11.83.
bool SolveArmyParabola(float out[2], const varo::TVector3& start, const varo::TVector3& target, bool random, bool flat) {
    out[0] = out[1] = 0.0f;
    const float dx = target.x - start.x;
    const float dz = target.z - start.z;
    const float distanceSq = dx * dx + dz * dz;
    // Written as a negated test so that a NaN distance fails as well as a zero one, which would
    // leave no direction to throw in.
    if (!(distanceSq > 0.0f)) return false;
    const float distance = std::sqrt(distanceSq);
    const float rise = (target.y - start.y) * 0.95f;
    // The apex may not lie below the rise, or the arc would never reach the target. A flat throw
    // at a lower target leaves with no upward speed; at a target of equal height it gets a flight
    // time of 0 and fails below.
    float apex = flat ? std::max(rise, 0.0f) : std::max(distance * 0.3f + 0.5f, rise);
    if (random) {
        const float r = static_cast<float>(varo::NextInt(kArmyParabolaRandomChannel, 0)) * 2.3283064e-10f;
        apex *= r * 0.25f + 1.0f;
    }
    const float launchSq = apex * 78.4f;
    if (launchSq < 0.0f) return false;
    const float launch = std::sqrt(launchSq);
    // What remains of the squared upward speed at the target's height. Its root gives the later
    // crossing, on the way down.
    const float rest = launchSq - 78.4f * rise;
    if (rest < 0.0f) return false;
    const float time = (-launch - std::sqrt(rest)) * -0.025510203f;
    if (!(time > 0.0f)) return false;
    out[0] = distance / time;
    out[1] = launch;
    return true;
}

namespace army_contact_services_detail {

// The soldier a body's model plays, while its unit stands.
ARMY_BTL_SOLDIER* ArmyContactSoldier(CArmyBattleData& data, const BODY_COL_OBJECT& body, ARMY_BTL_UNIT** outUnit) {
    // Follows the body to its map object, the model's figure and the soldier handle kept in the
    // figure's user value. Any missing link gives null, and outUnit is written only on success.
    CMapObjectManager* objects = GetMapObjectManager();
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(body.mapObjectId) : nullptr;
    const ARMY_BTL_CHARA* chara = object != nullptr ? FindArmyCharaOfObject(GetModelObject(object->model)) : nullptr;
    ARMY_BTL_SOLDIER* soldier = chara != nullptr ? GetArmySoldier(data, chara->userValue) : nullptr;
    ARMY_BTL_UNIT* unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
    if (unit == nullptr || unit->dead != 0) return nullptr;
    *outUnit = unit;
    return soldier;
}

// Changes one side only. The whole unit turns to the touched soldier, replacing the target it had,
// while the contact mark goes just to the soldier that touched.
void EngageArmySoldier(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, ARMY_BTL_UNIT& unit, const ARMY_BTL_SOLDIER& other) {
    soldier.contact = 1;
    unit.target = ARMY_CMD_ACTOR_REF{other.handle, 0, kArmyActorSoldier, 8};
    // Looked up after the reference is filled in, because the lookup takes that reference as its
    // input.
    unit.target.objHandle = GetArmyActorObject(data, unit.target);
    unit.engaged = 1;
}

}  // namespace army_contact_services_detail

void OnArmySoldierContact(BODY_COL_OBJECT* a, BODY_COL_OBJECT* b) {
    using namespace army_contact_services_detail;
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || a == nullptr || b == nullptr) return;
    // The two masks differ, so the order of the bodies matters: one with only bit 0x1000 is
    // accepted as a but not as b.
    if ((a->hitMask & 0x1800u) == 0 || (b->hitMask & 0x800u) == 0) return;
    ARMY_BTL_UNIT* unitA = nullptr;
    ARMY_BTL_UNIT* unitB = nullptr;
    ARMY_BTL_SOLDIER* soldierA = ArmyContactSoldier(*data, *a, &unitA);
    ARMY_BTL_SOLDIER* soldierB = ArmyContactSoldier(*data, *b, &unitB);
    if (soldierA == nullptr || soldierB == nullptr) return;
    // Bit 0x08 on either soldier cancels the contact for both.
    if (((soldierA->flags | soldierB->flags) & 0x08u) != 0) return;
    if ((soldierA->flags & 0x98u) != 0) return;
    EngageArmySoldier(*data, *soldierA, *unitA, *soldierB);
    // Bits 0x10 and 0x80 on b stop only its own reaction: with flags 0x10 on b, a still engages b
    // while b keeps its target. The same bits on a have already ended the call.
    if ((soldierB->flags & 0x98u) == 0) EngageArmySoldier(*data, *soldierB, *unitB, *soldierA);
}

}  // namespace vesk
