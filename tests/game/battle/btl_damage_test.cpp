// The damage of a hit: the formula with its defence, level, element, critical, party and scale
// rates in their truncating order; the entry walk's target filters and stale handles; the
// random spread's bounds and the critical roll; the difficulty tables; the guard geometry and
// the saturating float-to-integer step.
#include "game/battle/hits/btl_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The tests build a small fight, one attacker and one target with known stats, and run a single
// hit entry through the damage calculation. This lookup stands in for the effect table and knows
// two ids, one for HP and one for MP damage; other ids get no handler. The fixture installs it and
// its own character table globally and restores both afterwards. With the random spread switched
// off the expected damages are exact, so each case changes one or two inputs from the same base of
// 2967. Further tests call the rate, guard, stat and truncation helpers directly.
StatusEffectHook DamageTestLookup(uint32_t id) {
    switch (id) {
    case 1000: return &BtlStEffHpDamage;
    case 1001: return &BtlStEffMpDamage;
    default: return nullptr;
    }
}

// Lays out the parameters as the damage handlers read them: 0 is the kind (0 uses physPower, 2
// uses magicPower), 1 the rate and 2 the critical class. The type tells how the value is stored, 0
// for an integer and 2 for a float. The filter goes into byteValue and decides whom the entry may
// hit.
BtlCmdSteffRecord MakeEntry(int32_t id, uint8_t filter, int32_t kind, float rate, int32_t criticalClass) {
    BtlCmdSteffRecord entry{};
    entry.steffId = id;
    entry.params[0].i = kind;
    entry.params[0].type = 0;
    entry.params[1].f = rate;
    entry.params[1].type = 2;
    entry.params[2].i = criticalClass;
    entry.params[2].type = 0;
    entry.paramCount = 3;
    entry.byteValue = filter;
    return entry;
}

// The members are public because the case tables use lambdas that reach them through a
// BtlDamageTest reference; a derived test class may not use protected members that way.
class BtlDamageTest : public ::testing::Test {
public:
    void SetUp() override {
        previousLookup = SetBtlSteffLookup(&DamageTestLookup);
        // Saved here and not in Reset, which runs again for each table case: a later run would
        // save the fixture's own table as the previous one.
        previousTable = GetBtlCharaDataTable();
        Reset();
    }
    // A fresh pair of fighters, block and tuning (each case of a table starts from it).
    void Reset() {
        SetBattleGlobalParamDefaults();
        GetBattleGlobalParam().damageRandomPercent = 0;  // the spread off: exact numbers
        manager = std::make_unique<CBattleManager>();
        // The assignment destroys the table of the previous case, so the global has to be pointed
        // at the new one before any fighter is looked up.
        table = std::make_unique<CBtlCharaDataTable>();
        SetBtlCharaDataTable(table.get());
        block = BtlHitParam{};
        attr = BTL_HIT_ATTR{};
        hit = BTL_HIT_SUBJECT{};
        // The manager is new, so handles from before a Reset mean nothing and both are taken
        // again.
        attacker = AddFighter(1, kBtlSideParty, 10);
        target = AddFighter(2, kBtlSideStandard, 10);
        TargetData().stats[5] = 50;
        AttackerData().stats[5] = 50;
        entry = MakeEntry(1000, 3, 0, 1.0f, 0);
        // Points at the member, so a test that changes or reassigns entry later changes what the
        // block carries without attaching it again. The attr member is different: a test that
        // needs it must set block.attr itself.
        block.steffs = &entry;
        block.steffCount = 1;
        block.physPower = 100;
        block.level = 10;
        block.forcedCritical = 0;
        hit.attacker = attacker;
        hit.targetId = target;
        hit.targetKind = kHitTargetChara;
        // A seed whose first rolls give no critical at a chance of 0.
        varo::SeedRandomChannels(7);
    }
    // Runs before the members are destroyed, so the global table pointer is moved off the
    // fixture's table in time.
    void TearDown() override {
        SetBtlCharaDataTable(previousTable);
        SetBtlSteffLookup(previousLookup);
        SetBattleGlobalParamDefaults();
    }
    // Ties a fighter to its data: the slot number is the work's dataHandle, the index into the
    // table and the data's own handle, and the three must agree. The 100000 HP is far above the
    // largest blow in these tests, 29675, so a hit is lethal only where a test lowers curHp.
    uint32_t AddFighter(uint16_t slot, uint32_t side, uint8_t level) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        BtlCharaData& data = table->m_slots[slot];
        data.handle = SlotHandle{slot};
        data.level = level;
        data.maxHp = 100000;
        data.curHp = 100000;
        data.maxMp = 200;
        data.curMp = 200.0f;
        return handle;
    }
    // Names slot 1, not the role in the hit. Once a case swaps the attacker and target ids, this
    // is the data of the fighter being struck.
    BtlCharaData& AttackerData() { return table->m_slots[1]; }
    BtlCharaData& TargetData() { return table->m_slots[2]; }
    BtlCharaWork& Target() { return *manager->GetChara(target); }
    // Returns 1 when an entry ran, even if the damage was then cleared to 0, and 0 when the entry
    // was skipped or a fighter could not be resolved.
    uint8_t Calc(BTL_DAMAGE_RESULT& result) { return CalcBtlHitResult(*manager, result, hit, block); }

    BtlSteffLookupFn previousLookup = nullptr;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CBattleManager> manager;
    std::unique_ptr<CBtlCharaDataTable> table;
    uint32_t attacker = 0;
    uint32_t target = 0;
    BtlCmdSteffRecord entry{};
    BtlHitParam block;
    BTL_HIT_ATTR attr;
    BTL_HIT_SUBJECT hit;
};

// Power 100, defence 50: 100 x 30 - 50 x 0.65 = 2967.5, truncated once the chain is through.
TEST_F(BtlDamageTest, TheFormulaAndTheModifierChainTruncateInTheirOrder) {
    struct Case {
        const char* name;
        void (*setup)(BtlDamageTest&);
        int32_t hp;
        uint8_t critical;
        uint8_t elementWeak;
    };
    // The level rate comes before the first truncation: five levels give 2967.5 x 6 = 17805, where
    // 2967 x 6 would be 17802. The element, critical and party rates come after it: a weak target
    // takes 2967 x 1.5 = 4450.5, so 4450, where the untruncated value would give 4451.
    const Case cases[] = {
        {"plain", [](BtlDamageTest&) {}, 2967, 0, 0},
        {"five levels above", [](BtlDamageTest& t) { t.TargetData().level = 5; }, 17805, 0, 0},
        {"magic against magic defence",
         [](BtlDamageTest& t) {
             // Kind 2 switches both sides of the formula: 200 x 30 - 100 x 0.65 = 5935, with
             // stats[6] as the defence.
             t.entry = MakeEntry(1000, 3, 2, 1.0f, 0);
             t.block.magicPower = 200;
             t.TargetData().stats[6] = 100;
         },
         5935, 0, 0},
        {"defence above power floors at 1", [](BtlDamageTest& t) { t.block.physPower = 1; }, 1, 0, 0},
        {"half the rate", [](BtlDamageTest& t) { t.entry.params[1].f = 0.5f; }, 1483, 0, 0},
        {"fire on a half-resistant target",
         [](BtlDamageTest& t) {
             t.attr.element = 1;
             t.block.attr = &t.attr;
             // Element 1 is resisted through stats[12], in percent: 50 leaves half of 2967, which
             // is 1483. A negative value, as in the next case, raises the damage and also sets
             // elementWeak.
             t.TargetData().stats[12] = 50;
         },
         1483, 0, 0},
        {"fire on a weak target",
         [](BtlDamageTest& t) {
             t.attr.element = 1;
             t.block.attr = &t.attr;
             t.TargetData().stats[12] = -50;
         },
         4450, 0, 1},
        {"forced critical", [](BtlDamageTest& t) { t.block.forcedCritical = 1; }, 4450, 1, 0},
        {"critical chance 100 always hits",
         [](BtlDamageTest& t) {
             // Critical class 5 and a bonus of 50 together bring the chance to 100, so the result
             // does not depend on the roll.
             t.entry = MakeEntry(1000, 3, 0, 1.0f, 5);
             t.block.criticalBonus = 50;
         },
         4450, 1, 0},
        {"party member hit by an enemy",
         [](BtlDamageTest& t) {
             // The enemy now strikes the party member: 2967 x 0.7 = 2076.9, truncated to 2076. The
             // defence is read from slot 1, the fighter now being struck.
             std::swap(t.hit.attacker, t.hit.targetId);
             t.entry.byteValue = 3;
             t.AttackerData().stats[5] = 50;
         },
         2076, 0, 0},
        // trunc(trunc(2967 x 0.7) x 1.5) = 3114, where one truncation at the end would give 3115.
        {"a critical on a party member truncates after each rate",
         [](BtlDamageTest& t) {
             std::swap(t.hit.attacker, t.hit.targetId);
             t.entry.byteValue = 3;
             t.AttackerData().stats[5] = 50;
             t.block.forcedCritical = 1;
         },
         3114, 1, 0},
        {"scaled by 0.5", [](BtlDamageTest& t) {
             t.block.scaleEnabled = 1;
             t.block.scale = 0.5f;
         },
         1483, 0, 0},
        {"a tiny scale keeps 1", [](BtlDamageTest& t) {
             t.block.scaleEnabled = 1;
             // 2967 x 0.000001 truncates to 0, and the step then raises it back to 1.
             t.block.scale = 1e-6f;
         },
         1, 0, 0},
    };
    for (const Case& c : cases) {
        // Runs before the setup, so nothing a former case changed in the block, the fighters or
        // the tuning carries over.
        Reset();
        c.setup(*this);
        BTL_DAMAGE_RESULT result;
        ASSERT_EQ(Calc(result), 1) << c.name;
        EXPECT_EQ(result.hpDamage, c.hp) << c.name;
        EXPECT_EQ(result.critical, c.critical) << c.name;
        EXPECT_EQ(result.elementWeak, c.elementWeak) << c.name;
        EXPECT_EQ(result.hpComputed, 1) << c.name;
    }
}

TEST_F(BtlDamageTest, FiltersAndStaleHandlesDealNothing) {
    BTL_DAMAGE_RESULT result;
    entry.byteValue = 2;  // allies only: the enemy is skipped
    EXPECT_EQ(Calc(result), 0);
    EXPECT_EQ(result.hpDamage, 0);
    entry.byteValue = 3;
    entry.steffId = 4242;  // no handler: skipped
    EXPECT_EQ(Calc(result), 0);
    entry.steffId = 1000;
    // Changes the upper half of the handle and keeps the lower, so it names the same place but no
    // longer matches the fighter there.
    hit.targetId = target + 0x10000;  // a later generation
    EXPECT_EQ(Calc(result), 0);
    hit.targetId = target;
    // The fighter resolves again, but a dataHandle of 0 leads to no character data, and the hit is
    // dropped as well.
    Target().dataHandle = 0;
    EXPECT_EQ(Calc(result), 0);
    EXPECT_EQ(result.hpDamage, 0);
    // Filter 9 runs on anyone but the attacker itself, 8 always.
    Target().dataHandle = 2;
    entry.byteValue = 9;
    EXPECT_EQ(Calc(result), 1);
    hit.targetId = attacker;
    BTL_DAMAGE_RESULT self;
    EXPECT_EQ(Calc(self), 0);
    entry.byteValue = 8;
    EXPECT_EQ(Calc(self), 1);
}

TEST_F(BtlDamageTest, LethalHitsAreMarkedUnlessAFloorOrInvincibilityHolds) {
    // Far below the 2967 the blow deals, so the plain hit is marked lethal.
    TargetData().curHp = 100;
    BTL_DAMAGE_RESULT lethal;
    Calc(lethal);
    EXPECT_EQ(lethal.lethal, 1);
    // A floor of 0 percent is already a floor: the lethal mark goes while the damage stays at the
    // full 2967. The -1 set further down means no floor, so the last hit tests invincibility
    // alone.
    Target().hpFloorPercent = 0.0f;
    BTL_DAMAGE_RESULT floored;
    Calc(floored);
    EXPECT_EQ(floored.lethal, 0);
    EXPECT_EQ(floored.hpDamage, 2967);
    Target().hpFloorPercent = -1.0f;
    Target().invincible = 1;
    BTL_DAMAGE_RESULT invincible;
    Calc(invincible);
    EXPECT_EQ(invincible.lethal, 0);
}

// Both ways end at 0 damage but differ in hpComputed. The nullify flag leaves it 0, while immunity
// with immuneKeepsResult leaves it 1. The flag is cleared in between so that the second hit shows
// immunity by itself.
TEST_F(BtlDamageTest, TheNullifyFlagAndImmunityClearTheDamage) {
    attr.flags = kHitAttrNullify;
    block.attr = &attr;
    BTL_DAMAGE_RESULT nullified;
    EXPECT_EQ(Calc(nullified), 1);
    EXPECT_EQ(nullified.hpDamage, 0);
    EXPECT_EQ(nullified.hpComputed, 0);
    attr.flags = 0;
    Target().immune = 1;
    Target().immuneKeepsResult = 1;
    BTL_DAMAGE_RESULT immune;
    Calc(immune);
    EXPECT_EQ(immune.hpDamage, 0);
    EXPECT_EQ(immune.hpComputed, 1);
}

TEST_F(BtlDamageTest, MpDamageTakesAShareOfMaxMpAndStillDealsHpDamage) {
    // For the MP handler the rate is a percentage of maxMp: 10 percent of 200 is 20. The HP
    // formula takes the same 10 as a factor before truncating, 2967.5 x 10 = 29675.
    entry = MakeEntry(1001, 3, 0, 10.0f, 0);
    BTL_DAMAGE_RESULT result;
    ASSERT_EQ(Calc(result), 1);
    EXPECT_EQ(result.mpDamage, 20);
    EXPECT_EQ(result.hpDamage, 29675);  // the rate 10 multiplies the HP formula too
}

TEST_F(BtlDamageTest, TheRandomSpreadStaysWithinItsPercentAndAZeroChanceStillCrits) {
    // The fixture switches the spread off, so this test has to turn it on. Five percent either way
    // of 2967.5 allows 2819 to 3115.
    GetBattleGlobalParam().damageRandomPercent = 5;
    int32_t low = std::numeric_limits<int32_t>::max();
    int32_t high = 0;
    int criticals = 0;
    for (int i = 0; i < 2000; ++i) {
        BTL_DAMAGE_RESULT result;
        Calc(result);
        const int32_t base = result.critical != 0 ? result.hpDamage * 2 / 3 : result.hpDamage;
        criticals += result.critical;
        // Criticals are kept out of the bounds: dividing the truncated damage by 1.5 does not give
        // back the exact value before the critical.
        if (result.critical == 0) {
            low = std::min(low, base);
            high = std::max(high, base);
        }
    }
    EXPECT_GE(low, static_cast<int32_t>(2967.5f * 0.95f));
    EXPECT_LE(high, static_cast<int32_t>(2967.5f * 1.05f));
    EXPECT_GT(high - low, 200);  // the spread is used
    // At 1 in 101, about 20 of the 2000 hits are critical, well inside both limits.
    EXPECT_GT(criticals, 0);  // 1 in 101
    EXPECT_LT(criticals, 80);
}

TEST_F(BtlDamageTest, AttackerParamsTakeTheEffectiveStatsAndLevel) {
    // CalcAttackerParams takes a handle but no manager and resolves it through the global one,
    // which therefore has to be this fixture's.
    CBattleManager* previous = SetBattleManager(manager.get());
    AttackerData().stats[2] = 120;
    // The passive rate is a percentage, 120 x 150 / 100 = 180, so physPower shows the effective
    // stat and not the raw 120.
    AttackerData().passiveRate[2] = 150;
    AttackerData().stats[3] = 7;
    AttackerData().stats[4] = 40;
    AttackerData().level = 33;
    BtlHitParam built;
    built.attackRate = 2.0f;
    CalcAttackerParams(0, attacker, built);
    EXPECT_EQ(built.physPower, 180u);
    EXPECT_EQ(built.thirdPower, 7u);
    EXPECT_EQ(built.magicPower, 40u);
    EXPECT_EQ(built.level, 33u);
    EXPECT_FLOAT_EQ(built.attackRate, 2.0f);  // rates are left as they are
    BtlHitParam stale;
    CalcAttackerParams(0, attacker + 0x10000, stale);
    // A handle that no longer resolves leaves the block as it was built, with no power.
    EXPECT_EQ(stale.physPower, 0u);
    SetBattleManager(previous);
}

// The record points at the parameter row, so both are static and outlive the call. The row is
// zeroed as a whole first, which makes the fields not set here 0. Ids other than "armour" get
// null.
const AddStatusRecord* FindArmourRecord(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = 63;
        r.value2 = kAddStatusStackSeparate;
        r.value4 = 10.0f;
        r.value5 = 100.0f;  // armour power
        return r;
    }();
    static const AddStatusRecord record{"armour"_h, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

TEST_F(BtlDamageTest, ArmourKeepsAHeavyReactionToAFlinchUntilThePowerPassesIt) {
    attr.reactionLevel = 4;
    attr.reactionPowerBonus = 50;
    block.attr = &attr;
    BTL_DAMAGE_RESULT heavy;
    Calc(heavy);
    EXPECT_EQ(heavy.reactionLevel, 4);
    auto statuses = std::make_unique<BtlAddStatusTable>();
    // The source is set and the table initialised before a slot is taken and a status added, since
    // the status id is looked up through that source.
    statuses->SetSource({&FindArmourRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    // The damage code finds the target's statuses through this slot number and the global status
    // table, so both must be in place before the next hit.
    TargetData().addStatusSlot = statuses->AllocChara(2);
    BTL_ADD_STATUS_REQ armour;
    armour.addStatusId = "armour"_h;
    ASSERT_TRUE(statuses->AddStatus(TargetData().addStatusSlot, armour, true));
    BTL_DAMAGE_RESULT held;
    Calc(held);
    EXPECT_EQ(held.reactionLevel, 1);
    // The armour power is 100: a bonus of 50 stayed below it and the reaction fell to 1, while 150
    // passes it and the full level 4 comes through.
    attr.reactionPowerBonus = 150;
    BTL_DAMAGE_RESULT passed;
    Calc(passed);
    EXPECT_EQ(passed.reactionLevel, 4);
    // The global is put back before the table is terminated and destroyed, so it never refers to
    // an ended table.
    SetBtlAddStatusTable(previous);
    statuses->Term();
}

TEST(BtlDamageRates, DifficultyRatesFollowSidesRanksAndMiasma) {
    SetBattleGlobalParamDefaults();
    BtlCharaWork party{};
    party.sideFlags = kBtlSideParty;
    BtlCharaWork player{};
    player.sideFlags = kBtlSideControlled;
    BtlCharaWork enemy{};
    enemy.sideFlags = kBtlSideStandard;
    BtlCharaWork boss{};
    boss.sideFlags = kBtlSideBoss;
    BtlCharaWork miasmaBoss{};
    miasmaBoss.sideFlags = kBtlSideBoss;
    miasmaBoss.miasma = 1;
    struct Case {
        const BtlCharaWork* attacker;
        const BtlCharaWork* target;
        uint8_t difficulty;
        float rate;
    };
    // The rate depends on the pair: the party against enemies weakens with difficulty, while
    // enemies against the party grow stronger. A null attacker is rated like the party. The
    // controlled character takes more than a party member, and a boss hits harder than an ordinary
    // enemy unless miasma selects its own rates. Enemy against enemy stays at 1.0.
    const Case cases[] = {
        {&party, &enemy, 0, 1.0f},         {&party, &enemy, 1, 0.85f},      {&party, &enemy, 2, 0.7f},
        {nullptr, &boss, 2, 0.7f},         {&enemy, &party, 1, 1.25f},      {&enemy, &player, 2, 1.8f},
        {&boss, &player, 2, 3.6f},         {&miasmaBoss, &player, 1, 1.2f}, {&miasmaBoss, &party, 2, 1.25f},
        {&enemy, &enemy, 2, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GetDifficultyDamageRate(c.attacker, c.target, c.difficulty), c.rate)
            << int(c.difficulty) << " " << c.rate;
    }
    // Changing entry 0 has no effect on this pair: difficulty 0 still gives 1.0.
    GetBattleGlobalParam().diffLV_EnemyDamageRate[0] = 9.0f;
    EXPECT_FLOAT_EQ(GetDifficultyDamageRate(&party, &enemy, 0), 1.0f);
}

// At yaw 0 the target looks along +z, so the point in front is 0 degrees off and the one behind
// 180, beyond the arc. Turning by pi brings the same point to the front.
TEST(BtlDamageRates, GuardGeometryUsesTheFacingArcAndTheBack) {
    SetBattleGlobalParamDefaults();
    const varo::TVector3 origin(0.0f, 0.0f, 0.0f);
    const varo::TVector3 front(0.0f, 0.0f, 5.0f);
    const varo::TVector3 side(5.0f, 0.0f, 0.0f);
    const varo::TVector3 behind(0.0f, 0.0f, -5.0f);
    EXPECT_TRUE(IsGuardFacing(origin, 0.0f, front));
    EXPECT_TRUE(IsGuardFacing(origin, 0.0f, side));  // 90 degrees lies in the 120-degree half arc
    EXPECT_FALSE(IsGuardFacing(origin, 0.0f, behind));
    EXPECT_TRUE(IsGuardFacing(origin, 3.14159265f, behind));  // turned around
    EXPECT_TRUE(IsBehindTarget(origin, 0.0f, behind));
    EXPECT_FALSE(IsBehindTarget(origin, 0.0f, front));
}

// Truncation is toward zero, so -3.7 gives -3 and not -4. Converting 3.0e9 or a NaN with a plain
// cast is undefined in C++, so the step has to handle them itself: out-of-range values stop at the
// integer limits and a NaN becomes 0.
TEST(BtlDamageRates, TheFloatStepSaturatesInsteadOfWrapping) {
    EXPECT_EQ(TruncDamage(2967.9f), 2967);
    EXPECT_EQ(TruncDamage(-3.7f), -3);
    EXPECT_EQ(TruncDamage(3.0e9f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncDamage(-3.0e9f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TruncDamage(std::nanf("")), 0);
}

TEST(BtlDamageRates, EffectiveStatsMultiplyTheirLayersWithoutOverflow) {
    BtlCharaData data;
    data.stats[2] = 100;
    data.passiveAdd[2] = 20;
    data.passiveRate[2] = 150;
    data.statusLayer[2] = 50;
    EXPECT_EQ(CalcBtlCharaStat2(data), 90);  // 120 x 150 x 50 / 10000
    // The product 65535 x 1000 x 1000 is about 6.5e10, beyond 32 bits, though the result after
    // dividing by 10000 fits. The multiplication needs a wider type.
    data.stats[5] = 65535;
    data.passiveRate[5] = 1000;
    data.statusLayer[5] = 1000;
    EXPECT_EQ(CalcBtlCharaStat5(data), 6553500);
    // This stat adds its layers where the others multiply them: 5 + 1 + 2 + 3 and the bonus 4 make
    // 15.
    data.stats[10] = 5;
    data.passiveAdd[10] = 1;
    data.passiveRate[10] = 2;
    data.statusLayer[10] = 3;
    EXPECT_EQ(CalcBtlCharaStat10WithBonus(data, 4), 15);
    // Resistance is capped at 100 percent, so 150 does not turn into a negative rate that would
    // heal.
    data.stats[12] = 150;
    EXPECT_EQ(CalcBtlCharaElementResist(data, 1), 100);
}

}  // namespace
TEST_F(BtlDamageTest, ShotsGlanceOffASphereAndTheArmouredBossIsMarked) {
    block.kinds.attackKind = 2;
    Target().fpMode = "SPHERE_MODE"_h;
    BTL_DAMAGE_RESULT shot;
    Calc(shot);
    EXPECT_EQ(shot.hpDamage, 0);
    EXPECT_EQ(shot.hpComputed, 0);
    block.kinds.attackKind = 4;  // an area blow still lands
    BTL_DAMAGE_RESULT area;
    Calc(area);
    EXPECT_EQ(area.hpDamage, 2967);

    // Removes the sphere mode and the attack kind set above, so the marking of the boss is seen
    // with an ordinary blow.
    Reset();
    TargetData().paramHash = "para_cb00320"_h;
    BTL_DAMAGE_RESULT boss;
    Calc(boss);
    EXPECT_EQ(boss.specialTarget, 1);
    EXPECT_EQ(boss.specialHit, 0);
    EXPECT_EQ(boss.hpDamage, 2967);  // without status 59 an ordinary hit gets through
}

TEST(BtlDamageEntryTest, AttackKindAndPartElementRates) {
    BtlCmdSteffRecord entry = MakeEntry(1022, 3, 0, 1.0f, 0);
    // Truncates to 257, which is 0x101, and its low byte is 1. Id 1022 carries the attack kind; an
    // entry with another id, or no entry, answers 0.
    entry.params[0].f = 257.9f;
    entry.params[0].type = 2;
    EXPECT_EQ(GetAttackKind(&entry), 1);  // truncated, low byte
    entry.steffId = 1001;
    EXPECT_EQ(GetAttackKind(&entry), 0);
    EXPECT_EQ(GetAttackKind(nullptr), 0);

    CBattleCharaPartData part;
    part.elementResist[1] = 25;
    // Both readers cap it: the resistance reads as 100 and the rate as 0.0, where an uncapped 200
    // would give -1.0. An element with no resistance set, like 6, keeps the rate at 1.0.
    part.elementResist[2] = 200;
    EXPECT_FLOAT_EQ(GetPartElementDamageRate(part, 1), 0.75f);
    EXPECT_FLOAT_EQ(GetPartElementDamageRate(part, 2), 0.0f);  // at most 100 percent resisted
    EXPECT_FLOAT_EQ(GetPartElementDamageRate(part, 6), 1.0f);
    EXPECT_EQ(GetPartElementResist(part, 2), 100u);
    EXPECT_EQ(GetPartElementResist(part, 9), 0u);
}

}  // namespace vesk
