// The condition machine: typed values, the 64-value stack, the instructions, predicate calls by
// name hash and the evaluation entry. Integer results are computed in 64 bits and cut to the
// working width, so no operator overflows; a read past a block marks the stack broken.
#include <cstring>

#include "engine/config/record_list.h"
#include "engine/foundation/bisect.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"

namespace vesk {
namespace event_condition_detail {

// Nested blocks run by recursion through ExecuteConditionCode, so this bounds the native call
// stack: 64 levels may be open at once, and entering a 65th marks the stack broken.
constexpr uint8_t kMaxDepth = 64;

// A payload starts one byte into its value and is not aligned for wider types, so it is copied out
// instead of being read through a cast pointer.
template <class T>
T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool IsSignedTag(uint8_t tag) {
    return tag == kCondS8 || tag == kCondS16 || tag == kCondS32;
}

// The value read in an integer tag, widened to 64 bits with its sign (or zeros).
int64_t ReadInt(const ConditionValue& v, uint8_t tag) {
    switch (tag) {
        case kCondS8: return v.ToS8();
        case kCondU8: return v.ToU8();
        case kCondS16: return v.ToS16();
        case kCondU16: return v.ToU16();
        case kCondS32: return v.ToS32();
        // Takes kCondU32 and also any tag outside the integer ones, so callers handle kCondFloat
        // before they get here.
        default: return v.ToU32();
    }
}

// Indexed by left tag, then right tag, in ConditionTag order, and symmetric. Mixed signs widen
// until both ranges fit: s8 with u8 gives s16, s16 with u16 gives s32. A signed type with u32 has
// no wider type left and gives s32, so s32 -1 equals u32 4294967295. Float wins over everything.
constexpr uint8_t kPromote[7][7] = {
    {0, 2, 2, 4, 4, 4, 6}, {2, 1, 2, 3, 4, 5, 6}, {2, 2, 2, 4, 4, 4, 6}, {4, 3, 4, 3, 4, 5, 6},
    {4, 4, 4, 4, 4, 4, 6}, {4, 5, 4, 5, 4, 5, 6}, {6, 6, 6, 6, 6, 6, 6},
};

enum class Op : uint8_t { kMul, kDiv, kMod, kAdd, kSub, kShl, kShr, kLt, kLe, kGt, kGe, kEq, kNe, kAnd, kOr, kXor, kLAnd, kLOr };

// Replaces l with an s32 of 0 or 1, whatever its tag was. Both operands are read in the promoted
// tag before l is overwritten.
void Compare(ConditionValue& l, const ConditionValue& r, Op op) {
    const uint8_t w = PromoteConditionTypes(l.tag, r.tag);
    int cmp = 0;
    if (w == kCondFloat) {
        // An integer paired with a float is rounded to float here, so 16777217 equals 16777216.0.
        // With a NaN operand only kNe gives 1.
        const float a = l.ToFloat();
        const float b = r.ToFloat();
        bool result = false;
        switch (op) {
            case Op::kLt: result = a < b; break;
            case Op::kLe: result = a <= b; break;
            case Op::kGt: result = a > b; break;
            case Op::kGe: result = a >= b; break;
            case Op::kEq: result = a == b; break;
            default: result = a != b; break;
        }
        l.SetAs(kCondS32, result ? 1 : 0);
        return;
    }
    if (IsSignedTag(w)) {
        const int64_t a = ReadInt(l, w);
        const int64_t b = ReadInt(r, w);
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        const auto a = static_cast<uint64_t>(ReadInt(l, w));
        const auto b = static_cast<uint64_t>(ReadInt(r, w));
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    }
    bool result = false;
    switch (op) {
        case Op::kLt: result = cmp < 0; break;
        case Op::kLe: result = cmp <= 0; break;
        case Op::kGt: result = cmp > 0; break;
        case Op::kGe: result = cmp >= 0; break;
        case Op::kEq: result = cmp == 0; break;
        default: result = cmp != 0; break;
    }
    l.SetAs(kCondS32, result ? 1 : 0);
}

// Shared by the opcodes and the public operator methods. The result replaces l, including its tag:
// comparisons and logical operators leave an s32, float arithmetic a float, the rest the promoted
// integer tag.
void Arithmetic(ConditionValue& l, const ConditionValue& r, Op op) {
    const uint8_t w = PromoteConditionTypes(l.tag, r.tag);
    switch (op) {
        case Op::kLt: case Op::kLe: case Op::kGt: case Op::kGe: case Op::kEq: case Op::kNe:
            Compare(l, r, op);
            return;
        case Op::kLAnd:
        case Op::kLOr: {
            // Float operands are tested without truncation, so 0.5 counts as true. In a mixed pair
            // the integer side is read as a float too.
            const bool a = w == kCondFloat ? l.ToFloat() != 0.0f : ReadInt(l, w) != 0;
            const bool b = w == kCondFloat ? r.ToFloat() != 0.0f : ReadInt(r, w) != 0;
            l.SetAs(kCondS32, (op == Op::kLAnd ? (a && b) : (a || b)) ? 1 : 0);
            return;
        }
        default:
            break;
    }
    if (w == kCondFloat && (op == Op::kMul || op == Op::kDiv || op == Op::kAdd || op == Op::kSub)) {
        const float a = l.ToFloat();
        const float b = r.ToFloat();
        float result = 0.0f;
        switch (op) {
            case Op::kMul: result = a * b; break;
            // Division by zero yields 0 here and in the integer branch below, as does modulo by
            // zero, so data can divide by a predicate's result without a check.
            case Op::kDiv: result = b == 0.0f ? 0.0f : a / b; break;
            case Op::kAdd: result = a + b; break;
            default: result = a - b; break;
        }
        l.SetFloat(result);
        return;
    }
    // Modulo, bit operations and shifts work in s32 for tags 4 and 6.
    uint8_t t = w;
    if (w == kCondFloat || (w == kCondS32 && (op == Op::kMod || op == Op::kAnd || op == Op::kOr ||
                                              op == Op::kXor || op == Op::kShl || op == Op::kShr)))
        t = kCondS32;
    // A float pair gets here only for modulo, bit operations and shifts, and both sides are
    // truncated first: 7.9 % 4.0 becomes 7 % 4, which is 3 as s32.
    const int64_t a = w == kCondFloat ? l.ToS32() : ReadInt(l, t);
    const int64_t b = w == kCondFloat ? r.ToS32() : ReadInt(r, t);
    // Products, sums and differences use unsigned copies because a u32 product can pass the signed
    // 64-bit range: 4294967295 * 4294967295 fits only in 64 unsigned bits. The low bits are the
    // same either way.
    const auto ua = static_cast<uint64_t>(a);
    const auto ub = static_cast<uint64_t>(b);
    int64_t result = 0;
    switch (op) {
        case Op::kMul: result = static_cast<int64_t>(ua * ub); break;
        case Op::kAdd: result = static_cast<int64_t>(ua + ub); break;
        case Op::kSub: result = static_cast<int64_t>(ua - ub); break;
        // Signed division truncates toward zero, so -7 / 2 is -3. In 64 bits -2147483648 / -1 is a
        // plain 2147483648, which the store then cuts back to -2147483648; in 32 bits the division
        // itself would overflow.
        case Op::kDiv: result = b == 0 ? 0 : (IsSignedTag(t) ? a / b : static_cast<int64_t>(ua / ub)); break;
        // The signed remainder takes the sign of the left operand: -7 % 3 is -1.
        case Op::kMod: result = b == 0 ? 0 : (IsSignedTag(t) ? a % b : static_cast<int64_t>(ua % ub)); break;
        case Op::kAnd: result = a & b; break;
        case Op::kOr: result = a | b; break;
        case Op::kXor: result = a ^ b; break;
        // The count is masked to 0..31, so shifting by 33 shifts by 1 and a negative count cannot
        // reach the C++ operator.
        case Op::kShl: result = static_cast<int64_t>(ua << (r.ToS32() & 31)); break;
        default: {
            const int shift = r.ToS32() & 31;
            if (IsSignedTag(t)) {
                // The sign is kept: -8 >> 1 is -4. Unsigned tags take the other branch and fill
                // with zeros.
                result = a >> shift;
            } else {
                result = static_cast<int64_t>(ua >> shift);
            }
            break;
        }
    }
    // Cuts the 64-bit result to the working width: u8 200 + u8 100 is 300 and is stored as 44.
    l.SetAs(t, result);
}

// Reading position inside one block: bytes left of the block and units left.
struct Cursor {
    const uint8_t* p;
    int32_t left;
    // Counted apart from bytes: an opcode takes one unit and a four-byte operand another, while a
    // nested block's contents take none from the enclosing block.
    int32_t units;
};

// Big-endian and signed, unlike the little-endian length in ConditionBuffer. Bytes 00 06 give 6
// and 80 00 gives -32768, so callers must test the sign before using it.
int32_t ReadBlockLength(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
}

// Takes `n` operand bytes; false (the stack marked broken) when the block has fewer.
bool Take(ConditionStack& stack, Cursor& c, int32_t n) {
    if (c.left < n) {
        stack.broken = 1;
        return false;
    }
    c.p += n;
    c.left -= n;
    return true;
}

// Runs the nested block at the cursor when it is valid and moves past it; returns its unit count
// when it ran (0 otherwise). False in `ok` when it does not fit.
int32_t RunNested(ConditionStack& stack, Cursor& c, bool& ok) {
    // Cleared first so that each early return below also ends the caller's loop.
    ok = false;
    if (c.left < 3) {
        stack.broken = 1;
        return 0;
    }
    const int32_t length = ReadBlockLength(c.p);
    const int32_t units = static_cast<int8_t>(c.p[2]);
    if (length > 0 && units > 0) {
        // The length covers the unit byte and the code but not its own two bytes. A block holding
        // one literal is 00 06 02, the opcode and four operand bytes: length 6, 8 bytes in all.
        if (2 + length > c.left) {
            stack.broken = 1;
            return 0;
        }
        // The result is not used: the cursor moves by the declared length however far the nested
        // code got. A problem that must stop the outer blocks travels through stack.broken, which
        // their loops test.
        ExecuteConditionCode(stack, c.p, c.left);
        ok = Take(stack, c, 2 + length);
        // Opcode 53 uses this as its argument count. It matches the values pushed when each
        // argument is one unit, such as an opcode 40 block; two of those give 2.
        return ok ? units : 0;
    }
    // A block with no code has only its two length bytes and its unit byte to pass.
    ok = Take(stack, c, 3);
    return 0;
}

bool SkipNested(ConditionStack& stack, Cursor& c) {
    if (c.left < 2) {
        stack.broken = 1;
        return false;
    }
    const int32_t length = ReadBlockLength(c.p);
    // A negative length would move the cursor backwards.
    if (length < 0) {
        stack.broken = 1;
        return false;
    }
    return Take(stack, c, 2 + length);
}

// Operands are big-endian: 00 00 01 2C is 300. Each byte is widened before its shift, so a top
// byte of 80 or more does not shift into a sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Pop only lowers the count, so the value can be changed through the pointer and made live again.
// An empty stack is left as it is.
void Unary(ConditionStack& stack, void (ConditionValue::*op)()) {
    ConditionValue* v = stack.Pop();
    if (v == nullptr) return;
    (v->*op)();
    stack.Push();  // the popped slot is pushed back in place
}

void Binary(ConditionStack& stack, Op op) {
    // The right operand was pushed last: pushing 7, then 2, then kSub leaves 5.
    ConditionValue* right = stack.Pop();
    if (right == nullptr) return;
    const ConditionValue r = *right;
    ConditionValue* left = stack.Pop();
    // With a single value on the stack, that value is already gone and nothing is pushed, so the
    // stack ends up empty and tests as false.
    if (left == nullptr) return;
    Arithmetic(*left, r, op);
    stack.Push();
}

// Empty until a module links its table (see ConditionTableLink).
ConditionPredicateEntry g_eventPredicates[] = {{nullptr, 0, nullptr}};
ConditionPredicateEntry g_aiPredicates[] = {{nullptr, 0, nullptr}};
// Both registries are constant-initialised, so they are ready before any ConditionTableLink
// constructor in another source file runs, and a linked table is not overwritten afterwards.
ConditionRegistry g_eventRegistry{-1, g_eventPredicates};
ConditionRegistry g_aiRegistry{-1, g_aiPredicates};

}  // namespace event_condition_detail

using namespace event_condition_detail;

// ---- Values -------------------------------------------------------------------------------------

int8_t ConditionValue::ToS8() const {
    // Payloads are in machine order with the low byte first, so narrowing takes the first bytes:
    // s32 300 reads as 44.
    if (tag <= kCondU32) return static_cast<int8_t>(payload[0]);
    if (tag == kCondFloat) return static_cast<int8_t>(varo::TruncToI32(Load<float>(payload)));
    return 0;
}
uint8_t ConditionValue::ToU8() const {
    // Same eight bits without the sign: float 200.0 passes through s8 as -56 and comes back as
    // 200.
    return static_cast<uint8_t>(ToS8());
}
int16_t ConditionValue::ToS16() const {
    switch (tag) {
        case kCondS8: return static_cast<int8_t>(payload[0]);
        case kCondU8: return payload[0];
        // Wider values give their low two bytes, so u32 65535 reads as -1.
        case kCondS16: case kCondU16: case kCondS32: case kCondU32: return Load<int16_t>(payload);
        case kCondFloat: return static_cast<int16_t>(varo::TruncToI32(Load<float>(payload)));
        default: return 0;
    }
}
uint16_t ConditionValue::ToU16() const {
    return static_cast<uint16_t>(ToS16());
}
int32_t ConditionValue::ToS32() const {
    switch (tag) {
        case kCondS8: return static_cast<int8_t>(payload[0]);
        case kCondU8: return payload[0];
        case kCondS16: return Load<int16_t>(payload);
        case kCondU16: return Load<uint16_t>(payload);
        // A u32 is reinterpreted, not clamped: 4294967295 reads as -1.
        case kCondS32: case kCondU32: return Load<int32_t>(payload);
        case kCondFloat: return varo::TruncToI32(Load<float>(payload));
        default: return 0;
    }
}
uint32_t ConditionValue::ToU32() const {
    // Converted directly, because going through ToS32 would limit the range to 2147483647.
    if (tag == kCondFloat) return varo::TruncToU32(Load<float>(payload));
    return static_cast<uint32_t>(ToS32());
}
float ConditionValue::ToFloat() const {
    if (tag == kCondFloat) return Load<float>(payload);
    // Needs its own case: through ToS32, 4294967295 would become -1.0.
    if (tag == kCondU32) return static_cast<float>(Load<uint32_t>(payload));
    if (tag > kCondFloat) return 0.0f;
    return static_cast<float>(ToS32());
}

void ConditionValue::SetAs(uint8_t newTag, int64_t x) {
    if (newTag > kCondFloat) return;
    tag = newTag;
    // Narrow tags write only one or two bytes below; clearing first keeps the rest of an earlier,
    // wider value from staying behind.
    std::memset(payload, 0, sizeof payload);
    if (newTag == kCondFloat) {
        SetFloat(static_cast<float>(x));
        return;
    }
    const auto bits = static_cast<uint32_t>(static_cast<uint64_t>(x));
    const uint32_t width = newTag <= kCondU8 ? 1 : (newTag <= kCondU16 ? 2 : 4);
    // Copies just the low bytes: 300 as u8 is stored as 44, and -1 as u16 as 65535.
    std::memcpy(payload, &bits, width);
}
void ConditionValue::SetFloat(float x) {
    tag = kCondFloat;
    std::memcpy(payload, &x, sizeof x);
}
void ConditionValue::CastTo(uint8_t newTag) {
    if (newTag == kCondFloat) {
        SetFloat(ToFloat());
    } else if (newTag <= kCondU32) {
        // The argument is read under the old tag before SetAs replaces it. An s32 of -1 cast to u8
        // becomes 255. A tag beyond kCondFloat leaves the value alone.
        SetAs(newTag, newTag == kCondU32 ? int64_t{ToU32()} : ReadInt(*this, newTag));
    }
}
// With an invalid tag SetAs does nothing, and the default value, s32 0, is returned.
ConditionValue ConditionValue::Make(uint8_t tag, int64_t x) {
    ConditionValue v;
    v.SetAs(tag, x);
    return v;
}
ConditionValue ConditionValue::MakeFloat(float x) {
    ConditionValue v;
    v.SetFloat(x);
    return v;
}
void ConditionValue::SetResult(float x) {
    // Fractions are lost, so a predicate that reports 0.5 gives 0, which tests as false.
    SetAs(kCondS32, varo::TruncToI32(x));
}

void ConditionValue::Increment() {
    if (tag == kCondFloat) {
        SetFloat(ToFloat() + 1.0f);
    } else if (tag <= kCondU32) {
        // The tag is kept and the result wraps in its own width: u8 255 becomes 0, and s32
        // 2147483647 becomes -2147483648.
        SetAs(tag, ReadInt(*this, tag) + 1);
    }
}
void ConditionValue::Decrement() {
    if (tag == kCondFloat) {
        SetFloat(ToFloat() - 1.0f);
    } else if (tag <= kCondU32) {
        SetAs(tag, ReadInt(*this, tag) - 1);
    }
}
void ConditionValue::BitNot() {
    if (tag == kCondS32 || tag == kCondFloat) {
        // A float changes tag here: 2.7 is truncated to 2 and becomes s32 -3. Other integers keep
        // theirs, so u8 15 becomes u8 240.
        SetAs(kCondS32, ~ToS32());
    } else if (tag <= kCondU32) {
        SetAs(tag, ~ReadInt(*this, tag));
    }
}
void ConditionValue::Truth() {
    // A float is truncated before the test, so 0.5 gives 0 here, while ConditionValueToBool takes
    // the same 0.5 as true.
    if (tag <= kCondFloat) SetAs(kCondS32, ToS32() != 0 ? 1 : 0);
}

void ConditionValue::Multiply(const ConditionValue& r) { Arithmetic(*this, r, Op::kMul); }
void ConditionValue::Divide(const ConditionValue& r) { Arithmetic(*this, r, Op::kDiv); }
void ConditionValue::Modulo(const ConditionValue& r) { Arithmetic(*this, r, Op::kMod); }
void ConditionValue::Add(const ConditionValue& r) { Arithmetic(*this, r, Op::kAdd); }
void ConditionValue::Subtract(const ConditionValue& r) { Arithmetic(*this, r, Op::kSub); }
void ConditionValue::ShiftLeft(const ConditionValue& r) { Arithmetic(*this, r, Op::kShl); }
void ConditionValue::ShiftRight(const ConditionValue& r) { Arithmetic(*this, r, Op::kShr); }
void ConditionValue::Less(const ConditionValue& r) { Arithmetic(*this, r, Op::kLt); }
void ConditionValue::LessEqual(const ConditionValue& r) { Arithmetic(*this, r, Op::kLe); }
void ConditionValue::Greater(const ConditionValue& r) { Arithmetic(*this, r, Op::kGt); }
void ConditionValue::GreaterEqual(const ConditionValue& r) { Arithmetic(*this, r, Op::kGe); }
void ConditionValue::Equal(const ConditionValue& r) { Arithmetic(*this, r, Op::kEq); }
void ConditionValue::NotEqual(const ConditionValue& r) { Arithmetic(*this, r, Op::kNe); }
void ConditionValue::BitAnd(const ConditionValue& r) { Arithmetic(*this, r, Op::kAnd); }
void ConditionValue::BitOr(const ConditionValue& r) { Arithmetic(*this, r, Op::kOr); }
void ConditionValue::BitXor(const ConditionValue& r) { Arithmetic(*this, r, Op::kXor); }
void ConditionValue::LogicalAnd(const ConditionValue& r) { Arithmetic(*this, r, Op::kLAnd); }
void ConditionValue::LogicalOr(const ConditionValue& r) { Arithmetic(*this, r, Op::kLOr); }

uint8_t PromoteConditionTypes(uint8_t left, uint8_t right) {
    // Must come before the lookup, since the table has rows and columns for valid tags alone. A
    // value with an invalid tag reads as 0 in s32.
    if (left > kCondFloat || right > kCondFloat) return kCondS32;
    return kPromote[left][right];
}

bool ConditionValueToBool(const ConditionValue& value) {
    if (value.tag == kCondFloat) return value.ToFloat() != 0.0f;
    if (value.tag > kCondFloat) return false;
    // An integer read in its own tag is non-zero exactly when the tag's bytes are.
    uint32_t bits;
    std::memcpy(&bits, value.payload, sizeof bits);
    // Masks off the bytes above the tag's width, so only those that belong to the value decide.
    const uint32_t width = value.tag <= kCondU8 ? 0xFFu : value.tag <= kCondU16 ? 0xFFFFu : 0xFFFFFFFFu;
    return (bits & width) != 0;
}

// ---- Stack --------------------------------------------------------------------------------------

ConditionValue* ConditionStack::Push() {
    if (count >= kCapacity) return nullptr;
    // The slot still holds whatever an earlier value left there. Unary and Binary rely on this to
    // restore a popped value; other callers must write both tag and payload.
    return &slots[count++];
}
bool ConditionStack::Push(const ConditionValue& value) {
    ConditionValue* slot = Push();
    if (slot == nullptr) return false;
    // Tag and payload stored apart, so the payload's next read (a 4-byte load at offset 1) is
    // served by one store instead of waiting for two overlapping ones to retire.
    slot->tag = value.tag;
    std::memcpy(slot->payload, value.payload, sizeof slot->payload);
    return true;
}
ConditionValue* ConditionStack::Pop() {
    // The returned pointer stays usable until a later Push reuses the slot.
    return count > 0 ? &slots[--count] : nullptr;
}
ConditionValue* ConditionStack::Top() {
    return count > 0 ? &slots[count - 1] : nullptr;
}
ConditionValue* ConditionStack::At(int32_t index) {
    return index >= 0 && index < count ? &slots[index] : nullptr;
}

void ResetConditionStack(ConditionStack& stack) {
    // One cleared set of slots copied whole: the AI clears a stack for every slot it checks.
    static const ConditionStack kCleared = [] {
        ConditionStack cleared;
        for (ConditionValue& slot : cleared.slots) slot = ConditionValue::Make(kCondS32, 0);
        return cleared;
    }();
    // A byte copy is allowed because ConditionValue is trivially copyable; its default member
    // initialisers make it non-trivial, hence the cast to void.
    std::memcpy(static_cast<void*>(stack.slots), kCleared.slots, sizeof stack.slots);
    stack.count = 0;
    // The registry is dropped too, so a reset has to come before RunConditionBuffer, which sets
    // it.
    stack.registry = nullptr;
    stack.broken = 0;
    stack.depth = 0;
}

bool ConditionStackTopToBool(const ConditionStack& stack) {
    return stack.count > 0 && ConditionValueToBool(stack.slots[stack.count - 1]);
}

// ---- Predicates ---------------------------------------------------------------------------------

void BindConditionRegistry(ConditionRegistry* registry) {
    if (registry == nullptr || registry->table == nullptr) return;
    int32_t count = 0;
    for (ConditionPredicateEntry* e = registry->table; e->handler != nullptr; ++e, ++count) {
        // Nameless entries get hash 0, and CallConditionPredicate does not look up hash 0, so they
        // cannot be reached from code.
        e->hash = e->name != nullptr && e->name[0] != '\0' ? varo::CalcNameHash(e->name) : 0;
    }
    // The terminator is not counted and stays last. The count is set before the sort, so a thread
    // calling predicates at this moment could search an unsorted table; binding has to finish
    // before threads start.
    registry->boundCount = static_cast<int16_t>(count);
    varo::ShakerSortByKey(registry->table, static_cast<uint32_t>(count),
                          [](const ConditionPredicateEntry& e) { return uint64_t{e.hash}; });
}

void CallConditionPredicate(ConditionStack& stack, uint32_t hash, int32_t count) {
    // This is the answer when no predicate is found, and also when a handler writes nothing.
    ConditionValue result = ConditionValue::Make(kCondS32, 0);
    static const ConditionValue kZero = ConditionValue::Make(kCondS32, 0);
    ConditionValue missing[128];
    ConditionValue* arguments[128] = {};
    if (count < 0) count = 0;
    // The handler receives the count as int8_t, whose largest value is 127.
    if (count > 127) count = 127;
    // Filled from the back because the last argument is on top. With count 3 and two values on the
    // stack, arguments 2 and 1 come from the stack and argument 0 reads as zero.
    for (int32_t i = count - 1; i >= 0; --i) {
        ConditionValue* taken = stack.Pop();
        if (taken == nullptr) {
            // Fewer values than the call declares: the leading arguments read as s32 0.
            for (int32_t j = i; j >= 0; --j) {
                missing[j] = kZero;
                arguments[j] = &missing[j];
            }
            break;
        }
        // Points into the popped stack slot, not at a copy. The result is therefore pushed only
        // after the handler returns; an earlier push would overwrite the first argument taken.
        arguments[i] = taken;
    }
    ConditionRegistry* registry = stack.registry;
    if (registry != nullptr && registry->table != nullptr && hash != 0) {
        // Covers a registry used before start-up bound it. An empty table stays at 0 and passes
        // through here on every call, which costs only a look at its terminator.
        if (registry->boundCount <= 0) BindConditionRegistry(registry);
        const ConditionPredicateEntry* table = registry->table;
        // The bisection depends on the order made by BindConditionRegistry; a negative index means
        // no entry has this hash.
        const int32_t at = varo::BisectUpperMiddle(
            registry->boundCount, hash, [table](int32_t i) { return table[i].hash; },
            [](uint32_t a, uint32_t b) { return a < b; });
        const ConditionPredicateEntry* found = at >= 0 ? &table[at] : nullptr;
        if (found != nullptr && found->handler != nullptr)
            found->handler(&result, static_cast<int8_t>(count), arguments, hash);
    }
    // Exactly one result is pushed whatever happened above, if there is room, so the operators
    // that follow find their operand.
    stack.Push(result);
}

ConditionRegistry& GetEventConditionRegistry() {
    return g_eventRegistry;
}
ConditionRegistry& GetBtlAiConditionFuncSet() {
    return g_aiRegistry;
}
// Tables have to be linked before this. ConditionTableLink replaces only the pointer, so a table
// linked later would be searched unhashed with the old count if that was positive.
void BindConditionRegistries() {
    BindConditionRegistry(&g_eventRegistry);
    BindConditionRegistry(&g_aiRegistry);
}

// ---- Execution ----------------------------------------------------------------------------------

bool ExecuteConditionCode(ConditionStack& stack, const uint8_t* block, int32_t length) {
    if (block == nullptr || length < 3) return false;
    const int32_t blockLength = ReadBlockLength(block);
    // The length does not count its own two bytes, so it is compared with what remains after them.
    if (blockLength == 0 || blockLength > length - 2) return false;
    const int32_t units = static_cast<int8_t>(block[2]);
    if (units == 0 || blockLength < 0) return false;
    if (stack.depth >= kMaxDepth) {
        stack.broken = 1;
        return false;
    }
    // Each exit below must lower this again, or later blocks would reach the depth limit too
    // early.
    ++stack.depth;
    // The code starts after the three header bytes; one is taken off the length because it
    // includes the unit byte.
    Cursor c{block + 3, blockLength - 1, units};
    bool ok = true;
    while (ok && c.left > 0 && c.units > 0 && stack.broken == 0) {
        const uint8_t op = *c.p++;
        --c.units;
        --c.left;
        switch (op) {
            // Opcode 151 normally follows an if and is consumed there. Met on its own, it runs its
            // block like opcode 40.
            case 40:
            case 151:
                RunNested(stack, c, ok);
                break;
            case 50:
            case 52: {
                // The operand is a unit of its own, so a literal uses two. The same holds for
                // opcodes 51 and 53.
                --c.units;
                const uint8_t* at = c.p;
                if ((ok = Take(stack, c, 4))) {
                    // Written in place: the literal is an s32 of the operand's four bytes.
                    if (ConditionValue* slot = stack.Push()) {
                        const uint32_t bits = ReadU32(at);
                        slot->tag = kCondS32;
                        std::memcpy(slot->payload, &bits, sizeof bits);
                    }
                }
                break;
            }
            case 51: {
                --c.units;
                const uint8_t* at = c.p;
                if ((ok = Take(stack, c, 4))) {
                    const uint32_t bits = ReadU32(at);
                    float f;
                    // The operand is the float's bit pattern, not a number to convert: 3F 80 00 00
                    // is 1.0.
                    std::memcpy(&f, &bits, sizeof f);
                    stack.Push(ConditionValue::MakeFloat(f));
                }
                break;
            }
            case 53: {
                --c.units;
                const uint8_t* at = c.p;
                if (!(ok = Take(stack, c, 4))) break;
                int32_t argumentCount = 0;
                // The argument block runs first and leaves its values on this same stack for the
                // call to take. A call that ends its block needs no argument block and gets 0
                // arguments.
                if (c.left > 0) argumentCount = RunNested(stack, c, ok);
                if (ok) CallConditionPredicate(stack, ReadU32(at), argumentCount);
                break;
            }
            case 70: Unary(stack, &ConditionValue::Increment); break;
            case 71: Unary(stack, &ConditionValue::Decrement); break;
            case 80: Unary(stack, &ConditionValue::BitNot); break;
            case 81: Unary(stack, &ConditionValue::Truth); break;
            case 90: Binary(stack, Op::kMul); break;
            case 91: Binary(stack, Op::kDiv); break;
            case 92: Binary(stack, Op::kMod); break;
            case 93: Binary(stack, Op::kAdd); break;
            case 94: Binary(stack, Op::kSub); break;
            case 100: Binary(stack, Op::kShl); break;
            case 101: Binary(stack, Op::kShr); break;
            case 110: Binary(stack, Op::kLt); break;
            case 111: Binary(stack, Op::kLe); break;
            case 112: Binary(stack, Op::kGt); break;
            case 113: Binary(stack, Op::kGe); break;
            case 120: Binary(stack, Op::kEq); break;
            case 121: Binary(stack, Op::kNe); break;
            case 130: Binary(stack, Op::kAnd); break;
            case 131: Binary(stack, Op::kOr); break;
            case 132: Binary(stack, Op::kXor); break;
            // Both operands are already on the stack, so nothing is short-circuited: predicates on
            // the right side have been called even when the left side decides.
            case 143: Binary(stack, Op::kLAnd); break;
            case 144: Binary(stack, Op::kLOr); break;
            case 150: {
                // An if on an empty stack has no value: it counts as false.
                const ConditionValue* top = stack.Pop();
                const bool holds = top != nullptr && ConditionValueToBool(*top);
                if (holds) {
                    RunNested(stack, c, ok);
                    // The else block is optional, so its opcode is only peeked at. Its byte and
                    // unit are counted whether it is skipped here or run in the other branch, so
                    // the totals checked at the end match on both paths.
                    if (ok && c.left > 0 && *c.p == 151) {
                        --c.units;
                        ok = Take(stack, c, 1) && SkipNested(stack, c);
                    }
                } else {
                    ok = SkipNested(stack, c);
                    if (ok && c.left > 0 && *c.p == 151) {
                        --c.units;
                        if ((ok = Take(stack, c, 1))) RunNested(stack, c, ok);
                    }
                }
                break;
            }
            default:
                // This exit bypasses the decrement after the loop. Values pushed before the
                // unknown opcode stay on the stack.
                --stack.depth;
                return false;
        }
    }
    --stack.depth;
    // Bytes and units must run out together. For a block of one literal, the bytes go 5, 4, 0 and
    // the units 2, 1, 0.
    return c.left == 0 && c.units == 0;
}

bool RunConditionBuffer(ConditionStack& stack, const ConditionBuffer* buffer, ConditionRegistry* registry) {
    if (buffer == nullptr || buffer->kind != 0) return false;
    stack.registry = registry;
    // The result is ignored: returning true says only that the buffer was of a runnable kind, and
    // callers judge by stack.broken and the top value. A length of 32768 or more turns negative
    // here and is refused as too short.
    ExecuteConditionCode(stack, buffer->code, static_cast<int16_t>(buffer->GetLength()));
    return true;
}

bool EvaluateCondition(const ConditionBuffer* condition) {
    if (condition == nullptr) return true;
    // Each evaluation has its own stack, so a predicate that evaluates another condition does not
    // disturb the values of the outer one.
    ConditionStack stack;
    ResetConditionStack(stack);
    if (!RunConditionBuffer(stack, condition, &g_eventRegistry)) return false;
    // Broken code gives false even if a true value is on top.
    return stack.broken == 0 && ConditionStackTopToBool(stack);
}

namespace event_condition_lot_detail {
// One value for the whole program, not one per thread or per stack.
uint32_t g_lotValue = 0;
}  // namespace event_condition_lot_detail

uint32_t GetConditionLotValue() {
    return event_condition_lot_detail::g_lotValue;
}

// The value stays until the next call; evaluating a condition does not reset it, so whoever sets
// it for one evaluation has to put it back.
void SetConditionLotValue(uint32_t value) {
    event_condition_lot_detail::g_lotValue = value;
}

}  // namespace vesk
