// The overlay manager, its type hook and its draw callback. The fold is plain float arithmetic;
// a colour reaches the worker only through the frame-memory copy made by the hook.
#include "engine/pipeline/color_overlay.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/manager_types.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace color_overlay_detail {

// The installed manager ties together the steps of an overlay's frame. Init stores it here and
// registers ColorObjectWork; the hook then reads it in each phase, folds that phase's overlays
// into one colour and passes the manager on to the draw node with the copied colour. While it is
// null the hook does nothing.
CColorObjectManager* g_manager = nullptr;

// The second element starts at byte 12, right behind the three position floats, so this table has
// to change together with ColorObjectVertex.
constexpr VERTEX_DECL_ELEMENT kColorObjectLayout[2] = {
    {1, 0, 0, 6},  // POSITION, R32G32B32_FLOAT
    {8, 12, 0, 2},  // COLOR 0, R32G32B32A32_FLOAT
};

constexpr uint8_t kFrameAreaId = 3;

bool ColorObjectWork(uint32_t phase, float) {
    return UpdateColorObjectsHook(phase);
}

}  // namespace color_overlay_detail

CColorObjectManager* GetColorObjectManager() {
    return color_overlay_detail::g_manager;
}

const VERTEX_DECL_ELEMENT* GetColorObjectVertexLayout(uint32_t* outCount) {
    if (outCount != nullptr) *outCount = 2;
    return color_overlay_detail::kColorObjectLayout;
}

bool CColorObjectManager::Init(const COLOR_OBJECT_SETTINGS& settings) {
    using namespace color_overlay_detail;
    // A missing library or effect leaves both indices at 0 and does not make Init fail.
    m_effectIndex = 0;
    m_programIndex = 0;
    if (CShaderLibrary* library = GetShaderLibrary()) {
        const uint32_t hash = CalcNameHash("2d_direct_nt");
        m_effectIndex = library->FindEffect(&hash);
        if (const SHADER_EFFECT* effect = library->GetEffect(m_effectIndex))
            m_programIndex = library->GetProgramIndex(effect, kColorObjectLayout, 2);
    }
    // The list is made before the manager is installed, so a failure leaves the global pointer and
    // the registered work as they were. An areaId of 0x87 gives area 7.
    if (!m_list.Create(static_cast<uint8_t>(settings.areaId & 0x7F), settings.capacity, true)) return false;
    g_manager = this;
    SetManagerWork(ManagerType::kColorObjectManager, &ColorObjectWork);
    GetManagerComponentType(ManagerType::kColorObjectManager, kColorObjectPhaseMask);
    return true;
}

void CColorObjectManager::Term() {
    using namespace color_overlay_detail;
    // A manager that is not the installed one leaves the installed one working. The uninstall
    // comes before the release, so the hook cannot reach a released list.
    if (g_manager == this) {
        g_manager = nullptr;
        SetManagerWork(ManagerType::kColorObjectManager, nullptr);
    }
    m_list.Release();
}

COLOR_OBJECT* CColorObjectManager::Add(const COLOR_OBJECT_DESC& desc) {
    const uint32_t key = (desc.name != nullptr && desc.name[0] != '\0') ? CalcNameHash(desc.name) : 0;
    // The insert is not tested by itself; a full list shows as a null element.
    COLOR_OBJECT* element = m_list.GetElement(m_list.InsertKey(key));
    if (element == nullptr) return nullptr;
    element->enabled = 1;
    std::memcpy(element->color, desc.color, sizeof(element->color));
    element->layer = desc.layer;
    return element;
}

COLOR_OBJECT* CColorObjectManager::Find(uint32_t nameHash) const {
    return m_list.FindByKey(nameHash);
}

// Example: (1, 0, 0, 0.5) followed by (0, 0, 1, 0.25) gives (0.75, 0, 0.25, 0.5).
bool CColorObjectManager::Fold(uint32_t phase, float out[4]) const {
    float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const COLOR_OBJECT& o : m_list) {
        const float alpha = o.color[3];
        // Written as a negated comparison, the alpha test also drops a NaN opacity.
        if (o.enabled == 0 || o.layer != static_cast<int32_t>(phase) || !(alpha > 0.0f)) continue;
        // The first visible overlay is copied, since mixing it with the black start value would
        // darken it. An opaque one hides whatever came before it.
        if (!(a[3] > 0.0f) || alpha >= 1.0f) {
            std::memcpy(a, o.color, sizeof(a));
        } else {
            for (int i = 0; i < 3; ++i) a[i] = a[i] + alpha * (o.color[i] - a[i]);
            // Opacity is the largest one seen, not a sum: two overlays of 0.5 stay at 0.5.
            if (alpha > a[3]) a[3] = alpha;
        }
    }
    // The result is written even when the function returns false.
    std::memcpy(out, a, sizeof(a));
    return a[3] > 0.0f;
}

bool UpdateColorObjectsHook(uint32_t phase) {
    using namespace color_overlay_detail;
    const CColorObjectManager* manager = g_manager;
    if (manager == nullptr) return false;
    float color[4];
    // Folding first means that an invisible phase takes no frame memory and adds no node.
    if (!manager->Fold(phase, color)) return false;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr || !unit->IsAcceptingNodes()) return false;
    void* memory = AllocateFromAllocator(sizeof(color), kFrameAreaId, {16});
    if (memory == nullptr) return false;  // the overlay is skipped this frame
    std::memcpy(memory, color, sizeof(color));
    unit->AddNode<&DrawColorObjectCb>(manager, static_cast<const float*>(memory));
    return false;
}

void DrawColorObjectCb(CDrawContext* context, const CColorObjectManager* manager, const float* color) {
    if (context == nullptr || manager == nullptr || color == nullptr) return;
    namespace rs = render_state;
    context->SetShader(manager->GetProgramIndex());
    // The push and the pop at the end keep the depth and blend changes from reaching later nodes.
    context->PushRenderState();
    context->SetRenderState(rs::kDepthEnable, 0);
    context->SetRenderState(rs::kDepthWrite, 0);
    context->SetRenderState(rs::kBlendEnable, 1);
    context->SetRenderState(rs::kBlendOp, 1);
    context->SetRenderState(rs::kSrcBlend, 5);
    context->SetRenderState(rs::kDestBlend, 6);
    context->SetRenderState(rs::kBlendOpAlpha, 1);
    context->SetRenderState(rs::kSrcBlendAlpha, 5);
    context->SetRenderState(rs::kDestBlendAlpha, 6);
    // Strip order: top left, bottom left, top right, bottom right, which makes two triangles over
    // the whole clip-space square.
    const float corners[4][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    ColorObjectVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {{corners[i][0], corners[i][1], 1.0f}, {color[0], color[1], color[2], color[3]}};
    }
    context->SetVertexData(vertices, sizeof(vertices), sizeof(ColorObjectVertex), 0);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    context->PopRenderState();
}

}  // namespace varo
