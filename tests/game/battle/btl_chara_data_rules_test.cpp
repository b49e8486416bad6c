// The rules of the battle character data: parameter-row slots, HP and MP arithmetic under the
// passive rates and the no-damage flag, skill cooldowns and dodiv charges frame by frame (kept
// across a refresh), effective stats and resistances, and the passive sums.
#include "game/battle/fighters/battle_chara_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kRulesHero = 0x7101;
constexpr uint32_t kFoe = 0x7102;

class BtlCharaDataRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_heroRow.level1[0] = m_heroRow.level99[0] = 500;
        m_heroRow.level1[1] = m_heroRow.level99[1] = 50;
        // The foe's row: HP 100 at level 1 and 1080 at level 99, attack 10 to 206, a resistance
        // that falls from 0 to -98.
        m_foeRow.level1[0] = 100;
        m_foeRow.level99[0] = 1080;
        m_foeRow.level1[2] = 10;
        m_foeRow.level99[2] = 206;
        m_foeRow.level99[11] = -98;
        m_data.SetCharaParams({{kRulesHero, 0x8101, &m_heroRow}, {kFoe, 0x8102, &m_foeRow}});
        m_data.SetCharaBases({0x8101, 0x8102});
        m_hero = CreateCharaStatus(0, kRulesHero, 1);
        ASSERT_TRUE(m_hero);
        GetBattleFlagWord() = 0;
    }
    void TearDown() override { GetBattleFlagWord() = 0; }
    VS_CHARA_STATUS_P& Status() { return *m_data.Data().charaStatus.GetCharaStatus(m_hero); }
    uint32_t Foe(uint8_t level) {
        BTL_CHARA_CREATE_INFO info;
        info.paramId = kFoe;
        info.level = level;
        return m_table.AllocBtlCharaData(info);
    }

    test::PlayDataRootFixture m_data;
    BattleParamRecord m_heroRow{};
    BattleParamRecord m_foeRow{};
    CharaHandle m_hero;
    CBtlCharaDataTable m_table;
};

TEST_F(BtlCharaDataRulesTest, ParameterSlotsInterpolateTheirRowWithoutAMinimum) {
    struct Case {
        uint8_t level;
        int32_t hp, attack, resist;
    };
    for (const Case& c : {Case{1, 100, 10, 0}, Case{50, 590, 108, -49}, Case{99, 1080, 206, -98}}) {
        SCOPED_TRACE(c.level);
        const uint32_t id = Foe(c.level);
        const BtlCharaData* data = m_table.GetBtlCharaData(id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->stats[0], c.hp);
        EXPECT_EQ(data->curHp, static_cast<uint32_t>(c.hp));
        EXPECT_EQ(data->stats[2], c.attack);
        EXPECT_EQ(data->stats[11], c.resist);
        EXPECT_EQ(data->stats[3], 0);  // both ends 0: 0, not 1
        EXPECT_EQ(data->statusHandle, CharaHandle{});
        m_table.DeleteBtlCharaData(id);
        EXPECT_EQ(m_table.GetBtlCharaData(id), nullptr);
    }
    // No row: every stat 0.
    BTL_CHARA_CREATE_INFO unknown;
    unknown.paramId = 0x999;
    const BtlCharaData* none = m_table.GetBtlCharaData(m_table.AllocBtlCharaData(unknown));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxHp, 0u);
}

// An enemy set up from its row gets what defeating it gives from its enemy record: experience
// from the experience factor (level 10, factor 100: (10^2.1 + 10 x 2000) x 100 x 0.002 + 200 =
// 4225) and its drop's money from the drop value (5 x (10 + 10) x 0.1 = 10); a factor or value
// of 0, or a row without an enemy record, gives nothing.
TEST_F(BtlCharaDataRulesTest, AnEnemyFromItsRowGivesTheExperienceAndMoneyOfItsEnemyRecord) {
    constexpr uint32_t kRewardFoe = 0x7103;
    EnemyParamRecord paying{};
    paying.value10 = 100;
    paying.value11 = 5;
    EnemyParamRecord nothing{};
    m_data.SetCharaParams({{kRulesHero, 0x8101, &m_heroRow},
                           {kFoe, 0x8102, &m_foeRow, nullptr, &paying},
                           {kRewardFoe, 0x8102, &m_foeRow, nullptr, &nothing}});
    struct Case {
        uint32_t paramId;
        uint8_t level;
        uint32_t exp, money;
    };
    for (const Case& c : {Case{kFoe, 10, 4225, 10}, Case{kFoe, 1, 600, 5}, Case{kRewardFoe, 10, 0, 0},
                          Case{kRulesHero, 10, 0, 0}}) {
        SCOPED_TRACE(c.paramId);
        SCOPED_TRACE(c.level);
        BTL_CHARA_CREATE_INFO info;
        info.paramId = c.paramId;
        info.level = c.level;
        const uint32_t id = m_table.AllocBtlCharaData(info);
        const BtlCharaData* data = m_table.GetBtlCharaData(id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->expReward, c.exp);
        EXPECT_EQ(data->dropReward, c.money);
        m_table.DeleteBtlCharaData(id);
    }
}

TEST_F(BtlCharaDataRulesTest, AReleasedRecordIsClearedToItsFreeStateAndTakenAgain) {
    const uint32_t id = Foe(5);
    BtlCharaData* data = m_table.GetBtlCharaData(id);
    ASSERT_NE(data, nullptr);
    data->weapon[0].element = 2;
    data->weapon[1].secondCode = 1;
    data->aiTuning.bytes[3] = 4;
    data->bonusRecord = &GetBtlPartyBonusRecord();
    m_table.ReleaseBtlCharaData(id);
    EXPECT_EQ(m_table.GetBtlCharaData(id), nullptr);  // its former id names it no more
    const BtlCharaData& cleared = m_table.m_slots[SlotHandle{id}.Slot()];
    EXPECT_FALSE(cleared.handle);
    EXPECT_EQ(cleared.maxHp, 0u);
    for (const BTL_WEAPON_INFO& w : cleared.weapon) {
        EXPECT_EQ(w.element, 6u);
        EXPECT_EQ(w.secondCode, 8u);
        EXPECT_EQ(w.rate, 1.0f);
        EXPECT_EQ(w.attack, 0);
    }
    EXPECT_EQ(cleared.aiTuning.word, 0);
    for (int8_t b : cleared.aiTuning.bytes) EXPECT_EQ(b, -1);
    EXPECT_EQ(cleared.bonusRecord, nullptr);
    const uint32_t again = Foe(5);
    EXPECT_EQ(SlotHandle{again}.Slot(), SlotHandle{id}.Slot());  // the first free record again
    EXPECT_NE(again, id);  // under a handle of its own: the old one stays stale
    EXPECT_EQ(m_table.GetBtlCharaData(id), nullptr);
}

TEST_F(BtlCharaDataRulesTest, TheTableRefusesThe257thRecordAndStatusSlotsGetNextExpInRange) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < CBtlCharaDataTable::kSlotCount; ++i) ids.push_back(Foe(1));
    for (uint32_t i = 0; i < ids.size(); ++i) ASSERT_EQ(SlotHandle{ids[i]}.Slot(), i);  // slot 0 first
    EXPECT_EQ(Foe(1), 0u);  // every slot taken
    m_table.DeleteBtlCharaData(ids[7]);
    EXPECT_EQ(SlotHandle{Foe(1)}.Slot(), 7u);
    m_table.ClearBtlCharaDataAll();
    // The generation goes on over a clear and skips 0 when it wraps.
    m_table.m_generation = 0xFFFE;
    EXPECT_EQ(SlotHandle{Foe(1)}.Generation(), 0xFFFFu);
    EXPECT_EQ(SlotHandle{Foe(1)}.Generation(), 1u);
    m_table.ClearBtlCharaDataAll();

    struct Case {
        uint32_t level;
        uint32_t nextExp;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 2201}, Case{255, 0}}) {
        SCOPED_TRACE(c.level);
        Status().nowLv = c.level;
        const uint32_t id = m_table.CreateBtlCharaData(m_hero);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(m_table.GetBtlCharaData(id)->nextExp, c.nextExp);
        m_table.DeleteBtlCharaData(id);
    }
}

TEST_F(BtlCharaDataRulesTest, HpAndMpFollowTheirRatesAndTheNoDamageFlag) {
    Status().nowHp = 200;
    Status().nowMp = 5;
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    BtlCharaData& data = *m_table.GetBtlCharaData(id);
    data.curMp = 5.5f;
    m_table.ConsumeMp(id, 10.0f);  // short of the cost: the whole part goes
    EXPECT_FLOAT_EQ(data.curMp, 0.5f);
    m_table.SetMp(id, 20.0f);
    m_table.ConsumeMpAlways(id, 4.0f);
    EXPECT_FLOAT_EQ(data.curMp, 16.0f);

    data.totals.healRate = 1.5f;
    EXPECT_EQ(m_table.AddHp(id, 11, false, false), 16u);
    EXPECT_EQ(data.curHp, 216u);
    EXPECT_EQ(m_table.AddHp(id, 11, false, true), 11u);  // fixed: the rate does not apply
    EXPECT_EQ(m_table.AddHp(id, 0, false, false), 0u);
    data.totals.healRate = 0.0f;
    EXPECT_EQ(m_table.AddHp(id, 11, false, false), 1u);  // at least 1
    m_table.AddHp(id, 1000, true, false);
    EXPECT_EQ(data.curHp, 500u);  // at most the maximum

    data.totals.mpOnDamage = 3;
    data.totals.mpGainRate = 2.0f;
    m_table.DamageHp(id, 100, false);
    EXPECT_EQ(data.curHp, 400u);
    EXPECT_FLOAT_EQ(data.curMp, 22.0f);  // 3 x the gain rate
    data.totals.mpRecoverRate[0] = 0.5f;
    m_table.RecoverMp(id, 4.0f, 3);  // 4 x 0.5 x 2
    EXPECT_FLOAT_EQ(data.curMp, 26.0f);
    m_table.RecoverMp(id, 4.0f, 1);  // kind 1 takes no recovery rate
    EXPECT_FLOAT_EQ(data.curMp, 34.0f);

    GetBattleFlagWord() = kBattleFlagNoDamage;
    m_table.DamageHp(id, 100, false);
    m_table.ConsumeMp(id, 10.0f);
    EXPECT_EQ(data.curHp, 400u);
    EXPECT_FLOAT_EQ(data.curMp, 34.0f);
    GetBattleFlagWord() = 0;
    m_table.DamageHp(id, 1000, true);
    EXPECT_EQ(data.curHp, 0u);

    // A stale id answers nothing.
    EXPECT_EQ(m_table.AddHp(id + 1, 10, false, false), 0u);
    EXPECT_FLOAT_EQ(m_table.GetSkillCooldown(id + 1, 0), -1.0f);
    EXPECT_EQ(m_table.GetAiTuning(id + 1), nullptr);
}

TEST_F(BtlCharaDataRulesTest, ALevelUpRestoresTheSlotAndSavesStayWithinTheStatusMaxima) {
    Status().nowLv = 1;
    Status().nowHp = 200;
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    BtlCharaData& data = *m_table.GetBtlCharaData(id);
    EXPECT_FALSE(m_table.AddBtlCharaExp(id, 100));
    EXPECT_EQ(data.curExp, 100u);
    EXPECT_EQ(data.curHp, 200u);
    EXPECT_TRUE(m_table.AddBtlCharaExp(id, 2200));  // 2201 reaches level 2
    EXPECT_EQ(data.level, 2);
    EXPECT_EQ(data.curExp, 99u);
    EXPECT_EQ(data.curHp, 500u);
    EXPECT_FLOAT_EQ(data.curMp, 50.0f);
    EXPECT_TRUE(m_table.SetBtlCharaLevel(id, 5));
    EXPECT_FALSE(m_table.SetBtlCharaLevel(id, 5));
    EXPECT_EQ(data.level, 5);
    EXPECT_EQ(data.curExp, 0u);
    data.curHp = 9000;
    data.curMp = 70.9f;
    m_table.SaveBtlCharaDataToStatus(id);
    EXPECT_EQ(Status().nowHp, 500u);
    EXPECT_EQ(Status().nowMp, 50u);
    EXPECT_FALSE(m_table.AddBtlCharaExp(0, 100));
}

TEST_F(BtlCharaDataRulesTest, TheResourceListHoldsEachEffectOnceUpToItsCapacity) {
    const uint32_t id = Foe(1);
    EXPECT_TRUE(m_table.AddBtlCharaResource(id, 7));
    EXPECT_TRUE(m_table.AddBtlCharaResource(id, 7));
    EXPECT_FALSE(m_table.AddBtlCharaResource(id, 0));
    EXPECT_EQ(m_table.GetResourceList(id)->count, 1);
    for (uint32_t effect = 100; effect < 227; ++effect) ASSERT_TRUE(m_table.AddBtlCharaResource(id, effect));
    EXPECT_EQ(m_table.GetResourceList(id)->count, BTL_RESOURCE_LIST::kCapacity);
    EXPECT_FALSE(m_table.AddBtlCharaResource(id, 500));  // full
    m_table.DeleteBtlCharaData(id);
    EXPECT_EQ(m_table.GetResourceList(id), nullptr);
    EXPECT_EQ(m_table.m_slots[SlotHandle{id}.Slot()].resList.count, 0);  // released with the slot
}

class BtlCharaSlotTimersTest : public BtlCharaDataRulesTest {
protected:
    void SetUp() override {
        BtlCharaDataRulesTest::SetUp();
        // Technic 21 runs command 501 (cooldown 3 s), technic 22 command 502 (recharge 0.1 s).
        m_technics = {{21, 501, 0, 0, 0}, {22, 502, 0, 0, 0}};
        GDSBattleTechnic& technics = *m_data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
        technics.m_technics.Init(m_technics.data(), 2);
        technics.m_technics.SortOnce();
        technics.MarkLoaded(nullptr, 0);
        m_commands.resize(2);
        m_commands[0].cmdId = 501;
        m_commands[0].baseIndex = 0;
        m_commands[1].cmdId = 502;
        m_commands[1].baseIndex = 1;
        m_bases.resize(2);
        m_bases[0].value12 = 3.0f;
        m_bases[1].value12 = 0.1f;
        GDSBattleCmd& commands = *m_data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        commands.m_commands.Init(m_commands.data(), 2);
        commands.m_commands.AttachBlock(m_index, 2);
        commands.m_commands.SortIndexBlock();
        commands.m_bases.Init(m_bases.data(), 2);
        commands.MarkLoaded(nullptr, 0);
        Status().skill_id_list[1] = varo::hash32{21};
        Status().dodiv_02_id_list[0] = varo::hash32{22};
    }

    std::vector<TechnicRecord> m_technics;
    std::vector<BtlCmdRecord> m_commands;
    std::vector<BtlCmdBaseRecord> m_bases;
    uint16_t m_index[2] = {};
};

TEST_F(BtlCharaSlotTimersTest, CooldownsRunDownAndSurviveARefreshOfTheSameCommand) {
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    const BTL_SKILL_SLOT* slot = m_table.GetSkillSlot(id, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->cmdId, 501u);
    EXPECT_FLOAT_EQ(slot->cooldown, 3.0f);
    EXPECT_EQ(m_table.GetSkillSlot(id, 0)->cmdId, 0u);
    EXPECT_EQ(m_table.GetSkillSlot(id, 4), nullptr);
    m_table.StartSkillCooldown(id, 1);
    m_table.UpdateSkillTimers(id, 1.0f);
    EXPECT_FLOAT_EQ(m_table.GetSkillCooldown(id, 1), 2.0f);
    m_table.RefreshBtlCharaData(id);
    EXPECT_FLOAT_EQ(m_table.GetSkillCooldown(id, 1), 2.0f);  // still running
    m_table.UpdateSkillTimers(id, 5.0f);
    EXPECT_FLOAT_EQ(m_table.GetSkillCooldown(id, 1), 0.0f);  // never below 0
    // Another command in the slot starts afresh.
    m_table.StartSkillCooldown(id, 1);
    Status().skill_id_list[1] = varo::hash32{22};
    m_table.RefreshBtlCharaData(id);
    EXPECT_EQ(m_table.GetSkillSlot(id, 1)->cmdId, 502u);
    EXPECT_FLOAT_EQ(m_table.GetSkillCooldown(id, 1), 0.0f);
}

TEST_F(BtlCharaSlotTimersTest, ADodivShorterThanTheFrameGainsOneChargePerFrame) {
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    BtlCharaData& data = *m_table.GetBtlCharaData(id);
    ASSERT_EQ(data.dodiv[0].cmdId, 502u);
    ASSERT_EQ(data.dodiv[0].maxCharges, 1);
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 1u);  // full from the start
    data.dodiv[0].maxCharges = 3;
    m_table.ResetDodivCharges(id, 0);
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 0u);
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        m_table.UpdateSkillTimers(id, 0.5f);
        EXPECT_EQ(m_table.GetDodivCharges(id, 0), frame);
    }
    m_table.UpdateSkillTimers(id, 0.5f);
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 3u);  // full: no more
    EXPECT_FLOAT_EQ(m_table.GetDodivTimer(id, 0), 0.0f);
    m_table.UseDodivCharge(id, 0);
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 2u);
    EXPECT_FLOAT_EQ(m_table.GetDodivTimer(id, 0), 0.1f);  // the stopped timer restarts
    m_table.SetDodivCharges(id, 0, 9);
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 3u);  // at most the maximum
    EXPECT_EQ(m_table.GetDodivCharges(id, 7), 0u);
    EXPECT_FLOAT_EQ(m_table.GetDodivTimer(id, 7), -1.0f);
}

// The building techniques the character has learnt add their bonus to the charges of the dodiv
// command they name; a refresh after one is forgotten keeps the charges within the new maximum.
TEST_F(BtlCharaSlotTimersTest, LearntBuildingTechniquesRaiseTheirDodivsCharges) {
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"bld_bits", 0}});
    // bld_011 and bld_021 name command 502 (bonus 2 and 1), bld_013 command 501.
    std::vector<DodivLearnCfgRecord> cfgs(3);
    const uint32_t ids[3] = {"bld_011"_h, "bld_021"_h, "bld_013"_h};
    const int32_t commands[3] = {502, 502, 501};
    const float bonuses[3] = {2.0f, 1.0f, 5.0f};
    std::vector<DodivLearnIndexEntry> index;
    for (uint16_t i = 0; i < 3; ++i) {
        cfgs[i].id = static_cast<int32_t>(ids[i]);
        cfgs[i].flagId = static_cast<int32_t>("bld_bits"_h);
        cfgs[i].value3 = i;
        cfgs[i].values4[1] = commands[i];
        cfgs[i].floats[0] = bonuses[i];
        cfgs[i].position = i;
        index.push_back({(uint64_t{kRulesHero} << 32) | ids[i], i});
    }
    std::vector<DodivLearnInfoRecord> groups{{static_cast<int32_t>(kRulesHero), "dodiv_00_classic"_h, 0, 0, 3}};
    GDSCharaSkillLearn& learn = *m_data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    learn.m_lists.dodivCfgs.Init(cfgs.data(), 3);
    learn.m_lists.dodivInfos.Init(groups.data(), 1);
    learn.m_learnIndex.Init(index.data(), 3);
    learn.m_learnIndex.SortOnce();
    learn.MarkLoaded(nullptr, 0);
    const uint32_t bits = "bld_bits"_h;
    SetGlobalIntFlag(&bits, 0x7);  // all three learnt

    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    EXPECT_EQ(m_table.GetDodivSlot(id, 0)->maxCharges, 4);  // 1 + 2 + 1; bld_013 is another's
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 4u);
    SetGlobalIntFlag(&bits, 0x4);  // only bld_013 still learnt
    m_table.RefreshBtlCharaData(id);
    EXPECT_EQ(m_table.GetDodivSlot(id, 0)->maxCharges, 1);
    EXPECT_EQ(m_table.GetDodivCharges(id, 0), 1u);
    SetGlobalIntFlag(&bits, 0);
    learn.m_lists.ForEachList([](auto& list) { list.Clear(); });
    learn.m_learnIndex.Clear();
}

TEST(BtlCharaEffectiveStats, EachRowSumsItsOwnLayers) {
    BtlCharaData data;
    for (uint32_t i = 0; i < kBtlStatCount; ++i) {
        data.stats[i] = 10;
        data.passiveAdd[i] = 2;
        data.statusLayer[i] = i >= 2 && i <= 6 ? 50 : 3;
        data.passiveRate[i] = i >= 2 && i <= 6 ? 150 : 4;
    }
    BTL_BONUS_RECORD bonus;
    bonus.elementResist[0] = 50;  // element 0 takes no bonus
    bonus.elementResist[2] = 60;
    bonus.ailmentResist[1] = 7;
    data.bonusRecord = &bonus;
    data.stats[16] = 200;
    struct Case {
        uint32_t stat;
        int32_t value;
    };
    const Case cases[] = {
        {0, 10}, {1, 10},
        {2, 9},  // 12 x 150 x 50 / 10000
        {6, 9},
        {7, 16}, {8, 16},  // base + A + B, no status layer
        {9, 19}, {10, 19},
        {11, 19}, {13, 79},  // the bonus record's element 2
        {16, 100},  // capped
        {17, 19}, {18, 26},  // the bonus record's category 1
        {25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        EXPECT_EQ(GetEffectiveStat(data, c.stat), c.value);
    }
    EXPECT_EQ(GetElementResist(data, 6), 0);
    EXPECT_EQ(GetAilmentResist(data, 8), 0);
    // A 16-bit stat with large rates stays within range in 64 bits.
    data.stats[2] = 65535;
    data.passiveAdd[2] = 0;
    data.passiveRate[2] = 1000;
    data.statusLayer[2] = 1000;
    EXPECT_EQ(GetEffectiveStat(data, 2), 6553500);
}

TEST_F(BtlCharaDataRulesTest, PassiveTotalsRatesAndTheTemporaryEntry) {
    test::PassiveTableBuilder passives;
    // {id, kind, value, condition, threshold, category, second}
    passives.AddEffect({1, 2, -150, 0, 0, 2});  // heal rate below -100 %
    passives.AddEffect({2, 6, 30, 12, 0, 2});  // first MP recovery rate
    passives.AddEffect({3, 115, 40, 0, 5, 2, 6});  // bonus rate, extra values
    passives.AddEffect({4, 61, 2, 0, 0, 12});  // the six-way totals
    passives.AddEffect({5, 19, 25, 0, 0, 17});  // taken rate of element 2
    passives.AddEffect({6, 0, 10, 0, 0, 17});  // a general taken rate
    passives.AddEffect({7, 9, 15, 1, 50, 1});  // rate cells 2 and 3 at HP 50 % or less
    passives.AddEffect({8, 7, 5, 0, 0, 0});  // add cell 2 (granted entries only)
    passives.AddEffect({9, 36, 4, 0, 0, 2});  // the first party support total
    passives.AddEffect({10, 40, 7, 0, 0, 2});  // the fifth: the member's experience bonus
    passives.AddEffect({11, 1, 10, 24, 0, 2});  // a nice ball's HP regeneration
    passives.AddEffect({12, 5, 3, 24, 0, 2});  // and its MP regeneration
    passives.AddEffect({13, 1, 50, 0, 0, 2});  // kind 1 under another condition: no regeneration
    passives.AddEffect({14, 69, 0, 0, 30, 2});  // the last stand above 30 % of the maximum HP
    passives.AddSkill({"calm"_h, 1, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}});
    passives.Install();
    const CharaListEntry* entry = GetCharaStatus(m_hero);
    entry->work->levelSkills[0] = "calm"_h;
    Status().nowHp = 500;
    const uint32_t id = m_table.CreateBtlCharaData(m_hero);
    BtlCharaData& data = *m_table.GetBtlCharaData(id);
    EXPECT_EQ(data.passive[0].source, kBtlPassiveOwn);
    EXPECT_FLOAT_EQ(data.totals.healRate, 0.0f);
    EXPECT_FLOAT_EQ(data.totals.mpRecoverRate[0], 1.3f);
    EXPECT_FLOAT_EQ(data.totals.mpRecoverRate[1], 1.0f);
    EXPECT_FLOAT_EQ(data.totals.generalRate, 1.3f);
    EXPECT_FLOAT_EQ(data.totals.bonusRate, 40.0f);
    EXPECT_EQ(data.totals.extraValues[0], 5);
    EXPECT_EQ(data.totals.extraValues[1], 6);
    for (int32_t total : data.totals.sixWay) EXPECT_EQ(total, 2);
    EXPECT_EQ(data.partyBonus[0], 4);
    EXPECT_EQ(data.expBonus, 7);
    EXPECT_FLOAT_EQ(data.totals.regeneHp, 10.0f);
    EXPECT_FLOAT_EQ(data.totals.regeneMp, 3.0f);
    EXPECT_EQ(data.totals.lastStandFlag, 1);
    EXPECT_FLOAT_EQ(data.totals.lastStandRate, 0.3f);
    EXPECT_EQ(m_table.ScaleByBonusRate(id, 10), 14);
    EXPECT_FLOAT_EQ(CalcElementTakenRate(&data, nullptr, 2), 1.25f * 1.1f);
    EXPECT_FLOAT_EQ(CalcElementTakenRate(&data, nullptr, 3), 1.1f);
    // The conditional rate comes and goes with HP.
    EXPECT_EQ(data.passiveRate[2], 100);
    m_table.SetBtlCharaHp(id, 250);
    EXPECT_EQ(data.passiveRate[2], 115);
    EXPECT_EQ(data.passiveRate[3], 115);
    m_table.FillHp(id);
    EXPECT_EQ(data.passiveRate[2], 100);
    // Only a granted entry adds to layer A; entry 31 holds one temporary passive at a time.
    EXPECT_EQ(data.passiveAdd[2], 0);
    EXPECT_TRUE(AddTempPassive(data, "calm"_h));
    EXPECT_FALSE(AddTempPassive(data, "calm"_h));
    EXPECT_FALSE(AddTempPassive(data, 0));
    EXPECT_EQ(data.passiveAdd[2], 5);
    EXPECT_EQ(data.totals.sixWay[0], 4);
    RemoveTempPassive(data);
    EXPECT_EQ(data.passiveAdd[2], 0);
    EXPECT_EQ(data.totals.sixWay[0], 2);
    passives.Clear();
}

TEST(BtlItemPassives, ACursedPieceGivesItsCursePassiveAndNeverItsSecond) {
    ITEM_STATUS status;
    InitItemStatus(&status);
    status.skillId[0] = 11;
    status.skillId[1] = 12;
    status.skillId[2] = 13;
    EXPECT_EQ(GetItemPassiveId(status, 0, false), 11u);
    EXPECT_EQ(GetItemPassiveId(status, 1, false), 0u);  // locked
    EXPECT_EQ(GetItemPassiveId(status, 1, true), 12u);
    EXPECT_EQ(GetItemPassiveId(status, 3, true), 0u);
    status.bCurce = true;
    status.releaseSkill = true;
    EXPECT_EQ(GetItemPassiveId(status, 0, false), GetItemPassiveCurse(status));
    EXPECT_EQ(GetItemPassiveId(status, 1, true), 0u);
    EXPECT_EQ(GetItemPassiveId(status, 2, false), 13u);
    status.bDLCCurce = true;
    EXPECT_EQ(GetItemPassiveId(status, 2, false), 0u);
}

}  // namespace
}  // namespace vesk
