/*
 * Runs ExprValue, the tagged value of sequences, through its arithmetic, comparisons, conversions,
 * text form, data area access and memory handling. Most tests walk a table of rows: a row gives
 * operands and expected result, and the loop starts from a known value so that an untouched output
 * can be told from a written one. An operator is called on the output object and takes both
 * operands as arguments. The later tests follow a payload through its states: an offset into a
 * data area, a borrowed pointer, an owned copy and an area copy. Those that allocate share a
 * fixture which demands that no block is left at the end.
 */
#include "engine/foundation/seq/seq_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/script_value.h"
#include "tests/support/expr_values.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using test::Flt;
using test::Int;
using test::Str;
using test::Txt;
using test::Uns;

using BinaryOp = bool (ExprValue::*)(const ExprValue&, const ExprValue&);

// One operator call and its outcome. When accepted is false, kind and bits are unused and stay 0,
// because a refused operator writes no result.
struct OpCase {
    const char* name;
    BinaryOp op;
    ExprValue left, right;
    bool accepted;
    uint16_t kind;  // result kind word
    uint32_t bits;  // result payload (float bits for floats)
};

// Copies the float's bytes so that integer and float results can be held in one column and
// compared exactly, with no tolerance. memcpy does this without breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(ExprValue, OperatorMatrix) {
    // Between int and unsigned the left operand sets the result kind: Uns(1) - Int(2) gives
    // unsigned 0xFFFFFFFF, while Int(-4) / Uns(2) gives int -2. With one float operand the result
    // is a float unless it is integral: 7 / 2.0 gives 3.5, but 6 / 2.0 gives int 3. Two floats
    // keep a float, even for 3.0. Integer division by zero and INT_MIN / -1 are accepted and yield
    // 0, where the plain C++ operators would be undefined.
    const OpCase cases[] = {
        {"int/int", &ExprValue::Div, Int(7), Int(2), true, kExprInt, 3},
        {"int/float", &ExprValue::Div, Int(7), Flt(2.0f), true, kExprFloat, Bits(3.5f)},
        {"integral mixed -> int", &ExprValue::Div, Int(6), Flt(2.0f), true, kExprInt, 3},
        {"float/float stays float", &ExprValue::Div, Flt(6.0f), Flt(2.0f), true, kExprFloat, Bits(3.0f)},
        {"int rem negative", &ExprValue::Mod, Int(-7), Int(3), true, kExprInt, static_cast<uint32_t>(-1)},
        {"float rem sign of dividend", &ExprValue::Mod, Flt(-7.5f), Int(2), true, kExprFloat, Bits(-1.5f)},
        {"int /0 gives 0", &ExprValue::Div, Int(5), Int(0), true, kExprInt, 0},
        {"int %0 gives 0", &ExprValue::Mod, Int(5), Int(0), true, kExprInt, 0},
        {"INT_MIN/-1 gives 0", &ExprValue::Div, Int(INT32_MIN), Int(-1), true, kExprInt, 0},
        {"INT_MIN%-1 gives 0", &ExprValue::Mod, Int(INT32_MIN), Int(-1), true, kExprInt, 0},
        {"unsigned /0 gives 0", &ExprValue::Div, Uns(5), Uns(0), true, kExprUnsigned, 0},
        {"int overflow wraps", &ExprValue::Add, Int(INT32_MAX), Int(1), true, kExprInt, 0x80000000u},
        {"int*int wraps", &ExprValue::Mul, Int(0x10000), Int(0x10000), true, kExprInt, 0},
        {"left unsigned decides", &ExprValue::Sub, Uns(1), Int(2), true, kExprUnsigned, 0xFFFFFFFFu},
        {"left int decides", &ExprValue::Div, Int(-4), Uns(2), true, kExprInt, static_cast<uint32_t>(-2)},
        {"unsigned division is unsigned", &ExprValue::Div, Uns(0xFFFFFFFEu), Int(2), true, kExprUnsigned,
         0x7FFFFFFFu},
        {"float/0 is inf", &ExprValue::Div, Flt(1.0f), Flt(0.0f), true, kExprFloat, Bits(INFINITY)},
        {"string refused", &ExprValue::Add, Str("a"), Int(1), false, 0, 0},
        {"none refused", &ExprValue::Add, ExprValue{}, Int(1), false, 0, 0},
        {"and", &ExprValue::And, Int(0xF0), Uns(0x3C), true, kExprInt, 0x30},
        {"or unsigned", &ExprValue::Or, Uns(0xF0), Int(0x0F), true, kExprUnsigned, 0xFF},
        {"xor", &ExprValue::Xor, Int(-1), Int(1), true, kExprInt, 0xFFFFFFFEu},
        {"float bitwise refused", &ExprValue::And, Flt(1.0f), Int(1), false, 0, 0},
        {"shift left by 33 is by 1", &ExprValue::ShiftLeft, Int(3), Int(33), true, kExprInt, 6},
        {"int shift right arithmetic", &ExprValue::ShiftRight, Int(-8), Int(1), true, kExprInt,
         static_cast<uint32_t>(-4)},
        {"unsigned shift right logical", &ExprValue::ShiftRight, Uns(4294967288u), Int(1), true,
         kExprUnsigned, 2147483644u},
        {"shift left into sign", &ExprValue::ShiftLeft, Int(1), Int(31), true, kExprInt, 0x80000000u},
    };
    for (const OpCase& c : cases) {
        ExprValue out = Int(12345);
        // The parentheses are required, since a call binds tighter than the member pointer
        // operator. Source operands stay separate from the output, so the refused rows can check
        // that the output kept its old value.
        EXPECT_EQ((out.*c.op)(c.left, c.right), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(out.m_kind, kExprInt) << c.name << ": a refused operator leaves its value";
            EXPECT_EQ(out.m_data.i, 12345) << c.name;
            // Goes on before the kind and bits checks, whose zeros in a refused row describe no
            // result.
            continue;
        }
        EXPECT_EQ(out.m_kind, c.kind) << c.name;
        // Reads the payload as unsigned whatever the kind, so -1 is matched as 0xFFFFFFFF and 3.5
        // by its bit pattern.
        EXPECT_EQ(out.m_data.u, c.bits) << c.name;
    }
}

using CompareOp = bool (ExprValue::*)(const ExprValue&, const ExprValue&, const ExprContext*);

// The left operand also picks the signedness here: Uns(4294967295) < Int(1) is false, but Int(-1)
// < Uns(1) is true. NaN follows its own rule, counting as equal to anything compared for equality,
// yet false in an ordering. A refusal is separate from a false answer: the first is the return
// value, the second a 0 in the output.
TEST(ExprValue, ComparisonMatrix) {
    struct Case {
        const char* name;
        CompareOp op;
        ExprValue left, right;
        int expected;  // -1: refused
    };
    const char* abc = "abc";
    // A local array has its own address, so the row comparing it with abc passes only if the bytes
    // are compared and not the pointers.
    const char abc2[] = "abc";
    const Case cases[] = {
        {"unsigned max < int 1 compares unsigned", &ExprValue::Less, Uns(4294967295u), Int(1), 0},
        {"int -1 < unsigned 1 compares signed", &ExprValue::Less, Int(-1), Uns(1), 1},
        {"int vs float", &ExprValue::Greater, Int(2), Flt(1.5f), 1},
        {"NaN equal counts as equal", &ExprValue::Equal, Flt(NAN), Int(1), 1},
        {"NaN not-equal is 0", &ExprValue::NotEqual, Flt(NAN), Int(1), 0},
        {"NaN ordering is false", &ExprValue::GreaterEqual, Flt(NAN), Flt(1.0f), 0},
        {"bit patterns across int/unsigned", &ExprValue::Equal, Int(-1), Uns(0xFFFFFFFFu), 1},
        {"strings by bytes", &ExprValue::Equal, Str(abc), Str(abc2), 1},
        {"shorter string smaller", &ExprValue::Less, Str("ab"), Str("abc"), 1},
        {"bytes compare unsigned", &ExprValue::Greater, Str("\xC0"), Str("a"), 1},
        {"texts are never compared", &ExprValue::Equal, Txt("a"), Txt("a"), -1},
        {"string vs int refused", &ExprValue::Equal, Str("1"), Int(1), -1},
        {"none vs none refused", &ExprValue::Equal, ExprValue{}, ExprValue{}, -1},
        {"less-equal equal ints", &ExprValue::LessEqual, Int(3), Int(3), 1},
    };
    for (const Case& c : cases) {
        ExprValue out = Int(77);
        // A null context is enough because these strings hold direct pointers and need no data
        // area to be found.
        const bool accepted = (out.*c.op)(c.left, c.right, nullptr);
        EXPECT_EQ(accepted, c.expected >= 0) << c.name;
        if (c.expected < 0) {
            EXPECT_EQ(out.m_data.i, 77) << c.name;
        } else {
            // The answer is an int of 0 or 1 even when the operands are floats, unsigned numbers
            // or strings.
            EXPECT_EQ(out.m_kind, kExprInt) << c.name;
            EXPECT_EQ(out.m_data.i, c.expected) << c.name;
        }
    }
}

// Steps wrap at the ends of the range instead of changing kind: INT32_MAX + 1 becomes INT32_MIN,
// and unsigned 0 - 1 becomes 0xFFFFFFFF. A string refuses the step and keeps its kind.
TEST(ExprValue, IncrementAndDecrementKeepTheirKind) {
    ExprValue v = Int(INT32_MAX);
    EXPECT_TRUE(v.Increment());
    EXPECT_EQ(v.m_data.i, INT32_MIN);
    v = Uns(0);
    EXPECT_TRUE(v.Decrement());
    EXPECT_EQ(v.m_kind, kExprUnsigned);
    EXPECT_EQ(v.m_data.u, 0xFFFFFFFFu);
    v = Flt(1.5f);
    EXPECT_TRUE(v.Increment());
    EXPECT_FLOAT_EQ(v.m_data.f, 2.5f);
    ExprValue s = Str("x");
    EXPECT_FALSE(s.Increment());
    EXPECT_EQ(s.m_kind, kExprString);
}

TEST(ExprValue, ConversionsLookAtTheWholeKindWord) {
    // Conversion truncates toward zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(Flt(-2.7f).ToInt(), -2);
    EXPECT_EQ(Flt(NAN).ToInt(), INT32_MIN);
    // 3e9 lies above INT32_MAX, so a conversion through a signed 32-bit number would lose it. The
    // float holds it exactly: floats of this size are 256 apart and 3000000000 is 11718750 * 256.
    EXPECT_EQ(Flt(3e9f).ToUnsigned(), 3000000000u);
    EXPECT_EQ(Flt(-1.0f).ToUnsigned(), 0xFFFFFFFFu);
    EXPECT_EQ(Flt(INFINITY).ToUnsigned(), 0u);
    // A float has 24 significant bits, so 4294967295 rounds up to 4294967296.
    EXPECT_FLOAT_EQ(Uns(0xFFFFFFFFu).ToFloat(), 4294967296.0f);
    EXPECT_FLOAT_EQ(Int(-1).ToFloat(), -1.0f);
    ExprValue odd = Int(5);
    odd.m_kind = 0x11;  // a number word with a storage form is not a number
    EXPECT_EQ(odd.ToInt(), 0);
    EXPECT_FALSE(odd.IsTrue());
    // Only a string is hashed by its characters. A text gives 0, and a float is first cut to its
    // integer, 7.9 to 7.
    EXPECT_EQ(Str("Name").ToHash(), "Name"_h.value);
    EXPECT_EQ(Str("").ToHash(), 0u);
    EXPECT_EQ(Txt("Name").ToHash(), 0u);
    EXPECT_EQ(Flt(7.9f).ToHash(), 7u);
}

// Truth depends on the kind before the payload. Reference 0 is true and only the negative one is
// false, a string given as an offset is true without any data area, and NaN is false although it
// is not zero.
TEST(ExprValue, Truthiness) {
    ExprValue ref{};
    ref.SetReference(0);
    ExprValue negRef{};
    negRef.SetReference(-1);
    ExprValue offset{};
    offset.m_kind = kExprString | kExprDataOffset;
    ExprValue forged{};
    forged.m_kind = 0x28;
    // The payload is a real, non-null pointer, so the false result must come from the kind word
    // alone.
    forged.m_data.p = &forged;
    struct Case {
        ExprValue v;
        bool expected;
    } cases[] = {{Int(0), false},   {Int(-3), true},    {Uns(1), true},  {Flt(0.0f), false},
                 {Flt(NAN), false}, {Flt(-0.5f), true}, {ref, true},     {negRef, false},
                 {Str("x"), true},  {offset, true},     {forged, false}, {ExprValue{}, false}};
    for (const auto& c : cases) EXPECT_EQ(c.v.IsTrue(), c.expected) << std::hex << c.v.m_kind;
}

// A double becomes an int when it is integral and fits 32 bits; -2147483648.0 is the lowest such
// value. 1e10 is integral but too large and stays a float, as does infinity. NaN is the exception:
// it is stored as int INT32_MIN.
TEST(ExprValue, SetNumberKeepsIntegralValuesAsInt) {
    struct Case {
        double in;
        uint16_t kind;
        int32_t asInt;
    } cases[] = {{3.0, kExprInt, 3},         {-2147483648.0, kExprInt, INT32_MIN},
                 {NAN, kExprInt, INT32_MIN}, {2.5, kExprFloat, 0},
                 {1e10, kExprFloat, 0},      {INFINITY, kExprFloat, 0}};
    for (const auto& c : cases) {
        ExprValue v{};
        v.SetNumber(c.in);
        EXPECT_EQ(v.m_kind, c.kind) << c.in;
        // Float rows carry a 0 in asInt that is not an expectation, so it is compared for int rows
        // only.
        if (c.kind == kExprInt) {
            EXPECT_EQ(v.m_data.i, c.asInt) << c.in;
        }
    }
}

// A refused setter differs from a refused operator: SetString(nullptr) returns false and also
// drops the old value, leaving the kind none.
TEST(ExprValue, PointerSettersRefuseNull) {
    ExprValue v = Int(1);
    EXPECT_FALSE(v.SetString(nullptr));
    EXPECT_EQ(v.m_kind, kExprNone);
    ExprValue elements[2] = {};
    EXPECT_FALSE(v.SetArray(elements, 0));
    EXPECT_TRUE(v.SetArray(elements, 2));
    EXPECT_EQ(v.GetArrayCount(), 2u);
    // The cast gives the null a type, so the call picks the version taking a data area. None is
    // needed here because SetArray stored a direct pointer.
    EXPECT_EQ(v.GetElement(1, static_cast<const SequenceDataArea*>(nullptr)), &elements[1]);
    // With a count of 2 the valid indexes are 0 and 1; index 2 gives null instead of an address
    // past the array.
    EXPECT_EQ(v.GetElement(2, static_cast<const SequenceDataArea*>(nullptr)), nullptr);
    EXPECT_EQ(v.GetString(static_cast<const SequenceDataArea*>(nullptr)), nullptr);
}

TEST(ExprValue, FormatTextForms) {
    char buf[64];
    struct Case {
        ExprValue v;
        const char* text;
    };
    ExprValue ref{};
    ref.SetReference(12);
    ExprValue pair[2] = {Int(1), Int(2)};
    ExprValue arr{};
    arr.SetArray(pair, 2);
    ExprValue offset{};
    offset.m_kind = kExprString | kExprDataOffset;
    // An offset cannot be followed without its area, so Format prints the kind word and the
    // payload in hex: 0x18 and 0x40 become [18-00000040].
    offset.m_data.u = 0x40;
    const Case cases[] = {{ExprValue{}, "????"},   {Int(-5), "-5"},   {Uns(255), "0x000000ff"},
                          {Flt(1.5f), "1.500000"}, {ref, "$00012"},   {Str("hi"), "\"hi\""},
                          {Txt("hi"), "hi"},       {arr, "{ 1, 2 }"}, {offset, "[18-00000040]"}};
    for (const Case& c : cases) {
        // The returned length leaves out the terminator, which is why it is compared with strlen.
        const uint32_t n = c.v.Format(buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(n, std::strlen(c.text));
    }
    // Output never passes the capacity.
    char small[6];
    // Six bytes hold five characters and the terminator: the opening quote and abcd. The closing
    // quote is lost with the rest.
    EXPECT_EQ(Str("abcdefgh").Format(small, sizeof small), 5u);
    EXPECT_STREQ(small, "\"abcd");
    // A capacity of 1 has room for the terminator only, so the result is an empty string of length
    // 0.
    EXPECT_EQ(arr.Format(small, 1), 0u);
    EXPECT_STREQ(small, "");
}

TEST(ExprValue, DataAreaAccessIsBounded) {
    // The alignment makes offset 0 a valid place for 16-byte value records, so the array checks
    // below fail only for the reason each one sets up.
    alignas(16) uint8_t bytes[64] = {};
    std::memcpy(bytes, "hello", 6);
    std::memcpy(bytes + 8, "open", 4);  // no terminator before the end
    // Fills bytes 8 to 63, so a string starting at 8 meets no zero before the area ends. The zero
    // after hello lies at byte 5 and survives.
    std::memset(bytes + 8, 'x', 56);
    SequenceDataArea area{bytes, sizeof bytes};

    ExprValue s{};
    s.m_kind = kExprString | kExprDataOffset;
    s.m_data.u = 0;
    EXPECT_STREQ(s.GetString(&area), "hello");
    s.m_data.u = 8;  // runs to the end of the area without a terminator
    EXPECT_EQ(s.GetString(&area), nullptr);
    // Offset 64 equals the size of the area, the first offset that is already outside.
    s.m_data.u = 64;
    EXPECT_EQ(s.GetString(&area), nullptr);

    ExprValue a{};
    a.m_kind = kExprArray | kExprDataOffset;
    // Four records of 16 bytes fill the 64 bytes exactly, the largest count that offset 0 allows.
    a.m_count = 4;
    a.m_data.u = 0;
    EXPECT_NE(a.GetArray(&area), nullptr);
    a.m_data.u = 16;  // 16 + 4 * 16 > 64
    EXPECT_EQ(a.GetArray(&area), nullptr);
    // One record at offset 4 would end at byte 20, well inside the area, so only the alignment can
    // refuse it.
    a.m_count = 1;
    a.m_data.u = 4;  // misaligned records
    EXPECT_EQ(a.GetArray(&area), nullptr);

    // Checked resolve clears and refuses; the plain resolve trusts.
    ExprValue bad = s;
    // The copy still carries offset 64 from above, so the check fails and the value becomes none,
    // leaving no stale offset to follow.
    EXPECT_FALSE(bad.Resolve(area));
    EXPECT_EQ(bad.m_kind, kExprNone);
    ExprValue good{};
    good.m_kind = kExprString | kExprDataOffset;
    EXPECT_TRUE(good.Resolve(area));
    // A successful resolve swaps the offset for a pointer and removes the offset flag, so
    // GetString then works without an area. MakeRelative reverses both steps: it subtracts the
    // base and sets the flag again.
    EXPECT_EQ(good.m_kind, kExprString);
    EXPECT_EQ(good.GetString(static_cast<const SequenceDataArea*>(nullptr)), reinterpret_cast<char*>(bytes));
    EXPECT_TRUE(good.MakeRelative(bytes));
    EXPECT_EQ(good.m_kind, kExprString | kExprDataOffset);
    EXPECT_EQ(good.m_data.u, 0u);
    EXPECT_FALSE(Int(1).MakeRelative(bytes));
}

// Gives each test its own allocator, reached through area kAreaTemporary. A test must release its
// copies itself before it ends, since TearDown counts the live blocks.
class ExprValueMemory : public ::testing::Test {
protected:
    test::TestAllocator alloc;
    // Must be declared after alloc: members are destroyed in reverse order, so the scope goes away
    // while the allocator it points to still exists.
    test::AllocatorTableScope scope{&alloc, {kAreaTemporary}};
    void TearDown() override { EXPECT_EQ(alloc.LiveBlocks(), 0u); }
};

TEST_F(ExprValueMemory, AssignSharesBorrowedAndCopiesOwned) {
    const char* text = "shared";
    ExprValue borrowed = Str(text);
    ExprValue dst{};
    EXPECT_TRUE(dst.Assign(nullptr, &borrowed));
    // The same address comes back, so a borrowed string is shared and the source text has to
    // outlive both values.
    EXPECT_EQ(dst.GetString(static_cast<const SequenceDataArea*>(nullptr)), text);

    ExprValue owned{};
    ASSERT_TRUE(owned.CopyOwned(kAreaTemporary, borrowed));
    EXPECT_EQ(owned.m_kind, kExprString | kExprOwned);
    EXPECT_NE(owned.m_data.p, text);

    // Assign without a frame would take memory from area 0; give the copy an area through
    // CopyOwned's source instead: owned -> Assign makes a new owned copy in the frame's area.
    ExprValue copy{};
    EXPECT_FALSE(copy.Assign(nullptr, &owned));  // area 0 does not exist: fails, value none
    EXPECT_EQ(copy.m_kind, kExprNone);
    ASSERT_TRUE(copy.CopyOwned(kAreaTemporary, owned));
    EXPECT_NE(copy.m_data.p, owned.m_data.p);
    // Clearing the source first shows that the second copy has its own block; a shared one would
    // be gone when the text is read.
    owned.Clear();
    EXPECT_STREQ(copy.GetString(static_cast<const SequenceDataArea*>(nullptr)), "shared");
    copy.Clear();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(ExprValueMemory, AreaCopiesSurviveClearUntilTheAreaTakesThemBack) {
    ExprValue elements[2] = {Str("a"), Int(3)};
    ExprValue arr{};
    arr.SetArray(elements, 2);
    ExprValue owned{};
    ASSERT_TRUE(owned.CopyOwned(kAreaTemporary, arr));
    EXPECT_EQ(alloc.LiveBlocks(), 2u);  // the records and the string
    ExprValue area{};
    ASSERT_TRUE(area.CopyToArea(kAreaTemporary, owned));
    EXPECT_EQ(area.m_kind, kExprArray | kExprAreaCopy);
    EXPECT_EQ(area.m_allocatorId, kAreaTemporary);
    // The two blocks of the owned array plus two new ones, so the string inside is copied along
    // with the records.
    EXPECT_EQ(alloc.LiveBlocks(), 4u);
    // A plain struct copy duplicates the kind word and pointer but no memory. It keeps the way to
    // the blocks after Clear has been called on the other value, so that they can still be given
    // back.
    ExprValue keep = area;
    area.Clear();  // an area copy is not released by Clear
    EXPECT_EQ(alloc.LiveBlocks(), 4u);
    // Frees the records and the string they point to. Together with the Clear below this brings
    // four blocks down to zero, as TearDown demands.
    keep.ReleaseAreaCopy(kAreaTemporary);
    owned.Clear();
}

TEST_F(ExprValueMemory, FailedDeepCopyLeavesNothingBehind) {
    ExprValue elements[3] = {Str("one"), Str("two"), Str("three")};
    ExprValue arr{};
    arr.SetArray(elements, 3);
    // The copy of the second string fails, at a point where two blocks exist already. CopyOwned
    // must free both itself, because the caller only gets a none value back.
    alloc.FailAfter(2);  // the records and the first string, then nothing
    ExprValue owned = Int(9);
    EXPECT_FALSE(owned.CopyOwned(kAreaTemporary, arr));
    EXPECT_EQ(owned.m_kind, kExprNone);
    alloc.SetFailing(false);
}

// Equals is stricter than the Equal operator on numbers, where Int(1) and Uns(1) differ by kind,
// and wider elsewhere: none equals none and texts are compared. Arrays are compared by element,
// and an owned copy equals its borrowed source.
TEST_F(ExprValueMemory, EqualsAndPackedSize) {
    ExprValue inner[2] = {Str("abc"), Int(1)};
    ExprValue arr{};
    arr.SetArray(inner, 2);
    ExprValue owned{};
    ASSERT_TRUE(owned.CopyOwned(kAreaTemporary, arr));
    EXPECT_TRUE(owned.Equals(arr));
    // Writes straight into the owned records. The slot holds a number, so no string block is lost
    // by overwriting it.
    owned.GetArray(static_cast<const SequenceDataArea*>(nullptr))[1].SetInt(2);
    EXPECT_FALSE(owned.Equals(arr));
    EXPECT_TRUE(ExprValue{}.Equals(ExprValue{}));
    EXPECT_FALSE(Int(1).Equals(Uns(1)));
    EXPECT_TRUE(Txt("t").Equals(Txt("t")));
    // "abc" needs 4 bytes, the two records 32.
    EXPECT_EQ(arr.PackedSize(), 36u);
    // Four characters and the terminator take 5 bytes, rounded up to the next multiple of 4.
    EXPECT_EQ(Str("abcd").PackedSize(), 8u);
    EXPECT_EQ(Int(5).PackedSize(), 0u);
    const ExprValue* list[3] = {&arr, nullptr, &inner[0]};
    // The array counts 36, the null entry 0 and the string abc 4, which makes 40.
    EXPECT_EQ(ExprValue::PackedSize(list, 3), 40u);
    // Counts only what the values point to: 4 for the string and 0 for the number. The 32 bytes of
    // the two records are added only when an array value refers to them.
    EXPECT_EQ(ExprValue::PackedSize(inner, 2), 4u);
    owned.Clear();
}

// A sequence value handed to a script: by its own kind, texts as strings, numbers as integers
// (a float truncated), anything else as no value.
TEST(ExprValueToScriptValue, ConvertsByTheValuesOwnKind) {
    ExprValue ref{};
    ref.SetReference(3);
    // The unsigned 0xFFFFFFFF arrives as -1, since a script integer is signed and takes over the
    // same 32 bits.
    const struct {
        ExprValue value;
        uint32_t type;
        int32_t number;
        const char* text;
    } cases[] = {
        {Int(-5), kScriptInt, -5, nullptr},
        {Uns(0xFFFFFFFFu), kScriptInt, -1, nullptr},
        {Flt(2.9f), kScriptInt, 2, nullptr},
        {Str("abc"), kScriptString, 0, "abc"},
        {Txt("talk"), kScriptString, 0, "talk"},
        {ExprValue{}, kScriptNone, 0, nullptr},
        {ref, kScriptNone, 0, nullptr},
    };
    for (const auto& c : cases) {
        const ScriptValue v = ExprValueToScriptValue(c.value, nullptr);
        EXPECT_EQ(v.type, c.type);
        // The count is 1 even for a result of no value, so it cannot be used to detect one.
        EXPECT_EQ(v.count, 1u);
        if (c.type == kScriptInt) { EXPECT_EQ(v.value.i, c.number); }
        if (c.text != nullptr) { EXPECT_STREQ(v.value.s, c.text); }
    }
}

}  // namespace
}  // namespace varo
