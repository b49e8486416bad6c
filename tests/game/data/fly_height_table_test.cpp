// The fly height table: a named range picks one of its heights at random, a single height is
// taken without a draw, and a range that reaches past the heights gives height 0.
#include "game/data/chara/fly_height_table.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Draws the values it is given, in turn, and counts the draws.
class ScriptedFlyRand final : public varo::IRand {
public:
    uint32_t Rand(uint32_t n) override {
        ++draws;
        return n != 0 ? next % n : next;
    }
    float RandFloat() override { return 0.0f; }
    uint32_t GetDrawCount() const override { return draws; }
    uint32_t next = 0;
    uint32_t draws = 0;
};

TEST(FlyHeightTable, ARangePicksItsHeightsAndAnIndexPastTheArrayGivesZero) {
    const float heights[] = {1.0f, 2.0f, 3.0f, 4.0f};
    const FLY_HEIGHT_RECORD records[] = {{"middle"_h, 1, 2}, {"single"_h, 3, 1}, {"beyond"_h, 3, 3}};
    SetFlyHeightTable(records, 3, heights, 4);
    ScriptedFlyRand random;
    random.next = 1;
    EXPECT_EQ(PickFlyHeight("middle"_h, &random), 3.0f);  // index 1 + 1
    EXPECT_EQ(random.draws, 1u);
    EXPECT_EQ(PickFlyHeight("single"_h, &random), 4.0f);
    EXPECT_EQ(random.draws, 1u);  // a range of one draws nothing
    random.next = 2;
    EXPECT_EQ(PickFlyHeight("beyond"_h, &random), 0.0f);  // index 5 of 4 heights
    EXPECT_EQ(PickFlyHeight("unknown"_h, &random), 0.0f);
    EXPECT_EQ(GetFlyHeightAt(4), 0.0f);
    SetFlyHeightTable(nullptr, 3, nullptr, 4);
    EXPECT_EQ(FindFlyHeightRecord("middle"_h), nullptr);
    EXPECT_EQ(GetFlyHeightAt(0), 0.0f);
}

}  // namespace
}  // namespace vesk
