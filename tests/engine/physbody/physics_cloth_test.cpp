// Cloths on a model: bones bound by name (missing ones get 0xFFFF and the identity), the primitive
// found by material name, continuous motion, teleport and reset chosen from the distance moved,
// the max-distance fade after a reset, buffers made in three slots on the first render frame and
// drawn in place of the primitive on the next, and the staging layout the renderer fills.
#include "engine/physbody/physics_cloth.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/res_apex.h"
#include "tests/engine/physbody/cloth_fixture.h"
#include "tests/support/peek/platform/physics/clothing_peek.h"

namespace varo {
namespace {

using namespace plat::physics;

class PhysicsCloth : public test::ClothFixture {
protected:
    void SetUp() override {
        ClothFixture::SetUp();
        const std::vector<uint8_t> file = WriteClothingAssetFile({{kClothingAssetTypeName, Cape()}});
        ASSERT_TRUE(resource.SetData(kResNotOwnedBit | 7, const_cast<uint8_t*>(file.data()),
                                     static_cast<uint32_t>(file.size())));
        asset = dynamic_cast<ClothingAsset*>(resource.GetAsset(0));
        ASSERT_NE(asset, nullptr);
        handle = CreateCloth(7, asset, owner, 0);
        cloth = GetCloth(handle);
        ASSERT_NE(cloth, nullptr);
    }
    void TearDown() override {
        ReleaseCloth(handle);
        resource.Release();
        ClothFixture::TearDown();
    }
    ClothingActor* Actor() { return cloth->m_actor.actor; }
    void MoveTo(float x) {
        owner->SetLocalPos({x, 0, 0});
        owner->GetWorldMatrix();
    }
    // One frame as the frame hooks run it.
    void Frame(float dt) {
        GetClothList()->UpdateAll(dt);
        GetClothList()->PostUpdateAll();
        GetClothList()->RenderAll();
    }

    CResApex resource{0x1234};
    ClothingAsset* asset = nullptr;
    ClothHandle handle;
    CPhysicsCloth* cloth = nullptr;
};

TEST_F(PhysicsCloth, InitBindsNamesMatchesThePrimitiveAndMakesTheActor) {
    EXPECT_EQ(handle.valid, 1u);
    ASSERT_NE(Actor(), nullptr);
    bool hardware = true;
    ASSERT_TRUE(Actor()->GetDesc().GetBool("useHardwareCloth", &hardware));
    EXPECT_FALSE(hardware);
    EXPECT_EQ(cloth->m_boneCount, 3u);
    EXPECT_EQ(cloth->m_boneTable[2], "ghost"_h);  // names until the first update
    EXPECT_EQ(cloth->m_materialNameCrc, "cape"_h);
    EXPECT_EQ(cloth->m_primitiveIndex, 1u);
    EXPECT_EQ(cloth->m_primitiveMatched, 1);
    EXPECT_EQ(cloth->m_modelReady, 1);

    cloth->Update(0.02f);
    EXPECT_EQ(cloth->m_boneTable[0], 0u);
    EXPECT_EQ(cloth->m_boneTable[1], 1u);
    EXPECT_EQ(cloth->m_boneTable[2], 0xFFFFu);
    // "spine" carries two vertices one unit up; the missing bone gets the identity.
    const std::vector<Vec3>& p = Actor()->GetPositions(0);
    EXPECT_NEAR(p[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(p[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(p[2].y, 0.0f, 1e-5f);
    EXPECT_NEAR(p[2].z, 1.0f, 1e-5f);
}

TEST_F(PhysicsCloth, DistanceAndResetRequestChooseTheTeleportMode) {
    struct Case {
        float x;  // where the object goes from where the last update left the origin
        int reset;  // -1 none, else the reset mode
        uint32_t mode;
    };
    const Case cases[] = {
        {12.0f, -1, 1},  // d² = 144: teleport
        {9.0f, -1, 0},  // d² = 81: continuous
        {0.3f, 1, 1},  // d² = 0.09 with a mode-1 request: teleport
        {0.4f, 1, 2},  // d² = 0.16: teleport and reset
        {0.0f, 0, 2},  // mode 0: always a full reset
    };
    cloth->Update(0.02f);
    float origin = 0.0f;
    for (const Case& c : cases) {
        MoveTo(origin + c.x);
        if (c.reset >= 0) cloth->RequestReset(static_cast<uint8_t>(c.reset));
        cloth->Update(0.02f);
        EXPECT_EQ(plat::physics::ClothingActorPeek::GetLastTeleportMode(*Actor()), c.mode) << c.x;
        EXPECT_EQ(cloth->m_resetRequest, 0);
        if (c.mode != 0) origin += c.x;
        EXPECT_FLOAT_EQ(cloth->m_origin.x, origin) << c.x;
        MoveTo(origin);
        cloth->Update(0.02f);  // back to the origin: continuous
    }
}

TEST_F(PhysicsCloth, MaxDistanceFadesBackInOverASecondAfterAReset) {
    cloth->Update(0.25f);
    const uint32_t before = plat::physics::ClothingActorPeek::GetMaxDistanceUpdates(*Actor());
    cloth->RequestReset(0);
    cloth->Update(0.25f);
    EXPECT_EQ(plat::physics::ClothingActorPeek::GetLastTeleportMode(*Actor()), 2u);
    EXPECT_EQ(plat::physics::ClothingActorPeek::GetMaxDistanceUpdates(*Actor()),
              before);  // none in the reset frame
    const float expected[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float e : expected) {
        cloth->Update(0.25f);
        EXPECT_FLOAT_EQ(plat::physics::ClothingActorPeek::GetMaxDistanceScale(*Actor()), e);
        EXPECT_EQ(plat::physics::ClothingActorPeek::GetMaxDistanceMultipliable(*Actor()), true);
    }
    // The component's values reach the actor once each, on a change.
    cloth->SetWind(1, 0, 0);
    cloth->SetFrozen(1);
    cloth->SetFrozen(1);
    EXPECT_EQ(cloth->m_changeFlags, CLOTH_DIRTY_WIND | CLOTH_DIRTY_FROZEN);
    cloth->Update(0.25f);
    EXPECT_EQ(plat::physics::ClothingActorPeek::GetWindAdaption(*Actor()), 1.0f);
    EXPECT_TRUE(Actor()->IsFrozen());
    EXPECT_EQ(cloth->m_changeFlags, 0u);
}

TEST_F(PhysicsCloth, BuffersComeInThreeSlotsFirstAndAreDrawnFromTheNextFrame) {
    Frame(0.02f);
    const uint32_t made = kit->Live();
    ASSERT_EQ(cloth->m_buffersCreated, 1);
    EXPECT_NE(cloth->m_programIndex, 0u);
    EXPECT_EQ(cloth->m_topology, 4u);
    ASSERT_EQ(cloth->m_elementCount, 5u);  // position, normal, uv, last positions, companion
    EXPECT_EQ(cloth->m_stride, 64u);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(cloth->m_vertexStreams[slot][2].GetStride(), 16u);
        EXPECT_EQ(cloth->m_indexBuffers[slot].GetIndexCount(), 3u);
    }
    EXPECT_EQ(cloth->m_drawRegistered, 0);
    EXPECT_EQ(cloth->m_renderRequested, 0);  // nothing is drawn in the making frame

    Frame(0.02f);
    EXPECT_EQ(cloth->m_frame, 1);
    EXPECT_EQ(cloth->m_prepared, 1);
    const MESH_PART_INFO* part = owner->GetModel().GetPart(0);
    ASSERT_EQ(part->m_drawCallbackCount, 1);
    EXPECT_EQ(part->m_drawCallbacks[0].key, uint32_t{cloth->m_programIndex} << 16 | 1u);
    // The staging copy: skinned positions, (u, v, 1, 1), this frame's positions as the last ones
    // on a fresh start, and zeros beside them.
    const auto* f = reinterpret_cast<const float*>(cloth->m_pStagingCurrent);
    EXPECT_NEAR(f[3 * 1 + 1], 1.0f, 1e-5f);
    const float* uv = f + 3 * 3 * 2;
    EXPECT_EQ(uv[4 * 2 + 0], 0.5f);
    EXPECT_EQ(uv[4 * 2 + 1], 0.5f);
    EXPECT_EQ(uv[4 * 2 + 3], 1.0f);
    const float* last = uv + 4 * 3;
    EXPECT_EQ(std::memcmp(last, f, 36), 0);
    EXPECT_EQ(last[9 + 4], 0.0f);

    CDrawContext& context = *kit->m_context;
    const TMatrix44 before = context.GetTransform(2);
    part->m_drawCallbacks[0].draw(part->m_drawCallbacks[0].user, context);
    EXPECT_EQ(cloth->m_drawCount, 1u);
    EXPECT_EQ(std::memcmp(&context.GetTransform(2), &before, sizeof before), 0);  // restored

    // Released: the draw callback leaves the slot and every device buffer goes.
    ReleaseCloth(handle);
    EXPECT_EQ(GetCloth(handle), nullptr);  // a handle kept past the release finds nothing
    ReleaseCloth(handle);
    handle = {};
    EXPECT_EQ(part->m_drawCallbackCount, 0);
    EXPECT_EQ(kit->Live(), made - 3 * (5 + 1));  // per slot: one buffer per element, one index buffer
}

TEST_F(PhysicsCloth, WithoutAMatchingPrimitiveTheClothSimulatesButIsNeverDrawn) {
    table[1].nameHash = "other"_h;
    ClothHandle second = CreateCloth(7, asset, owner, 0);
    CPhysicsCloth* unmatched = GetCloth(second);
    ASSERT_NE(unmatched, nullptr);
    EXPECT_EQ(unmatched->m_primitiveMatched, 0);
    EXPECT_EQ(unmatched->m_primitiveIndex, 0xFFFFu);
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(plat::physics::ClothingActorPeek::GetUpdateCount(*unmatched->m_actor.actor), 2u);
    EXPECT_EQ(unmatched->m_buffersCreated, 0);
    EXPECT_EQ(unmatched->m_drawRegistered, 0);
    ReleaseCloth(second);
}

}  // namespace
}  // namespace varo

