// The map set-up's treasure boxes and item spots: the "OP_TBOX" records of the one-place table
// become box records of the world's 1,024. A box with a model gets a "tbox_%08x" field object left
// unbuilt (the one-place step asks for its model once the leader comes near); an item spot has no
// object and shows only its sparkle near the leader. Whether a box was opened comes from the map's
// treasure bits (inside a labyrinth dungeon, the floor's box flags), so an opened box comes back
// opened; a box with its repop bit comes back opened once and closed at the next set-up. Main
// thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CMapObjectManager;
class TBoxInfo;
struct MapObject;
struct MapObjectTables;

// Drops the boxes whose record is gone or whose condition no longer holds (item spots stay until
// the map is left), then places the records not yet placed in table order: those whose condition
// holds and whose layout group exists (inside a dungeon, also a floor entry), until the table is
// full. Nothing while the item table is not loaded. `mapId`: the current map's id.
void SetupTreasureBoxes(CMapObjectManager& objects, MapObjectTables& tables, uint32_t mapId);
// The box model's build callback: the built engine object's registry handle into the box record
// (`data`); nothing when an argument is missing.
void TBoxBuiltCallback(MapObject& object, varo::CObject* engineObject, void* data);
// The range pass near a box whose model is not built: the model asked for (load state 1) and the
// box's stand motions set again.
void RequestTBoxModel(CMapObjectManager& objects, const TBoxInfo& box);
// The box's object deleted (when it has one) and the record made free.
void ReleaseTBox(CMapObjectManager& objects, TBoxInfo& box);

}  // namespace vesk
