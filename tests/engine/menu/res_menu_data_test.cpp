// The menu data resource read from setting files made with the configuration writer: every table
// found by key and by index, the command groups built after the walk, records the lists do not
// hold, ranges that leave their tables, list heads that announce more records than follow, and
// the release of everything the parse took.
#include "engine/menu/res_menu_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// A screen with two layers (given in reverse key order), the groups "common" and "top", one
// focus group of three entries and commands in the groups A, A, B, A.
cfgw::Writer ScreenWriter() {
    // Each list opens with a head that announces its record count. The tests below rely on the
    // exact values, order and indices written here, so a change to this screen has to be carried
    // into their expectations.
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(2);
    // After the name and path come the instance count, the two screen alignments and the two safe
    // rates in percent, so 100 and 50 are read back as 1.0 and 0.5. The "back" record stops after
    // its instance count, which leaves its rates at 0.
    w.Entry("MENU_LAYER_INFO").Hash("list").Str("list_obj").Str("menu/list.objb").Int(3).Int(1).Int(2).Int(100).Int(50);
    w.Entry("MENU_LAYER_INFO").Hash("back").Str("back_obj").Str("menu/back.objb").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(3);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("back").Int(0).Int(1).Int(0);
    // The fifth and sixth values, 7 and the wait flag, are optional: the third record ends before
    // them, and its wait flag reads as false.
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(1).Int(1).Int(1).Int(7).Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(0).Int(0).Int(2);
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_END");
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP").Hash("common").Str("common").Int(0);
    // A reference record belongs to the group written just before it and gives the first base and
    // the number of bases, so "common" takes base 0 and "top" takes bases 1 and 2.
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(1);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(1).Int(2);
    w.Entry("MENU_LAYER_GROUP_LIST_END");
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(3);
    // The value 0x10001 has a bit set above the low half, so the expected kind of 1 shows that the
    // upper 16 bits are masked off.
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("fcs0").Hash("next").Int(0x10001);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("fcs1").Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("fcs2").Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_END");
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_FOCUS_GROUP").Hash("list").Int(5);
    w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(3);
    w.Entry("MENU_FOCUS_GROUP_LIST_END");
    w.Entry("MENU_CMD_INFO_LIST_BEG").Int(4);
    w.Entry("MENU_CMD_INFO").Hash("A").Int(39).Int(27).Str("CMD_ENTER").Int(1).Int(2).Int(1);
    // The key input can be a plain number, as in the record above, or a name hash, as here. The
    // closing flag is left out and reads as false.
    w.Entry("MENU_CMD_INFO").Hash("A").Hash("CMD_DOWN").Int(6).Str("CMD_FCS_NEXT").Int(0).Int(0);
    w.Entry("MENU_CMD_INFO").Hash("B").Int(56).Int(28).Str("CMD_BACK").Int(0).Int(0);
    w.Entry("MENU_CMD_INFO").Hash("A").Int(0).Int(0).Str("").Int(0).Int(0);
    w.Entry("MENU_CMD_INFO_LIST_END");
    return w;
}

// The fixture owns the counting allocator, the area entry that points to it, and the resource
// under test. Members are destroyed in reverse order, so the data goes while its memory area is
// still in place.
class ResMenuData : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 28;
    test::TestAllocator alloc{"MENUDATA"};
    test::AllocatorTableScope areas{&alloc, {kArea}};
    CResMenuData data;

    bool Load(const std::vector<uint8_t>& image) {
        // The image goes away after the parse, as the loader's buffer does.
        std::vector<uint8_t> copy = image;
        const bool ok = CResMenuData::Parse(&data, kArea, copy.data(), static_cast<uint32_t>(copy.size()));
        // Overwriting the bytes turns any string or record that still points into the image into
        // garbage, so the later comparisons would fail if the parse had kept such a pointer.
        if (!copy.empty()) std::memset(copy.data(), 0xCD, copy.size());
        return ok;
    }
    // This runs after every test, including those that never load anything, so Release must also
    // accept an empty resource. The two counters then show that each block was given back, and
    // given back properly.
    void TearDown() override {
        data.Release();
        EXPECT_FALSE(data.IsLoaded());
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        EXPECT_EQ(alloc.BadFrees(), 0u);
    }
};

TEST_F(ResMenuData, EveryTableIsFoundByKeyAndByIndex) {
    ASSERT_TRUE(Load(ScreenWriter().Build()));
    ASSERT_TRUE(data.IsLoaded());
    // Layers: sorted by hash, found whatever their file order; strings outlive the image.
    const MENU_LAYER_INFO* list = data.FindLayerInfo("list"_h);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->objectName, "list_obj");
    EXPECT_STREQ(list->resourcePath, "menu/list.objb");
    EXPECT_EQ(list->focusHash, "list"_h);
    EXPECT_EQ(list->instanceCount, 3);
    EXPECT_EQ(list->screenAlignH, 1);
    EXPECT_EQ(list->screenAlignV, 2);
    EXPECT_FLOAT_EQ(list->safeRateH, 1.0f);
    EXPECT_FLOAT_EQ(list->safeRateV, 0.5f);
    const MENU_LAYER_INFO* back = data.FindLayerInfo("back"_h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->safeRateH, 0.0f);  // absent: 0
    // A hash of 0 marks an unfilled record, so asking for it must find nothing instead of matching
    // one.
    EXPECT_EQ(data.FindLayerInfo(0), nullptr);
    EXPECT_EQ(data.FindLayerInfo("none"_h), nullptr);
    // The file lists "list" before "back", so ascending hashes here come from the sort or from
    // chance in the hash values; the lookups above have to work in either case.
    EXPECT_LT(data.GetLayerInfo(0)->layerHash, data.GetLayerInfo(1)->layerHash);
    EXPECT_EQ(data.GetLayerInfo(2), nullptr);
    EXPECT_EQ(data.GetLayerInfo(-1), nullptr);

    // Bases and groups stay in file order.
    const MENU_LAYER_GROUP_BASE* base = data.GetLayerGroupBase(1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->layerHash, "list"_h);
    EXPECT_TRUE(base->control && base->autoOpen && base->wait);
    EXPECT_EQ(base->openOrder, 1);
    EXPECT_EQ(base->fifthValue, 7);
    EXPECT_FALSE(data.GetLayerGroupBase(2)->wait);  // absent optional flag
    const MENU_LAYER_GROUP* top = data.FindLayerGroup("top"_h);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->name, "top");
    EXPECT_TRUE(top->hasScript);
    EXPECT_EQ(top->firstBase, 1);
    EXPECT_EQ(top->baseCount, 2);
    uint32_t index = 99;
    EXPECT_TRUE(data.FindLayerGroupIndex("top"_h, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(data.FindLayerGroupIndex(0, &index));
    // The group named "common" is kept apart from the start group: it sits first in the file, yet
    // the start group is "top".
    EXPECT_EQ(data.GetCommonGroup(), data.GetLayerGroup(0));
    EXPECT_EQ(data.GetStartGroup(), top);

    // The focus table clamps positions outside the group to its first entry.
    EXPECT_EQ(data.FindFocusGroup("list"_h)->ctrlPriority, 5);
    EXPECT_EQ(data.GetFocusGroupIndex("list"_h), 0u);
    // A miss is answered with the number of groups, 1 here, which is one past the last valid
    // index. Callers must compare the result with the count before they use it.
    EXPECT_EQ(data.GetFocusGroupIndex("none"_h), 1u);
    EXPECT_EQ(data.GetFocusGroupIndex(0), 1u);
    EXPECT_EQ(data.GetFocusEntry("list"_h, 2)->focusAnime, "fcs2"_h);
    EXPECT_EQ(data.GetFocusEntry("list"_h, 3)->focusAnime, "fcs0"_h);
    EXPECT_EQ(data.GetFocusEntry("list"_h, -1)->focusAnime, "fcs0"_h);
    EXPECT_EQ(data.GetFocusEntry("list"_h, 0)->kind, 1u);  // the low 16 bits
    EXPECT_EQ(data.GetFocusEntry("list"_h, 0)->target, "next"_h);
    EXPECT_EQ(data.GetFocusEntry(0, 0), nullptr);

    // Commands A, A, B, A: three groups, sorted; A is found.
    EXPECT_EQ(data.GetCmdInfoCount(), 4u);
    EXPECT_EQ(data.GetCmdInfo(0)->commandHash, "CMD_ENTER"_h);
    EXPECT_EQ(data.GetCmdInfo(0)->keyInput, 39u);
    EXPECT_EQ(data.GetCmdInfo(0)->arg2, 2u);
    EXPECT_TRUE(data.GetCmdInfo(0)->flag);
    EXPECT_EQ(data.GetCmdInfo(1)->keyInput, "CMD_DOWN"_h);
    EXPECT_FALSE(data.GetCmdInfo(1)->flag);
    EXPECT_EQ(data.GetCmdInfo(3)->commandHash, 0u);
    ASSERT_EQ(data.GetCmdGroupCount(), 3u);
    const MENU_CMD_GROUP* a = data.FindCmdGroup("A"_h);
    ASSERT_NE(a, nullptr);
    // Groups are runs of neighbouring commands with the same hash: A covers commands 0 and 1, B
    // covers 2, and A again covers 3. Two groups therefore share the key A, and as the lookup may
    // land on either, both are accepted.
    EXPECT_TRUE((a->firstCommand == 0 && a->commandCount == 2) || (a->firstCommand == 3 && a->commandCount == 1));
    EXPECT_EQ(data.FindCmdGroup("B"_h)->firstCommand, 2);
    EXPECT_EQ(data.GetDefaultCmdGroup(), nullptr);
    EXPECT_EQ(data.FindCmdGroup(0), nullptr);
    EXPECT_GT(data.GetDataSize(), 0u);
}

// Covers two fallbacks: what becomes of commands written under group 0, and what the start group
// is when "common" is the only group.
TEST_F(ResMenuData, CommandsOfGroupZeroAreTheDefaultGroupAndOnlyCommonHasNoStartGroup) {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("common").Str("common").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(0);
    w.Entry("MENU_CMD_INFO_LIST_BEG").Int(2);
    w.Entry("MENU_CMD_INFO").Int(0).Int(39).Int(27).Str("CMD_ENTER").Int(0).Int(0);
    w.Entry("MENU_CMD_INFO").Int(0).Int(56).Int(28).Str("CMD_BACK").Int(0).Int(0);
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_EQ(data.GetStartGroup(), nullptr);
    ASSERT_EQ(data.GetCmdGroupCount(), 1u);
    const MENU_CMD_GROUP* group = data.GetDefaultCmdGroup();
    ASSERT_NE(group, nullptr);
    // Group 0 is stored under the hash of "default", because 0 itself can't be looked up. Its two
    // neighbouring commands form one run, starting at 0 with a count of 2.
    EXPECT_EQ(group->groupHash, "default"_h);
    EXPECT_EQ(group->firstCommand, 0);
    EXPECT_EQ(group->commandCount, 2);
}

// Walks through the ways a record can miss its list: before the head, past the announced count,
// after the end marker, and after the head of another list.
TEST_F(ResMenuData, RecordsOutsideTheirListAreDroppedAndAGroupWithoutItsReferenceIsOverwritten) {
    cfgw::Writer w;
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("early").Int(0).Int(0);  // before its list head
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(1);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("kept").Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("past").Int(0).Int(0);  // past its count
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
    // The position moves on only with the reference record. "lost" has none, so "second" is
    // written over it in slot 0, and slot 1 stays zeroed although the count is still 2.
    w.Entry("MENU_LAYER_GROUP").Hash("lost").Str("lost").Int(0);  // no reference record
    w.Entry("MENU_LAYER_GROUP").Hash("second").Str("second").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(0);
    // A list announced with 0 records has no room, so the command that follows is dropped and no
    // default group is built from it.
    w.Entry("MENU_CMD_INFO_LIST_BEG").Int(0);
    w.Entry("MENU_CMD_INFO").Int(0).Int(39).Int(27).Str("CMD_ENTER").Int(0).Int(0);
    // Records after their list's end, or after another list's head, are outside their list: a
    // sorted table stays sorted (the fuzzer's finding: a later record made lookups miss).
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(3);
    // The head announces three layers and only "zz" arrives in time. There would still be room for
    // "aa" and "bb", so it is their place in the file that shuts them out, not the count.
    w.Entry("MENU_LAYER_INFO").Hash("zz").Str("z").Str("z.objb").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_INFO").Hash("aa").Str("a").Str("a.objb").Int(1);
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_INFO").Hash("bb").Str("b").Str("b.objb").Int(1);
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_NE(data.FindLayerInfo("zz"_h), nullptr);
    EXPECT_EQ(data.FindLayerInfo("aa"_h), nullptr);
    EXPECT_EQ(data.FindLayerInfo("bb"_h), nullptr);
    // The table still has its three announced records, two of them zeroed. Each one with a hash
    // must be found by it, which holds only if the table is in order, and hash 0 must give
    // nothing.
    for (uint32_t i = 0; i < data.GetLayerInfoCount(); ++i) {
        const MENU_LAYER_INFO* info = data.GetLayerInfo(static_cast<int32_t>(i));
        EXPECT_EQ(data.FindLayerInfo(info->layerHash) != nullptr, info->layerHash != 0);
    }
    ASSERT_EQ(data.GetFocusBaseInfoCount(), 1u);
    EXPECT_EQ(data.GetFocusBaseInfo(0)->focusAnime, "kept"_h);
    EXPECT_EQ(data.GetLayerGroupCount(), 2u);
    EXPECT_EQ(data.FindLayerGroup("lost"_h), nullptr);
    EXPECT_EQ(data.GetLayerGroup(0)->nameHash, "second"_h);
    EXPECT_EQ(data.GetLayerGroup(1)->nameHash, 0u);  // announced, never filled
    EXPECT_EQ(data.GetCmdInfoCount(), 0u);
    EXPECT_EQ(data.GetDefaultCmdGroup(), nullptr);
}

TEST_F(ResMenuData, ImagesThatAreNotBinaryMenuDataAreRefused) {
    const std::vector<uint8_t> binary = ScreenWriter().Build();
    // The text form carries the same screen as the binary one, so it is the format that gets
    // refused and not the content.
    const std::string text = *ScreenWriter().BuildText();
    const std::vector<uint8_t> textImage(text.begin(), text.end());
    // Each refusal of the bytes is reported once (a menu refused in silence opens on nothing).
    const auto reported = [](auto&& parse) {
        const uint32_t before = GetBadDataReportCount();
        const bool taken = parse();
        return !taken && GetBadDataReportCount() == before + 1;
    };
    // The echo is off only while refusals are expected, and it has to come back on for whatever
    // runs afterwards.
    SetBadDataEcho(false);
    EXPECT_TRUE(reported([&] { return Load(textImage); }));
    EXPECT_TRUE(reported([&] { return CResMenuData::Parse(&data, kArea, nullptr, 16); }));
    EXPECT_TRUE(reported([&] { return CResMenuData::Parse(&data, kArea, binary.data(), 0); }));
    EXPECT_TRUE(reported([&] { return Load(cfgw::Writer().Build()); }));  // a binary image of no entries
    SetBadDataEcho(true);
    // A missing area or target is the caller's mistake and not bad data, so these two calls are
    // checked for the refusal alone and not for a report.
    EXPECT_FALSE(CResMenuData::Parse(&data, 0, binary.data(), static_cast<uint32_t>(binary.size())));
    EXPECT_FALSE(CResMenuData::Parse(nullptr, kArea, binary.data(), static_cast<uint32_t>(binary.size())));
    EXPECT_FALSE(data.IsLoaded());
    // Truncated images never read past their end.
    for (size_t cut = 0; cut < binary.size(); cut += 7) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(ScreenWriter().Build(knobs));
    }
}

// A head takes the count it announces, zero-filled past the records that follow, and the table
// sorts with them; a table the memory area cannot serve is reported and stays empty.
TEST_F(ResMenuData, ListHeadsTakeTheCountTheyAnnounceAndAnUnservedTableIsReported) {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(16384);
    w.Entry("MENU_LAYER_INFO").Hash("only").Str("o").Str("p").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    // This count is far beyond what the area can serve, so the table stays empty, and the command
    // after it then has no list to go into.
    w.Entry("MENU_CMD_INFO_LIST_BEG").Int(0x7FFFFFFF);
    w.Entry("MENU_CMD_INFO").Hash("A").Int(39).Int(27).Str("CMD_ENTER").Int(1).Int(2).Int(1);
    const std::vector<uint8_t> image = w.Build();
    const uint32_t reports = GetBadDataReportCount();
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(data.GetLayerInfoCount(), 16384u);
    // The 16383 zeroed records have key 0 and sort to the front, which puts "only" at the last
    // index, 16383. The lookup must still reach it there.
    EXPECT_EQ(data.GetLayerInfo(16383), data.FindLayerInfo("only"_h));  // sorted behind the empty ones
    EXPECT_EQ(data.GetLayerInfo(0)->layerHash, 0u);
    EXPECT_EQ(data.GetCmdInfoCount(), 0u);
    EXPECT_EQ(GetBadDataReportCount(), reports + 2);  // the unserved head, and its record outside a list
}

// Compares the table sort with a plain exchange sort, record by record. Equal keys must also end
// up in the same order, since that order decides which duplicate a lookup meets.
TEST_F(ResMenuData, TableSortsGiveTheBubbleSortsOrderWithAndWithoutDuplicateKeys) {
    struct Case {
        const char* name;
        std::vector<uint32_t> keys;
        uint8_t area;
    };
    std::vector<uint32_t> reversed(300), shuffled(300), duplicates(300);
    for (uint32_t i = 0; i < 300; ++i) {
        reversed[i] = 1000 - i;
        // 7919 leaves 119 when divided by 300, and 119 shares no factor with 300, so no key
        // repeats: i = 1 gives 120, i = 2 gives 239 and i = 3 gives 58.
        shuffled[i] = (i * 7919u) % 300u + 1;  // a permutation of 1..300
        duplicates[i] = i % 50;  // every key six times
    }
    const Case cases[] = {
        {"reversed", reversed, kArea},          {"shuffled", shuffled, kArea},
        {"duplicates", duplicates, kArea},      {"shuffled without an area", shuffled, 0},
        {"already in order", {1, 2, 3, 4}, kArea}, {"one record", {5}, kArea},
    };
    for (const Case& c : cases) {
        std::vector<MENU_LAYER_INFO> records(c.keys.size()), reference;
        for (size_t i = 0; i < records.size(); ++i) {
            records[i] = MENU_LAYER_INFO{};
            records[i].layerHash = c.keys[i];
            records[i].instanceCount = static_cast<uint16_t>(i);  // tells equal keys apart
        }
        // The copy is taken before either sort runs, so both start from the same arrangement.
        reference = records;
        ShakerSortByKey(reference.data(), static_cast<uint32_t>(reference.size()),
                        [](const MENU_LAYER_INFO& r) { return uint64_t{r.layerHash}; });
        KeyTable<MENU_LAYER_INFO> table;
        table.records = records.data();
        table.count = static_cast<uint32_t>(records.size());
        // The flag is combined with the area number: the sort can still draw scratch memory from
        // the area, while the records, which belong to the vector, are marked as not the table's
        // to free.
        table.allocatorId = static_cast<uint8_t>(c.area | kAreaNotOwned);  // the records are not the area's
        SortKeyTable(table, &MENU_LAYER_INFO::layerHash);
        EXPECT_EQ(table.sorted, 1) << c.name;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].layerHash, reference[i].layerHash) << c.name << " " << i;
            EXPECT_EQ(records[i].instanceCount, reference[i].instanceCount) << c.name << " " << i;
        }
        // The table lets go of the vector's storage before it is destroyed itself.
        table.records = nullptr;
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);  // the scratch index went back
}

TEST_F(ResMenuData, RangesThatLeaveTheirTablesAreCut) {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("a").Int(0).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("b").Int(0).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP").Hash("g").Str("g").Int(0);
    // Base 1 is valid in a table of two, but only one base remains from there, so the count of
    // 60000 is cut to 1.
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(1).Int(60000);
    w.Entry("MENU_LAYER_GROUP").Hash("h").Str("h").Int(0);
    // The first base, 9, lies past the table, so nothing remains and the count becomes 0; the
    // group itself is kept and can still be found.
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(9).Int(1);
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(1);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("f").Int(0).Int(0);
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_FOCUS_GROUP").Hash("g").Int(1);
    // The focus range is cut in the same way: 40 entries from 0 in a table of one leave 1.
    w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(40);
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_EQ(data.FindLayerGroup("g"_h)->firstBase, 1);
    EXPECT_EQ(data.FindLayerGroup("g"_h)->baseCount, 1);
    EXPECT_EQ(data.FindLayerGroup("h"_h)->baseCount, 0);
    EXPECT_EQ(data.FindFocusGroup("g"_h)->entryCount, 1);
    EXPECT_EQ(data.GetFocusEntry("g"_h, 0)->focusAnime, "f"_h);
}

TEST_F(ResMenuData, ASecondLoadGivesTheFirstTablesBackAndAFailedAllocationLeavesATableEmpty) {
    ASSERT_TRUE(Load(ScreenWriter().Build()));
    // The same screen needs the same number of blocks, so any table of the first load that was not
    // given back would show as a surplus after the second.
    const uint64_t firstBlocks = alloc.LiveBlocks();
    ASSERT_TRUE(Load(ScreenWriter().Build()));
    EXPECT_EQ(alloc.LiveBlocks(), firstBlocks);
    data.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // One allocation succeeds and the following ones fail. The parse still returns true, so
    // success doesn't promise filled tables, and callers must be ready for null from every lookup,
    // as checked below.
    alloc.FailAfter(1);  // the string copy only
    ASSERT_TRUE(Load(ScreenWriter().Build()));
    EXPECT_EQ(data.FindLayerInfo("list"_h), nullptr);
    EXPECT_EQ(data.GetDefaultCmdGroup(), nullptr);
    EXPECT_EQ(data.GetFocusEntry("list"_h, 0), nullptr);
    alloc.SetFailing(false);
}

}  // namespace
}  // namespace varo
