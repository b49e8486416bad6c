// The path component over a one-node motion: binding the node and its key range, sampling through
// the two matrices, the nearest point of the path, and the update's blend toward the node until
// the path's end finishes it (a path that does not advance never does).
#include "game/chara/movement/chara_move_nanim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/res_anime.h"
#include "engine/object/component_type.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/chara/movement/chara_move_nanim_peek.h"
#include "tools/assetwriter/anime_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;
using varo::TVector4;

constexpr float kNanimDt = 1.0f / 60.0f;

// Node "rail" of motion "path" runs (0,0,0) -> (10,0,0) -> (10,0,10) over frames 4, 14, 24 and
// turns to yaw 1 on the second leg; node "other" stands still.
class CharaMoveNAnimTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        varo::assetwriter::AnimeSpec spec;
        spec.targets = {"other", "rail"};
        const varo::assetwriter::AnimeCurve moves{.kind = 14, .components = 3, .times = {4, 14, 24},
                                                  .keys = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}};
        const varo::assetwriter::AnimeCurve turns{.kind = 7, .times = {4, 14, 24}, .keys = {{0}, {0}, {1}}};
        const varo::assetwriter::AnimeCurve still{.kind = 14, .components = 3, .times = {0}, .keys = {{1, 2, 3}}};
        spec.motions = {{.name = "idle", .start = 0, .end = 30, .tracks = {{"other", {still}}}},
                        {.name = "path", .start = 0, .end = 30, .tracks = {{"other", {still}}, {"rail", {moves, turns}}}}};
        m_bytes = varo::assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(m_anime.Setup(varo::kAreaNotOwned, m_bytes.data(), static_cast<uint32_t>(m_bytes.size())));
        m_owner = Make("walker");
        m_comp = static_cast<CCharaMoveNAnimComp*>(CCharaMoveNAnimComp::Create(kArea, nullptr, m_owner, nullptr));
        m_owner->PushProperty(m_comp);
        m_comp->Register();
    }
    void TearDown() override {
        m_comp->Detach();
        ObjectSystemTest::TearDown();
    }
    void SetUpPath(float speed, const varo::TMatrix34* base = nullptr) {
        CharaMoveNAnimSetup s{&m_anime, "path"_h, "rail"_h, nullptr, base, speed};
        m_comp->Setup(s);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_comp->SetTimes(kNanimDt, 1.0f);
            if (m_comp->GetEnable()) m_comp->UpdatePhase01();
        }
    }

    std::vector<uint8_t> m_bytes;
    varo::CResAnime m_anime;
    varo::CObject* m_owner = nullptr;
    CCharaMoveNAnimComp* m_comp = nullptr;
};

TEST_F(CharaMoveNAnimTest, ANewComponentWaitsDisabledWithItsConstructionValues) {
    EXPECT_FALSE(m_comp->GetEnable());
    EXPECT_EQ(m_comp->GetMotion(), nullptr);
    EXPECT_FLOAT_EQ(vesk::CharaMoveNAnimCompPeek::GetBlendRate(*m_comp), 0.3f);
    EXPECT_EQ(vesk::CharaMoveNAnimCompPeek::GetLocalOffset(*m_comp).m[1][1], 1.0f);
    EXPECT_STREQ(m_comp->GetComponentType()->GetName(), CCharaMoveNAnimComp::TypeName());
    EXPECT_EQ(m_comp->GetComponentType()->GetPhaseMask(), varo::kPhase01);
    EXPECT_EQ(FindCharaMoveNAnimComp(m_owner), m_comp);
    TVector3 p;
    TVector4 q;
    EXPECT_FALSE(m_comp->SampleAt(p, q, 0.5f));
    EXPECT_FLOAT_EQ(m_comp->FindNearestProgress(), 0.0f);
}

TEST_F(CharaMoveNAnimTest, SetupBindsTheNodeItsKeyRangeAndTheMatrices) {
    varo::TMatrix34 base = varo::MakeRotationYMatrix34(0.0f);
    base.m[1][3] = 5.0f;
    SetUpPath(0.5f, &base);
    EXPECT_EQ(vesk::CharaMoveNAnimCompPeek::GetNodeIndex(*m_comp), 1u);
    EXPECT_EQ(vesk::CharaMoveNAnimCompPeek::GetTrackIndex(*m_comp), 1u);
    EXPECT_EQ(m_comp->GetStartFrame(), 4u);
    EXPECT_EQ(vesk::CharaMoveNAnimCompPeek::GetFrameCount(*m_comp), 20u);
    EXPECT_TRUE(m_comp->IsPathReady());
    TVector3 p;
    TVector4 q;
    varo::TMatrix34 m;
    ASSERT_TRUE(m_comp->SampleAt(p, q, 0.5f, &m));  // frame 14
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_NEAR(m.m[1][3], 5.0f, 1e-4f);
    ASSERT_TRUE(m_comp->SampleAt(p, q, 1.0f));
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
    EXPECT_NEAR(q.y, std::sin(0.5f), 1e-4f);

    // An unknown motion name leaves the track at the motion count: nothing to sample.
    CharaMoveNAnimSetup missing{&m_anime, "nope"_h, "rail"_h, nullptr, nullptr, 0.5f};
    m_comp->Setup(missing);
    EXPECT_EQ(vesk::CharaMoveNAnimCompPeek::GetTrackIndex(*m_comp), 2u);
    EXPECT_FALSE(m_comp->IsPathReady());
    EXPECT_FALSE(m_comp->SampleAt(p, q, 0.5f));
    // The node without a track in the motion: not ready either.
    CharaMoveNAnimSetup noNode{&m_anime, "idle"_h, "rail"_h, nullptr, nullptr, 0.5f};
    m_comp->Setup(noNode);
    EXPECT_FALSE(m_comp->IsPathReady());
}

TEST_F(CharaMoveNAnimTest, TheNearestProgressIsTheFootOnTheNearestLeg) {
    SetUpPath(0.0f);
    struct Case {
        TVector3 at;
        float progress;
    };
    const Case cases[] = {
        {TVector3(5.0f, 0.0f, 3.0f), 0.25f},  // beside the first leg's middle
        {TVector3(10.5f, 0.0f, 5.0f), 0.75f},  // beside the second leg's middle
        {TVector3(0.0f, 0.0f, 0.0f), 0.0f},  // at the start
        {TVector3(20.0f, 0.0f, 30.0f), 1.0f},  // beyond the end: the end key
    };
    for (const Case& c : cases) {
        m_owner->SetLocalPos(c.at);
        EXPECT_NEAR(m_comp->FindNearestProgress(), c.progress, 1e-4f) << c.at.x << " " << c.at.z;
    }
    m_owner->SetLocalPos(TVector3(5.0f, 0.0f, 3.0f));
    m_comp->StartFromNearest();
    EXPECT_TRUE(m_comp->GetEnable());
    EXPECT_NEAR(m_comp->GetProgress(), 0.25f, 1e-4f);
}

TEST_F(CharaMoveNAnimTest, TheUpdateBlendsTowardTheNodeAndFinishesAtTheEnd) {
    SetUpPath(1.0f);  // the whole path in one second
    m_owner->SetLocalRotXYZ(TVector3(0.0f, 0.0f, 0.0f));
    m_comp->SetEnable(true);
    Frames(1);
    // One frame: progress 1/60 (frame 4 + 1/3), the position 0.3 of the way there.
    EXPECT_NEAR(m_comp->GetProgress(), kNanimDt, 1e-6f);
    EXPECT_NEAR(m_owner->GetLocalPos().x, 0.3f * (20.0f * kNanimDt * 10.0f / 10.0f), 1e-4f);
    EXPECT_EQ(m_owner->GetLocalRot().w, 10.0f);
    Frames(40);  // on the second leg the yaw follows the node's turn
    EXPECT_GT(m_owner->GetLocalRot().y, 0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(m_comp->GetProgress(), 1.0f);
    EXPECT_FALSE(m_comp->GetEnable());
    EXPECT_GT(m_owner->GetLocalPos().z, 5.0f);

    // A path whose progress does not advance never finishes.
    SetUpPath(0.0f);
    m_comp->SetEnable(true);
    Frames(300);
    EXPECT_TRUE(m_comp->GetEnable());
    EXPECT_FLOAT_EQ(m_comp->GetProgress(), 0.0f);
    EXPECT_NEAR(m_owner->GetLocalPos().x, 0.0f, 1e-3f);
    m_comp->ClearProgress();
    m_comp->Finish();
    EXPECT_FALSE(m_comp->GetEnable());
}

// An owner whose rotation is a quaternion has its yaw read from it and written back as angles.
TEST_F(CharaMoveNAnimTest, AQuaternionOwnerRotationIsReadAndWrittenBackAsAngles) {
    SetUpPath(0.0f);
    m_comp->SetProgress(1.0f);  // the node's yaw is 1 there
    m_comp->SetProgressSpeed(0.0f);
    m_owner->SetLocalRot(TVector4(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)));  // yaw 0.5
    m_comp->SetEnable(true);
    m_comp->SetTimes(kNanimDt, 1.0f);
    m_comp->UpdatePhase01();
    EXPECT_EQ(m_owner->GetLocalRot().w, 10.0f);
    EXPECT_NEAR(m_owner->GetLocalRot().y, 0.5f + 0.3f * 0.5f, 1e-4f);
}

TEST_F(CharaMoveNAnimTest, ALongStepBlendsTheWholeWayAndNoFurther) {
    SetUpPath(0.0f);
    m_owner->SetLocalPos(TVector3(0.0f, 0.0f, 4.0f));
    m_comp->SetBlendRate(0.9f);
    m_comp->SetEnable(true);
    m_comp->SetTimes(0.25f, 1.0f);  // 15 frames' worth: the blend would be 13.5
    m_comp->UpdatePhase01();
    EXPECT_NEAR(m_owner->GetLocalPos().z, 0.0f, 1e-5f);
    m_comp->UpdatePhase01();
    EXPECT_NEAR(m_owner->GetLocalPos().z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace vesk
