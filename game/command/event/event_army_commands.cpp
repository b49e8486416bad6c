// The event commands that reach the running army battle.
#include <cstdint>

#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_mission_groups.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command.h"

namespace vesk::cmd_event {

// (gimmick name, number): the army gimmick of the name is switched on (a number not 0: a gate
// closes) or off. A name given as a number is taken as the id itself.
uint8_t CMND_EV_ARMY_GIMMIC_RUN(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || command.argumentCount < 2) return kEventResultDone;
    uint32_t id = GetEventNameHash(command, 1);
    if (id == 0) id = static_cast<uint32_t>(GetEventInt(command, 1));
    SetArmyGimmickActive(*data, id, GetEventInt(command, 2) != 0 ? 1 : 0, 0);
    return kEventResultDone;
}

// (unit name, draw, own): the forces of the name (or, with own set, the player's own group) are
// shown or hidden. Without a battle it does nothing.
uint8_t CMND_EV_ARMY_UNIT_DRAW_SET(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return kEventResultDone;
    const bool own = GetEventInt(command, 3) != 0;
    const uint32_t id = own ? 0 : GetEventNameHash(command, 1);
    SetArmyGroupDrawn(*data, id, GetEventInt(command, 2) != 0, own, kArmyGroupDepth);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event
