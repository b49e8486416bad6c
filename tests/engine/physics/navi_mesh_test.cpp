// Navigation mesh files: refused magics, versions and sections outside the file; the 32-byte
// rounded copy and the file buffer given back; the view's checked accessors; the line-triangle
// test; and the map property's world copy moved into the placement.
#include "engine/physics/navi_mesh.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/object/object.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/engine/physics/navi_mesh_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/navi_mesh_writer.h"

namespace varo {
namespace {

using ::assetwriter::MakeNaviGrid;
using ::assetwriter::WriteNaviMesh;

// A copy of the bytes in a block of the allocator (as a file load hands it over).
void* Block(test::TestAllocator& area, const std::vector<uint8_t>& bytes) {
    ALLOC_REQUEST request{bytes.size(), 16, 0};
    void* block = area.Allocate(request);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

TEST(NaviMeshResource, RefusesForeignAndDamagedFiles) {
    test::TestAllocator area;
    test::AllocatorTableScope scope({{7, &area}});
    const std::vector<uint8_t> good = WriteNaviMesh(MakeNaviGrid(2, 2, 1.0f, {0, 0, 0}, false, false));
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> patch;
        size_t size;
    } cases[] = {
        {"magic", 0, {'N', 'A', 'V', 'X'}, good.size()},
        {"version 101", 6, {101, 0}, good.size()},
        {"truncated", 0, {}, good.size() - 20},
        {"node section past the end", 66, {0xFF, 0x00}, good.size()},
        {"node count past the end", 44, {0x00, 0x10, 0, 0}, good.size()},
        {"short head", 0, {}, 40},
        // A head of 100 bytes: every section still fits, but the vertices lose their alignment.
        {"vertex section off its alignment", 10, {25, 0}, good.size() + 64},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + c.at);
        bytes.resize(c.size);
        CResNaviMesh mesh(1);
        void* block = Block(area, bytes);
        EXPECT_FALSE(mesh.SetData(7, block, static_cast<uint32_t>(bytes.size()))) << c.what;
        EXPECT_FALSE(mesh.IsLoaded()) << c.what;
        EXPECT_EQ(mesh.GetView().GetNodeCount(), 0u) << c.what;
        EXPECT_TRUE(area.Contains(block)) << c.what;  // left to the caller
        area.Free(block);
    }
}

TEST(NaviMeshResource, KeepsARoundedAlignedCopyAndFreesTheFile) {
    test::TestAllocator area;
    test::AllocatorTableScope scope({{7, &area}});
    std::vector<uint8_t> bytes = WriteNaviMesh(MakeNaviGrid(3, 1, 1.0f, {0, 0, 0}, false, true));
    bytes.resize(bytes.size() + 5);  // a size that is no multiple of 32
    CResNaviMesh mesh(1);
    EXPECT_FALSE(mesh.IsLoaded());
    EXPECT_EQ(CResNaviMesh::GetEmptyMesh().emptyByte, 1);
    void* block = Block(area, bytes);
    ASSERT_TRUE(mesh.SetData(7, block, static_cast<uint32_t>(bytes.size())));
    EXPECT_FALSE(area.Contains(block));
    EXPECT_EQ(mesh.GetAllocatedSize() % 32, 0u);
    EXPECT_GE(mesh.GetAllocatedSize(), bytes.size());
    EXPECT_LT(mesh.GetAllocatedSize(), bytes.size() + 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mesh.GetData()) % 32, 0u);

    const NaviMeshView view = mesh.GetView();
    EXPECT_EQ(view.GetNodeCount(), 3u);
    EXPECT_EQ(view.GetLinkCount(), 3u);  // two inner links and one border link
    EXPECT_EQ(view.GetHeader().firstBorderLink, 2u);
    const NAVI_MESH_NODE* middle = view.GetNode(1);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->centre[0], 1.5f);
    EXPECT_EQ(middle->linkCount, 2);
    EXPECT_EQ(view.GetNodeLink(*middle, 5), 0xFFFFFFFFu);
    EXPECT_EQ(view.GetNode(3), nullptr);
    EXPECT_TRUE(view.NodeContains(*middle, TVector3{1.5f, 3.0f, 0.5f}));  // the vertical line
    EXPECT_FALSE(view.NodeContains(*middle, TVector3{2.5f, 0.0f, 0.5f}));
    mesh.Release();
    EXPECT_EQ(area.LiveBlocks(), 0u);
    EXPECT_FALSE(mesh.IsLoaded());
}

TEST(NaviLineHitsTriangle, BothWaysAndEdges) {
    const TVector3 a{0, 0, 0}, b{1, 0, 0}, c{0, 0, 1};
    const TVector3 up{0, 1, 0}, down{0, -1, 0};
    EXPECT_TRUE(LineHitsTriangle({0.2f, 5, 0.2f}, up, a, b, c));
    EXPECT_TRUE(LineHitsTriangle({0.2f, -5, 0.2f}, down, a, b, c));  // the whole line
    EXPECT_TRUE(LineHitsTriangle({0.5f, 0, 0.5f}, up, a, b, c));  // on the edge
    EXPECT_FALSE(LineHitsTriangle({0.6f, 0, 0.6f}, up, a, b, c));
    EXPECT_FALSE(LineHitsTriangle({0.2f, 0, 0.2f}, TVector3{1, 0, 0}, a, b, c));  // parallel
}

class MapMeshNaviTest : public test::ObjectPhysicsFixture {};

// The segment test ends where the segment does (a line would go on); either winding hits.
TEST(NaviSegmentTests, SegmentHitsTriangleOnlyWithinItsLength) {
    const TVector3 a{0, 0, 0}, b{2, 0, 0}, c{0, 0, 2};
    struct Case {
        TVector3 start, direction;
        bool hit;
    } cases[] = {
        {{0.5f, 1, 0.5f}, {0, -2, 0}, true},  // through the triangle
        {{0.5f, 1, 0.5f}, {0, -0.5f, 0}, false},  // ends above it
        {{0.5f, 3, 0.5f}, {0, 1, 0}, false},  // points away
        {{1.5f, 1, 1.5f}, {0, -2, 0}, false},  // beside the hypotenuse
        {{0.5f, 1, 0.5f}, {1, 0, 0}, false},  // parallel to its plane
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SegmentHitsTriangle(k.start, k.direction, a, b, c), k.hit) << k.start.y << " " << k.direction.y;
        EXPECT_EQ(SegmentHitsTriangle(k.start, k.direction, a, c, b), k.hit) << "other winding";
    }
}

TEST(NaviSegmentTests, SegmentSegmentDistanceGivesTheClosestPoints) {
    TVector3 diff, onA, onB;
    // Crossing skew segments one unit apart.
    EXPECT_FLOAT_EQ(SegmentSegmentDistance({-1, 0, 0}, {1, 0, 0}, {0, 1, -1}, {0, 1, 1}, &diff, &onA, &onB), 1.0f);
    EXPECT_FLOAT_EQ(onA.x, 0.0f);
    EXPECT_FLOAT_EQ(onB.z, 0.0f);
    EXPECT_FLOAT_EQ(diff.y, -1.0f);
    // Ends clamp: the nearest points are the two near ends.
    EXPECT_FLOAT_EQ(SegmentSegmentDistance({0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {5, 0, 0}, nullptr, &onA, &onB), 3.0f);
    EXPECT_FLOAT_EQ(onA.x, 1.0f);
    EXPECT_FLOAT_EQ(onB.x, 4.0f);
    // Parallel segments and a segment that is a point.
    EXPECT_FLOAT_EQ(SegmentSegmentDistance({0, 0, 0}, {2, 0, 0}, {1, 0, 2}, {3, 0, 2}, nullptr, nullptr, nullptr), 2.0f);
    EXPECT_FLOAT_EQ(SegmentSegmentDistance({1, 3, 0}, {1, 3, 0}, {0, 0, 0}, {2, 0, 0}, nullptr, nullptr, nullptr), 3.0f);
}

TEST_F(MapMeshNaviTest, WorldCopyMovesToThePlacementAndLeavesTheResource) {
    // The fixture's counting area serves the world copies (19) and the loads (20) too.
    IAllocator* entries[kAreaCount] = {};
    entries[7] = entries[10] = entries[19] = entries[20] = &area;
    InstallAllocatorTable(entries);
    test::TestAllocator& meshes = area;
    const std::vector<uint8_t> bytes = WriteNaviMesh(MakeNaviGrid(2, 1, 1.0f, {0, 0, 0}, false, false));
    CResNaviMesh* mesh = new CResNaviMesh(1);
    ALLOC_REQUEST request{bytes.size(), 16, 0};
    void* block = meshes.Allocate(request);
    std::memcpy(block, bytes.data(), bytes.size());
    ASSERT_TRUE(mesh->SetData(20, block, static_cast<uint32_t>(bytes.size())));

    CObject* object = MakeObject("floor");
    object->SetLocalPos(TVector3{10, 0, 5});
    auto* navi = dynamic_cast<CMapMeshNavi*>(object->FindProperty("CMapMeshNavi"_h, true));
    ASSERT_NE(navi, nullptr);
    navi->SetResource(mesh);
    EXPECT_EQ(mesh->GetRefCount(), 1u);
    EXPECT_TRUE(navi->SetWorldCopy(true));
    ASSERT_TRUE(varo::MapMeshNaviPeek::HasWorldCopy(*navi));
    EXPECT_EQ(navi->GetView().GetNode(0)->centre[0], 10.5f);
    EXPECT_EQ(navi->GetView().GetNode(0)->centre[2], 5.5f);
    EXPECT_EQ(navi->GetView().GetVertex(5)->x, 12.0f);
    EXPECT_EQ(navi->GetView().GetVertex(5)->w, 1.0f);
    EXPECT_EQ(mesh->GetView().GetNode(0)->centre[0], 0.5f);  // the resource is untouched

    object->RemoveProperty(navi);  // detach: the copy is freed, the reference dropped
    EXPECT_EQ(mesh->GetRefCount(), 0u);
    delete mesh;
}

}  // namespace
}  // namespace varo
