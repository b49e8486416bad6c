// The automatic weapon switch's choice among the three weapon slots: the highest charge rate of a
// slot that holds a weapon, the first of equal rates, slot 0 when every rate is empty.
#include "game/battle/btl_frame_passes.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(BtlFramePasses, TheWeaponSwitchTakesTheFullestHeldWeaponOrSlotZero) {
    struct Case {
        uint32_t items[3];
        float rates[3];
        uint32_t chosen;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0.0f, 0.5f, 0.9f}, 2},
        {{1, 2, 3}, {0.0f, 0.7f, 0.7f}, 1},  // the first of equal rates
        {{1, 2, 3}, {0.0f, 0.0f, 0.0f}, 0},  // nothing charged: slot 0
        {{1, 0, 3}, {0.0f, 1.0f, 0.2f}, 2},  // an empty slot is never chosen, whatever its rate
        {{0, 0, 0}, {1.0f, 1.0f, 1.0f}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseAutoWeaponSlot(c.items, c.rates), c.chosen);
}

TEST(BtlFramePasses, AWeaponWithoutARecordCountsAsCharged) {
    EXPECT_FLOAT_EQ(GetBtlWeaponChargeRate(0), 1.0f);
    EXPECT_FLOAT_EQ(GetBtlWeaponChargeRate(0x1234), 1.0f);
}

}  // namespace
}  // namespace vesk
