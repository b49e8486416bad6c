// The by-value flag forms reach the flag set of their kind; array elements past the flag's run
// read as unset and are not written; the own queries.
#include "game/save/access/flag_wrappers.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FlagWrappersTest, EachKindReachesItsSet) {
    test::PlayDataRootFixture data;
    // Each entry gives a flag name and its position in the set. The gaps between 4, 6 and 9 matter
    // for the range test below, which also covers positions without a name.
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"g0", 4}, {"g1", 6}, {"g2", 9}});
    // A third number is the length of an array flag's run. "box" covers 3070 to 3073 and so
    // crosses the end of the 3,072-bit set after two elements; "box_b" covers 10 to 12.
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListTBox, {{"box", 3070, 4}, {"box_b", 10, 3}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListLeafBook, {{"leaf", 639}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListSkill, {{"skill", 255}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListTempMissionBit, {{"mbit", 7}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListTempMissionByte, {{"mbyte", 31}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListMapDoor, {{"door", 10}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListMapGimmick, {{"gim", 5}});
    CGDDFlagStatus& flags = data.Data().flagStatus;

    SetKind29Flag("leaf"_h, 1);
    EXPECT_TRUE(flags.m_Permanent.m_globalLeafBookFlag.Test(639));
    EXPECT_TRUE(GetKind29Flag("leaf"_h));
    // The bit is written straight into the set so that the two read forms can be compared: for the
    // same name, form B sees this bit and form A does not.
    flags.m_Permanent.m_globalSkillNewFlag.Assign(255, 1);
    EXPECT_FALSE(GetKind27FlagA("skill"_h));
    EXPECT_TRUE(GetKind27FlagB("skill"_h));
    SetKind11Flag("mbit"_h, 1);
    // 0x1FF needs nine bits, but a byte flag holds eight, so 0xFF is read back.
    SetKind12Flag("mbyte"_h, 0x1FF);
    EXPECT_TRUE(flags.m_tempMissionBitFlag.Test(7));
    EXPECT_EQ(GetKind12Flag("mbyte"_h), 0xFF);
    EXPECT_TRUE(GetKind11Flag("mbit"_h));
    // A door owns two neighbouring bits. With "door" at 10 the second flag is bit 11, and setting
    // it leaves the first one unset.
    SetMapDoorSecondFlagOf("door"_h, 1);
    EXPECT_TRUE(flags.m_Permanent.m_globalMapDoorFlag.Test(11));
    EXPECT_TRUE(GetMapDoorSecondFlag("door"_h));
    EXPECT_FALSE(GetMapDoorFlagOf("door"_h));
    SetMapDoorFlagOf("door"_h, 1);
    EXPECT_TRUE(GetMapDoorFlagOf("door"_h));
    SetGlobalMapGimmickFlagOf("gim"_h, 3);
    EXPECT_EQ(GetGlobalMapGimmickFlagOf("gim"_h), 3);

    // Array flags: element inside the run, past the run, and past the 3,072-bit set.
    SetArrayFlagA("box"_h, 1);
    EXPECT_TRUE(flags.TestTBoxFlag(3071));
    EXPECT_TRUE(GetArrayFlagA("box"_h, 1));
    SetArrayFlagA("box"_h, 2);  // 3,072: outside the set
    EXPECT_FALSE(GetArrayFlagA("box"_h, 2));
    EXPECT_FALSE(GetArrayFlagA("box"_h, 4));
    // Form B works on the repop set: element 2 is bit 10 + 2 = 12. Form A, asked for the same name
    // and element further down, reads the other set and finds nothing.
    SetArrayFlagB("box_b"_h, 2, 1);
    SetArrayFlagB("box_b"_h, 3, 1);  // past the flag's count
    EXPECT_TRUE(flags.TestRepopTBoxFlag(12));
    EXPECT_FALSE(flags.TestRepopTBoxFlag(13));
    EXPECT_TRUE(GetArrayFlagB("box_b"_h, 2));
    EXPECT_FALSE(GetArrayFlagA("box_b"_h, 2));

    SetGlobalBitFlagRange("g2"_h, "g0"_h, 1);  // last below first: nothing
    EXPECT_FALSE(flags.m_Permanent.m_globalBitFlag.Test(4));
    // Both ends are included, from 4 to 9, and unnamed bits such as 5 and 8 are set too. The loop
    // also looks at 3 and 10 to show that the range does not spill over.
    SetGlobalBitFlagRange("g0"_h, "g2"_h, 1);
    for (uint32_t bit = 3; bit <= 10; ++bit) EXPECT_EQ(flags.m_Permanent.m_globalBitFlag.Test(bit), bit >= 4 && bit <= 9) << bit;

    EXPECT_TRUE(IsGlobalFlagDefined("g1"_h));
    EXPECT_FALSE(IsGlobalFlagDefined("leaf"_h));  // another kind
    EXPECT_FALSE(IsGlobalFlagDefined(0));
    // Without the flag table a name can no longer be turned into a position, so "leaf" reads as
    // unset although its bit was set earlier.
    data.Unload(GameDataSlot::FlagConfig);
    EXPECT_FALSE(IsGlobalFlagDefined("g1"_h));
    EXPECT_FALSE(GetKind29Flag("leaf"_h));
}

TEST(FlagWrappersTest, DodivOpenFlagNames) {
    const uint32_t expected[] = {"flg_dodiv_00_open"_h, "flg_dodiv_01_open"_h, "flg_dodiv_02_open"_h, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) {
        // Starts at 1 so that the 0 expected for indices 3 and 4 proves the function wrote it.
        uint32_t name = 1;
        GetDodivOpenFlagName(name, i);
        EXPECT_EQ(name, expected[i]) << i;
    }
}

}  // namespace
}  // namespace vesk
