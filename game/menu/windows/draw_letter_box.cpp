// The letter box component and its start-up (see draw_letter_box.h).
#include "game/menu/windows/draw_letter_box.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_states.h"
#include "engine/render/screen_layout.h"
#include "engine/render/screen_pass.h"
#include "engine/render/shader_library.h"

namespace vesk {
using varo::operator""_h;

namespace draw_letter_box_detail {
// Draws black bars at the top and bottom of the view while the component is active. Init looks up
// the shader and its program and publishes the instance through this pointer. Phase 0x8 copies the
// request into the active flag, phase 0x100 queues DrawLetterBoxBars, and that callback works out
// the bars from the render target and viewport it finds. CreateDrawLetterBox finds the component
// by its class name, which the start-up record at the end registers.
CDrawLetterBox* g_letterBox = nullptr;

constexpr uint32_t kLetterBoxUniformSlot = 13;
constexpr uint16_t kLetterBoxStride = 48;  // position xyzw, colour rgba, u v 0 0
// The unit quad as a strip, black and opaque.
constexpr float kLetterBoxQuad[4 * 12] = {
    -1, 1,  0.5f, 1, 0, 0, 0, 1, 0, 0, 0, 0,  //
    -1, -1, 0.5f, 1, 0, 0, 0, 1, 0, 1, 0, 0,  //
    1,  1,  0.5f, 1, 0, 0, 0, 1, 1, 0, 0, 0,  //
    1,  -1, 0.5f, 1, 0, 0, 0, 1, 1, 1, 0, 0,  //
};

varo::TMatrix44 LetterBoxIdentity() {
    varo::TMatrix44 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// The "2d" program for the bars' layout (the screen strips' three elements); 0 without it.
uint16_t ResolveLetterBoxProgram(uint16_t effectIndex) {
    const varo::SHADER_EFFECT* effect = varo::GetShaderEffect(effectIndex);
    // The name is compared as well, so an index that leads to some other effect gives 0 instead of
    // a program with the wrong inputs.
    if (effect == nullptr || effect->nameHash != "2d"_h) return 0;
    varo::VERTEX_DECL_ELEMENT declaration[3];
    // The selector is copied byte for byte into three elements; a change of its size must stop the
    // build here.
    static_assert(sizeof(declaration) == sizeof(varo::kScreenProgramSelector));
    std::memcpy(declaration, varo::kScreenProgramSelector, sizeof(declaration));
    return varo::GetShaderProgramIndex(effectIndex, declaration, 3);
}
}  // namespace draw_letter_box_detail

// With fit 0.75 and a view height of 1080 the picture keeps 810 lines, so m is (1080 - 810) / 2 /
// 1080 = 0.125.
bool CalcLetterBoxBars(float fit, float viewHeight, LETTER_BOX_BARS* out) {
    // Written as negated comparisons so that a NaN is refused too; on false the output is left
    // untouched.
    if (out == nullptr || !(fit > 0.0f) || fit >= 1.0f || !(viewHeight > 0.0f)) return false;
    // Through the view height, as the picture between the bars keeps fit x h of it.
    const float m = (viewHeight - viewHeight * fit) * 0.5f / viewHeight;
    out->height = m;
    out->top = draw_letter_box_detail::LetterBoxIdentity();
    out->top.m[1][1] = m;
    // The shift sits in the fourth column. For m = 0.125 the quad's y of 1 stays at 1 and its y of
    // -1 goes to 0.75, an eighth of the range from -1 to 1.
    out->top.m[1][3] = 1.0f - m;
    out->bottom = out->top;
    out->bottom.m[1][3] = -(1.0f - m);
    return true;
}

void DrawLetterBoxBars(varo::CDrawContext* context, CDrawLetterBox* box, uint64_t) {
    using namespace draw_letter_box_detail;
    // The bars are worked out here and not when the node is queued, so they follow the target and
    // viewport in force at the draw.
    if (context == nullptr || box == nullptr) return;
    const varo::CDrawContext::Rect32& view = context->GetViewport();
    LETTER_BOX_BARS bars;
    if (!CalcLetterBoxBars(varo::CalcScreenAspect(context->GetRenderTarget()), static_cast<float>(view.height), &bars))
        return;
    namespace rs = varo::render_state;
    context->SetShader(box->m_program2d);
    context->PushRenderState();
    context->SetRenderState(rs::kBlendEnable, 0);
    context->SetRenderState(rs::kDepthEnable, 0);
    context->SetRenderState(rs::kDepthWrite, 0);
    context->SetRenderState(rs::kCullMode, 1);
    for (const varo::TMatrix44* matrix : {&bars.top, &bars.bottom}) {
        context->SetVertexUniformBlock(kLetterBoxUniformSlot, sizeof(varo::TMatrix44), matrix);
        context->SetVertexData(kLetterBoxQuad, sizeof(kLetterBoxQuad), kLetterBoxStride, 0);
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    }
    const varo::TMatrix44 identity = LetterBoxIdentity();
    context->SetVertexUniformBlock(kLetterBoxUniformSlot, sizeof(identity), &identity);
    context->PopRenderState();
}

varo::CComponentType* CDrawLetterBox::StaticComponentType() {
    static varo::CComponentType type("CDrawLetterBox", kPhaseMask);
    return &type;
}

CDrawLetterBox::~CDrawLetterBox() {
    // An instance that is no longer the published one must not clear the pointer to its successor.
    if (draw_letter_box_detail::g_letterBox == this) draw_letter_box_detail::g_letterBox = nullptr;
}

void CDrawLetterBox::UpdatePhase08() {
    // A request made after this phase takes effect at the next one, so the flag cannot change
    // between here and phase 0x100.
    m_active = m_requested;
}

void CDrawLetterBox::UpdatePhase100() {
    if (!m_active) return;
    varo::CDeviceUnit* unit = varo::GetCurrentDeviceUnit();
    if (unit != nullptr && unit->IsAcceptingNodes()) unit->AddNode<&DrawLetterBoxBars>(this);
}

void CDrawLetterBox::Init() {
    m_shader2d = varo::FindShaderEffect("2d"_h);
    // Needs the effect index from the line before.
    m_program2d = draw_letter_box_detail::ResolveLetterBoxProgram(m_shader2d);
    draw_letter_box_detail::g_letterBox = this;
}

CDrawLetterBox* GetDrawLetterBox() {
    return draw_letter_box_detail::g_letterBox;
}

bool CompleteDrawLetterBoxClass() {
    const uint32_t hash = "CDrawLetterBox"_h;
    varo::CompleteAndBindClass<CDrawLetterBox>(hash);
    varo::ClassRegistration* registration = varo::FindClassRegistration(hash);
    // Binding alone is not taken as success: the registration must be found and its creator no
    // longer pending.
    return registration != nullptr && !varo::IsClassCreatorPending(registration);
}

CDrawLetterBox* CreateDrawLetterBox(varo::CObject* parent) {
    if (parent == nullptr) return nullptr;
    varo::CObject* object =
        varo::CreateObjectInArea<varo::CObject>(varo::kAreaMenuObj, "CDrawLetterBox", parent, 0);
    if (object == nullptr) return nullptr;
    auto* box = static_cast<CDrawLetterBox*>(object->FindProperty("CDrawLetterBox"_h, true));
    if (box == nullptr) {
        // The object serves no purpose without its component, so it is deleted before null is
        // returned.
        varo::CObject::Delete(object);
        return nullptr;
    }
    box->Init();
    return box;
}

namespace draw_letter_box_detail {
void CompleteLetterBoxAtStartup() {
    CompleteDrawLetterBoxClass();
}
VARO_STARTUP_RECORD(kDrawLetterBoxRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteLetterBoxAtStartup, nullptr, nullptr);
}  // namespace draw_letter_box_detail

}  // namespace vesk
