// The command tables against their lists: each table holds its list's commands in list order, a
// line marked NotBuilt is served by the one shared not-built handler (and a Built line by a function
// of its own), and every not-built command still answers as before: false to a script, "finished"
// to the event runner.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <vector>

#include "engine/foundation/handler_list.h"
#include "engine/foundation/hash.h"
#include "game/command/event/event_command_tables.h"
#include "game/command/general/lua_command_action.h"
#include "game/command/army/lua_command_army_battle.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/command/camera/lua_command_camera.h"
#include "game/command/camera/lua_command_effect.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/map/lua_command_map_door.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/command/mainmenu/lua_command_menu_tutorial.h"
#include "game/event/event_command_protocol.h"

namespace vesk {
namespace {

// Expands the same .def lists that name the commands into rows of hash and built flag, then holds
// the live tables against those rows. For Lua, the lists and the tables' entries are walked side
// by side by position, so a reordered, missing or extra line shows up at once. For events, whose
// entries are kept in hash order, each listed hash is looked up instead. A row marked not built
// must share the one not-built handler, and it is also called for real, through a Lua state or
// through the event dispatcher.
struct Listed {
    uint32_t hash;
    bool built;
};
// The state word of a .def line is pasted onto TEST_BUILT_, so these two macros are its whole
// vocabulary; another word would paste into a name not defined here and fail to compile.
#define TEST_BUILT_Built true
#define TEST_BUILT_NotBuilt false
// A line with the arguments X and NotBuilt becomes {varo::ConstCrc32("X"), false}, with the
// trailing comma that lets the lines follow one another inside an array.
#define TEST_LISTED(name, state) {varo::ConstCrc32(#name), TEST_BUILT_##state},

// This one definition serves the twelve includes down to the #undef, so a .def file must leave
// LUA_COMMAND defined when it ends.
#define LUA_COMMAND TEST_LISTED
const Listed kGeneral[] = {
#include "game/command/general/lua_command_general.def"
};
const Listed kMenu[] = {
#include "game/command/menu/lua_command_menu.def"
};
const Listed kGimmick[] = {
#include "game/command/gimmick/lua_command_gimmick.def"
};
const Listed kAction[] = {
#include "game/command/general/lua_command_action.def"
};
const Listed kArmyBattle[] = {
#include "game/command/army/lua_command_army_battle.def"
};
const Listed kBattle[] = {
#include "game/command/battle/lua_command_battle.def"
};
const Listed kCamera[] = {
#include "game/command/camera/lua_command_camera.def"
};
const Listed kEffect[] = {
#include "game/command/camera/lua_command_effect.def"
};
const Listed kKingdom[] = {
#include "game/command/kingdom/lua_command_kingdom.def"
};
const Listed kMapDoor[] = {
#include "game/command/map/lua_command_map_door.def"
};
const Listed kMainMenu[] = {
#include "game/command/mainmenu/lua_command_main_menu.def"
};
const Listed kMenuTutorial[] = {
#include "game/command/mainmenu/lua_command_menu_tutorial.def"
};
#undef LUA_COMMAND

// The event lists have the same two-part lines under another macro name, so the same row builder
// serves them.
#define EVENT_COMMAND TEST_LISTED
const Listed kEvent1[] = {
#include "game/command/event/event_command_table_1.def"
};
const Listed kEvent2[] = {
#include "game/command/event/event_command_table_2.def"
};
#undef EVENT_COMMAND

struct LuaList {
    varo::LuaCommandTable* table;
    // Puts the category's function into a Lua state under the table's globalName; it has to run
    // before the test can call a command by that name.
    varo::LuaCommandRegistrar registrar;
    const Listed* listed;
    uint32_t count;
};
// Takes the array by reference so that N is deduced from it: the row count cannot drift from the
// .def file.
template <size_t N>
LuaList Lua(varo::LuaCommandTable& table, varo::LuaCommandRegistrar registrar, const Listed (&listed)[N]) {
    return {&table, registrar, listed, static_cast<uint32_t>(N)};
}

// Handlers are compared by address, so "not built" means exactly this function and not merely one
// that behaves like it.
const varo::LuaCommandHandler kLuaNotBuilt = varo::kNotBuiltHandler<varo::LuaCommandHandler>;
const varo::EventCommandHandler kEventNotBuilt = varo::kNotBuiltHandler<varo::EventCommandHandler>;

TEST(CommandLists, LuaTablesHoldTheirListsAndUnbuiltCommandsAnswerFalse) {
    const LuaList lists[] = {
        Lua(gFuncLuaCommandTable, &funcLuaCommand, kGeneral),
        Lua(gFuncLuaMenuCommandTable, &funcLuaMenuCommand, kMenu),
        Lua(gFuncLuaMapGimmickCommandTable, &funcLuaMapGimmickCommand, kGimmick),
        Lua(gFuncLuaActionCommandTable, &funcLuaActionCommand, kAction),
        Lua(gFuncLuaArmyBattleCommandTable, &funcLuaArmyBattleCommand, kArmyBattle),
        Lua(gFuncLuaBattleCommandTable, &funcLuaBattleCommand, kBattle),
        Lua(gFuncLuaCameraCommandTable, &funcLuaCameraCommand, kCamera),
        Lua(gFuncLuaEffectCommandTable, &funcLuaEffectCommand, kEffect),
        Lua(gFuncLuaKingdomCommandTable, &funcLuaKingdomCommand, kKingdom),
        Lua(gFuncLuaMapDoorCommandTable, &funcLuaMapDoorCommand, kMapDoor),
        Lua(gFuncLuaMainMenuCommandTable, &funcLuaMainMenuCommand, kMainMenu),
        Lua(gFuncLuaMenuTutorialCommandTable, &funcLuaMenuTutorialCommand, kMenuTutorial),
    };
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    uint32_t built = 0;
    for (const LuaList& list : lists) {
        // The table has two orders: entries, in list order, and index, pointers to those entries
        // by ascending hash.
        const varo::LuaCommandTable& table = *list.table;
        SCOPED_TRACE(table.globalName);
        // Sorted by the compiler, in ascending hash order.
        EXPECT_TRUE(table.built);
        // Strictly less, so two equal hashes in one category fail here as well as a wrong order.
        for (uint32_t i = 1; i < table.count; ++i)
            EXPECT_LT(table.index[i - 1]->nameHash, table.index[i]->nameHash);
        // Ends the test on a mismatch, because the loop below uses one counter for both arrays.
        ASSERT_EQ(table.count, list.count);
        list.registrar(L);
        for (uint32_t i = 0; i < list.count; ++i) {
            const varo::LuaCommandEntry& entry = table.entries[i];
            EXPECT_EQ(entry.nameHash, list.listed[i].hash) << i;
            // Checks both directions: a line marked Built that still has the shared handler fails,
            // and so does a NotBuilt line that has gained its own.
            EXPECT_EQ(entry.handler != kLuaNotBuilt, list.listed[i].built) << i;
            // A built command is counted but not called, so this test needs no game objects behind
            // the handlers.
            if (list.listed[i].built) {
                ++built;
                continue;
            }
            // Called with arguments, it pushes nothing: the script receives one false.
            lua_settop(L, 0);
            lua_getglobal(L, table.globalName);
            lua_pushnumber(L, entry.nameHash);
            lua_pushinteger(L, 1);
            lua_pushstring(L, "argument");
            // The three arguments are the hash, 1 and a string. With LUA_MULTRET and a stack
            // emptied beforehand, lua_gettop then gives the exact number of results, which must be
            // 1.
            ASSERT_EQ(lua_pcall(L, 3, LUA_MULTRET, 0), LUA_OK);
            ASSERT_EQ(lua_gettop(L), 1) << i;
            EXPECT_TRUE(lua_isboolean(L, 1));
            EXPECT_FALSE(lua_toboolean(L, 1));
        }
    }
    // The handlers written so far (the gimmick's character handle, the menu's kingdom commands).
    EXPECT_GE(built, 2u);
    lua_close(L);
}

TEST(CommandLists, EventTablesHoldTheirListsAndUnbuiltCommandsFinish) {
    struct EventList {
        const varo::EventCommandTable* table;
        const Listed* listed;
        uint32_t count;
    };
    const EventList lists[] = {{&gEventCommandTable1, kEvent1, std::size(kEvent1)},
                               {&gEventCommandTable2, kEvent2, std::size(kEvent2)}};
    for (const EventList& list : lists) {
        ASSERT_EQ(list.table->count, list.count);
        // Event entries are themselves in hash order, with no separate index, so position i here
        // need not be line i of the list.
        for (uint32_t i = 1; i < list.count; ++i)
            EXPECT_LT(list.table->entries[i - 1].nameHash, list.table->entries[i].nameHash);
        for (uint32_t i = 0; i < list.count; ++i) {
            const varo::EventCommandHandler handler =
                FindEventCommandHandler(list.listed[i].hash, *list.table);
            // With equal counts and strictly rising hashes, finding every listed hash leaves no
            // room for an entry that the list lacks, as long as the list repeats none.
            ASSERT_NE(handler, nullptr) << i;
            EXPECT_EQ(handler != kEventNotBuilt, list.listed[i].built) << i;
            if (list.listed[i].built) continue;
            const EventCommand record = EventCommand::Make(list.listed[i].hash, 0.0f);
            EXPECT_EQ(DispatchEventCommands(record, nullptr, 0), varo::kEventCommandFinished);
            // The last argument is tried as 0 and as 1, and a not-built command must report
            // finished for both, so an event does not wait on it.
            EXPECT_EQ(DispatchEventCommands(record, nullptr, 1), varo::kEventCommandFinished);
        }
    }
}

}  // namespace
}  // namespace vesk
