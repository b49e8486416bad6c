// CPhysicsCloth: one piece of simulated clothing: a clothing actor made from one clothing asset,
// bound to one mesh slot of one model object and drawn in place of one primitive of that slot's
// mesh. Each physics frame it hands the actor the model's bone matrices and world pose (deciding
// between continuous motion, teleport and reset); after the step it asks for rendering (the
// first time that makes its triple of device buffer slots), its renderer turns the actor's
// render output into the current slot's buffers, and its draw callback draws them. All cloths
// live in one fixed-capacity keyed list (key: a creation serial), walked by the frame hooks;
// cloths hold outside resources, so they are built in place and never copied or moved.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "engine/physics/physics_step.h"
#include "engine/render/render_buffer.h"
#include "platform/physics/clothing.h"

namespace varo {

class CObject;
class CDrawContext;
class gmdCObjModel;
class CResMesh;
struct MESH_GEOMETRY;
struct MESH_PART_INFO;
class CPhysicsCloth;
class CPhysicsRenderResource;

// Change bits of the values a component hands its cloths.
inline constexpr uint32_t CLOTH_DIRTY_WIND = 0x1;
inline constexpr uint32_t CLOTH_DIRTY_FROZEN = 0x2;
inline constexpr uint32_t CLOTH_DIRTY_MAX_DISTANCE = 0x4;

inline constexpr uint32_t kClothMaxBones = 256;
inline constexpr uint32_t kClothFrameSlots = 3;

// The renderer bound to one cloth: each dispatched render resource fills the cloth's buffers.
class CPhysicsRenderer final : public plat::physics::UserRenderer {
public:
    explicit CPhysicsRenderer(CPhysicsCloth* cloth) : m_cloth(cloth) {}
    void RenderResource(const plat::physics::RenderContext& context) override;
    CPhysicsCloth* GetCloth() const { return m_cloth; }

private:
    CPhysicsCloth* m_cloth;
};

// The clothing actor and its scale.
struct ClothingActorRef {
    plat::physics::ClothingActor* actor = nullptr;
    float actorScale = 1.0f;

    // Nothing without an asset or a clothing scene.
    void Create(plat::physics::ClothingAsset* asset, plat::physics::ClothingScene* scene);
    void Release(plat::physics::ClothingScene* scene);
    void UpdateState(const float globalPose[16], const float* bones, uint32_t boneCount, uint32_t mode);
    void DispatchRender(plat::physics::ClothingScene* scene, CPhysicsRenderer& renderer);
};

class CPhysicsCloth {
public:
    CPhysicsCloth() : m_renderer(this) {}
    CPhysicsCloth(const CPhysicsCloth&) = delete;
    CPhysicsCloth& operator=(const CPhysicsCloth&) = delete;
    virtual ~CPhysicsCloth() { Release(); }

    bool Init(uint8_t heap, plat::physics::ClothingAsset* asset, CObject* owner, uint32_t part);
    // Lets go of the actor, the device buffers, the staging buffers and the draw callback.
    void Release();
    // Before the step: the actor's state from the model (see the algorithm's steps in the .cpp).
    void Update(float dt);
    // Phase 0x8: whether the cloth is drawn this frame (the first time: its buffers are made).
    void RequestRender();
    // Phase 0x100: the actor's render output into the current buffer slot.
    void Prepare();
    // The draw callback: the current slot in place of the replaced primitive.
    void Draw(CDrawContext& context);
    static void DrawCallback(void* user, CDrawContext& context);

    // Setters of the component's values: each raises its change bit only on a real change.
    void SetWind(float x, float y, float z);
    void SetFrozen(uint8_t frozen);
    void SetMaxDistanceScale(float scale);
    // A reset request (mode 0: full reset unless close, see Update).
    void RequestReset(uint8_t mode) {
        m_resetRequest = 1;
        m_resetMode = mode;
    }

    void BindBoneNames();
    // The first primitive of the slot's mesh whose material name hash is `crc`; 0xFFFF for none.
    uint32_t FindPrimitiveByMaterialCrc(uint32_t crc) const;
    // The slot's mesh primitive count (0 without a loaded mesh).
    uint32_t GetPrimitiveCount() const;
    // The mesh of the cloth's slot, or null.
    const CResMesh* Mesh() const;

    uint32_t m_id = 0;  // the list key: the creation serial
    uint32_t m_boneTable[kClothMaxBones] = {};
    TVector3 m_origin;
    TVector3 m_wind;
    ClothingActorRef m_actor;
    CVertexBuffer* m_vertexStreams[kClothFrameSlots] = {};  // per slot: one per element
    CIndexBuffer m_indexBuffers[kClothFrameSlots];
    plat::physics::ClothingAsset* m_asset = nullptr;
    CObject* m_owner = nullptr;
    uint32_t m_changeFlags = 0;
    uint32_t m_partIndex = 0;
    uint32_t m_primitiveIndex = 0xFFFF;
    uint32_t m_materialNameCrc = 0;
    uint16_t m_effectIndex = 0;
    uint16_t m_programIndex = 0;
    uint32_t m_topology = 0;
    uint8_t m_modelHeap = 0;
    uint8_t m_heap = 0;
    uint16_t m_boneCount = 0;
    uint8_t m_frame = 0;
    uint8_t m_modelReady = 0;
    uint8_t m_buffersCreated = 0;
    uint8_t m_bonesBound = 0;
    uint8_t m_primitiveMatched = 0;
    uint8_t m_drawRegistered = 0;
    uint8_t m_renderRequested = 0;
    std::atomic<uint8_t> m_prepared{0};  // read by the draw callback on a draw thread
    uint8_t* m_pStagingCurrent = nullptr;
    uint8_t* m_pStagingPrevious = nullptr;
    uint32_t m_stagingBytes = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_elementCount = 0;
    uint32_t m_stride = 0;  // of the staging buffers
    float m_maxDistanceScale = 1.0f;
    float m_maxDistanceFade = 0.0f;
    uint8_t m_hasPrevious = 0;
    uint8_t m_resetRequest = 0;
    uint8_t m_frozen = 0;
    uint8_t m_resetMode = 0;
    uint32_t m_drawCount = 0;  // draws made (for tests)

    static constexpr auto kListKey = &CPhysicsCloth::m_id;

private:
    friend class CPhysicsRenderer;
    void MatchPrimitive();
    gmdCObjModel* Model() const;
    // The slot's mesh geometry when the slot's mesh is loaded, else null.
    const MESH_GEOMETRY* Geometry() const;
    void CreateBuffers(const CPhysicsRenderResource& resource);
    void FillBuffers(const CPhysicsRenderResource& resource);
    void ReleaseBuffers();
    void Unregister();

    CPhysicsRenderer m_renderer;
};

// {1, slot} of a listed cloth (as a word: slot << 16 | 1); {0, 0} for none.
struct ClothHandle {
    uint16_t valid = 0;
    uint16_t node = 0;
    friend bool operator==(const ClothHandle&, const ClothHandle&) = default;
};

class CPhysicsClothList : public CListData<CPhysicsCloth, unsigned int, CListDataMemory<1>,
                                           CListDataRefIF<CPhysicsCloth, unsigned int, 1>> {
public:
    // Each walk visits the used chain from head to tail; an empty list does nothing.
    void UpdateAll(float frameTime);
    // Phase 0x8: every cloth asks for rendering.
    void PostUpdateAll();
    // Phase 0x100: every cloth with a render request prepares its buffers, then ends the frame's
    // fill (below).
    void RenderAll();
    // The frame's fill: from phase 0x8 until the phase-0x100 walk (or its skip) a draw worker
    // that reaches a cloth whose buffers are not filled yet waits for the walk instead of
    // dropping the cloth from the frame. EndRenderFill releases the waiting draws.
    void BeginRenderFill();
    void EndRenderFill();
    // Waits until the frame's fill is over. False at once on the thread that runs the fill (a
    // draw recorded there before the walk cannot wait for itself).
    bool WaitRenderFill();
    // True while the frame's fill is open and was opened on this thread.
    bool IsFillingOnThisThread() const;
    // The listed cloth with the key, or a new one with it; {0, 0} when the list is full.
    ClothHandle AddCloth(uint32_t id);
    // Null for {0, 0} and for a slot whose node is free (a handle kept past its cloth's release).
    CPhysicsCloth* GetCloth(ClothHandle handle) const {
        const ListNode* node = handle.valid != 0 ? GetNodeAt(handle.node) : nullptr;
        return node != nullptr && node->keyPos != kListNone ? GetElementAt(handle.node) : nullptr;
    }
};

// The global cloth list (created with "CLOTH_NUM" in the physics area at start-up).
CPhysicsClothList* GetClothList();
inline constexpr uint32_t kClothListDefaultCapacity = 128;
bool CreateClothList(uint8_t areaId, uint32_t capacity);

// A new cloth under the next creation serial, initialised; {0, 0} when the list is full.
ClothHandle CreateCloth(uint8_t heap, plat::physics::ClothingAsset* asset, CObject* owner, uint32_t part);
CPhysicsCloth* GetCloth(ClothHandle handle);
// Releases the cloth and frees its node.
void ReleaseCloth(ClothHandle handle);

// While set, the cloth list's render walk is skipped.
void SetClothRenderSkip(bool skip);
bool GetClothRenderSkip();

}  // namespace varo
