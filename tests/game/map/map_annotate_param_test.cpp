// The map annotation root: its set-up on a model object without resources to wait for, the
// level-of-detail ranges read from an object file's "LodDataParam" values (the last level
// reaching to infinity, more than 16 levels cut and reported), distance clipping of the model's
// draw bit, instance lists and hide records, and the oriented-box test of the effect objects.
#include "game/map/arrangement/map_annotate_param.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "engine/file/res_object.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/object/object_flags.h"
#include "engine/script/object_setup_file.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/model/model_controller.h"
#include "game/world/map/map_events.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/map/arrangement/map_annotate_param_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MapAnnotateParamTest : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 7;

    void SetUp() override {
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    }
    void TearDown() override {
        if (m_object != nullptr) varo::CObject::Delete(m_object);
        m_resource.Release();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // A model object whose object file holds the level values (none: no object file), with its
    // annotation root set up.
    CMapAnnotateParam* Build(const int* maxLevel = nullptr, std::vector<float> ranges = {},
                             const char* colMeshPath = nullptr) {
        m_object = varo::CreateObjectInArea<varo::CModelObject>(kArea, "map_piece", nullptr, 0);
        if (maxLevel != nullptr) {
            cfgw::Writer w;
            w.Entry("OBJ_BGN").Str("map_piece");
            w.Entry("PROP_INFO_BGN").Str("LodDataParam").Str("");
            w.Entry("PROP_PARAM").Str("MaxLevel").Int(*maxLevel);
            for (size_t i = 0; i < ranges.size(); ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "Lv%02u_Range", static_cast<unsigned>(i + 1));
                w.Entry("PROP_PARAM").Str(name).Float(ranges[i]);
            }
            w.Entry("PROP_INFO_END");
            w.Entry("OBJ_END");
            const varo::cfgtest::ExactImage image(w.Build());
            EXPECT_TRUE(varo::BuildObjectResource(&m_resource, image.data(), image.size));
            m_object->m_pResObject = &m_resource;
        }
        auto* root = static_cast<CMapAnnotateParam*>(varo::CreateRegisteredObject(m_object, kArea, "CMapAnnotateParam"_h));
        if (root == nullptr) return nullptr;
        root->m_colMeshPath = colMeshPath;
        MDL_HANDLE model{1, 0};
        uint32_t id = "map_piece"_h;
        void* args[5] = {&model, &id, const_cast<char*>("map_piece"), const_cast<char*>(""), nullptr};
        root->OnMessage(map_event::kCtrlOnCreate, args, 4, nullptr);
        for (int i = 0; i < 8 && root->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        return root;
    }

    varo::test::TestAllocator m_alloc{"ANNOTATE"};
    // 8: the object file parser's; 36: the model controller's requests.
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kArea, 8, CModelController::kRequestArea}};
    varo::CModelObject* m_object = nullptr;
    varo::CResObject m_resource;
};

TEST_F(MapAnnotateParamTest, LevelRangesComeFromTheObjectFile) {
    const int three = 3;
    CMapAnnotateParam* root = Build(&three, {10.0f, 20.0f});
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsComplete());
    ASSERT_EQ(vesk::MapAnnotateParamPeek::GetLevelCount(*root), 3u);
    EXPECT_EQ(root->GetLevelRange(0), 100.0f);
    EXPECT_EQ(root->GetLevelRange(1), 400.0f);
    EXPECT_EQ(root->GetLevelRange(2), FLT_MAX);  // the last level's missing range: infinity
    // The map light data came with the set-up; "stand" needs no door.
    EXPECT_NE(FindMapLightData(m_object), nullptr);
}

TEST_F(MapAnnotateParamTest, MoreThanSixteenLevelsAreCutAndReported) {
    struct Case {
        int maxLevel;
        uint8_t levels;
        uint32_t reports;
    } cases[] = {{20, 16, 1}, {-3, 0, 0}, {16, 16, 0}};
    for (const Case& c : cases) {
        const uint32_t before = varo::GetBadDataReportCount();
        CMapAnnotateParam* root = Build(&c.maxLevel);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(vesk::MapAnnotateParamPeek::GetLevelCount(*root), c.levels) << c.maxLevel;
        EXPECT_EQ(varo::GetBadDataReportCount(), before + c.reports) << c.maxLevel;
        varo::CObject::Delete(m_object);
        m_object = nullptr;
        m_resource.Release();
    }
}

TEST_F(MapAnnotateParamTest, ClippingHidesTheModelAtTheFarDistance) {
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    root->m_farClip = 100.0f;
    struct Case {
        float x;
        bool drawn;
    } cases[] = {{99.9f, true}, {100.0f, false}, {150.0f, false}, {0.0f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(root->UpdateLodAndClip(varo::TVector3(c.x, 0, 0)), 1u);
        EXPECT_EQ(m_object->HasFlag(varo::kObjectDisplay), c.drawn) << c.x;
    }
    // With clipping off the draw bit stays as other code leaves it.
    uint8_t off = 0;
    void* args[2] = {&off, nullptr};
    root->OnMessage(map_event::kOnSetClipEnable, args, 1, nullptr);
    m_object->SetFlag(varo::kObjectDisplay, false);
    root->UpdateLodAndClip(varo::TVector3(0, 0, 0));
    EXPECT_FALSE(m_object->HasFlag(varo::kObjectDisplay));
    // "OnSetEnable" with mask 4 and value 0 switches clipping off as well.
    root->m_isEnableClip = true;
    uint8_t value = 0, mask = 4;
    void* enable[2] = {&value, &mask};
    root->OnMessage(map_event::kOnSetEnable, enable, 2, nullptr);
    EXPECT_FALSE(root->m_isEnableClip);
}

// A collision request still waiting in the model controller's queue holds the set-up: the
// collider it makes does not exist yet. Once the queue is worked off the set-up goes on.
TEST_F(MapAnnotateParamTest, AQueuedCollisionRequestHoldsTheSetUp) {
    CModelController models;
    ASSERT_TRUE(models.Init(kArea, 4, 8));
    CModelController* before = SetModelController(&models);
    CMapAnnotateParam* root = Build(nullptr, {}, "map/col.bin");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsReady());
    models.ProcessRequests();  // the request's model never existed: dropped
    EXPECT_FALSE(root->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr));
    EXPECT_TRUE(root->IsComplete());
    SetModelController(before);
    varo::CObject::Delete(m_object);
    m_object = nullptr;
    models.Term();
}

// A cubemap given after set-up reaches the model's light data with its next commit.
TEST_F(MapAnnotateParamTest, ACubemapReachesTheModelsLightData) {
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    CMapLightData* light = FindMapLightData(m_object);
    ASSERT_NE(light, nullptr);
    uint32_t id = 7;
    varo::TVector3 scale(2, 2, 2);
    varo::TVector4 rotation(0, 0, 0, 1);
    varo::TVector3 position(1, 2, 3);
    void* args[4] = {&id, &scale, &rotation, &position};
    EXPECT_TRUE(root->OnMessage(map_event::kCtrlOnSetCubemap, args, 4, nullptr));
    EXPECT_EQ(root->GetCubemapBox().position.y, 2.0f);
    light->Commit();
    EXPECT_EQ(light->GetCubemapBox().position.z, 3.0f);
    EXPECT_EQ(light->GetCubemapBox().scale.x, 2.0f);
}

TEST_F(MapAnnotateParamTest, InstanceListsAndHideRecords) {
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    MapInstanceRecord one[1];
    EXPECT_TRUE(root->SetInstances(one, 1));
    EXPECT_EQ(root->GetInstanceCount(), 0u);  // a single instance draws as the model itself
    MapInstanceRecord three[3];
    three[1].position[0] = 5.0f;
    three[2].position[0] = 5.001f;
    ASSERT_TRUE(root->SetInstances(three, 3));
    ASSERT_EQ(root->GetInstanceCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(root->IsInstanceEnabled(i));
    // Radius 0 in mode 0 catches only the instance exactly at the centre.
    MapHidePoint hide;
    hide.position = varo::TVector4(5.0f, 0.0f, 0.0f, 0.0f);
    hide.radius = 0.0f;
    hide.key = 1;
    EXPECT_TRUE(root->HideInstances(0, &hide, 1));
    EXPECT_TRUE(root->IsInstanceEnabled(0));
    EXPECT_FALSE(root->IsInstanceEnabled(1));
    EXPECT_TRUE(root->IsInstanceEnabled(2));
    EXPECT_TRUE(root->OnMessage(map_event::kOnResetInstancesMtx, nullptr, 0, nullptr));
    EXPECT_TRUE(root->IsInstanceEnabled(1));
}

// The box's rows carry the half extents (2, 1, 3) as their lengths; the centre is (10, 0, 0).
TEST(MapEffectObjects, PointsNearAnOrientedBox) {
    varo::TMatrix34 box{};
    box.m[0][0] = 2.0f;
    box.m[1][1] = 1.0f;
    box.m[2][2] = 3.0f;
    box.m[0][3] = 10.0f;
    struct Case {
        varo::TVector3 p;
        float d;
        bool near;
    } cases[] = {
        {{12.0f, 0.0f, 0.0f}, 0.0f, true},   // on a face
        {{13.5f, 0.0f, 0.0f}, 1.5f, true},   // D from the face along one axis
        {{13.51f, 0.0f, 0.0f}, 1.5f, false},  // just beyond
        {{10.0f, 0.0f, -3.0f}, 0.0f, true},
        {{13.0f, 2.0f, 0.0f}, 1.5f, true},  // (1, 1) beyond two faces: 2 <= 2.25
        {{13.2f, 2.2f, 0.0f}, 1.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPointNearOrientedBox(box, c.p, c.d), c.near) << c.p.x << " " << c.p.y;
}

}  // namespace
}  // namespace vesk
