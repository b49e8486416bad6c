// A kingdom map table image for kingdom screen tests: the part list (object name, extra id) and
// each building's run of it, with the sort index the loader bisects by, written with the
// project's configuration writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/foundation/hash.h"
#include "tools/cfgwriter/writer.h"

namespace vesk::test {

struct KingdomMapPartRow {
    const char* object;
    int32_t extra;
};
struct KingdomMapBuildingRow {
    const char* building;
    int32_t first;
    int32_t count;
};

// A building's pick collision: the collision's name and the building it stands for.
struct KingdomMapCollisionRow {
    const char* collision;
    const char* building;
};

inline std::vector<uint8_t> BuildKingdomMapImage(const std::vector<KingdomMapPartRow>& parts,
                                                 const std::vector<KingdomMapBuildingRow>& buildings,
                                                 const std::vector<KingdomMapCollisionRow>& collisions = {}) {
    cfgw::Writer w;
    w.Entry("KINGDOM_BDG_DRAWER_DATA_LIST_BEG").Int(static_cast<int32_t>(parts.size()));
    for (const KingdomMapPartRow& p : parts) w.Entry("KINGDOM_BDG_DRAWER_DATA").Int(p.extra).Str(p.object);
    w.Entry("KINGDOM_BDG_DRAWER_DATA_LIST_END");
    w.Entry("KINGDOM_BDG_DRAWER_CFG_LIST_BEG").Int(static_cast<int32_t>(buildings.size())).Int(1);
    std::vector<int32_t> order(buildings.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return varo::CalcNameHash(buildings[a].building) < varo::CalcNameHash(buildings[b].building);
    });
    for (int32_t i : order) w.Entry("__SORT_INDEX").Int(i);
    for (const KingdomMapBuildingRow& b : buildings) {
        w.Entry("KINGDOM_BDG_DRAWER_CFG").Str(b.building);
        w.Entry("KINGDOM_BDG_DRAWER_CFG_REF_DATA").Int(b.first).Int(b.count);
    }
    w.Entry("KINGDOM_BDG_DRAWER_CFG_LIST_END");
    if (!collisions.empty()) {
        w.Entry("KINGDOM_BDG_COL_CFG_LIST_BEG").Int(static_cast<int32_t>(collisions.size())).Int(1);
        std::vector<int32_t> byName(collisions.size());
        std::iota(byName.begin(), byName.end(), 0);
        std::sort(byName.begin(), byName.end(), [&](int32_t a, int32_t b) {
            return varo::CalcNameHash(collisions[a].collision) < varo::CalcNameHash(collisions[b].collision);
        });
        for (int32_t i : byName) w.Entry("__SORT_INDEX").Int(i);
        for (const KingdomMapCollisionRow& c : collisions) w.Entry("KINGDOM_BDG_COL_CFG").Str(c.collision).Str(c.building);
        w.Entry("KINGDOM_BDG_COL_CFG_LIST_END");
    }
    return w.Build();
}

}  // namespace vesk::test
