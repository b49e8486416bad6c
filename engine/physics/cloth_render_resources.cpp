// Cloth render resources and their pools (see cloth_render_resources.h).
#include "engine/physics/cloth_render_resources.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"

namespace varo {
namespace cloth_render_detail {

// The manager hands out slots of three fixed pools, and each object in use owns a separate
// allocation for its data. Vertex and index buffers are created first and filled through
// WriteBuffer; CreateResource then combines their formats into an element list and refers to the
// buffers without owning them. The format tables at the top decide both how many bytes a buffer
// stores per vertex and which semantics show up in a resource. A slot is taken while m_inUse is 1,
// and the creates take the first free one.
CPhysicsRenderResourceManager g_manager;

void CopyPlain(void* dest, const void* source, uint32_t size) {
    std::memcpy(dest, source, size);
}
// Bit 0 of the mask flips the first float and bit 1 the second, by toggling the top bit of its
// last byte, so the values must be little-endian 32-bit floats. The size checks keep a value of 4
// bytes from being touched beyond its end.
template <int kMask>
void CopyNegated(void* dest, const void* source, uint32_t size) {
    std::memcpy(dest, source, size);
    auto* bytes = static_cast<uint8_t*>(dest);
    // The sign bit of the first (bit 0) and second (bit 1) float.
    if ((kMask & 1) != 0 && size >= 4) bytes[3] ^= 0x80;
    if ((kMask & 2) != 0 && size >= 8) bytes[7] ^= 0x80;
}

}  // namespace cloth_render_detail

using plat::physics::kSemanticCount;

// Codes below 50 without a case of their own take 4 bytes; from 50 on the size is 0, which leaves
// the semantic without a block. These sizes fix the block offsets in GetBlock.
uint8_t GetClothFormatSize(uint8_t code) {
    switch (code) {
        case 0:
            return 0;
        case 1: case 21: case 29:
            return 1;
        case 2: case 5: case 9: case 22: case 25: case 30: case 33: case 37:
            return 2;
        case 3: case 23: case 31:
            return 3;
        case 7: case 11: case 27: case 35: case 39:
            return 6;
        case 8: case 12: case 14: case 28: case 36: case 40: case 42: case 49:
            return 8;
        case 15: case 43:
            return 12;
        case 16: case 19: case 20: case 44: case 47:
            return 16;
        case 45:
            return 48;
        case 46:
            return 36;
        default:
            return code >= 50 ? 0 : 4;
    }
}

// A code can have a size and still no device format: code 45 stores 48 bytes per vertex but
// answers 0 here, so the buffer keeps its data while CreateResource does not take that format into
// the layout.
uint32_t GetClothDeviceFormat(uint8_t code) {
    switch (code) {
        case 1: case 21: case 29: return 62;
        case 2: case 22: case 30: return 50;
        case 4: case 24: case 32: case 48: return 30;
        case 5: case 25: case 37: return 56;
        case 6: case 26: case 38: return 35;
        case 8: case 40: return 12;
        case 9: return 57;
        case 10: return 38;
        case 12: return 14;
        case 13: return 42;
        case 14: return 17;
        case 15: return 7;
        case 16: return 3;
        case 17: case 18: return 28;
        case 19: case 20: case 44: case 47: return 2;
        case 28: return 11;
        case 33: return 58;
        case 34: return 37;
        case 36: case 49: return 13;
        case 41: return 41;
        case 42: return 16;
        case 43: return 6;
        default: return 0;
    }
}

// Semantics 11 and 12 and anything out of range give 0.
uint8_t GetClothSemanticCode(uint32_t semantic) {
    static constexpr uint8_t kCodes[kSemanticCount] = {1, 2, 3, 4, 8, 10, 11, 12, 13, 6, 5, 0, 0};
    return semantic < kSemanticCount ? kCodes[semantic] : 0;
}

// Primitive code 3 gives 2, for example; codes from 6 on give 0, the same as code 0.
uint32_t GetClothTopology(uint32_t primitiveCode) {
    static constexpr uint32_t kTopology[6] = {0, 4, 5, 2, 3, 1};
    return primitiveCode < 6 ? kTopology[primitiveCode] : 0;
}

// Never null: origin 0 and values above 3 give the plain copy.
ClothVertexConvertFn GetClothConvertFunction(uint32_t uvOrigin) {
    using namespace cloth_render_detail;
    switch (uvOrigin) {
        case 1: return &CopyNegated<1>;
        case 2: return &CopyNegated<2>;
        case 3: return &CopyNegated<3>;
        default: return &CopyPlain;
    }
}

// ---- buffers ----

const uint8_t* CPhysicsRenderVertexBuffer::GetBlock(uint32_t semantic) const {
    if (m_pData == nullptr || semantic >= kSemanticCount || m_size[semantic] == 0) return nullptr;
    // The blocks lie one after another in semantic order, each sized for m_maxVerts vertices. With
    // 100 vertices and 12 bytes each for semantics 0 and 1, semantic 2 starts at byte 2400; absent
    // semantics add nothing.
    uint64_t offset = 0;
    for (uint32_t s = 0; s < semantic; ++s) offset += uint64_t{m_maxVerts} * m_size[s];
    return m_pData + offset;
}

// Copies the source bytes unchanged; m_convert is not applied here.
void CPhysicsRenderVertexBuffer::WriteBuffer(const plat::physics::RenderVertexBufferData& data, uint32_t firstVertex,
                                             uint32_t numVertices) {
    // The sum is formed in 64 bits so that a large firstVertex cannot wrap around. A range that
    // does not fit is dropped whole, not clipped.
    if (m_pData == nullptr || uint64_t{firstVertex} + numVertices > m_maxVerts) return;
    for (uint32_t s = 0; s < kSemanticCount; ++s) {
        const auto& source = data.semantics[s];
        const uint32_t size = m_size[s];
        if (source.data == nullptr || size == 0) continue;
        auto* block = const_cast<uint8_t*>(GetBlock(s));
        // Per vertex at most the semantic's size: a wider source stride never runs past the block.
        const uint32_t bytes = source.stride < size ? source.stride : size;
        // A narrower source fills just the first bytes of each value and the rest keeps its
        // earlier content, zero after creation. With a size of 12 and a stride of 16, 12 bytes are
        // copied and the source advances by 16.
        for (uint32_t v = 0; v < numVertices; ++v) {
            std::memcpy(block + uint64_t{firstVertex + v} * size,
                        static_cast<const uint8_t*>(source.data) + uint64_t{v} * source.stride, bytes);
        }
    }
}

// Stores the indices as 32 bits whatever the source width. A write that does not fit or has fewer
// than three indices changes nothing.
void CPhysicsRenderIndexBuffer::WriteBuffer(const void* source, uint32_t sourceStride, uint32_t firstDestElement,
                                            uint32_t numElements) {
    if (m_pData == nullptr || source == nullptr || numElements < 3) return;
    // Leftover indices that form no whole triangle are cut off before the range check: 8 indices
    // count as 6 and fit a buffer of 6.
    const uint32_t whole = numElements / 3 * 3;
    if (uint64_t{firstDestElement} + whole > m_indexCount) return;
    const auto* bytes = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < whole; ++i) {
        uint32_t index = 0;
        if (sourceStride == 2) {
            uint16_t v;
            std::memcpy(&v, bytes + uint64_t{i} * 2, 2);
            index = v;
        } else {
            // Any stride other than 2 is read as 32-bit indices; strides below 4, including 0, are
            // taken as tightly packed. The memcpy allows an unaligned source.
            std::memcpy(&index, bytes + uint64_t{i} * (sourceStride < 4 ? 4 : sourceStride), 4);
        }
        m_pData[firstDestElement + i] = index;
    }
}

// ---- the manager ----

CPhysicsRenderResourceManager& GetPhysicsRenderResourceManager() {
    return cloth_render_detail::g_manager;
}

// Pool sizes are capped at 65535 cloths. If the allocation fails, the old pools are already gone
// and the manager stays empty, so later creates find no slot.
bool CPhysicsRenderResourceManager::CreatePools(uint32_t clothCount) {
    ReleasePools();
    const uint32_t count = clothCount > 0xFFFFu ? 0xFFFFu : clothCount;
    if (count == 0) return true;
    const uint64_t resources = uint64_t{count} * sizeof(CPhysicsRenderResource);
    const uint64_t indexBuffers = uint64_t{count} * sizeof(CPhysicsRenderIndexBuffer);
    const uint64_t vertexBuffers = uint64_t{count} * 2 * sizeof(CPhysicsRenderVertexBuffer);
    void* block = AllocateZeroedFromAllocator(resources + indexBuffers + vertexBuffers, kArea, {16, 0});
    if (block == nullptr) return false;
    auto* bytes = static_cast<uint8_t*>(block);
    m_pBlock = block;
    m_pResources = reinterpret_cast<CPhysicsRenderResource*>(bytes);
    m_pIndexBuffers = reinterpret_cast<CPhysicsRenderIndexBuffer*>(bytes + resources);
    m_pVertexBuffers = reinterpret_cast<CPhysicsRenderVertexBuffer*>(bytes + resources + indexBuffers);
    // The block is raw zeroed memory, so each object is constructed in place to give it its
    // virtual table and default values. ReleasePools has to call the destructors by hand for the
    // same reason.
    for (uint32_t i = 0; i < count; ++i) {
        new (&m_pResources[i]) CPhysicsRenderResource();
        new (&m_pIndexBuffers[i]) CPhysicsRenderIndexBuffer();
        new (&m_pVertexBuffers[i * 2]) CPhysicsRenderVertexBuffer();
        new (&m_pVertexBuffers[i * 2 + 1]) CPhysicsRenderVertexBuffer();
    }
    m_clothCount = count;
    return true;
}

// Frees what is still in use as well, so pointers handed out earlier are invalid afterwards.
void CPhysicsRenderResourceManager::ReleasePools() {
    if (m_pBlock == nullptr) return;
    for (uint32_t i = 0; i < m_clothCount; ++i) {
        // The objects' own allocations lie outside the pool block and would leak if the block went
        // first.
        if (m_pResources[i].m_inUse != 0) ReleaseResource(m_pResources[i]);
        if (m_pIndexBuffers[i].m_inUse != 0) ReleaseIndexBuffer(m_pIndexBuffers[i]);
        for (uint32_t k = 0; k < 2; ++k) {
            if (m_pVertexBuffers[i * 2 + k].m_inUse != 0) ReleaseVertexBuffer(m_pVertexBuffers[i * 2 + k]);
        }
        m_pResources[i].~CPhysicsRenderResource();
        m_pIndexBuffers[i].~CPhysicsRenderIndexBuffer();
        m_pVertexBuffers[i * 2].~CPhysicsRenderVertexBuffer();
        m_pVertexBuffers[i * 2 + 1].~CPhysicsRenderVertexBuffer();
    }
    FreeToAllocator(m_pBlock, kArea);
    m_pBlock = nullptr;
    m_pResources = nullptr;
    m_pIndexBuffers = nullptr;
    m_pVertexBuffers = nullptr;
    m_clothCount = 0;
}

uint32_t CPhysicsRenderResourceManager::GetResourceCount() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < m_clothCount; ++i) {
        // m_inUse is 0 or 1 in this code, so the sum is the number of taken slots.
        n += m_pResources[i].m_inUse + m_pIndexBuffers[i].m_inUse + m_pVertexBuffers[i * 2].m_inUse +
             m_pVertexBuffers[i * 2 + 1].m_inUse;
    }
    return n;
}

// Null means that no slot is free. A buffer without storage, because its size is zero or over 32
// bits or the allocation failed, is still returned and marked in use; writes to it do nothing and
// GetBlock gives null.
plat::physics::UserRenderVertexBuffer* CPhysicsRenderResourceManager::CreateVertexBuffer(
    const plat::physics::RenderVertexBufferDesc& desc) {
    for (uint32_t i = 0; i < m_clothCount * 2; ++i) {
        CPhysicsRenderVertexBuffer& b = m_pVertexBuffers[i];
        if (b.m_inUse != 0) continue;
        b = CPhysicsRenderVertexBuffer{};
        b.m_areaId = kArea;
        b.m_maxVerts = desc.maxVerts;
        // Formats of 12, 12 and 8 bytes make 32 bytes per vertex, or 32000 bytes for 1000
        // vertices.
        uint64_t perVertex = 0;
        for (uint32_t s = 0; s < kSemanticCount; ++s) {
            b.m_format[s] = desc.formats[s];
            b.m_size[s] = GetClothFormatSize(desc.formats[s]);
            perVertex += b.m_size[s];
        }
        const uint64_t bytes = perVertex * desc.maxVerts;
        if (bytes != 0 && bytes <= 0xFFFFFFFFu) {
            b.m_pData = static_cast<uint8_t*>(AllocateZeroedFromAllocator(bytes, kArea, {16, 0}));
        }
        b.m_convert = GetClothConvertFunction(desc.uvOrigin);
        b.m_inUse = 1;
        return &b;
    }
    return nullptr;
}

// The buffer must come from this manager, as the cast is unchecked. Clearing the pointer keeps a
// repeated release from freeing the data twice; the remaining fields are reset when the slot is
// next taken.
void CPhysicsRenderResourceManager::ReleaseVertexBuffer(plat::physics::UserRenderVertexBuffer& buffer) {
    auto& b = static_cast<CPhysicsRenderVertexBuffer&>(buffer);
    if (b.m_pData != nullptr) FreeToAllocator(b.m_pData, b.m_areaId);
    b.m_pData = nullptr;
    b.m_inUse = 0;
}

plat::physics::UserRenderIndexBuffer* CPhysicsRenderResourceManager::CreateIndexBuffer(
    const plat::physics::RenderIndexBufferDesc& desc) {
    for (uint32_t i = 0; i < m_clothCount; ++i) {
        CPhysicsRenderIndexBuffer& b = m_pIndexBuffers[i];
        if (b.m_inUse != 0) continue;
        b = CPhysicsRenderIndexBuffer{};
        b.m_areaId = kArea;
        // No indices: an object without storage, not marked in use.
        if (desc.maxIndices == 0) return &b;
        // Unlike a vertex buffer, an index buffer is not handed out without its storage: the slot
        // stays free and the caller gets null.
        b.m_pData = static_cast<uint32_t*>(AllocateZeroedFromAllocator(uint64_t{desc.maxIndices} * 4, kArea, {16, 0}));
        if (b.m_pData == nullptr) return nullptr;
        b.m_indexCount = desc.maxIndices;
        b.m_inUse = 1;
        return &b;
    }
    return nullptr;
}

void CPhysicsRenderResourceManager::ReleaseIndexBuffer(plat::physics::UserRenderIndexBuffer& buffer) {
    auto& b = static_cast<CPhysicsRenderIndexBuffer&>(buffer);
    if (b.m_pData != nullptr) FreeToAllocator(b.m_pData, b.m_areaId);
    b.m_pData = nullptr;
    b.m_indexCount = 0;
    b.m_inUse = 0;
}

// Checks the description, finds a slot and works out the layout before allocating, so the failure
// paths leave the pool unchanged and have nothing to undo.
plat::physics::UserRenderResource* CPhysicsRenderResourceManager::CreateResource(
    const plat::physics::RenderResourceDesc& desc) {
    if (desc.numVertexBuffers > 254) return nullptr;
    // A count without its buffer is refused, although bone, instance, sprite and surface buffers
    // are not used any further here.
    if ((desc.numBoneBuffers != 0 && desc.boneBuffer == nullptr) ||
        (desc.numInstanceBuffers != 0 && desc.instanceBuffer == nullptr) ||
        (desc.numSpriteBuffers != 0 && desc.spriteBuffer == nullptr) ||
        (desc.numSurfaceBuffers != 0 && desc.surfaceBuffers == nullptr))
        return nullptr;
    if (desc.numVertexBuffers != 0 && desc.vertexBuffers == nullptr) return nullptr;
    CPhysicsRenderResource* r = nullptr;
    for (uint32_t i = 0; i < m_clothCount && r == nullptr; ++i) {
        if (m_pResources[i].m_inUse == 0) r = &m_pResources[i];
    }
    if (r == nullptr) return nullptr;
    // 1. Each semantic's device format and size, a later buffer overriding an earlier one.
    uint32_t formats[kSemanticCount] = {};
    uint8_t sizes[kSemanticCount] = {};
    ClothVertexConvertFn convert = nullptr;
    for (uint32_t v = 0; v < desc.numVertexBuffers; ++v) {
        auto* vb = static_cast<CPhysicsRenderVertexBuffer*>(desc.vertexBuffers[v]);
        if (vb == nullptr) continue;
        // The first buffer present decides the conversion for the whole resource, in contrast to
        // the formats, where the last one wins.
        if (convert == nullptr) convert = vb->m_convert;
        for (uint32_t s = 0; s < kSemanticCount; ++s) {
            if (vb->m_format[s] == 0) continue;
            const uint32_t device = GetClothDeviceFormat(vb->m_format[s]);
            // A format the device does not know leaves an earlier buffer's choice in place.
            if (device == 0) continue;
            formats[s] = device;
            sizes[s] = vb->m_size[s];
        }
    }
    // 2. The elements, in semantic order: texture coordinates 0 as four floats, and semantics 9
    // and 10 (the previous positions and their companion) in the positions' format and size.
    ClothVertexElement elements[kSemanticCount];
    uint32_t elementCount = 0;
    for (uint32_t s = 0; s < kSemanticCount; ++s) {
        ClothVertexElement e;
        e.semanticCode = GetClothSemanticCode(s);
        e.elementIndex = static_cast<uint8_t>(s);
        // These two are listed even if no buffer supplies them, and their own formats are ignored.
        // The list therefore has at least two elements.
        if (s == 9 || s == 10) {
            e.deviceFormat = formats[0];
            e.size = sizes[0];
        } else {
            if (formats[s] == 0) continue;
            e.deviceFormat = formats[s];
            e.size = sizes[s];
            // The size describes the element after widening; the vertex buffer still holds its own
            // m_size bytes per vertex, which a reader must use to step through the block.
            if (s == 5) {
                e.deviceFormat = 2;
                e.size = 16;
            }
        }
        elements[elementCount++] = e;
    }
    // The stride is a byte: a layout wider than 255 bytes per vertex cannot be described.
    uint32_t stride = 0;
    // Positions and semantic 1 of 12 bytes each, the widened 16 and the two position copies of 12
    // give a stride of 64.
    for (uint32_t i = 0; i < elementCount; ++i) stride += elements[i].size;
    if (stride > 0xFF) return nullptr;
    // 3. One block for the buffer pointers and the elements.
    const uint64_t pointerBytes = uint64_t{desc.numVertexBuffers} * sizeof(void*);
    // The pointers come first so that they get the block's 16-byte alignment; the elements follow
    // directly behind them.
    const uint64_t bytes = pointerBytes + uint64_t{elementCount} * sizeof(ClothVertexElement);
    void* block = AllocateZeroedFromAllocator(bytes, kArea, {16, 0});
    if (block == nullptr) return nullptr;
    *r = CPhysicsRenderResource{};
    r->m_areaId = kArea;
    r->m_pBlock = block;
    r->m_ppVertexBuffers = static_cast<plat::physics::UserRenderVertexBuffer**>(block);
    // The resource does not own these buffers: releasing it leaves them in use, and they must stay
    // alive while it is read. Null entries are kept, so the indices match the description.
    for (uint32_t v = 0; v < desc.numVertexBuffers; ++v) r->m_ppVertexBuffers[v] = desc.vertexBuffers[v];
    r->m_vertexBufferCount = desc.numVertexBuffers;
    r->m_pElements = reinterpret_cast<ClothVertexElement*>(static_cast<uint8_t*>(block) + pointerBytes);
    for (uint32_t i = 0; i < elementCount; ++i) r->m_pElements[i] = elements[i];
    r->m_elementCount = elementCount;
    r->m_stride = static_cast<uint8_t>(stride);
    r->m_convert = convert != nullptr ? convert : GetClothConvertFunction(0);
    r->m_pIndexBuffer = desc.indexBuffer;
    auto* ib = static_cast<CPhysicsRenderIndexBuffer*>(desc.indexBuffer);
    // Starts with the whole index buffer; SetIndexBufferRange replaces the count later.
    r->m_indexCount = ib != nullptr ? ib->m_indexCount : 0;
    r->m_topology = GetClothTopology(desc.primitives);
    r->m_inUse = 1;
    return r;
}

// The pointer array and the element list share one block and go together. The reset also clears
// m_inUse, so the slot is free again; the area id has to be read before it.
void CPhysicsRenderResourceManager::ReleaseResource(plat::physics::UserRenderResource& resource) {
    auto& r = static_cast<CPhysicsRenderResource&>(resource);
    if (r.m_pBlock != nullptr) FreeToAllocator(r.m_pBlock, r.m_areaId);
    r = CPhysicsRenderResource{};
}

}  // namespace varo
