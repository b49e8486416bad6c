// The command palettes' button queries: records, presses and what the frame's reading of the
// controlled character answers for a handle and a button.
#include "game/menu/battle/battle_command_pallet.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

BTL_PALLET_LEADER ReadLeader(uint32_t handle) {
    BTL_PALLET_LEADER leader;
    leader.found = 1;
    leader.handle = handle;
    for (uint32_t n = 0; n < kPalletSlotCount; ++n) {
        leader.slots[n].skillId = 100 + n;
        leader.slots[n].columnValue = 200 + n;
    }
    return leader;
}

TEST(BattleCommandPallet, EachPaletteNamesItsKindAndHandsOutItsFourButtonRecords) {
    CMenuBattleCommandPalletSkill skill(nullptr);
    CMenuBattleCommandPalletDodiv02 style(nullptr);
    EXPECT_EQ(skill.GetPalletKind(), 0u);
    EXPECT_EQ(style.GetPalletKind(), 1u);
    for (CMenuBattleCommandPallet* pallet : {static_cast<CMenuBattleCommandPallet*>(&skill),
                                             static_cast<CMenuBattleCommandPallet*>(&style)}) {
        for (uint32_t n = 0; n < 4; ++n) {
            EXPECT_EQ(pallet->GetButtonRecord(n), &pallet->slots[n]);
            EXPECT_EQ(pallet->GetButton(n), &pallet->slots[n]);
        }
        EXPECT_EQ(pallet->GetButtonRecord(4), nullptr);
        EXPECT_EQ(pallet->GetButton(4), nullptr);
    }
}

TEST(BattleCommandPallet, APressClearsTheDecidedMarkAndAnswersTheRecord) {
    CMenuBattleCommandPalletSkill skill(nullptr);
    CMenuBattleCommandPalletDodiv02 style(nullptr);
    for (CMenuBattleCommandPallet* pallet : {static_cast<CMenuBattleCommandPallet*>(&skill),
                                             static_cast<CMenuBattleCommandPallet*>(&style)}) {
        pallet->slots[2].decided = 1;
        pallet->slots[1].decided = 1;
        EXPECT_EQ(pallet->PressButton(2), &pallet->slots[2]);
        EXPECT_EQ(pallet->slots[2].decided, 0u);
        EXPECT_EQ(pallet->slots[1].decided, 1u);  // only the pressed button
        EXPECT_EQ(pallet->PressButton(4), nullptr);
    }
    // Without its layer the click has nothing to play on; the style palette notes its highlight.
    style.PlayClickAnime(3);
    EXPECT_EQ(style.slots[3].styleClickShown, 1u);
    style.PlayClickAnime(7);  // past the buttons: nothing
}

TEST(BattleCommandPallet, CommandQueriesAnswerOnlyForTheCharacterReadThisFrame) {
    CMenuBattleCommandPalletSkill pallet(nullptr);
    const uint32_t handle = 0x00030005u;
    pallet.leader = ReadLeader(handle);
    struct Case {
        uint32_t handle, button, id, value;
    } const cases[] = {
        {handle, 0, 100, 200},
        {handle, 3, 103, 203},
        {handle, 4, 0, 0},  // past the buttons
        {0x00040005u, 1, 0, 0},  // stale: same index, other serial
        {0x00030000u, 1, 0, 0},  // index 0
        {0x00030100u, 1, 0, 0},  // index 256
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pallet.GetCommandId(c.handle, c.button), c.id) << std::hex << c.handle << " " << c.button;
        EXPECT_EQ(pallet.GetCommandValue(c.handle, c.button), c.value) << std::hex << c.handle << " " << c.button;
    }
    ASSERT_NE(pallet.GetCharaButtonState(2), nullptr);
    EXPECT_EQ(pallet.GetCharaButtonState(2)->skillId, 102u);
    EXPECT_EQ(pallet.GetCharaButtonState(4), nullptr);
    // Whatever the handle's form, the one the frame read answers; handle 0 never does.
    pallet.leader = ReadLeader(0x00010100u);
    EXPECT_EQ(pallet.GetCommandId(0x00010100u, 0), 100u);
    pallet.leader = ReadLeader(0u);
    EXPECT_EQ(pallet.GetCommandId(0u, 0), 0u);
    pallet.leader = ReadLeader(0x00010100u);
    pallet.leader.found = 0;  // nobody operated now
    EXPECT_EQ(pallet.GetCharaButtonState(0), nullptr);
    EXPECT_EQ(pallet.GetCommandId(0x00010100u, 0), 0u);
}

}  // namespace
}  // namespace vesk
