// The event effect's flight: created by name, it keeps the moved effect from fading while it
// places its object on the line between the points (constant speed or accelerating), turned along
// the flight, and asks for the arrival effect once at the end point; a flight of no time plays the
// arrival at once and never moves the object.
#include "game/effect/event_eff_move_component.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Records the holds and plays; plays make nothing (as a reserved play).
class RecordingEffects final : public varo::IEffectController {
public:
    void SetFadeOut(uint32_t handle, float seconds) override { holds.push_back({handle, seconds}); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        return nullptr;
    }
    struct Hold {
        uint32_t handle;
        float seconds;
    };
    std::vector<Hold> holds;
    std::vector<varo::EFFECT_PLAY_PARAM> plays;
};

class EventEffMoveTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        m_previous = varo::SetEffectController(&m_effects);
    }
    void TearDown() override {
        varo::SetEffectController(m_previous);
        ObjectPhysicsFixture::TearDown();
    }
    CEventEffMoveComponent* Make(const char* name) {
        varo::CObject* object = MakeObject(name);
        if (object == nullptr) return nullptr;
        return dynamic_cast<CEventEffMoveComponent*>(
            varo::CreateRegisteredObject(object, 7, "CEventEffMoveComponent"_h));
    }

    // A new flight, as the event command fills it in.
    static void Fly(CEventEffMoveComponent& move, uint32_t handle, const varo::TVector3& start, const varo::TVector3& end,
                    float time, uint32_t arrival) {
        move.m_effectHandle = handle;
        move.m_start = start;
        move.m_end = end;
        move.m_flightTime = time;
        move.m_arrivalEffect = arrival;
        move.m_motionMode = CEventEffMoveComponent::kMotionAccelerating;
        move.m_arrivalHandle = 0;
        move.m_arrivalPlayed = 0;
        move.m_elapsed = 0.0f;
    }

    RecordingEffects m_effects;
    varo::IEffectController* m_previous = nullptr;
};

TEST_F(EventEffMoveTest, TheFlightPlacesTheObjectAndPlaysTheArrivalOnce) {
    EXPECT_FALSE(varo::IsClassCreatorPending(varo::FindClassRegistration("CEventEffMoveComponent"_h)));
    CEventEffMoveComponent* move = Make("ev_eff");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetComponentType()->GetPhaseMask(), varo::kPhase02);
    EXPECT_EQ(move->m_motionMode, CEventEffMoveComponent::kMotionAccelerating);
    move->Step(0.5f);  // nothing to move yet
    EXPECT_TRUE(m_effects.holds.empty());

    varo::CObject& object = *move->GetObject();
    Fly(*move, 0x55, {0.0f, 0.0f, 0.0f}, {16.0f, 0.0f, 0.0f}, 1.0f, "eff_arrive"_h);
    move->Step(0.5f);  // placed at t = 0, then the time runs
    ASSERT_EQ(m_effects.holds.size(), 1u);
    EXPECT_EQ(m_effects.holds[0].handle, 0x55u);
    EXPECT_FLOAT_EQ(m_effects.holds[0].seconds, 0.0f);
    EXPECT_FLOAT_EQ(object.GetLocalPos().x, 0.0f);
    EXPECT_NEAR(object.GetLocalRot().y, 1.5707963f, 1e-6f);  // faces +X
    EXPECT_FLOAT_EQ(object.GetLocalRot().w, 10.0f);
    move->Step(0.5f);  // half time, accelerating: 0.5 to the fourth
    EXPECT_FLOAT_EQ(object.GetLocalPos().x, 16.0f * 0.0625f);
    EXPECT_TRUE(m_effects.plays.empty());
    move->Step(0.5f);  // time up: the arrival at the end point, the object where it last was
    ASSERT_EQ(m_effects.plays.size(), 1u);
    EXPECT_EQ(m_effects.plays[0].effectId, "eff_arrive"_h);
    EXPECT_FLOAT_EQ(m_effects.plays[0].position.x, 16.0f);
    EXPECT_FLOAT_EQ(object.GetLocalPos().x, 1.0f);
    EXPECT_EQ(m_effects.holds.size(), 2u);
    move->Step(0.5f);  // only once, even when the manager only reserved it
    EXPECT_EQ(m_effects.plays.size(), 1u);
}

TEST_F(EventEffMoveTest, ConstantSpeedNoTimeAndUnknownModes) {
    CEventEffMoveComponent* move = Make("ev_eff");
    ASSERT_NE(move, nullptr);
    varo::CObject& object = *move->GetObject();
    Fly(*move, 1, {0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 8.0f}, 2.0f, 0);
    move->m_motionMode = CEventEffMoveComponent::kMotionLinear;
    move->Step(1.0f);
    move->Step(1.0f);
    EXPECT_FLOAT_EQ(object.GetLocalPos().z, 4.0f);
    EXPECT_FLOAT_EQ(object.GetLocalPos().y, 2.0f);
    move->Step(1.0f);  // no arrival effect: it stays
    EXPECT_TRUE(m_effects.plays.empty());
    EXPECT_FLOAT_EQ(object.GetLocalPos().z, 4.0f);

    // A mode of neither kind keeps the effect alive but leaves the object where it is.
    Fly(*move, 2, {5.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f}, 2.0f, 0);
    move->m_motionMode = 7;
    move->Step(1.0f);
    move->Step(1.0f);
    EXPECT_FLOAT_EQ(object.GetLocalPos().x, 0.0f);
    EXPECT_EQ(m_effects.holds.back().handle, 2u);

    // No flight time: the arrival plays at once and the object never moves.
    m_effects.holds.clear();
    Fly(*move, 3, {5.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f}, 0.0f, "eff_arrive"_h);
    move->Step(0.1f);
    EXPECT_TRUE(m_effects.holds.empty());
    ASSERT_EQ(m_effects.plays.size(), 1u);
    EXPECT_FLOAT_EQ(object.GetLocalPos().x, 0.0f);
}

}  // namespace
}  // namespace vesk
