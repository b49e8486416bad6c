// Route and route point lookups over the installed route table.
#include "game/data/maps/route_table.h"

namespace vesk {

namespace route_table_detail {
// Holds the installed arrays by pointer and never copies the rows, so both arrays, and the id
// lists the routes point to, must stay alive and in place while lookups run or returned pointers
// are in use.
struct RouteTableRows {
    const ROUTE_RECORD* routes = nullptr;
    uint32_t routeCount = 0;
    const ROUTE_POINT* points = nullptr;
    uint32_t pointCount = 0;
};
RouteTableRows g_routeTableRows;
}  // namespace route_table_detail

void SetRouteTable(const ROUTE_RECORD* routes, uint32_t routeCount, const ROUTE_POINT* points, uint32_t pointCount) {
    route_table_detail::RouteTableRows& t = route_table_detail::g_routeTableRows;
    t.routes = routes;
    // A null array gets count 0 whatever the caller passed, so the lookup loops never enter and
    // need no null check of their own.
    t.routeCount = routes != nullptr ? routeCount : 0;
    t.points = points;
    t.pointCount = points != nullptr ? pointCount : 0;
}

const ROUTE_RECORD* FindRouteRecord(uint32_t routeId) {
    const route_table_detail::RouteTableRows& t = route_table_detail::g_routeTableRows;
    // Linear scan in installed order; when two routes share an id, the earlier one is found.
    for (uint32_t i = 0; i < t.routeCount; ++i) {
        if (t.routes[i].id == routeId) return &t.routes[i];
    }
    return nullptr;
}

const ROUTE_POINT* FindRoutePoint(uint32_t pointId) {
    const route_table_detail::RouteTableRows& t = route_table_detail::g_routeTableRows;
    for (uint32_t i = 0; i < t.pointCount; ++i) {
        if (t.points[i].id == pointId) return &t.points[i];
    }
    return nullptr;
}

bool GetRoutePointPosition(uint32_t routeId, uint32_t index, varo::TVector3* position) {
    const ROUTE_RECORD* route = FindRouteRecord(routeId);
    // The id list is checked here because SetRouteTable does not look inside the rows.
    if (route == nullptr || route->pointIds == nullptr || index >= route->pointCount) return false;
    // A route stores point ids, not positions, hence the second lookup: with pointIds {7, 9},
    // index 1 searches for point 9 and index 2 is refused above. On failure *position is left
    // unwritten.
    const ROUTE_POINT* point = FindRoutePoint(route->pointIds[index]);
    if (point == nullptr) return false;
    *position = point->position;
    return true;
}

}  // namespace vesk
