// Character lists, handles and the character part's field tables.
#include "game/save/party/chara_status.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(BTL_PARAM_ADD_STATUS, nullptr){
    VARO_PROP(statusId),
    VARO_PROP(val),
    VARO_PROP(time),
} VARO_PROPERTY_TABLE_END;

// padding92 and padding147 are left out; each other field of the record is listed, so a field
// added to the struct needs an entry here to be described by the table.
VARO_PROPERTY_TABLE(VS_CHARA_STATUS_P, nullptr){
    VARO_PROP(handle),
    VARO_PROP(equip_hadle),
    VARO_PROP(wepon_slotHdl_main),
    VARO_PROP(wepon_slotHdl_sub),
    VARO_PROP(param_id_crc),
    VARO_PROP(skill_id_list),
    VARO_PROP(dodiv_id),
    VARO_PROP(dodiv_02_id_list),
    VARO_PROP(dodiv_style_list),
    VARO_PROP(nowCookId),
    VARO_PROP(nowExp),
    VARO_PROP(nowHp),
    VARO_PROP(nowMp),
    VARO_PROP(nowLv),
    VARO_PROP(funyaNum),
    VARO_PROP(enhanceVal),
    VARO_PROP(addStatus),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CGDDCharaP, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CHARA_ST_PARMANENT, nullptr){
    VARO_PROP(m_stPlayer),
    VARO_PROP(m_stFunya),
    VARO_PROP(m_stScout),
} VARO_PROPERTY_TABLE_END;

// m_lists is left out because it holds run-time pointers and counts; the payload behind GetData is
// the part described here.
VARO_PROPERTY_TABLE(CGDDCharaStatus, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace chara_status_detail {

// Adding 15 and clearing the low four bits moves n up to a multiple of 16: 20 gives 32, 32 stays
// 32 and 0 stays 0.
constexpr size_t RoundUp16(size_t n) {
    return (n + 15) & ~size_t{15};
}

}  // namespace chara_status_detail

void InitCharaStatusRecord(VS_CHARA_STATUS_P* record) {
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    // Has to follow the memset, which would wipe it. A reset record is therefore not all zero; its
    // zero handle is what marks it unused.
    record->dodiv_id = varo::hash32(kDefaultDodivId);
}

// Lays out one block as status records, work records, then entries. With 16 status records of its
// own, the list puts its work records at offset 16 * 344 = 5504; with borrowed records they start
// at offset 0. Borrowed records are not written, so characters already in the payload survive the
// call. An old block has to be freed first, because the block pointer is overwritten.
bool CharaList::Create(uint8_t id, uint32_t listKind, uint32_t capacity, VS_CHARA_STATUS_P* records) {
    using chara_status_detail::RoundUp16;
    const size_t statusBytes = records == nullptr ? RoundUp16(sizeof(VS_CHARA_STATUS_P) * capacity) : 0;
    const size_t workBytes = RoundUp16(sizeof(CharaWork) * capacity);
    const size_t entryBytes = RoundUp16(sizeof(CharaListEntry) * capacity);
    // Free needs the same allocator id to give the block back, so it is kept with the list.
    allocatorId = id;
    kind = listKind;
    uint8_t* memory = static_cast<uint8_t*>(
        varo::AllocateZeroedFromAllocator(statusBytes + workBytes + entryBytes, id, {16, 0}));
    if (memory == nullptr) {
        statusRecords = nullptr;
        workRecords = nullptr;
        entries = nullptr;
        // With all counts 0, the scans over this list do nothing and handles of its kind do not
        // resolve.
        statusCount = workCount = entryCount = 0;
        return false;
    }
    block = memory;
    statusRecords = records != nullptr ? records : reinterpret_cast<VS_CHARA_STATUS_P*>(memory);
    workRecords = reinterpret_cast<CharaWork*>(memory + statusBytes);
    entries = reinterpret_cast<CharaListEntry*>(memory + statusBytes + workBytes);
    statusCount = workCount = entryCount = capacity;
    // Entry i pairs status record i with work record i, so the index in a handle reaches both.
    for (uint32_t i = 0; i < capacity; ++i) entries[i] = {&statusRecords[i], &workRecords[i]};
    return true;
}

// For a list with borrowed records this also wipes the characters in the saved payload.
void CharaList::Reset() {
    for (uint32_t i = 0; i < entryCount; ++i) ResetCharaListEntry(entries[i]);
}

// Leaves borrowed status records as they are; records inside the block go with it. A second call
// finds a null block and frees nothing.
void CharaList::Free() {
    if (block != nullptr) varo::FreeToAllocator(block, allocatorId);
    *this = CharaList{};
    kind = kCharaKindCount;
}

// Takes the lowest unused index, so a released entry is reused before higher free ones. An entry
// without a status record counts as free too, which is why AddCharaToList tests for one.
int32_t CharaList::FindFreeIndex() const {
    for (uint32_t i = 0; i < entryCount; ++i) {
        if (entries[i].status == nullptr || !entries[i].status->handle) return static_cast<int32_t>(i);
    }
    return -1;
}

void ResetCharaListEntry(const CharaListEntry& entry) {
    if (entry.status != nullptr) InitCharaStatusRecord(entry.status);
    if (entry.work != nullptr) std::memset(static_cast<void*>(entry.work), 0, sizeof *entry.work);
}

CharaHandle AddCharaToList(CharaList& list, uint32_t paramId) {
    const int32_t index = list.FindFreeIndex();
    if (index < 0) return CharaHandle{};
    const CharaListEntry& entry = list.entries[index];
    if (entry.status == nullptr) return CharaHandle{};
    // The reset comes before the handle and parameter id are stored, since it zeroes both. It also
    // clears whatever the work record held for an earlier character.
    ResetCharaListEntry(entry);
    const CharaHandle handle = CharaHandle::Make(static_cast<uint32_t>(index), list.kind);
    entry.status->handle = handle;
    entry.status->param_id_crc = varo::hash32(paramId);
    return handle;
}

// An id of 0 matches the first unused record, whose parameter id was zeroed by the reset, and so
// gives the empty handle.
CharaHandle FindCharaHandleOfParam(const CharaList& list, uint32_t paramId) {
    for (uint32_t i = 0; i < list.entryCount; ++i) {
        const VS_CHARA_STATUS_P* status = list.entries[i].status;
        if (status != nullptr && status->param_id_crc == paramId) return status->handle;
    }
    return CharaHandle{};
}

bool GetCharaParamAndBase(uint32_t paramId, const CHARA_PARAM_INFO** param, const CHARA_BASE_INFO** base) {
    // Cleared up front so that each early return leaves null in the outputs. When just the base
    // record is missing, the result is false but the parameter record is still handed out.
    if (param != nullptr) *param = nullptr;
    if (base != nullptr) *base = nullptr;
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return false;
    if (!root->GetSlot(GameDataSlot::CharaParam)->IsLoaded() ||
        !root->GetSlot(GameDataSlot::CharaBase)->IsLoaded()) {
        return false;
    }
    const CHARA_PARAM_INFO* p = GetCharaParam(paramId);
    const CHARA_BASE_INFO* b = p != nullptr ? GetCharaBase(p->charaBaseId) : nullptr;
    if (param != nullptr) *param = p;
    if (base != nullptr) *base = b;
    return p != nullptr && b != nullptr;
}

CGDDCharaStatus::~CGDDCharaStatus() {
    for (CharaList& list : m_lists) list.Free();
}

void CGDDCharaStatus::SetupLists(uint8_t allocatorId) {
    // Null stands for kinds 2 and 4, which allocate their own records. The other kinds treat their
    // payload array as a plain run of status records, which relies on CGDDCharaP having the same
    // size of 344 bytes and on kCapacity matching the array lengths 7, 110 and 107.
    VS_CHARA_STATUS_P* const saved[kCharaKindCount] = {&m_Permanent.m_stPlayer[0].m_Permanent,
                                                       &m_Permanent.m_stFunya[0].m_Permanent, nullptr,
                                                       &m_Permanent.m_stScout[0].m_Permanent, nullptr};
    for (uint32_t kind = 0; kind < kCharaKindCount; ++kind) {
        // Makes a repeated setup possible without losing the old block. The new work records start
        // at zero, so the stats and limits of characters kept in the payload have to be rebuilt
        // afterwards.
        m_lists[kind].Free();
        m_lists[kind].Create(allocatorId, kind, kCapacity[kind], saved[kind]);
    }
}

void CGDDCharaStatus::ResetLists() {
    for (CharaList& list : m_lists) list.Reset();
}

void CGDDCharaStatus::ReleaseLists() {
    for (CharaList& list : m_lists) {
        // Reset has to run first, because Free drops the entries it walks. This clears the
        // payload's characters as well, unlike the destructor, which just frees.
        list.Reset();
        list.Free();
    }
}

CharaHandle CGDDCharaStatus::AddChara(uint32_t kind, uint32_t paramId) {
    return kind < kCharaKindCount ? AddCharaToList(m_lists[kind], paramId) : CharaHandle{};
}

// The reset zeroes the stored handle, so releasing the same handle twice does nothing the second
// time.
void CGDDCharaStatus::ReleaseChara(CharaHandle handle) {
    if (const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle)) ResetCharaListEntry(*entry);
}

const CharaListEntry* CGDDCharaStatus::GetCharaStatusEntryOfHandle(CharaHandle handle) const {
    // Kind and index are checked before they are used to index, since a handle may come from an
    // older state.
    if (!handle || handle.Kind() >= kCharaKindCount) return nullptr;
    const CharaList& list = m_lists[handle.Kind()];
    if (handle.Index() >= list.entryCount) return nullptr;
    const CharaListEntry& entry = list.entries[handle.Index()];
    // A slot can have been released or given to another character since the handle was issued;
    // comparing with the stored handle detects a mismatch.
    if (entry.status == nullptr || !entry.status->handle || entry.status->handle != handle) return nullptr;
    return &entry;
}

VS_CHARA_STATUS_P* CGDDCharaStatus::GetCharaStatus(CharaHandle handle) const {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    return entry != nullptr ? entry->status : nullptr;
}

bool CGDDCharaStatus::HasCharaOfParam(uint32_t kind, uint32_t paramId) const {
    if (kind >= kCharaKindCount) return false;
    const CharaList& list = m_lists[kind];
    for (uint32_t i = 0; i < list.entryCount; ++i) {
        const VS_CHARA_STATUS_P* status = list.entries[i].status;
        // The search stops at the first match even if that record is unused, so an id of 0 ends at
        // an unused record and gives false.
        if (status != nullptr && status->param_id_crc == paramId) return static_cast<bool>(status->handle);
    }
    return false;
}

bool CGDDCharaStatus::IncCharaFunyaNum(CharaHandle handle) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    // The limit lives in the work record, which is zero after a reset, so nothing can be added
    // until it is filled in. With a limit of 3, a count of 2 rises to 3 and the next call fails.
    if (entry == nullptr || entry->work == nullptr || entry->status->funyaNum >= entry->work->perLevelLimit) {
        return false;
    }
    ++entry->status->funyaNum;
    return true;
}

bool CGDDCharaStatus::DecCharaFunyaNum(CharaHandle handle) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || status->funyaNum == 0) return false;
    --status->funyaNum;
    return true;
}

void CGDDCharaStatus::SetCharaAddStatus(CharaHandle handle, const BTL_PARAM_ADD_STATUS* statuses,
                                        uint32_t count) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr) return;
    const uint32_t n = statuses != nullptr ? std::min<uint32_t>(count, 16) : 0;
    // All 16 places are written so that no older status remains: a count of 3 fills 0 to 2 and
    // zeroes 3 to 15, a count of 20 is cut to 16, and a null pointer clears everything.
    for (uint32_t i = 0; i < 16; ++i) status->addStatus[i] = i < n ? statuses[i] : BTL_PARAM_ADD_STATUS{};
}

uint32_t CGDDCharaStatus::GetCharaCookId(CharaHandle handle) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    return status != nullptr ? status->nowCookId : 0;
}
void CGDDCharaStatus::SetCharaCookId(CharaHandle handle, uint32_t id) {
    if (VS_CHARA_STATUS_P* status = GetCharaStatus(handle)) status->nowCookId = id;
}
uint32_t CGDDCharaStatus::GetCharaSkillId(CharaHandle handle, uint32_t index) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    // 0 can mean a stale handle, an index above 3 or an empty skill place; callers cannot tell
    // them apart.
    return status != nullptr && index < 4 ? status->skill_id_list[index].value : 0;
}
void CGDDCharaStatus::SetCharaSkillId(CharaHandle handle, uint32_t index, uint32_t id) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status != nullptr && index < 4) status->skill_id_list[index] = varo::hash32(id);
}
uint32_t CGDDCharaStatus::GetCharaDodivSub(CharaHandle handle, uint32_t index) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    return status != nullptr && index < 4 ? status->dodiv_02_id_list[index].value : 0;
}
void CGDDCharaStatus::SetCharaDodivSub(CharaHandle handle, uint32_t index, uint32_t id) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status != nullptr && index < 4) status->dodiv_02_id_list[index] = varo::hash32(id);
}
uint32_t CGDDCharaStatus::GetCharaDodivStyle(CharaHandle handle) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    // A stale handle gives 0, while a freshly reset character gives kDefaultDodivId.
    return status != nullptr ? status->dodiv_id.value : 0;
}
void CGDDCharaStatus::SetCharaDodivStyle(CharaHandle handle, uint32_t id) {
    if (VS_CHARA_STATUS_P* status = GetCharaStatus(handle)) status->dodiv_id = varo::hash32(id);
}

}  // namespace vesk
