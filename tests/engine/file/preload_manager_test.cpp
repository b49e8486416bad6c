// PreLoadManager against a fake game data and a fake model controller: shared objects counted
// by model id, changed model ids, category limits, path-built objects (dotted folders
// included), the first-frame activity, and clearing with a full command queue.
#include "engine/file/preload_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/peek/engine/file/preload_manager_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Drives PreLoadManager between two in-memory services: a game data table that turns ids into
// model ids, names and paths, and a model controller that records objects and commands. A request
// is an id in a category; the manager looks the id up, creates the objects it needs through the
// controller and counts their references by model id. Tests edit the maps between calls, then
// compare both sides: requests and object entries in the manager, live objects, flags and queued
// commands in the controller. The services are set before the manager creates its lists, and the
// lists are released before the leak check.
struct FakeGameData : IPreLoadGameData {
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> modelIds;
    std::map<uint32_t, std::string> modelNames;
    std::map<std::string, std::string> extraPaths;  // "id/index/kind" -> path
    std::map<uint32_t, std::string> objectPaths;
    std::map<uint32_t, std::pair<std::string, std::string>> preloadPaths;
    bool ready = true;

    // An unknown id returns false and leaves out untouched. The manager still records a request
    // for it, as the category limit test relies on.
    bool GetModelIds(uint32_t id, uint32_t out[2]) override {
        auto it = modelIds.find(id);
        if (it == modelIds.end()) return false;
        out[0] = it->second.first;
        out[1] = it->second.second;
        return true;
    }
    bool IsModelTableReady() override { return ready; }
    const char* GetModelFolderPrefix() override { return "chara/model/"; }
    // The pointer leads into the map's string and holds only until that entry is changed or
    // removed.
    const char* GetModelName(uint32_t modelId) override {
        auto it = modelNames.find(modelId);
        return it == modelNames.end() ? nullptr : it->second.c_str();
    }
    // The key joins the three numbers: "1/0/1" is id 1, first model, second extra path. The
    // caller's buffer must hold kPreLoadPathCapacity bytes; a longer path is cut to fit with its
    // terminator.
    bool GetExtraModelPath(uint32_t id, uint32_t index, uint32_t kind, char* out) override {
        auto it =
            extraPaths.find(std::to_string(id) + "/" + std::to_string(index) + "/" + std::to_string(kind));
        if (it == extraPaths.end()) return false;
        std::snprintf(out, kPreLoadPathCapacity, "%s", it->second.c_str());
        return true;
    }
    bool GetObjectPath(uint32_t id, char* out) override {
        auto it = objectPaths.find(id);
        if (it == objectPaths.end()) return false;
        std::snprintf(out, kPreLoadPathCapacity, "%s", it->second.c_str());
        return true;
    }
    // Hands out pointers into the table instead of filling a buffer, so the entry must stay
    // unchanged while the manager uses them.
    bool FindPreLoadPath(uint32_t id, const char** path, const char** suffix) override {
        auto it = preloadPaths.find(id);
        if (it == preloadPaths.end()) return false;
        *path = it->second.first.c_str();
        *suffix = it->second.second.c_str();
        return true;
    }
};

// A destroyed object stays in the vector with alive cleared, which keeps the index-based handles
// of the others valid. Flags start with the three low bits set, so each bit the manager clears
// shows up.
struct FakeObject {
    std::string name, path;
    uint32_t kind = 0;
    uint32_t flags = 0x7;
    bool loading = true;
    bool alive = true;
    bool animationFlag = false;
};

struct Command {
    uint32_t command;
    uint32_t handle;
    std::string path;
    uint32_t argument;
};

struct FakeModels : IPreLoadModelControl {
    std::vector<FakeObject> objects;  // handle = index + 1, check = 7
    std::vector<Command> queue;
    size_t queueCapacity = 16;
    bool failCreate = false;

    // A handle resolves only if its check is 7, its number lies between 1 and the object count,
    // and the object is alive. The pointer leads into a vector, so the next CreateObject may
    // invalidate it.
    FakeObject* Get(PreLoadObjectHandle h) {
        if (h.check != 7 || h.handle == 0 || h.handle > objects.size()) return nullptr;
        FakeObject& o = objects[h.handle - 1];
        return o.alive ? &o : nullptr;
    }
    PreLoadObjectHandle CreateObject(const char* name, const char* path, uint32_t kind) override {
        if (failCreate) return {};
        objects.push_back({name, path, kind});
        // Taken after the push, so the first object gets number 1 and 0 remains free to mean no
        // object.
        return {static_cast<uint32_t>(objects.size()), 7};
    }
    bool ResolveObject(PreLoadObjectHandle h) override { return Get(h) != nullptr; }
    // Needs a handle that resolves, as do the animation flag and loading calls; DestroyObject, by
    // contrast, ignores a stale one.
    void ClearObjectFlags(PreLoadObjectHandle h, uint32_t mask) override { Get(h)->flags &= ~mask; }
    void SetAnimationPreloadFlag(PreLoadObjectHandle h) override { Get(h)->animationFlag = true; }
    void DestroyObject(PreLoadObjectHandle h) override {
        if (FakeObject* o = Get(h)) o->alive = false;
    }
    bool IsObjectLoading(PreLoadObjectHandle h) override { return Get(h)->loading; }
    bool HasCommandRoom() override { return queue.size() < queueCapacity; }
    // Commands are only recorded, not carried out: an object whose destruction is queued stays
    // alive here. A null path is stored as an empty string.
    bool QueueCommand(uint32_t command, PreLoadObjectHandle h, const char* path, uint32_t argument) override {
        if (!HasCommandRoom()) return false;
        queue.push_back({command, h.handle, path != nullptr ? path : "", argument});
        return true;
    }
    size_t AliveCount() const {
        size_t n = 0;
        for (const FakeObject& o : objects) n += o.alive ? 1 : 0;
        return n;
    }
};

class PreLoadManagerTest : public ::testing::Test {
protected:
    // The allocator scope is set up in the initializer list because the object list created in the
    // body already takes memory from area 7.
    PreLoadManagerTest() : m_scope(&m_alloc, {7}) {
        m_manager.SetServices(&m_data, &m_models);
        EXPECT_TRUE(m_manager.CreateObjectList(7, 64));
        EXPECT_TRUE(m_manager.Initialize());
        m_data.modelNames = {{100, "m100"}, {101, "m101"}, {200, "m200"}, {201, "m201"}, {500, "m500"}};
    }
    ~PreLoadManagerTest() override {
        m_manager.Finalize();
        m_manager.ReleaseObjectList();
        // Comes after both releases, so it covers the requests as well as the object list.
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // Gives 0 for a missing entry as well as for a count of zero; tests that care about the
    // difference ask FindObject.
    uint32_t Refs(uint32_t modelId) const {
        const PRE_LOAD_DATA* entry = m_manager.FindObject(modelId);
        return entry != nullptr ? entry->referenceCount : 0;
    }
    // Goes from the manager's entry to the fake's object through the stored handle and check, so
    // null means either no entry or an object already destroyed.
    const FakeObject* ObjectOf(uint32_t modelId) {
        const PRE_LOAD_DATA* entry = m_manager.FindObject(modelId);
        return entry != nullptr ? m_models.Get({entry->objectHandle, entry->objectHandleCheck}) : nullptr;
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope;
    FakeGameData m_data;
    FakeModels m_models;
    // Declared last and so destroyed first, while the services and the allocator scope it uses
    // still exist.
    PreLoadManager m_manager;
};

TEST_F(PreLoadManagerTest, AddPreloadsBothModelsOnceWithTheirExtraPaths) {
    m_data.modelIds[1] = {100, 101};
    // The entry for the second model's second path exists in the table on purpose: if the manager
    // asked for it, a fourth command would appear.
    m_data.extraPaths = {{"1/0/0", "x/a"}, {"1/0/1", "x/b"}, {"1/1/0", "x/c"}, {"1/1/1", "x/never"}};
    ASSERT_TRUE(m_manager.Add(1, 2));
    ASSERT_TRUE(m_manager.Add(1, 2));  // same model ids: nothing changes
    EXPECT_EQ(m_manager.GetRequestCount(2), 1u);
    EXPECT_EQ(m_models.objects.size(), 2u);
    EXPECT_EQ(Refs(100), 1u);
    EXPECT_EQ(Refs(101), 1u);
    const FakeObject* first = ObjectOf(100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "preload_obj_100");
    EXPECT_EQ(first->path, "chara/model/m100");
    EXPECT_EQ(first->kind, kPreLoadKindModel);
    EXPECT_EQ(first->flags, 0x1u);  // bits 1 and 2 cleared, still active
    EXPECT_TRUE(first->animationFlag);
    ASSERT_EQ(m_models.queue.size(), 3u);  // the second extra path only for the first model
    EXPECT_EQ(m_models.queue[0].path, "x/a");
    EXPECT_EQ(m_models.queue[1].path, "x/b");
    EXPECT_EQ(m_models.queue[2].path, "x/c");
    for (const Command& c : m_models.queue) EXPECT_EQ(c.command, kModelCommandLoadPath);
    EXPECT_EQ(m_models.queue[0].argument, 1u);

    // Category 5 looks only at the second model.
    m_data.modelIds[2] = {200, 201};
    ASSERT_TRUE(m_manager.Add(2, 5));
    // Model 200 has a name and could be created, so its absence is due to the category.
    EXPECT_EQ(m_manager.FindObject(200), nullptr);
    EXPECT_EQ(Refs(201), 1u);
}

TEST_F(PreLoadManagerTest, ChangedModelIdsReleaseTheOldObjects) {
    m_data.modelIds[1] = {100, 101};
    ASSERT_TRUE(m_manager.Add(1, 0));
    // Only the first model changes: 100 loses its one reference and is destroyed, 200 is created,
    // and 101 must end with a count of one, not two.
    m_data.modelIds[1] = {200, 101};
    ASSERT_TRUE(m_manager.Add(1, 0));
    EXPECT_EQ(m_manager.FindObject(100), nullptr);
    EXPECT_FALSE(m_models.objects[0].alive);
    EXPECT_EQ(Refs(200), 1u);
    EXPECT_EQ(Refs(101), 1u);
    EXPECT_EQ(m_manager.GetRequestCount(0), 1u);
    EXPECT_EQ(m_manager.Find(1, 0)->modelIds[0], 200u);
}

TEST_F(PreLoadManagerTest, SharedModelsAreCountedAndReleasedWithTheLastRequest) {
    // A second model id of 0 means there is none, so each request holds one reference on model
    // 500.
    m_data.modelIds[1] = {500, 0};
    m_data.modelIds[2] = {500, 0};
    ASSERT_TRUE(m_manager.Add(1, 2));
    ASSERT_TRUE(m_manager.Add(2, 6));
    ASSERT_TRUE(m_manager.Add(1, 6));  // same id, other category: its own request
    EXPECT_EQ(Refs(500), 3u);
    EXPECT_EQ(m_manager.Find(1, 6)->category, 6u);
    EXPECT_EQ(m_manager.Find(1, 2)->category, 2u);
    // Id 1 has requests in categories 2 and 6, but a lookup must match the category as well as the
    // id.
    EXPECT_EQ(m_manager.Find(1, 0), nullptr);
    m_manager.Remove(1, 2);
    m_manager.Remove(2, 6);
    // Three references less two leave one, and the object lives until the last request goes.
    EXPECT_EQ(Refs(500), 1u);
    EXPECT_EQ(m_models.AliveCount(), 1u);
    m_manager.Remove(1, 6);
    EXPECT_EQ(m_models.AliveCount(), 0u);
    EXPECT_EQ(m_manager.GetObjectList().GetCount(), 0u);
    EXPECT_EQ(m_manager.GetRequestCount(6), 0u);
}

TEST_F(PreLoadManagerTest, CategoryLimits) {
    m_data.preloadPaths[40] = {"chara/c040.bin", ""};
    m_data.preloadPaths[41] = {"chara/c041.bin", ""};
    // None of these ids has model ids in the table, yet each takes a place: the limit counts
    // requests, not objects. Six fit in category 0.
    for (uint32_t id = 1; id <= 6; ++id) EXPECT_TRUE(m_manager.Add(id, 0)) << id;
    EXPECT_FALSE(m_manager.Add(7, 0));
    EXPECT_FALSE(m_manager.CanAdd(0));
    EXPECT_TRUE(m_manager.Add(1, 0));  // an existing request is no new request
    EXPECT_TRUE(m_manager.AddByPath(40, 3));
    EXPECT_FALSE(m_manager.AddByPath(41, 3));
    // Id 41 was refused in category 3 only because 40 held its single place; category 4 has its
    // own.
    EXPECT_TRUE(m_manager.AddByPath(41, 4));
    EXPECT_FALSE(m_manager.Add(1, 3));  // wrong entry point for the category
    EXPECT_FALSE(m_manager.AddByPath(40, 2));
    EXPECT_FALSE(m_manager.Add(1, 8));
    EXPECT_TRUE(m_manager.AddObject(9));  // no path known: still a request
    // Adding the same object twice is refused, whereas Add accepts a repeated request.
    EXPECT_FALSE(m_manager.AddObject(9));
    EXPECT_EQ(m_manager.GetRequestCount(7), 1u);
    m_manager.RemoveObject(9);
    EXPECT_EQ(m_manager.GetRequestCount(7), 0u);

    m_manager.ClearRequests();
    // The counts per category and the request list are checked separately, since clearing one
    // without the other would upset later limits.
    for (uint32_t c = 0; c < kPreLoadCategoryCount; ++c) EXPECT_EQ(m_manager.GetRequestCount(c), 0u);
    EXPECT_EQ(varo::PreLoadManagerPeek::GetRequestList(m_manager).GetCount(), 0u);
    EXPECT_EQ(m_models.AliveCount(), 0u);
}

// The suffix is joined on first, then the file name is split at its last dot: "c001.bin" becomes
// folder "c001g001" holding "c001g001.bin". Dots in folder names do not count, a backslash
// separates folders like a slash, and of two dots in the name only the last starts the extension.
TEST_F(PreLoadManagerTest, PathBuiltObjects) {
    struct Case {
        const char* path;
        const char* suffix;
        const char* expected;  // null: refused
    };
    // Kept in a named string because the case table stores only its character pointer.
    const std::string longPath(128, 'a');
    const Case cases[] = {
        {"chara/c001.bin", "", "chara/c001g001/c001g001.bin"},
        {"chara/c002", ".bin", "chara/c002g001/c002g001.bin"},
        {"map.v2/obj/o003.mdl", "", "map.v2/obj/o003g001/o003g001.mdl"},  // dotted folder
        {"win\\o004.a.b", "", "win\\o004.ag001/o004.ag001.b"},
        {"", "", nullptr},
        {longPath.c_str(), "", nullptr},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        // Category 3 has room for one request, so the previous case must be cleared or the next
        // would be refused for the wrong reason.
        m_manager.ClearRequests();
        m_data.preloadPaths[id] = {c.path, c.suffix};
        const bool added = m_manager.AddByPath(id, 3);
        EXPECT_EQ(added, c.expected != nullptr) << c.path;
        if (c.expected != nullptr) {
            // An object built from a path is filed under the request's own id, in the place of a
            // model id.
            const FakeObject* object = ObjectOf(id);
            ASSERT_NE(object, nullptr) << c.path;
            EXPECT_EQ(object->path, c.expected);
            EXPECT_EQ(object->kind, kPreLoadKindPath);
            EXPECT_FALSE(object->animationFlag);
        }
        ++id;
    }
    EXPECT_FALSE(m_manager.AddByPath(999, 3));  // no record
}

TEST_F(PreLoadManagerTest, ObjectsStayActiveTheirFirstFrameThenGoInactiveOnceLoaded) {
    m_data.objectPaths[30] = "field/obj/o030";
    ASSERT_TRUE(m_manager.AddObject(30));
    // The reference stays valid because this test creates no further object.
    FakeObject& object = m_models.objects.at(0);
    EXPECT_EQ(object.kind, kPreLoadKindModel);
    // Loaded before the first Update, so only the first-frame rule can keep the object active
    // there.
    object.loading = false;
    m_manager.Update();  // created this frame: left active
    EXPECT_EQ(object.flags & 1u, 1u);
    // Loading again on the second frame shows the other condition: past its first frame, an object
    // still stays active until loaded.
    object.loading = true;
    m_manager.Update();
    EXPECT_EQ(object.flags & 1u, 1u);
    object.loading = false;
    m_manager.Update();
    EXPECT_EQ(object.flags & 1u, 0u);
}

// A category is loading while one of the objects its requests hold still loads; another
// category's loading object does not count.
TEST_F(PreLoadManagerTest, ACategoryLoadsWhileAnObjectItHoldsLoads) {
    m_data.modelIds[1] = {100, 101};
    m_data.modelIds[2] = {200, 201};
    EXPECT_FALSE(m_manager.IsLoading(5));  // no request
    ASSERT_TRUE(m_manager.Add(1, 5));
    ASSERT_TRUE(m_manager.Add(2, 0));
    ASSERT_NE(ObjectOf(101), nullptr);
    EXPECT_TRUE(m_manager.IsLoading(5));
    // Category 5 holds only the second model, 101, so finishing that one object ends its loading
    // while 200 and 201 still load for category 0.
    const_cast<FakeObject*>(ObjectOf(101))->loading = false;
    EXPECT_FALSE(m_manager.IsLoading(5));
    EXPECT_TRUE(m_manager.IsLoading(0));  // its own objects still load
    m_manager.Remove(1, 5);
    EXPECT_FALSE(m_manager.IsLoading(5));
}

TEST_F(PreLoadManagerTest, FailedCreationHoldsNothing) {
    m_data.modelIds[1] = {100, 0};
    m_data.modelIds[2] = {100, 0};
    m_models.failCreate = true;
    // Add succeeds even though no object could be created: the request is kept, with model id 0 to
    // show that it holds no reference.
    ASSERT_TRUE(m_manager.Add(1, 2));
    EXPECT_EQ(m_manager.GetObjectList().GetCount(), 0u);
    EXPECT_EQ(m_manager.Find(1, 2)->modelIds[0], 0u);
    m_models.failCreate = false;
    // Both requests name model 100, but only this one holds a reference. Had the first kept the
    // id, removing it would drop the count to 0 and destroy the object.
    ASSERT_TRUE(m_manager.Add(2, 2));
    // Removing the request whose preload failed must not take the other request's reference.
    m_manager.Remove(1, 2);
    EXPECT_EQ(Refs(100), 1u);
    EXPECT_EQ(m_models.AliveCount(), 1u);
    // A model table that is not ready preloads nothing either; a later Add picks it up.
    m_data.ready = false;
    m_data.modelIds[3] = {200, 0};
    ASSERT_TRUE(m_manager.Add(3, 2));
    EXPECT_EQ(m_manager.FindObject(200), nullptr);
    m_data.ready = true;
    // The request left by the first attempt does not block the retry: the same Add now creates the
    // object.
    ASSERT_TRUE(m_manager.Add(3, 2));
    EXPECT_EQ(Refs(200), 1u);
}

TEST_F(PreLoadManagerTest, ClearObjectsDestroysEvenWithAFullCommandQueue) {
    for (uint32_t id = 1; id <= 4; ++id) {
        m_data.objectPaths[id] = "o";
        ASSERT_TRUE(m_manager.AddObject(id));
    }
    // Lowered only after the four objects exist: two destructions fit in the queue, and the other
    // two objects must be destroyed directly.
    m_models.queueCapacity = 2;
    m_manager.ClearObjects();
    EXPECT_EQ(m_manager.GetObjectList().GetCount(), 0u);
    ASSERT_EQ(m_models.queue.size(), 2u);
    for (const Command& c : m_models.queue) EXPECT_EQ(c.command, kModelCommandDestroy);
    // The two objects whose destruction was queued are the controller's to destroy; the rest are gone.
    EXPECT_EQ(m_models.AliveCount(), 2u);
    // An object must go one way or the other: if the manager queued a destruction and also
    // destroyed the object itself, it would be dead here.
    for (const Command& c : m_models.queue) EXPECT_TRUE(m_models.objects[c.handle - 1].alive);
}

}  // namespace
}  // namespace varo
