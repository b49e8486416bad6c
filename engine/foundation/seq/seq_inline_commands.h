// The built-in commands that programs run most (assignment, integer and float arithmetic,
// comparison, increments and conditional jumps), executed in place by the step loop instead of
// through their handler call. Each runs only when its operands are plain numbers of one kind
// and its operand count is the simple one; anything else is left to the handler, so the result
// is always the handler's own. None of them waits, returns, stops or starts a call.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_context.h"

namespace varo {

// The built-in handler bound to each command number below 1000 (null where none is listed).
// The step loop runs a command in place only when the instruction carries exactly that handler.
struct SequenceHandlersByNumber {
    SequenceCommandFn handlers[1000];
};
extern const SequenceHandlersByNumber g_builtinSequenceHandlers;

enum class SequenceInPlace : uint8_t {
    kNotRun,  // nothing touched: the handler must run it
    kRan,
    kRanAndJumped,  // ran, and may have moved the frame's next instruction
};

namespace seq_inline {

[[gnu::always_inline]] inline SequenceInPlace Ran(bool ran) {
    return ran ? SequenceInPlace::kRan : SequenceInPlace::kNotRun;
}

[[gnu::always_inline]] inline const ExprValue& Operand(const ExprContext& frame, const ExprValue& operand) {
    if (operand.m_kind != kExprReference) return operand;
    const ExprValue* slot = frame.GetSlot(operand.m_data.i);
    return slot != nullptr ? *slot : operand;
}

// Writes a plain number the way the value setters do: the old value is cleared first.
[[gnu::always_inline]] inline void StoreInt(ExprValue* dest, int32_t value) {
    dest->Clear();
    dest->m_kind = kExprInt;
    dest->m_data.i = value;
}

[[gnu::always_inline]] inline void StoreFloat(ExprValue* dest, float value) {
    dest->Clear();
    dest->m_kind = kExprFloat;
    dest->m_data.f = value;
}

enum class Arith : uint8_t { kAdd, kSub, kMul };
enum class Order : uint8_t { kEq, kNe, kGe, kLe, kGt, kLt };

// dest = left (op) right for two integers or two floats; false for any other pair.
[[gnu::always_inline]] inline bool Arithmetic(ExprValue* dest, const ExprValue& left, const ExprValue& right,
                                              Arith op) {
    if (left.m_kind != right.m_kind) return false;
    if (left.m_kind == kExprInt) {
        const uint32_t a = left.m_data.u;
        const uint32_t b = right.m_data.u;
        const uint32_t r = op == Arith::kAdd ? a + b : (op == Arith::kSub ? a - b : a * b);
        StoreInt(dest, static_cast<int32_t>(r));
        return true;
    }
    if (left.m_kind == kExprFloat) {
        const float a = left.m_data.f;
        const float b = right.m_data.f;
        StoreFloat(dest, op == Arith::kAdd ? a + b : (op == Arith::kSub ? a - b : a * b));
        return true;
    }
    return false;
}

// The order test on two numbers of one type. Written so that an unordered float pair (a NaN)
// counts as equal for equality and fails every ordering test; for integers it is the plain test.
template <typename T>
[[gnu::always_inline]] inline bool Ordered(T a, T b, Order op) {
    switch (op) {
        case Order::kEq:
            return !(a < b) && !(a > b);
        case Order::kNe:
            return a < b || a > b;
        case Order::kGe:
            return a >= b;
        case Order::kLe:
            return a <= b;
        case Order::kGt:
            return a > b;
        case Order::kLt:
            return a < b;
    }
    return false;
}

// dest = (left order right) as 1 or 0, for two integers or two floats.
[[gnu::always_inline]] inline bool Compare(ExprValue* dest, const ExprValue& left, const ExprValue& right,
                                           Order op) {
    if (left.m_kind != right.m_kind) return false;
    bool result = false;
    if (left.m_kind == kExprInt) {
        result = Ordered(left.m_data.i, right.m_data.i, op);
    } else if (left.m_kind == kExprFloat) {
        result = Ordered(left.m_data.f, right.m_data.f, op);
    } else {
        return false;
    }
    StoreInt(dest, result ? 1 : 0);
    return true;
}

// The truth of a plain number: 0 when it is one and false, 1 when true, -1 for any other kind.
[[gnu::always_inline]] inline int32_t NumberTruth(const ExprValue& value) {
    switch (value.m_kind) {
        case kExprInt:
        case kExprUnsigned:
            return value.m_data.u != 0 ? 1 : 0;
        case kExprFloat:
            return value.m_data.f != 0.0f && value.m_data.f == value.m_data.f ? 1 : 0;
        default:
            return -1;
    }
}

}  // namespace seq_inline

// Runs the instruction in place when it is one of the commands above with plain operands.
// `dest` is its result slot.
[[gnu::always_inline]] inline SequenceInPlace RunSequenceCommandInPlace(const SequenceInstruction& ins,
                                                                        ExprValue* dest, ExprContext& frame,
                                                                        const ExprValue* ops) {
    using namespace seq_inline;
    const int32_t number = ins.command;
    if (number < 0 || number >= 1000 || g_builtinSequenceHandlers.handlers[number] != ins.handler)
        return SequenceInPlace::kNotRun;
    const uint32_t count = ins.operandCount;
    switch (number) {
        case 32:  // jump when true
        case 33: {  // jump when false
            if (count < 2) return SequenceInPlace::kNotRun;
            const int32_t truth = NumberTruth(Operand(frame, ops[1]));
            if (truth < 0) return SequenceInPlace::kNotRun;
            if ((truth != 0) != (number == 32)) {
                StoreInt(dest, 0);
            } else {
                const bool jumped = frame.JumpToLabel(ops[0]);
                StoreInt(dest, jumped ? 1 : 0);
            }
            return SequenceInPlace::kRanAndJumped;
        }
        case 100: {  // assignment of a value that holds no memory of its own
            if (count != 1) return SequenceInPlace::kNotRun;
            const ExprValue& source = Operand(frame, ops[0]);
            if (&source == dest) return SequenceInPlace::kRan;
            if (source.IsPointerKind() && (source.Form() == kExprOwned || source.Form() == kExprAreaCopy))
                return SequenceInPlace::kNotRun;
            const ExprValue built = source;
            dest->Clear();
            *dest = built;
            return SequenceInPlace::kRan;
        }
        case 130:
        case 131:
        case 132:
        case 133:
        case 134:
        case 135:
            return Ran(count >= 2 && Compare(dest, Operand(frame, ops[0]), Operand(frame, ops[1]),
                                             static_cast<Order>(number - 130)));
        case 150:
        case 151:
        case 152:
            return Ran(count >= 2 && Arithmetic(dest, Operand(frame, ops[0]), Operand(frame, ops[1]),
                                                static_cast<Arith>(number - 150)));
        case 240:  // increment
        case 241: {  // decrement
            if (count != 0) return SequenceInPlace::kNotRun;
            if (dest->m_kind == kExprInt) {
                StoreInt(dest,
                         static_cast<int32_t>(number == 240 ? dest->m_data.u + 1u : dest->m_data.u - 1u));
                return SequenceInPlace::kRan;
            }
            if (dest->m_kind == kExprFloat) {
                StoreFloat(dest, number == 240 ? dest->m_data.f + 1.0f : dest->m_data.f - 1.0f);
                return SequenceInPlace::kRan;
            }
            return SequenceInPlace::kNotRun;
        }
        case 250:
        case 251:
        case 252:  // compound add, subtract, multiply into the result slot
            return Ran(count == 1 &&
                       Arithmetic(dest, *dest, Operand(frame, ops[0]), static_cast<Arith>(number - 250)));
        default:
            return SequenceInPlace::kNotRun;
    }
}

}  // namespace varo
