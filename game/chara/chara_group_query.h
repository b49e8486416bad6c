// The characters' ray and sweep queries against one collision group: the scene query also reports
// shapes of other groups (as touches, in order of distance), so only the nearest hit on a shape
// sharing a bit of the query's word 0 counts.
#pragma once

#include "engine/physics/ray_query.h"

namespace vesk {

// The nearest hit of the query on its groups into *hit (with that shape's words in *shape when
// given); false when there is none or the query does not run.
bool CastGroupQuery(const varo::RAY_QUERY_INFO& query, varo::RAY_HIT_RESULT* hit,
                    varo::RAY_HIT_SHAPE_INFO* shape = nullptr);

}  // namespace vesk
