// The class registry: the program's 224 registrations in order and kept by the linker, lookups,
// creation from pools and areas, the null link, stored values before Register, live counts and
// pool release. Creation paths run on registries of the test's own classes.
#include "engine/object/class_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/registered_classes.h"
#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"
#include "engine/runtime/system_config.h"
#include "tests/support/peek/engine/object/object_link_peek.h"
#include "tests/support/peek/engine/object/object_peek.h"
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
// A class that counts its bindings, for the refused complete-and-bind.
struct RegTestBindProbe {
    static CProperty* Create(uint8_t, void*, CObject*, CResProperty*) { return nullptr; }
    static void BindRegistration(ClassRegistration*) { ++s_binds; }
    static inline int s_binds = 0;
};

CProperty* NullLinkCreator(uint8_t, void*, CObject*, CResProperty*) {
    return GetNullLink();
}

// An area that opens allocation groups and counts them.
class GroupingAllocator : public test::TestAllocator {
public:
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST&) override {
        groupHeads.push_back(pointer);
        return true;
    }
    uint32_t EndGroup() override {
        ++groupEnds;
        return 0;
    }
    std::vector<void*> groupHeads;
    int groupEnds = 0;
};

// A class of the program's list whose creator is not built yet (which ones are changes as the
// game grows; whatever links into this test program may complete some at start-up).
const ClassRegistration* FirstPendingClass() {
    for (const ClassRegistration* r = GetClassRegistrations(); r != nullptr; r = r->m_pNext) {
        if (IsClassCreatorPending(r)) return r;
    }
    return nullptr;
}

size_t CountLinks(const CObject* owner) {
    size_t n = 0;
    for (const CObjectLink* l = owner->GetFirstProperty(); l != nullptr; l = l->GetNextLink()) ++n;
    return n;
}

class ClassRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        m_owner = CreateObjectInArea<CObject>(kArea, "owner", nullptr, 0);
        ASSERT_NE(m_owner, nullptr);
        RegisterClassPool(m_list, &m_prop, "CRegTestProp", &CRegTestProp::Create, sizeof(CRegTestProp), 0);
        CRegTestProp::BindRegistration(&m_prop);
        RegisterClassPool(m_list, &m_failing, "CRegTestFailing", &FailingCreator, 64, 0);
        RegisterClassPool(m_list, &m_nullLink, "CRegTestNull", &NullLinkCreator, 64, 1);
        g_creatorLog.clear();
    }
    void TearDown() override {
        CObject::Delete(m_owner);
        ResetObjectRoots();
        ReleaseAllClassPools(m_list);
        CRegTestProp::BindRegistration(nullptr);
    }

    CObject* TestOwner() { return m_owner; }

    GroupingAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kArea}};
    CObject* m_owner = nullptr;
    ClassRegistryList m_list;
    ClassRegistration m_prop, m_failing, m_nullLink, m_scopeless;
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

    // A class not built yet answers null, says so, and takes no memory (once every line of the
    // table is built and the game has completed its classes, none is left to ask).
    if (const ClassRegistration* pending = FirstPendingClass()) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(CreateRegisteredObject(TestOwner(), kArea, pending->m_nameHash), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(pending->m_pName), std::string::npos);
        EXPECT_EQ(m_alloc.LiveBlocks(), 1u);  // the owner only
        EXPECT_FALSE(CompleteClassRegistration(pending->m_nameHash, nullptr, 8));
    }
    // Completing needs a real creator, and works once.
    EXPECT_FALSE(CompleteClassRegistration("ParticleSetup"_h, nullptr, 8));
    EXPECT_FALSE(CompleteClassRegistration("NoSuchClass"_h, &NullLinkCreator, 8));
    // A refused completion binds nothing.
    EXPECT_FALSE(CompleteAndBindClass<RegTestBindProbe>("NoSuchClass"_h));
    EXPECT_FALSE(CompleteAndBindClass<RegTestBindProbe>("ParticleSetup"_h));  // already complete
    EXPECT_EQ(RegTestBindProbe::s_binds, 0);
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
    EXPECT_EQ(m_alloc.LiveBlocks(), 3u);  // the owner, the pool's buffer and the third object
    EXPECT_EQ(TestOwner()->GetFirstProperty(), c);  // new links go to the front
    EXPECT_EQ(CountLinks(TestOwner()), 3u);
    EXPECT_EQ(c->GetMemHandle(), kArea);
    EXPECT_EQ(a->GetTypeNameHash(), "CRegTestProp"_h);
    EXPECT_EQ(a->GetObject(), TestOwner());
    EXPECT_EQ(m_prop.m_liveCount, 3);

    TestOwner()->RemoveProperty(a);
    EXPECT_EQ(m_prop.m_liveCount, 2);
    CProperty* d = CreateFromRegistration(TestOwner(), kArea, &m_prop);
    EXPECT_EQ(d->GetPool(), &m_prop.m_pool);  // the freed slot serves again
    for (CProperty* p : {b, c, d}) TestOwner()->RemoveProperty(p);
    EXPECT_EQ(m_prop.m_liveCount, 0);
    EXPECT_EQ(m_alloc.LiveBlocks(), 2u);  // the owner and the pool's buffer

    ReleaseAllClassPools(m_list);
    EXPECT_FALSE(m_prop.m_pool.IsCreated());
    EXPECT_EQ(m_prop.m_pool.GetElementSize(), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
}

TEST_F(ClassRegistryTest, FailuresAndTheNullLinkGiveTheSlotBack) {
    ASSERT_TRUE(m_failing.m_pool.Create(kArea, 1));
    ASSERT_TRUE(m_nullLink.m_pool.Create(kArea, 1));
    EXPECT_EQ(CreateFromRegistration(TestOwner(), kArea, &m_failing), nullptr);
    EXPECT_EQ(CreateFromRegistration(TestOwner(), kArea, &m_failing), nullptr);
    EXPECT_EQ(g_creatorLog, (std::vector<std::string>{"pooled", "pooled"}));  // the slot came back
    EXPECT_EQ(m_failing.m_pool.GetCount(), 0u);

    EXPECT_EQ(CreateRegisteredObject(m_list, TestOwner(), kArea, "CRegTestNull"_h), GetNullLink());
    EXPECT_EQ(TestOwner()->GetFirstProperty(), nullptr);  // the owner's list is unchanged
    EXPECT_EQ(m_nullLink.m_pool.GetCount(), 0u);
    EXPECT_EQ(GetNullLink()->GetObject(), nullptr);
    EXPECT_EQ(varo::ObjectLinkPeek::GetTypeName(*GetNullLink()), nullptr);

    // No owner, or an empty area: nothing.
    EXPECT_EQ(CreateFromRegistration(nullptr, kArea, &m_prop), nullptr);
    m_alloc.SetFailing(true);
    EXPECT_EQ(CreateFromRegistration(TestOwner(), kArea, &m_prop), nullptr);
    m_alloc.SetFailing(false);
    {
        // An owner whose memory is owned elsewhere and no id: area 0 serves nothing.
        CObject staticOwner(0, "static", TestOwner());
        EXPECT_EQ(CreateFromRegistration(&staticOwner, 0, &m_prop), nullptr);
    }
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
    TestOwner()->RemoveProperty(p);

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
    EXPECT_EQ(SetCreateOverride(nullptr), &TestOverride);
}

// Without an id the owner's area serves, inside a group on the owner (the group owns the memory);
// a class with the no-allocation-scope flag, or an owner from a pool, opens no group.
TEST_F(ClassRegistryTest, OwnersAreaAndAllocationGroups) {
    CProperty* p = CreateFromRegistration(TestOwner(), 0, &m_prop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m_alloc.groupHeads, (std::vector<void*>{TestOwner()}));
    EXPECT_EQ(m_alloc.groupEnds, 1);
    EXPECT_EQ(p->GetMemHandle(), 0);
    TestOwner()->RemoveProperty(p);  // destroyed; its memory belongs to the group
    FreeToAllocator(p, kArea);  // which, in this test area, is a plain block

    RegisterClassPool(m_list, &m_scopeless, "CRegTestScopeless", &CRegTestProp::Create, sizeof(CRegTestProp),
                      1);
    CProperty* q = CreateFromRegistration(TestOwner(), 0, &m_scopeless);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(m_alloc.groupHeads.size(), 1u);
    EXPECT_EQ(q->GetMemHandle(), kArea);
    TestOwner()->RemoveProperty(q);
}

// The property factory of the objects creates through the registry.
TEST_F(ClassRegistryTest, FindPropertyCreatesThroughTheRegistry) {
    if (const ClassRegistration* pending = FirstPendingClass()) {
        EXPECT_EQ(TestOwner()->FindProperty(pending->m_nameHash, false), nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(TestOwner()->FindProperty(pending->m_nameHash, true), nullptr);  // pending class: null
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(TestOwner()->FindProperty("ParticleSetup"_h, true), nullptr);  // the null link is no link
}

TEST_F(ClassRegistryTest, PooledObjects) {
    ASSERT_TRUE(CreateObjectPool(kArea, 1));
    EXPECT_FALSE(CreateObjectPool(kArea, 4));  // not re-created
    m_alloc.ResetCounters();
    CObject* a = CreatePooledObject(kArea, "a", TestOwner(), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m_alloc.AllocCalls(), 0u);
    EXPECT_EQ(a->GetPool(), &GetObjectPool());
    EXPECT_EQ(varo::ObjectPeek::GetGroupAnchor(*a), nullptr);
    EXPECT_EQ(a->GetMemHandle(), kArea);
    CObject* b = CreatePooledObject(kArea, "b", TestOwner(), 0);  // pool full: the area
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPool(), nullptr);
    EXPECT_EQ(varo::ObjectPeek::GetGroupAnchor(*b), b);
    m_alloc.SetFailing(true);
    EXPECT_EQ(CreatePooledObject(kArea, "c", TestOwner(), 0), nullptr);
    m_alloc.SetFailing(false);
    CObject::Delete(a);
    CObject::Delete(b);
    EXPECT_EQ(GetObjectPool().GetCount(), 0u);
    ReleaseObjectPool();
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
}

TEST_F(ClassRegistryTest, PlainPoolWithoutObjectMaxNumStaysEmpty) {
    ResetSystemConfig();  // no "OBJECT_MAX_NUM": default 0
    EXPECT_EQ(&GetPlainObjectPool(), &GetObjectPool());
    ReleaseObjectPool();  // as after an earlier shutdown: element size 0
    ASSERT_TRUE(CreateObjectPoolsFromConfig());
    EXPECT_FALSE(GetPlainObjectPool().IsCreated());
    EXPECT_EQ(GetPlainObjectPool().GetElementSize(), sizeof(CObject));  // known without a buffer
    CObject* a = CreatePooledObject(kArea, "a", TestOwner(), 0);
    CObject* b = CreatePooledObject(kArea, "b", TestOwner(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetPool(), nullptr);  // both from the allocator id's area
    EXPECT_EQ(b->GetPool(), nullptr);
    EXPECT_EQ(a->GetMemHandle(), kArea);
    EXPECT_FALSE(GetPlainObjectPool().IsCreated());
    CObject::Delete(a);
    CObject::Delete(b);
    // Shutdown state: no buffer and element size 0; a later start-up sizes it again.
    ASSERT_TRUE(CreateObjectPool(kArea, 2));
    ReleaseObjectPool();
    EXPECT_FALSE(GetPlainObjectPool().IsCreated());
    EXPECT_EQ(GetPlainObjectPool().GetElementSize(), 0u);
    ASSERT_TRUE(CreateObjectPool(kArea, 2));
    EXPECT_EQ(GetPlainObjectPool().GetElementSize(), sizeof(CObject));
    ReleaseObjectPool();
}

class RecordingParticles : public IParticleController {
public:
    bool SetupFromParameters(CObject* owner, const PropertyValueRecord* params, uint32_t count) override {
        ++calls;
        lastOwner = owner;
        lastParams = params;
        lastCount = count;
        return true;
    }
    int calls = 0;
    CObject* lastOwner = nullptr;
    const PropertyValueRecord* lastParams = nullptr;
    uint32_t lastCount = 0;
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
    EXPECT_EQ(particles.lastParams, resProperty.m_ownValues.m_pRecords);
    EXPECT_EQ(particles.lastCount, resProperty.m_ownValues.m_count);
    EXPECT_EQ(m_alloc.AllocCalls(), 0u);
    // Without a record: nothing is set up.
    EXPECT_EQ(CreateRegisteredObject(TestOwner(), kArea, "ParticleSetup"_h), GetNullLink());
    EXPECT_EQ(particles.calls, 1);
    SetParticleController(nullptr);
    EXPECT_NE(GetParticleController(), &particles);
}

}  // namespace
}  // namespace varo
