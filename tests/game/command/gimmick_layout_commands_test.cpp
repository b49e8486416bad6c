// The gimmick script's layout readers over the layout table: a point by its name, a group's first
// index and count, and the positions that the groups' id list names by a base index and an offset.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/maps/map_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class GimmickLayoutCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        funcLuaMapGimmickCommand(L);
    }
    void TearDown() override { lua_close(L); }
    // The results in one line: booleans as true/false, numbers as Lua prints them.
    std::string Results(const char* command, const std::string& args) {
        const std::string code = "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash(command)) +
                                 args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            if (lua_isboolean(L, i)) {
                out += lua_toboolean(L, i) ? "true" : "false";
            } else {
                lua_pushvalue(L, i);
                out += lua_tostring(L, -1);
                lua_pop(L, 1);
            }
        }
        return out;
    }

    test::PlayDataRootFixture data;
    lua_State* L = nullptr;
};

TEST_F(GimmickLayoutCommands, PointsGroupsAndTheirPositions) {
    std::vector<LayoutPoint> points = {{0.0f, "gim_spot"_h, 0, 1.0f, 2.0f, 3.0f, 0.5f}};
    std::vector<AreaShape> shapes(2);
    shapes[0].id = 0x51;
    shapes[0].x = 4.0f;
    shapes[0].yaw = 1.5f;
    shapes[1].id = 0x52;
    shapes[1].z = -2.0f;
    // The id list: an unknown id, 0x51, 0x52, then an empty entry.
    std::vector<LayoutGroupPoint> ids = {{0x99}, {0x51}, {0x52}, {0}};
    std::vector<LayoutGroupInfo> groups = {{0x10, 1, 2}};
    GDSLayoutConfig* table = data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    table->m_points.Init(points.data(), 1);
    table->m_shapes.Init(shapes.data(), 2);
    table->m_groupPoints.Init(ids.data(), 4);
    table->m_groupInfos.Init(groups.data(), 1);
    EXPECT_EQ(Results("GimGetLayoutGroupPosR", ", 1, 0"), "false");  // not loaded yet
    table->MarkLoaded(nullptr, 0);

    struct Case {
        const char* command;
        const char* args;
        const char* results;
    };
    const Case cases[] = {
        {"GimGetLayoutData", ", 'gim_spot'", "1 2 3 0.5"},
        {"GimGetLayoutData", ", 'gim_nowhere'", "true"},
        {"GimGetLayoutData", ", 0", "true"},
        {"GimGetLayoutData", "", "false"},
        {"GimGetLayoutGroupInfo", ", 16", "1 2"},
        {"GimGetLayoutGroupInfo", ", 0", "false"},
        {"GimGetLayoutGroupInfo", ", 17", "false"},
        {"GimGetLayoutGroupInfo", "", "false"},
        {"GimGetLayoutGroupPosR", ", 1, 0", "4 0 0 1.5"},
        {"GimGetLayoutGroupPosR", ", 3, -1", "0 0 -2 0"},  // entry 2
        {"GimGetLayoutGroupPosR", ", 0, -1", "false"},
        {"GimGetLayoutGroupPosR", ", 2, 2", "false"},  // past the list
        {"GimGetLayoutGroupPosR", ", 0, 0", "true"},  // an id no record has
        {"GimGetLayoutGroupPosR", ", 3, 0", "true"},  // an empty entry
        {"GimGetLayoutGroupPosR", ", 1", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.command, c.args), c.results) << c.command << c.args;
    table->ClearLists();
}

}  // namespace
}  // namespace vesk
