// Line effects at run time: the trail state of one line, the root component that drives the
// trails of one line-effect object, the life-time hold, and the stateless line helpers.
#include "engine/effect/line_eff_root.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/effect/line_eff_def.h"
#include "engine/effect/line_operate_param.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/effect/unique_object_name.h"
#include "engine/file/res_list.h"
#include "engine/file/res_object.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/res_property.h"
#include "engine/object/search_list.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"

namespace varo {

namespace line_eff_root_detail {

// Truncates towards zero, so the result keeps the sign of x: 2.25 gives 0.25 and -1.25 gives
// -0.25.
inline float Frac(float x) {
    return x - std::trunc(x);
}

// The fourth column of the 3x4 matrix holds the position.
inline TVector3 Translation(const TMatrix34& m) {
    return TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// Nodes the record keeps at once.
uint32_t TrailCapacity(const LINE_EFF_DATA& record) {
    float seconds = record.lineTime;
    // With this flag a hidden line goes on taking samples while it vanishes, so the ring needs
    // room for that time too.
    if ((record.flags & kLineVanishGeneration) != 0) seconds += record.vanishTime;
    // A zero, negative or NaN time gives 0 nodes here. At 30 samples a second, 0.5 s gives 15, and
    // the return value is 17.
    const float nodes = seconds > 0.0f ? std::trunc(seconds * kLineTrailSampleRate) : 0.0f;
    // A sane cap: an hour of samples is far beyond any trail.
    constexpr float kMaxNodes = 108000.0f;
    // The extra 2 keeps the capacity at two or more, the least PrepareLineTrailDraw needs for one
    // segment.
    return static_cast<uint32_t>(nodes < kMaxNodes ? nodes : kMaxNodes) + 2u;
}

void ComputeUvBases(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record) {
    for (uint32_t layer = 0; layer < 2; ++layer) {
        // Both layers draw from the one shared generator, so with random positions each trail and
        // each restart gets its own offsets.
        const LINE_UV_BASE base = ComputeLineUvBase(record.uv[layer], GetLineUvRand());
        state->uvBase[layer][0] = base.uStart;
        state->uvBase[layer][1] = base.vStart;
        state->uvBase[layer][2] = base.du;
        state->uvBase[layer][3] = base.dv;
    }
}

// Adds the newest node to the ring. Once the ring is full the new node takes the slot of the
// oldest, and used stays at nodeCount. A state without nodes is left alone, so a trail whose
// allocation failed does no harm here.
void PushNode(LINE_TRAIL_STATE* state, const TVector3& position) {
    if (state->nodeCount == 0 || state->nodes == nullptr) return;
    // The first node goes to slot 0; after that the head steps on and wraps, for example from slot
    // 4 to slot 0 in a ring of 5.
    state->head = state->used == 0 ? 0 : (state->head + 1) % state->nodeCount;
    LINE_TRAIL_NODE& node = state->nodes[state->head];
    // Clearing the slot sets the age back to 0. A reused slot would otherwise keep its old age,
    // and UpdateLineTrail trims by age.
    std::memset(&node, 0, sizeof node);
    node.position = position;
    if (state->used < state->nodeCount) ++state->used;
}

// The i-th newest node (0: the newest).
LINE_TRAIL_NODE& NodeFromNewest(LINE_TRAIL_STATE* state, uint32_t i) {
    // Adding nodeCount before subtracting keeps the unsigned sum from going below zero: with head
    // 1, 5 nodes and i = 3 the slot is (1 + 5 - 3) % 5 = 3. Callers keep i below used.
    return state->nodes[(state->head + state->nodeCount - i) % state->nodeCount];
}

// The line settings of the owner that change the record, or null.
const CEffObjLineOperateParam* ChangingSettings(CObject* owner) {
    // Null covers three cases: no owner, no settings on it, and settings in which nothing is
    // marked as changed. RunInstance then updates with the plain record and makes no copy.
    const CEffObjLineOperateParam* p = owner != nullptr ? FindLineOperateParam(owner) : nullptr;
    if (p == nullptr) return nullptr;
    const bool changed = p->m_changeMarkers[0] != 0 || p->m_changeMarkers[1] != 0 ||
                         p->m_changeMarkers[2] != 0 || p->m_forceVanishGeneration != 0;
    return changed ? p : nullptr;
}

bool OwnerActive(CObject* owner) {
    return owner->HasFlag(kObjectEnabled) && !owner->HasFlag(kObjectPendingDelete) &&
           owner->IsActiveInHierarchy();
}

}  // namespace line_eff_root_detail

namespace lrd = line_eff_root_detail;

// ---- trail state ----

bool InitLineTrail(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record, uint8_t allocatorId) {
    if (state == nullptr) return false;
    FreeLineTrail(state);
    const uint32_t capacity = lrd::TrailCapacity(record);
    // One block holds the nodes followed by three floats per node for the draw points, so a single
    // free of nodes releases both.
    const uint64_t bytes = uint64_t{capacity} * (sizeof(LINE_TRAIL_NODE) + 3 * sizeof(float));
    void* block = AllocateFromAllocator(bytes, allocatorId, {16, 0});
    if (block == nullptr) return false;
    std::memset(block, 0, bytes);
    state->nodes = static_cast<LINE_TRAIL_NODE*>(block);
    // The draw points start right behind the last node; this pointer is never freed by itself.
    state->drawPoints = reinterpret_cast<float*>(state->nodes + capacity);
    state->nodeCount = capacity;
    // FreeLineTrail must give the block back to the allocator it came from.
    state->allocatorId = allocatorId;
    state->runState = kLineTrailNotStarted;
    state->active = 1;
    RestartLineTrail(state, record);
    return true;
}

void FreeLineTrail(LINE_TRAIL_STATE* state) {
    if (state == nullptr) return;
    // The reset below it clears the pointer, so a second call finds nothing to free.
    if (state->nodes != nullptr) FreeToAllocator(state->nodes, state->allocatorId);
    *state = LINE_TRAIL_STATE{};
}

// Empties the trail without touching its memory: with used at 0 the old nodes are out of reach.
// runState, active and the ring size stay as they are, so the caller decides whether the line
// runs.
void RestartLineTrail(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record) {
    if (state == nullptr) return;
    state->used = 0;
    state->head = 0;
    state->runTime = 0.0f;
    state->sampleTimer = 0.0f;
    state->hiddenTime = 0.0f;
    state->alpha = 0.0f;
    state->hidden = 0;
    lrd::ComputeUvBases(state, record);
}

// Gives the world position where the line is fixed. If the owner has no model, the hash is 0, or
// the bone is not found, the owner's own position is used; a null owner gives the origin.
TVector3 LineAttachPoint(CObject* owner, uint32_t boneHash) {
    if (owner == nullptr) return TVector3(0.0f, 0.0f, 0.0f);
    const TMatrix34& world = owner->GetWorldMatrix();
    gmdCObjModel* model = GetObjectModel(owner);
    if (model != nullptr && boneHash != 0 && model->GetBoneMatrices() != nullptr) {
        // 0xFFFF is the value asked for when no bone has this hash.
        const uint16_t bone = model->FindBoneIndex(boneHash, 0xFFFF);
        if (bone != 0xFFFF && bone < model->GetBoneCount()) {
            TMatrix34 matrix;
            // The bone matrix is relative to the object, so the object's world matrix goes on the
            // left.
            MulMatrix34(matrix, world, model->GetBoneMatrices()[bone]);
            return lrd::Translation(matrix);
        }
    }
    return lrd::Translation(world);
}

// Advances one running line by dt: it ages and trims the nodes, takes a new sample when one is due
// and works out the alpha for the draw. A line that is not running, or a step of zero or less,
// changes nothing.
void UpdateLineTrail(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record, CObject* owner, bool hidden,
                     float dt) {
    if (state == nullptr || state->runState != kLineTrailRunning || dt <= 0.0f) return;
    state->runTime += dt;
    state->hidden = hidden ? 1 : 0;
    // Counts the current hidden stretch. Showing the line again sets it to 0, so the next vanish
    // fades from its beginning.
    state->hiddenTime = hidden ? state->hiddenTime + dt : 0.0f;
    // In stop mode a hidden trail keeps its ages, so it holds its shape while the alpha fades
    // instead of shrinking from the tail.
    const bool ageing = !hidden || (record.flags & kLineVanishStopMode) == 0;
    if (ageing) {
        for (uint32_t i = 0; i < state->used; ++i) lrd::NodeFromNewest(state, i).age += dt;
        // The oldest nodes leave once they have stayed lineTime.
        while (state->used > 0 && lrd::NodeFromNewest(state, state->used - 1).age > record.lineTime)
            --state->used;
    }
    // A missing owner ends the sampling, since there is no point to follow; inactive lines still
    // age and fade.
    const bool sampling =
        owner != nullptr && state->active != 0 && (!hidden || (record.flags & kLineVanishGeneration) != 0);
    if (sampling) {
        constexpr float kStep = 1.0f / kLineTrailSampleRate;
        state->sampleTimer += dt;
        // An empty trail takes its first node at once instead of waiting a full step.
        if (state->used == 0 || state->sampleTimer >= kStep) {
            lrd::PushNode(state, LineAttachPoint(owner, record.attachLocatorHash));
            // Keeping the remainder holds the sampling rate steady between frames. A long frame
            // still adds one node: with a step of 0.033 s, a timer of 0.05 s pushes once and
            // leaves about 0.017 s.
            state->sampleTimer = state->used == 1 ? 0.0f : std::fmod(state->sampleTimer, kStep);
        }
    }
    // Fades in linearly over the run time: 0.2 s into a fade of 0.5 s gives 0.4. Without a fade-in
    // time the line starts at full alpha.
    float alpha = record.fadeInTime > 0.0f ? state->runTime / record.fadeInTime : 1.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    if (hidden) {
        // A vanishTime of zero counts as already over, so the line disappears in the first hidden
        // update.
        const float t = record.vanishTime > 0.0f ? state->hiddenTime / record.vanishTime : 1.0f;
        const float timing = record.vanishFadeoutTiming;
        if (t >= 1.0f) {
            alpha = 0.0f;
        } else if (t > timing) {
            // With vanishTime 2, timing 0.5 and 1.5 s hidden, t is 0.75 and the factor is 1 - 0.25
            // / 0.5 = 0.5. This branch has timing < t < 1, so the divisor is above zero. It
            // multiplies, so a line hidden during its fade-in goes on from its partial alpha.
            alpha *= 1.0f - (t - timing) / (1.0f - timing);
        }
    }
    state->alpha = alpha;
}

// Fills the state's draw block from the ring and the record. False means there is nothing to draw:
// fewer than two nodes, no alpha, or no length. The block points into the state itself, so the
// state must stay in place until the renderer has read it.
bool PrepareLineTrailDraw(LINE_TRAIL_STATE* state, const LINE_EFF_DATA& record) {
    if (state == nullptr || state->nodes == nullptr || state->used < 2 || !(state->alpha > 0.0f))
        return false;
    // Unrolls the ring into a plain array, newest first, because the ribbon reads its points in
    // sequence.
    for (uint32_t i = 0; i < state->used; ++i) {
        const TVector3& p = lrd::NodeFromNewest(state, i).position;
        state->drawPoints[i * 3 + 0] = p.x;
        state->drawPoints[i * 3 + 1] = p.y;
        state->drawPoints[i * 3 + 2] = p.z;
    }
    float total = 0.0f;
    for (uint32_t i = 0; i + 1 < state->used; ++i) {
        float lengths[2];
        // Two points at a time: lengths[0] receives the segment and lengths[1] the closing zero.
        total += ComputeSegmentLengths(&state->drawPoints[i * 3], 2, 3, lengths);
    }
    // All points lie on one spot, for example while the owner stands still, and a ribbon of no
    // length has no direction.
    if (!(total > 0.0f)) return false;
    TVector4 anime;
    EvaluateLineColorAnime(record, state->runTime, &anime);
    LINE_EFFECT_TRAIL_STATE& d = state->draw;
    // Starts from the defaults, so nothing from the last frame stays in fields not set below.
    d = LINE_EFFECT_TRAIL_STATE{};
    state->drawData.ribbonKind = 0;
    // Stores the address of the caller's record, not a copy. A caller passing a temporary must
    // replace the pointer before the ribbon is read, as SubmitDraw does.
    state->drawData.curves = &record;
    d.effectData = &state->drawData;
    // The field has 16 bits; without the limit 65537 points would wrap to 1.
    d.pointCount = static_cast<uint16_t>(state->used < 0xFFFFu ? state->used : 0xFFFFu);
    // Limited to 0 to 16, so a negative or very large setting in the record cannot reach the
    // renderer.
    d.subdivisions =
        static_cast<uint16_t>(record.lengthDiv > 0 ? (record.lengthDiv < 16 ? record.lengthDiv : 16) : 0);
    d.sideCount = static_cast<uint16_t>(record.wideDiv > 0 ? (record.wideDiv < 16 ? record.wideDiv : 16) : 0);
    d.widthBase = record.startWidth;
    // A signed difference: a width going from 2.0 to 0.5 gives -1.5, and base plus scale is the
    // end width.
    d.widthScale = record.endWidth - record.startWidth;
    const float rgba[4] = {anime.x, anime.y, anime.z, anime.w * state->alpha};
    for (uint32_t c = 0; c < 4; ++c) {
        // The clamp must come before the cast, as a float outside the byte range has no defined
        // conversion. Adding 0.5 rounds to nearest: 0.5 becomes 128.
        const float v = rgba[c] < 0.0f ? 0.0f : (rgba[c] > 1.0f ? 1.0f : rgba[c]);
        d.color[c] = static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
    d.hasColorCurve = record.colorCurve.count > 0 ? 1 : 0;
    // The scroll follows runTime, so RestartLineTrail starts it over as well.
    const CVector2 scrolled =
        ScrollLineUv(record.uv[0], CVector2{state->uvBase[0][0], state->uvBase[0][1]}, state->runTime);
    d.uOffset = scrolled.x;
    d.vOffset = scrolled.y;
    d.uScale = state->uvBase[0][2];
    d.vScale = state->uvBase[0][3];
    d.totalLength = total;
    d.points = state->drawPoints;
    d.priority = record.material.priority;
    return true;
}

// ---- the root component ----

CComponentType* CLineEffRootComponent::StaticComponentType() {
    static CComponentType s_type("CLineEffRootComponent", kPhase04 | kPhase10);
    return &s_type;
}

// Detach has often released everything already; Release then finds a zero hash and no lines, and
// the reference is not dropped twice.
CLineEffRootComponent::~CLineEffRootComponent() {
    Release();
}

void CLineEffRootComponent::Detach() {
    TComponent<CLineEffRootComponent>::Detach();
    Release();
}

// The component keeps the name hash and looks the resource up on each use. A resource that has
// left the list therefore shows up as null, not as a dangling pointer.
CResLineEff* CLineEffRootComponent::FindResource() const {
    if (m_resourceHash == 0) return nullptr;
    TResList<CResLineEff>* list = TResListRegistry<CResLineEff>::GetCurrentList();
    return list != nullptr ? list->FindByHash(m_resourceHash) : nullptr;
}

// Binds the component to a resource and an owner, dropping any earlier binding first. The trails
// are built here when the resource is loaded; otherwise RunInstance builds them once loading is
// done.
bool CLineEffRootComponent::Attach(const LINE_EFF_ATTACH_REQUEST& request) {
    SetEnableBuildStep(true);
    if (request.resource == nullptr) return false;
    // Must come before the fields are set, as it clears the hash, the owner, the allocator and the
    // flags.
    Release();
    request.resource->AddRef();
    m_resourceHash = request.resource->GetNameHash();
    m_ownerHandle = request.ownerHandle;
    m_allocatorId = request.allocatorId;
    m_finished = 0;
    if (request.resource->IsLoaded() && !BuildTrails(request.resource)) return false;
    m_flags |= kLineRootBound;
    return true;
}

// Gives back the resource reference and all trail memory. The order matters: the lookup needs
// m_resourceHash, each trail must be freed before the array that holds it, and m_allocatorId is
// needed until the array is gone.
void CLineEffRootComponent::Release() {
    if (CResLineEff* resource = FindResource()) resource->DecRef();
    for (uint32_t i = 0; i < m_lineStateCount; ++i) FreeLineTrail(&m_pLines[i]);
    if (m_pLines != nullptr) FreeToAllocator(m_pLines, m_allocatorId);
    m_pAnimation = nullptr;
    m_pLines = nullptr;
    m_lineCount = 0;
    m_lineStateCount = 0;
    m_resourceHash = 0;
    m_vanishTimer = 0.0f;
    m_ownerHandle = 0;
    m_finished = 0;
    m_flags = 0;
    m_allocatorId = 0;
}

bool CLineEffRootComponent::BuildTrails(CResLineEff* resource) {
    m_flags |= kLineRootBuilt;  // a failed build is not retried
    const uint32_t count = resource->GetRecordCount();
    // A resource without records counts as built, with no lines.
    if (count == 0) return true;
    void* block = AllocateFromAllocator(uint64_t{count} * sizeof(LINE_TRAIL_STATE), m_allocatorId,
                                        {alignof(LINE_TRAIL_STATE), 0});
    if (block == nullptr) return false;
    m_pLines = static_cast<LINE_TRAIL_STATE*>(block);
    // The allocator returns raw memory, and InitLineTrail first frees what the state holds, so
    // each state needs its default values before that call.
    for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&m_pLines[i])) LINE_TRAIL_STATE();
    m_lineStateCount = count;
    m_lineCount = count;
    for (uint32_t i = 0; i < count; ++i) InitLineTrail(&m_pLines[i], *resource->GetRecord(i), m_allocatorId);
    return true;
}

// Tells whether the owner is set up far enough for its bones to be followed. The result is kept in
// a flag: once ready, later changes to the animation or model are not looked at.
bool CLineEffRootComponent::OwnerReady(CObject* owner) {
    if ((m_flags & kLineRootOwnerReady) != 0) return true;
    // Looked up again on each call until it is found, then kept until Release.
    if (m_pAnimation == nullptr) m_pAnimation = FindAnimation(owner);
    // The wait covers a missing animation, one still loading, and one still in its hold time, so
    // the trail does not begin from an unfinished pose.
    if (m_pAnimation == nullptr || m_pAnimation->IsLoading() || m_pAnimation->GetHoldTime() > 0.0f)
        return false;
    // A model with a resource must also be set up; an owner with no model passes.
    const gmdCObjModel* model = GetObjectModel(owner);
    if (model != nullptr && model->GetObjectResource() != nullptr && !owner->HasFlag(kObjectResSetUp))
        return false;
    m_flags |= kLineRootOwnerReady;
    return true;
}

bool CLineEffRootComponent::LineVisible(CObject* owner, LINE_TRAIL_STATE& line,
                                        const LINE_EFF_DATA& record) const {
    // The owner's hide setting goes before the bone test and hides all of its lines.
    const CEffObjLineOperateParam* settings = FindLineOperateParam(owner);
    if (settings != nullptr && settings->m_hideLines != 0) return false;
    // The bone index found is kept in the line's boneCache, so the search by hash runs once per
    // line.
    return IsAttachBoneVisible(&line.boneCache, owner, record.attachLocatorHash);
}

void CLineEffRootComponent::Update(float dt) {
    // Written this way round, the test also rejects a NaN step.
    if (!(dt > 0.0f)) return;
    CObject* self = GetObject();
    if (self == nullptr) return;
    if (CObject* owner = FindObjectBySearchHandle(m_ownerHandle)) {
        // The line object is separate from its owner, so its update and display flags are copied
        // from the owner each step. Once the owner is gone they keep their last values.
        const bool active = lrd::OwnerActive(owner);
        self->SetFlag(kObjectEnable2, active && IsFlaggedUpChain2(owner));
        self->SetFlag(kObjectDisplay, active && IsFlaggedUpChain4(owner));
    }
    if (IsFlaggedUpChain2(self)) RunInstance(dt);
    // Deletion is requested after RunInstance has returned, so no trail is in use at that moment.
    if (m_finished != 0) self->RequestDelete();
}

// Runs the lines in one of two ways: with an owner they follow it, without one they fade out and
// end the effect. A missing resource also ends it.
void CLineEffRootComponent::RunInstance(float dt) {
    CResLineEff* resource = FindResource();
    if (resource == nullptr) {
        m_finished = 1;
        return;
    }
    if ((m_flags & kLineRootBuilt) == 0) {
        if (resource->IsLoaded()) BuildTrails(resource);
        // The frame that builds the trails does not run them; they start with the next update.
        return;
    }
    CObject* owner = FindObjectBySearchHandle(m_ownerHandle);
    if (owner != nullptr) {
        if (!OwnerReady(owner)) return;
        const CEffObjLineOperateParam* changes = lrd::ChangingSettings(owner);
        const CEffObjLineOperateParam* settings = FindLineOperateParam(owner);
        for (uint32_t i = 0; i < m_lineStateCount; ++i) {
            const LINE_EFF_DATA* record = resource->GetRecord(i);
            if (record == nullptr) continue;
            LINE_TRAIL_STATE& line = m_pLines[i];
            if (settings != nullptr) line.active = settings->m_linesActive;
            const bool visible = LineVisible(owner, line, *record);
            // A line starts when it first becomes visible. A stopped one is emptied first, so the
            // new trail is not joined to its old nodes; a line not started yet was already reset
            // by InitLineTrail.
            if (visible && (line.runState == kLineTrailNotStarted || line.runState == kLineTrailStopped)) {
                if (line.runState == kLineTrailStopped) RestartLineTrail(&line, *record);
                line.runState = kLineTrailRunning;
            }
            if (changes != nullptr) {
                LINE_EFF_DATA scaled = *record;  // a view: its curves are the record's own
                scaled.startWidth *= changes->m_widthScale;
                scaled.endWidth *= changes->m_widthScale;
                // The ring keeps the size made from the record's own lineTime. With a scale above
                // 1 the trail can grow until the ring is full, then each new node replaces the
                // oldest.
                scaled.lineTime *= changes->m_lineTimeScale;
                scaled.alphaScale = changes->m_alphaValue;
                if (changes->m_forceVanishGeneration != 0) scaled.flags |= kLineVanishGeneration;
                UpdateLineTrail(&line, scaled, owner, !visible, dt);
            } else {
                UpdateLineTrail(&line, *record, owner, !visible, dt);
            }
        }
        return;
    }
    // The owner is gone: the lines vanish, and the effect ends once each has had its time.
    bool all = true;
    for (uint32_t i = 0; i < m_lineStateCount; ++i) {
        const LINE_EFF_DATA* record = resource->GetRecord(i);
        // Each line has to reach its own vanishTime, so the longest decides: with 0.5 s and 1.0 s
        // the effect goes on until the timer has reached 1.0 s. An effect without lines ends at
        // once.
        if (record != nullptr && m_vanishTimer < record->vanishTime) all = false;
        // The null owner stops the sampling and the hidden flag drives the fade.
        if (record != nullptr) UpdateLineTrail(&m_pLines[i], *record, nullptr, true, dt);
    }
    m_finished = all ? 1 : 0;
    m_vanishTimer += dt;
}

// Hands each drawable line to the installed renderer. It does nothing without a renderer, when the
// object is not displayed, or when the resource is gone.
void CLineEffRootComponent::SubmitDraw() {
    CObject* self = GetObject();
    const LineTrailSubmitFn submit = GetLineTrailRenderer();
    if (self == nullptr || submit == nullptr || !IsFlaggedUpChain4(self)) return;
    CResLineEff* resource = FindResource();
    if (resource == nullptr) return;
    CObject* owner = FindObjectBySearchHandle(m_ownerHandle);
    const CEffObjLineOperateParam* settings = owner != nullptr ? FindLineOperateParam(owner) : nullptr;
    for (uint32_t i = 0; i < m_lineCount && i < m_lineStateCount; ++i) {
        const LINE_EFF_DATA* record = resource->GetRecord(i);
        if (record == nullptr) continue;
        LINE_EFF_DATA copy = *record;  // a view: its curves are the record's own
        if (settings != nullptr) {
            // Works on the copy because the record belongs to the resource, and other objects
            // using it must not take this owner's scale.
            copy.startWidth *= settings->m_widthScale;
            copy.endWidth *= settings->m_widthScale;
            // Start minus end, so its sign is the opposite of the widthScale worked out in
            // PrepareLineTrailDraw.
            copy.widthDelta = copy.startWidth - copy.endWidth;
        }
        if (PrepareLineTrailDraw(&m_pLines[i], copy)) {
            m_pLines[i].drawData.curves = record;  // the copy ends here; the ribbon reads later
            submit(m_pLines[i].draw);
        }
    }
}

// Moves the trails along when the owner is warped; otherwise a ribbon would stretch from the old
// place to the new one. True means the message was recognised, even when its argument is too short
// to use.
bool CLineEffRootComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "MSG_EFFECT_WARP"_h) return false;
    if (count < 3 || argument == nullptr) return true;
    float offset[3];
    // The argument is untyped; copying the bytes asks nothing of its alignment.
    std::memcpy(offset, argument, sizeof offset);
    for (uint32_t i = 0; i < m_lineStateCount; ++i) {
        LINE_TRAIL_STATE& line = m_pLines[i];
        // Shifts every slot of the ring, used or not. The unused ones do not matter, as PushNode
        // clears a slot before filling it.
        for (uint32_t n = 0; n < line.nodeCount && line.nodes != nullptr; ++n) {
            line.nodes[n].position =
                AddVec3(line.nodes[n].position, TVector3(offset[0], offset[1], offset[2]));
        }
    }
    return true;
}

void CLineEffRootComponent::SetLinesActive(bool active) {
    // If the owner has line settings, RunInstance replaces this value with theirs on its next
    // pass.
    for (uint32_t i = 0; i < m_lineStateCount; ++i) m_pLines[i].active = active ? 1 : 0;
}

void CLineEffRootComponent::SetLinesMode(uint8_t mode) {
    for (uint32_t i = 0; i < m_lineStateCount; ++i) m_pLines[i].mode = mode;
}

// Starts the visible lines over from where the owner stands now. It fails while the owner is
// missing or not ready, or before the trails are built.
bool CLineEffRootComponent::Restart() {
    CResLineEff* resource = FindResource();
    CObject* owner = FindObjectBySearchHandle(m_ownerHandle);
    if (resource == nullptr || owner == nullptr || m_pLines == nullptr || !OwnerReady(owner)) return false;
    // The bone test reports an object without a model as not visible, so such owners skip it;
    // otherwise none of their lines would restart.
    const bool modelless = GetObjectModel(owner) == nullptr;
    for (uint32_t i = 0; i < m_lineStateCount; ++i) {
        const LINE_EFF_DATA* record = resource->GetRecord(i);
        if (record == nullptr) continue;
        LINE_TRAIL_STATE& line = m_pLines[i];
        if (!modelless && !LineVisible(owner, line, *record)) continue;
        if (line.runState == kLineTrailNotStarted) line.runState = kLineTrailRunning;
        RestartLineTrail(&line, *record);
        // Places the first node at once, so the new trail begins at the present position and not
        // at the next update.
        lrd::PushNode(&line, LineAttachPoint(owner, record->attachLocatorHash));
    }
    return true;
}

bool RestartLineEffect(uint32_t objectHandle) {
    CLineEffRootComponent* root = FindLineEffectRoot(objectHandle);
    return root != nullptr && root->Restart();
}

// Returns the component already on the object, or makes one, so repeated calls do not add a
// second.
CLineEffRootComponent* AddLineEffRootComponent(CObject* object, uint8_t allocatorId) {
    if (object == nullptr) return nullptr;
    if (CObjectLink* found = object->FindProperty("CLineEffRootComponent"_h)) {
        if (auto* root = dynamic_cast<CLineEffRootComponent*>(found)) return root;
    }
    CProperty* made = CreateRegisteredObject(object, allocatorId, "CLineEffRootComponent"_h);
    // Creation can fail with null or with the shared null link; both become null for the caller.
    return made != nullptr && made != GetNullLink() ? dynamic_cast<CLineEffRootComponent*>(made) : nullptr;
}

// ---- the life-time hold ----

void CResLineLifeTimeSyncProperty::Hold(CResLineEff* resource) {
    if (resource == nullptr) return;
    if (m_resourceHash != 0) {
        if (TResList<CResLineEff>* list = TResListRegistry<CResLineEff>::GetCurrentList()) {
            if (CResLineEff* held = list->FindByHash(m_resourceHash)) held->DecRef();
        }
    }
    m_resourceHash = resource->GetNameHash();
    resource->AddRef();
}

void CResLineLifeTimeSyncProperty::Detach() {
    CProperty::Detach();
    if (m_resourceHash != 0) {
        if (TResList<CResLineEff>* list = TResListRegistry<CResLineEff>::GetCurrentList()) {
            if (CResLineEff* held = list->FindByHash(m_resourceHash)) held->DecRef();  // never below 0
        }
        // With the hash cleared, a second Detach does not drop the reference again.
        m_resourceHash = 0;
    }
}

CResLineLifeTimeSyncProperty* AddLineLifeTimeSyncProperty(CObject* object) {
    if (object == nullptr) return nullptr;
    if (CObjectLink* found = object->FindProperty("CResLineLifeTimeSyncProperty"_h)) {
        if (auto* hold = dynamic_cast<CResLineLifeTimeSyncProperty*>(found)) return hold;
    }
    CProperty* made = CreateRegisteredObject(object, 0, "CResLineLifeTimeSyncProperty"_h);
    return made != nullptr && made != GetNullLink() ? dynamic_cast<CResLineLifeTimeSyncProperty*>(made)
                                                    : nullptr;
}

// ---- the controller's engine part ----

CResLineEff* CLineEffControllerBase::RequestLineEffect(const char* name, uint32_t flags) {
    return RequestLineEffLoad(m_setting.resourceArea, static_cast<uint8_t>(flags), name);
}

// Makes the object that carries one line effect, links it with its owner and attaches the
// resource. It returns the object's search handle, or 0 if no object was made.
uint32_t CLineEffControllerBase::CreateLineEffectObject(const LINE_EFFECT_REQUEST* request) {
    if (request == nullptr) return 0;
    const uint8_t area = request->tag == m_setting.value2 ? m_setting.resourceArea : m_setting.objectArea;
    char name[kUniqueObjectNameSize];
    // Copies the full buffer size, so request->name must be at least that long; the last byte is
    // then forced to zero in case the name was not terminated.
    std::memcpy(name, request->name, sizeof name);
    name[sizeof name - 1] = '\0';
    // Every numbered variant taken: a second object of the name would make lookups ambiguous.
    if (!MakeUniqueObjectName(name, m_setting.value3)) return 0;
    CObject* object = CreatePooledObject(area, name, request->parent, m_setting.value3);
    if (object == nullptr) return 0;
    const uint32_t handle = object->GetSearchHandle();
    CObject* owner = nullptr;
    if (IObjectSearch* search = GetObjectSearch(); search != nullptr && request->ownerNameHash != 0) {
        // Two object lists are searched in turn and the first match is taken.
        for (uint32_t list = 0; list < 2 && owner == nullptr; ++list) {
            const uint32_t found = search->FindByName(request->ownerNameHash, list);
            owner = found != 0 ? search->Get(found) : nullptr;
        }
    }
    if (owner != nullptr) {
        // Sets the flags for the first frame from the owner's own flags; Update later replaces
        // them with values that also take the owner's parents into account.
        const bool alive = owner->HasFlag(kObjectEnabled) && !owner->HasFlag(kObjectPendingDelete);
        object->SetFlag(kObjectEnable2, alive && owner->HasFlag(kObjectEnable2));
        object->SetFlag(kObjectDisplay, alive && owner->HasFlag(kObjectDisplay));
        object->GetWorldMatrix();
        // The owner's settings store the handle, so the line object can be reached from the owner.
        if (CEffObjLineOperateParam* settings = FindOrAddLineOperateParam(owner))
            settings->m_lineObjectHandle = handle;
    }
    object->SetTag(request->tag);
    CLineEffRootComponent* root = AddLineEffRootComponent(object, area);
    // The object exists by now, so its handle is returned even without the component.
    if (root == nullptr) return handle;
    root->SetEnable(true);
    if (request->resource != nullptr) {
        LINE_EFF_ATTACH_REQUEST attach{request->resource, owner != nullptr ? owner->GetSearchHandle() : 0,
                                       area};
        root->Attach(attach);
    }
    return handle;
}

CLineEffRootComponent* CLineEffControllerBase::FindLineEffectComponent(uint32_t objectHandle) {
    CObject* object = objectHandle != 0 ? FindObjectBySearchHandle(objectHandle) : nullptr;
    if (object == nullptr) return nullptr;
    return dynamic_cast<CLineEffRootComponent*>(object->FindProperty("CLineEffRootComponent"_h));
}

// Acts on one file name found in an object's properties. Objects tagged value2 just hold the
// resource so that it stays loaded; for others a line object is created that follows them.
void CLineEffControllerBase::OnFileValue(CObject* object, const char* path) {
    if (object == nullptr || path == nullptr || path[0] == '\0') return;
    CResLineEff* resource = RequestLineEffect(path, 0);
    if (resource == nullptr) return;
    if (object->GetTag() == m_setting.value2) {
        if (CResLineLifeTimeSyncProperty* hold = AddLineLifeTimeSyncProperty(object)) hold->Hold(resource);
        return;
    }
    LINE_EFFECT_REQUEST request;
    // The name comes from the owner's CRC: 0x1a2b gives "lineEff_00001a2b".
    std::snprintf(request.name, sizeof request.name, "lineEff_%08x",
                  static_cast<unsigned>(object->GetNameCrc()));
    request.resource = resource;
    // The same CRC is what CreateLineEffectObject later uses to find this object as the owner.
    request.ownerNameHash = object->GetNameCrc();
    request.ownerVisible = IsFlaggedUpChain2(object) && IsFlaggedUpChain4(object) ? 1 : 0;
    request.tag = m_setting.value1;
    CreateLineEffectObject(&request);
}

void CLineEffControllerBase::SetupLineEff(CObject* owner, ParamValueTable* values, CResProperty*) {
    static const uint32_t s_fileHash = CalcNameHash("File");
    if (owner == nullptr || values == nullptr || values->m_pRecords == nullptr) return;
    // Each text value named File is handled, so two of them lead to two requests.
    for (uint32_t i = 0; i < values->m_count; ++i) {
        const PropertyValueRecord& value = values->m_pRecords[i];
        if (value.m_nameHash == s_fileHash && value.m_value.m_type == kParamText)
            OnFileValue(owner, value.m_value.GetText());
    }
}

bool CLineEffControllerBase::Setup(CObject* owner, const void* record) {
    static const uint32_t s_fileHash = CalcNameHash("File");
    const auto* list = static_cast<const ResObjectPropertyList*>(record);
    // A missing list is a failure, while a missing owner or a list without records counts as done.
    if (owner == nullptr || list == nullptr || list->records == nullptr) return list != nullptr;
    for (uint32_t i = 0; i < list->count; ++i) {
        const auto& value = list->records[i];
        if (value.nameHash == s_fileHash && value.value.m_type == kParamText)
            OnFileValue(owner, value.value.GetText());
    }
    return true;
}

// ---- stateless helpers ----

LINE_UV_BASE ComputeLineUvBase(const LINE_EFF_UV& uv, IRand& rand) {
    LINE_UV_BASE out;
    out.uStart = uv.startPoint.x;
    // V is measured from the opposite edge, so the end point gives the start.
    out.vStart = 1.0f - uv.endPoint.y;
    // A scale of zero gives a size of 0 instead of a division by zero.
    out.du = uv.uvScale.x != 0.0f ? (uv.endPoint.x - uv.startPoint.x) / uv.uvScale.x : 0.0f;
    out.dv = uv.uvScale.y != 0.0f ? (uv.endPoint.y - uv.startPoint.y) / uv.uvScale.y : 0.0f;
    // The random offset takes the place of the set position; the two are not added together.
    if (uv.positionRandom) {
        out.uStart += rand.RandFloat();
        out.vStart += rand.RandFloat();
    } else {
        // U is subtracted and V added because V is flipped; ScrollLineUv uses the same signs.
        out.uStart -= uv.position.x;
        out.vStart += uv.position.y;
    }
    return out;
}

IRand& GetLineUvRand() {
    // One generator for the run, seeded from the system's random source when made.
    static CRand s_rand;
    return s_rand;
}

// Taking the fraction keeps the offsets small however long the line runs. Value (0.25, 0.5),
// scroll (0.5, 0.5) and t = 2 give (-0.75, 0.5); U can be negative, since Frac keeps the sign.
CVector2 ScrollLineUv(const LINE_EFF_UV& uv, CVector2 value, float t) {
    return CVector2{lrd::Frac(value.x - t * uv.scroll.x), lrd::Frac(value.y + t * uv.scroll.y)};
}

TVector4 EvaluateLineColor(const LINE_EFF_DATA& record, float x) {
    const TVector4 rgb = EvaluateVectorCurve(record.colorCurve, x);
    // The fourth component of the colour curve is dropped, as alpha has a curve of its own.
    return TVector4(rgb.x, rgb.y, rgb.z, EvaluateFloatCurve(record.alphaCurve, x));
}

bool EvaluateLineColorAnime(const LINE_EFF_DATA& record, float t, TVector4* out) {
    if (!(record.colorAnimeLength > 0.0f)) {
        // White leaves the other colours unchanged when multiplied, so callers can use the output
        // whatever the return value is.
        if (out != nullptr) *out = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
        return false;
    }
    float x = t / record.colorAnimeLength;
    // A looping animation starts over, so x = 2.25 reads the curve at 0.25; one that does not loop
    // stays at its end.
    x = record.colorAnimeLoop ? lrd::Frac(x) : (x > 1.0f ? 1.0f : x);
    const TVector4 rgb = EvaluateVectorCurve(record.colorAnimeCurve, x);
    if (out != nullptr) *out = TVector4(rgb.x, rgb.y, rgb.z, EvaluateLineAlphaAnime(record, x));
    return true;
}

float EvaluateLineAlphaAnime(const LINE_EFF_DATA& record, float x) {
    return EvaluateFloatCurve(record.alphaAnimeCurve, x) * record.alphaScale;
}

void ApplyLineMaterialState(const EFF_MATERIAL& material, CDrawContext& context) {
    ApplyEffMaterialBlendState(material, context);
    // Set after the blend state and just when the material asks for it; otherwise the depth
    // setting stays as it was.
    if (material.depthTestEnable) context.SetRenderState(render_state::kDepthEnable, 1);
}

void BindLineMaterialTextures(EFF_MATERIAL& material, CDrawContext& context) {
    for (uint32_t slot = 0; slot < 3; ++slot) {
        EFF_TEXTURE_SLOT& t = material.slots[slot];
        if (t.texture == nullptr) continue;
        // 0xFFFF marks a slot not looked up yet. The index found is written back into the
        // material, so the caller must own the material or keep other threads away from it.
        if (t.textureIndex == 0xFFFF) {
            const uint32_t found = t.texture->FindTextureIndex(t.nameHash);
            if (found < t.texture->GetTextureCount()) t.textureIndex = static_cast<uint16_t>(found);
        }
        // Also skips a slot whose name was not found, as its index is still 0xFFFF.
        if (t.textureIndex >= t.texture->GetTextureCount()) continue;
        const CTextureView* view = t.texture->GetTexture(t.textureIndex);
        if (view == nullptr) continue;
        context.SetTexture(CDrawContext::kStageGeometry, slot, view, view->m_pTexture);
        context.SetTexture(CDrawContext::kStagePixel, slot, view, view->m_pTexture);
        context.SetTexture(CDrawContext::kStageVertex, slot, view, view->m_pTexture);
    }
}

// Tells whether the bone a line hangs on is shown. An object that is inactive or has no bones
// counts as hidden, but a bone that is not found counts as visible, so the line then follows the
// object itself.
bool IsAttachBoneVisible(uint32_t* cacheWord, CObject* object, uint32_t boneHash) {
    if (object == nullptr || !object->IsActiveInHierarchy()) return false;
    gmdCObjModel* model = GetObjectModel(object);
    if (model == nullptr || model->GetBoneCount() == 0) return false;
    uint32_t word = cacheWord != nullptr ? *cacheWord : 0;
    uint16_t bone;
    if (word != 0) {
        bone = static_cast<uint16_t>(word & 0xFFFFu);
    } else {
        bone = model->FindBoneIndex(boneHash, 0xFFFF);
        // The extra bit marks the word as filled, so bone 0 differs from an empty cache: bone 5 is
        // stored as 0x10005 and a missing bone as 0x1FFFF. Once filled, the hash is no longer
        // looked at, so a cache word must belong to one bone of one model.
        if (cacheWord != nullptr) *cacheWord = uint32_t{bone} | 0x10000u;
    }
    if (bone == 0xFFFF || bone >= model->GetBoneCount()) return true;
    const uint8_t* flags = model->GetBoneFlags();
    return flags == nullptr || flags[bone] != 0;
}

// Writes the length of each segment and returns their sum. The stride counts floats, and lengths
// needs room for count values. The points (0,0,0), (3,4,0) and (3,4,2) give 5, 2 and 0, and the
// result is 7.
float ComputeSegmentLengths(const float* points, uint32_t count, uint32_t stride, float* lengths) {
    if (points == nullptr || lengths == nullptr || count == 0) return 0.0f;
    float total = 0.0f;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const float* a = points + uint64_t{i} * stride;
        const float* b = a + stride;
        const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        lengths[i] = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A NaN length fails this test and stays out of the sum.
        if (lengths[i] > 0.0f) total += lengths[i];
    }
    lengths[count - 1] = 0.0f;
    return total;
}

// ---- the renderer and the draw operations over the records ----

namespace line_eff_root_detail {
// While this is null, SubmitDraw returns before preparing any line.
LineTrailSubmitFn g_lineTrailRenderer = nullptr;
}  // namespace line_eff_root_detail

void SetLineTrailRenderer(LineTrailSubmitFn submit) {
    lrd::g_lineTrailRenderer = submit;
}

LineTrailSubmitFn GetLineTrailRenderer() {
    return lrd::g_lineTrailRenderer;
}

namespace line_eff_root_detail {

// The curves pointer has no type, so it must have been set to a LINE_EFF_DATA, as
// PrepareLineTrailDraw and SubmitDraw do.
const LINE_EFF_DATA* RecordOf(const LINE_EFFECT_DATA* data) {
    return data != nullptr ? static_cast<const LINE_EFF_DATA*>(data->curves) : nullptr;
}

void SetupLineDraw(CDrawContext& context, const LINE_EFFECT_DATA* data) {
    const LINE_EFF_DATA* record = RecordOf(data);
    if (record == nullptr) return;
    ApplyLineMaterialState(record->material, context);
    // Draw workers share the record: the texture lookup works on a copy of its material.
    EFF_MATERIAL material = record->material;
    BindLineMaterialTextures(material, context);
}

void LineColorCurve(const LINE_EFFECT_DATA* data, float t, float outRgb[3]) {
    const LINE_EFF_DATA* record = RecordOf(data);
    // Without a record outRgb is not written, so the caller's values remain.
    if (record == nullptr) return;
    const TVector4 c = EvaluateLineColor(*record, t);
    outRgb[0] = c.x;
    outRgb[1] = c.y;
    outRgb[2] = c.z;
}

float LineAlphaCurve(const LINE_EFFECT_DATA* data, float t) {
    const LINE_EFF_DATA* record = RecordOf(data);
    // Without a record the line counts as opaque.
    return record != nullptr ? EvaluateLineColor(*record, t).w : 1.0f;
}

}  // namespace line_eff_root_detail

const LINE_EFFECT_DRAW_OPS& GetLineEffDataDrawOps() {
    // Built once on the first call and shared from then on; the returned reference stays valid
    // while the program runs.
    static const LINE_EFFECT_DRAW_OPS s_ops = [] {
        LINE_EFFECT_DRAW_OPS ops;
        ops.setupDraw = &lrd::SetupLineDraw;
        ops.colorCurve = &lrd::LineColorCurve;
        ops.alphaCurve = &lrd::LineAlphaCurve;
        return ops;
    }();
    return s_ops;
}

}  // namespace varo
