// The layer model's render component: the model's "MenuRenderSetting" read by name (names that
// are not known leave a value, a setting without a draw type draws in the main pass), the layer
// info's placement taken only while unset, the draw type property's 0, the request built, and a model
// placed by its menu camera.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/camera/camera_setting.h"
#include "engine/file/res_object.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_render.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "tests/engine/menu/drawn_menu_part.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class MenuRenderComponentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    static ResObjectProperty Prop(const char* key, ParamValue value) { return {CalcNameHash(key), 0, value, 0}; }
    void SetUp() override {
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        object = CreateObjectInArea<CObject>(7, "layout", nullptr, 0);
        ASSERT_NE(object, nullptr);
        component = static_cast<CMenuRenderComponent*>(CreateRegisteredObject(object, 7, "CMenuRenderComponent"_h));
        ASSERT_NE(component, nullptr);
    }
    void Use(ResObjectProperty* lists, uint32_t count) {
        entry.nameHash = entry.classHash = "MenuRenderSetting"_h;
        entry.properties = {lists, count, 0};
        resource.Release();
        ResObjectContents contents;
        contents.entries = &entry;
        contents.entryCount = 1;
        ASSERT_TRUE(resource.Setup(kAreaNotOwned, contents));
        object->m_pResObject = &resource;
    }
    void TearDown() override {
        object->m_pResObject = nullptr;
        CObject::Delete(object);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        resource.Release();
    }

    test::TestAllocator alloc{"MENURENDER"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant, 7}};
    CObject* object = nullptr;
    CMenuRenderComponent* component = nullptr;
    ResObjectEntry entry;
    CResObject resource;
};

TEST_F(MenuRenderComponentTest, TheModelSettingIsReadByNameAndBuildsTheRequest) {
    ResObjectProperty lists[] = {
        Prop("priority", ParamValue::Float(31.9f)),
        Prop("drawType", ParamValue::Int(3)),
        Prop("ZSortEnabled", ParamValue::Int(1)),
        Prop("screenHorizontalAlign", ParamValue::Text("right")),
        Prop("screenVerticalAlign", ParamValue::Text("sideways")),  // unknown: left as it is
        Prop("safeAreaRateH", ParamValue::Text("safeAreaRateType_1")),
        Prop("safeAreaRateV", ParamValue::Text("safeAreaRateType_4")),
        Prop("screenStretch", ParamValue::Text("overscan")),
        Prop("useMergeMesh", ParamValue::Int(0)),
    };
    Use(lists, 9);
    component->m_screenVAlign = CMenuRenderComponent::kAlignBottom;
    component->SetupFromModel();
    EXPECT_EQ(component->m_drawPriority, 31u);
    EXPECT_EQ(component->m_screenHAlign, CMenuRenderComponent::kAlignRight);
    EXPECT_EQ(component->m_screenVAlign, CMenuRenderComponent::kAlignBottom);
    EXPECT_EQ(component->m_safeAreaRateH, 0.25f);
    EXPECT_EQ(component->m_safeAreaRateV, 1.0f);
    EXPECT_EQ(component->m_screenStretch, 4u);
    EXPECT_FALSE(component->m_isMerge);
    EXPECT_EQ(component->GetScreenAlign(), 12u | 3u);
    const CMenuRender::RENDER_INIT_INFO& request = component->GetRequest();
    EXPECT_EQ(request.m_pModel, object);
    EXPECT_EQ(request.m_sortValue, 31u);
    EXPECT_EQ(request.m_pass, 3u);
    EXPECT_EQ(request.m_depthEntry, 1u);
    EXPECT_EQ(request.m_pCameraSetting, nullptr);  // no camera named

    // A setting without a draw type puts the model in the main pass, whatever was set before.
    ResObjectProperty priorityOnly[] = {Prop("priority", ParamValue::Int(5))};
    Use(priorityOnly, 1);
    component->m_drawType = 3;
    component->SetupFromModel();
    EXPECT_EQ(component->GetRequest().m_pass, 2u);
    EXPECT_EQ(component->GetEffectiveDrawType(), 2u);
}

TEST_F(MenuRenderComponentTest, LayerPlacementFillsOnlyWhatIsUnsetAndDrawTypeZeroIsTheMainPass) {
    component->ApplyLayerPlacement(1, 4, 0.5f, 0.5f);
    EXPECT_TRUE(component->IsAlignSet());
    EXPECT_TRUE(component->IsRateSet());
    EXPECT_EQ(component->m_screenHAlign, 1u);
    component->m_screenHAlign = 0;  // set by the model: kept
    component->ApplyLayerPlacement(3, 12, 1.0f, 1.0f);
    EXPECT_EQ(component->m_screenHAlign, 0u);
    EXPECT_EQ(component->m_safeAreaRateV, 0.5f);

    // Without any setting the property values stay; the draw type property's 0 stores 2.
    component->m_drawPriority = 7;
    component->SetupFromModel();
    EXPECT_EQ(component->m_drawPriority, 7u);
    EXPECT_EQ(component->GetRequest().m_pass, 2u);
    component->m_drawType = 3;
    EXPECT_TRUE(component->GetPropertyTable()->SetValueByHash("m_drawType"_h, component, ParamValue::Int(0)));
    EXPECT_EQ(component->m_drawType, 2u);
    // Not loaded, not queued.
    CMenuRender render;
    ASSERT_TRUE(render.Setup(&GetMenuRenderStartupSetup()));
    component->UpdatePhase08();
    EXPECT_EQ(render.GetEntryCount(), 0u);
}

// A model object placed by hand.
class PlacedModelObject : public CObject {
public:
    using CObject::CObject;
    const TMatrix34& GetWorldMatrix() override { return world; }
    TMatrix34 world = GetIdentityMatrix34();
};
using test::DrawnMenuPart;

TEST_F(MenuRenderComponentTest, ModelEntriesTakeTheirDepthFromTheCurrentCameraBeforeTheirRunIsOrdered) {
    auto* near = CreateObjectInArea<PlacedModelObject>(7, "near", nullptr, 0);
    auto* far = CreateObjectInArea<PlacedModelObject>(7, "far", nullptr, 0);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    near->world.m[2][3] = -3.0f;
    far->world.m[2][3] = -10.0f;
    CCamera camera;  // a fresh camera's view is the identity
    CCamera* previous = SetCurrentCamera(&camera);
    CMenuRender render;
    ASSERT_TRUE(render.Setup(&GetMenuRenderStartupSetup()));
    std::string log;
    DrawnMenuPart n(&log, 'N'), f(&log, 'F');
    for (auto [object, part] : {std::pair<CObject*, CComponent*>{near, &n}, {far, &f}}) {
        CMenuRender::RENDER_INIT_INFO info;
        info.m_pModel = object;
        info.m_pComponent = part;
        info.m_sortValue = 4;
        info.m_depthEntry = 1;
        info.m_depth = object == near ? 50.0f : 0.0f;  // stale depths the pass replaces
        ASSERT_TRUE(render.Append(info));
    }
    EXPECT_EQ(render.DrawPass(2, true), 2u);
    EXPECT_EQ(log, "FN");  // deepest first
    EXPECT_FLOAT_EQ(render.GetEntry(0).m_depth, 3.0f);
    EXPECT_FLOAT_EQ(render.GetEntry(1).m_depth, 10.0f);
    SetCurrentCamera(previous);
    CObject::Delete(near);
    CObject::Delete(far);
}

// The late pass draws its z-sorted requests first, then the others, and empties the list; a
// main-pass request waits for the main pass.
TEST_F(MenuRenderComponentTest, TheLatePassDrawsItsZSortedRequestsThenTheOthers) {
    CCamera camera;
    CCamera* previous = SetCurrentCamera(&camera);
    CMenuRender render;
    ASSERT_TRUE(render.Setup(&GetMenuRenderStartupSetup()));
    auto* holder = CreateObjectInArea<PlacedModelObject>(7, "late", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    std::string log;
    DrawnMenuPart plain(&log, 'P'), sorted(&log, 'Z'), main(&log, 'M');
    struct Request {
        CComponent* part;
        uint32_t pass;
        uint32_t zsort;
    };
    for (const Request& r : {Request{&plain, 3, 0}, Request{&sorted, 3, 1}, Request{&main, 2, 0}}) {
        CMenuRender::RENDER_INIT_INFO info;
        info.m_pModel = holder;
        info.m_pComponent = r.part;
        info.m_pass = r.pass;
        info.m_depthEntry = r.zsort;
        ASSERT_TRUE(render.Append(info));
    }
    render.UpdatePhase100();
    EXPECT_EQ(log, "ZP");
    EXPECT_EQ(render.GetEntryCount(), 0u);
    SetCurrentCamera(previous);
    CObject::Delete(holder);
}

// A loaded layer model takes the setting's merged-mesh switch with each application.
TEST_F(MenuRenderComponentTest, TheMergedMeshSwitchReachesTheLoadedModel) {
    auto* model = CreateObjectInArea<CModelObject>(7, "merged", nullptr, 0);
    ASSERT_NE(model, nullptr);
    auto* placement =
        static_cast<CMenuRenderComponent*>(CreateRegisteredObject(model, 7, "CMenuRenderComponent"_h));
    ASSERT_NE(placement, nullptr);
    ASSERT_EQ(model->GetModel().m_useMergedMesh, 1u);
    placement->m_isMerge = false;
    placement->Apply();
    EXPECT_EQ(model->GetModel().m_useMergedMesh, 0u);
    placement->m_isMerge = true;
    placement->Apply();
    EXPECT_EQ(model->GetModel().m_useMergedMesh, 1u);
    CObject::Delete(model);
}

// A "3d" menu camera (a 90 degree horizontal view of a 1920x1080 screen, fading nearer than 5 and
// beyond 8 by 0.1 a unit) at the origin looking down -z: a model inside the camera's near..far
// lands at its projected screen position with its fade scale and its depth mapped into the clip
// range; outside the range it is not drawn. A "2d" camera only sets a 2D draw.
TEST_F(MenuRenderComponentTest, AThreeDMenuCameraPlacesModelsOnTheScreenAndCullsThoseOutsideItsRange) {
    CCamera cameras[kCameraListSize];
    CCamera* const list[kCameraListSize] = {&cameras[0], &cameras[1], &cameras[2], &cameras[3]};
    cameras[0].SetNear(1.0f);
    cameras[0].SetFar(100.0f);
    SetUpCameraList(list);
    CAMERA_SETTING setting{};
    setting.width = 1920;
    setting.height = 1080;
    setting.aspect = 1920.0f / 1080.0f;
    setting.angle = 3.14159265f / 2.0f;
    setting.perspective = 1;
    setting.aspectMode = kCameraAspectModeHorizontal;
    setting.eyeIndex = setting.targetIndex = 0xFFFF;  // no such entries: eye and target at the origin
    setting.extra[0] = 5.0f;
    setting.extra[1] = 8.0f;
    setting.extra[2] = 0.1f;
    setting.kindHash = "3d"_h;
    CMenuRender render;
    ASSERT_TRUE(render.Setup(&GetMenuRenderStartupSetup()));
    auto* model = CreateObjectInArea<CModelObject>(7, "menu3d", nullptr, 0);
    ASSERT_NE(model, nullptr);
    std::string log;
    DrawnMenuPart part(&log, 'M');
    struct Case {
        float depth;
        bool drawn;
        float scale;
    };
    for (const Case& c : {Case{10.0f, true, 0.8f}, Case{3.0f, true, 1.2f}, Case{6.0f, true, 1.0f},
                          Case{0.5f, false, 0.0f}, Case{150.0f, false, 0.0f}}) {
        SCOPED_TRACE(c.depth);
        model->SetLocalPos(TVector3(2.0f, 1.0f, -c.depth));
        CMenuRender::RENDER_INIT_INFO info;
        info.m_pModel = model;
        info.m_pComponent = &part;
        info.m_pCameraSetting = &setting;
        ASSERT_TRUE(render.Append(info));
        log.clear();
        EXPECT_EQ(render.DrawPass(2, false), c.drawn ? 1u : 0u);
        EXPECT_EQ(log, c.drawn ? "M" : "");
        render.UpdatePhase100();
        if (!c.drawn) continue;
        // Both projection factors are 1 and 16/9 here: x = 2 * 960 / d, y = 1 * (16/9) * 540 / d.
        const TMatrix44& world = model->GetModel().m_worldMatrix;
        EXPECT_NEAR(world.m[0][3], 1920.0f / c.depth, 1e-2f);
        EXPECT_NEAR(world.m[1][3], 960.0f / c.depth, 1e-2f);
        EXPECT_NEAR(world.m[2][3], 200.0f / c.depth - 100.0f, 1e-3f);
        EXPECT_NEAR(world.m[0][0], c.scale, 1e-5f);
        EXPECT_NEAR(world.m[2][2], c.scale, 1e-5f);
        EXPECT_EQ(world.m[3][3], 1.0f);
    }
    CMenuRender::MENU_DRAW_SETUP setup;
    model->SetLocalPos(TVector3(2.0f, 1.0f, -10.0f));
    EXPECT_TRUE(render.PlaceCameraModel({&setting, model}, &setup));
    EXPECT_EQ(setup.mode, 2u);
    EXPECT_NEAR(setup.projection.m[0][0], 1.0f, 1e-5f);
    setting.kindHash = "2d"_h;
    model->SetLocalPos(TVector3(2.0f, 1.0f, -500.0f));  // a 2D draw culls nothing
    EXPECT_TRUE(render.PlaceCameraModel({&setting, model}, &setup));
    EXPECT_EQ(setup.mode, 1u);
    ClearCameraList();
    CObject::Delete(model);
}

}  // namespace
}  // namespace varo
