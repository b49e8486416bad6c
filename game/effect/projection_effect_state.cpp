// The ground decals' footprint list (see projection_effect_state.h).
#include "game/effect/projection_effect_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/object/component.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/res_texture.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"
#include "engine/camera/camera.h"
#include "engine/effect/projected_effect_state.h"
#include "engine/pipeline/pipeline_setup.h"
#include "game/effect/proj_eff_data.h"

namespace vesk {

// The one instance is built on the first call and shared by the phase function, the queue
// functions and the draw callbacks, so all of them see the same lists, matrices and counts.
ProjectionEffectState& ProjectionEffectState::Get() {
    static ProjectionEffectState s_state;
    return s_state;
}

// A null pointer is ignored. Otherwise the whole struct goes back to its default member values,
// the same defaults BuildProjectionMatrices falls back to for the half extent.
void InitLspsmParams(LSPSM_PARAMS* out) {
    if (out != nullptr) *out = LSPSM_PARAMS{};
}

namespace projection_effect_detail {

varo::TMatrix44 Identity44() {
    varo::TMatrix44 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// The program of "Effect_Projection_SS" over the pipeline's full-screen quad.
const varo::SHADER_PROGRAM* g_projectionProgram = nullptr;

// Returns null when there is no library or the name is unknown. Callers store that null as it is,
// and the draw callbacks return early on it.
const varo::SHADER_PROGRAM* FindEffectProgram(uint32_t effectNameHash, const varo::VERTEX_DECL_ELEMENT* layout,
                                             uint32_t count) {
    varo::CShaderLibrary* library = varo::GetShaderLibrary();
    if (library == nullptr) return nullptr;
    const varo::SHADER_EFFECT* effect = library->GetEffect(library->FindEffect(&effectNameHash));
    // An unknown name finds the library's default effect: nothing is drawn with it.
    if (effect == nullptr || effect->nameHash != effectNameHash) return nullptr;
    return library->GetProgramFor(effect, layout, count);
}

// The pass's pixel block: the light-space matrix, then the camera's inverse view-projection;
// taken on the main thread when the draw is queued.
float g_projectionDrawBlock[32] = {};

}  // namespace projection_effect_detail

// Looks at the camera's reference point from along the light direction through a square
// orthographic box. The box is twice as deep as the eye's height, so the reference point lies
// halfway through it: with a height of 10, farZ is 20, and a view z of -10 gives -0.1 * -10 - 1 =
// 0. The camera's own view-projection and its inverse are built alongside.
PROJECTION_MATRICES BuildProjectionMatrices(const PROJECTION_CAMERA& camera, const LSPSM_PARAMS& params) {
    PROJECTION_MATRICES out;
    varo::TVector3 dir = params.direction;
    // A zero direction cannot be normalised, so it becomes straight up.
    if (varo::LengthVec3(dir) > 0.0f) {
        dir = varo::NormalizeVec3(dir);
    } else {
        dir = varo::TVector3(0.0f, 1.0f, 0.0f);
    }
    // Parameters not yet written (all zero before a map sets them) keep the default square.
    const float halfExtent = params.p[2] > 0.0f ? params.p[2] : LSPSM_PARAMS{}.p[2];
    // The floor of 1 keeps farZ above nearZ, so the depth terms below never divide by zero. For
    // example, a distance of 0.5 with p[6] at -3 gives a height of 1 and a farZ of 2.
    const float height = std::max(camera.distance + params.p[6], 1.0f);
    const varo::TVector3 eye = varo::AddVec3(camera.ref, varo::ScaleVec3(dir, height));
    out.lightView = varo::MakeLookAtMatrix(eye, camera.ref, 0.0f);
    const float nearZ = 0.0f;
    const float farZ = 2.0f * height;
    varo::TMatrix44 ortho{};
    // Points halfExtent to either side of the reference point land on -1 and 1, the clip range
    // that the visibility test of the projections works in.
    ortho.m[0][0] = 1.0f / halfExtent;
    ortho.m[1][1] = 1.0f / halfExtent;
    ortho.m[2][2] = -2.0f / (farZ - nearZ);
    ortho.m[2][3] = -(farZ + nearZ) / (farZ - nearZ);
    ortho.m[3][3] = 1.0f;
    out.lightProjection = ortho;
    // Matrices here act on column vectors, with the translation in column 3, so the right-hand
    // factor applies first: view, then projection.
    out.lightSpace = varo::MulMatrix44(ortho, out.lightView);
    out.viewProjection = varo::MulMatrix44(camera.projection, camera.view);
    out.inverseViewProjection = varo::InverseMatrix44(out.viewProjection);
    return out;
}

// Puts the matrices, the light parameters, the visible counts and the foot shadow counts back to
// their start values. The footprint arrays and the shader programs are not touched; Release deals
// with those.
void ProjectionEffectState::Reset() {
    using projection_effect_detail::Identity44;
    m_matrices.lightSpace = m_matrices.lightView = m_matrices.lightProjection = Identity44();
    m_matrices.viewProjection = m_matrices.inverseViewProjection = Identity44();
    InitLspsmParams(&m_lspsm);
    m_visible[0] = m_visible[1] = 0;
    m_footShadowCount = m_footShadowDrawCount = 0;
}

// Copies the seven values unchecked and leaves the direction as it was; a null pointer changes
// nothing. They take effect at the next PrepareProjectionFrame, which reads p[2] as the half
// extent and adds p[6] to the camera distance.
void ProjectionEffectState::SetLspsmValues(const float values[7]) {
    if (values == nullptr) return;
    for (int i = 0; i < 7; ++i) m_lspsm.p[i] = values[i];
}

// The matrices come first because the visibility test needs this frame's light space. The slope
// step precedes UpdateParams so that the shader block is made from the slope state of the same
// frame.
void ProjectionEffectState::PrepareProjectionFrame(const PROJECTION_CAMERA& camera, float dt) {
    m_matrices = BuildProjectionMatrices(camera, m_lspsm);
    m_visible[0] = m_visible[1] = 0;
    for (CProjEffData* data = GetProjEffDataList().head; data != nullptr; data = data->GetNextData()) {
        // The type check also protects the count below: m_visible has two slots, indexed directly
        // by effectType.
        if (!data->IsEnabled() || data->effectType > CProjEffData::kScreenSpaceSecond) continue;
        // A projection outside the light's square keeps its old shader block, and its slope blend
        // does not advance while it is out.
        if (!data->IsVisible(m_matrices.lightSpace)) continue;
        data->UpdateSlant(dt);
        data->UpdateParams();
        ++m_visible[data->effectType];
    }
    // The pipeline's projection passes draw the projected objects from above with these.
    varo::ProjectedEffectState& record = varo::GetProjectedEffectState();
    record.m_view = m_matrices.lightView;
    record.m_projection = m_matrices.lightProjection;
    record.m_mapAfterMatrix = m_matrices.lightSpace;
    // The counts become flags of 0 or 1, so the OR below is one too. Three visible of type 0 and
    // none of type 1 give 1, 0 and an active value of 1.
    record.m_firstPass = m_visible[0] != 0 ? 1 : 0;
    record.m_secondPass = m_visible[1] != 0 ? 1 : 0;
    record.m_active = record.m_firstPass | record.m_secondPass;
}

// Allocates three arrays of equal capacity: two that take turns as the live list and one that
// holds the copy the draw reads. Old arrays are released first, so calling it again with another
// capacity is allowed; a capacity of 0 therefore leaves the state empty and returns false.
bool ProjectionEffectState::Init(uint32_t capacity) {
    Release();
    varo::IAllocator* allocator = varo::GetAllocator(kFootprintArea);
    if (allocator == nullptr || capacity == 0) return false;
    for (FOOTPRINT_ENTRY** slot : {&m_arrays[0], &m_arrays[1], &m_draw}) {
        FOOTPRINT_ENTRY*& array = *slot;
        // The size is widened to 64 bits before the multiplication, so a large capacity cannot
        // wrap it.
        varo::ALLOC_REQUEST request{uint64_t{sizeof(FOOTPRINT_ENTRY)} * capacity, 16, 0};
        array = static_cast<FOOTPRINT_ENTRY*>(allocator->Allocate(request));
        if (array == nullptr) {
            // Release nulled all three pointers at the start, so here it frees just the arrays
            // that were already allocated.
            Release();
            return false;
        }
        std::memset(static_cast<void*>(array), 0, sizeof(FOOTPRINT_ENTRY) * capacity);
    }
    m_capacity = capacity;
    m_currentIndex = 0;
    m_current = m_arrays[0];
    m_count = 0;
    using varo::operator""_h;
    // Neither result is checked. Init succeeds without the programs, and each draw callback does
    // nothing while its own is null.
    ResolveFootprintProgram("Effect_FootStep"_h);
    ResolveProjectionProgram("Effect_Projection_SS"_h);
    return true;
}

// The program is kept in a namespace global, not in the state, and DrawProjection reads it from
// there. The layout must be that of the quad which DrawPassQuad draws.
bool ProjectionEffectState::ResolveProjectionProgram(uint32_t effectNameHash) {
    uint32_t quadCount = 0;
    const varo::VERTEX_DECL_ELEMENT* quad = varo::GetQuadVertexLayout(&quadCount);
    projection_effect_detail::g_projectionProgram =
        projection_effect_detail::FindEffectProgram(effectNameHash, quad, quadCount);
    return projection_effect_detail::g_projectionProgram != nullptr;
}

bool ProjectionEffectState::ResolveFootprintProgram(uint32_t effectNameHash) {
    // Position, texture coordinates (with the texture index) and the fade, four floats each.
    static constexpr varo::VERTEX_DECL_ELEMENT kLayout[3] = {{1, 0, 0, 2}, {10, 16, 0, 2}, {11, 32, 0, 2}};
    m_footprintProgram = projection_effect_detail::FindEffectProgram(effectNameHash, kLayout, 3);
    return m_footprintProgram != nullptr;
}

// Can be called repeatedly: the pointers are nulled after the free, so a second call frees
// nothing. The counts and capacity go to 0 with them, which makes AddEntry refuse and the frame
// copy stay empty until the next Init.
void ProjectionEffectState::Release() {
    varo::IAllocator* allocator = varo::GetAllocator(kFootprintArea);
    for (FOOTPRINT_ENTRY** slot : {&m_arrays[0], &m_arrays[1], &m_draw}) {
        FOOTPRINT_ENTRY*& array = *slot;
        if (array != nullptr && allocator != nullptr) allocator->Free(array);
        array = nullptr;
    }
    m_current = nullptr;
    m_count = 0;
    m_drawCount = 0;
    m_footprintProgram = nullptr;
    projection_effect_detail::g_projectionProgram = nullptr;
    m_capacity = 0;
    m_currentIndex = 0;
}

// New entries go to the end, which keeps the list oldest first; AgeFootprints depends on that
// order. When the list is full the new entry is refused and the old ones stay.
bool ProjectionEffectState::AddEntry(const FOOTPRINT_ENTRY& entry) {
    if (m_current == nullptr || m_count >= m_capacity) return false;
    m_current[m_count++] = entry;
    return true;
}

// Takes the foot texture pack from the render pipeline and passes everything else on.
bool ProjectionEffectState::AddFootprint(const varo::TMatrix44& matrix, const varo::TVector3& position,
                                         uint32_t mask, uint32_t foot) {
    return AddFootprint(matrix, position, mask, foot,
                        varo::GetRenderPipeline().GetPack(varo::CRenderPipeline::kPackFoot));
}

bool ProjectionEffectState::AddFootprint(const varo::TMatrix44& matrix, const varo::TVector3& position,
                                         uint32_t mask, uint32_t foot, const varo::CResTexture* pack) {
    using varo::operator""_h;
    // Only feet 0 and 1 have a texture name, and the texture lookup needs a loaded pack.
    if (foot > 1 || pack == nullptr || pack->GetHeader() == nullptr) return false;
    const CProjEffManager& tuning = GetProjEffManager();
    FOOTPRINT_ENTRY entry;
    const float pos[3] = {position.x, position.y, position.z};
    const float footScale[3] = {tuning.m_baseFootSize.x, tuning.m_baseFootSize.y, tuning.m_baseFootSize.z};
    // Each row holds one scaled axis in its first three columns and one component of the position
    // in the fourth. With an identity matrix and a base size of 1.5 on x, row 0 is (1.5, 0, 0,
    // position.x).
    for (int axis = 0; axis < 3; ++axis) {
        // The scaled identity axis through the matrix, read as a row vector.
        for (int k = 0; k < 3; ++k) entry.rows[axis][k] = footScale[axis] * matrix.m[axis][k];
        entry.rows[axis][3] = pos[axis];
    }
    entry.mask = mask;
    const uint32_t index = pack->FindTextureIndex(foot == 0 ? "foot_01"_h : "foot_02"_h);
    // An index outside the pack means the name was not found, and the first texture is used
    // instead.
    entry.textureIndex = index < pack->GetTextureCount() ? index : 0;
    // At least one ground bit must match. With the default 0x8380, a mask of 0x100 is accepted and
    // a mask of 0x1 adds nothing.
    if ((mask & tuning.m_footStepGroundBit) == 0) return false;
    return AddEntry(entry);
}

// Builds a matrix from the facing, the ground normal and the scale, then hands it to AddFootprint.
// The base foot size is applied there on top, so a scale of 2 on x with a base of 1.5 gives a
// footprint 3 wide.
bool ProjectionEffectState::AddFootprintOriented(const varo::TVector3& scale, const varo::TVector3& facing,
                                                 const varo::TVector3& normal, const varo::TVector3& position,
                                                 uint32_t mask, uint32_t foot, const varo::CResTexture* pack) {
    const varo::TVector3 up(0.0f, 1.0f, 0.0f);
    const varo::TVector3 n = varo::NormalizeVec3(normal);
    varo::TVector4 tilt(0.0f, 0.0f, 0.0f, 1.0f);
    const varo::TVector3 axis = varo::CrossVec3(up, n);
    const float axisLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A normal parallel to up gives a zero cross product, which has no direction to turn about, so
    // the tilt stays the identity. The clamp on the cosine keeps rounding just past 1 from making
    // acos return NaN.
    if (axisLength > 0.0f) {
        // Up turns onto the ground normal: the footprint lies on the slope.
        const float angle = std::acos(std::clamp(n.y, -1.0f, 1.0f));
        tilt = varo::AxisAngleToQuat(varo::NormalizeVec3(axis), angle);
    }
    // The heading is measured from +z: a facing of (0, 0, 1) gives 0 and (1, 0, 0) gives a quarter
    // turn. A facing with no horizontal part has no heading and uses 0.
    const float yaw = facing.x != 0.0f || facing.z != 0.0f ? std::atan2(facing.x, facing.z) : 0.0f;
    const varo::TVector4 heading = varo::AxisAngleToQuat(up, yaw);
    const varo::TVector4 turn = varo::QuatMultiply(heading, tilt);
    const float scales[3] = {scale.x, scale.y, scale.z};
    const varo::TVector3 unit[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    varo::TMatrix44 axes{};
    // Each turned axis is written as a row, because AddFootprint reads the matrix row by row.
    for (int i = 0; i < 3; ++i) {
        varo::TVector3 a;
        varo::RotateVecByQuat(a, unit[i], turn);
        axes.m[i][0] = a.x * scales[i];
        axes.m[i][1] = a.y * scales[i];
        axes.m[i][2] = a.z * scales[i];
    }
    axes.m[3][3] = 1.0f;
    return AddFootprint(axes, position, mask, foot, pack);
}

// Ages every footprint and drops the expired ones from the front. With a lifetime of 10 and ages
// 11, 10 and 4 after the step, the first two go and the third becomes entry 0. The negated
// comparisons also catch NaN; a lifetime that is not positive empties the list.
void ProjectionEffectState::AgeFootprints(float dt, float lifetime) {
    if (!(dt > 0.0f) || m_count == 0 || m_current == nullptr) return;
    if (!(lifetime > 0.0f)) {
        m_count = 0;
        return;
    }
    for (uint32_t i = 0; i < m_count; ++i) m_current[i].age += dt;
    uint32_t expired = 0;
    while (expired < m_count && m_current[expired].age >= lifetime) ++expired;
    if (expired == 0) return;
    // The survivors move to the front of the other array; the old one is cleared for its next turn.
    FOOTPRINT_ENTRY* old = m_current;
    // Flips between 0 and 1, so the live list moves to the other array.
    m_currentIndex ^= 1;
    m_current = m_arrays[m_currentIndex];
    // The count drops before the copy, so only the survivors are copied. Source and target are
    // separate allocations, which memcpy requires.
    m_count -= expired;
    std::memcpy(static_cast<void*>(m_current), old + expired, sizeof(FOOTPRINT_ENTRY) * m_count);
    std::memset(static_cast<void*>(old), 0, sizeof(FOOTPRINT_ENTRY) * m_capacity);
}

// The draw reads this copy, so footprints added or aged afterwards do not change what is drawn.
// The draw count is cleared first, which means a disabled or empty frame draws nothing instead of
// repeating the last one.
void ProjectionEffectState::PrepareFootprintFrame(bool enabled) {
    m_drawCount = 0;
    if (!enabled || m_count == 0 || m_draw == nullptr || m_current == nullptr) return;
    std::memcpy(static_cast<void*>(m_draw), m_current, sizeof(FOOTPRINT_ENTRY) * m_count);
    m_drawCount = m_count;
}

// Requests past the fixed maximum are refused, and the caller is told by the return value.
bool ProjectionEffectState::RequestFootShadow(const FOOT_SHADOW_REQUEST& request) {
    if (m_footShadowCount >= kFootShadowMax) return false;
    m_footShadows[m_footShadowCount++] = request;
    return true;
}

// Moves the requests over to the draw list and empties the request list. A foot shadow thus lasts
// for one prepared frame and has to be requested again for the next.
void ProjectionEffectState::PrepareFootShadowFrame() {
    for (uint32_t i = 0; i < m_footShadowCount; ++i) m_footShadowDraws[i] = m_footShadows[i];
    m_footShadowDrawCount = m_footShadowCount;
    m_footShadowCount = 0;
}

// Without current light data the default settings are returned. The colours are stored in the
// order base, dark, bright, and DrawFootprints copies them to the shader in that order.
FOOTPRINT_SETTINGS ReadFootprintSettings() {
    FOOTPRINT_SETTINGS settings;
    const varo::CLightData* light = varo::GetCurrentLightData();
    if (light == nullptr) return settings;
    const varo::LIGHT_PARAMS& p = light->m_params;
    settings.lifetime = p.footStep_survival_time;
    settings.fadePoint = p.footStep_appear_timeRate;
    settings.weight = p.footStep_weight;
    settings.enabled = p.is_footStep_enable;
    const varo::TVector4* colours[3] = {&p.footStep_color, &p.footStep_dark_color, &p.footStep_bright_color};
    for (int i = 0; i < 3; ++i) {
        settings.colours[i][0] = colours[i]->x;
        settings.colours[i][1] = colours[i]->y;
        settings.colours[i][2] = colours[i]->z;
        settings.colours[i][3] = colours[i]->w;
    }
    return settings;
}

// The caller provides room for 4 vertices and 6 indices per entry. Entry 2 writes vertices 8 to 11
// and indices 8, 10, 9, 8, 11, 10.
void BuildFootprintGeometry(const FOOTPRINT_ENTRY* entries, uint32_t count, const FOOTPRINT_SETTINGS& settings,
                            float lift, FOOTPRINT_VERTEX* vertices, uint32_t* indices, const varo::CResTexture* pack) {
    static constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static constexpr float kUv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    static constexpr uint32_t kQuad[6] = {0, 2, 1, 0, 3, 2};
    for (uint32_t i = 0; i < count; ++i) {
        const FOOTPRINT_ENTRY& e = entries[i];
        const float fade = FootprintFade(e.age, settings.lifetime, settings.fadePoint);
        // An atlas entry's part of its image; a whole image (or no pack) spans [0, 1].
        varo::TexUvRect rect{0.0f, 0.0f, 1.0f, 1.0f};
        if (pack == nullptr || pack->GetHeader() == nullptr || !pack->GetUvRect(e.textureIndex, &rect))
            rect = varo::TexUvRect{0.0f, 0.0f, 1.0f, 1.0f};
        for (uint32_t c = 0; c < 4; ++c) {
            FOOTPRINT_VERTEX& v = vertices[i * 4 + c];
            // The quad spans the entry's x and z axes around its position (column 3 of the rows).
            const float x = kCorners[c][0], z = kCorners[c][1];
            // The corners lie at plus and minus 0.5, so an axis of length 1.5 spans 1.5 units.
            // With rows 0 and 2 holding (1.5, 0, 0) and (0, 0, 1.2) around (10, 0, 20), the corner
            // (0.5, 0.5) lands at (10.75, 0, 20.6). The lift then raises it along world y,
            // whatever the slope.
            for (int k = 0; k < 3; ++k) v.position[k] = e.rows[0][k] * x + e.rows[2][k] * z + e.rows[k][3];
            v.position[1] += lift;
            v.position[3] = 1.0f;
            // The corner's 0 to 1 range is squeezed into the texture's rectangle: with u at 0.5
            // and a width of 0.25, the right edge gets 0.75.
            v.texcoord[0] = rect.u + kUv[c][0] * rect.width;
            v.texcoord[1] = rect.v + kUv[c][1] * rect.height;
            v.texcoord[2] = static_cast<float>(e.textureIndex);
            v.texcoord[3] = 0.0f;
            v.fade[0] = v.fade[1] = v.fade[2] = v.fade[3] = fade;
            std::memset(v.reserved, 0, sizeof v.reserved);
        }
        for (uint32_t k = 0; k < 6; ++k) indices[i * 6 + k] = i * 4 + kQuad[k];
    }
}

// Footprints age in one phase and are copied for drawing in another. While footprints are disabled
// they neither age nor draw, but they stay in the list. Without a camera the projection step is
// skipped, so the matrices and visible counts of the last prepared frame remain; foot shadows are
// handed over either way.
void ProjectionEffectsPhase(uint32_t phase, float dt, const FOOTPRINT_SETTINGS& settings,
                            const PROJECTION_CAMERA* camera) {
    ProjectionEffectState& state = ProjectionEffectState::Get();
    if (phase == varo::kPhase04 && settings.enabled) state.AgeFootprints(dt, settings.lifetime);
    if (phase == varo::kPhase08) {
        if (camera != nullptr) state.PrepareProjectionFrame(*camera, dt);
        state.PrepareFootprintFrame(settings.enabled);
        state.PrepareFootShadowFrame();
    }
}

// On failure nothing is written to the output, so the caller must check the result before using
// it.
bool ReadProjectionCamera(PROJECTION_CAMERA* out) {
    varo::CCamera* camera = varo::GetCurrentCamera();
    if (out == nullptr || camera == nullptr) return false;
    out->view = camera->GetView();
    out->projection = camera->GetProjectionMatrix();
    out->eye = camera->GetGlobalPos();
    out->ref = camera->GetGlobalRef();
    out->distance = camera->GetPolar().distance;
    return true;
}

namespace projection_effect_detail {
// What the callbacks draw with: taken on the main thread when the draws are queued, so the
// workers never read the light data or the pack list while they change.
FOOTPRINT_SETTINGS g_footprintDrawSettings;
const varo::CResTexture* g_footprintDrawPack = nullptr;
// The projected-effect tuning's footprint bias ("m_footStepBias"), taken when the draw is queued
// so that the draw thread reads no tuning value that a script may be writing.
float g_footprintDrawLift = kFootprintLift;

constexpr uint32_t kFootprintDepthTarget = 6;
constexpr uint32_t kFootprintDepthSource = 5;

// The scene's depth copied into the footprints' target before they draw.
void CopyFootprintDepth(varo::CDrawContext* context, const varo::CRenderPipeline* block) {
    if (block == nullptr) return;
    context->PushRenderState();
    context->SetRenderState(varo::render_state::kBlendEnable, 0);
    // Depth is written only while the depth test is on, so the copy needs it enabled.
    context->SetRenderState(varo::render_state::kDepthEnable, 1);
    context->SetRenderState(varo::render_state::kDepthWrite, 1);
    context->SetRenderState(varo::render_state::kDepthFunc, 8);
    {
        // The inner braces end the target's scope before the views are unbound and the render
        // state is popped.
        varo::PassTargetScope target(context, varo::GetPassTarget(kFootprintDepthTarget), 0x1, true);
        varo::SelectPassProgram(context, block, varo::kTech2dDirectDepth);
        varo::BindPassView(context, block, 0, kFootprintDepthSource);
        varo::BindPassView(context, block, 1, varo::kViewMainDepth);
        varo::DrawPassQuad(context, block);
    }
    varo::UnbindPassViews(context, 0, 1);
    context->PopRenderState();
}
}  // namespace projection_effect_detail

// Must run after PrepareFootprintFrame, whose draw count decides whether there is anything to
// queue. The settings, pack and bias are captured before the node is added, so the callback finds
// them ready.
bool QueueFootprintDraw(varo::CDeviceUnit* unit) {
    using namespace projection_effect_detail;
    if (unit == nullptr || ProjectionEffectState::Get().GetDrawCount() == 0) return false;
    g_footprintDrawSettings = ReadFootprintSettings();
    g_footprintDrawPack = varo::GetRenderPipeline().GetPack(varo::CRenderPipeline::kPackFoot);
    g_footprintDrawLift = GetProjEffManager().m_footStepBias;
    unit->AddDrawNode(&DrawFootprints, varo::PassUserData(&varo::GetPassPipeline()), 0);
    return true;
}

// Only visible projections of type 0 queue this pass; type 1 alone does not.
bool QueueProjectionDraw(varo::CDeviceUnit* unit) {
    using namespace projection_effect_detail;
    const ProjectionEffectState& state = ProjectionEffectState::Get();
    if (unit == nullptr || state.GetVisibleCount(0) == 0) return false;
    // Two 16-float matrices fill the 32-float block exactly.
    std::memcpy(g_projectionDrawBlock, &state.GetMatrices().lightSpace, sizeof(varo::TMatrix44));
    std::memcpy(g_projectionDrawBlock + 16, &state.GetMatrices().inverseViewProjection, sizeof(varo::TMatrix44));
    unit->AddDrawNode(&DrawProjection, varo::PassUserData(&varo::GetPassPipeline()), 0);
    return true;
}

// Push and pop cover the render and sampler states, while the program and technique are saved and
// put back by hand. Without that, the next draw on this context would inherit this pass's shader.
void DrawProjection(varo::CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace projection_effect_detail;
    using varo::operator""_h;
    const varo::CRenderPipeline* block = userData != 0 ? varo::PassBlock(userData) : &varo::GetPassPipeline();
    if (context == nullptr || g_projectionProgram == nullptr) return;
    context->PushRenderState();
    context->PushSamplerStates();
    const varo::SHADER_PROGRAM* previousProgram = context->GetProgram();
    const uint32_t previous = context->GetTechniqueHash();
    const uint8_t previousFallback = context->GetTechniqueFallback();
    // A full-screen pass over the current target: no depth, blended over the scene.
    context->SetRenderState(varo::render_state::kDepthEnable, 0);
    context->SetRenderState(varo::render_state::kDepthWrite, 0);
    context->SetRenderState(varo::render_state::kBlendEnable, 1);
    context->SetProgram(g_projectionProgram);
    context->SetTechnique("main"_h, 1);
    varo::SetPassPixelBlock(context, 12, g_projectionDrawBlock, sizeof g_projectionDrawBlock);
    static constexpr uint32_t kViews[4] = {40, 41, varo::kViewMainDepth, 4};
    for (uint32_t slot = 0; slot < 4; ++slot) {
        varo::SetSamplerBorder(context, slot);
        varo::BindPassView(context, block, slot, kViews[slot]);
    }
    varo::DrawPassQuad(context, block);
    // Releases all four slots, so that later passes can write to these textures without them still
    // being bound for reading.
    varo::UnbindPassViews(context, 0, 3);
    context->SetProgram(previousProgram);
    context->SetTechnique(previous, previousFallback);
    context->PopSamplerStates();
    context->PopRenderState();
}

void DrawFootprints(varo::CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace projection_effect_detail;
    using varo::operator""_h;
    const ProjectionEffectState& state = ProjectionEffectState::Get();
    const uint32_t n = state.GetDrawCount();
    const varo::SHADER_PROGRAM* program = state.GetFootprintProgram();
    if (context == nullptr || n == 0 || state.GetDrawEntries() == nullptr || program == nullptr) return;
    const uint64_t vertexBytes = uint64_t{n} * 4 * sizeof(FOOTPRINT_VERTEX);
    const uint64_t indexBytes = uint64_t{n} * 6 * sizeof(uint32_t);
    // The frame memory and vertex calls take 32-bit sizes, and the casts below would cut a larger
    // value short.
    if (vertexBytes > 0xFFFFFFFFu || indexBytes > 0xFFFFFFFFu) return;
    auto* vertices = static_cast<FOOTPRINT_VERTEX*>(varo::AllocPassFrameMemory(context, static_cast<uint32_t>(vertexBytes)));
    auto* indices = static_cast<uint32_t*>(varo::AllocPassFrameMemory(context, static_cast<uint32_t>(indexBytes)));
    if (vertices == nullptr || indices == nullptr) return;
    const FOOTPRINT_SETTINGS& settings = g_footprintDrawSettings;
    const varo::CResTexture* pack = g_footprintDrawPack;
    BuildFootprintGeometry(state.GetDrawEntries(), n, settings, g_footprintDrawLift, vertices, indices, pack);

    const varo::CRenderPipeline* pipeline = userData != 0 ? varo::PassBlock(userData) : &varo::GetPassPipeline();
    // Saved before the depth copy, since that selects a program of its own and the restore at the
    // end has to undo both.
    const varo::SHADER_PROGRAM* previousProgram = context->GetProgram();
    const uint32_t previous = context->GetTechniqueHash();
    const uint8_t previousFallback = context->GetTechniqueFallback();
    CopyFootprintDepth(context, pipeline);
    context->PushRenderState();
    context->SetProgram(program);
    context->SetTechnique("main"_h, 1);
    // The pixel block: the context's transform of kind 12, the terms of the footprints' height
    // (their vertical scale), the colours and the scalars of the light data's footprint values.
    float block[36] = {};
    // Floats 0 to 15 hold the transform, 16 to 19 the height terms, 20 to 31 the three colours and
    // 32 to 35 the scalars.
    std::memcpy(block, &context->GetTransform(12), 16 * sizeof(float));
    const float h = kFootprintHeight;
    // The terms are twice the height and its reciprocal, each with both signs. A height of 0.5
    // would give -1, 2, 1 and -2.
    const float heightTerms[4] = {-2.0f * h, 1.0f / h, 2.0f * h, -1.0f / h};
    std::memcpy(block + 16, heightTerms, sizeof heightTerms);
    std::memcpy(block + 20, settings.colours, sizeof settings.colours);
    block[32] = settings.lifetime;
    block[33] = settings.fadePoint;
    block[34] = settings.weight;
    block[35] = settings.enabled ? 1.0f : 0.0f;
    varo::SetPassPixelBlock(context, 12, block, sizeof block);
    // The pack's image on slot 0; the copied depth, the scene depth and the first normal target
    // on slots 1 to 3.
    const varo::CTextureView* image =
        pack != nullptr && pack->GetHeader() != nullptr ? pack->GetTexture(state.GetDrawEntries()[0].textureIndex) : nullptr;
    context->SetPixelTextureView(0, image);
    static constexpr uint32_t kFootprintViews[3] = {varo::kViewTempDepth, varo::kViewMainDepth, varo::kViewMainColor1};
    for (uint32_t slot = 1; slot <= 3; ++slot) varo::BindPassView(context, pipeline, slot, kFootprintViews[slot - 1]);
    context->SetVertexData(vertices, static_cast<uint32_t>(vertexBytes), sizeof(FOOTPRINT_VERTEX), 0);
    // All footprints go out in one indexed draw, which works because each entry's indices are
    // already offset to its own four vertices.
    context->DrawIndexedData(indices, n * 6);
    varo::UnbindPassViews(context, 0, 3);
    context->SetProgram(previousProgram);
    context->SetTechnique(previous, previousFallback);
    context->PopRenderState();
}

// Fades in from 0 to full at the fade point, then out to 0 at the end of the lifetime, along two
// parabolas that meet at 1. With a lifetime of 10 and a fade point of 0.2, age 1 gives 1 - 0.01 /
// 0.04 = 0.75, age 2 gives 1, age 6 gives 1 - 0.16 / 0.64 = 0.75 and age 10 gives 0.
float FootprintFade(float age, float lifetime, float fadePoint) {
    if (!(lifetime > 0.0f)) return 0.0f;
    // Both divisions need a point strictly inside (0, 1).
    const float f = std::clamp(fadePoint > 0.0f ? fadePoint : 1e-4f, 1e-4f, 1.0f - 1e-4f);
    const float t = age / lifetime;
    const float d = t - f;
    const float fade = t >= f ? 1.0f - d * d / ((1.0f - f) * (1.0f - f)) : 1.0f - d * d / (f * f);
    // Past the lifetime the curve goes below zero, so it is cut off there.
    return std::max(fade, 0.0f);
}

}  // namespace vesk
