// The custom parameter controller: named parameter sets, each holding named values of four
// floats, kept in two fixed-capacity lists and reached through 32-bit handles. Handles carry no
// generation: once a set is deleted its slots are reused and a kept handle names whatever lives
// there next, so users drop their handles when the set's owner goes. Lookups walk by name hash at
// set-up; per-frame access is through handles. Main thread only, no lock.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"

namespace varo {

// Custom parameter handle: slot + 1 in bits 0-23 (0: none), bits 24-31 ignored; no generation.
struct CustomParamHandle {
    static constexpr uint32_t kSlotMask = 0xFFFFFFu;
    static constexpr uint32_t Make(uint16_t slot) { return (uint32_t{slot} + 1) & kSlotMask; }
    static constexpr bool IsNone(uint32_t handle) { return (handle & kSlotMask) == 0; }
    // The slot, or 0xFFFFFFFF when the handle names none.
    static constexpr uint32_t Slot(uint32_t handle) {
        return (handle & kSlotMask) == 0 ? 0xFFFFFFFFu : (handle & kSlotMask) - 1;
    }
};

// Names are kept as at most 31 characters and a terminator; hashes are of the whole name.
inline constexpr uint32_t kCustomParamNameCapacity = 32;
// Descriptor word of a new parameter (bytes 16, 16, 4 elements, type float) and of one whose
// value the parameter-set property has stored.
inline constexpr uint32_t kCustomParamDescNew = 0x02041010u;
inline constexpr uint32_t kCustomParamDescStored = 0x02040410u;

class ICustomParamCtrl;

class CCustomParamCtrl;

struct CustomParamDataTypes {
    // One parameter.
    struct ParamData {
        TVector4* m_pValue = nullptr;  // the current value; the parameter-set property points it at m_value
        TVector4 m_value;
        hash32 m_nameCrc;
        char m_name[kCustomParamNameCapacity] = {};
        uint32_t m_desc = kCustomParamDescNew;  // byte 2: element count; byte 3: type code (2 float)
        uint32_t m_handle = 0;
        uint32_t m_next = 0;  // next parameter of the same set, 0 after the last

        static constexpr auto kListKey = &ParamData::m_nameCrc;
        uint32_t GetElementCount() const { return (m_desc >> 16) & 0xFFu; }
    };
    // One parameter set.
    struct CustomParamData {
        hash32 m_nameCrc;
        char m_name[kCustomParamNameCapacity] = {};
        uint32_t m_handle = 0;
        uint32_t m_first = 0;
        uint32_t m_last = 0;
        uint32_t m_count = 0;

        static constexpr auto kListKey = &CustomParamData::m_nameCrc;
    };
};
static_assert(sizeof(CustomParamDataTypes::ParamData) == 80);
static_assert(sizeof(CustomParamDataTypes::CustomParamData) == 52);

class ICustomParamCtrl {
public:
    using ParamData = CustomParamDataTypes::ParamData;
    using CustomParamData = CustomParamDataTypes::CustomParamData;

    // Appends a parameter named `name` to the set (no check for an existing one of that name);
    // 0 for a null name, set handle 0, a set that does not exist or a full list.
    virtual uint32_t AddParam(const char* name, uint32_t set) = 0;
    // The set with that name's hash, made when there is none; 0 for a null name or a full list.
    virtual uint32_t FindOrCreateSet(const char* name, uint32_t unused = 0) = 0;
    // Deletes the set and every parameter of it; 0, beyond-capacity and free handles do nothing.
    virtual void DeleteSet(uint32_t set) = 0;
    // The first parameter of the set, in the order added, with that name hash; 0 when none.
    virtual uint32_t FindParam(uint32_t nameHash, uint32_t set) = 0;
    // The parameter a handle names; null for 0, out-of-range and free slots.
    virtual ParamData* GetParam(uint32_t param) = 0;
    // The first set (oldest first) with that name hash; 0 when none.
    virtual uint32_t FindSet(uint32_t nameHash) = 0;
    // The set's stored name (its 32-byte description); null for a handle naming no set.
    virtual const char* GetSetName(uint32_t set) = 0;
    virtual uint32_t GetSetNameHash(uint32_t set) = 0;
    virtual uint32_t GetParamCount(uint32_t set) = 0;
    virtual uint32_t GetFirstParam(uint32_t set) = 0;
    virtual uint32_t GetNextParam(uint32_t param) = 0;

    // The names other users know the same operations by. Each accessor has one form: callers
    // written against a forwarding form of an accessor reach the same operation. Callers that ask
    // a set's "name" for its name hash use GetSetNameHash; GetSetName answers the stored text.
    uint32_t AddSet(const char* name) { return FindOrCreateSet(name, 0); }
    void RemoveSet(uint32_t set) { DeleteSet(set); }
    const char* GetSetDesc(uint32_t set) { return GetSetName(set); }

protected:
    ~ICustomParamCtrl() = default;
};

class CCustomParamCtrl final : public ICustomParamCtrl {
public:
    using ParamList =
        CListData<ParamData, unsigned int, CListDataMemory<1>, CListDataRefIF<ParamData, unsigned int, 1>>;
    using SetList = CListData<CustomParamData, unsigned int, CListDataMemory<1>,
                              CListDataRefIF<CustomParamData, unsigned int, 1>>;

    CCustomParamCtrl() = default;
    ~CCustomParamCtrl() = default;

    uint32_t AddParam(const char* name, uint32_t set) override;
    uint32_t FindOrCreateSet(const char* name, uint32_t unused = 0) override;
    void DeleteSet(uint32_t set) override;
    uint32_t FindParam(uint32_t nameHash, uint32_t set) override;
    ParamData* GetParam(uint32_t param) override;
    uint32_t FindSet(uint32_t nameHash) override;
    const char* GetSetName(uint32_t set) override;
    uint32_t GetSetNameHash(uint32_t set) override;
    uint32_t GetParamCount(uint32_t set) override;
    uint32_t GetFirstParam(uint32_t set) override;
    uint32_t GetNextParam(uint32_t param) override;

    // Creates both lists unkeyed with the allocator of area `areaId`; true when both were made
    // (capacity 0 counts as made). A failed first list does not stop the second.
    bool Init(uint32_t paramCapacity, uint32_t setCapacity, uint8_t areaId);
    // Releases the parameter list, then the set list.
    void Term();

private:
    CustomParamData* GetSetData(uint32_t set);

    ParamList m_params;
    SetList m_sets;
    friend struct CustomParamCtrlPeek;  // read accessors only tests use
};

// The controller instance (one static object).
CCustomParamCtrl& GetCustomParamCtrlInstance();
// The global pointer everybody reaches the controller through (null until start-up sets it).
ICustomParamCtrl* GetCustomParamCtrl();
ICustomParamCtrl* SetCustomParamCtrl(ICustomParamCtrl* ctrl);  // returns the previous one

// Creates the instance's lists in memory area 7.
bool InitCustomParamCtrl(uint32_t paramCapacity, uint32_t setCapacity);
void TermCustomParamCtrl();
// Start-up: capacities from "CUSTOM_PARAM_NUM" (parameters) and "CUSTOM_PARAM_PARAMETER_NUM"
// (sets), 2048 each when absent; then the global pointer is set whatever the lists answered.
bool StartCustomParamCtrl();

}  // namespace varo
