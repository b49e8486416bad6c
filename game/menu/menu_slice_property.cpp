// The nine-slice property of menu layer models (see menu_slice_property.h).
#include "game/menu/menu_slice_property.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/mesh_data.h"
#include "engine/model/model.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/main_render_target.h"
#include "engine/render/render_buffer.h"

namespace vesk {
namespace menu_slice_detail {

using varo::operator""_h;

MenuSliceSource g_sliceSource;

void CompleteAtStartup() {
    CompleteMenuSlicePropertyClass();
}
VARO_STARTUP_RECORD(kMenuSlicePropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

bool IsNodeSliced(varo::gmdCObjModel& model, uint16_t node, MENU_SLICE_INFO* info) {
    const MenuSliceSource& source = g_sliceSource;
    return source.nodeInfo != nullptr && source.nodeInfo(model, node, info) &&
           (info->flags & MENU_SLICE_INFO::kSliced) != 0;
}

}  // namespace menu_slice_detail

using varo::operator""_h;

// The model's own readers: the node's texture's atlas entry and the node bone's scale, part 0.
bool ReadModelNodeSlice(varo::gmdCObjModel& model, uint16_t node, MENU_SLICE_INFO* out) {
    return model.GetNodeSliceInfo(0, node, out);
}
bool ReadModelNodeSize(varo::gmdCObjModel& model, uint16_t node, float* x, float* y) {
    return model.GetNodeScale(0, x, y, node);
}

void SetMenuSliceSource(const MenuSliceSource& source) {
    menu_slice_detail::g_sliceSource = source;
}

const MenuSliceSource& GetMenuSliceSource() {
    return menu_slice_detail::g_sliceSource;
}

SLICE_AXIS ComputeSliceAxis(uint16_t size, uint16_t lo, uint16_t hi, float nodeSize) {
    SLICE_AXIS axis;
    // A texture of no size has no band to scale: the axis stays unsliced.
    if (size == 0) return axis;
    const float w = static_cast<float>(size);
    axis.lo = static_cast<float>(lo) / w;
    axis.hi = static_cast<float>(hi) / w;
    const float band = static_cast<float>(hi) - static_cast<float>(lo);
    axis.loInner = (axis.lo * w + 0.5f) / w;
    axis.hiInner = (axis.hi * w - 0.5f) / w;
    const float stretched = nodeSize - (w - band);
    // An empty band cannot stretch (and would divide by zero); neither can a node smaller than
    // the fixed borders.
    if (stretched >= 0.0f && band > 0.0f) axis.scale = 1.0f / ((axis.hi - axis.lo) / ((stretched - band) / band + 1.0f));
    return axis;
}

void ComputeSliceConstants(const MENU_SLICE_INFO& info, float sizeX, float sizeY, SLICE_CONSTANTS* out) {
    if (out == nullptr) return;
    SLICE_AXIS x;
    SLICE_AXIS y;
    if ((info.flags & MENU_SLICE_INFO::kHorizontal) != 0) x = ComputeSliceAxis(info.width, info.left, info.right, sizeX);
    if ((info.flags & MENU_SLICE_INFO::kVertical) != 0) y = ComputeSliceAxis(info.height, info.top, info.bottom, sizeY);
    out->uL = x.lo;
    out->uR = x.hi;
    out->uLInner = x.loInner;
    out->uRInner = x.hiInner;
    out->scaleX = x.scale;
    out->vT = y.lo;
    out->vB = y.hi;
    out->vTInner = y.loInner;
    out->vBInner = y.hiInner;
    out->scaleY = y.scale;
}

CMenuSliceProperty::CMenuSliceProperty() = default;

CMenuSliceProperty::~CMenuSliceProperty() {
    FreeSlices();
    ReleaseBuffers();
}

void CMenuSliceProperty::FreeSlices() {
    delete[] m_pSlices;
    m_pSlices = nullptr;
    m_sliceCount = 0;
}

void CMenuSliceProperty::ReleaseBuffers() {
    for (varo::CUniformBlock& block : m_buffers.blocks) {
        block.Release();
        varo::CUniformBlock fresh;
        block.MoveFrom(fresh);
    }
    m_buffers.current = nullptr;
}

void CMenuSliceProperty::Register() {
    if (m_buffers.current == nullptr) {
        // Bit 7 of the property's id says "not owned": the area is in the low bits; without one
        // the owner's area serves.
        uint8_t area = static_cast<uint8_t>(GetMemHandle() & 0x7F);
        if (area == 0 && GetObject() != nullptr) area = GetObject()->GetMemHandle();
        varo::CreateDoubleBuffer(&m_buffers, area, 3, varo::CUniformBlock::kKindConstant, 16);
    }
    m_receivesMessages = 1;
    m_rebuildPending = true;
    m_default = SLICE_CONSTANTS{};
    UploadDefault();
}

void CMenuSliceProperty::Detach() {
    FreeSlices();
    ReleaseBuffers();
    varo::CProperty::Detach();
    SetObject(nullptr);
}

void CMenuSliceProperty::UploadDefault() {
    if (m_buffers.current == nullptr) return;
    m_buffers.Flip();
    varo::MapBufferScope scope(m_buffers.current, nullptr);
    if (varo::MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
        std::memcpy(scope.write, &m_default, sizeof m_default);
        varo::UnmapBufferScope(&scope);
    }
}

bool CMenuSliceProperty::RebuildSlices(varo::gmdCObjModel& model) {
    uint32_t count = 0;
    MENU_SLICE_INFO info;
    // The nodes are the bones that place the first part's primitives (what a draw names).
    const varo::MESH_GEOMETRY* geometry = model.GetPartGeometry(0);
    const uint16_t nodes = geometry != nullptr && geometry->boneCount != 0 ? geometry->boneCount : model.GetBoneCount();
    for (uint16_t n = 0; n < nodes; ++n) {
        if (menu_slice_detail::IsNodeSliced(model, n, &info)) ++count;
    }
    FreeSlices();
    if (count == 0) return true;
    m_pSlices = new (std::nothrow) SLICE_RECORD[count];
    if (m_pSlices == nullptr) return false;  // tried again next frame
    for (uint16_t n = 0; n < nodes && m_sliceCount < count; ++n) {
        if (!menu_slice_detail::IsNodeSliced(model, n, &info)) continue;
        SLICE_RECORD& record = m_pSlices[m_sliceCount++];
        record.node = n;
        record.textureWidth = info.width;
        record.textureHeight = info.height;
    }
    return true;
}

void CMenuSliceProperty::Update() {
    varo::CModelObject* owner = GetOwnerObject();
    varo::gmdCObjModel* model = owner != nullptr ? &owner->GetModel() : nullptr;
    if (m_rebuildPending && model != nullptr && model->GetMeshPartCount() > 0) {
        const varo::MESH_PART_INFO* first = model->GetPart(0);
        // A part without its geometry yet, a texture pack still loading or a loaded mesh whose
        // textures are not bound yet would read as "no slices": the rebuild waits for them.
        const varo::CResMesh* mesh = first != nullptr ? first->m_pMesh : nullptr;
        const varo::CResTexture* pack = model->GetTexture();
        const bool waiting = mesh == nullptr || model->GetPartGeometry(0) == nullptr ||
                             (pack != nullptr && pack->IsLoadPending()) ||
                             (mesh->IsLoaded() && mesh->GetTextureSlotCount() != 0 && !mesh->AreTexturesBound());
        if (!waiting && RebuildSlices(*model))
            m_rebuildPending = false;
    }
    for (uint16_t i = 0; i < m_sliceCount && model != nullptr; ++i) {
        SLICE_RECORD& record = m_pSlices[i];
        MENU_SLICE_INFO info;
        if (!menu_slice_detail::IsNodeSliced(*model, record.node, &info)) {
            m_sliceCount = 0;  // the node lost its slice information
            break;
        }
        float x = 0.0f;
        float y = 0.0f;
        const MenuSliceSource& source = menu_slice_detail::g_sliceSource;
        if (source.nodeSize != nullptr) source.nodeSize(*model, record.node, &x, &y);
        ComputeSliceConstants(info, x, y, &record.constants);
    }
    if (varo::GetMainRenderTarget() == nullptr) return;  // no view drawn yet
    if (m_sliceCount == 0) {
        m_default.last = 1.0f;
        UploadDefault();
        return;
    }
    for (uint16_t i = 0; i < m_sliceCount; ++i) m_pSlices[i].constants.last = 1.0f;
}

const SLICE_RECORD* CMenuSliceProperty::FindSliceOfNode(uint16_t node) const {
    for (uint16_t i = 0; i < m_sliceCount; ++i) {
        if (m_pSlices[i].node == node) return &m_pSlices[i];
    }
    return nullptr;
}

bool CMenuSliceProperty::BuildSlicedDraw(varo::MODEL_RENDER_EVENT& event) const {
    const varo::gmdCObjModel* model = event.model;
    const varo::MESH_GEOMETRY* geometry =
        model != nullptr ? model->GetPartGeometry(static_cast<uint8_t>(event.meshIndex)) : nullptr;
    if (geometry == nullptr || geometry->primitives == nullptr || event.subIndex >= geometry->primitiveCount)
        return false;
    const varo::MESH_PRIMITIVE& primitive = geometry->primitives[event.subIndex];
    const SLICE_RECORD* record = FindSliceOfNode(primitive.boneIndex);
    if (record == nullptr) return false;
    const uint32_t stride = varo::gmdCObjModel::SlicedVertexStride(*geometry, primitive.declIndex);
    const uint64_t size = uint64_t{primitive.vertexCount} * stride;
    if (size == 0 || size > UINT32_MAX) return false;
    // Frame memory of the draw context: it lives until the frame's draws have been submitted.
    void* vertices = varo::AllocateFromAllocator(size, event.context->GetFrameAreaB(), varo::ALLOC_ALIGN{16, 0});
    if (vertices == nullptr) return false;
    // Only the primitive this draw is for: the model draws every primitive through its own event,
    // so building the node's other primitives here too would draw them twice.
    const uint32_t written = model->BuildSlicedVertices(static_cast<uint8_t>(event.meshIndex), vertices,
                                                        static_cast<uint32_t>(size), event.subIndex);
    if (written == 0) return false;
    event.context->SetPixelUniformBlock(kPixelSlot, sizeof record->constants, &record->constants);
    event.vertexData = vertices;
    event.vertexBytes = written;
    event.vertexStride = static_cast<uint16_t>(stride);
    return true;
}

void CMenuSliceProperty::OnRender(varo::MODEL_RENDER_EVENT& event) {
    if (event.context == nullptr) return;
    // A sliced node's draw reads its own record's constants and the vertices built for it.
    if (m_sliceCount != 0 && BuildSlicedDraw(event)) return;
    // Without render buffers (their creation failed) the default bytes are bound directly, so the
    // draw never reads the slice block an earlier draw left in the slot.
    if (m_buffers.current != nullptr)
        event.context->SetUniformBlock(varo::CDrawContext::kStagePixel, kPixelSlot, m_buffers.current);
    else
        event.context->SetPixelUniformBlock(kPixelSlot, sizeof m_default, &m_default);
}

bool CMenuSliceProperty::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        Update();
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h) {
        if (argument != nullptr) OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
        return true;
    }
    return false;
}

bool CompleteMenuSlicePropertyClass() {
    return varo::CompleteAndBindClass<CMenuSliceProperty>("CMenuSliceProperty"_h);
}

}  // namespace vesk
