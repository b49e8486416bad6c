// The field party's followers: the leader's mode from its recent positions, members bound to the
// field party slots, the request list, the formation, following a walking leader, the teleport of
// a lost member along the leader's trail and the talk stance.
#include "game/world/party/party_followers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/random.h"
#include "engine/object/object_inline.h"
#include "engine/runtime/random_channels.h"
#include "game/chara/movement/follower_movement.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/model/model_controller.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/field/party/field_party_dress.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/save/party/party_status.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kFollowDt = 1.0f / 60.0f;

class PartyFollowersTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        Party().Reset();
        random.Seed(7);
        party().SetRandom(&random);
        // The fixture's player leads from slot 0 as party member 0.
        Bind(0, player, kPartyCharaRegular);
    }
    FieldParty& party() { return world->GetFieldParty(); }
    CGDDPartyStatus& Party() { return root.Data().partyStatus; }
    // Party member i with the field object `handle`, in field party slot i.
    void Bind(uint32_t i, uint32_t handle, PARTY_CHARA_TYPE type) {
        const CharaHandle chara = CharaHandle::Make(i, 0);
        PARTY_CHARA_INFO_P& member = Party().m_InfoPermanent.partyList.m_buffer[i];
        member = PARTY_CHARA_INFO_P{};
        member.charaHdl = chara;
        member.partyType = type;
        member.isMain = true;
        Party().m_Collection.handles[i] = chara;
        PartyMemberWork& work = Party().work.members[i];
        work = PartyMemberWork{};
        work.handle = chara;
        work.words[kMemberObjectHandle] = handle;
        world->GetFieldPartySlot(i).objectHandle = handle;
    }
    uint32_t AddFollower(uint32_t i, const varo::TVector3& at, PARTY_CHARA_TYPE type = kPartyCharaRegular) {
        const uint32_t handle = AddObject("follower", at);
        Bind(i, handle, type);
        return handle;
    }
    void Run(uint32_t frames) {
        for (uint32_t f = 0; f < frames; ++f) party().Update(*world, kFollowDt);
    }
    // The leader walks `speed` units a second along +z for `frames` frames.
    void Walk(float speed, uint32_t frames) {
        for (uint32_t f = 0; f < frames; ++f) {
            Object(player).position.z += speed * kFollowDt;
            party().Update(*world, kFollowDt);
        }
    }
    static float FlatDistance(const varo::TVector3& a, const varo::TVector3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }
    varo::CPseudoRand random;
};

// Still, the mode stays 0; a walk under 3.2 units per 20 frames gives 2 after a second, a run
// above it 3; a stop gives 4 after half a second and 0 a tenth of a second later.
TEST_F(PartyFollowersTest, TheLeadersModeFollowsItsRecentPositions) {
    Run(120);
    EXPECT_EQ(party().leaderMode, kLeaderStill);
    Walk(3.0f, 55);
    EXPECT_EQ(party().leaderMode, kLeaderStill);  // not a second yet
    Walk(3.0f, 20);
    EXPECT_EQ(party().leaderMode, kLeaderWalking);
    Walk(12.0f, 25);
    EXPECT_EQ(party().leaderMode, kLeaderRunning);
    uint32_t stopAt = 0;
    uint32_t stillAt = 0;
    for (uint32_t f = 1; f <= 120 && stillAt == 0; ++f) {
        Run(1);
        if (stopAt == 0 && party().leaderMode == kLeaderStopping) stopAt = f;
        if (stopAt != 0 && party().leaderMode == kLeaderStill) stillAt = f;
    }
    // The ring empties of the run in about 18 frames, then half a second of standing.
    EXPECT_GT(stopAt, 40u);
    EXPECT_LT(stopAt, 55u);
    EXPECT_GE(stillAt - stopAt, 6u);
    EXPECT_LE(stillAt - stopAt, 8u);
}

TEST_F(PartyFollowersTest, TheRequestListRefusesDoublesBadKindsAndAFullList) {
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    Run(1);
    const uint32_t id = CharaHandle::Make(1, 0).value;
    party().requestCount = 0;
    EXPECT_TRUE(party().RequestTalkStart(id, player));
    EXPECT_FALSE(party().RequestTalkStart(id, player));  // once per member
    EXPECT_FALSE(party().RequestTalkStart(999, player));  // not in the party
    FieldPartyRequest bad;
    bad.kind = 8;
    EXPECT_FALSE(party().AddRequest(bad));
    for (uint32_t i = party().GetRequestCount(); i < FieldParty::kRequestCapacity; ++i) {
        FieldPartyRequest request;
        request.kind = kPartyRequestCheckStuck;
        request.member = 1000 + i;
        EXPECT_TRUE(party().AddRequest(request));
    }
    EXPECT_FALSE(party().RequestTalkEnd(id));  // the 21st
    EXPECT_EQ(party().GetRequestCount(), FieldParty::kRequestCapacity);
    EXPECT_EQ(party().GetRequest(0).member, a);
}

// Without a generator of its own the party draws its timers from the followers' channel, so the
// draws of other users of channel 0 do not move them.
TEST(FieldPartyRandomTest, TheFollowersTimersDrawFromTheirOwnChannel) {
    varo::SeedRandomChannels(1234);
    FieldParty party;
    varo::GetRandomChannel(0)->RandFloat();  // another user's draw in between
    const float drawn = party.Random01();
    varo::SeedRandomChannels(1234);
    EXPECT_EQ(drawn, varo::GetRandomChannel(FieldParty::kFollowerRandomChannel)->RandFloat());
    EXPECT_NE(FieldParty::kFollowerRandomChannel, 0u);
}

// A member joining brings a Reform; with three members the followers take the two side slots
// behind the leader, each the side nearer to it.
TEST_F(PartyFollowersTest, JoiningMembersReformIntoTheSideSlotsBehindTheLeader) {
    Object(player).rotation.y = 0.0f;
    const uint32_t left = AddFollower(1, varo::TVector3(-3.0f, 0.0f, -2.0f));
    Run(1);
    EXPECT_EQ(party().memberCount, 2u);
    EXPECT_EQ(party().FindMemberByHandle(left)->formationSlot, 0u);
    const uint32_t right = AddFollower(2, varo::TVector3(3.0f, 0.0f, -2.0f));
    party().Update(*world, kFollowDt);
    EXPECT_EQ(party().memberCount, 3u);
    const varo::TVector3 p0 = party().FormationPoint(0, 1.0f);
    const varo::TVector3 p1 = party().FormationPoint(1, 1.0f);
    EXPECT_FLOAT_EQ(p0.x, 1.2f);
    EXPECT_FLOAT_EQ(p0.z, -1.0f);
    EXPECT_FLOAT_EQ(p1.x, -1.2f);
    EXPECT_FLOAT_EQ(p1.z, -1.0f);
    // The follower on the left takes the left slot (1) although it joined first.
    EXPECT_EQ(party().FindMemberByHandle(left)->formationSlot, 1u);
    EXPECT_EQ(party().FindMemberByHandle(right)->formationSlot, 0u);
    auto record = [this](uint32_t handle) -> const FollowerRecord* {
        for (const FollowerRecord& r : world->GetFollowers().followers) {
            if (r.objectHandle == handle) return &r;
        }
        return nullptr;
    };
    ASSERT_NE(record(right), nullptr);
    EXPECT_EQ(record(right)->present, 1u);
    EXPECT_EQ(record(right)->memberId, CharaHandle::Make(2, 0).value);
    // One object in two slots (a ridden vehicle's) is one member.
    world->GetFieldPartySlot(3).objectHandle = right;
    Run(1);
    EXPECT_EQ(party().memberCount, 3u);
    world->GetFieldPartySlot(3).objectHandle = 0;
    // A member whose object leaves its slot loses its entry and its follower record.
    world->GetFieldPartySlot(2).objectHandle = 0;
    Run(1);
    EXPECT_EQ(party().FindMemberByHandle(right), nullptr);
    EXPECT_EQ(party().memberCount, 2u);
    EXPECT_EQ(record(right), nullptr);
}

// Followers keep up with a walking leader: after ten seconds each stands behind it, within reach,
// and none has run into another.
TEST_F(PartyFollowersTest, FollowersKeepBehindAWalkingLeader) {
    const uint32_t a = AddFollower(1, varo::TVector3(1.2f, 0.0f, -1.0f));
    const uint32_t b = AddFollower(2, varo::TVector3(-1.2f, 0.0f, -1.0f));
    Run(30);
    Walk(3.0f, 600);
    const varo::TVector3 leader = Object(player).position;
    EXPECT_GT(leader.z, 29.0f);
    for (const uint32_t h : {a, b}) {
        const varo::TVector3 at = Object(h).position;
        EXPECT_LT(at.z, leader.z) << h;
        EXPECT_LT(FlatDistance(at, leader), 7.0f) << h;
        EXPECT_GT(at.z, 20.0f) << h;
        EXPECT_EQ(Object(h).drive.lookAtTarget, player);
    }
    EXPECT_GT(FlatDistance(Object(a).position, Object(b).position), 0.5f);
    // Once the leader stops they settle and stand.
    Run(300);
    for (const uint32_t h : {a, b}) {
        EXPECT_LT(FlatDistance(Object(h).position, leader), 5.0f) << h;
        EXPECT_EQ(Object(h).drive.moving, 0u) << h;
    }
}

// A follower at its slot beside a standing leader goes idle, wanders now and then near its spot,
// and falls in again once the leader walks on.
TEST_F(PartyFollowersTest, AnIdleFollowerWandersNearItsSpotAndFallsInWhenTheLeaderWalks) {
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    Run(60);
    EXPECT_EQ(party().FindMemberByHandle(a)->state, kFollowerIdle);
    const varo::TVector3 spot = Object(a).position;
    float farthest = 0.0f;
    // Two wanders at least (each after 15 to 45 s); one that heads into the leader stops.
    for (uint32_t f = 0; f < 100 * 60; ++f) {
        Run(1);
        farthest = std::fmax(farthest, FlatDistance(Object(a).position, spot));
    }
    EXPECT_GT(farthest, 0.5f);
    EXPECT_LT(farthest, 12.0f);
    Walk(3.0f, 90);
    EXPECT_EQ(party().FindMemberByHandle(a)->state, kFollowerFollow);
    EXPECT_EQ(Object(a).drive.moving, 1u);
}

// On a map of kind 3 the followers keep the formation: they stand while near their slots and walk
// or run back to them as the leader goes on.
TEST_F(PartyFollowersTest, OnAKindThreeMapFollowersKeepTheFormation) {
    SetWorldMap(0x5151, 3);
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.0f));
    Run(30);
    const FieldPartyMember& member = *party().FindMemberByHandle(a);
    EXPECT_EQ(member.state, kFollowerFollow);
    EXPECT_EQ(member.stayFormation, 1u);
    EXPECT_EQ(Object(a).drive.moving, 0u);  // close enough to its slot
    Walk(3.0f, 300);
    EXPECT_LT(FlatDistance(Object(a).position, Object(player).position), 5.0f);
    EXPECT_LT(Object(a).position.z, Object(player).position.z);
    Run(120);
    EXPECT_EQ(Object(a).drive.moving, 0u);
    EXPECT_LT(FlatDistance(Object(a).position, Object(player).position), 3.0f);
}

// A member more than 50 units from the leader is lost: it comes back at a point of the leader's
// trail at least sqrt(3) from the leader and from the other members, facing the leader.
TEST_F(PartyFollowersTest, ALostMemberComesBackOnTheLeadersTrail) {
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    const uint32_t b = AddFollower(2, varo::TVector3(1.0f, 0.0f, -1.0f));
    Run(2);
    Walk(3.0f, 180);  // nine trail points behind the leader
    const uint32_t trail = party().trailCount;
    ASSERT_GE(trail, 8u);
    Object(a).position = varo::TVector3(0.0f, 0.0f, -200.0f);
    Run(2);
    const varo::TVector3 leader = Object(player).position;
    const varo::TVector3 at = Object(a).position;
    EXPECT_LT(FlatDistance(at, leader), 50.0f);
    EXPECT_GE(FlatDistance(at, leader) * FlatDistance(at, leader), 3.0f - 1e-3f);
    EXPECT_GE(FlatDistance(at, Object(b).position), 1.5f);
    EXPECT_EQ(Object(a).drive.warp, 1u);
    const float facing = std::atan2(leader.x - at.x, leader.z - at.z);
    EXPECT_NEAR(std::remainder(Object(a).drive.warpYaw - facing, 6.2831853f), 0.0f, 0.05f);
}

// Over 20 units from the leader a member is lost when the camera cannot see it: one 25 units
// away behind the camera is teleported, one 25 units away in view with a clear line is not.
TEST_F(PartyFollowersTest, AFarMemberBehindTheCameraIsTeleportedAndOneInViewIsNot) {
    Object(player).position = varo::TVector3(0.0f, 0.0f, -12.0f);
    Run(2);
    Walk(3.0f, 240);  // the leader walks to z = 0, leaving its trail
    varo::CCamera* camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    ASSERT_NE(camera, nullptr);
    camera->SetEye(varo::TVector3(0.0f, 3.0f, -6.0f));
    camera->SetRef(varo::TVector3(0.0f, 1.0f, 0.0f));
    varo::CCamera* const cameras[varo::kCameraListSize] = {camera, nullptr, nullptr, nullptr};
    varo::SetUpCameraList(cameras);
    const uint32_t behind = AddFollower(1, varo::TVector3(0.0f, 0.0f, -25.0f));
    const uint32_t inView = AddFollower(2, varo::TVector3(3.0f, 0.0f, 25.0f));
    Run(2);
    EXPECT_EQ(Object(behind).drive.warp, 1u);
    EXPECT_LT(FlatDistance(Object(behind).position, Object(player).position), 20.0f);
    EXPECT_EQ(Object(inView).drive.warp, 0u);
    EXPECT_GT(FlatDistance(Object(inView).position, Object(player).position), 20.0f);
    varo::ClearCameraList();
}

// A warp request for far members puts each one farther than the distance at its slot beside the
// leader, facing away from it; a near one stays.
TEST_F(PartyFollowersTest, FarMembersWarpToTheirSlotsBesideTheLeader) {
    Object(player).rotation.y = 1.5707963f;  // facing +x
    const uint32_t far = AddFollower(1, varo::TVector3(-9.0f, 0.0f, 3.0f));
    const uint32_t near = AddFollower(2, varo::TVector3(-1.0f, 0.0f, 1.0f));
    Run(1);
    const uint8_t slot = party().FindMemberByHandle(far)->formationSlot;
    party().RequestWarpIfFar(*world, Object(player).position, 4.0f, 0);
    party().RequestWarpIfFar(*world, Object(player).position, 4.0f, 0);  // once per member
    EXPECT_EQ(party().GetRequestCount(), 1u);
    const varo::TVector3 nearWas = Object(near).position;
    party().Update(*world, kFollowDt);
    const varo::TVector3 expected = party().FormationPoint(slot, 1.0f);
    EXPECT_NEAR(Object(far).drive.warpPosition.x, expected.x, 1e-4f);
    EXPECT_NEAR(Object(far).drive.warpPosition.z, expected.z, 1e-4f);
    EXPECT_EQ(Object(far).drive.warp, 1u);
    const float away = std::atan2(expected.x, expected.z);
    EXPECT_NEAR(std::remainder(Object(far).drive.warpYaw - away, 6.2831853f), 0.0f, 1e-4f);
    EXPECT_EQ(Object(near).drive.warp, 0u);
    EXPECT_LT(FlatDistance(Object(near).position, nearWas), 0.2f);
    // Everyone at once: each member lands on its own warp target.
    party().FindMemberByHandle(near)->warpPosition = varo::TVector3(5.0f, 0.0f, 5.0f);
    party().TeleportAllIn(*world, true);
    EXPECT_FLOAT_EQ(Object(near).position.x, 5.0f);
    EXPECT_EQ(Object(near).drive.warp, 1u);
}

// A talk turns the member to its partner and then plays the talk stance; the end lets it follow.
TEST_F(PartyFollowersTest, ATalkTurnsTheMemberToItsPartnerAndPlaysTheStance) {
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    const uint32_t partner = AddObject("npc", varo::TVector3(-4.0f, 0.0f, -1.5f));
    Run(1);
    const uint32_t id = CharaHandle::Make(1, 0).value;
    ASSERT_TRUE(party().RequestTalkStart(id, partner));
    Run(60);
    EXPECT_EQ(party().FindMemberByHandle(a)->state, kFollowerTalk);
    EXPECT_NEAR(std::remainder(Object(a).GetYaw() + 1.5707963f, 6.2831853f), 0.0f, 0.02f);
    EXPECT_EQ(Object(a).drive.motionHash, static_cast<uint32_t>("立ち1会話1L"_h));
    EXPECT_EQ(Object(a).drive.motionPending, 1u);
    ASSERT_TRUE(party().RequestTalkEnd(id));
    Run(2);
    EXPECT_NE(party().FindMemberByHandle(a)->state, kFollowerTalk);
}

// The stay flags, the run speed and the run flag come from the members' party records only when
// the leader changes; a record that gives no speed leaves the normal rate.
TEST_F(PartyFollowersTest, ANewLeaderGivesEveryMemberTheStayAndRunValuesOfItsPartyRecord) {
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    MDL_CREATE_INFO info;
    info.name = "follower";
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = kMapObjectModelArea;
    Object(a).model = *world->GetModelController().AddModel(info);
    world->GetModelController().ProcessRequests();
    Object(a).loadState = kMapObjectLoadReady;
    CCharaActParam* param = FindOrAddCharaActParam(world->GetModelController().GetModelObject(Object(a).model));
    ASSERT_NE(param, nullptr);
    Run(1);
    PartyMemberWork& record = Party().work.members[1];
    record.stayFormation = record.stayPut = 1;
    record.runSpeed = 1.5f;
    record.run = 1;
    Run(1);
    EXPECT_EQ(party().FindMemberByHandle(a)->stayFormation, 0);  // the same leader
    EXPECT_EQ(param->m_moveBlock.baseSpeedRate, 1.0f);
    EXPECT_EQ(param->m_moveBlock.run, 0);
    root.Data().playData.m_controlledCharaIndex = 1;
    Run(1);
    EXPECT_EQ(party().FindMemberByHandle(a)->isLeader, 1);
    EXPECT_EQ(party().FindMemberByHandle(a)->stayFormation, 1);
    EXPECT_EQ(party().FindMemberByHandle(a)->stayPut, 1);
    EXPECT_EQ(param->m_moveBlock.baseSpeedRate, 1.5f);
    EXPECT_EQ(param->m_moveBlock.run, 1);
    record.stayFormation = record.stayPut = 0;
    record.runSpeed = 0.0f;
    record.run = 0;
    root.Data().playData.m_controlledCharaIndex = 0;
    Run(1);
    EXPECT_EQ(party().FindMemberByHandle(a)->stayFormation, 0);
    EXPECT_EQ(party().FindMemberByHandle(a)->stayPut, 0);
    EXPECT_EQ(param->m_moveBlock.baseSpeedRate, 1.0f);
    EXPECT_EQ(param->m_moveBlock.run, 0);
    world->GetMapObjects().Reset();
    world->GetModelController().Term();
    SetModelController(previousModels);
}

// The serious stance a battle gives a member puts its actions in attack mode, and a member in it is
// left where the fight has it: the leader walks off without it. Back to normal, it follows again.
TEST_F(PartyFollowersTest, AMemberInTheBattlesSeriousStanceStopsFollowing) {
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    MDL_CREATE_INFO info;
    info.name = "follower";
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = kMapObjectModelArea;
    Object(a).model = *world->GetModelController().AddModel(info);
    world->GetModelController().ProcessRequests();
    Object(a).loadState = kMapObjectLoadReady;
    CCharaActParam* param = FindOrAddCharaActParam(world->GetModelController().GetModelObject(Object(a).model));
    ASSERT_NE(param, nullptr);
    Run(30);
    ASSERT_TRUE(SetCharaSeriousMode(*world, a, true, 0, 0, 0));
    EXPECT_TRUE(param->m_isAttackMode);
    const varo::TVector3 held = Object(a).position;
    Walk(3.0f, 240);
    EXPECT_LT(FlatDistance(Object(a).position, held), 0.01f);
    EXPECT_EQ(Object(a).drive.moving, 0u);
    ASSERT_TRUE(SetCharaSeriousMode(*world, a, false, 0, 0, 0));
    EXPECT_FALSE(param->m_isAttackMode);
    Walk(3.0f, 120);
    EXPECT_GT(Object(a).position.z, held.z + 2.0f);
    world->GetMapObjects().Reset();
    world->GetModelController().Term();
    SetModelController(previousModels);
}

// A member that joins gets the two follow flags on its model's gimmick reference; one of kind 2
// (which never wanders) does not, and a member without a reference is simply taken in.
TEST_F(PartyFollowersTest, AJoiningMemberSetsTheFollowFlagsOfItsModelsGimmickReference) {
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    const struct {
        PARTY_CHARA_TYPE type;
        bool withRef;
        uint8_t follow;
    } cases[] = {{kPartyCharaRegular, true, 1}, {kPartyCharaGuest2, true, 0}, {kPartyCharaRegular, false, 0}};
    CMapGimmickRef* refs[3] = {};
    uint32_t handles[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        handles[i] = AddFollower(i + 1, varo::TVector3(static_cast<float>(i), 0.0f, -1.5f), cases[i].type);
        static const char* const kNames[3] = {"follower_a", "follower_b", "follower_c"};
        MDL_CREATE_INFO info;
        info.name = kNames[i];
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        Object(handles[i]).model = *world->GetModelController().AddModel(info);
        world->GetModelController().ProcessRequests();
        Object(handles[i]).loadState = kMapObjectLoadReady;
        if (cases[i].withRef) {
            refs[i] = FindOrAddMapGimmickRef(world->GetModelController().GetModelObject(Object(handles[i]).model));
            ASSERT_NE(refs[i], nullptr) << i;
        }
    }
    Run(1);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(party().FindMemberByHandle(handles[i]), nullptr);
        if (refs[i] == nullptr) continue;
        EXPECT_EQ(refs[i]->m_follow[0], cases[i].follow);
        EXPECT_EQ(refs[i]->m_follow[1], cases[i].follow);
    }
    world->GetMapObjects().Reset();
    world->GetModelController().Term();
    SetModelController(previousModels);
}

// An escort takes the party guide's record: its distance bands squared (given ones where above
// 0), the flags of bits 1 and 2 of its flag word and its route: the first three points of a range
// (0.3 s each, the last one the end) or its one point. Without a record the defaults and no route;
// the escort's end lets the member follow again.
TEST_F(PartyFollowersTest, AnEscortTakesTheDistancesFlagsAndRouteOfThePartyGuidesRecord) {
    std::vector<LayoutPoint> points;
    for (uint32_t i = 0; i < 5; ++i) points.push_back(LayoutPoint{0.0f, 11 + i, 0, static_cast<float>(i + 1), 0.0f, 2.0f, 0.0f});
    std::vector<LayoutGroupPoint> ids = {{12}, {13}, {14}, {15}, {11}};
    std::vector<LayoutGroupInfo> groups = {{100, 0, 4}, {200, 4, 1}};
    std::vector<GuideInfoRecord> guides(3, GuideInfoRecord{});
    guides[0].value2 = 1;  // a range
    guides[0].values5to7[0] = 3.0f;
    guides[0].value10 = 0x6;
    guides[1].value2 = 0;  // one point
    guides[1].values5to7[1] = 9.0f;
    guides[1].values5to7[2] = 20.0f;
    guides[1].value10 = 0x2;
    GDSLayoutConfig& layouts = *root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
    layouts.m_points.SortOnce();
    layouts.MarkLoaded(nullptr, 0);
    GDSOneplaceConfig& oneplace = *root.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    oneplace.m_groupPoints.Init(ids.data(), static_cast<uint32_t>(ids.size()));
    oneplace.m_groupInfos.Init(groups.data(), static_cast<uint32_t>(groups.size()));
    oneplace.MarkLoaded(nullptr, 0);
    GDSGuideInfo& guideTable = *root.Root().GetTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    guideTable.m_guides.Init(guides.data(), static_cast<uint32_t>(guides.size()));
    guideTable.MarkLoaded(nullptr, 0);
    GUIDE_INFO& guide = Party().m_InfoPermanent.guideInfo;
    // The member stands in map area 0xA0 (a cylinder of radius 10 round the origin).
    AreaShape area{};
    area.id = 0x10;
    area.kind = AreaShape::kCylinder;
    area.a = 10.0f;
    MapAreaPathArea areaRecord{0xA0, 0x10};
    GDSLayoutConfig& areaShapes = *root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
    areaShapes.m_shapes.Init(&area, 1);
    areaShapes.MarkLoaded(nullptr, 0);
    GDSMapAreaPathConfig& areaPaths = *root.Root().GetTable<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
    areaPaths.m_areas.Init(&areaRecord, 1);
    areaPaths.MarkLoaded(nullptr, 0);

    const uint32_t a = AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    Run(1);
    const uint32_t id = CharaHandle::Make(1, 0).value;
    struct Case {
        uint32_t record;  // 3: past the table
        float bands[6];
        uint8_t flags[2];
        std::vector<float> routeX;  // the route points' x (the point's number)
    };
    const Case cases[] = {
        {0, {3.0f, 3.5f, 4.0f, 4.5f, 8.5f, 9.5f}, {1, 1}, {2.0f, 3.0f, 4.0f}},
        {1, {6.5f, 7.0f, 9.0f, 9.5f, 20.0f, 21.0f}, {1, 0}, {2.0f}},
        {3, {6.5f, 7.0f, 7.5f, 8.0f, 12.0f, 13.0f}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        guide.guideInfoIdx = c.record;
        guide.layoutIdx = 1;  // the group of the range; for the one point kind 0, point 1 of the list
        if (c.record == 0) guide.layoutIdx = 0;
        ASSERT_TRUE(party().RequestEscortOn(id));
        EXPECT_FALSE(party().RequestEscortOn(id));  // once per member
        Run(2);  // taken at the end of the first frame, the member's state follows in the next
        const FieldPartyMember& member = *party().FindMemberByHandle(a);
        EXPECT_EQ(member.escortMode, 1);
        EXPECT_EQ(member.escortArea, 0xA0u);  // handed to the area escort code
        EXPECT_EQ(member.state, kFollowerEscort);
        for (uint32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(member.escort.distances[i], c.bands[i] * c.bands[i]) << i;
        EXPECT_EQ(member.escort.flags[0], c.flags[0]);
        EXPECT_EQ(member.escort.flags[1], c.flags[1]);
        EXPECT_FLOAT_EQ(member.escort.timers[1], 5.0f);
        ASSERT_EQ(member.escort.routeCount, c.routeX.size());
        for (uint32_t i = 0; i < c.routeX.size(); ++i) {
            const FollowerEscortPoint& point = member.escort.route[i];
            EXPECT_FLOAT_EQ(point.position.x, c.routeX[i]);
            EXPECT_FLOAT_EQ(point.position.z, 2.0f);
            EXPECT_FLOAT_EQ(point.wait, c.record == 0 ? 0.3f : 0.0f);
            EXPECT_EQ(point.end, c.record == 0 && i + 1 == c.routeX.size() ? 1 : 0);
        }
    }
    ASSERT_TRUE(party().RequestEscortOff(id));
    Run(2);
    EXPECT_EQ(party().FindMemberByHandle(a)->escortMode, 0);
    EXPECT_NE(party().FindMemberByHandle(a)->state, kFollowerEscort);
    EXPECT_FALSE(party().RequestEscortOn(999));  // not in the party
    guide = GUIDE_INFO{};
    areaShapes.m_shapes.Clear();
    areaShapes.ClearLoaded();
    areaPaths.m_areas.Clear();
    areaPaths.ClearLoaded();
    guideTable.ClearLists();
    oneplace.m_groupPoints.Clear();
    oneplace.m_groupInfos.Clear();
    layouts.m_points.Clear();
}

// Party control off forgets the members; the frame step does nothing until it is on again.
TEST_F(PartyFollowersTest, PartyControlOffClearsTheMembersAndStopsTheStep) {
    AddFollower(1, varo::TVector3(0.0f, 0.0f, -1.5f));
    UpdatePartyFollowers(kFollowDt);
    EXPECT_EQ(party().memberCount, 2u);
    party().SetEnabled(*world, false);
    EXPECT_EQ(party().memberCount, 0u);
    EXPECT_EQ(world->GetFollowers().followers[0].objectHandle, 0u);
    UpdatePartyFollowers(kFollowDt);
    EXPECT_EQ(party().memberCount, 0u);
    party().SetEnabled(*world, true);
    UpdatePartyFollowers(kFollowDt);
    EXPECT_EQ(party().memberCount, 2u);
}

}  // namespace
}  // namespace vesk
