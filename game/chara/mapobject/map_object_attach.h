// Attachments of field characters: a record hangs its model on a bone of another record's model
// (kind 0, by field object handle) or of a map entry's model (kind 1, by map entry index). An
// attach request (game/world/objects/map_object_attach_state.h) stays pending until both models exist; a
// target that is gone cancels it. A record that is rebuilt asks for its attachment again. Main
// thread only.
#pragma once

#include <cstdint>

#include "game/world/objects/map_object_attach_state.h"

namespace vesk {

struct MapObject;
class CMapObjectManager;
struct MapTables;
// The pending attachment of one record: made once the record's model and the target's model
// exist (the request then cleared); a stale target handle or a map entry index that names no
// map entry in use cancels it; otherwise it waits.
void ProcessMapObjectAttach(MapObject& object, CMapObjectManager& objects, MapTables& maps);

}  // namespace vesk
