// The tutorial settings file: base and real-time records with their optional values, indexed
// lists filled by the file, window textures, and windows whose texture runs extend the window
// read last.
#include "game/data/events/tutorial_setting_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using Table = GDSTutorialSettingConfig;

// One image carries all the lists, so the test shows how entries depend on their place in the file
// as well as on their values. After the load, records are read by name hash, by position or
// through the index, and short entries are checked for zero or null in the fields they leave out.
// The sort index records are set up before the load and reset at the end, since they are state
// outside the table.
TEST(TutorialSettingFileTest, EveryListReadBack) {
    InitSortIndexRecords();
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("TUTORIAL_WINDOW_CFG_REF_TEXTURE").Int(0).Int(1);  // before any window: refused
    w.Entry("TUTORIAL_BASE_CFG_LIST_BEG").Int(2).Int(1);
    w.Entry("TUTORIAL_BASE_CFG").Hash("tut_b").Hash("seen_b").Int(3);  // three values
    // 260 is 0x104 and value4 keeps the low byte, 4. The condition text pushes 1, so it evaluates
    // to true.
    w.Entry("TUTORIAL_BASE_CFG").Hash("tut_a").Hash("seen_a").Int(3).Int(260).Str(test::ConditionTextPushing(1));
    w.Entry("TUTORIAL_BASE_CFG_LIST_END");
    // These entries name no list; their place in the file ties them to the tutorials opened above.
    // Each gives a record position, so 1 then 0 puts tut_a, the second record, first.
    w.Entry("__SORT_INDEX").Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("TUTORIAL_REALTIME_CFG_LIST_BEG").Int(1).Int(1);
    // Nine values: values[1] is the sixth, -6, and value9 the ninth. None of them fills hash5,
    // which stays 0.
    w.Entry("TUTORIAL_REALTIME_CFG").Hash("rt").Hash("seen_rt").Int(3).Int(4).Int(5).Int(-6).Int(7).Int(8)
        .Float(0.5f);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("TUTORIAL_WINDOW_TEXTURE_LIST_BEG").Int(2);
    w.Entry("TUTORIAL_WINDOW_TEXTURE").Int(-1).Hash("tex_0");
    w.Entry("TUTORIAL_WINDOW_TEXTURE").Int(2).Hash("tex_1");
    w.Entry("TUTORIAL_WINDOW_TEXTURE_KB_LIST_BEG").Int(1);
    w.Entry("TUTORIAL_WINDOW_TEXTURE_KB").Int(3).Hash("kb_0");
    w.Entry("TUTORIAL_WINDOW_CFG_LIST_BEG").Int(2).Int(1);
    w.Entry("TUTORIAL_WINDOW_CFG").Hash("win_a").Int(2).Int(3).Int(4).Int(5).Str("page_a");  // six values
    // 65538 is 0x10002, kept as 16 bits, so textureCount becomes 2. The run belongs to win_a
    // because win_b has not been read yet, and win_b ends with a count of 0.
    w.Entry("TUTORIAL_WINDOW_CFG_REF_TEXTURE").Int(0).Int(65538);
    w.Entry("TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB").Int(0).Int(1);
    w.Entry("TUTORIAL_WINDOW_CFG").Hash("win_b").Int(2).Int(3).Int(4).Int(5).Str("page_b").Hash("h7").Int(8)
        .Str("page_b2");
    w.Entry("TUTORIAL_WINDOW_CFG_LIST_END");
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("__SORT_INDEX").Int(1);
    const std::vector<uint8_t> image = w.Build();
    Table table;
    ASSERT_TRUE(Table::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()), static_cast<uint32_t>(image.size())));

    const Table::TutorialRecord* a = table.FindTutorial("tut_a"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->seenFlag, "seen_a"_h);
    EXPECT_EQ(a->value4, 4);
    EXPECT_TRUE(EvaluateCondition(a->condition));
    const Table::TutorialRecord* b = table.FindTutorial("tut_b"_h);
    EXPECT_EQ(b->value4, 0);
    EXPECT_EQ(b->condition, nullptr);
    EXPECT_EQ(table.m_tutorials.GetIndex()[0], 1);
    const Table::RealtimeRecord* rt = table.FindTutorialTitle("rt"_h);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->seenFlag, "seen_rt"_h);
    EXPECT_EQ(rt->values[1], -6);
    EXPECT_FLOAT_EQ(rt->value9, 0.5f);
    EXPECT_EQ(rt->hash5, 0u);
    // The texture lists were opened with a count alone and have no index entries, so they are read
    // by file position.
    EXPECT_EQ(table.GetWindowTextureAt(1)->name, "tex_1"_h);
    EXPECT_EQ(table.GetWindowTextureKbAt(0)->value, 3);
    const Table::WindowRecord* winA = table.FindWindow("win_a"_h);
    ASSERT_NE(winA, nullptr);
    EXPECT_STREQ(winA->name, "page_a");
    EXPECT_EQ(winA->hash7, 0u);
    EXPECT_EQ(winA->secondName, nullptr);
    EXPECT_EQ(winA->textureCount, 2);
    EXPECT_EQ(winA->textureKbCount, 1);
    const Table::WindowRecord* winB = table.FindWindow("win_b"_h);
    EXPECT_EQ(winB->value8, 8);
    EXPECT_STREQ(winB->secondName, "page_b2");
    EXPECT_EQ(winB->textureCount, 0);
    table.Release();
    // The lookup must also work on a released table, where it finds nothing.
    EXPECT_EQ(table.FindTutorial("tut_a"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    ResetSortIndexRecords();
}

}  // namespace
}  // namespace vesk
