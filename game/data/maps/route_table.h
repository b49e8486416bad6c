// The route table of the game data: routes by id, each a list of point ids, and the points by id
// with their positions. The game data owns the rows and installs them; the lookups read only
// within the counts they were installed with and answer null for anything else.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct ROUTE_POINT {
    uint32_t id;
    varo::TVector3 position;
};

struct ROUTE_RECORD {
    uint32_t id;
    const uint32_t* pointIds;
    uint32_t pointCount;
};

// Installs the routes and the points (null or count 0: none).
void SetRouteTable(const ROUTE_RECORD* routes, uint32_t routeCount, const ROUTE_POINT* points, uint32_t pointCount);
// The route with id `routeId`, or null.
const ROUTE_RECORD* FindRouteRecord(uint32_t routeId);
// The point with id `pointId`, or null.
const ROUTE_POINT* FindRoutePoint(uint32_t pointId);
// The position of point `index` of route `routeId`; false when the route, the index or the point
// does not exist.
bool GetRoutePointPosition(uint32_t routeId, uint32_t index, varo::TVector3* position);

}  // namespace vesk
