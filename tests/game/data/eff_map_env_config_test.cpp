// The map environment chase file read back: entries with their ranges, flags and vectors, the
// stops of short entries, definitions found through their index block, the install generation
// that makes cached positions miss once, and bad files giving every block back.
#include "game/data/effects/eff_map_env_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// The fixture maps this area to a managed heap, loads a written file into one table and expects
// the heap to be empty after each test. The file holds definitions with nested entries plus an
// index block that gives the id order, so records stay in file order and lookups go through the
// index. Callers keep a generation and a position between lookups, and the tests follow that pair
// through a release and a second load.
constexpr uint8_t kEffMapEnvArea = 12;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;

class ChaseFile : public ::testing::Test {
protected:
    // The knobs change how the image is built, which lets a test load a shortened copy of the same
    // entries.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSEffMapEnv::GetLoadCallback()(kEffMapEnvArea, &table, image.data(),
                                               static_cast<uint32_t>(image.size()));
    }
    // The sort index records must be ready before a load meets the index entries of the file.
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        // Release comes before the count, since a loaded table still holds its blocks; the index
        // records are reset last, once no table needs them.
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
        ResetSortIndexRecords();
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEffMapEnvArea}};
    std::vector<uint8_t> image;
    GDSEffMapEnv table;
};

// Definitions 9 and 3 (file order) with entries.
cfgw::Writer ChaseFileOf() {
    cfgw::Writer w;
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG").Int(1);  // no definition yet: refused
    // Two definitions, with an index of one column.
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_LIST_BEG").Int(2).Int(1);
    // Positions listed in id order: id 3 is the second record (1) and id 9 the first (0).
    for (int32_t position : {1, 0}) w.Entry("__SORT_INDEX").Int(position);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO").Int(9);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG").Int(4);
    // 0x102 keeps its low byte and reads back as 2; the third value, 3, is above 0 and becomes
    // flag 1.
    auto& full = w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA").Int(1).Int(0x102).Int(3);
    // Values 4 to 11 fill two vectors of four, and the twelfth, 0.5, turns the entry active.
    full.Float(4).Float(5).Float(6).Float(7).Float(8).Float(9).Float(10).Float(11).Float(0.5f);
    // Four start and end pairs followed by the last flag; the pairs include an empty range and one
    // that runs backwards.
    full.Float(2).Float(5).Float(1).Float(1).Float(-1).Float(3).Float(10).Float(0).Int(7);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA")
        .Int(1)
        .Int(2)
        .Int(-1)
        .Float(4)
        .Float(5)
        .Float(6)
        .Float(7)
        .Float(8)
        .Float(9)
        .Float(10)
        .Float(11)
        .Float(0)
        .Float(2);  // range 1 without its end
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA").Int(6);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END");
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO").Int(3);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG").Int(1);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA").Int(30);
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA").Int(31);  // past the count: refused
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG").Int(0);  // below 1: the entries stay
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END");
    w.Entry("EFFECT_ENV_CHASE_DEF_INFO_LIST_END");
    return w;
}

TEST_F(ChaseFile, EntriesRangesAndLookups) {
    ASSERT_TRUE(Load(ChaseFileOf()));
    // The caller owns this pair; the first lookup searches by id and writes both back.
    uint16_t generation = 0;
    int32_t position = -1;
    const EnvChaseRecord* chase = table.FindEnvChaseCached(generation, position, 9);
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(position, 0);
    ASSERT_EQ(chase->entries.GetCount(), 4u);
    const EnvChaseEntry& full = chase->entries.Data()[0];
    EXPECT_EQ(full.value1, 1);
    EXPECT_EQ(full.value2, 2u);
    EXPECT_EQ(full.flag3, 1u);
    EXPECT_EQ(full.vectors[0][0], 4.0f);
    EXPECT_EQ(full.vectors[1][3], 11.0f);
    EXPECT_EQ(full.active, 1u);
    struct Range {
        float start;
        float span;
    };
    // The span is end minus start: 5 - 2 = 3, 1 - 1 = 0, 3 - (-1) = 4 and 0 - 10 = -10, so a
    // reversed range keeps its negative span.
    const Range ranges[4] = {{2, 3}, {1, 0}, {-1, 4}, {10, -10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(full.ranges[k].start, ranges[k].start) << k;
        EXPECT_FLOAT_EQ(full.ranges[k].span, ranges[k].span) << k;
    }
    EXPECT_EQ(full.flag21, 1u);
    const EnvChaseEntry& cut = chase->entries.Data()[1];
    EXPECT_EQ(cut.flag3, 0u);  // -1 is not above 0
    EXPECT_EQ(cut.active, 0u);
    EXPECT_EQ(cut.ranges[0].start, 0.0f);  // a start without its end is dropped
    EXPECT_EQ(chase->entries.Data()[2].value1, 6);
    EXPECT_EQ(chase->entries.Data()[3].value1, 0);  // announced, never given

    const int32_t three = table.FindEnvChasePosition(3);
    ASSERT_EQ(three, 1);
    ASSERT_EQ(table.GetEnvChaseAt(1)->entries.GetCount(), 1u);
    // Still 30: neither the entry past the count nor the list reopened with 0 replaced it.
    EXPECT_EQ(table.GetEnvChaseAt(1)->entries.Data()[0].value1, 30);
    EXPECT_EQ(table.FindEnvChasePosition(4), -1);
}

TEST_F(ChaseFile, CachedPositionsMissOnceAfterEachInstall) {
    const uint16_t before = table.GetLoadGeneration();
    ASSERT_TRUE(Load(ChaseFileOf()));
    uint16_t generation = 0;
    int32_t position = -1;
    const EnvChaseRecord* nine = table.FindEnvChaseCached(generation, position, 9);
    // Id 3 is asked for but record 9 comes back: while the generation matches, the stored position
    // is used without comparing ids. A caller therefore needs a separate pair for each id.
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 3), nine);  // the cache answers
    table.Release();
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 9), nullptr);  // not loaded
    ASSERT_TRUE(Load(ChaseFileOf()));
    // Two installs add 2 and the release between them adds nothing. The cast makes the sum wrap at
    // 16 bits as the counter does.
    EXPECT_EQ(table.GetLoadGeneration(), static_cast<uint16_t>(before + 2));
    EXPECT_EQ(table.FindEnvChaseCached(generation, position, 3), table.GetEnvChaseAt(1));  // looked up again
    EXPECT_EQ(position, 1);
}

TEST_F(ChaseFile, TruncatedFilesAreRefusedWithoutLeaks) {
    const cfgw::Writer w = ChaseFileOf();
    cfgw::Knobs cut;
    // The full image is built once just for its size; the cut then drops the last three bytes.
    cut.truncateAt = w.Build().size() - 3;
    const uint16_t before = table.GetLoadGeneration();
    EXPECT_FALSE(Load(w, cut));
    EXPECT_FALSE(table.IsLoaded());
    // Checked here, before TearDown calls Release, so it is the failed load itself that must have
    // returned its blocks.
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    // A refused file does not advance the generation.
    EXPECT_EQ(table.GetLoadGeneration(), before);
}

}  // namespace
}  // namespace vesk
