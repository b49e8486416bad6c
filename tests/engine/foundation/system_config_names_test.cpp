/*
 * Checks how names from the system configuration, passed as hashes, become numbers: memory areas,
 * allocator kinds, memory attributes and capacity keys. Each table has its own answer for an
 * unknown name, and the callers build on it, by dropping a record or by leaving a capacity to
 * someone else. The fixed capacities live in shared storage, so the fixture clears them around
 * each test.
 */
#include "engine/foundation/system_config_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace varo {
namespace {

// Clearing before and after keeps capacities stored by one test from reaching another, in whatever
// order they run.
class SystemConfigNames : public testing::Test {
protected:
    void SetUp() override { ClearFixedCapacities(); }
    void TearDown() override { ClearFixedCapacities(); }
};

TEST_F(SystemConfigNames, MemoryAreaNumbersAreTheAreaIds) {
    EXPECT_EQ(GetMemoryAreaNames().count, kAreaCount);
    // Ties the row order to the ids: the name at index id has to resolve to that same id, so a row
    // inserted or moved on one side only fails here.
    for (uint32_t id = 0; id < kAreaCount; ++id) {
        EXPECT_EQ(FindMemoryArea(CalcNameHash(kAreaNames[id])), static_cast<int32_t>(id)) << kAreaNames[id];
    }
    EXPECT_EQ(FindMemoryArea("NONE"_h), 0);
    EXPECT_EQ(FindMemoryArea("CONSTANT"_h), 7);
    EXPECT_EQ(FindMemoryArea("TEMPORARY"_h), 8);
    EXPECT_EQ(FindMemoryArea("RenMainGpu"_h), 46);
    EXPECT_EQ(FindMemoryArea("PHYSX"_h), -1);  // the table keeps the spelling "PHSYX"
    EXPECT_EQ(FindMemoryArea(0), -1);  // no empty-name row here
}

TEST_F(SystemConfigNames, KindsAttributesAndCapacityKeys) {
    // The table is held by reference, so each row searches the real table and not a copy.
    struct Case {
        const NameNumberTable<int32_t>& table;
        const char* name;
        int32_t number;
    } const cases[] = {
        {kAllocatorKindNames, "", 0},
        {kAllocatorKindNames, "NORMAL", 0},
        {kAllocatorKindNames, "DB", 1},
        {kAllocatorKindNames, "THREAD", 2},
        {kAllocatorKindNames, "REGION", 3},
        {kAllocatorKindNames, "HEAP_AND_POOL", 4},
        {kAllocatorKindNames, "HEAP", -1},
        {kMemoryAttributeNames, "", 0},
        {kMemoryAttributeNames, "CPU_GPUR", 0},
        {kMemoryAttributeNames, "GPU|NEO", 0},
        {kMemoryAttributeNames, "GPU|", -1},
        {kMemoryAttributeNames, "SHARED", -1},
        {kCapacityKeyNames, "MDL_MNG_NUM", 0},
        {kCapacityKeyNames, "SCN_MENU_MINIMAP_OBJ_TYPE_NUM", 3},
        {kCapacityKeyNames, "CAMERA_CTRL_SHECK", 10},
        {kCapacityKeyNames, "FONT_MAX_NUM", 11},
        {kCapacityKeyNames, "JOB_MAX", 12},
        {kCapacityKeyNames, "", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown kind or attribute gives -1, as HEAP does. JOB_MAX in the capacity table gives
        // 12 instead, one past the last number, 11 for FONT_MAX_NUM.
        EXPECT_EQ(FindNameNumber(c.table, CalcNameHash(c.name)), c.number);
    }
    // A combined name is hashed as a whole and not split at the bar, so it needs its own row; GPU|
    // has none and is not found.
    EXPECT_NE("GPU|NEO"_h, "GPU"_h);
    EXPECT_EQ(kCapacityKeyNames.count, 12);
    EXPECT_EQ(kMemoryAttributeNames.count, 9);
    EXPECT_EQ(kAllocatorKindNames.count, 6);
}

TEST_F(SystemConfigNames, FixedCapacitySlots) {
    EXPECT_TRUE(StoreFixedCapacity("FONT_MAX_NUM"_h, 64));
    EXPECT_EQ(GetFixedCapacity(kCapFontMaxNum), 64);
    EXPECT_TRUE(StoreFixedCapacity("MDL_MNG_NUM"_h, 300));
    EXPECT_FALSE(StoreFixedCapacity("JOB_MAX"_h, 99));  // the caller keeps it in the general list
    EXPECT_FALSE(StoreFixedCapacity(0, 99));
    // Comparing the whole array, zeros included, shows that the two refused stores did not write
    // their 99 into any slot.
    int32_t expected[kCapacityKeyCount] = {};
    expected[kCapFontMaxNum] = 64;
    expected[kCapMdlMngNum] = 300;
    EXPECT_EQ(std::memcmp(SystemFixedCapacities, expected, sizeof expected), 0);
    ClearFixedCapacities();
    EXPECT_EQ(GetFixedCapacity(kCapFontMaxNum), 0);
    // 12 is one past the last slot and reads as 0, the same as a capacity that was not set.
    EXPECT_EQ(GetFixedCapacity(static_cast<CapacityKey>(12)), 0);
}

TEST_F(SystemConfigNames, MemInfoNames) {
    // Starting from 5 in every field makes it visible whether a call wrote the field or left it
    // alone.
    MemInfoNumbers out{5, 5, 5, 5};
    EXPECT_FALSE(ResolveMemInfoNames("NO_SUCH_AREA"_h, "CPU"_h, "DB"_h, "CONSTANT"_h, &out));
    EXPECT_EQ(out.area, 5);  // untouched: the record is dropped

    // Only the first area name must be known. The others fall back: an unknown attribute to -1, an
    // unknown kind or second area to 0.
    ASSERT_TRUE(ResolveMemInfoNames("RenMainGpu"_h, "BOGUS"_h, "BOGUS"_h, "BOGUS"_h, &out));
    EXPECT_EQ(out.area, 46);
    EXPECT_EQ(out.attribute, -1);
    EXPECT_EQ(out.allocatorKind, 0);
    EXPECT_EQ(out.secondArea, 0);

    ASSERT_TRUE(ResolveMemInfoNames("ONE_FRAME"_h, "GPU|NEO"_h, "DB"_h, "CONSTANT"_h, &out));
    EXPECT_EQ(out.area, 3);
    EXPECT_EQ(out.attribute, 0);
    EXPECT_EQ(out.allocatorKind, static_cast<int32_t>(AllocatorKind::kDb));
    EXPECT_EQ(out.secondArea, 7);

    ASSERT_TRUE(ResolveMemInfoNames("TEMPORARY"_h, 0, 0, 0, &out));
    EXPECT_EQ(out.allocatorKind, 0);  // the empty kind finds the zero row
    EXPECT_EQ(out.attribute, 0);
}

}  // namespace
}  // namespace varo
