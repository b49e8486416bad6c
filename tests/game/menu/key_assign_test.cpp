// Key and pad assignment over a few key rows and the system save data's key maps: the pad code
// order and capturable keys, refused inputs, a modifier with a mouse button, the swap between two
// commands of one group, the group-1 refusal, a swap refused in a later group leaving nothing
// written, a full map keeping the old binding with the refusal sound, linked slots and the
// confirm/cancel flip.
#include "game/menu/options/key_assign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/menu_input_glyphs.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(KeyAssignCodesTest, PadOrderCapturableKeysAndCapturedKeys) {
    // A code is the index of the winning bit, and the winner is neither simply the highest nor the
    // lowest: 0x400 with 0x1 gives 10, yet 0x1 with 0x8 gives 0. Bit 28 is the last one accepted
    // here; bit 29 and an empty mask both give 255.
    struct Case {
        uint32_t mask, code;
    } cases[] = {{0x400 | 0x1, 10}, {0x100 | 0x200, 9}, {0x1 | 0x8, 0}, {0x8000000, 27}, {0x10000000, 28},
                 {0x20000000, 255}, {0, 255}, {0x2000 | 0x8000, 15}};
    for (const Case& c : cases) EXPECT_EQ(PadCodeFromMask(c.mask), c.code) << std::hex << c.mask;
    int capturable = 0;
    for (int32_t code = -1; code <= 110; ++code) capturable += IsCapturableKey(code) ? 1 : 0;
    // The loop tries 112 codes, from -1 to 110, so 14 of them are refused. The next line names
    // eight of those.
    EXPECT_EQ(capturable, 98);
    for (int32_t code : {39, 54, 87, 99, 100, 101, 102, 105}) EXPECT_FALSE(IsCapturableKey(code)) << code;
    varo::KEY_BITMAP keys{};
    EXPECT_EQ(FindCapturedKey(keys, false), -1);
    keys.Set(39);  // Return cannot be bound
    keys.Set(63);
    keys.Set(60);
    // Key 39 is the lowest one set, yet the search passes over it and goes on instead of stopping
    // at a key that cannot be bound.
    EXPECT_EQ(FindCapturedKey(keys, false), 60);
    EXPECT_EQ(FindCapturedKey(keys, true), 60);  // Shift before Alt
    keys.Clear(60);
    EXPECT_EQ(FindCapturedKey(keys, true), 63);
}

// Keeps the calls in order, so a test can compare the whole list and also catch a cue or message
// too many.
class RecordingUi final : public IKeyAssignUi {
public:
    void PlaySound(uint32_t cue) override { sounds.push_back(cue); }
    void ShowMessage(uint32_t textId) override { messages.push_back(textId); }
    void ShowDuplicate(const OptionKeyMappingRecord& row, uint8_t column) override {
        // Only the row's id hash is kept, which is what the tests compare with names such as
        // "act"_h.
        duplicates.push_back(row.value1);
        (void)column;
    }
    std::vector<uint32_t> sounds, messages, duplicates;
};

class KeyAssignTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows = data.Root().GetTable<GDSOptionConfig>(GameDataSlot::OptionConfig);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null table.
        ASSERT_NE(rows, nullptr);
        for (uint32_t i = 0; i < 3; ++i) {
            ASSERT_NE(GetKeyConfigMap(i), nullptr);
            // KeyOf gives -1 for an action only while no map entry holds it, so the maps start out
            // zeroed.
            std::memset(GetKeyConfigMap(i), 0, sizeof(KeyConfigMap));
        }
    }
    void TearDown() override {
        // The table's lists were set up over `records`, so they are reset before that vector is
        // destroyed.
        for (auto& list : rows->m_keyMappings) list.Reset();
        data.Unload(GameDataSlot::OptionConfig);
    }
    // A row whose keyboard slot (column 0) and pad slot bind `action` in map 0 with the mask.
    static OptionKeyMappingRecord Row(const char* id, const char* action, int32_t mask, uint8_t link = 0) {
        OptionKeyMappingRecord r{};
        r.value1 = varo::CalcNameHash(id);
        // The keyboard and pad slots get the same action, mask and link; only the scope and the
        // binding index passed to KeyOf tell their keys apart.
        for (OptionKeyAssignGroup& slot : r.groups) {
            slot.value1 = mask;
            slot.value3 = 1;
            slot.value4 = varo::CalcNameHash(action);
            // Link 0 means no link: rows that both carry 0 swap keys with each other instead of
            // sharing one.
            slot.value11 = link;
        }
        return r;
    }
    void Install(std::vector<OptionKeyMappingRecord> list) {
        // The rows live on in the member, so tests can pass pointers to their slots and change a
        // row after this call. A second Install would make earlier slot pointers invalid.
        records = std::move(list);
        rows->m_keyMappings[0].Init(records.data(), static_cast<uint32_t>(records.size()));
        rows->MarkLoaded(nullptr, 0);
    }
    // The keyboard key 0 code bound to the action (-1 none).
    static int32_t KeyOf(const char* action, uint32_t scope = kKeyScopeKeyboard, int slot = 0) {
        // Index 0 is the first keyboard key, 3 the mouse's second key and 4 the pad button. Pad
        // lookups pass scope 0 with index 4.
        KeyBindingSet view;
        GetKeyAssignView(view, 0u, varo::CalcNameHash(action), scope);
        return view.bindings[slot].code;
    }
    bool Key(uint32_t code, const OptionKeyMappingRecord& row) {
        return assign.AssignKey(kKeyDeviceKeyboard, code, false, &row.groups[0], state);
    }

    test::PlayDataRootFixture data;
    GDSOptionConfig* rows = nullptr;
    std::vector<OptionKeyMappingRecord> records;
    RecordingUi ui;
    // Built before SetUp has found the table, so it starts with null rows; a test that assigns
    // keys replaces it after Install.
    KeyAssignment assign{nullptr, &ui};
    KeyCaptureState state;
};

TEST_F(KeyAssignTest, RefusedInputsBindNothing) {
    Install({Row("jump", "CMD_JUMP", 2)});
    assign = KeyAssignment(rows, &ui);
    EXPECT_FALSE(assign.AssignKey(kKeyDeviceKeyboard, 0, false, nullptr, state));
    EXPECT_FALSE(Key(255, records[0]));
    EXPECT_FALSE(Key(56, records[0]));  // Escape
    EXPECT_FALSE(Key(38, records[0]));  // Backspace
    EXPECT_FALSE(assign.AssignKey(kKeyDeviceMouse, 1, true, &records[0].groups[0], state));  // no axes
    // 255 is also what PadCodeFromMask returns when no button matches.
    EXPECT_FALSE(assign.AssignKey(kKeyDevicePad, 255, false, &records[0].groups[1], state));
    EXPECT_EQ(ui.messages, (std::vector<uint32_t>{"option_key_button_02"_h, "option_key_button_05"_h}));
    // Six calls are refused but only three sound and two show a message, so some refusals are
    // silent and a false result is the only sign of them.
    EXPECT_EQ(ui.sounds, (std::vector<uint32_t>{"sy0006"_h, "sy0006"_h, "sy0006"_h}));
    EXPECT_EQ(KeyOf("CMD_JUMP"), -1);
}

TEST_F(KeyAssignTest, AHeldShiftAndARightClickBindAsModifierAndMainInput) {
    Install({Row("jump", "CMD_JUMP", 2)});
    assign = KeyAssignment(rows, &ui);
    // Shift is not passed as the code: AssignKey finds it in the held keys of the state while the
    // mouse button comes in as the main input.
    state.keysDown.Set(60);
    ASSERT_TRUE(assign.AssignKey(kKeyDeviceMouse, 1, false, &records[0].groups[0], state));
    KeyBindingSet view;
    GetKeyAssignView(view, 0u, "CMD_JUMP"_h, kKeyScopeKeyboard);
    EXPECT_EQ(view.bindings[0].code, 60);
    EXPECT_EQ(view.bindings[0].triggerKind, kKeyKindModifier);
    // One assignment to a single slot fills two bindings, the modifier at index 0 and the button
    // at index 3.
    EXPECT_EQ(view.bindings[3].code, 1);  // the mouse's second key
    EXPECT_EQ(ui.sounds.back(), "sy0002"_h);
}

TEST_F(KeyAssignTest, ACommandOfTheSameGroupTakesThePreviousKeyOfTheOneReassigned) {
    // Both rows carry mask 2, which puts them in one group and lets them swap.
    Install({Row("jump", "CMD_JUMP", 2), Row("act", "CMD_ACT", 2)});
    assign = KeyAssignment(rows, &ui);
    ASSERT_TRUE(Key(10, records[0]));
    ASSERT_TRUE(Key(11, records[1]));
    ASSERT_TRUE(Key(11, records[0]));  // jump takes act's key: act gets jump's old one
    EXPECT_EQ(KeyOf("CMD_JUMP"), 11);
    EXPECT_EQ(KeyOf("CMD_ACT"), 10);
    // A swap that succeeds is not reported as a duplicate.
    EXPECT_TRUE(ui.duplicates.empty());
}

TEST_F(KeyAssignTest, AGroupOneSlotIsRefusedWhenAnyGroupUsesTheKey) {
    // Masks 1 and 64 share no bit, so by the ordinary group rule these two rows could hold the
    // same key.
    Install({Row("menu", "CMD_MENU", 1), Row("act", "CMD_ACT", 64)});
    assign = KeyAssignment(rows, &ui);
    ASSERT_TRUE(Key(11, records[1]));
    ASSERT_TRUE(Key(10, records[0]));
    // True does not mean that the key was bound. It says the input was dealt with, here by showing
    // the duplicate; false is for input that was refused outright.
    EXPECT_TRUE(Key(11, records[0]));
    EXPECT_EQ(ui.duplicates, (std::vector<uint32_t>{"act"_h}));
    EXPECT_EQ(KeyOf("CMD_MENU"), 10);
    EXPECT_EQ(KeyOf("CMD_ACT"), 11);
}

TEST_F(KeyAssignTest, ASwapRefusedInALaterGroupWritesNothing) {
    // Jump is in groups 2 and 4; act (group 2) swaps freely, but guard (group 4) is fixed.
    std::vector<OptionKeyMappingRecord> list = {Row("jump", "CMD_JUMP", 2 | 4), Row("act", "CMD_ACT", 2),
                                                Row("guard", "CMD_GUARD", 4)};
    Install(list);
    assign = KeyAssignment(rows, &ui);
    ASSERT_TRUE(Key(10, records[0]));
    ASSERT_TRUE(Key(11, records[1]));
    ASSERT_TRUE(Key(11, records[2]));  // guard on act's key as well (no common group)
    // The row is fixed only after it has its key, and the change is made in place, so the next
    // assignment sees it.
    records[2].groups[0].flag9 = 1;
    // Jump's mask 6 covers both groups. In group 2 act could take jump's old key 10, but in group
    // 4 guard holds 11 and cannot give it up. The whole assignment is dropped, so the swaps must
    // be checked in each group before the first write.
    EXPECT_TRUE(Key(11, records[0]));
    EXPECT_EQ(ui.duplicates, (std::vector<uint32_t>{"guard"_h}));
    EXPECT_EQ(KeyOf("CMD_JUMP"), 10);
    EXPECT_EQ(KeyOf("CMD_ACT"), 11) << "the group-2 swap was not kept";
    EXPECT_EQ(KeyOf("CMD_GUARD"), 11);
}

TEST_F(KeyAssignTest, AFullMapKeepsTheOldBindingAndSoundsTheRefusal) {
    Install({Row("jump", "CMD_JUMP", 2)});
    assign = KeyAssignment(rows, &ui);
    KeyConfigMap& map = *GetKeyConfigMap(0);
    // Made-up action ids occupy each entry, so there is no free one and none that already belongs
    // to jump.
    for (uint32_t i = 0; i < KeyConfigMap::kEntryCount; ++i) map.entries[i].actionId = 1000 + i;
    const KeyConfigMap before = map;
    // True again although nothing was written; the sound is what tells this apart from a success.
    EXPECT_TRUE(Key(10, records[0]));
    EXPECT_EQ(ui.sounds, (std::vector<uint32_t>{"sy0003"_h}));
    EXPECT_FALSE(IsKeyMapChanged(map, before));
}

TEST_F(KeyAssignTest, LinkedSlotsTakeTheKeysOfTheirLink) {
    // Masks 2 and 8 share no group, so the second row can get the key only through the common link
    // 3.
    Install({Row("walk", "CMD_WALK", 2, 3), Row("walk_alt", "CMD_WALK_ALT", 8, 3)});
    assign = KeyAssignment(rows, &ui);
    ASSERT_TRUE(Key(12, records[0]));
    EXPECT_EQ(KeyOf("CMD_WALK"), 12);
    EXPECT_EQ(KeyOf("CMD_WALK_ALT"), 12);
}

TEST_F(KeyAssignTest, TheFlipSwapsTheConfirmCommandsOnlyFromTheirButtons) {
    Install({Row("jump", "CMD_JUMP", 2), Row("act", "CMD_ACT", 2)});
    assign = KeyAssignment(rows, &ui);
    // Writes the pad code straight to the slot, past the checks and swaps of AssignKey, so a test
    // can set any starting arrangement.
    auto bindPad = [&](const OptionKeyMappingRecord& row, uint32_t button) {
        BindPadCodeToSlot(row.groups[1], button);
    };
    auto padOf = [&](const char* action) { return KeyOf(action, 0, 4); };
    bindPad(records[0], 14);  // Japanese arrangement 0: act on 13, jump on 14
    bindPad(records[1], 13);
    // With the first argument true, jump goes from 14 to 13 and act from 13 to 14. The call below
    // with false takes them back.
    assign.ApplyConfirmFlip(true, false, true, state);
    EXPECT_EQ(padOf("CMD_JUMP"), 13);
    EXPECT_EQ(padOf("CMD_ACT"), 14);
    assign.ApplyConfirmFlip(false, false, true, state);
    EXPECT_EQ(padOf("CMD_JUMP"), 14);
    EXPECT_EQ(padOf("CMD_ACT"), 13);
    bindPad(records[0], 2);  // moved elsewhere: neither moves
    assign.ApplyConfirmFlip(true, false, true, state);
    EXPECT_EQ(padOf("CMD_JUMP"), 2);
    // Act is still on its own button 13 but stays there: the flip needs both commands in their
    // places, since moving one alone could leave two commands on one button.
    EXPECT_EQ(padOf("CMD_ACT"), 13);
}

TEST_F(KeyAssignTest, OnlyChangedMapsAreAppliedWhenTheViewGoes) {
    Install({Row("jump", "CMD_JUMP", 2)});
    assign = KeyAssignment(rows, &ui);
    KeyConfigMap copies[3];
    for (uint32_t i = 0; i < 3; ++i) copies[i] = *GetKeyConfigMap(i);
    // The copies still equal the live maps, so there is nothing to apply.
    EXPECT_FALSE(ApplyChangedKeyMaps(copies));
    ASSERT_TRUE(Key(10, records[0]));
    EXPECT_TRUE(IsKeyMapChanged(*GetKeyConfigMap(0), copies[0]));
    // The binding went into map 0 only, so map 1 must not count as changed.
    EXPECT_FALSE(IsKeyMapChanged(*GetKeyConfigMap(1), copies[1]));
    EXPECT_TRUE(ApplyChangedKeyMaps(copies));  // no input set to take it: its defaults stay
    assign.ResetKeyMaps(false, false, true, state);
    // The reset drops key 10 and leaves jump with no key at all.
    EXPECT_EQ(KeyOf("CMD_JUMP"), -1);
}

TEST_F(KeyAssignTest, ACellShowsItsDisplayTextItsBindingOrADash) {
    Install({Row("jump", "CMD_JUMP", 2)});
    // A copy of the slot, so the display text set further down does not reach the installed row.
    OptionKeyAssignGroup slot = records[0].groups[1];
    char buffer[64];
    KeySlotText shown = GetKeySlotText(slot, 0, buffer, sizeof buffer);
    EXPECT_STREQ(shown.text, "-");
    EXPECT_EQ(shown.font, "list_name02_font_gy"_h);
    // The binding is stored in the key map under the slot's action and not in the slot, so it
    // shows up on the next read.
    BindPadCodeToSlot(slot, 1);
    shown = GetKeySlotText(slot, 0, buffer, sizeof buffer);
    EXPECT_STREQ(shown.text, GetPadGlyphText(1));
    EXPECT_EQ(shown.font, "opt_info02_font"_h);
    char fixedText[] = "Fixed";
    slot.text = fixedText;
    // Pad code 1 is still bound here, so a slot's own text comes before its binding.
    EXPECT_STREQ(GetKeySlotText(slot, 0, buffer, sizeof buffer).text, "Fixed");

    // The guide texts by tab, waiting and the waiting slot.
    OptionKeyAssignGroup single{}, stick{}, plain{};
    // While a slot waits, its flags choose the pair of lines and the third argument chooses within
    // it: flag8 gives 13 or 14, flag7 gives 10 or 12. A slot with neither flag gets 11. A tab with
    // no guide gives 0.
    single.flag8 = 1;
    stick.flag7 = 1;
    EXPECT_EQ(GetKeyGuideTextId(2, false, 0, &plain), "option_guide_msg_08"_h);
    EXPECT_EQ(GetKeyGuideTextId(1, true, 1, &single), "option_guide_msg_14"_h);
    EXPECT_EQ(GetKeyGuideTextId(1, true, 0, &single), "option_guide_msg_13"_h);
    EXPECT_EQ(GetKeyGuideTextId(3, true, 0, &stick), "option_guide_msg_10"_h);
    EXPECT_EQ(GetKeyGuideTextId(3, true, 1, &stick), "option_guide_msg_12"_h);
    EXPECT_EQ(GetKeyGuideTextId(3, true, 1, &plain), "option_guide_msg_11"_h);
    EXPECT_EQ(GetKeyGuideTextId(0, false, 0, &plain), 0u);
}

TEST(KeyBindingTextTest, PadKeysMouseAndWheelTexts) {
    auto set = [](std::initializer_list<std::pair<int, KeyBinding>> keys) {
        KeyBindingSet view;
        // Entries that a case does not list must read as unbound, so the set is initialised before
        // the listed ones are written.
        InitKeyBindingSet(view);
        for (const auto& [index, key] : keys) view.bindings[index] = key;
        return view;
    };
    struct Case {
        KeyBindingSet view;
        const char* text;
    } cases[] = {
        {set({{4, {1, 0, 0}}}), GetPadGlyphText(1)},
        {set({{4, {7, 0, 0}}, {5, {0, kKeyKindAxis, 0}}}), nullptr},  // the stick first
        {set({{2, {1, kKeyKindAxis, 2}}}), "[$gaiji_mouse_scr_up]"},
        {set({{3, {1, 0, 2}}}), "[$gaiji_mouse_r]"},
    };
    char text[64];
    for (const Case& c : cases) {
        ASSERT_TRUE(FormatBindingText(c.view, text, sizeof text));
        // A null text marks the case with two parts. Its expected string is put together here
        // because the stick at index 5 is written before the button at index 4.
        const std::string expected = c.text != nullptr ? c.text : std::string("[$gaiji_l]+") + GetPadGlyphText(7);
        EXPECT_EQ(std::string(text), expected);
    }
    // With nothing bound there is no text, and the caller learns it from the false result.
    EXPECT_FALSE(FormatBindingText(set({}), text, sizeof text));
}

TEST_F(KeyAssignTest, TheCaptureWaitsForTheConfirmToBeLetGoAndRefusesTheOtherColumnsDevice) {
    Install({Row("jump", "CMD_JUMP", 2)});
    assign = KeyAssignment(rows, &ui);
    KeyCaptureCell cell;
    cell.waiting = 1;
    KeyCaptureFrame frame;
    frame.keysDown.Set(39);  // Return still held from the decide
    // A key is let go while Return is still down. It must not be taken, or the press that opened
    // the capture could end it.
    frame.keysReleased.Set(10);
    const OptionKeyAssignGroup* slot = &records[0].groups[0];
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, frame, &ui), KeyCaptureStep::kNone);
    EXPECT_EQ(cell.released, 0);
    frame.keysDown = {};
    // This frame only notes that the confirm was let go. Key 10 is released in it as well, but is
    // bound by the next step, once `released` is set.
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, frame, &ui), KeyCaptureStep::kNone);  // let go: taken next
    EXPECT_EQ(cell.released, 1);
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, frame, &ui), KeyCaptureStep::kEnded);
    EXPECT_EQ(KeyOf("CMD_JUMP"), 10);
    // Input is active (a key released): the layers wait; then they take input again.
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, frame, &ui), KeyCaptureStep::kNone);
    // Only a frame with no input gives the layers back, so the key just bound cannot also act on
    // the menu.
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, KeyCaptureFrame{}, &ui), KeyCaptureStep::kReenable);

    // A pad button while the keyboard column waits: "sy0006", the wait ends, nothing changes.
    cell = KeyCaptureCell{1, 1, 0};
    KeyCaptureFrame pad;
    // Bit 1 is a valid pad button, so it is refused for its device and not for its code.
    pad.padReleased = 0x2;
    ui.sounds.clear();
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, pad, &ui), KeyCaptureStep::kEnded);
    EXPECT_EQ(ui.sounds, (std::vector<uint32_t>{"sy0006"_h}));
    EXPECT_EQ(cell.waiting, 0);
    // The key bound in the first part of the test survives the refused pad input.
    EXPECT_EQ(KeyOf("CMD_JUMP"), 10);

    // A key the keyboard pad mirrors: its pad release comes in the same frame as the key's, and
    // the keyboard column takes the key.
    cell = KeyCaptureCell{1, 1, 0};
    KeyCaptureFrame mirrored;
    // On its own this pad release would be refused like the one above, so the keyboard has to be
    // looked at first.
    mirrored.padReleased = 0x8000;
    mirrored.keysReleased.Set(9);  // J
    ui.sounds.clear();
    EXPECT_EQ(StepKeyCapture(assign, cell, 0, slot, mirrored, &ui), KeyCaptureStep::kEnded);
    EXPECT_EQ(KeyOf("CMD_JUMP"), 9);
    // Counts the refusal cue alone, because the successful assignment may play a sound of its own.
    EXPECT_EQ(std::count(ui.sounds.begin(), ui.sounds.end(), "sy0006"_h), 0);
}

}  // namespace
}  // namespace vesk
