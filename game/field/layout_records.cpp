// Layout records: the area test and the function points' use as targets or check areas.
#include "game/field/layout_records.h"

namespace vesk {

bool LayoutInfoWithEff::Contains(const varo::TVector3& point) const {
    return HasArea() && AreaShape::Contains(shape, position, yaw, point, 0.0f);
}

bool FuncPointInfo::IsActionPoint() const {
    if (id == 0) return false;
    return link != nullptr ? link->state == 0 : actionFlag != 0;
}

bool FuncPointInfo::IsAreaPoint() const {
    if (id == 0) return false;
    return link != nullptr ? link->state == 1 : actionFlag == 0 && shape.kind != 0;
}

}  // namespace vesk
