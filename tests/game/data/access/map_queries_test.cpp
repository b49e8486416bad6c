// Map kinds with their override history, and the small map queries over installed records.
#include "game/world/map/map_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/maps/map_caption_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Condition that never holds. The skill-learn test puts it on one entry so that this entry is left
// out of the open count.
const ConditionBuffer kMapQueriesNever{1, 0, 0, {0}};

// The tables point into arrays that the tests own, so a vector must not grow once it has been
// passed to Init. Members are destroyed in reverse order, which means m_index and m_maps go before
// m_data. A test that installs records therefore clears the table at its end.
class MapQueriesTest : public ::testing::Test {
protected:
    // Maps 10 .. 90 with kinds: 10 -> 0, 20 -> 2, 30 -> 3, ... (map id / 10 - 1).
    void LoadMaps() {
        // Runs from map 90 with kind 8 down to map 10 with kind 0. At i = 4 the id is 90 - 40 =
        // 50, which is why KindSets expects map 50 at &m_maps[4].
        for (uint32_t i = 0; i < 9; ++i) {
            MAP_DATA_INFO map{};
            map.mapId = 90 - i * 10;  // file order is not id order: the index block sorts
            map.kind = static_cast<uint8_t>(map.mapId / 10 - 1);
            m_maps.push_back(map);
        }
        // Sized only after all maps are pushed, with one 16-bit entry per record. The block has to
        // be attached before SortIndexBlock can order it.
        m_index.resize(m_maps.size());
        GDSMapConfig& table = Table<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(m_maps.data(), static_cast<uint32_t>(m_maps.size()));
        table.m_maps.AttachBlock(m_index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
    }
    template <class T>
    T& Table(GameDataSlot slot) {
        return *m_data.Root().GetTable<T>(slot);
    }
    CGDDPhaseStatus& Phase() { return m_data.Data().phaseStatus; }

    test::PlayDataRootFixture m_data;
    std::vector<MAP_DATA_INFO> m_maps;
    std::vector<uint16_t> m_index;
};

TEST_F(MapQueriesTest, KindComesFromTheRecordAndTheOverrideHistory) {
    EXPECT_EQ(GetMapKind(10), 0);  // not loaded
    LoadMaps();
    // A stored kind of 0 reads as 1, which keeps the result 0 free for a map without a record.
    EXPECT_EQ(GetMapKind(10), 1);  // a record of kind 0
    EXPECT_EQ(GetMapKind(30), 2);
    EXPECT_EQ(GetMapKind(15), 0);  // no record, and no override can give it one
    // The override names map 15, yet the result stays 0: an override only replaces the kind of a
    // map that has a record.
    Phase().SetCurrentMap(15, 7);
    EXPECT_EQ(GetMapKind(15), 0);

    // The history holds two entries, here {10, 7} and {20, 2}. Map 10 still reads 7 although map
    // 20 is now the current one. The record of map 20 has kind 20 / 10 - 1 = 1, so its 2 can only
    // come from the override.
    Phase().SetCurrentMap(10, 7);
    Phase().SetCurrentMap(20, 2);
    EXPECT_EQ(GetMapKind(10), 7);
    EXPECT_EQ(GetMapKind(20), 2);
    Phase().SetCurrentMap(10, 4);  // history: {20, 2}, {10, 4}
    EXPECT_EQ(GetMapKind(10), 4);
    Phase().SetCurrentMap(10, 3);  // both entries name map 10: the previous one wins
    EXPECT_EQ(GetMapKind(10), 4);
    // The history is now {10, 3}, {40, 0}. Map 40 falls back to its record, 40 / 10 - 1 = 3.
    Phase().SetCurrentMap(40, 0);
    EXPECT_EQ(GetMapKind(40), 3);  // an override of kind 0 overrides nothing
    Table<GDSMapConfig>(GameDataSlot::MapConfig).m_maps.Clear();
}

TEST_F(MapQueriesTest, KindSets) {
    LoadMaps();
    struct Case {
        uint32_t mapId;  // kind = id / 10 - 1 (kind 0 reads 1)
        bool of367, of248, notOf468, kind7, field, not5;
    };
    // Read each row by the kind that GetMapKind gives: 10 -> 1, 30 -> 2, 40 -> 3, up to 90 -> 8.
    // The field column is true for kinds 2, 3, 4 and 8. Map 15 with kind 0 passes both negative
    // tests, so those do not prove that a map exists.
    const Case cases[] = {
        {10, false, false, true, false, false, true}, {30, false, true, true, false, true, true},
        {40, true, false, true, false, true, true},   {50, false, true, false, false, true, true},
        {60, false, false, true, false, false, false}, {70, true, false, false, false, false, true},
        {80, true, false, true, true, false, true},   {90, false, true, false, false, true, true},
        {15, false, false, true, false, false, true},  // no record: kind 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMapKindOf367(c.mapId), c.of367) << c.mapId;
        EXPECT_EQ(IsMapKindOf248(c.mapId), c.of248) << c.mapId;
        EXPECT_EQ(IsMapKindNotOf468(c.mapId), c.notOf468) << c.mapId;
        EXPECT_EQ(IsMapKind7(c.mapId), c.kind7) << c.mapId;
        EXPECT_EQ(IsMapKindField(c.mapId), c.field) << c.mapId;
        EXPECT_EQ(IsMapKindNot5(c.mapId), c.not5) << c.mapId;
    }
    // The predicates see the override too. Kind 10 is above every kind in the records and still
    // counts as outside 4, 6 and 8.
    Phase().SetCurrentMap(10, 10);
    EXPECT_TRUE(IsMapKindNotOf468(10));
    EXPECT_EQ(FindMapConfigData(50), &m_maps[4]);
    EXPECT_EQ(FindMapConfigData(0), nullptr);
    Table<GDSMapConfig>(GameDataSlot::MapConfig).m_maps.Clear();
}

TEST(MapNamesTest, DoorModelsAndT01) {
    // Starts non-zero so that the first case shows a kind without a model writing 0. Kind 4 shows
    // it again by replacing the hash left from kind 3.
    uint32_t name = 1;
    const std::pair<uint8_t, uint32_t> cases[] = {
        {0, 0}, {1, "door_j01"_h}, {2, "door_j02"_h}, {3, "door_j03"_h}, {4, 0}, {9, 0}};
    for (const auto& [kind, expected] : cases) {
        GetDoorModelName(name, kind);
        EXPECT_EQ(name, expected) << int{kind};
    }
    EXPECT_TRUE(IsMapT01("t01"_h));
    EXPECT_FALSE(IsMapT01("t02"_h));
}

TEST_F(MapQueriesTest, TeleSpotLayoutsSkipSpotsWithoutALayout) {
    std::vector<LayoutPoint> points{{0, 100, 0, 1, 2, 3, 0.5f}, {0, 200, 0, 4, 5, 6, 1.5f}};
    // Teleport spots resolve against their own layout slot. It has the same table type as
    // LayoutConfig but is a separate table, so filling LayoutConfig would not help here.
    GDSLayoutConfig& layouts = Table<GDSLayoutConfig>(GameDataSlot::TeleSpotLayoutConfig);
    layouts.m_points.Init(points.data(), 2);
    layouts.m_points.SortOnce();
    layouts.MarkLoaded(nullptr, 0);
    // {id, {group, ..}, flag, condition, layout id}
    std::vector<TELE_SPOT_INFO> spots{{1, {7, 0, 0, 0}, 0, nullptr, 0},
                                      {2, {7, 0, 0, 0}, 0, nullptr, 999},
                                      {3, {7, 0, 0, 0}, 0, nullptr, 200},
                                      {4, {8, 0, 0, 0}, 0, nullptr, 100}};
    GDSTeleSpot& table = Table<GDSTeleSpot>(GameDataSlot::TeleSpot);
    table.m_spots.Init(spots.data(), 4);
    table.m_spots.SortOnce();
    table.MarkLoaded(nullptr, 0);

    // The -1 values show whether a failed lookup writes to its outputs: after spots 1 and 2 have
    // failed, pos[0] is still -1.
    float pos[3] = {-1, -1, -1};
    float value = -1;
    EXPECT_FALSE(GetTeleSpotLayout(pos, value, 1));  // layout id 0
    EXPECT_FALSE(GetTeleSpotLayout(pos, value, 2));  // no such layout record
    EXPECT_EQ(pos[0], -1.0f);
    EXPECT_TRUE(GetTeleSpotLayout(pos, value, 4));
    EXPECT_EQ(pos[2], 3.0f);
    EXPECT_EQ(value, 0.5f);
    // Spot 1 has layout id 0 and spot 2 names the missing layout 999, so the search goes on to
    // spot 3. Its layout 200 gives x = 4 and the value 1.5.
    EXPECT_TRUE(GetTeleSpotLayoutByGroup(pos, value, 7));  // spots 1 and 2 are skipped
    EXPECT_EQ(pos[0], 4.0f);
    EXPECT_EQ(value, 1.5f);
    EXPECT_FALSE(GetTeleSpotLayoutByGroup(pos, value, 9));
    // Both arrays are locals and die before the fixture's data root, so the tables must let go of
    // them here.
    table.m_spots.Clear();
    layouts.m_points.Clear();
}

TEST_F(MapQueriesTest, CaptionsLayoutIndexesNpcsAndSkillLearnEntries) {
    // Registers the flag whose name hash is the key of the caption entry below. Without it the key
    // would have no global bit to set.
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"cap_seen", 3}});
    std::vector<MapCaptionRecord> captions{{50, 0, 1}};
    std::vector<MapCaptionEntry> entries{{static_cast<int32_t>("cap_seen"_h), 4, MapCaptionEntry::kKeyed, "Harbor", nullptr}};
    GDSMapCaptionConfig& captionTable = Table<GDSMapCaptionConfig>(GameDataSlot::MapCaptionConfig);
    EXPECT_EQ(TakeMapCaption(4, 50), nullptr);  // not loaded
    captionTable.m_captions.Init(captions.data(), 1);
    captionTable.m_captions.SortOnce();
    captionTable.m_entries.Init(entries.data(), 1);
    captionTable.MarkLoaded(nullptr, 0);
    // The first argument must match the entry's second field: 5 finds nothing, 4 finds the text.
    // Taking the text also sets the flag named by the entry's key.
    EXPECT_EQ(TakeMapCaption(5, 50), nullptr);
    EXPECT_STREQ(TakeMapCaption(4, 50), "Harbor");
    const uint32_t seen = "cap_seen"_h;
    EXPECT_TRUE(GetGlobalBitFlag(&seen));
    EXPECT_STREQ(TakeMapCaption(4, 50), "Harbor");  // taken again: the same text, the flag stays set
    EXPECT_TRUE(GetGlobalBitFlag(&seen));
    EXPECT_EQ(TakeMapCaption(4, 51), nullptr);

    std::vector<LayoutPoint> points{{0, 11, 0, 0, 0, 0, 0}, {0, 22, 0, 0, 0, 0, 0}, {0, 22, 0, 0, 0, 0, 0}};
    GDSLayoutConfig& layouts = Table<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    // -1 stands for both a table that is not loaded and an id that is not found.
    EXPECT_EQ(FindLayoutIndex(11), -1);
    layouts.m_points.Init(points.data(), 3);
    layouts.MarkLoaded(nullptr, 0);
    // Id 22 is at positions 1 and 2, and the first one is returned. The points are not sorted
    // here, so the result is a position in the array as installed.
    EXPECT_EQ(FindLayoutIndex(22), 1);
    EXPECT_EQ(FindLayoutIndex(33), -1);

    // The rows are already in id order, so &npcs[1] is still NPC 9 after SortOnce.
    std::vector<NpcBaseRecord> npcs{{5, 0, 50, 0, 0}, {9, 0, 90, 0, 0}};
    GDSNpcConfig& npcTable = Table<GDSNpcConfig>(GameDataSlot::NpcConfig);
    npcTable.m_bases.Init(npcs.data(), 2);
    npcTable.m_bases.SortOnce();
    npcTable.MarkLoaded(nullptr, 0);
    EXPECT_EQ(FindNpcRecord(9), &npcs[1]);
    EXPECT_EQ(FindNpcRecord(0), nullptr);
    EXPECT_EQ(FindNpcRecord(7), nullptr);

    // An entry without a condition counts as open. Of the 300 entries only cfgs[1] is shut, which
    // leaves 299, and the byte wraps that to 43.
    std::vector<SkillLearnCfgRecord> cfgs(300, SkillLearnCfgRecord{1, 0, 0, 0, false, false, nullptr});
    cfgs[1].condition = &kMapQueriesNever;
    GDSCharaSkillLearn& learn = Table<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    EXPECT_EQ(CountOpenSkillLearnEntries(), 0);
    learn.m_lists.skillCfgs.Init(cfgs.data(), 300);
    learn.MarkLoaded(nullptr, 0);
    EXPECT_EQ(CountOpenSkillLearnEntries(), 299 - 256);  // the count is a byte

    learn.m_lists.skillCfgs.Clear();
    npcTable.m_bases.Clear();
    layouts.m_points.Clear();
    captionTable.m_captions.Clear();
    captionTable.m_entries.Clear();
}

// The loaded map's minimap infos by their one-byte id: only with a field world whose current map
// has data, and never for id 0.
TEST(SecondaryMapEntryTest, FoundInTheLoadedMapsMinimapTable) {
    EXPECT_EQ(FindSecondaryMapEntry(1), nullptr);  // no field world
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    auto config = std::make_unique<MapConfigSet>();
    // Declared after config and so destroyed before it. The table must be detached from this array
    // before the test ends.
    MapMinimapInfo infos[2] = {{1, {1, 2, 3, 4}}, {7, {5, 6, 7, 8}}};
    config->minimap.m_infos.Init(infos, 2);
    config->minimap.MarkLoaded(nullptr, 0);
    auto layout = std::make_unique<MapLayoutSet>();
    layout->config = config.get();
    world->SetWorldMapData(layout.get());
    // Map data alone are not enough, because the world has no current map until one is requested.
    EXPECT_EQ(FindSecondaryMapEntry(7), nullptr);  // no current map yet
    // The request goes by position in the map tables, so entry 3 needs its data id before
    // RequestWorldMap(3). The map data are then set once more for the requested map.
    world->GetMapTables().entries[3].dataId = "m01"_h;
    world->RequestWorldMap(3);
    world->SetWorldMapData(layout.get());
    EXPECT_EQ(FindSecondaryMapEntry(7), &infos[1]);
    EXPECT_EQ(FindSecondaryMapEntry(2), nullptr);
    EXPECT_EQ(FindSecondaryMapEntry(0), nullptr);
    // A layout without a config set gives null, although the world and its current map are still
    // there.
    layout->config = nullptr;
    EXPECT_EQ(FindSecondaryMapEntry(7), nullptr);
    config->minimap.m_infos.Init(nullptr, 0);
    // The world is registered by raw pointer, so it must be unregistered before the unique_ptr
    // destroys it.
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
