// CObject, the scene object: a named node in the one object tree under the root object, with a
// local transform, a front-linked list of properties and components, a handle in the object search
// list and an entry in the matrix cache. Objects belong to the main thread. Deletion is deferred:
// a requested object stays in the tree (inactive, flag 0x8) until FlushPendingDeletes releases it,
// and a released object (0x10) is out of the tree with no properties and no registrations.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/link_list_node.h"
#include "engine/foundation/math_types.h"
#include "engine/object/object_flags.h"

namespace varo {

class CObjectLink;
struct PropertyDesc;
struct PropertyDescTable;
template <int N>
class CListDataMemory;
template <class Mem>
class CListDataPool;
using CClassPool = CListDataPool<CListDataMemory<0>>;

// A record shared between objects; the object system only counts its users.
struct CObjectSharedRecord {
    uint16_t m_useCount = 0;
};

// Which parts of the attach target's transform an object takes (0: the whole target matrix).
enum ObjectInheritFlag : uint32_t {
    kInheritNodeTranslation = 0x1,
    kInheritNodeRotation = 0x2,
    kInheritNodeScale = 0x4,
    kInheritOwnerTranslation = 0x8,
    kInheritOwnerRotation = 0x10,
    kInheritOwnerScale = 0x20,
};

// A change counter: adds 1 to the low 15 bits (wrapping at 32768) and keeps bit 15; the value
// before the change.
inline uint16_t BumpChangeCounter(uint16_t& counter) {
    const uint16_t old = counter;
    counter = static_cast<uint16_t>((old & 0x8000u) | ((old + 1u) & 0x7FFFu));
    return old;
}

class CObject : public ILinkListNode {
public:
    static constexpr uint32_t kNameCapacity = 32;  // 31 characters and the terminator
    static constexpr float kEulerMarker = 10.0f;  // localRot.w: the first three are Euler angles

    // Builds the object under `parent`, or under the current object when null; with neither it
    // becomes the current object (and the root when there is none). `searchList` picks the
    // search list (0 base, 1 instance) when one exists.
    CObject(uint8_t memHdl, const char* name, CObject* parent, uint32_t searchList = 0);

    // The sibling list (ILinkListNode).
    ILinkListNode* GetPrev() const override { return m_pPrevSibling; }
    ILinkListNode* GetNext() const override { return m_pNextSibling; }
    void SetPrev(ILinkListNode* node) override { m_pPrevSibling = static_cast<CObject*>(node); }
    void SetNext(ILinkListNode* node) override { m_pNextSibling = static_cast<CObject*>(node); }

    // Frees a separate group anchor and leaves the pending list. An object destroyed while still
    // live is released first, so no tree, list or cache keeps a pointer to it.
    virtual ~CObject();
    // Leaves the tree, releases or hands over the children, destroys the properties and drops the
    // registrations; queues the object for the flush unless it is queued already. Once only.
    virtual void Release();
    // The world matrix, cached in the matrix cache and recomputed only when a version moved.
    virtual const TMatrix34& GetWorldMatrix();
    // Parent link to `target` (back home without one) and, with `follow`, the transform too.
    virtual void SetAttach(CObject* target, bool follow, uint32_t nodeHash, bool survive);
    virtual void SetParent(CObject* parent, bool passOn = false);
    virtual void LeaveParent(bool unlinkOnly, bool passOn = false);
    // Follows the object named `targetHash` (its node `nodeHash`, 0: its own transform).
    virtual void SetAttachKey(uint32_t targetHash, uint32_t nodeHash);
    // Stops following the target; with `keepWorld` the object stays where it is now.
    virtual void DropAttachment(bool keepWorld);
    // Node number + 1 in the low 16 bits; plain objects have no nodes (0).
    virtual uint32_t FindNode(uint32_t nodeHash);
    // The matrix of a node (plain objects: the world matrix); writes the object's matrix-cache
    // handle word (0 without entry) into `cell`.
    virtual const TMatrix34* GetNodeWorldMatrix(uint32_t* cell, uint32_t nodeHash);
    virtual const PropertyDescTable* GetPropertyTable();
    static const PropertyDescTable* PropertyTable();

    // Activity: 0x1 set and 0x8 clear here and up to an object with 0x80.
    bool IsActiveInHierarchy() const;
    // Number of ancestors, cached until a parent in the chain changes.
    int32_t GetDepth();

    // Messages to the property list (links that receive messages, in list order; all of them
    // are called and the answers ORed). `values` are the extra values after the first.
    bool SendEvent(uint32_t hash, void* argument = nullptr, int32_t count = 0, int32_t firstExtra = 0,
                   const uint32_t* values = nullptr, uint32_t valueCount = 0);
    bool QueryComponents(uint32_t hash, void* argument);
    bool SendEventToClass(uint32_t classHash, uint32_t hash, void* argument = nullptr, int32_t count = 0,
                          int32_t firstExtra = 0, const uint32_t* values = nullptr, uint32_t valueCount = 0);
    bool QueryClass(uint32_t classHash, uint32_t hash, void* argument, int32_t count = 1);
    bool QueryLink(CObjectLink* link, uint32_t hash, void* argument, int32_t count, int32_t extra);
    bool SendEventToLink(CObjectLink* link, uint32_t hash, void* argument, int32_t count,
                         int32_t firstExtra = 0);

    // The first direct child named `nameHash`, else depth first through the children; or null.
    CObject* FindChild(uint32_t nameHash) const;
    // The first link of the class; with `create`, a new one from the property factory.
    CObjectLink* FindProperty(uint32_t classHash, bool create = false);
    const PropertyDesc* FindPropertyByName(uint32_t propertyHash, uint32_t classHash, CObjectLink** outLink);
    // Puts a link at the front of the property list and makes this object its owner.
    void PushProperty(CObjectLink* link);
    // Unlinks, detaches and destroys one link of this object.
    void RemoveProperty(CObjectLink* link);

    void RequestDelete();
    // Release and destruction at once (memory handle 0: only leaves the pending list).
    static void Delete(CObject* object);

    // The address allocation groups for the object's data are opened on.
    void* GetWorkMemory();
    void SetSharedRecord(CObjectSharedRecord* record);
    // Raises the version of the matrix-cache entry and of the change cell.
    void MarkTransformChanged();

    // Transform setters: store and mark changed only when the value differs.
    void SetLocalScale(const TVector3& v);
    void SetLocalRot(const TVector4& r);
    void SetLocalRotXYZ(const TVector3& angles);
    void SetLocalPos(const TVector3& v);
    void SetLocalPosOffset(const TVector3& v);
    // The local matrix from scale, rotation, position and offset.
    TMatrix34 BuildLocalMatrix() const;
    // Writes a world matrix back as the local transform (axes of length 0 are kept as they are).
    void SetLocalFromMatrix(const TMatrix34& m);

    // Plain accessors.
    const char* GetName() const { return m_name; }
    hash32 GetNameCrc() const { return m_nameCrc; }
    uint32_t GetTag() const { return m_tag; }
    void SetTag(uint32_t tag) { m_tag = tag; }
    uint16_t GetFlags() const { return m_flags; }
    bool HasFlag(uint16_t flag) const { return (m_flags & flag) != 0; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    void SetFlag(uint16_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    uint8_t GetMemHandle() const { return m_memHdl; }
    float GetStepScale() const { return m_stepScale; }
    void SetStepScale(float scale) { m_stepScale = scale; }
    hash32 GetAttachNameCrc() const { return m_attachNameCrc; }
    uint32_t GetAttachTargetCrc() const { return m_attachTargetCrc; }
    uint32_t GetSearchHandle() const { return m_searchHandle; }
    uint32_t* GetMatrixEntry() const { return m_pMatrixEntry; }
    uint32_t* GetChangeCell() const { return m_pChangeCell; }
    uint32_t GetInheritFlags() const { return m_inheritFlags; }
    void SetInheritFlags(uint32_t flags) {
        m_inheritFlags = flags;
        MarkTransformChanged();
    }
    uint16_t GetChildCount() const { return m_childCount; }
    void SetGroupValue(uint32_t value) { m_groupValue = value; }
    // The first extra value of the message this thread is dispatching to the object, 0 otherwise.
    int32_t GetMessageArgument() const;
    CObject* GetHomeParent() const { return m_pHomeParent; }
    CObject* GetParent() const { return m_pParent; }
    CObject* GetFirstChild() const { return m_pFirstChild; }
    CObject* GetPrevSibling() const { return m_pPrevSibling; }
    CObject* GetNextSibling() const { return m_pNextSibling; }
    CObjectLink* GetFirstProperty() const { return m_pFirstProperty; }
    CObjectSharedRecord* GetSharedRecord() const { return m_pSharedRecord; }
    CClassPool* GetPool() const { return m_pPool; }
    // A pooled object has no group anchor until GetWorkMemory asks for one.
    void SetPool(CClassPool* pool) {
        m_pPool = pool;
        if (m_pGroupAnchor == this) m_pGroupAnchor = nullptr;
    }
    const TVector3& GetLocalScale() const { return localScale; }
    const TVector4& GetLocalRot() const { return localRot; }
    const TVector3& GetLocalPos() const { return localPos; }
    const TVector3& GetLocalPosOffset() const { return localPosOffset; }

protected:
    // What a walk over the tree reads of every object (the tag and flag tests of the effect
    // manager's group operations, the links down, across and back up) sits together right after
    // the table pointer, so such a walk touches one cache line per object, not two.
    uint32_t m_tag = 0;
    uint16_t m_flags = kObjectDefaultFlags;
    uint8_t m_memHdl = 0;
    uint8_t m_depthChanged = 1;
    CObject* m_pFirstChild = nullptr;
    CObject* m_pNextSibling = nullptr;
    CObject* m_pParent = nullptr;  // read once per climb, last: the block's tail may be on the next line

public:
    // Fields that other modules read; kept here so every object has them.
    float m_yaw = 0.0f;
    void* m_pResObject = nullptr;  // the object resource it was built from
    uint8_t m_resObjectAllocId[2] = {0, 0};
    uint8_t m_transformMode = 0;
    uint32_t m_cameraHandle = 0;
    // Raised by the setters of scale, rotation, position and offset when the value changed
    // (BumpChangeCounter: the low 15 bits count, bit 15 is kept).
    uint16_t m_vecRevision[4] = {0, 0, 0, 0};

protected:
    // The transform members are read by the property table by offset.
    TVector3 localScale{1.0f, 1.0f, 1.0f};
    TVector4 localRot{0.0f, 0.0f, 0.0f, kEulerMarker};
    TVector3 localPos;
    TVector3 localPosOffset;
    char m_name[kNameCapacity] = {};
    hash32 m_nameCrc;
    float m_stepScale = 1.0f;
    hash32 m_attachNameCrc;
    uint32_t m_attachTargetCrc = 0;
    uint32_t m_searchHandle = 0;
    uint32_t* m_pMatrixEntry = nullptr;  // the live handle word of the object's cache entry
    uint32_t m_attachHandle = 0;
    uint32_t* m_pChangeCell = nullptr;
    uint32_t m_inheritFlags = 0;
    uint16_t m_childCount = 0;
    int16_t m_depth = -1;
    uint32_t m_groupValue = 0;
    CObject* m_pHomeParent = nullptr;
    CObject* m_pLastChild = nullptr;  // appending a child costs no walk
    CObject* m_pPrevSibling = nullptr;
    CObject* m_pNextPending = nullptr;
    CObjectLink* m_pFirstProperty = nullptr;
    CObjectSharedRecord* m_pSharedRecord = nullptr;
    CClassPool* m_pPool = nullptr;
    void* m_pGroupAnchor = nullptr;
    uint8_t m_inWorldMatrix = 0;  // guards against attach cycles

private:
    friend struct ObjectTreeAccess;
    void AppendChild(CObject* child);
    void UnlinkChild(CObject* child);
    void AppendPendingDelete();
    void ReleaseRegistrations();
    void HandOverSurvivor(CObject* child);
    void MarkDepthChanged();
    bool DispatchMessage(CObjectLink* link, uint32_t hash, void* argument, int32_t count,
                         const uint32_t* values, uint32_t valueCount);
    void ResolveAttachTarget(const TMatrix34** outTarget);
    TMatrix34 ComposeParentMatrix(const TMatrix34& target);
    void ReleaseBase();
    friend struct ObjectPeek;  // read accessors only tests use
};

// The root and the current object (new parentless objects go under the current one).
CObject* GetRootObject();
CObject* GetCurrentObject();
// Makes `object` the current object; it also becomes the root when there is none.
void SetCurrentObject(CObject* object);
// Clears root and current (shut-down, tests).
void ResetObjectRoots();

// The pending-deletion list.
CObject* GetFirstPendingDelete();
// Releases and destroys every queued object (once per frame in phase 0x8, and at shut-down).
void FlushPendingDeletes();
// Destroys a released object: back to its pool, freed to its memory area, or (memory handle 0)
// only taken off the pending list.
void DestroyReleasedObject(CObject* object);
// Destroys a detached link: back to its pool, or freed to its area (not for handle 0 or bit 7).
// The fence, when one is set, runs first.
void DestroyObjectLink(CObjectLink* link);
// What runs before an object's link list changes (a link added, unlinked or destroyed). A kicked
// draw walks the links of the objects it draws (their render events) on the draw workers: the
// render module sets a fence that lets that draw finish before the list it may walk changes.
using ObjectLinkFence = void (*)();
void SetObjectLinkDestroyFence(ObjectLinkFence fence);
// Runs the fence (nothing when none is set).
void RunObjectLinkFence();

// The object of the registry with that name hash (the search list, else the tree under the
// root); null when none.
CObject* FindObjectByNameHash(uint32_t objectHash);
// Finds the object by name (search list, else under the root) and dispatches; false when none.
bool SendEventByName(uint32_t objectHash, uint32_t hash, void* argument = nullptr, int32_t count = 0,
                     int32_t firstExtra = 0);
bool SendEventToClassByName(uint32_t objectHash, uint32_t classHash, uint32_t hash, void* argument = nullptr,
                            int32_t count = 0, int32_t firstExtra = 0);

// How FindProperty(create) makes a link: installed by the class registry.
using PropertyFactoryFn = CObjectLink* (*)(CObject* owner, uint8_t allocatorId, uint32_t classHash);
PropertyFactoryFn SetPropertyFactory(PropertyFactoryFn factory);
PropertyFactoryFn GetPropertyFactory();

// Builds an object of class T (a CObject) in memory of area `id`; null when the area gives none.
// The object keeps `id` as its memory handle, so the flush frees it there.
template <class T = CObject, class... Args>
T* CreateObjectInArea(uint8_t id, const char* name, CObject* parent, uint32_t searchList, Args&&... args);

// Start-up and shut-down of the object system: the matrix cache, the search list and the object
// table getter of the property tables. Term flushes pending deletions first.
bool InitObjectSystem(uint32_t matrixCacheCapacity, uint32_t searchBaseCapacity, uint32_t searchInstCapacity);
void TermObjectSystem();

}  // namespace varo

#include "engine/object/object_inline.h"
