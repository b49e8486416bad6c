// The custom parameter controller. Every handle is checked before use: a handle whose slot is 0,
// beyond the list or free names nothing. Set chains are walked at most as many steps as the
// parameter list has slots, so a damaged chain cannot loop.
#include "engine/object/property/custom_param.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/system_config.h"

namespace varo {
namespace custom_param_detail {

// Keeps sets and parameters in two separate lists and ties them together by handles: a set stores
// its first and last parameter, and each parameter stores the next one of its set. Adding appends
// to that chain, finding walks it from the front, and deleting a set frees the chain before the
// set itself. Handles are resolved to elements through LiveElement. Init makes the lists and Term
// releases them, while other code reaches the single instance through a global pointer that
// start-up sets and shutdown clears.
CCustomParamCtrl g_ctrl;
ICustomParamCtrl* g_pCtrl = nullptr;

// At most 31 characters and a terminator.
void CopyParamName(char (&to)[kCustomParamNameCapacity], const char* name) {
    const size_t length = strnlen(name, kCustomParamNameCapacity - 1);
    std::memcpy(to, name, length);
    // Fills at least one byte, since length is at most 31, so the copy is terminated even when the
    // name was cut. For "abc" it copies 3 bytes and clears 29.
    std::memset(to + length, 0, kCustomParamNameCapacity - length);
}

// The live element a handle names in `list`, else null.
template <class List>
typename List::Element* LiveElement(const List& list, uint32_t handle) {
    const uint32_t slot = CustomParamHandle::Slot(handle);
    // This test also rejects handle 0, whose slot reads as 0xFFFFFFFF. It has to come before the
    // cast to 16 bits: with 2048 slots, slot 65536 is refused here but would otherwise wrap to
    // slot 0.
    if (slot >= list.GetCapacity()) return nullptr;
    const ListNode* node = list.GetNodeAt(static_cast<uint16_t>(slot));
    if (node == nullptr || !list.IsUsedNode(node)) return nullptr;
    return list.GetElement(node);
}

}  // namespace custom_param_detail

CCustomParamCtrl::CustomParamData* CCustomParamCtrl::GetSetData(uint32_t set) {
    return custom_param_detail::LiveElement(m_sets, set);
}

uint32_t CCustomParamCtrl::AddParam(const char* name, uint32_t set) {
    if (name == nullptr || CustomParamHandle::IsNone(set)) return 0;
    CustomParamData* s = GetSetData(set);
    if (s == nullptr) return 0;
    // The hash is taken from the full name, not from the stored copy cut to 31 characters, so long
    // names with the same beginning can still be told apart.
    const hash32 h(CalcNameHash(name));
    ListNode* node = m_params.InsertKey(h);
    if (node == nullptr) return 0;
    ParamData* p = m_params.GetElement(node);
    // Slot 0 gives handle 1, which leaves 0 free to mean "none" in returned handles and in m_next.
    const uint32_t handle = CustomParamHandle::Make(m_params.GetSlot(node));
    // Stays null until someone gives the parameter a value, as CCustomParamProperty::Register does
    // by pointing it at m_value, so readers must expect null here.
    p->m_pValue = nullptr;
    p->m_value = TVector4();
    p->m_nameCrc = h;
    custom_param_detail::CopyParamName(p->m_name, name);
    p->m_desc = kCustomParamDescNew;
    p->m_handle = handle;
    p->m_next = 0;
    // Appending through m_last avoids walking the chain. If A gets handle 1 and B then gets handle
    // 2, the set ends with m_first 1, m_last 2 and m_count 2, and A's m_next is 2.
    if (s->m_first != 0) {
        if (ParamData* last = GetParam(s->m_last)) last->m_next = handle;
    } else {
        s->m_first = handle;
    }
    s->m_last = handle;
    ++s->m_count;
    return handle;
}

uint32_t CCustomParamCtrl::FindOrCreateSet(const char* name, uint32_t) {
    if (name == nullptr) return 0;
    const uint32_t h = CalcNameHash(name);
    if (const uint32_t found = FindSet(h)) return found;
    ListNode* node = m_sets.InsertKey(hash32(h));
    if (node == nullptr) return 0;
    // The whole record is reset before it is filled in, because AddParam takes m_first 0 as the
    // sign of an empty set and counts on from m_count.
    CustomParamData* s = m_sets.GetElement(node);
    *s = CustomParamData();
    s->m_nameCrc = hash32(h);
    custom_param_detail::CopyParamName(s->m_name, name);
    s->m_handle = CustomParamHandle::Make(m_sets.GetSlot(node));
    return s->m_handle;
}

void CCustomParamCtrl::DeleteSet(uint32_t set) {
    CustomParamData* s = GetSetData(set);
    if (s == nullptr) return;
    uint32_t p = s->m_first;
    for (uint32_t steps = 0; p != 0 && steps < m_params.GetCapacity(); ++steps) {
        ParamData* data = GetParam(p);
        if (data == nullptr) break;
        // The link has to be read before Remove, which gives the slot back to the list; after that
        // the element must not be used.
        const uint32_t next = data->m_next;
        m_params.Remove(m_params.GetNode(data));
        p = next;
    }
    m_sets.Remove(m_sets.GetNode(s));
}

uint32_t CCustomParamCtrl::FindParam(uint32_t nameHash, uint32_t set) {
    const CustomParamData* s = GetSetData(set);
    if (s == nullptr) return 0;
    uint32_t p = s->m_first;
    for (uint32_t steps = 0; p != 0 && steps < m_params.GetCapacity(); ++steps) {
        const ParamData* data = GetParam(p);
        if (data == nullptr) return 0;
        if (static_cast<uint32_t>(data->m_nameCrc) == nameHash) return p & CustomParamHandle::kSlotMask;
        p = data->m_next;
    }
    return 0;
}

CCustomParamCtrl::ParamData* CCustomParamCtrl::GetParam(uint32_t param) {
    return custom_param_detail::LiveElement(m_params, param);
}

uint32_t CCustomParamCtrl::FindSet(uint32_t nameHash) {
    for (const CustomParamData& s : m_sets) {
        if (static_cast<uint32_t>(s.m_nameCrc) == nameHash) return s.m_handle;
    }
    return 0;
}

const char* CCustomParamCtrl::GetSetName(uint32_t set) {
    const CustomParamData* s = GetSetData(set);
    return s != nullptr ? s->m_name : nullptr;
}

uint32_t CCustomParamCtrl::GetSetNameHash(uint32_t set) {
    const CustomParamData* s = GetSetData(set);
    return s != nullptr ? static_cast<uint32_t>(s->m_nameCrc) : 0u;
}

uint32_t CCustomParamCtrl::GetParamCount(uint32_t set) {
    const CustomParamData* s = GetSetData(set);
    return s != nullptr ? s->m_count : 0u;
}

uint32_t CCustomParamCtrl::GetFirstParam(uint32_t set) {
    const CustomParamData* s = GetSetData(set);
    return s != nullptr ? s->m_first : 0u;
}

uint32_t CCustomParamCtrl::GetNextParam(uint32_t param) {
    const ParamData* p = GetParam(param);
    return p != nullptr ? p->m_next : 0u;
}

bool CCustomParamCtrl::Init(uint32_t paramCapacity, uint32_t setCapacity, uint8_t areaId) {
    const bool params = m_params.Create(areaId, paramCapacity, false);
    const bool sets = m_sets.Create(areaId, setCapacity, false);
    return params && sets;
}

void CCustomParamCtrl::Term() {
    // From here on, handles and ParamData pointers that users still hold refer to released lists
    // and must not be used.
    m_params.Release();
    m_sets.Release();
}

CCustomParamCtrl& GetCustomParamCtrlInstance() {
    return custom_param_detail::g_ctrl;
}

ICustomParamCtrl* GetCustomParamCtrl() {
    return custom_param_detail::g_pCtrl;
}

ICustomParamCtrl* SetCustomParamCtrl(ICustomParamCtrl* ctrl) {
    ICustomParamCtrl* previous = custom_param_detail::g_pCtrl;
    custom_param_detail::g_pCtrl = ctrl;
    return previous;
}

bool InitCustomParamCtrl(uint32_t paramCapacity, uint32_t setCapacity) {
    return custom_param_detail::g_ctrl.Init(paramCapacity, setCapacity, kAreaConstant);
}

// The global pointer is cleared only while it names this instance, so a controller installed with
// SetCustomParamCtrl stays in place.
void TermCustomParamCtrl() {
    custom_param_detail::g_ctrl.Term();
    // The engine's controller is published from its start until here.
    if (custom_param_detail::g_pCtrl == &custom_param_detail::g_ctrl) custom_param_detail::g_pCtrl = nullptr;
}

bool StartCustomParamCtrl() {
    using varo::operator""_h;
    const auto params = static_cast<uint32_t>(GetSystemConfigValue("CUSTOM_PARAM_NUM"_h, 2048));
    const auto sets = static_cast<uint32_t>(GetSystemConfigValue("CUSTOM_PARAM_PARAMETER_NUM"_h, 2048));
    const bool made = InitCustomParamCtrl(params, sets);
    // Since the pointer is set even after a failure, a non-null GetCustomParamCtrl() does not
    // prove that the lists exist; only the returned value tells.
    SetCustomParamCtrl(&custom_param_detail::g_ctrl);
    return made;
}

}  // namespace varo
