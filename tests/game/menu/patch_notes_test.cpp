#include "game/menu/windows/patch_notes.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

uint32_t g_openedTitle = 0, g_openedBody = 0;
bool g_windowOpens = true;
bool OpenWindow(uint32_t title, uint32_t body) {
    g_openedTitle = title;
    g_openedBody = body;
    return g_windowOpens;
}

TEST(PatchNotesTest, FirstEligibleRowWithItsTextsAndBit) {
    char name[64];
    EXPECT_EQ(FindEligiblePatchNote(0), 0);
    FormatPatchNoteBodyName(GetPatchNoteRows()[0], name, sizeof name);
    EXPECT_STREQ(name, "patchnotes_patch1_03");
    FormatPatchNoteBodyName(GetPatchNoteRows()[3], name, sizeof name);
    EXPECT_STREQ(name, "patchnotes_patch4_0");

    uint32_t mask = 0;
    g_windowOpens = false;
    EXPECT_FALSE(ShowPatchNote(&mask, &OpenWindow));
    EXPECT_EQ(mask, 0u);  // the bit waits for an open window
    g_windowOpens = true;
    EXPECT_TRUE(ShowPatchNote(&mask, &OpenWindow));
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(g_openedTitle, "patchnotes_title"_h);
    EXPECT_EQ(g_openedBody, "patchnotes_patch1_03"_h);
    EXPECT_TRUE(ShowPatchNote(&mask, &OpenWindow));
    EXPECT_EQ(g_openedBody, "patchnotes_DLC1_01"_h);
    EXPECT_TRUE(ShowPatchNote(&mask, &OpenWindow));
    EXPECT_EQ(mask, 7u);
    // Row 3 (4.00) is above the application's 3.01 and never shown.
    EXPECT_FALSE(ShowPatchNote(&mask, &OpenWindow));
    EXPECT_EQ(FindEligiblePatchNote(7, 4, 0), 3);

    uint32_t marked = 2;
    MarkEligiblePatchNotesShown(&marked);
    EXPECT_EQ(marked, 7u);
}

// The game's own notice record is the integer flag "notified_update_info": a query leaves it
// alone, marking all sets every eligible bit (the fourth row is newer than the game), and with
// nothing left pending both answer false.
class PendingUpdateNoteTest : public ::testing::Test, public test::PlayDataRootFixture {};

TEST_F(PendingUpdateNoteTest, MarkAllSetsTheEligibleBitsInTheGamesFlag) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"notified_update_info", 63}});
    const uint32_t flag = "notified_update_info"_h;
    SetGlobalIntFlag(&flag, 0x2);
    EXPECT_TRUE(ShowPendingUpdateNote(true, false));
    EXPECT_EQ(GetGlobalIntFlag(&flag), 0x2);
    // No window screen is open: the note stays pending and nothing counts as shown.
    EXPECT_FALSE(ShowPendingUpdateNote(false, false));
    EXPECT_EQ(GetGlobalIntFlag(&flag), 0x2);
    EXPECT_FALSE(WasUpdateNoteShown());
    EXPECT_TRUE(ShowPendingUpdateNote(false, true));
    EXPECT_EQ(GetGlobalIntFlag(&flag), 0x7);
    EXPECT_TRUE(WasUpdateNoteShown());
    EXPECT_FALSE(ShowPendingUpdateNote(true, false));
    EXPECT_FALSE(ShowPendingUpdateNote(false, true));
    EXPECT_FALSE(WasUpdateNoteShown());
    uint8_t result = 9;
    EXPECT_FALSE(ShowPendingUpdateNoteSystem(&result));
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace vesk
