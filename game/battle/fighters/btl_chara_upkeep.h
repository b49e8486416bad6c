// The character upkeep's share that follows a character's body each frame: whether its action
// holds it (down, or struck to the ground), what that does to its collision, and what the funya
// are told of it (they are drawn to a character that absorbs them or that can hold them within
// its absorb range, and let go of one that cannot hold them any more).
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
class CCharaAction;
struct BtlCharaWork;
struct MapObject;

// The funya message codes of the upkeep: engage the sender, be thrown off it, end the battle
// with it (the absorbed ones too).
inline constexpr uint32_t kBtlFunyaEngage = 10;
inline constexpr uint32_t kBtlFunyaThrowOff = 11;
inline constexpr uint32_t kBtlFunyaAbsorbEnd = 14;
// The battle's own messages: a party member was healed.
inline constexpr uint32_t kBtlFunyaHealed = 16;
// The bit of a character controller's filter that lets it stand in others' way.
inline constexpr uint32_t kBtlControllerBlockBit = 0x200;

// Held: the action runs (not suspended, not a script) in its down, down-out or ground-struck
// damage state.
bool IsBtlCharaActionHeld(const CCharaAction& action);
// The hold of one character: party-side characters (any of 0x0F) take part in the collision
// tests only while not down and alive; enemies and the controlled character keep the block bit
// of their controller's filter only while not held (the filter written on a change only). The
// character is funya-blocked while held, dead or dying.
void UpdateBtlCharaHold(BtlCharaWork& chara, MapObject* object);
// The status that, with a running command whose base record seals funya, keeps an enemy from
// holding them.
inline constexpr int32_t kBtlFunyaSealStatus = 29;
// The funya messages of one character and its absorb range (after UpdateBtlCharaHold). A
// `sealed` character is funya-blocked from after its messages on: its range falls back, and the
// later passes of the frame see it blocked.
void UpdateBtlCharaFunya(BtlCharaWork& chara, const MapObject* object, float dt, bool sealed = false);
// The funya on a character thrown off from just below its head (power 4, no element; `force`
// for a character that fell), and the news that a party member was healed; a full queue drops
// either.
void SendBtlFunyaThrowOff(const BtlCharaWork& chara, const MapObject* object, bool force);
void SendBtlFunyaHealed(const BtlCharaWork& chara);

// The battle block of a character's field object (MapObject::battle): made fresh when the
// character is added (its MP gauge segments from its parameter), its battle part cleared when it
// goes (nothing for a character without a live object).
void AttachBtlCharaObject(const BtlCharaWork& chara);
void DetachBtlCharaObject(const BtlCharaWork& chara);
// Each frame, before anything reads it, for an object that carries the block: who fights in it
// (parameter id, dead or dying, added statuses, absorbed funya) written, what the field tells of
// the body (down, hidden, awake, unable, command flags) taken onto the character, the state bits
// rebuilt from the FP mode its action parameters hold, and the MP gauge written.
void SyncBtlCharaObject(CBattleManager& manager, BtlCharaWork& chara, MapObject& object);
// The requests the field left in the block, taken once: the one-frame requests onto the
// character, the delete mark (movable and collidable again), the save and restore requests.
void TakeBtlCharaObjectRequests(BtlCharaWork& chara, MapObject& object);
// The segmented MP gauge of a character whose object's block has segments, written when enabled.
void UpdateBtlCharaMpGauge(const BtlCharaWork& chara, bool enabled);

}  // namespace vesk
