// The function-point parameter array: the kind table, the kinds' defaults, and a file whose
// arrays are built by kind and filled by field name (vectors, texts, name hashes, repeated and
// unknown names, unknown kinds), released with every block it took.
#include "game/data/maps/func_point_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FuncPointKinds, FiveKindsAndTheirDefaults) {
    const varo::ParamKindEntry* kinds = GDSFuncPointConfig::GetFuncPointKinds();
    EXPECT_EQ(kinds, GDSFuncPointConfig::GetFuncPointKinds());
    uint32_t count = 0;
    while (kinds[count].name != nullptr) {
        EXPECT_EQ(kinds[count].nameHash, varo::CalcNameHash(kinds[count].name));
        EXPECT_EQ(kinds[count].alignment, 8);
        ++count;
    }
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(kinds[5].recordSize, 0u);
    EXPECT_EQ(kinds[1].tagHash, "FUNC_MOVE_POINT_INFO"_h);

    MovePointInfo info;
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(ConstructMovePointInfo(&info), &info);
    EXPECT_EQ(info.runType, 1);
    EXPECT_EQ(info.fSpeed, 0.0f);
    EXPECT_EQ(info.name, nullptr);
    EXPECT_EQ(info.toPos.x, 0.0f);
    EXPECT_EQ(ConstructMovePointInfo(nullptr), nullptr);
    EXPECT_EQ(kinds[0].construct(nullptr), nullptr);
}

TEST(FuncPointConfig, ArraysAreBuiltByKindAndFilledByName) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {13}};
    cfgw::Writer w;
    w.Entry("ARRAY_BGN").Str("MovePointInfo").Int(2);
    w.Entry("PARAM_BGN");
    w.Entry("PARAM").Str("name_crc").Str("mp01");
    w.Entry("PARAM").Str("name").Str("point one");
    w.Entry("PARAM").Str("toPos").Float(1.0f).Float(2.0f).Float(3.0f);
    w.Entry("PARAM").Str("fSpeed").Float(2.5f);
    w.Entry("PARAM").Str("noSuchField").Int(9);
    w.Entry("PARAM_END");
    w.Entry("PARAM_BGN");  // no fields: the defaults
    w.Entry("PARAM_END");
    w.Entry("PARAM_BGN");  // a third record than announced: ignored
    w.Entry("PARAM").Str("fSpeed").Float(9.0f);
    w.Entry("PARAM_END");
    w.Entry("ARRAY_END");
    w.Entry("PARAM").Str("fSpeed").Float(7.0f);  // outside an element: ignored
    w.Entry("ARRAY_BGN").Str("NoSuchKind").Int(1);
    w.Entry("PARAM_BGN");
    w.Entry("PARAM").Str("name").Str("x");
    w.Entry("PARAM_END");
    w.Entry("ARRAY_END");
    w.Entry("ARRAY_BGN").Str("MapJumpInfo").Int(1);
    w.Entry("PARAM_BGN");
    w.Entry("PARAM").Str("to").Str("map_b");
    w.Entry("PARAM").Str("bAreaJump").Int(1);
    w.Entry("PARAM_END");
    w.Entry("ARRAY_END");
    const std::vector<uint8_t> image = w.Build();

    GDSFuncPointConfig table;
    EXPECT_FALSE(varo::ReadParamArray(&table, 0, image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(varo::ReadParamArray(&table, 13, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_TRUE(table.m_kinds.IsSorted());

    uint32_t count = 0;
    const MovePointInfo* points = table.GetRecords<MovePointInfo>("FUNC_MOVE_POINT_INFO"_h, &count);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(count, 2u);
    // Sorted by id at the load's end: the record with no id and no name (0) comes first.
    EXPECT_EQ(points[1].name_crc, "mp01"_h);
    EXPECT_STREQ(points[1].name, "point one");
    EXPECT_EQ(points[1].toPos.y, 2.0f);
    EXPECT_EQ(points[1].toPos.z, 3.0f);
    EXPECT_EQ(points[1].fSpeed, 2.5f);
    EXPECT_EQ(points[1].runType, 1);
    EXPECT_EQ(points[0].fSpeed, 0.0f);
    EXPECT_EQ(points[0].runType, 1);
    const MapJumpInfo* jump = table.GetRecords<MapJumpInfo>("MAP_JUMP_INFO"_h, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(jump->to, "map_b");
    EXPECT_TRUE(jump->bAreaJump);
    EXPECT_EQ(table.FindArray("DOOR_OPEN_FUNC_POINT_INFO"_h), nullptr);

    // A loaded table refuses a second load; the release gives back every block.
    EXPECT_FALSE(varo::ReadParamArray(&table, 13, image.data(), static_cast<uint32_t>(image.size())));
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindArray("MAP_JUMP_INFO"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // No memory for the arrays: the table loads without them, and still gives back what it took.
    alloc.FailAfter(2);
    ASSERT_TRUE(varo::ReadParamArray(&table, 13, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(table.FindArray("FUNC_MOVE_POINT_INFO"_h), nullptr);
    alloc.SetFailing(false);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(FuncPointConfig, LoadEndsWithKindListsKeyedByIdAndSortedOnce) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {13}};
    cfgw::Writer w;
    w.Entry("ARRAY_BGN").Str("MapJumpInfo").Int(5);
    const char* names[5] = {"gate", "", "door", "gate", "any"};
    for (int i = 0; i < 5; ++i) {
        w.Entry("PARAM_BGN");
        if (names[i][0] != '\0') w.Entry("PARAM").Str("name").Str(names[i]);
        if (i == 4) w.Entry("PARAM").Str("name_crc").Int(5);  // an id of its own wins over the name
        w.Entry("PARAM_END");
    }
    w.Entry("ARRAY_END");
    const std::vector<uint8_t> image = w.Build();

    GDSFuncPointConfig table;
    const auto& emptyDoors = GetDoorOpenFuncPointInfoList(&table);
    EXPECT_EQ(&GetMapJumpInfoList(nullptr), &GetMapJumpInfoList(&table));  // not loaded: the empty list
    ASSERT_TRUE(varo::ReadParamArray(&table, 13, image.data(), static_cast<uint32_t>(image.size())));

    const auto& jumps = GetMapJumpInfoList(&table);
    EXPECT_EQ(&jumps, &table.m_mapJumps);
    ASSERT_EQ(jumps.GetCount(), 5u);
    EXPECT_TRUE(jumps.IsSorted());
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < jumps.GetCount(); ++i) ids.push_back(jumps.At(static_cast<int32_t>(i))->name_crc.value);
    std::vector<uint32_t> expected = {0u, 5u, "door"_h, "gate"_h, "gate"_h};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);  // the nameless record keeps 0 and sorts first
    ASSERT_NE(varo::FindRecordById(jumps, "gate"_h, true), nullptr);
    EXPECT_STREQ(varo::FindRecordById(jumps, "gate"_h, true)->name, "gate");
    EXPECT_STREQ(varo::FindRecordById(jumps, 5, true)->name, "any");

    // The kinds the file lacks: one shared empty list each, the same on every call.
    const auto& doors = GetDoorOpenFuncPointInfoList(&table);
    EXPECT_EQ(&doors, &emptyDoors);
    EXPECT_EQ(doors.GetCount(), 0u);
    EXPECT_EQ(doors.Data(), nullptr);
    EXPECT_EQ(varo::FindRecordById(doors, 0, doors.IsSorted()), nullptr);
    EXPECT_EQ(GetFuncMovePointInfoList(&table).GetCount(), 0u);
    EXPECT_EQ(GetPrecedeLoadInfoList(&table).GetCount(), 0u);
    EXPECT_EQ(GetDoorCloseFuncPointInfoList(&table).GetCount(), 0u);

    table.Release();
    EXPECT_EQ(table.m_mapJumps.Data(), nullptr);
    EXPECT_NE(&GetMapJumpInfoList(&table), &table.m_mapJumps);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
