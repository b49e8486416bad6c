// The action state of a field character as the field resets it: a displacement it has not yet
// carried out is dropped and what its action component plays stops, so that after a map change
// or a hand-over it starts from standing. Main thread only.
#pragma once

namespace vesk {

struct MapObject;

void ResetCharaActionState(MapObject& object);

}  // namespace vesk
