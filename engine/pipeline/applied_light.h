// The light data the render pipeline applied last (null before the first light is applied).
// Readers such as character lights tint by it; the pipeline sets it when it applies a light.
#pragma once

namespace varo {

class CLightData;

const CLightData* GetAppliedLightData();
// Returns the previous one.
const CLightData* SetAppliedLightData(const CLightData* light);

}  // namespace varo
