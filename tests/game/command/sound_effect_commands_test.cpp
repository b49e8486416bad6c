// The general category's life and fade plays, the hold of a play handle, effects run by id (the
// play record's place, Euler rotation and full size) and unloaded, and a battle command's change
// of command effect definition (refused without a battle, a command or the definition), and a
// command object's motion refused without its object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/runtime/thread_utility.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_root.h"
#include "game/sound/game_sound_manager.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Keeps the requests the commands hand the effect controller.
class SoundEffectCmdRecorder : public varo::IEffectController {
public:
    // Stores a copy of the request for the test to inspect and creates nothing. The null it
    // returns does not turn into a script failure: the run command below still answers true.
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;
    std::vector<uint32_t> released;
};

// Each test gets its own recorder, installed as the global effect controller while the test runs.
// Commands go through the real dispatch, and their result comes back as text, so the tests compare
// with "true", "false" or a number such as "0".
class SoundEffectCommands : public ::testing::Test {
protected:
    void SetUp() override { previous = varo::SetEffectController(&recorder); }
    // Puts back the controller that SetUp replaced. If that pointer equals this recorder's
    // address, null is set instead, because the recorder dies with the fixture and the global
    // would be left dangling.
    void TearDown() override { varo::SetEffectController(previous == &recorder ? nullptr : previous); }
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }

    SoundEffectCmdRecorder recorder;
    varo::IEffectController* previous = nullptr;
    test::LuaCommandRunner runner{&funcLuaCommand, "funcLuaCommand"};
};

TEST_F(SoundEffectCommands, LifeAndFadePlaysAndTheHoldOfAPlay) {
    // These two calls come before the sound manager is started. The first also lacks a cue id.
    EXPECT_EQ(Run("CMND_SND_PLAY_ENABLE_LIFE"), "false");
    EXPECT_EQ(Run("CMND_SND_HOLD", ", 0, 2"), "false");
    varo::test::TestAllocator allocator;
    // Declared after the allocator, so the scope ends first and the area table never refers to a
    // destroyed allocator.
    varo::test::AllocatorTableScope areas(&allocator, {varo::kAreaConstant});
    ASSERT_TRUE(varo::InitThreadSystem());
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    // The answer 0 means no play began, yet the manager still keeps the request as its last play,
    // which is how the parameters can be checked without any sound data. For cue 5 only the timed
    // stop is set; for cue 6 below only the play while faded out.
    EXPECT_EQ(Run("CMND_SND_PLAY_ENABLE_LIFE", ", 5"), "0");  // no bank holds the cue
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, 5u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.timedStop, 1u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.playWhileFadedOut, 0u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.volume, 1.0f);
    EXPECT_EQ(Run("CMND_SND_PLAY_ENABLE_FADE", ", 6"), "0");
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, 6u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.timedStop, 0u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.playWhileFadedOut, 1u);
    // A play that has ended is held without complaint; handle 0 is refused.
    EXPECT_EQ(Run("CMND_SND_HOLD", ", 999, 2"), "true");
    EXPECT_EQ(Run("CMND_SND_HOLD", ", 0"), "false");
    EXPECT_EQ(Run("CMND_SND_HOLD"), "false");
    // The manager is a global instance while its allocator is local to this test, so it is stopped
    // here, before the thread system it was started after.
    sound.Stop();
    varo::TermThreadSystem();
}

TEST_F(SoundEffectCommands, AnEffectRunsAtItsPlaceWithEulerAnglesAtFullSize) {
    EXPECT_EQ(Run("CMND_RUN_EFFECT"), "false");
    // A refused call must not reach the controller at all.
    EXPECT_TRUE(recorder.plays.empty());
    EXPECT_EQ(Run("CMND_RUN_EFFECT", ", 77, 1, 2, 3, 0.5, 0.25, 0.125"), "true");
    EXPECT_EQ(Run("CMND_RUN_EFFECT", ", 78, 4"), "true");  // the rest read as 0
    ASSERT_EQ(recorder.plays.size(), 2u);
    // A reference into the recorder's vector, taken once both plays are in. Another effect run
    // after this point could reallocate the vector and invalidate it.
    const varo::EFFECT_PLAY_PARAM& full = recorder.plays[0];
    EXPECT_EQ(full.effectId, 77u);
    EXPECT_EQ(full.position.z, 3.0f);
    EXPECT_EQ(full.rotation.x, 0.5f);
    EXPECT_EQ(full.rotation.z, 0.125f);
    // The fourth rotation component carries a marker instead of a quaternion's w, so that x, y and
    // z are read as angles. The play with missing arguments must carry it too.
    EXPECT_EQ(full.rotation.w, varo::kEulerRotationMarker);
    EXPECT_EQ(full.scale.y, 1.0f);
    EXPECT_EQ(full.startStage, 255u);
    EXPECT_EQ(full.transformMode, 7u);
    const varo::EFFECT_PLAY_PARAM& partial = recorder.plays[1];
    EXPECT_EQ(partial.effectId, 78u);
    EXPECT_EQ(partial.position.x, 4.0f);
    EXPECT_EQ(partial.position.y, 0.0f);
    EXPECT_EQ(partial.rotation.y, 0.0f);
    EXPECT_EQ(partial.rotation.w, varo::kEulerRotationMarker);
    EXPECT_EQ(Run("CMND_UNLOAD_EFFECT", ", 77"), "true");
    EXPECT_EQ(recorder.released, std::vector<uint32_t>({77u}));
    EXPECT_EQ(Run("CMND_UNLOAD_EFFECT"), "false");
    EXPECT_EQ(Run("CMND_LOAD_EFFECT"), "false");
}

TEST_F(SoundEffectCommands, AMotionNeedsAnObjectWithAnAnimation) {
    // Three arguments are too few. The next two calls have all four, and fail on the object handle
    // instead.
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_PLAY_MOTION", ", 12345, 6, 0"), "false");
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_PLAY_MOTION", ", 12345, 6, 0, 0"), "false") << "no such object";
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_PLAY_MOTION", ", 0, 6, 0, 0"), "false");
}

TEST_F(SoundEffectCommands, ARunningCommandTakesAnotherDefinitionAndAFreshHitBlock) {
    test::PlayDataRootFixture data;
    CmdEffDefineInfo define{};
    define.id = 42;
    auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    ASSERT_NE(table, nullptr);
    // The table refers to this local record and does not copy it, as the later comparison with
    // &define shows. It is therefore reset at the end of the test.
    table->m_effectDefines.Init(&define, 1);
    table->MarkLoaded(nullptr, 0);
    EXPECT_EQ(Run("CMND_CHANGE_CMD_EFF_DEF_INFO", ", 42, 1"), "false") << "no battle";
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    EXPECT_EQ(Run("CMND_CHANGE_CMD_EFF_DEF_INFO", ", 42, 1"), "false") << "no such command";
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.cmdId = 7;
    const uint32_t handle = battle->m_cmdList.AddCmd(request);
    ASSERT_NE(handle, 0u);
    BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
    ASSERT_NE(cmd, nullptr);
    // Values unlike the fresh block's 1 and 1.0, so a reset is visible. The failed lookup of
    // definition 43 must leave level at 9; the successful one for 42 brings it to 1.
    cmd->hitParam.level = 9;
    cmd->hitParam.attackRate = 3.0f;
    const std::string args = ", 43, " + std::to_string(handle);
    EXPECT_EQ(Run("CMND_CHANGE_CMD_EFF_DEF_INFO", args), "false") << "no such definition";
    EXPECT_EQ(cmd->hitParam.level, 9u);
    EXPECT_EQ(Run("CMND_CHANGE_CMD_EFF_DEF_INFO", ", 42, " + std::to_string(handle)), "true");
    EXPECT_EQ(cmd->effectDefine, &define);
    EXPECT_EQ(cmd->hitParam.level, 1u);
    EXPECT_EQ(cmd->hitParam.attackRate, 1.0f);
    EXPECT_EQ(cmd->hitParam.objectHandle, kBtlHitNoObject);
    EXPECT_EQ(Run("CMND_CHANGE_CMD_EFF_DEF_INFO", ", 42"), "false");
    // The earlier manager goes back before the local one is destroyed at the end of the scope.
    SetBattleManager(before);
    table->m_effectDefines.Reset();
}

// A command object with an animation: the motion plays on the given track with the flags, and
// the animation's hold is let go.
class CmdObjMotionCommand : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        // The context is given pointers to both sets of lists, so they have to exist first. The
        // model and its animation come after the context.
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        object = MakeModel("cmd_obj_motion_model");
        ASSERT_NE(object, nullptr);
        animation = varo::FindAnimation(object, true);
        ASSERT_NE(animation, nullptr);
    }
    void TearDown() override {
        // SetUp may have stopped before a root existed, hence the check. Deletion is deferred, so
        // the flush finishes it while the animation context and lists are still there; the context
        // then goes before the lists it points to.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        varo::test::CustomParamTest::TearDown();
    }
    varo::CModelObject* object = nullptr;
    varo::gmdCAnimation* animation = nullptr;
};

TEST_F(CmdObjMotionCommand, TheMotionPlaysOnTheTrackAndTheHoldIsLetGo) {
    using varo::operator""_h;
    ASSERT_NE(object->GetSearchHandle(), 0u);
    // A hold of 2 is set beforehand so that the 0 checked at the end can only come from the
    // command.
    animation->SetHoldAndRamp(2.0f, 1.0f);
    test::LuaCommandRunner runner{&funcLuaCommand, "funcLuaCommand"};
    const std::string args = ", " + std::to_string(object->GetSearchHandle()) + ", " + std::to_string("Open"_h);
    // The last argument, 2, is where the entry is looked up below. On success the script receives
    // the play handle as decimal text, which must be neither a refusal nor 0 and is parsed back to
    // compare with the player's own handle for that entry.
    const std::string handle = runner.Run("CMND_BTL_CMD_OBJ_PLAY_MOTION", args + ", 0, 2");
    ASSERT_NE(handle, "false");
    EXPECT_NE(handle, "0");
    const varo::PLAY_MANAGE_INFO* entry = animation->GetPlayer()->FindEntryOn(2, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(animation->GetPlayer()->GetHandle(entry), std::stoul(handle));
    EXPECT_EQ(animation->GetHoldTime(), 0.0f);
}

}  // namespace
}  // namespace vesk
