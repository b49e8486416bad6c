// The out-animation switch: made by its class name, off by default, and written and read by name
// the way an object resource's set-up and the effect manager reach it.
#include "engine/effect/effect_obj_out_anim.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "tests/engine/object/object_fixture.h"

namespace varo::test {
namespace {

class EffectObjOutAnimTest : public ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        // Creation by class name hash, which the test below relies on, comes only after
        // registration has succeeded; a failed ASSERT here stops the set-up.
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    }
};

TEST_F(EffectObjOutAnimTest, MadeByNameOffByDefaultAndReachedByPropertyName) {
    CObject* object = Make("eff_out");
    auto* made = dynamic_cast<CEffectObjOutAnimProperty*>(
        CreateRegisteredObject(object, kArea, "CEffectObjOutAnimProperty"_h));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->m_isEnableChandeInToOut);
    EXPECT_EQ(object->FindProperty("CEffectObjOutAnimProperty"_h), made);

    // Reads the switch through its property descriptor instead of the field. Any failed step (no
    // descriptor, no link, no copy function, a refused copy) gives -1, so 0 and 1 can only be real
    // values.
    const auto read = [object]() -> int {
        CObjectLink* link = nullptr;
        const PropertyDesc* desc =
            object->FindPropertyByName("m_isEnableChandeInToOut"_h, "CEffectObjOutAnimProperty"_h, &link);
        // Starts at neither 0 nor 1, so a copy that reports success without writing yields 238 and
        // fails both checks.
        uint8_t value = 0xEE;
        if (desc == nullptr || link == nullptr || desc->m_copyOut == nullptr) return -1;
        return desc->m_copyOut(desc, link, &value, 1, 0) ? value : -1;
    };
    EXPECT_EQ(read(), 0);
    // The integer 1 goes in through the property table; the field and the descriptor must then
    // agree.
    ASSERT_TRUE(made->GetPropertyTable()->SetValueByHash("m_isEnableChandeInToOut"_h, made, ParamValue::Int(1)));
    EXPECT_TRUE(made->m_isEnableChandeInToOut);
    EXPECT_EQ(read(), 1);
}

}  // namespace
}  // namespace varo::test
