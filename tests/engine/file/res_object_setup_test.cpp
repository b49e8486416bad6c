// Objects set up from object resources: the order of the steps and their answer, the event, and
// the load listener that waits for a resource still loading.
#include "engine/file/res_object_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kSetupArea = 7;

// An entry class that counts its instances and the "SetupResObj" events it hears.
class CSetupEntryProp : public TAddPropertyCreator<CSetupEntryProp, CProperty> {
public:
    CSetupEntryProp() { m_receivesMessages = 1; }
    static inline int events = 0;
    bool OnMessage(uint32_t hash, void*, int32_t, const void*) override {
        if (hash == "SetupResObj"_h) ++events;
        return true;
    }
};
ClassRegistration g_entryClass;
// An entry class that sets itself up from its stored values in its apply step (the way a
// collision collection counts its parts), as the object file gives them.
class CSetupFromValuesProp : public TAddPropertyCreator<CSetupFromValuesProp, CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    void ApplyResProperty(CResProperty* resProperty) override {
        CProperty::ApplyResProperty(resProperty);
        m_setUpParts = m_parts;  // what the set-up saw
    }
    void Register() override {
        m_partsAtRegister = m_setUpParts;
        ++m_registers;
    }
    int32_t m_parts = 0;
    int32_t m_setUpParts = -1;
    int32_t m_partsAtRegister = -1;
    int32_t m_registers = 0;
};
// clang-format off
VARO_PROPERTY_TABLE(CSetupFromValuesProp, CProperty::PropertyTable()){
    VARO_PROP(m_parts),
} VARO_PROPERTY_TABLE_END;
// clang-format on
ClassRegistration g_fromValuesClass;
// A registered class whose creation always fails (no memory, say).
CProperty* CreateNothing(uint8_t, void*, CObject*, CResProperty*) { return nullptr; }
ClassRegistration g_failingClass;

int g_setupOrder = 0;
bool g_skeletonAnswer = true;
bool SkeletonType(CObject*, const void*, uintptr_t) {
    g_setupOrder = g_setupOrder * 10 + 1;
    return g_skeletonAnswer;
}
bool SetupFunction(CObject*, const void*, uintptr_t) {
    g_setupOrder = g_setupOrder * 10 + 2;
    return true;
}
// The two set-up callbacks under test hashes (linked once; nodes stay in the list).
void RegisterFunctions() {
    static SetupCallbackNode skeleton;
    static SetupCallbackNode setup;
    GetSetupCallbackList().Register(&skeleton, 0x5E1, &SkeletonType);
    GetSetupCallbackList().Register(&setup, 0x5E2, &SetupFunction);
}

class ResObjectSetupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        RegisterClassPool(&g_entryClass, "CSetupEntryProp", &CSetupEntryProp::Create, sizeof(CSetupEntryProp),
                          0);
        RegisterClassPool(&g_failingClass, "CSetupFailingProp", &CreateNothing, 16, 0);
        RegisterClassPool(&g_fromValuesClass, "CSetupFromValuesProp", &CSetupFromValuesProp::Create,
                          sizeof(CSetupFromValuesProp), 0);
    }
    void SetUp() override {
        RegisterFunctions();
        m_object = CreateObjectInArea<CObject>(kSetupArea, "setup", nullptr, 0);
        ASSERT_NE(m_object, nullptr);
        g_setupOrder = 0;
        g_skeletonAnswer = true;
        CSetupEntryProp::events = 0;
    }
    void TearDown() override {
        if (auto* held = static_cast<CResObject*>(m_object->m_pResObject)) held->DecRef();
        CObject::Delete(m_object);
        ResetObjectRoots();
        m_resource.Release();
    }
    // Entries naming `classes` (the array is the test's: not owned by the resource).
    void Load(const uint32_t* classes, uint32_t count, uint32_t skeleton, uint32_t setup) {
        for (uint32_t i = 0; i < count; ++i) m_entries[i] = ResObjectEntry{.classHash = classes[i]};
        ResObjectContents contents;
        contents.entries = m_entries;
        contents.entryCount = count;
        contents.skeletonTypeHash = skeleton;
        contents.setupHash = setup;
        ASSERT_TRUE(m_resource.Setup(kResNotOwnedBit, contents));
    }
    size_t Links() const {
        size_t n = 0;
        for (const CObjectLink* l = m_object->GetFirstProperty(); l != nullptr; l = l->GetNextLink()) ++n;
        return n;
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc};
    CObject* m_object = nullptr;
    CResObject m_resource;
    ResObjectEntry m_entries[4];
};

TEST_F(ResObjectSetupTest, FunctionsOnlyAnswerTrueAndSendTheEvent) {
    Load(nullptr, 0, 0x5E1, 0);
    EXPECT_TRUE(SetupFromResource(m_object, &m_resource));
    EXPECT_EQ(g_setupOrder, 1);
    EXPECT_TRUE(m_object->HasFlag(kObjectResSetUp));
    EXPECT_FALSE(SetupFromResource(nullptr, &m_resource));
    EXPECT_FALSE(SetupFromResource(m_object, nullptr));
}

TEST_F(ResObjectSetupTest, EntriesCreateInstancesAndTheLastStepDecides) {
    const uint32_t classes[] = {"CSetupEntryProp"_h, "CSetupFailingProp"_h};
    Load(classes, 2, 0x5E1, 0);
    m_entries[0].created = 0;
    EXPECT_FALSE(SetupFromResource(m_object, &m_resource));  // the last entry's creation failed
    EXPECT_EQ(Links(), 1u);
    EXPECT_EQ(CSetupEntryProp::events, 1);  // the new instance heard "SetupResObj"
    m_resource.Release();
    Load(classes, 2, 0x5E1, 0x5E2);
    m_entries[1].created = 1;  // passed over
    g_skeletonAnswer = false;
    g_setupOrder = 0;
    EXPECT_TRUE(SetupFromResource(m_object, &m_resource));  // the set-up function's answer wins
    EXPECT_EQ(g_setupOrder, 12);
    EXPECT_EQ(Links(), 2u);
}

// An entry's values reach the instance through its apply step, before it starts (once, with
// them: never first without them), and the instance keeps no pointer to the passing view of them.
TEST_F(ResObjectSetupTest, AnEntrysValuesGoThroughTheInstancesOwnApplyStep) {
    const uint32_t classes[] = {"CSetupFromValuesProp"_h};
    Load(classes, 1, 0, 0);
    ResObjectProperty value;
    value.nameHash = "m_parts"_h.value;
    value.value = ParamValue::Int(3);
    m_entries[0].properties.records = &value;
    m_entries[0].properties.count = 1;
    EXPECT_TRUE(SetupFromResource(m_object, &m_resource));
    auto* made = dynamic_cast<CSetupFromValuesProp*>(m_object->GetFirstProperty());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_parts, 3);
    EXPECT_EQ(made->m_setUpParts, 3);
    EXPECT_EQ(made->m_partsAtRegister, 3);
    EXPECT_EQ(made->m_registers, 1);
    EXPECT_EQ(made->GetResProperty(), nullptr);
}

// A setting entry (a class nobody registered, read by name later) makes nothing and is no
// failure wherever it stands; a failed creation before it still decides.
TEST_F(ResObjectSetupTest, SettingEntriesDoNotDecideTheAnswer) {
    struct Case {
        uint32_t classes[3];
        bool expected;
    };
    const Case cases[] = {
        {{"CSetupEntryProp"_h, "CSetupEntryProp"_h, "MenuCollisionSetting"_h}, true},
        {{"MenuCollisionSetting"_h, "CSetupEntryProp"_h, "MenuCollisionSetting"_h}, true},
        {{"CSetupEntryProp"_h, "CSetupFailingProp"_h, "MenuCollisionSetting"_h}, false},
    };
    for (const Case& c : cases) {
        m_resource.Release();
        Load(c.classes, 3, 0, 0);
        EXPECT_EQ(SetupFromResource(m_object, &m_resource), c.expected) << c.classes[1];
        EXPECT_TRUE(m_object->HasFlag(kObjectResSetUp));
    }
}

TEST_F(ResObjectSetupTest, ResourceStillLoadingGetsAListenerThatCompletesTheSetup) {
    m_resource.SetLoadHandle(5);  // pending, nothing loaded
    EXPECT_TRUE(SetResObject(m_object, 1, 2, &m_resource));
    EXPECT_EQ(m_resource.GetRefCount(), 1u);
    EXPECT_EQ(m_object->m_resObjectAllocId[1], 2u);
    EXPECT_FALSE(m_object->HasFlag(kObjectResSetUp));
    auto* listener = static_cast<CResObjectLoadListener*>(m_object->FindProperty("CResObjectLoadListener"_h));
    ASSERT_NE(listener, nullptr);
    listener->UpdatePhase01();  // still pending: waits
    EXPECT_EQ(m_object->FindProperty("CResObjectLoadListener"_h), listener);

    // Arrived; an accept callback that refuses: no set-up, the listener still goes.
    Load(nullptr, 0, 0x5E1, 0);
    m_resource.SetLoadHandle(0);
    listener->SetAcceptCallback([](CObject*) { return false; });
    listener->UpdatePhase01();
    EXPECT_EQ(m_object->FindProperty("CResObjectLoadListener"_h), nullptr);
    EXPECT_FALSE(m_object->HasFlag(kObjectResSetUp));
    EXPECT_EQ(g_setupOrder, 0);

    // Applying the loaded resource sets the object up at once.
    EXPECT_TRUE(ApplyResObject(m_object, &m_resource));
    EXPECT_TRUE(m_object->HasFlag(kObjectResSetUp));
    EXPECT_EQ(g_setupOrder, 1);
}

TEST_F(ResObjectSetupTest, ListenerSetsTheObjectUpWhenTheLoadEnds) {
    m_resource.SetLoadHandle(9);
    ASSERT_TRUE(SetResObject(m_object, 0, 0, &m_resource));
    auto* listener = static_cast<CResObjectLoadListener*>(m_object->FindProperty("CResObjectLoadListener"_h));
    ASSERT_NE(listener, nullptr);
    Load(nullptr, 0, 0, 0x5E2);
    m_resource.SetLoadHandle(0);
    listener->UpdatePhase01();
    EXPECT_TRUE(m_object->HasFlag(kObjectResSetUp));
    EXPECT_EQ(g_setupOrder, 2);
    EXPECT_EQ(Links(), 0u);
}

// "ParticleSetup" as the pre and post set-up callbacks and as the class of an entry: the particle
// controller is asked three times, each with its own list, and the object gains nothing.
TEST_F(ResObjectSetupTest, ParticleSetupRunsAsCallbacksAndAsAnEntry) {
    struct Recording final : IParticleController {
        bool SetupFromParameters(CObject* object, const PropertyValueRecord* params, uint32_t count) override {
            calls.push_back(count != 0 && params[0].m_value.GetText() != nullptr ? params[0].m_value.GetText() : "");
            lastObject = object;
            return true;
        }
        std::vector<std::string> calls;
        CObject* lastObject = nullptr;
    } particles;
    auto fileItem = [](const char* path) {
        ResObjectProperty item;
        item.nameHash = "File"_h;
        item.value = ParamValue::Text(path);
        return item;
    };
    ResObjectProperty pre = fileItem("ptl/pre");
    ResObjectProperty entry = fileItem("ptl/entry");
    ResObjectProperty post = fileItem("ptl/post");
    m_entries[0] = ResObjectEntry{.classHash = "ParticleSetup"_h};
    m_entries[0].properties = {&entry, 1, 32};
    ResObjectContents contents;
    contents.entries = m_entries;
    contents.entryCount = 1;
    contents.skeletonTypeHash = "ParticleSetup"_h;
    contents.setupHash = "ParticleSetup"_h;
    contents.lists[0] = {&pre, 1, 32};
    contents.lists[1] = {&post, 1, 32};
    ASSERT_TRUE(m_resource.Setup(kResNotOwnedBit, contents));

    IParticleController* const previous = SetParticleController(&particles);
    EXPECT_TRUE(SetupFromResource(m_object, &m_resource));
    SetParticleController(previous);
    EXPECT_EQ(particles.calls, (std::vector<std::string>{"ptl/pre", "ptl/entry", "ptl/post"}));
    EXPECT_EQ(particles.lastObject, m_object);
    EXPECT_EQ(Links(), 0u);  // no property or component came of it
    EXPECT_STREQ(entry.value.GetText(), "ptl/entry");  // the resource's records stay untouched
}

}  // namespace
}  // namespace varo
