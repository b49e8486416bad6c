// The battle scene through the field's battle state: a won battle's victory sequence and the jump
// back to the field with triggers 171 and 172, the fanfare's 15-second limit, a negative post-
// victory wait, the escape that waits for its caption, the hold bits a main-menu request leaves;
// and the battle centre's choice.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/sound/sound_manager.h"
#include "game/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemy_generate_manager.h"
#include "game/field/hold_flags.h"
#include "game/menu/info_queue.h"
#include "game/menu/menu_access.h"
#include "game/scene/scene_battle.h"
#include "tests/game/scene/hand_over_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;

class BattleSceneTest : public test::HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        GetEnemyGenerateManagerInstance().Reset();
        GetBattleGlobalParam() = CBattleGlobalParam{};
    }
    void TearDown() override {
        SetBattleManager(nullptr);
        GetEnemyGenerateManagerInstance().Reset();
        SetBattleGlobalParam();
        HandOverTest::TearDown();
    }
    static void SetBattleGlobalParam() { SetBattleGlobalParamDefaults(); }
    // The jump to a battle map as a field battle files it, with the encounter's id.
    void FileBattleJump(uint32_t encounterId) {
        MapJumpRequest request;
        ClearMapJumpRequest(&request);
        request.destinationMap = "b01"_h;
        request.parameters.jumpKind = 0;
        request.parameters.returnMap = "w01"_h;
        request.parameters.returnPosition[0] = 12.0f;
        request.parameters.returnYaw = 0.5f;
        ASSERT_TRUE(GetScnStateTrg().RequestMapJump(request, false));
        GetScnStateTrg().m_mapJump.state = kRequestRunning;  // the map jump states took it
        GetGameDataContainer()->partyStatus.work.battle.encounterId = encounterId;
    }
    const CSceneBattle* Battle() { return static_cast<const CSceneBattle*>(FindScene("SceneBattle"_h)); }
    // Frames until the battle scene is in `state` (at most `limit`); the frames taken. A caption
    // shown meanwhile closes at once, as its display time would close it.
    int RunUntilBattleState(uint8_t state, int limit = 2000) {
        int n = 0;
        while ((Battle() == nullptr || Battle()->m_machine.GetCurrentNumber() != state) && n < limit) {
            Frame();
            if (closeCaptions) CloseMenuScreen("caption_menu"_h);
            ++n;
        }
        return n;
    }
    bool closeCaptions = true;
};

TEST_F(BattleSceneTest, AWonBattleFilesTheJumpBackAndFiresItsResultTriggers) {
    FireOn({162, 171, 172});
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    ASSERT_NE(Battle(), nullptr);
    // No enemy is left to defeat: the battle is won as soon as it runs.
    EXPECT_LT(RunUntilBattleState(kBattleEndEvent), 10);
    EXPECT_EQ(Battle()->m_result, kBattleWon);
    EXPECT_EQ(GetGameDataContainer()->battleOutcome.won, 1);
    EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), kHoldBattleCore08 | kHoldBattleCore10);
    // The victory runs 0.6 s and the caption phase 4 s before the closing state.
    const int frames = RunUntilBattleState(kBattleEnd);
    EXPECT_NEAR(frames * kFrame, 4.6f, 0.2f);
    EXPECT_LT(RunUntilResumed(), 40);  // the closing fade
    EXPECT_EQ(FindScene("SceneBattle"_h), nullptr);
    const std::vector<Fired> fired = TakeFired();
    EXPECT_EQ(fired, (std::vector<Fired>{{162, 77, 0}, {171, 77, 0}, {172, 77, 0}}));
    const MapJumpRequest& back = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(back.state, kRequestWaiting);
    EXPECT_EQ(back.destinationMap, static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(back.battleAreaId, 77u);
    EXPECT_FLOAT_EQ(back.position[0], 12.0f);
    EXPECT_FLOAT_EQ(back.yaw, 0.5f);
    EXPECT_EQ(GetGameDataContainer()->partyStatus.work.battle.encounterId, 0u);
}

// A fanfare that plays on is waited for only until 15 s after the caption phase began.
TEST_F(BattleSceneTest, TheFanfareWaitEndsFifteenSecondsAfterTheCaptionPhaseBegan) {
    varo::CSoundManager& sound = varo::GetSoundManager();
    ASSERT_TRUE(sound.Create(36, 4, 4, 4));
    const uint32_t handle = sound.AddPlayObject(1, 0, 0).value;
    sound.FindPlayObject(handle)->state = varo::CSoundManager::kObjectPlaying;
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleEndEvent);
    for (int i = 0; i < 30; ++i) Frame();  // the victory has started and 0.6 s passed
    GetGameDataContainer()->battleOutcome.musicHandle = handle;
    const int frames = RunUntilBattleState(kBattleEnd);
    EXPECT_NEAR((frames + 30) * kFrame, 15.6f, 0.2f);
    EXPECT_EQ(GetGameDataContainer()->battleOutcome.musicHandle, 0u);
    RunUntilResumed();
    sound.Release();
}

// A negative post-victory wait would never be reached: it counts as none.
TEST_F(BattleSceneTest, ANegativePostVictoryWaitDoesNotHoldTheVictory) {
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleEndEvent);
    BattleOutcomeRecord& outcome = GetGameDataContainer()->battleOutcome;
    outcome.eventWait = 1;
    outcome.eventWaitTime = -3.0f;
    EXPECT_LT(RunUntilBattleState(kBattleEnd), 200);
    EXPECT_EQ(outcome.eventWait, 0);
    RunUntilResumed();
}

TEST_F(BattleSceneTest, TheEscapeWaitsForItsCaptionAndThenForItsTime) {
    CBattleGlobalParam& params = GetBattleGlobalParam();
    params.escapeEventTime = 1.0f;
    params.escapeFadeTime = 0.5f;
    // One enemy to defeat keeps the battle from being won.
    const float centre[3] = {};
    ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleMain);
    closeCaptions = false;
    // Another caption is on screen when the party escapes.
    CAPTION_MESSAGE caption;
    InfoQueue& captions = world->GetInfoQueue(kInfoQueueCaption);
    ShowInfoMessage(captions, PushInfoMessage(captions, 0, &caption, 0), false);
    ASSERT_TRUE(IsMenuScreenOpen("caption_menu"_h));
    battle->escapeFlag = 1;
    Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEscapeEvent);
    EXPECT_EQ(Battle()->m_result, kBattleEscaped);
    EXPECT_EQ(battle->escaping, 1);
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEscapeEvent);  // the caption waits
    CloseMenuScreen("caption_menu"_h);
    const int frames = RunUntilBattleState(kBattleEnd);
    EXPECT_NEAR(frames * kFrame, 1.5f, 0.15f);
    EXPECT_LT(RunUntilResumed(), 40);
    EXPECT_FALSE(GetGameDataContainer()->battleOutcome.FinishedWell());
}

// Leaving the battle for the main menu leaves only hold bit 0x08; any other way out 0x08 and 0x10.
TEST_F(BattleSceneTest, AMainMenuRequestLeavesOnlyTheFirstBattleHoldBit) {
    const float centre[3] = {};
    GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre);
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    Frame();
    EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), 0u);
    struct Case {
        uint32_t menuId;
        uint32_t hold;
    };
    for (const Case& c : {Case{"main_menu"_h, kHoldBattleCore08}, Case{"system_menu"_h, kHoldBattleCore08 | kHoldBattleCore10}}) {
        MenuRequest request;
        request.words[0] = c.menuId;
        ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
        Frame();
        EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleMenu);
        EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), c.hold);
        for (int i = 0; i < 6; ++i) Frame();
        CloseMenuScreen(c.menuId);
        RunUntilBattleState(kBattleMain, 20);
        Frame();
        EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), 0u);
    }
}

TEST(BattleCentre, IsPushedOutToTheOffsetDistanceOrDrawnFromThirtyTwoDirections) {
    float yaw = 0.0f;
    const varo::TVector3 near(0.0f, 0.0f, 2.0f);
    const varo::TVector3 pushed = battlescene::ChooseBattleCentre(&near, 8.0f, 0, yaw);
    EXPECT_FLOAT_EQ(pushed.z, 8.0f);
    EXPECT_FLOAT_EQ(yaw, std::atan2(-0.0f, -8.0f));
    const varo::TVector3 far(0.0f, 0.0f, 20.0f);
    EXPECT_FLOAT_EQ(battlescene::ChooseBattleCentre(&far, 8.0f, 0, yaw).z, 20.0f);
    // A zero translation: direction (r & 31) + 1 of 32, at the offset distance.
    const varo::TVector3 zero;
    const varo::TVector3 drawn = battlescene::ChooseBattleCentre(&zero, 8.0f, 15, yaw);
    EXPECT_NEAR(yaw, 0.0f, 1e-6f);  // 16 / 32 * 2 pi - pi
    EXPECT_NEAR(drawn.z, -8.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(drawn.x * drawn.x + drawn.z * drawn.z), 8.0f, 1e-5f);
    battlescene::ChooseBattleCentre(nullptr, 8.0f, 31 + 32, yaw);
    EXPECT_NEAR(yaw, 3.14159265f, 1e-6f);
}

}  // namespace
}  // namespace vesk
