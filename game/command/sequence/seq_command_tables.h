// The game's numbered sequence command tables: `MainSeqCommands` (263 commands, 2000 to 19900)
// and `BattleSeqCommands` (7 commands, 30000 to 30201). Each entry array is constant data put in
// ascending signed-id order by the exchange sort at compile time, so it is sorted before any code
// runs; a table is a link of the sequence player's command chain once its set-up has run.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_context.h"

namespace vesk {

inline constexpr uint32_t kMainSeqCommandCount = 263;
inline constexpr uint32_t kBattleSeqCommandCount = 7;

// The sorted entry arrays and their lists ({entries, count, no fallback handler}).
const varo::SequenceCommandEntry* GetMainSeqCommandEntries();
const varo::SequenceCommandEntry* GetBattleSeqCommandEntries();
const varo::SequenceCommandTable& GetMainSeqCommandList();
const varo::SequenceCommandTable& GetBattleSeqCommandList();

// Sets the main table's list and id range and clears its next link (once, when the main scene
// initialises).
void SetupMainSeqCommands();
// The main table: the head of the chain every sequence resource is bound against. Not set up
// (no list, range all ones, no next) until SetupMainSeqCommands.
varo::SequenceCommandLink& GetMainSeqCommands();
// The same for the battle table, whose next link is `next` (null allowed).
void SetupBattleSeqCommands(varo::SequenceCommandLink* next);
varo::SequenceCommandLink& GetBattleSeqCommands();
// Returns both tables to the not-set-up state (process exit).
void ResetSeqCommandTables();

// Bisection of a signed-id entry array (the engine's lookup): the handler of `id`, or `fallback`
// when no entry has it.
using varo::FindSeqCommand;

}  // namespace vesk
