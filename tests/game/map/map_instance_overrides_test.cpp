// Instance overrides on a running physics scene: entries by key and value, collision switched off
// and on again on named actors (remembered filter words, the override dropped once collision is
// back), the map actors' floor probe on the scene, and the hide point list's 30 places with reuse.
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/map_actor_controller.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/game_world.h"
#include "engine/physics/ray_query.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/peek/game/map/arrangement/map_instance_overrides_peek.h"
#include "tests/support/test_allocator.h"

#include <vector>

namespace vesk {
namespace {

using varo::operator""_h;

int g_applied = 0;
void CountApplied() { ++g_applied; }

// A started physics record (areas 10 and 7) with named static boxes; area 8 for the actor list.
class MapSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(varo::PhysXManager::Init(desc));
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
        scene = varo::GetPhysXManagerRecord().scene;
        material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        ASSERT_TRUE(overrides.Init(7));
        overrides.SetAppliedCallback(&CountApplied);
        g_applied = 0;
    }
    void TearDown() override {
        overrides.Release();
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        if (material != nullptr) material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
        EXPECT_EQ(area.LiveBlocks(), 0u);
    }
    plat::physics::RigidActor* AddBox(const char* name, const plat::physics::FilterData& words) {
        plat::physics::Geometry box;
        box.type = plat::physics::GeometryType::kBox;
        box.halfExtents = {1, 1, 1};
        plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(plat::physics::Pose{});
        plat::physics::Shape* shape = actor->CreateShape(box, *material, 0x0B);
        shape->SetSimulationFilterData(words);
        actor->SetName(name);
        scene->AddActor(*actor);
        actors.push_back(actor);
        return actor;
    }

    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {10, 7, 8}};
    plat::physics::Scene* scene = nullptr;
    plat::physics::Material* material = nullptr;
    std::vector<plat::physics::RigidActor*> actors;
    MapInstanceOverrides overrides;
};

TEST_F(MapSceneTest, EntriesAreKeptByKeyAndValue) {
    const uint32_t a = overrides.SetCollisionOverride("gate"_h, 7, false);
    const uint32_t b = overrides.SetCollisionOverride("gate"_h, 8, false);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_EQ(overrides.SetCollisionOverride("gate"_h, 7, true), a);  // replaced in place
    EXPECT_EQ(overrides.GetCollisions().GetCount(), 2u);
    EXPECT_EQ(overrides.SetCollisionOverride("gate"_h, 0, true), 0u);
    EXPECT_EQ(overrides.SetCollisionOverride(0, 7, true), 0u);
    EXPECT_EQ(overrides.SetInstanceOverride("gate"_h, 7, true, "other"_h), 0u);
    const uint32_t m = overrides.SetInstanceOverride("statue"_h, 3, false, "mesh"_h);
    EXPECT_NE(m, 0u);
    EXPECT_EQ(overrides.SetMeshOverride("statue"_h, 3, true), m);
    overrides.Remove(b, 9, false);  // another value: stays
    EXPECT_EQ(overrides.GetCollisions().GetCount(), 2u);
    overrides.Remove(b, 8, false);
    EXPECT_EQ(overrides.GetCollisions().GetCount(), 1u);
    overrides.Remove(m, 3, true);
    EXPECT_EQ(overrides.GetMeshes().GetCount(), 0u);
    for (uint32_t i = 1; i < MapInstanceOverrides::kCapacity; ++i) ASSERT_NE(overrides.SetCollisionOverride(i, 1, false), 0u);
    EXPECT_EQ(overrides.SetCollisionOverride(0x9999, 1, false), 0u);  // full
}

TEST_F(MapSceneTest, CollisionGoesOffAndComesBackWithItsWords) {
    const plat::physics::FilterData words{1, 2, 3, 7};
    plat::physics::RigidActor* gate = AddBox("gate", words);
    plat::physics::RigidActor* wall = AddBox("wall", words);

    const uint32_t position = overrides.SetCollisionOverride("gate"_h, 7, false);
    overrides.ApplyMoves(scene, 0, false);
    EXPECT_EQ(gate->GetShape(0)->GetSimulationFilterData(), (plat::physics::FilterData{0, 0, 0, 7}));
    EXPECT_EQ(gate->GetShape(0)->GetQueryFilterData(), (plat::physics::FilterData{0, 0, 0, 7}));
    EXPECT_EQ(g_applied, 1);
    EXPECT_EQ(wall->GetShape(0)->GetSimulationFilterData(), words);  // another name
    overrides.ApplyMoves(scene, 0, false);  // applied already: nothing
    EXPECT_EQ(g_applied, 1);
    EXPECT_EQ(overrides.SetCollisionOverride("gate"_h, 7, false), position);  // off twice
    overrides.ApplyMoves(scene, position, false);
    EXPECT_EQ(overrides.GetCollisions().GetElementAt(static_cast<uint16_t>(position - 1))->remembered[0], 1u);

    overrides.SetCollisionOverride("gate"_h, 7, true);
    overrides.ApplyMoves(scene, position, false);
    EXPECT_EQ(gate->GetShape(0)->GetSimulationFilterData(), words);
    EXPECT_EQ(overrides.GetCollisions().GetCount(), 0u);  // collision on is the default: dropped
}

TEST(MapHidePoints, ThirtyPlacesAndARemovedPlaceIsReused) {
    MapHidePoints points;
    MapHidePoint p;
    EXPECT_FALSE(points.Add(&p));  // no storage yet
    points.Init();
    EXPECT_FALSE(points.Add(&p));  // key 0
    EXPECT_FALSE(points.Add(nullptr));
    for (uint32_t i = 0; i < MapHidePoints::kCapacity; ++i) {
        p.key = 100 + i;
        ASSERT_TRUE(points.Add(&p));
    }
    p.key = 999;
    EXPECT_FALSE(points.Add(&p));  // the 31st
    points.Remove(105);
    EXPECT_EQ(vesk::MapHidePointsPeek::GetFirstFree(points), 5u);
    p.radius = 2.0f;
    EXPECT_TRUE(points.Add(&p));
    EXPECT_EQ(vesk::MapHidePointsPeek::GetPoints(points)[5].key, 999u);
    EXPECT_EQ(vesk::MapHidePointsPeek::GetPoints(points)[5].radius, 2.0f);
    EXPECT_EQ(vesk::MapHidePointsPeek::GetFirstFree(points), 30u);
    points.Term();
    EXPECT_FALSE(points.Add(&p));
}

// The map actors' floor probe against the running scene: the ground's surface record (group
// bits, attribute words, values, area id) comes back with the hit.
TEST_F(MapSceneTest, TheFloorProbeReadsTheGroundsSurfaceRecord) {
    plat::physics::RigidActor* ground = AddBox("ground", plat::physics::FilterData{1, 0, 0, 0});
    plat::physics::ShapeAttributes surface;
    surface.words[0] = 0x1;
    surface.words[1] = 0x00ABCDEF;
    surface.areaId = 42;
    ground->GetShape(0)->SetAttributes(surface);
    ground->GetShape(0)->SetQueryFilterData(plat::physics::FilterData{1, 0, 0, 0});
    MapActorEntry actor;
    actor.index = 0;
    actor.position[1] = 3.0f;  // the box top is at 1
    actor.groupMask = 0x1;
    ASSERT_EQ(SetMapFloorRay(nullptr), nullptr);
    EXPECT_EQ(ProbeActorFloor(actor), 1u);
    EXPECT_EQ(actor.areaId, 42u);
    EXPECT_EQ(actor.floorAttributes[1], 0x00ABCDEFu);
    EXPECT_EQ(actor.lookupNeeded, 1u);
}

// The ground probe of battle and army movers: no verdict without a field world or a hit; ground
// marked unusable (bit 18 of the surface record's third word) answers false.
TEST_F(MapSceneTest, TheGroundProbeRefusesGroundMarkedUnusable) {
    plat::physics::RigidActor* ground = AddBox("ground", plat::physics::FilterData{1, 0, 0, 0});
    ground->GetShape(0)->SetQueryFilterData(plat::physics::FilterData{1, 0, 0, 0});
    NaviGroundProbe probe;
    probe.position = varo::TVector4{0.0f, 1.5f, 0.0f, 1.0f};
    probe.offset = varo::TVector4{0.0f, 0.5f, 0.0f, 0.0f};
    probe.length = 3.0f;
    probe.mask = 257;
    uint8_t flag = 9;
    EXPECT_TRUE(CheckGroundProbe(probe, nullptr, &flag));  // no field world: no verdict
    EXPECT_EQ(flag, 9u);
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    EXPECT_TRUE(CheckGroundProbe(probe, nullptr, &flag));
    EXPECT_EQ(flag, 1u);
    plat::physics::ShapeAttributes surface;
    surface.words[2] = 0x40000;
    ground->GetShape(0)->SetAttributes(surface);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    EXPECT_FALSE(CheckGroundProbe(probe, &hit, &flag));
    EXPECT_FLOAT_EQ(hit.position.y, 1.0f);
    probe.length = 0.0f;
    flag = 9;
    EXPECT_TRUE(CheckGroundProbe(probe, nullptr, &flag));
    EXPECT_EQ(flag, 0u);
    SetScnGameWorld(previous);
}

}  // namespace
}  // namespace vesk
