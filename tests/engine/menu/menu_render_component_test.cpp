// The layer model's render component: the model's "MenuRenderSetting" read by name (names that
// are not known leave a value, a setting without a draw type draws in the main pass), the layer
// info's placement taken only while unset, the draw type property's 0, and the request built.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera.h"
#include "engine/file/res_object.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_render.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property.h"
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

// A model object placed by hand, and a part that logs when the list draws it.
class PlacedModelObject : public CObject {
public:
    using CObject::CObject;
    const TMatrix34& GetWorldMatrix() override { return world; }
    TMatrix34 world = GetIdentityMatrix34();
};
class DepthLoggedPart : public CComponent {
public:
    DepthLoggedPart(std::string* log, char name) : m_log(log), m_name(name) {}
    void UpdatePhase80() override { m_log->push_back(m_name); }
    CComponentType* GetComponentType() override { return nullptr; }

private:
    std::string* m_log;
    char m_name;
};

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
    DepthLoggedPart n(&log, 'N'), f(&log, 'F');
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

}  // namespace
}  // namespace varo
