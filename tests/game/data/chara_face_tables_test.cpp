// The battle character parts, equalizer, facial and FP mode files read back in place: hit checks
// found by name with their typed parameters, parts and infos walked by their cursors, the
// equalizer's rise flags and group links, byte-key lookups, faces and FP modes with their short
// forms, and bad files.
#include "game/data/chara/chara_face_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/hits/parts_hit_checks.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
// Load passes this number to the callback and the scope registers the test allocator under it. The
// two must agree, or TearDown's block count would not cover what the tables allocate.
constexpr uint8_t kCharaFaceTablesArea = 9;

// Each test writes entries, loads them through the table's own callback and calls Release before
// it ends, because TearDown fails on any block still held.
class CharaFaceFileTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& table, const cfgw::Writer& w) {
        // The image is destroyed when Load returns, so nothing read from the table afterwards may
        // point into it.
        const std::vector<uint8_t> image = w.Build();
        return Table::GetLoadCallback()(kCharaFaceTablesArea, &table, const_cast<uint8_t*>(image.data()),
                                        static_cast<uint32_t>(image.size()));
    }
    void TearDown() override { EXPECT_EQ(alloc.LiveBlocks(), 0u); }
    varo::test::TestAllocator alloc;
    // Declared after alloc, so it is constructed later and destroyed first; the scope never
    // outlives the allocator it refers to.
    varo::test::AllocatorTableScope scope{&alloc, {kCharaFaceTablesArea}};
};

TEST_F(CharaFaceFileTest, BattlePartsHitFunctionsPartsAndInfos) {
    cfgw::Writer w;
    w.Entry("CHARA_PARTS_HIT_FUNC_LIST_BEG").Int(3);
    // The entry holds the check's name hash and then its parameters. Int takes a signed value, so
    // the hash is cast and must come back with the same 32 bits to find the check. Three
    // parameters follow, which leaves params[3] at kParamNone.
    w.Entry("CHARA_PARTS_HIT_FUNC").Int(static_cast<int32_t>("CheckHPUnder"_h.value)).Int(30).Float(0.5f).Float(1.5f);
    // An unknown name keeps its record but gets a null check. paramCount is 2 because it counts
    // the written values, even those after the string that are never stored.
    w.Entry("CHARA_PARTS_HIT_FUNC").Int(static_cast<int32_t>("CheckNothing"_h.value)).Str("x").Int(1);
    w.Entry("CHARA_PARTS_HIT_FUNC").Int(static_cast<int32_t>("CheckHitFpMode"_h.value));
    w.Entry("CHARA_PARTS_PART_LIST_BEG").Int(2);
    // Only the first flag is written, so the others stay false. Part 6 below writes 0, 1, 1 and so
    // has flags[2] set.
    w.Entry("CHARA_PARTS_PART").Int(5).Int(1);
    // A reference entry belongs to the part read just before it, so it has to follow that part
    // directly. Its two values land in hitFuncRef[0] and hitFuncRef[1].
    w.Entry("CHARA_PARTS_PART_REF_HIT_FUNC").Int(0).Int(2);
    w.Entry("CHARA_PARTS_PART").Int(6).Int(0).Int(1).Int(1);
    w.Entry("CHARA_PARTS_INFO_LIST_BEG").Int(2);
    w.Entry("CHARA_PARTS_INFO").Int(70);
    w.Entry("CHARA_PARTS_INFO_REF_PART").Int(0).Int(2);
    w.Entry("CHARA_PARTS_INFO").Int(71);
    w.Entry("CHARA_PARTS_INFO_REF_PART").Int(1).Int(1);
    // The list was opened for two infos, so this third one is dropped and looking up 72 gives
    // null.
    w.Entry("CHARA_PARTS_INFO").Int(72);  // past the list
    GDSBattleCharaParts table;
    ASSERT_TRUE(Load(table, w));
    const BattlePartsHitFunc* hp = table.m_hitFuncs.At(0);
    EXPECT_EQ(hp->check, FindPartHitCheck("CheckHPUnder"_h.value));
    EXPECT_NE(hp->check, nullptr);
    EXPECT_EQ(hp->paramCount, 3u);
    EXPECT_EQ(hp->params[0].m_type, varo::kParamInt);
    EXPECT_EQ(hp->params[0].m_data, 30u);
    EXPECT_EQ(hp->params[1].m_type, varo::kParamFloat);
    EXPECT_EQ(hp->params[2].m_type, varo::kParamFloat);
    EXPECT_EQ(hp->params[3].m_type, varo::kParamNone);
    const BattlePartsHitFunc* unknown = table.m_hitFuncs.At(1);
    EXPECT_EQ(unknown->check, nullptr);
    EXPECT_EQ(unknown->paramCount, 2u);
    EXPECT_EQ(unknown->params[0].m_type, varo::kParamNone);  // a string ends the filling
    EXPECT_EQ(unknown->params[1].m_type, varo::kParamNone);
    EXPECT_EQ(table.m_hitFuncs.At(2)->paramCount, 0u);
    EXPECT_TRUE(table.m_parts.At(0)->flags[0]);
    EXPECT_FALSE(table.m_parts.At(0)->flags[1]);
    EXPECT_EQ(table.m_parts.At(0)->hitFuncRef[1], 2);
    EXPECT_TRUE(table.m_parts.At(1)->flags[2]);
    EXPECT_EQ(table.FindBattleParts(71)->partRef[0], 1);
    EXPECT_EQ(table.FindBattleParts(70)->partRef[1], 2);
    EXPECT_EQ(table.FindBattleParts(72), nullptr);
    table.Release();
}

TEST_F(CharaFaceFileTest, EqualizerRiseFlagsAndGroupLinks) {
    cfgw::Writer w;
    w.Entry("EQ_INFO_LIST_BEG").Int(2);
    // The key is kept in 8 bits, so 0x103 is stored as 3. The lookup narrows its argument too,
    // which is why 0x203 finds this record. The shorter entry below has five values, and its
    // values6 stay 0.
    w.Entry("EQ_INFO").Int(0x103).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7);
    w.Entry("EQ_INFO").Int(1).Int(2).Int(3).Int(4).Int(5);
    w.Entry("EQ_INFO_LIST_END");
    w.Entry("EQ_GROUP_DATA_LIST_BEG").Int(4);
    // Four values are written per entry, and the rise flag is worked out on loading. The first
    // value does not settle it: entries 0 and 3 both start with 1, yet their flags are 1 and 0.
    // The third value is cut to 16 bits, so 0x10009 reads back as 9.
    for (auto [a, b] : {std::pair{1, 3}, {1, 5}, {0, 7}, {1, 2}}) w.Entry("EQ_GROUP_DATA").Int(a).Int(b).Int(0x10009).Int(-4);
    w.Entry("EQ_GROUP_DATA_LIST_END");
    w.Entry("EQ_GROUP_INFO_LIST_BEG").Int(3);
    w.Entry("EQ_GROUP_INFO").Int(9);
    // The first value is an index into the group data, turned into a pointer to record 1; the
    // second is kept as value2.
    w.Entry("EQ_GROUP_INFO_REF_DATA").Int(1).Int(2);
    w.Entry("EQ_GROUP_INFO").Int(0);
    // Valid indices are 0 to 3, so 4 gives a null data pointer while the group itself is still
    // found.
    w.Entry("EQ_GROUP_INFO_REF_DATA").Int(4).Int(0);  // the group data count: no data
    w.Entry("EQ_GROUP_INFO").Int(5);
    w.Entry("EQ_GROUP_INFO_LIST_END");
    GDSCharaEqualizer table;
    ASSERT_TRUE(Load(table, w));
    const EqualizerByteRecord* eq = table.FindCharaEqualizerRecord(0x203);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->values2[0], 2);
    EXPECT_EQ(eq->values6[1], 7);
    EXPECT_EQ(table.FindCharaEqualizerRecord(1)->values6[0], 0);
    EXPECT_EQ(table.FindCharaEqualizerRecord(0), nullptr);
    const uint8_t rises[] = {1, 1, 0, 0};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(table.m_groupData.At(static_cast<int32_t>(i))->rise, rises[i]) << i;
    EXPECT_EQ(table.m_groupData.At(0)->value3, 9);
    EXPECT_EQ(table.m_groupData.At(0)->value4, -4);
    const EqualizerGroup* group = table.FindEqualizerGroup(9);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->data, table.m_groupData.At(1));
    EXPECT_EQ(group->value2, 2);
    ASSERT_NE(table.FindEqualizerGroup(0), nullptr);  // 0 is a key here
    EXPECT_EQ(table.FindEqualizerGroup(0)->data, nullptr);
    EXPECT_EQ(table.FindEqualizerGroup(5)->data, table.m_groupData.At(0));  // index 0 by default
    table.Release();
    // Release empties the lists, so a later lookup misses and does not return a stale pointer.
    EXPECT_EQ(table.FindEqualizerGroup(9), nullptr);
}

TEST_F(CharaFaceFileTest, FacesAndFpModes) {
    cfgw::Writer f;
    f.Entry("CHARA_FACE_INFO_LIST_BEG").Int(2);
    // Id 8 is written before 3, and position 0 holds id 3 after loading, so the faces are sorted
    // by id.
    f.Entry("CHARA_FACE_INFO").Int(8).Int(80).Float(1).Float(2).Float(3).Float(4.5f);
    // A float given where an integer is stored is truncated: 30.7 becomes 30, not 31.
    f.Entry("CHARA_FACE_INFO").Int(3).Float(30.7f).Float(1).Float(2).Float(3).Float(4);
    f.Entry("CHARA_FACE_INFO_LIST_END");
    GDSCharaFacial facial;
    ASSERT_TRUE(Load(facial, f));
    EXPECT_EQ(facial.m_faces.At(0)->id, 3);
    EXPECT_EQ(facial.FindFacial(3)->value2, 30);  // stored as an integer
    EXPECT_EQ(facial.FindFacial(8)->values[3], 4.5f);
    facial.Release();

    cfgw::Writer m;
    m.Entry("CHARA_FP_MODE_DATA_LIST_BEG").Int(2);
    // The values stop after value3, so the later flags read false and values 6 and 7 read 0.
    m.Entry("CHARA_FP_MODE_DATA").Int(1).Int(1).Int(0);  // three values
    m.Entry("CHARA_FP_MODE_DATA").Int(2).Int(0).Int(1).Int(1).Int(1).Int(6).Int(7);
    m.Entry("CHARA_FP_MODE_INFO_REF_DATA").Int(1).Int(1);  // no info yet: refused
    m.Entry("CHARA_FP_MODE_INFO_LIST_BEG").Int(2);
    m.Entry("CHARA_FP_MODE_INFO").Int(20);
    // This attaches to info 20, the latest one read, and stays with it although sorting then puts
    // info 10 first. The first value is cut to 16 bits, so 0x10001 becomes 1.
    m.Entry("CHARA_FP_MODE_INFO_REF_DATA").Int(0x10001).Int(2);
    m.Entry("CHARA_FP_MODE_INFO").Int(10);
    m.Entry("CHARA_FP_MODE_INFO_LIST_END");
    GDSCharaFpMode fp;
    ASSERT_TRUE(Load(fp, m));
    const FpModeData* shortest = fp.m_data.At(0);
    EXPECT_TRUE(shortest->value2);
    EXPECT_FALSE(shortest->value3);
    EXPECT_FALSE(shortest->value4);
    EXPECT_EQ(shortest->value6, 0);
    EXPECT_EQ(shortest->value7, 0);
    EXPECT_TRUE(fp.m_data.At(1)->value5);
    EXPECT_EQ(fp.m_data.At(1)->value7, 7);
    EXPECT_EQ(fp.m_infos.At(0)->id, 10);
    EXPECT_EQ(fp.FindFpMode(20)->dataRef[0], 1);
    EXPECT_EQ(fp.FindFpMode(20)->dataRef[1], 2);
    fp.Release();
    EXPECT_EQ(fp.FindFpMode(20), nullptr);
}

TEST_F(CharaFaceFileTest, RefusedCountsAndTruncatedFiles) {
    cfgw::Writer w;
    // A negative count leaves the list empty and the load still succeeds. Group 1 below has no
    // reference, so its index defaults to 0, which equals the count of 0 and gives null data.
    w.Entry("EQ_GROUP_DATA_LIST_BEG").Int(-1);
    w.Entry("EQ_GROUP_DATA").Int(1).Int(1).Int(1).Int(1);
    w.Entry("EQ_GROUP_DATA_LIST_END");
    w.Entry("EQ_GROUP_INFO_LIST_BEG").Int(1);
    w.Entry("EQ_GROUP_INFO").Int(1);
    w.Entry("EQ_GROUP_INFO_LIST_END");
    GDSCharaEqualizer table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_EQ(table.m_groupData.GetCount(), 0u);
    EXPECT_EQ(table.FindEqualizerGroup(1)->data, nullptr);
    table.Release();

    cfgw::Knobs cut;
    // The image is built once to learn its size, then again with the cut at half of it.
    cut.truncateAt = w.Build().size() / 2;
    const std::vector<uint8_t> image = w.Build(cut);
    // Cut inside its header, the file is no longer binary: read as text it holds no entry.
    GDSCharaEqualizer::GetLoadCallback()(kCharaFaceTablesArea, &table, const_cast<uint8_t*>(image.data()),
                                         static_cast<uint32_t>(image.size()));
    // The callback's result is not checked above; what matters is that a table without entries
    // does not count as loaded.
    EXPECT_FALSE(table.IsLoaded());
    table.Release();
}

}  // namespace
}  // namespace vesk
