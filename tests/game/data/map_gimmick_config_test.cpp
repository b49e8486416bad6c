// The gimmick files: gimmicks with their flag name default and typed parameters, relations with
// member runs in file order, and gimmick texts whose groups are scanned in file order.
#include "game/data/maps/map_gimmick_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kMapGimmickArea = 12;

class MapGimmickConfigTest : public ::testing::Test {
protected:
    // The table type supplies its own callback, so one helper serves both gimmick tables. The
    // result is the callback's own, which lets tests expect a refusal as well as a success.
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        // The callback gets the image as a bare pointer and a 32-bit size, so the stored vector
        // must not be resized during the call.
        return Table::GetLoadCallback()(kMapGimmickArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapGimmickArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(MapGimmickConfigTest, GimmicksParametersAndRelations) {
    cfgw::Writer w;
    w.Entry("MAP_GIMMICK_BASE_LIST_BEG").Int(5);
    w.Entry("MAP_GIMMICK_BASE").Str("lever").Str("g_lever").Int(0);  // 0 last: stays 0
    // Here the 0 is followed by parameters, so the flag name becomes the gimmick's id, g_gate. The
    // three values after it fill parameters 0 to 2 and leave parameter 3 empty.
    w.Entry("MAP_GIMMICK_BASE").Str("gate").Str("g_gate").Int(0).Int(5).Float(1.5f).Str("abc");
    w.Entry("MAP_GIMMICK_BASE").Str("Setting").Str("Setting").Str("flag_s").Str("init_script");
    w.Entry("MAP_GIMMICK_BASE").Str("noid");  // no id: 0, sorts first
    // This shares the name "gate" with an earlier gimmick but has id 9, which sets up the search
    // by name below.
    w.Entry("MAP_GIMMICK_BASE").Str("gate").Int(9).Str("f").Int(1).Int(2).Int(3).Int(4).Int(5);  // 5th ignored
    w.Entry("MAP_GIMMICK_BASE_LIST_END");
    w.Entry("MAP_GIMMICK_RELATION_INFO_LIST_BEG").Int(3);
    // The members keep the places 0 gate, 1 lever and 2 bridge, and the runs below count on that
    // order.
    w.Entry("MAP_GIMMICK_RELATION_INFO").Str("gate");
    w.Entry("MAP_GIMMICK_RELATION_INFO").Str("lever");
    w.Entry("MAP_GIMMICK_RELATION_INFO").Str("bridge");
    w.Entry("MAP_GIMMICK_RELATION_INFO_LIST_END");
    w.Entry("MAP_GIMMICK_RELATION_BASE_REF_INFO").Int(0).Int(1);  // no relation yet: refused
    w.Entry("MAP_GIMMICK_RELATION_BASE_LIST_BEG").Int(2);
    w.Entry("MAP_GIMMICK_RELATION_BASE").Str("rel_z");
    w.Entry("MAP_GIMMICK_RELATION_BASE_REF_INFO").Int(1).Int(5);  // runs past the members
    w.Entry("MAP_GIMMICK_RELATION_BASE").Str("rel_a");
    w.Entry("MAP_GIMMICK_RELATION_BASE_REF_INFO").Int(0).Int(2);
    w.Entry("MAP_GIMMICK_RELATION_BASE_LIST_END");
    GDSMapGimmickConfig table;
    ASSERT_TRUE(Load(table, w));

    EXPECT_TRUE(table.m_gimmicks.IsSorted());
    EXPECT_EQ(table.m_gimmicks.Data()[0].name, "noid"_h);
    EXPECT_EQ(table.m_gimmicks.Data()[0].params[0].m_count, 0u);
    EXPECT_EQ(table.FindMapGimmickRecord("g_lever"_h)->flagName, 0u);
    const MapGimmickRecord* gate = table.FindMapGimmickRecord("g_gate"_h);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->flagName, "g_gate"_h);
    EXPECT_EQ(gate->params[0].m_type, varo::kParamInt);
    EXPECT_EQ(gate->params[0].m_count, 1u);
    // An integer is kept directly in the data field, with the type field telling readers how to
    // take it.
    EXPECT_EQ(gate->params[0].m_data, 5u);
    EXPECT_EQ(gate->params[1].m_type, varo::kParamFloat);
    float f;
    // A float is kept as its bit pattern in the low 32 bits. Casting the number itself to float
    // would convert the pattern as an integer, so the bits are copied.
    const uint32_t bits = static_cast<uint32_t>(gate->params[1].m_data);
    std::memcpy(&f, &bits, 4);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_EQ(gate->params[2].m_type, varo::kParamText);
    EXPECT_STREQ(gate->params[2].GetText(), "abc");
    EXPECT_EQ(gate->params[3].m_type, 0u);
    EXPECT_EQ(gate->params[3].m_count, 0u);
    const MapGimmickRecord* setting = table.FindMapGimmickRecord("Setting"_h);
    EXPECT_STREQ(setting->params[0].GetText(), "init_script");
    // The fourth parameter is still 4, so the fifth value did not overwrite the last slot.
    EXPECT_EQ(table.FindMapGimmickRecord(9)->params[3].m_data, 4u);
    // By name: the first of the two "gate" gimmicks in list order, the one of the smaller id.
    const MapGimmickRecord* nine = table.FindMapGimmickRecord(9);
    // The list is sorted by id, so which "gate" comes first depends on the hash of g_gate. The
    // test compares the two ids instead of assuming an order.
    EXPECT_EQ(table.FindGimmickByName("gate"_h), 9u < "g_gate"_h ? nine : gate);
    EXPECT_EQ(table.FindGimmickInfo("g_lever"_h)->name, "lever"_h);
    EXPECT_EQ(table.FindGimmickByName("none"_h), nullptr);

    const MapGimmickRelationRecord* relA = table.FindMapGimmickRelationRecord("rel_a"_h);
    ASSERT_NE(relA, nullptr);
    EXPECT_EQ(table.GetRelationMember(relA, 0)->gimmickName, "gate"_h);
    EXPECT_EQ(table.GetRelationMember(relA, 1)->gimmickName, "lever"_h);
    EXPECT_EQ(table.GetRelationMember(relA, 2), nullptr);
    const MapGimmickRelationRecord* relZ = table.FindMapGimmickRelationRecord("rel_z"_h);
    // The run of rel_z starts at 1, so index 1 is member 2, bridge. Index 2 would be member 3,
    // within the run's count of 5 but past the three members.
    EXPECT_EQ(table.GetRelationMember(relZ, 1)->gimmickName, "bridge"_h);
    EXPECT_EQ(table.GetRelationMember(relZ, 2), nullptr);  // outside the member list
    EXPECT_EQ(table.FindMapGimmickRelationRecord(0), nullptr);

    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindMapGimmickRecord("g_gate"_h), nullptr);
    EXPECT_EQ(table.FindGimmickInfo("g_gate"_h), nullptr);
}

TEST_F(MapGimmickConfigTest, GimmickTextsInFileOrder) {
    cfgw::Writer w;
    w.Entry("MAP_GIMMICK_TEXT_INFO_LIST_BEG").Int(4);
    w.Entry("MAP_GIMMICK_TEXT_INFO").Int(65537).Str("txt_one");  // kept in 16 bits: 1
    w.Entry("MAP_GIMMICK_TEXT_INFO").Int(2).Str("txt_two");
    // This repeats key 1 at place 2. A search from place 0 meets txt_one first, while a run that
    // starts at 2 finds this one.
    w.Entry("MAP_GIMMICK_TEXT_INFO").Int(1).Str("txt_one_again");
    w.Entry("MAP_GIMMICK_TEXT_INFO").Int(3);  // no text id
    w.Entry("MAP_GIMMICK_TEXT_INFO_LIST_END");
    w.Entry("MAP_GIMMICK_TEXT_BASE_LIST_BEG").Int(3);
    w.Entry("MAP_GIMMICK_TEXT_BASE").Str("g_z");
    w.Entry("MAP_GIMMICK_TEXT_BASE_REF_INFO").Int(0).Int(4);
    w.Entry("MAP_GIMMICK_TEXT_BASE").Str("g_a");
    w.Entry("MAP_GIMMICK_TEXT_BASE_REF_INFO").Int(2).Int(0x10009);  // count 9: past the list
    w.Entry("MAP_GIMMICK_TEXT_BASE").Str("g_z");  // a second group of the id: never found
    w.Entry("MAP_GIMMICK_TEXT_BASE_LIST_END");
    GDSMapGimmickTextConfig table;
    ASSERT_TRUE(Load(table, w));

    // The groups must stay unsorted, because with two groups of id g_z the first one in the file
    // is the one to be found.
    EXPECT_FALSE(table.m_bases.IsSorted());
    EXPECT_EQ(table.m_entries.Data()[0].key, 1u);
    EXPECT_EQ(table.FindMapGimmickTextGroup("g_z"_h), &table.m_bases.Data()[0]);
    EXPECT_EQ(table.FindMapGimmickTextGroup("g_a"_h)->count, 9u);
    // A start value that no lookup here should produce shows whether the output was written.
    uint32_t out = 77;
    EXPECT_EQ(table.GetGimmickText(&out, "g_z"_h, 1), "txt_one"_h);
    EXPECT_EQ(out, "txt_one"_h);
    // The output pointer is optional; with null the text id comes back only as the return value.
    EXPECT_EQ(table.GetGimmickText(nullptr, "g_a"_h, 1), "txt_one_again"_h);
    // Key 2 exists at place 1, but the run of g_a starts at 2, so it is not seen.
    EXPECT_EQ(table.GetGimmickText(nullptr, "g_a"_h, 2), 0u);  // outside its run
    // The entry of key 3 is in the run but has no text id. Its result, 0, cannot be told from a
    // key that was not found.
    EXPECT_EQ(table.GetGimmickText(&out, "g_z"_h, 3), 0u);
    EXPECT_EQ(table.GetGimmickText(&out, "g_none"_h, 1), 0u);
    // The output last held txt_one, so 0 here shows that a lookup without a text clears it and
    // does not leave the old value.
    EXPECT_EQ(out, 0u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.GetGimmickText(nullptr, "g_z"_h, 1), 0u);
}

TEST_F(MapGimmickConfigTest, BadFilesLeaveTheTableUnloaded) {
    cfgw::Writer w;
    w.Entry("MAP_GIMMICK_BASE_LIST_BEG").Int(1);
    w.Entry("MAP_GIMMICK_BASE").Str("a").Str("b").Str("c").Str("param");
    // One table goes through all the loads below, so a refused load must leave it fit to be loaded
    // again.
    GDSMapGimmickConfig table;
    for (size_t cut : {size_t{10}, w.Build().size() - 3}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        EXPECT_FALSE(Load(table, w, knobs)) << cut;
        EXPECT_FALSE(table.IsLoaded());
    }
    cfgw::Knobs bias;
    bias.stringOffsetBias = 0x100000;  // every string past the table: names hash to 0, no text
    ASSERT_TRUE(Load(table, w, bias));
    EXPECT_EQ(table.FindMapGimmickRecord(0)->params[0].GetText(), nullptr);
    // Release is needed before the next load, because a table that is still loaded refuses one.
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    // A table is not loaded twice over its own records.
    ASSERT_TRUE(Load(table, w));
    EXPECT_FALSE(Load(table, w));
    // The refused second load leaves the records of the first in place and still findable.
    EXPECT_NE(table.FindMapGimmickRecord("b"_h), nullptr);
}

}  // namespace
}  // namespace vesk
