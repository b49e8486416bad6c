// Flags by name over the root's flag tables and flag status: each family reaches its own set,
// neutral answers for missing tables and names, and the limits tested before the flag status.
#include "game/save/flags/flag_queries.h"

#include <gtest/gtest.h>

#include "engine/foundation/bad_data.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/game_data_container.h"
#include "tests/support/name_hash.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::H;

// The root set up as at start-up; lists are installed from {name, index, count} rows.
class FlagQueriesTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    using Row = FlagRow;
    // Installs rows as one list of the given table. With sorted false the list is marked unsorted,
    // and the lookups must still find its names.
    void AddList(GameDataSlot table, uint8_t list, const std::vector<Row>& rows, bool sorted = true) {
        SetFlags(table, list, rows, sorted);
    }
    // Refers to the flag status inside the root, so a test can set or read a flag by index without
    // going through the name lookup it is checking.
    CGDDFlagStatus& m_status = Data().flagStatus;
    static constexpr GameDataSlot m_flags = GameDataSlot::FlagConfig;
    static constexpr GameDataSlot m_mapFlags = GameDataSlot::MapFlagConfig;
};

// Gives every family one name with its own index, writes through the setters, then checks the
// storage and the getters separately. A setter and getter that agreed on the wrong set would pass
// a plain round trip but fail the storage check.
TEST_F(FlagQueriesTest, EachFamilyReachesItsOwnSet) {
    AddList(m_flags, kFlagListGlobalBit, {{"flg_a", 7}});
    AddList(m_flags, kFlagListGlobalByte, {{"byte_a", 639}}, false);
    AddList(m_flags, kFlagListInt, {{"int_a", 63}});
    AddList(m_flags, kFlagListMapGimmick, {{"gim_a", 5}});
    // This list names two sets: the learn flag and the new flag of a skill both use index 255 from
    // it.
    AddList(m_flags, kFlagListSkill, {{"skill_a", 255}});
    AddList(m_flags, kFlagListLeafBook, {{"leaf_a", 639}});
    AddList(m_flags, kFlagListEquipDev, {{"dev_a", 511}});
    AddList(m_flags, kFlagListNew, {{"new_a", 1559}});
    AddList(m_flags, kFlagListArmyBattle, {{"army_a", 127}});
    AddList(m_flags, kFlagListTempBit, {{"tmp_a", 255}});
    AddList(m_flags, kFlagListTempByte, {{"tmpb_a", 127}});
    AddList(m_flags, kFlagListTempMissionBit, {{"mis_a", 3}});
    AddList(m_flags, kFlagListTempMissionByte, {{"misb_a", 31}});
    // The temporary map flags take their names from the other table, so these two lists go into
    // the map slot.
    AddList(m_mapFlags, kFlagListTempMapBit, {{"map_a", 9}});
    AddList(m_mapFlags, kFlagListTempMapByte, {{"mapb_a", 31}});
    // The queries take a pointer to the name hash, so each hash needs a variable of its own.
    const uint32_t a = H("flg_a"), byteA = H("byte_a"), intA = H("int_a"), gim = H("gim_a"),
                   skill = H("skill_a");
    const uint32_t leaf = H("leaf_a"), dev = H("dev_a"), nw = H("new_a"), army = H("army_a"),
                   tmp = H("tmp_a");
    const uint32_t tmpb = H("tmpb_a"), mis = H("mis_a"), misb = H("misb_a"), map = H("map_a"),
                   mapb = H("mapb_a");

    SetGlobalBitFlag(&a, 1);
    // Wider than a byte on purpose: 0x1FE keeps its low 8 bits and reads back as 0xFE.
    SetGlobalByteFlag(&byteA, 0x1FE);
    SetGlobalIntFlag(&intA, -42);
    SetGlobalMapGimmickFlag(&gim, 3);
    // This setter takes no value, it can only turn the flag on.
    SetGlobalSkillLearnFlag(&skill);
    SetGlobalLeafBookFlag(&leaf, 1);
    SetGlobalEquipDevFlag(&dev);
    SetGlobalNewFlag(&nw);
    SetGlobalArmyBattleFlag(&army, 1);
    SetTempBitFlag(&tmp, 1);
    SetTempByteFlag(&tmpb, 9);
    SetTempMissionBitFlag(&mis, 1);
    SetTempMissionByteFlag(&misb, 8);
    SetTempMapBitFlag(&map, 1);
    SetTempMapByteFlag(&mapb, 7);

    // Read by index from the stored sets, which ties each list to the right member and each name
    // to the index in its row.
    const CGDDFlagStatus::PERMANENT& p = m_status.m_Permanent;
    EXPECT_TRUE(p.m_globalBitFlag.Test(7));
    EXPECT_EQ(p.m_globalByteFlag[639], 0xFE);
    EXPECT_EQ(p.m_globalIntFlag[63], -42);
    EXPECT_EQ(p.m_globalMapGimmickFlag[5], 3);
    EXPECT_TRUE(p.m_globalSkillLearnFlag.Test(255));
    // Learning a skill must not also mark it new, although both flags share the name and index
    // 255.
    EXPECT_FALSE(p.m_globalSkillNewFlag.Test(255));
    EXPECT_TRUE(p.m_globalLeafBookFlag.Test(639));
    EXPECT_TRUE(p.m_globalEquipDevFlag.Test(511));
    EXPECT_TRUE(p.m_globalNewFlag.Test(1559));
    EXPECT_TRUE(p.m_globalArmyBattleFlag.Test(127));
    EXPECT_TRUE(m_status.m_tempBitFlag.Test(255));
    EXPECT_EQ(m_status.m_tempByteFlag[127], 9);
    EXPECT_TRUE(m_status.m_tempMissionBitFlag.Test(3));
    EXPECT_EQ(m_status.m_tempMissionByteFlag[31], 8);
    EXPECT_TRUE(m_status.m_tempMapBitFlag.Test(9));
    EXPECT_EQ(m_status.m_tempMapByteFlag[31], 7);

    EXPECT_TRUE(GetGlobalBitFlag(&a));
    EXPECT_EQ(GetGlobalByteFlag(&byteA), 0xFE);
    EXPECT_EQ(GetGlobalIntFlag(&intA), -42);
    EXPECT_EQ(GetGlobalMapGimmickFlag(&gim), 3);
    EXPECT_TRUE(GetGlobalSkillLearnFlag(&skill));
    EXPECT_FALSE(GetGlobalSkillNewFlag(&skill));
    SetGlobalSkillNewFlag(&skill);
    EXPECT_TRUE(GetGlobalSkillNewFlag(&skill));
    EXPECT_TRUE(GetGlobalLeafBookFlag(&leaf));
    EXPECT_TRUE(GetGlobalEquipDevFlag(&dev));
    EXPECT_TRUE(GetGlobalNewFlag(&nw));
    EXPECT_TRUE(GetGlobalArmyBattleFlag(&army));
    EXPECT_TRUE(GetTempBitFlag(&tmp));
    EXPECT_EQ(GetTempByteFlag(&tmpb), 9);
    EXPECT_TRUE(GetTempMapBitFlag(&map));
    EXPECT_EQ(GetTempMapByteFlag(&mapb), 7);
    EXPECT_TRUE(GetTempMissionBitFlag(&mis));
    EXPECT_EQ(GetTempMissionByteFlag(&misb), 8);
    // Clears the mission bits and the mission bytes together, while the ordinary temporary bit set
    // above has to survive.
    ClearTempMissionFlags();
    EXPECT_FALSE(GetTempMissionBitFlag(&mis));
    EXPECT_EQ(GetTempMissionByteFlag(&misb), 0);
    EXPECT_TRUE(GetTempBitFlag(&tmp));
    // A value of 0 clears the bit again, so the last argument is a state and not just a trigger.
    SetGlobalBitFlag(&a, 0);
    EXPECT_FALSE(GetGlobalBitFlag(&a));
}

TEST_F(FlagQueriesTest, MissingNamesTablesAndRootGiveNeutralAnswers) {
    // Three rows put the last valid record position at 2, which the position checks at the end of
    // this test rely on.
    AddList(m_flags, kFlagListGlobalBit, {{"flg_a", 7}, {"flg_b", 8}, {"flg_c", 9}});
    AddList(m_flags, kFlagListTempMapByte, {{"only_in_flags", 2}});
    const uint32_t a = H("flg_a"), zero = 0, unknown = H("nope"), onlyFlags = H("only_in_flags");
    // Set directly, so that a false answer for flg_a after the unload can only come from the
    // missing table and not from a clear bit.
    m_status.m_Permanent.m_globalBitFlag.Set(7);
    // A hash of 0, a name in no row and a null pointer all read as a clear flag.
    EXPECT_FALSE(GetGlobalBitFlag(&zero));
    EXPECT_FALSE(GetGlobalBitFlag(&unknown));
    EXPECT_FALSE(GetGlobalBitFlag(nullptr));
    SetTempMapByteFlag(&onlyFlags, 5);  // temporary map flags are named in MapFlagConfig only
    EXPECT_EQ(m_status.m_tempMapByteFlag[2], 0);
    // The same name and index in the map table make the identical call take effect, so the first
    // one failed only because of where the name was listed.
    AddList(m_mapFlags, kFlagListTempMapByte, {{"only_in_flags", 2}});
    SetTempMapByteFlag(&onlyFlags, 5);
    EXPECT_EQ(m_status.m_tempMapByteFlag[2], 5);

    // Bit 7 is still set in the status here, yet the query answers false because the table that
    // names it is not loaded.
    Unload(m_flags);
    EXPECT_FALSE(GetGlobalBitFlag(&a));
    EXPECT_EQ(FindFlagConfigRecord(kFlagListGlobalBit, &a), nullptr);
    // Marking the slot loaded brings the earlier rows back into use without installing them again:
    // the unload hid the list but did not empty it.
    Root().GetSlot(m_flags)->MarkLoaded(nullptr, 0);
    ASSERT_NE(FindFlagConfigRecord(kFlagListGlobalBit, &a), nullptr);
    EXPECT_EQ(FindFlagConfigRecord(kFlagListGlobalBit, &a)->index, 7);
    // The map table is loaded too, but flg_a is not named there. The two lookups do not fall back
    // on each other.
    EXPECT_EQ(FindMapFlagConfigRecord(kFlagListGlobalBit, &a), nullptr);
    const GDSFlagConfig* table = Root().GetTable<GDSFlagConfig>(m_flags);
    // The lists are numbered 0 to 31, so 32 is the first number refused.
    EXPECT_EQ(table->FindFlagInList(32, &a), nullptr);
    EXPECT_EQ(table->FlagRecordAt(0, 0xFFFF), nullptr);
    // Position 3 equals the record count and is refused, while position 2 is the last record.
    EXPECT_EQ(table->FlagRecordAt(0, 3), nullptr);
    ASSERT_NE(table->FlagRecordAt(0, 2), nullptr);
}

// A plain TEST without the fixture, so no root is set up. Setters and clears must simply return,
// and the getters answer false, 0 or null.
TEST(FlagQueriesNoRootTest, EveryQueryIsNeutralWithoutTheGameData) {
    const uint32_t a = varo::CalcNameHash("flg_a");
    EXPECT_FALSE(GetGlobalBitFlag(&a));
    SetGlobalBitFlag(&a, 1);
    ClearMapLocalFlags();
    ClearTempMissionFlags();
    EXPECT_EQ(CountTeleSpots(0), 0);
    EXPECT_EQ(FindFlagConfigRecord(0, &a), nullptr);
    EXPECT_EQ(GetFunyaJizoStartIndex(), 0);
}

TEST_F(FlagQueriesTest, SortedAndUnsortedListsFindEveryName) {
    std::vector<Row> rows;
    // The longest name, flag_63, needs 8 bytes with its terminator, so nothing is cut short.
    static char names[64][16];
    for (int i = 0; i < 64; ++i) {
        snprintf(names[i], sizeof names[i], "flag_%d", i);
        rows.push_back({names[i], static_cast<uint16_t>(i)});
    }
    // The same rows go into a sorted and an unsorted list. Ordering by hash may move records
    // around, so comparing each index with i shows that every record kept its own index.
    AddList(m_flags, kFlagListGlobalBit, rows, true);
    AddList(m_flags, kFlagListNew, rows, false);
    for (int i = 0; i < 64; ++i) {
        const uint32_t h = H(names[i]);
        ASSERT_NE(FindFlagConfigRecord(kFlagListGlobalBit, &h), nullptr) << i;
        EXPECT_EQ(FindFlagConfigRecord(kFlagListGlobalBit, &h)->index, i);
        EXPECT_EQ(FindFlagConfigRecord(kFlagListNew, &h)->index, i);
    }
}

// The group starts at 3070 and claims 4 boxes. Boxes 0 and 1 map to flags 3070 and 3071; boxes 2
// and 3 lie within the count but would map to 3072 and 3073, past the end of the set; box 4 fails
// the count as well.
TEST_F(FlagQueriesTest, TreasureBoxGroupsStopAtTheirCountAndTheSetLimit) {
    AddList(m_flags, kFlagListTBox, {{"tbox_grp", 3070, 4}});
    const uint32_t g = H("tbox_grp");
    const struct {
        uint16_t box;
        bool works;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        // The setters give no result, so a refused write shows only as a flag that still reads
        // false.
        SetGlobalTBoxFlag(&g, c.box, 1);
        SetGlobalRepopTBoxFlag(&g, c.box, 1);
        EXPECT_EQ(GetGlobalTBoxFlag(&g, c.box), c.works) << c.box;
        EXPECT_EQ(GetGlobalRepopTBoxFlag(&g, c.box), c.works) << c.box;
    }
    EXPECT_TRUE(m_status.TestTBoxFlag(3071));
    // Clearing the box flag leaves the repop flag of the same box set, as the two are stored
    // apart.
    SetGlobalTBoxFlag(&g, 1, 0);
    EXPECT_FALSE(GetGlobalTBoxFlag(&g, 1));
    EXPECT_TRUE(GetGlobalRepopTBoxFlag(&g, 1));
}

// A door uses two neighbouring bits: its index and the one after it. For index 127 the second bit
// would be 128, past the last door bit, so it is neither written nor read.
TEST_F(FlagQueriesTest, DoorSecondBitStopsAtTheLastDoorBit) {
    AddList(m_flags, kFlagListMapDoor, {{"door_last", 127}, {"door_a", 10}});
    const uint32_t last = H("door_last"), a = H("door_a");
    SetMapDoorFlagSecondBit(&last, 1);
    EXPECT_FALSE(GetMapDoorFlagSecondBit(&last));
    SetMapDoorFlag(&last, 1);
    EXPECT_TRUE(GetMapDoorFlag(&last));
    EXPECT_FALSE(GetMapDoorFlagSecondBit(&last));
    SetMapDoorFlagSecondBit(&a, 1);
    // door_a has index 10, so its second bit is 11.
    EXPECT_TRUE(m_status.m_Permanent.m_globalMapDoorFlag.Test(11));
    EXPECT_TRUE(GetMapDoorFlagSecondBit(&a));
    // The second bit does not imply the first: bit 10 is still clear.
    EXPECT_FALSE(GetMapDoorFlag(&a));
    // Door flags last only as long as the map, so this clears first and second bits alike.
    ClearMapLocalFlags();
    EXPECT_FALSE(GetMapDoorFlag(&last));
    EXPECT_FALSE(GetMapDoorFlagSecondBit(&a));
}

TEST_F(FlagQueriesTest, BitRangeNeedsBothNamesInOrder) {
    AddList(m_flags, kFlagListGlobalBit,
            {{"r_first", 20}, {"r_last", 23}, {"r_far", 2559}, {"r_past", 2565}});
    const uint32_t first = H("r_first"), last = H("r_last"), unknown = H("r_none"), far = H("r_far"),
                   past = H("r_past");
    // Names in the wrong order (23 down to 20) set nothing; the ends are not swapped.
    SetGlobalBitFlagRange(&last, &first, 1);
    EXPECT_EQ(m_status.m_Permanent.m_globalBitFlag.words[0], 0u);
    // With an unknown end not even the first bit is set.
    SetGlobalBitFlagRange(&first, &unknown, 1);
    EXPECT_EQ(m_status.m_Permanent.m_globalBitFlag.words[0], 0u);
    SetGlobalBitFlagRange(&first, &first, 1);
    EXPECT_EQ(m_status.m_Permanent.m_globalBitFlag.words[0], 1u << 20);
    // Both ends are included: 20 to 23 is four bits, hence 0xF shifted by 20.
    SetGlobalBitFlagRange(&first, &last, 1);
    EXPECT_EQ(m_status.m_Permanent.m_globalBitFlag.words[0], 0xFu << 20);
    SetGlobalBitFlagRange(&far, &past, 1);  // bits past the set are not touched
    // The range 2559 to 2565 is cut at the end of the set and not refused as a whole, so its one
    // valid bit is set.
    EXPECT_TRUE(m_status.m_Permanent.m_globalBitFlag.Test(2559));
    EXPECT_EQ(m_status.m_Permanent.m_globalByteFlag[0], 0);
}

TEST_F(FlagQueriesTest, FunyaJizoFlagsLieStrictlyBetweenTheMarkers) {
    EXPECT_EQ(GetFunyaJizoStartIndex(), 0);
    AddList(m_flags, kFlagListGlobalBit, {{"flg_funya_jizo_start", 100}, {"flg_funya_jizo_end", 110}});
    EXPECT_EQ(GetFunyaJizoStartIndex(), 100);
    EXPECT_EQ(GetFunyaJizoEndIndex(), 110);
    // The markers are not statues themselves: 110 - 100 - 1 leaves 9 flags, 101 to 109.
    EXPECT_EQ(CountFunyaJizoFlags(), 9);
    m_status.m_Permanent.m_globalBitFlag.Set(100);
    m_status.m_Permanent.m_globalBitFlag.Set(110);
    EXPECT_EQ(CountFlagsInRange(), 0);
    // Sets 101 to 108, one short of complete; 109 is added below to show that the last flag before
    // the end marker counts.
    for (uint32_t i = 101; i < 109; ++i) m_status.m_Permanent.m_globalBitFlag.Set(i);
    EXPECT_EQ(CountFlagsInRange(), 8);
    EXPECT_FALSE(AreAllFunyaJizoFlagsSet());
    m_status.m_Permanent.m_globalBitFlag.Set(109);
    EXPECT_TRUE(AreAllFunyaJizoFlagsSet());
}

// No statue range, no completion: a missing marker is reported, an empty range is never complete.
TEST_F(FlagQueriesTest, StatuesAreNeverCompleteWithoutARange) {
    // Only the end marker exists. If the missing start were taken as index 0, the range would be 1
    // to 3 and bit 2 would be counted.
    AddList(m_flags, kFlagListGlobalBit, {{"flg_funya_jizo_end", 4}});
    m_status.m_Permanent.m_globalBitFlag.Set(2);  // some other flag below the end marker
    EXPECT_EQ(CountFlagsInRange(), 0);
    // Taken right before the call, so exactly one report must come from the completion check
    // itself.
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_FALSE(AreAllFunyaJizoFlagsSet());
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_EQ(CountFunyaJizoFlags(), 0);
    // Adjacent markers give 6 - 5 - 1 = 0 flags. None of none set would compare as equal, so the
    // empty range has to be ruled out explicitly.
    AddList(m_flags, kFlagListGlobalBit, {{"flg_funya_jizo_start", 5}, {"flg_funya_jizo_end", 6}});
    EXPECT_EQ(CountFunyaJizoFlags(), 0);
    EXPECT_FALSE(AreAllFunyaJizoFlagsSet());
}

TEST_F(FlagQueriesTest, TeleSpotsCountTheirOpenFlags) {
    AddList(m_flags, kFlagListGlobalBit, {{"tele_1", 1}, {"tele_2", 2}});
    // tele_1 is listed twice and counts twice: with only bit 1 set the total is 2, as tele_2 stays
    // closed.
    SetTeleSpots({H("tele_1"), H("tele_2"), 0, H("tele_1")});  // a hash of 0 never counts
    EXPECT_EQ(CountTeleSpots(0), 0);
    m_status.m_Permanent.m_globalBitFlag.Set(1);
    // Bit 0 is set so that a hash of 0 wrongly resolved to index 0 would raise the count to 3.
    m_status.m_Permanent.m_globalBitFlag.Set(0);
    EXPECT_EQ(CountTeleSpots(9), 2);
}

}  // namespace
}  // namespace vesk
