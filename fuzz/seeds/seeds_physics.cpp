// Seeds of the physics data readers: a binary collection written by our physics layer (a static
// mesh actor and a dynamic box with their materials and mesh), a cooked triangle mesh, and cloth
// asset files of our asset writer (a skinned cape with two submeshes beside another object).
#include <cstdlib>

#include "fuzz/seeds/seed_writers.h"
#include "platform/physics/clothing.h"
#include "platform/physics/physics_sdk.h"

// Builds sample physics data in memory and hands the serialized bytes to the sink, filed under the
// name of the maker. The first maker needs two separate setups: actors written straight from the
// physics classes, then a cooking object that depends on a foundation and an allocator. The second
// fills plain structures and lets the asset writer lay them out.
VARO_SEED_MAKER(physics_data) {
    using namespace plat::physics;
    Material* material = new Material(0.25f, 0.5f, 0.75f);
    // Two triangles, (0, 2, 1) and (1, 2, 3), share the edge 1-2 and cover a unit square at y = 0;
    // the last list has one value per triangle.
    TriangleMesh* mesh =
        TriangleMesh::Create16({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 2, 1, 1, 2, 3}, {0x40000, 7});
    RigidStatic* ground = RigidStatic::Create(Pose{{1, 2, 3}});
    ground->SetName("map:floor");
    Shape* meshShape = ground->CreateShape(Geometry::Mesh(mesh, {2, 1, 2}), *material, 0x0B);
    meshShape->SetQueryFilterData({0x400, 1, 2, 3});
    RigidDynamic* body = RigidDynamic::Create(Pose{{0, 5, 0}, Quat::FromAxisAngle({0, 1, 0}, 0.5f)});
    body->SetName("c_head");
    body->SetMass(3.0f);
    body->CreateShape(Geometry::Box({0.5f, 1, 1.5f}), *material, 0x0B);
    Collection collection;
    collection.Add(*ground);
    collection.Add(*body);
    SerializationRegistry registry;
    VectorOutputStream out;
    if (!SerializeCollectionToBinary(out, collection, registry)) sink.Fail("the sample collection was not written");
    sink.Write("physics_data", "collection.bin", out.bytes);
    // The actors go before the mesh and the material that their shapes use.
    ground->Release();
    body->Release();
    mesh->Release();
    material->Release();

    struct MallocCallback final : AllocatorCallback {
        void* Allocate(uint64_t size, const char*, const char*, uint32_t) override {
            // std::aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes
            // become 32.
            return std::aligned_alloc(16, (size + 15) / 16 * 16);
        }
        void Deallocate(void* p) override { std::free(p); }
    } allocator;
    Foundation* foundation = Foundation::Create(kSdkVersion, &allocator, nullptr);
    // Left null without a foundation, so the one check below covers both failures.
    Cooking* cooking = foundation != nullptr ? Cooking::Create(kSdkVersion, *foundation, {}) : nullptr;
    if (cooking == nullptr) return sink.Fail("no cooking");
    // Each point takes 16 bytes, as the stride below says; the 9 is filler after the three
    // coordinates.
    const float points[4][4] = {{0, 0, 0, 9}, {1, 0, 0, 9}, {0, 1, 0, 9}, {0, 0, 1, 9}};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    TriangleMeshDesc desc;
    desc.points = points;
    desc.pointCount = 4;
    desc.pointStride = 16;
    desc.triangles = indices;
    desc.triangleCount = 2;
    VectorOutputStream cooked;
    if (!cooking->CookTriangleMesh(desc, cooked)) sink.Fail("the sample mesh was not cooked");
    sink.Write("physics_data", "cooked_mesh.bin", cooked.bytes);
    cooking->Release();
    foundation->Release();
}

VARO_SEED_MAKER(apex_asset) {
    using namespace plat::physics;
    ClothingAssetData cape;
    cape.bones = {{"root", 1}, {"spine", 0}, {"tail", 2}};
    cape.bones[1].bind[3] = 0.5f;
    for (const char* material : {"cape", "lining"}) {
        ClothingSubmesh sub;
        sub.material = material;
        sub.vertices.resize(4);
        for (uint16_t v = 0; v < 4; ++v) {
            sub.vertices[v].position = {float(v & 1), float(v >> 1), 0.0f};
            sub.vertices[v].normal = {0.0f, 0.0f, 1.0f};
            // v % 3 gives 0, 1, 2, 0, so each bone is used and vertex 2 names bone 2 in both
            // slots.
            sub.vertices[v].bones[0] = v % 3;
            sub.vertices[v].bones[1] = 2;
            sub.vertices[v].weights[0] = 0.75f;
            sub.vertices[v].weights[1] = 0.25f;
        }
        sub.indices = {0, 1, 2, 2, 1, 3};
        cape.submeshes.push_back(sub);
    }
    sink.Write("apex_asset", "cape.bin", WriteClothingAssetFile({{kClothingAssetTypeName, cape}}));
    // The cape sits between an object of another type and an empty one of its own type.
    sink.Write("apex_asset", "cape_and_other.bin",
               WriteClothingAssetFile({{"Other", {}}, {kClothingAssetTypeName, cape}, {kClothingAssetTypeName, {}}}));
}
