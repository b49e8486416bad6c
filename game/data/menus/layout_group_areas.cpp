// The layout group area test over the one-place and layout tables.
#include "game/data/menus/layout_group_areas.h"

#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"

namespace vesk {

LayoutGroupAreaHit TestLayoutGroupAreas(uint32_t groupId, const varo::TVector3& point, float margin) {
    const GDSOneplaceConfig* groups = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    const GDSLayoutConfig* areas = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    const LayoutGroupInfo* info = groups != nullptr && groupId != 0 ? groups->FindLayoutDataRecord(groupId) : nullptr;
    if (info == nullptr || info->first >= groups->m_groupPoints.GetCount()) return LayoutGroupAreaHit::kUnknown;
    for (uint32_t i = 0; i < info->count; ++i) {
        const LayoutGroupPoint* name = groups->m_groupPoints.At(static_cast<int32_t>(info->first + i));
        if (name == nullptr) break;
        if (name->id == 0 || areas == nullptr) continue;
        const AreaShape* shape = areas->FindLayoutPosRecord(name->id);
        if (shape != nullptr && AreaShape::ContainsPoint(*shape, point, margin)) return LayoutGroupAreaHit::kInside;
    }
    return LayoutGroupAreaHit::kOutside;
}

}  // namespace vesk
