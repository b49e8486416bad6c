// The scene character script commands, through the general command dispatch as scripts call
// them: a record made at the origin from two arguments, stale and out-of-range handles behaving
// as none (the load state then gives the script true), vectors, turns, scale, look-at point and
// camera fade offset read from or written to the record, the name search, the shown bit and the
// facial request with its negative rates replaced, warps with their keep bytes, the collision
// switch and fall rate, and the party members in use; the record's motion entry, its components'
// character handle, move control and expression blend, the minimap mark and the player's control.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_facial.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/chara/chara_tables.h"
#include "game/event/event_player.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/player_control.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/play_data_root.h"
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
    EXPECT_EQ(Object(handle).kind, 0u);
    // Kind 1 asks for a character with mesh groups (kind bits 0x60).
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 172, 1"), 1);
    EXPECT_EQ(Object(static_cast<uint32_t>(Num(1))).kind, kMapObjectKindMeshGroups);
    Run("CMND_SCN_CHARA_DELETE", Arg(static_cast<uint32_t>(Num(1))));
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

TEST_F(SceneCharaCommands, ScaleLookAtAndFadeOffsetAreTheRecords) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 7, 0"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    MapObject& object = Object(handle);
    object.scale = varo::TVector3(2.0f, 3.0f, 4.0f);
    object.lookAt.position = varo::TVector3(1.0f, 5.0f, 6.0f);
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_SCL", Arg(handle)), 4);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(Num(2), 2.0);
    EXPECT_EQ(Num(4), 4.0);
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_LOOK_AT", Arg(handle)), 3);
    EXPECT_EQ(Num(1), 1.0);
    EXPECT_EQ(Num(3), 6.0);
    EXPECT_EQ(Run("CMND_SET_CAMERA_FADE_OFFSET", Arg(handle) + ", 0.5, 1.5, -2"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(object.headOffset.x, 0.5f);
    EXPECT_EQ(object.headOffset.z, -2.0f);
    // Without a built model there is no engine object to name.
    ASSERT_EQ(Run("CMND_GET_OBJ_HDL_FROM_SCN_CHARA_HDL", Arg(handle)), 1);
    EXPECT_FALSE(Bool(1));

    const uint32_t stale = handle + 0x10000u;
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_SCL", Arg(stale)), 1);
    EXPECT_FALSE(Bool(1));
    ASSERT_EQ(Run("CMND_GET_SCN_CHARA_LOOK_AT", Arg(stale)), 3);
    EXPECT_EQ(Num(2), 0.0);
    ASSERT_EQ(Run("CMND_SET_CAMERA_FADE_OFFSET", Arg(stale) + ", 9, 9, 9"), 1);
    EXPECT_FALSE(Bool(1));
    EXPECT_EQ(object.headOffset.y, 1.5f);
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
    Object(handle).SetResourceLoadState(7, 2);
    Run("CMND_SCN_CHARA_IS_BUILD", Arg(handle));
    EXPECT_TRUE(Bool(1));  // an extra file still loads
    Object(handle).SetResourceLoadState(7, 4);
    Run("CMND_SCN_CHARA_IS_BUILD", Arg(handle));
    EXPECT_FALSE(Bool(1));

    // The look-at request is set, and the script still gets false.
    ASSERT_EQ(Run("CMND_SCN_SET_LOOK_AT_SCN", Arg(handle) + Arg(handle)), 1);
    EXPECT_FALSE(Bool(1));
    EXPECT_EQ(Object(handle).lookAt.mode, 1);
    EXPECT_EQ(Object(handle).lookAt.point, varo::CalcNameHash("c_head"));

    Run("CMND_PLAY_MOTION_TO_CTRL_CHARA", ", 99");
    EXPECT_FALSE(Bool(1));  // nobody is controlled
    ASSERT_EQ(Run("CMND_GET_CTRL_CHARA_POS"), 1);
    EXPECT_FALSE(Bool(1));
    world->GetControlledPartySlot().objectHandle = handle;
    Object(handle).position = varo::TVector3(1.0f, 2.0f, 3.0f);
    ASSERT_EQ(Run("CMND_GET_CTRL_CHARA_POS"), 3);  // x, y, z only
    EXPECT_EQ(Num(1), 1.0);
    EXPECT_EQ(Num(3), 3.0);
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

TEST_F(SceneCharaCommands, WarpsCollisionAndFallRateGoToTheRecordAndItsBody) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 5, 0"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    const uint32_t stale = handle + 0x10000u;
    const struct {
        std::string args;
        uint8_t keepGround, keepAction;
    } warps[] = {
        {Arg(handle) + ", 1, 2, 3", 0, 0},  // snap and restart by default
        {Arg(handle) + ", 1, 2, 3, 0.5, false", 1, 0},
        {Arg(handle) + ", 1, 2, 3, 0.5, true, false", 0, 1},
    };
    for (const auto& w : warps) {
        ASSERT_EQ(Run("CMND_SCN_CHARA_WARP", w.args), 1) << w.args;
        EXPECT_TRUE(Bool(1));
        const MapObject& object = Object(handle);
        EXPECT_EQ(object.drive.warp, 1);
        EXPECT_FLOAT_EQ(object.drive.warpPosition.z, 3.0f);
        EXPECT_EQ(object.warpKeepGround, w.keepGround) << w.args;
        EXPECT_EQ(object.warpKeepAction, w.keepAction) << w.args;
    }
    EXPECT_FLOAT_EQ(Object(handle).drive.warpYaw, 0.5f);
    Object(handle).drive.warp = 0;
    for (const std::string& refused : {Arg(stale) + ", 1, 2, 3", Arg(handle) + ", 0/0, 2, 3"}) {
        ASSERT_EQ(Run("CMND_SCN_CHARA_WARP", refused), 1) << refused;
        EXPECT_FALSE(Bool(1));
    }
    EXPECT_EQ(Object(handle).drive.warp, 0);
    EXPECT_EQ(Run("CMND_SCN_CHARA_WARP", Arg(handle) + ", 1, 2"), 1);  // too few: false
    EXPECT_FALSE(Bool(1));

    // Collision: the record's bits with and without its body; the body comes on where the record is.
    Object(handle).flags1 = 0;
    ASSERT_EQ(Run("CMND_SET_SCN_CHARA_COL", Arg(handle) + ", true"), 1);
    EXPECT_EQ(Object(handle).flags1, kMapObjectCollision);
    Run("CMND_SET_SCN_CHARA_COL", Arg(handle) + ", true, true");
    EXPECT_EQ(Object(handle).flags1, kMapObjectCollision | kMapObjectContact);
    CCharaCollision body;
    Object(handle).components.collision = &body;
    Object(handle).position = varo::TVector3(4.0f, 5.0f, 6.0f);
    Run("CMND_SET_SCN_CHARA_COL", Arg(handle) + ", false");
    EXPECT_FALSE(body.GetEnable());
    EXPECT_FALSE(vesk::CharaCollisionPeek::IsWarpRequested(body));
    EXPECT_EQ(Object(handle).flags1, kMapObjectContact);  // the contact bit only with argument 3
    Run("CMND_SET_SCN_CHARA_COL", Arg(handle) + ", true");
    EXPECT_TRUE(body.GetEnable());
    EXPECT_TRUE(vesk::CharaCollisionPeek::IsWarpRequested(body));
    EXPECT_FLOAT_EQ(vesk::CharaCollisionPeek::GetWarpPosition(body).y, 5.0f);
    ASSERT_EQ(Run("CMND_SET_SCN_CHARA_COL", Arg(stale) + ", true"), 1);
    EXPECT_FALSE(Bool(1));

    ASSERT_EQ(Run("CMND_SET_CHARA_GRAVITY_RATE", Arg(handle) + ", 0.25"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_FLOAT_EQ(vesk::CharaCollisionPeek::GetGravityScale(body), 0.25f);
    ASSERT_EQ(Run("CMND_SET_CHARA_GRAVITY_RATE", Arg(handle) + ", 0/0"), 1);
    EXPECT_FALSE(Bool(1));
    EXPECT_FLOAT_EQ(vesk::CharaCollisionPeek::GetGravityScale(body), 0.25f);
    ASSERT_EQ(Run("CMND_SET_CHARA_GRAVITY_RATE", Arg(stale) + ", 2"), 1);
    EXPECT_FALSE(Bool(1));
    Object(handle).components.collision = nullptr;
}

// The n-th member in use counts over the seven positions, a member whose entry is disabled left
// out; past the last one the answer is 0.
TEST_F(SceneCharaCommands, MotionEntryComponentsMinimapAndThePlayersControl) {
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 12, 0"), 1);
    const uint32_t handle = static_cast<uint32_t>(Num(1));
    MapObject& object = Object(handle);
    const uint32_t stale = handle + 0x10000u;

    // The motion and the one after it go to the record's first motion entry and its drive.
    Run("CMND_SCN_CHARA_SET_MOTION", Arg(handle) + ", 31, 32, 4");
    EXPECT_EQ(object.drive.motionHash, 31u);
    EXPECT_EQ(object.drive.motionPending, 1);
    EXPECT_EQ(object.motions.GetEntries()[0].halves[1].motion, 32u);
    EXPECT_EQ(object.motions.GetEntries()[0].halves[0].start, 4);
    object.drive.motionPending = 0;
    ASSERT_EQ(Run("CMND_SCN_CHARA_SET_MOTION", Arg(stale) + ", 31, 32"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(object.drive.motionPending, 0);

    // Components: absent ones give false (or change nothing), present ones take the values.
    ASSERT_EQ(Run("CMND_GET_CHARA_HDL_FROM_SCN_CHARA_HDL", Arg(handle)), 1);
    EXPECT_FALSE(Bool(1));
    ASSERT_EQ(Run("CMND_SET_CHARA_MOVE_CTRL_ENABLE", Arg(handle) + ", false"), 1);
    EXPECT_TRUE(Bool(1));
    CCharaParam param;
    param.m_charaId = 0x5150u;
    CCharaCtrlAction control;
    CCharaFacial facial;
    object.components.param = &param;
    object.components.ctrlAction = &control;
    object.components.facial = &facial;
    ASSERT_EQ(Run("CMND_GET_CHARA_HDL_FROM_SCN_CHARA_HDL", Arg(handle)), 1);
    EXPECT_EQ(static_cast<uint32_t>(Num(1)), 0x5150u);
    Run("CMND_SET_CHARA_MOVE_CTRL_ENABLE", Arg(handle) + ", false");
    EXPECT_EQ(control.m_moveCtrlEnable, 0);
    Run("CMND_SET_CHARA_MOVE_CTRL_ENABLE", Arg(handle) + ", true");
    EXPECT_EQ(control.m_moveCtrlEnable, 1);
    // The speaker found by its name hash blends its expressions at the talk's pace.
    ASSERT_EQ(Run("CMND_SET_MOTION_FACIAL"), 1);
    EXPECT_FALSE(Bool(1));
    ASSERT_EQ(Run("CMND_SET_MOTION_FACIAL", Arg(varo::CalcNameHash("scn_chara_0000000c"))), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_FLOAT_EQ(facial.m_baseFadeTimeEmotion, 0.3f);
    object.components = MAP_OBJECT_COMPONENTS{};

    // The minimap mark, and a stale handle that changes none.
    ASSERT_EQ(Run("CMND_SET_SCN_CHARA_DRAW_MINIMAP", Arg(handle) + ", false"), 1);
    EXPECT_NE(object.mapFlags & kMapObjectMinimapHidden, 0);
    Run("CMND_SET_SCN_CHARA_DRAW_MINIMAP", Arg(stale) + ", true");
    EXPECT_FALSE(Bool(1));
    EXPECT_NE(object.mapFlags & kMapObjectMinimapHidden, 0);
    Run("CMND_SET_SCN_CHARA_DRAW_MINIMAP", Arg(handle) + ", true");
    EXPECT_EQ(object.mapFlags & kMapObjectMinimapHidden, 0);

    // The player's control taken away drops the pending move; given back, it is on again.
    FieldPlayerCtrl& player = world->GetPlayerCtrl();
    player.moveBits = 4;
    player.moveMag = 1.0f;
    ASSERT_EQ(Run("CMND_SET_PLAYER_CTRL_ENABLE", ", false"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_EQ(player.controlOff, 1);
    EXPECT_EQ(player.moveBits, 0);
    EXPECT_EQ(player.moveMag, 0.0f);
    Run("CMND_SET_PLAYER_CTRL_ENABLE", ", true");
    EXPECT_EQ(player.controlOff, 0);
    // Without a running event the talk's synchronised faces are nobody's.
    ASSERT_EQ(Run("CMND_SET_MOTION_FACIAL_TO_EV_SYNC_CHARA"), 1);
    EXPECT_TRUE(Bool(1));
}

// The characters whose faces follow the running event's talk blend at the talk's pace.
TEST_F(SceneCharaCommands, TheEventsSynchronisedFacesBlendAtTheTalksPace) {
    varo::test::AllocatorTableScope eventAreas{&alloc, {35, 36}};
    ASSERT_EQ(Run("CMND_CREATE_SCN_CHARA", ", 13, 0"), 1);
    MapObject& object = Object(static_cast<uint32_t>(Num(1)));
    CCharaFacial facial;
    object.components.facial = &facial;
    CEventPlayer* previous = GetEventPlayer();
    CEventPlayer player;
    SetEventPlayer(&player);
    ASSERT_TRUE(player.Start(varo::CalcNameHash("EV_TEST")));
    ASSERT_TRUE(player.IsRunning());
    ASSERT_TRUE(player.AddFacialSync(object.handle));
    ASSERT_EQ(Run("CMND_SET_MOTION_FACIAL_TO_EV_SYNC_CHARA"), 1);
    EXPECT_TRUE(Bool(1));
    EXPECT_FLOAT_EQ(facial.m_baseFadeTimeEmotion, 0.3f);
    player.End();
    SetEventPlayer(previous);
    object.components = MAP_OBJECT_COMPONENTS{};
}

TEST(SceneCharaPartyCommands, TheNthPartyMemberInUseIsCountedOverThePositions) {
    test::PlayDataRootFixture data;
    BattleParamRecord battle{};
    data.SetCharaParams({{0x7101, 0x6101, &battle, nullptr, nullptr, nullptr, nullptr},
                         {0x7102, 0x6101, &battle, nullptr, nullptr, nullptr, nullptr},
                         {0x7103, 0x6101, &battle, nullptr, nullptr, nullptr, nullptr}});
    data.SetCharaBases({0x6101});
    CGDDPartyStatus& party = data.Data().partyStatus;
    CharaHandle members[3];
    for (uint32_t i = 0; i < 3; ++i) {
        members[i] = CreateCharaStatus(0, 0x7101 + i, 1);
        ASSERT_TRUE(members[i]);
        ASSERT_TRUE(party.m_Collection.Add(members[i]));
        ASSERT_TRUE(party.AddPartyMember(members[i], kPartyCharaRegular));
    }
    party.FindPartyMember(members[1])->isDisable = true;
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    ASSERT_NE(world->GetMapObjects().GetTables(), nullptr);  // the field's object table
    lua_State* L = luaL_newstate();
    funcLuaCommand(L);
    const auto nth = [&](const std::string& n) {
        const std::string code = "return funcLuaCommand(" +
                                 std::to_string(varo::CalcNameHash("CMND_GET_SELECT_PARTY_CHARA_HDL")) + n +
                                 ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) == 1 ? static_cast<uint32_t>(lua_tonumber(L, 1)) : 0xFFFFFFFFu;
    };
    EXPECT_EQ(nth(", 0"), members[0].value);
    EXPECT_EQ(nth(", 1"), members[2].value);
    EXPECT_EQ(nth(", 2"), 0u);
    EXPECT_EQ(nth(", 257"), members[2].value);  // the low 8 bits
    EXPECT_EQ(nth(""), members[0].value);
    lua_close(L);
    SetScnGameWorld(previous);
}

}  // namespace
}  // namespace vesk
