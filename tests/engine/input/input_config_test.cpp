// The input configuration reader: controls and their commands in file order, action bits given,
// found or shared, every condition kind, the entries it refuses, both file forms, damaged images,
// memory failures, and the start-up's resources made from the file.
#include "engine/input/input_config.h"

#include <gtest/gtest.h>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "tools/cfgwriter/writer.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Writes small configuration files with cfgw::Writer, loads them with InputConfig::Load and
// compares the resulting controls and commands field by field. Entries work in sequence: a control
// entry opens a control, a command entry starts a command in it, and the condition entries that
// follow fill that command. Load builds its result in a scratch area which Free gives back, so a
// test that loads more than once calls Free in between. The destructor frees once more and checks
// for leftover blocks. The last test follows the same data into resources kept in the constant
// area.
class InputConfigTest : public ::testing::Test {
protected:
    InputConfigTest() : areas({{kInputConfigAreaId, &scratch}, {kAreaConstant, &constant}}) {}
    ~InputConfigTest() override {
        InputConfig::Free(&result);
        EXPECT_EQ(scratch.LiveBlocks(), 0u) << "everything the reader built goes back";
    }
    uint32_t Load(const cfgw::Writer& w, bool text = false) {
        if (text) {
            const std::optional<std::string> form = w.BuildText();
            EXPECT_TRUE(form.has_value());
            image.assign(form->begin(), form->end());
        } else {
            image = w.Build();
        }
        return InputConfig::Load(&result, image.data(), static_cast<uint32_t>(image.size()));
    }
    const INPUT_CMD_INFO& Command(uint32_t control, uint32_t index) {
        EXPECT_LT(control, result.count);
        EXPECT_LT(index, result.controls[control].commandCount);
        return result.controls[control].commands[index];
    }

    test::TestAllocator scratch{"TEMPORARY"};
    test::TestAllocator constant{"CONSTANT"};
    // Declared after both allocators, so it is built once they exist and destroyed before them;
    // moving it up would leave it referring to objects not yet built.
    test::AllocatorTableScope areas;
    std::vector<uint8_t> image;
    InputConfigResult result;
};

// Two controls; the first with commands of every condition kind.
cfgw::Writer SampleFile() {
    cfgw::Writer w;
    // The values after the priority are group numbers, taken modulo 64. The negative one adds no
    // bit, so the mask comes out as 1 << 1 = 0x2.
    w.Entry("INPUT_CTRL_BGN").Str("FIELD").Int(10).Int(1).Int(-3).Int(65);  // bits 1 and 65 % 64 = 1
    w.Entry("INPUT_CMD_BGN").Str("CMD_ENTER");  // bit 0, pad 0
    // The first value is the kind of condition and the second the pad bit: kind 0 fills padPressed
    // with bit 13, and kind 3 in the next entry fills padNotHeld with bit 4.
    w.Entry("INPUT_PAD_INFO").Int(0).Int(13);
    w.Entry("INPUT_PAD_INFO").Int(3).Int(4);
    w.Entry("INPUT_ARIAS_NAME").Str("ENTER_ALIAS");
    w.Entry("INPUT_CMD_END");
    w.Entry("INPUT_CMD_BGN").Str("CMD_MOVE").Int(1).Int(5);  // pad 1, bit 5
    // Kind 4 is an analog condition: the comparator, the axis, then the values it compares with.
    w.Entry("INPUT_PAD_INFO").Int(4).Int(6).Int(0).Float(-0.2f).Float(0.2f).Float(1.0f);
    w.Entry("INPUT_PAD_INFO").Int(4).Int(3).Int(1).Float(0.5f);  // four values: second 0
    w.Entry("INPUT_CMD_BGN").Str("CMD_ENTER");  // the same name: bit 0 and pad 0 of the first
    w.Entry("INPUT_KEYBOARD_INFO").Int(0).Int(39);
    w.Entry("INPUT_KEYBOARD_INFO").Int(5).Int(9);
    // Bits 0 and 5 are taken by CMD_ENTER and CMD_MOVE, which leaves 1 as the lowest free one.
    w.Entry("INPUT_CMD_BGN").Str("CMD_NEXT");  // the lowest free bit: 1
    w.Entry("INPUT_MOUSE_INFO").Int(2).Int(0);
    // The checks expect comparator 5 for this wheel condition, a number the entry does not
    // contain, so the reader converts what it finds instead of copying it.
    w.Entry("INPUT_MOUSE_INFO").Int(4).Int(0).Int(7).Float(1.0f).Float(10.0f);
    w.Entry("INPUT_CTRL_END");
    w.Entry("INPUT_CTRL_BGN").Str("MENU").Int(5);  // a name and a priority: no group bits
    w.Entry("INPUT_CMD_BGN").Str("CMD_CANCEL").Int(0).Int(63);
    w.Entry("INPUT_PAD_INFO").Int(5).Int(14);
    w.Entry("INPUT_CTRL_END");
    return w;
}

TEST_F(InputConfigTest, ControlsCommandsAndConditionsInFileOrder) {
    // Both forms have to give identical results. The Free at the end of the round is needed
    // because the next Load fills the same result.
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        ASSERT_EQ(Load(SampleFile(), text), 2u);
        const INPUT_CTRL_RECORD& field = result.controls[0];
        EXPECT_EQ(field.nameHash, CalcNameHash("FIELD"));
        EXPECT_EQ(field.priority, 10);
        EXPECT_EQ(field.groupMask, 0x2u);
        ASSERT_EQ(field.commandCount, 4u);

        const INPUT_CMD_INFO& enter = Command(0, 0);
        EXPECT_EQ(enter.actionHash, CalcNameHash("CMD_ENTER"));
        EXPECT_EQ(enter.aliasHash, CalcNameHash("ENTER_ALIAS"));
        EXPECT_EQ(enter.actionBit, 0);
        EXPECT_EQ(enter.padPressed, 1u << 13);
        EXPECT_EQ(enter.padNotHeld, 1u << 4);
        EXPECT_EQ(enter.flags, INPUT_CMD_HAS_PAD);

        const INPUT_CMD_INFO& move = Command(0, 1);
        EXPECT_EQ(move.padNumber, 1);
        EXPECT_EQ(move.actionBit, 5);
        ASSERT_EQ(move.analogCount, 2);
        EXPECT_EQ(move.analog[0].comparator, 6);
        EXPECT_EQ(move.analog[0].second, 0.2f);
        EXPECT_EQ(move.analog[1].axis, 1);
        EXPECT_EQ(move.analog[1].second, 0.0f);
        // Held and analog conditions set the repeat flag. CMD_ENTER above has only a pressed and a
        // not-held condition and goes without it.
        EXPECT_EQ(move.flags, INPUT_CMD_HAS_PAD | INPUT_CMD_REPEAT);

        const INPUT_CMD_INFO& enterKeys = Command(0, 2);
        // Repeating a name makes a record of its own, which shares the action bit of the first.
        EXPECT_EQ(enterKeys.actionBit, 0);
        EXPECT_EQ(enterKeys.padNumber, 0);
        EXPECT_TRUE(enterKeys.keyPressed.Test(39));
        // Keys count from the top bit of each byte: 9 / 8 = 1 picks the byte and 9 % 8 = 1 the
        // bit, 0x80 >> 1 = 0x40.
        EXPECT_EQ(enterKeys.keyHeld.bytes[1], 0x40) << "key 9: bit 0x40 of byte 1";
        EXPECT_EQ(enterKeys.flags, INPUT_CMD_HAS_KEYBOARD | INPUT_CMD_REPEAT);

        const INPUT_CMD_INFO& next = Command(0, 3);
        EXPECT_EQ(next.actionBit, 1);
        EXPECT_EQ(next.mouseHeld, 1);
        EXPECT_EQ(next.hasWheel, 1);
        EXPECT_EQ(next.wheel.comparator, 5);
        EXPECT_EQ(next.wheel.first, 1.0f);
        EXPECT_EQ(next.wheel.second, 10.0f);

        EXPECT_EQ(result.controls[1].groupMask, 0u);
        EXPECT_EQ(Command(1, 0).actionBit, 63);
        EXPECT_EQ(Command(1, 0).padHeld, 1u << 14);
        EXPECT_EQ(Command(1, 0).flags, INPUT_CMD_HAS_PAD | INPUT_CMD_REPEAT);
        InputConfig::Free(&result);
    }
}

TEST_F(InputConfigTest, RefusedEntriesLeaveNoTrace) {
    struct Case {
        const char* why;
        void (*entry)(cfgw::Writer&);
    };
    const Case cases[] = {
        {"no values", [](cfgw::Writer& w) { w.Entry("INPUT_PAD_INFO"); }},
        {"unknown pad kind", [](cfgw::Writer& w) { w.Entry("INPUT_PAD_INFO").Int(6).Int(1); }},
        {"pad bit 32", [](cfgw::Writer& w) { w.Entry("INPUT_PAD_INFO").Int(2).Int(32); }},
        {"key 105", [](cfgw::Writer& w) { w.Entry("INPUT_KEYBOARD_INFO").Int(2).Int(105); }},
        {"keyboard kind 4", [](cfgw::Writer& w) { w.Entry("INPUT_KEYBOARD_INFO").Int(4).Int(1); }},
        {"mouse kind 5", [](cfgw::Writer& w) { w.Entry("INPUT_MOUSE_INFO").Int(5).Int(1); }},
        {"action bit 64", [](cfgw::Writer& w) { w.Entry("INPUT_CMD_BGN").Str("CMD_X").Int(0).Int(64); }},
        {"a control of one value", [](cfgw::Writer& w) { w.Entry("INPUT_CTRL_BGN").Str("LONE"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cfgw::Writer w;
        w.Entry("INPUT_CTRL_BGN").Str("C").Int(1);
        w.Entry("INPUT_CMD_BGN").Str("CMD_A");
        // The refused entry comes while CMD_A is the current command, so a condition taken by
        // mistake would show in its fields. A refused command or control must not add to the
        // counts either, nor close the control that is open.
        c.entry(w);
        w.Entry("INPUT_CTRL_END");
        ASSERT_EQ(Load(w), 1u);
        ASSERT_EQ(result.controls[0].commandCount, 1u);
        const INPUT_CMD_INFO& a = Command(0, 0);
        EXPECT_EQ(a.flags, 0);
        EXPECT_EQ(a.padHeld | a.padPressed, 0u);
        EXPECT_FALSE(a.keyHeld.Any());
        InputConfig::Free(&result);
    }
}

TEST_F(InputConfigTest, EntriesOutsideAControlOrItsCommandsAreRefused) {
    cfgw::Writer w;
    w.Entry("INPUT_CMD_BGN").Str("CMD_EARLY");  // before any control
    w.Entry("INPUT_CTRL_BGN").Str("C").Int(1);
    w.Entry("INPUT_PAD_INFO").Int(2).Int(1);  // before the control's first command
    w.Entry("INPUT_CMD_BGN").Str("CMD_A");
    for (int i = 0; i < 7; ++i) w.Entry("INPUT_PAD_INFO").Int(4).Int(5).Int(0).Float(0.1f * i);  // a 7th: refused
    w.Entry("INPUT_CTRL_END");
    w.Entry("INPUT_CMD_BGN").Str("CMD_LATE");  // the control is closed
    w.Entry("INPUT_PAD_INFO").Int(2).Int(1);
    w.Entry("INPUT_CTRL_END");
    ASSERT_EQ(Load(w), 1u);
    ASSERT_EQ(result.controls[0].commandCount, 1u);
    EXPECT_EQ(Command(0, 0).analogCount, 6);
    // Kind 2 with bit 1 would set 0x2 here, so zero shows that neither the pad entry before the
    // first command nor the one after the control's end reached CMD_A.
    EXPECT_EQ(Command(0, 0).padHeld, 0u);
}

TEST_F(InputConfigTest, AllSixtyFourBitsTakenRefusesANewName) {
    cfgw::Writer w;
    w.Entry("INPUT_CTRL_BGN").Str("C").Int(1);
    // No bit is given, so each name gets the lowest free one and CMD_i ends up with bit i.
    for (int i = 0; i < 64; ++i) w.Entry("INPUT_CMD_BGN").Str("CMD_" + std::to_string(i));
    w.Entry("INPUT_CMD_BGN").Str("CMD_ONE_TOO_MANY");
    w.Entry("INPUT_CMD_BGN").Str("CMD_7");  // a known name still shares its bit
    w.Entry("INPUT_CTRL_END");
    ASSERT_EQ(Load(w), 1u);
    // 64 names plus the repeated CMD_7 make 65; the name that found no free bit gets no record, so
    // CMD_7 sits at index 64.
    ASSERT_EQ(result.controls[0].commandCount, 65u);
    EXPECT_EQ(Command(0, 63).actionBit, 63);
    EXPECT_EQ(Command(0, 64).actionHash, CalcNameHash("CMD_7"));
    EXPECT_EQ(Command(0, 64).actionBit, 7);
}

TEST_F(InputConfigTest, DamagedImagesAndMemoryFailures) {
    const std::vector<uint8_t> good = SampleFile().Build();
    // The result of a cut image is left open, since the controls before the cut may still load.
    // What counts is that Load returns and that Free can clean up whatever was built.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        InputConfig::Load(&result, good.data(), static_cast<uint32_t>(cut));  // never reads past the cut
        InputConfig::Free(&result);
    }
    EXPECT_EQ(InputConfig::Load(&result, nullptr, 10), 0u);
    cfgw::Writer empty;
    EXPECT_EQ(Load(empty), 0u);

    // Every allocation of the scratch area failing in turn: fewer controls, nothing leaked.
    for (uint32_t successes = 0; successes < 30; ++successes) {
        // With 0 the very first allocation fails, and each later round gets one allocation
        // further, so the clean-up is tried at every depth the count reaches. Failing is switched
        // off before the next round.
        scratch.FailAfter(successes);
        const uint32_t n = Load(SampleFile());
        EXPECT_LE(n, 2u);
        InputConfig::Free(&result);
        scratch.SetFailing(false);
    }
}

// This test leaves the fixture's result empty, so the scratch check in the destructor covers what
// the start-up itself read and had to give back.
TEST_F(InputConfigTest, StartUpMakesOneReferencedResourcePerControl) {
    TResList<CResInputCtrl>& list = TResListRegistry<CResInputCtrl>::GetGlobalList();
    ASSERT_TRUE(list.CreateResourceList(kAreaConstant, 1));
    const std::vector<uint8_t> file = SampleFile().Build();
    // The list holds one resource: the second control gets none and is skipped.
    EXPECT_EQ(CreateInputControlResources(file.data(), static_cast<uint32_t>(file.size())), 1u);
    CResInputCtrl* field = list.FindByHash(CalcNameHash("FIELD"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsLoaded());
    // The start-up itself holds this one reference; looking a resource up by its hash adds none.
    EXPECT_EQ(field->GetRefCount(), 1u);
    EXPECT_EQ(field->GetCommandCount(), 4u);
    EXPECT_EQ(field->GetData()->priority, 10);
    EXPECT_EQ(field->FindCommand(CalcNameHash("CMD_NEXT"))->actionBit, 1);
    EXPECT_EQ(field->FindCommand(CalcNameHash("CMD_NONE")), nullptr);
    EXPECT_EQ(field->GetAllocatorId(), kAreaConstant);
    // The size covers the control's header and its four commands together.
    EXPECT_EQ(field->GetDataSize(), sizeof(INPUT_CTRL_DATA) + 4 * sizeof(INPUT_CMD_INFO));
    // The list is global and outlives the fixture, so it has to give its memory back before the
    // constant allocator is checked and destroyed.
    list.Release();
    EXPECT_EQ(constant.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
