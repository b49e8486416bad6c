// The model command object: start, the build/start/loop/end state machine (script coroutines or
// motions), the placement with its ground fitting, the hit and guard shapes that follow the
// model's bones, the target entry and the release. The model is reached through its field
// object's handle every time, so a field object that went away reads as no model; the script of
// an object lives in the pool slot of the command object's slot and is released with it.
#include "game/battle/commands/cmd_obj_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/model/anime/animation.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "engine/script/obj_lua.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_obj_target.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/system/script_command_sets.h"
#include "game/system/seam.h"
#include "game/world/objects/target_manager.h"
#include "game/chara/chara_queries.h"
#include "game/world/objects/map_object_model.h"
#include "game/collision/col_collection.h"
#include "game/save/access/chara_file_names.h"
#include "game/data/battle/battle_cmd_obj.h"
#include "game/save/game_data_container.h"
#include "game/world/body_collision.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {
namespace cmd_obj_model_detail {

using varo::operator""_h;

// Stands in the fourth place of a rotation to say that the first three are Euler angles. The w of
// a unit quaternion lies between -1 and 1, so 10 cannot be mistaken for one.
constexpr float kCmoRotationEuler = 10.0f;
// Sizes the arrays on the stack in AddShapes and UpdateShapes. AddShapes cuts the stored count
// down to it, which is what keeps UpdateShapes inside its array.
constexpr uint32_t kCmoModelShapeMax = 64;
constexpr int32_t kCmoModelAlwaysEffBit = 10;
constexpr uint32_t kCmoModelHitSideFlags = 4;
constexpr uint32_t kCmoModelGuardSideFlags = 16;
constexpr uint32_t kCmoModelGuardMask = 41;
constexpr uint8_t kCmoMapObjectBattleCmdModel = 0x4;  // in the field object's byteC
constexpr uint32_t kCmoModelGroundFilter = 0x101;
constexpr uint8_t kCmoScriptStateArea = 26;
constexpr uint8_t kCmoScriptResourceArea = 24;
// Casts start 0.5 above the point under test, so that ground a little higher than the point is
// still met; with a length of 5 they reach 4.5 below it.
constexpr float kCmoGroundLift = 0.5f;
constexpr float kCmoGroundCast = 5.0f;
// The words of the model's body in the field world's collision table, as its registry takes them.
constexpr uint32_t kCmoBodyGroup = 0x381;
constexpr uint32_t kCmoBodyHitMask = 0x6058005;

// A hook that is set replaces the table for its lookup: when the hook answers null, the game data
// table is not asked as well. Hooks left null fall through to the root table.
CmdObjModelTableSource g_cmoSource;
// One script per command object slot. Made on first use and never destroyed: a script still
// held at exit must not be released after the allocators and the script manager have gone.
varo::CObjLua* CmoScripts() {
    // Raw bytes aligned for CObjLua, filled by placement new in an initialiser that runs once. The
    // statics are plain bytes and a pointer, so no script destructor is queued for exit.
    alignas(varo::CObjLua) static unsigned char storage[sizeof(varo::CObjLua) * CBtlCmdObjList::kCapacity];
    static varo::CObjLua* scripts = [] {
        auto* first = reinterpret_cast<varo::CObjLua*>(storage);
        for (uint32_t i = 0; i < CBtlCmdObjList::kCapacity; ++i) ::new (static_cast<void*>(first + i)) varo::CObjLua();
        return first;
    }();
    return scripts;
}

const GDSBattleCmdObj* CmoRootCmdObjTable() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmdObj* table = root != nullptr ? root->GetTable<GDSBattleCmdObj>(GameDataSlot::BattleCmdObj) : nullptr;
    // A table that exists but is not loaded counts as absent, so the lookups that rest on it
    // answer null until then.
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}
const CmdObjDefineRecord* CmoFindModelDefine(uint32_t id) {
    if (g_cmoSource.findDefine != nullptr) return g_cmoSource.findDefine(id);
    const GDSBattleCmdObj* table = CmoRootCmdObjTable();
    return table != nullptr ? table->FindBattleCmdObjRecord(id) : nullptr;
}
const CmdObjPosRecord* CmoFindModelPos(uint32_t id) {
    if (g_cmoSource.findPos != nullptr) return g_cmoSource.findPos(id);
    const GDSBattleCmdObj* table = CmoRootCmdObjTable();
    return table != nullptr ? table->FindCmdObjPos(id) : nullptr;
}
const CmdObjRotRecord* CmoFindModelRot(uint32_t id) {
    if (g_cmoSource.findRot != nullptr) return g_cmoSource.findRot(id);
    const GDSBattleCmdObj* table = CmoRootCmdObjTable();
    return table != nullptr ? table->FindCmdObjRot(id) : nullptr;
}
bool CmoBuildModelScriptPath(char* out, uint32_t capacity, uint32_t id) {
    if (g_cmoSource.buildScriptPath != nullptr) return g_cmoSource.buildScriptPath(out, capacity, id);
    const GDSBattleCmdObj* table = CmoRootCmdObjTable();
    // False is an ordinary answer here: Start then leaves hasScript at 0 and the model runs by its
    // motions.
    return table != nullptr && table->BuildCmdObjScriptPath(out, capacity, id);
}

varo::CObjLua& CmoScriptOf(const BTL_CMD_OBJ& object) {
    // The upper 16 bits of the handle are the slot: handle 0x00030007 uses script 3. The modulo
    // keeps the index within the pool. A script therefore belongs to the slot, and Release must
    // give it up before the slot's next object registers its own.
    return CmoScripts()[(object.handle >> 16) % CBtlCmdObjList::kCapacity];
}

CMapObjectManager* CmoModelObjects() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? &world->GetMapObjects() : nullptr;
}

MapObject* CmoFieldObjectOf(uint32_t handle) {
    CMapObjectManager* objects = CmoModelObjects();
    return objects != nullptr && handle != 0 ? objects->FindMapObjectByHandle(handle) : nullptr;
}

varo::CObject* CmoModelOfFieldObject(uint32_t handle) {
    const MapObject* object = CmoFieldObjectOf(handle);
    return object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
}

varo::CObject* CmoCharaModel(CBattleManager& manager, uint32_t chara) {
    const BtlCharaWork* work = chara != 0 ? manager.GetChara(chara) : nullptr;
    return work != nullptr ? CmoModelOfFieldObject(work->objectHandle) : nullptr;
}

// The model of the unit leading funya squad 1-5 (its character's field object), or null.
varo::CObject* CmoFunyaSquadModel(int16_t squad) {
    const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
    uint32_t leader = 0;
    return funya != nullptr && funya->GetLeaderObject(squad, leader) ? CmoModelOfFieldObject(leader) : nullptr;
}

varo::TVector3 CmoWorldPos(varo::CObject* object) {
    const varo::TMatrix34& m = object->GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// The bone's world place; false when the model has no such bone.
bool CmoBonePos(varo::CObject* model, uint32_t bone, varo::TVector3& out) {
    if (model == nullptr || bone == 0) return false;
    const uint32_t node = model->FindNode(bone);
    // Both 0 and 0xFFFF count as not found. `out` is written on success alone, so callers set
    // their fallback point after a false answer.
    if (node == 0 || node == 0xFFFFu) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* m = model->GetNodeWorldMatrix(&cell, bone);
    if (m == nullptr) return false;
    out = varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

varo::TVector3 CmoNormalised(const varo::TVector3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Zero and non-finite lengths give the zero vector instead of NaN; callers that care test the
    // length of the result.
    return length > 0.0f && std::isfinite(length) ? varo::TVector3(v.x / length, v.y / length, v.z / length)
                                                  : varo::TVector3(0.0f, 0.0f, 0.0f);
}

float CmoLength3(const varo::TVector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

varo::TVector4 CmoAxisAngleQuat(const varo::TVector3& axis, float angle) {
    const varo::TVector3 a = CmoNormalised(axis);
    // A quaternion takes half the angle: axis (0, 2, 0) and a quarter turn give (0, 0.707, 0,
    // 0.707). The axis need not have unit length, but a zero one does not give a unit quaternion,
    // so callers rule it out first.
    const float s = std::sin(angle * 0.5f);
    return varo::TVector4(a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f));
}

varo::TVector3 CmoRotated(const varo::TVector3& v, const varo::TVector4& q) {
    varo::TVector3 out;
    varo::RotateVecByQuat(out, v, q);
    return out;
}

float CmoAngleBetween(const varo::TVector3& a, const varo::TVector3& b) {
    const float d = varo::DotVec3(CmoNormalised(a), CmoNormalised(b));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
    // hence the clamp. A zero vector gives a dot product of 0 and so reads as 90 degrees.
    return std::acos(d > 1.0f ? 1.0f : d < -1.0f ? -1.0f : d);
}

// One downward cast from `from`; the hit point and normal.
bool CmoCastDown(const varo::TVector3& from, varo::TVector3& point, varo::TVector3& normal) {
    const uint32_t filter[4] = {kCmoModelGroundFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f), varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f),
                           kCmoGroundCast, filter, varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // On a miss `point` and `normal` stay unwritten; Place reads them only after a true answer.
    if (!varo::RaycastAny(query, hit)) return false;
    point = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    normal = varo::TVector3(hit.normal.x, hit.normal.y, hit.normal.z);
    return true;
}

float CmoScriptNumber(const varo::ScriptValue& v) {
    switch (v.type) {
        case varo::kScriptInt: return static_cast<float>(v.value.i);
        case varo::kScriptUnsigned: return static_cast<float>(v.value.u);
        case varo::kScriptFloat: return v.value.f;
        default: return 0.0f;
    }
}

// A step function's first result as a state: a number, truncated; anything else (no result, a
// text, a list, which the script interface does not hand across) is 0.
uint32_t CmoScriptState(const varo::ScriptValue& v) {
    const float number = CmoScriptNumber(v);
    // Written as a negated comparison so that NaN fails it too. The upper bound keeps the cast
    // within 32 bits: 3.9 gives state 3, while -1 and 5.0e9 give 0.
    if (!(number >= 0.0f) || number > 4.0e9f) return 0;
    return static_cast<uint32_t>(number);
}

void CmoRegisterModelScriptCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
    RegisterScriptCommands(L, ScriptCommandSet::kBattle);
    RegisterScriptCommands(L, ScriptCommandSet::kEffect);
}

void CmoSetNumberGlobal(varo::CObjLua& script, const char* name, uint32_t value, bool asUnsigned) {
    varo::ScriptValue v{};
    v.count = 1;
    // The choice matters for values with the top bit set, as hashes and handles may have:
    // 0x80000001 reaches the script as 2147483649 when unsigned and as -2147483647 when not.
    if (asUnsigned) {
        v.type = varo::kScriptUnsigned;
        v.value.u = value;
    } else {
        v.type = varo::kScriptInt;
        v.value.i = static_cast<int32_t>(value);
    }
    script.SetGlobal(name, v);
}

// The order carries meaning: StepScript takes the state minus kCmdObjModelStart as its index, and
// the motion steps turn index i into state i + 2. These three tables must stay in the order start,
// loop, end.
constexpr uint32_t kCmoStepNames[3] = {"StepStart"_h, "StepLoop"_h, "StepEnd"_h};
constexpr const char* kCmoStepTexts[3] = {"StepStart", "StepLoop", "StepEnd"};
constexpr uint32_t kCmoMotionNames[3] = {"start"_h, "loop"_h, "end"_h};

}  // namespace cmd_obj_model_detail

using namespace cmd_obj_model_detail;

// ---- The param.

// The hit blocks start from their own defaults (unit rates), the vectors at zero, the rotation
// the identity and the param enabled.
CBattleCmdObjModelParam::CBattleCmdObjModelParam() = default;

const CmdObjDefineRecord* FindCmdObjModelDefine(uint32_t id) {
    return cmd_obj_model_detail::CmoFindModelDefine(id);
}

CBattleCmdObjModelParam* FindCmdObjModelParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // With false the lookup does not make a missing param; StepBuild passes true because the param
    // is made there.
    return dynamic_cast<CBattleCmdObjModelParam*>(object->FindProperty("CBattleCmdObjModelParam"_h, false));
}

bool CompleteBattleCmdObjModelParamClass() {
    return varo::CompleteAndBindClass<CBattleCmdObjModelParam>("CBattleCmdObjModelParam"_h);
}

namespace cmd_obj_model_detail {
void CmoCompleteModelParamAtStartup() {
    CompleteBattleCmdObjModelParamClass();
}
VARO_STARTUP_RECORD(kBattleCmdObjModelParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CmoCompleteModelParamAtStartup, nullptr, nullptr);
}  // namespace cmd_obj_model_detail

CmdObjModelTableSource SetCmdObjModelTableSource(const CmdObjModelTableSource& source) {
    // Hands back the former set so that a caller can restore it afterwards. The set is replaced as
    // a whole, so a hook left null in `source` removes the one that was there.
    const CmdObjModelTableSource previous = g_cmoSource;
    g_cmoSource = source;
    return previous;
}

// ---- AlignToNormal.

varo::TVector4 AlignCmdObjModelToNormal(const varo::TVector3& direction, const varo::TVector3& normal) {
    // The result joins a tilt that takes up to the normal, a turn about that normal towards
    // `direction`, and a correction for steep ground. Turning about the normal itself leaves the
    // model standing on the surface.
    const varo::TVector3 up(0.0f, 1.0f, 0.0f);
    // No surface: nothing to stand on, so no tilt (a nudged zero would tilt by 55 degrees).
    if (!(CmoLength3(normal) > 0.0f)) return varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    varo::TVector3 n = CmoNormalised(normal);
    varo::TVector3 axis = varo::CrossVec3(up, n);
    if (!(CmoLength3(axis) > 0.0f)) {
        // Straight up (or down): nudge the normal so an axis exists.
        n = varo::TVector3(n.x + 0.00001f, n.y + 0.00001f, n.z + 0.00001f);
        // For n = (0, 1, 0) the nudge gives the axis (0.00001, 0, -0.00001), which
        // CmoAxisAngleQuat scales to unit length; the angle that goes with it is next to 0.
        axis = varo::CrossVec3(up, n);
        if (!(CmoLength3(axis) > 0.0f)) return varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    const varo::TVector4 tilt = CmoAxisAngleQuat(axis, CmoAngleBetween(up, n));
    // Heading: the tilted forward axis against the wanted direction, both on the ground plane.
    const varo::TVector3 forward = CmoRotated(varo::TVector3(0.0f, 0.0f, 1.0f), tilt);
    float fx = forward.x, fz = forward.z, dx = direction.x, dz = direction.z;
    varo::NormalizePlanarOrForward(fx, fz);
    varo::NormalizePlanarOrForward(dx, dz);
    float dot = fx * dx + fz * dz;
    dot = dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot;
    float angle = std::acos(dot);
    // acos gives no sign, so the side comes from the wanted direction: on level ground the
    // direction (-1, 0, 0) gives a dot product of 0, a quarter turn, and atan2(-1, 0) is negative,
    // so the turn becomes -90 degrees.
    if (std::atan2(direction.x, direction.z) < 0.0f) angle = -angle;
    const varo::TVector4 heading = CmoAxisAngleQuat(n, angle);
    // A tilt beyond 30 degrees is taken back by 30.
    varo::TVector4 correction(0.0f, 0.0f, 0.0f, 1.0f);
    constexpr float k30 = 0.5235988f;
    // Turning back about the same axis leaves 10 degrees of a 40 degree slope, while a 25 degree
    // slope is kept whole.
    if (CmoAngleBetween(CmoRotated(up, tilt), up) > k30) correction = CmoAxisAngleQuat(axis, -k30);
    return varo::QuatMultiply(correction, varo::QuatMultiply(heading, tilt));
}

// ---- CmdObjModel.

varo::CObject* CmdObjModel::GetModelObject() const {
    return CmoModelOfFieldObject(m_object.modelObj.mapObject);
}

uint32_t CmdObjModel::Start(const CMD_OBJ_MODEL_START_REQ& request) {
    // A refusal answers 0, success the handle of the new field object. The request, the battle and
    // the world are tested before Release, so failing there leaves a running model alone; a
    // missing reference model is noticed after it.
    if (request.cmdId == 0 || request.define == nullptr) return 0;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || data->partyStatus.work.battle.encounterId == 0) return 0;
    CMapObjectManager* objects = CmoModelObjects();
    if (objects == nullptr) return 0;
    if (IsRunning()) Release();
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;

    // The reference model: the owner's, else that of the leading unit of the funya squad.
    varo::CObject* reference =
        request.owner != 0 ? CmoCharaModel(m_manager, request.owner) : CmoFunyaSquadModel(request.funyaSquad);
    // An owner without a model is not replaced by the squad leader: the squad is asked only when
    // the request names no owner.
    if (reference == nullptr) return 0;

    char name[32];
    std::snprintf(name, sizeof name, "cmdObjModel_%u", request.key);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = static_cast<uint32_t>(request.define->value2);  // the model id names its file
    desc.flags = 0x7;
    const uint32_t handle = objects->CreateMapObject(desc);
    MapObject* object = objects->FindMapObjectByHandle(handle);
    if (object == nullptr) return 0;
    const varo::TVector3 at = CmoWorldPos(reference);
    const varo::TMatrix34& rm = reference->GetWorldMatrix();
    // Column 2 of the matrix is the forward axis; its x and z give the heading, so a forward axis
    // of (1, 0, 0) gives a yaw of 90 degrees.
    const float yaw = std::atan2(rm.m[0][2], rm.m[2][2]);
    object->position = at;
    object->rotation = varo::TVector3(0.0f, yaw, 0.0f);
    // Asks for the load; StepBuild holds the state machine back until this word reads ready or
    // failed.
    object->loadState = kMapObjectLoadRequested;

    // The block is cleared before the request is copied in, so `request` must not refer to the
    // block's own m.request.
    m = BTL_CMD_OBJ_MODEL{};
    m.request = request;
    m.mapObject = handle;
    m.hasScript = 0;
    char path[256];
    if (CmoBuildModelScriptPath(path, sizeof path, request.cmdId)) {
        varo::CObjLua& script = CmoScriptOf(m_object);
        script.Register(kCmoScriptStateArea, kCmoScriptResourceArea);
        script.SetSource(path, 0);
        m.hasScript = 1;
    }
    // Place works from this snapshot, so a reference model that walks on during the load does not
    // drag the point along. The exception is a placement by one of its bones, which Place looks up
    // through the search handle kept below.
    m.basePosition[0] = at.x, m.basePosition[1] = at.y, m.basePosition[2] = at.z;
    m.baseRotation[0] = 0.0f, m.baseRotation[1] = yaw, m.baseRotation[2] = 0.0f, m.baseRotation[3] = kCmoRotationEuler;
    m.baseObject[0] = reference->GetSearchHandle();
    m.baseObject[1] = static_cast<uint32_t>(reference->GetNameCrc());
    m.state = kCmdObjModelBuild;
    return handle;
}

bool CmdObjModel::Update(float) {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    if (!IsRunning()) return false;
    bool done = false;
    switch (m.state) {
        case kCmdObjModelBuild: done = StepBuild(); break;
        case kCmdObjModelStart:
        case kCmdObjModelLoop:
        case kCmdObjModelEnd: done = m.hasScript != 0 ? StepScript(m.state) : StepMotion(m.state); break;
        default: break;
    }
    // A step that returns true has settled nextState, which becomes the state here; 0 is idle and
    // ends the object. The step of the new state first runs at the next Update, but its shapes
    // follow the model from this one on.
    if (done) {
        m.state = m.nextState;
        m.nextState = 0;
        if (m.state == kCmdObjModelIdle) {
            Release();
            return false;
        }
    }
    varo::CObject* model = GetModelObject();
    if (m.state > kCmdObjModelBuild && model != nullptr) {
        UpdateShapes(model);
        SetAlwaysEffBit(model, kCmoModelAlwaysEffBit);  // the model's own glow while it runs
    }
    // SetHitInfo raises this mark between updates. Clearing it last means that it still stands
    // while this update's step runs.
    if (m.param != nullptr) m.param->m_struckThisFrame = 0;
    return true;
}

bool CmdObjModel::StepBuild() {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    MapObject* object = CmoFieldObjectOf(m.mapObject);
    // A field object that went away or failed to load ends the build with next state 0, and Update
    // then releases what the object holds.
    if (object == nullptr || object->loadState == kMapObjectLoadFailed) {
        m.nextState = 0;  // released
        return true;
    }
    if (object->loadState != kMapObjectLoadReady || IsMapObjectLoading(*object)) return false;
    if (m.resourcesRegistered == 0) {
        // The model file's name hash (the part after the last separator) names its resource; the
        // model table names no texture file of its own, so the texture hash stays 0.
        char file[MapObject::kModelFileSize];
        const uint32_t modelId = static_cast<uint32_t>(m.request.define->value2);
        m.modelResHash = 0;
        if (BuildCharaModelFileName(file, sizeof file, modelId)) {
            // Finds the part after the last slash of either kind: "dir/x01.bin" is hashed as
            // "x01.bin". A path that ends in a separator leaves the hash at 0.
            const char* base = file;
            for (const char* c = file; *c != '\0'; ++c)
                if (*c == '/' || *c == '\\') base = c + 1;
            if (*base != '\0') m.modelResHash = varo::CalcNameHash(base);
        }
        m.textureResHash = 0;
        m.resourcesRegistered = 1;
    }
    if (m.buildDelayed == 0) {
        m.buildDelayed = 1;  // one more frame for the model's own loads to settle
        return false;
    }
    varo::CObject* model = GetModelObject();
    if (model == nullptr) {
        m.nextState = 0;
        return true;
    }
    // The build can pass through here on several frames while the script is not started yet, so
    // the one-time parts have guards of their own: resourcesRegistered, buildDelayed, param,
    // scriptStarted and placed.
    if (m.param == nullptr) {
        auto* param = static_cast<CBattleCmdObjModelParam*>(model->FindProperty("CBattleCmdObjModelParam"_h, true));
        if (param == nullptr) {
            varo::ReportBadData(varo::DataPlace{model->GetName()}, "the model command object's param cannot be made");
            m.nextState = 0;
            return true;
        }
        const CMD_OBJ_MODEL_START_REQ& r = m.request;
        param->m_cmdHandle = r.cmdHandle;
        param->m_cmdId = r.cmdId;
        param->m_objHandle = r.objHandle;
        param->m_hitSetId = static_cast<uint32_t>(r.define->value5);
        param->m_guardSetId = static_cast<uint32_t>(r.define->trailing2);
        param->m_sideFlags = r.sideFlags;
        param->m_mask = r.mask;
        param->m_owner = r.owner;
        param->m_target.id = r.target.handle;
        param->m_target.subId = r.target.sub;
        param->m_target.kind = r.target.kind;
        param->m_hitParam = r.hitParam;
        param->m_hitWord = r.hitWord;
        param->m_define = r.define;
        for (uint32_t i = 0; i < 3; ++i) param->m_fixedPosition[i] = r.fixedPosition[i];
        for (uint32_t i = 0; i < 4; ++i) param->m_fixedRotation[i] = r.fixedRotation[i];
        param->m_guard = param->m_guardSetId != 0 ? 1 : 0;
        param->m_useFixedPosition = r.useFixedPosition;
        param->m_useFixedRotation = r.useFixedRotation;
        // A bone the model lacks is stored as 0, by the same two "not found" values that
        // CmoBonePos tests.
        param->m_centreBone = model->FindNode("pos_c_c3"_h) != 0xFFFFu && model->FindNode("pos_c_c3"_h) != 0
                                  ? "pos_c_c3"_h
                                  : 0u;
        // The model object owns the param and the block borrows it, so the pointer has to go when
        // the model goes; Release sees to that by clearing the block.
        m.param = param;
    }
    varo::CObjLua& script = CmoScriptOf(m_object);
    if (m.hasScript != 0 && m.scriptStarted == 0) {
        // Keeps the build state, so the start is tried again at the next Update.
        if (!script.Start()) return false;
        // Commands and globals are in place before StepBuild is called below, so the script can
        // use them from that first call on.
        script.WithState(&CmoRegisterModelScriptCommands);
        const CmdObjDefineRecord& d = *m.request.define;
        CmoSetNumberGlobal(script, "g_obj_hdl", model->GetSearchHandle(), false);
        CmoSetNumberGlobal(script, "g_own_btl_hdl", m.request.owner, false);
        CmoSetNumberGlobal(script, "g_cmd_id", static_cast<uint32_t>(d.value11), false);
        CmoSetNumberGlobal(script, "g_play_cmd_hdl", m.request.cmdHandle, false);
        CmoSetNumberGlobal(script, "g_in_mot_name", static_cast<uint32_t>(d.values6to9[0]), false);
        CmoSetNumberGlobal(script, "g_loop_mot_name", static_cast<uint32_t>(d.values6to9[1]), false);
        CmoSetNumberGlobal(script, "g_out_mot_name", static_cast<uint32_t>(d.values6to9[2]), true);
        CmoSetNumberGlobal(script, "g_ext_mot_name", static_cast<uint32_t>(d.values6to9[3]), true);
        // The names run from g_ext_param_00 to g_ext_param_07, each with the record's float of the
        // same index.
        for (uint32_t i = 0; i < 8; ++i) {
            char global[24];
            std::snprintf(global, sizeof global, "g_ext_param_%02u", i);
            varo::ScriptValue v{};
            v.type = varo::kScriptFloat;
            v.count = 1;
            v.value.f = d.floats[i];
            script.SetGlobal(global, v);
        }
        m.scriptStarted = 1;
    }
    if (m.placed == 0) {
        Place();
        m.placed = 1;
    }
    object->byteC = static_cast<uint8_t>(object->byteC | kCmoMapObjectBattleCmdModel);
    // Comes after Place because the records take their transforms from the model and its shape
    // sets.
    AddShapes(model);
    // Runs when the model is placed and its shapes are registered, but before the next state is
    // settled; a nextState written in here would be overwritten below.
    if (m.finished != nullptr) m.finished(m_object.key, model, m);

    if (m.hasScript != 0) {
        varo::ScriptValue result = varo::ScriptValue::None();
        // The script's StepBuild is a plain call and not a coroutine, so it cannot wait over
        // frames. Its number is the next state; a missing function, a failed call or a result that
        // is no number gives 0, and the object is released in the same Update.
        m.nextState = script.HasFunction("StepBuild") && script.Call("StepBuild", nullptr, 0, &result, 1)
                          ? CmoScriptState(result)
                          : 0u;
        return true;
    }
    m.nextState = 0;
    // Takes the first motion of start, loop and end that really plays. A model with "loop" alone
    // skips index 0 and goes on to state 3; one that plays none keeps 0 and is released.
    for (uint32_t i = 0; i < 3; ++i) {
        varo::gmdCAnimation* animation = varo::FindAnimation(model);
        if (animation == nullptr || !HasMotion(kCmoMotionNames[i], model)) continue;
        uint32_t play = 0;
        if (animation->PlayAnime(&play, kCmoMotionNames[i], 0, 0, 0, 0) == 0 || play == 0) continue;
        m.waitingMotion = play;
        m.nextState = i + 2;
        break;
    }
    return true;
}

bool CmdObjModel::StepMotion(uint32_t state) {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    varo::CObject* model = GetModelObject();
    // Waits while the play exists and is not finished. A play the model no longer has counts as
    // finished, so a motion cut off elsewhere cannot hold the state.
    if (model != nullptr && m.waitingMotion != 0 && HasMotionPlay(m.waitingMotion, model) &&
        !IsMotionPlayFinished(m.waitingMotion, model)) {
        return false;
    }
    m.waitingMotion = 0;
    m.nextState = 0;
    if (state == kCmdObjModelEnd || model == nullptr) return true;
    varo::gmdCAnimation* animation = varo::FindAnimation(model);
    // From start: loop, else end; from loop: end.
    for (uint32_t i = state == kCmdObjModelStart ? 1u : 2u; i < 3 && animation != nullptr; ++i) {
        if (!HasMotion(kCmoMotionNames[i], model)) continue;
        uint32_t play = 0;
        if (animation->PlayAnime(&play, kCmoMotionNames[i], 0, 0, 0, 0) == 0 || play == 0) continue;
        m.waitingMotion = play;
        m.nextState = i + 2;
        break;
    }
    return true;
}

bool CmdObjModel::StepScript(uint32_t state) {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    varo::CObjLua& script = CmoScriptOf(m_object);
    // Update calls this for the start, loop and end states alone, which keeps the index within 0
    // to 2.
    const uint32_t index = state - kCmdObjModelStart;
    const char* function = kCmoStepTexts[index];
    if (!script.HasFunction(function)) {
        m.nextState = 0;  // a missing step ends like a return without result
        return true;
    }
    varo::ScriptValue result = varo::ScriptValue::None();
    m.stepCoroutine = kCmoStepNames[index];
    // True means that the step has yielded and wants to go on at the next Update. What the start
    // step yields is kept as waitingMotion, renewed at each yield.
    if (script.Resume(function, nullptr, 0, &result, 1)) {
        if (state == kCmdObjModelStart) m.waitingMotion = CmoScriptState(result);
        return false;
    }
    m.stepCoroutine = 0;
    // Whatever StepEnd returns, the next state is 0. The results of the other two steps choose the
    // state freely, so a script may skip the loop or go back to the start.
    m.nextState = state == kCmdObjModelEnd ? 0u : CmoScriptState(result);
    return true;
}

void CmdObjModel::Place() {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    CBattleCmdObjModelParam* param = m.param;
    varo::CObject* model = GetModelObject();
    if (param == nullptr || model == nullptr) return;
    const CmdObjDefineRecord& d = *m.request.define;
    const CmdObjPosRecord* pos = CmoFindModelPos(static_cast<uint32_t>(d.value3));
    const CmdObjRotRecord* rot = CmoFindModelRot(static_cast<uint32_t>(d.value4));
    varo::CObject* target = param->m_target.kind == 1 ? CmoCharaModel(m_manager, param->m_target.id) : nullptr;
    // Without both records and a character as target nothing is moved, and the fixed place of step
    // 6 is not reached either; the model stays where Start put it.
    if (pos == nullptr || rot == nullptr || target == nullptr) return;
    const varo::TVector3 base(m.basePosition[0], m.basePosition[1], m.basePosition[2]);
    const varo::TVector3 targetAt = CmoWorldPos(target);

    // 1. The chosen point.
    varo::TVector3 point(0.0f, 0.0f, 0.0f);
    // Kinds 1 and 5 begin at the reference model's bone or at the snapshot, 2 at the target's bone
    // or place, 4 at the first controlled character in use. With another kind, or without such a
    // character, the point stays the world origin and the offset counts from there.
    switch (pos->value3) {
        case 1:
        case 5: {
            varo::CObject* reference = varo::FindObjectBySearchHandle(m.baseObject[0]);
            if (pos->nameHash == 0 || !CmoBonePos(reference, pos->nameHash, point)) point = base;
            break;
        }
        case 2:
            if (pos->nameHash == 0 || !CmoBonePos(target, pos->nameHash, point)) point = targetAt;
            break;
        case 4: {
            varo::CObject* leader = nullptr;
            for (const BtlCharaWork& chara : m_manager.m_charas) {
                if (chara.inUse != 0 && (chara.sideFlags & kBtlSideControlled) != 0) {
                    leader = CmoModelOfFieldObject(chara.objectHandle);
                    break;
                }
            }
            if (leader != nullptr) point = CmoWorldPos(leader);
            break;
        }
        default:
            break;
    }
    // 2. The yaw and a direction by the two selectors.
    float yaw = 0.0f;
    varo::TVector3 direction(0.0f, 0.0f, 0.0f);
    const varo::TVector3 targetAngles = varo::MatrixToEuler(target->GetLocalRot());
    // The pairs (1, 1) and (2, 1) take over the yaw of the base and of the target; (1, 2) looks
    // from the base to the target and (2, 2) from the target back to the base. Another pair leaves
    // the yaw at 0. `direction` is used by the ground fitting alone.
    if (rot->value3 == 1 && rot->value4 == 1) {
        yaw = m.baseRotation[1];
        direction = CmoNormalised(varo::TVector3(m.baseRotation[0], m.baseRotation[1], m.baseRotation[2]));
    } else if (rot->value3 == 1 && rot->value4 == 2) {
        direction = CmoNormalised(varo::SubVec3(targetAt, base));
        yaw = std::atan2(direction.x, direction.z);
    } else if (rot->value3 == 2 && rot->value4 == 1) {
        yaw = targetAngles.y;
        direction = CmoNormalised(targetAngles);
    } else if (rot->value3 == 2 && rot->value4 == 2) {
        direction = CmoNormalised(varo::SubVec3(base, targetAt));
        yaw = std::atan2(direction.x, direction.z);
    }
    // 3. The offset turned by the yaw; kind 5 puts the point at the offset's z from the target.
    const float c = std::cos(yaw), s = std::sin(yaw);
    // The z offset runs along the heading and x across it: at a yaw of 90 degrees (c 0, s 1) the
    // offset (1, 0, 2) adds 2 to x and -1 to z. Kind 5 leaves z out here because it serves as a
    // distance below.
    const float ox = pos->position[0], oy = pos->position[1], oz = pos->value3 == 5 ? 0.0f : pos->position[2];
    varo::TVector3 p(point.x + c * ox + s * oz, point.y + oy, point.z - s * ox + c * oz);
    // The point found so far gives only the direction from the target: with the target at the
    // origin, p at (0, 0, 8) and a z offset of 3, p ends at (0, 0, 3). A point on the target
    // itself gives no direction and p stays there.
    if (pos->value3 == 5) {
        const varo::TVector3 away = CmoNormalised(varo::SubVec3(p, targetAt));
        p = varo::AddVec3(targetAt, varo::ScaleVec3(away, pos->position[2]));
    }
    varo::TVector4 rotation(0.0f, yaw + rot->rotation[1], 0.0f, kCmoRotationEuler);
    if (pos->flag) {
        // 5. Ground fitting: the four limb probes, highest first.
        rotation = varo::TVector4(0.0f, yaw, 0.0f, kCmoRotationEuler);
        constexpr uint32_t kProbes[4] = {"r_a1"_h, "r_l1"_h, "l_l1"_h, "l_a1"_h};
        const varo::TVector3 modelAt = CmoWorldPos(model);
        varo::TVector3 points[4], normals[4];
        uint32_t hits = 0;
        for (uint32_t bone : kProbes) {
            varo::TVector3 at;
            if (!CmoBonePos(model, bone, at)) continue;
            // The model does not stand at p yet, so the bone's offset from the model's present
            // place is carried over to p before the cast.
            const varo::TVector3 from(p.x + at.x - modelAt.x, p.y + kCmoGroundLift + at.y - modelAt.y, p.z + at.z - modelAt.z);
            varo::TVector3 hp, hn;
            if (!CmoCastDown(from, hp, hn)) continue;
            // Sorts each hit into its place by falling height: heights 1, 3 and 2 arriving in turn
            // end as 3, 2, 1. The normals move along with the points, since index 0 is read from
            // both arrays as one hit.
            uint32_t i = hits++;
            while (i > 0 && points[i - 1].y < hp.y) {
                points[i] = points[i - 1];
                normals[i] = normals[i - 1];
                --i;
            }
            points[i] = hp;
            normals[i] = hn;
        }
        const varo::TVector3 lifted(p.x, p.y + kCmoGroundLift, p.z);
        varo::TVector3 cp, cn;
        // One or two hits span no plane, so the highest one gives both the place and the normal.
        // When its normal is zero, the single cast at the end decides instead.
        if ((hits == 1 || hits == 2) && CmoLength3(normals[0]) > 0.0f) {
            rotation = AlignCmdObjModelToNormal(varo::SubVec3(targetAt, points[0]), normals[0]);
            p = points[0];
        } else if (hits >= 3) {
            varo::TVector3 plane = CmoNormalised(
                varo::CrossVec3(varo::SubVec3(points[1], points[0]), varo::SubVec3(points[2], points[0])));
            // The sign of the cross product depends on the order of the points, so a plane that
            // faces down is turned over. Three points in a line give the zero vector, and the
            // normal of the middle cast is used in its place.
            if (plane.y < 0.0f) plane = varo::ScaleVec3(plane, -1.0f);
            // The limbs give the tilt, but the height comes from under the middle; without ground
            // there, p and the plain yaw stay as they are.
            if (CmoCastDown(lifted, cp, cn)) {
                rotation = AlignCmdObjModelToNormal(direction, CmoLength3(plane) > 0.0f ? plane : cn);
                p = cp;
            }
        } else if (CmoCastDown(lifted, cp, cn)) {
            rotation = AlignCmdObjModelToNormal(direction, cn);
            p = cp;
        }
    }
    // 6. A fixed place or rotation overrides.
    if (param->m_useFixedPosition != 0)
        p = varo::TVector3(param->m_fixedPosition[0], param->m_fixedPosition[1], param->m_fixedPosition[2]);
    // Place and rotation have flags of their own, so a fixed place can go with a computed rotation
    // and the other way round.
    if (param->m_useFixedRotation != 0) {
        rotation = varo::TVector4(param->m_fixedRotation[0], param->m_fixedRotation[1], param->m_fixedRotation[2],
                                  param->m_fixedRotation[3]);
    }
    m.position[0] = p.x, m.position[1] = p.y, m.position[2] = p.z;
    m.rotation[0] = rotation.x, m.rotation[1] = rotation.y, m.rotation[2] = rotation.z, m.rotation[3] = rotation.w;
    model->SetLocalPos(p);
    model->SetLocalRot(rotation);
    // Keeps the field object in step with its model. It gets the yaw alone; a tilt from the ground
    // fitting is held in m.rotation and in the model.
    if (MapObject* object = CmoFieldObjectOf(m.mapObject)) {
        object->position = p;
        object->rotation.y = varo::MatrixToEuler(rotation).y;
    }
}

void CmdObjModel::AddShapes(varo::CObject* model) {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    // The hit key doubles as the mark that the shapes exist, so a second call adds nothing. While
    // the battle list is not created the keys stay 0, and UpdateShapes passes over them.
    if (m.hitShapeKey != 0 || !m_manager.m_colList.IsCreated()) return;
    CColCollection* collection = FindColCollection(model);
    const CmdObjDefineRecord& d = *m.request.define;
    // Registers one named shape set as one batch under one key. The answer 0 means that nothing
    // was registered: no collection, no set name, an unknown or empty set, or no key from the
    // list.
    auto add = [&](uint32_t setId, uint32_t side, uint32_t mask, uint8_t enable, ColHitFn contact,
                   uint32_t& count) -> uint32_t {
        COL_GROUP_INFO* set = collection != nullptr && setId != 0 ? collection->FindColSetByName(setId) : nullptr;
        if (set == nullptr || set->colInfoNum == 0) return 0;
        count = set->colInfoNum;
        if (count > kCmoModelShapeMax) {
            varo::ReportBadData(varo::DataPlace{model->GetName()}, "shape set %08x holds %u shapes, %u used", setId,
                                count, kCmoModelShapeMax);
            count = kCmoModelShapeMax;
        }
        HIT_COL_REGIST_INFO records[kCmoModelShapeMax];
        for (uint32_t i = 0; i < count; ++i) {
            HIT_COL_REGIST_INFO& r = records[i];
            InitHitColRegistInfo(&r);
            COL_GROUP_MEMBER* member = set->GetMember(i);
            // A member without a part still takes a record, switched off, so that record i goes on
            // matching member i when UpdateShapes writes by index.
            const COL_PART_INFO* part = member != nullptr ? member->part : nullptr;
            COL_PART_WORLD* world = set->GetWorldShape(i, true);
            r.ownerId = m_object.key;
            r.group = side;
            r.mask = mask;
            r.secondId = part != nullptr ? part->partNameCrc : 0;
            r.shapeKind = part != nullptr ? part->shapeType : 0;
            if (part != nullptr)
                for (uint32_t p = 0; p < 4; ++p) r.params[p] = part->params[p];
            r.positionSource = kColPosTransform;
            r.transform = world != nullptr ? world->world : model->GetWorldMatrix();
            r.enable = part != nullptr ? enable : 0;
            r.hit = contact;
            r.userWords[0] = m_object.handle;
        }
        uint32_t key = 0;
        m_manager.m_colList.AddShapes(&key, records, count);
        // A batch without a key must not leave its count behind, since the count stands for shapes
        // in the list.
        if (key == 0) count = 0;
        return key;
    };
    // The hit shapes are registered switched off; UpdateShapes turns each one on while its set
    // member is enabled, so the member's switch times the strike.
    m.hitShapeKey = add(static_cast<uint32_t>(d.value5), kCmoModelHitSideFlags, m.request.mask, 0, &OnCmdObjContact,
                        m.hitShapeCount);
    if (m.hitShapeKey != 0 && d.trailingFlag) {
        // Shape mode 2: the shapes report their contacts but register no hit.
        for (varo::ListNode* n = m_manager.m_colList.Find(ColHandleKey(m.hitShapeKey)); n != nullptr;
             n = m_manager.m_colList.NextSameKey(n)) {
            if (COL_INFO* entry = m_manager.m_colList.GetElement(n)) entry->flags[0] |= kBtlColNoHit;
        }
    }
    // The guard shapes and the field body hang on the hit shapes: a model whose hit set did not
    // register gets neither, and RegisterAsTarget then refuses it because guardShapeKey is 0.
    if (m.hitShapeKey != 0) {
        // The guard shapes are on from the start and have no contact callback: they are there to
        // be touched and report nothing themselves.
        m.guardShapeKey = add(static_cast<uint32_t>(d.trailing2), kCmoModelGuardSideFlags, kCmoModelGuardMask, 1, nullptr,
                              m.guardShapeCount);
        // The model as a body of the field world, so that movers collide with it.
        if (CScnGameWorld* world = GetScnGameWorld()) {
            BODY_COL_DESC body;
            body.mapObjectId = m.mapObject;
            body.group = kCmoBodyGroup;
            body.hitMask = kCmoBodyHitMask;
            body.enabled = 1;
            m.colRegistration = world->GetBodyCollisions().RegisterModel(body, model);
        }
    }
}

void CmdObjModel::UpdateShapes(varo::CObject* model) {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    CColCollection* collection = FindColCollection(model);
    const CmdObjDefineRecord& d = *m.request.define;
    auto follow = [&](uint32_t key, uint32_t setId, uint32_t count) {
        COL_GROUP_INFO* set = collection != nullptr && setId != 0 ? collection->FindColSetByName(setId) : nullptr;
        if (key == 0 || set == nullptr || count == 0) return;
        COL_SHAPE_UPDATE updates[kCmoModelShapeMax];
        for (uint32_t i = 0; i < count; ++i) {
            COL_SHAPE_UPDATE& u = updates[i];
            // A member without a world shape goes out as a default update instead of being left
            // out, which keeps the later updates lined up with their records.
            u = COL_SHAPE_UPDATE{};
            COL_GROUP_MEMBER* member = set->GetMember(i);
            COL_PART_WORLD* world = set->GetWorldShape(i);
            if (member == nullptr || world == nullptr) continue;
            u.transform = world->world;
            u.secondPoint = varo::TVector3(world->endPoint.x, world->endPoint.y, world->endPoint.z);
            u.hasTransform = 1;
            u.enable = member->enabled != 0 ? 1 : 0;
        }
        m_manager.m_colList.SetShape(key, updates, count);
    };
    follow(m.hitShapeKey, static_cast<uint32_t>(d.value5), m.hitShapeCount);
    follow(m.guardShapeKey, static_cast<uint32_t>(d.trailing2), m.guardShapeCount);
}

bool CmdObjModel::RegisterAsTarget(CTargetManager& targets,
                                   bool (*inRange)(const CTargetManager&, const CTargetObjectBtlCmdObj&)) {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    varo::CObject* model = GetModelObject();
    // The guard shape is what the cursor aims at, so a model without one is not offered as a
    // target.
    if (m.guardShapeKey == 0 || model == nullptr || m.request.define == nullptr) return false;
    CColCollection* collection = FindColCollection(model);
    const uint32_t setId = static_cast<uint32_t>(m.request.define->trailing2);
    COL_GROUP_INFO* set = collection != nullptr ? collection->FindColSetByName(setId) : nullptr;
    COL_GROUP_MEMBER* member = set != nullptr ? set->GetMember(0) : nullptr;
    if (member == nullptr || member->part == nullptr) return false;
    CTargetObjectBtlCmdObj prototype;
    prototype.objectHandle = model->GetSearchHandle();
    prototype.subId = setId;
    // The cursor stands on the guard shape where the battle's collision list last placed it, on
    // the model while the list has none.
    const COL_INFO* guard = m_manager.m_colList.IsCreated() ? m_manager.m_colList.FindEntry(m.guardShapeKey) : nullptr;
    const varo::TMatrix34& at = guard != nullptr ? guard->transform : model->GetWorldMatrix();
    prototype.cursorPosition = varo::TVector3(at.m[0][3], at.m[1][3], at.m[2][3]);
    // The size is the first shape parameter doubled, 0.75 giving 1.5; a parameter of zero or less
    // gives -1.
    prototype.size = member->part->params[0] > 0.0f ? member->part->params[0] * 2.0f : -1.0f;
    prototype.enabled = 1;
    // True says that the model could be offered, not that it was in range; targetId holds what
    // came of it.
    m.targetId = AddCmdObjTargetIfInRange(targets, prototype, inRange);
    return true;
}

void CmdObjModel::SetHitInfo(const float (&position)[3], const BtlHitParam& hit, uint64_t hitWord) {
    CBattleCmdObjModelParam* param = m_object.modelObj.param;
    if (param == nullptr) return;
    for (uint32_t i = 0; i < 3; ++i) param->m_struckPosition[i] = position[i];
    param->m_struckHitParam = hit;
    param->m_struckHitWord = hitWord;
    // This mark stays up when the frame ends, while Update takes down the one after it, so a
    // reader can tell an earlier strike from a fresh one.
    param->m_struck = 1;
    param->m_struckThisFrame = 1;
}

void CmdObjModel::SetParamFlag() {
    if (m_object.modelObj.param != nullptr) m_object.modelObj.param->m_landed = 1;
}

void CmdObjModel::Release() {
    BTL_CMD_OBJ_MODEL& m = m_object.modelObj;
    // Makes a repeated call do nothing, since the block is cleared at the end. Start calls this
    // for a model still running and Update at the end of one.
    if (m.mapObject == 0 && m.hasScript == 0) return;
    // The battle shapes and the field body go before the field object, so that no entry outlives
    // the model it follows.
    if (m.hitShapeKey != 0) m_manager.m_colList.Remove(m.hitShapeKey);
    if (m.guardShapeKey != 0) m_manager.m_colList.Remove(m.guardShapeKey);
    m.hitShapeKey = m.guardShapeKey = 0;
    if (m.colRegistration != 0) {
        if (CScnGameWorld* world = GetScnGameWorld())
            world->GetBodyCollisions().Remove(static_cast<uint32_t>(m.colRegistration));
        m.colRegistration = 0;
    }
    // The property goes with the model object; the field object's model and slot go together.
    if (CMapObjectManager* objects = CmoModelObjects()) objects->DeleteMapObject(m.mapObject);
    if (m.hasScript != 0) {
        varo::CObjLua& script = CmoScriptOf(m_object);
        // The script's own "Release" runs after the field object was deleted, so it must not count
        // on the model. It has to come before script.Release, which gives up the slot's script.
        if (script.HasFunction("Release")) script.Call("Release", nullptr, 0, nullptr, 0);
        script.Release();
    }
    m = BTL_CMD_OBJ_MODEL{};
}

// ---- The command's spawn.

BTL_CMD_OBJ* SpawnCmdObjModel(CBattleManager& manager, const CMD_OBJ_MODEL_SPAWN& spawn) {
    // An object id is accepted when it is 0 or the command's own id; with a different one nothing
    // is spawned.
    if (spawn.cmdObjId != 0 && spawn.cmdObjId != spawn.cmdId) return nullptr;
    const CmdObjDefineRecord* define = CmoFindModelDefine(spawn.cmdId);
    if (define == nullptr) return nullptr;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    // Command handle, event count and phase make up the key, so a second spawn with the same three
    // gets the same key.
    request.key = MakeCmdObjKey("cmdObjModel_%08x_%02u_%02u", spawn.cmdHandle, spawn.eventObjCount, spawn.phase);
    request.cmdHandle = spawn.cmdHandle;
    request.cmdId = spawn.cmdId;
    request.owner = spawn.owner;
    request.target = spawn.target;
    request.hitParam = spawn.hitParam;
    const BtlCharaWork* owner = spawn.owner != 0 ? manager.GetChara(spawn.owner) : nullptr;
    request.sideFlags = owner != nullptr ? owner->sideFlags : 11u;
    request.cmdObjRecord = define;
    request.hasModel = 1;
    return SpawnBtlCmdObj(manager, request);
}

void SetCmdObjModelsHidden(CBattleManager& manager, bool hidden) {
    manager.cmdObjsVisible = hidden ? 0 : 1;
    for (BTL_CMD_OBJ* o = manager.m_cmdObjList.First(); o != nullptr; o = manager.m_cmdObjList.Next(o)) {
        // Command objects without a model have a field object handle of 0 and are passed over
        // here.
        if (MapObject* object = CmoFieldObjectOf(o->modelObj.mapObject)) object->modelHidden = hidden ? 1 : 0;
    }
}

}  // namespace vesk
