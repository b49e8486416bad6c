// The player input state over the program's field frames: the field's own sample of
// "PLAYER_CTRL" each frame, what that sample hands on to the cursor menu, and what the player step
// makes of it for the leader: a strafing member's direction bits and the held jump of a jump power.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "game/effect/chr_always_eff.h"
#include "game/field/party/player_control.h"
#include "game/menu/cursor_menu.h"
#include "game/menu/menu_access.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/scene/field/field_scene_holds.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/party/ride_records.h"
#include "platform/input/input_devices.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/support/peek/game/chara/movement/ride_chara_ctrl_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class PlayerInputFrames : public test::ProgramFrames {
protected:
    PlayerInputFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// In cursor mode a mouse that moves marks the cursor as used, and each frame's sample hands that
// byte to the open "cursor_menu"; an unused cursor hands 0, except while "end_window" is open,
// which keeps the cursor menu's flag at 1.
TEST_F(PlayerInputFrames, TheFieldsSampleHandsTheCursorUseToTheCursorMenu) {
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(vesk::IsMenuScreenOpen("cursor_menu"_h));
    ASSERT_NE(vesk::GetCursorMenu(), nullptr);  // the pointer screen's own class holds the flag
    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    Frames(2);
    const uint32_t lastCameraDevice = input.lastCameraDevice;
    EXPECT_EQ(input.mappingResolved, 1);  // the field's sample looked the 37 actions up
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);

    input.SetCursorMode(1, false);
    for (int i = 0; i < 4 && input.cursorUsed == 0; ++i) {
        plat::input::SetCursorScreenPos(100 + 40 * i, 120 + 30 * i);
        Frames(1);
    }
    EXPECT_EQ(input.cursorUsed, 1);
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), true);

    // Back to an unused cursor: the flag follows it down, but the end window holds it at 1.
    input.SetCursorMode(1, false);
    input.SetCursorMode(0, false);
    Frames(1);
    EXPECT_EQ(input.cursorUsed, 0);
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);
    ASSERT_TRUE(vesk::OpenMenuScreen("end_window"_h, 0));
    EXPECT_TRUE(vesk::SetMenuCursorEnabled(0));
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), true);
    ASSERT_TRUE(vesk::CloseMenuScreen("end_window"_h));
    Frames(1);
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);

    // Without the cursor menu nothing is stored.
    ASSERT_TRUE(vesk::CloseMenuScreen("cursor_menu"_h));
    EXPECT_FALSE(vesk::SetMenuCursorEnabled());
    EXPECT_EQ(vesk::IsMenuCursorEnabled(), false);
    ASSERT_TRUE(vesk::OpenMenuScreen("cursor_menu"_h, 1));
    // The cursor goes back where it was in cursor mode, so that its motion turns no camera.
    input.SetCursorMode(1, false);
    plat::input::SetCursorScreenPos(0, 0);
    Frames(1);
    input.SetCursorMode(1, false);
    input.SetCursorMode(0, false);
    input.lastCameraDevice = lastCameraDevice;
    Frames(1);
}

// The leader strafes while its action faces a target: without a battle lock any push of the stick
// moves it forward, a plain walk sets the side bit. A jump power handed to its action parameters
// starts a held jump in the player step (pressed, of that power), grows it for 0.15 s while the
// jump key waits, and is spent then.
TEST_F(PlayerInputFrames, ThePlayerStepStrafesTheLeaderAndJumpsAPendingJumpPower) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::SetFieldPartyDisplay(*world, true);  // shown and animated, as the field shows its party
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*leader);
    ASSERT_NE(param, nullptr);
    auto* action = dynamic_cast<vesk::CCharaCtrlAction*>(vesk::GetModelObject(leader->model)->FindProperty("CCharaCtrlAction"_h));
    ASSERT_NE(action, nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    ASSERT_EQ(world->GetPlayerCtrl().enabled, 1);

    // The world's event lock holds the whole step: the key moves nothing until it is let go.
    world->GetSceneState().eventLock = 1;
    plat::input::SetKeyDown('D', true);
    Frames(2);
    EXPECT_EQ(leader->drive.moveBits, 0);
    EXPECT_EQ(world->GetPlayerCtrl().moving, 0);
    world->GetSceneState().eventLock = 0;
    Frames(2);
    EXPECT_EQ(leader->drive.moveBits, 1);  // right
    param->m_isTargetMode = true;
    Frames(1);
    EXPECT_EQ(leader->drive.moveBits, 4);  // strafing, no lock: forward
    param->m_isTargetMode = false;
    plat::input::SetKeyDown('D', false);
    Frames(12);

    const auto queuedJump = [&](uint8_t pressed, float* power) {
        for (const vesk::CtrlActRequest& entry : action->GetRequests().entries) {
            vesk::CtrlActJumpRequest jump;
            std::memcpy(&jump, entry.payload, sizeof jump);
            if (entry.kind != vesk::kCtrlActJump || jump.pressed != pressed) continue;
            if (power != nullptr) *power = jump.power;
            return true;
        }
        return false;
    };
    param->m_pendingJumpPower = 3.5f;
    Frames(1);
    float power = 0.0f;
    EXPECT_TRUE(queuedJump(1, &power));
    EXPECT_FLOAT_EQ(power, 3.5f);
    EXPECT_EQ(world->GetPlayerCtrl().powerJumpRunning, 1);
    int held = 0;
    for (int i = 0; i < 20 && world->GetPlayerCtrl().powerJumpRunning != 0; ++i) {
        Frames(1);
        if (queuedJump(0, &power)) ++held;
        EXPECT_FALSE(queuedJump(1, nullptr));
    }
    EXPECT_EQ(world->GetPlayerCtrl().powerJumpRunning, 0);
    EXPECT_GE(held, 8);  // 0.15 s of 1/60 s frames
    EXPECT_LE(held, 11);
    EXPECT_FLOAT_EQ(power, 3.5f);
    EXPECT_EQ(param->m_pendingJumpPower, 0.0f);  // spent
    Frames(2);
    EXPECT_FALSE(queuedJump(1, nullptr));

    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// On a battle map the player's battle frame, run by the player step: outside an encounter it
// asks both palettes to rest and forgets a decided slot each frame; an accepted
// attack opens the combo window, which runs down with the frames, and a press the manager refuses
// while it is open shortens it; an automatic avoid the action parameters hold goes in as a forced
// avoid and is spent; the guard button up while guarding asks the guard to end; the held support
// order raises the charge display while it fills the gauge.
TEST_F(PlayerInputFrames, TheBattleFrameAsksThePalettesRunsTheComboWindowAndAvoidsByItself) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    ASSERT_NE(LeadWithTestHero(&hero, &shipRiding), nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CPhaseStatus& phase = data->phaseStatus;
    const vesk::VisitedMap savedMap = phase.m_currentMap;
    const vesk::VisitedMap savedPrevious = phase.m_previousMap;
    phase.m_previousMap = vesk::VisitedMap{};
    phase.m_currentMap = vesk::VisitedMap{world->GetWorldMapId(), 2};
    ASSERT_EQ(vesk::GetMapKind(world->GetWorldMapId()), 2u);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    uint32_t added = 0;
    vesk::BtlCharaWork* chara = battle->FindCharaByObject(leader->handle);
    if (chara == nullptr) {
        added = battle->AddEnemyChara(leader->handle, 0);
        chara = battle->GetChara(added);
    }
    ASSERT_NE(chara, nullptr);
    const uint32_t charaHandle = chara->inUse;
    const uint32_t savedSide = chara->sideFlags;
    const vesk::CharaHandle savedChara = chara->charaHandle;
    chara->sideFlags = vesk::kBtlSideParty | vesk::kBtlSideControlled;
    chara->charaHandle = hero;
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(hero, sword, 0, 0));
    ASSERT_TRUE(data->charaStatus.SelectCharaWeaponSet(hero, 0, 0));
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*leader);
    ASSERT_NE(param, nullptr);
    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    uint8_t bits[vesk::PlayerInputState::kActions];
    std::memcpy(bits, input.actionBit, sizeof bits);
    const auto bindToSpace = [&](uint32_t action) {
        uint8_t bound[vesk::PlayerInputState::kActions];
        std::memcpy(bound, bits, sizeof bound);
        bound[vesk::kCmdJump] = vesk::kInputActionUnmapped;
        bound[action] = bits[vesk::kCmdJump];
        input.SetActionBits(bound);
    };
    const auto clearCommands = [&] {
        for (vesk::BTL_CMD_INFO& cmd : battle->m_cmds) {
            if (cmd.owner == charaHandle) cmd = vesk::BTL_CMD_INFO{};
        }
    };
    const auto find = [&](uint32_t cmdId) -> const vesk::BTL_CMD_INFO* {
        for (const vesk::BTL_CMD_INFO& cmd : battle->m_cmds) {
            if (cmd.handle != 0 && cmd.owner == charaHandle && cmd.cmdId == cmdId) return &cmd;
        }
        return nullptr;
    };
    const auto listed = [&](uint32_t cmdId) { return find(cmdId) != nullptr; };

    // Outside an encounter no palette is shown: each battle frame asks both to rest.
    input.battle.palletMode[0] = input.battle.palletMode[1] = vesk::BTL_PLAYER_INPUT::kPalletExpanded;
    input.battle.decidedSlot = 2;
    Frames(1);
    EXPECT_EQ(input.battle.palletMode[0], 0);
    EXPECT_EQ(input.battle.palletMode[1], 0);
    EXPECT_EQ(input.battle.decidedSlot, -1);

    bindToSpace(vesk::kCmdAttack);
    clearCommands();
    param->m_comboTimer = 0.0f;
    plat::input::SetKeyDown(' ', true);
    for (int i = 0; i < 3 && !(param->m_comboTimer > 0.0f); ++i) Frames(1);
    plat::input::SetKeyDown(' ', false);
    const float opened = param->m_comboTimer;
    EXPECT_GT(opened, 0.0f);
    EXPECT_LE(opened, vesk::FieldPlayerCtrl::kComboWindowTime);
    Frames(3);
    EXPECT_LT(param->m_comboTimer, opened);  // it runs down
    // A press while a command runs is refused: the window is cut short, never below its floor.
    for (int press = 0; press < 2; ++press) {
        clearCommands();
        vesk::BtlCmdRequest hold;
        vesk::InitBtlCmdRequest(hold);
        hold.actor = charaHandle;
        hold.cmdId = "normal_guard"_h;
        uint32_t handle = 0;
        ASSERT_TRUE(battle->CheckCmdRequest(&handle, hold));
        param->m_comboTimer = 0.95f;
        plat::input::SetKeyDown(' ', true);
        Frames(2);
        plat::input::SetKeyDown(' ', false);
        Frames(1);
        EXPECT_NEAR(param->m_comboTimer, vesk::FieldPlayerCtrl::kComboMinTime, 0.05f) << press;
    }
    clearCommands();
    param->m_comboTimer = 0.0f;

    // The avoid starts in the frame of its request and may end at its next update. Forced, it
    // goes even while the character may not avoid, carrying the option byte, which it spends.
    param->m_autoAvoidPending = 1;
    param->m_avoidForbidden = 1;
    param->m_avoidOption = 7;
    const vesk::BTL_CMD_INFO* avoid = nullptr;
    uint8_t avoidOption = 0;
    for (int i = 0; i < 3 && avoid == nullptr; ++i) {
        Frames(1);
        avoid = find("avoid_step_front"_h);
        if (avoid != nullptr) avoidOption = avoid->byteValue;
    }
    EXPECT_NE(avoid, nullptr);
    EXPECT_EQ(avoidOption, 7);
    EXPECT_EQ(param->m_avoidOption, 0);
    EXPECT_EQ(param->m_autoAvoidPending, 0);
    clearCommands();
    // Pressed, the avoid waits while the character may not avoid.
    bindToSpace(vesk::kCmdAvoid);
    for (uint8_t forbidden : {1, 0}) {
        param->m_avoidForbidden = forbidden;
        bool pressed = false;
        plat::input::SetKeyDown(' ', true);
        for (int i = 0; i < 2 && !pressed; ++i) {
            Frames(1);
            pressed = listed("avoid_step_front"_h);
        }
        plat::input::SetKeyDown(' ', false);
        Frames(1);
        EXPECT_EQ(pressed, forbidden == 0) << int(forbidden);
        clearCommands();
    }
    // The guard carries its option byte and, with the tuning flag, whether the character's actions
    // hold the front avoid step.
    constexpr uint32_t kGuardAction = 21;  // "CMD_GUARD"
    vesk::FieldPlayerCtrl& ctrl = world->GetPlayerCtrl();
    const vesk::CCharaAction* acting = vesk::FindCharaAction(vesk::GetModelObject(leader->model));
    ASSERT_NE(acting, nullptr);
    const uint8_t canStep = acting->FindActionData("avoid_step_front"_h) != nullptr ? 1 : 0;
    bindToSpace(kGuardAction);
    param->m_guardOption = 5;
    ctrl.guardTellsAvoidStep = 1;
    plat::input::SetKeyDown(' ', true);
    const vesk::BTL_CMD_INFO* guard = nullptr;
    uint8_t guardOption = 0, guardFlag = 0xFF;
    for (int i = 0; i < 3 && guard == nullptr; ++i) {
        Frames(1);
        guard = find("normal_guard"_h);
        if (guard != nullptr) {
            guardOption = guard->byteValue;
            guardFlag = guard->reqFlag;
        }
    }
    plat::input::SetKeyDown(' ', false);
    EXPECT_NE(guard, nullptr);
    EXPECT_EQ(guardOption, 5);
    EXPECT_EQ(guardFlag, canStep);
    ctrl.guardTellsAvoidStep = 0;
    param->m_guardOption = 0;
    Frames(1);
    clearCommands();

    // The guard button up while the character guards asks the guard to end.
    param->m_guardEndRequest = 0;
    param->m_stateFlags[0] |= 1u << 23;  // the guard state
    Frames(1);
    EXPECT_EQ(param->m_guardEndRequest, 1);
    param->m_stateFlags[0] &= ~(1u << 23);
    param->m_guardEndRequest = 0;

    // The support order held fills the gauge and raises the charge display of the character's
    // always-on effects in each frame it fills.
    vesk::CChrAlwaysEffComponent* always = vesk::FindChrAlwaysEffComponent(vesk::GetModelObject(leader->model));
    ASSERT_NE(always, nullptr);
    const uint8_t savedGaugeOn = battle->supportGaugeOn;
    const float savedGauge = battle->supportGauge;
    battle->supportGaugeOn = 1;
    bindToSpace(vesk::kCmdBtlOrderFunyaSuport);
    plat::input::SetKeyDown(' ', true);
    bool charged = false;
    for (int i = 0; i < 4 && !charged; ++i) {
        Frames(1);
        charged = always->IsHoldRaised(vesk::kSupportChargeFlagBit) || always->IsHoldApplied(vesk::kSupportChargeFlagBit);
    }
    EXPECT_TRUE(charged);
    EXPECT_GT(battle->supportGauge, savedGauge);
    plat::input::SetKeyDown(' ', false);
    Frames(3);
    const float filled = battle->supportGauge;
    Frames(2);
    EXPECT_EQ(battle->supportGauge, filled);  // released: no more filling
    battle->supportGaugeOn = savedGaugeOn;
    battle->supportGauge = savedGauge;
    clearCommands();

    // Out of action (falling) the step asks a shown palette afresh before it hands the control
    // on (here the change is forbidden by control flag bit 5).
    data->partyStatus.work.battle.encounterId = 0xB1A1;
    bindToSpace(vesk::kCmdBtlPallet);
    plat::input::SetKeyDown(' ', true);
    Frames(1);
    EXPECT_EQ(input.palletShown, 1);
    EXPECT_EQ(input.battle.palletMode[0], vesk::BTL_PLAYER_INPUT::kPalletExpanded);
    const uint32_t savedFlags = vesk::GetFunyaCtrlFlagWord();
    vesk::SetFunyaCtrlFlagWord(savedFlags | (1u << 5));
    input.battle.palletMode[0] = 0;
    input.battle.decidedSlot = 1;
    chara = battle->GetChara(charaHandle);
    ASSERT_NE(chara, nullptr);
    chara->dying = 1;
    data->partyStatus.work.battle.encounterId = 0xB1A1;  // no such group: each frame drops it
    Frames(1);
    EXPECT_EQ(input.battle.palletMode[0], vesk::BTL_PLAYER_INPUT::kPalletExpanded);
    EXPECT_EQ(input.battle.decidedSlot, -1);
    EXPECT_EQ(world->GetPlayerCtrl().memberLostRequest, 0);
    if (vesk::BtlCharaWork* again = battle->GetChara(charaHandle)) again->dying = 0;
    vesk::SetFunyaCtrlFlagWord(savedFlags);
    plat::input::SetKeyDown(' ', false);
    data->partyStatus.work.battle.encounterId = 0;

    input.SetActionBits(bits);
    Frames(1);
    chara = battle->GetChara(charaHandle);
    if (chara != nullptr) {
        chara->sideFlags = savedSide;
        chara->charaHandle = savedChara;
        chara->target = vesk::BTL_CHARA_TARGET{};
    }
    data->charaStatus.UnequipCharaWeaponSet(hero, 0, 0, false);
    data->inventoryStatus.RemoveItem(sword, 1);
    if (added != 0) battle->DeleteChara(added);
    phase.m_currentMap = savedMap;
    phase.m_previousMap = savedPrevious;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// While the party flies the airship, the player step holds the airship's dash byte with the dash
// key: set while it is held, clear once it is up.
TEST_F(PlayerInputFrames, ThePlayerStepHoldsTheAirshipsDashWithItsKey) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::LockPlayerControl(false);
    Frames(2);
    ASSERT_EQ(world->GetPlayerCtrl().enabled, 1);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t balloon = RequestSampleCharacter(objects, "frames_dash_airship");
    vesk::MapObject* air = objects.FindMapObjectByHandle(balloon);
    ASSERT_NE(air, nullptr);
    air->kind |= vesk::kMapObjectKindAirship;
    air->position = varo::TVector3(0.0f, 20.0f, 0.0f);
    for (int i = 0; i < 600 && air->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(air->loadState, vesk::kMapObjectLoadReady);
    vesk::CRideCharaCtrlBase* ride = vesk::FindMapObjectRideCtrl(*air);
    ASSERT_NE(ride, nullptr);
    vesk::WORLD_SCENE_STATE& scene = world->GetSceneState();
    const uint32_t savedAirship = scene.airshipObject;
    scene.airshipObject = balloon;
    vesk::PlayerInputState& input = vesk::GetPlayerInputState();
    uint8_t bits[vesk::PlayerInputState::kActions];
    std::memcpy(bits, input.actionBit, sizeof bits);
    uint8_t bound[vesk::PlayerInputState::kActions];
    std::memcpy(bound, bits, sizeof bound);
    bound[vesk::kCmdJump] = vesk::kInputActionUnmapped;
    bound[vesk::kCmdAirShipDash] = bits[vesk::kCmdJump];
    input.SetActionBits(bound);

    plat::input::SetKeyDown(' ', true);
    Frames(1);
    EXPECT_EQ(vesk::RideCharaCtrlBasePeek::GetDash(*ride), 0);  // on foot the key is not the airship's
    world->SetAirshipRiding(true);
    Frames(1);
    EXPECT_EQ(vesk::RideCharaCtrlBasePeek::GetDash(*ride), 1);
    plat::input::SetKeyDown(' ', false);
    Frames(1);
    EXPECT_EQ(vesk::RideCharaCtrlBasePeek::GetDash(*ride), 0);

    world->SetAirshipRiding(false);
    input.SetActionBits(bits);
    scene.airshipObject = savedAirship;
    objects.DeleteMapObject(balloon);
    Frames(1);
}

}  // namespace
}  // namespace varo
