// Cloths, their renderer and the global cloth list (see physics_cloth.h).
#include "engine/physbody/physics_cloth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/mesh_data.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_model_kinds.h"
#include "engine/object/object.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace physics_cloth_detail {

// Simulates cloths through the clothing library and draws them as part of their owner's model. In
// a frame, UpdateAll hands bones, pose and changed settings to the actors, PostUpdateAll opens the
// fill gate and requests the draws, and RenderAll fills the buffers and closes the gate. Filling
// runs from Prepare through the actor's render proxy back into CPhysicsRenderer, which makes the
// program and buffers first and copies vertices on later calls. Draws arrive through callbacks
// registered on the mesh part and may run on another thread, so m_prepared and the gate hold them
// back until the vertices are there. Vertices are kept relative to m_origin, which Update moves
// and Draw adds back.
CPhysicsClothList g_clothList;
bool g_renderSkip = false;
// Incremented before use, so the first cloth gets key 1 and a new cloth does not meet the key of
// an earlier one.
uint32_t g_serial = 0;

// The frame's fill gate (see CPhysicsClothList::BeginRenderFill).
std::mutex g_fillMutex;
std::condition_variable g_fillDone;
// The flag and the thread id are read and written under g_fillMutex.
bool g_fillOpen = false;
std::thread::id g_fillThread;
// A guard only: the walk always follows in the same frame, so a draw never waits this long
// unless the frame loop itself has stopped.
constexpr std::chrono::seconds kFillWaitLimit{2};

constexpr float kIdentity16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

plat::physics::ClothingScene* ClothScene() {
    ApexManager* apex = GetApexManager();
    return apex != nullptr ? apex->scene : nullptr;
}

bool ModelReady(gmdCObjModel* model) {
    return model != nullptr && model->GetBoneCount() != 0 && model->GetBoneMatrices() != nullptr &&
           !model->IsBusy();
}

// The translation is the fourth column of the 3x4 matrix.
TVector3 Translation(const TMatrix34& m) {
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The effect of a primitive: its material's (the material resolves its technique to an effect
// when it loads) when the mesh carries a material table, else the technique its mesh file gives
// it; 0 when neither knows one.
uint16_t EffectOfPrimitive(const MESH_GEOMETRY& geometry, const CResMesh* mesh, uint32_t primitive) {
    const uint16_t material = geometry.primitives[primitive].materialIndex;
    if (material < geometry.materialTableCount && geometry.materialTable != nullptr) {
        const MATERIAL_TABLE_ENTRY& entry = geometry.materialTable[material];
        // Once the material table covers the index, the mesh's technique is not used as a
        // fallback: an entry that is no material gives 0.
        if (entry.kind != kMaterialEntryMaterial || entry.resource == nullptr) return 0;
        const auto* resource = static_cast<const CResMaterial*>(entry.resource);
        // A material still loading gives 0. RequestRender asks again in later frames as long as
        // the cloth has no program.
        return resource->IsLoaded() ? resource->m_effectIndex : uint16_t{0};
    }
    return mesh != nullptr ? mesh->GetPrimitiveTechniqueId(primitive) : uint16_t{0};
}

}  // namespace physics_cloth_detail

// ---- the actor reference ----

void ClothingActorRef::Create(plat::physics::ClothingAsset* asset, plat::physics::ClothingScene* scene) {
    // With no asset or scene the actor stays as it was; Init then reports whether there is one.
    if (asset == nullptr || scene == nullptr) return;
    plat::physics::ParameterObject& desc = asset->GetDefaultActorDesc();
    desc.Set("useHardwareCloth", false);
    desc.Set("multiplyGlobalPoseIntoBones", true);
    desc.Set("flags.ParallelPhysXMeshSkinning", true);
    desc.Set("useInternalBoneOrder", false);
    desc.Set("updateStateWithGlobalMatrices", true);
    desc.Set("maxDistanceScale.Multipliable", true);
    // Only a starting value: the real pose arrives with each UpdateState.
    desc.SetMatrix("globalPose", physics_cloth_detail::kIdentity16);
    desc.Set("actorScale", actorScale);
    // The actor is added to a scene that may be in use, so creation happens under the scene's
    // lock.
    scene->Lock();
    actor = asset->CreateActor(desc, *scene);
    scene->Unlock();
}

// Releases under the scene's lock when there is a scene, and without it when the scene is already
// gone. Clearing the pointer makes a second call do nothing.
void ClothingActorRef::Release(plat::physics::ClothingScene* scene) {
    if (actor == nullptr) return;
    if (scene != nullptr) scene->Lock();
    actor->Release();
    actor = nullptr;
    if (scene != nullptr) scene->Unlock();
}

void ClothingActorRef::UpdateState(const float globalPose[16], const float* bones, uint32_t boneCount,
                                   uint32_t mode) {
    if (actor == nullptr) return;
    // The scale is the length of the pose's first axis, which stands for all three: a first column
    // of (0, 2, 0) gives 2. A non-uniform scale is therefore seen through its x axis alone.
    const float k = std::sqrt(globalPose[0] * globalPose[0] + globalPose[1] * globalPose[1] +
                              globalPose[2] * globalPose[2]);
    // The tolerance keeps rounding noise in a rotating pose from rewriting the actor's description
    // every frame.
    if (std::fabs(k - actorScale) >= 1e-6f) {
        actor->GetDesc().Set("actorScale", k);
        actorScale = k;
    }
    // 64 is the byte stride from bone to bone: 16 floats of 4 bytes, matching the array Update
    // builds.
    actor->UpdateState(globalPose, bones, 64, boneCount, mode);
}

void ClothingActorRef::DispatchRender(plat::physics::ClothingScene* scene, CPhysicsRenderer& renderer) {
    if (actor == nullptr || scene == nullptr) return;
    scene->Lock();
    plat::physics::RenderProxy* proxy = actor->AcquireRenderProxy();
    // No proxy means there is nothing to draw; the lock must still be given back on this path.
    if (proxy == nullptr) {
        scene->Unlock();
        return;
    }
    proxy->UpdateRenderResources(false, nullptr);
    scene->Unlock();
    // Runs without the scene lock, because the renderer copies whole buffers and sends an event to
    // the owner's components from inside this call. The lock is taken again just to release the
    // proxy.
    proxy->DispatchRenderResources(renderer);
    scene->Lock();
    proxy->Release();
    scene->Unlock();
}

// ---- the cloth ----

gmdCObjModel* CPhysicsCloth::Model() const {
    // Looked up on each call rather than stored, so the cloth follows the owner's current model.
    return m_owner != nullptr ? GetObjectModel(m_owner) : nullptr;
}

const MESH_GEOMETRY* CPhysicsCloth::Geometry() const {
    gmdCObjModel* model = Model();
    // The part is range-checked before it is narrowed to eight bits; otherwise part 256 would turn
    // into part 0.
    return model != nullptr && m_partIndex < kMaxMeshParts ? model->GetPartGeometry(static_cast<uint8_t>(m_partIndex))
                                                           : nullptr;
}

uint32_t CPhysicsCloth::GetPrimitiveCount() const {
    const MESH_GEOMETRY* geometry = Geometry();
    return geometry != nullptr ? geometry->primitiveCount : 0u;
}

// Returns the first primitive whose material name has this hash, or 0xFFFF for none. Callers
// compare the result with the primitive count.
uint32_t CPhysicsCloth::FindPrimitiveByMaterialCrc(uint32_t crc) const {
    const MESH_GEOMETRY* geometry = Geometry();
    if (geometry == nullptr || geometry->primitives == nullptr) return 0xFFFF;
    if (geometry->materialTable != nullptr && geometry->materialTableCount != 0) {
        for (uint32_t i = 0; i < geometry->primitiveCount; ++i) {
            const uint16_t material = geometry->primitives[i].materialIndex;
            if (material < geometry->materialTableCount && geometry->materialTable[material].nameHash == crc) return i;
        }
        // When a material table exists its answer is final, and the names in the mesh file are not
        // searched.
        return 0xFFFF;
    }
    // A mesh file names each primitive's material itself.
    const CResMesh* mesh = Mesh();
    return mesh != nullptr ? mesh->FindPrimitiveByMaterial(crc) : 0xFFFF;
}

const CResMesh* CPhysicsCloth::Mesh() const {
    gmdCObjModel* model = Model();
    const MESH_PART_INFO* part =
        model != nullptr && m_partIndex < kMaxMeshParts ? model->GetPart(static_cast<uint8_t>(m_partIndex)) : nullptr;
    return part != nullptr ? part->m_pMesh : nullptr;
}

void CPhysicsCloth::MatchPrimitive() {
    const MESH_GEOMETRY* geometry = Geometry();
    if (geometry == nullptr || m_asset == nullptr) return;
    const uint32_t submeshes = m_asset->GetSubmeshCount(0);
    // Each submesh overwrites the result of the one before, so the last submesh decides the
    // material and the primitive.
    for (uint32_t s = 0; s < submeshes; ++s) {
        m_materialNameCrc = CalcNameHash(m_asset->GetMaterialName(0, s));
        m_primitiveIndex = FindPrimitiveByMaterialCrc(m_materialNameCrc);
    }
    // 0xFFFF fails this comparison, which leaves the cloth unmatched, and Update tries again in
    // the next frame.
    m_primitiveMatched = m_primitiveIndex < geometry->primitiveCount ? 1 : 0;
}

void CPhysicsCloth::BindBoneNames() {
    if (m_asset == nullptr) return;
    for (uint32_t i = 0; i < m_boneCount; ++i) {
        // The table is indexed by the asset's mapped position, not by i: a mapping of 3 for bone 0
        // puts its name hash into entry 3.
        const uint32_t position = m_asset->GetBoneMapping(i);
        if (position >= kClothMaxBones) continue;  // a mapping outside the table names no bone
        const char* name = m_asset->GetBoneName(i);
        // These are name hashes for now; the first Update with a ready model replaces them with
        // skeleton indices. A bone without a name gets 0.
        m_boneTable[position] = name != nullptr && name[0] != '\0' ? CalcNameHash(name) : 0u;
    }
}

// Returns whether an actor was made. The other members are filled in either case, and the methods
// that use the actor test it for null.
bool CPhysicsCloth::Init(uint8_t heap, plat::physics::ClothingAsset* asset, CObject* owner, uint32_t part) {
    m_actor.Create(asset, physics_cloth_detail::ClothScene());
    m_asset = asset;
    // Must be set before Model() is called below, which goes through the owner.
    m_owner = owner;
    gmdCObjModel* model = Model();
    m_modelHeap = model != nullptr ? model->GetAllocatorId() : heap;
    m_heap = heap;
    // The cap keeps the count within m_boneTable and the matrix array on Update's stack.
    m_boneCount = asset != nullptr ? static_cast<uint16_t>(std::min(asset->GetBoneCount(), kClothMaxBones)) : 0;
    BindBoneNames();
    m_partIndex = part;
    m_modelReady = physics_cloth_detail::ModelReady(model) ? 1 : 0;
    MatchPrimitive();
    // Program 0 means not resolved yet: RenderResource looks one up, and no draw is registered
    // until it is found.
    m_programIndex = 0;
    m_buffersCreated = 0;
    m_frame = 0;
    m_origin = {0, 0, 0};
    return m_actor.actor != nullptr;
}

// Records the value and a dirty flag; the actor hears of it in Update. Setting the same wind again
// costs nothing.
void CPhysicsCloth::SetWind(float x, float y, float z) {
    if (m_wind.x == x && m_wind.y == y && m_wind.z == z) return;
    m_wind = {x, y, z};
    m_changeFlags |= CLOTH_DIRTY_WIND;
}

void CPhysicsCloth::SetFrozen(uint8_t frozen) {
    if (m_frozen == frozen) return;
    m_frozen = frozen;
    m_changeFlags |= CLOTH_DIRTY_FROZEN;
}

// The value is stored unclamped. Update clamps it to 0 to 1 when it passes it to the actor.
void CPhysicsCloth::SetMaxDistanceScale(float scale) {
    if (m_maxDistanceScale == scale) return;
    m_maxDistanceScale = scale;
    m_changeFlags |= CLOTH_DIRTY_MAX_DISTANCE;
}

void CPhysicsCloth::Update(float dt) {
    using namespace physics_cloth_detail;
    gmdCObjModel* model = Model();
    m_modelReady = ModelReady(model) ? 1 : 0;
    // Returns before the flags are cleared, so changes made while the model is not ready are still
    // sent later.
    if (m_modelReady == 0) return;
    plat::physics::ClothingActor* actor = m_actor.actor;

    // The values the component changed.
    if (actor != nullptr) {
        if ((m_changeFlags & CLOTH_DIRTY_WIND) != 0) {
            // The vector carries direction and speed; the first argument just switches the wind on
            // or off, and a zero vector switches it off.
            const bool blowing = m_wind.x != 0.0f || m_wind.y != 0.0f || m_wind.z != 0.0f;
            actor->SetWind(blowing ? 1.0f : 0.0f, {m_wind.x, m_wind.y, m_wind.z});
        }
        if ((m_changeFlags & CLOTH_DIRTY_FROZEN) != 0) actor->SetFrozen(m_frozen != 0);
        if ((m_changeFlags & CLOTH_DIRTY_MAX_DISTANCE) != 0) {
            const float s = Clamp01(m_maxDistanceScale);
            actor->UpdateMaxDistanceScale(s, s > 0.0f);
        }
    }

    if (Geometry() == nullptr) return;
    // The owner cannot be null here, since Model() would have returned null and ended the update
    // above.
    const TMatrix34& world = m_owner->GetWorldMatrix();

    if (m_bonesBound == 0) {
        // Turns name hashes into bone indices in place, so it may run once per binding: a second
        // pass would look up indices as if they were hashes. A bone that is not found becomes
        // 0xFFFF.
        for (uint32_t i = 0; i < m_boneCount; ++i) m_boneTable[i] = model->FindBoneIndex(m_boneTable[i], 0xFFFF);
        m_bonesBound = 1;
    }
    // Repeats the match while it has failed, as the part or its materials may arrive after Init.
    if (m_primitiveMatched == 0) MatchPrimitive();

    // Bone matrices, column-major; a bone the skeleton lacks keeps the identity.
    float bones[kClothMaxBones * 16];
    const TMatrix34* modelBones = model->GetBoneMatrices();
    for (uint32_t i = 0; i < m_boneCount; ++i) {
        float* out = &bones[i * 16];
        const uint32_t index = m_boneTable[i];
        // This catches both the 0xFFFF of a missing bone and an index beyond a model with fewer
        // bones than the one bound.
        if (index >= model->GetBoneCount()) {
            std::memcpy(out, kIdentity16, sizeof kIdentity16);
            continue;
        }
        const TMatrix34& m = modelBones[index];
        // Copies columns of the 3x4 matrix into consecutive groups of four. The translation x in
        // m[0][3] lands in out[12], and the added bottom row is 0, 0, 0, 1.
        for (int c = 0; c < 4; ++c) {
            out[c * 4 + 0] = m.m[0][c];
            out[c * 4 + 1] = m.m[1][c];
            out[c * 4 + 2] = m.m[2][c];
            out[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
        }
    }

    // Continuous, teleport (1) or teleport and reset (2).
    const TVector3 t = Translation(world);
    const float dx = t.x - m_origin.x;
    const float dy = t.y - m_origin.y;
    const float dz = t.z - m_origin.z;
    // The distance is measured from m_origin, which stays put during ordinary motion, not from
    // last frame's position.
    const float d2 = dx * dx + dy * dy + dz * dz;
    uint32_t mode = 0;
    if (m_resetRequest != 0) {
        // A requested reset keeps the simulation state, as mode 1, only when m_resetMode is set
        // and the cloth is within about 0.32 units of its origin (0.1 is a squared distance).
        // Otherwise it is mode 2.
        mode = m_resetMode != 0 && d2 < 0.1f ? 1u : 2u;
        m_origin = t;
        // The previous positions are relative to the old origin, so the next fill must not use
        // them.
        m_hasPrevious = 0;
    } else if (d2 > 100.0f) {
        // 100 is squared too, so this happens beyond 10 units. With the origin at x = 100, an
        // owner at 104 gives 16 and stays continuous, with a pose x of 4; at 111 it gives 121, the
        // origin moves to 111 and the pose x becomes 0.
        mode = 1;
        m_origin = t;
        m_hasPrevious = 0;
    }

    float pose[16];
    for (int c = 0; c < 3; ++c) {
        pose[c * 4 + 0] = world.m[0][c];
        pose[c * 4 + 1] = world.m[1][c];
        pose[c * 4 + 2] = world.m[2][c];
        pose[c * 4 + 3] = 0.0f;
    }
    // The pose is relative to m_origin, which keeps the simulated coordinates small. Draw adds the
    // origin back.
    pose[12] = t.x - m_origin.x;
    pose[13] = t.y - m_origin.y;
    pose[14] = t.z - m_origin.z;
    pose[15] = 1.0f;

    if (mode == 2) {
        // Fully skinned now; the max distance fades back in over the following frames.
        m_maxDistanceFade = m_maxDistanceScale;
    } else {
        // The fade shrinks by dt per frame and is subtracted from the scale. After a reset with
        // scale 1 and steps of 0.25, s runs 0.25, 0.5, 0.75, 1. This call comes after the one for
        // the dirty flag and so has the last word.
        m_maxDistanceFade = std::max(0.0f, m_maxDistanceFade - dt);
        const float s = Clamp01(m_maxDistanceScale - m_maxDistanceFade);
        if (actor != nullptr) actor->UpdateMaxDistanceScale(s, s > 0.0f);
    }

    // The settings above have to reach the actor before the state that uses them.
    m_actor.UpdateState(pose, bones, m_boneCount, mode);
    // Requests and dirty flags last for one completed update.
    m_resetRequest = 0;
    m_resetMode = 0;
    m_changeFlags = 0;
}

void CPhysicsCloth::RequestRender() {
    // Cleared before anything else, so a draw running meanwhile does not take last frame's fill
    // for this one's.
    m_prepared.store(0);
    m_renderRequested = 0;
    const MESH_GEOMETRY* geometry = Geometry();
    if (m_modelReady == 0 || geometry == nullptr || m_primitiveIndex >= geometry->primitiveCount) return;
    // The effect is looked up until a program exists; after that the program is kept, even if the
    // material changes.
    if (m_programIndex == 0) m_effectIndex = physics_cloth_detail::EffectOfPrimitive(*geometry, Mesh(), m_primitiveIndex);
    m_renderRequested = 1;
    if (m_buffersCreated == 0) {
        Prepare();  // makes the buffers; nothing is drawn this frame
        // The first dispatch makes the buffers without copying vertices, so the draw must be
        // refused this frame.
        m_renderRequested = 0;
        return;
    }
    if (m_drawRegistered != 0 || m_programIndex == 0) return;
    MESH_PART_INFO* part = Model()->GetPart(static_cast<uint8_t>(m_partIndex));
    bool present = false;
    // The low 16 bits of a callback key are the primitive index. A primitive that already has a
    // callback does not get a second one.
    for (uint32_t i = 0; i < part->m_drawCallbackCount; ++i)
        present = present || (part->m_drawCallbacks[i].key & 0xFFFF) == m_primitiveIndex;
    if (!present && part->m_drawCallbackCount < kMeshDrawCallbacks) {
        // The key joins program and primitive: program 3 on primitive 5 gives 0x00030005.
        part->m_drawCallbacks[part->m_drawCallbackCount++] = {&CPhysicsCloth::DrawCallback, this,
                                                              uint32_t{m_programIndex} << 16 | m_primitiveIndex};
    }
    m_drawRegistered = 1;
}

void CPhysicsCloth::Prepare() {
    // The renderer is called back inside this call, so creating or filling the buffers is finished
    // when it returns.
    m_actor.DispatchRender(physics_cloth_detail::ClothScene(), m_renderer);
    // Stored after the fill, so another thread that reads 1 also sees the filled buffers and the
    // new m_frame.
    m_prepared.store(1);
}

// The user pointer is the cloth itself, so Unregister must remove the callback before the cloth
// goes away.
void CPhysicsCloth::DrawCallback(void* user, CDrawContext& context) {
    if (user != nullptr) static_cast<CPhysicsCloth*>(user)->Draw(context);
}

void CPhysicsCloth::Draw(CDrawContext& context) {
    if (m_buffersCreated == 0 || m_renderRequested == 0) return;
    // A draw that comes before this frame's buffers were filled waits for the fill walk. The
    // fill's own thread cannot wait for itself (it runs a draw while it waits for its frame), so
    // it fills this cloth now and the walk passes over it; a cloth the walk left unfilled is
    // not drawn.
    if (m_prepared.load() == 0) {
        if (GetClothList()->IsFillingOnThisThread()) Prepare();
        else if (!GetClothList()->WaitRenderFill() || m_prepared.load() == 0) return;
    }
    const TMatrix44 saved2 = context.GetTransform(2);
    const TMatrix44 saved6 = context.GetTransform(6);
    // Moves the vertices from their origin-relative space back to the world, undoing the
    // subtraction Update made in the pose.
    TMatrix44 toOrigin{{{1, 0, 0, m_origin.x}, {0, 1, 0, m_origin.y}, {0, 0, 1, m_origin.z}, {0, 0, 0, 1}}};
    context.SetTransform(2, toOrigin);
    context.SetTransform(6, toOrigin);
    // FillBuffers leaves m_frame at the slot it wrote last.
    CVertexBuffer* streams = m_vertexStreams[m_frame];
    for (uint32_t i = 0; i < m_elementCount && i < CDrawContext::kVertexStreamCount; ++i)
        context.SetVertexBuffer(&streams[i], i);
    const CIndexBuffer& indices = m_indexBuffers[m_frame];
    DRAW_RECORD record;
    record.indexBuffer = indices.GetDeviceBuffer();
    record.indexFormat = plat::gfx::Format::kR32Uint;
    record.topology = static_cast<plat::gfx::Topology>(m_topology);
    record.count = indices.GetIndexCount();
    // Without an index buffer on the device nothing is drawn, but the two transforms are still
    // restored below for the draws that follow.
    if (record.indexBuffer != nullptr) context.DrawPasses(record);
    context.SetTransform(2, saved2);
    context.SetTransform(6, saved6);
    ++m_drawCount;
}

void CPhysicsCloth::Unregister() {
    if (m_drawRegistered == 0) return;
    m_drawRegistered = 0;
    gmdCObjModel* model = Model();
    MESH_PART_INFO* part = model != nullptr ? model->GetPart(static_cast<uint8_t>(m_partIndex)) : nullptr;
    if (part == nullptr) return;
    uint8_t kept = 0;
    // Compacts in place and keeps the order of the other callbacks: A, this, B becomes A, B and an
    // empty entry.
    for (uint8_t i = 0; i < part->m_drawCallbackCount; ++i) {
        if (part->m_drawCallbacks[i].user != this) part->m_drawCallbacks[kept++] = part->m_drawCallbacks[i];
    }
    // Clears the freed tail so that no pointer to this cloth stays behind in the part.
    for (uint8_t i = kept; i < part->m_drawCallbackCount; ++i) part->m_drawCallbacks[i] = {};
    part->m_drawCallbackCount = kept;
}

void CPhysicsCloth::CreateBuffers(const CPhysicsRenderResource& resource) {
    const CPhysicsRenderVertexBuffer* first = resource.GetVertexBufferAt(0);
    const uint32_t vertexCount = first != nullptr ? first->m_maxVerts : 0u;
    // Leaves m_buffersCreated at 0, so a later dispatch tries again once the resource has
    // vertices.
    if (vertexCount == 0) return;
    const uint32_t stride = resource.m_stride;
    // Rounds up to a multiple of 16: 10 vertices of 28 bytes are 280 bytes and become 288.
    const uint64_t bytes = (uint64_t{vertexCount} * stride + 15u) & ~uint64_t{15};
    m_pStagingCurrent = static_cast<uint8_t*>(AllocateZeroedFromAllocator(bytes, m_modelHeap, {16, 0}));
    m_pStagingPrevious = static_cast<uint8_t*>(AllocateZeroedFromAllocator(bytes, m_modelHeap, {16, 0}));
    const uint32_t elementCount = std::min<uint32_t>(resource.m_elementCount, CDrawContext::kVertexStreamCount);
    bool made = m_pStagingCurrent != nullptr && m_pStagingPrevious != nullptr;
    for (uint32_t slot = 0; made && slot < kClothFrameSlots; ++slot) {
        // At least one element is allocated, so a null block means failure and not an empty
        // layout.
        void* block = AllocateZeroedFromAllocator(sizeof(CVertexBuffer) * std::max(elementCount, 1u), m_heap, {16, 0});
        if (block == nullptr) {
            made = false;
            break;
        }
        auto* streams = static_cast<CVertexBuffer*>(block);
        for (uint32_t e = 0; e < elementCount; ++e) {
            // The block is raw zeroed memory, so the buffers are constructed in place;
            // ReleaseBuffers destroys them by hand before freeing it.
            new (&streams[e]) CVertexBuffer();
            streams[e].Create(m_heap, nullptr, resource.m_pElements[e].size, vertexCount);
        }
        m_vertexStreams[slot] = streams;
        // The caller has already checked that the resource has an index buffer with indices.
        m_indexBuffers[slot].Create(m_heap, nullptr, resource.GetIndexBufferOf()->m_indexCount,
                                    plat::gfx::Format::kR32Uint);
    }
    m_elementCount = elementCount;
    m_vertexCount = vertexCount;
    m_stride = stride;
    m_stagingBytes = static_cast<uint32_t>(bytes);
    // Flag and element count are set even after a failure, because ReleaseBuffers reads both to
    // find what was made so far. It then sets them back to 0.
    m_buffersCreated = 1;
    if (!made) {
        ReleaseBuffers();
        return;
    }
    m_frame = 0;
}

void CPhysicsCloth::FillBuffers(const CPhysicsRenderResource& resource) {
    // The buffers were made for one layout; a resource of another is not copied into them.
    if (resource.m_stride != m_stride || std::min<uint32_t>(resource.m_elementCount, CDrawContext::kVertexStreamCount) !=
                                             m_elementCount)
        return;
    // The source block of each semantic (a later vertex buffer overrides an earlier one).
    const uint8_t* sources[plat::physics::kSemanticCount] = {};
    uint32_t sourceSizes[plat::physics::kSemanticCount] = {};
    uint32_t sourceVerts[plat::physics::kSemanticCount] = {};
    for (uint32_t b = 0; b < resource.m_vertexBufferCount; ++b) {
        const CPhysicsRenderVertexBuffer* vb = resource.GetVertexBufferAt(b);
        if (vb == nullptr) continue;
        for (uint32_t s = 0; s < plat::physics::kSemanticCount; ++s) {
            // An empty block does not override a source found in an earlier vertex buffer.
            if (vb->m_size[s] == 0 || vb->GetBlock(s) == nullptr) continue;
            sources[s] = vb->GetBlock(s);
            sourceSizes[s] = vb->m_size[s];
            sourceVerts[s] = vb->m_maxVerts;
        }
    }
    const ClothVertexConvertFn convert = resource.m_convert;
    auto put = [convert](void* dest, const void* source, uint32_t size) {
        if (convert != nullptr) {
            convert(dest, source, size);
        } else {
            std::memcpy(dest, source, size);
        }
    };
    const uint32_t n = m_vertexCount;
    // Semantics 5 to 8 and 10 are written on a fresh start only and then stay in the staging
    // memory from frame to frame.
    const bool fresh = m_hasPrevious == 0;
    uint64_t offset = 0;
    for (uint32_t e = 0; e < m_elementCount; ++e) {
        const ClothVertexElement& element = resource.m_pElements[e];
        const uint32_t size = element.size;
        // Staging holds one block per element, not interleaved vertices. With 100 vertices and
        // sizes 12 and 8, the blocks start at 0 and 1200.
        uint8_t* block = m_pStagingCurrent + offset;
        const uint32_t semantic = element.elementIndex;
        const uint8_t* source = semantic < plat::physics::kSemanticCount ? sources[semantic] : nullptr;
        const uint32_t sourceSize = semantic < plat::physics::kSemanticCount ? sourceSizes[semantic] : 0u;
        // A source with fewer vertices fills just that many; the rest of the block keeps its
        // contents.
        const uint32_t count = source != nullptr ? std::min(n, sourceVerts[semantic]) : 0u;
        const uint32_t copy = std::min(size, sourceSize);
        if (semantic == 5) {
            if (fresh) {
                for (uint32_t v = 0; v < count; ++v) {
                    // Defaults for components the source lacks: without a converter, a 12-byte
                    // source replaces the first three floats and the last stays 1.
                    float value[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                    put(value, source + uint64_t{v} * sourceSize, std::min<uint32_t>(copy, sizeof value));
                    std::memcpy(block + uint64_t{v} * size, value, std::min<uint32_t>(size, sizeof value));
                }
            }
        } else if (semantic >= 6 && semantic <= 8) {
            if (fresh) {
                for (uint32_t v = 0; v < count; ++v)
                    put(block + uint64_t{v} * size, source + uint64_t{v} * sourceSize, copy);
            }
        } else if (semantic == 9) {
            // Last frame's positions (the first block), or this frame's after a fresh start.
            const uint8_t* from = fresh ? m_pStagingCurrent : m_pStagingPrevious;
            // Relies on element 0 being the positions at the start of staging. On a fresh start
            // that block has already been written in this loop, since it comes first.
            const uint32_t firstSize = m_elementCount != 0 ? resource.m_pElements[0].size : 0u;
            std::memcpy(block, from, uint64_t{n} * std::min(size, firstSize));
        } else if (semantic == 10) {
            if (fresh) std::memset(block, 0, uint64_t{n} * size);
        } else if (source != nullptr) {
            if (size == sourceSize) {
                std::memcpy(block, source, uint64_t{count} * size);
            } else {
                // Differing sizes are copied vertex by vertex, each side stepping by its own size
                // and copying the smaller of the two.
                for (uint32_t v = 0; v < count; ++v)
                    std::memcpy(block + uint64_t{v} * size, source + uint64_t{v} * sourceSize, copy);
            }
        }
        offset += uint64_t{n} * size;
    }
    // Saved before the event below, so what components change in place does not enter the next
    // frame's previous positions.
    std::memcpy(m_pStagingPrevious, m_pStagingCurrent, uint64_t{n} * m_stride);
    m_hasPrevious = 1;

    // Components may change the vertices in place.
    if (m_owner != nullptr) {
        // Handlers get the live staging memory and the addresses of the counts. The copy n was
        // taken earlier, so changing m_vertexCount does not alter the size of this frame's upload.
        void* args[6] = {m_pStagingCurrent, &m_vertexCount, resource.m_pElements, &m_elementCount, m_asset,
                         &m_materialNameCrc};
        m_owner->SendEvent("physicsClothVertexUpdate"_h, args, 6);
    }

    // Moves on before writing, so the buffers the last draw used are left alone while the device
    // may still read them.
    m_frame = static_cast<uint8_t>((m_frame + 1) % kClothFrameSlots);
    offset = 0;
    CVertexBuffer* streams = m_vertexStreams[m_frame];
    for (uint32_t e = 0; e < m_elementCount; ++e) {
        const uint64_t blockBytes = uint64_t{n} * resource.m_pElements[e].size;
        MapBufferScope scope(&streams[e], nullptr);
        if (streams[e].GetDeviceBuffer() != nullptr && MapBufferWriteDiscard(&scope)) {
            // The copy is limited to what the device buffer holds.
            const uint64_t room = uint64_t{streams[e].GetStride()} * streams[e].GetVertexCount();
            std::memcpy(scope.write, m_pStagingCurrent + offset, std::min(blockBytes, room));
        }
        // Advances even when mapping failed, to keep the later blocks aligned with their streams.
        offset += blockBytes;
    }
    const CPhysicsRenderIndexBuffer* ib = resource.GetIndexBufferOf();
    CIndexBuffer& indices = m_indexBuffers[m_frame];
    MapBufferScope scope(&indices, nullptr);
    if (ib->m_pData != nullptr && indices.GetDeviceBuffer() != nullptr && MapBufferWriteDiscard(&scope)) {
        // Indices are 32-bit, hence 4 bytes each; the smaller count bounds both the source and the
        // destination.
        const uint32_t count = std::min(indices.GetIndexCount(), ib->m_indexCount);
        std::memcpy(scope.write, ib->m_pData, uint64_t{count} * 4);
    }
}

void CPhysicsCloth::ReleaseBuffers() {
    if (m_buffersCreated != 0) {
        for (uint32_t slot = 0; slot < kClothFrameSlots; ++slot) {
            if (m_vertexStreams[slot] != nullptr) {
                for (uint32_t e = 0; e < m_elementCount; ++e) {
                    m_vertexStreams[slot][e].Release();
                    std::destroy_at(&m_vertexStreams[slot][e]);
                }
                // Memory goes back to the heap it came from: the stream blocks to m_heap, the
                // staging memory to m_modelHeap.
                FreeToAllocator(m_vertexStreams[slot], m_heap);
                m_vertexStreams[slot] = nullptr;
            }
            m_indexBuffers[slot].Release();
        }
    }
    // Outside the test above, because the pointers themselves tell whether there is anything to
    // free.
    if (m_pStagingCurrent != nullptr) FreeToAllocator(m_pStagingCurrent, m_modelHeap);
    if (m_pStagingPrevious != nullptr) FreeToAllocator(m_pStagingPrevious, m_modelHeap);
    m_pStagingCurrent = nullptr;
    m_pStagingPrevious = nullptr;
    // With the flag at 0 the next RequestRender makes the buffers again, and the cleared
    // m_hasPrevious makes their first fill a fresh one.
    m_buffersCreated = 0;
    m_elementCount = 0;
    m_vertexCount = 0;
    m_hasPrevious = 0;
}

void CPhysicsCloth::Release() {
    m_actor.Release(physics_cloth_detail::ClothScene());
    // Taken off the part before the buffers go, so that no later callback reaches a cloth without
    // them.
    Unregister();
    ReleaseBuffers();
    m_asset = nullptr;
}

// ---- the renderer ----

void CPhysicsRenderer::RenderResource(const plat::physics::RenderContext& context) {
    const auto* resource = static_cast<const CPhysicsRenderResource*>(context.renderResource);
    if (resource == nullptr || m_cloth == nullptr) return;
    const CPhysicsRenderIndexBuffer* indices = resource->GetIndexBufferOf();
    // A resource without indices makes neither program nor buffers.
    if (indices == nullptr || indices->m_indexCount == 0) return;
    CPhysicsCloth& cloth = *m_cloth;
    if (cloth.m_programIndex == 0) {
        // Each element comes from a stream of its own.
        VERTEX_DECL_ELEMENT decl[CDrawContext::kVertexStreamCount] = {};
        const uint32_t count = std::min<uint32_t>(resource->m_elementCount, CDrawContext::kVertexStreamCount);
        for (uint32_t i = 0; i < count; ++i) {
            decl[i].semantic = resource->m_pElements[i].semanticCode;
            // The offset is 0 because the input slot already separates the elements: element 2 is
            // read from stream 2.
            decl[i].offset = 0;
            decl[i].inputSlot = static_cast<uint16_t>(i);
            decl[i].format = resource->m_pElements[i].deviceFormat;
        }
        // Uses the effect RequestRender chose before dispatching. If the lookup gives 0, it is
        // repeated on the next dispatch.
        cloth.m_programIndex = GetShaderProgramIndex(cloth.m_effectIndex, decl, count);
        cloth.m_topology = resource->m_topology;
    }
    if (cloth.m_buffersCreated == 0) {
        cloth.CreateBuffers(*resource);
        // Creation and the first fill fall into different dispatches.
        return;
    }
    cloth.FillBuffers(*resource);
}

// ---- the list ----

void CPhysicsClothList::UpdateAll(float frameTime) {
    for (CPhysicsCloth& cloth : *this) cloth.Update(frameTime);
}

void CPhysicsClothList::PostUpdateAll() {
    // The gate opens before the first RequestRender clears m_prepared. Otherwise a draw could find
    // its cloth unprepared and the gate closed, and would skip it instead of waiting.
    BeginRenderFill();
    for (CPhysicsCloth& cloth : *this) cloth.RequestRender();
}

void CPhysicsClothList::RenderAll() {
    for (CPhysicsCloth& cloth : *this) {
        // Passes over cloths that a draw on this thread has already filled.
        if (cloth.m_renderRequested != 0 && cloth.m_prepared.load() == 0) cloth.Prepare();
    }
    EndRenderFill();
}

void CPhysicsClothList::BeginRenderFill() {
    using namespace physics_cloth_detail;
    std::lock_guard<std::mutex> lock(g_fillMutex);
    g_fillOpen = true;
    // Remembered so that a draw on this same thread fills its cloth itself instead of waiting for
    // the walk.
    g_fillThread = std::this_thread::get_id();
}

void CPhysicsClothList::EndRenderFill() {
    using namespace physics_cloth_detail;
    {
        // The flag changes under the mutex, so a waiter cannot miss the change between its test
        // and its sleep. The notification follows after unlocking, so woken threads can take the
        // mutex at once.
        std::lock_guard<std::mutex> lock(g_fillMutex);
        g_fillOpen = false;
    }
    g_fillDone.notify_all();
}

bool CPhysicsClothList::IsFillingOnThisThread() const {
    using namespace physics_cloth_detail;
    std::lock_guard<std::mutex> lock(g_fillMutex);
    return g_fillOpen && g_fillThread == std::this_thread::get_id();
}

// True when the gate is closed, now or within the time limit; false on a timeout or on the filling
// thread, which would be waiting for itself. True does not mean a given cloth was filled, so Draw
// tests m_prepared again.
bool CPhysicsClothList::WaitRenderFill() {
    using namespace physics_cloth_detail;
    std::unique_lock<std::mutex> lock(g_fillMutex);
    if (!g_fillOpen) return true;
    if (g_fillThread == std::this_thread::get_id()) return false;
    return g_fillDone.wait_for(lock, kFillWaitLimit, [] { return !g_fillOpen; });
}

// An id already in the list answers its existing handle; when no node can be inserted the handle
// is the default one.
ClothHandle CPhysicsClothList::AddCloth(uint32_t id) {
    ListNode* node = Find(id);
    if (node == nullptr) node = InsertKey(id);
    if (node == nullptr) return {};
    return {1, GetSlot(node)};
}

CPhysicsClothList* GetClothList() {
    return &physics_cloth_detail::g_clothList;
}

bool CreateClothList(uint8_t areaId, uint32_t capacity) {
    physics_cloth_detail::g_clothList.SetEqualKeyFirst(false);
    return physics_cloth_detail::g_clothList.Create(areaId, capacity, true);
}

ClothHandle CreateCloth(uint8_t heap, plat::physics::ClothingAsset* asset, CObject* owner, uint32_t part) {
    const ClothHandle handle = physics_cloth_detail::g_clothList.AddCloth(++physics_cloth_detail::g_serial);
    // The handle is returned even if Init made no actor; such a cloth stays in the list until it
    // is released.
    if (CPhysicsCloth* cloth = GetCloth(handle)) cloth->Init(heap, asset, owner, part);
    return handle;
}

CPhysicsCloth* GetCloth(ClothHandle handle) {
    return physics_cloth_detail::g_clothList.GetCloth(handle);
}

void ReleaseCloth(ClothHandle handle) {
    CPhysicsCloth* cloth = GetCloth(handle);
    if (cloth == nullptr) return;
    // Release comes before removal from the list, since it still needs the cloth's owner and part
    // to take back the draw callback.
    cloth->Release();
    physics_cloth_detail::g_clothList.RemoveElement(cloth);
}

void SetClothRenderSkip(bool skip) {
    physics_cloth_detail::g_renderSkip = skip;
}

bool GetClothRenderSkip() {
    return physics_cloth_detail::g_renderSkip;
}

}  // namespace varo
