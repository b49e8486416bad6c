// The event screen fade and sound commands as the track runs them: fades over frames of the part's
// rate, waits that hold the track's clock, skip mode, sound slots (a slot beyond the eight waits for
// nothing) and the sound-object bit of the global flag word.
#include <gtest/gtest.h>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"

namespace vesk {
namespace {
using varo::operator""_h;

class EventScreenSoundCommands : public ::testing::Test {
protected:
    void SetUp() override {
        varo::InitFadeSlots(&m_fades);
        m_previous = varo::GetFadeSlotSet();
        varo::SetFadeSlotSet(&m_fades);
    }
    void TearDown() override { varo::SetFadeSlotSet(m_previous); }
    uint8_t Run(uint32_t hash, std::initializer_list<varo::ParamValue> args, uint8_t skip = 0) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, &m_track, skip);
    }
    static varo::ParamValue I(int32_t v) { return varo::ParamValue::Int(v); }
    static varo::ParamValue F(float v) { return varo::ParamValue::Float(v); }

    varo::FADE_SLOT_SET m_fades{};
    varo::FADE_SLOT_SET* m_previous = nullptr;
    EventTrack m_track;
};

TEST_F(EventScreenSoundCommands, AFadeRunsOverItsFramesAndItsWaitHoldsTheClock) {
    // Out to black over 30 frames at the 60 of a part without environment: half a second.
    EXPECT_EQ(Run("CMND_EV_SCREEN_FADE"_h, {I(1), F(30.0f)}), kEventResultDone);
    EXPECT_FLOAT_EQ(m_fades.slots[varo::kFadeSlotMain].timer.duration, 0.5f);
    EXPECT_FLOAT_EQ(m_fades.slots[varo::kFadeSlotMain].to[3], 1.0f);
    EXPECT_EQ(Run("CMND_EV_WAIT_SCREEN_FADE"_h, {}), kEventResultWait);
    EXPECT_TRUE(m_track.IsHeld());
    varo::UpdateFadeSlots(&m_fades, 0.5f);
    EXPECT_EQ(Run("CMND_EV_WAIT_SCREEN_FADE"_h, {}), kEventResultDone);
    EXPECT_FALSE(m_track.IsHeld());

    // Back in from black; then a fade-in on a clear screen does nothing and its wait ends at once.
    EXPECT_EQ(Run("CMND_EV_SCREEN_FADE"_h, {I(0), F(6.0f)}), kEventResultDone);
    EXPECT_FLOAT_EQ(m_fades.slots[varo::kFadeSlotMain].to[3], 0.0f);
    varo::UpdateFadeSlots(&m_fades, 1.0f);
    EXPECT_EQ(Run("CMND_EV_SCREEN_FADE"_h, {I(2), F(60.0f)}), kEventResultDone);
    EXPECT_FALSE(varo::IsFadeBusy(&m_fades, varo::kFadeSlotMain));
    EXPECT_EQ(Run("CMND_EV_WAIT_SCREEN_FADE"_h, {}), kEventResultDone);
}

TEST_F(EventScreenSoundCommands, SkipModeFadesOutAtOnceAndDropsFadeIns) {
    EXPECT_EQ(Run("CMND_EV_SCREEN_FADE"_h, {I(3), F(120.0f)}, 1), kEventResultDone);
    EXPECT_FALSE(varo::IsFadeBusy(&m_fades, varo::kFadeSlotMain));
    EXPECT_FLOAT_EQ(varo::GetWhiteFadeAlpha(&m_fades), 1.0f);  // white in the same frame
    EXPECT_EQ(Run("CMND_EV_SCREEN_FADE"_h, {I(0), F(120.0f)}, 1), kEventResultSkipped);
    EXPECT_FLOAT_EQ(varo::GetWhiteFadeAlpha(&m_fades), 1.0f);
    EXPECT_EQ(Run("CMND_EV_SCREEN_EV_FADE"_h, {I(2), F(1.0f)}, 1), kEventResultSkipped);
}

TEST_F(EventScreenSoundCommands, TheEventFadeInTakesItsColourFromTheSlot) {
    EXPECT_EQ(Run("CMND_EV_SCREEN_EV_FADE"_h, {I(3), F(0.0f)}), kEventResultDone);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&m_fades, varo::kFadeSlotEvent), 1.0f);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&m_fades, varo::kFadeSlotMain), 0.0f);  // slot 0 untouched
    EXPECT_EQ(Run("CMND_EV_SCREEN_EV_FADE"_h, {I(0), F(60.0f)}), kEventResultDone);
    const varo::FADE_SLOT& slot = m_fades.slots[varo::kFadeSlotEvent];
    EXPECT_FLOAT_EQ(slot.to[0], 1.0f);  // from opaque white to clear white
    EXPECT_FLOAT_EQ(slot.to[3], 0.0f);
    EXPECT_FLOAT_EQ(slot.timer.duration, 1.0f);
    EXPECT_EQ(Run("CMND_EV_WAIT_SCREEN_EV_FADE"_h, {}), kEventResultWait);
    EXPECT_EQ(Run("CMND_EV_WAIT_SCREEN_EV_FADE"_h, {}, 1), kEventResultDone);  // nothing waits skipped
    EXPECT_FALSE(m_track.IsHeld());
}

TEST_F(EventScreenSoundCommands, SoundSlotsAndTheSoundObjectBit) {
    CEventPlayer& player = *GetEventPlayer();
    // Without a sound manager nothing plays: the slot keeps handle 0 and its wait ends at once.
    player.m_soundSlots[2] = 77;
    EXPECT_EQ(Run("CMND_EV_PLAY_SOUND"_h, {varo::ParamValue::Text("ev_se_<CHAPTER>"), F(0.5f), I(2)}), kEventResultDone);
    EXPECT_EQ(player.m_soundSlots[2], 0u);
    EXPECT_EQ(Run("CMND_EV_PLAY_SOUND"_h, {}), kEventResultRefused);  // no name
    for (const int32_t slot : {2, 8, 200, -1}) EXPECT_EQ(Run("CMND_EV_WAIT_PLAY_SOUND"_h, {I(slot)}), kEventResultDone) << slot;
    player.m_soundSlots[2] = 0;

    const uint32_t before = varo::GetGlobalStateFlags();
    varo::SetGlobalStateFlags(before | varo::kGlobalStateNoMainMenuSave);
    EXPECT_EQ(Run("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, {I(1)}), kEventResultDone);
    EXPECT_EQ(varo::GetGlobalStateFlags() & 0xA0u, 0xA0u);
    EXPECT_EQ(Run("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, {I(0)}), kEventResultDone);
    EXPECT_EQ(varo::GetGlobalStateFlags() & 0xA0u, 0x80u);  // the other bits stay
    varo::SetGlobalStateFlags(before);
}

}  // namespace
}  // namespace vesk
