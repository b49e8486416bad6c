// The handlers of the game's numbered sequence commands, declared from the main and battle command
// lists: each is named after its command, and a NotBuilt one is the shared handler that answers "not
// handled" (kSeqCommandNotHandled: the player clears the line's result). Its subsystem builds it in
// the file of its family and marks its line Built.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/foundation/seq/seq_program.h"

namespace vesk::seq_cmd {

// What a handler returns: 1 when its result stands, 0 when the player must clear it.
inline constexpr int32_t kSeqCommandDone = 1;
inline constexpr int32_t kSeqCommandNotHandled = 0;

#define SEQ_COMMAND(id, name, state) VARO_DECLARE_HANDLER(varo::SequenceCommandFn, name, state)
#include "game/command/sequence/battle_seq_commands.def"
#include "game/command/sequence/main_seq_commands.def"
#undef SEQ_COMMAND

}  // namespace vesk::seq_cmd
