// The Zozoz talk file read back (value order, runs linked and clamped to the data list, untested
// counts, release); talk picks: only infos whose condition holds take part, a forced entry wins at
// once, the scratch list holds every holding info even when there are fewer entries than infos,
// and the draw follows the weights.
#include "game/data/events/zozoz_talk_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/random_channels.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

const uint8_t kZozozFails[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const ConditionBuffer* ZozozFails() {
    return reinterpret_cast<const ConditionBuffer*>(kZozozFails);
}

class ZozozTalkTest : public ::testing::Test {
protected:
    void Install(ZozozTalkInfo* infos, uint32_t infoCount, ZozozTalkData* data, uint32_t dataCount) {
        table.m_infos.Init(infos, infoCount);
        table.m_data.Init(data, dataCount);
        table.MarkLoaded(&ReleaseListOwningTable, 0);
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {8}};
    GDSZozozTalkConfig table;
};

TEST_F(ZozozTalkTest, OnlyHoldingInfosTakePartAndForcedEntriesWin) {
    EXPECT_EQ(table.PickZozozTalk(), nullptr);  // not loaded
    // One shared entry, three infos: more holding infos than entries.
    ZozozTalkData data[3] = {{0, 0, 0}, {0, 5, 0}, {0, 9, 0}};
    ZozozTalkInfo infos[4] = {{0, ZozozFails(), &data[2], 1},
                              {0, nullptr, &data[0], 1},
                              {0, nullptr, &data[0], 1},
                              {0, nullptr, &data[1], 1}};
    Install(infos, 4, data, 1);
    varo::SeedRandomChannels(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table.PickZozozTalk(), &data[1]);

    data[0].forced = 1;
    EXPECT_EQ(table.PickZozozTalk(), &data[0]);
    EXPECT_EQ(GDSZozozTalkConfig::FindForcedZozozEntry(&infos[1]), &data[0]);
    EXPECT_EQ(GDSZozozTalkConfig::FindForcedZozozEntry(&infos[3]), nullptr);
    EXPECT_EQ(GDSZozozTalkConfig::GetZozozEntryAt(&infos[3], 0), &data[1]);
    EXPECT_EQ(GDSZozozTalkConfig::GetZozozEntryAt(&infos[3], 1), nullptr);

    // Nothing holding with weight: no talk.
    data[0].forced = 0;
    data[1].weight = 0;
    EXPECT_EQ(table.PickZozozTalk(), nullptr);
    alloc.SetFailing(true);
    data[1].weight = 5;
    EXPECT_EQ(table.PickZozozTalk(), nullptr);  // no scratch list
    alloc.SetFailing(false);
}

// A holding info whose run lies outside the data list (null pointer, count kept) adds nothing to
// the draw and is never read.
TEST_F(ZozozTalkTest, AHoldingInfoWithoutEntriesIsSkippedInTheDraw) {
    ZozozTalkData data[1] = {{0, 4, 0}};
    ZozozTalkInfo infos[2] = {{0, nullptr, nullptr, 3}, {0, nullptr, data, 1}};
    Install(infos, 2, data, 1);
    varo::SeedRandomChannels(3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table.PickZozozTalk(), &data[0]);
}

TEST_F(ZozozTalkTest, TheDrawFollowsTheWeights) {
    ZozozTalkData data[2] = {{0, 1, 0}, {0, 3, 0}};
    ZozozTalkInfo info{0, nullptr, data, 2};
    Install(&info, 1, data, 2);
    varo::SeedRandomChannels(11);
    int picks[2] = {};
    for (int i = 0; i < 400; ++i) {
        const ZozozTalkData* pick = table.PickZozozTalk();
        ASSERT_NE(pick, nullptr);
        ++picks[pick - data];
    }
    EXPECT_GT(picks[0], 50);
    EXPECT_GT(picks[1], 2 * picks[0]);
}

TEST_F(ZozozTalkTest, TheFileReadsBackWithRunsInsideTheDataList) {
    cfgw::Writer w;
    w.Entry("ZOZOZ_TALK_INFO_REF_DATA").Int(0).Int(1);  // no info yet: refused
    w.Entry("ZOZOZ_TALK_DATA_LIST_BEG").Int(3);
    w.Entry("ZOZOZ_TALK_DATA").Int(7).Int(1).Int(30);  // value 1, forced, weight
    w.Entry("ZOZOZ_TALK_DATA").Int(8).Int(0).Int(0x10005);
    w.Entry("ZOZOZ_TALK_DATA").Int(9).Int(0).Int(2);
    w.Entry("ZOZOZ_TALK_DATA").Int(10).Int(0).Int(2);  // past the count
    w.Entry("ZOZOZ_TALK_DATA_LIST_END");
    w.Entry("ZOZOZ_TALK_INFO_LIST_BEG").Int(3);
    w.Entry("ZOZOZ_TALK_INFO").Int(-4).Str(test::ConditionTextPushing(0));
    w.Entry("ZOZOZ_TALK_INFO_REF_DATA").Int(-1).Int(2);  // outside: no entries, count kept
    w.Entry("ZOZOZ_TALK_INFO").Int(5).Str("");
    w.Entry("ZOZOZ_TALK_INFO_REF_DATA").Int(1).Int(0x10004);  // 16 bits: 4, two of them inside
    w.Entry("ZOZOZ_TALK_INFO").Int(6).Str("");
    w.Entry("ZOZOZ_TALK_INFO_REF_DATA").Int(3).Int(1);  // outside
    w.Entry("ZOZOZ_TALK_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    constexpr uint8_t kTableArea = 8;
    ASSERT_TRUE(GDSZozozTalkConfig::GetLoadCallback()(kTableArea, &table, image.data(),
                                                     static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_infos.GetCount(), 3u);
    const ZozozTalkInfo* infos = table.m_infos.m_pRecords;
    EXPECT_EQ(infos[0].value1, -4);
    EXPECT_FALSE(EvaluateCondition(infos[0].condition));
    EXPECT_EQ(infos[0].entries, nullptr);
    EXPECT_EQ(infos[0].count, 2);
    EXPECT_EQ(infos[1].entries, &table.m_data.m_pRecords[1]);
    EXPECT_EQ(infos[1].count, 2);
    EXPECT_EQ(infos[2].entries, nullptr);
    EXPECT_EQ(infos[2].count, 1);
    EXPECT_EQ(GDSZozozTalkConfig::GetZozozEntryAt(&infos[2], 0), nullptr);
    EXPECT_EQ(GDSZozozTalkConfig::FindForcedZozozEntry(&infos[2]), nullptr);
    const ZozozTalkData& first = table.m_data.m_pRecords[0];
    EXPECT_EQ(first.value1, 7);
    EXPECT_EQ(first.forced, 1);
    EXPECT_EQ(first.weight, 30);
    EXPECT_EQ(table.m_data.m_pRecords[1].weight, 5);
    EXPECT_EQ(GDSZozozTalkConfig::GetZozozEntryAt(&infos[1], 1), &table.m_data.m_pRecords[2]);
    EXPECT_EQ(GDSZozozTalkConfig::GetZozozEntryAt(&infos[1], 2), nullptr);
    EXPECT_NE(table.m_pStringTable, nullptr);
    EXPECT_FALSE(GDSZozozTalkConfig::GetLoadCallback()(kTableArea, &table, image.data(),
                                                      static_cast<uint32_t>(image.size())));  // loaded
    // The text form is refused by this staged table, and a truncated file leaves nothing behind.
    table.Release();
    EXPECT_EQ(table.m_infos.GetCount(), 0u);
    const std::string text = w.BuildText().value_or("");
    EXPECT_FALSE(GDSZozozTalkConfig::GetLoadCallback()(kTableArea, &table, const_cast<char*>(text.data()),
                                                      static_cast<uint32_t>(text.size())));
    cfgw::Knobs knobs;
    knobs.truncateAt = image.size() / 2;
    image = w.Build(knobs);
    GDSZozozTalkConfig::GetLoadCallback()(kTableArea, &table, image.data(), static_cast<uint32_t>(image.size()));
}

}  // namespace
}  // namespace vesk
