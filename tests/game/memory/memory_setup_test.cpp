/*
 * Writes system configurations as byte images, parses them, sets up the memory areas and checks
 * which allocator each tested area id ends up with. Parsing has to come first, because the set-up
 * works from the parsed definitions and releases them afterwards. The parsed configuration, the
 * allocator table, the small-block pool and the process-heap block count are global, so a test
 * that builds twice must clear the earlier state itself. Rows stand in id order: the ninth row,
 * TEMPORARY, is looked up as area 8.
 */
#include "game/memory/memory_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_data.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MemorySetupTest : public testing::Test {
protected:
    void SetUp() override { varo::ResetSystemConfig(); }
    void TearDown() override {
        // Also runs after a refused set-up and after a test that has already shut the areas down,
        // so the shutdown has to accept having nothing left to release.
        ShutdownMemoryAreas();
        varo::ResetSystemConfig();
    }
    // The set-up is skipped when parsing fails, so false alone does not tell which of the two
    // steps refused the image.
    static bool Build(const std::vector<uint8_t>& image) {
        return varo::ParseSystemConfig(image.data(), static_cast<uint32_t>(image.size())) &&
               SetupMemoryAreas();
    }
    // A configuration with the given MEM_INFO rows (name = area name) and a pool of `pool`.
    struct Row {
        const char* area;
        int32_t sizeMiB;
        const char* kind;
        const char* alias;
    };
    // A negative `pool` leaves the VSK_INFO entry out altogether, which differs from writing a
    // pool count of 0.
    static std::vector<uint8_t> Config(std::initializer_list<Row> rows, int32_t pool = 16) {
        cfgw::Writer w;
        w.Entry("VSK_DEF_LIST_BEG").Int(8);
        if (pool >= 0) w.Entry("VSK_INFO").Str("MEM_POOL_NUM").Int(pool);
        w.Entry("MEM_DEF_LIST_BEG");
        for (const Row& r : rows) {
            // The values carry no names, so their order alone ties them to their fields: the size
            // is the fifth, the kind the ninth and the alias the tenth.
            w.Entry("MEM_INFO")
                .Str(r.area)
                .Str(r.area)
                .Int(0)
                .Int(0)
                .Int(r.sizeMiB)
                .Int(0)
                .Int(16)
                .Str("CPU")
                .Str(r.kind)
                .Str(r.alias);
        }
        return w.Build();
    }
};

TEST_F(MemorySetupTest, CanonicalConfigurationBuildsEveryArea) {
    ASSERT_TRUE(Build(varo::test::CanonicalSystemConfigImage()));
    EXPECT_EQ(varo::AllocatorTable.count, varo::kAreaCount);
    EXPECT_EQ(varo::CurrentAreaId, varo::kAreaTemporary);
    EXPECT_EQ(varo::GetMemoryAreaDefinitions().defs, nullptr);  // released by the set-up

    EXPECT_EQ(varo::GetAllocator(0), nullptr);  // "NONE": size 0 without alias
    varo::IAllocator* temporary = varo::GetAllocator(varo::kAreaTemporary);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetSize(), 16u * 1048576u);  // the memory staff heap
    EXPECT_EQ(temporary->GetBase() % 16, 0u);
    EXPECT_TRUE(temporary->SupportsGroups());
    EXPECT_STREQ(temporary->GetName(), "TEMPORARY");
    EXPECT_EQ(varo::GetAllocator(varo::kAreaConstant)->GetSize(), 0xFFFFFFFFu);  // unbounded heap
    EXPECT_EQ(varo::GetAllocator(34)->GetSize(), 0xFFFFFFFFu);  // REGION: managed heap

    // Aliases share the allocator of the area they name; the higher id wins SetId.
    EXPECT_EQ(varo::GetAllocator(11), varo::GetAllocator(6));
    // An allocator holds a single id. Areas 6 and 11 share one, so asking it for its id gives 11
    // even when it was fetched through area 6.
    EXPECT_EQ(varo::GetAllocator(6)->GetId(), 11u);
    EXPECT_EQ(varo::GetAllocator(40), varo::GetAllocator(7));
    EXPECT_EQ(varo::GetAllocator(7)->GetId(), 40u);

    // Double buffers are fixed-size; the pool areas and the thread-safe areas work.
    EXPECT_EQ(varo::GetAllocator(3)->GetSize(), 4u * 1048576u);
    EXPECT_FALSE(varo::GetAllocator(3)->SupportsGroups());
    EXPECT_EQ(GetSmallBlockPool().GetCapacity(), 4096u);
    // 32 bytes fit a pool element and 4096 do not, so the two requests take both routes of a
    // pooled area. Each block goes back through the area id it came from.
    void* small = varo::AllocateFromAllocator(32, 12);
    EXPECT_TRUE(GetSmallBlockPool().Contains(small));
    void* big = varo::AllocateFromAllocator(4096, 13);  // size 0 HEAP_AND_POOL still has its own heap
    EXPECT_NE(big, nullptr);
    EXPECT_FALSE(GetSmallBlockPool().Contains(big));
    varo::FreeToAllocator(small, 12);
    varo::FreeToAllocator(big, 13);
    void* shared = varo::AllocateFromAllocator(100, 10);  // THREAD area
    EXPECT_NE(shared, nullptr);
    varo::FreeToAllocator(shared, 10);

    // The heap area is area 8.
    varo::HEAP_AREA_BLOCK block;
    // The last argument asks for cleared memory, which the count of 256 zero bytes below confirms.
    varo::AllocFromHeapArea(&block, 256, true);
    ASSERT_NE(block.pointer, nullptr);
    // The block records the area that served it, and the free below relies on that id instead of a
    // fixed one.
    EXPECT_EQ(block.id, varo::kAreaTemporary);
    EXPECT_TRUE(temporary->Contains(block.pointer));
    const auto* bytes = static_cast<const uint8_t*>(block.pointer);
    EXPECT_EQ(std::count(bytes, bytes + 256, 0), 256);
    varo::FreeToAllocator(block.pointer, block.id);

    // Area buffers (memory staff + two double buffers) are counted by the process-heap allocator.
    EXPECT_EQ(GetProcessHeapAllocator().GetBlockCount(), 3u);
    // Called here, ahead of TearDown, so that the released buffers and the emptied table can be
    // checked.
    ShutdownMemoryAreas();
    EXPECT_EQ(GetProcessHeapAllocator().GetBlockCount(), 0u);
    EXPECT_EQ(varo::AllocatorTable.count, 0u);
    EXPECT_EQ(varo::GetAllocator(8), nullptr);
}

// The same 16 MiB row is built with three kinds. NORMAL and THREAD report 16 * 1048576 = 16777216
// bytes, while REGION reports 0xFFFFFFFF, so the size in its row does not limit it.
TEST_F(MemorySetupTest, AreaEightKindDecidesItsHeap) {
    struct Case {
        const char* kind;
        uint32_t size;
    } const cases[] = {{"NORMAL", 16u * 1048576u}, {"THREAD", 16u * 1048576u}, {"REGION", 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // SetUp runs once per test, not per pass, so the configuration and areas of the previous
        // kind have to be dropped here before the next build.
        varo::ResetSystemConfig();
        ShutdownMemoryAreas();
        ASSERT_TRUE(Build(Config({{"NONE", 0, "NORMAL", "NONE"},
                                  {"DEVICE", 1, "NORMAL", "NONE"},
                                  {"DEVICE_GPU", 1, "NORMAL", "NONE"},
                                  {"ONE_FRAME", 1, "DB", "NONE"},
                                  {"ONE_FRAME_GPU", 1, "NORMAL", "NONE"},
                                  {"READBUFFER", 1, "NORMAL", "NONE"},
                                  {"SYSTEM_WORK", 1, "NORMAL", "NONE"},
                                  {"CONSTANT", 1, "NORMAL", "NONE"},
                                  {"TEMPORARY", 16, c.kind, "NONE"}})));
        EXPECT_EQ(varo::GetAllocator(8)->GetSize(), c.size);
    }
}

// The -1 omits the pool entry, so the pool has capacity 0 and a 16-byte request to the
// HEAP_AND_POOL area must be served by its heap. The eight rows end at area 7, which leaves area 8
// without an allocator.
TEST_F(MemorySetupTest, PoolAbsentSendsSmallRequestsToTheHeap) {
    ASSERT_TRUE(Build(Config({{"NONE", 0, "NORMAL", "NONE"},
                              {"DEVICE", 0, "HEAP_AND_POOL", "NONE"},
                              {"DEVICE_GPU", 0, "NORMAL", "DEVICE"},
                              {"ONE_FRAME", 1, "NORMAL", "NONE"},
                              {"ONE_FRAME_GPU", 1, "NORMAL", "NONE"},
                              {"READBUFFER", 1, "NORMAL", "NONE"},
                              {"SYSTEM_WORK", 1, "NORMAL", "NONE"},
                              {"CONSTANT", 1, "NORMAL", "NONE"}},
                             -1)));
    EXPECT_EQ(GetSmallBlockPool().GetCapacity(), 0u);
    void* p = varo::AllocateFromAllocator(16, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(GetSmallBlockPool().Contains(p));
    EXPECT_EQ(varo::GetAllocator(2), varo::GetAllocator(1));  // alias of a pooled area
    varo::FreeToAllocator(p, 1);
    EXPECT_EQ(varo::GetAllocator(8), nullptr);  // no record for area 8: empty
}

TEST_F(MemorySetupTest, RefusedConfigurations) {
    // Without area 7 the pool has nowhere to live.
    EXPECT_FALSE(Build(Config({{"NONE", 0, "NORMAL", "NONE"}, {"DEVICE", 1, "NORMAL", "NONE"}})));
    // A refused set-up must leave no half-filled table behind; the next case builds without
    // calling ShutdownMemoryAreas first.
    EXPECT_EQ(varo::AllocatorTable.count, 0u);
    varo::ResetSystemConfig();
    // More double buffers than there are descriptors.
    std::initializer_list<Row> manyDb = {
        {"NONE", 1, "DB", "NONE"},        {"DEVICE", 1, "DB", "NONE"},        {"DEVICE_GPU", 1, "DB", "NONE"},
        {"ONE_FRAME", 1, "DB", "NONE"},   {"ONE_FRAME_GPU", 1, "DB", "NONE"}, {"READBUFFER", 1, "DB", "NONE"},
        {"SYSTEM_WORK", 1, "DB", "NONE"}, {"CONSTANT", 1, "DB", "NONE"},      {"TEMPORARY", 1, "DB", "NONE"}};
    // All nine rows ask for a double buffer. The zero block count below means that any buffer
    // taken before the refusal was given back.
    EXPECT_FALSE(Build(Config(manyDb)));
    EXPECT_EQ(varo::AllocatorTable.count, 0u);
    EXPECT_EQ(GetProcessHeapAllocator().GetBlockCount(), 0u);
    varo::ResetSystemConfig();
    // No memory records at all.
    cfgw::Writer w;
    w.Entry("VSK_DEF_LIST_BEG").Int(1);
    // Parsing accepts a configuration without memory records; it is the set-up that refuses it, so
    // the two steps are checked separately here.
    ASSERT_TRUE(varo::ParseSystemConfig(w.Build().data(), static_cast<uint32_t>(w.Build().size())));
    EXPECT_FALSE(SetupMemoryAreas());
}

TEST_F(MemorySetupTest, CheckedAreaFailureIsFatal) {
    ASSERT_TRUE(Build(varo::test::CanonicalSystemConfigImage()));
    // Created after the build, so the checks below concern the allocations alone.
    varo::test::ErrorCapture errors;
    EXPECT_EQ(varo::AllocateFromAllocator(0, 7), nullptr);  // size 0: null, silently
    EXPECT_TRUE(errors.Errors().empty());
    // 1 << 40 is 1 TiB. Unlike the size 0 request above, this is a real failure and is reported as
    // fatal.
    EXPECT_EQ(varo::AllocateFromAllocator(uint64_t{1} << 40, 7), nullptr);
    EXPECT_TRUE(errors.Saw("ErrorCode_Env_MemoryAlloc"_h, true));
    // The memory staff of area 8 is not checked: it answers null and reports nothing.
    errors.Clear();
    // 64 MiB cannot fit the 16 MiB heap of area 8, so callers of this area have to test for null
    // themselves.
    EXPECT_EQ(varo::AllocateFromAllocator(64u * 1048576u, 8), nullptr);
    EXPECT_TRUE(errors.Errors().empty());
}

}  // namespace
}  // namespace vesk
