// The map's function points: the map jumps, movement points, preload points and door open and
// close points of the map's function point table, held in the second of the three function-point
// arrays (the first holds the map effect points, the third the one-place collision points). The
// map set-up fills the second array anew each time; the one-place step keeps the points' effects
// alive. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
class FuncPointInfo;
struct MapObjectTables;

// The second array emptied, then one point per record of the five lists in their order (map
// jumps, movement points, preload points, door open points, door close points) until the array
// is full. With the world's secondary map data, a record whose id that data lists is added only
// while one of its listed conditions holds. A record whose layout group is missing uses up a
// point that stays free (id 0). Nothing is added while the table is not loaded.
void SetupMapFuncPoints(MapObjectTables& tables, const CScnGameWorld* world);
// Every point of the three arrays with an id and an effect whose shown byte is set has its effect
// held for this frame (an effect nobody holds ends).
void HoldFuncPointEffects(MapObjectTables& tables);
// The first point of the third array with the id; null for id 0 (free points carry id 0).
FuncPointInfo* FindOneplaceColPointById(MapObjectTables& tables, uint32_t id);

}  // namespace vesk
