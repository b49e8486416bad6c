// The particle draw object's start-up, frame start and shut-down, and its shader table.
#include "engine/effect/particle_draw_obj.h"

#include <new>

#include "engine/camera/camera.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx_types.h"

namespace varo {
namespace particle_draw_obj_detail {

// Sets up, refills each frame and tears down the one particle draw object, whose shader rows sit
// in a separate global list. Initialize makes the quad buffers and the rows; each frame then runs
// BeginFrame, the appends through AddNode or AddInstancedNode, and one Publish. Publish copies the
// head of the node chain and the frame's values into a snapshot, which GetPublishedList hands only
// to contexts whose kick serial is high enough.
CParticleDrawObj::ShaderInfoList g_particleShaderInfoList;
CParticleDrawObj g_particleDrawObj;

// The built-in particle shaders and how many of the particle vertex elements (position, colour,
// uv0, uv1, normal, tangent, in that order) each one reads.
struct BuiltInShader {
    uint32_t nameHash;
    // A prefix length into the element order: 3 takes position, colour and uv0, 4 adds uv1, and 6
    // runs through tangent. An element in the middle cannot be left out.
    uint32_t elementCount;
};
constexpr BuiltInShader kBuiltInShaders[] = {
    {"Effect_T1"_h, 3},
    {"Effect_T1L"_h, 3},
    {"Effect_T1M1"_h, 4},
    {"Effect_SmokePar1"_h, 6},
};

struct QuadVertex {
    float position[3];
    float colour[4];
    float uv0[2];
    float uv1[2];
    float normal[3];
    float tangent[4];
};
// The six arrays hold 3 + 4 + 2 + 2 + 3 + 4 = 18 floats, 72 bytes, so there is no padding and
// sizeof can serve as the vertex stride.
static_assert(sizeof(QuadVertex) == 72);

// The corners zigzag from left to right as a strip needs: 0-1-2 and 1-2-3 share the diagonal, so
// four indices cover the unit square.
constexpr float kCorners[4][3] = {{-0.5f, 0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};
// Paired with kCorners by index, so both must be reordered together; v is 1 at y = 0.5 and 0 at y
// = -0.5.
constexpr float kCornerUv[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

}  // namespace particle_draw_obj_detail

using namespace particle_draw_obj_detail;

CParticleDrawObj::ShaderInfoList& CParticleDrawObj::GetShaderInfoList() {
    return g_particleShaderInfoList;
}

CParticleDrawObj& GetParticleDrawObj() {
    return g_particleDrawObj;
}

bool CParticleDrawObj::Initialize(uint8_t frameAllocator) {
    m_nodeAllocator = frameAllocator;
    m_allocatorId = kShaderTableArea;
    m_drawRoutine = DrawRoutine::kInstanced;

    // The same four corners are made twice, interleaved and as one stream per element. Positions
    // and texture coordinates come straight from the constants, so only colour, normal and tangent
    // need arrays of their own.
    QuadVertex interleaved[4] = {};
    float colour[4][4], normal[4][3], tangent[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) interleaved[i].position[c] = kCorners[i][c];
        for (int c = 0; c < 4; ++c) interleaved[i].colour[c] = colour[i][c] = 1.0f;
        for (int c = 0; c < 2; ++c) interleaved[i].uv0[c] = interleaved[i].uv1[c] = kCornerUv[i][c];
        // The quad lies in the xy plane, so one normal (+z) and one tangent (+x, with w 1) serve
        // all four corners.
        normal[i][0] = normal[i][1] = 0.0f;
        normal[i][2] = 1.0f;
        tangent[i][0] = 1.0f;
        tangent[i][1] = tangent[i][2] = 0.0f;
        tangent[i][3] = 1.0f;
        for (int c = 0; c < 3; ++c) interleaved[i].normal[c] = normal[i][c];
        for (int c = 0; c < 4; ++c) interleaved[i].tangent[c] = tangent[i][c];
    }
    const uint16_t indices[4] = {0, 1, 2, 3};
    const uint8_t area = kShaderTableArea;
    // Strides are bytes per corner: 12 for three floats, 16 for four, 8 for two. The chain stops
    // at the first buffer that fails, and Shutdown then releases those already made.
    if (!m_quadInterleaved.Create(area, interleaved, sizeof(QuadVertex), 4) ||
        !m_quadPosition.Create(area, kCorners, 12, 4) || !m_quadColour.Create(area, colour, 16, 4) ||
        !m_quadUv0.Create(area, kCornerUv, 8, 4) || !m_quadUv1.Create(area, kCornerUv, 8, 4) ||
        !m_quadNormal.Create(area, normal, 12, 4) || !m_quadTangent.Create(area, tangent, 16, 4) ||
        !m_quadIndices.Create(area, indices, 4, plat::gfx::Format::kR16Uint)) {
        Shutdown();
        return false;
    }
    ShaderInfoList& table = GetShaderInfoList();
    if (!table.Create(m_allocatorId, kShaderTableCapacity, true)) {
        Shutdown();
        return false;
    }
    CShaderLibrary* library = GetShaderLibrary();
    for (const BuiltInShader& shader : kBuiltInShaders) {
        PTL_SHADER_INFO row;
        row.shaderIndex = FindShaderEffect(shader.nameHash);
        // Without a library the row is still inserted, with programIndex left at 0.
        if (library != nullptr) {
            const SHADER_EFFECT* effect = library->GetEffect(row.shaderIndex);
            row.programIndex = library->GetProgramIndex(effect, GetParticleVertexElements(), shader.elementCount);
        }
        if (table.CopyInsert(row) == nullptr) {
            Shutdown();
            return false;
        }
    }
    // Set last, so a failed start leaves the object refusing BeginFrame, AppendNode and Publish.
    m_initialized = true;
    return true;
}

// Also the clean-up path of a failed Initialize, so it may run with only some of the buffers made.
// m_disabled is not reset here or in BeginFrame: the setting outlives both.
void CParticleDrawObj::Shutdown() {
    for (CRenderBuffer* buffer : {static_cast<CRenderBuffer*>(&m_quadInterleaved), static_cast<CRenderBuffer*>(&m_quadPosition),
                                  static_cast<CRenderBuffer*>(&m_quadColour), static_cast<CRenderBuffer*>(&m_quadUv0),
                                  static_cast<CRenderBuffer*>(&m_quadUv1), static_cast<CRenderBuffer*>(&m_quadNormal),
                                  static_cast<CRenderBuffer*>(&m_quadTangent), static_cast<CRenderBuffer*>(&m_quadIndices)})
        buffer->Release();
    GetShaderInfoList().Release();
    m_drawRoutine = DrawRoutine::kNone;
    m_firstNode = m_lastNode = nullptr;
    m_nodeCount = 0;
    // A relaxed store orders nothing for other threads, so the draws must have finished before
    // this runs.
    m_visibleFromKick.store(kNotPublished, std::memory_order_relaxed);
    m_published = PTL_DRAW_LIST{};
    m_closed = false;
    m_initialized = false;
}

void CParticleDrawObj::BeginFrame(bool instancing) {
    if (!m_initialized) return;
    // No range of the last frame is still drawing (the frame loop finished them): the
    // publication can be withdrawn and the frame's list opened again.
    m_visibleFromKick.store(kNotPublished, std::memory_order_relaxed);
    m_published = PTL_DRAW_LIST{};
    m_closed = false;
    m_drawRoutine = instancing ? DrawRoutine::kInstanced : DrawRoutine::kCpu;
    m_firstNode = m_lastNode = nullptr;
    m_nodeCount = 0;
    // The empty range is inverted, so the first node sets both ends: priority 5 gives [5, 6).
    m_minPriority = 0xFFFF;
    m_maxPriority = 0;
    // The billboards of every particle job read this copy: no job brings the camera up to date.
    if (CCamera* camera = GetCurrentCamera()) {
        const TMatrix44& view = camera->UpdateView();
        // Only the rotation is kept and the translation column is zeroed. With no current camera
        // the last copy stays in place.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) m_camera.viewRotation.m[r][c] = c < 3 ? view.m[r][c] : 0.0f;
    }
    UpdateCameraPosition();
}

// Publish copies the position, so a call made after it changes GetCameraView but not the published
// list.
void CParticleDrawObj::UpdateCameraPosition() {
    if (CCamera* camera = GetCurrentCamera()) {
        const TVector3& eye = camera->GetEye();
        m_camera.position = TVector3(eye.x, eye.y, eye.z);
    }
}

// The shared step behind both Add methods; a refusal returns null and leaves the list as it was.
// The node keeps pointers to the object, the draw records and the node data, so these must outlive
// the frame's draws, while drawCount is copied and a later rebuild would not update it.
PTL_DRAW_NODE* CParticleDrawObj::AppendNode(const PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node,
                                            CObject* object, const float* tint) {
    // A published list is read by the draw workers: it takes no further node this frame.
    if (!m_initialized || m_closed) return nullptr;
    void* memory = AllocateFromAllocator(sizeof(PTL_DRAW_NODE), m_nodeAllocator, {16, 0});
    if (memory == nullptr) return nullptr;
    // Value-initialised, so next is null and ends the chain, and a null instanceBuffer means
    // drawing from the draw records unless AddInstancedNode sets it.
    auto* n = ::new (memory) PTL_DRAW_NODE{};
    n->object = object;
    n->drawRecords = work.drawRecords;
    n->node = &node;
    for (int c = 0; c < 4; ++c) n->tint[c] = tint != nullptr ? tint[c] : node.tint[c];
    n->count = work.drawCount;
    n->prev = static_cast<PTL_DRAW_NODE*>(m_lastNode);
    if (n->prev != nullptr) {
        n->prev->next = n;
    } else {
        m_firstNode = n;
    }
    m_lastNode = n;
    ++m_nodeCount;
    const uint16_t priority = node.material.priority;
    if (priority < m_minPriority) m_minPriority = priority;
    // The end is exclusive, so priority 5 gives 6; 0xFFFF has no successor in 16 bits and is kept
    // rather than wrapping to 0.
    const uint16_t end = priority == 0xFFFF ? priority : static_cast<uint16_t>(priority + 1);
    if (end > m_maxPriority) m_maxPriority = end;
    return n;
}

bool CParticleDrawObj::Publish(uint64_t firstKickSerial) {
    if (!m_initialized || m_closed) return false;
    m_closed = true;
    // Only the head pointer is copied, not the nodes, which is why AppendNode must refuse once
    // m_closed is set.
    m_published.first = static_cast<const PTL_DRAW_NODE*>(m_firstNode);
    m_published.count = m_nodeCount;
    m_published.minPriority = m_minPriority;
    m_published.maxPriority = m_maxPriority;
    m_published.cameraPosition = m_camera.position;
    m_published.disabled = m_disabled;
    // A range kicked before this store may read the serial at any time: the release pairs with
    // its acquire, though such a range never passes the test and reads no further.
    m_visibleFromKick.store(firstKickSerial, std::memory_order_release);
    return true;
}

const PTL_DRAW_LIST* CParticleDrawObj::GetPublishedList(const CDrawContext& context) const {
    const uint64_t from = m_visibleFromKick.load(std::memory_order_acquire);
    // With a first serial of 12, a context kicked at 11 gets null and one kicked at 12 gets the
    // list. A first serial of 0 lets every context through.
    if (from == kNotPublished || context.GetKickSerial() < from) return nullptr;
    return &m_published;
}

bool CParticleDrawObj::AddNode(const PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, CObject* object,
                               const float* tint) {
    return AppendNode(work, node, object, tint) != nullptr;
}

bool CParticleDrawObj::AddInstancedNode(const PTL_INSTANCE_BUFFER& buffer, const PTL_EMITTER_WORK& work,
                                        const PTL_NODE_DATA& node, CObject* object, const float* tint) {
    PTL_DRAW_NODE* n = AppendNode(work, node, object, tint);
    if (n == nullptr) return false;
    // Changing the node after it is linked is fine because the list is not yet published. The
    // buffer is referenced, not copied, and its own count replaces drawCount.
    n->instanceBuffer = &buffer;
    n->count = buffer.count;
    return true;
}

}  // namespace varo
