// The script commands that ask about the current map and whether the main menu may save: each map
// kind against the field, battle and army sets, no field at all, the common limit that closes
// saving and the application's state bit; the battle mode, the saves a script leaves to the next
// map entry, the system-data save and the return to the title, and the layout positions of the
// game data.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/data/limit_config.h"
#include "game/data/maps/map_config.h"
#include "game/save/game_save_control.h"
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
    // Every result as text, joined by spaces.
    std::string Results(const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        if (luaL_dostring(L, code.c_str()) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            out += lua_isboolean(L, i) ? (lua_toboolean(L, i) ? "true" : "false") : lua_tostring(L, i);
        }
        return out;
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

TEST_F(MapStateCommands, BattleModeAndTheSavesLeftToTheNextMapEntry) {
    EXPECT_FALSE(Run("CMND_IS_BATTLE_MODE"));
    data.Data().phaseStatus.m_battleWord = 2;
    EXPECT_TRUE(Run("CMND_IS_BATTLE_MODE"));
    data.Data().phaseStatus.m_battleWord = 0;

    // Without a field the reservations cannot be left anywhere.
    EXPECT_FALSE(Run("CMND_SYSTEM_AUTO_SAVE_RESERVE"));
    EXPECT_EQ(Results("CMND_SYSTEM_CONTINUE_SAVE", ", 1"), "false");
    ShowMap(3);
    EXPECT_TRUE(Run("CMND_SYSTEM_AUTO_SAVE_RESERVE"));
    EXPECT_EQ(world->GetSceneState().autosaveMark, 1);
    EXPECT_EQ(Results("CMND_SYSTEM_CONTINUE_SAVE", ", 1"), "true");
    EXPECT_EQ(world->GetSceneState().continueSnapshotMark, 1);
    EXPECT_EQ(Results("CMND_SYSTEM_CONTINUE_SAVE", ", 7"), "true");  // another mode: nothing
    EXPECT_EQ(Results("CMND_SYSTEM_CONTINUE_SAVE", ""), "false");

    // Mode 0 takes the snapshot at once; the continue-save query reads whether one is held.
    struct StandingField final : ISaveFieldSource {
        bool GetSaveFieldState(SaveFieldState* out) override {
            out->mapId = 0x1234;
            return true;
        }
    } field;
    SetSaveFieldSource(&field);
    GameSaveControl& save = GetGameSaveControl();
    ASSERT_TRUE(InitGameSaveControl(save));
    EXPECT_FALSE(Run("CMND_SYSTEM_IS_CONTINUE_SAVE"));
    EXPECT_EQ(Results("CMND_SYSTEM_CONTINUE_SAVE", ", 0"), "true");
    EXPECT_TRUE(Run("CMND_SYSTEM_IS_CONTINUE_SAVE"));
    TermGameSaveControl(save);
    SetSaveFieldSource(nullptr);
    EXPECT_FALSE(Run("CMND_SYSTEM_IS_CONTINUE_SAVE"));
}

// The return to the title goes through the scene's service once a scene installs it, and the
// system-data save answers true even when it cannot start; the save itself is the save control's test.
TEST_F(MapStateCommands, TheSystemSaveAndTheReturnToTitleAnswerTrueWithOrWithoutTheirOwners) {
    EXPECT_TRUE(Run("CMND_SYSTEM_BACK_TITLE")) << "no scene service";
    static uint32_t returns = 0;
    returns = 0;
    SeqSceneServices services;
    services.returnToTitle = [] { ++returns; };
    const SeqSceneServices previous = SetSeqSceneServices(services);
    EXPECT_TRUE(Run("CMND_SYSTEM_BACK_TITLE"));
    EXPECT_EQ(returns, 1u);
    SetSeqSceneServices(previous);

    // No settings part to write here: the save cannot start, and the script is still answered true
    // and nothing is left busy.
    GameSaveControl& save = GetGameSaveControl();
    ASSERT_TRUE(InitGameSaveControl(save));
    EXPECT_TRUE(Run("CMND_SYSTEM_DATA_SAVE"));
    EXPECT_FALSE(IsAnySaveSlotBusy(save));
    TermGameSaveControl(save);
}

TEST_F(MapStateCommands, LayoutPositionsThroughTheirLayoutsPositionList) {
    // Layout 0x10 names positions 1..2 of the list: id 0x51 (a point and a shape), then id 0
    // (no position). Layout 0x20 names position 0, whose id no list holds.
    std::vector<LayoutPoint> points = {{0.0f, 0x51, 0, 1.0f, 2.0f, 3.0f, 0.5f}};
    std::vector<AreaShape> shapes(1);
    shapes[0].id = 0x51;
    shapes[0].x = -1.0f;
    shapes[0].yaw = 1.5f;
    std::vector<LayoutGroupPoint> ids = {{0x99}, {0x51}, {0}};
    std::vector<LayoutGroupInfo> layouts = {{0x10, 1, 2}, {0x20, 0, 1}};
    GDSLayoutConfig* table = data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    table->m_points.Init(points.data(), 1);
    table->m_shapes.Init(shapes.data(), 1);
    table->m_groupPoints.Init(ids.data(), 3);
    table->m_groupInfos.Init(layouts.data(), 2);
    EXPECT_EQ(Results("CMND_GET_LAYOUT_START_IDX", ", 16"), "false 0");  // not loaded yet
    table->MarkLoaded(nullptr, 0);

    struct Case {
        const char* command;
        const char* args;
        const char* results;
    };
    const Case cases[] = {
        {"CMND_GET_LAYOUT_START_IDX", ", 16", "true 1"},
        {"CMND_GET_LAYOUT_START_IDX", ", 0", "false 0"},
        {"CMND_GET_LAYOUT_POS_NUM", ", 16", "2"},
        {"CMND_GET_LAYOUT_POS_NUM", ", 17", "0"},
        {"CMND_GET_LAYOUT_POSR", ", 16, 0", "true 1 2 3 0.5"},
        {"CMND_GET_LAYOUT_POSR", ", 16, 0, true", "true -1 0 0 1.5"},
        {"CMND_GET_LAYOUT_POSR", ", 16, 1", "false 0 0 0 0"},  // position id 0
        {"CMND_GET_LAYOUT_POSR", ", 16, 2", "false 0 0 0 0"},  // past the list
        {"CMND_GET_LAYOUT_POSR", ", 16, -2", "false 0 0 0 0"},  // before it
        {"CMND_GET_LAYOUT_POSR", ", 32, 0", "false 0 0 0 0"},  // an id no list holds
        {"CMND_GET_LAYOUT_POSR", ", 17, 0", "false 0 0 0 0"},  // no such layout
        {"CMND_GET_LAYOUT_POSR", ", 16", "false 0 0 0 0"},  // too few
        {"CMND_GET_LAYOUT_POSR_USE_IDX", ", 0, 1", "true 1 2 3 0.5"},
        {"CMND_GET_LAYOUT_POSR_USE_IDX", ", -1, 2", "true 1 2 3 0.5"},  // -1 + 2
        {"CMND_GET_LAYOUT_POSR_USE_IDX", ", 2147483647, 2147483647", "false 0 0 0 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.command, c.args), c.results) << c.command << c.args;
    table->ClearLists();
}

}  // namespace
}  // namespace vesk
