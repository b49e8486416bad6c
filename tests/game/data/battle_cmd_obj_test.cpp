// The battle command object and skill list files end to end: definitions with their optional
// tails, statuses at their own write position, scripts found by a scan and the script path,
// positions and rotations; skill lists that skip zero ids and stop at their count; entries past
// the lists refused, and files cut short without harm or leaked arrays.
#include "game/data/battle/battle_cmd_obj.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kBattleCmdObjArea = 12;

// One fixture serves two tables, which need only offer GetLoadCallback, Release and a default
// constructor. TEST_F takes a plain class name, hence the aliases below; through them the tests
// derive from a concrete class and can name table and alloc without this->.
template <class Table>
class TableFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return Table::GetLoadCallback()(kBattleCmdObjArea, &table, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    // Declared first and so destroyed last: the scope and the table that depend on this heap are
    // gone before it.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBattleCmdObjArea}};
    std::vector<uint8_t> image;
    Table table;
};
using BattleCmdObjFile = TableFile<GDSBattleCmdObj>;
using BattleSkillListFile = TableFile<GDSBattleSkillList>;

// The definitions come as 30, 10, 20, so finding 10 in row 0 shows the sort. They cover three
// lengths, 9, 13 and 22 values, and the fields past a row's end must read as zero or false.
cfgw::Writer CmdObjFile() {
    cfgw::Writer w;
    w.Entry("CMD_OBJ_SCRIPT_BASE_PATH").Str("script/cmd/");
    w.Entry("CMD_OBJ_DEFINE_INFO_LIST_BEG").Int(3);
    w.Entry("CMD_OBJ_DEFINE_INFO").Int(30).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(9);  // 9 values
    auto& longer = w.Entry("CMD_OBJ_DEFINE_INFO").Int(10).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(9);
    longer.Int(5).Int(11).Float(0.5f).Float(1.5f);  // 13 values: two floats, no trailing values
    auto& full = w.Entry("CMD_OBJ_DEFINE_INFO").Int(20).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(9);
    full.Int(6).Int(11);
    // Each float equals its own index, so floats[7] == 7 shows that none was skipped or shifted.
    for (int32_t i = 0; i < 8; ++i) full.Float(static_cast<float>(i));
    full.Int(-1).Int(-2).Int(1);
    w.Entry("CMD_OBJ_DEFINE_INFO").Int(40);  // past the count: refused
    w.Entry("CMD_OBJ_DEFINE_INFO_LIST_END");
    w.Entry("CMD_OBJ_STATUS_INFO_STATUS").Int(1).Int(2).Int(3);  // no status yet: refused
    w.Entry("CMD_OBJ_STATUS_INFO_LIST_BEG").Int(1);
    w.Entry("CMD_OBJ_STATUS_INFO").Int(77);
    w.Entry("CMD_OBJ_STATUS_INFO_STATUS").Int(1).Int(2).Int(3);
    // 65536 + 5 is kept as 5, its low 16 bits. The second status line replaces the first instead
    // of adding to it, so 4 and 5 remain, not 1 and 2.
    w.Entry("CMD_OBJ_STATUS_INFO_STATUS").Int(4).Int(65536 + 5).Int(6);  // overwrites
    w.Entry("CMD_OBJ_STATUS_INFO").Int(78);  // past the count
    // This list is never closed and its ids come as 6, 5, 7, so it stays in file order; the lookup
    // cannot rely on sorted ids.
    w.Entry("CMD_OBJ_SCRIPT_DATA_LIST_BEG").Int(3);
    w.Entry("CMD_OBJ_SCRIPT_DATA").Int(6).Str("obj_b.lua");
    w.Entry("CMD_OBJ_SCRIPT_DATA").Int(5).Str("obj_a.lua");
    w.Entry("CMD_OBJ_SCRIPT_DATA").Int(7).Str("");
    w.Entry("CMD_OBJ_POS_INFO_LIST_BEG").Int(2);
    // 258 is kept as 2 (258 - 256). The trailing "Top" is a separate string from "top", and its
    // hash is the one stored; the row below leaves it out and gets hash 0.
    w.Entry("CMD_OBJ_POS_INFO").Int(9).Str("top").Int(258).Float(1).Float(2).Float(3).Int(1).Str("Top");
    w.Entry("CMD_OBJ_POS_INFO").Int(8).Str("low").Int(1).Float(4).Float(5).Float(6).Int(0);
    w.Entry("CMD_OBJ_POS_INFO_LIST_END");
    w.Entry("CMD_OBJ_ROT_INFO_LIST_BEG").Int(1);
    w.Entry("CMD_OBJ_ROT_INFO").Int(4).Str("turn").Int(1).Int(2).Float(10).Float(20).Float(30);
    w.Entry("CMD_OBJ_ROT_INFO_LIST_END");
    return w;
}

TEST_F(BattleCmdObjFile, EveryListReadsBackAndTheScriptPathIsBuilt) {
    ASSERT_TRUE(Load(CmdObjFile()));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_TRUE(table.m_defines.IsSorted());
    EXPECT_EQ(table.m_defines.Data()[0].id, 10u);
    const CmdObjDefineRecord* shortest = table.FindBattleCmdObjRecord(30);
    ASSERT_NE(shortest, nullptr);
    EXPECT_EQ(shortest->values6to9[3], 9);
    EXPECT_EQ(shortest->scriptId, 0);
    EXPECT_EQ(shortest->value11, 0);
    EXPECT_EQ(shortest->trailing1, 0);
    EXPECT_FALSE(shortest->trailingFlag);
    const CmdObjDefineRecord* two = table.FindBattleCmdObjRecord(10);
    EXPECT_EQ(two->scriptId, 5);
    EXPECT_EQ(two->value11, 11);
    EXPECT_EQ(two->floats[1], 1.5f);
    EXPECT_EQ(two->floats[2], 0.0f);
    EXPECT_EQ(two->trailing1, 0);
    const CmdObjDefineRecord* full = table.FindBattleCmdObjRecord(20);
    EXPECT_EQ(full->floats[7], 7.0f);
    EXPECT_EQ(full->trailing1, -1);
    EXPECT_EQ(full->trailing2, -2);
    EXPECT_TRUE(full->trailingFlag);
    EXPECT_EQ(table.FindBattleCmdObjRecord(40), nullptr);
    EXPECT_EQ(table.FindBattleCmdObjRecord(0), nullptr);

    // This lookup takes a row position, while FindCmdObjStatus below takes the stored value; both
    // must lead to the same row.
    const CmdObjStatusRecord* status = table.GetCmdObjStatus(0);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->value, 77u);
    EXPECT_EQ(status->status[0], 4);
    EXPECT_EQ(status->status[1], 5);
    EXPECT_EQ(table.GetCmdObjStatus(1), nullptr);
    EXPECT_EQ(table.FindCmdObjStatus(77), status);
    EXPECT_EQ(table.FindCmdObjStatus(78), nullptr);

    EXPECT_FALSE(table.m_scripts.IsSorted());
    const CmdObjScriptRecord* script = table.FindCmdObjScript(5);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->name, "obj_a.lua");
    EXPECT_EQ(script->nameHash, varo::HashName("obj_a.lua"));
    EXPECT_EQ(table.FindCmdObjScript(7)->nameHash, 0u);
    char path[64];
    // Definition 10 names script 5, whose name is appended to the base path.
    ASSERT_TRUE(table.BuildCmdObjScriptPath(path, sizeof(path), 10));
    EXPECT_STREQ(path, "script/cmd/obj_a.lua");
    EXPECT_TRUE(table.BuildCmdObjScriptPath(path, sizeof(path), 20));
    EXPECT_STREQ(path, "script/cmd/obj_b.lua");
    // Three ways to fail: id 0, a definition whose script id is 0 (30), and an id with no
    // definition (99).
    for (uint32_t id : {0u, 30u, 99u}) EXPECT_FALSE(table.BuildCmdObjScriptPath(path, sizeof(path), id)) << id;
    EXPECT_FALSE(table.BuildCmdObjScriptPath(path, 8, 10));  // does not fit

    const CmdObjPosRecord* top = table.FindCmdObjPos(9);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->name, "top");
    EXPECT_EQ(top->value3, 2);
    EXPECT_EQ(top->position[2], 3.0f);
    EXPECT_TRUE(top->flag);
    EXPECT_EQ(top->nameHash, varo::HashName("Top"));
    EXPECT_EQ(table.FindCmdObjPos(8)->nameHash, 0u);
    const CmdObjRotRecord* rot = table.FindCmdObjRot(4);
    ASSERT_NE(rot, nullptr);
    EXPECT_EQ(rot->value4, 2);
    EXPECT_EQ(rot->rotation[1], 20.0f);
}

// Only the row count and the heap are checked, as what a cut file still loads depends on where the
// cut falls.
TEST_F(BattleCmdObjFile, CutFilesDoNoHarm) {
    const size_t full = CmdObjFile().Build().size();
    for (size_t cut : {full - 4, full / 2, size_t{28}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(CmdObjFile(), knobs);
        EXPECT_LE(table.m_defines.GetCount(), 3u);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

// A row is an id, a count, then the skill ids. The count sets the array length, and the non-zero
// ids fill it from the front.
cfgw::Writer SkillFile() {
    cfgw::Writer w;
    w.Entry("SKILL_LIST_CFG_LIST_BEG").Int(4);
    w.Entry("SKILL_LIST_CFG").Int(3).Int(2).Int(0).Int(7).Int(0).Int(9).Int(11);  // 7 and 9, then stops
    // Eight values with a single non-zero one: 5 moves to the front and the other two cells stay
    // 0.
    w.Entry("SKILL_LIST_CFG").Int(1).Int(3).Int(0).Int(0).Int(5).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("SKILL_LIST_CFG").Int(2).Int(12).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(9);
    w.Entry("SKILL_LIST_CFG").Int(4).Int(0).Int(1);
    w.Entry("SKILL_LIST_CFG").Int(5).Int(1).Int(1);  // past the count
    w.Entry("SKILL_LIST_CFG_LIST_END");
    return w;
}

TEST_F(BattleSkillListFile, SkillIdsSkipZerosAndStopAtTheCount) {
    ASSERT_TRUE(Load(SkillFile()));
    EXPECT_TRUE(table.m_skillLists.IsSorted());
    struct Case {
        uint32_t id;
        uint8_t count;
        std::vector<uint32_t> cells;
    } cases[] = {
        {3, 2, {7, 9}},
        {1, 3, {5, 0, 0}},
        {2, 12, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}},  // eight values read at most
        {4, 0, {}},
    };
    for (const Case& c : cases) {
        const SkillListRecord* list = table.FindSkillList(c.id);
        ASSERT_NE(list, nullptr) << c.id;
        EXPECT_EQ(list->count, c.count);
        // A count of 0 gives no array at all, though the entry still carries a value, so there are
        // no cells to compare.
        if (c.cells.empty()) {
            EXPECT_EQ(list->skills, nullptr);
            continue;
        }
        ASSERT_NE(list->skills, nullptr);
        // Runs over the full count, not just the values read: for id 2 the cells 8 to 11 must
        // exist and be 0, so the array has to be sized by the count of 12 and cleared.
        for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(list->skills[i], c.cells[i]) << c.id << ":" << i;
    }
    EXPECT_EQ(table.FindSkillList(5), nullptr);
    EXPECT_EQ(table.FindSkillList(0), nullptr);
}

// The skill arrays hang off the rows, so dropping the rows alone would leak them. Reopening a list
// and releasing a half-read table both have to free them, and the empty heap proves it.
TEST_F(BattleSkillListFile, ReopenedListsAndCutFilesGiveEveryArrayBack) {
    cfgw::Writer w = SkillFile();
    w.Entry("SKILL_LIST_CFG_LIST_BEG").Int(1);  // opened again: the old arrays go back
    w.Entry("SKILL_LIST_CFG").Int(8).Int(1).Int(4);
    ASSERT_TRUE(Load(w));
    ASSERT_NE(table.FindSkillList(8), nullptr);
    EXPECT_EQ(table.FindSkillList(8)->skills[0], 4u);
    // Released here so that the block count covers the reopened list by itself, before the cut
    // loads start.
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    const size_t full = SkillFile().Build().size();
    for (size_t cut : {full - 3, full / 2, size_t{24}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(SkillFile(), knobs);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk
