// The random dungeon environment file read back (staged): index entries filled by their "_REF_"
// entries (an index without one is overwritten), the sorted index lists, range lookups by floor
// with runs cut at their list, enemy types, floor runs, slot blocks with their index checks and
// flag bits, optional rate values, the orb box item's sixth value, and refused files.
#include "game/data/dungeon/random_dungeon_env_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
// Builds one large environment file that mixes valid entries with ones the reader must refuse or
// trim, loads it through the callback and checks the records, slots and lookups against it. Many
// expectations depend on positions in that file: index entries name runs by start and count, so
// adding or moving a data entry shifts what the lookups return. The fixture holds the allocator,
// the image and the table for each test, and the live block count shows whether everything was
// given back.
constexpr uint8_t kRandomDungeonEnvArea = 8;

// Members are destroyed in reverse order, so the table goes first, while its image, the allocator
// scope and the allocator still exist. Keep the table declared last.
class RandomDungeonEnvFileTest : public ::testing::Test {
protected:
    // Building into the member keeps the file's bytes alive after the load returns. A second call
    // replaces them, so release the table before loading again.
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSRandomDungeonEnvConfig::GetLoadCallback()(kRandomDungeonEnvArea, &table, image.data(),
                                                            static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kRandomDungeonEnvArea}};
    std::vector<uint8_t> image;
    GDSRandomDungeonEnvConfig table;
};

cfgw::Writer DungeonEnvFile() {
    cfgw::Writer w;
    w.Entry("RD_HAPPEN_FLR_BASE_DATA_LIST_BEG").Int(4);
    // Each record holds its floor, then floor + 1 as the chance, then 52 weights equal to their
    // own position. Record 3 therefore has floor 20, chance 21 and a last weight of 51.
    for (int floor : {0, 5, 10, 20}) {
        auto& e = w.Entry("RD_HAPPEN_FLR_BASE_DATA").Int(floor).Int(floor + 1);
        for (int t = 0; t < 52; ++t) e.Int(t);
    }
    w.Entry("RD_HAPPEN_FLR_BASE_DATA_LIST_END");
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_LIST_BEG").Int(3);
    w.Entry("RD_HAPPEN_FLR_BASE_INFO").Int(9);
    w.Entry("RD_HAPPEN_FLR_BASE_INFO").Int(2);  // overwrites 9: only the "_REF_" moves on
    // Closes the entry for dungeon 2 with start 1 and count 2, which covers data records 1 and 2,
    // floors 5 and 10.
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_REF_DATA").Int(1).Int(2);
    w.Entry("RD_HAPPEN_FLR_BASE_INFO").Int(1);
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_REF_DATA").Int(2).Int(9);  // cut at the data list's end
    w.Entry("RD_HAPPEN_FLR_BASE_INFO").Int(3);
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_REF_DATA").Int(40).Int(2);  // starts past the list
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_REF_DATA").Int(0).Int(1);  // past the count
    w.Entry("RD_HAPPEN_FLR_BASE_INFO_LIST_END");

    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_BEG").Int(2);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_DATA").Int(0).Int(11).Int(12).Int(13).Int(14).Int(15);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_DATA").Int(8).Int(21).Int(22).Int(23).Int(24).Int(25);
    // Lookups go through three levels: the info entry for dungeon 7 names a run of types, and each
    // type names a run of data records. Type 1 starts at record 5 of a list of two, so it finds no
    // enemies.
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_BEG").Int(2);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_TYPE").Int(1);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA").Int(5).Int(1);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_TYPE").Int(0x102);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA").Int(0).Int(2);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_BEG").Int(1);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_INFO").Int(7);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE").Int(0).Int(2);
    w.Entry("RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_END");

    w.Entry("RD_BOSS_FLOOR_FLOOR_LIST_BEG").Int(3);
    for (int floor : {10, 20, 0x11E}) w.Entry("RD_BOSS_FLOOR_FLOOR").Int(floor);
    w.Entry("RD_BOSS_FLOOR_INFO_LIST_BEG").Int(1);
    w.Entry("RD_BOSS_FLOOR_INFO").Int(7);
    // Start 1 and count 5 are cut to the two floors left in the list, 20 and 0x1E (the low byte of
    // 0x11E). Floor 10 at place 0 lies outside the run, so it is no boss floor for dungeon 7.
    w.Entry("RD_BOSS_FLOOR_INFO_REF_FLOOR").Int(1).Int(5);
    w.Entry("RD_BOSS_FLOOR_INFO_LIST_END");
    w.Entry("RD_VUDORARI_FLOOR_INFO_LIST_BEG").Int(1);
    w.Entry("RD_TUTORIAL_FLOOR_INFO").Int(7);  // no tutorial list: refused

    w.Entry("RD_CURE_ST_MOMO_INFO_LIST_BEG").Int(2);
    // Only the low 16 bits of the second value are kept, so 0x10005 reads back as 5.
    w.Entry("RD_CURE_ST_MOMO_INFO").Int(3).Int(0x10005);
    w.Entry("RD_CURE_ST_MOMO_INFO").Int(6).Int(7);
    w.Entry("RD_DANGER_LV_ENV_INFO_LIST_BEG").Int(2);
    // Written in descending order so that the list end has something to sort: level 2 must come
    // out first.
    w.Entry("RD_DANGER_LV_ENV_INFO").Int(4).Float(2.5f);
    w.Entry("RD_DANGER_LV_ENV_INFO").Int(2).Float(0.5f);
    w.Entry("RD_DANGER_LV_ENV_INFO_LIST_END");
    w.Entry("RD_NPC_ORB_REQ_NUM_INFO_LIST_BEG").Int(1);
    w.Entry("RD_NPC_ORB_REQ_NUM_INFO").Str("npc_orb").Int(-3);
    w.Entry("RD_NPC_ORB_REQ_NUM_INFO_LIST_END");

    w.Entry("RD_VALUE_INFO").Int(12).Float(1.25f);
    w.Entry("RD_VALUE_INFO").Int(13).Float(9.0f);  // past the 13 slots: refused
    w.Entry("RD_TBOX_DANGER_INFO").Int(18).Int(0x1FF).Int(77);
    w.Entry("RD_TBOX_DANGER_INFO").Int(19).Int(1).Int(1);  // refused
    // Slot 5: flags 0 and 12 (with its name); the second entry adds flag 2 and drops the name.
    {
        // The integer after the float is flag 0. The loop writes flags 1 to 11 as zeros, and the
        // last integer is flag 12, which makes the reader take the name behind it.
        auto& e = w.Entry("RD_FLOOR_TOPICS_INFO").Int(5).Int(1).Int(2).Int(3).Int(4).Float(0.5f).Int(1);
        for (int flag = 1; flag < 12; ++flag) e.Int(0);
        e.Int(1).Str("topic_name");
    }
    // The three integers after the float are flags 0, 1 and 2, with values 0, 2 and 1. The 0 does
    // not clear the flag 0 set earlier, and the 2 does not set flag 1. The entry replaces the
    // hashes and the float but only adds flag bits, leaving 1 + 4 + 4096 = 4101.
    w.Entry("RD_FLOOR_TOPICS_INFO").Int(5).Int(5).Int(6).Int(7).Int(8).Float(1.5f).Int(0).Int(2).Int(1);
    w.Entry("RD_FLOOR_TOPICS_INFO").Int(52).Int(0).Int(0).Int(0).Int(0).Float(0);  // refused

    w.Entry("RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG").Int(1);
    // The second value keeps only its low part, so 0x10002 becomes 2. The sixth is -1, and a
    // negative one is replaced by the fifth, here 2.
    w.Entry("RD_TOTAL_ORB_TBOX_ITEM").Int(-9).Int(0x10002).Int(3).Int(4).Int(2).Int(-1)
        .Str(test::ConditionTextPushing(0));
    w.Entry("RD_TOTAL_ORB_TBOX_ITEM").Int(1);  // past the count
    w.Entry("RD_TOTAL_ORB_TBOX_INFO_LIST_BEG").Int(1);
    w.Entry("RD_TOTAL_ORB_TBOX_INFO").Int(1).Int(2).Str("box").Int(4);
    w.Entry("RD_TOTAL_ORB_TBOX_INFO_REF_ITEM").Int(0).Int(1);
    w.Entry("RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG").Int(2);
    w.Entry("RD_MAP_TYPE_RND_RATE_RATE").Int(100).Int(1).Int(2);  // three values
    {
        // 200 is followed by fifteen values, 2 to 16, which fill the record completely: the last
        // one lands in groups[2][3]. The short record before it leaves its remaining places at 0.
        auto& e = w.Entry("RD_MAP_TYPE_RND_RATE_RATE").Int(200);
        for (int v = 2; v <= 16; ++v) e.Int(v);
    }
    return w;
}

TEST_F(RandomDungeonEnvFileTest, ListsSlotsAndLookupsReadBack) {
    ASSERT_TRUE(Load(DungeonEnvFile()));
    ASSERT_TRUE(table.IsLoaded());
    // Index: 2 (the overwritten 9), 1, 3; sorted at the list end.
    ASSERT_EQ(table.m_happenIndex.GetCount(), 3u);
    EXPECT_EQ(table.m_happenIndex.Data()[0].id, 1u);
    EXPECT_EQ(table.FindFloorBaseGroup(9), nullptr);
    // Dungeon 2: data 1-2 (floors 5, 10): below the first floor the run's first.
    const RandomDungeonHappenRecord* data = table.m_happenData.Data();
    // Floor 1 lies below both floors of the run (5 and 10), so the first record is returned rather
    // than null. Floor 12 takes the last record whose floor is not above it, the one for 10.
    EXPECT_EQ(table.FindFloorBaseData(2, 1), &data[1]);
    EXPECT_EQ(table.FindFloorBaseData(2, 12), &data[2]);
    EXPECT_EQ(table.FindFloorBaseData(1, 200), &data[3]);  // run 2+9 cut at the list end
    EXPECT_EQ(table.FindFloorBaseData(3, 0), nullptr);
    EXPECT_EQ(table.FindFloorBaseData(0, 0), nullptr);
    EXPECT_EQ(data[3].chance, 21);
    EXPECT_EQ(data[3].topicWeights[51], 51);

    // Strong enemies of dungeon 7, type 2 (low 8 bits of 0x102): data 0-1 by floor.
    EXPECT_EQ(table.GetPowEnemy(7, 2, 3, 0), 11u);
    EXPECT_EQ(table.GetPowEnemy(7, 2, 9, 4), 25u);
    EXPECT_EQ(table.GetPowEnemy(7, 2, 9, 5), 0u);  // place past the five
    EXPECT_EQ(table.GetPowEnemy(7, 1, 9, 0), 0u);  // its run starts past the data
    // The file has no extra enemy entries, so the lookup gives 0 even though dungeon 7 has strong
    // enemies of this type.
    EXPECT_EQ(table.GetExtraEnemy(7, 2, 9, 0), 0u);
    EXPECT_TRUE(table.IsBossFloor(7, 20));
    EXPECT_TRUE(table.IsBossFloor(7, 0x1E));
    EXPECT_FALSE(table.IsBossFloor(7, 10));
    EXPECT_FALSE(table.IsTutorialFloor(7, 20));

    // Rows start at 3 and 6. A key below the first row still gets that row, and 9 gets the row for
    // 6.
    EXPECT_EQ(table.FindCureStatueRow(0)->value, 5);
    EXPECT_EQ(table.FindCureStatueRow(9)->value, 7);
    EXPECT_EQ(table.m_dangerLevels.Data()[0].level, 2);
    EXPECT_FLOAT_EQ(table.GetDangerLevelValue(4), 2.5f);
    // Danger levels match exactly: 3 lies between the stored 2 and 4 and gets the default 1.0, not
    // a neighbour's value.
    EXPECT_FLOAT_EQ(table.GetDangerLevelValue(3), 1.0f);
    ASSERT_NE(table.FindOrbRequirement(varo::HashName("npc_orb")), nullptr);

    EXPECT_FLOAT_EQ(table.GetValueSlot(12), 1.25f);
    EXPECT_EQ(table.GetValueSlot(13), 0.0f);
    ASSERT_NE(table.GetValueEntry(18), nullptr);
    EXPECT_EQ(table.GetValueEntry(18)->index, 18);
    EXPECT_EQ(table.GetValueEntry(18)->value, 0xFF);
    EXPECT_EQ(table.GetValueEntry(18)->hash, 77u);
    EXPECT_EQ(table.GetValueEntry(19), nullptr);
    const RandomDungeonTopicSlot* topic = table.GetFixedEntry(5);
    EXPECT_EQ(topic->hashes[0], 5u);
    EXPECT_FLOAT_EQ(topic->value, 1.5f);
    // Bit 12 survives the second entry although the name hash is cleared, so a set flag 12 does
    // not guarantee a nonzero hash.
    EXPECT_EQ(topic->flags, (1u << 0) | (1u << 2) | (1u << 12));
    EXPECT_EQ(topic->flag12Hash, 0u);  // cleared by the second entry
    EXPECT_TRUE(table.TestFixedEntryFlag(5, 12));
    EXPECT_FALSE(table.TestFixedEntryFlag(5, 1));
    // An index past the 52 slots falls back to slot 0 while the table is loaded. After Release the
    // same call returns null, even for a valid index.
    EXPECT_EQ(table.GetFixedEntry(60), table.GetFixedEntry(0));

    const RandomDungeonOrbBoxItem& item = table.m_orbBoxItems.Data()[0];
    EXPECT_EQ(item.value1, -9);
    EXPECT_EQ(item.value2, 2);
    EXPECT_EQ(item.value5, 2);
    EXPECT_EQ(item.value6, 2);  // negative: the fifth value
    EXPECT_FALSE(EvaluateCondition(item.condition));
    EXPECT_EQ(table.m_orbBoxIndex.Data()[0].count, 1);
    EXPECT_EQ(table.m_orbBoxIndex.Data()[0].hash3, varo::HashName("box"));
    const RandomDungeonRateRecord* rates = table.m_mapTypeRates.Data();
    EXPECT_EQ(rates[0].values[1], 2);
    EXPECT_EQ(rates[0].values[2], 0);
    EXPECT_EQ(rates[0].groups[2][3], 0);
    EXPECT_EQ(rates[1].groups[2][3], 16);

    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetFixedEntry(5), nullptr);
    // The slot array is read directly here because GetFixedEntry returns null on an unloaded table
    // and could not show that the slots were cleared.
    EXPECT_EQ(table.m_topicSlots[5].flags, 0);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(RandomDungeonEnvFileTest, TopicFlagTwelveReadsItsNameOnlyWhenSet) {
    cfgw::Writer w;
    {
        auto& e = w.Entry("RD_FLOOR_TOPICS_INFO").Int(1).Int(0).Int(0).Int(0).Int(0).Float(0);
        for (int flag = 0; flag < 12; ++flag) e.Int(0);
        e.Int(1).Str("named");
    }
    {
        auto& e = w.Entry("RD_FLOOR_TOPICS_INFO").Int(2).Int(0).Int(0).Int(0).Int(0).Float(0);
        for (int flag = 0; flag < 13; ++flag) e.Int(0);
        // Flag 12 is 0 here, so the name behind it must stay unread and the hash stays 0.
        e.Str("ignored");
    }
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.GetFixedEntry(1)->flag12Hash, varo::HashName("named"));
    EXPECT_EQ(table.GetFixedEntry(1)->flags, 1u << 12);
    EXPECT_EQ(table.GetFixedEntry(2)->flag12Hash, 0u);
    EXPECT_EQ(table.GetFixedEntry(2)->flags, 0u);
}

TEST_F(RandomDungeonEnvFileTest, RefusedFilesLeaveTheTableUntouched) {
    const cfgw::Writer w = DungeonEnvFile();
    const std::string text = w.BuildText().value_or("");
    // The text form of the same entries must be refused, since the callback accepts the built
    // binary image. The cast is needed because the callback takes a pointer to non-const data.
    EXPECT_FALSE(GDSRandomDungeonEnvConfig::GetLoadCallback()(
        kRandomDungeonEnvArea, &table, const_cast<char*>(text.data()), static_cast<uint32_t>(text.size())));
    EXPECT_FALSE(table.IsLoaded());
    // The cuts fall at different depths of the file. Whether a cut file loads is left open; what
    // counts is that no block stays behind, whether the load failed or was released.
    for (size_t cut : {size_t{20}, size_t{300}, size_t{1000}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        image = w.Build(knobs);
        if (GDSRandomDungeonEnvConfig::GetLoadCallback()(kRandomDungeonEnvArea, &table, image.data(),
                                                         static_cast<uint32_t>(image.size()))) {
            table.Release();
        }
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk
