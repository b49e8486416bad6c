// Attachments of field characters: a record hangs its model on a bone of another record's model
// (kind 0, by field object handle) or of a map entry's model (kind 1, by map entry index). An
// attach request stays pending until both models exist; a target that is gone cancels it. A
// record that is rebuilt asks for its attachment again. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MapObject;
class CMapObjectManager;
struct MapTables;

inline constexpr uint8_t kMapObjectAttachToObject = 0;
inline constexpr uint8_t kMapObjectAttachToMap = 1;
inline constexpr uint32_t kMapObjectAttachNoMap = 0xFFFFFFFFu;

// Kind 0 with a target handle, or kind 1 with a map entry index; never for other kinds.
bool IsMapObjectAttached(const MapObject& object);
// Takes the model off its parent when attached; then no target, no bone, nothing pending, its
// own visibility switch off and kind 0.
void DetachMapObject(MapObject& object);
// Asks for the model to hang on the map entry's model at the bone (pending as given); a record
// that was attached is detached first.
void AttachMapObjectToMap(MapObject& object, uint32_t mapIndex, uint32_t boneHash, bool pending);
// The pending attachment of one record: made once the record's model and the target's model
// exist (the request then cleared); a stale target handle or a map entry index that names no
// map entry in use cancels it; otherwise it waits.
void ProcessMapObjectAttach(MapObject& object, CMapObjectManager& objects, MapTables& maps);

}  // namespace vesk
