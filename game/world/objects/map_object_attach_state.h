// The attachment state of a field object record: whether it hangs (or is to hang) on another
// record's model at a bone (kind 0, by field object handle) or on a map entry's model (kind 1, by
// map entry index). These set the record's request; the field's character step makes the attach
// once both models exist. Every new attachment first ends the one the record had. Main thread
// only.
#pragma once

#include <cstdint>

#include "game/world/objects/map_object.h"

namespace vesk {

inline constexpr uint8_t kMapObjectAttachToObject = 0;
inline constexpr uint8_t kMapObjectAttachToMap = 1;
inline constexpr uint32_t kMapObjectAttachNoMap = 0xFFFFFFFFu;

// Kind 0 with a target handle, or kind 1 with a map entry index; never for other kinds. Inline:
// the field's frame asks it of every record several times.
inline bool IsMapObjectAttached(const MapObject& object) {
    if (object.attachKind == kMapObjectAttachToObject) return object.attachParent != 0;
    if (object.attachKind == kMapObjectAttachToMap) return object.attachParent != kMapObjectAttachNoMap;
    return false;
}
// Takes the model off its parent when attached; then no target, no bone, nothing pending, its
// own visibility switch off and kind 0.
void DetachMapObject(MapObject& object);
// Asks for the model to hang on the record of `target` (a field object handle) at the bone; a
// record that was attached is detached first. Pending only for a target handle other than 0.
void AttachMapObjectTo(MapObject& object, uint32_t target, uint32_t boneHash);
// Asks for the model to hang on the map entry's model at the bone (pending as given): the map
// piece the character's map actor stands on, by its entry index; a record that was attached is
// detached first.
void AttachMapObjectToActor(MapObject& object, uint32_t mapIndex, uint32_t boneHash, bool pending);

}  // namespace vesk
