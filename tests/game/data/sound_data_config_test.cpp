// The sound data file (records sorted by id) and the map sound object file: both object forms
// filling one list (the last opened is kept), nested sound entries bounded by their count and
// refused under an object without a name, and refused openings.
#include "game/data/sound/sound_data_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kSoundDataArea = 12;

// Shared set-up for both sound tables. The allocator is declared before the scope that takes its
// address, so it is also destroyed after it.
class SoundDataConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w) {
        // The image stays in the fixture until the test ends, so pointers into its bytes remain
        // valid while the table is checked. Adding another image may move the inner vectors, but
        // their byte buffers stay where they are.
        images.push_back(w.Build());
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kSoundDataArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kSoundDataArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(SoundDataConfigTest, SoundRecordsSortedById) {
    cfgw::Writer w;
    w.Entry("SOUND_DATA_INFO_LIST_BEG").Int(3);
    // The ids arrive as 30, 10, 20, so file order and sorted order differ at every position.
    w.Entry("SOUND_DATA_INFO").Int(30).Str("thirty").Int(-3);
    w.Entry("SOUND_DATA_INFO").Int(10).Str("ten").Int(1);
    w.Entry("SOUND_DATA_INFO").Int(20).Str("twenty").Int(2);
    w.Entry("SOUND_DATA_INFO_LIST_END");
    GDSSoundConfig table;
    ASSERT_TRUE(Load(table, w));
    ASSERT_TRUE(table.m_sounds.IsSorted());
    EXPECT_EQ(table.m_sounds.Data()[0].id, 10u);
    EXPECT_EQ(table.m_sounds.Data()[1].id, 20u);
    EXPECT_EQ(table.m_sounds.Data()[2].id, 30u);
    // Sorting has to move whole records. The record with id 30 was read first and now stands last,
    // and it must still carry its own name and value.
    EXPECT_STREQ(table.FindSound(30)->name, "thirty");
    EXPECT_EQ(table.FindSound(30)->value, -3);
    EXPECT_EQ(table.FindSound(0), nullptr);
    // Release has to give back every block, and a lookup afterwards must answer null instead of
    // reaching into the freed list.
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindSound(10), nullptr);
}

TEST_F(SoundDataConfigTest, SoundObjectsInBothForms) {
    cfgw::Writer w;
    // A refused opening leaves no list behind, so the OP_POS that follows has nowhere to go. The
    // load as a whole still succeeds.
    w.Entry("OP_POS_LIST_BEG").Int(0);  // refused
    w.Entry("OP_POS").Int(5);
    // This list is complete when the second form opens and replaces it. The block check at the end
    // of the test therefore also proves that the replaced list was freed.
    w.Entry("OP_SOUND_LIST_BEG").Int(1);
    w.Entry("OP_SOUND").Str("old").Str("").Str("se_old");
    w.Entry("OP_SOUND_REF_POS");
    w.Entry("OP_SOUND_LIST_END");
    // The nested form opened last: the table keeps this list.
    w.Entry("OP_SOUND_NEW_LIST_BEG").Int(3);
    w.Entry("OP_SOUND_NEW").Str("river");
    w.Entry("OP_SOUND_NEW_SE_LIST_BEG").Int(2);
    // This condition evaluates to 0, so the entry is stored but its condition fails. Reading the
    // file does not filter entries by their conditions.
    w.Entry("OP_SOUND_NEW_SE").Str("se_day").Str(test::ConditionTextPushing(0));
    w.Entry("OP_SOUND_NEW_SE").Str("se_night").Str("");
    w.Entry("OP_SOUND_NEW_SE").Str("se_extra").Str("");  // past the count: refused
    w.Entry("OP_SOUND_NEW").Str("");  // no name: its entries are refused
    w.Entry("OP_SOUND_NEW_SE_LIST_BEG").Int(1);
    w.Entry("OP_SOUND_NEW_SE").Str("se_none").Str("");
    w.Entry("OP_SOUND_NEW").Str("bird");
    w.Entry("OP_SOUND_NEW_SE_LIST_BEG").Int(0);  // refused
    w.Entry("OP_SOUND_NEW_LIST_END");
    GDSSoundObjConfig table;
    ASSERT_TRUE(Load(table, w));

    EXPECT_EQ(table.m_positions.GetCount(), 0u);
    EXPECT_EQ(table.FindSoundObj("old"_h), nullptr);
    EXPECT_TRUE(table.m_objects.IsSorted());
    // The object without a name keeps the hash 0. Sorting puts the lowest hash first, so it lands
    // at position 0 although it was read second.
    EXPECT_EQ(table.m_objects.Data()[0].nameHash, 0u);
    const SoundObjRecord* river = table.FindSoundObj("river"_h);
    ASSERT_NE(river, nullptr);
    ASSERT_EQ(river->entryCount, 2);
    EXPECT_EQ(river->entries[0].nameHash, "se_day"_h);
    EXPECT_FALSE(EvaluateCondition(river->entries[0].condition));
    EXPECT_EQ(river->entries[1].condition, nullptr);
    // The block for one entry was allocated when the nested list opened, but the entry itself was
    // refused. The slot must therefore exist and still read as zero.
    EXPECT_EQ(table.m_objects.Data()[0].entries[0].nameHash, 0u);  // the nameless object's entry
    EXPECT_EQ(table.FindSoundObj("bird"_h)->entries, nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(SoundDataConfigTest, OneEntryFormAndPositions) {
    cfgw::Writer w;
    w.Entry("OP_POS_LIST_BEG").Int(2);
    // Only one of the two announced positions is read, so the second slot keeps the value 0.
    w.Entry("OP_POS").Int(-5);
    w.Entry("OP_POS_LIST_END");
    w.Entry("OP_SOUND_REF_POS");  // no object yet: refused
    w.Entry("OP_SOUND_LIST_BEG").Int(1);
    w.Entry("OP_SOUND").Str("fire").Str(test::ConditionTextPushing(1)).Str("se_fire");
    w.Entry("OP_SOUND").Str("extra").Str("").Str("se_extra");  // past the count
    w.Entry("OP_SOUND_LIST_END");  // the record before the index lies outside: no sort
    GDSSoundObjConfig table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_EQ(table.m_positions.Data()[0].value, -5);
    EXPECT_EQ(table.m_positions.Data()[1].value, 0);
    // Positions are looked up by an unsigned key, and -5 becomes 4294967291 when cast. The key 5
    // is a different number and must not match.
    EXPECT_EQ(table.FindSoundObjPosition(static_cast<uint32_t>(-5)), &table.m_positions.Data()[0]);
    EXPECT_EQ(table.FindSoundObjPosition(5), nullptr);
    // Two OP_SOUND entries move the running index to 2, so the record before it is number 1, which
    // lies outside a list of one. The list end then leaves the list unsorted, and the lookup below
    // has to work all the same.
    EXPECT_FALSE(table.m_objects.IsSorted());
    const SoundObjRecord* fire = table.FindSoundObj("fire"_h);
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->entryCount, 1);
    EXPECT_EQ(fire->entries[0].nameHash, "se_fire"_h);
    EXPECT_TRUE(EvaluateCondition(fire->entries[0].condition));
    EXPECT_EQ(table.FindSoundObj("extra"_h), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
