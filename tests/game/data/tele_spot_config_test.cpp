// The teleport spot file: spots with their name hashes, flag and condition, spot hashes, map
// records written by two entries (the run entry moves on), refused openings, and spot counting
// over the loaded table through the root.
#include "game/data/maps/tele_spot_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Writes a teleport spot file in memory, loads it through the class's own load callback and looks
// up spots and maps in the result. Map records don't hold their spots: each has a start and a
// count into one shared list of spot hashes, which the lookups go through. The file mixes good
// entries with refused ones, so the expected values also show what a bad entry leaves behind. The
// second test loads the same file into the root's table, because the spot counter reads from there
// and not from a table passed to it.
constexpr uint8_t kTeleSpotArea = 14;

class TeleSpotConfigTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Keeps the built bytes in the fixture, not in a local, so they stay alive after the load.
    // Members are destroyed in reverse order, so table goes before image.
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSTeleSpot::GetLoadCallback()(kTeleSpotArea, &table, image.data(),
                                              static_cast<uint32_t>(image.size()));
    }
    std::vector<uint8_t> image;
    GDSTeleSpot table;
};

cfgw::Writer TeleSpotFile() {
    cfgw::Writer w;
    w.Entry("TELE_SPOT_INFO_LIST_BEG").Int(2);
    w.Entry("TELE_SPOT_INFO").Str("spot_b").Str("n2").Str("n3").Str("n4").Str("").Str("flag_b")
        .Str(test::ConditionTextPushing(0)).Str("n7");
    // Numbers stand where the first spot has strings. They are stored as they are, while strings
    // are hashed.
    w.Entry("TELE_SPOT_INFO").Str("spot_a").Int(2).Int(3).Int(4).Int(5).Str("flag_a").Str("").Int(7);
    w.Entry("TELE_SPOT_INFO_LIST_END");
    w.Entry("TELE_SPOT_MAP_DATA_LIST_BEG").Int(-1);  // refused: the list stays empty
    w.Entry("TELE_SPOT_MAP_DATA").Str("spot_a");
    w.Entry("TELE_SPOT_MAP_DATA_LIST_BEG").Int(3);
    w.Entry("TELE_SPOT_MAP_DATA").Str("spot_a");
    w.Entry("TELE_SPOT_MAP_DATA").Str("spot_b");
    w.Entry("TELE_SPOT_MAP_DATA").Str("spot_a");
    w.Entry("TELE_SPOT_MAP_DATA_LIST_END");
    w.Entry("TELE_SPOT_MAP_INFO_LIST_BEG").Int(2);
    w.Entry("TELE_SPOT_MAP_INFO").Int(90);
    w.Entry("TELE_SPOT_MAP_INFO").Int(10);  // overwrites the first
    // Start 1 and count 5 reach for entries 1 to 5, but the list has only 0 to 2.
    w.Entry("TELE_SPOT_MAP_INFO_REF_DATA").Int(1).Int(5);  // runs past the hash list
    w.Entry("TELE_SPOT_MAP_INFO").Int(20);
    w.Entry("TELE_SPOT_MAP_INFO_REF_DATA").Int(0).Int(1);
    w.Entry("TELE_SPOT_MAP_INFO_REF_DATA").Int(0).Int(1);  // past the list: refused
    w.Entry("TELE_SPOT_MAP_INFO_LIST_END");
    return w;
}

TEST_F(TeleSpotConfigTest, SpotsHashesAndMaps) {
    ASSERT_TRUE(Load(TeleSpotFile()));
    EXPECT_FALSE(table.m_spots.IsSorted());
    const TELE_SPOT_INFO* b = table.FindTeleSpot("spot_b"_h);
    // Equal to the start of the list because spot_b was written first and loading did not reorder
    // it.
    ASSERT_EQ(b, table.m_spots.Data());  // file order, by scan
    EXPECT_EQ(b->names[0], "n2"_h);
    EXPECT_EQ(b->names[3], 0u);  // an empty name
    EXPECT_EQ(b->flagNameHash, "flag_b"_h);
    EXPECT_FALSE(EvaluateCondition(b->condition));
    EXPECT_EQ(b->seventhName, "n7"_h);
    const TELE_SPOT_INFO* a = table.FindTeleSpot("spot_a"_h);
    EXPECT_EQ(a->names[0], 2u);
    EXPECT_EQ(a->condition, nullptr);
    EXPECT_EQ(a->seventhName, 7u);
    EXPECT_EQ(table.FindTeleSpot(0), nullptr);

    // Three, not four: the entry written after the refused opening was not kept.
    ASSERT_EQ(table.m_spotHashes.GetCount(), 3u);
    EXPECT_EQ(table.FindTeleSpotMap(90), nullptr);
    const TELE_SPOT_MAP_INFO* ten = table.FindTeleSpotMap(10);
    ASSERT_NE(ten, nullptr);
    // Index 0 is counted from the record's start of 1, so it gives hash entry 1, spot_b. Index 1
    // gives entry 2, and index 2 would be entry 3, past the end.
    EXPECT_EQ(table.GetMapSpotHash(ten, 0)->spotHash, "spot_b"_h);
    EXPECT_EQ(table.GetMapSpotHash(ten, 1)->spotHash, "spot_a"_h);
    EXPECT_EQ(table.GetMapSpotHash(ten, 2), nullptr);  // outside the hash list
    EXPECT_EQ(table.GetMapSpotHash(table.FindTeleSpotMap(20), 0)->spotHash, "spot_a"_h);
    table.Release();
    EXPECT_EQ(table.FindTeleSpotMap(10), nullptr);
}

TEST_F(TeleSpotConfigTest, OpenSpotsCountedThroughTheRoot) {
    GDSTeleSpot* rootTable = Root().GetTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    ASSERT_NE(rootTable, nullptr);
    image = TeleSpotFile().Build();
    ASSERT_TRUE(GDSTeleSpot::GetLoadCallback()(kTeleSpotArea, rootTable, image.data(),
                                               static_cast<uint32_t>(image.size())));
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flag_a", 4}, {"flag_b", 5}});
    // Both flags are known but neither is set, so no spot counts yet.
    EXPECT_EQ(CountTeleSpots(0), 0);
    const uint32_t flagA = "flag_a"_h;
    SetGlobalBitFlag(&flagA, 1);
    // Only spot_a is added: its flag is now set and it has no condition. The flag of spot_b is
    // still clear, and its condition pushes 0.
    EXPECT_EQ(CountTeleSpots(0), 1);
    rootTable->Release();
    EXPECT_EQ(CountTeleSpots(0), 0);
}

}  // namespace
}  // namespace vesk
