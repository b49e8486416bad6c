// A loaded program's functions decoded once for the step loop: each instruction becomes a step
// whose operands already name where their values live (an offset in the frame's slot block, or
// the address of a constant or program variable) and whose label jumps already hold their target.
// Only the commands the step loop runs in place are decoded so; every other instruction (and any
// whose operands are resolved only at run time: object values, the result slot, labels held in
// variables) is a step that sends the loop to the instruction itself. A step never changes what
// a command does: when its values are not the plain numbers it handles, the instruction runs.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_inline_commands.h"

namespace varo {

enum SequenceStepOp : uint8_t {
    kStepInstruction = 0,  // run the instruction (handler, or in place through its checks)
    kStepSkip,  // its result slot does not exist: nothing runs
    kStepEnd,  // one past the function's last instruction: the label returns
    kStepAssign,
    kStepAdd,
    kStepSub,
    kStepMul,
    kStepEq,
    kStepNe,
    kStepGe,
    kStepLe,
    kStepGt,
    kStepLt,
    kStepIncrement,
    kStepDecrement,
    kStepAddTo,
    kStepSubTo,
    kStepMulTo,
    kStepJump,  // always, with a constant label
    kStepJumpTrue,
    kStepJumpFalse,
    kStepOpCount,
};

// The low two bits of a step's code tell which of its two operands lie in the slot block; the
// rest is the SequenceStepOp. A step's result slot always lies in the slot block.
inline constexpr uint8_t kStepOperandABlock = 1;
inline constexpr uint8_t kStepOperandBBlock = 2;
static_assert(kStepOpCount * 4 <= 256);

struct SequenceStep {
    uint8_t code;  // op * 4 + operand bits
    uint8_t hasTarget;  // a jump whose label the function has
    uint16_t target;  // step index the jump continues at
    uint32_t reserved;
    uintptr_t at[3];  // result, operand a, operand b: byte offset in the slot block, or an address
};
static_assert(sizeof(SequenceStep) == 32);

// Byte offset of a function's slot in the frame's slot block (see ExprContext::GetSlotBlock):
// space 0 temporaries, 1 locals, 2 arguments.
inline uintptr_t SequenceStepSlotOffset(const SequenceFunction& function, uint32_t space, uint32_t index) {
    const uint32_t before =
        space == 2
            ? 0u
            : (space == 1 ? function.argumentCount : uint32_t{function.argumentCount} + function.localCount);
    return (uintptr_t{before} + index) * sizeof(ExprValue);
}

// Bytes DecodeSequenceSteps needs for the program (0: the program is not decoded, because it has
// no functions or its functions overlap so much that the steps would outgrow the instructions).
uint64_t SequenceStepsSize(const SequenceProgram& program);
// Decodes every function of a loaded (checked and bound) program into `memory` (SequenceStepsSize
// bytes, 16-aligned) and points the program's step tables at it.
void DecodeSequenceSteps(SequenceProgram& program, void* memory);
// The steps of a function of the program (its first instruction first, its end step last), or
// null when the program is not decoded or the function is not one of its own.
inline const SequenceStep* FindSequenceSteps(const SequenceProgram& program,
                                             const SequenceFunction* function) {
    if (program.steps == nullptr || function < program.functions ||
        function >= program.functions + program.functionCount)
        return nullptr;
    return program.steps + program.functionSteps[function - program.functions];
}

namespace seq_steps {

template <uint8_t kCode>
[[gnu::always_inline]] inline const ExprValue& OperandOf(const SequenceStep& step, uintptr_t block,
                                                         int which) {
    const bool inBlock = (kCode & (which == 1 ? kStepOperandABlock : kStepOperandBBlock)) != 0;
    return *reinterpret_cast<const ExprValue*>(step.at[which] + (inBlock ? block : 0));
}

}  // namespace seq_steps

// Runs a decoded step on the frame whose slot block starts at `block`: the step to go on with, or
// null when the instruction must run instead (nothing has been touched then). kCode is the step's
// code; the end, skip and instruction steps are the loop's own.
template <uint8_t kCode>
[[gnu::always_inline]] inline const SequenceStep* RunSequenceStep(const SequenceStep* step,
                                                                  const SequenceStep* steps,
                                                                  uintptr_t block) {
    using namespace seq_inline;
    constexpr uint8_t kOp = kCode >> 2;
    ExprValue* dest = reinterpret_cast<ExprValue*>(step->at[0] + block);
    const SequenceStep* next = step + 1;
    if constexpr (kOp == kStepAssign) {
        const ExprValue& source = seq_steps::OperandOf<kCode>(*step, block, 1);
        if (&source == dest) return next;
        if (source.IsPointerKind() && (source.Form() == kExprOwned || source.Form() == kExprAreaCopy))
            return nullptr;
        const ExprValue built = source;
        dest->Clear();
        *dest = built;
        return next;
    } else if constexpr (kOp >= kStepAdd && kOp <= kStepMul) {
        return Arithmetic(dest, seq_steps::OperandOf<kCode>(*step, block, 1),
                          seq_steps::OperandOf<kCode>(*step, block, 2), static_cast<Arith>(kOp - kStepAdd))
                   ? next
                   : nullptr;
    } else if constexpr (kOp >= kStepEq && kOp <= kStepLt) {
        return Compare(dest, seq_steps::OperandOf<kCode>(*step, block, 1),
                       seq_steps::OperandOf<kCode>(*step, block, 2), static_cast<Order>(kOp - kStepEq))
                   ? next
                   : nullptr;
    } else if constexpr (kOp == kStepIncrement || kOp == kStepDecrement) {
        if (dest->m_kind == kExprInt) {
            StoreInt(dest,
                     static_cast<int32_t>(kOp == kStepIncrement ? dest->m_data.u + 1u : dest->m_data.u - 1u));
            return next;
        }
        if (dest->m_kind == kExprFloat) {
            StoreFloat(dest, kOp == kStepIncrement ? dest->m_data.f + 1.0f : dest->m_data.f - 1.0f);
            return next;
        }
        return nullptr;
    } else if constexpr (kOp >= kStepAddTo && kOp <= kStepMulTo) {
        return Arithmetic(dest, *dest, seq_steps::OperandOf<kCode>(*step, block, 1),
                          static_cast<Arith>(kOp - kStepAddTo))
                   ? next
                   : nullptr;
    } else if constexpr (kOp == kStepJump) {
        StoreInt(dest, step->hasTarget);
        return step->hasTarget != 0 ? steps + step->target : next;
    } else if constexpr (kOp == kStepJumpTrue || kOp == kStepJumpFalse) {
        const int32_t truth = NumberTruth(seq_steps::OperandOf<kCode>(*step, block, 1));
        if (truth < 0) return nullptr;
        if ((truth != 0) != (kOp == kStepJumpTrue)) {
            StoreInt(dest, 0);
            return next;
        }
        StoreInt(dest, step->hasTarget);
        return step->hasTarget != 0 ? steps + step->target : next;
    } else {
        static_assert(kOp < kStepOpCount, "not a step the loop hands over");
        return nullptr;
    }
}

}  // namespace varo
