// The scene manager over recording scenes: starts (also from inside OnStart), readiness, phase
// stepping of the current chain, removal down to a scene, suspend and resume, stale references,
// a full queue and full slots, the queries, and shutdown.
#include "game/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/scene/scene_creators.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Each test drives the real scene manager with scenes that append their callbacks to this one log,
// so comparing it with a list of strings checks both which callbacks ran and in what order.
// Creating a scene gives it a slot and queues a start request; ProcessSceneRequests then works
// through the queue, and StepScenesForPhase reaches only scenes that have been started that way.
// Tests therefore create, process, and empty the log before the part they check. The log outlives
// each fixture, so SetUp clears it.
std::vector<std::string> g_log;

// Records every call as "<root object name>:<call>" ("?" once the manager took the root away).
class RecScene : public CGameScene {
public:
    // A removed scene logs "?:dtor" without its name, so the "end" entry just before it tells
    // which scene was destroyed.
    ~RecScene() override { Log("dtor"); }
    void OnStart() override {
        Log("start");
        // This queues a start while the manager is still working through its requests. The new
        // scene has no spawnOnStart of its own, so the spawning stops after one level.
        if (spawnOnStart != nullptr) CreateScene<RecScene>(spawnOnStart);
    }
    void OnEnd() override { Log("end"); }
    bool IsReady() override { return ready; }
    void OnSuspend() override { Log("suspend"); }
    void OnResume() override { Log("resume"); }
    void UpdatePhase2(float) override { Log("p2"); }
    void SetHidden(bool hidden) override { Log(hidden ? "hide" : "show"); }
    bool OnSceneMessage(const uint32_t* key, const void*, bool) override {
        Log("msg");
        // Only the scene whose name hash equals the key answers true, so a test picks the
        // answering scene through the key.
        return *key == m_nameHash;
    }
    void Log(const char* call) const {
        g_log.push_back(std::string(m_pRootObject != nullptr ? m_pRootObject->GetName() : "?") + ":" + call);
    }

    // Clear this before processing to hold a started scene back from stepping; after setting it
    // again, run another pass before stepping.
    bool ready = true;
    const char* spawnOnStart = nullptr;
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
        g_log.clear();
    }
    // The order matters: releasing the manager destroys the scenes, and the flush then finishes
    // pending deletes while the fixture's allocator still exists.
    void TearDown() override {
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
    }
    // The scene comes back created but not started, so a test can still set its fields before the
    // first pass. The default flag keeps the scene below it active; pass 0 to have that one
    // suspended.
    RecScene* Make(const char* name, uint32_t flags = kSceneKeepActive) {
        const SceneRef ref = CreateScene<RecScene>(name, nullptr, flags);
        return static_cast<RecScene*>(GetSceneByRef(ref));
    }
    // Builds a started chain of the names, bottom first.
    void Chain(std::initializer_list<const char*> names) {
        // The starts run in one pass in the order they were queued, so the last name ends up as
        // the current scene.
        for (const char* name : names) Make(name);
        manager->ProcessSceneRequests();
        g_log.clear();
    }
    // Swapping empties the log, so the next call returns only what was logged since this one.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }
    // Declared before the scope that points to it, so it is destroyed after that scope.
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 36}};
    CSceneManager* manager = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(SceneManagerTest, AStartedSceneIsSteppedFromItsFirstFrameAndNewestFirst) {
    RecScene* a = Make("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_started, 0);
    manager->StepScenesForPhase(0x2, 0.1f);
    EXPECT_TRUE(Take().empty());  // created, not started: not stepped
    manager->ProcessSceneRequests();
    EXPECT_EQ(a->m_started, 1);
    EXPECT_EQ(a->m_ready, 1);
    EXPECT_EQ(a->m_pParent, nullptr);
    ASSERT_NE(a->m_pRootObject, nullptr);
    EXPECT_STREQ(a->m_pRootObject->GetName(), "A");
    EXPECT_EQ(a->m_pRootObject->GetParent(), manager->m_pRootScene);
    RecScene* b = Make("B");
    manager->ProcessSceneRequests();
    EXPECT_EQ(b->m_pParent, a);
    EXPECT_EQ(a->m_active, 1);  // the keep-active flag of the creators
    Take();
    EXPECT_TRUE(manager->StepScenesForPhase(0x2, 0.1f));
    EXPECT_EQ(Take(), (Log{"B:p2", "A:p2"}));
    // Both scenes are still active here, so false comes from the phase asked for and not from an
    // empty chain.
    EXPECT_FALSE(manager->StepScenesForPhase(0x10, 0.1f));
    EXPECT_FALSE(manager->StepScenesForPhase(0x20, 0.1f));
}

TEST_F(SceneManagerTest, ASceneNotReadyIsStartedButNeverStepped) {
    RecScene* a = Make("A");
    a->ready = false;
    manager->ProcessSceneRequests();
    // A second pass with the scene still not ready must not let it through either.
    manager->ProcessSceneRequests();
    Take();
    manager->StepScenesForPhase(0x2, 0.1f);
    EXPECT_TRUE(Take().empty());
    a->ready = true;
    manager->ProcessSceneRequests();
    manager->StepScenesForPhase(0x2, 0.1f);
    EXPECT_EQ(Take(), (Log{"A:p2"}));
}

TEST_F(SceneManagerTest, ASceneCreatedInOnStartStartsInTheSamePassOnTop) {
    RecScene* a = Make("A");
    a->spawnOnStart = "B";
    manager->ProcessSceneRequests();
    EXPECT_EQ(Take(), (Log{"A:start", "B:start"}));
    EXPECT_EQ(manager->m_current.nameHash, "B"_h);
    // B's request was added during the pass, and the same pass also used it up.
    EXPECT_EQ(manager->m_requestCount, 0u);
    EXPECT_EQ(FindScene("B"_h)->m_pParent, a);
}

TEST_F(SceneManagerTest, StartingWithoutKeepActiveSuspendsTheCurrentAndRemovalResumesIt) {
    Chain({"A"});
    RecScene* b = Make("B", 0);
    manager->ProcessSceneRequests();
    EXPECT_EQ(Take(), (Log{"A:suspend", "B:start"}));
    manager->StepScenesForPhase(0x2, 0.1f);
    EXPECT_EQ(Take(), (Log{"B:p2"}));  // a suspended scene is not stepped
    ASSERT_TRUE(RequestRemoveScene(b->GetRef()));
    manager->ProcessSceneRequests();
    // A resumes last, once B has ended and been destroyed.
    EXPECT_EQ(Take(), (Log{"B:end", "?:dtor", "A:resume"}));
}

TEST_F(SceneManagerTest, RemovingASceneBelowOthersEndsThemTopFirst) {
    Chain({"Main", "A", "B", "C"});
    const SceneRef a = FindScene("A"_h)->GetRef();
    // Removal works from the current scene down to and including the one named, so C and B go with
    // A.
    ASSERT_TRUE(RequestRemoveScene(a));
    manager->ProcessSceneRequests();
    EXPECT_EQ(Take(), (Log{"C:end", "?:dtor", "B:end", "?:dtor", "A:end", "?:dtor"}));  // Main was active
    EXPECT_EQ(manager->m_current.nameHash, "Main"_h);
    EXPECT_EQ(FindScene("A"_h), nullptr);
    EXPECT_EQ(manager->m_slots[1], nullptr);
}

// An unknown name falls back to the current scene, unlike a stale reference, which removes
// nothing.
TEST_F(SceneManagerTest, RemovingByAnUnknownNameOrPopRemovesJustTheCurrentScene) {
    Chain({"Main", "A", "B"});
    ASSERT_TRUE(RequestRemoveSceneByName("Nobody"_h));
    manager->ProcessSceneRequests();
    EXPECT_EQ(Take(), (Log{"B:end", "?:dtor"}));
    ASSERT_TRUE(RequestPopScene());
    manager->ProcessSceneRequests();
    EXPECT_EQ(Take(), (Log{"A:end", "?:dtor"}));
    EXPECT_EQ(manager->m_current.nameHash, "Main"_h);
}

// A reference kept after its scene ended, whose slot a newer scene took, names nothing: the
// chain (and the bottom scene) stays.
TEST_F(SceneManagerTest, AStaleReferenceRemovesNothing) {
    Chain({"Main", "A"});
    const SceneRef a = FindScene("A"_h)->GetRef();
    ASSERT_TRUE(RequestRemoveScene(a));
    manager->ProcessSceneRequests();
    RecScene* b = Make("B");
    manager->ProcessSceneRequests();
    // The reference to A and the new scene B share slot 1, so the slot number alone cannot tell
    // them apart.
    ASSERT_EQ(b->m_slot, a.slot);
    Take();
    // True here does not mean that a request was queued; the unchanged count shows that nothing
    // was.
    EXPECT_TRUE(RequestRemoveScene(a));
    EXPECT_EQ(manager->m_requestCount, 0u);
    EXPECT_TRUE(RequestRemoveScene(SceneRef{}));
    EXPECT_EQ(manager->m_requestCount, 0u);
    // Queued while live, stale by the time it runs (the scene ended earlier in the same pass and
    // its slot was taken again).
    const SceneRef bRef = b->GetRef();
    // The pop ends B first, so the removal queued behind it finds its scene gone and Main must
    // survive.
    ASSERT_TRUE(RequestPopScene());
    ASSERT_TRUE(RequestRemoveScene(bRef));
    manager->ProcessSceneRequests();
    Make("C");
    manager->ProcessSceneRequests();
    Take();
    EXPECT_NE(FindScene("Main"_h), nullptr);
    EXPECT_NE(FindScene("C"_h), nullptr);
}

TEST_F(SceneManagerTest, ASecondStartOfAStartedSceneIsSkipped) {
    Chain({"A", "B"});
    // The request is built by hand because CreateScene would make a new scene instead of starting
    // B again.
    SceneRequest again;
    again.kind = SceneRequestKind::kStart;
    again.nameHash = "B"_h;
    again.slot = FindScene("B"_h)->m_slot;
    ASSERT_TRUE(QueueSceneRequest(again));
    manager->ProcessSceneRequests();
    EXPECT_TRUE(Take().empty());
    // B must still sit on A and not be linked in a second time; the step below confirms that each
    // runs once.
    EXPECT_EQ(FindScene("B"_h)->m_pParent, FindScene("A"_h));
    manager->StepScenesForPhase(0x2, 0.1f);
    EXPECT_EQ(Take(), (Log{"B:p2", "A:p2"}));
}

TEST_F(SceneManagerTest, SuspendAndResumeRequestsActOnlyOnAChange) {
    Chain({"A"});
    SceneRequest request;
    MakeSuspendSceneRequest(&request, "A"_h);
    request.slot = 0;
    ASSERT_TRUE(QueueSceneRequest(request));
    ASSERT_TRUE(QueueSceneRequest(request));
    request.kind = SceneRequestKind::kResume;
    ASSERT_TRUE(QueueSceneRequest(request));
    ASSERT_TRUE(QueueSceneRequest(request));
    request.slot = 5;  // empty slot: skipped
    ASSERT_TRUE(QueueSceneRequest(request));
    manager->ProcessSceneRequests();
    // Five requests give two callbacks: the repeated suspend and the repeated resume change
    // nothing.
    EXPECT_EQ(Take(), (Log{"A:suspend", "A:resume"}));
}

TEST_F(SceneManagerTest, AFullQueueRefusesAndACreatorKeepsNothing) {
    for (uint32_t i = 0; i < CSceneManager::kRequestCapacity; ++i) ASSERT_TRUE(RequestPopScene());
    EXPECT_FALSE(RequestPopScene());
    EXPECT_FALSE(RequestRemoveSceneByName("A"_h));
    // Measured once the queue is full, so any difference afterwards comes from the refused
    // creation alone.
    const uint32_t used = allocator.GetUsedSize();
    const SceneRef ref = CreateScene<RecScene>("A");
    EXPECT_TRUE(ref.IsNone());
    EXPECT_EQ(manager->m_slots[0], nullptr);  // nobody waits for a scene that never starts
    EXPECT_EQ(allocator.GetUsedSize(), used);
}

TEST_F(SceneManagerTest, ANinthSceneIsRefusedAndAnEmptyNameGivesHashZero) {
    // Seven of the scenes share the name "S", and each still gets its own slot, from 1 to 7.
    for (uint8_t i = 0; i < 8; ++i) EXPECT_EQ(CreateScene<RecScene>(i == 0 ? "" : "S").slot, i);
    EXPECT_EQ(manager->m_slots[0]->m_nameHash, 0u);
    EXPECT_EQ(FindFreeSceneSlot(), kNoSceneSlot);
    const SceneRef ninth = CreateScene<RecScene>("T");
    EXPECT_EQ(ninth.nameHash, 0u);
    EXPECT_EQ(ninth.slot, kNoSceneSlot);
    // The refused ninth scene left no start request behind.
    EXPECT_EQ(manager->m_requestCount, 8u);
    manager->ProcessSceneRequests();
    EXPECT_STREQ(manager->m_slots[0]->m_pRootObject->GetName(), "");
}

TEST_F(SceneManagerTest, QueriesReachTheScenesByName) {
    Chain({"A", "B"});
    SetSceneHiddenByName("A"_h, true);
    SetSceneHiddenByName("Nobody"_h, true);
    EXPECT_EQ(Take(), (Log{"A:hide"}));
    const uint32_t key = "B"_h, other = 7;
    // A is asked first and declines, B accepts: one accepting scene is enough for a true result.
    EXPECT_TRUE(BroadcastSceneMessage(&key, nullptr, true));
    EXPECT_EQ(Take(), (Log{"A:msg", "B:msg"}));  // every scene, in slot order
    EXPECT_FALSE(BroadcastSceneMessage(&other, nullptr, true));
    Take();

    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "thing", nullptr, 0);
    ASSERT_NE(object, nullptr);
    // The refused calls come first, so the parent checked below can only come from the successful
    // one.
    EXPECT_FALSE(AttachObjectToScene(object, "Nobody"_h));
    EXPECT_FALSE(AttachObjectToScene(nullptr, "A"_h));
    EXPECT_TRUE(AttachObjectToScene(object, "A"_h));
    EXPECT_TRUE(object->HasFlag(0x100));
    EXPECT_EQ(object->GetParent(), FindScene("A"_h)->m_pRootObject);

    SetSceneRootFlag("B"_h, 0x1, false);
    EXPECT_FALSE(FindScene("B"_h)->m_pRootObject->HasFlag(0x1));
    SetSceneRootFlag("B"_h, 0x1, true);
    EXPECT_TRUE(FindScene("B"_h)->m_pRootObject->HasFlag(0x1));
    EXPECT_EQ(GetSceneLogoFlag(), 1);
    SetSceneLogoFlag(0);
    EXPECT_EQ(GetSceneLogoFlag(), 0);
}

TEST_F(SceneManagerTest, ShutdownEndsTheChainTopFirstAndDestroysOthersWithoutOnEnd) {
    Chain({"A", "B"});
    Make("Off");  // created, never started
    ReleaseSceneManager();
    // The chain ends B, then A; the last "?:dtor" is "Off", which held a slot but never joined the
    // chain.
    EXPECT_EQ(Take(), (Log{"B:end", "?:dtor", "A:end", "?:dtor", "?:dtor"}));
    EXPECT_EQ(GetSceneManager(), nullptr);
    EXPECT_EQ(FindScene("A"_h), nullptr);
    EXPECT_FALSE(RequestPopScene());
    // With no manager left, the flag reads 1, as it does under a newly started one.
    EXPECT_EQ(GetSceneLogoFlag(), 1);
}

}  // namespace
}  // namespace vesk
