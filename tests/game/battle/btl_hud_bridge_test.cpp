// The battle heads-up bridge against the real menu controller and its three battle screens: the
// HP gauge rule (bounded loss, the least shown share, no division by a zero maximum), the screen
// each side is shown on, the open/close state machine with a close winning over an open of the
// same update, and the party panels' layout mode.
#include "game/battle/btl_hud_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/file/res_base.h"
#include "engine/foundation/hash.h"
#include "engine/menu/resource_group.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/btl_services.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/world/game_world.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BtlHudBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
        manager = std::make_unique<CBattleManager>();
        previous = SetBattleManager(manager.get());
        table = std::make_unique<CBtlCharaDataTable>();
        previousTable = SetBtlCharaDataTable(table.get());
        // The party panels step only while a world is there.
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
    }
    void TearDown() override {
        SetScnGameWorld(previousWorld);
        world.reset();
        SetBtlCharaDataTable(previousTable);
        SetBattleManager(previous);
        manager.reset();
        DestroyMenuController();
        SetBattleGlobalParamDefaults();
    }
    // A battle character of the side, standing at full HP (1000) in its own data slot.
    uint32_t Chara(uint32_t side) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        if (work == nullptr) return 0;
        work->sideFlags = side;
        work->dataHandle = nextData;
        BtlCharaData& data = table->m_slots[nextData];
        data.handle = SlotHandle{nextData++};
        data.maxHp = data.curHp = 1000;
        return handle;
    }
    // One menu frame: the requests applied and the screens stepped, records handed out, layers.
    void MenuFrame() {
        CMenuController& menus = *GetMenuController();
        menus.UpdatePhase(0x3, 1.0f / 60.0f);
        menus.UpdatePhase(0x2, 1.0f / 60.0f);
        menus.UpdatePhase(0x4, 1.0f / 60.0f);
    }
    // Bridge updates, each followed by a menu frame, until the state is reached (or 30 frames).
    bool RunUntil(BTL_HUD_BRIDGE& bridge, uint8_t state) {
        for (int i = 0; i < 30 && bridge.state != state; ++i) {
            UpdateBattleHudBridge(bridge);
            MenuFrame();
        }
        return bridge.state == state;
    }

    varo::test::TestAllocator menuArea{"MENU"};
    varo::test::AllocatorTableScope areas{{7, &menuArea}};
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previous = nullptr;
    std::unique_ptr<CBtlCharaDataTable> table;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    uint16_t nextData = 10;
};

TEST_F(BtlHudBridgeTest, TheHpGaugeBoundsTheLossLiftsASmallShareAndNeverDividesByZero) {
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    const uint32_t enemy = Chara(kBtlSideStandard);
    struct Case {
        int32_t lost;
        uint32_t current, maximum;
        float before, after;
    };
    const Case cases[] = {
        {100, 900, 1000, 1.0f, 0.9f},  // a plain loss
        {2000, 0, 1000, 0.0f, 0.0f},  // the loss is at most what was there; 0 HP shows empty
        {0, 1, 10000, 0.02f, 0.02f},  // a living character shows at least the least share, both ends
        {-50, 500, 1000, 0.45f, 0.5f},  // a heal rises from where it was
        {-50, 1000, 1000, 1.0f, 1.0f},  // a heal past the maximum starts from the maximum
        {10, 5, 0, 0.0f, 0.0f},  // no maximum: nothing to divide by
    };
    for (const Case& c : cases) {
        NotifyHpGaugeChange(c.lost, c.current, c.maximum, enemy);
        const CMenuCharaStatus::ENEMY_STATUS_SLOT* panel = GetCharaStatusMenu()->FindPanel(enemy);
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->hp.before, c.before) << c.lost << " " << c.current << " " << c.maximum;
        EXPECT_FLOAT_EQ(panel->hp.after, c.after) << c.lost << " " << c.current << " " << c.maximum;
    }
    GetBattleGlobalParam().hpBarViewMinRate = 0.1f;
    NotifyHpGaugeChange(0, 50, 1000, enemy);
    EXPECT_FLOAT_EQ(GetCharaStatusMenu()->FindPanel(enemy)->hp.after, 0.1f);
}

TEST_F(BtlHudBridgeTest, EachSideIsShownOnItsOwnScreenAndStaleHandlesChangeNothing) {
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    ASSERT_TRUE(OpenMenuScreen(kBattleMenuName, 0));
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    const uint32_t boss = Chara(kBtlSideBoss);
    const uint32_t member = Chara(kBtlSideParty);
    const uint32_t controlled = Chara(kBtlSideControlled);
    CMenuPlayerStatus& panels = *GetPlayerStatusMenu();
    // A panel showing the member's battle data takes its HP change; the others stay as they are.
    panels.panels[0].handle = manager->GetChara(member)->dataHandle;
    panels.panels[0].active = 1;
    panels.panels[0].layerIndex = 0;
    varo::CMenuLayerObject* panelLayer = panels.AddLayerObject(kBattleStatusLayer);
    ASSERT_NE(panelLayer, nullptr);
    panelLayer->m_setupPending = 0;

    UpdateHpGauge(0.5f, 0.25f, boss);
    UpdateHpGauge(0.8f, 0.6f, member);
    UpdateHpGauge(0.8f, 0.6f, controlled);
    UpdateHpGauge(0.8f, 0.6f, 0x00050007u);  // stale
    EXPECT_FLOAT_EQ(GetBattleMenu()->bossHpBar.after, 0.25f);
    EXPECT_EQ(GetBattleMenu()->bossBarRising, 0u);
    EXPECT_FLOAT_EQ(panels.views[0].hpRate, 0.6f);
    EXPECT_EQ(panels.views[0].hpMoves, 1u);
    EXPECT_EQ(panels.views[0].shakes, 1u);
    EXPECT_EQ(GetCharaStatusMenu()->FindPanel(boss), nullptr);
    EXPECT_EQ(GetCharaStatusMenu()->FindPanel(controlled), nullptr);

    // The level: an enemy's panel takes it, a boss panel redraws only for the boss it shows.
    const uint32_t enemy = Chara(kBtlSideStandard);
    UpdateHpGauge(1.0f, 1.0f, enemy);
    RefreshCharaLevel(12, enemy);
    EXPECT_EQ(GetCharaStatusMenu()->FindPanel(enemy)->value, 12u);
    // A boss's level rewrites the boss panel's name text only for the boss it shows.
    RefreshCharaLevel(12, boss);
    EXPECT_STREQ(GetBattleMenu()->bossLevelText, "");
    GetBattleMenu()->bossHandle = boss;
    RefreshCharaLevel(12, boss);
    EXPECT_STRNE(GetBattleMenu()->bossLevelText, "");

    // The boss panel: a boss entering, a part record, a restart; part data only for bosses.
    static const int kPart = 0;
    SetBossPanelPart(boss, &kPart);
    EXPECT_EQ(GetBattleMenu()->pendingBossPart, &kPart);
    GetBattleMenu()->bossState = 3;
    SetBossPanelPart(enemy, nullptr);
    EXPECT_EQ(GetBattleMenu()->bossState, 3u);
    ShowBossTrance(boss);
    EXPECT_EQ(GetBattleMenu()->pendingBossPart, nullptr);
    EXPECT_EQ(GetBattleMenu()->bossState, 0u);
    EXPECT_EQ(GetBattleMenu()->pendingBoss, boss);
    // A hitable object's marker hangs on its node: none without it.
    const varo::TVector3 at(1.0f, 2.0f, 3.0f);
    varo::CObject* node = varo::CreateObjectInArea<varo::CObject>(7, "hitable_node", nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(SetHitableObjMarker(nullptr, at, 0.5f, 1, 0x51), 0u);
    EXPECT_EQ(SetHitableObjMarker(node, at, 0.5f, 1, 0x51), 1u);
    EXPECT_EQ(SetHitableObjMarker(node, at, 0.5f, 1, 0x52), 2u);
    EXPECT_EQ(SetHitableObjMarker(node, at, 0.7f, 2, 0x51), 1u);  // reused by handle
    varo::CObject::Delete(node);
    varo::FlushPendingDeletes();
    ShowPartyPanelValue(0x81, 4, 5);
    EXPECT_EQ(panels.leaderColumn, -1);
    ShowPartyPanelValue(1, 4, 5);
    EXPECT_EQ(panels.leaderValues[1], 5u);

    // Without its screen an operation is nothing.
    ASSERT_TRUE(CloseMenuScreen(kPlayerStatusMenuName));
    UpdateHpGauge(0.1f, 0.0f, member);
    EXPECT_FALSE(SetPlayerStatusMode(1));
}

// The field's hand on the party panels: without the screen nothing happens; opening it asks for
// its panels, the surfing byte is kept, and taking the layers down closes the panels again.
TEST_F(BtlHudBridgeTest, TheFieldOpensThePartyPanelsScreenKeepsItsSurfByteAndTakesItDown) {
    SetPlayerStatusSurfSupport(2);
    HidePlayerStatusLayers(true);
    EXPECT_EQ(GetPlayerStatusMenu(), nullptr);
    ASSERT_TRUE(OpenPlayerStatusMenu());
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->openState, kBattleStatusOpenRequested);
    SetPlayerStatusSurfSupport(2);
    EXPECT_EQ(panels->surfSupport, 2);
    HidePlayerStatusLayers(true);
    EXPECT_EQ(panels->openState, kBattleStatusClosed);
    EXPECT_FALSE(IsPlayerStatusShown());
}

TEST_F(BtlHudBridgeTest, TheBridgeOpensTheScreensAndTheirLayersThenClosesThemAgain) {
    BTL_HUD_BRIDGE& bridge = manager->m_hudBridge;
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kClosed);
    UpdateBattleHudBridge(bridge);  // no request: closed stays
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kClosed);

    RequestBattleHud(bridge, 0, 1);
    UpdateBattleHudBridge(bridge);
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kMenusOpening);
    EXPECT_EQ(bridge.openRequest, 0u);
    ASSERT_NE(GetBattleMenu(), nullptr);
    ASSERT_NE(GetPlayerStatusMenu(), nullptr);
    EXPECT_EQ(GetBattleMenu()->prepared, 1u);
    UpdateBattleHudBridge(bridge);  // the party panels have not passed their second step yet
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kMenusOpening);
    ASSERT_TRUE(RunUntil(bridge, BTL_HUD_BRIDGE::kShown));
    EXPECT_TRUE(GetPlayerStatusMenu()->IsNoPanelDeactivated());
    EXPECT_FALSE(IsPlayerStatusShown());  // no party: no panel shows
    EXPECT_TRUE(IsMenuLayerSettled(kBattleMenuName, "battle_command"_h));
    EXPECT_FALSE(IsMenuLayerSettled(kBattleMenuName, "dodiv_02_battle_command"_h));  // none
    UpdateBattleHudBridge(bridge);
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kShown);

    bridge.closeOption = 3;
    RequestBattleHud(bridge, 1, 0);
    UpdateBattleHudBridge(bridge);
    // No party panel was showing: the close has nothing to wait for.
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kClosed);
    EXPECT_EQ(bridge.closeOption, 0u);
    EXPECT_EQ(GetBattleMenu()->closeOption, 3u);
    for (int i = 0; i < 5; ++i) MenuFrame();
    EXPECT_TRUE(GetPlayerStatusMenu() == nullptr || GetPlayerStatusMenu()->IsNoPanelShown());
    EXPECT_FALSE(IsPlayerStatusShown());
    // The parts' layers have left the battle screen (a screen with menu data then ends too).
    if (const CMenuBattle* menu = GetBattleMenu()) { EXPECT_EQ(menu->FindLayerObject("battle_command"_h, 0), nullptr); }

    // Suspending the field menus runs the bridge at once.
    RequestBattleHud(bridge, 0, 1);
    SuspendFieldMenus(false);
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kMenusOpening);
    ResumeFieldMenus();

    // An open and a close in the same update: the close is handled last and wins; the panels had
    // not opened yet, so they are closed at once.
    RequestBattleHud(bridge, 1, 1);
    UpdateBattleHudBridge(bridge);
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kClosed);
    EXPECT_EQ(bridge.openRequest | bridge.closeRequest, 0u);
}

TEST_F(BtlHudBridgeTest, ADeactivatedCommandLayerHoldsTheBridgeBeforeShown) {
    BTL_HUD_BRIDGE& bridge = manager->m_hudBridge;
    RequestBattleHud(bridge, 0, 1);
    ASSERT_TRUE(RunUntil(bridge, BTL_HUD_BRIDGE::kLayersOpening));
    varo::CMenuObject* menu = varo::GetMenuObject(kBattleMenuName);
    ASSERT_NE(menu, nullptr);
    // Let every layer finish opening, then switch the command layer off.
    for (int i = 0; i < 30 && !IsMenuLayerSettled(kBattleMenuName, "battle_command"_h); ++i) MenuFrame();
    varo::CMenuLayerObject* layer = menu->FindLayerObject("battle_command"_h, 0);
    ASSERT_NE(layer, nullptr);
    layer->m_activeState = varo::CMenuLayerObject::kDeactivated;
    for (int i = 0; i < 10; ++i) {
        UpdateBattleHudBridge(bridge);
        MenuFrame();
    }
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kLayersOpening);
    // A reactivation asked for counts as shown again.
    layer->m_reactivateRequest = 1;
    EXPECT_TRUE(RunUntil(bridge, BTL_HUD_BRIDGE::kShown));
}

TEST_F(BtlHudBridgeTest, TheLayoutModeWaitsForTheFirstOpeningStepAndReachesBothPalettes) {
    ASSERT_TRUE(OpenMenuScreen(kBattleMenuName, 0));
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    Chara(kBtlSideParty);
    Chara(kBtlSideControlled);
    const uint32_t second = Chara(kBtlSidePartyRole1);
    CMenuPlayerStatus& panels = *GetPlayerStatusMenu();
    panels.OpenPanels();
    EXPECT_FALSE(SetPlayerStatusMode(1));  // the opening is only asked for
    EXPECT_EQ(panels.focusKind, 0u);
    for (int i = 0; i < 3; ++i) MenuFrame();
    ASSERT_TRUE(SetPlayerStatusMode(1));
    EXPECT_EQ(panels.focusKind, 1u);
    EXPECT_EQ(panels.focusState, kBattleFocusHide);
    EXPECT_EQ(GetBattleMenu()->skillPallet.layout, 1u);
    EXPECT_EQ(GetBattleMenu()->dodivPallet.layout, 1u);
    EXPECT_FALSE(SetPlayerStatusMode(7));
    EXPECT_EQ(GetBattleMenu()->dodivPallet.layout, 0u);

    GetBattleMenu()->dodivPallet.slots[3].decided = 1;
    GetBattleMenu()->dodivPallet.slots[3].styleClickShown = 1;
    ResetBattleCmdPallets();
    EXPECT_EQ(GetBattleMenu()->dodivPallet.slots[3].decided, 0u);
    EXPECT_EQ(GetBattleMenu()->dodivPallet.slots[3].styleClickShown, 0u);
    GetBattleMenu()->skillPallet.slots[2].decided = 1;
    ASSERT_TRUE(manager->DeleteChara(Chara(kBtlSideStandard)));  // a deleted character refreshes them
    EXPECT_EQ(GetBattleMenu()->skillPallet.slots[2].decided, 0u);
    panels.panels[1].handle = manager->GetChara(second)->dataHandle;
    panels.panels[1].loadState = 3;
    MarkPartyPanelChanged(second);
    EXPECT_EQ(panels.panels[1].loadState, 2);

    // A party change refreshes the battle screen's member data too: the palettes are cleared
    // for the new members and the funya panel is assigned again (empty without funya squads).
    GetBattleMenu()->dodivPallet.slots[0].decided = 1;
    GetBattleMenu()->funyaSlots[3].unitHandle = 0x66;
    RefreshBattleStatusHud();
    EXPECT_EQ(GetBattleMenu()->dodivPallet.slots[0].decided, 0u);
    EXPECT_EQ(GetBattleMenu()->funyaSlots[3].unitHandle, 0u);
}

// The enemy panels: at most 31 in use, a panel waits for the status icons before it shows, and
// the panel of a character that has gone closes and frees its place for the next.
TEST_F(BtlHudBridgeTest, EnemyPanelsStopAtTheirLimitAndGoWithTheirCharacters) {
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    for (int i = 0; i < 3; ++i) MenuFrame();
    CMenuCharaStatus* enemies = GetCharaStatusMenu();
    ASSERT_NE(enemies, nullptr);
    uint32_t foes[CMenuCharaStatus::kActiveLimit + 1] = {};
    for (uint32_t& foe : foes) {
        foe = Chara(kBtlSideStandard);
        ASSERT_NE(foe, 0u);
        UpdateHpGauge(1.0f, 0.5f, foe);
    }
    EXPECT_EQ(enemies->activeCount, CMenuCharaStatus::kActiveLimit);
    EXPECT_EQ(enemies->FindPanel(foes[CMenuCharaStatus::kActiveLimit]), nullptr);  // the 32nd gets none
    ASSERT_NE(enemies->FindPanel(foes[0]), nullptr);
    EXPECT_EQ(enemies->FindPanel(foes[0])->state, CMenuCharaStatus::kPanelNew);
    MenuFrame();  // no resource table: no group taken, so the panels wait for their icons
    EXPECT_EQ(enemies->FindPanel(foes[0])->state, CMenuCharaStatus::kPanelNew);

    ASSERT_TRUE(manager->DeleteChara(foes[0]));
    ASSERT_TRUE(manager->DeleteChara(foes[1]));
    MenuFrame();
    EXPECT_EQ(enemies->FindPanel(foes[0]), nullptr);
    EXPECT_EQ(enemies->activeCount, CMenuCharaStatus::kActiveLimit - 2);
    for (int i = 0; i < 3; ++i) MenuFrame();  // closed panels stay counted once
    EXPECT_EQ(enemies->activeCount, CMenuCharaStatus::kActiveLimit - 2);
    UpdateHpGauge(1.0f, 0.25f, foes[CMenuCharaStatus::kActiveLimit]);
    const CMenuCharaStatus::ENEMY_STATUS_SLOT* late =
        enemies->FindPanel(foes[CMenuCharaStatus::kActiveLimit]);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(late->hp.after, 0.25f);
    EXPECT_EQ(enemies->activeCount, CMenuCharaStatus::kActiveLimit - 1);
}

// The enemy panels' own scan: a battle-active standard enemy gets a panel with its HP share (the
// least shown share for one at 1 HP), one that is neither near (no world: no distance) nor active
// gets none, nor does an active party member; a replaced handle keeps the panel; an object panel
// needs a live object.
TEST_F(BtlHudBridgeTest, TheScanGivesActiveStandardEnemiesTheirPanels) {
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    for (int i = 0; i < 3; ++i) MenuFrame();
    CMenuCharaStatus* enemies = GetCharaStatusMenu();
    ASSERT_NE(enemies, nullptr);
    const uint32_t fighting = Chara(kBtlSideStandard);
    const uint32_t idle = Chara(kBtlSideStandard);
    const uint32_t member = Chara(kBtlSideParty);
    manager->GetChara(fighting)->active = 1;
    manager->GetChara(member)->active = 1;
    table->m_slots[manager->GetChara(fighting)->dataHandle].curHp = 1;
    MenuFrame();
    const CMenuCharaStatus::ENEMY_STATUS_SLOT* panel = enemies->FindPanel(fighting);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->hp.after, 0.02f);
    EXPECT_EQ(enemies->FindPanel(idle), nullptr);
    EXPECT_EQ(enemies->FindPanel(member), nullptr);
    EXPECT_EQ(enemies->activeCount, 1u);

    const uint32_t successor = Chara(kBtlSideStandard);
    enemies->ReplacePanelHandle(fighting, successor);
    EXPECT_EQ(enemies->FindPanel(fighting), nullptr);
    EXPECT_NE(enemies->FindPanel(successor), nullptr);
    EXPECT_FALSE(enemies->RequestObjectPanel(0x1234, 5, 3));  // no such object
    EXPECT_EQ(enemies->activeCount, 1u);
}

// A texture of the "skill" group whose load can be held pending.
struct HudSkillTexture : varo::CResBase {
    void Release() override {}
    bool IsLoaded() const override { return false; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
};
HudSkillTexture g_hudSkillTexture;
HudSkillTexture g_hudStatusTexture;  // the status icons (loaded unless a test holds them)

bool WalkHudGroups(uint32_t groupId, bool (*visit)(const char*, bool, void*), void* user) {
    if (groupId == "status"_h) return visit("#/menu/status/icons.q7tx", false, user);
    if (groupId != "skill"_h) return groupId == "funya"_h;
    return visit("#/menu/skill/icons.q7tx", false, user);
}

varo::CResBase* FindHudTexture(uint32_t hash) {
    if (hash == varo::CalcNameHash("#/menu/status/icons.q7tx")) return &g_hudStatusTexture;
    return hash == varo::CalcNameHash("#/menu/skill/icons.q7tx") ? &g_hudSkillTexture : nullptr;
}

uint32_t HudGroupRefs(const varo::ResourceGroupRef& table, uint32_t group) {
    for (const varo::ResourceGroupRef::Entry& entry : table.entries) {
        if (entry.groupId == group) return entry.refCount;
    }
    return 0;
}

// The battle screen takes its three groups once and holds the bridge while one still loads; the
// party panels take "status" and give it back when they end. The enemy panels, opened with the
// heads-up, have no panel copies here (no menu data): they take no icons, and their panels wait.
TEST_F(BtlHudBridgeTest, TheBridgeWaitsForTheBattleScreensGroupsWhichGoBackWithTheScreens) {
    varo::ResourceGroupRef table;
    varo::SetResourceGroupRef(&table);
    varo::SetResourceGroupHooks(&WalkHudGroups, &FindHudTexture);
    g_hudSkillTexture.SetLoadHandle(1);
    BTL_HUD_BRIDGE& bridge = manager->m_hudBridge;
    RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 20; ++i) {
        UpdateBattleHudBridge(bridge);
        MenuFrame();
    }
    EXPECT_EQ(bridge.state, BTL_HUD_BRIDGE::kMenusOpening);
    ASSERT_NE(GetBattleMenu(), nullptr);
    EXPECT_EQ(GetBattleMenu()->groupsAcquired, 1u);
    // Once each; "status" also by the party panels the heads-up opened.
    EXPECT_EQ(HudGroupRefs(table, "funya"_h), 1u);
    EXPECT_EQ(HudGroupRefs(table, "skill"_h), 1u);
    EXPECT_EQ(HudGroupRefs(table, "status"_h), 2u);
    g_hudSkillTexture.SetLoadHandle(0);
    EXPECT_TRUE(RunUntil(bridge, BTL_HUD_BRIDGE::kShown));

    ASSERT_NE(GetCharaStatusMenu(), nullptr);
    EXPECT_EQ(GetCharaStatusMenu()->started, 1u);
    EXPECT_EQ(GetCharaStatusMenu()->groupAcquired, 0u);
    EXPECT_EQ(HudGroupRefs(table, "status"_h), 2u);
    const uint32_t foe = Chara(kBtlSideStandard);
    UpdateHpGauge(1.0f, 0.5f, foe);
    MenuFrame();
    ASSERT_NE(GetCharaStatusMenu()->FindPanel(foe), nullptr);
    EXPECT_EQ(GetCharaStatusMenu()->FindPanel(foe)->state, CMenuCharaStatus::kPanelNew);
    ASSERT_TRUE(CloseMenuScreen(kCharaStatusMenuName));
    EXPECT_EQ(HudGroupRefs(table, "status"_h), 2u);
    ASSERT_TRUE(CloseMenuScreen(kPlayerStatusMenuName));
    EXPECT_EQ(HudGroupRefs(table, "status"_h), 1u);
    ASSERT_TRUE(CloseMenuScreen(kBattleMenuName));
    for (uint32_t group : CMenuBattle::kResourceGroups) EXPECT_EQ(HudGroupRefs(table, group), 0u);
    varo::SetResourceGroupHooks(nullptr, nullptr);
    varo::SetResourceGroupRef(nullptr);
}

// The party panels open only once their status icons have loaded: until then every layer of the
// screen stays hidden and the bridge waits; the screen gives the group back when it ends.
TEST_F(BtlHudBridgeTest, ThePartyPanelsWaitForTheirStatusIconsBeforeTheyOpen) {
    varo::ResourceGroupRef table;
    varo::SetResourceGroupRef(&table);
    varo::SetResourceGroupHooks(&WalkHudGroups, &FindHudTexture);
    g_hudStatusTexture.SetLoadHandle(1);
    BTL_HUD_BRIDGE& bridge = manager->m_hudBridge;
    RequestBattleHud(bridge, 0, 1);
    for (int i = 0; i < 20; ++i) {
        UpdateBattleHudBridge(bridge);
        MenuFrame();
    }
    const CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->openState, kBattleStatusWaitingIcons);
    EXPECT_NE(bridge.state, BTL_HUD_BRIDGE::kShown);
    for (uint32_t i = 0; i < panels->GetLayerInstanceCount(kBattleStatusLayer); ++i) {
        const varo::CMenuLayerObject* layer = panels->FindLayerInstance(kBattleStatusLayer, i);
        if (layer != nullptr) EXPECT_NE(layer->m_hideBits & CMenuPlayerStatus::kHideWhileOpening, 0);
    }

    // The icons there, and a panel's face applied: the panels open.
    g_hudStatusTexture.SetLoadHandle(0);
    GetPlayerStatusMenu()->panels[0].loadState = 3;
    EXPECT_TRUE(RunUntil(bridge, BTL_HUD_BRIDGE::kShown));
    for (int i = 0; i < 3 && panels->openState != kBattleStatusOpen; ++i) MenuFrame();
    EXPECT_EQ(panels->openState, kBattleStatusOpen);
    const uint32_t held = HudGroupRefs(table, "status"_h);
    ASSERT_TRUE(CloseMenuScreen(kPlayerStatusMenuName));
    EXPECT_EQ(HudGroupRefs(table, "status"_h), held - 1);
    ASSERT_TRUE(CloseMenuScreen(kCharaStatusMenuName));
    ASSERT_TRUE(CloseMenuScreen(kBattleMenuName));
    varo::SetResourceGroupHooks(nullptr, nullptr);
    varo::SetResourceGroupRef(nullptr);
}

// The manager's thin services, each called once on a set-up battle and seen by what it leaves
// behind: the end-camera record, the enemy HP bars, the AI record, the avoid-counter timer, the
// command list, the collision owners and the list upkeep.
TEST_F(BtlHudBridgeTest, TheManagersThinServicesEachLeaveTheirMark) {
    ASSERT_TRUE(manager->Init());
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    ASSERT_TRUE(OpenMenuScreen(kBattleMenuName, 0));
    const uint32_t weak = Chara(kBtlSideStandard);
    const uint32_t fallen = Chara(kBtlSideStandard);
    const uint32_t dead = Chara(kBtlSideStandard);
    const uint32_t boss = Chara(kBtlSideBoss);
    table->m_slots[manager->GetChara(weak)->dataHandle].curHp = 1;
    table->m_slots[manager->GetChara(fallen)->dataHandle].curHp = 0;
    manager->GetChara(dead)->dead = 1;

    BtlAiCreateRequest ai;
    ai.charaHandle = weak;
    ASSERT_NE(manager->m_aiTable.Create(ai), 0u);
    TIMER_PARAM timer;
    timer.handle.id = 0x51;
    timer.duration = 5.0f;
    BtlCharaWork& countering = *manager->GetChara(weak);
    countering.avoidCounterTimer = manager->GetTimers().Set(timer, false);
    ASSERT_TRUE(manager->GetTimers().Start(countering.avoidCounterTimer));
    BTL_CMD_INFO cmd;
    cmd.owner = weak;
    cmd.state = kBtlCmdRunning;
    const uint32_t ended = manager->m_cmdList.AddBtlCmdInfo(cmd)->handle;
    const uint32_t deleted = manager->m_cmdList.AddBtlCmdInfo(cmd)->handle;
    cmd.owner = boss;
    const uint32_t kept = manager->m_cmdList.AddBtlCmdInfo(cmd)->handle;
    HIT_COL_REGIST_INFO shape;
    InitHitColRegistInfo(&shape);
    shape.ownerId = boss;
    shape.shapeKind = kColSphere;
    uint32_t colHandle = 0;
    ASSERT_NE(manager->m_colList.AddShapes(&colHandle, &shape, 1), 0u);
    uint32_t colIndex = 0;
    while (colIndex < 0xFFFFu && (manager->m_colList.GetElementAt(static_cast<uint16_t>(colIndex)) == nullptr ||
                                  manager->m_colList.GetElementAt(static_cast<uint16_t>(colIndex))->key != colHandle))
        ++colIndex;
    BTL_CMD_OBJ* shortLived = manager->m_cmdObjList.Add();
    ASSERT_NE(shortLived, nullptr);
    shortLived->key = 0x77;
    shortLived->life = 0.5f;

    const auto panelHp = [&](uint32_t chara) {
        const CMenuCharaStatus::ENEMY_STATUS_SLOT* panel = GetCharaStatusMenu()->FindPanel(chara);
        return panel != nullptr ? panel->hp.after : -1.0f;
    };
    struct Case {
        const char* name;
        std::function<void()> call;
        std::function<bool()> done;
    };
    const float at[3] = {1.0f, 2.0f, 3.0f};
    const Case cases[] = {
        {"end camera at a position", [&] { SetEndCameraPosition(*manager, at); },
         [&] { return manager->endCamera.active == 1 && manager->endCamera.position[1] == 2.0f; }},
        {"end camera on a focus", [&] { manager->endCamera.active = 0; SetEndCameraFocus(*manager, 0x99, boss); },
         [&] {
             return manager->endCamera.active == 1 && manager->endCamera.focusModel == 0x99u &&
                    manager->endCamera.defeated == boss;
         }},
        {"enemy HP bars of one group", [&] { RefreshEnemyHpBars(*manager, kBtlSideStandard); },
         [&] {
             return std::abs(panelHp(weak) - 0.02f) < 1e-6f && panelHp(fallen) == 0.0f && panelHp(dead) == -1.0f &&
                    GetBattleMenu()->bossHpBar.changes == 0u;
         }},
        {"AI record emptied", [&] { ClearAiRecord(*manager, weak); },
         [&] { return manager->m_aiTable.GetRecord(weak) == nullptr; }},
        {"avoid-counter timer expired", [&] { StopAvoidCounterTimer(*manager, weak); },
         [&] {
             const TIMER_INFO* t = manager->GetTimers().Get(countering.avoidCounterTimer);
             return t != nullptr && t->remaining == 0.0f;
         }},
        {"a character's commands ended", [&] { EXPECT_EQ(manager->EndCharaCmds(weak, 3), 2u); },
         [&] {
             const BTL_CMD_INFO* a = manager->m_cmdList.FindBtlCmdInfo(ended);
             return a != nullptr && a->endRequested == 1 && a->endReason == 3u &&
                    manager->m_cmdList.FindBtlCmdInfo(kept)->endRequested == 0;
         }},
        {"a command deleted", [&] { manager->DeleteCmd(deleted); },
         [&] { return manager->m_cmdList.FindBtlCmdInfo(deleted) == nullptr && manager->m_cmdList.FindBtlCmdInfo(kept) != nullptr; }},
        {"collision entry owner", [] {},
         [&] { return GetColInfoOwner(*manager, colIndex) == boss && GetColInfoOwner(*manager, 0x10000u) == 0u; }},
        {"list upkeep ends a spent object", [&] { UpdateBtlLists(*manager, 1.0f); },
         [&] { return manager->m_cmdObjList.FindBtlCmdObj(0x77) == nullptr; }},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_TRUE(c.done()) << c.name;
    }
    EXPECT_EQ(manager->EndCharaCmds(0, 1), 0u);
}

}  // namespace
}  // namespace vesk
