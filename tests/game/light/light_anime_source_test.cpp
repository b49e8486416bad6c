// Light-animation sources over ".q7la" animation resources: the animations in name-hash order
// with their frames, every curve of the animation evaluated into a value that names its track's
// property and its element, and nothing from a resource that is not loaded or not a light file.
#include "game/light/light_anime_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/file/res_base.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_anime.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/anime_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using varo::assetwriter::AnimeCurve;
using varo::assetwriter::AnimeSpec;

AnimeSpec LightFile(const char* tag) {
    AnimeSpec spec;
    spec.tag = tag;
    AnimeCurve noise{.times = {0, 30, 60}, .keys = {{1}, {3}, {1}}};
    AnimeCurve green{.subIndex = 1, .times = {0}, .keys = {{0.25}}};
    AnimeCurve colour{.components = 3, .subIndex = 2, .times = {0, 10}, .keys = {{0, 0, 0}, {1, 2, 3}}};
    spec.motions = {{.name = "flicker", .start = 0, .end = 60, .rate = 30, .tracks = {{"mapLampNoiseSpeed", {noise}}}},
                    {.name = "dim", .start = 5, .end = 15, .rate = 20,
                     .tracks = {{"mapAmbient", {green}}, {"lightColor", {colour}}}}};
    return spec;
}

class LightAnimeSourceTest : public ::testing::Test {
protected:
    // The file set up as a loaded animation resource of the test's.
    varo::CResAnime& Load(const char* tag) {
        m_bytes = varo::assetwriter::WriteAnime(LightFile(tag)).Emit(false);
        EXPECT_TRUE(m_anime.Setup(varo::kResNotOwnedBit, m_bytes.data(), static_cast<uint32_t>(m_bytes.size())));
        return m_anime;
    }
    void TearDown() override {
        m_source.Unbind();
        m_anime.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {7}};
    std::vector<uint8_t> m_bytes;
    varo::CResAnime m_anime;
    CLightAnimeResource m_source;
};

TEST_F(LightAnimeSourceTest, AnimationsComeInHashOrderAndEvaluateEveryCurveIntoItsPropertyAndElement) {
    m_source.Bind(&Load("Q7LA"), "lamp.q7la"_h);
    EXPECT_EQ(m_anime.GetRefCount(), 1u);
    ASSERT_TRUE(m_source.IsLoaded());
    ASSERT_EQ(m_source.GetAnimeCount(), 2u);
    const uint32_t* hashes = m_source.GetAnimeHashes();
    ASSERT_NE(hashes, nullptr);
    EXPECT_TRUE(std::is_sorted(hashes, hashes + 2));
    const uint32_t dim = hashes[0] == "dim"_h ? 0 : 1;
    const uint32_t flicker = 1 - dim;
    EXPECT_EQ(hashes[flicker], "flicker"_h);
    const LIGHT_ANIME_CLIP clip = m_source.GetClip(dim);
    EXPECT_EQ(clip.startFrame, 5);
    EXPECT_EQ(clip.endFrame, 15);
    EXPECT_EQ(clip.frameRate, 20);

    LIGHT_ANIME_VALUE values[4];
    ASSERT_EQ(m_source.Evaluate(flicker, 15.0f, values, 4), 1u);
    EXPECT_EQ(values[0].id, "mapLampNoiseSpeed"_h);
    EXPECT_FLOAT_EQ(values[0].value[0], 2.0f);
    EXPECT_EQ(values[0].flag, 0);
    m_source.Evaluate(flicker, 90.0f, values, 4);
    EXPECT_FLOAT_EQ(values[0].value[0], 1.0f);  // held at the end
    ASSERT_EQ(m_source.Evaluate(dim, 5.0f, values, 4), 2u);
    EXPECT_EQ(values[0].id, "mapAmbient"_h);
    EXPECT_FLOAT_EQ(values[0].value[0], 0.25f);
    EXPECT_EQ(values[0].flag, 1);
    EXPECT_EQ(values[1].id, "lightColor"_h);
    EXPECT_FLOAT_EQ(values[1].value[1], 1.0f);  // frame 5: half way from 0 to 2
    EXPECT_EQ(values[1].value[3], 0.0f);
    EXPECT_EQ(values[1].flag, 2);
    EXPECT_EQ(m_source.Evaluate(dim, 10.0f, values, 1), 1u);  // no more than the room
    EXPECT_EQ(m_source.Evaluate(2, 10.0f, values, 4), 0u);  // no such animation

    // The controller plays it by name and steps it through the file's frames.
    LightAnimeCtrl ctrl;
    ctrl.Init();
    ASSERT_TRUE(ctrl.SetResource(&m_source));
    ASSERT_TRUE(ctrl.Play("flicker"_h));
    ctrl.Step(0.5f);
    ASSERT_EQ(ctrl.GetValueCount(), 1u);
    EXPECT_FLOAT_EQ(ctrl.GetValue(0).value[0], 2.0f);
    ctrl.ClearResource();
    EXPECT_FALSE(m_source.IsBound());  // the last holder let go of the file
    EXPECT_EQ(m_anime.GetRefCount(), 0u);
}

TEST_F(LightAnimeSourceTest, AnotherKindOfAnimationFileOrNoFilePlaysNothing) {
    m_source.Bind(&Load("Q7CM"), "camera.q7cm"_h);
    EXPECT_FALSE(m_source.IsLoaded());
    EXPECT_EQ(m_source.GetAnimeCount(), 0u);
    EXPECT_EQ(m_source.GetAnimeHashes(), nullptr);
    LIGHT_ANIME_VALUE value;
    EXPECT_EQ(m_source.Evaluate(0, 0.0f, &value, 1), 0u);
    LightAnimeCtrl ctrl;
    ctrl.Init();
    ctrl.SetResource(&m_source);
    EXPECT_FALSE(ctrl.Play("flicker"_h));
    ctrl.ClearResource();

    varo::CResAnime empty;
    m_source.Bind(&empty, "empty.q7la"_h);
    EXPECT_FALSE(m_source.IsLoaded());
    m_source.Unbind();
    EXPECT_EQ(empty.GetRefCount(), 0u);
    EXPECT_EQ(RequestLightAnimeSource(nullptr), nullptr);
    EXPECT_EQ(RequestLightAnimeSource(""), nullptr);
}

}  // namespace
}  // namespace vesk
