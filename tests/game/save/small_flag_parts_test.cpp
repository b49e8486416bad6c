// The army mission flags, the leaf book and the map hide masks: their tables' rules on their
// boundaries and their payloads.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/flags/leaf_book_flag_status.h"
#include "game/save/map_menu_hide_mask.h"

namespace vesk {
namespace {

// Drives three save parts to the edges of their fixed tables: full tables, the id 0, cells and
// floors outside a mask, and blocks loaded into a second part. SavedFlagBytes turns a part into
// its block, both for the size checks and as input for Load. The parts ignore bad input or answer
// it with a fixed value, so the tests also look at neighbouring data to see that nothing was
// written there.
std::vector<uint8_t> SavedFlagBytes(CGDDSerialize& part) {
    std::vector<uint8_t> out(65536);
    uint32_t written = 0;
    EXPECT_TRUE(part.Save(out.data(), 65536, written));
    out.resize(written);
    return out;
}

uint32_t Id(uint32_t v) {
    return v;
}

TEST(ArmyMissionFlagStatusTest, PopsAndIntervalMissionsFillTheirTables) {
    CGDDArmyMissionFlagStatus part;
    EXPECT_EQ(SavedFlagBytes(part).size(), 2092u + 12u);
    // Ids 1 to 31 get missions 100 to 130, so id 5, added at i = 4, has mission 104. One of the 32
    // entries stays free for the next step.
    for (uint32_t i = 0; i < 31; ++i) {
        ASSERT_TRUE(part.AddArmyMissionPop({varo::hash32(i + 1), varo::hash32(100 + i)}));
    }
    part.SetArmyMissionPop(31, {varo::hash32(0), varo::hash32(9)});  // not free: a word is set
    EXPECT_FALSE(part.AddArmyMissionPop({varo::hash32(77), varo::hash32(78)}));
    EXPECT_EQ(part.FindArmyMissionPop(77), nullptr);
    EXPECT_EQ(part.FindArmyMissionPop(0), nullptr);
    ASSERT_NE(part.FindArmyMissionPop(5), nullptr);
    EXPECT_EQ(part.FindArmyMissionPop(5)->missionId, 104u);
    EXPECT_EQ(part.GetArmyMissionPop(32), nullptr);
    part.ClearArmyMissionPops();
    EXPECT_TRUE(part.AddArmyMissionPop({varo::hash32(77), varo::hash32(78)}));

    part.AddArmyIntervalMission({varo::hash32(0), 5});
    EXPECT_EQ(part.GetArmyIntervalMission(0)->clearTiming, 0u);
    // Ids 1 to 32 take the timings 0 to 31 and fill the table; the id 0 above used no entry.
    for (uint32_t i = 0; i < 33; ++i) part.AddArmyIntervalMission({varo::hash32(i + 1), i});
    EXPECT_EQ(part.FindArmyIntervalMission(33), nullptr);  // the table was full: ignored
    EXPECT_EQ(part.FindArmyIntervalMission(32)->clearTiming, 31u);
    EXPECT_EQ(part.FindArmyIntervalMission(0), nullptr);
    part.ClearArmyIntervalMission(0);
    EXPECT_EQ(part.FindArmyIntervalMission(0), nullptr);  // 0 is never found, even free entries
    part.ClearArmyIntervalMission(32);
    part.m_Permanent.lotteryFlagTiming = 4000;

    const std::vector<uint8_t> block = SavedFlagBytes(part);
    CGDDArmyMissionFlagStatus loaded;
    uint32_t used = 0;
    ASSERT_TRUE(loaded.Load(block.data(), static_cast<uint32_t>(block.size()), used));
    EXPECT_EQ(std::memcmp(&loaded.m_Permanent, &part.m_Permanent, sizeof part.m_Permanent), 0);
}

TEST(LeafBookFlagStatusTest, NewsGetOrderNumbersAndStampsTakeFreeEntries) {
    CGDDLeafBookFlagStatus part;
    const uint32_t a = Id(11), b = Id(22), c = Id(33), d = Id(44), zero = 0;
    part.AddLeafBookNews(&a);
    part.AddLeafBookNews(&b);
    part.AddLeafBookNews(&c);
    // A known id and the id 0 add nothing, so the count stays 3. Numbers start at 0, which gives
    // the third id 2.
    part.AddLeafBookNews(&a);
    part.AddLeafBookNews(&zero);
    EXPECT_EQ(part.m_Permanent.addNewsNum, 3);
    EXPECT_EQ(part.GetLeafBookNewsAddNumber(&c), 2);
    // A stamp for an unknown id takes the next free entry, 3, but no order number: addNumber stays
    // 0 and the news count does not move.
    part.SetLeafBookEmoStamp(&d, 4);
    EXPECT_EQ(part.GetLeafBookEntry(3)->newsID, d);
    EXPECT_EQ(part.GetLeafBookEntry(3)->addNumber, 0);
    EXPECT_EQ(part.m_Permanent.addNewsNum, 3);
    EXPECT_EQ(part.GetLeafBookEmoStamp(&d), 4);
    part.SetLeafBookCommentStatus(&b, 2);
    EXPECT_EQ(part.GetLeafBookCommentStatus(&b), 2);
    EXPECT_EQ(part.GetLeafBookCommentStatus(&zero), 0);
    EXPECT_EQ(part.GetLeafBookEntry(200), nullptr);

    const std::vector<uint8_t> block = SavedFlagBytes(part);
    EXPECT_EQ(block.size(), 9646u);
    CGDDLeafBookFlagStatus loaded;
    uint32_t used = 0;
    ASSERT_TRUE(loaded.Load(block.data(), static_cast<uint32_t>(block.size()), used));
    EXPECT_EQ(std::memcmp(&loaded.m_Permanent, &part.m_Permanent, sizeof part.m_Permanent), 0);

    // Writing the ids straight into the 200 entries fills the table without raising addNewsNum. Id
    // 5 then finds no entry, so its news and its comment status are both dropped.
    for (uint32_t i = 0; i < 200; ++i) part.m_Permanent.InstData[i].newsID = varo::hash32(1000 + i);
    const uint32_t fresh = 5;
    part.AddLeafBookNews(&fresh);
    part.SetLeafBookCommentStatus(&fresh, 1);
    EXPECT_EQ(part.GetLeafBookCommentStatus(&fresh), 0);
    EXPECT_EQ(part.m_Permanent.addNewsNum, 3);
}

TEST(MapMenuHideMaskTest, NewPartSavesEveryMaskWithItsMapId) {
    CGDDMapMenuHideMask part;
    const std::vector<uint8_t> block = SavedFlagBytes(part);
    ASSERT_EQ(block.size(), 42136u);
    // The last field, "m_s79": 516 bytes of which the last four are the hash of "s79".
    uint32_t id = 0;
    // Twelve bytes follow the last field, so its map id starts 16 bytes before the end and its 512
    // bytes of cells 528 before it.
    std::memcpy(&id, block.data() + block.size() - 4 - 8 - 4, 4);
    EXPECT_EQ(id, varo::CalcNameHash("s79"));
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(block[block.size() - 4 - 8 - 516 + i], 0);
}

TEST(MapMenuHideMaskTest, CellsFloorsAndUnknownMaps) {
    CGDDMapMenuHideMask part;
    const uint32_t w01 = varo::CalcNameHash("w01"), d01 = varo::CalcNameHash("d01"),
                   d04 = varo::CalcNameHash("d04");
    const uint32_t d05 = varo::CalcNameHash("d05"), s65 = varo::CalcNameHash("s65"),
                   s66 = varo::CalcNameHash("s66");
    EXPECT_EQ(part.GetHideMaskSize(&w01), 256u);
    EXPECT_EQ(part.GetHideMaskSize(&s65), 64u);
    EXPECT_EQ(part.GetHideMaskSize(&s66), 0u);
    EXPECT_EQ(part.GetHideMaskFloorCount(&d05), 7u);

    part.SetHideMaskBit(&d04, 1, 5, 3);
    // A floor is 64 by 64 cells, 4,096 bits or 128 words: 1 * 4,096 + 3 * 64 + 5 = 4,293, which is
    // bit 5 of word 134.
    EXPECT_EQ(part.m_permanent.m_d04.bits[134], 1u << 5);  // bit 4,293
    EXPECT_EQ(part.GetHideMaskBit(&d04, 1, 5, 3), 1u);
    EXPECT_EQ(part.GetHideMaskBit(&d04, 1, 6, 3), 0u);

    // 1 means uncovered, and it is also the answer for a floor, cell or map the part does not
    // have.
    EXPECT_EQ(part.GetHideMaskBit(&d01, 2, 0, 0), 1u);  // floor past the mask
    part.SetHideMaskBit(&d01, 2, 0, 0);
    EXPECT_EQ(part.m_permanent.m_d02.bits[0], 0u);
    // Unchecked, x = 64 in row 0 would work out as bit 64, the first cell of row 1, and y = 64 on
    // floor 1 as bit 8,192, the start of a floor d01 does not have.
    part.SetHideMaskBit(&d01, 0, 64, 0);  // a cell outside the grid is never written
    part.SetHideMaskBit(&d01, 1, 0, 64);
    EXPECT_EQ(part.GetHideMaskBit(&d01, 0, 64, 0), 1u);
    EXPECT_EQ(part.m_permanent.m_d01.mapId, d01);
    EXPECT_EQ(part.m_permanent.m_d02.bits[0], 0u);
    EXPECT_EQ(part.GetHideMaskBit(&s66, 0, 0, 0), 1u);
    EXPECT_EQ(part.GetHideMaskFloorData(&d01, 2), nullptr);

    // Floor 7 is one past the last and is ignored. Floor 6 covers words 768 to 895, so word 767
    // must stay 0.
    part.UncoverHideMaskFloor(&d05, 7);
    EXPECT_EQ(part.m_permanent.m_d05.bits[6 * 128], 0u);
    part.UncoverHideMaskFloor(&d05, 6);
    EXPECT_EQ(part.m_permanent.m_d05.bits[6 * 128], 0xFFFFFFFFu);
    EXPECT_EQ(part.m_permanent.m_d05.bits[7 * 128 - 1], 0xFFFFFFFFu);
    EXPECT_EQ(part.m_permanent.m_d05.bits[6 * 128 - 1], 0u);
    EXPECT_EQ(part.m_permanent.m_d05.mapId, d05);
    EXPECT_EQ(part.GetHideMaskFloorData(&d05, 6), &part.m_permanent.m_d05.bits[6 * 128]);

    // A reset clears the cells but keeps the map id, because the lookup goes by the stored id and
    // would no longer find the map.
    part.ResetHideMask();
    EXPECT_EQ(part.m_permanent.m_d05.bits[6 * 128], 0u);
    EXPECT_EQ(part.m_permanent.m_d05.mapId, d05);
}

TEST(MapMenuHideMaskTest, LoadedMapIdsDecideTheLookup) {
    CGDDMapMenuHideMask source;
    const uint32_t other = 0xABCDEF01u, s30 = varo::CalcNameHash("s30");
    source.m_permanent.m_s30.mapId = other;
    source.m_permanent.m_s30.bits[0] = 1;
    const std::vector<uint8_t> block = SavedFlagBytes(source);
    CGDDMapMenuHideMask part;
    uint32_t used = 0;
    ASSERT_TRUE(part.Load(block.data(), static_cast<uint32_t>(block.size()), used));
    EXPECT_EQ(part.GetHideMaskSize(&s30), 0u);
    EXPECT_EQ(part.GetHideMaskBit(&other, 0, 0, 0), 1u);
    // An unknown map would read 1 here too, so this 0 is what shows that the loaded id was found.
    EXPECT_EQ(part.GetHideMaskBit(&other, 0, 1, 0), 0u);
}

}  // namespace
}  // namespace vesk
