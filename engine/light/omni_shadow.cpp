// The point-light shadow manager and its casters.
#include "engine/light/omni_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/foundation/registration.h"
#include "engine/object/component.h"
#include "engine/object/property/global_param.h"
#include "engine/object/manager_types.h"
#include "engine/object/object.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_library.h"

namespace varo {

using varo::operator""_h;

namespace omni_shadow_detail {

constexpr float kPi = 3.14159265f;

// Writes the diagonal alone and so relies on a default-constructed TMatrix44 being zero. The
// look-at, projection and world matrices further down rely on the same.
TMatrix44 Identity44() {
    TMatrix44 m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// a x b (b applied first).
TMatrix44 Mul44(const TMatrix44& a, const TMatrix44& b) {
    TMatrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

// Indices 0 to 2 give the axes of a 3x4 matrix and index 3 its translation; for a caster's box
// these are the half-extent axes and the centre.
TVector3 Column(const TMatrix34& m, int c) {
    return TVector3(m.m[0][c], m.m[1][c], m.m[2][c]);
}

// Lives at file level, with the manager holding just a pointer to it. That pointer is set only
// once the view has accepted the depth target, so null also means that no usable view exists.
CTextureView g_depthView;

void* ManagerInstance() {
    return &GetOmnidirectionalShadow();
}
const PropertyDescTable* ManagerTable(void*) {
    return COmnidirectionalShadowManager::PropertyTable();
}
// Connects the hashed class name with functions for the instance and its property table. Handing
// over functions instead of an object delays construction of the manager until something asks for
// it.
void BindManagerGlobalParam() {
    BindGlobalParam("COmnidirectionalShadowManager"_h, &ManagerInstance, &ManagerTable);
}
VARO_STARTUP_RECORD(kOmniShadowGlobalParamRecord, StartupKind::kGlobalParams, kStartupRankEngine,
                    &BindManagerGlobalParam, nullptr, nullptr);

// Phase 02 rebuilds the live records and phase 08 copies them for drawing. Snapshot also fetches
// the search and colour settings from the light data, so a changed setting takes effect in the
// Update that follows it. Other phases do nothing and still report success.
bool UpdatePhase(uint32_t phase, float dt) {
    COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    if (phase == kPhase02) {
        manager.Update(dt, GetCurrentCamera());
    } else if (phase == kPhase08) {
        manager.Snapshot(GetCurrentLightData());
    }
    return true;
}

}  // namespace omni_shadow_detail

// Clearing the handle matters as much as clearing the fade: FillRecord takes an empty handle as a
// sign to start fading from 0. The direction stays a unit vector, pointing down.
void OMNI_SHADOW_LIGHT::Reset() {
    view = omni_shadow_detail::Identity44();
    projection = omni_shadow_detail::Identity44();
    positionRadius = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    shadowColor = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    direction = TVector3(0.0f, -1.0f, 0.0f);
    coneAngle = kPointLightDefaultCone;
    fade = 0.0f;
    handle = POINT_LIGHT_HDL::None();
}

// The box holds its centre in column 3 and its axes, scaled to half extents, in columns 0 to 2.
// The offset is projected on each axis and only the part beyond the face counts, so inside points
// give exactly 0. With a half extent of 2 and an offset of 5 along that axis, the excess is 3 and
// the result 9. The sum is a true squared distance only while the axes are perpendicular.
float PointBoxDistanceSq(const TVector3& point, const TMatrix34& box) {
    const TVector3 centre = omni_shadow_detail::Column(box, 3);
    const TVector3 d = SubVec3(point, centre);
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const TVector3 axis = omni_shadow_detail::Column(box, a);
        const float h = LengthVec3(axis);
        // An axis of zero length has no direction and would divide by zero below, so it adds
        // nothing. Written as a negation, the test also skips a NaN length.
        if (!(h > 0.0f)) continue;
        const float t = DotVec3(d, axis) / h;
        const float excess = t > h ? t - h : t < -h ? t + h : 0.0f;
        sum += excess * excess;
    }
    return sum;
}

// Builds a right-handed view that looks down its negative z axis. The eye and target must differ,
// and up must not be parallel to the line between them, because the cross product for the x axis
// would then be zero.
TMatrix44 MakeLookAtMatrix44(const TVector3& eye, const TVector3& target, const TVector3& up) {
    const TVector3 z = NormalizeVec3(SubVec3(eye, target));
    const TVector3 x = NormalizeVec3(CrossVec3(up, z));
    const TVector3 y = CrossVec3(z, x);
    const TVector3 axes[3] = {x, y, z};
    TMatrix44 view;
    for (int r = 0; r < 3; ++r) {
        view.m[r][0] = axes[r].x;
        view.m[r][1] = axes[r].y;
        view.m[r][2] = axes[r].z;
        // Moves the eye to the origin. For an eye at (0, 0, 5) looking at the origin, the z row
        // ends in -5, so the target lands at z = -5, in front of the camera.
        view.m[r][3] = -DotVec3(axes[r], eye);
    }
    view.m[3][3] = 1.0f;
    return view;
}

// clang-format off
VARO_PROPERTY_TABLE(COmnidirectionalShadowManager, nullptr){
    VARO_PROP(now_light_num),
    VARO_PROP(m_radiusScale),
    VARO_PROP(m_stepShadowRate),
} VARO_PROPERTY_TABLE_END;
// clang-format on

COmnidirectionalShadowManager& GetOmnidirectionalShadow() {
    // Constructed on the first call, so startup records and other early callers do not depend on
    // the order in which static objects are initialised.
    static COmnidirectionalShadowManager s_manager;
    return s_manager;
}

// Repeated calls return early with success. Failure is reported only when the record memory cannot
// be had; without a depth target it still returns true, and DrawDepth then finds no atlas and
// draws nothing.
bool COmnidirectionalShadowManager::Create() {
    if (IsCreated()) return true;
    const uint64_t bytes = sizeof(OMNI_SHADOW_LIGHT) * static_cast<uint64_t>(kCapacity);
    auto* live = static_cast<OMNI_SHADOW_LIGHT*>(AllocateFromAllocator(bytes, kAreaId, {16, 0}));
    auto* render = static_cast<OMNI_SHADOW_LIGHT*>(AllocateFromAllocator(bytes, kAreaId, {16, 0}));
    // Either allocation can fail on its own, so whichever one succeeded is handed back before
    // giving up, and the members are left untouched.
    if (live == nullptr || render == nullptr) {
        if (live != nullptr) FreeToAllocator(live, kAreaId);
        if (render != nullptr) FreeToAllocator(render, kAreaId);
        return false;
    }
    // No constructors run on this memory, so Reset gives the records their first values.
    // FillRecord reads the old handle and fade before writing them.
    for (int32_t k = 0; k < kCapacity; ++k) {
        live[k].Reset();
        render[k].Reset();
    }
    m_pLive = live;
    m_pRender = render;
    m_capacity = kCapacity;
    m_allocatorId = kAreaId;
    now_light_num = 0;
    m_renderCount = 0;
    m_program = 0;
    m_pDepthView = nullptr;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    RenderTarget* target = unit != nullptr ? unit->GetDisplayTarget(kRT_OmnidirectionalShadow) : nullptr;
    m_pDepthTarget = target;
    if (target != nullptr && omni_shadow_detail::g_depthView.SetDepthTarget(target, 0)) {
        m_pDepthView = &omni_shadow_detail::g_depthView;
        if (CShaderLibrary* library = GetShaderLibrary()) {
            const uint32_t hash = "OmnidirectionalShadow"_h;
            static const VERTEX_DECL_ELEMENT kLayout[3] = {{1, 0, 0, 2}, {10, 16, 0, 16}, {8, 24, 0, 2}};
            if (const SHADER_EFFECT* effect = library->GetEffect(library->FindEffect(&hash)))
                m_program = library->GetProgramIndex(effect, kLayout, 3);
        }
    }
    return true;
}

// The view is released before the target pointer is dropped; the target itself came from the
// device unit and is not freed here. Pointers are checked and then cleared, so a second call has
// nothing left to free.
void COmnidirectionalShadowManager::Release() {
    if (m_pDepthView != nullptr) m_pDepthView->Release();
    m_pDepthView = nullptr;
    m_pDepthTarget = nullptr;
    if (m_pLive != nullptr) FreeToAllocator(m_pLive, kAreaId);
    if (m_pRender != nullptr) FreeToAllocator(m_pRender, kAreaId);
    m_pLive = m_pRender = nullptr;
    m_allocatorId = 0;
    now_light_num = 0;
    m_renderCount = 0;
    m_program = 0;
}

// Fills the record for one rank. Its handle still describes the previous update, which is why the
// caller stores the new one afterwards. Fades belong to ranks, so a light that changes rank
// carries on from the fade it finds there.
void COmnidirectionalShadowManager::FillRecord(OMNI_SHADOW_LIGHT& record, const POINT_LIGHT_DATA& light,
                                               float weight, float dt, const TVector3& viewDirection) {
    // The rank's previous holder's fade, whichever light it was.
    const float previous = m_reset != 0 ? weight : record.handle.IsNone() ? 0.0f : record.fade;
    // Covers a fraction of the remaining gap: with dt x m_stepShadowRate = 0.1 and a weight of 1,
    // the fade goes 0, 0.1, 0.19. A product above 1 would overshoot the weight. After a reset,
    // previous equals weight and the fade is there at once.
    record.fade = previous + (weight - previous) * dt * m_stepShadowRate;
    const float fade = record.fade;
    record.positionRadius = TVector4(light.position[0], light.position[1], light.position[2], light.radius);
    TVector3 lit(light.intensity * light.color[0], light.intensity * light.color[1], light.intensity * light.color[2]);
    // Limits the lit colour to unit length, so no channel exceeds 1 and the factor (1 -
    // litChannel) below cannot turn negative. Dimmer lights keep their real value.
    if (DotVec3(lit, lit) > 1.0f) lit = NormalizeVec3(lit);
    const float litChannel[3] = {lit.x, lit.y, lit.z};
    const float managerColor[3] = {m_shadowColor.x, m_shadowColor.y, m_shadowColor.z};
    float channel[3];
    for (int c = 0; c < 3; ++c) {
        // Blends from white to the shadow colour, so a fade of 0 darkens nothing. With strength x
        // colour = 0.5, a manager colour of 1 and a lit channel of 0.6, the target is 0.5 x 0.4 =
        // 0.2; at fade 0.5 the channel becomes 1 + (0.2 - 1) x 0.5 = 0.6.
        channel[c] =
            1.0f + ((light.shadowStrength * light.shadowColor[c]) * managerColor[c] * (1.0f - litChannel[c]) - 1.0f) *
                       fade;
    }
    record.shadowColor = TVector4(channel[0], channel[1], channel[2], 1.0f);
    const TVector3 dir(light.shadowDir[0], light.shadowDir[1], light.shadowDir[2]);
    // A light without a direction shines straight down, which avoids normalising a zero vector and
    // gives the look-at a target different from its eye.
    record.direction = LengthVec3(dir) > 0.0f ? NormalizeVec3(dir) : TVector3(0.0f, -1.0f, 0.0f);
    record.coneAngle = light.shadowConeAngle;
    const TVector3 position(light.position[0], light.position[1], light.position[2]);
    // The camera's viewing direction serves as the up vector, so the shadow image turns around the
    // light's axis as the camera turns.
    record.view = MakeLookAtMatrix44(position, AddVec3(position, record.direction), viewDirection);
    // The fisheye: a perspective of the half cone looking down a camera placed D above the light.
    const float d = light.radius;
    const float a = light.shadowConeAngle;
    // cos(pi - a/2) equals -cos(a/2), so this is d x (1 + cos(a/2)) / 2. For a cone of pi and a
    // radius of 10, near is 5, far is 20 and f is 1. The cone angle must lie strictly between 0
    // and 2 pi: at 0 the tangent below is zero, and at 2 pi near collapses to 0.
    const float nearZ = d * (1.0f - std::cos(omni_shadow_detail::kPi - a * 0.5f)) * 0.5f;
    const float farZ = 2.0f * d;
    const float f = 1.0f / std::tan(a * 0.25f);
    TMatrix44 p;
    p.m[0][0] = f;
    p.m[1][1] = f;
    // This row and the -1 in the last one map near to -1 and far to +1 after the divide. With near
    // 5 and far 20, z = -5 gives 8.33 - 13.33 = -5 over w = 5, which is -1.
    p.m[2][2] = (nearZ + farZ) / (nearZ - farZ);
    p.m[2][3] = 2.0f * farZ * nearZ / (nearZ - farZ);
    p.m[3][2] = -1.0f;
    // Equivalent to moving points by -d along z, which places the light at depth d, midway between
    // the camera and the far plane at 2d.
    const TMatrix44 v = MakeLookAtMatrix44(TVector3(0.0f, 0.0f, d), TVector3(0.0f, 0.0f, 0.0f), TVector3(0.0f, 1.0f, 0.0f));
    record.projection = omni_shadow_detail::Mul44(p, v);
}

// Marks the casters near the search centre, picks lights that reach at least one of them, fills
// the ranked records, and finally gives each eligible caster a mask of its lights. The order
// matters: the later steps read the eligibility flags, and the masks index the finished records.
void COmnidirectionalShadowManager::Update(float dt, const CCamera* camera) {
    if (!IsCreated() || camera == nullptr) return;
    PointLightPool* pool = GetPointLightPool();
    const TVector3& eye = camera->GetEye();
    const TVector3& ref = camera->GetRef();
    TMatrix34 r{};
    MakeLookAtRotation(r, eye, ref, camera->GetUp());
    // x along the side axis, y along up, z along the viewing direction.
    const TVector3 offset = AddVec3(AddVec3(ScaleVec3(omni_shadow_detail::Column(r, 0), m_searchOffset.x),
                                            ScaleVec3(omni_shadow_detail::Column(r, 1), m_searchOffset.y)),
                                    ScaleVec3(omni_shadow_detail::Column(r, 2), m_searchOffset.z));
    const TVector3 centre = AddVec3(ref, offset);

    // Casters within reach of the search centre.
    const float reach = (m_searchRadius + kSearchMargin) * (m_searchRadius + kSearchMargin);
    uint32_t eligible = 0;
    for (COmnidirectionalShadow* s = COmnidirectionalShadow::GetFirst(); s != nullptr; s = s->GetNext()) {
        const CObject* owner = s->GetObject();
        TMatrix34 box;
        // GetWorldBox must come before the distance test, because the box is filled only when it
        // succeeds.
        const bool ok = owner != nullptr && owner->IsActiveInHierarchy() && IsFlaggedUpChain4(owner) && s->m_isEnable &&
                        s->GetWorldBox(&box) && PointBoxDistanceSq(centre, box) <= reach;
        // Stored on the caster so that the two later passes of this update can skip it without
        // repeating the checks.
        s->m_eligible = ok ? 1 : 0;
        if (ok) ++eligible;
    }
    // With nothing to shadow, the live ranks are emptied, so lights that return later fade in from
    // 0. m_reset is left as it is and still applies to the first update that fills records.
    if (eligible == 0 || pool == nullptr) {
        for (int32_t k = 0; k < m_capacity; ++k) m_pLive[k].Reset();
        now_light_num = 0;
        return;
    }

    // Asks for twice as many lights as there are ranks, since some may reach no caster and be
    // turned down below. Accepted lights keep the order in which FindNearest returned them, and
    // that order becomes their rank.
    POINT_LIGHT_HDL candidates[2 * kCapacity];
    const uint16_t found = pool->FindNearest(candidates, 2 * static_cast<uint32_t>(m_capacity), centre, m_searchRadius,
                                             kPointLightShadow);
    POINT_LIGHT_HDL accepted[kCapacity];
    int32_t count = 0;
    for (uint16_t i = 0; i < found && count < m_capacity; ++i) {
        const POINT_LIGHT_DATA* light = pool->Get(candidates[i]);
        if (light == nullptr) continue;
        const TVector3 position(light->position[0], light->position[1], light->position[2]);
        const float within = m_radiusScale * light->radius;
        for (COmnidirectionalShadow* s = COmnidirectionalShadow::GetFirst(); s != nullptr; s = s->GetNext()) {
            TMatrix34 box;
            if (s->m_eligible == 0 || !s->GetWorldBox(&box)) continue;
            if (PointBoxDistanceSq(position, box) <= within * within) {
                accepted[count++] = candidates[i];
                // One caster in range is enough. Without the break, a light near two casters would
                // take two ranks and could run past the array.
                break;
            }
        }
    }

    const TVector3 viewDirection = NormalizeVec3(SubVec3(ref, eye));
    for (int32_t k = 0; k < m_capacity; ++k) {
        OMNI_SHADOW_LIGHT& record = m_pLive[k];
        // Unused ranks are cleared at once, not faded out, and their next holder starts again from
        // 0.
        if (k >= count) {
            record.Reset();
            continue;
        }
        // Later ranks get weaker shadows: a capacity of 4 gives weights of 1, 0.96, 0.84 and 0.64.
        // Dividing by capacity + 1 keeps the last weight above 0.
        const float rank = static_cast<float>(k) / static_cast<float>(m_capacity + 1);
        FillRecord(record, *pool->Get(accepted[k]), 1.0f - rank * rank, dt, viewDirection);
        // Must follow FillRecord, which uses the old handle to tell an empty rank from one that
        // was in use.
        record.handle = accepted[k];
    }
    now_light_num = static_cast<uint32_t>(count);
    m_reset = 0;

    for (COmnidirectionalShadow* s = COmnidirectionalShadow::GetFirst(); s != nullptr; s = s->GetNext()) {
        TMatrix34 box;
        if (s->m_eligible == 0 || !s->GetWorldBox(&box)) continue;
        // The low 16 bits mark lights whose radius touches the box, and the high 16 mark lights
        // inside it. Light 1 inside the box sets bits 1 and 17, giving 0x20002. This layout allows
        // no more than 16 ranks.
        uint32_t mask = 0;
        for (int32_t k = 0; k < count; ++k) {
            const TVector4& pr = m_pLive[k].positionRadius;
            const float d = PointBoxDistanceSq(TVector3(pr.x, pr.y, pr.z), box);
            if (d <= pr.w * pr.w) mask |= 1u << k;
            // Exact comparison works here because PointBoxDistanceSq adds a literal 0 for each
            // axis on which the point is within the box.
            if (d == 0.0f) mask |= 1u << (16 + k);
        }
        s->m_lightMask = mask;
    }
}

// Copies the settings and the live records to the side that drawing reads, so a later Update can
// rewrite the live ones undisturbed. Without light data the previous settings stay in force and
// the records are still copied.
void COmnidirectionalShadowManager::Snapshot(const CLightData* light) {
    if (!IsCreated()) return;
    if (light != nullptr) {
        const LIGHT_PARAMS& p = light->m_params;
        m_shadowColor = p.omnidirectionalShadow_shadowColor;
        m_pcfOffset[0] = p.omnidirectionalShadow_PCF_offset.x;
        m_pcfOffset[1] = p.omnidirectionalShadow_PCF_offset.y;
        m_pcfWeight[0] = p.omnidirectionalShadow_PCF_weight.x;
        m_pcfWeight[1] = p.omnidirectionalShadow_PCF_weight.y;
        m_depthScale = p.omnidirectionalShadow_extra[0];
        m_volumeOffset[0] = p.omnidirectionalShadow_extra[1];
        m_volumeOffset[1] = p.omnidirectionalShadow_extra[2];
        m_spare = p.omnidirectionalShadow_extra[3];
        m_searchRadius = p.omnidirectionalShadow_searchRadius;
        m_searchOffset = p.omnidirectionalShadow_searchOffset;
    }
    // Copies unused ranks as well, so a rank emptied by Update does not linger in the render copy.
    for (int32_t k = 0; k < m_capacity; ++k) m_pRender[k] = m_pLive[k];
    m_renderCount = static_cast<int32_t>(now_light_num);
}

bool InitOmnidirectionalShadow() {
    const bool made = GetOmnidirectionalShadow().Create();
    // The phase hook is installed only after Create has succeeded, so a failed start leaves no
    // update running.
    if (made) SetManagerWork(ManagerType::kOmnidirectionalShadowManager, &omni_shadow_detail::UpdatePhase);
    return made;
}

void TermOmnidirectionalShadow() {
    // The hook is removed before the records are freed, so the phase callback is no longer
    // registered when the arrays disappear.
    SetManagerWork(ManagerType::kOmnidirectionalShadowManager, nullptr);
    GetOmnidirectionalShadow().Release();
}

// ---- COmnidirectionalShadow ----------------------------------------------------------------------

COmnidirectionalShadow* COmnidirectionalShadow::s_head = nullptr;
// Head, tail and count describe one intrusive list shared by all casters. The links live in the
// casters themselves, so joining or leaving allocates nothing.
COmnidirectionalShadow* COmnidirectionalShadow::s_tail = nullptr;
uint32_t COmnidirectionalShadow::s_count = 0;

// clang-format off
VARO_PROPERTY_TABLE(COmnidirectionalShadow, CProperty::PropertyTable()){
    VARO_PROP(m_isEnable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

COmnidirectionalShadow::~COmnidirectionalShadow() {
    // Harmless after Detach, because Unlink returns early once m_linked is false. It covers
    // casters destroyed without being detached.
    Unlink();
}

// Appends at the tail, so the manager visits casters in the order they registered. The m_linked
// check keeps a second call from corrupting the links.
void COmnidirectionalShadow::Register() {
    if (m_linked) return;
    m_pPrev = s_tail;
    m_pNext = nullptr;
    if (s_tail != nullptr) {
        s_tail->m_pNext = this;
    } else {
        s_head = this;
    }
    s_tail = this;
    ++s_count;
    m_linked = true;
}

// A missing neighbour means this caster is the head or the tail, so the matching list end is moved
// instead. Removing the only entry leaves both ends null.
void COmnidirectionalShadow::Unlink() {
    if (!m_linked) return;
    if (m_pPrev != nullptr) {
        m_pPrev->m_pNext = m_pNext;
    } else {
        s_head = m_pNext;
    }
    if (m_pNext != nullptr) {
        m_pNext->m_pPrev = m_pPrev;
    } else {
        s_tail = m_pPrev;
    }
    m_pPrev = m_pNext = nullptr;
    --s_count;
    m_linked = false;
}

void COmnidirectionalShadow::Detach() {
    // Leaves the list before the base class detaches, so the manager's walk does not meet a caster
    // that is already detached.
    Unlink();
    CProperty::Detach();
}

// Builds the box in the form PointBoxDistanceSq expects. A model box from (-1, 0, -1) to (1, 4, 1)
// has the centre (0, 2, 0) and half extents (1, 2, 1); the latter scale the world axes. On failure
// the output is left unwritten, so callers must check the result.
bool COmnidirectionalShadow::GetWorldBox(TMatrix34* out) const {
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (model == nullptr || out == nullptr) return false;
    const TMatrix44& w = model->m_worldMatrix;
    const TVector3 centre = ScaleVec3(AddVec3(model->m_boxMin, model->m_boxMax), 0.5f);
    const TVector3 half = ScaleVec3(SubVec3(model->m_boxMax, model->m_boxMin), 0.5f);
    const float halfAxis[3] = {half.x, half.y, half.z};
    const float c[3] = {centre.x, centre.y, centre.z};
    for (int r = 0; r < 3; ++r) {
        for (int a = 0; a < 3; ++a) out->m[r][a] = w.m[r][a] * halfAxis[a];
        out->m[r][3] = w.m[r][0] * c[0] + w.m[r][1] * c[1] + w.m[r][2] * c[2] + w.m[r][3];
    }
    return true;
}

bool COmnidirectionalShadow::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        if (!m_isEnable) return false;
        // Drawing uses this latched copy, so the set of lights stays the same between two such
        // messages even if Update writes a new m_lightMask.
        m_latchedMask = m_lightMask;
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h && argument != nullptr)
        return DrawDepth(*static_cast<const MODEL_RENDER_EVENT*>(argument));
    return false;
}

// Draws one primitive of the model into the atlas once per latched light, using the render copy of
// the records. False means that nothing was drawn.
bool COmnidirectionalShadow::DrawDepth(const MODEL_RENDER_EVENT& event) const {
    if (!m_isEnable || m_latchedMask == 0) return false;
    if (event.context == nullptr || event.model == nullptr || (event.view != nullptr && event.view->skip != 0))
        return false;
    const uint8_t slot = static_cast<uint8_t>(event.meshIndex);
    const MESH_PART_INFO* part = event.model->GetPart(slot);
    const CResMesh* mesh = part != nullptr ? part->m_pMesh : nullptr;
    if (mesh == nullptr) return false;
    const COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    RenderTarget* atlas = manager.GetDepthTarget();
    if (atlas == nullptr || manager.GetRenderLights() == nullptr) return false;
    // Caps the count at the array size, so the loop below cannot index past the render records.
    const int32_t count = std::min(manager.GetRenderCount(), COmnidirectionalShadowManager::kCapacity);

    CDrawContext& ctx = *event.context;
    // A target change resets the viewport and switches the scissor off: both are put back.
    const CDrawContext::Rect32 viewport = ctx.GetViewport();
    const CDrawContext::Rect32 scissor = ctx.GetScissor();
    const bool scissorOn = ctx.GetRenderState(render_state::kScissorEnable) != 0;
    const SHADER_PROGRAM* program = ctx.GetProgram();
    const uint32_t technique = ctx.GetTechniqueHash();
    const uint8_t fallback = ctx.GetTechniqueFallback();
    const uint32_t variant = ctx.GetTechniqueVariant();
    // Comes before the shader and technique changes, so a failed push can return without restoring
    // them.
    if (!ctx.PushRenderTarget(atlas, 0, true)) return false;
    ctx.SetShader(mesh->GetPrimitiveProgram(event.subIndex));
    ctx.SetTechnique("DepthFisheye"_h, 0);
    // The model's world in the draw context's row form; the records' view and projection as the
    // manager built them.
    TMatrix44 world;
    // Writes the 3x4 matrix transposed, which puts the translation in the last row. A matrix
    // supplied with the event takes precedence over the model's own.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            world.m[c][r] = event.worldMatrix != nullptr ? event.worldMatrix->m[r][c] : event.model->m_worldMatrix.m[r][c];
    }
    world.m[3][3] = 1.0f;
    // The atlas is split into four columns of full height. At a width of 4096, light 2 draws from
    // x = 2048 to 3072.
    const int32_t quarter = atlas->width / 4;
    for (int32_t i = 0; i < count; ++i) {
        if ((m_latchedMask & (1u << i)) == 0) continue;
        const OMNI_SHADOW_LIGHT& light = manager.GetRenderLights()[i];
        // Transforms and render state are pushed and popped per light, so neither the fisheye
        // matrices nor the cull mode leak into the next light or the caller's drawing.
        ctx.PushTransforms();
        ctx.PushRenderState();
        ctx.SetRenderState(render_state::kCullMode, 2);
        ctx.SetTransform(2, world);
        ctx.SetTransform(1, light.view);
        ctx.SetTransform(0, light.projection);
        ctx.SetViewport(i * quarter, 0, quarter, atlas->height);
        const float block[4] = {1.1920929e-7f, light.positionRadius.w, manager.m_depthScale, 0.0f};
        ctx.SetVertexUniformBlock(kOmniShadowDepthBlockSlot, kOmniShadowDepthBlockBytes, block);
        ctx.SetPixelUniformBlock(kOmniShadowDepthBlockSlot, kOmniShadowDepthBlockBytes, block);
        DrawModelPrimitive(ctx, *event.model, slot, event.subIndex);
        ctx.PopRenderState();
        ctx.PopTransforms();
    }
    // Puts the caller's shader selection back, with the program last, after the technique and its
    // variant.
    ctx.SetTechnique(technique, fallback);
    ctx.SetTechniqueVariant(variant);
    ctx.SetProgram(program);
    ctx.PopRenderTarget();
    // Has to follow PopRenderTarget, since going back to the old target is itself a target change
    // and would discard a viewport set earlier.
    ctx.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    if (scissorOn) ctx.SetScissor(scissor.x, scissor.y, scissor.width, scissor.height);
    return true;
}

}  // namespace varo
