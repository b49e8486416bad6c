// The effect system's part of the model draw lists: its draw hook, which hands each priority of a
// range draw to the effect stage that the particle drawing installs, and the effect constant block
// built from the global effect light values (one 64-byte block per binding, shared by the vertex,
// pixel and geometry stages). The hook does nothing before SetupEffectDraws or without a stage;
// the stage runs on the draw worker and must only read what the main thread left for the frame.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/render/model_draw_list_types.h"

namespace varo {

class CDrawContext;

// Draws the effect work of one priority in one pass kind; true while work of a higher priority
// is queued for this frame.
using EffectStageFn = bool (*)(CDrawContext& context, uint8_t passKind, uint32_t priority, void* user);

// Prepares the effect draws with the memory area of their per-frame copies; false (nothing
// changes) when that area has no allocator.
bool SetupEffectDraws(uint8_t areaId);
// Back to the state before the set-up (the installed stage is forgotten too).
void TermEffectDraws();
bool IsEffectDrawSetUp();
uint8_t GetEffectDrawArea();
// The effect stage (null: none); the effect system installs its own.
void SetEffectStage(EffectStageFn stage, void* user);

// The model draw-list hook: false before the set-up, without a context or a stage; otherwise the
// stage's answer for the hook's pass kind and priority.
bool EffectDrawHook(const DRAW_HOOK_ARGS& args);

// Builds the effect constant block from `constants` in the context's frame memory and binds it at
// kEffectConstantSlot of the vertex, pixel and geometry stages; false when no block could be had.
bool BindEffectConstantBlock(CDrawContext& context, const EFFECT_LIGHT_CONSTANTS& constants);
// The same from the global effect light values.
bool BindEffectConstantBlock(CDrawContext& context);

}  // namespace varo
