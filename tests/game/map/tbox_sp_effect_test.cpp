// The treasure box's orb flight: shape by momodama count, the starting command and the list of
// one, the particle schedule, flight and sway, the stages, the count running down, and the end
// with or without the aura; each particle's trail runs from its appearance and is reset for its
// flight.
#include "game/map/gimmicks/tbox_sp_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/effect/line_operate_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk::test {
namespace {

using Effect = CRandomDungeonTBoxSPEffect;

// The kind changes between 200 and 201 and again somewhere above 400. Within a kind the particle
// number grows with the count up to a limit: 10 for kind 1 and 40 for kind 3.
TEST(TBoxEffectShape, TheMomodamaCountChoosesKindAndParticles) {
    struct Case {
        int32_t momodama;
        uint8_t kind;
        uint16_t particles;
    };
    const Case cases[] = {{5, 1, 5},    {150, 1, 10}, {200, 1, 10}, {201, 2, 20}, {300, 2, 20},
                          {400, 2, 26}, {450, 3, 33}, {600, 3, 40}, {999, 3, 40}};
    for (const Case& c : cases) {
        // Both outputs start at 0, which no case expects, so an output left unwritten fails the
        // test.
        uint8_t kind = 0;
        uint16_t particles = 0;
        ChooseTBoxEffectShape(c.momodama, kind, particles);
        EXPECT_EQ(kind, c.kind) << c.momodama;
        EXPECT_EQ(particles, c.particles) << c.momodama;
    }
}

// The schedule gives each particle its delay, hover time, hover centre and sway direction before
// anything is shown. The generator is passed in, so a fixed seed makes the result repeatable.
TEST(TBoxEffectParticles, TheScheduleStaggersDelaysAndHovers) {
    varo::CRand random;
    random.Seed(3);
    Effect::RD_TBOX_EFF_INFO three;
    three.particleCount = 3;
    three.minRadius = 0.3f;
    three.maxRadius = 1.7f;
    three.heightSpread = 0.9f;
    Effect::ScheduleParticles(three, random);
    // Three particles: the first two hover 0.6 s longer; the third's delay is the plain one.
    EXPECT_NEAR(three.particles[0].timer, 0.36f, 1e-5f);
    EXPECT_NEAR(three.particles[0].hoverTime, 0.95f, 1e-5f);
    EXPECT_NEAR(three.particles[1].timer, 0.86f, 1e-5f);
    EXPECT_NEAR(three.particles[1].hoverTime, 0.81f, 1e-5f);
    // The delays add up: the third particle follows the second's 0.86 by 0.43 x (1 - 1 / 2.515) +
    // 0.07 = 0.33, so it appears at about 1.19 s.
    EXPECT_NEAR(three.particles[2].timer, 0.86f + 0.43f * (1.0f - 1.0f / std::pow(40.0f, 0.25f)) + 0.07f,
                1e-5f);
    for (uint32_t i = 0; i < 3; ++i) {
        const TBoxEffectParticle& p = three.particles[i];
        EXPECT_EQ(p.state, TBoxEffectParticle::kWaiting);
        // The radius is measured in the horizontal plane only; height has its own spread.
        const float r = std::hypot(p.hoverCentre.x, p.hoverCentre.z);
        EXPECT_GE(r, 0.3f);
        EXPECT_LE(r, 0.86f + 1e-5f);  // the first ten stay close
        // The sway direction has length 1, so the amplitude alone sets how far a particle swings.
        EXPECT_NEAR(std::hypot(p.swayDirection.x, p.swayDirection.z), 1.0f, 1e-5f);
    }
    // Slots beyond particleCount stay free, which keeps them apart from particles that are waiting
    // to appear.
    EXPECT_EQ(three.particles[3].state, TBoxEffectParticle::kFree);
    // Particle 7 takes the first hover row at its first value, so the hover it hands particle 8
    // needs no draw: the same whatever the generator.
    float hovers[2];
    for (uint32_t s = 0; s < 2; ++s) {
        // A fresh record for each pass, so the second schedule cannot inherit anything from the
        // first.
        Effect::RD_TBOX_EFF_INFO many;
        many.particleCount = 40;
        many.maxRadius = 1.7f;
        // The seeds are 11 and 111. Two different generators are needed to show that the hover
        // time of particle 8 does not depend on a draw.
        random.Seed(11 + s * 100);
        Effect::ScheduleParticles(many, random);
        hovers[s] = many.particles[8].hoverTime;
        EXPECT_GT(many.duration, 0.0f);
        // Four or more: the later particles wait 0.85 of the first delay longer.
        EXPECT_GT(many.particles[2].timer, 0.86f + 0.85f * 0.36f);
    }
    EXPECT_FLOAT_EQ(hovers[0], hovers[1]);
}

// Steps one particle by hand. The function returns true once the whole distance is covered and
// false while the particle is still on its way.
TEST(TBoxEffectParticles, FlightAcceleratesToItsCapAndArrives) {
    TBoxEffectParticle p;
    p.distance = 10.0f;
    p.acceleration = 10.0f;
    p.maxSpeed = 50.0f;
    p.endTangent = varo::TVector3(1.0f, 0.0f, 0.0f);
    const varo::TVector3 destination(10.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Effect::FlyTBoxParticle(destination, p, 0.5f));
    // The step covers 1.25, and progress is that distance as a share of the whole 10, hence 0.125.
    // The cap of 50 is far away at this point.
    EXPECT_FLOAT_EQ(p.progress, 0.125f);  // 0.5 x 10 x 0.25 of 10
    p.maxSpeed = 6.0f;
    EXPECT_FALSE(Effect::FlyTBoxParticle(destination, p, 0.5f));  // 5 + 5 > 6: capped, 6 x 0.5
    // 1.25 from the first step plus 6 x 0.5 = 3 at the capped speed.
    EXPECT_FLOAT_EQ(p.travelled, 4.25f);
    // 6 x 2 more would make 16.25, past the 10 there are; the particle is placed on the
    // destination instead of beyond it.
    EXPECT_TRUE(Effect::FlyTBoxParticle(destination, p, 2.0f));
    EXPECT_FLOAT_EQ(p.position.x, 10.0f);
    // No distance: there at once.
    TBoxEffectParticle still;
    still.position = varo::TVector3(3.0f, 3.0f, 3.0f);
    // Progress is a share of the distance, so a distance of 0 needs its own path: the particle
    // goes to the destination and counts as arrived on the first step.
    EXPECT_TRUE(Effect::FlyTBoxParticle(destination, still, 0.016f));
    EXPECT_EQ(still.position.x, 10.0f);
    // The sway moves around the hover centre only.
    TBoxEffectParticle sway;
    sway.hoverCentre = varo::TVector3(1.0f, 2.0f, 3.0f);
    sway.sway1Amplitude = 0.5f;
    sway.sway1Period = 4.0f;
    sway.swayDirection = varo::TVector3(1.0f, 0.0f, 0.0f);
    Effect::SwayTBoxParticle(sway, 1.0f);
    // One second is a quarter of the 4 s period, where the sine is at its peak, so the full
    // amplitude of 0.5 is added to the centre's height of 2.
    EXPECT_NEAR(sway.position.y, 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(sway.position.x, 1.0f);  // the second oscillator has no period
}

// Adds to the dungeon fixture a world with one known treasure box and a floor whose effect list is
// ready. Tests set the floor's momodama, start the effect by the box's id and then step the list
// themselves, so time passes only when a test asks for it.
class TBoxEffectTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because entering the floor below relies on it.
        RandomDungeonFixture::SetUp();
        SetScnGameWorld(&world);
        floor = &Enter("rd"_h, 2);
        floor->tboxEffect.Init();
        TBoxTable& boxes = world.GetMapObjects().GetTables()->tboxes;
        // The count has to cover index 3. Placing the box there, and not first, means the lookup
        // has to match the id instead of taking the first record.
        boxes.count = 4;
        TBoxInfo& box = boxes.At(3);
        box.id = "box"_h;
        MAP_OBJECT_DESC desc;
        desc.name = "box";
        // The effect reaches the box's object through this handle, both for its position and for
        // its motions.
        box.objectHandle = world.GetMapObjects().CreateMapObject(desc);
    }
    void TearDown() override {
        // The global pointer is dropped before the base fixture is taken down. The world itself is
        // a member and lives until the test object is destroyed.
        SetScnGameWorld(nullptr);
        RandomDungeonFixture::TearDown();
    }
    // Frames of 1/60 s until the effect ends; the number of frames.
    uint32_t RunToEnd(uint32_t id, uint32_t limit = 3000) {
        uint32_t frames = 0;
        while (floor->tboxEffect.IsRunning(id) && frames < limit) {
            floor->tboxEffect.Update(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }

    // Declared before the world, so it is destroyed after it.
    FakeEffects effects;
    CScnGameWorld world;
    RandomDungeonFloor* floor = nullptr;
};

TEST_F(TBoxEffectTest, TheCommandStartsOneEffectForAKnownBoxWithOrbs) {
    // 0 is the answer for every refused start, and real ids begin at 1.
    EXPECT_EQ(RunAllOrbTBoxEvent("box"_h), 0u);  // no momodama
    floor->momodama = 300;
    EXPECT_EQ(RunAllOrbTBoxEvent("other"_h), 0u);
    const uint32_t id = RunAllOrbTBoxEvent("box"_h);
    ASSERT_EQ(id, 1u);
    EXPECT_TRUE(IsAllOrbTBoxEventPlaying(id));
    const Effect::RD_TBOX_EFF_INFO* effect = floor->tboxEffect.GetEffect(id);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->stageKind, 2);
    EXPECT_EQ(effect->particleCount, 20);
    EXPECT_EQ(effect->startCount, 300);
    EXPECT_EQ(RunAllOrbTBoxEvent("box"_h), 0u);  // one effect at a time
    // 0 is what a refused start returns, so a caller may ask about it without checking first; an
    // id that was not given out is also simply not playing.
    EXPECT_FALSE(IsAllOrbTBoxEventPlaying(0));
    EXPECT_FALSE(IsAllOrbTBoxEventPlaying(2));
    EXPECT_EQ(effects.prebuilt.size(), 4u);  // the aura and the particle, for both starts
    StopAllOrbTBoxEvent(id);
    EXPECT_EQ(floor->tboxEffect.GetEffect(id), nullptr);
    // Stopping gives back both effect resources, the aura before the particle.
    EXPECT_EQ(effects.released, (std::vector<uint32_t>{"ee03071"_h, "ee03080"_h}));
    EXPECT_NE(RunAllOrbTBoxEvent("box"_h), 0u);  // the place is free again
}

// The model operation is a lambda without captures, so it can reach the test's local list only
// through a global.
std::vector<uint32_t>* g_tboxPlayedMotions = nullptr;

TEST_F(TBoxEffectTest, TheCountRunsDownAndTheAuraGrowsWithTheAbsorbedOrbs) {
    // The aura's motions reach its object through the model operations.
    std::vector<uint32_t> auraMotions;
    g_tboxPlayedMotions = &auraMotions;
    varo::EFFECT_MODEL_OPS ops;
    ops.playMotion = [](varo::CObject*, uint32_t motion, uint32_t) -> uint32_t {
        g_tboxPlayedMotions->push_back(motion);
        return 1;
    };
    // 600 gives kind 3 with 40 particles, the longest course, which passes through each stage of
    // the aura.
    floor->momodama = 600;
    const uint32_t id = RunAllOrbTBoxEvent("box"_h);
    ASSERT_NE(id, 0u);
    varo::SetEffectModelOps(&ops);
    // The reference stays good for the checks after the loop because an ended effect keeps its
    // place in the list until it is removed.
    const Effect::RD_TBOX_EFF_INFO& effect = *floor->tboxEffect.GetEffect(id);
    const float duration = effect.duration;
    uint16_t highestStage = 0;
    int32_t last = 600;
    uint32_t frames = 0;
    // The box takes one motion per stage of its aura.
    MAP_OBJECT_DRIVE& box = world.GetMapObjects().FindMapObjectByHandle(effect.boxHandle)->drive;
    std::vector<uint32_t> motions;
    while (floor->tboxEffect.IsRunning(id) && frames < 3000) {
        floor->tboxEffect.Update(1.0f / 60.0f);
        ++frames;
        // The test takes the request in place of the object's own update. Clearing the flag lets
        // the next request show up as a new one and keeps one request from being recorded on every
        // frame.
        if (box.motionPending != 0) {
            motions.push_back(box.motionHash);
            EXPECT_FLOAT_EQ(box.blendTime, 0.3f);
            box.motionPending = 0;
        }
        EXPECT_LE(floor->momodama, last);
        last = floor->momodama;
        // The formula holds only while the effect runs: past the duration the share would exceed 1
        // and the expected count would fall below 0.
        if (effect.state == Effect::kRunning && effect.elapsed < duration) {
            // The absorbed part is cut to a whole number, so the count drops late, not early:
            // halfway it is 300, and at 0.999 of the time 599 are absorbed and 1 is left.
            EXPECT_EQ(floor->momodama, 600 - static_cast<int32_t>(600.0f * (effect.elapsed / duration)));
        }
        // Stage 4 belongs to the end of the effect. It is left out so that the maximum shows how
        // far the aura grew.
        if (effect.stage != 4) highestStage = std::max(highestStage, effect.stage);
    }
    EXPECT_EQ(std::count(effects.played.begin(), effects.played.end(), "ee03071"_h), 1);  // one aura
    EXPECT_EQ(effect.state, Effect::kEnded);
    EXPECT_EQ(effect.stage, 4);
    EXPECT_EQ(highestStage, 3);  // kind 3 reaches the third stage
    EXPECT_EQ(motions, (std::vector<uint32_t>{"立ち3L"_h, "立ち4L"_h, "立ち5L"_h}));
    EXPECT_EQ(floor->momodama, 0);
    EXPECT_FALSE(floor->tboxEffect.IsRunning(id));  // ended, though not yet removed
    EXPECT_NE(floor->tboxEffect.GetEffect(id), nullptr);
    // The end of the effect does not take away the particle instances: all 40 are still alive.
    EXPECT_EQ(effects.LiveOf("ee03080"_h).size(), 40u);
    // The box plays three motions but the aura only two: it is created once and then moved on for
    // the second and third stages.
    EXPECT_EQ(auraMotions, (std::vector<uint32_t>{"in2"_h, "in3"_h}));
    // The operations and the motion list are locals, so both global pointers are cleared before
    // they go out of scope.
    varo::SetEffectModelOps(nullptr);
    g_tboxPlayedMotions = nullptr;
}

// The swarm forms 0.4 behind the leader, seen from the box, above the leader's head.
TEST_F(TBoxEffectTest, TheSwarmFormsAboveTheLeaderOnTheFarSideFromTheBox) {
    // The leader is found through the controlled character's index and the party slot of that
    // number, so both have to point at the new object.
    data.Data().playData.m_controlledCharaIndex = 0;
    MAP_OBJECT_DESC desc;
    desc.name = "leader";
    const uint32_t handle = world.GetMapObjects().CreateMapObject(desc);
    world.GetFieldPartySlot(0).objectHandle = handle;
    MapObject& leader = *world.GetMapObjects().FindMapObjectByHandle(handle);
    leader.position = varo::TVector3(0.0f, 1.0f, 4.0f);
    // The height is given together with its valid mark, so that it can enter the sum checked
    // below.
    leader.charaSize.valid = 1;
    leader.charaSize.height = 1.6f;
    floor->momodama = 50;
    const uint32_t id = RunAllOrbTBoxEvent("box"_h);
    ASSERT_NE(id, 0u);
    const Effect::RD_TBOX_EFF_INFO& effect = *floor->tboxEffect.GetEffect(id);
    EXPECT_FLOAT_EQ(effect.startCentre.x, 0.0f);
    EXPECT_FLOAT_EQ(effect.startCentre.y, 1.0f + 1.6f + 0.5f);
    // The box stands at the origin and the leader at z = 4, so 0.4 further along the same line is
    // 4.4.
    EXPECT_FLOAT_EQ(effect.startCentre.z, 4.4f);
    // A box model without the node "c_atc10" leaves the destination at the origin.
    EXPECT_FLOAT_EQ(effect.destination.x + effect.destination.y + effect.destination.z, 0.0f);
}

TEST_F(TBoxEffectTest, TheEffectEndsEvenWhenItsAuraVanished) {
    floor->momodama = 5;
    const uint32_t id = RunAllOrbTBoxEvent("box"_h);
    ASSERT_NE(id, 0u);
    const Effect::RD_TBOX_EFF_INFO& effect = *floor->tboxEffect.GetEffect(id);
    uint32_t frames = 0;
    // The aura appears only some way into the effect, so the test steps until its handle is set;
    // the limit guards against waiting for ever.
    while (effect.auraHandle == 0 && frames < 2000) {
        floor->tboxEffect.Update(1.0f / 60.0f);
        ++frames;
    }
    ASSERT_NE(effect.auraHandle, 0u);
    // The effect still holds the handle when the instance behind it disappears, so each later step
    // has to cope with a handle that leads nowhere.
    effects.Vanish(effect.auraHandle);
    EXPECT_LT(RunToEnd(id), 3000u);
    EXPECT_EQ(effect.state, Effect::kEnded);
    EXPECT_EQ(floor->momodama, 0);
}

TEST_F(TBoxEffectTest, AnEffectWhoseAuraNeverPlaysStillEnds) {
    // Every creation is refused, so neither the aura nor the particles have an instance. The end
    // must therefore depend on the effect's own timing and not on an effect object finishing.
    effects.refuse = true;
    floor->momodama = 20;
    const uint32_t id = RunAllOrbTBoxEvent("box"_h);
    ASSERT_NE(id, 0u);
    EXPECT_LT(RunToEnd(id), 3000u);
    EXPECT_EQ(floor->tboxEffect.GetEffect(id)->state, Effect::kEnded);
}

// The fake effects, whose instances carry a line part with its trails stopped.
class LinedEffects final : public varo::IEffectController {
public:
    explicit LinedEffects(FakeEffects& inner) : m_inner(inner) { varo::SetEffectController(this); }
    ~LinedEffects() override { varo::SetEffectController(&m_inner); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        varo::CEffectObjComponent* component = m_inner.CreateEffect(request);
        // A refused creation gives null, which is passed on unchanged.
        if (component != nullptr) {
            varo::CEffObjLineOperateParam* line = varo::FindOrAddLineOperateParam(component->GetObject());
            // Trails start switched off, so a 1 read later can only have been set by the effect
            // under test.
            if (line != nullptr) line->m_linesActive = 0;
        }
        return component;
    }
    varo::CObject* GetEffectObject(uint32_t handle) override { return m_inner.GetEffectObject(handle); }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        return m_inner.GetEffectComponent(handle);
    }
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override { return m_inner.PreBuildById(effectId); }
    void ReleaseEffectResource(uint32_t effectId) override { m_inner.ReleaseEffectResource(effectId); }
    void SetFadeOut(uint32_t handle, float seconds) override { m_inner.SetFadeOut(handle, seconds); }

private:
    FakeEffects& m_inner;
};

TEST_F(TBoxEffectTest, EachParticlesTrailRunsWhileItHoversAndIsResetForItsFlight) {
    // Built before the effect starts, so that the particles are created through it and carry a
    // line part.
    LinedEffects lined(effects);
    floor->momodama = 5;
    const uint32_t id = RunAllOrbTBoxEvent("box"_h);
    ASSERT_NE(id, 0u);
    const Effect::RD_TBOX_EFF_INFO* effect = floor->tboxEffect.GetEffect(id);
    ASSERT_NE(effect, nullptr);
    const TBoxEffectParticle& first = effect->particles[0];
    bool sawHovering = false;
    bool sawFlying = false;
    // At most 600 frames, 10 s, and the loop stops at the first frame in flight, which is where
    // the trail has to be found reset.
    for (uint32_t frame = 0; frame < 600 && !sawFlying; ++frame) {
        floor->tboxEffect.Update(1.0f / 60.0f);
        // Looked up again on each frame because the particle has no instance while it is still
        // waiting. The result is therefore required only in the two states below.
        const varo::CEffObjLineOperateParam* line =
            varo::FindLineOperateParam(varo::GetEffectObject(first.effectHandle));
        if (first.state == TBoxEffectParticle::kHovering) {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->m_linesActive, 1);
            sawHovering = true;
        }
        if (first.state == TBoxEffectParticle::kFlying) {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->m_linesActive, 0);
            sawFlying = true;
        }
    }
    // The checks in the loop run only in their states. Without these two flags a particle that
    // never hovered or flew would let the test pass with nothing checked.
    EXPECT_TRUE(sawHovering);
    EXPECT_TRUE(sawFlying);
    // Stopped while the wrapping controller is still installed, since it is destroyed at the end
    // of this scope.
    StopAllOrbTBoxEvent(id);
}

}  // namespace
}  // namespace vesk::test
