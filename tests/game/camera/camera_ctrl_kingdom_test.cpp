// The kingdom camera over frames at 1/32 s, its settings read from the kingdom mode table of the
// game data: a setting's one-second ease-out flight (input held until it ends), settings looked
// up in the table at each use, the distance limits, the yaw window across ±180°, the depth of field of the
// light area found at the start (another area's never touched, a second start keeping the first
// values, the first restored on removal),
// and panning against walls: head-on stops, at an angle slides, a slide into a wall is cancelled.
#include "game/camera/camera_ctrl_kingdom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/camera_list.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/data/sort_index_stack.h"
#include "game/map/camera_inputs.h"
#include "game/save/game_data_container.h"
#include "platform/physics/physics_scene.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_kingdom_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

constexpr float kDeg = 0.017453292f;

LightIndex g_slotFront = kLightIndexNone;
LightIndex g_slotBack = kLightIndexNone;
// Two light areas: in front of z = 0 and behind it.
uint16_t AreaAt(uint32_t kind, const TVector3& p) {
    if (kind != 4) return 0xFFFF;
    return p.z >= 0.0f ? g_slotFront : g_slotBack;
}

// The camera settings come from the kingdom mode table of the game data, read from its file.
class KingdomTest : public CameraTest {
protected:
    static constexpr uint8_t kTableArea = 14;

    void SetUp() override {
        CameraTest::SetUp();
        ASSERT_TRUE(SetupGameData());
        InitSortIndexRecords();
        cfgw::Writer w;
        w.Entry("KINGDOM_CAMERA_INFO_CFG_LIST_BEG").Int(2).Int(1);
        w.Entry("__SORT_INDEX").Int("CAM_NORMAL"_h.value < "CAM_WIDE"_h.value ? 0 : 1);
        w.Entry("__SORT_INDEX").Int("CAM_NORMAL"_h.value < "CAM_WIDE"_h.value ? 1 : 0);
        // id, distance, max, min, unused, pitch, yaw, yaw centre, yaw half-range, pan speeds
        w.Entry("KINGDOM_CAMERA_INFO_CFG").Str("CAM_NORMAL").Float(20).Float(40).Float(10).Float(0).Float(40)
            .Float(0).Float(0).Float(30).Float(3).Float(3);
        w.Entry("KINGDOM_CAMERA_INFO_CFG").Str("CAM_WIDE").Float(60).Float(80).Float(50).Float(0).Float(20)
            .Float(90).Float(90).Float(10).Float(5).Float(6);
        w.Entry("KINGDOM_CAMERA_INFO_CFG_LIST_END");
        m_image = w.Build();
        m_table = GetGameDataRoot()->GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
        ASSERT_TRUE(GDSKingdomModeConfig::GetLoadCallback()(kTableArea, m_table, m_image.data(),
                                                            static_cast<uint32_t>(m_image.size())));
        m_kingdom = AddCtrl<CCameraCtrlKingdom>(m_cameras[0]);
    }
    void TearDown() override {
        ShutdownGameData();
        ResetSortIndexRecords();
        SetMapActorQuery(nullptr);
        CameraTest::TearDown();
        EXPECT_EQ(m_dataAlloc.LiveBlocks(), 0u);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) RunCtrlFrame();
    }
    varo::test::TestAllocator m_dataAlloc{"KINGDOMDATA"};
    // A scope installs the whole table: the camera fixture's areas again, and the data's.
    varo::test::AllocatorTableScope m_dataAreas{
        {{kArea, &m_alloc}, {CCamera::kAllocatorId, &m_alloc}, {3, &m_dataAlloc}, {kTableArea, &m_dataAlloc}}};
    std::vector<uint8_t> m_image;
    GDSKingdomModeConfig* m_table = nullptr;
    CCameraCtrlKingdom* m_kingdom = nullptr;
};

TEST_F(KingdomTest, ASettingFliesThereInOneSecondWithAnEaseOut) {
    m_kingdom->ApplySetting("CAM_NORMAL"_h);
    EXPECT_FALSE(m_kingdom->IsIdle());
    Frames(16);  // half way in time, three quarters of the way
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).distance, 10.0f + 10.0f * 0.75f, 1e-4f);
    m_kingdom->AddYawInput(-10.0f);  // held until the flight ends
    Frames(16);  // 1 s: on the target; the flight ends when its time is passed
    Frames(1);
    EXPECT_TRUE(m_kingdom->IsIdle());
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).pitch, -40.0f * kDeg, 1e-5f);
    EXPECT_NEAR(std::fabs(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).yaw), kPi, 1e-5f);
    EXPECT_NEAR(m_cameras[0]->GetPolar().distance, 20.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).yaw, 170.0f * kDeg, 1e-4f);
}

// The kingdom mode's start finds the controller already on the camera and flies to its normal
// setting rather than adding a second one.
TEST_F(KingdomTest, StartingTheKingdomCameraFliesToItsNormalSetting) {
    EXPECT_FALSE(StartKingdomCamera());  // no main camera
    CCamera* list[kCameraListSize] = {m_cameras[0]};
    SetUpCameraList(list);
    m_kingdom->SetTypeName("CCameraCtrlKingdom");  // as the class registry names what it makes
    ASSERT_TRUE(StartKingdomCamera());
    EXPECT_EQ(FindCameraComponent("CCameraCtrlKingdom"_h), m_kingdom);
    EXPECT_EQ(m_kingdom->GetSetting(), m_table->FindCamera("CAM_NORMAL"_h));
    EXPECT_FALSE(m_kingdom->IsIdle());
    ClearCameraList();
}

// On the kingdom map the chase camera's yaw window is the normal setting's, half a circle round
// and wrapped: centre 0 and half range 30 degrees give 150 and -150 degrees, stored as computed
// although the lower limit is above the upper one (a window across the seam).
TEST_F(KingdomTest, TheChaseCameraTakesTheNormalSettingsYawWindowOnTheKingdomMap) {
    struct Case { float in, out; };
    const Case wraps[] = {{0.5f, 0.5f}, {kPi, kPi}, {-kPi, kPi}, {kPi + 0.5f, -kPi + 0.5f}, {-kPi - 0.5f, kPi - 0.5f},
                          {5.0f * kPi + 0.25f, -kPi + 0.25f}};
    for (const Case& c : wraps) EXPECT_NEAR(WrapKingdomAngle(c.in), c.out, 1e-5f) << c.in;

    auto* chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
    chase->SetTypeName("CCameraCtrlChase");
    CCamera* list[kCameraListSize] = {m_cameras[0]};
    SetUpCameraList(list);
    SetKingdomChaseCameraLimit(true);
    EXPECT_NEAR(chase->GetYawLimit(0), 150.0f * kDeg, 1e-5f);
    EXPECT_NEAR(chase->GetYawLimit(1), -150.0f * kDeg, 1e-5f);
    SetKingdomChaseCameraLimit(false);
    EXPECT_EQ(chase->GetYawLimit(0), 0.0f);
    EXPECT_EQ(chase->GetYawLimit(1), 0.0f);
    ClearCameraList();
}

// A start takes its setting from the table as it is at that moment, and so does every update.
TEST_F(KingdomTest, SettingsComeFromTheKingdomTableEachTimeTheyAreNeeded) {
    m_kingdom->ApplySetting("CAM_WIDE"_h);
    ASSERT_EQ(m_kingdom->GetSetting(), m_table->FindCamera("CAM_WIDE"_h));
    Frames(33);
    EXPECT_TRUE(m_kingdom->IsIdle());
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).distance, 60.0f, 1e-4f);
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).yaw, -90.0f * kDeg,
                1e-4f);  // 90° + 180°, wrapped
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).pitch, -20.0f * kDeg, 1e-5f);
    m_kingdom->SetDistance(20.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_kingdom->GetDistance(), 50.0f);  // the setting's minimum
    EXPECT_FLOAT_EQ(m_kingdom->GetPanSpeed(1), 6.0f);

    m_table->Release();  // gone from the table: no setting, no limits
    EXPECT_EQ(m_kingdom->GetSetting(), nullptr);
    EXPECT_FLOAT_EQ(m_kingdom->GetPanSpeed(1), 3.0f);
    EXPECT_EQ(FindKingdomCameraSetting("CAM_NORMAL"_h), nullptr);
    m_kingdom->SetDistance(20.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_kingdom->GetDistance(), 20.0f);
    EXPECT_EQ(FindKingdomCameraSetting(0), nullptr);
}

TEST_F(KingdomTest, TheDistanceAndTheYawStayWithinTheSetting) {
    m_kingdom->ApplySetting("CAM_NORMAL"_h);
    Frames(40);
    m_kingdom->SetDistance(5.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_kingdom->GetDistance(), 10.0f);
    m_kingdom->SetDistance(100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_kingdom->GetDistance(), 40.0f);
    // The window is 150°..210°, across ±180°.
    m_kingdom->AddYawInput(25.0f);
    Frames(1);
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).yaw, -155.0f * kDeg, 1e-4f);
    m_kingdom->AddYawInput(20.0f);
    Frames(1);
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).yaw, -150.0f * kDeg, 1e-4f);
    m_kingdom->AddYawInput(-90.0f);
    Frames(1);
    EXPECT_NEAR(vesk::CameraCtrlKingdomPeek::GetOrbit(*m_kingdom).yaw, 150.0f * kDeg, 1e-4f);

    // Without a setting only the menu's own floor applies.
    m_kingdom->ApplySetting("NONE"_h);
    m_kingdom->SetDistance(300.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_kingdom->GetDistance(), 300.0f);
}

TEST_F(KingdomTest, TheDepthOfFieldOfTheStartingAreaFollowsTheZoomAndIsRestored) {
    InitLightManager();
    SetDefaultLightIndex(kLightIndexNone);
    CLightData front, back;
    g_slotFront = GetLightManager()->AddLight({&front, 0, CLightData::GetLightDataTypeHash(), 0}, 1);
    g_slotBack = GetLightManager()->AddLight({&back, 0, CLightData::GetLightDataTypeHash(), 0}, 1);
    SetMapActorQuery(&AreaAt);
    const float far0 = front.m_params.dofFocusFarZ;
    m_kingdom->BeginFromCamera(nullptr);  // the eye at z = 10: the front area
    ASSERT_TRUE(vesk::CameraCtrlKingdomPeek::IsDepthOfFieldActive(*m_kingdom));
    m_kingdom->SetDistance(16.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(front.m_params.dofFocusFarZ, far0 + 6.0f);
    m_kingdom->BeginFromCamera(nullptr);  // a second start keeps the values from before the first
    Frames(1);
    EXPECT_FLOAT_EQ(front.m_params.dofFocusFarZ, far0 + 6.0f);
    // The eye crosses into the back area: that area's focus stays its own.
    m_kingdom->SetPan(TVector3(0.0f, 0.0f, -30.0f));
    Frames(1);
    ASSERT_LT(m_cameras[0]->GetEye().z, 0.0f);
    EXPECT_FLOAT_EQ(back.m_params.dofFocusFarZ, far0);
    front.m_params.dofFocusIn = 9.0f;
    m_cameras[0]->RemoveProperty(m_kingdom);
    EXPECT_FLOAT_EQ(front.m_params.dofFocusFarZ, far0);
    EXPECT_FLOAT_EQ(front.m_params.dofFocusIn, 0.01f);
    EXPECT_FLOAT_EQ(back.m_params.dofFocusFarZ, far0);
    InitLightManager();
}

// Walls of the kingdom group in a physics scene.
class KingdomWallTest : public KingdomTest {
protected:
    void SetUp() override {
        KingdomTest::SetUp();
        PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(PhysXManager::Init(desc));
        SetPhysicsManager(&GetPhysXManagerRecord());
        m_material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        m_kingdom->BeginFromCamera(nullptr);
    }
    void TearDown() override {
        for (plat::physics::RigidActor* actor : m_actors) actor->Release();
        if (m_material != nullptr) m_material->Release();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        EXPECT_EQ(m_physicsArea.LiveBlocks(), 0u);
        KingdomTest::TearDown();
    }
    void Wall(const plat::physics::Geometry& g, const plat::physics::Pose& pose) {
        plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(pose);
        plat::physics::Shape* shape = actor->CreateShape(g, *m_material, 0x0B);
        shape->SetQueryFilterData({0x8000});
        GetPhysXManagerRecord().scene->AddActor(*actor);
        m_actors.push_back(actor);
    }
    varo::test::TestAllocator m_physicsArea{"PHYSICS"};
    // The whole table: the areas of the kingdom fixture, and the physics area.
    varo::test::AllocatorTableScope m_physicsScope{{{kArea, &m_alloc},
                                                    {CCamera::kAllocatorId, &m_alloc},
                                                    {3, &m_dataAlloc},
                                                    {kTableArea, &m_dataAlloc},
                                                    {10, &m_physicsArea}}};
    plat::physics::Material* m_material = nullptr;
    std::vector<plat::physics::RigidActor*> m_actors;
};

TEST_F(KingdomWallTest, PanningStopsAtAWallSlidesAlongItAndASlideIntoAWallIsCancelled) {
    Wall(plat::physics::Geometry::Box({0.25f, 5, 20}), plat::physics::Pose{{1.25f, 0, 0}});  // face at x = 1
    m_kingdom->SetPan(TVector3(2.0f, 0.0f, 0.0f));  // straight in
    Frames(1);
    EXPECT_NEAR(m_cameras[0]->GetRef().x, 0.0f, 1e-4f);
    m_kingdom->SetPan(TVector3(2.0f, 0.0f, 2.0f));  // at 45°: slides along z by the depth
    Frames(1);
    EXPECT_NEAR(m_cameras[0]->GetRef().x, 0.0f, 1e-4f);
    EXPECT_GT(m_cameras[0]->GetRef().z, 0.5f);
    const float z = m_cameras[0]->GetRef().z;
    Wall(plat::physics::Geometry::Box({5, 5, 0.25f}), plat::physics::Pose{{0, 0, z + 1.0f}});  // ahead along the slide
    m_kingdom->SetPan(TVector3(2.0f, 0.0f, 2.0f));
    Frames(1);
    EXPECT_NEAR(m_cameras[0]->GetRef().z, z, 1e-4f);
}

}  // namespace
}  // namespace vesk
