// The field's preloaded models: every one requested once in category 7, the ship's form by the
// flags, and a second call adding nothing.
#include "game/scene/field/field_model_preloads.h"

#include <gtest/gtest.h>

#include "engine/file/preload_manager.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FieldModelPreloads, EachModelIsOneCategorySevenRequest) {
    varo::test::TestAllocator heap;
    varo::test::AllocatorTableScope areas(&heap, {36});
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    ASSERT_TRUE(preloads.CreateObjectList(36, 128));
    ASSERT_TRUE(preloads.Initialize());
    uint32_t models[kFieldModelPreloadCount];
    GetFieldModelPreloads(models);
    EXPECT_EQ(models[0], static_cast<uint32_t>("mdl_f30098000"_h));
    EXPECT_EQ(models[20], static_cast<uint32_t>("mdl_v00001020"_h));  // no jump release
    EXPECT_EQ(models[21], static_cast<uint32_t>("mdl_v00002000"_h));
    PreloadFieldModels();
    EXPECT_EQ(preloads.GetRequestCount(7), kFieldModelPreloadCount);
    for (const uint32_t model : models) EXPECT_NE(preloads.Find(model, 7), nullptr);
    PreloadFieldModels();  // already requested
    EXPECT_EQ(preloads.GetRequestCount(7), kFieldModelPreloadCount);
    preloads.ClearRequests();
    preloads.Finalize();
    preloads.ReleaseObjectList();
}

}  // namespace
}  // namespace vesk
