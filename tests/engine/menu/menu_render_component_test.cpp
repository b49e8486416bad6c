// The layer model's render component: the model's "MenuRenderSetting" read by name (names that
// are not known leave a value, a setting without a draw type draws in the main pass), the layer
// info's placement taken only while unset, the draw type property's 0, and the request built.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varo
