// Battle transitions: the effect the parameters choose (with the miasma battle's negative added
// colour), the plain fade, the way back, the fade type times and the victory caption's skip flag.
#include "game/field/battle_transition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/data/game_system_global_param.h"
#include "game/menu/windows/info_queue_windows.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Drives the battle transition calls and reads their results from the state they act on: the
// screen effect controller, the fade slots, the flags and info queue 1. Set-up installs the
// fixture's own controller, slots and world as the current ones and registers the flag names and
// caption texts the calls look up. Tests choose a case by writing the shared global parameters,
// which are copied beforehand and put back afterwards.
class BattleTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetGameSystemGlobalParam();
        varo::InitScreenEffects(&effects, block.get());
        varo::SetScreenEffectController(&effects);
        varo::InitFadeSlots(&fades);
        varo::SetFadeSlotSet(&fades);
        // Despite the "temp" in its name, this flag is registered in the global bit list, which is
        // why SetBit goes through SetGlobalBitFlag.
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"is_miasma_btl_temp_bit_flg", 3}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListTempBit, {{"skip_victory_caption", 1}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListTempByte, {{"end_victory_telop_type", 2}});
        data.SetTexts(GameDataSlot::SystemText, {{"telop00_05", "Victory"}, {"telop00_08", "Victory!!"}});
        // With the handler bound to queue 1, a posted caption can be read back through Shown().
        BindInfoQueueHandler(world.GetInfoQueue(1), &GetInfoQueueCaption());
        SetScnGameWorld(&world);
    }
    void TearDown() override {
        // The installed pointers refer to members of this fixture, so they are cleared before
        // those members are destroyed.
        SetScnGameWorld(nullptr);
        varo::SetScreenEffectController(nullptr);
        varo::SetFadeSlotSet(nullptr);
        // The parameters outlive the test; without this the fade types and times written here
        // would leak into later tests.
        GetGameSystemGlobalParam() = saved;
        block->Release();
    }
    void SetBit(uint32_t hash, bool on) { SetGlobalBitFlag(&hash, on ? 1 : 0); }
    // Null as long as no caption has been shown.
    const CAPTION_MESSAGE* Shown() {
        InfoQueue& queue = world.GetInfoQueue(1);
        return static_cast<const CAPTION_MESSAGE*>(queue.shown.data);
    }

    CGameSystemGlobalParam saved;
    std::unique_ptr<varo::CRenderPipeline> block = std::make_unique<varo::CRenderPipeline>();
    varo::CScreenEffectController effects{};
    varo::FADE_SLOT_SET fades{};
    test::PlayDataRootFixture data;
    CScnGameWorld world;
};

TEST_F(BattleTransitionTest, TheRadialBlurIsTintedOnlyIntoABattleMapAndNegativeInMiasma) {
    CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    p.encountStartOutFadeType = 0;
    p.posBlurColor = varo::TVector3(0.5f, 0.6f, 0.7f);
    EXPECT_TRUE(StartBattleTransition(true));
    EXPECT_EQ(effects.effectIndex, varo::kEffectPosBlur);
    EXPECT_FLOAT_EQ(effects.posBlur.addColor, p.posBlurAddColor);
    EXPECT_FLOAT_EQ(effects.posBlur.tint[1], 0.6f);
    EXPECT_FLOAT_EQ(effects.posBlur.rotation, p.posBlurRot);

    // The same call with only the flag changed: the added colour flips its sign, the tint goes
    // from the configured 0.6 to a neutral 1, and the rotation drops to 0.
    SetBit("is_miasma_btl_temp_bit_flg"_h, true);
    EXPECT_TRUE(StartBattleTransition(true));
    EXPECT_FLOAT_EQ(effects.posBlur.addColor, -p.posBlurAddColor);
    EXPECT_FLOAT_EQ(effects.posBlur.tint[1], 1.0f);
    EXPECT_FLOAT_EQ(effects.posBlur.rotation, 0.0f);
}

TEST_F(BattleTransitionTest, TheOtherEffectsThePlainFadeAndTheWayBack) {
    CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    p.encountStartOutFadeType = 1;
    EXPECT_TRUE(StartBattleTransition(false));
    EXPECT_EQ(effects.effectIndex, varo::kEffectGauss);
    EXPECT_FLOAT_EQ(effects.gauss.dispersion, p.gaussDispersion);
    p.encountStartOutFadeType = 2;
    EXPECT_TRUE(StartBattleTransition(false));
    EXPECT_EQ(effects.effectIndex, varo::kEffectSnn);
    EXPECT_EQ(effects.snn.widthCount, p.snnWidthCount);

    // The way back: the transition of "encountStartInFadeType" while an effect is shown.
    effects.activeMode = 1;
    // The way back has its own numbering: 2 gives the VecAlpha transition here, while 2 on the way
    // out gave the Snn effect.
    p.encountStartInFadeType = 2;
    EXPECT_FALSE(EndBattleTransition());  // slot 0 never faded out
    EXPECT_EQ(effects.transitionIndex, varo::kTransitionVecAlpha);
    // Set again so that the second call also starts with an effect shown, whatever the first call
    // left behind.
    effects.activeMode = 1;
    p.encountStartInFadeType = 1;
    EndBattleTransition();
    EXPECT_EQ(effects.transitionIndex, varo::kTransitionPosAlpha);

    p.encountStartOutFadeType = 5;  // none of the effects: the plain fade of slot 0
    p.outFadeTime = 0.5f;
    EXPECT_TRUE(StartBattleTransition(false));
    EXPECT_TRUE(varo::IsFadeBusy(&fades, 0));
    // A step of 1.0 overshoots the 0.5 fade time, so the fade out ends in a single update.
    varo::UpdateFadeSlots(&fades, 1.0f);
    EXPECT_TRUE(varo::IsFadeOutComplete(&fades));
    // With no effect active and slot 0 fully faded out, the call takes the fade path and returns
    // true, unlike the earlier call.
    effects.activeMode = 0;
    EXPECT_TRUE(EndBattleTransition());  // back towards clear
    varo::UpdateFadeSlots(&fades, 2.0f);
    EXPECT_EQ(varo::GetFadeAlpha(&fades, 0), 0.0f);
}

TEST_F(BattleTransitionTest, FadeTypeTimesAndTheVictoryCaption) {
    // Type 7 gets the same time as type 0.
    EXPECT_EQ(GetFadeTypeTime(7), GetFadeTypeTime(0));
    EXPECT_FLOAT_EQ(GetFadeTypeTime(0), 0.5f);
    EXPECT_FLOAT_EQ(GetFadeTypeTime(5), 3.0f);

    const uint32_t skip = "skip_victory_caption"_h;
    const uint32_t type = "end_victory_telop_type"_h;
    SetTempBitFlag(&skip, 1);
    SetTempByteFlag(&type, 1);
    // The skip flag works once: this call posts nothing and clears the flag, but leaves the
    // caption type for the next call.
    ShowVictoryCaption(2.0f);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(GetTempBitFlag(&skip));
    EXPECT_EQ(GetTempByteFlag(&type), 1);  // untouched

    ShowVictoryCaption(2.0f);
    ASSERT_NE(Shown(), nullptr);
    // Type 1 picks the text "telop00_08", not "telop00_05".
    EXPECT_STREQ(Shown()->body, "Victory!!");
    EXPECT_FLOAT_EQ(Shown()->time, 2.0f);
    // Showing the caption uses up the type, which falls back to 0.
    EXPECT_EQ(GetTempByteFlag(&type), 0);
}

}  // namespace
}  // namespace vesk
