// Components and types: ordering, the walk (detach during the walk, build steps, activity
// changes, time factors), callbacks, and jobs with inline and threaded controllers, including
// a full job table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/runtime/job_manager.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/engine/object/component_type_peek.h"

namespace varo::test {
namespace {

struct Log {
    std::mutex lock;
    std::vector<std::string> entries;
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(s);
    }
};

// A component that records each phase call as "<name>:<phase>".
class Recorder : public CComponent {
public:
    Recorder(const char* name, CComponentType* type, Log* log) : m_name(name), m_type(type), m_log(log) {}
    CComponentType* GetComponentType() override { return m_type; }
    void UpdatePhase01() override { Record(0x1); }
    void UpdatePhase02() override { Record(0x2); }
    void UpdatePhase04() override { Record(0x4); }
    void UpdatePhase08() override { Record(0x8); }
    void UpdatePhase10() override { Record(0x10); }
    void UpdatePhase20() override { Record(0x20); }
    void UpdatePhase40() override { Record(0x40); }
    void UpdatePhase80() override { Record(0x80); }
    void UpdatePhase100() override { Record(0x100); }
    void OnEnableChanged(bool active) override { m_log->Add(m_name + (active ? ":on" : ":off")); }
    bool BuildStep() override {
        ++m_buildSteps;
        return m_buildDone;
    }
    void Record(uint32_t phase) {
        m_log->Add(m_name + ":" + std::to_string(phase));
        m_lastDelta = GetDeltaTime();
        if (m_detachSelf) Detach();
        if (m_detachOther != nullptr) m_detachOther->Detach();
    }
    std::string m_name;
    CComponentType* m_type;
    Log* m_log;
    int m_buildSteps = 0;
    bool m_buildDone = true;
    bool m_detachSelf = false;
    Recorder* m_detachOther = nullptr;
    float m_lastDelta = 0.0f;
};

class ComponentTest : public ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        m_root = Make("root");
        SetFrameTime(0.0f);
        SetGlobalTimeScale(1.0f);
    }
    void TearDown() override {
        for (Recorder* r : m_recorders) {
            r->Detach();
            delete r;
        }
        ObjectSystemTest::TearDown();
    }
    Recorder* Add(const char* name, CComponentType* type, CObject* owner, int32_t priority = 0) {
        auto* r = new Recorder(name, type, &m_log);
        r->SetPriority(priority);
        r->SetObject(owner);
        r->Register();
        m_recorders.push_back(r);
        return r;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(m_log.entries);
        return out;
    }
    Log m_log;
    CObject* m_root = nullptr;
    std::vector<Recorder*> m_recorders;
};

using Lines = std::vector<std::string>;

TEST_F(ComponentTest, PriorityThenDepthDecideTheOrder) {
    CComponentType type("TestOrder", 0x1);
    CObject* parent = Make("parent", m_root);
    CObject* child = Make("child", parent);
    Add("p5a", &type, parent, 5);
    Add("m1", &type, parent, -1);
    Add("p5b", &type, parent, 5);
    Add("kid", &type, child, 0);
    Add("par", &type, parent, 0);  // added after its child's component, runs before it
    type.RunPhase(0x1);
    Take();  // the first walk also reports every component switching on
    type.RunPhase(0x1);
    EXPECT_EQ(Take(), (Lines{"m1:1", "par:1", "kid:1", "p5a:1", "p5b:1"}));
}

// The order a sort must reach: the step-by-step insertion sort that looks only at marked
// components and their successors, run on a copy of the list (order and marks).
struct SortState {
    std::vector<CComponent*> order;
    std::vector<bool> marks;
};

SortState ReferenceSort(SortState s) {
    auto& v = s.order;
    auto& m = s.marks;
    if (v.size() < 2) return s;
    size_t a = 0;
    while (a + 1 < v.size()) {
        const size_t b = a + 1;
        if (!m[a] && !m[b]) {
            a = b;
            continue;
        }
        if (CompareComponentOrder(v[a], v[b]) >= 0) {
            m[a] = false;
            a = b;
            continue;
        }
        size_t at = a;  // b steps back to `at`, then on while its predecessor runs after it
        while (at > 0 && CompareComponentOrder(v[at - 1], v[b]) < 0) --at;
        CComponent* moved = v[b];
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(b));
        m.erase(m.begin() + static_cast<std::ptrdiff_t>(b));
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), moved);
        m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), false);
        ++a;  // a moved one place on
    }
    return s;
}

SortState Snapshot(const CComponentType& type) {
    SortState s;
    for (CComponent* c = type.GetFirst(); c != nullptr; c = c->GetNextComponent()) {
        s.order.push_back(c);
        s.marks.push_back(c->NeedsSorting());
    }
    return s;
}

// Many components joining at once, priorities changed in place, unmarked pairs left out of
// order, and owners missing: every sort ends in the order and marks of the reference.
TEST_F(ComponentTest, SortMatchesTheStepByStepOrder) {
    CComponentType type("TestSortOrder", 0x1);
    std::vector<CObject*> owners{m_root};
    for (int i = 0; i < 6; ++i) owners.push_back(Make("o", owners[static_cast<size_t>(i) / 2]));
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int joining = round == 0 ? 300 : static_cast<int>(random() % 40);
        for (int i = 0; i < joining; ++i) {
            CObject* owner = owners[random() % owners.size()];
            Add("c", &type, owner, static_cast<int32_t>(random() % 5) - 2);
        }
        std::vector<CComponent*> members = Snapshot(type).order;
        for (CComponent* c : members) {
            if (c->GetObject() == nullptr) c->SetObject(owners[random() % owners.size()]);
        }
        for (int i = 0; i < 10 && !members.empty(); ++i) {
            CComponent* c = members[random() % members.size()];
            switch (random() % 4) {
                case 0:
                    c->SetPriority(static_cast<int32_t>(random() % 5) - 2);
                    break;
                case 1:  // changed without a mark: an unmarked pair may be out of order
                    c->SetPriority(static_cast<int32_t>(random() % 5) - 2);
                    c->SetNeedsSorting(false);
                    break;
                case 2:
                    c->SetNeedsSorting(true);
                    break;
                default:
                    if (round % 7 == 3) c->SetObject(nullptr);
                    break;
            }
        }
        const SortState expected = ReferenceSort(Snapshot(type));
        type.SortComponents();
        const SortState got = Snapshot(type);
        ASSERT_EQ(got.order, expected.order);
        ASSERT_EQ(got.marks, expected.marks);
        EXPECT_EQ(type.GetLast(), got.order.back());
        for (size_t i = 0; i < got.order.size(); ++i) {
            EXPECT_EQ(got.order[i]->GetPrevComponent(), i == 0 ? nullptr : got.order[i - 1]);
        }
    }
}

TEST_F(ComponentTest, WalkSurvivesComponentsDetachedDuringIt) {
    CComponentType type("TestWalk", 0x1);
    CObject* o = Make("o", m_root);
    Recorder* a = Add("a", &type, o);
    Recorder* b = Add("b", &type, o);
    Recorder* c = Add("c", &type, o);
    type.RunPhase(0x1);
    Take();
    a->m_detachSelf = true;
    b->m_detachOther = c;
    type.RunPhase(0x1);
    EXPECT_EQ(Take(), (Lines{"a:1", "b:1"}));
    EXPECT_EQ(type.GetCount(), 1);
    EXPECT_EQ(type.GetFirst(), b);
    EXPECT_EQ(type.GetLast(), b);
}

TEST_F(ComponentTest, ActivityBuildStepsAndTimeFactors) {
    CComponentType type("TestActive", 0x1 | 0x2, false, nullptr, 0, 0, 0x2);
    EXPECT_EQ(varo::ComponentTypePeek::GetBuildStepPhase(type), 0x2);
    CObject* o = Make("o", m_root);
    Recorder* r = Add("r", &type, o);
    r->SetEnableBuildStep(true);
    r->m_buildDone = false;
    SetFrameTime(0.05f);
    SetGlobalTimeScale(2.0f);
    type.UpdatePhase(0x2);
    type.UpdatePhase(0x2);
    EXPECT_EQ(Take(), (Lines{"r:on", "r:2", "r:2"}));  // updated while its build step is not done
    EXPECT_EQ(r->m_buildSteps, 2);
    EXPECT_FLOAT_EQ(r->m_lastDelta, 0.1f);
    type.UpdatePhase(0x1);  // not the build-step phase
    EXPECT_EQ(r->m_buildSteps, 2);
    r->m_buildDone = true;
    type.UpdatePhase(0x2);
    type.UpdatePhase(0x2);
    EXPECT_EQ(r->m_buildSteps, 3);
    EXPECT_FALSE(r->GetEnableBuildStep());
    Take();

    o->SetFlag(kObjectTimeIndependent, true);
    o->SetStepScale(0.5f);
    type.UpdatePhase(0x1);
    EXPECT_FLOAT_EQ(r->GetTimeFactor(), 0.5f);

    o->SetFlag(kObjectPendingDelete, true);
    type.UpdatePhase(0x1);
    type.UpdatePhase(0x1);
    o->SetFlag(kObjectPendingDelete, false);
    type.UpdatePhase(0x1);
    EXPECT_EQ(Take(), (Lines{"r:1", "r:off", "r:on", "r:1"}));
}

struct CallbackCounts {
    static inline int pre = 0;
    static inline int post = 0;
    static inline uint32_t lastPhase = 0;
    static inline bool answer = true;
    static bool Pre(CComponentType*, uint32_t phase) {
        ++pre;
        lastPhase = phase;
        return answer;
    }
    static void Post(CComponentType*, uint32_t) { ++post; }
};

TEST_F(ComponentTest, FrameRunsPhasesInOrderAndCallbacksOfEmptyTypes) {
    CallbackCounts::pre = CallbackCounts::post = 0;
    CallbackCounts::answer = true;
    CComponentType empty("TestEmpty", 0x8, true, &CallbackCounts::Pre);
    empty.SetPostUpdate(&CallbackCounts::Post);
    CComponentType silent("TestSilent", 0x8, false, &CallbackCounts::Pre);
    CComponentType all("TestAll", kAllPhases);
    CObject* o = Make("o", m_root);
    Add("x", &all, o);
    RunFrame(0.016f);
    EXPECT_EQ(Take(), (Lines{"x:on", "x:1", "x:2", "x:4", "x:8", "x:32", "x:16", "x:64", "x:128", "x:256"}));
    EXPECT_EQ(CallbackCounts::pre, 1);  // the empty type that runs when empty, not the silent one
    EXPECT_EQ(CallbackCounts::post, 1);
    EXPECT_EQ(CallbackCounts::lastPhase, 0x8u);

    CallbackCounts::answer = false;  // skips the walk and the post callback
    all.SetPreUpdate(&CallbackCounts::Pre);
    RunFrame(0.016f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(CallbackCounts::post, 1);
}

TEST_F(ComponentTest, TypesAreOrderedByRankThenName) {
    CComponentType late("CSceneRpg900::PostStepLightUpdate", 0x1);
    CComponentType early("CSceneRpg010::Door", 0x1);
    std::vector<std::string> order;
    for (CComponentType* t = GetFirstComponentType(); t != nullptr;
         t = static_cast<CComponentType*>(t->GetNext())) {
        order.push_back(t->GetName());
    }
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "CSceneRpg010::Door");
    EXPECT_EQ(GetComponentTypePhaseCount(0x1), 2);
}

// A job manager as the component job controller, every type run posted; put back at teardown.
class ComponentJobsFixture : public ComponentTest {
protected:
    void StartJobs(uint32_t jobCount, uint32_t workers) {
        InitThreadSystem();
        ASSERT_TRUE(m_jobs.Init(jobCount, workers));
        m_previous = SetComponentJobController(&m_jobs);
        m_minTime = CComponentType::GetTypeJobMinTime();
        CComponentType::SetTypeJobMinTime(0);  // these components are far too light to be worth a job
    }
    void TearDown() override {
        CComponentType::SetTypeJobMinTime(m_minTime);
        // The job tables live in area 7, which the fixture checks for leaks.
        SetComponentJobController(m_previous);
        m_jobs.Term();
        TermThreadSystem();
        ComponentTest::TearDown();
    }
    CJobManager m_jobs;
    IJobController* m_previous = nullptr;
    uint32_t m_minTime = 0;
};

// Jobs with an inline controller (0 workers) and a threaded one (2 workers).
class ComponentJobTest : public ComponentJobsFixture, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        StartJobs(64, GetParam());
    }
};

TEST_P(ComponentJobTest, ComponentJobsAndTypeJobsRunEveryComponent) {
    CComponentType perComponent("TestJobs", 0x2 | 0x4, false, nullptr, 0x2 | 0x4);
    CComponentType whole("TestTypeJob", 0x4, false, nullptr, 0x4, 0, 0, true);
    EXPECT_TRUE(whole.HasTypeJob());
    EXPECT_FALSE(perComponent.HasTypeJob());
    CObject* o = Make("o", m_root);
    Recorder* a = Add("a", &perComponent, o);
    Add("b", &perComponent, o);
    Add("w", &whole, o);
    EXPECT_NE(a->GetJobId(), 0u);
    for (int frame = 0; frame < 3; ++frame) RunFrame(0.016f);
    std::vector<std::string> lines = Take();
    auto count = [&lines](const std::string& s) { return std::count(lines.begin(), lines.end(), s); };
    EXPECT_EQ(count("a:2"), 3);
    EXPECT_EQ(count("a:4"), 3);
    EXPECT_EQ(count("b:4"), 3);
    EXPECT_EQ(count("w:4"), 3);
    DeleteAllTypeJobs();
    EXPECT_FALSE(whole.HasTypeJob());
    RunFrame(0.016f);  // its components have no jobs of their own: they run on this thread
    lines = Take();
    EXPECT_EQ(count("w:4"), 1);
}

// A type job whose runs are shorter than the minimum job time stays on the frame's thread
// (timed there first); with no minimum every run is posted.
TEST_P(ComponentJobTest, LightTypeJobsRunOnTheFrameThread) {
    CComponentType whole("TestLightTypeJob", 0x4, false, nullptr, 0x4, 0, 0, true);
    Add("w", &whole, Make("o", m_root));
    CComponentType::SetTypeJobMinTime(1000000000u);  // a second: nothing here is that heavy
    for (int frame = 0; frame < 3; ++frame) RunFrame(0.016f);
    const CJobManager::JOB* job = m_jobs.FindJob(whole.GetTypeJobId());
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->postCount.load(), 0u);
    CComponentType::SetTypeJobMinTime(0);
    RunFrame(0.016f);
    JoinTypeJobs();
    EXPECT_EQ(job->postCount.load(), 1u);
    EXPECT_EQ(std::count(m_log.entries.begin(), m_log.entries.end(), "w:4"), 4);
}

TEST_P(ComponentJobTest, FullJobTableStillRunsTheComponents) {
    CJobManager tiny;
    ASSERT_TRUE(tiny.Init(1, GetParam()));
    SetComponentJobController(&tiny);
    {
        CComponentType type("TestFull", 0x2, false, nullptr, 0x2);
        CObject* o = Make("o", m_root);
        Recorder* a = Add("a", &type, o);
        Recorder* b = Add("b", &type, o);  // the table is full: no job of its own
        EXPECT_NE(a->GetJobId(), 0u);
        EXPECT_EQ(b->GetJobId(), 0u);
        type.UpdatePhase(0x2);
        std::vector<std::string> lines = Take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "b:2"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "a:2"), 1);
        a->Detach();
        b->Detach();
    }
    SetComponentJobController(&m_jobs);
    tiny.Term();
}

std::atomic<int> g_partsRun{0};
void CountPart(void* record) {
    auto* part = static_cast<ParallelPartRecord*>(record);
    g_partsRun.fetch_add(1 << (part->part * 4));
    EXPECT_EQ(*static_cast<int*>(part->argument), 7);
}

TEST_P(ComponentJobTest, RunParallelRunsEveryPartOnce) {
    int argument = 7;
    const struct {
        uint32_t asked;
        int expected;
    } cases[] = {{1, 0x1}, {2, 0x11}, {3, 0x111}, {0, 0x1111}, {9, 0x1111}};
    for (const auto& c : cases) {
        g_partsRun = 0;
        RunParallel("Test", &CountPart, &argument, c.asked);
        EXPECT_EQ(g_partsRun.load(), c.expected) << c.asked;
    }
}

// Over many frames of several job types, every component gets every phase once a frame, in the
// frame's phase order, whoever runs its type's run (a worker, the frame's thread taking its own
// run back, or the frame's thread running another type's run while it waits).
TEST_P(ComponentJobTest, EveryComponentGetsEachPhaseOnceAFrameInOrder) {
    std::vector<std::unique_ptr<CComponentType>> types;
    const char* names[] = {"TestJobA", "TestJobB", "TestJobC", "TestJobD", "TestJobE", "TestJobF"};
    for (const char* name : names)
        types.push_back(std::make_unique<CComponentType>(name, kAllPhases, false, nullptr, kAllPhases, 0, 0, true));
    CObject* o = Make("o", m_root);
    std::vector<std::string> componentNames;
    for (size_t t = 0; t < types.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            componentNames.push_back(std::string(names[t]) + std::to_string(k));
            Add(componentNames.back().c_str(), types[t].get(), o);
        }
    }
    constexpr int kFrames = 40;
    for (int frame = 0; frame < kFrames; ++frame) RunFrame(0.016f);
    JoinTypeJobs();
    std::vector<std::string> lines = Take();
    std::string expected = ":on";
    for (int frame = 0; frame < kFrames; ++frame) {
        for (uint32_t phase : kFramePhaseOrder) expected += ":" + std::to_string(phase);
    }
    for (const std::string& name : componentNames) {
        std::string seen;
        for (const std::string& line : lines) {
            if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':')
                seen += line.substr(name.size());
        }
        EXPECT_EQ(seen, expected) << name;
    }
    for (auto& t : types) t->DeleteTypeJob();
    for (Recorder* r : m_recorders) r->Detach();
}

INSTANTIATE_TEST_SUITE_P(Workers, ComponentJobTest, ::testing::Values(0u, 2u));

// A component whose phase 0x4 update says where it ran, and may hold until a gate opens or open it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool open = false;
};
class GatedComponent : public CComponent {
public:
    GatedComponent(const char* name, CComponentType* type, Log* log, Gate* gate, bool holds)
        : m_name(name), m_type(type), m_log(log), m_gate(gate), m_holds(holds) {}
    CComponentType* GetComponentType() override { return m_type; }
    void UpdatePhase04() override {
        m_log->Add(m_name + (CJobManager::GetCurrentWorkerIndex() < 0 ? ":here" : ":worker"));
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        if (m_holds) {
            m_gate->started = true;
            m_gate->changed.notify_all();
            // Bounded, so a frame thread that never runs the opener fails the test instead of hanging.
            m_gate->changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_gate->open; });
        } else if (m_name == "b") {
            m_gate->open = true;
            m_gate->changed.notify_all();
        }
    }
    std::string m_name;
    CComponentType* m_type;
    Log* m_log;
    Gate* m_gate;
    bool m_holds;
};

// One job worker.
class ComponentOneWorkerTest : public ComponentJobsFixture {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        StartJobs(16, 1);
    }
};

// The frame's thread waits for a type whose run a worker has started: meanwhile it runs the other
// types' posted runs that no worker has started, the latest posted first, each once.
TEST_F(ComponentOneWorkerTest, WaitingForARunningTypeJobRunsTheOtherQueuedOnes) {
    Gate gate;
    {
        CComponentType a("TestHeldA", 0x4, false, nullptr, 0x4, 0, 0, true);
        CComponentType b("TestQueuedB", 0x4, false, nullptr, 0x4, 0, 0, true);
        CComponentType c("TestQueuedC", 0x4, false, nullptr, 0x4, 0, 0, true);
        CObject* o = Make("o", m_root);
        GatedComponent ga("a", &a, &m_log, &gate, true), gb("b", &b, &m_log, &gate, false),
            gc("c", &c, &m_log, &gate, false);
        for (GatedComponent* g : {&ga, &gb, &gc}) {
            g->SetObject(o);
            g->Register();
        }
        a.RunFramePhase(0x4);  // posted: the one worker takes it and holds
        {
            std::unique_lock<std::mutex> lock(gate.mutex);
            gate.changed.wait(lock, [&gate] { return gate.started; });
        }
        b.RunFramePhase(0x4);  // queued behind it
        c.RunFramePhase(0x4);
        a.FinishTypeJob();  // runs c, then b (which opens the gate), then waits for a
        EXPECT_EQ(Take(), (Lines{"a:worker", "c:here", "b:here"}));
        const CJobManager::JOB* jb = m_jobs.FindJob(b.GetTypeJobId());
        const CJobManager::JOB* jc = m_jobs.FindJob(c.GetTypeJobId());
        ASSERT_NE(jb, nullptr);
        ASSERT_NE(jc, nullptr);
        EXPECT_EQ(jb->done.load(), 1u);
        EXPECT_EQ(jc->done.load(), 1u);
        b.FinishTypeJob();
        c.FinishTypeJob();
        EXPECT_TRUE(Take().empty());  // nothing ran twice
        a.DeleteTypeJob();
        b.DeleteTypeJob();
        c.DeleteTypeJob();
        for (GatedComponent* g : {&ga, &gb, &gc}) g->Detach();
    }
}

std::atomic<bool> g_holdStarted{false};
std::atomic<bool> g_holdReleased{false};
void HoldWorker(uint64_t) {
    g_holdStarted = true;
    for (int i = 0; i < 10000 && !g_holdReleased; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A posted run that starts only after the next frame has set its time (here taken back by the
// frame's thread from behind a held worker) gives its components the time of its own frame.
TEST_F(ComponentOneWorkerTest, APostedRunKeepsTheFrameTimeOfItsFrame) {
    {
        CComponentType type("TestLateRun", 0x4, false, nullptr, 0x4, 0, 0, true);
        Recorder* r = Add("r", &type, Make("o", m_root));
        const uint32_t hold = m_jobs.CreateJob(&HoldWorker, "hold", 0, 0);
        g_holdStarted = false;
        g_holdReleased = false;
        ASSERT_TRUE(m_jobs.PostJob(hold, 0, 0));
        while (!g_holdStarted) std::this_thread::yield();
        SetFrameTime(0.016f);
        type.RunFramePhase(0x4);  // queued behind the held worker
        SetFrameTime(0.05f);  // the next frame
        type.FinishTypeJob();  // runs it here
        g_holdReleased = true;
        EXPECT_FLOAT_EQ(r->m_lastDelta, 0.016f);
        EXPECT_EQ(Take(), (Lines{"r:on", "r:4"}));
        m_jobs.WaitJob(hold, true);
        m_jobs.DeleteJob(hold);
        type.DeleteTypeJob();
        r->Detach();
    }
}

}  // namespace
}  // namespace varo::test
