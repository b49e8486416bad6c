// Navigation meshes: "NAVM" files of walkable cells (nodes) with their corner vertices and the
// links between neighbouring cells. CResNaviMesh holds one file (a 32-byte aligned copy);
// CMapMeshNavi attaches one to a map object and can move a private world copy of it into the
// object's placement. Every section a file names is checked against the file's bytes when it is
// loaded, so the accessors of a loaded mesh never read outside it; index lists and link numbers
// are checked where they are followed.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace varo {

// The 96-byte head (little-endian).
struct NAVI_MESH_HEADER {
    char magic[4];  // "NAVM"
    uint16_t headerSize;  // 96
    uint16_t version;  // 102 or more
    uint8_t byteOrder;  // 0
    uint8_t emptyByte;  // 1 in the empty mesh
    uint16_t base;  // head size in 4-byte units; section offsets count from base x 4
    uint32_t dataSize;
    uint8_t reserved0[24];
    uint32_t vertexCount;
    uint32_t nodeCount;
    uint32_t firstBorderLink;  // the border links are the last links of the section
    uint32_t borderLinkCount;
    uint8_t reserved1[6];
    uint16_t vertexIndexOffset;  // in 64-byte units
    uint16_t linkIndexOffset;
    uint16_t nodeOffset;
    uint16_t linkOffset;
    uint16_t vertexOffset;
    uint8_t reserved2[4];
    uint16_t vertexFlagOffset;  // in 4-byte units
    uint8_t reserved3[18];
};
static_assert(sizeof(NAVI_MESH_HEADER) == 96);

struct NAVI_MESH_NODE {
    float centre[3];
    float radiusSq;  // of the cell around its centre
    uint32_t firstCorner;  // in the vertex index list
    uint32_t firstLink;  // in the link index list
    uint16_t linkCount;
    uint8_t cornerCount;
    uint8_t pad0;
    uint8_t sideBits;  // bit i: the neighbour across link i is the link's node B
    uint8_t attribute;  // the data's own meaning, returned by the attribute queries
    uint8_t pad1[2];
};
static_assert(sizeof(NAVI_MESH_NODE) == 32);

inline constexpr uint16_t kNaviLinkBorder = 2;
inline constexpr uint8_t kNaviLinkRestrictA = 0x01;  // restricted toward node A
inline constexpr uint8_t kNaviLinkRestrictB = 0x02;  // restricted toward node B
inline constexpr uint8_t kNaviLinkFlag7 = 0x80;  // only searches with flag bit 7

struct NAVI_MESH_LINK {
    uint32_t nodeA;
    uint32_t nodeB;
    uint32_t edge[2];  // vertices of the shared edge
    float value;  // cost; 0 closes the link; restricted links: the height that lets an agent pass
    uint8_t flags;
    uint8_t pad0;
    uint16_t type;  // kNaviLinkBorder: into another mesh
    uint16_t borderSlot;  // connection entry 0-7 for border links
    uint8_t pad1[6];
};
static_assert(sizeof(NAVI_MESH_LINK) == 32);

inline constexpr uint16_t kNaviMeshMinVersion = 102;

// The whole line through `origin` along `direction` (both ways) against the triangle; no division.
bool LineHitsTriangle(const TVector3& origin, const TVector3& direction, const TVector3& a, const TVector3& b,
                      const TVector3& c);

// The segment from `start` to start + direction against the triangle, either winding.
bool SegmentHitsTriangle(const TVector3& start, const TVector3& direction, const TVector3& a, const TVector3& b,
                         const TVector3& c);
// The closest distance between segments a0-a1 and b0-b1; when given, the closest points on each
// and their difference (point on A minus point on B). Degenerate segments count as points.
float SegmentSegmentDistance(const TVector3& a0, const TVector3& a1, const TVector3& b0, const TVector3& b1,
                             TVector3* outDifference, TVector3* outOnA, TVector3* outOnB);

// A checked view of a mesh image (the resource's data or a world copy: both have one layout).
class NaviMeshView {
public:
    NaviMeshView() = default;
    NaviMeshView(uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

    // The file's sections all lie inside `size` bytes and the head is one we read.
    static bool Validate(const uint8_t* data, uint32_t size);

    bool IsValid() const { return m_data != nullptr; }
    uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }
    const NAVI_MESH_HEADER& GetHeader() const { return *reinterpret_cast<const NAVI_MESH_HEADER*>(m_data); }
    uint32_t GetNodeCount() const { return m_data != nullptr ? GetHeader().nodeCount : 0; }
    uint32_t GetVertexCount() const { return m_data != nullptr ? GetHeader().vertexCount : 0; }
    uint32_t GetLinkCount() const;
    NAVI_MESH_NODE* GetNode(uint32_t i) const;
    NAVI_MESH_LINK* GetLink(uint32_t i) const;
    TVector4* GetVertex(uint32_t i) const;
    uint32_t GetVertexFlags(uint32_t i) const;
    // Link number of the node's link `i` (0xFFFFFFFF when out of the file or the section).
    uint32_t GetNodeLink(const NAVI_MESH_NODE& node, uint32_t i) const;
    // Vertex number of the node's corner `i` (0xFFFFFFFF when out of the file or the section).
    uint32_t GetNodeCorner(const NAVI_MESH_NODE& node, uint32_t i) const;
    // The vertical line through `position` crosses the triangle of the node's first three corners.
    bool NodeContains(const NAVI_MESH_NODE& node, const TVector3& position) const;
    // Lowest and highest y of the node's centre and corners.
    void NodeHeightRange(const NAVI_MESH_NODE& node, float* low, float* high) const;

private:
    uint8_t* Section(uint16_t offset64) const;
    uint32_t IndexAt(uint16_t offset64, uint64_t index) const;

    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};

class CResNaviMesh : public CResBase {
public:
    explicit CResNaviMesh(uint32_t nameHash = 0);
    ~CResNaviMesh() override { Release(); }

    // Takes a file: false (nothing kept, the file left to the caller) for another magic, a
    // version below 102, sections outside the file or no memory. Otherwise the file is copied
    // into a 32-byte aligned block of the area rounded up to 32 bytes, and the file's buffer is
    // freed to the area (unless bit 7 marks it not owned).
    bool SetData(uint8_t areaId, void* data, uint32_t size);
    // Frees the copy (unless bit 7 of the area marks it not owned); back to the empty mesh.
    void Release() override;
    bool IsLoaded() const override;
    uint32_t GetHeaderWord() const override;
    uint32_t GetDataSize() const override;

    NaviMeshView GetView() const { return IsLoaded() ? NaviMeshView(m_pData, m_size) : NaviMeshView(); }
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetAllocatedSize() const { return m_allocatedSize; }
    uint8_t GetArea() const { return m_area; }
    // The option word requests set (2048 by the model controller).
    uint32_t m_option = 0;

    static const NAVI_MESH_HEADER& GetEmptyMesh();

private:
    uint8_t* m_pData;
    uint32_t m_size = 0;  // of the file
    uint32_t m_allocatedSize = 0;
    uint8_t m_area = 0;
};

// The navigation mesh of a path, got or made under the file name's hash; a new one is queued on
// the memory area `heap`. Null for an empty path or a full list.
CResNaviMesh* RequestNaviMeshLoad(uint8_t heap, const char* path);

// The property giving a map object its navigation mesh.
class CMapMeshNavi : public TAddPropertyCreator<CMapMeshNavi, CProperty> {
public:
    ~CMapMeshNavi() override;
    // Drops the owner and the resource reference; frees the world copy.
    void Detach() override;

    // Takes a reference on the resource (the previous one is let go).
    void SetResource(CResNaviMesh* resource);
    CResNaviMesh* GetResource() const { return m_pResource; }
    // Stores the flag; when set the copy lives in area 19. Then applies the transform. True.
    bool SetWorldCopy(bool on);
    // Makes the world copy when wanted, then moves every vertex and node centre by the owner's
    // world matrix (the resource's own data without a copy). Nothing without a resource.
    void ApplyTransform();
    // The world copy when one exists, else the resource's data.
    NaviMeshView GetView() const;

    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool on) { m_enabled = on ? 1 : 0; }
    // Gives the property its own copy of the resource's data (in the resource's area) when it has
    // none, so that run-time link state written by the navigation manager never reaches a
    // resource other pieces share. False when there is no loaded resource or no memory.
    bool MakeOwnCopy();

private:
    void FreeWorldCopy();

    CResNaviMesh* m_pResource = nullptr;
    uint8_t m_enabled = 1;
    uint8_t m_worldCopyWanted = 0;
    uint8_t* m_pWorldCopy = nullptr;
    uint8_t m_worldCopyArea = 0;
    friend struct MapMeshNaviPeek;  // read accessors only tests use
};

}  // namespace varo
