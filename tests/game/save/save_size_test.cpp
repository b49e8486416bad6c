// A game save holds every part's block in type order and must stay within 1 MiB. The parts built
// so far are written, full, into one 1 MiB buffer; their block sizes are fixed by their layouts
// (field-table payloads always carry every element), so the total is exact and what remains is
// the room for the inventory block.
#include <gtest/gtest.h>

#include <vector>

#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/flags/leaf_book_flag_status.h"
#include "game/save/map_menu_hide_mask.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/save/quest_status.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

constexpr uint32_t kSaveFileMax = 1u << 20;

TEST(SaveSizeTest, BuiltPartsFitTheSaveFileWithRoomForTheRest) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope areas(&alloc, {14});
    CGDDPlayData play;
    CGDDFlagStatus flags;
    CGDDPhaseStatus phase;
    CGDDCharaStatus charas;
    charas.SetupLists(14);
    for (uint32_t kind : {0u, 1u, 3u}) {
        while (charas.AddChara(kind, 1)) {
        }
    }
    CGDDPartyStatus party;
    CGDDMapMenuHideMask mask;
    CGDDArmyMissionFlagStatus army;
    CGDDLeafBookFlagStatus leaf;
    CGDDQuestStatus quests;
    CGDDKingdomStatus kingdom;
    kingdom.Clear();
    CGDDSerialize* parts[] = {&play, &flags, &phase, &charas, &party, &quests, &kingdom, &mask, &army, &leaf};
    const uint32_t expected[] = {1301, 3420, 8362, 225620, 3087, 16749, 84341, 42136, 2104, 9646};

    std::vector<uint8_t> file(kSaveFileMax);
    uint32_t total = 0;
    for (uint32_t i = 0; i < std::size(parts); ++i) {
        uint32_t written = 0;
        ASSERT_TRUE(parts[i]->Save(file.data() + total, kSaveFileMax - total, written)) << i;
        EXPECT_EQ(written, expected[i]) << "part of type " << parts[i]->GetTypeId();
        total += written;
    }
    EXPECT_EQ(total, 396766u);
    // The inventory block has this much room left.
    EXPECT_GE(kSaveFileMax - total, 600000u);
}

}  // namespace
}  // namespace vesk
