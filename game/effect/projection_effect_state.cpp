// The ground decals' footprint list (see projection_effect_state.h).
#include "game/effect/projection_effect_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/object/component.h"
#include "engine/pipeline/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device_unit.h"
#include "engine/render/res_texture.h"
#include "engine/render/draw_context.h"
#include "engine/render/shader_library.h"
#include "game/effect/proj_eff_data.h"

namespace vesk {

ProjectionEffectState& ProjectionEffectState::Get() {
    static ProjectionEffectState s_state;
    return s_state;
}

bool ProjectionEffectState::Init(uint32_t capacity) {
    Release();
    varo::IAllocator* allocator = varo::GetAllocator(kFootprintArea);
    if (allocator == nullptr || capacity == 0) return false;
    for (FOOTPRINT_ENTRY** slot : {&m_arrays[0], &m_arrays[1], &m_draw}) {
        FOOTPRINT_ENTRY*& array = *slot;
        varo::ALLOC_REQUEST request{uint64_t{sizeof(FOOTPRINT_ENTRY)} * capacity, 16, 0};
        array = static_cast<FOOTPRINT_ENTRY*>(allocator->Allocate(request));
        if (array == nullptr) {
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
    ResolveFootprintProgram("Effect_FootStep"_h);
    return true;
}

bool ProjectionEffectState::ResolveFootprintProgram(uint32_t effectNameHash) {
    // Position, texture coordinates (with the texture index) and the fade, four floats each.
    static constexpr varo::VERTEX_DECL_ELEMENT kLayout[3] = {{1, 0, 0, 2}, {10, 16, 0, 2}, {11, 32, 0, 2}};
    m_footprintProgram = nullptr;
    varo::CShaderLibrary* library = varo::GetShaderLibrary();
    if (library == nullptr) return false;
    const varo::SHADER_EFFECT* effect = library->GetEffect(library->FindEffect(&effectNameHash));
    // An unknown name finds the library's default effect: footprints are not drawn with it.
    if (effect == nullptr || effect->nameHash != effectNameHash) return false;
    m_footprintProgram = library->GetProgramFor(effect, kLayout, 3);
    return m_footprintProgram != nullptr;
}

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
    m_capacity = 0;
    m_currentIndex = 0;
}

bool ProjectionEffectState::AddEntry(const FOOTPRINT_ENTRY& entry) {
    if (m_current == nullptr || m_count >= m_capacity) return false;
    m_current[m_count++] = entry;
    return true;
}

bool ProjectionEffectState::AddFootprint(const varo::TMatrix44& matrix, const varo::TVector3& position,
                                         uint32_t mask, uint32_t foot) {
    return AddFootprint(matrix, position, mask, foot,
                        varo::GetRenderPipeline().GetPack(varo::CRenderPipeline::kPackFoot));
}

bool ProjectionEffectState::AddFootprint(const varo::TMatrix44& matrix, const varo::TVector3& position,
                                         uint32_t mask, uint32_t foot, const varo::CResTexture* pack) {
    using varo::operator""_h;
    if (foot > 1 || pack == nullptr || pack->GetHeader() == nullptr) return false;
    const CProjEffManager& tuning = GetProjEffManager();
    FOOTPRINT_ENTRY entry;
    const float pos[3] = {position.x, position.y, position.z};
    const float footScale[3] = {tuning.m_baseFootSize.x, tuning.m_baseFootSize.y, tuning.m_baseFootSize.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The scaled identity axis through the matrix, read as a row vector.
        for (int k = 0; k < 3; ++k) entry.rows[axis][k] = footScale[axis] * matrix.m[axis][k];
        entry.rows[axis][3] = pos[axis];
    }
    entry.mask = mask;
    const uint32_t index = pack->FindTextureIndex(foot == 0 ? "foot_01"_h : "foot_02"_h);
    entry.textureIndex = index < pack->GetTextureCount() ? index : 0;
    if ((mask & tuning.m_footStepGroundBit) == 0) return false;
    return AddEntry(entry);
}

bool ProjectionEffectState::AddFootprintOriented(const varo::TVector3& scale, const varo::TVector3& facing,
                                                 const varo::TVector3& normal, const varo::TVector3& position,
                                                 uint32_t mask, uint32_t foot, const varo::CResTexture* pack) {
    const varo::TVector3 up(0.0f, 1.0f, 0.0f);
    const varo::TVector3 n = varo::NormalizeVec3(normal);
    varo::TVector4 tilt(0.0f, 0.0f, 0.0f, 1.0f);
    const varo::TVector3 axis = varo::CrossVec3(up, n);
    const float axisLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (axisLength > 0.0f) {
        // Up turns onto the ground normal: the footprint lies on the slope.
        const float angle = std::acos(std::clamp(n.y, -1.0f, 1.0f));
        tilt = varo::AxisAngleToQuat(varo::NormalizeVec3(axis), angle);
    }
    const float yaw = facing.x != 0.0f || facing.z != 0.0f ? std::atan2(facing.x, facing.z) : 0.0f;
    const varo::TVector4 heading = varo::AxisAngleToQuat(up, yaw);
    const varo::TVector4 turn = varo::QuatMultiply(heading, tilt);
    const float scales[3] = {scale.x, scale.y, scale.z};
    const varo::TVector3 unit[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    varo::TMatrix44 axes{};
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
    m_currentIndex ^= 1;
    m_current = m_arrays[m_currentIndex];
    m_count -= expired;
    std::memcpy(static_cast<void*>(m_current), old + expired, sizeof(FOOTPRINT_ENTRY) * m_count);
    std::memset(static_cast<void*>(old), 0, sizeof(FOOTPRINT_ENTRY) * m_capacity);
}

void ProjectionEffectState::PrepareFootprintFrame(bool enabled) {
    m_drawCount = 0;
    if (!enabled || m_count == 0 || m_draw == nullptr || m_current == nullptr) return;
    std::memcpy(static_cast<void*>(m_draw), m_current, sizeof(FOOTPRINT_ENTRY) * m_count);
    m_drawCount = m_count;
}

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

void BuildFootprintGeometry(const FOOTPRINT_ENTRY* entries, uint32_t count, const FOOTPRINT_SETTINGS& settings,
                            float lift, FOOTPRINT_VERTEX* vertices, uint32_t* indices) {
    static constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static constexpr float kUv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    static constexpr uint32_t kQuad[6] = {0, 2, 1, 0, 3, 2};
    for (uint32_t i = 0; i < count; ++i) {
        const FOOTPRINT_ENTRY& e = entries[i];
        const float fade = FootprintFade(e.age, settings.lifetime, settings.fadePoint);
        for (uint32_t c = 0; c < 4; ++c) {
            FOOTPRINT_VERTEX& v = vertices[i * 4 + c];
            // The quad spans the entry's x and z axes around its position (column 3 of the rows).
            const float x = kCorners[c][0], z = kCorners[c][1];
            for (int k = 0; k < 3; ++k) v.position[k] = e.rows[0][k] * x + e.rows[2][k] * z + e.rows[k][3];
            v.position[1] += lift;
            v.position[3] = 1.0f;
            v.texcoord[0] = kUv[c][0];
            v.texcoord[1] = kUv[c][1];
            v.texcoord[2] = static_cast<float>(e.textureIndex);
            v.texcoord[3] = 0.0f;
            v.fade[0] = v.fade[1] = v.fade[2] = v.fade[3] = fade;
            std::memset(v.reserved, 0, sizeof v.reserved);
        }
        for (uint32_t k = 0; k < 6; ++k) indices[i * 6 + k] = i * 4 + kQuad[k];
    }
}

void ProjectionEffectsPhase(uint32_t phase, float dt, const FOOTPRINT_SETTINGS& settings) {
    ProjectionEffectState& state = ProjectionEffectState::Get();
    if (phase == varo::kPhase04 && settings.enabled) state.AgeFootprints(dt, settings.lifetime);
    if (phase == varo::kPhase08) state.PrepareFootprintFrame(settings.enabled);
}

namespace {
// The settings the callback draws with: taken on the main thread when the draw is queued, so the
// worker never reads the light data while it changes.
FOOTPRINT_SETTINGS g_footprintDrawSettings;
}  // namespace

bool QueueFootprintDraw(varo::CDeviceUnit* unit) {
    if (unit == nullptr || ProjectionEffectState::Get().GetDrawCount() == 0) return false;
    g_footprintDrawSettings = ReadFootprintSettings();
    unit->AddDrawNode(&DrawFootprints, 0, 0);
    return true;
}

void DrawFootprints(varo::CDrawContext* context, uint64_t, uint64_t) {
    using varo::operator""_h;
    const ProjectionEffectState& state = ProjectionEffectState::Get();
    const uint32_t n = state.GetDrawCount();
    const varo::SHADER_PROGRAM* program = state.GetFootprintProgram();
    if (context == nullptr || n == 0 || state.GetDrawEntries() == nullptr || program == nullptr) return;
    const uint64_t vertexBytes = uint64_t{n} * 4 * sizeof(FOOTPRINT_VERTEX);
    const uint64_t indexBytes = uint64_t{n} * 6 * sizeof(uint32_t);
    if (vertexBytes > 0xFFFFFFFFu || indexBytes > 0xFFFFFFFFu) return;
    auto* vertices = static_cast<FOOTPRINT_VERTEX*>(varo::AllocPassFrameMemory(context, static_cast<uint32_t>(vertexBytes)));
    auto* indices = static_cast<uint32_t*>(varo::AllocPassFrameMemory(context, static_cast<uint32_t>(indexBytes)));
    if (vertices == nullptr || indices == nullptr) return;
    const FOOTPRINT_SETTINGS& settings = g_footprintDrawSettings;
    BuildFootprintGeometry(state.GetDrawEntries(), n, settings, kFootprintLift, vertices, indices);

    context->PushRenderState();
    const varo::SHADER_PROGRAM* previousProgram = context->GetProgram();
    const uint32_t previous = context->GetTechniqueHash();
    const uint8_t previousFallback = context->GetTechniqueFallback();
    context->SetProgram(program);
    context->SetTechnique("main"_h, 1);
    // The pixel block: the context's transform of kind 12, the terms of the footprints' height
    // (their vertical scale), the colours and the scalars of the light data's footprint values.
    float block[36] = {};
    std::memcpy(block, &context->GetTransform(12), 16 * sizeof(float));
    const float h = kFootprintHeight;
    const float heightTerms[4] = {-2.0f * h, 1.0f / h, 2.0f * h, -1.0f / h};
    std::memcpy(block + 16, heightTerms, sizeof heightTerms);
    std::memcpy(block + 20, settings.colours, sizeof settings.colours);
    block[32] = settings.lifetime;
    block[33] = settings.fadePoint;
    block[34] = settings.weight;
    block[35] = settings.enabled ? 1.0f : 0.0f;
    varo::SetPassPixelBlock(context, 12, block, sizeof block);
    context->SetVertexData(vertices, static_cast<uint32_t>(vertexBytes), sizeof(FOOTPRINT_VERTEX), 0);
    context->DrawIndexedData(indices, n * 6);
    context->SetProgram(previousProgram);
    context->SetTechnique(previous, previousFallback);
    context->PopRenderState();
}

float FootprintFade(float age, float lifetime, float fadePoint) {
    if (!(lifetime > 0.0f)) return 0.0f;
    // Both divisions need a point strictly inside (0, 1).
    const float f = std::clamp(fadePoint > 0.0f ? fadePoint : 1e-4f, 1e-4f, 1.0f - 1e-4f);
    const float t = age / lifetime;
    const float d = t - f;
    const float fade = t >= f ? 1.0f - d * d / ((1.0f - f) * (1.0f - f)) : 1.0f - d * d / (f * f);
    return std::max(fade, 0.0f);
}

}  // namespace vesk
