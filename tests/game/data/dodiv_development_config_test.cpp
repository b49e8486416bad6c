// The secret-art development file read back in place through its own tags: recipes with their
// material pairs, entries with their recipe runs (an empty run stores count 0 and no record), the
// materials query by position, entries refused before their list, and a cut file.
#include "game/data/kingdom/dodiv_development_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kDodivDevelopmentArea = 12;

cfgw::Writer DodivFile() {
    cfgw::Writer w;
    w.Entry("DODIV_DEV_CFG").Str("early").Int(0).Int(0).Int(0);  // before its list: refused
    w.Entry("DODIV_DEV_INFO_LIST_BEG").Int(2);
    // Recipe r carries r * 100 and five material pairs numbered r * 10 + m: recipe 1 has 100 and
    // 11 to 15, recipe 2 has 200 and 21 to 25. No two numbers match, so a value read from the
    // wrong place shows.
    for (int32_t r = 1; r <= 2; ++r) {
        auto& e = w.Entry("DODIV_DEV_INFO").Int(r).Str("art").Int(r * 100);
        for (int32_t m = 1; m <= 5; ++m) e.Str("mat" + std::to_string(m)).Int(r * 10 + m);
    }
    w.Entry("DODIV_DEV_INFO_LIST_END");
    w.Entry("DODIV_DEV_CFG_LIST_BEG").Int(2);
    w.Entry("DODIV_DEV_CFG").Str("slash").Str("h2").Int(3).Str("h4");
    // A zero-based recipe position, then a run length: 1 and 1 select the second recipe alone. The
    // run belongs to the DODIV_DEV_CFG entry before it.
    w.Entry("DODIV_DEV_CFG_REF_INFO").Int(1).Int(1);
    w.Entry("DODIV_DEV_CFG").Str("thrust").Int(0).Int(0).Int(0);
    w.Entry("DODIV_DEV_CFG_REF_INFO").Int(2).Int(0);  // an empty run
    w.Entry("DODIV_DEV_CFG_LIST_END");
    return w;
}

// Members are destroyed in reverse order, so table goes first and alloc last. The image is a
// member as well, so the bytes handed to the loader outlive the table.
class DodivDevelopmentFileTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSDodivDevelopmentConfig::GetLoadCallback()(kDodivDevelopmentArea, &table, image.data(),
                                                            static_cast<uint32_t>(image.size()));
    }
    // The members are still alive here, so without the explicit Release the blocks of a loaded
    // table would still be counted.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kDodivDevelopmentArea}};
    std::vector<uint8_t> image;
    GDSDodivDevelopmentConfig table;
};

TEST_F(DodivDevelopmentFileTest, RecipesEntriesRunsAndMaterials) {
    ASSERT_TRUE(Load(DodivFile()));
    ASSERT_EQ(table.m_infos.GetCount(), 2u);
    EXPECT_EQ(table.m_infos.Data()[1].value3, 200);
    EXPECT_EQ(table.m_infos.Data()[1].hash2, "art"_h);
    ASSERT_EQ(table.m_entries.GetCount(), 2u);
    const DevelopEntryRecord* slash = table.FindEntry("slash"_h);
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->hash2, "h2"_h);
    EXPECT_EQ(slash->value3, 3u);
    EXPECT_EQ(slash->hash4, "h4"_h);
    // Compares addresses: the entry points into the table's own recipe array and holds no copy.
    EXPECT_EQ(GDSDodivDevelopmentConfig::GetRecipe(slash), &table.m_infos.Data()[1]);
    EXPECT_EQ(slash->infoCount, 1);
    const DevelopEntryRecord* thrust = table.FindEntry("thrust"_h);
    ASSERT_NE(thrust, nullptr);
    EXPECT_EQ(thrust->infos, nullptr);
    EXPECT_EQ(thrust->infoCount, 0);
    EXPECT_EQ(table.FindEntry("early"_h), nullptr);
    EXPECT_EQ(table.FindDevelopRecord("slash"_h), slash);

    // Ten slots take five pairs of name hash and number. The position counts recipes, not entries:
    // recipe 1 ends in 1 * 10 + 5 = 15, while the first entry, "slash", leads to recipe 2 and
    // would give 25.
    uint32_t materials[10] = {};
    ASSERT_TRUE(table.GetDevelopMaterials(0, materials));
    EXPECT_EQ(materials[0], "mat1"_h);
    EXPECT_EQ(materials[9], 15u);
    // With two recipes, position 2 is past the end. The call fails and also clears the output,
    // which still held the values of recipe 1.
    EXPECT_FALSE(table.GetDevelopMaterials(2, materials));
    EXPECT_EQ(materials[0], 0u);
}

TEST_F(DodivDevelopmentFileTest, CutFilesLeaveNothingBehind) {
    const cfgw::Writer w = DodivFile();
    cfgw::Knobs cut;
    // The uncut build is made just to learn the length; the cut then removes the last three bytes.
    cut.truncateAt = w.Build().size() - 3;
    Load(w, cut);
    // TearDown releases the same table again, so a second Release on an empty table must do
    // nothing.
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    EXPECT_EQ(table.FindEntry("slash"_h), nullptr);
}

}  // namespace
}  // namespace vesk
