// The battle screen's command palettes over the program's frames: they start and run with the
// battle heads-up, the palette key expands the skill palette, a slot press is answered, and the
// slot logic (presses, locks, gauges, use counts) on readings of the controlled character.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/game_data_root.h"
#include "game/data/record_lookups.h"
#include "game/field/party/player_control.h"
#include "game/save/items/inventory_status.h"
#include "game/save/access/chara_status_queries.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/menu/battle/battle_command_pallet.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/save/control_input_state.h"
#include "game/save/game_data_container.h"
#include "game/save/phase_status.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/support/action_on_jump_key.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using vesk::CMenuBattleCommandPallet;

constexpr uint32_t kSlashSkill = "tech_pallet_slash"_h;  // the sample skill with an icon

class BattlePalletFrames : public test::ProgramFrames {
protected:
    BattlePalletFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // The battle heads-up up over the field, with both palette layers on its screen (the sample
    // screen data has neither: the test gives them). Null when it does not come up.
    vesk::CMenuBattle* RaiseHud() {
        vesk::CBattleManager* battle = vesk::GetBattleManager();
        if (battle == nullptr) return nullptr;
        vesk::RequestBattleHud(battle->m_hudBridge, 0, 1);
        for (int i = 0; i < 120 && battle->m_hudBridge.state != vesk::BTL_HUD_BRIDGE::kShown; ++i) Frames(1);
        vesk::CMenuBattle* menu = vesk::GetBattleMenu();
        if (menu == nullptr || battle->m_hudBridge.state != vesk::BTL_HUD_BRIDGE::kShown) return nullptr;
        for (uint32_t layer : {vesk::CMenuBattleCommandPalletSkill::kLayer, vesk::CMenuBattleCommandPalletDodiv02::kLayer}) {
            if (menu->FindLayerInstance(layer, 0) == nullptr && menu->AddLayerObject(layer) == nullptr) return nullptr;
        }
        for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);
        return menu;
    }

    static void LowerHud() {
        vesk::CBattleManager* battle = vesk::GetBattleManager();
        if (battle == nullptr) return;
        vesk::RequestBattleHud(battle->m_hudBridge, 1, 0);
        for (int i = 0; i < 120 && battle->m_hudBridge.state != vesk::BTL_HUD_BRIDGE::kClosed; ++i) Frames(1);
    }

    // A field battle of the sample encounter on a map where battles run, led by a hero of the
    // test's own with the palette skill in slot 0, the heads-up up with both palettes. End puts
    // the program back as it was.
    struct Encounter {
        static constexpr uint32_t kId = 0xB1A0;
        vesk::CSceneRpg* field = nullptr;
        vesk::CharaHandle hero;
        uint8_t shipRiding = 0;
        vesk::VisitedMap savedMap;
        vesk::VisitedMap savedPrevious;
        vesk::CMenuBattle* menu = nullptr;
        const vesk::BtlCharaWork* chara = nullptr;
    };

    bool BeginEncounter(Encounter& e) {
        e.field = EnterField();
        if (e.field == nullptr) return false;
        vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
        ChangeFieldState(*e.field, vesk::kFieldStateMoveMain);
        Frames(2);
        if (LeadWithTestHero(&e.hero, &e.shipRiding) == nullptr) return false;
        vesk::LockPlayerControl(false);
        vesk::SetCharaSkillSlot(e.hero, kSlashSkill, 0);
        vesk::CPhaseStatus& phase = data->phaseStatus;
        e.savedMap = phase.m_currentMap;
        e.savedPrevious = phase.m_previousMap;
        phase.m_previousMap = vesk::VisitedMap{};
        phase.m_currentMap = vesk::VisitedMap{vesk::GetScnGameWorld()->GetWorldMapId(), 2};
        Frames(2);
        vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
        const float centre[3] = {};
        if (!enemies.PlaceEncounter(Encounter::kId, 0.0f, centre)) return false;
        enemies.FindEncounter(Encounter::kId)->quota = 1;
        data->partyStatus.work.battle.encounterId = Encounter::kId;
        ChangeFieldState(*e.field, vesk::kFieldStateBattle);
        e.menu = RaiseHud();
        if (e.menu == nullptr) return false;
        const vesk::MapObject* member = vesk::FindControlledMember(*vesk::GetScnGameWorld());
        if (member == nullptr) return false;
        e.chara = vesk::GetBattleManager()->FindCharaByObject(member->handle);
        if (e.chara == nullptr) return false;
        vesk::GetBtlCharaDataTable()->RefreshBtlCharaData(e.chara->dataHandle);
        return true;
    }

    // The battle's opening over, the player's hand takes the fight.
    static bool WaitForPlayersHand() {
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        for (int i = 0; i < 600 && world->GetPlayerCtrl().enabled == 0; ++i) Frames(1);
        return world->GetPlayerCtrl().enabled == 1;
    }

    // The encounter's end: the heads-up goes down and the field rests again.
    static void EndEncounter(Encounter& e) {
        vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
        if (vesk::GENERATE_GROUP_INFO* encounter = enemies.FindEncounter(Encounter::kId)) encounter->quota = 0;
        vesk::CRpgStateMachine& machine = e.field->GetMachine();
        for (int i = 0; i < 2400 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
        EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
        Frames(2);
        if (vesk::CMenuBattle* still = vesk::GetBattleMenu())
            EXPECT_NE(still->skillPallet.state, CMenuBattleCommandPallet::kRunning);
        vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
        vesk::SetCharaSkillSlot(e.hero, 0, 0);
        data->partyStatus.work.battle.encounterId = 0;
        enemies.DropGroup(Encounter::kId);
        vesk::GetScnStateTrg().ResetSceneRequests();
        data->phaseStatus.m_currentMap = e.savedMap;
        data->phaseStatus.m_previousMap = e.savedPrevious;
        LeaveTestHero(e.hero);
        vesk::GetScnGameWorld()->GetSceneState().shipRiding = e.shipRiding;
        SettleField(*e.field);
    }

    // A key down for one frame, then up for two (the frame samples the keys after its player
    // step: a key acts in the frame after it goes down).
    static void Press(char key) {
        plat::input::SetKeyDown(key, true);
        Frames(1);
        plat::input::SetKeyDown(key, false);
        Frames(2);
    }

    // A reading of a controlled character that can act and afford every slot's command.
    static vesk::BTL_PALLET_LEADER ActiveLeader() {
        vesk::BTL_PALLET_LEADER leader;
        leader.found = 1;
        leader.handle = 1;
        leader.battleActive = 1;
        leader.runsCommand = 1;
        for (vesk::BTL_PALLET_SLOT_SOURCE& slot : leader.slots) {
            slot.cmdId = "frames_cmd"_h;
            slot.skillId = kSlashSkill;
            slot.columnValue = kSlashSkill;
            slot.canAfford = 1;
        }
        return leader;
    }
};

// Over the frames: the palettes set up and open once the heads-up is up and read the controlled
// character each frame; once the battle's opening gives the player the fight, holding the palette
// key (K) in an encounter expands the skill palette (the style page stays at rest), and the slot
// key (U, slot 0) asks for the command the palette shows there while the palette clicks the slot
// once; without K the key is not the palette's. The battle's end stops both palettes.
TEST_F(BattlePalletFrames, ThePalettesRunWithTheHudTheKeyExpandsTheSkillPaletteAndAPressIsAnswered) {
    Encounter e;
    ASSERT_TRUE(BeginEncounter(e));
    vesk::CMenuBattle* menu = e.menu;
    const vesk::BtlCharaWork* chara = e.chara;
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    for (int i = 0; i < 5 && menu->dodivPallet.state != CMenuBattleCommandPallet::kRunning; ++i) Frames(1);
    EXPECT_EQ(menu->skillPallet.state, CMenuBattleCommandPallet::kRunning);
    EXPECT_EQ(menu->dodivPallet.state, CMenuBattleCommandPallet::kRunning);
    EXPECT_FALSE(menu->skillPallet.Layer()->IsClosed());
    Frames(1);
    EXPECT_EQ(menu->skillPallet.leader.found, 1u);
    EXPECT_EQ(menu->skillPallet.leader.handle, chara->inUse);
    EXPECT_EQ(menu->skillPallet.GetMode(), CMenuBattleCommandPallet::kModeRest);

    // The slot command's funya variants are its requirement list, which the sample command file
    // gives, read from the battle each step: two of the character's funya of kind 2 reach the
    // first variant, four the second.
    vesk::GDSBattleCmd& commandTable = *vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleCmd>(vesk::GameDataSlot::BattleCmd);
    const vesk::BtlFunyaComboRecord* loaded = commandTable.FindFunyaCombo("pallet_slash"_h);
    ASSERT_NE(loaded, nullptr) << "the sample's variants of the palette slash";
    EXPECT_EQ(loaded->entryCount, 2u);
    vesk::BtlCharaWork& own = *battle->GetChara(chara->inUse);
    const uint8_t engaged = own.funyaCounters.engaged[2];
    const struct {
        uint8_t funya;
        uint32_t variant;
    } variants[] = {{1, "pallet_slash"_h}, {2, "pallet_slash_f2"_h}, {5, "pallet_slash_f4"_h}};
    for (const auto& v : variants) {
        own.funyaCounters.engaged[2] = v.funya;
        Frames(1);
        const vesk::PALLET_REQ_LIST& reqs = menu->skillPallet.leader.slots[0].reqs;
        EXPECT_EQ(reqs.id, "pallet_slash"_h) << int(v.funya);
        ASSERT_EQ(reqs.groupCount, 2u);
        EXPECT_EQ(reqs.groups[1].pairs[0].counter, 2u);
        EXPECT_EQ(reqs.groups[1].pairs[0].amount, 4u);
        EXPECT_EQ(menu->skillPallet.leader.slots[0].variant, v.variant) << int(v.funya);
        EXPECT_EQ(menu->skillPallet.leader.counters[2], v.funya);
    }
    own.funyaCounters.engaged[2] = engaged;

    // The skill guide comes with the running palettes (the test gives the screen its guides).
    for (uint32_t layer : {vesk::CMenuBattle::kSkillGuideLayer, vesk::CMenuBattle::kDodivGuideLayer,
                           vesk::CMenuBattle::kDodivGuideLctLayer}) {
        if (menu->FindLayerInstance(layer, 0) == nullptr) ASSERT_NE(menu->AddLayerObject(layer), nullptr);
    }
    for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) Frames(1);
    Frames(2);
    varo::CMenuLayerObject* guide = menu->FindLayerInstance(vesk::CMenuBattle::kSkillGuideLayer, 0);
    EXPECT_FALSE(guide->IsClosed());
    EXPECT_EQ(menu->guideKind[0], 0u);  // the skills' text
    EXPECT_EQ(menu->guideFont, vesk::CMenuBattle::GetSkillGuideCountFont(false));
    EXPECT_TRUE(menu->FindLayerInstance(vesk::CMenuBattle::kDodivGuideLayer, 0)->IsClosed());  // no sub set

    ASSERT_TRUE(WaitForPlayersHand());
    ASSERT_EQ(world->GetPlayerCtrl().enabled, 1);
    plat::input::SetKeyDown('K', true);
    Frames(2);
    EXPECT_NE(vesk::GetBtlPlayerInput(), nullptr);
    EXPECT_EQ(menu->skillPallet.GetMode(), CMenuBattleCommandPallet::kModeExpanded);
    EXPECT_EQ(menu->dodivPallet.GetMode(), CMenuBattleCommandPallet::kModeRest);
    // The slot shows the hero's skill: its command is what the press asks for.
    EXPECT_EQ(menu->skillPallet.slots[0].iconTechnic, kSlashSkill);
    EXPECT_EQ(menu->skillPallet.GetSlotCommand(0), "pallet_slash"_h);
    EXPECT_EQ(vesk::GetBattleCmdPalletCommand(0, 0), "pallet_slash"_h);
    EXPECT_EQ(vesk::GetBattleCmdPalletCommand(1, 0), 0u);  // the style page has none
    const uint32_t refused = menu->skillPallet.refusedPresses;
    const uint32_t clicks = menu->skillPallet.clickStarts;
    const uint32_t styleRefused = menu->dodivPallet.refusedPresses;
    Press('U');
    EXPECT_EQ(menu->skillPallet.clickStarts, clicks + 1);  // once, for the one press
    EXPECT_EQ(menu->skillPallet.refusedPresses, refused);
    EXPECT_EQ(menu->skillPallet.selected, 0u);
    EXPECT_EQ(menu->dodivPallet.refusedPresses, styleRefused);  // the resting style palette ignores it
    plat::input::SetKeyDown('K', false);
    Frames(2);
    EXPECT_EQ(menu->skillPallet.GetMode(), CMenuBattleCommandPallet::kModeRest);
    Press('U');
    EXPECT_EQ(menu->skillPallet.clickStarts, clicks + 1);  // at rest the key is not the palette's
    EXPECT_EQ(menu->skillPallet.refusedPresses, refused);

    // The battle's end takes the heads-up down: the palettes go back to their set-up.
    EndEncounter(e);
}

// The command weapon mode over the frames: the hero fights with the blade (weapon kind 2) in set 0
// and holds the sword (kind 5) in set 1; the palette slash it asks from the palette fights with
// kind 5. While the sword still charges the hand keeps the blade; once the sword's charge is full
// the weapon switch takes it up and stores the choice, and only once: the change key then steps
// on as in the manual mode and the command's kind does not take the sword back.
TEST_F(BattlePalletFrames, TheCommandWeaponModeTakesUpTheChargedWeaponOfThePaletteCommandsKind) {
    Encounter e;
    ASSERT_TRUE(BeginEncounter(e));
    ASSERT_EQ(vesk::GetBattleCmdWeaponKind("pallet_slash"_h), 5u);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    const vesk::ItemHandle blade = data->inventoryStatus.AddItem(3002, 1, nullptr);
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(blade);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(e.hero, blade, 0, 0));
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(e.hero, sword, 0, 1));
    ASSERT_TRUE(data->charaStatus.SelectCharaWeaponSet(e.hero, 0, 0));
    const auto charge = [&](vesk::ItemHandle item, float value) {
        vesk::ITEM_STATUS& gauge = data->inventoryStatus.GetEquipmentRecordOfHandle(item)->status;
        gauge.powerRate[0] = 100;
        gauge.powerRate[4] = 0;
        gauge.powerVal = value;
    };
    charge(blade, 10.0f);
    charge(sword, 40.0f);
    const uint8_t savedMode = vesk::GetPlayerWeaponMode();
    vesk::SetPlayerWeaponMode(vesk::kWeaponModeCommand);
    ASSERT_TRUE(WaitForPlayersHand());
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    Frames(2);
    ASSERT_EQ(data->charaStatus.GetCharaEquipSlotIndex(e.hero, 0), 0u);

    plat::input::SetKeyDown('K', true);
    Frames(2);
    ASSERT_EQ(e.menu->skillPallet.GetMode(), CMenuBattleCommandPallet::kModeExpanded);
    Press('U');
    plat::input::SetKeyDown('K', false);
    EXPECT_EQ(world->GetPlayerCtrl().weaponCmd, "pallet_slash"_h);  // accepted: it waits for the sword
    Frames(10);
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(e.hero, 0), 0u);  // still charging
    EXPECT_EQ(world->GetPlayerCtrl().weaponCmd, "pallet_slash"_h);
    charge(sword, 100.0f);
    for (int i = 0; i < 10 && data->charaStatus.GetCharaEquipSlotIndex(e.hero, 0) != 1u; ++i) Frames(1);
    EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(e.hero, 0), 1u);
    EXPECT_EQ(vesk::GetPlayerWeaponSlot(), 1);
    EXPECT_EQ(world->GetPlayerCtrl().weaponCmd, 0u);  // taken once

    // Back on the blade by hand, the sword stays in its set though it is charged and of the kind.
    {
        constexpr uint32_t kChangeWeaponMain = 23;  // "CMD_CHANGE_WEAPON_MAIN"
        const test::ActionOnJumpKey change(kChangeWeaponMain);
        Press(' ');
        Frames(2);
        EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(e.hero, 0), 0u);
        Frames(5);
        EXPECT_EQ(data->charaStatus.GetCharaEquipSlotIndex(e.hero, 0), 0u);
    }

    vesk::SetPlayerWeaponMode(savedMode);
    for (int8_t set = 1; set >= 0; --set) data->charaStatus.UnequipCharaWeaponSet(e.hero, 0, set, false);
    data->inventoryStatus.RemoveItem(blade, 1);
    data->inventoryStatus.RemoveItem(sword, 1);
    EndEncounter(e);
}

// A slot press by mode and by what stands in its way: at rest nothing, in the second layout the
// refusal, expanded the click unless the cost, a seal, the skill's recast or the style's spent
// uses refuse it. Both palettes take the screen's press.
TEST_F(BattlePalletFrames, ASlotPressClicksOnlyOnAnExpandedPaletteThatCanUseTheCommand) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char* what;
        bool style;
        uint32_t mode;
        uint8_t canAfford;
        uint8_t unsealed;
        float recast;
        int32_t useCount;
        int clicks;  // 1 click, 0 refusal, -1 nothing
    };
    const Case cases[] = {
        {"at rest", false, 0, 1, 1, 0.0f, 1, -1},
        {"second layout", false, 1, 1, 1, 0.0f, 1, 0},
        {"expanded", false, 2, 1, 1, 0.0f, 1, 1},
        {"too costly", false, 2, 0, 1, 0.0f, 1, 0},
        {"sealed", false, 2, 1, 0, 0.0f, 1, 0},
        {"skill recasting", false, 2, 1, 1, 0.5f, 1, 0},
        {"style recasting with uses", true, 2, 1, 1, 0.5f, 1, 1},
        {"style without uses", true, 2, 1, 1, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        CMenuBattleCommandPallet& pallet = c.style ? static_cast<CMenuBattleCommandPallet&>(menu->dodivPallet)
                                                   : menu->skillPallet;
        vesk::BTL_PALLET_LEADER leader = ActiveLeader();
        leader.slots[2].canAfford = c.canAfford;
        leader.unsealed = c.unsealed;
        pallet.leader = leader;
        pallet.Layer()->m_cursor = c.mode;
        pallet.slots[2].recast = c.recast;
        pallet.slots[2].useCount = c.useCount;
        pallet.slots[2].decided = 0;
        const uint32_t clicks = pallet.clickStarts;
        const uint32_t refused = pallet.refusedPresses;
        pallet.DecideSlot(2);
        EXPECT_EQ(pallet.clickStarts - clicks, c.clicks == 1 ? 1u : 0u) << c.what;
        EXPECT_EQ(pallet.refusedPresses - refused, c.clicks == 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(pallet.slots[2].decided, c.clicks == 1 ? 1u : 0u) << c.what;
        EXPECT_EQ(pallet.slots[2].lightPending, c.clicks == 1 ? 1u : 0u) << c.what;
        pallet.slots[2] = vesk::PALLET_SLOT{};
        pallet.Layer()->m_cursor = 0;
    }
    // The screen's press reaches both palettes; its focus reset brings both to rest.
    menu->skillPallet.Layer()->m_cursor = 2;
    menu->dodivPallet.Layer()->m_cursor = 1;
    menu->skillPallet.leader = menu->dodivPallet.leader = ActiveLeader();
    const uint32_t refused = menu->dodivPallet.refusedPresses;
    menu->SelectPaletteSlot(1);
    EXPECT_EQ(menu->skillPallet.slots[1].decided, 1u);
    EXPECT_EQ(menu->dodivPallet.refusedPresses, refused + 1);
    menu->ResetPaletteFocus();
    EXPECT_EQ(menu->skillPallet.GetMode(), 0u);
    EXPECT_EQ(menu->dodivPallet.GetMode(), 0u);
    menu->StopPaletteClickAll(1);
    EXPECT_EQ(menu->skillPallet.slots[1].decided, 0u);

    // What the battle control asks in a frame reaches the palettes at the screen's next step, and
    // only then: the page's expansion and the charge of a held command's slot (held 0, let go 1;
    // no slot: none).
    for (int i = 0; i < 5 && menu->dodivPallet.state != CMenuBattleCommandPallet::kRunning; ++i) Frames(1);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::BTL_PLAYER_INPUT& asked = vesk::GetPlayerInputState().battle;
    const auto ask = [&](uint8_t slot, uint8_t flag) {
        asked.ClearPalletRequests();
        asked.palletMode[1] = vesk::BTL_PLAYER_INPUT::kPalletExpanded;
        asked.chargeSlot = slot;
        asked.chargeFlag = flag;
        data->partyStatus.work.battle.encounterId = 0xB1A1;  // the sample sees an encounter (the field forgets it)
        Frames(1);
    };
    const struct {
        uint8_t slot, flag, charge;
    } charges[] = {{1, 1, 1}, {1, 0, 0}, {vesk::BTL_PLAYER_INPUT::kNoChargeSlot, 1, 0}};
    for (const auto& c : charges) {
        SCOPED_TRACE(testing::Message() << int(c.slot) << int(c.flag));
        menu->dodivPallet.chargeFlag = 0;
        ask(c.slot, c.flag);
        EXPECT_EQ(menu->skillPallet.chargeFlag, c.charge);
        EXPECT_EQ(menu->dodivPallet.chargeFlag, c.charge);
        EXPECT_EQ(menu->skillPallet.GetMode(), CMenuBattleCommandPallet::kModeRest);
        EXPECT_EQ(menu->dodivPallet.GetMode(), CMenuBattleCommandPallet::kModeExpanded);
        menu->dodivPallet.chargeFlag = 0;
        Frames(1);  // taken: the next frame asks nothing
        EXPECT_EQ(menu->dodivPallet.GetMode(), CMenuBattleCommandPallet::kModeRest);
    }
    // A held command of kind 1 stops its slot's click on both palettes while it is held (one of
    // another kind leaves the click).
    for (uint8_t stop : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "stop " << int(stop));
        const uint32_t stops[2] = {menu->skillPallet.clickStops, menu->dodivPallet.clickStops};
        asked.ClearPalletRequests();
        asked.chargeSlot = 2;
        asked.chargeStopClick = stop;
        data->partyStatus.work.battle.encounterId = 0xB1A1;
        Frames(1);
        EXPECT_EQ(menu->skillPallet.clickStops - stops[0], stop);
        EXPECT_EQ(menu->dodivPallet.clickStops - stops[1], stop);
    }
    data->partyStatus.work.battle.encounterId = 0;
    LowerHud();
}

// The slots' state each running frame: a command that locks the palette locks every slot (greyed
// while the lock holds, 0.1 s after it), a command the character cannot afford greys its slot, the
// requirement gauge of the decided slot follows the counters while the command charges (and a
// command without requirements draws none), and the style palette shows the uses left in the red
// font at 0, the blue one above, with its highlight only while uses are left.
TEST_F(BattlePalletFrames, RunningSlotsLockGreyFillTheirGaugeAndCountTheStylesUses) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    CMenuBattleCommandPallet& skill = menu->skillPallet;
    skill.Layer()->m_cursor = CMenuBattleCommandPallet::kModeExpanded;

    vesk::BTL_PALLET_LEADER leader = ActiveLeader();
    leader.slots[1].canAfford = 0;
    skill.leader = leader;
    skill.RefreshSlots(true);
    skill.Update(leader, 0.05f);
    EXPECT_EQ(skill.slots[0].hasSkill, 1u);
    EXPECT_EQ(skill.slots[0].iconTechnic, kSlashSkill);
    EXPECT_EQ(skill.slots[0].inactiveShown, 0u);
    EXPECT_EQ(skill.slots[1].inactiveShown, 1u);
    EXPECT_FLOAT_EQ(skill.slots[1].iconTint, 0.5f);

    leader.autoLock = 1;
    skill.Update(leader, 0.05f);
    for (const vesk::PALLET_SLOT& slot : skill.slots) {
        EXPECT_EQ(slot.locked, 1u);
        EXPECT_FLOAT_EQ(slot.lockTimer, CMenuBattleCommandPallet::kLockHold);
        EXPECT_EQ(slot.inactiveShown, 1u);
    }
    leader.autoLock = 0;
    skill.Update(leader, 0.05f);
    EXPECT_EQ(skill.slots[0].locked, 1u);  // the lock holds a moment
    skill.Update(leader, 0.06f);
    EXPECT_EQ(skill.slots[0].locked, 0u);
    EXPECT_EQ(skill.slots[0].inactiveShown, 1u);  // greyed by the frame that still held it
    skill.Update(leader, 0.05f);
    EXPECT_EQ(skill.slots[0].inactiveShown, 0u);

    // The gauge: four of counter 2 needed, the decided slot 0 charging.
    leader.slots[0].reqs.id = "frames_cmd"_h;
    leader.slots[0].reqs.groupCount = 1;
    leader.slots[0].reqs.groups[0].pairCount = 1;
    leader.slots[0].reqs.groups[0].pairs[0] = {2, 4};
    leader.slots[0].variant = "frames_cmd"_h;
    leader.counters[2] = 2;
    skill.selected = 0;
    skill.slots[0].decided = 1;
    skill.chargeFlag = 1;
    skill.leader = leader;
    skill.RefreshSlots(true);
    EXPECT_EQ(skill.slots[0].reqIndex, 2u);
    skill.Update(leader, 0.05f);  // the variant is first seen: the gauge starts from nothing
    leader.counters[2] = 3;
    skill.Update(leader, 0.05f);
    EXPECT_FLOAT_EQ(skill.slots[0].gaugeRate, 0.75f);
    EXPECT_EQ(skill.slots[0].ready, 0u);
    leader.counters[2] = 4;
    skill.Update(leader, 0.05f);
    EXPECT_FLOAT_EQ(skill.slots[0].gaugeRate, 1.0f);
    EXPECT_EQ(skill.slots[0].ready, 1u);
    // Slot 3's command has no requirements: decided and charging, it draws nothing.
    skill.selected = 3;
    skill.slots[3].decided = 1;
    skill.Update(leader, 0.05f);
    EXPECT_FLOAT_EQ(skill.slots[3].gaugeRate, 0.0f);
    EXPECT_EQ(skill.slots[3].shownTotal, 0u);
    skill.chargeFlag = 0;

    // The style palette's uses left.
    CMenuBattleCommandPallet& style = menu->dodivPallet;
    vesk::BTL_PALLET_LEADER styled = ActiveLeader();
    styled.slots[0].useCount = 0;
    styled.slots[1].useCount = 3;
    styled.slots[2].columnValue = 0;  // no technique: no number
    style.leader = styled;
    style.RefreshSlots(true);
    style.Update(styled, 0.05f);
    EXPECT_STREQ(style.slots[0].countText, "0");
    EXPECT_EQ(style.slots[0].countFont, "2d_count_r02_font"_h);
    EXPECT_EQ(style.slots[0].styleClickShown, 0u);
    EXPECT_STREQ(style.slots[1].countText, "3");
    EXPECT_EQ(style.slots[1].countFont, "2d_count_b02_font"_h);
    EXPECT_EQ(style.slots[1].styleClickShown, 1u);
    EXPECT_EQ(style.slots[2].useCount, -1);
    EXPECT_STREQ(style.slots[2].countText, "");

    // A recast the battle hands over runs the slot's recast rate; a finished one clears it.
    style.SetRecast(1.0f, 4.0f, 1);
    EXPECT_FLOAT_EQ(style.slots[1].recast, 0.75f);
    style.SetRecast(4.0f, 4.0f, 1);
    EXPECT_FLOAT_EQ(style.slots[1].recast, 0.0f);
    for (uint32_t p = 0; p < 2; ++p) {
        for (vesk::PALLET_SLOT& slot : menu->Pallets(p)->slots) slot = vesk::PALLET_SLOT{};
        menu->Pallets(p)->Init();
        menu->Pallets(p)->Layer()->m_cursor = 0;
    }
    LowerHud();
}

// The heads-up's forced reset stops the parts at once and puts both palettes back to their set-up;
// the next opening runs them again.
TEST_F(BattlePalletFrames, TheForcedResetPutsThePalettesBackToTheirSetUp) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 5 && menu->dodivPallet.state != CMenuBattleCommandPallet::kRunning; ++i) Frames(1);
    ASSERT_EQ(menu->dodivPallet.state, CMenuBattleCommandPallet::kRunning);
    menu->ClosePaletteGuides();  // nothing expanded: the palettes just step
    EXPECT_EQ(menu->dodivPallet.state, CMenuBattleCommandPallet::kRunning);
    menu->ResetHud(true);
    EXPECT_EQ(menu->hidden, 1u);
    EXPECT_EQ(menu->pinchCut, 1u);
    EXPECT_EQ(menu->skillPallet.state, CMenuBattleCommandPallet::kSetupNext);
    EXPECT_EQ(menu->dodivPallet.state, CMenuBattleCommandPallet::kSetupNext);
    menu->BeginHud();
    for (int i = 0; i < 5 && menu->dodivPallet.state != CMenuBattleCommandPallet::kRunning; ++i) Frames(1);
    EXPECT_EQ(menu->dodivPallet.state, CMenuBattleCommandPallet::kRunning);
    LowerHud();
}

// Off the battle maps the player step closes a palette left expanded once no heads-up holds the
// screen up (with one up the screen rests its palettes itself): closed, it rests.
TEST_F(BattlePalletFrames, OffTheBattleMapsThePlayerStepClosesAPaletteLeftExpanded) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_FALSE(vesk::GetMapKind(world->GetWorldMapId()) == 2 || vesk::GetMapKind(world->GetWorldMapId()) == 4 ||
                 vesk::GetMapKind(world->GetWorldMapId()) == 8);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    ASSERT_NE(LeadWithTestHero(&hero, &shipRiding), nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    ASSERT_EQ(world->GetPlayerCtrl().enabled, 1);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    for (int i = 0; i < 5 && menu->skillPallet.state != CMenuBattleCommandPallet::kRunning; ++i) Frames(1);
    varo::CMenuLayerObject* layer = menu->skillPallet.Layer();
    ASSERT_NE(layer, nullptr);
    battle->m_hudBridge.state = vesk::BTL_HUD_BRIDGE::kClosed;  // as a battle left the screen behind
    layer->m_cursor = CMenuBattleCommandPallet::kModeExpanded;
    Frames(1);
    EXPECT_EQ(menu->skillPallet.GetMode(), CMenuBattleCommandPallet::kModeRest);
    battle->m_hudBridge.state = vesk::BTL_HUD_BRIDGE::kShown;
    LowerHud();
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The mode's anchor: expanding the palette moves its layout's anchor bone "_pos_bt00" to the bind
// place of "_scale_btl_skl01" (the second layout uses "_pos_bt01" and "_scale_btl_fnya01"). The
// sample screen data has no palette layout: the test gives the layer one.
TEST_F(BattlePalletFrames, ExpandingThePaletteMovesItsAnchorToTheModesScaleBone) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    varo::assetwriter::SkeletonSpec spec;
    spec.bones.push_back({.name = "root"});
    spec.bones.push_back({.name = "_pos_bt00", .parent = 0});
    spec.bones.push_back({.name = "_pos_bt01", .parent = 0});
    spec.bones.push_back({.name = "_scale_btl_skl01", .parent = 0, .translation = {5, 6, 7}});
    spec.bones.push_back({.name = "_scale_btl_fnya01", .parent = 0, .translation = {-2, 3, 1}});
    const std::vector<uint8_t> image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
    varo::CResSkeleton skeleton;
    ASSERT_TRUE(skeleton.Setup(varo::kAreaNotOwned, const_cast<uint8_t*>(image.data()), static_cast<uint32_t>(image.size())));
    varo::CMenuLayerObject* layer = menu->skillPallet.Layer();
    ASSERT_NE(layer, nullptr);
    varo::CObject* oldModel = layer->m_model;
    varo::gmdCObjModel* oldPose = layer->m_pModel;
    auto* model = varo::CreateObjectInArea<varo::CModelObject>(varo::kAreaConstant, "frames_pallet_layout", nullptr, 0);
    ASSERT_NE(model, nullptr);
    model->GetModel().SetSkeleton(&skeleton);
    layer->m_model = model;
    layer->m_pModel = &model->GetModel();

    const struct {
        uint32_t mode;
        const char* anchor;
        const char* source;
    } cases[] = {{2, "_pos_bt00", "_scale_btl_skl01"}, {1, "_pos_bt01", "_scale_btl_fnya01"}};
    for (const auto& c : cases) {
        menu->skillPallet.SetMode(c.mode);
        EXPECT_EQ(menu->skillPallet.GetMode(), c.mode);
        const varo::BONE_POSE* pose = model->GetModel().GetLocalPose();
        ASSERT_NE(pose, nullptr) << c.anchor;
        const uint16_t to = skeleton.FindBone(varo::ConstCrc32(c.anchor));
        const varo::TMatrix34 bind = skeleton.GetBindMatrix(skeleton.FindBone(varo::ConstCrc32(c.source)));
        EXPECT_FLOAT_EQ(pose[to].translation.x, bind.m[0][3]) << c.anchor;
        EXPECT_FLOAT_EQ(pose[to].translation.y, bind.m[1][3]) << c.anchor;
        EXPECT_FLOAT_EQ(pose[to].translation.z, bind.m[2][3]) << c.anchor;
    }
    EXPECT_NE(skeleton.GetBindMatrix(skeleton.FindBone("_scale_btl_skl01"_h)).m[0][3], 0.0f);
    menu->skillPallet.Layer()->m_cursor = 0;
    layer->m_model = oldModel;
    layer->m_pModel = oldPose;
    varo::CObject::Delete(model);
    LowerHud();
}

// The skill guide over the frames, on a layout of its own (the sample screen data has no guide:
// the test gives the screen its copy and loads the sample guide layout into it): with the
// palettes running it opens naming the skills' page; the page switched to the second style's
// commands closes it at once and it reopens naming that page; the heads-up's forced reset closes
// it at once, and it comes back with the next opening.
TEST_F(BattlePalletFrames, TheSkillGuideNamesThePalettesPageAndCloseAtOnceOnAPageChangeOrAForcedReset) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuBattle* menu = RaiseHud();
    ASSERT_NE(menu, nullptr);
    for (uint32_t layer : {vesk::CMenuBattle::kSkillGuideLayer, vesk::CMenuBattle::kDodivGuideLayer,
                           vesk::CMenuBattle::kDodivGuideLctLayer}) {
        if (menu->FindLayerInstance(layer, 0) == nullptr) ASSERT_NE(menu->AddLayerObject(layer), nullptr);
    }
    // The screen's menu data lays out the guide; the other layers the guide needs are bare.
    ASSERT_TRUE(menu->IsMenuDataLoaded());
    varo::CMenuLayerObject* guide = menu->FindLayerInstance(vesk::CMenuBattle::kSkillGuideLayer, 0);
    ASSERT_NE(guide, nullptr);
    for (int i = 0; i < 60 && (menu->IsAnyLayerLoading() || guide->IsSetupPending()); ++i) Frames(1);
    ASSERT_NE(guide->m_model, nullptr);
    ASSERT_TRUE(guide->CanAnimate());
    const auto text = [&] {
        const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(*guide, "_text_fnt00"_h);
        const varo::CMenuTextObject* object = entry != nullptr ? varo::GetMenuText(entry->text) : nullptr;
        return object != nullptr && object->text != nullptr ? std::string(object->text) : std::string();
    };
    for (int i = 0; i < 10 && guide->IsClosed(); ++i) Frames(1);
    EXPECT_FALSE(guide->IsClosed());
    EXPECT_EQ(menu->guideKind[0], 0u);
    EXPECT_EQ(text(), "Skills");

    // The second style's page (in an encounter, the field forgetting the test's each frame).
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    const auto stylePage = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            data->partyStatus.work.battle.encounterId = 0xB1A4;
            input.palletPage = 1;
            Frames(1);
        }
    };
    stylePage(1);
    ASSERT_NE(vesk::GetBtlPlayerInput(), nullptr);
    ASSERT_EQ(vesk::GetBtlPlayerInput()->paletteKind, 1u);
    EXPECT_TRUE(guide->IsClosed());  // closed at once, not played out
    stylePage(5);
    EXPECT_FALSE(guide->IsClosed());
    EXPECT_EQ(menu->guideKind[0], 1u);
    EXPECT_EQ(text(), "Style arts");

    // The forced reset closes it at once (the palettes then set up again: no guide until they run).
    menu->ResetHud(true);
    EXPECT_TRUE(guide->IsClosed());
    menu->BeginHud();
    stylePage(5);
    EXPECT_FALSE(guide->IsClosed());
    // The plain reset asks the guide to close: it plays its close part out on the next steps.
    menu->ResetHud(false);
    EXPECT_FALSE(guide->IsClosed());
    for (int i = 0; i < 10 && !guide->IsClosed(); ++i) Frames(1);
    EXPECT_TRUE(guide->IsClosed());
    EXPECT_NE(menu->hidden, 0);
    menu->BeginHud();
    input.palletPage = 0;
    data->partyStatus.work.battle.encounterId = 0;
    Frames(2);
    LowerHud();
}

}  // namespace
}  // namespace varo
