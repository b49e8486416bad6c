// Who travels with the player: the party record (members with their options, the five funya
// squads, the 31 army units, the guide, the equalizer), three ordered handle collections (roster
// 7, funya 110, army 31) and a run-time area the field and battle code use, never saved. The
// characters themselves live in the character part; the party stores their handles. Member
// counters and collection counts are derived values, recounted after every change and load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/play_handles.h"
#include "game/save/save_block.h"

namespace vesk {

enum PARTY_CHARA_TYPE : uint32_t {
    kPartyCharaRegular = 0,
    kPartyCharaGuest1 = 1,
    kPartyCharaGuest2 = 2,  // counted apart, placed at the back of the roster
    kPartyCharaGuest3 = 3,
};

struct PARTY_CHARA_INFO_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CharaHandle charaHdl;  // 0 = free slot
    PARTY_CHARA_TYPE partyType;
    bool isMain;
    bool isLeader;
    bool isDisable;
    bool subInfo_isAlwaysDrawWeapon;
    bool subInfo_isScared;
    bool subInfo_isNoMoveForward;
    bool subInfo_isNoTarget;
    bool subInfo_isNoBattleJoin;
    varo::hash32 fpMode;
    varo::hash32 attach_modelID;
    varo::hash32 attach_nullCRC;
    uint8_t assistType;
};
static_assert(sizeof(PARTY_CHARA_INFO_P) == 32);

struct PARTY_FUNYA_INFO_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CharaHandle charaHdl;  // the squad's leading funya; 0 = empty
    uint16_t teamId;
};
static_assert(sizeof(PARTY_FUNYA_INFO_P) == 8);

struct PARTY_ARMY_INFO_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CharaHandle charaHdl;
    uint32_t sortieCount;  // not saved
    uint8_t mainNo;  // main formation slot 0-3; 255 = none
    uint8_t lastBattleMark;  // not saved
};
static_assert(sizeof(PARTY_ARMY_INFO_P) == 12);

struct GUIDE_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    enum GUIDE_CHARA_TYPE : uint32_t { kNone = 0, kRoster = 1, kFunya = 2 };
    CharaHandle charaHdl;
    GUIDE_CHARA_TYPE type;
    varo::hash32 mapId;
    uint32_t overWrightLayoutId;
    uint32_t guideInfoIdx;
    uint32_t layoutIdx;
    uint32_t groupLayoutIdx;
    uint32_t groupIdx;
};
static_assert(sizeof(GUIDE_INFO) == 32);

struct EQUALIZER_PICK {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    struct PICK {
        static constexpr bool kPropertyPlainValue = true;
        uint8_t left;
        uint8_t right;
    };
    PICK pick[17];
    bool enable[17];
    uint8_t groupLevel[4];
};
static_assert(sizeof(EQUALIZER_PICK) == 55);

// A fixed array of N records with a bound element count. The binding always designates the
// array's own storage: a copy is bound to its own records, never to the source's.
template <class T, uint32_t N>
struct CArrayBindParam {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();

    CArrayBindParam() { Bind(); }
    CArrayBindParam(const CArrayBindParam& other) { *this = other; }
    CArrayBindParam& operator=(const CArrayBindParam& other) {
        num = other.num;
        for (uint32_t i = 0; i < N; ++i) m_buffer[i] = other.m_buffer[i];
        Bind();
        return *this;
    }
    void Bind() {
        m_pBinding = m_buffer;
        m_capacity = N;
    }

    uint32_t num = 0;  // never changed by the party: members are found by scanning all N
    uint32_t padding4 = 0;
    T* m_pBinding = nullptr;
    uint32_t m_capacity = N;
    uint8_t reserved[8] = {};
    T m_buffer[N] = {};
};

struct PARTY_INFO_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    CArrayBindParam<PARTY_CHARA_INFO_P, 7> partyList;
    CArrayBindParam<PARTY_FUNYA_INFO_P, 5> partyFunyaList;
    CArrayBindParam<PARTY_ARMY_INFO_P, 31> partyArmyList;
    GUIDE_INFO guideInfo = {};
    EQUALIZER_PICK equalizer = {};
    uint32_t partyId = 0;  // the placement formation last applied
    uint32_t regularCount = 0;  // derived from partyList, not in the table
    uint32_t type2Count = 0;
};
static_assert(sizeof(CArrayBindParam<PARTY_CHARA_INFO_P, 7>) == 256);
static_assert(sizeof(CArrayBindParam<PARTY_FUNYA_INFO_P, 5>) == 72);
static_assert(sizeof(CArrayBindParam<PARTY_ARMY_INFO_P, 31>) == 400);
static_assert(sizeof(PARTY_INFO_P) == 832);
static_assert(offsetof(PARTY_INFO_P, partyArmyList) == 328);
static_assert(offsetof(PARTY_INFO_P, guideInfo) == 728);
static_assert(offsetof(PARTY_INFO_P, partyId) == 816);

// An ordered collection of N handles: a reserved word, the handles (0 = free) and their count.
// Saved as one plain field.
template <uint32_t N>
struct CCollectionBase {
    static constexpr bool kPropertyPlainValue = true;
    static constexpr uint32_t kCapacity = N;

    uint32_t reserved = 0;
    CharaHandle handles[N] = {};
    uint32_t count = 0;

    void Clear() {
        for (CharaHandle& h : handles) h = CharaHandle{};
        count = 0;
    }
    // A type-2 member takes the last free position, anyone else the first. No test for a handle
    // already present (callers test first).
    bool Add(CharaHandle handle, const PARTY_CHARA_INFO_P* info = nullptr);
    int32_t IndexOf(CharaHandle handle) const;
    void Remove(CharaHandle handle, int32_t limit);
    // Releases the character, frees the position and moves the handles below `limit` (all N for
    // a negative limit) down over free positions in order.
    void RemoveAt(uint32_t position, int32_t limit);
    bool Swap(uint32_t a, uint32_t b);
    // Takes the handle out at `from` and inserts it at `to` (both below the count).
    bool Move(uint32_t from, uint32_t to);
    void Recount();
};

// Unequips the character's six columns and frees its entry in the character part of the root.
void ReleasePartyChara(CharaHandle handle);

struct PartyMemberWork {
    CharaHandle handle;  // 0 = free
    uint32_t stance;  // the member's stance word: non-zero holds its field character serious
    uint32_t battleCharaHandle;  // the member's battle character (its record's in-use word); 0: none
    uint32_t battleDataId;  // the member's slot of the battle character data; 0: none
    uint32_t words[9];
    struct Pair {
        uint32_t value;
        CharaHandle other;  // free when 0
    } pairs[6];
    uint32_t word;
    uint32_t flags;  // bits 0 and 1 per member
    uint8_t mode;  // kept across character switches
    // The battle palette page the member's character was left on (0 or 1): the controlled
    // character keeps it up to date, and a character taking the control again starts on it.
    uint8_t palletPage;
    // Whether the member holds its formation place, and stays where it stands, as a follower:
    // taken by the follower whenever the party's leader changes.
    uint8_t stayFormation;
    uint8_t stayPut;
    // The speed rate the member moves at as a follower (0: none given, the normal rate) and its
    // run flag: handed to its action parameters whenever the party's leader changes.
    float runSpeed;
    uint8_t run;
    // The entry's talk flag word: bit 0 (kMemberTalkMark) is the field event talk's, which
    // clears it on every entry as the talk ends.
    uint32_t talkFlags;
};
inline constexpr uint32_t kMemberTalkMark = 0x1;

// The words of a party member's run-time entry the field party reads and writes (its battle
// character and battle data have fields of their own).
enum PartyMemberWord : uint32_t {
    kMemberModelHash = 0,  // the model the member's field object was made from
    kMemberObjectHandle = 1,
    kMemberLookFirst = 2,  // four equipment look values (2-5), then the look value (6)
    kMemberLook = 6,
    kMemberAccessoryObject = 7,
    kMemberAccessoryId = 8,  // the accessory the accessory object was made for
};
inline constexpr uint32_t kMemberEquipObjects = 6;
// Bits of a member entry's flag word: its two stance flags (which weapons a drawn stance shows)
// and whether its first equipment item has a model.
inline constexpr uint32_t kMemberStanceFlags = 0x3;
inline constexpr uint32_t kMemberEquipModel = 0x4;

struct PartyFunyaWork {
    CharaHandle leader;  // 0 = free
    uint32_t param;
    uint32_t unitHandle;  // generation << 16 | slot in the funya manager
};

struct PartyPlacementSlot {
    float posRot[4];
    CharaHandle handle;
    uint32_t word;
    uint8_t reserved[8];
};

// The field battle last requested: its encounter, the request's flag byte and the battle's result.
struct PartyBattleStatus {
    uint32_t encounterId;
    uint8_t flag;
    uint32_t result;
};

struct PartyWork {
    uint32_t reserved0;
    PartyMemberWork members[7];
    uint32_t reserved1;
    PartyFunyaWork squads[5];
    GUIDE_INFO placedGuide;
    uint8_t reserved2[8];
    PartyPlacementSlot squadPlacement[5];
    PartyPlacementSlot memberPlacement[4];
    uint8_t reserved3[32];
    int32_t equalizerBonus[32];
    int32_t partyBonus[8];  // 1: experience bonus, 2: bonus of members off the front line (percent)
    const void* cachedRecord;
    uint8_t reserved4[8];
    PartyBattleStatus battle;
    // Where the controlled member stood (x, y, z, yaw) when a full menu opened over the field, and
    // the byte the menu code raises while one is open; the menu scene clears it when it restores.
    float menuPosRot[4];
    uint8_t menuByte;
};

class CGDDPartyStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 6;
    static constexpr uint32_t kRawSize = 1448;

    static const varo::PropertyDescTable* PropertyTable();

    CGDDPartyStatus();
    CGDDPartyStatus(const CGDDPartyStatus& other) = default;
    CGDDPartyStatus& operator=(const CGDDPartyStatus& other) = default;

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    // The base load, then the member counters and collection counts are recounted (also when
    // the block is refused: they then come out as they were).
    bool Load(const void* source, uint32_t available, uint32_t& used) override;
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return kRawSize; }
    // The raw image: the party record (bindings included), then the three collections.
    bool CopyOut(void* destination, uint32_t capacity, uint32_t& written) override;
    // Takes everything but the bindings, which stay on the part's own arrays.
    bool CopyIn(const void* source, uint32_t length, uint32_t& read) override;

    void Reset();
    // Regular and type-2 member counters from partyList.
    void RecountMembers();

    // The first roster (funya) handle whose character resolves with that parameter id.
    CharaHandle FindRosterCharaById(uint32_t charaId) const;
    CharaHandle FindFunyaById(uint32_t charaId) const;

    // ---- Members, squads, army units, guide (a 0 handle does nothing) -------------------------
    // Joins the line-up: at most 6 members of types 0, 1 and 3 and one of type 2; a type-0/1
    // member joins as main only while fewer than 4 such members are main; types 2 and 3 join
    // disabled. True also when the handle is already a member.
    bool AddPartyMember(CharaHandle handle, PARTY_CHARA_TYPE type);
    // Leaves the line-up (the character stays on the roster) and frees its placement slot.
    void RemovePartyMember(CharaHandle handle);
    PARTY_CHARA_INFO_P* FindPartyMember(CharaHandle handle);
    uint32_t CountPartyMembers() const;
    // A roster character of that id in the party: any position for a negative position, its main
    // flag for 0, else at roster position - 1.
    bool IsInPartyMember(uint32_t charaId, int32_t position) const;
    bool SetPartyFunya(CharaHandle handle, uint16_t teamId);
    PARTY_FUNYA_INFO_P* FindPartyFunyaByTeam(uint16_t teamId);
    void RemovePartyFunya(CharaHandle handle);
    bool IsFunyaInPartySquad(uint32_t charaId, int32_t squad) const;
    bool SetFunyaSquadWork(const PARTY_FUNYA_INFO_P& squad, uint32_t param);
    PartyFunyaWork* FindFunyaSquadWork(CharaHandle handle);
    // A new unit takes the lowest free main slot (255 when all four are taken).
    bool AddArmyUnit(CharaHandle handle);
    // The unit takes main slot 0-3; a unit holding it before gives it up.
    bool SetArmyMainSoldier(const PARTY_ARMY_INFO_P& unit, uint32_t slot);
    bool RemoveArmyMainSoldier(const PARTY_ARMY_INFO_P& unit);
    PARTY_ARMY_INFO_P* FindArmyUnit(CharaHandle handle);
    // The unit with the most sorties (then the last-battle mark, then the lower army rank).
    PARTY_ARMY_INFO_P* SelectArmyLeaderUnit();
    // Records the guide: a roster character of the id, else a funya of it; false for neither.
    bool SetPartyGuide(uint32_t rowIndex, uint32_t charaId, varo::hash32 mapId, uint32_t layoutId);
    PartyMemberWork* FindMemberWork(CharaHandle handle);
    void ClearMemberWork(CharaHandle handle);
    void SetMemberWorkMode(CharaHandle handle, uint8_t mode);
    // The member placement slot of the handle (the one already holding it, else the first free
    // of the four) takes the position and the handle, its word 0; false when all four hold
    // others.
    bool SetMemberPlacement(CharaHandle handle, const float (&posRot)[4]);
    // The same for a funya squad's handle over the five squad placement slots (where the squad's
    // units stand when they are next made).
    bool SetSquadPlacement(CharaHandle handle, const float (&posRot)[4]);
    // The placement formation of a place's row (up to 7 entries {character id, leader flag}):
    // "partyId" becomes the row id (0: none applies); when it differs from the one applied
    // before, each member whose character has an entry's id is made main, enabled and leader by
    // the entry's flag, and a leader takes a placement slot at `posRot` (null: none). True when
    // the row was a new one.
    struct FORMATION_ENTRY {
        uint32_t charaId = 0;
        bool leader = false;
    };
    bool ApplyPlacementFormation(uint32_t rowId, const FORMATION_ENTRY* entries, uint32_t count, const float (*posRot)[4]);

    // ---- Equalizer: 17 entries (0-16) of two sides, four groups -------------------------------
    uint32_t GetEqualizerPick(uint32_t entry, uint32_t side) const;
    // The row's max; 0 without a row, or for a group-3 entry not enabled.
    uint32_t GetEqualizerPickLimit(uint32_t entry, uint32_t side) const;
    // Raising must fit the group's points besides this pick's own; lowering is allowed up to the limit.
    bool CanSetEqualizerPick(uint32_t entry, uint32_t side, uint32_t value) const;
    bool SetEqualizerPick(uint32_t entry, uint32_t side, uint32_t value);
    bool EnableEqualizerPick(uint32_t entry);
    uint32_t GetEqualizerGroupPickTotal(uint32_t group) const;
    // Level row n of the group when it exists and names level n.
    const struct EqualizerGroupData* FindEqualizerGroupLevel(uint32_t group, uint32_t level) const;
    bool LevelUpEqualizerGroup(uint32_t group);
    uint32_t GetEqualizerGroupNextValue(uint32_t group) const;
    uint32_t GetEqualizerExtendLevel(uint32_t group) const;
    uint32_t GetEqualizerUsedPoints() const;
    uint32_t GetPartyBattlePoints() const;
    uint32_t GetEqualizerResetCost() const;
    int32_t GetEqualizerPickParam(uint32_t entry, uint32_t side) const;
    int32_t GetEqualizerPickParamMax(uint32_t entry, uint32_t side) const;
    void RecalcEqualizerBonuses();
    void ClearEqualizer();
    // After a load: the whole equalizer is cleared when it uses more battle points than the party
    // has, an entry has both sides set, or the picks exceed the sum of the group levels.
    void CheckEqualizerPick();

    PartyWork work;
    PARTY_INFO_P m_InfoPermanent;
    CCollectionBase<7> m_Collection;
    CCollectionBase<110> m_FunyaCollection;
    CCollectionBase<31> m_ArmyCollection;
};

static_assert(sizeof(CCollectionBase<7>) == 36);
static_assert(sizeof(CCollectionBase<110>) == 448);
static_assert(sizeof(CCollectionBase<31>) == 132);

}  // namespace vesk
