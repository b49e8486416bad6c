// The projected-effect data and the manager's tuning set (see proj_eff_data.h).
#include "game/effect/proj_eff_data.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/property/global_param.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/model/render_event.h"

namespace vesk {
using varo::operator""_h;

namespace proj_eff_data_detail {
// Intrusive list threaded through the components' own m_pPrevData and m_pNextData. It owns
// nothing, so an entry has to leave through Unlink before its memory goes, or its neighbours keep
// a stale pointer.
PROJ_EFF_DATA_LIST g_list;
}  // namespace proj_eff_data_detail

// clang-format off
VARO_PROPERTY_TABLE(CProjEffData, varo::CProperty::PropertyTable()){
    VARO_PROP(drawArea),
    VARO_PROP(effectType),
    VARO_PROP(isSlant),
    VARO_PROP(maxDrawArea),
    VARO_PROP(slantApplyDelayTime),
    VARO_PROP(slantApplyAngle),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CProjEffManager, nullptr){
    VARO_PROP(m_baseFootSize),
    VARO_PROP(m_footStepBias),
    VARO_PROP(m_footStepGroundBit),
} VARO_PROPERTY_TABLE_END;
// clang-format on

const PROJ_EFF_DATA_LIST& GetProjEffDataList() {
    return proj_eff_data_detail::g_list;
}

// Appends at the tail, so the list keeps registration order. A second call leaves the links alone
// because of m_linked, but still goes through the enable step below.
void CProjEffData::Register() {
    PROJ_EFF_DATA_LIST& list = proj_eff_data_detail::g_list;
    if (!m_linked) {
        // With A, B listed, adding C sets C's previous to B, B's next to C and the tail to C, and
        // the count goes from 2 to 3. On an empty list both head and tail become this entry.
        m_pPrevData = list.tail;
        m_pNextData = nullptr;
        if (list.tail != nullptr) list.tail->m_pNextData = this;
        if (list.head == nullptr) list.head = this;
        list.tail = this;
        ++list.count;
        m_linked = true;
    }
    // A component on an object tagged kPreBuiltTag is listed but its m_enable stays as it was; one
    // without an owner is enabled.
    const varo::CObject* owner = GetObject();
    if (owner == nullptr || (owner->GetTag() & kPreBuiltTag) == 0) m_enable = 1;
}

// Does nothing on an entry that is not linked, so repeated calls cannot lower the count twice.
void CProjEffData::Unlink() {
    if (!m_linked) return;
    PROJ_EFF_DATA_LIST& list = proj_eff_data_detail::g_list;
    // Removing B from A, B, C joins A and C directly. The head and tail updates below still read
    // this entry's links, so those may be cleared only afterwards.
    if (m_pPrevData != nullptr) m_pPrevData->m_pNextData = m_pNextData;
    if (m_pNextData != nullptr) m_pNextData->m_pPrevData = m_pPrevData;
    if (list.head == this) list.head = m_pNextData;
    if (list.tail == this) list.tail = m_pPrevData;
    if (list.count > 0) --list.count;
    m_pPrevData = m_pNextData = nullptr;
    m_linked = false;
}

// Leaves the global list before the base class detaches, so a walk over the list no longer meets
// this component.
void CProjEffData::Detach() {
    Unlink();
    TAddPropertyCreator::Detach();
}

bool CProjEffData::OnQuery(const uint32_t* hashBlock, void* argument, int32_t count) {
    if (hashBlock == nullptr) return false;
    const uint32_t hash = hashBlock[0];
    // The two events carry different arguments: the model event a MODEL_RENDER_EVENT holding the
    // context, the particle event the context itself. The flag picks the matching cast.
    const bool model = hash == "gmdCObjectOnRender"_h;
    if (!model && hash != "particleObjOnRender"_h) return TAddPropertyCreator::OnQuery(hashBlock, argument, count);
    // The same type limit as in UpdateParams, which fills m_block only up to it. Other types
    // answer the event as handled but bind nothing.
    if (effectType > kScreenSpaceSecond || argument == nullptr) return true;
    varo::CDrawContext* context =
        model ? static_cast<varo::MODEL_RENDER_EVENT*>(argument)->context : static_cast<varo::CDrawContext*>(argument);
    // Binds the block as UpdateParams last left it; nothing is recomputed at draw time.
    if (context != nullptr) varo::SetPassVertexPixelBlock(context, kBlockSlot, m_block, sizeof m_block);
    return true;
}

// Carries this component's settings over to a particle object, whose search handle args[0] points
// at. The particle object gets its own component when it has none.
bool CProjEffData::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash != "onParticleEffect"_h) return TAddPropertyCreator::OnMessage(hash, argument, count, values);
    void* const* args = static_cast<void* const*>(argument);
    const auto* handle = args != nullptr && count > 0 ? static_cast<const uint32_t*>(args[0]) : nullptr;
    varo::CObject* particles = handle != nullptr ? varo::FindObjectBySearchHandle(*handle) : nullptr;
    if (particles == nullptr || (particles->GetTag() & kPreBuiltTag) != 0) return false;
    CProjEffData* data = varo::FindComponent<CProjEffData>(particles);
    if (data == nullptr) {
        varo::CProperty* made = varo::CreateRegisteredObject(particles, particles->GetMemHandle(), "CProjEffData"_h);
        // Failed creation is recognised by the null link, not by nullptr, so that test comes
        // before the cast.
        data = made != varo::GetNullLink() ? dynamic_cast<CProjEffData*>(made) : nullptr;
    }
    if (data != nullptr && data != this) data->CopySettingsFrom(*this);
    return false;  // the particle object's other listeners see it too
}

// Copies only the settings published in the property table. The receiver keeps its own list links,
// enable state, extra parameters and running slant blend.
void CProjEffData::CopySettingsFrom(const CProjEffData& other) {
    drawArea = other.drawArea;
    effectType = other.effectType;
    isSlant = other.isSlant;
    maxDrawArea = other.maxDrawArea;
    slantApplyDelayTime = other.slantApplyDelayTime;
    slantApplyAngle = other.slantApplyAngle;
}

// upDot is the up component of the ground's unit normal: 1 on flat ground, 0 on a vertical wall.
// Downward-facing normals count as 0.
void CProjEffData::ApplySlope(float upDot) {
    const float d = std::max(0.0f, upDot);
    // A turn of the ground by more than the angle starts the blend over from where it stands.
    if (std::fabs(d - m_slantTarget) > std::sin(slantApplyAngle * 0.017453292f)) {
        m_slantStart = m_slant;
        m_slantTime = 0.0f;
    }
    m_slantTarget = d;
}

void CProjEffData::UpdateSlant(float dt) {
    if (effectType != kScreenSpace || !isSlant) return;
    // Time advances before the ray is cast, so a restart in ApplySlope leaves it at 0 and this
    // step's m_slant equals m_slantStart, without a jump.
    m_slantTime = std::min(m_slantTime + dt, slantApplyDelayTime);
    if (m_slantTime < 0.0f) m_slantTime = 0.0f;
    if (varo::CObject* owner = GetObject()) {
        const varo::TVector3 at = varo::GetMatrixTranslation(owner->GetWorldMatrix());
        const float top = maxDrawArea.w;
        // The ray starts maxDrawArea.w above the owner and points down. With w = 2 and x = -1 it
        // is 3 long and ends 1 below the owner.
        const float length = std::fabs(maxDrawArea.x) + std::fabs(maxDrawArea.w);
        if (length > 0.0f) {
            const uint32_t filter[4] = {kSlantRayFilter, 0, 0, 0};
            varo::RAY_QUERY_INFO query;
            varo::InitRaycastQuery(query, varo::TVector4(at.x, at.y + top, at.z, 1.0f),
                                   varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), length, filter,
                                   varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal |
                                       varo::kRayOutShapeWords,
                                   0.0f);
            varo::RAY_HIT_RESULT results[varo::kRayQueryMaxResults];
            varo::RAY_HIT_SHAPE_INFO shapes[varo::kRayQueryMaxResults];
            // Each result needs its shape storage attached before the query, since the filter test
            // below reads the words through it.
            for (uint32_t i = 0; i < varo::kRayQueryMaxResults; ++i) {
                varo::InitHitResult(results[i]);
                results[i].shapeInfo = &shapes[i];
            }
            const uint32_t n = std::min(varo::RaycastQuery(query, results, varo::kRayQueryMaxResults),
                                        varo::kRayQueryMaxResults);
            for (uint32_t i = 0; i < n; ++i) {
                // Touching shapes of other groups come first; the ground is the first of the filter's.
                if ((shapes[i].words[0] & kSlantRayFilter) == 0) continue;
                const varo::TVector3 normal = varo::NormalizeVec3(
                    varo::TVector3(results[i].normal.x, results[i].normal.y, results[i].normal.z));
                ApplySlope(normal.y);
                break;
            }
        }
    }
    // When no ground was hit, the last target stays and the blend goes on. Start 1.0, target 0.4,
    // delay 2 and time 0.5 give 0.85. A delay of zero or less takes the target at once, which also
    // avoids the division.
    m_slant = slantApplyDelayTime > 0.0f
                  ? m_slantStart + (m_slantTarget - m_slantStart) * (m_slantTime / slantApplyDelayTime)
                  : m_slantTarget;
}

// Packs the window as two edges and two reciprocal extents. For x = 0.5, y = 2.5, z = 0, w = 4 the
// output is 0.5, 0.5, -0.25, 4; the third is negative because w is subtracted from z.
void CProjEffData::GetParams(float out[4]) const {
    varo::TVector4 a = drawArea;
    if (isSlant) {
        // Flat ground keeps the window, vertical ground uses the widest one.
        a = varo::TVector4(maxDrawArea.x + (drawArea.x - maxDrawArea.x) * m_slant,
                           maxDrawArea.y + (drawArea.y - maxDrawArea.y) * m_slant,
                           maxDrawArea.z + (drawArea.z - maxDrawArea.z) * m_slant,
                           maxDrawArea.w + (drawArea.w - maxDrawArea.w) * m_slant);
    }
    out[0] = a.x;
    out[1] = varo::PassReciprocal(a.y - a.x);
    out[2] = varo::PassReciprocal(a.z - a.w);
    out[3] = a.w;
}

// Fills the block that OnQuery binds: the window first, the extra parameters after it. GetParams
// reads m_slant, so UpdateSlant has to run earlier for the current slope to show.
void CProjEffData::UpdateParams() {
    if (effectType > kScreenSpaceSecond) return;
    GetParams(m_block);
    m_block[4] = m_extraParams.x;
    m_block[5] = m_extraParams.y;
    m_block[6] = m_extraParams.z;
    m_block[7] = m_extraParams.w;
}

// Tests a sphere around the model's box against the light's x and y clip range. Without an owner
// or a model there is no box to test, and the answer is visible.
bool CProjEffData::IsVisible(const varo::TMatrix44& lightSpace) const {
    varo::CObject* owner = GetObject();
    varo::gmdCObjModel* model = owner != nullptr ? varo::GetObjectModel(owner) : nullptr;
    if (model == nullptr) return true;
    const varo::TMatrix34& world = owner->GetWorldMatrix();
    const varo::TVector3 lo = model->m_boxMin, hi = model->m_boxMax;
    const varo::TVector4 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 1.0f);
    const float half[3] = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    // Sums the squared lengths of the box's half axes after the world matrix. Half sizes 1, 2, 2
    // without scaling give 9, a radius of 3, which reaches the box corners.
    float radius2 = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const varo::TVector3 v(axis == 0 ? half[0] : 0.0f, axis == 1 ? half[1] : 0.0f, axis == 2 ? half[2] : 0.0f);
        const varo::TVector3 t = varo::RotateVectorByMatrix(world, v);
        radius2 += t.x * t.x + t.y * t.y + t.z * t.z;
    }
    const varo::TVector3 w = varo::TransformPointByMatrix34(world, varo::TVector3(centre.x, centre.y, centre.z));
    varo::TVector4 clip;
    varo::MulMatrix44Vec4(clip, lightSpace, varo::TVector4(w.x, w.y, w.z, 1.0f));
    // The radius in clip units along each axis of the (orthographic) projection.
    const float r = std::sqrt(radius2);
    // The length of a matrix row is the clip distance covered by one world unit. At 0.1, a radius
    // of 3 becomes 0.3, and the object counts as visible up to |clip.x| = 1.3.
    const float rx = r * std::sqrt(lightSpace.m[0][0] * lightSpace.m[0][0] + lightSpace.m[0][1] * lightSpace.m[0][1] +
                                   lightSpace.m[0][2] * lightSpace.m[0][2]);
    const float ry = r * std::sqrt(lightSpace.m[1][0] * lightSpace.m[1][0] + lightSpace.m[1][1] * lightSpace.m[1][1] +
                                   lightSpace.m[1][2] * lightSpace.m[1][2]);
    // There is no divide by w, which holds only for an orthographic lightSpace. Depth is not
    // tested, so an object outside the depth range still passes.
    return std::fabs(clip.x) <= 1.0f + rx && std::fabs(clip.y) <= 1.0f + ry;
}

// The one manager, built on the first call. The global parameter binding below reaches it through
// this function too, so tuned values and the code's reads share one object.
CProjEffManager& GetProjEffManager() {
    static CProjEffManager s_manager;
    return s_manager;
}

namespace proj_eff_data_detail {

void* ProjEffManagerInstance() {
    return &GetProjEffManager();
}
// The table belongs to the class, so the instance argument is not needed.
const varo::PropertyDescTable* ProjEffManagerTable(void*) {
    return CProjEffManager::PropertyTable();
}

void CompleteAtStartup() {
    varo::CompleteAndBindClass<CProjEffData>("CProjEffData"_h);
}
void BindAtStartup() {
    varo::BindGlobalParam("CProjEffManager"_h, &ProjEffManagerInstance, &ProjEffManagerTable);
}
VARO_STARTUP_RECORD(kProjEffDataRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
VARO_STARTUP_RECORD(kProjEffManagerRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindAtStartup, nullptr, nullptr);

}  // namespace proj_eff_data_detail
}  // namespace vesk
