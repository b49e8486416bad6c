// The footprint list: a full list drops new footprints, ageing removes only the leading expired
// entries, a lifetime of 0 keeps none, and the fade rises to 1 at the fade point and falls to 0 at
// both ends of a footprint's life, with fade points of 0 and 1 kept inside; the frame phase ages
// and copies, the quads follow their entries (and an atlas entry's rectangle), and the draw makes
// one indexed draw of the copy. The projection: its defaults, the light-space projection around
// the camera, the screen-space draw queued only with a visible projection, and a projected
// effect's block bound at its object's draws.
#include "game/effect/projection_effect_state.h"

#include "game/effect/proj_eff_data.h"
#include "engine/object/property/property.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/component.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/res_texture.h"
#include "game/effect/proj_eff_data.h"
#include "tests/engine/pipeline/screen_effect_test_support.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/peek/game/effect/projection_effect_state_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {

class FootprintListTest : public testing::Test {
protected:
    void TearDown() override { state.Release(); }
    static FOOTPRINT_ENTRY Footprint(float age, uint32_t texture) {
        FOOTPRINT_ENTRY entry;
        entry.age = age;
        entry.textureIndex = texture;
        return entry;
    }
    // The pack the writer builds, set up from a copy in the footprint area (which the pack frees).
    static bool LoadPack(varo::test::TexPackWriter& writer, varo::CResTexture& pack) {
        const auto bytes = writer.Build();
        void* data = varo::AllocateFromAllocator(bytes.size(), ProjectionEffectState::kFootprintArea, {16, 0});
        if (data == nullptr) return false;
        std::memcpy(data, bytes.data(), bytes.size());
        return pack.Setup(ProjectionEffectState::kFootprintArea, data, static_cast<uint32_t>(bytes.size()));
    }
    varo::test::TestAllocator memory{"FOOTPRINTS"};
    varo::test::AllocatorTableScope area{&memory, {ProjectionEffectState::kFootprintArea}};
    ProjectionEffectState state;
};

TEST_F(FootprintListTest, AgeingDropsOnlyLeadingExpiredEntriesAndAFullListDropsNewOnes) {
    ASSERT_TRUE(state.Init(3));
    EXPECT_TRUE(state.AddEntry(Footprint(0.2f, 1)));
    EXPECT_TRUE(state.AddEntry(Footprint(2.0f, 2)));  // older, behind a younger one
    EXPECT_TRUE(state.AddEntry(Footprint(0.0f, 3)));
    EXPECT_FALSE(state.AddEntry(Footprint(0.0f, 4)));
    state.AgeFootprints(0.6f, 1.0f);
    ASSERT_EQ(state.GetCount(), 3u);  // the first is not expired yet: the one behind it waits
    state.AgeFootprints(0.3f, 1.0f);
    ASSERT_EQ(state.GetCount(), 1u);
    EXPECT_EQ(state.GetEntries()[0].textureIndex, 3u);
    EXPECT_NEAR(state.GetEntries()[0].age, 0.9f, 1e-5f);
    EXPECT_TRUE(state.AddEntry(Footprint(0.0f, 5)));
    EXPECT_EQ(state.GetEntries()[1].textureIndex, 5u);
    state.AgeFootprints(0.1f, 0.0f);  // no lifetime: nothing is kept
    EXPECT_EQ(state.GetCount(), 0u);
}

TEST_F(FootprintListTest, AFootprintTakesItsFootsTextureOnMarkedGroundOnly) {
    ASSERT_TRUE(state.Init(4));
    varo::test::TexPackWriter writer;
    writer.AddImage("foot_02", 4, 4);  // "foot_01" is missing from this pack
    varo::CResTexture pack;
    ASSERT_TRUE(LoadPack(writer, pack));
    varo::TMatrix44 turn{};  // a quarter turn about the vertical: x becomes -z, z becomes x
    turn.m[0][2] = -1.0f;
    turn.m[1][1] = 1.0f;
    turn.m[2][0] = 1.0f;
    turn.m[3][3] = 1.0f;
    const varo::TVector3 at(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(state.AddFootprint(turn, at, 0x0001, 0, &pack));  // ground without footprints
    EXPECT_FALSE(state.AddFootprint(turn, at, 0x0080, 2, &pack));  // no third foot
    EXPECT_FALSE(state.AddFootprint(turn, at, 0x0080, 0, nullptr));  // no pack
    ASSERT_TRUE(state.AddFootprint(turn, at, 0x0080, 1, &pack));
    ASSERT_TRUE(state.AddFootprint(turn, at, 0x8000, 0, &pack));
    ASSERT_EQ(state.GetCount(), 2u);
    const FOOTPRINT_ENTRY& e = state.GetEntries()[0];
    EXPECT_EQ(e.textureIndex, 0u);
    EXPECT_EQ(state.GetEntries()[1].textureIndex, 0u);  // the missing name reads as the first image
    EXPECT_FLOAT_EQ(e.rows[0][2], -1.5f);
    EXPECT_FLOAT_EQ(e.rows[1][1], 0.15f);
    EXPECT_FLOAT_EQ(e.rows[2][0], 1.2f);
    EXPECT_FLOAT_EQ(e.rows[0][3], 1.0f);
    EXPECT_FLOAT_EQ(e.rows[2][3], 3.0f);
    EXPECT_EQ(e.mask, 0x0080u);

    // Laid on ground and turned: the z axis follows the facing, the y axis the ground normal.
    state.ClearFootprints();
    const varo::TVector3 twice(2.0f, 2.0f, 2.0f);
    ASSERT_TRUE(state.AddFootprintOriented(twice, varo::TVector3(1, 0, 0), varo::TVector3(0, 1, 0), at, 0x80, 1, &pack));
    ASSERT_TRUE(state.AddFootprintOriented(twice, varo::TVector3(0, 0, 1), varo::TVector3(0, 0, 4), at, 0x80, 1, &pack));
    const FOOTPRINT_ENTRY& flat = state.GetEntries()[0];
    EXPECT_NEAR(flat.rows[2][0], 2.4f, 1e-5f);
    EXPECT_NEAR(flat.rows[2][2], 0.0f, 1e-5f);
    EXPECT_NEAR(flat.rows[1][1], 0.3f, 1e-5f);
    const FOOTPRINT_ENTRY& wall = state.GetEntries()[1];
    EXPECT_NEAR(wall.rows[1][2], 0.3f, 1e-5f);
    EXPECT_NEAR(wall.rows[1][1], 0.0f, 1e-5f);
    EXPECT_NEAR(wall.rows[0][0], 3.0f, 1e-5f);  // the tilt's own axis stays

    // The manager's tuning values set by name decide the ground bits and the size.
    using varo::operator""_h;
    state.ClearFootprints();
    const varo::PropertyDescTable* tuning = CProjEffManager::PropertyTable();
    CProjEffManager& manager = GetProjEffManager();
    const CProjEffManager saved = manager;
    const uint32_t bits = 0x0001;
    const varo::TVector3 size(1.0f, 1.0f, 3.0f);
    ASSERT_TRUE(tuning->SetRawByHash("m_footStepGroundBit"_h, &manager, &bits, sizeof bits));
    ASSERT_TRUE(tuning->SetRawByHash("m_baseFootSize"_h, &manager, &size, sizeof size));
    EXPECT_FALSE(state.AddFootprint(turn, at, 0x0080, 1, &pack));
    EXPECT_TRUE(state.AddFootprint(turn, at, 0x0001, 1, &pack));
    manager = saved;
    ASSERT_EQ(state.GetCount(), 1u);
    EXPECT_FLOAT_EQ(state.GetEntries()[0].rows[2][0], 3.0f);
}

TEST_F(FootprintListTest, TheFadePeaksAtTheFadePointAndEndsAtZero) {
    struct Case {
        float age, fadePoint, fade;
    };
    for (const Case c : {Case{0.25f, 0.25f, 1.0f}, Case{0.0f, 0.25f, 0.0f}, Case{1.0f, 0.25f, 0.0f},
                         Case{0.625f, 0.25f, 0.75f}, Case{1e-4f, 0.0f, 1.0f}, Case{0.5f, 1.0f, 0.75f},
                         Case{2.0f, 0.25f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.age << " at " << c.fadePoint);
        EXPECT_NEAR(FootprintFade(c.age, 1.0f, c.fadePoint), c.fade, 1e-3f);
    }
    EXPECT_EQ(FootprintFade(0.5f, 0.0f, 0.5f), 0.0f);
}

TEST_F(FootprintListTest, AnAtlasFootprintSpansItsRectangleAndAWholeImageTheTexture) {
    varo::test::TexPackWriter writer;
    writer.AddImage("atlas", 8, 8);
    writer.AddRect("foot_01", 0, 4, 0, 4, 4);  // the right half of the top row
    varo::CResTexture pack;
    ASSERT_TRUE(LoadPack(writer, pack));
    using varo::operator""_h;
    FOOTPRINT_ENTRY entries[2];
    entries[0].textureIndex = pack.FindTextureIndex("foot_01"_h);
    entries[1].textureIndex = pack.FindTextureIndex("atlas"_h);
    FOOTPRINT_VERTEX vertices[8];
    uint32_t indices[12];
    BuildFootprintGeometry(entries, 2, FOOTPRINT_SETTINGS{}, 0.0f, vertices, indices, &pack);
    float lo[2][2] = {{9, 9}, {9, 9}}, hi[2][2] = {{-9, -9}, {-9, -9}};
    for (int e = 0; e < 2; ++e) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 2; ++k) {
                lo[e][k] = std::min(lo[e][k], vertices[e * 4 + c].texcoord[k]);
                hi[e][k] = std::max(hi[e][k], vertices[e * 4 + c].texcoord[k]);
            }
        }
    }
    EXPECT_FLOAT_EQ(lo[0][0], 0.5f);
    EXPECT_FLOAT_EQ(hi[0][0], 1.0f);
    EXPECT_FLOAT_EQ(lo[0][1], 0.0f);
    EXPECT_FLOAT_EQ(hi[0][1], 0.5f);
    EXPECT_FLOAT_EQ(lo[1][0], 0.0f);
    EXPECT_FLOAT_EQ(hi[1][0], 1.0f);
    EXPECT_FLOAT_EQ(hi[1][1], 1.0f);
}

TEST(ProjectionMatricesTest, TheProjectionCoversTheSquareAroundTheCameraReferenceFromAbove) {
    ProjectionEffectState state;
    state.Reset();
    const LSPSM_PARAMS& params = vesk::ProjectionEffectStatePeek::GetLspsmParams(state);
    EXPECT_EQ(params.flag, 0u);
    EXPECT_FLOAT_EQ(params.direction.y, 1.0f);
    const float defaults[7] = {15.0f, 2.0f, 30.0f, 5.0f, 8.0f, -1.0f, 10.0f};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(params.p[i], defaults[i]) << i;
    EXPECT_FLOAT_EQ(state.GetMatrices().lightSpace.m[2][2], 1.0f);
    EXPECT_EQ(state.GetVisibleCount(0) + state.GetVisibleCount(1), 0u);

    PROJECTION_CAMERA camera;
    camera.view = state.GetMatrices().viewProjection;  // identity
    camera.projection = camera.view;
    camera.ref = varo::TVector3(10.0f, 2.0f, -4.0f);
    camera.distance = 6.0f;
    const PROJECTION_MATRICES m = BuildProjectionMatrices(camera, params);
    struct Case {
        varo::TVector3 at;
        float x, y;  // |clip x|, |clip y|
    };
    const float h = params.p[2];
    for (const Case& c : {Case{camera.ref, 0.0f, 0.0f}, Case{{10.0f + h, 2.0f, -4.0f}, 1.0f, 0.0f},
                          Case{{10.0f, 2.0f, -4.0f - h}, 0.0f, 1.0f}, Case{{10.0f, 9.0f, -4.0f}, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
        varo::TVector4 clip;
        varo::MulMatrix44Vec4(clip, m.lightSpace, varo::TVector4(c.at.x, c.at.y, c.at.z, 1.0f));
        EXPECT_NEAR(std::fabs(clip.x), c.x, 1e-4f);
        EXPECT_NEAR(std::fabs(clip.y), c.y, 1e-4f);
        EXPECT_NEAR(clip.w, 1.0f, 1e-6f);
        EXPECT_LE(std::fabs(clip.z), 1.0f);  // within the depth range: up to distance + P7 above
    }
    // Values not yet written by a map keep the default square.
    LSPSM_PARAMS unset;
    for (float& p : unset.p) p = 0.0f;
    EXPECT_FLOAT_EQ(BuildProjectionMatrices(camera, unset).lightProjection.m[0][0], 1.0f / 30.0f);
    // Height orders depth: the higher point is nearer the projection's eye.
    varo::TVector4 low, high;
    varo::MulMatrix44Vec4(low, m.lightSpace, varo::TVector4(10.0f, 0.0f, -4.0f, 1.0f));
    varo::MulMatrix44Vec4(high, m.lightSpace, varo::TVector4(10.0f, 5.0f, -4.0f, 1.0f));
    EXPECT_LT(high.z, low.z);
}

class FootprintFrameTest : public testing::Test {
protected:
    FootprintFrameTest() { EXPECT_TRUE(state.Init(4)); }
    ~FootprintFrameTest() override { state.Release(); }
    varo::test::TestAllocator memory{"FOOTPRINT_FRAMES"};
    varo::test::AllocatorTableScope area{&memory, {ProjectionEffectState::kFootprintArea}};
    ProjectionEffectState& state = ProjectionEffectState::Get();
};

TEST_F(FootprintFrameTest, ThePhaseAgesWhenEnabledAndTheDrawCopyKeepsItsFrame) {
    FOOTPRINT_ENTRY entry;
    entry.textureIndex = 1;
    ASSERT_TRUE(state.AddEntry(entry));
    FOOTPRINT_SETTINGS settings;
    settings.lifetime = 1.0f;
    ProjectionEffectsPhase(varo::kPhase04, 0.25f, settings);
    EXPECT_NEAR(state.GetEntries()[0].age, 0.25f, 1e-6f);
    ProjectionEffectsPhase(varo::kPhase08, 0.25f, settings);  // the frame start copies, it does not age
    ASSERT_EQ(state.GetDrawCount(), 1u);
    EXPECT_NEAR(state.GetDrawEntries()[0].age, 0.25f, 1e-6f);
    ASSERT_TRUE(state.AddEntry(entry));
    EXPECT_EQ(state.GetDrawCount(), 1u);  // a later footprint waits for the next frame's copy

    settings.enabled = false;
    ProjectionEffectsPhase(varo::kPhase04, 5.0f, settings);
    EXPECT_EQ(state.GetCount(), 2u);
    ProjectionEffectsPhase(varo::kPhase08, 0.0f, settings);
    EXPECT_EQ(state.GetDrawCount(), 0u);
    EXPECT_FALSE(QueueFootprintDraw(nullptr));
}

TEST(FootprintGeometryTest, QuadsFollowTheEntryRowsWithTheLiftAndTheFade) {
    FOOTPRINT_ENTRY entries[2];
    for (FOOTPRINT_ENTRY& e : entries) {
        e.rows[0][0] = 2.0f;  // x axis scaled by 2
        e.rows[1][1] = 1.0f;
        e.rows[2][2] = 4.0f;  // z axis scaled by 4
        e.rows[0][3] = 10.0f;  // position (10, 1, -3)
        e.rows[1][3] = 1.0f;
        e.rows[2][3] = -3.0f;
    }
    entries[1].age = 0.25f;
    FOOTPRINT_SETTINGS settings;
    settings.lifetime = 1.0f;
    settings.fadePoint = 0.25f;
    FOOTPRINT_VERTEX vertices[8];
    uint32_t indices[12];
    BuildFootprintGeometry(entries, 2, settings, kFootprintLift, vertices, indices);
    EXPECT_FLOAT_EQ(vertices[0].position[0], 9.0f);
    EXPECT_FLOAT_EQ(vertices[0].position[1], 1.0f + kFootprintLift);
    EXPECT_FLOAT_EQ(vertices[0].position[2], -5.0f);
    EXPECT_FLOAT_EQ(vertices[2].position[0], 11.0f);
    EXPECT_FLOAT_EQ(vertices[2].position[2], -1.0f);
    EXPECT_FLOAT_EQ(vertices[0].fade[0], 0.0f);  // a new footprint has not appeared yet
    EXPECT_FLOAT_EQ(vertices[4].fade[0], 1.0f);  // full at the fade point
    const uint32_t expected[12] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(indices[i], expected[i]) << i;
}

class FootprintDrawTest : public varo::test::DrawContextTest {
protected:
    ~FootprintDrawTest() override { state.Release(); }
    // One table replaces another: the draw context's areas with the footprint area added.
    varo::test::AllocatorTableScope area{&m_alloc, {1, 2, 3, ProjectionEffectState::kFootprintArea, 9, 41, 42, 43, 44, 45, 46}};
    ProjectionEffectState& state = ProjectionEffectState::Get();
    // The state a caller draws in, which a draw must give back.
    void SetCallerState() {
        using varo::operator""_h;
        m_context->SetProgram(m_program);
        m_context->SetTechnique("twin"_h, 0);
        m_deferred->ClearLog();
    }
    void ExpectCallerState() {
        using varo::operator""_h;
        EXPECT_EQ(m_context->GetTechniqueHash(), "twin"_h);
        EXPECT_EQ(m_context->GetProgram(), m_program);
        EXPECT_EQ(m_context->GetRenderStateDepth(), 0u);
    }
};

TEST_F(FootprintDrawTest, TheProjectionDrawsOneStripOnlyWithAVisibleProjectionAndItsProgram) {
    using varo::operator""_h;
    ASSERT_TRUE(state.Init(4));
    state.Reset();
    EXPECT_FALSE(QueueProjectionDraw(varo::GetCurrentDeviceUnit()));  // nothing projected this frame
    DrawProjection(m_context.get(), 0, 0);  // no "Effect_Projection_SS" in this library
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDraw), 0u);
    ASSERT_TRUE(state.ResolveProjectionProgram("DrawTest"_h));
    SetCallerState();
    DrawProjection(m_context.get(), 0, 0);
    EXPECT_GE(Log().Count(plat::gfx::CommandOp::kDraw), 1u);
    ExpectCallerState();
}

TEST_F(FootprintDrawTest, AProjectedEffectsDrawBindsItsBlockAtSlot12ForTypes0And1Only) {
    using varo::operator""_h;
    CProjEffData data;
    data.UpdateParams();
    const uint32_t particleDraw[8] = {"particleObjOnRender"_h};
    data.effectType = static_cast<CProjEffData::PROJ_EFF_TYPE>(2);
    EXPECT_TRUE(data.OnQuery(particleDraw, m_context.get(), 1));  // answered, nothing bound
    using Ctx = varo::CDrawContext;
    EXPECT_EQ(m_context->GetUniformBlockSlot(Ctx::kStagePixel, CProjEffData::kBlockSlot)->m_pBuffer, nullptr);
    data.effectType = CProjEffData::kScreenSpaceSecond;
    EXPECT_TRUE(data.OnQuery(particleDraw, m_context.get(), 1));
    for (uint32_t stage : {Ctx::kStageVertex, Ctx::kStagePixel}) {
        const Ctx::UniformBlockSlot* slot = m_context->GetUniformBlockSlot(stage, CProjEffData::kBlockSlot);
        ASSERT_NE(slot, nullptr);
        EXPECT_NE(slot->m_pBuffer, nullptr) << stage;
        EXPECT_EQ(slot->m_byteSize, 32u) << stage;
    }
    const uint32_t other[8] = {"somethingElse"_h};
    EXPECT_FALSE(data.OnQuery(other, m_context.get(), 1));
}

TEST_F(FootprintDrawTest, OneIndexedDrawOverTheFrameCopyAndNoneWithoutTheProgram) {
    using varo::operator""_h;
    ASSERT_TRUE(state.Init(4));
    EXPECT_EQ(state.GetFootprintProgram(), nullptr);  // this library has no footprint effect
    ASSERT_TRUE(state.AddEntry({}));
    ASSERT_TRUE(state.AddEntry({}));
    ProjectionEffectsPhase(varo::kPhase08, 0.0f, FOOTPRINT_SETTINGS{});
    DrawFootprints(m_context.get(), 0, 0);
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), 0u);

    ASSERT_TRUE(state.ResolveFootprintProgram("DrawTest"_h));
    SetCallerState();
    DrawFootprints(m_context.get(), 0, 0);
    ASSERT_GE(Log().Count(plat::gfx::CommandOp::kDrawIndexed), 1u);
    for (const plat::gfx::Command& c : Log())
        if (c.op == plat::gfx::CommandOp::kDrawIndexed) EXPECT_EQ(c.args[0], 12u);  // six per footprint
    ExpectCallerState();
}

// The footprints are drawn the tuning's "m_footStepBias" above the ground they were left on, as
// the tuning stood when the draw was queued.
TEST_F(FootprintDrawTest, FootprintsAreDrawnTheTuningsBiasAboveTheirGround) {
    using varo::operator""_h;
    ASSERT_TRUE(state.Init(4));
    ASSERT_TRUE(state.ResolveFootprintProgram("DrawTest"_h));
    FOOTPRINT_ENTRY entry{};
    entry.rows[0][0] = entry.rows[1][1] = entry.rows[2][2] = 1.0f;
    entry.rows[1][3] = 1.0f;  // on the ground at height 1
    ASSERT_TRUE(state.AddEntry(entry));
    ProjectionEffectsPhase(varo::kPhase08, 0.0f, FOOTPRINT_SETTINGS{});
    CProjEffManager& tuning = GetProjEffManager();
    const float saved = tuning.m_footStepBias;
    tuning.m_footStepBias = 0.25f;
    varo::test::NodeRecordingUnit unit;
    unit.BeginFrame();
    ASSERT_TRUE(QueueFootprintDraw(&unit));
    ASSERT_EQ(unit.nodes.size(), 1u);
    tuning.m_footStepBias = saved;  // a later write does not reach this frame's draw
    DrawFootprints(m_context.get(), 0, 0);
    // The quad's vertices are the buffer the draw binds.
    bool found = false;
    for (const plat::gfx::Command& c : Log()) {
        if (c.op != plat::gfx::CommandOp::kSetVertexBuffers) continue;
        for (const plat::gfx::LoggedObject& bound : Log().Objects(c)) {
            const auto* buffer = static_cast<const plat::gfx::Resource*>(bound.object);
            if (buffer == nullptr || bound.type != plat::gfx::ObjectType::kBuffer) continue;
            const uint8_t* bytes = buffer->GetBytes(0);
            for (uint64_t at = 0; bytes != nullptr && at + sizeof(FOOTPRINT_VERTEX) <= buffer->GetByteSize();
                 at += sizeof(FOOTPRINT_VERTEX)) {
                FOOTPRINT_VERTEX v;
                std::memcpy(&v, bytes + at, sizeof v);
                found = found || v.position[1] == 1.25f;
            }
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vesk
