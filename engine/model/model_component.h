// gmdCObjModelComponent, the component that drives its object's model. Its set-up poll binds the
// skeleton and the object resource's meshes until the model is ready, then sends the object
// "OnSetup_gmdObjModelComponent" once. Every frame the model pass (UpdateModelComponents, before
// the phase updates) keeps the world matrices, bounds, per-slot rings and the level of detail;
// phase 0x1 initialises the pose on request, phase 0x4 computes the bone matrices and advances
// the fades, phase 0x8 flips the per-frame buffers and puts a drawable model on its render list.
// Pose and bone work of all models runs on the model component job queue, inline when a
// component cannot be queued.
#pragma once

#include <mutex>

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/render/model_draw_list_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"

namespace varo {

class CDrawContext;
class gmdCObjModelComponent;
struct MODEL_VIEW_RECORD;

// The render callback of a model component: called by the render list for the component's model
// on a draw context, once per drawn primitive with the render event record.
using ModelRenderCallback = bool (*)(gmdCObjModelComponent* component, void* renderArgument);

// A list a model joins each frame in phase 0x8. The default list (GetDefaultModelRenderList)
// draws its models from within the pipeline's model ranges (DrawDefaultModelListHook), on the
// draw worker of the range, once the frame submits it.
class IModelRenderList {
public:
    virtual ~IModelRenderList() = default;
    // Appends the component's model with its render callback; false when the list is full.
    virtual bool Add(gmdCObjModelComponent* component, ModelRenderCallback callback) = 0;
    // A component that goes leaves the list (main thread).
    virtual void Remove(gmdCObjModelComponent* component) = 0;
};

class gmdCObjModelComponent final
    : public TAddPropertyCreator<gmdCObjModelComponent,
                                 TObjectInterface<CModelObject, TComponent<gmdCObjModelComponent>>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    gmdCObjModelComponent();
    ~gmdCObjModelComponent() override;

    // Joins the type (with its phase callbacks) and polls is-ready before its first update.
    void Register() override;
    void Detach() override;
    // "ReserveInitPose" and "ImmediateInitPose" (both handled); everything else is not.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase01() override;
    void UpdatePhase04() override;
    void UpdatePhase08() override;
    bool BuildStep() override { return IsReady(); }

    // The set-up poll (see the file comment); true once the model is ready.
    bool PollSetup();
    // The poll, and the object has no resource of its own or is set up from it, and the model is
    // not busy.
    bool IsReady();
    // The model pass's per-frame work (frame delta already stored by the pass).
    void PreUpdate();
    // Job bodies of phases 0x1 and 0x4.
    void InitPose();
    void UpdateBoneMatrices();
    void UpdateFades();

    void SetAlpha(float targetAlpha, float seconds);
    void FinishAlphaFade();
    void CancelAlphaFade();
    void ResetTextureAnimations();

    // The render callback every component is built with: "gmdCObjectOnRender" with the render
    // argument to the model's object, then to the root object; true.
    static bool RenderCallback(gmdCObjModelComponent* component, void* renderArgument);

    gmdCObjModel* GetModel();
    bool IsSetupDone() const { return m_setupDone != 0; }
    bool IsDrawable() const { return m_drawable != 0; }

    ModelRenderCallback m_renderCallback = &RenderCallback;
    IModelRenderList* m_pRenderList = nullptr;  // null: the default model list
    const TMatrix34* m_pViewEntry = nullptr;  // this frame's view-matrix cache entry
    const TMatrix34* m_pWorldMatrix = nullptr;  // the object's world matrix of this frame
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;
    uint16_t m_fadeProgress = 0xFFFF;
    uint16_t m_fadeCurve = 1;
    float m_fadeCurveParam = 2.0f;
    float m_fadeStart = 1.0f;
    float m_fadeTarget = 1.0f;
    uint8_t m_setupDone = 0;
    uint8_t m_drawable = 0;
    uint8_t m_joinRenderList = 1;
    uint8_t m_bReserveInitPose = 0;
    uint8_t m_bForceInitPose = 0;
    uint8_t m_lookAt = 0;  // set every frame by a look-at component turning the model's joints

    // Set by whoever wrote material values or the pose since the last phase-0x8 flip; the flip's
    // material constant rebuild consumes it. The counts are the flip's observable record.
    uint8_t m_changed = 0;
    uint32_t m_refreshCount = 0;
    uint32_t m_changedRefreshCount = 0;
    // Kept for whoever owns the model's object: two bytes its set-up copies in, and a word that
    // set-up clears. The model itself never reads them.
    uint8_t m_ownerBytes[2] = {};
    uint32_t m_ownerWord = 0;

private:
    void ChooseLod(CObject& object, gmdCObjModel& model);
    // Queues the component with `call` on the model component queue, or runs it at once.
    void QueueOrRun(void (gmdCObjModelComponent::*call)());
    friend struct gmdCObjModelComponentPeek;  // read accessors only tests use
};

// The object's model component (first of that exact class in its property list), or null.
gmdCObjModelComponent* FindModelComponent(CObject* object);
// A new model component on the object from the memory area of `allocatorId`: made through the
// class registry by its name, or by its own maker when the registry has no line for it. It does
// not look for one the object already has. Null without an object or when nothing was made.
gmdCObjModelComponent* AddModelComponent(CObject* object, uint8_t allocatorId);

// The model pass: every registered model component, in list order (see the file comment).
void UpdateModelComponents();

// The default model list (a component with no list of its own joins it).
IModelRenderList* GetDefaultModelRenderList();

// Closes this frame's default list (once per frame, after the unit began the frame's drawing):
// the models that joined it are what the frame's model ranges draw.
void SubmitDefaultModelRenderList();

// The priority at which the default list's models are drawn within a model range: the first of
// the characters' range.
inline constexpr uint16_t kDefaultModelListPriority = 10;
// The main draw list's hook for the default model list: in a colour or shadow range that reaches
// kDefaultModelListPriority, the submitted models are drawn there, in the range's targets,
// camera and technique (the depth pre-pass leaves them out). Answers whether a later priority of
// the range still needs the hook.
bool DrawDefaultModelListHook(const DRAW_HOOK_ARGS& args);
// The lock the default list's draws hold while a draw worker records them. A mesh the list's
// models share binds its textures under it, since another model of the mesh may be drawn meanwhile.
std::mutex& DefaultModelListDrawLock();

// What the default list did last frame: models drawn and primitives drawn by a slot's draw
// callback in place of the mesh (read after the frame's draw work has finished).
struct MODEL_RENDER_STATS {
    uint32_t models = 0;
    uint32_t primitives = 0;
    uint32_t callbackDraws = 0;
    uint32_t builtVertexDraws = 0;  // primitives drawn from vertices a render receiver built
};
MODEL_RENDER_STATS GetModelRenderStats();

// Binds at pixel slot 0 the texture that replaces the primitive's material texture on this model
// (gmdCObjModel::SetMaterialTextureOverride); false when none does.
bool BindMaterialTextureOverride(CDrawContext& context, const gmdCObjModel& model, uint8_t part, uint32_t primitive);
// How DrawModelPrimitive drew: not at all, through the slot's draw callback, or as the mesh.
enum class ModelPrimitiveDraw : uint8_t { kNone, kCallback, kMesh };
// Draws primitive `primitive` of slot `slot` of `model` on `context` with whatever shader,
// targets and transforms the caller set: the slot's draw callback for that primitive when it has
// one (the last one naming it), else the mesh (render states, sampler overrides, the draw) with
// its material's replacing texture bound first. Nothing for a missing slot or an unloaded mesh.
// Used by the render list and by passes that draw a mesh again into targets of their own.
ModelPrimitiveDraw DrawModelPrimitive(CDrawContext& context, const gmdCObjModel& model, uint8_t slot,
                                      uint32_t primitive);
// Draws one model of a render list on `context` with the world matrix and level bit it joined
// with: every built slot's render-visible primitives of that level, each announced through the
// render callback; a primitive named by a slot's draw callback is drawn by that callback in place
// of the mesh, any other with its material's replacing texture bound first. The number of
// primitives that reached the context (a mesh not yet loaded draws none). `stats`, when given,
// counts the draws; it belongs to the one list whose draw node runs the call, since lists draw on
// separate workers at once.
uint32_t DrawModelComponent(CDrawContext& context, gmdCObjModelComponent& component, ModelRenderCallback callback,
                            const MODEL_VIEW_RECORD* view, const TMatrix34& world, uint32_t levelBit,
                            MODEL_RENDER_STATS* stats = nullptr);

}  // namespace varo
