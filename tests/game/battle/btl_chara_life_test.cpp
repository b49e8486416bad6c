// The life-cycle pass on real field objects: a defeated enemy waits, fades and is handed back
// (a dying one at once), a temporary summon is deleted, a bound character dies with its tracked
// one, the counters run down, the trance charge pays out its golden ball at exactly full charge,
// the leader's nearness test, the upkeep's ground distance of a tracking enemy, a death that waits
// for its burst, and the finder's action of an enemy that spots the party.
#include "game/battle/fighters/btl_chara_life.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_cmd_obj.h"
#include "game/data/battle/battle_global_param.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object.h"
#include "tests/game/battle/battle_world_fixture.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BtlCharaLifeTest : public test::BattleWorldFixture {
protected:
    void SetUp() override {
        BattleWorldFixture::SetUp();
        ASSERT_TRUE(manager->m_eventList.Create(7, 4, false));
    }
    void TearDown() override {
        BattleWorldFixture::TearDown();
        SetBattleGlobalParamDefaults();
    }
    uint32_t MakeObject(const char* name, float x, float y, float z) { return MakeFieldObject(name, x, y, z); }
    void Run(float seconds, float dt = 0.1f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) UpdateBtlCharaLifePass(*manager, dt);
    }
};

TEST_F(BtlCharaLifeTest, ADefeatedEnemyWaitsFadesAndIsHandedBackAndASummonIsDeleted) {
    BtlCharaWork& enemy = Chara(kBtlSideStandard, "enemy");
    const uint32_t object = enemy.objectHandle;
    BtlCharaWork& dying = Chara(kBtlSideStandard, "dying");
    BtlCharaWork& summon = Chara(kBtlSideTemp, "summon");
    const uint32_t summonHandle = summon.inUse;
    enemy.dead = 1;
    BodyDies(dying);
    BodyDies(summon);
    Run(0.2f);
    EXPECT_EQ(dying.deathHandled, 1);  // dying: faded and ended without the wait
    EXPECT_EQ(dying.objectHandle, 0u);
    EXPECT_EQ(manager->GetChara(summonHandle), nullptr);
    Run(14.6f);
    EXPECT_EQ(enemy.deathFading, 0);  // the wait of a death without a death action
    for (int i = 0; i < 10 && enemy.deathFading == 0; ++i) Run(0.1f);
    EXPECT_EQ(enemy.deathFading, 1);
    EXPECT_FLOAT_EQ(Object(object)->fade.targetAlpha, 0.0f);
    EXPECT_EQ(enemy.deathHandled, 0);
    Run(0.1f);
    EXPECT_EQ(enemy.deathHandled, 1);
    EXPECT_EQ(enemy.objectHandle, 0u);  // no longer walked

    // A delete request hands a character back at once; one that stays in the world keeps its object.
    BtlCharaWork& stays = Chara(kBtlSideStandard, "stays");
    BodyDies(stays);
    stays.noDisappear = 1;
    Run(0.1f);
    EXPECT_EQ(stays.deathHandled, 1);
    EXPECT_NE(stays.objectHandle, 0u);
    BtlCharaWork& removed = Chara(kBtlSideStandard, "removed");
    removed.deleteRequest = 1;
    Run(0.1f);
    EXPECT_EQ(removed.objectHandle, 0u);
}

// The field log's queue as a test sees it: every notice it takes, by kind and first value.
class LoggedNotices final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return false; }
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool) override { return false; }
    bool Show(INFO_QUEUE_ENTRY&, bool) override { return false; }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool, bool) override {
        notices.push_back({entry.kind, static_cast<const ANNOUNCE_LOG_MESSAGE*>(message)->values[0]});
        return true;
    }
    void* GetEntry(uint32_t index) override { return index < kSlotCount ? &slots[index] : nullptr; }
    void ResetEntry(uint32_t) override {}
    std::vector<std::pair<uint32_t, uint32_t>> notices;
    ANNOUNCE_LOG_MESSAGE slots[kSlotCount];
};

// The end of an enemy's death tells the field log of it (notice 3 with its parameter id); a party
// member's does not.
TEST_F(BtlCharaLifeTest, AnEnemysDeathEndTellsTheFieldLogOfItsKind) {
    LoggedNotices log;
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueAnnounceLog);
    BindInfoQueueHandler(queue, &log);
    BtlCharaWork& enemy = Chara(kBtlSideStandard, "logged_enemy");
    enemy.charaId = "para_logged"_h;
    enemy.noDisappear = 1;
    BodyDies(enemy);
    BtlCharaWork& member = Chara(kBtlSideParty, "logged_member");
    member.charaId = "para_member"_h;
    BodyDies(member);
    Run(0.3f);
    EXPECT_EQ(enemy.deathHandled, 1);
    EXPECT_EQ(member.deathHandled, 1);
    ASSERT_EQ(log.notices.size(), 1u);
    EXPECT_EQ(log.notices[0].first, 3u);
    EXPECT_EQ(log.notices[0].second, static_cast<uint32_t>("para_logged"_h));
    ClearInfoQueue(queue);
    BindInfoQueueHandler(queue, nullptr);
}

// A parked enemy waits out its park time counting no battle time, then is back at its generate
// slot's place with full HP, no hate and its generate character inactive. Only enemies park.
TEST_F(BtlCharaLifeTest, AParkedEnemyIsResetAtItsSlotWithFullHpOnceItsParkTimeIsOver) {
    EnemyGenerateManager generator;
    EnemyGenerateManager* previousGenerator = SetEnemyGenerateManager(&generator);
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = GetBtlCharaDataTable();
    SetBtlCharaDataTable(&table);
    ASSERT_NE(generator.AddGenerateGroup(0x70, kGenerateGroupField), nullptr);
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(0x71, 0x70);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 4.0f;
    slot->position[2] = 5.0f;
    slot->position[3] = 1.5f;
    ASSERT_TRUE(generator.SetCharaActive(0x71, true));
    BtlCharaWork& enemy = Chara(kBtlSideStandard, "parked_enemy");
    enemy.generateId = 0x71;
    table.m_slots[9].handle = SlotHandle{9};
    table.m_slots[9].maxHp = 100;
    table.m_slots[9].curHp = 30;
    enemy.dataHandle = 9;
    enemy.hate[3] = 5.0f;
    enemy.battleTime = 7.0f;
    enemy.active = 1;
    BtlCharaWork& member = Chara(kBtlSideParty, "parked_member");
    EXPECT_FALSE(ParkBtlChara(*manager, member.inUse, 1.0f));
    EXPECT_FALSE(ParkBtlChara(*manager, 0, 1.0f));
    ASSERT_TRUE(ParkBtlChara(*manager, enemy.inUse, 1.0f));
    Run(0.5f);
    EXPECT_EQ(enemy.parked, 1);
    EXPECT_EQ(table.m_slots[9].curHp, 30u);
    Run(0.6f);
    EXPECT_EQ(enemy.parked, 0);
    EXPECT_EQ(table.m_slots[9].curHp, 100u);
    EXPECT_EQ(enemy.hate[3], 0.0f);
    EXPECT_EQ(enemy.battleTime, 0.0f);
    const MapObject& body = *Object(enemy.objectHandle);
    EXPECT_EQ(body.position.x, 4.0f);
    EXPECT_EQ(body.position.z, 5.0f);
    EXPECT_EQ(body.rotation.y, 1.5f);
    EXPECT_EQ(generator.FindChara(0x71)->active, 0);
    generator.Reset();
    SetEnemyGenerateManager(previousGenerator);
    SetBtlCharaDataTable(previousTable);
}

TEST_F(BtlCharaLifeTest, LivingCharactersCountDownAndABoundOneDiesWithItsTrackedCharacter) {
    BtlCharaWork& a = Chara(kBtlSideStandard, "a");
    BtlCharaWork& tracked = Chara(kBtlSideStandard, "tracked");
    BtlCharaWork& b = Chara(kBtlSideStandard, "b");
    a.perSecondCounter = 2.0f;
    a.lifeCountdown = 0.25f;
    a.bound = 1;  // a tracked handle of 0 does not count
    b.bound = 1;
    b.trackedChara = tracked.inUse;
    Run(1.0f);
    EXPECT_FLOAT_EQ(a.perSecondCounter, 1.0f);
    EXPECT_FLOAT_EQ(a.lifeCountdown, 0.0f);
    EXPECT_EQ(a.dead, 0);
    EXPECT_EQ(b.dead, 0);
    CCharaAction action;
    Object(b.objectHandle)->components.action = &action;
    BodyDies(tracked);
    Run(0.1f);
    EXPECT_EQ(b.dead, 1);
    ASSERT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), 1u);  // it falls as a fatal blow fells
    EXPECT_EQ(action.GetHitReaction(0)->fatal, 1);
    Object(b.objectHandle)->components.action = nullptr;
    Run(2.0f);
    EXPECT_FLOAT_EQ(a.perSecondCounter, 0.0f);
}

// A bound character waiting for its own burst ends its death as soon as the one it is bound to
// has ended its own (its finish byte); one that only tracks it waits on.
TEST_F(BtlCharaLifeTest, ABoundDeathEndsWithTheDeathOfTheOneItIsBoundTo) {
    BtlCharaWork& leader = Chara(kBtlSideStandard, "leader");
    BtlCharaWork& bound = Chara(kBtlSideStandard, "bound");
    BtlCharaWork& follower = Chara(kBtlSideStandard, "follower");
    leader.noDisappear = 1;
    for (BtlCharaWork* w : {&bound, &follower}) {
        w->trackedChara = leader.inUse;
        w->waitDeathCmd = 1;  // no burst record: it would wait out the guard
        w->noDisappear = 1;
        BodyDies(*w);
    }
    bound.bound = 1;
    BodyDies(leader);
    Run(0.3f);
    EXPECT_EQ(leader.deathHandled, 1);
    EXPECT_EQ(bound.deathFinish, 1);
    EXPECT_EQ(bound.deathHandled, 1);
    EXPECT_EQ(follower.deathFinish, 0);
    EXPECT_EQ(follower.deathHandled, 0);
}

// An engaged enemy turns serious; out of the fight it stays so for its leave time, counted at
// half speed while idle, then turns back. Its model looks at its battle target while it has one.
// A party member's stance is the field party's and stays as it is.
TEST_F(BtlCharaLifeTest, AnEnemysStanceFollowsTheFightAndItsModelLooksAtItsTarget) {
    ASSERT_NE(Seam<IPartyWeaponStance>::Get(), nullptr);
    BtlCharaWork& enemy = Chara(kBtlSideStandard, "stance_enemy");
    BtlCharaWork& foe = Chara(kBtlSideParty, "stance_foe");
    CCharaAction enemyAction;
    CCharaAction foeAction;
    MapObject& body = *Object(enemy.objectHandle);
    body.components.action = &enemyAction;
    body.flags0 |= kMapObjectVisible;
    Object(foe.objectHandle)->components.action = &foeAction;
    enemy.active = 1;
    foe.active = 1;
    Run(0.1f);
    EXPECT_EQ(body.battle.stance, 1);
    EXPECT_EQ(Object(foe.objectHandle)->battle.stance, 0);  // the field party's own
    EXPECT_EQ(body.lookAtEnabled, 0);  // no target
    enemy.target = BTL_CHARA_TARGET{foe.inUse, 0x44, 1};
    Run(0.1f);
    EXPECT_EQ(body.lookAtEnabled, 1);
    EXPECT_EQ(body.lookAt.mode, 1);
    EXPECT_EQ(body.lookAt.object, foe.objectHandle);
    EXPECT_EQ(body.lookAt.point, 0x44u);
    enemy.target = BTL_CHARA_TARGET{};
    Run(0.1f);
    EXPECT_EQ(body.lookAtEnabled, 0);
    EXPECT_EQ(body.battle.lookAt, 0);
    // A look-at someone else switched on stands: the battle asks only when its own changes.
    body.lookAtEnabled = 1;
    Run(0.1f);
    EXPECT_EQ(body.lookAtEnabled, 1);
    body.lookAtEnabled = 0;
    // While the field holds the stance the leave time stays full.
    enemy.active = 0;
    body.battle.stanceHoldTime = 1.0f;
    Run(6.0f);
    EXPECT_EQ(body.battle.stance, 1);
    EXPECT_FLOAT_EQ(enemy.stanceLeaveTimer, 2.5f);
    body.battle.stanceHoldTime = 0.0f;
    Run(4.8f);  // 2.5 s of leave time at half speed: 5 s
    EXPECT_EQ(body.battle.stance, 1);
    Run(0.4f);
    EXPECT_EQ(body.battle.stance, 0);
    // Without an action nothing counts: out of the fight it turns back at once.
    enemy.active = 1;
    Run(0.1f);
    EXPECT_EQ(body.battle.stance, 1);
    body.components.action = nullptr;
    enemy.active = 0;
    enemy.stanceLeaveTimer = -1.0f;
    Run(0.1f);
    EXPECT_EQ(body.battle.stance, 0);
    Object(foe.objectHandle)->components.action = nullptr;
}

// A dying character waits for its body's death to move on a stage: then it is dead (handed back at
// once when it is to be deleted at its death's end); a body that never moves on lets go after the
// guard.
TEST_F(BtlCharaLifeTest, ADyingCharacterIsDeadOnceItsBodysDeathMovesOn) {
    BtlCharaWork& enemy = Chara(kBtlSideStandard, "staged");
    MapObject& body = *Object(enemy.objectHandle);
    body.battle.deathState = 3;
    Run(0.1f);  // alive: the stage it would die in is kept
    EXPECT_EQ(enemy.deathState, 0u);  // the upkeep keeps it, not the life pass
    enemy.deathState = 3;
    enemy.dying = 1;
    Run(2.0f);
    EXPECT_EQ(enemy.dead, 0);
    EXPECT_EQ(enemy.deathFading, 0);  // its death sequence waits too
    body.battle.deathState = 4;
    Run(0.1f);
    EXPECT_EQ(enemy.dead, 1);
    EXPECT_EQ(enemy.deathFading, 1);
    EXPECT_FLOAT_EQ(enemy.deathTime, 0.1f);  // the wait is not the sequence's time

    BtlCharaWork& deleted = Chara(kBtlSideStandard, "staged_deleted");
    deleted.deleteAtDeathEnd = 1;
    BodyDies(deleted);
    Run(0.1f);
    EXPECT_EQ(deleted.dead, 1);
    EXPECT_EQ(deleted.objectHandle, 0u);  // handed back to its generator in that frame
    EXPECT_EQ(deleted.deathHandled, 0);

    BtlCharaWork& stuck = Chara(kBtlSideStandard, "staged_stuck");
    stuck.dying = 1;
    Run(kBtlDeathWaitLimit - 0.5f);
    EXPECT_EQ(stuck.dead, 0);
    Run(1.0f);
    EXPECT_EQ(stuck.dead, 1);

    // A death delay ends the dying state once it runs out, however still the body stands, and
    // before the guard; a body whose death moves on ends it sooner.
    BtlCharaWork& delayed = Chara(kBtlSideStandard, "staged_delayed");
    delayed.dying = 1;
    delayed.dyingDelay = 1.0f;
    Run(0.6f);
    EXPECT_EQ(delayed.dead, 0);
    EXPECT_FLOAT_EQ(delayed.dyingDelay, 0.4f);
    Run(0.4f);
    EXPECT_EQ(delayed.dead, 1);
    EXPECT_EQ(delayed.deathFading, 1);  // its death sequence goes on in the same frame
    BtlCharaWork& early = Chara(kBtlSideStandard, "staged_early");
    early.dying = 1;
    early.dyingDelay = 30.0f;
    Run(0.1f);
    BodyDies(early);
    Run(0.1f);
    EXPECT_EQ(early.dead, 1);
}

// An appear request waits for a ready model; a tracking character standing idle in view is
// hidden after 5 seconds, counting only while it is shown.
TEST_F(BtlCharaLifeTest, AnAppearWaitsForItsModelAndAnIdleTrackingCharacterIsHidden) {
    BtlCharaWork& summon = Chara(kBtlSideTemp, "appearing");
    CCharaAction action;
    MapObject& body = *Object(summon.objectHandle);
    body.components.action = &action;
    summon.appearRequest = 1;
    Run(1.0f);
    EXPECT_EQ(summon.appearRequest, 1);  // no model yet
    summon.appearRequest = 0;
    summon.tracking = 1;
    Run(6.0f);  // out of view: nothing counts
    EXPECT_FLOAT_EQ(summon.idleHideTimer, 0.0f);
    body.flags0 |= kMapObjectShown;
    Run(4.8f);
    EXPECT_NE(body.flags0 & kMapObjectShown, 0);
    Run(0.3f);
    EXPECT_EQ(body.flags0 & kMapObjectShown, 0);
    EXPECT_FLOAT_EQ(summon.idleHideTimer, 0.0f);
    body.components.action = nullptr;
}

// Effects as the appear step sees them: each play recorded and given handle 7, alive while
// `playing` holds.
class AppearEffects final : public varo::IEffectController {
public:
    AppearEffects() : m_previous(varo::SetEffectController(this)) { m_effect.SetPlayHandle(7); }
    ~AppearEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        playing = true;
        return &m_effect;
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        return handle == 7 && playing ? &m_effect : nullptr;
    }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;
    bool playing = false;

private:
    varo::IEffectController* m_previous;
    varo::CEffectObjComponent m_effect;
};

// The two characters with an entrance effect play it once at their object before they appear
// and wait while it plays; others appear without one.
TEST_F(BtlCharaLifeTest, AnEntranceEffectPlaysOnceBeforeTheAppearAndIsWaitedFor) {
    AppearEffects effects;
    BtlCharaWork& plain = Chara(kBtlSideTemp, "plain_appearing");
    plain.charaId = "para_enemy_slime"_h;
    plain.appearRequest = 1;
    BtlCharaWork& summon = Chara(kBtlSideTemp, "effect_appearing");
    summon.charaId = "para_ce00910"_h;
    summon.appearRequest = 1;
    Object(summon.objectHandle)->position = varo::TVector3(2.0f, 0.0f, 1.0f);
    Run(0.5f);
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(effects.plays[0].effectId, static_cast<uint32_t>("e3001100021"_h));
    EXPECT_EQ(effects.plays[0].position.x, 2.0f);
    EXPECT_EQ(effects.plays[0].stages[0].motionHash, static_cast<uint32_t>("in"_h));
    EXPECT_EQ(effects.plays[0].stages[1].motionHash, static_cast<uint32_t>("loop"_h));
    EXPECT_EQ(effects.plays[0].stages[2].motionHash, static_cast<uint32_t>("out"_h));
    EXPECT_EQ(summon.appearEffect, 7u);
    effects.playing = false;
    Run(0.5f);
    EXPECT_EQ(summon.appearEffect, 0u);
    EXPECT_EQ(summon.appearEffectDone, 1);
    EXPECT_EQ(summon.appearRequest, 1);  // still waiting for its model
    EXPECT_EQ(effects.plays.size(), 1u);
}

TEST_F(BtlCharaLifeTest, ADelayedRequestCountsDownAndIsIssuedOnce) {
    BtlCharaWork& enemy = Chara(kBtlSideStandard, "waiter");
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = enemy.inUse;
    request.cmdId = "normal_guard"_h;
    request.forced = 1;
    request.delay = 0.35f;
    enemy.reservedRequest = request;
    enemy.reservedPending = 1;
    Run(0.3f);
    EXPECT_EQ(enemy.reservedPending, 1);
    EXPECT_EQ(FindBtlCmdOfCharaById(*manager, enemy.inUse, "normal_guard"_h, false), nullptr);
    Run(0.1f);
    EXPECT_EQ(enemy.reservedPending, 0);
    EXPECT_EQ(enemy.reservedRequest.cmdId, 0u);
    EXPECT_NE(FindBtlCmdOfCharaById(*manager, enemy.inUse, "normal_guard"_h, false), nullptr);
}

TEST_F(BtlCharaLifeTest, AFullTranceChargePaysOutTheGoldenBallAtExactlyTheChargeTime) {
    BtlCharaWork& player = Chara(kBtlSideControlled, "player");
    manager->goldenBallHolder = player.inUse;
    manager->tranceCharge = GetBattleGlobalParam().tranceChargeTime - 0.01f;
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(manager->m_eventList.GetCount(), 0u);
    manager->tranceCharge = GetBattleGlobalParam().tranceChargeTime;
    EXPECT_FLOAT_EQ(GetTranceChargeRate(*manager), 1.0f);
    manager->tranceLast = 1;
    UpdateBtlCharaLifePass(*manager, 0.1f);
    ASSERT_EQ(manager->m_eventList.GetCount(), 1u);
    const BtlEventData* event = manager->m_eventList.GetElement(manager->m_eventList.GetHeadNode());
    EXPECT_EQ(event->type, static_cast<uint32_t>(kBtlEventGoldenBall));
    EXPECT_EQ(event->chara, player.inUse);
    EXPECT_EQ(ReadBtlEventInt(event->values[0]), static_cast<int32_t>("golden_ball_last_battle"_h));
    EXPECT_FLOAT_EQ(manager->tranceCharge, 0.0f);
    EXPECT_EQ(manager->goldenBallHolder, 0u);
    GetBattleGlobalParam().tranceChargeTime = 0.0f;
    EXPECT_FLOAT_EQ(GetTranceChargeRate(*manager), 0.0f);
}

TEST_F(BtlCharaLifeTest, TheLeaderIsNearWithinItsHeightBandAndGroundDistance) {
    const float point[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(manager->IsLeaderNear(point, 4.0f));  // no leader
    world->SetPlayerHandle(MakeObject("leader", 3.0f, 0.5f, 0.0f));
    struct Case {
        float y;
        float distance;
        bool near;
    } cases[] = {{0.5f, 4.0f, true}, {0.5f, 3.0f, false}, {0.6f, 4.0f, false}, {-0.59f, 4.0f, true}};
    for (const Case& c : cases) {
        Object(world->GetPlayerHandle())->position.y = c.y;
        EXPECT_EQ(manager->IsLeaderNear(point, c.distance), c.near) << c.y << " " << c.distance;
    }
}

TEST_F(BtlCharaLifeTest, ATrackingEnemyKeepsTheGroundDistanceToItsTrackedCharacter) {
    BtlCharaWork& hunter = Chara(kBtlSideStandard, "hunter");
    BtlCharaWork& prey = Chara(kBtlSideParty, "prey");
    Object(prey.objectHandle)->position = varo::TVector3(3.0f, 10.0f, 4.0f);  // height does not count
    hunter.trackedChara = prey.inUse;
    UpdateBtlTrackedDistance(*manager, hunter);
    EXPECT_FLOAT_EQ(hunter.trackedDistance, -1.0f);  // not tracking
    hunter.tracking = 1;
    UpdateBtlTrackedDistance(*manager, hunter);
    EXPECT_FLOAT_EQ(hunter.trackedDistance, 5.0f);
    prey.trackedChara = hunter.inUse;
    prey.tracking = 1;
    UpdateBtlTrackedDistance(*manager, prey);  // only enemies measure
    EXPECT_FLOAT_EQ(prey.trackedDistance, -1.0f);
    Object(prey.objectHandle)->position = varo::TVector3(6.0f, 0.0f, 8.0f);
    manager->DeleteChara(prey.inUse);
    UpdateBtlTrackedDistance(*manager, hunter);  // a gone character leaves the distance as it was
    EXPECT_FLOAT_EQ(hunter.trackedDistance, 5.0f);
}

const CmdObjDefineRecord* BurstDefine(uint32_t id) {
    static const CmdObjDefineRecord blow = [] {
        CmdObjDefineRecord d{};
        d.id = "cb00430_blow"_h;
        return d;
    }();
    return id == blow.id ? &blow : nullptr;
}

TEST_F(BtlCharaLifeTest, ADeathThatWaitsForItsBurstAsksEachFrameAndGivesUpOnceAfterTheGuard) {
    BtlCharaWork& boss = Chara(kBtlSideBoss, "burster");
    BodyDies(boss);
    boss.waitDeathCmd = 1;
    const uint32_t reports = varo::GetBadDataReportCount();
    Run(kBtlDeathWaitLimit - 0.5f);
    EXPECT_EQ(boss.deathFading, 0);  // a burst, not the eraser's fade
    EXPECT_EQ(boss.deathHandled, 0);  // no record: asked again every frame
    EXPECT_EQ(boss.deathCmdObj, 0u);
    Run(1.0f);
    EXPECT_EQ(boss.deathHandled, 1);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);

    // A burst being built holds the death; once past its build the death ends.
    BtlCharaWork& other = Chara(kBtlSideBoss, "other");
    BodyDies(other);
    other.waitDeathCmd = 1;
    BTL_CMD_OBJ* burst = manager->m_cmdObjList.Add();
    ASSERT_NE(burst, nullptr);
    burst->modelObj.state = 1;
    other.deathCmdObj = burst->handle;
    Run(1.0f);
    EXPECT_EQ(other.deathHandled, 0);
    burst->modelObj.state = 3;
    Run(0.1f);
    EXPECT_EQ(other.deathHandled, 1);

    // A bound character with its finish byte ends at once, without the fade.
    BtlCharaWork& bound = Chara(kBtlSideStandard, "finished");
    BodyDies(bound);
    bound.trackedChara = boss.inUse;
    bound.deathFinish = 1;
    Run(0.1f);
    EXPECT_EQ(bound.deathHandled, 1);
    EXPECT_EQ(bound.deathFading, 0);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
}

TEST_F(BtlCharaLifeTest, TheDeathBurstStrikesTheOtherSideFromWhereTheOwnerFell) {
    const CmdObjModelTableSource previousSource = SetCmdObjModelTableSource({&BurstDefine, nullptr, nullptr, nullptr});
    BtlCharaWork& enemy = Chara(kBtlSideBoss, "burst_owner");
    enemy.generateId = 0x1234;
    BTL_DEATH_BURST_REQ death;
    death.owner = &enemy;
    death.target = 77;
    death.position[1] = 2.5f;
    death.hasPosition = 1;
    death.block[0] = 9;
    death.hasBlock = 1;
    BTL_CMD_OBJ_REQ request;
    ASSERT_TRUE(MakeDeathBurstRequest(death, request));
    char name[32];
    std::snprintf(name, sizeof name, "cmdObjDeath00001234%08x", enemy.inUse);
    EXPECT_EQ(request.key, varo::CalcNameHash(name));
    EXPECT_EQ(request.cmdId, "cb00430_blow"_h.value);
    EXPECT_EQ(request.sideFlags, kBtlSidePartyAiMask);  // an enemy's burst strikes the party
    EXPECT_EQ(request.target.handle, 77u);
    EXPECT_EQ(request.hasModel, 1);
    EXPECT_NE(request.cmdObjRecord, nullptr);
    EXPECT_EQ(request.useFixedPosition, 1);
    EXPECT_FLOAT_EQ(request.fixedPosition[1], 2.5f);
    EXPECT_EQ(request.hasBlock, 1);
    EXPECT_EQ(request.block[0], 9);
    // A party owner's burst strikes the enemies; without a target (and no leader) it aims at none.
    enemy.sideFlags = kBtlSideParty;
    death.target = 0;
    death.hasPosition = 0;
    ASSERT_TRUE(MakeDeathBurstRequest(death, request));
    EXPECT_EQ(request.sideFlags, kBtlSideEnemyMask);
    EXPECT_EQ(request.target.handle, 0u);
    EXPECT_EQ(request.useFixedPosition, 0);
    // The first form's burst is the vacuum, which has no record here.
    enemy.charaId = "para_cb00430_first"_h;
    EXPECT_FALSE(MakeDeathBurstRequest(death, request));
    death.owner = nullptr;
    EXPECT_FALSE(MakeDeathBurstRequest(death, request));
    SetCmdObjModelTableSource(previousSource);
}

TEST_F(BtlCharaLifeTest, AnEnemyThatSpotsThePartyTakesTheFindActionOfItsGroup) {
    EnemyGenerateManager generator;
    EnemyGenerateManager* previousGenerator = SetEnemyGenerateManager(&generator);
    ASSERT_TRUE(manager->m_aiTable.Init());
    ASSERT_NE(generator.AddGenerateGroup(50, kGenerateGroupField), nullptr);
    ASSERT_NE(generator.AddGenerateGroup(60, kGenerateGroupSymbol), nullptr);
    ASSERT_NE(generator.AddGenerateChara(51, 50), nullptr);
    ASSERT_NE(generator.AddGenerateChara(61, 60), nullptr);
    struct Case {
        uint32_t generateId;
        uint8_t chasing;
        uint8_t found;
        uint8_t always;
        uint8_t never;
        uint32_t action;  // 0: none reserved
    } cases[] = {
        {61, 0, 1, 0, 0, "common_find_target"_h},
        {51, 1, 1, 0, 0, "ai_cmd_find_and_turn"_h},
        {51, 0, 1, 0, 0, 0},  // a field enemy that did not chase stays as it is
        {51, 0, 1, 1, 0, "common_find_target"_h},  // unless told always to play it
        {61, 0, 1, 1, 1, 0},  // told to play none
        {61, 0, 0, 0, 0, 0},  // nothing spotted this frame
        {99, 0, 1, 0, 0, 0},  // no generate record
    };
    for (const Case& c : cases) {
        BtlCharaWork& enemy = Chara(kBtlSideStandard, "finder");
        ASSERT_NE(manager->m_aiTable.Create(BtlAiCreateRequest{enemy.objectHandle, enemy.inUse, 0, c.generateId}), 0u);
        enemy.generateId = c.generateId;
        enemy.chasing = c.chasing;
        enemy.found = c.found;
        enemy.forceFindAct = c.always;
        enemy.noFindAct = c.never;
        enemy.target = BTL_CHARA_TARGET{0x777, 3, 1};
        enemy.targetByte = 1;
        enemy.battleTime = 4.0f;
        UpdateBtlCharaLifePass(*manager, 0.1f);
        const BtlAiChara* ai = manager->m_aiTable.GetRecord(enemy.inUse);
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->think.reserved.id, c.action) << c.generateId << " " << int(c.chasing);
        if (c.action != 0) {
            // Without a controlled character it aims at its own target, part and byte.
            EXPECT_EQ(ai->think.reserved.targetHandle, 0x777u);
            EXPECT_EQ(ai->think.reserved.targetPart, 3u);
            EXPECT_EQ(ai->think.reserved.targetFlag, 1);
            EXPECT_FLOAT_EQ(enemy.battleTime, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(enemy.battleTime, 4.0f);
        }
        manager->DeleteChara(enemy.inUse);
    }
    SetEnemyGenerateManager(previousGenerator);
}

// A support or avoid command of a character, through the command list's door.
uint32_t StartCmd(CBattleManager& manager, uint32_t chara, uint32_t cmdId) {
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara;
    request.cmdId = cmdId;
    request.forced = 1;
    uint32_t handle = 0;
    manager.CheckCmdRequest(&handle, request);
    return handle;
}

TEST_F(BtlCharaLifeTest, TheSupportCommandsKeepTheTranceRangeAndTheSurfingPartnerWhileTheLeaderStandsBy) {
    BtlCharaWork& player = Chara(kBtlSideControlled, "supporter");
    world->SetPlayerHandle(MakeObject("leader", 3.0f, 0.0f, 0.0f));
    const uint32_t trance = StartCmd(*manager, player.inUse, "c39001000_support_trance_last"_h);
    ASSERT_NE(trance, 0u);
    manager->tranceCharge = 1.0f;
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(manager->tranceRange, 1);
    EXPECT_EQ(manager->tranceLast, 1);
    EXPECT_FLOAT_EQ(manager->tranceCharge, 0.0f);  // the last battle's support without its status
    // A full charge pays out and ends the support command.
    manager->m_cmdList.Clear();
    const uint32_t support = StartCmd(*manager, player.inUse, "c39001000_support_trance"_h);
    ASSERT_NE(support, 0u);
    manager->goldenBallHolder = player.inUse;
    manager->tranceCharge = GetBattleGlobalParam().tranceChargeTime;
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(manager->m_eventList.GetCount(), 1u);
    EXPECT_EQ(manager->tranceRange, 0);
    const BTL_CMD_INFO* cmd = manager->GetCmdInfo(support);
    EXPECT_TRUE(cmd == nullptr || cmd->state == kBtlCmdEnding || cmd->endRequested != 0);
    manager->m_cmdList.Clear();
    // Too far: no range.
    Object(world->GetPlayerHandle())->position.x = 5.0f;
    ASSERT_NE(StartCmd(*manager, player.inUse, "c39001000_support_trance"_h), 0u);
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(manager->tranceRange, 0);
    EXPECT_EQ(manager->tranceLast, 0);
    manager->m_cmdList.Clear();
    // The surfing support names the character while the leader is near, and only then.
    ASSERT_NE(StartCmd(*manager, player.inUse, "c39001000_surfing_support"_h), 0u);
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(manager->surfingPartnerOn, 0);
    Object(world->GetPlayerHandle())->position.x = 1.0f;
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(manager->surfingPartnerOn, 1);
    EXPECT_EQ(manager->surfingPartner, player.inUse);
}

TEST_F(BtlCharaLifeTest, AnAvoidCounterWindowClosesWithItsCommand) {
    ASSERT_TRUE(manager->GetTimers().Create(7, 4));
    BtlCharaWork& maid = Chara(kBtlSideParty, "maid");
    TIMER_PARAM param;
    param.duration = 5.0f;
    maid.avoidCounterTimer = manager->GetTimers().Set(param, false);
    ASSERT_NE(maid.avoidCounterTimer, kInvalidTimerHandle);
    manager->GetTimers().Start(maid.avoidCounterTimer);
    maid.avoidCounter = 1;
    ASSERT_NE(StartCmd(*manager, maid.inUse, "dodiv_avoid"_h), 0u);
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_FLOAT_EQ(manager->GetTimers().Get(maid.avoidCounterTimer)->remaining, 5.0f);  // the command runs
    manager->m_cmdList.Clear();
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_LT(manager->GetTimers().Get(maid.avoidCounterTimer)->remaining, 0.001f);
    EXPECT_GT(manager->GetTimers().Get(maid.avoidCounterTimer)->remaining, 0.0f);
}

TEST_F(BtlCharaLifeTest, ATurretSummonTurnsAngryOnceWithinTheFlashTimeOfItsEnd) {
    ASSERT_TRUE(manager->GetTimers().Create(7, 4));
    BtlCharaWork& turret = Chara(kBtlSideTemp, "turret");
    BtlCharaWork& other = Chara(kBtlSideTemp, "other_summon");
    const float flash = GetBattleGlobalParam().dodiv02_NapalmLv2_FlashTime;
    TIMER_PARAM param;
    param.duration = flash + 0.25f;
    const TimerHandle timer = manager->GetTimers().Set(param, false);
    ASSERT_NE(timer, kInvalidTimerHandle);
    manager->m_summonQueues[0].handles[0] = turret.inUse;
    manager->m_summonQueues[0].timers[0] = timer;
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(turret.angryDone, 0);
    manager->GetTimers().SetRemaining(timer, flash);
    UpdateBtlCharaLifePass(*manager, 0.1f);
    EXPECT_EQ(turret.angryDone, 1);
    EXPECT_EQ(other.angryDone, 0);  // not in the turret queue
}

}  // namespace
}  // namespace vesk
