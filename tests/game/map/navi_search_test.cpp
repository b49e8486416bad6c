// Navigation search: meshes joined at a shared border edge, the link rules for restricted and
// flag-7 links, shortest paths found by the A* search with their route cost, path reuse, the
// point search, and the request queue's handles, recycling, cancellation, shared cache entries
// and re-planning. Jobs run on a job manager without threads, so each search ends at its post.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/navi_mesh.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "tests/support/peek/engine/physics/navi_mesh_peek.h"
#include "tests/support/peek/game/world/navi/navi_mesh_manager_peek.h"
#include "tests/support/peek/game/world/navi/navi_path_queue_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/navi_mesh_writer.h"

namespace vesk {
namespace {

using assetwriter::MakeNaviGrid;
using assetwriter::NaviMeshSpec;

class NaviSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_jobs.CreateJobManager(16, 0, 16));
        NaviPathSearchQueueDesc desc;
        desc.requestSlots = 4;
        desc.cacheEntries = 2;
        desc.capacity = 256;
        desc.meshSlots = 8;
        desc.jobs = &m_jobs;
        desc.manager = &manager;
        ASSERT_TRUE(manager.Init(desc));
        EXPECT_EQ(vesk::MapNaviMeshManagerPeek::GetAgentHeight(manager), 2.0f);
    }
    void TearDown() override {
        manager.Term();
        navis.clear();
        meshes.clear();
        m_jobs.DestroyJobManager();
        EXPECT_EQ(area.LiveBlocks(), 0u);
    }
    uint32_t Add(const NaviMeshSpec& spec) {
        const std::vector<uint8_t> bytes = assetwriter::WriteNaviMesh(spec);
        varo::ALLOC_REQUEST request{bytes.size(), 16, 0};
        void* block = area.Allocate(request);
        std::memcpy(block, bytes.data(), bytes.size());
        meshes.push_back(std::make_unique<varo::CResNaviMesh>(1));
        EXPECT_TRUE(meshes.back()->SetData(20, block, static_cast<uint32_t>(bytes.size())));
        navis.push_back(std::make_unique<varo::CMapMeshNavi>());
        navis.back()->SetResource(meshes.back().get());
        return manager.RegisterNaviMesh(navis.back().get());
    }
    NAVI_MESH_NODE_HDL Node(uint32_t slot, uint32_t node) const {
        return NAVI_MESH_NODE_HDL{node, static_cast<uint16_t>(slot), manager.GetMesh(slot)->generation};
    }
    // Requests a route from node `from` to the centre of node `to` and runs the frame's update.
    uint32_t Route(const NAVI_MESH_NODE_HDL& from, const NAVI_MESH_NODE_HDL& to, uint8_t flags = 0) {
        NaviPathSearchQueue& queue = manager.GetQueue();
        const uint32_t handle = queue.Request();
        NaviRouteRequest* r = queue.Find(handle);
        if (r == nullptr) return handle;
        const varo::NAVI_MESH_NODE* goal = manager.GetNaviNode(to);
        r->start = from;
        r->goal = NAVI_MESH_NODE_HDL{};
        r->targetPosition = varo::TVector4{goal->centre[0], goal->centre[1], goal->centre[2], 1.0f};
        r->searchRadius = 1.0f;
        r->searchFlags = flags;
        NaviPathSearchQueue::Queue(*r);
        queue.Update();
        return handle;
    }
    NaviRouteRequest& Slot(uint32_t handle) { return *manager.GetQueue().GetSlot(NaviRequestHandle::Slot(handle)); }
    std::vector<NAVI_MESH_NODE_HDL> Path(uint32_t handle) {
        NaviRouteRequest& r = Slot(handle);
        return std::vector<NAVI_MESH_NODE_HDL>(r.path, r.path + r.pathCount);
    }

    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {7, 20}};
    varo::CJobManager m_jobs;
    CMapNaviMeshManager manager;
    std::vector<std::unique_ptr<varo::CResNaviMesh>> meshes;
    std::vector<std::unique_ptr<varo::CMapMeshNavi>> navis;
};

TEST_F(NaviSearchTest, MeshesJoinAtTheirSharedBorderAndTheRouteCrossesIt) {
    const uint32_t a = Add(MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, true));
    const uint32_t b = Add(MakeNaviGrid(3, 1, 1.0f, {3, 0, 0}, true, false));
    ASSERT_EQ(manager.GetMeshCount(), 2u);
    EXPECT_EQ(manager.GetMesh(a)->joinCount, 1u);
    EXPECT_EQ(manager.GetMesh(b)->joins[0].mesh, a);
    const varo::NAVI_MESH_LINK* border = navis[0]->GetView().GetLink(2);
    EXPECT_EQ(border->type, varo::kNaviLinkBorder);
    EXPECT_FLOAT_EQ(border->value, 1.0f);  // centre to centre

    const uint32_t h = Route(Node(a, 0), Node(b, 2));
    EXPECT_EQ(Slot(h).state.load(), kNaviRequestFinished);
    const std::vector<NAVI_MESH_NODE_HDL> expected = {Node(a, 0), Node(a, 1), Node(a, 2),
                                                      Node(b, 0), Node(b, 1), Node(b, 2)};
    EXPECT_EQ(Path(h), expected);
    EXPECT_FLOAT_EQ(Slot(h).routeCost, 5.0f);
    EXPECT_EQ(Slot(h).waypointCount, 2u);  // a straight corridor: the agent and the target
    EXPECT_EQ(Slot(h).goal, Node(b, 2));  // found under the target position

    // Removing a mesh closes the border on the other side: no way across any more.
    manager.UnregisterNaviMesh(b);
    EXPECT_EQ(border->type, 0u);
    EXPECT_EQ(border->value, 0.0f);
    NAVI_LINK_ITERATOR it;
    const NAVI_MESH_NODE_HDL last = Node(a, 2);
    uint32_t admitted = 0;
    for (auto* at = manager.GetFirstNaviNeighbour(last, &it, 0); at != nullptr; at = manager.GetNextNaviNeighbour(last, &it, 0)) ++admitted;
    EXPECT_EQ(admitted, 1u);  // back to node 1 only
}

TEST_F(NaviSearchTest, ShortestPathAroundAnExpensiveLink) {
    NaviMeshSpec spec = MakeNaviGrid(3, 2, 1.0f, {0, 0, 0}, false, false);
    // Cells 0 1 2 / 3 4 5; the link 1-2 costs 10, so 0 to 2 goes round through the second row.
    for (auto& link : spec.links) {
        if (link.nodeA == 1 && link.nodeB == 2) link.value = 10.0f;
    }
    const uint32_t m = Add(spec);
    const uint32_t h = Route(Node(m, 0), Node(m, 2));
    ASSERT_EQ(Slot(h).pathCount, 5u);
    EXPECT_FLOAT_EQ(Slot(h).routeCost, 4.0f);
    EXPECT_EQ(Path(h).back(), Node(m, 2));
    // Start equal to goal: one node.
    const uint32_t same = Route(Node(m, 4), Node(m, 4));
    EXPECT_EQ(Slot(same).pathCount, 1u);
}

TEST_F(NaviSearchTest, RestrictedAndFlaggedLinksFollowTheSearchFlags) {
    NaviMeshSpec spec = MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, false);
    spec.links[1].flags = varo::kNaviLinkRestrictA | varo::kNaviLinkRestrictB;  // between cells 1 and 2
    spec.links[1].value = 1.5f;
    const uint32_t m = Add(spec);
    struct Case {
        float value;
        float cornerHeight;  // of one of cell 1's corners
        uint8_t flags;
        bool passes;
    } cases[] = {
        {1.5f, 0.0f, 0, false},  // restricted, no flags
        {1.5f, 0.0f, kNaviSearchRestrictedByHeight, true},  // agent height 2.0 >= 1.5
        {3.0f, 0.0f, kNaviSearchRestrictedByHeight, true},  // a flat cell lets it pass
        {3.0f, 5.0f, kNaviSearchRestrictedByHeight, false},  // too high and too steep
        {3.0f, 5.0f, kNaviSearchRestrictedPass, true},
    };
    varo::NaviMeshView view = navis[0]->GetView();
    for (const Case& c : cases) {
        view.GetLink(1)->value = c.value;
        view.GetVertex(1)->y = c.cornerHeight;
        const uint32_t h = Route(Node(m, 0), Node(m, 2), c.flags);
        EXPECT_EQ(Slot(h).pathCount != 0, c.passes) << c.value << " " << c.cornerHeight << " " << int{c.flags};
        manager.GetQueue().Release(h);
    }
    view.GetVertex(1)->y = 0.0f;
    view.GetLink(1)->flags = varo::kNaviLinkFlag7;
    EXPECT_EQ(Slot(Route(Node(m, 0), Node(m, 2), 0)).pathCount, 0u);
    EXPECT_EQ(Slot(Route(Node(m, 0), Node(m, 2), kNaviSearchFlag7)).pathCount, 3u);
}

TEST_F(NaviSearchTest, PointSearchFindsTheCellOrTheNearest) {
    const uint32_t m = Add(MakeNaviGrid(2, 2, 1.0f, {0, 0, 0}, false, false));
    EXPECT_EQ(manager.SearchNaviPoint({1.5f, 0.2f, 1.5f}, 1.0f, {}, {}, false, 0), Node(m, 3));
    EXPECT_EQ(manager.SearchNaviPoint({1.5f, 0.2f, 0.5f}, 1.0f, Node(m, 0), {}, false, 0), Node(m, 1));
    EXPECT_FALSE(manager.SearchNaviPoint({9.0f, 0.0f, 9.0f}, 1.0f, {}, {}, false, 0).IsValid());
    EXPECT_EQ(manager.SearchNaviPoint({9.0f, 0.0f, 9.0f}, 1.0f, {}, {}, true, 0), Node(m, 3));
    EXPECT_FALSE(manager.SearchNaviPoint({0.5f, 7.0f, 0.5f}, 1.0f, {}, {}, true, 0).IsValid());  // far above
}

TEST_F(NaviSearchTest, HandlesRecyclingAndRelease) {
    const uint32_t m = Add(MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, false));
    NaviPathSearchQueue& queue = manager.GetQueue();
    uint32_t handles[4];
    for (uint32_t& h : handles) {
        h = queue.Request();
        ASSERT_NE(h, 0u);
    }
    EXPECT_EQ(queue.Request(), 0u);  // all slots idle, none finished
    // A stale generation is refused and changes nothing.
    const uint32_t stale = NaviRequestHandle::Make(NaviRequestHandle::Slot(handles[1]),
                                                   static_cast<uint16_t>(NaviRequestHandle::Generation(handles[1]) + 7));
    EXPECT_FALSE(queue.Release(stale));
    EXPECT_TRUE(queue.IsValid(handles[1]));
    // Cancelling a queued request: it is never searched.
    NaviRouteRequest* r = queue.Find(handles[1]);
    r->start = Node(m, 0);
    NaviPathSearchQueue::Queue(*r);
    EXPECT_TRUE(queue.Release(handles[1]));
    EXPECT_FALSE(queue.IsValid(handles[1]));
    queue.Update();
    EXPECT_EQ(vesk::NaviPathSearchQueuePeek::GetFirstDispatched(queue),
              queue.GetSlotCount());  // nothing dispatched
    // The freed slot is taken again under a new handle.
    const uint32_t again = queue.Request();
    EXPECT_EQ(NaviRequestHandle::Slot(again), NaviRequestHandle::Slot(handles[1]));
    EXPECT_NE(again, handles[1]);
    // Every request searched (one per worker and update, newest first); then, with every slot
    // taken, a new request recycles the first finished one.
    for (uint32_t h : {handles[0], handles[2], handles[3], again}) {
        r = queue.Find(h);
        r->start = Node(m, 0);
        r->targetPosition = varo::TVector4{2.5f, 0.0f, 0.5f, 1.0f};
        r->searchRadius = 1.0f;
        NaviPathSearchQueue::Queue(*r);
    }
    queue.Update();
    queue.Update();
    for (uint32_t h : {handles[0], handles[2], handles[3], again}) {
        EXPECT_EQ(Slot(h).state.load(), kNaviRequestFinished);
        EXPECT_EQ(Slot(h).pathCount, 3u);
    }
    const uint32_t first = NaviRequestHandle::Slot(vesk::NaviPathSearchQueuePeek::GetFirstDispatched(queue));
    const uint32_t oldHandle = queue.GetSlot(first)->handle;
    const uint32_t recycled = queue.Request();
    EXPECT_EQ(NaviRequestHandle::Slot(recycled), first);
    EXPECT_FALSE(queue.IsValid(oldHandle));
    // A request whose start cannot be found finishes without a route.
    r = queue.Find(recycled);
    r->start = NAVI_MESH_NODE_HDL{};
    NaviPathSearchQueue::Queue(*r);
    queue.Update();
    EXPECT_EQ(Slot(recycled).state.load(), kNaviRequestFinished);
    EXPECT_EQ(Slot(recycled).pathCount, 0u);
}

// On job threads a search ends some time after its post; in fixed-step frames (a scripted run)
// the queue's update waits for the searches it handed out, so every request it dispatched is
// finished, with its route, when the update returns, whatever the machine's load.
TEST_F(NaviSearchTest, FixedStepFramesEndTheDispatchedSearchesWithinTheUpdate) {
    manager.Term();
    m_jobs.DestroyJobManager();
    ASSERT_TRUE(varo::InitThreadSystem());
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 2, 16));
    NaviPathSearchQueueDesc desc;
    desc.requestSlots = 4;
    desc.cacheEntries = 2;
    desc.capacity = 256;
    desc.meshSlots = 8;
    desc.jobs = &m_jobs;
    desc.manager = &manager;
    ASSERT_TRUE(manager.Init(desc));
    const uint32_t m = Add(MakeNaviGrid(8, 8, 1.0f, {0, 0, 0}, false, false));
    varo::SetFixedStepFrames(true);
    for (uint32_t to : {63u, 7u, 56u, 36u}) {
        SCOPED_TRACE(to);
        const uint32_t h = Route(Node(m, 0), Node(m, to));
        EXPECT_EQ(Slot(h).state.load(), kNaviRequestFinished);
        EXPECT_EQ(Path(h).back(), Node(m, to));
        manager.GetQueue().Release(h);
    }
    varo::SetFixedStepFrames(false);
    manager.Term();
    navis.clear();
    meshes.clear();
    m_jobs.DestroyJobManager();
    varo::TermThreadSystem();
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 0, 16));
    ASSERT_TRUE(manager.Init(desc));
}

TEST_F(NaviSearchTest, SameGoalSharesACacheEntryAndMovedAgentsReplan) {
    const uint32_t m = Add(MakeNaviGrid(4, 2, 1.0f, {0, 0, 0}, false, false));
    NaviPathSearchQueue& queue = manager.GetQueue();
    const uint32_t a = Route(Node(m, 0), Node(m, 3));
    ASSERT_EQ(Slot(a).pathCount, 4u);  // along the first row
    const uint16_t entry = queue.AcquireCacheEntry(Node(m, 3));
    ASSERT_NE(entry, 0xFFFF);
    EXPECT_EQ(queue.GetCacheEntry(entry)->count, 4u);  // the path stored for reuse
    // A second agent further along the stored path to the same goal joins it.
    const uint32_t b = Route(Node(m, 1), Node(m, 3));
    EXPECT_EQ(queue.AcquireCacheEntry(Node(m, 3)), entry);
    const std::vector<NAVI_MESH_NODE_HDL> tail = {Node(m, 1), Node(m, 2), Node(m, 3)};
    EXPECT_EQ(Path(b), tail);
    EXPECT_FLOAT_EQ(Slot(b).routeCost, 2.0f);

    // While its agent stands on its path a route stays; moved off every node, the next update
    // queues it again and the one after searches it.
    queue.Update();
    EXPECT_EQ(Slot(a).state.load(), kNaviRequestFinished);
    Slot(a).start = Node(m, 4);  // the second row, below node 0
    queue.Update();
    EXPECT_EQ(Slot(a).state.load(), kNaviRequestQueued);
    queue.Update();
    ASSERT_EQ(Slot(a).state.load(), kNaviRequestFinished);
    EXPECT_EQ(Path(a).front(), Node(m, 4));
    EXPECT_EQ(Path(a).back(), Node(m, 3));
    EXPECT_FLOAT_EQ(Slot(a).routeCost, 4.0f);
}

TEST_F(NaviSearchTest, AStoredPathTheFlagsNoLongerAllowIsNotReused) {
    NaviMeshSpec spec = MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, false);
    spec.links[1].flags = varo::kNaviLinkFlag7;
    const uint32_t m = Add(spec);
    EXPECT_EQ(Slot(Route(Node(m, 0), Node(m, 2), kNaviSearchFlag7)).pathCount, 3u);
    // Same goal, the stored path crosses a link this search may not use: no route.
    EXPECT_EQ(Slot(Route(Node(m, 0), Node(m, 2), 0)).pathCount, 0u);
}

// Link blocking: a box over the edge between cells 1 and 2 blocks that link (both end vertices
// inside), so a plain search cannot pass while a search permitted blocked links can; a link with
// one vertex outside keeps its bit; clearing the slot frees the way again.
TEST_F(NaviSearchTest, BlockedLinksStopSearchesUntilCleared) {
    const uint32_t slot = Add(MakeNaviGrid(4, 1, 1.0f, {0, 0, 0}, false, false));
    AreaShape box{};
    box.kind = AreaShape::kBox;
    box.x = 2.0f;
    box.z = 0.5f;
    box.a = 0.2f;
    box.b = 1.0f;
    box.c = 0.6f;
    manager.BlockNaviLinksInSlot(slot, box, 0.0f, true);
    const varo::NaviMeshView view = navis[0]->GetView();
    auto blocked = [&view] {
        uint32_t n = 0;
        for (uint32_t l = 0; l < view.GetLinkCount(); ++l) {
            const varo::NAVI_MESH_LINK* link = view.GetLink(l);
            if ((link->flags & varo::kNaviLinkFlag7) == 0) continue;
            ++n;
            EXPECT_EQ(link->nodeA + link->nodeB, 3u);  // the link between cells 1 and 2
        }
        return n;
    };
    EXPECT_EQ(blocked(), 1u);
    const uint32_t plain = Route(Node(slot, 0), Node(slot, 3));
    EXPECT_EQ(Slot(plain).pathCount, 0u);
    const uint32_t permitted = Route(Node(slot, 0), Node(slot, 3), kNaviSearchFlag7);
    EXPECT_EQ(Slot(permitted).pathCount, 4u);
    manager.GetQueue().Release(plain);
    manager.GetQueue().Release(permitted);

    AreaShape narrow = box;
    narrow.c = 0.3f;  // holds the vertex at z 0.5 only: neither link's both ends
    manager.BlockNaviLinksInSlot(slot, narrow, 0.0f, false);
    EXPECT_EQ(blocked(), 1u);
    manager.ClearNaviLinkBlocks(slot);
    const uint32_t freed = Route(Node(slot, 0), Node(slot, 3));
    EXPECT_EQ(Slot(freed).pathCount, 4u);
    manager.BlockNaviLinksInSlot(63, box, 0.0f, true);  // no mesh there: nothing
}

TEST_F(NaviSearchTest, ADoorsAreaBlocksTheLinksOfItsOpenDistanceAndHeight) {
    const uint32_t slot = Add(MakeNaviGrid(4, 1, 1.0f, {0, 0, 0}, false, false));
    const varo::NaviMeshView view = navis[0]->GetView();
    auto blockedLinks = [&view] {
        uint32_t n = 0;
        for (uint32_t l = 0; l < view.GetLinkCount(); ++l) n += (view.GetLink(l)->flags & varo::kNaviLinkFlag7) != 0 ? 1 : 0;
        return n;
    };
    struct Case {
        const char* what;
        float y;
        float height;
        float radius;
        uint32_t blocked;
    };
    const Case cases[] = {
        {"the door between cells 1 and 2", 0.5f, 2.0f, 0.6f, 1},
        {"an open distance reaching the next edges too", 0.5f, 2.0f, 1.2f, 3},
        {"a door standing above the mesh", 3.0f, 2.0f, 0.6f, 0},
        {"a door without height reaches any height", 3.0f, 0.0f, 0.6f, 1},
        {"a door without open distance", 0.5f, 2.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.ClearNaviLinkBlocks(slot);
        const AreaShape door = CMapNaviMeshManager::MakeDoorArea(varo::TVector3(2.0f, c.y, 0.5f), 0.0f, c.height, c.radius);
        manager.BlockNaviLinksInSlot(slot, door, 0.0f, true);
        EXPECT_EQ(blockedLinks(), c.blocked);
    }
}

// Extra lines: the length limit, ends joined at the average of their ring's raw ends (and again
// after a removal), and the crossing test with its height window.
TEST_F(NaviSearchTest, ExtraLinesJoinTheirEndsAndRoutesFindTheirCrossing) {
    CMapNaviExEdge lines;
    ASSERT_TRUE(lines.InitNaviExEdge());
    using varo::TVector4;
    EXPECT_FALSE(lines.AddNaviExLineLink(TVector4(0, 0, 0, 1), TVector4(1.9f, 0, 0, 1), 1));
    ASSERT_TRUE(lines.AddNaviExLineLink(TVector4(0, 0, 0, 1), TVector4(2.0f, 0, 0, 1), 1));
    ASSERT_TRUE(lines.AddNaviExLineLink(TVector4(3.5f, 0, 0, 1), TVector4(3.5f, 0, 5, 1), 2));  // 1.5 from line 1's end
    const NAVI_EX_LINE_LINK* a = lines.Find(1);
    const NAVI_EX_LINE_LINK* b = lines.Find(2);
    EXPECT_FLOAT_EQ(a->joinedEnd.x, 2.75f);
    EXPECT_FLOAT_EQ(b->joinedStart.x, 2.75f);
    EXPECT_FLOAT_EQ(a->joinedStart.x, 0.0f);  // unjoined ends stay where they are
    ASSERT_TRUE(lines.AddNaviExLineLink(TVector4(3.0f, 0, 0.9f, 1), TVector4(3.0f, 0, -6, 1), 3));  // a third end there
    const NAVI_EX_LINE_LINK* c = lines.Find(3);
    for (const TVector4* p : {&a->joinedEnd, &b->joinedStart, &c->joinedStart}) {
        EXPECT_FLOAT_EQ(p->x, (2.0f + 3.5f + 3.0f) / 3.0f);
        EXPECT_FLOAT_EQ(p->z, 0.9f / 3.0f);
    }
    lines.RemoveNaviExLineLink(2);
    EXPECT_EQ(lines.Find(2), nullptr);
    EXPECT_FLOAT_EQ(a->joinedEnd.x, 2.5f);
    EXPECT_FLOAT_EQ(c->joinedStart.z, 0.45f);
    lines.RemoveNaviExLineLink(3);
    EXPECT_EQ(a->joins[1].end, -1);  // alone again
    lines.RemoveNaviExLineLink(99);  // nothing

    // A stretch over line 1 crosses it; 11 units above it does not.
    TVector4 at;
    EXPECT_TRUE(lines.FindNaviExLineCrossing(TVector4(1, 0, -1, 1), TVector4(1, 2, 1, 1), &at));
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    EXPECT_FALSE(lines.FindNaviExLineCrossing(TVector4(1, 11, -1, 1), TVector4(1, 11, 1, 1), &at));
    NaviRouteRequest request;
    request.waypointCount = 3;
    request.waypoints[0].position = TVector4(-1, 0, -1, 1);
    request.waypoints[1].position = TVector4(-1, 0, 1, 1);
    request.waypoints[2].position = TVector4(1.5f, 0, -1, 1);
    CheckNaviRouteExLineCrossing(lines, request);
    EXPECT_EQ(request.exLineCrossed, 1u);
    EXPECT_FLOAT_EQ(request.exLineCrossing.z, 0.0f);
    EXPECT_FLOAT_EQ(request.exLineCrossing.w, 1.0f);

    for (uint32_t id = 10; id < 10 + CMapNaviExEdge::kCapacity - 1; ++id)
        ASSERT_TRUE(lines.AddNaviExLineLink(TVector4(0, 100, 0, 1), TVector4(0, 100, 3, 1), id));
    EXPECT_FALSE(lines.AddNaviExLineLink(TVector4(50, 0, 0, 1), TVector4(60, 0, 0, 1), 5000));  // full
    lines.ReleaseNaviExEdges();
}

// The mover's side of a route: its node and path index follow it, leaving the mesh mid-route
// writes a fixed re-entry waypoint before the current one, and on the last leg with the target
// outside the destination node the mover node is dropped. Registration joins in the property's
// own copy, so the shared resource is never written; a reset forgets meshes and requests.
TEST_F(NaviSearchTest, MoversFollowTheirRouteAndResetsForgetEverything) {
    const uint32_t slot = Add(MakeNaviGrid(4, 1, 1.0f, {0, 0, 0}, false, true));
    const uint32_t h = Route(Node(slot, 0), Node(slot, 3));
    NaviRouteRequest* r = manager.GetNaviRequest(h);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->pathCount, 4u);
    EXPECT_EQ(manager.GetNaviRequest(h + 0x10000), nullptr);  // another serial
    EXPECT_EQ(manager.GetNaviRequest(0), nullptr);
    EXPECT_TRUE(manager.IsNaviRequestOnPath(h));
    r->currentPathIndex = 3;
    manager.UpdateNaviRequestPathIndex(*r, Node(slot, 1));  // behind: found going back
    EXPECT_EQ(r->currentPathIndex, 1);

    // Walking into cell 2: the mover node and the path index follow.
    manager.UpdateNaviRequestGoal(h, varo::TVector3(2.5f, 0.0f, 0.5f), NAVI_MESH_NODE_HDL{});
    EXPECT_EQ(r->start, Node(slot, 2));
    EXPECT_EQ(r->currentPathIndex, 2);
    EXPECT_FLOAT_EQ(r->agentPosition.x, 2.5f);

    // Off the mesh beside cell 2 while heading for waypoint 3 of a four-point route: a re-entry
    // point at waypoint 2.
    r->waypointCount = 4;
    r->currentWaypoint = 3;
    r->arrivalDistance = 0.25f;
    manager.UpdateNaviRequestGoal(h, varo::TVector3(2.5f, 0.0f, -0.2f), NAVI_MESH_NODE_HDL{});
    EXPECT_EQ(r->start, Node(slot, 2));
    EXPECT_EQ(r->reentryPending, 1u);
    const NaviWaypoint& entry = r->waypoints[2];
    EXPECT_FLOAT_EQ(entry.position.z, 0.25f);  // the outline at z 0, then the radius inwards
    EXPECT_EQ(entry.flags[2], 1u);  // fixed
    EXPECT_EQ(entry.pathIndex, 2);

    // On the last leg with a target outside the destination node: no mover node any more.
    r->currentWaypoint = static_cast<uint16_t>(r->waypointCount - 1);
    r->targetPosition = varo::TVector4{9.0f, 0.0f, 9.0f, 1.0f};
    manager.UpdateNaviRequestGoal(h, varo::TVector3(2.5f, 0.0f, -1.0f), NAVI_MESH_NODE_HDL{});
    EXPECT_EQ(r->start.generation, 0u);
    EXPECT_FALSE(manager.IsNaviRequestOnPath(h));

    // The resource's own bytes never carry run-time link state.
    const uint32_t b = Add(MakeNaviGrid(3, 1, 1.0f, {4, 0, 0}, true, false));
    ASSERT_NE(b, kNaviNoMesh);
    EXPECT_TRUE(varo::MapMeshNaviPeek::HasWorldCopy(*navis[1]));
    EXPECT_EQ(manager.GetMesh(b)->joinCount, 1u);
    uint32_t joined = 0;
    for (uint32_t m = 0; m < 2; ++m) {
        const varo::NaviMeshView own = navis[m]->GetView();
        const varo::NaviMeshView shared = meshes[m]->GetView();
        for (uint32_t l = 0; l < shared.GetLinkCount(); ++l) {
            EXPECT_NE(shared.GetLink(l)->type, varo::kNaviLinkBorder);
            joined += own.GetLink(l)->type == varo::kNaviLinkBorder ? 1u : 0u;
        }
    }
    EXPECT_EQ(joined, 2u);

    manager.ResetNaviManager();
    EXPECT_EQ(manager.GetMeshCount(), 0u);
    EXPECT_EQ(manager.GetNaviRequest(h), nullptr);
    EXPECT_EQ(manager.GetNaviNode(Node(slot, 0)), nullptr);
    EXPECT_EQ(manager.CreateNaviRequest(), 0u);
}

// Mesh queries on a row of three 4-unit cells whose outline vertices are all walls: inside
// tests with their height window, walls within the margin, the ground attribute, and a moving
// point kept the radius off a wall edge from inside and from beyond it.
TEST_F(NaviSearchTest, MeshQueriesKeepPointsOnTheMeshAndOffItsWalls) {
    NaviMeshSpec spec = MakeNaviGrid(3, 1, 4.0f, {0, 0, 0}, false, false);
    spec.vertexFlags.assign(spec.vertices.size(), 3u);
    const uint32_t slot = Add(spec);
    const varo::NaviMeshView view = navis[0]->GetView();
    view.GetNode(1)->attribute = 7;
    const varo::NAVI_MESH_NODE& cell = *view.GetNode(1);
    using varo::TVector3;
    EXPECT_TRUE(CMapNaviMeshManager::IsPosInNaviNode(TVector3(7.0f, 0.5f, 1.0f), 1.0f, cell, view));
    EXPECT_FALSE(CMapNaviMeshManager::IsPosInNaviNode(TVector3(7.0f, 1.5f, 1.0f), 1.0f, cell, view));  // too high
    EXPECT_FALSE(CMapNaviMeshManager::IsPosInNaviNode(TVector3(2.0f, 0.0f, 1.0f), 1.0f, cell, view));  // cell 0

    EXPECT_EQ(manager.FindNaviNodeNear(TVector3(11.0f, 0.0f, 1.0f), 1.0f, Node(slot, 0), 0), Node(slot, 2));  // two links
    EXPECT_EQ(manager.FindNaviNodeNear(TVector3(11.0f, 0.0f, 1.0f), 1.0f, NAVI_MESH_NODE_HDL{}, 0).generation, 0u);

    EXPECT_TRUE(manager.IsPosOnNaviMeshDefault(TVector3(7.5f, 0.0f, 2.9f)));  // 1.1 from the wall z = 4
    EXPECT_FALSE(manager.IsPosOnNaviMeshDefault(TVector3(7.5f, 0.0f, 3.1f)));  // 0.9 from it
    EXPECT_FALSE(manager.IsPosOnNaviMeshDefault(TVector3(7.5f, 0.0f, -3.0f)));  // beside the mesh
    EXPECT_TRUE(manager.IsNearNaviWall(TVector3(7.5f, 0.0f, 3.1f), 3u, 1.0f));
    EXPECT_FALSE(manager.IsNearNaviWall(TVector3(7.5f, 0.0f, 3.1f), 4u, 1.0f));  // no vertex under that mask
    EXPECT_EQ(manager.GetNaviAttributeAt(TVector3(7.0f, 0.0f, 1.0f)), 7u);
    EXPECT_EQ(manager.GetNaviAttributeAt(TVector3(7.0f, 20.0f, 1.0f)), 0u);
    EXPECT_TRUE(manager.IsPosOnAnyNaviNode(TVector3(7.0f, 5.0f, 1.0f)));

    TVector3 out;
    EXPECT_TRUE(manager.SlideOnNaviMesh(&out, TVector3(7.5f, 0.0f, 0.2f), Node(slot, 1), 0.5f, 4, 0));
    EXPECT_FLOAT_EQ(out.z, 0.5f);
    EXPECT_FLOAT_EQ(out.x, 7.5f);
    EXPECT_TRUE(manager.SlideOnNaviMesh(&out, TVector3(7.0f, 0.0f, -1.0f), Node(slot, 1), 0.5f, 4, 0));
    EXPECT_FLOAT_EQ(out.z, 0.5f);  // back across the wall, the radius inside
    EXPECT_FALSE(manager.SlideOnNaviMesh(&out, TVector3(7.0f, 0.0f, -1.0f), Node(slot, 1), 0.5f, 0, 0));
    EXPECT_FLOAT_EQ(out.z, -1.0f);
}

// Waypoints round a corner: cells 0 1 2 / 3 4 5 with the link 0-1 closed and every vertex a
// wall; the route 0-3-4-5 keeps the clearance radius 0.25 from the inner corner at (1, 1) with
// two corners, and the straight stretches that would cut the corner are refused.
TEST_F(NaviSearchTest, WaypointsKeepTheClearanceRoundACorner) {
    NaviMeshSpec spec = MakeNaviGrid(3, 2, 1.0f, {0, 0, 0}, false, false);
    for (auto& link : spec.links) {
        if (link.nodeA + link.nodeB == 1 && (link.nodeA == 0 || link.nodeB == 0)) link.value = 0.0f;
    }
    spec.vertexFlags.assign(spec.vertices.size(), 3u);
    const uint32_t slot = Add(spec);
    NaviPathSearchQueue& queue = manager.GetQueue();
    const uint32_t h = queue.Request();
    NaviRouteRequest* r = queue.Find(h);
    ASSERT_NE(r, nullptr);
    r->start = Node(slot, 0);
    r->agentPosition = varo::TVector4{0.5f, 0.0f, 0.5f, 1.0f};
    r->targetPosition = varo::TVector4{2.5f, 0.0f, 1.5f, 1.0f};
    r->searchRadius = 1.0f;
    r->arrivalDistance = 0.25f;
    NaviPathSearchQueue::Queue(*r);
    queue.Update();
    const NaviRouteRequest& done = Slot(h);
    ASSERT_EQ(done.state.load(), kNaviRequestFinished);
    const std::vector<NAVI_MESH_NODE_HDL> expected = {Node(slot, 0), Node(slot, 3), Node(slot, 4), Node(slot, 5)};
    ASSERT_EQ(Path(h), expected);
    ASSERT_EQ(done.waypointCount, 4u);
    EXPECT_FLOAT_EQ(done.waypoints[1].position.x, 0.75f);
    EXPECT_FLOAT_EQ(done.waypoints[1].position.z, 1.0f);
    EXPECT_FLOAT_EQ(done.waypoints[2].position.x, 1.0f);
    EXPECT_FLOAT_EQ(done.waypoints[2].position.z, 1.25f);
    EXPECT_EQ(done.waypoints[1].flags[0], 1u);  // corners
    EXPECT_EQ(done.waypoints[3].flags[2], 1u);  // the destination is fixed
    EXPECT_FLOAT_EQ(done.waypoints[3].position.x, 2.5f);
    EXPECT_TRUE(manager.IsNaviWaypointSegmentBlocked(done, done.waypoints[0], done.waypoints[3]));
    EXPECT_FALSE(manager.IsNaviWaypointSegmentBlocked(done, done.waypoints[2], done.waypoints[3]));

    // One node: no waypoints.
    NaviRouteRequest single;
    single.path[0] = Node(slot, 4);
    single.pathCount = 1;
    manager.BuildNaviRouteWaypoints(single);
    EXPECT_EQ(single.waypointCount, 0u);

    // A mover outside its first node heads for the node's centre; with no corner the centre is
    // dropped again.
    NaviRouteRequest outside;
    outside.path[0] = Node(slot, 0);
    outside.path[1] = Node(slot, 3);
    outside.pathCount = 2;
    outside.searchRadius = 1.0f;
    outside.agentPosition = varo::TVector4{0.5f, 0.0f, -0.5f, 1.0f};
    outside.targetPosition = varo::TVector4{0.5f, 0.0f, 1.5f, 1.0f};
    manager.BuildNaviRouteWaypoints(outside);
    EXPECT_EQ(outside.waypointCount, 2u);
    EXPECT_FLOAT_EQ(outside.waypoints[1].position.z, 1.5f);
}

// A U-turn: cells 0 1 2 / 3 4 5 with the links 0-3 and 1-4 closed and every vertex a wall, so the
// route 0-1-2-5-4-3 turns round the wall's end at (2, 1). Which side a portal's corner lies on is
// told by the portals further on, and the portals a new stretch passes too closely get corners
// of their own: every stretch of the result stays in the corridor, and every corner keeps the
// clearance radius from the wall's end.
TEST_F(NaviSearchTest, WaypointsTurnRoundAWallEndUsingTheFurtherPortals) {
    NaviMeshSpec spec = MakeNaviGrid(3, 2, 1.0f, {0, 0, 0}, false, false);
    for (auto& link : spec.links) {
        const uint32_t lo = std::min(link.nodeA, link.nodeB), hi = std::max(link.nodeA, link.nodeB);
        if ((lo == 0 && hi == 3) || (lo == 1 && hi == 4)) link.value = 0.0f;
    }
    spec.vertexFlags.assign(spec.vertices.size(), 3u);
    const uint32_t slot = Add(spec);
    NaviPathSearchQueue& queue = manager.GetQueue();
    const uint32_t h = queue.Request();
    NaviRouteRequest* r = queue.Find(h);
    ASSERT_NE(r, nullptr);
    r->start = Node(slot, 0);
    r->agentPosition = varo::TVector4{0.5f, 0.0f, 0.5f, 1.0f};
    r->targetPosition = varo::TVector4{0.5f, 0.0f, 1.5f, 1.0f};
    r->searchRadius = 1.0f;
    r->arrivalDistance = 0.25f;
    NaviPathSearchQueue::Queue(*r);
    queue.Update();
    const NaviRouteRequest& done = Slot(h);
    ASSERT_EQ(done.state.load(), kNaviRequestFinished);
    const std::vector<NAVI_MESH_NODE_HDL> expected = {Node(slot, 0), Node(slot, 1), Node(slot, 2),
                                                      Node(slot, 5), Node(slot, 4), Node(slot, 3)};
    ASSERT_EQ(Path(h), expected);
    // Three corners round (2, 1), one on each portal that meets the wall's end, the first on
    // the portal the straight stretch from the mover passed without a corner of its own.
    ASSERT_EQ(done.waypointCount, 5u);
    const float corners[3][2] = {{2.0f, 0.75f}, {2.25f, 1.0f}, {2.0f, 1.25f}};
    for (uint32_t i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(done.waypoints[i].position.x, corners[i - 1][0]) << i;
        EXPECT_FLOAT_EQ(done.waypoints[i].position.z, corners[i - 1][1]) << i;
        EXPECT_EQ(done.waypoints[i].pathIndex, static_cast<int16_t>(i + 1)) << i;
        EXPECT_EQ(done.waypoints[i].flags[0], 1u) << i;  // corners
        EXPECT_EQ(done.waypoints[i].flags[1], 1u) << i;  // all on the same hand
    }
    EXPECT_FLOAT_EQ(done.waypoints[4].position.x, 0.5f);
    EXPECT_FLOAT_EQ(done.waypoints[4].position.z, 1.5f);
    // Every stretch that skips a corner would cut the wall's end.
    for (uint32_t i = 2; i < done.waypointCount; ++i)
        EXPECT_TRUE(manager.IsNaviWaypointSegmentBlocked(done, done.waypoints[i - 2], done.waypoints[i])) << i;
}

// Freed slots are reused from the front of the free stack (the last freed one moving into the
// gap), and a stale handle of a reused slot names nothing.
TEST_F(NaviSearchTest, FreedSlotsAreReusedFromTheFreeStack) {
    std::vector<uint32_t> slots;
    for (int i = 0; i < 4; ++i) slots.push_back(Add(MakeNaviGrid(1, 1, 1.0f, {10.0f * i, 0, 0}, false, false)));
    EXPECT_EQ(slots, (std::vector<uint32_t>{0, 1, 2, 3}));
    const NAVI_MESH_NODE_HDL old = Node(2, 0);
    manager.UnregisterNaviMesh(2);
    manager.UnregisterNaviMesh(0);
    manager.UnregisterNaviMesh(3);
    EXPECT_EQ(Add(MakeNaviGrid(1, 1, 1.0f, {50, 0, 0}, false, false)), 2u);  // the front: 2; 3 moves in
    EXPECT_EQ(Add(MakeNaviGrid(1, 1, 1.0f, {60, 0, 0}, false, false)), 3u);
    EXPECT_EQ(Add(MakeNaviGrid(1, 1, 1.0f, {70, 0, 0}, false, false)), 0u);
    EXPECT_EQ(Add(MakeNaviGrid(1, 1, 1.0f, {80, 0, 0}, false, false)), 4u);  // then new slots again
    EXPECT_EQ(manager.GetNaviNode(old), nullptr);
}

// A neighbour that comes and goes again and again takes the join it freed, so the border stays
// joinable; a slot joins at most eight borders and the rest stay walls on both sides.
TEST_F(NaviSearchTest, FreedBorderJoinsAreReusedAndANinthIsNotMade) {
    const uint32_t a = Add(MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, true));
    for (int round = 0; round < 10; ++round) {
        const uint32_t b = Add(MakeNaviGrid(3, 1, 1.0f, {3, 0, 0}, true, false));
        ASSERT_NE(b, kNaviNoMesh);
        ASSERT_EQ(manager.GetMesh(a)->joinCount, 1u) << "round " << round;
        EXPECT_EQ(navis[0]->GetView().GetLink(2)->type, varo::kNaviLinkBorder) << "round " << round;
        manager.UnregisterNaviMesh(b);
        EXPECT_TRUE(manager.GetMesh(a)->joins[0].IsFree());
    }
    manager.UnregisterNaviMesh(a);

    const uint32_t left = Add(MakeNaviGrid(1, 9, 1.0f, {20, 0, 0}, false, true));
    const uint32_t right = Add(MakeNaviGrid(1, 9, 1.0f, {21, 0, 0}, true, false));
    EXPECT_EQ(manager.GetMesh(left)->joinCount, 8u);
    EXPECT_EQ(manager.GetMesh(right)->joinCount, 8u);
    uint32_t joined = 0, walls = 0;
    for (const auto* navi : {navis[navis.size() - 2].get(), navis.back().get()}) {
        const varo::NaviMeshView view = navi->GetView();
        for (uint32_t l = view.GetHeader().firstBorderLink; l < view.GetLinkCount(); ++l) {
            const varo::NAVI_MESH_LINK* link = view.GetLink(l);
            if (link->type == varo::kNaviLinkBorder) {
                ++joined;
            } else if (link->value == 0.0f) {
                ++walls;
            }
        }
    }
    EXPECT_EQ(joined, 16u);
    EXPECT_EQ(walls, 2u);
}

// Portals narrower than twice the clearance radius between two wall vertices force their
// midpoints (fixed); wider ones force nothing.
TEST_F(NaviSearchTest, NarrowPortalsForceTheirMidpoints) {
    NaviMeshSpec spec = MakeNaviGrid(4, 1, 1.0f, {0, 0, 0}, false, false);
    spec.vertexFlags.assign(spec.vertices.size(), 3u);
    const uint32_t slot = Add(spec);
    for (float radius : {0.6f, 0.25f}) {
        NaviRouteRequest r;
        for (uint32_t i = 0; i < 4; ++i) r.path[i] = Node(slot, i);
        r.pathCount = 4;
        r.searchRadius = 1.0f;
        r.arrivalDistance = radius;
        r.agentPosition = varo::TVector4{0.5f, 0.0f, 0.5f, 1.0f};
        r.targetPosition = varo::TVector4{3.5f, 0.0f, 0.5f, 1.0f};
        manager.BuildNaviRouteWaypoints(r);
        if (radius > 0.5f) {
            ASSERT_EQ(r.waypointCount, 5u);
            for (uint32_t i = 1; i <= 3; ++i) {
                EXPECT_FLOAT_EQ(r.waypoints[i].position.x, static_cast<float>(i)) << i;
                EXPECT_FLOAT_EQ(r.waypoints[i].position.z, 0.5f) << i;
                EXPECT_EQ(r.waypoints[i].flags[2], 1u) << i;  // fixed
            }
        } else {
            EXPECT_EQ(r.waypointCount, 2u);
        }
        EXPECT_FLOAT_EQ(r.routeCost, 3.0f);
    }
}

// A mesh whose nodes or links name something outside the data is refused whole at registration.
TEST_F(NaviSearchTest, MeshesNamingMissingNodesOrVerticesAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(NaviMeshSpec&);
    } cases[] = {
        {"link to node 99", [](NaviMeshSpec& s) { s.links[0].nodeB = 99; }},
        {"edge vertex 500", [](NaviMeshSpec& s) { s.links[0].edge[1] = 500; }},
        {"two corners", [](NaviMeshSpec& s) { s.nodes[1].corners.resize(2); }},
        {"corner vertex 77", [](NaviMeshSpec& s) { s.nodes[0].corners[2] = 77; }},
    };
    for (const Case& c : cases) {
        NaviMeshSpec spec = MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, false);
        c.damage(spec);
        EXPECT_EQ(Add(spec), kNaviNoMesh) << c.what;
    }
    EXPECT_EQ(manager.GetMeshCount(), 0u);
    EXPECT_NE(Add(MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, false)), kNaviNoMesh);
}

}  // namespace
}  // namespace vesk
