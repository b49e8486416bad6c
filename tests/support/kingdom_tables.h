// The kingdom tables for kingdom tests: building, ability, item, box, skill, event-flag, NPC area
// and spot records written by the test, installed into the root's "KingdomModeConfig",
// "KingdomNpcConfig" and "KingdomCharaParam" tables (with index blocks and the table's own link
// pass), and characters who can be residents. The records live as long as the object.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "game/data/army/army_config.h"
#include "game/save/game_data_container.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {

// {cost, power} of levels 1 to 4; a cost of 0 for level 4 makes a three-level building.
struct KingdomLevels {
    uint32_t cost[4] = {100, 200, 300, 0};
    uint32_t power[4] = {10, 20, 30, 40};
};

// A character who can live in the kingdom: its "CharaParam" record with a people-marked kingdom
// entry of the skill, powers [rank][k] and skill bytes, the attribute mask and order.
struct KingdomPerson {
    uint32_t paramId = 0;
    const char* skill = nullptr;
    uint16_t powers[3][4] = {};
    uint8_t skills[12] = {};
    uint32_t mask = 0;
    int32_t order = 0;
    // The other values the scripts' character info reads: two kingdom words and a number.
    const char* nameText1 = nullptr;
    int32_t infoValueB = 0;
    const char* nameText2 = nullptr;
    bool people = true;
    bool army = false;
};

struct KingdomSpot {
    const char* name;
    uint16_t weight = 1;
    uint32_t mask = 0;
};

class KingdomTables {
public:
    using Levels = KingdomLevels;
    using Person = KingdomPerson;
    using Spot = KingdomSpot;

    explicit KingdomTables(PlayDataRootFixture& root) : m_root(root) {}
    KingdomBuildingRecord& AddBuilding(const char* id, uint8_t type, uint8_t function, Levels levels = {},
                                       uint8_t castleLevel = 0);
    // The ability `id` of `building` (null: none), learned while the global bit flag `flag` is set.
    KingdomAbilityRecord& AddAbility(const char* id, const char* building, const char* flag, int32_t effect = 0,
                                     uint32_t devPower = 100, uint32_t kgCost = 50, uint32_t kingdomPower = 0);
    void AddItemRow(const char* building, uint32_t itemId, uint16_t minLevel, uint16_t weight);
    void AddBoxRow(uint32_t capacity, uint32_t cost);
    void AddEventFlag(const char* flag);
    // A people skill that suits the building ids, functions and types given, named by the
    // kingdom word `nameText` (none when null).
    void AddPeopleSkill(const char* id, std::vector<const char*> buildings, std::vector<uint8_t> functions,
                        std::vector<uint8_t> types, const char* nameText = nullptr);
    void AddPerson(const Person& person);

    // ---- Kingdom map ----
    void AddArea(const char* area);
    // A facility row of the building: area, spot list and capacity.
    void AddFacility(const char* building, const char* area, const char* spotList, int32_t capacity);
    void AddSpotList(const char* id, const char* area, std::vector<Spot> spots);

    // Installs everything added so far (call once, after the adds).
    void Install();
    // A resident for the person of `paramId`: a scout character (list 3) added to the kingdom.
    varo::CHandle AddResident(uint32_t paramId, uint8_t rank = 0);
    // The army record every person added with `army` shares (its unit type byte is value3).
    ArmyParamRecord& Army() { return m_army; }

private:
    PlayDataRootFixture& m_root;
    std::vector<KingdomBuildingRecord> m_buildings;
    std::vector<KingdomAbilityRecord> m_abilities;
    std::vector<KingdomBuildingItemCfg> m_itemCfgs;
    std::vector<KingdomBuildingItemHave> m_itemHaves;
    std::vector<KingdomBuildingAbilityCfg> m_abilityCfgs;
    std::vector<KingdomAbilityHave> m_abilityHaves;
    std::vector<KingdomBoxRecord> m_boxes;
    std::vector<uint32_t> m_eventFlags;
    std::vector<KingdomPeopleSkillRecord> m_skills;
    std::vector<uint8_t> m_skillFuncs;
    std::vector<uint8_t> m_skillTypes;
    std::vector<KingdomPeopleSkillTarget> m_skillTargets;
    std::vector<CraftParamRecord> m_crafts;
    std::vector<CHARA_PARAM_INFO> m_params;
    std::vector<uint32_t> m_bases;
    std::vector<uint32_t> m_areas;
    std::vector<KingdomFacilityRecord> m_facilities;
    std::deque<std::vector<KingdomFacilityData>> m_facilityRows;
    std::vector<KingdomNpcActRecord> m_spotLists;
    std::deque<std::vector<KingdomNpcActFile>> m_spots;
    std::deque<std::vector<uint16_t>> m_indexBlocks;
    BattleParamRecord m_battle{};
    ArmyParamRecord m_army{};
};

}  // namespace vesk::test
