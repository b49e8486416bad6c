// The menu model primitives and collision shapes (see menu_ref_model_primitive.h).
#include "engine/menu/menu_ref_model_primitive.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_render.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_states.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "engine/render/screen_layout.h"
#include "engine/render/screen_pass.h"
#include "engine/render/shader_effect.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace menu_ref_primitive_detail {

void CompleteMenuRefPrimitiveClasses() {
    using varo::operator""_h;
    CompleteAndBindClass<CRefModelMenuPrimitive>("CRefModelMenuPrimitive"_h);
    CompleteAndBindClass<CRefModelMenuCollision>("CRefModelMenuCollision"_h);
}

VARO_STARTUP_RECORD(kMenuRefPrimitiveClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuRefPrimitiveClasses, nullptr, nullptr);

constexpr uint8_t kPrimitiveFrameArea = kAreaOneFrame;
constexpr uint32_t kPrimitiveRequestLimit = 512;
constexpr uint32_t kPrimitiveFloatsPerVertex = CRefModelMenuPrimitive::kVertexStride / sizeof(float);
// Two triangles over corners in the order top left, top right, bottom left, bottom right. The
// second quad of a batch gets 4, 5, 6, 6, 5, 7.
constexpr uint32_t kPrimitiveIndices[6] = {0, 1, 2, 2, 1, 3};

// What the last packet draw wrote on this thread for its last draw call.
thread_local float t_primitiveVertices[CRefModelMenuPrimitive::kQuadCapacity * 4 * kPrimitiveFloatsPerVertex];
// Kept per thread like the buffer above, so threads drawing at once do not overwrite each other's
// vertices.
thread_local uint32_t t_primitiveVertexCount = 0;

// The program of a named effect for the three-element sprite layout; false when the library has
// no effect of exactly that name.
bool ResolvePrimitiveShader(uint32_t nameHash, uint16_t* effectOut, uint16_t* programOut) {
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr) return false;
    const uint16_t index = library->FindEffect(&nameHash);
    const SHADER_EFFECT* effect = library->GetEffect(index);
    // The index from FindEffect is not taken as proof of a match; the name is compared again. The
    // outputs are written on success only, which is why Init zeroes them itself on failure.
    if (effect == nullptr || effect->nameHash != nameHash) return false;
    VERTEX_DECL_ELEMENT declaration[3];
    static_assert(sizeof(declaration) == sizeof(kScreenProgramSelector));
    std::memcpy(declaration, kScreenProgramSelector, sizeof(declaration));
    *effectOut = index;
    *programOut = library->GetProgramIndex(effect, declaration, 3);
    return true;
}

// The world transform of a node of the model object (the object's own without that node).
TMatrix34 PrimitiveNodeWorld(CObject* object, gmdCObjModel* model, uint16_t node) {
    const TMatrix34& world = object->GetWorldMatrix();
    // A node number past the skeleton, or a model without bone matrices, falls back to the
    // object's own matrix, so callers need no check of their own.
    if (model == nullptr || model->GetBoneMatrices() == nullptr || node >= model->GetBoneCount()) return world;
    TMatrix34 out;
    // The bone matrices are relative to the object, so its world matrix goes on the left.
    MulMatrix34(out, world, model->GetBoneMatrices()[node]);
    return out;
}

// The layer model is there to draw: active, not on its way out, shown and loaded.
bool PrimitiveModelDrawn(CObject* object) {
    if (object == nullptr || !object->IsActiveInHierarchy() || object->HasFlag(kObjectPendingDelete) ||
        !object->HasFlag(kObjectDisplay))
        return false;
    gmdCObjModel* model = GetObjectModel(object);
    const CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    // Callers go on to read nodes of this model, so an object without a model or with a skeleton
    // still loading counts as not drawn.
    return skeleton != nullptr && skeleton->IsLoaded();
}

// The menu-sprite states: alpha blending, no depth, no culling.
void SetPrimitiveStates(CDrawContext& context) {
    namespace rs = render_state;
    context.SetRenderState(rs::kBlendTrigger, 0);
    context.SetRenderState(rs::kBlendEnable, 1);
    context.SetRenderState(rs::kSrcBlend, 5);
    context.SetRenderState(rs::kDestBlend, 6);
    context.SetRenderState(rs::kDepthEnable, 0);
    context.SetRenderState(rs::kDepthWrite, 0);
    context.SetRenderState(rs::kCullMode, 1);
}

}  // namespace menu_ref_primitive_detail

// ---- CRefModelMenuPrimitive ---------------------------------------------------------------------

CComponentType* CRefModelMenuPrimitive::StaticComponentType() {
    static CComponentType s_type("CRefModelMenuPrimitive", kPhaseMask);
    return &s_type;
}

void CRefModelMenuPrimitive::Init(uint16_t materialIndex) {
    using menu_ref_primitive_detail::ResolvePrimitiveShader;
    using varo::operator""_h;
    // Both programs are looked up here whatever m_is3d says, so FillPacket can pick either one if
    // the flag changes later.
    if (!ResolvePrimitiveShader("2d"_h, &m_shader2d, &m_program2d)) m_shader2d = m_program2d = 0;
    if (!ResolvePrimitiveShader("3d"_h, &m_shader3d, &m_program3d)) m_shader3d = m_program3d = 0;
    Clear();
    m_materialIndex = materialIndex;
    m_isDraw = true;
}

bool CRefModelMenuPrimitive::AddQuad(const QUAD& quad, uint32_t* outId) {
    if (m_quadCount >= kQuadCapacity) {
        if (outId != nullptr) *outId = 0;
        return false;
    }
    // Ids count from 1: the first quad gets 1, and 0 means the list was full. After Clear the
    // numbers start again at 1, so ids from before it must not be used.
    m_quads[m_quadCount++] = quad;
    if (outId != nullptr) *outId = m_quadCount;
    return true;
}

void CRefModelMenuPrimitive::Clear() {
    for (QUAD& quad : m_quads) quad = QUAD{};
    m_quadCount = 0;
}

void CRefModelMenuPrimitive::SetScissor(const float rect[4]) {
    if (rect == nullptr) return;
    // The cast cuts towards zero, so 10.9 becomes 10. The rectangle takes effect only while
    // m_isScissor is set.
    for (int i = 0; i < 4; ++i) m_scissor[i] = static_cast<int32_t>(rect[i]);
}

// Only queues a request, once per update and while the list is below the limit. Whether anything
// can be drawn (m_isDraw, the state of the layer model) is checked in Draw.
void CRefModelMenuPrimitive::UpdatePhase08() {
    CMenuRender* render = GetCurrentMenuRender();
    if (render == nullptr || !render->IsEnabled() ||
        render->GetEntryCount() >= menu_ref_primitive_detail::kPrimitiveRequestLimit)
        return;
    CMenuRender::RENDER_INIT_INFO info;
    info.m_pComponent = this;
    info.m_sortValue = m_drawPriority;
    info.m_pass = m_drawType;
    info.m_depthEntry = m_is3d ? 1 : 0;
    info.m_depth = 0.0f;
    render->Append(info);
}

bool CRefModelMenuPrimitive::FillPacket(MENU_PRIMITIVE_PACKET* packet, CObject* layerModel) {
    using namespace menu_ref_primitive_detail;
    using varo::operator""_h;
    if (packet == nullptr || layerModel == nullptr) return false;
    gmdCObjModel* model = GetObjectModel(layerModel);
    // The packet comes as raw memory, so this has to precede every other write. It sets count to 0
    // and leaves alignment and stretch at 0 for a model without a render component.
    std::memset(static_cast<void*>(packet), 0, sizeof(*packet));
    packet->is3d = m_is3d ? 1 : 0;
    packet->isScissor = m_isScissor ? 1 : 0;
    for (int i = 0; i < 4; ++i) packet->scissor[i] = m_scissor[i];
    if (const auto* render = dynamic_cast<const CMenuRenderComponent*>(layerModel->FindProperty("CMenuRenderComponent"_h))) {
        packet->screenAlign = render->GetScreenAlign();
        packet->screenStretch = static_cast<uint8_t>(render->m_screenStretch);
    }
    std::memcpy(packet->color, m_color, sizeof(m_color));
    const MESH_PART_INFO* part = model != nullptr ? model->GetPart(0) : nullptr;
    // The quads take their alpha from the model's material, so they fade along with it. A material
    // index out of range keeps the component's own alpha.
    if (part != nullptr && part->m_pMaterialParams != nullptr && m_materialIndex < part->m_materialCount)
        packet->color[3] = part->m_pMaterialParams[size_t{m_materialIndex} * kMaterialParamVectors].w;
    // The default size is given in hundredths for 3D: a width of 50 becomes 0.5. A quad with its
    // own size is not scaled this way.
    const float sizeScale = m_is3d ? 0.01f : 1.0f;
    packet->defaultSize[0] = m_width * sizeScale;
    packet->defaultSize[1] = m_height * sizeScale;
    packet->shader = m_is3d ? m_program3d : m_program2d;

    const TMatrix34 anchor = PrimitiveNodeWorld(layerModel, model, m_anchorNode);
    if (m_is3d) {
        // The node's position with its axis lengths as scale and no rotation, seen by the camera.
        TMatrix44 placed{};
        for (int axis = 0; axis < 3; ++axis) {
            placed.m[axis][axis] = GetMatrixAxisLength(anchor, axis);
            placed.m[axis][3] = anchor.m[axis][3];
        }
        placed.m[3][3] = 1.0f;
        // Stays the identity when the camera is switched off or there is none, so positions then
        // pass through with the node's placement alone.
        TMatrix44 viewProjection{};
        for (int i = 0; i < 4; ++i) viewProjection.m[i][i] = 1.0f;
        CCamera* camera = m_isCamera ? GetCurrentCamera() : nullptr;
        if (camera != nullptr) viewProjection = MultiplyTransform44(camera->GetProjection(), camera->GetView());
        packet->transform = MultiplyTransform44(viewProjection, placed);
    } else {
        // In 2D only the node's translation is used; its rotation and scale do not affect the
        // quads.
        packet->anchor[0] = anchor.m[0][3];
        packet->anchor[1] = anchor.m[1][3];
        packet->anchor[2] = 1.0f;
    }

    const uint16_t nodeCount = model != nullptr ? model->GetBoneCount() : 0;
    for (uint32_t q = 0; q < m_quadCount; ++q) {
        QUAD& quad = m_quads[q];
        // Disabled quads keep their slot and id in the component but do not reach the packet.
        if (quad.enabled == 0) continue;
        float follow[3] = {0.0f, 0.0f, 0.0f};
        if (quad.followNode != 0) {
            if (quad.nodeIndex >= nodeCount) {
                // The quad is a reference into m_quads, so the change outlives this packet: the
                // quad stays at the anchor even if a model with more nodes comes later.
                quad.followNode = 0;  // for good
            } else {
                const TMatrix34 node = PrimitiveNodeWorld(layerModel, model, quad.nodeIndex);
                // Stored relative to the anchor because the draw adds the anchor back. In 2D, an
                // anchor at x 100 and a node at 130 give 30, and the quad lands at 130.
                follow[0] = node.m[0][3] - anchor.m[0][3];
                follow[1] = node.m[1][3] - anchor.m[1][3];
                follow[2] = m_is3d ? node.m[2][3] - anchor.m[2][3] : 0.0f;
            }
        }
        // In front of a run of the same texture that does not start the list, else at the end.
        uint32_t at = packet->count;
        // Grouping by texture saves draw calls. With textures A, B, a new B goes to place 1, ahead
        // of the old B; a new A goes to the end, giving A, B, A, since the run at the start is
        // never matched. The drawing order can therefore differ from the order of adding.
        for (uint32_t i = 1; i < packet->count; ++i) {
            if (packet->quads[i].texture == quad.texture && packet->quads[i - 1].texture != quad.texture) {
                at = i;
                break;
            }
        }
        // Moves from the back so that nothing is overwritten before it is copied. The follow
        // offsets move in step with their quads, as the draw reads both by the same index.
        for (uint32_t i = packet->count; i > at; --i) {
            packet->quads[i] = packet->quads[i - 1];
            std::memcpy(packet->follow[i], packet->follow[i - 1], sizeof(follow));
        }
        packet->quads[at] = quad;
        std::memcpy(packet->follow[at], follow, sizeof(follow));
        ++packet->count;
    }
    return true;
}

bool CRefModelMenuPrimitive::Draw() {
    using namespace menu_ref_primitive_detail;
    CObject* owner = GetObject();
    CObject* layerModel = owner != nullptr ? owner->GetParent() : nullptr;
    // The component sits on a child object; the parent is the layer model that supplies nodes,
    // material and screen placement.
    if (!m_isDraw || !PrimitiveModelDrawn(layerModel)) return false;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr || !unit->IsAcceptingNodes()) return false;
    // The memory is from the one-frame area and is not freed here, so the packet must not be kept
    // beyond its draw.
    void* memory = AllocateFromAllocator(sizeof(MENU_PRIMITIVE_PACKET), kPrimitiveFrameArea, {16, 0});
    if (memory == nullptr) return false;  // no draw this frame
    auto* packet = static_cast<MENU_PRIMITIVE_PACKET*>(memory);
    if (!FillPacket(packet, layerModel) || packet->count == 0) return false;
    // The node works from copies of the quads and settings, so changing or clearing the component
    // after this does not alter the queued draw. The textures are still pointed to, not copied.
    unit->AddNode<&DrawMenuPrimitivePacket>(packet, nullptr);
    return true;
}

void DrawMenuPrimitivePacket(CDrawContext* context, MENU_PRIMITIVE_PACKET* packet, const void*) {
    using namespace menu_ref_primitive_detail;
    if (context == nullptr || packet == nullptr || packet->count == 0) return;
    CShaderLibrary* library = GetShaderLibrary();
    context->SetProgram(library != nullptr ? library->GetProgram(packet->shader) : nullptr);
    // Each way out from here on needs the matching pop, or the sprite states leak into later
    // draws.
    context->PushRenderState();
    SetPrimitiveStates(*context);
    if (packet->isScissor != 0) {
        const int32_t* s = packet->scissor;
        context->SetScissorVirtual(static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2]),
                                   static_cast<float>(s[3]), packet->screenAlign, packet->screenStretch);
    }

    // 2D: reference-screen units to clip space, with the aspect correction towards the side the
    // alignment names.
    float g = 1.0f, e = 1.0f, m = 1.0f, o = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    if (packet->is3d == 0) {
        const ScreenLayoutTarget target = GetScreenLayoutTarget(context->GetRenderTarget());
        if (target.width <= 0 || target.height <= 0) {
            // A target without a size would cause a division by zero below, so the draw ends here
            // with the states restored.
            context->PopRenderState();
            packet->count = 0;
            return;
        }
        const ScreenFit fit = CalcScreenFit(target, packet->screenAlign, packet->screenStretch);
        // A reference size of 0 means the target has none, and its real size is used.
        const float w = static_cast<float>(target.referenceWidth != 0 ? target.referenceWidth : target.width);
        const float h = static_cast<float>(target.referenceHeight != 0 ? target.referenceHeight : target.height);
        // Clip space is 2 wide, hence the 2. With a width of 1280, a scale of 1 and no alignment
        // shift, x 0 maps to -1, 640 to 0 and 1280 to 1. With a height of 720, y 0 maps to 1 and
        // -720 to -1, so y grows upwards here.
        g = 2.0f / (w * fit.scaleX);
        e = 2.0f / (h * fit.scaleY);
        offsetX = fit.offsetX;
        offsetY = fit.offsetY;
        CalcAlignSquares(&m, &o, CalcScreenAspect(target), packet->screenAlign);
        m += 1.0f;
        o += 1.0f;
    }

    uint32_t indices[CRefModelMenuPrimitive::kQuadCapacity * 6];
    uint32_t batchStart = 0;
    uint32_t vertexCount = 0;
    float* out = t_primitiveVertices;
    // Draws what lies in the vertex buffer as one call. Each batch fills the buffer from its
    // start, so indices start at 0 again and the old vertices are drawn before new ones replace
    // them.
    const auto flush = [&](const CTextureView* texture) {
        const uint32_t quads = vertexCount / 4;
        for (uint32_t q = 0; q < quads; ++q)
            for (uint32_t i = 0; i < 6; ++i) indices[q * 6 + i] = q * 4 + kPrimitiveIndices[i];
        context->SetTexture(CDrawContext::kStagePixel, 0, texture, texture != nullptr ? texture->m_pTexture : nullptr);
        context->SetVertexData(t_primitiveVertices, vertexCount * CRefModelMenuPrimitive::kVertexStride,
                               CRefModelMenuPrimitive::kVertexStride, 0);
        context->DrawIndexedData(indices, quads * 6);
        // Holds the count of this call only, so after a packet with several textures just the last
        // batch can be read back.
        t_primitiveVertexCount = vertexCount;
    };
    for (uint32_t q = 0; q < packet->count; ++q) {
        const CRefModelMenuPrimitive::QUAD& quad = packet->quads[q];
        // One draw call can use one texture, so a change of texture closes the batch.
        if (q > batchStart && quad.texture != packet->quads[batchStart].texture) {
            flush(packet->quads[batchStart].texture);
            batchStart = q;
            vertexCount = 0;
            out = t_primitiveVertices;
        }
        const float width = quad.ownSize != 0 ? quad.width : packet->defaultSize[0];
        const float height = quad.ownSize != 0 ? quad.height : packet->defaultSize[1];
        const float x0 = packet->anchor[0] + offsetX + quad.x + packet->follow[q][0];
        // This is the top edge: y grows upwards, so the height is taken off to reach the bottom.
        // The fit's vertical offset counts the other way and is subtracted.
        const float y1 = packet->anchor[1] - offsetY + quad.y + packet->follow[q][1];
        // The centre, so that rotation turns the quad in place.
        const float cx = x0 + width * 0.5f, cy = y1 - height * 0.5f;
        const float c = std::cos(quad.rotation), s = std::sin(quad.rotation);
        // The depth field stores the bits of a float, not a number to convert: 0x3F800000 reads as
        // 1.0.
        const float z = std::bit_cast<float>(quad.depth);
        // Position, then texture coordinates; du and dv are extents, not end points. The order
        // must match kPrimitiveIndices.
        const float corners[4][4] = {{x0, y1, quad.u, quad.v},
                                     {x0 + width, y1, quad.u + quad.du, quad.v},
                                     {x0, y1 - height, quad.u, quad.v + quad.dv},
                                     {x0 + width, y1 - height, quad.u + quad.du, quad.v + quad.dv}};
        for (const auto& corner : corners) {
            const float dx = corner[0] - cx, dy = corner[1] - cy;
            // The angle is in radians and turns from x towards y: at a quarter turn the offset
            // (10, 0) becomes (0, 10).
            const float px = cx + dx * c - dy * s;
            const float py = cy + dx * s + dy * c;
            TVector4 position;
            if (packet->is3d != 0) {
                const TVector4 local(px, py, z + packet->follow[q][2], 1.0f);
                // The anchor is already part of the transform, and packet->anchor stays 0 in 3D,
                // so it is not applied twice.
                MulMatrix44Vec4(position, packet->transform, local);
            } else {
                position = TVector4(px * g - m, py * e + o, z, 1.0f);
            }
            // Ten floats per vertex: position, colour, texture coordinates. kVertexStride has to
            // match this layout.
            const float vertex[kPrimitiveFloatsPerVertex] = {position.x,       position.y,       position.z,
                                                             position.w,       packet->color[0], packet->color[1],
                                                             packet->color[2], packet->color[3], corner[2],
                                                             corner[3]};
            std::memcpy(out, vertex, sizeof(vertex));
            out += kPrimitiveFloatsPerVertex;
        }
        vertexCount += 4;
    }
    // The loop flushes only when the texture changes, so the last batch is still waiting. There is
    // at least one quad, since an empty packet returned at the top.
    flush(packet->quads[batchStart].texture);
    // Marks the packet as used; running it a second time draws nothing.
    packet->count = 0;
    context->PopRenderState();
}

// Reads the calling thread's buffer, so it has to be called on the thread that ran the draw;
// another thread sees its own count. The next draw on that thread overwrites the data.
const float* GetMenuPrimitiveVertices(uint32_t* count) {
    if (count != nullptr) *count = menu_ref_primitive_detail::t_primitiveVertexCount;
    return menu_ref_primitive_detail::t_primitiveVertices;
}

// ---- CRefModelMenuCollision ---------------------------------------------------------------------

CComponentType* CRefModelMenuCollision::StaticComponentType() {
    static CComponentType s_type("CRefModelMenuCollision", kPhaseMask);
    return &s_type;
}

void CRefModelMenuCollision::SetShape(uint8_t shape) {
    m_shape = shape;
    m_shapeWord = 10;
    // Only the top bit of the old value is kept.
    m_transformId &= 0x80000000u;
}

bool CRefModelMenuCollision::IsInsideShape(uint8_t shape, float x, float y, float halfW, float halfH,
                                           const PROBE& probe) {
    if (shape == kRect || shape == kRectToo) {
        // The probe's scale stretches the rectangle away from its top-left corner, which stays
        // put: a half width of 50 at scale 2 reaches 200 to the right. Edges count as inside.
        const float width = halfW * 2.0f * probe.scaleX, height = halfH * 2.0f * probe.scaleY;
        return probe.x >= x && probe.x <= x + width && probe.y >= y && probe.y <= y + height;
    }
    if (shape != kEllipse) return false;
    const float rx = halfW * probe.scaleX, ry = halfH * probe.scaleY;
    // Rejects zero, negative and NaN radii before the division below.
    if (!(rx > 0.0f && ry > 0.0f)) return false;
    const float dx = probe.x - x, dy = probe.y - y;
    // sin(acos(t)) is the ellipse's height at that share of the radius. With radii 10 and 5 and dx
    // 6, the limit for dy is 5 * 0.8 = 4. The first test keeps the argument of acos within -1 to
    // 1.
    return std::fabs(dx) <= rx && std::fabs(dy) <= ry * std::sin(std::acos(dx / rx));
}

// Keeps state between calls: the entered and left flags compare this result with the previous one.
// Testing several probes in turn on one shape would mix up their enter and leave.
bool CRefModelMenuCollision::HitTest(const PROBE& probe) {
    using namespace menu_ref_primitive_detail;
    using varo::operator""_h;
    CObject* owner = GetObject();
    CObject* layerModel = owner != nullptr ? owner->GetParent() : nullptr;
    // A disabled or hidden shape falls through with this value, so one that was inside before
    // reports a leave once and then stays silent.
    bool inside = false;
    MENU_CLIP_RECT rect;
    if (m_pLayer != nullptr) {
        // The layer's own placement of its collision node (its view holds the model's screen
        // placement); the rectangle's corner, the ellipse's centre.
        // A hidden layer (its model not displayed) or one whose model is inactive takes no hit.
        const bool shown = layerModel != nullptr && layerModel->HasFlag(kObjectDisplay) &&
                           !layerModel->HasFlag(kObjectPendingDelete) && layerModel->IsActiveInHierarchy();
        if (m_enabled && shown && GetMenuLayerBoneRect(*m_pLayer, m_collisionIndex, &rect)) {
            const bool corner = m_shape != kEllipse;
            // The layer's rectangle is given by its centre, so the half size is taken off for the
            // corner: centre x 100 and width 40 start at 80.
            inside = IsInsideShape(m_shape, probe.offsetX + rect.x - (corner ? rect.w * 0.5f : 0.0f),
                                   probe.offsetY + rect.y - (corner ? rect.h * 0.5f : 0.0f), rect.w * 0.5f,
                                   rect.h * 0.5f, probe);
        }
    } else if (m_enabled && layerModel != nullptr && owner->HasFlag(kObjectDisplay) && layerModel->IsActiveInHierarchy() &&
        PrimitiveModelDrawn(layerModel)) {
        // The shape sits on the collision node: its translation moves the point (screen y grows
        // downwards), its axis lengths are the shape's size.
        gmdCObjModel* model = GetObjectModel(layerModel);
        const TMatrix34 node = PrimitiveNodeWorld(layerModel, model, m_collisionIndex);
        float x = probe.offsetX + node.m[0][3];
        // Node y grows upwards and the probe's y downwards: a node at -30 lies 30 below the
        // offset.
        float y = probe.offsetY - node.m[1][3];
        float halfW = GetMatrixAxisLength(node, 0) * 0.5f;
        float halfH = GetMatrixAxisLength(node, 1) * 0.5f;

        // The layer model's screen placement.
        uint8_t align = 0, stretch = 0;
        if (const auto* render = dynamic_cast<const CMenuRenderComponent*>(layerModel->FindProperty("CMenuRenderComponent"_h))) {
            align = render->GetScreenAlign();
            stretch = static_cast<uint8_t>(render->m_screenStretch);
        }
        // An alignment of 0 means none was chosen on the model, so the default applies.
        if (align == 0) align = GetDefaultScreenAlignment();
        CDeviceUnit* unit = GetCurrentDeviceUnit();
        const RenderTarget* targetRecord = unit != nullptr ? unit->GetDisplayTarget(0) : nullptr;
        const ScreenLayoutTarget target = GetScreenLayoutTarget(targetRecord);
        // Without a display target the aspect counts as 1, which rules out the alignment shifts
        // below.
        const float a = targetRecord != nullptr ? CalcScreenAspect(target) : 1.0f;
        const float refW = static_cast<float>(target.referenceWidth != 0 ? target.referenceWidth : target.width);
        const float refH = static_cast<float>(target.referenceHeight != 0 ? target.referenceHeight : target.height);
        float sx = 1.0f, sy = 1.0f;
        // At most one branch applies: a stretched layer is scaled and not shifted, and an aligned
        // one is shifted and not scaled.
        if (stretch == 4) {
            sx = sy = a >= 1.0f ? a : 1.0f / a;
        } else if (stretch == 5 && refW > 0.0f && refH > 0.0f) {
            sx = static_cast<float>(target.width) / refW * a;
            sy = static_cast<float>(target.height) / refH;
        } else if (a > 1.0f && ((align & 3) == 1 || (align & 3) == 3)) {
            // Half of the extra width: a reference width of 1280 at aspect 1.25 gives 160, so the
            // shape moves 160 to the left or right.
            const float freeSpace = refW * (a - 1.0f) * 0.5f;
            x += (align & 3) == 1 ? -freeSpace : freeSpace;
        } else if (a < 1.0f && ((align & 12) == 4 || (align & 12) == 12)) {
            // The same for height: 720 at aspect 0.8 gives 90. As y grows downwards here, the
            // minus moves the shape up.
            const float freeSpace = refH * (1.0f / a - 1.0f) * 0.5f;
            y += (align & 12) == 4 ? -freeSpace : freeSpace;
        }
        // The position is scaled along with the size, and with it the probe's offset, which was
        // added before.
        x *= sx;
        y *= sy;
        halfW *= sx;
        halfH *= sy;

        // The placed point is the rectangle's top-left corner and the ellipse's centre.
        inside = IsInsideShape(m_shape, x, y, halfW, halfH, probe);
    }
    // Both flags need the result of the previous call, so they are set before m_inside is
    // overwritten.
    m_entered = inside && !m_inside;
    m_left = m_inside && !inside;
    m_inside = inside;
    // Also true on the one call where the point has just left, so the caller gets to see the
    // leave.
    return m_inside || m_entered || m_left;
}

}  // namespace varo
