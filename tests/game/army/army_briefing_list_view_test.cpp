// The army briefing's unit list over a battle block: which units it lists and in what order, the
// own units it keeps for the ally panels, the cursor item's map scroll bookkeeping, and the icon
// textures it holds from one opening to the layer's close end.
#include "game/army/army_briefing_list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/render/res_texture.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_units.h"
#include "tests/support/menu_screen_world.h"
#include "tests/support/peek/game/army/army_briefing_list_view_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyBriefingListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Up({3, 6, 7, 8, 10, 14, 15, 19, 27, 28, 29, 36});
        GetArmyBattleManager().m_pData = data.get();
        view = std::make_unique<CMenuArmyBriefingChrListView>();
    }
    void TearDown() override {
        view.reset();
        GetArmyBattleManager().m_pData = nullptr;
        world.Down();
    }
    // A troop of `kind` in group slot `troopSlot`, with a leader soldier when asked.
    uint32_t Troop(uint32_t troopSlot, uint8_t kind, bool withLeader) {
        ARMY_BTL_GROUP& g = data->groups[troopSlot];
        g.handle = ArmySlotHandle::Make(1, troopSlot).value;
        g.kind = kind;
        g.position = varo::TVector3(10.0f + troopSlot, 0.0f, 20.0f);
        if (withLeader) {
            ARMY_BTL_SOLDIER& s = data->unitTable.soldiers[troopSlot];
            s.handle = ArmySlotHandle::Make(1, troopSlot).value;
            g.leaderSoldier = s.handle;
        }
        return g.handle;
    }
    ARMY_BTL_UNIT& Unit(uint32_t slot, uint32_t side, uint32_t troop, uint8_t type, uint8_t level) {
        ARMY_BTL_UNIT& u = data->unitTable.units[slot];
        u.handle = ArmySlotHandle::Make(1, slot).value;
        u.sideFlags = side;
        u.group = troop;
        u.type = type;
        u.level = level;
        u.leaderCharaId = 100 + slot;
        return u;
    }
    std::vector<uint32_t> ListedSlots() const {
        std::vector<uint32_t> slots;
        for (int32_t i = 0; i < view->GetItemCount(); ++i) slots.push_back(view->GetListedUnit(i).slot);
        return slots;
    }

    test::MenuScreenWorld world;
    std::unique_ptr<CArmyBattleData> data = std::make_unique<CArmyBattleData>();
    std::unique_ptr<CMenuArmyBriefingChrListView> view;
};

TEST_F(ArmyBriefingListViewTest, StandingEnemiesAreListedLeadersFirstAndAtMostFourOwnUnitsAreKept) {
    const uint32_t plain = Troop(1, 2, false);
    const uint32_t led = Troop(2, 2, true);
    const uint32_t strong = Troop(3, 5, false);
    Unit(10, 0x04, plain, 3, 50);  // enemy, no leader
    Unit(11, 0x08, led, 0, 90);  // leader by its troop, untyped
    Unit(12, 0x10, led, 4, 10);  // leader by its troop, typed: before the untyped one
    Unit(13, 0x40, strong, 1, 1);  // higher troop type, after the leaders
    Unit(14, 0x04, plain, 3, 60).dead = 1;  // defeated: not listed
    Unit(15, 0x04, 0, 2, 99);  // no troop: keys 0, listed last
    Unit(16, 0x20, plain, 3, 50);  // 0x20 is no enemy bit and no own bit
    for (uint32_t slot : {0u, 1u, 2u, 3u, 4u}) Unit(slot, 0x01, plain, 1, 5);  // the fifth is dropped
    Unit(5, 0x05, plain, 1, 5);  // an enemy bit wins over the own bit

    view->Refresh();
    EXPECT_EQ(ListedSlots(), (std::vector<uint32_t>{12, 11, 13, 10, 5, 15}));
    ASSERT_EQ(vesk::MenuArmyBriefingChrListViewPeek::GetAllyCount(*view), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(view->GetAllySlot(i), i);
    EXPECT_EQ(view->GetShownIndex(), 6);  // nothing shown yet: the next cursor item shows afresh
    EXPECT_TRUE(view->OnDecide());

    // A unit defeated after the list was built keeps its item until the next rebuild.
    data->unitTable.units[12].dead = 1;
    EXPECT_EQ(view->GetItemCount(), 6);
    EXPECT_TRUE(view->SelectTab(0));
    EXPECT_EQ(ListedSlots(), (std::vector<uint32_t>{11, 13, 10, 5, 15}));

    // Between battles the list is empty and refuses the decide.
    GetArmyBattleManager().m_pData = nullptr;
    view->Refresh();
    EXPECT_EQ(view->GetItemCount(), 0);
    EXPECT_EQ(vesk::MenuArmyBriefingChrListViewPeek::GetAllyCount(*view), 0u);
    EXPECT_EQ(view->GetCurrentIndex(), -1);
    EXPECT_FALSE(view->OnDecide());
}

TEST_F(ArmyBriefingListViewTest, OnlyAMoveToAnotherItemRestartsThePulseAndADefeatedUnitIsNotSelected) {
    const uint32_t troop = Troop(1, 2, false);
    Unit(20, 0x04, troop, 1, 30);
    Unit(21, 0x04, troop, 1, 20);
    Unit(22, 0x04, troop, 1, 10);
    view->Refresh();
    ASSERT_EQ(ListedSlots(), (std::vector<uint32_t>{20, 21, 22}));
    varo::CMenuLayerObject item;

    // The first draw of the cursor item shows it.
    view->m_pulseCounter = 17;
    EXPECT_TRUE(view->SetupItem(item, 0, true));
    EXPECT_EQ(view->GetShownIndex(), 0);
    EXPECT_EQ(view->m_pulseCounter, 0u);
    // Frames without a move only keep the selection.
    view->m_pulseCounter = 9;
    EXPECT_TRUE(view->SetupItem(item, 0, false));
    EXPECT_EQ(view->m_pulseCounter, 9u);
    EXPECT_EQ(view->m_selectedUnit, &data->unitTable.units[20]);

    // The cursor moves to item 2: its item shows it, the others only select.
    view->Scroll().cursorRow = 2;
    EXPECT_TRUE(view->SetupItem(item, 1, false));
    EXPECT_EQ(view->GetShownIndex(), 0);
    EXPECT_EQ(view->m_selectedUnit, &data->unitTable.units[22]);
    EXPECT_TRUE(view->SetupItem(item, 2, false));
    EXPECT_EQ(view->GetShownIndex(), 2);
    EXPECT_EQ(view->m_pulseCounter, 0u);

    // Back on item 0 with its unit defeated meanwhile: the selection stays where it was.
    data->unitTable.units[20].dead = 1;
    view->Scroll().cursorRow = 0;
    view->m_pulseCounter = 4;
    EXPECT_TRUE(view->SetupItem(item, 0, false));
    EXPECT_EQ(view->GetShownIndex(), 0);
    EXPECT_EQ(view->m_pulseCounter, 0u);
    EXPECT_TRUE(view->SetupItem(item, 0, false));
    EXPECT_EQ(view->m_selectedUnit, &data->unitTable.units[22]);
    // A redraw past the list's end draws nothing.
    EXPECT_FALSE(view->SetupItem(item, 3, true));
}

TEST_F(ArmyBriefingListViewTest, IconTexturesAreHeldUntilTheListLayerHasClosedAndRequestedAgainAfter) {
    world.Data().SetCharaBases({100 + 30}, "ic_leader30");
    const uint32_t troop = Troop(1, 2, false);
    Unit(30, 0x04, troop, 1, 30);
    Unit(31, 0x01, troop, 1, 30);  // its character has no base record: no icon
    view->Refresh();
    ASSERT_TRUE(vesk::MenuArmyBriefingChrListViewPeek::AreIconsRequested(*view));
    varo::CResTexture* enemyIcon = vesk::MenuArmyBriefingChrListViewPeek::GetUnitIcon(*view, 30);
    ASSERT_NE(enemyIcon, nullptr);
    EXPECT_EQ(vesk::MenuArmyBriefingChrListViewPeek::GetUnitIcon(*view, 31), nullptr);
    const uint32_t held = enemyIcon->GetRefCount();
    // Rebuilding does not ask again.
    view->Refresh();
    EXPECT_EQ(enemyIcon->GetRefCount(), held);

    uint32_t ids[3] = {0, "army_briefing_ch_list"_h, 0};
    EXPECT_TRUE(view->OnMessage(CMenuArmyBriefingChrListView::kEventCloseEnd, ids, 3, nullptr));
    EXPECT_EQ(vesk::MenuArmyBriefingChrListViewPeek::GetUnitIcon(*view, 30), nullptr);
    EXPECT_EQ(vesk::MenuArmyBriefingChrListViewPeek::GetUnitIcon(*view, 31), nullptr);
    EXPECT_EQ(enemyIcon->GetRefCount(), held - 1);
    EXPECT_EQ(view->m_selectedUnit, nullptr);
    EXPECT_FALSE(vesk::MenuArmyBriefingChrListViewPeek::AreIconsRequested(*view));

    view->Refresh();
    EXPECT_EQ(vesk::MenuArmyBriefingChrListViewPeek::GetUnitIcon(*view, 30), enemyIcon);
    EXPECT_EQ(enemyIcon->GetRefCount(), held);
    // A view that goes away gives its references back.
    view.reset();
    EXPECT_EQ(enemyIcon->GetRefCount(), held - 1);
}

TEST_F(ArmyBriefingListViewTest, TheClassRegistryMakesTheView) {
    const varo::ClassRegistration* entry = varo::FindClassRegistration("CMenuArmyBriefingChrListView"_h);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(varo::IsClassCreatorPending(entry));
}

}  // namespace
}  // namespace vesk
