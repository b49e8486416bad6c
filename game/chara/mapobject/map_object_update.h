// The per-frame update of the field's characters: each built record of the object table is kept
// in step with its model object (visibility, a pending warp, position and scale requests, a move
// request, look-at and move commands, the component switches, emotions for its facial component,
// the alpha fade the scenes and its custom parameters ask for with the near-camera hiding, the
// display bits), then its pending attachment is made and its map actor follows it. Every pending byte of a record is consumed
// once; a stale model, a missing component or a missing actor makes that part a no-op. The
// update keeps no state of its own but the NPC hook slot below. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct MapObject;
class CMapObjectManager;
struct MapTables;

// What one frame's character update is given: the step's frame time and the camera's view
// matrix (the identity without a camera).
struct MAP_OBJECT_FRAME {
    float dt = 0.0f;
    varo::TMatrix44 camera;
    bool cameraHide = false;  // the global switch that turns the near-camera hiding off
};

// One record's frame (see the file comment). The model object follows the record's three
// apply bits: bit 0 while it is wanted visible, bits 1 and 2 while it is also drawn.
void UpdateMapObject(MapObject& object, const MAP_OBJECT_FRAME& frame);

// A step run on the record of each NPC (drive.isNpc) once a frame, after its update has taken its
// move, look-at and command requests; none is installed as the program starts, and null removes
// one. The slot is the only state the update keeps.
using MapObjectNpcHook = void (*)(MapObject& object);
void SetMapObjectNpcPostUpdateHook(MapObjectNpcHook hook);
MapObjectNpcHook GetMapObjectNpcPostUpdateHook();

// Copies the model object's transform back into the record (the record's position leads instead
// while its state bit 6 is set). With the record's wall check on, a way from its last valid
// position that a wall blocks keeps the record where it was and calls its wall callback.
void SyncMapObjectTransform(MapObject& object, const MAP_OBJECT_FRAME& frame);
// The sync of every built record; the field's light step runs it before it reads positions.
void SyncFieldCharacterTransforms(CMapObjectManager& objects, const MAP_OBJECT_FRAME& frame);

// The matrix-cache point a look-at follows on the field character of `objectHandle`: the node
// `name` of its model ("HEAD" when 0), 0 when the character or the node is not there.
uint32_t FindCharaLookAtPoint(uint32_t objectHandle, uint32_t name);

// The frame of the field's characters: the frame context from the camera, then for every record
// in use its update, its pending attachment and its map actor's position. False without a world.
bool UpdateFieldCharacters(float dt);
void UpdateFieldCharacters(CMapObjectManager& objects, MapTables& maps, const MAP_OBJECT_FRAME& frame);

}  // namespace vesk
