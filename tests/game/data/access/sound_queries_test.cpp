// Map music, ambient and battle music choices with the shared "all" record, and motion sound
// records with one redirect step.
#include "game/save/access/sound_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/effects/effect_config.h"
#include "game/data/maps/map_sound_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Installs small map sound lists and a motion sound table in a game data root and checks which
// entry or record the sound queries pick. Entries carrying the condition below are passed over,
// while those with a null condition hold; the differing sound numbers tell which entry was chosen.
// Install swaps in one list at a time, so a test can change the shared "all" record and ask again.
const ConditionBuffer kSoundQueriesNever{1, 0, 0, {0}};

class SoundQueriesTest : public ::testing::Test {
protected:
    // Each list from {id, entries}; ids are installed sorted.
    void Install(GDSMapSoundConfig::SoundList list, std::vector<MapSoundRecord> records) {
        // Moving in the new rows frees those of an earlier Install, to which the list still
        // points. Init must follow before a query runs.
        m_records[list] = std::move(records);
        TRecordList<MapSoundRecord>& l = Sounds().m_sounds[list];
        l.Init(m_records[list].data(), static_cast<uint32_t>(m_records[list].size()));
        l.SortOnce();
        // This marks the whole table loaded, so lists that were not installed are from now on
        // asked too, and found empty.
        Sounds().MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        // The vectors are declared after the data root and go first, so the lists must let go of
        // the rows here.
        for (auto& l : Sounds().m_sounds) l.Clear();
    }
    GDSMapSoundConfig& Sounds() { return *m_data.Root().GetTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig); }

    test::PlayDataRootFixture m_data;
    std::vector<MapSoundRecord> m_records[3];
    MapSoundEntry m_never[1] = {{1, &kSoundQueriesNever}};
    MapSoundEntry m_allHolds[2] = {{2, &kSoundQueriesNever}, {3, nullptr}};
    MapSoundEntry m_own[2] = {{4, &kSoundQueriesNever}, {5, nullptr}};
};

TEST_F(SoundQueriesTest, MapMusicNeedsTheAllRecordAndPrefersIt) {
    const int32_t all = static_cast<int32_t>("all"_h);
    EXPECT_EQ(SelectMapSoundEntry(7), nullptr);  // not loaded
    Install(GDSMapSoundConfig::kMapBgm, {{7, 2, m_own}});
    // Record 7 has an entry that holds (sound 5), yet the answer is null: without "all" the map's
    // own record is not used.
    EXPECT_EQ(SelectMapSoundEntry(7), nullptr);  // no "all" record at all
    Install(GDSMapSoundConfig::kMapBgm, {{7, 2, m_own}, {all, 1, m_never}});
    EXPECT_EQ(SelectMapSoundEntry(7)->sound, 5);
    EXPECT_EQ(SelectMapSoundEntry(0), nullptr);
    Install(GDSMapSoundConfig::kMapBgm, {{7, 2, m_own}, {all, 2, m_allHolds}});
    // Both records have an entry that holds now, and the 3 from "all" wins over the map's own 5.
    EXPECT_EQ(SelectMapSoundEntry(7)->sound, 3);
    EXPECT_EQ(SelectMapSoundEntry(8)->sound, 3);
}

TEST_F(SoundQueriesTest, BattleMusicFallsBackToAllAndAmbientHasNoFallback) {
    const int32_t all = static_cast<int32_t>("all"_h);
    Install(GDSMapSoundConfig::kBattleBgm, {{7, 2, m_own}, {8, 1, m_never}, {all, 2, m_allHolds}});
    EXPECT_EQ(SelectBattleSoundEntry(7)->sound, 5);
    // Record 8 exists but its one entry does not hold, so the choice goes on to "all" just as for
    // an id without a record.
    EXPECT_EQ(SelectBattleSoundEntry(8)->sound, 3);
    EXPECT_EQ(SelectBattleSoundEntry(0)->sound, 3);
    Install(GDSMapSoundConfig::kMapSurround, {{7, 2, m_own}, {all, 2, m_allHolds}});
    EXPECT_EQ(SelectAmbientSoundEntry(7)->sound, 5);
    EXPECT_EQ(SelectAmbientSoundEntry(9), nullptr);
    EXPECT_EQ(SelectAmbientSoundEntry(0), nullptr);

    EXPECT_EQ(FirstEnabledEntryOf(m_own, 2), &m_own[1]);
    // The entry that holds is at index 1, outside a count of 1, so the count bounds the search.
    EXPECT_EQ(FirstEnabledEntryOf(m_own, 1), nullptr);
    EXPECT_EQ(FirstEnabledEntryOf(nullptr, 2), nullptr);
    const MapSoundRecord empty{1, 3, nullptr};
    EXPECT_EQ(FirstEnabledEntry(&empty), nullptr);
}

TEST(MotionSeQueriesTest, OneRedirectStepOnly) {
    test::PlayDataRootFixture data;
    // a -> b -> c; d -> missing.
    std::vector<MotionSoundModel> models{{nullptr, "a", "a"_h, "b"_h, nullptr, 0},
                                         {nullptr, "b", "b"_h, "c"_h, nullptr, 0},
                                         {nullptr, "c", "c"_h, 0, nullptr, 0},
                                         {nullptr, "d", "d"_h, "zz"_h, nullptr, 0}};
    auto& table = *data.Root().GetTable<GDSMotionSoundConfig>(GameDataSlot::EffectMotionSEConfig);
    table.m_models.Init(models.data(), 4);
    table.m_models.SortOnce();
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(GetMotionSeTable(1), &table);
    EXPECT_EQ(GetMotionSeTable(4), nullptr);
    EXPECT_STREQ(FindMotionSeRecord(1, "a"_h)->name, "b");
    EXPECT_STREQ(FindMotionSeRecord(1, "c"_h)->name, "c");
    // The redirect target is missing, and the answer is null, not the record "d" itself.
    EXPECT_EQ(FindMotionSeRecord(1, "d"_h), nullptr);
    EXPECT_EQ(FindMotionSeRecord(0, "a"_h), nullptr);  // another kind's table
    EXPECT_EQ(FindMotionSeRecord(4, "a"_h), nullptr);
    // The models vector is destroyed before the data root, so the table must drop its pointer
    // first.
    table.m_models.Clear();
}

}  // namespace
}  // namespace vesk
