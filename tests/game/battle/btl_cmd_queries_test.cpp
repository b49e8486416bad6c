// Battle command queries over a small loaded command table: what a command costs (the unison
// gauge's floor and cap, a charged command costing its first stage), runs that leave the loaded
// lists reading as none, the permission check of a new command, the camera shake's vibration
// presets, a squad command's tension points and the bind a hit lets go of.
#include "game/battle/commands/btl_cmd_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/search_list.h"
#include "game/input/pad_vibration.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/battle_named_hooks.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/items/inventory_status.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/save/access/item_queries.h"
#include "game/data/items/item_config.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/game_data_container.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/battle_cmd_commands.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::CObject* g_queriesOwnerModel = nullptr;
varo::CObject* QueriesOwnerModel(const BtlCharaWork&) {
    return g_queriesOwnerModel;
}

class BtlCmdQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        previousTable = SetBtlCharaDataTable(&table);
        owner = manager->AddEnemyChara(0, 0);
        manager->GetChara(owner)->dataHandle = 9;
        data().handle = SlotHandle{9};
        data().maxMp = 300;
        data().curMp = 120.0f;
        GetPadVibrationRequests().Init();
    }
    void TearDown() override {
        SetBtlCharaDataTable(previousTable);
        SetBattleGlobalParamDefaults();
        GetPadVibrationRequests().Init();
    }
    BtlCharaData& data() { return table.m_slots[9]; }
    const BtlCharaWork* Owner() { return manager->GetChara(owner); }
    // Loads `commands` (with their STEFF and charge lists) as the command table.
    void Load(std::vector<BtlCmdRecord>& commands) {
        GDSBattleCmd& cmds = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        test::InitBattleCmdCommands(cmds, commands, index);
        cmds.m_steffs.Init(steffs.data(), static_cast<uint32_t>(steffs.size()));
        cmds.m_charges.Init(charges.data(), static_cast<uint32_t>(charges.size()));
        cmds.m_chargeInfos.Init(chargeInfos.data(), static_cast<uint32_t>(chargeInfos.size()));
        cmds.MarkLoaded(nullptr, 0);
    }
    // Loads a command table file written with the file writer; false when its load refuses it.
    bool LoadFile(cfgw::Writer& w) {
        std::vector<uint8_t> image = w.Build({});
        InitSortIndexRecords();  // the file's index entries have somewhere to go
        const bool loaded =
            GDSBattleCmd::GetLoadCallback()(10, &Cmds(), image.data(), static_cast<uint32_t>(image.size()));
        ResetSortIndexRecords();
        return loaded;
    }
    GDSBattleCmd& Cmds() { return *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd); }
    static BtlCmdRecord Command(uint32_t id) {
        BtlCmdRecord record{};
        record.cmdId = static_cast<int32_t>(id);
        record.baseIndex = record.firstSteffIndex = record.hitIndex = -1;
        return record;
    }

    test::PlayDataRootFixture root;
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CBattleManager> manager;
    uint32_t owner = 0;
    std::vector<uint16_t> index;
    std::vector<BtlCmdSteffRecord> steffs;
    std::vector<BtlChargeRecord> charges;
    std::vector<BtlChargeInfo> chargeInfos;
};

TEST_F(BtlCmdQueriesTest, TheUnisonGaugeCostHasAFloorAndACapAndMpCostsAreCappedAtTheOwnersMp) {
    GetBattleGlobalParam().unisonGuagePerPoint = 2;
    struct Case {
        uint16_t cost;
        uint8_t costType;
        uint8_t kind;
        int32_t modifier;  // the first kind-4 passive total
        uint8_t passivesOff;
        uint32_t expected;
    } cases[] = {
        {100, 2, 3, -3050, 0, 0},  // 100 - 6100 is below -5000
        {100, 2, 3, -55, 0, 2},  // 100 - 110 = -10: one gauge point
        {100, 2, 3, 50, 0, 200},  // 100 + 100
        {100, 2, 3, 500, 0, 300},  // capped at the maximum MP
        {100, 2, 9, -55, 0, 100},  // kind 9 takes no modifier
        {0, 2, 3, 500, 0, 0},  // a free command stays free
        {200, 1, 0, 0, 0, 120},  // capped at the current MP
        {200, 0, 0, 0, 0, 200},
        {200, 1, 0, 0, 1, 0},  // passives off: nothing
    };
    for (const Case& c : cases) {
        BTL_HIT_ATTR attr;
        attr.mpCost = c.cost;
        attr.costType = c.costType;
        BtlHitParam block;
        block.attr = &attr;
        block.kinds.gaugeKind = c.kind;
        data().totals.kind4[0] = c.modifier;
        data().statusPassiveOn = c.passivesOff;
        EXPECT_EQ(CalcCmdMpCost(block, Owner()), c.expected) << c.cost << " " << c.modifier;
        EXPECT_EQ(CalcCmdMpCost(block, nullptr), c.cost);  // without a character: as is
    }
}

TEST_F(BtlCmdQueriesTest, RunsOutsideTheLoadedListsReadAsNoneAndAreReported) {
    steffs.resize(3);
    charges = {{11, 0, 2}, {12, 1, 5}};  // the second runs past the two charge entries
    chargeInfos = {{0, 0.0f}, {0, 0.5f}};
    std::vector<BtlCmdRecord> commands = {Command(11), Command(12), Command(13), Command(14)};
    commands[3].value2 = 3;  // a contact of the second form
    commands[0].firstSteffIndex = 1;
    commands[0].steffCount = 2;  // entries 1 and 2: in the list
    commands[1].firstSteffIndex = 2;
    commands[1].steffCount = 2;  // entries 2 and 3: past its end
    commands[2].value2 = 4;  // an area command
    Load(commands);

    BtlHitParam block;
    SetBtlHitParamCommand(block, 11);
    EXPECT_EQ(block.steffCount, 2);
    EXPECT_EQ(block.steffs, &steffs[1]);
    const uint32_t reports = varo::GetBadDataReportCount();
    SetBtlHitParamCommand(block, 12);
    EXPECT_NE(block.cmd, nullptr);
    EXPECT_EQ(block.steffCount, 0);
    EXPECT_EQ(block.steffs, nullptr);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);

    const BtlChargeInfo* first = nullptr;
    const GDSBattleCmd& cmds = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    EXPECT_EQ(GetBtlChargeRun(cmds, charges[0], &first), 2u);
    EXPECT_EQ(first, &chargeInfos[0]);
    EXPECT_EQ(GetBtlChargeRun(cmds, charges[1], &first), 0u);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 2);

    // The kinds come from the record: an area command is a shot-or-area command, kind 3 a
    // contact, kind 0 neither; an unknown command is neither.
    EXPECT_TRUE(IsShotOrAreaCmd(13));
    EXPECT_FALSE(IsShotOrAreaCmd(11));
    EXPECT_FALSE(IsShotOrAreaCmd(99));
    EXPECT_TRUE(IsContactCmd(14));
    EXPECT_FALSE(IsContactCmd(13));
    EXPECT_FALSE(IsContactCmd(11));
    EXPECT_FALSE(IsContactCmd(99));
}

TEST_F(BtlCmdQueriesTest, AChargedCommandCostsWhatItsFirstStageCosts) {
    charges = {{21, 0, 2}};
    chargeInfos = {{22, 0.0f}, {23, 1.0f}};
    std::vector<BtlCmdRecord> commands = {Command(21), Command(22)};
    Load(commands);
    BTL_HIT_ATTR attr;
    attr.mpCost = 40;
    BtlHitParam block;
    SetBtlHitParamCommand(block, 21);
    block.attr = &attr;
    // The first stage (command 22) names no hit attribute: it costs nothing, whatever the charged
    // command's own attribute says.
    EXPECT_EQ(CalcCmdMpCost(block, Owner()), 0u);
    SetBtlHitParamCommand(block, 22);
    block.attr = &attr;
    EXPECT_EQ(CalcCmdMpCost(block, Owner()), 40u);
}

TEST_F(BtlCmdQueriesTest, TheOwnersPermissionsRefuseACommandOrDropItsInputKind) {
    std::vector<BtlCmdRecord> commands = {Command(31), Command(32)};
    for (BtlCmdRecord& record : commands) {
        record.category = 1;  // a combo chain command
        record.cmdType = 6;  // of the special gauge
    }
    commands[1].category = 2;  // another class: never checked
    Load(commands);
    BtlCmdInfoList& list = manager->m_cmdList;
    const auto add = [&](uint32_t cmdId, uint8_t inputKind) {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = owner;
        request.cmdId = cmdId;
        request.inputKind = inputKind;
        return list.AddCmd(request);
    };
    data().cmdPermissions.inputKind4 = 0;
    const uint32_t kept = add(31, 4);
    ASSERT_NE(kept, 0u);
    EXPECT_EQ(list.FindBtlCmdInfo(kept)->inputKind, 0);  // still made, without its input kind
    EXPECT_EQ(list.FindBtlCmdInfo(add(31, 8))->inputKind, 8);

    data().cmdPermissions.special = 0;
    EXPECT_EQ(add(31, 0), 0u);
    uint32_t marked = 0;
    for (const BTL_CMD_INFO& cmd : list.m_records) marked += cmd.endRequested;
    EXPECT_EQ(marked, 1u);  // the refused record leaves at the next update
    list.Update(0.0f);
    EXPECT_EQ(list.FindCmdOfChara(owner)->handle, kept);
    EXPECT_NE(add(32, 4), 0u);
}

// A started command's effect resources go into its owner's list once, however often it starts.
TEST_F(BtlCmdQueriesTest, AStartedCommandLoadsItsEffectsIntoItsOwnersList) {
    std::vector<BtlCmdRecord> commands = {Command(33)};
    Load(commands);
    CmdEffDefineInfo define{};
    define.id = 33;
    define.phases[1].value2 = 501;
    define.phases[4].value2 = 502;
    auto* effects = root.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    effects->m_effectDefines.Init(&define, 1);
    effects->MarkLoaded(nullptr, 0);
    g_queriesOwnerModel = varo::CreateObjectInArea<varo::CObject>(7, "owner", nullptr, 0);
    const BtlCmdOwnerModelFn previous = SetBtlCmdOwnerModelSource(&QueriesOwnerModel);
    BtlCmdInfoList& list = manager->m_cmdList;
    for (uint32_t round = 0; round < 2; ++round) {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = owner;
        request.cmdId = 33;
        const uint32_t handle = list.AddCmd(request);
        ASSERT_NE(handle, 0u);
        list.Update(0.0f);
        ASSERT_EQ(list.FindBtlCmdInfo(handle)->state, kBtlCmdRunning);
        list.DeleteCmd(handle);
        manager->GetChara(owner)->lastCmd = 0;
    }
    ASSERT_EQ(data().resList.count, 2);
    EXPECT_EQ(data().resList.ids[0], 501u);
    EXPECT_EQ(data().resList.ids[1], 502u);
    SetBtlCmdOwnerModelSource(previous);
    varo::CObject::Delete(g_queriesOwnerModel);
    g_queriesOwnerModel = nullptr;
    effects->m_effectDefines.Reset();
    root.Unload(GameDataSlot::CmdEffConfig);
}

// A skill's level list: variant 51 (level 1) asks two points of category 0, variant 52 (level 2)
// four of category 0 and two of category 3. The highest variant met wins; the points held are the
// slot's (with its bonus points while "isExecCmdNotLoop" is set) less the six-way passive total, a
// difference of 0 counting as 1, an unlocked category asking one point.
TEST_F(BtlCmdQueriesTest, ASkillResolvesToTheHighestVariantItsPointsMeet) {
    std::vector<BtlCmdRecord> commands = {Command(50), Command(51), Command(52)};
    Load(commands);
    std::vector<BtlCmdLevelRecord> levels(1);
    levels[0].cmdId = 50;
    levels[0].variantCount = 2;
    levels[0].variants[0] = {51, 0, 1, 7, 1, {{0, 2}}};
    levels[0].variants[1] = {52, 0, 2, 9, 2, {{0, 4}, {3, 2}}};
    GDSBattleCmd& cmds = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmds.m_cmdLevels.Init(levels.data(), 1);
    struct Case {
        uint8_t points0, bonus0, points3, unlock0;
        int32_t sixWay0;
        bool withBonus;
        uint32_t expected;
        uint8_t level;  // 99: left as it was
        uint32_t need0, need3;
    } cases[] = {
        {0, 0, 0, 0, 0, false, 50, 99, 0, 0},
        {2, 0, 0, 0, 0, false, 51, 1, 2, 0},
        {4, 0, 1, 0, 0, false, 51, 1, 2, 0},  // category 3 short for the second
        {4, 0, 2, 0, 0, false, 52, 2, 4, 2},
        {1, 1, 0, 0, 0, true, 51, 1, 2, 0},  // the bonus point counts
        {1, 1, 0, 0, 0, false, 50, 99, 0, 0},  // ... only under the tuning flag
        {4, 0, 2, 0, 2, false, 51, 1, 2, 0},  // the passive total is taken off
        {0, 0, 0, 1, 0, false, 51, 1, 1, 0},  // unlocked: one point, and 0 held counts as 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected * 100 + k.points0);
        BtlCharaWork& chara = *manager->GetChara(owner);
        chara.skillPoints[0] = k.points0;
        chara.skillBonus[0] = k.bonus0;
        chara.skillPoints[3] = k.points3;
        chara.skillUnlock[0] = k.unlock0;
        data().totals.sixWay[0] = k.sixWay0;
        GetBattleGlobalParam().isExecCmdNotLoop = k.withBonus;
        uint32_t needs[6] = {77, 77, 77, 77, 77, 77};
        uint8_t level = 99;
        EXPECT_EQ(ResolveSkillCmdByLevel(chara, 50, &needs, &level), k.expected);
        EXPECT_EQ(level, k.level);
        EXPECT_EQ(needs[0], k.level == 99 ? 77u : k.need0);
        EXPECT_EQ(needs[3], k.level == 99 ? 77u : k.need3);
    }
    EXPECT_EQ(ResolveSkillCmdByLevel(*Owner(), 0, nullptr, nullptr), 0u);
    EXPECT_EQ(ResolveSkillCmdByLevel(*Owner(), 51, nullptr, nullptr), 51u);  // no level list
    BtlCharaWork stranger;
    stranger.skillPoints[0] = 9;
    EXPECT_EQ(ResolveSkillCmdByLevel(stranger, 50, nullptr, nullptr), 50u);  // no battle data

    // A charged special's level is its first resolving charge entry's, a level up with the
    // skill-level byte; a request door hands the list the variant in place of the skill.
    BtlCharaWork& chara = *manager->GetChara(owner);
    chara.skillPoints[0] = 2;
    chara.skillPoints[3] = 0;
    chara.skillUnlock[0] = 0;
    data().totals.sixWay[0] = 0;
    BtlChargeRecord run{0, 0, 2};
    chargeInfos = {{60, 0.0f}, {50, 0.0f}};
    cmds.m_chargeInfos.Init(chargeInfos.data(), 2);
    BTL_CMD_INFO info;
    info.subRecord = &run;
    info.postAttackEvent = 1;
    info.cmdId = 60;
    EXPECT_EQ(CalcCmdChargeLevel(chara, info), 1u);  // 60 stays 60; 50 becomes 51 at level 1
    chara.skillLevel = 1;
    EXPECT_EQ(CalcCmdChargeLevel(chara, info), 2u);
    info.cmdId = 99;
    EXPECT_EQ(CalcCmdChargeLevel(chara, info), 1u);  // 60 already differs: level 0, plus one
    chara.skillLevel = 0;

    data().skill[2].cmdId = 50;
    data().skill[2].level = 1;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = owner;
    request.cmdId = 50;
    request.ignoreCost = 1;
    uint32_t handle = 0;
    ASSERT_TRUE(manager->CheckCmdRequest(&handle, request));
    const BTL_CMD_INFO* started = manager->m_cmdList.FindBtlCmdInfo(handle);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->cmdId, 51u);
    request.cmdId = 52;
    request.baseCmdId = 50;
    const uint32_t direct = manager->m_cmdList.AddCmd(request);
    ASSERT_NE(direct, 0u);
    EXPECT_EQ(manager->m_cmdList.FindBtlCmdInfo(direct)->hitParam.skillVariantValue, 7);  // the slot's level 1
    cmds.m_cmdLevels.Reset();
}

// A building technique linked to the command that the character has learnt in its own style
// replaces the command outright (before any level list), when the replacement is in the table.
TEST_F(BtlCmdQueriesTest, ALearntContentSkillOfTheCommandReplacesIt) {
    constexpr uint32_t kParam = 0x4401;
    root.SetCharaParams({{kParam, 1, nullptr}});
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"bld_bits", 0}});
    std::vector<BtlCmdRecord> commands = {Command(50), Command(51), Command(77)};
    Load(commands);
    std::vector<BtlCmdLevelRecord> levels(1);
    levels[0].cmdId = 50;
    levels[0].variantCount = 1;
    levels[0].variants[0] = {51, 0, 1, 7, 0, {}};
    Cmds().m_cmdLevels.Init(levels.data(), 1);
    // "bld_012" is linked to command 50 and puts 77 in its place; "bld_022" links 60 to 66 (absent).
    std::vector<DodivLearnCfgRecord> cfgs(2);
    const uint32_t ids[2] = {"bld_012"_h, "bld_022"_h};
    const int32_t linked[2] = {50, 60}, replacement[2] = {77, 66};
    std::vector<DodivLearnIndexEntry> learnIndex;
    for (uint16_t i = 0; i < 2; ++i) {
        cfgs[i].id = static_cast<int32_t>(ids[i]);
        cfgs[i].flagId = static_cast<int32_t>("bld_bits"_h);
        cfgs[i].value3 = i;
        cfgs[i].values4[1] = linked[i];
        cfgs[i].values4[2] = replacement[i];
        cfgs[i].position = i;
        learnIndex.push_back({(uint64_t{kParam} << 32) | ids[i], i});
    }
    std::vector<DodivLearnInfoRecord> groups{{static_cast<int32_t>(kParam), "dodiv_00_classic"_h, 0, 0, 2}};
    GDSCharaSkillLearn& learn = *root.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    learn.m_lists.dodivCfgs.Init(cfgs.data(), 2);
    learn.m_lists.dodivInfos.Init(groups.data(), 1);
    learn.m_learnIndex.Init(learnIndex.data(), 2);
    learn.m_learnIndex.SortOnce();
    learn.MarkLoaded(nullptr, 0);
    BtlCharaWork& chara = *manager->GetChara(owner);
    chara.charaHandle = CreateCharaStatus(0, kParam, 1);
    SetCharaDodivStyle(chara.charaHandle, "dodiv_00_classic"_h);
    const uint32_t bits = "bld_bits"_h;

    uint8_t level = 99;
    EXPECT_EQ(ResolveSkillCmdByLevel(chara, 50, nullptr, &level), 51u);  // not learnt: the level list
    EXPECT_EQ(level, 1);
    SetGlobalIntFlag(&bits, 0x3);
    level = 99;
    EXPECT_EQ(ResolveSkillCmdByLevel(chara, 50, nullptr, &level), 77u);
    EXPECT_EQ(level, 99);  // the outs are the level list's only
    EXPECT_EQ(ResolveSkillCmdByLevel(chara, 60, nullptr, nullptr), 60u);  // its replacement is not a command
    SetCharaDodivStyle(chara.charaHandle, "dodiv_01_maid"_h);
    EXPECT_EQ(ResolveSkillCmdByLevel(chara, 50, nullptr, nullptr), 51u);  // learnt in another style
    SetGlobalIntFlag(&bits, 0);
    Cmds().m_cmdLevels.Reset();
    learn.m_lists.ForEachList([](auto& list) { list.Clear(); });
    learn.m_learnIndex.Clear();
}

// The basic command words by selector: D, F and E go with AI tuning bytes 11, 14 and 13 (0 takes
// the word away, unset keeps it); C, H, B, G and A need no tuning; the shooter in its
// always-weapon mode shoots its second shot for word B.
TEST_F(BtlCmdQueriesTest, TheSelectorPicksACommandWordAndTheTuningBytesTakeTheAiOnesAway) {
    BtlCharaWork& chara = *manager->GetChara(owner);
    for (uint32_t i = 0; i < 10; ++i) chara.cmdWords[i] = 100 + i;  // A=100 B=101 C=103 D=104 E=105 F=106 G=108 H=109
    struct Case {
        uint32_t selector;
        uint32_t expected;
        uint32_t expectedTunedOff;  // with tuning bytes 11, 13 and 14 at 0
    } cases[] = {
        {0, 100, 100},
        {kCharaCmdSelB, 101, 101},
        {kCharaCmdSelG, 108, 108},
        {kCharaCmdSelC, 103, 103},
        {kCharaCmdSelC | kCharaCmdSelG, 109, 109},
        {kCharaCmdSelD, 104, 0},
        {kCharaCmdSelD | kCharaCmdSelB, 106, 0},
        {kCharaCmdSelD | kCharaCmdSelC, 105, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(GetCharaCmdId(chara, k.selector), k.expected) << k.selector;
    data().aiTuning.bytes[11] = data().aiTuning.bytes[13] = data().aiTuning.bytes[14] = 0;
    for (const Case& k : cases) EXPECT_EQ(GetCharaCmdId(chara, k.selector), k.expectedTunedOff) << k.selector;
    chara.charaId = "para_cp00020"_h;
    chara.fpMode = "ALWAYS_WEAPON_MODE"_h;
    EXPECT_EQ(GetCharaCmdId(chara, kCharaCmdSelB), "cp00020_shot02"_h);
    EXPECT_EQ(GetCharaCmdId(chara, 0), 100u);
}

TEST_F(BtlCmdQueriesTest, TheCameraShakeAddsItsPresetsVibrationUnderItsSideAndConditions) {
    std::vector<BtlCmdRecord> commands = {Command(41), Command(42), Command(43)};
    commands[0].value13 = 3;  // vibration preset 3, no shake
    commands[1].value13 = 2;
    commands[1].value20Is1 = true;  // side 1 only
    commands[1].flag19 = true;  // requires condition A
    Load(commands);
    const PadVibrationRequests& list = GetPadVibrationRequests();

    EXPECT_FALSE(StartCmdCameraShake(43, 0, true, true, nullptr, false));  // nothing to start
    EXPECT_FALSE(StartCmdCameraShake(99, 0, true, true, nullptr, false));
    ASSERT_TRUE(StartCmdCameraShake(41, 0, false, false, nullptr, true));
    EXPECT_EQ(list.SlotAt(0).remainingTime, 0.0f);  // preset 3 has no strong row
    EXPECT_TRUE(list.SlotAt(0).handle);
    ASSERT_TRUE(StartCmdCameraShake(41, 0, false, false, nullptr, false));
    EXPECT_FLOAT_EQ(list.SlotAt(1).secondStrength, 0.4f);
    EXPECT_FLOAT_EQ(list.SlotAt(1).firstStrength, 0.1f);
    EXPECT_FLOAT_EQ(list.SlotAt(1).remainingTime, 0.3f);

    EXPECT_FALSE(StartCmdCameraShake(42, 0, true, false, nullptr, false));  // other side
    EXPECT_FALSE(StartCmdCameraShake(42, 1, false, false, nullptr, false));  // A does not hold
    EXPECT_TRUE(StartCmdCameraShake(42, 1, true, false, nullptr, true));
    EXPECT_FLOAT_EQ(list.SlotAt(2).firstStrength, 0.8f);
}

TEST_F(BtlCmdQueriesTest, AStartReadsTheCommandsAvoidDefinitionUnlessItIsDisabled) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    g_queriesOwnerModel = varo::CreateObjectInArea<varo::CObject>(7, "owner", nullptr, 0);
    const BtlCmdOwnerModelFn previous = SetBtlCmdOwnerModelSource(&QueriesOwnerModel);
    {
        std::vector<AvoidAreaRecord> avoids(2);
        avoids[0].nameHash = 51;
        avoids[0].value2 = 3;  // made in phase 3
        avoids[0].value3 = 0.2f;
        avoids[0].value4 = 2;  // a cylinder
        avoids[0].values5to7[1] = 2.0f;
        avoids[0].values8to10[2] = 0.5f;
        avoids[0].flag13 = true;
        avoids[0].value14 = 4.0f;
        avoids[0].flag15 = true;
        avoids[1].nameHash = 52;
        avoids[1].flag11 = true;  // disabled
        GDSBattleCmdExpansion& table = *root.Root().GetTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
        table.m_avoidAreas.Init(avoids.data(), 2);
        table.MarkLoaded(nullptr, 0);
        BtlCmdInfoList& list = manager->m_cmdList;
        for (const uint32_t cmdId : {51u, 52u}) {
            BtlCmdRequest request;
            InitBtlCmdRequest(request);
            request.actor = owner;
            request.cmdId = cmdId;
            BTL_CMD_INFO& cmd = *list.FindBtlCmdInfo(list.AddCmd(request));
            ASSERT_TRUE(list.StartCmd(cmd));
            manager->GetChara(owner)->lastCmd = 0;
            EXPECT_EQ(cmd.avoidEnable, cmdId == 51 ? 1 : 0);
            if (cmdId != 51) continue;
            EXPECT_EQ(cmd.avoidPhase, 3);
            EXPECT_FLOAT_EQ(cmd.avoidDelay, 0.2f);
            EXPECT_EQ(cmd.avoidShape, 2);
            EXPECT_FLOAT_EQ(cmd.avoidHeight, 2.0f);
            EXPECT_FLOAT_EQ(cmd.avoidOffsetZ, 0.5f);
            EXPECT_EQ(cmd.avoidFollow, 1);
            EXPECT_FLOAT_EQ(cmd.avoidLife, 4.0f);
            EXPECT_EQ(cmd.avoidSideA, 0);
            EXPECT_EQ(cmd.avoidSideB, 1);
        }
        list.Clear();
        table.m_avoidAreas.Clear();
        root.Unload(GameDataSlot::BattleCmdExpansion);
    }
    SetBtlCmdOwnerModelSource(previous);
    varo::CObject::Delete(g_queriesOwnerModel);
    g_queriesOwnerModel = nullptr;
    if (varo::CObject* top = varo::GetRootObject()) varo::CObject::Delete(top);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

TEST_F(BtlCmdQueriesTest, OnlyASquadsCommandEarnsTensionAndOnlyOnce) {
    CBattleGlobalParam& battle = GetBattleGlobalParam();
    battle.tensionPointPerLv = 1000;
    battle.tension_point_orde_skill = 30;
    battle.tension_point_auto_support = 7;
    int32_t& points = root.Data().playData.m_Permanent.m_tension_point;
    struct Case {
        int16_t squad;
        uint8_t ordered;
        int32_t gained;
    } cases[] = {{0, 1, 0}, {6, 0, 0}, {2, 1, 30}, {5, 0, 7}};
    for (const Case& c : cases) {
        points = 0;
        BTL_CMD_INFO cmd;
        cmd.funyaSquad = c.squad;
        cmd.ordered = c.ordered;
        AddCmdTensionPoints(cmd);
        AddCmdTensionPoints(cmd);
        EXPECT_EQ(points, c.gained) << c.squad;
    }
}

const AddStatusRecord* FindBindRecord(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 29;
        r.value2 = kAddStatusStackSeparate;
        r.value3 = 1;  // timed by its duration
        r.value4 = 30.0f;  // seconds
        return r;
    }();
    static const AddStatusRecord record{"bind"_h, 0, &row, 1};
    static const AddStatusRecord trance{"status_trance"_h, 0, &row, 1};
    return id == record.id ? &record : id == trance.id ? &trance : nullptr;
}

// The owner is in trance while a used, not ending entry of its statuses is "status_trance"; the
// combo step condition of that name is this test, bound by the battle hook lookup.
TEST_F(BtlCmdQueriesTest, TheTranceConditionAsksTheOwnersStatusesAndIsTheComboHookOfItsName) {
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindBindRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    CBattleManager* previousManager = SetBattleManager(manager.get());
    data().addStatusSlot = statuses->AllocChara(9);
    EXPECT_FALSE(CheckTransMode(owner));
    BTL_ADD_STATUS_REQ bind;
    bind.addStatusId = "bind"_h;
    ASSERT_TRUE(statuses->AddStatus(data().addStatusSlot, bind, true));
    EXPECT_FALSE(CheckTransMode(owner));
    BTL_ADD_STATUS_REQ trance;
    trance.addStatusId = "status_trance"_h;
    ASSERT_TRUE(statuses->AddStatus(data().addStatusSlot, trance, true));
    EXPECT_TRUE(CheckTransMode(owner));
    EXPECT_FALSE(CheckTransMode(0));
    EXPECT_EQ(FindComboCondition("CheckTransMode"_h), &CheckTransMode);
    EXPECT_EQ(FindComboCondition("CheckOther"_h), nullptr);
    const BattleHookFn hook = FindBattleHook("CheckTransMode"_h);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook(nullptr, &owner, nullptr), 1);
    EXPECT_EQ(FindBattleHook("CheckOther"_h)(nullptr, &owner, nullptr), 0);
    manager->GetChara(owner)->dead = 1;
    EXPECT_FALSE(CheckTransMode(owner));
    manager->GetChara(owner)->dead = 0;
    SetBattleManager(previousManager);
    SetBtlAddStatusTable(previousStatuses);
    statuses->Term();
}

// A hit handed to a command effect object fills the object's command effect parameter with the
// hit and its command (made when the object has none); with the hit record's command its phase
// comes along. Without a battle nothing is touched.
TEST_F(BtlCmdQueriesTest, AHitHandedToACommandEffectFillsItsParameter) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);  // the parameter's class
    varo::CObject* effect = varo::CreateObjectInArea<varo::CObject>(7, "effect", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    BTL_HIT_INFO hit;
    hit.attacker = owner;
    hit.targetId = 77;
    hit.targetSub = 3;
    hit.targetKind = kHitTargetChara;
    hit.cmdId = 33;
    hit.contactPoint[1] = 2.5f;
    hit.hitParam.physPower = 41;
    uint32_t out[3] = {9, 9, 9};
    EXPECT_EQ(ForwardHitToCmdEffect(effect, hit, out, 2, 0), 0u);  // no battle
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(effect->FindProperty("CBattleCmdEffParam"_h), nullptr);
    CBattleManager* previousManager = SetBattleManager(manager.get());
    std::vector<BtlCmdRecord> commands = {Command(33)};
    Load(commands);
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = owner;
    request.cmdId = 33;
    hit.cmdHandle = manager->m_cmdList.AddCmd(request);
    ASSERT_NE(hit.cmdHandle, 0u);
    manager->GetCmdInfo(hit.cmdHandle)->phase = 4;
    EXPECT_EQ(ForwardHitToCmdEffectOf(effect, hit, out), 0u);  // the plain object raises no event hits
    const auto* param = static_cast<const CBattleCmdEffParam*>(effect->FindProperty("CBattleCmdEffParam"_h));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->m_owner, owner);
    EXPECT_EQ(param->m_target.handle, 77u);
    EXPECT_EQ(param->m_target.sub, 3u);
    EXPECT_EQ(param->m_hitKind, static_cast<uint32_t>(kHitTargetChara));
    EXPECT_FLOAT_EQ(param->m_hitPos[1], 2.5f);
    EXPECT_EQ(param->m_hitParam.physPower, 41u);
    EXPECT_EQ(param->m_phase, 4);
    EXPECT_EQ(param->m_cmdHandle, hit.cmdHandle);
    EXPECT_EQ(param->m_cmdId, 33u);
    EXPECT_EQ(out[2], hit.cmdHandle);
    EXPECT_EQ(ForwardHitToCmdEffect(effect, hit, out, 6, 0), 0u);
    EXPECT_EQ(param->m_phase, 6);
    EXPECT_EQ(param->m_cmdHandle, 0u);
    SetBattleManager(previousManager);
    varo::CObject::Delete(effect);
}

// The expansion value of a key: the first input condition row that holds gives its value; kind 1
// asks for the bit of its condition value, kind 2 for a running command whose first object is
// ending, any other kind never holds; a run past the row list stops there.
TEST_F(BtlCmdQueriesTest, TheExpansionValueIsTheFirstHoldingRowsOfItsKey) {
    auto* expansion = root.Root().GetTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
    ASSERT_NE(expansion, nullptr);
    std::vector<InputCondCondRecord> rows(3);
    rows[0].value1 = 3;  // never holds
    rows[0].value2 = 30;
    rows[1].value1 = 1;
    rows[1].params[0].i = 36;  // & 31: bit 4
    rows[1].value2 = 40;
    rows[2].value1 = 2;
    rows[2].value2 = 50;
    std::vector<InputCondRecord> records = {{0x98, 1, 9}, {0x99, 0, 3}};
    expansion->m_inputCondConds.Init(rows.data(), 3);
    expansion->m_inputConds.Init(records.data(), 2);
    expansion->MarkLoaded(nullptr, 0);
    EXPECT_EQ(FindCmdExpansionValue(0x99, 16, 0), 40u);
    EXPECT_EQ(FindCmdExpansionValue(0x99, 8, 0), 0u);  // no bit, no running command
    EXPECT_EQ(FindCmdExpansionValue(0x98, 16, 0), 40u);  // rows 1 and 2, then the list ends
    EXPECT_EQ(FindCmdExpansionValue(0x97, 16, 0), 0u);
    expansion->m_inputCondConds.Reset();
    expansion->m_inputConds.Reset();
    root.Unload(GameDataSlot::BattleCmdExpansion);
    EXPECT_EQ(FindCmdExpansionValue(0x99, 16, 0), 0u);
}

// The small command questions: the unison cost type, sub-records by key, the menu use kind, the
// charge value a running charge has reached, and a pair table's lookup by 16-bit keys.
TEST_F(BtlCmdQueriesTest, SmallCommandQuestionsReadTheRecordItsAttributeAndItsChargeRun) {
    std::vector<BtlCmdRecord> commands = {Command(70), Command(71), Command(72)};
    commands[0].value4 = 2;
    commands[0].baseIndex = 0;
    commands[1].baseIndex = 1;
    commands[2].secondId = 0x72;  // its sub key
    commands[2].baseIndex = 0;
    charges = {{0x72, 0, 4}};
    chargeInfos = {{500, 0.0f}, {501, 0.5f}, {502, 1.0f}, {503, 2.0f}};
    Load(commands);
    GDSBattleCmd& cmds = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    std::vector<BTL_HIT_ATTR> attrs(2);
    attrs[0].flags = 0x01;
    attrs[1].damageMultiplier = 0x1205;
    cmds.m_hitAttrs.Init(attrs.data(), 2);
    EXPECT_TRUE(IsUnisonCostCmd(70));
    EXPECT_FALSE(IsUnisonCostCmd(71));
    EXPECT_FALSE(IsUnisonCostCmd(99));
    EXPECT_TRUE(HasCmdSubRecord(0x72));
    EXPECT_FALSE(HasCmdSubRecord(0x73));
    uint8_t use = 77;
    EXPECT_TRUE(GetCmdUseKind(70, &use));
    EXPECT_EQ(use, 3);
    EXPECT_TRUE(GetCmdUseKind(71, &use));
    EXPECT_EQ(use, 5);
    use = 77;
    EXPECT_FALSE(GetCmdUseKind(72, &use));  // it has a sub-record
    EXPECT_FALSE(GetCmdUseKind(99, &use));
    EXPECT_EQ(use, 77);

    CBattleManager* previousManager = SetBattleManager(manager.get());
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = owner;
    request.cmdId = 72;
    const uint32_t handle = manager->m_cmdList.AddCmd(request);
    ASSERT_NE(handle, 0u);
    BTL_CMD_INFO* charging = manager->GetCmdInfo(handle);
    ASSERT_NE(charging, nullptr);
    ASSERT_NE(charging->subRecord, nullptr);
    data().totals.generalRate = 2.0f;  // from the third entry on: 2 s and 4 s
    struct Case {
        float chargeTime;
        uint32_t value;
    } cases[] = {{0.0f, 500}, {0.6f, 501}, {1.99f, 501}, {2.0f, 502}, {9.0f, 503}};
    for (const Case& k : cases) {
        charging->chargeTime = k.chargeTime;
        EXPECT_EQ(GetCmdChargeValue(handle), k.value) << k.chargeTime;
    }
    EXPECT_EQ(GetCmdChargeValue(0), 0u);
    SetBattleManager(previousManager);

    BTL_PAIR_ENTRY pairs[16] = {};
    pairs[3] = {0x10, 0x20};
    pairs[5] = {0x10, 0x21};
    EXPECT_EQ(FindPairEntry(pairs, 0x10, 0x21), &pairs[5]);
    EXPECT_EQ(FindPairEntry(pairs, 0x50010, 0x70020), &pairs[3]);  // compared as 16-bit values
    EXPECT_EQ(FindPairEntry(pairs, 0x11, 0x20), nullptr);
}

TEST_F(BtlCmdQueriesTest, AHitThatLetsGoOfBindsEndsTheOwnersBindThroughItsTimer) {
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindBindRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    CBattleManager* previousManager = SetBattleManager(manager.get());
    data().addStatusSlot = statuses->AllocChara(9);
    BTL_ADD_STATUS_REQ bind;
    bind.addStatusId = "bind"_h;
    ASSERT_TRUE(statuses->AddStatus(data().addStatusSlot, bind, true));
    BTL_CMD_INFO cmd;
    cmd.owner = owner;
    EXPECT_FALSE(EndBindOnCmd(cmd));  // an attribute that keeps binds
    statuses->Update(0.0f);
    EXPECT_TRUE(statuses->HasStatus(data().addStatusSlot, 29));
    BTL_HIT_ATTR attr;
    attr.flags = 0x10;
    cmd.hitParam.attr = &attr;
    EXPECT_TRUE(EndBindOnCmd(cmd));
    statuses->Update(0.0f);
    statuses->Update(0.0f);
    EXPECT_FALSE(statuses->HasStatus(data().addStatusSlot, 29));
    EXPECT_FALSE(EndBindOnCmd(cmd));  // nothing left to end
    SetBattleManager(previousManager);
    SetBtlAddStatusTable(previousStatuses);
    statuses->Term();
}

// A command table read from its file: the base record of each command becomes the hit attribute
// its block points to, so a new command carries its cost, cost type and flags into the cost rule.
TEST_F(BtlCmdQueriesTest, ACommandReadFromItsFileCarriesItsBaseRecordsCostTypeAndFlags) {
    cfgw::Writer w;
    w.Entry("BTL_CMD_DATA_LIST_BEG").Int(3).Int(1);
    for (int32_t position : {0, 1, 2}) w.Entry("__SORT_INDEX").Int(position);
    w.Entry("BTL_CMD_DATA").Int(51).Int(2).Int(0).Int(1).Int(0);  // a shot costing MP
    // Reaction level 9, unguardable, power bonus 12, cost 150, reaction value 20; then flag bits
    // 0 and 1, multiplier 3, bits 2-5 (5 set), element 2, bits 6-8 (8 set).
    w.Entry("BTL_CMD_DATA_BASE").Int(0).Int(0).Int(0).Int(0).Int(0).Int(9).Int(0).Int(1).Int(12).Int(0).Int(150)
        .Float(0.0f).Int(0).Int(0).Int(20).Int(0).Int(0).Int(3).Int(0).Int(0).Int(0).Int(0).Int(1).Int(2).Int(0).Int(0)
        .Int(1);
    w.Entry("BTL_CMD_DATA").Int(52).Int(1).Int(0).Int(2).Int(0).Int(0).Int(3);  // unison gauge, kind 3
    w.Entry("BTL_CMD_DATA_BASE").Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(100)
        .Float(0.0f).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("BTL_CMD_DATA").Int(53).Int(1).Int(0).Int(1).Int(0);  // no base record
    w.Entry("BTL_CMD_DATA_LIST_END");
    GDSBattleCmd& cmds = Cmds();
    ASSERT_TRUE(LoadFile(w));

    BtlCmdInfoList& list = manager->m_cmdList;
    const auto add = [&](uint32_t cmdId) -> BTL_CMD_INFO& {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = owner;
        request.cmdId = cmdId;
        return *list.FindBtlCmdInfo(list.AddCmd(request));
    };
    const BTL_CMD_INFO& shot = add(51);
    ASSERT_NE(shot.hitParam.attr, nullptr);
    const BTL_HIT_ATTR& attr = *shot.hitParam.attr;
    EXPECT_EQ(attr.mpCost, 150);
    EXPECT_EQ(attr.costType, 1);
    EXPECT_EQ(attr.flags, kHitAttrNullify | kHitAttrNoGuardCrush);
    EXPECT_EQ(shot.hitParam.attrFlags, attr.flags);
    EXPECT_EQ(attr.damageMultiplier, 3);
    EXPECT_EQ(attr.reactionPowerBonus, 12);
    EXPECT_EQ(attr.reactionValue, 20);
    EXPECT_EQ(attr.element, 2);
    EXPECT_EQ(attr.unguardable, 1);
    EXPECT_EQ(attr.reactionLevel, 7);  // past the heaviest level: read as it
    EXPECT_EQ(CalcCmdMpCost(shot.hitParam, Owner()), 120u);  // capped at the owner's 120 MP
    EXPECT_EQ(CalcCmdMpCost(shot.hitParam, nullptr), 150u);

    GetBattleGlobalParam().unisonGuagePerPoint = 2;
    data().totals.kind4[0] = 20;
    const BTL_CMD_INFO& unison = add(52);
    ASSERT_NE(unison.hitParam.attr, nullptr);
    EXPECT_EQ(unison.hitParam.attr->costType, 2);
    EXPECT_EQ(unison.hitParam.attr->element, 0);  // an element the file leaves out reads as 0
    EXPECT_EQ(CalcCmdMpCost(unison.hitParam, Owner()), 140u);  // 100 + 2 x 20

    const BTL_CMD_INFO& bare = add(53);
    EXPECT_NE(bare.hitParam.cmd, nullptr);
    EXPECT_EQ(bare.hitParam.attr, nullptr);
    EXPECT_EQ(bare.hitParam.attrFlags, 0u);
    EXPECT_EQ(CalcCmdMpCost(bare.hitParam, Owner()), 0u);
    list.Clear();
    cmds.Release();
}

// The point of a hit shape that faces the eye: on a sphere's surface toward the eye, on a box the
// eye's direction taken through the box's scaled and turned frame.
TEST(BtlHitShapePointTest, ASphereAndABoxFaceTheEyeAndOtherKindsWriteNothing) {
    using varo::TMatrix34;
    using varo::TVector3;
    TMatrix34 frame;
    frame.m[0][0] = 2.0f, frame.m[1][1] = 2.0f, frame.m[2][2] = 2.0f;  // axes of length 2
    frame.m[0][3] = 1.0f;  // at (1, 0, 0)
    TMatrix34 unit;
    unit.m[0][0] = unit.m[1][1] = unit.m[2][2] = 1.0f;
    const float kQuarter = 1.5707964f;
    struct Case {
        const char* name;
        const TMatrix34* frame;
        uint32_t kind;
        TVector3 scale;
        float yaw;
        TVector3 offset;
        TVector3 eye;
        TVector3 point;
        float radius;
    };
    const float d = 2.0f * 0.8944272f;  // (5, 2.5) made unit, out again: (2 x 0.894, 4 x 0.447)
    const Case cases[] = {
        {"sphere", &frame, kHitShapeSphere, {1.5f, 1, 1}, 0, {0, 9, 0}, {1, 0, 10}, {1, 0, 3}, 3.0f},
        {"sphere moved by its offset", &frame, kHitShapeSphereOffset, {1, 1, 1}, 0, {0, 2, 0}, {1, 2, -5}, {1, 2, -2}, 2.0f},
        {"eye on the centre", &frame, kHitShapeSphere, {1, 1, 1}, 0, {}, {1, 0, 0}, {1, 0, 0}, 2.0f},
        {"box along its long axis", &unit, kHitShapeBox, {2, 1, 4}, 0, {}, {10, 0, 0}, {2, 0, 0}, 4.0f},
        {"box seen slanting", &unit, kHitShapeBox, {2, 1, 4}, 0, {}, {10, 0, 10}, {d, 0, d}, 4.0f},
        {"box turned a quarter", &unit, kHitShapeBox, {2, 1, 4}, kQuarter, {}, {0, 0, -10}, {0, 0, -2}, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVector3 point(7, 7, 7);
        float radius = -1.0f;
        ASSERT_TRUE(GetHitShapePointToward(c.eye, &point, &radius, *c.frame, c.kind, c.scale, c.yaw, c.offset));
        EXPECT_NEAR(point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(point.z, c.point.z, 1e-4f);
        EXPECT_FLOAT_EQ(radius, c.radius);
    }
    TVector3 point(7, 7, 7);
    float radius = -1.0f;
    EXPECT_FALSE(GetHitShapePointToward({0, 0, 10}, &point, &radius, frame, 2, {1, 1, 1}, 0, {}));
    EXPECT_FLOAT_EQ(point.x, 7.0f);
    EXPECT_FLOAT_EQ(radius, -1.0f);
    // Without a main camera there is nothing to face.
    EXPECT_FALSE(GetHitShapePoint(&point, &radius, frame, kHitShapeSphere, {1, 1, 1}, 0, {}));
}

// Overrides are the command table's combo rows: "all" first, then the command's own; a row counts
// for its match value (the action state) when it has no hook or its hook holds; a row naming no
// command gives the command itself. The character-side gate needs a last command and an action
// player in a battle command's action.
TEST_F(BtlCmdQueriesTest, AnOverrideRowAppliesForItsActionStateWhenItsHookHoldsAndAllComesFirst) {
    cfgw::Writer w;
    w.Entry("BTL_CMD_DATA_LIST_BEG").Int(1).Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("BTL_CMD_DATA").Int(60).Int(1).Int(0).Int(1).Int(0);
    w.Entry("BTL_CMD_DATA_LIST_END");
    w.Entry("BTL_COMBO_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_COMBO_DATA").Int(60);
    w.Entry("BTL_COMBO_DATA_INFO_LIST_BEG").Int(6);
    w.Entry("BTL_COMBO_DATA_INFO").Int(61).Str("").Int(4);  // hidden behind "all"'s row of state 4
    w.Entry("BTL_COMBO_DATA_INFO").Int(0).Str("").Int(5);  // the command itself
    w.Entry("BTL_COMBO_DATA_INFO").Int(62).Str("").Int(6);
    w.Entry("BTL_COMBO_DATA_INFO_CND_DATA").Hash("CheckTransMode");  // the owner is not in trance
    w.Entry("BTL_COMBO_DATA_INFO").Int(63).Str("").Int(7);
    w.Entry("BTL_COMBO_DATA_INFO_CND_DATA").Hash("NoSuchCondition").Int(1);  // never holds
    w.Entry("BTL_COMBO_DATA_INFO").Int(64).Str("").Int(6);  // the next row of state 6
    w.Entry("BTL_COMBO_DATA_INFO_LIST_END");
    w.Entry("BTL_COMBO_DATA").Hash("all");
    w.Entry("BTL_COMBO_DATA_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_COMBO_DATA_INFO").Int(71).Str("").Int(4);
    w.Entry("BTL_COMBO_DATA_INFO").Int(72).Str("").Int(9);
    w.Entry("BTL_COMBO_DATA_LIST_END");
    GDSBattleCmd& cmds = Cmds();
    ASSERT_TRUE(LoadFile(w));
    CBattleManager* previousManager = SetBattleManager(manager.get());
    struct Case {
        uint32_t cmd;
        uint32_t state;
        uint32_t expected;
    } cases[] = {
        {60, 4, 71}, {60, 5, 60}, {60, 6, 64}, {60, 7, 0}, {60, 9, 72}, {99, 9, 72}, {99, 5, 0}, {60, 1, 0}, {0, 9, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FindCmdOverride(owner, c.cmd, c.state), c.expected) << c.cmd << " " << c.state;

    // The character side: no last command, no field object: no override.
    EXPECT_EQ(ResolveCmdOverride(*Owner(), nullptr, 60), 0u);
    manager->GetChara(owner)->lastCmd = 0x1234;  // names no command
    EXPECT_EQ(ResolveCmdOverride(*Owner(), nullptr, 60), 0u);
    manager->GetChara(owner)->lastCmd = 0;
    SetBattleManager(previousManager);
    cmds.Release();
}

// The AI's flagged commands: the first step of the common AI table's command set names a command
// whose hit attribute has flag 0x4000.
TEST_F(BtlCmdQueriesTest, AnAiCommandIsFlaggedByTheHitAttributeOfItsFirstStep) {
    cfgw::Writer w;
    w.Entry("BTL_CMD_DATA_LIST_BEG").Int(2).Int(1);
    for (int32_t position : {0, 1}) w.Entry("__SORT_INDEX").Int(position);
    w.Entry("BTL_CMD_DATA").Int(81).Int(1).Int(0).Int(1).Int(0);
    w.Entry("BTL_CMD_DATA_BASE").Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0)
        .Float(0.0f).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("BTL_CMD_DATA").Int(82).Int(1).Int(0).Int(1).Int(0);  // no base record
    w.Entry("BTL_CMD_DATA_LIST_END");
    GDSBattleCmd& cmds = Cmds();
    ASSERT_TRUE(LoadFile(w));
    const BtlCmdRecord* flagged = cmds.FindBattleCmdRecord(81);
    ASSERT_NE(flagged, nullptr);
    ASSERT_NE(cmds.GetHitAttr(*flagged), nullptr);

    cfgw::Writer a;
    a.Entry("BTL_AI_CMD_SET_DATA_CMDID_NUM").Int(3);
    a.Entry("BTL_AI_CMD_SET_DATA_LIST_BEG").Int(3);
    a.Entry("BTL_AI_CMD_SET_DATA").Int(500).Int(0);
    a.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(81);
    a.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(82);
    a.Entry("BTL_AI_CMD_SET_DATA").Int(501).Int(0);
    a.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(82);
    a.Entry("BTL_AI_CMD_SET_DATA").Int(502).Int(0);  // no steps
    std::vector<uint8_t> aiImage = a.Build({});
    GDSBattleAI& ai = *root.Root().GetTable<GDSBattleAI>(GameDataSlot::BattleAI);
    ASSERT_TRUE(GDSBattleAI::GetLoadCallback()(10, &ai, aiImage.data(), static_cast<uint32_t>(aiImage.size())));

    EXPECT_FALSE(IsAiCmdFlagged(500));  // the attribute has no 0x4000 yet
    const_cast<BTL_HIT_ATTR*>(cmds.GetHitAttr(*flagged))->flags |= 0x4000u;
    EXPECT_TRUE(IsAiCmdFlagged(500));
    EXPECT_FALSE(IsAiCmdFlagged(501));  // its step has no attribute
    EXPECT_FALSE(IsAiCmdFlagged(502));
    EXPECT_FALSE(IsAiCmdFlagged(503));
    EXPECT_FALSE(IsAiCmdFlagged(0));
    ai.Release();
    cmds.Release();
}

// An inventory entry's sort class: the weapon categories 60-65 give classes 2-7, anything else 1;
// the first item word is the entry's item, the second the unique variant an equipment entry names.
TEST_F(BtlCmdQueriesTest, AnInventoryEntrysSortClassComesFromItsItemsWeaponCategory) {
    std::vector<ItemEquipmentRecord> equipment(3);
    std::vector<ItemIndexRecord> itemIndex;
    const uint32_t ids[3] = {"sort_blade"_h, "sort_staff"_h, "sort_shield"_h};
    const uint8_t categories[3] = {60, 65, 66};
    for (uint32_t i = 0; i < 3; ++i) {
        equipment[i].header.itemId = ids[i];
        equipment[i].header.kind = kItemEquipment;
        equipment[i].header.category = categories[i];
        itemIndex.push_back({ids[i], static_cast<int16_t>(i), kItemEquipment});
    }
    GDSItemConfig& items = *root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(equipment.data(), 3);
    items.m_lists.index.Init(itemIndex.data(), 3);
    items.m_lists.index.SortOnce();
    items.MarkLoaded(nullptr, 0);
    const auto add = [](uint32_t itemId, uint32_t variant) {
        ITEM_STATUS status;
        InitItemStatus(&status);
        status.itemId = itemId;
        status.uniqItemId = variant;
        return AddItemToInventory(itemId, 1, &status);
    };
    const ItemHandle blade = add(ids[0], ids[1]);
    const ItemHandle shield = add(ids[2], 0);
    ASSERT_TRUE(blade);
    ASSERT_TRUE(shield);
    EXPECT_EQ(GetItemSortClass(blade.value, 1), 2);
    EXPECT_EQ(GetItemSortClass(blade.value, 0), 7);  // its variant's category, 65
    EXPECT_EQ(GetItemSortClass(shield.value, 1), 1);  // category 66 is no weapon
    EXPECT_EQ(GetItemSortClass(shield.value, 0), 1);  // no variant
    EXPECT_EQ(GetItemSortClass(blade.value + 0x10000u, 1), 1);  // a stale handle
    EXPECT_EQ(GetItemSortClass(0, 1), 1);
    items.ClearLists();
}

}  // namespace
}  // namespace vesk
