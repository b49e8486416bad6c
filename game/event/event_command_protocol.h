// The event command protocol: how a command record reaches its handler. Two tables exist, sorted
// by hash before the program starts; the module that holds them installs them here once (the
// event code below it never names their handlers). A command goes to the first table, and to the
// second when the first answers 255 ("not mine"); each handler gets the context {the event
// player, the track that runs it (may be null), skip flag}. With no tables installed every command
// answers 255 and the runner passes over it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"
#include "game/event/event_command.h"

namespace vesk {

class CEventPlayer;
class EventTrack;

struct EVENT_COMMAND_TABLES {
    const varo::EventCommandTable* first = nullptr;  // the 87 commands of the first table
    const varo::EventCommandTable* second = nullptr;  // the 92 commands of the second
};

// The installed tables (null before their module installed them).
const EVENT_COMMAND_TABLES* GetEventCommandTables();

// The installer the tables' module defines one static instance of, so the tables are in place
// before the main code runs in every program.
class EventCommandTablesLink {
public:
    explicit EventCommandTablesLink(const EVENT_COMMAND_TABLES& tables);
    EventCommandTablesLink(const EventCommandTablesLink&) = delete;
    EventCommandTablesLink& operator=(const EventCommandTablesLink&) = delete;
};

// The handler of the hash (bisection over the sorted entries: the middle is lo + (hi - lo) / 2,
// and the search stops without a match once a smaller key meets the first entry), else the
// table's default handler (null: none).
varo::EventCommandHandler FindEventCommandHandler(uint32_t nameHash, const varo::EventCommandTable& table);

// One table: the handler's result, or 255 when the table does not hold the command.
uint8_t DispatchEventCommand1(const EventCommand& command, EventTrack* track, uint8_t skip);
uint8_t DispatchEventCommand2(const EventCommand& command, EventTrack* track, uint8_t skip);
// Both, as the track runs a command: the first, then the second when the first answers 255.
uint8_t DispatchEventCommands(const EventCommand& command, EventTrack* track, uint8_t skip);

// What a handler is given, typed.
inline CEventPlayer* GetContextPlayer(const varo::EventCommandContext* context) {
    return context != nullptr ? static_cast<CEventPlayer*>(context->player) : nullptr;
}
inline EventTrack* GetContextTrack(const varo::EventCommandContext* context) {
    return context != nullptr ? static_cast<EventTrack*>(context->track) : nullptr;
}

// The part's authored rate: 30 when the current part's environment kind is 1, else 60 (also
// without a player, a part or an environment).
float GetEventFrameRate(const CEventPlayer* player);

}  // namespace vesk
