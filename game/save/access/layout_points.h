// Layout point selection: a placement request resolves to a "LayoutConfig" record, either named
// directly or chosen from a point group of "OneplaceConfig" (by position in the group, at random,
// or nearest to a position), and the field guide chooses the target point of the current story
// step and stores the choice in the party status. Missing records, groups and positions outside
// the group's id array give null or leave the guide state alone. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct GuideInfoRecord;
struct LayoutGroupInfo;
struct LayoutPoint;

// Selection modes.
inline constexpr uint32_t kLayoutModeDirect = 0;
inline constexpr uint32_t kLayoutModeGroupIndex = 1;  // placement: by index; guide: the last point
inline constexpr uint32_t kLayoutModeGroupRandom = 2;
inline constexpr uint32_t kLayoutModeGroupNearest = 3;

struct LayoutPlacementRequest {
    uint32_t defaultId;  // used when the caller's id is 0
    uint32_t mode;
};

// The layout record of the request (null request: null). A group id that names no group is used
// as a plain layout id in every mode.
const LayoutPoint* ResolveLayoutPoint(const LayoutPlacementRequest* request, const float (&position)[3],
                                      const uint32_t& id, uint32_t index);
// Chooses the current guide record's target point near `position` into the party status.
void SelectGuidePoint(const float (&position)[3]);

// The party guide's route: its "GuideInfo" record (the guide state's record index); for a record
// of the range kind the "OneplaceConfig" group the guide state's layout index names, whose group
// points are walked in order; for any other kind its one "LayoutConfig" point (by the guide
// state's layout index for kind 0, by its chosen group point's index otherwise). Null when a
// table, the record or the index is missing.
inline constexpr uint32_t kGuideKindRange = 1;
const GuideInfoRecord* FindPartyGuideRecord();
const LayoutGroupInfo* FindPartyGuideRange();
const LayoutPoint* FindPartyGuidePoint(const GuideInfoRecord& record);
// The "LayoutConfig" point the group id array names at a position (null past the array, or when
// the id names no point).
const LayoutPoint* GetGroupLayoutPoint(uint64_t position);

}  // namespace vesk
