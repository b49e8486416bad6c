// A map's collision-mesh flags: base records keyed by their third name hash with a condition and a
// layout run, the layout list in file order, and files refused whole without harm.
#include "game/data/maps/col_mesh_flag_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
// The loader is given this id and the allocator table maps it to the test allocator, so blocks the
// load takes from this area show up in LiveBlocks().
constexpr uint8_t kColMeshFlagArea = 12;

class ColMeshFlagConfigTest : public ::testing::Test {
protected:
    static cfgw::Writer File() {
        cfgw::Writer w;
        w.Entry("COL_MESH_FLAG_BASE_LIST_BEG").Int(2);
        w.Entry("COL_MESH_FLAG_BASE").Hash("a").Hash("b").Hash("wall_2").Str(test::ConditionTextPushing(1));
        // 65538 is 65536 + 2, so a count cut to 16 bits reads as 2. With first index 1, the run
        // covers "l1" and "l2" and leaves "l0" out.
        w.Entry("COL_MESH_FLAG_BASE_REF_LAYOUT").Int(1).Int(65538);  // low 16 bits: 2
        w.Entry("COL_MESH_FLAG_BASE").Int(5).Int(6).Int(0).Str("%%%");  // key 0; a text that does not decode
        w.Entry("COL_MESH_FLAG_BASE_LIST_END");
        w.Entry("COL_MESH_FLAG_LAYOUT_LIST_BEG").Int(3);
        w.Entry("COL_MESH_FLAG_LAYOUT").Hash("l0");
        w.Entry("COL_MESH_FLAG_LAYOUT").Hash("l1");
        w.Entry("COL_MESH_FLAG_LAYOUT").Hash("l2");
        return w;
    }
    // The bytes are copied into the fixture first, so the buffer handed to the callback outlives
    // this call and stays in place while the table is examined.
    bool Load(const std::vector<uint8_t>& bytes) {
        image = bytes;
        return GDSColMeshFlagConfig::GetLoadCallback()(kColMeshFlagArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    // Members are destroyed in reverse order: the table goes first, while its image, the allocator
    // scope and the allocator still exist.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kColMeshFlagArea}};
    std::vector<uint8_t> image;
    GDSColMeshFlagConfig table;
};

TEST_F(ColMeshFlagConfigTest, BasesLayoutsAndConditions) {
    ASSERT_TRUE(Load(File().Build()));
    EXPECT_TRUE(table.m_bases.IsSorted());
    const ColMeshFlagBase* wall = table.FindColMeshFlag("wall_2"_h);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->names[0], "a"_h);
    EXPECT_EQ(wall->firstLayout, 1);
    EXPECT_EQ(wall->layoutCount, 2);
    EXPECT_TRUE(EvaluateCondition(wall->condition));
    // The index counts from the start of the base's run: firstLayout 1 plus 1 gives list entry 2,
    // "l2". Index 2 equals layoutCount and so gives null.
    EXPECT_EQ(table.GetLayout(wall, 1)->name, "l2"_h);
    EXPECT_EQ(table.GetLayout(wall, 2), nullptr);
    const ColMeshFlagBase* zero = table.FindColMeshFlag(0);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(zero->condition, nullptr);  // present but undecodable: never holds
    EXPECT_FALSE(EvaluateCondition(zero->condition));
    ASSERT_NE(table.m_pStringTable, nullptr);
    table.Release();
    EXPECT_EQ(table.FindColMeshFlag("wall_2"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(ColMeshFlagConfigTest, RefusedFilesLeaveNothing) {
    cfgw::Writer orphan;
    orphan.Entry("COL_MESH_FLAG_BASE_REF_LAYOUT").Int(0).Int(1);  // no base before it: refused
    orphan.Entry("COL_MESH_FLAG_LAYOUT").Int(1);  // no list
    // The load itself succeeds; the stray record is dropped and no base is made for it.
    ASSERT_TRUE(Load(orphan.Build()));
    EXPECT_EQ(table.m_bases.GetCount(), 0u);
    table.Release();

    const std::optional<std::string> text = File().BuildText();
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(Load(std::vector<uint8_t>(text->begin(), text->end())));  // staged: no text form
    const std::vector<uint8_t> whole = File().Build();
    // Cuts of 1, 6, 11 and so on bytes end at varied points inside records. The result is not
    // checked, since only a clean exit and the block count matter here.
    for (size_t size = 1; size < whole.size(); size += 5) {
        GDSColMeshFlagConfig cut;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        GDSColMeshFlagConfig::GetLoadCallback()(kColMeshFlagArea, &cut, part.data(),
                                                static_cast<uint32_t>(part.size()));
        // Release runs whether or not the load succeeded, so it must also cope with a table that
        // was never filled.
        cut.Release();
    }
    // No Release follows the refused text load above, so this also proves that a refusal frees
    // whatever it had staged.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
