// The battle screen's world-anchored parts against the real menu controller: the readable-size
// rules (depth and cursor distance, a point behind the camera hidden), the target cursors' request
// table and their state machine over menu frames (a lock, a secondary target, requests that
// stop, the heads-up not up), the escape gauge's visibility, and the boss panel's rules and its
// states from a boss entering to its fall.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BtlHudMarkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
        manager = std::make_unique<CBattleManager>();
        previous = SetBattleManager(manager.get());
        table = std::make_unique<CBtlCharaDataTable>();
        previousTable = SetBtlCharaDataTable(table.get());
        camera.UpdateView();
        previousCamera = varo::SetCurrentCamera(&camera);
        ASSERT_TRUE(OpenMenuScreen(kBattleMenuName, 0));
        for (int i = 0; i < 5 && !GetBattleMenu()->IsRunning(); ++i) MenuFrame();
        ASSERT_TRUE(GetBattleMenu()->IsRunning());
        // The screen's data would bring these copies; none is in this menu's data.
        for (uint16_t i = 0; i < CMenuBattle::kMarkerCount; ++i) {
            varo::CMenuLayerObject* layer = GetBattleMenu()->AddLayerObject(CMenuBattle::kTargetMarkerLayer);
            ASSERT_NE(layer, nullptr);
            layer->m_instance = i;
        }
        for (int i = 0; i < 5 && GetBattleMenu()->IsAnyLayerLoading(); ++i) MenuFrame();
        ASSERT_FALSE(GetBattleMenu()->IsAnyLayerLoading());
        manager->m_hudBridge.state = BTL_HUD_BRIDGE::kShown;
    }
    void TearDown() override {
        varo::SetCurrentCamera(previousCamera);
        SetBattleManager(previous);
        SetBtlCharaDataTable(previousTable);
        manager.reset();
        DestroyMenuController();
        SetBattleGlobalParamDefaults();
    }
    // One menu frame: the requests, one step of the screens, their layers.
    void MenuFrame() {
        CMenuController& menus = *GetMenuController();
        menus.UpdatePhase(0x3, 1.0f / 60.0f);
        menus.UpdatePhase(0x4, 1.0f / 60.0f);
    }
    // A battle character on a field object, with HP, of the side.
    uint32_t Target(uint32_t object, uint32_t side, uint32_t hp) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        work->sideFlags = side;
        work->objectHandle = object;
        work->dataHandle = static_cast<uint16_t>(200 + object);
        BtlCharaData& data = table->m_slots[work->dataHandle];
        data = BtlCharaData{};
        data.handle = SlotHandle{work->dataHandle};
        data.curHp = hp;
        data.maxHp = 100;
        return handle;
    }

    varo::test::TestAllocator menuArea{"MENU"};
    varo::test::AllocatorTableScope areas{{7, &menuArea}};
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previous = nullptr;
    std::unique_ptr<CBtlCharaDataTable> table;
    CBtlCharaDataTable* previousTable = nullptr;
    varo::CCamera camera;  // at (0, 0, 10) looking at the origin
    varo::CCamera* previousCamera = nullptr;
};

TEST_F(BtlHudMarkersTest, SizesFollowDepthAndDistanceAndAPointBehindTheCameraIsHidden) {
    struct DepthCase {
        float depth;
        float scale;
    };
    for (const DepthCase& c : {DepthCase{5.5f, 0.75f}, DepthCase{11.0f, 1.0f}, DepthCase{12.0f, 1.0f},
                               DepthCase{24.0f, 1.5f}}) {
        EXPECT_NEAR(CMenuBattle::DepthScale(c.depth), c.scale, 1e-5f) << c.depth;
    }
    struct CursorCase {
        float distance;
        int32_t flags;
        float scale;
    };
    for (const CursorCase& c : {CursorCase{0.0f, 0, 0.15f * 0.5f}, CursorCase{5.0f, 0, 0.5f},
                                CursorCase{7.5f, 0, 0.5f}, CursorCase{10.0f, 0x10, 1.4f * 0.5f * 2.1f},
                                CursorCase{10.0f, 0x20, 1.4f * 0.5f * 1.5f}}) {
        EXPECT_NEAR(CMenuBattle::TargetCursorScale(c.distance, c.flags), c.scale, 1e-5f) << c.distance;
    }
    float scale = 0.0f;
    ASSERT_TRUE(CMenuBattle::WorldPointScale(varo::TVector3(0.0f, 0.0f, 0.0f), scale));
    EXPECT_NEAR(scale, CMenuBattle::DepthScale(10.0f), 1e-4f);
    // At the eye and behind it the scale would be zero or negative: the part is hidden instead.
    EXPECT_FALSE(CMenuBattle::WorldPointScale(varo::TVector3(0.0f, 0.0f, 10.0f), scale));
    EXPECT_FALSE(CMenuBattle::WorldPointScale(varo::TVector3(0.0f, 0.0f, 30.0f), scale));
    varo::SetCurrentCamera(nullptr);
    EXPECT_FALSE(CMenuBattle::WorldPointScale(varo::TVector3(0.0f, 0.0f, 0.0f), scale));
}

TEST_F(BtlHudMarkersTest, ALockedTargetsCursorLocksOnOnceAndASecondaryOneOpensAndBothGoWithTheirRequests) {
    CMenuBattle& menu = *GetBattleMenu();
    const uint32_t boss = Target(0x31, kBtlSideBoss, 50);
    Target(0x32, kBtlSideStandard, 50);
    (void)boss;
    manager->m_targetManager.lockedTarget = 1;
    const varo::TVector3 at(0.0f, 0.0f, 2.0f);  // 8 from the camera
    const auto frame = [&](bool main, bool secondary) {
        if (main) EXPECT_EQ(ShowBtlTargetCursor(at, 1.0f, 0, 1, 0x31), 1u);
        if (secondary) EXPECT_EQ(ShowBtlTargetCursor(at, 1.0f, 0, 2, 0x32), 2u);
        MenuFrame();
    };
    frame(true, true);
    EXPECT_EQ(menu.markers[0].state, 1u);
    EXPECT_EQ(menu.markers[0].flags, 0x10);
    EXPECT_EQ(menu.markers[1].state, 1u);
    frame(true, true);
    EXPECT_EQ(menu.markers[0].state, 5u);  // the lock is on
    EXPECT_EQ(menu.markers[1].state, 2u);
    EXPECT_EQ(menu.markers[0].shown, 0u);
    frame(true, true);
    EXPECT_EQ(menu.markers[0].state, 6u);
    EXPECT_EQ(menu.markers[1].state, 3u);
    EXPECT_EQ(menu.markers[0].shown, 1u);
    EXPECT_EQ(menu.markers[1].shown, 1u);
    EXPECT_NEAR(menu.markers[0].shownScale, (0.16f * 8.0f - 0.2f) * 0.5f * 2.1f, 1e-4f);
    EXPECT_FLOAT_EQ(menu.markers[0].shownPos.z, 2.0f);
    frame(true, true);
    frame(true, true);
    EXPECT_EQ(menu.lockSounds, 1u);  // played once for the lock
    EXPECT_EQ(menu.markers[0].state, 6u);

    // The lock ends: the cursor leaves through 7 back to 0; the secondary cursor, no longer
    // asked for, is not drawn.
    manager->m_targetManager.lockedTarget = 0;
    frame(true, false);
    EXPECT_EQ(menu.markers[0].state, 7u);
    EXPECT_EQ(menu.markers[1].shown, 0u);
    frame(true, false);
    EXPECT_EQ(menu.markers[0].state, 0u);
    EXPECT_EQ(menu.lockSounds, 1u);

    // The heads-up going down takes the first cursor away at once.
    manager->m_hudBridge.state = BTL_HUD_BRIDGE::kClosing + 1;
    frame(true, false);
    EXPECT_EQ(menu.markers[0].shown, 0u);
}

TEST_F(BtlHudMarkersTest, RequestsBeyondTenAreDroppedAndAFallenCharacterShowsNoCursor) {
    CMenuBattle& menu = *GetBattleMenu();
    const varo::TVector3 at(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < CMenuBattle::kMarkerCount; ++i) EXPECT_EQ(ShowBtlTargetCursor(at, 1.0f, 0, 2, 0x40 + i), i + 1);
    EXPECT_EQ(ShowBtlTargetCursor(at, 1.0f, 0, 2, 0x60), 0u);
    EXPECT_EQ(ShowBtlTargetCursor(at, 1.0f, 3, 2, 0x40), 0u);  // another part of the same object

    // A fallen character's whole is not asked for; one of its parts still is.
    for (CMenuBattle::BATTLE_TARGET_MARKER& marker : menu.markers) marker = CMenuBattle::BATTLE_TARGET_MARKER{};
    Target(0x33, kBtlSideStandard, 0);
    ASSERT_EQ(ShowBtlTargetCursor(at, 1.0f, 0, 2, 0x33), 1u);
    EXPECT_EQ(menu.markers[0].request, 0u);
    ASSERT_EQ(ShowBtlTargetCursor(at, 1.0f, 4, 2, 0x33), 2u);
    EXPECT_EQ(menu.markers[1].request, 1u);
}

TEST_F(BtlHudMarkersTest, TheEscapeGaugeShowsOnlyWhileAnEscapeCanFillIt) {
    CMenuBattle& menu = *GetBattleMenu();
    varo::CMenuLayerObject* layer = menu.AddLayerObject(CMenuBattle::kEscapeGaugeLayer);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 5 && menu.IsAnyLayerLoading(); ++i) MenuFrame();  // the layer sets up
    manager->escapeDisabled = 0;
    manager->gaugeEscaping = 0;
    manager->escapeGauge = 0.0f;
    MenuFrame();
    // Nothing to show (empty and not running out): left closed and hidden.
    EXPECT_EQ(layer->m_open, 0u);
    EXPECT_NE(layer->m_drawOffBits & 0x40, 0u);
    EXPECT_EQ(menu.escapeFirst, 1u);
    manager->gaugeEscaping = 1;
    MenuFrame();
    EXPECT_EQ(layer->m_open, 1u);
    EXPECT_EQ(layer->m_drawOffBits & 0x40, 0u);
    // Escaping switched off: the open gauge is asked to close (its object stays for the next
    // escape).
    manager->escapeDisabled = 1;
    MenuFrame();
    ASSERT_EQ(menu.FindLayerInstance(CMenuBattle::kEscapeGaugeLayer, 0), layer);
    EXPECT_EQ(layer->m_closedMark, 1u);
}

TEST_F(BtlHudMarkersTest, TheBossPanelsLevelFontsAndLeastShownShare) {
    struct DiffCase {
        int32_t difference;
        uint32_t category;
    };
    for (const DiffCase& c : {DiffCase{10, 0}, DiffCase{9, 1}, DiffCase{4, 1}, DiffCase{3, 2}, DiffCase{-3, 2},
                              DiffCase{-4, 4}, DiffCase{-9, 4}, DiffCase{-10, 3}}) {
        EXPECT_EQ(CMenuBattle::GetLevelDiffCategory(c.difference), c.category) << c.difference;
    }
    EXPECT_FLOAT_EQ(CMenuBattle::BossHpRate(1, 1000, false), 0.02f);
    EXPECT_FLOAT_EQ(CMenuBattle::BossHpRate(1, 1000, true), 0.001f);  // a fallen boss shows its true share
    EXPECT_FLOAT_EQ(CMenuBattle::BossHpRate(0, 0, false), 1.0f);
}

TEST_F(BtlHudMarkersTest, TheBossPanelShowsAnEnteringBossMovesItsBarAndClosesWhenItFalls) {
    CMenuBattle& menu = *GetBattleMenu();
    varo::CMenuLayerObject* status = menu.AddLayerObject(CMenuBattle::kBossStatusLayer);
    ASSERT_NE(status, nullptr);
    for (int i = 0; i < 5 && menu.IsAnyLayerLoading(); ++i) MenuFrame();
    const uint32_t boss = Target(0x34, kBtlSideMidRank, 1);
    BtlCharaWork* work = manager->GetChara(boss);
    work->active = 1;
    table->m_slots[work->dataHandle].maxHp = 1000;
    table->m_slots[work->dataHandle].level = 20;

    // Nothing to show: the panel waits in its first state.
    MenuFrame();
    EXPECT_EQ(menu.bossState, 0u);
    ShowBossTrance(boss);  // nothing shown yet, so it is taken at once
    for (int i = 0; i < 10 && menu.bossState != 5; ++i) MenuFrame();
    ASSERT_EQ(menu.bossState, 5u);
    EXPECT_EQ(menu.bossHandle, boss);
    EXPECT_EQ(menu.bossLayer, CMenuBattle::kBossStatusLayer);
    EXPECT_EQ(menu.bossGauge2Layer, 0u);
    EXPECT_EQ(menu.bossDataHandle, work->dataHandle);
    EXPECT_FLOAT_EQ(menu.bossBarRates[0], 0.02f);  // 1 HP of 1000 shows the least share
    EXPECT_NE(std::string(menu.bossLevelText).find("20 "), std::string::npos);
    // 20 against a leader of no level: far above, once the shown state has run.
    MenuFrame();
    EXPECT_EQ(menu.bossNameFont, "battle_boss_higher_lv_font"_h);

    UpdateHpGauge(0.5f, 0.8f, boss);
    EXPECT_EQ(menu.bossBarRising, 1u);
    EXPECT_FLOAT_EQ(menu.bossHpBar.after, 0.8f);

    // The boss falls: the panel stays until the battle marks it defeated, then closes and goes
    // back to choosing; none is left to show.
    work->dead = 1;
    MenuFrame();
    EXPECT_EQ(menu.bossState, 5u);
    manager->defeatPulse.active = 1;
    MenuFrame();
    manager->defeatPulse = CBattleManager::DEFEAT_PULSE{};
    EXPECT_EQ(menu.bossState, 6u);
    MenuFrame();
    EXPECT_EQ(menu.bossState, 0u);
    EXPECT_EQ(menu.bossHandle, 0u);
}

TEST_F(BtlHudMarkersTest, AnEnemyPanelStandsBeforeItsObjectSizedByDepthAndHidesBehindTheCamera) {
    struct ScaleCase {
        float depth;
        bool field;
        float scale;
    };
    for (const ScaleCase& c : {ScaleCase{5.5f, false, 0.75f * 1.15f}, ScaleCase{11.0f, true, 2.85f},
                               ScaleCase{22.0f, false, 2.12f * 1.15f}}) {
        EXPECT_NEAR(CMenuCharaStatus::PanelScale(c.depth, c.field), c.scale, 1e-4f) << c.depth;
    }
    varo::TVector3 place;
    float scale = 0.0f;
    // 10 before the eye with a radius of 0.5: pulled 2 towards the eye.
    ASSERT_TRUE(CMenuCharaStatus::PlacePanel(varo::TVector3(0.0f, 0.0f, 0.0f), 0.5f, false, place, scale));
    EXPECT_NEAR(place.z, 2.0f, 1e-4f);
    const float t = 1.0f - 8.0f / 11.0f;
    EXPECT_NEAR(scale, (1.0f - t * t) * 1.15f, 1e-4f);
    // An anchor behind the eye is not placed (the panel is hidden, never flipped).
    EXPECT_FALSE(CMenuCharaStatus::PlacePanel(varo::TVector3(0.0f, 0.0f, 20.0f), 0.5f, false, place, scale));
}

// The boss panel's layers by rank and by the statuses on the boss's own status record: a guarded
// big boss (42) wears its own panel and never the second gauge, even with 64.
TEST_F(BtlHudMarkersTest, TheBossPanelsLayersFollowTheBossesRankAndGuardStatuses) {
    BtlAddStatusTable statuses;
    BtlAddStatusTable* const previousStatuses = SetBtlAddStatusTable(&statuses);
    statuses.Init();
    CMenuBattle& menu = *GetBattleMenu();
    struct LayerCase {
        uint32_t side;
        bool guarded;
        bool aura;
        uint32_t layer;
        uint32_t gauge;
    };
    const LayerCase cases[] = {
        {kBtlSideBoss, true, true, CMenuBattle::kBossStatusGolaLayer, 0},
        {kBtlSideBoss, false, true, CMenuBattle::kBossStatusBigLayer, CMenuBattle::kBossGaugeBigLayer},
        {kBtlSideBoss, false, false, CMenuBattle::kBossStatusBigLayer, 0},
        {kBtlSideMidRank, false, true, CMenuBattle::kBossStatusLayer, CMenuBattle::kBossGaugeMidLayer},
    };
    uint32_t object = 0x10;  // data slots 217 on
    for (const LayerCase& c : cases) {
        const uint32_t boss = Target(++object, c.side, 100);
        BtlCharaData& data = table->m_slots[manager->GetChara(boss)->dataHandle];
        data.addStatusSlot = statuses.AllocChara(manager->GetChara(boss)->dataHandle);
        BTL_ADD_STATUS_CHARA* record = statuses.GetChara(data.addStatusSlot);
        ASSERT_NE(record, nullptr);
        const auto give = [&](int32_t id) { record->statusSet.word[id >> 6] |= uint64_t{1} << (id & 63); };
        if (c.guarded) give(42);
        if (c.aura) give(64);
        ShowBossTrance(boss);
        MenuFrame();
        EXPECT_EQ(menu.bossLayer, c.layer) << c.side << c.guarded << c.aura;
        EXPECT_EQ(menu.bossGauge2Layer, c.gauge) << c.side << c.guarded << c.aura;
        manager->DeleteChara(boss);
        MenuFrame();
    }
    statuses.Term();
    SetBtlAddStatusTable(previousStatuses);
}

}  // namespace
}  // namespace vesk
