// What the field party's files share: the party part, the world map's kind and the display rule
// of map kinds, the live object of a member, and the push of a follower's point out of walls.
// Defined with the world's party (field_party.cpp); used by the field's party code as well.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
class CGDDPartyStatus;
struct MapObject;
struct PartyMemberWork;
struct PARTY_CHARA_INFO_P;

namespace field_party_detail {

// The game data's party part, or null without game data.
CGDDPartyStatus* Party();
uint8_t WorldMapKind(const CScnGameWorld& world);
// Maps of kind 2, 3, 4 and 8: nobody is controlled and the whole party is shown.
bool IsFieldMapKind(uint8_t kind);
// Maps of kind 3, 6 and 7: no battle characters, the map-kind flag of a member's object set.
bool IsMapKindOf367(uint8_t kind);
// The live field object of a member entry, or null.
MapObject* MemberObject(CScnGameWorld& world, const PartyMemberWork& work);
// The collision radius of a character: its collision record's, else `fallback`.
float CollisionRadius(const MapObject& object, float fallback);
// The point moved back along the line from `from` so that a sphere of `radius` sent from there
// stops short of the first wall (ground and wall surfaces); unchanged when the line is free.
varo::TVector3 PushOutOfWalls(const varo::TVector3& from, const varo::TVector3& point, float radius);
// The member whose field object is `objectHandle`, with its record (null when it has none).
PartyMemberWork* FindMemberOfObject(uint32_t objectHandle, PARTY_CHARA_INFO_P** record);

}  // namespace field_party_detail
}  // namespace vesk
