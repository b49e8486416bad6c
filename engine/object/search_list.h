// The object search list: live objects found by the hash of their name, through 32-bit handles
// that go stale when the object goes. Each list keeps a sorted key index, so lookups bisect. A
// handle is valid while it equals the handle its object keeps; a stale, forged or out-of-range
// handle gives null. Main thread only, no lock.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace varo {

class CObject;

// Search handle: list number in bits 30-31, serial (1..0x3FFF) in bits 16-29, slot + 1 in bits
// 0-15; 0 is none.
struct SearchHandle {
    static constexpr uint32_t kMaxSerial = 0x3FFF;
    static constexpr uint32_t Make(uint32_t list, uint32_t serial, uint16_t slot) {
        return (list << 30) | ((serial & kMaxSerial) << 16) | ((uint32_t{slot} + 1) & 0xFFFFu);
    }
    static constexpr uint32_t List(uint32_t handle) { return handle >> 30; }
    static constexpr uint32_t Serial(uint32_t handle) { return (handle >> 16) & kMaxSerial; }
    // The slot, or 0xFFFF when the handle names none.
    static constexpr uint16_t Slot(uint32_t handle) {
        return static_cast<uint16_t>((handle & 0xFFFFu) == 0 ? 0xFFFFu : (handle & 0xFFFFu) - 1);
    }
};

class IObjectSearch {
public:
    virtual ~IObjectSearch() = default;
    // False when the list number is invalid or the list is full (the handle stays 0).
    virtual bool Add(CObject* object, uint32_t* outHandle, uint32_t list) = 0;
    virtual void Remove(uint32_t handle) = 0;
    // With a list number at or past the number of lists, the last list is searched first.
    virtual uint32_t FindByName(uint32_t nameHash, uint32_t list) = 0;
    virtual uint32_t First(uint32_t list) = 0;
    virtual uint32_t Next(uint32_t handle) = 0;
    virtual CObject* Get(uint32_t handle) = 0;
    // With an invalid list number, the sum over all lists.
    virtual uint32_t Count(uint32_t list) = 0;
};

class CObjectSearchList final : public IObjectSearch {
public:
    static constexpr uint32_t kMaxLists = 4;  // two bits of list number

    // One element: the object and its name hash (the key), copied when it joins.
    struct Data {
        CObject* m_pObject = nullptr;
        uint32_t m_key = 0;
        static constexpr auto kListKey = &Data::m_key;
    };
    using List = CListData<Data, unsigned int, CListDataMemory<1>, CListDataRefIF<Data>>;

    CObjectSearchList();
    ~CObjectSearchList() override;
    CObjectSearchList(const CObjectSearchList&) = delete;
    CObjectSearchList& operator=(const CObjectSearchList&) = delete;

    // Creates `listCount` lists (at most 4) with the given capacities from area `areaId`.
    bool Create(const uint32_t* capacities, uint32_t listCount, uint8_t areaId);
    void Release();

    bool Add(CObject* object, uint32_t* outHandle, uint32_t list) override;
    void Remove(uint32_t handle) override;
    uint32_t FindByName(uint32_t nameHash, uint32_t list) override;
    uint32_t First(uint32_t list) override;
    uint32_t Next(uint32_t handle) override;
    CObject* Get(uint32_t handle) override;
    uint32_t Count(uint32_t list) override;

    uint32_t GetListCount() const { return m_listCount; }
    // The serial counter shared by every list (tests).
    static uint32_t GetSerial();
    static void SetSerial(uint32_t serial);

private:
    // The element a handle names when the handle is its object's own, else null.
    Data* Resolve(uint32_t handle, ListNode** outNode);

    List m_lists[kMaxLists];
    uint32_t m_listCount = 0;
};

// The one search list, or null before SearchListInit.
IObjectSearch* GetObjectSearch();
// Installs another search list (null: none); returns the previous one.
IObjectSearch* SetObjectSearch(IObjectSearch* search);
// The object a search handle names, or null (handle 0, a stale handle, no search list).
CObject* FindObjectBySearchHandle(uint32_t handle);
// Builds the engine's search list (list 0 base, list 1 instance) from area `areaId`.
bool SearchListInit(uint32_t baseCapacity, uint32_t instCapacity, uint8_t areaId = 7);
void SearchListTerm();

}  // namespace varo
