// The message table of the menu and text code: the program's resource message queue under the
// names the start-up and teardown use. Only the low 16 bits of the configured slot count count
// (so 65536 makes no table); the queue is reachable whether or not it was made.
#pragma once

#include <cstdint>

namespace varo {

class ResMessageQueue;

inline constexpr int32_t kMessageTableDefaultSlots = 1280;  // "RES_MESSAGE_NUM" when absent

// Creates the table with the low 16 bits of `configuredSlots` in area 7 unless they are 0 or the
// table already exists. False only when a table was wanted and could not be made.
bool CreateMessageTable(uint32_t configuredSlots);
// The same with "RES_MESSAGE_NUM" from the system configuration.
bool CreateMessageTableFromConfig();
// Clears every slot (each drops its resource reference) and frees the table. Safe twice.
void ClearMessageTable();
// The published table (the program's queue).
ResMessageQueue& GetMessageTable();

}  // namespace varo
