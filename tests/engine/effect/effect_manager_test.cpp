// The default effect manager: interface defaults, pre-builds by extension and their references,
// effect object names, immediate starts, reservations and their 30 s limit, stage selection,
// hold, clear and re-init, the phase dispatch and the start-up's publication.
#include "engine/effect/effect_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/class_registry.h"
#include "tests/engine/effect/effect_fixture.h"
#include "tests/support/peek/engine/effect/effect_manager_peek.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/engine/file/res_effect_base_peek.h"

namespace varo::test {
namespace {

class EffectManagerTest : public EffectManagerTestBase {
protected:
    void SetUp() override {
        EffectManagerTestBase::SetUp();
        ASSERT_TRUE(m_manager.Init(8));
    }
    void TearDown() override {
        // Clears the manager while the object system still exists, so its hidden root and
        // reservation list are gone before the base checks for leaks.
        m_manager.Clear();
        EffectManagerTestBase::TearDown();
    }

    // Starts from the initialised defaults, among them scale 1, start stage 255 and transform mode
    // 7, so a test sets only what it is about.
    EFFECT_PLAY_PARAM Request(uint32_t id, float delay = 0.0f) {
        EFFECT_PLAY_PARAM p;
        InitEffectPlayParam(&p);
        p.effectId = id;
        p.delay = delay;
        return p;
    }

    CEffectManagerDefault m_manager;
};

TEST(EffectControllerDefaults, BaseAnswersNoEverywhereAndForwardersFollowTheCurrentController) {
    IEffectController base;
    EFFECT_PLAY_PARAM request;
    EXPECT_EQ(base.PreBuild({1, "a.q7sk", 0}), nullptr);
    EXPECT_EQ(base.CreateEffect(request), nullptr);
    EXPECT_EQ(base.FindEffectResource(1), nullptr);
    EXPECT_EQ(base.GetEffectObject(1), nullptr);
    EXPECT_EQ(base.GetEffectComponent(1), nullptr);
    EXPECT_EQ(base.GetReservedValue(), 0u);
    EXPECT_FALSE(base.PreBuildGroup(1));
    EXPECT_EQ(base.PreBuildById(1), nullptr);
    EXPECT_FALSE(base.QueryLoadState(0, 1));

    // The calls below are meant to run with no controller set. One left over from another test
    // would answer them instead, so the test stops here in that case.
    ASSERT_FALSE(HasEffectController());
    EXPECT_EQ(FindEffectResource(nullptr), nullptr);
    ReleaseEffectResource(nullptr);  // a null id does nothing
    EXPECT_EQ(CreateEffect(request), nullptr);
    EXPECT_FALSE(QueryEffectLoadState(0, 0));
}

TEST(EffectControllerDefaults, PlayParamDefaults) {
    // Fields are given other values first, so the checks show that InitEffectPlayParam overwrites
    // them and doesn't rely on a fresh record.
    EFFECT_PLAY_PARAM p;
    p.effectId = 9;
    p.stages[1] = {0x55, 7};
    p.startStage = 1;
    InitEffectPlayParam(&p);
    EXPECT_EQ(p.effectId, 0u);
    EXPECT_EQ(p.rotation.w, 1.0f);
    EXPECT_EQ(p.scale.x, 1.0f);
    EXPECT_EQ(p.startStage, 255);
    EXPECT_EQ(p.transformMode, 7u);
    p.stages[2] = {0x99, 0};
    // Clears the motions and numbers the kinds 0, 1, 2 by position; the {0x99, 0} put in the last
    // stage above becomes {0, 2}.
    ResetEffectPlayStages(&p);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.stages[i].motionHash, 0u);
        EXPECT_EQ(p.stages[i].kind, i);
    }
}

TEST_F(EffectManagerTest, InitSetsAllocatorsAndMakesTheHiddenRoot) {
    EXPECT_EQ(m_manager.GetAllocatorId(), 24);
    EXPECT_EQ(m_manager.GetSecondAllocatorId(), 25);
    EXPECT_EQ(m_manager.GetObjectAllocatorId(), 23);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetPreBuildTag(m_manager), 2);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetSearchListIndex(m_manager), 1);
    CObject* root = m_manager.GetEffectObject(varo::EffectManagerDefaultPeek::GetRootHandle(m_manager));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "PreReadEffObjRoot");
    EXPECT_EQ(root->GetParent(), GetRootObject());
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCapacity(), 8);
}

// Each PreBuild of the same id adds one reference, which gives 2 here, but only the first one asks
// the model layer for data. Three releases then give 1, 0 and 0, so one release too many doesn't
// wrap the unsigned count.
TEST_F(EffectManagerTest, PreBuildCountsReferencesAndReleaseStopsAtZero) {
    CResEffectBase* first = m_manager.PreBuild({0x10, "effect/a/eb001.q7sk", 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_manager.PreBuild({0x10, "effect/a/eb001.q7sk", 0}), first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(m_model.requests.size(), 1u);  // the second call only adds a reference
    for (uint32_t expected : {1u, 0u, 0u}) {
        m_manager.ReleaseEffectResource(0x10);
        EXPECT_EQ(first->GetRefCount(), expected);
    }
    m_manager.ReleaseEffectResource(0x77);  // unknown id: nothing
}

// A .q7pk path goes whole to the pack request with second allocator 0, and .q7pkm does the same
// with 25. A .q7sk path becomes a data request that carries only the file name. Both slash styles
// separate folders. The last name has 37 characters: the request gets it in full, but the entry's
// stored name is left empty.
TEST_F(EffectManagerTest, PreBuildChoosesTheKindByExtension) {
    struct Case {
        const char* path;
        uint32_t kind;
        const char* request;
        uint8_t secondAllocator;
        const char* name;
    };
    const Case cases[] = {
        {"fx\\pk\\eb002.q7pk", 1, "pack:fx\\pk\\eb002.q7pk:24:0", 0, "eb002.q7pk"},
        {"fx/pk/eb003.q7pkm", 1, "pack:fx/pk/eb003.q7pkm:24:25", 25, "eb003.q7pkm"},
        {"fx/eb004.q7sk", 0, "data:eb004.q7sk:24", 25, "eb004.q7sk"},
        {"fx/abcdefghijklmnopqrstuvwxyz012345.q7sk", 0, "data:abcdefghijklmnopqrstuvwxyz012345.q7sk:24", 25,
         ""},
    };
    uint32_t id = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_model.requests.clear();
        // Each case uses a new id, because a repeated one would only add a reference to the
        // earlier entry and make no request.
        CResEffectBase* entry = m_manager.PreBuild({++id, c.path, 0});
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetEffectKind(), c.kind);
        ASSERT_EQ(m_model.requests.size(), 1u);
        EXPECT_EQ(m_model.requests[0], c.request);
        EXPECT_EQ(entry->GetSecondAllocatorId(), c.secondAllocator);
        EXPECT_STREQ(varo::ResEffectBasePeek::GetFileName(*entry), c.name);
        EXPECT_EQ(entry->GetRefCount(), 1u);
        EXPECT_TRUE(entry->IsLoaded());  // the fake sub-resources report loaded
    }
}

// The caller gets null, but the entry stays findable by its id. A null result from PreBuild
// therefore doesn't mean that the id is absent from the list.
TEST_F(EffectManagerTest, FailedRequestKeepsTheEntryWithoutReference) {
    m_model.requestsFail = true;
    EXPECT_EQ(m_manager.PreBuild({0x20, "fx/eb.q7pk", 0}), nullptr);
    CResEffectBase* entry = m_manager.FindEffectResource(0x20);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetRefCount(), 0u);
}

TEST_F(EffectManagerTest, ObjectFilePreBuildMakesAHiddenNamedObjectUnderTheRoot) {
    CResEffectBase* entry = m_manager.PreBuild({0x30, "fx/obj/eb030.obj", 0});
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetEffectKind(), 2u);
    // Slot 1 holds the object resource, while the fakes of the other kinds sit in slot 0.
    ASSERT_NE(entry->GetResource(1), nullptr);
    char name[32];
    // The name joins the id and the hash of the path, each as eight hex digits. With the prefix
    // that makes 26 characters, which fits the buffer.
    std::snprintf(name, sizeof name, "PreBuild_%08x_%08x", 0x30u, CalcNameHash("fx/obj/eb030.obj"));
    CObject* object = m_manager.GetEffectObject(entry->GetObjectHandle());
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), name);
    EXPECT_FALSE(object->HasFlag(kObjectEnabled));
    EXPECT_FALSE(object->HasFlag(kObjectDisplay));
    EXPECT_EQ(object->GetParent(),
              m_manager.GetEffectObject(varo::EffectManagerDefaultPeek::GetRootHandle(m_manager)));
    // Its object resource has not loaded: the pass leaves it unfinished.
    m_manager.UpdateResources(0.1f);
    // The pass may visit the entry in each frame; the set-up flag stays false until the object
    // resource has loaded.
    EXPECT_FALSE(entry->IsObjectSetUp());
}

// The last part of the name is a counter shared by the effects of one manager. The two effects
// take 0 and 1, and the failed request uses up 2, so the next one gets 3.
TEST_F(EffectManagerTest, EffectObjectsAreNamedByIdAndCounterAndMadeUnique) {
    AddModelEffect(0x1234, true);
    CEffectObjComponent* a = m_manager.CreateEffect(Request(0x1234));
    CEffectObjComponent* b = m_manager.CreateEffect(Request(0x1234));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->GetObject()->GetName(), "eff_00001234_00000000");
    EXPECT_STREQ(b->GetObject()->GetName(), "eff_00001234_00000001");
    // Unknown id: no object, but the counter moved on.
    EXPECT_EQ(m_manager.CreateEffect(Request(0x999)), nullptr);
    EXPECT_EQ(FindObjectNamed("eff_00000999_00000002"), nullptr);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetObjectCounter(m_manager), 3u);
    // A taken name gets the first free variant.
    CreateObjectInArea<CObject>(7, "eff_00001234_00000003", nullptr, 1);
    // Its name with counter 3 already belongs to the object made above, so the suffix _000 is
    // added.
    CEffectObjComponent* c = m_manager.CreateEffect(Request(0x1234));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetObject()->GetName(), "eff_00001234_00000003_000");
}

// The request has no delay and the resource is loaded, so CreateEffect builds the model within the
// call and nothing enters the reservation list. The component takes one reference on its resource.
TEST_F(EffectManagerTest, LoadedEffectStartsAtOnceWithTransformAndResourceReference) {
    CResEffectBase* resource = AddModelEffect(0x40, true, 0xA0, 0xA1, 0xA2);
    EFFECT_PLAY_PARAM p = Request(0x40);
    p.position = {1.0f, 2.0f, 3.0f};
    p.scale = {2.0f, 2.0f, 2.0f};
    p.attachTarget = "target"_h;
    p.attachBone = "bone"_h;
    p.transformMode = 3;
    CEffectObjComponent* component = m_manager.CreateEffect(p);
    ASSERT_NE(component, nullptr);
    CObject* object = component->GetObject();
    EXPECT_EQ(object->GetLocalPos().y, 2.0f);
    EXPECT_EQ(object->GetLocalScale().z, 2.0f);
    // The request gives the target and bone as hashes, and the object keeps them in that form.
    EXPECT_EQ(object->GetAttachTargetCrc(), "target"_h);
    EXPECT_EQ(static_cast<uint32_t>(object->GetAttachNameCrc()), "bone"_h);
    EXPECT_EQ(object->GetInheritFlags(), 3u);
    EXPECT_EQ(component->GetResource(), resource);
    EXPECT_EQ(resource->GetRefCount(), 1u);
    EXPECT_EQ(m_model.builds, 1u);
    // No stage in the request: the resource's defaults, first with a motion.
    EXPECT_EQ(component->GetStage(1).motionHash, 0xA1u);
    // The start stage was left at 255, so the first stage with a motion is taken. Stage 0 has
    // 0xA0.
    EXPECT_EQ(component->GetCurrentStage(), 0);
    EXPECT_EQ(m_manager.GetEffectComponent(object->GetSearchHandle()), component);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 0u);
}

TEST_F(EffectManagerTest, StageSelection) {
    struct Case {
        uint32_t request[3];
        uint8_t startStage;
        uint32_t expected[3];
        uint8_t expectedStart;
    };
    // A request without any motion takes the three defaults of the resource. As soon as it names
    // one, its own three are used as they stand, zeros included, and no default fills the gaps.
    // Start stages 255 and 0x80 both lead to the first stage with a motion, whereas 1 is used as
    // given although stage 0 has a motion too.
    const Case cases[] = {
        {{0, 0, 0}, 255, {0xD0, 0xD1, 0xD2}, 0},  // the resource's defaults
        {{0, 0x51, 0}, 255, {0, 0x51, 0}, 1},  // only the second stage named: start at 1
        {{0, 0, 0x52}, 0x80, {0, 0, 0x52}, 2},
        {{0x50, 0x51, 0}, 1, {0x50, 0x51, 0}, 1},
    };
    CResEffectBase* resource = AddModelEffect(0x41, true, 0xD0, 0xD1, 0xD2);
    for (const Case& c : cases) {
        EFFECT_PLAY_PARAM p = Request(0x41);
        // The 9 must not survive: each stage's kind is set to its own index.
        for (uint8_t i = 0; i < 3; ++i) p.stages[i] = {c.request[i], 9};  // kinds are ignored
        p.startStage = c.startStage;
        // Stage selection needs only the component, the resource and the request, so a bare
        // component without an object will do.
        CEffectObjComponent component;
        SelectMotionStages(&component, resource, p);
        for (uint8_t i = 0; i < 3; ++i) {
            EXPECT_EQ(component.GetStage(i).motionHash, c.expected[i]);
            EXPECT_EQ(component.GetStage(i).kind, i);
        }
        EXPECT_EQ(component.GetCurrentStage(), c.expectedStart);
    }
    // A model pack with an animation plays the start stage's motion with flags 0x10.
    CResEffectBase* packed = m_manager.PreBuild({0x42, "fx/eb042.q7pk", 0});
    ASSERT_NE(packed, nullptr);
    EFFECT_PLAY_PARAM p = Request(0x42);
    // Only stage 1 is named and the start stage is left at 255, so the effect starts at stage 1
    // and 0x61 is the motion that is played.
    p.stages[1].motionHash = 0x61;
    CEffectObjComponent* component = m_manager.CreateEffect(p);
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(m_model.playedMotions.size(), 1u);
    EXPECT_EQ(m_model.playedMotions[0], 0x61u);
    EXPECT_EQ(m_model.playFlags[0], 0x10u);
    // The fake model layer gives its first played motion the handle 0x100 + 1.
    EXPECT_EQ(component->GetPlayHandle(), 0x101u);
}

// The component is returned at once, while the model is built later. After the first second 1.0 of
// the delay is left, and after the second it is exactly 0, which is enough to start.
TEST_F(EffectManagerTest, DelayedEffectStartsWhenItsDelayHasRunOut) {
    AddModelEffect(0x50, true);
    CEffectObjComponent* component = m_manager.CreateEffect(Request(0x50, 2.0f));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(m_model.builds, 0u);  // reserved, not started
    ASSERT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 1u);
    m_manager.Update(1.0f);
    EXPECT_EQ(m_model.builds, 0u);
    m_manager.Update(1.0f);
    EXPECT_EQ(m_model.builds, 1u);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 0u);
}

// Both reservations age together, one held back by its resource and the other by its 40 second
// delay. After 29 steps of one second both are still there. The step that reaches 30 removes them,
// and the build count of 0 shows that they were dropped and not started late.
TEST_F(EffectManagerTest, ReservationWaitsForItsResourceAndIsDroppedAfterThirtySeconds) {
    CResEffectBase* resource = AddModelEffect(0x60, false);
    ASSERT_NE(m_manager.CreateEffect(Request(0x60)), nullptr);  // not loaded: reserved
    AddModelEffect(0x61, true);
    ASSERT_NE(m_manager.CreateEffect(Request(0x61, 40.0f)), nullptr);  // delay past the limit
    for (int i = 0; i < 29; ++i) m_manager.Update(1.0f);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 2u);
    m_manager.Update(1.0f);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 0u);
    EXPECT_EQ(m_model.builds, 0u);
    (void)resource;
}

TEST_F(EffectManagerTest, LoadCompletingStartsTheReservedEffect) {
    CResEffectBase* resource = AddModelEffect(0x62, false);
    ASSERT_NE(m_manager.CreateEffect(Request(0x62)), nullptr);
    m_manager.Update(0.5f);
    EXPECT_EQ(m_model.builds, 0u);
    // Nothing announces the finished load. The next Update looks at the resource again, finds it
    // loaded and starts the effect.
    static_cast<FakeEffectSubResource*>(resource->GetResource(0))->m_loaded = true;
    m_manager.Update(0.5f);
    EXPECT_EQ(m_model.builds, 1u);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 0u);
}

TEST_F(EffectManagerTest, FullReservationListStartsAtOnceWhichFailsWhileUnloaded) {
    // Initialises the running manager again with room for one reservation, which the first effect
    // takes up.
    ASSERT_TRUE(m_manager.Init(1));
    AddModelEffect(0x70, false);
    ASSERT_NE(m_manager.CreateEffect(Request(0x70)), nullptr);
    // The second effect finds no free place, so it is started at once in spite of its unloaded
    // resource. The build fails, the caller gets null, and the earlier reservation stays.
    m_model.buildFails = true;  // what an unloaded model does
    EXPECT_EQ(m_manager.CreateEffect(Request(0x70)), nullptr);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 1u);
}

TEST_F(EffectManagerTest, ObjectWithoutItsComponentIsDeletedAtOnce) {
    CResEffectBase* resource = AddModelEffect(0x72, true);
    // The model object comes from the pool, so only its component needs fresh memory.
    ASSERT_TRUE(CreateModelObjectPool(7, 2));
    // Set only after the pool has its memory. The object can then still be made while its
    // component can't, which is the half-finished state under test.
    m_alloc.SetFailing(true);
    EXPECT_EQ(m_manager.CreateEffect(Request(0x72)), nullptr);
    m_alloc.SetFailing(false);
    // The object must be gone when CreateEffect returns, and the resource must hold no reference
    // from the failed attempt.
    EXPECT_EQ(FindObjectNamed("eff_00000072_00000000"), nullptr);
    EXPECT_EQ(resource->GetRefCount(), 0u);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 0u);
    CEffectObjComponent* component = m_manager.CreateEffect(Request(0x72));
    ASSERT_NE(component, nullptr);
    // The object lives in the pool, so it is deleted before the pool is released.
    CObject::Delete(component->GetObject());
    ReleaseModelObjectPool();
}

TEST_F(EffectManagerTest, FadeOutHoldsTheComponentAndStaleHandlesDoNothing) {
    AddModelEffect(0x80, true);
    CEffectObjComponent* component = m_manager.CreateEffect(Request(0x80));
    ASSERT_NE(component, nullptr);
    // Read while the object is alive, since the component can't be asked for it after the
    // deletion.
    const uint32_t handle = component->GetObject()->GetSearchHandle();
    m_manager.SetFadeOut(handle, 1.5f);
    EXPECT_EQ(component->GetHoldTime(), 1.5f);
    EXPECT_TRUE(varo::EffectObjComponentPeek::GetHoldFlag(*component));
    CObject::Delete(component->GetObject());
    // A handle stops resolving once its object is deleted. Lookups then give null, and the last
    // SetFadeOut has to return without touching a component.
    EXPECT_EQ(m_manager.GetEffectObject(handle), nullptr);
    EXPECT_EQ(m_manager.GetEffectComponent(handle), nullptr);
    m_manager.SetFadeOut(handle, 2.0f);
}

// Clear drops the waiting reservation, deletes the hidden root and resets the allocator id to 0.
// Init then makes a new root and an empty list, so nothing from before the Clear starts
// afterwards.
TEST_F(EffectManagerTest, ClearThenInitGivesAWorkingManagerAgain) {
    AddModelEffect(0x90, false);
    ASSERT_NE(m_manager.CreateEffect(Request(0x90)), nullptr);
    const uint32_t root = varo::EffectManagerDefaultPeek::GetRootHandle(m_manager);
    m_manager.Clear();
    m_manager.Clear();  // twice is harmless
    EXPECT_EQ(m_manager.GetAllocatorId(), 0);
    EXPECT_EQ(m_manager.GetEffectObject(root), nullptr);
    EXPECT_FALSE(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).IsCreated());
    ASSERT_TRUE(m_manager.Init(4));
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 0u);
    EXPECT_NE(m_manager.GetEffectObject(varo::EffectManagerDefaultPeek::GetRootHandle(m_manager)), nullptr);
    AddModelEffect(0x91, true);
    // The resource is loaded, so the delay of one second is what puts this effect into the new
    // reservation list.
    EXPECT_NE(m_manager.CreateEffect(Request(0x91, 1.0f)), nullptr);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(m_manager).GetCount(), 1u);
    CEffectManagerDefault never;
    // Must also work with no root object and no list created.
    never.Clear();  // never initialised
}

// The entries start with 1 and 2 references. The first pass leaves 0 and 1, and the second leaves
// 0 and 0, because an entry already at 0 isn't lowered further.
TEST_F(EffectManagerTest, ReleaseAllTakesOneReferenceFromEveryResource) {
    CResEffectBase* a = m_manager.PreBuild({0xA0, "a.q7sk", 0});
    CResEffectBase* b = m_manager.PreBuild({0xA1, "b.q7sk", 0});
    m_manager.PreBuild({0xA1, "b.q7sk", 0});
    m_manager.ReleaseAllEffectResources();
    m_manager.ReleaseAllEffectResources();
    EXPECT_EQ(a->GetRefCount(), 0u);
    EXPECT_EQ(b->GetRefCount(), 0u);
}

// Records the phase calls the frame makes.
class RecordingController : public IEffectController {
public:
    // The time is written in whole tenths, so a dt of 0.5 gives "R5" and shows that the value was
    // passed on.
    void UpdateResources(float dt) override { calls += "R" + std::to_string(static_cast<int>(dt * 10)); }
    void Update(float dt) override { calls += "U" + std::to_string(static_cast<int>(dt * 10)); }
    void PostUpdate() override { calls += "P"; }
    void PreDraw() override { calls += "D"; }
    void Clear() override { calls += "C"; }
    std::string calls;
};

TEST(EffectUtilityPhases, EachPhaseCallsItsOperationOnTheCurrentController) {
    RecordingController controller;
    SetEffectController(&controller);
    // Five phase bits are sent but four letters are recorded, so one phase calls none of the
    // recorded operations and still answers true.
    for (uint32_t phase : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u})
        EXPECT_TRUE(EffectUtilityPhaseCallback(phase, 0.5f));
    EXPECT_EQ(controller.calls, "R5U5PD");
    // Stopping calls Clear on the current controller, which adds the "C", and then makes it no
    // longer current.
    StopEffectManager();
    EXPECT_EQ(controller.calls, "R5U5PDC");
    EXPECT_FALSE(HasEffectController());
    StopEffectManager();  // nothing current: harmless
}

bool g_startInitCalled = false;
bool StartInit(uint32_t objects, uint32_t groups, uint32_t culling) {
    // Becomes true only if the three numbers arrive in the right order, so it checks the passing
    // of arguments as well as the call.
    g_startInitCalled = objects == 5 && groups == 6 && culling == 7;
    return true;
}

TEST(EffectManagerStartup, InitOnlyWithAResourceListButPublishedInEveryCase) {
    RecordingController controller;
    const EFFECT_MANAGER_STARTUP startup{&controller, &StartInit};
    SetEffectManagerStartup(&startup);
    // With no current resource list StartEffectManager must skip the init function and return
    // false. It still makes the start-up record's controller current, so GetEffectController
    // returns it even after the failure.
    TResList<CResEffectBase>* previous = TResListRegistry<CResEffectBase>::SetCurrentList(nullptr);
    g_startInitCalled = false;
    EXPECT_FALSE(StartEffectManager(5, 6, 7));
    EXPECT_FALSE(g_startInitCalled);
    EXPECT_EQ(GetEffectController(), &controller);
    TResListRegistry<CResEffectBase>::SetCurrentList(previous);
    EXPECT_TRUE(StartEffectManager(5, 6, 7));
    EXPECT_TRUE(g_startInitCalled);
    // The controller and the start-up record are locals, so both are taken out of use before the
    // test returns.
    StopEffectManager();
    SetEffectManagerStartup(nullptr);
}

}  // namespace
}  // namespace varo::test
