// Extra lines: adding with ring joins, removing, and the crossing tests.
#include "game/world/navi/navi_ex_edge.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace vesk {
namespace navi_ex_edge_detail {

// The raw ends keep the points as they were added, while the joined ends hold the average of the
// raw ends that meet there. Ends that meet form a ring: each end's join names the slot and end
// that follow it, and the last leads back to the first. Averages are computed from raw ends, so
// repeated adds and removals don't make them drift. End 0 is the start; another value selects the
// end.
varo::TVector4& Raw(NAVI_EX_LINE_LINK& line, int16_t end) { return end == 0 ? line.rawStart : line.rawEnd; }
varo::TVector4& Joined(NAVI_EX_LINE_LINK& line, int16_t end) { return end == 0 ? line.joinedStart : line.joinedEnd; }

}  // namespace navi_ex_edge_detail

// Finds the closest points of two segments on the x/z plane, ignoring y, and returns their
// distance. s and u are the fractions along p and q. For p from (0,0) to (10,0) and q from (4,-2)
// to (4,6): a = 100, e = 64, b = 0, c = -40, f = 16, so s = 2560/6400 = 0.4, u = 16/64 = 0.25, and
// the distance is 0.
float NaviSegmentDistanceFlat(const varo::TVector4& p0, const varo::TVector4& p1, const varo::TVector4& q0,
                  const varo::TVector4& q1, float* s, float* u) {
    const float d1x = p1.x - p0.x, d1z = p1.z - p0.z;
    const float d2x = q1.x - q0.x, d2z = q1.z - q0.z;
    const float rx = p0.x - q0.x, rz = p0.z - q0.z;
    const float a = d1x * d1x + d1z * d1z;
    const float e = d2x * d2x + d2z * d2z;
    const float f = d2x * rx + d2z * rz;
    float sc = 0.0f, uc = 0.0f;
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    // Segments of no flat length are handled apart, because the general formulas divide by a and
    // e. A vertical line counts as a point here.
    if (a <= FLT_EPSILON && e <= FLT_EPSILON) {
        sc = uc = 0.0f;
    } else if (a <= FLT_EPSILON) {
        uc = clamp01(f / e);
    } else {
        const float c = d1x * rx + d1z * rz;
        if (e <= FLT_EPSILON) {
            sc = clamp01(-c / a);
        } else {
            const float b = d1x * d2x + d1z * d2z;
            const float denom = a * e - b * b;
            // Parallel segments have a zero denominator; s starts at 0 for them and u is then
            // worked out from it.
            sc = denom != 0.0f ? clamp01((b * f - c * e) / denom) : 0.0f;
            uc = (b * sc + f) / e;
            // When u falls off q it is pinned to that end, and s must be computed again for the
            // pinned point, since the earlier s belonged to the unclamped u.
            if (uc < 0.0f) {
                uc = 0.0f;
                sc = clamp01(-c / a);
            } else if (uc > 1.0f) {
                uc = 1.0f;
                sc = clamp01((b - c) / a);
            }
        }
    }
    *s = sc;
    *u = uc;
    const float dx = (p0.x + d1x * sc) - (q0.x + d2x * uc);
    const float dz = (p0.z + d1z * sc) - (q0.z + d2z * uc);
    return std::sqrt(dx * dx + dz * dz);
}

void InitNaviExLineLink(NAVI_EX_LINE_LINK& line) {
    line.rawStart = line.rawEnd = line.joinedStart = line.joinedEnd = varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    // End -1 marks an open join. The index can't show this, because Next judges a join by its end
    // alone before it uses the slot.
    line.joins[0] = line.joins[1] = NAVI_EX_LINE_END_JOIN{0, -1};
    line.id = 0;
}

using navi_ex_edge_detail::Joined;
using navi_ex_edge_detail::Raw;

// The area id has to be stored before the list is created, since the creation reads it.
bool CMapNaviExEdge::InitNaviExEdge(uint8_t areaId) {
    m_minSquaredLength = kMinSquaredLength;
    m_areaId = areaId;
    return CreateNaviExEdgeList();
}

bool CMapNaviExEdge::CreateNaviExEdgeList() {
    // Any earlier list goes first, so calling this again drops the lines it held. The area's top
    // bit is masked off: 0x93 becomes 0x13.
    m_list.Release();
    return m_list.Create(static_cast<uint8_t>(m_areaId & 0x7F), kCapacity, true) && m_list.IsCreated();
}

void CMapNaviExEdge::ClearNaviExEdges() {
    // Clearing keeps the list created, so lines can be added at once; after a release, adding
    // fails until the list is created again.
    if (m_list.IsCreated()) m_list.Clear();
}

void CMapNaviExEdge::ReleaseNaviExEdges() {
    m_list.Release();
}

CMapNaviExEdge::EndRef CMapNaviExEdge::RefOf(NAVI_EX_LINE_LINK* line, int16_t end) const {
    EndRef ref;
    if (line == nullptr) return ref;
    ref.line = line;
    ref.slot = m_list.GetSlot(m_list.GetNode(line));
    ref.end = end;
    return ref;
}

CMapNaviExEdge::EndRef CMapNaviExEdge::Next(const EndRef& at) const {
    if (at.line == nullptr || at.end < 0) return {};
    const NAVI_EX_LINE_END_JOIN& join = at.line->joins[at.end];
    // An open join ends the walk here with an empty reference, which the ring loops take as their
    // stop.
    if (join.end < 0 || join.end > 1) return {};
    NAVI_EX_LINE_LINK* next = m_list.GetElementAt(join.index);
    if (next == nullptr) return {};
    return EndRef{next, join.index, join.end};
}

CMapNaviExEdge::EndRef CMapNaviExEdge::Nearest(const varo::TVector4& point) {
    EndRef best;
    float bestDistance = FLT_MAX;
    for (varo::ListNode* node = m_list.GetHeadNode(); node != nullptr; node = m_list.GetNextNode(node)) {
        NAVI_EX_LINE_LINK* line = m_list.GetElement(node);
        for (int16_t end = 0; end < 2; ++end) {
            const varo::TVector4& p = Raw(*line, end);
            const float dx = p.x - point.x, dz = p.z - point.z;
            const float d = dx * dx + dz * dz;
            // The reach for joining is the same squared length that a new line must have. It is
            // measured flat, so ends at different heights can join. On equal distances the end
            // found first in the list is kept.
            if (d < m_minSquaredLength && d < bestDistance) {
                bestDistance = d;
                best = EndRef{line, m_list.GetSlot(node), end};
            }
        }
    }
    return best;
}

bool CMapNaviExEdge::AddNaviExLineLink(const varo::TVector4& start, const varo::TVector4& end, uint32_t id) {
    if (!m_list.IsCreated()) return false;
    const float dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
    if (dx * dx + dy * dy + dz * dz < m_minSquaredLength) return false;
    // Both searches run before the insertion, so the new line can't be found as its own neighbour.
    const EndRef found[2] = {Nearest(start), Nearest(end)};
    varo::ListNode* node = m_list.InsertKey(id);
    NAVI_EX_LINE_LINK* line = m_list.GetElement(node);
    if (line == nullptr) return false;  // full
    InitNaviExLineLink(*line);
    line->id = id;
    line->rawStart = start;
    line->rawEnd = end;
    const uint16_t slot = m_list.GetSlot(node);
    for (int16_t i = 0; i < 2; ++i) {
        const varo::TVector4& own = Raw(*line, i);
        float sx = own.x, sy = own.y, sz = own.z;
        float count = 1.0f;
        const EndRef w = found[i];
        if (w.line != nullptr) {
            // Every end of the ring (W, t) belongs to: sum its raw ends; the last one closes onto
            // the new end. A ring is never longer than the list.
            EndRef cur = w, last = w;
            // Walks the ring by its old links, which is why the joins are changed after it. If W
            // is open, the walk stops after W itself and W is also the last end.
            for (uint32_t steps = 0; cur.line != nullptr && steps < 2 * kCapacity; ++steps) {
                const varo::TVector4& p = Raw(*cur.line, cur.end);
                sx += p.x;
                sy += p.y;
                sz += p.z;
                count += 1.0f;
                last = cur;
                const EndRef next = Next(cur);
                if (next.line == nullptr || next.line->id == cur.line->id || next.line->id == w.line->id) break;
                cur = next;
            }
            line->joins[i] = NAVI_EX_LINE_END_JOIN{w.slot, w.end};
            // The new end is spliced in between the last end and W: a ring W, T becomes new, W, T
            // and back to new. With raw x values of 0, 1 and 2 the shared point lies at x = 1.
            last.line->joins[last.end] = NAVI_EX_LINE_END_JOIN{slot, i};
        }
        const varo::TVector4 average(sx / count, sy / count, sz / count, own.w);
        EndRef cur = RefOf(line, i);
        for (uint32_t steps = 0; cur.line != nullptr && steps < 2 * kCapacity; ++steps) {
            // Writes the average to the new end and to every end the walk reaches. An end that met
            // nothing has a count of 1 and no next end, so its joined point equals its raw point.
            Joined(*cur.line, cur.end) = average;
            const EndRef next = Next(cur);
            if (next.line == nullptr || next.line->id == cur.line->id || next.line == line) break;
            cur = next;
        }
    }
    return true;
}

void CMapNaviExEdge::RemoveNaviExLineLink(uint32_t id) {
    if (!m_list.IsCreated()) return;
    NAVI_EX_LINE_LINK* removed = m_list.FindByKey(id);
    if (removed == nullptr) return;
    for (int16_t i = 0; i < 2; ++i) {
        const EndRef w = Next(RefOf(removed, i));
        // An open end has no ring to repair.
        if (w.line == nullptr || w.line == removed) continue;
        // The rest of the ring: its new average (two walks of the same ends), and its last end
        // closes onto W.
        auto walk = [&](auto&& visit) {
            uint32_t n = 0;
            EndRef cur = w, last;
            // The walk starts just after the removed end and stops on coming back to the removed
            // line, so the last end visited is the one whose join pointed at it.
            while (cur.line != nullptr && cur.line != removed && n < 2 * kCapacity) {
                visit(cur);
                last = cur;
                ++n;
                const EndRef next = Next(cur);
                if (next.line == nullptr || next.line->id == cur.line->id || next.line->id == w.line->id) break;
                cur = next;
            }
            return std::pair<uint32_t, EndRef>(n, last);
        };
        float sx = 0.0f, sy = 0.0f, sz = 0.0f;
        const auto [n, last] = walk([&](const EndRef& e) {
            const varo::TVector4& p = Raw(*e.line, e.end);
            sx += p.x;
            sy += p.y;
            sz += p.z;
        });
        if (n == 0) continue;
        const float count = static_cast<float>(n);
        walk([&](const EndRef& e) {
            varo::TVector4& joined = Joined(*e.line, e.end);
            joined = varo::TVector4(sx / count, sy / count, sz / count, joined.w);
        });
        // One remaining end becomes open again, otherwise the last end is linked past the removed
        // line to W. Taking the raw x of 2 out of 0, 1 and 2 leaves two ends sharing x = 0.5.
        last.line->joins[last.end] = n == 1 ? NAVI_EX_LINE_END_JOIN{} : NAVI_EX_LINE_END_JOIN{w.slot, w.end};
    }
    // The line leaves the list last, because the repair above still reads its joins.
    m_list.RemoveByKey(id);
}

bool CMapNaviExEdge::FindNaviExLineCrossing(const varo::TVector4& from, const varo::TVector4& to,
                                  varo::TVector4* crossing) const {
    if (!m_list.IsCreated()) return false;
    for (varo::ListNode* node = m_list.GetHeadNode(); node != nullptr; node = m_list.GetNextNode(node)) {
        const NAVI_EX_LINE_LINK* line = m_list.GetElement(node);
        if (line == nullptr || line->id == 0) continue;
        float s = 0.0f, u = 0.0f;
        // The test uses joined ends, so lines that meet share one corner point and leave no gap
        // there for a route to pass through. The first line in list order that is crossed is
        // reported, which needn't be the one nearest to the start.
        if (NaviSegmentDistanceFlat(from, to, line->joinedStart, line->joinedEnd, &s, &u) >= 0.001f) continue;
        // s is the horizontal fraction along the route stretch, u along the line.
        const float routeY = from.y + (to.y - from.y) * s;
        const float lineY = line->joinedStart.y + (line->joinedEnd.y - line->joinedStart.y) * u;
        // Crossing in plan isn't enough, as the two heights at that spot must differ by less than
        // 10. A stretch rising from 0 to 8 is at 4 for s = 0.5, so a line at height 15 is passed
        // over.
        if (!(std::fabs(routeY - lineY) < 10.0f)) continue;
        if (crossing != nullptr) {
            *crossing = varo::TVector4(from.x + (to.x - from.x) * s, routeY, from.z + (to.z - from.z) * s, 1.0f);
        }
        return true;
    }
    return false;
}

void CheckNaviRouteExLineCrossing(const CMapNaviExEdge& lines, NaviRouteRequest& request) {
    request.exLineCrossed = 0;
    // The waypoint count is capped at the array size. With fewer than two waypoints there is no
    // stretch to test and the flag stays 0.
    const uint32_t count = request.waypointCount < kNaviRouteWaypoints ? request.waypointCount : kNaviRouteWaypoints;
    for (uint32_t i = 1; i < count; ++i) {
        varo::TVector4 point;
        if (lines.FindNaviExLineCrossing(request.waypoints[i - 1].position, request.waypoints[i].position, &point)) {
            // Stretches are tested in route order, so this is the earliest crossed stretch.
            // Without a crossing the point keeps its former value, so it means something only
            // while the flag is 1.
            request.exLineCrossing = point;
            request.exLineCrossed = 1;
            return;
        }
    }
}

}  // namespace vesk
