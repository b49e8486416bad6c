// What the scene queries of this module share on their way to the physics scene: the filter a
// query without one gets (everything) and the query cache's rules (handed on only when it names a
// shape; after a hit it takes the blocking shape and face, after a miss it is cleared).
#pragma once

#include "platform/physics/physics_query.h"

namespace varo::physx_query_detail {

inline plat::physics::QueryFilterData FilterOf(const plat::physics::QueryFilterData* filter) {
    return filter != nullptr
               ? *filter
               : plat::physics::QueryFilterData{plat::physics::FilterData{},
                                                plat::physics::kQueryStatic | plat::physics::kQueryDynamic};
}

inline const plat::physics::QueryCache* CacheToUse(const plat::physics::QueryCache* cache) {
    return cache != nullptr && cache->shape != nullptr ? cache : nullptr;
}

inline void UpdateCache(plat::physics::QueryCache* cache, bool hit, const plat::physics::QueryBuffer& hits) {
    if (cache == nullptr) return;
    if (hit) {
        // The blocking hit's shape and face; the actor stays as it was.
        cache->shape = hits.hasBlock ? hits.block.shape : nullptr;
        cache->faceIndex = hits.hasBlock ? hits.block.faceIndex : 0xFFFFFFFFu;
    } else {
        cache->shape = nullptr;
        cache->actor = nullptr;
        cache->faceIndex = 0xFFFFFFFFu;
    }
}

}  // namespace varo::physx_query_detail
