// The 76 built-in sequence commands (numbers below 1000) and their table. A command never stops
// the sequence on bad input: too few operands, unaccepted kinds, failed index steps and failed
// allocations clear the destination (or leave it, where the command says so) and go on.
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_inline_commands.h"

namespace varo {

namespace seq_cmd {

using Ops = const ExprValue*;

// Carries out single sequence instructions: each handler gets a destination slot, the frame, an
// operand array and its count, and returns a control code. Most return kSequenceContinue; wait,
// return, end and a taken CmdJumpIf return something else. Values are read through Op, which
// resolves an operand against the frame, while jump labels, call arguments, hash sources and array
// dimensions are handed on unresolved. Commands that reach into nested arrays find their slot with
// WalkIndices. Templates give the ExprValue operators and the math functions the common handler
// signature. kBuiltinEntries ties numbers to handlers and feeds both the sorted table and the
// array indexed by number.
const ExprValue& Op(ExprContext& frame, Ops ops, uint32_t i) {
    return ops[i].Resolved(&frame);
}

// Walks index operands [first, count) from `slot` through nested arrays; null on a failed step
// (not an array, a negative index or one at or past the count).
ExprValue* WalkIndices(ExprValue* slot, ExprContext& frame, Ops ops, uint32_t first, uint32_t count) {
    // With no index operands the loop does not run and the slot itself comes back, so the same
    // commands serve plain variables and array elements. Indices 2 and 0 lead to element 0 of
    // element 2.
    for (uint32_t i = first; i < count && slot != nullptr; ++i) {
        const int32_t index = Op(frame, ops, i).ToInt();
        // Must come before the cast, which would turn -1 into 4294967295.
        if (index < 0) return nullptr;
        slot = slot->GetElement(static_cast<uint32_t>(index), frame.GetDataArea());
    }
    return slot;
}

int32_t CmdWait(ExprValue* dest, ExprContext&, Ops, uint32_t) {
    dest->Clear();
    return kSequenceWait;
}

// The returned value travels in dest; the control code is the same with or without an operand, so
// a bare return is seen only as a cleared destination.
int32_t CmdReturn(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        dest->Assign(&frame, &Op(frame, ops, 0));
    }
    return kSequenceReturn;
}

int32_t CmdEnd(ExprValue* dest, ExprContext&, Ops, uint32_t) {
    dest->Clear();
    return kSequenceEnd;
}

// Operand 0 names the callee and the rest are its arguments. The destination ends up holding
// whether the call started, and the calling sequence gets kSequenceContinue in both cases.
int32_t CmdCall(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    // Operands past the limit are dropped; a callee that declares more can then not start.
    ExprValue* arguments[kSequenceMaxCallArguments] = {};
    // Cannot wrap below zero, because a count of 0 has already returned.
    uint32_t argumentCount = count - 1;
    if (argumentCount > kSequenceMaxCallArguments) argumentCount = kSequenceMaxCallArguments;
    for (uint32_t i = 0; i < argumentCount; ++i) {
        const ExprValue& operand = ops[1 + i];
        // A reference operand passes the frame's own slot instead of a resolved value, so the
        // callee receives the variable itself. Any other operand, or a reference without a slot,
        // is passed by the address of the operand, which is why const is cast away.
        ExprValue* variable = operand.m_kind == kExprReference ? frame.GetSlot(operand.m_data.i) : nullptr;
        arguments[i] = variable ? variable : const_cast<ExprValue*>(&operand);
    }
    ISequenceRunner* runner = frame.GetRunner();
    const bool started =
        runner != nullptr && runner->StartCall(dest, arguments, argumentCount, frame, Op(frame, ops, 0));
    // Comes after StartCall, which is given the same dest, so the started flag replaces whatever
    // that call stored there. Without a runner the flag is false.
    dest->SetBool(started);
    return kSequenceContinue;
}

// Needs an explicit condition: with one operand, or a false condition, it neither jumps nor
// touches dest. This differs from CmdJumpWhen, which jumps on a lone label and writes false when
// it does not jump.
int32_t CmdJumpIf(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    if (count < 2 || !Op(frame, ops, 1).IsTrue()) return kSequenceContinue;
    dest->SetBool(frame.JumpToLabel(ops[0]));
    // Returned even when JumpToLabel gives false; only dest tells the two apart.
    return kSequenceWait;
}

int32_t CmdJump(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    // The label is used only when it is the sole operand; with two or more the operands are not
    // read and the jump goes to key 0.
    dest->SetBool(count == 1 ? frame.JumpToLabel(ops[0]) : frame.JumpToKey(0));
    return kSequenceContinue;
}

// Shared body of CmdJumpTrue and CmdJumpFalse; jumpOn is the truth value that lets the jump
// happen. A label without a condition always tries the jump. A false in dest can mean that the
// condition did not match or that JumpToLabel returned false.
int32_t CmdJumpWhen(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count, bool jumpOn) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    if (count >= 2 && Op(frame, ops, 1).IsTrue() != jumpOn) {
        dest->SetBool(false);
        return kSequenceContinue;
    }
    dest->SetBool(frame.JumpToLabel(ops[0]));
    return kSequenceContinue;
}

int32_t CmdJumpTrue(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    return CmdJumpWhen(dest, frame, ops, count, true);
}

int32_t CmdJumpFalse(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    return CmdJumpWhen(dest, frame, ops, count, false);
}

int32_t CmdKindOf(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        dest->SetInt(Op(frame, ops, 0).Kind());
    }
    return kSequenceContinue;
}

// Operand 0 is the value and the others are indices into dest: operands (v, 2, 1) store v in
// dest[2][1]. If the walk or the store fails, the whole destination is cleared, not just the
// element.
int32_t CmdAssign(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    ExprValue* slot = WalkIndices(dest, frame, ops, 1, count);
    if (slot == nullptr || !slot->Assign(&frame, &Op(frame, ops, 0))) dest->Clear();
    return kSequenceContinue;
}

// The result kind follows the operand: unsigned stays unsigned, while int and float give an int,
// so 5.0 becomes ~5, which is -6.
int32_t CmdBitNot(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    const ExprValue& v = Op(frame, ops, 0);
    if (v.m_kind == kExprInt || v.m_kind == kExprFloat) {
        dest->SetInt(~v.ToInt());
    } else if (v.m_kind == kExprUnsigned) {
        dest->SetUnsigned(~v.m_data.u);
    } else {
        dest->Clear();
    }
    return kSequenceContinue;
}

// Lets the three number kinds through with their kind unchanged and clears dest for everything
// else.
int32_t CmdNumber(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    const ExprValue v = Op(frame, ops, 0);
    switch (v.m_kind) {
        case kExprInt:
            dest->SetInt(v.m_data.i);
            break;
        case kExprUnsigned:
            dest->SetUnsigned(v.m_data.u);
            break;
        case kExprFloat:
            dest->SetFloat(v.m_data.f);
            break;
        default:
            dest->Clear();
            break;
    }
    return kSequenceContinue;
}

int32_t CmdNegate(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    const ExprValue v = Op(frame, ops, 0);
    if (v.m_kind == kExprInt || v.m_kind == kExprUnsigned) {
        // Subtracting in unsigned arithmetic avoids signed overflow: INT32_MIN gives itself. An
        // unsigned operand also yields an int, so 5u becomes -5, and 3000000000u wraps to
        // 1294967296.
        dest->SetInt(static_cast<int32_t>(0u - v.m_data.u));
    } else if (v.m_kind == kExprFloat) {
        dest->SetFloat(-v.m_data.f);
    } else {
        dest->Clear();
    }
    return kSequenceContinue;
}

int32_t CmdNot(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        dest->SetBool(!Op(frame, ops, 0).IsTrue());
    }
    return kSequenceContinue;
}

// Stores a bool, not one of the operands. Operand 1 is resolved only if operand 0 is true;
// CmdLogicOr resolves it only if operand 0 is false.
int32_t CmdLogicAnd(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2) {
        dest->Clear();
    } else {
        dest->SetBool(Op(frame, ops, 0).IsTrue() && Op(frame, ops, 1).IsTrue());
    }
    return kSequenceContinue;
}

int32_t CmdLogicOr(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2) {
        dest->Clear();
    } else {
        dest->SetBool(Op(frame, ops, 0).IsTrue() || Op(frame, ops, 1).IsTrue());
    }
    return kSequenceContinue;
}

using Compare = bool (ExprValue::*)(const ExprValue&, const ExprValue&, const ExprContext*);
using Binary = bool (ExprValue::*)(const ExprValue&, const ExprValue&);

// kOp is called on dest and writes the outcome there. Its return value says only whether the
// comparison could be made, so a comparison that comes out false keeps its stored result and only
// a refused one clears dest.
template <Compare kOp>
int32_t CmdCompare(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2 || !(dest->*kOp)(Op(frame, ops, 0), Op(frame, ops, 1), &frame)) dest->Clear();
    return kSequenceContinue;
}

// Same scheme as CmdCompare for operators that take no context. Each operator gets its own
// instance, so the table can hold plain function pointers.
template <Binary kOp>
int32_t CmdBinary(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2 || !(dest->*kOp)(Op(frame, ops, 0), Op(frame, ops, 1))) dest->Clear();
    return kSequenceContinue;
}

// Every operand is an index here, as there is no value operand: no operands step dest itself, and
// a single operand 3 steps dest[3]. A failure clears all of dest.
template <bool kIncrement>
int32_t CmdStep(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    ExprValue* slot = WalkIndices(dest, frame, ops, 0, count);
    const bool done = slot != nullptr && (kIncrement ? slot->Increment() : slot->Decrement());
    if (!done) dest->Clear();
    return kSequenceContinue;
}

// The slot is both left operand and result: operands (5, 1) with Add perform dest[1] = dest[1] +
// 5. kOp therefore has to cope with a left operand that is the object it writes to.
template <Binary kOp>
int32_t CmdCompound(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    ExprValue* slot = WalkIndices(dest, frame, ops, 1, count);
    if (slot == nullptr || !(slot->*kOp)(*slot, Op(frame, ops, 0))) dest->Clear();
    return kSequenceContinue;
}

int32_t CmdKeep(ExprValue*, ExprContext&, Ops, uint32_t) {
    return kSequenceContinue;
}

int32_t CmdClear(ExprValue* dest, ExprContext&, Ops, uint32_t) {
    dest->Clear();
    return kSequenceContinue;
}

// Takes the count from the function record of the frame, or 0 when the frame has no function;
// operands are ignored.
int32_t CmdArgumentCount(ExprValue* dest, ExprContext& frame, Ops, uint32_t) {
    const SequenceFunction* function = frame.GetFunction();
    dest->SetInt(function ? function->argumentCount : 0);
    return kSequenceContinue;
}

// No kind is refused here; only a missing operand clears dest. CmdToBool and CmdToFloat work the
// same way.
int32_t CmdToInt(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        dest->SetInt(Op(frame, ops, 0).ToInt());
    }
    return kSequenceContinue;
}

int32_t CmdToBool(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        dest->SetBool(Op(frame, ops, 0).IsTrue());
    }
    return kSequenceContinue;
}

int32_t CmdToFloat(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        dest->SetFloat(Op(frame, ops, 0).ToFloat());
    }
    return kSequenceContinue;
}

int32_t CmdToHash(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
    } else {
        // The operand goes in unresolved together with the frame, unlike in the other conversions,
        // so ToHash sees the operand as written.
        dest->SetUnsigned(ops[0].ToHash(&frame));
    }
    return kSequenceContinue;
}

// Operands are the selector, a default, then pairs of key and value. With (s, d, 1, a, 2, b) and s
// equal to 2, the key at position 4 matches and position 5, b, is assigned; without a match
// position 1, d, is used.
int32_t CmdSelect(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2) {
        dest->Clear();
        return kSequenceContinue;
    }
    const ExprValue& selector = Op(frame, ops, 0);
    uint32_t chosen = 1;
    // The bound i + 1 < count skips a last key that has no value. The first matching pair wins.
    for (uint32_t i = 2; i + 1 < count; i += 2) {
        // The outcome goes into a temporary, because writing it to dest could overwrite a selector
        // or key that refers to the same slot.
        ExprValue equal{};
        if (equal.Equal(selector, Op(frame, ops, i), &frame) && equal.IsTrue()) {
            chosen = i + 1;
            break;
        }
    }
    dest->Assign(&frame, &Op(frame, ops, chosen));
    return kSequenceContinue;
}

// Has no count check of its own: the operands go to MakeArrayDims unresolved, an empty list
// included.
int32_t CmdMakeArray(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    dest->MakeArrayDims(&frame, ops, count);
    return kSequenceContinue;
}

int32_t CmdElement(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    // WalkIndices takes a mutable slot, hence the cast; the element found is only read. Operands
    // (a, 2, 0) copy a[2][0], and a lone operand copies the whole value.
    auto* source = const_cast<ExprValue*>(&Op(frame, ops, 0));
    const ExprValue* element = WalkIndices(source, frame, ops, 1, count);
    if (element == nullptr || !dest->Assign(&frame, element)) dest->Clear();
    return kSequenceContinue;
}

int32_t CmdAbs(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    const ExprValue v = Op(frame, ops, 0);
    switch (v.m_kind) {
        case kExprInt:
            // Negates in unsigned arithmetic, so INT32_MIN stays INT32_MIN instead of overflowing.
            dest->SetInt(v.m_data.i < 0 ? static_cast<int32_t>(0u - v.m_data.u) : v.m_data.i);
            break;
        case kExprUnsigned:
            dest->SetUnsigned(v.m_data.u);
            break;
        case kExprFloat:
            dest->SetFloat(std::fabs(v.m_data.f));
            break;
        default:
            dest->Clear();
            break;
    }
    return kSequenceContinue;
}

// Ties go toward positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
float RoundHalfUp(float x) {
    // Integral values (and those past the int range, NaN, infinities) stay as they are; adding
    // 0.5 to a large odd float would otherwise round it up.
    if (!(std::fabs(x) < 2147483648.0f) || std::floor(x) == x) return x;
    return std::floor(x + 0.5f);
}

// The one-operand float functions: store float f(ToFloat(operand 0)).
enum class Unary { kSqrt, kFloor, kRound, kCeil, kWrap, kSin, kCos, kTan, kAsin, kAcos, kAtan, kExp };

// Brings an angle in radians into the range of about -pi to pi. For 4.0, half is 3.1416, and
// 7.1416 / 6.2832 truncates to 1 turn, so the result is 4.0 - 6.2832 = -2.2832. Giving half the
// sign of the angle makes truncation toward zero work symmetrically: -4.0 gives 2.2832.
float WrapAngle(float angle) {
    const float half = std::copysign(3.1415927f, angle);
    const int32_t turns = TruncToI32((angle + half) * 0.15915494f);
    return angle + half - (static_cast<float>(turns) * 6.2831855f + half);
}

// kOp is a compile-time constant, so each instance needs only one case of the switch. Arguments
// outside a function's domain are not treated as failures: the square root of -1 or the arcsine of
// 2 stores NaN and does not clear dest.
template <Unary kOp>
int32_t CmdUnary(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count == 0) {
        dest->Clear();
        return kSequenceContinue;
    }
    const float x = Op(frame, ops, 0).ToFloat();
    float r = 0.0f;
    switch (kOp) {
        case Unary::kSqrt:
            r = std::sqrt(x);
            break;
        case Unary::kFloor:
            r = std::floor(x);
            break;
        case Unary::kRound:
            r = RoundHalfUp(x);
            break;
        case Unary::kCeil:
            r = std::ceil(x);
            break;
        case Unary::kWrap:
            r = WrapAngle(x);
            break;
        case Unary::kSin:
            r = std::sin(x);
            break;
        case Unary::kCos:
            r = std::cos(x);
            break;
        case Unary::kTan:
            r = std::tan(x);
            break;
        case Unary::kAsin:
            r = std::asin(x);
            break;
        case Unary::kAcos:
            r = std::acos(x);
            break;
        case Unary::kAtan:
            r = std::atan(x);
            break;
        case Unary::kExp:
            r = std::exp(x);
            break;
    }
    dest->SetFloat(r);
    return kSequenceContinue;
}

// Operand 0 is y and operand 1 is x, so (1, 0) gives about 1.5708.
int32_t CmdAtan2(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2) {
        dest->Clear();
    } else {
        dest->SetFloat(std::atan2(Op(frame, ops, 0).ToFloat(), Op(frame, ops, 1).ToFloat()));
    }
    return kSequenceContinue;
}

// Operand 0 is the base and operand 1 the exponent: (2, 3) gives 8.
int32_t CmdPow(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    if (count < 2) {
        dest->Clear();
    } else {
        dest->SetFloat(std::pow(Op(frame, ops, 0).ToFloat(), Op(frame, ops, 1).ToFloat()));
    }
    return kSequenceContinue;
}

// Minimum, maximum and clamp work in the first operand's kind; other operands are converted.
template <typename T>
T ReadAs(const ExprValue& v);
// The primary template has no definition, so a new element type needs its own specialization here
// and a matching Store overload.
template <>
int32_t ReadAs<int32_t>(const ExprValue& v) {
    return v.ToInt();
}
template <>
uint32_t ReadAs<uint32_t>(const ExprValue& v) {
    return v.ToUnsigned();
}
template <>
float ReadAs<float>(const ExprValue& v) {
    return v.ToFloat();
}

// The overloads choose the setter from the C++ type, which keeps the result in the kind the
// command worked in.
void Store(ExprValue* dest, int32_t v) {
    dest->SetInt(v);
}
void Store(ExprValue* dest, uint32_t v) {
    dest->SetUnsigned(v);
}
void Store(ExprValue* dest, float v) {
    dest->SetFloat(v);
}

// Needs at least one operand, which CmdExtreme ensures. The strict comparison keeps the earlier of
// equal values. In the float case a later NaN is passed over, while a NaN in operand 0 stays the
// result.
template <typename T, bool kMax>
void Extreme(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    T best = ReadAs<T>(Op(frame, ops, 0));
    for (uint32_t i = 1; i < count; ++i) {
        const T v = ReadAs<T>(Op(frame, ops, i));
        if (kMax ? v > best : v < best) best = v;
    }
    // Stored only after the loop, so an operand that refers to dest is still read with its old
    // value.
    Store(dest, best);
}

template <bool kMax>
int32_t CmdExtreme(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    // An empty operand list maps to kExprNone, so it is cleared by the default case and ops[0] is
    // not read. The first operand alone decides the kind.
    const uint16_t kind = count ? Op(frame, ops, 0).m_kind : kExprNone;
    switch (kind) {
        case kExprInt:
            Extreme<int32_t, kMax>(dest, frame, ops, count);
            break;
        case kExprUnsigned:
            Extreme<uint32_t, kMax>(dest, frame, ops, count);
            break;
        case kExprFloat:
            Extreme<float, kMax>(dest, frame, ops, count);
            break;
        default:
            dest->Clear();
            break;
    }
    return kSequenceContinue;
}

template <typename T>
void ClampAs(ExprValue* dest, ExprContext& frame, Ops ops) {
    T v = ReadAs<T>(Op(frame, ops, 0));
    const T low = ReadAs<T>(Op(frame, ops, 1));
    const T high = ReadAs<T>(Op(frame, ops, 2));
    // The lower bound is applied first and the upper one last, so the upper wins if they cross:
    // value 5 with low 10 and high 3 becomes 10, then 3.
    if (low > v) v = low;
    if (high < v) v = high;
    Store(dest, v);
}

int32_t CmdClamp(ExprValue* dest, ExprContext& frame, Ops ops, uint32_t count) {
    // The count is tested before ops[0] is read, and ClampAs relies on it for its three operands;
    // further operands are ignored.
    const uint16_t kind = count >= 3 ? Op(frame, ops, 0).m_kind : kExprNone;
    switch (kind) {
        case kExprInt:
            ClampAs<int32_t>(dest, frame, ops);
            break;
        case kExprUnsigned:
            ClampAs<uint32_t>(dest, frame, ops);
            break;
        case kExprFloat:
            ClampAs<float>(dest, frame, ops);
            break;
        default:
            dest->Clear();
            break;
    }
    return kSequenceContinue;
}

// Numbers must rise strictly, and each must fit the handlers array that MakeHandlersByNumber
// indexes with it. Several numbers may share a handler, as 20 and 21 do. Adding a command also
// means changing the asserted count of 76.
constexpr SequenceCommandEntry kBuiltinEntries[] = {
    {10, CmdWait},
    {11, CmdReturn},
    {12, CmdEnd},
    {20, CmdCall},
    {21, CmdCall},
    {30, CmdJumpIf},
    {31, CmdJump},
    {32, CmdJumpTrue},
    {33, CmdJumpFalse},
    {40, CmdKindOf},
    {100, CmdAssign},
    {110, CmdBitNot},
    {111, CmdNumber},
    {112, CmdNegate},
    {120, CmdNot},
    {121, CmdLogicAnd},
    {122, CmdLogicOr},
    {130, CmdCompare<&ExprValue::Equal>},
    {131, CmdCompare<&ExprValue::NotEqual>},
    {132, CmdCompare<&ExprValue::GreaterEqual>},
    {133, CmdCompare<&ExprValue::LessEqual>},
    {134, CmdCompare<&ExprValue::Greater>},
    {135, CmdCompare<&ExprValue::Less>},
    {150, CmdBinary<&ExprValue::Add>},
    {151, CmdBinary<&ExprValue::Sub>},
    {152, CmdBinary<&ExprValue::Mul>},
    {153, CmdBinary<&ExprValue::Div>},
    {154, CmdBinary<&ExprValue::Mod>},
    {160, CmdBinary<&ExprValue::And>},
    {161, CmdBinary<&ExprValue::Or>},
    {162, CmdBinary<&ExprValue::Xor>},
    {170, CmdBinary<&ExprValue::ShiftLeft>},
    {171, CmdBinary<&ExprValue::ShiftRight>},
    {240, CmdStep<true>},
    {241, CmdStep<false>},
    {250, CmdCompound<&ExprValue::Add>},
    {251, CmdCompound<&ExprValue::Sub>},
    {252, CmdCompound<&ExprValue::Mul>},
    {253, CmdCompound<&ExprValue::Div>},
    {254, CmdCompound<&ExprValue::Mod>},
    {260, CmdCompound<&ExprValue::And>},
    {261, CmdCompound<&ExprValue::Or>},
    {262, CmdCompound<&ExprValue::Xor>},
    {270, CmdCompound<&ExprValue::ShiftLeft>},
    {271, CmdCompound<&ExprValue::ShiftRight>},
    {500, CmdKeep},
    {501, CmdClear},
    {502, CmdClear},
    {503, CmdClear},
    {510, CmdArgumentCount},
    {511, CmdToInt},
    {512, CmdToBool},
    {513, CmdToFloat},
    {520, CmdClear},
    {522, CmdToHash},
    {523, CmdSelect},
    {530, CmdMakeArray},
    {531, CmdElement},
    {600, CmdAbs},
    {601, CmdUnary<Unary::kSqrt>},
    {602, CmdUnary<Unary::kFloor>},
    {603, CmdUnary<Unary::kRound>},
    {604, CmdUnary<Unary::kCeil>},
    {605, CmdExtreme<false>},
    {606, CmdExtreme<true>},
    {607, CmdClamp},
    {608, CmdUnary<Unary::kWrap>},
    {610, CmdUnary<Unary::kSin>},
    {611, CmdUnary<Unary::kCos>},
    {612, CmdUnary<Unary::kTan>},
    {620, CmdUnary<Unary::kAsin>},
    {621, CmdUnary<Unary::kAcos>},
    {622, CmdUnary<Unary::kAtan>},
    {623, CmdAtan2},
    {630, CmdPow},
    {631, CmdUnary<Unary::kExp>},
};

constexpr uint32_t kBuiltinCount = sizeof(kBuiltinEntries) / sizeof(kBuiltinEntries[0]);
static_assert(kBuiltinCount == 76, "the built-in command set has 76 commands");

// Using >= rejects duplicates as well as wrong order, so two entries numbered 131 would stop the
// build.
constexpr bool BuiltinEntriesSorted() {
    for (uint32_t i = 1; i < kBuiltinCount; ++i) {
        if (kBuiltinEntries[i - 1].number >= kBuiltinEntries[i].number) return false;
    }
    return true;
}
static_assert(BuiltinEntriesSorted(), "the built-in table is bisected: keep it in ascending order");

SequenceCommandTable g_builtinTable{kBuiltinEntries, kBuiltinCount, nullptr};

// Spreads the sparse list into an array, so a handler is found by indexing with its number instead
// of bisecting. Numbers without an entry, such as 13, keep the empty value from table{}.
constexpr SequenceHandlersByNumber MakeHandlersByNumber() {
    SequenceHandlersByNumber table{};
    for (const SequenceCommandEntry& entry : kBuiltinEntries) table.handlers[entry.number] = entry.handler;
    return table;
}

}  // namespace seq_cmd

// A const object at namespace scope has internal linkage by default; extern makes this definition
// visible to other source files.
extern const SequenceHandlersByNumber g_builtinSequenceHandlers = seq_cmd::MakeHandlersByNumber();

const SequenceCommandTable& GetBuiltinSequenceCommands() {
    return seq_cmd::g_builtinTable;
}

}  // namespace varo
