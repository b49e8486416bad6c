// Gimmick references: when a gimmick takes a character into its action (a lift, a crane, a
// floating platform) the character's object carries a CMapGimmickRef that runs the gimmick type's
// reference functions for it, one after the other in a slot of the map gimmick manager's script
// pool, and probes the ground under it. While a reference executes, the character's field record
// carries the held byte and the name hash of the object whose reference names the gimmick's type;
// the field asks through this binding what kind of gimmick the player rides. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CMapGimmickRef;
struct MapGimmickManager;
struct MapObject;

// The character is held by the gimmick whose reference the object of `refObjectNameHash` carries
// (0 leaves the character unbound).
void BindMapObjectToGimmick(MapObject& character, uint32_t refObjectNameHash);
// The character is no longer held by a gimmick.
void ReleaseMapObjectGimmick(MapObject& character);

// The engine object of a field character: its built model's object, else the registry's object of
// the record's name; null when neither exists.
varo::CObject* FindMapObjectCharaObject(const MapObject& record);
// The gimmick reference property of an object; null without one (or without an object).
CMapGimmickRef* FindMapGimmickRef(varo::CObject* object);
// The object's reference, made when it has none; null without an object or when none can be made.
CMapGimmickRef* FindOrAddMapGimmickRef(varo::CObject* object);
// Whether the reference's type name is `typeName`. The reference holds at most 8 characters, so a
// longer name matches a stored name that fills all 8 with its first 8.
bool IsGimmickRefType(const CMapGimmickRef& ref, const char* typeName);
// Whether the character is held by a gimmick of that type: its held byte is set, the object of
// its gimmick name hash is found in the object registry and that object's reference names the
// type. False when any link is missing.
bool IsMapObjectOnGimmickType(const MapObject& character, const char* typeName);

// Attaches the character (its map object handle and its object) to the action of the gimmick
// object: the reference is found or made on the character's object and, unless it executes
// already, takes the gimmick object's type, handle and the manager's pool and starts executing,
// from its "InitRef" or (start in action) directly at its end.
void AttachMapGimmickRef(MapGimmickManager& manager, uint32_t charaHandle, varo::CObject* charaObject,
                         varo::CObject* gimmickObject, bool startInAction);
// The same for the listed gimmick of `gimmickId` (its name is the type; no gimmick object).
// Nothing when the reference or the gimmick is missing or the reference executes.
void AttachMapGimmickRefById(MapGimmickManager& manager, uint32_t charaHandle, varo::CObject* charaObject,
                             uint32_t gimmickId, bool startInAction);
// The type name (the first 8 characters are kept); nothing for a null name.
void SetGimmickRefTypeName(CMapGimmickRef& ref, const char* name);
// Names `function` on the reference's slot while that slot is still its own, else starts it in a
// new slot (the old one asked to be released); with `releaseAfter` the slot is asked to go once
// the function returns. The slot number (0 when nothing could be started).
uint32_t RunGimmickRefFunction(CMapGimmickRef& ref, const char* function, bool releaseAfter);
// The reference's slot is running a function of its own.
bool IsGimmickRefSlotBusy(const CMapGimmickRef& ref);
// The per-frame step (the manager's update): the ground probe, then, while executing, the
// character's record marked as held and the next reference function once the slot is free; at the
// end the reference stops executing and the character is let go.
void StepGimmickRef(CMapGimmickRef& ref);
// A character a gimmick lets go of gets its body collision back (enabled, with the field's
// character-controller filter and a warp to its owner when the filter changes) and its
// non-animated movers switched off. Those components are the characters', above the map: they
// answer through a seam (game/system/seam.h); without an answer the components stay as they are.
class IGimmickCharaRelease {
public:
    // The body switched on with the field's filter (moved to the object when the filter had to
    // change); a record with a body also asks its update for a collision reset.
    virtual void RestoreBody(MapObject& record, varo::CObject* object, uint32_t fieldFilter) const = 0;
    virtual void StopMovers(varo::CObject* object) const = 0;
    // The record's move control switched on again (a gimmick may have switched it off).
    virtual void EnableMoveControl(MapObject& record) const = 0;

protected:
    ~IGimmickCharaRelease() = default;
};

// The battle's side of letting a character go: the battle character of the map object loses the
// no-damage mark a gimmick gave it. Answered by the battle; without an answer nothing changes.
class IGimmickBattleRelease {
public:
    virtual void ClearGimmickMark(uint32_t mapObjectHandle) const = 0;

protected:
    ~IGimmickBattleRelease() = default;
};

// Gives the character back: its arguments become 0, and when the character still exists its
// record is let go (its take-over control given back), its body switched on again with the
// field's filter, its move control on, its battle character's no-damage mark off, its
// acceleration and null-animation mover stopped and its bone offsets removed; "FinalizeRef" runs
// and the reference stops executing.
void FinalizeGimmickRef(CMapGimmickRef& ref);
// Every reference, oldest first: the map's exit gives every character back.
void FinalizeAllGimmickRefs();

}  // namespace vesk
