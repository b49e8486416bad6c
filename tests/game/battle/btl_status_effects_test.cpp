// The marking status effects: the name lookup, the add-status chance with its forced and bonus
// rules, the landing test's resistance, guard, controlled-character and wet-freeze rules, the
// difficulty rate, the heal handlers' dead-target rule, and the steal and absorb outcomes.
#include "game/battle/fighters/btl_status_effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/orb_mission_state.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Zeroes the whole row first, so any value not set below is 0 in every test. The cast to void*
// keeps compilers from warning about memset on a class type. value1 is the status the row adds;
// the key a test uses to ask for the row is a different number, the name hash in
// FindSteffTestStatus.
AddStatusParam SteffTestRow(uint32_t statusId) {
    AddStatusParam r;
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    r.value1 = statusId;
    r.value2 = kAddStatusStackSeparate;
    r.value4 = 10.0f;
    return r;
}

// "poison" adds status 8 (ailment category 3), "freeze" status 10, "wet" status 2, "bind" 38,
// "ghost" 64.
const AddStatusRecord* FindSteffTestStatus(uint32_t id) {
    // The rows are function statics because each record holds only a pointer to its row, and the
    // status table calls this function again and again through the pointer given to SetSource.
    // Rows built on the stack would be gone after the first call.
    static AddStatusParam poison = SteffTestRow(8);
    static AddStatusParam freeze = SteffTestRow(10);
    static AddStatusParam wet = SteffTestRow(2);
    static AddStatusParam bind = SteffTestRow(38);
    static AddStatusParam ghost = SteffTestRow(64);
    static const AddStatusRecord records[] = {{"poison"_h, 0, &poison, 1}, {"freeze"_h, 0, &freeze, 1},
                                              {"wet"_h, 0, &wet, 1},       {"bind"_h, 0, &bind, 1},
                                              {"ghost"_h, 0, &ghost, 1}};
    for (const AddStatusRecord& r : records) {
        if (r.id == id) return &r;
    }
    // Null is the answer for an unknown key, and the "nothing" rows of the chance and rate tests
    // depend on it.
    return nullptr;
}

// Only status 8 has a display record. Its last field is the category 3 that leads the landing test
// to stat 20, so without this record the resistance rows of the chance test would have nothing to
// act on.
const AddStatusDisplayRecord* FindSteffTestDisplay(uint32_t statusId) {
    static const AddStatusDisplayRecord poison{8, 0, 0, 3};
    return statusId == 8 ? &poison : nullptr;
}

// Packs the values as integers in order and records how many were given, so a handler can tell a
// missing parameter from one that is 0. An empty list gives paramCount 0, which the status 64 test
// uses to leave the factor out. The list must fit into entry.params; the tests pass three values
// at most.
BtlCmdSteffRecord SteffEntry(std::initializer_list<int32_t> params) {
    BtlCmdSteffRecord entry{};
    entry.steffId = 1;
    uint8_t k = 0;
    for (int32_t p : params) entry.params[k++].i = p;
    entry.paramCount = k;
    return entry;
}

// One standard enemy (data slot 1) attacks one party member (data slot 2), both at level 10 with
// 1000 HP. The context points into the fixture's own tables, so a test can change TargetData(),
// Target() or block after SetUp and the next handler call sees it.
class BtlStatusEffectsTest : public ::testing::Test {
public:
    void SetUp() override {
        // The battle parameters are global, so they are reset here and again in TearDown; a value
        // changed by one test would otherwise carry over into the next.
        SetBattleGlobalParamDefaults();
        manager = std::make_unique<CBattleManager>();
        data = std::make_unique<CBtlCharaDataTable>();
        // Both table setters return the table that was installed before. It is kept so that
        // TearDown can put it back before the fixture's own tables are destroyed.
        previousData = SetBtlCharaDataTable(data.get());
        statuses = std::make_unique<BtlAddStatusTable>();
        statuses->SetSource({&FindSteffTestStatus, &FindSteffTestDisplay});
        statuses->Init();
        previousStatuses = SetBtlAddStatusTable(statuses.get());
        attacker = AddFighter(1, kBtlSideStandard, 10);
        target = AddFighter(2, kBtlSideParty, 10);
        // Only the target gets a status slot. GiveTarget adds statuses through it, so this must
        // come after AddFighter has filled in the target's data and before any test calls
        // GiveTarget.
        TargetData().addStatusSlot = statuses->AllocChara(2);
        context.attacker = manager->GetChara(attacker);
        context.attackerData = &data->m_slots[1];
        context.target = manager->GetChara(target);
        context.targetData = &TargetData();
        context.block = &block;
        // A fixed seed gives the counting tests the same rolls on each run, so their bounds cannot
        // fail now and then by chance.
        varo::SeedRandomChannels(11);
    }
    // The global pointer goes back to the earlier status table before this one is terminated, so
    // nothing can reach a terminated table through it.
    void TearDown() override {
        SetBtlAddStatusTable(previousStatuses);
        statuses->Term();
        SetBtlCharaDataTable(previousData);
        SetBattleGlobalParamDefaults();
    }
    // Ties a character record to its data: slot is the index into m_slots as well as the
    // dataHandle stored in the record. The returned value is the manager's handle, not the slot.
    // Both fighters are created as enemies and the side is overwritten afterwards, which is how
    // the party target comes about.
    uint32_t AddFighter(uint16_t slot, uint32_t side, uint8_t level) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        BtlCharaData& d = data->m_slots[slot];
        d.handle = SlotHandle{slot};
        d.level = level;
        d.maxHp = 1000;
        d.curHp = 1000;
        d.maxMp = 100;
        return handle;
    }
    BtlCharaData& TargetData() { return data->m_slots[2]; }
    BtlCharaWork& Target() { return *manager->GetChara(target); }
    // Each call starts from a fresh result, so nothing adds up between calls. The entry need only
    // live until the handler returns, but context.entry keeps the old address; a test that calls a
    // handler directly must set context.entry itself first.
    BTL_DAMAGE_RESULT Run(StatusEffectHook handler, const BtlCmdSteffRecord& entry) {
        BTL_DAMAGE_RESULT r;
        context.entry = &entry;
        handler(&r, &context);
        return r;
    }
    // Puts the status on the target directly, without the landing test, so no roll or guard can
    // stop it. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void GiveTarget(uint32_t key) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = key;
        ASSERT_TRUE(statuses->AddStatus(TargetData().addStatusSlot, request, true));
    }

    std::unique_ptr<CBattleManager> manager;
    std::unique_ptr<CBtlCharaDataTable> data;
    std::unique_ptr<BtlAddStatusTable> statuses;
    CBtlCharaDataTable* previousData = nullptr;
    BtlAddStatusTable* previousStatuses = nullptr;
    uint32_t attacker = 0;
    uint32_t target = 0;
    BtlHitParam block;
    BTL_STEFF_CONTEXT context;
};

// The lookup works on the hash of the name alone. A hash that no handler has, and 0, must both
// give null rather than some default handler.
TEST(BtlStatusEffectNames, NamedHandlersResolveAndUnknownNamesDoNot) {
    for (const char* name : {"BtlStEffHpDamage", "BtlStEffAddStatus", "BtlStEffStealItem", "BtlStEffHpAbsorp",
                             "BtlStEffMpAbsorp", "BtlStEffRevive", "BtlStDodiv02Attack", "BtlStEffChargeBreak"}) {
        EXPECT_NE(FindBattleSteffHandler(varo::CalcNameHash(name)), nullptr) << name;
    }
    EXPECT_EQ(FindBattleSteffHandler(varo::CalcNameHash("BtlStEffNoSuchThing")), nullptr);
    EXPECT_EQ(FindBattleSteffHandler(0), nullptr);
}

// The chance parameter, the target's resistance (poison is category 3, stat 20) and the guards
// decide whether "poison" lands; chance 100 makes the first roll always pass, so only the rules
// decide. The mask shows what was tried whether it landed or not.
TEST_F(BtlStatusEffectsTest, AddStatusLandsByChanceResistanceAndGuards) {
    // params holds the status key and then, if given, the chance; the two rows with 1000 and more
    // are the forced ones. The array is brace-initialised, so the storage behind each
    // initializer_list lives as long as cases does.
    struct Case {
        const char* name;
        std::initializer_list<int32_t> params;
        int32_t resist;
        uint8_t ailmentGuard;
        uint32_t targetSide;
        bool lands;
    };
    const Case cases[] = {
        {"one parameter means chance 100", {static_cast<int32_t>("poison"_h)}, 0, 0, kBtlSideParty, true},
        {"chance 0 counts as 100", {static_cast<int32_t>("poison"_h), 0}, 0, 0, kBtlSideParty, true},
        {"full resistance blocks", {static_cast<int32_t>("poison"_h), 100}, 100, 0, kBtlSideParty, false},
        {"forced passes a partial resistance", {static_cast<int32_t>("poison"_h), 1100}, 90, 0, kBtlSideParty, true},
        {"forced does not pass a full one", {static_cast<int32_t>("poison"_h), 1000}, 100, 0, kBtlSideParty, false},
        {"the ailment guard blocks", {static_cast<int32_t>("poison"_h), 100}, 0, 1, kBtlSideParty, false},
        {"never on the controlled character", {static_cast<int32_t>("poison"_h), 100}, 0, 0, kBtlSideControlled, false},
        {"an unknown key never lands", {static_cast<int32_t>("nothing"_h), 100}, 0, 0, kBtlSideParty, false},
    };
    for (const Case& c : cases) {
        TargetData().stats[20] = c.resist;
        Target().ailmentGuard = c.ailmentGuard;
        Target().sideFlags = c.targetSide;
        const BtlCmdSteffRecord entry = SteffEntry(c.params);
        // Twenty calls per row show that the result comes from a rule and not from a lucky roll.
        for (int roll = 0; roll < 20; ++roll) {
            const BTL_DAMAGE_RESULT r = Run(&BtlStEffAddStatus, entry);
            // addStatusId carries the key of the landed row, the name hash, and not status number
            // 8; 0 means that nothing landed.
            EXPECT_EQ(r.addStatusId != 0, c.lands) << c.name;
            if (c.lands) { EXPECT_EQ(r.addStatusId, "poison"_h) << c.name; }
            const bool known = FindSteffTestStatus(static_cast<uint32_t>(*c.params.begin())) != nullptr;
            // The mask is indexed by status number, so poison is bit 8 of word 0. It is set in the
            // blocked rows too, while the unknown key has no row and therefore no number to mark.
            EXPECT_EQ((r.addStatusMask[0] >> 8) & 1u, known ? 1u : 0u) << c.name;
        }
    }
}

TEST_F(BtlStatusEffectsTest, AChanceOfZeroNeverLandsAndAWetTargetAlwaysFreezesAtFour) {
    // Called directly, a chance of 0 really is 0. It is the handler that turns a 0 parameter into
    // 100, as the chance test above shows.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(TryLandAddStatus("poison"_h, context, 0, true));
    int landed = 0;
    // The dry target is the control: at chance 4 at least one of 50 attempts has to fail.
    // Otherwise the 50 successes on the wet target below would prove nothing.
    for (int i = 0; i < 50; ++i) landed += TryLandAddStatus("freeze"_h, context, 4, false) ? 1 : 0;
    EXPECT_LT(landed, 50);
    GiveTarget("wet"_h);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(TryLandAddStatus("freeze"_h, context, 4, false));
}

TEST_F(BtlStatusEffectsTest, ABindDoesNotLandWhileTheBindGuardHolds) {
    // The first call shows that bind lands at chance 100 when nothing prevents it, so the refusal
    // below can only come from bindGuard. The guard holds even with the last argument set to true.
    EXPECT_TRUE(TryLandAddStatus("bind"_h, context, 100, false));
    Target().bindGuard = 1;
    EXPECT_FALSE(TryLandAddStatus("bind"_h, context, 100, true));
}

// Needs no fighters, only the status rows and the global parameters, so it does without the
// fixture. The miasma and boss rates for difficulty 2 are set to 3.0 and 2.5, both different from
// the 2.0 of a standard enemy, so each expected value shows which rate was picked.
TEST(BtlStatusEffectRates, DifficultyRateByAttackerKindAndStatus) {
    SetBattleGlobalParamDefaults();
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindSteffTestStatus, nullptr});
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    GetBattleGlobalParam().diffLV_AddStatusTimeRateMiasma[2] = 3.0f;
    GetBattleGlobalParam().diffLV_AddStatusTimeRateBoss[2] = 2.5f;
    struct Case {
        uint32_t side;
        uint8_t miasma;
        uint32_t key;
        uint8_t difficulty;
        float rate;
    };
    // The boss with miasma gets 3.0 and not 2.5, so miasma is decided before boss. Difficulty 0, a
    // party attacker, the wet status and an unknown key all leave the rate at 1.0.
    const Case cases[] = {
        {kBtlSideStandard, 0, "poison"_h, 1, 1.5f}, {kBtlSideStandard, 0, "poison"_h, 2, 2.0f},
        {kBtlSideBoss, 0, "poison"_h, 2, 2.5f},     {kBtlSideBoss, 1, "poison"_h, 2, 3.0f},
        {kBtlSideStandard, 0, "poison"_h, 0, 1.0f}, {kBtlSideParty, 0, "poison"_h, 2, 1.0f},
        {kBtlSideStandard, 0, "wet"_h, 2, 1.0f},    {kBtlSideStandard, 0, "nothing"_h, 2, 1.0f},
    };
    for (const Case& c : cases) {
        BtlCharaWork work{};
        work.sideFlags = c.side;
        work.miasma = c.miasma;
        EXPECT_FLOAT_EQ(GetAddStatusDifficultyRate(&work, c.key, c.difficulty), c.rate) << c.side << " " << int(c.difficulty);
    }
    EXPECT_FLOAT_EQ(GetAddStatusDifficultyRate(nullptr, "poison"_h, 2), 1.0f);
    // The local table is destroyed at the end of this test, so the global pointer has to be set
    // back before that.
    SetBtlAddStatusTable(previous);
    SetBattleGlobalParamDefaults();
}

TEST_F(BtlStatusEffectsTest, HealsSkipADeadTargetWhileAReviveRaisesIt) {
    // The amount is the second parameter. A heal is reported as negative damage: 5 gives -5 from
    // the plain handler and -500 from the fixed-value one, which is not cut to the target's 100
    // maximum MP.
    const BtlCmdSteffRecord five = SteffEntry({0, 5});
    EXPECT_EQ(Run(&BtlStEffMpHeal, five).mpDamage, -5);
    EXPECT_EQ(Run(&BtlStEffMpHealFixVal, five).mpDamage, -500);
    const BtlCmdSteffRecord revive = SteffEntry({0, 0, 0});
    EXPECT_EQ(Run(&BtlStEffRevive, revive).hpDamage, 0);  // alive: mode 0 does nothing
    // Zero current HP is all that makes the target dead here. The same entries are then run again,
    // so any change in the results comes from that alone.
    TargetData().curHp = 0;
    EXPECT_EQ(Run(&BtlStEffMpHeal, five).mpDamage, 0);
    EXPECT_EQ(Run(&BtlStEffHpHealFixVal, five).heal, 0);
    const BTL_DAMAGE_RESULT raised = Run(&BtlStEffRevive, revive);
    EXPECT_EQ(raised.hpDamage, -10);  // 1 % of 1000
    EXPECT_EQ(raised.revived, 1);
}

TEST_F(BtlStatusEffectsTest, SelfOnlyEffectsNeedTheAttackerToBeTheTarget) {
    const BtlCmdSteffRecord entry = SteffEntry({1});
    EXPECT_EQ(Run(&BtlStEffSuicideAtk, entry).selfDestruct, 0);
    EXPECT_EQ(Run(&BtlStEffErase, entry).erase, 0);
    // Only the target pointer changes; targetData still belongs to the other fighter. The effects
    // must therefore recognise the attacker by the character record and not by its data.
    context.target = context.attacker;
    const BTL_DAMAGE_RESULT self = Run(&BtlStEffSuicideAtk, entry);
    EXPECT_EQ(self.selfDestruct, 1);
    EXPECT_EQ(self.selfDestructDelay, 1);
}

// The steal chance is per mille: 50 % halved twice for a target 6 levels up is 125 in 1000, and
// a chance of 0 still leaves one in a thousand.
TEST_F(BtlStatusEffectsTest, StealChanceHalvesPerLevelAboveFourAndNeverFallsToZero) {
    // Level 16 against the attacker's 10 is 6 levels up, 2 beyond the free 4, hence two halvings:
    // 500, 250, 125 per mille. Over 8000 tries that makes 1000 hits.
    TargetData().level = 16;
    const auto hits = [&](int32_t chance) {
        const BtlCmdSteffRecord entry = SteffEntry({chance});
        int n = 0;
        for (int i = 0; i < 8000; ++i) {
            const BTL_DAMAGE_RESULT r = Run(&BtlStEffStealItem, entry);
            // A steal is reported as tried on a miss too; stealHit alone tells whether it
            // succeeded, and as 0 or 1 it can simply be summed.
            EXPECT_EQ(r.stealTried, 1);
            n += r.stealHit;
        }
        return n;
    };
    const int half = hits(50);
    // The bounds lie about five standard deviations (some 30 hits each) from 1000. One halving
    // would give about 2000 hits and three about 500, so both would be caught.
    EXPECT_GT(half, 850);  // 1000 expected
    EXPECT_LT(half, 1150);
    const int floor = hits(0);
    EXPECT_GT(floor, 0);  // 8 expected
    EXPECT_LT(floor, 30);
    // At equal level nothing is halved, so 100 % is 1000 per mille and each of the 8000 tries must
    // hit.
    TargetData().level = 10;
    EXPECT_EQ(hits(100), 8000);
}

// No item table draws anything here, so a hitting steal marks the target and every later steal
// reports nothing to steal; whatever the outcome the hit takes no HP.
TEST_F(BtlStatusEffectsTest, StealOutcomesAreFinalForTheTargetAndNeverHurt) {
    BtlCharaWork& thief = *manager->GetChara(attacker);
    BTL_DAMAGE_RESULT missed;
    missed.stealTried = 1;
    missed.hpDamage = 300;
    missed.lethal = 1;
    // ApplyBtlSteal changes the result in place: the 300 damage and the lethal mark are removed
    // and the reaction level becomes 1. A miss marks the thief as done but not the target, which
    // can still be stolen from.
    EXPECT_EQ(ApplyBtlSteal(missed, &thief, Target()), BtlStealOutcome::Missed);
    EXPECT_EQ(missed.hpDamage, 0);
    EXPECT_EQ(missed.reactionLevel, 1);
    EXPECT_EQ(missed.lethal, 0);
    EXPECT_EQ(Target().stolenFrom, 0);
    EXPECT_EQ(thief.stealDone, 1);
    BTL_DAMAGE_RESULT empty;
    empty.stealTried = 1;
    empty.stealHit = 1;
    EXPECT_EQ(ApplyBtlSteal(empty, &thief, Target()), BtlStealOutcome::NothingToSteal);
    EXPECT_EQ(Target().stolenFrom, 1);
    BTL_DAMAGE_RESULT again = empty;
    EXPECT_EQ(ApplyBtlSteal(again, &thief, Target()), BtlStealOutcome::NothingToSteal);
    EXPECT_EQ(thief.stealCount, 0u);
    // With stealTried unset the hit is no steal at all, which is a different outcome from a miss.
    BTL_DAMAGE_RESULT none;
    EXPECT_EQ(ApplyBtlSteal(none, &thief, Target()), BtlStealOutcome::None);
}

TEST_F(BtlStatusEffectsTest, AbsorbsGoToTheRunningCommandAndMpOnlyForEnemies) {
    BTL_CMD_INFO& cmd = manager->m_cmds[3];
    // The low half of the handle is the index 3 of the record and the high half its generation 1.
    // The stale handle 0x20003 names the same record with generation 2, so it must not add
    // anything.
    cmd.handle = 0x10003;
    BTL_DAMAGE_RESULT r;
    r.hpAbsorbRate = 40;
    r.mpAbsorbRate = 7;
    BtlCharaWork& enemy = *manager->GetChara(attacker);
    ApplyBtlAbsorb(*manager, r, &enemy, &Target(), cmd.handle);
    EXPECT_EQ(cmd.hpTotal, 40);
    EXPECT_EQ(cmd.mpTotal, 7);
    // The roles are swapped, so now the party member attacks. HP adds up to 40 + 40 = 80 whichever
    // side attacks, while MP stays at 7.
    ApplyBtlAbsorb(*manager, r, &Target(), &enemy, cmd.handle);  // a party attacker
    EXPECT_EQ(cmd.hpTotal, 80);
    EXPECT_EQ(cmd.mpTotal, 7);
    ApplyBtlAbsorb(*manager, r, &enemy, &Target(), 0x20003);  // a stale command: nothing
    EXPECT_EQ(cmd.hpTotal, 80);
    // The absorb handlers only mark the rates.
    const BtlCmdSteffRecord entry = SteffEntry({25, 2});
    EXPECT_EQ(Run(&BtlStEffHpAbsorp, entry).hpAbsorbRate, 25);
    const BTL_DAMAGE_RESULT mp = Run(&BtlStEffMpAbsorp, entry);
    EXPECT_EQ(mp.mpAbsorbRate, 25);
    EXPECT_EQ(mp.mpAbsorbRate2, 2);
}

// The damage step of status 64 doubles the part damage (no factor given) only on a target that
// carries status 64, and only then reports its orb mission.
TEST_F(BtlStatusEffectsTest, TheStatus64StepDoublesPartDamageOnItsTargetAndReportsItsOrbMission) {
    // The mission state is global, so a copy is taken here and written back as the last step.
    OrbMissionState& orbs = GetOrbMissionState();
    const OrbMissionState kept = orbs;
    // All entries get the same values, with which a single report is enough to set achieved. One
    // call of the step is then visible in the entry.
    for (ORB_MISSION_ENTRY& e : orbs.entries) e = ORB_MISSION_ENTRY{0, 0, 0, {1, 1}, {0, 0}, {1, 1}, 0, 0, 1};
    const BtlCmdSteffRecord entry = SteffEntry({});
    context.entry = &entry;
    BTL_DAMAGE_RESULT r;
    r.partDamage = 10;
    // Called directly because both calls have to work on the same result; Run would start a new
    // one with no part damage. The part damage stays 10 without the status and becomes 20 with it.
    BtlStGhostWallSlayer(&r, &context);
    EXPECT_EQ(r.partDamage, 10);
    EXPECT_EQ(orbs.entries[kOrbMissionStatusDamage].achieved, 0);
    GiveTarget("ghost"_h);
    BtlStGhostWallSlayer(&r, &context);
    EXPECT_EQ(r.partDamage, 20);
    EXPECT_EQ(orbs.entries[kOrbMissionStatusDamage].achieved, 1);
    orbs = kept;
}

}  // namespace
TEST_F(BtlStatusEffectsTest, DodivStagesMarkTheirStageAndLeaveDamageWithoutTechniques) {
    struct Case {
        int32_t stage;
        uint8_t marked;
    };
    // 1 and 99 both mark stage 1 and 100 marks stage 2, so the parameter is a range and not the
    // stage number. 0 and 150 fall outside and mark nothing. The 300 damage must come through
    // unchanged in every row.
    for (const Case c : {Case{1, 1}, Case{99, 1}, Case{100, 2}, Case{200, 0}, Case{150, 0}, Case{0, 0}}) {
        BtlCmdSteffRecord entry = SteffEntry({c.stage});
        BTL_DAMAGE_RESULT r;
        r.hpDamage = 300;
        context.entry = &entry;
        BtlStDodiv01Attack(&r, &context);
        EXPECT_EQ(r.dodivStage, c.marked) << c.stage;  // stage 3 needs a running dodiv finish
        EXPECT_EQ(r.hpDamage, 300) << c.stage;
        EXPECT_EQ(r.critical, 0) << c.stage;
    }
    EXPECT_NE(FindBattleSteffHandler(varo::ConstCrc32("BtlStDodiv01Attack")), nullptr);
}

TEST_F(BtlStatusEffectsTest, RateHandlersOnAPartTakeThePartsShare) {
    // The part's 500 maximum differs from the body's 1000, so the results show which maximum was
    // used: 10 % is 50 for the part and 100 for the body.
    CBattleCharaPartData part;
    part.maxHp = 500;
    context.part = &part;
    context.partFlag = 1;
    const BtlCmdSteffRecord entry = SteffEntry({0, 10});
    const BTL_DAMAGE_RESULT hurt = Run(&BtlStEffHpDamageRate, entry);
    EXPECT_EQ(hurt.hpDamage, 100);  // 10 % of the body's 1000 as well
    EXPECT_EQ(hurt.partDamage, 50);
    const BTL_DAMAGE_RESULT healed = Run(&BtlStEffHpHealRate, entry);
    EXPECT_EQ(healed.hpDamage, 0);  // a part heal leaves the body alone
    EXPECT_EQ(healed.partDamage, -50);
    EXPECT_EQ(healed.heal, 1);
}

// Whole percentages of whole maxima heal exactly (a single-precision hundredth lies just below
// 0.01 and used to lose one point); a fractional result is truncated.
TEST_F(BtlStatusEffectsTest, RateHealsGiveTheExactPercentageOfTheMaximum) {
    struct Case {
        uint32_t max;
        int32_t percent;
        float override;
        int32_t heal;
    };
    // 1 % of 99 is 0.99 and gives 0; 50 % of 999 is 499.5 and gives 499. In the fifth row the
    // override 12.5 replaces the 5 %, so 1000 gives 125 and not 50; an override of 0 means that
    // the parameter counts.
    const Case cases[] = {{1000, 10, 0.0f, 100}, {1000, 33, 0.0f, 330}, {99, 1, 0.0f, 0},   {700, 30, 0.0f, 210},
                          {1000, 5, 12.5f, 125}, {1000, 0, 0.0f, 0},    {999, 50, 0.0f, 499}};
    for (const Case& k : cases) {
        // One maximum drives both the HP and the MP handler. Current HP stays at 1000, which keeps
        // the target alive and also shows that the heal is not cut to the HP missing: a full
        // target still reports 100 for 10 % of 1000.
        TargetData().maxHp = k.max;
        TargetData().maxMp = k.max;
        block.healRateOverride = k.override;
        const BtlCmdSteffRecord entry = SteffEntry({0, k.percent});
        EXPECT_EQ(Run(&BtlStEffHpHealRate, entry).hpDamage, -k.heal) << k.max << " " << k.percent;
        EXPECT_EQ(Run(&BtlStEffMpHealRate, entry).mpDamage, -k.heal) << k.max << " " << k.percent;
    }
    block.healRateOverride = 0.0f;
    TargetData().maxHp = 2000000000u;  // 150 % of it saturates instead of wrapping into damage
    // 150 % of 2,000,000,000 is 3,000,000,000, above the 2,147,483,647 an int32_t can hold.
    EXPECT_EQ(Run(&BtlStEffHpHealRate, SteffEntry({0, 150})).hpDamage, -INT32_MAX);
}

}  // namespace vesk
