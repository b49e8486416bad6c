// Navigation mesh files, the resource and the map property (see navi_mesh.h).
#include "engine/physics/navi_mesh.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/foundation/text/path_text.h"
#include "engine/object/object.h"

namespace varo {
namespace navi_mesh_detail {

// Checks navigation mesh files, keeps an aligned copy of each, and lets a map object read or
// transform the data. The load callback hands the bytes to SetData, which runs
// NaviMeshView::Validate before copying; the view then finds nodes, links and vertices in place
// from the header's offsets. Until data arrives, a resource points at one shared constant mesh,
// and IsLoaded is a comparison with that address. CMapMeshNavi holds a reference to the resource
// and can keep its own copy of the data, which GetView prefers.
constexpr NAVI_MESH_HEADER MakeEmptyMesh() {
    NAVI_MESH_HEADER h{};
    h.magic[0] = 'N';
    h.magic[1] = 'A';
    h.magic[2] = 'V';
    h.magic[3] = 'M';
    h.headerSize = 96;
    h.emptyByte = 1;
    // Counted in 4-byte words: 24 gives 96 bytes, the same as headerSize, so the sections start
    // right behind the header.
    h.base = 24;
    return h;
}
// Initialised at compile time, so even a resource constructed during static initialisation can
// point at it.
constinit const NAVI_MESH_HEADER g_emptyMesh = MakeEmptyMesh();

constexpr uint8_t kWorldCopyArea = 19;

// The base counts 4-byte words and the offset 64-byte blocks: base 24 with offset 2 gives 96 + 128
// = byte 224. The 64-bit arithmetic keeps a bad header from wrapping to a small value that would
// pass the range tests.
uint64_t SectionStart(const NAVI_MESH_HEADER& h, uint16_t offset64) {
    return 4ull * h.base + 64ull * offset64;
}

bool SetupNaviMesh(CResBase* resource, uint8_t areaId, void* data, uint32_t size) {
    return static_cast<CResNaviMesh*>(resource)->SetData(areaId, data, size);
}

}  // namespace navi_mesh_detail

// Tests an endless line, in both directions from the origin point, against either face of the
// triangle. The division by det is avoided, so u and v stay scaled by it and are compared with det
// instead of 1: det 2, u 1, v 0.5 hits because 1.5 <= 2. A negative det turns every comparison
// round. Edges count as hits; a parallel line or a flat triangle gives det 0 and misses.
bool LineHitsTriangle(const TVector3& o, const TVector3& d, const TVector3& a, const TVector3& b, const TVector3& c) {
    const TVector3 e1 = SubVec3(b, a);
    const TVector3 e2 = SubVec3(c, a);
    const TVector3 p = CrossVec3(d, e2);
    const float det = DotVec3(e1, p);
    const TVector3 s = SubVec3(o, a);
    const float u = DotVec3(s, p);
    const float v = DotVec3(d, CrossVec3(s, e1));
    if (det > 0.0f) return u >= 0.0f && u <= det && v >= 0.0f && u + v <= det;
    if (det < 0.0f) return u <= 0.0f && u >= det && v <= 0.0f && u + v >= det;
    return false;
}

// Here the direction is the whole way from start to end, not a unit vector, so t from 0 to 1
// covers exactly the segment. Both ends, the edges and both faces count as hits.
bool SegmentHitsTriangle(const TVector3& start, const TVector3& direction, const TVector3& a, const TVector3& b,
                         const TVector3& c) {
    const TVector3 e1 = SubVec3(b, a);
    const TVector3 e2 = SubVec3(c, a);
    const TVector3 p = CrossVec3(direction, e2);
    const float det = DotVec3(e1, p);
    if (det == 0.0f) return false;  // parallel to the plane, or a degenerate triangle
    const float inv = 1.0f / det;
    const TVector3 s = SubVec3(start, a);
    const float u = DotVec3(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const TVector3 q = CrossVec3(s, e1);
    const float v = DotVec3(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = DotVec3(e2, q) * inv;
    return t >= 0.0f && t <= 1.0f;
}

// Finds the closest points as a0 + s*d1 and b0 + t*d2, with s and t held to 0..1. Example: A from
// (0,0,0) to (4,0,0), B from (6,1,0) to (6,3,0). The lines give s = 96/64, held to 1, then t =
// -2/4; t becomes 0 and s is found again as 24/16, held to 1. The points are (4,0,0) and (6,1,0),
// about 2.24 apart.
float SegmentSegmentDistance(const TVector3& a0, const TVector3& a1, const TVector3& b0, const TVector3& b1,
                             TVector3* outDifference, TVector3* outOnA, TVector3* outOnB) {
    constexpr float kTiny = 1.0e-12f;
    const TVector3 d1 = SubVec3(a1, a0), d2 = SubVec3(b1, b0), r = SubVec3(a0, b0);
    // a and e are squared lengths, so kTiny treats segments shorter than about 1e-6 as points and
    // keeps them out of the divisions below.
    const float a = DotVec3(d1, d1), e = DotVec3(d2, d2), f = DotVec3(d2, r);
    auto clamp01 = [](float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        // Two points.
    } else if (a <= kTiny) {
        t = clamp01(f / e);
    } else {
        const float c = DotVec3(d1, r);
        if (e <= kTiny) {
            s = clamp01(-c / a);
        } else {
            const float bb = DotVec3(d1, d2);
            const float denom = a * e - bb * bb;
            s = denom > kTiny ? clamp01((bb * f - c * e) / denom) : 0.0f;  // parallel: from a0
            // Best t for the s just chosen. If it falls outside B, it moves to that end, and s has
            // to be solved again for the end point, since the earlier s was meant for a point
            // beyond the segment.
            t = (bb * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = clamp01((bb - c) / a);
            }
        }
    }
    const TVector3 onA = AddVec3(a0, ScaleVec3(d1, s));
    const TVector3 onB = AddVec3(b0, ScaleVec3(d2, t));
    // Points from B towards A; swapping the segments changes its sign but not the distance.
    const TVector3 diff = SubVec3(onA, onB);
    if (outDifference != nullptr) *outDifference = diff;
    if (outOnA != nullptr) *outOnA = onA;
    if (outOnB != nullptr) *outOnB = onB;
    return LengthVec3(diff);
}

// ---- the view ----

bool NaviMeshView::Validate(const uint8_t* data, uint32_t size) {
    using navi_mesh_detail::SectionStart;
    // The size is tested before the header is copied out; the copy also allows input at an address
    // not aligned for the header.
    if (data == nullptr || size < sizeof(NAVI_MESH_HEADER)) return false;
    NAVI_MESH_HEADER h;
    std::memcpy(&h, data, sizeof(h));
    if (std::memcmp(h.magic, "NAVM", 4) != 0 || h.byteOrder != 0 || h.version < kNaviMeshMinVersion) return false;
    if (4ull * h.base < sizeof(NAVI_MESH_HEADER) || 4ull * h.base > size) return false;
    // Border links follow the ordinary ones, so the first border index plus their count is the
    // total. It is summed in 64 bits so that huge counts cannot wrap.
    const uint64_t links = uint64_t{h.firstBorderLink} + h.borderLinkCount;
    const struct {
        uint64_t start;
        uint64_t bytes;
    } sections[] = {
        {SectionStart(h, h.nodeOffset), 32ull * h.nodeCount},
        {SectionStart(h, h.linkOffset), 32ull * links},
        {SectionStart(h, h.vertexOffset), 16ull * h.vertexCount},
        {4ull * h.base + 4ull * h.vertexFlagOffset, 4ull * h.vertexCount},
        {SectionStart(h, h.vertexIndexOffset), 0},
        {SectionStart(h, h.linkIndexOffset), 0},
    };
    for (const auto& s : sections) {
        // The start is tested first so that the subtraction cannot wrap. In a file of 1000 bytes,
        // a section at 992 with one 32-byte node is refused, as only 8 bytes remain. The two index
        // tables are listed with 0 bytes, so only their start is checked here and IndexAt has to
        // check every read.
        if (s.start > size || s.bytes > size - s.start) return false;
    }
    // Nodes and links are read as floats and words in place, vertices as aligned vectors: a head
    // size that shifts a section off its alignment refuses the file (the copy is 32-byte aligned).
    return SectionStart(h, h.nodeOffset) % alignof(NAVI_MESH_NODE) == 0 &&
           SectionStart(h, h.linkOffset) % alignof(NAVI_MESH_LINK) == 0 &&
           SectionStart(h, h.vertexOffset) % alignof(TVector4) == 0;
}

uint8_t* NaviMeshView::Section(uint16_t offset64) const {
    return m_data + navi_mesh_detail::SectionStart(GetHeader(), offset64);
}

uint32_t NaviMeshView::IndexAt(uint16_t offset64, uint64_t index) const {
    const uint64_t at = navi_mesh_detail::SectionStart(GetHeader(), offset64) + 4 * index;
    // The table's length is not known from Validate, so each word is checked against the end of
    // the data; past it the answer is the "none" value 0xFFFFFFFF.
    if (at + 4 > m_size) return 0xFFFFFFFFu;
    uint32_t word;
    std::memcpy(&word, m_data + at, 4);
    return word;
}

uint32_t NaviMeshView::GetLinkCount() const {
    if (m_data == nullptr) return 0;
    // For data that passed Validate the 32-bit sum cannot wrap, because that many 32-byte links
    // fit into a 32-bit file size.
    return GetHeader().firstBorderLink + GetHeader().borderLinkCount;
}

NAVI_MESH_NODE* NaviMeshView::GetNode(uint32_t i) const {
    if (i >= GetNodeCount()) return nullptr;
    // The pointer leads into the mesh data itself, so a write through it is seen by every view of
    // the same bytes.
    return reinterpret_cast<NAVI_MESH_NODE*>(Section(GetHeader().nodeOffset)) + i;
}

NAVI_MESH_LINK* NaviMeshView::GetLink(uint32_t i) const {
    if (i >= GetLinkCount()) return nullptr;
    return reinterpret_cast<NAVI_MESH_LINK*>(Section(GetHeader().linkOffset)) + i;
}

TVector4* NaviMeshView::GetVertex(uint32_t i) const {
    if (i >= GetVertexCount()) return nullptr;
    return reinterpret_cast<TVector4*>(Section(GetHeader().vertexOffset)) + i;
}

uint32_t NaviMeshView::GetVertexFlags(uint32_t i) const {
    if (i >= GetVertexCount()) return 0;
    uint32_t word;
    // This section's offset counts 4-byte words, not 64-byte blocks, and its alignment is not part
    // of Validate, hence the byte copy.
    std::memcpy(&word, m_data + 4ull * GetHeader().base + 4ull * GetHeader().vertexFlagOffset + 4ull * i, 4);
    return word;
}

uint32_t NaviMeshView::GetNodeLink(const NAVI_MESH_NODE& node, uint32_t i) const {
    if (i >= node.linkCount) return 0xFFFFFFFFu;
    // The node names a run in the index table, and the word found there is the link's number. One
    // comparison covers both failures: a read past the data gives 0xFFFFFFFF, which is never below
    // the link count.
    const uint32_t link = IndexAt(GetHeader().linkIndexOffset, uint64_t{node.firstLink} + i);
    return link < GetLinkCount() ? link : 0xFFFFFFFFu;
}

uint32_t NaviMeshView::GetNodeCorner(const NAVI_MESH_NODE& node, uint32_t i) const {
    if (i >= node.cornerCount) return 0xFFFFFFFFu;
    // Works like GetNodeLink. GetVertex answers null for the "none" value, so callers can pass
    // this result straight on and test only the pointer.
    const uint32_t vertex = IndexAt(GetHeader().vertexIndexOffset, uint64_t{node.firstCorner} + i);
    return vertex < GetVertexCount() ? vertex : 0xFFFFFFFFu;
}

// Sends a vertical line through the position, so its height does not matter and a point far above
// or below the node still counts as inside. The test uses the triangle of the first three corners;
// if one cannot be read, the answer is false.
bool NaviMeshView::NodeContains(const NAVI_MESH_NODE& node, const TVector3& position) const {
    if (node.cornerCount < 3) return false;
    TVector3 corner[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const TVector4* v = GetVertex(GetNodeCorner(node, i));
        if (v == nullptr) return false;
        corner[i] = TVector3{v->x, v->y, v->z};
    }
    return LineHitsTriangle(position, TVector3{0.0f, 1.0f, 0.0f}, corner[0], corner[1], corner[2]);
}

void NaviMeshView::NodeHeightRange(const NAVI_MESH_NODE& node, float* low, float* high) const {
    // Starting from the centre gives a usable range, with low equal to high, even when no corner
    // can be read.
    float lo = node.centre[1], hi = node.centre[1];
    for (uint32_t i = 0; i < node.cornerCount; ++i) {
        const TVector4* v = GetVertex(GetNodeCorner(node, i));
        if (v == nullptr) continue;
        lo = v->y < lo ? v->y : lo;
        hi = v->y > hi ? v->y : hi;
    }
    if (low != nullptr) *low = lo;
    if (high != nullptr) *high = hi;
}

// ---- the resource ----

const NAVI_MESH_HEADER& CResNaviMesh::GetEmptyMesh() {
    return navi_mesh_detail::g_emptyMesh;
}

CResNaviMesh::CResNaviMesh(uint32_t nameHash)
    : CResBase(nameHash),
      m_pData(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(&navi_mesh_detail::g_emptyMesh))) {}

bool CResNaviMesh::IsLoaded() const {
    return m_pData != reinterpret_cast<const uint8_t*>(&navi_mesh_detail::g_emptyMesh);
}

uint32_t CResNaviMesh::GetHeaderWord() const {
    uint32_t word;
    std::memcpy(&word, m_pData, 4);
    return word;
}

uint32_t CResNaviMesh::GetDataSize() const {
    return reinterpret_cast<const NAVI_MESH_HEADER*>(m_pData)->dataSize;
}

// On success the resource works on its own copy, and the given buffer is freed to its area unless
// kResNotOwnedBit is set, so the caller must not use an owned buffer afterwards. On false the
// buffer has not been freed and stays with the caller. Data that is already loaded is not
// replaced.
bool CResNaviMesh::SetData(uint8_t areaId, void* data, uint32_t size) {
    char name[40];
    std::snprintf(name, sizeof(name), "navigation mesh 0x%08X", GetNameHash());
    if (data == nullptr || IsLoaded()) return false;
    if (size < 4 || std::memcmp(data, "NAVM", 4) != 0) {
        ReportBadData({name, 0, "header"}, "no \"NAVM\" magic in %u bytes", size);
        return false;
    }
    // Older versions and files whose sections leave the file are refused outright: a mesh that
    // reported failure must not be used as if loaded.
    if (!NaviMeshView::Validate(static_cast<const uint8_t*>(data), size)) {
        ReportBadData({name, 0, "header"}, "version or sections do not fit the %u bytes", size);
        return false;
    }
    // Rounded up to whole 32-byte blocks: 100 bytes become 128, and the last 28 are zeroed below
    // so that no stale memory follows the file.
    const uint32_t rounded = (size + 31u) & ~31u;
    auto* copy = static_cast<uint8_t*>(AllocateFromAllocator(rounded, areaId & kAreaIdMask, {32, 0}));
    if (copy == nullptr) return false;
    std::memcpy(copy, data, size);
    std::memset(copy + size, 0, rounded - size);
    m_pData = copy;
    m_size = size;
    m_allocatedSize = rounded;
    m_area = areaId;
    if ((areaId & kResNotOwnedBit) == 0) FreeToAllocator(data, areaId & kAreaIdMask);
    return true;
}

void CResNaviMesh::Release() {
    if (IsLoaded() && (m_area & kResNotOwnedBit) == 0) FreeToAllocator(m_pData, m_area & kAreaIdMask);
    // Back to the shared mesh, not null, so header reads keep working and SetData can accept data
    // again.
    m_pData = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(&navi_mesh_detail::g_emptyMesh));
    m_size = 0;
    m_allocatedSize = 0;
}

CResNaviMesh* RequestNaviMeshLoad(uint8_t heap, const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // The key comes from the file name alone; equal names in different folders therefore share one
    // key.
    return RequestResourceByKey<CResNaviMesh>(CalcNameHash(FindFileName(path)), path, nullptr,
                                              &ResLoadCallback<&navi_mesh_detail::SetupNaviMesh>, heap);
}

// ---- the property ----

CMapMeshNavi::~CMapMeshNavi() {
    FreeWorldCopy();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
}

void CMapMeshNavi::FreeWorldCopy() {
    if (m_pWorldCopy != nullptr && (m_worldCopyArea & kAreaNotOwned) == 0)
        FreeToAllocator(m_pWorldCopy, m_worldCopyArea & kAreaIdMask);
    m_pWorldCopy = nullptr;
}

void CMapMeshNavi::Detach() {
    m_pObject = nullptr;
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
    FreeWorldCopy();
}

void CMapMeshNavi::SetResource(CResNaviMesh* resource) {
    // Setting the resource already held changes nothing, so its reference count and the object's
    // copy stay as they are.
    if (resource == m_pResource) return;
    if (resource != nullptr) resource->AddRef();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = resource;
    // A copy of the old data never stands for the new resource (its size may differ).
    FreeWorldCopy();
}

bool CMapMeshNavi::SetWorldCopy(bool on) {
    m_worldCopyWanted = on ? 1 : 0;
    if (on) m_worldCopyArea = navi_mesh_detail::kWorldCopyArea;
    ApplyTransform();
    return true;
}

// Needs loaded data. A copy that already exists is kept as it stands, not refreshed from the
// resource.
bool CMapMeshNavi::MakeOwnCopy() {
    if (m_pResource == nullptr || !m_pResource->IsLoaded()) return false;
    if (m_pWorldCopy != nullptr) return true;
    const uint8_t area = m_pResource->GetArea() & kAreaIdMask;
    // Uses the resource's 32-byte alignment, because Validate checked only the offsets of the
    // sections; they are aligned in memory only if the block's start is.
    m_pWorldCopy = static_cast<uint8_t*>(AllocateFromAllocator(m_pResource->GetAllocatedSize(), area, {32, 0}));
    if (m_pWorldCopy == nullptr) return false;
    std::memcpy(m_pWorldCopy, m_pResource->GetData(), m_pResource->GetAllocatedSize());
    m_worldCopyArea = area;
    return true;
}

NaviMeshView CMapMeshNavi::GetView() const {
    if (m_pResource == nullptr || !m_pResource->IsLoaded()) return NaviMeshView();
    // The copy has the resource's layout, so the resource's size bounds it too.
    if (m_pWorldCopy != nullptr) return NaviMeshView(m_pWorldCopy, m_pResource->GetSize());
    return m_pResource->GetView();
}

void CMapMeshNavi::ApplyTransform() {
    if (m_pResource == nullptr || !m_pResource->IsLoaded()) return;
    // The copy is made on first need. A request made before the resource has loaded is only
    // remembered in m_worldCopyWanted and carried out by a later call.
    if (m_worldCopyWanted != 0 && m_pWorldCopy == nullptr) {
        m_pWorldCopy = static_cast<uint8_t*>(
            AllocateFromAllocator(m_pResource->GetAllocatedSize(), m_worldCopyArea & kAreaIdMask, {32, 0}));
        if (m_pWorldCopy != nullptr) std::memcpy(m_pWorldCopy, m_pResource->GetData(), m_pResource->GetAllocatedSize());
    }
    CObject* owner = GetObject();
    // Without an owner there is no matrix to apply, but a wanted copy has been made by now.
    if (owner == nullptr) return;
    const TMatrix34& w = owner->GetWorldMatrix();
    const NaviMeshView view = GetView();
    for (uint32_t i = 0; i < view.GetVertexCount(); ++i) {
        TVector4* v = view.GetVertex(i);
        const TVector3 p = TransformPointByMatrix34(w, TVector3{v->x, v->y, v->z});
        *v = TVector4{p.x, p.y, p.z, 1.0f};
    }
    // The centres go through the same matrix as the corners, since NodeHeightRange compares the
    // two; links are left as they are.
    for (uint32_t i = 0; i < view.GetNodeCount(); ++i) {
        NAVI_MESH_NODE* node = view.GetNode(i);
        const TVector3 c = TransformPointByMatrix34(w, TVector3{node->centre[0], node->centre[1], node->centre[2]});
        node->centre[0] = c.x;
        node->centre[1] = c.y;
        node->centre[2] = c.z;
    }
}

}  // namespace varo
