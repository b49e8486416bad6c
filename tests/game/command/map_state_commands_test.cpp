// The script commands that ask about the current map and whether the main menu may save: each map
// kind against the field, battle and army sets, no field at all, the common limit that closes
// saving and the application's state bit.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/hash.h"
#include "game/command/lua_command_general.h"
#include "game/data/limit_config.h"
#include "game/data/map_config.h"
#include "game/world/game_world.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class MapStateCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        SetScnGameWorld(nullptr);
        varo::SetGlobalStateFlags(0);
    }
    bool Run(const char* command) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, lua_gettop(L)) != 0;
    }
    // The world shows one map of `kind`.
    void ShowMap(uint8_t kind) {
        m_maps.assign(1, MAP_DATA_INFO{});
        m_maps[0].mapId = 0x1234;
        m_maps[0].kind = kind;
        m_index.assign(1, 0);
        GDSMapConfig* table = data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table->m_maps.Init(m_maps.data(), 1);
        table->m_maps.AttachBlock(m_index.data(), 1);
        table->m_maps.SortIndexBlock();
        table->MarkLoaded(nullptr, 0);
        if (!world) world = std::make_unique<CScnGameWorld>();
        SetScnGameWorld(world.get());
        world->GetMapTables().activeMap = 1;
        world->GetMapTables().entries[1].dataId = 0x1234;
    }

    test::PlayDataRootFixture data;
    std::unique_ptr<CScnGameWorld> world;
    lua_State* L = nullptr;

private:
    std::vector<MAP_DATA_INFO> m_maps;
    std::vector<uint16_t> m_index;
};

TEST_F(MapStateCommands, EachMapKindBelongsToItsSets) {
    struct Case {
        uint8_t kind;
        bool field, battle, army;
    };
    const Case cases[] = {{1, false, false, false}, {2, false, true, false},  {3, true, false, false},
                          {4, false, true, false},  {5, false, false, false}, {6, true, false, true},
                          {7, true, false, false},  {8, false, true, false}};
    for (const Case& c : cases) {
        ShowMap(c.kind);
        EXPECT_EQ(Run("CMND_IS_CURRENT_FIELD_MAP"), c.field) << int(c.kind);
        EXPECT_EQ(Run("CMND_IS_CURRENT_BATTLE_MAP"), c.battle) << int(c.kind);
        EXPECT_EQ(Run("CMND_IS_CURRENT_ARMY_MAP"), c.army) << int(c.kind);
        EXPECT_EQ(Run("CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"), !c.battle) << int(c.kind);
    }
    // Without a field every answer is false.
    SetScnGameWorld(nullptr);
    for (const char* command : {"CMND_IS_CURRENT_FIELD_MAP", "CMND_IS_CURRENT_BATTLE_MAP",
                                "CMND_IS_CURRENT_ARMY_MAP", "CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"}) {
        EXPECT_FALSE(Run(command)) << command;
    }
}

TEST_F(MapStateCommands, TheMainMenuSaveClosesUnderItsLimitAndTheStateBit) {
    ShowMap(3);
    ASSERT_TRUE(Run("CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"));
    varo::SetGlobalStateFlags(varo::kGlobalStateNoMainMenuSave);
    EXPECT_FALSE(Run("CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"));
    varo::SetGlobalStateFlags(0x7F);  // the other bits leave it open
    EXPECT_TRUE(Run("CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"));

    // Limit 15 with a permitting condition that never holds restricts; limit 14 does not matter.
    std::vector<LimitRangeRecord> records = {{14, 0, 1}, {15, 0, 1}};
    std::vector<LimitConditionEntry> entries = {{1, nullptr}};
    GDSCommonLimitConfig* limits =
        data.Root().GetTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    limits->m_disclosures.Init(records.data(), 2);
    limits->m_disclosureData.Init(entries.data(), 1);
    limits->MarkLoaded(nullptr, 0);
    EXPECT_FALSE(Run("CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"));
    records[1].id = 16;
    EXPECT_TRUE(Run("CMND_SYSTEM_IS_SAVE_ENABLE_AT_MAINMENU"));
    limits->ClearLists();
}

}  // namespace
}  // namespace vesk
