// Key assignments: user entries turned into input commands (with the save's key codes kept in
// range), the views both ways, and replacement layouts installed on live input controls.
#include "game/save/access/key_assign_queries.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <optional>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_override.h"
#include "game/command/general/lua_command_general.h"
#include "game/save/game_data_container.h"
#include "game/data/menus/input_key_assign_config.h"
#include "game/save/system_save_data.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::INPUT_CMD_INFO;
using varo::operator""_h;

// This one key ties together the resource, the live control, the saved maps and the layout records
// in the tests below.
constexpr uint32_t kFieldSet = "FIELD_CTRL"_h;

// Slots are placed by order: two for the keyboard, two for the mouse, two for the pad. To reach a
// later device, the earlier places are filled with kOff, so a pad slot comes fifth. Places not
// given stay zeroed and therefore disabled, and slots past the sixth are dropped.
KeyConfigEntry Entry(uint32_t action, uint32_t sub, std::vector<KeyConfigSlot> slots) {
    KeyConfigEntry e{};
    e.actionId = action;
    e.subId = sub;
    KeyConfigSlot* all[6] = {&e.keyboard[0], &e.keyboard[1], &e.mouse[0], &e.mouse[1], &e.pad[0], &e.pad[1]};
    for (size_t i = 0; i < slots.size() && i < 6; ++i) *all[i] = slots[i];
    return e;
}
// The members are code, trigger kind and enabled; the last zero is what makes the slot count as
// unused, since code 0 and kind 0 are valid values.
constexpr KeyConfigSlot kOff{0, 0, 0};

TEST(KeyBindingSetTest, StartsUnboundWithItsDevices) {
    KeyBindingSet set;
    // The memory is filled with a non-zero pattern first, so a field that the initializer forgot
    // to write would show up as garbage instead of a lucky zero.
    std::memset(&set, 0x5A, sizeof set);
    EXPECT_EQ(&InitKeyBindingSet(set), &set);
    // Bindings 0 and 1 are the keyboard (device 1), 2 and 3 the mouse (2), 4 and 5 the pad (0).
    // The views further down rely on these positions.
    const int32_t devices[6] = {1, 1, 2, 2, 0, 0};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(set.bindings[i].code, -1);
        EXPECT_EQ(set.bindings[i].triggerKind, -1);
        EXPECT_EQ(set.bindings[i].device, devices[i]);
    }
}

TEST(KeyConfigCommandTest, SlotsFillTheSetsOfTheirKinds) {
    INPUT_CMD_INFO c;
    // Kind 5 puts key 30 in the held set and adds the repeat flag; kind 1 puts key 31 in the
    // released set. The command starts uninitialized, so the builder has to set every field it
    // leaves unused.
    BuildKeyConfigCommand(c, Entry(5, 6, {{30, 5, 1}, {31, 1, 1}}), 9);
    EXPECT_EQ(c.actionHash, 5u);
    EXPECT_EQ(c.aliasHash, 6u);
    EXPECT_EQ(c.actionBit, 9);
    EXPECT_TRUE(c.keyHeld.Test(30));
    EXPECT_TRUE(c.keyReleased.Test(31));
    EXPECT_EQ(c.flags, varo::INPUT_CMD_HAS_KEYBOARD | varo::INPUT_CMD_REPEAT);

    // For the mouse, kind 4 means the wheel: code 1 becomes comparator 5 over 0.1 to 1.0. The
    // second slot, kind 3 with code 2, sets bit 2 of the not-held mask, which is 0x4. The same
    // command object is reused, so the exact flags also prove that the keyboard bits of the
    // previous build are gone.
    BuildKeyConfigCommand(c, Entry(5, 0, {kOff, kOff, {1, 4, 1}, {2, 3, 1}}), 0);
    EXPECT_EQ(c.wheel.comparator, 5);
    EXPECT_EQ(c.wheel.first, 0.1f);
    EXPECT_EQ(c.wheel.second, 1.0f);
    EXPECT_EQ(c.hasWheel, 1);
    EXPECT_EQ(c.mouseNotHeld, 0x4);
    EXPECT_EQ(c.flags, varo::INPUT_CMD_HAS_MOUSE);

    // Wheel code 7 has no range of its own. The axis is still stored, but hasWheel stays 0 and the
    // mouse flag is not set, so the command has no active input.
    BuildKeyConfigCommand(c, Entry(5, 0, {kOff, kOff, {7, 4, 1}}), 0);
    EXPECT_EQ(c.wheel.axis, 7);
    EXPECT_EQ(c.wheel.first, 0.0f);
    EXPECT_EQ(c.hasWheel, 0);
    EXPECT_EQ(c.flags, 0);

    // On the pad, kind 4 adds an analog condition instead of a button: code 2 gives comparator 6
    // on axis 2 with the bound -0.01. Code 28 in the other slot is the highest pad bit accepted.
    BuildKeyConfigCommand(c, Entry(5, 0, {kOff, kOff, kOff, kOff, {2, 4, 1}, {28, 0, 1}}), 0);
    EXPECT_EQ(c.analogCount, 1);
    EXPECT_EQ(c.analog[0].comparator, 6);
    EXPECT_EQ(c.analog[0].axis, 2);
    EXPECT_EQ(c.analog[0].first, -0.01f);
    EXPECT_EQ(c.padPressed, 1u << 28);
    EXPECT_EQ(c.flags, varo::INPUT_CMD_HAS_PAD);

    // Codes from a damaged save past the decoded ranges, unknown kinds and disabled slots.
    BuildKeyConfigCommand(c, Entry(5, 0, {{105, 0, 1}, {255, 2, 1}, {5, 0, 1}, {200, 1, 1}, {29, 0, 1}, {255, 3, 1}}), 0);
    // The first code for each device lies one past its last valid one: key 105 after 104, mouse 5
    // after 4, pad 29 after 28. Codes such as 200 and 255 must be rejected before they become a
    // shift count, because shifting a 32-bit value that far is undefined.
    BuildKeyConfigCommand(c, Entry(5, 0, {{105, 0, 1}, {255, 2, 1}, {5, 0, 1}, {200, 1, 1}, {29, 0, 1}, {255, 3, 1}}), 0);
    EXPECT_FALSE(c.keyPressed.Any());
    EXPECT_FALSE(c.keyHeld.Any());
    EXPECT_EQ(c.mousePressed | c.mouseReleased, 0);
    EXPECT_EQ(c.padPressed | c.padNotHeld, 0u);
    // Kinds 9, 6 and 7 match no trigger, and key 4 has a valid code and kind but is not enabled.
    // None of them may leave a device flag behind.
    BuildKeyConfigCommand(c, Entry(5, 0, {{3, 9, 1}, {4, 0, 0}, {1, 6, 1}, kOff, {1, 7, 1}}), 0);
    EXPECT_FALSE(c.keyPressed.Any());
    EXPECT_EQ(c.flags, 0);
}

TEST(KeyConfigViewTest, DecodersAndTheRoundTrip) {
    INPUT_CMD_INFO c{};
    c.flags = varo::INPUT_CMD_HAS_PAD | varo::INPUT_CMD_HAS_KEYBOARD;
    // Two pressed buttons fill both pad bindings, the lower bit first: 3 goes to binding 4 and 5
    // to binding 5.
    c.padPressed = (1u << 3) | (1u << 5);
    c.keyReleased.Set(44);
    c.keyNotHeld.Set(20);
    c.keyPressed.Set(110);  // outside the decoded codes
    KeyBindingSet view;
    InitKeyBindingSet(view);
    CommandToView(view, c);
    // The released key 44 takes the first place and the not-held key 20 the second, so the lower
    // code does not come first when the triggers differ.
    EXPECT_EQ(view.bindings[0].code, 44);
    EXPECT_EQ(view.bindings[0].triggerKind, 1);
    EXPECT_EQ(view.bindings[1].code, 20);
    EXPECT_EQ(view.bindings[1].triggerKind, 3);
    EXPECT_EQ(view.bindings[4].code, 3);
    EXPECT_EQ(view.bindings[4].triggerKind, 0);
    EXPECT_EQ(view.bindings[5].code, 5);
    EXPECT_EQ(view.bindings[2].code, -1);  // no mouse flag

    // The view saved back as an entry gives the same sets again.
    KeyConfigEntry e{};
    e.actionId = 1;
    KeyConfigSlot* slots[6] = {&e.keyboard[0], &e.keyboard[1], &e.mouse[0], &e.mouse[1], &e.pad[0], &e.pad[1]};
    for (uint32_t i = 0; i < 6; ++i) {
        // Empty bindings hold -1, which would turn into code 255 in the byte-sized slot. Skipping
        // them leaves the zeroed slot disabled.
        if (view.bindings[i].code >= 0) {
            *slots[i] = {static_cast<uint8_t>(view.bindings[i].code), static_cast<uint8_t>(view.bindings[i].triggerKind), 1};
        }
    }
    INPUT_CMD_INFO back;
    BuildKeyConfigCommand(back, e, 0);
    // Key 110 never reached the view, so the round trip is checked on the decoded inputs only.
    EXPECT_EQ(back.padPressed, c.padPressed);
    EXPECT_TRUE(back.keyReleased.Test(44));
    EXPECT_TRUE(back.keyNotHeld.Test(20));

    KeyBindingSet user;
    InitKeyBindingSet(user);
    // A user entry keeps its slot positions and is not packed: the second mouse slot lands in
    // binding 3 although the first one is off. Compare binding 1, where key 9 has a code but is
    // not enabled.
    UserEntryToView(user, Entry(1, 0, {{30, 5, 1}, {9, 0, 0}, kOff, {2, 4, 1}, kOff, {7, 2, 1}}));
    EXPECT_EQ(user.bindings[0].code, 30);
    EXPECT_EQ(user.bindings[0].triggerKind, 5);
    EXPECT_EQ(user.bindings[1].code, -1);  // not enabled
    EXPECT_EQ(user.bindings[3].triggerKind, 4);
    EXPECT_EQ(user.bindings[5].code, 7);

    INPUT_CMD_INFO mouse{};
    mouse.flags = varo::INPUT_CMD_HAS_MOUSE | varo::INPUT_CMD_REPEAT;
    mouse.mouseHeld = 0x2;
    // The view still holds the bindings of the user entry, so it is reset before the command is
    // written into it.
    InitKeyBindingSet(user);
    CommandToView(user, mouse);
    // A lone held button goes to the second mouse binding and leaves the first at -1, so code that
    // reads a view must not stop at the first empty place. Mask 0x2 is button code 1, and the
    // repeat flag turns the held trigger into kind 5.
    EXPECT_EQ(user.bindings[2].code, -1);
    EXPECT_EQ(user.bindings[3].code, 1);
    EXPECT_EQ(user.bindings[3].triggerKind, 5);
}

TEST(KeyConfigBitsTest, PopLowest) {
    // Each call returns the lowest set bit inside the range and removes it from the mask, so
    // repeated calls walk the bits upwards until -1 reports that none is left.
    uint32_t pad = (1u << 29) | (1u << 4) | 1u;
    EXPECT_EQ(PopLowestBit29(pad), 0);
    EXPECT_EQ(PopLowestBit29(pad), 4);
    EXPECT_EQ(PopLowestBit29(pad), -1);  // bit 29 lies outside
    // Only the five low bits count for the mouse: 0x10 is bit 4, while 0xE0 sets bits 5 to 7,
    // which must never be returned.
    uint8_t mouse = 0xE0 | 0x10;
    EXPECT_EQ(PopLowestBit5(mouse), 4);
    EXPECT_EQ(PopLowestBit5(mouse), -1);
    varo::KEY_BITMAP keys{};
    keys.Set(104);
    // Key 105 fits in the bitmap but is one past the last decoded key, so the second call answers
    // -1 although the bit was set.
    keys.Set(105);
    EXPECT_EQ(PopLowestKey(keys), 104);
    EXPECT_EQ(PopLowestKey(keys), -1);
    // Index 1 has the name "pad2", while index 0 has none and yields a zero hash.
    EXPECT_EQ(GetPadInputCtrlName(1), "pad2"_h);
    EXPECT_EQ(GetPadInputCtrlName(0), 0u);
}

TEST(SystemOptionRulesTest, VoiceLanguageAndFrameSync) {
    // Options 0 and 1 decide on their own, whatever the second argument says. Option 2 hands the
    // decision to it: 0 gives false and 1 gives true.
    EXPECT_TRUE(IsVoiceLanguageEnglishFor(0, 0));
    EXPECT_FALSE(IsVoiceLanguageEnglishFor(1, 1));
    EXPECT_FALSE(IsVoiceLanguageEnglishFor(2, 0));
    EXPECT_TRUE(IsVoiceLanguageEnglishFor(2, 1));
    // The interval falls as the option rises: 0 gives 2, 1 gives 1 and 2 gives 0.
    EXPECT_EQ(GetFrameSyncIntervalFor(0), 2);
    EXPECT_EQ(GetFrameSyncIntervalFor(1), 1);
    EXPECT_EQ(GetFrameSyncIntervalFor(2), 0);
    EXPECT_EQ(GetShadowMapSizeOfQualityFor(3), 0);
}

class KeyAssignInstallTest : public ::testing::Test {
protected:
    // Sets up one resource with two default commands and a live control made from it. Allocations
    // for the temporary area and the input timers go to m_input, apart from the root's allocator,
    // so the tests can count the blocks that key assignment leaves behind.
    void SetUp() override {
        // The root's areas stay; the input timers and the command block come from their own.
        m_areas.emplace(Areas{{3, &m_data.alloc},
                              {7, &m_data.alloc},
                              {14, &m_data.alloc},
                              {varo::kAreaTemporary, &m_input},
                              {varo::kInputTimerAllocatorId, &m_input}});
        // The registry holds one current list for the whole process. The earlier one is kept so
        // TearDown can put it back for other tests.
        m_previousList = varo::TResListRegistry<varo::CResInputCtrl>::SetCurrentList(&m_resources);
        ASSERT_TRUE(m_resources.CreateResourceList(varo::kAreaConstant, 4));
        ASSERT_TRUE(varo::GetInputCtrlList().Create(varo::kAreaConstant, 4, true));
        varo::GetInputOverrideManager().SetAllocatorId(varo::kAreaConstant);
        // The defaults are jump on pad bit 3 and dash on bit 4. Both are pushed before SetData
        // receives the array's address, since a later push could move the array.
        m_defaults.push_back(Command("jump"_h, 0, 3));
        m_defaults.push_back(Command("dash"_h, 0, 4));
        varo::CResInputCtrl* field = Resources().FindOrAdd(kFieldSet);
        ASSERT_TRUE(field->SetData({kFieldSet, 1, 0, 2, m_defaults.data()}));
        field->AddRef();
        m_control = varo::GetInputCtrlList().Insert(varo::kInputTimerAllocatorId, kFieldSet, field);
        ASSERT_NE(m_control, nullptr);
    }
    // Replacements go first, then the controls that may use them, then the resources the controls
    // were made from. The live block count is only meaningful after all three, when every timer
    // block has to be back in m_input.
    void TearDown() override {
        varo::GetInputOverrideManager().RemoveAllInputOverrides();
        varo::GetInputCtrlList().Release();
        m_resources.Release();
        varo::TResListRegistry<varo::CResInputCtrl>::SetCurrentList(m_previousList);
        EXPECT_EQ(m_input.LiveBlocks(), 0u);
        // Ending a scope clears every area: the root's come back for its own shutdown.
        m_areas.reset();
        m_rootAreas.emplace(Areas{{3, &m_data.alloc}, {7, &m_data.alloc}, {14, &m_data.alloc}});
    }
    using Areas = std::initializer_list<std::pair<uint8_t, varo::IAllocator*>>;
    varo::TResList<varo::CResInputCtrl>& Resources() { return m_resources; }
    static INPUT_CMD_INFO Command(uint32_t action, uint32_t alias, uint32_t padPressedBit) {
        INPUT_CMD_INFO c{};
        c.actionHash = action;
        c.aliasHash = alias;
        c.flags = varo::INPUT_CMD_HAS_PAD;
        c.padPressed = 1u << padPressedBit;
        return c;
    }
    // Reads the commands the control currently works with, which come from its replacement if it
    // has one and from the resource's defaults otherwise. An action that is not there gives null,
    // so callers that dereference the result ask only for actions in the active layout.
    const INPUT_CMD_INFO* Installed(uint32_t action) {
        uint32_t n = 0;
        const INPUT_CMD_INFO* commands = m_control->GetCommands(&n);
        for (uint32_t i = 0; i < n; ++i) {
            if (commands[i].actionHash == action) return &commands[i];
        }
        return nullptr;
    }

    std::optional<varo::test::AllocatorTableScope> m_rootAreas;  // outlives the root
    test::PlayDataRootFixture m_data;
    varo::test::TestAllocator m_input{"INPUT"};
    std::optional<varo::test::AllocatorTableScope> m_areas;
    std::vector<INPUT_CMD_INFO> m_defaults;
    varo::TResList<varo::CResInputCtrl> m_resources;
    varo::TResList<varo::CResInputCtrl>* m_previousList = nullptr;
    varo::CInputCtrl* m_control = nullptr;
};

TEST_F(KeyAssignInstallTest, SavedMapBecomesTheControlsReplacement) {
    KeyConfigMap map{};
    map.inputCtrlSetId = kFieldSet;
    // The entry sits in place 5 with the places before it empty: entries are found by their
    // action, not by being packed at the front.
    map.entries[5] = Entry("jump"_h, 0, {kOff, kOff, kOff, kOff, {9, 0, 1}});
    EXPECT_EQ(ApplyKeyConfig(map), 0u);  // not in use
    map.inUse = 1;
    KeyConfigMap empty = map;
    empty.entries[5] = KeyConfigEntry{};
    EXPECT_EQ(ApplyKeyConfig(empty), 0u);  // no entries

    KeyBindingSet view;
    GetKeyAssignView(view, map, "dash"_h, 0);  // no user entry: the default command
    EXPECT_EQ(view.bindings[4].code, 4);
    GetKeyAssignView(view, map, "jump"_h, 0);
    EXPECT_EQ(view.bindings[4].code, 9);
    GetKeyAssignView(view, map, "none"_h, 0);
    EXPECT_EQ(view.bindings[4].code, -1);

    EXPECT_EQ(ApplyKeyConfig(map), kFieldSet);
    // The replacement merges both sources: jump takes the saved pad code 9, and dash, which has no
    // entry, keeps its default bit 4.
    ASSERT_NE(m_control->GetOverride(), nullptr);
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 9);
    EXPECT_EQ(Installed("dash"_h)->padPressed, 1u << 4);
    map.entries[5].pad[0].code = 11;
    EXPECT_EQ(ApplyKeyConfig(map), kFieldSet);  // the old object goes, a new one is installed
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 11);
    EXPECT_EQ(m_input.LiveBlocks(), 1u);  // the control's timers; no command block is kept

    // A map for a set without a resource is refused with 0, and the replacement already installed
    // on the field control stays.
    KeyConfigMap unknown = map;
    unknown.inputCtrlSetId = "OTHER"_h;
    EXPECT_EQ(ApplyKeyConfig(unknown), 0u);
    EXPECT_NE(m_control->GetOverride(), nullptr);

    ResetKeyAssign(kFieldSet);
    EXPECT_EQ(m_control->GetOverride(), nullptr);
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 3);
    ResetKeyAssign(kFieldSet);  // nothing to drop
    // Resetting removes the replacement from the manager as well as from the control, so nothing
    // remains that a control made later could pick up.
    EXPECT_EQ(varo::GetInputOverrideManager().FindInputOverride(kFieldSet), nullptr);

    EXPECT_TRUE(ClearKeyAssignment(map, "jump"_h, 0));
    // The first call removed the entry, so there is no longer a match and the answer is false.
    EXPECT_FALSE(ClearKeyAssignment(map, "jump"_h, 0));
    EXPECT_EQ(map.entries[5].pad[0].enabled, 0);
    // Place 7 carries a sub-id as well, and clearing the whole map has to wipe it without being
    // given any action or sub-id.
    map.entries[7] = Entry("dash"_h, 2, {{1, 0, 1}});
    ClearKeyConfig(map);
    EXPECT_EQ(map.entries[7].actionId, 0u);
    EXPECT_EQ(map.entries[7].keyboard[0].enabled, 0);
}

TEST_F(KeyAssignInstallTest, AlternativeLayoutsFromTheTable) {
    std::vector<INPUT_CMD_INFO> layout{Command("jump"_h, 0, 12)};
    std::vector<INPUT_KEY_ASSIGN_INFO> records{{10, kFieldSet, 1, layout.data()}, {20, "OTHER"_h, 1, layout.data()}};
    auto& table = *m_data.Root().GetTable<GDSInputKeyAssign>(GameDataSlot::InputKeyAssignConfig);
    // The table is still empty and not marked loaded here, and the call has to answer 0 rather
    // than search it.
    EXPECT_EQ(ChangeKeyAssign(10), 0u);  // not loaded
    table.m_assigns.Init(records.data(), 2);
    table.m_assigns.SortOnce();
    table.MarkLoaded(nullptr, 0);

    // No record has the id 30. Record 20 does exist, but its set has no resource, and both cases
    // give the same 0.
    EXPECT_EQ(ChangeKeyAssign(30), 0u);
    EXPECT_EQ(ChangeKeyAssign(20), 0u);  // no resource for its set
    EXPECT_EQ(ChangeKeyAssign(10), kFieldSet);
    const varo::InputOverrideSet* first = m_control->GetOverride();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 12);
    EXPECT_EQ(ChangeKeyAssign(10), kFieldSet);  // rebuilt in place
    // Applying the same record again keeps the address of the replacement and a list count of 1,
    // so repeated changes do not pile up objects.
    EXPECT_EQ(m_control->GetOverride(), first);
    EXPECT_EQ(varo::GetInputOverrideSetList().GetCount(), 1u);

    // The table points at the local vectors, so it is emptied before they go out of scope.
    table.m_assigns.Clear();
}

TEST_F(KeyAssignInstallTest, SchemesReadTheSystemSaveDatasMaps) {
    CSystemSaveData& system = m_data.Data().systemSaveData;
    // Scheme 3 has no map. ApplySavedKeyAssign relies on the same limit and returns false for it
    // at the end of this test.
    EXPECT_EQ(GetKeyConfigMap(3), nullptr);
    KeyConfigMap* rpg = GetKeyConfigMap(0);
    // The two calls return different pointer types, so the addresses are compared as void
    // pointers. Being equal, they show that the scheme edits the save's own memory and not a copy.
    ASSERT_EQ(static_cast<void*>(rpg), static_cast<void*>(system.GetKeyConfigMap(0)));
    EXPECT_EQ(rpg->inputCtrlSetId, "RPG_CTRL"_h);
    // Only the field set has a resource and a control in this fixture, so scheme 0 is redirected
    // to it.
    rpg->inputCtrlSetId = kFieldSet;

    // What the options menu stores through the system save data is what the scheme shows.
    SYS_KEY_ASSIGNMENT stored;
    stored.mapKind = 0;
    stored.actionHash = "jump"_h;
    stored.chain[0] = {7, kKeyTriggerPressed, 0};  // pad
    ASSERT_TRUE(system.StoreKeyAssignment(stored));
    KeyBindingSet view;
    // This overload takes the scheme number instead of a map. The stored pad code 7 appears in
    // binding 4, the first pad place.
    GetKeyAssignView(view, 0u, "jump"_h, 0);
    EXPECT_EQ(view.bindings[4].code, 7);
    GetKeyAssignView(view, 0u, "dash"_h, 0);  // the set's default command
    EXPECT_EQ(view.bindings[4].code, 4);

    EXPECT_TRUE(ApplySavedKeyAssign(0));
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 7);
    // A map with no entries fails, and the set goes back to its default layout.
    EXPECT_TRUE(ClearKeyAssignment(0u, "jump"_h, 0));
    EXPECT_FALSE(ApplySavedKeyAssign(0));
    EXPECT_EQ(m_control->GetOverride(), nullptr);
    EXPECT_FALSE(ApplySavedKeyAssign(3));
}

TEST_F(KeyAssignInstallTest, ScriptCommandsChangeResetAndReleaseControls) {
    std::vector<INPUT_CMD_INFO> layout{Command("jump"_h, 0, 12)};
    std::vector<INPUT_KEY_ASSIGN_INFO> records{{10, kFieldSet, 1, layout.data()}};
    auto& table = *m_data.Root().GetTable<GDSInputKeyAssign>(GameDataSlot::InputKeyAssignConfig);
    table.m_assigns.Init(records.data(), 1);
    table.m_assigns.SortOnce();
    table.MarkLoaded(nullptr, 0);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    // Calls the command by its name hash through Lua; args is either empty or starts with a comma.
    // Clearing the stack first means that lua_gettop afterwards counts only what the chunk
    // returned. The result is true only for exactly one value that Lua treats as true.
    auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) == 1 && lua_toboolean(L, 1) != 0;
    };
    const std::string set = ", " + std::to_string(kFieldSet);

    EXPECT_FALSE(run("CMND_CHANGE_KEY_ASSIGN", ""));  // the id is missing
    EXPECT_TRUE(run("CMND_CHANGE_KEY_ASSIGN", ", 99"));  // an unknown record changes nothing
    EXPECT_EQ(m_control->GetOverride(), nullptr);
    EXPECT_TRUE(run("CMND_CHANGE_KEY_ASSIGN", ", 10"));
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 12);
    // The system data's scheme for that set has nothing stored: the set goes back to its default.
    GetKeyConfigMap(0)->inputCtrlSetId = kFieldSet;
    // Without a scheme number the command fails before it touches anything, so the layout from
    // record 10 stays installed. With 0 it runs and drops that layout.
    EXPECT_FALSE(run("CMND_SET_KEY_ASSIGN_SYSTEM_DATA_SAFE", ""));
    EXPECT_NE(m_control->GetOverride(), nullptr);
    EXPECT_TRUE(run("CMND_SET_KEY_ASSIGN_SYSTEM_DATA_SAFE", ", 0"));
    EXPECT_EQ(m_control->GetOverride(), nullptr);
    EXPECT_TRUE(run("CMND_CHANGE_KEY_ASSIGN", ", 10"));
    EXPECT_TRUE(run("CMND_RESET_KEY_ASSIGN", set));
    EXPECT_EQ(m_control->GetOverride(), nullptr);

    EXPECT_TRUE(run("CMND_RELEASE_INPUT_CTRL", ", 12345"));  // no such control
    EXPECT_TRUE(run("CMND_RELEASE_INPUT_CTRL", set));
    EXPECT_EQ(varo::GetInputCtrlList().Find(kFieldSet), nullptr);
    EXPECT_TRUE(run("CMND_RELEASE_INPUT_CTRL", set));  // already gone
    // The command has destroyed the control, so the fixture's pointer is cleared to keep it from
    // being used again.
    m_control = nullptr;
    lua_close(L);
    table.m_assigns.Clear();
}

// A script makes a set's control once: only for a loaded mapping, at the script priority, and a
// layout already built for the set takes effect on the new control.
TEST_F(KeyAssignInstallTest, ScriptCommandCreatesAControlOnceForALoadedMapping) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    // The answer: the pushed bool, or the dispatch's own when the command pushed nothing.
    auto run = [&](const std::string& args, bool* answer) {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash("CMND_CREATE_INPUT_CTRL")) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        *answer = lua_gettop(L) == 1 && lua_toboolean(L, 1) != 0;
        return lua_gettop(L) == 1;
    };
    bool made = true;
    EXPECT_TRUE(run("", &made));
    EXPECT_FALSE(made);  // the set is missing
    EXPECT_TRUE(run(", " + std::to_string(kFieldSet), &made));
    EXPECT_FALSE(made);  // the set already has its control
    EXPECT_TRUE(run(", 0", &made));
    EXPECT_FALSE(made);
    EXPECT_TRUE(run(", 4242", &made));  // no mapping of that key
    EXPECT_FALSE(made);

    // The field control goes; a layout built meanwhile is taken by the control made again.
    std::vector<INPUT_CMD_INFO> layout{Command("jump"_h, 0, 12)};
    ASSERT_TRUE(varo::GetInputCtrlList().Remove(kFieldSet));
    // Remove has ended the control's life, so the old pointer is dropped until Find supplies the
    // new one.
    m_control = nullptr;
    // The replacement is built from the resource while no control exists for the set. It stays
    // with the manager, and the control created next must pick up this same object.
    varo::InputOverrideSet* replacement =
        varo::GetInputOverrideManager().ApplyInputOverride(Resources().FindByHash(kFieldSet), layout.data(), 1);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(run(", " + std::to_string(kFieldSet), &made));
    EXPECT_TRUE(made);
    m_control = varo::GetInputCtrlList().Find(kFieldSet);
    ASSERT_NE(m_control, nullptr);
    EXPECT_EQ(m_control->GetPriority(), 36);
    EXPECT_EQ(m_control->GetOverride(), replacement);
    EXPECT_EQ(Installed("jump"_h)->padPressed, 1u << 12);
    EXPECT_TRUE(run(", " + std::to_string(kFieldSet), &made));
    EXPECT_FALSE(made);  // made once
    lua_close(L);
}

TEST_F(KeyAssignInstallTest, OptionQueriesReadTheSystemOptions) {
    CSystemSaveData& system = m_data.Data().systemSaveData;
    struct Case {
        uint8_t frameRate;
        bool below2;
        int32_t interval;
    };
    // The value 200 stands for an option byte outside the known choices; it behaves like 2, with
    // interval 0.
    for (const Case& c : {Case{0, true, 2}, Case{1, true, 1}, Case{2, false, 0}, Case{200, false, 0}}) {
        system.m_FrameRate = c.frameRate;
        EXPECT_EQ(IsFrameRateOptionBelow2(), c.below2) << int{c.frameRate};
        EXPECT_EQ(GetFrameSyncInterval(), c.interval) << int{c.frameRate};
    }
    system.m_VoiceLanguage = 0;
    EXPECT_TRUE(IsVoiceLanguageEnglish());
    system.m_VoiceLanguage = 1;
    EXPECT_FALSE(IsVoiceLanguageEnglish());
    for (uint8_t quality : {0, 1, 2, 3, 255}) {
        system.m_ShadowQuality = quality;
        // The query must agree with the plain rule for every stored byte tried, including 255, so
        // an unexpected quality cannot lead outside the known sizes.
        EXPECT_EQ(GetShadowMapSizeOfQuality(), GetShadowMapSizeOfQualityFor(quality));
    }
    system.m_ShadowQuality = 9;
    EXPECT_EQ(GetShadowMapSizeOfQuality(), 0);
}

}  // namespace
}  // namespace vesk
