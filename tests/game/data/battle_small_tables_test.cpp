// The smaller battle table files end to end: hit data, status effects with their handlers bound
// after the load, technics with their optional values, random effects with conditions and data
// links (one past the list links nothing), another names sorted by level, Funya bursts with their
// power table; surplus entries refused, and files cut short without harm.
#include "game/data/battle/battle_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/table_query.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// Load passes this area and the fixture's scope is set up for it; the two must agree, or the block
// counts on alloc would say nothing about what a table allocated.
constexpr uint8_t kBattleSmallTablesArea = 12;

// Loads one table type from a file built in memory and checks that its blocks are given back.
// Members are destroyed in reverse order, so the table goes first, while its bytes, the scope and
// the allocator still exist.
template <class Table>
class SmallTableFile : public ::testing::Test {
protected:
    // The built bytes are kept in a member so that they outlive the call. Another Load replaces
    // them, so CutEverywhere releases the table before each one.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return Table::GetLoadCallback()(kBattleSmallTablesArea, &table, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // Run this last in a test: it releases the table first, so record pointers fetched earlier
    // must not be used afterwards. The length of the whole file gives three cuts: just before its
    // end, at half, and after 20 bytes.
    void CutEverywhere(const cfgw::Writer& w) {
        table.Release();
        const size_t full = w.Build().size();
        for (size_t cut : {full - 3, full / 2, size_t{20}}) {
            cfgw::Knobs knobs;
            knobs.truncateAt = cut;
            // The result is ignored on purpose: a cut file may load or fail, and the check is that
            // Release leaves no block behind either way.
            Load(w, knobs);
            table.Release();
            EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
        }
    }
    // Also runs when an ASSERT ends a test early. After CutEverywhere the table is already
    // released, so a repeated Release has to be harmless.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBattleSmallTablesArea}};
    std::vector<uint8_t> image;
    Table table;
};
using BattleHitFile = SmallTableFile<GDSBattleHit>;
using BattleSteffFile = SmallTableFile<GDSBattleSteff>;
using BattleTechnicFile = SmallTableFile<GDSBattleTechnic>;
using AnotherNameFile = SmallTableFile<GDSBattlePassiveAnotherName>;
using FunyaBurstFile = SmallTableFile<GDSFunyaBurst>;

TEST_F(BattleHitFile, HitDataReadsBack) {
    cfgw::Writer w;
    w.Entry("BTL_HIT_DATA_LIST_BEG").Int(1);
    // The numbers in the field names are positions in this entry. The fifth value keeps its low 8
    // bits: 261 - 256 reads back as 5.
    w.Entry("BTL_HIT_DATA").Int(7).Int(1).Float(3.5f).Int(0).Int(261).Float(6).Float(7).Int(8).Int(9).Float(10)
        .Int(11).Float(12).Str("CB_CheckHit");
    w.Entry("BTL_HIT_DATA").Int(8);  // past the count
    ASSERT_TRUE(Load(w));
    const BattleHitRecord* hit = table.FindHit(7);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->flag2);
    EXPECT_FALSE(hit->flag4);
    EXPECT_EQ(hit->value3, 3.5f);
    EXPECT_EQ(hit->value5, 5);
    EXPECT_EQ(hit->value11, 11);
    EXPECT_EQ(hit->value12, 12.0f);
    EXPECT_EQ(hit->nameHash, varo::HashName("CB_CheckHit"));
    EXPECT_EQ(table.FindHit(8), nullptr);
    CutEverywhere(w);
}

TEST_F(BattleSteffFile, HandlersAreBoundAfterTheLoad) {
    cfgw::Writer w;
    w.Entry("BTL_STATUS_EFFECT_INFO_LIST_BEG").Int(2);
    // The second value keeps 16 bits, so 65536 + 4 reads back as 4. Id 3 is written before id 1 to
    // show that this list is not sorted.
    w.Entry("BTL_STATUS_EFFECT_INFO").Int(3).Int(65536 + 4).Str("BtlStEffHpHeal");
    w.Entry("BTL_STATUS_EFFECT_INFO").Int(1).Int(2).Str("NoSuchHandler");
    ASSERT_TRUE(Load(w));
    const StatusEffectRecord* heal = table.FindBattleSteffRecord(3);
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->value2, 4);
    EXPECT_NE(heal->handler, nullptr);
    // An unknown handler name does not reject the record; it is found with a null handler.
    EXPECT_EQ(table.FindBattleSteffRecord(1)->handler, nullptr);
    EXPECT_EQ(table.m_effects.Data()[0].id, 3);  // file order
    CutEverywhere(w);
}

TEST_F(BattleTechnicFile, TechnicsRandomEffectsAndTheirDataLinks) {
    cfgw::Writer w;
    w.Entry("BTL_TECHNIC_INFO_LIST_BEG").Int(4);
    // Trailing values may be left out and then read as 0: this entry stops after three, so value4
    // is 0, while the next has a fourth, 7, but no fifth.
    w.Entry("BTL_TECHNIC_INFO").Int(1).Int(2).Int(3);
    w.Entry("BTL_TECHNIC_INFO").Int(4).Int(5).Int(6).Int(7);
    w.Entry("BTL_TECHNIC_INFO").Int(8).Int(9).Int(10).Int(11).Int(12);
    w.Entry("BTL_TECHNIC_INFO").Int(13).Int(14).Int(0).Int(0).Int(0).Int(2).Int(0x101);  // the kind bytes
    w.Entry("BTL_RANDOM_EFF_INFO_LIST_BEG").Int(3);
    w.Entry("BTL_RANDOM_EFF_INFO").Int(1).Int(2);
    w.Entry("BTL_RANDOM_EFF_INFO").Int(1).Int(2).Int(3).Int(4).Int(1).Int(0);
    w.Entry("BTL_RANDOM_EFF_INFO").Int(1).Int(2).Int(3).Int(4).Int(0).Int(1).Int(7).Int(8).Float(9.5f)
        .Str(test::ConditionTextPushing(1));
    w.Entry("BTL_RANDOM_EFF_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_RANDOM_EFF_DATA").Int(50);
    // The link belongs to the data entry before it and counts effects from 0, so 2 means the third
    // effect, e[2].
    w.Entry("BTL_RANDOM_EFF_DATA_REF_INFO").Int(2).Int(60);
    w.Entry("BTL_RANDOM_EFF_DATA").Int(51);
    w.Entry("BTL_RANDOM_EFF_DATA_REF_INFO").Int(3).Int(61);  // the random effect count: no pointer
    ASSERT_TRUE(Load(w));
    const TechnicRecord* t = table.m_technics.Data();
    EXPECT_EQ(t[0].value4, 0u);
    EXPECT_EQ(t[1].value4, 7u);
    EXPECT_EQ(t[1].value5, 0u);
    EXPECT_EQ(t[2].value5, 12u);
    EXPECT_EQ(table.FindTechnicBySecondKey(9), &t[2]);
    EXPECT_EQ(t[2].kinds[0], 0);  // left out
    EXPECT_EQ(t[3].kinds[0], 2);
    EXPECT_EQ(t[3].kinds[1], 1);  // in 8 bits
    const RandomEffectRecord* e = table.m_randomEffectInfos.Data();
    EXPECT_EQ(e[0].value3, 0);
    EXPECT_EQ(e[0].condition, nullptr);
    EXPECT_EQ(e[1].value4, 4u);
    EXPECT_TRUE(e[1].flag5);
    EXPECT_EQ(e[1].value7, 0);
    EXPECT_EQ(e[2].value9, 9.5f);
    ASSERT_NE(e[2].condition, nullptr);
    EXPECT_TRUE(ConditionHolds(e[2].condition));
    const RandomEffectData* d = table.m_randomEffects.Data();
    EXPECT_EQ(d[0].effect, &e[2]);
    EXPECT_EQ(d[0].refValue, 60);
    EXPECT_EQ(d[1].value, 51u);
    // The index is kept as written even though it links nothing: with three effects only 0 to 2
    // are valid.
    EXPECT_EQ(d[1].refIndex, 3);
    EXPECT_EQ(d[1].effect, nullptr);
    CutEverywhere(w);
}

TEST_F(AnotherNameFile, NamesAreSortedByLevel) {
    cfgw::Writer w;
    w.Entry("BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_PASSIVE_ANOTHER_NAME_INFO").Int(20).Str("Sword").Str("Axe");
    // The level keeps 16 bits, 65536 + 5 giving 5, and is stored in column 10 behind the ten
    // names. An eleventh name written there would overwrite the level, so the test expects 5 in
    // column 10 and 10 in column 9.
    w.Entry("BTL_PASSIVE_ANOTHER_NAME_INFO").Int(65536 + 5).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8)
        .Int(9).Int(10).Int(11);  // one name too many: ignored
    w.Entry("BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_END");
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(table.m_rows.IsSorted());
    const AnotherNameRow* rows = table.m_rows.Data();
    EXPECT_EQ(rows[0].columns[10], 5u);
    EXPECT_EQ(rows[0].columns[9], 10u);
    EXPECT_EQ(rows[1].columns[0], varo::HashName("Sword"));
    EXPECT_EQ(rows[1].columns[2], 0u);
    // The lookup takes the last row whose level is not above the one asked for: 19 still gets the
    // row of level 5, and 20 already gets its own.
    EXPECT_EQ(table.FindAnotherNameRow(19), 0);
    EXPECT_EQ(table.FindAnotherNameRow(20), 1);
    CutEverywhere(w);
}

TEST_F(FunyaBurstFile, BurstsAndPowers) {
    cfgw::Writer w;
    w.Entry("FUNYA_BURST_CONFIG_INFO_LIST_BEG").Int(2);
    w.Entry("FUNYA_BURST_CONFIG_INFO").Int(9).Int(90);
    w.Entry("FUNYA_BURST_CONFIG_INFO").Int(3);
    w.Entry("FUNYA_BURST_CONFIG_INFO_LIST_END");
    w.Entry("FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG").Int(0);  // no list, still taken
    w.Entry("FUNYA_BURST_POWER_TABLE_INFO").Int(1).Float(1.5f);
    w.Entry("FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG").Int(2);
    w.Entry("FUNYA_BURST_POWER_TABLE_INFO").Int(2).Float(2.5f);
    w.Entry("FUNYA_BURST_POWER_TABLE_INFO").Int(1);
    w.Entry("FUNYA_BURST_POWER_TABLE_INFO_LIST_END");
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_bursts.Data()[0].id, 3u);
    EXPECT_EQ(table.FindBurst(9)->value2, 90);
    EXPECT_EQ(table.FindBurst(3)->value2, 0);
    // Powers are read by position, not by the entry's first value: index 0 is the entry starting
    // with 2. The 1.5 written under the count of 0 shows up nowhere, and the entry without a power
    // reads 0.
    EXPECT_EQ(table.GetPower(0)->power, 2.5f);
    EXPECT_EQ(table.GetPower(1)->power, 0.0f);
    EXPECT_EQ(table.GetPower(2), nullptr);
    CutEverywhere(w);
}

}  // namespace
}  // namespace vesk
