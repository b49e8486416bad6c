// The frame's draw stages: the twelve draw-priority component types, the pipeline's part of the
// application's main and end components in each phase, and the stage routines that append the
// frame's draw nodes, cut into the shadow, pre-depth and main segments. Stages never draw: they
// append {callback, user data, parameter} nodes and object-range requests on the main thread.
// The block's occluder passes (set by its set-up) are replayed at their points of the frame and
// flipped at the end of phase 0x8.
// Passes of other units plug in through the pass-slot table (SetFramePassCallback); an empty
// slot appends nothing, so the order of the rest never changes.
#pragma once

#include <cstdint>

#include "engine/render/draw/draw_node.h"

namespace varo {

class CRenderPipeline;
class CComponentType;
class CDrawIF;
struct PipelineFrameValues;

// ---- the draw-priority stages ------------------------------------------------------------------

enum class PriorityStage : uint8_t {
    kUiBefore,  // "00_UI_Before"
    kZero,  // "00_Zero"
    kMapBefore,  // "10_MapBefore"
    kCharaBeforeEdge,  // "20_CharaBeforeEdge"
    kCharaEdge,  // "21_CharaEdge"
    kCharaAfterEdge,  // "22_CharaAfterEdge"
    kMapAfter,  // "30_MapAfter"
    kEffect,  // "40_Effect"
    kPost,  // "50_Post"
    kPostAfter,  // "51_PostAfter"
    kUiDrawAfter,  // "55_UI_DrawAfter"
    kUi,  // "60_UI"
    kCount,
};
inline constexpr uint32_t kPriorityStageCount = static_cast<uint32_t>(PriorityStage::kCount);

struct PriorityStageInfo {
    const char* name;  // the component type name
    uint16_t phaseMask;
};
// Null past the last stage.
const PriorityStageInfo* GetPriorityStageInfo(PriorityStage stage);

// Appends what `stage` appends in `phase` (nothing for a phase outside its mask).
void RunPriorityStage(CRenderPipeline& block, PriorityStage stage, uint32_t phase);

// Creates the twelve component types (run-when-empty; the pre-update hook runs the stage on the
// global block and answers false, so the type has no component walk). Later calls keep the
// types. False when a type cannot be made.
bool RegisterPriorityStageTypes();
CComponentType* GetPriorityStageType(PriorityStage stage);
// Tests: destroys the types (they leave the global type list).
void DestroyPriorityStageTypes();

// ---- the application's main and end components -------------------------------------------------
// What the pipeline does in the main component's phase hook (first in every phase) and the end
// component's (last in every phase). Phase 0x8 work that belongs to the game goes through the
// hooks below.
void RunPipelineMainPhase(CRenderPipeline& block, uint32_t phase);
void RunPipelineEndPhase(CRenderPipeline& block, uint32_t phase);

// ---- object-range requests --------------------------------------------------------------------

// Pre-draw hook of a range (runs on the worker, once before the range is drawn).
using RangePreDrawHook = void (*)(CDrawContext* context);

enum class RangePassKind : uint8_t { kColor = 0, kShadowDepth = 1, kDepthPrePass = 2 };

// One request of the model draw list: priorities first..end-1 of pass kind `kind`, admitted by
// `mask` (bit p admits priority p), nearest first when `order` is 1.
struct ObjectRange {
    RangePreDrawHook hook = nullptr;
    RangePassKind kind = RangePassKind::kColor;
    uint16_t first = 0;
    uint16_t end = 0xFFFF;
    uint64_t mask = ~0ull;
    uint32_t order = 0;
};

// Hands the request to the application's main model draw list (DrawRange), which appends its
// range node; an empty list draws nothing and appends none.
void RequestObjectRange(const ObjectRange& range);

// The pre-draw hook of the colour ranges after the depth pre-pass: depth test on, depth write
// off, comparison less-equal, each only when it differs.
void DepthReadHook(CDrawContext* context);

// ---- pass slots ----------------------------------------------------------------------------------
// Callbacks of other units that the frame sequence appends. Each is appended with the user data
// and parameter the sequence fixes (normally the block and 0).
enum class FramePass : uint16_t {
    // Scene copies and capture.
    kCopyShadowDepth,  // user data: block
    kDrawCapturedImage,
    kCopyMainToWork,  // parameter 1: with depth
    kCopyToneMapToWork,
    kCopyWorkDepth,  // parameter 0
    kCaptureScreen,  // parameter: the screen-copy request value
    // Anti-aliasing and conventions.
    kCopyView,  // parameter: (target << 16) | (attachment << 8) | view, e.g. 0x20007
    kResetPostState,
    kDrawTemporalAa,
    kDrawFxaa,
    kDrawSmaa,  // parameter 1: with temporal reprojection (mode 4)
    // Screen effects.
    kDrawAmbientOcclusion,
    kAdaptLuminance,
    kDrawToneMap,
    kDrawReflection,  // parameter 1 when the reflection blend is visible, else 0
    kBloomPrep,
    kDrawBloom,
    kDrawEdge,
    kDrawMotionBlur,
    kDrawSunShaft,
    kDrawDepthOfField,
    kDrawVignette,
    kDrawDyingEffect,
    kDrawScatterOcclusion,
    kCount,
};
inline constexpr uint32_t kFramePassCount = static_cast<uint32_t>(FramePass::kCount);

// Installs a slot's callback (null empties it); returns the previous one. Start-up, main thread.
DrawNodeCallback SetFramePassCallback(FramePass pass, DrawNodeCallback callback);
DrawNodeCallback GetFramePassCallback(FramePass pass);
// Appends the slot's node with the block as its user data; false (nothing appended) while the
// slot is empty.
bool AppendFramePass(FramePass pass, CRenderPipeline& block, uint64_t parameter);

// ---- the game's phase-0x8 work -----------------------------------------------------------------
// The one place where the pipeline calls up into the game: the work of phase 0x8 that only the
// game knows (its frame set-up and boot packs; the light upload and the root object's
// uniform-block event with the end component's step time). Set by the application from the
// game's hooks record (SetAppGameHooks), cleared with it; a null hook does nothing.
// The nodes of lower modules at fixed points of the frame (the omnidirectional shadow and its
// binding, the projected-effect nodes, the reflection-probe targets, the menu layer groups, the
// device unit's extra list 0) are direct calls into their modules once those exist.
struct FrameStageHooks {
    // Main component, before the main stage.
    void (*mainPhase8Before)(CRenderPipeline& block) = nullptr;
    // End component, before UpdateLightUniforms.
    void (*endPhase8Before)(CRenderPipeline& block) = nullptr;
    // The map-after stage, after the projected-effect passes: the game's ground decals append
    // their draw nodes here.
    void (*mapAfterDecals)(CRenderPipeline& block) = nullptr;
};
void SetFrameStageHooks(const FrameStageHooks& hooks);
const FrameStageHooks& GetFrameStageHooks();

// ---- stage routines (main thread) ------------------------------------------------------------

// The published values the nodes of this frame may point into (valid until the frame's
// EndFrame); the block itself before the first publish.
const PipelineFrameValues& GetFrameValuesForNodes(CRenderPipeline& block);

void BeginShadowCapture(CRenderPipeline& block);
void EndShadowCapture(CRenderPipeline& block);
void StageShadowCascades(CRenderPipeline& block);
void StageOcclusionDepth(CRenderPipeline& block);
void StagePreDepthTargets(CRenderPipeline& block);
void StageBeginMain(CRenderPipeline& block, bool pushTarget);
void StageAmbientOcclusion(CRenderPipeline& block);
void StageToneMapPrep(CRenderPipeline& block);
void StageReflection(CRenderPipeline& block);
void StageBloomPrep(CRenderPipeline& block);
void StagePostChain(CRenderPipeline& block);
void StageEffectMaps(CRenderPipeline& block);
void StageScreenCopy(CRenderPipeline& block);
void StagePresentCopy(CRenderPipeline& block);
// Flips m_lightUniforms, maps the new block (discard), zeroes it, lets the point-light set write
// its records and moves each record's position into view space. Nothing without the blocks.
void UpdateLightUniforms(CRenderPipeline& block);

// The second float of the light data's "charaShadowParam" (0 without light data).
float GetCharaShadowParam(const CRenderPipeline& block);

// Parameters of CopyViewCb: view `view` into target `target`, colour attachment `attachment`.
inline constexpr uint64_t MakeCopyViewParam(uint32_t target, uint32_t attachment, uint32_t view) {
    return (static_cast<uint64_t>(target) << 16) | (static_cast<uint64_t>(attachment) << 8) | view;
}
// Target-node parameters: colour attachments in bits 0-14, bit 15 = with depth.
inline constexpr uint64_t kTargetAll = 0x7FFF;
inline constexpr uint64_t kTargetDepth = 0x8000;
// Clear-node parameters: bit 0 colour, 1 depth, 2 stencil; attachments in bits 8-23.
inline constexpr uint64_t MakeClearParam(uint32_t what, uint32_t attachments) {
    return (static_cast<uint64_t>(attachments & 0xFFFFu) << 8) | (what & 0xFFu);
}

}  // namespace varo
