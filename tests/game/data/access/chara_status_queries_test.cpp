// Characters by handle: the handle layout and its validity test, creation and release, the slot
// setters, experience and level-up with its message, and the level interpolation.
#include "game/save/access/chara_status_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/game_system_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/world/game_world.h"
#include "game/field/hud/world_hud.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Creates characters from a hand-made parameter record and checks what their handles, levels,
// stats, slots and experience do. Each stat is a straight line between a level 1 and a level 99
// value, chosen so that results can be worked out in the head. Creation, level-up and the
// interpolation tests all rest on that record. The system parameters are global and shared between
// tests, so the fixture resets them before each one.
constexpr uint32_t kCharaStatusQueriesHero = 0x1001;
constexpr uint32_t kHeroBase = 0x2001;
constexpr uint32_t kNoBase = 0x1002;  // a parameter record whose base record is missing

// Keeps the battle record as a member because the parameter records hold its address for the
// length of a test.
class CharaStatusQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetGameSystemGlobalParam() = CGameSystemGlobalParam{};
        // A growth of 980 over the 98 steps from level 1 to 99 is 10 per level, so stat 2 is 20 at
        // level 1 and 30 at level 2.
        for (uint32_t i = 0; i < kCharaStatCount; ++i) {
            m_battle.level1[i] = static_cast<int32_t>(10 * i);
            m_battle.level99[i] = static_cast<int32_t>(10 * i + 980);
        }
        // These overrides must follow the loop, which also fills stats 0 and 1. Hit points now
        // rise by 9800 / 98 = 100 per level.
        m_battle.level1[0] = 100;  // hit points
        m_battle.level99[0] = 9900;
        // Rises by 1 per level from -50, so the raw value first reaches 1 at level 52.
        m_battle.level1[1] = -50;  // magic points below 1 at low levels
        m_battle.level99[1] = 48;
        m_battle.extValues3[0] = 71;
        // Both characters share the battle record, but only kHeroBase is registered as a base;
        // 0x2002 leads nowhere.
        m_data.SetCharaParams(
            {{kCharaStatusQueriesHero, kHeroBase, &m_battle}, {kNoBase, 0x2002, &m_battle}});
        m_data.SetCharaBases({kHeroBase});
    }

    test::PlayDataRootFixture m_data;
    BattleParamRecord m_battle{};
};

TEST_F(CharaStatusQueriesTest, HandlesCarryTheSlotTwiceAndResolveOnlyOnFullEquality) {
    const CharaHandle first = CreateCharaStatus(0, kCharaStatusQueriesHero, 1);
    // The value is (slot + 1) << 16 | kind << 12 | slot. Kind 0 in slot 0 gives 0x10000, and since
    // the upper part starts at 1, a handle of 0 can mean "none".
    EXPECT_EQ(first.value, 0x10000u);
    EXPECT_EQ(CreateCharaStatus(1, kCharaStatusQueriesHero, 1).value, 0x11000u);
    CharaHandle last{};
    // Starts at 1 because one character of kind 1 exists already. The 110th sits in slot 109
    // (0x6D), so its upper part is 0x6E and the value 0x6E106D.
    for (uint32_t i = 1; i < 110; ++i) last = CreateCharaStatus(1, kCharaStatusQueriesHero, 1);
    EXPECT_EQ(last.value, 0x6E106Du);
    EXPECT_EQ(CreateCharaStatus(1, kCharaStatusQueriesHero, 1).value, 0u);  // full
    EXPECT_EQ(CreateCharaStatus(5, kCharaStatusQueriesHero, 1).value, 0u);

    ASSERT_NE(GetCharaStatus(first), nullptr);
    // Each value breaks one rule: kind 5 does not exist, 0xF and 2 in the upper part disagree with
    // slot 0, 0x10007 names slot 7 below but slot 0 above, and 0 is the empty handle.
    for (uint32_t forged : {0x15000u, 0xF0000u | 0x10000u, 0x10007u, 0x20000u, 0u})
        EXPECT_EQ(GetCharaStatus(CharaHandle{forged}), nullptr) << std::hex << forged;

    // A freed slot stops resolving; the next character of the kind takes it and the same value.
    SetCharaSkillSlot(first, 77, 0);
    // Skill 77 was stored just before, so a slot that kept its old content would show up in the
    // last check.
    FreeCharaStatus(first);
    EXPECT_EQ(GetCharaStatus(first), nullptr);
    EXPECT_EQ(GetCharaStatusColumn(first, 0), 0u);
    // Another character and level are used on purpose: the handle depends on kind and slot alone,
    // so the value comes out the same.
    const CharaHandle again = CreateCharaStatus(0, kNoBase, 3);
    EXPECT_EQ(again, first);
    EXPECT_EQ(GetCharaStatusColumn(first, 0), 0u);  // the new character's slots
}

TEST_F(CharaStatusQueriesTest, CreationSetsLevelAndStatsWhenTheRecordsExist) {
    const CharaHandle hero = CreateCharaStatus(0, kCharaStatusQueriesHero, 1);
    const CharaListEntry* slot = GetCharaStatus(hero);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->status->nowLv, 1u);
    EXPECT_EQ(slot->work->stats[0][2], 20);
    // Creation fills current hit points from stat 0 at the starting level, here 100.
    EXPECT_EQ(slot->status->nowHp, 100u);
    EXPECT_EQ(slot->status->nowMp, 1u);  // -50 raised to 1
    EXPECT_EQ(GetCharaStatusParam(hero)->paramId, kCharaStatusQueriesHero);
    EXPECT_EQ(GetCharaBaseOfStatus(hero)->charaId, kHeroBase);

    const CharaHandle orphan = CreateCharaStatus(0, kNoBase, 40);  // no base: no stats
    // The level is stored even when the stats cannot be worked out, so a set level does not prove
    // that hit points are filled.
    EXPECT_EQ(GetCharaStatus(orphan)->status->nowLv, 40u);
    EXPECT_EQ(GetCharaStatus(orphan)->status->nowHp, 0u);
    EXPECT_EQ(GetCharaBaseOfStatus(orphan), nullptr);
    EXPECT_EQ(GetCharaParamValue71(kCharaStatusQueriesHero), 71u);
    EXPECT_EQ(GetCharaParamValue71(0x9999), 0u);
}

TEST_F(CharaStatusQueriesTest, SlotsStoredValueAndCounter) {
    const CharaHandle hero = CreateCharaStatus(0, kCharaStatusQueriesHero, 1);
    SetCharaSkillSlot(hero, 11, 3);
    // Columns run from 0 to 3. A write outside them is dropped and a read there gives 0.
    SetCharaSkillSlot(hero, 12, 4);  // no column 4
    SetCharaDodivSlot(hero, 21, 0);
    SetCharaDodivStyle(hero, 31);
    EXPECT_EQ(GetCharaStatusColumn(hero, 3), 11u);
    EXPECT_EQ(GetCharaStatusColumn(hero, 4), 0u);
    EXPECT_EQ(GetCharaDodivSlot(hero, 0), 21u);
    EXPECT_EQ(GetCharaStatus(hero)->status->dodiv_id.value, 31u);

    SetCharaStoredValue(hero, 5);
    EXPECT_EQ(GetCharaStoredValue(hero), 5u);
    ClearCharaStoredValue(hero);
    EXPECT_EQ(GetCharaStoredValue(hero), 0u);

    // The counter starts at 0 and moves between 0 and this limit. A refused step returns false:
    // down at 0, and up at 2.
    GetCharaStatus(hero)->work->perLevelLimit = 2;
    EXPECT_FALSE(DecCharaStatusCounter(hero));
    EXPECT_TRUE(IncCharaStatusCounter(hero));
    EXPECT_TRUE(IncCharaStatusCounter(hero));
    EXPECT_FALSE(IncCharaStatusCounter(hero));
    EXPECT_TRUE(DecCharaStatusCounter(hero));
    EXPECT_FALSE(IncCharaStatusCounter(CharaHandle{}));
}

TEST_F(CharaStatusQueriesTest, ExperienceNeedsAndLevelUps) {
    const uint32_t hero = kCharaStatusQueriesHero, unknown = 0x9999;
    // The second argument is the level to be reached, so 2201 is the cost of going from 1 to 2,
    // and levels 1 and 0 cost nothing.
    EXPECT_EQ(GetCharaExpToNextLevel(hero, 2), 2201u);
    EXPECT_EQ(GetCharaExpToNextLevel(hero, 1), 0u);
    EXPECT_EQ(GetCharaExpToNextLevel(hero, 0), 0u);
    EXPECT_EQ(GetCharaExpToNextLevel(unknown, 2), 0u);
    GetGameSystemGlobalParam().expNext_param2 = 0.0f;
    EXPECT_EQ(GetCharaExpToNextLevel(hero, 3), 206u);  // trunc(2^2.8 + 200) = trunc(206.96)
    // Puts the default parameters back, since the level-ups below count on the 2201 from above.
    GetGameSystemGlobalParam() = CGameSystemGlobalParam{};

    CScnGameWorld world;
    InitInfoQueues(world);
    CScnGameWorld* previous = SetScnGameWorld(&world);
    const CharaHandle h = CreateCharaStatus(0, kCharaStatusQueriesHero, 1);
    // 2200 is one point short of level 2; the points are kept and the level stays.
    EXPECT_FALSE(AddCharaExp(h, 2200));
    EXPECT_EQ(GetCharaStatus(h)->status->nowExp, 2200u);
    // The 1 completes level 2, the next part pays for level 3 in full, and 5 remain as the new
    // experience.
    EXPECT_TRUE(AddCharaExp(h, 1 + GetCharaExpToNextLevel(hero, 3) + 5));  // two levels, 5 left
    EXPECT_EQ(GetCharaStatus(h)->status->nowLv, 3u);
    EXPECT_EQ(GetCharaStatus(h)->status->nowExp, 5u);
    InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
    // Two levels gained in one call post a single message, which carries the final level, 3.
    ASSERT_EQ(GetWaitingInfoMessageCount(log), 1u);
    EXPECT_EQ(log.pending->kind, kInfoMessageLevelUp);
    EXPECT_EQ(static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data)->values[0],
              kCharaStatusQueriesHero);
    EXPECT_EQ(static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data)->values[1], 3u);

    GetCharaStatus(h)->status->nowLv = 119;
    // The 5 points left from before make this 5 more than needed. On reaching level 120 the
    // surplus is dropped, so experience ends at 0.
    EXPECT_TRUE(AddCharaExp(h, GetCharaExpToNextLevel(hero, 120)));
    EXPECT_EQ(GetCharaStatus(h)->status->nowLv, 120u);
    EXPECT_EQ(GetCharaStatus(h)->status->nowExp, 0u);
    EXPECT_FALSE(AddCharaExp(h, 1000000));  // at the cap nothing changes
    EXPECT_EQ(GetCharaStatus(h)->status->nowExp, 0u);

    const CharaHandle orphan = CreateCharaStatus(0, 0x7777, 1);  // no parameter record
    EXPECT_FALSE(AddCharaExp(orphan, 5));
    EXPECT_EQ(GetCharaStatus(orphan)->status->nowLv, 1u);
    SetScnGameWorld(previous);
}

TEST_F(CharaStatusQueriesTest, LevelInterpolation) {
    const uint32_t hero = kCharaStatusQueriesHero, unknown = 0x9999;
    int32_t stats[kCharaStatCount];
    GetCharaParamsAtLevel(stats, 1, hero);
    EXPECT_EQ(stats[0], 100);
    EXPECT_EQ(stats[24], 240);
    GetCharaParamsAtLevel(stats, 99, hero);
    EXPECT_EQ(stats[0], 9900);
    GetCharaParamsAtLevel(stats, 50, hero);
    // 100 + 9800 * 49 / 98 = 5000. The same line carried on to level 120 gives 100 + 119 * 100 =
    // 12000.
    EXPECT_EQ(stats[0], 5000);
    GetCharaParamsAtLevel(stats, 120, hero);  // extrapolates
    EXPECT_EQ(stats[0], 12000);
    GetCharaParamsAtLevel(stats, 50, unknown);
    // The array still held 12000 from the previous call, so the 0 shows that an unknown character
    // clears the output.
    EXPECT_EQ(stats[0], 0);

    // The first four values belong to level 1 and the last four to level 99. Level 50 is halfway,
    // so 0 to 98 gives 49, -98 to 0 gives -49, and equal ends stay as they are.
    const int32_t table[8] = {0, 10, -98, 7, 98, 10, 0, 7};
    int32_t four[4];
    InterpolateByLevel4(four, 50, table);
    EXPECT_EQ(four[0], 49);
    EXPECT_EQ(four[1], 10);
    EXPECT_EQ(four[2], -49);
    EXPECT_EQ(four[3], 7);
    InterpolateByLevel4(four, 50, nullptr);
    EXPECT_EQ(four[0], 0);
}

}  // namespace
}  // namespace vesk
