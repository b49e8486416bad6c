// The bullet component base and the shot component: the step with its end rules, the four bullet
// events, the wall and floor test and the facing. A callback slot fires at most once; a bullet
// that timed out is not ended but no longer holds its effect, so the effect ends by itself.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/bullets/cmd_bullet.h"

#include "engine/model/model_object.h"
#include "game/collision/col_collection.h"
#include "game/system/script_command_sets.h"

namespace vesk {

using varo::operator""_h;

namespace cmd_bullet_component_detail {

void CompleteCmdBulletAtStartup() {
    CompleteCmdBulletComponentClass();
}
VARO_STARTUP_RECORD(kCmdBulletComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCmdBulletAtStartup, nullptr, nullptr);

// The map collision the wall test and the start check ask.
constexpr uint32_t kCmdBulletMapFilter = 0x402;
// Where a bullet's script keeps its state and where its source is loaded.
constexpr uint8_t kCmdBulletScriptStateArea = 26;
constexpr uint8_t kCmdBulletScriptResourceGroup = 24;

// A bullet script reaches the general and the effect commands.
void RegisterCmdBulletScriptCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
    RegisterScriptCommands(L, ScriptCommandSet::kEffect);
}
constexpr float kCmdBulletFloorCos = 0.90630776f;  // cos 25 degrees

bool SameCmdBulletVec3(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The plain shots' wall tests of one walk of the type share one read lock of the scene: the
// lock pair of each query cost more than a miss. It is open only during the walk, on the walk's
// thread, and let go before anything that may change the scene (a callback, a script, a
// deletion, another kind's step); the next shot's query takes it again.
thread_local varo::CSceneQueryPass t_wallPass;
thread_local bool t_wallPassOpen = false;

// By the identity of the type records: no name comparison for the other kinds each frame. Were
// the records ever doubled across libraries, a shot would only query without the shared lock.
bool IsPlainShot(const CCmdBulletComponent& bullet) {
    return &typeid(bullet) == &typeid(CCmdBulletShotComponent);
}

bool OpenWallPassForWalk(varo::CComponentType*, uint32_t) {
    OpenCmdBulletWallPass();
    return true;
}

void CloseWallPassAfterWalk(varo::CComponentType*, uint32_t) {
    CloseCmdBulletWallPass();
}

}  // namespace cmd_bullet_component_detail

using namespace cmd_bullet_component_detail;

bool CompleteCmdBulletComponentClass() {
    return varo::CompleteAndBindClass<CCmdBulletComponent>("CCmdBulletComponent"_h);
}

varo::CComponentType* GetCmdBulletComponentType() {
    static varo::CComponentType s_type("CCmdBulletComponent", varo::kPhase02, false, &OpenWallPassForWalk);
    static const bool s_hooked = (s_type.SetPostUpdate(&CloseWallPassAfterWalk), true);
    (void)s_hooked;
    return &s_type;
}

void OpenCmdBulletWallPass() {
    t_wallPassOpen = true;
}

void CloseCmdBulletWallPass() {
    t_wallPass.Release();
    t_wallPassOpen = false;
}

void ReleaseCmdBulletWallLock() {
    t_wallPass.Release();
}

varo::CComponentType* CCmdBulletComponent::StaticComponentType() { return GetCmdBulletComponentType(); }

CCmdBulletComponent* FindCmdBulletComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CCmdBulletComponent*>(link)) return found;
    }
    return nullptr;
}

CCmdBulletComponent* AddCmdBulletComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, "CCmdBulletComponent"_h);
    if (made == nullptr || made == varo::GetNullLink()) {
        made = varo::CreateFromClassPool(object, 0, varo::FindClassRegistration("CCmdBulletComponent"_h), true,
                                         nullptr);
    }
    return made != nullptr && made != varo::GetNullLink() ? dynamic_cast<CCmdBulletComponent*>(made) : nullptr;
}

// The shot class is not in the class registry: it is made by its own maker.
CCmdBulletShotComponent* AddCmdBulletShotComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletShotComponent>(object, "CCmdBulletShotComponent");
}

// ---- Base.

void CCmdBulletComponent::UpdatePhase02() {
    if (!varo::IsFlaggedUpChain2(GetObject())) return;
    if (m_hasScript || !IsPlainShot(*this)) ReleaseCmdBulletWallLock();
    if (m_hasScript) {
        StepScript();
        return;
    }
    Step(GetDeltaTime());
    // A finished bullet (ended, or out of time) holds its effect no longer; the effect object
    // does not end by itself when nobody holds it, so the bullet lets it go with itself.
    if (m_ended || m_callbacks[1].fired != 0) {
        ReleaseCmdBulletWallLock();
        if (varo::CObject* owner = GetObject()) owner->RequestDelete();
    }
}

bool CCmdBulletComponent::AttachCmdBulletScript(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return false;
    m_script.Register(kCmdBulletScriptStateArea, kCmdBulletScriptResourceGroup);
    m_script.SetSource(fileName, 1);
    m_hasScript = true;
    m_scriptPhase = 0;
    return true;
}

void CCmdBulletComponent::StepScript() {
    if (m_scriptPhase == 0) {
        if (!m_script.Start()) {
            // A source that is there but does not run will never start: the script is over and
            // the effect is let go, rather than held for good.
            if (m_script.IsSourceReady()) {
                m_scriptPhase = 3;
            } else {
                HoldOwnerEffect();
            }
            return;
        }
        m_script.WithState(&RegisterCmdBulletScriptCommands);
        m_scriptPhase = 1;
    }
    if (m_scriptPhase == 1) {
        if (!m_script.IsSourceReady()) {
            HoldOwnerEffect();
            return;
        }
        SetCmdBulletScriptGlobals();
        m_scriptPhase = 2;
    }
    if (m_scriptPhase != 2 || !m_script.IsSourceReady() || !m_script.HasFunction("Step")) return;
    if (!m_script.HasScript("Step") || !m_script.Call("Step", nullptr, 0, nullptr, 0)) m_scriptPhase = 3;
}

void CCmdBulletComponent::SetCmdBulletScriptGlobals() {
    auto number = [this](const char* name, double value) {
        varo::ScriptValue v{};
        v.type = varo::kScriptFloat;
        v.count = 1;
        v.value.f = static_cast<float>(value);
        m_script.SetGlobal(name, v);
    };
    varo::CObject* owner = GetObject();
    if (owner != nullptr) {
        varo::ScriptValue name{};
        name.type = varo::kScriptString;
        name.count = 1;
        name.value.s = owner->GetName();
        m_script.SetGlobal("g_eff_name", name);
        number("g_eff_hdl", owner->GetSearchHandle());
    }
    number("g_chara_scl", m_scale);
    const float dir[3] = {m_dir.x, m_dir.y, m_dir.z};
    const char axes[3] = {'x', 'y', 'z'};
    for (uint32_t i = 0; i < 3; ++i) {
        char global[16];
        std::snprintf(global, sizeof global, "g_dir_%c", axes[i]);
        number(global, dir[i]);
    }
    number("g_own_chara_hdl", m_ownPoint.charaHandle);
    number("g_trg_chara_hdl", m_targetPoint.charaHandle);
    for (uint32_t i = 0; i < 12; ++i) {
        char global[24];
        std::snprintf(global, sizeof global, "g_ext_param_%02u", i);
        number(global, m_extParams[i]);
    }
}

void CCmdBulletComponent::HoldOwnerEffect() {
    // Found by its class name hash: this runs for every bullet every frame, and a cast walk over
    // the owner's properties costs more than the bullet's own wall query.
    varo::CObject* owner = GetObject();
    varo::CObjectLink* link = owner != nullptr ? owner->FindProperty("CEffectObjComponent"_h) : nullptr;
    if (link != nullptr) static_cast<varo::CEffectObjComponent*>(link)->SetHold(0.0f);
}

template <bool kPlainShot>
[[gnu::always_inline]] inline void CCmdBulletComponent::StepAs(float dt) {
    if (m_ended) return;
    if (!(m_lifeTime > m_elapsed)) {
        FinishByTime();
        return;
    }
    HoldOwnerEffect();
    if (!(dt > 0.0f)) return;
    m_progress = m_lifeTime > 0.0f ? m_elapsed / m_lifeTime : 1.0f;
    if constexpr (kPlainShot) {
        auto& shot = static_cast<CCmdBulletShotComponent&>(*this);
        shot.CCmdBulletShotComponent::Move(dt);
        shot.CCmdBulletShotComponent::FaceMoveDir();
        shot.CCmdBulletComponent::AdvanceTime(dt);
    } else {
        Move(dt);
        FaceMoveDir();
        AdvanceTime(dt);
    }
}

void CCmdBulletComponent::Step(float dt) {
    StepAs<false>(dt);
}

void CCmdBulletComponent::AdvanceTime(float dt) {
    if (!(m_lifeTime >= 0.0f)) return;
    const float next = m_elapsed + dt;
    m_elapsed = next < m_lifeTime ? next : m_lifeTime;
}

void CCmdBulletComponent::CallCmdBulletSlot(uint32_t slot, int32_t intArg, varo::ParamValue* extra) {
    CMD_BULLET_CALLBACK& callback = m_callbacks[slot];
    if (callback.handler == nullptr) return;
    ReleaseCmdBulletWallLock();
    varo::ParamValue points[6] = {varo::ParamValue::UInt(m_ownPoint.charaHandle),
                                  varo::ParamValue::UInt(m_targetPoint.charaHandle),
                                  m_commonArgs[0],
                                  m_commonArgs[1],
                                  m_commonArgs[2],
                                  m_commonArgs[3]};
    varo::ParamValue first = varo::ParamValue::Values(points, 6);
    varo::ParamValue own = varo::ParamValue::Values(callback.args, 4);
    varo::ParamValue number = varo::ParamValue::Int(intArg);
    varo::ParamValue* args[4] = {&first, &own, &number, extra};
    callback.handler(GetObject(), args, extra != nullptr ? 4u : 3u);
}

void CCmdBulletComponent::FinishByTime() {
    if (m_callbacks[1].fired != 0) return;
    CallCmdBulletSlot(1, 0, nullptr);
    m_callbacks[1].fired = 1;
}

void CCmdBulletComponent::FinishByHit() {
    if (m_callbacks[0].fired != 0) return;
    if ((m_hitTarget && (m_flags & 0x1) == 0) || m_hitWall) {
        varo::ParamValue position = varo::ParamValue::Array32(varo::kParamFloat, &m_hitPos, 3);
        CallCmdBulletSlot(0, m_hitWall ? 1 : 0, m_hitPosValid ? &position : nullptr);
        m_callbacks[0].fired = 1;
        OnHitFinished();
        m_ended = true;
    }
    varo::CObject* owner = GetObject();
    if (auto* param = owner != nullptr ? static_cast<CBattleCmdEffParam*>(owner->FindProperty("CBattleCmdEffParam"_h))
                                       : nullptr) {
        param->m_elapsed = m_elapsed;
    }
}

void CCmdBulletComponent::FinishByEffHit(void* eventArgs, int32_t eventCount) {
    if (m_callbacks[2].fired != 0) return;
    varo::ParamValue event{};
    event.SetPointer(eventArgs);
    event.m_type = varo::kParamPointer;
    event.m_count = static_cast<uint32_t>(eventCount);
    CallCmdBulletSlot(2, 0, &event);
    m_callbacks[2].fired = 1;
    OnEffHitFinished();
    m_ended = true;
}

bool CCmdBulletComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "OnHit"_h) {
        // The contact sends its point as three float values.
        const auto* values = static_cast<const varo::ParamValue*>(argument);
        if (values != nullptr && count >= 3) {
            m_hitPos = varo::TVector4(values[0].GetFloat(), values[1].GetFloat(), values[2].GetFloat(), 0.0f);
            m_hitPosValid = true;
        }
        m_hitTarget = true;
        FinishByHit();
        return true;
    }
    if (hash == "OnEffHited"_h) {
        FinishByEffHit(argument, count);
        return true;
    }
    if (hash == "OnEffHitedFailed"_h) {
        m_elapsed = m_lifeTime;
        FinishByTime();
        return true;
    }
    if (hash == "OnEffForceEnd"_h) {
        m_ended = true;
        return true;
    }
    return false;
}

bool CCmdBulletComponent::PrepareColParts() {
    CColCollection* collection = FindColCollection(GetObject());
    if (collection == nullptr) return true;
    for (uint32_t g = 0; g < collection->m_ColGroupNum && g < kColGroupMax; ++g) {
        COL_GROUP_INFO& set = collection->m_aColGroup[g];
        for (uint32_t i = 0; i < set.colInfoNum; ++i) {
            COL_GROUP_MEMBER* member = set.GetMember(i);
            COL_PART_INFO* part = member != nullptr ? member->part : nullptr;
            if (part == nullptr || part->shapeType != 1) continue;
            // A sphere's byte 4 is its sweep flag: the hit sphere sweeps along the flight.
            reinterpret_cast<uint8_t*>(part->params)[4] = 1;
        }
    }
    return true;
}

// ---- Shot.

// The wall test of one step, inlined into the shot's own move: the two points stay in registers
// (a point written field by field and read back whole stalls every bullet on the store).
// With a pass the query runs under its held lock.
[[gnu::always_inline]] inline bool CCmdBulletShotComponent::SweepWall(varo::TVector3& newPos,
                                                                      const varo::TVector3 prevPos,
                                                                      varo::CSceneQueryPass* pass) {
    if ((m_flags & 0x6) == 0x6) return false;
    const float dx = newPos.x - prevPos.x;
    const float dy = newPos.y - prevPos.y;
    const float dz = newPos.z - prevPos.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0f)) return false;
    const varo::TVector4 dir(dx / length, dy / length, dz / length, 0.0f);
    const uint32_t filter[4] = {kCmdBulletMapFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(prevPos.x, prevPos.y, prevPos.z, 1.0f), dir, length, filter,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal,
                           m_hitRadius > 0.0f ? m_hitRadius : 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (!(pass != nullptr ? pass->Any(query, hit) : varo::RaycastAny(query, hit))) return false;
    const bool floor = IsFloorNormal(nullptr, varo::TVector3(hit.normal.x, hit.normal.y, hit.normal.z));
    if (floor && (m_flags & 0x2) != 0) return false;
    if (!floor && (m_flags & 0x4) != 0) return false;
    varo::TVector3 c(hit.position.x, hit.position.y, hit.position.z);
    if (m_hitRadius > 0.0f) {
        c.x -= dir.x * m_hitRadius;
        c.y -= dir.y * m_hitRadius;
        c.z -= dir.z * m_hitRadius;
    }
    newPos = c;
    m_hitPos = varo::TVector4(c.x, c.y, c.z, 0.0f);
    m_hitPosValid = true;
    m_hitWall = true;
    FinishByHit();
    return true;
}

void CCmdBulletShotComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 prev = owner->GetLocalPos();
    m_prevPos = varo::TVector4(prev.x, prev.y, prev.z, 0.0f);
    varo::TVector3 next = prev;
    if (m_delay > 0.0f) {
        m_delay -= dt;
        // Held beside the shooter until the shot; a shooter that is gone lets it go where it is.
        varo::CObject* shooter = m_preShotAttached != 0 ? varo::FindObjectBySearchHandle(m_preShotShooter) : nullptr;
        if (shooter != nullptr) {
            const varo::TMatrix34& m = shooter->GetWorldMatrix();
            next = varo::TVector3(m.m[0][3] + m_preShotOffset.x, m.m[1][3] + m_preShotOffset.y,
                                  m.m[2][3] + m_preShotOffset.z);
        }
        if (shooter == nullptr || m_delay <= 0.0f) m_preShotAttached = 0;
    } else {
        const float dist = StepShotSpeed(dt);
        if (!m_useGravity) {
            next.x += dist * m_dir.x;
            next.y += dist * m_dir.y;
            next.z += dist * m_dir.z;
        } else {
            const float h = std::sqrt(m_dir.x * m_dir.x + m_dir.z * m_dir.z);
            if (h > 0.0f) {
                next.x += m_dir.x / h * dist;
                next.z += m_dir.z / h * dist;
            }
            next.y += m_vSpeed * dt + 0.5f * m_gravity * dt * dt;
            m_vSpeed += m_gravity * dt;
        }
        // The velocity it took over from its shooter's motion stays with it.
        next.x += m_inertia.x * dt;
        next.y += m_inertia.y * dt;
        next.z += m_inertia.z * dt;
    }
    SweepWall(next, prev, t_wallPassOpen && IsPlainShot(*this) ? &t_wallPass : nullptr);
    // The setter writes and bumps the transform revisions only on a change.
    owner->SetLocalPos(next);
}

void CCmdBulletShotComponent::Step(float dt) {
    if (IsPlainShot(*this)) {
        StepAs<true>(dt);
    } else {
        StepAs<false>(dt);
    }
}

float CCmdBulletShotComponent::StepShotSpeed(float dt) {
    const float s = m_speed;
    m_speed = s + m_accel * dt;
    if (m_speed > m_maxSpeed) {
        m_speed = m_maxSpeed;
        return m_maxSpeed * dt;
    }
    return s * dt + 0.5f * m_accel * dt * dt;
}

bool CCmdBulletShotComponent::CheckWallHit(varo::TVector3& newPos, const varo::TVector3& prevPos) {
    return SweepWall(newPos, prevPos, nullptr);
}

void CCmdBulletShotComponent::FaceMoveDir() {
    if (!m_useGravity) {
        FaceDir(m_dir);
        return;
    }
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 prev(m_prevPos.x, m_prevPos.y, m_prevPos.z);
    const varo::TVector3& now = owner->GetLocalPos();
    if ((prev.x == 0.0f && prev.y == 0.0f && prev.z == 0.0f) || SameCmdBulletVec3(prev, now)) return;
    const float dx = now.x - prev.x;
    const float dy = now.y - prev.y;
    const float dz = now.z - prev.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    FaceDir(varo::TVector4(dx / length, dy / length, dz / length, 0.0f));
}

void CCmdBulletShotComponent::FaceDir(const varo::TVector4& d) {
    if (d.x == m_faceDir.x && d.y == m_faceDir.y && d.z == m_faceDir.z) return;
    varo::TVector4 rotation(0.0f, 0.0f, 0.0f, 1.0f);
    // Axis (0, 0, 1) x d. A direction straight back along -Z has no axis and so gives no turn:
    // such a bullet keeps its unturned rotation.
    const float ax = -d.y;
    const float ay = d.x;
    const float axisLength = std::sqrt(ax * ax + ay * ay);
    if (axisLength > 0.0f) {
        // Clamped: a direction a little longer than unit would give no angle at all.
        const float cz = d.z < -1.0f ? -1.0f : (d.z > 1.0f ? 1.0f : d.z);
        const float half = std::acos(cz) * 0.5f;
        const float s = std::sin(half);
        rotation = varo::TVector4(ax / axisLength * s, ay / axisLength * s, 0.0f, std::cos(half));
    }
    if (varo::CObject* owner = GetObject()) owner->SetLocalRot(rotation);
    m_faceDir = varo::TVector4(d.x, d.y, d.z, 0.0f);
}

void CCmdBulletShotComponent::SetDirection(const varo::TVector4& dir) {
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (length > 0.0f) m_dir = varo::TVector4(dir.x / length, dir.y / length, dir.z / length, 0.0f);
    FaceDir(m_dir);
}

bool IsFloorNormal(float* outDot, const varo::TVector3& normal) {
    const float dot = normal.y;
    if (outDot != nullptr) *outDot = dot;
    return dot >= kCmdBulletFloorCos;
}

}  // namespace vesk
