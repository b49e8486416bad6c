// The battle status screen's party panels: the values a panel shows (near death, MP segments, the
// weapon slots' shown charge and digits), and the panel table built from the world's party slots
// against the real menu controller, with the party counted no further than the panels and slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/data/items/item_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(BattleStatusValues, NearDeathCountsTheExactShareInWholeNumbers) {
    struct Case {
        uint32_t hp, maxHp;
        bool nearDeath;
    };
    const Case cases[] = {
        {0, 100, true},      // down is near death too
        {20, 100, true},     // exactly a fifth
        {201, 1000, false},  // 20.1 %
        {200, 1000, true},
        {3, 15, true},       // a fifth the float product 15 x 0.2 would miss
        {4, 15, false},
        {5, 0, true},        // no maximum: a share of 0
        {4294967295u, 4294967295u, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMenuPlayerStatus::IsNearDeath(c.hp, c.maxHp), c.nearDeath) << c.hp << "/" << c.maxHp;
    }
    EXPECT_EQ(CMenuPlayerStatus::FaceKindOf(20, 100, false), CMenuPlayerStatus::kFaceNearDeath);
    EXPECT_EQ(CMenuPlayerStatus::FaceKindOf(21, 100, true), CMenuPlayerStatus::kFaceBattle);
    EXPECT_EQ(CMenuPlayerStatus::FaceKindOf(21, 100, false), CMenuPlayerStatus::kFaceNormal);
}

TEST(BattleStatusValues, MpSegmentsSplitTheMaximumByTheUnitAndAZeroUnitGivesNone) {
    uint32_t segments = 0;
    uint32_t full = 0;
    float part = 0.0f;
    CMenuPlayerStatus::MpSegmentsOf(18, 7.9f, 3, segments, full, part);
    EXPECT_EQ(segments, 6u);
    EXPECT_EQ(full, 2u);
    EXPECT_FLOAT_EQ(part, 1.0f / 3.0f);
    // A unit of 0 in the data divides nothing.
    CMenuPlayerStatus::MpSegmentsOf(18, 7.9f, 0, segments, full, part);
    EXPECT_EQ(segments, 0u);
    EXPECT_EQ(full, 0u);
    EXPECT_EQ(part, 0.0f);
    // A negative or NaN MP shows nothing filled.
    CMenuPlayerStatus::MpSegmentsOf(6, -2.0f, 1, segments, full, part);
    EXPECT_EQ(full, 0u);
    CMenuPlayerStatus::MpSegmentsOf(6, std::numeric_limits<float>::quiet_NaN(), 1, segments, full, part);
    EXPECT_EQ(full, 0u);
    EXPECT_EQ(segments, 6u);
}

TEST(BattleStatusValues, TheShownBurstChargeIsHeldToItsMaximumWhateverTheSaveHolds) {
    struct Case {
        float charge;
        uint32_t maximum;
        uint32_t shown;
        uint32_t digits;
    };
    const Case cases[] = {
        {99.2f, 100, 100, 3},  // 99.2 + 0.9 truncates to 100
        {0.0f, 100, 0, 1},
        {9.2f, 100, 10, 2},
        {-5.0f, 100, 0, 1},
        {std::numeric_limits<float>::quiet_NaN(), 100, 0, 1},
        {std::numeric_limits<float>::infinity(), 100, 100, 3},
        {1e30f, 100, 100, 3},
        {250.0f, 200, 200, 3},
        {50.0f, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const uint32_t shown = CMenuPlayerStatus::BurstChargeShown(c.charge, c.maximum);
        EXPECT_EQ(shown, c.shown) << c.charge;
        EXPECT_EQ(CMenuPlayerStatus::ChargeDigits(shown), c.digits) << c.charge;
    }
}

// The panel table over the world's party slots: a guest slot gets no panel, the party is counted
// no further than three panels nor the slots that hold a member, a removed member's followers
// move down with their layers, and a fourth member is refused.
class BattleStatusPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
        table = std::make_unique<CBtlCharaDataTable>();
        previousTable = SetBtlCharaDataTable(table.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
    }
    void TearDown() override {
        CloseMenuScreen(kPlayerStatusMenuName);
        DestroyMenuController();
        SetScnGameWorld(previousWorld);
        world.reset();
        SetBattleManager(previousManager);
        manager.reset();
        SetBtlCharaDataTable(previousTable);
    }
    void MenuFrame() {
        CMenuController& menus = *GetMenuController();
        menus.UpdatePhase(0x3, 1.0f / 60.0f);
        menus.UpdatePhase(0x2, 1.0f / 60.0f);
        menus.UpdatePhase(0x4, 1.0f / 60.0f);
    }
    // Party member `i` (present, of the kind) in party order and in world slot `slot` with its
    // battle data in slot 20 + i.
    void Member(uint32_t i, PARTY_CHARA_TYPE kind, int32_t slot) {
        CGDDPartyStatus& party = root.Data().partyStatus;
        const CharaHandle handle = CharaHandle::Make(i, 2);
        ASSERT_TRUE(party.AddPartyMember(handle, kind));
        party.m_Collection.handles[i] = handle;
        BtlCharaData& data = table->m_slots[20 + i];
        data.handle = SlotHandle{20 + i};
        data.maxHp = 100;
        data.curHp = 100;
        if (slot < 0) return;
        FieldPartySlot& field = world->GetFieldPartySlot(static_cast<uint32_t>(slot));
        field.objectHandle = 0x100 + i;
        field.battleDataHandle = 20 + i;
        field.memberKind = kind;
    }

    test::PlayDataRootFixture root;
    std::unique_ptr<CBtlCharaDataTable> table;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
};

TEST_F(BattleStatusPanelsTest, ThePanelsFollowThePartySlotsAndNeverCountPastThem) {
    Member(0, kPartyCharaRegular, 0);
    Member(1, kPartyCharaGuest1, 1);  // a guest: no panel
    Member(2, kPartyCharaRegular, 2);
    Member(3, kPartyCharaRegular, 3);  // slot 3 is never shown
    Member(4, kPartyCharaRegular, -1);  // present, without a slot
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    // The three "battle_status" copies the screen's menu data would make.
    varo::CMenuObject* screen = varo::GetMenuObject(kPlayerStatusMenuName);
    ASSERT_NE(screen, nullptr);
    for (uint16_t i = 0; i < CMenuPlayerStatus::kPanelCount; ++i) {
        varo::CMenuLayerObject* copy = screen->AddLayerObject(kBattleStatusLayer);
        ASSERT_NE(copy, nullptr);
        copy->m_instance = i;
    }
    for (int i = 0; i < 3; ++i) MenuFrame();
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    // Four present regular members, but two of the first three slots hold one.
    EXPECT_EQ(panels->CountBattleParty(), 2u);
    // The screen's set-up put them on the panels, in slot order.
    EXPECT_EQ(panels->panelCount, 2u);
    EXPECT_EQ(panels->panels[0].handle, 20u);
    EXPECT_EQ(panels->panels[1].handle, 22u);
    EXPECT_EQ(panels->panels[0].layerIndex, 0);
    EXPECT_EQ(panels->panels[1].layerIndex, 1);
    EXPECT_EQ(panels->FindPanel(21), nullptr);
    EXPECT_EQ(panels->panels[2].handle, 0u);
    EXPECT_EQ(panels->panels[2].layerIndex, -1);

    // A member whose slot empties leaves; the one after moves down with its layer.
    world->GetFieldPartySlot(0) = FieldPartySlot{};
    panels->RemovePanelEntry(20);
    EXPECT_EQ(panels->panelCount, 1u);
    EXPECT_EQ(panels->panels[0].handle, 22u);
    EXPECT_EQ(panels->panels[0].layerIndex, 0);
    EXPECT_EQ(panels->panels[1].handle, 0u);
    panels->RemovePanelEntry(99);  // none has it
    EXPECT_EQ(panels->panelCount, 1u);

    // Three panels at most: a fourth member is refused, and 0 never takes one.
    panels->AddPanelEntry(30);
    panels->AddPanelEntry(31);
    EXPECT_EQ(panels->panelCount, 3u);
    EXPECT_FALSE(panels->AddMember(32));
    EXPECT_FALSE(panels->AddMember(0));
    panels->AddPanelEntry(33);
    EXPECT_EQ(panels->FindPanel(33), nullptr);
}

// The close pairs panels only with the three "battle_status" copies: a screen with more layers
// than panels closes them all without reading past the panel table; the immediate close asks none
// to close but still marks the screen as closing.
TEST_F(BattleStatusPanelsTest, TheCloseReachesEveryLayerAndPairsOnlyThePanelCopies) {
    Member(0, kPartyCharaRegular, 0);
    Member(1, kPartyCharaRegular, 1);
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    varo::CMenuObject* screen = varo::GetMenuObject(kPlayerStatusMenuName);
    ASSERT_NE(screen, nullptr);
    for (uint16_t i = 0; i < CMenuPlayerStatus::kPanelCount; ++i) screen->AddLayerObject(kBattleStatusLayer)->m_instance = i;
    for (const char* name : {"burst_guage_bg", "frames_extra_a", "frames_extra_b", "frames_extra_c"})
        ASSERT_NE(screen->AddLayerObject(varo::CalcNameHash(name)), nullptr);
    for (int i = 0; i < 3; ++i) MenuFrame();
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    for (varo::CMenuLayerObject& layer : panels->m_layers) {
        if (layer.IsInUse()) layer.m_open = 1;
    }
    panels->ClosePanels(true);
    EXPECT_EQ(panels->closing, 1u);
    EXPECT_EQ(panels->openState, kBattleStatusClosed);
    for (const varo::CMenuLayerObject& layer : panels->m_layers) EXPECT_EQ(layer.m_closing, 0u);
    panels->OpenPanels();
    EXPECT_EQ(panels->closing, 0u);
    panels->ClosePanels(false);
    EXPECT_EQ(panels->closing, 1u);
    uint32_t asked = 0;
    for (const varo::CMenuLayerObject& layer : panels->m_layers) asked += layer.IsInUse() && layer.m_closing != 0 ? 1u : 0u;
    EXPECT_GE(asked, 6u);  // the panels in use and the four other layers
}

// The panel predicates look only at the copies in use (a copy past the party is not), and the
// panels count as shown to the field once their copies are open, none is left switched off, every
// one has its close request and the screen is not closing. A member found at 0 HP takes the
// battle's mark that nobody went down.
TEST_F(BattleStatusPanelsTest, ThePanelsShowOnlyOnTheirCopiesInUseAndADownMemberClearsTheBattlesMark) {
    Member(0, kPartyCharaRegular, 0);
    Member(1, kPartyCharaRegular, 1);
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    varo::CMenuObject* screen = varo::GetMenuObject(kPlayerStatusMenuName);
    ASSERT_NE(screen, nullptr);
    for (uint16_t i = 0; i < CMenuPlayerStatus::kPanelCount; ++i) screen->AddLayerObject(kBattleStatusLayer)->m_instance = i;
    manager->orbMarks.marks[kOrbMarkNobodyDown] = 1;
    for (int i = 0; i < 3; ++i) MenuFrame();
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(manager->orbMarks.marks[kOrbMarkNobodyDown], 1u);  // both members stand
    ASSERT_FALSE(panels->IsPanelIndexInUse(2));
    varo::CMenuLayerObject* copies[3] = {};
    for (uint32_t i = 0; i < 3; ++i) copies[i] = screen->FindLayerObject(kBattleStatusLayer, i);
    ASSERT_TRUE(copies[0] != nullptr && copies[1] != nullptr && copies[2] != nullptr);
    for (varo::CMenuLayerObject* copy : copies) copy->m_open = copy->m_closing = 0;
    // The copy past the party, open and switched off, is never looked at.
    copies[2]->m_open = 1;
    copies[2]->m_activeState = varo::CMenuLayerObject::kDeactivated;
    EXPECT_TRUE(panels->IsNoPanelShown());
    EXPECT_TRUE(panels->IsNoPanelDeactivated());
    EXPECT_FALSE(panels->AreAllPanelsClosing());
    EXPECT_FALSE(IsPlayerStatusShown());

    copies[0]->m_open = copies[1]->m_open = 1;
    EXPECT_FALSE(panels->IsNoPanelShown());
    EXPECT_FALSE(IsPlayerStatusShown());  // no copy has its close request
    copies[0]->m_closing = 1;
    EXPECT_FALSE(panels->AreAllPanelsClosing());
    copies[1]->m_closing = 1;
    EXPECT_TRUE(panels->AreAllPanelsClosing());
    EXPECT_TRUE(IsPlayerStatusShown());
    panels->closing = 1;
    EXPECT_FALSE(IsPlayerStatusShown());
    panels->closing = 0;
    copies[1]->m_activeState = varo::CMenuLayerObject::kDeactivated;
    EXPECT_FALSE(panels->IsNoPanelDeactivated());
    EXPECT_FALSE(IsPlayerStatusShown());
    copies[1]->m_reactivateRequest = 1;  // coming back
    EXPECT_TRUE(IsPlayerStatusShown());

    table->m_slots[21].curHp = 0;
    panels->RefreshFaceOf(21);
    MenuFrame();
    EXPECT_EQ(panels->views[1].down, 1u);
    EXPECT_EQ(manager->orbMarks.marks[kOrbMarkNobodyDown], 0u);
}

// A weapon slot's cache from a weapon of the inventory (the sample data holds no weapon with a
// burst charge: a one-record item table and a rolled status stand in): it takes a new weapon's
// shown charge (held to the maximum) and attack, keeps them while the weapon stays, and a handle
// that does not resolve to the same entry counts as no weapon.
class WeaponSlotCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ItemEquipmentRecord record{};
        record.header.itemId = "frames_blade"_h;
        record.header.kind = kItemEquipment;
        record.header.category = 60;
        equipment.push_back(record);
        index.push_back({record.header.itemId, 0, kItemEquipment});
        GDSItemConfig& items = *root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(equipment.data(), 1);
        items.m_lists.index.Init(index.data(), 1);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
    }
    void TearDown() override { root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }

    test::PlayDataRootFixture root;
    std::vector<ItemEquipmentRecord> equipment;
    std::vector<ItemIndexRecord> index;
};

TEST_F(WeaponSlotCacheTest, TheCacheTakesANewWeaponsHeldChargeAndKeepsItWhileTheWeaponStays) {
    ITEM_STATUS status{};
    ASSERT_TRUE(RollItemStatus(&status, "frames_blade"_h, 0, nullptr));
    status.powerVal = 1e9f;  // a damaged save's charge
    status.powerRate[0] = 100;
    const ItemHandle blade = AddItemToInventory("frames_blade"_h, 1, &status);
    ASSERT_TRUE(static_cast<bool>(blade));
    ASSERT_EQ(blade.Kind(), 1u) << "weapons are items of kind 1";
    WeaponSlotCache cache;
    ASSERT_NE(CMenuPlayerStatus::RefreshWeaponSlotCache(cache, blade), nullptr);
    EXPECT_EQ(cache.itemHandle, blade.value);
    EXPECT_EQ(cache.charge, 100u);
    int32_t block[25] = {};
    CalcItemStatBlock(status, block, nullptr);
    EXPECT_EQ(cache.attack, static_cast<uint32_t>(std::max(block[2], 0)));

    // The same weapon keeps what the cache took; the shown charge is the frame's business.
    GetEquipmentRecordOfHandle(blade)->status.powerVal = 10.0f;
    cache.charge = 7;
    CMenuPlayerStatus::RefreshWeaponSlotCache(cache, blade);
    EXPECT_EQ(cache.charge, 7u);

    // A stale handle (same index, another generation) and a handle of another kind are no weapon.
    ItemHandle stale = blade;
    stale.value += 1u << 16;
    EXPECT_EQ(CMenuPlayerStatus::RefreshWeaponSlotCache(cache, stale), nullptr);
    EXPECT_EQ(cache.itemHandle, 0u);
    ItemHandle other = blade;
    other.value = (other.value & ~0xF000u) | 0x2000u;
    EXPECT_EQ(CMenuPlayerStatus::RefreshWeaponSlotCache(cache, other), nullptr);
    EXPECT_EQ(CMenuPlayerStatus::RefreshWeaponSlotCache(cache, ItemHandle{}), nullptr);
}

}  // namespace
}  // namespace vesk
