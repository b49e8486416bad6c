// The mission's forces over a field world: generation entries from the mission's rows (at once,
// waiting for a start, a weighted variant, a row that cannot generate), the used-up entry's
// trigger, mission groups with nesting and a self-listing group, presence, the member triggers
// with their once-a-battle group triggers, and the field triggers.
#include "game/army/army_mission_groups.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_condition_query.h"
#include "game/army/army_engagement.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/command/event/event_command_handlers.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_placement_info.h"
#include "game/world/info_queue.h"
#include "game/data/events/trigger_config.h"
#include "game/event/event_command.h"
#include "game/event/condition_services.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kGenAtOnce = 0x11;
constexpr uint32_t kGenWaits = 0x12;
constexpr uint32_t kGenEmpty = 0x13;
constexpr uint32_t kOuterGroup = 0x21;
constexpr uint32_t kInnerGroup = 0x22;
constexpr uint32_t kSelfGroup = 0x23;

class ArmyMissionForcesTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        for (uint8_t kind : {kArmyTriggerGenerationUsedUp, kArmyTriggerMemberRemoved, kArmyTriggerGroupEmptied,
                             kArmyTriggerNoEnemyForces, kArmyTriggerNoSpecialForces, kArmyTriggerNoEnemyGimmicks,
                             kArmyTriggerFieldClear, kArmyTriggerGimmickKindGone, kArmyTriggerGroupsBeatenFirst,
                             kArmyTriggerGroupsBeaten})
            missionRows.push_back(TriggerRow{kind, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(missionRows.data(), static_cast<uint32_t>(missionRows.size()));
        Missions().MarkLoaded(nullptr, 0);
        // Rows: one at once (enemy kind 1, two weighted variants), one waiting for a start, one
        // without variants.
        variants[0].troopId = 1;
        variants[0].weight = 1;
        variants[0].position[2] = 4.0f;
        variants[1].troopId = 2;
        variants[1].weight = 3;
        variants[1].position[2] = 8.0f;
        variants[0].pathName = variants[1].pathName = "ai_mission";
        rows[0].id = kGenAtOnce;
        rows[0].v2 = 1;
        rows[0].groups = variants;
        rows[0].groupCount = 2;
        rows[0].weightTotal = 4;
        rows[1].id = kGenWaits;
        rows[1].v5 = 2;
        rows[1].groups = variants;
        rows[1].groupCount = 1;
        rows[2].id = kGenEmpty;
        // Mission groups: the outer one holds the first row and the inner group; the inner one
        // the first two rows; a third lists itself.
        outerMembers[0] = kGenAtOnce;
        outerMembers[1] = kInnerGroup;
        innerMembers[0] = kGenAtOnce;
        innerMembers[1] = kGenWaits;
        selfMembers[0] = kSelfGroup;
        groupings[0] = ArmyGroupingRecord{kOuterGroup, outerMembers, 2, 0};
        groupings[1] = ArmyGroupingRecord{kInnerGroup, innerMembers, 2, 0};
        groupings[2] = ArmyGroupingRecord{kSelfGroup, selfMembers, 1, 0};
        // The variants' troops: one member each, of a character without army records (no unit
        // stands for it).
        troops[0] = ArmyGroupRecord{1, 0, 0, 1, &troopMember, 1};
        troops[1] = ArmyGroupRecord{2, 0, 0, 1, &troopMember, 1};
        troopMember.charaParamId = 0x4444;
        Enemies().m_groups.Init(troops, 2);
        Enemies().m_generates.Init(rows, 3);
        Enemies().m_groupings.Init(groupings, 3);
        Enemies().MarkLoaded(nullptr, 0);
        aiConfigs = std::make_unique<test::ArmyAiConfigScope>(root.Root(), std::initializer_list<uint32_t>{"ai_mission"_h});
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        BuildArmyResultTable(*data);
        test::StartArmyFight(*data);
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        aiConfigs.reset();
        Enemies().ClearLists();
        Enemies().ClearLoaded();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    GDSArmyBattleMissionEnemyInfo& Enemies() {
        return *root.Root().GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig);
    }
    // The player's own group in slot 0, as the briefing makes it (none of the rows takes that slot).
    ARMY_BTL_GROUP& AddPlayerGroup() {
        ARMY_BTL_GROUP& group = *GetArmyTroop(*data, AddArmyGroup(*data, "player"_h, {}, 0.0f));
        group.side = kArmyGroupPlayer;
        return group;
    }
    std::vector<std::vector<uint32_t>> Fired() {
        std::vector<std::vector<uint32_t>> out;
        for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) out.push_back({e.kind, e.id, e.argument});
        return out;
    }

    std::vector<TriggerRow> missionRows;
    ArmyGenerateGroup variants[2] = {};
    ArmyGenerateRecord rows[3] = {};
    uint32_t outerMembers[2] = {};
    uint32_t innerMembers[2] = {};
    uint32_t selfMembers[1] = {};
    ArmyGroupingRecord groupings[3] = {};
    ArmyGroupData troopMember = {};
    ArmyGroupRecord troops[2] = {};
    std::unique_ptr<test::ArmyAiConfigScope> aiConfigs;
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyMissionForcesTest, TheMissionsRowsGenerateAtOnceOnAStartOrNotAtAll) {
    PlaceArmyUnits(*data, 0);
    ASSERT_NE(FindArmyGenerate(*data, kGenAtOnce), nullptr);
    EXPECT_EQ(FindArmyGenerate(*data, kGenAtOnce)->state, kArmyGenerateNow);
    EXPECT_EQ(FindArmyGenerate(*data, kGenAtOnce)->side, 0x4u);
    EXPECT_EQ(FindArmyGenerate(*data, kGenWaits)->state, kArmyGenerateIdle);
    EXPECT_EQ(data->generationSummary[0], 1);  // an enemy force waits
    data->run.generations = 0;
    UpdateArmyGenerateList(*data, 0.1f);  // a stopped list waits
    EXPECT_EQ(FindArmyGenerate(*data, kGenAtOnce)->state, kArmyGenerateNow);
    data->run.generations = 1;
    varo::SeedRandomChannels(5);
    UpdateArmyBattleManager(0.1f);
    // The first row built a group from one of its variants; the row without variants was used
    // up and told the mission, and the waiting row still waits.
    const ARMY_BTL_GENERATE_INFO* once = FindArmyGenerate(*data, kGenAtOnce);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->state, kArmyGenerateDone);
    EXPECT_EQ(once->alive, 1);
    const ARMY_BTL_GROUP* group = FindArmyTroopById(*data, kGenAtOnce);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->generationId, kGenAtOnce);
    EXPECT_TRUE(group->position.z == 4.0f || group->position.z == 8.0f);
    EXPECT_EQ(FindArmyGenerate(*data, kGenEmpty), nullptr);
    const auto fired = Fired();
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired[0], (std::vector<uint32_t>{kArmyTriggerGenerationUsedUp, kGenEmpty, 0}));
    EXPECT_EQ(FindArmyGenerate(*data, kGenWaits)->state, kArmyGenerateIdle);
    EXPECT_FALSE(StartArmyGenerate(*data, kGenAtOnce, 1));  // past waiting
    EXPECT_TRUE(StartArmyGenerate(*data, kGenWaits, 7));
    EXPECT_EQ(FindArmyGenerate(*data, kGenWaits)->value, 7u);
    UpdateArmyBattleManager(0.1f);
    EXPECT_EQ(FindArmyGenerate(*data, kGenWaits)->state, kArmyGenerateDone);
}

TEST_F(ArmyMissionForcesTest, ADirectRequestNeedsItsUnitAndItsIdAndAFullListRefuses) {
    ARMY_GENERATE_ADD add;
    add.id = 0x77;
    EXPECT_FALSE(AddArmyGenerate(*data, add));
    add.unitId = 0x88;
    add.position = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(AddArmyGenerate(*data, add));
    EXPECT_EQ(FindArmyGenerate(*data, 0x77)->directUnitId, 0x88u);
    for (uint32_t i = 1; i < kArmyGenerateCapacity; ++i) ASSERT_TRUE(AddArmyGenerate(*data, add)) << i;
    EXPECT_FALSE(AddArmyGenerate(*data, add));
}

TEST_F(ArmyMissionForcesTest, NestedGroupsAreFollowedThreeDeepAndASelfListingGroupEnds) {
    EXPECT_TRUE(ArmyGroupContains(kGenWaits, groupings[0], kArmyGroupDepth));  // through the inner group
    EXPECT_FALSE(ArmyGroupContains(kGenWaits, groupings[0], 1));
    EXPECT_TRUE(ArmyGroupContains(kSelfGroup, groupings[2], kArmyGroupDepth));
    EXPECT_FALSE(ArmyGroupContains(0x999, groupings[2], kArmyGroupDepth));
    EXPECT_FALSE(ArmyExistGroup(*data, kSelfGroup, kArmyGroupDepth));
    // Presence follows the generation entries, then the groups on the field.
    EXPECT_FALSE(ArmyExistGroup(*data, kOuterGroup, kArmyGroupDepth));
    PlaceArmyUnits(*data, 0);
    EXPECT_TRUE(ArmyExistGroup(*data, kGenWaits, kArmyGroupDepth));
    EXPECT_TRUE(ArmyExistGroup(*data, kOuterGroup, kArmyGroupDepth));
    EXPECT_FALSE(ArmyExistGroup(*data, kGenEmpty + 0x100, kArmyGroupDepth));
    AddArmyGroup(*data, 0x5151, {}, 0.0f);
    EXPECT_TRUE(ArmyExistGroup(*data, 0x5151, kArmyGroupDepth));
}

// A troop keeps the mission groups that name its id (through nested groups too); a troop no group
// names is unlisted.
TEST_F(ArmyMissionForcesTest, ATroopKeepsTheMissionGroupsThatNameItsId) {
    ARMY_BTL_TROOP_SETUP setup;
    setup.troopId = kGenWaits;
    setup.aiConfigId = "ai_mission"_h;
    const ARMY_BTL_GROUP* listed = GetArmyTroop(*data, CreateArmyTroop(*data, setup));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->unlisted, 0);
    ASSERT_EQ(listed->missionEnemyCount, 2);
    EXPECT_EQ(listed->missionEnemies[0], 0);  // the outer group, through the inner one
    EXPECT_EQ(listed->missionEnemies[1], 1);
    setup.troopId = 0x999;
    const ARMY_BTL_GROUP* loose = GetArmyTroop(*data, CreateArmyTroop(*data, setup));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->unlisted, 1);
    EXPECT_EQ(loose->missionEnemyCount, 0);

    // The kept list is what the id's force answers with: a troop first, else a gimmick of the id.
    const uint16_t* indices = nullptr;
    ASSERT_EQ(GetArmyGroupsOf(*data, kGenWaits, &indices), 2u);
    EXPECT_EQ(indices, listed->missionEnemies);
    EXPECT_EQ(GetArmyGroupsOf(*data, 0x999, &indices), 0u);
    EXPECT_EQ(indices, nullptr);
    ARMY_BTL_GIMMICK& gate = data->gimmicks.records[kArmyGimmickSlots - 1];
    const uint32_t savedHighWater = data->gimmicks.highWater;
    gate.handle = 0x10000u | (kArmyGimmickSlots - 1);
    gate.id = 0x444;
    gate.missionEnemies = new uint16_t[1]{2};
    gate.missionEnemyCount = 1;
    data->gimmicks.highWater = kArmyGimmickSlots;
    ASSERT_EQ(GetArmyGroupsOf(*data, 0x444, &indices), 1u);
    EXPECT_EQ(indices[0], 2);
    // No force of the id at all, or no id, or nowhere to put the list: nothing.
    EXPECT_EQ(GetArmyGroupsOf(*data, 0x555, &indices), 0u);
    EXPECT_EQ(indices, nullptr);
    EXPECT_EQ(GetArmyGroupsOf(*data, 0, &indices), 0u);
    EXPECT_EQ(GetArmyGroupsOf(*data, kGenWaits, nullptr), 0u);
    DestroyArmyGimmickRecord(gate);
    data->gimmicks.highWater = savedHighWater;
}

TEST_F(ArmyMissionForcesTest, AMemberRemovedTellsEachGroupAndAnEmptiedGroupOnce) {
    // kGenAtOnce is in both the outer and the inner group; the inner one still has kGenWaits.
    PlaceArmyUnits(*data, 0);
    FindArmyGenerate(*data, kGenAtOnce)->state = kArmyGenerateUsedUp;
    EXPECT_TRUE(ReportArmyGroupMemberRemoved(*data, kGenAtOnce));
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{kArmyTriggerMemberRemoved, kOuterGroup, kGenAtOnce},
                                                           {kArmyTriggerMemberRemoved, kInnerGroup, kGenAtOnce}}));
    FindArmyGenerate(*data, kGenWaits)->state = kArmyGenerateUsedUp;
    ReportArmyGroupMemberRemoved(*data, kGenWaits);
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{kArmyTriggerMemberRemoved, kOuterGroup, kGenWaits},
                                                           {kArmyTriggerGroupEmptied, kOuterGroup, 0},
                                                           {kArmyTriggerMemberRemoved, kInnerGroup, kGenWaits},
                                                           {kArmyTriggerGroupEmptied, kInnerGroup, 0}}));
    ReportArmyGroupMemberRemoved(*data, kGenWaits);  // the groups' own triggers fired already
    for (const auto& f : Fired()) EXPECT_EQ(f[0], kArmyTriggerMemberRemoved);
}

TEST_F(ArmyMissionForcesTest, TheFieldTriggersFireOnceWhenTheirConditionHolds) {
    data->generationSummary[0] = 1;
    data->gimmickSummary[1] = 1;
    CheckArmyFieldTriggers(*data);
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{kArmyTriggerNoSpecialForces, 0, 0},
                                                           {kArmyTriggerNoEnemyGimmicks, 0, 0},
                                                           {kArmyTriggerGimmickKindGone, "3"_h, 0},
                                                           {kArmyTriggerGimmickKindGone, "2"_h, 0}}));
    data->generationSummary[0] = 0;
    data->charas[4].handle = ArmySlotHandle::Make(1, 4).value;
    data->charas[4].owner = 1;
    data->charas[4].baseFlags = 0x4;  // an enemy figure still stands
    CheckArmyFieldTriggers(*data);
    EXPECT_TRUE(Fired().empty());
    data->charas[4].handle = 0;
    data->gimmickSummary[1] = 0;
    CheckArmyFieldTriggers(*data);
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{kArmyTriggerNoEnemyForces, 0, 0},
                                                           {kArmyTriggerFieldClear, 0, 0},
                                                           {kArmyTriggerGimmickKindGone, "1"_h, 0}}));
    CheckArmyFieldTriggers(*data);
    EXPECT_TRUE(Fired().empty());
}

// The mission scripts' commands over the forces of an id: a start through a mission group, stop
// and resume, a target, destruction, and the count of the player's units.
TEST_F(ArmyMissionForcesTest, TheScriptCommandsReachTheForcesOfAnIdAndItsMissionGroups) {
    AddPlayerGroup();
    PlaceArmyUnits(*data, 0);
    varo::ExprContext frame;
    using Handler = int32_t (*)(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t);
    auto run = [&](Handler handler, std::vector<int32_t> values) {
        varo::ExprValue args[3]{};
        for (size_t i = 0; i < values.size(); ++i) args[i].SetInt(values[i]);
        varo::ExprValue result{};
        return handler(&result, frame, args, static_cast<uint32_t>(values.size())) == seq_cmd::kSeqCommandDone
                   ? result.ToInt()
                   : -1;
    };
    // The waiting row comes out through the inner mission group with its value.
    EXPECT_EQ(run(&seq_cmd::GenerateArmyObjectCmd, {static_cast<int32_t>(kInnerGroup), 1, 9}), 1);
    EXPECT_EQ(FindArmyGenerate(*data, kGenWaits)->state, kArmyGenerateNow);
    EXPECT_EQ(FindArmyGenerate(*data, kGenWaits)->value, 9u);
    data->run.generations = 1;
    UpdateArmyGenerateList(*data, 0.1f);
    ARMY_BTL_GROUP* waits = FindArmyTroopById(*data, kGenWaits);
    ARMY_BTL_GROUP* once = FindArmyTroopById(*data, kGenAtOnce);
    ASSERT_NE(waits, nullptr);
    ASSERT_NE(once, nullptr);
    // Stopped through the outer group (nested), resumed by id 0 only when asked to go on.
    EXPECT_EQ(run(&seq_cmd::SetArmyObjectEnabledCmd, {static_cast<int32_t>(kOuterGroup), 0}), 1);
    EXPECT_EQ(waits->stopped, 1);
    EXPECT_EQ(once->stopped, 1);
    run(&seq_cmd::SetArmyObjectEnabledCmd, {0, 0});
    EXPECT_EQ(waits->stopped, 1);
    run(&seq_cmd::SetArmyObjectEnabledCmd, {0, 1});
    EXPECT_EQ(waits->stopped + once->stopped, 0);
    EXPECT_EQ(run(&seq_cmd::SetArmyObjectValueCmd, {static_cast<int32_t>(kInnerGroup), 0x444}), 1);
    EXPECT_EQ(waits->targetGimmick, 0x444u);
    EXPECT_EQ(run(&seq_cmd::BreakArmyGroupCmd, {static_cast<int32_t>(kInnerGroup), 3}), 1);
    EXPECT_EQ(waits->destroyed, 1);
    EXPECT_EQ(waits->destroyReason, 3);
    EXPECT_EQ(run(&seq_cmd::BreakArmyGroupCmd, {}), -1);
    // The group in slot 0 (the player's) counts its present units.
    ASSERT_NE(data->groups[0].handle, 0u);
    EXPECT_EQ(CountArmyPlayerGroupUnits(*data), 0u);
    data->groups[0].members[0] = data->unitTable.units[0].handle;
    EXPECT_EQ(CountArmyPlayerGroupUnits(*data), 1u);
}

// A soldier played by a figure, in slots well above the ones the fixture uses.
uint32_t AddFigure(CArmyBattleData& data, uint32_t slot) {
    ARMY_BTL_CHARA& figure = data.charas[400 + slot];
    figure.handle = ArmySlotHandle::Make(3, 400 + slot).value;
    ARMY_BTL_SOLDIER& soldier = data.unitTable.soldiers[400 + slot];
    soldier.handle = ArmySlotHandle::Make(3, 400 + slot).value;
    soldier.chara = figure.handle;
    return soldier.handle;
}

TEST_F(ArmyMissionForcesTest, TheEventDrawSwitchReachesAMissionGroupsTroopsOrThePlayersOwnGroup) {
    AddPlayerGroup();
    PlaceArmyUnits(*data, 0);
    data->run.generations = 1;
    StartArmyGenerate(*data, kGenWaits, 0);
    UpdateArmyGenerateList(*data, 0.1f);
    ARMY_BTL_GROUP* waits = FindArmyTroopById(*data, kGenWaits);
    ASSERT_NE(waits, nullptr);
    ASSERT_NE(waits, &data->groups[0]);
    ASSERT_NE(data->groups[0].handle, 0u);
    // The waiting row's troop and the player's group are led by figures; the troop also has a
    // unit with two soldiers.
    waits->leaderSoldier = AddFigure(*data, 0);
    data->groups[0].leaderSoldier = AddFigure(*data, 2);
    ARMY_BTL_UNIT& unit = data->unitTable.units[40];
    unit.handle = ArmySlotHandle::Make(3, 40).value;
    unit.soldiers[0] = AddFigure(*data, 3);
    unit.soldiers[5] = AddFigure(*data, 4);
    waits->members[3] = unit.handle;
    // A gimmick standing for the first row's id (the outer group lists it) shows a field object.
    const uint32_t gateObject = AddObject("army_gate", varo::TVector3());
    Object(gateObject).flags0 |= kMapObjectShown;
    ARMY_BTL_GIMMICK_AREA& gimmicks = data->gimmicks;
    ARMY_BTL_GIMMICK& gate = gimmicks.records[kArmyGimmickSlots - 1];
    const ARMY_BTL_GIMMICK savedGate = gate;
    const uint32_t savedHighWater = gimmicks.highWater;
    gate.handle = 0x10000u | (kArmyGimmickSlots - 1);
    gate.id = kGenAtOnce;
    gate.mapObject = gateObject;
    gimmicks.highWater = kArmyGimmickSlots;
    auto gateShown = [&] { return (Object(gateObject).flags0 & kMapObjectShown) != 0; };
    auto drawSet = [&](varo::ParamValue name, int32_t draw, int32_t own) {
        EventCommand command = EventCommand::Make("CMND_EV_ARMY_UNIT_DRAW_SET"_h, 0.0f);
        command.Add(name);
        command.Add(varo::ParamValue::Int(draw));
        command.Add(varo::ParamValue::Int(own));
        return cmd_event::CMND_EV_ARMY_UNIT_DRAW_SET(&command.head, nullptr);
    };
    auto shown = [&](uint32_t slot) { return static_cast<int>(data->charas[400 + slot].visible); };
    // The named mission group holds the inner group, which holds the waiting row: its troop hides.
    const char* outer = "outer";
    groupings[0].id = varo::CalcNameHash(outer);
    ASSERT_GT(groupings[0].id, kSelfGroup);  // the list stays sorted with the named group last
    ArmyGroupingRecord sorted[3] = {groupings[1], groupings[2], groupings[0]};
    Enemies().m_groupings.Init(sorted, 3);
    EXPECT_EQ(drawSet(varo::ParamValue::Text(outer), 0, 0), 1);
    EXPECT_EQ((std::vector<int>{shown(0), shown(3), shown(4)}), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(gateShown());
    // A number names nothing.
    EXPECT_EQ(drawSet(varo::ParamValue::Int(static_cast<int32_t>(kGenWaits)), 1, 0), 1);
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(drawSet(varo::ParamValue::Text(outer), 1, 0), 1);
    EXPECT_EQ((std::vector<int>{shown(0), shown(3), shown(4)}), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(gateShown());
    gate = savedGate;
    gimmicks.highWater = savedHighWater;
    // With own set the player's group is meant, whatever the name.
    EXPECT_EQ(drawSet(varo::ParamValue::Text(outer), 0, 1), 1);
    EXPECT_EQ((std::vector<int>{shown(0), shown(2)}), (std::vector<int>{1, 0}));
    // Without a battle the command does nothing and still finishes.
    ReleaseArmyBattleData();
    data = nullptr;
    EXPECT_EQ(drawSet(varo::ParamValue::Text(outer), 1, 0), 1);
}

TEST_F(ArmyMissionForcesTest, TheConditionQueryReadsTheHpOfTheOwnUnitAUnitByHandleAndNoOtherKind) {
    IConditionArmyQuery* const before = GetConditionArmyQuery();
    InstallArmyConditionQuery();
    IConditionArmyQuery* query = GetConditionArmyQuery();
    ARMY_BTL_UNIT& unit = data->unitTable.units[0];
    ASSERT_NE(unit.handle, 0u);
    unit.maxHp = 1000.0f;
    unit.hp = 0.5f;  // under one point but alive
    uint32_t current = 7;
    uint32_t maximum = 7;
    ASSERT_TRUE(query->GetHp(1, unit.handle, &current, &maximum));
    EXPECT_EQ(current, 1u);
    EXPECT_EQ(maximum, 1000u);
    unit.hp = 0.0f;
    ASSERT_TRUE(query->GetHp(1, unit.handle, &current, &maximum));
    EXPECT_EQ(current, 0u);
    // A stale handle and a gimmick id that names none find nothing.
    EXPECT_FALSE(query->GetHp(1, unit.handle ^ 0x10000u, &current, &maximum));
    EXPECT_FALSE(query->GetHp(2, unit.handle, &current, &maximum));
    EXPECT_FALSE(query->GetHp(3, unit.handle, &current, &maximum));
    // Kind 0, the player's own unit: the unit of the player's troop's leader soldier, whatever
    // the id; none while the troop has no leader.
    ARMY_BTL_GROUP& troop = data->groups[0];
    const ARMY_BTL_GROUP savedTroop = troop;
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[kArmySoldierSlots - 1];
    const ARMY_BTL_SOLDIER savedLeader = leader;
    troop.handle = troop.handle != 0 ? troop.handle : 0x10000u;
    troop.leaderSoldier = 0;
    EXPECT_FALSE(query->GetHp(0, 0, &current, &maximum));
    leader.handle = 0x10000u | (kArmySoldierSlots - 1);
    leader.unit = unit.handle;
    troop.leaderSoldier = leader.handle;
    unit.hp = 250.0f;
    ASSERT_TRUE(query->GetHp(0, 12345, &current, &maximum));
    EXPECT_EQ(current, 250u);
    EXPECT_EQ(maximum, 1000u);
    troop = savedTroop;
    leader = savedLeader;
    SetConditionArmyQuery(before);
}

// A group in battle draws every mission group holding it into battle with it, nested groups
// too; a mission group's no-engage byte keeps it (and so what only it reaches) out.
TEST_F(ArmyMissionForcesTest, AGroupInBattleDrawsItsMissionGroupsIntoBattle) {
    auto place = [&](uint32_t id, uint8_t side, varo::TVector3 at, float sight) {
        ARMY_BTL_GROUP* group = GetArmyTroop(*data, AddArmyGroup(*data, id, at, 0.0f));
        group->side = side;
        group->memberCount = 1;
        group->sightRadius = sight;
        return group;
    };
    ARMY_BTL_GROUP* player = place(0x77, 0x01, {2.0f, 0.0f, 0.0f}, 0.0f);
    ARMY_BTL_GROUP* once = place(kGenAtOnce, 0x04, {}, 10.0f);
    ARMY_BTL_GROUP* waits = place(kGenWaits, 0x04, {200.0f, 0.0f, 200.0f}, 1.0f);
    ASSERT_NE(player, nullptr);
    UpdateArmyEngagement(*data);
    EXPECT_EQ(once->inBattle, 1);  // it sees the player's group
    EXPECT_EQ(waits->inBattle, 1);  // far off, but its mission groups hold the first row too
    EXPECT_EQ(waits->alerted, 1);
    EXPECT_EQ(player->inBattle, 0);  // it sees nothing and holds no mission group

    waits->alerted = 0;
    groupings[0].f2 = 1;
    groupings[1].f2 = 1;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(once->inBattle, 1);
    EXPECT_EQ(waits->inBattle, 0);
    EXPECT_EQ(waits->alerted, 0);
    EXPECT_FALSE(EngageArmyGroup(*data, groupings[0], kArmyGroupDepth));
    // A self-listing group ends at the depth.
    EXPECT_TRUE(EngageArmyGroup(*data, groupings[2], kArmyGroupDepth));
    EXPECT_FALSE(EngageArmyGroup(*data, groupings[1], 0));

    uint16_t indices[4] = {};
    ASSERT_EQ(CollectArmyGroupsOf(kGenWaits, indices, 4), 2u);  // the outer through the inner
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);
    // Some group holds the self-listing group; none holds the empty generation.
    EXPECT_NE(CollectArmyGroupsOf(kSelfGroup, indices, 1), 0u);
    EXPECT_EQ(CollectArmyGroupsOf(kGenEmpty, indices, 1), 0u);
    // Any group at all: one that holds the id, or the group itself; not an id no group names.
    EXPECT_TRUE(IsInAnyArmyGroup(kGenWaits));
    EXPECT_TRUE(IsInAnyArmyGroup(groupings[0].id));
    EXPECT_FALSE(IsInAnyArmyGroup(kGenEmpty));
    EXPECT_FALSE(IsInAnyArmyGroup(0));
}

// A mission group is beaten once every other member is: a row still to come is not, a group on
// the field is once its last unit fell. Each beaten group fires 220 and 219 once a battle.
TEST_F(ArmyMissionForcesTest, ABeatenForceReportsEachMissionGroupItCompletesOnce) {
    PlaceArmyUnits(*data, 0);
    data->run.generations = 1;
    UpdateArmyGenerateList(*data, 0.1f);  // the first row's group comes; the second waits
    TakeQueued();
    EXPECT_FALSE(IsArmyGroupBeaten(*data, kGenAtOnce, groupings[1], kArmyGroupDepth));
    EXPECT_FALSE(ReportArmyGroupsBeaten(*data, kGenAtOnce));
    StartArmyGenerate(*data, kGenWaits, 0);
    UpdateArmyGenerateList(*data, 0.1f);
    ARMY_BTL_GROUP* waits = FindArmyTroopById(*data, kGenWaits);
    ASSERT_NE(waits, nullptr);
    EXPECT_FALSE(IsArmyGroupBeaten(*data, kGenAtOnce, groupings[1], kArmyGroupDepth));
    waits->beaten = 1;
    EXPECT_TRUE(IsArmyGroupBeaten(*data, kGenAtOnce, groupings[1], kArmyGroupDepth));
    EXPECT_FALSE(IsArmyGroupBeaten(*data, kGenAtOnce, groupings[1], 0));
    EXPECT_FALSE(IsArmyGroupBeaten(*data, 0, groupings[1], kArmyGroupDepth));  // the first row's group stands
    TakeQueued();
    EXPECT_TRUE(ReportArmyGroupsBeaten(*data, kGenAtOnce));
    EXPECT_EQ(Fired(), (std::vector<std::vector<uint32_t>>{{kArmyTriggerGroupsBeatenFirst, kOuterGroup, 0},
                                                           {kArmyTriggerGroupsBeaten, kOuterGroup, 0},
                                                           {kArmyTriggerGroupsBeatenFirst, kInnerGroup, 0},
                                                           {kArmyTriggerGroupsBeaten, kInnerGroup, 0}}));
    EXPECT_FALSE(ReportArmyGroupsBeaten(*data, kGenAtOnce));
    EXPECT_TRUE(Fired().empty());
}

// The release command announces what comes: a waiting row an enemy (or an ally for a row of kind
// 3), a mission group the union of its members', a new enemy g-tower three messages and a new
// enemy cannon two; an ally's gimmicks and forces already there announce nothing.
TEST_F(ArmyMissionForcesTest, TheAppearanceOfNewForcesIsAnnouncedByKind) {
    PlaceArmyUnits(*data, 0);
    InitInfoQueues(*world);
    ArmyCommonGimmick defs[2] = {};
    defs[0].id = 0x701;
    defs[0].v2 = 8;  // g-tower
    defs[1].id = 0x702;
    defs[1].v2 = 7;  // cannon
    auto* common = root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    common->m_gimmicks.Init(defs, 2);
    common->MarkLoaded(nullptr, 0);
    ArmyPlacementGimmick placements[3] = {};
    placements[0].id = 0x801;
    placements[0].v2 = 0x701;
    placements[0].f7 = 1;
    placements[1].id = 0x802;
    placements[1].v2 = 0x702;
    placements[1].f7 = 1;
    placements[2].id = 0x803;
    placements[2].v2 = 0x702;
    auto* placed = root.Root().GetTable<GDSArmyBattlePlacementInfo>(GameDataSlot::ArmyBattleMissionPlacementConfig);
    placed->m_gimmicks.Init(placements, 3);
    placed->MarkLoaded(nullptr, 0);
    InfoQueue& log = world->GetInfoQueue(kInfoQueueAnnounceLog);
    auto texts = [&] {
        std::vector<uint32_t> out;
        for (const INFO_QUEUE_ENTRY* e = log.pending; e != nullptr; e = e->next)
            out.push_back(static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data)->values[0]);
        ClearInfoQueue(log);
        return out;
    };
    struct Case {
        uint32_t id;
        uint32_t bits;
        std::vector<uint32_t> texts;
    };
    const Case cases[] = {
        {kGenWaits, 0x1, {"announce_log_new_enemy"_h}},
        {kOuterGroup, 0x1, {"announce_log_new_enemy"_h}},  // the first row generates now: not new
        {kGenAtOnce, 0, {}},
        {0x801, 0xE, {"announce_log_new_g_tower_enemy"_h, "announce_log_new_cannon_enemy"_h, "announce_log_new_base_enemy"_h}},
        {0x802, 0xC, {"announce_log_new_cannon_enemy"_h, "announce_log_new_base_enemy"_h}},
        {0x803, 0xC00, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(AnnounceArmyGroupAppearance(*data, c.id), c.bits);
        EXPECT_EQ(texts(), c.texts);
    }
    rows[1].v2 = 3;  // the waiting row is the player's allies
    EXPECT_EQ(AnnounceArmyGroupAppearance(*data, kGenWaits), 0x100u);
    EXPECT_EQ(texts(), std::vector<uint32_t>{"announce_log_new_ally"_h});
    placed->m_gimmicks.Clear();
    placed->ClearLoaded();
    common->m_gimmicks.Clear();
    common->ClearLoaded();
}

}  // namespace
}  // namespace vesk
