// Decoding a loaded program's functions into steps.
#include "engine/foundation/seq/seq_steps.h"

#include "engine/foundation/seq/seq_context.h"

namespace varo {

namespace seq_steps {

// Where a variable number leads in a frame of the function, as ExprContext::GetSlot finds it.
struct Place {
    // For kBlock, at is an offset in the frame's slot block, so it holds for every call of the
    // function. For kAddress it is a fixed memory address. The other two kinds carry 0.
    enum Kind : uint8_t { kBlock, kAddress, kAtRunTime, kNowhere } kind;
    uintptr_t at;
};

// The number arithmetic must stay the same as in ExprContext::GetSlot, or a decoded step would use
// a different slot than the handler. With 3 declared arguments, 3002 is space 2, index 2 and lies
// in the block, while 3003 is nowhere.
Place PlaceOf(const SequenceProgram& program, const SequenceFunction& function, int32_t number) {
    if (number > ExprContext::kResultVariable && number < ExprContext::kProgramBase) {
        const uint32_t space = static_cast<uint32_t>(number) / 1000u - 1u;
        const uint32_t index = static_cast<uint32_t>(number) -
                               (space == 0 ? uint32_t{ExprContext::kTemporaryBase} : (space + 1u) * 1000u);
        const uint32_t count = space == 0 ? function.temporaryCount
                                          : (space == 1 ? function.localCount : function.argumentCount);
        if (index >= count) return {Place::kNowhere, 0};
        return {Place::kBlock, SequenceStepSlotOffset(function, space, index)};
    }
    if (number < 0) return {Place::kNowhere, 0};
    // The object's values (their count is the frame's) and the result slot are known only then.
    if (number <= ExprContext::kResultVariable) return {Place::kAtRunTime, 0};
    const uint32_t index = static_cast<uint32_t>(number - ExprContext::kProgramBase);
    if (program.variables == nullptr || index >= program.variableCount) return {Place::kNowhere, 0};
    // The address goes into the step, so the variables must not move while the steps are in use.
    return {Place::kAddress, reinterpret_cast<uintptr_t>(program.variables + index)};
}

// Where an operand's value is read: the variable a reference names, or the operand itself.
Place OperandPlace(const SequenceProgram& program, const SequenceFunction& function,
                   const ExprValue& operand) {
    // A literal is read from the operand pool itself, so the pool has to stay in place as well.
    if (operand.m_kind != kExprReference) return {Place::kAddress, reinterpret_cast<uintptr_t>(&operand)};
    const Place place = PlaceOf(program, function, operand.m_data.i);
    // A reference that leads nowhere is read as the operand itself, as seq_inline::Operand does
    // when it gets no slot.
    if (place.kind == Place::kNowhere) return {Place::kAddress, reinterpret_cast<uintptr_t>(&operand)};
    return place;
}

// Starts from the general kStepInstruction code and replaces it at the very end, so each early
// return on a case that cannot be decoded leaves a step that stands for the plain instruction.
SequenceStep Decode(const SequenceProgram& program, const SequenceFunction& function,
                    const SequenceInstruction& ins) {
    SequenceStep step{};
    // The lower two bits of the code are kept for the operand flags, and the operation sits above
    // them.
    step.code = kStepInstruction << 2;
    const Place dest = PlaceOf(program, function, ins.destination);
    if (dest.kind == Place::kNowhere) {
        step.code = kStepSkip << 2;
        return step;
    }
    // The range tests on the command must come before the handler lookup, whose table has 1000
    // entries. A command bound to another handler than the built-in one is not decoded.
    if (dest.kind != Place::kBlock || ins.handler == nullptr || ins.isGameCommand != 0 || ins.command < 0 ||
        ins.command >= 1000 || g_builtinSequenceHandlers.handlers[ins.command] != ins.handler)
        return step;
    const ExprValue* ops = program.operands + ins.firstOperand;
    const uint32_t count = ins.operandCount;
    uint8_t op = kStepInstruction;
    const ExprValue* a = nullptr;
    const ExprValue* b = nullptr;
    const ExprValue* label = nullptr;
    const int32_t command = ins.command;
    if (command >= 130 && command <= 135) {  // comparisons
        // The step codes must follow the order of the command numbers: 132 becomes kStepEq + 2.
        // With fewer than two operands op stays kStepInstruction; further operands are ignored.
        if (count >= 2) op = static_cast<uint8_t>(kStepEq + (command - 130)), a = &ops[0], b = &ops[1];
    } else if (command >= 150 && command <= 152) {  // add, subtract, multiply
        if (count >= 2) op = static_cast<uint8_t>(kStepAdd + (command - 150)), a = &ops[0], b = &ops[1];
    } else if (command >= 250 && command <= 252) {  // the same into the result slot
        if (count == 1) op = static_cast<uint8_t>(kStepAddTo + (command - 250)), a = &ops[0];
    } else if (command == 240 || command == 241) {
        if (count == 0) op = command == 240 ? kStepIncrement : kStepDecrement;
    } else if (command == 100) {
        if (count == 1) op = kStepAssign, a = &ops[0];
    } else if (command == 31) {
        if (count == 1) op = kStepJump, label = &ops[0];
    } else if (command == 32 || command == 33) {
        // Operand 0 is the label and operand 1 the condition, so the condition takes the place of
        // operand A.
        if (count >= 2) op = command == 32 ? kStepJumpTrue : kStepJumpFalse, label = &ops[0], a = &ops[1];
    }
    if (op == kStepInstruction) return step;
    uint8_t bits = 0;
    const ExprValue* const operands[2] = {a, b};
    for (uint32_t i = 0; i < 2; ++i) {
        if (operands[i] == nullptr) continue;
        const Place place = OperandPlace(program, function, *operands[i]);
        // One such operand sends the whole instruction back to the general form. Comparing local
        // 2001 with object variable 5 may already have filled at[1], but the code is still
        // kStepInstruction.
        if (place.kind == Place::kAtRunTime) return step;
        if (place.kind == Place::kBlock)
            bits = static_cast<uint8_t>(bits | (i == 0 ? kStepOperandABlock : kStepOperandBBlock));
        step.at[1 + i] = place.at;
    }
    if (label != nullptr) {
        // A label held in a variable is read when the jump runs.
        if (label->m_kind == kExprReference &&
            PlaceOf(program, function, label->m_data.i).kind != Place::kNowhere)
            return step;
        uint16_t target = 0;
        // A label without a target does not stop the decoding: the step stays a jump, with
        // hasTarget at 0.
        if (ExprContext::FindJumpTarget(program, function, ExprContext::LabelKey(*label, &program.data),
                                        &target)) {
            step.hasTarget = 1;
            // Steps are counted from the function's start. For a function from 40 to 50, target 47
            // becomes 7, and target 50 becomes 10, the end step that follows its ten instructions.
            step.target = static_cast<uint16_t>(target - function.start);
        }
    }
    step.at[0] = dest.at;
    step.code = static_cast<uint8_t>(op << 2 | bits);
    return step;
}

}  // namespace seq_steps

// A result of 0 means the program is not to be decoded. It has to be asked before
// DecodeSequenceSteps, which reads the instruction ranges without checking them again.
uint64_t SequenceStepsSize(const SequenceProgram& program) {
    if (program.functionCount == 0 || program.functions == nullptr) return 0;
    uint64_t steps = 0;
    for (uint32_t f = 0; f < program.functionCount; ++f) {
        const SequenceFunction& function = program.functions[f];
        if (function.start > function.end || function.end > program.instructionCount) return 0;
        // The extra one is the end step that each function gets, even an empty one.
        steps += uint64_t{function.end} - function.start + 1u;
    }
    // Functions that share their instructions are decoded once each; beyond twice the program the
    // copies are not worth their memory, and the program runs from its instructions.
    if (steps > 2u * (uint64_t{program.instructionCount} + program.functionCount)) return 0;
    // Rounds the index table up to a multiple of 16 so the steps behind it start on such an
    // offset: 5 functions take 20 bytes, which become 32.
    const uint64_t tableBytes = (uint64_t{program.functionCount} * sizeof(uint32_t) + 15u) & ~uint64_t{15};
    return tableBytes + steps * sizeof(SequenceStep);
}

// The memory must hold at least SequenceStepsSize bytes and remain for as long as the program uses
// its steps.
void DecodeSequenceSteps(SequenceProgram& program, void* memory) {
    auto* firstSteps = static_cast<uint32_t*>(memory);
    // This rounding must match the one in SequenceStepsSize, or the steps would run past the
    // memory.
    const uint64_t tableBytes = (uint64_t{program.functionCount} * sizeof(uint32_t) + 15u) & ~uint64_t{15};
    auto* steps = reinterpret_cast<SequenceStep*>(static_cast<uint8_t*>(memory) + tableBytes);
    uint32_t next = 0;
    for (uint32_t f = 0; f < program.functionCount; ++f) {
        const SequenceFunction& function = program.functions[f];
        firstSteps[f] = next;
        // One step per instruction, in order, is what lets a jump target serve as a step index.
        // Shared instructions are decoded again for each function, because slot offsets depend on
        // its counts.
        for (uint32_t i = function.start; i < function.end; ++i)
            steps[next++] = seq_steps::Decode(program, function, program.instructions[i]);
        SequenceStep end{};
        end.code = kStepEnd << 2;
        steps[next++] = end;
    }
    // Set after the last step is written, so the program never points at a half-filled table.
    program.steps = steps;
    program.functionSteps = firstSteps;
}

}  // namespace varo
