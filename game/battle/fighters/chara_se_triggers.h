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
// Battle events of a character: the leader is hit (the value is the damage), a party member falls
// (the leader speaks; the value is the fallen member's character id).
inline constexpr uint32_t kCharaSeLeaderHit = 9;
inline constexpr uint32_t kCharaSePartyDeath = 10;

// True when a sound was started.
bool PlayCharaSeTrigger(uint32_t eventKind, uint32_t charaId, uint32_t value, bool inBattle);

struct BtlCharaWork;
// The switch of the battle characters' own sound triggers (on by default).
bool& BtlCharaSeTriggersOn();
// A blow of `damage` about to be taken by a battle character: the leader-hit trigger when it is
// the party leader. Ask before the HP is lowered (the hurt line is measured from the HP before).
bool PlayBtlCharaHpDamageSe(const BtlCharaWork& target, uint32_t damage);
// A party member fallen in battle: the leader's party-death trigger for it.
bool PlayBtlCharaDeathSe(const BtlCharaWork& fallen);

}  // namespace vesk
