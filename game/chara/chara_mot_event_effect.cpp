// The motion events that give a motion its visible and audible detail: the foot a step lands on,
// the visibility of single meshes, mesh groups, sound cues and the physics hand-over of a
// character that goes down.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_mot_event_handlers.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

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

}  // namespace vesk
