// The contacts of command object shapes and the hits they take. A contact names its target by
// the touched entry, builds one hit record and hands it to the hit manager (a beam collects its
// contacts first); a rule that refuses the contact leaves the lists untouched.
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_contact.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_avoid_counter.h"
#include "game/save/access/chara_appearance.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/bullets/scaling_along_ground.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace cmd_obj_contact_detail {

using varo::operator""_h;

// One buffer serves all beams. OnBeamBegin empties it, OnCmdObjContact fills it and OnBeamEnd
// judges and empties it again, so one beam's three steps must finish before another beam's begin,
// or their contacts would mix.
BEAM_CONTACT_BUFFER g_beamContacts;

// Command objects whose attack attribute carries this bit are never struck by other objects.
constexpr uint32_t kCmdObjProtectedAttr = 0x20000;

// The collision entry carries the command object's handle in its first user word. The result is
// null for a null entry or a handle that no longer resolves, so callers test it before use.
BTL_CMD_OBJ* ContactCmdObj(CBattleManager& manager, const COL_INFO* entry) {
    return entry != nullptr ? GetCmdObj(manager, entry->userWords[0]) : nullptr;
}

// Either kind counts when a command object is touched, while OnCmdObjContact accepts just
// kBtlColCmdObj as the striking side.
bool IsCmdObjShapeKind(uint32_t kind) {
    return kind == kBtlColCmdObj || kind == kBtlColCmdObj2;
}

// The two dodiv strikes that break through a protected command object.
bool BreaksCmdObjProtection(uint32_t cmdId) {
    // Command ids are compared here as name hashes, so a strike that should also break protection
    // is added by its name.
    return cmdId == "dodiv02_060"_h || cmdId == "dodiv02_061"_h;
}

// Another command object the attacking one may not strike: itself, a deleted one, one of the same
// command, or a protected one (unless the attacker breaks protection).
bool IsCmdObjOutOfReach(const BTL_CMD_OBJ& attacking, const BTL_CMD_OBJ* touched) {
    // A null object counts as out of reach, which lets FillContactTarget read the touched object
    // straight after this test.
    if (touched == nullptr) return true;
    // A command handle of 0 means no command, so two objects that both carry 0 are not taken for
    // parts of the same command.
    return touched == &attacking || touched->deleted != 0 ||
           (touched->cmdHandle != 0 && touched->cmdHandle == attacking.cmdHandle) ||
           ((touched->cmdFlags & kCmdObjProtectedAttr) != 0 && !BreaksCmdObjProtection(attacking.cmdId));
}

// The model is looked up by handle at each use and may be null even when the object names one,
// because the model can go before the command object does.
varo::CObject* ContactModel(const BTL_CMD_OBJ& object) {
    return object.model != 0 ? varo::FindObjectBySearchHandle(object.model) : nullptr;
}

// A character under status 43 takes no hit from command objects.
bool HasUnhittableStatus(const BtlCharaWork& chara) {
    // The status is reached in two steps, from the character's data handle to its data and from
    // there to its status slot. A missing table, data or slot answers false, so the character
    // stays hittable.
    constexpr int32_t kUnhittableStatus = 43;
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != nullptr && slot->addStatusSlot != 0 && statuses != nullptr &&
           statuses->HasStatus(slot->addStatusSlot, kUnhittableStatus);
}

// The target of a contact, written into the record; false when the contact hits nothing.
bool FillContactTarget(CBattleManager& manager, const BTL_CMD_OBJ& attacking, const COL_INFO& other,
                       BTL_HIT_INFO& hit) {
    // For an entry that was touched, positionSource tells what kind of thing it is, and the group
    // bits choose which kinds are considered. Body bits are looked at first, so an entry with both
    // sorts of bits is judged as a body alone.
    const uint32_t kind = other.positionSource;
    if ((other.group & kBtlColBodyBits) != 0) {
        if (kind == kBtlColCharaBody) {
            BtlCharaWork* target = manager.GetChara(other.userWords[0]);
            if (target == nullptr) return false;
            // A catching object (side byte 2-3, attack kind 23-24) holds the party member it touches.
            const BTL_HIT_CMD_KINDS& kinds = attacking.hitParam.kinds;
            // The hold is written before the stance and status tests below, so it stays in place
            // even when one of them refuses the hit.
            if ((target->sideFlags & kBtlSidePartyMask) != 0 && (kinds.sideByte == 2 || kinds.sideByte == 3) &&
                (kinds.attackKind == 23 || kinds.attackKind == 24)) {
                target->caughtBy = attacking.key;
                target->caught = 1;
            }
            // A true answer ends the contact here: the caller returns at once, so the attacking
            // object is not set to ending and its model gets no OnHit event.
            if (ApplyBtlCounterStance(manager, *target, attacking)) return false;
            if (manager.noHit != 0 || HasUnhittableStatus(*target)) return false;
            // Written after the refusals above, so the last attacking command changes only for a
            // hit that was accepted.
            target->lastAttackCmd = attacking.cmdHandle;
            // inUse is more than a flag: it holds the character's handle, with 0 for a free slot.
            // OnBeamEnd passes this targetId back to GetChara.
            hit.targetId = target->inUse;
            hit.targetSub = other.secondId;
            hit.targetShape = other.userWords[3];
            hit.targetKind = kHitTargetChara;
            return true;
        }
        if (kind == kBtlColFunyaBody) {
            // Only the enemy side (or an object of nobody) strikes funya.
            const BtlCharaWork* owner = manager.GetChara(attacking.owner);
            // With no owner found, the object counts as nobody's only if its owner handle and
            // squad are both 0. A non-zero handle that no longer resolves does not strike funya.
            const bool enemy = owner != nullptr ? (owner->sideFlags & kBtlSideEnemyMask) != 0
                                                : attacking.owner == 0 && attacking.funyaSquad == 0;
            if (!enemy) return false;
            hit.targetId = other.userWords[0];
            hit.targetKind = kHitTargetFunya;
            return true;
        }
        return false;
    }
    if ((other.group & kBtlColObjectBits) != 0) {
        if (kind == kBtlColHitable) {
            hit.targetId = other.ownerId;
            hit.targetKind = kHitTargetHitable;
            return true;
        }
        if (kind == kBtlColGimmick) {
            // The struck gimmick starts, told who struck it; the record has no target.
            const uint32_t message[4] = {other.ownerId, other.secondId, attacking.owner, 1};
            // True is returned although no target was set, so the caller still sends OnHit, marks
            // the object as ending and goes on to the record.
            SendGimmickMessage("startGimmick"_h, message, 4);
            return true;
        }
        if (IsCmdObjShapeKind(kind)) {
            const BTL_CMD_OBJ* touched = ContactCmdObj(manager, &other);
            // The order matters: the reach test rejects null before the model is read. An object
            // without a model cannot be struck.
            if (IsCmdObjOutOfReach(attacking, touched) || touched->model == 0) return false;
            hit.targetId = touched->key;
            hit.targetData = touched->charaData;
            hit.targetModel = touched->model;
            // For a command object the sub id is its guard set, whereas for a character it is the
            // second id of the touched shape.
            hit.targetSub = touched->guardSetId;
            hit.targetKind = kHitTargetCmdObj;
            return true;
        }
    }
    return false;
}

// The horizontal push that takes a probe circle (centre x, z, radius r) out of a wall entry's
// sphere or box; false when they do not overlap.
bool WallPushOfEntry(const COL_INFO& wall, float x, float z, float r, float (&push)[3]) {
    // The fourth column of the transform is the position. Height is ignored throughout, so a wall
    // pushes whatever the probe's y is, and push[1] is left as the caller set it.
    const varo::TMatrix34& m = wall.transform;
    if (wall.shapeKind == kColSphere) {
        const float dx = x - m.m[0][3], dz = z - m.m[2][3];
        // Example: a wall of radius 3 and a probe of radius 1 give a reach of 4. At a distance of
        // 2.5 the probe is pushed 1.5 straight away from the wall's centre.
        const float reach = wall.params[0] + r;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d >= reach) return false;
        // At the very centre there is no direction to push in, and dividing by d would fail, so +X
        // is taken.
        const float ux = d > 1e-6f ? dx / d : 1.0f, uz = d > 1e-6f ? dz / d : 0.0f;
        push[0] = ux * (reach - d);
        push[2] = uz * (reach - d);
        return true;
    }
    if (wall.shapeKind == kColBox || wall.shapeKind == kColBox2) {
        // Box frame: X along the first column, Z along the third; the centre lies `depth` ahead.
        float ax = m.m[0][0], az = m.m[2][0];
        float bx = m.m[0][2], bz = m.m[2][2];
        const float al = std::sqrt(ax * ax + az * az), bl = std::sqrt(bx * bx + bz * bz);
        // A collapsed axis cannot be normalised. Such a box is treated as not overlapping rather
        // than dividing by zero.
        if (al < 1e-6f || bl < 1e-6f) return false;
        ax /= al, az /= al, bx /= bl, bz /= bl;
        // The entry's position is the middle of the box's near face, so the centre is moved
        // forward by the half depth. With a half depth of 5 the box runs from 0 to 10 ahead.
        const float cx = m.m[0][3] + wall.params[1] * bx, cz = m.m[2][3] + wall.params[1] * bz;
        const float lx = (x - cx) * ax + (z - cz) * az;
        const float lz = (x - cx) * bx + (z - cz) * bz;
        // Growing the half sizes by the probe's radius lets the rest of the test treat the circle
        // as a point.
        const float hw = wall.params[0] + r, hd = wall.params[1] + r;
        if (std::fabs(lx) >= hw || std::fabs(lz) >= hd) return false;
        // The overshoot to each side face; the push goes to the nearest face, its direction the
        // mean of the two nearest faces' normals.
        const float gaps[4] = {hw - lx, hw + lx, hd - lz, hd + lz};
        const float normals[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int first = 0, second = -1;
        for (int i = 1; i < 4; ++i) {
            if (gaps[i] < gaps[first]) first = i;
        }
        for (int i = 0; i < 4; ++i) {
            if (i != first && (second < 0 || gaps[i] < gaps[second])) second = i;
        }
        float nx = normals[first][0], nz = normals[first][1];
        if (gaps[second] <= gaps[first] + 1e-4f) {
            nx = (nx + normals[second][0]) * 0.5f;
            nz = (nz + normals[second][1]) * 0.5f;
        }
        const float depth = gaps[first];
        // The normal is in the box's frame, and the two unit axes turn it back into world X and Z.
        push[0] = (nx * ax + nz * bx) * depth;
        push[2] = (nx * az + nz * bz) * depth;
        return true;
    }
    return false;
}

// The size class of the character's base record (through its parameter record).
uint8_t BeamSizeClass(const BtlCharaWork& chara) {
    // A character without a parameter record gets class 0, which is within any pierce level, so it
    // does not stop a beam judged by size.
    const CHARA_PARAM_INFO* param = GetCharaParam(chara.charaId);
    return param != nullptr ? GetCharaSizeClass(param->charaBaseId) : 0;
}

// Distances along a beam are kept squared to spare the root, so a value from here may be compared
// only with other squared distances.
float BeamDistance2(const float (&origin)[3], const float (&point)[3]) {
    const float d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace cmd_obj_contact_detail

BEAM_CONTACT_BUFFER& GetBeamContactBuffer() {
    return cmd_obj_contact_detail::g_beamContacts;
}

// Builds a record from the object's own preset target, with no contact involved. The contact
// frame, shape and model fields keep their defaults, and the owner stays the attacker even when
// selfApply is set.
BTL_HIT_INFO MakeCmdObjHitInfo(const BTL_CMD_OBJ& object) {
    BTL_HIT_INFO hit;
    hit.attackerKey = object.key;
    hit.attacker = object.owner;
    hit.cmdId = object.cmdId;
    hit.cmdHandle = object.cmdHandle;
    hit.targetId = object.target.handle;
    hit.targetSub = object.target.sub;
    hit.targetKind = object.target.kind;
    hit.hitParam = object.hitParam;
    hit.funyaSquad = object.funyaSquad;
    hit.selfApply = object.selfApply;
    return hit;
}

// Called for a contact between an attacking shape and whatever it touched. It settles the target,
// tells the model, fills the record, marks the object as ending, and then either buffers the
// record for a beam or registers it at once.
void OnCmdObjContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* result) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || own == nullptr || other == nullptr || own->positionSource != kBtlColCmdObj) return;
    BTL_CMD_OBJ* attacking = ContactCmdObj(*manager, own);
    if (attacking == nullptr) return;
    // A pass-through contact still makes a hit record, but it sends no OnHit event, leaves
    // attackerElapsed at its default and does not end the object.
    const bool passThrough = (other->flags[0] & kBtlColPassThrough) != 0;

    BTL_HIT_INFO hit;
    // The target first: a contact it refuses (a counter stance among them) tells the model nothing.
    if (!FillContactTarget(*manager, *attacking, *other, hit)) return;
    varo::CObject* model = ContactModel(*attacking);
    if (model != nullptr && !passThrough) {
        // Elements 4 to 6 of the result are the contact point. Without a result the event carries
        // zeros, as does the record's contactPoint below.
        varo::ParamValue args[3] = {varo::ParamValue::Float(result != nullptr ? result->f[4] : 0.0f),
                                    varo::ParamValue::Float(result != nullptr ? result->f[5] : 0.0f),
                                    varo::ParamValue::Float(result != nullptr ? result->f[6] : 0.0f)};
        model->SendEvent("OnHit"_h, args, 3);
        if (auto* param = static_cast<CBattleCmdEffParam*>(model->FindProperty("CBattleCmdEffParam"_h, false))) {
            hit.attackerElapsed = param->m_elapsed;
        }
    }
    hit.cmdId = attacking->cmdId;
    hit.attackerKey = attacking->key;
    hit.selfApply = attacking->selfApply;
    hit.cmdHandle = attacking->cmdHandle;
    hit.attacker = attacking->owner;
    if (attacking->selfApply != 0) {
        // The object applies its hit to whoever touches it: that character is the attacker.
        hit.attacker = hit.targetKind == kHitTargetChara ? hit.targetId : 0;
    }
    hit.funyaSquad = attacking->funyaSquad;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) hit.contactFrame[r][c] = own->transform.m[r][c];
        // hitPos is the attacking shape's own position and is the same for all contacts of one
        // beam, while contactPoint differs for each. OnBeamEnd therefore sorts by contactPoint.
        hit.hitPos[r] = own->transform.m[r][3];
        hit.contactPoint[r] = result != nullptr ? result->f[4 + r] : 0.0f;
    }
    // The handle is recorded only if the model was found above, so a stale handle is not passed
    // on.
    if (model != nullptr) hit.attackerModel = attacking->model;
    hit.otherShape = other->key;
    hit.shapeKind = own->shapeKind;
    for (int i = 0; i < 4; ++i) hit.shapeParams[i] = own->params[i];
    hit.hitParam = attacking->hitParam;
    // A running model command object learns that its own hit landed.
    if (attacking->modelObj.mapObject != 0) CmdObjModel(*manager, *attacking).SetParamFlag();

    // This comes before the no-hit test, so an object ends on a solid contact even if that contact
    // registers no hit.
    if (!passThrough) attacking->ending = 1;
    if (((own->flags[0] | other->flags[0]) & kBtlColNoHit) != 0) return;
    // A beam is recognised by its begin callback. A shape given another one skips the buffer, and
    // its hits are registered at once without any blocking test.
    if (own->begin == &OnBeamBegin) {
        BEAM_CONTACT_BUFFER& beam = g_beamContacts;
        // Contacts beyond kBeamContactMax are dropped, so they neither take a hit nor block the
        // beam.
        if (beam.count < kBeamContactMax) beam.contacts[beam.count++] = hit;
        return;
    }
    manager->m_hitManager.RegisterBtlHitRange(hit);
}

void OnBeamBegin(COL_INFO*) {
    cmd_obj_contact_detail::g_beamContacts.count = 0;
}

// The direction must have unit length, since the hit point is found by scaling it with the
// distance. From (1, 2, 3) along (0, 0, 1), a hit at distance 4 gives (1, 2, 7). On false the
// point is left untouched.
bool CastBtlBeamRay(const float (&origin)[3], const float (&direction)[3], float length, uint32_t filter,
                    float (&point)[3]) {
    // Written as a negated comparison so that a NaN length is refused as well. A filter of 0 means
    // the beam is not stopped by the ray at all.
    if (!(length > 0.0f) || filter == 0) return false;
    const uint32_t words[4] = {filter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin[0], origin[1], origin[2], 1.0f),
                           varo::TVector4(direction[0], direction[1], direction[2], 0.0f), length, words,
                           varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (!varo::RaycastAny(query, hit) || !(hit.distance <= length)) return false;
    for (int i = 0; i < 3; ++i) point[i] = origin[i] + direction[i] * hit.distance;
    return true;
}

// Decides which buffered contacts count. It casts the ray for a wall, finds the nearest character
// that the beam cannot pass, registers what lies no farther than either, and then tells the model
// where the beam stops.
void OnBeamEnd(COL_INFO* own) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    BEAM_CONTACT_BUFFER& beam = g_beamContacts;
    if (manager == nullptr || own == nullptr) {
        beam.count = 0;
        return;
    }
    const BTL_CMD_OBJ* object = ContactCmdObj(*manager, own);
    const float origin[3] = {own->transform.m[0][3], own->transform.m[1][3], own->transform.m[2][3]};
    // The ray runs along the shape's forward (third) axis.
    float dir[3] = {own->transform.m[0][2], own->transform.m[1][2], own->transform.m[2][2]};
    // The axis may carry scale, so it is normalised before the cast. With a near-zero axis no ray
    // is cast and just characters can stop the beam.
    const float dl = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    float rayPoint[3] = {};
    bool rayHit = false;
    if (object != nullptr && dl > 1e-6f) {
        for (float& d : dir) d /= dl;
        rayHit = CastBtlBeamRay(origin, dir, object->beamLength, object->beamFilter, rayPoint);
    }
    // Without a ray hit this is measured to the zero point and means nothing, so each use below
    // tests rayHit first.
    const float rayDist2 = BeamDistance2(origin, rayPoint);
    // If the object is already gone the level is 255, which no size class exceeds, so all the
    // buffered contacts are registered.
    const uint8_t pierce = object != nullptr ? object->beamPierce : 255;
    // A beam model that stretches along the ground passes characters by its through type; any
    // other beam by its pierce level against their size class.
    varo::CObject* beamModel = object != nullptr ? ContactModel(*object) : nullptr;
    const CScalingAlongGroundComponent* stretch =
        beamModel != nullptr ? varo::FindComponent<CScalingAlongGroundComponent>(beamModel) : nullptr;

    // Contacts are ordered along the beam by their contact points (every contact of one shape
    // shares the shape's own position).
    int32_t blocker = -1;
    float blockerDist2 = 0.0f;
    for (uint32_t i = 0; i < beam.count; ++i) {
        const BTL_HIT_INFO& c = beam.contacts[i];
        // Struck objects, gimmicks and funya do not stop the beam. They can only be cut off by the
        // ray or by a character in front of them.
        if (c.targetKind != kHitTargetChara) continue;
        const BtlCharaWork* target = manager->GetChara(c.targetId);
        if (target == nullptr) continue;
        if (stretch != nullptr ? stretch->PassesThrough(target->inUse) : BeamSizeClass(*target) <= pierce) continue;
        const float d2 = BeamDistance2(origin, c.contactPoint);
        // The whole buffer is searched before anything is registered, because contacts arrive in
        // no set order. At equal distances the earlier one stays the blocker.
        if (blocker < 0 || d2 < blockerDist2) {
            blocker = static_cast<int32_t>(i);
            blockerDist2 = d2;
        }
    }
    for (uint32_t i = 0; i < beam.count; ++i) {
        const float d2 = BeamDistance2(origin, beam.contacts[i].contactPoint);
        // Example: a ray hit at 10 and a blocker at 6 give limits of 100 and 36. Contacts at 4 and
        // 6 are registered and one at 8 (64) is dropped. The blocker itself takes the hit because
        // the test is strictly greater.
        if (rayHit && d2 > rayDist2) continue;
        if (blocker >= 0 && d2 > blockerDist2) continue;
        manager->m_hitManager.RegisterBtlHitRange(beam.contacts[i]);
    }
    if (blocker >= 0) {
        // The event is sent only when a character blocks. With a wall at 5 and the blocker at 6
        // the model gets the wall's point and a last argument of 0; with the wall at 7 it gets the
        // character's point and 1.
        const bool wallFirst = rayHit && rayDist2 < blockerDist2;
        const float* end = wallFirst ? rayPoint : beam.contacts[blocker].contactPoint;
        if (varo::CObject* model = beamModel) {
            varo::ParamValue args[4] = {varo::ParamValue::Float(end[0]), varo::ParamValue::Float(end[1]),
                                        varo::ParamValue::Float(end[2]), varo::ParamValue::Int(wallFirst ? 0 : 1)};
            model->SendEvent("ForceBeamHitPos"_h, args, 4);
        }
    }
    beam.count = 0;
}

namespace cmd_obj_contact_detail {

// Whether a point lies in an area: the area shape's own test (its kind, extents, scale and
// orientation) against a point-sized sphere there.
bool AvoidAreaHolds(COL_INFO& shape, const varo::TVector3& point) {
    // The test function belongs to the area's shape and is picked by the kind of the other shape,
    // here a sphere. A shape with no such test holds nobody.
    const ColPairTestFn test = shape.pairTests[kColVsSphere];
    if (test == nullptr) return false;
    COL_INFO probe;
    probe.shapeKind = kColSphere;
    probe.transform.m[0][3] = point.x;
    probe.transform.m[1][3] = point.y;
    probe.transform.m[2][3] = point.z;
    // Equal previous and current transforms make the probe stand still, so a test that looks at
    // movement sees none.
    probe.previousTransform = probe.transform;
    probe.params[0] = 1.0e-3f;
    COL_HIT_RESULT result{};
    return test(&shape, &probe, probe.params, &result);
}

// There is one point for each character, so when several areas hold it the last one marked gives
// the point.
void MarkAvoidPoint(BtlCharaWork& chara, const COL_INFO& volume) {
    chara.avoidPointActive = 1;
    for (int i = 0; i < 3; ++i) chara.avoidPoint[i] = volume.transform.m[i][3];
}

}  // namespace cmd_obj_contact_detail

void UpdateBtlAvoidMarks(CBattleManager& manager) {
    using namespace cmd_obj_contact_detail;
    // All marks are cleared first and rebuilt from the live objects, so leaving an area needs no
    // event. This also drops an avoid point set by OnAvoidZoneContact before the call.
    for (BtlCharaWork& chara : manager.m_charas) {
        chara.avoidArea[0] = chara.avoidArea[1] = 0;
        chara.avoidPointActive = 0;
    }
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->active == 0 || o->deleted != 0 || (o->areaA == 0 && o->areaB == 0)) continue;
        COL_INFO* shape = o->hitColKey != 0 ? manager.m_colList.FindEntry(o->hitColKey) : nullptr;
        if (shape == nullptr) continue;
        for (BtlCharaWork& chara : manager.m_charas) {
            if (chara.inUse == 0) continue;
            const uint32_t side = (chara.sideFlags & kBtlSidePartyMask) != 0 ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide;
            // All bits of the character's side must be in the shape's mask; sharing some of them
            // is not enough.
            if ((shape->mask & side) != side) continue;
            const MapObject* object = GetBtlCharaMapObject(chara);
            if (object == nullptr) continue;
            if (!AvoidAreaHolds(*shape, object->position)) continue;
            // areaA takes precedence: an object with both values set marks slot 0 and leaves slot
            // 1 alone.
            chara.avoidArea[o->areaA != 0 ? 0 : 1] = 1;
            MarkAvoidPoint(chara, *shape);
        }
    }
}

void OnAvoidZoneContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT*) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || own == nullptr || other == nullptr || other->positionSource != kBtlColCharaBody) return;
    BtlCharaWork* chara = manager->GetChara(other->userWords[0]);
    if (chara == nullptr) return;
    chara->zone.avoidTrigger = 1;
    MarkAvoidPoint(*chara, *own);
    // A zone without a model still sets the trigger and the point, but avoidModel keeps whatever
    // an earlier contact wrote.
    if (const BTL_CMD_OBJ* zone = ContactCmdObj(*manager, own); zone != nullptr && zone->model != 0) {
        chara->zone.avoidModel = zone->model;
    }
}

void OnZoneContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT*) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || own == nullptr || other == nullptr || other->positionSource != kBtlColCharaBody) return;
    BtlCharaWork* chara = manager->GetChara(other->userWords[0]);
    if (chara == nullptr) return;
    // The shape is copied into the character, so the zone can be read later without its collision
    // entry. When zones overlap, the last contact overwrites the others.
    BTL_CHARA_ZONE& zone = chara->zone;
    zone.inZone = 1;
    zone.position[0] = own->transform.m[0][3];
    zone.position[1] = own->transform.m[1][3];
    zone.position[2] = own->transform.m[2][3];
    zone.shapeKind = own->shapeKind;
    for (int i = 0; i < 4; ++i) zone.shapeSize[i] = own->params[i];
}

// Takes an attack's hit on a command object. False means that the object was not found; true means
// that the hit was dealt with, whether or not the object broke.
bool OnCmdObjHitByAttack(uint32_t objectKey, uint32_t attacker, const CMD_OBJ_HIT_VALUES& values,
                         const BtlHitParam& block, const BTL_CMD_TARGET&, uint32_t damage, const float (&position)[3]) {
    using namespace cmd_obj_contact_detail;
    CBattleManager* manager = GetBattleManager();
    BTL_CMD_OBJ* object = manager != nullptr ? FindCmdObjByKey(*manager, objectKey) : nullptr;
    if (object == nullptr) return false;
    if (object->modelObj.mapObject != 0) {
        // A model command object keeps the hit for its script rather than breaking.
        CmdObjModel(*manager, *object).SetHitInfo(position, block, 0);
        return true;
    }
    // An object without character data has no hit points to lose, so the first hit breaks it.
    if (object->charaData == 0) {
        object->hited = 1;
        return true;
    }
    if (object->hited != 0) return true;
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(object->charaData) : nullptr;
    // Hit points are held at 0 instead of wrapping round: 30 less 10 leaves 20, while 30 less 50
    // gives 0.
    if (data != nullptr) data->curHp = damage >= data->curHp ? 0 : data->curHp - damage;
    // Protection only prevents the same-side wipe-out below. The ordinary damage has already been
    // taken off.
    const bool protect = values.protect != 0 || (object->cmdFlags & kCmdObjProtectedAttr) != 0;
    const bool kill = values.kill != 0;
    if (varo::CObject* model = ContactModel(*object)) {
        varo::ParamValue args[7] = {varo::ParamValue::UInt(object->lastHitBy),
                                    varo::ParamValue::UInt(object->lastHitOwner),
                                    varo::ParamValue::Int(0),
                                    varo::ParamValue::UInt(values.cmdHandle),
                                    varo::ParamValue::Float(position[0]),
                                    varo::ParamValue::Float(position[1]),
                                    varo::ParamValue::Float(position[2])};
        model->SendEvent("OnObjHited"_h, args, 7);
    }
    // An object struck by its own side loses everything, unless it is protected.
    const BtlCharaWork* owner = manager->GetChara(object->owner);
    const BtlCharaWork* striker = manager->GetChara(attacker);
    if (data != nullptr && owner != nullptr && striker != nullptr && !protect &&
        ((owner->sideFlags & kBtlSidePartyMask) != 0) == ((striker->sideFlags & kBtlSidePartyMask) != 0)) {
        data->curHp = 0;
    }
    // An object with hit points left survives unless the hit has its kill value set. If its data
    // is missing, it breaks.
    if (data != nullptr && data->curHp > 0 && !kill) return true;
    object->lastHitOwner = attacker;
    object->lastHitBy = values.value;
    object->hited = 1;
    return true;
}

// Tests where the movement would end against the walls of the other side. False means that there
// was nothing to test with; true with a zero push means that no wall was in the way.
bool PushOutOfCmdObjWalls(CBattleManager& manager, const BtlCharaWork& chara, const float (&start)[3],
                          const float (&movement)[3], CMD_OBJ_PUSH& out) {
    using namespace cmd_obj_contact_detail;
    out = CMD_OBJ_PUSH{};
    const MapObject* self = GetBtlCharaMapObject(chara);
    if (self == nullptr || manager.m_cmdObjList.GetCount() == 0) return false;
    // One unit is added to the character's radius to keep it clear of the wall: a radius of 0.5 is
    // tested as 1.5, and a character without a valid size as 1.
    const float radius = (self->charaSize.valid != 0 ? self->charaSize.radius : 0.0f) + 1.0f;
    const float x = start[0] + movement[0], z = start[2] + movement[2];
    const bool partySide = (chara.sideFlags & kBtlSidePartyMask) != 0;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        if (o->active == 0 || o->deleted != 0 || o->immediate != 0 || o->hitColKey == 0) continue;
        // Enemy walls stop the party; the others stop everybody else.
        const BtlCharaWork* owner = manager.GetChara(o->owner);
        const bool enemyWall = owner != nullptr && (owner->sideFlags & kBtlSideEnemyMask) != 0;
        // A party member is tested against enemy-owned walls only, anyone else against the rest,
        // including walls whose owner is gone.
        if (enemyWall != partySide) continue;
        const COL_INFO* entry = manager.m_colList.FindEntry(o->hitColKey);
        if (entry == nullptr) continue;
        float push[3] = {};
        // The first overlapping wall in list order decides, and pushes from several walls are not
        // added up.
        if (WallPushOfEntry(*entry, x, z, radius, push)) {
            for (int i = 0; i < 3; ++i) out.push[i] = push[i];
            out.owner = o->owner;
            return true;
        }
    }
    return true;
}

// True means that b is beyond the distance from a. False covers being within it, and also a
// negative distance or a missing map object.
bool CheckCharaReach(CBattleManager& manager, const BtlCharaWork& a, const BtlCharaWork& b, float distance) {
    using namespace cmd_obj_contact_detail;
    const MapObject* pa = GetBtlCharaMapObject(a);
    const MapObject* pb = GetBtlCharaMapObject(b);
    if (distance < 0.0f || pa == nullptr || pb == nullptr) return false;
    const float dx = pa->position.x - pb->position.x, dy = pa->position.y - pb->position.y,
                dz = pa->position.z - pb->position.z;
    // The centres are compared first, squared on both sides, so a far pair is settled without
    // touching the collision list.
    if (dx * dx + dy * dy + dz * dz > distance * distance) return true;
    if (b.bodyColKey == 0 || !manager.m_colList.IsCreated()) return false;
    // A temporary sphere of the given distance is placed at a's position and tested against b's
    // body shape alone.
    HIT_COL_REGIST_INFO probe;
    InitHitColRegistInfo(&probe);
    probe.secondId = "Check"_h;
    probe.positionSource = kColPosTransform;
    probe.transform.m[0][3] = pa->position.x;
    probe.transform.m[1][3] = pa->position.y;
    probe.transform.m[2][3] = pa->position.z;
    probe.shapeKind = kColSphere;
    probe.params[0] = distance;
    uint32_t handle = 0;
    if (manager.m_colList.AddShapes(&handle, &probe, 1) == 0) return false;  // no room: by distance alone
    const bool touches = manager.m_colList.TestOwners(handle, b.bodyColKey, nullptr);
    // The probe has to leave the list before returning, or it would remain there as a real shape
    // and one more would be added at each call.
    manager.m_colList.Remove(handle);
    return !touches;
}

}  // namespace vesk
