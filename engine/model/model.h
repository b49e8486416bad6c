// gmdCObjModel, the model instance a model object embeds: skeleton binding, the local pose and bone
// matrices, the placement matrix and the mesh parts with their material buffers and texture-
// coordinate transforms. This is the part of the model that custom parameters read and write; the
// model subsystem grows it. Buffers come from the model's memory area and go with the model; a
// part's arrays exist only while its mesh is bound, and every index is checked against its count.
#pragma once

#include <cstdint>

#include "engine/file/res_raw_data.h"
#include "engine/foundation/math_types.h"
#include "engine/model/bone_pose.h"
#include "engine/model/mesh_data.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"

namespace varo {

struct MESH_PART_GPU;
struct MESH_ATTACHMENT;
struct MESH_MATERIAL_CONSTANTS;
struct MESH_TEX_ANIME_STATE;
struct MESH_INSTANCED_DRAW;
struct MESH_INSTANCE_PARAMS;

// A built texture-coordinate transform: a 2x3 matrix in two rows of four floats.
struct UV_TRANSFORM {
    float m[2][4] = {};
};
static_assert(sizeof(UV_TRANSFORM) == 32);

// Builds a texture-coordinate transform: scales inverted (a zero scale gives a zero row), the
// rotation about the texture's corner, and V measured from the other edge.
void MakeUvTransform(UV_TRANSFORM* out, float scaleU, float scaleV, float rotation, float offsetU,
                     float offsetV);

inline constexpr uint32_t kMaterialParamVectors = 8;  // parameter vectors per material
inline constexpr uint8_t kMaxMeshParts = 8;

class CDrawContext;
class CResPack;
class CResTexture;
struct TEXTURE_SLICE_INFO;
class CTextureView;

// A draw callback of a mesh slot: drawn in place of the primitive its key names (low 16 bits);
// a slot holds at most kMeshDrawCallbacks.
struct MESH_DRAW_CALLBACK {
    void (*draw)(void* user, CDrawContext& context) = nullptr;
    void* user = nullptr;
    uint32_t key = 0;  // high 16 bits: the drawer's program; low 16 bits: the primitive
};
inline constexpr uint32_t kMeshDrawCallbacks = 4;

// One mesh slot of a model.
struct MESH_PART_INFO {
    CResMesh* m_pMesh = nullptr;
    // Material data present: both a count and a pointer (taken from the mesh when bound).
    uint16_t m_materialCount = 0;
    const MESH_MATERIAL_INFO* m_pMaterialInfo = nullptr;
    TVector4* m_pMaterialParams = nullptr;  // 8 vectors per material, made on demand
    TVector4* m_pMaterialBase = nullptr;  // the material values as loaded, made on demand
    TMatrix34* m_pMaterialMatrices = nullptr;  // per material, made with the parameters
    uint8_t m_flags = 0;  // kPartUvTransformsReady
    uint16_t m_uvTransformCount = 0;
    TexTransform* m_pUvParams = nullptr;  // base transform entries
    UV_TRANSFORM* m_pUvTransforms = nullptr;  // live transforms
    uint16_t m_nodeCount = 0;
    uint32_t* m_pVisibleBits = nullptr;  // one bit per mesh node (= primitive), set = visible

    // Instance state of the part's primitives (made by BindMeshPart, sized by the primitive count).
    uint32_t m_primitiveCount = 0;
    uint32_t m_bitWords = 0;  // words of each bit set below
    uint32_t* m_pPrevVisibleBits = nullptr;
    uint32_t* m_pWrittenBits = nullptr;  // skinned vertices written this frame
    uint32_t* m_pPrevWrittenBits = nullptr;
    uint16_t* m_pBoneRemap = nullptr;  // model bone of each mesh bone (0xFFFF: none)
    uint16_t m_remapCount = 0;
    TMatrix34* m_pPrimitiveMatrices = nullptr;  // per primitive, from the pose
    const TMatrix34* m_pOverrideMatrices = nullptr;  // per primitive when set (not owned)
    MATERIAL_TABLE_ENTRY* m_pMaterialTable = nullptr;  // the part's own copy (references held)
    uint16_t m_materialTableCount = 0;
    UV_TRANSFORM* m_pPrevUvTransforms = nullptr;
    TVector4* m_pExtraVectors = nullptr;  // not owned
    uint16_t m_extraVectorCount = 0;
    TVector4* m_pFrameExtraVectors = nullptr;  // frame-area copy of the last refresh
    MESH_PART_GPU* m_pGpu = nullptr;  // skinning buffers, bone blocks, batches, primitive data

    // Buffers made on request (mesh_slot_buffers.h); given back with the part's data.
    uint8_t** m_ppOverrideBlocks = nullptr;  // per primitive, null where none was made
    MESH_ATTACHMENT* m_pAttachments = nullptr;  // kMeshAttachmentCount entries
    MESH_MATERIAL_CONSTANTS* m_pMaterialConstants = nullptr;
    uint32_t* m_pMaterialConstantMask = nullptr;  // (primitive count - 1) / 32 + 1 words
    uint16_t m_materialConstantCount = 0;
    MESH_TEX_ANIME_STATE* m_pTexAnimeStates = nullptr;
    uint16_t m_texAnimeStateCount = 0;
    MESH_INSTANCED_DRAW* m_pInstanced = nullptr;
    uint16_t m_instancedCount = 0;
    uint16_t m_instanceCount = 0;
    TMatrix34* m_pInstanceMatrices = nullptr;  // the instances' matrices, then their CPU copy
    MESH_INSTANCE_PARAMS* m_pInstanceParams = nullptr;  // per-primitive parameter words, on request

    // Placement (UpdatePartBounds): the part matrix as four rows (column vectors, translation in
    // column 3, row 3 = (0, 0, 0, 1)), the part box in model space, the bounds scale (0: not given
    // yet).
    TMatrix44 m_world{};
    TVector3 m_boxMin{0, 0, 0};
    TVector3 m_boxMax{0, 0, 0};
    float m_scale = 0.0f;

    MESH_DRAW_CALLBACK m_drawCallbacks[kMeshDrawCallbacks];
    uint8_t m_drawCallbackCount = 0;

    // Instance bookkeeping of the built slot: the material bit mask (bit n: some material carries
    // bit index n), the instance base taken from the global counter, the centre bone ("c_c1" of a
    // skinned slot, else out of range) and the record count of the last instanced upload.
    uint64_t m_materialBitMask = 0;
    uint16_t m_instanceBase = 0;
    uint16_t m_centreBone = 0xFFFF;
    uint16_t m_uploadedRecordCount = 0;
};
inline constexpr uint8_t kPartUvTransformsReady = 0x10;

// The switch that, with a mesh's CPU-skinning flag, makes BindMeshPart skin on the CPU.
extern uint8_t CpuSkinningEnabled;

// The model's mesh groups: keys ascending, each with the position its chain links to (a mesh's
// level-of-detail variant links on towards the mesh it stands for); kMeshGroupEnd ends a chain.
// The arrays belong to whoever sets them and outlive the model's use of them.
struct MODEL_MESH_GROUPS {
    static constexpr uint16_t kMeshGroupEnd = 0xFFFF;
    const uint32_t* keys = nullptr;
    const uint16_t* links = nullptr;
    uint16_t count = 0;
};

// The configured box of a model: centre and full edge lengths, model space.
struct MODEL_BOX {
    TVector3 centre{0, 0, 0};
    TVector3 size{0, 0, 0};
};

// Format codes of DecodeVertexAttribute / EncodeVertexAttribute: 1-4 f32, 5-8 u8 as integers,
// 9-12 u8 / 255, 13-16 u16 / 65535, 17-20 s16 / 32767; other codes are ignored.
void DecodeVertexAttribute(float out[4], const void* source, uint32_t format);
void EncodeVertexAttribute(void* destination, const float value[4], uint32_t format, uint32_t byteCount);

class gmdCObjModel;

// The model's name hook: whether a mesh part answers to a name that is neither its own nor its
// node's (names its owner gives the part besides). The context is the owner's, passed back as set.
using ModelNameHookFn = bool (*)(const gmdCObjModel& model, uint8_t slot, uint16_t part, uint32_t nameHash,
                                 void* context);

class gmdCObjModel {
public:
    explicit gmdCObjModel(uint8_t allocatorId = 0) : m_allocatorId(allocatorId) {}
    ~gmdCObjModel();
    gmdCObjModel(const gmdCObjModel&) = delete;
    gmdCObjModel& operator=(const gmdCObjModel&) = delete;

    // ---- the model's life (model_instance.cpp) ----
    // Releases a previous build, takes the slots and thresholds (a LOD count n > 0 gives
    // min(n - 1, 7) thresholds of 10, 20, ...), references the object resource and marks it
    // pending, stores the box and binds the skeleton.
    bool Create(uint8_t allocatorId, uint8_t bufferAllocatorId, uint8_t slotCount, CResSkeleton* skeleton,
                CResPack* objectResource, uint32_t lodCount, const MODEL_BOX* box);
    // Same bone count: moves the reference and keeps the own pose. Otherwise drops the own blocks
    // and the old skeleton; the bone count is the new one's once it is loaded (0 before).
    bool SetSkeleton(CResSkeleton* skeleton);
    // Binds a mesh to a slot and builds the slot when the mesh, its texture and its skeleton are
    // ready. A mesh that is not loaded yet sets the slot's missing bit and succeeds; a texture
    // still loading or failed, or a skeleton that cannot be bound, sets it and fails. A null mesh
    // empties the slot. Slots at or past the slot count are ignored (false).
    bool SetMesh(uint8_t slot, CResMesh* mesh);
    // Drops every reference and buffer and returns the model to its initial state.
    void Release();
    // Releases every slot's part and mesh reference; the missing mask is cleared.
    void ReleaseMeshes();
    // Own flag bytes: both arrays from the skeleton's bone flags.
    bool ResetBoneFlags();
    // The slot's material matrix buffers made again and filled from the mesh.
    bool ResetMeshPose(uint8_t slot);
    // The slot's UV-transform arrays and parameters made for the mesh and filled with its defaults.
    bool ResetMeshMaterialParams(uint8_t slot);
    // Texture-coordinate transform `index` of the part takes `parameters` (the part's arrays made
    // from the mesh's defaults first) and is rebuilt at once. False for a part without
    // transforms or an index past them.
    bool SetUvTransform(uint8_t part, uint16_t index, const TexTransform& parameters);
    // The part's transform of a material (its first), or of a transform name; 0xFFFF when the
    // mesh has none.
    uint16_t FindMaterialUvTransform(uint8_t part, uint32_t materialHash) const;
    uint16_t FindNamedUvTransform(uint8_t part, uint32_t nameHash) const;
    // The named value `nameHash` of the part's material `materialHash`; false, leaving `value`
    // alone, when the part, the material or the value is not there.
    bool FindMaterialFloat(uint8_t part, uint32_t materialHash, uint32_t nameHash, float* value) const;
    // Slot 0xFFFF: the answer of the last slot whose mesh has the primitive.
    bool IsMeshVisible(uint32_t primitiveHash, uint16_t slot) const;
    // The model's bounding box from the loaded slots and the configured box (model space).
    void UpdateBounds() { UpdateModelBounds(); }
    // The level of detail for a view depth: the number of leading thresholds the depth reaches.
    uint8_t ChooseLodIndex(float depth) const;
    // A mesh is usable by the model: not loading and its geometry present.
    bool IsSlotMeshReady(uint8_t slot) const { return GetPartGeometry(slot) != nullptr; }
    bool IsSlotBuilt(uint8_t slot) const {
        return slot < m_meshPartCount && m_meshParts[slot].m_pGpu != nullptr;
    }
    uint8_t GetSlotCount() const { return m_meshPartCount; }
    CResPack* GetObjectResource() const { return m_pObjectResource; }
    CResTexture* GetTexture() const { return m_pTexture; }
    // Makes `texture` the model's texture: a reference taken, the previous one's dropped.
    void SetTexture(CResTexture* texture);
    // A material that draws another texture than its mesh's: texture `index` of `pack` is bound at
    // pixel slot 0 for every primitive of part `part` that uses the material. The entries hold no
    // reference: whoever sets one keeps the pack alive until it clears it (a null pack clears the
    // entry). False for a material the part lacks or a full table.
    bool SetMaterialTextureOverride(uint8_t part, uint32_t materialHash, const CResTexture* pack, uint16_t index);
    void ClearMaterialTextureOverrides();
    // The model texture named `textureName` (the first texture slot of part 0's mesh with that
    // name) drawn as texture `index` of `pack` instead: every material of part 0 that samples the
    // slot first takes the pack's texture, and each such entry holds one reference on the pack
    // until it is replaced or cleared or the model is released. The number of materials changed
    // (0 for a name the mesh lacks, a pack without that index, or a full table).
    uint32_t ReplaceTextureByName(uint32_t textureName, CResTexture* pack, uint16_t index);
    // The materials that sample that slot draw the mesh's own texture again (their entries
    // cleared, their references given back); the number of such materials.
    uint32_t RestoreTextureByName(uint32_t textureName);
    // The texture that replaces the material's for primitive `primitive` of part `part`, or null.
    const CTextureView* FindMaterialTextureOverride(uint8_t part, uint32_t primitive) const;
    // The slice information of the texture a node is drawn with: the first primitive of the part
    // placed on mesh bone `node`, its material's first sampled texture slot (or the material's
    // texture override), that texture's atlas entry. False when the part is not ready, no
    // primitive sits on the node, or its texture carries no slice information.
    bool GetNodeSliceInfo(uint8_t part, uint16_t node, TEXTURE_SLICE_INFO* out) const;
    // The node's current x and y scale: the scale of the model bone mesh bone `node` places, from
    // the model's local pose (the skeleton's bind pose before the model has one). False, with
    // nothing written, when the part is not ready or the node has no model bone.
    bool GetNodeScale(uint8_t part, float* x, float* y, uint16_t node) const;
    // Binds the slot's mesh without building it (its visibility bits only); a null mesh empties
    // the slot. The render-side building (BindMeshPart) calls it.
    bool AttachMesh(uint8_t part, CResMesh* mesh);

    // Bone number of the bone named `hash` (bisection of the skeleton's sorted names), else
    // `notFound`.
    uint16_t FindBoneIndex(uint32_t hash, uint16_t notFound = 0xFFFF) const;
    // Gives the model its own pose block for the bone count (with the second pose when asked)
    // and copies the skeleton's bind pose and bind matrices into it; the weights are cleared.
    // False without bones or memory (the previous state stays).
    bool ResetPose(uint32_t withSecondPose = 0);
    // Moves one bone against its parent: its local translation becomes `translation` (the model's
    // own pose made first when it has none) and the model-space matrices of the bone and its
    // descendants follow at once, so GetBoneModelMatrix reads the move before the next pose pass.
    // False for a bone the model does not have or when no pose can be made.
    bool SetBoneLocalTranslation(uint16_t bone, const TVector3& translation);
    // The same for the bone's local rotation (a quaternion x, y, z, w).
    bool SetBoneLocalRotation(uint16_t bone, const TVector4& rotation);
    // Sets or clears the node's visibility bit in every part whose mesh has the node.
    void SetMeshVisible(uint32_t nodeHash, bool visible);
    // Installs the name hook (null: no part answers to other names); Release removes it.
    void SetNameHook(ModelNameHookFn hook, void* context) {
        m_nameHook = hook;
        m_pNameHookContext = hook != nullptr ? context : nullptr;
    }
    // True when the name hook accepts the name for part `part` of slot `slot`; false without one.
    bool AcceptsPartName(uint8_t slot, uint16_t part, uint32_t nameHash) const {
        return m_nameHook != nullptr && m_nameHook(*this, slot, part, nameHash, m_pNameHookContext);
    }
    // The node's visibility in part `part` (false when the part or node does not exist).
    bool IsMeshVisible(uint8_t part, uint32_t nodeHash) const;
    // True while the object resource, the skeleton or the texture loads, the object resource is
    // pending, or a slot is missing.
    bool IsBusy() const;
    // Makes the part's material parameter buffer and base copy from the mesh's material values.
    bool MakeMaterialBuffers(uint8_t part);
    // Makes the part's base and live texture-coordinate transform arrays from the mesh.
    bool PrepareTransformArrays(uint8_t part);

    // ---- mesh parts on the GPU (bounds, skinning, batches, per-frame copies) ----
    // Binds `mesh` to slot `part` once it, the skeleton and the material data are ready: tables,
    // bone remap, CPU skinning or bone-matrix blocks, scale, matrices, bounds, batches. False
    // while something is not ready (merge-pending bit kept) and after releasing the part's data
    // when the mesh is refused or a block cannot be made.
    bool BindMeshPart(uint8_t part, CResMesh* mesh);
    bool UpdatePartBounds(uint8_t part);
    void UpdateModelBounds();
    // Queues the model box as an occluder with the predicate of this frame into pass `passIndex`.
    void SubmitVisibilityBox(uint8_t passIndex);
    void ReacquireMatrixCache(uint32_t key);
    void CopyPrimitiveMatrices(uint8_t part);
    void RefreshModelFrame(uint8_t frameAreaId);
    void RefreshBatchFrame();
    void InitPrimitiveVisibility(uint8_t part);
    bool CopyPartMaterials(uint8_t part);
    bool ResetPoseToBind();
    // Sprite size (x, y) of a primitive from its bone matrix's first two axis lengths.
    bool GetSpriteSize(uint8_t part, uint32_t primitive, float* outWidth, float* outHeight) const;
    void UpdateUvTransforms();
    void RefreshPartData();
    // Frees everything BindMeshPart made for the part (the mesh stays bound).
    void ReleasePartData(uint8_t part);
    // The part's mesh geometry when its mesh is ready, else null.
    const MESH_GEOMETRY* GetPartGeometry(uint8_t part) const;
    // The bytes of one vertex as the sliced draw lays it out: the position widened to four floats
    // (16 bytes), every other element at its format's size; 0 for a declaration index outside the
    // mesh.
    static uint32_t SlicedVertexStride(const MESH_GEOMETRY& geometry, uint16_t declIndex);
    // Writes the vertices of primitive `primitive` of part `part` into `buffer` in that layout, in
    // vertex order (no index data), for the nine-slice draw whose shader maps their texture
    // coordinates. The bytes written; 0 when the part, primitive or its declaration is missing,
    // a vertex lies outside the mesh's vertex data, or they do not fit in `capacity`.
    uint32_t BuildSlicedVertices(uint8_t part, void* buffer, uint32_t capacity, uint32_t primitive) const;
    CResSkeleton* GetSkeleton() const { return m_pSkeleton; }
    TMatrix34* GetPrevBoneMatrices() { return m_pPrevBoneMatrices; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    // Model-area blocks for the render-side code (16-byte aligned; null on failure).
    void* AllocModelBlock(uint64_t size) { return Alloc(size); }
    void FreeModelBlock(void* block) { Free(block); }

    // The material number of `hash` in the part's mesh, or -1.
    int32_t FindMaterial(uint8_t part, uint32_t hash) const;
    MESH_PART_INFO* GetPart(uint8_t part) { return part < m_meshPartCount ? &m_meshParts[part] : nullptr; }
    const MESH_PART_INFO* GetPart(uint8_t part) const {
        return part < m_meshPartCount ? &m_meshParts[part] : nullptr;
    }
    uint8_t GetMeshPartCount() const { return m_meshPartCount; }
    uint16_t GetBoneCount() const { return m_boneCount; }
    bool IsPoseReady() const { return (m_poseFlags & 1) != 0; }
    // Per-bone arrays; null until the pose is made (the model's own block). Without an own
    // block the pose is the skeleton's bind pose, read through the skeleton.
    BONE_POSE* GetLocalPose() { return m_pLocalPose; }
    BONE_POSE* GetSecondPose() { return m_pSecondPose; }
    TMatrix34* GetBoneMatrices() { return m_pBoneMatrices; }
    // The bone's model-space matrix into `out`: its current matrix in the model's own pose, else
    // the bound skeleton's bind pose (where a model nothing has posed stands: a map's points, for
    // one). False for a bone the model does not have.
    bool GetBoneModelMatrix(uint16_t bone, TMatrix34& out) const;
    float* GetBoneWeights() { return m_pWeights; }
    uint8_t* GetBoneFlags() { return m_pBoneFlags; }
    uint8_t* GetPrevBoneFlags() { return m_pPrevBoneFlags; }
    bool HasOwnBoneFlags() const { return (m_poseFlags & 2) != 0; }

    // Level-of-detail switch distances: copies at most the model's level count, makes the number
    // copied the level count and lowers the current level to it when above. Returns that number.
    // `distances` need not be aligned.
    uint8_t SetLodDistances(const void* distances, uint32_t count);
    static constexpr uint8_t kMaxLodLevels = 8;
    float m_lodDistances[kMaxLodLevels] = {};
    uint8_t m_lodLevelCount = 0;  // threshold count (0-7)
    uint8_t m_lodLevel = 0;  // the level selected now

    // The placement of the model as a whole (rows 0-2 from the object, row 3 (0, 0, 0, 1)) and
    // last frame's (the same as the current one on the first frame).
    TMatrix44 m_worldMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    TMatrix44 m_prevWorldMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    uint8_t m_setupPending = 0;  // set while the object resource's meshes still have to be bound
    // 1: a model whose box lies outside the view may be skipped; 0: never skipped for that
    // (set by whoever moves its bones from outside the animation, such as rigid bodies).
    uint8_t m_boxCulling = 1;
    // 1: the model is drawn into the shadow maps and casts its shadow; 0: it casts none.
    uint8_t m_castShadow = 1;

    // Bounds and visibility. The configured box ("BoundingBox": centre and full size) is included
    // when its size is not zero.
    TVector3 m_boxMin{-1, -1, -1};
    TVector3 m_boxMax{1, 1, 1};
    TVector3 m_extraCentre{0, 0, 0};
    TVector3 m_extraSize{0, 0, 0};
    // Colour multiplier and last frame's copy, two byte values with last frame's copies, the
    // model alpha and last frame's value.
    TVector4 m_colour{1, 1, 1, 1};
    TVector4 m_prevColour{0, 0, 0, 0};
    uint8_t m_colourBytes[4] = {};
    float m_alpha = 1.0f;
    float m_prevAlpha = 1.0f;
    // The model whose readiness this one waits for (the owner of a shared skeleton), or null.
    gmdCObjModel* m_pParentModel = nullptr;
    // The model whose meshes and pose this one draws in place of its own (a mirror image of a
    // character), or null. Such a model is ready and drawable when its source is; its own slots
    // stay empty. The source must outlive it (a child of the source's object does).
    gmdCObjModel* m_pInstanceSource = nullptr;
    float m_lodDistance = 0.0f;  // view depth of this frame's level-of-detail choice
    uint8_t m_lodLevelsInUse = 0;  // min(threshold count, the meshes' level count)
    uint8_t m_lodEnabled = 1;
    MODEL_MESH_GROUPS m_meshGroups;
    uint8_t m_missingMask = 0;  // bit per slot: a mesh is assigned but not built yet
    uint8_t m_prevValid = 0;  // the previous world matrix holds a real value
    uint8_t m_drawn = 0;  // put on a render list this frame
    uint8_t m_slotBuilt = 0;  // a slot was built since the set-up poll last looked (it announces again)
    uint8_t m_bufferAllocatorId = 0;
    uint8_t m_firstAllocatorId = 0;
    uint8_t m_firstBufferAllocatorId = 0;
    uint32_t m_predication[2] = {};  // predication-list handles, 0 = none
    uint8_t m_predicationToggle = 0;
    uint8_t m_predicateValue = 0;
    uint32_t m_levelBit = 1;  // bit of the current level in the primitives' level masks
    uint8_t m_mergePending = 0;  // bit per part: the rebuild mask (merged batches wait for textures)
    uint8_t m_cpuSkinned = 0;  // bit per part
    uint8_t m_hasBatches = 0;  // bit per part
    // The model uses its merged batches (their matrices refreshed each frame); a menu layer model
    // whose setting turns merging off keeps its batches idle.
    uint8_t m_useMergedMesh = 1;

private:
    void FreePart(MESH_PART_INFO& part);
    void* Alloc(uint64_t size);
    void Free(void* pointer);
    void ReleasePoseBlocks();
    // Slots an operation may use: the created slot count, or all eight on a model used without
    // Create (stand-alone parts of the render side).
    uint8_t SlotLimit() const { return m_created != 0 ? m_meshPartCount : kMaxMeshParts; }
    void FinishSlotBuild(uint8_t slot);
    // Marks both matrix cache slots for release (the render side frees them a frame later).
    void ReleaseMatrixCacheSlots();

    CResSkeleton* m_pSkeleton = nullptr;
    CResPack* m_pObjectResource = nullptr;  // one reference
    CResTexture* m_pTexture = nullptr;  // one reference
    struct MATERIAL_TEXTURE_OVERRIDE {
        const CResTexture* pack;
        uint16_t index;
        uint16_t material;
        uint8_t part;
        uint8_t holdsPack;  // the entry took a reference on the pack (ReplaceTextureByName)
    };
    // The entry's pack reference given back when it holds one.
    static void DropOverridePack(MATERIAL_TEXTURE_OVERRIDE& entry);
    // ReplaceTextureByName's walk; a null pack clears the entries.
    uint32_t SetTextureByName(uint32_t textureName, CResTexture* pack, uint16_t index);
    bool SetTextureOverrideAt(uint8_t part, uint16_t material, const CResTexture* pack, uint16_t index,
                              bool holdPack);
    static constexpr uint32_t kMaxTextureOverrides = 16;
    MATERIAL_TEXTURE_OVERRIDE m_textureOverrides[kMaxTextureOverrides] = {};
    uint8_t m_textureOverrideCount = 0;
    uint8_t m_meshRefMask = 0;  // slots whose mesh reference the model holds
    uint8_t m_created = 0;
    BONE_POSE* m_pLocalPose = nullptr;
    BONE_POSE* m_pSecondPose = nullptr;  // same block, only on request
    TMatrix34* m_pBoneMatrices = nullptr;  // same block as the local pose
    TMatrix34* m_pPrevBoneMatrices = nullptr;  // same block, the previous frame's copy
    float* m_pWeights = nullptr;  // same block
    uint8_t* m_pBoneFlags = nullptr;  // flag block: this frame's, then last frame's
    uint8_t* m_pPrevBoneFlags = nullptr;
    uint16_t m_boneCount = 0;
    uint8_t m_poseFlags = 0;  // bit 0: own pose block; bit 1: own flag bytes
    uint8_t m_meshPartCount = 0;
    uint8_t m_allocatorId = 0;
    ModelNameHookFn m_nameHook = nullptr;
    void* m_pNameHookContext = nullptr;
    MESH_PART_INFO m_meshParts[kMaxMeshParts];
};

}  // namespace varo
