// Private to the drop items: what the manager's passes read of the field (party members, their
// objects, the map kind, the ship) and the effects and item codes they use.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;

namespace drop_items_detail {

inline constexpr uint32_t kFieldPartySlots = 4;
// Horizontal speed of a drop thrown out.
inline constexpr float kThrowSpeed = 4.0f;
// Item sub-codes of the pick-ups (the byte after the battle-item kind '2').
inline constexpr uint8_t kPickUpKind = '2';
inline constexpr uint8_t kSubGreenSoul = 'x';
inline constexpr uint8_t kSubBlueSoul = 'y';
inline constexpr uint8_t kSubNiceBall = 'z';
inline constexpr uint8_t kSubGoldenBall = '{';
inline constexpr uint8_t kSubPinkSoul = '|';

// The field object of a live handle, or null.
MapObject* FindObject(uint32_t handle);
// The character's collision height and radius, or the fallback without character data.
float ObjectHeight(const MapObject& object, float fallback);
float ObjectRadius(const MapObject& object, float fallback);
// The object handle of field-party slot 0-3 (0: none) and the party leader's slot.
uint32_t PartyObject(uint32_t slot);
uint32_t LeaderSlot();
// The kind of the map the field shows (1 without play data).
uint8_t CurrentMapKind();
bool IsMapKind367(uint8_t kind);
bool IsFieldInBattleMode();
bool IsShipAboard();
// The sub-code of a pick-up item ('x' .. '|'), 0 for other items and unknown ids.
uint8_t ItemSubCode(uint32_t itemId);
// Uniform in [0, 1) from the game's random source.
float Random01();
// Plays the named effect at a position and renews it; its object handle, 0 when none started.
uint32_t PlayEffectAt(uint32_t effectHash, const varo::TVector3& position);
varo::CObject* EffectObject(uint32_t handle);
// Keeps the effect's loop running this frame; false when the effect is gone.
bool RenewEffect(uint32_t handle);
// Active: bit 0 set and bit 3 clear; visible: bit 2 set; each up the chain unless a root.
bool IsObjectActive(const varo::CObject* object);
bool IsObjectVisible(const varo::CObject* object);
float LengthSq(const varo::TVector3& a);

}  // namespace drop_items_detail
}  // namespace vesk
