// The battle trigger rules over a table read from a file: a passing rule's actions write the
// trigger action, one action per exclusion group per event (the second rule's group-3 action is
// skipped, its other groups still run), a rule whose check never passes and one without checks
// never run, kind 0 runs nothing, and the reader rejects "PlayDummy" like an unknown name.
#include "game/battle/btl_trigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_named_hooks.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_damage.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_trigger.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kTriggerArea = 12;

int32_t TriggerName(const char* name) {
    return static_cast<int32_t>(varo::HashName(name));
}

class BtlTriggerRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgw::Writer w;
        w.Entry("TRIGGER_CHECK_LIST_BEG").Int(2);
        w.Entry("TRIGGER_CHECK").Int(TriggerName("CheckEventDeath"));
        w.Entry("TRIGGER_CHECK").Int(TriggerName("CheckEventJustAvoid"));
        w.Entry("TRIGGER_CHECK_LIST_END");
        w.Entry("TRIGGER_CALL_LIST_BEG").Int(5);
        w.Entry("TRIGGER_CALL").Int(TriggerName("PlayCounterCmd")).Int(11);
        w.Entry("TRIGGER_CALL").Int(TriggerName("DamageLvSetting")).Int(4);
        w.Entry("TRIGGER_CALL").Int(TriggerName("PlayForceCmd")).Int(22);
        w.Entry("TRIGGER_CALL").Int(TriggerName("PlayBlowOff"));
        w.Entry("TRIGGER_CALL").Int(TriggerName("PlayDummy"));
        w.Entry("TRIGGER_CALL_LIST_END");
        w.Entry("TRIGGER_DATA_LIST_BEG").Int(4);
        const auto rule = [&w](int32_t id, int32_t firstCheck, int32_t checks, int32_t firstCall, int32_t calls) {
            w.Entry("TRIGGER_DATA").Int(id).Int(kBtlTriggerEventHit);
            w.Entry("TRIGGER_DATA_REF_CHECK").Int(firstCheck).Int(checks);
            w.Entry("TRIGGER_DATA_REF_CALL").Int(firstCall).Int(calls);
        };
        rule(1, 0, 1, 0, 2);  // on a death: counter 11 (group 3), damage level 4 (group 12)
        rule(2, 0, 1, 2, 2);  // on a death: forced command 22 (group 3), blow-off (group 6)
        rule(3, 1, 1, 3, 1);  // never passes
        rule(4, 0, 0, 3, 1);  // no checks: never runs
        w.Entry("TRIGGER_DATA_LIST_END");
        image = w.Build({});
        ASSERT_TRUE(GDSBattleTrigger::GetLoadCallback()(kTriggerArea, &table, image.data(),
                                                         static_cast<uint32_t>(image.size())));
        event.kind = kBtlTriggerEventHit;
        event.owner = 0x10001;
        event.result = &result;
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kTriggerArea}};
    std::vector<uint8_t> image;
    GDSBattleTrigger table;
    BTL_DAMAGE_RESULT result;
    BTL_TRIGGER_EVENT event;
};

TEST_F(BtlTriggerRulesTest, OneActionPerGroupAndOnlyPassingRulesWithChecksRun) {
    result.lethal = 1;
    BTL_TRIGGER_ACTION action;
    EXPECT_TRUE(ExecBtlTriggerRules(table, nullptr, event, &action));
    EXPECT_EQ(action.counterCmd, 11u);
    EXPECT_EQ(action.counterReady, 1);
    EXPECT_EQ(action.reactionLevelOverride, 4u);
    EXPECT_EQ(action.actionCmd, 0u);  // group 3 was served by the first rule
    EXPECT_EQ(action.callCmd, 0);
    EXPECT_EQ(action.forceKnockdown, 1);  // group 6 still free
}

TEST_F(BtlTriggerRulesTest, FailingChecksOtherKindsAndTheDummyRunNothing) {
    BTL_TRIGGER_ACTION action;
    EXPECT_FALSE(ExecBtlTriggerRules(table, nullptr, event, &action));  // no death: no rule passes
    EXPECT_EQ(action.forceKnockdown, 0);
    result.lethal = 1;
    event.kind = 0;
    EXPECT_FALSE(ExecBtlTriggerRules(table, nullptr, event, &action));
    event.kind = kBtlTriggerEventCommand;  // the hit actions do nothing outside hit events
    EXPECT_FALSE(ExecBtlTriggerRules(table, nullptr, event, &action));
    const BtlTriggerCall* dummy = table.m_calls.At(4);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->handler, nullptr);
    EXPECT_EQ(dummy->kindMask, 0u);
}

// The status checks of a hit on an enemy, called as the rules call them.
class BtlTriggerStatusCheckTest : public ::testing::Test {
protected:
    static constexpr uint32_t kEnemy = 0x10000 | 5;
    static const AddStatusRecord* FindRecord(uint32_t id) {
        static const AddStatusRecord kNice{7, kAddStatusFlag7, nullptr, 0};
        static const AddStatusRecord kClearNice{8, kAddStatusFlag8, nullptr, 0};
        static const AddStatusRecord kPlain{9, 0, nullptr, 0};
        return id == 7 ? &kNice : id == 8 ? &kClearNice : id == 9 ? &kPlain : nullptr;
    }
    void SetUp() override {
        statuses->SetSource({&FindRecord, nullptr});
        previousStatuses = SetBtlAddStatusTable(statuses.get());
        BtlCharaWork& enemy = battle->m_charas[kEnemy & 0xFFFF];
        enemy.inUse = kEnemy;
        enemy.sideFlags = kBtlSideStandard;
        event.kind = kBtlTriggerEventHit;
        event.owner = 0x10001;
        event.targetId = kEnemy;
        event.targetKind = kHitTargetChara;
        event.result = &result;
        context.manager = battle.get();
        context.event = &event;
    }
    void TearDown() override { SetBtlAddStatusTable(previousStatuses); }
    bool Check(BtlTriggerCheckFn fn, std::vector<int32_t> args) {
        BtlTriggerCheck check{};
        for (size_t i = 0; i < args.size(); ++i) check.args[i] = varo::ParamValue::Int(args[i]);
        check.argCount = static_cast<uint8_t>(args.size());
        return fn(&context, &check);
    }
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::unique_ptr<BtlAddStatusTable> statuses = std::make_unique<BtlAddStatusTable>();
    BtlAddStatusTable* previousStatuses = nullptr;
    BTL_DAMAGE_RESULT result;
    BTL_TRIGGER_EVENT event;
    BTL_TRIGGER_CONTEXT context;
};

TEST_F(BtlTriggerStatusCheckTest, AddedAndClearedStatusChecksNeedAnEnemyAnIdAndAnArgument) {
    result.addStatusId = 7;
    EXPECT_TRUE(Check(&CheckEventSteff, {7}));
    EXPECT_FALSE(Check(&CheckEventSteff, {8}));
    EXPECT_FALSE(Check(&CheckEventSteff, {}));  // no argument: no answer
    EXPECT_TRUE(Check(&CheckEventAddStatusForNice, {}));
    result.addStatusId = 9;
    EXPECT_FALSE(Check(&CheckEventAddStatusForNice, {}));
    result.addStatusId = 0;
    EXPECT_FALSE(Check(&CheckEventSteff, {0}));  // nothing added

    result.delStatusId = 8;
    EXPECT_TRUE(Check(&CheckEventClearSteff, {8}));
    EXPECT_TRUE(Check(&CheckEventDelStatusForNice, {}));
    result.delStatusId = 7;  // the added-status flag is not the cleared one
    EXPECT_FALSE(Check(&CheckEventDelStatusForNice, {}));

    // A party member struck: none of them hold.
    battle->m_charas[kEnemy & 0xFFFF].sideFlags = kBtlSideParty;
    result.addStatusId = 7;
    EXPECT_FALSE(Check(&CheckEventSteff, {7}));
    EXPECT_FALSE(Check(&CheckEventAddStatusForNice, {}));
}

TEST_F(BtlTriggerStatusCheckTest, CharaTypeTakesThePartyMaskForAnUnknownKind) {
    battle->m_charas[kEnemy & 0xFFFF].sideFlags = kBtlSideParty;
    EXPECT_TRUE(Check(&CheckEventCharaType, {0}));
    EXPECT_TRUE(Check(&CheckEventCharaType, {9}));
    EXPECT_FALSE(Check(&CheckEventCharaType, {1}));
    battle->m_charas[kEnemy & 0xFFFF].sideFlags = kBtlSideBoss;
    EXPECT_TRUE(Check(&CheckEventCharaType, {1}));
    EXPECT_FALSE(Check(&CheckEventCharaType, {-1}));
    battle->m_charas[kEnemy & 0xFFFF].dead = 1;
    EXPECT_FALSE(Check(&CheckEventCharaType, {1}));

    // The attached-Funya count check holds for argument 0 while the owner lives.
    BtlCharaWork& owner = battle->m_charas[1];
    owner.inUse = 0x10001;
    EXPECT_TRUE(Check(&CheckEventAttachFunyaNum, {0}));
    EXPECT_FALSE(Check(&CheckEventAttachFunyaNum, {2}));
    owner.dead = 1;
    EXPECT_FALSE(Check(&CheckEventAttachFunyaNum, {0}));
}

TEST_F(BtlTriggerStatusCheckTest, CommandAndModeChecksReadTheRunningCommandAndTheFpMode) {
    BtlCharaWork& enemy = battle->m_charas[kEnemy & 0xFFFF];
    BTL_CMD_INFO& cmd = battle->m_cmds[3];
    cmd.handle = 0x20003;
    cmd.cmdId = 500;
    cmd.comboStep = 2;
    cmd.state = kBtlCmdRunning;
    enemy.lastCmd = cmd.handle;
    EXPECT_TRUE(Check(&CheckEventTrgExecCmd, {500}));
    EXPECT_TRUE(Check(&CheckEventTrgExecCmd, {500, 2}));
    EXPECT_FALSE(Check(&CheckEventTrgExecCmd, {500, 1}));
    EXPECT_FALSE(Check(&CheckEventTrgExecCmd, {501}));
    EXPECT_FALSE(Check(&CheckEventOwnExecCmd, {500}));  // the owner runs nothing
    cmd.state = kBtlCmdRunning + 1;  // no longer running
    EXPECT_FALSE(Check(&CheckEventTrgExecCmd, {500}));

    enemy.fpMode = "SPARK"_h;
    EXPECT_FALSE(Check(&CheckNowFpMode, {static_cast<int32_t>("SPARK"_h.value)}));  // no field object
    enemy.objectHandle = 0x77;
    EXPECT_TRUE(Check(&CheckNowFpMode, {static_cast<int32_t>("SPARK"_h.value)}));
    EXPECT_FALSE(Check(&CheckNowFpMode, {0}));
    event.result = nullptr;  // not a hit with a result
    EXPECT_FALSE(Check(&CheckNowFpMode, {static_cast<int32_t>("SPARK"_h.value)}));

    // A technique pair outside 0-3 answers the inversion argument, whatever the attack.
    event.cmdId = 321;
    EXPECT_TRUE(Check(&CheckTechnicType, {5, 1}));
    EXPECT_FALSE(Check(&CheckTechnicType, {5, 0}));
    EXPECT_FALSE(Check(&CheckTechnicType, {}));
    EXPECT_FALSE(Check(&CheckTechnicType, {1, 0}));  // no technique table loaded
    event.cmdId = 0;  // no attacking command
    EXPECT_FALSE(Check(&CheckTechnicType, {5, 1}));
}

// The technic class of a hit's command is the (first, second) kind pair of the technique whose
// command it is; the shock-wave check asks the owner's parameters and a command event's value.
TEST_F(BtlTriggerStatusCheckTest, TheTechnicClassAndTheShockWaveChecksReadTheirRecords) {
    test::PlayDataRootFixture data;
    std::vector<TechnicRecord> technics(2);
    technics[0] = TechnicRecord{};
    technics[0].id = 90;
    technics[0].secondKey = 321;
    technics[0].kinds[0] = 2;
    technics[0].kinds[1] = 1;  // class 1
    technics[1] = TechnicRecord{};
    technics[1].id = 91;
    technics[1].secondKey = 322;  // kinds left out: no class
    GDSBattleTechnic& table = *data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    table.m_technics.Init(technics.data(), 2);
    table.MarkLoaded(nullptr, 0);
    struct Case {
        uint32_t cmdId;
        int32_t pair;
        int32_t invert;
        bool want;
    };
    const Case cases[] = {
        {321, 1, 0, true},  {321, 0, 0, false}, {321, 2, 0, false}, {321, 3, 0, false},
        {321, 1, 1, false}, {321, 0, 1, true},  {322, 0, 0, false}, {322, 0, 1, true},
        {399, 1, 0, false},  // no technique record: no answer, inverted or not
        {399, 1, 1, false},  {399, 7, 1, true},  // outside the four classes: the inversion alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmdId << " pair " << c.pair << " invert " << c.invert);
        event.cmdId = c.cmdId;
        EXPECT_EQ(Check(&CheckTechnicType, {c.pair, c.invert}), c.want);
    }
    event.targetKind = 0;  // not a character struck
    EXPECT_FALSE(Check(&CheckTechnicType, {1, 0}));
    table.ClearLists();
    table.ClearLoaded();

    CBtlCharaDataTable charaData;
    CBtlCharaDataTable* previousData = SetBtlCharaDataTable(&charaData);
    data.SetCharaParams({CHARA_PARAM_INFO{0x51, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, 1},
                         CHARA_PARAM_INFO{0x52, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, 0}});
    BtlCharaWork& owner = battle->m_charas[1];
    owner.inUse = 0x10001;
    owner.dataHandle = 6;
    charaData.m_slots[6].handle = SlotHandle{6};
    charaData.m_slots[6].paramHash = 0x51;
    event = BTL_TRIGGER_EVENT{};
    event.kind = kBtlTriggerEventCommand;
    event.owner = owner.inUse;
    event.value = 700;
    EXPECT_TRUE(Check(&CheckEventShockWaveAttack, {700}));
    EXPECT_FALSE(Check(&CheckEventShockWaveAttack, {701}));
    event.kind = kBtlTriggerEventHit;  // a hit is not a command event
    event.result = &result;
    EXPECT_FALSE(Check(&CheckEventShockWaveAttack, {700}));
    event.kind = kBtlTriggerEventCommand;
    charaData.m_slots[6].paramHash = 0x52;  // its parameters raise no shock waves
    EXPECT_FALSE(Check(&CheckEventShockWaveAttack, {700}));
    charaData.m_slots[6].paramHash = 0x51;
    owner.dying = 1;
    EXPECT_FALSE(Check(&CheckEventShockWaveAttack, {700}));
    SetBtlCharaDataTable(previousData);
}

// A rule may fire once per running command of its owner; the funya trim checks read the event
// character's trim state (the hit target of a hit, the owner of a command event).
TEST_F(BtlTriggerStatusCheckTest, TheSameCommandCheckAndTheFunyaTrimChecks) {
    BtlCharaWork& owner = battle->m_charas[1];
    owner.inUse = 0x10001;
    BTL_CMD_INFO& cmd = battle->m_cmds[4];
    cmd.handle = 0x20004;
    cmd.cmdId = 600;
    cmd.state = kBtlCmdRunning;
    EXPECT_FALSE(Check(&CheckExecuteInSameCommand, {}));  // no command of its own
    owner.lastCmd = cmd.handle;
    EXPECT_TRUE(Check(&CheckExecuteInSameCommand, {}));
    cmd.triggerFired = 1;
    EXPECT_FALSE(Check(&CheckExecuteInSameCommand, {}));
    cmd.triggerFired = 0;
    cmd.state = kBtlCmdRunning + 1;
    EXPECT_FALSE(Check(&CheckExecuteInSameCommand, {}));

    BtlCharaWork& enemy = battle->m_charas[kEnemy & 0xFFFF];
    struct Case {
        uint32_t state;
        bool trim, waiting;
    };
    for (const Case& c : {Case{3, true, false}, Case{2, false, true}, Case{4, false, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.state);
        enemy.funyaHangState = c.state;
        EXPECT_EQ(Check(&CheckEventTrgFunyaTrim, {}), c.trim);
        EXPECT_EQ(Check(&CheckEventTrgWaitFunyaTrim, {}), c.waiting);
    }
    enemy.funyaHangState = 3;
    event.kind = kBtlTriggerEventCommand;  // the owner is the event character now
    EXPECT_FALSE(Check(&CheckEventTrgFunyaTrim, {}));
    owner.funyaHangState = 3;
    EXPECT_TRUE(Check(&CheckEventTrgFunyaTrim, {}));
    owner.dead = 1;
    EXPECT_FALSE(Check(&CheckEventTrgFunyaTrim, {}));
}

TEST_F(BtlTriggerStatusCheckTest, TheFunyaSpecialTakesItsValuesFromAnOtherEventAndTheDummyDoesNothing) {
    BTL_TRIGGER_ACTION action;
    context.action = &action;
    const auto call = [this](BtlTriggerCallFn fn, std::vector<int32_t> args) {
        BtlTriggerCall record{};
        for (size_t i = 0; i < args.size(); ++i) record.args[i] = varo::ParamValue::Int(args[i]);
        record.argCount = static_cast<uint8_t>(args.size());
        return fn(&context, &record);
    };
    event.kind = kBtlTriggerEventOther;
    EXPECT_TRUE(call(&PlayFunyaSpecial, {4}));
    EXPECT_EQ(action.funyaValues[0], 4);
    EXPECT_EQ(action.funyaValues[1], 0);  // not given: left as it was
    EXPECT_TRUE(call(&PlayFunyaSpecial, {6, 9}));
    EXPECT_EQ(action.funyaValues[0], 6);
    EXPECT_EQ(action.funyaValues[1], 9);
    event.kind = kBtlTriggerEventCommand;  // no funya squads in use: none taken
    EXPECT_TRUE(call(&PlayFunyaSpecial, {1}));
    EXPECT_EQ(action.funyaSquad, 0);
    EXPECT_FALSE(call(&PlayDummy, {}));
    EXPECT_FALSE(call(&PlayTriggerAlwaysCheEff, {}));  // the struck enemy has no model
}

// The checks that read the command table: the charge break asks the struck enemy's running
// command for a charge bit of its hit attribute, the attack type the first effect entry of the
// owner's running command.
TEST_F(BtlTriggerStatusCheckTest, TheChargeBreakAndAttackTypeChecksReadTheRunningCommandsRecord) {
    test::PlayDataRootFixture data;
    std::vector<BtlCmdRecord> commands(3);
    for (uint32_t i = 0; i < 3; ++i) {
        commands[i] = BtlCmdRecord{};
        commands[i].cmdId = static_cast<int32_t>(700 + i);
        commands[i].secondId = commands[i].cmdId;
        commands[i].baseIndex = static_cast<int16_t>(i);
        commands[i].firstSteffIndex = static_cast<int16_t>(i);
        commands[i].steffCount = 1;
        commands[i].hitIndex = -1;
    }
    commands[2].steffCount = 0;  // no effect entry: attack kind 0
    std::vector<BTL_HIT_ATTR> attrs(3);
    attrs[0].flags = 0x2;  // charging
    attrs[1].flags = kHitAttrNoReaction;
    std::vector<BtlCmdSteffRecord> steffs(3);
    steffs[0] = BtlCmdSteffRecord{};
    steffs[0].steffId = 1000;
    steffs[0].params[0].i = 0x104;  // its low byte is the kind
    steffs[0].paramCount = 1;
    steffs[1] = BtlCmdSteffRecord{};
    steffs[1].steffId = 7;  // not an attack entry
    steffs[2] = steffs[0];
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    table.m_commands.Init(commands.data(), 3);
    table.m_hitAttrs.Init(attrs.data(), 3);
    table.m_steffs.Init(steffs.data(), 3);
    table.MarkLoaded(nullptr, 0);

    BtlCharaWork& enemy = battle->m_charas[kEnemy & 0xFFFF];
    BTL_CMD_INFO& cmd = battle->m_cmds[5];
    cmd.handle = 0x20005;
    cmd.state = kBtlCmdRunning;
    enemy.lastCmd = cmd.handle;
    struct Case {
        uint32_t cmdId;
        uint8_t emptied;  // the break gauge emptied
        uint32_t side;
        bool want;
    };
    const Case cases[] = {
        {700, 1, kBtlSideStandard, true},
        {700, 0, kBtlSideStandard, false},  // the charge held
        {701, 1, kBtlSideStandard, false},  // not charging
        {700, 1, kBtlSideParty, false},  // a party member's charge
        {799, 1, kBtlSideStandard, false},  // a command the table lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdId);
        cmd.cmdId = c.cmdId;
        result.reactThreshold = c.emptied;
        enemy.sideFlags = c.side;
        EXPECT_EQ(Check(&CheckEventChargeBreak, {}), c.want);
    }
    enemy.sideFlags = kBtlSideStandard;
    cmd.cmdId = 700;
    result.reactThreshold = 1;
    cmd.state = kBtlCmdRunning + 1;  // over: nothing is charging
    EXPECT_FALSE(Check(&CheckEventChargeBreak, {}));

    BtlCharaWork& owner = battle->m_charas[1];
    owner.inUse = 0x10001;
    owner.lastCmd = cmd.handle;
    cmd.state = kBtlCmdRunning;
    EXPECT_TRUE(Check(&CheckAttackType, {4}));
    EXPECT_FALSE(Check(&CheckAttackType, {0x104}));
    cmd.cmdId = 701;
    EXPECT_TRUE(Check(&CheckAttackType, {0}));
    cmd.cmdId = 702;
    EXPECT_TRUE(Check(&CheckAttackType, {0}));
    owner.lastCmd = 0;
    EXPECT_FALSE(Check(&CheckAttackType, {0}));  // no running command: no answer
    table.ClearLists();
    table.ClearLoaded();
}

// Two battle characters on field objects: the rule's owner (the attacker) and the one it hit.
class BtlTriggerFieldCharaTest : public varo::test::ObjectPhysicsFixture {
protected:
    static constexpr uint32_t kOwner = 0x10000 | 3, kHit = 0x10000 | 6;
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        ownObject = Place(kOwner, "blow_owner", varo::TVector3(0.0f, 0.0f, 0.0f));
        Place(kHit, "blow_hit", varo::TVector3(2.0f, 0.5f, -3.0f));
        event.kind = kBtlTriggerEventHit;
        event.owner = kOwner;
        event.targetId = kHit;
        event.targetKind = kHitTargetChara;
        event.result = &result;
        context.manager = battle.get();
        context.event = &event;
    }
    void TearDown() override {
        for (uint32_t handle : objects) world->GetMapObjects().DeleteMapObject(handle);
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    MapObject* Place(uint32_t chara, const char* name, const varo::TVector3& at) {
        MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
        objects.push_back(handle);
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
        EXPECT_NE(object, nullptr);
        if (object == nullptr) return nullptr;
        object->position = at;
        battle->m_charas[chara & 0xFFFF].inUse = chara;
        battle->m_charas[chara & 0xFFFF].objectHandle = handle;
        return object;
    }
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::vector<uint32_t> objects;
    MapObject* ownObject = nullptr;
    BTL_DAMAGE_RESULT result;
    BTL_TRIGGER_EVENT event;
    BTL_TRIGGER_CONTEXT context;
};

TEST_F(BtlTriggerFieldCharaTest, TheOwnerIsBlownOffFromTheHitCharacterUntilItsQueueIsFull) {
    ASSERT_NE(ownObject, nullptr);
    CCharaAction action;
    EXPECT_TRUE(PlayOwnBlowOff(&context, nullptr));  // no action component: nothing to blow off
    ownObject->components.action = &action;
    ASSERT_TRUE(PlayOwnBlowOff(&context, nullptr));
    ASSERT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), 1u);
    const HitReactionRequest& request = *action.GetHitReaction(0);
    EXPECT_EQ(request.directionMode, 1u);  // away from a position: the hit character's
    EXPECT_FLOAT_EQ(request.hitYawOrX, 2.0f);
    EXPECT_FLOAT_EQ(request.hitZ, -3.0f);
    EXPECT_EQ(request.damageLevel, 4);
    EXPECT_EQ(request.reactionKind, 1);
    EXPECT_EQ(request.overrideFlag, 1);
    while (vesk::CharaActionPeek::GetHitReactionCount(action) < CCharaAction::kHitReactionCapacity)
        PlayOwnBlowOff(&context, nullptr);
    EXPECT_TRUE(PlayOwnBlowOff(&context, nullptr));  // a full queue drops the request
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(action), CCharaAction::kHitReactionCapacity);

    // Another kind of event does nothing; a missing character or result is a failure.
    CCharaAction fresh;
    ownObject->components.action = &fresh;
    event.kind = kBtlTriggerEventOther;
    EXPECT_TRUE(PlayOwnBlowOff(&context, nullptr));
    event.kind = kBtlTriggerEventHit;
    event.targetId = 0x10000 | 9;
    EXPECT_FALSE(PlayOwnBlowOff(&context, nullptr));
    event.targetId = kHit;
    event.result = nullptr;
    EXPECT_FALSE(PlayOwnBlowOff(&context, nullptr));
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(fresh), 0u);
    ownObject->components.action = nullptr;

    const uint32_t hash = varo::HashName("PlayOwnBlowOff");
    BtlTriggerCallDesc desc{};
    ASSERT_TRUE(FindTriggerAction(&hash, &desc));
    EXPECT_EQ(desc.handler, &PlayOwnBlowOff);
    EXPECT_EQ(desc.kind, 6u);
}

// The action checks read the hit character's current action: its id, and for the action after a
// status ended the action flag it was chosen with.
TEST_F(BtlTriggerFieldCharaTest, TheActionChecksReadTheHitCharactersCurrentAction) {
    const auto check = [this](BtlTriggerCheckFn fn, int32_t arg) {
        BtlTriggerCheck record{};
        record.args[0] = varo::ParamValue::Int(arg);
        record.argCount = 1;
        return fn(&context, &record);
    };
    MapObject* hit = world->GetMapObjects().FindMapObjectByHandle(battle->m_charas[kHit & 0xFFFF].objectHandle);
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(check(&CheckEventTrgActionCmd, 0));  // no action component
    CCharaAction action;
    hit->components.action = &action;
    action.CurrentPart().actionId = kActIdStatusOut;
    action.CurrentPart().condition.flags[kActFlagChargeBreak] = 1;
    EXPECT_TRUE(check(&CheckEventTrgActionCmd, kActIdStatusOut));
    EXPECT_FALSE(check(&CheckEventTrgActionCmd, kActIdStatusIn));
    EXPECT_TRUE(check(&CheckEventActionAfterDelStatus, kActFlagChargeBreak));
    EXPECT_FALSE(check(&CheckEventActionAfterDelStatus, kActFlagChargeBreak + 1));
    EXPECT_FALSE(check(&CheckEventActionAfterDelStatus, -1));
    EXPECT_FALSE(check(&CheckEventActionAfterDelStatus, kActFlagCount));
    action.CurrentPart().actionId = kActIdStatusIn;  // the flag alone is not enough
    EXPECT_FALSE(check(&CheckEventActionAfterDelStatus, kActFlagChargeBreak));
    EXPECT_TRUE(check(&CheckEventTrgActionCmd, kActIdStatusIn));
    event.result = nullptr;  // not a hit with a result
    EXPECT_FALSE(check(&CheckEventTrgActionCmd, kActIdStatusIn));
    hit->components.action = nullptr;
}

// The release asks at the hit character's raised point for any kind of event; a character
// without a size asks at its plain position; a full queue takes nothing and is no failure.
TEST_F(BtlTriggerFieldCharaTest, TheFunyaReleaseAsksAtTheHitCharacterForAnyKindOfEvent) {
    FunyaRequestQueue& queue = GetFunyaRequestQueue();
    queue.Clear();
    MapObject* hit = world->GetMapObjects().FindMapObjectByHandle(battle->m_charas[kHit & 0xFFFF].objectHandle);
    ASSERT_NE(hit, nullptr);
    hit->charaSize.valid = 1;
    hit->charaSize.height = 2.0f;
    event.kind = kBtlTriggerEventOther;
    ASSERT_TRUE(FunyaRelease(&context, nullptr));
    hit->charaSize.valid = 0;
    ASSERT_TRUE(FunyaRelease(&context, nullptr));
    FUNYA_REQUEST request;
    ASSERT_TRUE(queue.Pop(&request));
    EXPECT_EQ(request.otherId, kHit);
    EXPECT_EQ(request.count, 3u);
    EXPECT_EQ(request.kind, 11u);
    EXPECT_FLOAT_EQ(GetCmdParamVector(request.params, "POS"_h).y, 0.5f + 0.8f * 2.0f);
    EXPECT_EQ(GetCmdParamInt(request.params, "POW"_h), 4);
    EXPECT_EQ(GetCmdParamInt(request.params, "ELEMENT"_h), 6);
    ASSERT_TRUE(queue.Pop(&request));
    EXPECT_FLOAT_EQ(GetCmdParamVector(request.params, "POS"_h).y, 0.5f);

    while (queue.GetCount() < FunyaRequestQueue::kCapacity) queue.Push(request);
    EXPECT_TRUE(FunyaRelease(&context, nullptr));
    EXPECT_EQ(queue.GetCount(), FunyaRequestQueue::kCapacity);
    queue.Clear();
    event.targetKind = 0;  // not a character
    EXPECT_FALSE(FunyaRelease(&context, nullptr));
    event.targetKind = kHitTargetChara;
    event.targetId = 0x10000 | 9;
    EXPECT_FALSE(FunyaRelease(&context, nullptr));
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(BtlTriggerReader, AnUnknownActionIsRejectedAndReportedWhileTheDummyIsQuiet) {
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kTriggerArea}};
    cfgw::Writer w;
    w.Entry("TRIGGER_CALL_LIST_BEG").Int(3);
    w.Entry("TRIGGER_CALL").Int(TriggerName("PlayDummy"));
    w.Entry("TRIGGER_CALL").Int(TriggerName("PlayBlowOf"));  // misspelt
    w.Entry("TRIGGER_CALL").Int(TriggerName("PlayBlowOff"));
    w.Entry("TRIGGER_CALL_LIST_END");
    std::vector<uint8_t> image = w.Build({});
    GDSBattleTrigger table;
    const uint32_t reportsBefore = varo::GetBadDataReportCount();
    ASSERT_TRUE(GDSBattleTrigger::GetLoadCallback()(kTriggerArea, &table, image.data(),
                                                     static_cast<uint32_t>(image.size())));
    EXPECT_EQ(varo::GetBadDataReportCount(), reportsBefore + 1);
    char text[256] = {};
    varo::CopyLastBadDataReport(text, sizeof(text));
    EXPECT_NE(std::string(text).find("unknown action"), std::string::npos) << text;
    for (uint32_t i : {0u, 1u}) {
        ASSERT_NE(table.m_calls.At(i), nullptr);
        EXPECT_EQ(table.m_calls.At(i)->handler, nullptr) << i;  // never run as another action
        EXPECT_EQ(table.m_calls.At(i)->kindMask, 0u) << i;
    }
    EXPECT_EQ(table.m_calls.At(2)->handler, &PlayBlowOff);
    table.Release();
}

TEST(BtlTriggerNames, EveryCheckAndActionNameResolves) {
    for (const char* name : {"CheckEventInputCmd", "CheckEventJustGuard", "CheckEventDeath", "CheckEventHP",
                             "CheckFunyaAttack", "CheckOwnFpMode", "CheckTechnicType"}) {
        const uint32_t hash = varo::HashName(name);
        EXPECT_NE(FindTriggerCheck(&hash), nullptr) << name;
    }
    // The checks built last resolve to their own functions, not the not-built handler.
    const struct {
        const char* name;
        BtlTriggerCheckFn fn;
    } built[] = {{"CheckEventChargeBreak", &CheckEventChargeBreak},
                 {"CheckEventActionAfterDelStatus", &CheckEventActionAfterDelStatus},
                 {"CheckEventTrgActionCmd", &CheckEventTrgActionCmd},
                 {"CheckAttackType", &CheckAttackType},
                 {"CheckExecuteInSameCommand", &CheckExecuteInSameCommand},
                 {"CheckEventTrgFunyaTrim", &CheckEventTrgFunyaTrim},
                 {"CheckEventTrgWaitFunyaTrim", &CheckEventTrgWaitFunyaTrim}};
    for (const auto& b : built) {
        const uint32_t hash = varo::HashName(b.name);
        EXPECT_EQ(FindTriggerCheck(&hash), b.fn) << b.name;
    }
    const struct {
        const char* name;
        uint32_t group;
    } calls[] = {{"PlayCounterCmd", 3}, {"PlayNiceEvent", 1}, {"PlayBreakEvent", 4}, {"FunyaRelease", 8},
                 {"DamageLvSetting", 12}, {"PlayMomoEvent", 1}, {"AddStatus", 10},
                 {"CancalAICmdList", 3}};
    for (const auto& c : calls) {
        const uint32_t hash = varo::HashName(c.name);
        BtlTriggerCallDesc desc{};
        EXPECT_TRUE(FindTriggerAction(&hash, &desc)) << c.name;
        EXPECT_EQ(desc.kind, c.group) << c.name;
        EXPECT_NE(desc.handler, nullptr) << c.name;
    }
    const uint32_t dummy = varo::HashName("PlayDummy");
    EXPECT_FALSE(FindTriggerAction(&dummy, nullptr));
}

}  // namespace
}  // namespace vesk
