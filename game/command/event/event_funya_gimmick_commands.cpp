// The event commands that put a funya act on a layout point and play it. The act's handle (its
// list position + 1) is kept as the target of an event object of kind 4, by which the play
// command finds it again. Neither stops the event: a missing manager, point or object does nothing.
#include <cmath>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/command/event/event_command_handlers.h"
#include "game/data/maps/map_config.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/save/access/area_path_queries.h"

namespace vesk::cmd_event {
namespace funya_gimmick_cmd_detail {

constexpr uint32_t kFunyaGimmickObjectKind = 4;
constexpr uint16_t kEventFunyaCount = 10;
constexpr float kDefaultJitter = 0.6f;

// A text argument by its CRC-32, anything else as an integer.
uint32_t HashOrInt(const EventCommand& command, uint32_t k) {
    return GetEventString(command, k) != nullptr ? GetEventNameHash(command, k)
                                                 : static_cast<uint32_t>(GetEventInt(command, k));
}

CMapGimmickFunyaController* FunyaController() {
    CMapGimmickFunyaController& controller = GetMapGimmickManager().funya;
    return controller.GetActions().IsCreated() ? &controller : nullptr;
}

}  // namespace funya_gimmick_cmd_detail

using namespace funya_gimmick_cmd_detail;

// (object name, funya name, layout point, value B, value A, radius): ten small funya appear
// around a point 2 ahead of the layout point and 2 above it and fly into the point.
uint8_t CMND_EV_REGIST_FUNYA_GIMMICK(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMapGimmickFunyaController* controller = FunyaController();
    CEventPlayer* player = GetContextPlayer(context);
    if (controller == nullptr) return kEventResultDone;
    const uint32_t pointHash = GetEventNameHash(command, 3);
    const LayoutPoint* point = FindLayoutGroup(pointHash);
    if (point == nullptr) point = FindLayoutPoint(pointHash);
    if (point == nullptr) return kEventResultDone;
    CMapGimmickFunyaController::MAP_GIM_FUNYA_INFO action;
    action.id = pointHash;
    action.target = varo::TVector4(point->x, point->y, point->z, 0.0f);
    action.origin = varo::TVector4(point->x + 2.0f * std::sin(point->yaw), point->y + 2.0f,
                                   point->z + 2.0f * std::cos(point->yaw), 0.0f);
    action.minDistance = 0.5f;
    action.maxDistance = 1.5f;
    const float radius = GetEventFloat(command, 6);
    action.heightJitter = radius != 0.0f ? radius : kDefaultJitter;
    action.charaId = GetEventNameHash(command, 2);
    action.count = kEventFunyaCount;
    action.delayStep = 0.2f;
    action.endEffectId = HashOrInt(command, 5);
    action.absorbEffectId = HashOrInt(command, 4);
    action.smallKind = 1;
    const uint32_t handle = controller->AddFunyaAction(action);
    const char* name = GetEventString(command, 1);
    if (player != nullptr && name != nullptr && handle != 0) {
        RegisterEventObject(*player, name, kFunyaGimmickObjectKind, handle, 0);
    }
    return kEventResultDone;
}

// (object): the act the object keeps is played.
uint8_t CMND_EV_PLAY_FUNYA_GIMMICK(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMapGimmickFunyaController* controller = FunyaController();
    CEventPlayer* player = GetContextPlayer(context);
    if (controller == nullptr || player == nullptr || command.argumentCount < 1) return kEventResultDone;
    const EvObjInfo* object = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (object != nullptr && object->target != 0) controller->PlayFunyaAction(object->target - 1);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
