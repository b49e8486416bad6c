// Hate, the nearest-enemy search and the battle target table: an enemy spots the party once
// (the find bonus in that frame alone), hate decays to 1 and never to 0 while the opponent
// lives, a dead opponent's hate is 0 at once, characters of one side never hate each other, and
// the target table lists only the enemies that can be aimed at.
#include "game/battle/fighters/btl_hate.h"

#include "game/battle/ai/btl_ai_bridge.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "game/battle/commands/battle_player_orders.h"
#include "tests/game/battle/battle_world_fixture.h"

namespace vesk {
namespace {

// Runs the hate pass, the nearest-target searches and the target table on a few hand-placed
// characters and checks the state they leave behind. The tests build characters through Add, write
// the fields under test straight into the returned records, run a pass such as UpdateBtlHatePass
// or UpdateTargets, and read the outcome from the same records or from the manager. Results carry
// over from one pass to the next, so the order of the calls within a test matters. Battle
// parameters and installed sources or managers are reachable outside a test, so whatever a test
// replaces is put back at its end.
class BtlHateTest : public test::BattleWorldFixture {
protected:
    void SetUp() override {
        BattleWorldFixture::SetUp();
        // Round numbers keep the expected values easy to follow: a pass of 0.5 s takes 1.0 * 0.5 =
        // 0.5 off a hate value, and the find bonus stands out as 10.
        GetBattleGlobalParam().findHate = 10.0f;
        GetBattleGlobalParam().decHate = 1.0f;
    }
    // The parameters are shared state that outlives the fixture, so the defaults go back here;
    // otherwise later tests would run with this class's hate values.
    void TearDown() override {
        BattleWorldFixture::TearDown();
        SetBattleGlobalParamDefaults();
    }
    // A battle character of `side` on a new field object at (x, 0, z), active.
    BtlCharaWork& Add(uint32_t side, float x, float z) {
        MAP_OBJECT_DESC info;
        info.name = "hate_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(x, 0.0f, z);
        // Characters of both sides are made through AddEnemyChara, and the side is then
        // overwritten. The returned reference is the manager's own record, so it must not be used
        // after DeleteChara.
        BtlCharaWork* chara = manager->GetChara(manager->AddEnemyChara(object, 0));
        chara->sideFlags = side;
        chara->active = 1;
        // Only a side inside the party mask gets battleMode; enemy sides keep what AddEnemyChara
        // left there.
        if ((side & kBtlSidePartyMask) != 0) chara->battleMode = 1;
        return *chara;
    }
    // The hate array is indexed by the low 16 bits of the opponent's handle: 0x00030002 gives slot
    // 2. The upper bits must be masked off, or the index would run far past the array.
    static uint32_t Slot(const BtlCharaWork& chara) { return chara.inUse & 0xFFFFu; }

};

TEST_F(BtlHateTest, AnEnemySpotsThePartyOnceAndItsHateDecaysToOneUntilTheOpponentDies) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 0.0f);
    // The ally stands at distance 1, nearer than either party member, so a search that ignored
    // sides would pick it as the nearest opponent.
    BtlCharaWork& ally = Add(kBtlSideBoss, 1.0f, 0.0f);
    BtlCharaWork& member = Add(kBtlSideParty, 3.0f, 0.0f);
    BtlCharaWork& other = Add(kBtlSidePartyRole1, 9.0f, 0.0f);
    enemy.aiHandle = manager->m_aiTable.Create(BtlAiCreateRequest{enemy.objectHandle, enemy.inUse, 0, 0});
    ASSERT_NE(enemy.aiHandle, 0u);

    // The member at distance 3 beats the other at 9, so it alone gets 1 + 10 = 11. The enemy was
    // added first: its own value is still the full 11 after this pass, while the member's has
    // already lost 0.5.
    UpdateBtlHatePass(*manager, 0.5f);
    // The chosen target is what the enemy's move routines reach for.
    EXPECT_EQ(manager->m_aiTable.Get(enemy.aiHandle)->move.reachRef, &member);
    EXPECT_EQ(enemy.found, 1);
    EXPECT_EQ(enemy.engaged, 1);
    EXPECT_EQ(enemy.nearestOpponent, member.inUse);
    // Spotting: 1 for each opponent, the find bonus for the nearest one only; decay to no less than 1.
    EXPECT_FLOAT_EQ(enemy.hate[Slot(member)], 11.0f);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(other)], 1.0f);
    EXPECT_FLOAT_EQ(member.hate[Slot(enemy)], 10.5f);  // the member's own decay ran after the bonus
    EXPECT_EQ(enemy.target.handle, member.inUse);
    EXPECT_EQ(enemy.target.kind, 1);
    EXPECT_EQ(member.target.handle, enemy.inUse);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(ally)], 0.0f);  // one side never hates itself
    EXPECT_FLOAT_EQ(member.hate[Slot(other)], 0.0f);

    // The found flag lasts for a single pass. The hate falls from 11 to 11 - 0.5 = 10.5; a
    // repeated bonus would have lifted it above 20.
    UpdateBtlHatePass(*manager, 0.5f);
    EXPECT_EQ(enemy.found, 0);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(member)], 10.5f);  // no second find bonus
    // From 10.5 the floor of 1 is 9.5 away, which takes 19 passes of 0.5. The remaining 21 passes
    // show that the value stays there.
    for (int frame = 0; frame < 40; ++frame) UpdateBtlHatePass(*manager, 0.5f);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(member)], 1.0f);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(other)], 1.0f);

    // One opponent is dead and the other only dying, and both must count as lost. With nobody left
    // to hate, the target, the engaged flag and the AI's reach reference have to clear in the same
    // pass.
    member.dead = 1;
    other.dying = 1;
    UpdateBtlHatePass(*manager, 0.5f);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(member)], 0.0f);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(other)], 0.0f);
    EXPECT_EQ(enemy.target.kind, 0);
    EXPECT_EQ(enemy.engaged, 0);
    EXPECT_EQ(manager->m_aiTable.Get(enemy.aiHandle)->move.reachRef, nullptr);
}

// Part sets standing beside their character along x: "near" at +1, "far" at -5, "hidden" at +2.5.
uint32_t HatePartSets(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out, uint32_t capacity) {
    using varo::operator""_h;
    const float offset = setId == "near"_h ? 1.0f : setId == "far"_h ? -5.0f : setId == "hidden"_h ? 2.5f : 0.0f;
    // An offset of 0 doubles as the mark for an unknown set id. "ghost" ends here with no shape,
    // so a part set really standing at offset 0 could not be expressed this way.
    if (offset == 0.0f || capacity == 0) return 0;
    out[0] = BTL_CHARA_COL_SHAPE{};
    out[0].transform = MakeColIdentity();
    // Only the x translation is written; y and z stay 0 from the identity, which suits these tests
    // because both characters stand at z = 0.
    out[0].transform.m[0][3] = object.position.x + offset;
    return 1;
}

// An opponent with parts is aimed at through the part nearest to the hater among those on and
// not left out of the automatic choice.
TEST_F(BtlHateTest, AnOpponentWithPartsIsAimedAtThroughItsNearestPart) {
    using varo::operator""_h;
    // The shape source is installed for this test alone, and the previous one is restored at the
    // end so that later tests do not get these part sets.
    const BtlCharaColSetFn previous = SetBtlCharaColSetSource(&HatePartSets);
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 0.0f);
    BtlCharaWork& member = Add(kBtlSideParty, 3.0f, 0.0f);
    struct Part {
        uint32_t id;
        uint8_t on;
        uint8_t flags;
    };
    // Seen from the member at x = 3, the parts lie at 8 (far), 2 (near) and 0.5 (hidden). Hidden
    // would win on distance, but its 0x08 flag keeps it out of the automatic choice, and ghost is
    // switched off, so near is expected.
    for (const Part& p : {Part{"far"_h, 1, 0}, Part{"near"_h, 1, 0}, Part{"hidden"_h, 1, 0x08}, Part{"ghost"_h, 0, 0}}) {
        CBattleCharaPartData* part = manager->m_partDataList.Add(enemy.inUse);
        ASSERT_NE(part, nullptr);
        part->partId = p.id;
        part->alwaysActive = p.on;
        part->targetFlags = p.flags;
    }
    UpdateBtlHatePass(*manager, 0.5f);
    EXPECT_EQ(member.target.handle, enemy.inUse);
    EXPECT_EQ(member.target.part, static_cast<uint32_t>("near"_h));
    EXPECT_EQ(enemy.target.part, 0u);  // the member has no parts
    // Passing true lets the flagged parts in as well, so hidden at 0.5 now beats near at 2.
    const CBattleCharaPartData* any = FindNearestTargetPart(*manager, member, enemy.inUse, true);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->partId, static_cast<uint32_t>("hidden"_h));
    EXPECT_EQ(FindNearestTargetPart(*manager, member, 0x00090009u, false), nullptr);  // a stale target
    SetBtlCharaColSetSource(previous);
}

TEST_F(BtlHateTest, TheControlledCharacterKeepsItsOwnTargetAndAnInactiveEnemySpotsNobody) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 0.0f);
    enemy.active = 0;
    BtlCharaWork& player = Add(kBtlSideControlled, 2.0f, 0.0f);
    // The preset handle and part are arbitrary marks: if the pass chose or cleared a target for
    // the controlled character, they would not survive it.
    player.target = BTL_CHARA_TARGET{0x1234, 7, 1};
    UpdateBtlHatePass(*manager, 0.5f);
    EXPECT_EQ(enemy.found, 0);
    EXPECT_FLOAT_EQ(enemy.hate[Slot(player)], 0.0f);
    EXPECT_EQ(enemy.target.kind, 0);
    EXPECT_EQ(player.target.handle, 0x1234u);
    EXPECT_EQ(player.target.part, 7u);
}

TEST_F(BtlHateTest, FindNearestEnemySkipsEveryoneThatCannotBeAimedAt) {
    struct Case {
        const char* name;
        void (*spoil)(BtlCharaWork&);
    };
    const Case cases[] = {
        {"dead", [](BtlCharaWork& c) { c.dead = 1; }},
        {"dying", [](BtlCharaWork& c) { c.dying = 1; }},
        {"inactive", [](BtlCharaWork& c) { c.active = 0; }},
        {"untargetable", [](BtlCharaWork& c) { c.untargetable = 1; }},
        {"party side", [](BtlCharaWork& c) { c.sideFlags = kBtlSideTemp; }},
    };
    BtlCharaWork& far = Add(kBtlSideStandard, 0.0f, 10.0f);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh near character is made for each case and deleted at the end of it, so one
        // spoiled state cannot leak into the next. It is first found unspoiled at distance 1,
        // which proves that the spoiled field alone makes the search fall back to the one at 10.
        BtlCharaWork& near = Add(kBtlSideMidRank, 0.0f, 1.0f);
        BTL_CHARA_TARGET out;
        EXPECT_EQ(manager->FindNearestEnemy(varo::TVector3(0.0f, 0.0f, 0.0f), &out), &near);
        EXPECT_EQ(out.handle, near.inUse);
        test.spoil(near);
        EXPECT_EQ(manager->FindNearestEnemy(varo::TVector3(0.0f, 0.0f, 0.0f), &out), &far);
        EXPECT_EQ(out.handle, far.inUse);
        EXPECT_EQ(out.kind, 1);
        manager->DeleteChara(near.inUse);
    }
    manager->DeleteChara(far.inUse);
    // With every enemy deleted the search returns null, and it accepts a null output pointer.
    EXPECT_EQ(manager->FindNearestEnemy(varo::TVector3(0.0f, 0.0f, 0.0f), nullptr), nullptr);
}

TEST_F(BtlHateTest, TheTargetTableListsTheEnemiesInRangeAndAimsAtTheNearest) {
    BtlCharaWork& player = Add(kBtlSideControlled, 0.0f, 0.0f);
    BuildModel(player);
    BtlCharaWork& near = Add(kBtlSideStandard, 0.0f, 3.0f);
    BtlCharaWork& far = Add(kBtlSideBoss, 0.0f, 8.0f);
    BtlCharaWork& beyond = Add(kBtlSideStandard, 0.0f, 40.0f);
    // This one and the next three unsuitable enemies stand at distance 1, nearer than the valid
    // one at 3. If any slipped into the table, both the count of 2 and the chosen target would
    // change.
    BtlCharaWork& dead = Add(kBtlSideStandard, 0.0f, 1.0f);
    dead.dead = 1;
    BtlCharaWork& hidden = Add(kBtlSideStandard, 0.0f, 1.0f);
    hidden.untargetable = 1;
    BtlCharaWork& markedObject = Add(kBtlSideStandard, 0.0f, 1.0f);  // its object says no
    world->GetMapObjects().FindMapObjectByHandle(markedObject.objectHandle)->untargetableMark = 1;
    EnemyGenerateManager generator;
    EnemyGenerateManager* previousGenerator = SetEnemyGenerateManager(&generator);
    ASSERT_NE(generator.AddGenerateGroup(50, kGenerateGroupField), nullptr);  // not engaged
    BtlCharaWork& waiting = Add(kBtlSideStandard, 0.0f, 1.0f);
    waiting.generateId = 5;
    waiting.generateGroup = 50;
    waiting.active = 0;
    // The range of 25 admits the enemies at 3 and 8 and leaves out the one at 40.
    manager->targetRange = 25.0f;

    CBattleManager* previousManager = SetBattleManager(manager.get());
    manager->UpdateTargets(0.1f);
    EXPECT_EQ(manager->m_targetManager.controlled, &player);
    EXPECT_EQ(manager->m_targetManager.GetCount(), 2);
    // Nothing is current until the player decides; the nearest is the one in front.
    EXPECT_EQ(manager->GetCurrentTargetId(), 0u);
    EXPECT_EQ(manager->GetNearestTargetType(), kBtlTargetChara);
    // Deciding does more than report success: it makes the nearest entry current and copies its
    // handle into the controlled character's own target.
    EXPECT_TRUE(manager->m_targetManager.SearchBattleTarget(kBtlTargetDecide));
    EXPECT_EQ(manager->GetCurrentTargetId(), near.inUse);
    ASSERT_NE(manager->GetCurrentTargetPos(), nullptr);
    EXPECT_FLOAT_EQ(manager->GetCurrentTargetPos()->z, 3.0f);
    EXPECT_EQ(player.target.handle, near.inUse);

    // The current target keeps its identity across frames while it is listed, even when another
    // comes nearer; once gone, the keep command moves the lock on to another target.
    world->GetMapObjects().FindMapObjectByHandle(far.objectHandle)->position = varo::TVector3(0.0f, 0.0f, 2.0f);
    manager->UpdateTargets(0.1f);
    EXPECT_EQ(manager->GetCurrentTargetId(), near.inUse);
    near.dead = 1;
    manager->UpdateTargets(0.1f);
    EXPECT_EQ(manager->GetCurrentTargetId(), 0u);
    EXPECT_TRUE(manager->m_targetManager.SearchBattleTarget(kBtlTargetKeep));
    EXPECT_EQ(manager->GetCurrentTargetId(), far.inUse);
    EXPECT_EQ(player.target.handle, far.inUse);
    (void)beyond;

    // Only the enemy at 40 could still be aimed at, and it is out of range. The keep command
    // therefore fails, and the current target, its position and the player's target all end up
    // empty.
    manager->DeleteChara(far.inUse);
    manager->UpdateTargets(0.1f);
    EXPECT_FALSE(manager->m_targetManager.SearchBattleTarget(kBtlTargetKeep));
    EXPECT_EQ(manager->GetCurrentTargetId(), 0u);
    EXPECT_EQ(manager->GetCurrentTargetPos(), nullptr);
    EXPECT_EQ(player.target.kind, 0);
    EXPECT_EQ(manager->GetNearestTargetType(), kTargetKindNone);
    SetBattleManager(previousManager);
    SetEnemyGenerateManager(previousGenerator);
}

// A waiting enemy of a generate group is aimed at once its group is engaged, or when its group is
// gone; an engaged one always.
TEST_F(BtlHateTest, AWaitingEnemyIsListedByItsGroupsEngagement) {
    EnemyGenerateManager generator;
    EnemyGenerateManager* previous = SetEnemyGenerateManager(&generator);
    GENERATE_GROUP_INFO* group = generator.AddGenerateGroup(60, kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    Add(kBtlSideControlled, 0.0f, 0.0f);
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 3.0f);
    enemy.generateId = 6;
    struct Case {
        const char* name;
        uint32_t group;
        uint8_t groupActive, active;
        int16_t listed;
    } cases[] = {
        {"waiting, group not engaged", 60, 0, 0, 0},
        {"waiting, group engaged", 60, 1, 0, 1},
        {"engaged, group not engaged", 60, 0, 1, 1},
        {"waiting, its group gone", 61, 0, 0, 1},
    };
    // The same enemy and group are rewritten for each row, and UpdateTargets must rebuild the list
    // every time. Group 61 was never added to the generator, so the last row lists the enemy
    // although it is inactive.
    for (const Case& c : cases) {
        enemy.generateGroup = c.group;
        enemy.active = c.active;
        group->groupActive = c.groupActive;
        manager->UpdateTargets(0.1f);
        EXPECT_EQ(manager->m_targetManager.GetCount(), c.listed) << c.name;
    }
    SetEnemyGenerateManager(previous);
}

TEST_F(BtlHateTest, AWholeHitablePropIsListedButNeverChosenAndABrokenOneIsNot) {
    Add(kBtlSideControlled, 0.0f, 0.0f);
    MAP_OBJECT_DESC info;
    info.name = "hate_prop";
    const uint32_t whole = world->GetMapObjects().CreateMapObject(info);
    const uint32_t broken = world->GetMapObjects().CreateMapObject(info);
    MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    // Three records are in use, but only the first can be listed: the second is broken and the
    // third has handle 0. A count of 1 thus covers both exclusions.
    tables->hitables.count = 3;
    tables->hitables.records[0].intactHandle = whole;
    tables->hitables.records[1].intactHandle = broken;
    tables->hitables.records[1].broken = 1;
    tables->hitables.records[2].intactHandle = 0;
    world->GetMapObjects().FindMapObjectByHandle(whole)->position = varo::TVector3(1.0f, 0.0f, 2.0f);
    manager->UpdateTargets(0.1f);
    ASSERT_EQ(manager->m_targetManager.GetCount(), 1);
    EXPECT_EQ(manager->m_targetManager.GetEntry(0).GetTargetKind(), kBtlTargetHitable);
    const varo::TVector3* place = manager->m_targetManager.GetEntry(0).GetTargetPosition();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->x, 1.0f);  // the whole prop's
    EXPECT_EQ(manager->GetCurrentTargetId(), 0u);
    // Takes the hand-filled records out of use before the fixture is torn down.
    tables->hitables.count = 0;
}

TEST_F(BtlHateTest, ARunningCommandIsSeenUntilItEndsAndEnemyProtectionIsCleared) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 0.0f);
    BtlCharaWork& idle = Add(kBtlSideStandard, 0.0f, 0.0f);
    idle.active = 0;
    idle.protect[0] = 1;
    enemy.protect[2] = enemy.cameraHold = 1;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = enemy.inUse;
    request.cmdId = 0x77;
    uint32_t cmd = 0;
    ASSERT_TRUE(manager->CheckCmdRequest(&cmd, request));
    // Id 0 is not a wildcard for any command; it gives false even while command 0x77 is running.
    EXPECT_FALSE(manager->IsAnyCharaRunningCmd(0));
    EXPECT_TRUE(manager->IsAnyCharaRunningCmd(0x77));
    EXPECT_FALSE(manager->IsAnyCharaRunningCmd(0x78));
    EXPECT_TRUE(manager->EndCmd(cmd, 1));  // marked: the command list's next update ends it
    // The zero time step shows that the end mark alone finishes the command, without any time
    // having to pass. From then on its handle is stale.
    manager->m_cmdList.Update(0.0f);
    EXPECT_FALSE(manager->EndCmd(cmd, 1));  // a stale handle
    EXPECT_FALSE(manager->IsAnyCharaRunningCmd(0x77));

    manager->ResetEnemyProtection();
    EXPECT_EQ(enemy.protect[2], 0);
    EXPECT_EQ(enemy.cameraHold, 0);
    EXPECT_EQ(idle.protect[0], 1);  // only active enemies
    // The hiding is done on the map object, not on the battle record, and the inactive enemy's
    // object stays visible.
    manager->HideActiveEnemies();
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(enemy.objectHandle)->modelHidden, 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(idle.objectHandle)->modelHidden, 0);
}

TEST_F(BtlHateTest, TrackersCountFromAKnownDistanceAndNotFromTheirOwnGenerateSlot) {
    BtlCharaWork& boss = Add(kBtlSideBoss, 0.0f, 0.0f);
    boss.generateId = 3;
    struct Case {
        uint32_t generateId;
        bool tracksBoss;
        float distance;
    };
    const Case trackers[] = {
        {0, true, 2.0f},   // counts
        {0, false, 1.0f},  // tracks a character that is gone: counts
        {3, true, 1.0f},   // the boss's own generate slot
        {0, true, -1.0f},  // distance not known
        {0, true, 9.0f},   // too far
    };
    for (const Case& test : trackers) {
        BtlCharaWork& tracker = Add(kBtlSideMidRank, 0.0f, 0.0f);
        tracker.generateId = test.generateId;
        tracker.trackedChara = test.tracksBoss ? boss.inUse : 0x00FF0099u;
        // The trackers all stand at the origin, so the count must come from this stored distance
        // and not from their positions. A negative value means unknown and must be ruled out
        // explicitly, since -1 would pass a plain test against 5.
        tracker.trackedDistance = test.distance;
    }
    // Of the five trackers only the first two count, so asking for 2 succeeds and asking for 3
    // fails, which pins the count at exactly 2.
    EXPECT_TRUE(manager->CountTrackersInDistance(boss.inUse, 5.0f, 2));
    EXPECT_FALSE(manager->CountTrackersInDistance(boss.inUse, 5.0f, 3));
    // A zero handle is refused even when no trackers are required.
    EXPECT_FALSE(manager->CountTrackersInDistance(0, 5.0f, 0));
}

TEST_F(BtlHateTest, ASafetyPointIsTheGroundAtTheEndOfTheFirstFreeDirection) {
    MAP_OBJECT_DESC info;
    info.name = "safety_chara";
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(world->GetMapObjects().CreateMapObject(info));
    ASSERT_NE(object, nullptr);
    object->position = varo::TVector3(0.0f, 0.5f, 0.0f);
    varo::TVector3 point;
    EXPECT_FALSE(FindSafetyPoint(*object, &point));  // no ground anywhere

    // The top of the box lies at y = -0.5 + 0.5 = 0 while the object is at 0.5, so the expected y
    // of 0 shows that the point is taken from the ground and not from the object's height.
    AddStatic(plat::physics::Geometry::Box({10.0f, 0.5f, 10.0f}), plat::physics::Pose{{0.0f, -0.5f, 0.0f}}, {0x400});
    ASSERT_TRUE(FindSafetyPoint(*object, &point));
    // The point lies 2 units away on the diagonal: 2 * 0.70711 = 1.41421 on both x and z.
    EXPECT_NEAR(point.x, 1.41421f, 1e-3f);
    EXPECT_NEAR(point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(point.z, 1.41421f, 1e-3f);
    // A wall across the front leaves only the sides.
    AddStatic(plat::physics::Geometry::Box({5.0f, 2.0f, 0.1f}), plat::physics::Pose{{0.0f, 0.0f, 1.0f}}, {0x400});
    // The diagonal path would meet the wall near z = 1 at about x = 1, well within its width, so
    // it is blocked. The sideways direction stays at z = 0 and ends at the full 2 units on x.
    ASSERT_TRUE(FindSafetyPoint(*object, &point));
    EXPECT_NEAR(point.x, 2.0f, 1e-3f);
    EXPECT_NEAR(point.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace vesk
