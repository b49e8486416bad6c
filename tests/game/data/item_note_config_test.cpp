// The item note table: notes in file order, each item's run of them, a note known only while its
// condition holds, runs cut at the note list's end, a bad condition never known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kItemNoteArea = 12;

class ItemNoteConfigTest : public ::testing::Test {
protected:
    bool Load(GDSItemNoteConfig& target, const cfgw::Writer& w) {
        // The image is kept for the fixture's life, and moving the outer vector's elements as it
        // grows leaves their bytes where they were.
        images.push_back(w.Build());
        std::vector<uint8_t>& image = images.back();
        return GDSItemNoteConfig::GetLoadCallback()(kItemNoteArea, &target, image.data(),
                                                   static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    // Declared after alloc, so it is destroyed first, while the allocator still exists.
    varo::test::AllocatorTableScope scope{&alloc, {kItemNoteArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(ItemNoteConfigTest, RunsOfNotesKnownWhileTheirConditionsHold) {
    // A pushed 1 makes a condition that holds, a pushed 0 one that fails.
    const std::string holds = test::ConditionTextPushing(1);
    const std::string fails = test::ConditionTextPushing(0);
    cfgw::Writer w;
    w.Entry("ITEM_NOTE_LIST_BEG").Int(4);
    w.Entry("ITEM_NOTE").Int(static_cast<int32_t>("note_a"_h)).Int(1).Str("");
    w.Entry("ITEM_NOTE").Int(static_cast<int32_t>("note_b"_h)).Int(2).Str(fails.c_str());
    w.Entry("ITEM_NOTE").Int(static_cast<int32_t>("note_c"_h)).Int(3).Str(holds.c_str());
    w.Entry("ITEM_NOTE").Int(static_cast<int32_t>("note_d"_h)).Int(2).Str("not a condition");
    w.Entry("ITEM_NOTE_RANGE_LIST_BEG").Int(3);
    // The list has four notes, so a run of 5 from 3 is cut to 4 - 3 = 1, and one from 9 has
    // nothing left. The ranges are not in id order, so a lookup must not rely on the file's order.
    w.Entry("ITEM_NOTE_RANGE").Int(2002).Int(3).Int(5);  // past the list: one note
    w.Entry("ITEM_NOTE_RANGE").Int(1002).Int(0).Int(3);
    w.Entry("ITEM_NOTE_RANGE").Int(3003).Int(9).Int(2);  // wholly past the list: none
    w.Entry("ITEM_NOTE_RANGE_LIST_END");
    GDSItemNoteConfig table;
    ASSERT_TRUE(Load(table, w));

    const ItemNoteRangeRecord* potion = table.FindItemNoteRange(1002);
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->first, 0u);
    // The count covers the whole run, known or not: note 1 is included although its condition
    // fails.
    EXPECT_EQ(table.GetNoteCount(*potion), 3u);
    ASSERT_NE(table.GetItemNote(0), nullptr);
    EXPECT_EQ(table.GetItemNote(0)->textId, "note_a"_h);
    EXPECT_EQ(table.GetItemNote(0)->type, 1u);
    EXPECT_EQ(table.GetItemNote(1), nullptr);  // not known yet
    // GetNoteRecord leaves the condition aside and answers null past the list's end, so a note not
    // yet known can still be read.
    ASSERT_NE(table.GetNoteRecord(1), nullptr);
    EXPECT_EQ(table.GetNoteRecord(1)->type, 2u);
    ASSERT_NE(table.GetItemNote(2), nullptr);
    EXPECT_EQ(table.GetItemNote(2)->textId, "note_c"_h);
    EXPECT_EQ(table.GetItemNote(3), nullptr);  // its condition does not decode: never known
    EXPECT_EQ(table.GetItemNote(4), nullptr);
    EXPECT_EQ(table.GetNoteRecord(4), nullptr);

    const ItemNoteRangeRecord* cut = table.FindItemNoteRange(2002);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(table.GetNoteCount(*cut), 1u);
    // A range with nothing left answers null, as an unknown item does, rather than a range of
    // count 0.
    EXPECT_EQ(table.FindItemNoteRange(3003), nullptr);
    EXPECT_EQ(table.FindItemNoteRange(4004), nullptr);
    EXPECT_EQ(table.FindItemNoteRange(0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindItemNoteRange(1002), nullptr);
    EXPECT_EQ(table.GetItemNote(0), nullptr);
}

}  // namespace
}  // namespace vesk
