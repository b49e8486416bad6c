// The fourteen command tables as scripts and event data see them: every hash recomputed from its
// name at run time, the counts, the prefixes, uniqueness across all tables, the sorted order with
// its first and last names, and the few handlers that already do their work.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <set>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/event/event_command_tables.h"
#include "game/command/general/lua_command_action.h"
#include "game/command/lua_command_args.h"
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
#include "game/world/objects/map_object_manager.h"
#include "tests/support/test_allocator.h"
#include "tests/support/play_data_root.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Rows of expected values for the twelve Lua categories and the two event tables drive the first
// tests, which loop over them. The fixture opens a new Lua state for each test and runs every
// registrar on it, so a command can be called as a script does it: through the category's global
// function, with the hash as first argument. The tables are global and shared by all states; only
// the registered functions belong to one state. The argument tests make no such call and lay out a
// stack by hand under a LuaCommandContext. The event tests at the end use no Lua and work by
// lookup and dispatch.
struct Category {
    varo::LuaCommandTable* table;
    // Parallel to table->entries: name i must hash to entry i, so both have to keep the same
    // order.
    const char* const* names;
    uint32_t count;  // as the category table states it
    varo::LuaCommandRegistrar registrar;
    const char* prefix;
    // Names that do not start with prefix. Only the main menu category has such names: 32 of its
    // 43, which leaves 11 with "CMND_".
    uint32_t withoutPrefix;
    const char* smallest;  // the first and last names of the sorted index
    const char* largest;
};

// Smallest and largest go by hash, not by alphabet: in the effect category
// "CMND_EFF_CHR_ALWAY_HOLD" comes last although "CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL" comes
// first. Adding a command means raising its category's count here, and also changing an end name
// if the new hash falls outside the present range.
const Category kCategories[] = {
    {&gFuncLuaCommandTable, kFuncLuaCommandNames, 388, &funcLuaCommand, "CMND_", 0, "CMND_GET_OBJ_NAME_CRC",
     "CMND_RD_GET_MOMODAMA_VALUE"},
    {&gFuncLuaMenuCommandTable, kFuncLuaMenuCommandNames, 435, &funcLuaMenuCommand, "CMND_", 0,
     "CMND_IS_LAYER_SUSPEND", "CMND_MAP_CHANGE_FLOOR"},
    {&gFuncLuaMapGimmickCommandTable, kFuncLuaMapGimmickCommandNames, 254, &funcLuaMapGimmickCommand, "Gim",
     0, "GimGetIsExistGimmickId", "GimSetNullAnimPlayRate"},
    {&gFuncLuaActionCommandTable, kFuncLuaActionCommandNames, 42, &funcLuaActionCommand, "CMND_", 0,
     "CMND_ACT_PLAY_ANIME_MULTI_MOTION", "CMND_ACT_SET_MOVE_MOT_Y"},
    {&gFuncLuaArmyBattleCommandTable, kFuncLuaArmyBattleCommandNames, 3, &funcLuaArmyBattleCommand,
     "CMND_AMRY_", 0, "CMND_AMRY_GET_CMD_TRG_POS", "CMND_AMRY_GET_SOLDIER_POS"},
    {&gFuncLuaBattleCommandTable, kFuncLuaBattleCommandNames, 122, &funcLuaBattleCommand, "CMND_", 0,
     "CMND_BTL_SET_NO_TARGET_NO_USE_GEN_ID", "CMND_GET_BATTLE_TERRITORY"},
    {&gFuncLuaCameraCommandTable, kFuncLuaCameraCommandNames, 38, &funcLuaCameraCommand, "CMND_", 0,
     "CMND_BATTLE_CAM_SET_LIMIT_ROT_X", "CMND_PICKUP_CAM_STOP"},
    {&gFuncLuaEffectCommandTable, kFuncLuaEffectCommandNames, 51, &funcLuaEffectCommand, "CMND_", 0,
     "CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL", "CMND_EFF_CHR_ALWAY_HOLD"},
    {&gFuncLuaKingdomCommandTable, kFuncLuaKingdomCommandNames, 112, &funcLuaKingdomCommand, "CMND_KG_", 0,
     "CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER", "CMND_KG_GET_ABILITY_DEVELOP_BOOST_PARAM"},
    {&gFuncLuaMapDoorCommandTable, kFuncLuaMapDoorCommandNames, 8, &funcLuaMapDoorCommand, "CMND_", 0,
     "CMND_MAP_DOOR_CLOSE", "CMND_ONLY_MAP_DOOR_OPEN"},
    {&gFuncLuaMainMenuCommandTable, kFuncLuaMainMenuCommandNames, 43, &funcLuaMainMenuCommand, "CMND_", 32,
     "DELETE_MENU_CHARA_WEAPON", "UPDATE_MEMBER_DODIV_ITEM"},
    {&gFuncLuaMenuTutorialCommandTable, kFuncLuaMenuTutorialCommandNames, 20, &funcLuaMenuTutorialCommand,
     "CMND_MENU_TUTORIAL_", 0, "CMND_MENU_TUTORIAL_GET_TEXT_MODE",
     "CMND_MENU_TUTORIAL_GET_PAGE_TEXTURE_INFO"},
};

// Event tables need no registrar or global name; their entries are already in hash order, so the
// end names are checked on entries directly.
struct EventTableCase {
    const varo::EventCommandTable* table;
    // Unlike the Lua names, these are not matched to entries by position; the two are compared as
    // sets of hashes.
    const char* const* names;
    uint16_t count;
    const char* smallest;
    const char* largest;
};
const EventTableCase kEventTables[] = {
    {&gEventCommandTable1, kEventCommandNames1, 87, "CMND_EV_ONE_PICTURE_STOP_FRAME_ANIME",
     "CMND_EV_UPDATE_LIGHT_FOR_TALK"},
    {&gEventCommandTable2, kEventCommandNames2, 92, "CMND_EV_CMR_PRESET_SET_ANIM", "CMND_EV_SET_GROUND"},
};

// Compares only as many characters as the prefix has. A name shorter than the prefix fails at its
// terminating zero, so nothing is read past its end.
bool HasPrefix(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

class CommandTables : public ::testing::Test {
protected:
    lua_State* L = nullptr;
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // All twelve functions are present in L from the start, so a test about a missing category
        // has to open its own state.
        for (const Category& c : kCategories) c.registrar(L);
    }
    void TearDown() override { lua_close(L); }

    bool HasGlobal(lua_State* state, const char* name) {
        lua_getglobal(state, name);
        const bool present = lua_type(state, -1) == LUA_TFUNCTION;
        // Setting the top to -2 removes just the value pushed above, so the caller's stack is left
        // as it was.
        lua_settop(state, -2);
        return present;
    }
    // Runs `return <code>` and leaves the results on the stack.
    int Run(lua_State* state, const std::string& code) {
        // Drops the results of the previous run, so the returned count covers this call alone and
        // the first result is at index 1.
        lua_settop(state, 0);
        EXPECT_EQ(luaL_dostring(state, ("return " + code).c_str()), 0) << lua_tostring(state, -1);
        return lua_gettop(state);
    }
};

TEST_F(CommandTables, EveryHashIsTheCrcOfItsNameAndUniqueAcrossAllTables) {
    // Collects the hashes of all fourteen tables; a hash used twice, in one table or across two,
    // is stored once and makes the final size fall short.
    std::set<uint32_t> all;
    uint32_t luaTotal = 0;
    for (const Category& c : kCategories) {
        const char* global = c.table->globalName;
        // Must hold before the loop, which indexes both names and entries up to c.count.
        ASSERT_EQ(c.table->count, c.count) << global;
        uint32_t unprefixed = 0;
        for (uint32_t i = 0; i < c.count; ++i) {
            const varo::LuaCommandEntry& e = c.table->entries[i];
            // The table's stored hash is compared with one computed here from the text, which
            // catches a name and a hash that have come apart.
            EXPECT_EQ(e.nameHash, varo::CalcNameHash(c.names[i])) << global << " " << c.names[i];
            EXPECT_NE(e.handler, nullptr) << c.names[i];
            if (!HasPrefix(c.names[i], c.prefix)) ++unprefixed;
            all.insert(e.nameHash);
        }
        EXPECT_EQ(unprefixed, c.withoutPrefix) << global;
        EXPECT_TRUE(HasGlobal(L, global)) << global;
        luaTotal += c.count;
    }
    // The sum of the twelve counts above, from 388 for the general category to 20 for the menu
    // tutorial.
    EXPECT_EQ(luaTotal, 1516u);
    for (const EventTableCase& t : kEventTables) {
        ASSERT_EQ(t.table->count, t.count);
        // With no default handler, looking up an unknown hash gives null, which is how the tests
        // below tell a miss from a hit.
        EXPECT_EQ(t.table->defaultHandler, nullptr);
        std::set<uint32_t> fromNames;
        for (uint16_t i = 0; i < t.count; ++i) {
            EXPECT_TRUE(HasPrefix(t.names[i], "CMND_EV_")) << t.names[i];
            EXPECT_NE(t.table->entries[i].handler, nullptr);
            // The name's hash goes into the local set and the entry's hash into the shared one;
            // the set comparison below ties the two together.
            fromNames.insert(varo::CalcNameHash(t.names[i]));
            all.insert(t.table->entries[i].nameHash);
        }
        // The sorted array holds exactly the hashes of the declared names.
        std::set<uint32_t> inTable;
        for (uint16_t i = 0; i < t.count; ++i) inTable.insert(t.table->entries[i].nameHash);
        EXPECT_EQ(inTable, fromNames);
    }
    // 1516 Lua commands plus 87 and 92 event commands make 1695, so this size is reached only if
    // no two commands share a hash. A new command changes this total along with its category's
    // count.
    EXPECT_EQ(all.size(), 1695u);
}

TEST_F(CommandTables, SortedOrdersBeginAndEndWithTheNamedCommands) {
    for (const Category& c : kCategories) {
        const char* global = c.table->globalName;
        ASSERT_TRUE(c.table->built) << global;
        for (uint32_t i = 1; i < c.count; ++i) {
            // A strict rise over the whole index is what a search by halves relies on; an equal
            // pair would leave one of the two commands unreachable.
            EXPECT_LT(c.table->index[i - 1]->nameHash, c.table->index[i]->nameHash) << global;
        }
        EXPECT_EQ(c.table->index[0]->nameHash, varo::CalcNameHash(c.smallest)) << global;
        EXPECT_EQ(c.table->index[c.count - 1]->nameHash, varo::CalcNameHash(c.largest)) << global;
        for (uint32_t i = 0; i < c.count; ++i) {
            // The result must be the entry's own address inside entries, not just some entry with
            // a handler, so the index has to point back into that array.
            EXPECT_EQ(varo::FindLuaCommand(*c.table, c.table->entries[i].nameHash), &c.table->entries[i])
                << c.names[i];
        }
    }
    // The army battle index in full.
    const varo::LuaCommandEntry* const* army = gFuncLuaArmyBattleCommandTable.index;
    EXPECT_EQ(army[0]->nameHash, "CMND_AMRY_GET_CMD_TRG_POS"_h);
    EXPECT_EQ(army[1]->nameHash, "CMND_AMRY_SET_CMD_POS"_h);
    EXPECT_EQ(army[2]->nameHash, "CMND_AMRY_GET_SOLDIER_POS"_h);

    for (const EventTableCase& t : kEventTables) {
        for (uint16_t i = 1; i < t.count; ++i)
            EXPECT_LT(t.table->entries[i - 1].nameHash, t.table->entries[i].nameHash);
        EXPECT_EQ(t.table->entries[0].nameHash, varo::CalcNameHash(t.smallest));
        EXPECT_EQ(t.table->entries[t.count - 1].nameHash, varo::CalcNameHash(t.largest));
    }
}

// Names whose odd spellings scripts rely on: each is found in its own category only.
TEST_F(CommandTables, NamesKeepTheirExactSpellingAndStayInTheirCategory) {
    // Pairs a hash with the one table that may hold it. The hash covers every letter, so
    // correcting a spelling in the list, say "LABYLINTH", gives another hash and this lookup stops
    // finding it.
    struct Case {
        const varo::LuaCommandTable* table;
        uint32_t hash;
    } cases[] = {
        {&gFuncLuaCommandTable, "CMND_TEXT_GET_LABYLINTH_ONLY"_h},
        {&gFuncLuaCommandTable, "CMND_RD_IS_LABYRINTH"_h},
        {&gFuncLuaCommandTable, "CMND_GET_QUEST_PURPOSE_PROGGRESS_NUM"_h},
        {&gFuncLuaCommandTable, "CMND_IS_NOW_PURPUSE_ZADUZORAV"_h},
        {&gFuncLuaMenuCommandTable, "CMND_GET_DODIV_DEV_UESD_POINT"_h},
        {&gFuncLuaMenuCommandTable, "CMND_UPDATE_CHARA_ICON"_h},
        {&gFuncLuaMainMenuCommandTable, "UPDATE_CHARA_ICON"_h},
        {&gFuncLuaMapGimmickCommandTable, "GimQuatToEular"_h},
        {&gFuncLuaMapGimmickCommandTable, "GimJumpCrover"_h},
        {&gFuncLuaBattleCommandTable, "CMND_BTL_SET_NO_DISAPPER_DEATH"_h},
        {&gFuncLuaEffectCommandTable, "CMND_EFF_CHR_ALWAY_HOLD"_h},
        {&gFuncLuaKingdomCommandTable, "CMND_KG_GET_MINISTY_RANK"_h},
    };
    for (const Case& c : cases) {
        // Each hash is tried against all twelve categories, and it must be found in its own and
        // missed in the other eleven.
        for (const Category& other : kCategories) {
            const bool found = varo::FindLuaCommand(*other.table, c.hash) != nullptr;
            EXPECT_EQ(found, other.table == c.table) << other.table->globalName << " " << std::hex << c.hash;
        }
    }
    // These two names differ only in the prefix and live in the menu and main menu categories;
    // their hashes must differ too, as both tables are searched by hash alone.
    EXPECT_NE("CMND_UPDATE_CHARA_ICON"_h, "UPDATE_CHARA_ICON"_h);
}

TEST_F(CommandTables, AddKingdomCommandGivesOnlyTheCallingStateTheKingdomCategory) {
    // The fixture's L already has the kingdom function, so two bare states are used: a gets the
    // general and menu categories, b only the menu.
    lua_State* a = luaL_newstate();
    lua_State* b = luaL_newstate();
    funcLuaCommand(a);
    funcLuaMenuCommand(a);
    funcLuaMenuCommand(b);
    ASSERT_FALSE(HasGlobal(a, "funcLuaKingdomCommand"));
    const std::string add = std::to_string(static_cast<uint32_t>("CMND_ADD_KINGDOM_COMMAND"_h));
    // The menu command does the registering: it answers true and puts funcLuaKingdomCommand among
    // the globals of the state that called it. State b, which never calls it, stays without.
    ASSERT_EQ(Run(a, "funcLuaMenuCommand(" + add + ")"), 1);
    EXPECT_TRUE(lua_toboolean(a, 1));
    EXPECT_TRUE(HasGlobal(a, "funcLuaKingdomCommand"));
    EXPECT_FALSE(HasGlobal(b, "funcLuaKingdomCommand"));
    // The same hash means nothing to another category.
    ASSERT_EQ(Run(a, "funcLuaCommand(" + add + ")"), 1);
    EXPECT_FALSE(lua_toboolean(a, 1));
    // The added category's commands run in that state: one called short answers false.
    ASSERT_EQ(Run(a, "funcLuaKingdomCommand(" +
                         std::to_string(static_cast<uint32_t>("CMND_KG_TELOP_IS_EXIST"_h)) + ")"),
              1);
    EXPECT_FALSE(lua_toboolean(a, 1));
    lua_close(a);
    lua_close(b);
}

TEST_F(CommandTables, GimmickReadsItsPublishedCharacterHandle) {
    const std::string get =
        "funcLuaMapGimmickCommand(" + std::to_string(static_cast<uint32_t>("GimGetCharaHdl"_h)) + ")";
    ASSERT_EQ(Run(L, get), 1);
    EXPECT_EQ(lua_tounsigned(L, 1), 0xFFFFu);  // nothing published
    // The global holds a pointer to this variable, not the number itself, so the variable must
    // outlive the calls that read it.
    uint32_t handle = 0x80030005u;
    lua_pushlightuserdata(L, &handle);
    lua_setglobal(L, "thisCharaHdl");
    ASSERT_EQ(Run(L, get), 1);
    EXPECT_EQ(lua_tounsigned(L, 1), 0x80030005u);
    // A global of another type is not followed as a pointer; the command answers 0xFFFF again, the
    // same as with nothing published.
    lua_pushboolean(L, 0);
    lua_setglobal(L, "thisCharaHdl");
    ASSERT_EQ(Run(L, get), 1);
    EXPECT_EQ(lua_tounsigned(L, 1), 0xFFFFu);
}

TEST_F(CommandTables, HashArgumentsAcceptNumbersAndNames) {
    lua_settop(L, 0);
    lua_pushnumber(L, 0);  // the command hash slot
    // As a double, 2^32 - 1 is exact, and both it and -1.0 have to arrive as 0xFFFFFFFF, so a
    // script may write that hash in either form.
    lua_pushnumber(L, 4294967295.0);
    lua_pushnumber(L, -1.0);
    lua_pushstring(L, "GimPlaySE");
    lua_pushstring(L, "");
    lua_pushboolean(L, 1);
    lua_newtable(L);
    lua_pushstring(L, "123");
    varo::LuaCommandContext c;
    c.L = L;
    // The base is the stack index of the hash slot, so argument i lies at base + 1 + i: argument 2
    // is at index 4, the string "GimPlaySE".
    c.base = 1;
    // The hash slot is not counted: eight values are on the stack, seven of them arguments.
    c.argumentCount = 7;
    EXPECT_EQ(GetLuaHashArg(&c, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetLuaHashArg(&c, 1), 0xFFFFFFFFu);
    EXPECT_EQ(GetLuaHashArg(&c, 2), "GimPlaySE"_h);
    EXPECT_EQ(GetLuaHashArg(&c, 3), 0u);
    // A boolean or a table is neither number nor name and gives 0, without raising an error.
    EXPECT_EQ(GetLuaHashArg(&c, 4), 0u);
    EXPECT_EQ(GetLuaHashArg(&c, 5), 0u);
    EXPECT_EQ(GetLuaHashArg(&c, 6), "123"_h);  // a string is a name, even when it reads as a number
    EXPECT_EQ(GetLuaHashArg(&c, 7), 0u);  // beyond the count
    lua_settop(L, 0);
}

// A character argument wins over the gimmick's own character; absent, the published handle
// stands in; zero, stale, out-of-range and unconvertible handles find nothing.
TEST_F(CommandTables, CharacterArgumentsFallBackOnThePublishedHandle) {
    // Declared before the table, so the allocator and its scope are still in place when the table
    // is destroyed at the end of the test.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {CMapObjectManager::kAreaId}};
    CMapObjectManager table;
    MAP_OBJECT_DESC desc;
    desc.name = "chara_arg";
    const uint32_t own = table.CreateMapObject(desc);
    const uint32_t other = table.CreateMapObject(desc);
    // Created and then deleted, so its handle was once valid but no longer names an object.
    const uint32_t stale = table.CreateMapObject(desc);
    ASSERT_TRUE(table.DeleteMapObject(stale));
    // This local is read through the pointer stored in the global, so it has to stay alive for all
    // the lookups below.
    uint32_t published = own;
    lua_pushlightuserdata(L, &published);
    lua_setglobal(L, "thisCharaHdl");

    lua_settop(L, 0);
    lua_pushnumber(L, 0);  // the command hash slot
    lua_pushnumber(L, static_cast<double>(other));
    lua_pushnumber(L, static_cast<double>(stale));
    lua_pushnumber(L, 0);
    lua_pushnumber(L, static_cast<double>(other | 0x200u));  // slot 512 and more
    lua_pushstring(L, "not a handle");
    varo::LuaCommandContext c;
    c.L = L;
    c.base = 1;
    c.argumentCount = 5;
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 5, table, 0), table.FindMapObjectByHandle(other));
    // A handle that is given but finds nothing ends in null; it does not fall back to the
    // published one, or own would come back here and in the next three checks.
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 5, table, 1), nullptr);
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 5, table, 2), nullptr);
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 5, table, 3), nullptr);
    // A string that cannot be read as a number counts as an argument that is present but useless,
    // not as an absent one.
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 5, table, 4), nullptr);
    // The second parameter is the argument count the lookup goes by. With 0, argument 0 counts as
    // absent although the stack still holds other's handle there, so the published handle decides.
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 0, table, 0), table.FindMapObjectByHandle(own));  // short: published
    lua_pushnil(L);
    lua_setglobal(L, "thisCharaHdl");
    EXPECT_EQ(GetLuaCharaHandleArg(&c, 0, table, 0), nullptr);  // 0xFFFF names no live object
    lua_settop(L, 0);
}

// An object argument (a search handle) wins over the gimmick's own object; absent, the published
// "thisObjHdl" stands in; 0, unknown handles and a missing global find nothing.
TEST_F(CommandTables, ObjectArgumentsFallBackOnThePublishedHandle) {
    test::PlayDataRootFixture data;
    // Startup registration and the object system come first, because the objects below are created
    // through them.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
    varo::CreateObjectInArea<varo::CObject>(7, "world", nullptr, 0);
    // Created in the same area and by the same call as other, so only the handle passed or
    // published decides which one a lookup returns.
    varo::CObject* own = varo::CreateObjectInArea<varo::CObject>(7, "obj_arg_own", nullptr, 0);
    varo::CObject* other = varo::CreateObjectInArea<varo::CObject>(7, "obj_arg_other", nullptr, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    uint32_t published = own->GetSearchHandle();
    lua_pushlightuserdata(L, &published);
    lua_setglobal(L, "thisObjHdl");
    lua_settop(L, 0);
    lua_pushnumber(L, 0);  // the command hash slot
    lua_pushnumber(L, static_cast<double>(other->GetSearchHandle()));
    lua_pushnumber(L, 0);
    lua_pushnumber(L, static_cast<double>(other->GetSearchHandle() + 0x10000u));  // no such object
    varo::LuaCommandContext c;
    c.L = L;
    c.base = 1;
    c.argumentCount = 3;
    // The arguments are other's handle, 0 and an unknown handle. As with characters, a bad value
    // that is present gives null instead of the published object.
    EXPECT_EQ(GetLuaObjectHandleArg(&c, 3, 0), other);
    EXPECT_EQ(GetLuaObjectHandleArg(&c, 3, 1), nullptr);
    EXPECT_EQ(GetLuaObjectHandleArg(&c, 3, 2), nullptr);
    EXPECT_EQ(GetLuaObjectHandleArg(&c, 0, 0), own);  // short: the gimmick's own
    lua_pushnil(L);
    lua_setglobal(L, "thisObjHdl");
    // With nothing published and no argument, there is no handle to search for and the result is
    // null.
    EXPECT_EQ(GetLuaObjectHandleArg(&c, 0, 0), nullptr);
    lua_settop(L, 0);
    // The object system is global, so the test takes it down itself: the root goes first, pending
    // deletes are flushed while the system still stands, and only then does it end and the roots
    // get reset.
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

// One record belongs to the first table, one to the second and one to neither. Each single-table
// dispatch must report the other table's command as unknown, and the joint dispatch must say
// unknown only when both tables miss.
TEST(EventCommandTables, RecordsFallThroughToTheSecondTable) {
    const EventCommand first = EventCommand::Make("CMND_EV_WAIT_FRAME"_h, 0.0f);
    const EventCommand second = EventCommand::Make("CMND_EV_SET_MOVIE_MODEL_STATUS"_h, 0.0f);
    const EventCommand neither = EventCommand::Make("CMND_EV_NOT_A_COMMAND"_h, 0.0f);
    EXPECT_EQ(DispatchEventCommand2(first, nullptr, 0), varo::kEventCommandUnknown);
    EXPECT_EQ(DispatchEventCommand1(second, nullptr, 0), varo::kEventCommandUnknown);
    // Finished here means the record reached a handler in the second table; had the search stopped
    // after the first, the answer would be unknown.
    EXPECT_EQ(DispatchEventCommands(second, nullptr, 1), varo::kEventCommandFinished);  // no arguments: refused
    EXPECT_EQ(DispatchEventCommands(neither, nullptr, 0), varo::kEventCommandUnknown);
    // The tables the runner asks are these two.
    ASSERT_NE(GetEventCommandTables(), nullptr);
    EXPECT_EQ(GetEventCommandTables()->first, &gEventCommandTable1);
    EXPECT_EQ(GetEventCommandTables()->second, &gEventCommandTable2);

    for (uint16_t i = 0; i < kEventCommandCount1; ++i) {
        const uint32_t h = varo::CalcNameHash(kEventCommandNames1[i]);
        EXPECT_NE(FindEventCommandHandler(h, gEventCommandTable1), nullptr) << kEventCommandNames1[i];
        // No name is in both tables, so the order in which the tables are asked cannot change
        // which handler serves a command.
        EXPECT_EQ(FindEventCommandHandler(h, gEventCommandTable2), nullptr) << kEventCommandNames1[i];
    }
    for (uint16_t i = 0; i < kEventCommandCount2; ++i) {
        const uint32_t h = varo::CalcNameHash(kEventCommandNames2[i]);
        EXPECT_NE(FindEventCommandHandler(h, gEventCommandTable2), nullptr) << kEventCommandNames2[i];
        EXPECT_EQ(FindEventCommandHandler(h, gEventCommandTable1), nullptr) << kEventCommandNames2[i];
    }
}

// These are compared by address and not called. Their different return values keep the two
// functions distinct even for a linker that folds identical code.
uint8_t EventLookupHandlerA(const varo::EventCommandRecord*, varo::EventCommandContext*) { return 1; }
uint8_t EventLookupHandlerB(const varo::EventCommandRecord*, varo::EventCommandContext*) { return 2; }

// Hashes are ordered and compared unsigned: one at or above 2^31 sits last and is found; a hash
// between entries or past either end is not; an empty table gives its default.
TEST(EventCommandTables, LookupBisectsUnsignedHashes) {
    // Read as signed, 0x80000001 would be negative and sort before 0x10, so a signed comparison
    // would search the wrong half for the last two entries.
    const varo::EventCommandEntry entries[] = {{0x10u, &EventLookupHandlerA}, {0x7FFFFFFFu, &EventLookupHandlerA},
                                               {0x80000001u, &EventLookupHandlerB}, {0xFFFFFFF0u, &EventLookupHandlerB}};
    const varo::EventCommandTable table{entries, 4, nullptr};
    EXPECT_EQ(FindEventCommandHandler(0x80000001u, table), &EventLookupHandlerB);
    EXPECT_EQ(FindEventCommandHandler(0xFFFFFFF0u, table), &EventLookupHandlerB);
    EXPECT_EQ(FindEventCommandHandler(0x10u, table), &EventLookupHandlerA);
    // The misses lie before the first entry, between 0x7FFFFFFF and 0x80000001, and after the
    // last; each must give the table's null default, not a neighbour's handler.
    for (uint32_t miss : {0x0u, 0x80000000u, 0xFFFFFFFFu}) EXPECT_EQ(FindEventCommandHandler(miss, table), nullptr);
    const varo::EventCommandTable empty{entries, 0, &EventLookupHandlerA};
    EXPECT_EQ(FindEventCommandHandler(0x10u, empty), &EventLookupHandlerA);
}

TEST(EventCommandTables, AnInitialisedRecordHoldsSixteenNoneArguments) {
    // The start time of 2 and the added argument make the record differ from an initialised one,
    // so anything that survives the reset shows.
    EventCommand record = EventCommand::Make("CMND_EV_PLAY_EFFECT"_h, 2.0f);
    record.Add(varo::ParamValue::Int(5));
    EXPECT_EQ(&InitEventCommandRecord(record), &record);
    EXPECT_EQ(record.NameHash(), 0u);
    EXPECT_EQ(record.startTime, 0.0f);
    EXPECT_EQ(record.argumentCount, 0u);
    // Every slot is checked, although argumentCount is already 0: the reset has to rewrite the
    // slots as well as the count. Zero-filling would not be enough, since an empty argument has an
    // m_count of 1.
    for (const varo::ParamValue& argument : record.arguments) {
        EXPECT_EQ(argument.m_data, 0u);
        EXPECT_EQ(argument.m_type, varo::kParamNone);
        EXPECT_EQ(argument.m_count, 1u);
    }
}

}  // namespace
}  // namespace vesk
