// CGDDKingdomStatus: the play-data part of the player's kingdom (save block type 8). Up to 128
// buildings with their levels, six worker places and a development each, 107 residents, 500
// material stacks, the kingdom power in total and per function, the treasury box, the carries of
// the time-driven processes, and the run-time clocks, caches and kingdom map layout beside them.
// Records are addressed by varo::CHandle (slot and generation, three counters that start at 0
// with the program): a handle resolves only while its slot stores the same 32 bits. The part
// reaches the tables and the other parts through the game-data root and treats a missing root
// or table as empty. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/generation_handle.h"
#include "engine/foundation/hash.h"
#include "game/save/play_handles.h"
#include "game/save/play_state.h"
#include "game/save/save_block.h"

namespace vesk {

struct KingdomAbilityRecord;
struct KingdomBuildingRecord;
struct KingdomFacilityData;
struct KingdomNpcActFile;

struct KINGDOM_BUILDING_WORKER_DATA {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::CHandle hdl;  // the resident working here; 0 = empty
    uint32_t start_time;  // seconds carried towards the next production tick
    uint32_t start_exp_time;  // seconds carried towards the next experience tick
};
static_assert(sizeof(KINGDOM_BUILDING_WORKER_DATA) == 12);

inline constexpr uint32_t kKingdomWorkerPlaces = 6;

struct KINGDOM_BUILDING_DATA_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::hash32 buildingID;  // building config id; 0 = slot free
    varo::CHandle hdl;
    KINGDOM_BUILDING_WORKER_DATA worker[kKingdomWorkerPlaces];
    varo::hash32 devAbilityID;  // ability in development; 0 = none
    uint32_t boostPoint;
    uint32_t devPoint;
    uint32_t start_time;  // seconds carried towards the next development tick
    uint32_t goalDevPower;
    uint32_t consumeKG;
    uint8_t level;  // 0 = not built, 1 to 4
    bool placement;  // a worker was assigned
    uint8_t padding106[2];
};
static_assert(sizeof(KINGDOM_BUILDING_DATA_P) == 108);
static_assert(offsetof(KINGDOM_BUILDING_DATA_P, devAbilityID) == 80);
static_assert(offsetof(KINGDOM_BUILDING_DATA_P, level) == 104);

struct KINGDOM_CHARA_DATA_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::CHandle hdl;  // 0 = slot free
    CharaHandle charaHdl;
    varo::hash32 paramID;  // the character's parameter id
    varo::hash32 buildingID;  // where it works; 0 = nowhere
    uint32_t exp;  // hundredths of the shown value
    uint8_t rank;  // 0, 1 or 2
    uint8_t padding21[3];
};
static_assert(sizeof(KINGDOM_CHARA_DATA_P) == 24);

struct KINGDOM_MAT_STOCK_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::hash32 itemId;  // 0 = free
    varo::CHandle handle;  // 0 = free
    uint16_t stockNum;
    bool isNew;
    uint8_t padding11;
};
static_assert(sizeof(KINGDOM_MAT_STOCK_P) == 12);

inline constexpr uint32_t kKingdomBuildingCount = 128;
inline constexpr uint32_t kKingdomResidentCount = 107;
inline constexpr uint32_t kKingdomMaterialCount = 500;

struct KINGDOM_ST_PARMANENT {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    KINGDOM_BUILDING_DATA_P m_buildingData[kKingdomBuildingCount];
    KINGDOM_CHARA_DATA_P m_charaData[kKingdomResidentCount];
    KINGDOM_MAT_STOCK_P m_materialStock[kKingdomMaterialCount];
    uint32_t m_kingdomPower;
    uint32_t m_kingdomPowerMinisty;  // function 2
    uint32_t m_kingdomPowerTech;  // function 3
    uint32_t m_kingdomPowerSpilit;  // function 4
    uint32_t m_kingdomPowerMagic;  // function 5
    uint32_t m_kgStock;
    uint32_t m_kgStockTimeStart;  // seconds carried towards the next income tick
    uint32_t m_materialStockNum;
    uint32_t m_npcEventTimeStart;  // seconds carried towards the next countdown tick
    uint16_t m_KGBoxLevel;
    uint8_t padding22430[2];
};
static_assert(sizeof(KINGDOM_ST_PARMANENT) == 22432);
static_assert(offsetof(KINGDOM_ST_PARMANENT, m_charaData) == 13824);
static_assert(offsetof(KINGDOM_ST_PARMANENT, m_materialStock) == 16392);
static_assert(offsetof(KINGDOM_ST_PARMANENT, m_kingdomPower) == 22392);
static_assert(offsetof(KINGDOM_ST_PARMANENT, m_KGBoxLevel) == 22428);

// The run-time record of one building slot.
struct KingdomBuildingWork {
    struct WorkerClock {
        uint32_t production;
        uint32_t experience;
    };
    WorkerClock workerClock[kKingdomWorkerPlaces];  // clock values processed up to
    uint32_t devPowerCache;
    uint32_t menuObjectHandle;  // kept for the kingdom menu's object of this building
    uint32_t devClock;
    uint8_t devPowerDirty;
    uint8_t devCompleted;  // the development reached its goal in the last tick that ran
    uint8_t newNotice;  // the map marker has news to tell (its sound plays once it is drawn)
};

// The run-time record of one resident slot.
struct KingdomCharaWork {
    uint32_t randomTag;  // drawn anew whenever a kingdom map is initialised
    uint32_t lastBuilding;  // building id where the figure was last placed; survives Clear
};

// One character of the kingdom map and the spot chosen for it, keyed by its character id.
struct DATA_EXIST_KINGDOM_NPC {
    uint32_t id = 0;  // the resident's parameter id
    const KingdomNpcActFile* spot = nullptr;
    uint32_t spotHash = 0;  // name hash of the spot; 0 when none or the name is empty
    uint32_t area = 0;  // 0 = not decided
    uint8_t changed = 0;  // must be placed again
    uint8_t fixed = 0;  // placed by rule, not by the free draw
    uint8_t assigned = 0;
    uint8_t present = 0;
    static constexpr auto kListKey = &DATA_EXIST_KINGDOM_NPC::id;
};

// Building types and functions of the building configs.
inline constexpr uint8_t kKingdomTypeCastle = 1;
inline constexpr uint8_t kKingdomTypeProducer = 3;
inline constexpr uint8_t kKingdomFunctionMinistry = 2;
inline constexpr uint8_t kKingdomFunctionTech = 3;
inline constexpr uint8_t kKingdomFunctionSpirit = 4;
inline constexpr uint8_t kKingdomFunctionMagic = 5;
inline constexpr uint8_t kKingdomFunctionTraining = 19;
inline constexpr uint8_t kKingdomNpcListAreaId = 14;

class CGDDKingdomStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 8;

    static const varo::PropertyDescTable* PropertyTable();

    // Everything zeroed, the work records marked dirty; Clear sets the rest.
    CGDDKingdomStatus();
    CGDDKingdomStatus(const CGDDKingdomStatus&) = delete;
    CGDDKingdomStatus& operator=(const CGDDKingdomStatus&) = delete;
    ~CGDDKingdomStatus() override;

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(KINGDOM_ST_PARMANENT); }
    void* GetData() override { return &m_Parmanent; }
    // A loaded record replaces the stock, so the cached total is recounted on its next use.
    bool LoadPayload(const void* source, uint32_t length, uint32_t version, uint32_t& used) override;
    bool CopyIn(const void* source, uint32_t length, uint32_t& read) override;

    // ---- The part (save records, handles, stock, box, power) -----------------------------------
    // A new kingdom: every record and work record cleared (the residents' last buildings stay),
    // power at "kingdomPowerInit", box level 1, the map list emptied.
    void Clear();

    // 0 when the id is 0, a building with it exists, or all 128 slots are used.
    varo::CHandle CreateBuilding(uint32_t buildingId);
    void RemoveBuildingAt(uint32_t slot);
    KINGDOM_BUILDING_DATA_P* GetBuilding(varo::CHandle handle);
    const KINGDOM_BUILDING_DATA_P* GetBuilding(varo::CHandle handle) const;
    KingdomBuildingWork* GetBuildingWork(varo::CHandle handle);
    KINGDOM_BUILDING_DATA_P* FindBuildingById(uint32_t buildingId);
    const KINGDOM_BUILDING_DATA_P* FindBuildingById(uint32_t buildingId) const;
    // Used building slots (counted, so it holds after a load as well).
    uint32_t CountBuildings() const;
    // The building config of a record, or null.
    static const KingdomBuildingRecord* FindBuildingConfigOf(const KINGDOM_BUILDING_DATA_P* building);

    // Makes the character a resident, or resets the record it has: parameter id from its
    // status, no building, experience 0, the rank. False when no slot can take it.
    bool AddResident(CharaHandle chara, uint8_t rank = 0);
    KINGDOM_CHARA_DATA_P* GetResident(varo::CHandle handle);
    const KINGDOM_CHARA_DATA_P* GetResident(varo::CHandle handle) const;
    KINGDOM_CHARA_DATA_P* FindResidentByParamId(uint32_t paramId);
    const KINGDOM_CHARA_DATA_P* FindResidentByParamId(uint32_t paramId) const;
    KINGDOM_CHARA_DATA_P* FindResidentByChara(CharaHandle chara);
    KingdomCharaWork* GetResidentWork(varo::CHandle handle);
    KingdomCharaWork* GetResidentWorkByParamId(uint32_t paramId);
    KingdomCharaWork* GetResidentWorkByChara(CharaHandle chara);

    // One unit of the material; 0 when nothing was added (id 0, stock full, no slot).
    varo::CHandle AddMaterialStock(uint32_t itemId);
    // Takes up to `amount` from the stack; an emptied stack frees its slot.
    bool ConsumeMaterialStock(varo::CHandle handle, uint32_t amount);
    KINGDOM_MAT_STOCK_P* GetMaterialStock(varo::CHandle handle);
    int32_t GetMaterialSlot(varo::CHandle handle) const;
    uint32_t GetMaterialStockTotal();
    uint32_t GetMaterialStockMax() const;

    static uint32_t GetKgBoxCapacity(uint16_t level);
    // A gain is capped at the box capacity; a loss stops at 0.
    void AddKgStock(int32_t amount);
    // Buys the next box level with kingdom points; false (nothing changed) without a next row or
    // with too few points.
    bool LevelUpKgBox();
    float GetKgPerSecond() const;

    // Adds power (saturating), asks for the power trophies and, for functions 2 to 5, adds to
    // that function's power and fires its rank trigger.
    void AddKingdomPower(uint32_t amount, uint8_t function);
    // The five power fields from the built levels and the learned abilities.
    void RecomputeKingdomPower();
    // 1..5 by the function's power; 1 for a function other than 2 to 5.
    uint32_t GetMinistyRank(uint8_t function) const;
    // A developed ability's power counted with the function of its building (the hand-over of a
    // finished development).
    void AddDevelopedAbilityPower(const KingdomAbilityRecord& ability);

    void SetSelectedBuilding(varo::CHandle handle) { m_selectedBuilding = handle; }
    varo::CHandle GetSelectedBuilding() const { return m_selectedBuilding; }

    // ---- Time, production and growth -----------------------------------------------------------
    // Treasury income, buildings and countdowns brought up to the clock value `now` (seconds).
    void AdvanceKingdomTime(uint32_t now);
    void AdvanceKgStock(uint32_t now);
    void AdvanceBuildings(uint32_t now);
    void AdvanceNpcEvents(uint32_t now);

    // The operations below read the kingdom clock (GetKingdomClock) where they restart a clock.
    bool SetBuildingWorker(varo::CHandle building, uint32_t place, varo::CHandle resident);
    bool StartDevelopment(varo::CHandle building, uint32_t abilityId);
    bool StartDevelopmentPaid(varo::CHandle building, uint32_t abilityId);
    bool BoostDevelopment(varo::CHandle building);
    bool BoostDevelopmentPaid(varo::CHandle building);
    bool StopDevelopment(varo::CHandle building);
    bool FinishDevelopment(varo::CHandle building);
    uint32_t GetDevPower(varo::CHandle building);
    // The building's development power with `resident` working in `place` instead of whoever works
    // there now (nothing is changed, nothing cached); 0 for a missing building.
    uint32_t GetDevPowerWithWorker(varo::CHandle building, uint32_t place, varo::CHandle resident) const;
    // rank 255: the resident's own rank.
    uint16_t GetResidentDevPower(varo::CHandle resident, uint32_t skillIndex, uint32_t buildingId,
                                 uint8_t rank = 255) const;
    bool IsResidentSuited(varo::CHandle resident, uint32_t buildingId, bool useOwnBuilding) const;
    uint32_t GetProductionInterval(varo::CHandle resident, uint32_t buildingId) const;
    float GetWorkerProgress(varo::CHandle resident) const;
    uint32_t GetDevProgressPoints(varo::CHandle building) const;
    bool IsDevCompleted(varo::CHandle building) const;
    bool ClearDevCompleted(varo::CHandle building);
    bool MarkDevPowerDirty(varo::CHandle building);
    bool LevelUpBuilding(varo::CHandle building);
    bool LevelUpBuildingPaid(varo::CHandle building);
    void LevelUpCastle();
    void CreateKingdomBuildings();
    bool RankUpResident(varo::CHandle resident);
    uint32_t GetRankUpExp(varo::CHandle resident) const;
    static bool IsNpcEventEnabled(uint32_t flagId);

    // ---- The kingdom map's characters ----------------------------------------------------------
    // The list's memory (107 elements, area 14) when a kingdom map is loaded; released at the end.
    bool SetUpNpcList();
    void TearDownNpcList();
    DATA_EXIST_KINGDOM_NPC* FindNpcEntry(uint32_t id);
    DATA_EXIST_KINGDOM_NPC* GetOrAddNpcEntry(uint32_t id, uint32_t spotHash, uint8_t fixed, bool lookupOnly);
    static bool SetNpcEntrySpot(const KingdomNpcActFile* spot, DATA_EXIST_KINGDOM_NPC* entry);
    void ClearNpcEntry(uint32_t index);
    DATA_EXIST_KINGDOM_NPC* RegisterLayoutNpc(uint32_t id, uint32_t spotHash);
    void ResetNpcMarks();
    void InvalidateNpcPlaces();
    void DistributeNpcs();
    // Every element gone, the memory kept (a map's data released).
    void EmptyNpcList();
    // The element's position in chain order; -1 when it is missing or has no spot assigned.
    int32_t GetNpcLayoutIndex(uint32_t id) const;
    // The layout still decides this character: its element is changed or present.
    bool IsNpcHeldByLayout(uint32_t id);
    // The element gives its place up: no spot, not assigned, present or changed.
    static void ReleaseNpcPlace(DATA_EXIST_KINGDOM_NPC& entry);
    using NpcList = PlayStateList<DATA_EXIST_KINGDOM_NPC>;
    NpcList& GetNpcList() { return m_npcList; }

    // ---- Members ---------------------------------------------------------------------------------
    NpcList m_npcList;
    KINGDOM_ST_PARMANENT m_Parmanent;
    KingdomBuildingWork m_buildingWork[kKingdomBuildingCount];
    KingdomCharaWork m_charaWork[kKingdomResidentCount];
    varo::CHandle m_selectedBuilding;
    uint32_t m_kgClock = 0;
    uint32_t m_npcEventClock = 0;
    uint8_t m_placementChanged = 0;  // a worker place changed; the kingdom scene and menu reset it
    uint32_t m_materialTotal = 0;
    uint8_t m_materialTotalValid = 0;

private:
    int32_t BuildingSlotOf(varo::CHandle handle) const;
    int32_t ResidentSlotOf(varo::CHandle handle) const;
    void ClearBuildingRecord(uint32_t slot);
    uint32_t ValidMaterialTotal();
    uint32_t AssignWorkerSpots(const KingdomFacilityData& row, DATA_EXIST_KINGDOM_NPC** elements, uint32_t count);
};

// The kingdom part of the game-data container, or null without one.
CGDDKingdomStatus* GetKingdomStatus();

// A technology is active when its ability config exists and its learned flag is set.
bool IsKingdomTechActive(uint32_t abilityId);
// The sum of the effect values of the active technologies among `ids`.
int32_t SumKingdomTechEffects(const uint32_t* ids, uint32_t count);
template <size_t N>
int32_t SumKingdomTechEffects(const uint32_t (&ids)[N]) {
    return SumKingdomTechEffects(ids, static_cast<uint32_t>(N));
}

// The kingdom clock: the play data's running seconds as the kingdom reads them (a clock that went
// back gives 3,599,999, KingdomClockSpanSeconds); 0 without a root.
uint32_t GetKingdomClock();

}  // namespace vesk
