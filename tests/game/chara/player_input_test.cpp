// The player input state sampled from given device values: the action edges over frames, the
// digital moves over the stick, the stick and mouse camera turn, the analog triggers as buttons,
// the override move and the palette bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/save/control_input_state.h"

namespace vesk {
namespace {

// Action i on bit i; "CMD_MOVE_WALK" (6) is left unmapped.
class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.Init();
        uint8_t bits[PlayerInputState::kActions];
        for (uint32_t i = 0; i < PlayerInputState::kActions; ++i) bits[i] = static_cast<uint8_t>(i);
        bits[kCmdMoveWalk] = kInputActionUnmapped;
        state.SetActionBits(bits);
    }
    void Sample(uint64_t onBits, PlayerInputDevices devices = {}) {
        devices.onBits = onBits;
        state.SampleDevices(devices, settings);
    }
    static uint64_t Bit(uint32_t action) { return uint64_t{1} << action; }

    PlayerInputState state;
    PlayerInputSettings settings;
};

TEST_F(PlayerInputTest, AHeldActionIsPressedOnceOnWhileHeldAndReleasedTheFrameAfter) {
    struct Frame {
        bool held;
        uint8_t pressed, on, released;
    };
    const Frame frames[] = {{false, 0, 0, 0}, {true, 1, 1, 0}, {true, 0, 1, 0}, {false, 0, 0, 1}, {false, 0, 0, 0}};
    for (const Frame& f : frames) {
        Sample(f.held ? Bit(kCmdJump) : 0);
        EXPECT_EQ(state.IsPressed(kCmdJump), f.pressed != 0);
        EXPECT_EQ(state.IsOn(kCmdJump), f.on != 0);
        EXPECT_EQ(state.actions[kCmdJump].released, f.released);
        EXPECT_EQ(state.IsOff(kCmdJump), f.on == 0);
    }
    // An unmapped action never comes on, whatever the mask holds.
    Sample(~uint64_t{0});
    EXPECT_FALSE(state.IsOn(kCmdMoveWalk));
    EXPECT_TRUE(state.IsOffBoth(kCmdMoveWalk, PlayerInputState::kActions));
    EXPECT_FALSE(state.IsOffBoth(kCmdMoveWalk, kCmdJump));
    EXPECT_TRUE(state.IsAnyActionPressed());
}

TEST_F(PlayerInputTest, DigitalMovesReplaceTheStickFrontBeatsBackAndLeftBeatsRight) {
    PlayerInputDevices stick;
    stick.moveAxisX = 0.3f;
    stick.moveAxisY = -0.2f;
    Sample(0, stick);
    EXPECT_FLOAT_EQ(state.moveX, 0.3f);
    EXPECT_FLOAT_EQ(state.moveY, -0.2f);
    EXPECT_EQ(state.moveStickActive, 0);  // 0.13 is inside the dead zone
    Sample(Bit(kCmdMoveFront) | Bit(kCmdMoveBack) | Bit(kCmdMoveLeft) | Bit(kCmdMoveRight), stick);
    EXPECT_EQ(state.moveX, -1.0f);
    EXPECT_EQ(state.moveY, 1.0f);
    EXPECT_TRUE(state.IsAnyMoveOn());
    Sample(Bit(kCmdMoveBack) | Bit(kCmdMoveRight), stick);
    EXPECT_EQ(state.moveX, 1.0f);
    EXPECT_EQ(state.moveY, -1.0f);
    EXPECT_FLOAT_EQ(state.prevMoveX, -1.0f);
    float x = 0.0f, y = 0.0f;
    state.GetMoveVector(true, x, y);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, 1.0f);
}

TEST_F(PlayerInputTest, TheStickTurnsTheCameraOutsideItsDeadZoneScaledAndInvertedByTheOptions) {
    PlayerInputDevices devices;
    devices.rightStickX = 0.3f;
    devices.rightStickY = std::sqrt(0.15f - 0.09f);  // squared length 0.15: not camera input
    Sample(0, devices);
    EXPECT_EQ(state.cameraDevice, 0u);
    EXPECT_FALSE(state.IsAnyMoveOrCameraInput());
    devices.rightStickY = 0.4f;
    settings.padCameraSpeed = 10;  // 1 + 5 * 0.8 * 0.2 = 1.8
    settings.invertVertical = true;
    Sample(0, devices);
    EXPECT_EQ(state.cameraDevice, 1u);
    EXPECT_TRUE(state.IsAnyMoveOrCameraInput());
    EXPECT_NEAR(state.cameraTurnX, 0.54f, 1e-5f);
    EXPECT_NEAR(state.cameraTurnY, -0.72f, 1e-5f);
    // A held camera computes no turn.
    state.cameraHold = 1;
    Sample(0, devices);
    EXPECT_EQ(state.cameraTurnX, 0.0f);
}

TEST_F(PlayerInputTest, OnceTheMouseSteersTheCameraSmallerMotionsKeepSteeringIt) {
    PlayerInputDevices mouse;
    mouse.hasMouse = true;
    mouse.mouseX = mouse.mouseY = 100;
    mouse.mouseMotionX = 30;  // 0.5 after scaling
    Sample(0, mouse);  // no previous position yet
    EXPECT_EQ(state.cameraDevice, 0u);
    EXPECT_EQ(state.cursorX, 100);
    mouse.mouseMotionX = 6;  // 0.1: below the first threshold
    Sample(0, mouse);
    EXPECT_EQ(state.cameraDevice, 0u);
    mouse.mouseMotionX = 12;  // 0.2
    Sample(0, mouse);
    EXPECT_EQ(state.cameraDevice, 2u);
    EXPECT_NEAR(state.mouseCamX, 0.2f, 1e-6f);
    EXPECT_NEAR(state.cameraTurnX, 0.2f, 1e-6f);
    mouse.mouseMotionX = 0;
    mouse.mouseMotionY = 2;  // 0.033: above 0.017 now that the mouse steers
    Sample(0, mouse);
    EXPECT_EQ(state.cameraDevice, 2u);
    EXPECT_NEAR(state.mouseCamY, -2.0f / 60.0f, 1e-6f);
    mouse.mouseMotionY = 1;  // 0.0167: not enough
    Sample(0, mouse);
    EXPECT_EQ(state.cameraDevice, 0u);
    EXPECT_EQ(state.lastCameraDevice, 2u);
}

TEST(TriggerButtonTest, ASlowPullPressesAtOnceARestingTriggerPressesAgainOnlyAfterARiseOfHalf) {
    TriggerButton trigger;
    std::vector<uint32_t> presses, releases;
    const float samples[] = {0.0f, 0.05f, 0.1f, 0.2f, 0.3f, 0.3f, 0.3f, 0.1f, 0.1f, 0.2f,
                             0.4f, 0.5f, 0.7f, 0.7f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < std::size(samples); ++i) {
        trigger.Update(samples[i]);
        if (trigger.state.pressed != 0) presses.push_back(i);
        if (trigger.state.released != 0) releases.push_back(i);
    }
    // Pressed at the first non-zero sample; the fall from 0.3 to 0.1 is no release (not 0.5); at
    // 0 it lets go.
    EXPECT_EQ(presses, std::vector<uint32_t>{1});
    EXPECT_EQ(releases, std::vector<uint32_t>{14});
    EXPECT_EQ(trigger.state.on, 0);

    // Resting at 0.2 after a drop from 0.9: a rise to 0.6 is not enough, to 0.8 presses.
    TriggerButton resting;
    for (float v : {0.9f, 0.2f}) resting.Update(v);
    EXPECT_EQ(resting.state.on, 0);  // the drop of 0.7 released it
    for (int i = 0; i < 12; ++i) resting.Update(0.2f);
    resting.Update(0.6f);
    EXPECT_EQ(resting.state.pressed, 0);
    resting.Update(0.8f);
    EXPECT_EQ(resting.state.pressed, 1);
    EXPECT_EQ(resting.count, 1u);  // the swing is used up
}

TEST_F(PlayerInputTest, TheOverrideMoveKeepsTheInputsLengthAndStopsTheSampling) {
    PlayerInputDevices stick;
    stick.moveAxisX = 0.6f;
    stick.moveAxisY = 0.8f;
    Sample(0, stick);
    state.SetOverrideMove(true, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(state.overrideMoveY, 1.0f);
    EXPECT_EQ(state.overrideMoveX, 0.0f);
    state.SetOverrideMove(true, 0.0f, 0.0f);
    EXPECT_EQ(state.overrideMoveY, 0.0f);
    EXPECT_FALSE(state.IsAnyMoveOn());
    state.SetOverrideMove(true, 2.0f, 0.0f);
    stick.moveAxisX = 0.1f;
    Sample(Bit(kCmdMoveFront), stick);
    EXPECT_FLOAT_EQ(state.moveX, 0.6f);  // nothing sampled
    EXPECT_FALSE(state.IsOn(kCmdMoveFront));
    EXPECT_TRUE(state.IsAnyMoveOn());
    state.SetOverrideMove(false, 0.0f, 0.0f);
    Sample(0, PlayerInputDevices{});
    state.SetOverrideMove(true, 2.0f, 0.0f);  // no move input: taken as given
    EXPECT_EQ(state.overrideMoveX, 2.0f);
}

TEST_F(PlayerInputTest, ThePaletteOpensWhileHeldShowsOnlyInAnEncounterAndItsSwitchIsStored) {
    bool stored = false;
    settings.palletOpenStore = &stored;
    Sample(Bit(kCmdBtlPallet));
    EXPECT_EQ(state.palletOpen, 1);
    EXPECT_EQ(state.palletShown, 0);  // no encounter
    settings.inEncounter = true;
    Sample(Bit(kCmdBtlPallet));
    EXPECT_EQ(state.palletShown, 1);
    Sample(0);
    EXPECT_EQ(state.palletOpen, 0);
    Sample(Bit(kCmdBtlSwitchPallet));
    EXPECT_EQ(state.palletOpen, 1);
    EXPECT_TRUE(stored);
    state.SetInputBlocked(true);
    Sample(0);
    Sample(Bit(kCmdBtlSwitchPallet));
    EXPECT_EQ(state.palletOpen, 1);  // blocked: no toggle
    EXPECT_FALSE(state.IsCharaChangeDown());

    // The pedigree style: the palette page keys and the switch held with a character change.
    state.SetInputBlocked(false);
    state.pedigreeStyle = 1;
    Sample(Bit(kCmdBtlSwitchPallet) | Bit(kCmdCharaChangeD));
    EXPECT_EQ(state.palletPage, 1);
    EXPECT_TRUE(state.IsPalletPageDown());
    EXPECT_FALSE(state.IsCharaChangeDown());
    Sample(Bit(kCmdBtlPalletChangeU));
    EXPECT_EQ(state.palletPage, 0);
    Sample(Bit(kCmdCharaChangeU));
    EXPECT_TRUE(state.IsCharaChangeUp());
    EXPECT_FALSE(state.IsPalletPageUp());
    state.palletPage = 1;
    state.ResetPalletPage();
    EXPECT_EQ(state.palletPage, 0);
}

// The battle input the heads-up reads is this sample's: the palette page and its held state, the
// input block, the second style's set and the move stick as the turret's aim; only in an encounter.
TEST_F(PlayerInputTest, TheBattleInputRecordFollowsTheSampleOnlyInAnEncounter) {
    PlayerInputDevices devices;
    devices.moveAxisX = 0.5f;
    devices.moveAxisY = -1.0f;
    Sample(Bit(kCmdBtlPallet), devices);
    EXPECT_EQ(state.inBattle, 0);
    settings.inEncounter = true;
    state.pedigreeStyle = 1;
    state.palletPage = 1;
    Sample(Bit(kCmdBtlPallet), devices);
    EXPECT_EQ(state.inBattle, 1);
    EXPECT_EQ(state.battle.paletteKind, 1);
    EXPECT_EQ(state.battle.paletteHeld, 1);
    EXPECT_EQ(state.battle.inputSuppressed, 0);
    EXPECT_EQ(state.battle.subSetActive, 1);
    EXPECT_FLOAT_EQ(state.battle.turretX, 0.5f);
    EXPECT_FLOAT_EQ(state.battle.turretY, -1.0f);
    state.SetInputBlocked(true);
    Sample(0);
    EXPECT_EQ(state.battle.paletteHeld, 0);
    EXPECT_EQ(state.battle.inputSuppressed, 1);
    // The run's own state answers the record only while its sample was in an encounter.
    PlayerInputState& run = GetPlayerInputState();
    const uint8_t wasInBattle = run.inBattle;
    run.inBattle = 0;
    EXPECT_EQ(GetBtlPlayerInput(), nullptr);
    run.inBattle = 1;
    EXPECT_EQ(GetBtlPlayerInput(), &run.battle);
    run.inBattle = wasInBattle;
}

}  // namespace
}  // namespace vesk
