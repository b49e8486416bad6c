// The battle frame's party weapon passes on a field party: the automatic weapon switch of an AI
// member whose weapon has run empty (the fullest held weapon, a 6 s cool-down, slot 0 when all
// are empty, never the controlled member's, nothing while weapons take no charge), and the
// full-force visual on the object of a member's fully charged current weapon; and the experience
// event's level-up, an item-effect event and a waiting golden ball on the same party.
#include "game/battle/btl_frame_passes.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/btl_events.h"
#include "game/battle/bullets/cmd_eff_resources.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/items/item_config.h"
#include "game/data/items/trophy_config.h"
#include "game/effect/status_eff_visuals.h"
#include "game/field/party/field_party_setup.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_access.h"
#include "game/model/model_controller.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/world/objects/map_object.h"
#include "tests/game/field/field_party_fixture.h"
#include "tests/support/accepting_achievements.h"
#include "tests/support/trophy_rows.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(BtlFramePasses, TheWeaponSwitchTakesTheFullestHeldWeaponOrSlotZero) {
    struct Case {
        uint32_t items[3];
        float rates[3];
        uint32_t chosen;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0.0f, 0.5f, 0.9f}, 2},
        {{1, 2, 3}, {0.0f, 0.7f, 0.7f}, 1},  // the first of equal rates
        {{1, 2, 3}, {0.0f, 0.0f, 0.0f}, 0},  // nothing charged: slot 0
        {{1, 0, 3}, {0.0f, 1.0f, 0.2f}, 2},  // an empty slot is never chosen, whatever its rate
        {{0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseAutoWeaponSlot(c.items, c.rates), c.chosen);
}

// A controlled leader and an AI mate, each holding sword A in main set 0 and sword B in set 1.
class BtlWeaponPassTest : public test::FieldPartyFixture {
protected:
    void SetUp() override {
        FieldPartyFixture::SetUp();
        leader = AddMember(0, kPartyCharaRegular, true, true);
        mate = AddMember(1, kPartyCharaRegular, true, false);
        for (CharaHandle member : {leader, mate}) {
            swords[member == leader ? 0 : 1][0] = Equip(member, "sword_a", 0, 0);
            swords[member == leader ? 0 : 1][1] = Equip(member, "sword_b", 0, 1);
        }
        SetupFieldParty(*world, false);
        ClearCharaStatusEffVisuals();
        GetBattleFlagWord() = 0;
        GetScriptFlagWord() = 0;
    }
    void TearDown() override {
        ClearCharaStatusEffVisuals();
        GetBattleFlagWord() = 0;
        GetScriptFlagWord() = 0;
        FieldPartyFixture::TearDown();
    }
    void Charge(ItemHandle item, float power) {
        VS_INVINFO_EQUIPMENT_P* record = root.Data().inventoryStatus.GetEquipmentRecordOfHandle(item);
        ASSERT_NE(record, nullptr);
        record->status.powerRate[0] = 100;
        record->status.powerRate[4] = 0;
        record->status.powerVal = power;
    }
    BtlCharaWork* BattleChara(CharaHandle member) { return Battle().GetChara(Work(member).battleCharaHandle); }
    // "potion": a consumable whose battle command is 4711.
    void InstallPotion() {
        m_potionCmd.assign(1, BtlCmdRecord{});
        m_potionCmd[0].cmdId = 4711;
        GDSBattleCmd& table = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        table.m_commands.Init(m_potionCmd.data(), 1);
        table.m_commands.AttachBlock(m_potionCmdIndex, 1);
        table.m_commands.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        m_potions.assign(1, ItemConsumeRecord{});
        m_potions[0].header.itemId = "potion"_h;
        m_potions[0].header.kind = kItemConsume;
        m_potions[0].value8 = 4711;
        m_index.push_back({"potion"_h, 0, kItemConsume});
        GDSItemConfig& items = *root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_potions.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
    }
    void RemovePotion() {
        root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->m_lists.consume.Clear();
        root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd)->ClearLists();
    }
    uint32_t CurrentSet(CharaHandle member) { return root.Data().charaStatus.GetCharaEquipSlotIndex(member, 0); }

    CharaHandle leader;
    CharaHandle mate;
    ItemHandle swords[2][2];
    std::vector<BtlCmdRecord> m_potionCmd;
    uint16_t m_potionCmdIndex[1] = {};
    std::vector<ItemConsumeRecord> m_potions;
};

TEST_F(BtlWeaponPassTest, AnEmptyWeaponGivesWayToTheFullestAfterItsCoolDown) {
    BtlCharaWork* ai = BattleChara(mate);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(ai->sideFlags & kBtlSidePartyAiMask, 0u);
    ASSERT_EQ(CurrentSet(mate), 0u);
    Charge(swords[1][0], 0.0f);
    Charge(swords[1][1], 40.0f);
    Charge(swords[0][0], 0.0f);  // the controlled leader's empty weapon stays
    Charge(swords[0][1], 90.0f);

    GetBattleFlagWord() = kBattleFlagNoWeaponCharge;
    UpdateAutoWeaponSwitchPass(Battle(), 0.1f);
    EXPECT_EQ(CurrentSet(mate), 0u);
    GetBattleFlagWord() = 0;

    UpdateAutoWeaponSwitchPass(Battle(), 0.1f);
    EXPECT_EQ(CurrentSet(mate), 1u);
    EXPECT_FLOAT_EQ(ai->weaponSwitchCooldown, kAutoWeaponSwitchCooldown);
    EXPECT_EQ(CurrentSet(leader), 0u);

    // Both empty now: slot 0 is the choice, but only once the cool-down has run out.
    Charge(swords[1][1], 0.0f);
    UpdateAutoWeaponSwitchPass(Battle(), 5.0f);
    EXPECT_EQ(CurrentSet(mate), 1u);
    UpdateAutoWeaponSwitchPass(Battle(), 1.0f);
    EXPECT_EQ(CurrentSet(mate), 0u);

    // Not while the member runs a command; once it is ending, the switch comes.
    ai->weaponSwitchCooldown = 0.0f;
    Charge(swords[1][0], 0.0f);
    Charge(swords[1][1], 50.0f);
    BTL_CMD_INFO& cmd = Battle().m_cmds[0];
    cmd.handle = 0x10000u;
    cmd.owner = ai->inUse;
    cmd.state = kBtlCmdRunning;
    UpdateAutoWeaponSwitchPass(Battle(), 0.1f);
    EXPECT_EQ(CurrentSet(mate), 0u);
    cmd.state = kBtlCmdEnding;
    UpdateAutoWeaponSwitchPass(Battle(), 0.1f);
    EXPECT_EQ(CurrentSet(mate), 1u);
    cmd = BTL_CMD_INFO{};

    // A charge that rounds up to 1 percent is not empty: no switch.
    ASSERT_TRUE(root.Data().charaStatus.SelectCharaWeaponSet(mate, 0, 0));
    ai->weaponSwitchCooldown = 0.0f;
    Charge(swords[1][0], 0.2f);
    Charge(swords[1][1], 50.0f);
    UpdateAutoWeaponSwitchPass(Battle(), 0.1f);
    EXPECT_EQ(CurrentSet(mate), 0u);
}

TEST_F(BtlWeaponPassTest, AFullyChargedCurrentWeaponLightsItsObject) {
    const uint32_t object = AddObject("mate_sword", varo::TVector3());
    Work(mate).pairs[0] = {object, CharaHandle{swords[1][0].value}};
    Charge(swords[1][0], 99.2f);  // rounds to 100, the maximum
    GetScriptFlagWord() = kScriptFlagNoWeaponCharge;
    UpdateFullForceVisualPass(Battle());
    EXPECT_EQ(FindCharaStatusEffVisual(object, "statusEff_fullForce"_h), nullptr);
    GetScriptFlagWord() = 0;
    UpdateFullForceVisualPass(Battle());
    EXPECT_NE(FindCharaStatusEffVisual(object, "statusEff_fullForce"_h), nullptr);

    ClearCharaStatusEffVisuals();
    Charge(swords[1][0], 98.0f);
    UpdateFullForceVisualPass(Battle());
    EXPECT_EQ(FindCharaStatusEffVisual(object, "statusEff_fullForce"_h), nullptr);
}

TEST_F(BtlWeaponPassTest, ALevelGainedByTheExperienceEventRefreshesThePanelsAndShowsOnePopup) {
    ASSERT_TRUE(Battle().m_eventList.Create(7, 4, false));
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    ResetBattlePopups(GetBattlePopupTable());
    BtlCharaWork* ai = BattleChara(mate);
    ASSERT_NE(ai, nullptr);
    const uint32_t level = root.Data().charaStatus.GetCharaStatus(mate)->nowLv;
    // An effect its commands no longer name: the level's reload lets it go.
    BtlCharaData* data = GetBtlCharaDataTable()->GetBtlCharaData(ai->dataHandle);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(AddUniqueEffectId(data->resList, 900));
    ASSERT_TRUE(PostBtlEventExp(Battle(), ai->inUse, 1));  // no level: nothing to tell
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(GetPlayerStatusMenu()->forceRefresh, 0u);
    EXPECT_EQ(ai->levelPopup, 0u);
    EXPECT_EQ(data->resList.count, 1);

    ASSERT_TRUE(PostBtlEventExp(Battle(), ai->inUse, 100000));
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_GT(root.Data().charaStatus.GetCharaStatus(mate)->nowLv, level);
    EXPECT_EQ(GetPlayerStatusMenu()->forceRefresh, 1u);
    EXPECT_EQ(data->resList.count, 0);
    const uint32_t popup = ai->levelPopup;
    ASSERT_NE(popup, 0u);
    ASSERT_TRUE(PostBtlEventExp(Battle(), ai->inUse, 100000));
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(ai->levelPopup, popup);  // the first still shows: no second popup
    ClearBattlePopups(GetBattlePopupTable());
}

TEST_F(BtlWeaponPassTest, AnItemEffectEventAppliesTheItemsCommandToItsCharacter) {
    ASSERT_TRUE(Battle().m_eventList.Create(7, 4, false));
    Battle().m_hitManager.Init(&Battle());
    InstallPotion();

    const uint32_t chara = BattleChara(mate)->inUse;
    ASSERT_TRUE(PostBtlEvent(Battle(), kBtlEventItemCmd, chara, 0, BTL_EVENT_VALUE{"sword_a"_h, varo::kParamInt, 1}));
    ASSERT_TRUE(PostBtlEvent(Battle(), kBtlEventItemCmd, 0x00090009u, 0, BTL_EVENT_VALUE{"potion"_h, varo::kParamInt, 1}));
    UpdateBtlEventPass(Battle(), 0.0f);  // no command, and a stale character: nothing
    EXPECT_EQ(Battle().m_hitManager.m_exeList.GetCount(), 0u);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 0u);  // both removed

    ASSERT_TRUE(PostBtlEvent(Battle(), kBtlEventItemCmd, chara, 0, BTL_EVENT_VALUE{"potion"_h, varo::kParamInt, 1}));
    UpdateBtlEventPass(Battle(), 0.0f);
    ASSERT_EQ(Battle().m_hitManager.m_exeList.GetCount(), 1u);
    const BTL_HIT_INFO_EXE* hit = Battle().m_hitManager.m_exeList.GetElement(Battle().m_hitManager.m_exeList.GetHeadNode());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->cmdId, 4711u);
    EXPECT_EQ(hit->attacker, chara);
    EXPECT_EQ(hit->targetId, chara);
    EXPECT_EQ(hit->targetKind, kHitTargetChara);
    EXPECT_EQ(hit->hitParam.cmd, &m_potionCmd[0]);
    Battle().m_hitManager.Term();
    RemovePotion();
}

// A golden ball waits while its character's object has no action to break into, and a dead
// character's ball goes without effect; the tension points and trance charge stay untouched.
TEST_F(BtlWeaponPassTest, AGoldenBallWaitsForAnActionAndIsDroppedForTheDead) {
    ASSERT_TRUE(Battle().m_eventList.Create(7, 4, false));
    BtlCharaWork* ai = BattleChara(mate);
    ASSERT_NE(ai, nullptr);
    Battle().tranceCharge = 5.0f;
    const int32_t tension = GetTensionPoints();
    const BTL_EVENT_VALUE ball{"golden_ball"_h, varo::kParamInt, 1};
    ASSERT_TRUE(PostBtlEvent(Battle(), kBtlEventGoldenBall, ai->inUse, 0, ball));
    UpdateBtlEventPass(Battle(), 0.0f);
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 1u);  // kept, frame after frame

    ai->dead = 1;
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 0u);
    EXPECT_EQ(Battle().tranceCharge, 5.0f);
    EXPECT_EQ(GetTensionPoints(), tension);
    ai->dead = 0;
}

// A golden ball picked up from the ground (its item's battle command) is acted on once the
// character can break into its action: the tension points pay for it, the trance charge empties,
// and the collectors' achievements that the golden-ball count has reached are asked for.
TEST_F(BtlWeaponPassTest, AGoldenBallFromTheGroundPaysItsTensionAndReachesItsAchievements) {
    ASSERT_TRUE(Battle().m_eventList.Create(7, 4, false));
    InstallPotion();
    std::vector<TrophyGameConfigInfo> rows = {test::TrophyRow("two_golden", 14, 2), test::TrophyRow("three_golden", 14, 3),
                                              test::TrophyRow("two_souls", 13, 2)};
    GDSTrophyConfig& trophies = test::LoadTrophyRows(root.Root(), rows);
    varo::test::AcceptedAchievementRun achievements;
    ASSERT_TRUE(achievements.Started());
    root.Data().playData.m_Permanent.m_GetSoulGold = 2;  // counted when it was collected

    BtlCharaWork* ai = BattleChara(mate);
    ASSERT_NE(ai, nullptr);
    MapObject* object = GetBtlCharaMapObject(*ai);
    ASSERT_NE(object, nullptr);
    CCharaAction action;
    object->components.action = &action;
    const int32_t step = GetBattleGlobalParam().tensionPointPerLv;
    const int32_t before = GetTensionPoints();
    AddTensionPoints(2 * step);
    const int32_t tension = GetTensionPoints();
    Battle().tranceCharge = 5.0f;
    ASSERT_TRUE(PostBtlEvent(Battle(), kBtlEventItemDrop, ai->inUse, 0, BTL_EVENT_VALUE{"potion"_h, varo::kParamInt, 1}));
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 0u);
    EXPECT_EQ(GetTensionPoints(), tension - step);
    EXPECT_EQ(Battle().tranceCharge, 0.0f);
    EXPECT_EQ(achievements.Requested(), std::vector<uint32_t>{varo::CalcNameHash("two_golden")});

    object->components.action = nullptr;
    AddTensionPoints(before - GetTensionPoints());
    root.Data().playData.m_Permanent.m_GetSoulGold = 0;
    test::UnloadTrophyRows(trophies);
    RemovePotion();
}

// The controlled character's item command on another waits while that character has no action,
// is held by it (down) or its model is inactive, and is taken once it can act.
TEST_F(BtlWeaponPassTest, AnItemCommandOfTheControlledCharacterWaitsWhileItIsHeld) {
    ASSERT_TRUE(Battle().m_eventList.Create(7, 4, false));
    BtlCharaWork* me = BattleChara(leader);
    BtlCharaWork* ai = BattleChara(mate);
    ASSERT_TRUE(me != nullptr && ai != nullptr);
    ASSERT_NE(me->sideFlags & kBtlSideControlled, 0u);
    MapObject* object = GetBtlCharaMapObject(*me);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    MDL_CREATE_INFO info;
    info.name = "item_cmd_leader";
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = kMapObjectModelArea;
    object->model = *world->GetModelController().AddModel(info);
    world->GetModelController().ProcessRequests();
    varo::CObject* model = GetModelObject(object->model);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(PostBtlEvent(Battle(), kBtlEventPlayerItemCmd, ai->inUse, 0, BTL_EVENT_VALUE{"potion"_h, varo::kParamInt, 1}));
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 1u) << "no action yet";
    CCharaAction action;
    action.CurrentPart().actionId = kActIdDown;
    object->components.action = &action;
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 1u) << "down";
    action.CurrentPart().actionId = kActIdIdle;
    model->SetFlag(varo::kObjectEnabled, false);
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 1u) << "model inactive";
    model->SetFlag(varo::kObjectEnabled, true);
    UpdateBtlEventPass(Battle(), 0.0f);
    EXPECT_EQ(Battle().m_eventList.GetCount(), 0u);
    object->components.action = nullptr;
    object->model = MDL_HANDLE{};
    world->GetModelController().Term();
    SetModelController(previousModels);
}

}  // namespace
}  // namespace vesk
