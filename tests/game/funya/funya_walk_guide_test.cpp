// A squad leader's record in the object world, its walk to a goal and the squad guide: the
// leader's body follows its character; a walk queues the goal in the leader's waypoint ring,
// runs to it, keeps it once reached and faces on; the end of the walk ends the task. A funya
// squad becoming the party's guide gets its guide work and a walk; a guide that changes stops it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/field/behavior/behavior_world.h"
#include "game/funya/funya_manager.h"
#include "game/world/funya_request_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaWalkGuideTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        ASSERT_TRUE(behavior.Init());
        previous = SetBehaviorWorld(&behavior);
        squad = PlaceSquad(1, 1);
        funya->UpdatePartyFunyaSquads(false);
        leader = funya->GetSquad(1)->members[0];
        follower = funya->GetSquad(1)->members[1];
        for (uint32_t unit : {leader, follower}) GetFunyaUnit(unit)->present = 1;
        world->GetFieldPartySlot(0).objectHandle = Object(follower)->handle;
    }
    void TearDown() override {
        funya->Reset();
        SetBehaviorWorld(previous);
        behavior.Release();
        FunyaFixture::TearDown();
    }
    MapObject* Object(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle);
    }
    FUNYA_CHARA& Chara(uint32_t unit) { return *funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle); }
    void Step() { funya->UpdateFunyaManager(FUNYA_FRAME_CTX{1, 0.0f}); }
    BEHAVIOR_ROUTE* Ring() { return static_cast<BEHAVIOR_ROUTE*>(behavior.FindPart(GetFunyaUnit(leader)->worldObject, kBehaviorRoute)); }
    void Walk(float x, float yaw, bool end) {
        FUNYA_WALK_REQ walk;
        walk.position[0] = x;
        walk.yaw = yaw;
        walk.end = end ? 1 : 0;
        ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestWalk, leader, walk));
    }

    CBehaviorWorld behavior;
    CBehaviorWorld* previous = nullptr;
    CharaHandle squad;
    uint32_t leader = 0;
    uint32_t follower = 0;
};

TEST_F(FunyaWalkGuideTest, ALeadersBodyInTheObjectWorldFollowsItsCharacterAndGoesWithIt) {
    const uint32_t object = GetFunyaUnit(leader)->worldObject;
    ASSERT_NE(object, 0u);
    EXPECT_EQ(GetFunyaUnit(follower)->worldObject, 0u);  // followers have none
    Chara(leader).m_pos[0] = 2.0f;
    Chara(leader).m_moveSpeed = 3.0f;
    const BEHAVIOR_BODY* body = behavior.FindBody(object);
    ASSERT_NE(body, nullptr);
    const float before = body->smoothedSpeed;
    funya->SyncFunyaUnitWorldObject(leader);
    EXPECT_FLOAT_EQ(body->position.x, 2.0f);
    EXPECT_FLOAT_EQ(body->smoothedSpeed, 0.9f * before + 0.3f);
    EXPECT_GT(body->smoothedDistance, 0.0f);
    Step();  // each frame the body is brought up again
    EXPECT_FLOAT_EQ(body->previousPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(body->position.x, Chara(leader).m_pos[0]);

    funya->ReleaseFunyaUnit(leader);
    EXPECT_EQ(behavior.FindEntity(object), nullptr);
}

TEST_F(FunyaWalkGuideTest, AWalkRunsToItsGoalKeepsItOnceReachedFacesOnAndEndsByRequest) {
    Object(leader)->position = varo::TVector3(0.0f, 0.0f, 0.0f);
    Walk(3.0f, 1.0f, false);
    Step();
    EXPECT_TRUE(HasFunyaTask(funya->GetCommandContext(), leader, kFunyaTaskWalk));
    BEHAVIOR_ROUTE* ring = Ring();
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->count, 1u);
    const BEHAVIOR_WAYPOINT& goal = ring->waypoints[ring->start];
    EXPECT_FLOAT_EQ(goal.position.x, 3.0f);
    EXPECT_FLOAT_EQ(goal.arrivalRadius, 0.1f);
    EXPECT_EQ(goal.stopFlag, 0);

    Object(leader)->position = varo::TVector3(2.95f, 0.0f, 0.0f);
    Step();
    EXPECT_EQ(ring->count, 1u);
    EXPECT_EQ(goal.stopFlag, 1);  // reached: kept as where it waits
    const FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(funya->GetCommandContext(), leader);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->faced, 0);
    Object(leader)->rotation.y = 1.0f;
    Step();
    EXPECT_EQ(slot->faced, 1);  // facing the goal's yaw it waits
    EXPECT_TRUE(HasFunyaTask(funya->GetCommandContext(), leader, kFunyaTaskWalk));

    Walk(0.0f, 0.0f, true);
    Step();
    EXPECT_FALSE(HasFunyaTask(funya->GetCommandContext(), leader, kFunyaTaskWalk));
}

TEST_F(FunyaWalkGuideTest, ASquadBecomingTheGuideGetsItsBandsAndAWalkAndStopsWhenTheGuideChanges) {
    std::vector<GuideInfoRecord> rows(1, GuideInfoRecord{});
    rows[0].nameHash = "guide_funya"_h;
    GDSGuideInfo* guides = TableOf<GDSGuideInfo>(GameDataSlot::GuideInfo);
    guides->m_guides.Init(rows.data(), 1);
    guides->MarkLoaded(nullptr, 0);
    GUIDE_INFO none{};
    GUIDE_INFO guide{};
    guide.type = GUIDE_INFO::kFunya;
    guide.charaHdl = squad;
    Party().m_InfoPermanent.guideInfo = guide;

    funya->OnPartyGuideChanged(none, guide);
    const auto* part = static_cast<const BEHAVIOR_GUIDE*>(behavior.FindPart(GetFunyaUnit(leader)->worldObject, kBehaviorGuide));
    ASSERT_NE(part, nullptr);
    const float bands[6] = {6.5f, 7.0f, 7.5f, 8.0f, 12.0f, 13.0f};  // no distance in the record
    for (uint32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(part->bandsSq[i], bands[i] * bands[i]) << i;
    EXPECT_FLOAT_EQ(part->speeds[0], 5.0f);
    ASSERT_EQ(funya->GetRequests().GetCount(), 1u);
    EXPECT_EQ(funya->GetRequests().At(0).kind, kFunyaRequestWalk);
    Step();
    EXPECT_TRUE(HasFunyaTask(funya->GetCommandContext(), leader, kFunyaTaskWalk));

    funya->OnPartyGuideChanged(guide, guide);  // the same squad: stopped, then started again
    EXPECT_EQ(funya->GetRequests().GetCount(), 2u);
    Step();
    funya->OnPartyGuideChanged(guide, none);
    Step();
    EXPECT_FALSE(HasFunyaTask(funya->GetCommandContext(), leader, kFunyaTaskWalk));
    guides->ClearLists();
    Party().m_InfoPermanent.guideInfo = GUIDE_INFO{};
}

// Moving a unit by command sends it off to show up at the place; by hand its move request takes
// the place, unless a request is already taken this frame; it follows again either way.
TEST_F(FunyaWalkGuideTest, AUnitMovedByCommandLeavesAndByHandTakesTheMoveRequestUnlessOneIsTaken) {
    const float place[4] = {4.0f, 0.0f, 2.0f, 0.5f};
    funya->MoveFunyaUnit(follower, true, place);
    const FUNYA_CMD* moved = FindFunyaCommand(funya->GetCommandContext(), kFunyaCmdLeaveAndReturn, follower);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->flag, 1);
    EXPECT_FLOAT_EQ(GetCmdParamVector(moved->params, "POS"_h).x, 4.0f);
    EXPECT_FLOAT_EQ(GetCmdParamFloat(moved->params, "ROT"_h), 0.5f);

    FUNYA_CHARA& chara = Chara(follower);
    chara.m_reqFlags = kFunyaReqTaken;
    chara.m_dir[0] = 9.0f;
    chara.m_followRequested = 0;
    funya->MoveFunyaUnit(follower, false, place);
    EXPECT_FLOAT_EQ(chara.m_dir[0], 9.0f);
    EXPECT_EQ(chara.m_followRequested, 1);
    chara.m_reqFlags = 0;
    funya->MoveFunyaUnit(follower, false, place);
    EXPECT_FLOAT_EQ(chara.m_dir[0], 4.0f);
    EXPECT_FLOAT_EQ(chara.m_targetYaw, 0.5f);
    EXPECT_EQ(chara.m_reqFlags, kFunyaReqTaken | kFunyaReqPlace);
    funya->MoveFunyaUnit(0x12345678u, false, place);  // a stale unit: nothing
}

// An event's walk to a point, given to a funya's character, moves that unit by its own move
// request (no field walker), to the angle when given, else keeping its facing.
TEST_F(FunyaWalkGuideTest, AnEventsWalkToAPointMovesAFunyaByItsMoveRequest) {
    // The event lists' area joins the fixture's allocator for this test.
    auto setEventArea = [](varo::IAllocator* allocator) {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t i = 0; i < varo::kAreaCount; ++i) entries[i] = varo::GetAllocator(i);
        entries[35] = allocator;
        varo::InstallAllocatorTable(entries);
    };
    setEventArea(&alloc);
    CEventPlayer player;
    CEventPlayer* previousPlayer = GetEventPlayer();
    SetEventPlayer(&player);
    ASSERT_TRUE(player.Init());
    MapObject& object = *Object(follower);
    object.loadState = kMapObjectLoadReady;
    object.rotation.y = 0.25f;
    ASSERT_NE(RegisterEventObject(player, "pal", kEventObjectChara, object.handle, 0), 0u);
    auto walk = [](std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make("CMND_EV_SET_BEHAVIOR_MOVE"_h, 0.0f);
        command.Add(varo::ParamValue::Text("pal"));
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, nullptr, 0);
    };
    FUNYA_CHARA& chara = Chara(follower);
    chara.m_reqFlags = 0;
    EXPECT_EQ(walk({varo::ParamValue::Float(3.0f), varo::ParamValue::Float(0.0f), varo::ParamValue::Float(-2.0f)}),
              kEventResultDone);
    EXPECT_FLOAT_EQ(chara.m_dir[0], 3.0f);
    EXPECT_FLOAT_EQ(chara.m_dir[2], -2.0f);
    EXPECT_FLOAT_EQ(chara.m_targetYaw, 0.25f);
    EXPECT_EQ(chara.m_followRequested, 1);
    chara.m_reqFlags = 0;
    EXPECT_EQ(walk({varo::ParamValue::Float(1.0f), varo::ParamValue::Float(0.0f), varo::ParamValue::Float(1.0f),
                    varo::ParamValue::Float(90.0f)}),
              kEventResultDone);
    EXPECT_NEAR(chara.m_targetYaw, 1.5707963f, 1e-5f);
    player.Term();
    SetEventPlayer(previousPlayer);
    setEventArea(nullptr);
}

}  // namespace
}  // namespace vesk
