// The model side of a field object record: releasing what the character builder made for it
// (its model through the model controller, its part and resource slots) so that the record can
// be reset or loaded again. Main thread only.
#pragma once

namespace vesk {

struct MapObject;

// Queues the release of the record's model, empties its part and resource slots and leaves it
// with no model and load state 0. A record without a model only loses its slots.
void ReleaseMapObjectModel(MapObject& object);

}  // namespace vesk
