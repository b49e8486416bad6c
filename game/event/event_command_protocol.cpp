// The event command tables' installation, lookup and dispatch, and the part's frame rate.
#include "game/event/event_command_protocol.h"

#include "game/event/event_player.h"

namespace vesk {

namespace {
// Starts as a constant null before any constructor runs, so an EventCommandTablesLink in another
// module can set it in any start-up order. Only the address is kept, so the tables must outlive
// their use.
const EVENT_COMMAND_TABLES* g_tables = nullptr;

uint8_t Dispatch(const varo::EventCommandTable* table, const EventCommand& command, EventTrack* track, uint8_t skip) {
    if (table == nullptr) return kEventResultUnknown;
    const varo::EventCommandHandler handler = FindEventCommandHandler(command.NameHash(), *table);
    if (handler == nullptr) return kEventResultUnknown;
    varo::EventCommandContext context{GetEventPlayer(), track, skip};
    // The head is the command's first member, which lets AsEventCommand get back the whole record.
    // The context lives only for this call, so a handler must not keep its address.
    return handler(&command.head, &context);
}
}  // namespace

const EVENT_COMMAND_TABLES* GetEventCommandTables() {
    return g_tables;
}

EventCommandTablesLink::EventCommandTablesLink(const EVENT_COMMAND_TABLES& tables) {
    g_tables = &tables;
}

varo::EventCommandHandler FindEventCommandHandler(uint32_t nameHash, const varo::EventCommandTable& table) {
    // Signed on purpose of the empty table: a count of 0 gives hi = -1 and the loop never runs.
    int32_t hi = static_cast<int32_t>(table.count) - 1;
    if (table.entries == nullptr) return table.defaultHandler;
    int32_t lo = 0;
    while (hi >= lo) {
        const int32_t mid = lo + ((hi - lo) >> 1);
        const uint32_t h = table.entries[mid].nameHash;
        if (h == nameHash) return table.entries[mid].handler;
        if (nameHash < h) {
            // With five entries and a key below them all, mid goes 2, then 0, and the search ends
            // here.
            if (mid < 1) break;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return table.defaultHandler;
}

uint8_t DispatchEventCommand1(const EventCommand& command, EventTrack* track, uint8_t skip) {
    return Dispatch(g_tables != nullptr ? g_tables->first : nullptr, command, track, skip);
}

uint8_t DispatchEventCommand2(const EventCommand& command, EventTrack* track, uint8_t skip) {
    return Dispatch(g_tables != nullptr ? g_tables->second : nullptr, command, track, skip);
}

uint8_t DispatchEventCommands(const EventCommand& command, EventTrack* track, uint8_t skip) {
    const uint8_t result = DispatchEventCommand1(command, track, skip);
    // Any other answer ends the dispatch, refused and wait included, so the second table never
    // sees a command the first one took.
    if (result != kEventResultUnknown) return result;
    return DispatchEventCommand2(command, track, skip);
}

float GetEventFrameRate(const CEventPlayer* player) {
    return player != nullptr && player->GetEnvironmentKind() == 1 ? 30.0f : 60.0f;
}

}  // namespace vesk
