// Key assignments: commands in the input layer's record, shared action bits and kinds by name,
// every device entry kind, analog thresholds by value count, and entries past their arrays or
// outside the record's sets dropped.
#include "game/data/menus/input_key_assign_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
// The allocator scope and the load callback get the same number, so the LiveBlocks checks count
// what a load takes from this area.
constexpr uint8_t kInputKeyAssignArea = 12;

// The writer is returned unbuilt so the same entries can be turned into both the binary and the
// text form; the expected values in the first test are tied to these entries by position.
cfgw::Writer AssignFile() {
    cfgw::Writer w;
    w.Entry("INPUT_KEY_ASSIGN_INFO_LIST_BEG").Int(2);
    w.Entry("INPUT_KEY_ASSIGN_INFO").Hash("ctrl_field").Hash("assign_a");
    w.Entry("INPUT_KEY_ASSIGN_CMD_LIST_BEG").Int(3);
    // 258 is 0x102 and comes back as padNumber 2, its low byte.
    w.Entry("INPUT_CMD_BGN").Hash("CMD_ACT").Int(258);
    w.Entry("INPUT_PAD_INFO").Int(0).Int(33);  // bit 1 of the pressed set
    // Kind 5 is the held set for pads and keyboards: number 4 gives 1 << 4 = 0x10.
    w.Entry("INPUT_PAD_INFO").Int(5).Int(4);
    // After the kind come comparator, axis and thresholds, so this reads as comparator 2, axis 3,
    // first 0.5 and second left at 0.
    w.Entry("INPUT_PAD_INFO").Int(4).Int(2).Int(3).Float(0.5f);  // four values: no second threshold
    w.Entry("INPUT_PAD_INFO").Int(4).Int(1).Int(7).Float(0.25f).Float(0.75f);
    w.Entry("INPUT_KEYBOARD_INFO").Int(1).Int(9);
    w.Entry("INPUT_KEYBOARD_INFO").Int(5).Int(0);
    w.Entry("INPUT_KEYBOARD_INFO").Int(4).Int(2);  // kind 4: dropped
    // The check on key 111 shows that this entry is not pulled back to 111 instead.
    w.Entry("INPUT_KEYBOARD_INFO").Int(0).Int(112);  // outside the set: dropped
    w.Entry("INPUT_ARIAS_NAME").Hash("ACT_ALIAS");
    w.Entry("INPUT_CMD_END");
    w.Entry("INPUT_CMD_BGN").Hash("CMD_MENU").Int(1);
    w.Entry("INPUT_MOUSE_INFO").Int(3).Int(10);  // bit 10 does not fit the byte
    // Mouse kinds are numbered apart from pad kinds: held is 2 here, not 5, and bit 1 gives 0x2.
    w.Entry("INPUT_MOUSE_INFO").Int(2).Int(1);
    // Comparator 99 comes back as 5, while axis 6 and the second threshold come back unchanged.
    w.Entry("INPUT_MOUSE_INFO").Int(4).Int(99).Int(6).Float(-1.0f).Float(1.0f);
    w.Entry("INPUT_MOUSE_INFO").Int(5).Int(1);  // kind 5: dropped
    w.Entry("INPUT_CMD_END");
    w.Entry("INPUT_CMD_BGN").Hash("CMD_ACT").Int(7);  // same name: the first one's kind
    w.Entry("INPUT_CMD_END");
    w.Entry("INPUT_CMD_BGN").Hash("CMD_EXTRA");  // past the three commands: dropped
    w.Entry("INPUT_PAD_INFO").Int(0).Int(1);
    w.Entry("INPUT_KEY_ASSIGN_CMD_LIST_END");
    w.Entry("INPUT_KEY_ASSIGN_INFO").Hash("ctrl_only");  // one value: id 0
    w.Entry("INPUT_KEY_ASSIGN_INFO").Hash("x").Hash("y");  // past the list: dropped
    w.Entry("INPUT_KEY_ASSIGN_INFO_LIST_END");
    return w;
}

TEST(InputKeyAssignTest, CommandsReadIntoTheInputRecord) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kInputKeyAssignArea}};
    const std::optional<std::string> text = AssignFile().BuildText();
    ASSERT_TRUE(text.has_value());
    // Both forms must load to the same values. The loop variable is a copy because the callback
    // takes writable bytes, and each pass releases its own table before the next image is loaded.
    for (std::vector<uint8_t> image : {AssignFile().Build(), std::vector<uint8_t>(text->begin(), text->end())}) {
        GDSInputKeyAssign table;
        ASSERT_TRUE(GDSInputKeyAssign::GetLoadCallback()(kInputKeyAssignArea, &table, image.data(),
                                                         static_cast<uint32_t>(image.size())));
        const INPUT_KEY_ASSIGN_INFO* assign = table.FindKeyAssign("assign_a"_h);
        ASSERT_NE(assign, nullptr);
        // The list keeps file order, which is what lets the checks near the end take Data()[1] as
        // the second assignment.
        EXPECT_FALSE(table.m_assigns.IsSorted());
        EXPECT_EQ(assign->controlSet, "ctrl_field"_h);
        ASSERT_EQ(assign->commandCount, 3u);
        const varo::INPUT_CMD_INFO& act = assign->commands[0];
        EXPECT_EQ(act.actionHash, "CMD_ACT"_h);
        EXPECT_EQ(act.aliasHash, "ACT_ALIAS"_h);
        EXPECT_EQ(act.padNumber, 2);
        EXPECT_EQ(act.padPressed, 0x2u);
        EXPECT_EQ(act.padHeld, 0x10u);
        ASSERT_EQ(act.analogCount, 2);
        EXPECT_EQ(act.analog[0].comparator, 2);
        EXPECT_EQ(act.analog[0].axis, 3);
        EXPECT_FLOAT_EQ(act.analog[0].first, 0.5f);
        EXPECT_FLOAT_EQ(act.analog[0].second, 0.0f);
        EXPECT_FLOAT_EQ(act.analog[1].second, 0.75f);
        // Keys are packed from the high bit down: key 9 is byte 9 / 8 = 1 and bit 9 % 8 = 1, so
        // 0x80 >> 1 = 0x40.
        EXPECT_EQ(act.keyReleased.bytes[1], 0x40);  // key 9
        EXPECT_TRUE(act.keyHeld.Test(0));
        EXPECT_FALSE(act.keyPressed.Test(111));
        EXPECT_EQ(act.flags, varo::INPUT_CMD_HAS_PAD | varo::INPUT_CMD_HAS_KEYBOARD | varo::INPUT_CMD_REPEAT);

        const varo::INPUT_CMD_INFO& menu = assign->commands[1];
        EXPECT_EQ(menu.mouseNotHeld, 0);
        EXPECT_EQ(menu.mouseHeld, 0x2);
        EXPECT_EQ(menu.hasWheel, 1);
        EXPECT_EQ(menu.wheel.comparator, 5);
        EXPECT_EQ(menu.wheel.axis, 6);
        EXPECT_FLOAT_EQ(menu.wheel.second, 1.0f);
        EXPECT_EQ(menu.flags, varo::INPUT_CMD_HAS_MOUSE);
        EXPECT_EQ(assign->commands[2].padNumber, 2);  // from the first CMD_ACT, not its own 7

        EXPECT_EQ(table.m_assigns.Data()[1].controlSet, "ctrl_only"_h);
        EXPECT_EQ(table.m_assigns.Data()[1].id, 0u);
        EXPECT_EQ(table.FindKeyAssign("y"_h), nullptr);
        table.Release();
        EXPECT_EQ(table.FindKeyAssign("assign_a"_h), nullptr);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
}

TEST(InputKeyAssignTest, TooManyAnalogConditionsAndTruncatedFiles) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kInputKeyAssignArea}};
    cfgw::Writer w;
    w.Entry("INPUT_KEY_ASSIGN_INFO_LIST_BEG").Int(1);
    w.Entry("INPUT_KEY_ASSIGN_INFO").Int(1).Int(2);
    w.Entry("INPUT_KEY_ASSIGN_CMD_LIST_BEG").Int(1);
    w.Entry("INPUT_CMD_BGN").Int(3);
    // Entry i carries comparator i and axis i, so finding 5 at index 5 shows that entries fill the
    // array in file order and the surplus is dropped from the end.
    for (int i = 0; i < 8; ++i) w.Entry("INPUT_PAD_INFO").Int(4).Int(i).Int(i).Float(1.0f);
    const std::vector<uint8_t> whole = w.Build();
    GDSInputKeyAssign table;
    ASSERT_TRUE(GDSInputKeyAssign::GetLoadCallback()(kInputKeyAssignArea, &table,
                                                     const_cast<uint8_t*>(whole.data()),
                                                     static_cast<uint32_t>(whole.size())));
    EXPECT_EQ(table.FindKeyAssign(2)->commands[0].analogCount, varo::kInputMaxAnalogConditions);
    EXPECT_EQ(table.FindKeyAssign(2)->commands[0].analog[5].comparator, 5);
    table.Release();
    // The cuts come at 1, 10, 19 bytes and so on. The result of each load is ignored, since a cut
    // may or may not be accepted; what matters is that Release gives back every block either way.
    for (size_t size = 1; size < whole.size(); size += 9) {
        GDSInputKeyAssign cut;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        GDSInputKeyAssign::GetLoadCallback()(kInputKeyAssignArea, &cut, part.data(),
                                             static_cast<uint32_t>(part.size()));
        cut.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
