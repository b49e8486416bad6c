// The labyrinth map's room tables (placeholder until the floor assembly lands).
#include "game/map/map_arrangement.h"
#include "game/map/map_floor_assembly.h"

namespace vesk {

// Gives the arrangement code empty answers for labyrinth maps: no room is made, floor assembly
// reports false and the other steps leave the arrangement untouched.
RoomData* MakeLabyrinthRoom(CMapArrangementParam&, const BlockInfo&) {
    return nullptr;
}
void ScanLabyrinthNode(CMapArrangementParam&, uint16_t) {}
bool AssembleLabyrinthFloor(CMapArrangementParam&) {
    return false;
}
void PrepareLabyrinthPlacements(CMapArrangementParam&) {}
void DrawLabyrinthVariants(CMapArrangementParam&) {}
// Both outputs are written, so a loop up to the count never touches the null list.
void GetLabyrinthChoices(const CMapArrangementParam&, const ArrangementBlock&, const GimmickGroupChoice** choices,
                         uint32_t* count) {
    *choices = nullptr;
    *count = 0;
}
void ReleaseLabyrinthTables(CMapArrangementParam&) {}

}  // namespace vesk
