// The battle AI configuration list over the real file layer from a temp data folder: one table
// per AI name shared by reference count and freed with the last reference, missing files and a
// full list, the wait for every read, handles, and the clear of the field's end; the map's enemies'
// names held from one map entry to the next; the AI name of a parameter record from the character
// parameter table.
#include "game/battle/ai/btl_ai_config_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_ai_request.h"
#include "game/data/battle/encount_config.h"
#include "game/data/chara/chara_tables.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/game/battle/ai/btl_ai_config_list_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class BtlAiConfigListTest : public ::testing::Test, public varo::test::FileLayerFixture {
protected:
    void SetUp() override {
        cfgw::Writer ai;
        ai.Entry("BTL_PHASE_DATA_LIST_BEG").Int(1);
        ai.Entry("BTL_PHASE_DATA").Int(5);
        const std::vector<uint8_t> image = ai.Build();
        for (const char* name : {"hero", "wolf"}) {
            ASSERT_TRUE(folder.Write(std::string("data/common/battle/ai/") + name + "_ai.cfg.bin",
                                     std::string(image.begin(), image.end())));
        }
        // The root's areas stay with its allocator (the list's 7 and 14 among them); the file
        // layer's 5 and 20 are the fixture's.
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t id : {3, 6, 7, 8, 10, 14, 15, 19, 36}) entries[id] = &data.alloc;
        for (uint8_t id : {5, 20}) entries[id] = &alloc;
        varo::InstallAllocatorTable(entries);
        Start(0);
        varo::FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = varo::CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = varo::CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(7, 8));
        ASSERT_TRUE(m_list.Create());
    }
    void TearDown() override {
        for (GameDataSlot slot : {GameDataSlot::EnemyPlacementConfig, GameDataSlot::EnemyPlacementConfigCommon,
                                  GameDataSlot::EncountConfig, GameDataSlot::EncountConfigCommon}) {
            data.Unload(slot);
            data.Root().GetSlot(slot)->ClearLists();
        }
        for (auto& list : data.Root().GetTable<GDSCharaParam>(GameDataSlot::CharaParam)->m_aiFileNames) {
            list.Init(nullptr, 0);
        }
        Finish();
        m_list.Destroy();
        m_loads.Release();
        m_files.Finalize();
        varo::CResLoadManager::SetCurrent(m_previousManager);
        varo::CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // File layer frames until every listed read has ended.
    void Finish() {
        for (int i = 0; i < 20 && !m_list.IsAllLoaded(); ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
        }
        ASSERT_TRUE(m_list.IsAllLoaded());
    }

    test::PlayDataRootFixture data;
    BtlAiConfigList m_list;
    varo::FileLoadManager m_files;
    varo::CResLoadManager m_loads;
    varo::FileLoadManager* m_previousFiles = nullptr;
    varo::CResLoadManager* m_previousManager = nullptr;
};

TEST_F(BtlAiConfigListTest, OneTablePerNameSharedUntilTheLastReferenceGoes) {
    const uint32_t hero = varo::CalcNameHash("hero");
    EXPECT_TRUE(m_list.LoadByName("hero"));
    EXPECT_FALSE(m_list.IsAllLoaded());  // the read is under way
    EXPECT_TRUE(m_list.LoadByName("hero"));  // a second character of the name: no second table
    EXPECT_EQ(m_list.GetCount(), 1u);
    Finish();
    const VS_BTL_AI_DATA* entry = m_list.Find(hero);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->table, nullptr);
    EXPECT_TRUE(entry->table->IsLoaded());
    EXPECT_NE(entry->table->FindAiPhase(5), nullptr);
    EXPECT_EQ(entry->refCount, 2);
    EXPECT_EQ(entry->allocatorId, kCharaBattleAIArea);
    m_list.Release(hero);
    EXPECT_TRUE(m_list.Contains(hero));  // the other character still holds it
    m_list.Release(hero);
    EXPECT_FALSE(m_list.Contains(hero));
    m_list.Release(hero);  // nothing left: nothing happens

    // A name without a file, or none at all, adds nothing.
    EXPECT_FALSE(m_list.LoadByName("nobody"));
    EXPECT_FALSE(m_list.LoadByName(""));
    EXPECT_FALSE(m_list.LoadByName(nullptr));
    EXPECT_FALSE(m_list.LoadByName("../escape"));
    EXPECT_EQ(m_list.GetCount(), 0u);
}

TEST_F(BtlAiConfigListTest, HandlesNameTheirEntryAndAClearFreesEverything) {
    ASSERT_TRUE(m_list.LoadByName("hero"));
    ASSERT_TRUE(m_list.LoadByName("wolf"));
    Finish();
    EXPECT_EQ(m_list.Get(0), nullptr);
    const VS_BTL_AI_DATA* wolf = m_list.Find(varo::CalcNameHash("wolf"));
    ASSERT_NE(wolf, nullptr);
    // Exactly one slot's handle names the entry; a slot holding another key finds nothing.
    uint32_t hits = 0;
    for (uint64_t slot = 0; slot < BtlAiConfigList::kCapacity; ++slot) {
        const VS_BTL_AI_DATA* entry = m_list.Get(slot << 32 | wolf->key);
        EXPECT_TRUE(entry == nullptr || entry == wolf);
        if (entry != nullptr) ++hits;
    }
    EXPECT_EQ(hits, 1u);
    EXPECT_EQ(m_list.Get(uint64_t{0xFFFF} << 32 | wolf->key), nullptr);
    m_list.Clear();
    EXPECT_EQ(m_list.GetCount(), 0u);
    EXPECT_TRUE(m_list.IsAllLoaded());
}

TEST_F(BtlAiConfigListTest, AFullListTakesNoNewNameButStillAnswersTrue) {
    // Fill the list with names that are listed without tables of their own.
    for (uint32_t i = 0; i < BtlAiConfigList::kCapacity; ++i) {
        const std::string name = "extra" + std::to_string(i);
        ASSERT_TRUE(folder.Write("data/common/battle/ai/" + name + "_ai.cfg.bin", "x"));
    }
    for (uint32_t i = 0; i < BtlAiConfigList::kCapacity; ++i) {
        ASSERT_TRUE(m_list.LoadByName(("extra" + std::to_string(i)).c_str()));
        if (i % 4 == 3) Finish();  // the file layer takes a few requests at a time
    }
    Finish();
    EXPECT_EQ(m_list.GetCount(), BtlAiConfigList::kCapacity);
    EXPECT_TRUE(m_list.LoadByName("hero"));
    EXPECT_FALSE(m_list.Contains(varo::CalcNameHash("hero")));
    EXPECT_EQ(m_list.GetCount(), BtlAiConfigList::kCapacity);
    // A character that gives its reference back itself holds none here.
    EXPECT_EQ(m_list.AcquireByName("hero"), 0u);
}

// The key a character holds is the one it gives back: a shared name, a missing file.
TEST_F(BtlAiConfigListTest, AcquireAnswersTheKeyHeldOrNone) {
    const uint32_t wolf = varo::CalcNameHash("wolf");
    EXPECT_EQ(m_list.AcquireByName("wolf"), wolf);
    EXPECT_EQ(m_list.AcquireByName("wolf"), wolf);
    EXPECT_EQ(m_list.AcquireByName("ghost"), 0u);
    EXPECT_EQ(m_list.AcquireByName(nullptr), 0u);
    EXPECT_EQ(m_list.Acquire(nullptr), 0u);
    Finish();
    m_list.Release(wolf);
    EXPECT_TRUE(m_list.Contains(wolf));
    m_list.Release(wolf);
    EXPECT_FALSE(m_list.Contains(wolf));
}

// The map's enemies are the members of its placements' encounters (placements whose condition
// holds): an entry's own encounter, else every encounter of the placement's group in both tables.
// Each name is held once for the map's stay; the next map keeps the names it shares and gives
// back the rest, never a character's own.
TEST_F(BtlAiConfigListTest, AMapHoldsItsEnemiesNamesUntilTheNextMapHoldsItsOwn) {
    AiFileNameRecord names[3] = {{"wolf", varo::CalcNameHash("wolf")},
                                 {"hero", varo::CalcNameHash("hero")},
                                 {"ghost", varo::CalcNameHash("ghost")}};  // no file
    EnemyParamRecord enemies[3] = {};
    for (int16_t i = 0; i < 3; ++i) enemies[i].aiFileNameIndex = i;
    data.SetCharaParams({CHARA_PARAM_INFO{11, 0, nullptr, nullptr, &enemies[0], nullptr, nullptr},
                         CHARA_PARAM_INFO{12, 0, nullptr, nullptr, &enemies[1], nullptr, nullptr},
                         CHARA_PARAM_INFO{13, 0, nullptr, nullptr, &enemies[2], nullptr, nullptr},
                         CHARA_PARAM_INFO{14, 0, nullptr, nullptr, &enemies[0], nullptr, nullptr},
                         CHARA_PARAM_INFO{15, 0, nullptr, nullptr, nullptr, nullptr, nullptr}});
    data.Root().GetTable<GDSCharaParam>(GameDataSlot::CharaParam)->m_aiFileNames[GDSCharaParam::kEnemyAi].Init(names, 3);
    EncountMember wolfAndGhost[2] = {{11, 1, 1, 0}, {13, 1, 1, 0}};
    EncountMember hero[1] = {{12, 1, 1, 0}};
    EncountMember wolfAgainAndNameless[3] = {{14, 1, 1, 0}, {15, 1, 1, 0}, {11, 1, 1, 0}};
    EncountRecord mapEncounts[3] = {{wolfAndGhost, 100, 0, 1, 2, 0, 0, 0, 0},
                                    {hero, 101, 0, 2, 1, 0, 0, 0, 0},
                                    {hero, 102, 0, 3, 1, 0, 0, 0, 0}};  // a group no placement draws
    EncountMember offMember[1] = {{16, 1, 1, 0}};
    EncountRecord offEncount = {offMember, 300, 0, 4, 1, 0, 0, 0, 0};
    static const uint8_t kNeverHolds[] = {0xFF, 0, 0, 0};  // a condition of another kind
    EncountRecord commonEncounts[2] = {{wolfAgainAndNameless, 200, 0, 2, 3, 0, 0, 0, 0}, offEncount};
    EnemyPlacementParam ownEncount[2] = {{1, 100, 0, nullptr}, {2, 999, 0, nullptr}};  // 999: none
    EnemyPlacementParam drawn[1] = {{3, 0, 0, nullptr}};
    EnemyPlacementParam offEntry[1] = {{4, 300, 0, nullptr}};
    EnemyPlacementRecord placements[3] = {};
    placements[0].id = 1;
    placements[0].count = 2;
    placements[0].params = ownEncount;
    placements[0].value9 = 3;  // its group is never drawn: both entries name their encounter
    placements[1].id = 2;
    placements[1].count = 1;
    placements[1].params = drawn;
    placements[1].value9 = 2;
    placements[2].id = 3;
    placements[2].count = 1;
    placements[2].params = offEntry;
    placements[2].condition = reinterpret_cast<const ConditionBuffer*>(kNeverHolds);
    auto* mapTable = data.Root().GetTable<GDSEncountConfig>(GameDataSlot::EncountConfig);
    auto* commonTable = data.Root().GetTable<GDSEncountConfig>(GameDataSlot::EncountConfigCommon);
    auto* placementTable = data.Root().GetTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
    mapTable->m_encounts.Init(mapEncounts, 3);
    commonTable->m_encounts.Init(commonEncounts, 2);
    placementTable->m_configs.Init(placements, 3);
    for (varo::CResData* table : {static_cast<varo::CResData*>(mapTable), static_cast<varo::CResData*>(commonTable),
                                  static_cast<varo::CResData*>(placementTable)}) {
        table->MarkLoaded(nullptr, 0);
    }

    uint32_t ids[8] = {};
    ASSERT_EQ(CollectMapEnemyParamIds(ids, 8), 5u);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 5), (std::vector<uint32_t>{11, 13, 12, 14, 15}));
    EXPECT_EQ(CollectMapEnemyParamIds(ids, 2), 2u);  // cut at the capacity
    EXPECT_EQ(CollectMapEnemyParamIds(nullptr, 8), 0u);

    const uint32_t wolf = varo::CalcNameHash("wolf");
    const uint32_t heroKey = varo::CalcNameHash("hero");
    const uint32_t all[5] = {11, 13, 12, 14, 15};
    m_list.HoldMapAiNames(all, 5);
    Finish();
    EXPECT_EQ(vesk::BtlAiConfigListPeek::GetMapAiNameCount(m_list), 2u);
    EXPECT_EQ(m_list.GetCount(), 2u);  // wolf (twice named) and hero; the ghost has no file
    ASSERT_NE(m_list.Find(wolf), nullptr);
    EXPECT_EQ(m_list.Find(wolf)->refCount, 1);
    EXPECT_EQ(m_list.Find(heroKey)->refCount, 1);
    EXPECT_EQ(m_list.AcquireByName("wolf"), wolf);  // a spawned wolf takes its own reference

    // The next map brings only the hero: its table is kept as it was, the map's wolf reference goes.
    const uint32_t heroOnly[1] = {12};
    m_list.HoldMapAiNames(heroOnly, 1);
    EXPECT_EQ(m_list.Find(heroKey)->refCount, 1);
    EXPECT_EQ(m_list.Find(wolf)->refCount, 1);  // the spawned wolf's
    m_list.HoldMapAiNames(nullptr, 0);
    EXPECT_FALSE(m_list.Contains(heroKey));
    EXPECT_TRUE(m_list.Contains(wolf));

    // A clear forgets what the map held: a later map gives back nothing it did not take.
    m_list.HoldMapAiNames(heroOnly, 1);
    Finish();
    m_list.Clear();
    EXPECT_EQ(vesk::BtlAiConfigListPeek::GetMapAiNameCount(m_list), 0u);
    EXPECT_EQ(m_list.AcquireByName("hero"), heroKey);
    m_list.HoldMapAiNames(nullptr, 0);
    EXPECT_TRUE(m_list.Contains(heroKey));
}

// The AI name of a parameter record: its enemy record's entry wins over its battle parameters'.
TEST(BtlAiNameTest, TheEnemyEntryWinsOverTheBattleParameters) {
    test::PlayDataRootFixture data;
    AiFileNameRecord enemyNames[1] = {{"wolf", varo::CalcNameHash("wolf")}};
    AiFileNameRecord extNames[2] = {{"hero", varo::CalcNameHash("hero")}, {"other", varo::CalcNameHash("other")}};
    EnemyParamRecord enemy{};
    enemy.aiFileNameIndex = 0;
    BattleParamRecord battle{};
    battle.aiFileNameIndex = 1;
    data.SetCharaParams({CHARA_PARAM_INFO{7, 0, &battle, nullptr, nullptr, nullptr, nullptr},
                         CHARA_PARAM_INFO{8, 0, &battle, nullptr, &enemy, nullptr, nullptr},
                         CHARA_PARAM_INFO{9, 0, nullptr, nullptr, nullptr, nullptr, nullptr}});
    GDSCharaParam* table = data.Root().GetTable<GDSCharaParam>(GameDataSlot::CharaParam);
    table->m_aiFileNames[GDSCharaParam::kEnemyAi].Init(enemyNames, 1);
    table->m_aiFileNames[GDSCharaParam::kExtAi].Init(extNames, 2);
    EXPECT_STREQ(GetAiNameOfParam(table->FindById(7)), "other");
    EXPECT_STREQ(GetAiNameOfParam(table->FindById(8)), "wolf");
    EXPECT_EQ(GetAiNameOfParam(table->FindById(9)), nullptr);
    EXPECT_EQ(GetAiKeyOfParam(table->FindById(8)), varo::CalcNameHash("wolf"));
    EXPECT_EQ(GetAiKeyOfParam(nullptr), 0u);
    enemy.aiFileNameIndex = 5;  // past the list: the battle parameters' entry
    EXPECT_STREQ(GetAiNameOfParam(table->FindById(8)), "other");
    for (auto& list : table->m_aiFileNames) list.Init(nullptr, 0);
}

}  // namespace
}  // namespace vesk
