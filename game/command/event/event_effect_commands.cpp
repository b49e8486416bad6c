// The event commands of effects an event names for itself: registered under an object name with
// the effect, the object it follows and its three stage motions, then played, switched between
// its stages and deleted by that name; effects played at the field's named effect points or at a
// position, or flown from one named point to another; the wet look and the status visuals of a
// cutscene character. None of them waits; a missing argument or object answers 0 and the event
// goes on.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/command/event/event_command_handlers.h"
#include "game/data/maps/map_config.h"
#include "game/effect/event_eff_move_component.h"
#include "game/effect/shared_effect_params.h"
#include "game/effect/status_eff_component.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/model/model_controller.h"
#include "game/save/access/area_path_queries.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_event {
namespace event_effect_cmd_detail {

constexpr uint8_t kPlayedByEvent = 1;  // the play request's mark of an event's own effect

// The kind-5 object named (or handled) by argument 1 of the current part, or null.
EvObjInfo* EventEffectOf(CEventPlayer* player, const EventCommand& command) {
    if (player == nullptr || command.argumentCount < 1) return nullptr;
    EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    return info != nullptr && info->kind == kEventObjectEffect ? info : nullptr;
}

// The model object of the live character named by argument 1, or null.
varo::CObject* EventCharaModelOf(CEventPlayer* player, const EventCommand& command) {
    if (player == nullptr || command.argumentCount < 1) return nullptr;
    const EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (info == nullptr || info->kind != kEventObjectChara) return nullptr;
    CMapObjectManager* manager = GetMapObjectManager();
    const MapObject* character = manager != nullptr ? manager->FindMapObjectByHandle(info->target) : nullptr;
    return character != nullptr && character->HasModel() ? GetModelObject(character->model) : nullptr;
}

// A state word: a text as its CRC-32, anything else as an int.
uint32_t StateWordOf(const EventCommand& command, uint32_t k) {
    if (GetEventString(command, k) != nullptr) return GetEventNameHash(command, k);
    return static_cast<uint32_t>(GetEventInt(command, k));
}

void ForgetTrackedEffect(CEventPlayer& player, uint32_t handle) {
    for (uint32_t& slot : player.GetCurrentPart().trackedEffects) {
        if (slot == handle) slot = 0;
    }
}

// ---- Effects at the field's effect points -----------------------------------------------------------

// A field effect at the position: its object, or null when none could be made.
varo::CObject* PlayFieldEffect(uint32_t effectId, const varo::TVector3& position) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.rotation = varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    request.startStage = 255;
    request.transformMode = 7;
    request.flagA = 1;
    request.flagB = 2;
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    return object != nullptr && object->GetSearchHandle() != 0 ? object : nullptr;
}

// Where a named point stands: an effect point of the field, else a layout point; the origin for
// neither.
varo::TVector3 NamedPointPosition(CScnGameWorld* world, uint32_t nameHash) {
    if (const FIELD_POINT_EFFECT* point = world != nullptr ? FindFieldPointEffect(world->GetSceneState(), nameHash) : nullptr)
        return varo::TVector3(point->position[0], point->position[1], point->position[2]);
    if (const LayoutPoint* layout = nameHash != 0 ? FindLayoutPoint(nameHash) : nullptr)
        return varo::TVector3(layout->x, layout->y, layout->z);
    return varo::TVector3(0.0f, 0.0f, 0.0f);
}

}  // namespace event_effect_cmd_detail

using namespace event_effect_cmd_detail;

// (effect name, point name) or (effect name, x, y, z): the effect at the named effect point (the
// origin when there is none), which then knows the effect as its own, or at the position. Three
// arguments play at the origin.
uint8_t CMND_EV_PLAY_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CScnGameWorld* world = GetScnGameWorld();
    FIELD_POINT_EFFECT* point = nullptr;
    varo::TVector3 position(0.0f, 0.0f, 0.0f);
    if (command.argumentCount >= 4) {
        position = varo::TVector3(GetEventFloat(command, 2), GetEventFloat(command, 3), GetEventFloat(command, 4));
    } else if (command.argumentCount <= 2 && world != nullptr) {
        point = FindFieldPointEffect(world->GetSceneState(), GetEventNameHash(command, 2));
        if (point != nullptr) position = varo::TVector3(point->position[0], point->position[1], point->position[2]);
    }
    const varo::CObject* object = PlayFieldEffect(GetEventNameHash(command, 1), position);
    if (object == nullptr) return kEventResultRefused;
    if (point != nullptr) point->active = object->GetSearchHandle();
    return kEventResultDone;
}

// (effect name, from point, to point, seconds, arrival effect name): the effect flies from one
// named point to the other (effect points first, then layout points) and plays the arrival effect
// at the end. An effect the flight cannot be added to plays in place.
uint8_t CMND_EV_PLAY_MOVE_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CScnGameWorld* world = GetScnGameWorld();
    varo::TVector3 start(0.0f, 0.0f, 0.0f);
    varo::TVector3 end(0.0f, 0.0f, 0.0f);
    if (command.argumentCount > 3) {
        start = NamedPointPosition(world, GetEventNameHash(command, 2));
        end = NamedPointPosition(world, GetEventNameHash(command, 3));
    }
    varo::CObject* object = PlayFieldEffect(GetEventNameHash(command, 1), start);
    if (object == nullptr) return kEventResultRefused;
    auto* move = dynamic_cast<CEventEffMoveComponent*>(
        varo::CreateRegisteredObject(object, object->GetMemHandle(), varo::ConstCrc32("CEventEffMoveComponent")));
    if (move == nullptr) return kEventResultDone;
    move->m_effectHandle = object->GetSearchHandle();
    move->m_start = start;
    move->m_end = end;
    move->m_flightTime = GetEventFloat(command, 4);
    move->m_arrivalEffect = command.argumentCount >= 5 ? GetEventNameHash(command, 5) : 0;
    move->m_motionMode = CEventEffMoveComponent::kMotionAccelerating;
    move->m_elapsed = 0.0f;
    // The flight keeps the effect from fading until it arrives.
    if (varo::IEffectController* effects = varo::GetEffectController()) effects->SetFadeOut(move->m_effectHandle, 0.0f);
    return kEventResultDone;
}

// (point name): the point forgets its effect, which ends by its own rules.
uint8_t CMND_EV_STOP_FP_EFFCT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return kEventResultDone;
    if (FIELD_POINT_EFFECT* point = FindFieldPointEffect(world->GetSceneState(), GetEventNameHash(AsEventCommand(record), 1)))
        point->active = 0;
    return kEventResultDone;
}

// (object name, effect name, name 2, name 3, name 4, name 5, name 6): names 2 and 3 are the
// followed object and its bone, names 4 to 6 the stage motions. A name the part cannot take (a
// duplicate, a full list) leaves the event going without the effect.
uint8_t CMND_EV_REGIST_EVENT_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 2) return kEventResultRefused;
    const char* name = GetEventString(command, 1);
    EvObjInfo* info = GetEventObject(*player, RegisterEventObject(*player, name, kEventObjectEffect, 0, 0));
    if (info == nullptr) return kEventResultDone;
    info->effectId = GetEventNameHash(command, 2);
    if (command.argumentCount > 3) {
        info->effectAttach[0] = GetEventNameHash(command, 3);
        info->effectAttach[1] = GetEventNameHash(command, 4);
    }
    if (command.argumentCount > 6) {
        for (uint32_t i = 0; i < 3; ++i) info->effectStages[i] = GetEventNameHash(command, 5 + i);
    }
    return kEventResultDone;
}

// (object name, attach, mode): mode is the stage to start with (anything but 0..2 is 0); an
// attached effect is kept playing while the part runs.
uint8_t CMND_EV_PLAY_EVENT_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    EvObjInfo* info = EventEffectOf(player, command);
    if (info == nullptr) return kEventResultRefused;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = info->effectId;
    request.attachTarget = info->effectAttach[0];
    request.attachBone = info->effectAttach[1];
    const int32_t mode = command.argumentCount >= 3 ? GetEventInt(command, 3) : 0;
    request.startStage = static_cast<uint8_t>(mode >= 0 && mode <= 2 ? mode : 0);
    for (uint32_t i = 0; i < 3; ++i) request.stages[i].motionHash = info->effectStages[i];
    request.flagB = kPlayedByEvent;
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    const varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr || object->GetSearchHandle() == 0) return kEventResultRefused;
    info->target = object->GetSearchHandle();
    if (command.argumentCount >= 2) {
        info->refresh = GetEventBool(command, 2) ? 1 : 0;
        if (info->refresh != 0) EventObjects::TrackEffect(*player, info->handle);
    }
    return kEventResultDone;
}

// (object name, state, value 1, value 2, value 3): the values (texts as their CRC-32) become the
// three stage motions when all are given; a state 0..2 becomes the stage played.
uint8_t CMND_EV_CHANGE_EVENT_EFFECT_STATE(const varo::EventCommandRecord* record,
                                          varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    if (command.argumentCount < 2) return kEventResultRefused;
    const EvObjInfo* info = EventEffectOf(GetContextPlayer(context), command);
    if (info == nullptr) return kEventResultRefused;
    varo::CEffectObjComponent* effect = info->target != 0 ? varo::GetEffectComponent(info->target) : nullptr;
    if (effect == nullptr) return kEventResultDone;
    if (command.argumentCount > 4) {
        for (uint32_t i = 0; i < 3; ++i)
            effect->SetStage(i, StateWordOf(command, 3 + i), effect->GetStage(i).kind);
    }
    const int32_t state = GetEventInt(command, 2);
    if (state >= 0 && state <= 2) {
        effect->SetCurrentStage(static_cast<uint8_t>(state));
        varo::PlayAnimeOnObject(effect);
    }
    return kEventResultDone;
}

// (object name, delete): the effect is no longer kept playing; with delete set, a live effect is
// deleted and its object leaves the part's list (its name can be registered again).
uint8_t CMND_EV_DELETE_EVENT_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    EvObjInfo* info = EventEffectOf(player, command);
    if (info == nullptr) return kEventResultRefused;
    info->refresh = 0;
    if (command.argumentCount < 2 || GetEventInt(command, 2) == 0) return kEventResultDone;
    varo::CEffectObjComponent* effect = info->target != 0 ? varo::GetEffectComponent(info->target) : nullptr;
    if (effect == nullptr) return kEventResultDone;
    if (varo::CObject* object = effect->GetObject()) object->RequestDelete();
    ForgetTrackedEffect(*player, info->handle);
    player->GetCurrentPart().objects.RemoveElement(info);
    return kEventResultDone;
}

// (character, wetness, rate = 1.0): the character is wet for `wetness` seconds at `rate` of its
// full height; a character without the wet component is given one.
uint8_t CMND_EV_SET_WATER_WET_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    if (command.argumentCount < 2) return kEventResultRefused;
    varo::CObject* model = EventCharaModelOf(GetContextPlayer(context), command);
    if (model == nullptr) return kEventResultRefused;
    const float rate = command.argumentCount >= 3 ? GetEventFloat(command, 3) : 1.0f;
    if (CCharaWaterWetComponent* wet = FindOrAddCharaWaterWetComponent(model))
        wet->SetWet(GetEventFloat(command, 2), rate);
    return kEventResultDone;
}

namespace event_effect_cmd_detail {

// The status name of argument 2 as its name hash (0 when absent or empty).
uint32_t EventStatusNameOf(const EventCommand& command) {
    const char* name = command.argumentCount >= 2 ? GetEventString(command, 2) : nullptr;
    return name != nullptr && name[0] != '\0' ? GetEventNameHash(command, 2) : 0u;
}

// (character, status name): the character's status component, made first with `create`, starts
// the visual; answers whether the character's model was found.
uint8_t StartEventStatusEffect(const varo::EventCommandRecord* record, varo::EventCommandContext* context, bool create) {
    const EventCommand& command = AsEventCommand(record);
    varo::CObject* model = EventCharaModelOf(GetContextPlayer(context), command);
    if (model == nullptr) return kEventResultRefused;
    if (CStatusEffComponent* status = FindOrAddStatusEffComponent(model, create))
        status->Start(nullptr, EventStatusNameOf(command), 0);
    return kEventResultDone;
}

}  // namespace event_effect_cmd_detail

uint8_t CMND_EV_REGIST_STATUS_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return StartEventStatusEffect(record, context, false);
}

uint8_t CMND_EV_REGIST_STATUS_EFFECT_EX(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return StartEventStatusEffect(record, context, true);
}

// (character, status name): the first running visual of that name on the character fades out.
uint8_t CMND_EV_ERASE_STATUS_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    varo::CObject* model = EventCharaModelOf(GetContextPlayer(context), command);
    if (model == nullptr) return kEventResultRefused;
    if (CStatusEffComponent* status = FindOrAddStatusEffComponent(model, false))
        status->StopByName(EventStatusNameOf(command));
    return kEventResultDone;
}

// ---- The field's point and chase effects, the projected shadow direction -----------------------

namespace event_effect_cmd_detail {

// (on): one bit of both map effect draw masks set or cleared.
uint8_t SetMapEffectDrawBit(const varo::EventCommandRecord* record, uint8_t bit) {
    const bool on = GetEventInt(AsEventCommand(record), 1) != 0;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        for (uint8_t& mask : world->GetSceneState().mapEffectDrawMasks)
            mask = static_cast<uint8_t>(on ? (mask | bit) : (mask & ~bit));
    }
    return kEventResultDone;
}

}  // namespace event_effect_cmd_detail

uint8_t CMND_EV_SET_DRAW_POINT_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    return SetMapEffectDrawBit(record, kMapEffectDrawPoint);
}

uint8_t CMND_EV_SET_DRAW_CHASE_EFFECT(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    return SetMapEffectDrawBit(record, kMapEffectDrawChase);
}

// (x, y, z, a, b, c): the projected shadow's direction, normalised, in the first three words of
// the shared effect block; a, b and c, when given, in the three values after the word that
// follows it. A zero (or not finite) direction has no direction to normalise: it is refused and
// the block keeps what it had.
uint8_t CMND_EV_SET_PROJ_EFF_LSPSM(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    if (command.argumentCount < 3) return kEventResultRefused;
    const float x = GetEventFloat(command, 1);
    const float y = GetEventFloat(command, 2);
    const float z = GetEventFloat(command, 3);
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0f) || !std::isfinite(length)) return kEventResultRefused;
    const float scale = 1.0f / length;
    SHARED_EFFECT_PARAMS& block = GetSharedEffectParams();
    const float dx = x * scale;
    std::memcpy(&block.header, &dx, sizeof dx);  // the first word carries a float here
    block.scale = y * scale;
    block.offset = z * scale;
    for (uint32_t i = 0; i < 3; ++i) {
        if (command.argumentCount >= 4 + i) block.mapTypeValues[i] = GetEventFloat(command, 4 + i);
    }
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
