// The object tree: parent changes, release and deferred deletion. Children are kept in a sibling
// list (appended at the end) with the parent's first-child pointer and child count always
// agreeing; the pending-deletion list holds each queued object once, parents before descendants.
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/object_link.h"
#include "engine/object/search_list.h"

namespace varo {
namespace object_tree_detail {

CObject* g_pRoot = nullptr;
CObject* g_pCurrent = nullptr;
CObject* g_pPendingFirst = nullptr;
CObject* g_pPendingLast = nullptr;
ObjectLinkFence g_linkFence = nullptr;

}  // namespace object_tree_detail

// Access for the free functions of this file to the pending-list links.
struct ObjectTreeAccess {
    static CObject*& NextPending(CObject* o) { return o->m_pNextPending; }
    static void Release(CObject* o) { o->Release(); }
};

CObject* GetRootObject() {
    return object_tree_detail::g_pRoot;
}

CObject* GetCurrentObject() {
    return object_tree_detail::g_pCurrent;
}

void SetCurrentObject(CObject* object) {
    object_tree_detail::g_pCurrent = object;
    // While there is no root, the object made current becomes the root too; after that, calls
    // change the current object alone.
    if (object_tree_detail::g_pRoot == nullptr) object_tree_detail::g_pRoot = object;
}

void ResetObjectRoots() {
    object_tree_detail::g_pRoot = nullptr;
    object_tree_detail::g_pCurrent = nullptr;
}

CObject* GetFirstPendingDelete() {
    return object_tree_detail::g_pPendingFirst;
}

// The child must not be in any sibling list: nothing here takes it out of its old one.
void CObject::AppendChild(CObject* child) {
    if (m_pLastChild == nullptr) {
        m_pFirstChild = child;
    } else {
        m_pLastChild->LinkNext(child);
    }
    m_pLastChild = child;
    child->m_pParent = this;
    ++m_childCount;
}

void CObject::UnlinkChild(CObject* child) {
    // Both ends step past the child before Unlink, while its sibling pointers can still be read.
    // The child's m_pParent is left to the caller.
    if (m_pFirstChild == child) m_pFirstChild = child->m_pNextSibling;
    if (m_pLastChild == child) m_pLastChild = child->m_pPrevSibling;
    child->Unlink();
    if (m_childCount > 0) --m_childCount;
}

void CObject::MarkDepthChanged() {
    // Every descendant's depth moves with this object's.
    m_depthChanged = 1;
    for (CObject* c = m_pFirstChild; c != nullptr; c = c->m_pNextSibling) c->MarkDepthChanged();
}

int32_t CObject::GetDepth() {
    // Worked out on demand: a negative or marked depth is recounted. An object without a parent
    // has 0, and the count stops at 0x7FFF, the largest value m_depth can hold.
    if (m_depthChanged != 0 || m_depth < 0) {
        int32_t depth = 0;
        for (const CObject* p = m_pParent; p != nullptr && depth < 0x7FFF; p = p->m_pParent) ++depth;
        m_depth = static_cast<int16_t>(depth);
        m_depthChanged = 0;
    }
    return m_depth;
}

bool CObject::IsActiveInHierarchy() const {
    for (const CObject* o = this; o != nullptr; o = o->m_pParent) {
        if ((o->m_flags & kObjectEnabled) == 0 || (o->m_flags & kObjectPendingDelete) != 0) return false;
        if ((o->m_flags & kObjectRoot) != 0) return true;
    }
    // No kObjectRoot object was met on the way up, so the chain counts as inactive, even with each
    // object on it enabled.
    return false;
}

void CObject::SetParent(CObject* parent, bool passOn) {
    if (parent == m_pParent) return;
    // A null parent means going home, so an object already with its home parent has nothing to do.
    if (parent == nullptr && m_pParent == m_pHomeParent) return;
    // Never under itself or one of its own descendants: the tree would become a loop.
    for (const CObject* p = parent; p != nullptr; p = p->m_pParent) {
        if (p == this) return;
    }
    MarkDepthChanged();
    // A new parent needs the plain unlink. With null, LeaveParent may come back into SetParent
    // with the home parent, and the append happens in that inner call.
    if (m_pParent != nullptr) LeaveParent(parent != nullptr, passOn);
    if (parent != nullptr && m_pParent == nullptr) parent->AppendChild(this);
}

// A parent pointer always means membership of that parent's child list, so an unlinked object
// has no parent until SetParent gives it one.
void CObject::LeaveParent(bool unlinkOnly, bool passOn) {
    // Without unlinkOnly the object goes back to its home parent if it has one and is elsewhere;
    // with it the object ends up with no parent, as ReleaseBase needs.
    if (!unlinkOnly) {
        if (m_pParent == nullptr || m_pParent == m_pHomeParent) return;
        if (m_pHomeParent != nullptr) {
            SetParent(m_pHomeParent, passOn);
            return;
        }
    }
    CObject* old = m_pParent;
    if (old == nullptr) return;
    MarkDepthChanged();
    m_pParent = nullptr;
    old->UnlinkChild(this);
}

void CObject::SetAttach(CObject* target, bool follow, uint32_t nodeHash, bool survive) {
    uint32_t targetHash = 0;
    if (target != nullptr) {
        // Hash 0 stands for no attach target, so attaching to the home parent with follow set
        // clears the key instead of following that parent.
        targetHash = target == m_pHomeParent ? 0u : static_cast<uint32_t>(target->m_nameCrc);
        if (m_pParent == nullptr || target != m_pHomeParent) {
            SetParent(target, false);
        } else {
            LeaveParent(false, false);
        }
    } else {
        LeaveParent(false, false);
    }
    // Without follow an existing key stays in force; the place in the tree and the followed matrix
    // are separate things.
    if (follow) SetAttachKey(targetHash, nodeHash);
    SetFlag(kObjectSurvivesAttachParent, survive);
}

void CObject::AppendPendingDelete() {
    using namespace object_tree_detail;
    // The caller must have tested kObjectPendingDelete: queuing an object twice would null its
    // next pointer and cut off those queued after it.
    m_flags |= kObjectPendingDelete;
    m_pNextPending = nullptr;
    if (g_pPendingLast == nullptr) {
        g_pPendingFirst = this;
    } else {
        g_pPendingLast->m_pNextPending = this;
    }
    g_pPendingLast = this;
}

// Cleared handles make a second call do nothing; RequestDelete runs this first and ReleaseBase
// again later.
void CObject::ReleaseRegistrations() {
    if (m_searchHandle != 0) {
        if (IObjectSearch* search = GetObjectSearch()) search->Remove(m_searchHandle);
        m_searchHandle = 0;
    }
    if (m_pMatrixEntry != nullptr) {
        if (IMatrixCache* cache = GetMatrixCache()) cache->Release(m_pMatrixEntry);
        m_pMatrixEntry = nullptr;
        m_pChangeCell = nullptr;
    }
}

// A surviving child attached here from elsewhere moves on when this object goes: to this
// object's parent, or back to its own home parent.
void CObject::HandOverSurvivor(CObject* child) {
    if (m_pParent != nullptr) {
        child->SetAttach(m_pParent == m_pHomeParent ? nullptr : m_pParent, false, 0, true);
    } else {
        UnlinkChild(child);
        child->m_pParent = nullptr;
        child->MarkDepthChanged();
        if (child->m_pHomeParent != nullptr) child->m_pHomeParent->AppendChild(child);
    }
    if (child->m_attachTargetCrc == static_cast<uint32_t>(m_nameCrc)) child->DropAttachment(false);
}

void CObject::Release() {
    ReleaseBase();
}

void CObject::ReleaseBase() {
    using namespace object_tree_detail;
    if ((m_flags & kObjectReleased) != 0) return;
    if (g_pCurrent == this) {
        if (m_pParent != nullptr) {
            g_pCurrent = m_pParent;
        } else if (g_pRoot != this) {
            g_pCurrent = g_pRoot;
        } else {
            g_pCurrent = nullptr;
        }
    }
    if (g_pRoot == this) {
        g_pRoot = nullptr;
        if (g_pCurrent == this) g_pCurrent = nullptr;
    }
    // An object deleted without RequestDelete is queued now, ahead of its children, and the
    // destructor takes it off again.
    if ((m_flags & kObjectPendingDelete) == 0) AppendPendingDelete();

    // Children: survivors attached here from elsewhere move on, every other child goes too.
    CObject* child = m_pFirstChild;
    while (child != nullptr) {
        // Read first, since both branches take the child out of this list.
        CObject* next = child->m_pNextSibling;
        const bool survives = (child->m_flags & kObjectSurvivesAttachParent) != 0 &&
                              child->m_pHomeParent != this && child->m_pParent == this;
        if (survives) {
            HandOverSurvivor(child);
        } else {
            // The child is released, not destroyed; it stays on the pending list until
            // FlushPendingDeletes gets to it.
            child->Release();
            if (child->m_pParent == this) UnlinkChild(child);
        }
        child = next;
    }
    m_pFirstChild = nullptr;
    m_pLastChild = nullptr;
    m_childCount = 0;

    if (m_pParent != nullptr) LeaveParent(true, false);

    if (m_pFirstProperty != nullptr) RunObjectLinkFence();  // a kicked draw may walk the list
    while (CObjectLink* link = m_pFirstProperty) {
        // The head moves on before the link is destroyed, so the list holds no dead link at any
        // point.
        m_pFirstProperty = link->GetNextLink();
        link->SetNextLink(nullptr);
        link->Detach();
        DestroyObjectLink(link);
    }

    ReleaseRegistrations();
    if (m_pSharedRecord != nullptr) {
        if (m_pSharedRecord->m_useCount > 0) --m_pSharedRecord->m_useCount;
        m_pSharedRecord = nullptr;
    }
    m_flags |= kObjectReleased;
}

// Queues this object and its non-surviving descendants but destroys none of them; survivors stay
// linked until ReleaseBase hands them over.
void CObject::RequestDelete() {
    if ((m_flags & kObjectPendingDelete) != 0) return;
    AppendPendingDelete();
    for (CObject* child = m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const bool survives =
            (child->m_flags & kObjectSurvivesAttachParent) != 0 && child->m_pHomeParent != this;
        if (survives) {
            if (child->m_attachTargetCrc == static_cast<uint32_t>(m_nameCrc)) child->DropAttachment(false);
        } else {
            child->RequestDelete();
        }
    }
    // The object stays in memory until the flush, but its search entry and matrix go at once;
    // GetWorldMatrix answers the identity from here on.
    ReleaseRegistrations();
}

namespace object_tree_detail {

void TakeOffPendingList(CObject* object) {
    CObject* previous = nullptr;
    for (CObject* o = g_pPendingFirst; o != nullptr; o = ObjectTreeAccess::NextPending(o)) {
        if (o != object) {
            previous = o;
            continue;
        }
        CObject* next = ObjectTreeAccess::NextPending(o);
        if (previous == nullptr) {
            g_pPendingFirst = next;
        } else {
            ObjectTreeAccess::NextPending(previous) = next;
        }
        if (g_pPendingLast == object) g_pPendingLast = previous;
        ObjectTreeAccess::NextPending(o) = nullptr;
        return;
    }
}

}  // namespace object_tree_detail

void DestroyReleasedObject(CObject* object) {
    if (object == nullptr) return;
    // A pool takes precedence over the handle. Both are read before the destructor runs, because
    // they live inside the object.
    if (CClassPool* pool = object->GetPool()) {
        object->~CObject();
        pool->Free(object);
        return;
    }
    const uint8_t handle = object->GetMemHandle();
    // Handle 0 means memory owned elsewhere: the destructor is not run here and the object only
    // leaves the list.
    if (handle == 0) {
        object_tree_detail::TakeOffPendingList(object);
        return;
    }
    object->~CObject();
    // Bit 7 set means the memory is not owned: handle 0x83 runs the destructor only, 0x03 also
    // frees the block.
    if ((handle & 0x80) == 0) FreeToAllocator(object, handle);
}

void CObject::Delete(CObject* object) {
    if (object == nullptr) return;
    object->Release();
    DestroyReleasedObject(object);
}

void FlushPendingDeletes() {
    using object_tree_detail::g_pPendingFirst;
    // The head is read anew each round, because Release can append children while this runs.
    while (CObject* object = g_pPendingFirst) {
        ObjectTreeAccess::Release(object);
        // The destructor (or, for memory owned elsewhere, the destroy step) takes it off the list.
        DestroyReleasedObject(object);
        if (g_pPendingFirst == object) object_tree_detail::TakeOffPendingList(object);
    }
}

void SetObjectLinkDestroyFence(ObjectLinkFence fence) {
    object_tree_detail::g_linkFence = fence;
}

void RunObjectLinkFence() {
    if (ObjectLinkFence fence = object_tree_detail::g_linkFence) fence();
}

void DestroyObjectLink(CObjectLink* link) {
    if (link == nullptr) return;
    RunObjectLinkFence();
    // The pool pointer is a CProperty field, and the cast needs the live object, so pool and
    // handle are read before the destructor.
    CProperty* property = dynamic_cast<CProperty*>(link);
    CClassPool* pool = property != nullptr ? property->GetPool() : nullptr;
    const uint8_t handle = link->GetMemHandle();
    link->~CObjectLink();
    if (pool != nullptr) {
        pool->Free(link);
    } else if (handle != 0 && (handle & 0x80) == 0) {
        FreeToAllocator(link, handle);
    }
}

CObject::~CObject() {
    // Derived parts are already gone here, so a derived Release must run earlier; this covers the
    // base part alone.
    if ((m_flags & kObjectReleased) == 0) ReleaseBase();
    if (m_pGroupAnchor != nullptr && m_pGroupAnchor != this && (m_memHdl & 0x80) == 0) {
        FreeToAllocator(m_pGroupAnchor, m_memHdl);
    }
    m_pGroupAnchor = nullptr;
    // Comes after ReleaseBase, which may have just queued the object; left on the list, its freed
    // memory would be read by the next walk.
    object_tree_detail::TakeOffPendingList(this);
}

}  // namespace varo
