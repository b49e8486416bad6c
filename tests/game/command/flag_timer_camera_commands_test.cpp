// The script commands of the named flags, the control-flag word, the script timer and the event
// camera, through the general command dispatch: each flag family reaches its own set, a name the
// tables do not list reads 0 and writes nothing, too few arguments answer false, the timer is one
// timer that fires the timer trigger, and the camera commands need an event camera.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/fixed_names.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/command/general/lua_command_general.h"
#include "game/event/event_moves.h"
#include "game/event/event_player.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/name_hash.h"
#include "tests/support/peek/game/camera/camera_ctrl_event_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::H;
using varo::operator""_h;

// A Lua state with the general commands. Run calls one with the argument text and gives its
// answer: the bool the dispatch returns when the command pushed nothing, else its last value.
// Get calls a command that pushes one value and gives that value.
class ScriptCommandState {
public:
    ScriptCommandState() : L(luaL_newstate()) { funcLuaCommand(L); }
    ~ScriptCommandState() { lua_close(L); }
    bool Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, lua_gettop(L)) != 0;
    }
    double Get(const char* command, const std::string& args = "") {
        Run(command, args);
        EXPECT_EQ(lua_gettop(L), 1) << command;
        return lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? 1.0 : 0.0) : lua_tonumber(L, 1);
    }
    lua_State* L;
};

std::string Arg(uint32_t value) { return ", " + std::to_string(value); }

class FlagCommands : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void TearDown() override { SetFunyaCtrlFlagWord(0); }
    ScriptCommandState lua;
};

TEST_F(FlagCommands, EachFamilyReadsAndWritesItsOwnFlag) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"g_bit", 7}});
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"g_byte", 30}});
    SetFlags(GameDataSlot::FlagConfig, kFlagListTempBit, {{"t_bit", 9}});
    SetFlags(GameDataSlot::FlagConfig, kFlagListTempByte, {{"t_byte", 4}});
    SetFlags(GameDataSlot::FlagConfig, kFlagListArmyBattle, {{"army", 3}});
    SetFlags(GameDataSlot::MapFlagConfig, kFlagListTempMapBit, {{"m_bit", 2}});
    SetFlags(GameDataSlot::MapFlagConfig, kFlagListTempMapByte, {{"m_byte", 5}});
    struct Bit {
        const char* get;
        const char* set;
        const char* name;
    };
    const Bit bits[] = {{"CMND_GET_GLOBAL_BIT_FLAG", "CMND_SET_GLOBAL_BIT_FLAG", "g_bit"},
                        {"CMND_GET_TEMP_BIT_FLAG", "CMND_SET_TEMP_BIT_FLAG", "t_bit"},
                        {"CMND_GET_TEMP_MAP_BIT_FLAG", "CMND_SET_TEMP_MAP_BIT_FLAG", "m_bit"},
                        {"CMND_GET_GLOBAL_ARMY_BATTLE_FLAG", "CMND_SET_GLOBAL_ARMY_BATTLE_FLAG", "army"}};
    for (const Bit& b : bits) {
        const std::string flag = Arg(H(b.name));
        EXPECT_EQ(lua.Get(b.get, flag), 0.0) << b.name;
        EXPECT_TRUE(lua.Run(b.set, flag));  // no state: set
        EXPECT_EQ(lua.Get(b.get, flag), 1.0) << b.name;
        EXPECT_TRUE(lua.Run(b.set, flag + ", false"));
        EXPECT_EQ(lua.Get(b.get, flag), 0.0) << b.name;
        EXPECT_TRUE(lua.Run(b.set, flag + ", true"));
        EXPECT_FALSE(lua.Run(b.get)) << b.name;  // no flag name
        EXPECT_FALSE(lua.Run(b.set)) << b.name;
    }
    const uint32_t gBit = H("g_bit");
    EXPECT_TRUE(GetGlobalBitFlag(&gBit));

    struct Byte {
        const char* get;
        const char* set;
        const char* name;
    };
    const Byte bytes[] = {{"CMND_GET_GLOBAL_BYTE_FLAG", "CMND_SET_GLOBAL_BYTE_FLAG", "g_byte"},
                          {"CMND_GET_TEMP_BYTE_FLAG", "CMND_SET_TEMP_BYTE_FLAG", "t_byte"},
                          {"CMND_GET_TEMP_MAP_BYTE_FLAG", "CMND_SET_TEMP_MAP_BYTE_FLAG", "m_byte"}};
    for (const Byte& b : bytes) {
        const std::string flag = Arg(H(b.name));
        EXPECT_TRUE(lua.Run(b.set, flag + ", 300"));  // the low 8 bits are kept
        EXPECT_EQ(lua.Get(b.get, flag), 44.0) << b.name;
        EXPECT_TRUE(lua.Run(b.set, flag + ", 7.9"));  // a number is truncated
        EXPECT_EQ(lua.Get(b.get, flag), 7.0) << b.name;
        EXPECT_FALSE(lua.Run(b.set, flag)) << b.name;  // no value
        EXPECT_FALSE(lua.Run(b.get)) << b.name;
    }
    const uint32_t gByte = H("g_byte");
    EXPECT_EQ(GetGlobalByteFlag(&gByte), 7);
}

TEST_F(FlagCommands, UnlistedNamesAndBadArgumentsChangeNothing) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"g_bit", 7}});
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"g_byte", 30}});
    const CGDDFlagStatus before = Data().flagStatus;
    // A name the table does not list, a string, NaN and a huge number (each reads as hash 0 or an
    // unknown hash).
    for (const char* name : {", 12345", ", 'g_bit'", ", 0/0", ", 1e300", ", {}"}) {
        EXPECT_TRUE(lua.Run("CMND_SET_GLOBAL_BIT_FLAG", name)) << name;
        EXPECT_EQ(lua.Get("CMND_GET_GLOBAL_BIT_FLAG", name), 0.0) << name;
        EXPECT_TRUE(lua.Run("CMND_SET_GLOBAL_BYTE_FLAG", std::string(name) + ", 9")) << name;
        EXPECT_EQ(lua.Get("CMND_GET_GLOBAL_BYTE_FLAG", name), 0.0) << name;
    }
    EXPECT_FALSE(Data().flagStatus.m_Permanent.m_globalBitFlag.Test(7));
    EXPECT_EQ(Data().flagStatus.m_Permanent.m_globalByteFlag[30], before.m_Permanent.m_globalByteFlag[30]);
    // The table not ready: the listed name reads false and is not written.
    Unload(GameDataSlot::FlagConfig);
    EXPECT_TRUE(lua.Run("CMND_SET_GLOBAL_BIT_FLAG", Arg(H("g_bit"))));
    EXPECT_EQ(lua.Get("CMND_GET_GLOBAL_BIT_FLAG", Arg(H("g_bit"))), 0.0);
    EXPECT_FALSE(Data().flagStatus.m_Permanent.m_globalBitFlag.Test(7));
}

TEST_F(FlagCommands, TheControlFlagWordIsSetClearedReadAndRebuilt) {
    SetFunyaCtrlFlagWord(0xFF);
    EXPECT_TRUE(lua.Run("CMND_SET_CTRL_FLAG", ", 6, false"));
    EXPECT_EQ(GetFunyaCtrlFlagWord(), 0xF9u);  // bits 1 and 2 only
    EXPECT_TRUE(lua.Run("CMND_SET_CTRL_FLAG", ", 0x100, true"));
    EXPECT_EQ(lua.Get("CMND_GET_CTRL_FLAG"), 0x1F9);
    EXPECT_FALSE(lua.Run("CMND_SET_CTRL_FLAG", ", 6"));  // the state is missing
    EXPECT_EQ(GetFunyaCtrlFlagWord(), 0x1F9u);
    // No control table: the rebuilt word locks nothing.
    EXPECT_TRUE(lua.Run("CMND_UPDATE_CTRL_FLAG"));
    EXPECT_EQ(GetFunyaCtrlFlagWord(), UpdateCtrlFlag());
    EXPECT_EQ(GetFunyaCtrlFlagWord(), 0u);
}

class TimerCommand : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.GetTimers().Create(3, 8));
        previous = SetScnGameWorld(&world);
    }
    void TearDown() override {
        world.GetTimers().Release();
        SetScnGameWorld(previous);
    }
    CScnGameWorld world;
    CScnGameWorld* previous = nullptr;
    ScriptCommandState lua;
};

TEST_F(TimerCommand, TwoSetsLeaveOneRunningTimerWithTheSecondTime) {
    TimerList& timers = world.GetTimers();
    EXPECT_FALSE(lua.Run("CMND_COMMAND_TIMER_SET", ", 0"));  // no time
    EXPECT_EQ(timers.GetCount(), 0u);
    EXPECT_TRUE(lua.Run("CMND_COMMAND_TIMER_SET", ", 0, 2.5"));
    const TIMER_INFO* first = timers.FindFirst(0);
    ASSERT_NE(first, nullptr);
    const TimerHandle handle = first->handle;
    timers.UpdateTimers(1.0f);
    EXPECT_TRUE(lua.Run("CMND_COMMAND_TIMER_SET", ", 99, 4"));  // argument 1 is not read
    ASSERT_EQ(timers.GetCount(), 1u);
    const TIMER_INFO* timer = timers.FindFirst(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->handle, handle);  // replaced in place
    EXPECT_FLOAT_EQ(timer->duration, 4.0f);
    EXPECT_FLOAT_EQ(timer->remaining, 4.0f);
    EXPECT_NE(timer->flags & kTimerRunning, 0);
    // Running out removes it (its trigger goes to the world's runners).
    timers.UpdateTimers(4.5f);
    timers.UpdateTimers(0.0f);
    EXPECT_EQ(timers.GetCount(), 0u);

    SetScnGameWorld(nullptr);
    EXPECT_FALSE(lua.Run("CMND_COMMAND_TIMER_SET", ", 0, 1"));  // no field world
}

class EventCameraCommands : public varo::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        varo::RunStartupRegistration();
        previousPlayer = GetEventPlayer();
        SetEventPlayer(nullptr);
    }
    void TearDown() override {
        player.reset();
        SetEventPlayer(previousPlayer);
        CameraTest::TearDown();
    }
    // Made by class name, as the field and the event make them, so they are found by it.
    void AddCameras() {
        event = dynamic_cast<CCameraCtrlEvent*>(varo::AddMainCameraComponent("CCameraCtrlEvent"_h));
        chase = dynamic_cast<CCameraCtrlChase*>(varo::AddMainCameraComponent("CCameraCtrlChase"_h));
        ASSERT_TRUE(event != nullptr && chase != nullptr);
    }
    std::unique_ptr<CEventPlayer> player;
    CEventPlayer* previousPlayer = nullptr;
    CCameraCtrlEvent* event = nullptr;
    CCameraCtrlChase* chase = nullptr;
    // A scope sets the whole table: the camera areas are named again with the event one.
    varo::test::AllocatorTableScope eventAreas{&m_alloc, {kArea, varo::CCamera::kAllocatorId, 35}};
    ScriptCommandState lua;
};

TEST_F(EventCameraCommands, WithoutAnEventCameraEveryCommandAnswersFalse) {
    EXPECT_FALSE(lua.Run("CMND_EVENT_CAMERA_SET_POS", ", 1, 2, 3"));
    EXPECT_FALSE(lua.Run("CMND_EVENT_CAMERA_SET_REF", ", 1, 2, 3"));
    EXPECT_FALSE(lua.Run("CMND_EVENT_CAMERA_ENABLE"));
    EXPECT_FALSE(lua.Run("CMND_EVENT_CAMERA_MOVE_POS", ", 1, 2, 3, 1"));
}

TEST_F(EventCameraCommands, PositionReferenceAndEnableWriteTheEventCamera) {
    AddCameras();
    EXPECT_FALSE(lua.Run("CMND_EVENT_CAMERA_SET_POS", ", 1, 2"));  // z missing
    EXPECT_EQ(event->GetActive(), 0u);
    EXPECT_TRUE(lua.Run("CMND_EVENT_CAMERA_SET_POS", ", 1, 2, 3"));
    EXPECT_EQ(event->GetActive(), CCameraCtrlEvent::kBitEye);
    EXPECT_FLOAT_EQ(event->GetEyeTarget().z, 3.0f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlEventPeek::GetEyeRate(*event), 1.0f);
    EXPECT_TRUE(lua.Run("CMND_EVENT_CAMERA_SET_REF", ", 4, 5, 6"));
    EXPECT_EQ(event->GetActive(), CCameraCtrlEvent::kBitEye | CCameraCtrlEvent::kBitRef);
    EXPECT_FLOAT_EQ(event->GetRefTarget().x, 4.0f);

    event->SetEnable(false);
    chase->SetEnable(true);
    EXPECT_TRUE(lua.Run("CMND_EVENT_CAMERA_ENABLE"));
    EXPECT_TRUE(event->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
}

TEST_F(EventCameraCommands, AGlideGoesToTheRunningEventsMovesOnly) {
    AddCameras();
    ASSERT_TRUE(lua.Run("CMND_EVENT_CAMERA_SET_POS", ", 1, 2, 3"));
    // Outside an event: true, and nothing listed anywhere.
    EXPECT_TRUE(lua.Run("CMND_EVENT_CAMERA_MOVE_POS", ", 7, 8, 9, 2"));
    EXPECT_FALSE(lua.Run("CMND_EVENT_CAMERA_MOVE_POS", ", 7, 8, 9"));  // no time

    player = std::make_unique<CEventPlayer>();
    SetEventPlayer(player.get());
    ASSERT_TRUE(player->Start("EV_TEST"_h));
    ASSERT_TRUE(player->IsRunning());
    const uint64_t key = EV_MOVE_INFO::MakeKey(kEventMoveCameraPosition, varo::names::kCCameraCtrlEvent);
    EXPECT_TRUE(lua.Run("CMND_EVENT_CAMERA_MOVE_POS", ", 7, 8, 9, 0, 3"));
    const EV_MOVE_INFO* move = player->GetMoves().FindByKey(key);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->start[2], 3.0f);  // from where the camera stands
    EXPECT_FLOAT_EQ(move->end[0], 7.0f);
    EXPECT_EQ(move->interp.progress, 0xFFFF);  // a time of 0: the mode word -1
    EXPECT_EQ(move->interp.kind, 3);
    EXPECT_FLOAT_EQ(move->interp.parameter, 2.0f);
    // A second glide only re-marks the listed one, which keeps its points and time.
    EXPECT_TRUE(lua.Run("CMND_EVENT_CAMERA_MOVE_POS", ", 10, 10, 10, 5"));
    EXPECT_EQ(player->GetMoves().GetCount(), 1u);
    move = player->GetMoves().FindByKey(key);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->end[0], 7.0f);
    EXPECT_EQ(move->startMark, 1);
    player->End();
}

}  // namespace
}  // namespace vesk
