// The effect draw hook and the effect constant block.
#include "engine/effect/effect_draw_hook.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace effect_draw_hook_detail {

// Opened by a successful SetupEffectDraws and closed by TermEffectDraws; installing a stage leaves
// it as it is, so the hook needs both calls, in either order.
bool g_effectDrawReady = false;
uint8_t g_effectDrawArea = 0;
EffectStageFn g_effectStage = nullptr;
void* g_effectStageUser = nullptr;

}  // namespace effect_draw_hook_detail

bool SetupEffectDraws(uint8_t areaId) {
    // Tested before either write, so a failed call leaves an earlier set-up with its area and
    // ready flag intact.
    if (GetAllocator(areaId) == nullptr) return false;
    effect_draw_hook_detail::g_effectDrawArea = areaId;
    effect_draw_hook_detail::g_effectDrawReady = true;
    return true;
}

void TermEffectDraws() {
    effect_draw_hook_detail::g_effectDrawReady = false;
    effect_draw_hook_detail::g_effectDrawArea = 0;
    effect_draw_hook_detail::g_effectStage = nullptr;
    effect_draw_hook_detail::g_effectStageUser = nullptr;
}

bool IsEffectDrawSetUp() {
    return effect_draw_hook_detail::g_effectDrawReady;
}

uint8_t GetEffectDrawArea() {
    return effect_draw_hook_detail::g_effectDrawArea;
}

// The user pointer is stored as given and handed back on each stage call, so what it points to
// must live as long as the stage can run.
void SetEffectStage(EffectStageFn stage, void* user) {
    effect_draw_hook_detail::g_effectStage = stage;
    effect_draw_hook_detail::g_effectStageUser = user;
}

bool EffectDrawHook(const DRAW_HOOK_ARGS& args) {
    using namespace effect_draw_hook_detail;
    // The context is dereferenced in the call below, so its null test has to come first.
    if (!g_effectDrawReady || g_effectStage == nullptr || args.context == nullptr) return false;
    return g_effectStage(*args.context, args.passKind, args.priority, g_effectStageUser);
}

bool BindEffectConstantBlock(CDrawContext& context, const EFFECT_LIGHT_CONSTANTS& constants) {
    CUniformBlock* block = context.AllocUniformBlock(sizeof(constants), &constants, 0);
    // On failure nothing has been bound yet, so the three stages keep whatever block they had in
    // this slot.
    if (block == nullptr) return false;
    context.SetUniformBlock(CDrawContext::kStageVertex, kEffectConstantSlot, block);
    context.SetUniformBlock(CDrawContext::kStagePixel, kEffectConstantSlot, block);
    context.SetUniformBlock(CDrawContext::kStageGeometry, kEffectConstantSlot, block);
    return true;
}

bool BindEffectConstantBlock(CDrawContext& context) {
    return BindEffectConstantBlock(context, GetEffectLightConstants());
}

}  // namespace varo
