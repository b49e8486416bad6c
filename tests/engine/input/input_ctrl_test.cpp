#include "engine/input/input_ctrl.h"

#include <gtest/gtest.h>

#include "engine/input/input_override.h"
#include "engine/input/res_input_ctrl.h"

namespace varo {
namespace {

TEST(InputCtrlTest, ActionsReadTheBuiltOverrideElseTheMapping) {
    INPUT_ASSIGN_ENTRY mapped[2] = {{0xA, 1, 3, {}}, {0xB, 1, 64 + 5, {}}};  // bit 69 is bit 5
    const CResInputCtrl mapping(1, INPUT_CTRL_DATA{0, 0, 2, mapped});
    CInputCtrl ctrl;
    ctrl.SetMapping(&mapping);
    ctrl.SetStateMask(1u << 5);
    EXPECT_FALSE(ctrl.IsActionOn(0xA));
    EXPECT_TRUE(ctrl.IsActionOn(0xB));

    INPUT_ASSIGN_ENTRY merged[1] = {{0xA, 1, 5, {}}};
    InputOverrideSet set;
    set.entries = merged;
    set.count = 1;
    ctrl.SetOverrideSet(&set);
    EXPECT_TRUE(ctrl.IsActionOn(0xB));  // not built yet: the mapping still answers
    set.built = 1;
    EXPECT_TRUE(ctrl.IsActionOn(0xA));
    EXPECT_FALSE(ctrl.IsActionOn(0xB));
    GetInputOverrideSetList().Unlink(&set);
    EXPECT_EQ(GetInputOverrideSetList().count, 0u);
}

}  // namespace
}  // namespace varo
