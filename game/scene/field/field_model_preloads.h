// The models the field scene keeps preloaded while it runs: one category-7 preload request per
// model, by the hash of its name, in a fixed order; the ship's model of its current form among
// them. The field's end empties the preload lists with the other game systems. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kFieldModelPreloadCount = 22;

// Requests the field's preloaded models (each already requested, or refused at the category's
// limit, is passed over).
void PreloadFieldModels();
// The name hashes PreloadFieldModels requests, in its order (the ship's form as the flags stand).
void GetFieldModelPreloads(uint32_t (&out)[kFieldModelPreloadCount]);

}  // namespace vesk
