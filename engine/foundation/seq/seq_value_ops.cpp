// ExprValue operators and the diagnostic text form. Operators compute from their operands into
// locals before writing, so the value they are called on may be one of its own operands; integer
// division and remainder by 0 (and INT_MIN / -1) give 0 instead of trapping.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_value.h"

namespace varo {

namespace seq_ops_detail {

// Callers pass the whole kind word, not the masked kind, so a word with storage-form bits set,
// such as 0x11, is refused. A reference (4) is refused too, so operands must be resolved before
// they reach an operator.
bool IsNumber(uint16_t kind) {
    return kind == kExprInt || kind == kExprUnsigned || kind == kExprFloat;
}

enum class Arith { kAdd, kSub, kMul, kDiv, kMod };

// Zero divisors need no test here: under IEEE rules 1/0 gives infinity and fmod(1, 0) gives NaN.
// The remainder keeps the sign of `a`, so fmod(-7, 3) is -1.
float FloatArith(float a, float b, Arith op) {
    switch (op) {
        case Arith::kAdd:
            return a + b;
        case Arith::kSub:
            return a - b;
        case Arith::kMul:
            return a * b;
        case Arith::kDiv:
            return a / b;
        case Arith::kMod:
            return std::fmod(a, b);
    }
    return 0.0f;
}

int32_t IntArith(int32_t a, int32_t b, Arith op) {
    // Signed overflow is undefined in C++, so add, subtract and multiply run on the unsigned bits
    // and wrap: 2147483647 + 1 gives -2147483648.
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    switch (op) {
        case Arith::kAdd:
            return static_cast<int32_t>(ua + ub);
        case Arith::kSub:
            return static_cast<int32_t>(ua - ub);
        case Arith::kMul:
            return static_cast<int32_t>(ua * ub);
        case Arith::kDiv:
            // INT32_MIN / -1 would be 2147483648, which an int32_t cannot hold. Other quotients
            // truncate toward zero: -7 / 2 is -3.
            return (b == 0 || (a == INT32_MIN && b == -1)) ? 0 : a / b;
        case Arith::kMod:
            // A remainder by -1 is 0 for every `a`, so testing `b` alone covers INT32_MIN without
            // changing another result.
            return (b == 0 || b == -1) ? 0 : a % b;
    }
    return 0;
}

uint32_t UnsignedArith(uint32_t a, uint32_t b, Arith op) {
    switch (op) {
        case Arith::kAdd:
            return a + b;
        case Arith::kSub:
            return a - b;
        case Arith::kMul:
            return a * b;
        case Arith::kDiv:
            return b == 0 ? 0 : a / b;
        case Arith::kMod:
            return b == 0 ? 0 : a % b;
    }
    return 0;
}

bool Arithmetic(ExprValue& out, const ExprValue& left, const ExprValue& right, Arith op) {
    const uint16_t kl = left.m_kind;
    const uint16_t kr = right.m_kind;
    if (!IsNumber(kl) || !IsNumber(kr)) return false;
    // Taken when exactly one operand is a float. The work is done in float precision, so integers
    // beyond 2^24 can lose low bits. Two floats skip this branch and end in SetFloat, so merging
    // the paths would change which setter stores the result.
    if (kl != kr && (kl == kExprFloat || kr == kExprFloat)) {
        const float result = FloatArith(left.ToFloat(), right.ToFloat(), op);
        return out.SetNumber(static_cast<double>(result));
    }
    // With two integer kinds the left one decides, and the right operand's bits are reread as that
    // kind without conversion. Int 10 / unsigned 0xFFFFFFFE is 10 / -2, giving int -5; unsigned 1
    // - int 2 gives unsigned 0xFFFFFFFF.
    if (kl == kExprInt) return out.SetInt(IntArith(left.m_data.i, right.m_data.i, op));
    if (kl == kExprUnsigned) return out.SetUnsigned(UnsignedArith(left.m_data.u, right.m_data.u, op));
    return out.SetFloat(FloatArith(left.m_data.f, right.m_data.f, op));
}

enum class Bits { kAnd, kOr, kXor, kLeft, kRight };

// Accepts either integer kind on each side, refuses floats, and gives the result the left
// operand's kind.
bool Bitwise(ExprValue& out, const ExprValue& left, const ExprValue& right, Bits op) {
    const uint16_t kl = left.m_kind;
    const uint16_t kr = right.m_kind;
    if ((kl != kExprInt && kl != kExprUnsigned) || (kr != kExprInt && kr != kExprUnsigned)) return false;
    const uint32_t a = left.m_data.u;
    const uint32_t b = right.m_data.u;
    // Shifting a 32-bit value by 32 or more is undefined in C++, so only the low five bits count:
    // 33 shifts by 1, 32 by 0, and int -1 by 31.
    const uint32_t shift = b & 31u;
    uint32_t result = 0;
    switch (op) {
        case Bits::kAnd:
            result = a & b;
            break;
        case Bits::kOr:
            result = a | b;
            break;
        case Bits::kXor:
            result = a ^ b;
            break;
        case Bits::kLeft:
            result = a << shift;
            break;
        case Bits::kRight:
            // An int on the left shifts in copies of its sign bit, so -8 >> 1 is -4. The same bits
            // as unsigned 0xFFFFFFF8 shift in zeros and give 0x7FFFFFFC.
            result = kl == kExprInt ? static_cast<uint32_t>(left.m_data.i >> shift) : a >> shift;
            break;
    }
    if (kl == kExprInt) return out.SetInt(static_cast<int32_t>(result));
    return out.SetUnsigned(result);
}

enum class Cmp { kEq, kNe, kGe, kLe, kGt, kLt };

// Three-way order of two numbers (-1, 0, 1), or 2 for an unordered (NaN) pair.
int32_t OrderNumbers(const ExprValue& left, const ExprValue& right) {
    const uint16_t kl = left.m_kind;
    const uint16_t kr = right.m_kind;
    // One float is enough to compare both sides as floats, so an integer beyond 2^24 can tie with
    // a neighbouring value.
    if (kl == kExprFloat || kr == kExprFloat) {
        const float a = left.ToFloat();
        const float b = right.ToFloat();
        if (a < b) return -1;
        if (a > b) return 1;
        return a == b ? 0 : 2;
    }
    // The left kind decides how both bit patterns are read: int -1 against unsigned 1 gives -1,
    // while unsigned 0xFFFFFFFF against int 1 gives 1.
    if (kl == kExprInt) {
        const int32_t a = left.m_data.i;
        const int32_t b = right.m_data.i;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const uint32_t a = left.m_data.u;
    const uint32_t b = right.m_data.u;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Bytes are compared as unsigned, so those above 0x7F sort after ASCII whether or not char is
// signed. A prefix comes first: "ab" is below "abc" because its terminator is below 'c'. Both
// pointers must be non-null, which Compare checks.
int32_t OrderStrings(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(*a);
        const auto cb = static_cast<unsigned char>(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

// Reduces the operands to one three-way order, then tests that order against `op`. The answer is
// stored in `out`; a false return on refused operands does not mean that the comparison was false.
bool Compare(ExprValue& out, const ExprValue& left, const ExprValue& right, const ExprContext* frame,
             Cmp op) {
    int32_t order = 0;
    if (IsNumber(left.m_kind) && IsNumber(right.m_kind)) {
        order = OrderNumbers(left, right);
        // An unordered pair counts as equal for equality; every ordering test is false for it.
        if (order == 2) {
            if (op == Cmp::kEq || op == Cmp::kNe) {
                order = 0;
            } else {
                return out.SetBool(false);
            }
        }
    } else if (left.Kind() == kExprString && right.Kind() == kExprString) {
        // Kind() masks the storage form, so borrowed, owned and data-offset strings can be
        // compared with each other. A data offset needs the frame's area to become a pointer;
        // without it the getter gives null and the comparison is refused.
        const SequenceDataArea* area = GetFrameDataArea(frame);
        const char* a = left.GetString(area);
        const char* b = right.GetString(area);
        if (a == nullptr || b == nullptr) return false;
        order = OrderStrings(a, b);
    } else {
        return false;
    }
    bool result = false;
    switch (op) {
        case Cmp::kEq:
            result = order == 0;
            break;
        case Cmp::kNe:
            result = order != 0;
            break;
        case Cmp::kGe:
            result = order >= 0;
            break;
        case Cmp::kLe:
            result = order <= 0;
            break;
        case Cmp::kGt:
            result = order > 0;
            break;
        case Cmp::kLt:
            result = order < 0;
            break;
    }
    return out.SetBool(result);
}

// Bounded text output: never writes past the capacity, always terminated when capacity > 0.
struct FormatSink {
    // The caller's memory. It must be terminated before the first Append, which may write nothing.
    char* buffer;
    uint32_t capacity;
    // Characters written, without the terminator. It stays below capacity, and the next Append
    // starts on the old terminator.
    uint32_t length = 0;

    void Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (capacity == 0 || length + 1 >= capacity) return;
        va_list args;
        va_start(args, format);
        const int wrote = std::vsnprintf(buffer + length, capacity - length, format, args);
        va_end(args);
        if (wrote < 0) return;
        // vsnprintf returns the length it wanted, not what fitted, so the advance is capped. With
        // capacity 8 and length 5, room is 2: a 10-character piece moves length to 7, where the
        // terminator sits.
        const uint32_t room = capacity - length - 1;
        length += static_cast<uint32_t>(wrote) < room ? static_cast<uint32_t>(wrote) : room;
    }
};

// Bounds the recursion, which would not end if an array's records led back to the array itself.
// The outermost value has depth 0, so eight nested levels are written out and a ninth becomes "{
// ... }".
constexpr uint32_t kFormatMaxDepth = 8;

void FormatValue(FormatSink& sink, const ExprValue& value, const ExprContext* frame, uint32_t depth) {
    const SequenceDataArea* area = GetFrameDataArea(frame);
    const uint16_t word = value.m_kind;
    const uint16_t form = value.Form();
    // A pointer is followed only under a known storage form, and a data offset only with a frame.
    // Without one, a string at offset 0x40 has kind word 0x18 and prints as "[18-00000040]".
    const bool held =
        value.IsPointerKind() && (form == kExprBorrowed || form == kExprAreaCopy || form == kExprOwned ||
                                  (frame != nullptr && form == kExprDataOffset));
    // Matches no case, so a value that gets no row below falls through to the raw hex form.
    uint16_t row = 0xFFFF;
    // With a frame, form bits on a non-pointer kind are ignored: word 0x11 takes the integer row.
    // Without one the whole word must be 0 to 4, so 0x11 prints raw.
    if (frame != nullptr && !value.IsPointerKind()) {
        row = value.Kind();
    } else if (word <= kExprReference || held) {
        row = value.Kind();
    }
    switch (row) {
        case kExprNone:
            sink.Append("????");
            return;
        case kExprInt:
            sink.Append("%d", value.ToInt());
            return;
        case kExprUnsigned:
            sink.Append("0x%08x", value.ToUnsigned());
            return;
        case kExprFloat:
            sink.Append("%f", static_cast<double>(value.ToFloat()));
            return;
        case kExprReference:
            sink.Append("$%05d", value.GetVariableNumber());
            return;
        case kExprString: {
            const char* text = value.GetString(area);
            // Passing null to %s is undefined, so a string that cannot be reached prints as empty
            // quotes.
            sink.Append("\"%s\"", text ? text : "");
            return;
        }
        case kExprText: {
            const char* text = value.GetText(area);
            sink.Append("%s", text ? text : "");
            return;
        }
        case kExprArray: {
            if (depth >= kFormatMaxDepth) {
                sink.Append("{ ... }");
                return;
            }
            sink.Append("{ ");
            for (uint32_t i = 0; i < value.GetArrayCount(); ++i) {
                if (i) sink.Append(", ");
                // An element that cannot be reached prints a placeholder and the loop goes on, so
                // later elements keep their positions.
                const ExprValue* element = value.GetElement(i, area);
                if (element) {
                    FormatValue(sink, *element, frame, depth + 1);
                } else {
                    sink.Append("????");
                }
            }
            sink.Append(" }");
            return;
        }
        default:
            // Shows only the low 32 bits of the data, which for a pointer is not the full address.
            sink.Append("[%02x-%08x]", word, value.m_data.u);
            return;
    }
}

}  // namespace seq_ops_detail

using namespace seq_ops_detail;

// Returns the length without the terminator. A result of capacity - 1 may mean that the text was
// cut.
uint32_t ExprValue::Format(char* buffer, uint32_t capacity, const ExprContext* frame) const {
    if (buffer == nullptr || capacity == 0) return 0;
    // With capacity 1 each Append returns at once, so this is the only write that terminates the
    // buffer.
    buffer[0] = '\0';
    FormatSink sink{buffer, capacity};
    FormatValue(sink, *this, frame, 0);
    return sink.length;
}

bool ExprValue::Add(const ExprValue& left, const ExprValue& right) {
    return Arithmetic(*this, left, right, Arith::kAdd);
}
bool ExprValue::Sub(const ExprValue& left, const ExprValue& right) {
    return Arithmetic(*this, left, right, Arith::kSub);
}
bool ExprValue::Mul(const ExprValue& left, const ExprValue& right) {
    return Arithmetic(*this, left, right, Arith::kMul);
}
bool ExprValue::Div(const ExprValue& left, const ExprValue& right) {
    return Arithmetic(*this, left, right, Arith::kDiv);
}
bool ExprValue::Mod(const ExprValue& left, const ExprValue& right) {
    return Arithmetic(*this, left, right, Arith::kMod);
}
bool ExprValue::And(const ExprValue& left, const ExprValue& right) {
    return Bitwise(*this, left, right, Bits::kAnd);
}
bool ExprValue::Or(const ExprValue& left, const ExprValue& right) {
    return Bitwise(*this, left, right, Bits::kOr);
}
bool ExprValue::Xor(const ExprValue& left, const ExprValue& right) {
    return Bitwise(*this, left, right, Bits::kXor);
}
bool ExprValue::ShiftLeft(const ExprValue& left, const ExprValue& right) {
    return Bitwise(*this, left, right, Bits::kLeft);
}
bool ExprValue::ShiftRight(const ExprValue& left, const ExprValue& right) {
    return Bitwise(*this, left, right, Bits::kRight);
}

// The int case adds through the unsigned member so that 2147483647 wraps to -2147483648. A float
// of 16777216 stays the same, since its next representable value is 2 higher.
bool ExprValue::Increment() {
    switch (m_kind) {
        case kExprInt:
            return SetInt(static_cast<int32_t>(m_data.u + 1u));
        case kExprUnsigned:
            return SetUnsigned(m_data.u + 1u);
        case kExprFloat:
            return SetFloat(m_data.f + 1.0f);
        default:
            return false;
    }
}

// Unsigned 0 wraps to 0xFFFFFFFF, and int -2147483648 to 2147483647.
bool ExprValue::Decrement() {
    switch (m_kind) {
        case kExprInt:
            return SetInt(static_cast<int32_t>(m_data.u - 1u));
        case kExprUnsigned:
            return SetUnsigned(m_data.u - 1u);
        case kExprFloat:
            return SetFloat(m_data.f - 1.0f);
        default:
            return false;
    }
}

bool ExprValue::Equal(const ExprValue& left, const ExprValue& right, const ExprContext* frame) {
    return Compare(*this, left, right, frame, Cmp::kEq);
}
bool ExprValue::NotEqual(const ExprValue& left, const ExprValue& right, const ExprContext* frame) {
    return Compare(*this, left, right, frame, Cmp::kNe);
}
bool ExprValue::GreaterEqual(const ExprValue& left, const ExprValue& right, const ExprContext* frame) {
    return Compare(*this, left, right, frame, Cmp::kGe);
}
bool ExprValue::LessEqual(const ExprValue& left, const ExprValue& right, const ExprContext* frame) {
    return Compare(*this, left, right, frame, Cmp::kLe);
}
bool ExprValue::Greater(const ExprValue& left, const ExprValue& right, const ExprContext* frame) {
    return Compare(*this, left, right, frame, Cmp::kGt);
}
// Not the negation of GreaterEqual: with a NaN operand both store false.
bool ExprValue::Less(const ExprValue& left, const ExprValue& right, const ExprContext* frame) {
    return Compare(*this, left, right, frame, Cmp::kLt);
}

}  // namespace varo
