// The battle command list: a full list refuses, handles go stale when their record is freed and
// their serial half is never 0, end requests only mark records (the next update ends them, and
// an ending command waits for its live objects), the request door holds delayed requests, and a
// new command cuts into its owner's running one only by the chain rules.
#include "game/battle/commands/btl_cmd_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/chara/action/chara_action.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/game/battle/charge_effects_fake.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::CObject* g_testOwnerModel = nullptr;
varo::CObject* TestOwnerModel(const BtlCharaWork& chara) {
    return chara.charaId == 1 ? g_testOwnerModel : nullptr;
}

class BtlCmdListTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        g_testOwnerModel = MakeObject("owner");
        FindOrAddCharaAction(g_testOwnerModel);
        previousModel = SetBtlCmdOwnerModelSource(&TestOwnerModel);
        owner = manager->AddEnemyChara(0, 0);
        Owner().charaId = 1;  // has a model
        Owner().sideFlags = kBtlSideStandard;
    }
    void TearDown() override {
        SetBtlCmdOwnerModelSource(previousModel);
        manager.reset();
        g_testOwnerModel = nullptr;
        ObjectPhysicsFixture::TearDown();
    }
    BtlCharaWork& Owner() { return *manager->GetChara(owner); }
    BtlCmdInfoList& List() { return manager->m_cmdList; }
    uint32_t Add(uint32_t cmdId, uint32_t actor = 0) {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = actor != 0 ? actor : owner;
        request.cmdId = cmdId;
        return List().AddCmd(request);
    }
    // A command of the owner that runs (state 2) as its last command.
    BTL_CMD_INFO& Running(uint32_t cmdId) {
        BTL_CMD_INFO& run = *List().FindBtlCmdInfo(Add(cmdId));
        run.state = kBtlCmdRunning;
        Owner().lastCmd = run.handle;
        return run;
    }

    std::unique_ptr<CBattleManager> manager;
    BtlCmdOwnerModelFn previousModel = nullptr;
    uint32_t owner = 0;
};

// The per-phase table: indices 1 to the count read their entry, 0 and anything past the count
// the default; a set past the table is refused and a fresh record has nothing but defaults.
TEST(BtlCmdPhaseTable, IndicesWithinTheCountReadTheirEntryAndOthersTheDefault) {
    BTL_CMD_INFO cmd;
    InitCmdInfo(cmd);
    EXPECT_EQ(cmd.phaseTableCount, 0u);
    ASSERT_TRUE(SetBtlCmdInfoPhase(cmd, BtlCmdPhaseEntry{0xD, 1, 0}, 0));
    ASSERT_TRUE(SetBtlCmdInfoPhase(cmd, BtlCmdPhaseEntry{0xA, 7, 1}, 2));
    EXPECT_EQ(cmd.phaseTableCount, 2u);
    EXPECT_EQ(BtlCmdInfoPhase(cmd, 2).key, 0xAu);
    EXPECT_EQ(BtlCmdInfoPhase(cmd, 2).flag, 1);
    EXPECT_EQ(BtlCmdInfoPhase(cmd, 1).key, 0u);  // within the count, never set
    for (uint32_t index : {0u, 3u, 12u, 13u, 0xFFFFFFFFu}) EXPECT_EQ(BtlCmdInfoPhase(cmd, index).key, 0xDu) << index;
    EXPECT_TRUE(SetBtlCmdInfoPhase(cmd, BtlCmdPhaseEntry{0xC, 0, 0}, 12));
    EXPECT_EQ(BtlCmdInfoPhase(cmd, 12).key, 0xCu);
    EXPECT_FALSE(SetBtlCmdInfoPhase(cmd, BtlCmdPhaseEntry{0xE, 0, 0}, 13));
    cmd.phaseTableCount = 200;  // a broken count reads no further than the table
    EXPECT_EQ(BtlCmdInfoPhase(cmd, 12).key, 0xCu);
    InitCmdInfo(cmd);
    EXPECT_EQ(BtlCmdInfoPhase(cmd, 2).key, 0u);
}

TEST_F(BtlCmdListTest, AFullListRefusesAndAFreedHandleGoesStale) {
    uint32_t handles[BtlCmdInfoList::kCapacity];
    for (uint32_t i = 0; i < BtlCmdInfoList::kCapacity; ++i) {
        handles[i] = Add(100 + i);
        ASSERT_NE(handles[i], 0u) << i;
        EXPECT_EQ(handles[i] & 0xFFFFu, i);
        EXPECT_EQ(List().FindBtlCmdInfo(handles[i])->state, kBtlCmdWaiting);
    }
    EXPECT_EQ(Add(999), 0u);  // the 257th
    List().DeleteCmd(handles[7]);
    EXPECT_EQ(List().FindBtlCmdInfo(handles[7]), nullptr);
    EXPECT_EQ(manager->GetCmdInfo(handles[7]), nullptr);
    const uint32_t again = Add(999);
    EXPECT_EQ(again & 0xFFFFu, 7u);  // the freed slot, under a new serial
    EXPECT_NE(again, handles[7]);
    EXPECT_EQ(manager->GetCmdInfo(again)->cmdId, 999u);
    EXPECT_EQ(List().FindBtlCmdInfo(0), nullptr);
    EXPECT_EQ(List().FindBtlCmdInfo((1u << 16) | 300u), nullptr);  // slot past the list
    EXPECT_FALSE(manager->EndCmd(handles[7], 1));

    // The serial wraps past 0 back to 1.
    List().Clear();
    List().m_serial = 0xFFFF;
    EXPECT_EQ(Add(1) >> 16, 0xFFFFu);
    EXPECT_EQ(Add(2) >> 16, 1u);
}

// A command is made with its two no-reaction bytes: one from its hit attribute's no-reaction flag,
// one from its owner's "no reaction during actions" byte as it stood then.
TEST(BtlCmdListMake, ACommandTakesItsNoReactionBytesFromItsHitAttributeAndItsOwner) {
    test::PlayDataRootFixture data;
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    const uint32_t owner = manager->AddEnemyChara(0, 0);
    BtlCharaWork& chara = *manager->GetChara(owner);
    chara.sideFlags = kBtlSideStandard;
    std::vector<BtlCmdRecord> commands(2);
    for (uint32_t i = 0; i < 2; ++i) {
        commands[i] = BtlCmdRecord{};
        commands[i].cmdId = static_cast<int32_t>(700 + i);
        commands[i].secondId = commands[i].cmdId;
        commands[i].baseIndex = static_cast<int16_t>(i);
        commands[i].hitIndex = -1;
    }
    std::vector<BTL_HIT_ATTR> attrs(2);
    attrs[1].flags = kHitAttrNoReaction;
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    table.m_commands.Init(commands.data(), 2);
    table.m_hitAttrs.Init(attrs.data(), 2);
    table.MarkLoaded(nullptr, 0);
    struct Case {
        uint32_t cmdId;
        uint8_t ownerByte;
        uint8_t want0, want1;
    };
    for (const Case& c : {Case{700, 0, 0, 0}, Case{701, 0, 1, 0}, Case{700, 1, 0, 1}, Case{799, 1, 0, 1}}) {
        SCOPED_TRACE(c.cmdId);
        chara.actNoReaction = c.ownerByte;
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = owner;
        request.cmdId = c.cmdId;
        const BTL_CMD_INFO* cmd = manager->m_cmdList.FindBtlCmdInfo(manager->m_cmdList.AddCmd(request));
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->noReaction[0], c.want0);
        EXPECT_EQ(cmd->noReaction[1], c.want1);
        manager->m_cmdList.DeleteCmd(cmd->handle);
    }
    manager.reset();
    table.m_commands.Init(nullptr, 0);
    table.m_hitAttrs.Init(nullptr, 0);
    table.ClearLoaded();
}

TEST_F(BtlCmdListTest, EndRequestsMarkAndTheNextUpdateEndsButAnEndingCommandWaitsForItsObjects) {
    const uint32_t other = manager->AddEnemyChara(0, 0);
    const uint32_t a = Add("slash"_h);
    const uint32_t b = Add("slash"_h);
    const uint32_t c = Add("kick"_h);
    const uint32_t d = Add("slash"_h, other);
    const uint32_t ending = Add("slash"_h);
    List().FindBtlCmdInfo(c)->state = kBtlCmdHeld;  // stays until an end request
    List().FindBtlCmdInfo(ending)->state = kBtlCmdEnding;
    List().FindBtlCmdInfo(ending)->objSerial = 1;
    BTL_CMD_OBJ_REQ live;
    InitBtlCmdObjReq(live);
    live.key = "live_obj"_h;
    live.cmdHandle = ending;
    ASSERT_NE(SpawnBtlCmdObj(*manager, live), nullptr);

    EXPECT_EQ(List().EndCmdsOfCharaExcept(owner, "slash"_h, b), 1u);  // a only: b kept, ending skipped
    EXPECT_EQ(List().FindBtlCmdInfo(a)->endRequested, 1);
    EXPECT_EQ(List().FindBtlCmdInfo(b)->endRequested, 0);
    EXPECT_EQ(List().FindBtlCmdInfo(ending)->endRequested, 0);
    EXPECT_EQ(List().FindCmdOfChara(other)->handle, d);
    EXPECT_EQ(List().FindCmdOfChara(0), nullptr);
    List().Update(0.0f);
    EXPECT_EQ(List().FindBtlCmdInfo(a), nullptr);
    EXPECT_NE(List().FindBtlCmdInfo(ending), nullptr);  // its object is still live
    EXPECT_EQ(List().EndCmdsOfChara(other, 3), 1u);
    EXPECT_EQ(List().FindBtlCmdInfo(d)->endReason, 3u);
    List().Update(0.0f);
    EXPECT_EQ(List().FindBtlCmdInfo(d), nullptr);
    EXPECT_NE(List().FindBtlCmdInfo(c), nullptr);
    EXPECT_NE(List().FindBtlCmdInfo(ending), nullptr);
    manager->DeleteCmdObjs("live_obj"_h);
    List().Update(0.0f);
    EXPECT_EQ(List().FindBtlCmdInfo(ending), nullptr);
}

TEST_F(BtlCmdListTest, ACommandStartsRunsAndEndsAndATargetedOneMakesItsEndObjectFirst) {
    const uint32_t plain = Add("plain"_h);
    List().Update(1.0f / 60.0f);
    ASSERT_NE(List().FindBtlCmdInfo(plain), nullptr);
    EXPECT_EQ(List().FindBtlCmdInfo(plain)->state, kBtlCmdRunning);
    EXPECT_EQ(Owner().lastCmd, plain);
    List().Update(1.0f / 60.0f);  // no attack step, no end object: the normal end
    EXPECT_EQ(List().FindBtlCmdInfo(plain), nullptr);

    const uint32_t targeted = Add("strike"_h);
    BTL_CMD_INFO& cmd = *List().FindBtlCmdInfo(targeted);
    cmd.hitProperty.targeted = 1;
    cmd.targets[0] = BTL_CMD_TARGET{owner, 0, 1, 0};
    List().Update(1.0f / 60.0f);
    List().Update(1.0f / 60.0f);
    ASSERT_NE(List().FindBtlCmdInfo(targeted), nullptr);
    const BTL_CMD_OBJ* object = GetCmdObj(*manager, cmd.objects[0]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->cmdHandle, targeted);
    EXPECT_EQ(object->immediate, 1);
    EXPECT_EQ(object->target.handle, owner);
    List().Update(1.0f / 60.0f);
    EXPECT_EQ(List().FindBtlCmdInfo(targeted), nullptr);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);  // deleted with its command
}

TEST_F(BtlCmdListTest, AStartWaitsWithoutAModelOrForTheRunningCommandAndDropsWithoutMp) {
    const uint32_t modelless = manager->AddEnemyChara(0, 0);
    const uint32_t waiting = Add("slash"_h, modelless);
    EXPECT_FALSE(List().StartCmd(*List().FindBtlCmdInfo(waiting)));
    EXPECT_NE(List().FindBtlCmdInfo(waiting), nullptr);

    const uint32_t first = Add("slash"_h);
    Owner().lastCmd = first;  // not started yet
    const uint32_t second = Add("kick"_h);
    EXPECT_FALSE(List().StartCmd(*List().FindBtlCmdInfo(second)));
    EXPECT_NE(List().FindBtlCmdInfo(second), nullptr);
    List().DeleteCmd(first);
    List().DeleteCmd(second);

    BTL_HIT_ATTR attr;
    attr.mpCost = 5;  // the owner has no MP
    for (const uint8_t noCost : {0, 1}) {
        const uint32_t handle = Add("spell"_h);
        List().FindBtlCmdInfo(handle)->hitParam.attr = &attr;
        List().FindBtlCmdInfo(handle)->noCost = noCost;
        EXPECT_EQ(List().StartCmd(*List().FindBtlCmdInfo(handle)), noCost == 1);
        EXPECT_EQ(List().FindBtlCmdInfo(handle) != nullptr, noCost == 1);
        List().DeleteCmd(handle);
    }
}

// How a new command meets the owner's running one.
TEST_F(BtlCmdListTest, TheCutInRulesStartWaitOrDropTheNewCommand) {
    enum Result { kStart, kWait, kDrop };
    struct Case {
        const char* name;
        uint32_t runCmd;
        uint8_t runComboStep, runStandalone, runNoCost;
        uint32_t newCmd;
        uint8_t chain, comboStep, guardCancel, noCost;
        uint8_t guardCancelOk, avoidCancelOk, listed, reserved;
        uint8_t cmdClass;
        Result result;
    };
    const Case cases[] = {
        {"standalone running", "slash"_h, 0, 1, 0, "kick"_h, 1, 0, 1, 0, 0, 0, 0, 0, 0, kDrop},
        {"no cut-in flag", "slash"_h, 0, 0, 0, "kick"_h, 0, 0, 0, 0, 0, 0, 0, 0, 0, kDrop},
        {"guard cancel cuts in", "slash"_h, 0, 0, 0, "kick"_h, 0, 0, 1, 0, 0, 0, 0, 0, 0, kStart},
        {"combo step: chained waits", "slash"_h, 1, 0, 0, "kick"_h, 1, 0, 0, 0, 0, 0, 0, 0, 0, kWait},
        {"combo step: unchained drops", "slash"_h, 1, 0, 0, "kick"_h, 0, 0, 0, 0, 0, 0, 0, 0, 0, kDrop},
        {"combo step: step without chain", "slash"_h, 1, 0, 0, "kick"_h, 0, 1, 0, 0, 0, 0, 0, 0, 0, kDrop},
        {"combo step: allowed next", "slash"_h, 1, 0, 0, "kick"_h, 1, 0, 0, 0, 0, 0, 1, 0, 0, kStart},
        {"guard while guard cancel", "slash"_h, 1, 0, 0, "normal_guard"_h, 1, 0, 1, 0, 1, 0, 0, 0, 0, kStart},
        {"guard without guard cancel", "slash"_h, 1, 0, 0, "normal_guard"_h, 1, 0, 1, 0, 0, 1, 0, 0, 0, kWait},
        {"avoid while avoid cancel", "slash"_h, 1, 0, 0, "avoid_step_front"_h, 1, 0, 1, 0, 0, 1, 0, 0, 0, kStart},
        {"avoid without avoid cancel", "slash"_h, 1, 0, 0, "avoid_step_front"_h, 1, 0, 1, 0, 1, 0, 0, 0, 0, kWait},
        {"other chained command waits", "slash"_h, 1, 0, 0, "kick"_h, 1, 0, 1, 0, 1, 1, 0, 0, 0, kWait},
        {"reserved next proceeds", "slash"_h, 1, 0, 0, "kick"_h, 1, 0, 1, 0, 0, 0, 0, 1, 0, kStart},
        {"continuation of itself", "charge"_h, 0, 0, 1, "charge"_h, 0, 0, 0, 1, 0, 0, 0, 0, 1, kDrop},
        {"continuation of class 0", "charge"_h, 0, 0, 1, "charge"_h, 0, 0, 0, 1, 0, 0, 0, 0, 0, kStart},
    };
    for (const Case& c : cases) {
        BTL_CMD_COMBO& combo = Owner().combo;
        combo = BTL_CMD_COMBO{};
        combo.present = 1;
        combo.guardCancel = c.guardCancelOk;
        combo.avoidCancel = c.avoidCancelOk;
        if (c.listed != 0) combo.allowedNext[combo.allowedCount++] = c.newCmd;
        if (c.reserved != 0) combo.reservedNext = c.newCmd;
        BTL_CMD_INFO& run = Running(c.runCmd);
        run.comboStep = c.runComboStep;
        run.standalone = c.runStandalone;
        run.noCost = c.runNoCost;
        const uint32_t runHandle = run.handle;
        const uint32_t handle = Add(c.newCmd);
        BTL_CMD_INFO& cmd = *List().FindBtlCmdInfo(handle);
        cmd.chain = c.chain;
        cmd.comboStep = c.comboStep;
        cmd.guardCancel = c.guardCancel;
        cmd.noCost = c.noCost;
        cmd.cmdClass = c.cmdClass;
        cmd.isCutIn = (c.chain | c.comboStep | c.guardCancel | c.noCost) != 0;
        const bool started = List().StartCmd(cmd);
        EXPECT_EQ(started, c.result == kStart) << c.name;
        EXPECT_EQ(List().FindBtlCmdInfo(handle) != nullptr, c.result != kDrop) << c.name;
        if (c.result == kStart) {
            EXPECT_EQ(List().FindBtlCmdInfo(runHandle)->endRequested, 1) << c.name;
            EXPECT_EQ(Owner().lastCmd, handle) << c.name;
            EXPECT_EQ(List().m_lastStart.cutIn, 1) << c.name;
        }
        List().Clear();
    }
}

TEST_F(BtlCmdListTest, TheNormalAttackChainAndTheChainCount) {
    EXPECT_FALSE(IsOutsideNormalChain("sword_normal_02"_h, "wand_normal_01"_h));
    EXPECT_FALSE(IsOutsideNormalChain("avoid_step_front"_h, "wand_normal_01"_h));
    EXPECT_TRUE(IsOutsideNormalChain("normal_guard"_h, "wand_normal_01"_h));
    EXPECT_TRUE(IsOutsideNormalChain("wand_normal_01"_h, "sword_normal_02"_h));

    // Chained class-1 commands count up; a start that does not chain resets the count.
    Owner().combo.present = 1;
    Owner().combo.freeChain = 0;
    Owner().combo.allowedNext[0] = "wand_normal_01"_h;
    Owner().combo.allowedCount = 1;
    BTL_CMD_INFO& run = Running("sword_normal_02"_h);
    run.comboStep = 1;
    run.cmdClass = 1;
    BTL_CMD_INFO& next = *List().FindBtlCmdInfo(Add("wand_normal_01"_h));
    next.chain = next.isCutIn = 1;
    ASSERT_TRUE(List().StartCmd(next));
    EXPECT_EQ(List().m_lastStart.outsideNormalChain, 0);
    EXPECT_EQ(List().m_lastStart.chainCount, 1u);
    EXPECT_EQ(Owner().combo.cmd, next.handle);
    next.state = kBtlCmdRunning;
    BTL_CMD_INFO& guard = *List().FindBtlCmdInfo(Add("normal_guard"_h));
    guard.guardCancel = guard.isCutIn = 1;
    ASSERT_TRUE(List().StartCmd(guard));
    EXPECT_EQ(List().m_lastStart.outsideNormalChain, 1);
    EXPECT_EQ(List().m_lastStart.chainCount, 0u);
    EXPECT_EQ(List().m_lastStart.chargeTimeRate, 1.0f);

    // An enemy's charged attack charges by the difficulty's factor.
    GetBattleGlobalParam().diffLV_ChargeTimeRate[0] = 0.5f;
    List().Clear();
    BTL_HIT_ATTR attr;
    attr.flags = 2;
    BTL_CMD_INFO& charged = *List().FindBtlCmdInfo(Add("roar"_h));
    charged.hitParam.attr = &attr;
    ASSERT_TRUE(List().StartCmd(charged));
    EXPECT_EQ(List().m_lastStart.chargeTimeRate, 0.5f);
    SetBattleGlobalParamDefaults();
}

// A boss's start keeps its combo position (chain count, command) in its combo state, and its
// next command's hit block takes it; every owner's block takes the request's extra attacker
// values and its menu slot. Side flags other than exactly boss or mid-rank carry no position.
TEST_F(BtlCmdListTest, ABossesCommandCarriesItsComboPositionAndEveryBlockItsRequestsAttackerValues) {
    Owner().sideFlags = kBtlSideBoss;
    Owner().combo.present = 1;
    Owner().combo.allowedNext[0] = "wand_normal_01"_h;
    Owner().combo.allowedCount = 1;
    BTL_CMD_INFO& run = Running("sword_normal_02"_h);
    run.comboStep = 1;
    run.cmdClass = 1;
    BTL_CMD_INFO& next = *List().FindBtlCmdInfo(Add("wand_normal_01"_h));
    next.chain = next.isCutIn = 1;
    ASSERT_TRUE(List().StartCmd(next));
    EXPECT_EQ(Owner().combo.bossValues[0], 1u);
    EXPECT_EQ(Owner().combo.bossValues[1], "wand_normal_01"_h);

    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = owner;
    request.cmdId = "roar"_h;
    request.slot = 2;
    for (uint8_t i = 0; i < 16; ++i) request.attackerValues[i] = static_cast<uint8_t>(i + 1);
    for (uint8_t i = 0; i < 8; ++i) request.attackerValuesB[i] = static_cast<uint8_t>(0xA0 + i);
    request.attackerByte = 7;
    struct Case {
        uint32_t side;
        bool position;
    };
    for (const Case c : {Case{kBtlSideBoss, true}, Case{kBtlSideMidRank, true}, Case{kBtlSideStandard, false},
                         Case{kBtlSideBoss | kBtlSideMidRank, false}}) {
        Owner().sideFlags = c.side;
        const BTL_CMD_INFO* made = List().FindBtlCmdInfo(List().AddCmd(request));
        ASSERT_NE(made, nullptr) << c.side;
        EXPECT_EQ(made->hitParam.bossComboValues[0], c.position ? 1u : 0u) << c.side;
        EXPECT_EQ(made->hitParam.bossComboValues[1], c.position ? "wand_normal_01"_h : 0u) << c.side;
        EXPECT_EQ(made->hitParam.index, 2);
        EXPECT_EQ(made->hitParam.attackerValues[0], 1u);
        EXPECT_EQ(made->hitParam.attackerValues[15], 16u);
        EXPECT_EQ(made->hitParam.attackerValuesB[7], 0xA7u);
        EXPECT_EQ(made->hitParam.attackerByte, 7u);
    }
    // A request without a live owner leaves the block's defaults.
    request.actor = 0x7777u;
    const BTL_CMD_INFO* ownerless = List().FindBtlCmdInfo(List().AddCmd(request));
    ASSERT_NE(ownerless, nullptr);
    EXPECT_EQ(ownerless->hitParam.index, -1);
    EXPECT_EQ(ownerless->hitParam.attackerByte, 0u);
}

TEST_F(BtlCmdListTest, TheRequestDoorRefusesUnknownCharactersAndHoldsOneDelayedRequest) {
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.cmdId = "slash"_h;
    uint32_t handle = 77;
    request.actor = owner + 0x10000u;  // stale
    EXPECT_FALSE(manager->CheckCmdRequest(&handle, request));
    EXPECT_EQ(handle, 0u);
    request.forced = 1;  // skips every check: a record without owner
    ASSERT_TRUE(manager->CheckCmdRequest(&handle, request));
    EXPECT_EQ(manager->GetCmdInfo(handle)->owner, 0u);

    request.forced = 0;
    request.actor = owner;
    request.delay = 0.5f;
    handle = 77;
    EXPECT_TRUE(manager->CheckCmdRequest(&handle, request));
    EXPECT_EQ(handle, 77u);  // held: the out handle is left alone
    EXPECT_EQ(Owner().reservedPending, 1);
    request.cmdId = "kick"_h;
    EXPECT_FALSE(manager->CheckCmdRequest(&handle, request));  // one is pending already
    EXPECT_EQ(Owner().reservedRequest.cmdId, "slash"_h);
    request.overrideReserved = 1;
    EXPECT_TRUE(manager->CheckCmdRequest(&handle, request));
    EXPECT_EQ(Owner().reservedRequest.cmdId, "kick"_h);

    request.delay = 0.0f;
    ASSERT_TRUE(manager->CheckCmdRequest(&handle, request));
    EXPECT_EQ(FindRunningBtlCmd(*manager, owner)->handle, handle);
}

// A cancelling request takes away only its actor's waiting request of the same command and starts
// nothing; without such a request waiting, or for a stale actor, it is refused.
TEST_F(BtlCmdListTest, ACancellingRequestTakesTheActorsWaitingRequestAwayAndStartsNothing) {
    BtlCmdRequest delayed;
    InitBtlCmdRequest(delayed);
    delayed.actor = owner;
    delayed.cmdId = "slash"_h;
    delayed.delay = 0.5f;
    uint32_t handle = 0;
    ASSERT_TRUE(manager->CheckCmdRequest(&handle, delayed));
    ASSERT_EQ(Owner().reservedPending, 1);

    BtlCmdRequest cancel;
    InitBtlCmdRequest(cancel);
    cancel.actor = owner;
    cancel.cancel = 1;
    cancel.cmdId = "kick"_h;  // not the one waiting
    handle = 77;
    EXPECT_FALSE(manager->CheckCmdRequest(&handle, cancel));
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(Owner().reservedPending, 1);
    cancel.cmdId = "slash"_h;
    cancel.actor = owner + 0x10000u;  // stale
    EXPECT_FALSE(manager->CheckCmdRequest(&handle, cancel));
    EXPECT_EQ(Owner().reservedPending, 1);

    cancel.actor = owner;
    handle = 77;
    EXPECT_TRUE(manager->CheckCmdRequest(&handle, cancel));
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(Owner().reservedPending, 0);
    EXPECT_EQ(Owner().reservedRequest.cmdId, 0u);
    EXPECT_EQ(FindRunningBtlCmd(*manager, owner), nullptr);
    EXPECT_FALSE(manager->CheckCmdRequest(&handle, cancel));  // nothing waits any more
}

TEST_F(BtlCmdListTest, ExactMpStartsAndPaysAnEndObjectThatCannotBeMadeDoesNotHoldTheCommandAndRefundsStayInRange) {
    auto table = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* previousTable = SetBtlCharaDataTable(table.get());
    Owner().dataHandle = 9;
    BtlCharaData& slot = table->m_slots[9];
    slot.handle = SlotHandle{9};
    slot.maxHp = 500;
    slot.curHp = 100;
    slot.maxMp = 50;
    slot.curMp = 5.0f;
    BTL_HIT_ATTR attr;
    attr.mpCost = 6;
    BtlCmdRecord record{};
    const uint32_t dear = Add("spell"_h);
    List().FindBtlCmdInfo(dear)->hitParam.attr = &attr;
    EXPECT_FALSE(List().StartCmd(*List().FindBtlCmdInfo(dear)));  // one MP short: dropped
    EXPECT_EQ(List().FindBtlCmdInfo(dear), nullptr);
    attr.mpCost = 5;
    const uint32_t exact = Add("spell"_h);
    BTL_CMD_INFO& cmd = *List().FindBtlCmdInfo(exact);
    cmd.hitParam.attr = &attr;
    cmd.hitParam.cmd = &record;
    cmd.hitParam.kinds.attackKind = 2;  // a shot: the start takes its MP
    EXPECT_TRUE(List().StartCmd(cmd));
    EXPECT_EQ(slot.curMp, 0.0f);

    // With the object list full the targeted end object cannot be made: the command still ends,
    // and its refunds land within the maximum and never below 0.
    BTL_CMD_OBJ_REQ filler;
    InitBtlCmdObjReq(filler);
    filler.key = "filler"_h;
    while (SpawnBtlCmdObj(*manager, filler) != nullptr) {
    }
    cmd.state = kBtlCmdRunning;
    cmd.hitProperty.targeted = 1;
    cmd.refundMp = 80;
    cmd.refundHp = -1000;
    List().Update(1.0f / 60.0f);
    EXPECT_EQ(List().FindBtlCmdInfo(exact), nullptr);
    EXPECT_EQ(slot.curMp, 50.0f);
    EXPECT_EQ(slot.curHp, 0u);
    SetBtlCharaDataTable(previousTable);
}

TEST_F(BtlCmdListTest, TheAvoidObjectIsMadeInItsPhaseAfterItsDelayAtTheOwnersTurnedOffset) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC info;
    info.name = "avoid_owner";
    Owner().objectHandle = world->GetMapObjects().CreateMapObject(info);
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(Owner().objectHandle);
    object->position = varo::TVector3(1.0f, 0.0f, 2.0f);
    object->rotation = varo::TVector3(0.0f, 1.5707964f, 0.0f);  // facing +x
    for (const float delay : {0.0f, 0.05f}) {
        const uint32_t handle = Add("avoid_step_front"_h);
        BTL_CMD_INFO& cmd = *List().FindBtlCmdInfo(handle);
        // An ending command kept by a live object of its own, so that it stays through the updates.
        cmd.state = kBtlCmdEnding;
        cmd.objSerial = 1;
        BTL_CMD_OBJ_REQ live;
        InitBtlCmdObjReq(live);
        live.key = "keeper"_h;
        live.cmdHandle = handle;
        ASSERT_NE(SpawnBtlCmdObj(*manager, live), nullptr);
        cmd.avoidEnable = 1;
        cmd.avoidPhase = 0;
        cmd.avoidDelay = delay;
        cmd.avoidShape = 1;
        cmd.avoidRadius = 1.5f;
        cmd.avoidOffsetZ = 2.0f;  // two ahead of the owner
        uint32_t updates = 0;
        while (cmd.avoidSpawned == 0 && updates < 10) {
            List().Update(1.0f / 60.0f);
            ++updates;
        }
        EXPECT_EQ(updates, delay == 0.0f ? 1u : 4u);
        const BTL_CMD_OBJ* avoid = GetCmdObj(*manager, cmd.avoidObj);
        ASSERT_NE(avoid, nullptr);
        EXPECT_EQ(avoid->key, MakeCmdObjKey("avoid_cmdObj_%u_%u", handle, 0u));
        EXPECT_EQ(cmd.avoidSerial, 1u);
        EXPECT_EQ(avoid->cmdHandle, handle);
        manager->DeleteCmdObjs("keeper"_h);
        List().Update(1.0f / 60.0f);  // no live object: the command ends and takes its avoid object
        EXPECT_EQ(List().FindBtlCmdInfo(handle), nullptr);
        EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);
    }
    SetScnGameWorld(previousWorld);
}

TEST_F(BtlCmdListTest, TheMotionBlurFadesInHoldsAndFadesBackToTheSavedValuesOverASecond) {
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    const float savedScale = pipeline.m_motionBlurScale;
    const float savedAlpha = pipeline.m_motionBlurAlpha;
    BtlCmdInfoList& list = List();
    const float dt = 0.25f;
    list.UpdateBlur(dt);
    EXPECT_EQ(list.blurWritten, 0);  // never asked for
    for (int frame = 0; frame < 6; ++frame) {
        list.blurRequested = 1;
        list.blurLevel = 1;
        list.UpdateBlur(dt);
        EXPECT_EQ(list.blurWritten, 1);
    }
    EXPECT_EQ(list.blurMode, 1u);  // held
    EXPECT_FLOAT_EQ(list.blurScale, 2.0f);
    EXPECT_FLOAT_EQ(list.blurAlpha, 1.0f);
    list.blurRequested = 0;
    list.UpdateBlur(dt);  // the falling edge: timer 1.0, still at the target
    EXPECT_EQ(list.blurMode, 2u);
    EXPECT_FLOAT_EQ(list.blurScale, 2.0f);
    for (int frame = 0; frame < 3; ++frame) list.UpdateBlur(dt);
    EXPECT_NEAR(list.blurScale, savedScale + (2.0f - savedScale) * 0.25f, 1e-5f);
    list.UpdateBlur(dt);  // the second is over
    EXPECT_EQ(list.blurWritten, 0);
    EXPECT_NEAR(list.blurAlpha, savedAlpha + (1.0f - savedAlpha) * 0.25f, 1e-5f);  // the last written
    // A charge level rising while held doubles the held scale.
    list.blurRequested = 1;
    list.blurLevel = 1;
    list.UpdateBlur(dt);
    for (int frame = 0; frame < 5; ++frame) {
        list.blurRequested = 1;
        list.blurLevel = 2;
        list.UpdateBlur(dt);
    }
    EXPECT_FLOAT_EQ(list.blurScale, 4.0f);
}

// Every way a command ends (the normal end, the move to its ending state, a cancel) ends its
// owner's funya trim when the command trims, and a charged special tells the funya once that it
// struck: event 11 from sender kind 3 with power 4 and no element.
TEST_F(BtlCmdListTest, EveryEndOfAChargedSpecialTellsTheFunyaAndATrimmingCommandEndsTheTrim) {
    enum End { kNormal, kToEnding, kCancel };
    for (const End end : {kNormal, kToEnding, kCancel}) {
        SCOPED_TRACE(static_cast<int>(end));
        GetFunyaRequestQueue().Clear();
        BTL_CMD_INFO& cmd = Running("special"_h);
        const uint32_t handle = cmd.handle;
        cmd.postAttackEvent = 1;
        cmd.hitParam.attrFlags |= kHitAttrFunyaTrim;
        Owner().chargeFlag = 1;
        Owner().funyaHangState = 3;
        if (end == kToEnding) {
            cmd.objSerial = 1;  // a live object of the command holds it in its ending state
            BTL_CMD_OBJ_REQ live;
            InitBtlCmdObjReq(live);
            live.key = "held_obj"_h;
            live.cmdHandle = handle;
            ASSERT_NE(SpawnBtlCmdObj(*manager, live), nullptr);
        }
        if (end == kCancel) List().EndCmd(handle, 1);
        List().Update(1.0f / 60.0f);
        EXPECT_EQ(Owner().chargeFlag, 0);
        EXPECT_EQ(Owner().funyaHangState, 0u);
        ASSERT_EQ(GetFunyaRequestQueue().GetCount(), 1u);
        FUNYA_REQUEST posted;
        ASSERT_TRUE(GetFunyaRequestQueue().Pop(&posted));
        EXPECT_EQ(posted.otherId, owner);
        EXPECT_EQ(posted.count, 3u);
        EXPECT_EQ(posted.kind, 11u);
        EXPECT_EQ(GetCmdParamInt(posted.params, "POW"_h), 4);
        EXPECT_EQ(GetCmdParamInt(posted.params, "ELEMENT"_h), 6);
        if (end == kToEnding) {
            EXPECT_EQ(List().FindBtlCmdInfo(handle)->state, kBtlCmdEnding);
            List().Update(1.0f / 60.0f);  // still held: nothing more is posted
            EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);
            manager->DeleteCmdObjs("held_obj"_h);
        }
        List().Update(1.0f / 60.0f);
        EXPECT_EQ(List().FindBtlCmdInfo(handle), nullptr);
        EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);
    }
    // A plain command posts nothing and leaves the trim alone.
    Owner().funyaHangState = 3;
    const uint32_t plain = Running("plain"_h).handle;
    List().Update(1.0f / 60.0f);
    EXPECT_EQ(List().FindBtlCmdInfo(plain), nullptr);
    EXPECT_EQ(Owner().funyaHangState, 3u);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);
}


// A cancelled command fades out the effect its current phase started; a command that ends in
// the normal way leaves it playing.
TEST_F(BtlCmdListTest, ACancelFadesOutTheCurrentPhasesEffect) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC info;
    info.name = "fading_owner";
    Owner().objectHandle = world->GetMapObjects().CreateMapObject(info);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        varo::CObject* effect = MakeObject(cancel ? "cancelled_fx" : "ended_fx");
        varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(effect, true);
        ASSERT_NE(fade, nullptr);
        fade->m_fadeOutTime = 0.6f;
        BTL_CMD_INFO& cmd = Running("swing"_h);
        const uint32_t handle = cmd.handle;
        cmd.phase = cmd.prevPhase = 2;
        cmd.phaseEffectStarted[2] = 1;
        cmd.phaseEffect[2] = effect->GetSearchHandle();
        if (cancel) List().EndCmd(handle, 1);
        List().Update(1.0f / 60.0f);
        EXPECT_EQ(List().FindBtlCmdInfo(handle), nullptr);
        EXPECT_EQ(fade->IsStarted(), cancel);
    }
    SetScnGameWorld(previousWorld);
}


// A charged command in the battle frames: once its charge has run for the definition's start time
// its effects start on the owner and are held; a continuation fires them, and a cancelled charge
// takes its effects with it.
TEST_F(BtlCmdListTest, AChargeStartsItsEffectsAContinuationFiresThemAndACancelTakesThem) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC info;
    info.name = "charge_owner";
    Owner().objectHandle = world->GetMapObjects().CreateMapObject(info);
    test::ChargeEffectsFake effects;
    TermCmdEffectInstances();
    ASSERT_TRUE(GetCmdEffectInstanceManager().Init(7, 0, 7, 8));
    CmdEffChargeItem level{};
    level.values[0] = static_cast<int32_t>("charge_in"_h);
    level.values[1] = static_cast<int32_t>("charge_loop"_h);
    level.values[2] = static_cast<int32_t>("charge_out"_h);
    CmdEffChargeDef charge{};
    charge.items = &level;
    charge.itemCount = 1;
    charge.slots[0].value = static_cast<int32_t>("charge_main"_h);
    charge.floats[0] = 0.25f;  // hold time
    charge.floats[1] = -1.0f;  // release life: none
    charge.floats[2] = 0.1f;  // charge start time
    charge.flag9 = 1;  // firing hands the main effect over
    CmdEffDefineInfo define{};
    define.charge = &charge;
    const BtlChargeRecord sub{1, 0, 0};

    // Each command runs one update (its owner is in no attack step) and ends in the normal way,
    // which leaves its charge playing.
    auto charging = [&](float chargeTime) -> BTL_CMD_INFO& {
        BTL_CMD_INFO& cmd = Running("charge_cmd"_h);
        cmd.subRecord = &sub;
        cmd.effectDefine = &define;
        cmd.chargeTime = chargeTime;
        return cmd;
    };
    charging(0.05f);
    List().Update(0.02f);  // below the start time: nothing yet
    EXPECT_EQ(Owner().chargeEffectInstance, 0u);
    charging(0.09f);
    List().Update(0.02f);
    const uint32_t charged = Owner().chargeEffectInstance;
    ASSERT_NE(FindCmdEffectInstance(charged), nullptr);
    const uint32_t main = FindCmdEffectInstance(charged)->effects[0];
    ASSERT_NE(effects.GetEffectComponent(main), nullptr);
    EXPECT_EQ(effects.played.back().effectId, "charge_main"_h);
    EXPECT_FLOAT_EQ(effects.GetEffectComponent(main)->GetHoldTime(), 0.25f);

    BTL_CMD_INFO& next = Running("charge_release"_h);
    next.noCost = 1;
    next.prevPhase = 3;  // its phase changes at the next update
    List().Update(1.0f / 60.0f);
    const CMD_EFF_INSTANCE& fired = *FindCmdEffectInstance(charged);
    EXPECT_EQ(fired.effects[2], main);
    EXPECT_EQ(fired.released[0], 1);
    EXPECT_EQ(fired.released[1], 1);
    EXPECT_EQ(fired.released[2], 0);

    // A new charge, then the command is cancelled: its effects go with it.
    Owner().chargeEffectInstance = 0;
    charging(0.2f).endRequested = 1;
    List().Update(1.0f / 60.0f);
    EXPECT_EQ(Owner().chargeEffectInstance, 0u);  // a cancelled command charges no more
    charging(0.2f);
    List().Update(0.0f);
    const uint32_t cancelled = Owner().chargeEffectInstance;
    ASSERT_NE(FindCmdEffectInstance(cancelled), nullptr);
    BTL_CMD_INFO& cut = Running("charge_cmd"_h);
    cut.endRequested = 1;
    cut.endReason = 1;
    List().Update(0.0f);
    EXPECT_EQ(FindCmdEffectInstance(cancelled)->cancelled, 1);
    EXPECT_TRUE(effects.Deleting(FindCmdEffectInstance(cancelled)->effects[0]));

    TermCmdEffectInstances();
    SetScnGameWorld(previousWorld);
}

}  // namespace
}  // namespace vesk
