// The battle parts parameter file end to end: check functions whose string arguments count
// without being stored, parts data with its flag bits and dropped values, refused part id 0, the
// chain of runs from parts info to miasma phase functions, unlinked phase records keeping their
// -1 defaults, refused counts and links, and files cut short without harm.
#include "game/data/chara/chara_parts_param.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// Writes battle parts files in memory with cfgw::Writer, hands them to the table's load callback
// and compares the records with the numbers written. The fixture owns the heap, the image and the
// table, and ties the heap to the same area number that the callback is given.
// CharaPartsParamWriter puts the targets of a link ahead of the records that name them, so a test
// can walk from a parts id or a phase id down to a check function. The table is released before
// the heap's block count is compared with zero, since a loaded table holds blocks of that heap.
constexpr uint8_t kCharaPartsParamArea = 12;

class CharaPartsParamFile : public ::testing::Test {
protected:
    // The image is a member and not a local, so its bytes outlive the call and stay in place until
    // the next Load or the end of the test.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSCharaPartsParam::GetLoadCallback()(kCharaPartsParamArea, &table, image.data(),
                                                     static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    // Members are destroyed in reverse order: the table first, then the image and the scope, and
    // the heap last, after everything that refers to it.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kCharaPartsParamArea}};
    std::vector<uint8_t> image;
    GDSCharaPartsParam table;
};

// A parts data entry of 29 values (`last` more appended by the caller).
cfgw::EntryBuilder& Data(cfgw::Writer& w, int32_t partId) {
    // Plain numbers equal their position in the entry, so a value read from the wrong place shows
    // up as its neighbour's number. Position 12 holds 65548, of which meshBits keeps the low 16
    // bits, 12. Positions 13, 14, 15, 22, 24, 26 and 29 hold 1, 0, 1, 1, 0, 1, 1, which match bits
    // 0 to 6 of the flags the test expects, 0x6D.
    auto& e = w.Entry("BTL_PARTS_PARAM_DATA").Int(partId).Int(2).Int(3).Int(4).Int(5).Int(666).Int(7).Int(8).Int(9);
    e.Int(10).Int(667).Int(65536 + 12).Int(1).Int(0).Int(1).Int(16).Int(17).Int(18).Int(19).Int(20).Float(21.5f);
    return e.Int(1).Float(23.5f).Int(0).Int(25).Int(1).Int(27).Int(28).Int(1);
}

cfgw::Writer CharaPartsParamWriter() {
    cfgw::Writer w;
    w.Entry("BTL_PARTS_PARAM_FUNC_LIST_BEG").Int(4);
    w.Entry("BTL_PARTS_PARAM_FUNC").Hash("CheckHPRate");
    w.Entry("BTL_PARTS_PARAM_FUNC").Hash("CheckHPRate").Int(4).Float(2.7f);
    w.Entry("BTL_PARTS_PARAM_FUNC").Hash("Unknown").Str("s");
    w.Entry("BTL_PARTS_PARAM_FUNC").Hash("Unknown").Str("s").Int(5);
    // The four announced functions are already in, so with the index still at 4 the next function
    // entry finds no slot. The miasma list gets no block either, which the test sees as a null
    // Data().
    w.Entry("BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG").Int(0);  // refused; the index is kept
    w.Entry("BTL_PARTS_PARAM_FUNC").Hash("CheckHPRate");  // past the count
    w.Entry("BTL_PARTS_PARAM_DATA_LIST_BEG").Int(2);
    Data(w, 0);  // refused: the next entry fills the same record
    Data(w, 5);
    // A run is a first position and a count: 1 and 2 cover functions 1 and 2. It attaches to the
    // record read last, part 5.
    w.Entry("BTL_PARTS_PARAM_DATA_REF_FUNC").Int(1).Int(2);
    w.Entry("BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL").Int(3).Int(1);
    Data(w, 6).Int(1).Int(1).Int(1);  // 32 values: bits 7 and 8, the near flag
    w.Entry("BTL_PARTS_PARAM_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_PARTS_PARAM_INFO").Int(100).Int(1);  // far
    // Covers data positions 0 and 1, so parts 5 and 6 are both found under 100. Parts info 101 has
    // no such entry and finds neither.
    w.Entry("BTL_PARTS_PARAM_INFO_REF_DATA").Int(0).Int(2);
    w.Entry("BTL_PARTS_PARAM_INFO").Int(101);
    w.Entry("BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG").Int(1);
    w.Entry("BTL_MIASMA_PHASE_PARAM_FUNC").Hash("CheckTempBitFlag").Int(9);
    w.Entry("BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG").Int(1);
    // Too large for a byte: 300 - 256 leaves the 44 read back below.
    w.Entry("BTL_MIASMA_PHASE_PARAM_NEXT").Int(300);
    w.Entry("BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC").Int(0).Int(1);
    w.Entry("BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_MIASMA_PHASE_PARAM_DATA").Int(1).Int(2).Int(3).Float(4).Float(5).Float(6);
    w.Entry("BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT").Int(0).Int(1);
    w.Entry("BTL_MIASMA_PHASE_PARAM_DATA").Int(7).Int(8).Int(9).Float(1).Float(2).Float(3);
    w.Entry("BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA").Int(0).Int(1);  // before any record: refused
    w.Entry("BTL_MIASMA_PHASE_PARAM_INFO").Int(50);
    w.Entry("BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA").Int(0).Int(2);
    w.Entry("BTL_MIASMA_PHASE_PARAM_INFO").Int(51);
    return w;
}

TEST_F(CharaPartsParamFile, TheChainOfRunsReadsBack) {
    ASSERT_TRUE(Load(CharaPartsParamWriter()));
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_funcs.GetCount(), 4u);
    const PartsCheckFunc* f = table.m_funcs.Data();
    EXPECT_EQ(f[0].argCount, 0);
    EXPECT_NE(f[0].check, nullptr);
    EXPECT_EQ(f[1].argCount, 2);
    EXPECT_EQ(f[1].args[0].GetInt(), 4);
    EXPECT_EQ(f[1].args[1].GetInt(), 2);  // 2.7 truncated
    EXPECT_EQ(f[1].args[1].m_type, 0u);
    EXPECT_EQ(f[2].argCount, 1);
    EXPECT_EQ(f[2].args[0].m_count, 0u);
    EXPECT_NE(f[2].check, nullptr);  // the table's default check
    EXPECT_EQ(f[3].argCount, 2);  // the string is seen twice, nothing stored
    EXPECT_EQ(f[3].args[1].m_count, 0u);
    EXPECT_EQ(table.m_miasmaFuncs.Data(), nullptr);

    const PartsParamInfo* info = table.FindPartsParam(100);
    ASSERT_NE(info, nullptr);
    const PartsParamData* five = table.FindPartsParamData(info, 5);
    const PartsParamData* six = table.FindPartsParamData(info, 6);
    ASSERT_TRUE(five != nullptr && six != nullptr);
    EXPECT_EQ(five, &table.m_data.Data()[0]);  // the refused id 0 left the record to it
    EXPECT_EQ(five->values2to5[3], 5);
    EXPECT_EQ(five->values7to10[0], 7);  // value 6 dropped
    EXPECT_EQ(five->meshBits, 12);
    // The five resists come from values 16 to 20, so index 4 holds 20.
    EXPECT_EQ(five->elementResists[4], 20);
    EXPECT_EQ(five->damageRate, 21.5f);
    EXPECT_EQ(five->value23, 23.5f);
    EXPECT_EQ(five->category, 25);
    EXPECT_EQ(five->phaseGroup, 27);
    EXPECT_EQ(five->targetPriority, 28);
    EXPECT_EQ(five->flags, 0x1u | 0x4u | 0x8u | 0x20u | 0x40u);
    EXPECT_EQ(six->flags, 0x1u | 0x4u | 0x8u | 0x20u | 0x40u | 0x80u | 0x100u);
    EXPECT_EQ(five->nearTarget, 0);  // optional: absent
    EXPECT_EQ(six->nearTarget, 1);
    EXPECT_EQ(info->farTarget, 1);
    EXPECT_EQ(table.FindPartsParam(101)->farTarget, 0);
    // RunAt counts from the start of the run: position 1 of a run starting at 1 is function 2, and
    // position 2 is past the run's count and gives null.
    EXPECT_EQ(GDSCharaPartsParam::RunAt(table.m_funcs, five->firstFunc, five->funcCount, 1), &f[2]);
    EXPECT_EQ(GDSCharaPartsParam::RunAt(table.m_funcs, five->firstFunc, five->funcCount, 2), nullptr);
    EXPECT_EQ(five->firstHealFunc, 3);
    EXPECT_EQ(table.FindPartsParam(101)->count, 0);
    EXPECT_EQ(table.FindPartsParamData(table.FindPartsParam(101), 5), nullptr);

    const MiasmaPhaseInfo* phase = table.FindMiasmaPhaseParam(50);
    ASSERT_NE(phase, nullptr);
    // Each step takes its first position and count from the record before it, and each pointer is
    // checked because the next step dereferences it.
    const MiasmaPhaseData* data =
        GDSCharaPartsParam::RunAt(table.m_miasmaPhaseData, phase->firstData, phase->dataCount, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->floats[2], 6.0f);
    const MiasmaPhaseNext* next = GDSCharaPartsParam::RunAt(table.m_miasmaPhaseNext, data->firstNext, data->nextCount, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->value1, 44u);  // 300
    const PartsCheckFunc* func =
        GDSCharaPartsParam::RunAt(table.m_miasmaPhaseFuncs, next->firstFunc, next->funcCount, 0);
    ASSERT_NE(func, nullptr);
    EXPECT_EQ(func->args[0].GetInt(), 9);
    // The -1 keeps an unlinked record apart from one whose run starts at position 0.
    const MiasmaPhaseData& unlinked = table.m_miasmaPhaseData.Data()[1];
    EXPECT_EQ(unlinked.firstNext, -1);
    EXPECT_EQ(unlinked.nextCount, 0);
    EXPECT_EQ(table.FindMiasmaPhaseParam(51)->firstData, -1);
    EXPECT_EQ(table.FindMiasmaPhaseParam(51)->dataCount, 0);
}

TEST_F(CharaPartsParamFile, CutFilesDoNoHarm) {
    const size_t full = CharaPartsParamWriter().Build().size();
    // The cuts fall just before the end, in the middle and after 20 bytes, so loading stops at
    // different depths of the chain.
    for (size_t cut : {full - 6, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        // The result is ignored on purpose: what counts is that no more data records appear than
        // the 2 announced, and that Release returns every block.
        Load(CharaPartsParamWriter(), knobs);
        EXPECT_LE(table.m_data.GetCount(), 2u);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    EXPECT_EQ(table.FindPartsParam(100), nullptr);
}

}  // namespace
}  // namespace vesk
