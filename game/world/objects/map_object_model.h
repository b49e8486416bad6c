// The model side of a field object record: releasing what the character builder made for it
// (its model through the model controller, its part and resource slots) so that the record can
// be reset or loaded again, the reloads a changed character asks of the builder, and whether a
// record is still loading. Main thread only.
#pragma once

namespace vesk {

struct MapObject;

// Undoes what the character builder made, in order: no build step and load state 0, the action
// references dropped, the part and extra files let go of (their slots emptied), the map actor,
// the part-collision registration and the always-effect slot freed, the custom parameter set
// deleted, the model's release queued and the component pointers cleared. A record without a
// model only loses its slots and registrations.
void ReleaseMapObjectModel(MapObject& object);
// Registers the character's map actor as its model is made (a record whose build flags keep it
// off the map actors gets none) and places it where the record stands; an actor it still had
// goes first. A full actor table leaves it without one (-1). Removing frees it and leaves -1.
void AddMapObjectActor(MapObject& object);
void RemoveMapObjectActor(MapObject& object);
// Asks for the record's model to be built again (load state 1), releasing the model first when a
// build was under way or done (state 2, 3 or 4).
void UnloadMapObject(MapObject& object);
// Asks the character builder to reload the character's changed part models, or its effect event
// files, at its next step (a building record loads them when its model is requested; a built one
// at its next frame of loads).
void LoadMapObjectParts(MapObject& object);
void LoadMapObjectEffectFiles(MapObject& object);
// Drops the record's pending loads: a requested or loading record goes back to no load, its part
// and resource slots that were loading to none, and the reloads it was owed.
void CancelMapObjectLoad(MapObject& object);
// True while the record's own load, one of its 5 part loads or one of its 20 resource loads is
// requested or running (state 1, 2 or 3).
bool IsMapObjectLoading(const MapObject& object);

}  // namespace vesk
