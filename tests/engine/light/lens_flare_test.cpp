// The lens flare's per-frame update by value: element placement along the sun-to-centre line,
// size, rotation, fades, the stops that leave no flare, guards against non-finite data, the
// texture lookup and the two-query occlusion history.
#include "engine/light/lens_flare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/render/device/render_device.h"
#include "engine/render/res_texture.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

constexpr float kTol = 1e-5f;

// The camera sits at the origin looking down -z with a 90-degree square view, so a point
// (x, y, -d) lands on screen at (x / d, y / d).
class LensFlareUpdate : public ::testing::Test {
protected:
    LensFlareUpdate() : m_areas(&m_alloc, {1, 2, 3, 7}) {
        SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), nullptr});
        m_camera.SetEye(TVector3(0.0f, 0.0f, 0.0f));
        m_camera.SetRef(TVector3(0.0f, 0.0f, -1.0f));
        m_camera.SetNear(1.0f);
        m_camera.SetFar(100000.0f);
        m_camera.SetFov(1.5707964f);
        m_camera.SetAspect(1.0f);
        m_camera.UpdateView();
        m_camera.UpdateProjection();
        m_frame.camera = &m_camera;
        m_frame.targetWidth = 200.0f;
        m_frame.targetHeight = 100.0f;
        m_flare.m_pFlarePack = Pack({"ring", "glow"});
        m_flare.SetupElements();
    }
    ~LensFlareUpdate() override {
        for (auto& pack : m_packs) pack->Release();
        SetRenderDeviceObjects({});
    }

    CResTexture* Pack(std::vector<std::string> names) {
        test::TexPackWriter w;
        for (const std::string& name : names) w.AddImage(name, 4, 4);
        const std::vector<uint8_t> image = w.Build();
        void* data = AllocateFromAllocator(image.size(), 1, {16, 0});
        std::memcpy(data, image.data(), image.size());
        auto& pack = m_packs.emplace_back(std::make_unique<CResTexture>());
        EXPECT_TRUE(pack->Setup(1, data, static_cast<uint32_t>(image.size())));
        return pack.get();
    }
    // The sun direction that puts the sun at (t, s) on screen.
    void PlaceSun(float t, float s) {
        const float d = (CLensFlare::kSunDistance + 1.0f) / CLensFlare::kSunDistance;
        m_flare.m_sunDir[0] = t * d;
        m_flare.m_sunDir[1] = s * d;
        m_flare.m_sunDir[2] = -1.0f;
    }
    CLensFlare::LANS_FLARE_PARAM& Element(uint32_t i, float width, float height, float distance) {
        CLensFlare::LANS_FLARE_PARAM& e = m_flare.m_elements[i];
        e.width = width;
        e.height = height;
        e.distance = distance;
        e.color = TVector4(0.5f, 0.25f, 1.0f, 0.8f);
        return e;
    }
    static bool AllFinite(const CLensFlare& flare) {
        for (const auto& e : flare.m_elements)
            for (const auto& v : e.vertex)
                for (float f : v)
                    if (!std::isfinite(f)) return false;
        return true;
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_areas;
    plat::gfx::Device m_device;
    std::vector<std::unique_ptr<CResTexture>> m_packs;
    CCamera m_camera;
    LensFlareFrame m_frame;
    CLensFlare m_flare;
};

TEST_F(LensFlareUpdate, ElementsLieOnTheLineFromTheSunThroughTheCentre) {
    PlaceSun(0.5f, 0.25f);
    m_flare.flare_center_pos = {0.1f, -0.05f};
    m_flare.flare_distanceRate = 0.5f;
    m_flare.flare_enable = 0.5f;
    Element(0, 40.0f, 20.0f, 0.0f);
    Element(1, 40.0f, 20.0f, 2.0f);  // with rate 0.5: on the centre
    Element(2, 10.0f, 10.0f, 4.0f);  // beyond the centre, mirrored
    EXPECT_FLOAT_EQ(m_flare.Update(0.1f, m_frame), 1.0f);
    ASSERT_EQ(m_flare.m_sunInView, 1);

    const float dx = 0.4f, dy = 0.3f, b = 0.5f;  // sun minus centre
    const float g = 1.0f / (b + 1.0f);
    const struct {
        uint32_t i;
        float x, y;
    } kPositions[] = {{0, 0.5f, 0.25f}, {1, 0.1f, -0.05f}, {2, 0.5f - 2 * dx, 0.25f - 2 * dy}};
    for (const auto& p : kPositions) {
        const auto& e = m_flare.m_elements[p.i];
        EXPECT_NEAR(e.screenPos[0], p.x, kTol) << p.i;
        EXPECT_NEAR(e.screenPos[1], p.y, kTol) << p.i;
    }
    const auto& e = m_flare.m_elements[0];
    EXPECT_NEAR(e.halfSize[0], 40.0f * g, kTol);
    EXPECT_NEAR(e.halfSize[1], 20.0f * g, kTol);
    // Corners (-,+) (-,-) (+,+) (+,-) of half the half-size, in pixels of a 200 x 100 target.
    const float ex = 0.5f * 40.0f * g * 2.0f / 200.0f, ey = 0.5f * 20.0f * g * 2.0f / 100.0f;
    const float kCorners[4][2] = {{-ex, ey}, {-ex, -ey}, {ex, ey}, {ex, -ey}};
    const float kUv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_NEAR(e.vertex[v][0], 0.5f + kCorners[v][0], kTol) << v;
        EXPECT_NEAR(e.vertex[v][1], 0.25f + kCorners[v][1], kTol) << v;
        EXPECT_EQ(e.vertex[v][2], 0.0f);
        EXPECT_EQ(e.vertex[v][3], 1.0f);
        EXPECT_EQ(e.vertex[v][4], kUv[v][0]);
        EXPECT_EQ(e.vertex[v][5], kUv[v][1]);
        EXPECT_EQ(e.vertex[v][6], 0.5f);
        EXPECT_EQ(e.vertex[v][8], 1.0f);
        // colour alpha x visibility x fade (h = B x "flare_fade" = 0.5) x "flare_enable"
        EXPECT_NEAR(e.vertex[v][9], 0.8f * 0.5f * 0.5f, kTol) << v;
    }
    // The occlusion test square: 10 pixels each way around the sun, at its depth.
    EXPECT_NEAR(m_flare.m_occlusionRect[0], 0.5f - 0.05f, kTol);
    EXPECT_NEAR(m_flare.m_occlusionRect[1], 0.25f - 0.1f, kTol);
    EXPECT_NEAR(m_flare.m_occlusionRect[2], 0.5f + 0.05f, kTol);
    EXPECT_NEAR(m_flare.m_occlusionRect[3], 0.25f + 0.1f, kTol);
    EXPECT_GT(m_flare.m_sunDepth, 0.99f);
    EXPECT_LT(m_flare.m_sunDepth, 1.0f);
}

TEST_F(LensFlareUpdate, FadesByDistanceFromTheCentreAndNearTheEdge) {
    Element(0, 8, 8, 0).isCenterFlare = false;
    Element(1, 8, 8, 0).isCenterFlare = true;
    const struct {
        float t, fade, range;
        float plain, center;
    } kCases[] = {
        {0.25f, 1.0f, 0.1f, 0.25f, 0.75f},  // h = B x fade
        {0.6f, 2.0f, 0.1f, 1.0f, 0.0f},  // h capped at 1: a centre flare is gone
        {0.95f, 1.0f, 0.1f, 0.5f * 0.95f, 0.05f},  // within the fade range of the edge
        {0.999f, 0.5f, 0.2f, 0.0025f, 0.5005f},  // at the fade end
        {0.95f, 1.0f, -0.5f, 0.95f, 0.05f},  // a negative range has no ramp
    };
    for (const auto& c : kCases) {
        PlaceSun(c.t, 0.0f);
        m_flare.flare_fade = c.fade;
        m_flare.flare_fadeRange = c.range;
        m_flare.Update(0.0f, m_frame);
        ASSERT_EQ(m_flare.m_sunInView, 1) << c.t;
        EXPECT_NEAR(m_flare.m_elements[0].alpha, c.plain, 1e-4f) << c.t << " " << c.range;
        EXPECT_NEAR(m_flare.m_elements[1].alpha, c.center, 1e-4f) << c.t << " " << c.range;
        EXPECT_TRUE(AllFinite(m_flare));
    }
    // No range and the sun exactly at the fade end: 0 / 0 must not reach the vertices.
    PlaceSun(0.75f, 0.0f);
    m_flare.Update(0.0f, m_frame);
    m_flare.flare_fadeEnd = m_flare.m_elements[0].screenPos[0];
    m_flare.flare_fadeRange = 0.0f;
    m_flare.Update(0.0f, m_frame);
    ASSERT_EQ(m_flare.m_sunInView, 1);
    EXPECT_EQ(m_flare.m_elements[0].alpha, 0.0f);
    EXPECT_TRUE(AllFinite(m_flare));
}

TEST_F(LensFlareUpdate, RotationFollowsTheCameraOrSpinsOrStaysUpright) {
    PlaceSun(0.0f, 0.5f);
    Element(0, 20, 10, 0).isCameraRot = true;
    Element(1, 20, 10, 0).rotSpeed = 2.0f;  // radians per second after set-up
    Element(2, 20, 10, 0).rotation = 1.0f;
    m_flare.Update(0.25f, m_frame);
    EXPECT_NEAR(m_flare.m_elements[0].rotation, 0.0f, kTol);  // straight up: atan2 - pi/2
    EXPECT_NEAR(m_flare.m_elements[1].rotation, 0.5f, kTol);
    EXPECT_EQ(m_flare.m_elements[2].rotation, 0.0f);
    m_flare.Update(0.25f, m_frame);
    EXPECT_NEAR(m_flare.m_elements[1].rotation, 1.0f, kTol);
    // A quarter turn swaps the quad's extents: corner (-hx/2, hy/2) goes to (-hy/2, -hx/2).
    PlaceSun(-0.5f, 0.0f);
    m_flare.Update(0.0f, m_frame);
    const auto& e = m_flare.m_elements[0];
    EXPECT_NEAR(e.rotation, 3.14159265f / 2.0f, kTol);
    EXPECT_NEAR(e.vertex[0][0], -0.5f - 0.5f * e.halfSize[1] * 2.0f / 200.0f, kTol);
    EXPECT_NEAR(e.vertex[0][1], -0.5f * e.halfSize[0] * 2.0f / 100.0f, kTol);
}

TEST_F(LensFlareUpdate, NoFlareWhenTheSunIsOffScreenCentredOrThereIsNothingToDrawWith) {
    const struct {
        const char* what;
        float t, s;
        void (*change)(CLensFlare&, LensFlareFrame&);
    } kCases[] = {
        // The view comes from the camera's derived rotation, whose rounding puts a sun straight
        // ahead a hair off (0, 0): the flare centre is put exactly where it lands.
        {"sun on the centre", 0.0f, 0.0f,
         [](CLensFlare& f, LensFlareFrame& fr) {
             const TVector3& ref = fr.camera->GetRef();
             const float d = CLensFlare::kSunDistance;
             const TVector4 sun(ref.x + d * f.m_sunDir[0], ref.y + d * f.m_sunDir[1], ref.z + d * f.m_sunDir[2], 1.0f);
             TVector4 eye, clip;
             MulMatrix44Vec4(eye, fr.camera->GetView(), sun);
             MulMatrix44Vec4(clip, fr.camera->GetProjectionMatrix(), eye);
             f.flare_center_pos = CVector2{clip.x / clip.w, clip.y / clip.w};
         }},
        {"beyond the fade end in x", 1.01f, 0.0f, nullptr},
        {"beyond the fade end in y", 0.0f, -1.01f, nullptr},
        {"behind the camera", 0.3f, 0.3f, [](CLensFlare& f, LensFlareFrame&) { f.m_sunDir[2] = 1.0f; }},
        {"no camera", 0.3f, 0.3f, [](CLensFlare&, LensFlareFrame& fr) { fr.camera = nullptr; }},
        {"no pack", 0.3f, 0.3f, [](CLensFlare& f, LensFlareFrame&) { f.m_pFlarePack = nullptr; }},
        {"disabled", 0.3f, 0.3f, [](CLensFlare& f, LensFlareFrame&) { f.flare_enable = 0.0f; }},
        {"no target size", 0.3f, 0.3f, [](CLensFlare&, LensFlareFrame& fr) { fr.targetWidth = 0.0f; }},
        {"NaN direction", 0.3f, 0.3f, [](CLensFlare& f, LensFlareFrame&) { f.m_sunDir[0] = std::nanf(""); }},
    };
    for (const auto& c : kCases) {
        CLensFlare flare = m_flare;
        LensFlareFrame frame = m_frame;
        flare.m_sunInView = 1;
        const float d = (CLensFlare::kSunDistance + 1.0f) / CLensFlare::kSunDistance;
        flare.m_sunDir[0] = c.t * d;
        flare.m_sunDir[1] = c.s * d;
        flare.m_sunDir[2] = -1.0f;
        flare.m_elements[0].width = 5.0f;
        if (c.change != nullptr) c.change(flare, frame);
        flare.Update(0.1f, frame);
        EXPECT_EQ(flare.m_sunInView, 0) << c.what;
        EXPECT_EQ(flare.m_elements[0].halfSize[0], 0.0f) << c.what;  // elements untouched
    }
}

TEST_F(LensFlareUpdate, DataThatWouldMakeInfinitiesHidesTheElementInstead) {
    PlaceSun(0.5f, 0.5f);
    Element(0, 1e38f, 1e38f, 0).rotSpeed = 1.0f;
    Element(1, 8, 8, std::numeric_limits<float>::infinity());
    Element(2, 8, 8, 0).rotSpeed = 1.0f;
    Element(3, 8, 8, 0);
    m_flare.flare_fade = std::nanf("");
    m_flare.Update(std::numeric_limits<float>::infinity(), m_frame);
    ASSERT_EQ(m_flare.m_sunInView, 1);
    EXPECT_TRUE(AllFinite(m_flare));
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(m_flare.m_elements[i].vertex[v][9], 0.0f) << i;
    EXPECT_EQ(m_flare.m_elements[2].rotation, 0.0f);
}

TEST_F(LensFlareUpdate, TexturesAreLookedUpOnceAndUnknownNamesDropTheElement) {
    PlaceSun(0.5f, 0.5f);
    m_flare.m_elements[0].texName = "glow";
    m_flare.m_elements[1].texName = "missing";
    m_flare.m_elements[2].texName = "";
    m_flare.SetupElements();
    EXPECT_EQ(m_flare.m_elements[0].texIndex, CLensFlare::kNoTexture);
    m_flare.Update(0.0f, m_frame);
    EXPECT_EQ(m_flare.m_elements[0].texIndex, 1);
    EXPECT_TRUE(CLensFlare::IsDrawable(m_flare.m_elements[0]));
    EXPECT_EQ(m_flare.m_elements[1].texNameHash, 0u);
    EXPECT_EQ(m_flare.m_elements[1].texIndex, CLensFlare::kNoTexture);
    EXPECT_FALSE(CLensFlare::IsDrawable(m_flare.m_elements[1]));
    EXPECT_FALSE(CLensFlare::IsDrawable(m_flare.m_elements[2]));
    // A later pack is not consulted for an index already found.
    m_flare.m_pFlarePack = Pack({"glow"});
    m_flare.Update(0.0f, m_frame);
    EXPECT_EQ(m_flare.m_elements[0].texIndex, 1);
}

TEST_F(LensFlareUpdate, AFoundIndexSurvivesTheFrameCopyUntilTheNameOrThePackChanges) {
    PlaceSun(0.5f, 0.5f);
    m_flare.m_elements[0].texName = "glow";
    m_flare.m_elements[1].texName = "ring";
    m_flare.SetupElements();
    m_flare.Update(0.0f, m_frame);
    ASSERT_EQ(m_flare.m_elements[0].texIndex, 1);
    ASSERT_EQ(m_flare.m_elements[1].texIndex, 0);

    // The light data's group never looks its names up; the copy keeps what was found.
    CLensFlare source;
    source.m_elements[0].texName = "glow";
    source.m_elements[1].texName = "other";
    source.SetupElements();
    CLensFlare::CopyLightParams(&m_flare, &source);
    EXPECT_EQ(m_flare.m_elements[0].texIndex, 1);
    EXPECT_EQ(m_flare.m_elements[1].texIndex, CLensFlare::kNoTexture);  // another name

    // The same pack again keeps the index; another pack sends it back to be looked up there.
    CResTexture* const first = m_flare.m_pFlarePack;
    m_flare.SetHeader(first, 1.0f, nullptr);
    EXPECT_EQ(m_flare.m_elements[0].texIndex, 1);
    m_flare.SetHeader(Pack({"glow"}), 1.0f, nullptr);
    EXPECT_EQ(m_flare.m_elements[0].texIndex, CLensFlare::kNoTexture);
    m_flare.Update(0.0f, m_frame);
    EXPECT_EQ(m_flare.m_elements[0].texIndex, 0);
}

// Query ids 5 and 6 stand in the two slots; the reader answers by id.
struct FakeQueries {
    std::map<uint32_t, uint64_t> samples;
    std::vector<uint32_t> reads;
    static bool Read(uint32_t id, uint64_t* out, void* user) {
        auto* self = static_cast<FakeQueries*>(user);
        self->reads.push_back(id);
        const auto it = self->samples.find(id);
        if (it == self->samples.end()) return false;
        *out = it->second;
        return true;
    }
};

TEST_F(LensFlareUpdate, OcclusionReadsTheQueryIssuedTwoUpdatesEarlier) {
    FakeQueries queries;
    queries.samples = {{5, 50}, {6, 400}};
    m_frame.readQuery = &FakeQueries::Read;
    m_frame.queryUser = &queries;
    m_flare.m_querySlot[0] = 5;
    m_flare.m_querySlot[1] = 6;
    m_flare.flare_block = true;
    PlaceSun(0.3f, 0.3f);
    Element(0, 8, 8, 0);
    const struct {
        float visibility;
        uint8_t toggle, history;
    } kSteps[] = {
        {0.0f, 0, 0},  // the sun was not in view before
        {1.0f, 1, 0},  // both queries not yet issued: no read
        {1.0f, 0, 1}, {4.0f, 1, 2},  // slot 1 (issued two updates ago); 400 samples: 4, not clamped
        {0.5f, 0, 3}, {4.0f, 1, 2},
    };
    for (uint32_t n = 0; n < std::size(kSteps); ++n) {
        EXPECT_FLOAT_EQ(m_flare.Update(0.0f, m_frame), kSteps[n].visibility) << n;
        EXPECT_EQ(m_flare.m_queryToggle, kSteps[n].toggle) << n;
        EXPECT_EQ(m_flare.m_queryHistory, kSteps[n].history) << n;
    }
    EXPECT_EQ(queries.reads, (std::vector<uint32_t>{6, 5, 6}));
    EXPECT_NEAR(m_flare.m_elements[0].vertex[0][9], 0.8f * 4.0f * std::sqrt(0.18f), 1e-4f);

    // A missing query leaves the flare visible; clearing the block flag resets the history.
    queries.samples.clear();
    EXPECT_FLOAT_EQ(m_flare.Update(0.0f, m_frame), 1.0f);
    m_flare.flare_block = false;
    EXPECT_FLOAT_EQ(m_flare.Update(0.0f, m_frame), 1.0f);
    EXPECT_EQ(m_flare.m_queryToggle, 0);
    EXPECT_EQ(m_flare.m_queryHistory, 0);
}

}  // namespace
}  // namespace varo
