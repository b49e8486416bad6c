// The army's progress and rewards: hard-mode level scaling, the party level, the kingdom research
// queries, experience and gold with their bonuses and announcements, level-ups over the player's
// units, the item list and its grant, and the reward draw of a won battle.
#include "game/army/army_rewards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_progress.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/items/item_config.h"
#include "game/field/hud/world_hud.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/info_queue.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Ids shared between the fixture and the tests. SetUp links the hero to its base and stats, and
// every character made here is that hero. The mission hash is both the record's key and the
// manager's current mission id.
constexpr uint32_t kRewardHero = 0x3101;
constexpr uint32_t kRewardHeroBase = 0x3201;
constexpr uint32_t kRewardMission = "mi_reward"_h;

// A copy of one queued announcement: its kind and the first three values of its message. Being a
// copy, it stays readable after the queue is cleared. What the values mean depends on the kind:
// gold puts the amount in v[0], while a level-up puts a text id in v[0], the unit's mission id in
// v[1] and the new level in v[2].
struct ArmyAnnounce {
    uint32_t kind;
    uint32_t v[3];
};

// Gives each test a fresh battle, empty announcement queues, default tuning and one hero type with
// known stats. The tests fill in only the tables they need, then read results from the battle
// data, the battle manager, the play data and the announcement log.
class ArmyRewardsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        InitInfoQueues(*world);
        // The tuning is reached through a global accessor and the gold test overwrites it, so each
        // test starts from the defaults.
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        root.SetCharaParams({{kRewardHero, kRewardHeroBase, &battle}});
        root.SetCharaBases({kRewardHeroBase});
        for (uint32_t i = 0; i < kCharaStatCount; ++i) {
            battle.level1[i] = 10;
            battle.level99[i] = 990;
        }
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        // A fixed seed makes the gold, drop and reward draws repeat from run to run.
        varo::SeedRandomChannels(11);
    }
    // The battle manager and the tables are reached from outside the fixture, so the mission id
    // and the lists are reset here, before the base fixture goes down.
    void TearDown() override {
        ReleaseArmyBattleData();
        GetArmyBattleManager().m_missionId = 0;
        Common().ClearLists();
        Common().ClearLoaded();
        MissionTable().ClearLists();
        MissionTable().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleCommonInfo& Common() {
        return *root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    }
    GDSArmyBattleMissionInfo& MissionTable() {
        return *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    }
    // The current mission with its recommended level, hard-mode bonus, reward switch and rank.
    void SetMission(uint8_t recommended, uint8_t bonus, uint8_t rewards, uint8_t rank) {
        // Starts from a blank record so that a second call within one test carries nothing over
        // from the first.
        mission = ArmyBattleMissionRecord{};
        mission.v1 = kRewardMission;
        mission.v13 = recommended;
        mission.v14 = bonus;
        mission.f21 = rewards;
        mission.v31 = rank;
        MissionTable().m_missions.Init(&mission, 1);
        MissionTable().MarkLoaded(nullptr, 0);
        // The mission is looked up by this id, so it has to equal the record's key. The hard-mode
        // test changes it afterwards to get a mission without a record.
        GetArmyBattleManager().m_missionId = kRewardMission;
    }
    // A player unit in slot `slot` led by a new character of `level`.
    ARMY_BTL_UNIT& AddPlayerUnit(uint32_t slot, uint8_t level) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        // The mission id follows the slot, so slot 0 is 100 and slot 1 is 101. Level-up
        // announcements carry this id, which is how the tests tell the units apart.
        unit.missionId = 100 + slot;
        unit.charaStatus = CreateCharaStatus(3, kRewardHero, level).value;
        // Storing the handle here is what makes the unit one of the player's, beside its entry in
        // the unit table.
        data->m_playerUnit[slot] = unit.handle;
        return unit;
    }
    // Reads the level from the character status, not from the unit's own copy, and keeps only the
    // low byte of nowLv. The reward test checks both places.
    uint8_t LevelOf(const ARMY_BTL_UNIT& unit) {
        return static_cast<uint8_t>(GetCharaStatus(CharaHandle{unit.charaStatus})->status->nowLv & 0xFFu);
    }
    // Copies the pending announcements in queue order and then empties the queue, so each call
    // returns only what was queued since the last one. Values are copied before the clear because
    // the messages belong to the queue.
    std::vector<ArmyAnnounce> Announced() {
        std::vector<ArmyAnnounce> out;
        InfoQueue& log = world->GetInfoQueue(kInfoQueueAnnounceLog);
        for (const INFO_QUEUE_ENTRY* e = log.pending; e != nullptr; e = e->next) {
            const auto* m = static_cast<const ANNOUNCE_LOG_MESSAGE*>(e->data);
            out.push_back({e->kind, {m->values[0], m->values[1], m->values[2]}});
        }
        ClearInfoQueue(log);
        return out;
    }
    CPlayData::PERMANENT& Play() { return root.Data().playData.m_Permanent; }

    // The character and mission tables are given the addresses of these two records, so they are
    // members and outlive the test body.
    BattleParamRecord battle{};
    ArmyBattleMissionRecord mission{};
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyRewardsTest, HardModeRaisesLevelsByThePartysLeadAndTheBonusWithinOneToNinetyNine) {
    struct Case {
        uint8_t base, party, recommended, bonus, expected;
    };
    // The result is base + max(0, party - recommended) + bonus, held to 1..99. So 10 + 5 + 3 = 18;
    // a party below the recommended level adds no lead, 10 + 0 + 3 = 13; 98 + 40 + 5 = 143 becomes
    // 99; and 0 becomes 1. The last case sums to 765, which would wrap in eight bits.
    for (const Case& c : {Case{10, 30, 25, 3, 18}, Case{10, 20, 25, 3, 13}, Case{98, 60, 20, 5, 99}, Case{0, 0, 0, 0, 1},
                          Case{255, 255, 0, 255, 99}}) {
        // The int conversion prints the level as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(CalcArmyScaledLevel(c.base, c.party, c.recommended, c.bonus), c.expected) << int{c.base};
    }
    SetMission(25, 3, 1, 1);
    data->m_partyLevel = 30;
    EXPECT_EQ(GetArmyMissionLevel(10), 10);  // not hard mode
    data->m_hardMode = 1;
    EXPECT_EQ(GetArmyMissionLevel(10), 18);
    GetArmyBattleManager().m_missionId = "mi_other"_h;  // no record
    EXPECT_EQ(GetArmyMissionLevel(10), 10);
}

TEST_F(ArmyRewardsTest, ThePartyLevelIsTheMeanOfTheMembersInTheFirstFourSlots) {
    auto& members = root.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    EXPECT_EQ(CalcArmyPartyLevel(), 1);  // nobody
    members[5].charaHdl = CreateCharaStatus(3, kRewardHero, 37);
    members[5].mainNo = 2;
    // Entry 5 of the list with mainNo 2 counts: the battle slot comes from mainNo, not from the
    // position in the list.
    EXPECT_EQ(CalcArmyPartyLevel(), 37);
    // Replaces the level 37 character in entry 5, whose mainNo is still 2.
    members[5].charaHdl = CreateCharaStatus(3, kRewardHero, 10);
    members[9].charaHdl = CreateCharaStatus(3, kRewardHero, 15);
    members[9].mainNo = 0;
    members[12].charaHdl = CreateCharaStatus(3, kRewardHero, 90);
    members[12].mainNo = 4;  // not a battle slot
    members[14].charaHdl = CharaHandle{0x12345u};  // a forged handle does not count
    members[14].mainNo = 1;
    // Only levels 10 and 15 count: 25 / 2 = 12.5, cut to 12. Letting in the level 90 member would
    // give 115 / 3 = 38.
    EXPECT_EQ(CalcArmyPartyLevel(), 12);
    SummarizeArmyParty(*data);
    EXPECT_EQ(data->m_partyLevel, 12);
}

TEST_F(ArmyRewardsTest, ResearchLevelsTakeTheHigherEntryAloneAndBonusesSumTheResearchedValues) {
    test::KingdomTables kingdom{root};
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                  {{"kr_t1", 1}, {"kr_t2", 2}, {"kr_g1", 3}, {"kr_g2", 4}, {"kr_s1", 5}});
    kingdom.AddAbility("ktech1101_01", nullptr, "kr_t1", 1);
    kingdom.AddAbility("ktech1101_02", nullptr, "kr_t2", 1);
    kingdom.AddAbility("ktech1102_01", nullptr, "kr_g1", 10);
    kingdom.AddAbility("ktech1102_02", nullptr, "kr_g2", 15);
    kingdom.AddAbility("ktech1105_01", nullptr, "kr_s1", 1);
    kingdom.Install();
    EXPECT_EQ(GetArmyTacticsResearchLevel(), 0u);
    EXPECT_EQ(GetArmyGaugeRateResearchBonus(), 0.0f);
    // The flag setter takes the address of the hash, so each one needs a named variable.
    const uint32_t t2 = "kr_t2"_h, g2 = "kr_g2"_h, s1 = "kr_s1"_h;
    SetGlobalBitFlag(&t2, 1);
    SetGlobalBitFlag(&g2, 1);
    SetGlobalBitFlag(&s1, 1);
    // The level comes from which entry is researched, not from the entry's value: the second entry
    // gives 2 although its value is 1.
    EXPECT_EQ(GetArmyTacticsResearchLevel(), 2u);  // the second entry without the first
    EXPECT_EQ(GetArmyGaugeStockResearchLevel(), 1u);
    // Only the second entry's 15 is counted; the 10 of the first stays out while its flag is
    // unset.
    EXPECT_EQ(GetArmyGaugeRateResearchBonus(), 15.0f);
    // Starts at -1 so that the 0 written by the failed lookup can be told from an untouched
    // variable.
    float value = -1.0f;
    EXPECT_FALSE(IsArmyResearchDone("ktech9999_01"_h, &value));  // no such entry
    EXPECT_EQ(value, 0.0f);
}

TEST_F(ArmyRewardsTest, DefeatValuesFollowTheirCurvesAndZeroBasesGiveNothing) {
    EXPECT_EQ(CalcArmyDefeatExp(0, 50), 0.0f);
    // Works out to 16 x 100 x 0.002 + 3 = 6.2.
    EXPECT_FLOAT_EQ(CalcArmyDefeatExp(100, 1), (1.0f + 15.0f) * 100.0f * 0.002f + 3.0f);
    // The curve gives the experience needed to reach a level from the one below it, so level 2
    // costs 41. Level 1 and levels above 99 have no such step and give 0.
    EXPECT_EQ(ArmyExpCurve(2), 41);
    EXPECT_EQ(ArmyExpCurve(1), 0);
    EXPECT_EQ(ArmyExpCurve(100), 0);
    EXPECT_GT(ArmyExpCurve(99), ArmyExpCurve(98));
    CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    EXPECT_EQ(CalcArmyDefeatGold(0, 10), 0.0f);
    // A range of 0 takes the random part out, so the next results can be compared exactly.
    tuning.obtainGoldRandomRange = 0;
    tuning.obtainGoldArmyFactor = 2.0f;
    EXPECT_FLOAT_EQ(CalcArmyDefeatGold(10, 0), 20.0f);  // (0 + 10) x 10 x 0.1 x 2
    tuning.obtainGoldArmyFactor = 0.0f;
    EXPECT_EQ(CalcArmyDefeatGold(10, 0), 1.0f);  // at least 1
    // Every draw of the widest range stays within -R..R, and the range cannot overflow.
    tuning.obtainGoldArmyFactor = 1.0f;
    // Without the random part the gold would be 10 x 10 x 0.1 x 1 = 10, so a range of 5 keeps it
    // within 5..15.
    tuning.obtainGoldRandomRange = 5;
    for (int i = 0; i < 50; ++i) {
        const float gold = CalcArmyDefeatGold(10, 0);
        EXPECT_GE(gold, 5.0f);
        EXPECT_LE(gold, 15.0f);
    }
    // The span from -R to R no longer fits in 32 bits here. Only the lower limit is checked, since
    // the upper one depends on the draw.
    tuning.obtainGoldRandomRange = 0xFFFFFFFFu;
    EXPECT_GE(CalcArmyDefeatGold(10, 0), 1.0f);
}

TEST_F(ArmyRewardsTest, ARewardPaysGoldRoundedUpAnnouncesBothAndRaisesTheLevels) {
    Play().money = 0;
    GrantArmyReward(0.0f, 0.0f);
    EXPECT_TRUE(Announced().empty());
    GrantArmyReward(0.0f, 0.4f);
    GrantArmyReward(0.0f, 3.0f);
    // Each payment is rounded up by itself: 0.4 pays 1 and 3.0 pays 3, which makes 4.
    EXPECT_EQ(Play().money, 4);
    std::vector<ArmyAnnounce> log = Announced();
    // Two gold entries and nothing else: an experience of 0 is not announced even when gold is
    // paid with it.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, kArmyInfoGold);
    EXPECT_EQ(log[0].v[0], 1u);
    EXPECT_EQ(log[1].v[0], 3u);
    // Script-written values never pay or take anything.
    GrantArmyReward(-50.0f, -3.0f);
    // NaN needs its own case because it fails every ordered comparison, so a check for negative
    // values alone would let it through.
    GrantArmyReward(std::nanf(""), std::nanf(""));
    EXPECT_EQ(Play().money, 4);
    EXPECT_TRUE(Announced().empty());

    // Research: 20 + 30 percent more experience, 50 percent more gold.
    test::KingdomTables kingdom{root};
    root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"kr_e1", 1}, {"kr_e2", 2}, {"kr_m", 3}});
    kingdom.AddAbility("ktech1203_01", nullptr, "kr_e1", 20);
    kingdom.AddAbility("ktech1203_02", nullptr, "kr_e2", 30);
    kingdom.AddAbility("ktech1106_01", nullptr, "kr_m", 50);
    kingdom.Install();
    root.SetCharaParams({{kRewardHero, kRewardHeroBase, &battle}});  // the install replaced them
    for (const uint32_t flag : {"kr_e1"_h, "kr_e2"_h, "kr_m"_h}) SetGlobalBitFlag(&flag, 1);
    ARMY_BTL_UNIT& unit = AddPlayerUnit(0, 1);
    GrantArmyReward(40.0f, 3.0f);  // 60 experience: level 2 (41) and 19 towards level 3
    EXPECT_EQ(Play().money, 4 + 5);  // 4.5 rounded up
    log = Announced();
    // The order is part of the result: experience first, then gold, then the level-up that the
    // experience caused.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, kArmyInfoExperience);
    EXPECT_EQ(log[0].v[0], "announce_log_unit_exp"_h);
    EXPECT_EQ(log[0].v[1], 60u);
    EXPECT_EQ(log[1].kind, kArmyInfoGold);
    EXPECT_EQ(log[2].kind, kArmyInfoLevelUp);
    EXPECT_EQ(log[2].v[0], "announce_log_unit_lv_up"_h);
    EXPECT_EQ(log[2].v[1], 100u);
    EXPECT_EQ(log[2].v[2], 2u);
    EXPECT_EQ(LevelOf(unit), 2);
    // The unit keeps its own copy of the level, which has to follow the character status after a
    // level-up.
    EXPECT_EQ(unit.level, 2);
    EXPECT_GE(unit.attack, 1.0f);
    // What is left of the 60 after the 41 for level 2 is kept towards the next level.
    EXPECT_EQ(GetCharaStatus(CharaHandle{unit.charaStatus})->status->nowExp, 19u);
}

TEST_F(ArmyRewardsTest, LevelUpsAnnounceTheFinalLevelOnceAndOneLevelledUnitReacts) {
    ARMY_BTL_UNIT& capped = AddPlayerUnit(0, 99);
    ARMY_BTL_UNIT& a = AddPlayerUnit(1, 1);
    ARMY_BTL_UNIT& b = AddPlayerUnit(2, 1);
    ARMY_BTL_UNIT& down = AddPlayerUnit(3, 1);
    down.dead = 1;
    // Exactly the cost of levels 2, 3 and 4, so a level 1 unit ends at 4. Each unit receives the
    // full amount; it is not split between them.
    const int32_t threeLevels = ArmyExpCurve(2) + ArmyExpCurve(3) + ArmyExpCurve(4);
    DistributeArmyExp(threeLevels);
    EXPECT_EQ(LevelOf(capped), 99);
    EXPECT_EQ(LevelOf(a), 4);
    EXPECT_EQ(LevelOf(b), 4);
    EXPECT_EQ(LevelOf(down), 1);
    const std::vector<ArmyAnnounce> log = Announced();
    ASSERT_EQ(log.size(), 2u);  // one for each levelled unit, none for the capped one
    EXPECT_EQ(log[0].v[1], a.missionId);
    EXPECT_EQ(log[0].v[2], 4u);
    EXPECT_EQ(log[1].v[1], b.missionId);
    // Which of the two reacts is left open, so the sum is checked: exactly one does.
    EXPECT_EQ(a.reactionPending + b.reactionPending, 1);
    EXPECT_EQ(capped.reactionPending, 0);
    EXPECT_EQ(down.reactionPending, 0);
    // Nothing without a battle.
    ReleaseArmyBattleData();
    // The unit references above pointed into the released battle data, so only the announcement
    // log is looked at from here on.
    DistributeArmyExp(1000);
    EXPECT_TRUE(Announced().empty());
}

TEST_F(ArmyRewardsTest, PickUpsShareOneEntryPerItemAndTheListIsGrantedOnceAfterAClear) {
    CArmyBattleManager& manager = GetArmyBattleManager();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(RecordArmyItemPickup("kr_potion"_h));
    EXPECT_EQ(manager.m_itemPickups[0].count, 3u);
    // The potion holds the first entry, so this loop starts at 1 and fills the other 127 with
    // different ids.
    for (uint32_t i = 1; i < kArmyItemPickupCount; ++i) EXPECT_TRUE(RecordArmyItemPickup(1000 + i));
    EXPECT_FALSE(RecordArmyItemPickup(5000));  // the 129th different item
    // A full list still counts an item it already holds; only a new id is refused.
    EXPECT_TRUE(RecordArmyItemPickup("kr_potion"_h));
    EXPECT_EQ(manager.m_itemPickups[0].count, 4u);
    EXPECT_FALSE(ArmyItemPickupsWaiting());  // not cleared

    // One item the inventory knows; the others it cannot take are dropped without a word.
    ItemConsumeRecord potion{};
    potion.header.itemId = "kr_potion"_h;
    potion.header.kind = kItemConsume;
    potion.header.stackMax = 99;
    ItemIndexRecord index{"kr_potion"_h, 0, kItemConsume};
    auto* items = root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items->m_lists.consume.Init(&potion, 1);
    items->m_lists.index.Init(&index, 1);
    items->MarkLoaded(nullptr, 0);
    // The pick-ups wait to be granted only once the battle is cleared, so this flag has to be set
    // before the grant.
    manager.m_cleared = 1;
    ASSERT_TRUE(ArmyItemPickupsWaiting());
    GrantArmyItemPickups();
    EXPECT_FALSE(ArmyItemPickupsWaiting());
    EXPECT_EQ(GetItemCountResolved("kr_potion"_h, false, false, false), 4u);
    std::vector<ArmyAnnounce> log = Announced();
    std::erase_if(log, [](const ArmyAnnounce& a) { return a.kind != kArmyInfoItem; });  // the grant's own notices
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].v[0], "sysmes_announce_log_get_item_army"_h);
    EXPECT_EQ(log[0].v[1], "kr_potion"_h);
    EXPECT_EQ(log[0].v[2], 4u);
    // These records are locals of this test and TearDown does not touch the item table, so it is
    // emptied here.
    items->ClearLists();
    items->ClearLoaded();
}

TEST_F(ArmyRewardsTest, TheRewardDrawFollowsTheRankThresholdsAndItsDrawCounts) {
    // The gem holds the whole weight of 1 and the second entry has none, so lottery 7 gives a gem
    // on every draw.
    ArmyWeightedEntry weighted[2] = {{"kr_gem"_h, 1}, {0, 0}};
    ArmyItemTableRecord lottery{7, 2, weighted, 1};
    ArmyWeightedEntry none[1] = {{"kr_gem"_h, 0}};
    ArmyItemTableRecord empty{9, 1, none, 0};
    ArmyItemTableRecord lotteries[2] = {lottery, empty};
    // Each pair is a rank threshold and a lottery id. The highest threshold not above the
    // mission's rank is used: rank 3 takes the pair {2, 7} and rank 5 takes {5, 9}.
    ArmyRewardRecord ranks[2] = {{2, 7}, {5, 9}};
    // A rank threshold, then the minimum and maximum number of draws. Equal limits fix it at two
    // draws for now.
    ArmyRewardNumberRecord counts[1] = {{2, 2, 2}};
    Common().m_rewards.Init(ranks, 2);
    Common().m_rewardNumbers.Init(counts, 1);
    Common().m_rewardItemTables.Init(lotteries, 2);
    Common().MarkLoaded(nullptr, 0);
    CArmyBattleManager& manager = GetArmyBattleManager();
    auto countOf = [&](uint32_t id) {
        for (const ArmyItemPickup& e : manager.m_itemPickups)
            if (e.itemId == id) return e.count;
        return 0u;
    };
    struct Case {
        uint8_t rewards, rank;
        uint32_t gems;
    };
    // No rewards; a rank below every threshold; rank 3 takes lottery 7 twice (one entry, count
    // 2); rank 5 takes the lottery whose total weight is 0, which gives nothing.
    for (const Case& c : {Case{0, 3, 0}, Case{1, 1, 0}, Case{1, 3, 2}, Case{1, 5, 0}}) {
        SCOPED_TRACE(int{c.rank});
        RecordArmyItemPickup("kr_left"_h);
        // Set so that the check below can see the draw put it back to 0, which keeps a new list
        // from being granted before its own battle is cleared.
        manager.m_cleared = 1;
        SetMission(1, 0, c.rewards, c.rank);
        RollArmyBattleRewards();
        EXPECT_EQ(countOf("kr_left"_h), 0u);  // emptied first
        EXPECT_EQ(manager.m_cleared, 0);
        EXPECT_EQ(countOf("kr_gem"_h), c.gems);
    }
    // Minimum 2, maximum 5: every count from 2 to 5 comes up.
    counts[0] = {2, 2, 5};
    // The draw counts were changed in place without another Init, so this part relies on the table
    // reading the array itself.
    SetMission(1, 0, 1, 3);
    bool seen[6] = {};
    for (int i = 0; i < 200; ++i) {
        RollArmyBattleRewards();
        const uint32_t n = countOf("kr_gem"_h);
        // These two stop the test before n can index past the end of seen, which has room for 0 to
        // 5.
        ASSERT_GE(n, 2u);
        ASSERT_LE(n, 5u);
        seen[n] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4] && seen[5]);
}

TEST_F(ArmyRewardsTest, DropsDrawAgainstTheRateAndAnEmptyLotteryGivesNothing) {
    ArmyWeightedEntry weighted[1] = {{"kr_drop"_h, 5}};
    ArmyWeightedEntry zero[1] = {{"kr_drop"_h, 0}};
    // Each record holds its id, the number of entries, the entries and their total weight: lottery
    // 3 has a total of 5, lottery 4 a total of 0.
    ArmyItemTableRecord tables[2] = {{3, 1, weighted, 5}, {4, 1, zero, 0}};
    Common().m_itemTables.Init(tables, 2);
    Common().MarkLoaded(nullptr, 0);
    EXPECT_EQ(PickArmyDropItem(nullptr), 0u);
    EXPECT_EQ(PickFromArmyLot(0), 0u);
    EXPECT_EQ(PickFromArmyLot(3), "kr_drop"_h);
    EXPECT_EQ(PickFromArmyLot(4), 0u);
    // The second argument is the drop rate in percent, checked along with the lottery: at 100 the
    // item of lottery 3 comes out, and at 0 the same lottery gives nothing.
    EXPECT_EQ(CalcArmyDropItem(3, 100, 0), "kr_drop"_h);  // certain
    EXPECT_EQ(CalcArmyDropItem(3, 0, 0), 0u);  // never
    EXPECT_EQ(CalcArmyDropItem(0, 100, 0), 0u);
    EXPECT_EQ(CalcArmyDropItem(8, 100, 0), 0u);  // no record
}

}  // namespace
}  // namespace vesk
