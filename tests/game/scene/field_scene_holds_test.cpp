// What the field scene holds for its run: one reference to each effect texture of the effect
// table (never two to the same texture, a full hold keeping what it has), the shape table's
// primitive collision shapes, and both given back.
#include "game/scene/field_scene_holds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/physics/res_physics_kinds.h"
#include "engine/render/res_texture.h"
#include "game/data/config_table.h"
#include "game/data/effect_define_config.h"
#include "game/data/map_caption_config.h"
#include "game/world/map_object_lists.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A texture list of the test's own as the current one, so the requests have somewhere to go.
class FieldSceneHoldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(textures.CreateResourceList(20, 128));
        ASSERT_TRUE(shapes.CreateResourceList(20, 16));
        previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&textures);
        previousShapes = varo::TResListRegistry<varo::CResPhysxCol>::SetCurrentList(&shapes);
    }
    void TearDown() override {
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
        varo::TResListRegistry<varo::CResPhysxCol>::SetCurrentList(previousShapes);
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 20, 24, 36}};
    varo::TResList<varo::CResTexture> textures;
    varo::TResList<varo::CResTexture>* previous = nullptr;
    varo::TResList<varo::CResPhysxCol> shapes;
    varo::TResList<varo::CResPhysxCol>* previousShapes = nullptr;
};

void AdoptTextures(GDSEffectConfig& table, EffectTextureRecord* records, uint32_t count) {
    GDSEffectConfig::Lists lists;
    lists.textures.Init(records, count);
    table.AdoptLoadedLists(lists, "eff/", "", 1, "event/");
    table.MarkLoaded(&ReleaseListOwningTable, 0);
}

TEST_F(FieldSceneHoldsTest, EachEffectTextureIsHeldOnceAndGivenBack) {
    EffectTextureRecord records[4] = {};
    records[0] = {"#/effect/tex/fire.q7tx", 1, 0};
    records[1] = {"#/effect/tex/spark.q7tx", 2, 0};
    records[2] = {"#/effect/tex/fire.q7tx", 3, 0};  // a second record of the same file
    records[3] = {nullptr, 4, 0};  // no name: nothing requested
    GDSEffectConfig table;
    AdoptTextures(table, records, 4);

    FieldEffectTextures held;
    EXPECT_EQ(HoldFieldEffectTextures(held, &table), 2u);
    ASSERT_EQ(held.count, 2u);
    for (uint32_t i = 0; i < held.count; ++i) EXPECT_EQ(held.textures[i]->GetRefCount(), 1u) << i;
    // Holding again (a field start without an end between) takes no second reference.
    EXPECT_EQ(HoldFieldEffectTextures(held, &table), 0u);
    EXPECT_EQ(held.textures[0]->GetRefCount(), 1u);

    varo::CResTexture* fire = held.textures[0];
    ReleaseFieldEffectTextures(held);
    EXPECT_EQ(held.count, 0u);
    EXPECT_EQ(fire->GetRefCount(), 0u);
    ReleaseFieldEffectTextures(held);  // nothing held: nothing given back twice
    EXPECT_EQ(fire->GetRefCount(), 0u);

    GDSEffectConfig unloaded;
    EXPECT_EQ(HoldFieldEffectTextures(held, &unloaded), 0u);
    EXPECT_EQ(HoldFieldEffectTextures(held, nullptr), 0u);
}

TEST_F(FieldSceneHoldsTest, AFullHoldReportsTheRestAndKeepsWhatItHolds) {
    constexpr uint32_t kCount = FieldEffectTextures::kCapacity + 2;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kCount; ++i) names.push_back("#/effect/tex/full_" + std::to_string(i) + ".q7tx");
    std::vector<EffectTextureRecord> records(kCount);
    for (uint32_t i = 0; i < kCount; ++i) records[i] = {names[i].c_str(), i + 1, 0};
    GDSEffectConfig table;
    AdoptTextures(table, records.data(), kCount);

    FieldEffectTextures held;
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_EQ(HoldFieldEffectTextures(held, &table), FieldEffectTextures::kCapacity);
    EXPECT_GT(varo::GetBadDataReportCount(), reports);
    EXPECT_EQ(held.count, FieldEffectTextures::kCapacity);
    EXPECT_EQ(held.textures[FieldEffectTextures::kCapacity - 1]->GetRefCount(), 1u);
    ReleaseFieldEffectTextures(held);
}

TEST_F(FieldSceneHoldsTest, TheShapeTableFillsTheCollisionShapeListOnce) {
    ASSERT_TRUE(InitMapObjectLists());
    MapColShapeTypeRecord records[3] = {};
    records[0] = {"box_s"_h, "box_s.pxcol"};
    records[1] = {"ghost"_h, nullptr};  // no name: skipped
    records[2] = {"ball"_h, "ball.pxcol"};
    GDSMapColShapeTypeConfig table;
    table.m_types.Init(records, 3);
    table.MarkLoaded(&ReleaseListOwningTable, 0);

    EXPECT_EQ(RegisterFieldColShapes(&table), 2u);
    ColShapeList& listed = GetColShapeList();
    ASSERT_NE(listed.FindByKey("box_s"_h), nullptr);
    EXPECT_EQ(listed.FindByKey("ghost"_h), nullptr);
    varo::CResPhysxCol* box = listed.FindByKey("box_s"_h)->resource;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(RegisterFieldColShapes(&table), 0u);  // listed already: no second reference
    EXPECT_EQ(box->GetRefCount(), 1u);
    EXPECT_EQ(RegisterFieldColShapes(nullptr), 0u);

    ReleaseColShapes(listed);
    EXPECT_EQ(listed.FindByKey("box_s"_h), nullptr);
    EXPECT_EQ(box->GetRefCount(), 0u);
    ReleaseMapObjectLists();
}

}  // namespace
}  // namespace vesk
