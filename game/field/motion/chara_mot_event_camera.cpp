// The motion events that drive the camera and the feel of a moment: shakes, the pick-up shot and
// the camera offset go to the current camera as word lists (a float as its bit pattern, an
// integer as itself, a position as a pointer to three floats); the look-at preset and the slow
// motion last exactly as long as their key through held calls, ended in the first hold-list pass
// after a frame that did not cross the key. The slow-active flag is process-wide.
#include <cstdio>
#include <cstring>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model_component.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/system/hold_func.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_camera_detail {

constexpr uint32_t kFlagDrivesPlayerCamera = 0x200;  // field object kind: acts like the leader
constexpr uint8_t kTriggerTransformShot = 176;
constexpr uint32_t kSaiyanHeadCount = 6;  // gate, three flags, the once-only flag, the time
constexpr uint32_t kSaiyanKeyValues = 7;

uint8_t g_slowActive = 0;
// The pipeline's motion blur as the first motion-blur key found it.
float g_motionBlurBase[2] = {};
uint8_t g_motionBlurSaved = 0;

uint64_t CameraFloatWord(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint64_t CameraIntWord(int32_t value) {
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// The owner's name formatted into a held call's key, hashed; 0 when it does not fit.
uint32_t MotEventHoldKey(const char* format, const varo::CObject* owner) {
    char name[160];
    const char* ownerName = owner != nullptr && owner->GetName() != nullptr ? owner->GetName() : "";
    const int written = std::snprintf(name, sizeof name, format, ownerName);
    if (written <= 0 || written >= static_cast<int>(sizeof name)) return 0;
    return varo::CalcNameHash(name);
}

// The player gate: the party leader, or (when allowed) a field object marked to act like it.
bool PassesMotEventPlayerGate(const MapObject* object, bool allowMarked) {
    if (object == nullptr) return false;
    if (IsMotEventPartyLeader(object)) return true;
    return allowMarked && (object->kind & kFlagDrivesPlayerCamera) != 0;
}

varo::gmdCLookAtComponent* LookAtOf(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<varo::gmdCLookAtComponent*>(object->FindProperty("gmdCLookAtComponent"_h, false));
}

bool SlowHoldStart(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    if (g_slowActive != 0 || arguments == nullptr || count < 3) return true;
    varo::SetTimeScaleFade(arguments[0].value.f, arguments[1].value.f, arguments[2].value.f);
    g_slowActive = 1;
    return true;
}

bool SlowHoldEnd(uint32_t, const varo::ScriptValue*, uint16_t) {
    g_slowActive = 0;
    varo::InitTimeScale(1.0f);
    return true;
}

// Arguments: the owner's search handle, the preset, the blend time and the hold value.
bool LookAtPresetHoldStart(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    if (arguments == nullptr || count < 4) return false;
    varo::gmdCLookAtComponent* lookAt = LookAtOf(varo::FindObjectBySearchHandle(arguments[0].value.u));
    if (lookAt == nullptr) return false;
    lookAt->StartCrossFade(arguments[1].value.u, arguments[3].value.f, arguments[2].value.f);
    return true;
}

bool LookAtPresetHoldEnd(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    if (arguments == nullptr || count < 1) return false;
    varo::gmdCLookAtComponent* lookAt = LookAtOf(varo::FindObjectBySearchHandle(arguments[0].value.u));
    if (lookAt != nullptr) lookAt->ReturnToRequestedPreset();
    return true;
}

// The field object of a held call's handle (its slot must still hold that handle).
MapObject* CameraFadeObject(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || handle == 0) return nullptr;
    return world->GetMapObjects().FindMapObjectByHandle(handle);
}

// Arguments: the field object's handle and the owner's search handle.
bool DisableCameraFadeStart(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    if (arguments == nullptr || count < 2) return false;
    MapObject* object = CameraFadeObject(arguments[0].value.u);
    if (object == nullptr) return false;
    object->stateFlags = static_cast<uint8_t>(object->stateFlags & ~kMapObjectHideNearCamera);
    // A character already faded by the camera comes back at once.
    if (varo::gmdCObjModelComponent* model =
            varo::FindModelComponent(varo::FindObjectBySearchHandle(arguments[1].value.u))) {
        model->SetAlpha(1.0f, 0.2f);
    }
    return true;
}

bool DisableCameraFadeEnd(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    if (arguments == nullptr || count < 1) return false;
    if (MapObject* object = CameraFadeObject(arguments[0].value.u)) {
        object->stateFlags |= kMapObjectHideNearCamera;
    }
    return true;
}

bool MotionBlurHoldStart(uint32_t, const varo::ScriptValue*, uint16_t) {
    if (g_motionBlurSaved == 0) {
        const varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        g_motionBlurBase[0] = pipeline.m_motionBlurScale;
        g_motionBlurBase[1] = pipeline.m_motionBlurAlpha;
        g_motionBlurSaved = 1;
    }
    return true;
}

// Arguments: the scale, the alpha, the play ratio, the key's start and end.
bool MotionBlurHoldUpdate(uint32_t, const varo::ScriptValue* arguments, uint16_t count) {
    if (arguments == nullptr || count < 5) return false;
    const float w = MotionBlurKeyWeight(arguments[2].value.f, arguments[3].value.f, arguments[4].value.f);
    const float scale = g_motionBlurBase[0] + w * (arguments[0].value.f - g_motionBlurBase[0]);
    const float alpha = g_motionBlurBase[1] + w * (arguments[1].value.f - g_motionBlurBase[1]);
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("motionBlurScale"_h, scale));
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("motionBlurAlpha"_h, alpha));
    return true;
}

}  // namespace chara_mot_event_camera_detail

using namespace chara_mot_event_camera_detail;

bool IsMotEventSlowActive() {
    return g_slowActive != 0;
}

bool OnMotEventCamaraShake(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    uint64_t words[8] = {};
    int32_t n = 0;
    if (call.paramCount == 3) {
        words[n++] = CameraFloatWord(call.Float(1));
        words[n++] = CameraIntWord(call.Int(2));
    } else if (call.paramCount == 8) {
        words[n++] = CameraFloatWord(call.Float(1));
        words[n++] = CameraFloatWord(call.Float(2));
        words[n++] = CameraFloatWord(call.Float(3));
        words[n++] = CameraIntWord(call.Int(4));
        words[n++] = CameraFloatWord(call.Float(5));
        words[n++] = CameraFloatWord(call.Float(6));
        words[n++] = CameraIntWord(call.Int(7));
    } else {
        return false;
    }
    float position[3] = {};
    if (call.Int(0) == 1) {
        const varo::TMatrix34 world = owner->GetWorldMatrix();
        position[0] = world.m[0][3];
        position[1] = world.m[1][3];
        position[2] = world.m[2][3];
        words[n++] = varo::ParamValue::FromPointer(position);
    }
    varo::SendMainCameraEvent("CameraCtrlShake"_h, words, n);
    return true;
}

bool OnMotEventCamaraPickup(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (owner == nullptr || !call.Has(0)) return false;
    if (GetArmyBattleManager().IsBattleRunning()) return true;
    uint64_t words[9] = {};
    int32_t n = 0;
    words[n++] = CameraFloatWord(call.Float(0));
    words[n++] = owner->GetNameCrc();
    // The rest in order as far as the key gives them: a flag, a float, two integers, three floats.
    for (uint32_t i = 1; i < 8 && call.Has(i); ++i) {
        if (i == 1) {
            words[n++] = call.Int(1) != 0 ? 1 : 0;
        } else if (i == 3 || i == 4) {
            words[n++] = CameraIntWord(call.Int(i));
        } else {
            words[n++] = CameraFloatWord(call.Float(i));
        }
    }
    varo::SendMainCameraEvent("PlayPickUpCamera"_h, words, n);
    return true;
}

bool OnMotEventCamaraOffset(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const MapObject* object = FindMotEventFieldObject(owner);
    if (call.paramCount < 7 || !PassesMotEventPlayerGate(object, true)) return false;
    uint64_t words[8] = {
        IsMotEventPartyLeader(object) ? 10u : 5u, CameraIntWord(call.Int(0)), CameraFloatWord(call.Float(1)),
        CameraFloatWord(call.Float(2)),          CameraIntWord(call.Int(3)), CameraFloatWord(call.Float(4)),
        CameraFloatWord(call.Float(5)),          CameraIntWord(call.Int(6))};
    varo::SendMainCameraEvent("CameraCtrlOffset"_h, words, 8);
    return true;
}

bool OnMotEventSlow(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const MapObject* object = FindMotEventFieldObject(owner);
    if (call.paramCount < 3 || !PassesMotEventPlayerGate(object, true)) return false;
    HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(MotEventHoldKey("%s_EV_SLOW", owner));
    if (request.holdKey == 0) return false;
    request.start = &SlowHoldStart;
    request.release = &SlowHoldEnd;
    for (uint32_t i = 0; i < 3; ++i) request.arguments[i] = varo::ScriptValue::Float(call.Float(i));
    request.argumentCount = 3;
    return AddHoldFunc(GetHoldFuncList(), request) != 0;
}

bool OnMotEventChangeLookAtPreset(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    varo::gmdCLookAtComponent* lookAt = LookAtOf(owner);
    if (lookAt == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const int32_t mode = call.Int(0, 0);
    if (mode == 2) {
        lookAt->ReturnToRequestedPreset();
        return true;
    }
    const uint32_t preset = call.Hash(1);
    if (preset == 0) return false;
    const float blend = call.Float(2, 0.0f);
    const float hold = call.Float(3, -1.0f);
    switch (mode) {
        case 0:
            lookAt->StartCrossFade(preset, -1.0f, blend);
            return true;
        case 1: {
            HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(MotEventHoldKey("EV_LOOKAT_CHANGE_%s", owner));
            if (request.holdKey == 0) return false;
            request.start = &LookAtPresetHoldStart;
            request.release = &LookAtPresetHoldEnd;
            request.arguments[0] = varo::ScriptValue::Unsigned(owner->GetSearchHandle());
            request.arguments[1] = varo::ScriptValue::Unsigned(preset);
            request.arguments[2] = varo::ScriptValue::Float(blend);
            request.arguments[3] = varo::ScriptValue::Float(hold);
            request.argumentCount = 4;
            return AddHoldFunc(GetHoldFuncList(), request) != 0;
        }
        case 3:
            lookAt->ChangeRequestedPreset(preset);
            return true;
        default:
            return true;
    }
}

float MotionBlurKeyWeight(float current, float start, float end) {
    if (!(end > start)) return 1.0f;
    float t = (current - start) / (end - start);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return 1.0f - 4.0f * (t - 0.5f) * (t - 0.5f);
}

bool OnMotEventMotionBlur(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (call.paramCount < 2 || !call.HasTiming()) return false;
    // One key for every character and no end: the base values are saved by the first key only,
    // and later frames of any key only update the overrides.
    HOLD_FUNC_REQUEST request = MakeHoldFuncRequest("EV_MOTION_BLUR"_h);
    request.start = &MotionBlurHoldStart;
    request.update = &MotionBlurHoldUpdate;
    request.arguments[0] = varo::ScriptValue::Float(call.Float(0));
    request.arguments[1] = varo::ScriptValue::Float(call.Float(1));
    request.arguments[2] = varo::ScriptValue::Float(call.Current());
    request.arguments[3] = varo::ScriptValue::Float(call.KeyStart());
    request.arguments[4] = varo::ScriptValue::Float(call.KeyEnd());
    request.argumentCount = 5;
    return AddHoldFunc(GetHoldFuncList(), request) != 0;
}

bool OnMotEventCamaraSuperSaiyan(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const MapObject* object = FindMotEventFieldObject(owner);
    if (object == nullptr || call.paramCount < kSaiyanHeadCount + kSaiyanKeyValues) return false;
    if (call.Int(0) == 0 && !PassesMotEventPlayerGate(object, false)) return false;
    const uint32_t onceFlag = call.Hash(4);
    if (GetTempBitFlag(&onceFlag)) return false;  // the sequence has played
    auto* shot = dynamic_cast<CCameraCtrlSuperSaiyan*>(varo::FindCameraComponent("CCameraCtrlSuperSaiyan"_h));
    if (shot == nullptr) return false;
    if (!shot->IsRunningShot()) {
        // Set up with the controller off, so that it takes the keys: p1-p3 are the play-through,
        // keep-menus and keep-scene flags, p5 the height of the point the shot looks at.
        if (!shot->Prepare(owner->GetNameCrc(), call.Float(5), 0, false, call.Int(1) != 0, call.Int(2) != 0,
                           call.Int(3) != 0, false))
            return false;
        const uint32_t rest = call.paramCount - kSaiyanHeadCount;
        if (rest % kSaiyanKeyValues == 0) {
            const uint32_t keys = rest / kSaiyanKeyValues;
            for (uint32_t k = 0; k < keys && k < CCameraCtrlSuperSaiyan::kKeyCount; ++k) {
                const uint32_t p = kSaiyanHeadCount + k * kSaiyanKeyValues;
                shot->SetKeyDegrees(k, call.Float(p), call.Float(p + 1), call.Float(p + 2), call.Float(p + 3),
                                    call.Float(p + 4), call.Float(p + 5), call.Int(p + 6));
            }
        }
        if (GetBattleManager() != nullptr) {
            const BtlCharaWork* chara = FindMotEventBattleChara(owner);
            if (chara == nullptr) return false;
            if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kTriggerTransformShot, chara->charaId, 0);
        }
        SetTempBitFlag(&onceFlag, 1);
    }
    shot->Request();
    return true;
}

bool OnMotEventDisableCameraFade(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    const MapObject* object = FindMotEventFieldObject(owner);
    if (object == nullptr) return false;
    HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(MotEventHoldKey("%s_EV_DISABLE_CAMERA_FADE", owner));
    if (request.holdKey == 0) return false;
    request.start = &DisableCameraFadeStart;
    request.release = &DisableCameraFadeEnd;
    request.arguments[0] = varo::ScriptValue::Unsigned(object->handle);
    request.arguments[1] = varo::ScriptValue::Unsigned(owner->GetSearchHandle());
    request.argumentCount = 2;
    return AddHoldFunc(GetHoldFuncList(), request) != 0;
}

}  // namespace vesk
