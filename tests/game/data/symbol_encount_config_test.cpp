// The field enemy encounter files end to end: enemy records of both tables with their optional
// values, detect types with angles in radians, speed and chase types, every list sorted by id at
// its close; refused counts and surplus entries; rare drop rows and party placements with their
// data links, counts and default placement; files cut short without harm.
#include "game/data/battle/symbol_encount_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/items/item_config.h"
#include "game/data/items/quest_tables.h"
#include "tests/support/name_hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// Writes each table file in memory with cfgw::Writer, feeds it to the table's own load callback
// and reads the records back through the table's lookups. One templated fixture holds the heap,
// the file bytes and the table; four aliases bind it to the four table classes, and the scope
// object ties the heap to area 12, the number Load also passes to the callback. The two enemy
// tables share the lists written by Types and checked by ExpectTypes. After a release the heap
// must hold no block, and three of the tests then load the same file again cut short.
constexpr uint8_t kSymbolEncountArea = 12;

// GoogleTest builds a new fixture for every test, so no table state passes from one test to the
// next. Table needs a default constructor, a static GetLoadCallback and a Release that may be
// called twice, since TearDown also runs after tests that released the table themselves.
template <class Table>
class SymbolTableFile : public ::testing::Test {
protected:
    // The bytes go into the image member and not a local, so they stay in place while the test
    // queries the table. A second Load overwrites them, which is why tests release the table
    // before CutEverywhere.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return Table::GetLoadCallback()(kSymbolEncountArea, &table, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // Load's result is not checked: a cut file may be accepted or refused, and the one demand is
    // that Release then brings the block count back to 0.
    void CutEverywhere(const cfgw::Writer& w) {
        const size_t full = w.Build().size();
        // Cuts three bytes before the end, in the middle and at byte 20. The sizes are unsigned,
        // so a file shorter than three bytes would make full - 3 wrap to a huge value.
        for (size_t cut : {full - 3, full / 2, size_t{20}}) {
            cfgw::Knobs knobs;
            knobs.truncateAt = cut;
            Load(w, knobs);
            table.Release();
            EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
        }
    }
    // Runs even when an ASSERT has left the test body early, so the block count is checked for
    // failed tests too.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    // Members are destroyed in reverse order: table, image, scope, and the heap last. Moving alloc
    // below the others would destroy it while the scope still points to it.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kSymbolEncountArea}};
    std::vector<uint8_t> image;
    Table table;
};
using EncountEnemyFile = SymbolTableFile<GDSEncountEnemyConfig>;
using SymbolEncountFile = SymbolTableFile<GDSSymbolEncountEnemyConfig>;
using RareDropFile = SymbolTableFile<GDSRareDropRateConfig>;
using PartyPlacementFile = SymbolTableFile<GDSPartyPlacementConfig>;

using test::H;

// The type lists both tables share.
void Types(cfgw::Writer& w) {
    w.Entry("DETECT_TYPE_INFO_LIST_BEG").Int(2);
    // Angles are written in degrees: 90 and 45 come back as 1.5707963 and 0.7853982 radians. The
    // closing 5 is read back as flag 1, so the flag keeps only zero or non-zero.
    w.Entry("DETECT_TYPE_INFO").Str("detect_b").Float(2).Float(90).Float(3).Int(5);
    w.Entry("DETECT_TYPE_INFO").Str("detect_a").Float(1).Float(45);  // three values
    w.Entry("DETECT_TYPE_INFO_LIST_END");
    w.Entry("SPEED_TYPE_INFO_LIST_BEG").Int(1);
    w.Entry("SPEED_TYPE_INFO").Str("fast").Float(7.5f);
    w.Entry("SPEED_TYPE_INFO").Str("slow").Float(1.5f);  // past the count
    w.Entry("SPEED_TYPE_INFO_LIST_END");
    // The refused opening must not block the tag: the next one, with count 1, is accepted and
    // takes the entry for 77.
    w.Entry("CHASE_TYPE_INFO_LIST_BEG").Int(0);  // refused
    w.Entry("CHASE_TYPE_INFO_LIST_BEG").Int(1);
    w.Entry("CHASE_TYPE_INFO").Int(77).Int(-3);
    w.Entry("CHASE_TYPE_INFO_LIST_END");
}

// An ASSERT in here returns from this helper only; the calling test carries on with its next
// statement.
template <class Table>
void ExpectTypes(const Table& table) {
    const DetectTypeRecord* b = table.FindDetectType(H("detect_b"));
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->angle, 1.5707963f);
    EXPECT_EQ(b->value2, 3.0f);
    EXPECT_EQ(b->flag, 1);
    const DetectTypeRecord* a = table.FindDetectType(H("detect_a"));
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->angle, 0.7853982f);
    EXPECT_EQ(a->value2, 0.0f);
    EXPECT_EQ(a->flag, 0);
    // The file lists detect_b before detect_a, but the order after the sort is that of the hashes,
    // not of the letters, so the expected first id is computed as the smaller hash.
    EXPECT_EQ(table.m_detectTypes.Data()[0].id, std::min(H("detect_a"), H("detect_b")));
    EXPECT_EQ(table.FindSpeedType(H("fast"))->speed, 7.5f);
    EXPECT_EQ(table.FindSpeedType(H("slow")), nullptr);
    EXPECT_EQ(table.FindChaseType(77)->value, -3);
}

TEST_F(EncountEnemyFile, EnemiesAndTheirTypesReadBack) {
    cfgw::Writer w;
    w.Entry("ENCOUNT_ENEMY_INFO_LIST_BEG").Int(3);
    w.Entry("ENCOUNT_ENEMY_INFO").Int(30).Int(31).Str("detect_b").Str("fast");  // plain integers kept
    w.Entry("ENCOUNT_ENEMY_INFO").Str("wolf");  // only an id
    w.Entry("ENCOUNT_ENEMY_INFO").Int(10).Int(11).Int(12).Int(13);
    w.Entry("ENCOUNT_ENEMY_INFO_LIST_END");
    Types(w);
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(table.m_enemies.IsSorted());
    // Id 10 was written last and stands first, which shows the list was sorted by id and not kept
    // in file order.
    EXPECT_EQ(table.m_enemies.Data()[0].enemyId, 10u);
    const EncountEnemyRecord* e = table.FindEnemy(30);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->secondName, 31u);
    // An enemy record holds the id of its detect type, not the type itself, so a second lookup is
    // needed: 30 leads to detect_b, whose first value is 2.
    EXPECT_EQ(table.FindDetectType(e->detectType)->value1, 2.0f);
    EXPECT_EQ(table.FindSpeedType(e->speedType)->speed, 7.5f);
    const EncountEnemyRecord* wolf = table.FindEnemy(H("wolf"));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->secondName, 0u);
    EXPECT_EQ(wolf->speedType, 0u);
    ExpectTypes(table);
    table.Release();
    CutEverywhere(w);
}

TEST_F(SymbolEncountFile, SymbolEnemiesCarryAChaseTypeAndAFlag) {
    cfgw::Writer w;
    // The refused entry uses up none of the two places opened below, so ids 8 and 5 both fit and
    // only 6 is dropped.
    w.Entry("SYMBOL_ENCOUNT_ENEMY_INFO").Int(1);  // before its list: refused
    w.Entry("SYMBOL_ENCOUNT_ENEMY_INFO_LIST_BEG").Int(2);
    w.Entry("SYMBOL_ENCOUNT_ENEMY_INFO").Int(8).Int(9).Int(2).Str("detect_a").Str("fast").Int(77);
    w.Entry("SYMBOL_ENCOUNT_ENEMY_INFO").Int(5);
    w.Entry("SYMBOL_ENCOUNT_ENEMY_INFO").Int(6);  // past the count
    w.Entry("SYMBOL_ENCOUNT_ENEMY_INFO_LIST_END");
    Types(w);
    ASSERT_TRUE(Load(w));
    const SymbolEncountEnemyRecord* e = table.FindEnemy(8);
    ASSERT_NE(e, nullptr);
    // The file gives 2 for this value; it is stored as 1, like the flag of a detect type.
    EXPECT_EQ(e->flag, 1);
    EXPECT_EQ(e->detectType, H("detect_a"));
    EXPECT_EQ(table.FindChaseType(e->chaseType)->value, -3);
    EXPECT_EQ(table.FindEnemy(5)->chaseType, 0u);
    EXPECT_EQ(table.FindEnemy(6), nullptr);
    ExpectTypes(table);
}

TEST_F(RareDropFile, RowsKeepFileOrderAndMissingRatesAreZero) {
    cfgw::Writer w;
    w.Entry("RARE_DROP_RATE_INFO_LIST_BEG").Int(2);
    w.Entry("RARE_DROP_RATE_INFO").Int(300).Int(1).Int(2).Int(3).Int(4).Int(5);
    w.Entry("RARE_DROP_RATE_INFO").Int(60).Int(9);
    w.Entry("RARE_DROP_RATE_INFO_LIST_END");
    ASSERT_TRUE(Load(w));
    ASSERT_EQ(table.m_rows.GetCount(), 2u);
    const RareDropRateRow& first = table.m_rows.Data()[0];
    // The threshold keeps only the low byte of the file's value: 300 - 256 = 44. That leaves the
    // rows rising, 44 then 60, although the file's numbers fall.
    EXPECT_EQ(first.threshold, 44);
    EXPECT_EQ(first.rates[4], 5);
    EXPECT_EQ(first.rates[5], 0);
    // The first argument counts rates from 1, and the second picks the last row whose threshold it
    // reaches: 70 reaches 60, whose first rate is 9, while 50 reaches only 44, whose second rate
    // is 2.
    EXPECT_EQ(table.GetRareDropRate(1, 70), 9);
    EXPECT_EQ(table.GetRareDropRate(2, 50), 2);
    table.Release();
    CutEverywhere(w);
}

cfgw::Writer SymbolPlacementWriter() {
    cfgw::Writer w;
    // Four entries fill three records, because the second one lacks its last value and leaves the
    // cursor where it is. A record's memberCount grows by one for each non-zero value among the
    // first three: 5, 0, 7 gives 2.
    w.Entry("PARTY_PLACEMENT_CFG_DATA_LIST_BEG").Int(3);
    w.Entry("PARTY_PLACEMENT_CFG_DATA").Int(5).Int(0).Int(7).Int(9);
    w.Entry("PARTY_PLACEMENT_CFG_DATA").Int(5).Int(0).Int(7);  // no fourth value: the cursor stays
    w.Entry("PARTY_PLACEMENT_CFG_DATA").Int(1).Int(2).Int(3).Int(4);  // fills the same record again
    w.Entry("PARTY_PLACEMENT_CFG_DATA").Int(1).Int(2).Int(0).Int(4);
    w.Entry("PARTY_PLACEMENT_CFG_DATA_LIST_END");
    w.Entry("PARTY_PLACEMENT_CFG_INFO_LIST_BEG").Int(3);
    const int32_t orders[] = {3, 0, 1};
    for (int32_t i = 0; i < 3; ++i) {
        w.Entry("PARTY_PLACEMENT_CFG_INFO").Int(100 + i).Int(orders[i]);
        // Links each info to a data index and a value: order 3 gets (0, 2), order 0 gets (1, 9)
        // and order 1 gets (7, 2). Index 7 has no data record, and 9 is more than the records left
        // after index 1.
        w.Entry("PARTY_PLACEMENT_CFG_INFO_REF_DATA").Int(i == 2 ? 7 : i).Int(i == 1 ? 9 : 2);
    }
    w.Entry("PARTY_PLACEMENT_CFG_INFO_LIST_END");
    return w;
}

TEST_F(PartyPlacementFile, DataCountsInfoLinksAndTheDefault) {
    ASSERT_TRUE(Load(SymbolPlacementWriter()));
    const PartyPlacementEntry* data = table.m_entries.Data();
    EXPECT_EQ(data[0].memberCount, 2);
    EXPECT_EQ(data[0].value4, 9u);
    EXPECT_EQ(data[1].placements[2], 3u);
    EXPECT_EQ(data[1].memberCount, 5);  // 2 from the short entry, 3 from the one that completed it
    EXPECT_EQ(data[1].value4, 4u);
    EXPECT_EQ(data[2].memberCount, 2);

    // Orders 3, 0, 1 end as 0, 1, 3; the default is the first.
    ASSERT_EQ(table.m_placements.GetCount(), 3u);
    EXPECT_EQ(table.m_placements.Data()[0].id, 0u);
    EXPECT_EQ(table.m_placements.Data()[2].id, 3u);
    EXPECT_EQ(table.GetDefaultPlacement(), &table.m_placements.Data()[0]);
    const PartyPlacementRecord* zero = table.GetDefaultPlacement();
    EXPECT_EQ(zero->value1, 101);
    EXPECT_EQ(zero->entries, &data[1]);
    EXPECT_EQ(zero->value, 9);  // as the file gives it; two data records lie from there on
    const PartyPlacementRecord* three = table.FindPlacement(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->entries, &data[0]);
    EXPECT_EQ(three->value, 2);
    // The walk starts at the placement's own first entry: data[0] has 2 members and is passed
    // over, data[1] has 5 and matches.
    EXPECT_EQ(table.FindPlacementForMemberCount(three, 5), &data[1]);
    EXPECT_EQ(table.FindPlacementForMemberCount(zero, 2), &data[2]);  // the walk ends with the list
    EXPECT_EQ(table.FindPlacementForMemberCount(zero, 0), nullptr);
    const PartyPlacementRecord* one = table.FindPlacement(1);
    EXPECT_EQ(one->entries, nullptr);  // index 7 lies outside the data list
    EXPECT_EQ(one->value, 2);
    EXPECT_EQ(one->value1, 102);
    EXPECT_EQ(table.FindPlacementForMemberCount(one, 2), nullptr);
    table.Release();
    EXPECT_EQ(table.GetDefaultPlacement(), nullptr);
    CutEverywhere(SymbolPlacementWriter());
}

}  // namespace
}  // namespace vesk
