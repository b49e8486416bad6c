// CMapNaviExEdge: extra lines laid over the navigation graph. Lines whose ends meet (horizontal
// squared distance below the minimum) are joined in rings of ends, each end moved to the average
// of its ring's raw ends; finished routes are tested against the lines so that their owner learns
// where a route first crosses one. Main thread, except the crossing tests, which a search job runs
// while the manager keeps the set unchanged (it waits for the jobs before changing it).
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "game/world/navi/navi_types.h"

namespace vesk {

struct NAVI_EX_LINE_END_JOIN {
    uint16_t index = 0;  // list slot of the element whose end is next in the ring
    int16_t end = -1;  // 0 start, 1 end; -1 not joined
};

struct NAVI_EX_LINE_LINK {
    varo::TVector4 rawStart;
    varo::TVector4 rawEnd;
    varo::TVector4 joinedStart;
    varo::TVector4 joinedEnd;
    NAVI_EX_LINE_END_JOIN joins[2];
    uint32_t id = 0;

    static constexpr auto kListKey = &NAVI_EX_LINE_LINK::id;
};

// Every position the zero vector, both ends not joined ({0, -1}), id 0.
void InitNaviExLineLink(NAVI_EX_LINE_LINK& line);

class CMapNaviExEdge {
public:
    static constexpr uint32_t kCapacity = 1024;
    static constexpr float kMinSquaredLength = 4.0f;

    using LineList = varo::CListData<NAVI_EX_LINE_LINK, uint32_t, varo::CListDataMemory<1>,
                                     varo::CListDataRefIF<NAVI_EX_LINE_LINK, uint32_t, 1>>;

    // Minimum 4.0 on area 7, then the keyed list of 1,024.
    bool InitNaviExEdge(uint8_t areaId = 7);
    // The list made again on the set's area: 1,024 lines with the sorted key index.
    bool CreateNaviExEdgeList();
    void ClearNaviExEdges();
    // Every line removed and the list's storage freed.
    void ReleaseNaviExEdges();

    // False when the line is shorter than the minimum or the list is full (nothing changes).
    bool AddNaviExLineLink(const varo::TVector4& start, const varo::TVector4& end, uint32_t id);
    // Nothing when no line has the id.
    void RemoveNaviExLineLink(uint32_t id);
    // The first line (in list order, id non-zero) the segment crosses within 10 units of height.
    bool FindNaviExLineCrossing(const varo::TVector4& from, const varo::TVector4& to, varo::TVector4* crossing) const;

    LineList& GetList() { return m_list; }
    const LineList& GetList() const { return m_list; }
    const NAVI_EX_LINE_LINK* Find(uint32_t id) const { return m_list.FindByKey(id); }

private:
    struct EndRef {
        NAVI_EX_LINE_LINK* line = nullptr;
        uint16_t slot = 0;
        int16_t end = -1;
    };
    EndRef Nearest(const varo::TVector4& point);
    EndRef Next(const EndRef& at) const;
    EndRef RefOf(NAVI_EX_LINE_LINK* line, int16_t end) const;

    LineList m_list;
    uint8_t m_areaId = 7;
    float m_minSquaredLength = kMinSquaredLength;
};

// The closest points of two segments in the horizontal plane (y ignored): fractions s along
// p0-p1 and u along q0-q1, and the horizontal distance between the points.
float NaviSegmentDistanceFlat(const varo::TVector4& p0, const varo::TVector4& p1, const varo::TVector4& q0,
                              const varo::TVector4& q1, float* s, float* u);

// The request's crossed flag and crossing point from its waypoints (the first stretch that
// crosses a line wins).
void CheckNaviRouteExLineCrossing(const CMapNaviExEdge& lines, NaviRouteRequest& request);

}  // namespace vesk
