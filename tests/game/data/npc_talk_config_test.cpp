// NPC and talk queries: preset ranges, progress windows, the base talk pick's single, weightless
// and weighted cases, and the talk branch walk (ordinal and keyed branches, the end of the
// branches, and infos longer than 255 lines).
#include "game/data/npc_talk_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/random_channels.h"

namespace vesk {
namespace {

const uint8_t kNeverBytes[] = {0xFF, 0, 0, 0};
const ConditionBuffer* Never() {
    return reinterpret_cast<const ConditionBuffer*>(kNeverBytes);
}

TEST(NpcConfigTest, PresetAppearStaysInsideThePresetAndTheList) {
    GDSNpcConfig table;
    NpcAppearRecord appears[4] = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
    NpcPresetRecord presets[2] = {{7, 1, 2}, {8, 3, 5}};
    table.m_appears.Init(appears, 4);
    table.m_presets.Init(presets, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    const NpcPresetRecord* preset = table.FindNpcPreset(7);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(table.GetPresetAppear(preset, 0), &appears[1]);
    EXPECT_EQ(table.GetPresetAppear(preset, 1), &appears[2]);
    EXPECT_EQ(table.GetPresetAppear(preset, 2), nullptr);  // past the preset
    EXPECT_EQ(table.GetPresetAppear(&presets[1], 1), nullptr);  // past the list
    EXPECT_EQ(table.GetPresetAppear(nullptr, 0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindNpcPreset(7), nullptr);
    EXPECT_EQ(table.m_appears.GetCount(), 0u);
}

TEST(NpcBaseTalkTest, ProgressWindowsAndTheLastStartedRecord) {
    GDSNpcBaseTalkConfig table;
    BaseTalkConfigRecord configs[4] = {{0, 0, nullptr, 0}, {10, 20, nullptr, 0}, {20, 30, nullptr, 0}, {5, 8, nullptr, 0}};
    BaseTalkInfo infos[2] = {{1, 1, 3}, {2, 3, 4}};
    table.m_configs.Init(configs, 4);
    table.m_infos.Init(infos, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    const BaseTalkInfo* info = table.FindBaseTalkInfo(1);
    struct Case {
        uint32_t value;
        const BaseTalkConfigRecord* expected;
    } cases[] = {{4, nullptr}, {5, &configs[3]}, {9, &configs[3]}, {10, &configs[1]}, {20, &configs[2]},
                 {29, &configs[2]}, {1000, &configs[3]}};
    for (const Case& c : cases) EXPECT_EQ(table.FindBaseTalkConfig(info, c.value), c.expected) << c.value;
    // The range runs past the list: the positions outside are skipped.
    EXPECT_EQ(table.FindBaseTalkConfig(&infos[1], 6), &configs[3]);
    EXPECT_EQ(table.FindBaseTalkConfig(nullptr, 6), nullptr);
    table.Release();
}

TEST(NpcBaseTalkTest, PickAnswersSingleWeightlessAndWeightedRecords) {
    varo::SeedRandomChannels(3);
    BaseTalkEntry single[1] = {{Never(), 0}};
    BaseTalkConfigRecord config{0, 0, single, 1};
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(&config), &single[0]);  // untested
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(nullptr), nullptr);
    config.count = 0;
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(&config), nullptr);

    BaseTalkEntry entries[4] = {{Never(), 50}, {nullptr, 0}, {nullptr, 1}, {nullptr, 0}};
    config = {0, 0, entries, 4};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(&config), &entries[2]);
    entries[2].weight = 0;
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(&config), &entries[0]);  // no weight holds

    entries[1].weight = 1;
    entries[3].weight = 3;
    int picks[4] = {};
    for (int i = 0; i < 400; ++i) ++picks[GDSNpcBaseTalkConfig::PickBaseTalk(&config) - entries];
    EXPECT_EQ(picks[0] + picks[2], 0);
    EXPECT_GT(picks[1], 50);
    EXPECT_GT(picks[3], 2 * picks[1]);
}

class NpcTalkTest : public ::testing::Test {
protected:
    void Install(uint16_t first, uint16_t count) {
        info = {1, first, count};
        table.m_lines.Init(lines.data(), static_cast<uint32_t>(lines.size()));
        table.m_infos.Init(&info, 1);
        table.MarkLoaded(&ReleaseMemoryTable, 0);
    }
    TalkLine Line(uint8_t type, uint8_t key, const ConditionBuffer* condition = nullptr) {
        return TalkLine{0, 0, condition, 0, 0, type, key};
    }
    std::vector<TalkLine> lines;
    TalkInfo info{};
    GDSNpcTalkConfig table;
};

TEST_F(NpcTalkTest, BranchesByOrdinalAndByKey) {
    lines = {Line(0, 0), Line(0, 0), Line(2, 0x80), Line(2, 0x80), Line(3, 4, Never()), Line(3, 4), Line(1, 5),
             Line(2, 5)};
    Install(1, 7);  // lines 1..7
    uint32_t index = 99;
    EXPECT_EQ(table.FindNextTalkLine(&info, 0, 0, &index), &lines[2]);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(table.FindNextTalkLine(&info, 0, 1, &index), &lines[3]);  // passes the first ordinal
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(table.FindNextTalkLine(&info, 0, 4, &index), &lines[5]);  // line 4's condition fails
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(table.FindNextTalkLine(&info, 0, 5, &index), nullptr);  // line 6 ends the branches
    EXPECT_EQ(table.FindNextTalkLine(&info, 6, 5, &index), nullptr);  // past the info
    EXPECT_EQ(table.FindNextTalkLine(nullptr, 0, 0, &index), nullptr);
    EXPECT_EQ(table.GetTalkLine(&info, 6), &lines[7]);
    EXPECT_EQ(table.GetTalkLine(&info, 7), nullptr);  // past the list
}

TEST_F(NpcTalkTest, LongInfosEndTheirWalkAtTheirCount) {
    lines.assign(300, Line(2, 1));
    lines[290] = Line(2, 9);
    Install(0, 300);
    uint32_t index = 0;
    EXPECT_EQ(table.FindNextTalkLine(&info, 0, 9, &index), &lines[290]);
    EXPECT_EQ(index, 290u);
    EXPECT_EQ(table.FindNextTalkLine(&info, 0, 7, &index), nullptr);
}

TEST_F(NpcTalkTest, ReleaseKeepsTheTalkIds) {
    TalkIdRecord ids[1] = {{3}};
    lines = {Line(2, 1)};
    Install(0, 1);
    table.m_talkIds.Init(ids, 1);
    table.Release();
    EXPECT_EQ(table.m_lines.GetCount(), 0u);
    EXPECT_EQ(table.m_infos.GetCount(), 0u);
    EXPECT_EQ(table.m_talkIds.GetCount(), 1u);
    EXPECT_EQ(table.FindTalkInfo(1), nullptr);
}

}  // namespace
}  // namespace vesk
