// Checking and binding a sequence program in place: an inconsistent program is refused and left
// exactly as it was.
#include "engine/script/sequence_program_loader.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/engine/script/sequence_asm.h"

namespace varo {
namespace {

using test::AInt;

// The program points into the assembler's tables, so a change made through either one is seen by
// the loader. Counts and sizes are held in the program itself and must be changed there.
struct BadProgram {
    const char* name;
    void (*corrupt)(test::SequenceAsm& as, SequenceProgram& p);
};

TEST(SequenceProgramLoader, InconsistentProgramsAreRefusedUntouched) {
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
        // Each case gets a new program, so the damage of one does not reach the next.
        test::SequenceAsm fresh;
        fresh.Function("F");
        fresh.Label("L");
        // The cases rely on this layout: operand 1 is the text at offset 0, operand 2 the array at
        // offset 16 with two records, and the area is 48 bytes long. Cutting it to 2 bytes leaves
        // "xy" without a terminator.
        fresh.Emit(100, 0, {AInt(1), fresh.Data("xyz"), fresh.DataArray({AInt(1), AInt(2)})});
        fresh.Function("G");
        fresh.Emit(10, 0);
        SequenceProgram p = fresh.Build();
        c.corrupt(fresh, p);
        // Taken after the damage, so a difference below can only come from the loader. The text
        // comes before the array, so the array cases also show that nothing is bound before all
        // checks are done.
        const ExprValue before = p.operands[1];
        EXPECT_FALSE(LoadSequenceProgram(p, nullptr)) << c.name;
        EXPECT_EQ(p.operands[1].m_kind, before.m_kind) << c.name << ": a refused program is not changed";
        EXPECT_EQ(p.instructions[0].handler, nullptr) << c.name;
    }
}

TEST(SequenceProgramLoader, EmptyDataArrayBecomesNone) {
    test::SequenceAsm as;
    as.Function("E");
    ExprValue empty{};
    // Made by hand with a count of zero, so the data area stays empty and the array has no records
    // to point at.
    empty.m_kind = kExprArray | kExprDataOffset;
    as.Emit(100, 0, {empty});
    SequenceProgram program = as.Build();
    ASSERT_TRUE(LoadSequenceProgram(program, nullptr));
    EXPECT_EQ(program.operands[0].m_kind, kExprNone);
}

}  // namespace
}  // namespace varo
