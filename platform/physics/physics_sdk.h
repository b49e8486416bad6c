// plat::physics start-up objects: the foundation (the allocator and error callbacks everything
// reports to), the physics object that makes materials, actors, meshes and scenes, mesh cooking
// into our own mesh format, and collections in our own binary format. A binary collection is
// 32-bit-clean: its header carries the platform tag "W_64" at byte 16, and it is read in place
// from a block aligned to 128 bytes. Object references inside point only backwards, every count
// and length is checked against the block, and a bad block makes nothing.
//
// What it cannot do: read PhysX or APEX files; articulations, height fields, cloth and particle
// registrations are accepted and do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_task.h"

namespace plat::physics {

inline constexpr uint32_t kSdkVersion = 0x03030400;

class AllocatorCallback {
public:
    virtual ~AllocatorCallback() = default;
    // 16-byte aligned; null on failure.
    virtual void* Allocate(uint64_t size, const char* typeName, const char* file, uint32_t line) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

class ErrorCallback {
public:
    virtual ~ErrorCallback() = default;
    virtual void ReportError(uint32_t code, const char* message, const char* file, uint32_t line) = 0;
};

class Foundation {
public:
    // Null for another version or without an allocator.
    static Foundation* Create(uint32_t version, AllocatorCallback* allocator, ErrorCallback* error);
    AllocatorCallback& GetAllocator() const { return *m_allocator; }
    ErrorCallback* GetErrorCallback() const { return m_error; }
    void ReportError(uint32_t code, const char* message);
    void Release() { delete this; }

private:
    Foundation(AllocatorCallback* allocator, ErrorCallback* error) : m_allocator(allocator), m_error(error) {}
    AllocatorCallback* m_allocator;
    ErrorCallback* m_error;
};

struct ToleranceScale {
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

// Byte sinks and sources.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual uint32_t Write(const void* data, uint32_t size) = 0;
};

// Grows a block from the foundation's allocator.
class MemoryOutputStream final : public OutputStream {
public:
    explicit MemoryOutputStream(AllocatorCallback& allocator) : m_allocator(allocator) {}
    ~MemoryOutputStream() override;
    uint32_t Write(const void* data, uint32_t size) override;
    const uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }

private:
    AllocatorCallback& m_allocator;
    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
};

// Collects bytes in a vector (tools and tests).
class VectorOutputStream final : public OutputStream {
public:
    uint32_t Write(const void* data, uint32_t size) override;
    std::vector<uint8_t> bytes;
};

struct CookingParams {
    ToleranceScale scale;
    uint32_t targetPlatform = 0;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    uint32_t meshPreprocessParams = 0;  // bit 0 weld vertices (within meshWeldTolerance)
    uint32_t meshCookingHint = 0;
    float meshWeldTolerance = 0.0f;
    float meshSizePerformanceTradeOff = 0.55f;
};

// A triangle list to cook: points `pointStride` bytes apart (three floats at the start of each),
// triangles `triangleStride` bytes apart (three u16 or u32 indices).
struct TriangleMeshDesc {
    const void* points = nullptr;
    uint32_t pointCount = 0;
    uint32_t pointStride = 12;
    const void* triangles = nullptr;
    uint32_t triangleCount = 0;
    uint32_t triangleStride = 12;
    bool indices16 = false;
    const uint32_t* attributes = nullptr;  // one word per triangle, or null
    bool IsValid() const;
};

class Cooking {
public:
    static Cooking* Create(uint32_t version, Foundation& foundation, const CookingParams& params);
    const CookingParams& GetParams() const { return m_params; }
    // Writes the mesh in our mesh format; false for an invalid description.
    bool CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& out) const;
    void Release() { delete this; }

private:
    explicit Cooking(const CookingParams& params) : m_params(params) {}
    CookingParams m_params;
};

class SerializationRegistry {
public:
    void Release() { delete this; }
};

class Physics {
public:
    static Physics* Create(uint32_t version, Foundation& foundation, const ToleranceScale& scale,
                           bool trackOutstandingAllocations);
    Foundation& GetFoundation() const { return m_foundation; }
    // Module registrations: accepted, nothing to do.
    void RegisterArticulations() {}
    void RegisterHeightFields() {}
    void RegisterCloth() {}
    void RegisterParticles() {}
    bool InitExtensions() { return m_extensions = true; }
    void CloseExtensions() { m_extensions = false; }

    Material* CreateMaterial(float staticFriction, float dynamicFriction, float restitution);
    // Null for a refused pose (not finite, or not a unit rotation).
    RigidStatic* CreateRigidStatic(const Pose& pose) { return RigidStatic::Create(pose); }
    RigidDynamic* CreateRigidDynamic(const Pose& pose) { return RigidDynamic::Create(pose); }
    Shape* CreateShape(const Geometry& geometry, Material& material, bool exclusive, uint32_t flags);
    // From cooked bytes; null when they are not a mesh of ours.
    TriangleMesh* CreateTriangleMesh(const uint8_t* data, uint32_t size);
    Scene* CreateScene(const SceneDesc& desc, TaskManager& dispatcher);
    void Release() { delete this; }

private:
    Physics(Foundation& foundation, const ToleranceScale& scale) : m_foundation(foundation), m_scale(scale) {}
    Foundation& m_foundation;
    ToleranceScale m_scale;
    bool m_extensions = false;
    friend struct PhysicsPeek;  // read accessors only tests use
};

ControllerManager* CreateControllerManager(Scene& scene, bool lockingEnabled);
SerializationRegistry* CreateSerializationRegistry(Physics& physics);

// Binary collections.
inline constexpr uint32_t kCollectionPlatformTagOffset = 16;
inline constexpr uint32_t kCollectionAlignment = 128;
inline constexpr uint32_t kCollectionHeaderSize = 32;
// "W_64" as stored (little-endian word).
inline constexpr uint32_t kCollectionPlatformTag = 0x34365F57u;

// Writes the collection (completed first: whatever its objects use is included).
bool SerializeCollectionToBinary(OutputStream& out, Collection& collection, SerializationRegistry& registry);
// Makes the objects of a binary collection read from `memory` (`size` bytes, 128-aligned) and a
// collection holding them; null for a misaligned or bad block or a foreign platform tag.
Collection* CreateCollectionFromBinary(const void* memory, uint32_t size, SerializationRegistry& registry);

}  // namespace plat::physics
