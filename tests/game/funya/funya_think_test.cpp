// The funya think step through the manager's frame: a member without hit points is sent the
// death command, a pending squad order reaches the leader and the leader's order its members,
// a unit left far behind vanishes to come back, a wall ahead makes it hop, a dying unit is
// marked for removal, and a unit marked for removal is dismissed from its squad.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_config.h"
#include "game/save/game_data_container.h"
#include "game/funya/funya_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaThinkTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        squad = PlaceSquad(1, 2);
        funya->UpdatePartyFunyaSquads(false);
        for (uint32_t i = 0; i < 3; ++i) {
            units[i] = funya->GetSquad(1)->members[i];
            GetFunyaUnit(units[i])->present = 1;
            Object(units[i])->position = varo::TVector3(static_cast<float>(i), 0.0f, 0.0f);
        }
        world->GetFieldPartySlot(0).objectHandle = Object(units[0])->handle;  // the party leads where the leader stands
    }
    MapObject* Object(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle);
    }
    // One frame; the commands it issued stay listed until the next frame's command pass.
    void Think() {
        ResetFunyaCommandContextCommands();
        funya->UpdateFunyaManager(FUNYA_FRAME_CTX{1, 0.0f});
    }
    void ResetFunyaCommandContextCommands() {
        FUNYA_CMD_CTX& context = funya->GetCommandContext();
        RunFunyaCommands(context, 0.0f);
        for (FUNYA_TASK_SLOT& slot : context.slots) FreeFunyaTasks(slot);
    }
    const FUNYA_CMD* Listed(int32_t index, uint32_t unit) { return FindFunyaCommand(funya->GetCommandContext(), index, unit); }

    CharaHandle squad;
    uint32_t units[3] = {};
};

TEST_F(FunyaThinkTest, AMemberWithoutHitPointsIsSentToDieEachFrameButNotALeaderOrAWildUnit) {
    GetFunyaUnit(units[0])->hitPoints = 0;
    GetFunyaUnit(units[1])->hitPoints = 0;
    GetFunyaUnit(units[2])->hitPoints = 0;
    GetFunyaUnit(units[2])->wild = 1;
    Think();
    EXPECT_EQ(Listed(kFunyaCmdDeath, units[0]), nullptr);
    EXPECT_NE(Listed(kFunyaCmdDeath, units[1]), nullptr);
    EXPECT_EQ(Listed(kFunyaCmdDeath, units[2]), nullptr);
    Think();
    EXPECT_NE(Listed(kFunyaCmdDeath, units[1]), nullptr);
}

TEST_F(FunyaThinkTest, APendingOrderReachesTheLeaderThenItsMembersAndIsTakenOnce) {
    FUNYA_SQUAD_ORDER order;
    order.order = 2;
    order.first = FUNYA_TARGET{0x44, kFunyaTargetBattleChara};
    order.second = FUNYA_TARGET{0x55, kFunyaTargetBattleChara};
    order.extra = 0x1234;
    funya->ForwardSquadTargets(order, 1);
    Think();
    EXPECT_EQ(funya->GetSquadOrder(1)->pending, 0);
    const FUNYA_CMD* answer = Listed(kFunyaCmdAttackResponse, units[0]);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->target, order.first);
    EXPECT_EQ(GetCmdParamInt(answer->params, "ORDER"_h), 2);
    EXPECT_EQ(GetCmdParamInt(answer->params, "SKILL"_h), 0x1234);
    EXPECT_EQ(GetCmdParamInt(answer->params, "CMD_TRG"_h), 0x55);
    EXPECT_EQ(Listed(kFunyaCmdAttackResponse, units[1]), nullptr);  // its leader has no order yet
    // The leader took the order: its members follow it.
    GetFunyaUnit(units[0])->orderedCmdId = 2;
    GetFunyaUnit(units[0])->orderTarget = order.first;
    Think();
    EXPECT_EQ(Listed(kFunyaCmdAttackResponse, units[0]), nullptr);
    for (uint32_t i : {1u, 2u}) {
        const FUNYA_CMD* follow = Listed(kFunyaCmdAttackResponse, units[i]);
        ASSERT_NE(follow, nullptr) << i;
        EXPECT_EQ(follow->target, order.first);
        EXPECT_EQ(GetCmdParamInt(follow->params, "ORDER"_h), 2);
    }
}

TEST_F(FunyaThinkTest, AUnitLeftFarBehindComesBackAndAWallAheadMakesItHop) {
    Object(units[1])->position = varo::TVector3(16.0f, 0.0f, 0.0f);
    Object(units[2])->position = varo::TVector3(14.0f, 0.0f, 0.0f);
    Think();
    const FUNYA_CMD* back = Listed(kFunyaCmdLeaveAndReturn, units[1]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->target, (FUNYA_TARGET{Object(units[0])->handle, kFunyaTargetFieldObject}));
    EXPECT_EQ(Listed(kFunyaCmdLeaveAndReturn, units[2]), nullptr);
    // Far below counts whatever the distance.
    Object(units[2])->position = varo::TVector3(0.0f, -1001.0f, 0.0f);
    FUNYA_CHARA& chara = *funya->GetCharaManager().GetChara(GetFunyaUnit(units[0])->charaHandle);
    chara.m_stepBlocked = 1;
    Think();
    EXPECT_NE(Listed(kFunyaCmdLeaveAndReturn, units[2]), nullptr);
    const FUNYA_CMD* hop = Listed(kFunyaCmdHeight, units[0]);
    ASSERT_NE(hop, nullptr);
    EXPECT_FLOAT_EQ(GetCmdParamFloat(hop->params, "HEIGHT"_h), 12.0f);
    chara.m_stepBlocked = 0;

    // Five metres below its leader and near: it stays, except on the map "b50", where it has
    // dropped off and comes back.
    constexpr uint32_t kDropMap = varo::ConstCrc32("b50");
    InstallMaps({Map(kFunyaMap, 2), Map(kTownMap, 1), Map(kDropMap, 2)});
    Object(units[2])->position = varo::TVector3(0.0f, -5.0f, 0.0f);
    Think();
    EXPECT_EQ(Listed(kFunyaCmdLeaveAndReturn, units[2]), nullptr);
    EnterMap(kDropMap);
    Think();
    EXPECT_NE(Listed(kFunyaCmdLeaveAndReturn, units[2]), nullptr);
    EnterMap(kFunyaMap);
}

// The plays asked of the effects, kept; none is made.
class KeptEffectPlays final : public varo::IEffectController {
public:
    KeptEffectPlays() { m_previous = varo::SetEffectController(this); }
    ~KeptEffectPlays() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        return nullptr;
    }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;

private:
    varo::IEffectController* m_previous = nullptr;
};

TEST_F(FunyaThinkTest, AUnitMarkedForRemovalLeavesInAPuffTheSizeOfItsBodyAndIsDismissedFromItsSquad) {
    KeptEffectPlays effects;
    MapObject& body = *Object(units[2]);
    body.loadState = kMapObjectLoadReady;
    body.position = varo::TVector3(1.0f, 0.0f, 2.0f);
    body.charaSize = CHARA_COLLISION_SIZE{1, 0.4f, 1.6f};
    GetFunyaUnit(units[2])->remove = 1;
    Think();
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0].effectId, varo::ConstCrc32("eb05100"));
    EXPECT_EQ(effects.plays[0].position.z, 2.0f);
    EXPECT_FLOAT_EQ(effects.plays[0].scale.x, 1.6f);
    EXPECT_EQ(GetFunyaUnit(units[2]), nullptr);
    EXPECT_EQ(funya->GetSquad(1)->count, 2u);
    ExpectSquadConsistent(1);
}

TEST_F(FunyaThinkTest, ADyingMemberIsMarkedForRemovalTwoSecondsOnAndThenDismissed) {
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    FUNYA_TASK_REQ death;
    death.task = kFunyaTaskDeath;
    death.unit = units[1];
    ASSERT_TRUE(IssueFunyaUnitTask(context, death));
    for (int frame = 0; frame < 2; ++frame) RunFunyaUnitTasks(context, 1.0f);
    EXPECT_EQ(GetFunyaUnit(units[1])->dying, 1);
    EXPECT_EQ(GetFunyaUnit(units[1])->remove, 0);
    RunFunyaUnitTasks(context, 1.0f);
    EXPECT_EQ(GetFunyaUnit(units[1])->remove, 1);
    EXPECT_EQ(GetFunyaHeadTask(context, units[1]), kFunyaTaskDeath);  // it never ends
    Think();
    EXPECT_EQ(GetFunyaUnit(units[1]), nullptr);
    EXPECT_EQ(funya->GetSquad(1)->count, 2u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// In a fight: a member joins its leader's skill blow, a leader told to use a skill uses its
// technique's command as an order.
TEST_F(FunyaThinkTest, AMemberJoinsTheLeadersSkillBlowAndALeaderUsesItsSkill) {
    FUNYA_UNIT& leader = *GetFunyaUnit(units[0]);
    leader.blows[1] = 1;
    leader.engagedChara = 0x77;
    GetFunyaRequestQueue().Clear();
    Think();
    uint32_t joins = 0;
    FUNYA_REQUEST event;
    while (GetFunyaRequestQueue().Pop(&event)) {
        if (event.kind == 10 && event.otherId == 0x77 && GetCmdParamInt(event.params, "SKILL"_h) == 1) ++joins;
    }
    EXPECT_EQ(joins, 2u);  // both members
    GetFunyaRequestQueue().Clear();
    leader.blows[1] = 0;

    TechnicRecord technic{};
    technic.id = 0x51;
    technic.secondKey = 0x9001;
    GDSBattleTechnic* technics = TableOf<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    Install(technics, technics->m_technics, {technic});
    leader.skillFlag = 0x51;
    leader.orderTarget = FUNYA_TARGET{0x77, kFunyaTargetBattleChara};
    Think();
    const FUNYA_CMD* skill = Listed(kFunyaCmdTechnique, units[0]);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(GetCmdParamInt(skill->params, "CMDID"_h), 0x9001);
    EXPECT_EQ(GetCmdParamInt(skill->params, "ORDER"_h), 1);
    EXPECT_EQ(skill->target, leader.orderTarget);
    technics->m_technics.Clear();
    leader.skillFlag = 0;
}


// Calls and errands: a held leader is called and keeps its battle movement, a called leader's
// absent members come to it; a leader with a squad motion time goes away with its members and
// comes back once the time has run out.
TEST_F(FunyaThinkTest, AHeldLeaderIsCalledAndASquadSentAwayComesBackWhenItsTimeIsUp) {
    FUNYA_UNIT& leader = *GetFunyaUnit(units[0]);
    FUNYA_UNIT& member = *GetFunyaUnit(units[1]);
    leader.hold = 1;
    member.present = 0;
    Think();
    EXPECT_NE(Listed(kFunyaCmdCall, units[0]), nullptr);
    EXPECT_TRUE(HasFunyaTask(funya->GetCommandContext(), units[0], kFunyaTaskHeldAttack));
    EXPECT_EQ(Listed(kFunyaCmdAppear, units[1]), nullptr);  // the leader is not called yet
    leader.called = 1;
    Think();
    const FUNYA_CMD* come = Listed(kFunyaCmdAppear, units[1]);
    ASSERT_NE(come, nullptr);
    EXPECT_EQ(GetCmdParamInt(come->params, "CALL"_h), 1);
    EXPECT_EQ(come->target, (FUNYA_TARGET{units[0], kFunyaTargetUnit}));
    leader.hold = 0;
    Think();
    EXPECT_NE(Listed(kFunyaCmdClearCall, units[0]), nullptr);  // no longer held: the call ends
    leader.called = 0;
    member.present = 1;

    leader.motionTime = 2.0f;
    Think();
    const FUNYA_CMD* leave = Listed(kFunyaCmdDisappear, units[0]);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(GetCmdParamInt(leave->params, "AWAY"_h), 1);
    leader.leaving = 1;
    Think();
    EXPECT_EQ(Listed(kFunyaCmdDisappear, units[0]), nullptr);  // away while its time runs
    ASSERT_NE(Listed(kFunyaCmdDisappear, units[1]), nullptr);   // its members follow it away
    EXPECT_EQ(GetCmdParamInt(Listed(kFunyaCmdDisappear, units[1])->params, "AWAY"_h), 1);
    leader.motionTime = 0.0f;
    member.leaving = 1;
    Think();
    const FUNYA_CMD* back = Listed(kFunyaCmdAppear, units[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetCmdParamInt(back->params, "AWAY"_h), 1);
    EXPECT_EQ(Listed(kFunyaCmdAppear, units[1]), nullptr);  // a member comes back after its leader
    leader.leaving = 0;
    Think();
    EXPECT_NE(Listed(kFunyaCmdAppear, units[1]), nullptr);
}

// While the party fights in a battle area, a held leader standing outside it is first brought to
// the party's leader, then called; inside the area, or in a battle without an area, it is only
// called.
TEST_F(FunyaThinkTest, AHeldLeaderOutsideTheBattlesAreaIsBroughtToThePartysLeaderFirst) {
    FUNYA_UNIT& leader = *GetFunyaUnit(units[0]);
    leader.hold = 1;
    Object(units[0])->position = varo::TVector3(20.0f, 0.0f, 0.0f);
    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    GENERATE_GROUP_INFO* group = enemies.AddGenerateGroup(0x61, kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->areaB.kind = AreaShape::kCylinder;
    group->areaB.a = 5.0f;
    uint32_t& battleWord = GetGameDataContainer()->phaseStatus.m_battleWord;
    struct Case {
        uint32_t battle;
        float x;
        bool brought;
    };
    const Case cases[] = {{0x61, 20.0f, true}, {0x61, 4.0f, false}, {0, 20.0f, false}, {1, 20.0f, false}};
    for (const Case& c : cases) {
        battleWord = c.battle;
        Object(units[0])->position = varo::TVector3(c.x, 0.0f, 0.0f);
        Think();
        const FUNYA_CMD* back = Listed(kFunyaCmdLeaveAndReturn, units[0]);
        EXPECT_EQ(back != nullptr, c.brought) << c.battle << " " << c.x;
        if (back != nullptr) EXPECT_EQ(back->target, funya->GetPartyLeaderTarget());
        EXPECT_NE(Listed(kFunyaCmdCall, units[0]), nullptr) << c.battle << " " << c.x;
    }
    battleWord = 0;
    enemies.Reset();
}

}  // namespace
}  // namespace vesk
