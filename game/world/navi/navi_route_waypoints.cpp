// Route waypoints: the node path found by a search becomes a short list of waypoints that keeps a
// clearance radius from wall corners, and the test whether a straight stretch between two
// waypoints stays inside the route's corridor of portals. Runs on the search jobs; reads the
// meshes and writes only the request being searched.
#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/physics/navi_mesh.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {
namespace navi_waypoint_detail {

constexpr uint8_t kCorner = 0;
constexpr uint8_t kTurn = 1;
constexpr uint8_t kFixed = 2;
constexpr uint8_t kWide = 3;

varo::TVector4 Lerp(const varo::TVector4& a, const varo::TVector4& b, float f) {
    return varo::TVector4{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, 1.0f};
}

float FlatDistanceSq(const varo::TVector4& a, const varo::TVector4& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool SameVertex(const NaviPortal& p, uint32_t i, const NaviPortal& q, uint32_t j) {
    const uint32_t vi = i == 0 ? p.ia : p.ib, vj = j == 0 ? q.ia : q.ib;
    if (p.mesh == q.mesh) return vi == vj;
    return FlatDistanceSq(i == 0 ? p.a : p.b, j == 0 ? q.a : q.b) < 1e-6f;
}

}  // namespace navi_waypoint_detail

using navi_waypoint_detail::kCorner;
using navi_waypoint_detail::kFixed;
using navi_waypoint_detail::kTurn;
using navi_waypoint_detail::kWide;

bool CMapNaviMeshManager::GetPortal(const NaviRouteRequest& request, uint32_t k, NaviPortal* out) const {
    if (k + 1 >= request.pathCount || k + 1 >= kNaviRouteNodes) return false;
    NAVI_LINK_ITERATOR it;
    if (!FindNaviLinkBetween(request.path[k], request.path[k + 1], request.searchFlags, &it)) return false;
    const varo::NAVI_MESH_NODE* node = GetNaviNode(request.path[k]);
    varo::NaviMeshView view;
    if (node == nullptr || !ViewOf(request.path[k].mesh, &view)) return false;
    const varo::NAVI_MESH_LINK* link = view.GetLink(view.GetNodeLink(*node, it.position));
    if (link == nullptr) return false;
    const uint32_t side = it.position < 8 ? (node->sideBits >> it.position) & 1u : 0u;
    out->ia = link->edge[side];
    out->ib = link->edge[1 - side];
    const varo::TVector4* a = view.GetVertex(out->ia);
    const varo::TVector4* b = view.GetVertex(out->ib);
    if (a == nullptr || b == nullptr) return false;
    out->a = varo::TVector4{a->x, a->y, a->z, 1.0f};
    out->b = varo::TVector4{b->x, b->y, b->z, 1.0f};
    out->wallA = (view.GetVertexFlags(out->ia) & 0x3u) != 0;
    out->wallB = (view.GetVertexFlags(out->ib) & 0x3u) != 0;
    // Every portal is seen the same way round (A on the same hand of the way from one node to the
    // next), so that corner sides and turn sides agree from one portal to the next.
    if (const varo::NAVI_MESH_NODE* next = GetNaviNode(request.path[k + 1])) {
        const float dx = next->centre[0] - node->centre[0], dz = next->centre[2] - node->centre[2];
        const float cross = dx * (out->a.z - node->centre[2]) - dz * (out->a.x - node->centre[0]);
        if (cross < 0.0f) {
            std::swap(out->a, out->b);
            std::swap(out->ia, out->ib);
            std::swap(out->wallA, out->wallB);
        }
    }
    out->mesh = request.path[k].mesh;
    out->length = std::sqrt(navi_waypoint_detail::FlatDistanceSq(out->a, out->b));
    out->cost = link->value;
    return true;
}

bool CMapNaviMeshManager::IsNaviWaypointSegmentBlocked(const NaviRouteRequest& request, const NaviWaypoint& from,
                                                       const NaviWaypoint& to) const {
    if (from.pathIndex >= to.pathIndex || from.pathIndex < 0) return false;
    const float radius = request.arrivalDistance > 0.0f ? request.arrivalDistance : 0.0f;
    NaviPortal previous;
    bool missedPrevious = false;
    for (int32_t k = from.pathIndex; k < to.pathIndex; ++k) {
        NaviPortal portal;
        if (!GetPortal(request, static_cast<uint32_t>(k), &portal) || portal.length <= 0.0f) return false;
        const bool first = k == from.pathIndex;
        float s = 0.0f, u = 0.0f;
        const float d = NaviSegmentDistanceFlat(from.position, to.position, portal.a, portal.b, &s, &u);
        const bool missed = d > 0.001f;
        if (missed && (first || missedPrevious)) return true;
        // The crossing's fraction along the portal from A, unclamped for a stretch that misses.
        float h = u;
        if (missed) {
            const varo::TVector4 c = navi_waypoint_detail::Lerp(from.position, to.position, s);
            const float ex = portal.b.x - portal.a.x, ez = portal.b.z - portal.a.z;
            h = ((c.x - portal.a.x) * ex + (c.z - portal.a.z) * ez) / (portal.length * portal.length);
        }
        const float g = radius / portal.length;
        if (h >= 0.5f) {
            const float limit = portal.wallB ? 1.0f - g : 1.0f;
            const bool shared = !first && navi_waypoint_detail::SameVertex(portal, 1, previous, 1);
            if (!shared && h >= limit) return true;
        } else {
            const float limit = portal.wallA ? g : 0.0f;
            const bool shared = !first && navi_waypoint_detail::SameVertex(portal, 0, previous, 0);
            if (!shared && h <= limit) return true;
        }
        previous = portal;
        missedPrevious = missed;
    }
    return false;
}

void CMapNaviMeshManager::BuildNaviRouteWaypoints(NaviRouteRequest& request) const {
    NaviWaypoint* w = request.waypoints;
    request.waypointCount = 0;
    const uint32_t n = request.pathCount < kNaviRouteNodes ? request.pathCount : kNaviRouteNodes;
    const varo::TVector4 mover{request.agentPosition.x, request.agentPosition.y, request.agentPosition.z, 1.0f};
    const varo::TVector4 target{request.targetPosition.x, request.targetPosition.y, request.targetPosition.z, 1.0f};
    w[0] = NaviWaypoint{mover, 0, {}};
    if (n <= 1) return;  // mover and destination share a node: no waypoints
    const float radius = request.arrivalDistance > 0.0f ? request.arrivalDistance : 0.0f;
    uint32_t wc = 1;
    bool outside = false;
    {
        const varo::NAVI_MESH_NODE* node = GetNaviNode(request.path[0]);
        varo::NaviMeshView view;
        if (node == nullptr || !ViewOf(request.path[0].mesh, &view)) return;
        if (!IsPosInNaviNode(varo::TVector3(mover.x, mover.y, mover.z), request.searchRadius, *node, view)) {
            w[1] = NaviWaypoint{varo::TVector4{node->centre[0], node->centre[1], node->centre[2], 0.0f}, 0, {}};
            wc = 2;
            outside = true;
        }
    }
    bool firstCentre = outside;
    NaviPortal portals[kNaviRouteNodes];
    float cost = 0.0f;
    for (uint32_t k = 0; k + 1 < n; ++k) {
        if (!GetPortal(request, k, &portals[k])) return;  // no link to the next node: no route
        cost += portals[k].cost;
    }
    request.routeCost = cost;

    // Corner pass: from the apex, each portal either lets the stretch toward the destination
    // through its free part or gets a corner at the clearance radius from its wall end.
    varo::TVector4 apex = mover;
    bool ended = false;
    auto addCorner = [&](const varo::TVector4& p, int16_t pathIndex, uint8_t corner, uint8_t turn, uint8_t fixed,
                         uint8_t wide, uint32_t k) {
        if (wc >= kNaviRouteWaypoints - 1) {
            // The 32nd waypoint would not fit: the route ends at the node reached.
            const varo::NAVI_MESH_NODE* node = GetNaviNode(request.path[k]);
            if (node != nullptr) {
                NaviWaypoint& last = w[wc - 1];
                last.position = varo::TVector4{node->centre[0], node->centre[1], node->centre[2], 1.0f};
                last.pathIndex = static_cast<int16_t>(n - 1);
                last.flags[kFixed] = 1;
            }
            ended = true;
            return;
        }
        NaviWaypoint point{p, pathIndex, {corner, turn, fixed, wide}};
        if (firstCentre && wc == 2) {
            w[1] = point;  // the first corner replaces the first node's centre
            firstCentre = false;
            return;
        }
        w[wc++] = point;
        while (wc >= 3) {
            const NaviWaypoint& next = w[wc - 1];
            const NaviWaypoint& p1 = w[wc - 2];
            const NaviWaypoint& p2 = w[wc - 3];
            if (p1.flags[kFixed] != 0 || (firstCentre && wc - 2 == 1)) break;
            const float c = (next.position.z - p2.position.z) * (p1.position.x - p2.position.x) -
                            (next.position.x - p2.position.x) * (p1.position.z - p2.position.z);
            bool remove = p1.flags[kCorner] != 0 && p1.flags[kTurn] != next.flags[kTurn] &&
                          ((p1.flags[kTurn] == 0 && c > 0.0f) || (p1.flags[kTurn] == 1 && c <= 0.0f));
            if (!remove) remove = !IsNaviWaypointSegmentBlocked(request, p2, next);
            if (!remove) break;
            w[wc - 2] = w[wc - 1];
            --wc;
        }
    };
    struct Clearance {
        float m, lo, hi;
        uint8_t wide;
    };
    auto clearance = [&](const NaviPortal& p) {
        const float ratio = p.length > 0.0f ? radius / p.length : (radius > 0.0f ? FLT_MAX : 0.0f);
        const float m = ratio < 1.0f ? ratio : 1.0f;
        return Clearance{m, p.wallA ? m : 0.0f, p.wallB ? 1.0f - m : 1.0f, static_cast<uint8_t>(ratio > 1.0f ? 1 : 0)};
    };
    // A corner on side A (0) or B (1) of portal k.
    auto cornerOn = [&](uint32_t k, uint32_t side) {
        const NaviPortal& p = portals[k];
        const Clearance c = clearance(p);
        const varo::TVector4 point = navi_waypoint_detail::Lerp(p.a, p.b, side == 0 ? c.m : 1.0f - c.m);
        addCorner(point, static_cast<int16_t>(k + 1), side == 0 ? (p.wallA ? 1 : 0) : (p.wallB ? 1 : 0),
                  side == 0 ? 1 : 0, 0, c.wide, k);
        apex = point;
    };
    // The portals a stretch from the apex passed without corners, between the apex's own portal
    // and portal `upTo`, get corners where the new stretch comes too close to their wall ends.
    int32_t apexAt = -1;
    auto cornerPassedPortals = [&](uint32_t upTo, const varo::TVector4& to) {
        for (int32_t j = apexAt + 1; j < static_cast<int32_t>(upTo) && !ended; ++j) {
            const NaviPortal& q = portals[j];
            const Clearance c = clearance(q);
            float s = 0.0f, u = 0.0f;
            const float d = NaviSegmentDistanceFlat(apex, to, q.a, q.b, &s, &u);
            if (d <= 0.01f && u >= c.lo && u <= c.hi) continue;
            const uint32_t side = u < 0.5f ? 0 : 1;
            if (side == 0 ? !q.wallA : !q.wallB) continue;  // an open end needs no corner
            cornerOn(static_cast<uint32_t>(j), side);
            apexAt = j;
        }
    };
    // The signed fraction from A of the point of portal p where the line from the apex to e
    // crosses it; false when the line runs along the portal.
    auto fractionTowards = [&](const NaviPortal& p, const varo::TVector4& e, float* t) {
        const float dx = e.x - apex.x, dz = e.z - apex.z;
        const float ex = p.b.x - p.a.x, ez = p.b.z - p.a.z;
        const float denominator = dx * ez - dz * ex;
        if (std::fabs(denominator) < 1e-12f) return false;
        *t = (dx * (apex.z - p.a.z) - dz * (apex.x - p.a.x)) / denominator;
        return true;
    };
    enum Look { kKeep, kPass, kSideA, kSideB };
    // What a further portal q says about the apex's portal p.
    auto look = [&](const NaviPortal& p, const NaviPortal& q) {
        const bool sharedA = navi_waypoint_detail::SameVertex(q, 0, p, 0) || navi_waypoint_detail::SameVertex(q, 0, p, 1);
        const bool sharedB = navi_waypoint_detail::SameVertex(q, 1, p, 0) || navi_waypoint_detail::SameVertex(q, 1, p, 1);
        int beyondA = 0, beyondB = 0, within = 0, given = 0;
        for (uint32_t end = 0; end < 2; ++end) {
            if (end == 0 ? sharedA : sharedB) continue;
            float t = 0.0f;
            if (!fractionTowards(p, end == 0 ? q.a : q.b, &t)) continue;
            ++given;
            if (t <= 0.0f) {
                ++beyondA;
            } else if (t >= 1.0f) {
                ++beyondB;
            } else {
                ++within;
            }
        }
        if (given == 0) return kPass;
        if (sharedA && navi_waypoint_detail::SameVertex(q, 0, p, 0)) return kSideA;
        if (sharedB && navi_waypoint_detail::SameVertex(q, 1, p, 1)) return kSideB;
        if (beyondA != 0 && beyondB != 0) return kKeep;
        if (given == 2) {
            if (beyondA == 2) return kSideA;
            if (beyondB == 2) return kSideB;
            return within == 2 ? kPass : kKeep;
        }
        // One end decides alone (the other is shared with the apex's portal).
        if (beyondA != 0) return kSideA;
        if (beyondB != 0) return kSideB;
        return kPass;
    };
    for (uint32_t a = 0; a + 1 < n && !ended;) {
        const NaviPortal& p = portals[a];
        const Clearance c = clearance(p);
        if (p.length <= 2.0f * radius && (p.wallA || p.wallB)) {
            // A narrow portal forces its point.
            varo::TVector4 point;
            uint8_t turn = 0;
            uint8_t fixed = 0;
            if (p.wallA && p.wallB) {
                point = navi_waypoint_detail::Lerp(p.a, p.b, 0.5f);
                turn = navi_waypoint_detail::FlatDistanceSq(p.b, apex) > navi_waypoint_detail::FlatDistanceSq(p.a, apex) ? 1 : 0;
                fixed = 1;
            } else if (p.wallB) {
                point = navi_waypoint_detail::Lerp(p.a, p.b, 1.0f - c.m);
            } else {
                point = navi_waypoint_detail::Lerp(p.a, p.b, c.m);
                turn = 1;
            }
            cornerPassedPortals(a, point);
            if (ended) break;
            addCorner(point, static_cast<int16_t>(a + 1), 1, turn, fixed, fixed != 0 ? 0 : c.wide, a);
            apex = point;
            apexAt = static_cast<int32_t>(a);
            ++a;
            continue;
        }
        float s = 0.0f, u = 0.0f;
        const float d = NaviSegmentDistanceFlat(apex, target, p.a, p.b, &s, &u);
        if (d <= 0.01f && u >= c.lo && u <= c.hi) {
            ++a;  // the stretch passes through the free part
            continue;
        }
        // Further portals tell which side of the apex's portal the way turns around.
        Look decision = kKeep;
        for (uint32_t k = a + 1; k + 1 < n && decision == kKeep; ++k) decision = look(p, portals[k]);
        if (decision == kKeep) {
            // At the last portal: the signs of A and B against the line from the apex to D.
            const float dx = target.x - apex.x, dz = target.z - apex.z;
            const float ca = dx * (p.a.z - apex.z) - dz * (p.a.x - apex.x);
            const float cb = dx * (p.b.z - apex.z) - dz * (p.b.x - apex.x);
            if ((ca > 0.0f) == (cb > 0.0f)) {
                decision = std::fabs(ca) <= std::fabs(cb) ? kSideA : kSideB;  // the line misses past the nearer end
            } else {
                decision = u < c.lo ? kSideA : (u > c.hi ? kSideB : kPass);
            }
        }
        if (decision == kPass) {
            ++a;
            continue;
        }
        const uint32_t side = decision == kSideA ? 0 : 1;
        const varo::TVector4 point = navi_waypoint_detail::Lerp(p.a, p.b, side == 0 ? c.m : 1.0f - c.m);
        cornerPassedPortals(a, point);
        if (ended) break;
        cornerOn(a, side);
        apexAt = static_cast<int32_t>(a);
        ++a;
    }
    if (!ended) {
        w[wc++] = NaviWaypoint{target, static_cast<int16_t>(n - 1), {0, 0, 1, 0}};
        if (wc >= 3 && !(firstCentre && wc - 2 == 1) && !IsNaviWaypointSegmentBlocked(request, w[wc - 3], w[wc - 1])) {
            w[wc - 2] = w[wc - 1];
            --wc;
        }
    }
    // Smoothing: wide pairs merge, free waypoints go where the stretch around them is clear.
    for (uint32_t i = 1; i + 1 < wc;) {
        if (w[i].flags[kWide] != 0 && i + 2 < wc && w[i + 1].flags[kWide] != 0) {
            NaviWaypoint merged = w[i + 1];
            merged.position = varo::TVector4{(w[i].position.x + w[i + 1].position.x) * 0.5f,
                                             (w[i].position.y + w[i + 1].position.y) * 0.5f,
                                             (w[i].position.z + w[i + 1].position.z) * 0.5f,
                                             (w[i].position.w + w[i + 1].position.w) * 0.5f};
            w[i] = merged;
            for (uint32_t j = i + 1; j + 1 < wc; ++j) w[j] = w[j + 1];
            --wc;
            continue;
        }
        if (w[i].flags[kFixed] != 0 || IsNaviWaypointSegmentBlocked(request, w[i - 1], w[i + 1])) {
            ++i;
            continue;
        }
        for (uint32_t j = i; j + 1 < wc; ++j) w[j] = w[j + 1];
        --wc;
    }
    if (wc >= 3 && ((!IsNaviWaypointSegmentBlocked(request, w[0], w[wc - 1]) && w[wc - 2].flags[kFixed] == 0) ||
                    (outside && firstCentre && wc == 3))) {
        w[wc - 2] = w[wc - 1];
        --wc;
    }
    request.waypointCount = static_cast<uint16_t>(wc);
}

}  // namespace vesk
