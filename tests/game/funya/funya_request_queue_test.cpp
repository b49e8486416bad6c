// The funya request queue: oldest first, 256 at most, a full queue keeps what it holds; and the
// requests' named parameter block.
#include "game/world/funya_request_queue.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(FunyaRequestQueue, HoldsAtMost256AndHandsThemOutOldestFirst) {
    FunyaRequestQueue queue;
    FUNYA_REQUEST request;
    for (uint32_t i = 0; i < FunyaRequestQueue::kCapacity; ++i) {
        request.subjectId = i;
        ASSERT_TRUE(queue.Push(request));
    }
    request.subjectId = 999;
    EXPECT_FALSE(queue.Push(request));
    EXPECT_EQ(queue.GetCount(), 256u);
    queue.Clear();
    request.kind = kFunyaEventKindCount;  // a kind no handler knows takes no place
    EXPECT_FALSE(queue.Push(request));
    EXPECT_EQ(queue.GetCount(), 0u);
    request.kind = kFunyaEventKindCount - 1;
    for (uint32_t i = 0; i < FunyaRequestQueue::kCapacity; ++i) {
        request.subjectId = i;
        ASSERT_TRUE(queue.Push(request));
    }
    request.subjectId = 999;

    FUNYA_REQUEST out;
    ASSERT_TRUE(queue.Pop(&out));
    EXPECT_EQ(out.subjectId, 0u);
    EXPECT_TRUE(queue.Push(request));  // room again, at the wrapped end
    for (uint32_t i = 1; i < FunyaRequestQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.Pop(&out));
        EXPECT_EQ(out.subjectId, i);
    }
    ASSERT_TRUE(queue.Pop(&out));
    EXPECT_EQ(out.subjectId, 999u);
    EXPECT_FALSE(queue.Pop(&out));

    queue.Push(request);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_FALSE(queue.Pop(&out));
}

TEST(FunyaRequestQueue, ParameterBlockHoldsTwelveNamedValues) {
    FUNYA_CMD_PARAMS params;
    EXPECT_TRUE(SetCmdParamVector(params, "POS"_h, varo::TVector3(1, 2, 3)));
    EXPECT_TRUE(SetCmdParamFloat(params, "DIST"_h, -0.5f));
    EXPECT_TRUE(SetCmdParamFloat(params, "DIST"_h, -0.25f));  // overwrites in place
    EXPECT_FLOAT_EQ(GetCmdParamFloat(params, "DIST"_h), -0.25f);
    EXPECT_FLOAT_EQ(GetCmdParamVector(params, "POS"_h).z, 3.0f);
    EXPECT_FLOAT_EQ(GetCmdParamFloat(params, "MISSING"_h), 0.0f);
    EXPECT_FLOAT_EQ(GetCmdParamVector(params, "MISSING"_h).x, 0.0f);
    for (uint32_t i = 2; i < kFunyaCmdParamCount; ++i) ASSERT_TRUE(SetCmdParamFloat(params, 1000 + i, 1.0f));
    EXPECT_FALSE(SetCmdParamFloat(params, "ONE_TOO_MANY"_h, 1.0f));
    EXPECT_TRUE(SetCmdParamFloat(params, "DIST"_h, 2.0f));  // a held name still fits
}

}  // namespace
}  // namespace vesk
