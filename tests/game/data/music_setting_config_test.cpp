// Music settings: definitions with their own name copies, the funya settings' reversed vector,
// index blocks filled by the file, and no block left behind by a release or a failed load.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/effects/effect_config.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Returns the writer rather than the bytes, so the caller calls Build() and gets one image to load
// whole and then cut short.
cfgw::Writer MusicFile() {
    cfgw::Writer w;
    w.Entry("MUSIC_DEFINE_INFO_LIST_BEG").Int(2).Int(1);
    w.Entry("MUSIC_DEFINE_INFO").Int(1).Int(2).Hash("bgm_b").Str("field_theme").Hash("five");
    w.Entry("MUSIC_DEFINE_INFO").Int(1).Int(2).Hash("bgm_a").Int(4);  // not a string: no copy
    w.Entry("MUSIC_DEFINE_INFO_LIST_END");
    // One position per definition, here in the reverse of file order: record 1 (bgm_a), then
    // record 0 (bgm_b).
    w.Entry("__SORT_INDEX").Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("MUSIC_FUNYA_SETTING_INFO_LIST_BEG").Int(0).Int(1);  // refused
    w.Entry("MUSIC_FUNYA_SETTING_INFO_LIST_BEG").Int(1).Int(1);
    auto& e = w.Entry("MUSIC_FUNYA_SETTING_INFO");
    // Each value equals its own place in the entry, so a field read from the wrong place shows up:
    // value10 must be 10 and value12 must be 12.0. Places 4, 6, 9, 11 and 12 are floats, the rest
    // integers.
    for (int i = 1; i <= 12; ++i) (i == 4 || i == 6 || i == 9 || i >= 11) ? e.Float(static_cast<float>(i)) : e.Int(i);
    // Places 13 to 16. The first three come back reversed, so 1, 2, 3 is read as vector 3, 2, 1.
    e.Float(1).Float(2).Float(3).Float(16);
    w.Entry("__SORT_INDEX").Int(0);
    return w;
}

TEST(MusicSettingConfigTest, DefinitionsAndFunyaSettings) {
    InitSortIndexRecords();
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    const std::vector<uint8_t> image = MusicFile().Build();
    GDSMusicSettingConfig table;
    ASSERT_TRUE(GDSMusicSettingConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                         static_cast<uint32_t>(image.size())));
    const MusicDefineInfo* b = table.FindMusic("bgm_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "field_theme");
    EXPECT_EQ(b->value5, "five"_h);
    const MusicDefineInfo* a = table.FindMusic("bgm_a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, nullptr);
    // This entry ends after four values, so the fifth reads as 0.
    EXPECT_EQ(a->value5, 0u);
    // Both lookups above succeed although the records are not in sorted state.
    EXPECT_FALSE(table.m_defines.IsSorted());
    const MusicFunyaSetting* setting = table.GetFunyaSettingAt(0);
    ASSERT_NE(setting, nullptr);
    EXPECT_FLOAT_EQ(setting->vector[0], 3.0f);
    EXPECT_FLOAT_EQ(setting->vector[1], 2.0f);
    EXPECT_FLOAT_EQ(setting->vector[2], 1.0f);
    EXPECT_EQ(setting->value10, 10);
    EXPECT_FLOAT_EQ(setting->value12, 12.0f);
    EXPECT_FLOAT_EQ(setting->value16, 16.0f);
    table.Release();
    EXPECT_EQ(table.FindMusic("bgm_b"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // A load that fails after the names were copied gives them back too.
    for (size_t size = 1; size < image.size(); size += 7) {
        GDSMusicSettingConfig cut;
        std::vector<uint8_t> part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        // The result is ignored because a cut may load or fail; Release follows in both cases.
        GDSMusicSettingConfig::GetLoadCallback()(12, &cut, part.data(), static_cast<uint32_t>(part.size()));
        cut.Release();
    }
    // Checked once after the loop, so a block left by any cut size fails here.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    ResetSortIndexRecords();
}

}  // namespace
}  // namespace vesk
