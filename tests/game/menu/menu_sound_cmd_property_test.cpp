// The sound command property: sounds by command and key values from the layer's property list,
// the last keyed sound as the fallback, and the default table.
#include "game/menu/menu_sound_cmd_property.h"

#include <gtest/gtest.h>

#include "tests/engine/object/custom_param_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;
using varo::test::StoredValue;

// Gives each test a live object to own the property, and takes the object tree down again before
// the base fixture goes.
class MenuSoundCmdPropertyTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        owner = MakeObject("layer_model");
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        // The tree is deleted from its root, not from owner alone. Deletes are queued, so the
        // flush has to run before the base teardown.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::test::CustomParamTest::TearDown();
    }
    // The count is in ints, not bytes, and includes the sound in element 0: 2 for a sound with one
    // key, 3 for one with two.
    static ParamValue Ints(const int32_t* values, uint32_t count) {
        return ParamValue::Array32(varo::kParamInt, values, count);
    }

    varo::CObject* owner = nullptr;
};

TEST_F(MenuSoundCmdPropertyTest, ListEntriesAnswerByKeyAndFallBackToTheLastSoundOrTheDefault) {
    // Element 0 is the sound's name hash, cast because the array is signed; the keys follow it, so
    // this entry answers to key 3.
    const int32_t enterKeyed[2] = {static_cast<int32_t>("se_enter_3"_h), 3};
    const int32_t backBoth[3] = {static_cast<int32_t>("se_back_12"_h), 1, 2};
    const int32_t backOther[3] = {static_cast<int32_t>("se_back_other"_h), 5, 5};
    // CMD_BACK appears twice, so list order matters: the later entry is what unmatched keys fall
    // back to. CMD_FCS_CHANGE holds a bare hash and has no keys.
    auto* property = CreateWith<CMenuSoundCmdProperty>(
        owner, "CMenuSoundCmdProperty"_h,
        {StoredValue{"CMD_ENTER", Ints(enterKeyed, 2)}, StoredValue{"CMD_BACK", Ints(backBoth, 3)},
         StoredValue{"CMD_BACK", Ints(backOther, 3)}, StoredValue{"CMD_FCS_CHANGE", ParamValue::UInt("se_change"_h)}});
    ASSERT_NE(property, nullptr);

    EXPECT_EQ(property->GetCommandSound("CMD_ENTER"_h, 3, 0), "se_enter_3"_h);
    EXPECT_EQ(property->GetCommandSound("CMD_ENTER"_h, 9, 0), "se_enter_3"_h);  // the only sound of the command
    EXPECT_EQ(property->GetCommandSound("CMD_BACK"_h, 1, 2), "se_back_12"_h);
    EXPECT_EQ(property->GetCommandSound("CMD_BACK"_h, 5, 5), "se_back_other"_h);
    // Key 1 fits se_back_12 but 9 does not fit its 2: half a match counts as none.
    EXPECT_EQ(property->GetCommandSound("CMD_BACK"_h, 1, 9), "se_back_other"_h);  // the last one
    EXPECT_EQ(property->GetCommandSound("CMD_FCS_CHANGE"_h, 0, 0), "se_change"_h);
    EXPECT_EQ(property->GetCommandSound("CMD_FCS_NEXT"_h, 0, 0), "sy0004"_h);  // not listed: default
    // In neither the list nor the defaults, so the answer is 0.
    EXPECT_EQ(property->GetCommandSound("CMD_UNKNOWN"_h, 0, 0), 0u);

    // Without a list only the defaults answer.
    CMenuSoundCmdProperty bare;
    EXPECT_EQ(bare.GetCommandSound("CMD_ENTER"_h, 0, 0), "sy0001"_h);
    EXPECT_EQ(bare.GetCommandSound("CMD_BACK"_h, 0, 0), "sy0006"_h);
    EXPECT_EQ(bare.GetCommandSound("CMD_FCS_PAGE_BACK"_h, 0, 0), "sy0004"_h);
    EXPECT_EQ(bare.GetCommandSound("CMD_FCS_CTRL_CHANGE"_h, 0, 0), 0u);
}

}  // namespace
}  // namespace vesk
