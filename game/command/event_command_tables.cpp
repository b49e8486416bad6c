// The event command tables, expanded from their command lists: each array holds the list's
// commands with the compiler's CRC-32 of every name, put in ascending hash order by the exchange
// sort at compile time, so the tables are complete and sorted before any code runs.
#include "game/command/event_command_tables.h"

#include <array>

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/event_command_handlers.h"
#include "game/event/event_command_protocol.h"

namespace vesk {
namespace cmd_event {

// A command that is not built yet finishes at once.
static_assert(varo::kEventCommandFinished == 0);

constexpr auto kEntries1 =
    varo::MakeSortedEventCommandEntries(std::array<varo::EventCommandEntry, kEventCommandCount1>{{
#define EVENT_COMMAND(name, state) {varo::ConstCrc32(#name), name},
#include "game/command/event_command_table_1.def"
#undef EVENT_COMMAND
    }});
constexpr auto kEntries2 =
    varo::MakeSortedEventCommandEntries(std::array<varo::EventCommandEntry, kEventCommandCount2>{{
#define EVENT_COMMAND(name, state) {varo::ConstCrc32(#name), name},
#include "game/command/event_command_table_2.def"
#undef EVENT_COMMAND
    }});
static_assert(varo::EventCommandHashesAscend(kEntries1.data(), kEventCommandCount1));
static_assert(varo::EventCommandHashesAscend(kEntries2.data(), kEventCommandCount2));

}  // namespace cmd_event

const char* const kEventCommandNames1[kEventCommandCount1] = {
#define EVENT_COMMAND(name, state) #name,
#include "game/command/event_command_table_1.def"
#undef EVENT_COMMAND
};
const char* const kEventCommandNames2[kEventCommandCount2] = {
#define EVENT_COMMAND(name, state) #name,
#include "game/command/event_command_table_2.def"
#undef EVENT_COMMAND
};

constinit const varo::EventCommandTable gEventCommandTable1{cmd_event::kEntries1.data(), kEventCommandCount1,
                                                            nullptr};
constinit const varo::EventCommandTable gEventCommandTable2{cmd_event::kEntries2.data(), kEventCommandCount2,
                                                            nullptr};

namespace cmd_event {
// The runner reaches the tables through this link, in place before the main code runs.
constexpr EVENT_COMMAND_TABLES kInstalledTables{&gEventCommandTable1, &gEventCommandTable2};
const EventCommandTablesLink kTablesLink(kInstalledTables);
}  // namespace cmd_event

}  // namespace vesk
