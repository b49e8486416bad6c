// The leaf book file: news items sorted by id keeping their file places, the optional value
// groups, comment runs attached by news id before or after the sort, and comments read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// Passed to the load callback and listed in the allocator scope; both must name the same area for
// the final block count to cover the table.
constexpr uint8_t kLeafBookArea = 12;

class LeafBookConfigTest : public ::testing::Test {
protected:
    // The image is a fixture member so that its bytes outlive the call; the truncation test also
    // copies it afterwards.
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSLeafBookConfig::GetLoadCallback()(kLeafBookArea, &table, image.data(),
                                                    static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kLeafBookArea}};
    std::vector<uint8_t> image;
    GDSLeafBookConfig table;
};

TEST_F(LeafBookConfigTest, NewsSortedByIdWithRunsAndComments) {
    cfgw::Writer w;
    w.Entry("LEAFBOOK_COMMENT_CFG_LIST_BEG");
    w.Entry("LEAFBOOK_NEWS_CFG_LIST_BEG").Int(3);
    // All fourteen values.
    w.Entry("LEAFBOOK_NEWS_CFG").Int(30).Int(2).Int(3).Int(4).Int(5).Int(6).Str(test::ConditionTextPushing(0))
        .Str("pic_a").Str("pic_b").Int(10).Int(11).Int(70000).Int(13).Int(14);
    // The run is attached by id while news 30 is still at place 0; it has to travel with the
    // record to place 2.
    w.Entry("LEAFBOOK_COMMENT_CFG").Int(30);  // a run given before the sort
    w.Entry("LEAFBOOK_COMMENT_CFG_REF_DATA").Int(1).Int(2);
    w.Entry("LEAFBOOK_NEWS_CFG").Int(10).Int(2).Int(3).Int(4).Int(5).Int(6).Str("");  // seven values
    w.Entry("LEAFBOOK_NEWS_CFG").Int(20).Int(2).Int(3).Int(4).Int(5).Int(6).Str("").Str("only").Str("")
        .Int(10).Int(11).Int(12);  // twelve values
    w.Entry("LEAFBOOK_NEWS_CFG_LIST_END");
    w.Entry("LEAFBOOK_COMMENT_DATA_LIST_BEG").Int(3);
    w.Entry("LEAFBOOK_COMMENT_DATA").Int(1).Int(2).Str("");
    w.Entry("LEAFBOOK_COMMENT_DATA").Int(3).Int(4).Str(test::ConditionTextPushing(1)).Int(2);  // four values
    w.Entry("LEAFBOOK_COMMENT_DATA").Int(5).Int(6).Str("").Int(1).Int(7);
    w.Entry("LEAFBOOK_COMMENT_DATA_LIST_END");
    // By now the news are in their final order, so id 10 must be found at its new place 0.
    w.Entry("LEAFBOOK_COMMENT_CFG").Int(10);  // after the sort
    w.Entry("LEAFBOOK_COMMENT_CFG_REF_DATA").Int(0).Int(1);
    w.Entry("LEAFBOOK_COMMENT_CFG_REF_DATA").Int(2).Int(1);  // overwrites the same news item's run
    w.Entry("LEAFBOOK_COMMENT_CFG").Int(99);
    w.Entry("LEAFBOOK_COMMENT_CFG_REF_DATA").Int(0).Int(3);  // unknown id: refused
    w.Entry("LEAFBOOK_COMMENT_CFG_LIST_END");
    ASSERT_TRUE(Load(w));

    const LeafBookNewsRecord* news = table.m_news.Data();
    ASSERT_EQ(table.m_news.GetCount(), 3u);
    EXPECT_EQ(news[0].id, 10u);
    EXPECT_EQ(news[1].id, 20u);
    EXPECT_EQ(news[2].id, 30u);
    // The key is the place in the file: 30 was at 0, 10 at 1 and 20 at 2, which reads 1, 2, 0 in
    // id order.
    EXPECT_EQ(news[0].key, 1);
    EXPECT_EQ(news[1].key, 2);
    EXPECT_EQ(news[2].key, 0);
    // Key 2 belongs to news 20, now at place 1, so this lookup cannot use the key as a position in
    // the sorted list.
    EXPECT_EQ(table.FindNewsByKey(2), &news[1]);

    const LeafBookNewsRecord* full = table.FindLeafBookRecord(30);
    ASSERT_EQ(full, &news[2]);
    EXPECT_EQ(full->h6, 6u);
    EXPECT_STREQ(full->image, "pic_a");
    EXPECT_STREQ(full->secondImage, "pic_b");
    EXPECT_EQ(full->h11, 11u);
    // 70000 is stored in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(full->value12, 4464);
    EXPECT_EQ(full->h13, 13u);
    EXPECT_EQ(full->h14, 14u);
    EXPECT_FALSE(EvaluateCondition(full->condition));
    EXPECT_EQ(full->firstComment, 1);
    EXPECT_EQ(full->commentCount, 2);
    // The index counts from the start of the run: 1 + 1 is comment 2, the one with five values.
    // Index 2 equals the run's count and gives null.
    EXPECT_EQ(table.GetNewsComment(full, 1)->c5, 7u);
    EXPECT_EQ(table.GetNewsComment(full, 2), nullptr);

    const LeafBookNewsRecord* seven = table.FindLeafBookRecord(10);
    // Values left out of the entry read back as null or 0, and the empty condition text gives a
    // null condition.
    EXPECT_EQ(seven->image, nullptr);
    EXPECT_EQ(seven->h10, 0u);
    EXPECT_EQ(seven->value12, 0);
    EXPECT_EQ(seven->condition, nullptr);
    // The second run given for news 10 replaced the first, which started at 0.
    EXPECT_EQ(seven->firstComment, 2);
    EXPECT_EQ(table.GetNewsComment(seven, 0)->c1, 5u);
    const LeafBookNewsRecord* twelve = table.FindLeafBookRecord(20);
    EXPECT_STREQ(twelve->image, "only");
    EXPECT_EQ(twelve->value12, 12);
    EXPECT_EQ(twelve->h13, 0u);
    EXPECT_EQ(table.GetNewsComment(twelve, 0), nullptr);  // no run

    const LeafBookComment* fourValues = &table.m_comments.Data()[1];
    EXPECT_EQ(fourValues->style, 2);
    EXPECT_EQ(fourValues->c5, 0u);
    EXPECT_EQ(fourValues->c2, 4u);
    EXPECT_TRUE(EvaluateCondition(fourValues->condition));

    char out[64] = {};
    const uint32_t id = 30;
    ASSERT_TRUE(table.BuildNewsSecondImagePath(id, out, sizeof out));
    // The file stores just the bare name of the second picture; the folder and the extension are
    // added when the path is built.
    EXPECT_STREQ(out, "#/menu/icom/db06_img/pic_b.q7tx");
    table.Release();
    EXPECT_EQ(table.FindLeafBookRecord(30), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// Refused entries do not make the load fail: the first part still returns true and keeps the one
// comment that had room.
TEST_F(LeafBookConfigTest, RefusedOpeningsAndTruncatedFiles) {
    cfgw::Writer w;
    w.Entry("LEAFBOOK_NEWS_CFG_LIST_BEG").Int(0);  // no block: refused
    // With no news list open this entry has nowhere to go, and the count stays 0.
    w.Entry("LEAFBOOK_NEWS_CFG").Int(1);
    w.Entry("LEAFBOOK_COMMENT_DATA_LIST_BEG").Int(1);
    w.Entry("LEAFBOOK_COMMENT_DATA").Int(1).Int(2).Str("");
    w.Entry("LEAFBOOK_COMMENT_DATA").Int(3).Int(4).Str("");  // past the count
    w.Entry("LEAFBOOK_COMMENT_CFG").Int(1);
    w.Entry("LEAFBOOK_COMMENT_CFG_REF_DATA").Int(0).Int(1);  // no news list
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_news.GetCount(), 0u);
    // The second comment was past the count and must not have overwritten the first.
    EXPECT_EQ(table.m_comments.Data()[0].c1, 1u);
    table.Release();
    const std::vector<uint8_t> whole = image;
    // Cuts six bytes apart fall at many different points of the file.
    for (size_t size = 1; size < whole.size(); size += 6) {
        GDSLeafBookConfig cut;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // The result is ignored, since a cut may or may not be accepted; what matters is that
        // every partial load can be released and leaves no block behind.
        GDSLeafBookConfig::GetLoadCallback()(kLeafBookArea, &cut, part.data(),
                                             static_cast<uint32_t>(part.size()));
        cut.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
