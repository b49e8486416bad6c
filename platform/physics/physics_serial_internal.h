// Private to platform/physics: the byte writer and checked reader of our binary formats (cooked
// meshes and collections; little-endian fields, 4-byte aligned records).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/physics_objects.h"

namespace plat::physics::serial {

struct Writer {
    std::vector<uint8_t> bytes;
    template <class T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void Align4() {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
    }
};

// Every read is checked against the end; a failed read makes the reader fail for good.
class Reader {
public:
    Reader(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}
    template <class T>
    bool Get(T* out) {
        return GetBytes(out, sizeof(T));
    }
    bool GetBytes(void* out, uint64_t size) {
        if (m_failed || size > m_size - m_pos) return Fail();
        // An empty read may name an empty vector's null storage, which memcpy must not be given.
        if (size != 0) std::memcpy(out, m_data + m_pos, size);
        m_pos += size;
        return true;
    }
    bool Skip(uint64_t size) {
        if (m_failed || size > m_size - m_pos) return Fail();
        m_pos += size;
        return true;
    }
    bool Align4() { return Skip((4 - m_pos % 4) % 4); }
    uint64_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    uint64_t Position() const { return m_pos; }
    bool Failed() const { return m_failed; }

private:
    bool Fail() {
        m_failed = true;
        return false;
    }
    const uint8_t* m_data;
    uint64_t m_size;
    uint64_t m_pos = 0;
    bool m_failed = false;
};

struct MeshImage {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    bool indices16 = false;
    std::vector<uint32_t> attributes;  // one per triangle, or none
};

// "TMSH" cooked mesh.
inline constexpr uint32_t kMeshMagic = 0x48534D54u;
void WriteMesh(Writer& writer, const MeshImage& mesh);
bool ReadMesh(Reader& reader, MeshImage* mesh);
MeshImage ImageOf(const TriangleMesh& mesh);
TriangleMesh* MakeMesh(MeshImage mesh);

}  // namespace plat::physics::serial
