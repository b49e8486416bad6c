// Collections in our binary format: written with everything their objects use, read back from a
// 128-byte aligned block into equal objects (names, poses, filter words, mesh triangles and
// attributes), and refused when the block is misaligned, short, tagged for another platform or
// damaged. Cooked meshes: written, read back, and refused when bad. Releasing a collection's
// objects leaves nothing alive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/physics_sdk.h"
#include "tests/support/peek/platform/physics/physics_objects_peek.h"

namespace plat::physics {
namespace {

// A 128-byte aligned copy of bytes.
struct AlignedCopy {
    explicit AlignedCopy(const std::vector<uint8_t>& bytes) : size(static_cast<uint32_t>(bytes.size())) {
        // aligned_alloc wants a size that is a multiple of the alignment, so the length is rounded
        // up and one more 128 added: 300 bytes become 384 + 128 = 512. The extra block also keeps
        // the request above zero for an empty vector.
        storage.reset(static_cast<uint8_t*>(std::aligned_alloc(128, (bytes.size() + 127) / 128 * 128 + 128)));
        std::memcpy(storage.get(), bytes.data(), bytes.size());
    }
    // Memory from aligned_alloc must go back through free; unique_ptr's default deleter would use
    // delete.
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> storage;
    // The exact byte count, not the padded allocation, so that a truncated block is presented to
    // the reader at its true length.
    uint32_t size;
};

// Each test is bracketed by a count of live objects: SetUp notes it and TearDown expects the same
// number again, so a test must release whatever it creates or reads back. Objects owned by a
// test's locals are gone by then, as the test body has returned.
class PhysicsCollection : public ::testing::Test {
protected:
    void SetUp() override { live = Base::GetLiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(Base::GetLiveObjectCount(), live); }

    // A static mesh actor with a name and a dynamic box, with their materials and mesh.
    std::vector<uint8_t> WriteSample() {
        Material* material = new Material(0.25f, 0.5f, 0.75f);
        // Four corners and two triangles, with one attribute word per triangle. The read-back test
        // checks the last corner of the second triangle (3) and the first attribute (0x40000), so
        // changes here must be carried over there.
        TriangleMesh* mesh = TriangleMesh::Create16({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 2, 1, 1, 2, 3},
                                                    {0x40000, 7});
        RigidStatic* ground = RigidStatic::Create(Pose{{1, 2, 3}});
        ground->SetName("map:floor");
        Shape* meshShape = ground->CreateShape(Geometry::Mesh(mesh, {2, 1, 2}), *material, 0x0B);
        meshShape->SetQueryFilterData({0x400, 1, 2, 3});
        meshShape->SetSimulationFilterData({0x4001, 0, 0, 9});
        ShapeAttributes attributes;
        attributes.words[1] = 5;
        attributes.values[0] = 1.5f;
        attributes.areaId = 3;
        meshShape->SetAttributes(attributes);
        RigidDynamic* body = RigidDynamic::Create(Pose{{0, 5, 0}, Quat::FromAxisAngle({0, 1, 0}, 0.5f)});
        body->SetName("c_head");
        body->SetMass(3.0f);
        Shape* box = body->CreateShape(Geometry::Box({0.5f, 1, 1.5f}), *material, 0x0B);
        box->SetLocalPose(Pose{{0, 0.5f, 0}});
        Collection collection;
        // Just the two actors are added by hand; serializing pulls in what they use. The material
        // is shared by both shapes and counts once: 2 actors + 2 shapes + 1 mesh + 1 material = 6.
        collection.Add(*ground);
        collection.Add(*body);
        SerializationRegistry registry;
        VectorOutputStream out;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns the bytes.
        EXPECT_TRUE(SerializeCollectionToBinary(out, collection, registry));
        EXPECT_EQ(collection.GetNbObjects(), 6u);  // completed: actors, shapes, mesh, material
        // The writer's objects are released before the bytes are returned, so what a test later
        // reads back cannot lean on them and the live count is back at its starting value.
        ground->Release();
        body->Release();
        mesh->Release();
        material->Release();
        return out.bytes;
    }

    uint32_t live = 0;
};

TEST_F(PhysicsCollection, WrittenCollectionsReadBackEqual) {
    const std::vector<uint8_t> bytes = WriteSample();
    uint32_t tag = 0;
    std::memcpy(&tag, bytes.data() + kCollectionPlatformTagOffset, 4);
    EXPECT_EQ(tag, kCollectionPlatformTag);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, "W_64", 4), 0);
    AlignedCopy copy(bytes);
    SerializationRegistry registry;
    Collection* collection = CreateCollectionFromBinary(copy.storage.get(), copy.size, registry);
    ASSERT_NE(collection, nullptr);
    // Everything after what it refers to: mesh, material, shape, actor, then the second actor.
    std::vector<uint16_t> kinds;
    for (uint32_t i = 0; i < collection->GetNbObjects(); ++i) kinds.push_back(collection->GetObject(i)->GetConcreteType());
    // The second actor's shape uses the material already listed, so no second material appears
    // before it. The casts below rely on this order: index 3 is the static actor and index 5 the
    // dynamic one.
    EXPECT_EQ(kinds, (std::vector<uint16_t>{kConcreteTriangleMesh, kConcreteMaterial, kConcreteShape,
                                            kConcreteRigidStatic, kConcreteShape, kConcreteRigidDynamic}));
    auto* ground = static_cast<RigidStatic*>(collection->GetObject(3));
    EXPECT_STREQ(ground->GetName(), "map:floor");
    EXPECT_EQ(ground->GetGlobalPose().p, (Vec3{1, 2, 3}));
    ASSERT_EQ(ground->GetNbShapes(), 1u);
    Shape* meshShape = ground->GetShape(0);
    EXPECT_EQ(meshShape->GetQueryFilterData(), (FilterData{0x400, 1, 2, 3}));
    EXPECT_EQ(meshShape->GetSimulationFilterData().word3, 9u);
    EXPECT_EQ(meshShape->GetFlags(), 0x0Bu);
    EXPECT_EQ(meshShape->GetAttributes().words[1], 5u);
    EXPECT_EQ(meshShape->GetAttributes().values[0], 1.5f);
    // Reached through the shape, so this checks that the link to the material was restored as well
    // as the material's own values.
    EXPECT_EQ(meshShape->GetMaterial(0)->GetRestitution(), 0.75f);
    const Geometry& g = meshShape->GetGeometry();
    ASSERT_EQ(g.type, GeometryType::kTriangleMesh);
    EXPECT_EQ(g.scale, (Vec3{2, 1, 2}));
    EXPECT_TRUE(g.mesh->Has16BitIndices());
    // Fatal on a mismatch, since triangle 1 is read next.
    ASSERT_EQ(g.mesh->GetNbTriangles(), 2u);
    uint32_t corners[3];
    g.mesh->GetTriangle(1, corners);
    EXPECT_EQ(corners[2], 3u);
    EXPECT_EQ(g.mesh->GetTriangleAttribute(0), 0x40000u);
    auto* body = static_cast<RigidDynamic*>(collection->GetObject(5));
    EXPECT_STREQ(body->GetName(), "c_head");
    EXPECT_EQ(body->GetMass(), 3.0f);
    EXPECT_EQ(body->GetShape(0)->GetLocalPose().p.y, 0.5f);
    EXPECT_EQ(body->GetShape(0)->GetGeometry().halfExtents.z, 1.5f);
    EXPECT_TRUE(body->IsKindOf(ObjectKind::kRigidBody));
    EXPECT_FALSE(ground->IsKindOf(ObjectKind::kRigidBody));
    // The actors' shapes are theirs alone; the shared objects are the collection's to release,
    // and no one else's: releasing them from outside does nothing.
    EXPECT_FALSE(meshShape->IsReleasable());
    EXPECT_FALSE(g.mesh->IsReleasable());
    EXPECT_TRUE(g.mesh->IsCollectionOwned());
    // The mesh belongs to the collection, so this call must leave its count alone; the 2 expected
    // below would be 1 if it had dropped a reference.
    g.mesh->Release();
    EXPECT_EQ(plat::physics::RefCountedPeek::GetReferenceCount(*g.mesh),
              2u);  // the collection's and the shape's
    // The objects go first, while the collection still lists them; releasing the collection itself
    // comes after. TearDown's count then shows whether both actors, their shapes, the mesh and the
    // material are gone.
    ReleaseCollectionObjects(*collection);
    collection->Release();
}

TEST_F(PhysicsCollection, DamagedOrForeignBlocksMakeNothing) {
    const std::vector<uint8_t> good = WriteSample();
    // Overwrites four bytes in a fresh copy of the good block, so each patched case differs from a
    // readable block in a single field and earlier cases leave no trace.
    auto patched = [&](uint32_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    // An offset into the block, not a length: the first record starts at byte 32 with its kind,
    // and its byte count follows four bytes later.
    const uint32_t firstRecordSize = 32 + 4;  // the material record's byte count
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic", patched(0, 0x12345678)},
        {"version", patched(4, 2)},
        {"object count past the data", patched(8, 100000)},
        {"total beyond the block", patched(12, static_cast<uint32_t>(good.size()) + 4)},
        {"total inside the header", patched(12, 8)},
        {"platform tag", patched(16, 0x32335F57)},  // "W_32"
        {"record longer than the data", patched(firstRecordSize, 0xFFFF)},
        {"unknown kind", patched(32, 0x63)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
    };
    SerializationRegistry registry;
    for (const auto& c : cases) {
        // The copy is aligned as the reader requires, so a refusal here comes from the contents
        // and not from the address.
        AlignedCopy copy(c.bytes);
        EXPECT_EQ(CreateCollectionFromBinary(copy.storage.get(), copy.size, registry), nullptr) << c.what;
    }
    // Misaligned: the same good bytes one byte further on.
    std::vector<uint8_t> shifted(1, 0);
    shifted.insert(shifted.end(), good.begin(), good.end());
    AlignedCopy copy(shifted);
    // Skipping the padding byte gives exactly the good bytes and their full length, at an address
    // one past a 128-byte boundary. Alignment is thus the one thing wrong.
    EXPECT_EQ(CreateCollectionFromBinary(copy.storage.get() + 1, copy.size - 1, registry), nullptr);
    EXPECT_EQ(Base::GetLiveObjectCount(), live);  // nothing half-made survives
}

TEST_F(PhysicsCollection, CookedMeshesReadBackAndBadOnesAreRefused) {
    struct Noop final : AllocatorCallback {
        // Despite the struct's name this really allocates, rounding up to a multiple of 16 as
        // aligned_alloc wants: 20 bytes become 32.
        void* Allocate(uint64_t size, const char*, const char*, uint32_t) override { return std::aligned_alloc(16, (size + 15) / 16 * 16); }
        void Deallocate(void* p) override { std::free(p); }
    } allocator;
    Foundation* foundation = Foundation::Create(kSdkVersion, &allocator, nullptr);
    ASSERT_NE(foundation, nullptr);
    EXPECT_EQ(Foundation::Create(0x03030300, &allocator, nullptr), nullptr);
    Physics* physics = Physics::Create(kSdkVersion, *foundation, {}, true);
    Cooking* cooking = Cooking::Create(kSdkVersion, *foundation, {});
    // The fourth float is filler that the 16-byte stride must skip. Read as tightly packed
    // triples, vertex 3 would come out as {1, 0, 9} instead of the {0, 0, 1} expected below.
    const float points[4][4] = {{0, 0, 0, 9}, {1, 0, 0, 9}, {0, 1, 0, 9}, {0, 0, 1, 9}};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    TriangleMeshDesc desc;
    desc.points = points;
    desc.pointCount = 4;
    desc.pointStride = 16;
    desc.triangles = indices;
    desc.triangleCount = 2;
    // Declared after the allocator it uses, so it is destroyed before it at the end of the test.
    MemoryOutputStream stream(allocator);
    ASSERT_TRUE(cooking->CookTriangleMesh(desc, stream));
    TriangleMesh* mesh = physics->CreateTriangleMesh(stream.GetData(), stream.GetSize());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNbVertices(), 4u);
    EXPECT_EQ(mesh->GetVertices()[3], (Vec3{0, 0, 1}));
    mesh->Release();
    // Truncated cooked bytes, an index past the points, and too few points.
    EXPECT_EQ(physics->CreateTriangleMesh(stream.GetData(), stream.GetSize() - 4), nullptr);
    const uint32_t bad[] = {0, 1, 7};
    desc.triangles = bad;
    // Lowered along with the index array, which now holds three entries; a count of 2 would
    // describe six and reach past its end.
    desc.triangleCount = 1;
    VectorOutputStream unused;
    EXPECT_FALSE(cooking->CookTriangleMesh(desc, unused));
    desc.pointCount = 2;
    EXPECT_FALSE(cooking->CookTriangleMesh(desc, unused));
    // Released in reverse order of creation, as the cooking and physics objects were both made
    // from the foundation.
    cooking->Release();
    physics->Release();
    foundation->Release();
}

}  // namespace
}  // namespace plat::physics
