// The in-memory layout of a loaded sequence program, used in place: data area, label table,
// instructions, operand pool, program variables and function records. Frames and commands read
// it; the script module's loader checks and binds it (engine/script/sequence_program_loader.h),
// after which every index and range below lies inside its table.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_value.h"

namespace varo {

class ExprContext;
struct SequenceStep;

// A built-in command handler returns a result code (kSequenceContinue ... kSequenceEnd); a game
// command handler (numbers 1000 and above) returns 1 for success and 0 for failure.
using SequenceCommandFn = int32_t (*)(ExprValue* destination, ExprContext& frame, const ExprValue* operands,
                                      uint32_t operandCount);

enum SequenceResult : int32_t {
    kSequenceContinue = 0,
    kSequenceWait = 1,
    kSequenceReturn = 2,
    kSequenceEnd = 3,
};

// Jump target: 16 bytes, sorted by key within each function's range.
struct SequenceLabel {
    uint64_t name;  // name text (pointer once loaded; not read here)
    uint32_t key;  // name hash
    uint16_t target;  // instruction index to continue at
    uint16_t reserved;
};
static_assert(sizeof(SequenceLabel) == 16);

struct SequenceInstruction {
    uint16_t firstOperand;  // index in the operand pool
    uint8_t operandCount;
    uint8_t isGameCommand;  // set at load when a game handler was bound
    int16_t destination;  // variable number of the result
    int16_t command;  // command number
    SequenceCommandFn handler;  // bound at load; null: the instruction clears its destination
};
static_assert(sizeof(SequenceInstruction) == 16);

// One function (a label of the program that can be started or called): 32 bytes.
struct SequenceFunction {
    uint64_t name;  // name text (pointer once loaded; not read here)
    uint32_t key;  // name hash: the key callers start it by
    uint16_t start;  // first instruction
    uint16_t end;  // one past the last instruction
    uint16_t firstLabel;
    uint16_t labelCount;
    uint16_t temporaryCount;
    uint16_t localCount;
    uint16_t argumentCount;  // arguments a caller must pass
    uint8_t reserved[6];
};
static_assert(sizeof(SequenceFunction) == 32);

struct SequenceProgram {
    SequenceDataArea data;
    const SequenceLabel* labels = nullptr;
    uint32_t labelCount = 0;
    SequenceInstruction* instructions = nullptr;
    uint32_t instructionCount = 0;
    ExprValue* operands = nullptr;
    uint32_t operandCount = 0;
    ExprValue* variables = nullptr;
    uint16_t variableCount = 0;
    const SequenceFunction* functions = nullptr;  // sorted by key
    uint32_t functionCount = 0;
    // The functions decoded for the step loop (see engine/foundation/seq/seq_steps.h); null when the
    // program runs from its instructions alone. Instructions and operands stay as loaded while
    // these are set.
    const SequenceStep* steps = nullptr;
    const uint32_t* functionSteps = nullptr;  // per function, the index of its first step

    // The first function with that key (0 finds nothing), or null.
    const SequenceFunction* FindFunction(uint32_t key) const;
};

}  // namespace varo
