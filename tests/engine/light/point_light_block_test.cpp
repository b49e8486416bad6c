// Point-light blocks of models: the view codes that bind nothing, the empty block or the nearest
// four; the near search's fade in and out, its full slots, stale lights, a missing camera; the
// bytes of the block it binds; a block that could not be made.
#include "engine/light/point_light_block.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/camera/camera.h"
#include "engine/foundation/math.h"
#include "engine/model/render_event.h"
#include "engine/object/fixed_names.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class PointLightBlockTest : public testing::Test {
protected:
    PointLightBlockTest() {
        plat::gfx::CreateFactory(&m_factory);
        SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), m_factory});
        m_previousPool = SetPointLightPool(&m_pool);
        m_previousCamera = SetCurrentCamera(&m_camera);
    }
    ~PointLightBlockTest() override {
        SetCurrentCamera(m_previousCamera);
        SetPointLightPool(m_previousPool);
        m_pool.Term();
        m_context.reset();
        SetRenderDeviceObjects({});
        if (m_factory != nullptr) m_factory->Release();
    }
    void SetUp() override { ASSERT_TRUE(m_pool.Init(16)); }

    POINT_LIGHT_HDL AddLight(float x, float radius, uint8_t kind, float intensity = 1.0f) {
        POINT_LIGHT_DESC desc;
        desc.position[0] = x;
        desc.radius = radius;
        desc.color[0] = 1.0f, desc.color[1] = 0.5f, desc.color[2] = 0.25f;
        desc.intensity = intensity;
        desc.kindMask = kind;
        return m_pool.Alloc(desc);
    }
    const void* Bound(uint32_t stage) const {
        return m_context->GetUniformBlockSlot(stage, kPointLightBlockSlot)->m_pBuffer;
    }
    // The block bound to the pixel stage (the vertex stage must hold the same).
    const POINT_LIGHT_BLOCK* BoundBlock() const {
        EXPECT_EQ(Bound(CDrawContext::kStageVertex), Bound(CDrawContext::kStagePixel));
        return static_cast<const POINT_LIGHT_BLOCK*>(Bound(CDrawContext::kStagePixel));
    }
    MODEL_RENDER_EVENT Event(uint16_t viewCode, uint8_t skip = 0, uint16_t pass = 22) {
        m_view.viewCode = viewCode;
        m_view.skip = skip;
        MODEL_RENDER_EVENT e;
        e.context = m_context.get();
        e.view = &m_view;
        e.worldMatrix = &m_world;
        e.passCode = pass;
        return e;
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {1, 2, 3, 7, 9}};
    plat::gfx::Device m_device;
    plat::gfx::Factory* m_factory = nullptr;
    std::unique_ptr<CDrawContext> m_context = std::make_unique<CDrawContext>();
    PointLightPool m_pool;
    PointLightPool* m_previousPool = nullptr;
    CCamera m_camera;
    CCamera* m_previousCamera = nullptr;
    MODEL_VIEW_RECORD m_view;
    TMatrix34 m_world = GetIdentityMatrix34();
};

TEST_F(PointLightBlockTest, SetPropertyBindsByViewCode) {
    CPointLightSetUBProperty property;
    property.Register();
    ASSERT_TRUE(property.GetEmptyBlock().IsValid());
    AddLight(2.0f, 1.0f, kPointLightModelBlock, 2.0f);
    AddLight(-2.0f, 1.0f, kPointLightNearSearch);  // another kind: not in the model block
    m_pool.Snapshot();
    m_world.m[0][3] = 1.0f;

    // A light block for code 10 at the model's position.
    ASSERT_TRUE(property.OnRender(Event(10)));
    const POINT_LIGHT_BLOCK* block = BoundBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->x[0], 2.0f);
    EXPECT_EQ(block->color[0][0], 2.0f);
    EXPECT_EQ(block->color[0][1], 1.0f);
    EXPECT_EQ(block->color[0][3], 2.0f);
    EXPECT_EQ(block->radius[1], 0.0f);
    const void* lightBlock = Bound(CDrawContext::kStagePixel);

    // Codes 0, 2, 20 decline and leave the binding as it was.
    for (uint16_t code : {0, 2, 20}) {
        EXPECT_FALSE(property.OnRender(Event(code))) << code;
        EXPECT_EQ(Bound(CDrawContext::kStagePixel), lightBlock) << code;
    }
    // Another code, or a skipped view, gets the empty block.
    struct Case {
        uint16_t code;
        uint8_t skip;
    };
    for (const Case c : {Case{5, 0}, Case{10, 1}, Case{16, 1}}) {
        ASSERT_TRUE(property.OnRender(Event(10)));
        ASSERT_TRUE(property.OnRender(Event(c.code, c.skip))) << c.code;
        EXPECT_EQ(Bound(CDrawContext::kStageVertex), property.GetEmptyBlock().GetBuffer()) << c.code;
        EXPECT_EQ(Bound(CDrawContext::kStagePixel), property.GetEmptyBlock().GetBuffer()) << c.code;
    }
    // Without a pool: the empty block for code 16 too.
    SetPointLightPool(nullptr);
    ASSERT_TRUE(property.OnRender(Event(16)));
    EXPECT_EQ(Bound(CDrawContext::kStagePixel), property.GetEmptyBlock().GetBuffer());
    SetPointLightPool(&m_pool);

    // The render event reaches it through the message entry; other events are declined.
    MODEL_RENDER_EVENT e = Event(16);
    EXPECT_TRUE(property.OnMessage(names::kGmdCObjectOnRender, &e, 1, nullptr));
    EXPECT_FALSE(property.OnMessage(names::kUniBlockPropUpdate, &e, 1, nullptr));
    property.Detach();
    EXPECT_FALSE(property.GetEmptyBlock().IsValid());
}

TEST_F(PointLightBlockTest, AnEmptyBlockThatCannotBeMadeBindsNothing) {
    CPointLightSetUBProperty property;
    m_device.FailNextCreates(1);
    property.Register();
    EXPECT_FALSE(property.GetEmptyBlock().IsValid());
    EXPECT_TRUE(property.OnRender(Event(5)));
    EXPECT_EQ(Bound(CDrawContext::kStagePixel), nullptr);
    property.Register();  // a later attach makes it
    EXPECT_TRUE(property.GetEmptyBlock().IsValid());
    property.Detach();
}

class NearSearchTest : public PointLightBlockTest {
protected:
    void SetUp() override {
        PointLightBlockTest::SetUp();
        m_search.Register();
        m_camera.SetRef(TVector3{0, 0, 0});
    }
    void TearDown() override { m_search.Detach(); }
    bool Step(float dt = 1.0f / 60.0f) {
        m_pool.Snapshot();
        return m_search.Update(dt);
    }
    int32_t SlotOf(POINT_LIGHT_HDL h) const {
        for (uint32_t i = 0; i < CPointLightNearSearch::kSlotCount; ++i) {
            if (m_search.GetSlot(i).handle == h) return static_cast<int32_t>(i);
        }
        return -1;
    }
    float FadeOf(POINT_LIGHT_HDL h) const {
        const int32_t slot = SlotOf(h);
        return slot < 0 ? -1.0f : m_search.GetSlot(slot).fade;
    }

    CPointLightNearSearch m_search;
};

TEST_F(NearSearchTest, ALightFadesInOverThreeFramesAndOutAgain) {
    const POINT_LIGHT_HDL h = AddLight(1.0f, 1.0f, kPointLightNearSearch);
    ASSERT_TRUE(Step());
    EXPECT_EQ(FadeOf(h), 0.0f);  // entered
    ASSERT_TRUE(Step());
    EXPECT_LT(FadeOf(h), 1.0f);
    ASSERT_TRUE(Step());
    EXPECT_LT(FadeOf(h), 1.0f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(FadeOf(h), 1.0f);  // third update after it entered

    // Out of reach: it falls by a third per frame and leaves at 0.
    m_pool.Get(h)->position[0] = 100.0f;
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_GT(FadeOf(h), 0.0f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(SlotOf(h), -1);
}

TEST_F(NearSearchTest, WithoutFadeALightIsFullAfterOneUpdateAndLeavesAtOnce) {
    m_search.m_fadeRate = 0.0f;
    const POINT_LIGHT_HDL h = AddLight(1.0f, 1.0f, kPointLightNearSearch);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_EQ(FadeOf(h), 1.0f);
    m_pool.Get(h)->enabled = 0;
    ASSERT_TRUE(Step());
    EXPECT_EQ(SlotOf(h), -1);
}

TEST_F(NearSearchTest, AFifthLightWaitsUntilAHeldOneHasFadedOut) {
    POINT_LIGHT_HDL held[4];
    for (int i = 0; i < 4; ++i) held[i] = AddLight(2.0f + static_cast<float>(i), 1.0f, kPointLightNearSearch);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Step());
    ASSERT_EQ(FadeOf(held[3]), 1.0f);
    const POINT_LIGHT_HDL nearer = AddLight(0.5f, 1.0f, kPointLightNearSearch);
    // The farthest held light is no longer among the four found: it fades out over three
    // updates, and only then does the nearer light get its slot.
    ASSERT_TRUE(Step());
    EXPECT_EQ(SlotOf(nearer), -1);
    EXPECT_GT(FadeOf(held[3]), 0.0f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(SlotOf(nearer), -1);
    ASSERT_TRUE(Step());
    EXPECT_EQ(SlotOf(held[3]), -1);
    EXPECT_GE(SlotOf(nearer), 0);
    EXPECT_EQ(FadeOf(nearer), 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FadeOf(held[i]), 1.0f);
}

TEST_F(NearSearchTest, TheBlockScalesColourAndIntensityByTheFade) {
    const POINT_LIGHT_HDL h = AddLight(1.0f, 3.0f, kPointLightNearSearch, 2.0f);
    ASSERT_TRUE(Step(0.025f));
    ASSERT_TRUE(Step(0.025f));  // step 0.5
    ASSERT_EQ(FadeOf(h), 0.5f);
    ASSERT_TRUE(m_search.OnRender(Event(0)));
    const POINT_LIGHT_BLOCK* block = BoundBlock();
    ASSERT_NE(block, nullptr);
    const int32_t i = SlotOf(h);
    EXPECT_EQ(block->x[i], 1.0f);
    EXPECT_EQ(block->radius[i], 3.0f);
    EXPECT_EQ(block->color[i][3], 1.0f);  // 0.5 x 2
    EXPECT_EQ(block->color[i][0], 0.5f);  // 0.5 x 1 x 1
    EXPECT_EQ(block->color[i][1], 0.25f);
    EXPECT_EQ(block->color[i][2], 0.125f);

    // Other passes decline; a skipped view gets the empty block.
    EXPECT_FALSE(m_search.OnRender(Event(10, 0, 21)));
    ASSERT_TRUE(m_search.OnRender(Event(10, 1)));
    EXPECT_EQ(Bound(CDrawContext::kStagePixel), m_search.GetEmptyBlock().GetBuffer());

    // Freed: zeros once the snapshot no longer holds it, and the slot empties on the update.
    m_pool.Free(h);
    m_pool.Snapshot();
    POINT_LIGHT_BLOCK built;
    m_search.BuildBlock(&built);
    EXPECT_EQ(built.color[i][3], 0.0f);
    EXPECT_EQ(built.radius[i], 0.0f);
    ASSERT_TRUE(m_search.Update(0.025f));
    EXPECT_EQ(m_search.GetSlot(i).handle.IsNone(), true);
}

TEST_F(NearSearchTest, MissingCameraOrPoolKeepsTheSlotsAndTheUpdateEventNeedsItsFlag) {
    const POINT_LIGHT_HDL h = AddLight(1.0f, 1.0f, kPointLightNearSearch);
    ASSERT_TRUE(Step());
    SetCurrentCamera(nullptr);
    EXPECT_FALSE(Step());
    SetCurrentCamera(&m_camera);
    SetPointLightPool(nullptr);
    EXPECT_FALSE(m_search.Update(1.0f / 60.0f));
    SetPointLightPool(&m_pool);
    EXPECT_EQ(FadeOf(h), 0.0f);

    float dt = 1.0f / 60.0f;
    EXPECT_FALSE(m_search.OnMessage(names::kUniBlockPropUpdate, &dt, 0, nullptr));
    EXPECT_EQ(FadeOf(h), 0.0f);
    EXPECT_TRUE(m_search.OnMessage(names::kUniBlockPropUpdate, &dt, 1, nullptr));
    EXPECT_GT(FadeOf(h), 0.0f);
    EXPECT_FALSE(m_search.OnMessage("somethingElse"_h, &dt, 1, nullptr));
}

}  // namespace
}  // namespace varo
