// The kingdom test tables.
#include "tests/support/kingdom_tables.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/save/access/chara_status_queries.h"

namespace vesk::test {
namespace {

uint32_t H(const char* name) {
    // A null name gives 0, which is how an ability without a flag or a person without a skill is
    // stored.
    return name != nullptr ? varo::CalcNameHash(name) : 0;
}

// Installs `records` into `list` with an index block sorted by key.
template <class T>
void InstallIndexed(TRecordList<T>& list, std::vector<T>& records, std::deque<std::vector<uint16_t>>& blocks) {
    // The list is given the caller's own storage, so the vector must not grow or go away while the
    // list is in use.
    list.Init(records.data(), static_cast<uint32_t>(records.size()));
    // The deque keeps earlier blocks where they are as later ones are added. The extra element
    // gives even an empty list a block to attach.
    std::vector<uint16_t>& block = blocks.emplace_back(records.size() + 1);
    list.AttachBlock(block.data(), 1);
    if (!records.empty()) list.SortIndexBlock();
}

}  // namespace

// The reference is for setting further fields before Install. It points into a vector, so the next
// AddBuilding may leave it dangling.
KingdomBuildingRecord& KingdomTables::AddBuilding(const char* id, uint8_t type, uint8_t function, Levels levels,
                                                  uint8_t castleLevel) {
    KingdomBuildingRecord& b = m_buildings.emplace_back();
    b = {};
    b.id = H(id);
    b.value3 = type;
    b.kind = function;
    b.castleLevel = castleLevel;
    for (int i = 0; i < 4; ++i) {
        // Cost and power alternate by level. The default levels become 100, 10, 200, 20, 300, 30,
        // 0, 40.
        b.values[2 * i] = static_cast<int32_t>(levels.cost[i]);
        b.values[2 * i + 1] = static_cast<int32_t>(levels.power[i]);
    }
    b.flag18 = 1;
    b.flag19 = 1;
    return b;
}

// As with AddBuilding, the returned reference holds only until the next ability is added.
KingdomAbilityRecord& KingdomTables::AddAbility(const char* id, const char* building, const char* flag,
                                                int32_t effect, uint32_t devPower, uint32_t kgCost,
                                                uint32_t kingdomPower) {
    KingdomAbilityRecord& a = m_abilities.emplace_back();
    a = {};
    a.id = H(id);
    a.hash2 = H(flag);
    a.value4 = effect;
    a.value6 = static_cast<int32_t>(devPower);
    a.value7 = static_cast<int32_t>(kgCost);
    a.value8 = static_cast<int32_t>(kingdomPower);
    // An ability without a building still enters the ability list but joins no building's run.
    if (building != nullptr) {
        // One ability run per building, in the order the abilities are added.
        KingdomBuildingAbilityCfg* cfg = nullptr;
        for (KingdomBuildingAbilityCfg& c : m_abilityCfgs) {
            if (c.buildingId == H(building)) cfg = &c;
        }
        if (cfg == nullptr) {
            cfg = &m_abilityCfgs.emplace_back();
            *cfg = {H(building), static_cast<uint16_t>(m_abilityHaves.size()), 0};
        }
        // A building's run is just a first index and a count, so its rows must be adjacent. With
        // two abilities for A, one for B and then another for A, A's run ends at 2 while the list
        // already has 3 rows, and the test fails here.
        EXPECT_EQ(cfg->first + cfg->count, static_cast<int32_t>(m_abilityHaves.size())) << "add a building's abilities together";
        m_abilityHaves.push_back({a.id, nullptr});
        ++cfg->count;
    }
    return a;
}

// Finds the building's run or starts one at the end of the shared item rows, then extends it by
// one. The run is a first index and a count, so a building's rows have to be added one after
// another.
void KingdomTables::AddItemRow(const char* building, uint32_t itemId, uint16_t minLevel, uint16_t weight) {
    KingdomBuildingItemCfg* cfg = nullptr;
    for (KingdomBuildingItemCfg& c : m_itemCfgs) {
        if (c.buildingId == H(building)) cfg = &c;
    }
    if (cfg == nullptr) {
        cfg = &m_itemCfgs.emplace_back();
        *cfg = {H(building), static_cast<uint16_t>(m_itemHaves.size()), 0};
    }
    m_itemHaves.push_back({itemId, minLevel, weight, nullptr});
    ++cfg->count;
}

void KingdomTables::AddBoxRow(uint32_t capacity, uint32_t cost) {
    KingdomBoxRecord row{};
    // Boxes are numbered from 1 in the order they are added.
    row.values[0] = static_cast<int32_t>(m_boxes.size() + 1);
    row.values[1] = static_cast<int32_t>(capacity);
    row.values[2] = static_cast<int32_t>(cost);
    m_boxes.push_back(row);
}

void KingdomTables::AddEventFlag(const char* flag) {
    m_eventFlags.push_back(H(flag));
}

// Appends the buildings, functions and types to three arrays shared by all skills, and stores
// where each part starts and how long it is. Each start is read before the append: with 3 targets
// already present, two buildings give first 3 and count 2, and the next skill starts at 5.
void KingdomTables::AddPeopleSkill(const char* id, std::vector<const char*> buildings, std::vector<uint8_t> functions,
                                   std::vector<uint8_t> types, const char* nameText) {
    KingdomPeopleSkillRecord s{};
    s.id = H(id);
    s.hash2 = nameText != nullptr ? H(nameText) : 0;
    s.buildingFirst = static_cast<uint16_t>(m_skillTargets.size());
    s.buildingCount = static_cast<uint16_t>(buildings.size());
    for (const char* b : buildings) m_skillTargets.push_back({H(b), KingdomPeopleSkillTarget::kBuilding});
    s.funcFirst = static_cast<uint16_t>(m_skillFuncs.size());
    s.funcCount = static_cast<uint16_t>(functions.size());
    m_skillFuncs.insert(m_skillFuncs.end(), functions.begin(), functions.end());
    s.typeFirst = static_cast<uint16_t>(m_skillTypes.size());
    s.typeCount = static_cast<uint16_t>(types.size());
    m_skillTypes.insert(m_skillTypes.end(), types.begin(), types.end());
    m_skills.push_back(s);
}

// Adds one craft record and one character record at the same index of their vectors. Install pairs
// them by that index, so the two must grow together.
void KingdomTables::AddPerson(const Person& person) {
    CraftParamRecord& c = m_crafts.emplace_back();
    c = {};
    c.id = person.paramId;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) c.ranks[r][k] = person.powers[r][k];
    }
    for (int i = 0; i < 12; ++i) c.flags[i] = person.skills[i];
    c.attributeBits = person.mask;
    c.valueB = person.order;
    c.valueC = person.nameText1 != nullptr ? static_cast<int32_t>(H(person.nameText1)) : 0;
    c.valueD = person.infoValueB;
    c.valueE = person.nameText2 != nullptr ? static_cast<int32_t>(H(person.nameText2)) : 0;
    c.value38 = H(person.skill);
    c.flag39 = person.people ? 1 : 0;
    CHARA_PARAM_INFO p{};
    p.paramId = person.paramId;
    // The same id serves as the character's base id, and it is also added to the base list below.
    p.charaBaseId = person.paramId;
    // One battle record is shared by everyone added, so a change to it reaches all of them. The
    // army record is shared in the same way.
    p.battleParams = &m_battle;
    p.armyBattleParams = person.army ? &m_army : nullptr;
    m_params.push_back(p);
    m_bases.push_back(person.paramId);
}

void KingdomTables::AddArea(const char* area) {
    m_areas.push_back(H(area));
}

void KingdomTables::AddFacility(const char* building, const char* area, const char* spotList, int32_t capacity) {
    // Each facility's row has a vector of its own inside a deque. The record keeps a raw pointer
    // to that row, which stays valid when more facilities are added.
    std::vector<KingdomFacilityData>& rows = m_facilityRows.emplace_back();
    rows.push_back({nullptr, H(spotList), capacity});
    KingdomFacilityRecord r{};
    r.id = H(building);
    r.hash2 = H(area);
    r.data = rows.data();
    r.dataCount = 1;
    m_facilities.push_back(r);
}

void KingdomTables::AddSpotList(const char* id, const char* area, std::vector<Spot> spots) {
    // Held in a deque for the same reason as the facility rows: the list record points at these
    // files. The vector is filled completely before its address is taken.
    std::vector<KingdomNpcActFile>& files = m_spots.emplace_back();
    for (const Spot& s : spots) files.push_back({s.name, nullptr, 0.0f, s.mask, s.weight});
    KingdomNpcActRecord r{};
    r.id = H(id);
    r.hash2 = H(area);
    r.files = files.data();
    r.fileCount = static_cast<uint16_t>(files.size());
    m_spotLists.push_back(r);
}

// Hands the root's tables pointers into this object's vectors, so an add made afterwards could
// move records the tables still use. The object must also outlive any use of those tables.
void KingdomTables::Install() {
    GameDataRoot& root = m_root.Root();
    auto* mode = root.GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    InstallIndexed(mode->m_buildings, m_buildings, m_indexBlocks);
    InstallIndexed(mode->m_abilities, m_abilities, m_indexBlocks);
    InstallIndexed(mode->m_buildingItemCfgs, m_itemCfgs, m_indexBlocks);
    InstallIndexed(mode->m_buildingAbilityCfgs, m_abilityCfgs, m_indexBlocks);
    InstallIndexed(mode->m_peopleSkills, m_skills, m_indexBlocks);
    mode->m_buildingItemHaves.Init(m_itemHaves.data(), static_cast<uint32_t>(m_itemHaves.size()));
    mode->m_abilityHaves.Init(m_abilityHaves.data(), static_cast<uint32_t>(m_abilityHaves.size()));
    mode->m_boxes.Init(m_boxes.data(), static_cast<uint32_t>(m_boxes.size()));
    mode->m_npcEventFlags.Init(m_eventFlags.data(), static_cast<uint32_t>(m_eventFlags.size()));
    mode->m_peopleSkillFuncs.Init(m_skillFuncs.data(), static_cast<uint32_t>(m_skillFuncs.size()));
    mode->m_peopleSkillTypes.Init(m_skillTypes.data(), static_cast<uint32_t>(m_skillTypes.size()));
    mode->m_peopleSkillTargets.Init(m_skillTargets.data(), static_cast<uint32_t>(m_skillTargets.size()));
    // Linking comes after the Init calls above, so that it finds the mode's lists filled.
    mode->LinkKingdomMode();
    // There is no release callback and the size is 0, because the records belong to this object
    // and not to the table.
    mode->MarkLoaded(nullptr, 0);

    auto* crafts = root.GetTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam);
    crafts->m_params.Init(m_crafts.data(), static_cast<uint32_t>(m_crafts.size()));
    crafts->MarkLoaded(nullptr, 0);
    // The craft pointers are set here and not in AddPerson, where a later person could make
    // m_crafts grow and move. They must be in place before the character records go to the root.
    for (size_t i = 0; i < m_params.size(); ++i) m_params[i].kingdomCraftParams = &m_crafts[i];
    m_root.SetCharaParams(m_params);
    m_root.SetCharaBases(m_bases);

    auto* npc = root.GetTable<GDSKingdomNpcConfig>(GameDataSlot::KingdomNpcConfig);
    npc->m_areas.Init(m_areas.data(), static_cast<uint32_t>(m_areas.size()));
    npc->m_facilities.Init(m_facilities.data(), static_cast<uint32_t>(m_facilities.size()));
    npc->m_facilities.SortOnce();
    npc->m_npcActions.Init(m_spotLists.data(), static_cast<uint32_t>(m_spotLists.size()));
    npc->m_npcActions.SortOnce();
    npc->MarkLoaded(nullptr, 0);
}

// Creates the character's status, adds it to the kingdom and looks the resident up again to get
// its handle. A refused add marks the test as failed but does not stop it, and a resident that is
// not found gives a default handle.
varo::CHandle KingdomTables::AddResident(uint32_t paramId, uint8_t rank) {
    CGDDKingdomStatus& kingdom = m_root.Data().kingdomStatus;
    const CharaHandle chara = CreateCharaStatus(3, paramId, 1);
    EXPECT_TRUE(kingdom.AddResident(chara, rank));
    const KINGDOM_CHARA_DATA_P* r = kingdom.FindResidentByChara(chara);
    return r != nullptr ? r->hdl : varo::CHandle{};
}

}  // namespace vesk::test
