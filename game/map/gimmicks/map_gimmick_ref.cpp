// Gimmick references and the character-to-gimmick binding (see map_gimmick_ref.h).
#include "game/map/gimmicks/map_gimmick_ref.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/physics/ray_query.h"
#include "game/map/gimmicks/gimmick_script_pool.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/model/model_controller.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace map_gimmick_ref_detail {

// The ground probe: from 2.0 above the character straight down over 15.0, at most 4 hits, of
// which only one within 4.0 of the character counts.
constexpr float kProbeRaise = 2.0f;
// Measured from the raised start, so the ray ends 13.0 below the character: standing at y 10 it
// runs from y 12 down to y -3.
constexpr float kProbeLength = 15.0f;
constexpr uint32_t kProbeHits = 4;
constexpr uint32_t kProbeGroup = 16;
constexpr uint32_t kProbeMask = 0xFFFF;
// The square of 4.0, compared with squared distances. kProbeFarDistance is the same limit
// unsquared, so the two have to change together.
constexpr float kProbeNearSq = 16.0f;
constexpr float kProbeFarDistance = 4.0f;
// The collision filter a character's body walks the field with.
constexpr uint32_t kFieldBodyFilter = 257;

// The reference's type name as a terminated text.
void CopyRefTypeName(const CMapGimmickRef& ref, char (&out)[sizeof(CMapGimmickRef::m_typeName) + 1]) {
    // The stored name may fill m_typeName to its last byte with no terminator, which is why the
    // output is one byte longer than the field.
    std::memcpy(out, ref.m_typeName, sizeof ref.m_typeName);
    out[sizeof ref.m_typeName] = '\0';
}

// Without an owner this gives 0, which RunGimmickRefFunction accepts as matching any slot owner.
uint32_t RefOwnerHash(const CMapGimmickRef& ref) {
    const varo::CObject* owner = ref.GetObject();
    return owner != nullptr ? owner->GetNameCrc() : 0;
}

// Slot handles count from 1 and 0 means none, so the capacity itself is still a valid handle. This
// checks only the range; whether the slot still belongs to the reference is decided in
// RunGimmickRefFunction.
bool RefSlotInPool(const CMapGimmickRef& ref) {
    return ref.m_pScriptPool != nullptr && ref.m_luaInstHdl != 0 && ref.m_luaInstHdl <= ref.m_pScriptPool->capacity;
}

// The record is looked up by handle on each call instead of being kept, so callers have to cope
// with null when the world, its object list or the character is gone.
MapObject* RefCharacterRecord(const CMapGimmickRef& ref) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || ref.m_charaHdl == 0 || !world->GetMapObjects().IsCreated()) return nullptr;
    return world->GetMapObjects().FindMapObjectByHandle(ref.m_charaHdl);
}

// Setting m_executing lets StepGimmickRef advance the reference and makes both attach functions
// refuse it until it is cleared again. m_luaInstHdl is left alone, so a slot kept from an earlier
// run can be used again if it still matches.
void StartRefExecuting(CMapGimmickRef& ref, MapGimmickManager& manager, uint32_t charaHandle, bool startInAction) {
    ref.m_charaHdl = charaHandle;
    ref.m_pScriptPool = &manager.scripts;
    ref.m_executing = 1;
    ref.m_state = startInAction ? CMapGimmickRef::kStateEnd : CMapGimmickRef::kStateNone;
}

void ProbeGround(CMapGimmickRef& ref) {
    varo::CObject* owner = ref.GetObject();
    if (owner == nullptr) return;
    const varo::TMatrix34& world = owner->GetWorldMatrix();
    // The translation is the fourth column of the 3x4 matrix.
    const varo::TVector3 at(world.m[0][3], world.m[1][3], world.m[2][3]);
    const uint32_t words[4] = {kProbeGroup, kProbeMask, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(at.x, at.y + kProbeRaise, at.z, 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), kProbeLength, words,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal | varo::kRayOutShapeWords,
                           0.0f);
    query.queryFlags = varo::kRayQueryMultipleHits;
    varo::RAY_HIT_RESULT hits[kProbeHits];
    varo::RAY_HIT_SHAPE_INFO shapes[kProbeHits];
    for (uint32_t i = 0; i < kProbeHits; ++i) {
        varo::InitHitResult(hits[i]);
        // Each hit has its own shape record at the same index, because the name and attribute
        // words of the chosen hit are read from shapes[best] further down.
        hits[i].shapeInfo = &shapes[i];
        varo::ClearHitResult(hits[i]);
    }
    uint32_t count = varo::RaycastQuery(query, hits, kProbeHits);
    // Keeps the loop below inside the two arrays, whatever count the query reports.
    if (count > kProbeHits) count = kProbeHits;
    if (count == 0) {
        ref.m_onFloor = 0;  // the floor values stay those of the last hit
        return;
    }
    // Set for a hit anywhere along the ray, even one too far away to be chosen below, so m_onFloor
    // alone does not mean the floor is near.
    ref.m_onFloor = 1;
    int32_t best = -1;
    // Starting at the limit makes one comparison do both jobs, the cut-off and the search for the
    // nearest. With the character at y 10 and hits straight below at y 9.5 and y 7, the squares
    // are 0.25 and 9, so the first wins with distance 0.5. A hit exactly 4.0 away is dropped.
    float bestSq = kProbeNearSq;
    for (uint32_t i = 0; i < count; ++i) {
        const varo::TVector3 point(hits[i].position.x, hits[i].position.y, hits[i].position.z);
        const varo::TVector3 d = varo::SubVec3(point, at);
        const float sq = varo::DotVec3(d, d);
        if (sq < bestSq) {
            bestSq = sq;
            best = static_cast<int32_t>(i);
        }
    }
    // Something was hit, but nothing near: the floor values are cleared and the distance is set to
    // the limit, so a test for a close floor fails. This differs from no hit at all, which keeps
    // the old values.
    if (best < 0) {
        ref.m_floorObject = 0;
        ref.m_floorValue = 0;
        ref.m_floorColId = 0;
        ref.m_floorPoint = varo::TVector3();
        ref.m_floorNormal = varo::TVector3();
        ref.m_floorDistance = kProbeFarDistance;
        return;
    }
    const varo::RAY_HIT_RESULT& hit = hits[best];
    const varo::RAY_HIT_SHAPE_INFO& shape = shapes[best];
    // The shape record carries the actor name's address as an integer. A null or empty name
    // becomes floor object 0 instead of a hash.
    const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(shape.actorName));
    ref.m_floorObject = name != nullptr && name[0] != '\0' ? varo::CalcNameHash(name) : 0;
    ref.m_floorValue = shape.attributeWords[0];
    ref.m_floorColId = shape.attributeWords[1];
    ref.m_floorDistance = std::sqrt(bestSq);
    ref.m_floorPoint = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    ref.m_floorNormal = varo::TVector3(hit.normal.x, hit.normal.y, hit.normal.z);
}

}  // namespace map_gimmick_ref_detail

using namespace map_gimmick_ref_detail;

// The model's object is preferred; the name hash serves both records without a model and those
// whose model yields no object. Null when neither path finds one.
varo::CObject* FindMapObjectCharaObject(const MapObject& record) {
    if (record.HasModel()) {
        if (varo::CObject* object = GetModelObject(record.model)) return object;
    }
    return record.nameHash != 0 ? varo::FindObjectByNameHash(record.nameHash) : nullptr;
}

void CMapGimmickRef::Detach() {
    if (RefSlotInPool(*this)) RequestGimmickScriptRelease(*m_pScriptPool, m_luaInstHdl);
    UnlinkNode();
    CProperty::Detach();
    std::memset(m_typeName, 0, sizeof m_typeName);
}

// The hash is that of the object carrying the CMapGimmickRef, not of the gimmick:
// IsMapObjectOnGimmickType finds the reference again through it. A hash of 0 leaves an existing
// binding untouched.
void BindMapObjectToGimmick(MapObject& character, uint32_t refObjectNameHash) {
    if (refObjectNameHash == 0) return;
    character.gimmickHeld = 1;
    character.gimmickNameHash = refObjectNameHash;
}

void ReleaseMapObjectGimmick(MapObject& character) {
    character.gimmickHeld = 0;
    character.gimmickNameHash = 0;
}

CMapGimmickRef* FindMapGimmickRef(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CObjectLink* link = object->FindProperty("CMapGimmickRef"_h);
    return link != nullptr ? dynamic_cast<CMapGimmickRef*>(link) : nullptr;
}

// The second argument of FindProperty asks for the property to be made when the object lacks it,
// unlike in FindMapGimmickRef.
CMapGimmickRef* FindOrAddMapGimmickRef(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CObjectLink* link = object->FindProperty("CMapGimmickRef"_h, true);
    return link != nullptr ? dynamic_cast<CMapGimmickRef*>(link) : nullptr;
}

// Compares against a name that may have been cut to the field size. A shorter stored name must
// match exactly; one that fills the field matches every name starting with those bytes. If the
// field held 8 bytes, "DoorLarge" would be stored as "DoorLarg" and would also match "DoorLargo".
bool IsGimmickRefType(const CMapGimmickRef& ref, const char* typeName) {
    if (typeName == nullptr || typeName[0] == '\0') return false;
    constexpr size_t kStored = sizeof ref.m_typeName;
    const size_t stored = strnlen(ref.m_typeName, kStored);
    const size_t wanted = strlen(typeName);
    if (stored == 0) return false;
    if (stored < kStored) return stored == wanted && std::memcmp(ref.m_typeName, typeName, stored) == 0;
    return wanted >= kStored && std::memcmp(ref.m_typeName, typeName, kStored) == 0;
}

bool IsMapObjectOnGimmickType(const MapObject& character, const char* typeName) {
    if (character.gimmickHeld == 0 || character.gimmickNameHash == 0) return false;
    const CMapGimmickRef* ref = FindMapGimmickRef(varo::FindObjectByNameHash(character.gimmickNameHash));
    return ref != nullptr && IsGimmickRefType(*ref, typeName);
}

void AttachMapGimmickRef(MapGimmickManager& manager, uint32_t charaHandle, varo::CObject* charaObject,
                         varo::CObject* gimmickObject, bool startInAction) {
    CMapGimmickRef* ref = FindOrAddMapGimmickRef(charaObject);
    // A reference already executing keeps its gimmick. The property has been added by this point,
    // so it can stay on the character even when nothing is started.
    if (ref == nullptr || ref->m_executing != 0 || gimmickObject == nullptr) return;
    varo::CObjectLink* link = gimmickObject->FindProperty("CMapGimmick"_h);
    const CMapGimmick* gimmick = link != nullptr ? dynamic_cast<const CMapGimmick*>(link) : nullptr;
    if (gimmick == nullptr) return;
    // The extra zeroed byte terminates a type name that fills its field.
    char type[sizeof gimmick->m_gimmickType + 1] = {};
    std::memcpy(type, gimmick->m_gimmickType, sizeof gimmick->m_gimmickType);
    SetGimmickRefTypeName(*ref, type);
    ref->m_gimmickObjHdl = gimmickObject->GetSearchHandle();
    StartRefExecuting(*ref, manager, charaHandle, startInAction);
}

// Works from the manager's list instead of a gimmick object, so the reference takes the listed
// name and its gimmick object handle stays 0. An unlisted id returns before any property is added.
void AttachMapGimmickRefById(MapGimmickManager& manager, uint32_t charaHandle, varo::CObject* charaObject,
                             uint32_t gimmickId, bool startInAction) {
    const MAP_GIMMICK_INFO* gimmick = FindMapGimmick(gimmickId);
    if (gimmick == nullptr) return;
    CMapGimmickRef* ref = FindOrAddMapGimmickRef(charaObject);
    if (ref == nullptr || ref->m_executing != 0) return;
    SetGimmickRefTypeName(*ref, gimmick->name);
    ref->m_gimmickObjHdl = 0;
    StartRefExecuting(*ref, manager, charaHandle, startInAction);
}

// The name must not point into ref.m_typeName, since the field is zeroed before the copy. Longer
// names are cut without a terminator, which CopyRefTypeName and IsGimmickRefType allow for.
void SetGimmickRefTypeName(CMapGimmickRef& ref, const char* name) {
    if (name == nullptr) return;
    std::memset(ref.m_typeName, 0, sizeof ref.m_typeName);
    std::strncpy(ref.m_typeName, name, sizeof ref.m_typeName);
}

// A reference without a valid slot counts as not busy, so StepGimmickRef moves on through its
// states instead of waiting forever.
bool IsGimmickRefSlotBusy(const CMapGimmickRef& ref) {
    return RefSlotInPool(ref) && IsGimmickScriptBusy(*ref.m_pScriptPool, ref.m_luaInstHdl, RefOwnerHash(ref), 0, false);
}

uint32_t RunGimmickRefFunction(CMapGimmickRef& ref, const char* function, bool releaseAfter) {
    if (ref.m_pScriptPool == nullptr || function == nullptr) return 0;
    GimmickScriptPool& pool = *ref.m_pScriptPool;
    const uint32_t ownerHash = RefOwnerHash(ref);
    char type[sizeof ref.m_typeName + 1];
    CopyRefTypeName(ref, type);
    const GimmickScriptSlot* slot = RefSlotInPool(ref) ? GetGimmickScriptSlot(pool, ref.m_luaInstHdl) : nullptr;
    // Slots are reused, so a remembered handle may now name another script's slot. It is ours only
    // while in use with the same owner and script type; an owner hash of 0 or an empty type skips
    // its part of the test.
    const bool own = slot != nullptr && slot->inUse != 0 && (ownerHash == 0 || ownerHash == slot->ownerId) &&
                     (type[0] == '\0' || varo::CalcNameHash(type) == slot->scriptNameHash);
    if (own) {
        SetGimmickScriptFunction(pool, ref.m_luaInstHdl, function);
    } else {
        if (RefSlotInPool(ref)) RequestGimmickScriptRelease(pool, ref.m_luaInstHdl);
        const varo::CObject* owner = ref.GetObject();
        ref.m_luaInstHdl = StartGimmickScript(pool, ownerHash, type, function,
                                              owner != nullptr ? owner->GetSearchHandle() : 0, ref.m_charaHdl);
    }
    // Asked for only after the function has been named: the slot goes back once that function has
    // run to its end.
    if (releaseAfter && ref.m_luaInstHdl != 0) RequestGimmickScriptRelease(pool, ref.m_luaInstHdl);
    return ref.m_luaInstHdl;
}

void StepGimmickRef(CMapGimmickRef& ref) {
    // A reference that is only probing still gets its floor values refreshed, but its state does
    // not advance.
    if (ref.m_executing == 0 && ref.m_probing == 0) return;
    ProbeGround(ref);
    if (ref.m_executing == 0) return;
    MapObject* character = RefCharacterRecord(ref);
    // The binding is renewed on every executing step, before the switch, so that the release in
    // the last state is not overwritten in the same step.
    if (character != nullptr) BindMapObjectToGimmick(*character, RefOwnerHash(ref));
    switch (ref.m_state) {
        case CMapGimmickRef::kStateNone:
            RunGimmickRefFunction(ref, "InitRef", false);
            ref.m_state = CMapGimmickRef::kStateInit;
            break;
        case CMapGimmickRef::kStateInit:
            // At most one state change per call: InitRef, ActionRef and EndRef each wait until the
            // slot is no longer busy with the one before.
            if (!IsGimmickRefSlotBusy(ref)) {
                RunGimmickRefFunction(ref, "ActionRef", false);
                ref.m_state = CMapGimmickRef::kStateAction;
            }
            break;
        case CMapGimmickRef::kStateAction:
            if (!IsGimmickRefSlotBusy(ref)) {
                RunGimmickRefFunction(ref, "EndRef", false);
                ref.m_state = CMapGimmickRef::kStateEnd;
            }
            break;
        default:
            if (!IsGimmickRefSlotBusy(ref)) {
                // Clearing this frees the reference for the next attach. The script slot is kept,
                // so the next run may reuse it.
                ref.m_executing = 0;
                if (character != nullptr) ReleaseMapObjectGimmick(*character);
            }
            break;
    }
}

void FinalizeGimmickRef(CMapGimmickRef& ref) {
    // Done before the character lookup, so the arguments are reset even when the function returns
    // early for lack of a character object.
    for (CMapGimmickRef::ARG_VALUE& arg : ref.m_args) arg = {0, CMapGimmickRef::kArgInteger, 1};
    MapObject* character = RefCharacterRecord(ref);
    varo::CObject* object = character != nullptr ? FindMapObjectCharaObject(*character) : nullptr;
    if (object == nullptr) return;
    ReleaseMapObjectGimmick(*character);
    character->control.takeOver = 0;
    character->control.arrived = 0;
    // The seam may have no answer, so each use of the result is guarded and the remaining steps
    // still run.
    const IGimmickCharaRelease* chara = Seam<IGimmickCharaRelease>::Get();
    if (chara != nullptr) {
        chara->RestoreBody(*character, object, kFieldBodyFilter);
        chara->EnableMoveControl(*character);
    }
    // The party leader no longer passes a door on the gimmick's behalf.
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && FindControlledMember(*world) == character) world->GetSceneState().passingDoor = 0;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* accel = dynamic_cast<CCharaAccelVec*>(link)) ResetCharaAccel(*accel);
    }
    if (const IGimmickBattleRelease* battle = Seam<IGimmickBattleRelease>::Get()) battle->ClearGimmickMark(ref.m_charaHdl);
    if (chara != nullptr) chara->StopMovers(object);
    if (ref.m_boneOffsetHandle != 0) {
        // Removes all bone offsets registered under the owner's name, not just the one behind this
        // handle.
        if (const varo::CObject* owner = ref.GetObject()) varo::GetBoneOffsetManager().RemoveAll(owner->GetNameCrc());
        ref.m_boneOffsetHandle = 0;
    }
    // The script's last function starts after the character has been let go. With m_executing
    // cleared below, StepGimmickRef no longer advances this reference, and the slot is released
    // when the function returns.
    RunGimmickRefFunction(ref, "FinalizeRef", true);
    ref.m_state = CMapGimmickRef::kStateEnd;
    ref.m_executing = 0;
}

void FinalizeAllGimmickRefs() {
    for (CMapGimmickRef* ref = CMapGimmickRef::GetHead(); ref != nullptr;) {
        // The next node is read first, so the walk does not depend on this reference still being
        // linked after it is finalized.
        CMapGimmickRef* next = ref->GetNextNode();
        FinalizeGimmickRef(*ref);
        ref = next;
    }
}

}  // namespace vesk
