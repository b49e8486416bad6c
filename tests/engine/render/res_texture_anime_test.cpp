// The UV animation step of texture packs: scroll modes and their wrap, the step mode, keys that
// chain within a frame, keys that hold, key advance and wrap, stopped animations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/res_texture.h"
#include "tools/texpack/texture_pack_writer.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using test::TexPackKey;

class ResTextureAnimeTest : public ::testing::Test {
protected:
    // One animation "a" of the given keys; the state block is the test's.
    void Load(std::vector<TexPackKey> keys) {
        test::TexPackWriter w;
        w.AddAnim("a", std::move(keys));
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(m_tex.Setup(1 | kResNotOwnedBit, const_cast<uint8_t*>(image.data()),
                                static_cast<uint32_t>(image.size())));
        m_block.assign(m_tex.GetAnimStateSize(), 0);
    }
    TEX_ANIME_STATE& State() { return *reinterpret_cast<TEX_ANIME_STATE*>(m_block.data()); }
    TEX_ANIME_OFFSET& Offset(uint32_t key) {
        return reinterpret_cast<TEX_ANIME_OFFSET*>(m_block.data() + 8)[key];
    }
    void Step(float dt) { m_tex.UpdateAnimation(m_block.data(), dt); }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {1}};
    CResTexture m_tex;
    std::vector<uint8_t> m_block;
};

TexPackKey Key(int16_t duration, uint8_t mode, float speedU, float speedV) {
    TexPackKey k;
    k.duration = duration;
    k.mode = mode;
    k.speedU = speedU;
    k.speedV = speedV;
    return k;
}

TEST_F(ResTextureAnimeTest, ModesMoveTheOffsets) {
    struct Case {
        uint8_t mode;
        float speedU, speedV, startU, dt;
        float u, v;
    };
    const Case kCases[] = {
        {0, 0.5f, 0.0f, 0.9f, 1.0f, -0.6f, 0.0f},  // 0.9 + 0.5 = 1.4, wrapped by -2
        {1, 0.0f, 0.25f, 0.0f, 2.0f, 0.0f, -0.5f},  // v runs against its speed
        {0, -0.5f, 0.0f, -0.75f, 1.0f, 0.75f, 0.0f},  // -1.25 gains 2
        {2, 4.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.0f},  // dt / 4 per step
        {2, 4.7f, 0.5f, 0.0f, 2.0f, 0.5f, 0.0f},  // whole part 4; a whole part of 0 does nothing
        {3, 1.0f, 1.0f, 0.1f, 1.0f, 0.1f, 0.0f},  // other modes change nothing
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " speed " << c.speedU);
        m_tex.Release();
        Load({Key(10, c.mode, c.speedU, c.speedV)});
        Offset(0).u = c.startU;
        Step(c.dt);
        EXPECT_FLOAT_EQ(Offset(0).u, c.u);
        EXPECT_FLOAT_EQ(Offset(0).v, c.v);
        EXPECT_FLOAT_EQ(State().time, c.dt);
        EXPECT_TRUE(m_tex.IsAnimationUpdated());
    }
}

TEST_F(ResTextureAnimeTest, KeysChainHoldAndAdvance) {
    // Key 0 (duration 0) chains into key 1 in the same frame; key 1 lasts 3 frames.
    Load({Key(0, 0, 0.1f, 0.0f), Key(3, 0, 0.2f, 0.0f)});
    Step(1.0f);
    EXPECT_FLOAT_EQ(Offset(0).u, 0.1f);
    EXPECT_FLOAT_EQ(Offset(1).u, 0.2f);
    EXPECT_EQ(State().currentKey, 0);
    Step(2.5f);  // time 3.5 >= 3: past the last key, back to 0 with 0.5 left
    EXPECT_EQ(State().currentKey, 0);
    EXPECT_FLOAT_EQ(State().time, 0.5f);
    EXPECT_FLOAT_EQ(Offset(0).u, 0.1f + 0.1f * 2.5f);

    m_tex.Release();
    Load({Key(2, 0, 0.0f, 0.0f), Key(-1, 0, 0.1f, 0.0f)});
    Step(2.0f);
    EXPECT_EQ(State().currentKey, 1);
    EXPECT_FLOAT_EQ(State().time, 0.0f);
    for (int i = 0; i < 3; ++i) Step(5.0f);  // a negative duration holds the key
    EXPECT_EQ(State().currentKey, 1);
    EXPECT_FLOAT_EQ(State().time, 0.0f);
    EXPECT_FLOAT_EQ(Offset(1).u, 0.5f - 2.0f + 1.0f);  // 1.5 wrapped

    // A negative time restarts at 0; a stopped animation does not move.
    State().time = -4.0f;
    State().currentKey = 0;
    Step(1.0f);
    EXPECT_FLOAT_EQ(State().time, 0.0f);
    State().stopped = 1;
    const std::vector<uint8_t> before = m_block;
    Step(1.0f);
    EXPECT_EQ(m_block, before);

    // A current key past the count (a foreign block) starts from the first key.
    State().stopped = 0;
    State().currentKey = 200;
    Step(1.0f);
    EXPECT_EQ(State().currentKey, 0);
    m_tex.ResetAllAnimations(m_block.data());
    EXPECT_EQ(m_block, std::vector<uint8_t>(m_block.size(), 0));
}

}  // namespace
}  // namespace varo
