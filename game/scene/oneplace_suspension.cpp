// The view-mode table's answer to the one-place step: the placed objects are suspended while an
// event, a menu or the airship's view is on with a bit word of 0 or with the placed-object bit.
#include "game/map/dungeon/oneplace_step.h"
#include "game/scene/view_mode_table.h"
#include "game/system/seam.h"

namespace vesk {
namespace oneplace_suspension_detail {

class COnePlaceSuspension final : public IOnePlaceSuspension {
public:
    bool IsFieldSuspended() const override {
        for (uint32_t entry = 1; entry < kViewModeEntries; ++entry) {
            const VIEW_MODE_ENTRY mode = GetViewMode(entry);
            if (mode.on != 0 && (mode.bits == 0 || (mode.bits & kSuspendPlacedObjectsBit) != 0)) return true;
        }
        return false;
    }
};

const COnePlaceSuspension g_onePlaceSuspension;
const SeamLink<IOnePlaceSuspension> g_onePlaceSuspensionLink(g_onePlaceSuspension);

}  // namespace oneplace_suspension_detail
}  // namespace vesk
