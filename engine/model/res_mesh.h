// CResMesh: the mesh resource over one "Q7MD" image read in place, plus its companion block of
// vertex and index data that becomes two device buffers. Set-up checks every section, index and
// range (in the file's own order) before it converts the other byte order, upgrades older files,
// looks up techniques and input layouts, converts render and sampler states to the draw context's
// numbering and builds the model's view of the mesh (MESH_RES_DATA); the companion is checked
// against every primitive before it is converted and handed to the device. The mesh binds bone
// names to a skeleton and texture names to a texture pack, and draws one primitive at a time.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/asset_header.h"
#include "engine/model/mesh_data.h"
#include "engine/model/anime/ref_loop_anime.h"  // TexTransform

namespace plat::gfx {
class Buffer;
}

namespace varo {

class CDrawContext;
class CResSkeleton;
class CResTexture;

// A material record of the file (16 bytes). One texture-coordinate transform entry belongs to
// each sampler group; the u16 at byte 14 is the material's first entry in the mesh's list.
struct MESH_MATERIAL_INFO {
    uint16_t matrixIndex = 0;
    uint16_t firstParam = 0;
    uint16_t firstRenderState = 0;
    uint16_t firstSamplerGroup = 0;
    uint8_t bucket = 0;  // draw bucket 0-63
    uint8_t mergeKey = 0;
    uint8_t paramCount = 0;  // at most 8
    uint8_t renderStateCount = 0;
    uint8_t uvTransformCount = 0;  // the sampler group count (only the first 12 are applied)
    uint8_t pad = 0;
    uint16_t firstUvTransform = 0;
};
static_assert(sizeof(MESH_MATERIAL_INFO) == 16);

// A named value of a material (12 bytes): the optional section whose count is the header's u16
// at 0x8C and whose position is the u16 at 0x8E (files without it have 0 there).
struct MESH_MATERIAL_FLOAT {
    uint16_t material = 0;  // the material's number in the file
    uint16_t pad = 0;
    uint32_t nameHash = 0;
    float value = 0.0f;
};
static_assert(sizeof(MESH_MATERIAL_FLOAT) == 12);

// A primitive record of the file (80 bytes).
struct MESH_FILE_PRIMITIVE {
    uint32_t vertexOffset;  // bytes into the vertex data
    uint32_t indexOffset;  // bytes into the index data
    uint32_t vertexCount;
    uint32_t indexCount;  // 0: drawn without indices
    uint32_t unused[8];
    uint32_t triangleCount;
    uint8_t lodMask;  // bit n: drawn at level n
    uint8_t pad[3];
    uint16_t nodeBone;  // bone reference placing the primitive
    uint16_t firstPalette;
    uint8_t paletteSize;  // bones; 0: not skinned
    uint8_t topology;  // 0-3
    uint8_t stride;
    uint8_t flags;  // kMeshPrimitive*
    uint8_t unused2[2];
    uint8_t decl;
    uint8_t material;
    uint8_t unused3[12];
};
static_assert(sizeof(MESH_FILE_PRIMITIVE) == 80);
inline constexpr uint8_t kMeshPrimitiveTwoMatrices = 0x01;  // palette holds current and previous
inline constexpr uint8_t kMeshPrimitive32BitIndices = 0x02;
inline constexpr uint8_t kMeshPrimitivePassExcludeA = 0x04;
inline constexpr uint8_t kMeshPrimitivePassExcludeB = 0x08;

// The model's view of a mesh's contents, built at set-up (tests may point a mesh at their own).
// Counts bound every array.
struct MESH_RES_DATA {
    uint16_t materialCount = 0;
    const uint32_t* materialNameHashes = nullptr;  // ascending, materialCount entries
    const uint16_t* materialIndex = nullptr;  // material number of each sorted position
    const MESH_MATERIAL_INFO* materials = nullptr;  // per material
    const TVector4* materialValues = nullptr;  // 8 vectors per material (the material's own values)
    uint16_t materialFloatCount = 0;
    const MESH_MATERIAL_FLOAT* materialFloats = nullptr;  // named values, any order
    uint16_t uvTransformCount = 0;
    const TexTransform* uvTransforms = nullptr;  // base entries
    uint16_t nodeCount = 0;
    const uint32_t* nodeNameHashes = nullptr;  // mesh nodes (primitive i is node i), in node order
    MESH_GEOMETRY geometry;  // primitives, declarations, vertex and index data, bones
};

// The value named `nameHash` of material `material` (its number in the file); false, leaving
// `value` alone, when the material has no value of that name.
bool FindMaterialFloat(const MESH_RES_DATA& data, uint16_t material, uint32_t nameHash, float* value);

// A texture slot: the texture found for the slot's name (one reference) and its index there.
struct MESH_TEXTURE_SLOT {
    CResTexture* texture;
    uint32_t lookup;
    uint32_t pad;
};

class CResMesh : public CResBase {
public:
    static constexpr uint16_t kHeaderSize = 160;
    static constexpr uint32_t kMaxSamplerSlots = 12;
    static constexpr uint8_t kSamplerStateNone = 0xFF;  // a converted pair that is never applied

    explicit CResMesh(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResMesh() override { Release(); }

    // The header's set-up: the image is kept (owned from `headerAllocatorId` unless bit 7 is set
    // or it is 0) and the extra block is taken from `extraAllocatorId`. A version above 104 is
    // refused and the image given back to an owning area (ids 1..127; `*givenBack` says so).
    // False, keeping nothing, for another tag, anything outside the image, or no extra block.
    bool SetupHeader(uint8_t headerAllocatorId, uint8_t extraAllocatorId, void* data, uint32_t size,
                     bool* givenBack = nullptr);
    // The load completion's shape: both blocks from the same area.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size, bool* givenBack = nullptr) {
        return SetupHeader(allocatorId, allocatorId & kAreaIdMask, data, size, givenBack);
    }
    // The companion's set-up (after the header): false for a missing or short block, one whose
    // vertex or index ranges do not hold every primitive, or a buffer the device refuses.
    bool SetupGpuData(uint8_t allocatorId, void* block, uint32_t size);
    bool HasGpuData() const { return m_companionReady != 0; }
    // The companion block came and was refused, or could not be read: the mesh will never have
    // its vertex data, so nothing waits for it.
    bool HasGpuDataFailed() const { return m_companionFailed != 0; }
    void MarkGpuDataFailed() { m_companionFailed = 1; }

    // Takes the skeleton when none is bound (one reference) and maps the bone names once it is
    // loaded: the bone reference count, or 0 (no bone references or not yet).
    uint16_t BindSkeleton(CResSkeleton* skeleton);
    // Takes the pack when none is bound and finds every slot's texture once the pack is not
    // loading (without a pack, in the global texture list): the number found.
    uint32_t BindTextures(CResTexture* pack);
    // The links a load request sets: replaces the bound one (one reference each), or sets it
    // only when none is bound.
    void LinkSkeleton(CResSkeleton* skeleton, bool onlyWhenNone);
    void LinkTexturePack(CResTexture* pack, bool onlyWhenNone);
    CResSkeleton* GetSkeleton() const { return m_pSkeleton; }
    CResTexture* GetTexturePack() const { return m_pTexturePack; }
    bool IsSkeletonBound() const { return m_skeletonBound != 0; }
    bool AreTexturesBound() const { return m_texturesBound != 0; }
    bool IsSkinned() const { return m_skinned != 0; }

    // Name lookups by bisection of the sorted indices: the index, or the count.
    uint16_t FindPrimitive(uint32_t nameHash) const;
    uint16_t FindMaterial(uint32_t nameHash) const;
    // The first primitive drawn with the material of that name hash; 0xFFFF when none.
    uint16_t FindPrimitiveByMaterial(uint32_t nameHash) const;
    // The technique id (shader effect) a primitive draws with: its vertex declaration's
    // technique; 0 when the mesh is not set up or the primitive is out of range.
    uint16_t GetPrimitiveTechniqueId(uint32_t primitive) const;
    // The shader program a primitive draws with (its vertex declaration's program index, for
    // CDrawContext::SetShader); 0 when the mesh is not set up or the primitive is out of range.
    uint16_t GetPrimitiveProgram(uint32_t primitive) const;
    uint16_t FindUvTransform(uint32_t nameHash) const;
    void MapPrimitives(const uint32_t* hashes, uint32_t count, uint16_t* out) const;
    void MapMaterials(const uint32_t* hashes, uint32_t count, uint16_t* out) const;
    void MapUvTransforms(const uint32_t* hashes, uint32_t count, uint16_t* out) const;
    // The head of vertex declaration `index` (8 bytes, then its elements), or null.
    const uint8_t* FindVertexDecl(uint32_t index) const;

    // 48 bytes of matrix per material into `matrices`; with `params`, 128 bytes per material,
    // zero-filled, then the material's vectors (at most 8).
    void CopyMaterialMatrices(void* matrices, void* params) const;
    // The 48-byte matrix of one material; false for a material past the count.
    bool CopyMaterialMatrix(uint32_t material, void* out) const;
    // 32 bytes per UV transform (rows {1,0,0,_}, {0,1,0,_} without the section).
    void CopyUvTransformDefaults(void* out) const;
    // 20 bytes per UV transform ((1, 1, 0, 0, 0) without the section).
    void CopyUvParamDefaults(void* out) const;

    // Binds the primitive's material textures: pixel slot i takes the texture of the slot its
    // i-th sampler group names (empty when that texture was not found). The count bound.
    uint32_t BindPrimitiveTextures(CDrawContext& context, uint32_t primitive) const;
    // Render states, then sampler overrides, then the draw. `stateMode` is the draw context's
    // state mode (2 forces blend states 21 and 22 under a material that sets only 20).
    void DrawPrimitive(CDrawContext& context, uint32_t primitive, uint8_t stateMode = 0) const;

    void Release() override;
    bool IsLoaded() const override { return m_pData != s_template.bytes; }
    uint32_t GetHeaderWord() const override { return LoadU32(m_pData); }
    uint32_t GetDataSize() const override { return uint32_t{LoadU16(m_pData + 4)} + LoadU32(m_pData + 12); }
    uint32_t GetGpuSize() const override { return LoadU32(m_pData + 0x50) + LoadU32(m_pData + 0x54); }

    // Counts and records (indices below their counts).
    uint16_t GetPrimitiveCount() const { return LoadU16(m_pData + 0x20); }
    uint16_t GetMaterialCount() const { return LoadU16(m_pData + 0x22); }
    uint16_t GetBoneCount() const { return LoadU16(m_pData + 0x24); }
    uint8_t GetDeclCount() const { return m_pData[0x26]; }
    uint8_t GetTextureSlotCount() const { return m_pData[0x27]; }
    uint8_t GetTechniqueCount() const { return m_pData[0x28]; }
    uint16_t GetUvTransformCount() const { return LoadU16(m_pData + 0x2A); }
    uint16_t GetVersion() const { return LoadU16(m_pData + 6); }
    const MESH_FILE_PRIMITIVE& GetPrimitive(uint32_t i) const { return Section<MESH_FILE_PRIMITIVE>(0x60)[i]; }
    const MESH_MATERIAL_INFO& GetMaterial(uint32_t i) const { return Section<MESH_MATERIAL_INFO>(0x64)[i]; }
    // A converted render-state pair {draw-context index (0: not applied), value}.
    const uint8_t* GetRenderStatePair(uint32_t i) const { return Section<uint8_t>(0x6C) + 2u * i; }
    const uint8_t* GetSamplerStatePair(uint32_t i) const { return Section<uint8_t>(0x6E) + 2u * i; }
    const uint8_t* GetSamplerGroup(uint32_t i) const { return Section<uint8_t>(0x68) + 6u * i; }
    uint16_t GetBoneMap(uint32_t i) const { return m_pBoneMap[i]; }
    uint16_t GetTechniqueId(uint32_t i) const { return m_pTechniqueIds[i]; }
    uint16_t GetInputLayoutId(uint32_t i) const { return m_pInputLayoutIds[i]; }
    const MESH_TEXTURE_SLOT& GetTextureSlot(uint32_t i) const { return m_pTextureSlots[i]; }
    // The name hash of texture slot i (below GetTextureSlotCount), as the file names it.
    uint32_t GetTextureSlotName(uint32_t i) const { return Section<uint32_t>(0x76)[i]; }
    plat::gfx::Buffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    plat::gfx::Buffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    const uint8_t* GetData() const { return m_pData; }

    const MESH_RES_DATA* GetMeshData() const { return m_pMeshData; }
    // The model's view: set by the header's set-up; tests may point it at their own.
    const MESH_RES_DATA* m_pMeshData = nullptr;

    // The technique of a name that the shader library does not know ("Error").
    static uint16_t GetDefaultTechniqueId();

private:
    template <class T>
    const T* Section(uint32_t field) const {
        return reinterpret_cast<const T*>(m_pData + 4u * LoadU16(m_pData + 10) + 4u * LoadU16(m_pData + field));
    }
    bool MakeExtraBlock(uint8_t allocatorId);
    void LookUpTechniques();
    void BuildView();
    void FillViewBindMatrices();

    static inline AssetDefaultImage<kHeaderSize> s_template{kTagQ7MD};

    uint8_t m_headerAllocatorId = 0;
    uint8_t m_companionReady = 0;
    uint8_t m_companionFailed = 0;
    uint8_t* m_pData = s_template.bytes;
    plat::gfx::Buffer* m_pVertexBuffer = nullptr;
    plat::gfx::Buffer* m_pIndexBuffer = nullptr;
    uint8_t* m_pCompanion = nullptr;
    MESH_TEXTURE_SLOT* m_pTextureSlots = nullptr;
    uint16_t* m_pBoneMap = nullptr;
    uint16_t* m_pTechniqueIds = nullptr;
    uint16_t* m_pInputLayoutIds = nullptr;
    CResSkeleton* m_pSkeleton = nullptr;
    CResTexture* m_pTexturePack = nullptr;
    uint8_t m_extraAllocatorId = 0;
    uint8_t m_companionAllocatorId = 0;
    uint8_t m_skeletonBound = 0;
    uint8_t m_texturesBound = 0;
    uint8_t m_skinned = 0;
    void* m_pExtra = nullptr;
    MESH_RES_DATA m_view;
    TMatrix34* m_pViewBindMatrices = nullptr;  // in the extra block
};

}  // namespace varo
