// The event commands that place, move and show the characters of a cutscene: a pose set at once or
// a timed move or turn through the event's moves (a track marked to keep the current facing keeps
// the yaw a command does not set), the wait for those moves, scale, fades, attachment, the
// camera-near fade, cloth, ragdoll, dynamic animation, wind and the weapon stance. A name or
// handle that is no live character finishes with 0 (or false) and changes nothing.
#include <cmath>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/omni_shadow.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/camera/camera_list.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "game/command/event_chara_access.h"
#include "game/command/event_command_handlers.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/field_party_dress.h"
#include "game/field/world_camera.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_attach_state.h"
#include "game/world/map_object_manager.h"

namespace vesk {

bool ResolveEventChara(const EventCommand& command, varo::EventCommandContext* context, EventChara& out) {
    out = EventChara{};
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 1) return false;
    EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (info == nullptr || info->kind != kEventObjectChara) return false;
    CMapObjectManager* manager = GetMapObjectManager();
    MapObject* object = manager != nullptr ? manager->FindMapObjectByHandle(info->target) : nullptr;
    if (object == nullptr) return false;
    out = EventChara{player, info, object};
    return true;
}

varo::CObject* GetEventCharaModel(const MapObject& object) {
    return object.HasModel() ? GetModelObject(object.model) : nullptr;
}

uint32_t GetEventPartyLeader() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetControlledPartySlot().objectHandle : 0;
}

}  // namespace vesk

namespace vesk::cmd_event {

using varo::operator""_h;

namespace event_object_cmd_detail {

constexpr float kRadToDeg = 57.29578f;
constexpr float kTurnSecondsPerRadian = 0.14147106f;
constexpr float kTwoPi = 6.2831853f;

bool KeepsFacing(varo::EventCommandContext* context) {
    const EventTrack* track = GetContextTrack(context);
    return track != nullptr && track->HasAttribute(kEventAttrSkipFixRef);
}

// The pose the field places the character at: position and yaw (radians).
void WritePose(MapObject& object, float x, float y, float z, float yaw) {
    object.position = varo::TVector3(x, y, z);
    object.rotation.y = yaw;
    object.placed = 1;
    object.placedPosition = object.position;
    object.placedYaw = yaw;
}

// The yaw a placing command keeps when it sets none: the current one, or in skip mode the pose's
// when one is already set (a skipped event places in one frame and must not lose it).
float KeptYaw(const MapObject& object, varo::EventCommandContext* context) {
    if (context->skip != 0 && object.placed != 0) return object.placedYaw;
    return object.rotation.y;
}

EV_MOVE_INFO MakeObjectMove(uint32_t kind, uint32_t target, const varo::TVector3& from, const varo::TVector3& to,
                            float seconds, int32_t curve) {
    EV_MOVE_INFO move;
    InitEventMove(move);
    move.kind = kind;
    move.target = target;
    move.key = EV_MOVE_INFO::MakeKey(kind, target);
    move.start[0] = from.x;
    move.start[1] = from.y;
    move.start[2] = from.z;
    move.end[0] = to.x;
    move.end[1] = to.y;
    move.end[2] = to.z;
    move.interp.Init(static_cast<uint16_t>(curve), seconds, 0.0f);
    return move;
}

bool SendToModel(const MapObject& object, uint32_t hash, void* argument = nullptr, int32_t count = 0) {
    varo::CObject* model = GetEventCharaModel(object);
    return model != nullptr && model->SendEvent(hash, argument, count);
}

bool IsNumber(const varo::ParamValue& value) {
    return value.m_type == varo::kParamInt || value.m_type == varo::kParamUInt || value.m_type == varo::kParamFloat;
}

}  // namespace event_object_cmd_detail

using namespace event_object_cmd_detail;

// ---- Placing and moving --------------------------------------------------------------------------

// (character, x, y, z, ry degrees): placed at once; the object's moves end.
uint8_t CMND_EV_SET_POSRY(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    MapObject& object = *chara.object;
    float yaw = 0.0f;
    if (command.argumentCount >= 5) {
        yaw = GetEventFloat(command, 5) * kEventDegToRad;
    } else if (KeepsFacing(context)) {
        yaw = KeptYaw(object, context);
    }
    WritePose(object, GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4), yaw);
    RemoveEventMoves(*chara.player, object.handle, kEventMoveObjectPosition);
    RemoveEventMoves(*chara.player, object.handle, kEventMoveObjectRotation);
    return kEventResultDone;
}

// (character, sx, sy, sz).
uint8_t CMND_EV_SET_SCALE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const varo::TVector3 scale(GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4));
    chara.object->scale = scale;
    chara.object->applyScale = 1;
    if (varo::CObject* model = GetEventCharaModel(*chara.object)) {
        const varo::TVector3& now = model->GetLocalScale();
        if (now.x != scale.x || now.y != scale.y || now.z != scale.z) model->SetLocalScale(scale);
    }
    return kEventResultDone;
}

// (character, x, y, z, frames, curve): a timed move, or a placement when there is no time.
uint8_t CMND_EV_MOVE_POS(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    MapObject& object = *chara.object;
    const varo::TVector3 to(GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4));
    const float seconds = command.argumentCount >= 5 ? GetEventFloat(command, 5) * kEventFrameSeconds : 0.0f;
    if (context->skip == 0 && seconds > 0.0f) {
        const varo::TVector3 from = object.placed != 0 ? object.placedPosition : object.position;
        const int32_t curve = command.argumentCount >= 6 ? GetEventInt(command, 6) : 0;
        AddEventMove(*chara.player, MakeObjectMove(kEventMoveObjectPosition, object.handle, from, to, seconds, curve));
        return kEventResultDone;
    }
    // Our field reads the pose's fourth value as the yaw, so a placement without a turn keeps the
    // facing either way; only a track that keeps the facing also ends a running move.
    WritePose(object, to.x, to.y, to.z, KeptYaw(object, context));
    if (KeepsFacing(context)) RemoveEventMoves(*chara.player, object.handle, kEventMoveObjectPosition);
    return kEventResultDone;
}

// (character, degrees or a target's name, frames, curve): a turn to the angle, or toward the
// target by the short way (about 0.14 s a radian) with a walk or stand motion.
uint8_t CMND_EV_MOVE_ROTY(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    MapObject& object = *chara.object;
    float target = 0.0f;  // degrees
    float seconds = 0.0f;
    uint32_t standMotion = 0;
    const bool numeric = command.argumentCount >= 2 && IsNumber(command.arguments[1]);
    if (numeric) {
        target = GetEventFloat(command, 2);
    } else {
        uint32_t targetHandle = 0;
        if (command.argumentCount < 2) {
            targetHandle = GetEventPartyLeader();
        } else {
            const EvObjInfo* info = GetEventObject(*chara.player, ResolveEventObject(*chara.player, command.arguments[1]));
            if (info != nullptr && info->kind == kEventObjectChara && info->target != 0) {
                targetHandle = info->target;
            } else if (GetEventNameHash(command, 2) == "操作キャラ"_h) {
                targetHandle = GetEventPartyLeader();
            }
        }
        CMapObjectManager* manager = GetMapObjectManager();
        const MapObject* other = manager != nullptr && targetHandle != 0 ? manager->FindMapObjectByHandle(targetHandle) : nullptr;
        if (other != nullptr) {
            const float bearing =
                varo::WrapAnglePi(std::atan2(other->position.x - object.position.x, other->position.z - object.position.z));
            const float yaw = object.rotation.y;
            seconds = std::fabs(varo::WrapAnglePi(varo::WrapAnglePi(yaw) - bearing)) * kTurnSecondsPerRadian;
            float best = bearing;
            for (float k : {-2.0f, -1.0f, 1.0f, 2.0f}) {
                const float candidate = bearing + k * kTwoPi;
                if (std::fabs(candidate - yaw) < std::fabs(best - yaw)) best = candidate;
            }
            target = best * kRadToDeg;
        }
        // The turn shows as a walk in place, the stand motion following when it ends.
        const uint32_t walkMotion = "歩き1L"_h;
        standMotion = "立ち1L"_h;
        EventCommand motion = EventCommand::Make("CMND_EV_SET_MOTION_DETAIL"_h, 0.0f);
        motion.Add(varo::ParamValue::UInt(chara.info->handle));
        motion.Add(varo::ParamValue::UInt(seconds > 0.0f ? walkMotion : standMotion));
        DispatchEventCommands(motion, GetContextTrack(context), 0);
    }
    if (command.argumentCount >= 3) seconds = GetEventFloat(command, 3) * kEventFrameSeconds;
    const float radians = target * kEventDegToRad;
    if (context->skip == 0 && seconds > 0.0f) {
        const int32_t curve = command.argumentCount >= 4 ? GetEventInt(command, 4) : 0;
        const varo::TVector3 to(object.rotation.x, radians, object.rotation.z);
        EV_MOVE_INFO move = MakeObjectMove(kEventMoveObjectRotation, object.handle, object.rotation, to, seconds, curve);
        move.endMotion = standMotion;
        move.motionTarget = chara.info->handle;
        AddEventMove(*chara.player, move);
        return kEventResultDone;
    }
    if (KeepsFacing(context)) {
        const varo::TVector3 at = context->skip != 0 && object.placed != 0 ? object.placedPosition : object.position;
        WritePose(object, at.x, at.y, at.z, radians);
        RemoveEventMoves(*chara.player, object.handle, kEventMoveObjectRotation);
    } else {
        WritePose(object, object.position.x, object.position.y, object.position.z, radians);
    }
    return kEventResultDone;
}

// (character): 2 while a move of the list drives it (the clock held), then 1.
uint8_t CMND_EV_WAIT_MOVE_OBJ(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    const bool moving = WaitMoveTargets(*chara.player, chara.object->handle);
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(moving);
    return moving ? kEventResultWait : kEventResultDone;
}

// ---- Appearance ----------------------------------------------------------------------------------

// (character, on): shown or not (the record's shown bit).
uint8_t CMND_EV_SET_ENABLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultDone;
    if (GetEventBool(command, 2)) {
        chara.object->flags0 |= kMapObjectShown;
    } else {
        chara.object->flags0 &= static_cast<uint8_t>(~kMapObjectShown);
    }
    return kEventResultDone;
}

// (character, on): the character fades out when the camera comes close.
uint8_t CMND_EV_SET_CHARA_CAMERA_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    if (GetEventBool(command, 2)) {
        chara.object->stateFlags |= kMapObjectHideNearCamera;
    } else {
        chara.object->stateFlags &= static_cast<uint8_t>(~kMapObjectHideNearCamera);
    }
    return kEventResultDone;
}

// (character, alpha, seconds, flag): the alpha clamped to [0, 1]; no time (or skipping) jumps.
uint8_t CMND_EV_SET_CHARA_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    MAP_OBJECT_FADE& fade = chara.object->fade;
    float alpha = GetEventFloat(command, 2);
    alpha = alpha > 1.0f ? 1.0f : alpha >= 0.0f ? alpha : 0.0f;  // NaN reads as 0
    const float seconds = GetEventFloat(command, 3);
    fade.targetAlpha = alpha;
    fade.time = context->skip == 0 && seconds > 0.0f ? seconds : 0.0f;
    if (fade.time == 0.0f) fade.alpha = alpha;
    fade.pending = 1;
    fade.override = command.argumentCount >= 4 && GetEventBool(command, 4) ? 1 : 0;
    return kEventResultDone;
}

// (character, in): shown with "Teleport_In" or hidden with "Teleport_Out" (no effect when skipping).
uint8_t CMND_EV_SET_CHARA_EFF_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !ResolveEventChara(command, context, chara)) return kEventResultRefused;
    PlayTeleportEffect(*world, chara.object->handle, GetEventBool(command, 2), context->skip != 0, 0);
    return kEventResultDone;
}

// (character, draw, show = true, mode): the party member's weapons drawn or put away.
uint8_t CMND_EV_SET_DRAW_WEAPON(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const bool show = command.argumentCount >= 3 ? GetEventBool(command, 3) : true;
    const uint32_t stance = GetEventInt(command, 4) == 1 ? 2u : 1u;
    ApplyPartyWeaponStance(*world, chara.object->handle, GetEventBool(command, 2), stance, !show, false, 0, false);
    return kEventResultDone;
}

// ---- Attachment, cloth, physics, wind ------------------------------------------------------------

// (character, parent, bone, x, y, z): hung on a camera controller's camera (turned to face it), or
// on another cutscene character at the bone; a parent that is neither refuses.
uint8_t CMND_EV_ATTACH_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    MapObject& object = *chara.object;
    const uint32_t count = command.argumentCount;
    uint32_t bone = 0;
    if (count >= 3) bone = GetEventString(command, 3) != nullptr ? GetEventNameHash(command, 3) : static_cast<uint32_t>(GetEventInt(command, 3));
    const uint32_t parentName = GetEventNameHash(command, 2);
    varo::CComponent* camera = parentName != 0 ? varo::FindCameraComponent(parentName) : nullptr;
    if (camera != nullptr && camera->GetObject() != nullptr) {
        if (varo::CObject* model = GetEventCharaModel(object)) {
            model->SetAttach(camera->GetObject(), true, 0, false);
            model->SetLocalRot(varo::TVector4(0.0f, 3.14159265f, 0.0f, varo::CObject::kEulerMarker));
        }
        return kEventResultDone;
    }
    const EvObjInfo* parent = GetEventObject(*chara.player, ResolveEventObject(*chara.player, command.arguments[1]));
    if (parent == nullptr || parent->kind != kEventObjectChara) return kEventResultRefused;
    if (CMapObjectManager* manager = GetMapObjectManager()) manager->AttachMapObject(object.handle, parent->target, bone);
    if (count > 5) WritePose(object, GetEventFloat(command, 4), GetEventFloat(command, 5), GetEventFloat(command, 6), object.rotation.y);
    return kEventResultDone;
}

// (character, mesh, visible): the mesh of the character's model shown or hidden.
uint8_t CMND_EV_SET_MESH_VISIBLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    if (varo::gmdCObjModel* model = varo::GetObjectModel(GetEventCharaModel(*chara.object)))
        model->SetMeshVisible(GetEventNameHash(command, 2), GetEventBool(command, 3));
    return kEventResultDone;
}

uint8_t CMND_EV_DETACH_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    DetachMapObject(*chara.object);
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_CLOTH(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    SendToModel(*chara.object, "ResetCloth"_h);
    return kEventResultDone;
}

// (character, scale, second value = 0): the cloth's reach scaled.
uint8_t CMND_EV_SET_CLOTH_SCALE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (command.argumentCount < 2 || !ResolveEventChara(command, context, chara)) return kEventResultRefused;
    float values[2] = {GetEventFloat(command, 2), command.argumentCount >= 3 ? GetEventFloat(command, 3) : 0.0f};
    SendToModel(*chara.object, "SetMaxDistanceScale"_h, values, 2);
    return kEventResultDone;
}

uint8_t CMND_EV_DISABLE_RAGDOLL_IMMEDIATELY(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    SendToModel(*chara.object, "removePhsxSceneForce"_h);
    return kEventResultDone;
}

// (character, on): the model's point-light shadow caster switched on or off; a model without one
// is given one first (and the character's entry remembers that the event added it).
uint8_t CMND_EV_SET_ENABLE_OMNIDIC_SHADOW(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::CObject* model = GetEventCharaModel(*chara.object);
    if (model == nullptr) return kEventResultDone;
    const bool had = model->FindProperty("COmnidirectionalShadow"_h, false) != nullptr;
    auto* caster = dynamic_cast<varo::COmnidirectionalShadow*>(model->FindProperty("COmnidirectionalShadow"_h, true));
    if (caster == nullptr) return kEventResultDone;
    if (!had && chara.info != nullptr) chara.info->omniShadowAdded = 1;
    caster->m_isEnable = GetEventBool(command, 2);
    return kEventResultDone;
}

// (character, on): the model's dynamic animation (its cloth setting) switched.
uint8_t CMND_EV_SET_DYNAMIC_ANIME_COMP(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    if (varo::CObject* model = GetEventCharaModel(*chara.object)) {
        if (auto* dynamic = dynamic_cast<varo::CComponent*>(model->FindProperty("CDynamicAnimeComponent"_h, false)))
            dynamic->SetEnable(GetEventBool(command, 2));
    }
    return kEventResultDone;
}

// (character): the event's wind moves the character's cloth from now on.
uint8_t CMND_EV_CHANGE_UPDATE_CHARA_WIND(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    chara.info->windFlags |= 0x1u;
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
