// The object search list. A handle is accepted only when its list and slot exist, the slot is in
// use and the handle equals the one its object keeps; anything else names no object.
#include "engine/object/search_list.h"

#include <new>

#include "engine/object/object.h"

namespace varo {
namespace search_list_detail {

// Keeps objects findable by name hash or by numeric handle, spread over several keyed lists. Add
// files an object under its name CRC and builds a handle from list number, serial and slot; the
// object must then return that handle from GetSearchHandle, because Resolve, which stands behind
// Get, Next and Remove, compares the two. All instances share one serial. The free functions keep
// a replaceable current search, plus the engine's own list, which SearchListInit sets up and
// SearchListTerm empties.
uint32_t g_serial = 0;  // raised before each use; 1..0x3FFF
IObjectSearch* g_pSearch = nullptr;
CObjectSearchList* g_pEngineSearch = nullptr;

// Wraps to 1 and skips 0: after 0x3FFF comes 1. This keeps new handles apart from 0, the value
// that means no object.
uint32_t NextSerial() {
    g_serial = g_serial >= SearchHandle::kMaxSerial ? 1 : g_serial + 1;
    return g_serial;
}

}  // namespace search_list_detail

CObjectSearchList::CObjectSearchList() = default;

CObjectSearchList::~CObjectSearchList() {
    Release();
}

bool CObjectSearchList::Create(const uint32_t* capacities, uint32_t listCount, uint8_t areaId) {
    Release();
    if (capacities == nullptr || listCount == 0 || listCount > kMaxLists) return false;
    for (uint32_t i = 0; i < listCount; ++i) {
        // A capacity of 0 leaves that list without storage but keeps its number, so later lists
        // don't shift. If list 2 fails, lists 0 and 1 are released and m_listCount is still 0 from
        // the Release above.
        if (capacities[i] != 0 && !m_lists[i].Create(areaId, capacities[i], true)) {
            for (uint32_t j = 0; j < i; ++j) m_lists[j].Release();
            return false;
        }
    }
    m_listCount = listCount;
    return true;
}

void CObjectSearchList::Release() {
    for (List& list : m_lists) list.Release();
    m_listCount = 0;
}

CObjectSearchList::Data* CObjectSearchList::Resolve(uint32_t handle, ListNode** outNode) {
    if (handle == 0) return nullptr;
    const uint32_t listNumber = SearchHandle::List(handle);
    if (listNumber >= m_listCount) return nullptr;
    List& list = m_lists[listNumber];
    ListNode* node = list.GetNodeAt(SearchHandle::Slot(handle));
    if (node == nullptr || !list.IsUsedNode(node)) return nullptr;
    Data* data = list.GetElement(node);
    // Catches stale handles. If a slot was handed out with serial 7 and later reused with serial
    // 8, the old handle passes the slot checks, but the object there keeps the serial 8 handle, so
    // the result is null.
    if (data->m_pObject == nullptr || data->m_pObject->GetSearchHandle() != handle) return nullptr;
    if (outNode != nullptr) *outNode = node;
    return data;
}

bool CObjectSearchList::Add(CObject* object, uint32_t* outHandle, uint32_t listNumber) {
    if (object == nullptr || outHandle == nullptr || listNumber >= m_listCount) return false;
    List& list = m_lists[listNumber];
    // When no node is available, the call fails and *outHandle is left unwritten.
    ListNode* node = list.InsertKey(static_cast<uint32_t>(object->GetNameCrc()));
    if (node == nullptr) return false;
    list.GetElement(node)->m_pObject = object;
    *outHandle = SearchHandle::Make(listNumber, search_list_detail::NextSerial(),
                                    static_cast<uint16_t>(list.GetSlot(node)));
    return true;
}

// Call this while the object is alive and still returns this handle: Resolve reads it through the
// stored pointer. A stale or zero handle removes nothing.
void CObjectSearchList::Remove(uint32_t handle) {
    ListNode* node = nullptr;
    if (Resolve(handle, &node) == nullptr) return;
    m_lists[SearchHandle::List(handle)].Remove(node);
}

// A list number at or past m_listCount means search every list, last to first. With the two lists
// of SearchListInit, a name present in both is found in list 1.
uint32_t CObjectSearchList::FindByName(uint32_t nameHash, uint32_t listNumber) {
    if (listNumber < m_listCount) {
        const Data* data = m_lists[listNumber].FindByKey(nameHash);
        return data != nullptr && data->m_pObject != nullptr ? data->m_pObject->GetSearchHandle() : 0;
    }
    for (uint32_t i = m_listCount; i-- > 0;) {
        const Data* data = m_lists[i].FindByKey(nameHash);
        if (data != nullptr && data->m_pObject != nullptr) return data->m_pObject->GetSearchHandle();
    }
    return 0;
}

uint32_t CObjectSearchList::First(uint32_t listNumber) {
    if (listNumber >= m_listCount) return 0;
    const Data* data = m_lists[listNumber].GetElement(m_lists[listNumber].GetHeadNode());
    return data != nullptr && data->m_pObject != nullptr ? data->m_pObject->GetSearchHandle() : 0;
}

// The handle must still resolve, so a loop that removes objects has to fetch the next handle
// before removing the current one.
uint32_t CObjectSearchList::Next(uint32_t handle) {
    ListNode* node = nullptr;
    if (Resolve(handle, &node) == nullptr) return 0;
    List& list = m_lists[SearchHandle::List(handle)];
    const Data* data = list.GetElement(list.GetNextNode(node));
    return data != nullptr && data->m_pObject != nullptr ? data->m_pObject->GetSearchHandle() : 0;
}

CObject* CObjectSearchList::Get(uint32_t handle) {
    Data* data = Resolve(handle, nullptr);
    return data != nullptr ? data->m_pObject : nullptr;
}

uint32_t CObjectSearchList::Count(uint32_t listNumber) {
    if (listNumber < m_listCount) return m_lists[listNumber].GetCount();
    uint32_t total = 0;
    for (uint32_t i = 0; i < m_listCount; ++i) total += m_lists[i].GetCount();
    return total;
}

uint32_t CObjectSearchList::GetSerial() {
    return search_list_detail::g_serial;
}

// Sets the last used serial, so the next Add takes the one after it. Bits above the serial's range
// are dropped: 0x4000 becomes 0 and the next serial is 1.
void CObjectSearchList::SetSerial(uint32_t serial) {
    search_list_detail::g_serial = serial & SearchHandle::kMaxSerial;
}

IObjectSearch* GetObjectSearch() {
    return search_list_detail::g_pSearch;
}

CObject* FindObjectBySearchHandle(uint32_t handle) {
    IObjectSearch* search = search_list_detail::g_pSearch;
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// Returns the earlier search so that a caller can put it back.
IObjectSearch* SetObjectSearch(IObjectSearch* search) {
    IObjectSearch* previous = search_list_detail::g_pSearch;
    search_list_detail::g_pSearch = search;
    return previous;
}

bool SearchListInit(uint32_t baseCapacity, uint32_t instCapacity, uint8_t areaId) {
    using search_list_detail::g_pEngineSearch;
    SearchListTerm();
    // Never destroyed: the list is released by SearchListTerm, while its memory area still exists.
    alignas(CObjectSearchList) static unsigned char s_storage[sizeof(CObjectSearchList)];
    // Constructed once, on the first call; later calls reuse the object, and Create gives it fresh
    // lists.
    static CObjectSearchList* const s_search = ::new (static_cast<void*>(s_storage)) CObjectSearchList();
    const uint32_t capacities[2] = {baseCapacity, instCapacity};
    if (!s_search->Create(capacities, 2, areaId)) return false;
    // Published only after Create succeeds, so a failed start leaves the engine pointer null.
    g_pEngineSearch = s_search;
    SetObjectSearch(s_search);
    return true;
}

void SearchListTerm() {
    using search_list_detail::g_pEngineSearch;
    if (g_pEngineSearch == nullptr) return;
    // A search that someone else installed stays current. The engine's own is detached before its
    // lists are released, so lookups through the current pointer don't reach an emptied list.
    if (GetObjectSearch() == g_pEngineSearch) SetObjectSearch(nullptr);
    g_pEngineSearch->Release();
    g_pEngineSearch = nullptr;
}

}  // namespace varo
