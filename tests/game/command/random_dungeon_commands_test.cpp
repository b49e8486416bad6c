// The random dungeon's script commands: the position reads outside and inside a dungeon, the
// start, escape and next-floor jumps with their arguments, the clear counters with their cap, and
// the floor's gauge, level, momodama, cure statue and bank within their limits; the dungeon's
// random draws, table rows, entrance values and floor objects with their fallbacks.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/random_channels.h"
#include "engine/save/user_achievement_controller.h"
#include "game/command/general/lua_command_general.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/data/items/trophy_config.h"
#include "game/save/achievement_manager.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/world/map/layout_records.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/map/random_dungeon_fixture.h"
#include "tests/support/accepting_achievements.h"

namespace vesk::test {
namespace {

// Sends script commands through a bare Lua state to the same dispatch function the scripts call,
// and gives the answers back as text. The dungeon state and save data come from the base fixture,
// so its SetUp runs first and its TearDown last. The fixtures derived from this one add a world,
// table rows and treasure boxes in layers and keep that same order.
class RandomDungeonCommandsTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        // The scene requests are global, and a jump left pending by another test would hold back
        // the ones filed here. They are cleared before and after each test for that reason.
        GetScnStateTrg().ResetSceneRequests();
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // This call makes the name funcLuaCommand known to the new state. The chunks built by Run
        // call it by that name, so nothing can run before it.
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        GetScnStateTrg().ResetSceneRequests();
        RandomDungeonFixture::TearDown();
    }
    // Runs a command and gives its first result as text (a command that pushes nothing answers with its own true or false).
    std::string Run(const char* command, const std::string& args = "") {
        // The args text continues the argument list and must bring its own leading comma: ", 3"
        // gives funcLuaCommand(hash, 3).
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        // Emptying the stack drops the results of the call before, so the first result is at index
        // 1.
        lua_settop(L, 0);
        // A chunk that fails leaves its message on the stack, which would read as the number 0
        // further down. This check is what tells such a failure from a real answer of 0.
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) < 1) return "none";
        if (lua_isboolean(L, 1)) return lua_toboolean(L, 1) ? "true" : "false";
        // The cast cuts off the fraction, so a gauge of 50.0 reads "50" and 50.9 would too. RunAll
        // keeps three places where the fraction matters.
        return std::to_string(static_cast<int64_t>(lua_tonumber(L, 1)));
    }
    // The reference is to the live request, so each call shows the state after the last command.
    static const MapJumpRequest& Jump() { return GetScnStateTrg().m_mapJump; }
    // The comma is included, so Id("rd"_h) + ", 5" makes two arguments.
    static std::string Id(uint32_t hash) { return ", " + std::to_string(hash); }

    lua_State* L = nullptr;
};

// First asks without a floor, then on a labyrinth floor whose number, last floor and dungeon id
// are changed by hand, so each answer can be traced to one field.
TEST_F(RandomDungeonCommandsTest, TheReadsTellWhereThePlayerIsInTheDungeon) {
    EXPECT_EQ(Run("CMND_RD_IS_ENABLE"), "false");
    EXPECT_EQ(Run("CMND_RD_GET_FLOOR_NUM"), "0");
    EXPECT_EQ(Run("CMND_RD_IS_NEXT_FLOOR_LAST"), "true");  // no floor: nowhere further to go
    // The command answers true even when it has nothing to do, so the jump state has to be looked
    // at as well.
    EXPECT_EQ(Run("CMND_RD_MOVE_NEXT_FLOOR"), "true");
    EXPECT_EQ(Jump().state, 0);  // nothing filed without a floor

    RandomDungeonFloor& floor = Enter(kLabyrinthDungeonId, 0);
    // With 3 as the last floor, floor 0 counts as 1 and its next is 2, not yet the last. From
    // floor 2 the next is 3, and the answer turns to true.
    floor.lastFloor = 3;
    EXPECT_EQ(Run("CMND_RD_IS_ENABLE"), "true");
    EXPECT_EQ(Run("CMND_RD_IS_LABYRINTH"), "true");
    EXPECT_EQ(Run("CMND_RD_GET_CURRENT_DUNGEON_ID"), std::to_string(kLabyrinthDungeonId));
    EXPECT_EQ(Run("CMND_RD_GET_FLOOR_NUM"), "1");  // floor 0 reads as 1
    EXPECT_EQ(Run("CMND_RD_IS_NEXT_FLOOR_LAST"), "false");
    floor.floorNumber = 2;
    EXPECT_EQ(Run("CMND_RD_IS_NEXT_FLOOR_LAST"), "true");
    // Only the id changes while the floor stays, so the labyrinth answer goes by the dungeon id.
    GetRandomDungeonState().dungeonId = "r10"_h;
    EXPECT_EQ(Run("CMND_RD_IS_LABYRINTH"), "false");
}

TEST_F(RandomDungeonCommandsTest, TheJumpsGoIntoTheDungeonToItsNextFloorAndBack) {
    // Start: the entrance number kept for the first floor, the dungeon map at a zero position.
    EXPECT_EQ(Run("CMND_RD_START", Id("rd"_h) + ", 5"), "true");
    // The number goes into startFloor, which the entrance commands later use to choose among
    // entrances.
    EXPECT_EQ(GetRandomDungeonState().startFloor, 5u);
    EXPECT_EQ(Jump().destinationMap, "rd"_h);
    EXPECT_EQ(Jump().state, 1);
    EXPECT_EQ(Jump().position[0], 0.0f);
    EXPECT_EQ(Run("CMND_RD_START", Id("rd"_h)), "false");  // the entrance number is required

    // Next floor: numbered from 2, the jump waits while another is pending.
    RandomDungeonFloor& floor = Enter("rd"_h, 1);
    // The floor number moves from 1 to 2 even though the start's jump is still pending. Only the
    // new request is held back, so the number and the jump have to be checked separately.
    EXPECT_EQ(Run("CMND_RD_MOVE_NEXT_FLOOR"), "true");
    EXPECT_EQ(floor.floorNumber, 2);
    EXPECT_EQ(Jump().destinationMap, "rd"_h);  // still the start's request
    // With the pending request gone, the next call both counts to 3 and files its own jump.
    GetScnStateTrg().ResetSceneRequests();
    EXPECT_EQ(Run("CMND_RD_MOVE_NEXT_FLOOR"), "true");
    EXPECT_EQ(floor.floorNumber, 3);
    EXPECT_EQ(Jump().state, 1);

    // Escape: back to where the player entered from (the fixture enters from "entry_map").
    GetScnStateTrg().ResetSceneRequests();
    EXPECT_EQ(Run("CMND_RD_ESCAPE"), "true");
    EXPECT_EQ(Jump().destinationMap, "entry_map"_h);
    EXPECT_EQ(Jump().position[0], 1.0f);
    EXPECT_EQ(Jump().yaw, 0.5f);
}

TEST_F(RandomDungeonCommandsTest, AClearCountsOnThePlayRecordUpToItsCap) {
    // Both names are references into the save data, so the commands change them directly and each
    // EXPECT reads the current count.
    uint32_t& cleared = data.Data().playData.m_Permanent.m_clearInfiniteLabyrinthNum;
    uint32_t& unknown = data.Data().playData.m_Permanent.m_clearUnknownInfiniteLabyrinthNum;
    cleared = 0;
    unknown = 0;
    Enter("rd"_h, 4);
    EXPECT_EQ(Run("CMND_RD_CLEAR", Id("rd"_h)), "true");
    EXPECT_EQ(cleared, 1u);
    EXPECT_EQ(unknown, 0u);
    cleared = 999999999;
    // The id in the argument matters here, not the dungeon entered: still on "rd", a clear of
    // "r10" takes the second counter to 1. The first already holds its highest value and stays
    // there.
    EXPECT_EQ(Run("CMND_RD_CLEAR", Id("r10"_h)), "true");
    EXPECT_EQ(cleared, 999999999u);
    EXPECT_EQ(unknown, 1u);
    // Without an id neither counter may move, which the next check confirms for the second.
    EXPECT_EQ(Run("CMND_RD_CLEAR"), "false");
    EXPECT_EQ(unknown, 1u);
}

TEST_F(RandomDungeonCommandsTest, TheFloorValuesStayWithinTheirLimits) {
    // Without a floor the reads give 0 and the changes leave nothing behind.
    EXPECT_EQ(Run("CMND_RD_GET_MOMODAMA_VALUE"), "0");
    EXPECT_EQ(Run("CMND_RD_GET_CURE_STATUE_USE_COUNT"), "0");
    // The add answers true without a floor, just as it does with one, so the answer does not tell
    // whether anything was counted.
    EXPECT_EQ(Run("CMND_RD_ADD_CURE_STATUE_USE_COUNT"), "true");
    EXPECT_EQ(Run("CMND_RD_GET_MOMODAMA_BANK_INFO"), "0");

    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    // 4 plus 3 would be 7, and the level is held at 5.
    floor.dangerLevel = 4;
    EXPECT_EQ(Run("CMND_RD_ADD_DANGER_LEVEL_VALUE", ", 3"), "true");
    EXPECT_EQ(floor.dangerLevel, 5);
    floor.dangerLevel = 1;
    // The gauge goes to 20 + 230 = 250. Each full hundred becomes a level, so 1 rises to 3 and 50
    // stays in the gauge.
    floor.dangerGauge = 20.0f;
    EXPECT_EQ(Run("CMND_RD_REQUEST_ADD_DANGER_GAUGE", ", 230"), "true");
    EXPECT_EQ(floor.dangerLevel, 3);  // two full hundreds
    EXPECT_EQ(Run("CMND_RD_GET_DANGER_GAUGE_FLOAT"), "50");
    EXPECT_EQ(Run("CMND_RD_RESET_DANGER_GAUGE"), "true");
    EXPECT_EQ(floor.dangerGauge, 0.0f);

    // 30 - 2000 is far below zero, and the value stops at 0 instead of going negative.
    floor.momodama = 30;
    EXPECT_EQ(Run("CMND_RD_ADD_MOMODAMA_VALUE", ", -2000"), "true");
    EXPECT_EQ(Run("CMND_RD_GET_MOMODAMA_VALUE"), "0");
    // Two uses from 99 would make 101. The first reaches 100 and the second changes nothing.
    floor.counter = 99;
    Run("CMND_RD_ADD_CURE_STATUE_USE_COUNT");
    Run("CMND_RD_ADD_CURE_STATUE_USE_COUNT");
    EXPECT_EQ(Run("CMND_RD_GET_CURE_STATUE_USE_COUNT"), "100");

    // The bank: value, type and scaled value, in this order; state 3 then a clear.
    floor.bank = MomodamaBank{7, 40, 80, 3, MomodamaBank::kCarried};
    // The chunk is run by hand because Run gives back only the first result and three are needed
    // here.
    lua_settop(L, 0);
    const std::string code =
        "return funcLuaCommand(" + std::to_string(varo::CalcNameHash("CMND_RD_GET_MOMODAMA_BANK_INFO")) + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0);
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_EQ(lua_tointeger(L, 1), 40);
    EXPECT_EQ(lua_tointeger(L, 2), 3);
    EXPECT_EQ(lua_tointeger(L, 3), 80);
    // No argument is passed: the command itself takes the state from kCarried to kUsed.
    Run("CMND_RD_SET_MOMODAMA_BANK_STATE");
    EXPECT_EQ(floor.bank.state, MomodamaBank::kUsed);
    Run("CMND_RD_RESET_MOMODAMA_BANK_INFO");
    EXPECT_EQ(floor.bank.npcId, 0u);
    EXPECT_EQ(floor.bank.value, 0);
    EXPECT_EQ(Run("CMND_RD_ADD_DANGER_LEVEL_VALUE"), "false");  // the delta is required
}

// The dungeon's table rows, entrances and floor objects: a world with its object tables, the
// entrance records with their layout points.
class RandomDungeonTableCommandsTest : public RandomDungeonCommandsTest {
protected:
    void SetUp() override {
        RandomDungeonCommandsTest::SetUp();
        // The commands find their object tables through this global pointer, so it has to be set
        // before any of them is run.
        SetScnGameWorld(&world);
        ASSERT_NE(world.GetMapObjects().GetTables(), nullptr);
    }
    void TearDown() override {
        // The world is a member of the fixture and ends with it, so the global pointer is taken
        // away first.
        SetScnGameWorld(nullptr);
        GDSLayoutConfig* layouts =
            data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::RandomDungeonEntrancePlacementLayoutConfig);
        // This runs after every test of the fixture, also after those that set no layouts, so the
        // table is left empty and not loaded either way.
        layouts->m_points.Clear();
        layouts->ClearLoaded();
        RandomDungeonCommandsTest::TearDown();
    }
    // Every result of the command, numbers to three places (a command that pushes nothing gives
    // its own true or false).
    std::string RunAll(const char* command, const std::string& args = "") {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            if (lua_isboolean(L, i)) {
                out += lua_toboolean(L, i) ? "true" : "false";
            } else if (lua_type(L, i) == LUA_TSTRING) {
                // The type is asked with lua_type because lua_isstring also says yes to numbers,
                // and those have to reach the formatting below.
                out += lua_tostring(L, i);
            } else {
                char text[32];
                const double v = lua_tonumber(L, i);
                // Whole numbers print without places and others with three: 3.0 gives "3" and
                // 1.5707964 gives "1.571". The expected texts in the tests depend on this.
                std::snprintf(text, sizeof(text), v == static_cast<double>(static_cast<int64_t>(v)) ? "%.0f" : "%.3f", v);
                out += text;
            }
        }
        return out;
    }
    void SetEntranceLayouts(std::vector<LayoutPoint> points) {
        // The points move into the member first, since the table is set up from that storage and
        // the parameter ends with this call.
        m_points = std::move(points);
        GDSLayoutConfig* layouts =
            data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::RandomDungeonEntrancePlacementLayoutConfig);
        layouts->m_points.Init(m_points.data(), static_cast<uint32_t>(m_points.size()));
        // Marking the table as loaded, with no file data behind it, makes the rows count for the
        // commands.
        layouts->MarkLoaded(nullptr, 0);
    }
    // SetUp has already asserted that the tables exist, so the pointer can be followed here.
    MapObjectTables& Tables() { return *world.GetMapObjects().GetTables(); }

    CScnGameWorld world;
    std::vector<LayoutPoint> m_points;
};

// The first argument chooses the kind of draw: 0 is a whole number between two bounds, 1 the raw
// word, 2 a fraction and 3 the number of draws so far.
TEST_F(RandomDungeonTableCommandsTest, RandomDrawsComeFromTheDungeonsChannel) {
    struct Case {
        std::string args;
        std::string expected;
    };
    // Equal bounds leave one possible result. Bounds in the wrong order, 9 and 3, give the first
    // of them. A missing bound, an unknown kind or no kind at all answers false.
    for (const Case& c : {Case{", 0, 7, 7", "7"}, Case{", 0, 9, 3", "9"}, Case{", 0, 5", "false"},
                          Case{", 4", "false"}, Case{"", "false"}}) {
        EXPECT_EQ(RunAll("CMND_RD_RANDOM", c.args), c.expected) << c.args;
    }
    // Repeated draws can only show that nothing falls outside 3 to 5. They do not prove that each
    // of the three values turns up.
    for (int i = 0; i < 20; ++i) {
        const int v = std::stoi(RunAll("CMND_RD_RANDOM", ", 0, 3, 5"));
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
    }
    // Kind 1 is channel 10's raw draw: the same seed gives the same word.
    varo::GetRandomChannel(10)->Seed(3);
    const uint32_t word = varo::GetRandomChannel(10)->Rand(0);
    varo::GetRandomChannel(10)->Seed(3);
    // Lua numbers are doubles here and hold any 32-bit word exactly, so the text has the same
    // digits as the word.
    EXPECT_EQ(RunAll("CMND_RD_RANDOM", ", 1"), std::to_string(word));
    const double f = std::stod(RunAll("CMND_RD_RANDOM", ", 2"));
    EXPECT_GE(f, 0.0);
    // The end 1.0 has to be allowed, because a draw such as 0.9996 is rounded to "1.000" by
    // RunAll.
    EXPECT_LE(f, 1.0);
    // C++ leaves open which of the two sides is worked out first, so they agree only if asking for
    // the count does not draw.
    EXPECT_EQ(RunAll("CMND_RD_RANDOM", ", 3"), std::to_string(varo::GetRandomChannel(10)->GetDrawCount()));
}

TEST_F(RandomDungeonTableCommandsTest, TableRowsAndTheHandOverItemWithTheirFallbacks) {
    // A table that is not loaded answers zeros in the full number of results, while an index out
    // of range in a loaded table answers a single false.
    EXPECT_EQ(RunAll("CMND_RD_GET_RARE_DANGER_PARAM", ", 3"), "0 0 0");  // table not loaded
    EXPECT_EQ(RunAll("CMND_RD_GET_CURE_STATUE_USE_COUNT_MOMODAMA_NUM", ", 2"), "0");
    EXPECT_EQ(RunAll("CMND_GET_RANDOM_DUNGEON_HANDOVER_ITEM"), "0 0");
    // Slot 18 is filled because it is the last one the command accepts: 19 is refused below.
    Env().m_tboxDangerSlots[18] = RandomDungeonTboxDangerSlot{4, 9, "rare"_h};
    // A row holds from its use count up to the next row's. Count 2 is still in the row that starts
    // at 0 and gives 10; count 7 is past the start at 3 and gives 25.
    std::vector<RandomDungeonCureRecord> cure = {{0, 10}, {3, 25}};
    Env().m_cureSteps.Init(cure.data(), static_cast<uint32_t>(cure.size()));
    LoadEnv();
    EXPECT_EQ(RunAll("CMND_RD_GET_RARE_DANGER_PARAM", ", 18"), "4 9 " + std::to_string("rare"_h));
    EXPECT_EQ(RunAll("CMND_RD_GET_RARE_DANGER_PARAM", ", 19"), "false");
    EXPECT_EQ(RunAll("CMND_RD_GET_RARE_DANGER_PARAM", ", -1"), "false");
    EXPECT_EQ(RunAll("CMND_RD_GET_RARE_DANGER_PARAM", ", 4294967295"), "false");  // -1 in 32 bits
    EXPECT_EQ(RunAll("CMND_RD_GET_RARE_DANGER_PARAM", ", 0/0"), "false");  // not a number
    EXPECT_EQ(RunAll("CMND_RD_GET_CURE_STATUE_USE_COUNT_MOMODAMA_NUM", ", 2"), "10");
    EXPECT_EQ(RunAll("CMND_RD_GET_CURE_STATUE_USE_COUNT_MOMODAMA_NUM", ", 7"), "25");
    // The hand-over item is read from the current floor, so the answer was "0 0" until a floor was
    // entered.
    RandomDungeonFloor& floor = Enter("rd"_h);
    floor.drawnItemId = "potion"_h;
    floor.drawnItemCount = 3;
    EXPECT_EQ(RunAll("CMND_GET_RANDOM_DUNGEON_HANDOVER_ITEM"), std::to_string("potion"_h) + " 3");
    // The rows are in a vector of this function, so the list is emptied before the vector ends.
    Env().m_cureSteps.Clear();
}

TEST_F(RandomDungeonTableCommandsTest, EntranceParamsReadTheRecordItsLayoutAndTheWorldsEntry) {
    // A dungeon without an entrance record answers the text "error", which differs from the false
    // used for unsuitable arguments elsewhere.
    EXPECT_EQ(RunAll("CMND_RD_GET_ENTRANCE_PARAM", Id("rd"_h) + ", 0"), "error");
    SetDungeonRecord("rd"_h, 2, {10}, "first"_h, "second"_h);
    // A quarter turn tells the two units apart: kind 3 answers the yaw as 90 degrees and kind 4 as
    // 1.571 radians.
    const float halfPi = 1.5707964f;
    SetEntranceLayouts({LayoutPoint{0.0f, "gate"_h, 0, 1.0f, 2.0f, 3.0f, halfPi}});
    // hash4 names the layout point of the entrance. Without a match there is no position to read.
    const_cast<RandomDungeonEntrance*>(Dungeons().FindEntrance("rd"_h))->hash4 = "gate"_h;
    GetRandomDungeonState().startFloor = 2;  // the entrance number the dungeon was started with
    // The entry sits in slot 3 with free slots before it, so it has to be found by its id and by
    // the entrance number in words[1].
    RandomDungeonEntInfo& entry = Tables().dungeonEntrances.records[3];
    entry.id = "rd"_h;
    entry.words[1] = 2;
    entry.word = 77;
    const std::string rd = Id("rd"_h);
    struct Case {
        std::string args;
        std::string expected;
    };
    // Kind 4 steps forward from (1, 2, 3) by the distance given: x is 1 + 2 * sin(90°) = 3, and z
    // stays 3 because the cosine is 0. Kinds 1 and 2 answer the last two names of the record in
    // reverse order.
    for (const Case& c : {Case{rd + ", 0", std::to_string("rd"_h)}, Case{rd + ", 1", std::to_string("second"_h)},
                          Case{rd + ", 2", std::to_string("first"_h)}, Case{rd + ", 3", "1 2 3 90"},
                          Case{rd + ", 4, 2.0", "3 2 3 1.571"},  // two ahead along the yaw
                          Case{rd + ", 5", "77"}, Case{rd + ", 6", "true"}}) {
        EXPECT_EQ(RunAll("CMND_RD_GET_ENTRANCE_PARAM", c.args), c.expected) << c.args;
    }
    // This command takes the entrance number as an argument: 2 matches words[1] and gives 77, 1
    // matches no entry and gives 0.
    EXPECT_EQ(RunAll("CMND_GET_RANDOM_DUNGEON_ENTRANCE_INFO", rd + ", 2"), "77");
    EXPECT_EQ(RunAll("CMND_GET_RANDOM_DUNGEON_ENTRANCE_INFO", rd + ", 1"), "0");
    // CMND_RD_GET_ENTRANCE_PARAM takes no number and uses startFloor. With 1 there, the entry
    // numbered 2 no longer fits and kind 5 falls back to 0.
    GetRandomDungeonState().startFloor = 1;
    EXPECT_EQ(RunAll("CMND_RD_GET_ENTRANCE_PARAM", rd + ", 5"), "0");
    // The entrance record is still found but its layout point is not, so the answer is four zeros
    // and not "error".
    const_cast<RandomDungeonEntrance*>(Dungeons().FindEntrance("rd"_h))->hash4 = "nowhere"_h;
    EXPECT_EQ(RunAll("CMND_RD_GET_ENTRANCE_PARAM", rd + ", 3"), "0 0 0 0");
}

// The question is asked with the labyrinth's id, yet the answer comes from the record "r11_b",
// whose number equals startFloor.
TEST_F(RandomDungeonTableCommandsTest, TheLabyrinthsEntranceIsTheOneOfTheStartedNumber) {
    SetDungeonRecord(kLabyrinthDungeonId, 2, {10});
    SetDungeonRecord("r11_b"_h, 2, {10});
    SetEntranceLayouts({LayoutPoint{0.0f, "gate_b"_h, 0, 5.0f, 0.0f, 7.0f, 0.0f}});
    auto* second = const_cast<RandomDungeonEntrance*>(Dungeons().FindEntrance("r11_b"_h));
    second->hash4 = "gate_b"_h;
    // value13 is compared with startFloor, and both are 4. The point (5, 0, 7) with yaw 0 faces
    // along z, so one step ahead gives z = 8.
    second->value13 = 4;
    GetRandomDungeonState().startFloor = 4;
    EXPECT_EQ(RunAll("CMND_RD_GET_ENTRANCE_PARAM", Id(kLabyrinthDungeonId) + ", 4, 1.0"), "5 0 8 0");
}

TEST_F(RandomDungeonTableCommandsTest, FloorObjectsAnswerTheirParameterAndUsedFlag) {
    // A slot in the middle of the table shows that the object is searched for by id and not taken
    // from the front.
    RandomDungeonObjInfo& object = Tables().dungeonObjects.records[5];
    object.id = "statue"_h;
    object.words[0] = 12;
    const std::string statue = Id("statue"_h);
    EXPECT_EQ(RunAll("CMND_RD_GET_OPOBJ_PARAM", statue), "12");
    EXPECT_EQ(RunAll("CMND_RD_GET_OPOBJ_PARAM", Id("none"_h)), "false");
    EXPECT_EQ(RunAll("CMND_RD_IS_USED_RAND_DEUGEON_OBJ", statue), "false");
    EXPECT_EQ(RunAll("CMND_RD_SET_USED_RAND_DEUGEON_OBJ", statue + ", true"), "true");
    EXPECT_EQ(object.used, 1);
    EXPECT_EQ(RunAll("CMND_RD_IS_USED_RAND_DEUGEON_OBJ", statue), "true");
    // Setting the flag of an unknown object changes nothing and still answers true. A false from
    // this command means a missing argument or no world.
    EXPECT_EQ(RunAll("CMND_RD_SET_USED_RAND_DEUGEON_OBJ", Id("none"_h) + ", true"), "true");
    EXPECT_EQ(RunAll("CMND_RD_SET_USED_RAND_DEUGEON_OBJ", statue), "false");
    EXPECT_EQ(RunAll("CMND_RD_IS_USED_RAND_DEUGEON_OBJ", Id("none"_h)), "false");
    // Id 0 names no object, although free slots hold 0.
    EXPECT_EQ(RunAll("CMND_RD_SET_USED_RAND_DEUGEON_OBJ", ", 0, true"), "true");
    // Slot 0 is free and so has id 0. A plain search for id 0 would have matched it and marked it
    // as used.
    EXPECT_EQ(Tables().dungeonObjects.records[0].used, 0);
    EXPECT_EQ(RunAll("CMND_RD_IS_USED_RAND_DEUGEON_OBJ", ", 0"), "false");
    // Without a world even the object that was found before answers false. TearDown clears the
    // pointer again, which does no harm.
    SetScnGameWorld(nullptr);  // no world
    EXPECT_EQ(RunAll("CMND_RD_GET_OPOBJ_PARAM", statue), "false");
    EXPECT_EQ(RunAll("CMND_RD_IS_USED_RAND_DEUGEON_OBJ", statue), "false");
    EXPECT_EQ(RunAll("CMND_RD_SET_USED_RAND_DEUGEON_OBJ", statue + ", false"), "false");
}

// Opening treasure boxes: a world with its box records and their "OP_TBOX" rows.
class RandomDungeonTBoxCommandsTest : public RandomDungeonTableCommandsTest {
protected:
    void SetUp() override {
        RandomDungeonTableCommandsTest::SetUp();
        // The numbers 4, 5 and 6 are the flag numbers of the boxes on their map, and the tests
        // check those flags by number.
        m_rows = {Row("box_a"_h, 4), Row("box_b"_h, 5), Row("box_c"_h, 6)};
        GDSOneplaceConfig* config = data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
        // The table is set up from m_rows, so the vector must not grow or shrink afterwards.
        config->m_boxes.Init(m_rows.data(), static_cast<uint32_t>(m_rows.size()));
        config->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        GDSOneplaceConfig* config = data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
        // The rows are taken out of the table while m_rows still exists, and before the base
        // fixtures take down the world and the data.
        config->m_boxes.Clear();
        config->ClearLoaded();
        RandomDungeonTableCommandsTest::TearDown();
    }
    static OneplaceBoxRecord Row(uint32_t id, uint16_t flagNumber) {
        // Everything but the id and the flag number stays zero.
        OneplaceBoxRecord r{};
        r.id = id;
        r.value6 = flagNumber;
        return r;
    }
    TBoxInfo& Box(uint32_t slot, uint32_t id, uint8_t type) {
        // The reference is to the record in the world's table, so a test sees what a command
        // changes in it. Only four fields are set and the rest keep their values.
        TBoxInfo& box = Tables().tboxes.records[slot];
        box.id = id;
        box.boxType = type;
        box.itemId = "herb"_h;
        box.itemCount = 2;
        return box;
    }
    std::vector<OneplaceBoxRecord> m_rows;
};

TEST_F(RandomDungeonTBoxCommandsTest, ALockedBoxOnlyTellsAndABoxThatDoesNotFitStaysClosed) {
    // Type 2 is the locked one here. The command answers true for it and leaves it closed, so
    // opened has to be checked and not the answer.
    TBoxInfo& locked = Box(0, "box_a"_h, 2);
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("box_a"_h)), "true");
    EXPECT_EQ(locked.opened, 0);
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("box_a"_h) + ", true"), "true");  // locked beats taken
    EXPECT_EQ(locked.opened, 0);

    TBoxInfo& full = Box(1, "box_b"_h, 1);
    full.collection = 1;  // checks capacity; an item the inventory cannot take
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("box_b"_h)), "true");
    EXPECT_EQ(full.opened, 0);
    TBoxInfo& plain = Box(2, "box_c"_h, 1);  // granted at once, but it does not fit either
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("box_c"_h)), "true");
    EXPECT_EQ(plain.opened, 0);
    // An unknown box also answers true. Only a call without an id is refused with false.
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("no_box"_h)), "true");
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX"), "false");
}

// The orb event of a box through the dispatch: an unknown box, or a box outside a dungeon floor,
// starts nothing and answers 0; an event id of 0 is never playing and stopping it is harmless.
TEST_F(RandomDungeonTBoxCommandsTest, TheOrbEventOfABoxStartsNothingWithoutABoxOrAFloor) {
    // The box exists, so the 0 it gets below can only come from the missing floor.
    Box(0, "box_a"_h, 1);
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_RUN"), "false");
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_RUN", Id("no_box"_h)), "0");
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_RUN", Id("box_a"_h)), "0") << "no floor";
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_IS_PLAYING"), "false");
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_IS_PLAYING", ", 0"), "false");
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_STOP"), "false");
    // Id 0 is accepted as an argument, unlike no argument at all, which answers false in the line
    // before.
    EXPECT_EQ(RunAll("CMND_RD_ALL_ORB_TBOX_EV_STOP", ", 0"), "true");
}

TEST_F(RandomDungeonTBoxCommandsTest, OpenedBoxesCountAndAreRememberedOnTheMap) {
    // Box flags are kept for each map, so the test needs an active map whose id, "f01", also names
    // a row of the box flags.
    world.GetMapTables().activeMap = 1;
    world.GetMapTables().entries[1].dataId = "f01"_h;
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListTBox, {{"f01", 100, 8}});
    const uint32_t map = world.GetWorldMapId();
    TBoxInfo& taken = Box(0, "box_a"_h, 1);
    // The second argument says the contents are already taken. The same kind of box with the same
    // herbs stays closed without it, because the item does not fit.
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("box_a"_h) + ", true"), "true");  // contents taken elsewhere
    EXPECT_EQ(taken.opened, 1);
    EXPECT_EQ(GetGameDataContainer()->playData.m_Permanent.m_GetTBox, 1);
    // 4 is the flag number in the row of "box_a", which links the box in the world to the flag in
    // the save data.
    EXPECT_TRUE(GetGlobalTBoxFlag(&map, 4));

    // This box opens without the second argument. Its flag is set like the others, so only the
    // count of opened boxes leaves out type 3.
    TBoxInfo& money = Box(1, "box_b"_h, 3);
    money.money = 1;
    EXPECT_EQ(RunAll("CMND_RD_OPEN_TBOX", Id("box_b"_h)), "true");
    EXPECT_EQ(money.opened, 1);
    EXPECT_EQ(GetGameDataContainer()->playData.m_Permanent.m_GetTBox, 1);  // type 3 does not count
    EXPECT_TRUE(GetGlobalTBoxFlag(&map, 5));

    GetGameDataContainer()->playData.m_Permanent.m_GetTBox = 9999;
    // CMND_GET_TBOX opens a type 2 box, which CMND_RD_OPEN_TBOX leaves closed.
    Box(2, "box_c"_h, 2);
    EXPECT_EQ(RunAll("CMND_GET_TBOX", Id("box_c"_h)), "true");
    EXPECT_EQ(GetGameDataContainer()->playData.m_Permanent.m_GetTBox, 9999);  // capped
    EXPECT_EQ(Tables().tboxes.records[2].opened, 1);
}

TEST_F(RandomDungeonTBoxCommandsTest, InADungeonTheFloorsBoxNumberNamesTheMapFlag) {
    // The flag of box 4 lies past the 256 bits of the floor's box flags.
    data.SetFlags(GameDataSlot::MapFlagConfig, kFlagListTempMapBit,
                  {{"random_dungeon_tbox_03", 1}, {"random_dungeon_tbox_04", 300}});
    RandomDungeonFloor& floor = Enter("rd"_h);
    // The floor's list gives a box its number. "box_a" is number 3 here, whatever the flag number
    // in its row says.
    floor.layout.lockedBoxes[0].objectId = "box_a"_h;
    floor.layout.lockedBoxes[0].index = 3;
    floor.layout.lockedBoxes[1].objectId = "box_c"_h;
    floor.layout.lockedBoxes[1].index = 4;
    // The count has to cover both entries filled above, as the list is read up to it.
    floor.layout.counts[kFloorLockedBoxes] = 2;
    Box(0, "box_a"_h, 1);
    Box(1, "box_b"_h, 1);  // in none of the floor's lists: no flag
    const uint32_t flag = "random_dungeon_tbox_03"_h;
    EXPECT_EQ(RunAll("CMND_GET_TBOX", Id("box_b"_h)), "true");
    EXPECT_FALSE(GetTempMapBitFlag(&flag));
    EXPECT_EQ(RunAll("CMND_GET_TBOX", Id("box_a"_h)), "true");
    EXPECT_TRUE(GetTempMapBitFlag(&flag));
    Box(2, "box_c"_h, 1);
    const uint32_t beyond = "random_dungeon_tbox_04"_h;
    EXPECT_EQ(RunAll("CMND_GET_TBOX", Id("box_c"_h)), "true");
    EXPECT_EQ(Tables().tboxes.records[2].opened, 1);
    EXPECT_FALSE(GetTempMapBitFlag(&beyond));  // set nothing, reads as not opened
    const uint32_t map = world.GetWorldMapId();
    // On an ordinary map "box_a" would set flag 4 of that map. In a dungeon that flag stays clear,
    // and only the floor's own flag is used.
    EXPECT_FALSE(GetGlobalTBoxFlag(&map, 4));
}

TEST_F(RandomDungeonTBoxCommandsTest, BoxTypeAndInfoReadTheRecordAndItsDungeonRow) {
    TBoxInfo& box = Box(0, "box_a"_h, 7);
    box.objectHandle = 55;
    box.money = 1;
    box.dungeonEntry = 1;
    const std::string a = Id("box_a"_h);
    struct Case {
        int kind;
        std::string expected;
    };
    // The script's kind is one less than the stored type: kind 6 matches type 7, while kind 7 does
    // not.
    for (const Case& c : {Case{6, "true"}, Case{0, "false"}, Case{7, "false"}, Case{-1, "false"}}) {
        EXPECT_EQ(RunAll("CMND_IS_TBOX_TYPE", a + ", " + std::to_string(c.kind)), c.expected) << c.kind;
    }
    // dungeonEntry is 1 and picks the second row, so only that one is filled. A mistake by one
    // would read zeros instead of 4 and 9.
    std::vector<RandomDungeonOrbBoxItem> rows(2, RandomDungeonOrbBoxItem{});
    rows[1].value3 = 4;
    rows[1].value4 = 9;
    Env().m_orbBoxItems.Init(rows.data(), 2);
    LoadEnv();
    // Kinds 0, 1 and 5 read the item, the object handle and the item count, and kind 2 tells
    // whether the box holds money. Kinds 7 and 8 come from the dungeon row, and an unknown kind
    // such as 9 answers false.
    for (const Case& c : {Case{0, std::to_string("herb"_h)}, Case{1, "55"}, Case{2, "true"}, Case{3, "false"},
                          Case{5, "2"}, Case{6, "false"}, Case{7, "4"}, Case{8, "9"}, Case{9, "false"}}) {
        EXPECT_EQ(RunAll("CMND_GET_TBOX_INFO", a + ", " + std::to_string(c.kind)), c.expected) << c.kind;
    }
    box.dungeonEntry = 2;  // past the rows
    EXPECT_EQ(RunAll("CMND_GET_TBOX_INFO", a + ", 8"), "-1");
    box.dungeonEntry = 0xFFFF;  // no row
    EXPECT_EQ(RunAll("CMND_GET_TBOX_INFO", a + ", 7"), "-1");
    EXPECT_EQ(RunAll("CMND_GET_TBOX_INFO", Id("no_box"_h) + ", 0"), "error");

    // The two commands number their kinds differently: what is set as kind 0 is read back as kind
    // 6.
    EXPECT_EQ(RunAll("CMND_SET_TBOX_INFO", a + ", 0, true"), "true");
    EXPECT_EQ(RunAll("CMND_GET_TBOX_INFO", a + ", 6"), "true");
    EXPECT_EQ(RunAll("CMND_SET_TBOX_INFO", a + ", 1, false"), "false");
    EXPECT_EQ(RunAll("CMND_SET_TBOX_INFO", Id("no_box"_h) + ", 0, true"), "error");

    EXPECT_EQ(RunAll("CMND_TBOX_RESERVE_ANNOUNCE_LOG", a + ", 1.5, 7, 8, 9"), "true");
    // The waiting time is kept in the table by slot, 0 for this box, while the kind and its
    // arguments are kept in the box record.
    EXPECT_FLOAT_EQ(Tables().tboxes.announceTimer[0], 1.5f);
    EXPECT_EQ(box.announceKind, 7);
    EXPECT_EQ(box.announceArgs[1], 9);
    EXPECT_EQ(RunAll("CMND_TBOX_RESERVE_MOTION", a + ", 0, 3"), "true");
    EXPECT_EQ(box.motionTarget, 3u);
    // The first number is the delay, the next four fill popupWords in order, and the last is
    // popupValue.
    EXPECT_EQ(RunAll("CMND_TBOX_RESERVE_POPUP", a + ", 2, 11, 12, 13, 14, 0.5"), "true");
    EXPECT_FLOAT_EQ(Tables().tboxes.popupTimer[0], 2.0f);
    EXPECT_EQ(box.popupWords[0], 11);
    EXPECT_EQ(box.popupWords[3], 14);
    EXPECT_FLOAT_EQ(box.popupValue, 0.5f);
    EXPECT_EQ(RunAll("CMND_TBOX_RESERVE_POPUP", Id("no_box"_h)), "false");
    // The rows end with this function, so the list is emptied here and not in TearDown.
    Env().m_orbBoxItems.Clear();
}

TrophyGameConfigInfo PlacedTrophy(const char* name, uint16_t kind, int32_t threshold, uint8_t completion) {
    TrophyGameConfigInfo r{};
    // The id is the hash of the name, so the requests can be compared with literals such as
    // "one_spot"_h.
    r.trophyId = varo::CalcNameHash(name);
    r.name = name;
    r.kind = kind;
    r.firstThreshold = threshold;
    r.flagged = completion;
    return r;
}

TEST_F(RandomDungeonTableCommandsTest, StatuesAndSpotsOpenSetTheirFlagsAndAnswerTheirValues) {
    // The statues' flags lie between the two marker flags. "jizo_a" at 11 is the only one between
    // 10 and 12, so opening a single statue already completes them all.
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                  {{"flg_funya_jizo_start", 10}, {"jizo_a", 11}, {"flg_funya_jizo_end", 12}, {"spot_a", 20}});
    // Their trophies: every statue opened (the completion row), one spot and two spots activated.
    std::vector<TrophyGameConfigInfo> trophies = {
        PlacedTrophy("all_statues", 8, 0, 1), PlacedTrophy("one_spot", 7, 1, 0), PlacedTrophy("two_spots", 7, 2, 0),
        PlacedTrophy("spot_completion", 7, 0, 1)};
    auto& trophyTable = *data.Root().GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    trophyTable.m_infos.Init(trophies.data(), static_cast<uint32_t>(trophies.size()));
    trophyTable.m_infos.SortOnce();
    trophyTable.MarkLoaded(nullptr, 0);
    varo::test::AcceptedAchievementRun achievements;
    ASSERT_TRUE(achievements.Started());
    auto requested = [&] { return achievements.Requested(); };
    FunyaJizoInfo& statue = Tables().funyaJizos.records[2];
    statue.id = "statue"_h;
    // dataWords[1] is left at 0 and shows up as the second number of "1 0 3 4", which proves that
    // the words are answered in order and without gaps.
    statue.dataWords[0] = 1;
    statue.dataWords[2] = 3;
    statue.dataByte = 4;
    statue.condition = "jizo_a"_h;
    statue.word = 6;
    const std::string s = Id("statue"_h);
    EXPECT_EQ(RunAll("CMND_IS_OPEN_FUNYA_JIZO", s), "false");
    EXPECT_EQ(RunAll("CMND_GET_FUNYA_JIZO_PARAM", s), "1 0 3 4 " + std::to_string("jizo_a"_h) + " 6");
    // An unknown statue gives no values, and what is left is the command's own true.
    EXPECT_EQ(RunAll("CMND_GET_FUNYA_JIZO_PARAM", Id("none"_h)), "true");
    EXPECT_EQ(RunAll("CMND_GET_FUNYA_JIZO", s), "true");
    EXPECT_EQ(RunAll("CMND_IS_OPEN_FUNYA_JIZO", s), "true");
    const uint32_t jizoFlag = "jizo_a"_h;
    EXPECT_TRUE(GetGlobalBitFlag(&jizoFlag));
    // The last statue between the markers: the completion trophy is asked for.
    EXPECT_EQ(requested(), (std::vector<uint32_t>{"all_statues"_h}));
    // The requests so far are taken out, or "all_statues" would still be in the list when the
    // spot's trophy is checked.
    achievements.Drain();
    EXPECT_EQ(RunAll("CMND_SET_FUNYA_JIZO_EVENT_RUNNING", s + ", true"), "true");
    EXPECT_EQ(statue.byteA, 1);
    EXPECT_EQ(RunAll("CMND_SET_FUNYA_JIZO_EVENT_RUNNING", Id("none"_h) + ", true"), "true");

    // A spot has two parts joined by the id: a row in the data table with its names and flag, and
    // a slot in the world's tables with its state.
    TELE_SPOT_INFO record{};
    record.id = "spot"_h;
    record.names[0] = 5;
    record.names[3] = 8;
    record.flagNameHash = "spot_a"_h;
    std::vector<TELE_SPOT_INFO> records = {record};
    GDSTeleSpot* spots = data.Root().GetTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    spots->m_spots.Init(records.data(), 1);
    spots->MarkLoaded(nullptr, 0);
    TeleSpotInfo& slot = Tables().teleSpots.records[0];
    slot.id = "spot"_h;
    EXPECT_EQ(RunAll("CMND_GET_TELE_SPOT_PARAM", Id("spot"_h)), "5 0 0 8 " + std::to_string("spot_a"_h));
    EXPECT_EQ(RunAll("CMND_GET_TELE_SPOT_PARAM", Id("none"_h)), "true");
    EXPECT_EQ(RunAll("CMND_GET_TELE_SPOT", Id("spot"_h)), "true");
    // Activating the spot marks its slot as disabled and also sets the flag named by its row.
    EXPECT_EQ(slot.disabled, 1);
    const uint32_t spotFlag = "spot_a"_h;
    EXPECT_TRUE(GetGlobalBitFlag(&spotFlag));
    // One spot activated: the one-spot trophy only (not two, not a completion row).
    EXPECT_EQ(requested(), (std::vector<uint32_t>{"one_spot"_h}));
    // Both tables are emptied while the local vectors they were set up from still exist.
    spots->m_spots.Clear();
    spots->ClearLoaded();
    trophyTable.ClearLists();
    trophyTable.ClearLoaded();

    SetScnGameWorld(nullptr);
    // Without a world the three commands answer false before the id matters, so the statue's id
    // serves for the spot command too.
    for (const char* command : {"CMND_GET_FUNYA_JIZO", "CMND_IS_OPEN_FUNYA_JIZO", "CMND_GET_TELE_SPOT"})
        EXPECT_EQ(RunAll(command, s), "false") << command;
}

TEST_F(RandomDungeonTableCommandsTest, PlacedPositionsComeFromTheNamedListAndAreZeroWhenNotListed) {
    TBoxInfo& box = Tables().tboxes.records[9];
    box.id = "box"_h;
    box.position = varo::TVector3(1.0f, 2.0f, 3.0f);
    box.yaw = 0.5f;
    RandomDungeonEntInfo& entrance = Tables().dungeonEntrances.records[1];
    entrance.id = "rd"_h;
    entrance.words[1] = 4;
    entrance.position = varo::TVector3(7.0f, 0.0f, 9.0f);
    struct Case {
        std::string args;
        std::string expected;
    };
    // The first argument names the list to search: 0 finds the box, 5 and 6 the entrance. List 6
    // also compares the entrance number, so 4 fits words[1] and 2 does not. An id looked for in
    // the wrong list gives four zeros, and a missing id gives false.
    for (const Case& c : {Case{", 0" + Id("box"_h), "1 2 3 0.500"}, Case{", 3" + Id("box"_h), "0 0 0 0"},
                          Case{", 5" + Id("rd"_h), "7 0 9 0"}, Case{", 6" + Id("rd"_h) + ", 4", "7 0 9 0"},
                          Case{", 6" + Id("rd"_h) + ", 2", "0 0 0 0"}, Case{", 0", "false"}}) {
        EXPECT_EQ(RunAll("CMND_GET_WORLD_MDL_POS_R_FROM_ID", c.args), c.expected) << c.args;
    }
}

TEST_F(RandomDungeonTableCommandsTest, AGuardianBattleCountsItsFightsUpToTheirCaps) {
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"gb_fights", 0}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"gb_total", 0}});
    GurdianBattleRecord record{};
    // The record's fields are signed, so the hashes are cast. Their bits stay the same, and the
    // flags are still found by them.
    record.id = static_cast<int32_t>("gb"_h);
    record.value2 = static_cast<int32_t>("gb_fights"_h);
    record.value3 = static_cast<int32_t>("gb_total"_h);
    std::vector<GurdianBattleRecord> records = {record};
    GDSGurdianBattleConfig* battles = data.Root().GetTable<GDSGurdianBattleConfig>(GameDataSlot::GurdianBattleConfig);
    battles->m_battles.Init(records.data(), 1);
    battles->MarkLoaded(nullptr, 0);
    const uint32_t fights = "gb_fights"_h;
    const uint32_t total = "gb_total"_h;

    // The answer is true although nothing is counted, so the flag is read to make sure.
    EXPECT_EQ(RunAll("CMND_UPDATE_GURDIAN_BATTLE_COUNT"), "true");  // no battle under way
    EXPECT_EQ(GetGlobalByteFlag(&fights), 0);
    // The id links the running battle to the record above, and that record names the two flags to
    // count on. The negative numbers show that the values keep their sign on the way to Lua.
    world.GetGuardianBattle() = GUARDIAN_BATTLE_INFO{"gb"_h, 1, -2, 3, 4, -5};
    EXPECT_EQ(RunAll("CMND_GET_GURDIAN_BATTLE_INFO"), std::to_string("gb"_h) + " 1 -2 3 4 -5");
    RunAll("CMND_UPDATE_GURDIAN_BATTLE_COUNT");
    EXPECT_EQ(GetGlobalByteFlag(&fights), 1);
    EXPECT_EQ(GetGlobalIntFlag(&total), 1);
    // 255 is the most a byte can hold, and one more would wrap to 0. The total stops at 99999,
    // long before its integer is full.
    SetGlobalByteFlag(&fights, 255);
    SetGlobalIntFlag(&total, 99999);
    RunAll("CMND_UPDATE_GURDIAN_BATTLE_COUNT");
    EXPECT_EQ(GetGlobalByteFlag(&fights), 255);
    EXPECT_EQ(GetGlobalIntFlag(&total), 99999);
    EXPECT_EQ(RunAll("CMND_RESET_GURDIAN_BATTLE_INFO"), "true");
    EXPECT_EQ(RunAll("CMND_GET_GURDIAN_BATTLE_INFO"), "0 0 0 0 0 0");
    // The record is in a local vector, so the table is emptied before the function ends.
    battles->m_battles.Clear();
    battles->ClearLoaded();
}

}  // namespace
}  // namespace vesk::test
