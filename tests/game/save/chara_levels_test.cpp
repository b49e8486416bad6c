// A character's level, experience, stat layers and HP/MP on the container's character part.
#include <gtest/gtest.h>

#include "game/data/chara/chara_tables.h"
#include "game/save/party/chara_status.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

constexpr uint32_t kHero = 0x1001;
// The parameter row of kHero points to this base id, so SetUp registers both. An id outside them,
// such as 0x9999, can still be added but gets no level.
constexpr uint32_t kBase = 0x2001;

// Every level needs 100 experience.
uint32_t Flat(const uint32_t&, uint8_t) {
    return 100;
}
// A need of zero for every level, to check that AddCharaExp refuses it instead of handing out
// levels for nothing.
uint32_t Nothing(const uint32_t&, uint8_t) {
    return 0;
}

class CharaLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HP grows evenly between the two ends: (1080 - 100) / 98 steps = 10 a level. MP has equal
        // ends, so it stays 10 at every level.
        m_battle.level1[0] = 100;  // HP 100 at level 1, 1080 at 99: 110 at level 2
        m_battle.level99[0] = 1080;
        m_battle.level1[1] = 10;
        m_battle.level99[1] = 10;
        // Pairs of skill id and the level that unlocks it. The order matters: levelSkills is
        // filled in this order, and the entry with id 0 takes no place in it.
        m_battle.unlocks[0] = {0x51, 3};
        m_battle.unlocks[1] = {0, 1};
        m_battle.unlocks[2] = {0x53, 1};
        m_data.SetCharaParams({{kHero, kBase, &m_battle}});
        m_data.SetCharaBases({kBase});
    }
    CGDDCharaStatus& Charas() { return m_data.Data().charaStatus; }
    // The handle must belong to a character already added, since the entry is dereferenced
    // unchecked.
    CharaWork& Work(CharaHandle h) { return *Charas().GetCharaStatusEntryOfHandle(h)->work; }

    test::PlayDataRootFixture m_data;
    BattleParamRecord m_battle{};
};

TEST_F(CharaLevelsTest, InitialLevelFillsHpAndMpFromTheLayers) {
    CGDDCharaStatus& c = Charas();
    const CharaHandle orphan = c.AddChara(0, 0x9999);
    EXPECT_FALSE(c.InitCharaLevel(orphan, 5));  // no parameter record: nothing changes
    EXPECT_EQ(c.GetCharaStatus(orphan)->nowLv, 0u);
    const CharaHandle hero = c.AddChara(0, kHero);
    ASSERT_TRUE(c.InitCharaLevel(hero, 2));
    EXPECT_EQ(c.GetCharaStatus(hero)->nowHp, 110u);
    EXPECT_EQ(c.GetCharaStatus(hero)->nowMp, 10u);
    EXPECT_EQ(Work(hero).levelSkills[0], 0x53u);  // unlocked at level 1; 0x51 needs level 3
    EXPECT_EQ(Work(hero).levelSkills[1], 0u);

    EXPECT_TRUE(c.AddCharaEnhance(hero, 0));  // +5 maximum HP
    EXPECT_EQ(GetCharaStatTotal(Work(hero), 0), 115);
    // HP is held to the current maximum, 110 from the level plus 5 from the enhancement.
    c.SetCharaHp(hero, 500);
    EXPECT_EQ(c.GetCharaStatus(hero)->nowHp, 115u);
    // 255 is the counter's ceiling: one more enhancement is refused, as is one for stat 6, which
    // does not exist.
    c.GetCharaStatus(hero)->enhanceVal[3] = 255;
    EXPECT_FALSE(c.AddCharaEnhance(hero, 3));
    EXPECT_FALSE(c.AddCharaEnhance(hero, 6));
    // A stat index out of range gives a plain 0, while a valid stat with empty layers is raised to
    // 1.
    EXPECT_EQ(GetCharaStatTotal(Work(hero), 25), 0);
    EXPECT_EQ(GetCharaStatTotal(Work(hero), 20), 1);  // at least 1

    EXPECT_TRUE(c.SetCharaLevel(hero, 3));
    // 0x51 now meets its level and comes first in the unlock order, so it takes the front place
    // from 0x53.
    EXPECT_EQ(Work(hero).levelSkills[0], 0x51u);
    // False here means the level was already 3 and nothing changed.
    EXPECT_FALSE(c.SetCharaLevel(hero, 3));
}

// The unlocked level skills' effects without a condition make up stat layer 3.
TEST_F(CharaLevelsTest, LevelSkillsAddTheirStatEffects) {
    test::PassiveTableBuilder passives;
    passives.AddEffect({1, 0, 40});  // maximum HP
    passives.AddEffect({2, 7, 3, 2, 50});  // a condition: battle only
    passives.AddEffect({3, 9, 5});  // stats 2 and 3
    passives.AddSkill({0x53, 1, 0, 0, 0, 0, {1, 2}});
    passives.AddSkill({0x51, 1, 0, 0, 0, 0, {3}});
    passives.Install();
    CGDDCharaStatus& c = Charas();
    const CharaHandle hero = c.AddChara(0, kHero);
    ASSERT_TRUE(c.InitCharaLevel(hero, 2));
    EXPECT_EQ(Work(hero).stats[3][0], 40);
    EXPECT_EQ(Work(hero).stats[3][2], 0);
    // 110 from the level plus 40 from effect 1. Filling HP uses the total, so the skill layer must
    // be built before it.
    EXPECT_EQ(c.GetCharaStatus(hero)->nowHp, 150u);
    ASSERT_TRUE(c.SetCharaLevel(hero, 3));
    EXPECT_EQ(Work(hero).stats[3][0], 40);  // rebuilt, not added twice
    EXPECT_EQ(Work(hero).stats[3][2], 5);
    EXPECT_EQ(Work(hero).stats[3][3], 5);
    passives.Clear();
}

TEST_F(CharaLevelsTest, ExperienceRaisesLevelsUpToTheCap) {
    CGDDCharaStatus& c = Charas();
    const CharaHandle hero = c.AddChara(0, kHero);
    c.InitCharaLevel(hero, 1);
    c.GetCharaStatus(hero)->nowExp = 50;
    EXPECT_TRUE(c.AddCharaExp(hero, 260, &Flat, 120));  // 310: three levels, 10 left
    EXPECT_EQ(c.GetCharaStatus(hero)->nowLv, 4u);
    EXPECT_EQ(c.GetCharaStatus(hero)->nowExp, 10u);
    // False means no level was gained; the experience is still kept, 10 + 50 = 60.
    EXPECT_FALSE(c.AddCharaExp(hero, 50, &Flat, 120));
    EXPECT_EQ(c.GetCharaStatus(hero)->nowExp, 60u);
    EXPECT_TRUE(c.AddCharaExp(hero, 100000, &Flat, 5));  // reaching the cap drops the surplus
    EXPECT_EQ(c.GetCharaStatus(hero)->nowLv, 5u);
    EXPECT_EQ(c.GetCharaStatus(hero)->nowExp, 0u);
    EXPECT_FALSE(c.AddCharaExp(hero, 100000, &Flat, 5));
    // Level 5 is well under the cap of 120 here, so only the zero need stops the gain.
    EXPECT_FALSE(c.AddCharaExp(hero, 100000, &Nothing, 120));  // a free level is never given
    EXPECT_EQ(c.GetCharaStatus(hero)->nowLv, 5u);
}

TEST_F(CharaLevelsTest, LoadedLevelsAboveTheCapsAreLowered) {
    CGDDCharaStatus& c = Charas();
    const CharaHandle hero = c.AddChara(0, kHero);
    const CharaHandle funya = c.AddChara(1, kHero);
    // The first argument picks the army list; the clamp passes over list 3, so level 150 stays.
    const CharaHandle scout = c.AddChara(3, kHero);  // no army data: not checked
    c.GetCharaStatus(hero)->nowLv = 130;
    c.GetCharaStatus(hero)->nowExp = 77;
    c.GetCharaStatus(funya)->nowLv = 10;
    c.GetCharaStatus(scout)->nowLv = 150;
    c.ClampLoadedCharaLevels();
    EXPECT_EQ(c.GetCharaStatus(hero)->nowLv, 120u);
    EXPECT_EQ(c.GetCharaStatus(hero)->nowExp, 0u);
    EXPECT_EQ(c.GetCharaStatus(funya)->nowLv, 10u);
    EXPECT_EQ(c.GetCharaStatus(scout)->nowLv, 150u);

    // HP far above the maximum comes down to the stat total when list 0 is recalculated.
    c.GetCharaStatus(hero)->nowHp = 99999;
    c.RecalcCharaListStatus(0);
    EXPECT_EQ(c.GetCharaStatus(hero)->nowHp, static_cast<uint32_t>(GetCharaStatTotal(Work(hero), 0)));
}

}  // namespace
}  // namespace vesk
