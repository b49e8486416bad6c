// The sequence commands' calling convention (reference replacement, conversions, result writers
// and out-arguments), and the flag, random number, global value and item commands built on it:
// defaults by kind, too few arguments, unknown names, the store rule of the global values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/runtime/random_channels.h"
#include "game/save/flags/flag_queries.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/object/property_values.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::ExprValue;
using varo::operator""_h;
namespace sc = seq_cmd;

ExprValue CoreInt(int32_t v) {
    ExprValue e{};
    e.SetInt(v);
    return e;
}
ExprValue UInt(uint32_t v) {
    ExprValue e{};
    e.SetUnsigned(v);
    return e;
}
ExprValue CoreFloat(float v) {
    ExprValue e{};
    e.SetFloat(v);
    return e;
}
ExprValue CoreStr(const char* s) {
    ExprValue e{};
    e.SetString(s);
    return e;
}
ExprValue Ref(int32_t slot) {
    ExprValue e{};
    e.SetReference(slot);
    return e;
}

class SeqCommandsCoreTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    static constexpr int32_t kLocal0 = varo::ExprContext::kLocalBase;

    void SetUp() override {
        function.localCount = 2;
        function.end = 1;
        ASSERT_TRUE(frame.Init(varo::kAreaTemporary, nullptr, &program, &function, &frameResult, nullptr, 0));
        frame.SetAllocatorId(varo::kAreaTemporary);
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"g_a", 3}, {"g_b", 4}, {"g_c", 5}, {"g_d", 6}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"g_byte", 2}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListTempBit, {{"t_bit", 1}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListTempByte, {{"t_byte", 1}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"g_int", 1}});
        ASSERT_TRUE(PropertyValues::Create(4));
    }
    void TearDown() override {
        result.Clear();
        frameResult.Clear();
        frame.Release();
        PropertyValues::Release();
    }
    // Runs a handler; the result as the player leaves it (cleared when "not handled").
    int32_t Run(varo::SequenceCommandFn command, const std::vector<ExprValue>& args) {
        result.Clear();
        if (command(&result, frame, args.data(), static_cast<uint32_t>(args.size())) == sc::kSeqCommandNotHandled)
            result.Clear();
        return result.ToInt();
    }
    ExprValue* Local(int32_t i) { return frame.GetSlot(kLocal0 + i); }

    varo::SequenceFunction function{};
    varo::SequenceProgram program;
    ExprValue frameResult{};
    varo::ExprContext frame;
    ExprValue result{};
};

TEST_F(SeqCommandsCoreTest, ArgumentsAreReplacedConvertedAndWrittenBack) {
    Local(0)->SetInt(7);
    const std::vector<ExprValue> args = {CoreFloat(2.9f), CoreFloat(-2.9f), CoreStr(""), CoreStr("name"), Ref(kLocal0), Ref(1500),
                                         CoreFloat(-1.0f)};
    const auto n = static_cast<uint32_t>(args.size());
    EXPECT_EQ(sc::ArgInt(args.data(), n, 0, frame), 2);
    EXPECT_EQ(sc::ArgInt(args.data(), n, 1, frame), -2);
    EXPECT_EQ(sc::ArgUInt(args.data(), n, 6, frame), 0xFFFFFFFFu);  // through 64 bits, the low 32 kept
    EXPECT_EQ(sc::ArgHash(args.data(), n, 2, frame), 0u);  // empty text
    EXPECT_EQ(sc::ArgHash(args.data(), n, 3, frame), "name"_h);
    const ExprValue asNumber = UInt("name"_h);
    EXPECT_EQ(sc::ArgHash(&asNumber, 1, 0, frame), "name"_h);  // text or its hash: the same name
    EXPECT_STREQ(sc::SeqArg(args.data(), n, 3, frame).GetString(frame.GetDataArea()), "name");
    EXPECT_EQ(sc::SeqArg(args.data(), n, 0, frame).GetString(frame.GetDataArea()), nullptr);
    // A reference reads the slot it names; one that names no slot reads as itself.
    EXPECT_EQ(sc::ArgInt(args.data(), n, 4, frame), 7);
    EXPECT_EQ(sc::ArgInt(args.data(), n, 5, frame), 0);
    EXPECT_TRUE(sc::ArgBool(args.data(), n, 5, frame));
    // Past the count: none.
    EXPECT_EQ(sc::ArgInt(args.data(), n, 9, frame), 0);
    EXPECT_FALSE(sc::ArgBool(args.data(), n, 9, frame));
    EXPECT_EQ(sc::SeqArg(args.data(), n, 9, frame).GetString(frame.GetDataArea()), nullptr);

    // Out-arguments reach only the slot a reference names.
    EXPECT_TRUE(sc::StoreFloat(args.data(), n, 4, frame, 1.5f));
    EXPECT_EQ(Local(0)->m_kind, varo::kExprFloat);
    EXPECT_FALSE(sc::StoreInt(args.data(), n, 5, frame, 3));  // no such slot
    EXPECT_FALSE(sc::StoreInt(args.data(), n, 0, frame, 3));  // no reference
    EXPECT_TRUE(sc::StoreText(args.data(), n, 4, frame, "owned"));
    EXPECT_STREQ(Local(0)->GetString(&frame), "owned");
    EXPECT_EQ(sc::ResultText(&result, frame, "copy"), sc::kSeqCommandDone);
    EXPECT_STREQ(result.GetString(&frame), "copy");
    EXPECT_EQ(sc::ResultText(&result, frame, nullptr), sc::kSeqCommandNotHandled);
    EXPECT_EQ(result.m_kind, varo::kExprNone);
}

TEST_F(SeqCommandsCoreTest, FlagCommandsDefaultByKindAndNeedTheirName) {
    EXPECT_EQ(Run(sc::SetGlobalBitFlag, {CoreStr("g_a")}), 1);  // only a name: set
    EXPECT_EQ(Run(sc::GetGlobalBitFlag, {CoreStr("g_a")}), 1);
    EXPECT_EQ(result.m_kind, varo::kExprInt);
    EXPECT_EQ(Run(sc::SetTempBitFlag, {CoreStr("t_bit"), CoreInt(1)}), 1);
    EXPECT_EQ(Run(sc::SetTempBitFlag, {CoreStr("t_bit")}), 1);  // only a name: cleared
    EXPECT_EQ(Run(sc::GetTempBitFlag, {CoreStr("t_bit")}), 0);
    EXPECT_EQ(Run(sc::SetTempByteFlag, {UInt("t_byte"_h), CoreInt(300)}), 1);
    EXPECT_EQ(Run(sc::GetTempByteFlag, {CoreStr("t_byte")}), 44);
    EXPECT_EQ(result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(Run(sc::SetGlobalIntFlag, {CoreStr("g_int"), CoreFloat(-5.5f)}), 1);
    EXPECT_EQ(Run(sc::GetGlobalIntFlag, {CoreStr("g_int")}), -5);
    EXPECT_EQ(Run(sc::SetGlobalIntFlag, {CoreStr("g_int")}), 0);  // a value is needed
    EXPECT_EQ(result.m_kind, varo::kExprNone);
    // A name no flag has: the set still answers 1, the get 0; no name at all: not handled.
    EXPECT_EQ(Run(sc::SetGlobalByteFlag, {CoreStr("nobody"), CoreInt(3)}), 1);
    EXPECT_EQ(Run(sc::GetGlobalByteFlag, {CoreStr("nobody")}), 0);
    EXPECT_EQ(sc::GetGlobalBitFlag(&result, frame, nullptr, 0), sc::kSeqCommandNotHandled);

    // A range: from the first flag's index to the last's; the same name twice writes one flag.
    EXPECT_EQ(Run(sc::SetGlobalBitFlagRange, {CoreStr("g_b"), CoreStr("g_d"), CoreInt(1)}), 1);
    for (const char* f : {"g_b", "g_c", "g_d"}) EXPECT_EQ(Run(sc::GetGlobalBitFlag, {CoreStr(f)}), 1) << f;
    EXPECT_EQ(Run(sc::SetGlobalBitFlagRange, {CoreStr("g_c"), CoreStr("g_c")}), 1);  // default false
    EXPECT_EQ(Run(sc::GetGlobalBitFlag, {CoreStr("g_c")}), 0);
    EXPECT_EQ(Run(sc::GetGlobalBitFlag, {CoreStr("g_d")}), 1);
    EXPECT_EQ(Run(sc::SetGlobalBitFlagRange, {CoreStr("g_d"), CoreStr("g_b")}), 1);  // first above last
    EXPECT_EQ(Run(sc::GetGlobalBitFlag, {CoreStr("g_d")}), 1);
    EXPECT_EQ(Run(sc::SetGlobalBitFlagRange, {CoreStr("g_b")}), 0);
}

TEST_F(SeqCommandsCoreTest, RandomNumbersStayInTheirRanges) {
    varo::SeedRandomChannels(21);
    varo::IRand* channel = varo::GetRandomChannel(0);
    const uint32_t draws = channel->GetDrawCount();
    EXPECT_EQ(Run(sc::RandomInt, {CoreInt(5), CoreInt(5)}), 5);
    EXPECT_EQ(Run(sc::RandomInt, {CoreInt(7), CoreInt(3)}), 7);
    EXPECT_EQ(channel->GetDrawCount(), draws);  // neither drew
    EXPECT_EQ(Run(sc::RandomInt, {CoreInt(1)}), 0);  // two arguments needed
    for (int i = 0; i < 200; ++i) {
        const int32_t v = Run(sc::RandomInt, {CoreInt(-2), CoreInt(3)});
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
        Run(sc::RandomFloat, {});
        EXPECT_GE(result.ToFloat(), 0.0f);
        EXPECT_LT(result.ToFloat(), 1.0f);
    }
    // The whole 32-bit range: a raw word, no overflow.
    Run(sc::RandomInt, {CoreInt(INT32_MIN), CoreInt(INT32_MAX)});
    EXPECT_EQ(result.m_kind, varo::kExprInt);
}

TEST_F(SeqCommandsCoreTest, GlobalValueCommandsKeepOneValuePerKey) {
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Run(sc::PutPropertyValueCmd, {UInt(10 + i), CoreInt(1), CoreInt(int32_t(i))}), 1);
    // A key that exists is replaced, the others keep their order; a new key drops the oldest.
    EXPECT_EQ(Run(sc::PutPropertyValueCmd, {UInt(11), CoreInt(2), CoreFloat(2.5f)}), 1);
    EXPECT_EQ(Run(sc::PutPropertyValueCmd, {CoreStr("new"), CoreInt(2), UInt(9)}), 1);
    std::vector<uint32_t> order;
    for (const PROPERTY_VALUE& v : *PropertyValues::GetList()) order.push_back(v.m_nameHash);
    EXPECT_EQ(order, (std::vector<uint32_t>{12, 13, 11, "new"_h}));
    EXPECT_EQ(PropertyValues::Get(11)->m_value.m_type, varo::kParamFloat);
    EXPECT_EQ(PropertyValues::Get("new"_h)->m_value.m_type, varo::kParamUInt);
    // A text value stores nothing and keeps the key's value; too few arguments: not handled.
    EXPECT_EQ(Run(sc::PutPropertyValueCmd, {UInt(12), CoreInt(1), CoreStr("text")}), 0);
    EXPECT_EQ(PropertyValues::GetInt(12), 2);
    EXPECT_EQ(Run(sc::PutPropertyValueCmd, {UInt(12), CoreInt(1)}), 0);
    EXPECT_EQ(result.m_kind, varo::kExprNone);

    // The get keeps the value's own type: a float stays a float.
    EXPECT_EQ(Run(sc::GetPropertyValueCmd, {UInt(11), Ref(kLocal0)}), 1);
    EXPECT_EQ(Local(0)->m_kind, varo::kExprFloat);
    EXPECT_FLOAT_EQ(Local(0)->m_data.f, 2.5f);
    EXPECT_EQ(Run(sc::GetPropertyValueCmd, {UInt(12), CoreInt(0)}), 1);  // no slot named: still 1
    EXPECT_EQ(Run(sc::GetPropertyValueCmd, {UInt(99), Ref(kLocal0)}), 0);
    // The change keeps key and group.
    EXPECT_EQ(Run(sc::ChangePropertyValueCmd, {UInt(13), UInt(0xFFFFFFFFu)}), 1);
    EXPECT_EQ(PropertyValues::Get(13)->m_value.m_type, varo::kParamUInt);
    EXPECT_EQ(PropertyValues::Get(13)->m_group, 1u);
    EXPECT_EQ(Run(sc::ChangePropertyValueCmd, {UInt(99), CoreInt(1)}), 0);
    EXPECT_EQ(Run(sc::ChangePropertyValueCmd, {UInt(13), CoreStr("x")}), 0);
    // Removing: a key without a value still answers 1; a group goes whoever stored it.
    EXPECT_EQ(Run(sc::RemovePropertyValueCmd, {UInt(99)}), 1);
    PropertyValues::Put(77, 2, varo::ParamValue::Int(1));
    EXPECT_EQ(Run(sc::RemovePropertyValueGroupCmd, {CoreInt(2)}), 1);
    EXPECT_EQ(PropertyValues::Get(11), nullptr);
    EXPECT_EQ(PropertyValues::Get(77), nullptr);
    EXPECT_NE(PropertyValues::Get(13), nullptr);  // group 1 stays
}

TEST_F(SeqCommandsCoreTest, TheTitleReturnAsksTheScenesAndTheCommandsAreBound) {
    int returns = 0;
    static int* counter = nullptr;
    counter = &returns;
    SeqSceneServices services;
    services.returnToTitle = [] { ++*counter; };
    const SeqSceneServices previous = SetSeqSceneServices(services);
    EXPECT_EQ(Run(sc::ReturnToTitleCmd, {}), 1);
    EXPECT_EQ(returns, 1);
    SetSeqSceneServices(previous);
    EXPECT_EQ(Run(sc::NoOperationCmd, {}), 1);

    // Every command of these families is bound to a handler of its own.
    for (int32_t id : {2000, 2001, 2010, 2011, 2100, 2104, 2500, 10500, 10520, 10550, 10551, 10600, 10605, 10610}) {
        const varo::SequenceCommandFn handler =
            FindSeqCommand(id, GetMainSeqCommandEntries(), kMainSeqCommandCount, nullptr);
        EXPECT_NE(handler, nullptr) << id;
        EXPECT_NE(handler, varo::kNotBuiltHandler<varo::SequenceCommandFn>) << id;
    }
}

TEST_F(SeqCommandsCoreTest, ItemCommandsNeedTheirArgumentsAndAnswerWithoutRecords) {
    EXPECT_EQ(Run(sc::CanAddItemCmd, {CoreStr("item")}), 0);
    EXPECT_EQ(result.m_kind, varo::kExprNone);
    EXPECT_EQ(sc::AddItemCmd(&result, frame, nullptr, 0), sc::kSeqCommandNotHandled);
    // A removal that fails gives -1 and still marks the play data.
    Data().playData.m_scriptByte = 0;
    EXPECT_EQ(Run(sc::DeleteItemCmd, {CoreStr("nothing"), CoreInt(1)}), -1);
    EXPECT_EQ(Data().playData.m_scriptByte, 1);
    EXPECT_EQ(Run(sc::GetItemInfoCmd, {CoreStr("nothing"), CoreInt(0), Ref(kLocal0)}), 0);
    EXPECT_EQ(Run(sc::LearnRecipeCmd, {CoreStr("not_a_recipe")}), 1);
    // A draw from a table that does not exist stores 0 into its references and reports no draw.
    Local(0)->SetInt(5);
    Local(1)->SetInt(5);
    EXPECT_EQ(Run(sc::DrawItemTableCmd, {CoreStr("no_table"), Ref(kLocal0), Ref(kLocal0 + 1)}), 0);
    EXPECT_EQ(Local(0)->ToUnsigned(), 0u);
    EXPECT_EQ(Local(1)->ToUnsigned(), 0u);
    const uint32_t before = Data().playData.m_playEventCount;
    EXPECT_EQ(Run(sc::CountPlayEventCmd, {}), 1);
    EXPECT_EQ(Data().playData.m_playEventCount, before + 1);
}

}  // namespace
}  // namespace vesk
