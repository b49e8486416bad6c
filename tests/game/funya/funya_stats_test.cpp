// Funya unit statistics and set bonuses: followers set up again with their squad's numbers (they
// keep their hit points), element damage at its edges, the passive sums and their merge, the
// damage multipliers by scope and battle state, and the set-bonus match of the squads' kinds
// with the collection by group and level.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_damage.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/funya_config.h"
#include "game/funya/funya_manager.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/passive_table.h"

namespace vesk {
namespace {

class FunyaStatsTest : public test::FunyaFixture {
protected:
    static constexpr uint32_t kOwnPassive = 0x8001;
    static constexpr uint32_t kKindA = 0xA;
    static constexpr uint32_t kKindB = 0xB;
    static constexpr uint32_t kKindC = 0xC;
    static constexpr uint32_t kParamAB = 0x5101;
    static constexpr uint32_t kParamAC = 0x5102;

    void SetUp() override {
        FunyaFixture::SetUp();
        funyaAB.value25 = kKindA;
        funyaAB.value26 = kKindB;
        funyaAB.value6 = kOwnPassive;
        funyaAC.value25 = kKindA;
        funyaAC.value26 = kKindC;
        GDSCharaParam* params = TableOf<GDSCharaParam>(GameDataSlot::CharaParam);
        CHARA_PARAM_INFO base{};
        base.paramId = kSquadParam;
        base.charaBaseId = kSquadBase;
        CHARA_PARAM_INFO ab = base;
        ab.paramId = kParamAB;
        ab.funyaParams = &funyaAB;
        CHARA_PARAM_INFO ac = base;
        ac.paramId = kParamAC;
        ac.funyaParams = &funyaAC;
        Install(params, params->m_records, {base, ab, ac});

        // The own passive: a party-wide in-battle rate, the squad's own damage and element
        // rates, and two refresh chances of which the last holds.
        passives.AddSkill({.id = kOwnPassive, .flags = kPassiveFlag13, .effects = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86}});
        passives.AddSkill({.id = 0x8002, .flags = kPassiveFlag13, .effects = {0x87, 0x88}});  // a set bonus
        passives.AddEffect({.id = 0x81, .type = 63, .value = 50, .category = 3});
        passives.AddEffect({.id = 0x82, .type = 84, .value = 20, .category = 3});
        passives.AddEffect({.id = 0x83, .type = 19, .value = 30, .category = 3});
        passives.AddEffect({.id = 0x84, .type = 53, .value = 10, .category = 2});
        passives.AddEffect({.id = 0x85, .type = 53, .value = 40, .category = 2});
        passives.AddEffect({.id = 0x86, .type = 92, .value = 7, .category = 2});
        passives.AddEffect({.id = 0x87, .type = 63, .value = 90, .category = 3});  // never counts
        passives.AddEffect({.id = 0x88, .type = 83, .value = 10, .category = 3});
        passives.Install();
        GDSBattlePassiveSkill& table = passives.Table();
        table.m_effectParams.At(0)->value10 = 3;  // 0x81: the whole party
        table.m_effectParams.At(3)->value11 = 28;  // both type-53 effects: the refresh chance
        table.m_effectParams.At(4)->value11 = 28;
    }
    void TearDown() override {
        passives.Clear();
        GDSFunyaConfig* config = TableOf<GDSFunyaConfig>(GameDataSlot::FunyaConfig);
        config->m_passiveSkills.Clear();
        config->ClearLoaded();
        FunyaFixture::TearDown();
    }
    CharaHandle PlaceKindSquad(uint16_t slot, uint32_t param, uint8_t followers) {
        const CharaHandle squad = CreateCharaStatus(1, param, 1);
        SetFollowers(squad, followers);
        EXPECT_TRUE(Party().SetPartyFunya(squad, slot));
        return squad;
    }
    void InstallSetBonuses(std::vector<FunyaPassiveSkillRecord> records) {
        GDSFunyaConfig* config = TableOf<GDSFunyaConfig>(GameDataSlot::FunyaConfig);
        Install(config, config->m_passiveSkills, std::move(records));
    }
    static FunyaPassiveSkillRecord Bonus(uint32_t id, uint8_t group, uint8_t level, uint32_t a, uint32_t b = 0) {
        FunyaPassiveSkillRecord r{};
        r.id = id;
        r.id2 = 0x8002;
        r.small1 = group;
        r.small2 = level;
        r.hashes[0] = a;
        r.hashes[1] = b;
        return r;
    }

    FunyaParamRecord funyaAB{};
    FunyaParamRecord funyaAC{};
    test::PassiveTableBuilder passives;
};

TEST_F(FunyaStatsTest, FollowersSetUpAgainKeepTheirSquadsNumbers) {
    const CharaHandle squad = PlaceSquad(1, 3);
    funya->UpdatePartyFunyaSquads(false);
    funya->RefreshPartyFunyaUnits();
    const FUNYA_SQUAD& record = *funya->GetSquad(1);
    ASSERT_EQ(record.count, 4u);
    for (uint32_t member : record.members) {
        if (member == 0) continue;
        EXPECT_EQ(GetFunyaUnit(member)->hitPoints, 40);  // never 0: they would die at once
        EXPECT_EQ(GetFunyaUnit(member)->charaParamId, kSquadParam);
    }
    static_cast<void>(squad);
}

TEST_F(FunyaStatsTest, ElementDamageRemovesAtLeastOneAndNeverGoesBelowZero) {
    struct Case {
        uint16_t amount;
        uint8_t element;
        uint32_t resistance;
        uint8_t dying;
        int16_t hp;
        int16_t want;
    };
    const Case cases[] = {
        {1, 0, 100, 0, 10, 9},  // full resistance still removes 1
        {50, 2, 50, 0, 10, 0},  // more than it has
        {30, 1, 0, 0, 100, 70},
        {30, 7, 90, 0, 100, 70},  // no such element: no resistance
        {30, 1, 0, 1, 100, 100},  // dying
        {0, 1, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        FUNYA_UNIT unit;
        unit.hitPoints = c.hp;
        unit.dying = c.dying;
        if (c.element < kFunyaElementCount) unit.stats[11 + c.element] = c.resistance;
        ApplyFunyaElementDamage(unit, c.amount, c.element);
        EXPECT_EQ(unit.hitPoints, c.want) << c.amount << " of element " << int{c.element};
    }
}

TEST_F(FunyaStatsTest, OwnPassivesSumAndMergeWithTheBonusSums) {
    FUNYA_UNIT unit;
    uint32_t stats[kFunyaStatCount] = {};
    stats[4] = 100;
    ASSERT_TRUE(SetUpFunyaUnit(unit, kParamAB, stats));
    EXPECT_FLOAT_EQ(unit.blinkInterval, 1.0f);
    EXPECT_EQ(unit.passives[0].id, kOwnPassive);
    EXPECT_FLOAT_EQ(unit.ownSums.rateC, 0.4f);  // the last of the two
    EXPECT_EQ(unit.ownSums.pairB.flag, 1);
    EXPECT_FLOAT_EQ(unit.ownSums.multiplierA, 1.0f);
    EXPECT_FLOAT_EQ(unit.ownSums.sumD, 0.0f);

    ResetFunyaUnitBonuses(unit);
    unit.bonusSums.pairD = {1, 5.0f};  // set only by a bonus
    MergeFunyaPassiveSums(unit);
    EXPECT_FLOAT_EQ(unit.sums.multiplierB, unit.ownSums.multiplierB);
    EXPECT_FLOAT_EQ(unit.sums.sumD, unit.ownSums.sumD + 1.0f);
    EXPECT_EQ(unit.sums.pairD.flag, 1);
    EXPECT_FLOAT_EQ(unit.sums.pairD.value, 0.0f);

    stats[4] = 0;
    ASSERT_TRUE(SetUpFunyaUnit(unit, kParamAB, stats));
    EXPECT_FLOAT_EQ(unit.blinkInterval, 3.0f);
    EXPECT_FALSE(SetUpFunyaUnit(unit, 0x9999, stats));
}

TEST_F(FunyaStatsTest, DamageMultipliersCountTheInBattleRateOnlyWhileASquadFights) {
    PlaceKindSquad(1, kParamAB, 1);
    InstallSetBonuses({Bonus(1, 0, 0, 0)});  // always met
    funya->UpdatePartyFunyaSquads(false);
    float rates[kFunyaDamageMultiplierCount];
    CalcFunyaDamageMultipliers(*funya, 1, rates);
    EXPECT_FLOAT_EQ(rates[0], 1.1f);  // the set bonus
    EXPECT_FLOAT_EQ(rates[1], 1.2f);  // the squad's own
    EXPECT_FLOAT_EQ(rates[3], 1.0f);  // nobody fights; the set bonus's never counts
    EXPECT_FLOAT_EQ(rates[4], 1.0f);
    EXPECT_FLOAT_EQ(rates[6], 1.3f);
    CalcFunyaDamageMultipliers(*funya, 2, rates);  // another squad: only the party-wide effects
    EXPECT_FLOAT_EQ(rates[1], 1.0f);
    EXPECT_FLOAT_EQ(rates[3], 1.0f);
    GetFunyaUnit(funya->GetSquad(1)->members[1])->battleMode = 2;  // a follower fights
    CalcFunyaDamageMultipliers(*funya, 2, rates);
    EXPECT_FLOAT_EQ(rates[3], 1.5f);
    EXPECT_FLOAT_EQ(rates[0], 1.1f);
    // The battle's damage reads the same rates by squad number; no squad is all 1.0.
    const FUNYA_SQUAD_RATES battleRates = GetFunyaSquadRates(1);
    EXPECT_FLOAT_EQ(battleRates.rates[1], 1.2f);
    EXPECT_FLOAT_EQ(battleRates.rates[6], 1.3f);
    for (float rate : GetFunyaSquadRates(0).rates) EXPECT_FLOAT_EQ(rate, 1.0f);
}

// A squad's battle command carries its leading unit's element attack as the hit's funya power,
// the squad's number and the request's bytes, at the controlled character's level.
TEST_F(FunyaStatsTest, ASquadsCommandHitsWithItsLeadersElementAttack) {
    PlaceKindSquad(1, kParamAB, 1);
    funya->UpdatePartyFunyaSquads(false);
    FUNYA_UNIT& leader = *GetFunyaUnit(funya->GetSquad(1)->members[0]);
    leader.stats[5 + leader.element] = 40;
    leader.bonusStats[5 + leader.element] = 2;
    CBattleManager battle;
    CBattleManager* previous = SetBattleManager(&battle);
    BTL_CMD_REQ request;
    InitBtlCmdRequest(request);
    request.funyaSquad = 1;
    request.funyaBytes[0] = 3;
    request.funyaBytes[1] = 4;
    const BTL_CMD_INFO* cmd = battle.m_cmdList.FindBtlCmdInfo(battle.m_cmdList.AddCmd(request));
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->hitParam.funyaPower, 42u);
    EXPECT_EQ(cmd->hitParam.funyaSlot, 1u);
    EXPECT_EQ(cmd->hitParam.funyaRequest[0], 3u);
    EXPECT_EQ(cmd->hitParam.funyaRequest[1], 4u);
    EXPECT_EQ(cmd->hitParam.level, 1u);  // nobody is controlled
    request.funyaSquad = 3;  // an empty squad's command carries no funya power
    const BTL_CMD_INFO* empty = battle.m_cmdList.FindBtlCmdInfo(battle.m_cmdList.AddCmd(request));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->hitParam.funyaPower, 0u);
    SetBattleManager(previous);
}

TEST_F(FunyaStatsTest, SetBonusesMatchEachSquadToOneOfItsKinds) {
    struct Case {
        const char* name;
        uint32_t a;
        uint32_t b;
        bool met;
    };
    PlaceKindSquad(1, kParamAB, 0);
    const Case alone[] = {{"A", kKindA, 0, true}, {"B", kKindB, 0, true}, {"A and B", kKindA, kKindB, false},
                          {"A twice", kKindA, kKindA, false}};
    for (const Case& c : alone) EXPECT_EQ(IsFunyaSetBonusMet(Bonus(1, 0, 0, c.a, c.b)), c.met) << c.name;
    PlaceKindSquad(5, kParamAC, 0);  // the summoned squad never counts
    EXPECT_FALSE(IsFunyaSetBonusMet(Bonus(1, 0, 0, kKindA, kKindC)));
    PlaceKindSquad(2, kParamAC, 0);
    const Case two[] = {{"A twice", kKindA, kKindA, true}, {"B and C", kKindB, kKindC, true},
                        {"C and C", kKindC, kKindC, false}};
    for (const Case& c : two) EXPECT_EQ(IsFunyaSetBonusMet(Bonus(1, 0, 0, c.a, c.b)), c.met) << c.name;

    // Group 1: the later, higher level replaces the first; group 2: the later, lower level stands beside.
    InstallSetBonuses({Bonus(10, 1, 1, kKindA), Bonus(11, 1, 2, kKindB), Bonus(20, 2, 3, kKindA), Bonus(21, 2, 1, kKindC),
                       Bonus(30, 3, 1, kKindC, kKindC)});
    const FunyaPassiveSkillRecord* met[16] = {};
    ASSERT_EQ(CollectFunyaSetBonuses(met), 3u);
    EXPECT_EQ(met[0]->id, 11u);
    EXPECT_EQ(met[1]->id, 20u);
    EXPECT_EQ(met[2]->id, 21u);

    EXPECT_EQ(std::string(GetFunyaElementName(5)), "");
    EXPECT_NE(GetFunyaElementName(0), nullptr);
}

// The four techniques come from the technique table and their battle commands: the command's
// kind and, for an attack-kind first effect entry, its first value (an integer or a truncated
// float); a missing technique leaves its entry empty, a command without effect entries value 0.
TEST_F(FunyaStatsTest, TechniquesTakeTheirCommandsKindAndAttackValue) {
    funyaAB.value19 = 0x71;
    funyaAB.value20 = 0x72;
    funyaAB.value21 = 0x7F;  // no such technique
    funyaAB.value22 = 0x73;
    GDSBattleTechnic* technics = TableOf<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    Install(technics, technics->m_technics,
            {TechnicRecord{0x71, 501, 0, 0, 0}, TechnicRecord{0x72, 502, 0, 0, 0}, TechnicRecord{0x73, 503, 0, 0, 0}});
    technics->m_technics.SortOnce();
    std::vector<BtlCmdRecord> commands(3);
    for (BtlCmdRecord& c : commands) c.firstSteffIndex = -1;
    commands[0].cmdId = 501;
    commands[0].cmdType = 6;
    commands[0].firstSteffIndex = 0;
    commands[0].steffCount = 1;
    commands[1].cmdId = 502;
    commands[1].cmdType = 2;
    commands[1].firstSteffIndex = 1;
    commands[1].steffCount = 1;
    commands[2].cmdId = 503;
    commands[2].cmdType = 4;
    commands[2].firstSteffIndex = 2;
    commands[2].steffCount = 4;  // runs past the list: no entry is read
    std::vector<BtlCmdSteffRecord> steffs(2);
    steffs[0].steffId = 1000;
    steffs[0].params[0].i = 7;
    steffs[0].params[0].type = 0;
    steffs[1].steffId = 1022;
    steffs[1].params[0].f = 9.75f;
    steffs[1].params[0].type = 2;
    GDSBattleCmd* cmds = TableOf<GDSBattleCmd>(GameDataSlot::BattleCmd);
    uint16_t index[3];
    cmds->m_commands.Init(commands.data(), 3);
    cmds->m_commands.AttachBlock(index, 1);
    cmds->m_commands.SortIndexBlock();
    cmds->m_steffs.Init(steffs.data(), 2);
    cmds->MarkLoaded(nullptr, 0);

    FUNYA_UNIT unit;
    const uint32_t stats[kFunyaStatCount] = {};
    ASSERT_TRUE(SetUpFunyaUnit(unit, kParamAB, stats));
    struct Want {
        uint32_t id;
        uint32_t command;
        uint8_t kind;
        int32_t value;
    };
    const Want want[4] = {{0x71, 501, 6, 7}, {0x72, 502, 2, 9}, {0, 0, 0, 0}, {0x73, 503, 4, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(unit.techniques[i].id, want[i].id) << i;
        EXPECT_EQ(unit.techniques[i].commandId, want[i].command) << i;
        EXPECT_EQ(unit.techniques[i].commandKind, want[i].kind) << i;
        EXPECT_EQ(unit.techniques[i].commandValue, want[i].value) << i;
    }
    cmds->m_commands.Clear();
    cmds->m_steffs.Clear();
    cmds->ClearLoaded();
    technics->m_technics.Clear();
    technics->ClearLoaded();
}

// The unit timers set by the tasks: cooldowns shortened by the tension and scaled by the squad
// leader's factors, the squad motion time from the leader's base time and the member count, and
// the element attack.
TEST_F(FunyaStatsTest, CooldownsAndTheSquadMotionTimeFollowTheLeadersFactors) {
    PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    const FUNYA_SQUAD& squad = *funya->GetSquad(1);
    FUNYA_UNIT& leader = *GetFunyaUnit(squad.members[0]);
    const uint32_t follower = squad.members[1];
    leader.sums.multiplierA = 0.5f;
    leader.sums.multiplierB = 2.0f;
    leader.sums.multiplierC = 0.25f;
    leader.motionBaseTime = 10.0f;
    GetGameDataContainer()->playData.m_Permanent.m_tension_point = 50;  // of 100: factor 1.5

    SetFunyaUnitCooldown(follower, 4.0f, FunyaCooldownKind::Support);
    SetFunyaUnitCooldown(follower, 4.0f, FunyaCooldownKind::Order);
    EXPECT_FLOAT_EQ(GetFunyaUnit(follower)->supportCooldown, 1.5f);
    EXPECT_FLOAT_EQ(GetFunyaUnit(follower)->orderCooldown, 12.0f);
    FUNYA_UNIT_CREATE_INFO alone;
    const uint32_t outside = funya->CreateFunyaUnit(alone);
    SetFunyaUnitCooldown(outside, 4.0f, FunyaCooldownKind::Order);  // no squad: no factor
    EXPECT_FLOAT_EQ(GetFunyaUnit(outside)->orderCooldown, 6.0f);

    SetFunyaSquadMotionTime(follower);
    EXPECT_FLOAT_EQ(GetFunyaUnit(follower)->motionTime, 4.0f);  // (10 - 2) x 0.5
    EXPECT_FLOAT_EQ(CalcFunyaSquadMotionTime(outside), -1.0f);
    GetGameDataContainer()->playData.m_Permanent.m_tension_point = 0;

    leader.stats[7] = 30;
    leader.bonusStats[7] = 5;
    EXPECT_EQ(GetFunyaElementAttack(leader, 2), 35u);
    EXPECT_EQ(GetFunyaElementAttack(leader, 6), 0u);
}

// An engagement starts from out of battle or engaged; a unit already fighting its character only
// takes new blow bytes, and its skill time restarts with a first second blow.
TEST_F(FunyaStatsTest, AnEngagementStartsOnceAndLaterOnlyRenewsItsBlows) {
    FUNYA_UNIT unit;
    EngageFunyaUnit(unit, 77, 3, 1, 0);
    EXPECT_EQ(unit.battleMode, 1);
    EXPECT_EQ(unit.engagedChara, 77u);
    EXPECT_FLOAT_EQ(unit.battleTimers[0], 1.5f);
    EXPECT_FLOAT_EQ(unit.battleTimers[1], 15.0f);
    EXPECT_EQ(unit.battleCounter, 3);
    unit.battleMode = 2;
    unit.battleTimers[1] = 4.0f;
    EngageFunyaUnit(unit, 88, 9, 2, 2);  // another character: nothing
    EXPECT_EQ(unit.engagedChara, 77u);
    EXPECT_EQ(unit.blows[0], 1);
    EngageFunyaUnit(unit, 77, 9, 0, 5);
    EXPECT_EQ(unit.blows[0], 1);
    EXPECT_EQ(unit.blows[1], 5);
    EXPECT_FLOAT_EQ(unit.battleTimers[1], 15.0f);
    unit.battleTimers[1] = 4.0f;
    EngageFunyaUnit(unit, 77, 9, 6, 7);  // the second blow was set: its time runs on
    EXPECT_EQ(unit.blows[0], 6);
    EXPECT_EQ(unit.blows[1], 7);
    EXPECT_FLOAT_EQ(unit.battleTimers[1], 4.0f);
    EXPECT_EQ(unit.battleCounter, 3);
}

}  // namespace
}  // namespace vesk
