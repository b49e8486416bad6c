// The outline fade: the edge strength follows the model's alpha through the fade band, is gone
// below it, comes back once above it; a band of no width leaves no outline below its begin.
#include "game/chara/look/chara_alpha_state.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "game/light/chara_light_data.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/chara/look/chara_alpha_state_peek.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CharaAlphaStateTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        model = MakeModel("faded", {varo::assetwriter::SkeletonBone{}});
        ASSERT_NE(model, nullptr);
        light = dynamic_cast<CCharaLightData*>(varo::CreateRegisteredObject(model, 7, "CCharaLightData"_h));
        ASSERT_NE(light, nullptr);
        light->m_params.depthEdgeParam.w = 0.8f;
        state = dynamic_cast<CCharaAlphaState*>(varo::CreateRegisteredObject(model, 7, "CCharaAlphaState"_h));
        ASSERT_NE(state, nullptr);
    }
    float At(float alpha) {
        model->GetModel().m_alpha = alpha;
        state->UpdatePhase04();
        return light->m_params.depthEdgeParam.w;
    }
    varo::CModelObject* model = nullptr;
    CCharaLightData* light = nullptr;
    CCharaAlphaState* state = nullptr;
};

TEST_F(CharaAlphaStateTest, TheEdgeFollowsTheAlphaThroughTheBandAndComesBackOnce) {
    EXPECT_EQ(CCharaAlphaState::PropertyTable()->m_count, 3u);
    EXPECT_FLOAT_EQ(At(1.0f), 0.8f);
    EXPECT_NEAR(At(0.905f), 0.4f, 1e-5f);  // half way through the band
    EXPECT_EQ(At(0.82f), 0.0f);
    EXPECT_EQ(At(0.5f), 0.0f);
    light->m_params.depthEdgeParam.w = 0.3f;  // what the fade left is not what comes back
    EXPECT_FLOAT_EQ(At(0.99f), 0.8f);
    light->m_params.depthEdgeParam.w = 0.6f;  // standing above the band: the edge is its own
    EXPECT_FLOAT_EQ(At(1.0f), 0.6f);
    EXPECT_FLOAT_EQ(vesk::CharaAlphaStatePeek::GetSavedEdgeAlpha(*state), 0.6f);

    state->m_edgeFadeBeginAlpha = 0.8f;  // begin below end: no band to divide by
    state->m_edgeFadeEndAlpha = 0.9f;
    EXPECT_EQ(At(0.7f), 0.0f);
    EXPECT_FLOAT_EQ(At(0.85f), 0.6f);
}

}  // namespace
}  // namespace vesk
