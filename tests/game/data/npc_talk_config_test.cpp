// The NPC and talk files read back into their records (every tag; nested groups, cells and NPC
// ids with their capacities; the pair form of presets; the running line id position; optional
// values), refused and surplus entries, release; and the queries: preset ranges, phase windows,
// the base talk pick's single, weightless and weighted cases, and the talk branch walk (ordinal
// and keyed branches, the end of the branches, and infos longer than 255 lines).
#include "game/data/events/npc_talk_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "engine/runtime/random_channels.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

const uint8_t kTalkNeverBytes[] = {0xFF, 0, 0, 0};
const ConditionBuffer* TalkNever() {
    return reinterpret_cast<const ConditionBuffer*>(kTalkNeverBytes);
}

using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kNpcTalkArea = 12;

class NpcFileTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& table, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kNpcTalkArea, &table, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // The tables load in place: their blocks form one group, which needs an area that keeps groups.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kNpcTalkArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(NpcFileTest, NpcFileReadsEveryList) {
    GDSNpcConfig table;
    cfgw::Writer w;
    w.Entry("NPC_BASE_LIST_BEG").Int(3);
    w.Entry("NPC_BASE").Hash("npc_b").Hash("chara_b").Int(2).Hash("mm_shop");
    w.Entry("NPC_BASE").Int(5).Int(50);  // two values: shown, default icon
    w.Entry("NPC_BASE").Int(3).Int(30).Int(0);
    w.Entry("NPC_BASE").Int(9).Int(90);  // past the count
    w.Entry("NPC_BASE_LIST_END");
    w.Entry("NPC_APPAER_LIST_BEG").Int(4);
    for (int i = 0; i < 3; ++i) w.Entry("NPC_APPAER").Str("body").Float(1.5f).Str("");
    w.Entry("NPC_APPAER").Str("hat").Float(-2.0f).Str(test::ConditionTextPushing(0));
    w.Entry("NPC_APPAER_LIST_END");
    w.Entry("NPC_PRESET_LIST_END");  // before any list: refused, nothing sorted
    w.Entry("NPC_PRESET_LIST_BEG").Int(2);
    w.Entry("NPC_PRESET_LIST_END");  // right after the opening: refused
    w.Entry("NPC_PRESET").Int(70);
    w.Entry("NPC_PRESET").Int(20);  // overwrites the id of the same record
    w.Entry("NPC_PRESET_REF_APPAER").Int(1).Int(3);
    w.Entry("NPC_PRESET").Hash("preset_x");
    w.Entry("NPC_PRESET_REF_APPAER").Int(0).Int(1);
    w.Entry("NPC_PRESET_LIST_END");
    w.Entry("NPC_GROUP_CELL").Int(1).Str("");  // before any group: refused
    w.Entry("NPC_GROUP_LIST_BEG").Int(2);
    w.Entry("NPC_GROUP").Int(44).Str("");
    w.Entry("NPC_GROUP_CELL").Int(1).Str("");  // no cell block yet: refused
    w.Entry("NPC_GROUP_CELL_LIST_BEG").Int(0);  // refused
    w.Entry("NPC_GROUP_CELL_LIST_BEG").Int(2);
    w.Entry("NPC_GROUP_CELL").Int(0x10003).Str(test::ConditionTextPushing(1));
    w.Entry("NPC_GROUP_CELL_CELL_NPC_LIST_BEG").Int(2);
    w.Entry("NPC_GROUP_CELL_CELL_NPC").Int(20);
    w.Entry("NPC_GROUP_CELL_CELL_NPC").Hash("preset_x");
    w.Entry("NPC_GROUP_CELL_CELL_NPC").Int(21);  // past the block: refused
    w.Entry("NPC_GROUP_CELL").Int(5).Str("");
    w.Entry("NPC_GROUP_CELL").Int(6).Str("");  // past the two cells: refused
    w.Entry("NPC_GROUP").Int(44).Str(test::ConditionTextPushing(0));  // the same id again
    w.Entry("NPC_GROUP_LIST_END");
    ASSERT_TRUE(Load(table, w));
    ASSERT_TRUE(table.IsLoaded());

    const NpcBaseRecord* b = table.FindNpcBase("npc_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->charaId, "chara_b"_h);
    EXPECT_EQ(b->hidden, 1);
    EXPECT_EQ(b->iconName, "mm_shop"_h);
    EXPECT_EQ(table.FindNpcBase(5)->hidden, 0);
    EXPECT_EQ(table.FindNpcBase(5)->iconName, 0u);
    EXPECT_EQ(table.FindNpcBase(3)->charaId, 30u);
    EXPECT_EQ(table.FindNpcBase(9), nullptr);
    EXPECT_EQ(table.FindNpcBase(0), nullptr);
    EXPECT_TRUE(table.m_bases.IsSorted());

    ASSERT_EQ(table.m_appears.GetCount(), 4u);
    const NpcAppearRecord& hat = table.m_appears.m_pRecords[3];
    EXPECT_STREQ(hat.name, "hat");
    EXPECT_FLOAT_EQ(hat.value, -2.0f);
    EXPECT_EQ(hat.position, 4u);
    EXPECT_FALSE(EvaluateCondition(hat.condition));
    EXPECT_EQ(table.m_appears.m_pRecords[0].condition, nullptr);
    EXPECT_EQ(table.m_appears.m_pRecords[0].position, 1u);

    EXPECT_TRUE(table.m_presets.IsSorted());
    EXPECT_EQ(table.FindNpcPreset(70), nullptr);
    const NpcPresetRecord* preset = table.FindNpcPreset(20);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->first, 1u);
    EXPECT_EQ(preset->count, 3u);
    EXPECT_EQ(table.GetPresetAppear(preset, 2), &table.m_appears.m_pRecords[3]);
    EXPECT_EQ(table.FindNpcPreset("preset_x"_h)->count, 1u);

    // Two groups of id 44: after the sort the later one in the file comes first.
    ASSERT_TRUE(table.m_groups.IsSorted());
    const NpcGroupRecord& later = table.m_groups.m_pRecords[0];
    EXPECT_FALSE(EvaluateCondition(later.condition));
    EXPECT_EQ(later.cells, nullptr);
    const NpcGroupRecord& first = table.m_groups.m_pRecords[1];
    ASSERT_EQ(first.cellCount, 2);
    EXPECT_EQ(first.cells[0].weight, 3);
    EXPECT_TRUE(EvaluateCondition(first.cells[0].condition));
    ASSERT_EQ(first.cells[0].npcCount, 2);
    EXPECT_EQ(first.cells[0].npcIds[0], 20u);
    EXPECT_EQ(first.cells[0].npcIds[1], "preset_x"_h);
    EXPECT_EQ(first.cells[1].weight, 5);
    EXPECT_EQ(first.cells[1].npcIds, nullptr);

    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindNpcBase(5), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(NpcFileTest, NpcFileRefusalsAndBadImages) {
    GDSNpcConfig table;
    cfgw::Writer w;
    w.Entry("NPC_BASE_LIST_BEG").Int(1);
    w.Entry("NPC_BASE").Int(1).Int(2);
    w.Entry("NPC_BASE_LIST_BEG").Int(0);  // refused: the list keeps its record
    w.Entry("NPC_BASE_LIST_BEG").Int(-3);
    w.Entry("NPC_PRESET_LIST_BEG").Int(1 << 30);  // more than the file can hold: no block
    w.Entry("NPC_PRESET").Int(4);
    w.Entry("NPC_GROUP_LIST_BEG").Int(1);
    w.Entry("NPC_GROUP").Int(1).Str("");
    w.Entry("NPC_GROUP_CELL_LIST_BEG").Int(1);
    w.Entry("NPC_GROUP_CELL").Int(1).Str("");
    w.Entry("NPC_GROUP_CELL_CELL_NPC_LIST_BEG").Int(-1);  // refused
    w.Entry("NPC_GROUP_CELL_CELL_NPC").Int(7);  // no id block: refused
    ASSERT_TRUE(Load(table, w));
    EXPECT_NE(table.FindNpcBase(1), nullptr);
    EXPECT_EQ(table.m_presets.m_pRecords, nullptr);
    EXPECT_EQ(table.m_groups.m_pRecords[0].cells[0].npcCount, 0);
    EXPECT_FALSE(Load(table, w));  // loaded already: untouched
    EXPECT_NE(table.FindNpcBase(1), nullptr);
    table.Release();

    // A truncated image loads what lies before the cut or is refused; never reads past it.
    const std::vector<uint8_t> whole = w.Build();
    for (size_t cut : {size_t{8}, size_t{24}, whole.size() / 2, whole.size() - 3}) {
        GDSNpcConfig other;
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(other, w, knobs);
        other.Release();
    }
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(NpcFileTest, BaseTalkFileReadsLinesOfTheirOwn) {
    cfgw::Writer w;
    w.Entry("BASE_TALK_INFO_BEGIN").Int(2);
    w.Entry("BASE_TALK_INFO").Int(100).Int(0).Int(2);
    w.Entry("BASE_TALK_INFO").Int(-1).Int(0x10001).Int(1);
    w.Entry("BASE_TALK_INFO_END");
    w.Entry("BASE_TALK_CONFIG_BEGIN").Int(2);
    w.Entry("BASE_TALK_CONFIG").Hash("TALK_EARLY").Int(0).Int(10005);
    w.Entry("BASE_TALK_CONFIG").Int(77).Int(10005).Int(20000);
    w.Entry("BASE_TALK_CONFIG").Int(78).Int(0).Int(1);  // past the count
    w.Entry("BASE_TALK_CONFIG_END");
    GDSNpcBaseTalkConfig base;
    ASSERT_TRUE(Load(base, w));
    const BaseTalkInfo* info = base.FindBaseTalkInfo(100);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 2);
    EXPECT_EQ(base.FindBaseTalkInfo(0xFFFFFFFFu)->first, 1);
    const BaseTalkConfigRecord* early = base.FindBaseTalkConfig(info, 10004);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->talk.kind, 1);
    EXPECT_EQ(early->talk.choice, TalkLine::kNoChoice);
    EXPECT_EQ(early->talk.lineIdCount, 1);
    ASSERT_NE(early->talk.firstLineId, nullptr);
    EXPECT_EQ(early->talk.firstLineId->textId, "TALK_EARLY"_h);
    EXPECT_EQ(early->talk.firstLineId->weight, 1);
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(early), early->talk.firstLineId);
    EXPECT_EQ(base.FindBaseTalkConfig(info, 30000)->talk.firstLineId->textId, 77u);
    base.Release();

    // The text form is read too (no strings are kept).
    GDSNpcBaseTalkConfig text;
    const std::string source = w.BuildText().value_or("");
    ASSERT_FALSE(source.empty());
    ASSERT_TRUE(GDSNpcBaseTalkConfig::GetLoadCallback()(kNpcTalkArea, &text, const_cast<char*>(source.data()),
                                                         static_cast<uint32_t>(source.size())));
    EXPECT_EQ(text.m_configs.m_pRecords[1].firstPhase, 10005);
    text.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(NpcFileTest, TalkFileLaysRunsOfLineIdsInFileOrder) {
    cfgw::Writer w;
    w.Entry("TALK_TALK_ID_LIST_BEG").Int(50);
    w.Entry("TALK_TALK_ID").Hash("LINE_B").Int(3).Str(test::ConditionTextPushing(1));
    w.Entry("TALK_TALK_ID").Hash("LINE_A").Int(-1).Str("");  // out of id order: kept
    for (int i = 2; i < 50; ++i) w.Entry("TALK_TALK_ID").Int(1000 + i).Int(1).Str("");
    w.Entry("TALK_TALK_REF_TALK_ID").Int(0).Int(1);  // no entry yet: refused
    w.Entry("TALK_TALK_LIST_BEG").Int(4);
    // kind, value 2, condition, text, second condition, choice, value 7, second name
    w.Entry("TALK_TALK").Int(1).Int(2).Str(test::ConditionTextPushing(0)).Int(0).Str("");
    w.Entry("TALK_TALK_REF_TALK_ID").Int(40).Int(3);  // value 1 does not place the run
    w.Entry("TALK_TALK").Int(2).Int(0).Str("").Hash("TEXT").Str(test::ConditionTextPushing(1)).Int(1);
    w.Entry("TALK_TALK_REF_TALK_ID").Int(49).Int(2);
    w.Entry("TALK_TALK_REF_TALK_ID").Int(50).Int(2);  // value 1 past the line ids: refused
    w.Entry("TALK_TALK").Int(3).Int(0).Str("").Int(5).Str("").Int(0x80).Int(-7).Hash("NAME");
    w.Entry("TALK_TALK_REF_TALK_ID").Int(0).Int(300);  // 44 line ids; the position moves by 44
    w.Entry("TALK_TALK").Int(3).Int(0).Str("").Int(6).Str("").Int(1).Int(9);  // value 8 past the entry
    w.Entry("TALK_TALK_REF_TALK_ID").Int(0).Int(2);  // at 49: one of the two lies inside
    w.Entry("TALK_TALK_LIST_END");
    w.Entry("TALK_INFO_LIST_BEG").Int(2);
    w.Entry("TALK_INFO").Hash("TALK_SHOP");
    w.Entry("TALK_INFO_REF_TALK").Int(0).Int(4);
    w.Entry("TALK_INFO").Int(3);
    w.Entry("TALK_INFO_LIST_END");
    GDSNpcTalkConfig talk;
    ASSERT_TRUE(Load(talk, w));
    EXPECT_NE(talk.m_pStringTable, nullptr);
    EXPECT_FALSE(talk.m_talkIds.IsSorted());
    EXPECT_EQ(talk.m_talkIds.m_pRecords[0].textId, "LINE_B"_h);
    EXPECT_EQ(talk.m_talkIds.m_pRecords[1].weight, -1);
    EXPECT_TRUE(EvaluateCondition(talk.m_talkIds.m_pRecords[0].condition));

    const TalkInfo* info = talk.FindTalkInfo("TALK_SHOP"_h);
    ASSERT_NE(info, nullptr);
    const TalkLine* lines = talk.m_lines.m_pRecords;
    EXPECT_EQ(talk.GetTalkLine(info, 0), &lines[0]);
    EXPECT_EQ(lines[0].kind, 1);
    EXPECT_EQ(lines[0].value2, 2);
    EXPECT_FALSE(EvaluateCondition(lines[0].condition));
    EXPECT_EQ(lines[0].secondCondition, nullptr);
    EXPECT_EQ(lines[0].choice, TalkLine::kNoChoice);  // five values
    EXPECT_EQ(lines[0].firstLineId, &talk.m_talkIds.m_pRecords[0]);
    EXPECT_EQ(lines[0].lineIdCount, 3);
    EXPECT_EQ(lines[1].textId, "TEXT"_h);
    EXPECT_EQ(lines[1].choice, 1);
    EXPECT_EQ(lines[1].value7, 0);
    EXPECT_TRUE(EvaluateCondition(lines[1].secondCondition));
    EXPECT_EQ(lines[1].firstLineId, &talk.m_talkIds.m_pRecords[3]);
    EXPECT_EQ(lines[1].lineIdCount, 2);
    EXPECT_EQ(lines[2].value7, -7);
    EXPECT_EQ(lines[2].secondNameHash, "NAME"_h);
    EXPECT_EQ(lines[2].firstLineId, &talk.m_talkIds.m_pRecords[5]);
    EXPECT_EQ(lines[2].lineIdCount, 44);  // 300 keeps its low 8 bits
    EXPECT_EQ(lines[3].value7, 9);
    EXPECT_EQ(lines[3].secondNameHash, 0u);
    EXPECT_EQ(lines[3].firstLineId, &talk.m_talkIds.m_pRecords[49]);
    EXPECT_EQ(lines[3].lineIdCount, 1);  // clamped to the line id list

    talk.Release();
    EXPECT_EQ(talk.FindTalkInfo("TALK_SHOP"_h), nullptr);
    EXPECT_EQ(talk.m_lines.GetCount(), 0u);
    EXPECT_EQ(talk.m_talkIds.m_pRecords, nullptr);  // its records went with the group
    EXPECT_EQ(talk.m_pStringTable, nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    // Loaded again from a file whose line id list opens with no block: its entries find no list
    // (nothing is written through the released table's records).
    cfgw::Writer again;
    again.Entry("TALK_TALK_ID_LIST_BEG").Int(0);
    again.Entry("TALK_TALK_ID").Hash("LINE_C").Int(1).Str("");
    ASSERT_TRUE(Load(talk, again));
    EXPECT_EQ(talk.m_talkIds.GetCount(), 0u);
    talk.Release();
}

TEST_F(NpcFileTest, TalkRunsAreClampedToTheLineIdList) {
    const auto lines = [](cfgw::Writer& w) {
        w.Entry("TALK_TALK_ID_LIST_BEG").Int(4);
        for (int i = 0; i < 4; ++i) w.Entry("TALK_TALK_ID").Int(i + 1).Int(1).Str("");
        w.Entry("TALK_TALK_LIST_BEG").Int(2);
        w.Entry("TALK_TALK").Int(1).Int(0).Str("").Int(0).Str("");
        w.Entry("TALK_TALK_REF_TALK_ID").Int(0).Int(3);
        w.Entry("TALK_TALK").Int(1).Int(0).Str("").Int(0).Str("");
        w.Entry("TALK_TALK_REF_TALK_ID").Int(0).Int(3);  // starts at 3: one line id lies inside
    };
    cfgw::Writer w;
    lines(w);
    GDSNpcTalkConfig clamped;
    ASSERT_TRUE(Load(clamped, w));
    EXPECT_EQ(clamped.m_lines.m_pRecords[1].firstLineId, &clamped.m_talkIds.m_pRecords[3]);
    EXPECT_EQ(clamped.m_lines.m_pRecords[1].lineIdCount, 1);
    clamped.Release();

    w.Entry("TALK_TALK_LIST_BEG").Int(-2);  // no request: an empty list
    GDSNpcTalkConfig emptied;
    ASSERT_TRUE(Load(emptied, w));
    EXPECT_EQ(emptied.m_lines.GetCount(), 0u);
    emptied.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST(NpcConfigTest, PresetAppearStaysInsideThePresetAndTheList) {
    GDSNpcConfig table;
    NpcAppearRecord appears[4] = {{nullptr, "a", 0, 1}, {nullptr, "b", 0, 2}, {nullptr, "c", 0, 3}, {nullptr, "d", 0, 4}};
    NpcPresetRecord presets[3] = {{7, 1, 2}, {8, 3, 5}, {9, 0xFFFFFFFFu, 2}};
    table.m_appears.Init(appears, 4);
    table.m_presets.Init(presets, 3);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    const NpcPresetRecord* preset = table.FindNpcPreset(7);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(table.GetPresetAppear(preset, 0), &appears[1]);
    EXPECT_EQ(table.GetPresetAppear(preset, 1), &appears[2]);
    EXPECT_EQ(table.GetPresetAppear(preset, 2), nullptr);  // past the preset
    EXPECT_EQ(table.GetPresetAppear(&presets[1], 1), nullptr);  // past the list
    EXPECT_EQ(table.GetPresetAppear(&presets[2], 1), nullptr);  // no wrap back into the list
    EXPECT_EQ(table.GetPresetAppear(nullptr, 0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindNpcPreset(7), nullptr);
    EXPECT_EQ(table.m_appears.GetCount(), 0u);
}

TEST(NpcBaseTalkTest, ProgressWindowsAndTheLastStartedRecord) {
    GDSNpcBaseTalkConfig table;
    BaseTalkConfigRecord configs[4] = {{{}, 0, 0}, {{}, 10, 20}, {{}, 20, 30}, {{}, 5, 8}};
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
    TalkIdRecord single[1] = {{TalkNever(), 1, 0}};
    BaseTalkConfigRecord config{};
    config.talk.firstLineId = single;
    config.talk.lineIdCount = 1;
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(&config), &single[0]);  // untested
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(nullptr), nullptr);
    config.talk.lineIdCount = 0;
    EXPECT_EQ(GDSNpcBaseTalkConfig::PickBaseTalk(&config), nullptr);

    TalkIdRecord entries[4] = {{TalkNever(), 1, 50}, {nullptr, 2, 0}, {nullptr, 3, 1}, {nullptr, 4, 0}};
    config.talk.firstLineId = entries;
    config.talk.lineIdCount = 4;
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
    TalkLine Line(uint8_t kind, uint8_t choice, const ConditionBuffer* condition = nullptr) {
        TalkLine line{};
        line.kind = kind;
        line.choice = choice;
        line.condition = condition;
        return line;
    }
    std::vector<TalkLine> lines;
    TalkInfo info{};
    GDSNpcTalkConfig table;
};

TEST_F(NpcTalkTest, BranchesByOrdinalAndByKey) {
    lines = {Line(0, 0), Line(0, 0), Line(2, 0x80), Line(2, 0x80), Line(3, 4, TalkNever()),
             Line(3, 4), Line(1, 5), Line(2, 5)};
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

TEST_F(NpcTalkTest, ReleaseEmptiesEveryList) {
    TalkIdRecord ids[1] = {{nullptr, 3, 1}};
    lines = {Line(2, 1)};
    Install(0, 1);
    table.m_talkIds.Init(ids, 1);
    table.Release();
    EXPECT_EQ(table.m_lines.GetCount(), 0u);
    EXPECT_EQ(table.m_infos.GetCount(), 0u);
    EXPECT_EQ(table.m_talkIds.GetCount(), 0u);
    EXPECT_EQ(table.FindTalkInfo(1), nullptr);
}

}  // namespace
}  // namespace vesk
