// The field world's collision step as the collision manager runs it: nothing without the world;
// with it, body shapes follow their owners and overlapping bodies are pushed apart with the
// manager type's step time. Installing the world also hands its time-scale fade to the frame loop.
#include "game/world/game_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/app/frame_loop.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/runtime/random_channels.h"
#include "game/collision/col_info.h"
#include "game/world/map/map_layout_set.h"
#include "tests/support/peek/game/world/game_world_peek.h"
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

namespace vesk {
namespace {
using varo::operator""_h;

// The map queries: no map before the first one is entered, an index past the table or an entry
// without data id is no map either; the layout data answers only with a valid world map.
TEST(GameWorldMaps, QueriesAnswerNoneWithoutAValidWorldMap) {
    auto world = std::make_unique<CScnGameWorld>();
    auto layout = std::make_unique<MapLayoutSet>();
    MapLayoutSet* const data = layout.get();
    world->SetWorldMapData(data);
    EXPECT_EQ(world->GetWorldMapIndex(), varo::kInvalidMapIndex);
    EXPECT_EQ(world->GetWorldMapId(), 0u);
    EXPECT_EQ(world->GetSecondaryMapData(), nullptr);
    world->GetMapTables().entries[5].dataId = "w01"_h;
    world->RequestWorldMap(5);
    EXPECT_EQ(world->GetWorldMapId(), static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(world->GetSecondaryMapData(), nullptr);  // the request forgot the old map's data
    world->SetWorldMapData(data);
    EXPECT_EQ(world->GetSecondaryMapData(), data);
    world->GetSpecialMapRecords()[1].mapId = "w01"_h;
    EXPECT_EQ(world->FindSpecialMapRecord(), &world->GetSpecialMapRecords()[1]);
    world->RequestWorldMap(1024);
    EXPECT_EQ(world->GetWorldMapId(), 0u);
    EXPECT_EQ(world->GetSecondaryMapData(), nullptr);
    EXPECT_EQ(world->FindSpecialMapRecord(), nullptr);  // the free records do not match "no map"
    world->RequestWorldMap(6);  // an entry without data id
    EXPECT_EQ(world->GetWorldMapId(), 0u);
}

// The field's end puts back what one visit changed: map, area, party, requests, hit flashes, the
// battle return and the camera values (the camera controller becomes the battle camera's); the
// light index stays.
TEST(GameWorldReset, TheResetRestoresTheVisitsDefaults) {
    auto world = std::make_unique<CScnGameWorld>();
    EXPECT_EQ(world->GetCameraValues().controllerHash, 0u);
    EXPECT_EQ(world->GetCameraValues().lightIndex, 0xFFFF);
    EXPECT_EQ(world->GetHitFlashes()[127].flagBit, 255);
    EXPECT_FLOAT_EQ(world->GetBattleMapRecheckTimer(), -1.0f);
    world->GetMapTables().entries[3].dataId = 9;
    world->RequestWorldMap(3);
    world->SetAreaIndex(4);
    world->GetPartySlots()[2] = {1, 2, 3, 4};
    world->GetStateRequests()[0] = {1, 6};
    world->GetStateRequests()[1] = {4, 8};
    ASSERT_NE(world->GetEventRequests().Add(1, 3, kEventRequestQueued, 0), 0u);
    world->GetHitFlashes()[7] = {0x10007, 5, 2, 0.5f, 1};
    world->GetBattleReturn().values[0] = 8;
    world->SetPreloadedBattleMap("b01"_h);
    world->GetBattleMapRecheckTimer() = 2.0f;
    world->GetCameraValues().lightIndex = 12;
    varo::SetTimeScaleFade(&world->GetTimeScaleFade(), 0.2f, 3.0f, 2.0f, 1.0f, 0);
    world->SetPendingLeafbookNotice(2);

    world->ResetGameWorld();
    EXPECT_EQ(world->GetWorldMapId(), 0u);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetAreaIndex(*world), -1);
    EXPECT_EQ(world->GetPartySlots()[2].objectHandle, 0u);
    EXPECT_EQ(world->GetStateRequests()[0].kind, -1);  // the head only
    EXPECT_EQ(world->GetStateRequests()[1].kind, 4);
    EXPECT_EQ(world->GetEventRequests().count, 0u);
    EXPECT_EQ(world->GetEventRequests().generation, 0u);
    EXPECT_EQ(world->GetHitFlashes()[7].flagBit, 255);
    EXPECT_FLOAT_EQ(world->GetHitFlashes()[7].holdTime, -1.0f);
    EXPECT_EQ(world->GetBattleReturn().values[0], 0u);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);
    EXPECT_FLOAT_EQ(world->GetBattleMapRecheckTimer(), -1.0f);
    EXPECT_EQ(world->GetCameraValues().controllerHash, static_cast<uint32_t>("CCameraCtrlBattle"_h));
    // The scale group (the world's time-scale fade) is back at 1.0, finished, with no delay.
    const varo::TimeScaleFade& fade = world->GetTimeScaleFade();
    EXPECT_FLOAT_EQ(fade.from, 1.0f);
    EXPECT_FLOAT_EQ(fade.to, 1.0f);
    EXPECT_EQ(fade.interp.progress, 0xFFFF);
    EXPECT_FLOAT_EQ(fade.interp.parameter, 2.0f);
    EXPECT_FLOAT_EQ(fade.delay, 0.0f);
    EXPECT_EQ(world->GetCameraValues().lightIndex, 12);
    EXPECT_EQ(world->GetPendingLeafbookNotice(), 0);
}

// The world's teardown gives back the references its sequence slots hold.
TEST(GameWorldTeardown, TheDestructorDropsTheSequenceReferences) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {varo::kAreaConstant, 36}};
    ASSERT_TRUE(varo::TResListRegistry<varo::vrqCSequence_Res>::CreateResourceList(varo::kAreaConstant, 4));
    varo::vrqCSequence_Res* a =
        varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList()->AddWithKey("a.seq"_h);
    ASSERT_NE(a, nullptr);
    {
        auto world = std::make_unique<CScnGameWorld>();
        *world->GetSequenceSlot(kWorldSeqCommonTrigger) = a;
        *world->GetQuestSequenceSlot(279) = a;
        a->AddRef();
        a->AddRef();
        a->AddRef();  // the test's own
    }
    EXPECT_EQ(a->GetRefCount(), 1u);
    a->DecRef();
    varo::TResListRegistry<varo::vrqCSequence_Res>::ReleaseList();
}

// The encounter gauge's step counts its delay down by the time given, never below 0 (a time
// that is not a number leaves none), and records whether it was forced off; the world's reset
// puts the gauge back to its constructed values.
TEST(GameWorldEncounterGauge, TheStepCountsTheDelayDownAndTheResetRestoresIt) {
    auto world = std::make_unique<CScnGameWorld>();
    WORLD_ENCOUNTER_GAUGE& gauge = world->GetEncounterGauge();
    EXPECT_FLOAT_EQ(gauge.delay, 0.0f);
    EXPECT_EQ(gauge.off, 0);
    gauge.delay = 1.0f;
    gauge.Step(0.25f, true);
    EXPECT_FLOAT_EQ(gauge.delay, 0.75f);
    EXPECT_EQ(gauge.off, 1);
    gauge.Step(0.0f, false);
    EXPECT_FLOAT_EQ(gauge.delay, 0.75f);
    EXPECT_EQ(gauge.off, 0);
    gauge.Step(2.0f, false);
    EXPECT_FLOAT_EQ(gauge.delay, 0.0f);
    gauge.delay = 1.0f;
    gauge.Step(std::nanf(""), true);
    EXPECT_FLOAT_EQ(gauge.delay, 0.0f);
    gauge.delay = 5.0f;
    world->ResetGameWorld();
    EXPECT_FLOAT_EQ(gauge.delay, 0.0f);
    EXPECT_EQ(gauge.off, 0);
}

}  // namespace
}  // namespace vesk
