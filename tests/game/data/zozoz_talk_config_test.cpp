// Zozoz talk picks: only infos whose condition holds take part, a forced entry wins at once, the
// scratch list holds every holding info even when there are fewer entries than infos, and the
// draw follows the weights.
#include "game/data/zozoz_talk_config.h"

#include <gtest/gtest.h>

#include "engine/runtime/random_channels.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

const uint8_t kFails[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const ConditionBuffer* Fails() {
    return reinterpret_cast<const ConditionBuffer*>(kFails);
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
    ZozozTalkData data[3] = {{0, 0}, {5, 0}, {9, 0}};
    ZozozTalkInfo infos[4] = {{Fails(), &data[2], 1}, {nullptr, &data[0], 1}, {nullptr, &data[0], 1},
                              {nullptr, &data[1], 1}};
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

TEST_F(ZozozTalkTest, TheDrawFollowsTheWeights) {
    ZozozTalkData data[2] = {{1, 0}, {3, 0}};
    ZozozTalkInfo info{nullptr, data, 2};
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

}  // namespace
}  // namespace vesk
