// The development window of a kingdom ability (technology): on its window layer the name and
// description and, by the ability's state, its start conditions (development level, kingdom point
// cost, crown reward, up to two requirements) or the completed mark; on its meter layer the
// progress with numbers and percentage; on an optional place layer the building that develops it.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/generation_handle.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

// 0 developing, 1 ready to finish, 2 researched, 3 not in development at its building.
enum KingdomDevelopState : int32_t {
    kKingdomDevelopRunning = 0,
    kKingdomDevelopReady = 1,
    kKingdomDevelopDone = 2,
    kKingdomDevelopIdle = 3,
};

struct KINGDOM_DEVELOP_PROGRESS {
    float ratio = 0.0f;  // current / required, at most 1; 0 when nothing is required
    uint32_t current = 0;
    uint32_t required = 0;
    int32_t state = kKingdomDevelopIdle;
};

// a of b as a whole percent: 0 for b = 0; at least 1; 99 at most while a is below b; 100 at most.
uint32_t CalcDevelopPercent(uint32_t current, uint32_t required);

// The ability's progress: at `building` when given, else at the building that develops it.
KINGDOM_DEVELOP_PROGRESS GetDevelopProgress(uint32_t abilityId, varo::CHandle building);

// Every part of the panel hidden; the meter's gauge "dev_per" set up again when the meter layer
// has it (and then the place panel's parts hidden too).
void ResetDevelopInfo(varo::CMenuLayerObject& window, varo::CMenuLayerObject& meter, varo::CMenuLayerObject* place);

// Fills the panel for the ability (nothing for ability 0 or without a record); every part is
// hidden first, so a missing part or text simply stays hidden. The place layer is optional.
void ShowDevelopInfo(uint32_t abilityId, varo::CMenuLayerObject& window, varo::CMenuLayerObject& meter,
                     varo::CMenuLayerObject* place, varo::CHandle building);

// The icon {node, the four names, kind 4, hidden until applied} into the layer's icon swap
// component; nothing when the layer has none.
void SetDevelopIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t name1, uint32_t name2, uint32_t name3,
                    uint32_t name4);

}  // namespace vesk
