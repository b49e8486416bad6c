// The AI type table end to end through the staged loading frame: records and links read back,
// the guarded close, the byte total and the release that gives every block back; loads refused
// without harm (allocator id 0, text form, a loaded table, a truncated file, memory that runs
// out), and a release whose allocator id does not own the memory.
#include "game/data/battle/ai_type_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kAiTypeArea = 12;

class AiTypeConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, uint8_t area = kAiTypeArea, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSAiTypeConfig::GetLoadCallback()(area, &table, image.data(), static_cast<uint32_t>(image.size()));
    }
    static cfgw::Writer File() {
        cfgw::Writer w;
        w.Entry("AI_HOBY_LIST_BEG").Int(2);
        w.Entry("AI_HOBY").Int(11).Int(300).Str(test::ConditionTextPushing(1));
        w.Entry("AI_HOBY").Int(12).Int(2).Int(5);  // a number where the condition stands
        w.Entry("AI_HOBY_LIST_END");
        w.Entry("AI_AI_INFO_LIST_BEG").Int(3);
        w.Entry("AI_AI_INFO").Hash("BRAVE").Int(1).Int(2);
        w.Entry("AI_AI_INFO_REF_HOBY").Int(0).Int(70000);
        w.Entry("AI_AI_INFO").Int(7).Int(3).Int(4);
        w.Entry("AI_AI_INFO").Str("").Int(5).Int(6);
        w.Entry("AI_AI_INFO_LIST_END");
        return w;
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kAiTypeArea}};
    std::vector<uint8_t> image;
    GDSAiTypeConfig table;
};

TEST_F(AiTypeConfigTest, RecordsLinksAndRelease) {
    ASSERT_TRUE(Load(File()));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetAllocatorId(), kAiTypeArea);
    EXPECT_TRUE(table.m_infos.IsSorted());
    EXPECT_FALSE(table.m_hobbies.IsSorted());  // its list end does nothing
    const AI_AI_INFO* brave = table.FindAiInfo("BRAVE"_h);
    ASSERT_NE(brave, nullptr);
    EXPECT_EQ(brave->value2, 1);
    EXPECT_EQ(brave->hobbyLink1, 4464);  // 70000 keeps its low 16 bits
    EXPECT_EQ(table.FindAiInfo(7)->value3, 4);  // an integer is the hash itself
    EXPECT_EQ(FindRecordById(table.m_infos, 0)->value2, 5);  // an empty name hashes to 0
    EXPECT_EQ(table.GetHobby(0)->value, 44);  // 300 keeps its low 8 bits
    ASSERT_NE(table.GetHobby(0)->condition, nullptr);
    EXPECT_TRUE(EvaluateCondition(table.GetHobby(0)->condition));
    EXPECT_EQ(table.GetHobby(1)->condition, nullptr);
    EXPECT_EQ(table.GetHobby(1)->hobbyId, 12);
    // The byte total: the string table copy, then the two lists.
    EXPECT_GT(table.GetDataSize(), 2 * sizeof(AI_HOBY_INFO) + 3 * sizeof(AI_AI_INFO));
    EXPECT_EQ(alloc.LiveBlocks(), 3u);
    EXPECT_FALSE(Load(File()));  // a loaded table is not loaded over
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindAiInfo("BRAVE"_h), nullptr);
    EXPECT_EQ(table.m_infos.GetCount(), 0u);
    ASSERT_TRUE(Load(File()));  // and it loads again
}

TEST_F(AiTypeConfigTest, MoreRecordsThanTheCountLeaveTheListUnsorted) {
    cfgw::Writer w;
    w.Entry("AI_AI_INFO_REF_HOBY").Int(1).Int(1);
    w.Entry("AI_AI_INFO_LIST_BEG").Int(3);
    w.Entry("AI_AI_INFO_REF_HOBY").Int(1).Int(1);  // no record read yet: refused
    for (int id : {4, 3, 2, 1}) w.Entry("AI_AI_INFO").Int(id).Int(id).Int(0);
    w.Entry("AI_AI_INFO_LIST_END");
    ASSERT_TRUE(Load(w));
    EXPECT_FALSE(table.m_infos.IsSorted());
    EXPECT_EQ(table.FindAiInfo(1), nullptr);
    EXPECT_EQ(table.FindAiInfo(2)->value2, 2);
    EXPECT_EQ(table.m_infos.m_pRecords[0].hobbyLink0, 0);
}

TEST_F(AiTypeConfigTest, RefusedLoadsLeaveNothingBehind) {
    struct Case {
        const char* what;
        uint8_t area;
        cfgw::Knobs knobs;
        int failAfter;  // -1: memory does not run out
    };
    cfgw::Knobs truncated;
    truncated.truncateAt = File().Build().size() - 20;
    const Case cases[] = {
        {"allocator id 0", 0, {}, -1},
        {"truncated", kAiTypeArea, truncated, -1},
        {"no memory for the string copy", kAiTypeArea, {}, 0},
        {"no memory for the second list", kAiTypeArea, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failAfter >= 0) alloc.FailAfter(static_cast<uint32_t>(c.failAfter));
        const bool loaded = Load(File(), c.area, c.knobs);
        alloc.SetFailing(false);
        if (c.failAfter == 2) {
            // A list whose block did not come back is a null list; the load goes on.
            ASSERT_TRUE(loaded);
            EXPECT_EQ(table.FindAiInfo("BRAVE"_h), nullptr);
            EXPECT_NE(table.GetHobby(0), nullptr);
            table.Release();
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(table.IsLoaded());
        }
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // The text form is refused by staged tables.
    std::optional<std::string> text = File().BuildText();
    ASSERT_TRUE(text.has_value());
    alloc.ResetCounters();
    EXPECT_FALSE(GDSAiTypeConfig::GetLoadCallback()(kAiTypeArea, &table, text->data(),
                                                    static_cast<uint32_t>(text->size())));
    EXPECT_EQ(alloc.AllocCalls(), 0u);
    EXPECT_FALSE(table.IsLoaded());
}

TEST_F(AiTypeConfigTest, ReleaseOfANotOwnedAreaFreesNothing) {
    ASSERT_TRUE(Load(File(), kAiTypeArea | 0x80));
    const uint64_t live = alloc.LiveBlocks();
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), live);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.m_infos.GetCount(), 0u);  // the test allocator drops the blocks at its end
}

}  // namespace
}  // namespace vesk
