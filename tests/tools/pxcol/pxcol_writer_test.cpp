// The physics data writer: the text form builds the collection it describes (read back through
// the physics layer), names the line of a mistake, and PXCL heads come out in either byte order.
#include "tools/pxcol/pxcol_writer.h"
#include "tests/support/peek/platform/physics/physics_objects_peek.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/physics/physics_sdk.h"

namespace varo::tools {
namespace {

using namespace plat::physics;

// Drives the writer from both sides: scene text goes through BuildPxcolFromText into a binary
// collection that the physics layer turns into objects to inspect, and plain bytes go through
// WritePxclImage to be checked offset by offset. The tests share no state. The loading test keeps
// its memory block until the objects, and after them the collection, have been released.
TEST(PxcolWriter, TheTextBuildsTheCollectionItDescribes) {
    PxcolBuild build;
    std::string error;
    ASSERT_TRUE(BuildPxcolFromText("# a floor and a crate\n"
                                   "material 0.5 0.5 0\n"
                                   "gridmesh 4 20 262144\n"
                                   "boxmesh 1 2 3\n"
                                   "static floor 0 0 0 mesh 0 1 1 1\n"
                                   "dynamic crate 0 5 0 box 0.5 0.5 0.5\n"
                                   "static pillar 3 0 0 capsule 0.25 1\n",
                                   &build, &error))
        << error;
    EXPECT_TRUE(build.filters.empty());
    // aligned_alloc wants a size that is a multiple of the alignment, so 300 bytes would become
    // (300 + 127) / 128 * 128 = 384. The loader still gets the unrounded size.
    void* block = std::aligned_alloc(128, (build.collection.size() + 127) / 128 * 128);
    std::memcpy(block, build.collection.data(), build.collection.size());
    SerializationRegistry registry;
    Collection* c = CreateCollectionFromBinary(block, static_cast<uint32_t>(build.collection.size()), registry);
    ASSERT_NE(c, nullptr);
    uint32_t meshes = 0;
    RigidActor* crate = nullptr;
    for (uint32_t i = 0; i < c->GetNbObjects(); ++i) {
        Base* o = c->GetObject(i);
        if (o->GetConcreteType() == kConcreteTriangleMesh) {
            auto* mesh = static_cast<TriangleMesh*>(o);
            ++meshes;
            // Attributes tell the two meshes apart. The grid of 4 gives 4 * 4 cells of two
            // triangles, 32; the box has six faces of two, 12.
            if (plat::physics::TriangleMeshPeek::HasTriangleAttributes(*mesh)) {
                EXPECT_EQ(mesh->GetNbTriangles(), 32u);
                // 262144 in the text is 0x40000, read here from the last triangle.
                EXPECT_EQ(mesh->GetTriangleAttribute(31), 0x40000u);
            } else {
                EXPECT_EQ(mesh->GetNbTriangles(), 12u);
            }
        }
        if (o->IsKindOf(ObjectKind::kRigidBody)) crate = static_cast<RigidActor*>(o);
    }
    // The boxmesh counts although no actor uses it: the floor refers to mesh 0 alone.
    EXPECT_EQ(meshes, 2u);
    ASSERT_NE(crate, nullptr);
    EXPECT_STREQ(crate->GetName(), "crate");
    EXPECT_EQ(crate->GetGlobalPose().p.y, 5.0f);
    ReleaseCollectionObjects(*c);
    c->Release();
    std::free(block);
}

TEST(PxcolWriter, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"material 1 1\n", "line 1: material needs three numbers"},
        {"material 1 1 0\nstatic a 0 0 0 cone 1\n", "line 2: unknown shape 'cone'"},
        {"static a 0 0 0 box 1 1 1\n", "line 1: an actor needs a material before it"},
        {"material 1 1 0\nstatic a 0 0 0 mesh 0 1 1 1\n", "line 2: mesh needs a mesh number given before and a scale"},
        {"\n\nteapot\n", "line 3: unknown object 'teapot'"},
    };
    for (const auto& c : cases) {
        PxcolBuild build;
        std::string error;
        EXPECT_FALSE(BuildPxcolFromText(c.text, &build, &error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST(PxcolWriter, PxclHeadsInBothByteOrders) {
    const std::vector<uint8_t> collection(10, 0xAB);
    const std::vector<FilterRow> filters = {{1, 2, 3, 0x01020304}};
    const std::vector<uint8_t> native = WritePxclImage(collection, filters, false);
    const std::vector<uint8_t> other = WritePxclImage(collection, filters, true);
    // The head takes 48 bytes, the filter row four words, and the 10 collection bytes are padded
    // to 12.
    ASSERT_EQ(native.size(), 48u + 16u + 12u);
    ASSERT_EQ(other.size(), native.size());
    EXPECT_EQ(std::memcmp(native.data(), "PXCL", 4), 0);
    EXPECT_EQ(native[8], 0);
    EXPECT_EQ(other[8], 1);
    EXPECT_EQ(native[9], 1);
    // Data offset 12 words, collection 4 words in (after the one filter row), size 10.
    EXPECT_EQ(native[0x0A], 12);
    // A swapped 16-bit field has its low byte one place on, a 32-bit one three places on (0x20 to
    // 0x23).
    EXPECT_EQ(other[0x0B], 12);
    EXPECT_EQ(native[0x28], 4);
    EXPECT_EQ(other[0x29], 4);
    EXPECT_EQ(native[0x20], 10);
    EXPECT_EQ(other[0x23], 10);
    EXPECT_EQ(native[48 + 12], 0x04);  // the last filter word, little-endian
    EXPECT_EQ(other[48 + 12], 0x01);
    // Byte 64 is (12 + 4) words of 4 bytes, the collection's start.
    EXPECT_EQ(native[64], 0xAB);
    EXPECT_EQ(other[64], 0xAB);  // the collection is never swapped
}

}  // namespace
}  // namespace varo::tools
