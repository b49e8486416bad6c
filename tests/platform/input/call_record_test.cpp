// The virtual devices' call records stay bounded when nobody takes them, keeping the newest calls.
#include "platform/input/call_record.h"

#include <gtest/gtest.h>

#include "platform/input/input_devices.h"

namespace plat::input {
namespace {

TEST(CallRecord, AnUntakenRecordKeepsOnlyTheNewestCalls) {
    ResetInputDevices();
    const int32_t calls = static_cast<int32_t>(kCallRecordLimit) * 3 + 7;
    for (int32_t i = 0; i < calls; ++i) ASSERT_TRUE(SetCursorPos(i, -i));
    const std::vector<CursorMove> moves = TakeCursorMoves();
    ASSERT_FALSE(moves.empty());
    EXPECT_LE(moves.size(), kCallRecordLimit);
    EXPECT_EQ(moves.back().x, calls - 1);
    // No call inside the kept range is lost.
    for (size_t i = 1; i < moves.size(); ++i) EXPECT_EQ(moves[i].x, moves[i - 1].x + 1);
    EXPECT_TRUE(TakeCursorMoves().empty());
    ResetInputDevices();
}

}  // namespace
}  // namespace plat::input
