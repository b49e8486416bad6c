// Every character whose state outlives a scene: five fixed lists (playable, funya, battle,
// scouts, temporary battle), each entry a saved status record and a run-time work record. Lists 0,
// 1 and 3 keep their status records inside the saved payload, so a save or load moves those
// characters in place; lists 2 and 4 own theirs. A handle resolves only when its kind and index
// name a used entry whose stored handle equals it in all 32 bits; everything else is stale and
// every operation answers it with nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/play_handles.h"
#include "game/save/save_block.h"

namespace vesk {

struct CHARA_PARAM_INFO;
struct CHARA_BASE_INFO;

inline constexpr uint32_t kCharaKindCount = 5;
inline constexpr uint32_t kCharaStatCount = 25;
// The default fighting style: the name hash of "dodiv_00_classic", as the style tables name it.
inline constexpr uint32_t kDefaultDodivId = varo::ConstCrc32("dodiv_00_classic");

struct BTL_PARAM_ADD_STATUS {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint32_t statusId;
    float val;
    float time;
};
static_assert(sizeof(BTL_PARAM_ADD_STATUS) == 12);

struct alignas(8) VS_CHARA_STATUS_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CharaHandle handle;  // the entry's own handle; 0 = unused
    ItemHandle equip_hadle[6];  // 0 main weapon, 1 second weapon, 2-5 further equipment
    ItemHandle wepon_slotHdl_main[3];
    ItemHandle wepon_slotHdl_sub[3];
    varo::hash32 param_id_crc;
    varo::hash32 skill_id_list[4];
    varo::hash32 dodiv_id;
    varo::hash32 dodiv_02_id_list[4];
    uint32_t padding92;
    uint64_t dodiv_style_list[3];
    uint32_t nowCookId;
    uint32_t nowExp;  // towards the next level
    uint32_t nowHp;
    uint32_t nowMp;
    uint32_t nowLv;  // only the low byte is read
    uint8_t funyaNum;
    uint8_t enhanceVal[6];
    uint8_t padding147;
    BTL_PARAM_ADD_STATUS addStatus[16];
};
static_assert(sizeof(VS_CHARA_STATUS_P) == 344);
static_assert(offsetof(VS_CHARA_STATUS_P, dodiv_style_list) == 96);
static_assert(offsetof(VS_CHARA_STATUS_P, funyaNum) == 140);
static_assert(offsetof(VS_CHARA_STATUS_P, addStatus) == 148);

// A status record with every field 0 except the default fighting style.
void InitCharaStatusRecord(VS_CHARA_STATUS_P* record);

struct CGDDCharaP {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CGDDCharaP() { InitCharaStatusRecord(&m_Permanent); }
    VS_CHARA_STATUS_P m_Permanent;
};
static_assert(sizeof(CGDDCharaP) == 344);

struct CHARA_ST_PARMANENT {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CGDDCharaP m_stPlayer[7];
    CGDDCharaP m_stFunya[110];
    CGDDCharaP m_stScout[107];
};
static_assert(sizeof(CHARA_ST_PARMANENT) == 77056);

// Run-time record of one character, rebuilt from the tables; never saved.
struct CharaWork {
    int32_t stats[4][kCharaStatCount];  // base, enhancement, equipment, level skills
    uint32_t levelSkills[4];
    uint8_t perLevelLimit;  // what IncCharaFunyaNum compares with
    uint8_t currentMainSet;
    uint8_t currentSubSet;
};

// The sum of a stat's four layers, at least 1; 0 for an index above 24.
int32_t GetCharaStatTotal(const CharaWork& work, uint32_t stat);

struct CharaListEntry {
    VS_CHARA_STATUS_P* status;
    CharaWork* work;
};

// One kind's list: all its memory is one block taken once from an allocator.
struct CharaList {
    VS_CHARA_STATUS_P* statusRecords = nullptr;
    uint32_t statusCount = 0;
    CharaWork* workRecords = nullptr;
    uint32_t workCount = 0;
    CharaListEntry* entries = nullptr;
    uint32_t entryCount = 0;  // the capacity
    uint8_t allocatorId = 0;
    uint32_t kind = kCharaKindCount;  // 5 when not created or freed
    void* block = nullptr;

    // Takes one zeroed block for n work records and n entries, plus n status records when none
    // are given. A failed allocation leaves the list without entries.
    bool Create(uint8_t allocatorId, uint32_t kind, uint32_t capacity, VS_CHARA_STATUS_P* records);
    // Every status record to its defaults, every work record zero: all handles go stale.
    void Reset();
    // Gives the block back (not for an allocator id with bit 7) and empties the header.
    void Free();
    // Index of the first entry whose record is unused, or -1.
    int32_t FindFreeIndex() const;
};

// A new character in `list`: the first unused entry reset, the handle issued and stored with the
// parameter id. 0 when the list is full. Level, HP and MP stay 0 until the caller sets them.
CharaHandle AddCharaToList(CharaList& list, uint32_t paramId);
void ResetCharaListEntry(const CharaListEntry& entry);
// The handle stored in the first record with that parameter id (0 when that record is unused).
CharaHandle FindCharaHandleOfParam(const CharaList& list, uint32_t paramId);
// The CharaParam record and the CharaBase record it names; true only when both exist.
bool GetCharaParamAndBase(uint32_t paramId, const CHARA_PARAM_INFO** param, const CHARA_BASE_INFO** base);

class CGDDCharaStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 5;
    static constexpr uint32_t kCapacity[kCharaKindCount] = {7, 110, 192, 107, 16};

    static const varo::PropertyDescTable* PropertyTable();

    CGDDCharaStatus() = default;
    CGDDCharaStatus(const CGDDCharaStatus&) = delete;  // lists point into the payload
    CGDDCharaStatus& operator=(const CGDDCharaStatus&) = delete;
    ~CGDDCharaStatus() override;

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(CHARA_ST_PARMANENT); }
    void* GetData() override { return &m_Permanent; }

    // Creates the five lists from `allocatorId`; kinds 0, 1 and 3 use the payload's records.
    void SetupLists(uint8_t allocatorId);
    // CharaList::Reset on the five lists.
    void ResetLists();
    // CharaList::Reset and CharaList::Free on the five lists.
    void ReleaseLists();
    CharaList* GetList(uint32_t kind) { return kind < kCharaKindCount ? &m_lists[kind] : nullptr; }

    CharaHandle AddChara(uint32_t kind, uint32_t paramId);
    void ReleaseChara(CharaHandle handle);
    // Null when the handle is stale.
    const CharaListEntry* GetCharaStatusEntryOfHandle(CharaHandle handle) const;
    VS_CHARA_STATUS_P* GetCharaStatus(CharaHandle handle) const;
    // The first entry of the kind with that parameter id decides: true when it is used.
    bool HasCharaOfParam(uint32_t kind, uint32_t paramId) const;

    bool IncCharaFunyaNum(CharaHandle handle);
    bool DecCharaFunyaNum(CharaHandle handle);
    // addStatus[i] = statuses[i] for i < count (at most 16), zero for the rest.
    void SetCharaAddStatus(CharaHandle handle, const BTL_PARAM_ADD_STATUS* statuses, uint32_t count);
    // ---- Levels, experience and stat layers ----------------------------------------------------
    // The experience a level needs from the one below (parameter id, level).
    using ExpFunction = uint32_t (*)(const uint32_t& paramId, uint8_t level);
    // Sets the level and fills HP and MP to their maxima; false (nothing changed) unless the
    // character's parameter and base records exist.
    bool InitCharaLevel(CharaHandle handle, uint8_t level);
    // A new level (experience 0) and its stats; true when it changed.
    bool SetCharaLevel(CharaHandle handle, uint8_t level);
    // Raises the level while the experience reaches each next level's need, up to `cap` (0: 255),
    // where the surplus is dropped; true when the level rose. A level that needs nothing (missing
    // data) is never given, and a character without its parameter record gains nothing.
    bool AddCharaExp(CharaHandle handle, uint32_t amount, ExpFunction need, uint32_t cap);
    // Loaded levels above the caps (playable 120, funya 10, scouts with army data 99) lowered.
    void ClampLoadedCharaLevels();
    // Layers 0 (level), 1 (enhancement) and 3 (level skills), the per-level limit and the
    // current weapon set indexes.
    void RecalcCharaBaseStatus(CharaHandle handle);
    void RecalcCharaEnhance(CharaHandle handle);
    // Every character of the kind rebuilt, HP and MP kept within their maxima.
    void RecalcCharaListStatus(uint32_t kind);
    void RefillCharaHpMp(CharaHandle handle);
    // Stored, lowered to the maximum when above it.
    void SetCharaHp(CharaHandle handle, uint32_t value);
    void SetCharaMp(CharaHandle handle, uint32_t value);
    // Raises enhancement value 0-5 by one below 255; true when raised.
    bool AddCharaEnhance(CharaHandle handle, uint32_t index);

    // ---- Equipment, in step with the inventory of the game data's container. A piece is worn by
    // one character at a time: equipping a piece another character holds changes nothing. ------
    // Set 0-2 of the slot kind (0 main, 1 second) holding the current weapon; 255 when none does
    // or the kind is above 1; 0 for a stale handle.
    uint32_t GetCharaEquipSlotIndex(CharaHandle handle, uint32_t slotKind) const;
    ItemHandle GetCharaWeaponSetItem(CharaHandle handle, uint32_t slotKind, int8_t set) const;
    ItemHandle GetCharaEquipItem(CharaHandle handle, uint32_t column, int8_t set) const;
    bool IsCharaEquipColumnEmpty(CharaHandle handle, uint32_t column) const;
    // Stores the piece in a weapon set (a negative set: the first free one); it becomes the
    // current weapon when it replaces it (or the column is empty). False, nothing changed, for a
    // stale handle, a bad kind or set, no free set, or a piece that is not holdable.
    bool EquipCharaWeaponSet(CharaHandle handle, ItemHandle item, uint32_t slotKind, int8_t set);
    void UnequipCharaWeaponSet(CharaHandle handle, uint32_t slotKind, int8_t set, bool restore);
    bool SwapCharaWeaponSetItems(CharaHandle handle, uint32_t slotKind, int8_t setA, ItemHandle itemA, int8_t setB,
                                 ItemHandle itemB);
    bool EquipCharaColumn(CharaHandle handle, ItemHandle item, uint32_t column, int8_t set);
    // Columns 0-1 empty their weapon set (a negative set: the current weapon); 2-5 release their
    // piece. The piece's gauge is restored.
    void UnequipCharaColumn(CharaHandle handle, uint32_t column, int8_t set = -1);
    void UnequipCharaItem(CharaHandle handle, ItemHandle item);
    bool SelectCharaWeaponSet(CharaHandle handle, uint32_t slotKind, uint32_t set);
    void StoreCharaWeaponSet(CharaHandle handle, uint32_t slotKind);
    void SetStoredCharaWeaponSet(CharaHandle handle, uint32_t slotKind, uint32_t set);
    bool IsCharaWeaponSetChanged(CharaHandle handle, uint32_t slotKind) const;
    // Leaves only second set 0 holding a piece (the first of sets 1-2 moves there when it is empty).
    void ReduceCharaSubWeaponSets(CharaHandle handle);
    // Rebuilds the equipment stat layer; current HP and MP move with the maxima unless `keep`.
    void RecalcCharaEquipStatus(CharaHandle handle, bool keep);
    void UpdateCharaSetIndexes(CharaHandle handle);

    uint32_t GetCharaCookId(CharaHandle handle) const;
    void SetCharaCookId(CharaHandle handle, uint32_t id);
    uint32_t GetCharaSkillId(CharaHandle handle, uint32_t index) const;
    void SetCharaSkillId(CharaHandle handle, uint32_t index, uint32_t id);
    uint32_t GetCharaDodivSub(CharaHandle handle, uint32_t index) const;
    void SetCharaDodivSub(CharaHandle handle, uint32_t index, uint32_t id);
    uint32_t GetCharaDodivStyle(CharaHandle handle) const;
    void SetCharaDodivStyle(CharaHandle handle, uint32_t id);

    CharaList m_lists[kCharaKindCount];
    CHARA_ST_PARMANENT m_Permanent;
};

}  // namespace vesk
