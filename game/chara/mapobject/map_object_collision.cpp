// The field character's body (see map_object_collision.h).
#include "game/chara/mapobject/map_object_collision.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/chara/look/chara_alpha_state.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
using varo::operator""_h;

namespace map_object_collision_detail {

// Bits of the creation's third flag byte (MapObject::createByte) the body reads.
constexpr uint8_t kBodyCreateSnap = 0x04;
constexpr uint8_t kBodyCreateGravity = 0x08;
// The spawn snap's depth: the default reach below the spawn point.
constexpr float kBodySpawnSnapDepth = -1.0f;

}  // namespace map_object_collision_detail

using namespace map_object_collision_detail;

MAP_OBJECT_BODY_FLAGS GetMapObjectBodyFlags(const MapObject& object) {
    MAP_OBJECT_BODY_FLAGS flags;
    // A record of another group gets the zeroed defaults, mask included, so callers need to test
    // only the collision field.
    if (object.group != kMapObjectWalkerGroup) return flags;
    flags.collision = 1;
    flags.enabled = (object.flags1 & kMapObjectCollision) != 0 ? 1 : 0;
    // The two bits are read separately: a createByte of 0x0C gives snap and gravity, 0x04 gives
    // the snap alone.
    flags.snap = (object.createByte & kBodyCreateSnap) != 0 ? 1 : 0;
    flags.gravity = (object.createByte & kBodyCreateGravity) != 0 ? 1 : 0;
    flags.mask = kCharaColMaskDefault;
    return flags;
}

void AddMapObjectBody(MapObject& object, varo::CObject* engineObject) {
    if (engineObject == nullptr) return;
    CCharaParam* param = FindCharaParam(engineObject);
    // The registry hands back a base object, so the cast leaves null when creation fails; the id
    // is then skipped but the body is still built.
    if (param == nullptr) param = dynamic_cast<CCharaParam*>(varo::CreateRegisteredObject(engineObject, 0, "CCharaParam"_h));
    if (param != nullptr) param->m_charaId = object.charaId;

    const MAP_OBJECT_BODY_FLAGS flags = GetMapObjectBodyFlags(object);
    // Characters that don't walk leave here with their parameters alone.
    if (flags.collision == 0) return;
    // The walking characters' outlines fade with them.
    if (engineObject->FindProperty("CCharaAlphaState"_h, false) == nullptr)
        varo::CreateRegisteredObject(engineObject, 0, "CCharaAlphaState"_h);
    CCharaCollision* body = FindCharaCollision(engineObject);
    if (body == nullptr) body = CreateCharaCollision(engineObject, 0);
    if (body == nullptr) return;
    // The controller is what makes the body count: FindMapObjectBody and PlaceMapObjectBody treat
    // a component without one as no body.
    body->CreateController(flags.gravity);
    body->SetCharaControllerFilter(flags.mask);
    body->SetEnable(flags.enabled != 0);
    body->SetKindByte((object.kind & kMapObjectKindParty) != 0 ? 1 : 0);
    body->SetAlwaysMove(true);
    body->RequestWarpToOwner();  // the record's position when the body first runs
    if (flags.snap != 0) body->RequestGroundSnap(kBodySpawnSnapDepth);
    // The hook takes no record, because one call goes through the whole table; each body built
    // therefore hands over the same function.
    SetCharaCollisionPostWalkHook(&TakeMapObjectBodyPositions);
}

CCharaCollision* FindMapObjectBody(const MapObject& object) {
    if (!object.HasModel()) return nullptr;
    CCharaCollision* body = FindCharaCollision(GetModelObject(object.model));
    return body != nullptr && body->GetController() != nullptr ? body : nullptr;
}

void PlaceMapObjectBody(MapObject& object, varo::CObject* engineObject, bool warp) {
    CCharaCollision* body = FindCharaCollision(engineObject);
    if (body == nullptr || body->GetController() == nullptr) return;
    // The record's collision switch turns the body on and off.
    const bool enabled = (object.flags1 & kMapObjectCollision) != 0;
    // Compared first, so the component is told only when the switch really changes, not on each
    // call.
    if (body->GetEnable() != enabled) body->SetEnable(enabled);
    // With the switch off, neither the position nor a warp is handed over, and the model object's
    // transform is left as it is.
    if (!enabled) return;
    engineObject->SetLocalPos(object.position);
    // Only the yaw is passed on; the record's pitch and roll do not reach the model object here.
    engineObject->SetLocalRot(varo::TVector4(0.0f, object.rotation.y, 0.0f, varo::CObject::kEulerMarker));
    if (warp) body->RequestWarpToOwner();
}

void TakeMapObjectMovedPosition(varo::CObject* owner, const varo::TVector3& move) {
    CScnGameWorld* world = GetScnGameWorld();
    // The null test also keeps a null owner from matching a record that has no model object.
    if (owner == nullptr || world == nullptr || !world->GetMapObjects().IsCreated()) return;
    for (MapObject& object : world->GetMapObjects().GetTables()->objects.records) {
        if (object.handle == 0 || object.loadState != kMapObjectLoadReady || GetModelObject(object.model) != owner) continue;
        object.position = varo::AddVec3(object.position, move);
        return;
    }
}

// The change is added, not assigned. If x = 10 was handed over and the body stopped at 9.4, the
// change is -0.6; a request that meanwhile moved the record to 11 ends at 10.4 instead of being
// lost.
void TakeMapObjectBodyPositions() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return;
    for (MapObject& object : world->GetMapObjects().GetTables()->objects.records) {
        if (object.handle == 0 || object.loadState != kMapObjectLoadReady) continue;
        CCharaCollision* body = FindMapObjectBody(object);
        varo::TVector3 move;
        float yaw = 0.0f;
        // The null test must come first, as records without a body also pass through this loop.
        if (body == nullptr || !body->TakeResolvedChange(&move, &yaw)) continue;
        // What the body changed, on top of what was asked of the record since it was handed over.
        object.position = varo::AddVec3(object.position, move);
        // Wrapped so that repeated turns can't let the yaw grow: 3.0 plus 0.5 gives 3.5, stored as
        // about -2.78.
        object.rotation.y = varo::WrapAnglePi(object.rotation.y + yaw);
    }
}

}  // namespace vesk
