// The battle AI tables of single characters: each is read from
// "common/battle/ai/<AI name>_ai.cfg.bin" through the file layer into a table of its own in
// memory area 14, against the common table of the "BattleAI" root slot (conditions, command
// templates and move definitions the file refers to). The battle AI keeps such a table while the
// character fights and gives it back with ReleaseCharaBattleAI. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/battle/battle_ai_table.h"

namespace vesk {

inline constexpr uint8_t kCharaBattleAIArea = 14;

// "common/battle/ai/<name>_ai.cfg.bin" into `out`. False, `out` untouched, for a null or empty
// name, a name holding a path separator, a drive colon or a control character (it would name a
// file outside the folder), or a path that does not fit `capacity` or a file request.
bool BuildCharaBattleAIPath(char* out, uint32_t capacity, const char* aiName);

// Makes a table in area 14 and starts reading the character's file into it; the file layer's
// frames finish the load (IsCharaBattleAIPending answers false then, and the table is loaded
// when the file was read and held entries). Null, nothing kept, when the name is refused, the
// area has no room, or the request could not be made (also while the same file is being read for
// another table).
GDSBattleAI* RequestCharaBattleAI(const char* aiName);
// Whether the table's file is still being read.
bool IsCharaBattleAIPending(const GDSBattleAI* table);
// Releases the table's records and gives the table back to area 14. False, nothing done, for a
// null table or one whose file is still being read (release it after the read ended).
bool ReleaseCharaBattleAI(GDSBattleAI* table);

}  // namespace vesk
