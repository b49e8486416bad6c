// The pieces of the control action and the motion events that stand apart: the input state and
// its command list, the sorted motion-event table and the reading of an event's typed arguments
// (short ones included).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "game/chara/chara_mot_event.h"
#include "game/save/control_input_state.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;

TEST(ControlInputStateTest, TheStateResetsToZeroAndTheCommandListKeepsItsOrder) {
    ControlInputState* state = CreateControlInputState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GetControlInputState(), state);
    EXPECT_FLOAT_EQ(state->records[1].first, 0.0f);  // the reset at the end of the construction
    state->pressed[36] = 1;
    state->value = 5;
    state->vectors[2][1] = 0.5f;
    state->commands[3] = CONTROL_INPUT_COMMAND{"CMD_JUMP"_h, 1};
    state->records[0].data[239] = 9;
    state->records[0].first = 2.0f;
    state->tailLong = 7;
    state->Reset();
    EXPECT_EQ(state->pressed[36], 0);
    EXPECT_EQ(state->value, 0u);
    EXPECT_FLOAT_EQ(state->vectors[2][1], 0.0f);
    EXPECT_EQ(state->commands[3].nameHash, 0u);
    EXPECT_EQ(state->records[0].data[239], 0);
    EXPECT_FLOAT_EQ(state->records[0].first, 0.0f);
    EXPECT_EQ(state->tailLong, 0u);
    // A fresh input record (before any reset) has its two floats at -1.
    EXPECT_FLOAT_EQ(CONTROL_INPUT_RECORD{}.second, -1.0f);

    uint32_t hashes[kInputCommandCount] = {};
    CopyInputCommandHashes(hashes);
    EXPECT_EQ(hashes[0], "CMD_MOVE_X"_h);
    EXPECT_EQ(hashes[9], "CMD_JUMP"_h);
    EXPECT_EQ(hashes[33], "CMD_BTL_ORDER_FUNYA_SUPORT"_h);
    EXPECT_EQ(hashes[36], "CMD_BTL_PALLET_CHANGE_D"_h);
    for (uint32_t i = 0; i < kInputCommandCount; ++i) EXPECT_EQ(FindInputCommandIndex(hashes[i]), int32_t(i));
    EXPECT_EQ(FindInputCommandIndex("CMD_BTL_SKILL_05"_h), -1);
    EXPECT_EQ(FindInputCommandIndex(0), -1);
    // The named table the hashes come from: each entry's hash is its name's, its index its place.
    for (uint32_t i = 0; i < kInputCommandCount; ++i) {
        EXPECT_EQ(PlayerInputActionTable[i].nameHash, varo::CalcNameHash(PlayerInputActionTable[i].name));
        EXPECT_EQ(PlayerInputActionTable[i].index, i);
        EXPECT_EQ(PlayerInputActionTable[i].nameHash, hashes[i]);
    }
    EXPECT_STREQ(PlayerInputActionTable[kCmdBtlOrderFunyaSuport].name, "CMD_BTL_ORDER_FUNYA_SUPORT");
}

bool MotEventBisectA(varo::CObject*, const ParamValue*, uint32_t) {
    return true;
}
bool MotEventBisectB(varo::CObject*, const ParamValue*, uint32_t) {
    return true;
}
bool MotEventBisectC(varo::CObject*, const ParamValue*, uint32_t) {
    return true;
}

// The handler lookup bisects from the lower middle: of equal keys it lands on the one that rule
// reaches first, and a key below the first entry or a missing table gives the fallback.
TEST(MotionEventTableTest, TheHandlerBisectionTakesTheLowerMiddleAndFallsBack) {
    const MotionEventEntry entries[] = {{1, &MotEventBisectA}, {3, &MotEventBisectB}, {3, &MotEventBisectC},
                                        {5, &MotEventBisectC}};
    EXPECT_EQ(BisectHandlerTable(3, entries, 4, nullptr), &MotEventBisectB);
    EXPECT_EQ(BisectHandlerTable(1, entries, 4, nullptr), &MotEventBisectA);
    EXPECT_EQ(BisectHandlerTable(5, entries, 4, nullptr), &MotEventBisectC);
    EXPECT_EQ(BisectHandlerTable(0, entries, 4, &MotEventBisectA), &MotEventBisectA);
    EXPECT_EQ(BisectHandlerTable(4, entries, 4, nullptr), nullptr);
    EXPECT_EQ(BisectHandlerTable(9, entries, 4, nullptr), nullptr);
    EXPECT_EQ(BisectHandlerTable(1, nullptr, 4, &MotEventBisectB), &MotEventBisectB);
    EXPECT_EQ(BisectHandlerTable(1, entries, 0, nullptr), nullptr);
}

TEST(MotionEventTableTest, TheTableIsSortedAndFindsEveryEventAndNothingElse) {
    const MotionEventTable& table = GetMotionEventTable();
    ASSERT_EQ(table.count, kMotionEventCount);
    EXPECT_EQ(&GetMotionEventTable(), &table);
    for (uint16_t i = 0; i < table.count; ++i) {
        if (i > 0) { EXPECT_LT(table.entries[i - 1].nameHash, table.entries[i].nameHash); }
        EXPECT_EQ(table.entries[i].nameHash, varo::CalcNameHash(table.entries[i].name));
        EXPECT_EQ(FindMotionEventEntry(table.entries[i].nameHash), &table.entries[i]);
    }
    EXPECT_NE(FindMotionEventEntry("OnEventCamaraShake"_h), nullptr);
    EXPECT_NE(FindMotionEventEntry("OnEventDodiv01StepBeforeAttack"_h), nullptr);
    EXPECT_EQ(FindMotionEventEntry("OnEventCameraShake"_h), nullptr);
    EXPECT_EQ(FindMotionEventEntry("Update_meshGroup"_h), nullptr);
    EXPECT_EQ(FindMotionEventEntry(0), nullptr);
    EXPECT_EQ(FindMotionEventEntry(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(FindMotionEventHandler("addPhsxScene2"_h), nullptr);
    CCharaMotEvent property;
    ParamValue args[1] = {ParamValue::Int(1)};
    EXPECT_FALSE(property.SendEvent("addPhsxScene2"_h, args, 1));
}

TEST(MotEventArgsTest, ArgumentsAreReadAsFarAsTheCountGoesAndShortOnesReadZero) {
    const ParamValue params[2] = {ParamValue::Int(3), ParamValue::Float(0.5f)};
    const float timing[5] = {0.4f, 2.0f, 0.1f, 0.9f, 0.3f};
    const ParamValue full[4] = {ParamValue::Values(params, 2), ParamValue::Float(-7.9f),
                                ParamValue::Array32(varo::kParamFloat, timing, 5), ParamValue::UInt(0x00020001u)};
    MotionEventArgs args;
    EXPECT_EQ(UnpackMotionEventArgs(args, full, 0), 0u);
    EXPECT_EQ(args.data, nullptr);
    EXPECT_EQ(UnpackMotionEventArgs(args, nullptr, 4), 0u);

    ASSERT_EQ(UnpackMotionEventArgs(args, full, 4), 4u);
    EXPECT_EQ(args.data, static_cast<const void*>(params));
    EXPECT_EQ(args.count, 2u);
    EXPECT_EQ(args.integerA, -7);  // truncated toward zero
    const float order[5] = {0.4f, 0.3f, 2.0f, 0.1f, 0.9f};  // first, fifth, second, third, fourth
    for (uint32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(args.vector[i], order[i]) << i;
    EXPECT_EQ(args.integerB, 0x00020001);

    // Two arguments: the rest stays as it was.
    MotionEventArgs two;
    two.integerB = 99;
    ASSERT_EQ(UnpackMotionEventArgs(two, full, 2), 2u);
    EXPECT_EQ(two.integerA, -7);
    EXPECT_FLOAT_EQ(two.vector[0], 0.0f);
    EXPECT_EQ(two.integerB, 99);

    // A third argument of fewer than five elements: the missing ones read 0; an integer array
    // converts; an array-valued integer argument gives its element 0.
    const int32_t shortTiming[2] = {2, 5};
    const ParamValue inner[2] = {ParamValue::Float(12.75f), ParamValue::Int(1)};
    const ParamValue shortArgs[4] = {ParamValue::Text("c_head"), ParamValue::Values(inner, 2),
                                     ParamValue::Array32(varo::kParamInt, shortTiming, 2), ParamValue::Float(3.5f)};
    MotionEventArgs s;
    for (float& v : s.vector) v = 8.0f;
    ASSERT_EQ(UnpackMotionEventArgs(s, shortArgs, 4), 4u);
    EXPECT_STREQ(static_cast<const char*>(s.data), "c_head");
    EXPECT_EQ(s.integerA, 12);
    const float shortOrder[5] = {2.0f, 0.0f, 5.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(s.vector[i], shortOrder[i]) << i;
    EXPECT_EQ(s.integerB, 3);
    // A key without parameters: no data, count 0.
    const ParamValue none[1] = {ParamValue{0, varo::kParamArray, 0}};
    MotionEventArgs n;
    ASSERT_EQ(UnpackMotionEventArgs(n, none, 1), 1u);
    EXPECT_EQ(n.data, nullptr);
    EXPECT_EQ(n.count, 0u);
}

}  // namespace
}  // namespace vesk
