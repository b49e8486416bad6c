/*
 * Checks the built-in sequence commands by calling their handlers directly on a small hand-made
 * frame. Slot numbers lead to variables, temporaries, locals and arguments; commands read
 * operands, possibly through references to those slots, and write a destination, while jumps
 * change the frame's next instruction. Most tests look a handler up by number, run it and inspect
 * the destination, its return code and the next instruction. A counting allocator backs the frame,
 * so leaked blocks show up at teardown. Later tests hold the in-place execution path to the
 * handlers' results and check how command tables are sorted, chained and searched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_inline_commands.h"
#include "tests/support/expr_values.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using test::Flt;
using test::Int;
using test::Ref;
using test::Str;
using test::Uns;

// One frame over a one-function program: 4 object variables, 2 locals, 3 temporaries, 2
// program variables, labels "A" -> 5 and "B" -> 7 in a function of instructions [0, 10).
class SeqFrame : public ::testing::Test {
protected:
    // Declared ahead of scope and frame so that it is destroyed after them, as members go in
    // reverse order.
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kAreaTemporary}};
    SequenceLabel labels[3] = {};
    SequenceFunction function{};
    ExprValue programVars[2] = {};
    SequenceProgram program;
    ExprValue objectVars[4] = {};
    ExprValue result{};
    ExprContext frame;

    void SetUp() override {
        labels[0] = {0, "A"_h.value, 5, 0};
        labels[1] = {0, "B"_h.value, 7, 0};
        labels[2] = {0, "Far"_h.value, 11, 0};  // past the end: refused
        // Hash values do not follow the order in which the labels are written above, so the table
        // is sorted before the program gets it.
        SortByKey();
        function.start = 0;
        function.end = 10;
        function.labelCount = 3;
        function.localCount = 2;
        function.temporaryCount = 3;
        program.labels = labels;
        program.labelCount = 3;
        program.variables = programVars;
        program.variableCount = 2;
        ASSERT_TRUE(frame.Init(kAreaTemporary, nullptr, &program, &function, &result, nullptr, 0));
        frame.SetObjectVariables(objectVars, 4);
        frame.SetAllocatorId(kAreaTemporary);
    }
    // The fixture's own values are cleared by hand, but locals and temporaries are left to
    // Release. A test may therefore end with an owned string in slot 2000 and still reach zero
    // live blocks.
    void TearDown() override {
        for (ExprValue& v : objectVars) v.Clear();
        for (ExprValue& v : programVars) v.Clear();
        result.Clear();
        frame.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    void SortByKey() {
        std::sort(std::begin(labels), std::end(labels),
                  [](const SequenceLabel& a, const SequenceLabel& b) { return a.key < b.key; });
    }

    // Calls a built-in handler the way a step would, with the operands in one contiguous array. A
    // missing command is reported and gives -1, because the fatal gtest checks cannot be used in a
    // function that returns a value.
    int32_t Run(uint32_t number, ExprValue* dest, std::initializer_list<ExprValue> operands) {
        const SequenceCommandFn fn = SequenceCommandTable::Find(number, GetBuiltinSequenceCommands());
        EXPECT_NE(fn, nullptr) << number;
        if (fn == nullptr) return -1;
        std::vector<ExprValue> ops(operands);
        return fn(dest, frame, ops.data(), static_cast<uint32_t>(ops.size()));
    }
    ExprValue* Var(int32_t n) { return frame.GetSlot(n); }
};

// Number ranges pick the storage: 0 to 999 object variables, 1000 the result, from 1001
// temporaries, from 2000 locals, from 3000 arguments, from 4000 program variables. With three
// temporaries 1003 is the last valid one and 1004 gives null; 3000 is null because this function
// declares no arguments.
TEST_F(SeqFrame, SlotNumbering) {
    struct Case {
        int32_t number;
        ExprValue* expected;
    } cases[] = {
        {0, &objectVars[0]}, {3, &objectVars[3]},     {4, nullptr},
        {999, nullptr},      {1000, &result},         {1001, Var(1001)},
        {1004, nullptr},     {2000, Var(2000)},       {2002, nullptr},
        {3000, nullptr},     {4000, &programVars[0]}, {4001, &programVars[1]},
        {4002, nullptr},     {-1, nullptr},           {INT32_MIN, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(frame.GetSlot(c.number), c.expected) << c.number;
    // The rows for 1001 and 2000 compare a lookup with itself, so these checks add that the slots
    // exist and do not overlap.
    EXPECT_NE(Var(1001), nullptr);
    EXPECT_NE(Var(2001), nullptr);
    EXPECT_NE(Var(1001), Var(2000));
}

// An empty program and a zeroed function must still give a usable frame: the result slot works,
// while 2000 is null for want of locals.
TEST(SeqFrameBare, NoObjectVariablesAndNoLocals) {
    SequenceFunction fn{};
    SequenceProgram program;
    ExprContext frame;
    ExprValue result{};
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kAreaTemporary}};
    ASSERT_TRUE(frame.Init(kAreaTemporary, nullptr, &program, &fn, &result, nullptr, 0));
    ExprValue vars[255] = {};
    frame.SetObjectVariables(vars, 255);
    EXPECT_EQ(frame.GetSlot(999), nullptr);
    EXPECT_EQ(frame.GetSlot(254), &vars[254]);
    EXPECT_EQ(frame.GetSlot(1000), &result);
    EXPECT_EQ(frame.GetSlot(2000), nullptr);
    frame.Release();
    // The result variable still exists, but a released frame no longer hands it out.
    EXPECT_EQ(frame.GetSlot(1000), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(SeqFrame, ArgumentsAreAreaCopiesReleasedWithTheFrame) {
    // Takes over the fixture's labels, locals and temporaries, and differs only in declaring two
    // arguments.
    SequenceFunction callee = function;
    callee.argumentCount = 2;
    ExprValue owned{};
    ASSERT_TRUE(owned.MakeString(&frame, "arg"));
    ExprValue number = Int(4);
    ExprValue* args[3] = {&owned, &number, &number};
    ExprContext inner;
    // One argument for two declared is refused, while surplus ones are accepted and ignored. The
    // same context can be initialised again after the refusal.
    EXPECT_FALSE(inner.Init(kAreaTemporary, nullptr, &program, &callee, &result, args, 1));  // too few
    ASSERT_TRUE(inner.Init(kAreaTemporary, nullptr, &program, &callee, &result, args, 3));
    ExprValue* a0 = inner.GetSlot(3000);
    ASSERT_NE(a0, nullptr);
    EXPECT_EQ(a0->m_kind, kExprString | kExprAreaCopy);
    // The text was duplicated rather than shared, so the callee's argument does not depend on the
    // caller's string.
    EXPECT_NE(a0->m_data.p, owned.m_data.p);
    EXPECT_EQ(inner.GetSlot(3001)->m_data.i, 4);
    EXPECT_EQ(inner.GetSlot(3002), nullptr);  // passed but not declared
    // The copied argument is not cleared separately; Release has to give it back or the teardown
    // count fails.
    inner.Release();
    owned.Clear();
}

// A label is found by its text or by the unsigned hash of that text, and a reference is followed
// first. On success the next instruction becomes the label's target, 7 for "B" and 5 for "A".
TEST_F(SeqFrame, LabelJumps) {
    EXPECT_TRUE(frame.JumpToLabel(Str("B")));
    EXPECT_EQ(frame.GetNext(), 7);
    EXPECT_TRUE(frame.JumpToLabel(Uns("A"_h.value)));
    EXPECT_EQ(frame.GetNext(), 5);
    EXPECT_FALSE(frame.JumpToLabel(Int(static_cast<int32_t>("B"_h.value))));  // only kind word 2 is a key
    EXPECT_FALSE(frame.JumpToLabel(Str("Far")));  // target past the function end
    EXPECT_FALSE(frame.JumpToLabel(Str("Missing")));
    EXPECT_FALSE(frame.JumpToKey(0));
    // The four refused jumps above left the position of the last good one in place.
    EXPECT_EQ(frame.GetNext(), 5);
    // A reference operand names the variable holding the label.
    objectVars[1] = Str("B");
    EXPECT_TRUE(frame.JumpToLabel(Ref(1)));
    EXPECT_EQ(frame.GetNext(), 7);
}

TEST_F(SeqFrame, JumpCommands) {
    ExprValue* d = Var(1001);
    // Command 30 ends the step when it jumps: it returns the wait code, stores 1 and moves to 5,
    // the target of "A".
    EXPECT_EQ(Run(30, d, {Str("A"), Int(1)}), kSequenceWait);
    EXPECT_EQ(d->m_data.i, 1);
    EXPECT_EQ(frame.GetNext(), 5);
    d->SetInt(42);
    EXPECT_EQ(Run(30, d, {Str("B"), Int(0)}), kSequenceContinue);
    EXPECT_EQ(d->m_data.i, 42);  // false condition: nothing changes
    EXPECT_EQ(frame.GetNext(), 5);
    // Having no operands is not the same as a false condition: here the destination is cleared
    // instead of kept.
    EXPECT_EQ(Run(30, d, {}), kSequenceContinue);
    EXPECT_EQ(d->m_kind, kExprNone);

    EXPECT_EQ(Run(32, d, {Str("B")}), kSequenceContinue);  // no condition: jumps without waiting
    EXPECT_EQ(frame.GetNext(), 7);
    EXPECT_EQ(d->m_data.i, 1);
    // Unlike command 30, a false condition stores 0 here; the position stays at 7 in both designs.
    EXPECT_EQ(Run(32, d, {Str("A"), Int(0)}), kSequenceContinue);
    EXPECT_EQ(d->m_data.i, 0);
    EXPECT_EQ(frame.GetNext(), 7);
    // Command 33 turns the test round: condition 0 jumps to "A", and condition 1 below stays put
    // and stores 0.
    EXPECT_EQ(Run(33, d, {Str("A"), Int(0)}), kSequenceContinue);
    EXPECT_EQ(frame.GetNext(), 5);
    EXPECT_EQ(Run(33, d, {Str("B"), Int(1)}), kSequenceContinue);
    EXPECT_EQ(d->m_data.i, 0);
    EXPECT_EQ(Run(31, d, {Str("B"), Int(1)}), kSequenceContinue);  // two operands: key 0
    EXPECT_EQ(d->m_data.i, 0);
    EXPECT_EQ(frame.GetNext(), 5);
    EXPECT_EQ(Run(31, d, {Str("Nowhere")}), kSequenceContinue);
    EXPECT_EQ(d->m_data.i, 0);
}

// The return code is what steers the sequence, so each command is checked for its code and for
// what it does to the destination. The number 3 is put there beforehand to tell a cleared slot
// from an untouched one.
TEST_F(SeqFrame, FlowCommandsReturnTheirCodes) {
    ExprValue* d = Var(1001);
    d->SetInt(3);
    EXPECT_EQ(Run(10, d, {}), kSequenceWait);
    EXPECT_EQ(d->m_kind, kExprNone);
    // The result variable is passed as destination, so the operand of a return becomes the value
    // of the function; without an operand it is cleared.
    EXPECT_EQ(Run(11, &result, {Int(8)}), kSequenceReturn);
    EXPECT_EQ(result.m_data.i, 8);
    EXPECT_EQ(Run(11, &result, {}), kSequenceReturn);
    EXPECT_EQ(result.m_kind, kExprNone);
    EXPECT_EQ(Run(12, d, {}), kSequenceEnd);
    d->SetInt(3);
    // Command 500 leaves the destination alone, where 10 clears it.
    EXPECT_EQ(Run(500, d, {}), kSequenceContinue);
    EXPECT_EQ(d->m_data.i, 3);
    // No runner: a call cannot start and stores 0.
    EXPECT_EQ(Run(20, d, {Str("Fn"), Int(1)}), kSequenceContinue);
    EXPECT_EQ(d->m_kind, kExprInt);
    EXPECT_EQ(d->m_data.i, 0);
}

// One row of the table test. A double holds every 32-bit signed and unsigned integer exactly, so
// one field serves the three number kinds, and kind selects which payload is compared.
struct ValueCase {
    uint32_t command;
    std::vector<ExprValue> operands;
    uint16_t kind;  // 0: the destination is cleared
    double value;
};

// Rows with kind 0 stand for missing or unsuitable operands: the command still returns the
// continue code, but leaves a none value. Command 523 takes a selector, a default and then key and
// value pairs: selector 2 with default 9 and pairs 1:10, 2:20 gives 20, and selector 3 falls back
// to 9.
TEST_F(SeqFrame, ValueCommandTable) {
    const float pi = 3.14159265f;
    // Integer edge rows: negating INT32_MIN wraps to itself, a zero second operand makes 153 store
    // 0, and -7 with 3 leaves remainder -1, the sign of the first operand. Commands 605 and 606
    // give the result the kind of their first operand, so the minimum of 3, 1.5 and 2 becomes
    // integer 1. Halves round upwards in 603: 2.5 gives 3 and -2.5 gives -2. Command 608 brings an
    // angle back by one full turn, so 4.0 becomes about -2.283.
    const ValueCase cases[] = {
        {40, {Flt(1.0f)}, kExprInt, 3},
        {40, {Str("s")}, kExprInt, 8},
        {110, {Int(0)}, kExprInt, -1},
        {110, {Flt(2.9f)}, kExprInt, ~2},
        {110, {Uns(0)}, kExprUnsigned, 4294967295.0},
        {110, {Str("x")}, 0, 0},
        {111, {Uns(7)}, kExprUnsigned, 7},
        {111, {Str("x")}, 0, 0},
        {112, {Uns(5)}, kExprInt, -5},
        {112, {Flt(2.5f)}, kExprFloat, -2.5},
        {112, {Int(INT32_MIN)}, kExprInt, INT32_MIN},
        {120, {Int(0)}, kExprInt, 1},
        {121, {Int(1), Str("x")}, kExprInt, 1},
        {121, {Int(1)}, 0, 0},
        {122, {Int(0), Flt(0.0f)}, kExprInt, 0},
        {130, {Str("a"), Str("a")}, kExprInt, 1},
        {130, {Str("a"), Int(1)}, 0, 0},
        {135, {Int(-1), Uns(1)}, kExprInt, 1},
        {150, {Int(2), Flt(0.5f)}, kExprFloat, 2.5},
        {153, {Int(7), Int(0)}, kExprInt, 0},
        {154, {Int(-7), Int(3)}, kExprInt, -1},
        {154, {Str("a"), Int(3)}, 0, 0},
        {160, {Int(6), Int(3)}, kExprInt, 2},
        {171, {Int(-8), Int(1)}, kExprInt, -4},
        {170, {Int(1)}, 0, 0},
        {510, {}, kExprInt, 0},
        {511, {Flt(-3.7f)}, kExprInt, -3},
        {512, {Str("x")}, kExprInt, 1},
        {513, {Uns(3)}, kExprFloat, 3},
        {522, {Str("Name")}, kExprUnsigned, "Name"_h.value},
        {522, {Flt(12.9f)}, kExprUnsigned, 12},
        {523, {Int(2), Int(9), Int(1), Int(10), Int(2), Int(20)}, kExprInt, 20},
        {523, {Int(3), Int(9), Int(1), Int(10), Int(2), Int(20)}, kExprInt, 9},
        {523, {Str("b"), Int(9), Int(1), Int(10), Str("b"), Int(30)}, kExprInt, 30},
        {523, {Int(3)}, 0, 0},
        {600, {Int(-4)}, kExprInt, 4},
        {600, {Int(INT32_MIN)}, kExprInt, INT32_MIN},
        {600, {Uns(0xFFFFFFF0u)}, kExprUnsigned, 0xFFFFFFF0u},
        {600, {Flt(-1.5f)}, kExprFloat, 1.5},
        {601, {Int(9)}, kExprFloat, 3},
        {602, {Flt(-1.5f)}, kExprFloat, -2},
        {602, {Flt(3e9f)}, kExprFloat, 3e9},
        {603, {Flt(2.5f)}, kExprFloat, 3},
        {603, {Flt(-2.5f)}, kExprFloat, -2},
        {603, {Flt(8388609.0f)}, kExprFloat, 8388609.0},
        {604, {Flt(1.1f)}, kExprFloat, 2},
        {605, {Int(3), Flt(1.5f), Int(2)}, kExprInt, 1},
        {606, {Flt(1.0f), Int(4), Uns(2)}, kExprFloat, 4},
        {605, {Uns(1), Int(-1)}, kExprUnsigned, 1},
        {605, {Str("x"), Int(1)}, 0, 0},
        {607, {Int(15), Int(0), Int(10)}, kExprInt, 10},
        {607, {Flt(-1.0f), Int(0), Int(10)}, kExprFloat, 0},
        {607, {Int(5), Int(0)}, 0, 0},
        {608, {Flt(4.0f)}, kExprFloat, 4.0 - 2 * M_PI},
        {608, {Flt(0.5f)}, kExprFloat, 0.5},
        {608, {Flt(-4.0f)}, kExprFloat, -4.0 + 2 * M_PI},
        {610, {Flt(pi / 2)}, kExprFloat, 1},
        {611, {Int(0)}, kExprFloat, 1},
        {621, {Int(1)}, kExprFloat, 0},
        {623, {Int(1), Int(-1)}, kExprFloat, 3 * M_PI / 4},
        {623, {Int(1)}, 0, 0},
        {630, {Int(2), Int(10)}, kExprFloat, 1024},
        {631, {Int(0)}, kExprFloat, 1},
    };
    for (const ValueCase& c : cases) {
        ExprValue* d = Var(1002);
        // No row expects -777, so a command that never writes its destination fails the
        // comparison, also where a cleared slot is expected.
        d->SetInt(-777);
        const SequenceCommandFn fn = SequenceCommandTable::Find(c.command, GetBuiltinSequenceCommands());
        ASSERT_NE(fn, nullptr) << c.command;
        EXPECT_EQ(fn(d, frame, c.operands.data(), static_cast<uint32_t>(c.operands.size())),
                  kSequenceContinue);
        EXPECT_EQ(d->m_kind, c.kind) << "command " << c.command;
        if (c.kind == kExprFloat) {
            // The tolerance grows with the expected value but never drops below 1e-4: for 1024 it
            // is about 0.1, for results up to 1 it stays at 1e-4.
            EXPECT_NEAR(d->m_data.f, c.value, 1e-4 * std::max(1.0, std::fabs(c.value)))
                << "command " << c.command;
        } else if (c.kind == kExprInt) {
            EXPECT_EQ(d->m_data.i, static_cast<int32_t>(c.value)) << "command " << c.command;
        } else if (c.kind == kExprUnsigned) {
            EXPECT_EQ(d->m_data.u, static_cast<uint32_t>(c.value)) << "command " << c.command;
        }
    }
}

// Operands must be read before the destination is cleared or written, or a reference to it would
// see the wrong value. Slot 2000 goes 5 + 5 = 10, then 10 + 10 = 20, then -20.
TEST_F(SeqFrame, OperandsMayNameTheDestination) {
    ExprValue* x = Var(2000);
    x->SetInt(5);
    EXPECT_EQ(Run(150, x, {Ref(2000), Ref(2000)}), kSequenceContinue);
    EXPECT_EQ(x->m_data.i, 10);
    EXPECT_EQ(Run(250, x, {Ref(2000)}), kSequenceContinue);  // x += x
    EXPECT_EQ(x->m_data.i, 20);
    EXPECT_EQ(Run(112, x, {Ref(2000)}), kSequenceContinue);
    EXPECT_EQ(x->m_data.i, -20);
}

// Operands after the value are indices into the destination, so {5, 1} with command 250 adds 5 to
// element 1: 20 + 5 = 25. Commands 240 and 241 take no value, so their first operand is already an
// index.
TEST_F(SeqFrame, IndexedAssignmentAndCompoundOperators) {
    ExprValue* arr = Var(2000);
    ASSERT_TRUE(arr->MakeArray(&frame, 2));
    arr->GetElement(0, &frame)->SetInt(10);
    arr->GetElement(1, &frame)->SetInt(20);
    EXPECT_EQ(Run(250, arr, {Int(5), Int(1)}), kSequenceContinue);
    EXPECT_EQ(arr->GetElement(1, &frame)->m_data.i, 25);
    EXPECT_EQ(Run(240, arr, {Int(0)}), kSequenceContinue);
    EXPECT_EQ(arr->GetElement(0, &frame)->m_data.i, 11);
    EXPECT_EQ(Run(100, arr, {Str("s"), Int(0)}), kSequenceContinue);
    EXPECT_STREQ(arr->GetElement(0, &frame)->GetString(&frame), "s");
    // A string element does not take +=: the whole destination is cleared.
    EXPECT_EQ(Run(250, arr, {Int(1), Int(0)}), kSequenceContinue);
    EXPECT_EQ(arr->m_kind, kExprNone);

    // Index 2 equals the count and is the first invalid one. The unsigned entry has the same 32
    // bits as -1, so both kinds are tried with that pattern.
    struct BadIndex {
        const char* name;
        ExprValue index;
    } bad[] = {{"past the count", Int(2)}, {"negative", Int(-1)}, {"huge unsigned", Uns(0xFFFFFFFFu)}};
    for (const auto& b : bad) {
        // A bad index clears the whole array and not just one element, so it has to be rebuilt for
        // each entry.
        ASSERT_TRUE(arr->MakeArray(&frame, 2));
        EXPECT_EQ(Run(100, arr, {Int(1), b.index}), kSequenceContinue);
        EXPECT_EQ(arr->m_kind, kExprNone) << b.name;
    }
    // Indexing a non-array fails too.
    arr->SetInt(4);
    EXPECT_EQ(Run(241, arr, {Int(0)}), kSequenceContinue);
    EXPECT_EQ(arr->m_kind, kExprNone);
    arr->SetInt(4);
    // Without an index the command works on the slot itself, so a plain number is fine: 4 becomes
    // 3.
    EXPECT_EQ(Run(241, arr, {}), kSequenceContinue);
    EXPECT_EQ(arr->m_data.i, 3);
}

TEST_F(SeqFrame, ArraysByDimensionsAndElementReads) {
    ExprValue* grid = Var(2000);
    // Dimensions run from the outside in: two rows of three elements each, every element a none
    // value at first.
    EXPECT_EQ(Run(530, grid, {Int(2), Uns(3)}), kSequenceContinue);
    ASSERT_EQ(grid->GetArrayCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const ExprValue* row = grid->GetElement(i, &frame);
        ASSERT_EQ(row->GetArrayCount(), 3u);
        EXPECT_EQ(row->GetElement(2, &frame)->m_kind, kExprNone);
    }
    // The value comes first and the indices follow, outermost first, so 1.5 lands in row 1, column
    // 2. Command 531 below reads it back with the array in front of the indices.
    EXPECT_EQ(Run(100, grid, {Flt(1.5f), Int(1), Int(2)}), kSequenceContinue);
    ExprValue* d = Var(2001);
    EXPECT_EQ(Run(531, d, {Ref(2000), Int(1), Int(2)}), kSequenceContinue);
    EXPECT_EQ(d->m_kind, kExprFloat);
    // Row 2 is one past the end, so the float read just before is cleared and not kept.
    EXPECT_EQ(Run(531, d, {Ref(2000), Int(2)}), kSequenceContinue);
    EXPECT_EQ(d->m_kind, kExprNone);
    // Taking a whole row makes an owned copy, independent of the grid.
    EXPECT_EQ(Run(531, d, {Ref(2000), Int(0)}), kSequenceContinue);
    EXPECT_EQ(d->m_kind, kExprArray | kExprOwned);
    EXPECT_NE(d->m_data.p, grid->GetElement(0, &frame)->m_data.p);
    // Assigning an element of the destination to the destination itself.
    EXPECT_EQ(Run(531, grid, {Ref(2000), Int(1)}), kSequenceContinue);
    // The old grid owns the row being assigned, so the row must be taken before the grid is freed.
    // The count of 3 is the row's width, and element 2 is still the float stored earlier.
    EXPECT_EQ(grid->GetArrayCount(), 3u);
    EXPECT_EQ(grid->GetElement(2, &frame)->m_kind, kExprFloat);
    // A zero dimension, or none at all, fails and clears.
    EXPECT_EQ(Run(530, grid, {Int(2), Int(0)}), kSequenceContinue);
    EXPECT_EQ(grid->m_kind, kExprNone);
    EXPECT_EQ(Run(530, grid, {}), kSequenceContinue);
    EXPECT_EQ(grid->m_kind, kExprNone);
    d->Clear();
}

TEST_F(SeqFrame, AllocationFailureClearsTheDestination) {
    ExprValue* d = Var(2000);
    // Starting from a number shows that the failure clears the slot, and does not just leave it as
    // it was.
    d->SetInt(1);
    alloc.FailAfter(3);  // the outer records and two rows, then nothing
    // Three rows need four blocks: the outer one and one per row. The request for the third row
    // fails, and the parts already built must be given back.
    EXPECT_EQ(Run(530, d, {Int(3), Int(2)}), kSequenceContinue);
    EXPECT_EQ(d->m_kind, kExprNone);
    alloc.SetFailing(false);
    EXPECT_EQ(alloc.LiveBlocks(), 1u);  // only the frame's slot block
}

// Writers act on the variable a reference names and return false when there is none. CopyOperands
// resolves references into a plain array but does not take over ownership.
TEST_F(SeqFrame, VariableWritersAndCopyOperands) {
    EXPECT_TRUE(Ref(1).SetVariableInt(&frame, 9));
    EXPECT_EQ(objectVars[1].m_data.i, 9);
    EXPECT_FALSE(Ref(7).SetVariableInt(&frame, 9));  // no such variable
    EXPECT_FALSE(Int(1).SetVariableInt(&frame, 9));  // not a reference
    EXPECT_TRUE(Ref(2000).MakeVariableString(&frame, "ab", "cd"));
    EXPECT_STREQ(Var(2000)->GetString(&frame), "abcd");
    // A double with a whole value is stored as an integer, hence the integer kind for 2.0.
    EXPECT_TRUE(Ref(2001).SetVariableNumber(&frame, 2.0));
    EXPECT_EQ(Var(2001)->m_kind, kExprInt);
    // A null source is accepted and empties the variable.
    EXPECT_TRUE(Ref(2001).AssignVariable(&frame, nullptr));
    EXPECT_EQ(Var(2001)->m_kind, kExprNone);

    const ExprValue operands[5] = {Ref(1), Ref(2000), Ref(3999), Flt(2.0f), ExprValue{}};
    ExprValue out[5] = {};
    // The count covers the reference to 3999 too, although no variable was found for it.
    EXPECT_EQ(frame.CopyOperands(out, operands, 5), 5u);
    EXPECT_EQ(out[0].m_data.i, 9);
    EXPECT_EQ(out[1].m_kind, kExprString);  // borrowed from the owned variable
    // The copy shares the variable's text, so it is valid only as long as slot 2000 keeps that
    // string; out needs no clearing.
    EXPECT_EQ(out[1].m_data.p, Var(2000)->m_data.p);
    EXPECT_EQ(out[2].m_kind, kExprReference);  // no such variable: stays a reference
    EXPECT_EQ(out[3].m_kind, kExprFloat);
    EXPECT_EQ(out[4].m_kind, kExprNone);
}

TEST_F(SeqFrame, FormatWithAFrameReadsTheDataArea) {
    // Bytes 0 to 3 hold the text and its terminator, and the two array elements start at byte 16.
    // The alignment lets those bytes be used as ExprValue objects.
    alignas(16) uint8_t data[48] = {};
    std::memcpy(data, "txt", 4);
    program.data = {data, sizeof data};
    ExprValue* elems = reinterpret_cast<ExprValue*>(data + 16);
    elems[0].SetInt(7);
    elems[1].m_kind = kExprString | kExprDataOffset;
    elems[1].m_data.u = 0;
    ExprValue arr{};
    arr.m_kind = kExprArray | kExprDataOffset;
    arr.m_count = 2;
    // A byte offset into the data area, not a pointer: 16 is where the elements were placed.
    arr.m_data.u = 16;
    char buf[64];
    arr.Format(buf, sizeof buf, &frame);
    // With a frame, both levels are resolved: the array offset leads to the elements, and the
    // second element's offset 0 leads to the text.
    EXPECT_STREQ(buf, "{ 7, \"txt\" }");
    arr.Format(buf, sizeof buf);
    // Without a frame there is no data area to look in, so the raw payload is printed: offset 16
    // appears as 00000010 in hex.
    EXPECT_STREQ(buf, "[1a-00000010]");
    ExprValue odd{};
    odd.m_kind = 0x14;
    odd.m_data.i = 3;
    odd.Format(buf, sizeof buf, &frame);
    EXPECT_STREQ(buf, "$-0001");
    // Equality of a data-offset string and a borrowed one with the same bytes.
    ExprValue eq{};
    // The return value says that the two could be compared, and the answer itself is stored in eq.
    EXPECT_TRUE(eq.Equal(elems[1], Str("txt"), &frame));
    EXPECT_EQ(eq.m_data.i, 1);
    // The data is a local array, while the program belongs to the fixture and is still used in
    // TearDown, so the pointer is dropped here.
    program.data = {};
}

// Kind word, count, area and payload alike (a number's payload is its low four bytes).
bool SameValue(const ExprValue& a, const ExprValue& b) {
    if (a.m_kind != b.m_kind || a.m_count != b.m_count || a.m_allocatorId != b.m_allocatorId) return false;
    // Pointer kinds match only if they point to the same place; two separate copies of one text
    // count as different.
    return a.IsPointerKind() ? a.m_data.p == b.m_data.p : a.m_data.u == b.m_data.u;
}

// The commands the step loop runs in place leave exactly what their handlers leave (result slot,
// operand slots and next instruction, byte for byte), and refuse whatever they do not handle.
TEST_F(SeqFrame, CommandsRunInPlaceLeaveWhatTheirHandlersLeave) {
    const float nan = std::nanf("");
    // A case lists no expected value: the handler's outcome is the reference, and inPlace only
    // says whether the fast path must take the command or refuse it. For command 150 with operands
    // 2 and slot 2001 holding 40, both ways must leave 42.
    struct Case {
        uint32_t number;
        ExprValue start;  // the destination, local 2000, before the command
        std::vector<ExprValue> operands;  // Ref(2001) reads `other`; Ref(2000) the destination
        ExprValue other;
        bool inPlace;
    };
    const Case cases[] = {
        {100, Int(3), {Int(7)}, {}, true},
        {100, Int(3), {Ref(2001)}, Flt(2.5f), true},
        {100, Int(3), {Ref(2000)}, {}, true},  // onto itself
        {100, Int(3), {Str("s")}, {}, true},  // borrowed text: copied as it is
        {100, Int(3), {Int(7), Int(0)}, {}, false},  // indexed
        {100, Int(3), {Ref(2001)}, {}, true},  // a none value
        {100, Int(3), {Ref(2999)}, {}, true},  // no such slot: the operand itself
        {250, Int(3), {Int(4)}, {}, true},
        {250, Int(0x7FFFFFFF), {Int(1)}, {}, true},  // wraps
        {251, Flt(1.5f), {Flt(0.25f)}, {}, true},
        {252, Int(-3), {Ref(2000)}, {}, true},  // x *= x
        {250, Int(3), {Flt(0.5f)}, {}, false},  // mixed kinds
        {250, Uns(3), {Uns(4)}, {}, false},
        {250, Str("s"), {Int(1)}, {}, false},
        {250, Int(3), {}, {}, false},
        {150, Int(9), {Int(2), Ref(2001)}, Int(40), true},
        {151, Int(9), {Flt(2.0f), Flt(0.5f)}, {}, true},
        {152, Int(9), {Ref(2000), Ref(2000)}, {}, true},
        {150, Int(9), {Int(2), Flt(0.5f)}, {}, false},
        {150, Int(9), {Int(2)}, {}, false},
        {130, Int(9), {Int(2), Int(2)}, {}, true},
        {131, Int(9), {Int(2), Int(3)}, {}, true},
        {132, Int(9), {Int(-2), Int(3)}, {}, true},
        {133, Int(9), {Flt(2.0f), Flt(2.0f)}, {}, true},
        {134, Int(9), {Flt(3.0f), Ref(2001)}, Flt(2.0f), true},
        {135, Int(9), {Ref(2000), Int(10)}, {}, true},
        {130, Int(9), {Flt(nan), Flt(1.0f)}, {}, true},  // unordered counts as equal
        {131, Int(9), {Flt(nan), Flt(1.0f)}, {}, true},
        {135, Int(9), {Flt(nan), Flt(1.0f)}, {}, true},
        {132, Int(9), {Flt(1.0f), Flt(nan)}, {}, true},
        {135, Int(9), {Uns(1), Uns(2)}, {}, false},
        {135, Int(9), {Str("a"), Str("b")}, {}, false},
        {240, Int(9), {}, {}, true},
        {241, Flt(0.5f), {}, {}, true},
        {240, Int(0x7FFFFFFF), {}, {}, true},
        {240, Uns(9), {}, {}, false},
        {240, Int(9), {Int(0)}, {}, false},
        {32, Int(9), {Str("A"), Int(1)}, {}, true},
        {32, Int(9), {Str("A"), Flt(0.0f)}, {}, true},
        {33, Int(9), {Str("B"), Ref(2001)}, Int(0), true},
        {33, Int(9), {Str("Nowhere"), Int(0)}, {}, true},  // no such label
        {32, Int(9), {Str("A"), Flt(nan)}, {}, true},
        {32, Int(9), {Str("A")}, {}, false},  // no condition
        {32, Int(9), {Str("A"), Str("x")}, {}, false},
        {11, Int(9), {Int(1)}, {}, false},  // not a command run in place
        {111, Int(9), {Int(1)}, {}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<ExprValue> ops = c.operands;
        SequenceInstruction ins{};
        ins.operandCount = static_cast<uint8_t>(ops.size());
        ins.destination = 2000;
        ins.command = static_cast<int16_t>(c.number);
        // The handler is filled in besides the number, because the fast path needs both to match,
        // as the last check of this test shows.
        ins.handler = SequenceCommandTable::Find(c.number, GetBuiltinSequenceCommands());
        ASSERT_NE(ins.handler, nullptr) << i;

        // Puts both slots and the position back, so the two runs start alike. Position 1 is no
        // label's target, which makes a jump visible. Plain assignment is enough because the cases
        // hold no owned values.
        auto reset = [&] {
            *Var(2000) = c.start;
            *Var(2001) = c.other;
            frame.SetNext(1);
        };
        reset();
        const int32_t code = ins.handler(Var(2000), frame, ops.data(), ins.operandCount);
        // Refused commands may return another code, as command 11 does, so only those run in place
        // are held to the continue code.
        if (c.inPlace) EXPECT_EQ(code, kSequenceContinue) << i;
        // Taken before the second reset, which overwrites the slots the handler wrote.
        const ExprValue byHandler[2] = {*Var(2000), *Var(2001)};
        const uint16_t nextByHandler = frame.GetNext();

        reset();
        const SequenceInPlace ran = RunSequenceCommandInPlace(ins, Var(2000), frame, ops.data());
        EXPECT_EQ(ran != SequenceInPlace::kNotRun, c.inPlace) << i;
        if (ran == SequenceInPlace::kNotRun) {
            // A refusal must come before the first write, as the handler then still has to run on
            // the original destination.
            EXPECT_TRUE(SameValue(*Var(2000), c.start)) << i << ": touched when refused";
            continue;
        }
        EXPECT_TRUE(SameValue(*Var(2000), byHandler[0])) << i;
        EXPECT_TRUE(SameValue(*Var(2001), byHandler[1])) << i;
        EXPECT_EQ(frame.GetNext(), nextByHandler) << i;
        // Commands 32 and 33 report this result even if their condition is false or the label is
        // unknown, so it means that the position has to be read again, not that it changed.
        EXPECT_EQ(ran == SequenceInPlace::kRanAndJumped, c.number == 32 || c.number == 33) << i;
    }

    // An owned destination is given back before the number is written (the leak check of the
    // fixture counts it).
    ASSERT_TRUE(Var(2000)->MakeString(&frame, "owned"));
    SequenceInstruction assign{};
    assign.operandCount = 1;
    assign.destination = 2000;
    assign.command = 100;
    assign.handler = SequenceCommandTable::Find(100, GetBuiltinSequenceCommands());
    const ExprValue seven = Int(7);
    EXPECT_EQ(RunSequenceCommandInPlace(assign, Var(2000), frame, &seven), SequenceInPlace::kRan);
    EXPECT_EQ(Var(2000)->m_kind, kExprInt);
    // An owned source needs its own copy: left to the handler.
    ExprValue owned{};
    ASSERT_TRUE(owned.MakeString(&frame, "copy me"));
    // Sharing the pointer would leave two values tied to one block, and the fast path does not
    // allocate a second one.
    EXPECT_EQ(RunSequenceCommandInPlace(assign, Var(2000), frame, &owned), SequenceInPlace::kNotRun);
    owned.Clear();
    // An instruction bound to some other handler under a built-in number is never run in place.
    assign.handler = SequenceCommandTable::Find(501, GetBuiltinSequenceCommands());
    // The number is still 100, but the handler belongs to 501; comparing the number alone would
    // run the wrong command.
    EXPECT_EQ(RunSequenceCommandInPlace(assign, Var(2000), frame, &seven), SequenceInPlace::kNotRun);
    Var(2000)->Clear();
    Var(2001)->Clear();
}

TEST(SequenceCommandTable, BuiltinTableAndLinks) {
    const SequenceCommandTable& builtin = GetBuiltinSequenceCommands();
    EXPECT_EQ(builtin.count, 76u);
    EXPECT_EQ(builtin.defaultHandler, nullptr);
    // The 76 entries are ordered by number, from 10 at index 0 to 631 at index 75. Number 521 lies
    // between them but is absent, so it gives -1 as an index and null as a handler.
    EXPECT_EQ(SequenceCommandTable::FindIndex(10, builtin), 0);
    EXPECT_EQ(SequenceCommandTable::FindIndex(631, builtin), 75);
    EXPECT_EQ(SequenceCommandTable::FindIndex(521, builtin), -1);
    EXPECT_EQ(SequenceCommandTable::Find(521, builtin), nullptr);

    auto gameA = [](ExprValue*, ExprContext&, const ExprValue*, uint32_t) -> int32_t { return 1; };
    auto gameB = [](ExprValue*, ExprContext&, const ExprValue*, uint32_t) -> int32_t { return 0; };
    auto fallback = [](ExprValue*, ExprContext&, const ExprValue*, uint32_t) -> int32_t { return 0; };
    // Listed out of order to prove the sort, which works on this array itself and then attaches it
    // to tableA.
    SequenceCommandEntry entriesA[] = {{1200, gameB}, {1000, gameA}, {1100, gameB}};
    SequenceCommandTable tableA;
    SortSequenceCommandTable(tableA, entriesA, 3, fallback);
    EXPECT_EQ(entriesA[0].number, 1000u);
    SequenceCommandEntry entriesB[] = {{5000, gameA}};
    SequenceCommandTable tableB{entriesB, 1, nullptr};
    // Made before linkA, which stores its address as the next link in the chain.
    SequenceCommandLink linkB = SequenceCommandLink::Make(&tableB);
    SequenceCommandLink linkA = SequenceCommandLink::Make(&tableA, &linkB);
    // The range is taken from the ends of the table, so the table has to be sorted before the link
    // is made.
    EXPECT_EQ(linkA.first, 1000u);
    EXPECT_EQ(linkA.last, 1200u);
    SequenceCommandTable empty;
    SequenceCommandLink emptyLink = SequenceCommandLink::Make(&empty);
    // An empty table starts at the highest possible number, which keeps ordinary command numbers
    // below its range.
    EXPECT_EQ(emptyLink.first, 0xFFFFFFFFu);

    // The unary plus turns the lambda into a function pointer, so that it can be compared with the
    // one returned.
    EXPECT_EQ(SequenceCommandLink::Find(&linkA, 1000), +gameA);
    EXPECT_EQ(SequenceCommandLink::Find(&linkA, 1150), +fallback);  // in range, not listed
    // 5000 is outside 1000 to 1200, so tableA's fallback does not claim it and the search moves on
    // to linkB. 4000 is in neither range and gives null.
    EXPECT_EQ(SequenceCommandLink::Find(&linkA, 5000), +gameA);
    EXPECT_EQ(SequenceCommandLink::Find(&linkA, 4000), nullptr);
    SequenceCommandLinkRoot.next = &linkA;
    EXPECT_EQ(SequenceCommandLink::Find(&SequenceCommandLinkRoot, 1200), +gameB);
    // The root is global but linkA is local, so it is unhooked before the function returns;
    // otherwise later lookups would follow a dangling pointer.
    SequenceCommandLinkRoot.next = nullptr;
}

}  // namespace
}  // namespace varo
