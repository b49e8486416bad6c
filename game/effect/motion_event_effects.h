// Effects named by motion events are built ahead of their first play: when a model's motion-event
// file is ready, every effect its "OnEventEffect" events name is pre-built once per motion-event
// file and recorded in the effect manager's resource group list; the records go once only the
// recording itself still holds the file.
#pragma once

#include <cstdint>

#include "engine/object/property/param_value.h"

namespace varo {
class CResBase;
class CResMotEvent;
}  // namespace varo

namespace vesk {

class CEffectManager;

// Pre-builds the effects of the file's "OnEventEffect" events that `manager` has not recorded
// for it yet; the number of (file, effect) records added. When any were added, a call that drops
// them once the file is otherwise unused is queued on the resource message queue.
uint32_t PreBuildMotionEventEffects(CEffectManager& manager, varo::CResMotEvent* events);
// Removes every record of the file (the effect resources are not released).
void DropMotionEventEffects(CEffectManager& manager, uint32_t motionEventKey);

// The resource-message callbacks on the program's effect manager (resource: the motion-event file).
void PrepareMotionEventEffects(varo::CResBase* resource, const varo::ParamValue* arguments, uint32_t count);
void DropMotionEventEffectsCallback(varo::CResBase* resource, const varo::ParamValue* arguments, uint32_t count);

}  // namespace vesk
