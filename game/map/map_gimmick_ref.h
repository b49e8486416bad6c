// The binding of a field character to the map gimmick that holds it: while a gimmick takes the
// character into its action the character's record carries the held byte and the name hash of
// the object whose gimmick reference (CMapGimmickRef) names the gimmick's type. The field asks
// through this binding what kind of gimmick the player rides. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CMapGimmickRef;
struct MapObject;

// The character is held by the gimmick whose reference the object of `refObjectNameHash` carries
// (0 leaves the character unbound).
void BindMapObjectToGimmick(MapObject& character, uint32_t refObjectNameHash);
// The character is no longer held by a gimmick.
void ReleaseMapObjectGimmick(MapObject& character);

// The gimmick reference property of an object; null without one (or without an object).
CMapGimmickRef* FindMapGimmickRef(varo::CObject* object);
// Whether the reference's type name is `typeName`. The reference holds at most 8 characters, so a
// longer name matches a stored name that fills all 8 with its first 8.
bool IsGimmickRefType(const CMapGimmickRef& ref, const char* typeName);
// Whether the character is held by a gimmick of that type: its held byte is set, the object of
// its gimmick name hash is found in the object registry and that object's reference names the
// type. False when any link is missing.
bool IsMapObjectOnGimmickType(const MapObject& character, const char* typeName);

}  // namespace vesk
