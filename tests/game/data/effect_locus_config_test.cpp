// The locus file read back: locus definitions cut at their first missing value and matched by any
// of their first three values, system loci with colours over 255 and names cut at 63 characters
// found through their index block, and bad files giving every block back.
#include "game/data/effects/effect_locus_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// One written file feeds these tests: a plain list of loci, matched by value, and a list of system
// loci found by id. The fixture loads it from an area backed by a managed heap and expects the
// heap to be empty at the end. The last test works without the fixture, because it loads the same
// bytes from two kinds of allocator and compares the sizes the table reports.
constexpr uint8_t kEffectLocusArea = 12;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;

class LocusFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSEffectLocusConfig::GetLoadCallback()(kEffectLocusArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    // The file carries index entries, so the index records are set up before any load and reset
    // after the release.
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        // Released first, or the blocks of a loaded table would be counted as left over.
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
        ResetSortIndexRecords();
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEffectLocusArea}};
    std::vector<uint8_t> image;
    GDSEffectLocusConfig table;
};

cfgw::Writer LocusFileWith(const std::string& longName) {
    cfgw::Writer w;
    // Three records are announced but only two are ever filled; the third still counts in the
    // list.
    w.Entry("EFFECT_LOCUS_DEFINE_INFO_LIST_BEG").Int(3);
    w.Entry("EFFECT_LOCUS_DEFINE_INFO")
        .Int(1)
        .Int(2)
        .Int(3)
        .Int(5)
        .Int(0)
        .Int(6)
        .Int(7)
        .Float(8.5f)
        .Int(1)
        .Float(10.5f)
        .Int(11);
    w.Entry("EFFECT_LOCUS_DEFINE_INFO").Int(4).Int(5).Int(6).Int(1);  // stops after the first flag
    w.Entry("EFFECT_LOCUS_DEFINE_INFO_LIST_BEG").Int(0);  // below 1: the list stays, the index restarts
    // The same two entries again: with the index back at 0 they overwrite records 0 and 1 instead
    // of running on to the third.
    w.Entry("EFFECT_LOCUS_DEFINE_INFO")
        .Int(1)
        .Int(2)
        .Int(3)
        .Int(5)
        .Int(0)
        .Int(6)
        .Int(7)
        .Float(8.5f)
        .Int(1)
        .Float(10.5f)
        .Int(11);
    w.Entry("EFFECT_LOCUS_DEFINE_INFO").Int(4).Int(5).Int(6).Int(1);
    w.Entry("EFFECT_LOCUS_DEFINE_INFO_LIST_END");
    w.Entry("EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_BEG").Int(2).Int(1);
    // Id 10 is at position 1 and id 20 at position 0, so the index in id order is 1, 0.
    for (int32_t position : {1, 0}) w.Entry("__SORT_INDEX").Int(position);
    auto& full = w.Entry("EFFECT_SYSTEM_LOCUS_DEFINE_INFO").Int(20).Int(2).Int(3).Float(4).Float(5);
    // Nine numbers make three colours of three parts each, and each part is divided by 255.
    full.Float(255).Float(0).Float(510).Float(51).Float(102).Float(153).Float(0).Float(0).Float(255);
    // 0x112 keeps only its low byte, 0x12.
    full.Float(15).Float(16).Float(17).Int(0x112).Float(19).Float(20).Float(21).Float(22).Str(longName);
    w.Entry("EFFECT_SYSTEM_LOCUS_DEFINE_INFO")
        .Int(10)
        .Int(0)
        .Int(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Int(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Float(0)
        .Int(5);  // a name that is not a string
    w.Entry("EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_END");
    return w;
}

TEST_F(LocusFile, LociAndSystemLociReadBack) {
    const std::string longName(70, 'n');
    ASSERT_TRUE(Load(LocusFileWith(longName)));
    ASSERT_EQ(table.m_loci.GetCount(), 3u);
    const LocusDefineRecord& full = table.m_loci.Data()[0];
    EXPECT_EQ(full.values2to3[1], 3);
    EXPECT_EQ(full.flag4, 1u);
    EXPECT_EQ(full.flag5, 0u);
    EXPECT_EQ(full.values6to7[1], 7);
    EXPECT_FLOAT_EQ(full.value8, 8.5f);
    EXPECT_EQ(full.flag9, 1u);
    EXPECT_FLOAT_EQ(full.value10, 10.5f);
    EXPECT_EQ(full.value11, 11);
    const LocusDefineRecord& cut = table.m_loci.Data()[1];
    EXPECT_EQ(cut.flag4, 1u);
    // The entry ended after its fourth value, so the later fields stay 0.
    EXPECT_EQ(cut.values6to7[0], 0);

    // Starts as all true, so the checks also prove that the lookup writes false for the values
    // that do not match.
    bool matched[3] = {true, true, true};
    // One equal value is enough: the record holds 4, 5, 6, and only the 6 agrees.
    EXPECT_EQ(table.FindLocusByAnyKey(matched, 9, 9, 6), &cut);  // by its third value only
    EXPECT_FALSE(matched[0] || matched[1]);
    EXPECT_TRUE(matched[2]);
    EXPECT_EQ(table.FindLocusByAnyKey(matched, 1, 2, 0), &full);
    EXPECT_TRUE(matched[0] && matched[1] && !matched[2]);
    EXPECT_EQ(table.FindLocusByAnyKey(matched, 7, 7, 7), nullptr);
    // The flags are cleared on a miss as well, so nothing remains from the previous call.
    EXPECT_FALSE(matched[0] || matched[1] || matched[2]);

    const SystemLocusDefine* system = table.FindSystemLocus(20);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system, table.m_systemLoci.Data());  // file order kept
    EXPECT_FLOAT_EQ(system->values4to5[1], 5.0f);
    EXPECT_EQ(system->colors[0][0], 1.0f);
    EXPECT_EQ(system->colors[0][1], 0.0f);
    // 510 / 255 = 2: a part above 255 is not limited to 1.
    EXPECT_FLOAT_EQ(system->colors[0][2], 2.0f);
    // The file has no fourth part, and it stays 0.
    EXPECT_EQ(system->colors[0][3], 0.0f);
    // The second colour is 51, 102, 153, so its last part is 153 / 255 = 0.6.
    EXPECT_FLOAT_EQ(system->colors[1][2], 0.6f);
    EXPECT_EQ(system->colors[2][2], 1.0f);
    EXPECT_FLOAT_EQ(system->values15to17[2], 17.0f);
    EXPECT_EQ(system->value18, 0x12u);
    EXPECT_FLOAT_EQ(system->values19to22[3], 22.0f);
    // 63 characters of the 70 are kept.
    EXPECT_EQ(std::string(system->name), longName.substr(0, 63));
    EXPECT_STREQ(table.FindSystemLocus(10)->name, "");
    EXPECT_EQ(table.FindSystemLocus(11), nullptr);
}

TEST_F(LocusFile, TruncatedFilesAreRefusedWithoutLeaks) {
    const cfgw::Writer w = LocusFileWith("trail");
    cfgw::Knobs cut;
    cut.truncateAt = w.Build().size() - 3;
    EXPECT_FALSE(Load(w, cut));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    EXPECT_EQ(table.FindSystemLocus(20), nullptr);
    // The same table takes the full file after the refusal, so a failed load leaves it ready for
    // another.
    ASSERT_TRUE(Load(w));
    EXPECT_STREQ(table.FindSystemLocus(20)->name, "trail");
}

// An area that cannot place the index block behind the records leaves the list without one (its
// lookups find nothing) and its bytes out of the table's byte total.
TEST(LocusIndexBlock, BytesCountOnlyWhenPlaced) {
    // There is no fixture here, so the test sets up the index records itself and resets them at
    // its end.
    InitSortIndexRecords();
    const std::vector<uint8_t> image = LocusFileWith("trail").Build();
    // Loads, reads the size and releases, in that order: the size has to be taken while the table
    // is loaded, and the release has to run while the scope still maps the area to this allocator.
    auto load = [&](varo::IAllocator* area, GDSEffectLocusConfig& table) {
        varo::test::AllocatorTableScope scope{area, {kEffectLocusArea}};
        // The callback wants mutable bytes, while this one image serves three loads, so the sizes
        // compared below come from the same input.
        EXPECT_TRUE(GDSEffectLocusConfig::GetLoadCallback()(kEffectLocusArea, &table,
                                                            const_cast<uint8_t*>(image.data()),
                                                            static_cast<uint32_t>(image.size())));
        const uint32_t size = table.GetDataSize();
        table.Release();
        return size;
    };
    // Only the allocator differs between the two cases: this heap can place the index block behind
    // the records, the plain one cannot.
    ManagedHeap grouping;
    varo::test::TestAllocator plain;
    GDSEffectLocusConfig placed;
    GDSEffectLocusConfig unplaced;
    const uint32_t withIndex = load(&grouping, placed);
    {
        // Loaded without the lambda, which would release the table before its list could be looked
        // at.
        varo::test::AllocatorTableScope scope{&plain, {kEffectLocusArea}};
        ASSERT_TRUE(GDSEffectLocusConfig::GetLoadCallback()(kEffectLocusArea, &unplaced,
                                                            const_cast<uint8_t*>(image.data()),
                                                            static_cast<uint32_t>(image.size())));
        // The records are all there even though the index is not.
        EXPECT_EQ(unplaced.m_systemLoci.GetCount(), 2u);
        EXPECT_EQ(unplaced.m_systemLoci.GetIndex(), nullptr);
        // No index block: the lookup walks the records.
        ASSERT_NE(unplaced.FindSystemLocus(20), nullptr);
        EXPECT_EQ(unplaced.FindSystemLocus(20)->id, 20u);
        EXPECT_EQ(unplaced.FindSystemLocus(21), nullptr);
        // Released inside the scope, and before the same table is loaded again below.
        unplaced.Release();
    }
    // Two bytes for each index position, so the placed block adds 4 bytes to the total.
    EXPECT_EQ(withIndex - load(&plain, unplaced), 2u * 1u * 2u);  // two records, one column
    EXPECT_EQ(plain.LiveBlocks(), 0u);
    ResetSortIndexRecords();
}

}  // namespace
}  // namespace vesk
