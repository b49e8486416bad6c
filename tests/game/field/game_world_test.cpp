// The field world's collision step as the collision manager runs it: nothing without the world;
// with it, body shapes follow their owners and overlapping bodies are pushed apart with the
// manager type's step time. Installing the world also hands its time-scale fade to the frame loop.
#include "game/field/game_world.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/app/frame_loop.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/runtime/random_channels.h"
#include "game/collision/col_info.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::TVector3;

class WorldMapObjects final : public IBodyColMapObjects {
public:
    bool FindMapObject(uint32_t id, BODY_COL_MAP_OBJECT* out) override {
        auto it = positions.find(id);
        if (it == positions.end()) return false;
        out->active = true;
        out->position = it->second;
        return true;
    }
    void SetMapObjectPosition(uint32_t id, const TVector3& position) override { positions[id] = position; }
    std::map<uint32_t, TVector3> positions;
};

bool g_postRan = false;

class GameWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBodyColMapObjects(&mapObjects);
        varo::SetGlobalTimeScale(1.0f);
        varo::SeedRandomChannels(7);
        type = varo::GetManagerComponentType(varo::ManagerType::kCollisionManager, 0x2);
        ASSERT_NE(type, nullptr);
        varo::SetManagerWork(varo::ManagerType::kCollisionManager, &WorldCollisionWork);
        type->SetPostUpdate([](varo::CComponentType*, uint32_t) { g_postRan = true; });
        g_postRan = false;
    }
    void TearDown() override {
        SetScnGameWorld(nullptr);
        SetBodyColMapObjects(nullptr);
        type->SetPostUpdate(nullptr);
        varo::SetManagerWork(varo::ManagerType::kCollisionManager, nullptr);
    }

    // A unit sphere body at `at` that looks for the other body's group.
    uint32_t AddBody(CScnGameWorld& world, uint32_t mapId, const TVector3& at) {
        mapObjects.positions[mapId] = at;
        BODY_COL_DESC desc;
        desc.mapObjectId = mapId;
        desc.group = 0x1;
        desc.hitMask = 0x1;
        desc.shapeType = kColSphere;
        desc.radiusFactor = 1.0f;
        desc.params[0] = 1.0f;
        desc.position = at;
        desc.enabled = 1;
        return world.GetBodyCollisions().Register(desc);
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBodyColAreaId}};
    WorldMapObjects mapObjects;
    varo::CComponentType* type = nullptr;
};

TEST_F(GameWorldTest, WithoutTheWorldTheStepAnswersFalseAndRunsNothing) {
    ASSERT_EQ(GetScnGameWorld(), nullptr);
    EXPECT_FALSE(WorldCollisionWork(0x2, 0.016f));
    type->UpdatePhase(0x2);
    EXPECT_FALSE(g_postRan);
}

TEST_F(GameWorldTest, TheStepRefreshesBodiesAndPushesOverlapsApart) {
    CScnGameWorld world;
    ASSERT_TRUE(world.Create());
    SetScnGameWorld(&world);
    const uint32_t a = AddBody(world, 10, TVector3(0.0f, 0.0f, 0.0f));
    const uint32_t b = AddBody(world, 20, TVector3(1.5f, 0.0f, 0.0f));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // A record waiting for its refresh keeps its shapes off for that step.
    world.GetBodyCollisions().Get(a)->refreshPending = 1;

    varo::SetFrameTime(0.016f);  // the manager type takes its step time from the frame
    type->UpdatePhase(0x2);
    EXPECT_FLOAT_EQ(type->GetDeltaTime(), 0.016f);
    EXPECT_TRUE(g_postRan);
    EXPECT_EQ(world.GetBodyCollisions().Get(a)->refreshPending, 0);
    EXPECT_FLOAT_EQ(mapObjects.positions[10].x, 0.0f);
    EXPECT_FLOAT_EQ(mapObjects.positions[20].x, 1.5f);

    type->UpdatePhase(0x2);

    // Each sphere sank 0.5 into the other: both moved apart along x, heights unchanged.
    const TVector3 pa = mapObjects.positions[10];
    const TVector3 pb = mapObjects.positions[20];
    EXPECT_LT(pa.x, 0.0f);
    EXPECT_GT(pb.x, 1.5f);
    EXPECT_FLOAT_EQ(pa.y, 0.0f);
    EXPECT_FLOAT_EQ(pb.y, 0.0f);
    EXPECT_FLOAT_EQ(world.GetBodyCollisions().FindFirstEntry(a)->position.x, pa.x);
}

TEST_F(GameWorldTest, InstallingTheWorldHandsItsTimeScaleFadeToTheFrameLoop) {
    varo::TimeScaleFade* const before = varo::GetTimeScaleFadeRecord();
    {
        CScnGameWorld world;
        EXPECT_EQ(SetScnGameWorld(&world), nullptr);
        EXPECT_EQ(varo::GetTimeScaleFadeRecord(), &world.GetTimeScaleFade());
        EXPECT_FLOAT_EQ(varo::GetTimeScaleFadeValue(world.GetTimeScaleFade()), 1.0f);
    }  // a world that goes uninstalls itself and its record
    EXPECT_EQ(GetScnGameWorld(), nullptr);
    EXPECT_EQ(varo::GetTimeScaleFadeRecord(), nullptr);
    varo::SetTimeScaleFadeRecord(before);
}

}  // namespace
}  // namespace vesk
