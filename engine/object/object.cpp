// CObject construction, properties and messages, and the object system's start-up. A message is
// given to every receiving link of the property list in order; the answers are ORed and no link
// is skipped because an earlier one answered.
#include "engine/object/object.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object_link.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"

namespace varo {
namespace object_detail {

// Builds scene objects into the object tree and the search list, finds them by name hash, and
// routes hashed messages to the links on their property lists. The ByName functions resolve a hash
// to an object and hand over to its SendEvent methods, which walk the front-linked list and pass
// matching links to DispatchMessage; queries take the same walk but call OnQuery. While such a
// call runs, a per-thread stack holds its first extra value, which handlers read back through
// GetMessageArgument. The property factory is null until one is set, and until then FindProperty
// creates nothing.
PropertyFactoryFn g_propertyFactory = nullptr;
constexpr uint32_t kMaxMessageWords = 8;

// The pointer arrives untyped, so it must have been made from a CObject pointer for the cast to
// hold. GetPropertyTable is virtual, so a derived object answers with the table of its real class.
const PropertyDescTable* NestedObjectTable(void* object, const TypeDesc*) {
    return object != nullptr ? static_cast<CObject*>(object)->GetPropertyTable() : nullptr;
}

void InstallObjectTableGetter() {
    SetObjectNestedTableGetter(&NestedObjectTable);
}

// Property tables that name CObject members find the object's own table from the start-up pass on.
VARO_STARTUP_RECORD(kObjectTableGetterRecord, StartupKind::kStaticObject, kStartupRankObject,
                    &InstallObjectTableGetter, nullptr, nullptr);

}  // namespace object_detail

// SetParent is virtual, but during construction the call reaches CObject's own version, not a
// derived override. The group value is copied from the parent once; a later SetGroupValue on the
// parent does not reach this object.
CObject::CObject(uint8_t memHdl, const char* name, CObject* parent, uint32_t searchList)
    : m_memHdl(memHdl), m_pGroupAnchor(this) {
    if (name != nullptr) {
        std::strncpy(m_name, name, kNameCapacity - 1);
        m_name[kNameCapacity - 1] = '\0';
    }
    // The hash covers the whole name, while m_name keeps at most 31 characters. For a 40 character
    // name, hashing GetName() again would therefore cover only the first 31 and not the text
    // hashed here. An object without a name has hash 0.
    m_nameCrc = hash32(name != nullptr ? CalcNameHash(name) : 0u);
    m_pHomeParent = parent != nullptr ? parent : GetCurrentObject();
    if (m_pHomeParent != nullptr) {
        SetParent(m_pHomeParent, false);
        m_flags &= static_cast<uint16_t>(~kObjectSurvivesAttachParent);
        m_groupValue = m_pHomeParent->m_groupValue;
    } else {
        // With neither a parent nor a current object, this one becomes current, so the next object
        // built without a parent is placed under it.
        SetCurrentObject(this);
        m_flags |= kObjectRoot;
    }
    // Registration comes last, when name hash and parent are already set. A refused Add does not
    // fail construction: the object lives on with handle 0.
    if (IObjectSearch* search = GetObjectSearch()) {
        if (!search->Add(this, &m_searchHandle, searchList)) m_searchHandle = 0;
    }
}

uint32_t CObject::FindNode(uint32_t) {
    return 0;
}

void* CObject::GetWorkMemory() {
    // The anchor starts as the object's own address, so this allocates only after SetPool has
    // cleared it. If the allocation gives null, the next call tries again.
    if (m_pGroupAnchor == nullptr) m_pGroupAnchor = AllocateFromAllocator(16, m_memHdl, ALLOC_ALIGN{16, 0});
    return m_pGroupAnchor;
}

void CObject::SetSharedRecord(CObjectSharedRecord* record) {
    if (record == m_pSharedRecord) return;
    // The test for 0 keeps the 16-bit count from wrapping to 65535. Reaching 0 frees nothing here.
    // Setting the record already held returned above, so it is never counted twice.
    if (m_pSharedRecord != nullptr && m_pSharedRecord->m_useCount > 0) --m_pSharedRecord->m_useCount;
    m_pSharedRecord = record;
    if (record != nullptr) ++record->m_useCount;
}

// Direct children are compared first, so a child named X wins over an X below an earlier sibling.
// After that each child's subtree is searched completely before the next one, so a deep match
// under the first child beats a shallower one under the second. Hash 0 matches a child built
// without a name.
CObject* CObject::FindChild(uint32_t nameHash) const {
    bool deeper = false;
    for (const CObject* c = m_pFirstChild; c != nullptr; c = c->m_pNextSibling) {
        if (static_cast<uint32_t>(c->m_nameCrc) == nameHash) return const_cast<CObject*>(c);
        // Remembers whether some child has children of its own, so a level of leaves is not walked
        // a second time.
        deeper = deeper || c->m_pFirstChild != nullptr;
    }
    if (!deeper) return nullptr;
    for (const CObject* c = m_pFirstChild; c != nullptr; c = c->m_pNextSibling) {
        if (CObject* found = c->FindChild(nameHash)) return found;
    }
    return nullptr;
}

// The link's next pointer is overwritten, so the link must not be on a list already. Since links
// go in at the front, pushing A, B, C makes messages reach C, B, A, and FindProperty returns the
// most recently pushed link of a class.
void CObject::PushProperty(CObjectLink* link) {
    if (link == nullptr) return;
    RunObjectLinkFence();  // a kicked draw may walk this list
    link->SetObject(this);
    link->SetNextLink(m_pFirstProperty);
    m_pFirstProperty = link;
}

CObjectLink* CObject::FindProperty(uint32_t classHash, bool create) {
    for (CObjectLink* link = m_pFirstProperty; link != nullptr; link = link->GetNextLink()) {
        if (link->GetTypeNameHash() == classHash) return link;
    }
    if (!create || classHash == 0 || object_detail::g_propertyFactory == nullptr) return nullptr;
    // The factory's result is returned as it is; putting the new link on the list is not done
    // here.
    return object_detail::g_propertyFactory(this, 0, classHash);
}

const PropertyDesc* CObject::FindPropertyByName(uint32_t propertyHash, uint32_t classHash,
                                                CObjectLink** outLink) {
    if (classHash != 0) {
        CObjectLink* link = FindProperty(classHash, false);
        // A cast of null gives null, so a missing class and a link that is not a CProperty both
        // end here. With a class given, only its first link is tried, and neither the object's own
        // table nor other links are consulted.
        CProperty* property = dynamic_cast<CProperty*>(link);
        if (property == nullptr) return nullptr;
        const PropertyDescTable* table = property->GetPropertyTable();
        const PropertyDesc* desc = table != nullptr ? table->Find(propertyHash) : nullptr;
        if (desc != nullptr && outLink != nullptr) *outLink = link;
        return desc;
    }
    if (const PropertyDescTable* own = GetPropertyTable()) {
        if (const PropertyDesc* desc = own->Find(propertyHash)) {
            // A null link beside a found descriptor tells the caller that the property belongs to
            // the object itself. When nothing is found, outLink is left untouched.
            if (outLink != nullptr) *outLink = nullptr;
            return desc;
        }
    }
    for (CObjectLink* link = m_pFirstProperty; link != nullptr; link = link->GetNextLink()) {
        CProperty* property = dynamic_cast<CProperty*>(link);
        const PropertyDescTable* table = property != nullptr ? property->GetPropertyTable() : nullptr;
        const PropertyDesc* desc = table != nullptr ? table->Find(propertyHash) : nullptr;
        if (desc != nullptr) {
            if (outLink != nullptr) *outLink = link;
            return desc;
        }
    }
    return nullptr;
}

void CObject::RemoveProperty(CObjectLink* link) {
    if (link == nullptr) return;
    RunObjectLinkFence();  // a kicked draw may walk this list
    CObjectLink* previous = nullptr;
    for (CObjectLink* l = m_pFirstProperty; l != nullptr; previous = l, l = l->GetNextLink()) {
        if (l != link) continue;
        if (previous == nullptr) {
            m_pFirstProperty = l->GetNextLink();
        } else {
            previous->SetNextLink(l->GetNextLink());
        }
        // The link is taken off the list and detached before it is destroyed, so no walk from this
        // object can reach freed memory. The loop must end here because l is the destroyed link. A
        // link that is not on this list is left alone.
        link->SetNextLink(nullptr);
        link->Detach();
        DestroyObjectLink(link);
        return;
    }
}

bool CObject::DispatchMessage(CObjectLink* link, uint32_t hash, void* argument, int32_t count,
                              const uint32_t* values, uint32_t valueCount) {
    // The handler sees the hash in the first extra value's place, then the remaining values.
    uint32_t block[object_detail::kMaxMessageWords] = {hash};
    // The block is zero-filled and holds the hash plus at most 7 values. Values {5, 6} arrive as
    // hash, 5, 6 and five zeros; of 9 values the last two are dropped. The handler is not told how
    // many were given, so a missing value looks like 0.
    if (values != nullptr) {
        const uint32_t n = valueCount < object_detail::kMaxMessageWords - 1
                               ? valueCount
                               : object_detail::kMaxMessageWords - 1;
        std::memcpy(block + 1, values, n * sizeof(uint32_t));
    }
    return link->OnMessage(hash, argument, count, block);
}

namespace object_detail {

// The message arguments of the dispatches running on this thread, innermost last. Several
// threads may dispatch to one object at once (the draw workers send the render event of an object
// that two passes draw), so the current argument belongs to the thread's dispatch, not to the
// object. Deeper nesting than the stack holds keeps the outer arguments and answers 0 inside.
struct MessageArgumentFrame {
    const CObject* object;
    int32_t argument;
};
constexpr uint32_t kMessageArgumentDepth = 32;
thread_local MessageArgumentFrame t_messageArguments[kMessageArgumentDepth];
thread_local uint32_t t_messageArgumentDepth = 0;

// The argument of one dispatch, for as long as it runs.
class MessageArgumentScope {
public:
    MessageArgumentScope(const CObject* object, int32_t argument) {
        if (t_messageArgumentDepth < kMessageArgumentDepth)
            t_messageArguments[t_messageArgumentDepth] = {object, argument};
        // The depth rises even when no frame was stored, so that each destructor can lower it by
        // one. A 33rd nested scope makes the depth 33 and writes nothing; when it ends, the depth
        // is 32 and the last frame is still intact.
        ++t_messageArgumentDepth;
    }
    ~MessageArgumentScope() { --t_messageArgumentDepth; }
    // A copy would lower the depth a second time when destroyed.
    MessageArgumentScope(const MessageArgumentScope&) = delete;
    MessageArgumentScope& operator=(const MessageArgumentScope&) = delete;
};

}  // namespace object_detail

int32_t CObject::GetMessageArgument() const {
    using namespace object_detail;
    uint32_t depth = t_messageArgumentDepth;
    if (depth > kMessageArgumentDepth) return 0;
    // Searches from the innermost frame outwards for this object, so a handler of A that messages
    // B still leaves A's argument readable inside B's handler. A nested dispatch to the same
    // object hides the outer value until it ends: a query sent to A during an event with argument
    // 7 reads 0, and afterwards 7 is seen again.
    while (depth > 0) {
        --depth;
        if (t_messageArguments[depth].object == this) return t_messageArguments[depth].argument;
    }
    return 0;
}

bool CObject::SendEvent(uint32_t hash, void* argument, int32_t count, int32_t firstExtra,
                        const uint32_t* values, uint32_t valueCount) {
    const object_detail::MessageArgumentScope scope(this, firstExtra);
    bool any = false;
    for (CObjectLink* link = m_pFirstProperty; link != nullptr;) {
        // The next link is read before the handler runs, so the walk goes on even if the handler
        // removes its own link.
        CObjectLink* next = link->GetNextLink();
        if (link->ReceivesMessages())
            any = DispatchMessage(link, hash, argument, count, values, valueCount) || any;
        link = next;
    }
    return any;
}

// Reaches every receiving link of the class, not just the first one that FindProperty would
// return.
bool CObject::SendEventToClass(uint32_t classHash, uint32_t hash, void* argument, int32_t count,
                               int32_t firstExtra, const uint32_t* values, uint32_t valueCount) {
    const object_detail::MessageArgumentScope scope(this, firstExtra);
    bool any = false;
    for (CObjectLink* link = m_pFirstProperty; link != nullptr;) {
        CObjectLink* next = link->GetNextLink();
        if (link->ReceivesMessages() && link->GetTypeNameHash() == classHash) {
            any = DispatchMessage(link, hash, argument, count, values, valueCount) || any;
        }
        link = next;
    }
    return any;
}

bool CObject::QueryComponents(uint32_t hash, void* argument) {
    const object_detail::MessageArgumentScope scope(this, 0);
    bool any = false;
    const uint32_t block[object_detail::kMaxMessageWords] = {hash};
    for (CObjectLink* link = m_pFirstProperty; link != nullptr;) {
        CObjectLink* next = link->GetNextLink();
        // The call stands to the left of the OR. With the operands swapped, the first true answer
        // would short-circuit the rest and later links would not be asked.
        if (link->ReceivesMessages()) any = link->OnQuery(block, argument, 1) || any;
        link = next;
    }
    return any;
}

bool CObject::QueryClass(uint32_t classHash, uint32_t hash, void* argument, int32_t count) {
    const object_detail::MessageArgumentScope scope(this, 0);
    bool any = false;
    const uint32_t block[object_detail::kMaxMessageWords] = {hash};
    for (CObjectLink* link = m_pFirstProperty; link != nullptr;) {
        CObjectLink* next = link->GetNextLink();
        if (link->ReceivesMessages() && link->GetTypeNameHash() == classHash) {
            any = link->OnQuery(block, argument, count) || any;
        }
        link = next;
    }
    return any;
}

// The link is called directly: neither ReceivesMessages nor its owner is checked. The extra value
// is recorded under this object, so the handler reads it through this object's GetMessageArgument.
bool CObject::QueryLink(CObjectLink* link, uint32_t hash, void* argument, int32_t count, int32_t extra) {
    if (link == nullptr) return false;
    const object_detail::MessageArgumentScope scope(this, extra);
    const uint32_t block[object_detail::kMaxMessageWords] = {hash};
    const bool answer = link->OnQuery(block, argument, count);
    return answer;
}

bool CObject::SendEventToLink(CObjectLink* link, uint32_t hash, void* argument, int32_t count, int32_t) {
    if (link == nullptr) return false;
    const object_detail::MessageArgumentScope scope(this, 0);
    const bool answer = DispatchMessage(link, hash, argument, count, nullptr, 0);
    return answer;
}

CObject* FindObjectByNameHash(uint32_t objectHash) {
    if (IObjectSearch* search = GetObjectSearch()) {
        // When a search list exists its answer is final, and the tree is not walked even if the
        // name is not found there.
        return search->Get(search->FindByName(objectHash, 0xFFFFFFFFu));
    }
    CObject* root = GetRootObject();
    // Only objects below the root are compared; the root's own name is not.
    return root != nullptr ? root->FindChild(objectHash) : nullptr;
}

bool SendEventByName(uint32_t objectHash, uint32_t hash, void* argument, int32_t count, int32_t firstExtra) {
    CObject* object = FindObjectByNameHash(objectHash);
    // False means either that no object has the name or that no link answered true; the caller
    // cannot tell which.
    return object != nullptr && object->SendEvent(hash, argument, count, firstExtra);
}

bool SendEventToClassByName(uint32_t objectHash, uint32_t classHash, uint32_t hash, void* argument,
                            int32_t count, int32_t firstExtra) {
    CObject* object = FindObjectByNameHash(objectHash);
    return object != nullptr && object->SendEventToClass(classHash, hash, argument, count, firstExtra);
}

// Returns the factory that was set before, so a caller can put it back later. Passing null turns
// creation off in FindProperty.
PropertyFactoryFn SetPropertyFactory(PropertyFactoryFn factory) {
    PropertyFactoryFn previous = object_detail::g_propertyFactory;
    object_detail::g_propertyFactory = factory;
    return previous;
}

PropertyFactoryFn GetPropertyFactory() {
    return object_detail::g_propertyFactory;
}

bool InitObjectSystem(uint32_t matrixCacheCapacity, uint32_t searchBaseCapacity,
                      uint32_t searchInstCapacity) {
    // Done here as well as by the start-up record, so the getter is in place after this call
    // whether or not that record has run.
    object_detail::InstallObjectTableGetter();
    if (!MatrixCacheInit(matrixCacheCapacity)) return false;
    if (!SearchListInit(searchBaseCapacity, searchInstCapacity)) {
        // Undoes the first step, so a failed start does not leave the matrix cache up without a
        // search list.
        MatrixCacheTerm();
        return false;
    }
    return true;
}

void TermObjectSystem() {
    // Must come first: releasing the queued objects drops their search and matrix-cache
    // registrations, which needs both still running. The two are then shut down in the reverse of
    // their start order.
    FlushPendingDeletes();
    SearchListTerm();
    MatrixCacheTerm();
}

}  // namespace varo
