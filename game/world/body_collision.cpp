// Body collision objects: the table, its registrations and refreshes, and the push-out callbacks.
// The callbacks share one accumulator; the list calls them for one entry at a time (begin, its
// hits, end) on the main thread, so the accumulator always belongs to the entry in hand.
#include "game/world/body_collision.h"

#include <cmath>
#include <cstring>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/collision/col_math.h"
#include "game/collision/col_pair_tests.h"
#include "game/data/game_system_global_param.h"
#include "game/world/army_contact.h"
#include "game/world/funya_request_queue.h"
#include "game/system/slot_handle.h"

namespace vesk {

using varo::operator""_h;

namespace body_collision_detail {

// While this is null, BodyColEnd still updates its timers and flags but moves no body and posts no
// contact.
IBodyColMapObjects* g_bodyColMapObjects = nullptr;
// While this is null, RegisterModel returns 0, and Refresh sends the shapes of model records with
// hasTransform 0.
IBodyColModelShapes* g_bodyColModelShapes = nullptr;
BODY_COL_PUSH g_bodyColPush;
// The generation last handed out. Allocate advances it for each new record, whichever slot it
// takes, so a reused slot gets another handle.
uint16_t g_bodyColGeneration = 0;

constexpr uint32_t kFunyaKindContact = 6;
constexpr uint32_t kFunyaKindNotice = 0;

// Exact comparison without a tolerance: the callers ask whether a point was changed at all, not
// whether two points are close.
bool SamePoint(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Unit vector of v, or zero when v is zero.
varo::TVector3 UnitOrZero(const varo::TVector3& v) {
    const float length = std::sqrt(varo::DotVec3(v, v));
    // Written as a negated test so that a NaN length also gives the zero vector instead of
    // spreading through the division.
    if (!(length > 0.0f)) return varo::TVector3();
    return varo::TVector3(v.x / length, v.y / length, v.z / length);
}

// Unit vector of v's horizontal part, or zero when that part is zero.
varo::TVector3 HorizontalUnitOrZero(const varo::TVector3& v) {
    return UnitOrZero(varo::TVector3(v.x, 0.0f, v.z));
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// +x, -x, +z or -z, with equal chance.
varo::TVector3 RandomAxisDirection() {
    switch (varo::GetRandomIntRange(0, 0, 3)) {
        case 0:
            return varo::TVector3(1.0f, 0.0f, 0.0f);
        case 1:
            return varo::TVector3(-1.0f, 0.0f, 0.0f);
        case 2:
            return varo::TVector3(0.0f, 0.0f, 1.0f);
        default:
            return varo::TVector3(0.0f, 0.0f, -1.0f);
    }
}

// Only a sphere or capsule can be pushed, and only by a sphere, box or capsule. Other pairs still
// count as a contact in BodyColHit, with depth 0 and no push.
bool IsPushPairKind(uint8_t self, uint8_t other) {
    return (self == kColSphere || self == kColCapsule) &&
           (other == kColSphere || other == kColBox || other == kColCapsule);
}

// What both registrations take from a description.
void CopyDescription(BODY_COL_OBJECT* record, const BODY_COL_DESC& desc) {
    record->mapObjectId = desc.mapObjectId;
    record->group = desc.group;
    record->hitMask = desc.hitMask;
    record->radiusFactor = desc.radiusFactor;
    record->flags2 = desc.flags2;
    record->passOn[0] = desc.passOn[0];
    record->passOn[1] = desc.passOn[1];
    record->enabled = desc.enabled;
}

// Where a record's own shape stands: its node, else its angles and position.
varo::TMatrix34 SingleShapeTransform(const BODY_COL_OBJECT& record) {
    // A node overrides the stored position and angles, so SetTransform has no visible effect on a
    // record that has one.
    if (record.node != nullptr) return *record.node;
    varo::TMatrix34 transform = varo::EulerToMatrix34(record.angles);
    transform.m[0][3] = record.position.x;
    transform.m[1][3] = record.position.y;
    transform.m[2][3] = record.position.z;
    return transform;
}

// Tells the funya queue about a push. The collider's flags2 choose the requests: bit 0x1 gives the
// contact kind, any bit of 0x380 the notice kind. With both, two requests with the same ids and
// parameters are queued, contact first.
void PostFunyaContact(const BODY_COL_OBJECT& self, const BODY_COL_OBJECT& collider,
                      const BODY_COL_PUSH& push) {
    const bool contact = (collider.flags2 & 0x1u) != 0;
    const bool notice = (collider.flags2 & 0x380u) != 0;
    if (!contact && !notice) return;
    FUNYA_REQUEST request;
    request.subjectId = self.passOn[1];
    request.otherId = collider.passOn[1];
    request.count = 1;
    SetCmdParamVector(request.params, "POS"_h, push.contact);
    SetCmdParamFloat(request.params, "DIST"_h, push.deepest);
    FunyaRequestQueue& queue = GetFunyaRequestQueue();
    if (contact) {
        request.kind = kFunyaKindContact;
        queue.Push(request);
    }
    if (notice) {
        request.kind = kFunyaKindNotice;
        queue.Push(request);
    }
}

}  // namespace body_collision_detail

void SetBodyColMapObjects(IBodyColMapObjects* mapObjects) {
    body_collision_detail::g_bodyColMapObjects = mapObjects;
}

void SetBodyColModelShapes(IBodyColModelShapes* modelShapes) {
    body_collision_detail::g_bodyColModelShapes = modelShapes;
}

// Refers to the shared accumulator itself: its contents are replaced when the next entry begins,
// so copy what must last longer.
const BODY_COL_PUSH& GetBodyColPush() {
    return body_collision_detail::g_bodyColPush;
}

uint16_t GetBodyColGeneration() {
    return body_collision_detail::g_bodyColGeneration;
}

void SetBodyColGeneration(uint16_t generation) {
    body_collision_detail::g_bodyColGeneration = generation;
}

// Returns the body record behind a list entry, or null. The hit callback serves as the type tag
// that makes the cast of the untyped user pointer valid, so an entry registered with another hit
// callback is not recognised as a body.
BODY_COL_OBJECT* GetBodyColOwner(const COL_INFO* entry) {
    // Only entries registered here carry our callbacks; any other owner record is not a body's.
    if (entry == nullptr || entry->user == nullptr || entry->hit != &BodyColHit) return nullptr;
    return static_cast<BODY_COL_OBJECT*>(entry->user);
}

// ---- callbacks ----

void BodyColBegin(COL_INFO* entry) {
    // In the entry, flags[0] means pushing is suspended, flags[1] that the body slides off its
    // collider, spare[0].y is the time it has been held and spare[0].x the limit for that time.
    BODY_COL_PUSH& acc = body_collision_detail::g_bodyColPush;
    acc = BODY_COL_PUSH();
    acc.flags = kBodyColPushFresh;
    // A body that has not moved since the previous position may be pushed again. Its held time
    // restarts too, except while sliding, where the timer keeps running.
    if (body_collision_detail::SamePoint(entry->position, entry->previousPosition)) {
        entry->flags[0] = 0;
        if (entry->flags[1] == 0) entry->spare[0].y = 0.0f;
    }
}

// Adds one contact to the accumulator. The push is either a sum of offsets over the hits or, once
// a hit sets the snapped flag, an absolute x/z position; BodyColEnd tells the two apart by that
// flag.
void BodyColHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result) {
    using namespace body_collision_detail;
    BODY_COL_PUSH& acc = g_bodyColPush;
    const float dt = result->f[0] * varo::GetTimeScale();
    // With time stopped the hit is dropped before the fresh flag is cleared, so BodyColEnd treats
    // the entry as untouched and does not move it.
    if (!(dt > 0.0f)) return;
    acc.dt = dt;

    if ((entry->mask2 & 0x8000000u) != 0 && (other->group & 0x200u) != 0) acc.flags |= kBodyColPushHold;
    // After a snap, push holds a position, and adding another hit's offset to it would corrupt it.
    // The hold flag above is still taken from later hits.
    if ((acc.flags & kBodyColPushSnapped) != 0) return;
    BODY_COL_OBJECT* self = GetBodyColOwner(entry);
    BODY_COL_OBJECT* collider = GetBodyColOwner(other);
    if (self == nullptr || collider == nullptr) return;

    const varo::TVector3 otherCentre = ColTranslation(other->transform);
    const varo::TVector3 normal(result->f[8], result->f[9], result->f[10]);
    varo::TVector3 contactPush;
    float a = 0.0f;
    bool countsAsPush = false;
    bool snapped = false;

    if (IsPushPairKind(entry->shapeKind, other->shapeKind)) {
        const float dx = entry->position.x - otherCentre.x;
        const float dz = entry->position.z - otherCentre.z;
        varo::TVector3 d;
        // Centres that coincide horizontally give no direction to separate along, so one is picked
        // at random; otherwise d would be zero and the bodies would stay stacked.
        if (std::sqrt(dx * dx + dz * dz) < 1e-4f) {
            d = RandomAxisDirection();
        } else if (other->shapeKind == kColBox) {
            d = normal;
        } else {
            d = HorizontalUnitOrZero(varo::TVector3(dx, 0.0f, dz));
        }
        // d is used to judge the movement, p to apply the push. They differ only for a capsule
        // collider, whose push follows the horizontal part of the reversed contact normal instead
        // of the line between the centres.
        const varo::TVector3 p = other->shapeKind == kColCapsule
                                     ? HorizontalUnitOrZero(varo::TVector3(-normal.x, -normal.y, -normal.z))
                                     : d;

        // Negative while the shapes overlap: a depth of 0.2 gives a = -0.2. The deepest contact is
        // therefore the smallest value.
        a = -result->f[16];
        const float v = Clamp((0.8f - a) * 1.25f, 0.0f, 0.99f);
        // The shape's scale, read from the first transform column, times the record's
        // radiusFactor. The two radii are needed only for the snap distance below.
        const float selfRadius = ColColumnLength(entry->transform, 0) * entry->userValue;
        const float otherRadius =
            other->shapeKind == kColBox ? 0.0f : ColColumnLength(other->transform, 0) * other->userValue;
        // m is the direction of this frame's movement; q points from the collider to where the
        // body stood before. A body that did not move has m = 0, so its dot product with d is 0
        // and it takes the soft push.
        const varo::TVector3 m = UnitOrZero(varo::TVector3(entry->position.x - entry->previousPosition.x,
                                                           entry->position.y - entry->previousPosition.y,
                                                           entry->position.z - entry->previousPosition.z));
        const varo::TVector3 q = UnitOrZero(varo::TVector3(entry->previousPosition.x - otherCentre.x,
                                                           entry->previousPosition.y - otherCentre.y,
                                                           entry->previousPosition.z - otherCentre.z));

        if (entry->flags[1] != 0) {
            // Sliding off: a steady 3.75 units per second along d.
            const float s = 0.25f * 15.0f * dt;
            contactPush = varo::TVector3(d.x * s, d.y * s, d.z * s);
            // Keeps the held timer running in BodyColEnd while the body slides.
            acc.flags |= kBodyColPushHold;
        } else if (varo::DotVec3(q, d) > -0.7f) {
            countsAsPush = true;
            if (varo::DotVec3(m, d) >= -0.85f || !(v > 0.8f) || a >= 0.0f) {
                // The soft push grows with depth and stops at 0.25 units per hit: a = -0.2 gives
                // 0.25 * 0.4 = 0.1, and from a depth of 0.5 on it stays at 0.25. It does not
                // depend on dt.
                const float s = 0.25f * Clamp(-2.0f * a, 0.0f, 1.0f);
                contactPush = varo::TVector3(p.x * s, p.y * s, p.z * s);
            } else {
                // Moving into the collider against d: push out by the full depth.
                if ((other->group & entry->mask2) != 0) acc.flags |= kBodyColPushHold;
                float h = result->f[16];
                if (other->shapeKind == kColSphere) h = h * h;
                contactPush = varo::TVector3(p.x * h, p.y * h, p.z * h);
            }
        } else {
            // Passed through the collider within the frame: go back to the side it came from.
            acc.flags |= kBodyColPushSnapped;
            snapped = true;
            if (other->shapeKind != kColBox) {
                const varo::TVector3 back =
                    HorizontalUnitOrZero(varo::TVector3(entry->previousPosition.x - entry->position.x, 0.0f,
                                                        entry->previousPosition.z - entry->position.z));
                const float reach = selfRadius + otherRadius;
                // Puts the body where both radii just touch, on the side it came from. In the
                // crossing example with radii 0.5 and 0.4, back is -x and the target is x = -0.9.
                acc.push =
                    varo::TVector3(otherCentre.x + back.x * reach, 0.0f, otherCentre.z + back.z * reach);
            } else {
                // A box has no radius to measure from, so the body returns to its previous x and
                // z.
                acc.push = varo::TVector3(entry->previousPosition.x, 0.0f, entry->previousPosition.z);
            }
        }
    }

    // The first accepted hit sets the value whatever it is; later ones replace it only when
    // deeper, so -0.1 followed by -0.3 leaves -0.3.
    if ((acc.flags & kBodyColPushFresh) != 0 || a < acc.deepest) acc.deepest = a;
    if (countsAsPush && (entry->mask3 & other->group) != 0) {
        const float threshold = GetGameSystemGlobalParam().colStopCheckThreshold;
        // The threshold is compared with the squared movement. A body that hardly moves is not
        // pushed by colliders in its pushMask; sliding and snapping are exempt because they leave
        // countsAsPush false.
        if (varo::DotVec3(entry->movement, entry->movement) < threshold) contactPush = varo::TVector3();
    }
    // Reports the collider's centre, not the touching point, and the last accepted hit wins, as it
    // does for lastCollider.
    acc.contact = otherCentre;
    if (!snapped) {
        acc.push.x += contactPush.x;
        acc.push.y += contactPush.y;
        acc.push.z += contactPush.z;
    }
    acc.lastCollider = collider;
    acc.flags &= ~kBodyColPushFresh;
}

// Turns the collected hits into one move: first the held timer and the two flags are updated, then
// the map object is moved, the shape refreshed and the contact reported. A body that is not moved
// here reports nothing.
void BodyColEnd(COL_INFO* entry) {
    using namespace body_collision_detail;
    BODY_COL_PUSH& acc = g_bodyColPush;
    const bool noPush = acc.push.x == 0.0f && acc.push.y == 0.0f && acc.push.z == 0.0f;
    if (noPush) {
        if (entry->flags[1] == 0) entry->spare[0].y = 0.0f;
        // Without a push the suspension ends, so the next contact can push again.
        entry->flags[0] = 0;
    } else if ((acc.flags & kBodyColPushHold) != 0) {
        // Time counts only on frames with a held push. At the limit pushing is suspended and the
        // timer restarts, and if the shapes still overlap the body is marked to slide. With a
        // limit of 0.5 and dt of 0.1, that takes about five such frames.
        entry->spare[0].y += acc.dt;
        if (entry->spare[0].y >= entry->spare[0].x) {
            entry->flags[0] = 1;
            entry->spare[0].y = 0.0f;
            if (acc.deepest < 0.0f) entry->flags[1] = 1;
        }
    }
    // Sliding lasts until no accepted hit is an overlap any more.
    if (acc.deepest >= 0.0f) entry->flags[1] = 0;
    // A suspended body keeps its place, and an entry with no accepted hit has nothing to apply.
    if (entry->flags[0] != 0 || (acc.flags & kBodyColPushFresh) != 0) return;

    BODY_COL_OBJECT* self = GetBodyColOwner(entry);
    IBodyColMapObjects* mapObjects = g_bodyColMapObjects;
    if (self == nullptr || mapObjects == nullptr) return;
    BODY_COL_MAP_OBJECT object;
    if (!mapObjects->FindMapObject(self->mapObjectId, &object) || !object.active) return;

    varo::TVector3 centre;
    if ((acc.flags & kBodyColPushSnapped) != 0) {
        // A snap supplies x and z only, so the height stays the entry's own.
        centre = varo::TVector3(acc.push.x, entry->position.y, acc.push.z);
    } else {
        centre = varo::TVector3(entry->position.x + acc.push.x, entry->position.y + acc.push.y,
                                entry->position.z + acc.push.z);
    }
    if (SamePoint(centre, entry->position)) return;
    entry->position = centre;
    // The owner is written only when it really stands elsewhere, then the shape is refreshed at
    // once instead of waiting for RefreshAll.
    if (!SamePoint(object.position, centre)) mapObjects->SetMapObjectPosition(self->mapObjectId, centre);
    if (self->table != nullptr) self->table->Refresh(self);

    // These bits are the record's hitMask, and the reports name only the last collider, even when
    // several bodies pushed.
    if ((entry->mask & 0x60u) != 0 && acc.lastCollider != nullptr)
        PostFunyaContact(*self, *acc.lastCollider, acc);
    if ((entry->mask & 0x9800u) != 0 && acc.lastCollider != nullptr)
        ArmyContactHandler(self, acc.lastCollider);
}

// ---- the table ----

bool CBodyColTable::Create() {
    Destroy();
    for (BODY_COL_OBJECT& record : m_records) record = BODY_COL_OBJECT();
    if (!m_list.Create(kBodyColAreaId, kBodyColCapacity)) return false;
    m_created = true;
    return true;
}

void CBodyColTable::Destroy() {
    // The entries hold pointers to the records, so the list goes before the records are cleared.
    if (m_list.IsCreated()) m_list.Release();
    for (BODY_COL_OBJECT& record : m_records) record = BODY_COL_OBJECT();
    m_created = false;
}

// Takes the first free slot, or returns null when all are in use. The non-zero handle marks the
// slot as taken from here on, so a caller that fails later must clear the record; Enter does this
// for both registrations.
BODY_COL_OBJECT* CBodyColTable::Allocate() {
    for (uint32_t i = 0; i < kBodyColCapacity; ++i) {
        BODY_COL_OBJECT& record = m_records[i];
        if (record.handle != 0) continue;
        record = BODY_COL_OBJECT();
        const uint16_t generation = NextSlotGeneration(body_collision_detail::g_bodyColGeneration);
        body_collision_detail::g_bodyColGeneration = generation;
        record.handle = SlotHandle::Make(static_cast<uint16_t>(i), generation).value;
        record.table = this;
        return &record;
    }
    return nullptr;
}

void CBodyColTable::FillRegistration(HIT_COL_REGIST_INFO* info, const BODY_COL_OBJECT& record) const {
    InitHitColRegistInfo(info);
    info->ownerId = record.mapObjectId;
    info->secondId = record.passOn[0];
    info->userWords[0] = record.passOn[1];
    info->positionSource = kColPosObject;
    info->group = record.group;
    info->mask = record.hitMask;
    info->mask2 = record.flags2;
    info->mask3 = record.pushMask;
    info->userValue = record.radiusFactor;
    // The list keeps this address for as long as the entry lives, so a registered record must not
    // move in memory.
    info->user = const_cast<BODY_COL_OBJECT*>(&record);
    info->enable = record.enabled;
    info->begin = &BodyColBegin;
    info->hit = &BodyColHit;
    info->end = &BodyColEnd;
}

// Takes charge of the filled record. On success the list's key is stored and the handle returned;
// on failure the record is cleared, which frees its slot, and 0 is returned.
uint32_t CBodyColTable::Enter(BODY_COL_OBJECT* record, const HIT_COL_REGIST_INFO* infos, uint32_t count) {
    // Checked first: a chain the list cannot hold whole would leave entries without an owner.
    if (!m_list.IsCreated() || m_list.GetFreeCount() < count) {
        *record = BODY_COL_OBJECT();
        return 0;
    }
    const uint32_t ownerKey = m_list.AddShapes(nullptr, infos, count);
    if (ownerKey == 0) {
        *record = BODY_COL_OBJECT();
        return 0;
    }
    record->ownerKey = ownerKey;
    return record->handle;
}

// Registers a body with one shape. Returns 0 when the table or the list has no room.
uint32_t CBodyColTable::Register(const BODY_COL_DESC& desc) {
    BODY_COL_OBJECT* record = Allocate();
    if (record == nullptr) return 0;
    body_collision_detail::CopyDescription(record, desc);
    record->shapeType = desc.shapeType;
    std::memcpy(record->params, desc.params, sizeof(record->params));
    record->position = desc.position;
    record->angles = desc.angles;

    HIT_COL_REGIST_INFO info;
    FillRegistration(&info, *record);
    info.shapeKind = record->shapeType;
    std::memcpy(info.params, record->params, sizeof(info.params));
    // Registered where the shape stands, so an owner without an engine object starts at its own
    // position and the first refresh measures no movement.
    info.transform = body_collision_detail::SingleShapeTransform(*record);
    return Enter(record, &info, 1);
}

// Registers a body with one entry per model shape. The model pointer is kept and read at each
// refresh, so the model must outlive the record.
uint32_t CBodyColTable::RegisterModel(const BODY_COL_DESC& desc, const void* model) {
    IBodyColModelShapes* shapes = body_collision_detail::g_bodyColModelShapes;
    if (model == nullptr || shapes == nullptr) return 0;
    uint32_t count = shapes->GetShapeCount(model);
    // Decided before Allocate, so a model without shapes takes no slot.
    if (count == 0) return 0;
    // Shapes past the limit are ignored; Refresh applies the same limit to keep its fixed array in
    // bounds.
    if (count > kBodyColMaxModelShapes) count = kBodyColMaxModelShapes;

    BODY_COL_OBJECT* record = Allocate();
    if (record == nullptr) return 0;
    body_collision_detail::CopyDescription(record, desc);
    record->pushMask = desc.pushMask;
    record->model = model;

    HIT_COL_REGIST_INFO infos[kBodyColMaxModelShapes];
    for (uint32_t i = 0; i < count; ++i) {
        HIT_COL_REGIST_INFO& info = infos[i];
        FillRegistration(&info, *record);
        BODY_COL_MODEL_SHAPE shape;
        if (shapes->GetWorldShape(model, i, &shape)) {
            info.transform = shape.transform;
            info.shapeKind = shape.type;
            std::memcpy(info.params, shape.params, sizeof(info.params));
        } else {
            // The entry is kept so that the chain position still equals the model's shape index,
            // which Refresh relies on.
            info.shapeKind = 0;  // an entry that never tests
        }
        if (info.shapeKind == kColCapsule && (record->group & 0x200u) == 0) {
            info.capsuleTestOverride = &ColFieldObjectTest;
        }
    }
    return Enter(record, infos, count);
}

// Copies the record's present state into its list entries. The setters change the record alone, so
// their values reach the list here. The group is not sent again and stays as registered.
void CBodyColTable::Refresh(BODY_COL_OBJECT* record) {
    if (record == nullptr || record->handle == 0 || record->ownerKey == 0) return;
    // A record with refreshPending set goes in disabled, whatever its enabled value.
    const uint8_t enable = (record->enabled != 0 && record->refreshPending == 0) ? 1 : 0;
    if (record->model != nullptr) {
        const COL_INFO* first = m_list.FindEntry(record->ownerKey);
        if (first == nullptr) return;
        uint32_t count = first->chainCount;
        if (count > kBodyColMaxModelShapes) count = kBodyColMaxModelShapes;
        COL_SHAPE_UPDATE updates[kBodyColMaxModelShapes];
        IBodyColModelShapes* shapes = body_collision_detail::g_bodyColModelShapes;
        for (uint32_t i = 0; i < count; ++i) {
            COL_SHAPE_UPDATE& update = updates[i];
            update = COL_SHAPE_UPDATE{0, MakeColIdentity(), varo::TVector3(), enable, 0};
            BODY_COL_MODEL_SHAPE shape;
            if (shapes != nullptr && shapes->GetWorldShape(record->model, i, &shape)) {
                update.transform = shape.transform;
                update.secondPoint = shape.endPoint;
                // Set only when the model delivered the shape; otherwise the update goes out with
                // the flag at 0 and an identity placeholder.
                update.hasTransform = 1;
            }
        }
        m_list.SetShape(record->ownerKey, updates, count);
    } else {
        COL_SHAPE_UPDATE update{0, body_collision_detail::SingleShapeTransform(*record), varo::TVector3(),
                                enable, 1};
        if (record->shapeType == kColCapsule) {
            update.secondPoint = varo::TVector3(record->params[1], record->params[2], record->params[3]);
        }
        m_list.SetShape(record->ownerKey, &update, 1);
    }
    m_list.SetMasks(record->ownerKey, record->hitMask, record->flags2, record->pushMask);
}

void CBodyColTable::RefreshAll() {
    for (BODY_COL_OBJECT& record : m_records) {
        if (record.handle == 0) continue;
        Refresh(&record);
        // Cleared after the refresh, so a pending record is sent disabled once and takes its
        // enabled value from the next refresh on.
        record.refreshPending = 0;
    }
}

// Comparing the whole handle rejects a stale one whose slot was given to another record; the range
// check keeps a bad slot number out of the array.
BODY_COL_OBJECT* CBodyColTable::Get(uint32_t handle) {
    if (handle == 0) return nullptr;
    const uint32_t index = SlotHandle{handle}.Slot();
    if (index >= kBodyColCapacity || m_records[index].handle != handle) return nullptr;
    return &m_records[index];
}

// For a model record this is the first entry of its chain. Null for an unknown handle or while the
// list is not created.
COL_INFO* CBodyColTable::FindFirstEntry(uint32_t handle) {
    const BODY_COL_OBJECT* record = Get(handle);
    if (record == nullptr || !m_list.IsCreated()) return nullptr;
    return m_list.FindEntry(record->ownerKey);
}

void CBodyColTable::SetTransform(uint32_t handle, const varo::TVector3& position,
                                 const varo::TVector3& angles) {
    BODY_COL_OBJECT* record = Get(handle);
    // Model records take their place from the model's world shapes, so a position given here is
    // ignored for them.
    if (record == nullptr || record->model != nullptr) return;
    record->position = position;
    record->angles = angles;
}

void CBodyColTable::SetEnabled(uint32_t handle, uint8_t enabled) {
    if (BODY_COL_OBJECT* record = Get(handle)) record->enabled = enabled;
}

void CBodyColTable::SetHitMask(uint32_t handle, uint32_t hitMask) {
    if (BODY_COL_OBJECT* record = Get(handle)) record->hitMask = hitMask;
}

void CBodyColTable::SetFlags2(uint32_t handle, uint32_t flags2) {
    if (BODY_COL_OBJECT* record = Get(handle)) record->flags2 = flags2;
}

// An unknown or already removed handle does nothing, so a second call is harmless.
void CBodyColTable::Remove(uint32_t handle) {
    BODY_COL_OBJECT* record = Get(handle);
    if (record == nullptr) return;
    // Must come before the record is cleared: the key is stored in it, and entries left in the
    // list would point to an empty record.
    if (m_list.IsCreated() && record->ownerKey != 0) m_list.RemoveKey(ColHandleKey(record->ownerKey));
    *record = BODY_COL_OBJECT();
}

}  // namespace vesk
