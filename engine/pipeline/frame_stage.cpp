// The frame's node sequence: the pipeline's part of the main and end components, the twelve
// draw-priority stages and the stage routines. Everything here runs on the main thread and only
// appends: device-unit nodes, pass-slot nodes, the game's phase-0x8 work and object-range
// requests. Nodes point at values of the published frame copy, which stays unchanged until the
// frame's end.
#include "engine/pipeline/frame_stage.h"

#include <cstring>
#include <new>

#include "engine/effect/particle_draw_obj.h"
#include "engine/effect/projected_effect_state.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/light/light_instances.h"
#include "engine/light/point_light.h"
#include "engine/menu/menu_render.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/pipeline/passes/lens_flare_pass.h"
#include "engine/pipeline/light_tiles.h"
#include "engine/pipeline/line_effect_queue.h"
#include "engine/pipeline/main_stage.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/pipeline/passes/omni_shadow_pass.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/post_effect_settings.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/scene_bindings.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_command.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/occlusion.h"
#include "engine/render/occlusion_raster.h"
#include "engine/render/render_buffer.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace frame_stage_detail {

// Each row gives a stage its component type name and the phases it runs in, and the row number is
// the PriorityStage value, so the order must match the enum. Registration makes one type per row,
// StageTypeHook turns a type back into its row, and RunPriorityStage refuses phases outside the
// mask. Around these stages, RunPipelineMainPhase and RunPipelineEndPhase append the pipeline's
// own nodes for each phase, and some render targets pushed in one of these functions are popped in
// another.
constexpr PriorityStageInfo kStages[kPriorityStageCount] = {
    {"gmdCDrawObjModelPriority:00_UI_Before", kPhase40},
    {"gmdCDrawObjModelPriority:00_Zero", kPhase20 | kPhase40},
    {"gmdCDrawObjModelPriority:10_MapBefore", kPhase40},
    {"gmdCDrawObjModelPriority:20_CharaBeforeEdge", kPhase20 | kPhase40},
    {"gmdCDrawObjModelPriority:21_CharaEdge", kPhase40},
    {"gmdCDrawObjModelPriority:22_CharaAfterEdge", kPhase40},
    {"gmdCDrawObjModelPriority:30_MapAfter", kPhase40},
    {"gmdCDrawObjModelPriority:40_Effect", kPhase40},
    {"gmdCDrawObjModelPriority:50_Post", kPhase40},
    {"gmdCDrawObjModelPriority:51_PostAfter", kPhase40},
    {"gmdCDrawObjModelPriority:55_UI_DrawAfter", kPhase40},
    {"gmdCDrawObjModelPriority:60_UI", kPhase80 | kPhase100},
};

// These numbers select an occluder list and are not the replay order. For the main view that order
// is culling init (2), boards (0), objects (1), culling (3).
constexpr uint32_t kPassBoards = 0;
constexpr uint32_t kPassObjects = 1;
constexpr uint32_t kPassCullingInit = 2;
constexpr uint32_t kPassCulling = 3;

constexpr uint64_t kAll = kTargetAll | kTargetDepth;
constexpr uint64_t kClearDepthAll = MakeClearParam(2, 0xFFFF);

// A null entry is an empty slot, for which AppendFramePass adds nothing.
DrawNodeCallback g_passes[kFramePassCount] = {};
FrameStageHooks g_stageHooks;
CComponentType* g_stageTypes[kPriorityStageCount] = {};

// Without a current device unit the node is silently dropped.
void Add(DrawNodeCallback callback, uint64_t userData = 0, uint64_t parameter = 0) {
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AddDrawNode(callback, userData, parameter);
}

// Appends the typed node of `Callback` with its records.
template <auto Callback>
void Node(typename DrawNodeOf<Callback>::Record* record, typename DrawNodeOf<Callback>::Parameter parameter = {}) {
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AddNode<Callback>(record, parameter);
}

RenderTarget* Target(uint32_t index) {
    return GetPassTarget(index);
}

// A range of draw priorities, first..end-1. The ranges the stages draw are named by the stage
// (and the part of it) that draws them; the numbers are the data's draw priorities.
struct PriorityRange {
    uint16_t first;
    uint16_t end;
};
constexpr PriorityRange kSceneObjects{0, 25};  // the shadow casters and the depth pre-pass
constexpr PriorityRange kZeroObjects{0, 2};  // "00_Zero"
constexpr PriorityRange kOneThirdObjects{1, 2};  // "00_Zero" at a third of the resolution
constexpr PriorityRange kMapBeforeObjects{2, 10};  // "10_MapBefore"
constexpr PriorityRange kCharaObjects{10, 20};  // the characters' own shadow map
constexpr PriorityRange kCharaBeforeEdgeObjects{10, 16};  // "20_CharaBeforeEdge"
constexpr PriorityRange kCharaAfterEdgeDepthRead{16, 18};  // "22_CharaAfterEdge", reading depth
constexpr PriorityRange kCharaAfterEdgeObjects{18, 20};  // "22_CharaAfterEdge"
constexpr PriorityRange kNoPrePassChara{16, 20};  // left out of the depth pre-pass
constexpr PriorityRange kMapAfterFirst{20, 21};  // "30_MapAfter", before the projected effects
constexpr PriorityRange kProjectedEffectObjects{21, 22};  // the projected effects' first pass
constexpr PriorityRange kMapAfterObjects{22, 25};  // "30_MapAfter"
constexpr PriorityRange kNoPrePassMapAfter{22, 23};  // left out of the depth pre-pass
constexpr PriorityRange kEffectObjects{25, 30};  // "40_Effect"
constexpr PriorityRange kEffectLateObjects{30, 38};  // "40_Effect", after the third-size ones
constexpr PriorityRange kOneThirdEffectObjects{38, 39};  // "40_Effect" at a third of the resolution
constexpr PriorityRange kProjectedEffectAddObjects{39, 40};  // the projected effects' added pass
constexpr PriorityRange kEffectOverToneMap{40, 50};  // "40_Effect", over the tone-map copy
constexpr PriorityRange kPostAfterObjects{50, 51};  // "51_PostAfter"
constexpr PriorityRange kUiMovieObjects{55, 60};  // "60_UI" in phase 0x80, over the movie layer
constexpr PriorityRange kUiObjects{60, 63};  // "60_UI"

// The range's priorities cleared from an all-ones mask.
constexpr uint64_t MaskWithout(PriorityRange range) {
    // For {10, 20} bits 10 to 19 are cleared, which gives 0xFFFFFFFFFFF003FF. A range must end at
    // 64 or below, because the shift is done on a 64-bit value.
    uint64_t mask = ~0ull;
    for (uint32_t p = range.first; p < range.end; ++p) mask &= ~(1ull << p);
    return mask;
}

void Objects(PriorityRange priorities, RangePassKind kind, uint32_t order, RangePreDrawHook hook = nullptr,
             uint64_t mask = ~0ull) {
    ObjectRange range;
    range.hook = hook;
    range.kind = kind;
    range.first = priorities.first;
    range.end = priorities.end;
    range.mask = mask;
    range.order = order;
    RequestObjectRange(range);
}

void Colour(PriorityRange priorities, RangePreDrawHook hook = nullptr, uint32_t order = 0,
            uint64_t mask = ~0ull) {
    Objects(priorities, RangePassKind::kColor, order, hook, mask);
}

// Replays the occluder list of `pass` filled before the last flip; nothing while the block has no
// occluder passes (before its set-up).
void Replay(CRenderPipeline& block, uint32_t pass) {
    if (block.m_occluderPasses != nullptr) ReplayOccluderPass(block.m_occluderPasses, static_cast<uint8_t>(pass));
}

// The two hook nodes are added even when there is no occluder list to replay between them.
void ReplayCullingInit(CRenderPipeline& block) {
    Add(&ComputeHookBeginCb);
    Replay(block, kPassCullingInit);
    Add(&ComputeHookEndCb);
}

void Kick() {
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->KickDrawNodes();
}

// Judged by the first colour texture alone. A missing target, or one without colours, counts as
// not multisampled.
bool IsMultisampled(uint32_t targetIndex) {
    const RenderTarget* target = GetPassTarget(targetIndex);
    if (target == nullptr || target->colorCount == 0 || target->colors == nullptr) return false;
    const plat::gfx::Texture* texture = target->colors[0].texture;
    return texture != nullptr && texture->GetDesc().samples.count > 1;
}

// All twelve types share this hook, so the stage is found by comparing type pointers. A type that
// is not in the table runs nothing.
bool StageTypeHook(CComponentType* type, uint32_t phase) {
    for (uint32_t i = 0; i < kPriorityStageCount; ++i) {
        if (g_stageTypes[i] == type)
            RunPriorityStage(GetRenderPipeline(), static_cast<PriorityStage>(i), phase);
    }
    return false;
}

// ---- the stages ---------------------------------------------------------------------------------

void StageUiBefore(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    if (v.m_captureActive != 0) AppendFramePass(FramePass::kDrawCapturedImage, block, 0);
    DrawMenuLayerGroup(1);
}

// Runs twice a frame: phase 0x20 asks for the shadow casters, phase 0x40 sets up the scene and
// draws the first colour range.
void StageZero(CRenderPipeline& block, uint32_t phase) {
    if (phase == kPhase20) {
        // At zero or below the characters have their own shadow map, so priorities 10 to 19 are
        // left out here and StageCharaBeforeEdge requests them. With a positive value they stay
        // among the scene's casters.
        const uint64_t mask = GetCharaShadowParam(block) <= 0.0f ? MaskWithout(kCharaObjects) : ~0ull;
        Objects(kSceneObjects, RangePassKind::kShadowDepth, 1, nullptr, mask);
        return;
    }
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    Add(&SetPipelineCameraCb);
    Node<&SetMatrixBlockCb>(&v.m_matrixBlock);
    Node<&BindSceneResourcesCb>(&block);
    uint64_t mask = ~0ull;
    // Priority 1 is drawn between the begin and end nodes, then composited, and its bit is removed
    // from the mask. The full-size range 0 to 1 below then draws priority 0 alone; without the
    // mask those objects would appear twice.
    if (v.m_oneThirdObjects != 0) {
        Node<&BeginOneThirdObjectsCb>(&block);
        Colour(kOneThirdObjects, nullptr, 1);
        Node<&EndOneThirdObjectsCb>(&block);
        Node<&CompositeOneThirdCb>(&block);
        mask = MaskWithout(kOneThirdObjects);
    }
    Node<&BindLowResCb>(&block, &v.m_oneThirdObjects);
    Colour(kZeroObjects, &DepthReadHook, 1, mask);
}

void StageCharaBeforeEdge(CRenderPipeline& block, uint32_t phase) {
    const bool charaShadowMap = GetCharaShadowParam(block) <= 0.0f;
    if (phase == kPhase20) {
        if (!charaShadowMap) return;
        // The copy node goes in ahead of the characters' casters, so it runs before they add their
        // depth.
        AppendFramePass(FramePass::kCopyShadowDepth, block, 0);
        Objects(kCharaObjects, RangePassKind::kShadowDepth, 1);
        return;
    }
    Node<&BindWaterGradCb>(&block);
    // Bound under the same condition as the caster request in phase 0x20, so the map is not bound
    // in a frame that did not draw it.
    if (charaShadowMap) Node<&BindCharaShadowCb>(&block);
    Colour(kCharaBeforeEdgeObjects, &DepthReadHook, 1);
}

// The order of the appends is the order of the frame: ambient occlusion and omni shadows come
// before priority 20, the projected effects and decals before 22 to 24, and the tone-map,
// reflection and bloom steps after all of these colour ranges.
void StageMapAfter(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    StageAmbientOcclusion(block);
    AppendOmniShadowPassNodes(block);
    Node<&BindWorkDepthCb>(&block);
    Colour(kMapAfterFirst, &DepthReadHook);
    // Becomes true when the added pass was appended, and tells BindMapAfterResourcesCb about it
    // through its parameter.
    bool secondPass = false;
    // The projected-effect record, once the start-up has published it.
    const ProjectedEffectState* projected = GetPublishedProjectedEffectState();
    if (projected != nullptr && projected->m_active != 0) {
        // The nodes keep pointers to these two matrices, which live in the projected-effect record
        // and not in the frame copy, so the record must stay in place and unchanged until the
        // nodes have run.
        const TMatrix44* view = &projected->m_view;
        const TMatrix44* projection = &projected->m_projection;
        if (projected->m_firstPass != 0) {
            Node<&BeginProjEffCb>(view, projection);
            Colour(kProjectedEffectObjects);
            Node<&EndProjEffCb>(&block);
        }
        // The two passes are independent: either can run without the other, and each has its own
        // begin node and is closed by the same end callback.
        if (projected->m_secondPass != 0) {
            secondPass = true;
            Node<&BeginProjEffAddCb>(view, projection);
            Colour(kProjectedEffectAddObjects);
            Node<&EndProjEffCb>(&block);
        }
    }
    if (g_stageHooks.mapAfterDecals != nullptr) g_stageHooks.mapAfterDecals(block);
    // Appended before priorities 22 to 24 are requested, so the copy is taken without those
    // objects.
    if (v.m_riverWaterActive != 0) AppendFramePass(FramePass::kCopyMainToWork, block, 1);
    Node<&BindMapAfterResourcesCb>(&block, secondPass ? 1 : 0);
    Colour(kMapAfterObjects, &DepthReadHook);
    StageToneMapPrep(block);
    StageReflection(block);
    StageBloomPrep(block);
}

// Priority numbers are not the draw order here: 25 to 29 come first, then 38 at a third of the
// resolution, then 30 to 37, and 40 to 49 last. Priority 39 is absent because StageMapAfter draws
// it with the projected effects.
void StageEffect(CRenderPipeline& block) {
    Node<&BindEffectBlocksCb>(&block);
    Colour(kEffectObjects);
    Node<&BeginOneThirdEffectsCb>(&block, 1);
    Colour(kOneThirdEffectObjects);
    Node<&EndOneThirdEffectsCb>(&block, 1);
    Colour(kEffectLateObjects);
    // The copy sits between the ranges, so it is taken after priorities 30 to 37 and before 40 to
    // 49.
    AppendFramePass(FramePass::kCopyToneMapToWork, block, 0);
    Colour(kEffectOverToneMap);
    // Ends the blend mode that the map-before stage set on target 1, which is therefore in force
    // for the ranges of all the stages between the two.
    Node<&ResetTarget1BlendCb>(&block);
}

}  // namespace frame_stage_detail

using namespace frame_stage_detail;

// ---- tables, slots, hooks ---------------------------------------------------------------------

const PriorityStageInfo* GetPriorityStageInfo(PriorityStage stage) {
    const auto i = static_cast<uint32_t>(stage);
    return i < kPriorityStageCount ? &kStages[i] : nullptr;
}

// The previous callback is returned so that a caller can put it back later. A null callback
// empties the slot, and an out-of-range pass gives null just as an empty slot does.
DrawNodeCallback SetFramePassCallback(FramePass pass, DrawNodeCallback callback) {
    const auto i = static_cast<uint32_t>(pass);
    if (i >= kFramePassCount) return nullptr;
    DrawNodeCallback previous = g_passes[i];
    g_passes[i] = callback;
    return previous;
}

DrawNodeCallback GetFramePassCallback(FramePass pass) {
    const auto i = static_cast<uint32_t>(pass);
    return i < kFramePassCount ? g_passes[i] : nullptr;
}

// The result tells whether the slot has a callback. Callers in this unit ignore it, so an empty
// slot simply leaves its pass out of the frame.
bool AppendFramePass(FramePass pass, CRenderPipeline& block, uint64_t parameter) {
    DrawNodeCallback callback = GetFramePassCallback(pass);
    if (callback == nullptr) return false;
    // Slot callbacks come from other units as plain node callbacks; each reads the block back
    // from its user data (PassBlock).
    Add(callback, PassUserData(&block), parameter);
    return true;
}

// The whole set is replaced, so a member left null switches that hook off.
void SetFrameStageHooks(const FrameStageHooks& hooks) {
    g_stageHooks = hooks;
}

const FrameStageHooks& GetFrameStageHooks() {
    return g_stageHooks;
}

void RequestObjectRange(const ObjectRange& range) {
    DRAW_RANGE_REQUEST request;
    request.preDraw = range.hook;
    request.passKind = static_cast<uint8_t>(range.kind);
    request.first = range.first;
    request.end = range.end;
    request.mask = range.mask;
    request.order = range.order;
    GetMainDrawObjectList().DrawRange(request);
}

// Tests depth without writing it, which suits objects whose depth the pre-pass has already laid
// down. Priorities 16, 17 and 22 use it too although the pre-pass leaves them out, so they are
// tested but add no depth of their own.
void DepthReadHook(CDrawContext* context) {
    context->SetRenderState(render_state::kDepthEnable, 1);
    context->SetRenderState(render_state::kDepthWrite, 0);
    context->SetRenderState(render_state::kDepthFunc, 4);
}

const PipelineFrameValues& GetFrameValuesForNodes(CRenderPipeline& block) {
    uint32_t slot = PipelineFrameHandOver::kNone;
    const PipelineFrameValues* values = block.GetHandOver().BeginRead(&slot);
    // The main thread only takes the address: the copy is not rewritten before the next frame's
    // publish, which comes after every worker of this frame has finished.
    block.GetHandOver().EndRead(slot);
    // Before the first publish there is no copy, and the live block is used through its own frame
    // values.
    return values != nullptr ? *values : block;
}

// Callers compare this second component with zero. A value that cannot be read gives 0, which they
// take as characters having their own shadow map.
float GetCharaShadowParam(const CRenderPipeline& block) {
    float param[4] = {};
    if (!ReadLightValue(block.m_lightData, LightProperty<"charaShadowParam"_h>(), param, sizeof(param)))
        return 0.0f;
    return param[1];
}

// ---- component types --------------------------------------------------------------------------

bool RegisterPriorityStageTypes() {
    // Can be called again: types that exist are kept. When an allocation fails the earlier types
    // stay registered, and either another call completes the set or DestroyPriorityStageTypes
    // frees them.
    for (uint32_t i = 0; i < kPriorityStageCount; ++i) {
        if (g_stageTypes[i] != nullptr) continue;
        g_stageTypes[i] =
            new (std::nothrow) CComponentType(kStages[i].name, kStages[i].phaseMask, true, &StageTypeHook);
        if (g_stageTypes[i] == nullptr) return false;
    }
    return true;
}

CComponentType* GetPriorityStageType(PriorityStage stage) {
    const auto i = static_cast<uint32_t>(stage);
    return i < kPriorityStageCount ? g_stageTypes[i] : nullptr;
}

void DestroyPriorityStageTypes() {
    // Clearing the entries allows a later registration to make the types anew, and deleting an
    // entry that was never made does nothing.
    for (CComponentType*& type : g_stageTypes) {
        delete type;
        type = nullptr;
    }
}

// ---- stages -------------------------------------------------------------------------------------

void RunPriorityStage(CRenderPipeline& block, PriorityStage stage, uint32_t phase) {
    const PriorityStageInfo* info = GetPriorityStageInfo(stage);
    // The mask test lets a stage body assume one of its own phases. For example, kUi has 0x80 and
    // 0x100, so its else branch below can only mean 0x100.
    if (info == nullptr || (info->phaseMask & phase) == 0) return;
    switch (stage) {
        case PriorityStage::kUiBefore:
            StageUiBefore(block);
            break;
        case PriorityStage::kZero:
            StageZero(block, phase);
            break;
        case PriorityStage::kMapBefore:
            // This blend mode stays set after the stage and is taken back at the end of
            // StageEffect.
            Node<&SetTarget1MaxBlendCb>(&block);
            Colour(kMapBeforeObjects, &DepthReadHook, 1);
            break;
        case PriorityStage::kCharaBeforeEdge:
            StageCharaBeforeEdge(block, phase);
            break;
        case PriorityStage::kCharaEdge:
            Add(&DisableStencilCb);
            AppendFramePass(FramePass::kDrawEdge, block, 0);
            break;
        case PriorityStage::kCharaAfterEdge:
            Colour(kCharaAfterEdgeDepthRead, &DepthReadHook);
            Colour(kCharaAfterEdgeObjects);
            // Has the same condition as BindCharaShadowCb in StageCharaBeforeEdge, so the two
            // bindings enclose the characters' colour ranges.
            if (GetCharaShadowParam(block) <= 0.0f) Node<&BindShadowSamplerCb>(&block);
            break;
        case PriorityStage::kMapAfter:
            StageMapAfter(block);
            break;
        case PriorityStage::kEffect:
            StageEffect(block);
            break;
        case PriorityStage::kPost:
            StagePostChain(block);
            break;
        case PriorityStage::kPostAfter:
            Colour(kPostAfterObjects);
            break;
        case PriorityStage::kUiDrawAfter:
            DrawMenuLayerGroup(4);
            break;
        case PriorityStage::kUi:
            if (phase == kPhase80) {
                // The movie node is appended first so that priorities 55 to 59 are drawn over it.
                AppendMovieLayerNode();
                Colour(kUiMovieObjects);
            } else {
                Colour(kUiObjects);
            }
            break;
        case PriorityStage::kCount:
            break;
    }
}

// The pipeline's part at the start of a phase. What it opens for the stages, such as the shadow
// capture or the pre-pass target, is closed by RunPipelineEndPhase for the same phase, so the two
// must be changed together.
void RunPipelineMainPhase(CRenderPipeline& block, uint32_t phase) {
    switch (phase) {
        case kPhase08:
            if (g_stageHooks.mainPhase8Before != nullptr) g_stageHooks.mainPhase8Before(block);
            block.SceneStage();
            break;
        case kPhase20:
            // From here to the end part of phase 0x20, the nodes of the shadow stages are
            // collected in the block's own list instead of the unit's.
            BeginShadowCapture(block);
            break;
        case kPhase10:
            AppendLineEffectQueueNode();
            // Boards and objects must be in the occlusion depth before the culling list is
            // replayed, since that list works against the finished depth. The cull camera is set
            // for the culling replay and cleared again right after it.
            ReplayCullingInit(block);
            StageOcclusionDepth(block);
            Replay(block, kPassObjects);
            Add(&EndOcclusionDepthCb);
            Node<&SetCullCameraCb>(&block);
            Add(&ComputeHookBeginCb);
            Replay(block, kPassCulling);
            Add(&ComputeHookEndCb);
            Add(&ClearCullCameraCb);
            AppendOmniShadowClearNode();
            // Leaves the pre-render target pushed for the depth pre-pass requested below; the end
            // part of this phase pops it.
            StagePreDepthTargets(block);
            // The two masks combined drop priorities 16 to 19 and 22, and the rest of 0 to 24 goes
            // into the pre-pass.
            Objects(kSceneObjects, RangePassKind::kDepthPrePass, 1, nullptr,
                    MaskWithout(kNoPrePassChara) & MaskWithout(kNoPrePassMapAfter));
            break;
        case kPhase80:
            StageEffectMaps(block);
            break;
        case kPhase100:
            StageScreenCopy(block);
            break;
        default:
            break;
    }
}

// The pipeline's part at the end of a phase, where work collected by the stages is closed,
// replayed or handed on.
void RunPipelineEndPhase(CRenderPipeline& block, uint32_t phase) {
    switch (phase) {
        case kPhase08:
            if (g_stageHooks.endPhase8Before != nullptr) g_stageHooks.endPhase8Before(block);
            UpdateLightUniforms(block);
            GetPredicationList().Sweep();  // releases asked for a frame ago go now
            if (block.m_occluderPasses != nullptr) {
                // The boards queued this frame are drawn into the processor-side depth buffer
                // before their list is flipped away; the next frame's culling reads it.
                FillFrameOcclusion(block.m_occluderPasses, block.m_view, block.m_projection);
                // Each flip makes the pass's new list the unit's draw interface; the frame's own
                // nodes that follow (the next BeginFrame's among them) go to the unit's list
                // again, not into the last occluder pass.
                CDeviceUnit* unit = GetCurrentDeviceUnit();
                CDrawIF* previous = unit != nullptr ? unit->GetDrawIF() : nullptr;
                for (uint8_t pass = 0; pass < kOccluderPassCount; ++pass)
                    FlipOccluderPass(block.m_occluderPasses, pass);
                if (unit != nullptr) unit->SetDrawIF(previous);
            }
            break;
        case kPhase20:
            // The capture has to end before the cascades are built; otherwise the cascade nodes
            // would be appended to the very list they are meant to replay.
            EndShadowCapture(block);
            StageShadowCascades(block);
            break;
        case kPhase10: {
            const PipelineFrameValues& v = GetFrameValuesForNodes(block);
            // Pops the pre-render target that StagePreDepthTargets left pushed.
            Add(&PopRenderTargetNode);
            if (v.m_lensFlareEnable != 0 && v.m_lensFlareReady != 0 && IsLensFlareHeaderSet(block)) {
                AppendLensFlareQueryNode(block);
            }
            if (IsLightTileShaderLoaded(block)) {
                Node<&CullLightTilesCb>(&block);
                Node<&ComputeHookCb>(&block);
            }
            if (v.m_scatterOcclusionRequest != 0)
                AppendFramePass(FramePass::kDrawScatterOcclusion, block, 0);
            // Every particle owner has queued its draw by now (this end runs after every other
            // type of the phase): the list goes to the ranges of this kick and the later ones.
            GetParticleDrawObj().Publish(GetNextDrawKickSerial());
            // This is the kick whose serial was passed to Publish just above, so the two must stay
            // in this order. The nodes of StageBeginMain fall into a later kick.
            Kick();
            // The target pushed here stays on the stack through the colour stages until
            // StagePostChain pops it.
            StageBeginMain(block, true);
            break;
        }
        case kPhase100:
            StagePresentCopy(block);
            break;
        default:
            break;
    }
}

// ---- stage routines -----------------------------------------------------------------------------

void BeginShadowCapture(CRenderPipeline& block) {
    // Drops the nodes of the previous capture before the list is put in use; without this the
    // cascades would replay old casters as well.
    block.m_drawIF.Reset();
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->SetDrawIF(&block.m_drawIF);
}

void EndShadowCapture(CRenderPipeline& block) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    // Detaches the interface only if it is still the block's own, so one set by someone else in
    // between is left alone.
    if (unit != nullptr && unit->GetDrawIF() == &block.m_drawIF) unit->SetDrawIF(nullptr);
}

// The casters were captured once and are replayed for both cascades, each with its own culling,
// camera and target. Each round undoes what it sets, so the second starts from the same state as
// the first.
void StageShadowCascades(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    for (uint32_t i = 0; i < 2; ++i) {
        ReplayCullingInit(block);
        AppendCascadeOcclusionNodes(block, i);
        Replay(block, kPassObjects);
        Add(&EndOcclusionDepthCb);
        Node<&SetCullViewCb>(&block, i);
        Add(&ComputeHookBeginCb);
        Replay(block, kPassCulling);
        Add(&ComputeHookEndCb);
        Add(&ClearCullCameraCb);
        // Cascade view and projection: m_shadowMatrices 4 + i and 2 + i.
        Node<&SetCascadeCameraCb>(&v.m_shadowMatrices[4 + i], &v.m_shadowMatrices[2 + i]);
        Node<&PushRenderTargetNode>(Target(i == 0 ? kRT_Shadow : kRT_ShadowCs1), kAll);
        Add(&ClearNode, 0, kClearDepthAll);
        Node<&BindCascadeSceneBlockCb>(&block);
        Node<&InvokeDrawIFNode>(&block.m_drawIF);
        Add(&PopRenderTargetNode);
        Add(&PopCascadeStateCb);
    }
    Kick();
}

// Opens the occlusion depth but does not close it: the caller still replays the object list into
// it and then adds EndOcclusionDepthCb.
void StageOcclusionDepth(CRenderPipeline& block) {
    Add(&BeginOcclusionDepthCb);
    Add(&ClearNode, 0, kClearDepthAll);
    Replay(block, kPassBoards);
}

// Clears the main target early and pops it, then pushes and clears the pre-render target and
// leaves it pushed. The caller's next object range draws into that one.
void StagePreDepthTargets(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    // The same flag picks the target here and in StageBeginMain, and both read it from the frame
    // copy, so the target cleared here is the one the colour stages draw into.
    const bool edge = v.m_edgeActive != 0;
    Add(&SetPipelineCameraCb);
    Node<&SetMatrixBlockCb>(&v.m_matrixBlock);
    Node<&PushRenderTargetNode>(Target(edge ? kRT_PreEdge : kRT_Main), kAll);
    Add(&ClearNode, 0, MakeClearParam(7, edge ? 0x16 : 0x24));
    // A second clear is needed because selection bit 0 gets its own value; neither 0x16 nor 0x24
    // contains that bit.
    Add(&ClearNode, 0x4C4C4C00u, MakeClearParam(1, 0x1));
    Add(&PopRenderTargetNode);
    Node<&PushRenderTargetNode>(Target(kRT_PreRender), kAll);
    Add(&ClearNode, 0x0000FF00u, MakeClearParam(IsMultisampled(kRT_PreRender) ? 1 : 7, 0xFFFF));
    Node<&BindSceneBlocksCb>(&block);
}

// With pushTarget false the caller must already have the wanted target on top. The camera,
// matrices and scene resources are set in both cases.
void StageBeginMain(CRenderPipeline& block, bool pushTarget) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    if (pushTarget) {
        const bool edge = v.m_edgeActive != 0;
        Node<&PushRenderTargetNode>(Target(edge ? kRT_PreEdge : kRT_Main),
            kTargetDepth | (edge ? 0x17u : 0x2Du));
    }
    Add(&SetPipelineCameraCb);
    Node<&SetMatrixBlockCb>(&v.m_matrixBlock);
    Node<&BindSceneResourcesCb>(&block);
}

void StageAmbientOcclusion(CRenderPipeline& block) {
    if (GetPostEffectSettings()->IsOn(kSwitchSSAO))
        AppendFramePass(FramePass::kDrawAmbientOcclusion, block, 0);
}

void StageToneMapPrep(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    // While a capture is active the plain view copy takes the place of tone mapping, even with the
    // switch on.
    if (!GetPostEffectSettings()->IsOn(kSwitchToneMap) || v.m_captureActive != 0) {
        AppendFramePass(FramePass::kCopyView, block, MakeCopyViewParam(2, 1, 6));
    } else {
        // Luminance is adapted first, so the tone map that follows can use this frame's result.
        AppendFramePass(FramePass::kAdaptLuminance, block, 0);
        AppendFramePass(FramePass::kDrawToneMap, block, 0);
    }
    // Sets the target on the current level instead of pushing another, so the single pop in
    // StagePostChain still balances the push in StageBeginMain.
    Node<&SetRenderTargetNode>(Target(kRT_Main), kTargetDepth | 0x6);
}

void StageReflection(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    AppendFramePass(FramePass::kCopyWorkDepth, block, 0);
    // Below one step of an 8-bit channel (about 0.0039) the reflection could not be seen: a rate
    // of 0.003 passes 0 and 0.01 passes 1. The pass is appended either way and learns the answer
    // from its parameter.
    const bool visible = GetPostEffectSettings()->IsOn(kSwitchSSR) && v.m_ssrBlendRate > 1.0f / 255.0f;
    AppendFramePass(FramePass::kDrawReflection, block, visible ? 1 : 0);
}

void StageBloomPrep(CRenderPipeline& block) {
    if (GetPostEffectSettings()->IsOn(kSwitchBloom)) AppendFramePass(FramePass::kBloomPrep, block, 0);
}

// Builds the post effects in a fixed order, each behind its own switch, with bloom last. Effects
// that depend on a resource pack or a frame value test that as well, so a switch alone does not
// add them.
void StagePostChain(CRenderPipeline& block) {
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    const POST_EFFECT_SETTINGS* settings = GetPostEffectSettings();
    // Takes off the target that StageBeginMain pushed.
    Add(&PopRenderTargetNode);
    AppendFramePass(FramePass::kResetPostState, block, 0);
    const uint64_t copyMain = MakeCopyViewParam(2, 0, 7);
    // Each path below requests exactly one pass, either an anti-aliasing pass or this plain copy.
    // A multisampled main target always takes the copy, whatever aaType says.
    if (IsMultisampled(kRT_Main) || IsRenderEffectEnabled(kSwitchAA) == 0) {
        AppendFramePass(FramePass::kCopyView, block, copyMain);
    } else {
        switch (settings->aaType) {
            case 1:
                AppendFramePass(FramePass::kDrawTemporalAa, block, 0);
                break;
            case 2:
                AppendFramePass(FramePass::kDrawFxaa, block, 0);
                break;
            case 3:
            case 4:
                // Types 3 and 4 share one pass and differ in its parameter, 0 for 3 and 1 for 4.
                AppendFramePass(FramePass::kDrawSmaa, block, settings->aaType == 4 ? 1 : 0);
                break;
            default:
                AppendFramePass(FramePass::kCopyView, block, copyMain);
                break;
        }
    }
    Node<&SetRenderTargetNode>(Target(kRT_Main), kTargetDepth | 0x1);
    AppendReflectionProbePasses();
    if (settings->IsOn(kSwitchMotionBlur)) AppendFramePass(FramePass::kDrawMotionBlur, block, 0);
    if (settings->IsOn(kSwitchSunShaft) && v.m_sunShaftColor[3] > 0.0f) {
        AppendFramePass(FramePass::kDrawSunShaft, block, 0);
    }
    if (settings->IsOn(kSwitchDOF)) AppendFramePass(FramePass::kDrawDepthOfField, block, 0);
    if (settings->IsOn(kSwitchLensFlare) && v.m_lensFlareReady != 0 && IsLensFlareHeaderSet(block)) {
        AppendLensFlareDrawNode(block);
    }
    if (settings->IsOn(kSwitchVignette) && block.GetPack(CRenderPipeline::kPackVignette) != nullptr) {
        AppendFramePass(FramePass::kDrawVignette, block, 0);
    }
    if (settings->IsOn(kSwitchDyingEffect) && block.GetPack(CRenderPipeline::kPackNoise) != nullptr &&
        v.m_dyingEffectFadeRate > 0.0f) {
        AppendFramePass(FramePass::kDrawDyingEffect, block, 0);
    }
    if (settings->IsOn(kSwitchBloom)) AppendFramePass(FramePass::kDrawBloom, block, 0);
}

void StageEffectMaps(CRenderPipeline& block) {
    Node<&DrawPowerVelocityMapCb>(&block);
    // Stays 0 when the light data has no such value, so the wave map is then not drawn.
    uint8_t wave = 0;
    ReadLightValue(block.m_lightData, LightProperty<"is_wave_enable"_h>(), &wave, 1);
    if (wave != 0) Node<&DrawWaveMapCb>(&block);
}

void StageScreenCopy(CRenderPipeline& block) {
    // The request is read from the live block and not from the frame copy, because it is consumed
    // here. It has to reach the node as its parameter before it is cleared, and clearing it keeps
    // one request from capturing again next frame.
    if (block.m_screenCopyRequest != 0) {
        AppendFramePass(FramePass::kCaptureScreen, block, block.m_screenCopyRequest);
        ++block.m_screenCopyCount;
        block.m_screenCopyRequest = 0;
    }
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    Add(&SetPipelineCameraCb);
    Node<&SetMatrixBlockCb>(&v.m_matrixBlock);
}

// Pushes and pops its own target, so the stack is left as it was found.
void StagePresentCopy(CRenderPipeline& block) {
    Node<&PushRenderTargetNode>(Target(kRT_Post), kAll);
    Node<&ScreenPassNode>(&block.m_views[38]);
    Add(&PopRenderTargetNode);
}

// Fills the block in three steps: zero it, export the pool's lights in world space, then move each
// position into view space in place.
void UpdateLightUniforms(CRenderPipeline& block) {
    DoubleUniformBlock& pair = block.m_lightUniforms;
    if (pair.current == nullptr) return;
    // The flip comes before the write, so the data goes into the other block of the pair and the
    // one used until now is left untouched.
    pair.Flip();
    MapBufferScope map(pair.current, nullptr);
    if (!MapBufferWriteDiscard(&map) || map.write == nullptr) return;
    const uint32_t bytes = pair.current->GetByteSize();
    // A discarding map gives memory with undefined contents, so everything is zeroed before the
    // pool writes its part.
    std::memset(map.write, 0, bytes);
    // The pool's view-list lights as 32-byte records; what the pool does not fill stays empty.
    if (const PointLightPool* pool = GetPointLightPool()) {
        pool->ExportListLights(reinterpret_cast<POINT_LIGHT_LIST_ENTRY*>(map.write),
                               bytes / static_cast<uint32_t>(sizeof(POINT_LIGHT_LIST_ENTRY)));
    }
    // Light positions into view space (three rows of the view, with translation).
    const TMatrix44& view = block.m_view;
    // Handles whole 32-byte records: with 100 bytes the offsets are 0, 32 and 64, and the last 4
    // bytes are left alone. Empty records are transformed too, so their zero position becomes the
    // view's translation.
    for (uint32_t offset = 0; offset + 32 <= bytes; offset += 32) {
        float p[3];
        // The position is copied out first because each output row needs all three inputs; writing
        // rows straight back would spoil the next ones. With a row of (1, 0, 0, -5), an x of 7
        // becomes 2.
        std::memcpy(p, map.write + offset, sizeof(p));
        float out[3];
        for (int r = 0; r < 3; ++r) {
            out[r] = view.m[r][0] * p[0] + view.m[r][1] * p[1] + view.m[r][2] * p[2] + view.m[r][3];
        }
        // Replaces the first 12 bytes of the record; the other 20 stay as exported.
        std::memcpy(map.write + offset, out, sizeof(out));
    }
}

}  // namespace varo
