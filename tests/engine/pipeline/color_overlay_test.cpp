// Colour overlays: the fold of a phase's overlays (whole take, halfway blend, alpha never
// lowered, layers, skips), the node the hook appends with its frame-memory colour, names and the
// full list.
#include "engine/pipeline/color_overlay.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/foundation/hash.h"
#include "tests/engine/pipeline/screen_effect_test_support.h"

namespace varo {
namespace {

class ColorOverlayTest : public test::NodeRecordingTest {
protected:
    ColorOverlayTest() { EXPECT_TRUE(m_manager.Init({8, 7})); }
    ~ColorOverlayTest() override { m_manager.Term(); }

    COLOR_OBJECT* Add(const char* name, float r, float g, float b, float a, int32_t layer) {
        return m_manager.Add({name, {r, g, b, a}, layer});
    }
    // The colour of the node appended by one hook call, or alpha -1 when none was appended.
    std::array<float, 4> Hook(uint32_t phase) {
        m_unit.nodes.clear();
        EXPECT_FALSE(UpdateColorObjectsHook(phase));
        if (m_unit.nodes.empty()) return {0, 0, 0, -1};
        EXPECT_EQ(m_unit.nodes.size(), 1u);
        EXPECT_EQ(m_unit.nodes[0].callback, kDrawNode<&DrawColorObjectCb>);
        EXPECT_EQ(m_unit.nodes[0].userData, reinterpret_cast<uint64_t>(&m_manager));
        const float* c = reinterpret_cast<const float*>(m_unit.nodes[0].parameter);
        EXPECT_EQ(m_unit.nodes[0].parameter % 16, 0u);
        return {c[0], c[1], c[2], c[3]};
    }

    CColorObjectManager m_manager;
};

TEST_F(ColorOverlayTest, FoldTakesBlendsAndKeepsTheHighestAlpha) {
    struct Case {
        const char* what;
        float first[4];
        float second[4];
        float expected[4];
    };
    const Case cases[] = {
        {"second blends halfway", {1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, {0.5f, 0, 0.5f, 0.5f}},
        {"fainter never lowers alpha", {0, 0, 0, 0.8f}, {1, 1, 1, 0.2f}, {0.2f, 0.2f, 0.2f, 0.8f}},
        {"opaque replaces", {1, 0, 0, 0.5f}, {0, 1, 0, 1.0f}, {0, 1, 0, 1.0f}},
        {"above one replaces as is", {1, 0, 0, 0.5f}, {0, 0, 1, 1.5f}, {0, 0, 1, 1.5f}},
    };
    for (const Case& c : cases) {
        m_manager.Term();
        ASSERT_TRUE(m_manager.Init({8, 7}));
        Add("A", c.first[0], c.first[1], c.first[2], c.first[3], 64);
        Add("B", c.second[0], c.second[1], c.second[2], c.second[3], 64);
        const auto got = Hook(64);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.what << " " << i;
    }
}

TEST_F(ColorOverlayTest, LaterOverlaysBlendOverAnOpaqueOne) {
    Add("A", 1, 0, 0, 1.0f, 128);
    Add("B", 0, 0, 1, 0.25f, 128);
    const auto got = Hook(128);
    EXPECT_FLOAT_EQ(got[0], 0.75f);
    EXPECT_FLOAT_EQ(got[2], 0.25f);
    EXPECT_FLOAT_EQ(got[3], 1.0f);
}

TEST_F(ColorOverlayTest, LayersDisabledAndInvisibleOverlaysAreSkipped) {
    Add("L128", 1, 1, 1, 0.5f, 128);
    Add("L32", 1, 1, 1, 0.5f, 32);
    COLOR_OBJECT* off = Add("Off", 1, 0, 0, 1.0f, 256);
    Add("Zero", 1, 0, 0, 0.0f, 256);
    Add("Negative", 1, 0, 0, -1.0f, 256);
    off->enabled = 0;
    // The layer-32 overlay takes part in none of the three phases the type runs in.
    EXPECT_EQ(Hook(64)[3], -1.0f);
    EXPECT_EQ(Hook(128)[3], 0.5f);
    EXPECT_EQ(Hook(256)[3], -1.0f);  // nothing left: no node
    // A write through the kept pointer shows at the next hook call.
    off->enabled = 1;
    EXPECT_EQ(Hook(256)[0], 1.0f);
}

TEST_F(ColorOverlayTest, NamesKeysAndFullList) {
    COLOR_OBJECT* unnamed = Add(nullptr, 0, 0, 0, 0, 64);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->nameHash, 0u);
    EXPECT_EQ(Add("", 0, 0, 0, 0, 64)->nameHash, 0u);
    COLOR_OBJECT* first = Add("Same", 0, 0, 0, 0.1f, 64);
    COLOR_OBJECT* second = Add("Same", 0, 0, 0, 0.2f, 64);  // both stay
    EXPECT_NE(first, second);
    EXPECT_EQ(m_manager.Find(CalcNameHash("Same")), first);
    EXPECT_EQ(first->enabled, 1);
    EXPECT_EQ(m_manager.Find(CalcNameHash("Missing")), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(Add("Fill", 0, 0, 0, 0, 64), nullptr);
    EXPECT_EQ(Add("Ninth", 0, 0, 0, 0, 64), nullptr);
    EXPECT_EQ(m_manager.GetList().GetCount(), 8);
}

TEST_F(ColorOverlayTest, WithoutManagerOrFrameMemoryNothingIsAppended) {
    Add("A", 1, 0, 0, 0.5f, 64);
    m_manager.Term();
    EXPECT_EQ(GetColorObjectManager(), nullptr);
    EXPECT_EQ(Hook(64)[3], -1.0f);
    ASSERT_TRUE(m_manager.Init({8, 7}));
    Add("A", 1, 0, 0, 0.5f, 64);
    m_alloc.SetFailing(true);
    EXPECT_EQ(Hook(64)[3], -1.0f);
    m_alloc.SetFailing(false);
    EXPECT_EQ(Hook(64)[3], 0.5f);
}

}  // namespace
}  // namespace varo
