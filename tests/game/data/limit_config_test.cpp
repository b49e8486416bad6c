// Availability limits: the three results of a condition list, CheckLimit's restrict-then-permit
// order, ranges cut at their list, controllable characters and menu appear areas.
#include "game/data/limit_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// Two prepared condition buffers that differ in their last byte alone; the first evaluates as
// holding and the second as failing in the tests below.
const uint8_t kHoldsBytes[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
const uint8_t kFailsBytes[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
// The bytes are viewed as a condition without a copy; they have static storage, so the pointer
// stays valid for every table built from it.
const ConditionBuffer* Holds() {
    return reinterpret_cast<const ConditionBuffer*>(kHoldsBytes);
}
const ConditionBuffer* Fails() {
    return reinterpret_cast<const ConditionBuffer*>(kFailsBytes);
}

// Only entries of the asked kind count. One that holds gives kHolds, some but none holding gives
// kFails, and no entry of that kind gives kNone, which callers can treat differently from a
// failure.
TEST(ConditionListTest, NoneHoldsOrFails) {
    const LimitConditionEntry entries[4] = {{1, nullptr}, {1, Fails()}, {0, Fails()}, {1, Holds()}};
    // The one holding entry of kind 1 is the last of the four, so a count of 3 on the next line
    // turns the answer into kFails.
    EXPECT_EQ(EvaluateConditionList(entries, 4, 1), ConditionListResult::kHolds);
    EXPECT_EQ(EvaluateConditionList(entries, 3, 1), ConditionListResult::kFails);  // null never holds here
    EXPECT_EQ(EvaluateConditionList(entries, 4, 0), ConditionListResult::kFails);
    EXPECT_EQ(EvaluateConditionList(entries, 4, 2), ConditionListResult::kNone);
    // A null list is treated as having no entries, even with a count of 4.
    EXPECT_EQ(EvaluateConditionList(nullptr, 4, 1), ConditionListResult::kNone);
}

// Kind 0 restricts and kind 1 permits. A holding restriction refuses at once; otherwise, if
// permits are present, one of them must hold; with neither kind the answer is yes.
TEST(CommonLimitTest, RestrictingConditionsWinOverPermittingOnes) {
    LimitConditionEntry data[6] = {{0, Holds()}, {1, Holds()},  // 1: restricted
                                   {1, Fails()},                // 2: a permit that fails
                                   {0, Fails()}, {1, Holds()},  // 3: allowed
                                   {1, Fails()}};
    // Each range is an id, a first position in the data and a count. Range 1 takes entries 0 and
    // 1, and range 6 asks for nine entries from position 5, where one is left.
    LimitRangeRecord disclosures[6] = {{1, 0, 2}, {2, 2, 1}, {3, 3, 2}, {4, 0, 0}, {5, 40, 3}, {6, 5, 9}};
    GDSCommonLimitConfig table;
    table.m_disclosureData.Init(data, 6);
    table.m_disclosures.Init(disclosures, 6);
    // The arrays belong to this function; the table is still marked with a release function so
    // that the Release below goes through the normal path.
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    // The three queries are kept apart: for id 1 the permit holds, so it is disclosed, and the
    // restriction holds too, so it is limited and therefore not allowed.
    struct Case {
        uint32_t id;
        bool allowed, disclosed, limited;
    } cases[] = {{0, true, true, false},  {1, false, true, true},  {2, false, false, false}, {3, true, true, false},
                 {4, true, true, false},  {5, true, true, false},  // starts outside: empty
                 {6, false, false, false},  // cut at the list's end
                 {9, true, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.CheckLimit(c.id), c.allowed) << c.id;
        EXPECT_EQ(table.IsDisclosureAllowed(c.id), c.disclosed) << c.id;
        EXPECT_EQ(table.IsDisclosureLimited(c.id), c.limited) << c.id;
    }
    // Range 0 starts with a holding entry of kind 0, which would refuse in CheckLimit; character
    // control is still allowed because the entry of kind 1 holds.
    LimitRangeRecord ctrls[2] = {{0, 0, 2}, {7, 2, 1}};
    table.m_charaCtrls.Init(ctrls, 2);
    table.m_charaCtrlData.Init(data, 6);
    EXPECT_TRUE(table.IsCharaCtrlAllowed(0));  // no guard against 0
    EXPECT_FALSE(table.IsCharaCtrlAllowed(7));
    // An unknown id is refused here, the opposite of CheckLimit, where an id without a record is
    // allowed.
    EXPECT_FALSE(table.IsCharaCtrlAllowed(8));
    ActCtrlEntry actions[2] = {{5, 50, {}, {}, {}}, {6, 60, {}, {}, {}}};
    // The record points straight at its entries: id 3 with two of them, searched by their first
    // value.
    ActCtrlRecord actCtrls[1] = {{3, 2, actions}};
    table.m_actCtrls.Init(actCtrls, 1);
    EXPECT_EQ(table.FindActCtrlEntry(3, 6), &actions[1]);
    EXPECT_EQ(table.FindActCtrlEntry(3, 7), nullptr);
    table.Release();
    // Id 1 was refused while the table was loaded, so this answer comes from the release.
    EXPECT_TRUE(table.CheckLimit(1));  // not loaded: nothing restricts
}

class CommonLimitFileTest : public ::testing::Test {
protected:
    // Used for the callback as well as the allocator scope, so every list read from a file is
    // counted by the test allocator.
    static constexpr uint8_t kArea = 12;
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSCommonLimitConfig::GetLoadCallback()(kArea, &table, image.data(), static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArea}};
    std::vector<uint8_t> image;
    GDSCommonLimitConfig table;
};

// One file with each kind of list, then one question or more to each. The values are chosen to
// show narrowing to 8 or 16 bits, runs cut at their data list, and which lists are sorted.
TEST_F(CommonLimitFileTest, EveryListReadBackAndAsked) {
    const std::string holds = test::ConditionTextPushing(1), fails = test::ConditionTextPushing(0);
    cfgw::Writer w;
    w.Entry("MENU_DISCLOSURE_DATA_LIST_BEG").Int(4);
    w.Entry("MENU_DISCLOSURE_DATA").Int(0).Str(holds);  // 0: withholds
    w.Entry("MENU_DISCLOSURE_DATA").Int(1).Str(holds);
    w.Entry("MENU_DISCLOSURE_DATA").Int(1).Str(fails);
    w.Entry("MENU_DISCLOSURE_DATA").Int(1).Str("#not-base64#");  // never holds
    w.Entry("MENU_DISCLOSURE_DATA_LIST_END");
    w.Entry("MENU_DISCLOSURE_CFG_LIST_BEG").Int(4);
    // The run belongs to the record named just before it, so each REF_DATA entry must directly
    // follow its own CFG entry.
    w.Entry("MENU_DISCLOSURE_CFG").Hash("menu_c");
    w.Entry("MENU_DISCLOSURE_CFG_REF_DATA").Int(2).Int(2);  // only failing permits
    w.Entry("MENU_DISCLOSURE_CFG").Hash("menu_a");
    w.Entry("MENU_DISCLOSURE_CFG_REF_DATA").Int(0).Int(2);  // withheld though a permit holds
    w.Entry("MENU_DISCLOSURE_CFG").Hash("menu_b");
    // Positions 1 to 3 are one holding permit and two that never hold; one is enough to allow the
    // menu.
    w.Entry("MENU_DISCLOSURE_CFG_REF_DATA").Int(1).Int(3);
    w.Entry("MENU_DISCLOSURE_CFG").Hash("menu_d");  // no conditions
    w.Entry("MENU_DISCLOSURE_CFG_LIST_END");
    w.Entry("CHARA_CTRL_DATA_LIST_BEG").Int(1);
    w.Entry("CHARA_CTRL_DATA").Int(1).Str(holds);
    w.Entry("CHARA_CTRL_INFO_LIST_BEG").Int(2);
    w.Entry("CHARA_CTRL_INFO").Int(9);
    w.Entry("CHARA_CTRL_INFO_REF_DATA").Int(0).Int(1);
    w.Entry("CHARA_CTRL_INFO").Int(4);
    w.Entry("CHARA_CTRL_INFO_LIST_END");
    // Three records are announced and two given. Runs are cut against the announced three, so a
    // run may cover a record that was never filled.
    w.Entry("ACT_CTRL_DATA_LIST_BEG").Int(3);
    // After the key and the second value come two groups of six bytes. The sixth is given as the
    // float 6.9 and is stored as 6, without rounding up.
    w.Entry("ACT_CTRL_DATA").Int(-5).Int(258).Int(1).Int(2).Int(3).Int(4).Int(5).Float(6.9f).Int(7).Int(8).Int(9)
        .Int(10).Int(11).Int(12);  // 14 values: the optional bytes stay 255
    // With sixteen values the last two fill the optional bytes, 15 and 16.
    w.Entry("ACT_CTRL_DATA").Int(6).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0)
        .Int(0).Int(0).Int(15).Int(16);
    w.Entry("ACT_CTRL_INFO_LIST_BEG").Int(3);
    w.Entry("ACT_CTRL_INFO").Int(30);
    w.Entry("ACT_CTRL_INFO_REF_DATA").Int(65536 + 1).Int(5);  // position 1, cut to the 2 records from there
    w.Entry("ACT_CTRL_INFO").Int(20);
    w.Entry("ACT_CTRL_INFO_REF_DATA").Int(0).Int(2);
    w.Entry("ACT_CTRL_INFO").Int(10);
    // Position 3 equals the announced count, the first position that is outside.
    w.Entry("ACT_CTRL_INFO_REF_DATA").Int(3).Int(1);  // outside: no run
    w.Entry("ACT_CTRL_INFO_LIST_END");
    w.Entry("MAP_CHANGE_INFO_LIST_BEG").Int(1);
    w.Entry("MAP_CHANGE_INFO").Int(77).Str(fails).Int(300);
    w.Entry("MAP_CHANGE_INFO_LIST_END");
    w.Entry("DLC_MAP_INFO_LIST_BEG").Int(2);
    w.Entry("DLC_MAP_INFO").Int(8).Int(1).Int(2).Int(3).Float(0.5f).Float(1.5f).Float(2.5f).Float(3.5f);
    w.Entry("DLC_MAP_INFO").Int(2).Int(-1).Int(-2).Int(-3).Float(0).Float(0).Float(0).Float(0);
    w.Entry("DLC_MAP_INFO_LIST_END");
    w.Entry("DLC_MAP_INFO_LIST_BEG").Int(0);  // a count of 0 keeps the list read before
    w.Entry("DLC_QUEST_INFO_LIST_BEG").Int(2);
    w.Entry("DLC_QUEST_INFO").Int(5).Int(50);
    w.Entry("DLC_QUEST_INFO").Int(3).Int(30);
    w.Entry("DLC_QUEST_INFO_LIST_END");
    w.Entry("DLC_KINGDOM_INFO_LIST_BEG").Int(1);
    w.Entry("DLC_KINGDOM_INFO").Int(6).Int(60);
    w.Entry("DLC_KINGDOM_INFO_LIST_END");
    w.Entry("DLC_FLG_INFO_LIST_BEG").Int(2);
    // Flag 9 comes before flag 1, and this list keeps the file order even after its end entry.
    w.Entry("DLC_FLG_INFO").Int(9).Int(90);
    w.Entry("DLC_FLG_INFO").Int(1).Int(10);
    w.Entry("DLC_FLG_INFO_LIST_END");
    w.Entry("DLC_WORLD_MAP_AREA_LIST_BEG").Int(2);
    // Integers and floats are mixed in one entry; all eight values are read back as floats.
    w.Entry("DLC_WORLD_MAP_AREA").Float(1).Float(2).Float(3).Float(4).Int(3).Int(6).Float(7).Float(8);
    w.Entry("DLC_WORLD_MAP_AREA").Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(9);
    w.Entry("DLC_WORLD_MAP_INFO_LIST_BEG").Int(1);
    w.Entry("DLC_WORLD_MAP_INFO").Int(40);
    // Asks for four areas from position 1 although the list has two; the lookup below has to stop
    // at the list's end.
    w.Entry("DLC_WORLD_MAP_INFO_REF_AREA").Int(1).Int(4);
    w.Entry("DLC_WORLD_MAP_INFO_LIST_END");
    ASSERT_TRUE(Load(w));

    using varo::operator""_h;
    EXPECT_TRUE(table.m_disclosures.IsSorted());
    EXPECT_FALSE(table.CheckLimit("menu_a"_h));
    EXPECT_TRUE(table.CheckLimit("menu_b"_h));
    EXPECT_FALSE(table.CheckLimit("menu_c"_h));
    EXPECT_TRUE(table.CheckLimit("menu_d"_h));
    // "menu_e" is not in the file at all, and like "menu_d", which has no conditions, it is
    // allowed.
    EXPECT_TRUE(table.CheckLimit("menu_e"_h));
    EXPECT_TRUE(table.CheckLimit(0));
    // Text that cannot be decoded still gives a condition, one that fails. A null would be read
    // elsewhere as no condition and so as holding.
    ASSERT_NE(table.m_disclosureData.Data()[3].condition, nullptr);
    EXPECT_FALSE(EvaluateCondition(table.m_disclosureData.Data()[3].condition));
    EXPECT_TRUE(table.IsCharaCtrlAllowed(9));
    // Character 4 has a record but no run, so there is no permit to allow it.
    EXPECT_FALSE(table.IsCharaCtrlAllowed(4));

    const ActCtrlEntry& entry = table.m_actCtrlData.Data()[0];
    EXPECT_EQ(entry.key, -5);
    // 258 is stored in 8 bits: 258 - 256 = 2.
    EXPECT_EQ(entry.value2, 2);
    const uint8_t first[6] = {1, 2, 3, 4, 5, 6}, second[6] = {7, 8, 9, 10, 11, 12};
    EXPECT_EQ(std::memcmp(entry.firstGroup, first, 6), 0);
    EXPECT_EQ(std::memcmp(entry.secondGroup, second, 6), 0);
    EXPECT_EQ(entry.optional[0], 255);
    EXPECT_EQ(entry.optional[1], 255);
    EXPECT_EQ(table.m_actCtrlData.Data()[1].optional[1], 16);
    const ActCtrlRecord* cut = table.FindActCtrl(30);
    ASSERT_NE(cut, nullptr);
    // The run points into the table's own data list, not at a copy, so its entries last only as
    // long as that list.
    EXPECT_EQ(cut->entries, &table.m_actCtrlData.Data()[1]);
    EXPECT_EQ(cut->count, 2);
    EXPECT_EQ(table.FindActCtrl(10)->entries, nullptr);
    EXPECT_EQ(table.FindActCtrl(10)->count, 0);
    EXPECT_EQ(table.FindActCtrlEntry(20, 6), &table.m_actCtrlData.Data()[1]);
    // The key is signed in the record and unsigned in the query; -5 converted to 32 bits must
    // still match.
    EXPECT_EQ(table.FindActCtrlEntry(20, static_cast<uint32_t>(-5)), &entry);

    // 300 is stored in 8 bits: 300 - 256 = 44.
    EXPECT_EQ(table.FindMapChange(77)->value3, 44);
    EXPECT_FALSE(EvaluateCondition(table.FindMapChange(77)->condition));
    ASSERT_EQ(table.m_dlcMaps.GetCount(), 2u);
    EXPECT_EQ(table.FindDlcMap(8)->values[2], 3);
    EXPECT_FLOAT_EQ(table.FindDlcMap(8)->floats[3], 3.5f);
    EXPECT_EQ(table.FindDlcQuest(3)->value, 30);
    EXPECT_EQ(table.FindDlcKingdom(6)->value, 60);
    // The flags are read by position as well as by id, so the file order matters, and the lookup
    // by id must work on an unsorted list.
    EXPECT_FALSE(table.m_dlcFlags.IsSorted());
    EXPECT_EQ(table.GetDlcFlagAt(0)->id, 9u);
    EXPECT_EQ(table.FindDlcFlag(1)->value, 10);
    const DlcWorldMapInfo* world = table.FindDlcWorldMapInfo(40);
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(table.m_dlcWorldAreas.Data()[0].values[4], 3.0f);
    // The index is relative to the run: 0 + 1 is the second area, whose last value is 9.
    EXPECT_FLOAT_EQ(table.GetDlcWorldMapArea(world, 0)->values[7], 9.0f);
    EXPECT_EQ(table.GetDlcWorldMapArea(world, 1), nullptr);  // past the area list

    table.Release();
    EXPECT_EQ(table.FindDlcMap(8), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// The count of a list and its running write position have different widths: 300 records are
// allocated, but the position returns to 0 after 255.
TEST_F(CommonLimitFileTest, RunningIndexWrapsAtEightBits) {
    cfgw::Writer w;
    w.Entry("DLC_QUEST_INFO_LIST_BEG").Int(300);
    // Entries 0 to 255 fill their own records; entry 256, with id 1256, lands on record 0 and
    // replaces id 1000.
    for (int32_t i = 0; i < 257; ++i) w.Entry("DLC_QUEST_INFO").Int(1000 + i).Int(i);
    w.Entry("MENU_DISCLOSURE_DATA_LIST_BEG").Int(1);
    w.Entry("MENU_DISCLOSURE_DATA").Int(1).Str("");
    w.Entry("MENU_DISCLOSURE_DATA_LIST_BEG").Int(0);  // a count of 0 empties this list
    w.Entry("MENU_DISCLOSURE_CFG_REF_DATA").Int(0).Int(1);  // no record before it
    // Entries without an open list or a record before them are dropped, and the load still
    // succeeds.
    w.Entry("ACT_CTRL_DATA").Int(1);  // no list
    ASSERT_TRUE(Load(w));
    const TRecordList<DlcValueRecord>& quests = table.m_dlcQuests;
    ASSERT_EQ(quests.GetCount(), 300u);
    EXPECT_EQ(quests.Data()[0].id, 1256u);  // the 257th entry filled record 0 again
    EXPECT_EQ(quests.Data()[255].id, 1255u);
    // Never reached by the 8-bit position, so it keeps its zeros although the count includes it.
    EXPECT_EQ(quests.Data()[256].id, 0u);
    EXPECT_EQ(table.m_disclosureData.GetCount(), 0u);
    EXPECT_EQ(table.m_disclosureData.Data(), nullptr);
}

// A list takes the count its head gives, however few records follow: a run at 70000 (position
// 4464 in 16 bits) reaches into a data list that long, and past a shorter one it is no run.
TEST_F(CommonLimitFileTest, ActionRunsReachAsFarAsTheAnnouncedDataList) {
    // Position 4464 is inside a list of 5000; a list of exactly 4464 ends just before it.
    for (const int32_t dataCount : {5000, 4464}) {
        SCOPED_TRACE(dataCount);
        cfgw::Writer w;
        w.Entry("ACT_CTRL_DATA_LIST_BEG").Int(dataCount);
        // Just one record is given, so the run of the longer list points at records that were
        // allocated but never filled.
        w.Entry("ACT_CTRL_DATA")
            .Int(7)
            .Int(1)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0);
        w.Entry("ACT_CTRL_INFO_LIST_BEG").Int(1);
        w.Entry("ACT_CTRL_INFO").Int(30);
        w.Entry("ACT_CTRL_INFO_REF_DATA").Int(70000).Int(3);
        w.Entry("ACT_CTRL_INFO_LIST_END");
        ASSERT_TRUE(Load(w));
        ASSERT_EQ(table.m_actCtrlData.GetCount(), static_cast<uint32_t>(dataCount));
        const ActCtrlRecord* run = table.FindActCtrl(30);
        ASSERT_NE(run, nullptr);
        if (dataCount > 4464) {
            // All three records fit, as 4464 + 3 is well below 5000, so the count is not cut.
            EXPECT_EQ(run->entries, &table.m_actCtrlData.Data()[4464]);
            EXPECT_EQ(run->count, 3);
        } else {
            EXPECT_EQ(run->entries, nullptr);
            EXPECT_EQ(run->count, 0);
        }
        // The same table is loaded again in the next round, so its blocks are returned first.
        table.Release();
    }
    // A list the memory area cannot serve is reported and holds nothing.
    cfgw::Writer w;
    w.Entry("DLC_QUEST_INFO_LIST_BEG").Int(2);
    w.Entry("DLC_QUEST_INFO").Int(5).Int(50);
    alloc.SetFailing(true);
    // The report count is shared by the whole process, so the test compares it with its value just
    // before the load instead of with 0.
    const uint32_t reports = varo::GetBadDataReportCount();
    Load(w);
    // Allocation works again before the checks, so a failure there is due to the load alone.
    alloc.SetFailing(false);
    EXPECT_GT(varo::GetBadDataReportCount(), reports);
    EXPECT_EQ(table.FindDlcQuest(5), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(CommonLimitFileTest, TruncatedFilesAreRefusedWithoutHarm) {
    cfgw::Writer w;
    w.Entry("DLC_QUEST_INFO_LIST_BEG").Int(2);
    w.Entry("DLC_QUEST_INFO").Int(5).Int(50);
    // A text stands where the number belongs, so a cut that still yields this record must give 0
    // as its value.
    w.Entry("DLC_QUEST_INFO").Int(3).Str("x");
    const std::vector<uint8_t> whole = w.Build();
    for (size_t size = 1; size < whole.size(); size += 7) {
        GDSCommonLimitConfig cut;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        GDSCommonLimitConfig::GetLoadCallback()(kArea, &cut, part.data(), static_cast<uint32_t>(part.size()));
        // Depending on where the cut falls, the record may be absent, which is accepted; if it is
        // there, its value must not be made from bytes of the text.
        const DlcValueRecord* q = cut.FindDlcQuest(3);
        if (q != nullptr) {
            EXPECT_EQ(q->value, 0);
        }
        // Each partial table is released in its own round, whether or not its load succeeded.
        cut.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// Records are asked in list order and the first whose condition holds is taken, so the order in
// the list is the priority.
TEST(CtrlCharaTest, FirstHoldingRecordAndEntries) {
    CtrlCharaData data[2] = {{1, 0}, {2, 1}};
    CtrlCharaRecord infos[3] = {{1, 2, data, Fails()}, {2, 2, data, nullptr}, {3, 0, nullptr, Holds()}};
    TRecordList<CtrlCharaRecord> staged;
    staged.Init(infos, 3);
    TRecordList<CtrlCharaData> stagedData;
    GDSCtrlCharaConfig table;
    // The lists are built outside the table and handed over together, which is why the record list
    // is staged first.
    table.AdoptLoadedLists(staged, stagedData, nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    // A null condition counts as holding here, unlike in EvaluateConditionList. Record 3 holds as
    // well but comes later.
    EXPECT_EQ(table.FindActiveCtrlChara(), &infos[1]);
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(&infos[1], 1), &data[1]);
    // Index 2 equals the record's count and gives null; the next record has no entries, so even
    // index 0 does.
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(&infos[1], 2), nullptr);
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(&infos[2], 0), nullptr);
    table.Release();
}

TEST(CtrlCharaTest, InterleavedListsAndRunsReadFromTheFile) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    // Both lists are open at once and their entries alternate, so each needs its own write
    // position and its own current record.
    w.Entry("CTRL_CHR_DATA_LIST_BEG").Int(3);
    // Four records are announced and three given; the last one keeps its zeros.
    w.Entry("CTRL_CHR_INFO_LIST_BEG").Int(4);
    w.Entry("CTRL_CHR_DATA").Int(10).Int(7);  // flag 1 for any value but 0
    w.Entry("CTRL_CHR_INFO").Int(-2).Str(test::ConditionTextPushing(0));
    // The run is given when one data record has been read, yet it covers positions 1 and 2: the
    // limit is the announced count of 3, not the number read so far.
    w.Entry("CTRL_CHR_INFO_REF_DATA").Int(1).Int(70000);  // count 4464 cut to the 2 records from 1
    w.Entry("CTRL_CHR_DATA").Int(20).Int(0);
    w.Entry("CTRL_CHR_DATA").Int(30).Int(1);
    w.Entry("CTRL_CHR_DATA").Int(40).Int(1);  // past the count: refused
    w.Entry("CTRL_CHR_INFO").Int(5).Str("");
    w.Entry("CTRL_CHR_INFO_REF_DATA").Int(-1).Int(2);  // outside: no run
    w.Entry("CTRL_CHR_INFO").Int(6).Str("");
    w.Entry("CTRL_CHR_INFO_REF_DATA").Int(3).Int(1);  // the data count itself: outside too
    w.Entry("CTRL_CHR_DATA_LIST_END");
    w.Entry("CTRL_CHR_INFO_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    GDSCtrlCharaConfig table;
    ASSERT_TRUE(GDSCtrlCharaConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                      static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_data.GetCount(), 3u);
    EXPECT_EQ(table.m_data.Data()[0].flag, 1);
    EXPECT_EQ(table.m_data.Data()[1].flag, 0);
    EXPECT_EQ(table.m_data.Data()[2].value, 30);
    const CtrlCharaRecord* first = table.m_infos.Data();
    EXPECT_EQ(first->id, -2);
    // The records that were read after the run was given are reached through it, so the data list
    // must not move while the file is being read.
    EXPECT_EQ(first->entries, &table.m_data.Data()[1]);
    EXPECT_EQ(first->count, 2);
    EXPECT_EQ(first[1].entries, nullptr);
    EXPECT_EQ(first[1].count, 0);
    EXPECT_EQ(first[2].entries, nullptr);
    EXPECT_EQ(first[2].id, 6);
    EXPECT_EQ(table.m_infos.Data()[3].id, 0);  // announced, never given
    // The second record has no entries, but that does not matter for the choice; its empty
    // condition text is enough.
    EXPECT_EQ(table.FindActiveCtrlChara(), &first[1]);  // the first condition fails, no condition holds
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(first, 1)->value, 30);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindActiveCtrlChara(), nullptr);
}

// All conditions in an area's range must hold, whereas one permit is enough for the limits above.
// An empty range passes.
TEST(MenuAppearAreaTest, EveryConditionOfTheRangeMustHold) {
    AppearAreaCondition conditions[3] = {{Holds()}, {nullptr}, {Fails()}};
    // Each area is an id, a first condition, a count and a flag. Area 0 takes conditions 0 and 1
    // and passes, so a null condition does not block; area 1 takes 1 and 2 and fails on the last.
    AppearAreaData areas[4] = {{10, 0, 2, 0}, {11, 1, 2, 0}, {12, 0, 0, 0}, {13, 2, 5, 0}};
    GDSMenuAppearAreaConfig table;
    table.m_conditions.Init(conditions, 3);
    table.m_areas.Init(areas, 4);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindAppearArea(0), &areas[0]);
    EXPECT_EQ(table.FindAppearArea(1), nullptr);
    EXPECT_EQ(table.FindAppearArea(2), &areas[2]);  // empty range
    EXPECT_EQ(table.GetAppearAreaId(1, false), 0u);
    // The second argument skips the conditions, so area 1 gives its id although one of them fails.
    EXPECT_EQ(table.GetAppearAreaId(1, true), 11u);
    EXPECT_EQ(table.GetAppearAreaId(3, false), 0u);  // positions past the conditions fail
    // Skipping the conditions does not skip the bounds: there are four areas, so position 4 gives
    // 0.
    EXPECT_EQ(table.GetAppearAreaId(4, true), 0u);
    table.Release();
}

TEST(MenuAppearAreaTest, FileWithConditionRunsAndAnIndexedConfigList) {
    InitSortIndexRecords();  // the routing of "__SORT_INDEX" entries, as the start-up makes it
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("MENU_APPEAR_AREA_CND_LIST_BEG").Int(2);
    w.Entry("MENU_APPEAR_AREA_CND").Str(test::ConditionTextPushing(1));
    w.Entry("MENU_APPEAR_AREA_CND").Str(test::ConditionTextPushing(0));
    w.Entry("MENU_APPEAR_AREA_CND").Str("");  // past the count
    w.Entry("MENU_APPEAR_AREA_CND_LIST_END");
    w.Entry("MENU_APPEAR_AREA_DATA_LIST_BEG").Int(2);
    w.Entry("MENU_APPEAR_AREA_DATA").Hash("area_a").Int(300);
    w.Entry("MENU_APPEAR_AREA_DATA_REF_CND").Int(0).Int(1);
    w.Entry("MENU_APPEAR_AREA_DATA").Hash("area_b");  // no flag value
    w.Entry("MENU_APPEAR_AREA_DATA_REF_CND").Int(0).Int(2);
    w.Entry("MENU_APPEAR_AREA_DATA_LIST_END");
    // The second number announces two index columns, so 3 x 2 = 6 index entries must follow the
    // list.
    w.Entry("MENU_APPEAR_AREA_CFG_LIST_BEG").Int(3).Int(2);
    w.Entry("MENU_APPEAR_AREA_CFG").Int(30);
    w.Entry("MENU_APPEAR_AREA_CFG_REF_DATA").Int(1).Int(1);
    w.Entry("MENU_APPEAR_AREA_CFG").Int(10);
    w.Entry("MENU_APPEAR_AREA_CFG").Int(20);
    w.Entry("MENU_APPEAR_AREA_CFG_LIST_END");
    // Positions 1, 2, 0 name the ids in rising order, 10, 20, 30, while the records themselves
    // stay where the file put them.
    for (int position : {1, 2, 0, 0, 0, 0}) w.Entry("__SORT_INDEX").Int(position);  // six: 3 rows, 2 columns
    const std::vector<uint8_t> image = w.Build();
    GDSMenuAppearAreaConfig table;
    ASSERT_TRUE(GDSMenuAppearAreaConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                           static_cast<uint32_t>(image.size())));
    using varo::operator""_h;
    // 300 is stored in 8 bits: 300 - 256 = 44.
    EXPECT_EQ(table.m_areas.Data()[0].flag, 44);
    EXPECT_EQ(table.m_areas.Data()[1].flag, 0);
    EXPECT_NE(table.FindAppearArea(0), nullptr);
    EXPECT_EQ(table.FindAppearArea(1), nullptr);  // its second condition fails
    EXPECT_EQ(table.GetAppearAreaId(1, true), "area_b"_h);
    ASSERT_NE(table.m_configs.GetIndex(), nullptr);
    const AppearAreaConfigRecord* config = table.FindAppearAreaConfig(30);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->firstData, 1);
    // Id 10 is still at its file place 1, so the lookup goes through the index and not through
    // sorted records.
    EXPECT_EQ(table.FindAppearAreaConfig(10), &table.m_configs.Data()[1]);
    EXPECT_EQ(table.FindAppearAreaConfig(40), nullptr);
    table.Release();
    EXPECT_EQ(table.FindAppearAreaConfig(30), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    // Undoes the routing set up at the start of this test, so later tests in the same process do
    // not inherit it.
    ResetSortIndexRecords();
}

}  // namespace
}  // namespace vesk
