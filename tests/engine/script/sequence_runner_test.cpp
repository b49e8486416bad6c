#include "engine/script/sequence_runner.h"

#include <gtest/gtest.h>

#include "engine/script/sequence_program_loader.h"
#include "tests/engine/script/sequence_asm.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using test::AFlt;
using test::AInt;
using test::ARef;
using test::AUns;

constexpr int16_t kResult = 1000;
constexpr int16_t kTemp0 = 1001;
constexpr int16_t kLocal0 = 2000;
constexpr int16_t kLocal1 = 2001;
constexpr int16_t kArg0 = 3000;
constexpr int16_t kArg1 = 3001;

class SequenceRunner : public ::testing::Test {
protected:
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kAreaTemporary}};
    test::SequenceAsm as;
    SequenceProgram program;
    vrqCSequence_Obj obj;

    bool Load(const SequenceCommandLink* game = nullptr) {
        program = as.Build();
        if (!LoadSequenceProgram(program, game)) return false;
        return obj.Init(&program, kAreaTemporary);
    }
    // Runs to the end; the number of steps taken (each wait ends a step).
    int Steps(uint32_t key, int limit = 1000) {
        if (!obj.Start(key)) return -1;
        int steps = 1;
        while (obj.Run()) {
            if (++steps > limit) return -2;
        }
        return steps;
    }
    void TearDown() override {
        obj.Clear();
        for (uint32_t i = 0; i < 4; ++i) as.Variables()[i].Clear();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
};

TEST_F(SequenceRunner, LoopWithLabelsCountsDown) {
    // local0 = 5; local1 = 0; loop: local1 += local0; local0 -= 1; if (local0 > 0) goto loop (wait);
    // return local1
    as.Function("Sum");
    as.Emit(100, kLocal0, {AInt(5)});
    as.Emit(100, kLocal1, {AInt(0)});
    as.Label("loop");
    as.Emit(250, kLocal1, {ARef(kLocal0)});
    as.Emit(241, kLocal0);
    as.Emit(134, kTemp0, {ARef(kLocal0), AInt(0)});
    as.Emit(30, kTemp0 + 1, {as.Data("loop"), ARef(kTemp0)});
    as.Emit(11, kResult, {ARef(kLocal1)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Sum"_h), 5);  // four jumps wait one step each
    EXPECT_EQ(obj.GetResult().m_kind, kExprInt);
    EXPECT_EQ(obj.GetResult().m_data.i, 15);
}

TEST_F(SequenceRunner, TemporariesAreClearedAtEveryWait) {
    as.Function("T");
    as.Emit(100, kTemp0, {AInt(7)});
    as.Emit(100, kLocal0, {ARef(kTemp0)});
    as.Emit(10, kTemp0 + 1);
    as.Emit(40, kLocal1, {ARef(kTemp0)});  // kind of the temporary after the wait
    as.Emit(11, kResult, {ARef(kLocal1)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("T"_h), 2);
    EXPECT_EQ(obj.GetResult().m_data.i, 0);
}

TEST_F(SequenceRunner, CallsPassArgumentsAndReturnResults) {
    as.Function("Main");
    as.Emit(100, kLocal0, {as.Data("hello")});
    as.Emit(20, 0, {as.Data("Add"), AInt(40), AInt(2)});
    as.Emit(21, 1, {as.Data("Echo"), ARef(kLocal0)});
    as.Emit(20, 2, {as.Data("Missing")});
    as.Emit(20, kTemp0, {as.Data("Add"), AInt(1)});  // too few arguments
    as.Emit(100, kResult, {ARef(kTemp0)});
    as.Function("Add", 2, 1, 2);
    as.Emit(150, kLocal0, {ARef(kArg0), ARef(kArg1)});
    as.Emit(10, kTemp0);  // the callee's wait makes the caller wait
    as.Emit(11, kResult, {ARef(kLocal0)});
    as.Function("Echo", 2, 1, 1);
    as.Emit(11, kResult, {ARef(kArg0)});
    ASSERT_TRUE(Load());
    ASSERT_TRUE(obj.Start("Main"_h));
    EXPECT_TRUE(obj.Run());  // waits inside Add
    ASSERT_NE(obj.GetTopRun().GetChild(), nullptr);
    EXPECT_TRUE(obj.GetTopRun().GetChild()->IsRunning());
    EXPECT_EQ(obj.GetValues()[0].m_data.i, 1);  // started; the result is not back yet
    EXPECT_FALSE(obj.Run());
    ExprValue* vars = obj.GetValues();
    EXPECT_EQ(vars[0].m_data.i, 42);
    // A borrowed string travels as its pointer into the data area.
    EXPECT_EQ(vars[1].m_kind, kExprString);
    EXPECT_STREQ(vars[1].GetString(&program.data), "hello");
    EXPECT_EQ(vars[2].m_kind, kExprInt);
    EXPECT_EQ(vars[2].m_data.i, 0);
    EXPECT_EQ(obj.GetResult().m_kind, kExprInt);
    EXPECT_EQ(obj.GetResult().m_data.i, 0);  // the short call did not start
}

TEST_F(SequenceRunner, CallResultsLandInTheCallersDestination) {
    as.Function("Main");
    as.Emit(20, 0, {AUns("Twice"_h), AInt(21)});
    as.Emit(20, 1, {as.Data("Echo"), as.Data("text")});
    as.Emit(20, 2, {AFlt(5.9f)});  // key 5 names no function
    as.Function("Twice", 2, 1, 1);
    as.Emit(150, kResult, {ARef(kArg0), ARef(kArg0)});
    as.Function("Echo", 2, 1, 1);
    as.Emit(11, kResult, {ARef(kArg0)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Main"_h), 1);
    ExprValue* vars = obj.GetValues();
    EXPECT_EQ(vars[0].m_data.i, 42);
    EXPECT_STREQ(vars[1].GetString(&program.data), "text");
    EXPECT_EQ(vars[2].m_kind, kExprInt);
    EXPECT_EQ(vars[2].m_data.i, 0);
}

TEST_F(SequenceRunner, CallsBeyondThirtyTwoArguments) {
    as.Function("Main");
    std::initializer_list<ExprValue> thirtyFour = {
        as.Data("Take32"), AInt(0),  AInt(1),  AInt(2),  AInt(3),  AInt(4),  AInt(5),  AInt(6),  AInt(7),
        AInt(8),           AInt(9),  AInt(10), AInt(11), AInt(12), AInt(13), AInt(14), AInt(15), AInt(16),
        AInt(17),          AInt(18), AInt(19), AInt(20), AInt(21), AInt(22), AInt(23), AInt(24), AInt(25),
        AInt(26),          AInt(27), AInt(28), AInt(29), AInt(30), AInt(31), AInt(32)};
    as.Emit(20, 0, thirtyFour);  // 33 arguments to a callee that takes 32: the first 32 pass
    std::initializer_list<ExprValue> toThirtyThree = {
        as.Data("Take33"), AInt(0),  AInt(1),  AInt(2),  AInt(3),  AInt(4),  AInt(5),  AInt(6),  AInt(7),
        AInt(8),           AInt(9),  AInt(10), AInt(11), AInt(12), AInt(13), AInt(14), AInt(15), AInt(16),
        AInt(17),          AInt(18), AInt(19), AInt(20), AInt(21), AInt(22), AInt(23), AInt(24), AInt(25),
        AInt(26),          AInt(27), AInt(28), AInt(29), AInt(30), AInt(31), AInt(32)};
    as.Emit(20, 1, toThirtyThree);  // a callee declaring 33 can never start
    as.Function("Take32", 1, 0, 32);
    as.Emit(100, 2, {ARef(3031)});
    as.Function("Take33", 1, 0, 33);
    as.Emit(100, 3, {AInt(1)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Main"_h), 1);
    ExprValue* vars = obj.GetValues();
    EXPECT_EQ(vars[0].m_data.i, 1);
    EXPECT_EQ(vars[2].m_data.i, 31);
    EXPECT_EQ(vars[1].m_data.i, 0);
    EXPECT_EQ(vars[3].m_kind, kExprNone);
}

TEST_F(SequenceRunner, EndInsideACalleeEndsTheSequence) {
    as.Function("Main");
    as.Emit(20, kLocal0, {as.Data("Stop")});
    as.Emit(100, 0, {AInt(1)});  // never reached
    as.Function("Stop");
    as.Emit(12, kTemp0);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Main"_h), 1);
    EXPECT_EQ(obj.GetValues()[0].m_kind, kExprNone);
    EXPECT_FALSE(obj.IsRunning());
}

TEST_F(SequenceRunner, RecursionStopsAtTheDepthLimit) {
    as.Function("Deep");
    as.Emit(240, 0);
    as.Emit(20, kLocal0, {as.Data("Deep")});
    ASSERT_TRUE(Load());
    obj.GetValues()[0].SetInt(0);
    EXPECT_EQ(Steps("Deep"_h), 1);
    EXPECT_EQ(obj.GetValues()[0].m_data.i, static_cast<int32_t>(SequenceRun::kMaxDepth));
}

int32_t GameOk(ExprValue* dest, ExprContext&, const ExprValue*, uint32_t) {
    dest->SetInt(5);
    return 1;
}
int32_t GameFails(ExprValue* dest, ExprContext&, const ExprValue*, uint32_t) {
    dest->SetInt(6);
    return 0;
}

TEST_F(SequenceRunner, GameCommandsAndUnboundNumbers) {
    SequenceCommandEntry entries[] = {{1500, GameOk}, {1501, GameFails}};
    SequenceCommandTable table{entries, 2, nullptr};
    SequenceCommandLink link = SequenceCommandLink::Make(&table);
    as.Function("G");
    for (int16_t v = 0; v < 4; ++v) as.Emit(100, v, {AInt(9)});
    as.Emit(1500, 0);
    as.Emit(1501, 1);  // false clears the destination
    as.Emit(1502, 2);  // no handler: cleared
    as.Emit(521, 3);  // a built-in number nobody lists: cleared
    as.Emit(100, 999, {AInt(1)});  // no such slot: skipped
    ASSERT_TRUE(Load(&link));
    EXPECT_EQ(program.instructions[4].isGameCommand, 1);
    EXPECT_EQ(program.instructions[6].isGameCommand, 0);
    EXPECT_EQ(Steps("G"_h), 1);
    ExprValue* vars = obj.GetValues();
    EXPECT_EQ(vars[0].m_data.i, 5);
    EXPECT_EQ(vars[1].m_kind, kExprNone);
    EXPECT_EQ(vars[2].m_kind, kExprNone);
    EXPECT_EQ(vars[3].m_kind, kExprNone);
}

TEST_F(SequenceRunner, DataAreaArraysAndProgramVariables) {
    as.Function("D");
    const ExprValue arr = as.DataArray({AInt(3), AInt(4)});
    as.Emit(531, 4000, {arr, AInt(1)});
    as.Emit(100, 4001, {arr});
    as.Emit(250, 4001, {AInt(10), AInt(0)});  // writes into the shared (borrowed) array
    as.Emit(531, 4002, {ARef(4001), AInt(0)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(program.operands[0].m_kind, kExprArray);  // resolved at load
    EXPECT_EQ(Steps("D"_h), 1);
    EXPECT_EQ(program.variables[0].m_data.i, 4);
    EXPECT_EQ(program.variables[2].m_data.i, 13);
}

TEST_F(SequenceRunner, StopReleasesTheWholeChain) {
    as.Function("Main");
    as.Emit(100, kLocal0, {as.Data("abc")});
    as.Emit(20, kLocal1, {as.Data("Wait"), ARef(kLocal0)});
    as.Function("Wait", 1, 1, 1);
    as.Emit(100, kLocal0, {ARef(kArg0)});
    as.Emit(10, kTemp0);
    ASSERT_TRUE(Load());
    ASSERT_TRUE(obj.Start("Main"_h));
    EXPECT_TRUE(obj.Run());
    obj.Stop();
    EXPECT_FALSE(obj.IsRunning());
    EXPECT_FALSE(obj.Run());
}

struct BadProgram {
    const char* name;
    void (*corrupt)(test::SequenceAsm& as, SequenceProgram& p);
};

TEST_F(SequenceRunner, InconsistentProgramsAreRefusedUntouched) {
    const BadProgram cases[] = {
        {"operands past the pool",
         [](test::SequenceAsm&, SequenceProgram& p) { p.instructions[0].operandCount = 9; }},
        {"function end past the instructions",
         [](test::SequenceAsm&, SequenceProgram& p) { p.instructionCount = 1; }},
        {"label target past the function end",
         [](test::SequenceAsm& as, SequenceProgram&) { as.Labels()[0].target = 40; }},
        {"labels past the table", [](test::SequenceAsm&, SequenceProgram& p) { p.labelCount = 0; }},
        {"string offset past the data area",
         [](test::SequenceAsm&, SequenceProgram& p) { p.operands[1].m_data.u = p.data.size; }},
        {"string without terminator in the area",
         [](test::SequenceAsm&, SequenceProgram& p) { p.data.size = p.operands[1].m_data.u + 2; }},
        {"array records past the area",
         [](test::SequenceAsm&, SequenceProgram& p) { p.operands[2].m_count = 200; }},
        {"misaligned array", [](test::SequenceAsm&, SequenceProgram& p) { p.operands[2].m_data.u += 4; }},
        {"functions out of key order",
         [](test::SequenceAsm& as, SequenceProgram&) { std::swap(as.Functions()[0], as.Functions()[1]); }},
        {"data area without bytes", [](test::SequenceAsm&, SequenceProgram& p) { p.data.base = nullptr; }},
    };
    for (const BadProgram& c : cases) {
        test::SequenceAsm fresh;
        fresh.Function("F");
        fresh.Label("L");
        fresh.Emit(100, 0, {AInt(1), fresh.Data("xyz"), fresh.DataArray({AInt(1), AInt(2)})});
        fresh.Function("G");
        fresh.Emit(10, 0);
        SequenceProgram p = fresh.Build();
        c.corrupt(fresh, p);
        const ExprValue before = p.operands[1];
        EXPECT_FALSE(LoadSequenceProgram(p, nullptr)) << c.name;
        EXPECT_EQ(p.operands[1].m_kind, before.m_kind) << c.name << ": a refused program is not changed";
        EXPECT_EQ(p.instructions[0].handler, nullptr) << c.name;
    }
}

TEST_F(SequenceRunner, EmptyDataArrayBecomesNone) {
    as.Function("E");
    ExprValue empty{};
    empty.m_kind = kExprArray | kExprDataOffset;
    as.Emit(100, 0, {empty});
    ASSERT_TRUE(Load());
    EXPECT_EQ(program.operands[0].m_kind, kExprNone);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

int32_t GameMakeOwned(ExprValue* dest, ExprContext& frame, const ExprValue*, uint32_t) {
    return dest->MakeString(&frame, "own", "ed") ? 1 : 0;
}

TEST_F(SequenceRunner, OwnedValuesCrossCallsAsCopies) {
    SequenceCommandEntry entries[] = {{1600, GameMakeOwned}};
    SequenceCommandTable table{entries, 1, nullptr};
    SequenceCommandLink link = SequenceCommandLink::Make(&table);
    as.Function("Main");
    as.Emit(1600, kLocal0);
    as.Emit(20, 0, {as.Data("Echo"), ARef(kLocal0)});
    as.Function("Echo", 2, 1, 1);
    as.Emit(40, 1, {ARef(kArg0)});
    as.Emit(11, kResult, {ARef(kArg0)});
    ASSERT_TRUE(Load(&link));
    EXPECT_EQ(Steps("Main"_h), 1);
    ExprValue* vars = obj.GetValues();
    EXPECT_EQ(vars[1].m_data.i, kExprString);
    EXPECT_EQ(vars[0].m_kind, kExprString | kExprOwned);
    EXPECT_STREQ(vars[0].GetString(&program.data), "owned");
}

}  // namespace
}  // namespace varo
