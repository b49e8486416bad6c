// The magic development file read back in place: recipes with their five material pairs,
// developable entries with recipe runs (empty, cut at the list end, outside the list, before
// any entry), 16-bit counts, the materials query by 16-bit position, and cut files.
#include "game/data/kingdom/magic_development_config.h"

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
constexpr uint8_t kMagicDevelopmentArea = 12;

// One file shared by the tests below, which rely on its exact positions and counts. Each run entry
// belongs to the developable entry written just before it, and names its recipes by zero-based
// start and count.
cfgw::Writer MagicFile() {
    cfgw::Writer w;
    w.Entry("MAGIC_DEV_CFG_REF_INFO").Int(0).Int(1);  // before any entry: refused
    w.Entry("MAGIC_DEV_INFO_LIST_BEG").Int(65536);  // 0 after narrowing: refused
    w.Entry("MAGIC_DEV_INFO_LIST_BEG").Int(0x10003);  // 3
    // Material m of recipe r gets the count r * 10 + m, so a count tells which recipe and slot it
    // came from: recipe 2 holds 21 to 25. The item names repeat in every recipe and tell only the
    // slot.
    for (int32_t r = 1; r <= 3; ++r) {
        auto& e = w.Entry("MAGIC_DEV_INFO").Int(0x100 + r).Str("recipe").Int(-r);
        for (int32_t m = 1; m <= 5; ++m) e.Str("mat" + std::to_string(m)).Int(r * 10 + m);
    }
    w.Entry("MAGIC_DEV_INFO").Int(9);  // past the count: refused
    w.Entry("MAGIC_DEV_INFO_LIST_END");
    w.Entry("MAGIC_DEV_CFG_LIST_BEG").Int(5);
    w.Entry("MAGIC_DEV_CFG").Str("fire").Str("h2").Int(0x1FF).Str("h4");
    // Start 1, count 1: the second recipe alone.
    w.Entry("MAGIC_DEV_CFG_REF_INFO").Int(1).Int(1);
    w.Entry("MAGIC_DEV_CFG").Str("ice").Int(2).Int(3).Int(4);
    w.Entry("MAGIC_DEV_CFG_REF_INFO").Int(2).Int(0);  // empty run
    w.Entry("MAGIC_DEV_CFG").Str("wind").Int(0).Int(0).Int(0);
    w.Entry("MAGIC_DEV_CFG_REF_INFO").Int(5).Int(1);  // starts outside the three recipes: count kept
    w.Entry("MAGIC_DEV_CFG").Str("earth").Int(0).Int(0).Int(0);
    // Three recipes less a start of 1 leaves two, so the count of 5 becomes 2.
    w.Entry("MAGIC_DEV_CFG_REF_INFO").Int(1).Int(5);  // runs past them: cut to two
    w.Entry("MAGIC_DEV_CFG").Str("dark").Int(0).Int(0).Int(0);
    w.Entry("MAGIC_DEV_CFG_REF_INFO").Int(-1).Int(1);
    w.Entry("MAGIC_DEV_CFG_LIST_END");
    return w;
}

class MagicDevelopmentFileTest : public ::testing::Test {
protected:
    // The bytes are built into a member, not a local, so they live as long as the fixture and not
    // just for the call.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSMagicDevelopmentConfig::GetLoadCallback()(kMagicDevelopmentArea, &table, image.data(),
                                                            static_cast<uint32_t>(image.size()));
    }
    // Also runs after tests that have released the table themselves, so a second Release must do
    // no harm.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    // Member order matters: destruction runs backwards, so the table goes first and the heap last,
    // after the scope that points to it.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMagicDevelopmentArea}};
    std::vector<uint8_t> image;
    GDSMagicDevelopmentConfig table;
};

TEST_F(MagicDevelopmentFileTest, RecipesEntriesAndRunsReadBack) {
    ASSERT_TRUE(Load(MagicFile()));
    ASSERT_EQ(table.m_infos.GetCount(), 3u);
    // This refers to a record inside the table's list, and its address is compared with run
    // pointers further down, so it holds only until the table is released.
    const DevelopInfoRecord& second = table.m_infos.Data()[1];
    EXPECT_EQ(second.value1, 2);  // low 8 bits of 0x102
    EXPECT_EQ(second.hash2, "recipe"_h);
    EXPECT_EQ(second.value3, -2);
    EXPECT_EQ(second.materials[0].itemId, "mat1"_h);
    EXPECT_EQ(second.materials[4].count, 25u);
    // The search goes by the narrowed value: 0x103 was written and is found as 3.
    EXPECT_EQ(table.FindMagicDev(3), &table.m_infos.Data()[2]);

    ASSERT_EQ(table.m_entries.GetCount(), 5u);
    // Unlike some other lists, this one is not sorted by its list end entry, so "fire" stays at
    // position 0.
    EXPECT_FALSE(table.m_entries.IsSorted());
    const DevelopEntryRecord* fire = table.FindMagicDevCfg("fire"_h);
    ASSERT_EQ(fire, &table.m_entries.Data()[0]);
    EXPECT_EQ(fire->hash2, "h2"_h);
    EXPECT_EQ(fire->value3, 0xFF);
    EXPECT_EQ(fire->hash4, "h4"_h);
    EXPECT_EQ(GDSMagicDevelopmentConfig::GetRecipe(fire), &second);
    EXPECT_EQ(fire->infoCount, 1);
    EXPECT_EQ(table.FindDevelopRecord("fire"_h), fire);

    struct Run {
        const char* id;
        const DevelopInfoRecord* infos;
        int32_t count;
    };
    // An empty run and a run outside the recipes both have a null pointer; only the count differs
    // (0 for "ice", 1 for "wind" and "dark"). Code that walks a run must therefore test the
    // pointer and not rely on the count.
    for (const Run& run : {Run{"ice", nullptr, 0}, Run{"wind", nullptr, 1}, Run{"earth", &second, 2},
                           Run{"dark", nullptr, 1}}) {
        const DevelopEntryRecord* entry = table.FindMagicDevCfg(varo::CalcNameHash(run.id));
        ASSERT_NE(entry, nullptr) << run.id;
        EXPECT_EQ(entry->infos, run.infos) << run.id;
        EXPECT_EQ(entry->infoCount, run.count) << run.id;
    }
    // A run outside the recipes has no recipe, whatever its count says.
    EXPECT_EQ(GDSMagicDevelopmentConfig::GetRecipe(table.FindMagicDevCfg("wind"_h)), nullptr);
    EXPECT_EQ(table.FindMagicDevCfg(0), nullptr);
    EXPECT_EQ(table.FindMagicDevCfg("light"_h), nullptr);
}

TEST_F(MagicDevelopmentFileTest, MaterialsByPosition) {
    ASSERT_TRUE(Load(MagicFile()));
    // Five item hashes come first, then the five counts in the same order, so material m has its
    // hash at out[m - 1] and its count at out[m + 4].
    uint32_t out[10];
    ASSERT_TRUE(table.GetDevelopMaterials(2, out));
    EXPECT_EQ(out[0], "mat1"_h);
    EXPECT_EQ(out[4], "mat5"_h);
    EXPECT_EQ(out[5], 31u);
    EXPECT_EQ(out[9], 35u);
    for (uint32_t position : {3u, 0xFFFFFFFFu, 40000u}) {  // the count; -1 and negative as 16 bits
        EXPECT_FALSE(table.GetDevelopMaterials(position, out)) << position;
        // The successful call above left the hash of "mat1" here, so a 0 shows that a failed query
        // clears old results instead of leaving them to be read.
        EXPECT_EQ(out[0], 0u);
    }
    EXPECT_TRUE(table.GetDevelopMaterials(0x10000, out));  // 16 bits: position 0
    table.Release();
    // Position 0 was valid one line earlier; with the recipes gone it is refused like any other.
    EXPECT_FALSE(table.GetDevelopMaterials(0, out));
    EXPECT_EQ(table.FindMagicDevCfg("fire"_h), nullptr);
}

// What counts here is the memory, not the outcome: the results of the load and of the query are
// ignored, and the query only has to cope with whatever a cut file left in the table.
TEST_F(MagicDevelopmentFileTest, CutFilesGiveEverythingBack) {
    const cfgw::Writer w = MagicFile();
    const size_t full = w.Build().size();
    for (size_t cut : {full - 3, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(w, knobs);
        uint32_t out[10];
        table.GetDevelopMaterials(0, out);
        // The same table is loaded again in the next pass, so it must be emptied here; the count
        // then names the cut that kept a block.
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk
