// Emitters by rate and by distance over their timelines, the pool limits, the fixed draw order of a
// spawn, the per-particle step rules, draw records in draw order and the GPU instance records.
#include "engine/effect/particle_emitter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_step_plan.h"
#include "engine/foundation/math.h"
#include "engine/render/draw/draw_context.h"
#include "engine/runtime/random_channels.h"
#include "tests/support/test_allocator.h"

namespace varo::test {
namespace {

constexpr uint8_t kEmitterArea = 24;

class EmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = SetParticleController(&m_controller);
        SeedRandomChannels(77);
    }
    void TearDown() override {
        SetParticleController(m_previous);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    static PTL_STEP_INPUT Step(float dt, float x = 0.0f) {
        PTL_STEP_INPUT in;
        in.dt = dt;
        in.emitterMatrix = GetIdentityMatrix34();
        in.emitterMatrix.m[0][3] = x;
        return in;
    }

    TestAllocator m_alloc;
    AllocatorTableScope m_scope{&m_alloc, {kEmitterArea}};
    CParticleControllerBase m_controller;
    IParticleController* m_previous = nullptr;
};

TEST_F(EmitterTest, CapacityFollowsTheEmissionWindowAndIsBounded) {
    PTL_NODE_DATA node;
    node.emitTailTime = 0.5f;
    node.emitDuration = 1.0f;
    node.emitRate = 10.0f;
    EXPECT_EQ(m_controller.GetMaxParticleCount(&node, kParticleEstimateExtraTime), 16u);
    node.maxParticles = -5;  // bad data: no slots, not four billion
    EXPECT_EQ(m_controller.GetMaxParticleCount(&node, kParticleEstimateExtraTime), 0u);
    node.maxParticles = 1 << 30;
    node.emitRate = 1e30f;
    EXPECT_EQ(m_controller.GetMaxParticleCount(&node, kParticleEstimateExtraTime), kMaxEmitterParticles);
    node.emitMode = 1;
    node.maxParticles = 40;
    EXPECT_EQ(m_controller.GetMaxParticleCount(&node, kParticleEstimateExtraTime), 40u);

    m_alloc.SetFailing(true);
    PTL_EMITTER_WORK work;
    EXPECT_FALSE(work.Create(kEmitterArea, node));
    EXPECT_FALSE(work.Update(node, Step(0.1f)));
    EXPECT_EQ(work.liveCount, 0u);
}

TEST_F(EmitterTest, RateTimelineEmitsInItsWindowThenFinishes) {
    PTL_NODE_DATA node;
    node.emitRate = 4.0f;
    node.emitDuration = 1.0f;
    node.lifeTime = 0.3f;
    PTL_EMITTER_WORK work;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    const uint32_t allocs = m_alloc.AllocCalls();

    // Half the rate: the first step's accumulator (one interval at the full rate, plus the step)
    // equals one interval exactly: one particle, nothing carried over.
    PTL_STEP_INPUT in = Step(0.25f);
    in.rateScale = 0.5f;
    work.Update(node, in);
    EXPECT_EQ(work.liveCount, 1u);
    EXPECT_EQ(work.emitAccumulator, 0.0f);

    in.rateScale = 1.0f;
    int steps = 1;
    while (!work.finished && steps < 100) {
        work.Update(node, in);
        ++steps;
        EXPECT_LE(work.time, 1.0f);
    }
    EXPECT_TRUE(work.finished);
    EXPECT_EQ(work.liveCount, 0u);
    EXPECT_LT(steps, 10);
    EXPECT_EQ(m_alloc.AllocCalls(), allocs);  // nothing allocated after Create
    work.Release();
}

TEST_F(EmitterTest, LoopingWrapsWithoutTheIntroAndStopsWhenEmissionEnds) {
    PTL_NODE_DATA node;
    node.emitLoop = true;
    node.emitDelay = 0.1f;
    node.emitTailTime = 0.2f;
    node.emitDuration = 1.0f;
    PTL_EMITTER_WORK work;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    EXPECT_FALSE(work.Update(node, Step(0.05f)));  // waiting
    EXPECT_TRUE(work.Update(node, Step(0.1f)));    // intro
    for (int i = 0; i < 30; ++i) work.Update(node, Step(0.1f));
    EXPECT_TRUE(work.looped);
    EXPECT_GE(work.time, 0.3f - 1e-4f);  // wrapped past the intro
    EXPECT_LT(work.time, 1.3f);
    PTL_STEP_INPUT off = Step(0.5f);
    off.emitting = false;
    for (int i = 0; i < 10; ++i) work.Update(node, off);
    EXPECT_FLOAT_EQ(work.time, 1.3f);
    EXPECT_TRUE(work.finished);

    // skipToEnd: no more emission, the particles play out.
    work.Reset(node);
    work.Update(node, Step(0.2f));
    const uint32_t live = work.liveCount;
    ASSERT_GT(live, 0u);
    PTL_STEP_INPUT skip = Step(0.01f);
    skip.skipToEnd = true;
    skip.emitting = false;
    work.Update(node, skip);
    EXPECT_FLOAT_EQ(work.time, 1.3f);
    EXPECT_EQ(work.liveCount, live);
    work.Release();
}

TEST_F(EmitterTest, FullPoolDropsTheExcessAndResumesAsParticlesDie) {
    PTL_NODE_DATA node;
    node.maxParticles = 3;
    node.emitRate = 1000.0f;
    node.emitDuration = 100.0f;
    node.lifeTime = 0.15f;
    PTL_EMITTER_WORK work;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    ASSERT_EQ(work.capacity, 3u);
    work.Update(node, Step(0.1f));
    EXPECT_EQ(work.liveCount, 3u);
    work.Update(node, Step(0.1f));  // all three die in this step's loop, after the emission
    EXPECT_EQ(work.liveCount, 0u);
    work.Update(node, Step(0.1f));
    EXPECT_EQ(work.liveCount, 3u);
    // A particle of life 0 dies after its first step.
    node.lifeTime = 0.0f;
    work.Reset(node);
    work.Update(node, Step(0.1f));
    EXPECT_EQ(work.liveCount, 0u);
    work.Release();
}

TEST_F(EmitterTest, DistanceModePlacesParticlesAlongThePath) {
    PTL_NODE_DATA node;
    node.emitMode = 1;
    node.emitRate = 1.0f;  // one particle per unit
    node.emitDuration = 100.0f;
    node.lifeTime = 50.0f;
    node.maxParticles = 16;
    node.speed = 0.0f;
    node.shapeRadius = 0.0f;
    PTL_EMITTER_WORK work;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    ASSERT_NE(work.path, nullptr);
    work.Update(node, Step(0.1f, 0.0f));
    work.Update(node, Step(0.1f, 0.0f));  // standing still records nothing, emits nothing
    EXPECT_EQ(work.liveCount, 0u);
    EXPECT_EQ(work.path->pointCount, 1u);

    work.Update(node, Step(0.1f, 2.5f));
    ASSERT_EQ(work.liveCount, 2u);
    std::vector<float> xs;
    for (uint32_t i = 0; i < work.capacity; ++i)
        if (work.IsAlive(i)) xs.push_back(work.Particle(i).worldPosition.x);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], 1.0f, 1e-4f);
    EXPECT_NEAR(xs[1], 2.0f, 1e-4f);
    // The next measurement starts from the second particle: half a unit more gives one more.
    work.Update(node, Step(0.1f, 3.0f));
    EXPECT_EQ(work.liveCount, 3u);
    work.Release();
}

TEST_F(EmitterTest, SpawnDrawsInItsFixedOrder) {
    PTL_NODE_DATA node;
    node.lifeRandom = true;
    node.lifeTime = 1.0f;
    node.lifeTimeMax = 3.0f;
    node.shapeRadius = 2.0f;
    node.rotationEnable = false;
    PTL_PARTICLE p;
    ResetParticle(p);
    CPseudoRand stream(99);
    InitParticle(p, node, GetIdentityMatrix34(), nullptr, 1.0f, 0.0f, stream);

    CPseudoRand ref(99);
    const TVector3 d = RandomUnitDirection(ref);  // draws 1-3: the direction
    const float h = DrawUnit(ref);                // draw 4: the radius fraction
    const float life = DrawUnit(ref);             // draw 5: the life
    EXPECT_FLOAT_EQ(p.position.x, 2.0f * h * d.x);
    EXPECT_FLOAT_EQ(p.position.z, 2.0f * h * d.z);
    EXPECT_FLOAT_EQ(p.life, 1.0f + 2.0f * life);
    EXPECT_NEAR(LengthVec3(d), 1.0f, 1e-5f);

    // Two emitters seeded alike give the same particles.
    PTL_EMITTER_WORK a, b;
    SeedRandomChannels(5);
    ASSERT_TRUE(a.Create(kEmitterArea, node));
    SeedRandomChannels(5);
    ASSERT_TRUE(b.Create(kEmitterArea, node));
    for (int i = 0; i < 5; ++i) {
        a.Update(node, Step(0.1f));
        b.Update(node, Step(0.1f));
    }
    ASSERT_EQ(a.liveCount, b.liveCount);
    for (uint32_t i = 0; i < a.capacity; ++i) {
        EXPECT_EQ(a.Particle(i).position.x, b.Particle(i).position.x);
        EXPECT_EQ(a.Particle(i).life, b.Particle(i).life);
    }
    a.Release();
    b.Release();
}

TEST_F(EmitterTest, ShapesKeepTheirPlanesAndDirections) {
    PTL_NODE_DATA node;
    node.shapeType = 1;
    node.speed = 1.0f;
    CPseudoRand stream(3);
    for (int i = 0; i < 200; ++i) {
        PTL_PARTICLE p;
        ResetParticle(p);
        SpawnShapePosition(p, node, GetIdentityMatrix34(), stream);
        EXPECT_GE(p.position.y, 0.0f);
    }
    node.shapeType = 2;
    node.shapeAngle = 0.0f;
    node.shapeFlagA = true;
    node.shapeRadius = 3.0f;
    PTL_PARTICLE ring;
    ResetParticle(ring);
    SpawnShapePosition(ring, node, GetIdentityMatrix34(), stream);
    EXPECT_NEAR(std::hypot(ring.position.x, ring.position.z), 3.0f, 1e-5f);
    EXPECT_EQ(ring.position.y, 0.0f);
    EXPECT_NEAR(ring.velocity.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ring.velocity.x, 0.0f, 1e-6f);

    // With a speed curve the velocity stays a unit direction and the curve drives the movement.
    const float values[2] = {2.0f, 2.0f};
    const float times[2] = {0.0f, 1.0f};
    node.speedCurve.Set(values, times, 2, kEmitterArea);
    node.speedKeyCount = 2;
    node.speed = 1.5f;
    PTL_PARTICLE moving;
    ResetParticle(moving);
    InitParticle(moving, node, GetIdentityMatrix34(), nullptr, 1.0f, 0.0f, stream);
    EXPECT_NEAR(LengthVec3(moving.velocity), 1.0f, 1e-5f);
    UpdateParticle(moving, node, 0.5f, 1.0f, GetIdentityMatrix34(), kVec3One, {}, {});
    EXPECT_NEAR(moving.position.y, 2.0f * 1.5f * 0.5f, 1e-5f);
    node.speedCurve.Release();
}

TEST(ParticleStepRules, AnglesCellsAndRotations) {
    TVector3 e(4.0f, -4.0f, 1.0f);
    WrapAngles(e);
    EXPECT_NEAR(e.x, -2.2831853f, 1e-5f);
    EXPECT_NEAR(e.y, 2.2831853f, 1e-5f);
    EXPECT_FLOAT_EQ(e.z, 1.0f);

    const TVector4 q = RotationFromUpTo(TVector3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    TVector3 turned;
    RotateVecByQuat(turned, TVector3(0.0f, 1.0f, 0.0f), RotationFromUpTo(TVector3(1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f);

    PTL_UV_LAYER layer;
    layer.columns = 2;
    layer.cellCount = 4;
    layer.cellParam = 1;
    layer.cellSize = {0.5f, 0.5f};
    struct Case {
        int32_t columns, cellCount, mode;
        float v;
        TVector4 want;
    };
    const Case cases[] = {
        {2, 4, 3, 0.0f, {0.0f, 0.0f, 0.5f, 0.5f}},  {2, 4, 3, 3.0f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {2, 4, 3, 5.0f, {0.5f, 0.0f, 0.5f, 0.5f}},  // wraps at the cell count
        {2, 4, 1, 1.5f, {0.0f, 0.5f, 0.5f, 0.5f}},  {2, 4, 0, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0, 4, 3, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},  // no columns: the full rectangle, no division
        {2, 0, 3, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        layer.columns = c.columns;
        layer.cellCount = c.cellCount;
        const TVector4 r = UvCellRect(layer, c.mode, c.v);
        EXPECT_EQ(r.x, c.want.x) << c.mode << " " << c.v;
        EXPECT_EQ(r.y, c.want.y) << c.mode << " " << c.v;
        EXPECT_EQ(r.z, c.want.z) << c.mode << " " << c.v;
    }
}

// Particles ending out of birth order free slots that later births take again: the draw order
// stays the birth order through many such turns of a small pool.
TEST_F(EmitterTest, DrawOrderKeepsBirthOrderAsSlotsAreReused) {
    PTL_NODE_DATA node;
    node.emitRate = 30.0f;
    node.emitDuration = 100.0f;
    node.maxParticles = 12;
    node.lifeTime = 0.1f;
    node.lifeTimeMax = 0.6f;
    node.lifeRandom = true;
    node.speed = 0.0f;
    node.shapeRadius = 0.0f;
    PTL_EMITTER_WORK work;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    ASSERT_TRUE(work.ordered);
    uint32_t checked = 0;
    for (int step = 1; step <= 120; ++step) {
        work.Update(node, Step(0.05f, static_cast<float>(step)));
        if (step % 3 != 0) continue;  // several steps of births and ends between builds
        for (int32_t oldestFirst = 0; oldestFirst < 2; ++oldestFirst) {
            node.modelIntParamB = oldestFirst;
            BuildDrawRecords(work, node, TVector4(1, 1, 1, 1));
            ASSERT_EQ(work.drawCount, work.liveCount) << step;
            for (uint32_t i = 0; i + 1 < work.drawCount; ++i) {
                const float a = work.drawRecords[i].position.x, b = work.drawRecords[i + 1].position.x;
                if (oldestFirst != 0)
                    EXPECT_LE(a, b) << step;
                else
                    EXPECT_GE(a, b) << step;
            }
            checked += work.drawCount;
        }
    }
    EXPECT_GT(checked, 200u);
    work.Release();
}

// A pool stepped by a plain node and then by one that is not (and back) keeps every particle as
// the one-particle step makes it, and its draw records show the same colours and positions.
TEST_F(EmitterTest, PlainAndOtherStepsTakeTurnsOnOnePool) {
    for (uint32_t keys : {2u, 3u}) {  // a fade, and a curve the key search samples
        SCOPED_TRACE(keys);
        PTL_NODE_DATA node;
        node.emitRate = 20.0f;
        node.emitDuration = 100.0f;
        node.maxParticles = 32;
        node.lifeTime = 100.0f;
        node.speed = 1.0f;
        node.forceValue = 1.0f;
        node.colorCurve.constant = TVector4(0.5f, 0.25f, 0.75f, 1.0f);
        node.scaleCurve.constant = TVector4(2.0f, 3.0f, 4.0f, 1.0f);
        node.scaleIntParam = 1;  // each axis its own
        node.scaleA = TVector3(0.5f, 0.25f, 2.0f);
        const float keyValues[3] = {0.0f, 0.5f, 1.0f};
        const float keyTimes[3] = {0.0f, keys == 2 ? 1.0f : 0.3f, 1.0f};
        node.alphaCurve.Set(keyValues, keyTimes, keys, kEmitterArea);
        PTL_EMITTER_WORK work;
        ASSERT_TRUE(work.Create(kEmitterArea, node));
        PTL_STEP_INPUT in = Step(0.1f, 1.0f);
        in.alpha = 0.5f;
        for (int i = 0; i < 10; ++i) work.Update(node, in);
        in.emitting = false;
        for (int32_t layers : {1, 0, 1}) {
            node.uvLayerCount = layers;  // a texture layer makes the step other than plain
            node.colorCurve.constant =
                layers != 0 ? TVector4(0.1f, 0.2f, 0.3f, 1.0f) : TVector4(0.5f, 0.25f, 0.75f, 1.0f);
            node.scaleCurve.constant =
                layers != 0 ? TVector4(5.0f, 6.0f, 7.0f, 1.0f) : TVector4(2.0f, 3.0f, 4.0f, 1.0f);
            std::vector<PTL_PARTICLE> before;
            for (uint32_t i = 0; i < work.capacity; ++i) before.push_back(work.Particle(i));
            work.Update(node, in);
            uint32_t compared = 0;
            for (uint32_t i = 0; i < work.capacity; ++i) {
                if (!before[i].alive) continue;
                PTL_PARTICLE alone = before[i];
                UpdateParticle(alone, node, in.dt, in.alpha, in.emitterMatrix, kVec3One, {}, {});
                const PTL_PARTICLE p = work.Particle(i);
                ASSERT_TRUE(p.alive);
                EXPECT_EQ(p.colour.x, alone.colour.x);
                EXPECT_EQ(p.colour.z, alone.colour.z);
                EXPECT_EQ(p.colour.w, alone.colour.w);
                EXPECT_EQ(p.worldPosition.y, alone.worldPosition.y);
                EXPECT_EQ(p.scale.x, alone.scale.x);
                EXPECT_EQ(p.scale.z, alone.scale.z);
                ++compared;
            }
            EXPECT_GT(compared, 5u) << layers;
            BuildDrawRecords(work, node, TVector4(1, 1, 1, 1));
            ASSERT_EQ(work.drawCount, compared);
            for (uint32_t k = 0; k < work.drawCount; ++k) {
                EXPECT_EQ(work.drawRecords[k].colour.y, node.colorCurve.constant.y) << layers;
                EXPECT_EQ(work.drawRecords[k].scale.y, node.scaleA.y * node.scaleCurve.constant.y) << layers;
                EXPECT_GT(work.drawRecords[k].colour.w, 0.0f) << layers;
            }
        }
        EXPECT_EQ(work.Particle(work.capacity - 1).colour.x, 0.0f);  // a free slot reads as cleared
        work.Release();
        node.alphaCurve.Release();
    }
}

TEST_F(EmitterTest, DrawRecordsFollowTheBlendOrder) {
    PTL_NODE_DATA node;
    node.emitRate = 10.0f;
    node.emitDuration = 10.0f;
    node.lifeTime = 5.0f;
    node.speed = 0.0f;
    node.shapeRadius = 0.0f;
    node.uvLayerCount = 1;
    PTL_EMITTER_WORK work;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    ASSERT_TRUE(work.ordered);
    // Each particle is placed where the emitter stood at its birth: birth order shows in x.
    for (int i = 0; i < 4; ++i) work.Update(node, Step(0.1f, static_cast<float>(i)));
    ASSERT_GE(work.liveCount, 4u);
    BuildDrawRecords(work, node, TVector4(1, 1, 1, 1));
    ASSERT_EQ(work.drawCount, work.liveCount);
    for (uint32_t i = 0; i + 1 < work.drawCount; ++i)
        EXPECT_GE(work.drawRecords[i].position.x, work.drawRecords[i + 1].position.x);  // newest first
    EXPECT_EQ(work.drawRecords[0].position.x, 3.0f);
    EXPECT_EQ(work.drawRecords[1].uv1.z, 1.0f);  // one layer: the second rectangle is the full one
    node.modelIntParamB = 1;
    BuildDrawRecords(work, node, TVector4(1, 1, 1, 1));
    EXPECT_EQ(work.drawRecords[0].position.x, 0.0f);
    EXPECT_EQ(work.drawRecords[work.drawCount - 1].position.x, 3.0f);
    work.Release();

    // Additive: slot order, nothing linked.
    node.material.blendPreset = 3;
    PTL_EMITTER_WORK add;
    ASSERT_TRUE(add.Create(kEmitterArea, node));
    EXPECT_FALSE(add.ordered);
    for (int i = 0; i < 3; ++i) add.Update(node, Step(0.1f));
    add.store.age[1] = add.store.life[1];  // reached its life: skipped
    BuildDrawRecords(add, node, TVector4(2, 2, 2, 1));
    EXPECT_EQ(add.drawCount, add.liveCount - 1);
    EXPECT_FLOAT_EQ(add.drawRecords[0].scale.x, 2.0f);
    add.Release();
}

TEST_F(EmitterTest, InstanceRecordsFaceTheCameraAndLargeBlocksFallBack) {
    PTL_NODE_DATA node;
    node.modelIntParam = 1;
    node.modelParamA = 2.0f;
    node.modelParamB = 3.0f;
    PTL_EMITTER_WORK work;
    node.emitRate = 10.0f;
    ASSERT_TRUE(work.Create(kEmitterArea, node));
    work.drawCount = 1;
    PTL_DRAW_RECORD& r = work.drawRecords[0];
    r.rotation = GetIdentityQuat();
    r.scale = kVec3One;
    r.position = TVector3(4.0f, 5.0f, 6.0f);
    r.colour = TVector4(0.1f, 0.2f, 0.3f, 0.4f);

    PTL_CAMERA_VIEW view;
    view.viewRotation = MakeRotationYMatrix34(0.5f);  // world to camera
    PTL_INSTANCE_BUFFER buffer;
    ASSERT_TRUE(buffer.Create(kEmitterArea, 4));
    ASSERT_TRUE(buffer.Build(work, node, view));
    EXPECT_EQ(buffer.count, 1u);
    const TMatrix34 cam = MakeRotationYMatrix34(-0.5f);  // camera to world
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(buffer.data[4 * row + 0], cam.m[row][0] * 2.0f, 1e-6f);
        EXPECT_NEAR(buffer.data[4 * row + 1], cam.m[row][1] * 3.0f, 1e-6f);
        EXPECT_NEAR(buffer.data[4 * row + 2], cam.m[row][2], 1e-6f);
    }
    EXPECT_EQ(buffer.data[3], 4.0f);
    EXPECT_EQ(buffer.data[15], 0.4f);

    work.drawCount = 5;  // more than the buffer holds
    EXPECT_FALSE(buffer.Build(work, node, view));
    CDrawContext context;
    EXPECT_EQ(buffer.UniformBlock(context), nullptr);

    // Above 64 KiB of records no block is made: the draw takes the CPU quads.
    PTL_INSTANCE_BUFFER big;
    ASSERT_TRUE(big.Create(kEmitterArea, 700));
    big.count = 700;
    EXPECT_EQ(big.UniformBlock(context), nullptr);
    m_alloc.SetFailing(true);
    PTL_INSTANCE_BUFFER none;
    EXPECT_TRUE(none.Create(kEmitterArea, 4));
    EXPECT_EQ(none.data, nullptr);
    m_alloc.SetFailing(false);
    buffer.Release();
    big.Release();
    work.Release();
}

// A controller whose wind query answers a fixed force.
class WindyController : public CParticleControllerBase {
public:
    bool GetParticleWind(TVector3* wind, const PTL_WIND_QUERY* query) override {
        ++queries;
        lastEmitter = query->emitterPosition;
        *wind = TVector3(2.0f, 0.0f, 0.0f);
        return true;
    }
    int queries = 0;
    TVector3 lastEmitter{};
};

TEST(ParticleStepRules, CurvesWindSpaceAndSpriteFrames) {
    WindyController controller;
    IParticleController* previous = SetParticleController(&controller);
    PTL_NODE_DATA node;
    const float alpha[2] = {0.0f, 1.0f};
    const float times[2] = {0.0f, 1.0f};
    node.alphaCurve.Set(alpha, times, 2, 0);
    node.windEnable = true;
    node.windRangeMin = 2.0f;  // a heavier particle: half the drift
    node.uvLayerCount = 1;
    node.uvMode3Present = true;
    PTL_UV_LAYER& layer = node.uvLayers[0];
    layer.uvMode = 3;
    layer.columns = 2;
    layer.cellCount = 4;
    layer.cellSize = {0.5f, 0.5f};

    PTL_PARTICLE p;
    ResetParticle(p);
    p.life = 2.0f;
    p.windWeight = 2.0f;
    p.windResponse = 1.0f;
    TMatrix34 m = GetIdentityMatrix34();
    m.m[1][3] = 10.0f;
    UpdateParticle(p, node, 1.0f, 0.5f, m, kVec3One, {}, TVector3(0.0f, 0.0f, 4.0f));
    EXPECT_FLOAT_EQ(p.colour.w, (1.0f - 0.5f) * 0.5f);  // transparency curve at t = 0.5, owner alpha 0.5
    EXPECT_FLOAT_EQ(p.position.x, 2.0f * 1.0f / 2.0f);  // the queried force over the weight
    EXPECT_FLOAT_EQ(p.position.z, 4.0f / 2.0f);        // the owner's extra velocity over the weight
    EXPECT_EQ(controller.queries, 1);
    EXPECT_EQ(controller.lastEmitter.y, 10.0f);
    // Mode 3 steps one cell per update, the columns / cells start offset included.
    EXPECT_EQ(p.frameCount, 1u);
    EXPECT_EQ(p.uv[0].x, 0.5f);
    EXPECT_EQ(p.uv[0].y, 0.0f);

    // In the emitter's space no wind applies and the world position follows the emitter.
    node.emitIntParam = 1;
    PTL_PARTICLE local;
    ResetParticle(local);
    local.life = 2.0f;
    UpdateParticle(local, node, 0.5f, 1.0f, m, kVec3One, {}, TVector3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(controller.queries, 1);
    EXPECT_EQ(local.position.z, 0.0f);
    EXPECT_EQ(local.worldPosition.y, 10.0f);
    SetParticleController(previous);
}

// The emitter steps a plain node's pool in a loop of its own, a two-key alpha curve without the
// key search: each particle must come out as the single-particle step makes it, to the bit, for
// particles before, between and past the keys, with keys of no span or out of order, and for
// particles whose life ends within the step.
TEST_F(EmitterTest, APlainPoolStepsAsEachParticleSteppedAlone) {
    const float keyTimes[][2] = {{0.1f, 0.7f}, {0.5f, 0.5f}, {0.7f, 0.1f}, {0.25f, 0.75f}, {0.0f, 1.0f}};
    const float keyValues[2] = {0.2f, 0.9f};
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const auto& times : keyTimes) {
        SCOPED_TRACE(times[1] - times[0]);
        PTL_NODE_DATA node;
        node.emitRate = 20.0f;
        node.emitDuration = 100.0f;
        node.maxParticles = 64;
        node.lifeTime = 100.0f;
        node.speed = 1.5f;
        node.forceValue = 2.0f;
        node.rotationC = TVector3(0.5f, -0.25f, 1.0f);  // a spin
        node.alphaCurve.Set(keyValues, times, 2, kEmitterArea);
        PTL_STEP_PLAN plan;
        MakeParticleStepPlan(plan, node);
        ASSERT_TRUE(plan.plain);
        // The two-key sample against the general key search, at and around the keys.
        for (float x : {-1.0f, 0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f, 2.0f, NAN}) {
            EXPECT_EQ(bits(SampleParticleAlpha(plan, x)), bits(EvaluateFloatKeys(keyValues, times, 2, 0.0f, x))) << x;
        }
        PTL_EMITTER_WORK work;
        ASSERT_TRUE(work.Create(kEmitterArea, node));
        PTL_STEP_INPUT in = Step(0.1f, 1.0f);
        in.alpha = 0.75f;
        in.growth = 0.5f;
        in.ownerScale = TVector4(2.0f, 1.0f, 0.5f, 1.0f);
        for (int i = 0; i < 25; ++i) work.Update(node, in);
        // Ages and lives for every case: before the keys, between, past them, a life ending
        // within the step, a life of 0.
        const float agesAndLives[][2] = {{0.0f, 10.0f}, {2.0f, 5.0f}, {4.0f, 5.0f}, {4.8f, 5.0f}, {1.0f, 0.0f}};
        uint32_t seen = 0;
        for (uint32_t i = 0; i < work.capacity; ++i) {
            if (!work.IsAlive(i)) continue;
            work.store.age[i] = agesAndLives[seen % 5][0];
            work.store.life[i] = agesAndLives[seen % 5][1];
            ++seen;
        }
        ASSERT_GE(seen, 10u);
        std::vector<PTL_PARTICLE> before;
        for (uint32_t i = 0; i < work.capacity; ++i) before.push_back(work.Particle(i));
        in.emitting = false;  // this step only steps
        in.dt = 0.5f;
        work.Update(node, in);

        uint32_t ended = 0, early = 0, between = 0, late = 0;
        for (uint32_t i = 0; i < work.capacity; ++i) {
            if (!before[i].alive) continue;
            PTL_PARTICLE alone = before[i];
            UpdateParticle(alone, node, in.dt, in.alpha, in.emitterMatrix, TVector3(2.0f, 1.0f, 0.5f), {}, {});
            const PTL_PARTICLE p = work.Particle(i);
            if (alone.life <= alone.age) {
                EXPECT_FALSE(p.alive) << i;
                ++ended;
                continue;
            }
            const float t = alone.age / alone.life;
            (t < 0.1f ? early : t < 0.7f ? between : late) += 1;
            ASSERT_TRUE(p.alive) << i;
            const float got[] = {p.age, p.colour.x, p.colour.y, p.colour.z, p.colour.w, p.scale.x, p.scale.y,
                                 p.scale.z, p.position.x, p.position.y, p.position.z, p.worldPosition.x,
                                 p.worldPosition.y, p.worldPosition.z, p.velocity.y, p.rotation.x, p.rotation.w};
            const float want[] = {alone.age, alone.colour.x, alone.colour.y, alone.colour.z, alone.colour.w,
                                  alone.scale.x, alone.scale.y, alone.scale.z, alone.position.x, alone.position.y,
                                  alone.position.z, alone.worldPosition.x, alone.worldPosition.y,
                                  alone.worldPosition.z, alone.velocity.y, alone.rotation.x, alone.rotation.w};
            for (size_t f = 0; f < std::size(got); ++f) EXPECT_EQ(bits(got[f]), bits(want[f])) << i << " field " << f;
        }
        EXPECT_GT(ended, 0u);
        EXPECT_GT(early, 0u);
        EXPECT_GT(between, 0u);
        EXPECT_GT(late, 0u);
        work.Release();
        node.alphaCurve.Release();
    }
}

}  // namespace
}  // namespace varo::test
