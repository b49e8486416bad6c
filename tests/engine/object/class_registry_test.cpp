// The class registry: the program's 224 registrations in order and kept by the linker, lookups,
// creation from pools and areas, the null link, stored values before Register, live counts and
// pool release. Creation paths run on registries of the test's own classes.
#include "engine/object/class_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "engine/object/registered_classes.h"
#include "engine/object/registration.h"
#include "engine/object/res_property.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 15;

class CRegTestProp : public TAddPropertyCreator<CRegTestProp, CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    void Register() override {
        m_levelAtRegister = m_level;
        ++m_registerCalls;
    }
    int32_t m_level = 0;
    int32_t m_levelAtRegister = -1;
    int32_t m_registerCalls = 0;
};
// clang-format off
VARO_PROPERTY_TABLE(CRegTestProp, CProperty::PropertyTable()){
    VARO_PROP(m_level),
} VARO_PROPERTY_TABLE_END;
// clang-format on

std::vector<std::string> g_creatorLog;
CProperty* FailingCreator(uint8_t, void* memory, CObject*, CResProperty*) {
    g_creatorLog.push_back(memory != nullptr ? "pooled" : "area");
    return nullptr;
}
CProperty* NullLinkCreator(uint8_t, void*, CObject*, CResProperty*) {
    return GetNullLink();
}

// Owners: the registry only passes the owner along and links into it.
alignas(16) unsigned char g_ownerStorage[1024];
CObject* TestOwner() {
    return reinterpret_cast<CObject*>(g_ownerStorage);
}

class ClassRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        RegisterClassPool(m_list, &m_prop, "CRegTestProp", &CRegTestProp::Create, sizeof(CRegTestProp), 0);
        CRegTestProp::BindRegistration(&m_prop);
        RegisterClassPool(m_list, &m_failing, "CRegTestFailing", &FailingCreator, 64, 0);
        RegisterClassPool(m_list, &m_nullLink, "CRegTestNull", &NullLinkCreator, 64, 1);
        g_creatorLog.clear();
    }
    void TearDown() override {
        ReleaseAllClassPools(m_list);
        CRegTestProp::BindRegistration(nullptr);
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kArea}};
    ClassRegistryList m_list;
    ClassRegistration m_prop, m_failing, m_nullLink;
};

TEST_F(ClassRegistryTest, ProgramRegistryHoldsTheTableInOrder) {
    ASSERT_EQ(GetClassRegistrationCount(), kRegisteredClassCount);
    std::string joined;
    uint32_t index = 0;
    for (const ClassRegistration* r = GetClassRegistrations(); r != nullptr; r = r->m_pNext, ++index) {
        ASSERT_LT(index, kRegisteredClassCount);
        EXPECT_STREQ(r->m_pName, GetRegisteredClassName(index));
        EXPECT_EQ(r->m_nameHash, CalcNameHash(r->m_pName));
        EXPECT_EQ(r->m_pPool, &r->m_pool);
        EXPECT_FALSE(r->m_pool.IsCreated());
        EXPECT_EQ(FindClassRegistration(r->m_nameHash), r) << r->m_pName;  // every name once
        const bool setup =
            std::strcmp(r->m_pName, "ParticleSetup") == 0 || std::strcmp(r->m_pName, "LineEffSetup") == 0;
        EXPECT_EQ(r->m_noAllocScope, setup ? 1 : 0) << r->m_pName;
        if (setup) {
            EXPECT_EQ(r->m_pool.GetElementSize(), 0u);
        }
        if (!joined.empty()) joined += ',';
        joined += r->m_pName;
    }
    EXPECT_EQ(index, kRegisteredClassCount);
    EXPECT_EQ(ClassRegistry.m_pTail->m_pNext, nullptr);
    // The whole ordered list, as a checksum of the names joined by commas.
    EXPECT_EQ(HashName(std::string_view(joined)), hash32(0x6e7ddfacu));
    EXPECT_STREQ(GetClassRegistrations()->m_pName, "CColCollection");
    EXPECT_STREQ(ClassRegistry.m_pTail->m_pName, "LineEffSetup");
    EXPECT_STREQ(GetRegisteredClassName(119), "CMapDoor");
    EXPECT_EQ(GetRegisteredClassName(kRegisteredClassCount), nullptr);
    // The registering record is in the program's start-up pass, so the linker kept it.
    bool linked = false;
    GetProgramStartup().ForEach([&](const StartupRecord& r) {
        if (r.kind == StartupKind::kClassRegistration) linked = true;
    });
    EXPECT_TRUE(linked);
}

TEST_F(ClassRegistryTest, LookupsAndPendingClasses) {
    EXPECT_EQ(FindClassRegistration(0), nullptr);
    EXPECT_EQ(FindClassRegistration(m_list, 0), nullptr);
    EXPECT_EQ(FindClassRegistration("NoSuchClass"_h), nullptr);
    EXPECT_EQ(FindClassRegistration(m_list, "CRegTestNull"_h), &m_nullLink);
    EXPECT_EQ(CreateRegisteredObject(TestOwner(), kArea, 0), nullptr);
    EXPECT_EQ(CreateRegisteredObject(TestOwner(), kArea, "NoSuchClass"_h), nullptr);

    // A class not built yet answers null, says so, and takes no memory.
    ClassRegistration* door = FindClassRegistration("CMapDoor"_h);
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(IsClassCreatorPending(door));
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateRegisteredObject(TestOwner(), kArea, "CMapDoor"_h), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CMapDoor"), std::string::npos);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    // Completing needs a real creator, and works once.
    EXPECT_FALSE(CompleteClassRegistration("CMapDoor"_h, nullptr, 8));
    EXPECT_FALSE(CompleteClassRegistration("NoSuchClass"_h, &NullLinkCreator, 8));
    EXPECT_FALSE(IsClassCreatorPending(FindClassRegistration("ParticleSetup"_h)));
}

TEST_F(ClassRegistryTest, PoolOfTwoThenAreaAndSlotReuse) {
    ASSERT_TRUE(m_prop.m_pool.Create(kArea, 2));
    m_alloc.ResetCounters();
    CProperty* a = CreateFromRegistration(TestOwner(), kArea, &m_prop);
    CProperty* b = CreateFromRegistration(TestOwner(), kArea, &m_prop);
    EXPECT_EQ(m_alloc.AllocCalls(), 0u);  // pooled creation touches no area
    CProperty* c = CreateFromRegistration(TestOwner(), kArea, &m_prop);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetPool(), &m_prop.m_pool);
    EXPECT_EQ(c->GetPool(), nullptr);
    EXPECT_EQ(m_alloc.LiveBlocks(), 2u);  // the pool's buffer and the third object
    EXPECT_EQ(c->GetMemHandle(), kArea);
    EXPECT_EQ(a->GetTypeNameHash(), "CRegTestProp"_h);
    EXPECT_EQ(a->GetObject(), TestOwner());
    EXPECT_EQ(m_prop.m_liveCount, 3);

    DestroyRegisteredLink(a);
    EXPECT_EQ(m_prop.m_liveCount, 2);
    CProperty* d = CreateFromRegistration(TestOwner(), kArea, &m_prop);
    EXPECT_EQ(d->GetPool(), &m_prop.m_pool);  // the freed slot serves again
    for (CProperty* p : {b, c, d}) DestroyRegisteredLink(p);
    EXPECT_EQ(m_prop.m_liveCount, 0);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);  // only the pool's buffer

    ReleaseAllClassPools(m_list);
    EXPECT_FALSE(m_prop.m_pool.IsCreated());
    EXPECT_EQ(m_prop.m_pool.GetElementSize(), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(ClassRegistryTest, FailuresAndTheNullLinkGiveTheSlotBack) {
    ASSERT_TRUE(m_failing.m_pool.Create(kArea, 1));
    ASSERT_TRUE(m_nullLink.m_pool.Create(kArea, 1));
    EXPECT_EQ(CreateFromRegistration(TestOwner(), kArea, &m_failing), nullptr);
    EXPECT_EQ(CreateFromRegistration(TestOwner(), kArea, &m_failing), nullptr);
    EXPECT_EQ(g_creatorLog, (std::vector<std::string>{"pooled", "pooled"}));  // the slot came back
    EXPECT_EQ(m_failing.m_pool.GetCount(), 0u);

    EXPECT_EQ(CreateRegisteredObject(m_list, TestOwner(), kArea, "CRegTestNull"_h), GetNullLink());
    EXPECT_EQ(m_nullLink.m_pool.GetCount(), 0u);
    EXPECT_EQ(GetNullLink()->GetObject(), nullptr);
    EXPECT_EQ(GetNullLink()->GetTypeName(), nullptr);

    // No owner, or an empty area: nothing.
    EXPECT_EQ(CreateFromRegistration(nullptr, kArea, &m_prop), nullptr);
    m_alloc.SetFailing(true);
    EXPECT_EQ(CreateFromRegistration(TestOwner(), kArea, &m_prop), nullptr);
    m_alloc.SetFailing(false);
    EXPECT_EQ(CreateFromRegistration(TestOwner(), 0, &m_prop), nullptr);  // area 0 serves nothing
    EXPECT_EQ(m_prop.m_liveCount, 0);
}

TEST_F(ClassRegistryTest, StoredValuesComeBeforeRegister) {
    PropertyValueRecord record;
    record.m_nameHash = "m_level"_h;
    record.m_value = ParamValue::Int(42);
    CResProperty resProperty;
    resProperty.m_pRegistration = &m_prop;
    resProperty.m_ownValues.m_pRecords = &record;
    resProperty.m_ownValues.m_count = 1;
    resProperty.m_ownValues.m_allocatorId = kAreaNotOwned;

    auto* p = static_cast<CRegTestProp*>(CreateFromResProperty(TestOwner(), kArea, &resProperty));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_level, 42);
    EXPECT_EQ(p->m_levelAtRegister, 42);
    EXPECT_EQ(p->m_registerCalls, 1);
    EXPECT_EQ(p->GetResProperty(), &resProperty);
    DestroyRegisteredLink(p);

    resProperty.m_pRegistration = nullptr;
    EXPECT_EQ(CreateFromResProperty(TestOwner(), kArea, &resProperty), nullptr);
    EXPECT_EQ(CreateFromResProperty(TestOwner(), kArea, nullptr), nullptr);
}

// The override answers for the program's registry only; the default is unset.
CResProperty* g_overrideAnswer = nullptr;
CResProperty* TestOverride(uint32_t hash, uint8_t) {
    return hash == "Preset"_h ? g_overrideAnswer : nullptr;
}

TEST_F(ClassRegistryTest, CreateOverride) {
    EXPECT_EQ(GetCreateOverride(), nullptr);
    EXPECT_EQ(AskCreateOverride("Preset"_h, kArea), nullptr);
    CResProperty resProperty;
    resProperty.m_pRegistration = &m_prop;
    g_overrideAnswer = &resProperty;
    EXPECT_EQ(SetCreateOverride(&TestOverride), nullptr);
    auto* p = static_cast<CRegTestProp*>(CreateRegisteredObject(TestOwner(), kArea, "Preset"_h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_registerCalls, 1);
    DestroyRegisteredLink(p);
    EXPECT_EQ(SetCreateOverride(nullptr), &TestOverride);
}

class RecordingParticles : public IParticleController {
public:
    void SetupParticle(CObject* owner, ParamValueTable* values, CResProperty* record) override {
        ++calls;
        lastOwner = owner;
        lastValues = values;
        lastRecord = record;
    }
    int calls = 0;
    CObject* lastOwner = nullptr;
    ParamValueTable* lastValues = nullptr;
    CResProperty* lastRecord = nullptr;
};

TEST_F(ClassRegistryTest, ParticleSetupHandsTheRecordToTheController) {
    RecordingParticles particles;
    SetParticleController(&particles);
    CResProperty resProperty;
    resProperty.m_pRegistration = FindClassRegistration("ParticleSetup"_h);
    m_alloc.ResetCounters();
    EXPECT_EQ(CreateFromResProperty(TestOwner(), 0, &resProperty), GetNullLink());
    EXPECT_EQ(particles.calls, 1);
    EXPECT_EQ(particles.lastOwner, TestOwner());
    EXPECT_EQ(particles.lastRecord, &resProperty);
    EXPECT_EQ(particles.lastValues, &resProperty.m_ownValues);
    EXPECT_EQ(m_alloc.AllocCalls(), 0u);
    // Without a record: nothing is set up.
    EXPECT_EQ(CreateRegisteredObject(TestOwner(), kArea, "ParticleSetup"_h), GetNullLink());
    EXPECT_EQ(particles.calls, 1);
    SetParticleController(nullptr);
    EXPECT_NE(GetParticleController(), &particles);
}

}  // namespace
}  // namespace varo
