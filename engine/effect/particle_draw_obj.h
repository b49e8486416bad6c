// CParticleDrawObj: the one particle draw object of the program. It holds the vertex-layout
// program of each built-in particle shader (PTL_SHADER_INFO, keyed by the shader's library index)
// and the shared quad geometry, both made at start-up after the shader library; each frame it
// starts over and takes the camera as the particle billboards see it, on the main thread, before
// any particle job runs. The shader list exists before the main code, empty (capacity 0) until
// Initialize sizes it.
//
// Who owns the frame's draw nodes, and when the draw workers may read them:
// - The frame side (BeginFrame, AddNode, AddInstancedNode, GetFirstNode and the counts) belongs
//   to the main thread. Owners append there once their particle jobs have joined, so the nodes
//   and the emitter draw records and instance buffers they point at are complete when appended.
// - Publish, on the main thread after the frame's last append and before the kick that follows
//   it, copies the list's head into the published list and names the first kick serial that may
//   read it; from then on the frame's list is closed: a later append is refused (that emitter is
//   not drawn this frame) and nothing the published nodes point at is written until the next
//   frame's draws have finished.
// - The draw side (StageCallback, DrawInstanced, DrawCpu, ParticleEffectStage) reads only the
//   published list, and only from a range kicked at or after the named serial: the kick hands the
//   published data over. A range kicked earlier in the frame (the shadow cascades', say) draws no
//   particles, whatever the main thread is appending meanwhile.
// - BeginFrame withdraws the publication; the frame loop has finished the last frame's draws by
//   then.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/effect/particle_emitter.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/render/render_buffer.h"

namespace varo {

class CObject;

// One emitter queued for drawing this frame (frame memory; gone at the next BeginFrame).
struct alignas(16) PTL_DRAW_NODE {
    CObject* object;
    const PTL_DRAW_RECORD* drawRecords;
    const PTL_INSTANCE_BUFFER* instanceBuffer;  // null: drawn from the draw records
    const PTL_NODE_DATA* node;
    float tint[4];
    uint32_t count;  // draw records, or the instance buffer's records
    PTL_DRAW_NODE* prev;
    PTL_DRAW_NODE* next;
};

class CDrawContext;

// The frame's node list as the draw workers see it once published: the chain, its priority
// range [minPriority, maxPriority), and what the draw routines read of the object's frame state.
struct PTL_DRAW_LIST {
    const PTL_DRAW_NODE* first = nullptr;
    uint32_t count = 0;
    uint16_t minPriority = 0xFFFF;
    uint16_t maxPriority = 0;
    TVector3 cameraPosition;
    bool disabled = false;
    // Whether a node of priority lo <= p < hi is listed.
    bool HasNodesInRange(uint16_t lo, uint16_t hi) const;
};

// What the draw stage asks of the particle draw object: the context, whether the stage is
// skipped, the pass key the nodes' materials must carry (0 in the main pass: every node), the
// uniform slot of the nodes' shader constants and the priority drawn.
struct PTL_STAGE_PARAMS {
    CDrawContext* context = nullptr;
    bool skip = false;
    uint32_t passKey = 0;
    uint32_t uniformSlot = 0;
    uint16_t priority = 0;
};

// One draw routine call: nodes of priority lo <= p < hi whose material's pass key is `key`.
struct PTL_DRAW_PASS {
    uint32_t key = 0;
    uint32_t uniformSlot = 0;
    uint16_t lo = 0;
    uint16_t hi = 0;
};

// The uniform slots of a particle draw: the nodes' shader constants, the tint block and, on the
// vertex stage, the instance records.
inline constexpr uint32_t kParticleConstantSlot = 5;
inline constexpr uint32_t kParticleTintSlot = 3;
inline constexpr uint32_t kParticleInstanceSlot = 11;
inline constexpr uint32_t kParticleTintBlockBytes = 256;

class CParticleDrawObj {
public:
    struct PTL_SHADER_INFO {
        uint16_t shaderIndex = 0;
        uint16_t programIndex = 0;
        static constexpr auto kListKey = &PTL_SHADER_INFO::shaderIndex;
    };
    using ShaderInfoList = varo::CListData<PTL_SHADER_INFO, uint16_t, varo::CListDataMemory<1>,
                                           varo::CListDataDataIF<PTL_SHADER_INFO>>;
    static ShaderInfoList& GetShaderInfoList();

    enum class DrawRoutine : uint8_t { kNone, kInstanced, kCpu };

    static constexpr uint8_t kShaderTableArea = 24;
    static constexpr uint32_t kShaderTableCapacity = 16;

    // Keeps the frame allocator of the draw nodes, makes the seven quad vertex buffers, the index
    // buffer and the shader table with its four rows. False as soon as one cannot be made.
    bool Initialize(uint8_t frameAllocator);
    void Shutdown();
    // Once a frame, before owners queue anything: the routine by the frame's instancing switch,
    // no nodes, the priority range empty, the camera's view copied.
    void BeginFrame(bool instancing);
    void UpdateCameraPosition();
    // Queue one emitter after the last one queued (main thread, after the particle jobs joined);
    // the priority range widens to take the node's. False (the emitter is not drawn this frame)
    // when no node memory is had, the frame's list is already published, or the object was
    // never initialised.
    bool AddNode(const PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, CObject* object, const float* tint);
    bool AddInstancedNode(const PTL_INSTANCE_BUFFER& buffer, const PTL_EMITTER_WORK& work,
                          const PTL_NODE_DATA& node, CObject* object, const float* tint);
    const PTL_DRAW_NODE* GetFirstNode() const { return static_cast<const PTL_DRAW_NODE*>(m_firstNode); }
    // Whether a node of the frame's list (main thread) has a priority in [lo, hi).
    bool HasNodesInRange(uint16_t lo, uint16_t hi) const;

    // Hands the frame's list to the draw side for ranges kicked with serial `firstKickSerial` or
    // later (GetNextDrawKickSerial, just before the kick; 0: any context, for callers that draw
    // on their own thread) and closes the list for the frame. False when the object was never
    // initialised or the frame's list is already published (the first publication holds).
    bool Publish(uint64_t firstKickSerial);
    // The published list a range recorded on `context` may draw: null before the publication or
    // for a range kicked before it.
    const PTL_DRAW_LIST* GetPublishedList(const CDrawContext& context) const;

    // The draw stage's entry (on a draw worker, after the frame's updates have joined): nothing
    // while disabled, skipped, before Initialize or without a published list for the context;
    // otherwise the frame's routine draws the stage's priority, and the answer tells whether a
    // higher priority is still queued.
    bool StageCallback(const PTL_STAGE_PARAMS& params);
    // The two routines: one instanced quad strip per node whose shader offers "InstanceDraw"
    // (and whose instance records fit one block), quads expanded on the processor otherwise;
    // DrawCpu never instances. Both restore the context's states, samplers and transforms.
    static void DrawInstanced(CDrawContext& context, const CParticleDrawObj& self, const PTL_DRAW_LIST& list,
                              const PTL_DRAW_PASS& pass);
    static void DrawCpu(CDrawContext& context, const CParticleDrawObj& self, const PTL_DRAW_LIST& list,
                        const PTL_DRAW_PASS& pass);
    // The node's sampler addressing, blending, culling, depth, program and textures.
    void SetupMaterial(CDrawContext& context, const PTL_DRAW_NODE& node) const;
    // The 256-byte tint block at kParticleTintSlot of the vertex, pixel and geometry stages.
    static void SetTintBlock(CDrawContext& context, const float tint[4]);
    void SetDisabled(bool disabled) { m_disabled = disabled; }

    const PTL_CAMERA_VIEW& GetCameraView() const { return m_camera; }
    uint32_t GetNodeCount() const { return m_nodeCount; }
    bool IsInitialized() const { return m_initialized; }

    CVertexBuffer m_quadInterleaved;
    CVertexBuffer m_quadPosition;
    CVertexBuffer m_quadColour;
    CVertexBuffer m_quadUv0;
    CVertexBuffer m_quadUv1;
    CVertexBuffer m_quadNormal;
    CVertexBuffer m_quadTangent;
    CIndexBuffer m_quadIndices;

private:
    static void DrawNodes(CDrawContext& context, const CParticleDrawObj& self, const PTL_DRAW_LIST& list,
                          const PTL_DRAW_PASS& pass, bool instancing);
    PTL_DRAW_NODE* AppendNode(const PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, CObject* object,
                              const float* tint);

    uint8_t m_nodeAllocator = 0;
    DrawRoutine m_drawRoutine = DrawRoutine::kNone;
    void* m_firstNode = nullptr;
    void* m_lastNode = nullptr;
    uint32_t m_nodeCount = 0;
    PTL_CAMERA_VIEW m_camera;
    uint16_t m_minPriority = 0xFFFF;
    uint16_t m_maxPriority = 0;
    uint8_t m_allocatorId = 0;
    bool m_disabled = false;
    bool m_initialized = false;
    bool m_closed = false;  // the frame's list is published
    // The draw side: written only by Publish and BeginFrame (main thread); m_published is read
    // by a range only once the kick serial it was handed over with passes m_visibleFromKick.
    PTL_DRAW_LIST m_published;
    static constexpr uint64_t kNotPublished = ~uint64_t{0};
    std::atomic<uint64_t> m_visibleFromKick{kNotPublished};
    friend struct ParticleDrawObjPeek;  // read accessors only tests use
};

// The program's draw object (built before the main code).
CParticleDrawObj& GetParticleDrawObj();

// The effect draw stage over the program's draw object (installed at start-up once the object
// is made): the main pass (kind 0) draws every node, other pass kinds only nodes of that key.
bool ParticleEffectStage(CDrawContext& context, uint8_t passKind, uint32_t priority, void* user);

}  // namespace varo
