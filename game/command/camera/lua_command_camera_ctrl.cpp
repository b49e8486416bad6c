// The "funcLuaCameraCommand" commands on camera 0's controllers, named by their index in the
// controller table: presence, creation and removal, enable, priority and property sets, and the
// settings of the chase, battle, event, offset and super (transformation) controllers. A command
// whose controller is missing answers false, or pushes false where the script expects a bool.
#include <cstdint>
#include <cstring>

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/component.h"
#include "engine/object/property/property_class_data.h"
#include "game/battle/battle_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/camera/camera_ctrl_offset.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/command/camera/lua_command_camera_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk::cmd_camera {

using varo::operator""_h;

namespace camera_ctrl_detail {

constexpr int32_t kChaseIndex = 0;
constexpr int32_t kBattleIndex = 1;
constexpr int32_t kOffsetIndex = 4;
constexpr int32_t kSuperIndex = 6;
constexpr int32_t kEventIndex = 7;
constexpr uint8_t kTriggerSuperShot = 176;

template <typename T>
T* CameraCtrlAs(int32_t index) {
    return dynamic_cast<T*>(FindCameraCtrl(index));
}

void SetRailCameraOff(bool off) {
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraFlags().railOff = off;
}

// An event value carrying a float: its bits in the low word, as the controllers read them.
uint64_t CameraCtrlFloatWord(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

varo::TVector3 ReadCtrlPoint(varo::LuaCommandContext* context) {
    return varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
}

}  // namespace camera_ctrl_detail

using namespace camera_ctrl_detail;

bool CMND_CAM_CTRL_IS_REGISTERED(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushBool(FindCameraCtrl(context->GetInt(0)) != nullptr);
}

// (index): a new controller of the index; the event controller takes the camera from the rail.
bool CMND_CAM_CTRL_REGIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const int32_t index = context->GetInt(0);
    if (RegisterCameraCtrl(index) == nullptr) {
        context->PushBool(false);
        return false;
    }
    if (index == kEventIndex) SetRailCameraOff(true);
    return context->PushBool(true);
}

// (index): removing the event controller gives the camera back to the rail, whether or not
// one was there, so a script's clean-up never leaves the rail switched off.
bool CMND_CAM_CTRL_UNREGIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const int32_t index = context->GetInt(0);
    UnregisterCameraCtrl(index);
    if (index == kEventIndex) SetRailCameraOff(false);
    return true;
}

bool CMND_CAM_CTRL_SET_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CComponent* ctrl = FindCameraCtrl(context->GetInt(0));
    if (ctrl != nullptr) ctrl->SetEnable(context->GetBool(1));
    return context->PushBool(ctrl != nullptr);
}

bool CMND_CAM_CTRL_GET_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const varo::CComponent* ctrl = FindCameraCtrl(context->GetInt(0));
    return context->PushBool(ctrl != nullptr && ctrl->IsActive());
}

bool CMND_CAM_CTRL_SET_PRIORITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CComponent* ctrl = FindCameraCtrl(context->GetInt(0));
    if (ctrl != nullptr) ctrl->SetPriority(context->GetInt(1));
    return context->PushBool(ctrl != nullptr);
}

// (index, property set name hash): the named property set applied to the controller.
bool CMND_CAM_CTRL_SET_RES_PROP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CComponent* ctrl = FindCameraCtrl(context->GetInt(0));
    varo::CResProperty* resource = ctrl != nullptr ? varo::LookupPropertyClass(context->GetNumber(1)) : nullptr;
    if (resource != nullptr) ctrl->ApplyResProperty(resource);
    return context->PushBool(resource != nullptr);
}

// (direction x, y, z): the chase camera turns to look along the direction at its own distance.
bool CMND_CHASE_CAM_RESET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* chase = CameraCtrlAs<CCameraCtrlChase>(kChaseIndex);
    if (argumentCount < 3 || chase == nullptr) return false;
    chase->SetDirection(ReadCtrlPoint(context));
    return true;
}

// (min, max): the battle camera's distance range.
bool CMND_BATTLE_CAM_SET_REF_LENGTH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* battle = CameraCtrlAs<CCameraCtrlBattle>(kBattleIndex);
    if (argumentCount < 2 || battle == nullptr) return false;
    battle->SetRefLength(context->GetFloat(0), context->GetFloat(1));
    return true;
}

// (height, [rate, max length]): the look-at point's height; the pull toward the targets only
// when both of its values came.
bool CMND_BATTLE_CAM_SET_REF_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* battle = CameraCtrlAs<CCameraCtrlBattle>(kBattleIndex);
    if (argumentCount < 1 || battle == nullptr) return false;
    battle->SetRefOffsetY(context->GetFloat(0));
    if (argumentCount >= 3) battle->SetRefPoint(context->GetFloat(1), context->GetFloat(2));
    return true;
}

// (x, y, z, [rate = 1]): the event camera's eye target; rate 1 reaches it at the next update.
bool CMND_EVENT_CAM_SET_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* event = CameraCtrlAs<CCameraCtrlEvent>(kEventIndex);
    if (argumentCount < 3 || event == nullptr) return false;
    event->SetEye(ReadCtrlPoint(context), argumentCount >= 4 ? context->GetFloat(3) : 1.0f);
    return true;
}

bool CMND_EVENT_CAM_SET_REF(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* event = CameraCtrlAs<CCameraCtrlEvent>(kEventIndex);
    if (argumentCount < 3 || event == nullptr) return false;
    event->SetRef(ReadCtrlPoint(context), argumentCount >= 4 ? context->GetFloat(3) : 1.0f);
    return true;
}

bool CMND_EVENT_CAM_SET_ROLL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* event = CameraCtrlAs<CCameraCtrlEvent>(kEventIndex);
    if (argumentCount < 1 || event == nullptr) return false;
    event->SetRoll(context->GetFloat(0), argumentCount >= 2 ? context->GetFloat(1) : 1.0f);
    return true;
}

bool CMND_EVENT_CAM_SET_FOV(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* event = CameraCtrlAs<CCameraCtrlEvent>(kEventIndex);
    if (argumentCount < 1 || event == nullptr) return false;
    event->SetFov(context->GetFloat(0), argumentCount >= 2 ? context->GetFloat(1) : 1.0f);
    return true;
}

// (channel, amount, in time, in curve, hold time, out time, out curve, [priority]): an eased
// offset of distance (0), pitch (1) or field of view (2). Refused in a frame the rail camera
// ran, whose placement the offset would fight.
bool CMND_OFFSET_CAM_PLAY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 7 || varo::GetCamera(0) == nullptr) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && world->GetCameraFlags().railActive) return false;
    uint64_t words[8] = {};
    words[0] = static_cast<uint32_t>(argumentCount >= 8 ? context->GetInt(7) : 0);
    words[1] = static_cast<uint32_t>(context->GetInt(0));
    words[2] = CameraCtrlFloatWord(context->GetFloat(1));
    words[3] = CameraCtrlFloatWord(context->GetFloat(2));
    words[4] = static_cast<uint32_t>(context->GetInt(3));
    words[5] = CameraCtrlFloatWord(context->GetFloat(4));
    words[6] = CameraCtrlFloatWord(context->GetFloat(5));
    words[7] = static_cast<uint32_t>(context->GetInt(6));
    varo::SendMainCameraEvent("CameraCtrlOffset"_h, words, 8);
    return true;
}

// ([seconds = 0]): holds the running offsets; the time is taken whole and unsigned, as the
// scripts have always given it (-1 holds for about 4.29e9 s).
bool CMND_OFFSET_CAM_HOLD(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* offset = CameraCtrlAs<CCameraCtrlOffset>(kOffsetIndex);
    if (offset == nullptr) return false;
    if (!offset->IsPlaying()) return context->PushBool(false);
    const uint32_t whole = argumentCount >= 1 ? static_cast<uint32_t>(context->GetInt64(0)) : 0u;
    offset->Hold(static_cast<float>(whole));
    return context->PushBool(true);
}

// (object id, [height, reference kind, five option flags]): prepares the transformation shot on
// the object; it waits for CMND_SAIYA_CAM_END. In a battle the object's character fires its
// transformation trigger.
bool CMND_SAIYA_CAM_BEGIN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (argumentCount < 1 || world == nullptr) return false;
    auto* shot = CameraCtrlAs<CCameraCtrlSuperSaiyan>(kSuperIndex);
    if (shot == nullptr) return false;
    if (shot->IsActive()) return true;
    const uint32_t id = context->GetNumber(0);
    const float height = argumentCount >= 2 ? context->GetFloat(1) : 0.0f;
    const uint8_t kind = static_cast<uint8_t>(argumentCount >= 3 ? context->GetInt(2) : 0);
    bool flags[5] = {};
    for (uint32_t k = 0; k < 5; ++k) flags[k] = argumentCount > 3 + k && context->GetBool(static_cast<int32_t>(3 + k));
    shot->Prepare(id, height, kind, flags[0], flags[1], flags[2], flags[3], flags[4]);
    if (CBattleManager* battle = GetBattleManager()) {
        const MapObject* object = world->GetMapObjects().FindMapObjectById(id);
        const BtlCharaWork* chara = object != nullptr ? battle->FindCharaByObject(object->handle) : nullptr;
        if (chara != nullptr) QueueTriggerCommand(*world, kTriggerSuperShot, chara->charaId, 0);
    }
    return true;
}

// (slot, distance, yaw, pitch, fov, roll (degrees), seconds, curve): one key of the shot; a
// running shot or a slot outside 0..4 changes nothing.
bool CMND_SAIYA_CAM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    auto* shot = CameraCtrlAs<CCameraCtrlSuperSaiyan>(kSuperIndex);
    if (argumentCount < 8 || shot == nullptr) return false;
    if (shot->IsActive()) return true;
    const uint32_t slot = static_cast<uint32_t>(context->GetInt(0));
    shot->SetKeyDegrees(slot, context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), context->GetFloat(4),
                        context->GetFloat(5), context->GetFloat(6), context->GetInt(7));
    return true;
}

// The prepared shot runs from the next frame.
bool CMND_SAIYA_CAM_END(varo::LuaCommandContext*, uint32_t) {
    auto* shot = CameraCtrlAs<CCameraCtrlSuperSaiyan>(kSuperIndex);
    if (shot == nullptr) return false;
    shot->Request();
    return true;
}

}  // namespace vesk::cmd_camera
