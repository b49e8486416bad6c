// The character water effects (see chara_water_effect.h).
#include "game/chara/look/chara_water_effect.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_root.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace chara_water_effect_detail {

// The group goes into the first word of the query filter. The ground value is compared for
// equality with the ground material in the character's action parameters, not tested as a bit.
constexpr uint32_t kProbeWaterGroup = 0x40;
constexpr uint32_t kProbeWaterGround = 0x400;
constexpr float kProbeMinModelAlpha = 0.8f;
constexpr uint16_t kProbeRandomChannel = 2;

bool ReadWaterCount(const void* source, uint32_t length, uint32_t* out) {
    if (length == 0) return varo::ReadCopyInNumber(source, 0, out);
    if (source == nullptr || length > 4) return false;
    // Data may store the count in one to four bytes. The value starts at zero so that the bytes a
    // shorter source does not cover are defined. Longer sources are refused and leave the output
    // untouched.
    uint32_t value = 0;
    std::memcpy(&value, source, length);
    *out = value;
    return true;
}

bool ParamsNumIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    uint32_t count = 0;
    // The count is taken in one piece, so a write at an offset is refused. SetupParams ignores a
    // count of 0 and any count once the array exists; the write is still reported as done.
    if (offset != 0 || !ReadWaterCount(source, length, &count)) return false;
    static_cast<CCharaWaterEffectComponent*>(object)->SetupParams(count);
    return true;
}

// A count written from data never passes the records the array holds.
bool ParamsInfoNumIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    uint32_t count = 0;
    if (offset != 0 || !ReadWaterCount(source, length, &count)) return false;
    static_cast<CCharaWaterEffectComponent*>(object)->SetParamsInfoNum(count);
    return true;
}

// Shown here and on every ancestor, and not queued for deletion.
bool IsShownInHierarchy(const varo::CObject* object) {
    for (const varo::CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectDisplay) || o->HasFlag(varo::kObjectPendingDelete)) return false;
    }
    // A null object skips the loop entirely, so this line makes it count as not shown.
    return object != nullptr;
}

// Node number + 1 in the low 16 bits; 0 (no nodes) and 0xFFFF (not found) name none.
bool HasProbeNode(varo::CObject* owner, uint32_t nodeHash) {
    const uint32_t node = owner->FindNode(nodeHash) & 0xFFFFu;
    return node != 0 && node != 0xFFFFu;
}

varo::TVector3 Translation(const varo::TMatrix34& m) {
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// One query against the water collision; on a hit its position and normal.
bool QueryWater(const varo::TVector3& from, const varo::TVector3& direction, float length, float radius,
                varo::RAY_HIT_RESULT& hit) {
    const uint32_t filter[4] = {kProbeWaterGroup, 0, 0, 0};
    // The radius passed below is cleaned first: a negative or NaN value becomes 0.
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, filter,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal,
                           radius > 0.0f ? radius : 0.0f);
    return varo::RaycastNearestBlock(query, &hit);
}

// The rotation carrying up onto the normal (identity when they are parallel), turned about up by
// a random angle.
varo::TVector4 SplashRotation(const varo::TVector3& normal, bool alignToNormal) {
    varo::TVector4 q = varo::GetIdentityQuat();
    if (alignToNormal) {
        const varo::TVector3 up(0.0f, 1.0f, 0.0f);
        const varo::TVector3 axis = varo::CrossVec3(up, normal);
        // The cross product vanishes when the normal points straight up or straight down. There is
        // no axis to turn about then, and normalising it would divide by zero.
        if (varo::LengthVec3(axis) > 0.0f) {
            float d = varo::DotVec3(up, normal);
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN.
            d = d < -1.0f ? -1.0f : d > 1.0f ? 1.0f : d;
            // For a normal along +X the axis is (0, 0, -1) and the angle 90 degrees, which carries
            // up onto +X.
            q = varo::AxisAngleToQuat(varo::NormalizeVec3(axis), std::acos(d));
        }
    }
    varo::IRand* random = varo::GetRandomChannel(kProbeRandomChannel);
    // A quaternion holds half the angle, so a is half the turn: a random value of 0.25 gives a =
    // 45 degrees and a turn of 90. Without a random channel a is 0 and no turn is added.
    const float a = 3.14159265f * (random != nullptr ? random->RandFloat() : 0.0f);
    return varo::QuatMultiply(q, varo::TVector4(0.0f, std::sin(a), 0.0f, std::cos(a)));
}

void CompleteAtStartup() {
    CompleteCharaWaterEffectClass();
}
VARO_STARTUP_RECORD(kCharaWaterEffectRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace chara_water_effect_detail

using namespace chara_water_effect_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaWaterEffectComponent::WATER_EFF_INFO, nullptr){
    // Only settings are listed. The water state, hit point, effect handles and loaded flags belong
    // to the update and are not exposed to data.
    VARO_PROP(startNull),
    VARO_PROP(endNull),
    VARO_PROP(radius),
    VARO_PROP(moveSpeed),
    VARO_PROP(downEffId),
    VARO_PROP(upEffId),
    VARO_PROP(dynamicEffId),
    VARO_PROP(staticEffId),
} VARO_PROPERTY_TABLE_END;

// Data reaches the probes through the array's element table only; "ParamsNum" is write-only.
VARO_PROPERTY_TABLE(CCharaWaterEffectComponent, varo::CComponent::PropertyTable()){
    VARO_PROP_NAMED(m_paramsInfoNum, "m_paramsInfoNum", ::varo::CopyFieldOut, &ParamsInfoNumIn),
    ::varo::MakePropEntry<uint32_t>("ParamsNum", 0, 4, nullptr, &ParamsNumIn),
    VARO_PROP_FULL(m_param, "Param", ::varo::CopyFieldOut, nullptr, ::varo::ConstCrc32("m_paramsInfoNum"), 0, 0),
    VARO_PROP(m_jumpDownEffId),
    VARO_PROP(m_jumpUpEffId),
    VARO_PROP(m_jumpMoveSpeed),
    VARO_PROP(m_isForcedUpdate),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaWaterEffectComponent::StaticComponentType() {
    // A function-local static, built on the first call and shared by later ones. It names phase
    // 02, the phase that UpdatePhase02 serves.
    static varo::CComponentType s_type("CCharaWaterEffectComponent", varo::kPhase02);
    return &s_type;
}

CCharaWaterEffectComponent::~CCharaWaterEffectComponent() {
    // Only the records are freed here. The effect resources they hold are given back in Detach,
    // which needs the records and so has to run earlier.
    FreeParams();
}

bool CCharaWaterEffectComponent::SetupParams(uint32_t count) {
    // The array is made once and never grown: a second call fails and leaves the existing records
    // alone.
    if (m_param != nullptr || count == 0 || count > 0xFFFF) return false;
    const varo::CObject* owner = GetObject();
    // The records go into the owner's memory area; if there is no owner, or its area is 0, the
    // component's own area is used.
    uint8_t area = owner != nullptr ? static_cast<uint8_t>(owner->GetMemHandle() & varo::kAreaIdMask) : 0;
    if (area == 0) area = static_cast<uint8_t>(GetMemHandle() & varo::kAreaIdMask);
    void* block = varo::AllocateFromAllocator(uint64_t{count} * sizeof(WATER_EFF_INFO), area, {16, 0});
    if (block == nullptr) return false;
    m_param = static_cast<WATER_EFF_INFO*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (&m_param[i]) WATER_EFF_INFO();
    // The area is kept because FreeParams must hand the block back to the allocator it came from,
    // and the owner may no longer be reachable by then.
    m_paramsArea = area;
    m_paramsCapacity = count;
    m_paramsInfoNum = count;
    return true;
}

void CCharaWaterEffectComponent::FreeParams() {
    if (m_param != nullptr) varo::FreeToAllocator(m_param, m_paramsArea);
    // Clearing the pointer and both counts lets a second call, such as the destructor's, do
    // nothing.
    m_param = nullptr;
    m_paramsInfoNum = 0;
    m_paramsCapacity = 0;
}

void CCharaWaterEffectComponent::Register() {
    varo::CComponent::Register();
}

void CCharaWaterEffectComponent::Detach() {
    for (uint32_t i = 0; m_param != nullptr && i < m_paramsInfoNum; ++i) {
        WATER_EFF_INFO& probe = m_param[i];
        // The order must match the loaded flags as UpdatePhase02 uses them: 0 down, 1 up, 2
        // dynamic, 3 static. Swapping two entries would release the wrong resource.
        const uint32_t ids[4] = {probe.downEffId, probe.upEffId, probe.dynamicEffId, probe.staticEffId};
        for (uint32_t k = 0; k < 4; ++k) {
            // Only resources this component loaded itself are released. An effect that could be
            // created without a load here has a flag of 0 and is left alone. Clearing the flag
            // keeps a repeated Detach from releasing twice.
            if (probe.loaded[k] != 0) varo::ReleaseEffectResource(&ids[k]);
            probe.loaded[k] = 0;
        }
    }
    if (m_jumpDownLoaded) varo::ReleaseEffectResource(&m_jumpDownEffId);
    if (m_jumpUpLoaded) varo::ReleaseEffectResource(&m_jumpUpEffId);
    m_jumpDownLoaded = m_jumpUpLoaded = false;
    varo::CComponent::Detach();
}

void CCharaWaterEffectComponent::InitEffectScale() {
    // Called on each update. The returns before the end leave the flag unset, so the attempt is
    // repeated until the command-effect data is loaded.
    if (m_scaleInitialised) return;
    // The character's effect scale comes from the command-effect data: nothing until it exists.
    const GameDataRoot* root = GetGameDataRoot();
    const GDSCmdEffConfig* config = root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    if (config == nullptr || !config->IsLoaded()) return;
    // Asked once: without an answer the scale stays 1 on every axis.
    float scale = 1.0f;
    const ICharaEffectScale* source = Seam<ICharaEffectScale>::Get();
    if (source != nullptr && source->GetCharaEffectScale(m_pObject, &scale))
        m_effectScale = varo::TVector3(scale, scale, scale);
    m_scaleInitialised = true;
}

void CCharaWaterEffectComponent::PlayOneShot(uint32_t effectId, uint8_t& loaded, const varo::TVector3& position,
                                             const varo::TVector3& normal) {
    if (effectId == 0) return;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.rotation = SplashRotation(normal, true);
    request.scale = m_effectScale;
    // The effect is first tried as it is, and a load follows only if that fails. When this
    // component has already loaded the resource, a failure has another cause and is not retried.
    if (varo::CreateEffect(request) != nullptr || loaded != 0) return;
    // A failed load leaves the flag at 0, so the next splash tries to load again. The one-shot
    // effect is not tracked afterwards.
    loaded = varo::LoadEffectResource(effectId) != nullptr ? 1 : 0;
    varo::CreateEffect(request);
}

void CCharaWaterEffectComponent::KeepRunning(uint32_t effectId, uint32_t& handle, uint8_t& loaded,
                                             const varo::TVector3& position, const varo::TVector3& normal) {
    if (effectId == 0) return;
    // The effect is held by handle, not by pointer, since it may end on its own. A handle that no
    // longer finds both the object and its component leads to a new effect below.
    varo::CObject* running = handle != 0 ? varo::GetEffectObject(handle) : nullptr;
    varo::CEffectObjComponent* component = running != nullptr ? varo::GetEffectComponent(handle) : nullptr;
    if (running != nullptr && component != nullptr) {
        component->SetHold(0.0f);
        running->SetLocalPos(position);
        running->SetLocalRot(SplashRotation(normal, false));
        running->SetLocalScale(m_effectScale);
        return;
    }
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.rotation = SplashRotation(normal, true);
    request.scale = m_effectScale;
    varo::CEffectObjComponent* made = varo::CreateEffect(request);
    if (made == nullptr && loaded == 0) {
        loaded = varo::LoadEffectResource(effectId) != nullptr ? 1 : 0;
        made = varo::CreateEffect(request);
    }
    varo::CObject* object = made != nullptr ? made->GetObject() : nullptr;
    // If creation failed the handle becomes 0, so the next update in the same state tries again.
    handle = object != nullptr ? object->GetSearchHandle() : 0;
}

void CCharaWaterEffectComponent::UpdatePhase02() {
    if (m_param == nullptr) return;
    InitEffectScale();
    varo::CObject* owner = GetObject();
    const float dt = GetDeltaTime();
    const varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    const bool shown = owner != nullptr && owner->IsActiveInHierarchy() && IsShownInHierarchy(owner);
    // The negated comparison also stops on a NaN alpha. A character faded below 0.8 makes no water
    // effects.
    if (!shown || model == nullptr || !(model->m_alpha >= kProbeMinModelAlpha)) {
        // Clearing m_active mutes the first full update after a pause: the probes catch up with
        // the water, but no enter, leave or jump effect is played for the change.
        m_active = false;
        return;
    }
    const CCharaActParam* act = FindCharaActParam(owner);
    // Normally the character must stand on the water ground material. The forced setting skips
    // this test and works without action parameters too.
    if (!m_isForcedUpdate && (act == nullptr || act->m_charaColGroundMat != kProbeWaterGround)) {
        m_active = false;
        return;
    }

    uint32_t hits = 0;
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        WATER_EFF_INFO& probe = m_param[i];
        // A model answers its own matrix for a node it lacks: such a probe is skipped.
        if (!HasProbeNode(owner, probe.startNull) || !HasProbeNode(owner, probe.endNull)) continue;
        uint32_t startCell = 0;
        uint32_t endCell = 0;
        const varo::TMatrix34* start = owner->GetNodeWorldMatrix(&startCell, probe.startNull);
        if (start == nullptr) continue;
        // The position is copied out before the second node is looked up, so it does not depend on
        // the first matrix pointer staying valid.
        const varo::TVector3 s = Translation(*start);
        const varo::TMatrix34* end = owner->GetNodeWorldMatrix(&endCell, probe.endNull);
        if (end == nullptr) continue;
        const varo::TVector3 e = Translation(*end);
        const varo::TVector3 d(e.x - s.x, e.y - s.y, e.z - s.z);
        // The length is both the reach of the query and the divisor for its direction. Two nodes
        // at the same place give 0, which counts as no hit and avoids the division.
        const float len = varo::LengthVec3(d);
        varo::RAY_HIT_RESULT hit;
        const bool hitNow =
            len > 0.0f && QueryWater(s, varo::TVector3(d.x / len, d.y / len, d.z / len), len, probe.radius, hit);
        uint32_t state = kNothing;
        if (probe.inWater == 0 && hitNow) {
            // A probe found in the water on the first update after a pause did not necessarily
            // just enter it, so no splash is played then.
            state = m_active ? kEnter : kNothing;
        } else if (probe.inWater != 0 && !hitNow) {
            state = m_active ? kLeave : kNothing;
        } else if (probe.inWater != 0 && hitNow) {
            const float dx = hit.position.x - probe.hitPoint.x;
            const float dy = hit.position.y - probe.hitPoint.y;
            const float dz = hit.position.z - probe.hitPoint.z;
            // The surface point is compared with last update's, squared to spare the root. With dt
            // 0.02 and moveSpeed 2 the step is 0.04: a shift of 0.03 is standing, 0.05 moving.
            // Equality counts as moving, so a step of 0 never gives standing.
            const float step = dt * probe.moveSpeed;
            state = dx * dx + dy * dy + dz * dz < step * step ? kStanding : kMoving;
        }
        probe.state = state;
        if (hitNow) {
            // Stored after the comparison above, which needs the old point. Without a hit the old
            // point and normal stay, so the leave effect plays where the probe was last in the
            // water.
            probe.hitPoint = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
            const varo::TVector3 n(hit.normal.x, hit.normal.y, hit.normal.z);
            probe.hitNormal = varo::LengthVec3(n) > 0.0f ? varo::NormalizeVec3(n) : varo::TVector3(0.0f, 1.0f, 0.0f);
            ++hits;
        }
        // Updated even while muted, so the next update compares with the real previous state.
        probe.inWater = hitNow ? 1 : 0;
    }

    const varo::TVector3 position = Translation(owner->GetWorldMatrix());
    bool jumpDown = false;
    bool jumpUp = false;
    if (m_jumpDownEffId != 0 || m_jumpUpEffId != 0) {
        const CCharaParam* param = FindCharaParam(owner);
        // The vertical query starts this far above the character's origin and reaches as far below
        // it. The default of 2 searches from y + 2 down to y - 2.
        const float b = param != nullptr ? param->m_height : 2.0f;
        varo::RAY_HIT_RESULT ground;
        const bool grounded = b > 0.0f && QueryWater(varo::TVector3(position.x, position.y + b, position.z),
                                                     varo::TVector3(0.0f, -1.0f, 0.0f), 2.0f * b, 0.0f, ground);
        // Kept when the query misses, because the jump-up effect does not need a current hit and
        // plays at the last known point.
        if (grounded) m_jumpPoint = varo::TVector3(ground.position.x, ground.position.y, ground.position.z);
        float moved = 0.0f;
        if (m_hasPrevPosition) {
            const varo::TVector3 step(position.x - m_prevPosition.x, position.y - m_prevPosition.y,
                                      position.z - m_prevPosition.z);
            moved = varo::LengthVec3(step);
        }
        // The speed is checked as distance per update: with dt 0.02 and m_jumpMoveSpeed 5, the
        // character must have moved at least 0.1 since the last full update.
        const bool fast = m_hasPrevPosition && moved >= dt * m_jumpMoveSpeed;
        // A jump is a change of the whole character: from no probe in the water to at least one,
        // or the reverse. m_active rules out a pause, after which the stored position may be old.
        jumpDown = m_waterHitCount == 0 && hits > 0 && fast && grounded && m_active;
        jumpUp = hits == 0 && m_waterHitCount > 0 && fast && m_active;
    }
    m_prevPosition = position;
    m_hasPrevPosition = true;
    // Replaced only after the jump tests, which need the previous update's count.
    m_waterHitCount = hits;

    const varo::TVector3 up(0.0f, 1.0f, 0.0f);
    if (jumpDown) {
        // PlayOneShot takes its flag as a uint8_t reference while this member is a bool, so the
        // value is copied in and written back.
        uint8_t loaded = m_jumpDownLoaded ? 1 : 0;
        PlayOneShot(m_jumpDownEffId, loaded, m_jumpPoint, up);
        m_jumpDownLoaded = loaded != 0;
    } else if (jumpUp) {
        uint8_t loaded = m_jumpUpLoaded ? 1 : 0;
        PlayOneShot(m_jumpUpEffId, loaded, m_jumpPoint, up);
        m_jumpUpLoaded = loaded != 0;
    } else {
        // A jump effect stands in for the separate probe effects of that update, so they run only
        // when there is no jump. The probes' states were already updated above either way.
        for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
            WATER_EFF_INFO& probe = m_param[i];
            switch (probe.state) {
                case kEnter:
                    PlayOneShot(probe.downEffId, probe.loaded[0], probe.hitPoint, probe.hitNormal);
                    break;
                case kLeave:
                    PlayOneShot(probe.upEffId, probe.loaded[1], probe.hitPoint, probe.hitNormal);
                    break;
                case kMoving:
                    // Moving and standing have separate handles. When the state changes, the other
                    // effect is no longer refreshed here, but it is not stopped either.
                    KeepRunning(probe.dynamicEffId, probe.dynamicHandle, probe.loaded[2], probe.hitPoint,
                                probe.hitNormal);
                    break;
                case kStanding:
                    KeepRunning(probe.staticEffId, probe.staticHandle, probe.loaded[3], probe.hitPoint,
                                probe.hitNormal);
                    break;
                default:
                    break;
            }
        }
    }
    // Set last, so that everything above still saw whether the previous update ran in full.
    m_active = true;
}

CCharaWaterEffectComponent* FindCharaWaterEffectComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // The first match in the property list wins; an object without one gives null, as a null
        // object does.
        if (auto* water = dynamic_cast<CCharaWaterEffectComponent*>(link)) return water;
    }
    return nullptr;
}

bool CompleteCharaWaterEffectClass() {
    return varo::CompleteAndBindClass<CCharaWaterEffectComponent>("CCharaWaterEffectComponent"_h);
}

}  // namespace vesk
