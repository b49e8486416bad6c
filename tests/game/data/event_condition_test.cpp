// Conditions: the Base64 text form decoded in place, the record readers' handling of empty,
// shared and damaged texts, and the stack machine's values, operators, ifs, calls and limits.
// Codes are assembled here byte by byte, as the compiler of conditions would write them.
#include "game/data/events/event_condition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_assembler.h"

namespace vesk {
namespace {

using Bytes = test::CondBytes;

Bytes Cat(std::initializer_list<Bytes> parts) { return test::CondCat(parts); }
Bytes Block(int units, const Bytes& body) { return test::CondBlock(units, body); }
Bytes PushInt(int32_t v) { return test::CondInt(v); }
Bytes PushFloat(float f) { return test::CondFloat(f); }
Bytes Op(uint8_t op) { return test::CondOp(op); }
Bytes Call(const char* name, const std::vector<Bytes>& arguments) { return test::CondCall(name, arguments); }
Bytes Buffer(const Bytes& block, uint8_t kind = 0) { return test::CondBuffer(block, kind); }
const ConditionBuffer* AsCondition(const Bytes& b) {
    return reinterpret_cast<const ConditionBuffer*>(b.data());
}
std::string Base64(const Bytes& bytes) { return vesk::test::Base64Text(bytes); }

// Runs a code of `units` units and gives the stack.
ConditionStack RunCode(int units, const Bytes& body, ConditionRegistry* registry = nullptr) {
    const Bytes buffer = Buffer(Block(units, body));
    ConditionStack stack;
    ResetConditionStack(stack);
    RunConditionBuffer(stack, AsCondition(buffer), registry);
    return stack;
}

TEST(ConditionText, DecodesInPlaceOnceAndMarksFailures) {
    const Bytes code = Buffer(Block(2, PushInt(1)));
    Bytes garbled = code;
    garbled[1] = 0x77;  // whatever the text holds there, the decoder writes the real length
    std::string text = Base64(garbled);
    text.insert(4, "\n=");  // line breaks and padding are skipped
    std::vector<char> storage(text.begin(), text.end());
    storage.push_back('\0');
    ConditionBuffer* decoded = DecodeConditionText(storage.data(), storage.data());
    ASSERT_EQ(static_cast<void*>(decoded), storage.data());
    EXPECT_EQ(decoded->GetLength(), code.size() - 3);
    EXPECT_EQ(std::memcmp(decoded->code, code.data() + 3, code.size() - 3), 0);
    EXPECT_TRUE(EvaluateCondition(decoded));
    // Again: the same pointer, nothing redone; into another buffer: refused.
    EXPECT_EQ(DecodeConditionText(storage.data(), storage.data()), decoded);
    char other[32];
    EXPECT_EQ(DecodeConditionText(other, storage.data()), nullptr);

    // Exactly 6 bytes is the smallest condition; fewer, or one character, fail and are marked.
    std::string six = Base64(Buffer(Block(0, {})));
    EXPECT_NE(DecodeConditionText(six.data(), six.data()), nullptr);
    std::string five = Base64({1, 2, 3, 4, 5});
    EXPECT_EQ(DecodeConditionText(five.data(), five.data()), nullptr);
    EXPECT_EQ(static_cast<uint8_t>(five[0]), 0xFF);
    EXPECT_EQ(DecodeConditionText(five.data(), five.data()), nullptr);
    char one[] = "Q";
    EXPECT_EQ(DecodeConditionText(one, one), nullptr);
    EXPECT_EQ(static_cast<uint8_t>(one[0]), 0xFF);
    EXPECT_EQ(Base64DecodedSize("QUJD"), 3u);
    EXPECT_EQ(DecodeBase64Into(nullptr, "QUJD"), 0u);
}

TEST(ConditionText, RecordReadersNeverTurnDamageIntoNoCondition) {
    EXPECT_EQ(ReadRecordCondition(nullptr, nullptr, "T"), nullptr);
    char empty[] = "";
    EXPECT_EQ(ReadRecordCondition(empty, empty + 1, "T"), nullptr);

    // A string two records share: the second read finds the buffer the first one decoded.
    std::string shared = Base64(Buffer(Block(2, PushInt(0))));
    const char* end = shared.data() + shared.size() + 1;
    const ConditionBuffer* first = ReadRecordCondition(shared.data(), end, "T");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ReadRecordCondition(shared.data(), end, "T"), first);
    EXPECT_FALSE(EvaluateCondition(first));

    // Text that does not decode, and code whose literal runs past its block: present but never
    // holding.
    const Bytes cut = Buffer(Cat({Block(2, PushInt(1)), {}}));
    Bytes overrun = cut;
    overrun[4] = 3;  // the block claims 2 bytes of body: the literal's operand lies beyond it
    for (std::string text : {std::string("@@@@"), std::string("QQ"), Base64(overrun)}) {
        const ConditionBuffer* c = ReadRecordCondition(text.data(), text.data() + text.size() + 1, "T");
        ASSERT_NE(c, nullptr) << text;
        EXPECT_FALSE(EvaluateCondition(c)) << text;
        EXPECT_EQ(ReadRecordCondition(text.data(), text.data() + text.size() + 1, "T"), c);
    }
}

TEST(ConditionMachine, OperatorsWorkInTheirPromotedType) {
    struct Case {
        const char* name;
        Bytes body;
        int units;
        uint8_t tag;
        double value;
    };
    const Case cases[] = {
        {"3 < 5", Cat({PushInt(3), PushInt(5), Op(110)}), 5, kCondS32, 1},
        {"3 > 5", Cat({PushInt(3), PushInt(5), Op(112)}), 5, kCondS32, 0},
        {"7 / 2", Cat({PushInt(7), PushInt(2), Op(91)}), 5, kCondS32, 3},
        {"7.0 / 2", Cat({PushFloat(7.0f), PushInt(2), Op(91)}), 5, kCondFloat, 3.5},
        {"-7 % 2", Cat({PushInt(-7), PushInt(2), Op(92)}), 5, kCondS32, -1},
        {"5.5 % 2", Cat({PushFloat(5.5f), PushInt(2), Op(92)}), 5, kCondS32, 1},
        {"7 / 0", Cat({PushInt(7), PushInt(0), Op(91)}), 5, kCondS32, 0},
        {"7.0 / 0", Cat({PushFloat(7.0f), PushInt(0), Op(91)}), 5, kCondFloat, 0},
        {"7 % 0", Cat({PushInt(7), PushInt(0), Op(92)}), 5, kCondS32, 0},
        {"min / -1", Cat({PushInt(INT32_MIN), PushInt(-1), Op(91)}), 5, kCondS32, INT32_MIN},
        {"min % -1", Cat({PushInt(INT32_MIN), PushInt(-1), Op(92)}), 5, kCondS32, 0},
        {"truth 0.5", Cat({PushFloat(0.5f), Op(81)}), 3, kCondS32, 0},
        {"~0", Cat({PushInt(0), Op(80)}), 3, kCondS32, -1},
        {"-8 >> 1", Cat({PushInt(-8), PushInt(33), Op(101)}), 5, kCondS32, -4},
        {"1 && 0", Cat({PushInt(1), PushInt(0), Op(143)}), 5, kCondS32, 0},
        {"0.0 || 2", Cat({PushFloat(0.0f), PushInt(2), Op(144)}), 5, kCondS32, 1},
        {"2.5 + 1", Cat({PushFloat(2.5f), PushInt(1), Op(93)}), 5, kCondFloat, 3.5},
    };
    for (const Case& c : cases) {
        ConditionStack stack = RunCode(c.units, c.body);
        ASSERT_GE(stack.count, 1) << c.name;
        const ConditionValue* top = stack.Top();
        EXPECT_EQ(top->tag, c.tag) << c.name;
        if (c.tag == kCondFloat) {
            EXPECT_EQ(top->ToFloat(), static_cast<float>(c.value)) << c.name;
        } else {
            EXPECT_EQ(top->ToS32(), static_cast<int32_t>(c.value)) << c.name;
        }
    }
    // The lone operand of a two-operand operator is lost.
    EXPECT_EQ(RunCode(3, Cat({PushInt(4), Op(93)})).count, 0);
    // Float 0.5 is a true answer, though its truth instruction gives 0.
    EXPECT_TRUE(EvaluateCondition(AsCondition(Buffer(Block(2, PushFloat(0.5f))))));

    ConditionValue small = ConditionValue::Make(kCondU8, 255);
    small.Increment();
    EXPECT_EQ(small.ToU8(), 0);
    EXPECT_EQ(PromoteConditionTypes(kCondS8, kCondU16), kCondS32);
    EXPECT_EQ(PromoteConditionTypes(kCondU8, kCondS16), kCondS16);
    EXPECT_EQ(PromoteConditionTypes(9, kCondU8), kCondS32);
}

TEST(ConditionMachine, IfElseAndTheEvaluationAnswer) {
    const Bytes thenBlock = Block(2, PushInt(10));
    const Bytes elseBlock = Block(2, PushInt(20));
    const Bytes ifElse = Cat({Op(150), thenBlock, Op(151), elseBlock});
    EXPECT_EQ(RunCode(5, Cat({PushInt(1), ifElse})).Top()->ToS32(), 10);
    EXPECT_EQ(RunCode(5, Cat({PushInt(0), ifElse})).Top()->ToS32(), 20);
    EXPECT_EQ(RunCode(5, Cat({PushInt(1), ifElse})).count, 1);
    // An if closing a then-block does not take the outer if's else part.
    const Bytes innerIf = Block(3, Cat({PushInt(0), Op(150), Block(2, PushInt(30))}));
    ConditionStack nested = RunCode(5, Cat({PushInt(1), Op(150), innerIf, Op(151), elseBlock}));
    EXPECT_EQ(nested.count, 0);

    EXPECT_TRUE(EvaluateCondition(nullptr));
    EXPECT_FALSE(EvaluateCondition(AsCondition(Buffer(Block(2, PushInt(1)), 1))));  // kind 1
    EXPECT_FALSE(EvaluateCondition(AsCondition(Buffer(Block(0, PushInt(1))))));  // unit count 0
    EXPECT_FALSE(EvaluateCondition(AsCondition(Buffer(Block(1, Op(93))))));  // empty stack

    // 65 literals: the 65th is dropped and the 64th stays on top.
    Bytes many;
    for (int i = 1; i <= 65; ++i) many = Cat({many, PushInt(i)});
    ConditionStack full = RunCode(127, many);
    EXPECT_EQ(full.count, 64);
    EXPECT_EQ(full.Top()->ToS32(), 64);

    // A literal whose operand lies past its block: the answer is false, not the value before it.
    Bytes overrun = Buffer(Block(4, Cat({PushInt(1), PushInt(1)})));
    overrun[4] = 7;  // the second literal's operand lies past the block
    EXPECT_FALSE(EvaluateCondition(AsCondition(overrun)));
}

TEST(ConditionMachine, AValueIsTrueByTheBytesOfItsOwnTag) {
    // Bytes past a tag's width are not part of its value, whatever they hold.
    struct Case {
        uint8_t tag;
        uint8_t payload[4];
        bool truth;
    };
    const float minusZero = -0.0f;
    uint8_t minusZeroBytes[4];
    std::memcpy(minusZeroBytes, &minusZero, sizeof minusZeroBytes);
    const Case cases[] = {
        {kCondS8, {0, 5, 5, 5}, false},   {kCondU8, {0x80, 0, 0, 0}, true},  {kCondS16, {0, 0, 9, 9}, false},
        {kCondU16, {0, 1, 0, 0}, true},   {kCondS32, {0, 0, 0, 1}, true},    {kCondU32, {0, 0, 0, 0}, false},
        {kCondFloat, {minusZeroBytes[0], minusZeroBytes[1], minusZeroBytes[2], minusZeroBytes[3]}, false},
        {7, {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        ConditionValue v;
        v.tag = c.tag;
        std::memcpy(v.payload, c.payload, sizeof v.payload);
        EXPECT_EQ(ConditionValueToBool(v), c.truth) << "tag " << int{c.tag};
    }
}

struct CallLog {
    std::vector<std::vector<int32_t>> calls;
};
CallLog* g_log = nullptr;
void Record(ConditionValue* result, int8_t count, ConditionValue* const* arguments, uint32_t) {
    std::vector<int32_t> args;
    for (int i = 0; i < count; ++i) args.push_back(arguments[i]->ToS32());
    g_log->calls.push_back(args);
    result->SetResult(true);
}
void Half(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(2.75f);
}
void Silent(ConditionValue*, int8_t, ConditionValue* const*, uint32_t) {}

TEST(ConditionMachine, PredicatesAreCalledByHashWithTheirArgumentsInOrder) {
    ConditionPredicateEntry table[] = {
        {"Record", 0, &Record}, {"Half", 0, &Half}, {"Silent", 0, &Silent}, {nullptr, 0, nullptr}};
    ConditionRegistry registry{-1, table};
    CallLog log;
    g_log = &log;

    // Two groups: two arguments, in their written order; the registry binds on first use.
    ConditionStack stack = RunCode(2, Call("Record", {PushInt(4), PushInt(9)}), &registry);
    EXPECT_EQ(registry.boundCount, 3);
    EXPECT_LT(table[0].hash, table[1].hash);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0], (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(stack.Top()->ToS32(), 1);

    // The right side of a false logical and still runs.
    log.calls.clear();
    stack = RunCode(5, Cat({PushInt(0), Call("Record", {}), Op(143)}), &registry);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(stack.Top()->ToS32(), 0);

    // Results are s32: a float truncated; nothing set, an unknown name or no registry: 0.
    EXPECT_EQ(RunCode(2, Call("Half", {}), &registry).Top()->tag, kCondS32);
    EXPECT_EQ(RunCode(2, Call("Half", {}), &registry).Top()->ToS32(), 2);
    EXPECT_EQ(RunCode(2, Call("Silent", {}), &registry).Top()->ToS32(), 0);
    EXPECT_EQ(RunCode(2, Call("Missing", {}), &registry).Top()->ToS32(), 0);
    EXPECT_EQ(RunCode(2, Call("Half", {}), nullptr).Top()->ToS32(), 0);

    // Fewer values than declared: the handler still receives the declared count.
    log.calls.clear();
    ConditionStack direct;
    ResetConditionStack(direct);
    direct.registry = &registry;
    direct.Push(ConditionValue::Make(kCondS32, 7));
    CallConditionPredicate(direct, varo::CalcNameHash("Record"), 3);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0], (std::vector<int32_t>{0, 0, 7}));
    g_log = nullptr;
}

}  // namespace
}  // namespace vesk
