// The movement of the action component on a small action set, without an owner: a move to a target
// that stops short of both radii and never passes the character, a fixed target and the drivers'
// target point, a turn that ends within 3 degrees, the approach value, a forced move that waits on
// its arrival check, and a route walked leg by leg from points placed by the route's origin; the
// drivers' hold time; the object hung on a character settled by a status; the map's pace of a controlled character's walk and run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/attach_interp_component.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/route_table.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/chara/attach_interp_component_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr float kMoveTestPi = 3.14159265f;

class ActionMovementTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        // The class registry is filled by the start-up pass; without it nothing can be made.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        varo::test::ObjectSystemTest::SetUp();
        CompleteCharaActParamClass();  // false when start-up did it
        CompleteCharaActionClass();
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(4);
        for (const char* name : {"STAND", "RUN", "STATUS_IN"}) {
            w.Entry("SET_ACT_BEGIN").Str(name);
            w.Entry("MOT_NAME").Str(name);
            w.Entry("SET_ACT_END");
        }
        w.Entry("ACT_LIST_END");
        m_image = w.Build();
        m_set = std::make_unique<CActCfg>("move_act"_h);
        m_set->SetAreaId(kArea);
        ASSERT_TRUE(LoadActCfg(m_set.get(), 0, m_image.data(), static_cast<uint32_t>(m_image.size())));
        m_set->m_loaded = 1;
    }
    void TearDown() override {
        SetRouteTable(nullptr, 0, nullptr, 0);
        // The components drop their references on the set with their objects.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        m_set->Release();
        m_set.reset();
        varo::test::ObjectSystemTest::TearDown();
    }
    // A character at the origin facing +z with its action parameters and its action component
    // playing action `id`.
    CCharaAction* Make(uint8_t id) {
        varo::CObject* owner = varo::test::ObjectSystemTest::Make(m_names[m_count++ % 8]);
        param = FindOrAddCharaActParam(owner);
        CCharaAction* action = FindOrAddCharaAction(owner);
        if (action == nullptr || param == nullptr) return nullptr;
        action->Setup();
        EXPECT_TRUE(action->SetActCfg(m_set.get()));
        ActionPart& part = action->CurrentPart();
        part.actionId = id;
        part.category = kActCategoryMove;
        part.moveSpeed = -1.0f;
        part.serial = 7;
        return action;
    }

    std::unique_ptr<CActCfg> m_set;
    std::vector<uint8_t> m_image;
    CCharaActParam* param = nullptr;
    const char* m_names[8] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"};
    uint32_t m_count = 0;
};

TEST_F(ActionMovementTest, AMoveToAFixedTargetStopsShortOfBothRadiiAndNeverPassesTheCharacter) {
    const float dt = 0.1f;
    // Without a CCharaParam the character's own radius is 0; the fixed target has radius 0, so the
    // drivers' target point with its looked-up radius stands in for the case of two radii.
    const struct {
        float distance, expectedStep;
    } cases[] = {{10.0f, 5.7f * dt}, {0.3f, 0.3f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        CCharaAction* action = Make(kActIdRun);
        ActionPart& part = action->CurrentPart();
        part.moveToTarget = 1;
        part.fixedTargetSet = 1;
        part.fixedTarget = varo::TVector3(c.distance, 0.0f, 0.0f);
        action->FrameState().condition.moveLv = 3;
        action->UpdateActionMovement(dt);
        EXPECT_NEAR(action->m_MoveSpeed * dt, c.expectedStep, 1e-4f);
        if (c.expectedStep > 0.0f) { EXPECT_NEAR(action->m_MoveDir.x, 1.0f, 1e-5f); }
    }
}

TEST_F(ActionMovementTest, TheDriversTargetPointReplacesTheLookedUpOneAndAOneShotTurnFacesIt) {
    CCharaAction* action = Make(kActIdStand);
    ASSERT_NE(action, nullptr);
    CCharaActParam& param = *this->param;
    ActionPart& part = action->CurrentPart();
    part.fixedTargetSet = 1;
    part.fixedTarget = varo::TVector3(0.0f, 0.0f, 5.0f);  // ahead: replaced below
    // The drivers ask for a turn to the target, which they place to the character's right.
    param.m_turnToTargetRequest = 1;
    param.m_turnToTargetRotSpeed = 100.0f;
    param.m_overrideTargetOn = 1;
    param.m_overrideTarget = varo::TVector3(3.0f, 0.0f, 0.0f);
    // The approach value is the gap over the speed, clamped.
    param.m_approachOn = 1;
    param.m_approachSpeed = 2.0f;
    param.m_approachMin = 0.0f;
    param.m_approachMax = 1.0f;
    action->UpdateActionMovement(0.1f);
    EXPECT_EQ(part.turnToTarget, 1);
    EXPECT_EQ(param.m_turnToTargetRequest, 0);  // one shot
    EXPECT_FLOAT_EQ(part.rotationSpeed, 100.0f);
    EXPECT_NEAR(action->m_CurrentRot.y, kMoveTestPi / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(part.approach, 1.0f);  // 3 / 2 clamped to 1
    // Once an action: a nearer target does not change it.
    param.m_overrideTarget = varo::TVector3(1.0f, 0.0f, 0.0f);
    action->UpdateActionMovement(0.1f);
    EXPECT_FLOAT_EQ(part.approach, 1.0f);
    // A stop of the drivers holds the character in place.
    part.turnToTarget = 0;
    part.lockMove = 1;
    part.moveDir = varo::TVector3(0.0f, 0.0f, 1.0f);
    part.condition.moveLv = 2;
    param.m_moveLocked = 1;
    action->UpdateActionMovement(0.1f);
    EXPECT_EQ(action->m_MoveDir.x, 0.0f);
    EXPECT_EQ(action->m_MoveDir.z, 0.0f);
}

TEST_F(ActionMovementTest, TheDriversHoldTimeGoesIntoThePartAndTheCountdownComesBackToThem) {
    const struct {
        bool toTarget;
        float first, second;
        float taken;  // 0: the part takes none
    } cases[] = {{false, 2.0f, 5.0f, 2.0f}, {true, 2.0f, 5.0f, 5.0f}, {true, 2.0f, 0.0f, 0.0f}, {false, -1.0f, 5.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toTarget << " " << c.first);
        CCharaAction* action = Make(kActIdRun);
        ActionPart& part = action->CurrentPart();
        if (c.toTarget) {
            part.moveToTarget = 1;
            part.fixedTargetSet = 1;
            part.fixedTarget = varo::TVector3(0.0f, 0.0f, 10.0f);
        }
        param->m_holdTimes[0] = c.first;
        param->m_holdTimes[1] = c.second;
        param->m_holdTimeFlag = 1;
        action->UpdateActionMovement(0.5f);
        EXPECT_FLOAT_EQ(part.holdTime, c.taken);
        EXPECT_EQ(part.holdFlag, c.taken > 0.0f ? 1 : 0);
        // A frame of the action counts it down and writes the rest back where it came from; the
        // other value is left alone.
        action->UpdateCurrentAction(0.5f);
        const float left = c.taken > 0.0f ? c.taken - 0.5f : 0.0f;
        EXPECT_FLOAT_EQ(part.holdTime, left);
        EXPECT_FLOAT_EQ(param->m_holdTimes[c.toTarget ? 1 : 0], c.taken > 0.0f ? left : (c.toTarget ? c.second : c.first));
        EXPECT_FLOAT_EQ(param->m_holdTimes[c.toTarget ? 0 : 1], c.toTarget ? c.first : c.second);
    }
}

// Entering a status that stops the character at once (state bit 0x400 or bit 56) settles the
// object hung on it: on its node's height, its trail kept on the node.
TEST_F(ActionMovementTest, AStatusThatStopsTheCharacterAtOnceSettlesTheObjectHungOnIt) {
    const struct {
        uint64_t state;
        bool settles;
    } cases[] = {{0x400, true}, {1ull << 56, true}, {0x4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        CCharaAction* action = Make(kActIdStand);
        ASSERT_NE(action, nullptr);
        action->CurrentPart().cancelable = 1;
        varo::CObject* cape = varo::test::ObjectSystemTest::Make(m_names[m_count++ % 8]);
        CAttachInterpComponent* trail = FindOrAddAttachInterpComponent(cape);
        ASSERT_NE(trail, nullptr);
        trail->SetNowMaxRange(2.0f);
        cape->SetLocalPos(varo::TVector3(1.0f, 0.8f, 0.5f));
        param->m_linkedObject = cape->GetSearchHandle();
        action->SetupRequestAction(action->RequestPart(), kActIdStatusIn, 0);
        action->RequestPart().condition.state[0] = c.state;
        ASSERT_TRUE(action->ChangeAction());
        ASSERT_EQ(action->GetCurrentPart().actionId, kActIdStatusIn);
        EXPECT_FLOAT_EQ(cape->GetLocalPos().y, c.settles ? 0.0f : 0.8f);
        EXPECT_FLOAT_EQ(cape->GetLocalPos().x, 1.0f);
        EXPECT_FLOAT_EQ(vesk::AttachInterpComponentPeek::GetNowMaxRange(*trail), c.settles ? 1.0e-7f : 2.0f);
    }
    // A handle whose object is gone settles nothing.
    CCharaAction* action = Make(kActIdStand);
    action->CurrentPart().cancelable = 1;
    param->m_linkedObject = 0x7FFF1234u;
    action->SetupRequestAction(action->RequestPart(), kActIdStatusIn, 0);
    action->RequestPart().condition.state[0] = 0x400;
    EXPECT_TRUE(action->ChangeAction());
}

TEST_F(ActionMovementTest, ATurnEndsWithinThreeDegreesOfItsGoal) {
    constexpr float kDeg = kMoveTestPi / 180.0f;
    const struct {
        float offDegrees;
        bool stillTurning;
    } cases[] = {{1.0f, false}, {2.9f, false}, {3.1f, true}, {-20.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offDegrees);
        CCharaAction* action = Make(kActIdStand);
        ActionPart& part = action->CurrentPart();
        part.quickTurn = 1;
        part.turnToTarget = 1;
        part.fixedTargetSet = 1;
        part.fixedTarget = varo::TVector3(std::sin(c.offDegrees * kDeg), 0.0f, std::cos(c.offDegrees * kDeg));
        action->UpdateActionMovement(1.0f / 64.0f);  // the quick turn starts the turn
        ASSERT_TRUE(action->IsTurning());
        action->UpdateActionMovement(1.0f / 64.0f);  // the character has not turned yet
        EXPECT_EQ(action->IsTurning(), c.stillTurning);
        EXPECT_EQ(part.quickTurn, c.stillTurning ? 1 : 0);
    }
}

TEST_F(ActionMovementTest, AForcedMoveWaitsOnItsArrivalCheckAndARouteWalksItsPointsLegByLeg) {
    const uint32_t points[] = {11, 12};
    const ROUTE_POINT rows[] = {{11, varo::TVector3(0.0f, 0.0f, 2.0f)}, {12, varo::TVector3(1.0f, 0.0f, 2.0f)}};
    const ROUTE_RECORD routes[] = {{5, points, 2}};
    SetRouteTable(routes, 1, rows, 2);
    CCharaAction* action = Make(kActIdRun);
    ActionPart& part = action->CurrentPart();
    part.forcedMove = 1;
    part.forcedMoveDuration = 1.0f;
    part.startPosition = varo::TVector3(0.0f, 0.0f, 0.0f);
    part.destination = varo::TVector3(0.0f, 0.0f, 4.0f);
    part.routeId = 5;
    // Points are turned by the origin's yaw (90 degrees: +z becomes +x) and placed from it.
    part.routeOrigin = varo::TVector4(10.0f, 0.0f, 0.0f, kMoveTestPi / 2.0f);
    ActionFrameState& frame = action->FrameState();
    const float dt = 0.25f;
    // The first leg arrives: the next point of the route becomes the destination.
    frame.position = part.destination;
    part.actionTime = 1.0f;
    action->UpdateActionMovement(dt);
    EXPECT_EQ(part.routeIndex, 1u);
    EXPECT_NEAR(part.destination.x, 12.0f, 1e-5f);
    EXPECT_NEAR(part.destination.z, 0.0f, 1e-5f);
    EXPECT_EQ(part.fixedTargetSet, 1);
    EXPECT_EQ(part.actionTime, 0.0f);
    EXPECT_EQ(part.cancelable, 0);
    // Half way through the second leg's time, still at its start: the step reaches its midpoint.
    part.actionTime = 0.5f;
    action->UpdateActionMovement(dt);
    EXPECT_NEAR(action->m_MoveSpeed * dt, std::sqrt(6.0f * 6.0f + 2.0f * 2.0f), 1e-4f);
    EXPECT_GT(action->m_MoveDir.x, 0.0f);
    // The last point: without a further point the part becomes cancelable on arrival.
    part.actionTime = 1.0f;
    action->UpdateActionMovement(dt);
    EXPECT_EQ(part.routeIndex, 2u);
    frame.position = part.destination;
    part.actionTime = 1.0f;
    action->UpdateActionMovement(dt);
    EXPECT_EQ(part.cancelable, 1);
    EXPECT_EQ(part.routeIndex, 2u);
    // An arrival check that still says no stops the move and marks the part arrived.
    CCharaAction* waiting = Make(kActIdRun);
    ActionPart& w = waiting->CurrentPart();
    w.forcedMove = 1;
    w.forcedMoveDuration = 1.0f;
    w.destination = varo::TVector3(0.0f, 0.0f, 4.0f);
    w.actionTime = 1.0f;
    w.endCheck = FindSeqEndCheck("CheckEndSeqArrivedLoopEnd"_h);
    ASSERT_NE(w.endCheck, nullptr);
    waiting->UpdateActionMovement(dt);
    EXPECT_EQ(w.arrived, 1);
    EXPECT_EQ(w.cancelable, 0);
    EXPECT_EQ(waiting->m_MoveSpeed, 0.0f);
    EXPECT_NEAR(waiting->m_MoveDir.z, 1.0f, 1e-5f);  // the direction of the whole move
}

TEST(RouteTable, LookupsStayWithinTheInstalledRows) {
    const uint32_t points[] = {1, 99};
    const ROUTE_POINT rows[] = {{1, varo::TVector3(1.0f, 2.0f, 3.0f)}};
    const ROUTE_RECORD routes[] = {{3, points, 2}};
    SetRouteTable(routes, 1, rows, 1);
    varo::TVector3 p;
    EXPECT_TRUE(GetRoutePointPosition(3, 0, &p));
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_FALSE(GetRoutePointPosition(3, 1, &p));  // a point id the table lacks
    EXPECT_FALSE(GetRoutePointPosition(3, 2, &p));  // past the route
    EXPECT_FALSE(GetRoutePointPosition(4, 0, &p));  // an unknown route
    SetRouteTable(nullptr, 5, nullptr, 5);
    EXPECT_EQ(FindRouteRecord(3), nullptr);
}

// The map's pace of a controlled character's walk and run: the kingdom's speed ability on maps of
// kind 3 while it is learned, the kingdom map's factor on kind 7, 1 elsewhere and without a world.
class ActionMapSpeedTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"speed_learned", 2}});
        tables.AddAbility("ktech3201_01", nullptr, "speed_learned", 25);
        tables.Install();
        const uint8_t kinds[3] = {1, 3, 7};
        const char* codes[3] = {"w01", "t01", "k01"};
        for (uint32_t i = 0; i < 3; ++i) {
            MAP_DATA_INFO map{};
            map.mapId = varo::CalcNameHash(codes[i]);
            map.code = codes[i];
            map.kind = kinds[i];
            maps.push_back(map);
        }
        index.resize(maps.size());
        GDSMapConfig& table = *Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(maps.data(), static_cast<uint32_t>(maps.size()));
        table.m_maps.AttachBlock(index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        SetScnGameWorld(nullptr);
        Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();
    }
    void OnMap(uint32_t id) {
        MapTables& t = world.GetMapTables();
        t.activeMap = 1;
        t.entries[1].dataId = id;
    }

    test::KingdomTables tables{*this};
    std::vector<MAP_DATA_INFO> maps;
    std::vector<uint16_t> index;
    CScnGameWorld world;
};

TEST_F(ActionMapSpeedTest, TheKingdomsSpeedAbilityPacesAControlledCharacterOnKindThreeMapsOnly) {
    EXPECT_FLOAT_EQ(GetActMapMoveSpeedFactor(), 1.0f);  // no world
    SetScnGameWorld(&world);
    const uint32_t learned = "speed_learned"_h;
    const struct {
        const char* map;
        bool learned;
        float factor;
    } cases[] = {
        {"w01", true, 1.0f},    // an ordinary map
        {"t01", false, 1.0f},   // kind 3, the ability not learned
        {"t01", true, 1.25f},   // kind 3: (25 + 100) / 100
        {"k01", true, kActMap7SpeedFactor},
        {"nowhere", true, 1.0f},  // a map the table lacks
    };
    for (const auto& c : cases) {
        SetGlobalBitFlag(&learned, c.learned ? 1 : 0);
        OnMap(varo::CalcNameHash(c.map));
        EXPECT_FLOAT_EQ(GetActMapMoveSpeedFactor(), c.factor) << c.map << " " << c.learned;
    }
}

}  // namespace
}  // namespace vesk
