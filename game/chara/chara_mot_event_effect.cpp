// The motion events that give a motion its visible and audible detail: the foot a step lands on,
// the visibility of single meshes, mesh groups, sound cues and the physics hand-over of a
// character that goes down.
#include <cmath>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "engine/object/search_list.h"
#include "game/app/hold_func.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_mot_event_handlers.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_effect_detail {

// Held mesh visibility, arguments {the owner's search handle, then the key's parameters}: the
// mesh (p0) shows as p1 says (shown without p1) while the key lasts.
bool MeshHoldVisible(const varo::ScriptValue* arguments, uint16_t count) {
    return count < 3 || arguments[2].value.i == 1;
}

bool SetHeldMeshVisible(const varo::ScriptValue* arguments, uint16_t count, bool visible) {
    if (arguments == nullptr || count < 2) return false;
    varo::gmdCObjModel* model = varo::GetObjectModel(varo::FindObjectBySearchHandle(arguments[0].value.u));
    if (model == nullptr) return false;
    model->SetMeshVisible(arguments[1].value.u, visible);
    return true;
}

bool MeshVisibleHoldStart(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    return SetHeldMeshVisible(arguments, count, MeshHoldVisible(arguments, count));
}

// The key is over: the mesh goes back at once (there is no mesh-visibility timer to wait out a
// "VISIBLE_WAIT_TIME" with).
bool MeshVisibleHoldEnd(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    return SetHeldMeshVisible(arguments, count, !MeshHoldVisible(arguments, count));
}

}  // namespace chara_mot_event_effect_detail

using namespace chara_mot_event_effect_detail;

bool OnMotEventFoot(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    // A named bone stands for limb 0 without a second bone.
    const int32_t limb = call.Has(1) && call.Int(1) != 0 ? 0 : call.Int(0);
    // The footprint and the footstep sound need the character effect operations and the
    // footstep table, which this tree does not hold yet; the foot is remembered for the
    // movement side.
    if (limb == 0 || limb == 1) {
        if (CCharaActParam* param = FindCharaActParam(owner)) param->m_footSide = static_cast<uint8_t>(limb);
    }
    return true;
}

bool OnMotEventVisibleMesh(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (!call.Has(0)) return true;
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    if (model == nullptr) return false;
    model->SetMeshVisible(call.Hash(0), call.Int(1, 1) == 1);
    return true;
}

bool OnMotEventUpdateMeshGroup(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    varo::ParamValue group = varo::ParamValue::Int(call.Int(0));
    return owner->SendEvent("Update_meshGroup"_h, &group, 1);
}

bool OnMotEventSEPlay(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const uint32_t cue = call.Hash(0);
    if (owner == nullptr || cue == 0) return false;
    // The game sound layer plays without a placement yet: volume and pitch 1.
    PlayGameSound(GetGameSoundManager(), cue, GAME_SOUND_PARAM{{1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0});
    return true;
}

bool OnMotEventDown(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (owner == nullptr) return true;
    const varo::TVector3& scale = owner->GetLocalScale();
    const auto unit = [](float v) { return v >= 0.99f && v <= 1.01f; };
    if (unit(scale.x) && unit(scale.y) && unit(scale.z)) owner->SendEvent("addPhsxScene2"_h, nullptr, 0);
    return true;
}

bool OnMotEventVisibleMeshHold(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0) || owner->GetSearchHandle() == 0) return false;
    char name[24];
    std::snprintf(name, sizeof name, "%08x_%08x", owner->GetSearchHandle(), call.Hash(0));
    HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(varo::CalcNameHash(name));
    request.start = &MeshVisibleHoldStart;
    request.release = &MeshVisibleHoldEnd;
    request.arguments[0].value.u = owner->GetSearchHandle();
    request.arguments[0].type = varo::kScriptUnsigned;
    request.arguments[0].count = 1;
    uint16_t n = 1;
    // Names as their hashes: a held copy must not point into the motion file.
    for (uint32_t i = 0; i < call.paramCount && n < HOLD_FUNC_INFO::kArgumentCount; ++i, ++n) {
        varo::ScriptValue& v = request.arguments[n];
        v.count = 1;
        if (call.IsFloat(i)) {
            v.value.f = call.Float(i);
            v.type = varo::kScriptFloat;
        } else {
            v.value.i = call.Int(i);
            v.type = varo::kScriptInt;
        }
    }
    request.argumentCount = n;
    return AddHoldFunc(GetHoldFuncList(), request) != 0;
}

}  // namespace vesk
