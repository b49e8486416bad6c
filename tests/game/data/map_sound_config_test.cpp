// The map sound file: music and ambient records with their candidate entries (16-bit counts,
// arrays bounded by them), the first enabled entry and the music choices with the record of
// "all", footstep values in their field order, and sound set levels.
#include "game/data/maps/map_sound_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kMapSoundArea = 12;

class MapSoundConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSMapSoundConfig::GetLoadCallback()(kMapSoundArea, &table, image.data(),
                                                    static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapSoundArea}};
    std::vector<uint8_t> image;
    GDSMapSoundConfig table;
};

TEST_F(MapSoundConfigTest, MusicChoicesFootstepsAndSoundSets) {
    const std::string never = test::ConditionTextPushing(0);
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("MAP_BGM_CONFIG_LIST_BEG").Int(3);
    w.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(1);  // before any record: the first record's array
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(77).Str(never);
    w.Entry("MAP_BGM_CONFIG").Int(static_cast<int32_t>("all"_h));
    w.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(2);  // replaces the array opened before
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(1).Str(never);
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(2).Str(never);
    w.Entry("MAP_BGM_CONFIG").Int(500);
    w.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(3);
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(10).Str(never);
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(11).Str(holds);
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(12).Str("");
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(13).Str("");  // the array is full: refused
    w.Entry("MAP_BGM_CONFIG").Int(600);
    w.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(0);  // no array
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(20).Str("");
    w.Entry("MAP_BGM_CONFIG_LIST_END");
    w.Entry("BTL_BGM_CONFIG_LIST_BEG").Int(2);
    w.Entry("BTL_BGM_CONFIG").Int(static_cast<int32_t>("all"_h));
    w.Entry("BTL_BGM_CONFIG_PARAM_LIST_BEG").Int(70000);  // 16 bits: 4464
    w.Entry("BTL_BGM_CONFIG_PARAM").Int(30).Str("");
    w.Entry("BTL_BGM_CONFIG").Int(9);
    w.Entry("BTL_BGM_CONFIG_PARAM_LIST_BEG").Int(1);
    w.Entry("BTL_BGM_CONFIG_PARAM").Int(31).Str(never);
    w.Entry("BTL_BGM_CONFIG_LIST_END");
    w.Entry("FOOT_SE_CONFIG_LIST_BEG").Int(2);
    w.Entry("FOOT_SE_CONFIG").Int(1).Int(2).Int(3).Int(4);
    w.Entry("FOOT_SE_CONFIG").Int(5).Int(6);
    w.Entry("FOOT_SE_CONFIG_LIST_END");
    w.Entry("SOUND_SET_CONFIG_LIST_BEG").Int(1);
    w.Entry("SOUND_SET_CONFIG").Str("set_a").Str("amb_wind").Str("Windy").Int(75);
    w.Entry("SOUND_SET_CONFIG_LIST_END");
    ASSERT_TRUE(Load(w));

    const MapSoundRecord* all = table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, "all"_h);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->entryCount, 2u);
    EXPECT_EQ(MapSoundRecord::FirstEnabledEntry(all), nullptr);  // every condition fails
    const MapSoundRecord* map500 = table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, 500);
    EXPECT_EQ(MapSoundRecord::FirstEnabledEntry(map500)->sound, 11);
    const MapSoundRecord* map600 = table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, 600);
    EXPECT_EQ(map600->entries, nullptr);
    EXPECT_EQ(map600->entryCount, 0u);
    // "all" gives nothing: the map's own record.
    EXPECT_EQ(table.SelectMapSoundEntry(500)->sound, 11);
    EXPECT_EQ(table.SelectMapSoundEntry(600), nullptr);
    EXPECT_EQ(table.SelectMapSoundEntry(0), nullptr);
    EXPECT_EQ(table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, 0), nullptr);
    EXPECT_EQ(table.GetMapSoundAt(GDSMapSoundConfig::kMapBgm, -1), nullptr);
    EXPECT_EQ(table.GetMapSoundAt(GDSMapSoundConfig::kMapBgm, 3), nullptr);
    EXPECT_NE(table.GetMapSoundAt(GDSMapSoundConfig::kMapBgm, 2), nullptr);
    EXPECT_EQ(table.FindMapSoundRecord(3, 500), nullptr);
    EXPECT_EQ(table.FindFootSeRecord(1), nullptr);  // footsteps carry no key

    const MapSoundRecord* battleAll = table.FindMapSoundRecord(GDSMapSoundConfig::kBattleBgm, "all"_h);
    EXPECT_EQ(battleAll->entryCount, 4464u);
    // The asked record yields nothing: the record of "all".
    EXPECT_EQ(table.SelectBattleSoundEntry(9)->sound, 30);
    EXPECT_EQ(table.SelectBattleSoundEntry(8)->sound, 30);
    EXPECT_EQ(table.m_sounds[GDSMapSoundConfig::kMapSurround].GetCount(), 0u);

    const FootSeRecord* step = table.GetFootSe(0);
    EXPECT_EQ(step->value1, 1);
    EXPECT_EQ(step->stepSound, 2);
    EXPECT_EQ(step->altStepSound, 4);
    EXPECT_EQ(step->secondSound, 3);
    EXPECT_EQ(table.GetFootSe(1)->secondSound, 0);
    EXPECT_EQ(table.GetFootSe(2), nullptr);

    const SoundSetRecord* set = table.FindSoundSetRecord("set_a"_h);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->sound, "amb_wind"_h);
    EXPECT_STREQ(set->name, "Windy");
    EXPECT_FLOAT_EQ(set->level, 0.75f);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.SelectMapSoundEntry(500), nullptr);
}

TEST_F(MapSoundConfigTest, EmptyListsRefuseTheirArrays) {
    cfgw::Writer w;
    w.Entry("MAP_SUR_CONFIG_PARAM_LIST_BEG").Int(2);  // no list: refused
    w.Entry("MAP_SUR_CONFIG_PARAM").Int(1).Str("");
    w.Entry("SOUND_SET_CONFIG_LIST_BEG").Int(0);
    w.Entry("SOUND_SET_CONFIG_LIST_END");  // an empty list sorted: nothing to see
    w.Entry("SOUND_SET_CONFIG_LIST_END");  // never twice
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_soundSets.GetCount(), 0u);
    EXPECT_EQ(table.m_sounds[GDSMapSoundConfig::kMapSurround].GetCount(), 0u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// A list opened again gives back its records' entry arrays with them, and a load that fails gives
// back every array it took.
TEST_F(MapSoundConfigTest, ReopenedListsAndFailedLoadsGiveTheirArraysBack) {
    cfgw::Writer w;
    w.Entry("MAP_BGM_CONFIG_LIST_BEG").Int(1);
    w.Entry("MAP_BGM_CONFIG").Int(7);
    w.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(2);
    w.Entry("MAP_BGM_CONFIG_LIST_BEG").Int(1);  // again: the old record and its array go
    w.Entry("MAP_BGM_CONFIG").Int(8);
    w.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(1);
    w.Entry("MAP_BGM_CONFIG_PARAM").Int(3).Str("");
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, 7), nullptr);
    ASSERT_NE(table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, 8), nullptr);
    EXPECT_EQ(table.FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, 8)->entryCount, 1u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // A file cut short fails the load after the arrays were taken.
    cfgw::Writer bad;
    bad.Entry("MAP_BGM_CONFIG_LIST_BEG").Int(1);
    bad.Entry("MAP_BGM_CONFIG").Int(7);
    bad.Entry("MAP_BGM_CONFIG_PARAM_LIST_BEG").Int(2);
    std::vector<uint8_t> cut = bad.Build();
    cut.resize(cut.size() - 8);  // cut: the walk fails
    GDSMapSoundConfig other;
    GDSMapSoundConfig::GetLoadCallback()(kMapSoundArea, &other, cut.data(),
                                         static_cast<uint32_t>(cut.size()));
    other.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
