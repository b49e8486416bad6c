// The guide, guardian battle and environment sound range files: 16-bit counts (0 refused),
// every value of a guide, the guardian battle's optional floats in 64-byte records, sound ranges
// with their conditions, each list sorted at its end.
#include "game/data/sound/guide_guardian_sound_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Three table classes are filled from written files, one per test, and checked through their
// lookups by name hash or id. They share the calling form of the load callback, so one template in
// the fixture serves them all. The tables are locals of the tests, and each test releases its own
// before it counts the live blocks.
constexpr uint8_t kGuideGuardianSoundArea = 12;

class GuideGuardianSoundTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w) {
        // When the outer list grows, the inner vectors are moved and keep their buffers, so bytes
        // handed to an earlier load stay where they are.
        images.push_back(w.Build());
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kGuideGuardianSoundArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kGuideGuardianSoundArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(GuideGuardianSoundTest, Guides) {
    cfgw::Writer w;
    w.Entry("GUIDE_INFO_LIST_BEG").Int(65536);  // 16 bits: 0, refused
    // No list is open yet, since the count above was refused, so this guide is dropped and its
    // name is not found later.
    w.Entry("GUIDE_INFO").Str("early").Int(0).Int(0).Int(0).Float(0).Float(0).Float(0).Int(0).Int(0).Int(0);
    w.Entry("GUIDE_INFO_LIST_BEG").Int(65538);  // 16 bits: 2
    // Values 3, 4, 8 and 9 are given as text and read back as name hashes; the next guide writes 0
    // in the same places.
    w.Entry("GUIDE_INFO").Str("g_b").Int(-2).Str("three").Str("four").Float(5).Float(6).Float(7).Str("eight")
        .Str("nine").Int(10);
    w.Entry("GUIDE_INFO").Str("g_a").Int(1).Int(0).Int(0).Float(0).Float(0).Float(0).Int(0).Int(0).Int(0);
    w.Entry("GUIDE_INFO_LIST_END");
    GDSGuideInfo table;
    ASSERT_TRUE(Load(table, w));
    ASSERT_EQ(table.m_guides.GetCount(), 2u);
    EXPECT_TRUE(table.m_guides.IsSorted());
    const GuideInfoRecord* b = table.FindGuide("g_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value2, -2);
    EXPECT_EQ(b->value3, "three"_h);
    EXPECT_EQ(b->value4, "four"_h);
    // The floats 5, 6 and 7 sit at indices 0 to 2 of one array, so index 2 is the seventh value.
    EXPECT_FLOAT_EQ(b->values5to7[2], 7.0f);
    EXPECT_EQ(b->value8, "eight"_h);
    EXPECT_EQ(b->value9, "nine"_h);
    EXPECT_EQ(b->value10, 10);
    EXPECT_EQ(table.FindGuide("early"_h), nullptr);
    EXPECT_EQ(table.FindGuide(0), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindGuide("g_a"_h), nullptr);
}

TEST_F(GuideGuardianSoundTest, GuardianBattles) {
    cfgw::Writer w;
    w.Entry("GURDIAN_BTL_INFO_LIST_BEG").Int(2);
    // This entry ends after nine values, so its four floats must read as 0. The fourth value, 260,
    // is 256 + 4 and keeps 4.
    w.Entry("GURDIAN_BTL_INFO").Int(8).Int(2).Int(3).Int(260).Int(5).Int(6).Int(7).Int(8).Int(9);
    w.Entry("GURDIAN_BTL_INFO").Int(4).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Float(1.5f)
        .Float(2.5f).Float(3.5f).Float(4.5f);
    w.Entry("GURDIAN_BTL_INFO_LIST_END");
    GDSGurdianBattleConfig table;
    ASSERT_TRUE(Load(table, w));
    // Battle 8 was written first; finding 4 at the front shows that the list was sorted by id.
    EXPECT_EQ(table.m_battles.Data()[0].id, 4);
    const GurdianBattleRecord* eight = table.FindGurdianBattleRecord(8);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->value3, 3);
    EXPECT_EQ(eight->value4, 4u);  // low 8 bits
    EXPECT_EQ(eight->value6, 6u);
    EXPECT_EQ(eight->value9, 9);
    for (float v : eight->floats) EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(table.FindGurdianBattleRecord(4)->floats[3], 4.5f);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    // The text form of the same file is refused before anything is taken.
    const std::optional<std::string> text = w.BuildText();
    ASSERT_TRUE(text.has_value());
    // The table was released above, so the refusal cannot come from its being loaded already. The
    // callback takes a mutable pointer, hence the cast.
    EXPECT_FALSE(GDSGurdianBattleConfig::GetLoadCallback()(kGuideGuardianSoundArea, &table,
                                                           const_cast<char*>(text->data()),
                                                           static_cast<uint32_t>(text->size())));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(GuideGuardianSoundTest, EnvironmentSoundRanges) {
    cfgw::Writer w;
    w.Entry("OP_ENV_SOUND_LIST_BEG").Int(2);
    w.Entry("OP_ENV_SOUND").Str("river").Str(test::ConditionTextPushing(0)).Str("se_river");
    w.Entry("OP_ENV_SOUND").Str("forest").Str("").Str("se_forest");
    w.Entry("OP_ENV_SOUND_LIST_END");
    GDSEnvSoundRange table;
    ASSERT_TRUE(Load(table, w));
    const EnvSoundRangeRecord* river = table.FindEnvSound("river"_h);
    ASSERT_NE(river, nullptr);
    EXPECT_EQ(river->value3, "se_river"_h);
    // The lookup returns the range although its condition is false; evaluating the condition is a
    // separate step for the caller.
    EXPECT_FALSE(EvaluateCondition(river->condition));
    EXPECT_EQ(table.FindEnvSound("forest"_h)->condition, nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
