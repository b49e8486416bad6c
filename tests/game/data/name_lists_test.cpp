#include "game/data/menus/name_lists.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "engine/foundation/random.h"

namespace vesk::name_lists {
namespace {

// Numbers inside, at and past each list's end, with each list's own bound.
TEST(NameListsTest, ReadersBoundTheirNumberAsTheirListSays) {
    struct Case {
        hash32 (*reader)(uint32_t);
        uint32_t number;
        uint32_t expected;
    };
    const Case cases[] = {
        {&GetFightingStyleOpenFlag, 0, "flg_dodiv_00_open"_h},
        {&GetFightingStyleOpenFlag, 2, "flg_dodiv_02_open"_h},
        {&GetFightingStyleOpenFlag, 3, 0},
        {&GetFightingStyleOpenFlag, 0xFFFFFFFFu, 0},
        {&GetFightingStyle, 1, "dodiv_01_maid"_h},
        {&GetMaidStyleSkill, 1, "dodiv01_020"_h},
        {&GetMaidStyleSkill, 2, "dodiv01_010"_h},  // a column above 1 uses position 0
        {&GetFootName, 1, "foot_02"_h},
        {&GetFootName, 2, 0},
        {&GetCameraCtrlClass, 8, "CCameraCtrlFootPlace"_h},
        {&GetCameraCtrlClass, 9, 0},
        {&GetSpecialMonsterImage, 4, "db05_img5"_h},
        {&GetSpecialMonsterImage, 5, 0},
        {&GetEnemyLocator, 3, "r_l4"_h},
        {&GetSEffect, 4, "s15"_h},
        {&GetBldName, 3, 0},
        {&GetFunyaBurst, 0, "funya_bomb_06"_h},
        {&GetFunyaBurst, 6, 0},
        {&GetFunyaMagicShot, 5, "funya_mgi_shot_05"_h},
        {&GetFunyaEffectC, 9, "eb05800"_h},  // above 6: position 0
        {&GetFunyaEffectC, 6, 0},  // type 6 has none
        {&GetFunyaEffectA, 5, "eb05750"_h},
        {&GetFunyaEffectB, 7, "eb05701"_h},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reader(c.number), c.expected) << c.number;
    EXPECT_EQ(kHitByElement[0], kHitByElement[6]);
    EXPECT_EQ(kCriticalByElement[6], "default_critical"_h);
}

// A generator that answers a fixed integer and fixed floats.
class FixedRand final : public varo::IRand {
public:
    explicit FixedRand(uint32_t value) : m_value(value) {}
    uint32_t Rand(uint32_t) override { return m_value; }
    float RandFloat() override { return m_floats[m_next++ % 2]; }
    uint32_t GetDrawCount() const override { return 0; }

private:
    uint32_t m_value;
    float m_floats[2] = {0.5f, 0.25f};
    uint32_t m_next = 0;
};

TEST(NameListsTest, FacialPairDrawStaysInsideTheSixRows) {
    FixedRand five(5);
    uint32_t row = 99;
    FunyaFacialPair pair = DrawFunyaFacialPair(five, &row);
    EXPECT_EQ(row, 5u);
    EXPECT_EQ(pair.positionA, "表情位置3L"_h);
    EXPECT_EQ(pair.positionB, "表情位置4L"_h);
    EXPECT_EQ(pair.weightA, 0.5f);  // 1.0 x the first float
    EXPECT_EQ(pair.weightB, 0.25f);  // 1.0 x the second
    FixedRand wild(1000);  // a generator that breaks its range still cannot leave the table
    DrawFunyaFacialPair(wild, &row);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(kFunyaFacialPairs[1].weightB), 0x3F333333u);
    varo::CPseudoRand rng(7);
    std::set<uint32_t> rows;
    for (int i = 0; i < 200; ++i) {
        DrawFunyaFacialPair(rng, &row);
        rows.insert(row);
    }
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_LT(*rows.rbegin(), 6u);
}

// A hit effect table holding every name except the ones a test withholds.
struct HitTable {
    std::set<uint32_t> missing;
    bool hasFootSmoke = true;
    int lookups = 0;
};
const void* FindHit(uint32_t hash, void* user) {
    HitTable* table = static_cast<HitTable*>(user);
    ++table->lookups;
    return table->missing.count(hash) ? nullptr : table;
}
const void* FindSecond(uint32_t hash, void* user) {
    HitTable* table = static_cast<HitTable*>(user);
    return table->hasFootSmoke && hash == "foot_smoke_scale"_h ? table : nullptr;
}

TEST(HitEffectSetTest, StaysIncompleteAndRetriesWhileANameIsMissing) {
    HitTable table;
    table.hasFootSmoke = false;
    const HitEffectLookups lookups{&FindHit, &FindSecond, &table};
    CBattleHitEffectSet set;
    EXPECT_FALSE(set.Update(lookups));
    EXPECT_EQ(table.lookups, 0);  // nothing without "foot_smoke_scale"
    table.hasFootSmoke = true;
    table.missing = {"default_hit_wind"_h};
    EXPECT_FALSE(set.Update(lookups));
    EXPECT_EQ(table.lookups, 6 + 7);  // stopped after the list with the hole
    EXPECT_NE(set.GetHitKind(5), nullptr);
    EXPECT_EQ(set.GetHitByElement(3), nullptr);
    EXPECT_EQ(set.GetCriticalByElement(0), nullptr);
    table.missing.clear();
    table.lookups = 0;
    EXPECT_TRUE(set.Update(lookups));
    EXPECT_EQ(table.lookups, 1 + 7);  // only what was missing is looked up again
    EXPECT_TRUE(set.IsComplete());
    EXPECT_EQ(set.GetHitByElement(7), nullptr);
}

}  // namespace
}  // namespace vesk::name_lists
