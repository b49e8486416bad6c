// Command effect resources and the default hit effects: a command's phases, charge, bullet and
// created commands each load an effect once, a command that leads back to itself is reported and
// read once, a full list loads nothing more; a character's list is rebuilt from its skill and
// dodiv commands and released with its record; the hit effect cache stops at its first group with
// a missing entry and retries it at the next use.
#include "game/battle/bullets/cmd_eff_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Records which effect resources were loaded and released.
class ResourceRecorder final : public varo::IEffectController {
public:
    ResourceRecorder() { m_previous = varo::SetEffectController(this); }
    ~ResourceRecorder() override { varo::SetEffectController(m_previous); }
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        loaded.push_back(effectId);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }

    std::vector<uint32_t> loaded;
    std::vector<uint32_t> released;

private:
    varo::IEffectController* m_previous = nullptr;
};

std::vector<uint32_t> Listed(const BTL_RESOURCE_LIST& list) {
    return std::vector<uint32_t>(list.ids, list.ids + list.count);
}

constexpr uint32_t kSlashCmd = 11;  // phases, charge, bullet, and a created command
constexpr uint32_t kBurstCmd = 12;  // created by the slash; its bullet creates the slash again

class CmdEffResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        ASSERT_NE(table, nullptr);
        // The slash: phases 101, 102 and 101 again; a charge of 101, 103 and no fire effect with
        // level-ups 104 and 101; a bullet of 105 launched with 102 that creates the burst and
        // then 106.
        CmdEffDefineInfo& slash = defines[0];
        slash.id = kSlashCmd;
        slash.phases[0].value2 = 101;
        slash.phases[1].value2 = 102;
        slash.phases[3].value2 = 101;
        levels[0].values[3] = 104;
        levels[1].values[3] = 101;
        charge.items = levels;
        charge.itemCount = 2;
        charge.slots[0].value = 101;
        charge.slots[1].value = 103;
        slash.charge = &charge;
        slashBullet.value3 = 105;
        slashBullet.ints[1] = 102;
        slashBullet.callback1.id = "CB_CommandAndEffectCreate"_h;
        slashBullet.callback1.params[0] = varo::ParamValue::Int(kBurstCmd);
        slashBullet.callback1.params[1] = varo::ParamValue::Float(106.7f);  // a real value reads as 106
        slash.bullet = &slashBullet;
        // The burst: phase 107 and a bullet that creates the slash.
        CmdEffDefineInfo& burst = defines[1];
        burst.id = kBurstCmd;
        burst.phases[5].value2 = 107;
        burstBullet.callback1.id = "CB_CommandCreate"_h;
        burstBullet.callback1.params[0] = varo::ParamValue::Int(kSlashCmd);
        burst.bullet = &burstBullet;
        table->m_effectDefines.Init(defines, 2);
        table->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        table->m_effectDefines.Reset();
        data.Unload(GameDataSlot::CmdEffConfig);
    }

    test::PlayDataRootFixture data;
    GDSCmdEffConfig* table = nullptr;
    ResourceRecorder effects;
    CmdEffDefineInfo defines[2]{};
    CmdEffChargeItem levels[2]{};
    CmdEffChargeDef charge{};
    CmdEffBulletInfo slashBullet{};
    CmdEffBulletInfo burstBullet{};
};

TEST_F(CmdEffResourcesTest, ACommandLoadsEachEffectOnceAndACommandLeadingBackToItselfIsReadOnce) {
    BTL_RESOURCE_LIST list;
    const uint32_t reports = varo::GetBadDataReportCount();
    LoadCmdEffectResources(kSlashCmd, list);
    const std::vector<uint32_t> expected = {101, 102, 103, 104, 105, 107, 106};
    EXPECT_EQ(Listed(list), expected);
    EXPECT_EQ(effects.loaded, expected);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);  // the burst creating the slash again

    // Loading again adds and loads nothing; an unknown command and command 0 neither.
    effects.loaded.clear();
    for (const uint32_t cmd : {kSlashCmd, kBurstCmd, 99u, 0u}) LoadCmdEffectResources(cmd, list);
    EXPECT_EQ(Listed(list), expected);
    EXPECT_TRUE(effects.loaded.empty());
}

// A command's sub-commands (the command ids of the charge run its sub key names) are read before
// its own definition, in run order. The charged command names a level whose own run leads to the
// slash, then the slash again (already read: skipped quietly) and itself (a cycle: reported).
TEST_F(CmdEffResourcesTest, SubCommandsAreReadFirstInRunOrderAndOnlyAWayBackToACommandIsACycle) {
    constexpr int32_t kCharged = 20;  // sub-commands 21, the slash, 20
    constexpr int32_t kLevel = 21;  // sub-command 22 (by a sub key of another id)
    constexpr int32_t kStep = 22;  // sub-command the slash
    CmdEffDefineInfo all[5] = {defines[0], defines[1]};
    const int32_t own[3][2] = {{kCharged, 201}, {kLevel, 211}, {kStep, 221}};
    for (int i = 0; i < 3; ++i) {
        all[2 + i].id = static_cast<uint32_t>(own[i][0]);
        all[2 + i].phases[2].value2 = own[i][1];
    }
    table->m_effectDefines.Init(all, 5);
    std::vector<BtlChargeInfo> infos = {{kLevel, 0.0f}, {kSlashCmd, 0.0f}, {kCharged, 0.0f}, {kStep, 0.0f},
                                        {kSlashCmd, 0.0f}};
    std::vector<BtlChargeRecord> charges = {{kCharged, 0, 3}, {0x921, 3, 1}, {kStep, 4, 1}};
    std::vector<BtlCmdRecord> commands;
    for (const int32_t (&c)[2] : own) {
        BtlCmdRecord record{};
        record.cmdId = record.secondId = c[0];
        record.baseIndex = record.firstSteffIndex = record.hitIndex = -1;
        commands.push_back(record);
    }
    commands[1].secondId = 0x921;
    GDSBattleCmd& cmds = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmds.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
    cmds.m_charges.Init(charges.data(), static_cast<uint32_t>(charges.size()));
    cmds.m_chargeInfos.Init(infos.data(), static_cast<uint32_t>(infos.size()));
    cmds.MarkLoaded(nullptr, 0);

    BTL_RESOURCE_LIST list;
    const uint32_t reports = varo::GetBadDataReportCount();
    LoadCmdEffectResources(kCharged, list);
    const std::vector<uint32_t> expected = {101, 102, 103, 104, 105, 107, 106, 221, 211, 201};
    EXPECT_EQ(Listed(list), expected);
    EXPECT_EQ(effects.loaded, expected);
    // The burst creating the slash, and the charged command naming itself; not the slash met
    // again beside the level.
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 2);
    cmds.ClearLists();
    cmds.ClearLoaded();
}

// A command's derived commands (the battle command table's derived list) are read after its
// sub-commands and before its own definition, in list order; a derived command leading back to
// the command is a cycle, reported, and a character's dodiv command brings its derived ones.
TEST_F(CmdEffResourcesTest, DerivedCommandsAreReadAfterTheSubCommandsAndBeforeTheCommandsOwn) {
    constexpr int32_t kDodiv = 30;  // sub-command 32; derived 31, the slash and itself
    constexpr int32_t kVariant = 31;
    constexpr int32_t kStep = 32;
    CmdEffDefineInfo all[5] = {defines[0], defines[1]};
    const int32_t own[3][2] = {{kDodiv, 301}, {kVariant, 311}, {kStep, 321}};
    for (int i = 0; i < 3; ++i) {
        all[2 + i].id = static_cast<uint32_t>(own[i][0]);
        all[2 + i].phases[0].value2 = own[i][1];
    }
    table->m_effectDefines.Init(all, 5);
    std::vector<BtlCmdRecord> commands(1);
    commands[0].cmdId = commands[0].secondId = kDodiv;
    commands[0].baseIndex = commands[0].firstSteffIndex = commands[0].hitIndex = -1;
    std::vector<BtlChargeInfo> infos = {{kStep, 0.0f}};
    std::vector<BtlChargeRecord> charges = {{kDodiv, 0, 1}};
    std::vector<BtlDerivedCmdRecord> derived(1);
    derived[0].cmdId = kDodiv;
    derived[0].count = 3;
    derived[0].cmdIds[0] = kVariant;
    derived[0].cmdIds[1] = kSlashCmd;
    derived[0].cmdIds[2] = kDodiv;
    GDSBattleCmd& cmds = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmds.m_commands.Init(commands.data(), 1);
    cmds.m_charges.Init(charges.data(), 1);
    cmds.m_chargeInfos.Init(infos.data(), 1);
    cmds.m_derivedCmds.Init(derived.data(), 1);
    cmds.MarkLoaded(nullptr, 0);

    const uint32_t reports = varo::GetBadDataReportCount();
    CBtlCharaDataTable charas;
    BTL_CHARA_CREATE_INFO info;
    info.paramId = 0x7302;
    info.level = 1;
    const uint32_t id = charas.AllocBtlCharaData(info);
    ASSERT_NE(id, 0u);
    BtlCharaData& chara = *charas.GetBtlCharaData(id);
    chara.dodiv[0].cmdId = kDodiv;
    ReloadEffectResourceList(chara);
    const std::vector<uint32_t> expected = {321, 311, 101, 102, 103, 104, 105, 107, 106, 301};
    EXPECT_EQ(Listed(chara.resList), expected);
    EXPECT_EQ(effects.loaded, expected);
    // The burst creating the slash, and the dodiv command deriving itself.
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 2);
    ReleaseEffectResourceList(chara.resList);
    cmds.ClearLists();
    cmds.ClearLoaded();
}

// A definition list fills only its empty entries by id and is complete once every entry is set.
TEST_F(CmdEffResourcesTest, ADefinitionListFillsItsEmptyEntriesByIdAndTellsWhenComplete) {
    const CmdEffDefineInfo* list[3] = {nullptr, &defines[0], nullptr};
    const uint32_t ids[3] = {kBurstCmd, kBurstCmd, 99};
    EXPECT_FALSE(ResolveCmdEffDefineList(list, ids, 3));  // 99 names no record
    EXPECT_EQ(list[0], &defines[1]);
    EXPECT_EQ(list[1], &defines[0]);  // already set: kept
    EXPECT_EQ(list[2], nullptr);
    EXPECT_TRUE(ResolveCmdEffDefineList(list, ids, 2));
}

TEST_F(CmdEffResourcesTest, AFullListListsAndLoadsNoMoreIds) {
    BTL_RESOURCE_LIST list;
    for (uint32_t id = 1000; id < 1000 + BTL_RESOURCE_LIST::kCapacity - 1; ++id) ASSERT_TRUE(AddUniqueEffectId(list, id));
    EXPECT_FALSE(AddUniqueEffectId(list, 1000));  // listed already
    EXPECT_FALSE(AddUniqueEffectId(list, 0));
    LoadCmdEffectResources(kBurstCmd, list);  // 107, then the slash's seven
    EXPECT_EQ(list.count, BTL_RESOURCE_LIST::kCapacity);
    EXPECT_EQ(list.ids[BTL_RESOURCE_LIST::kCapacity - 1], 107u);
    EXPECT_EQ(effects.loaded, std::vector<uint32_t>{107});
}

TEST_F(CmdEffResourcesTest, ACharactersListIsRebuiltFromItsSkillAndDodivCommandsAndReleasedWithIt) {
    CBtlCharaDataTable charas;
    BTL_CHARA_CREATE_INFO info;
    info.paramId = 0x7301;
    info.level = 1;
    const uint32_t id = charas.AllocBtlCharaData(info);
    ASSERT_NE(id, 0u);
    BtlCharaData& chara = *charas.GetBtlCharaData(id);
    EXPECT_EQ(chara.resList.count, 0);  // no commands yet
    ASSERT_TRUE(AddUniqueEffectId(chara.resList, 900));
    chara.skill[2].cmdId = kBurstCmd;
    chara.dodiv[1].cmdId = kSlashCmd;
    ReloadEffectResourceList(chara);
    EXPECT_EQ(effects.released, std::vector<uint32_t>{900});
    const std::vector<uint32_t> expected = {107, 101, 102, 103, 104, 105, 106};
    EXPECT_EQ(Listed(chara.resList), expected);
    effects.loaded.clear();
    effects.released.clear();
    charas.DeleteBtlCharaData(id);
    EXPECT_EQ(effects.released, expected);
    EXPECT_TRUE(effects.loaded.empty());
}

// A dodiv command that a content skill the character learnt replaces brings the replacement's
// effects right after its own; without the skill learnt only its own are listed.
TEST_F(CmdEffResourcesTest, ADodivCommandBringsTheCommandItsLearntContentSkillPutsInItsPlace) {
    constexpr uint32_t kParam = 0x7303;
    constexpr int32_t kDodiv = 40;
    constexpr int32_t kReplacement = 41;
    CmdEffDefineInfo all[4] = {defines[0], defines[1]};
    all[2].id = kDodiv;
    all[2].phases[0].value2 = 401;
    all[3].id = kReplacement;
    all[3].phases[0].value2 = 411;
    table->m_effectDefines.Init(all, 4);
    data.SetCharaParams({{kParam, 1, nullptr}});
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"bld_bits", 0}});
    DodivLearnCfgRecord cfg{};
    cfg.id = static_cast<int32_t>("bld_012"_h);
    cfg.flagId = static_cast<int32_t>("bld_bits"_h);
    cfg.values4[1] = kDodiv;
    cfg.values4[2] = kReplacement;
    std::vector<DodivLearnIndexEntry> learnIndex = {{(uint64_t{kParam} << 32) | "bld_012"_h, 0}};
    DodivLearnInfoRecord group{static_cast<int32_t>(kParam), "dodiv_00_classic"_h, 0, 0, 1};
    GDSCharaSkillLearn& learn = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    learn.m_lists.dodivCfgs.Init(&cfg, 1);
    learn.m_lists.dodivInfos.Init(&group, 1);
    learn.m_learnIndex.Init(learnIndex.data(), 1);
    learn.MarkLoaded(nullptr, 0);
    CBtlCharaDataTable charas;
    BTL_CHARA_CREATE_INFO info;
    info.paramId = kParam;
    BtlCharaData& chara = *charas.GetBtlCharaData(charas.AllocBtlCharaData(info));
    chara.statusHandle = CreateCharaStatus(0, kParam, 1);
    SetCharaDodivStyle(chara.statusHandle, "dodiv_00_classic"_h);
    chara.dodiv[0].cmdId = kDodiv;
    ReloadEffectResourceList(chara);
    EXPECT_EQ(Listed(chara.resList), std::vector<uint32_t>{401});  // not learnt
    const uint32_t bits = "bld_bits"_h;
    SetGlobalIntFlag(&bits, 0x1);
    ReloadEffectResourceList(chara);
    EXPECT_EQ(Listed(chara.resList), (std::vector<uint32_t>{401, 411}));
    SetGlobalIntFlag(&bits, 0);
    ReleaseEffectResourceList(chara.resList);
    learn.m_lists.ForEachList([](auto& list) { list.Clear(); });
    learn.m_learnIndex.Clear();
    learn.ClearLoaded();
}

// The default hit effects, by the names the cache looks up.
class DefaultHitEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDefaultHitEffects();
        table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        ASSERT_NE(table, nullptr);
        const char* names[] = {"no_define_hit", "default_skill_hit", "default_skill_critical",
                               "default_enemy_hit", "default_enemy_critical", "default_hit_thunder",
                               "default_hit", "default_hit_fire", "default_hit_water", "default_hit_wind",
                               "default_hit_shine", "default_hit_dark", "default_critical",
                               "default_hit_fire_critical", "default_hit_water_critical",
                               "default_hit_wind_critical", "default_hit_shine_critical",
                               "default_hit_dark_critical"};
        for (const char* name : names) {
            CmdEffDefineInfo define{};
            define.id = varo::CalcNameHash(name);
            defines.push_back(define);
        }
        std::sort(defines.begin(), defines.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        smoke.id = "foot_smoke_scale"_h;
        table->m_scaleKinds.Init(&smoke, 1);
    }
    void TearDown() override {
        ClearDefaultHitEffects();
        table->m_effectDefines.Reset();
        table->m_scaleKinds.Reset();
        data.Unload(GameDataSlot::CmdEffConfig);
    }
    // The definitions but the one named `missing` (0: all), in storage of their own: what the
    // cache found before stays where it was.
    void Install(uint32_t missing) {
        std::vector<CmdEffDefineInfo>& shown = installs.emplace_back();
        for (const CmdEffDefineInfo& define : defines) {
            if (define.id != missing) shown.push_back(define);
        }
        table->m_effectDefines.Init(shown.data(), static_cast<uint32_t>(shown.size()));
        table->MarkLoaded(nullptr, 0);
    }
    static uint32_t IdOf(const CmdEffDefineInfo* define) { return define != nullptr ? define->id : 0u; }

    test::PlayDataRootFixture data;
    GDSCmdEffConfig* table = nullptr;
    std::vector<CmdEffDefineInfo> defines;
    std::deque<std::vector<CmdEffDefineInfo>> installs;
    CmdEffSclKindDef smoke{};
};

TEST_F(DefaultHitEffectsTest, AMissingEntryStopsAtItsGroupAndIsRetriedAtTheNextUse) {
    EXPECT_FALSE(ResolveDefaultHitEffects());  // the configuration is not loaded
    Install("default_hit_water"_h);
    EXPECT_FALSE(ResolveDefaultHitEffects());
    EXPECT_EQ(GetFootSmokeScaleDef(), &smoke);
    EXPECT_EQ(IdOf(GetDefaultHitEffect(5)), "default_hit_thunder"_h);
    EXPECT_EQ(IdOf(GetElementHitEffect(1)), "default_hit_fire"_h);  // its group was looked up whole
    EXPECT_EQ(GetElementHitEffect(2), nullptr);
    EXPECT_EQ(GetElementCriticalEffect(0), nullptr);  // the group after it was not reached

    Install(0);  // the next use finds the rest
    EXPECT_EQ(IdOf(GetElementCriticalEffect(3)), "default_hit_wind_critical"_h);
    EXPECT_TRUE(ResolveDefaultHitEffects());
    struct Case {
        const CmdEffDefineInfo* found;
        uint32_t name;
    };
    for (const Case& c : {Case{GetDefaultHitEffect(0), "no_define_hit"_h}, Case{GetElementHitEffect(2), "default_hit_water"_h},
                          Case{GetElementHitEffect(6), "default_hit"_h},
                          Case{GetElementCriticalEffect(6), "default_critical"_h}, Case{GetDefaultHitEffect(6), 0},
                          Case{GetElementHitEffect(7), 0}, Case{GetElementCriticalEffect(7), 0}}) {
        EXPECT_EQ(IdOf(c.found), c.name);
    }
    ClearDefaultHitEffects();  // the battle's teardown: looked up afresh
    data.Unload(GameDataSlot::CmdEffConfig);
    EXPECT_EQ(GetElementHitEffect(0), nullptr);
}

}  // namespace
}  // namespace vesk
