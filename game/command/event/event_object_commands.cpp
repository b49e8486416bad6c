// The event commands that place, move and show the characters of a cutscene: a pose set at once or
// a timed move or turn through the event's moves (a track marked to keep the current facing keeps
// the yaw a command does not set), the wait for those moves, scale, fades, attachment, the
// camera-near fade, cloth, ragdoll, dynamic animation, wind and the weapon stance; culling, level
// of detail and always-on effects of the characters, and the meshes, culling and point-light fades
// of the maps. A name or handle that is no live character finishes with 0 (or false) and changes
// nothing.
#include <cmath>
#include <cstdint>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/omni_shadow.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/camera/camera_list.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/map_controller.h"
#include "game/battle/battle_manager.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/command/event/event_chara_access.h"
#include "game/command/event/event_command_handlers.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/chr_always_eff.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_manager.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/model/model_controller.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/world/objects/map_object_manager.h"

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

void SetEventCharaColourWords(MapObject& object, uint32_t first, uint32_t second) {
    object.colourWords[0] = first;
    object.colourWords[1] = second;
    CBattleManager* battle = GetBattleManager();
    if (BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(object.handle) : nullptr) {
        chara->colourWords[0] = first;
        chara->colourWords[1] = second;
    }
}

namespace {
using varo::operator""_h;
constexpr uint32_t kEventIkComponents[2] = {"gmdCObjModelIK"_h, "CLittleModelWaistIkComp"_h};
varo::CComponent* EventIkComponent(varo::CObject& model, uint32_t n) {
    return dynamic_cast<varo::CComponent*>(model.FindProperty(kEventIkComponents[n], false));
}
}  // namespace

void SetEventCharaIk(varo::CObject& model, uint8_t bits, uint8_t mask) {
    for (uint32_t n = 0; n < 2; ++n) {
        varo::CComponent* component = (mask & (1u << n)) != 0 ? EventIkComponent(model, n) : nullptr;
        if (component != nullptr) component->SetEnable((bits & (1u << n)) != 0);
    }
}

uint8_t SaveEventCharaModelSwitches(varo::CObject& model) {
    uint8_t bits = static_cast<uint8_t>(GetEventCharaIk(model) | kEventSavedIkMark);
    const auto* dynamic = dynamic_cast<const varo::CComponent*>(model.FindProperty("CDynamicAnimeComponent"_h, false));
    if (dynamic != nullptr && dynamic->GetEnable()) bits = static_cast<uint8_t>(bits | kEventSavedDynamicAnime);
    const varo::gmdCObjModel* drawn = varo::GetObjectModel(&model);
    if (drawn != nullptr && drawn->m_boxCulling != 0) bits = static_cast<uint8_t>(bits | kEventSavedBoxCulling);
    return bits;
}

void RestoreEventCharaModelSwitches(varo::CObject& model, uint8_t bits) {
    if ((bits & kEventSavedIkMark) == 0) return;
    SetEventCharaIk(model, bits, kEventSavedIkModel | kEventSavedIkWaist);
    if (auto* dynamic = dynamic_cast<varo::CComponent*>(model.FindProperty("CDynamicAnimeComponent"_h, false)))
        dynamic->SetEnable((bits & kEventSavedDynamicAnime) != 0);
    if (varo::gmdCObjModel* drawn = varo::GetObjectModel(&model))
        drawn->m_boxCulling = (bits & kEventSavedBoxCulling) != 0 ? 1 : 0;
}

uint8_t GetEventCharaIk(varo::CObject& model) {
    uint8_t bits = 0;
    for (uint32_t n = 0; n < 2; ++n) {
        const varo::CComponent* component = EventIkComponent(model, n);
        if (component != nullptr && component->GetEnable()) bits = static_cast<uint8_t>(bits | (1u << n));
    }
    return bits;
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

// Defined with the map commands below.
CMapAnnotateParam* FindMapAnnotation(uint32_t mapIndex);
bool SetMapObjectClipByName(CEventPlayer& player, const char* name, bool setClip, bool setCulling, uint8_t value);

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
    // A walker led along way-points stops where it was put.
    CBehaviorWorld* behavior = GetBehaviorWorld();
    if (behavior != nullptr && chara.info->behaviorHandle != 0)
        ClearRoute(static_cast<BEHAVIOR_ROUTE*>(behavior->FindPart(chara.info->behaviorHandle, kBehaviorRoute)));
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

// (object, on): a character shown or not (the record's shown bit); a map object of the event
// clipped or not and shown or not; a name that is no event object: the map of that name (kept for
// the event's end) clipped or not. A stale entry changes nothing.
uint8_t CMND_EV_SET_ENABLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 1) return kEventResultDone;
    const bool on = GetEventBool(command, 2);
    EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (info == nullptr) {
        SetMapObjectClipByName(*player, GetEventString(command, 1), true, false, on ? 1 : 0);
        return kEventResultDone;
    }
    if (info->kind == kEventObjectMap) {
        varo::IMapController* maps = varo::GetMapController();
        MapTables* tables = GetMapTables();
        if (maps == nullptr || tables == nullptr || info->target >= kMapEntryCount) return kEventResultDone;
        MapEntry& entry = tables->entries[info->target];
        // A map of the field is shown again as it was at the event's end.
        if (info->registered != 0 && info->savedActiveMark == 0) {
            info->savedActive = entry.enable;
            info->savedActiveMark = 1;
        }
        uint8_t value = on ? 1 : 0;
        void* args[1] = {&value};
        maps->SendMapEvent(info->target, &map_event::kOnSetClipEnable, args, 1, 0);
        entry.enable = value;
        if (varo::CObject* model = maps->GetMapObject(info->target)) model->SetFlag(varo::kObjectDisplay, on);
        return kEventResultDone;
    }
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultDone;
    if (on) {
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
    // Argument 3 (default on): the weapons change at once, else they fade. The event's choice
    // holds even for a member who always shows its weapon.
    const bool atOnce = command.argumentCount >= 3 ? GetEventBool(command, 3) : true;
    const uint32_t stance = GetEventInt(command, 4) == 1 ? 2u : 1u;
    ApplyPartyWeaponStance(*world, chara.object->handle, GetEventBool(command, 2), stance, atOnce, true, 0, false);
    return kEventResultDone;
}

// ---- Attachment, cloth, physics, wind ------------------------------------------------------------

// (character, parent, bone, x, y, z): hung on a camera controller's camera (turned to face it), on
// the model of a map of that name or on another cutscene character at the bone; a parent that is
// none of them refuses. The part's end takes a character of the field off what it hangs on.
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
    // A map by that name: hung on its model at the bone.
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    const uint32_t mapIndex = maps != nullptr && parentName != 0 ? maps->FindMapByName(&parentName) : varo::kInvalidMapIndex;
    if (tables != nullptr && mapIndex < kMapEntryCount && tables->entries[mapIndex].IsUsed()) {
        AttachMapObjectToActor(object, mapIndex, bone, true);
        chara.info->attached = 1;
        if (object.handle == GetEventPartyLeader() && chara.player->m_leaderOnMapModel == 0) {
            if (CCharaNpcController* npcs = GetNpcController()) npcs->eventFlag = 1;
            chara.player->m_leaderOnMapModel = 1;
        }
        return kEventResultDone;
    }
    const EvObjInfo* parent = GetEventObject(*chara.player, ResolveEventObject(*chara.player, command.arguments[1]));
    if (parent == nullptr || parent->kind != kEventObjectChara) return kEventResultRefused;
    CMapObjectManager* manager = GetMapObjectManager();
    if (manager != nullptr && manager->AttachMapObject(object.handle, parent->target, bone)) chara.info->attached = 1;
    if (count > 5) WritePose(object, GetEventFloat(command, 4), GetEventFloat(command, 5), GetEventFloat(command, 6), object.rotation.y);
    return kEventResultDone;
}

// (object, mesh, visible): the mesh of a character's model shown or hidden; on a map object of
// the event, its mesh, which the event's end shows again (up to eight meshes are kept for that).
uint8_t CMND_EV_SET_MESH_VISIBLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    EvObjInfo* info = player != nullptr && command.argumentCount >= 1
                          ? GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]))
                          : nullptr;
    if (info != nullptr && info->kind == kEventObjectMap) {
        varo::IMapController* maps = varo::GetMapController();
        if (maps == nullptr || info->target >= kMapEntryCount) return kEventResultRefused;
        uint32_t model = 0;
        uint32_t mesh = GetEventNameHash(command, 2);
        uint8_t visible = GetEventBool(command, 3) ? 1 : 0;
        void* args[3] = {&model, &mesh, &visible};
        maps->SendMapEvent(info->target, &map_event::kOnSetMeshVisible, args, 3, 0);
        bool kept = mesh == 0;
        for (uint32_t& slot : info->meshHashes) kept = kept || slot == mesh;
        for (uint32_t& slot : info->meshHashes) {
            if (kept) break;
            if (slot == 0) {
                slot = mesh;
                kept = true;
            }
        }
        return kEventResultDone;
    }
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
    chara.info->clothScaled = 1;  // its own reach again at the part's end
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

// ---- Map objects, level of detail and always-on effects --------------------------------------------

namespace vesk::cmd_event {

namespace event_object_cmd_detail {

// The map entry whose object is `object`: its index, or the invalid index.
uint32_t FindMapIndexOfObject(const varo::CObject* object) {
    MapTables* tables = GetMapTables();
    if (tables == nullptr || object == nullptr) return varo::kInvalidMapIndex;
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        const MapEntry& entry = tables->entries[i];
        if (entry.IsUsed() && entry.ObjectOf() == object) return i;
    }
    return varo::kInvalidMapIndex;
}

CMapAnnotateParam* FindMapAnnotation(uint32_t mapIndex) {
    varo::IMapController* maps = varo::GetMapController();
    varo::CObject* object = maps != nullptr ? maps->GetMapObject(mapIndex) : nullptr;
    return object != nullptr ? dynamic_cast<CMapAnnotateParam*>(object->FindProperty("CMapAnnotateParam"_h, false))
                             : nullptr;
}

// The map of that name registered as the part's map object from the field, its shown state, and
// its clipping and culling before the first change, kept for the event's end; then its clipping
// (`setClip`) and its culling (`setCulling`) set to `value`. False for no name, no map of that
// name, or a name the part holds for something else.
bool SetMapObjectClipByName(CEventPlayer& player, const char* name, bool setClip, bool setCulling, uint8_t value) {
    varo::IMapController* maps = varo::GetMapController();
    MapTables* tables = GetMapTables();
    if (name == nullptr || name[0] == '\0' || maps == nullptr || tables == nullptr) return false;
    const uint32_t hash = varo::CalcNameHash(name);
    const uint32_t index = maps->FindMapByName(&hash);
    if (index >= kMapEntryCount || !tables->entries[index].IsUsed()) return false;
    EvObjInfo* info = FindEventObjectByKey(player, hash);
    if (info == nullptr) info = GetEventObject(player, RegisterEventObject(player, name, kEventObjectMap, index, 1));
    if (info == nullptr || info->kind != kEventObjectMap || info->target != index) return false;
    if (info->savedActiveMark == 0) {
        info->savedActive = tables->entries[index].enable;
        info->savedActiveMark = 1;
    }
    CMapAnnotateParam* annotation = FindMapAnnotation(index);
    uint8_t sent = value;
    void* args[1] = {&sent};
    if (setClip) {
        if (info->savedClipMark == 0 && annotation != nullptr) {
            info->savedClip = annotation->m_isEnableClip ? 1 : 0;
            info->savedClipMark = 1;
        }
        maps->SendMapEvent(index, &map_event::kOnSetClipEnable, args, 1, 0);
    }
    if (setCulling) {
        if (info->savedCullingMark == 0 && annotation != nullptr) {
            info->savedCulling = annotation->GetCulling();
            info->savedCullingMark = 1;
        }
        maps->SendMapEvent(index, &map_event::kCtrlOnSetCulling, args, 1, 0);
    }
    return true;
}

}  // namespace event_object_cmd_detail

// (object or map name, on): a character's model may be skipped outside the view or not; a map the
// event registered from the field takes the culling (its own is kept for the event's end).
uint8_t CMND_EV_SET_CULLING(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 1) return kEventResultRefused;
    const uint8_t on = GetEventBool(command, 2) ? 1 : 0;
    EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (info == nullptr) {
        // A map of the field by name, its culling kept for the event's end.
        SetMapObjectClipByName(*player, GetEventString(command, 1), false, true, on);
        return kEventResultDone;
    }
    if (info->kind == kEventObjectChara) {
        EventChara chara;
        if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
        if (varo::gmdCObjModel* model = varo::GetObjectModel(GetEventCharaModel(*chara.object))) model->m_boxCulling = on;
        return kEventResultDone;
    }
    if (info->kind != kEventObjectMap) return kEventResultDone;
    if (info->registered == 0) return kEventResultRefused;
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return kEventResultDone;
    if (info->savedCullingMark == 0) {
        if (const CMapAnnotateParam* annotation = FindMapAnnotation(info->target)) {
            info->savedCulling = annotation->GetCulling();
            info->savedCullingMark = 1;
        }
    }
    uint8_t value = on;
    void* args[1] = {&value};
    maps->SendMapEvent(info->target, &map_event::kCtrlOnSetCulling, args, 1, 0);
    return kEventResultDone;
}

// (object name, mesh, visible): the mesh of the named model shown or hidden on the event's map
// (the event map while one plays, else the active scene map), or on every map when the part has
// not registered that map.
uint8_t CMND_EV_SET_MESH_MAPOBJ_VISIBLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    varo::IMapController* maps = varo::GetMapController();
    if (player == nullptr || maps == nullptr) return kEventResultDone;
    uint32_t name = GetEventNameHash(command, 1);
    uint32_t mesh = GetEventNameHash(command, 2);
    uint8_t visible = GetEventBool(command, 3) ? 1 : 0;
    void* args[3] = {&name, &mesh, &visible};
    const EvObjInfo* map = FindEventObjectByKey(*player, player->IsOnEventMap() ? "EvMap_OnSetup"_h : "ActiveScnMap"_h);
    if (map != nullptr && map->kind == kEventObjectMap) {
        maps->SendMapEvent(map->target, &map_event::kOnSetMeshVisible, args, 3, 0);
        return kEventResultDone;
    }
    MapTables* tables = GetMapTables();
    if (tables == nullptr) return kEventResultDone;
    for (uint32_t i = 0; i < kMapEntryCount; ++i) {
        if (tables->entries[i].IsUsed()) maps->SendMapEvent(i, &map_event::kOnSetMeshVisible, args, 3, 0);
    }
    return kEventResultDone;
}

// (block object name, value, seconds): the point lights of a map block fade to the value; the
// block's value before the event's first fade comes back at the event's end.
uint8_t CMND_EV_FADE_BLOCK_POINT_LIGHT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    varo::IMapController* maps = varo::GetMapController();
    if (player == nullptr || maps == nullptr || command.argumentCount <= 2) return kEventResultRefused;
    uint32_t id = GetEventNameHash(command, 1);
    varo::CObject* block = id != 0 ? varo::FindObjectByNameHash(id) : nullptr;
    const auto* fade = block != nullptr ? dynamic_cast<CFadeMapPointLight*>(block->FindProperty("CFadeMapPointLight"_h, false)) : nullptr;
    const uint32_t index = fade != nullptr ? FindMapIndexOfObject(block) : varo::kInvalidMapIndex;
    if (index == varo::kInvalidMapIndex) return kEventResultRefused;
    EvObjInfo* info = FindEventObjectByKey(*player, id);
    if (info == nullptr) info = GetEventObject(*player, RegisterEventObject(*player, block->GetName(), kEventObjectMap, index, 1));
    if (info == nullptr || info->kind != kEventObjectMap) return kEventResultRefused;
    if (info->savedLightMark == 0) {
        info->savedLight = fade->GetCurrentValue();
        info->savedLightMark = 1;
    }
    info->registered = 1;
    float value = GetEventFloat(command, 2);
    float seconds = GetEventFloat(command, 3);
    void* args[3] = {&id, &value, &seconds};
    maps->SendMapEvent(index, &map_event::kOnFadeBlockPointLight, args, 3, 0);
    return kEventResultDone;
}

// (character, fixed, level): the model's level of detail held where it is (or chosen by distance
// again); a level other than 0 picks that level (1 the finest).
uint8_t CMND_EV_SET_LOD_LEVEL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (command.argumentCount < 3 || !ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::gmdCObjModel* model = varo::GetObjectModel(GetEventCharaModel(*chara.object));
    if (model == nullptr) return kEventResultDone;
    model->m_lodEnabled = GetEventBool(command, 2) ? 0 : 1;
    const int32_t level = GetEventInt(command, 3);
    if (level != 0) model->m_lodLevel = static_cast<uint8_t>(level - 1);
    return kEventResultDone;
}

// (character, effect set name): the character's always-on effects become the named set.
uint8_t CMND_EV_SET_CHR_ALWAYS_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    const uint32_t name = GetEventNameHash(command, 2);
    if (command.argumentCount < 2 || name == 0 || !ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::CObject* model = GetEventCharaModel(*chara.object);
    if (model == nullptr) return kEventResultRefused;
    CChrAlwaysEffComponent* effects = FindChrAlwaysEffComponent(model);
    if (effects == nullptr) effects = AddChrAlwaysEffComponent(model);
    if (effects == nullptr) return kEventResultRefused;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEffChrAlways* table = root != nullptr ? root->GetTable<GDSEffChrAlways>(GameDataSlot::EffChrAlways) : nullptr;
    effects->Setup(table != nullptr ? table->FindEffChrAlwaysRecord(name) : nullptr, nullptr);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

// ---- Ground, shadow and the walkers of the field -------------------------------------------------

namespace vesk::cmd_event {

namespace event_object_cmd_detail {

// The movement bits that keep a character on the ground: its collision, the snap to the ground
// and the controller's ground option.
constexpr uint8_t kEventGroundFollowBits = kBuildDCollisionEnabled | kBuildDGroundSnap | kBuildDControllerOption;
constexpr uint32_t kEventWaypointsPending = 2;  // a walker takes at most two way-points ahead
constexpr float kEventWaypointReach = 0.1f;
constexpr float kEventWaypointWait = 0.3f;

// The field walker (behaviour world entity) that moves the field character: the NPC's whose
// character it is; 0 for a character no walker moves.
uint32_t FindFieldWalker(uint32_t objectHandle) {
    CCharaNpcController* npcs = GetNpcController();
    if (npcs == nullptr || objectHandle == 0 || !npcs->GetNpcs().IsCreated()) return 0;
    for (const CNpcData& npc : npcs->GetNpcs()) {
        if (npc.mapObjectHandle == objectHandle) return npc.behaviorHandle;
    }
    return 0;
}

}  // namespace event_object_cmd_detail

// (character, on): the character follows the ground (its collision and ground snap) or not.
uint8_t CMND_EV_SET_GROUND(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    uint8_t& bits = chara.object->buildFlags[3];
    bits = static_cast<uint8_t>(GetEventBool(command, 2) ? bits | kEventGroundFollowBits : bits & ~kEventGroundFollowBits);
    return kEventResultDone;
}

// (character, on): the character's model casts its shadow or not.
uint8_t CMND_EV_SET_SHADOW_VISIBLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    if (varo::gmdCObjModel* model = varo::GetObjectModel(GetEventCharaModel(*chara.object)))
        model->m_castShadow = GetEventBool(command, 2) ? 1 : 0;
    return kEventResultDone;
}

// (1 or nothing): the field's walkers keep a walking pace while the event says 1.
uint8_t CMND_EV_WALK_ONLY_SET(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    const uint32_t flags = varo::GetGlobalStateFlags2();
    const bool on = command.argumentCount >= 1 && GetEventInt(command, 1) == 1;
    varo::SetGlobalStateFlags2(on ? flags | varo::kGlobalState2WalkOnly : flags & ~varo::kGlobalState2WalkOnly);
    return kEventResultDone;
}

// (character, x, y, z, angle degrees): a way-point for the built character's field walker, which
// walks there (and turns to the angle when one is given); a funya is sent there by its own move
// request. Refused without a walker or while two way-points still wait.
uint8_t CMND_EV_SET_BEHAVIOR_MOVE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    CBehaviorWorld* behavior = GetBehaviorWorld();
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    if (chara.object->loadState != kMapObjectLoadReady) return kEventResultRefused;
    // A funya walks there by its own move request (its facing kept when no angle is given).
    CFunyaManager* funya = GetFunyaManager();
    if (const FUNYA_CHARA* moved = funya != nullptr ? funya->GetCharaManager().FindByCharaHandle(chara.object->handle) : nullptr) {
        const float place[4] = {GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4),
                                command.argumentCount >= 5 ? GetEventFloat(command, 5) * kEventDegToRad : chara.object->GetYaw()};
        funya->MoveFunyaUnit(moved->m_unitHandle, false, place);
        return kEventResultDone;
    }
    if (behavior == nullptr) return kEventResultRefused;
    const uint32_t walker = FindFieldWalker(chara.object->handle);
    if (walker == 0 || behavior->FindEntity(walker) == nullptr) return kEventResultRefused;
    auto* body = behavior->GetOrAdd<BEHAVIOR_BODY>(walker, kBehaviorBody);
    auto* steer = behavior->GetOrAdd<BEHAVIOR_STEER>(walker, kBehaviorSteer);
    auto* avoid = behavior->GetOrAdd<BEHAVIOR_AVOID>(walker, kBehaviorAvoid);
    auto* route = behavior->GetOrAdd<BEHAVIOR_ROUTE>(walker, kBehaviorRoute);
    if (body == nullptr || steer == nullptr || avoid == nullptr || route == nullptr) return kEventResultRefused;
    if (route->count >= kEventWaypointsPending) return kEventResultRefused;
    BEHAVIOR_WAYPOINT* waypoint = AddWaypoint(route);
    if (waypoint == nullptr) return kEventResultRefused;
    waypoint->position = varo::TVector3(GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4));
    waypoint->areaId = AreaAt(waypoint->position);
    waypoint->arrivalRadius = kEventWaypointReach;
    waypoint->waitTime = kEventWaypointWait;
    if (command.argumentCount >= 5) {
        waypoint->facing = GetEventFloat(command, 5) * kEventDegToRad;
        waypoint->faceFlag = 1;
    }
    // The walker sets off on its next step.
    avoid->restart = 1;
    steer->walkPending = 1;
    steer->speedFactor = 1.0f;
    chara.info->behaviorHandle = walker;
    return kEventResultDone;
}

// (character): 2 while its field walker still has way-points to reach (the clock held), then 1;
// a character no walker moves finishes at once.
uint8_t CMND_EV_WAIT_BEHAVIOR_MOVE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    CBehaviorWorld* behavior = GetBehaviorWorld();
    const uint32_t walker = FindFieldWalker(chara.object->handle);
    const auto* route = behavior != nullptr && walker != 0
                            ? static_cast<const BEHAVIOR_ROUTE*>(behavior->FindPart(walker, kBehaviorRoute))
                            : nullptr;
    const bool moving = context->skip == 0 && route != nullptr && route->count != 0;
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(moving);
    return moving ? kEventResultWait : kEventResultDone;
}

}  // namespace vesk::cmd_event
