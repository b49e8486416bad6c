// Foundation, physics object, cooking and streams (see physics_sdk.h).
#include "platform/physics/physics_sdk.h"

#include <cstring>

#include "platform/physics/physics_serial_internal.h"

namespace plat::physics {

Foundation* Foundation::Create(uint32_t version, AllocatorCallback* allocator, ErrorCallback* error) {
    // The error callback may be null, since ReportError checks for it; the allocator may not,
    // because GetAllocator dereferences it unchecked. Both pointers are kept as given and Release
    // deletes only the Foundation, so the caller must keep the callbacks alive as long as it.
    if (version != kSdkVersion || allocator == nullptr) return nullptr;
    return new Foundation(allocator, error);
}

void Foundation::ReportError(uint32_t code, const char* message) {
    if (m_error != nullptr) m_error->ReportError(code, message, __FILE__, __LINE__);
}

// ---- streams ----

MemoryOutputStream::~MemoryOutputStream() {
    if (m_data != nullptr) m_allocator.Deallocate(m_data);
}

// Returns size when the bytes are stored and 0 when they are not; nothing is stored in part, and a
// failed call leaves the earlier bytes as they were.
uint32_t MemoryOutputStream::Write(const void* data, uint32_t size) {
    if (size == 0) return 0;
    // The sum is taken in 64 bits so it cannot wrap. The limit also keeps the doubling below in
    // range: from 4096 the capacity reaches at most 0x80000000, which still fits 32 bits.
    if (m_size + static_cast<uint64_t>(size) > 0x7FFFFFFFu) return 0;
    if (m_size + size > m_capacity) {
        // A first write of 5000 bytes allocates 8192; a later one of 4000 then needs 9000 and
        // moves to 16384.
        uint32_t capacity = m_capacity == 0 ? 4096u : m_capacity;
        while (capacity < m_size + size) capacity *= 2;
        auto* grown = static_cast<uint8_t*>(m_allocator.Allocate(capacity, "MemoryOutputStream", __FILE__, __LINE__));
        if (grown == nullptr) return 0;
        if (m_data != nullptr) {
            std::memcpy(grown, m_data, m_size);
            m_allocator.Deallocate(m_data);
        }
        m_data = grown;
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_size, data, size);
    m_size += size;
    return size;
}

uint32_t VectorOutputStream::Write(const void* data, uint32_t size) {
    const auto* bytesIn = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), bytesIn, bytesIn + size);
    return size;
}

// ---- cooking ----

bool TriangleMeshDesc::IsValid() const {
    if (points == nullptr || pointCount < 3 || triangles == nullptr || triangleCount == 0) return false;
    // A point takes 12 bytes, a triangle 6 with 16-bit indices or 12 with 32-bit ones. A smaller
    // stride would make neighbours overlap; a larger one leaves room for other data.
    if (pointStride < 12 || triangleStride < (indices16 ? 6u : 12u)) return false;
    // A 16-bit index reaches 65535, so 65536 points are the most it can address.
    if (indices16 && pointCount > 0x10000u) return false;
    return true;
}

Cooking* Cooking::Create(uint32_t version, Foundation&, const CookingParams& params) {
    if (version != kSdkVersion) return nullptr;
    return new Cooking(params);
}

bool Cooking::CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& out) const {
    if (!desc.IsValid()) return false;
    serial::MeshImage mesh;
    const auto* points = static_cast<const uint8_t*>(desc.points);
    mesh.vertices.resize(desc.pointCount);
    for (uint32_t i = 0; i < desc.pointCount; ++i) {
        // Copying bytes lets points sit at any alignment, as a stride of 13 is allowed; the 64-bit
        // offset keeps large arrays from wrapping.
        std::memcpy(&mesh.vertices[i], points + static_cast<uint64_t>(i) * desc.pointStride, sizeof(Vec3));
        if (!mesh.vertices[i].IsFinite()) return false;
    }
    const auto* tris = static_cast<const uint8_t*>(desc.triangles);
    mesh.indices16 = desc.indices16;
    mesh.indices.resize(static_cast<size_t>(desc.triangleCount) * 3);
    for (uint32_t t = 0; t < desc.triangleCount; ++t) {
        const uint8_t* row = tris + static_cast<uint64_t>(t) * desc.triangleStride;
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t index = 0;
            if (desc.indices16) {
                uint16_t v;
                std::memcpy(&v, row + k * 2, 2);
                index = v;
            } else {
                std::memcpy(&index, row + k * 4, 4);
            }
            // The index is stored as it stands, so it is refused here: with 8 points, 7 is the
            // last that passes.
            if (index >= desc.pointCount) return false;
            mesh.indices[t * 3 + k] = index;
        }
    }
    if (desc.attributes != nullptr) mesh.attributes.assign(desc.attributes, desc.attributes + desc.triangleCount);
    serial::Writer writer;
    serial::WriteMesh(writer, mesh);
    // A stream that takes fewer bytes than offered, such as a memory stream returning 0 when it
    // cannot grow, makes cooking fail.
    return out.Write(writer.bytes.data(), static_cast<uint32_t>(writer.bytes.size())) == writer.bytes.size();
}

// ---- physics ----

Physics* Physics::Create(uint32_t version, Foundation& foundation, const ToleranceScale& scale, bool) {
    if (version != kSdkVersion) return nullptr;
    return new Physics(foundation, scale);
}

Material* Physics::CreateMaterial(float staticFriction, float dynamicFriction, float restitution) {
    return new Material(staticFriction, dynamicFriction, restitution);
}

Shape* Physics::CreateShape(const Geometry& geometry, Material& material, bool exclusive, uint32_t flags) {
    Material* materials[1] = {&material};
    return Shape::Create(geometry, materials, 1, flags, exclusive);
}

TriangleMesh* Physics::CreateTriangleMesh(const uint8_t* data, uint32_t size) {
    serial::Reader reader(data, size);
    serial::MeshImage mesh;
    if (!serial::ReadMesh(reader, &mesh)) return nullptr;
    return serial::MakeMesh(std::move(mesh));
}

Scene* Physics::CreateScene(const SceneDesc& desc, TaskManager& dispatcher) {
    return new Scene(dispatcher, desc);
}

ControllerManager* CreateControllerManager(Scene& scene, bool lockingEnabled) {
    return new ControllerManager(scene, lockingEnabled);
}

SerializationRegistry* CreateSerializationRegistry(Physics&) {
    return new SerializationRegistry();
}

}  // namespace plat::physics
