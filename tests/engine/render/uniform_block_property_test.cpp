// Uniform-block properties: data allocated once, updates that drop the block, binding for each
// stage kind with a block, through the direct form and without data, blocks never bound again
// after their frame or on another context, release on detach, and a concrete class bound through
// TAddPropertyCreator.
#include "engine/render/uniform_block_property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/render/draw/draw_context.h"
#include "tests/support/peek/engine/object/object_link_peek.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tests/support/peek/engine/render/uniform_block_property_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 15;

class UniformBlockPropertyTest : public testing::Test {
protected:
    void TearDown() override {
        m_property.FreeData();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }
    // The bytes bound at (stage, slot), or null.
    const void* Bound(uint32_t stage, uint32_t slot) const {
        return m_context->GetUniformBlockSlot(stage, slot)->m_pBuffer;
    }
    uint32_t BoundStages(uint32_t slot) const {
        uint32_t mask = 0;
        for (uint32_t s = 0; s < CDrawContext::kStageCount; ++s) {
            if (Bound(s, slot) != nullptr) mask |= 1u << s;
        }
        return mask;
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kArea}};
    std::unique_ptr<CDrawContext> m_context = std::make_unique<CDrawContext>();
    CUniformBlockProperty m_property;
};

TEST_F(UniformBlockPropertyTest, AllocDataKeepsTheFirstBufferAndSize) {
    EXPECT_FALSE(m_property.AllocData(kArea, 0));
    m_alloc.SetFailing(true);
    EXPECT_FALSE(m_property.AllocData(kArea, 32));
    m_alloc.SetFailing(false);
    EXPECT_EQ(m_property.GetData(), nullptr);

    ASSERT_TRUE(m_property.AllocData(kArea, 48));
    void* first = m_property.GetData();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(m_alloc.LastRequestAlignment(), 16u);
    EXPECT_TRUE(m_property.AllocData(kArea, 128));
    EXPECT_TRUE(m_property.AllocData(kArea, 0));
    EXPECT_EQ(m_property.GetData(), first);
    EXPECT_EQ(m_property.GetSize(), 48u);
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetDataAllocatorId(m_property), kArea);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
}

TEST_F(UniformBlockPropertyTest, SetDataDropsTheBlockSoTheNextBindMakesANewOne) {
    ASSERT_TRUE(m_property.AllocData(kArea, 20));
    const uint8_t a[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    m_property.SetData(a, sizeof a);
    m_property.Bind(m_context.get(), CUniformBlockProperty::kBindVertex, 3);
    CUniformBlock* first = varo::UniformBlockPropertyPeek::GetUniformBlock(m_property);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetByteSize(), 32u);
    EXPECT_EQ(Bound(CDrawContext::kStageVertex, 3), first->GetBuffer());
    EXPECT_EQ(std::memcmp(first->GetBuffer(), a, sizeof a), 0);
    m_property.Bind(m_context.get(), CUniformBlockProperty::kBindPixel, 3);  // the same block again
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), first);
    EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*m_context), 1u);

    // New data: the block goes; the next bind makes one with the new bytes, the old one is kept
    // unchanged for the draws already recorded. Copies stop at the data's end.
    uint8_t b[64];
    std::memset(b, 0xEE, sizeof b);
    m_property.SetData(b, sizeof b);
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
    m_property.Bind(m_context.get(), CUniformBlockProperty::kBindVertex, 3);
    CUniformBlock* second = varo::UniformBlockPropertyPeek::GetUniformBlock(m_property);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Bound(CDrawContext::kStageVertex, 3), second->GetBuffer());
    EXPECT_EQ(std::memcmp(second->GetBuffer(), b, 20), 0);
    EXPECT_EQ(std::memcmp(first->GetBuffer(), a, sizeof a), 0);

    // Setting with no source copies nothing but still drops the block.
    m_property.SetData(nullptr, 20);
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(m_property.GetData())[0], 0xEE);
}

TEST_F(UniformBlockPropertyTest, BindForEachStageKind) {
    // Stage kind -> the draw context's stage (0 vertex, 2 pixel, 1 the third); others: none.
    struct Row {
        uint32_t kind;
        uint32_t stageMask;
    };
    const Row rows[] = {{0, 1u << 0}, {1, 1u << 2}, {2, 1u << 1}, {3, 0}, {0xFFFFFFFFu, 0}};
    const float values[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_TRUE(m_property.AllocData(kArea, sizeof values));
    m_property.SetData(values, sizeof values);

    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind);
        // With a block made from the data.
        m_context->ResetFrameState();
        m_context->FailUniformBlocks(0);
        m_property.Bind(m_context.get(), row.kind, 7);
        ASSERT_NE(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
        EXPECT_EQ(BoundStages(7), row.stageMask);
        for (uint32_t s = 0; s < CDrawContext::kStageCount; ++s) {
            if (row.stageMask & (1u << s)) {
                EXPECT_EQ(Bound(s, 7),
                          varo::UniformBlockPropertyPeek::GetUniformBlock(m_property)->GetBuffer());
            }
        }

        // No block to be had: the stage's direct form makes a per-frame block from the data; the
        // property keeps none, so the next bind tries again.
        m_context->ResetFrameState();
        m_context->FailUniformBlocks(1);
        m_property.Bind(m_context.get(), row.kind, 7);
        EXPECT_EQ(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
        EXPECT_EQ(BoundStages(7), row.stageMask);
        for (uint32_t s = 0; s < CDrawContext::kStageCount; ++s) {
            if (row.stageMask & (1u << s)) {
                EXPECT_EQ(std::memcmp(Bound(s, 7), values, sizeof values), 0);
            }
        }
        EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*m_context), row.stageMask != 0 ? 1u : 0u);

        // Nothing bound at all when both fail.
        m_context->ResetFrameState();
        m_context->FailUniformBlocks(2);
        m_property.Bind(m_context.get(), row.kind, 7);
        EXPECT_EQ(BoundStages(7), 0u);
    }

    // Without data: no block, and the direct form has nothing to bind.
    CUniformBlockProperty empty;
    m_context->ResetFrameState();
    for (uint32_t kind = 0; kind < 3; ++kind) empty.Bind(m_context.get(), kind, 1);
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetUniformBlock(empty), nullptr);
    EXPECT_EQ(BoundStages(1), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*m_context), 0u);
    m_property.Bind(nullptr, 0, 1);  // no context: nothing happens
}

TEST_F(UniformBlockPropertyTest, BlocksAreNotBoundAgainAfterTheirFrameOrOnAnotherContext) {
    const uint32_t value[4] = {9, 8, 7, 6};
    ASSERT_TRUE(m_property.AllocData(kArea, sizeof value));
    m_property.SetData(value, sizeof value);
    m_property.Bind(m_context.get(), 0, 0);
    CUniformBlock* first = varo::UniformBlockPropertyPeek::GetUniformBlock(m_property);
    ASSERT_NE(first, nullptr);

    // The frame's blocks are given up at its reset; a bind in the new frame makes its own.
    m_context->ResetFrameState();
    m_property.Bind(m_context.get(), 0, 0);
    ASSERT_NE(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
    EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*m_context), 1u);
    EXPECT_EQ(std::memcmp(Bound(0, 0), value, sizeof value), 0);

    auto other = std::make_unique<CDrawContext>();
    m_property.Bind(other.get(), 1, 4);
    EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*other), 1u);
    EXPECT_EQ(other->GetUniformBlockSlot(CDrawContext::kStagePixel, 4)->m_pBuffer,
              varo::UniformBlockPropertyPeek::GetUniformBlock(m_property)->GetBuffer());
}

TEST_F(UniformBlockPropertyTest, DetachReleases) {
    ASSERT_TRUE(m_property.AllocData(kArea, 64));
    m_property.Bind(m_context.get(), 0, 0);
    ASSERT_NE(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
    m_property.Detach();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    EXPECT_EQ(m_property.GetData(), nullptr);
    EXPECT_EQ(m_property.GetSize(), 0u);
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetDataAllocatorId(m_property), 0);
    EXPECT_EQ(varo::UniformBlockPropertyPeek::GetUniformBlock(m_property), nullptr);
    EXPECT_TRUE(varo::ObjectLinkPeek::IsDetached(m_property));

    // Data of an id with bit 7 set is not owned: detaching forgets it without freeing.
    ASSERT_TRUE(m_property.AllocData(kArea | kAreaNotOwned, 16));
    void* kept = m_property.GetData();
    m_property.FreeData();
    EXPECT_EQ(m_property.GetData(), nullptr);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
    FreeToAllocator(kept, kArea);
}

// A concrete class over the uniform-block property, created through its registration.
class CUbpTestLight : public TAddPropertyCreator<CUbpTestLight, CUniformBlockProperty> {
public:
    float m_intensity = 1.0f;
};

TEST_F(UniformBlockPropertyTest, ConcreteClassesBindThroughTheCreator) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    ClassRegistryList list;
    ClassRegistration registration;
    RegisterClassPool(list, &registration, "CUbpTestLight", &CUbpTestLight::Create, sizeof(CUbpTestLight), 0);
    CUbpTestLight::BindRegistration(&registration);
    CObject* owner = CreateObjectInArea<CObject>(kArea, "owner", nullptr, 0);
    ASSERT_NE(owner, nullptr);

    CProperty* made = CreateRegisteredObject(list, owner, kArea, "CUbpTestLight"_h);
    auto* light = dynamic_cast<CUbpTestLight*>(made);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetObject(), owner);
    EXPECT_EQ(registration.m_liveCount, 1);
    ASSERT_TRUE(light->AllocData(kArea, 32));
    light->SetData(&light->m_intensity, sizeof light->m_intensity);
    light->Bind(m_context.get(), CUniformBlockProperty::kBindPixel, 2);
    EXPECT_EQ(*static_cast<const float*>(Bound(CDrawContext::kStagePixel, 2)), 1.0f);

    // Removing it from its owner detaches it (its data goes back) and destroys it.
    owner->RemoveProperty(light);
    EXPECT_EQ(registration.m_liveCount, 0);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);  // the owner
    CObject::Delete(owner);
    ResetObjectRoots();
    ReleaseAllClassPools(list);
    CUbpTestLight::BindRegistration(nullptr);
}

}  // namespace
}  // namespace varo
