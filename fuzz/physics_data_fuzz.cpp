// Physics data of a map or a character, as the physics start-up reads it: a binary collection
// (from a 128-byte aligned block, as the loader places it) whose actors, shapes, materials and
// meshes are read back and then released; and cooked triangle-mesh bytes made into a mesh whose
// triangles are read. Nothing the input made may stay alive.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/physics/physics_sdk.h"

namespace fuzz_physics_data {

namespace {

using namespace plat::physics;

struct MallocCallback final : AllocatorCallback {
    void* Allocate(uint64_t size, const char*, const char*, uint32_t) override {
        return std::aligned_alloc(16, (size + 15) / 16 * 16);
    }
    void Deallocate(void* p) override { std::free(p); }
};

Physics* GetPhysics() {
    static MallocCallback allocator;
    static Foundation* foundation = Foundation::Create(kSdkVersion, &allocator, nullptr);
    static Physics* physics = foundation != nullptr ? Physics::Create(kSdkVersion, *foundation, {}, true) : nullptr;
    if (physics == nullptr) __builtin_trap();
    return physics;
}

void ReadMesh(const TriangleMesh* mesh) {
    if (mesh == nullptr) return;
    const uint32_t vertices = mesh->GetNbVertices();
    for (uint32_t i = 0; i < mesh->GetNbTriangles(); ++i) {
        uint32_t corners[3];
        mesh->GetTriangle(i, corners);
        for (uint32_t c : corners) {
            if (c >= vertices) __builtin_trap();  // every corner is a vertex of the mesh
            (void)mesh->GetVertices()[c].x;
        }
        (void)mesh->GetTriangleAttribute(i);
    }
}

}  // namespace

VARO_FUZZ_TARGET(physics_data) {
    varo::fuzz::SetUpEnvironment();
    Physics* physics = GetPhysics();
    const uint32_t live = Base::GetLiveObjectCount();
    {
        void* block = std::aligned_alloc(kCollectionAlignment, (size + kCollectionAlignment) / kCollectionAlignment *
                                                                   kCollectionAlignment);
        if (block == nullptr) __builtin_trap();
        if (size != 0) std::memcpy(block, data, size);
        SerializationRegistry registry;
        if (Collection* collection = CreateCollectionFromBinary(block, static_cast<uint32_t>(size), registry)) {
            for (uint32_t i = 0; i < collection->GetNbObjects(); ++i) {
                Base* object = collection->GetObject(i);
                if (object == nullptr) __builtin_trap();
                if (object->GetConcreteType() != kConcreteRigidStatic &&
                    object->GetConcreteType() != kConcreteRigidDynamic)
                    continue;
                auto* actor = static_cast<RigidActor*>(object);
                if (const char* name = actor->GetName()) (void)std::strlen(name);
                for (uint32_t s = 0; s < actor->GetNbShapes(); ++s) {
                    const Geometry& geometry = actor->GetShape(s)->GetGeometry();
                    if (geometry.type == GeometryType::kTriangleMesh) ReadMesh(geometry.mesh);
                }
            }
            ReleaseCollectionObjects(*collection);
            collection->Release();
        }
        std::free(block);
        if (TriangleMesh* mesh = physics->CreateTriangleMesh(data, static_cast<uint32_t>(size))) {
            ReadMesh(mesh);
            mesh->Release();
        }
    }
    if (Base::GetLiveObjectCount() != live) __builtin_trap();  // everything made was released
    return 0;
}

}  // namespace fuzz_physics_data
