// Map placement lists: condition guards, layout group values, defaults over stale records, the
// 256-record limit, the table row sizes and the marker table's initial values.
#include "game/map/arrangement/map_placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/data/events/event_condition.h"
#include "game/data/menus/layout_group.h"

namespace vesk {
namespace {

// Decoded conditions that push s32 1 or s32 0.
const uint8_t kHoldsCode[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
const uint8_t kFailsCode[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const COMPILED_CONDITION* Cond(bool value) {
    return reinterpret_cast<const COMPILED_CONDITION*>(value ? kHoldsCode : kFailsCode);
}

struct Calls {
    std::vector<int32_t> rowIds;  // ids of the rows the callback saw
    std::vector<uint32_t> recordIndices;
};
Calls* g_calls = nullptr;
MAP_PLACEMENT_LIST* g_list = nullptr;

void RecordCallback(MAP_PLACEMENT* record, const void* row) {
    int32_t id = 0;
    std::memcpy(&id, row, sizeof(id));
    g_calls->rowIds.push_back(id);
    g_calls->recordIndices.push_back(static_cast<uint32_t>(record - g_list->records));
    record->kindHead[0] = static_cast<uint8_t>(id);
}

class MapPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        groups[0] = {10, {101, 102, 1, {1, 2, 3, 4}, {7, 8, 9}}};
        groups[1] = {11, {201, 202, 0, {5, 6, 7, 8}, {4, 5, 6}}};  // not valid
        second[0] = {12, {301, 302, 1, {0, 0, 0, 1}, {1, 1, 1}}};
        SetLayoutGroupTables(groups, 2, second, 1);
        list = std::make_unique<MAP_PLACEMENT_LIST>();
        std::memset(list.get(), 0xAB, sizeof(MAP_PLACEMENT_LIST));  // stale records of an earlier map
        list->count = 0;
        g_calls = &calls;
        g_list = list.get();
    }
    void TearDown() override {
        SetLayoutGroupTables(nullptr, 0, nullptr, 0);
        g_calls = nullptr;
        g_list = nullptr;
    }
    // Rows of `rowSize` bytes with the given ids and a marker byte after the id.
    static std::vector<uint8_t> Rows(uint32_t rowSize, std::initializer_list<int32_t> ids) {
        std::vector<uint8_t> bytes(rowSize * ids.size(), 0xEE);
        uint32_t i = 0;
        for (int32_t id : ids) std::memcpy(&bytes[i++ * rowSize], &id, sizeof(id));
        return bytes;
    }

    LAYOUT_GROUP_ENTRY groups[2];
    LAYOUT_GROUP_ENTRY second[1];
    std::unique_ptr<MAP_PLACEMENT_LIST> list;
    Calls calls;
};

TEST_F(MapPlacementTest, ConditionsGuardRowsByLayoutGroup) {
    const bool no = false, yes = true;
    // Group 10: false then true -> accepted; group 11: only false -> skipped; group 12: none -> accepted.
    const ARRANGEMENT_CONDITION entries[] = {
        {0, 10, Cond(no)}, {0, 11, Cond(no)}, {0, 10, Cond(yes)}, {0, 99, Cond(no)}};
    const ARRANGEMENT_CONDITION_LIST conditions{4, entries};
    const std::vector<uint8_t> rows = Rows(32, {10, 11, 12});
    AppendArrangementPlacements(0, ARRANGEMENT_TABLE{rows.data(), 3}, list.get(), &RecordCallback,
                                &conditions);
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(calls.rowIds, (std::vector<int32_t>{10, 12}));

    // Without a list every row is accepted.
    list->count = 0;
    calls = {};
    AppendArrangementPlacements(0, ARRANGEMENT_TABLE{rows.data(), 3}, list.get(), &RecordCallback, nullptr);
    EXPECT_EQ(calls.rowIds, (std::vector<int32_t>{10, 11, 12}));
}

TEST_F(MapPlacementTest, RecordsTakeDefaultsThenValidGroupValues) {
    // Table 2 rows are 80 bytes: the builder must step by the table's row size.
    const std::vector<uint8_t> rows = Rows(80, {10, 11, 12, 55});
    AppendArrangementPlacements(1, ARRANGEMENT_TABLE{rows.data(), 4}, list.get(), &RecordCallback, nullptr);
    ASSERT_EQ(list->count, 4u);
    EXPECT_EQ(calls.rowIds, (std::vector<int32_t>{10, 11, 12}));  // group 55 does not exist: no callback

    const MAP_PLACEMENT& valid = list->records[0];
    EXPECT_EQ(valid.groupId1, 101u);
    EXPECT_EQ(valid.groupId2, 102u);
    EXPECT_EQ(valid.groupValid, 1);
    EXPECT_EQ(valid.groupVector.w, 4.0f);
    EXPECT_EQ(valid.groupValues[2], 9);
    EXPECT_EQ(valid.kindHead[0], 10);
    EXPECT_EQ(list->records[2].groupId1, 301u);  // found in the second layout table

    for (uint32_t i : {1u, 3u}) {  // an invalid group and a missing group: defaults only
        const MAP_PLACEMENT& r = list->records[i];
        EXPECT_EQ(r.groupId1, 0u) << i;
        EXPECT_EQ(r.groupValid, 0) << i;
        EXPECT_EQ(r.groupVector.x, 0.0f) << i;
        EXPECT_EQ(r.groupValues[0], 0) << i;
        EXPECT_EQ(r.vector.x, 0.0f) << i;
        EXPECT_EQ(r.word64a | r.word64b | r.word64c[0] | r.word64c[2], 0u) << i;
        EXPECT_EQ(r.word32a | r.word32b | r.word32c | r.word32d, 0u) << i;
        EXPECT_EQ(r.word16a, 0u) << i;
        EXPECT_EQ(r.byteA | r.tail1, 0) << i;
    }
    EXPECT_EQ(list->records[3].kindHead[0], 0xAB);  // the callback's part is left alone
}

TEST_F(MapPlacementTest, AFullListTakesNoMoreRows) {
    list->count = kMapPlacementCapacity - 1;
    const std::vector<uint8_t> rows = Rows(24, {10, 12, 10});
    AppendArrangementPlacements(2, ARRANGEMENT_TABLE{rows.data(), 3}, list.get(), &RecordCallback, nullptr);
    EXPECT_EQ(list->count, kMapPlacementCapacity);
    EXPECT_EQ(calls.rowIds, (std::vector<int32_t>{10}));
    EXPECT_EQ(calls.recordIndices, (std::vector<uint32_t>{kMapPlacementCapacity - 1}));

    // Bad table index or empty table: nothing.
    list->count = 0;
    AppendArrangementPlacements(5, ARRANGEMENT_TABLE{rows.data(), 3}, list.get(), &RecordCallback, nullptr);
    AppendArrangementPlacements(0, ARRANGEMENT_TABLE{nullptr, 3}, list.get(), &RecordCallback, nullptr);
    EXPECT_EQ(list->count, 0u);
}

TEST(MapMarkerTable, EntriesStartZeroWithUnsetVectors) {
    std::vector<MAP_MARKER> entries(kMapMarkerCapacity);
    std::memset(entries.data(), 0x5A, entries.size() * sizeof(MAP_MARKER));
    InitMarkerTable(entries.data());
    for (const MAP_MARKER& m : {entries.front(), entries.back()}) {
        EXPECT_EQ(m.word0 | m.word2 | m.word4, 0u);
        EXPECT_EQ(m.word1 | m.word3, 0u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(m.first[k], -1.0f);
            EXPECT_EQ(m.second[k], -1.0f);
        }
    }
}

}  // namespace
}  // namespace vesk
