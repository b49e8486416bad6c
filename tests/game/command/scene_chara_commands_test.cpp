// The scene character script commands, through the general command dispatch as scripts call
// them: a record made at the origin from two arguments, stale and out-of-range handles behaving
// as none (the load state then gives the script true), vectors and turns read from the record,
// the name search, the shown bit and the facial request with its negative rates replaced.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_general.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class SceneCharaCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        funcLuaCommand(L);
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        ASSERT_NE(world->GetMapObjects().GetTables(), nullptr);
    }
    void TearDown() override {
        lua_close(L);
        SetScnGameWorld(previousWorld);
        world.reset();
    }
    // Runs the command; how many values the script received.
    int Run(const char* command, const std::string& args = "") {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L);
    }
    double Num(int i) { return lua_tonumber(L, i); }
    bool Bool(int i) { return lua_toboolean(L, i) != 0; }
    static std::string Arg(uint32_t v) { return ", " + std::to_string(v); }
    MapObject& Object(uint32_t handle) { return *world->GetMapObjects().FindMapObjectByHandle(handle); }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope areas{&alloc, {7}};
    lua_State* L = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
};

TEST_F(SceneCharaCommands, ARecordMadeFromTwoArgumentsStandsAtTheOriginWaitingToBeBuilt) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 171"), 1);
    EXPECT_FALSE(Bool(1));  // one argument is too few
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 171, 0"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    ASSERT_NE(handle, 0u);
    EXPECT_STREQ(Object(handle).name, "scn_chara_000000ab");
    EXPECT_EQ(Object(handle).loadState, kMapObjectLoadRequested);
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_POS", Arg(handle)), 4);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(Num(2), 0.0);
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_LOAD_STATE", Arg(handle)), 1);
    EXPECT_EQ(Num(1), 1.0);
    ASSERT_EQ(Run("CMND_SEARCH_SCN_CHARA_BY_OBJ_NAME", Arg(varo::CalcNameHash("scn_chara_000000ab"))), 2);
    EXPECT_EQ(static_cast<uint32_t>(Num(2)), handle);

    // A slot past the table and a handle of an earlier generation are no character.
    const uint32_t stale = handle + 0x10000u;
    for (const uint32_t bad : {0u, (handle & 0xFFFF0000u) | 512u, stale}) {
        ASSERT_EQ(Run("CMND_GET_SCN_CHARA_LOAD_STATE", Arg(bad)), 1) << bad;
        EXPECT_TRUE(lua_isboolean(L, 1));  // nothing pushed: the script receives true
        EXPECT_TRUE(Bool(1));
        ASSERT_EQ(Run("CMND_GET_SCN_CHARA_ROT", Arg(bad)), 1);
        EXPECT_FALSE(Bool(1));
        ASSERT_EQ(Run("CMND_SCN_CHARA_GET_RIGHT_VECTOR", Arg(bad)), 3);
        EXPECT_EQ(Num(1), 0.0);
    }
    EXPECT_EQ(Run("CMND_SEARCH_SCN_CHARA_BY_OBJ_NAME", ", 0"), 1);
    EXPECT_FALSE(Bool(1));

    Run("CMND_SCN_CHARA_DELETE", Arg(handle));
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(handle), nullptr);
}

TEST_F(SceneCharaCommands, AxesAndTurnsComeFromTheRecordsRotation) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 5, 0, 1, 0, 1, 0, 1.5707963, 0"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    ASSERT_EQ(Run("CMND_SCN_CHARA_GET_FORWORD_VECTOR", Arg(handle)), 3);
    EXPECT_NEAR(Num(1), 1.0, 1e-5);  // forward turned a quarter about Y points along +X
    EXPECT_NEAR(Num(3), 0.0, 1e-5);
    ASSERT_EQ(Run("CMND_SCN_CHARA_GET_UPPER_VECTOR", Arg(handle)), 3);
    EXPECT_NEAR(Num(2), 1.0, 1e-5);

    // Without an engine object the current yaw is 0: the turn is the bearing itself.
    ASSERT_EQ(Run("CMND_SCN_GET_CHARA_ROT_Y_TO_POS", Arg(handle) + ", 1, 0, -1"), 1);
    EXPECT_NEAR(std::fabs(Num(1)), 3.14159265, 1e-5);  // straight behind: pi either way
    ASSERT_EQ(Run("CMND_SCN_GET_CHARA_ROT_Y_TO_POS", Arg(handle) + ", 1, 0, 1"), 1);  // on the spot
    EXPECT_EQ(Num(1), 0.0);
    ASSERT_EQ(Run("CMND_SCN_GET_CHARA_ROT_Y_TO_POS", Arg(handle) + ", 1, 0"), 1);
    EXPECT_FALSE(Bool(1));
}

TEST_F(SceneCharaCommands, TheShownBitAndTheFacialRequestAreWritten) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 9, 1"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    ASSERT_EQ(Run("CMND_SCN_CHARA_DRAW", Arg(handle) + ", false"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(Object(handle).flags0 & kMapObjectShown, 0);
    Run("CMND_SCN_CHARA_DRAW", Arg(handle) + ", true");
    EXPECT_NE(Object(handle).flags0 & kMapObjectShown, 0);

    Run("CMND_SCN_PLAY_FACAIL_MOTION", Arg(handle) + ", 77, 0.5, 0.2, -1");
    const FACIAL_STATE& facial = Object(handle).facial;
    EXPECT_EQ(facial.expression, 77u);
    EXPECT_FLOAT_EQ(facial.values[0], 0.5f);  // the negative rate takes the weight
    EXPECT_FLOAT_EQ(facial.values[1], 0.5f);
    EXPECT_FLOAT_EQ(facial.blendTime, 0.2f);
    EXPECT_EQ(facial.active, 1u);

    // Not built: no parameter component to read a height from, no collection to switch.
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_HIGHT", Arg(handle)), 1);
    EXPECT_FALSE(Bool(1));
    ASSERT_EQ(Run("CMND_SET_SCN_CHARA_COL_COLLECTION", Arg(handle) + ", true"), 1);
    EXPECT_TRUE(Bool(1));
    ASSERT_EQ(Run("CMND_SET_GRAVITY_ENABLE", Arg(handle) + ", false"), 1);
    EXPECT_FALSE(Bool(1));  // no collision movement to switch
    ASSERT_EQ(Run("CMND_SET_GRAVITY_ENABLE", Arg(handle + 0x10000u) + ", false"), 1);
    EXPECT_TRUE(Bool(1));  // a stale handle: nothing done

    SetScnGameWorld(nullptr);
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_POS", Arg(handle)), 1);  // no table: false, nothing pushed
    EXPECT_FALSE(Bool(1));
}

TEST_F(SceneCharaCommands, RequestsGoToTheRecordAndTheControlledCharacter) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 3, 0"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    ASSERT_EQ(Run("CMND_SCN_CHARA_IS_BUILD", Arg(handle)), 1);
    EXPECT_TRUE(Bool(1));  // load requested: still building
    Object(handle).loadState = kMapObjectLoadReady;
    Object(handle).resources.At(7).loadState = 2;
    Run("CMND_SCN_CHARA_IS_BUILD", Arg(handle));
    EXPECT_TRUE(Bool(1));  // an extra file still loads
    Object(handle).resources.At(7).loadState = 4;
    Run("CMND_SCN_CHARA_IS_BUILD", Arg(handle));
    EXPECT_FALSE(Bool(1));

    // The look-at request is set, and the script still gets false.
    ASSERT_EQ(Run("CMND_SCN_SET_LOOK_AT_SCN", Arg(handle) + Arg(handle)), 1);
    EXPECT_FALSE(Bool(1));
    EXPECT_EQ(Object(handle).lookAt.mode, 1);
    EXPECT_EQ(Object(handle).lookAt.point, varo::CalcNameHash("c_head"));

    Run("CMND_PLAY_MOTION_TO_CTRL_CHARA", ", 99");
    EXPECT_FALSE(Bool(1));  // nobody is controlled
    world->GetControlledPartySlot().objectHandle = handle;
    ASSERT_EQ(Run("CMND_PLAY_MOTION_TO_CTRL_CHARA", ", 99"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(Object(handle).drive.motionHash, 99u);
    EXPECT_EQ(Object(handle).drive.motionPending, 1);
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_HDL_FROM_CTRL_CHARA"), 1);
    EXPECT_EQ(static_cast<uint32_t>(Num(1)), handle);

    // A turning step: too few arguments give false; without a model object nothing turns (true).
    Run("CMND_SCN_SET_CHARA_ROT_Y_TO_POS", Arg(handle) + ", 1, 1, 0, 0");
    EXPECT_FALSE(Bool(1));
    Run("CMND_SCN_SET_CHARA_ROT_Y_TO_POS", Arg(handle) + ", 1, 1, 0, 0, 5, 0.1");
    EXPECT_TRUE(Bool(1));
}

}  // namespace
}  // namespace vesk
