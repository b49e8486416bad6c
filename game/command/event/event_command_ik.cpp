// The event command that switches a cutscene character's ground IK: its model IK and its small-model
// waist IK, each when the character has one.
#include "engine/foundation/hash.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "game/command/event/event_chara_access.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_event {

// (character, on): a name or handle that is no live character answers 0; a character without a
// model is done with nothing changed.
uint8_t CMND_EV_SET_ENABLE_IK(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 1) return kEventResultRefused;
    const EvObjInfo* info = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    if (info == nullptr || info->kind != kEventObjectChara) return kEventResultRefused;
    CMapObjectManager* manager = GetMapObjectManager();
    const MapObject* character = manager != nullptr ? manager->FindMapObjectByHandle(info->target) : nullptr;
    if (character == nullptr) return kEventResultRefused;
    varo::CObject* object = character->HasModel() ? GetModelObject(character->model) : nullptr;
    if (object == nullptr) return kEventResultDone;
    SetEventCharaIk(*object, GetEventBool(command, 2) ? 0x3 : 0x0, 0x3);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
