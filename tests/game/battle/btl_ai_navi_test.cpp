// The move unit's navigation searches on a 5 x 3 grid of unit cells: the flee point farthest
// ahead within the search depth, and the closed edges ahead of the character's cell.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/navi_mesh.h"
#include "engine/runtime/job_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/navi_mesh_writer.h"

namespace vesk {
namespace {

// SetUp leaves the navigation manager running without a mesh, so a test can check that case before
// it calls AddGrid. Cells are numbered row by row as z * 5 + x: (0, 1) is 5, (0, 2) is 10 and (4,
// 2) is 14.
class BtlAiNaviTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The job manager comes first because the search queue is handed a pointer to it.
        ASSERT_TRUE(jobs.CreateJobManager(16, 0, 16));
        NaviPathSearchQueueDesc desc;
        desc.requestSlots = 4;
        desc.cacheEntries = 2;
        desc.capacity = 256;
        desc.meshSlots = 8;
        desc.jobs = &jobs;
        desc.manager = &GetNaviMeshManager();
        ASSERT_TRUE(GetNaviMeshManager().Init(desc));
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        battle = std::make_unique<CBattleManager>();
        previousBattle = SetBattleManager(battle.get());
        MAP_OBJECT_DESC info;
        info.name = "ai_navi_chara";
        object = world->GetMapObjects().CreateMapObject(info);
        chara = battle->AddEnemyChara(object, 0);
        // Ties the move unit to the character, whose object's position gives the cell the searches
        // start from.
        move.Setup(0, chara);
        Place(0.5f, 1.5f);  // cell (0, 1)
    }
    void TearDown() override {
        // The navigation manager ends first, as it still refers to the registered meshes and the
        // job manager. The navis go before the resources they were given, and the jobs go after
        // all of them.
        GetNaviMeshManager().Term();
        navis.clear();
        meshes.clear();
        jobs.DestroyJobManager();
        SetBattleManager(previousBattle);
        battle.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
    }
    // The grid, with the link between cells (0, 1) and (0, 2) closed when asked.
    void AddGrid(bool closeUp) {
        assetwriter::NaviMeshSpec spec = assetwriter::MakeNaviGrid(5, 3, 1.0f, {0, 0, 0}, false, false);
        for (assetwriter::NaviLinkSpec& link : spec.links) {
            // Nodes 5 and 10 are cells (0, 1) and (0, 2), and a link value of 0 closes the way
            // between them. Every other link keeps its value, so the character's cell stays open
            // to the right and towards -z.
            if (closeUp && link.nodeA == 5 && link.nodeB == 10) link.value = 0.0f;
        }
        const std::vector<uint8_t> bytes = assetwriter::WriteNaviMesh(spec);
        varo::ALLOC_REQUEST request{bytes.size(), 16, 0};
        // The local byte vector dies with this function, so the mesh gets a copy in a block of its
        // own, taken from the allocator that also serves area 20.
        void* block = area.Allocate(request);
        std::memcpy(block, bytes.data(), bytes.size());
        meshes.push_back(std::make_unique<varo::CResNaviMesh>(1));
        ASSERT_TRUE(meshes.back()->SetData(20, block, static_cast<uint32_t>(bytes.size())));
        navis.push_back(std::make_unique<varo::CMapMeshNavi>());
        navis.back()->SetResource(meshes.back().get());
        ASSERT_NE(GetNaviMeshManager().RegisterNaviMesh(navis.back().get()), kNaviNoMesh);
    }
    // Only the object moves; the next search finds the new cell from its position.
    void Place(float x, float z) {
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(x, 0.0f, z);
    }

    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {7, 20}};
    varo::CJobManager jobs;
    std::vector<std::unique_ptr<varo::CResNaviMesh>> meshes;
    std::vector<std::unique_ptr<varo::CMapMeshNavi>> navis;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    uint32_t object = 0;
    uint32_t chara = 0;
    BtlAiMove move;
};

// The search spreads from the start cell over at most depth links and keeps the farthest centre
// that lies ahead and far enough from the reference.
TEST_F(BtlAiNaviTest, TheFleePointIsTheFarthestCellCentreAheadWithinTheDepth) {
    BtlAiFleeQuery query;
    query.reference = varo::TVector3(0.5f, 0.0f, 1.5f);
    query.direction = varo::TVector3(1.0f, 0.0f, 0.0f);
    query.minDistance = 1.0f;
    query.depth = 2;
    varo::TVector3 point;
    EXPECT_FALSE(move.FindFleePoint(query, &point));  // no mesh yet
    AddGrid(false);
    struct Case {
        uint8_t depth;
        float dirX, minDistance;
        uint8_t any;
        bool found;
        float x, z;
    };
    // From cell (0, 1), two links reach (2, 1), whose centre is 2 units away, and four reach (4,
    // 1). Links join cells side by side, so with depth 2 the diagonal neighbours are only about
    // 1.41 away. That is why (2, 1) also wins when any direction is allowed.
    const Case cases[] = {
        {2, 1.0f, 1.0f, 0, true, 2.5f, 1.5f},
        {4, 1.0f, 1.0f, 0, true, 4.5f, 1.5f},
        {0, 1.0f, 0.0f, 0, false, 0, 0},  // the start cell alone is not ahead of itself
        {2, -1.0f, 1.0f, 0, false, 0, 0},  // nothing lies behind the left edge
        {2, -1.0f, 1.0f, 1, true, 2.5f, 1.5f},  // any way
        {2, 1.0f, 5.0f, 0, false, 0, 0},  // none far enough
        {2, 0.0f, 1.0f, 0, false, 0, 0},  // no direction, no ahead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.depth} << " " << c.dirX << " " << c.minDistance << " " << int{c.any});
        query.depth = c.depth;
        query.direction = varo::TVector3(c.dirX, 0.0f, 0.0f);
        query.minDistance = c.minDistance;
        query.anyDirection = c.any;
        // Cleared before each case, so that the zero expected after a failed search cannot be left
        // over from an earlier one.
        move.navLast = 0;
        ASSERT_EQ(move.FindFleePoint(query, &point), c.found);
        if (!c.found) {
            EXPECT_EQ(move.navLast, 0u);
            continue;
        }
        EXPECT_FLOAT_EQ(point.x, c.x);
        EXPECT_FLOAT_EQ(point.z, c.z);
        NAVI_MESH_NODE_HDL cell;
        // navLast holds the found cell's handle as plain bits, which are copied back into the
        // handle type to look the node up.
        std::memcpy(&cell, &move.navLast, sizeof cell);
        const varo::NAVI_MESH_NODE* node = GetNaviMeshManager().GetNaviNode(cell);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->centre[0], c.x);
    }
    // A start cell given in the query is searched from instead of the character's.
    NAVI_MESH_NODE_HDL start{14, 0, GetNaviMeshManager().GetMesh(0)->generation};  // cell (4, 2)
    // Cell 14 is 2 * 5 + 4. The handle carries the mesh's current generation, and the character
    // still stands in (0, 1), so a result near x = 4 can only come from this start cell.
    std::memcpy(&query.startCell, &start, sizeof start);
    // The reference moves along with the start cell, because distance and direction are measured
    // from it.
    query.reference = varo::TVector3(4.5f, 0.0f, 2.5f);
    query.direction = varo::TVector3(-1.0f, 0.0f, 0.0f);
    query.anyDirection = 0;
    // One link to the left is (3, 2), exactly 1 unit away. The minimum distance is still 1 from
    // the last case, so a centre right at the minimum counts.
    query.depth = 1;
    ASSERT_TRUE(move.FindFleePoint(query, &point));
    EXPECT_FLOAT_EQ(point.x, 3.5f);
    EXPECT_FLOAT_EQ(point.z, 2.5f);
}

// Only the edges of the character's own cell that face the direction are looked at. An edge
// without a neighbour counts as closed, like a link of value 0.
TEST_F(BtlAiNaviTest, AClosedEdgeAheadOfTheCharactersCellBlocksThePath) {
    EXPECT_FALSE(move.IsPathBlocked(varo::TVector3(-1.0f, 0.0f, 0.0f)));  // no mesh: nothing to say
    AddGrid(true);
    EXPECT_FALSE(move.IsPathBlocked(varo::TVector3(1.0f, 0.0f, 0.0f)));  // the neighbour to the right
    EXPECT_TRUE(move.IsPathBlocked(varo::TVector3(-1.0f, 0.0f, 0.0f)));  // the mesh's outer edge
    EXPECT_TRUE(move.IsPathBlocked(varo::TVector3(0.0f, 0.0f, 1.0f)));  // the closed link
    EXPECT_FALSE(move.IsPathBlocked(varo::TVector3(0.0f, 0.0f, -1.0f)));
    // The diagonal faces two edges, the outer one on the left and the closed link towards +z.
    EXPECT_TRUE(move.IsPathBlocked(varo::TVector3(-1.0f, 0.0f, 1.0f)));  // both edges ahead, both closed
    // Cell (2, 1) has neighbours on all four sides, and the closed link is not one of its edges.
    Place(2.5f, 1.5f);  // a middle cell: open all round
    for (const varo::TVector3& d : {varo::TVector3(1, 0, 0), varo::TVector3(-1, 0, 0), varo::TVector3(0, 0, 1),
                                    varo::TVector3(0, 0, -1)})
        EXPECT_FALSE(move.IsPathBlocked(d));
    Place(20.0f, 20.0f);  // off the mesh
    // Without a cell under the character the answer is false, as it is without a mesh. So false
    // can also mean that nothing is known, not that the way is open.
    EXPECT_FALSE(move.IsPathBlocked(varo::TVector3(1.0f, 0.0f, 0.0f)));
}

}  // namespace
}  // namespace vesk
