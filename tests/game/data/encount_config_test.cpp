// The encounter, encounter placement and enemy placement files end to end: members filled in file
// order whatever their tag's number (surplus ones taken and ignored), slot classes counted over a
// configuration's range, placements found by class counts, enemy placements with their condition
// and nested parameters; refused entries, and files cut short without harm or leaked blocks.
#include "game/data/battle/encount_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/table_query.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// Loads encounter, encounter placement and enemy placement files through one shared fixture and
// checks what their tables answer. A writer function describes each file, so the same entries
// serve both the checks on complete files and the runs on shortened ones. The fixture keeps the
// allocator, the image and the table together, and its teardown checks that nothing is left
// allocated. Many numbers in the writers are chosen to overflow a field, to miss a range or to
// exceed an announced count.
constexpr uint8_t kEncountArea = 12;

// Works for a table type that can be default constructed and offers GetLoadCallback and Release.
// Tests derived from it get a fresh allocator and table each.
template <class Table>
class EncountTableFile : public ::testing::Test {
protected:
    // The image is kept in a member, so its bytes stay in place after the call while the test
    // reads the records. A further call replaces them, so don't use records from an earlier load
    // after that.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return Table::GetLoadCallback()(kEncountArea, &table, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    // Every cut of the file loads or fails without leaving a block behind.
    void CutEverywhere(const cfgw::Writer& w) {
        // The uncut size is the base for the cuts: a file of 300 bytes is cut at 297, 200, 150 and
        // 20, which reaches from its last bytes to its very start.
        const size_t full = w.Build().size();
        for (size_t cut : {full - 3, full * 2 / 3, full / 2, size_t{20}}) {
            cfgw::Knobs knobs;
            knobs.truncateAt = cut;
            // The result is ignored on purpose, since either outcome is allowed. Release follows
            // in both cases, so a table filled halfway has to give its blocks back too.
            Load(w, knobs);
            table.Release();
            EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
        }
    }
    void TearDown() override {
        // Also runs when an ASSERT has ended the test early. After CutEverywhere the table is
        // already released, so Release has to bear being called twice in a row.
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    // The order of these members matters: scope takes the address of alloc, and members are
    // destroyed in reverse order, so the table and the scope are gone before the allocator they
    // use.
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEncountArea}};
    std::vector<uint8_t> image;
    Table table;
};
using EncountFile = EncountTableFile<GDSEncountConfig>;
using EncountPlacementFile = EncountTableFile<GDSEncountPlacementConfig>;
using EnemyPlacementFile = EncountTableFile<GDSEnemyPlacementConfig>;

// Describes three encounters out of id order, 20, 10 and 30, with 3, 0 and 1 members. The
// parameter tags carry the numbers 1 to 4, but the members expected below depend on the order of
// the entries alone.
cfgw::Writer EncountWriter() {
    cfgw::Writer w;
    w.Entry("ENCOUNT_CONFIG").Int(1);
    w.Entry("ENCOUNT_CONFIG_INFO_PARAM1").Int(1).Int(1).Int(1).Int(1);  // no encounter yet: refused
    w.Entry("ENCOUNT_CONFIG_INFO_LIST_BEG").Int(3);
    w.Entry("ENCOUNT_CONFIG_INFO").Int(20).Int(2).Int(3).Int(40).Int(260).Int(1).Int(7).Int(8).Int(1);
    // Five entries for an encounter of three members: 100, 101 and 102 with weights 10, 20 and 30
    // are kept, while 103 and 104 are surplus.
    for (int32_t i = 0; i < 5; ++i) w.Entry("ENCOUNT_CONFIG_INFO_PARAM2").Int(100 + i).Int(10 * (i + 1)).Int(5).Int(-2);
    w.Entry("ENCOUNT_CONFIG_INFO").Int(10).Int(1).Int(0);  // no members: their entries are ignored
    w.Entry("ENCOUNT_CONFIG_INFO_PARAM4").Int(1).Int(1).Int(1).Int(1);
    w.Entry("ENCOUNT_CONFIG_INFO").Int(30).Int(2).Int(1).Int(4);  // ends inside the 4-5 group
    // Two values too large for their fields: 65536 + 9 comes back as weight 9, and 300 as level
    // 300 - 256 = 44.
    w.Entry("ENCOUNT_CONFIG_INFO_PARAM3").Int(7).Int(65536 + 9).Int(300).Int(1);
    w.Entry("ENCOUNT_CONFIG_INFO_LIST_END");
    return w;
}

TEST_F(EncountFile, EncountersAndMembersReadBack) {
    ASSERT_TRUE(Load(EncountWriter()));
    EXPECT_TRUE(table.m_encounts.IsSorted());
    const EncountRecord* a = table.FindEncount(20);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->group, 2);
    EXPECT_EQ(a->memberCount, 3);
    EXPECT_EQ(a->value4, 40);
    EXPECT_EQ(a->value5, 4);  // 260
    EXPECT_EQ(a->flag6, 1);
    EXPECT_EQ(a->value7, 7);
    EXPECT_EQ(a->value8, 8);
    EXPECT_EQ(a->lockOnMode, 1);
    for (uint32_t i = 0; i < 3; ++i) {
        const EncountMember* m = GDSEncountConfig::GetMember(a, i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->charaParamId, 100 + static_cast<int32_t>(i));
        EXPECT_EQ(m->weight, 10 * (i + 1));
        // The cast compares the byte as a signed number, so the check gives -2 whether the field
        // holds it as -2 or as 254.
        EXPECT_EQ(static_cast<int8_t>(m->spread), -2);
    }
    // Index 3 equals the member count, so it is the first one outside. The surplus entries can't
    // be reached this way either.
    EXPECT_EQ(GDSEncountConfig::GetMember(a, 3), nullptr);
    const EncountRecord* b = table.FindEncount(10);
    EXPECT_EQ(b->members, nullptr);
    // An encounter without members has a null member pointer, so the lookup must answer null here
    // and not index from it.
    EXPECT_EQ(GDSEncountConfig::GetMember(b, 0), nullptr);
    const EncountRecord* c = table.FindEncount(30);
    // The entry stops after its fourth value. That value is kept although the next one of its
    // group is missing, and the fields after it stay 0.
    EXPECT_EQ(c->value4, 4);
    EXPECT_EQ(c->lockOnMode, 0);  // not given
    EXPECT_EQ(c->value5, 0);
    EXPECT_EQ(c->flag6, 0);
    EXPECT_EQ(GDSEncountConfig::GetMember(c, 0)->weight, 9);
    EXPECT_EQ(GDSEncountConfig::GetMember(c, 0)->level, 44);
    EXPECT_EQ(table.FindEncount(99), nullptr);
}

TEST_F(EncountFile, CutFilesGiveEveryMemberBlockBack) {
    CutEverywhere(EncountWriter());
}

cfgw::Writer PlacementWriter() {
    cfgw::Writer w;
    // Nine slots, given as four here and five further down, after the other list has begun.
    w.Entry("ENCOUNT_PLACEMENT_INFO_LIST_BEG").Int(9);
    // Slots 0-3 of class 3, then slots 4-7 of classes 1, 2, 2 (given as 0), 4, then one of class 9.
    for (int32_t slot : {0, 1, 2, 3}) w.Entry("ENCOUNT_PLACEMENT_INFO").Int(slot).Int(3);
    w.Entry("ENCOUNT_PLACEMENT_CFG_LIST_BEG").Int(4);  // interleaved: each list keeps its own index
    w.Entry("ENCOUNT_PLACEMENT_CFG").Int(7).Int(0);
    int32_t classes[] = {1, 2, 0, 4, 9};
    for (int32_t i = 0; i < 5; ++i) w.Entry("ENCOUNT_PLACEMENT_INFO").Int(4 + i).Int(classes[i]);
    // First slot 4 and count 4 belong to configuration 7 above. They cover slots 4 to 7 with
    // classes 1, 2, 2 and 4, which gives the class counts 1, 2, 0, 1.
    w.Entry("ENCOUNT_PLACEMENT_CFG_REF_INFO").Int(4).Int(4);
    w.Entry("ENCOUNT_PLACEMENT_CFG").Int(5).Int(3);
    // The count is read as 20, but the list ends after slot 8. Slots 0 to 8 give one of class 1,
    // two of class 2, four of class 3 and one of class 4; class 9 has no counter. The stored slot
    // count stays 20.
    w.Entry("ENCOUNT_PLACEMENT_CFG_REF_INFO").Int(0).Int(65536 + 20);  // cut at the list's end
    w.Entry("ENCOUNT_PLACEMENT_CFG").Int(6).Int(0);
    // The range starts at 12 in a list of nine slots. The count of 2 is still stored, so a slot
    // count above 0 doesn't prove that there is a first slot.
    w.Entry("ENCOUNT_PLACEMENT_CFG_REF_INFO").Int(12).Int(2);  // outside: no slot, nothing counted
    w.Entry("ENCOUNT_PLACEMENT_INFO_LIST_END");
    w.Entry("ENCOUNT_PLACEMENT_CFG_LIST_END");
    return w;
}

TEST_F(EncountPlacementFile, SlotClassesAreCountedOverEachRange) {
    ASSERT_TRUE(Load(PlacementWriter()));
    EXPECT_TRUE(table.m_configs.IsSorted());
    EXPECT_EQ(table.m_slots.Data()[6].slotClass, 2);  // 0 becomes 2
    struct Case {
        uint32_t id;
        uint8_t counts[4];
        uint16_t slotCount;
        uint8_t flag;
    } cases[] = {{7, {1, 2, 0, 1}, 4, 0}, {5, {1, 2, 4, 1}, 20, 1}, {6, {0, 0, 0, 0}, 2, 0}};
    for (const Case& c : cases) {
        const EncountPlacementRecord* config = table.FindPlacement(c.id);
        ASSERT_NE(config, nullptr) << c.id;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(config->classCounts[i], c.counts[i]) << c.id << ":" << i;
        EXPECT_EQ(config->slotCount, c.slotCount);
        EXPECT_EQ(config->flag, c.flag);
    }
    const EncountPlacementRecord* seven = table.FindPlacement(7);
    // The index counts from the configuration's own first slot: 4 + 3 gives slot 7.
    EXPECT_EQ(table.GetSlot(*seven, 3)->slotId, 7);
    // Slot 8 exists in the list, but index 4 is past this configuration's count of 4.
    EXPECT_EQ(table.GetSlot(*seven, 4), nullptr);
    // Index 9 is below the stored count of 20, so the count alone would let it through; the end of
    // the slot list has to be checked as well.
    EXPECT_EQ(table.GetSlot(*table.FindPlacement(5), 9), nullptr);  // past the slot list
    EXPECT_EQ(table.FindPlacement(6)->firstSlot, nullptr);

    // The first configuration (in sorted order) that offers enough of each class.
    const uint8_t need[4] = {1, 2, 1, 0}, exact[4] = {1, 2, 0, 1}, none[4] = {0, 0, 0, 0};
    EXPECT_EQ(table.FindPlacementByLevels(need, true), table.FindPlacement(5));
    // Configuration 5 sorts before 7 and has enough of each class, yet 7 is the answer: with
    // false, configuration 5 is passed over, whose flag is 1.
    EXPECT_EQ(table.FindPlacementByLevels(exact, false), seven);
    // Without configuration 5 nothing offers a slot of class 3: configurations 6 and 7 both count
    // 0 there.
    EXPECT_EQ(table.FindPlacementByLevels(need, false), nullptr);
    // A need of four zeros finds nothing, although configuration 5 would meet it by plain
    // comparison.
    EXPECT_EQ(table.FindPlacementByLevels(none, true), nullptr);
    // Keep this last: it loads and releases the same table again, after which the record pointers
    // taken above are no longer valid.
    CutEverywhere(PlacementWriter());
}

cfgw::Writer EnemyWriter() {
    cfgw::Writer w;
    w.Entry("ENEMY_PLACEMENT_BASE_CONFIG_LIST_BEG").Int(2);
    w.Entry("ENEMY_PLACEMENT_BASE_CONFIG").Int(9).Int(1).Int(2);
    w.Entry("ENEMY_PLACEMENT_BASE_CONFIG").Int(3).Int(4).Int(5);
    w.Entry("ENEMY_PLACEMENT_BASE_CONFIG_LIST_END");
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG").Int(1);  // no placement yet: refused
    w.Entry("ENEMY_PLACEMENT_CONFIG_LIST_BEG").Int(3);
    // Exactly 11 values.
    w.Entry("ENEMY_PLACEMENT_CONFIG").Int(40).Int(2).Int(3).Int(1).Float(5.5f).Int(6).Int(0).Int(8).Int(65536 + 9)
        .Int(-1).Str(test::ConditionTextPushing(0));
    // A parameter list belongs to the placement entry before it, here 40. Its count of 2 makes
    // room for two parameters.
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG").Int(2);
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM").Int(1).Int(500).Str("east").Int(4);
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM").Int(2).Int(0);
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM").Int(3).Int(0);  // past the count
    auto& full = w.Entry("ENEMY_PLACEMENT_CONFIG").Int(20).Int(0).Int(0).Int(0).Float(0).Int(0).Int(1).Int(0).Int(0);
    full.Int(1).Str("").Int(12).Int(13).Int(14).Int(15).Int(1).Int(0).Int(1);
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG").Int(0);  // no block
    w.Entry("ENEMY_PLACEMENT_CONFIG_PARAM").Int(1).Int(1);
    w.Entry("ENEMY_PLACEMENT_CONFIG").Int(30).Int(0).Int(0).Int(0).Float(0).Int(0).Int(0).Int(0).Int(0).Int(0)
        .Str("not base64 !");
    w.Entry("ENEMY_PLACEMENT_CONFIG_LIST_END");
    return w;
}

TEST_F(EnemyPlacementFile, PlacementsParametersAndConditionsReadBack) {
    ASSERT_TRUE(Load(EnemyWriter()));
    // The first value is the id, so value2 and value3 are the second and third values of the
    // entry: 4 and 5 for id 3.
    EXPECT_EQ(table.FindPlacementBase(3)->value3, 5);
    EXPECT_EQ(table.FindPlacementBase(9)->value2, 1);
    EXPECT_EQ(table.FindPlacementBase(4), nullptr);

    const EnemyPlacementRecord* a = table.FindEnemyPlacementRecord(40);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value2, 2);
    EXPECT_EQ(a->flag4, 1);
    EXPECT_EQ(a->value5, 5.5f);
    EXPECT_EQ(a->flag7, 0);
    // Written as 65536 + 9; the part above 16 bits is lost.
    EXPECT_EQ(a->value9, 9);
    EXPECT_EQ(a->flag10, 0);  // -1 is not greater than 0
    EXPECT_EQ(a->value12, 0);
    EXPECT_EQ(a->value13, 0);
    ASSERT_NE(a->condition, nullptr);
    EXPECT_FALSE(ConditionHolds(a->condition));  // pushes 0
    ASSERT_EQ(a->count, 2);
    // This lookup takes the parameter's first value as its key, whereas GetPlacementParamAt takes
    // its position in the list. Key 1 is at position 0.
    const EnemyPlacementParam* east = GDSEnemyPlacementConfig::FindPlacementParam(a, 1);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->value, 500);
    EXPECT_STREQ(east->text, "east");
    EXPECT_EQ(east->fourth, 4);
    // The second parameter gives just two values, so its text is a null pointer; check it before
    // use.
    EXPECT_EQ(GDSEnemyPlacementConfig::GetPlacementParamAt(a, 1)->text, nullptr);
    EXPECT_EQ(GDSEnemyPlacementConfig::GetPlacementParamAt(a, 2), nullptr);
    // The entry with key 3 came after the two announced ones and was not stored, so neither lookup
    // finds it.
    EXPECT_EQ(GDSEnemyPlacementConfig::FindPlacementParam(a, 3), nullptr);

    const EnemyPlacementRecord* b = table.FindEnemyPlacementRecord(20);
    EXPECT_EQ(b->condition, nullptr);  // an empty text holds
    EXPECT_EQ(b->value13, 13);
    EXPECT_EQ(b->value15, 15);
    EXPECT_EQ(b->flag16, 1);
    EXPECT_EQ(b->flag17, 0);
    EXPECT_EQ(b->flag18, 1);
    EXPECT_EQ(b->params, nullptr);
    EXPECT_EQ(GDSEnemyPlacementConfig::GetPlacementParamAt(b, 0), nullptr);

    // A text that does not decode never holds.
    const EnemyPlacementRecord* c = table.FindEnemyPlacementRecord(30);
    // The pointer must not be null here: a placement with a null condition counts as open, so a
    // failed text needs a condition of its own that answers false.
    ASSERT_NE(c->condition, nullptr);
    EXPECT_FALSE(ConditionHolds(c->condition));
}

TEST_F(EnemyPlacementFile, CutFilesGiveEveryParameterBlockBack) {
    CutEverywhere(EnemyWriter());
}

}  // namespace
}  // namespace vesk
