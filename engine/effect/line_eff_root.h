// Line effects at run time. CLineEffRootComponent runs one line effect (a set of trails) on a
// line-effect object: it binds a CResLineEff, builds one trail state per line once the resource
// is ready, follows its owner (the model whose attach bones the trails follow), updates the
// trails in phase 0x4, submits them to the line-effect renderer in phase 0x10, moves them on
// "MSG_EFFECT_WARP" and deletes its own object once the owner is gone and every line has
// vanished. CResLineLifeTimeSyncProperty keeps a line effect referenced for an object's lifetime.
// The stateless line helpers (UV base and scroll, colour sampling, material states and textures,
// bone visibility, segment lengths) are the trail state's and the ribbon drawing's.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CDrawContext;
class CObject;
class CResLineEff;
class IRand;
class gmdCAnimation;
class gmdCObjModel;
struct EFF_MATERIAL;
struct LINE_EFF_DATA;
struct LINE_EFF_UV;

// ---- the trail state of one line ------------------------------------------------------------

// Samples a trail takes of its attach point each second.
inline constexpr float kLineTrailSampleRate = 30.0f;

// One node of a trail (48 bytes): its world position first.
struct LINE_TRAIL_NODE {
    TVector3 position;
    float age;  // seconds since the node was taken
    float reserved[(48 - sizeof(TVector3) - sizeof(float)) / sizeof(float)];
};
static_assert(sizeof(LINE_TRAIL_NODE) == 48);

// Run states of a trail.
inline constexpr uint8_t kLineTrailNotStarted = 0;
inline constexpr uint8_t kLineTrailRunning = 1;
inline constexpr uint8_t kLineTrailStopped = 4;  // to be restarted from its record

struct LINE_TRAIL_STATE {
    uint32_t nodeCount = 0;  // capacity of the node ring
    LINE_TRAIL_NODE* nodes = nullptr;
    uint8_t runState = kLineTrailNotStarted;
    uint8_t active = 1;  // 0: no new nodes are taken
    uint8_t mode = 0;
    uint8_t allocatorId = 0;
    uint8_t hidden = 0;
    uint32_t used = 0;  // nodes in the ring
    uint32_t head = 0;  // index of the newest node
    uint32_t boneCache = 0;  // IsAttachBoneVisible's cache word
    float runTime = 0.0f;  // seconds since the trail started
    float sampleTimer = 0.0f;
    float hiddenTime = 0.0f;  // seconds since the line was hidden
    float alpha = 0.0f;  // fade-in and vanish alpha of this frame
    float uvBase[2][4] = {};  // per layer: uStart, vStart, du, dv
    float* drawPoints = nullptr;  // x, y, z per node, newest first, filled for drawing
    LINE_EFFECT_DATA drawData;
    LINE_EFFECT_TRAIL_STATE draw;
};

// The ring a record needs: trunc((lineTime, plus vanishTime with vanish generation) x 30) + 2
// nodes; false (no nodes) when the area gives no memory.
bool InitLineTrail(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record, uint8_t allocatorId);
// Frees the ring; the state is empty afterwards.
void FreeLineTrail(LINE_TRAIL_STATE* state);
// Empties the ring and starts the times and texture coordinates over.
void RestartLineTrail(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record);
// One frame of a running trail: nodes age (not while vanishing in stop mode) and leave after
// lineTime; the attach point is sampled 30 times a second while visible (and while hidden with
// vanish generation); the alpha rises over fadeInTime and falls after the vanish timing.
void UpdateLineTrail(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record, CObject* owner, bool hidden,
                     float dt);
// The owner's attach point of the record's bone (its position without the bone).
TVector3 LineAttachPoint(CObject* owner, uint32_t boneHash);
// Fills the draw record from the ring (newest node first) and the record; true when there is
// something to draw (two nodes or more, some alpha, some length).
bool PrepareLineTrailDraw(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record);

// ---- the root component ---------------------------------------------------------------------

// What a line-effect object is attached to.
struct LINE_EFF_ATTACH_REQUEST {
    CResLineEff* resource = nullptr;
    uint32_t ownerHandle = 0;  // search handle of the object the lines follow
    uint8_t allocatorId = 0;  // area of the trail states
};

// Instance flag bits.
inline constexpr uint8_t kLineRootBound = 0x1;
inline constexpr uint8_t kLineRootBuilt = 0x2;  // trail states built, or the build attempted
inline constexpr uint8_t kLineRootOwnerReady = 0x4;

class CLineEffRootComponent final
    : public TAddPropertyCreator<CLineEffRootComponent, TComponent<CLineEffRootComponent>> {
public:
    static CComponentType* StaticComponentType();
    ~CLineEffRootComponent() override;

    // Base detach, then Release.
    void Detach() override;
    // "MSG_EFFECT_WARP" (three floats): every node of every trail moves by the offset. Answers
    // only the warp.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase04() override { Update(GetDeltaTime()); }
    // Drawing is submitted in phase 0x10: the trail ribbons start each frame over in the main
    // component's phase 0x8, which runs after this type's (types of one rank run by name).
    void UpdatePhase10() override { SubmitDraw(); }

    // Binds the resource (one reference) and the owner; a loaded resource builds its trails at
    // once (false when that fails). False without a resource.
    bool Attach(const LINE_EFF_ATTACH_REQUEST& request);
    // Drops the resource reference, frees the trails, clears every field.
    void Release();
    // The phase-0x4 work with the frame time.
    void Update(float dt);
    // The phase-0x10 work: every visible trail submitted to the line-effect renderer.
    void SubmitDraw();
    // Every trail takes new nodes (activate) or not.
    void SetLinesActive(bool active);
    // Every trail's mode byte.
    void SetLinesMode(uint8_t mode);
    // Starts the lines over at the owner's current attach points once the owner is ready (as the
    // update waits for it): each line that is visible, or every line of an owner without a model,
    // runs (when it had not started) from a trail emptied down to that one point. False while the
    // owner is missing or not ready, or before the trails are built.
    bool Restart();

    CResLineEff* FindResource() const;
    uint32_t GetLineCount() const { return m_lineCount; }
    LINE_TRAIL_STATE* GetLine(uint32_t index) const {
        return index < m_lineStateCount ? &m_pLines[index] : nullptr;
    }
    uint32_t GetResourceHash() const { return m_resourceHash; }
    bool IsFinished() const { return m_finished != 0; }
    uint8_t GetFlags() const { return m_flags; }

private:
    void RunInstance(float dt);
    bool BuildTrails(CResLineEff* resource);
    bool OwnerReady(CObject* owner);
    bool LineVisible(CObject* owner, LINE_TRAIL_STATE& line, const LINE_EFF_DATA& record) const;

    gmdCAnimation* m_pAnimation = nullptr;
    uint32_t m_lineCount = 0;
    LINE_TRAIL_STATE* m_pLines = nullptr;
    uint32_t m_lineStateCount = 0;
    uint32_t m_resourceHash = 0;
    float m_vanishTimer = 0.0f;
    uint32_t m_ownerHandle = 0;
    uint8_t m_finished = 0;
    uint8_t m_flags = 0;
    uint8_t m_allocatorId = 0;
    friend struct LineEffRootComponentPeek;  // read accessors only tests use
};

// The line effect of the object with the handle started over (Restart); false without its root.
bool RestartLineEffect(uint32_t objectHandle);

// The object's line-effect root, added (from area `allocatorId`) when it has none; null without
// an object or memory.
CLineEffRootComponent* AddLineEffRootComponent(CObject* object, uint8_t allocatorId);

// Keeps one reference on a line effect until it is detached.
class CResLineLifeTimeSyncProperty final
    : public TAddPropertyCreator<CResLineLifeTimeSyncProperty, CProperty> {
public:
    // Stores the resource's hash and adds one reference (a second Hold gives the first back).
    void Hold(CResLineEff* resource);
    void Detach() override;
    uint32_t m_resourceHash = 0;
};

CResLineLifeTimeSyncProperty* AddLineLifeTimeSyncProperty(CObject* object);

// ---- the controller's engine part ------------------------------------------------------------

// What a line-effect object is made from: its name (made unique), the resource, the name hash of
// the object it follows, whether that owner shows, the parent (null: the top root) and its tag.
struct LINE_EFFECT_REQUEST {
    char name[32] = {};
    CResLineEff* resource = nullptr;
    uint32_t ownerNameHash = 0;
    uint8_t ownerVisible = 0;
    CObject* parent = nullptr;
    uint32_t tag = 0;
};

// The line-effect controller's operations that need only the engine: settings, resources by path,
// line-effect objects with their roots, and the "File" values of object set-up records. value1 is
// the tag of objects made from set-up records, value2 the tag of pre-built effect objects (they
// only keep the resource referenced), value3 the search list objects are named in.
class CLineEffControllerBase : public ILineEffController {
public:
    // The line effect of the path from the resource area, queued for loading when new.
    CResLineEff* RequestLineEffect(const char* name, uint32_t flags) override;
    // A new object (unique name, pooled, under the request's parent) with its root bound to the
    // resource and the owner found by name; the owner's line settings name it. Its search handle;
    // 0 when none could be made.
    uint32_t CreateLineEffectObject(const LINE_EFFECT_REQUEST* request) override;
    CLineEffRootComponent* FindLineEffectComponent(uint32_t objectHandle) override;
    // Every "File" value of the record's applied values.
    void SetupLineEff(CObject* owner, ParamValueTable* values, CResProperty* record) override;
    // Every "File" value of an object resource's set-up list (ResObjectPropertyList).
    bool Setup(CObject* owner, const void* record) override;
    // A "File" value: the effect loaded and, on a pre-built object, held for its life; on any
    // other object a line-effect object "lineEff_<name crc>" made to follow it.
    void OnFileValue(CObject* object, const char* path);

    const LINE_EFF_CONTROLLER_SETTING& GetSetting() const { return m_setting; }
    void SetSetting(const LINE_EFF_CONTROLLER_SETTING& setting) { m_setting = setting; }

protected:
    // Zero until the start-up writes it (the static controller objects start so).
    LINE_EFF_CONTROLLER_SETTING m_setting{0, 0, 0, 0, 0, 0};
};

// ---- stateless helpers ----------------------------------------------------------------------

struct LINE_UV_BASE {
    float uStart;
    float vStart;
    float du;
    float dv;
};
// The layer's start and steps; a random position draws both starts' offsets from `rand`.
LINE_UV_BASE ComputeLineUvBase(const LINE_EFF_UV& uv, IRand& rand);
// The generator random UV positions draw from (one for the run).
IRand& GetLineUvRand();
// u = frac(u - t scroll.u), v = frac(v + t scroll.v); frac keeps the sign.
CVector2 ScrollLineUv(const LINE_EFF_UV& uv, CVector2 value, float t);
// Colour curve (rgb) and alpha curve at x.
TVector4 EvaluateLineColor(const LINE_EFF_DATA& record, float x);
// The colour animation at the effect's running time t (looped or held at its end); opaque white
// and false when its length is not above 0.
bool EvaluateLineColorAnime(const LINE_EFF_DATA& record, float t, TVector4* out);
float EvaluateLineAlphaAnime(const LINE_EFF_DATA& record, float x);
// The blend preset, culling and depth states of the material, each written only when it changes.
void ApplyLineMaterialState(const EFF_MATERIAL& material, CDrawContext& context);
// Each slot's texture (looked up once by name hash in its pack) bound at its slot.
void BindLineMaterialTextures(EFF_MATERIAL& material, CDrawContext& context);
// False without an active object or a model with bones; true when the bone is missing or shown.
bool IsAttachBoneVisible(uint32_t* cacheWord, CObject* object, uint32_t boneHash);
// lengths[i] = |p[i+1] - p[i]| (three floats per point, `stride` floats apart), the last 0;
// the sum of the positive lengths.
float ComputeSegmentLengths(const float* points, uint32_t count, uint32_t stride, float* lengths);

// The line-effect renderer: takes one prepared trail for this frame's drawing (false when it
// cannot). Null (the start) means there is none and nothing is submitted; the trail-ribbon list
// installs itself when it is set up.
using LineTrailSubmitFn = bool (*)(const LINE_EFFECT_TRAIL_STATE& trail);
void SetLineTrailRenderer(LineTrailSubmitFn submit);
LineTrailSubmitFn GetLineTrailRenderer();

// The line-effect draw operations over LINE_EFF_DATA records (the trail's drawData.curves).
const LINE_EFFECT_DRAW_OPS& GetLineEffDataDrawOps();

}  // namespace varo
