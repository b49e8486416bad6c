// The hand a battle command takes its weapon in: no holder or one that holds nothing gives none,
// a command without a weapon use keeps the current choice, and the weapon kind picks the hand
// whose slot holds that kind.
#include <gtest/gtest.h>

#include "game/chara/action/action_weapon.h"

namespace vesk {
namespace {

TEST(ActionWeaponTest, TheCommandsWeaponKindPicksTheHand) {
    const struct {
        const char* what;
        ActionWeaponHolder holder;
        ActionCmdWeapon command;
        uint8_t hand;
        uint8_t kind;  // written out (99: left as it was)
    } cases[] = {
        {"no holder", {0, 0x1, {3, 4}, 1}, {1, 1, 3}, 0, 99},
        {"a holder without its flags", {1, 0x4, {3, 4}, 1}, {1, 1, 3}, 0, 99},
        {"no weapon use keeps the choice", {1, 0x8, {3, 4}, 2}, {1, 0, 3}, 2, 99},
        {"no weapon data keeps the choice", {1, 0x2, {3, 4}, 1}, {0, 1, 3}, 1, 99},
        {"dual kind with a dual weapon", {1, 0x1, {5, 1}, 1}, {1, 1, 8}, 2, 8},
        {"dual kind without one", {1, 0x1, {1, 2}, 2}, {1, 1, 8}, 1, 8},
        {"kind 0", {1, 0x1, {1, 2}, 2}, {1, 1, 0}, 1, 0},
        {"choice 1 holds the kind in slot 1", {1, 0x1, {2, 3}, 1}, {1, 1, 3}, 1, 3},
        {"choice 1 without it turns to 2", {1, 0x1, {3, 2}, 1}, {1, 1, 3}, 2, 3},
        {"choice 2 holds the kind in slot 0", {1, 0x1, {3, 2}, 2}, {1, 1, 3}, 2, 3},
        {"choice 2 without it turns to 1", {1, 0x1, {2, 3}, 2}, {1, 1, 3}, 1, 3},
        {"no choice, slot 1 of the kind", {1, 0x1, {2, 3}, 0}, {1, 1, 3}, 1, 3},
        {"no choice, slot 1 of another", {1, 0x1, {3, 2}, 0}, {1, 1, 3}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t kind = 99;
        EXPECT_EQ(ChooseWeaponHand(c.holder, c.command, &kind), c.hand);
        EXPECT_EQ(kind, c.kind);
    }
    EXPECT_EQ(ChooseWeaponHand(ActionWeaponHolder{1, 0x1, {2, 3}, 0}, ActionCmdWeapon{1, 1, 3}, nullptr), 1);
}

}  // namespace
}  // namespace vesk
