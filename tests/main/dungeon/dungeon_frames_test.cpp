// Random dungeons and army missions over the program's frames, on a field resting in free
// movement: floors, their gauge and heads-up, dungeon scripts and the army battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera_list.h"
#include "engine/file/preload_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/object.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_queued_value.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/easy_route.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/easy_action.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/dungeon/random_dungeon_orb_mission_config.h"
#include "game/data/dungeon/random_map_config.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/record_lookups.h"
#include "game/funya/funya_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/map/gimmicks/tbox_sp_effect.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/menu/menu_access.h"
#include "game/save/game_data_container.h"
#include "game/save/labyrinth_state_table.h"
#include "game/save/orb_mission_state.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "tests/support/army_fight.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"
#include "tests/support/peek/game/funya/funya_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class DungeonFrames : public test::ProgramFrames {
protected:
    DungeonFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// The random map table loaded as the program stages it, into the dungeon group's memory area: that
// area keeps no block groups, so the list gets no index block, and the floor builder's lookup
// finds each map by a walk over the records (it found none while it read only the index).
TEST_F(DungeonFrames, TheRandomMapTableStagedInTheProgramsAreaFindsItsMapsWithoutAnIndexBlock) {
    constexpr uint8_t kDungeonTableArea = 13;
    cfgw::Writer w;
    w.Entry("RANDOM_MAP_DATA_INFO_LIST_BEG").Int(2).Int(1);
    w.Entry("RANDOM_MAP_DATA_INFO").Int(7).Str("Cave");
    w.Entry("RANDOM_MAP_DATA_INFO").Int(3).Str("Hall");
    w.Entry("RANDOM_MAP_DATA_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    vesk::GDSRandomMapConfig table;
    ASSERT_TRUE(vesk::GDSRandomMapConfig::GetLoadCallback()(kDungeonTableArea, &table, image.data(),
                                                           static_cast<uint32_t>(image.size())));
    EXPECT_EQ(table.m_maps.GetIndex(), nullptr);
    for (const auto& [id, name] : {std::pair<uint32_t, const char*>{7, "Cave"}, {3, "Hall"}}) {
        const vesk::RandomMapRecord* map = table.FindRandomMap(id);
        ASSERT_NE(map, nullptr) << id;
        EXPECT_STREQ(map->name, name);
    }
    EXPECT_EQ(table.FindRandomMap(4), nullptr);
    table.Release();
}

// A random dungeon floor in the program's field: free movement grows the danger gauge with the
// frames and the compass key switches the compass; the event state flies the special box's orbs,
// counting the floor's momodama down.
TEST_F(DungeonFrames, AFloorGrowsItsGaugeTakesTheCompassKeyAndFliesTheOrbsInTheEventState) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* env = vesk::GetGameDataRoot()->GetTable<vesk::GDSRandomDungeonEnvConfig>(
        vesk::GameDataSlot::RandomDungeonEnvConfig);
    ASSERT_FALSE(env->IsLoaded());  // the sample data has no dungeon tables: one second per percent
    env->m_valueSlots[0] = 1.0f;
    env->MarkLoaded(nullptr, 0);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("town"_h, entry));
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    floor->floorNumber = 2;
    floor->lastFloor = 9;
    ASSERT_NE(FieldControl(), nullptr);

    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    ASSERT_TRUE(vesk::OpenRandomDungeonMenu());
    Frames(30);
    EXPECT_GT(floor->dangerGauge, 0.2f);  // about half a second of frames
    EXPECT_LT(floor->dangerGauge, 1.0f);
    EXPECT_EQ(floor->compassOn, 0);
    // The floor's step hands its values to the heads-up screen the menu controller made.
    const vesk::CMenuRandomDungeon* hud = vesk::GetRandomDungeonMenu();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetValues().floor.value, 2);
    EXPECT_EQ(hud->GetValues().dangerLevel.value, floor->dangerLevel);
    EXPECT_EQ(hud->GetValues().gaugeTenths.value, static_cast<int16_t>(std::floor(floor->dangerGauge * 10.0f)));
    PressKey(0x43);
    EXPECT_EQ(floor->compassOn, 1);

    vesk::TBoxTable& boxes = world->GetMapObjects().GetTables()->tboxes;
    const uint32_t savedCount = boxes.count;
    if (boxes.count == 0) boxes.count = 1;
    vesk::TBoxInfo& box = boxes.At(0);
    const vesk::TBoxInfo saved = box;
    box.id = "orb_box"_h;
    floor->momodama = 50;
    floor->tboxEffect.Init();
    const uint32_t id = vesk::RunAllOrbTBoxEvent("orb_box"_h);
    ASSERT_NE(id, 0u);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    Frames(20);
    ASSERT_NE(floor->tboxEffect.GetEffect(id), nullptr);
    EXPECT_GT(floor->tboxEffect.GetEffect(id)->elapsed, 0.0f);  // the event state leaves when no event runs
    EXPECT_LT(floor->momodama, 50);

    vesk::StopAllOrbTBoxEvent(id);
    box = saved;
    boxes.count = savedCount;
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::InitRandomDungeonManager();
    env->m_valueSlots[0] = 0.0f;
    env->ClearLoaded();
    SettleField(*field);
}

// A dungeon script's escape in the program's field: the command files the jump back to where the
// party entered from, free movement takes it into the map jump, and leaving the labyrinth for a
// field map ends the dungeon.
TEST_F(DungeonFrames, ADungeonScriptsEscapeJumpsBackToTheEntryMapAndEndsTheDungeon) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const float entry[4] = {1.0f, 0.0f, 2.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    vesk::GetScnStateTrg().ResetSceneRequests();
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_RD_ESCAPE")) + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);
    EXPECT_EQ(vesk::GetScnStateTrg().m_mapJump.destinationMap, static_cast<uint32_t>("sample_map"_h));

    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    EXPECT_NE(std::find(states.begin(), states.end(), vesk::kFieldStateMapJump), states.end());
    EXPECT_EQ(states.back(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetRandomDungeonFloor(), nullptr);  // a field map ends the dungeon
    EXPECT_EQ(vesk::GetScnStateTrg().m_mapJump.state, vesk::kRequestNone);
}

// The army battle over the booted field: once its fight runs, each of the program's frames runs
// the army AI jobs, which move a group along its easy route from the group's position, and steps
// the army characters' easy-action players; the mission's end takes the route list with it.
TEST_F(DungeonFrames, TheArmyBattlesFramesMoveAGroupAlongItsRoute) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);

    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    for (int i = 0; i < 30 && vesk::FindScene("SceneArmyBattle"_h) == nullptr; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    Frames(10);
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    // What the mission's set-up and briefing would do: a group on a route, the fight started.
    cfgw::Writer w;
    w.Entry("ROUTE_TYPE").Int(0);
    w.Entry("POINT_MAX").Int(2);
    w.Entry("POINT").Float(0.0f).Float(0.0f).Float(0.0f);
    w.Entry("POINT").Float(0.0f).Float(0.0f).Float(8.0f);
    const std::vector<uint8_t> image = w.Build();
    vesk::RES_EASY_ROUTE_DATA route;
    ASSERT_TRUE(vesk::ReadEasyRouteData(&route.route, image.data(), static_cast<uint32_t>(image.size()), 36));
    vesk::EaRouteRegistry& registry = data->routes.GetRegistry();
    vesk::EASY_ROUTE_DATA* entry = registry.GetElement(registry.InsertKey("frames_path"_h));
    ASSERT_NE(entry, nullptr);
    entry->data = &route;
    route.AddRef();
    ASSERT_NE(vesk::AddArmyGroup(*data, "frames_group"_h, TVector3(), 0.0f), 0u);
    ASSERT_TRUE(vesk::SetArmyGroupRoute(*data, "frames_group"_h, "frames_path"_h));
    vesk::test::StartArmyFight(*data);
    Frames(2);
    EXPECT_EQ(data->ai.enabled, 1);
    vesk::ARMY_BTL_GROUP* group = vesk::FindArmyTroopById(*data, "frames_group"_h);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->movePoint.z, 8.0f);  // point 0 reached at once: on to point 1
    group->position = TVector3(0.0f, 0.0f, 8.0f);
    Frames(1);
    EXPECT_EQ(group->movePoint.z, 0.0f);  // a loop: back to point 0

    data->currentState = vesk::kArmyStateNone;  // the mission ends
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i)
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);  // its route list went with it
    route.Release();
}

// A battle of the labyrinth fought through the program's frames: entering the battle area hands
// the battle the value a script queued and draws the floor's orb missions before the party takes
// up battle mode, and leaving it reports the missions the field watches (a battle never marked 2
// and always marked 3, no palette command used) with their orbs.
TEST_F(DungeonFrames, ALabyrinthBattleDrawsItsOrbMissionsAndLeavingItReportsThem) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::OrbMissionState& orbs = vesk::GetOrbMissionState();
    const vesk::OrbMissionState kept = orbs;
    // Missions 0, 4 and 1 (groups 1, 2 and 3) are the only ones to draw; rank 3 earns 6 orbs.
    auto* table = vesk::GetGameDataRoot()->GetTable<vesk::GDSRandomDungeonOrbMission>(
        vesk::GameDataSlot::RandomDungeonOrbMissionConfig);
    ASSERT_FALSE(table->IsLoaded());  // the sample data has no dungeon tables
    std::vector<vesk::RandomDungeonOrbMissionRecord> missions(vesk::OrbMissionState::kMissions);
    for (uint32_t i = 0; i < missions.size(); ++i) {
        const uint8_t group = i == 4 ? 2 : i == 1 ? 3 : 1;
        const uint8_t drawable = i <= 1 || i == 4 ? 1 : 0;
        missions[i] = {orbs.nameHashes[i], 0, {group, drawable, 0, 3, 3, 1, 0}};
    }
    std::vector<vesk::RandomDungeonOrbMissionRate> rates = {{{3, 6, 8}}};
    table->m_missions.Init(missions.data(), static_cast<uint32_t>(missions.size()));
    table->m_rates.Init(rates.data(), 1);
    table->MarkLoaded(nullptr, 0);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("town"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = vesk::kLabyrinthDungeonId;
    vesk::GetRandomDungeonFloor()->floorNumber = 12;
    vesk::LabyrinthStateTable& labyrinth = vesk::GetLabyrinthStateTable();
    const vesk::LabyrinthStateTable keptLabyrinth = labyrinth;
    labyrinth.Refresh();
    labyrinth.Finish();  // the floor's build set up its entries (no gimmick marks)

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(1);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* fight = generator->AddGenerateGroup("frames_orb_battle"_h, vesk::kGenerateGroupField);
    ASSERT_NE(fight, nullptr);
    fight->alive = 1;
    fight->quota = 1;
    vesk::AddQueuedBattleValue(4);  // a script's value for the coming battle
    ASSERT_TRUE(generator->SetGroupActive(fight->id, true));
    Frames(2);
    const vesk::PartyBattleStatus& status = vesk::GetGameDataContainer()->partyStatus.work.battle;
    ASSERT_EQ(status.encounterId, static_cast<uint32_t>("frames_orb_battle"_h));
    EXPECT_EQ(vesk::GetBattleManager()->queuedBattleValue, 4);
    EXPECT_EQ(vesk::GetGameDataContainer()->battleOutcome.queuedBattleValue, 0);
    ASSERT_TRUE(vesk::HasOrbMissionSlots(orbs));
    EXPECT_EQ(orbs.slots[0].missionId, orbs.nameHashes[0]);
    EXPECT_EQ(orbs.slots[1].missionId, orbs.nameHashes[4]);
    EXPECT_EQ(orbs.slots[2].missionId, orbs.nameHashes[1]);
    EXPECT_EQ(orbs.slots[0].fulfilled, 0);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->orbMarks.running, 1);

    ASSERT_TRUE(generator->SetGroupActive("frames_orb_battle"_h, false));
    Frames(2);
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_EQ(battle->orbMarks.running, 0);
    EXPECT_EQ(vesk::GetOrbMissionSlotFulfilled(orbs, 0), 1);
    EXPECT_EQ(vesk::GetOrbMissionSlotFulfilled(orbs, 1), 1);
    EXPECT_EQ(vesk::GetOrbMissionSlotFulfilled(orbs, 2), 1);  // no palette command was used
    EXPECT_EQ(vesk::GetOrbMissionSlotOrbs(orbs, 0), 6u);

    generator->Reset();
    vesk::InitRandomDungeonManager();
    labyrinth = keptLabyrinth;
    table->ClearLists();
    table->ClearLoaded();
    orbs = kept;
    SettleField(*field);
}

// The program's dungeon init state, on leaving for the floor, lays the floor happening's Funya
// buff on the squads: the world keeps the buff and the funya manager takes it as its map
// passive set.
TEST_F(DungeonFrames, TheDungeonInitStateLaysTheHappeningsFunyaBuffOnTheSquads) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(funya, nullptr);
    auto* env = vesk::GetGameDataRoot()->GetTable<vesk::GDSRandomDungeonEnvConfig>(
        vesk::GameDataSlot::RandomDungeonEnvConfig);
    ASSERT_FALSE(env->IsLoaded());  // the sample data has no dungeon tables
    const vesk::RandomDungeonTopicSlot savedSlot = env->m_topicSlots[3];
    env->m_topicSlots[3].hashes[3] = "rd_buff"_h;
    env->MarkLoaded(nullptr, 0);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    vesk::GetRandomDungeonFloor()->happening = 3;

    ChangeFieldState(*field, vesk::kFieldStateRandomDungeonInit);
    const std::vector<uint8_t> states = RunFieldStates(*field);
    EXPECT_EQ(states.front(), vesk::kFieldStateRandomDungeonInit);
    EXPECT_NE(states.back(), vesk::kFieldStateRandomDungeonInit);
    EXPECT_EQ(world->GetFunyaBuff(), static_cast<uint32_t>("rd_buff"_h));
    EXPECT_EQ(vesk::FunyaManagerPeek::GetMapPassiveSetId(*funya), static_cast<uint32_t>("rd_buff"_h));

    vesk::InitRandomDungeonManager();
    world->SetFunyaBuff(0);
    vesk::ApplyFunyaBuffs();
    EXPECT_EQ(vesk::FunyaManagerPeek::GetMapPassiveSetId(*funya), 0u);
    env->m_topicSlots[3] = savedSlot;
    env->ClearLoaded();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A dungeon script opens a treasure box in the program's field: the box's item is granted and
// told, the box is opened and counted, and a locked box stays closed.
TEST_F(DungeonFrames, ADungeonScriptOpensATreasureBoxAndALockedOneStaysClosed) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    auto* config = vesk::GetGameDataRoot()->GetTable<vesk::GDSOneplaceConfig>(vesk::GameDataSlot::OneplaceConfig);
    ASSERT_TRUE(config->IsLoaded());
    ASSERT_GT(config->m_boxes.GetCount(), 0u);
    const uint32_t boxId = config->m_boxes.Data()[0].id;
    vesk::TBoxTable& boxes = world->GetMapObjects().GetTables()->tboxes;
    const auto savedBoxes = std::make_unique<vesk::TBoxTable>(boxes);
    // The box the map placed under that id, else a free record.
    vesk::TBoxInfo* placed = vesk::FindTBox(boxId);
    vesk::TBoxInfo& box = placed != nullptr ? *placed : boxes.At(boxes.count < 1020 ? boxes.count : 1000);
    box = vesk::TBoxInfo{};
    box.id = boxId;
    box.boxType = 2;
    vesk::CGDDPlayData& play = vesk::GetGameDataContainer()->playData;
    const uint16_t openedBefore = play.m_Permanent.m_GetTBox;

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    auto open = [&](bool taken) {
        const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_RD_OPEN_TBOX")) + ", " +
                                 std::to_string(boxId) + (taken ? ", true)" : ")");
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        EXPECT_TRUE(lua_toboolean(L, -1));
        lua_settop(L, 0);
    };
    open(false);
    Frames(2);
    EXPECT_EQ(box.opened, 0);  // locked
    box.boxType = 1;
    open(true);  // the contents were taken by the box's own script
    Frames(2);
    EXPECT_EQ(box.opened, 1);
    EXPECT_EQ(play.m_Permanent.m_GetTBox, std::min<uint16_t>(openedBefore + 1, 9999));
    lua_close(L);

    boxes = *savedBoxes;
    play.m_Permanent.m_GetTBox = openedBefore;
}

// The program's main sequence command table carries the random dungeon's commands: a sequence's
// momodama and danger commands, found by their numbers, act on the floor the program holds.
TEST_F(DungeonFrames, TheMainSequenceTableRunsTheDungeonsMomodamaAndDangerCommands) {
    ASSERT_NE(EnterField(), nullptr);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    auto run = [&](int32_t id, int32_t argument) {
        const SequenceCommandFn command =
            vesk::FindSeqCommand(id, vesk::GetMainSeqCommandEntries(), vesk::kMainSeqCommandCount, nullptr);
        EXPECT_NE(command, nullptr) << id;
        ExprContext frame{};
        ExprValue arg{};
        arg.SetInt(argument);
        ExprValue result{};
        EXPECT_EQ(command != nullptr ? command(&result, frame, &arg, 1) : 0, vesk::seq_cmd::kSeqCommandDone) << id;
        return result.ToFloat();
    };
    run(10484, 5000);
    EXPECT_EQ(floor->momodama, 999);
    run(10486, 120);
    EXPECT_FLOAT_EQ(floor->dangerGauge, 100.0f);
    run(10485, 3);
    EXPECT_EQ(floor->dangerLevel, 3);
    EXPECT_FLOAT_EQ(run(10490, 0), 1.0f);
    Frames(2);
    vesk::InitRandomDungeonManager();
}

// An army battle over the program's field: once the mission is set up the army's own player
// character leads field party slot 0 and is the object the field looks at; when the mission is
// over the field has its leader back in slot 0, looks at it again and resumes free movement.
TEST_F(DungeonFrames, TheArmysPlayerLeadsTheMissionAndTheFieldGetsItsLeaderBack) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    const uint32_t leader = world->GetPartyHandle(0);
    ASSERT_NE(world->GetMapObjects().FindMapObjectByHandle(leader), nullptr);
    ASSERT_EQ(world->GetPlayerHandle(), leader);
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_army_player";
    const uint32_t armyPlayer = world->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(armyPlayer, 0u);

    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    for (int i = 0; i < 30 && vesk::GetArmyBattleManager().m_pData == nullptr; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->resultTableBuilt, 0);  // still setting the mission up
    data->playerObjectHandle = armyPlayer;
    auto sceneState = [] {
        const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
        return scene != nullptr ? scene->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 60 && sceneState() != vesk::kArmySceneMain; ++i) Frames(1);
    ASSERT_EQ(sceneState(), vesk::kArmySceneMain);
    EXPECT_EQ(world->GetPartyHandle(0), armyPlayer);
    EXPECT_EQ(world->GetPlayerHandle(), armyPlayer);
    EXPECT_EQ(world->GetSceneState().savedPartySlot.objectHandle, leader);
    Frames(5);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateArmyBattle);

    data->currentState = vesk::kArmyStateNone;  // the mission ends
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneArmyBattle"_h), nullptr);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);
    EXPECT_EQ(world->GetPartyHandle(0), leader);
    EXPECT_EQ(world->GetPlayerHandle(), leader);
    world->GetMapObjects().DeleteMapObject(armyPlayer);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The program's dungeon init state shows the floor just entered and its danger on the dungeon's
// heads-up as it hands the field back: the heads-up it opened held neither before.
TEST_F(DungeonFrames, TheDungeonInitStatesEndShowsTheFloorAndItsDangerOnTheHeadsUp) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;
    vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
    ASSERT_NE(floor, nullptr);
    floor->floorNumber = 4;
    floor->dangerLevel = 3;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateRandomDungeonInit);
    uint8_t floorShownBefore = 0;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        if (const vesk::CMenuRandomDungeon* menu = vesk::GetRandomDungeonMenu())
            floorShownBefore = std::max(floorShownBefore, menu->GetValues().floor.value);
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateRandomDungeonInit);
    const vesk::CMenuRandomDungeon* menu = vesk::GetRandomDungeonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(floorShownBefore, 0);
    EXPECT_EQ(menu->GetValues().floor.value, 4);
    EXPECT_EQ(menu->GetValues().dangerLevel.value, 3);

    vesk::InitRandomDungeonManager();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A return to a dungeon floor (its entry mark set, no entry block of its own) in the program's
// frames: the floor's start leaves the dungeon's heads-up to free movement's map-entry set-up,
// which opens it and clears the deferred mark; the entry fields are zeroed, the mark kept until
// then.
TEST_F(DungeonFrames, AReturnToADungeonFloorLeavesItsHeadsUpToFreeMovementsSetUp) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    Frames(1);
    ASSERT_FALSE(vesk::IsMenuScreenOpen(vesk::kRandomDungeonMenuName));
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::RandomDungeonManager& dungeon = vesk::GetRandomDungeonState();
    dungeon.dungeonId = "rd_sample"_h;
    dungeon.entry.mark = 1;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateRandomDungeonInit);
    EXPECT_EQ(dungeon.deferredHud, 1);
    bool openedByTheFloorsStart = false;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        openedByTheFloorsStart = openedByTheFloorsStart || vesk::IsMenuScreenOpen(vesk::kRandomDungeonMenuName);
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    Frames(2);  // a set-up deferred to the first free frame has run by now
    EXPECT_FALSE(openedByTheFloorsStart);
    EXPECT_TRUE(vesk::IsMenuScreenOpen(vesk::kRandomDungeonMenuName));
    EXPECT_EQ(dungeon.deferredHud, 0);
    EXPECT_EQ(dungeon.entry.mark, 0);
    EXPECT_EQ(world->GetSceneState().dungeonArrival, 0);  // taken by the set-up on the floor

    vesk::InitRandomDungeonManager();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The program's dungeon init state lets go of a chase camera hold left by the way in as it hands
// the field back (as a battle's end on the floor leaves one), so the camera follows the party on
// the new floor.
TEST_F(DungeonFrames, TheDungeonInitStatesEndLetsTheChaseCamerasHoldGo) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    ASSERT_NE(chase, nullptr);
    const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
    vesk::GetRandomDungeonState().dungeonId = "rd_sample"_h;

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateRandomDungeonInit);
    bool heldWhileEntering = false;
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
        for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
            if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
        }
        chase->SetLockMove(true);  // the way in keeps asking for the hold, up to the last frame
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
        heldWhileEntering = heldWhileEntering || vesk::CameraCtrlChasePeek::GetLockMove(*chase);
    }
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateRandomDungeonInit);
    EXPECT_TRUE(heldWhileEntering);
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::GetLockMove(*chase));
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::IsHolding(*chase));

    chase->SetLockMove(false);
    vesk::InitRandomDungeonManager();
    vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A dungeon floor's way in over the program's frames: the dungeon init state reports the floor
// number to the dungeon as it ends and marks the party's squads started; free movement's map-entry
// set-up then runs the floor's arrival step once, telling it whether that set-up opened the
// deferred heads-up (a return to the floor with the entry mark) or the init state did. Free
// movement's end tells the floor whether the field goes on: not with an event asked for.
TEST_F(DungeonFrames, ADungeonFloorsWayInReportsItsNumberAndRunsItsArrivalOnce) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "entry mark set" : "entry mark clear");
        const float entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ASSERT_TRUE(vesk::EnterRandomDungeon("sample_map"_h, entry));
        vesk::RandomDungeonManager& dungeon = vesk::GetRandomDungeonState();
        dungeon.dungeonId = "rd_sample"_h;
        dungeon.reportedFloor = 0;
        dungeon.entry.mark = deferred ? 1 : 0;
        vesk::RandomDungeonFloor* floor = vesk::GetRandomDungeonFloor();
        ASSERT_NE(floor, nullptr);
        ChangeFieldState(*field, vesk::kFieldStateRandomDungeonInit);
        for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateRandomDungeonInit; ++i) {
            for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
                vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
                if (object != nullptr) object->loadState = vesk::kMapObjectLoadReady;
            }
            ASSERT_TRUE(RunFrame(kFirstFrameTime));
        }
        ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateRandomDungeonInit);
        EXPECT_EQ(dungeon.reportedFloor, vesk::GetRandomDungeonFloorNumber());
        EXPECT_GE(dungeon.reportedFloor, 1);
        if (vesk::CFunyaManager* funya = vesk::GetFunyaManager()) {
            for (uint32_t slot = 1; slot <= vesk::kFunyaSquadCount; ++slot) {
                const vesk::FUNYA_SQUAD* squad = funya->GetSquad(slot);
                if (squad != nullptr && squad->slot != 0) { EXPECT_EQ(squad->started, 1) << slot; }
            }
        }
        for (int i = 0; i < 300 && floor->arrivals == 0; ++i) Frames(1);
        EXPECT_EQ(floor->arrivals, 1u);
        EXPECT_EQ(floor->arrivalHudHandled, deferred ? 1 : 0);
        EXPECT_EQ(world->GetSceneState().dungeonArrival, 0);
        Frames(3);
        EXPECT_EQ(floor->arrivals, 1u);  // once per way in

        ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);  // free movement ends with nothing asked for
        EXPECT_EQ(floor->fieldContinues, 1);
        vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);
        EXPECT_EQ(floor->fieldContinues, 0);
        vesk::GetScnStateTrg().ResetSceneRequests();

        if (vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera()) chase->SetLockMove(false);
        vesk::InitRandomDungeonManager();
        vesk::CloseMenuScreen(vesk::kRandomDungeonMenuName);
        SettleField(*field);
    }
}

// The army battle's set-up over the booted field, on the sample mission "mi0100": the program's
// frames run the mission's loads, so every member of its troops has its character and its figure's
// part preloaded and the troops' path is registered with the battle's route list before the fight
// starts; the mission's end lets the preloads go with the data block.
TEST_F(DungeonFrames, TheArmyBattlesSetUpPreloadsItsTroopsAndRegistersItsPaths) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const uint32_t requestsBefore = GetPreLoadManager().GetRequestCount(5);
    vesk::GetArmyBattleManager().m_missionId = "mi0100"_h;
    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    for (int i = 0; i < 30 && vesk::FindScene("SceneArmyBattle"_h) == nullptr; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 240 && scene->m_machine.GetCurrentNumber() != vesk::kArmySceneMain; ++i)
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), vesk::kArmySceneMain);
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);

    // The sample's two troops are led by "para_test_raider" and "para_test_pikeman".
    std::vector<uint32_t> preloaded;
    for (const uint32_t paramId : {"para_test_raider"_h, "para_test_pikeman"_h}) {
        const vesk::CHARA_PARAM_INFO* param = vesk::GetCharaParam(paramId);
        ASSERT_NE(param, nullptr) << paramId;
        const vesk::CHARA_BASE_INFO* base = vesk::GetCharaBase(param->charaBaseId);
        ASSERT_NE(base, nullptr) << paramId;
        for (const uint32_t id : {param->charaBaseId, static_cast<uint32_t>(base->partIds[1])}) {
            if (id != 0 && std::find(preloaded.begin(), preloaded.end(), id) == preloaded.end()) preloaded.push_back(id);
        }
    }
    ASSERT_FALSE(preloaded.empty());
    for (const uint32_t id : preloaded) EXPECT_NE(GetPreLoadManager().Find(id, 5), nullptr) << id;
    EXPECT_GE(GetPreLoadManager().GetRequestCount(5), requestsBefore + static_cast<uint32_t>(preloaded.size()));
    EXPECT_NE(data->routes.GetRegistry().FindByKey(CalcNameHash("path_a")), nullptr);

    data->currentState = vesk::kArmyStateNone;  // the mission ends
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i)
        ASSERT_TRUE(RunFrame(kFirstFrameTime));
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);
    for (const uint32_t id : preloaded) EXPECT_EQ(GetPreLoadManager().Find(id, 5), nullptr) << id;
    EXPECT_EQ(GetPreLoadManager().GetRequestCount(5), requestsBefore);
    vesk::GetArmyBattleManager().m_missionId = 0;
}


// Stands in for one memory area and refuses blocks of one size; everything else goes to the area.
class RefusingOneSize final : public IAllocator {
public:
    RefusingOneSize(IAllocator* area, uint64_t refusedSize) : m_area(area), m_refusedSize(refusedSize) {}
    void* Allocate(ALLOC_REQUEST& request) override {
        if (request.size == m_refusedSize) return nullptr;
        return m_area->Allocate(request);
    }
    uint32_t Free(void* pointer) override { return m_area->Free(pointer); }
    void* BeginGroup(ALLOC_REQUEST& request) override { return m_area->BeginGroup(request); }
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST& request) override { return m_area->BeginGroupOn(pointer, request); }
    uint32_t EndGroup() override { return m_area->EndGroup(); }
    bool SupportsGroups() const override { return m_area->SupportsGroups(); }
    bool Contains(const void* pointer) const override { return m_area->Contains(pointer); }
    const char* GetName() const override { return m_area->GetName(); }
    uint32_t GetId() const override { return m_area->GetId(); }
    uintptr_t GetBase() const override { return m_area->GetBase(); }
    uint32_t GetSize() const override { return m_area->GetSize(); }
    uint32_t GetUsedSize() const override { return m_area->GetUsedSize(); }
    uint32_t GetBlockCount() const override { return m_area->GetBlockCount(); }
    uint32_t GetLargestFree(uint32_t alignment) const override { return m_area->GetLargestFree(alignment); }
    uint32_t GetReserved1() const override { return m_area->GetReserved1(); }
    uint32_t GetReserved2() const override { return m_area->GetReserved2(); }

private:
    IAllocator* m_area;
    uint64_t m_refusedSize;
};

// Puts an area's allocator back when the test ends, whatever way it ends.
struct AreaSwap {
    AreaSwap(uint8_t id, IAllocator* replacement) : id(id), saved(AllocatorTable.entries[id]) {
        AllocatorTable.entries[id] = replacement;
    }
    ~AreaSwap() { AllocatorTable.entries[id] = saved; }
    uint8_t id;
    IAllocator* saved;
};

// An army battle whose data block memory area 36 refuses can never load: the scene reports it
// once and ends, and the field that waits for it comes back to free movement.
TEST_F(DungeonFrames, AnArmyBattleWhoseBlockIsRefusedEndsAtOnceAndTheFieldGoesOn) {
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(AllocatorTable.entries[36], nullptr);
    const uint32_t reports = GetBadDataReportCount();
    {
        RefusingOneSize refusing(AllocatorTable.entries[36], sizeof(vesk::CArmyBattleData));
        AreaSwap swap(36, &refusing);
        ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
        bool sceneSeen = false;
        for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
            ASSERT_TRUE(RunFrame(kFirstFrameTime));
            sceneSeen = sceneSeen || vesk::FindScene("SceneArmyBattle"_h) != nullptr;
        }
        EXPECT_TRUE(sceneSeen);
    }
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_EQ(vesk::FindScene("SceneArmyBattle"_h), nullptr);
    EXPECT_EQ(vesk::GetArmyBattleManager().m_pData, nullptr);
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

}  // namespace
}  // namespace varo
