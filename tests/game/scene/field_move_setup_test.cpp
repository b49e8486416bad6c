// Free movement's map-entry set-up on a world showing a named map: the visit flag and the map
// record's two flag bits; the autosave made only where it may be (asked for by the mark or by a
// link's arrival, not in a battle area, not on a dungeon floor, not while one is running), every
// mark cleared either way; and an autosave that cannot start told once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/maps/map_config.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_save_control.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/peek/game/scene/field/field_state_move_main_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

class MapEntrySetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        MAP_DATA_INFO map{};
        map.mapId = "w01"_h;
        map.code = "w01";
        map.kind = 2;
        map.flags = 0x3;  // the clock and the party step
        maps.push_back(map);
        index.resize(maps.size());
        GDSMapConfig& table = *data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(maps.data(), static_cast<uint32_t>(maps.size()));
        table.m_maps.AttachBlock(index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flg_visit_w01", 4}});
        SetScnGameWorld(world.get());
        world->GetMapTables().activeMap = 1;
        world->GetMapTables().entries[1].dataId = "w01"_h;
        InitInfoQueues(*world);
        GetScnStateTrg().ResetSceneRequests();
    }
    void TearDown() override {
        ClearAllInfoQueues(*world);
        SetScnGameWorld(nullptr);
        GetScnStateTrg().ResetSceneRequests();
        data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();
        ClearLastSaveFailure(GetGameSaveControl());
    }
    // The set-up on a fresh state; whether it started an autosave.
    bool RunSetup() {
        MoveMainState state;
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, 1.0f / 30.0f);
        MoveMainState::RunMapEntrySetup(state, context);
        m_hud = vesk::MoveMainStatePeek::GetHudFlags(state);
        return vesk::MoveMainStatePeek::IsSaveErrorPending(state);
    }

    test::PlayDataRootFixture data;
    std::unique_ptr<CScnGameWorld> world = std::make_unique<CScnGameWorld>();
    std::vector<MAP_DATA_INFO> maps;
    std::vector<uint16_t> index;
    FREE_MOVE_HUD_FLAGS m_hud;
};

TEST_F(MapEntrySetupTest, TheSetupRecordsTheVisitAndReadsTheMapsFlags) {
    const uint32_t visit = "flg_visit_w01"_h;
    ASSERT_FALSE(GetGlobalBitFlag(&visit));
    RunSetup();
    EXPECT_TRUE(GetGlobalBitFlag(&visit));
    EXPECT_EQ(m_hud.mapFlagTimer, 1);
    EXPECT_EQ(m_hud.mapFlagPartyStep, 1);
    EXPECT_EQ(m_hud.mainMenuLocked, 0);  // no limits loaded: nothing is locked
}

TEST_F(MapEntrySetupTest, TheAutosaveIsMadeOnlyWhereItMayBe) {
    enum Extra { kNone, kBattleArea, kFloor, kRunning };
    struct Case {
        uint8_t mark;
        uint32_t linkMap;
        Extra extra;
        bool saves;
    };
    GameSaveControl& save = GetGameSaveControl();
    const float entry[4] = {};
    for (const Case& c : {Case{1, 0, kNone, true}, Case{0, "w01"_h, kNone, true}, Case{0, "s81"_h, kNone, false},
                          Case{1, 0, kBattleArea, false}, Case{0, "w01"_h, kFloor, false}, Case{1, 0, kRunning, false}}) {
        WORLD_SCENE_STATE& bytes = world->GetSceneState();
        bytes.autosaveMark = c.mark;
        bytes.autosaveMap = c.linkMap;
        if (c.extra == kBattleArea) data.Data().partyStatus.work.battle.encounterId = 7;
        if (c.extra == kFloor) { ASSERT_TRUE(EnterRandomDungeon("w01"_h, entry)); }
        if (c.extra == kRunning) save.slots[0] = SaveRequestSlot{9, nullptr, 0, kSaveUseAutoSave};
        EXPECT_EQ(RunSetup(), c.saves) << int(c.mark) << " " << c.linkMap << " " << c.extra;
        EXPECT_EQ(bytes.autosaveMark, 0);
        EXPECT_EQ(bytes.autosaveMap, 0u);
        data.Data().partyStatus.work.battle.encounterId = 0;
        InitRandomDungeonManager();
        save.slots[0] = SaveRequestSlot{};
    }
}

// Without a save service the autosave cannot start; the state tells it on the general window
// at its next frame, once.
TEST_F(MapEntrySetupTest, AnAutosaveThatCannotStartIsToldOnce) {
    world->GetSceneState().autosaveMark = 1;
    MoveMainState state;
    auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, 1.0f / 30.0f);
    MoveMainState::RunMapEntrySetup(state, context);
    ASSERT_TRUE(vesk::MoveMainStatePeek::IsSaveErrorPending(state));
    ASSERT_FALSE(IsAnySaveSlotBusy(GetGameSaveControl()));
    InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
    auto told = [&] { return GetWaitingInfoMessageCount(general) + (IsGeneralWindowBusy(*world) ? 1u : 0u); };
    state.Update(context);
    EXPECT_FALSE(vesk::MoveMainStatePeek::IsSaveErrorPending(state));
    EXPECT_EQ(told(), 1u);
    state.Update(context);
    EXPECT_EQ(told(), 1u);
}

// On a field map the set-up sends every funya squad leader the appear command with "RESET" 0.
TEST_F(MapEntrySetupTest, TheFunyaSquadLeadersAreResetOnAFieldMap) {
    ClearFunyaUnits();
    ASSERT_TRUE(CreateFunyaManager());
    CFunyaManager& funya = *GetFunyaManager();
    const CharaHandle squad = CreateCharaStatus(1, 0x5001, 1);
    GetCharaStatus(squad)->status->funyaNum = 1;
    ASSERT_TRUE(GetGameDataContainer()->partyStatus.SetPartyFunya(squad, 1));
    funya.UpdatePartyFunyaSquads(false);
    const uint32_t leader = funya.GetSquad(1)->members[0];
    ASSERT_NE(GetFunyaUnit(leader), nullptr);
    ASSERT_EQ(FindFunyaCommand(funya.GetCommandContext(), kFunyaCmdAppear, leader), nullptr);
    RunSetup();
    const FUNYA_CMD* command = FindFunyaCommand(funya.GetCommandContext(), kFunyaCmdAppear, leader);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(GetCmdParamInt(command->params, "RESET"_h), 0);
    DestroyFunyaManager();
    ClearFunyaUnits();
}

}  // namespace
}  // namespace vesk
