// The area light at a point, through the map actors' light query.
#include "game/light/area_light.h"

#include "engine/light/light_data.h"
#include "engine/object/map_controller.h"

namespace vesk {
namespace area_light_detail {

// Membership, floor probe and light: the query of the map area's light at a point.
constexpr uint32_t kAreaLightQuery = 7;

}  // namespace area_light_detail

bool FindAreaLightData(varo::TVector3* out, const varo::TVector3& position, float) {
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (out == nullptr || actors == nullptr) return false;
    varo::MapActorResult result;
    const float at[3] = {position.x, position.y, position.z};
    if (!actors->CalcActorAtPoint(&result, at, area_light_detail::kAreaLightQuery) || result.lightSlot == 0xFFFF)
        return false;
    const varo::CLightData* light = varo::FindSlotLightData(result.lightSlot);
    if (light == nullptr) return false;
    const varo::TVector3& direction = light->m_params.mapLight.lightDir;
    *out = varo::TVector3(-direction.x, -direction.y, -direction.z);
    return true;
}

}  // namespace vesk
