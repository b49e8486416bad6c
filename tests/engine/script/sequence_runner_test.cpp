// Sequence objects over program resources: label lookup across programs, frames and child calls,
// pending restarts, stops, values, and the debug step budget. Programs are assembled by the test
// and loaded from "XQ32" images like any sequence resource.
#include "engine/script/sequence_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/seq/seq_steps.h"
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
constexpr int16_t kLocal2 = 2002;
constexpr int16_t kLocal3 = 2003;
constexpr int16_t kArg0 = 3000;
constexpr int16_t kArg1 = 3001;

vrqCSequence_Obj* g_seqObject = nullptr;
uint32_t g_seqRestartLabel = 0;

// Game commands of the tests.
int32_t SeqGameOk(ExprValue* dest, ExprContext&, const ExprValue*, uint32_t) {
    dest->SetInt(5);
    return 1;
}
int32_t SeqGameFails(ExprValue* dest, ExprContext&, const ExprValue*, uint32_t) {
    dest->SetInt(6);
    return 0;
}
int32_t SeqGameMakeOwned(ExprValue* dest, ExprContext& frame, const ExprValue*, uint32_t) {
    return dest->MakeString(&frame, "own", "ed") ? 1 : 0;
}
// Starts a label on the object running it (a trigger restarting its own object).
int32_t SeqGameRestart(ExprValue* dest, ExprContext&, const ExprValue*, uint32_t) {
    dest->SetBool(g_seqObject->Start(g_seqRestartLabel));
    return 1;
}
SequenceCommandEntry g_seqGameEntries[] = {
    {1500, SeqGameOk}, {1501, SeqGameFails}, {1600, SeqGameMakeOwned}, {1700, SeqGameRestart}};
SequenceCommandTable g_seqGameTable{g_seqGameEntries, 4, nullptr};

class SequenceRunner : public ::testing::Test {
protected:
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kAreaConstant, kAreaTemporary, vrqCSequence_Obj::kObjectAreaId}};
    SequenceCommandLink link = SequenceCommandLink::Make(&g_seqGameTable);
    test::SequenceAsm as;
    vrqCSequence_Obj obj;

    void SetUp() override {
        ASSERT_TRUE(TResListRegistry<vrqCSequence_Res>::CreateResourceList(kAreaConstant, 8));
        g_seqObject = &obj;
    }
    void TearDown() override {
        obj.Clear();
        TResListRegistry<vrqCSequence_Res>::ReleaseList();
        g_seqObject = nullptr;
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Adds a resource to the sequence list; with an assembler, loads its program into it.
    vrqCSequence_Res* AddProgram(const char* name, test::SequenceAsm* program) {
        vrqCSequence_Res* res =
            TResListRegistry<vrqCSequence_Res>::GetCurrentList()->AddWithKey(HashName(name));
        if (res == nullptr) return nullptr;
        if (program != nullptr) {
            const std::vector<uint8_t> image = test::BuildSequenceImage(*program);
            if (!res->Parse(vrqCSequence_Obj::kObjectAreaId, image.data(),
                            static_cast<uint32_t>(image.size()), &link))
                return nullptr;
        }
        return res;
    }
    bool Load() {
        return AddProgram("main.seq", &as) != nullptr && obj.Init(8) && obj.AddResource("main.seq"_h);
    }
    const SequenceProgram& Program() {
        return (*obj.GetResources().GetElement(obj.GetResources().GetHeadNode()))->GetProgram();
    }
    // Runs to the end; the number of Run calls taken (each wait ends one).
    int Steps(uint32_t label, int limit = 1000) {
        if (!obj.Start(label)) return -1;
        int steps = 1;
        while (obj.Run()) {
            if (++steps > limit) return -2;
        }
        return steps;
    }
};

TEST_F(SequenceRunner, LoopWithJumpTargetsCountsDown) {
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
    EXPECT_FALSE(obj.IsRunning());
}

// Six label jumps chained in a loop (more jump operands than the frame remembers resolved), then
// the same function from an edited copy of the program, whose labels sit elsewhere and whose
// first hop adds another amount: every jump lands on its own program's label.
TEST_F(SequenceRunner, LabelJumpsLandOnTheirLabelsRoundAfterRoundAndAfterTheProgramIsEdited) {
    auto hop = [](test::SequenceAsm& p, int32_t firstHop, bool edited) {
        p.Function("Hop");
        p.Emit(100, kLocal0, {AInt(0)});
        p.Emit(31, kTemp0, {p.Data("c")});
        if (edited) p.Emit(100, kLocal1, {AInt(7)});  // moves every label below one instruction on
        p.Label("a");
        p.Emit(250, kLocal0, {AInt(firstHop)});
        p.Emit(31, kTemp0, {p.Data("d")});
        p.Label("b");
        p.Emit(250, kLocal0, {AInt(10)});
        p.Emit(31, kTemp0, {p.Data("e")});
        p.Label("c");
        p.Emit(250, kLocal0, {AInt(100)});
        p.Emit(31, kTemp0, {p.Data("a")});
        p.Label("d");
        p.Emit(250, kLocal0, {AInt(1000)});
        p.Emit(31, kTemp0, {p.Data("b")});
        p.Label("e");
        p.Emit(135, kTemp0 + 1, {ARef(kLocal0), AInt(5000)});
        p.Emit(32, kTemp0, {p.Data("c"), ARef(kTemp0 + 1)});
        p.Emit(11, kResult, {ARef(kLocal0)});
    };
    hop(as, 1, false);
    test::SequenceAsm edited;
    hop(edited, 2, true);
    ASSERT_NE(AddProgram("one.seq", &as), nullptr);
    ASSERT_NE(AddProgram("two.seq", &edited), nullptr);
    ASSERT_TRUE(obj.Init(8));
    ASSERT_TRUE(obj.AddResource("one.seq"_h));
    ASSERT_TRUE(obj.AddResource("two.seq"_h));
    EXPECT_EQ(Steps("Hop"_h), 1);
    EXPECT_EQ(obj.GetResult().ToInt(), 5555);  // five rounds of c, a, d, b, e
    obj.RemoveResource("one.seq"_h);
    EXPECT_EQ(Steps("Hop"_h), 1);
    EXPECT_EQ(obj.GetResult().ToInt(), 5560);  // the edited program's rounds of 1112
}

TEST_F(SequenceRunner, TemporariesAreClearedAtEveryWaitAndALastCommandOfZeroEndsTheLabel) {
    as.Function("T");
    as.Emit(100, kTemp0, {AInt(7)});
    as.Emit(100, kLocal0, {ARef(kTemp0)});
    as.Emit(10, kTemp0 + 1);
    as.Emit(40, 0, {ARef(kTemp0)});  // kind of the temporary after the wait; answers 0
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("T"_h), 2);
    EXPECT_EQ(obj.GetInt(0), 0);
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
    EXPECT_TRUE(obj.IsLabelRunning("Main"_h));
    EXPECT_TRUE(obj.IsLabelRunning("Add"_h));
    EXPECT_FALSE(obj.IsLabelRunning("Echo"_h));
    EXPECT_EQ(obj.GetInt(0), 1);  // started; the result is not back yet
    EXPECT_FALSE(obj.Run());
    EXPECT_EQ(obj.GetInt(0), 42);
    EXPECT_STREQ(obj.GetValues()[1].GetString(&Program().data), "hello");
    EXPECT_EQ(obj.GetValues()[2].m_kind, kExprInt);
    EXPECT_EQ(obj.GetInt(2), 0);
    EXPECT_EQ(obj.GetResult().m_kind, kExprInt);
    EXPECT_EQ(obj.GetResult().m_data.i, 0);  // the short call did not start
}

TEST_F(SequenceRunner, ACallFindsItsLabelByUnsignedOrTextButNeverBySignedOrFloat) {
    as.Function("Main");
    as.Emit(20, 0, {AUns("Twice"_h), AInt(21)});
    as.Emit(20, 1, {as.Data("Twice"), AInt(2)});
    as.Emit(20, 2, {AInt(static_cast<int32_t>("Twice"_h)), AInt(3)});
    as.Emit(20, 3, {AFlt(5.0f), AInt(3)});
    as.Emit(100, kLocal0, {AUns("Twice"_h)});
    as.Emit(20, 4, {ARef(kLocal0), AInt(5)});  // a reference reads the slot it names
    as.Function("Twice", 2, 1, 1);
    as.Emit(150, kResult, {ARef(kArg0), ARef(kArg0)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Main"_h), 1);
    EXPECT_EQ(obj.GetInt(0), 42);
    EXPECT_EQ(obj.GetInt(1), 4);
    EXPECT_EQ(obj.GetInt(2), 0);
    EXPECT_EQ(obj.GetInt(3), 0);
    EXPECT_EQ(obj.GetInt(4), 10);
}

TEST_F(SequenceRunner, EndInsideACalleeEndsTheLabelAndRecursionStopsAtTheDepthLimit) {
    as.Function("Main");
    as.Emit(20, kLocal0, {as.Data("Stop")});
    as.Emit(100, 0, {AInt(1)});  // never reached
    as.Function("Stop");
    as.Emit(12, kTemp0);
    as.Function("Deep");
    as.Emit(240, 1);
    as.Emit(20, kLocal0, {as.Data("Deep")});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Main"_h), 1);
    EXPECT_EQ(obj.GetValues()[0].m_kind, kExprNone);
    obj.SetInt(1, 0);
    EXPECT_EQ(Steps("Deep"_h), 1);
    EXPECT_EQ(obj.GetInt(1), static_cast<int32_t>(SequenceRun::kMaxDepth));
}

TEST_F(SequenceRunner, GameCommandsMissingHandlersAndMissingSlots) {
    as.Function("G");
    for (int16_t v = 0; v < 4; ++v) as.Emit(100, v, {AInt(9)});
    as.Emit(1500, 0);
    as.Emit(1501, 1);  // false clears the result slot
    as.Emit(1502, 2);  // inside the game table's range, no default: no handler, cleared
    as.Emit(521, 3);  // a built-in id nobody lists: cleared
    as.Emit(100, 999, {AInt(1)});  // no such slot: skipped
    ASSERT_TRUE(Load());
    EXPECT_EQ(Program().instructions[4].isGameCommand, 1);
    EXPECT_EQ(Steps("G"_h), 1);
    EXPECT_EQ(obj.GetInt(0), 5);
    for (int v = 1; v < 4; ++v) EXPECT_EQ(obj.GetValues()[v].m_kind, kExprNone) << v;
}

TEST_F(SequenceRunner, ProgramValuesBelongToTheResourceAndOwnedValuesCrossCallsAsCopies) {
    as.Function("Main");
    const ExprValue arr = as.DataArray({AInt(3), AInt(4)});
    as.Emit(531, 4000, {arr, AInt(1)});
    as.Emit(1600, kLocal0);
    as.Emit(20, 0, {as.Data("Echo"), ARef(kLocal0)});
    as.Function("Echo", 2, 1, 1);
    as.Emit(40, 1, {ARef(kArg0)});
    as.Emit(11, kResult, {ARef(kArg0)});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Steps("Main"_h), 1);
    EXPECT_EQ(Program().variables[0].m_data.i, 4);
    EXPECT_EQ(obj.GetInt(1), kExprString);
    EXPECT_EQ(obj.GetValues()[0].m_kind, kExprString | kExprOwned);
    EXPECT_STREQ(obj.GetValues()[0].GetString(&Program().data), "owned");
}

TEST_F(SequenceRunner, LabelsAreSearchedInTheOrderTheProgramsWereAdded) {
    test::SequenceAsm first;
    first.Function("Both");
    first.Emit(100, 0, {AInt(1)});
    test::SequenceAsm second;
    second.Function("Both");
    second.Emit(100, 0, {AInt(2)});
    second.Function("OnlySecond");
    second.Emit(100, 0, {AInt(3)});
    ASSERT_NE(AddProgram("first", &first), nullptr);
    vrqCSequence_Res* secondRes = AddProgram("second", &second);
    ASSERT_NE(secondRes, nullptr);
    ASSERT_TRUE(obj.Init(8));
    ASSERT_TRUE(obj.AddResource("first"_h));
    ASSERT_TRUE(obj.AddResource("second"_h));
    EXPECT_EQ(secondRes->GetRefCount(), 1u);
    const vrqCSequence_Res* found = nullptr;
    EXPECT_NE(obj.FindLabel("OnlySecond"_h, &found), nullptr);
    EXPECT_EQ(found, secondRes);
    EXPECT_EQ(Steps("Both"_h), 1);
    EXPECT_EQ(obj.GetInt(0), 1);
    obj.RemoveResource("first"_h);
    EXPECT_EQ(Steps("Both"_h), 1);
    EXPECT_EQ(obj.GetInt(0), 2);
    // The common program is added by the slot the main scene fills.
    EXPECT_FALSE(obj.AddCommonResource());
    vrqCSequence_Res* common = secondRes;
    vrqCSequence_Res* const* previous = SetCommonSequenceResourceSlot(&common);
    EXPECT_TRUE(obj.AddCommonResource());
    EXPECT_EQ(secondRes->GetRefCount(), 2u);
    SetCommonSequenceResourceSlot(previous);
    obj.Clear();
    EXPECT_EQ(secondRes->GetRefCount(), 0u);
}

TEST_F(SequenceRunner, AProgramStillLoadingBlocksStartsAndCannotBeAdded) {
    test::SequenceAsm later;
    later.Function("L");
    later.Emit(100, 0, {AInt(1)});
    vrqCSequence_Res* loading = AddProgram("loading", nullptr);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(AddProgram("later", &later), nullptr);
    ASSERT_TRUE(obj.Init(1));
    EXPECT_FALSE(obj.Init(4)) << "already initialised";
    EXPECT_FALSE(obj.AddResource("loading"_h));
    EXPECT_FALSE(obj.AddResource("absent"_h));
    EXPECT_FALSE(obj.Start("L"_h)) << "no program yet";
    // A first program that is not loaded (yet in the list) keeps every label from starting.
    loading->AddRef();
    ASSERT_TRUE(obj.AddResource("later"_h));
    EXPECT_FALSE(obj.AddResource("later"_h)) << "list of one is full";
    EXPECT_TRUE(obj.Start("L"_h));
    loading->DecRef();
}

TEST_F(SequenceRunner, StartFromInsideARunningLabelRestartsInTheSameRun) {
    as.Function("A");
    as.Emit(240, 0);
    as.Emit(1700, 1);  // Start("B") while running: stop now, B pending
    as.Emit(100, 2, {AInt(99)});  // never reached
    as.Function("B");
    as.Emit(100, 3, {AInt(7)});
    as.Emit(10, kTemp0);
    as.Emit(100, 4, {AInt(8)});
    ASSERT_TRUE(Load());
    g_seqRestartLabel = "B"_h;
    obj.SetInt(0, 0);
    ASSERT_TRUE(obj.Start("A"_h));
    EXPECT_TRUE(obj.Run());  // A stopped, B started in the same call and waits
    EXPECT_EQ(obj.GetInt(0), 1);
    EXPECT_EQ(obj.GetInt(2), 0);
    EXPECT_EQ(obj.GetInt(3), 7);
    EXPECT_TRUE(obj.IsLabelRunning("B"_h));
    EXPECT_EQ(obj.GetPendingLabel(), 0u);
    EXPECT_FALSE(obj.Run());
    EXPECT_EQ(obj.GetInt(4), 8);
}

TEST_F(SequenceRunner, StartWithAJumpTargetAndCallLabelBelowTheRunningLabel) {
    as.Function("J");
    as.Emit(100, 0, {AInt(1)});
    as.Label("late");
    as.Emit(100, 1, {AInt(2)});
    as.Emit(10, kTemp0);
    as.Function("Callee", 1, 1, 1);
    as.Emit(150, kResult, {ARef(kArg0), AInt(100)});
    ASSERT_TRUE(Load());
    ASSERT_TRUE(obj.Start("J"_h, "late"_h));
    EXPECT_TRUE(obj.Run());
    EXPECT_EQ(obj.GetValues()[0].m_kind, kExprNone);
    EXPECT_EQ(obj.GetInt(1), 2);
    ExprValue arg{};
    arg.SetInt(5);
    ExprValue* args[] = {&arg};
    EXPECT_FALSE(obj.CallLabel("Callee"_h, args, 0)) << "too few arguments";
    ASSERT_TRUE(obj.CallLabel("Callee"_h, args, 1));
    EXPECT_TRUE(obj.IsLabelRunning("J"_h));
    EXPECT_FALSE(obj.Run());  // the callee runs first, then J ends
    EXPECT_EQ(obj.GetCallResult().m_data.i, 105);
    obj.Stop();
    EXPECT_FALSE(obj.Start("Nothing"_h));
    EXPECT_FALSE(obj.IsRunning());
}

TEST_F(SequenceRunner, ValuesConvertByKindAndIgnoreIndicesPastTheCount) {
    vrqCSequence_Obj idle;
    idle.SetInt(0, 5);  // not initialised: nothing happens
    EXPECT_EQ(idle.GetInt(0), 0);
    ASSERT_TRUE(obj.Init(1));
    obj.SetFloat(3, 2.5f);
    EXPECT_EQ(obj.GetInt(3), 2);
    obj.SetFloat(3, -2.5f);
    EXPECT_EQ(obj.GetInt(3), -2);
    obj.SetUInt(4, 0xFFFFFFFEu);
    EXPECT_EQ(obj.GetInt(4), -2);
    EXPECT_EQ(obj.GetFloat(4), 4294967294.0f);
    obj.SetInt(5, -3);
    EXPECT_EQ(obj.GetFloat(5), -3.0f);
    int target = 0;
    obj.SetPointer(6, &target);
    EXPECT_EQ(obj.GetPointer(6), &target);
    EXPECT_EQ(obj.GetInt(6), 0);
    obj.SetPointer(6, nullptr);
    EXPECT_EQ(obj.GetValues()[6].m_kind, kExprNone);
    obj.SetInt(16, 1);
    EXPECT_EQ(obj.GetInt(16), 0);
    EXPECT_EQ(obj.GetPointer(16), nullptr);
}

TEST_F(SequenceRunner, AStartThatRunsOutOfMemoryKeepsNothing) {
    as.Function("M", 2, 2, 0);
    as.Emit(100, 0, {AInt(1)});
    ASSERT_TRUE(Load());
    const uint64_t before = alloc.LiveBlocks();
    for (uint32_t successes = 0; successes < 2; ++successes) {
        alloc.FailAfter(successes);
        EXPECT_FALSE(obj.Start("M"_h));
        alloc.FailAfter(0xFFFFFFFFu);
        EXPECT_EQ(alloc.LiveBlocks(), before);
        EXPECT_FALSE(obj.IsRunning());
    }
    EXPECT_EQ(Steps("M"_h), 1);
}

TEST_F(SequenceRunner, TheStepBudgetStopsALabelThatNeverWaitsOrKeepsRestartingItself) {
    as.Function("Spin");
    as.Label("top");
    as.Emit(31, kTemp0, {as.Data("top")});  // jump, no wait
    as.Function("Again");
    as.Emit(240, 0);
    as.Emit(1700, 1);  // restarts itself as pending, for ever
    ASSERT_TRUE(Load());
    const uint32_t previous = vrqCSequence_Obj::SetStepBudget(1000);
    const uint32_t stops = vrqCSequence_Obj::GetBudgetStopCount();
    ASSERT_TRUE(obj.Start("Spin"_h));
    EXPECT_FALSE(obj.Run());
    EXPECT_EQ(vrqCSequence_Obj::GetBudgetStopCount(), stops + 1);
    g_seqRestartLabel = "Again"_h;
    obj.SetInt(0, 0);
    ASSERT_TRUE(obj.Start("Again"_h));
    EXPECT_FALSE(obj.Run());
    EXPECT_EQ(vrqCSequence_Obj::GetBudgetStopCount(), stops + 2);
    EXPECT_EQ(obj.GetPendingLabel(), 0u);
    EXPECT_GE(obj.GetInt(0), 400);
    vrqCSequence_Obj::SetStepBudget(previous);
}

// A program's texts kept beyond the label that read them (in the object's values, a result, the
// program's values) are copies of their own: the program can be taken from the object and
// released, and the texts still read (a later label calls the label one of them names).
TEST_F(SequenceRunner, TextsKeptBeyondTheirLabelOutliveTheirProgram) {
    test::SequenceAsm keeper;
    keeper.Function("Keep");
    keeper.Emit(100, 0, {keeper.Data("Target")});
    keeper.Emit(100, 4000, {keeper.Data("Target")});
    keeper.Emit(11, kResult, {keeper.Data("Target")});
    test::SequenceAsm reader;
    reader.Function("Read");
    reader.Emit(20, 2, {ARef(0)});
    reader.Function("Target");
    reader.Emit(11, kResult, {AInt(1)});
    ASSERT_NE(AddProgram("keeper.seq", &keeper), nullptr);
    ASSERT_NE(AddProgram("reader.seq", &reader), nullptr);
    ASSERT_TRUE(obj.Init(4));
    ASSERT_TRUE(obj.AddResource("keeper.seq"_h));
    ASSERT_TRUE(obj.AddResource("reader.seq"_h));
    EXPECT_EQ(Steps("Keep"_h), 1);
    for (const ExprValue* kept : {&obj.GetValues()[0], &obj.GetResult()}) {
        EXPECT_EQ(kept->Form(), kExprOwned);
        EXPECT_STREQ(kept->GetString(static_cast<const SequenceDataArea*>(nullptr)), "Target");
    }
    obj.RemoveResource("keeper.seq"_h);
    EXPECT_EQ(TResListRegistry<vrqCSequence_Res>::SweepUnreferenced(), 1u);  // its image is freed
    EXPECT_EQ(Steps("Read"_h), 1);
    EXPECT_EQ(obj.GetInt(2), 1);  // the kept text named the label to call
}

// Two values alike: kind word, count and area, numbers by their payload, texts by their bytes
// (each program has its own image) and arrays element by element.
bool SameValue(const ExprValue& a, const ExprValue& b) {
    if (a.m_kind != b.m_kind || a.m_count != b.m_count || a.m_allocatorId != b.m_allocatorId) return false;
    if (!a.IsPointerKind()) return a.m_data.u == b.m_data.u;
    if ((a.m_data.p == nullptr) != (b.m_data.p == nullptr)) return false;
    if (a.m_data.p == nullptr || a.Form() == kExprDataOffset) return a.m_data.u == b.m_data.u;
    if (a.Kind() != kExprArray)
        return std::strcmp(static_cast<const char*>(a.m_data.p), static_cast<const char*>(b.m_data.p)) == 0;
    for (uint32_t i = 0; i < a.m_count; ++i) {
        if (!SameValue(static_cast<const ExprValue*>(a.m_data.p)[i],
                       static_cast<const ExprValue*>(b.m_data.p)[i]))
            return false;
    }
    return true;
}

// Every program runs twice, from its decoded steps and from its instructions alone, on objects
// that start alike: each Run answers alike and leaves the same values, result and program values
// behind, with and without a step budget, and after the program is loaded anew.
TEST_F(SequenceRunner, DecodedStepsLeaveWhatTheInstructionsLeave) {
    static const float nan = std::nanf("");
    using Build = void (*)(test::SequenceAsm&);
    struct Case {
        const char* name;
        Build build;
        int32_t checkedValue;  // an object value (-1: the result) the program is known to leave
        int32_t expected;
    };
    const Case cases[] = {
        {"jumps back, across, to the end and nowhere",
         [](test::SequenceAsm& p) {
             p.Function("F");
             p.Emit(100, kLocal0, {AInt(0)});
             p.Emit(100, kLocal1, {AFlt(0.0f)});
             p.Label("top");
             p.Emit(250, kLocal0, {AInt(1)});
             p.Emit(135, kTemp0, {ARef(kLocal0), AInt(5)});
             p.Emit(150, kLocal1, {ARef(kLocal1), AFlt(0.5f)});
             p.Emit(32, kTemp0 + 1, {p.Data("top"), ARef(kTemp0)});
             p.Emit(31, 0, {p.Data("over")});  // into an object value: the instruction runs
             p.Emit(100, 1, {AInt(111)});  // jumped over
             p.Label("over");
             p.Emit(31, kTemp0 + 1, {p.Data("over2")});
             p.Emit(100, 1, {AInt(112)});  // jumped over
             p.Label("over2");
             p.Emit(33, kTemp0 + 2, {p.Data("missing"), AInt(0)});  // no such label: 0, goes on
             p.Emit(32, kTemp0 + 3, {AUns(HashName("tail")), AInt(1)});  // label by its hash
             p.Emit(100, 2, {AInt(222)});  // jumped over
             p.Label("tail");
             p.Emit(32, kLocal2, {p.Data("end"), AFlt(nan)});  // NaN is false
             p.Emit(33, kLocal3, {p.Data("end"), AInt(0)});
             p.Emit(100, 3, {AInt(333)});  // jumped over
             p.Label("end");
             p.Emit(100, 4, {ARef(kLocal0)});
             p.Emit(100, 5, {ARef(kLocal1)});
             p.Emit(100, 6, {ARef(kLocal2)});
             p.Emit(100, 7, {ARef(kLocal3)});
             p.Emit(100, 8, {ARef(kTemp0 + 2)});
             p.Emit(31, kTemp0, {p.Data("last")});
             p.Emit(100, 9, {AInt(9)});  // jumped over
             p.Label("last");  // at the function's end: the label returns
         },
         4, 5},
        {"labels held in values, conditions that are not numbers",
         [](test::SequenceAsm& p) {
             p.Function("F");
             p.Emit(100, 4000, {AInt(0)});
             p.Emit(100, kLocal2, {p.Data("there")});
             p.Emit(31, kTemp0, {ARef(kLocal2)});
             p.Emit(100, 1, {AInt(1)});  // jumped over
             p.Label("there");
             p.Emit(135, kTemp0 + 2, {ARef(4000), AInt(3)});
             p.Emit(33, kTemp0, {p.Data("done"), ARef(kTemp0 + 2)});
             p.Emit(32, kTemp0, {ARef(kLocal2 + 40), AInt(1)});  // a slot that does not exist
             p.Emit(32, kTemp0 + 1, {p.Data("back"), p.Data("text")});  // the handler judges a text
             p.Emit(100, 2, {ARef(kTemp0)});
             p.Emit(100, 3, {ARef(kTemp0 + 1)});
             p.Emit(33, kTemp0, {p.Data("done"), ARef(4000)});  // a program value
             p.Emit(100, 5, {AInt(5)});
             p.Label("back");
             p.Emit(240, 4000);
             p.Emit(31, kTemp0, {ARef(kLocal2)});
             p.Label("done");
             p.Emit(100, 4, {ARef(4000)});
         },
         4, 3},
        {"places out of range and outside the function",
         [](test::SequenceAsm& p) {
             p.Function("F", 2, 2, 0);
             p.Emit(100, kTemp0 + 2, {AInt(5)});  // no such temporary: skipped
             p.Emit(150, kLocal0, {ARef(kTemp0 + 7), AInt(1)});  // the reference itself
             p.Emit(100, kLocal1, {ARef(kTemp0 + 7)});
             p.Emit(100, 0, {ARef(kLocal1)});
             p.Emit(100, kLocal0, {ARef(-3)});
             p.Emit(100, 1, {ARef(kLocal0)});
             p.Emit(100, kLocal0, {ARef(4000 + 9)});  // past the program's values
             p.Emit(100, 2, {ARef(kLocal0)});
             p.Emit(150, kLocal0, {ARef(0), ARef(kResult)});  // object value and result slot
             p.Emit(100, 3, {ARef(kLocal0)});
             p.Emit(150, kResult, {AInt(2), AInt(3)});
             p.Emit(152, 4001, {AInt(4), ARef(4001)});
             p.Emit(100, 4002, {ARef(kLocal0 + 9)});
             p.Emit(100, 7, {ARef(3000)});  // no arguments declared
             p.Emit(240, 2000 + 5);  // skipped
             p.Emit(240, 900);  // no such object value: skipped
         },
         -1, 5},
        {"kinds the steps leave to the handlers",
         [](test::SequenceAsm& p) {
             p.Function("F");
             p.Emit(150, kLocal0, {AInt(2), AFlt(0.5f)});
             p.Emit(100, 0, {ARef(kLocal0)});
             p.Emit(150, kLocal0, {AUns(2), AUns(7)});
             p.Emit(100, 1, {ARef(kLocal0)});
             p.Emit(250, kLocal0, {AInt(1)});  // unsigned += int
             p.Emit(100, 2, {ARef(kLocal0)});
             p.Emit(240, kLocal0);
             p.Emit(100, 3, {ARef(kLocal0)});
             p.Emit(130, kLocal1, {p.Data("a"), p.Data("a")});
             p.Emit(100, 4, {ARef(kLocal1)});
             p.Emit(130, kLocal1, {AFlt(nan), AFlt(nan)});
             p.Emit(131, kLocal2, {AFlt(nan), AFlt(1.0f)});
             p.Emit(100, 5, {ARef(kLocal1)});
             p.Emit(100, 6, {ARef(kLocal2)});
             p.Emit(100, kLocal1, {AInt(0x7FFFFFFF)});
             p.Emit(240, kLocal1);
             p.Emit(252, kLocal1, {ARef(kLocal1)});
             p.Emit(100, 7, {ARef(kLocal1)});
             p.Emit(100, kLocal2, {AFlt(1.5f)});
             p.Emit(241, kLocal2);
             p.Emit(251, kLocal2, {AFlt(0.25f)});
             p.Emit(100, kLocal2, {ARef(kLocal2)});  // onto itself
             p.Emit(100, 8, {ARef(kLocal2)});
             p.Emit(1600, kLocal3);  // an owned text
             p.Emit(100, kTemp0, {ARef(kLocal3)});  // copied by the handler
             p.Emit(100, kLocal3, {AInt(4)});  // the owned text is given back
             p.Emit(100, 9, {ARef(kTemp0)});
             p.Emit(100, 4000, {p.Data("kept")});  // a program value keeps its own copy
             p.Emit(100, kTemp0 + 1, {p.Data("borrowed")});
             p.Emit(100, 10, {ARef(kTemp0 + 1)});
             p.Emit(100, kLocal0, {AInt(1), AInt(2)});  // two operands: the handler's
             p.Emit(100, 11, {ARef(kLocal0)});
             p.Emit(135, kLocal0, {AInt(1)});  // one operand
             p.Emit(100, 12, {ARef(kLocal0)});
         },
         3, 11},
        {"calls, waits and handlers that move the next instruction",
         [](test::SequenceAsm& p) {
             p.Function("F");
             p.Emit(100, kLocal0, {AInt(3)});
             p.Emit(100, kLocal2, {AInt(0)});
             p.Label("again");
             p.Emit(20, kLocal1, {p.Data("Sum"), ARef(kLocal0), AInt(10), AInt(99)});  // one too many
             p.Emit(250, kLocal2, {ARef(kLocal1)});
             p.Emit(241, kLocal0);
             p.Emit(134, kTemp0, {ARef(kLocal0), AInt(0)});
             p.Emit(30, kTemp0 + 1, {p.Data("again"), ARef(kTemp0)});  // jumps and waits
             p.Emit(100, 0, {ARef(kLocal2)});
             p.Emit(100, 1, {ARef(kTemp0 + 1)});  // temporaries were cleared at the waits
             p.Emit(10, kTemp0);
             p.Emit(11, kResult, {ARef(kLocal2)});
             p.Emit(100, 2, {AInt(2)});  // after the return: never runs
             p.Function("Sum", 2, 2, 2);
             p.Emit(150, kLocal0, {ARef(kArg0), ARef(kArg1)});
             p.Emit(250, kLocal0, {ARef(kArg0)});
             p.Emit(100, kLocal1, {ARef(kArg0 + 2)});  // the extra argument is not the function's
             p.Emit(32, kTemp0, {p.Data("out"), ARef(kLocal1)});
             p.Emit(250, kLocal0, {AInt(1000)});
             p.Label("out");
             p.Emit(11, kResult, {ARef(kLocal0)});
         },
         0, 42},
    };
    struct Pair {
        vrqCSequence_Res* steps;
        vrqCSequence_Res* plain;
    };
    vrqCSequence_Obj other;
    constexpr uint32_t kEnough = 100000;  // steps no case takes in one run
    auto load = [&](test::SequenceAsm& program, Pair& pair) {
        pair.steps = AddProgram("steps.seq", &program);
        pair.plain = AddProgram("plain.seq", &program);
        if (pair.steps == nullptr || pair.plain == nullptr) return false;
        if (pair.steps->GetProgram().steps == nullptr) return false;
        pair.plain->GetProgram().steps = nullptr;
        pair.plain->GetProgram().functionSteps = nullptr;
        obj.Clear();
        other.Clear();
        return obj.Init(2) && obj.AddResource("steps.seq"_h) && other.Init(2) &&
               other.AddResource("plain.seq"_h);
    };
    auto compare = [&](const Pair& pair, const char* name, uint32_t budget) {
        SCOPED_TRACE(testing::Message() << name << ", budget " << budget);
        const uint32_t previous = vrqCSequence_Obj::SetStepBudget(budget);
        for (vrqCSequence_Obj* o : {&obj, &other}) {
            o->SetInt(0, 7);
            o->SetFloat(1, 2.5f);
            o->SetUInt(2, 9);
        }
        const uint32_t stops = vrqCSequence_Obj::GetBudgetStopCount();
        ASSERT_TRUE(obj.Start("F"_h));
        ASSERT_TRUE(other.Start("F"_h));
        for (int run = 0; run < 50; ++run) {
            const bool a = obj.Run();
            const bool b = other.Run();
            EXPECT_EQ(a, b) << "run " << run;
            if (!a || !b) break;
            EXPECT_EQ(obj.GetTopRun().GetFrame().GetNext(), other.GetTopRun().GetFrame().GetNext())
                << "run " << run;
        }
        const uint32_t stopsTaken = vrqCSequence_Obj::GetBudgetStopCount() - stops;
        EXPECT_EQ(stopsTaken % 2, 0u);
        if (budget >= kEnough) EXPECT_EQ(stopsTaken, 0u) << "the program never ends";
        for (uint32_t i = 0; i < vrqCSequence_Obj::kValueCount; ++i)
            EXPECT_TRUE(SameValue(obj.GetValues()[i], other.GetValues()[i])) << "value " << i;
        EXPECT_TRUE(SameValue(obj.GetResult(), other.GetResult()));
        for (uint32_t i = 0; i < pair.steps->GetValueCount(); ++i)
            EXPECT_TRUE(SameValue(pair.steps->GetValues()[i], pair.plain->GetValues()[i]))
                << "program value " << i;
        vrqCSequence_Obj::SetStepBudget(previous);
    };
    for (const Case& c : cases) {
        test::SequenceAsm program;
        c.build(program);
        Pair pair{};
        ASSERT_TRUE(load(program, pair)) << c.name;
        compare(pair, c.name, kEnough);
        EXPECT_EQ(
            c.checkedValue < 0 ? obj.GetResult().ToInt() : obj.GetInt(static_cast<uint32_t>(c.checkedValue)),
            c.expected)
            << c.name;
        // Without a budget the loop runs uncounted (as in a release build); only a program known
        // to end is run so.
        if (!HasFailure()) compare(pair, c.name, 0);
        // The program values carry on from the first rounds, alike in both.
        for (uint32_t budget : {1u, 3u, 7u, 40u}) compare(pair, c.name, budget);
        obj.Clear();
        other.Clear();
        TResListRegistry<vrqCSequence_Res>::ReleaseList();
        ASSERT_TRUE(TResListRegistry<vrqCSequence_Res>::CreateResourceList(kAreaConstant, 8));
    }

    // A resource loaded anew decodes the new program: its jumps land on the new labels.
    test::SequenceAsm first;
    cases[0].build(first);
    Pair pair{};
    ASSERT_TRUE(load(first, pair));
    compare(pair, "before loading anew", kEnough);
    test::SequenceAsm moved;
    moved.Function("F");
    moved.Emit(100, 0, {AInt(0)});
    moved.Label("top");
    moved.Emit(250, 0, {AInt(3)});
    moved.Emit(100, kLocal0, {ARef(0)});
    moved.Emit(135, kTemp0, {ARef(kLocal0), AInt(20)});
    moved.Emit(32, kTemp0 + 1, {moved.Data("top"), ARef(kTemp0)});
    const std::vector<uint8_t> image = test::BuildSequenceImage(moved);
    obj.Clear();
    ASSERT_TRUE(pair.steps->Parse(vrqCSequence_Obj::kObjectAreaId, image.data(),
                                  static_cast<uint32_t>(image.size()), &link));
    ASSERT_NE(pair.steps->GetProgram().steps, nullptr);
    ASSERT_TRUE(obj.Init(2) && obj.AddResource("steps.seq"_h));
    ASSERT_TRUE(obj.Start("F"_h));
    EXPECT_FALSE(obj.Run());
    EXPECT_EQ(obj.GetInt(0), 21);
    other.Clear();
}

// Functions may share instructions: each is decoded on its own, unless so many share them that
// the steps would outgrow the program; such a program runs from its instructions.
TEST_F(SequenceRunner, FunctionsSharingTheirInstructionsRunAsTheirOwn) {
    as.Function("A");
    as.Emit(240, 0);
    as.Emit(240, 0);
    as.Function("B");
    as.Emit(240, 0);
    as.Emit(240, 0);
    as.Emit(240, 0);
    as.Emit(240, 0);
    test::SequenceAsm crowded = as;
    as.Functions()[1].start = 0;  // B's range takes A's instructions in
    for (const char* name : {"C", "D", "E"}) {
        crowded.Function(name);
        crowded.Functions().back().start = 0;
        crowded.Functions().back().end = 6;
    }
    ASSERT_NE(AddProgram("shared.seq", &as), nullptr);
    ASSERT_NE(AddProgram("crowded.seq", &crowded), nullptr);
    ASSERT_TRUE(obj.Init(2));
    ASSERT_TRUE(obj.AddResource("shared.seq"_h));
    EXPECT_NE(Program().steps, nullptr);
    obj.SetInt(0, 0);
    EXPECT_EQ(Steps("A"_h), 1);
    EXPECT_EQ(Steps("B"_h), 1);
    EXPECT_EQ(obj.GetInt(0), 8);
    obj.RemoveResource("shared.seq"_h);
    ASSERT_TRUE(obj.AddResource("crowded.seq"_h));
    EXPECT_EQ(Program().steps, nullptr);
    obj.SetInt(0, 0);
    EXPECT_EQ(Steps("D"_h), 1);
    EXPECT_EQ(obj.GetInt(0), 6);
}

TEST_F(SequenceRunner, TakingAProgramAwayEndsARunThroughItsLabels) {
    as.Function("Wait");
    as.Emit(10, kTemp0);
    as.Emit(100, 0, {AInt(1)});
    ASSERT_TRUE(Load());
    ASSERT_TRUE(obj.Start("Wait"_h));
    EXPECT_TRUE(obj.Run());  // waiting
    obj.RemoveResource("main.seq"_h);
    EXPECT_FALSE(obj.IsRunning());
    EXPECT_FALSE(obj.Run());
    EXPECT_EQ(obj.GetInt(0), 0);
}

}  // namespace
}  // namespace varo
