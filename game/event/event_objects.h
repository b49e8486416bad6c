// Event objects: everything an event part acts on, registered by name in the part's list (160
// entries, keyed by the name's CRC-32): characters (field objects made for the event or taken from
// the field), maps and map objects, movies, funya gimmicks and event effects. An object's handle
// is its list slot | kind << 16 (0: none); commands name their targets by name or by handle, and a
// bad name, a duplicate, a full list or an unknown kind gives 0, which every command treats as no
// object. What a part registered is released when the player leaves the part: characters made for
// the event go, characters taken from the field get their saved state back, maps loaded for the
// event are unloaded. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/object/property/param_value.h"
#include "game/event/event_records.h"

namespace vesk {

class CEventPlayer;

enum EventObjectKind : uint32_t {
    kEventObjectChara = 1,  // target: a field object handle
    kEventObjectMap = 2,  // target: an index of the world's map table
    kEventObjectMovie = 3,  // target: a movie
    kEventObjectFunya = 4,  // target: a funya gimmick
    kEventObjectEffect = 5,  // target: an event effect
};

inline constexpr uint32_t kEventObjectCapacity = 160;
inline constexpr uint32_t kEventObjectNameSize = 64;
inline constexpr uint32_t kEventTrackedEffectCount = 12;
inline constexpr uint32_t kEventMeshHashCount = 8;

// The state of a character taken from the field, given back when the part ends.
struct EV_OBJ_SAVED_CHARA {
    float position[3] = {};
    float yaw = 0.0f;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    uint8_t positionSaved = 0;
    // Its movement switches (the ground bits and the action-enabled bit of the build flags' fourth
    // byte), which the event's ground and action commands change.
    uint8_t movementFlags = 0;
    uint8_t movementSaved = 0;
    // Its model's switches the event's commands change: the model IK and the small model's waist
    // IK (bits 0 and 1), the dynamic animation (bit 2) and the box culling (bit 3); bit 7: saved.
    uint8_t ikBits = 0;
    // Argument 4 of the take-over: the character is to keep the event's state when it ends.
    uint8_t keep = 0;
    // Its cloth's maximum-distance scale (the value the cloth eases to) when it had a cloth.
    float clothScale = 1.0f;
    uint8_t clothSaved = 0;
    // Its light flags (whether its light follows the map place it stands in).
    uint8_t lightFlags = 0;
    // Its two colour words and the two switches the take-over clears (kEventSavedNearCameraFade,
    // kEventSavedEncounter), for the part's end; `takenOver` once they are saved.
    uint32_t colourWords[2] = {};
    uint8_t clearedBits = 0;
    uint8_t takenOver = 0;
};
inline constexpr uint8_t kEventSavedNearCameraFade = 0x01;
inline constexpr uint8_t kEventSavedEncounter = 0x02;
inline constexpr uint8_t kEventSavedIkModel = 0x01;
inline constexpr uint8_t kEventSavedIkWaist = 0x02;
inline constexpr uint8_t kEventSavedDynamicAnime = 0x04;
inline constexpr uint8_t kEventSavedBoxCulling = 0x08;
inline constexpr uint8_t kEventSavedIkMark = 0x80;
// The movement switches an event may change on a character and gives back at its end.
inline constexpr uint8_t kEventSavedMovementBits = 0x01 | 0x04 | 0x08 | 0x10;

struct EvObjInfo {
    uint32_t handle = 0;  // slot | kind << 16
    uint32_t nameHash = 0;
    // Zero-filled; a name of exactly 64 characters has no terminator, so it is only ever read
    // bounded (strnlen(name, kEventObjectNameSize)), never as a plain C string.
    char name[kEventObjectNameSize] = {};
    uint32_t target = 0;
    uint32_t kind = 0;
    // Characters.
    uint8_t assigned = 0;  // taken from the field (0: made for the event)
    uint32_t actionSet = 0;
    uint32_t motionHandle = 0;
    uint32_t interestId = 0;
    uint32_t eyeOffsets[2] = {};
    uint32_t windLightAnime = 0;
    uint8_t windFlags = 0;
    uint8_t windApplied = 0;
    uint32_t motionSoundId = 0;
    uint8_t motionSoundDone = 0;
    uint32_t lightId = 0;  // the event character light applied to it (its entry's key)
    uint8_t lightApplied = 0;
    uint8_t omniShadowAdded = 0;  // the event gave its model a point-light shadow caster
    uint8_t clothScaled = 0;  // the event scaled its cloth's reach
    // The field walker (behaviour world entity) the event leads along way-points (0: none yet).
    uint32_t behaviorHandle = 0;
    // Made by the event: it moves by event actions; an effect object's file name hash (0: none).
    uint8_t actionMotion = 0;
    // An event item: its variant (the one its look part chose).
    uint8_t hasVariant = 0;
    uint32_t variant = 0;
    uint32_t effectFileHash = 0;
    // A character whose motions are numbered ("<motion><nn>") plays those of its number.
    uint8_t variantNumber = 0;
    uint8_t variantFlag = 0;
    EV_OBJ_SAVED_CHARA saved;
    uint8_t attached = 0;  // the event hung the character on a map or another character
    // Maps and map objects.
    uint8_t registered = 0;  // registered from the field (0: loaded for the event)
    uint32_t meshHashes[kEventMeshHashCount] = {};
    float activeRangePosition[3] = {};
    uint8_t activeRangePending = 0;
    uint8_t activeRangeDone = 0;
    uint8_t savedActive = 0;
    uint8_t savedActiveMark = 0;
    uint8_t savedClip = 0;
    uint8_t savedClipMark = 0;
    uint8_t savedCulling = 0;
    uint8_t savedCullingMark = 0;
    // A map block whose point lights the event fades: the fade value it had before (the key is
    // the block object's name hash, which is also the id its fade event answers to).
    float savedLight = 0.0f;
    uint8_t savedLightMark = 0;
    // Event effects (target: the effect's handle once played).
    uint8_t refresh = 0;  // attached: kept playing each frame through the tracked-effect slots
    uint32_t effectId = 0;
    uint32_t effectAttach[2] = {};  // the followed object's name hash and its bone's
    uint32_t effectStages[3] = {};  // the motions of the start, loop and end stages

    static constexpr auto kListKey = &EvObjInfo::nameHash;
};

using EventObjectList = EventRecordList<EvObjInfo, uint32_t>;

inline constexpr uint32_t MakeEventObjectHandle(uint32_t slot, uint32_t kind) {
    return (slot & 0xFFFFu) | (kind << 16);
}

// Registers the name in the current part's list: the handle, or 0 (no player, a name of more
// than 64 characters or empty, a kind outside 1..5, a name already there, a full list). Kinds 1
// and 2 keep `extra` (the character's assigned mark, the map's registered mark).
uint32_t RegisterEventObject(CEventPlayer& player, const char* name, uint32_t kind, uint32_t target, uint8_t extra);
// A text argument looked up by name in the current part (0 when absent or empty); an integer
// (types 0 and 1, an array by its first element) is the handle itself; anything else 0.
uint32_t ResolveEventObject(const CEventPlayer& player, const varo::ParamValue& argument);
// The record of the handle in the current part: null for 0, a slot beyond the list or a free slot.
EvObjInfo* GetEventObject(CEventPlayer& player, uint32_t handle);
EvObjInfo* FindEventObjectByKey(CEventPlayer& player, uint32_t nameHash);

namespace EventObjects {
// Empties the part's object list and its motion reservations.
void ClearPart(CEventPlayer& player, uint32_t part);
// True while an object of the current part is still being built (the first busy one ends the
// walk), while the event camera animation loads, or while one of the event's sounds still starts.
bool IsBuilding(CEventPlayer& player);
// The named map event through the map controller: to the map of "ActiveScnMap" unless the part
// plays on an event map (or when forced), and to the map of "EvMap_OnSetup" when it does (or when
// forced). The result of the last send.
uint8_t SendToMaps(CEventPlayer& player, uint32_t eventHash, void** args, uint32_t count, bool force);
// The cut's reset of every live character of the current part.
void ResetCharacters(CEventPlayer& player);
// Everything the part registered given back.
void Release(CEventPlayer& player, uint32_t part);
// Enters the handle into the current part's tracked-effect slots; false when all twelve are taken.
bool TrackEffect(CEventPlayer& player, uint32_t handle);
// Each frame: the tracked effects of the current part with their refresh mark keep playing.
void RefreshTrackedEffects(CEventPlayer& player);
// Each frame: the interest objects of the current part's live characters follow them.
void FollowInterestObjects(CEventPlayer& player);
}  // namespace EventObjects

}  // namespace vesk
