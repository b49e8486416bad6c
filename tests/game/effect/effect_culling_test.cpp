// The effect culling pass: bounding spheres against the six frustum planes (a sphere only touching
// a plane is out), mode 1 entries switching their particles' visibility through the particle
// controller, mode 2 entries kept but never switched, and entries of gone, pre-built or non-model
// objects leaving the list; the manager's per-frame slot culls against the current camera.
#include "game/effect/effect_culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/effect/effect_controller.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "game/effect/game_effect_manager.h"
#include "tests/engine/effect/effect_fixture.h"

namespace vesk {
namespace {

// Records the visibility requests the pass sends.
struct VisibilityLog final : varo::CParticleControllerBase {
    bool ApplyParticleCommand(const varo::PARTICLE_PARAM_REQUEST& request) override {
        requests.push_back({request.targetHandle, request.kind, request.values[0].GetInt()});
        return true;
    }
    struct Entry {
        uint32_t handle;
        uint32_t kind;
        int32_t value;
    };
    std::vector<Entry> requests;
};

class EffectCullingTest : public varo::test::EffectManagerTestBase {
protected:
    void SetUp() override {
        EffectManagerTestBase::SetUp();
        ASSERT_TRUE(InitEffectManager(8, 8, 4));
        AddModelEffect(0x51, true);
        m_previous = varo::SetParticleController(&m_log);
    }
    void TearDown() override {
        varo::SetParticleController(m_previous);
        GetEffectManager().Clear();
        EffectManagerTestBase::TearDown();
    }
    // An effect object with a unit box (±1) at the position, entered with the mode.
    varo::CObject* Enter(const varo::TVector3& at, uint8_t mode) {
        varo::EFFECT_PLAY_PARAM p;
        varo::InitEffectPlayParam(&p);
        p.effectId = 0x51;
        p.position = at;
        varo::CEffectObjComponent* effect = GetEffectManager().CreateEffect(p);
        if (effect == nullptr) return nullptr;
        varo::CObject* object = effect->GetObject();
        GetEffectManager().GetCullingManager().Add(object->GetSearchHandle(), mode);
        return object;
    }
    static std::vector<varo::TVector4> BoxPlanes(float half) {
        // x, y, z within ±half: n.p + d >= 0 inside.
        return {{1, 0, 0, half}, {-1, 0, 0, half}, {0, 1, 0, half}, {0, -1, 0, half}, {0, 0, 1, half}, {0, 0, -1, half}};
    }
    VisibilityLog m_log;
    varo::IParticleController* m_previous = nullptr;
};

TEST_F(EffectCullingTest, SpheresAreTestedAgainstEveryPlaneAndTouchingIsOut) {
    const std::vector<varo::TVector4> planes = BoxPlanes(10.0f);
    varo::CObject* object = Enter(varo::TVector3(0, 0, 0), 1);
    ASSERT_NE(object, nullptr);
    const float r = std::sqrt(3.0f);  // the unit box's half diagonal
    struct Case {
        float x;
        bool in;
    };
    for (const Case& c : {Case{0.0f, true}, Case{10.0f + r - 0.01f, true}, Case{10.0f + r, false},
                          Case{-(10.0f + r + 5.0f), false}}) {
        object->SetLocalPos(varo::TVector3(c.x, 0.0f, 0.0f));
        EXPECT_EQ(CEffectCullingManager::IsInView(planes.data(), *object), c.in) << c.x;
    }
    // A scaled object's sphere grows with it.
    object->SetLocalPos(varo::TVector3(10.0f + 2.0f * r - 0.01f, 0.0f, 0.0f));
    object->SetLocalScale(varo::TVector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(CEffectCullingManager::IsInView(planes.data(), *object));
}

TEST_F(EffectCullingTest, ThePassSwitchesModeOneParticlesAndCleansTheList) {
    const std::vector<varo::TVector4> planes = BoxPlanes(10.0f);
    varo::CObject* inside = Enter(varo::TVector3(0, 0, 0), 1);
    varo::CObject* outside = Enter(varo::TVector3(50, 0, 0), 1);
    varo::CObject* listed = Enter(varo::TVector3(50, 0, 0), 2);
    varo::CObject* prebuilt = Enter(varo::TVector3(0, 0, 0), 1);
    ASSERT_NE(prebuilt, nullptr);
    CEffectCullingManager& culling = GetEffectManager().GetCullingManager();
    ASSERT_EQ(culling.GetList().GetCount(), 4u);
    prebuilt->SetTag(CEffectCullingProperty::kPreBuiltTag);
    culling.Add(0x7FFF0001u, 1);  // full list: ignored
    culling.Run(planes.data(), GetEffectManager());
    ASSERT_EQ(m_log.requests.size(), 2u);
    EXPECT_EQ(m_log.requests[0].handle, inside->GetSearchHandle());
    EXPECT_EQ(m_log.requests[0].kind, 5u);
    EXPECT_EQ(m_log.requests[0].value, 1);
    EXPECT_EQ(m_log.requests[1].handle, outside->GetSearchHandle());
    EXPECT_EQ(m_log.requests[1].value, 0);
    EXPECT_EQ(culling.GetList().GetCount(), 3u);  // the pre-built one left; mode 2 stays
    (void)listed;

    // A gone object leaves at the next pass; a disabled manager does nothing.
    varo::CObject::Delete(outside);
    varo::FlushPendingDeletes();
    m_log.requests.clear();
    culling.SetEnabled(false);
    culling.Run(planes.data(), GetEffectManager());
    EXPECT_TRUE(m_log.requests.empty());
    culling.SetEnabled(true);
    culling.Run(planes.data(), GetEffectManager());
    EXPECT_EQ(culling.GetList().GetCount(), 2u);
    ASSERT_EQ(m_log.requests.size(), 1u);
    EXPECT_EQ(m_log.requests[0].handle, inside->GetSearchHandle());
}

// The manager's per-frame slot takes the current camera's planes: a camera at (0, 0, 10) looking
// at the origin sees an effect there and not one behind it.
TEST_F(EffectCullingTest, TheManagersFrameSlotCullsAgainstTheCurrentCamera) {
    varo::CObject* seen = Enter(varo::TVector3(0, 0, 0), 1);
    varo::CObject* behind = Enter(varo::TVector3(0, 0, 40), 1);
    ASSERT_NE(behind, nullptr);
    GetEffectManager().PreDraw();  // no camera: nothing
    EXPECT_TRUE(m_log.requests.empty());
    varo::CCamera camera;
    camera.GetProjection();
    camera.UpdateProjection();
    camera.UpdateView();
    camera.UpdateFrustumPlanes();
    varo::CCamera* previous = varo::SetCurrentCamera(&camera);
    GetEffectManager().PreDraw();
    varo::SetCurrentCamera(previous);
    ASSERT_EQ(m_log.requests.size(), 2u);
    EXPECT_EQ(m_log.requests[0].handle, seen->GetSearchHandle());
    EXPECT_EQ(m_log.requests[0].value, 1);
    EXPECT_EQ(m_log.requests[1].value, 0);
}

}  // namespace
}  // namespace vesk
