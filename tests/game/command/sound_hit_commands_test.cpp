// The script sound commands on play handles (handle 0, a stale handle, a play with and without a
// position) and the two hit tests: spheres that touch are no hit, a zero ray casts nothing, and a
// ray into an empty world answers its end point.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/thread_utility.h"
#include "game/command/general/lua_command_general.h"
#include "game/sound/game_sound_manager.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class SoundHitCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    void TearDown() override { lua_close(L); }
    // The results as numbers, booleans as 0 and 1 (a command that pushes nothing gives its answer).
    std::vector<double> Call(const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::vector<double> out;
        for (int i = 1; i <= lua_gettop(L); ++i)
            out.push_back(lua_isboolean(L, i) ? (lua_toboolean(L, i) ? 1.0 : 0.0) : lua_tonumber(L, i));
        return out;
    }
    lua_State* L = nullptr;
};

TEST_F(SoundHitCommands, SpheresHitOnlyWhenTheyOverlap) {
    struct Case {
        const char* args;
        double hit;
    };
    const Case cases[] = {
        {", 0,0,0, 1, 2,0,0, 1", 0.0},  // touching
        {", 0,0,0, 1, 1.9,0,0, 1", 1.0},
        {", 1,2,3, 0.5, 1,2,3, 0", 1.0},  // same centre
        {", 0,0,0, 1, 0,3,0, 1", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call("CMND_IS_HIT_CHECK_SPHERE", c.args), std::vector<double>({c.hit})) << c.args;
    // Too few arguments: the command answers false alone.
    EXPECT_EQ(Call("CMND_IS_HIT_CHECK_SPHERE", ", 0,0,0, 1, 2,0,0"), std::vector<double>({0.0}));
}

TEST_F(SoundHitCommands, ARayWithoutLengthOrWorldAnswersWhereItEnds) {
    EXPECT_EQ(Call("CMND_GET_RAYCAST_HIT_POS", ", 1,2,3, 0,0,0, 1"), std::vector<double>({0.0, 1.0, 2.0, 3.0}));
    // No physics scene: nothing is hit and the end point comes back.
    EXPECT_EQ(Call("CMND_GET_RAYCAST_HIT_POS", ", 1,2,3, 0,-4,0, 1"), std::vector<double>({0.0, 1.0, -2.0, 3.0}));
    EXPECT_EQ(Call("CMND_GET_RAYCAST_HIT_POS", ", 1,2,3, 0,-4"), std::vector<double>({0.0}));
}

TEST_F(SoundHitCommands, PlayHandlesThroughTheSoundManager) {
    // Without a sound manager nothing plays, and handle 0 is refused.
    EXPECT_EQ(Call("CMND_SND_PLAY", ", 5"), std::vector<double>({0.0}));
    EXPECT_EQ(Call("CMND_SND_STOP", ", 0"), std::vector<double>({0.0}));
    EXPECT_EQ(Call("CMND_SND_PAUSE", ", 0"), std::vector<double>({0.0}));

    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas(&allocator, {varo::kAreaConstant});
    ASSERT_TRUE(varo::InitThreadSystem());
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    const std::vector<double> plain = Call("CMND_SND_PLAY", ", 5");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], 0.0);  // no bank holds the cue
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, 5u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.volume, 1.0f);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.pointCount, 0u);
    // Two arguments: the cue plays as one source at (x, 0, 0).
    const std::vector<double> placed = Call("CMND_SND_PLAY", ", 6, 7");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, 6u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.pointCount, 1u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.x, 7.0f);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.y, 0.0f);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.z, 0.0f);
    // A handle the sound manager no longer knows: pause, resume and stop still answer true.
    for (const char* command : {"CMND_SND_PAUSE", "CMND_SND_RESUME", "CMND_SND_STOP"})
        EXPECT_EQ(Call(command, ", 999"), std::vector<double>({1.0})) << command;
    EXPECT_EQ(Call("CMND_SND_IS_PLAYING", ", 999"), std::vector<double>({0.0}));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastStopped(sound), 999u);
    sound.m_bgmHold = 1;
    EXPECT_EQ(Call("CMND_SND_BGM_UPDATE", ""), std::vector<double>({1.0}));
    EXPECT_EQ(sound.m_bgmHold, 0);
    EXPECT_EQ(Call("CMND_SND_BGM_CLOSE", ", 2"), std::vector<double>({1.0}));
    EXPECT_EQ(sound.GetBgmHandle(), 0u);
    sound.Stop();
    varo::TermThreadSystem();
}

}  // namespace
}  // namespace vesk
