// The reflection probe of the menu characters: the mirror child, the foot effects, the mirrored
// camera and the blurred floor (see chara_reflection_probe.h).
#include "game/chara/look/chara_reflection_probe.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/projected_effect_state.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object_pool.h"
#include "engine/model/render_event.h"
#include "engine/object/component_type.h"
#include "engine/object/property/global_param.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_library.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/random_channels.h"

namespace vesk {

using varo::operator""_h;

namespace chara_reflection_probe_detail {

// Draws a character a second time through a mirrored camera into a reflection target, then blurs
// that image and lays it on a floor quad. The component makes a child object that borrows the
// character's model, and the child's render callback does the mirrored draw. A single global
// parameter object, shared by the probes, holds the quads, the two views of the target, the floor
// plane and the mirrored matrices. Once SetUp has succeeded, a frame needs UpdateCamera first,
// then the clear, the child draws and the ground pass, because each later step reads what the
// earlier ones left.
constexpr uint32_t kFootNodes[2] = {"l_l3"_h, "r_l3"_h};
constexpr uint32_t kFootEffect = "ee02010"_h;
constexpr uint32_t kGroundShader = "ReflectionGround"_h;
constexpr uint8_t kFootPlayFlags = 9;
constexpr uint8_t kDeviceArea = 7;
constexpr uint8_t kViewArea = 16;
constexpr uint32_t kReflectionTarget = varo::kRT_ReflectionProbe;  // 24
constexpr uint32_t kScratchTarget = 6;  // its colour 3 holds the blur's half-way image
constexpr uint32_t kScratchColour = 3;
constexpr uint32_t kScratchView = 16;  // the pipeline's view of that colour
constexpr uint32_t kProjEffViews[2] = {40, 41};  // the projected ground effects' two colours
constexpr uint16_t kPassMain = 0;

// Thirteen floats, 52 bytes. The offsets 0, 16, 24 and 40 in kQuadLayout follow this member order,
// so a change here must be made there too.
struct QuadVertex {
    float position[4];
    float uv[2];
    float colour[4];
    float normal[3];
};
static_assert(sizeof(QuadVertex) == CReflectionProbeGlobalParam::kVertexStride);

// A square in the XZ plane with corners at -1 and 1, which is why groundScale acts as a half size.
// The corner order suits a four-vertex triangle strip.
constexpr QuadVertex kFloorVertices[4] = {
    {{-1, 0, -1, 1}, {0, 0}, {1, 1, 1, 0}, {0, 1, 0}},
    {{-1, 0, 1, 1}, {0, 1}, {1, 1, 1, 0}, {0, 1, 0}},
    {{1, 0, -1, 1}, {1, 0}, {1, 1, 1, 0}, {0, 1, 0}},
    {{1, 0, 1, 1}, {1, 1}, {1, 1, 1, 0}, {0, 1, 0}},
};
// Here v runs downwards: y = 1 has v = 0 and y = -1 has v = 1.
constexpr QuadVertex kScreenVertices[4] = {
    {{-1, 1, 1, 1}, {0, 0}, {1, 1, 1, 1}, {0, 1, 0}},
    {{-1, -1, 1, 1}, {0, 1}, {1, 1, 1, 1}, {0, 1, 0}},
    {{1, 1, 1, 1}, {1, 0}, {1, 1, 1, 1}, {0, 1, 0}},
    {{1, -1, 1, 1}, {1, 1}, {1, 1, 1, 1}, {0, 1, 0}},
};
// Position float4, texture coordinate float2, colour float4, normal float3.
constexpr varo::VERTEX_DECL_ELEMENT kQuadLayout[4] = {{1, 0, 0, 2}, {10, 16, 0, 16}, {8, 24, 0, 2}, {2, 40, 0, 6}};

varo::TMatrix44 Mul44(const varo::TMatrix44& a, const varo::TMatrix44& b) {
    // The result is built in a local, so a caller may assign it back to one of the inputs.
    varo::TMatrix44 out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

// The row-vector form (translation in row 3) of a model's world matrix, as the draw context
// takes world matrices.
varo::TMatrix44 WorldRows(const varo::TMatrix44& m) {
    varo::TMatrix44 out{};
    for (uint32_t r = 0; r < 4; ++r) {
        // A transpose: the x translation at [0][3] lands at [3][0].
        for (uint32_t c = 0; c < 4; ++c) out.m[c][r] = m.m[r][c];
    }
    return out;
}

// Plays the effect unturned and evenly scaled, and draws a new period for the timer only once the
// effect exists. After a failure the old period stays in force.
void PlayFootEffect(const varo::TVector3& at, float scale, CCharaReflectionProbe::FootTimer* timer) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = kFootEffect;
    request.position = at;
    request.rotation = varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    request.scale = varo::TVector3(scale, scale, scale);
    request.flagA = kFootPlayFlags;
    if (varo::CreateEffect(request) == nullptr) return;  // tried again one period later
    varo::IRand* random = varo::GetRandomChannel(0);
    const float r = random != nullptr ? random->RandFloat() : 0.0f;
    // The random part keeps the feet from falling into step. A value of 0.5 gives 1.9 seconds;
    // with no random channel the period is 1.5.
    timer->period = r * 0.8f + 1.5f;
}

void CompleteAtStartup() {
    CompleteCharaReflectionProbeClass();
}
VARO_STARTUP_RECORD(kCharaReflectionProbeRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

void* ParamInstance() {
    // The parameter set is bound through this getter. The object behind it is a function-local
    // static, built on first use.
    return &GetReflectionProbeGlobalParam();
}
const varo::PropertyDescTable* ParamTable(void*) {
    return CReflectionProbeGlobalParam::PropertyTable();
}
void BindParam() {
    varo::BindGlobalParam("ReflectionProbeGlobalParam"_h, &ParamInstance, &ParamTable);
}
VARO_STARTUP_RECORD(kReflectionProbeParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame, &BindParam,
                    nullptr, nullptr);

}  // namespace chara_reflection_probe_detail

using namespace chara_reflection_probe_detail;

// ---- the component ----

varo::CComponentType* CCharaReflectionProbe::StaticComponentType() {
    // The same type object is asked for its count by UpdateCamera and RegisterGroundPass, which do
    // nothing while no probe component exists.
    static varo::CComponentType s_type("CCharaReflectionProbe", varo::kPhase02);
    return &s_type;
}

void CCharaReflectionProbe::Register() {
    varo::CComponent::Register();
    varo::CModelObject* owner = GetOwnerObject();
    // m_pChild is set as the last step below, so a non-null value means a fully wired child and a
    // repeated Register makes no second one.
    if (owner == nullptr || m_pChild != nullptr) return;
    char name[32];
    // The owner's handle keeps names apart: handle 12 gives "reflection_child_12". The prefix
    // takes 17 characters and a 32-bit number at most 10, so 32 bytes hold it with the terminator.
    std::snprintf(name, sizeof name, "reflection_child_%u", owner->GetSearchHandle());
    varo::CModelObject* child = varo::CreatePooledModelObject(owner->GetMemHandle(), name, owner, 0);
    if (child == nullptr) return;
    auto* model = dynamic_cast<varo::gmdCObjModelComponent*>(child->FindProperty("gmdCObjModelComponent"_h, true));
    varo::CObjectLink* cloth = child->FindProperty("CPhysicsClothComponent"_h, true);
    if (model == nullptr || cloth == nullptr) return;
    // Set only after both properties were found, so a child lacking either never gets the callback
    // or the borrowed model.
    model->m_renderCallback = &CCharaReflectionProbe::DrawChild;
    // The child draws the character's own meshes in the character's pose.
    child->GetModel().m_pInstanceSource = &owner->GetModel();
    m_pChild = child;
}

void CCharaReflectionProbe::UpdatePhase02() {
    varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr) return;
    const float dt = varo::GetFrameTime();
    // Read afresh each frame, so a tuned scale applies to the next effect played.
    const float scale = GetReflectionProbeGlobalParam().effScale;
    for (uint32_t i = 0; i < 2; ++i) {
        FootTimer& foot = m_feet[i];
        const float old = foot.time;
        // Time runs within the period and wraps. With a period of 1.9, a time of 1.89 and a step
        // of 0.016, the sum 1.906 becomes 0.006. A period of 0 is kept away from fmod, which would
        // return NaN.
        foot.time = foot.period > 0.0f ? std::fmod(old + dt, foot.period) : 0.0f;
        // A time smaller than before means the period has just ended; otherwise there is nothing
        // to play for this foot.
        if (!(old > foot.time)) continue;
        uint32_t cell = 0;
        // FindNode reports 0xFFFF for an unknown node, so the matrix is asked for only when the
        // node exists.
        const varo::TMatrix34* node =
            owner->FindNode(kFootNodes[i]) != 0xFFFFu ? owner->GetNodeWorldMatrix(&cell, kFootNodes[i]) : nullptr;
        if (node != nullptr) {
            // The fourth column of the 3x4 matrix is the node's world position.
            PlayFootEffect(varo::TVector3(node->m[0][3], node->m[1][3], node->m[2][3]), scale, &foot);
            continue;
        }
        // No foot node: the effect plays at the character itself and the other foot waits.
        const varo::TMatrix34& world = owner->GetWorldMatrix();
        PlayFootEffect(varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]), scale, &foot);
        // Leaving on foot 0 means foot 1's clock is not advanced in this frame either.
        return;
    }
}

// Runs for the child's meshes in place of their normal draw. It finds the character as the child's
// parent, lets the character's properties bind their blocks, and then draws into the reflection
// target with the mirrored view.
bool CCharaReflectionProbe::DrawChild(varo::gmdCObjModelComponent* component, void* renderArgument) {
    if (component == nullptr || renderArgument == nullptr) return false;
    auto& event = *static_cast<varo::MODEL_RENDER_EVENT*>(renderArgument);
    varo::CObject* child = component->GetObject();
    auto* character = child != nullptr ? dynamic_cast<varo::CModelObject*>(child->GetParent()) : nullptr;
    if (character == nullptr || !character->IsActiveInHierarchy() ||
        (character->GetFlags() & varo::kObjectDisplay) == 0) {
        // A hidden or inactive character must leave no reflection, so the draw is switched off
        // before any block is bound.
        event.drawOff = 1;
        return false;
    }
    // The character's light and material properties bind their blocks for this draw.
    character->SendEvent("gmdCObjectOnRender"_h, renderArgument, 1);
    if (varo::CObject* root = varo::GetRootObject()) root->SendEvent("gmdCObjectOnRender"_h, renderArgument, 1);
    event.drawOff = 1;  // drawn here, into the reflection
    // drawOff is already set, so in passes other than the main one the child is drawn nowhere. It
    // shows up in the reflection target alone.
    if (event.passCode != kPassMain || event.context == nullptr || event.model == nullptr) return true;
    varo::CDrawContext& context = *event.context;
    const CReflectionProbeGlobalParam& probe = GetReflectionProbeGlobalParam();
    context.PushTransforms();
    context.PushRenderState();
    // Mask 0x1 selects colour 0. The result is kept because PopPassTarget must know whether the
    // push took place.
    const bool pushed = context.PushRenderTarget(varo::GetPassTarget(kReflectionTarget), 0x1, true);
    // Transform 2 is the world matrix and 1 the view. Both are replaced for this draw only; the
    // pops below run in reverse order of the pushes and bring the context's own back.
    context.SetTransform(2, WorldRows(event.model->m_worldMatrix));
    context.SetTransform(1, probe.GetMirroredView());  // the projection stays the context's
    varo::DrawModelPrimitive(context, *event.model, static_cast<uint8_t>(event.meshIndex), event.subIndex);
    varo::PopPassTarget(&context, pushed);
    context.PopRenderState();
    context.PopTransforms();
    return true;
}

bool CompleteCharaReflectionProbeClass() {
    // Passes the address of a function-local static, which stays valid until the program exits.
    varo::SetReflectionProbeService(&GetReflectionProbeGlobalParam());
    return varo::CompleteAndBindClass<CCharaReflectionProbe>("CCharaReflectionProbe"_h);
}

// ---- the global set ----

// clang-format off
VARO_PROPERTY_TABLE(CReflectionProbeGlobalParam, nullptr){
    // These values are read where they are used: the floor ones in MirrorCamera, the ground and
    // blur ones when their blocks are built. A change therefore shows from the next camera update
    // or ground pass without another SetUp.
    VARO_PROP(rotate),
    VARO_PROP(length),
    VARO_PROP(fadeLen),
    VARO_PROP(alphaRate),
    VARO_PROP(uvOffsetRate),
    VARO_PROP(effScale),
    VARO_PROP(groundScale),
    VARO_PROP(groundPowRate),
    VARO_PROP(groundShadowRate),
    VARO_PROP(gaussOffset),
    VARO_PROP(gaussDispersion),
    VARO_PROP(gaussCount),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CReflectionProbeGlobalParam& GetReflectionProbeGlobalParam() {
    static CReflectionProbeGlobalParam s_param;
    return s_param;
}

// The gate for the per-frame work. The input layout is not part of it: when that is 0, the passes
// just skip SetShader.
bool CReflectionProbeGlobalParam::IsReady() const {
    return m_floorQuad.IsValid() && m_screenQuad.IsValid() && m_views[0] != nullptr && m_views[1] != nullptr &&
           m_views[0]->HasShaderView() && m_views[1]->HasShaderView();
}

bool CReflectionProbeGlobalParam::MakeViews() {
    varo::RenderTarget* target = varo::GetPassTarget(kReflectionTarget);
    for (uint32_t i = 0; i < 2; ++i) {
        // A view left from an earlier attempt is kept, so SetUp can be called again after a
        // failure without allocating twice.
        if (m_views[i] != nullptr) continue;
        void* memory = varo::AllocateFromAllocator(sizeof(varo::CTextureView), kViewArea, {16, 0});
        if (memory == nullptr) return false;
        // Constructed in allocator memory, so ReleaseViews has to call the destructor itself and
        // free to the same area.
        m_views[i] = ::new (memory) varo::CTextureView();
    }
    if (target == nullptr) return false;
    // View 0 reads the target's colour and view 1 its depth. Both are set before the results are
    // combined, so a failed colour view does not skip the depth view.
    const bool colour = m_views[0]->SetColorTarget(target, 0);
    const bool depth = m_views[1]->SetDepthTarget(target, 0);
    return colour && depth;
}

void CReflectionProbeGlobalParam::ReleaseViews() {
    for (varo::CTextureView*& view : m_views) {
        if (view == nullptr) continue;
        // The order matters: the view gives up its resource, then is destroyed, and only then does
        // its memory go back.
        view->Release();
        view->~CTextureView();
        varo::FreeToAllocator(view, kViewArea);
        view = nullptr;
    }
}

bool CReflectionProbeGlobalParam::SetUp() {
    if (IsReady()) return true;
    if (!MakeViews()) return false;
    const uint16_t effect = varo::FindShaderEffect(kGroundShader);
    // An unknown shader does not fail the set-up; the layout keeps its value.
    if (effect != 0) m_inputLayout = varo::GetShaderProgramIndex(effect, kQuadLayout, 4);
    // Each quad is made only if it is not valid yet, so a retry creates just what the last attempt
    // did not.
    if (!m_floorQuad.IsValid() && !m_floorQuad.Create(kDeviceArea, kFloorVertices, kVertexStride, 4)) return false;
    if (!m_screenQuad.IsValid() && !m_screenQuad.Create(kDeviceArea, kScreenVertices, kVertexStride, 4)) return false;
    varo::LoadEffectResource(kFootEffect);
    return true;
}

void CReflectionProbeGlobalParam::Release() {
    // Tested before ReleaseViews, because IsReady turns false once the views are gone.
    if (IsReady()) {
        varo::ReleaseEffectResource(&kFootEffect);
        m_floorQuad.Release();
        m_screenQuad.Release();
    }
    ReleaseViews();
}

// Points the existing view objects at the current target, so pointers to them stay valid. Without
// views or a target it returns false before releasing anything.
bool CReflectionProbeGlobalParam::RecreateViews() {
    if (m_views[0] == nullptr || m_views[1] == nullptr) return false;
    varo::RenderTarget* target = varo::GetPassTarget(kReflectionTarget);
    if (target == nullptr) return false;
    m_views[0]->Release();
    m_views[1]->Release();
    const bool colour = m_views[0]->SetColorTarget(target, 0);
    const bool depth = m_views[1]->SetDepthTarget(target, 0);
    return colour && depth;
}

void CReflectionProbeGlobalParam::MirrorCamera(const varo::TVector3& eye, const varo::TVector3& target) {
    using namespace varo;
    // The floor: raised by length along up, turned by the Euler angles, scaled to its half size.
    const TMatrix34 r = EulerToMatrix34(rotate);
    m_floorMatrix = TMatrix44{};
    for (int i = 0; i < 3; ++i) {
        // Indices are swapped to get the row-vector form, with the translation in row 3. With no
        // rotation, a groundScale of 10 and a length of 0.5, corner (1, 0, 1) lands at (10, 0.5,
        // 10).
        for (int j = 0; j < 3; ++j) m_floorMatrix.m[i][j] = r.m[j][i] * groundScale;
    }
    m_floorMatrix.m[3][1] = length;
    m_floorMatrix.m[3][3] = 1.0f;
    // The plane: the up axis through the turn of the negated angles, at height length.
    const TMatrix34 back = EulerToMatrix34(TVector3(-rotate.x, -rotate.y, -rotate.z));
    TVector3 n(back.m[1][0], back.m[1][1], back.m[1][2]);
    // The normal must have unit length for the mirror formula below; a zero vector falls back to
    // straight up.
    n = LengthVec3(n) > 0.0f ? NormalizeVec3(n) : TVector3(0.0f, 1.0f, 0.0f);
    m_floorPlane[0] = n.x;
    m_floorPlane[1] = n.y;
    m_floorPlane[2] = n.z;
    m_floorPlane[3] = length;
    // Moves a point by twice its distance from the plane, along the normal. With the normal
    // straight up and a length of 0.5, an eye at height 2 is 1.5 above the floor and goes to 2 - 3
    // = -1.
    auto mirror = [&](const TVector3& p) { return SubVec3(p, ScaleVec3(n, 2.0f * (DotVec3(n, p) - length))); };
    m_mirroredView = MakeLookAtMatrix(mirror(eye), mirror(target), 0.0f);
    // Kept in step with the view here because BuildGroundBlock needs both from the same camera.
    m_mirroredViewInverse = InverseMatrix44(m_mirroredView);
}

void CReflectionProbeGlobalParam::UpdateCamera(const varo::CCamera* camera) {
    // When skipped, the matrices of the last update stay as they were.
    if (camera == nullptr || !IsReady() || CCharaReflectionProbe::StaticComponentType()->GetCount() <= 0) return;
    MirrorCamera(camera->GetGlobalPos(), camera->GetGlobalRef());
}

// Fills one half of a Gaussian, centre first, with each weight exp(-i * i / (2 * d * d)) before
// scaling.
void CReflectionProbeGlobalParam::ComputeKernel(float weights[8]) const {
    const float d = gaussDispersion;
    float sum = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // A dispersion of 0 keeps only the centre tap rather than dividing by zero.
        weights[i] = d != 0.0f ? std::exp(-0.5f * static_cast<float>(i * i) / (d * d)) : (i == 0 ? 1.0f : 0.0f);
        sum += weights[i];
    }
    // The centre weight is 1 before scaling, so the sum is never 0. Dividing by twice the sum
    // makes the eight weights add up to 0.5: a dispersion of 1 gives about 0.285 for the centre
    // and 0.173 for the next, and a dispersion of 0 gives 0.5 and then zeros.
    for (int i = 0; i < 8; ++i) weights[i] /= 2.0f * sum;
}

// Layout: the sampling step in floats 0 to 3, four constants in 4 to 7 and the weights in 8 to 15.
// Just one axis of the step is set, so each pass blurs along a single direction.
void CReflectionProbeGlobalParam::BuildBlurBlock(float out[16], bool horizontal, const float weights[8], float width,
                                                 float height) const {
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    if (horizontal) {
        // Turns an offset in pixels into texture coordinates: an offset of 1 at a width of 512
        // gives about 0.00195. An empty width gives no step and avoids the division by zero.
        out[0] = width > 0.0f ? gaussOffset / width : 0.0f;
    } else {
        out[1] = height > 0.0f ? gaussOffset / height : 0.0f;
    }
    out[4] = out[5] = out[6] = 1.01f;
    out[7] = 1.0f;
    for (int i = 0; i < 8; ++i) out[8 + i] = weights[i];
}

// Layout: two 4x4 matrices in floats 0 to 31, the floor plane in 32 to 35 and the tuning values
// from 36, padded to 44 floats. The first matrix uses the same mirrored view as the child's draw,
// so both must come from one camera update.
void CReflectionProbeGlobalParam::BuildGroundBlock(float out[44], const varo::TMatrix44& projection,
                                                   const varo::TMatrix44& kind11) const {
    const varo::TMatrix44 a = Mul44(projection, m_mirroredView);
    const varo::TMatrix44 b = Mul44(m_mirroredViewInverse, kind11);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r * 4 + c] = a.m[r][c];
            out[16 + r * 4 + c] = b.m[r][c];
        }
    }
    for (int i = 0; i < 4; ++i) out[32 + i] = m_floorPlane[i];
    out[36] = alphaRate;
    // Stored as a reciprocal: a fadeLen of 4 gives 0.25, and 0 gives 0 where a division would give
    // infinity.
    out[37] = fadeLen != 0.0f ? 1.0f / fadeLen : 0.0f;
    out[38] = uvOffsetRate;
    out[39] = groundScale != 0.0f ? 1.0f / groundScale : 0.0f;
    out[40] = groundPowRate;
    out[41] = groundShadowRate;
    out[42] = out[43] = 0.0f;
}

void CReflectionProbeGlobalParam::RegisterGroundPass() {
    if (!IsReady() || CCharaReflectionProbe::StaticComponentType()->GetCount() <= 0) return;
    varo::CDeviceUnit* unit = varo::GetCurrentDeviceUnit();
    if (unit == nullptr) return;
    // The node carries this pointer, so the object must still exist when the node runs.
    // DrawGroundPass repeats the ready test in case the views or quads have gone by then.
    unit->AddNode<&CReflectionProbeGlobalParam::DrawGroundPass>(this, 0);
    ++m_groundPasses;
}

void CReflectionProbeGlobalParam::RegisterClearPass() {
    // No component count is asked here, unlike in the ground pass, so the target is cleared even
    // when no probe exists.
    if (!IsReady()) return;
    if (varo::CDeviceUnit* unit = varo::GetCurrentDeviceUnit())
        unit->AddNode<&CReflectionProbeGlobalParam::DrawClearPass>(this, 0);
}

void CReflectionProbeGlobalParam::DrawClearPass(varo::CDrawContext* context, CReflectionProbeGlobalParam* probe,
                                                uint64_t) {
    if (context == nullptr || probe == nullptr || !probe->IsReady()) return;
    // White with an alpha of 0, so pixels no reflected mesh covers stay transparent.
    const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    context->Clear(varo::GetPassTarget(kReflectionTarget), clear, 7);
}

void CReflectionProbeGlobalParam::DrawGroundPass(varo::CDrawContext* context, CReflectionProbeGlobalParam* probe,
                                                 uint64_t) {
    using namespace varo;
    if (context == nullptr || probe == nullptr || !probe->IsReady()) return;
    CDrawContext& ctx = *context;
    RenderTarget* reflection = GetPassTarget(kReflectionTarget);
    RenderTarget* scratch = GetPassTarget(kScratchTarget);
    if (reflection == nullptr) return;
    float weights[8];
    probe->ComputeKernel(weights);
    const float width = static_cast<float>(probe->m_views[0]->GetWidth());
    const float height = static_cast<float>(probe->m_views[0]->GetHeight());
    float horizontal[16];
    float vertical[16];
    probe->BuildBlurBlock(horizontal, true, weights, width, height);
    probe->BuildBlurBlock(vertical, false, weights, width, height);
    // The blur: view 0 across into the scratch colour, then back down into the reflection.
    const CTextureView* scratchView = GetPassView(&GetRenderPipeline(), kScratchView);
    // Without a usable scratch colour only the blur is dropped; the ground is still drawn, with
    // the sharp reflection.
    const bool haveScratch = scratch != nullptr && scratchView != nullptr && scratchView->HasShaderView();
    auto blur = [&](RenderTarget* into, uint32_t colour, const CTextureView* from, const float* block) {
        // One bit per colour target: colour 3 gives the mask 8.
        const bool pushed = ctx.PushRenderTarget(into, static_cast<uint16_t>(1u << colour), false);
        if (probe->m_inputLayout != 0) ctx.SetShader(probe->m_inputLayout);
        ctx.SetTechnique("gauss"_h, 1);
        ctx.SetVertexBuffer(&probe->m_screenQuad, 0);
        ctx.SetPixelTextureView(0, from);
        SetPassVertexPixelBlock(&ctx, kBlockSlot, block, kBlurBlockBytes);
        ctx.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
        // Puts the technique back so that later draws with this shader do not inherit "gauss".
        ctx.SetTechnique("main"_h, 1);
        PopPassTarget(&ctx, pushed);
    };
    // A target cannot be read while it is written, so each round goes out to the scratch and back.
    // The result thus ends in the reflection colour after every round, and a gaussCount of 0
    // leaves the image unblurred.
    for (uint32_t round = 0; haveScratch && round < probe->gaussCount; ++round) {
        blur(scratch, kScratchColour, probe->m_views[0], horizontal);
        blur(reflection, 0, scratchView, vertical);
    }
    // The ground.
    namespace ss = sampler_state;
    ctx.PushTransforms();
    ctx.PushRenderState();
    ctx.PushSamplerStates();
    ctx.SetTransform(2, probe->m_floorMatrix);
    float ground[44];
    // Only transform 2 has been replaced so far, so the projection read here is still the
    // context's own.
    probe->BuildGroundBlock(ground, ctx.GetTransform(0), ctx.GetTransform(11));
    if (probe->m_inputLayout != 0) ctx.SetShader(probe->m_inputLayout);
    ctx.SetTechnique("main"_h, 1);
    ctx.SetVertexBuffer(&probe->m_floorQuad, 0);
    SetPassVertexPixelBlock(&ctx, kBlockSlot, ground, kGroundBlockBytes);
    ctx.SetPixelTextureView(0, probe->m_views[0]);
    ctx.SetPixelTextureView(1, probe->m_views[1]);
    const ProjectedEffectState* projected = GetPublishedProjectedEffectState();
    const CRenderPipeline* block = &GetRenderPipeline();
    if (projected != nullptr && projected->m_active != 0) {
        // The slots run opposite to the array: the first view goes to slot 4 and the second to
        // slot 3.
        BindPassView(&ctx, block, 4, kProjEffViews[0]);
        BindPassView(&ctx, block, 3, kProjEffViews[1]);
        SetPassVertexBlock(&ctx, kProjectionBlockSlot, projected, 64);
    } else {
        // No projected ground effects this frame: nothing of theirs is sampled.
        UnbindPassViews(&ctx, 3, 4);
    }
    ctx.SetRenderState(4, 1);
    ctx.SetRenderState(5, 1);
    ctx.SetRenderState(16, 1);
    ctx.SetRenderState(17, 1);
    ctx.SetRenderState(19, 5);
    ctx.SetRenderState(20, 6);
    ctx.SetRenderState(27, 1);
    for (uint32_t i = ss::kAddressU; i <= ss::kAddressW; ++i) {
        // These sampler changes last until PopSamplerStates, so later passes keep their own
        // settings.
        ctx.SetSamplerState(2, i, 4);
        ctx.SetSamplerState(3, i, 4);
    }
    for (uint32_t i = 11; i <= 14; ++i) ctx.SetSamplerState(3, i, 255);
    ctx.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    // The reflection must not stay bound for reading, since the next frame's clear and child draws
    // write to it.
    UnbindPassViews(&ctx, 0, 4);
    ctx.PopSamplerStates();
    ctx.PopRenderState();
    ctx.PopTransforms();
}

}  // namespace vesk
