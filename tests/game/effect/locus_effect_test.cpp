// Locus effect data: "m_locusInfo" replaces the whole record, the colours move x, y and z only,
// and a character's locus monitor owns no list until something is registered.
#include "game/effect/locus_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/effect/locus_effect_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class LocusEffectTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

TEST_F(LocusEffectTest, TheRecordIsSetWholeAndItsColoursByTheirThreeFloats) {
    varo::CObject* object = Make("locus_fx");
    auto* locus = dynamic_cast<CLocusEffectComponent*>(
        varo::CreateRegisteredObject(object, kArea, "CLocusEffectComponent"_h));
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(locus->m_locusInfo.colorDark.y, 1.0f);
    EXPECT_EQ(locus->m_locusInfo.extra2, 1.0f);
    EXPECT_EQ(locus->m_locusInfo.keepLength, 0u);

    LOCUS_INFO source;
    source.max_len = 3.0f;
    source.extra2 = 2.0f;
    source.keepLength = 1;
    const varo::PropertyDesc* whole = CLocusEffectComponent::PropertyTable()->Find("m_locusInfo"_h);
    ASSERT_NE(whole, nullptr);
    ASSERT_TRUE(whole->m_copyIn(whole, locus, &source, sizeof source, 0));
    EXPECT_EQ(locus->m_locusInfo.max_len, 3.0f);
    EXPECT_EQ(locus->m_locusInfo.extra2, 2.0f);  // unreflected members come along
    EXPECT_EQ(locus->m_locusInfo.keepLength, 1u);

    LOCUS_INFO& info = locus->m_locusInfo;
    info.colorMiddle.pad = 7.0f;
    const varo::PropertyDesc* middle = LOCUS_INFO::PropertyTable()->Find("Color Middle"_h);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(LOCUS_INFO::PropertyTable()->GetAt(0)->m_offset, 48u);  // "max_len" first
    const float rgbw[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (const uint32_t length : {0u, 16u}) {
        ASSERT_TRUE(middle->m_copyIn(middle, &info, rgbw, length, 0));
        EXPECT_EQ(info.colorMiddle.z, 0.3f);
        EXPECT_EQ(info.colorMiddle.pad, 7.0f) << length;  // bytes 28-31 untouched
    }
    float out[4] = {0.0f, 0.0f, 0.0f, 9.0f};
    ASSERT_TRUE(middle->m_copyOut(middle, &info, out, 0, 0));
    EXPECT_EQ(out[1], 0.2f);
    EXPECT_EQ(out[3], 9.0f);
}

TEST_F(LocusEffectTest, AMonitorWithoutRegistrationsOwnsNoList) {
    varo::CObject* chara = Make("locus_chara");
    auto* monitor = dynamic_cast<CLocusMonitorComponent*>(
        varo::CreateRegisteredObject(chara, kArea, "CLocusMonitorComponent"_h));
    ASSERT_NE(monitor, nullptr);
    EXPECT_FALSE(monitor->GetList().IsCreated());
    const REGIST_INFO cleared;
    EXPECT_EQ(cleared.id, -1);
}

// A trail between two plain objects (their own transforms stand for the bones), stepped by hand.
class LocusTrailTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        LocusRenderer::Get().Reset();
        tip = MakeObject("locus_tip");
        base = MakeObject("locus_base");
        Fresh("locus_holder");
    }
    // A new locus object for the next trail.
    void Fresh(const char* name) {
        holder = MakeObject(name);
        locus = dynamic_cast<CLocusEffectComponent*>(
            varo::CreateRegisteredObject(holder, 7, "CLocusEffectComponent"_h));
        ASSERT_NE(locus, nullptr);
    }
    void TearDown() override {
        LocusRenderer::Get().Reset();
        ObjectPhysicsFixture::TearDown();
    }
    bool Start(uint32_t points, const LOCUS_INFO& info = {}) {
        return locus->Init(7, points, 4, tip->GetSearchHandle(), 0, base->GetSearchHandle(), 0, info, {});
    }
    // One frame: the tip at x, fed or not.
    void Frame(float x, bool fed = true) {
        tip->SetLocalPos(varo::TVector3(x, 0.0f, 0.0f));
        base->SetLocalPos(varo::TVector3(x, 1.0f, 0.0f));
        if (fed) locus->Resume({});
        locus->SetTimes(1.0f / 60.0f, 1.0f);
        locus->UpdatePhase04();
        locus->UpdatePhase08();
    }
    bool Deleted() const { return holder->HasFlag(varo::kObjectPendingDelete); }
    varo::CObject* holder = nullptr;
    varo::CObject* tip = nullptr;
    varo::CObject* base = nullptr;
    CLocusEffectComponent* locus = nullptr;
};

TEST_F(LocusTrailTest, SamplesAreTakenOnlyAfterAFarEnoughMoveFromTheLastStoredOne) {
    struct Case {
        float step;
        uint32_t samplesAfterSixFrames;
    };
    // The first frame stores the start; 0.3 units a frame reach the threshold every second frame.
    for (const Case c : {Case{0.0f, 1}, Case{0.3f, 3}, Case{0.4f, 6}}) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(Start(16));
        for (int frame = 0; frame < 6; ++frame) Frame(c.step * frame);
        EXPECT_EQ(locus->GetSampleCount(), c.samplesAfterSixFrames);
    }
}

TEST_F(LocusTrailTest, TheCurvesRunThroughTheSamplesAndARecordIsPushedEachFrame) {
    LOCUS_INFO info;
    info.max_len = 100.0f;
    ASSERT_TRUE(Start(16, info));
    for (int frame = 0; frame < 4; ++frame) Frame(0.5f * frame);
    ASSERT_EQ(locus->GetSampleCount(), 4u);
    ASSERT_EQ(locus->GetCurvePointCount(), 3u * 4u + 1u);
    const varo::TVector4* a = vesk::LocusEffectComponentPeek::GetCurveA(*locus);
    EXPECT_NEAR(a[0].x, 0.0f, 1e-4f);  // oldest first
    EXPECT_NEAR(a[12].x, 1.5f, 1e-4f);
    EXPECT_NEAR(a[6].x, 0.75f, 0.05f);
    EXPECT_NEAR(locus->GetCurveB()[6].y, 1.0f, 1e-4f);
    const LocusRenderer& renderer = LocusRenderer::Get();
    ASSERT_GE(renderer.GetCount(), 1u);
    const LocusDrawNode& last = renderer.GetRecord(renderer.GetCount() - 1);
    EXPECT_EQ(last.pointCount, 13u);
    EXPECT_EQ(last.layer, 40u);
    EXPECT_FALSE(renderer.HasLayerFrom(40));
    EXPECT_TRUE(renderer.HasLayerFrom(39));

    // Two samples: the step itself, back from the newest by i / subdivisions, oldest first.
    Fresh("locus_two");
    ASSERT_TRUE(Start(16, info));
    Frame(0.0f);
    Frame(0.5f);
    ASSERT_EQ(locus->GetCurvePointCount(), 4u);
    EXPECT_NEAR(vesk::LocusEffectComponentPeek::GetCurveA(*locus)[3].x, 0.5f, 1e-5f);
    EXPECT_NEAR(vesk::LocusEffectComponentPeek::GetCurveA(*locus)[0].x, 0.125f, 1e-5f);
}

// A blade turning a quarter round the origin (edge A at radius 1, edge B at 3): the points
// between its two positions lie on the arcs round the pivot, not on the chords; a blade moved
// without turning (or whose lines meet past its tips) has no pivot of its own and keeps the one
// found before, or, with none yet, goes straight.
TEST(LocusArc, PointsBetweenTwoBladePositionsLieOnTheArcsRoundWhereTheBladesLinesMeet) {
    const varo::TVector3 oldA(1, 0, 0), oldB(3, 0, 0), newA(0, 1, 0), newB(0, 3, 0);
    LocusArcPivot pivot;
    struct Case {
        float t;
        varo::TVector3 a;
        varo::TVector3 b;
    };
    const float h = std::sqrt(0.5f);
    for (const Case c : {Case{0.0f, oldA, oldB}, Case{0.5f, {h, h, 0}, {3 * h, 3 * h, 0}}, Case{1.0f, newA, newB},
                         Case{1.0f / 3.0f, {std::cos(0.5236f), std::sin(0.5236f), 0}, {3 * std::cos(0.5236f), 3 * std::sin(0.5236f), 0}}}) {
        SCOPED_TRACE(c.t);
        varo::TVector3 a, b;
        InterpolateLocusArc(oldA, oldB, newA, newB, c.t, pivot, a, b);
        EXPECT_NEAR(a.x, c.a.x, 1e-4f);
        EXPECT_NEAR(a.y, c.a.y, 1e-4f);
        EXPECT_NEAR(b.x, c.b.x, 1e-4f);
        EXPECT_NEAR(b.y, c.b.y, 1e-4f);
        EXPECT_NEAR(a.z, 0.0f, 1e-5f);
    }
    ASSERT_EQ(pivot.valid, 1);
    EXPECT_NEAR(varo::LengthVec3(pivot.a), 0.0f, 1e-4f);

    // A plain shift: with the turn's pivot cached, the points turn round it still (the cached
    // pivot at the origin puts the shifted blade's middle point at radius ~1.8); without one the
    // shift is straight.
    const varo::TVector3 shiftA(1, 1, 0), shiftB(3, 1, 0);
    varo::TVector3 a, b;
    InterpolateLocusArc(oldA, oldB, shiftA, shiftB, 0.5f, pivot, a, b);
    EXPECT_GT(varo::LengthVec3(varo::SubVec3(a, varo::TVector3(1, 0.5f, 0))), 0.01f);
    LocusArcPivot none;
    InterpolateLocusArc(oldA, oldB, shiftA, shiftB, 0.5f, none, a, b);
    EXPECT_EQ(none.valid, 0);
    EXPECT_NEAR(a.x, 1.0f, 1e-5f);
    EXPECT_NEAR(a.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.x, 3.0f, 1e-5f);
    // Lines that meet past the tips (the edges swapped their sides) give no pivot either.
    InterpolateLocusArc(oldA, oldB, varo::TVector3(0, 3, 0), varo::TVector3(0, 1, 0), 0.5f, none, a, b);
    EXPECT_EQ(none.valid, 0);
}

// A trail of two samples on a turning blade draws its short stretch along the arcs.
TEST_F(LocusTrailTest, ATwoSampleTrailOfATurningBladeFollowsTheArc) {
    LOCUS_INFO info;
    info.max_len = 100.0f;
    ASSERT_TRUE(Start(16, info));
    auto at = [&](const varo::TVector3& a, const varo::TVector3& b) {
        tip->SetLocalPos(a);
        base->SetLocalPos(b);
        locus->Resume({});
        locus->SetTimes(1.0f / 60.0f, 1.0f);
        locus->UpdatePhase04();
        locus->UpdatePhase08();
    };
    at({1, 0, 0}, {3, 0, 0});
    at({0, 1, 0}, {0, 3, 0});
    ASSERT_EQ(locus->GetCurvePointCount(), 4u);
    const varo::TVector4* a = vesk::LocusEffectComponentPeek::GetCurveA(*locus);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::hypot(a[i].x, a[i].y), 1.0f, 1e-4f);
        EXPECT_NEAR(std::hypot(locus->GetCurveB()[i].x, locus->GetCurveB()[i].y), 3.0f, 1e-4f);
    }
    EXPECT_NEAR(a[3].y, 1.0f, 1e-5f);  // the newest sample last

    // A third sample rounds the bend: the middle one, inside the arc, goes half the way (a frame
    // of a 60 Hz step) to the arc's point through its neighbours; a slow frame leaves it.
    for (const float dt : {1.0f / 60.0f, 2.0f / 60.0f}) {
        SCOPED_TRACE(dt);
        Fresh(dt < 0.02f ? "locus_bend" : "locus_bend_slow");
        ASSERT_TRUE(Start(16, info));
        const varo::TVector3 as[3] = {{1, 0, 0}, {0.6f, 0.6f, 0}, {0, 1, 0}};
        for (const varo::TVector3& p : as) {
            tip->SetLocalPos(p);
            base->SetLocalPos(varo::ScaleVec3(p, 3.0f));
            locus->Resume({});
            locus->SetTimes(dt, 1.0f);
            locus->UpdatePhase04();
        }
        ASSERT_EQ(locus->GetSampleCount(), 3u);
        const varo::TVector4 middle = vesk::LocusEffectComponentPeek::GetSampleA(*locus, 1);
        const float expected = dt < 0.02f ? 0.6f + (std::sqrt(0.5f) - 0.6f) * 0.5f : 0.6f;
        EXPECT_NEAR(middle.x, expected, 1e-4f);
        EXPECT_NEAR(middle.y, expected, 1e-4f);
    }
}

TEST_F(LocusTrailTest, AnUnfedTrailFadesOverItsVanishTimeOrGoesAtOnceWithoutOne) {
    LOCUS_INFO info;
    info.max_len = 5.0f;
    info.vanishTime = 0.5f;
    ASSERT_TRUE(Start(16, info));
    Frame(0.0f);
    Frame(0.5f, false);
    EXPECT_FALSE(Deleted());
    EXPECT_NEAR(locus->GetAlpha(), 1.0f - (1.0f / 60.0f) / 0.5f, 1e-5f);
    for (int frame = 0; frame < 40 && !Deleted(); ++frame) Frame(0.5f, false);
    EXPECT_TRUE(Deleted());

    Fresh("locus_holder_2");
    ASSERT_TRUE(Start(16));  // vanish time 0
    Frame(0.0f);
    EXPECT_FALSE(Deleted());
    Frame(0.0f, false);
    EXPECT_TRUE(Deleted());
}

TEST_F(LocusTrailTest, TwoPointsNeverDrawAndFewerAreRefused) {
    EXPECT_FALSE(Start(1));
    EXPECT_FALSE(Start(0));
    Frame(0.0f);
    EXPECT_EQ(locus->GetSampleCount(), 0u);  // a refused trail does not sample, and goes
    EXPECT_TRUE(Deleted());
    Fresh("locus_pair");
    ASSERT_TRUE(Start(2));
    Frame(0.0f);
    Frame(1.0f);
    EXPECT_EQ(locus->GetSampleCount(), 2u);
    EXPECT_TRUE(Deleted());
    EXPECT_EQ(LocusRenderer::Get().GetCount(), 0u);
}

class LocusMonitorTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        // The fixture's areas stay; the monitor's list area is added to them.
        varo::IAllocator* areas[varo::kAreaCount] = {};
        for (uint32_t id = 0; id < varo::kAreaCount; ++id) areas[id] = varo::GetAllocator(static_cast<uint8_t>(id));
        areas[CLocusMonitorComponent::kListArea] = &listMemory;
        varo::InstallAllocatorTable(areas);
        chara = MakeObject("monitor_chara");
        ASSERT_NE(chara, nullptr);
        monitor = dynamic_cast<CLocusMonitorComponent*>(
            varo::CreateRegisteredObject(chara, 7, "CLocusMonitorComponent"_h));
        ASSERT_NE(monitor, nullptr);
    }
    uint32_t Effect(const char* name) { return MakeObject(name)->GetSearchHandle(); }
    static void End(uint32_t handle) {
        varo::FindObjectBySearchHandle(handle)->RequestDelete();
        varo::FlushPendingDeletes();
    }
    varo::test::TestAllocator listMemory{"LOCUS_MONITOR"};
    varo::CObject* chara = nullptr;
    CLocusMonitorComponent* monitor = nullptr;
};

TEST_F(LocusMonitorTest, AFifthLiveRegistrationIsIgnoredUntilAnEndedOneIsPruned) {
    uint32_t handles[5] = {};
    const char* names[5] = {"fx0", "fx1", "fx2", "fx3", "fx4"};
    for (uint32_t i = 0; i < 5; ++i) {
        handles[i] = Effect(names[i]);
        monitor->Register(0, handles[i], 100 + i, -1);
    }
    ASSERT_TRUE(monitor->Init());
    EXPECT_EQ(monitor->GetList().GetCount(), 4u);
    CLocusMonitorComponent::Query query{104};
    EXPECT_FALSE(monitor->Find(query));
    EXPECT_EQ(query.companionHandle, 0u);  // the fifth was never kept

    End(handles[1]);
    monitor->Register(0, handles[4], 104, -1);
    EXPECT_EQ(monitor->GetList().GetCount(), 4u);
    query = {104};
    EXPECT_FALSE(monitor->Find(query));  // the key path answers false even with a handle
    EXPECT_EQ(query.companionHandle, handles[4]);
    query = {101};
    monitor->Find(query);
    EXPECT_EQ(query.companionHandle, 0u);
}

TEST_F(LocusMonitorTest, ALiveEntryIsKeptADeadOneReplacedAndSecondKeysFindTheirEntry) {
    const uint32_t first = Effect("first");
    const uint32_t second = Effect("second");
    monitor->Register(0, first, 7, -1);
    monitor->Register(0, second, 7, -1);  // the first still lives: kept
    CLocusMonitorComponent::Query query{7};
    monitor->Find(query);
    EXPECT_EQ(query.companionHandle, first);

    End(first);
    query = {7};
    monitor->Find(query);  // both gone: the entry is removed
    EXPECT_EQ(query.companionHandle, 0u);
    EXPECT_EQ(monitor->GetList().GetCount(), 0u);
    monitor->Register(0, second, 7, -1);
    query = {7};
    monitor->Find(query);
    EXPECT_EQ(query.companionHandle, second);

    const uint32_t locus = Effect("locus");
    monitor->Register(locus, 0, 9, 3);
    query = {0, 3};
    ASSERT_TRUE(monitor->Find(query));
    EXPECT_EQ(query.key, 9u);
    EXPECT_EQ(query.locusHandle, locus);
    End(locus);
    const uint32_t again = Effect("again");
    monitor->Register(again, 0, 11, 3);  // same second key, its effect gone: replaced
    query = {0, 3};
    ASSERT_TRUE(monitor->Find(query));
    EXPECT_EQ(query.key, 11u);
    EXPECT_EQ(query.locusHandle, again);
}

}  // namespace
}  // namespace vesk
