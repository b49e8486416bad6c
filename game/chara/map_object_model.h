// The model side of a field object record: releasing what the character builder made for it
// (its model through the model controller, its part and resource slots) so that the record can
// be reset or loaded again. Main thread only.
#pragma once

namespace vesk {

struct MapObject;

// Queues the release of the record's model, empties its part and resource slots and leaves it
// with no model and load state 0. A record without a model only loses its slots.
void ReleaseMapObjectModel(MapObject& object);
// Releases the record's model and asks for it to be built again (load state 1).
void UnloadMapObject(MapObject& object);
// The record's main resource, or one of its part or resource slots, is requested or loading.
bool IsMapObjectLoading(const MapObject& object);

}  // namespace vesk
