// The effect fade property: nothing before its start, the model's alpha falling with the time
// left, then the effect object deleted (or moved on to its next stage at full alpha), and a fade
// of no time that ends at once.
#include "engine/effect/effect_obj_fade.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object_flags.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"

namespace varo {
namespace {

class EffectObjFadeTest : public test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        m_object = CreateObjectInArea<CModelObject>(kArea, "eff", nullptr, 0);
        m_effect = static_cast<CEffectObjComponent*>(CreateRegisteredObject(m_object, kArea, "CEffectObjComponent"_h));
        EXPECT_EQ(FindOrAddEffectObjFadeProperty(m_object, false), nullptr);  // none yet, none added
        EXPECT_EQ(FindOrAddEffectObjFadeProperty(m_object, false), nullptr);
        m_fade = FindOrAddEffectObjFadeProperty(m_object, true);
    }

    CModelObject* m_object = nullptr;
    CEffectObjComponent* m_effect = nullptr;
    CEffectObjFadeProperty* m_fade = nullptr;
};

TEST_F(EffectObjFadeTest, TheAlphaFallsWithTheTimeLeftThenTheEffectEnds) {
    ASSERT_NE(m_effect, nullptr);
    ASSERT_NE(m_fade, nullptr);
    EXPECT_EQ(FindOrAddEffectObjFadeProperty(m_object, true), m_fade);  // found, not added again
    EXPECT_EQ(FindOrAddEffectObjFadeProperty(m_object, false), m_fade);
    m_fade->m_fadeOutTime = 0.5f;
    m_fade->Step(0.25f);
    EXPECT_EQ(m_object->GetModel().m_alpha, 1.0f);  // not started: nothing
    StartEffectFade(*m_fade);
    m_fade->Step(0.0f);  // no frame time: nothing
    EXPECT_EQ(m_fade->GetRemaining(), 0.5f);
    m_fade->Step(0.125f);
    EXPECT_FLOAT_EQ(m_object->GetModel().m_alpha, 0.75f);
    m_fade->m_fadeOutTime = 2.0f;
    StartEffectFade(*m_fade);  // only the first start counts
    EXPECT_FLOAT_EQ(m_fade->GetRemaining(), 0.375f);
    m_fade->m_fadeOutTime = 0.5f;
    EXPECT_FALSE(m_fade->IsFinished());
    m_fade->Step(0.5f);
    EXPECT_TRUE(m_fade->IsFinished());
    EXPECT_EQ(m_object->GetModel().m_alpha, 0.0f);
    EXPECT_TRUE(m_object->HasFlag(kObjectPendingDelete));
}

TEST_F(EffectObjFadeTest, AStageChangeKeepsTheObjectAtFullAlpha) {
    ASSERT_NE(m_fade, nullptr);
    m_fade->m_isChangeAnime = true;
    m_fade->m_fadeOutTime = 0.0f;  // no time: finished at its start
    StartEffectFade(*m_fade);
    EXPECT_TRUE(m_fade->IsFinished());
    m_fade->Step(0.1f);
    EXPECT_TRUE(varo::EffectObjComponentPeek::IsAdvanceRequested(*m_effect));
    EXPECT_EQ(m_object->GetModel().m_alpha, 1.0f);
    EXPECT_FALSE(m_object->HasFlag(kObjectPendingDelete));
}

}  // namespace
}  // namespace varo
