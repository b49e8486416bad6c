// Draw interfaces: node lists recorded from the main thread and replayed on a draw context's
// worker. Nodes come from the owner's area and are only forgotten here, never freed.
#include "engine/render/draw/draw_interface.h"

#include "engine/foundation/memory/allocator.h"

namespace varo {

// Appends at the end, so nodes replay in the order they were recorded. The list does not own the
// node.
void LinkDrawNode(DRAW_NODE_LIST* list, DRAW_NODE* node) {
    node->previous = list->last;
    node->next = nullptr;
    if (list->last != nullptr) {
        list->last->next = node;
    } else {
        list->first = node;
    }
    list->last = node;
    ++list->count;
}

CDrawIF::~CDrawIF() {
    m_owner = nullptr;
}

// Must be called before anything is added: without an owner the Add methods drop their node
// silently. Nodes already linked are not affected by a change of owner.
bool CDrawIF::SetOwner(IAllocator* owner) {
    m_owner = owner;
    return true;
}

// Returns null if the owner or list is missing or the allocation fails, and then leaves the list
// and counter unchanged.
DRAW_NODE* CDrawIF::AppendDrawNode(IAllocator* owner, DRAW_NODE_LIST* list, uint32_t* addedCount,
                                   uint64_t userData, uint64_t parameter, DrawNodeCallback callback,
                                   uint64_t extra) {
    if (owner == nullptr || list == nullptr) return nullptr;
    ALLOC_REQUEST request{sizeof(DRAW_NODE), 16, 0};
    void* memory = owner->Allocate(request);
    if (memory == nullptr) return nullptr;
    // The tag word stays as the allocator left it; every other field is written.
    auto* node = static_cast<DRAW_NODE*>(memory);
    node->callback = callback;
    node->userData = userData;
    node->parameter = parameter;
    node->extra = extra;
    LinkDrawNode(list, node);
    if (addedCount != nullptr) ++*addedCount;
    return node;
}

void CDrawIF::AddCallback(DrawNodeCallback callback, uint64_t userData, uint64_t parameter) {
    AppendDrawNode(m_owner, &m_list, &m_addedCount, userData, parameter, callback, 0);
}

void CDrawIF::AddCallbackWithData(DrawNodeCallback callback, uint64_t userData, uint64_t parameter,
                                  uint64_t extra) {
    AppendDrawNode(m_owner, &m_list, &m_addedCount, userData, parameter, callback, extra);
}

// A mark is a node without a callback, which Invoke passes over. The kind of mark, 1 to 4, is held
// in userData, and this kind also carries a value in parameter.
void CDrawIF::AddMark(uint64_t value) {
    AppendDrawNode(m_owner, &m_list, &m_addedCount, 1, value, nullptr, 0);
}

void CDrawIF::AddMark2() {
    AppendDrawNode(m_owner, &m_list, &m_addedCount, 2, 0, nullptr, 0);
}

void CDrawIF::AddMark3() {
    AppendDrawNode(m_owner, &m_list, &m_addedCount, 3, 0, nullptr, 0);
}

void CDrawIF::AddMark4() {
    AppendDrawNode(m_owner, &m_list, &m_addedCount, 4, 0, nullptr, 0);
}

// Leaves the list as it is, so it can be replayed until Reset. The extra value is not passed to
// the callback.
void CDrawIF::Invoke(CDrawContext* argument) {
    for (DRAW_NODE* node = m_list.first; node != nullptr; node = node->next) {
        if (node->callback != nullptr) node->callback(argument, node->userData, node->parameter);
        if (node == m_list.last) break;
    }
}

// Drops the nodes without visiting them. Call it before the owner's memory is reused, or the list
// would point into that memory.
int32_t CDrawIF::Reset() {
    m_list = DRAW_NODE_LIST{};
    m_addedCount = 0;
    return 0;
}

}  // namespace varo
