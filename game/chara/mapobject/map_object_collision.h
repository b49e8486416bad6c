// The field character's body: the character parameters every built character carries and the
// collision body (CCharaCollision) of the characters that walk the field. The record's position
// is the wanted position: each frame the character update hands it to the model object, the
// collision component turns it into a controller move, and after the move the record takes what
// the body changed (wanted to resolved, and a platform's turn) on top of whatever was asked of it
// since, so no request written between the two is lost. A record without a body keeps its
// position as written.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;
class CCharaCollision;

// What the builder gives a record's collision body: made at all (the character controller),
// enabled, the spawn ground snap, gravity, and the collision mask word.
struct MAP_OBJECT_BODY_FLAGS {
    uint8_t collision = 0;
    uint8_t enabled = 0;
    uint8_t snap = 0;
    uint8_t gravity = 0;
    uint32_t mask = 0;
};

// The record kinds that walk the field (party members and field enemies) get a body; it is
// enabled while the record's collision switch (kMapObjectCollision) is on, snaps to the ground
// at its spawn point when the creation's third flag byte has bit 2, and falls only when that byte
// has bit 3 (so a character placed where no ground is stays where it is put). Everything else
// gets no body.
MAP_OBJECT_BODY_FLAGS GetMapObjectBodyFlags(const MapObject& object);
// The builder's component step: the character parameters (kept when present, the character id
// stored), then for a walking character its outline fade (CCharaAlphaState) and its collision
// body: its controller, filter, enable, always-move, the warp to the record's position and the
// ground snap.
void AddMapObjectBody(MapObject& object, varo::CObject* engineObject);
// The record's body with a controller, or null.
CCharaCollision* FindMapObjectBody(const MapObject& object);
// The character update's hand-over: the body follows the record's collision switch, and the
// record's position and yaw are where the body goes next (a placement warps it there).
void PlaceMapObjectBody(MapObject& object, varo::CObject* engineObject, bool warp);
// After the bodies moved: every built record with a body takes the body's change of position and
// yaw since the hand-over.
void TakeMapObjectBodyPositions();
// The movement component moved a character's model object: its record takes the move (the body
// then resolves the wanted position from there).
void TakeMapObjectMovedPosition(varo::CObject* owner, const varo::TVector3& move);

}  // namespace vesk
