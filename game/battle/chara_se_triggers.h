// Character sound triggers: game code reports an event (a battle starts, the leader is hurt, an
// item is used ...) and the first matching trigger of "CharaSeTriggerConfig" may play one of its
// sound entries: with its chance, among the entries of the highest priority whose conditions hold
// and whose required battle character is on the field, chosen by weight. In battle the event
// speaks for the party leader. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Event kinds the scenes report: a battle starts, the party escapes, the game is over (a game-over
// request or the party's defeat).
inline constexpr uint32_t kCharaSeBattleStart = 3;
inline constexpr uint32_t kCharaSeEscape = 4;
inline constexpr uint32_t kCharaSeGameOver = 8;

// True when a sound was started.
bool PlayCharaSeTrigger(uint32_t eventKind, uint32_t charaId, uint32_t value, bool inBattle);

}  // namespace vesk
