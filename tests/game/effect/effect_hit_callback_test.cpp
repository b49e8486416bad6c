// The effect hit-callback property: find-or-add by class name (once), its starting arguments and
// the callback an "OnCheckHit" runs.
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
    uint32_t word = 0;
    uint32_t count = 0;
    ParamValue first;
    int32_t messageCount = 0;
};
EffectHitCall g_effectHitCall;

bool RecordEffectHit(varo::CObject* owner, uint32_t word, ParamValue* args, uint32_t count, void*, int32_t messageCount) {
    ++g_effectHitCall.calls;
    g_effectHitCall.owner = owner;
    g_effectHitCall.word = word;
    g_effectHitCall.count = count;
    g_effectHitCall.first = args[0];
    g_effectHitCall.messageCount = messageCount;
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

    EXPECT_EQ(property->m_args[0].m_type, static_cast<uint32_t>(varo::kParamInt));
    EXPECT_EQ(property->m_args[0].m_count, 0u);
    EXPECT_EQ(property->m_args[4].m_type, static_cast<uint32_t>(varo::kParamNone));
    EXPECT_EQ(property->m_args[4].m_count, 1u);

    // Without a callback the message is taken and nothing runs.
    EXPECT_TRUE(object->SendEvent("OnCheckHit"_h, nullptr, 0));
    EXPECT_EQ(g_effectHitCall.calls, 0);

    property->m_callback = &RecordEffectHit;
    property->m_word = 42;
    property->m_args[0] = ParamValue::Int(7);
    ParamValue message[2] = {ParamValue::UInt(3), ParamValue::UInt(4)};
    EXPECT_TRUE(object->SendEvent("OnCheckHit"_h, message, 2));
    ASSERT_EQ(g_effectHitCall.calls, 1);
    EXPECT_EQ(g_effectHitCall.owner, object);
    EXPECT_EQ(g_effectHitCall.word, 42u);
    EXPECT_EQ(g_effectHitCall.count, 8u);
    EXPECT_EQ(g_effectHitCall.first.GetInt(), 7);
    EXPECT_EQ(g_effectHitCall.messageCount, 2);
    EXPECT_FALSE(property->OnMessage("OnObjHited"_h, nullptr, 0, nullptr));
}

}  // namespace
}  // namespace vesk
