// Body collision objects: the field world's table of 552 movable bodies (characters, battle
// command objects, items, scripted objects), each entered in the world's collision list as one
// or more shapes with the push-out callbacks below. Every frame the list's hit pass gathers an
// entry's contacts in one process-wide push accumulator, pushes the owner's map object out of
// what it sank into, refreshes its shapes and reports contacts to the funya and army code.
// A record is free when its handle is 0; a live record's handle always names its own slot.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/collision/col_info.h"

namespace vesk {

class CBodyColTable;

inline constexpr uint32_t kBodyColCapacity = 552;
inline constexpr uint32_t kBodyColMaxModelShapes = 64;
// The memory area of the table's collision list.
inline constexpr uint8_t kBodyColAreaId = 7;

// One body collision object. Handle: generation << 16 | record index (SlotHandle layout), 0 = free.
struct BODY_COL_OBJECT {
    uint32_t handle = 0;
    uint32_t ownerKey = 0;  // the owner handle of its entries in the collision list
    uint32_t mapObjectId = 0;  // the map object that is moved (also the entries' owner id)
    const void* model = nullptr;  // whose collision set supplies the shapes; null = one own shape
    const varo::TMatrix34* node = nullptr;  // places the single shape when set
    varo::TVector3 position;  // single shape
    varo::TVector3 angles;  // single shape, radians (x, y, z)
    uint32_t group = 0;
    uint32_t hitMask = 0;
    uint8_t shapeType = 0;
    float radiusFactor = 0.0f;
    uint32_t flags2 = 0;  // second flag word; bit 0 / 0x380 ask for funya contact reports
    uint32_t pushMask = 0;
    float params[4] = {};  // single shape
    uint32_t passOn[2] = {};  // [1] is the object's id in contact reports
    uint8_t enabled = 0;
    uint8_t refreshPending = 0;  // shapes stay disabled until the next RefreshAll
    CBodyColTable* table = nullptr;  // the table holding the record
};

// What a registration copies. Registration from a description ignores pushMask (the record's
// push mask stays 0 until its owner sets it); registration from a model ignores shapeType,
// params, position and angles (the set supplies its shapes).
struct BODY_COL_DESC {
    uint32_t mapObjectId = 0;
    uint32_t group = 0;
    uint32_t hitMask = 0;
    uint8_t shapeType = 0;
    float radiusFactor = 0.0f;
    uint32_t flags2 = 0;
    uint32_t pushMask = 0;
    float params[4] = {};
    varo::TVector3 position;
    varo::TVector3 angles;
    uint32_t passOn[2] = {};
    uint8_t enabled = 0;
};

// ---- Neighbours reached through interfaces (installed by their owners; tests install fakes) ----

// A map object as the push-out sees it.
struct BODY_COL_MAP_OBJECT {
    bool active = false;
    varo::TVector3 position;
};

// The field object table. SetMapObjectPosition moves the object and advances the change
// counters of its two transform records (AdvanceTransformChangeCounter).
class IBodyColMapObjects {
public:
    virtual ~IBodyColMapObjects() = default;
    // False when no map object has the id.
    virtual bool FindMapObject(uint32_t id, BODY_COL_MAP_OBJECT* out) = 0;
    virtual void SetMapObjectPosition(uint32_t id, const varo::TVector3& position) = 0;
};

// A transform record's change counter: 15 bits that wrap, the top bit kept as it was.
constexpr uint16_t AdvanceTransformChangeCounter(uint16_t counter) {
    return static_cast<uint16_t>((counter & 0x8000u) | ((counter + 1u) & 0x7FFFu));
}

// One shape of a model's collision set in world space.
struct BODY_COL_MODEL_SHAPE {
    varo::TMatrix34 transform = MakeColIdentity();
    varo::TVector3 endPoint;  // capsule end point (type 7)
    uint8_t type = 0;
    float params[4] = {};
};

// A model's collision set; the model pointer is opaque here.
class IBodyColModelShapes {
public:
    virtual ~IBodyColModelShapes() = default;
    // Shapes in the model's collision set; 0 when the model has no set.
    virtual uint32_t GetShapeCount(const void* model) = 0;
    // Shape `index` in world space, its world data computed first when not yet computed this
    // frame. False when there is no such shape.
    virtual bool GetWorldShape(const void* model, uint32_t index, BODY_COL_MODEL_SHAPE* out) = 0;
};

// Process-wide installs; null removes. Without map objects no push moves anything; without a
// model resolver registration from a model answers 0.
void SetBodyColMapObjects(IBodyColMapObjects* mapObjects);
void SetBodyColModelShapes(IBodyColModelShapes* modelShapes);

// ---- The push accumulator, shared by the callbacks of one entry at a time (main thread) ----

inline constexpr uint32_t kBodyColPushFresh = 0x1;  // no contact handled yet for this entry
inline constexpr uint32_t kBodyColPushSnapped = 0x2;  // push holds an absolute x/z position
inline constexpr uint32_t kBodyColPushHold = 0x4;  // a contact asked for the hold timer

struct BODY_COL_PUSH {
    varo::TVector3 push;
    varo::TVector3 contact;
    BODY_COL_OBJECT* lastCollider = nullptr;
    float deepest = 0.0f;  // the smallest negated contact depth
    uint32_t flags = 0;
    float dt = 0.0f;  // the scaled frame time of this entry's contacts (End has no time)
};
const BODY_COL_PUSH& GetBodyColPush();

// The collision-list callbacks of every body collision entry.
void BodyColBegin(COL_INFO* entry);
void BodyColHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result);
void BodyColEnd(COL_INFO* entry);

// The body collision record that owns an entry, or null when the entry is not a body's.
BODY_COL_OBJECT* GetBodyColOwner(const COL_INFO* entry);

// The one generation counter of body collision handles (raised before each use, 1 after 65535).
uint16_t GetBodyColGeneration();
void SetBodyColGeneration(uint16_t generation);

// ---- The table ----

class CBodyColTable {
public:
    CBodyColTable() = default;
    ~CBodyColTable() { Destroy(); }
    CBodyColTable(const CBodyColTable&) = delete;
    CBodyColTable& operator=(const CBodyColTable&) = delete;

    // The collision list on area 7 (capacity 552, keyed, hit tests on); every record zero.
    bool Create();
    // Releases the list and zeroes the records; safe twice and on a table never created.
    void Destroy();

    // One shape of the description's own; the handle, 0 when no record or list room was free.
    uint32_t Register(const BODY_COL_DESC& desc);
    // One entry per shape of the model's set (at most 64); 0 for a missing model or set, or when
    // no record or list room was free. Capsules get the field-object test as their capsule
    // override unless the group has 0x200.
    uint32_t RegisterModel(const BODY_COL_DESC& desc, const void* model);

    // Moves the record's entries to where its model or own shape is, then copies its hit mask,
    // second flag word and push mask into its first entry.
    void Refresh(BODY_COL_OBJECT* record);
    // Refreshes every record in use and clears its refresh-pending flag.
    void RefreshAll();

    BODY_COL_OBJECT* Get(uint32_t handle);
    COL_INFO* FindFirstEntry(uint32_t handle);
    // Position and angles of the single shape; records with a model are left alone.
    void SetTransform(uint32_t handle, const varo::TVector3& position, const varo::TVector3& angles);
    void SetEnabled(uint32_t handle, uint8_t enabled);
    void SetHitMask(uint32_t handle, uint32_t hitMask);
    void SetFlags2(uint32_t handle, uint32_t flags2);
    // Removes every entry of the record and frees it.
    void Remove(uint32_t handle);

    CColInfoList& GetColList() { return m_list; }
    BODY_COL_OBJECT* GetRecordAt(uint32_t index) {
        return index < kBodyColCapacity ? &m_records[index] : nullptr;
    }

private:
    BODY_COL_OBJECT* Allocate();
    void FillRegistration(HIT_COL_REGIST_INFO* info, const BODY_COL_OBJECT& record) const;
    uint32_t Enter(BODY_COL_OBJECT* record, const HIT_COL_REGIST_INFO* infos, uint32_t count);

    BODY_COL_OBJECT m_records[kBodyColCapacity];
    CColInfoList m_list;
    bool m_created = false;
};

}  // namespace vesk
