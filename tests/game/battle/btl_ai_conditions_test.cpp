// The battle AI's named condition functions: the set's rows, answers without their characters,
// and the actor, target and controlled-member questions on a small battle.
#include "game/battle/ai/btl_ai_conditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Runs one function of the set by name with integer or float arguments pushed in order.
int32_t CallAiCondition(const char* name, std::initializer_list<ConditionValue> args) {
    // The argument list doubles as the argument count handed to the call, so passing fewer values
    // here is how the tests reach the "too few arguments" answers.
    ConditionStack stack;
    ResetConditionStack(stack);
    stack.registry = &GetBtlAiConditionFuncSet();
    for (const ConditionValue& v : args) stack.Push(v);
    CallConditionPredicate(stack, varo::CalcNameHash(name), static_cast<int32_t>(args.size()));
    // An empty stack reads as -1, which no test expects, so a call that leaves no answer behind
    // cannot pass for the common answer 0.
    return stack.Top() != nullptr ? stack.Top()->ToS32() : -1;
}
ConditionValue IntArg(int32_t v) { return ConditionValue::Make(kCondS32, v); }
ConditionValue RealArg(float v) { return ConditionValue::MakeFloat(v); }

TEST(BtlAiConditionSet, HoldsEveryNameOnceAndFindsNoOtherSpelling) {
    BindConditionRegistries();
    ConditionRegistry& set = GetBtlAiConditionFuncSet();
    ASSERT_EQ(set.table, GetBtlAiConditionTable());
    EXPECT_EQ(set.boundCount, 55);
    std::set<std::string> names;
    for (int32_t i = 0; i < set.boundCount; ++i) {
        names.insert(set.table[i].name);
        // Strictly rising hashes show two things at once: the table is sorted by hash, and no two
        // names share one. A new row has to go in at its hash's place, not at the end.
        if (i > 0) { EXPECT_LT(set.table[i - 1].hash, set.table[i].hash); }
    }
    // The set drops repeated strings, so 55 distinct names out of 55 rows means no name is listed
    // twice.
    EXPECT_EQ(names.size(), 55u);
    for (const char* name : {"CheckBattleTargetNoDamege", "CheckElementsRegist", "IsNearSaftyZone",
                             "RandomDangeonIsHappeningFloor", "GetTempByteFlag"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // A name that is not in the table answers 0, the same as many real questions do. A zero
    // therefore does not show that a name exists, which is why the odd spellings above are looked
    // up in the table itself.
    EXPECT_EQ(CallAiCondition("CheckBattleTargetNoDamage", {}), 0);
    EXPECT_EQ(CallAiCondition("GetAttachFunyaNum", {}), 0);
}

TEST(BtlAiConditionSet, WithoutTheirCharactersEveryFunctionAnswersZero) {
    BindConditionRegistries();
    // The manager is a global shared with other tests, so the one found here is kept and put back
    // at the end.
    CBattleManager* previous = SetBattleManager(nullptr);
    SetBtlAiConditionContext(nullptr, nullptr, 0, 0, nullptr);
    const ConditionRegistry& set = GetBtlAiConditionFuncSet();
    for (int32_t i = 0; i < set.boundCount; ++i) {
        const std::string name = set.table[i].name;
        // These rows are left out of the zero check, so the loop says nothing about them.
        // Searching backwards from position 0 can match only at the start of the string, which
        // makes the last test a prefix test.
        if (name == "GetTempBitFlag" || name == "GetTempByteFlag" || name.rfind("RandomDangeon", 0) == 0) continue;
        // Every function gets the same three arguments whatever it takes, so that a zero is less
        // likely to come from a short argument list than from the missing characters.
        EXPECT_EQ(CallAiCondition(name.c_str(), {IntArg(1), RealArg(1.0f), IntArg(1)}), 0) << name;
    }
    // IsCtrlCharaTarget answers 1 only once there is a controlled member.
    EXPECT_EQ(CallAiCondition("IsCtrlCharaTarget", {}), 0);
    SetBattleManager(previous);
}

TEST(BtlAiConditionSet, GuardianAndSummonQuestionsReadTheGeneratorGroups) {
    BindConditionRegistries();
    test::PlayDataRootFixture data;
    EnemyGenerateManager generator;
    EnemyGenerateManager* previous = SetEnemyGenerateManager(&generator);
    // Only group 9 carries the guardian mark. Group 10 exists without it, which separates "a plain
    // group" from "no such group" in the cases below.
    generator.AddGenerateGroup(9, kGenerateGroupField)->guardian = 1;
    generator.AddGenerateGroup(10, kGenerateGroupField);
    struct Case {
        uint32_t battleGroup;
        int32_t expected;
    } cases[] = {{9, 1}, {10, 0}, {11, 0}, {0, 0}};  // a guardian, a plain group, none, no battle
    for (const Case& c : cases) {
        // The question takes no arguments: it finds the current group through this word of the
        // play data, then looks that group up in the generator.
        data.Data().phaseStatus.m_battleWord = c.battleGroup;
        EXPECT_EQ(CallAiCondition("CheckGuardianBattle", {}), c.expected) << c.battleGroup;
    }
    // The summoned count of an actor's group: its extra enemies (no command is running).
    CBattleManager battle;
    CBattleManager* previousBattle = SetBattleManager(&battle);
    uint32_t actor = battle.AddEnemyChara(0, 0);
    // This id ties the character to the generator. The count is reached in steps: the actor's id
    // 0x51 leads to the generated character added under 0x51, that one to group 9, and group 9 to
    // its 2 extra enemies.
    battle.GetChara(actor)->generateId = 0x51;
    generator.AddGenerateChara(0x51, 9);
    generator.FindEncounter(9)->extraAlive = 2;
    SetBtlAiConditionContext(nullptr, &actor, 0, 0, nullptr);
    EXPECT_EQ(CallAiCondition("GetSummonMonsterNum", {}), 2);
    // The context was given the address of a local handle, so it is emptied before that handle
    // goes out of scope.
    SetBtlAiConditionContext(nullptr, nullptr, 0, 0, nullptr);
    SetBattleManager(previousBattle);
    // With the generator present, group 9 answered 1 above. Setting it again means that the 0
    // below can come only from the missing generator.
    data.Data().phaseStatus.m_battleWord = 9;
    SetEnemyGenerateManager(nullptr);
    EXPECT_EQ(CallAiCondition("CheckGuardianBattle", {}), 0);
    SetEnemyGenerateManager(previous);
}

// Sets up one enemy actor without a field object, backed by a data slot that the tests edit
// directly. Manager and data table are installed as globals for the length of a test, and the
// previous ones are put back before the members that own the new ones are destroyed.
class BtlAiConditionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BindConditionRegistries();
        m_manager = std::make_unique<CBattleManager>();
        m_previous = SetBattleManager(m_manager.get());
        m_table = std::make_unique<CBtlCharaDataTable>();
        m_previousTable = SetBtlCharaDataTable(m_table.get());
        m_actor = m_manager->AddEnemyChara(0, 0);
        // The character finds its HP and level through this handle. The slot at index 3 must carry
        // the same handle value, so the two are changed together.
        m_manager->GetChara(m_actor)->dataHandle = 3;
        m_table->m_slots[3].handle = SlotHandle{3};
        m_table->m_slots[3].maxHp = 1000;
        m_table->m_slots[3].curHp = 1;
        m_table->m_slots[3].level = 12;
        // The context's third value is the running command and the fourth the phase: IsCommandRun
        // matches 40 and GetNowPhase answers 2. The last one, the target, stays empty.
        SetBtlAiConditionContext(nullptr, &m_actor, 40, 2, nullptr);
    }
    void TearDown() override {
        // The context holds nothing of this test once the globals are switched back, so it is
        // cleared first.
        SetBtlAiConditionContext(nullptr, nullptr, 0, 0, nullptr);
        SetBtlCharaDataTable(m_previousTable);
        SetBattleManager(m_previous);
    }
    std::unique_ptr<CBattleManager> m_manager;
    CBattleManager* m_previous = nullptr;
    std::unique_ptr<CBtlCharaDataTable> m_table;
    CBtlCharaDataTable* m_previousTable = nullptr;
    // A member rather than a local of SetUp, because the context is given its address and the test
    // bodies run after SetUp has returned.
    uint32_t m_actor = 0;
};

TEST_F(BtlAiConditionsTest, ActorQuestionsReadItsDataAndTheContext) {
    EXPECT_EQ(CallAiCondition("GetActorHP", {}), 1);
    EXPECT_EQ(CallAiCondition("GetActorHPRate", {}), 0);  // 0.1 per cent truncated
    m_table->m_slots[3].curHp = 999;
    // 999 of 1000 is 99.9 per cent and is cut to 99, so a rate of 100 means full HP and not nearly
    // full.
    EXPECT_EQ(CallAiCondition("GetActorHPRate", {}), 99);
    m_table->m_slots[3].maxHp = 0;  // no division by 0
    EXPECT_EQ(CallAiCondition("GetActorHPRate", {}), 0);
    EXPECT_EQ(CallAiCondition("GetCharaLevel", {}), 12);
    EXPECT_EQ(CallAiCondition("GetNowPhase", {}), 2);
    EXPECT_EQ(CallAiCondition("IsCommandRun", {IntArg(40)}), 1);
    EXPECT_EQ(CallAiCondition("IsCommandRun", {IntArg(41)}), 0);
    EXPECT_EQ(CallAiCondition("IsCommandRun", {}), 0);  // too few arguments
    m_manager->GetChara(m_actor)->battleTime = 5.0f;
    // The limit counts as reached: 5.0 elapsed satisfies 5.0 but not 5.5.
    EXPECT_EQ(CallAiCondition("CheckBattleElapsedTime", {RealArg(5.0f)}), 1);
    EXPECT_EQ(CallAiCondition("CheckBattleElapsedTime", {RealArg(5.5f)}), 0);
    m_manager->GetChara(m_actor)->reactionGauge = 42.9f;
    EXPECT_EQ(CallAiCondition("GetReactionHitRate", {}), 42);
    EXPECT_EQ(CallAiCondition("IsRegistBattleChara", {}), 1);
    {
        // The manager's side counts decide, not a walk of the slots.
        const uint32_t party = m_manager->m_partyCount, enemies = m_manager->m_enemyCount;
        // The two counts are added: 100 + 94 = 194 still leaves room, while 100 + 95 = 195 does
        // not. Only one character really exists here, so the answer has to come from the counters.
        m_manager->m_partyCount = 100, m_manager->m_enemyCount = 94;
        EXPECT_EQ(CallAiCondition("IsRegistBattleChara", {}), 1);
        m_manager->m_enemyCount = 95;
        EXPECT_EQ(CallAiCondition("IsRegistBattleChara", {}), 0);
        m_manager->m_partyCount = party, m_manager->m_enemyCount = enemies;
    }
    EXPECT_EQ(CallAiCondition("IsSummonMonster", {}), 0);
    m_manager->GetChara(m_actor)->generateOptions.summoned[0] = 1;  // brought in as an extra
    EXPECT_EQ(CallAiCondition("IsSummonMonster", {}), 1);
    // The first mark is taken back before the side is changed, so each of the two ways to be a
    // summon is shown to be enough by itself.
    m_manager->GetChara(m_actor)->generateOptions.summoned[0] = 0;
    const uint32_t side = m_manager->GetChara(m_actor)->sideFlags;
    m_manager->GetChara(m_actor)->sideFlags = kBtlSideTemp;  // a summon's temporary ally
    EXPECT_EQ(CallAiCondition("IsSummonMonster", {}), 1);
    m_manager->GetChara(m_actor)->sideFlags = side;
    EXPECT_EQ(CallAiCondition("HasDisableChargePassiveSkill", {}), 0);
    m_table->m_slots[3].cmdPermissions.charged = 0;  // its skills allow no charging
    EXPECT_EQ(CallAiCondition("HasDisableChargePassiveSkill", {}), 1);
    // A phase run carries no target: the target questions answer 0.
    EXPECT_EQ(CallAiCondition("CheckBattleTargetNoDamege", {}), 0);
}

TEST_F(BtlAiConditionsTest, PartyDeathTakesAFractionAndCountsOnlyPartyMembers) {
    // Created through the enemy call and then moved to the party by its side flags, since the
    // question picks its members by side and not by how they were added.
    const uint32_t member = m_manager->AddEnemyChara(0, 0);
    ASSERT_NE(m_manager->GetChara(member), nullptr);
    m_manager->GetChara(member)->sideFlags = kBtlSideParty;
    m_manager->GetChara(member)->dataHandle = 4;
    m_table->m_slots[4].handle = SlotHandle{4};
    m_table->m_slots[4].maxHp = 100;
    m_table->m_slots[4].curHp = 30;
    // A fraction of 0 asks for a dead member, and a living one with 30 of 100 HP does not count.
    EXPECT_EQ(CallAiCondition("CheckBattlePartyDeath", {RealArg(0.0f)}), 0);
    // The member stands at 30 / 100 = 0.3, and the limit itself is included, so 0.3 answers 1 and
    // 0.2 answers 0. The fixture's enemy is at 1 / 1000, below both limits, and would turn the 0.2
    // answer into 1 if other sides were counted.
    EXPECT_EQ(CallAiCondition("CheckBattlePartyDeath", {RealArg(0.3f)}), 1);
    EXPECT_EQ(CallAiCondition("CheckBattlePartyDeath", {RealArg(0.2f)}), 0);
    // The HP stays at 30, so the 0 fraction is answered from the dead mark alone. The same mark
    // takes the member out of the fraction check: 0.3 answered 1 a moment ago and answers 0 now.
    m_manager->GetChara(member)->dead = 1;
    EXPECT_EQ(CallAiCondition("CheckBattlePartyDeath", {RealArg(0.0f)}), 1);
    EXPECT_EQ(CallAiCondition("CheckBattlePartyDeath", {RealArg(0.3f)}), 0);
}

// Adds field objects and a physics scene to the battle, for questions that depend on places,
// models or collision. TearDown undoes SetUp in reverse: the context first, then the manager,
// whose characters refer to objects of the world, then the world, and the physics scene last.
class BtlAiConditionsWorldTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        BindConditionRegistries();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
    }
    void TearDown() override {
        SetBtlAiConditionContext(nullptr, nullptr, 0, 0, nullptr);
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // Places a character on the ground at (x, z), with its own map object, on the given side. The
    // tests hold several of the returned references at once, so they rely on a later Add not
    // moving the earlier characters.
    BtlCharaWork& Add(float x, float z, uint32_t side) {
        MAP_OBJECT_DESC info;
        info.name = "ai_cond_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(x, 0.0f, z);
        BtlCharaWork& chara = *manager->GetChara(manager->AddEnemyChara(object, 0));
        chara.sideFlags = side;
        return chara;
    }
    MapObject& ObjectOf(const BtlCharaWork& chara) {
        return *world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
    }
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
};

// The model source is a plain function pointer and cannot carry state, so the model it answers
// with sits in this global. Null stands for "no model", and each test that sets it puts null back.
varo::CObject* g_conditionModel = nullptr;
varo::CObject* ConditionOwnerModel(const BtlCharaWork&) {
    return g_conditionModel;
}

// The height question reads the actor's model where it is drawn, not its field object's place;
// without a model it answers 0.
TEST_F(BtlAiConditionsWorldTest, TheOwnHeightQuestionReadsTheModelsWorldPlace) {
    BtlCharaWork& actor = Add(0.0f, 0.0f, kBtlSideStandard);
    // The inUse field serves as the character's handle: it is passed here where other tests pass
    // the value returned by AddEnemyChara.
    SetBtlAiConditionContext(nullptr, &actor.inUse, 0, 0, nullptr);
    const BtlCmdOwnerModelFn previous = SetBtlCmdOwnerModelSource(&ConditionOwnerModel);
    EXPECT_EQ(CallAiCondition("CheckOwnGlobalPosY", {RealArg(-1.0f)}), 0);  // no model
    g_conditionModel = MakeObject("ai_cond_model");
    g_conditionModel->SetLocalPos(varo::TVector3(0.0f, 4.0f, 0.0f));  // lifted above its place
    struct Case {
        float y;
        int32_t mode;
        int32_t want;
    };
    // With the model at height 4, mode 0 asks whether it is at or above y (3 and 4 hold, 5 does
    // not) and mode 1 whether it is below (5 holds, 1 does not). Another mode answers 0 even for a
    // y that mode 0 accepts.
    for (const Case& c : {Case{3.0f, 0, 1}, Case{4.0f, 0, 1}, Case{5.0f, 0, 0}, Case{5.0f, 1, 1}, Case{1.0f, 1, 0},
                          Case{3.0f, 2, 0}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(CallAiCondition("CheckOwnGlobalPosY", {RealArg(c.y), IntArg(c.mode)}), c.want);
    }
    EXPECT_EQ(CallAiCondition("CheckOwnGlobalPosY", {RealArg(3.0f)}), 1);  // mode 0 by default
    EXPECT_EQ(CallAiCondition("CheckOwnGlobalPosY", {}), 0);
    SetBtlCmdOwnerModelSource(previous);
    // The next user of the source starts by checking the answer without a model, so none may be
    // left behind.
    g_conditionModel = nullptr;
}

TEST_F(BtlAiConditionsWorldTest, PlaceAndCompanionQuestionsReadTheActorsOwnFields) {
    BtlCharaWork& actor = Add(0.0f, 0.0f, kBtlSideStandard);
    SetBtlAiConditionContext(nullptr, &actor.inUse, 0, 0, nullptr);
    // The map area is the one the character's scripts set on its action parameters.
    const BtlCmdOwnerModelFn previousModel = SetBtlCmdOwnerModelSource(&ConditionOwnerModel);
    EXPECT_EQ(CallAiCondition("IsMapAreaIdx", {IntArg(0), IntArg(0)}), 0);  // no model: no answer
    g_conditionModel = MakeObject("ai_cond_area_model");
    CCharaActParam* param = FindOrAddCharaActParam(g_conditionModel);
    ASSERT_NE(param, nullptr);
    // The two indices differ so that their order shows: GetMapAreaIdx answers the second one, and
    // IsMapAreaIdx compares its arguments as first, second.
    param->m_mapArea[0] = 3;
    param->m_mapArea[1] = 7;
    // The absorbed counts are added up and kept in a byte: 200 + 60 = 260, and 260 - 256 = 4.
    actor.absorbedFunya[0] = 200;
    actor.absorbedFunya[1] = 60;
    actor.avoidArea[1] = 1;
    // One state field serves two questions: 2 means waiting for the trim and 4 a failed hang, so
    // both cannot answer 1 together.
    actor.funyaHangState = 2;
    EXPECT_EQ(CallAiCondition("GetMapAreaIdx", {}), 7);
    EXPECT_EQ(CallAiCondition("IsMapAreaIdx", {IntArg(3), IntArg(7)}), 1);
    EXPECT_EQ(CallAiCondition("IsMapAreaIdx", {IntArg(7), IntArg(3)}), 0);
    EXPECT_EQ(CallAiCondition("IsMapAreaIdx", {IntArg(3)}), 0);  // too few arguments
    EXPECT_EQ(CallAiCondition("GetAbsorbFunyaNum", {}), 4);  // a byte: 260 wraps
    EXPECT_EQ(CallAiCondition("IsWaitFunyaTrim", {}), 1);
    EXPECT_EQ(CallAiCondition("IsFailedFunyaHang", {}), 0);
    actor.funyaHangState = 4;
    EXPECT_EQ(CallAiCondition("IsWaitFunyaTrim", {}), 0);
    EXPECT_EQ(CallAiCondition("IsFailedFunyaHang", {}), 1);
    // The avoid-area question needs the actor's AI record.
    EXPECT_EQ(CallAiCondition("IsAvoidArea", {}), 0);
    const uint32_t ai = manager->m_aiTable.Create(BtlAiCreateRequest{actor.objectHandle, actor.inUse, 0, 0});
    ASSERT_NE(ai, 0u);
    // The context's first value is the AI record's id. The avoid mark was already set when the
    // question answered 0 above, so the record is what makes the difference.
    SetBtlAiConditionContext(&ai, &actor.inUse, 0, 0, nullptr);
    EXPECT_EQ(CallAiCondition("IsAvoidArea", {}), 1);
    actor.avoidArea[1] = 0;
    EXPECT_EQ(CallAiCondition("IsAvoidArea", {}), 0);
    // Without its field object the place questions answer 0.
    world->GetMapObjects().DeleteMapObject(actor.objectHandle);
    // The model and its area index 7 are still there; the missing field object alone turns the
    // answer to 0.
    EXPECT_EQ(CallAiCondition("GetMapAreaIdx", {}), 0);
    manager->m_aiTable.Clear();
    SetBtlCmdOwnerModelSource(previousModel);
    g_conditionModel = nullptr;
}

// Overhead: straight up from the capsule's middle with the character collision's filter; a
// sphere of the given radius (the capsule's by default) reaches a ledge to the side that a ray
// passes, and without a filter the query is a ray. No collision component: no answer.
TEST_F(BtlAiConditionsWorldTest, TheHeadQuestionQueriesUpWithTheCollisionsFilter) {
    BtlCharaWork& actor = Add(0.0f, 0.0f, kBtlSideStandard);
    MapObject& object = ObjectOf(actor);
    object.charaSize.valid = 1;
    object.charaSize.radius = 0.5f;
    object.charaSize.height = 2.0f;  // the query starts at 1.0
    SetBtlAiConditionContext(nullptr, &actor.inUse, 0, 0, nullptr);
    // The first box hangs straight above the actor with its underside at 2.8. A ray from 1.0 ends
    // at 2.5 for a distance of 1.5 and misses, and at 3.0 for a distance of 2.0 and hits.
    AddStatic(plat::physics::Geometry::Box({0.2f, 0.2f, 0.2f}), plat::physics::Pose{{0.0f, 3.0f, 0.0f}}, {0x100});
    // The second box stands to the side, its nearest lower edge at x 0.4 and height 1.8. After 0.7
    // upwards the sphere's centre is at 1.7, about 0.41 from that edge, so a radius of 0.5 touches
    // it while 0.2 and a plain ray do not.
    AddStatic(plat::physics::Geometry::Box({0.2f, 0.2f, 0.2f}), plat::physics::Pose{{0.6f, 2.0f, 0.0f}}, {0x100});
    const BtlCmdOwnerModelFn previous = SetBtlCmdOwnerModelSource(&ConditionOwnerModel);
    g_conditionModel = MakeObject("ai_cond_head_model");
    // A distance of 3.0 would reach well into the box overhead, so this 0 comes from the missing
    // component and not from a short query.
    EXPECT_EQ(CallAiCondition("IsHitColHead", {RealArg(3.0f)}), 0);  // no collision component
    CCharaCollision* body = CreateCharaCollision(g_conditionModel, 7);
    ASSERT_NE(body, nullptr);
    body->SetCharaControllerFilter(0x101);
    struct Case {
        float distance;
        float radius;  // < 0: not given
        int32_t want;
    };
    // The case without a radius falls back on the capsule's 0.5 and hits like the one that names
    // it. In the last case a sphere of radius 1.0 would already touch the side box where it
    // starts, yet a distance of 0 answers 0.
    for (const Case& c : {Case{1.5f, 0.0f, 0}, Case{2.0f, 0.0f, 1}, Case{0.7f, 0.0f, 0}, Case{0.7f, 0.2f, 0},
                          Case{0.7f, 0.5f, 1}, Case{0.7f, -1.0f, 1}, Case{0.0f, 1.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.radius);
        const int32_t got = c.radius < 0.0f ? CallAiCondition("IsHitColHead", {RealArg(c.distance)})
                                            : CallAiCondition("IsHitColHead", {RealArg(c.distance), RealArg(c.radius)});
        EXPECT_EQ(got, c.want);
    }
    body->SetCharaControllerFilter(0);  // no filter: a ray that meets nothing of the filter
    // The same distance and radius hit the side box above, so only the changed filter explains the
    // miss.
    EXPECT_EQ(CallAiCondition("IsHitColHead", {RealArg(0.7f), RealArg(0.5f)}), 0);
    SetBtlCmdOwnerModelSource(previous);
    g_conditionModel = nullptr;
}

TEST_F(BtlAiConditionsWorldTest, ControlledMemberAndTargetQuestionsMeasureOnTheGround) {
    BtlCharaWork& actor = Add(0.0f, 0.0f, kBtlSideStandard);
    BtlCharaWork& player = Add(5.0f, 0.0f, kBtlSideControlled);
    BtlCharaWork& foe = Add(0.0f, 2.9f, kBtlSideMidRank);
    // The foe is the actor's own target here, separate from whatever the player aims at, which is
    // set further down.
    SetBtlAiConditionContext(nullptr, &actor.inUse, 0, 0, &foe.inUse);
    EXPECT_EQ(CallAiCondition("IsCtrlCharaTarget", {}), 1);  // the player aims at nothing
    // Without a target the distance is 0, the same answer as for a target less than 1 away, so 0
    // alone does not tell the two apart.
    EXPECT_EQ(CallAiCondition("GetDistanceCtrlCharaTarget", {}), 0);
    EXPECT_EQ(CallAiCondition("GetDistanceForCtrlChara", {}), 5);
    // Handle and kind together name the target. From here on the player aims at the foe and not at
    // the actor, so IsCtrlCharaTarget turns to 0.
    player.target.handle = foe.inUse;
    player.target.kind = kBtlTargetChara;
    EXPECT_EQ(CallAiCondition("IsCtrlCharaTarget", {}), 0);
    // Measured from the actor at the origin to the player's target, whereas
    // GetDistanceCtrlCharaToTarget below starts from the player.
    EXPECT_EQ(CallAiCondition("GetDistanceCtrlCharaTarget", {}), 2);  // 2.9 truncated
    EXPECT_EQ(CallAiCondition("GetDistanceCtrlCharaToTarget", {}), 5);  // sqrt(25 + 8.41)
    // The size comes from the target's side flags: the foe was added as kBtlSideMidRank, which
    // matches 2 and neither 3 nor 4.
    EXPECT_EQ(CallAiCondition("CompareCtrlCharaTargetSize", {IntArg(2)}), 1);
    EXPECT_EQ(CallAiCondition("CompareCtrlCharaTargetSize", {IntArg(3)}), 0);
    EXPECT_EQ(CallAiCondition("CompareCtrlCharaTargetSize", {IntArg(4)}), 0);
    EXPECT_EQ(CallAiCondition("CheckBattleTargetAir", {}), 0);
    // Being in the air is read from the target's field object, not from its battle character.
    ObjectOf(foe).drive.airborne = 1;
    EXPECT_EQ(CallAiCondition("CheckBattleTargetAir", {}), 1);
    // The same question in a phase run, which carries no target, answers 0.
    SetBtlAiConditionContext(nullptr, &actor.inUse, 0, 0, nullptr);
    EXPECT_EQ(CallAiCondition("CheckBattleTargetAir", {}), 0);
}

}  // namespace
}  // namespace vesk
