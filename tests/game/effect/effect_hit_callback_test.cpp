// The effect hit-callback property: find-or-add by class name (once) and the callback an
// "OnCheckHit" runs with the callback id, the struck character's object and the user values.
#include "game/effect/effect_hit_callback.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;

struct EffectHitCall {
    int calls = 0;
    varo::CObject* owner = nullptr;
    uint32_t count = 0;
    ParamValue hit[6];
    ParamValue user[4];
};
EffectHitCall g_effectHitCall;

bool RecordEffectHit(varo::CObject* owner, ParamValue* args, uint32_t count) {
    ++g_effectHitCall.calls;
    g_effectHitCall.owner = owner;
    g_effectHitCall.count = count;
    for (uint32_t i = 0; i < 6; ++i) g_effectHitCall.hit[i] = args[0].GetValues()[i];
    for (uint32_t i = 0; i < 4; ++i) g_effectHitCall.user[i] = args[1].GetValues()[i];
    return true;
}

class EffectHitCallbackTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        g_effectHitCall = EffectHitCall{};
        object = Make("hit_eff");
        ASSERT_NE(object, nullptr);
    }
    varo::CObject* object = nullptr;
};

TEST_F(EffectHitCallbackTest, FindOrAddMakesOneAndOnCheckHitRunsItsCallback) {
    EXPECT_EQ(FindOrAddEffectHitCallbackProperty(object, false), nullptr);  // not added
    CEffectHitCallbackProperty* property = FindOrAddEffectHitCallbackProperty(object, true);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(FindOrAddEffectHitCallbackProperty(object, true), property);
    EXPECT_EQ(FindOrAddEffectHitCallbackProperty(object, false), property);
    EXPECT_FALSE(varo::IsClassCreatorPending(varo::FindClassRegistration("CEffectHitCallbackProperty"_h)));

    // Without a callback the message is taken and nothing runs.
    EXPECT_TRUE(object->SendEvent("OnCheckHit"_h, nullptr, 0));
    EXPECT_EQ(g_effectHitCall.calls, 0);

    property->m_callback = &RecordEffectHit;
    property->m_callbackId = 42;
    property->SetUserValues({ParamValue::Int(7), ParamValue::Float(0.5f), ParamValue{}, ParamValue::UInt(9)});
    // A handle whose battle character slot is free (there is no battle) gives no hit object; a
    // float handle reads truncated all the same.
    for (ParamValue handle : {ParamValue::UInt(0x00030005u), ParamValue::Float(5.7f)}) {
        g_effectHitCall = EffectHitCall{};
        EXPECT_TRUE(object->SendEvent("OnCheckHit"_h, &handle, 1));
        ASSERT_EQ(g_effectHitCall.calls, 1);
        EXPECT_EQ(g_effectHitCall.owner, object);
        EXPECT_EQ(g_effectHitCall.count, 2u);
        EXPECT_EQ(g_effectHitCall.hit[0].GetInt(), 42);
        EXPECT_EQ(g_effectHitCall.hit[1].GetInt(), 0);
        for (uint32_t i = 2; i < 6; ++i) EXPECT_EQ(g_effectHitCall.hit[i].m_type, static_cast<uint32_t>(varo::kParamNone));
        EXPECT_EQ(g_effectHitCall.user[0].GetInt(), 7);
        EXPECT_FLOAT_EQ(g_effectHitCall.user[1].GetFloat(), 0.5f);
        EXPECT_EQ(g_effectHitCall.user[3].GetInt(), 9);
    }
    EXPECT_FALSE(property->OnMessage("OnObjHited"_h, nullptr, 0, nullptr));
}

}  // namespace
}  // namespace vesk
