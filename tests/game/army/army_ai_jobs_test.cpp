// The army battle's frame with its AI side: groups dealt to the three AI jobs, a group following
// an easy route through the jobs (refused while the AI is off or the frame is paused, held at a
// locked point), the route's end queued only after the jobs are joined, the jobs run on worker
// threads when the job manager has them, and the army characters' easy-action players stepped by
// the same frame; in the field's world a route's end queues its trigger once.
#include "game/army/ai/army_ai_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/units/army_chara_move.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/data/army/army_cmd_data.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/ai/army_soldier_ai.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_damage.h"
#include "game/chara/action/easy_action_player.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/chara/easy_action.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_path_queue.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_actions.h"
#include "tests/support/army_fight.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

constexpr float kDt = 1.0f / 30.0f;

class ArmyAiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        route.Release();
        acts.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A route of points at x = 0, 10, 20 (one way, point 2 locked under 77 when asked) in the
    // battle's route list under id 5.
    void AddRoute(bool lockLast) {
        cfgw::Writer w;
        w.Entry("ROUTE_TYPE").Int(1);
        w.Entry("POINT_MAX").Int(3);
        for (int i = 0; i < 3; ++i) {
            w.Entry("POINT").Float(10.0f * static_cast<float>(i)).Float(0).Float(0);
            if (lockLast && i == 2) w.Entry("POINT_LOCK").Int(77);
        }
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(ReadEasyRouteData(&route.route, image.data(), static_cast<uint32_t>(image.size()), 36));
        EaRouteRegistry& registry = data->routes.GetRegistry();
        EASY_ROUTE_DATA* entry = registry.GetElement(registry.InsertKey(5u));
        ASSERT_NE(entry, nullptr);
        entry->data = &route;
        route.AddRef();
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    RES_EASY_ROUTE_DATA route;
    RES_EA_ACT_DATA acts;
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyAiTest, GroupsAreDealtWithThePlayersGroupAloneOnJobZero) {
    struct Case {
        uint32_t groups;
        uint64_t masks[kArmyAiJobCount];
    };
    for (const Case& c : {Case{1, {0x1, 0, 0}}, Case{7, {0x1, 0x2A, 0x54}}, Case{16, {0x4801, 0x92AA, 0x2554}}}) {
        ReleaseArmyBattleData();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        for (uint32_t i = 0; i < c.groups; ++i) ASSERT_NE(AddArmyGroup(*data, i + 1, TVector3(), 0.0f), 0u);
        uint64_t masks[kArmyAiJobCount];
        DealArmyAiGroups(*data, masks);
        for (uint32_t j = 0; j < kArmyAiJobCount; ++j) EXPECT_EQ(masks[j], c.masks[j]) << c.groups << " job " << j;
    }
    // A freed slot below the high-water mark gets no bit.
    data->groups[1].handle = 0;
    uint64_t masks[kArmyAiJobCount];
    DealArmyAiGroups(*data, masks);
    EXPECT_EQ(masks[1] & 0x2, 0u);
    EXPECT_EQ(AddArmyGroup(*data, 0, TVector3(), 0.0f), 0u);  // id 0 is no group
}

// A new group seeks its targets at the army's own march speed and sight; given a route it walks
// that instead, and stays off seeking when the route is taken away.
TEST_F(ArmyAiTest, ANewGroupSeeksItsTargetsUntilAScriptGivesItARoute) {
    ARMY_BTL_GROUP* group = GetArmyTroop(*data, AddArmyGroup(*data, "g1"_h, TVector3(), 0.0f));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->routeMode, 1);
    EXPECT_EQ(group->speed, kArmyGroupAiSpeed);
    EXPECT_EQ(group->sightRadius, kArmyGroupAiSightRadius);
    EXPECT_GT(group->turnStep, 0.0f);
    ASSERT_TRUE(SetArmyGroupRoute(*data, "g1"_h, 5));
    EXPECT_EQ(group->routeMode, 0);
    ASSERT_TRUE(SetArmyGroupRoute(*data, "g1"_h, 0));
    EXPECT_EQ(group->routeMode, 0);
}

TEST_F(ArmyAiTest, TheAttackChecksTakeTurnsBySoldierSlot) {
    struct Case {
        uint32_t cycle;
        uint8_t counter;
        uint16_t slots;  // bit l: slot l checks
    };
    for (const Case& c : {Case{2, 0, 0x155}, Case{2, 1, 0x2AA}, Case{0, 0, 0}, Case{3, 1, 0x92}}) {
        MarkArmyAttackCheckSlots(data->ai, c.cycle, c.counter);
        uint16_t slots = 0;
        for (uint32_t l = 0; l < kArmyUnitSoldiers; ++l) slots |= data->ai.attackCheckSlot[l] != 0 ? 1u << l : 0u;
        EXPECT_EQ(slots, c.slots) << c.cycle << " " << int{c.counter};
    }
}

// One pass over a group's units: a gone target cleared, only the first member of a kind-1
// group, the soldiers that checked their attack lose their contact, the formation result, the
// engagement kept only by units that keep it, and the area contacts cleared after the frame.
TEST_F(ArmyAiTest, APassStepsTheGroupsUnitsAndSoldiers) {
    const uint32_t handle = AddArmyGroup(*data, 0x41, TVector3(), 0.0f);
    ARMY_BTL_GROUP& group = *GetArmyTroop(*data, handle);
    group.kind = 1;
    auto addUnit = [&](uint32_t slot, uint32_t soldiers) -> ARMY_BTL_UNIT& {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.group = handle;
        unit.soldierSteps = static_cast<uint8_t>(soldiers);
        for (uint32_t l = 0; l < soldiers; ++l) {
            const uint32_t s = slot * 10 + l;
            data->unitTable.soldiers[s].handle = ArmySlotHandle::Make(1, s).value;
            data->unitTable.soldiers[s].unit = unit.handle;
            data->unitTable.soldiers[s].chara = ArmySlotHandle::Make(1, s).value;
            data->unitTable.soldiers[s].contact = 1;
            data->unitTable.soldiers[s].leader = l == 0 ? 1 : 0;
            data->charas[s].handle = data->unitTable.soldiers[s].chara;
            unit.soldiers[l] = data->unitTable.soldiers[s].handle;
        }
        return unit;
    };
    ARMY_BTL_UNIT& unit = addUnit(2, 3);
    ARMY_BTL_UNIT& second = addUnit(3, 1);  // its leader alone
    ARMY_BTL_UNIT& enemy = addUnit(4, 0);
    group.members[0] = unit.handle;
    group.members[1] = second.handle;
    // Its target gone, its followers head for their ring places: not in formation slots.
    unit.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    unit.engaged = 1;
    unit.areaContact[2] = 1;
    second.engaged = 1;
    second.allInPlace = 0;
    second.unitFlags = kArmyUnitKeepsEngagement;
    enemy.dead = 1;
    data->colCycle[0] = 0;  // slots 0, 2, 4... check this frame
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(unit.target.handle, 0u);
    EXPECT_EQ(unit.partIndex, 8u);
    EXPECT_EQ(unit.engaged, 0);
    EXPECT_EQ(unit.livePass, 3);
    EXPECT_EQ(unit.allInPlace, 0);
    EXPECT_EQ(unit.areaContact[2], 0);
    EXPECT_EQ(data->unitTable.soldiers[20].contact, 0);
    EXPECT_EQ(data->unitTable.soldiers[21].contact, 1);
    EXPECT_EQ(data->unitTable.soldiers[22].contact, 0);
    // A kind-1 group passes over its second member.
    EXPECT_EQ(second.allInPlace, 0);
    EXPECT_EQ(second.engaged, 1);
    // With a standing target its followers take their places on the battle line: all in place.
    group.kind = 2;
    enemy.dead = 0;
    unit.target = ARMY_CMD_ACTOR_REF{enemy.handle, 0, kArmyActorUnit, 8};
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(unit.allInPlace, 1);
    EXPECT_EQ(second.allInPlace, 1);  // a leader alone: nothing out of place
    EXPECT_EQ(second.engaged, 1);  // it keeps its engagement while its leader has no command
    // Before the battle the first pass runs once with the AI forced on.
    data->ai.enabled = 0;
    second.allInPlace = 0;
    RunArmyAiFirstPass(*data);
    EXPECT_EQ(second.allInPlace, 1);
    EXPECT_EQ(data->ai.enabled, 0);
}

// A figure still loading gets no soldier step; the others of a group in tension-up play their
// motions at the tension-up speed for the frame.
TEST_F(ArmyAiTest, AFigureStillLoadingTakesNoStepAndTensionUpQuickensTheOthers) {
    const uint32_t handle = AddArmyGroup(*data, 0x42, TVector3(), 0.0f);
    ARMY_BTL_GROUP& group = *GetArmyTroop(*data, handle);
    group.kind = 1;
    group.tensionUp = 1;
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    unit.handle = ArmySlotHandle::Make(1, 2).value;
    unit.group = handle;
    unit.soldierSteps = 2;
    group.members[0] = unit.handle;
    for (uint32_t l = 0; l < 2; ++l) {
        ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[20 + l];
        soldier.handle = soldier.chara = ArmySlotHandle::Make(1, 20 + l).value;
        soldier.unit = unit.handle;
        soldier.leader = l == 0 ? 1 : 0;
        data->charas[20 + l].handle = soldier.chara;
        unit.soldiers[l] = soldier.handle;
    }
    data->charas[21].actionLoading = 1;
    data->ai.enabled = 1;
    RunArmyAiFrame(data->ai, kDt, ARMY_PLAYER_CMD{});
    EXPECT_FLOAT_EQ(data->charas[20].motionSpeed, GetArmyBattleGlobalParam().tensionUpAtkMotSpeedFactor);
    EXPECT_FLOAT_EQ(data->charas[21].motionSpeed, 1.0f);
    EXPECT_EQ(unit.livePass, 2);  // it still counts as one of the unit's soldiers
}

TEST_F(ArmyAiTest, AUnitThatFightsAnyEnemyTakesTheFirstStandingOpposingUnit) {
    const uint32_t handle = AddArmyGroup(*data, 0x41, TVector3(), 0.0f);
    ARMY_BTL_GROUP& group = *GetArmyTroop(*data, handle);
    group.kind = 1;
    auto addUnit = [&](uint32_t slot, uint32_t side) -> ARMY_BTL_UNIT& {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.sideFlags = side;
        return unit;
    };
    ARMY_BTL_UNIT& unit = addUnit(5, 0x02);
    unit.group = handle;
    unit.soldierSteps = 1;
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[50];
    soldier.handle = ArmySlotHandle::Make(1, 50).value;
    soldier.unit = unit.handle;
    unit.soldiers[0] = soldier.handle;
    group.members[0] = unit.handle;
    addUnit(1, 0x02);                 // its own side
    addUnit(2, 0x04).dead = 1;        // down
    ARMY_BTL_UNIT& first = addUnit(7, 0x04);
    addUnit(9, 0x04);

    // While its change timer runs it waits; then the first standing enemy in slot order.
    unit.targetAnyEnemy = 1;
    unit.targetChangeTimer = 1.0f;
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(unit.target.kind, kArmyActorNone);
    EXPECT_EQ(unit.targetTimerExpired, 0);
    unit.targetChangeTimer = 0.0f;
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(unit.targetTimerExpired, 1);
    EXPECT_EQ(unit.target.kind, kArmyActorUnit);
    EXPECT_EQ(unit.target.handle, first.handle);
    EXPECT_EQ(soldier.contact, 1);
}

TEST_F(ArmyAiTest, AGroupFollowsItsRouteThroughTheBattleFrame) {
    AddRoute(false);
    ASSERT_NE(AddArmyGroup(*data, "g1"_h, TVector3(), 0.0f), 0u);
    ASSERT_TRUE(SetArmyGroupRoute(*data, "g1"_h, 5));
    EXPECT_FALSE(SetArmyGroupRoute(*data, "nobody"_h, 5));
    ARMY_BTL_GROUP* group = FindArmyTroopById(*data, "g1"_h);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->routeId, 0u);

    UpdateArmyBattleManager(0.0f);  // paused: the AI does not run
    EXPECT_EQ(data->ai.enabled, 1);
    EXPECT_EQ(group->movePoint.x, 0.0f);
    UpdateArmyBattleManager(kDt);  // at point 0: on to point 1
    EXPECT_EQ(group->movePoint.x, 10.0f);
    EXPECT_NEAR(group->moveYaw, 1.5707964f, 1e-5f);
    group->routeHandle = 0x10001;  // a path route held beside the easy route
    UpdateArmyBattleManager(kDt);  // still on the way
    EXPECT_EQ(group->followingRoute, 1);
    EXPECT_EQ(group->routeEvents, 0);
    group->position = TVector3(10.0f, 0.0f, 0.0f);
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 20.0f);
    EXPECT_EQ(group->routeEvents, 1);  // the point passed is noted for the path route
    group->routeHandle = 0;
    group->position = TVector3(20.0f, 0.0f, 0.0f);
    UpdateArmyBattleManager(kDt);  // the end: noted in the job, queued after the join
    EXPECT_EQ(group->routeEndPending, 0);
    EXPECT_EQ(group->followingRoute, 0);
    // Standing off its last point the finished route keeps the group's facing.
    group->position = TVector3(19.0f, 0.0f, 1.0f);
    group->yaw = 0.25f;
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 20.0f);
    EXPECT_FLOAT_EQ(group->moveYaw, 0.25f);

    // Out of the fight the AI is off and the group stays where the route left it.
    SetArmyGroupRoute(*data, "g1"_h, 5);
    GetArmyBattleState(kArmyStateMain)->Exit(*data);
    data->currentState = 3;
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(data->ai.enabled, 0);
    EXPECT_EQ(group->movePoint.x, 20.0f);
    // Without a route it heads home.
    test::StartArmyFight(*data);
    SetArmyGroupRoute(*data, "g1"_h, 0);
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 0.0f);
}

TEST_F(ArmyAiTest, AGroupWaitsAtALockedPointUntilItIsUnlocked) {
    AddRoute(true);
    ASSERT_NE(AddArmyGroup(*data, "g1"_h, TVector3(10.0f, 0.0f, 0.0f), 0.0f), 0u);
    ASSERT_TRUE(SetArmyGroupRoute(*data, "g1"_h, 5));
    ARMY_BTL_GROUP* group = FindArmyTroopById(*data, "g1"_h);
    UpdateArmyBattleManager(kDt);  // 0 is far: heading for it
    group->position = TVector3();
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 10.0f);
    group->position = TVector3(10.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 10.0f);  // point 2 is locked
    EXPECT_EQ(group->moveLocked, 1);
    ASSERT_TRUE(data->routes.UnlockEaRoutePoints(77));
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 20.0f);
    EXPECT_EQ(group->moveLocked, 0);
}

// A unit leader of a group on its route that is stuck goes back to the route's last point, which
// becomes its unit's point, facing on along the route.
TEST_F(ArmyAiTest, AStuckUnitLeaderOfARouteGroupWarpsBackOntoItsRoute) {
    AddRoute(false);
    ASSERT_NE(AddArmyGroup(*data, "g1"_h, TVector3(), 0.0f), 0u);
    ASSERT_TRUE(SetArmyGroupRoute(*data, "g1"_h, 5));
    ARMY_BTL_GROUP& group = *FindArmyTroopById(*data, "g1"_h);
    group.followingRoute = 1;
    group.kind = 1;
    group.movePoint = TVector3(10.0f, 0.0f, 0.0f);  // the route's next point
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    unit.handle = ArmySlotHandle::Make(1, 2).value;
    unit.group = group.handle;
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[20];
    leader.handle = leader.chara = ArmySlotHandle::Make(1, 20).value;
    leader.unit = unit.handle;
    leader.leader = 1;
    unit.soldiers[0] = leader.handle;
    ARMY_BTL_CHARA& chara = data->charas[20];
    chara.handle = leader.chara;
    chara.move.lastState = kArmyLocoRun;
    chara.speed = GetArmyBattleGlobalParam().RUN_ACT_SPEED + 1.0f;
    chara.moving = 1;
    ArmyAiJobScratch scratch;
    ArmyAiSnapshot snapshot;
    ARMY_SOLDIER_PASS pass;
    pass.scratch = &scratch;
    pass.snapshot = &snapshot;
    pass.dt = 1.0f / 60.0f;
    const float far = GetArmyBattleGlobalParam().routeSoldier_moveHungUnitTargetLen + 5.0f;
    bool warped = false;
    for (int i = 0; i < 600 && !warped; ++i) {
        unit.movePoint = TVector3(0.0f, 0.0f, far);  // the figure runs on the spot at the origin
        chara.request = ARMY_CHARA_MOTION_REQUEST{};
        ThinkArmySoldier(*data, pass, leader, group, unit);
        warped = chara.request.kind == kArmyMotionPlace;
    }
    ASSERT_TRUE(warped);
    EXPECT_FLOAT_EQ(unit.movePoint.z, 0.0f);  // point 0, the last one reached
    EXPECT_NEAR(unit.moveYaw, 1.5707964f, 1e-5f);
}

TEST_F(ArmyAiTest, TheJobsRunOnWorkersWhenTheJobManagerHasThem) {
    ReleaseArmyBattleData();
    ASSERT_TRUE(varo::InitThreadSystem());
    ASSERT_TRUE(varo::CreateGlobalJobManager(64, 2, 64));
    ASSERT_TRUE(CreateArmyBattleData());
    data = GetArmyBattleManager().m_pData;
    test::StartArmyFight(*data);
    for (uint32_t id : data->ai.jobIds) EXPECT_NE(id, 0u);
    AddRoute(false);
    for (uint32_t i = 0; i < 7; ++i) {
        ASSERT_NE(AddArmyGroup(*data, i + 1, TVector3(0.0f, 0.0f, 0.0f), 0.0f), 0u);
        ASSERT_TRUE(SetArmyGroupRoute(*data, i + 1, 5));
    }
    UpdateArmyBattleManager(kDt);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(data->groups[i].movePoint.x, 10.0f) << i;
    ReleaseArmyBattleData();
    varo::DestroyGlobalJobManager();
    varo::TermThreadSystem();
}

// What the army character's model was asked to play.
std::vector<uint32_t> g_played;
int32_t PlayArmyMotion(EaActPlayDesc* desc, EaActQueryState*, void*, void*) {
    g_played.push_back(desc->motion);
    return 1;
}

TEST_F(ArmyAiTest, TheBattleFrameStepsTheArmyCharactersPlayers) {
    ASSERT_TRUE(test::InstallArmyActionData(*data, "armyCommonAct"_h, {{"attack", 1.0f}}, acts));
    EaActStartDesc desc;
    desc.dataId = "armyCommonAct"_h;
    desc.play = &PlayArmyMotion;
    EA_ACT_PLAYER* player = data->charaActions.FindPlayer(data->charaActions.FindOrAddEaActData(desc));
    ASSERT_NE(player, nullptr);
    EaActRequest request;
    request.setName = "attack"_h;
    request.interrupt = 1;
    ASSERT_NE(GetEaActParams(player, request), 0u);
    g_played.clear();
    UpdateArmyBattleManager(0.0f);  // paused: the characters do not move on
    EXPECT_TRUE(g_played.empty());
    UpdateArmyBattleManager(kDt);
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(g_played, (std::vector<uint32_t>{"s"_h, "l"_h}));
}

// The closing sequence of a cleared battle plays the joy motion on the player's units' soldiers,
// and the player's own figure cuts into what it plays for it.
TEST_F(ArmyAiTest, TheEndOfAClearedBattlePlaysJoyOnThePlayersSoldiers) {
    ASSERT_TRUE(test::InstallArmyActionData(
        *data, "armyCommonAct"_h, {{"喜び", 1.0f, "joy_s", "joy_l", "joy_e"}, {"walk", 5.0f, "w_s", "w_l", "w_e"}}, acts));
    EaActStartDesc desc;
    desc.dataId = "armyCommonAct"_h;
    desc.play = &PlayArmyMotion;
    test::StartArmyFight(*data);
    ARMY_BTL_UNIT& unit = data->unitTable.units[0];
    unit.soldiers[0] = ArmySlotHandle::Make(1, 3).value;
    data->unitTable.soldiers[3].handle = unit.soldiers[0];
    data->unitTable.soldiers[3].chara = ArmySlotHandle::Make(1, 9).value;
    data->charas[9].handle = data->unitTable.soldiers[3].chara;
    data->charas[9].actionPlayer = data->charaActions.FindOrAddEaActData(desc);
    ASSERT_NE(data->charas[9].actionPlayer, 0u);
    ARMY_BTL_GROUP& own = data->groups[0];
    own.handle = ArmySlotHandle::Make(1, 0).value;
    own.leaderSoldier = ArmySlotHandle::Make(1, 5).value;
    data->unitTable.soldiers[5].handle = own.leaderSoldier;
    data->unitTable.soldiers[5].chara = ArmySlotHandle::Make(1, 10).value;
    data->charas[10].handle = data->unitTable.soldiers[5].chara;
    data->charas[10].actionPlayer = data->charaActions.FindOrAddEaActData(desc);
    EA_ACT_PLAYER* leader = data->charaActions.FindPlayer(data->charas[10].actionPlayer);
    ASSERT_NE(leader, nullptr);
    EaActRequest walk;
    walk.setName = "walk"_h;
    walk.interrupt = 1;
    ASSERT_NE(GetEaActParams(leader, walk), 0u);
    data->SetResult(kArmyResultCleared);
    g_played.clear();
    for (int i = 0; i < 4 && data->currentState != kArmyStateEnd; ++i) UpdateArmyBattleManager(kDt);
    ASSERT_EQ(data->currentState, kArmyStateEnd);
    for (int i = 0; i < 3; ++i) UpdateArmyBattleManager(kDt);
    EXPECT_NE(std::find(g_played.begin(), g_played.end(), "joy_s"_h), g_played.end());
    EXPECT_EQ(leader->main.nameHash, static_cast<uint32_t>("喜び"_h));
}

// While a unit's command runs its followers play the command's action once each (the leader
// plays the command itself); when it is over they are free of it again.
TEST_F(ArmyAiTest, FollowersJoinTheirUnitsRunningCommandOnce) {
    ASSERT_TRUE(test::InstallArmyActionData(*data, "armyCommonAct"_h, {{"volley", 1.0f, "v_s", "v_l", "v_e"}}, acts));
    EaActStartDesc desc;
    desc.dataId = "armyCommonAct"_h;
    desc.play = &PlayArmyMotion;
    ARMY_BTL_GROUP& group = *GetArmyTroop(*data, AddArmyGroup(*data, 0x43, TVector3(), 0.0f));
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    unit.handle = ArmySlotHandle::Make(1, 2).value;
    unit.group = group.handle;
    ArmyCmdRecord def{};
    def.values.v23 = "volley"_h;
    unit.cmdRecord = &def;
    ARMY_BTL_SOLDIER* soldiers[2] = {&data->unitTable.soldiers[20], &data->unitTable.soldiers[21]};
    for (uint32_t l = 0; l < 2; ++l) {
        ARMY_BTL_SOLDIER& soldier = *soldiers[l];
        soldier.handle = soldier.chara = ArmySlotHandle::Make(1, 20 + l).value;
        soldier.unit = unit.handle;
        soldier.leader = l == 0 ? 1 : 0;
        data->charas[20 + l].handle = soldier.chara;
        data->charas[20 + l].actionPlayer = data->charaActions.FindOrAddEaActData(desc);
        unit.soldiers[l] = soldier.handle;
    }
    ARMY_BTL_CMD& cmd = data->cmdPool.cmds[3];
    cmd.handle = unit.unitCommand = ArmySlotHandle::Make(1, 3).value;
    cmd.state = kArmyCmdExecute;
    ArmyAiJobScratch scratch;
    ArmyAiSnapshot snapshot;
    ARMY_SOLDIER_PASS pass;
    pass.scratch = &scratch;
    pass.snapshot = &snapshot;
    pass.dt = kDt;
    EA_ACT_PLAYER* leaderPlayer = data->charaActions.FindPlayer(data->charas[20].actionPlayer);
    EA_ACT_PLAYER* followerPlayer = data->charaActions.FindPlayer(data->charas[21].actionPlayer);
    ASSERT_NE(followerPlayer, nullptr);
    ThinkArmySoldier(*data, pass, *soldiers[0], group, unit);
    pass.followerIndex = 1;
    ThinkArmySoldier(*data, pass, *soldiers[1], group, unit);
    EXPECT_EQ(followerPlayer->main.nameHash, static_cast<uint32_t>("volley"_h));
    EXPECT_NE(leaderPlayer->main.nameHash, static_cast<uint32_t>("volley"_h));
    EXPECT_EQ(soldiers[1]->inUnitCommand, 1);
    const uint32_t serial = followerPlayer->mainSerial;
    ThinkArmySoldier(*data, pass, *soldiers[1], group, unit);
    EXPECT_EQ(followerPlayer->mainSerial, serial);  // once, not every pass
    cmd.state = kArmyCmdFinish;
    ThinkArmySoldier(*data, pass, *soldiers[1], group, unit);
    EXPECT_EQ(soldiers[1]->inUnitCommand, 0);
}

// In the field's world a group's route end reaches the trigger queue (kind 209 with the group id)
// once, on the frame the route ends.
class ArmyRouteEndTest : public test::FieldWorldFixture {
protected:
    void TearDown() override {
        ReleaseArmyBattleData();
        route.Release();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    // The mission's trigger table, the one a running army battle answers from: it takes kind 209.
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    RES_EASY_ROUTE_DATA route;
    std::vector<TriggerRow> missionRows{TriggerRow{kArmyTriggerRouteEnd, 0, 1, 0, 0, 0, nullptr}};
};

TEST_F(ArmyRouteEndTest, ARouteEndQueuesItsTriggerOnce) {
    Missions().m_rows.Init(missionRows.data(), static_cast<uint32_t>(missionRows.size()));
    Missions().MarkLoaded(nullptr, 0);
    ASSERT_TRUE(CreateArmyBattleData());
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    test::StartArmyFight(*data);
    cfgw::Writer w;
    w.Entry("ROUTE_TYPE").Int(1);
    w.Entry("POINT_MAX").Int(2);
    w.Entry("POINT").Float(0).Float(0).Float(0);
    w.Entry("POINT").Float(0).Float(0).Float(0.2f);
    const std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(ReadEasyRouteData(&route.route, image.data(), static_cast<uint32_t>(image.size()), 36));
    EASY_ROUTE_DATA* entry = data->routes.GetRegistry().GetElement(data->routes.GetRegistry().InsertKey(5u));
    ASSERT_NE(entry, nullptr);
    entry->data = &route;
    route.AddRef();
    ASSERT_NE(AddArmyGroup(*data, 0x77, TVector3(), 0.0f), 0u);
    ASSERT_TRUE(SetArmyGroupRoute(*data, 0x77, 5));
    TakeQueued();
    std::vector<uint32_t> ends;
    for (int i = 0; i < 4; ++i) {
        UpdateArmyBattleManager(kDt);  // point 1 lies within the arrival radius: the end comes at once
        for (const TRIGGER_SCRIPT_ENTRY& queued : TakeQueued()) {
            if (queued.kind == kArmyTriggerRouteEnd) ends.push_back(queued.id);
        }
    }
    EXPECT_EQ(ends, (std::vector<uint32_t>{0x77}));
}

TEST_F(ArmyAiTest, TheTroopRouteCommandGivesATroopItsRouteAndTakesItAway) {
    AddRoute(false);
    ASSERT_NE(AddArmyGroup(*data, 0x31, TVector3(), 0.0f), 0u);
    ARMY_BTL_GROUP* group = FindArmyTroopById(*data, 0x31);
    ASSERT_NE(group, nullptr);
    varo::ExprContext frame;
    auto run = [&](uint32_t argc, uint32_t troop, uint32_t route) {
        varo::ExprValue args[2]{};
        args[0].SetInt(static_cast<int32_t>(troop));
        args[1].SetInt(static_cast<int32_t>(route));
        varo::ExprValue result{};
        const int32_t handled = seq_cmd::SetArmyTroopRouteCmd(&result, frame, args, argc);
        return handled == seq_cmd::kSeqCommandDone ? result.ToInt() : -1;
    };
    EXPECT_EQ(run(1, 0x31, 5), -1);  // the route argument is required
    EXPECT_EQ(group->routeId, 0u);
    EXPECT_EQ(run(2, 0x31, 5), 1);
    const uint32_t follower = group->routeId;
    ASSERT_NE(follower, 0u);
    UpdateArmyBattleManager(kDt);  // the troop heads along the route it was given
    EXPECT_EQ(group->movePoint.x, 10.0f);
    EXPECT_EQ(run(2, 0x99, 5), 1);  // no such troop: nothing changes, still done
    EXPECT_EQ(group->routeId, follower);
    EXPECT_EQ(run(2, 0x31, 0), 1);  // route 0 takes it away: the troop heads home
    EXPECT_EQ(group->routeId, 0u);
    UpdateArmyBattleManager(kDt);
    EXPECT_EQ(group->movePoint.x, 0.0f);
    // Between battles the command answers 1 and touches nothing.
    ReleaseArmyBattleData();
    data = nullptr;
    EXPECT_EQ(run(2, 0x31, 5), 1);
}

// The battle with the engine's path-search queue (two routes, no search worker): what army code
// asks of routes is applied on the main thread by the unit table's frame.
class ArmyPathRouteTest : public ArmyAiTest {
protected:
    void SetUp() override {
        ArmyAiTest::SetUp();
        ASSERT_TRUE(jobs.CreateJobManager(16, 0, 16));
        NaviPathSearchQueueDesc desc;
        desc.requestSlots = 2;
        desc.cacheEntries = 2;
        desc.capacity = 64;
        desc.meshSlots = 4;
        desc.jobs = &jobs;
        desc.manager = &GetNaviMeshManager();
        ASSERT_TRUE(GetNaviMeshManager().Init(desc));
        InitArmyAiChoiceBuffer(data->ai);  // fixes the queue, as the scene's loading does
        ASSERT_EQ(data->ai.routeQueue, &GetNaviMeshManager().GetQueue());
    }
    void TearDown() override {
        ReleaseArmyBattleData();  // its routes go with it
        TermNaviManager();
        jobs.DestroyJobManager();
        ArmyAiTest::TearDown();
    }
    static ARMY_ROUTE_REQUEST Request(uint8_t flags, TVector3 start = {}, TVector3 goal = {}) {
        ARMY_ROUTE_REQUEST r;
        r.flags = flags;
        r.start[0] = start.x, r.start[1] = start.y, r.start[2] = start.z;
        r.goal[0] = goal.x, r.goal[1] = goal.y, r.goal[2] = goal.z;
        return r;
    }
    NaviRouteRequest& Route(uint32_t handle) { return *Queue().GetSlot(NaviRequestHandle::Slot(handle)); }
    NaviPathSearchQueue& Queue() { return GetNaviMeshManager().GetQueue(); }
    // A group of the side with one unit of `soldiers` soldiers (slots 2 and 20...), each with a
    // character of its own.
    ARMY_BTL_GROUP& AddGroupWithUnit(uint8_t side, uint32_t soldiers) {
        ARMY_BTL_GROUP& group = *GetArmyTroop(*data, AddArmyGroup(*data, 0x51, TVector3(), 0.0f));
        group.side = side;
        group.kind = 2;
        ARMY_BTL_UNIT& unit = data->unitTable.units[2];
        unit.handle = ArmySlotHandle::Make(1, 2).value;
        unit.group = group.handle;
        unit.sideFlags = side;
        unit.soldierSteps = static_cast<uint8_t>(soldiers);
        for (uint32_t l = 0; l < soldiers; ++l) {
            ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[20 + l];
            soldier.handle = ArmySlotHandle::Make(1, 20 + l).value;
            soldier.unit = unit.handle;
            soldier.group = group.handle;
            soldier.chara = ArmySlotHandle::Make(1, 20 + l).value;
            soldier.leader = l == 0 ? 1 : 0;
            data->charas[20 + l].handle = soldier.chara;
            unit.soldiers[l] = soldier.handle;
        }
        group.members[0] = unit.handle;
        group.leaderSoldier = unit.soldiers[0];
        return group;
    }
    varo::CJobManager jobs;
};

TEST_F(ArmyPathRouteTest, ARouteIsTakenPlannedMovedAndReleasedAsTheRequestAsks) {
    ArmyAiJobBlock& block = data->ai;
    uint32_t route = 0;
    ApplyArmyRouteRequest(block, route, Request(kArmyRouteRefresh | kArmyRoutePlan));
    EXPECT_EQ(route, 0u);  // nothing to refresh: nothing planned either
    ApplyArmyRouteRequest(block, route, Request(kArmyRouteEnsure | kArmyRoutePlan, {1, 2, 3}, {4, 5, 6}));
    ASSERT_NE(route, 0u);
    NaviRouteRequest& planned = Route(route);
    EXPECT_EQ(planned.state.load(), kNaviRequestQueued);
    EXPECT_EQ(planned.agentPosition.x, 1.0f);
    EXPECT_EQ(planned.agentPosition.w, 1.0f);
    EXPECT_EQ(planned.targetPosition.z, 6.0f);
    EXPECT_EQ(planned.searchRadius, 2.0f);
    EXPECT_EQ(planned.arrivalDistance, 1.5f);
    const uint32_t first = route;
    ApplyArmyRouteRequest(block, route, Request(kArmyRouteEnsure | kArmyRouteMoveGoal, {}, {7, 8, 9}));
    EXPECT_EQ(route, first);  // one held stays
    EXPECT_EQ(planned.targetPosition.x, 7.0f);

    // A full queue leaves the handle 0 and plans nothing.
    uint32_t second = 0, third = 0;
    ApplyArmyRouteRequest(block, second, Request(kArmyRouteEnsure));
    EXPECT_NE(second, 0u);
    ApplyArmyRouteRequest(block, third, Request(kArmyRouteEnsure | kArmyRoutePlan));
    EXPECT_EQ(third, 0u);

    ApplyArmyRouteRequest(block, route, Request(kArmyRouteRelease));
    EXPECT_EQ(route, 0u);
    EXPECT_FALSE(Queue().IsValid(first));
    // A handle that is no longer the route's is left as it is.
    uint32_t stale = first;
    ApplyArmyRouteRequest(block, stale, Request(kArmyRoutePlan, {}, {1, 1, 1}));
    EXPECT_EQ(stale, first);
    EXPECT_EQ(Route(first).state.load(), kNaviRequestFree);
    // Without a queue nothing happens.
    block.routeQueue = nullptr;
    uint32_t none = 0;
    ApplyArmyRouteRequest(block, none, Request(kArmyRouteEnsure));
    EXPECT_EQ(none, 0u);
    block.routeQueue = &Queue();
}

// The unit table's frame hands on the requests the groups and units left and clears them; a
// soldier placed by warp drops its route once the jobs are joined.
TEST_F(ArmyPathRouteTest, TheBattleFrameAppliesTheRouteRequestsOfGroupsUnitsAndWarpedSoldiers) {
    ARMY_BTL_GROUP& group = AddGroupWithUnit(0x04, 2);
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ARMY_BTL_SOLDIER& follower = data->unitTable.soldiers[21];
    ApplyArmyRouteRequest(data->ai, follower.routeHandle, Request(kArmyRouteEnsure));
    ASSERT_NE(follower.routeHandle, 0u);
    const uint32_t followerRoute = follower.routeHandle;
    follower.warpRequest[0] = follower.warpRequest[1] = 1;
    group.routeRequest = Request(kArmyRouteEnsure | kArmyRoutePlan, {0, 0, 0}, {5, 0, 5});
    unit.routeRequest = Request(kArmyRouteEnsure);
    UpdateArmyBattleManager(kDt);
    EXPECT_NE(group.routeHandle, 0u);
    EXPECT_EQ(group.routeRequest.flags, 0);
    EXPECT_EQ(Route(group.routeHandle).targetPosition.x, 5.0f);
    EXPECT_EQ(follower.routeHandle, 0u);
    EXPECT_FALSE(Queue().IsValid(followerRoute));
    // The follower's slot went back: the unit's request found room.
    EXPECT_NE(unit.routeHandle, 0u);
    EXPECT_EQ(unit.routeRequest.flags, 0);
    // Released with its group, the route goes back to the queue.
    const uint32_t groupRoute = group.routeHandle;
    ReleaseArmyTroop(*data, group);
    EXPECT_FALSE(Queue().IsValid(groupRoute));
    // A soldier released gives its route back too (the unit's slot handed to it: the test's queue
    // holds two).
    ReleaseArmyRoute(data->ai, unit.routeHandle);
    ApplyArmyRouteRequest(data->ai, follower.routeHandle, Request(kArmyRouteEnsure));
    const uint32_t soldierRoute = follower.routeHandle;
    ASSERT_NE(soldierRoute, 0u);
    ReleaseArmySoldier(*data, follower);
    EXPECT_FALSE(Queue().IsValid(soldierRoute));
}

// A soldier's AI state starts afresh as one block: its route goes back to the queue, its choice,
// cool-downs and own target are cleared; who it is stays. A soldier made in a slot goes through
// the same reset.
TEST_F(ArmyPathRouteTest, ASoldiersAiStateIsResetAsOneBlockAndItsRouteGoesBack) {
    AddGroupWithUnit(0x04, 2);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[21];
    ApplyArmyRouteRequest(data->ai, soldier.routeHandle, Request(kArmyRouteEnsure));
    const uint32_t route = soldier.routeHandle;
    ASSERT_NE(route, 0u);
    soldier.choice.cmdId = 0xC0DEu;
    soldier.choice.recastTimers[0] = 3.0f;
    soldier.runningCmd = 7;
    soldier.cooldownA = soldier.stuckTimer = 1.5f;
    soldier.warpRequest[0] = soldier.advance[1] = 1;
    soldier.target = ARMY_CMD_ACTOR_REF{0x10001u, 0, kArmyActorUnit, 2};
    soldier.hasTarget = 1;
    soldier.targetTimer = 2.0f;
    const ARMY_BTL_SOLDIER before = soldier;
    ResetArmySoldierAiState(data->ai, soldier);
    EXPECT_EQ(soldier.routeHandle, 0u);
    EXPECT_FALSE(Queue().IsValid(route));
    EXPECT_EQ(soldier.choice.cmdId, 0u);
    EXPECT_EQ(soldier.choice.recastTimers[0], 0.0f);
    EXPECT_EQ(soldier.runningCmd, 0u);
    EXPECT_EQ(soldier.cooldownA + soldier.stuckTimer + soldier.targetTimer, 0.0f);
    EXPECT_EQ(soldier.warpRequest[0] + soldier.advance[1] + soldier.hasTarget, 0);
    EXPECT_EQ(soldier.target.handle, 0u);
    EXPECT_EQ(soldier.target.kind, 0);
    EXPECT_EQ(soldier.target.part, 8u);
    EXPECT_EQ(soldier.handle, before.handle);
    EXPECT_EQ(soldier.unit, before.unit);
    EXPECT_EQ(soldier.group, before.group);
    EXPECT_EQ(soldier.chara, before.chara);

    // A free slot that still held a route (nothing else would give it back) loses it to the new
    // soldier's set-up.
    ARMY_BTL_SOLDIER& stale = data->unitTable.soldiers[0];
    ApplyArmyRouteRequest(data->ai, stale.routeHandle, Request(kArmyRouteEnsure));
    const uint32_t staleRoute = stale.routeHandle;
    ASSERT_NE(staleRoute, 0u);
    ARMY_BTL_SOLDIER_SETUP setup;
    setup.unit = data->unitTable.units[2].handle;
    setup.sideFlags = 0x98;
    const uint32_t made = CreateArmySoldier(*data, setup);
    ASSERT_EQ(ArmySlotHandle{made}.Slot(), 0u);
    EXPECT_EQ(stale.routeHandle, 0u);
    EXPECT_FALSE(Queue().IsValid(staleRoute));
    ReleaseArmySoldier(*data, stale);
}

TEST_F(ArmyPathRouteTest, ThePlayersGroupIsResettledAtOnceAfterAWarp) {
    ARMY_BTL_GROUP& group = AddGroupWithUnit(kArmyGroupPlayer, 3);
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ApplyArmyRouteRequest(data->ai, group.routeHandle, Request(kArmyRouteEnsure));
    ApplyArmyRouteRequest(data->ai, data->unitTable.soldiers[21].routeHandle, Request(kArmyRouteEnsure));
    unit.target = ARMY_CMD_ACTOR_REF{0x1234, 0, kArmyActorUnit, 3};
    unit.engaged = 1;
    group.warpRequest[0] = group.warpRequest[1] = 1;
    group.warpPoint = TVector3(10.0f, 0.0f, 0.0f);

    // Without a route queue nothing is touched.
    data->ai.routeQueue = nullptr;
    ResettlePlayerGroupAi(data->ai);
    EXPECT_NE(group.routeHandle, 0u);
    EXPECT_EQ(unit.engaged, 1);
    data->ai.routeQueue = &Queue();

    ResettlePlayerGroupAi(data->ai);
    EXPECT_EQ(group.routeHandle, 0u);
    EXPECT_EQ(data->unitTable.soldiers[21].routeHandle, 0u);
    EXPECT_EQ(unit.target.handle, 0u);
    EXPECT_EQ(unit.partIndex, 8u);
    EXPECT_EQ(unit.engaged, 0);
    // The pass took the warp, and its soldiers' characters took their placement at once.
    EXPECT_EQ(group.warpRequest[0], 0);
    EXPECT_EQ(group.movePoint.x, 10.0f);
    // (a placement lands at once and fades the figure back in; its request is spent).
    for (uint32_t l = 0; l < 3; ++l) {
        EXPECT_EQ(data->charas[20 + l].motionKind, kArmyMotionNone) << l;
        EXPECT_GT(data->charas[20 + l].fadeTime, 0.0f) << l;
        EXPECT_EQ(data->charas[20 + l].request.kind, 0u) << l;
    }
}

}  // namespace
}  // namespace vesk
