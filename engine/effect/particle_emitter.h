// The particle emitter: one work record per playing particle node, holding a fixed pool of
// particles, their draw records and (for emission by distance) the recent path of the emitter,
// all in one block sized once at Create. The owner steps it once or more per frame; the spawn and
// per-particle step below give each particle its state; the draw records and the GPU instance
// records are built from the live particles after the step.
//
// A pool particle lives in two places: what every step writes and every draw record reads (age,
// life, colour, position, velocity, scale, rotation, spin) sits in the emitter's store, one array
// per component, so the step of a plain node runs as straight loops over floats; the rest (texture
// rectangles, blend draws, wind) stays in the slot's PTL_PARTICLE record. Readers outside the
// emitter ask for a slot's whole state with Particle(i); a lone particle (InitParticle,
// UpdateParticle) is one record holding everything.
//
// Every random draw of an emitter comes from the emitter's own stream, seeded once at Create from
// the random channel the particle controller picks for the node: emitters stepped on different
// job workers never share generator state, and the order of draws within a spawn is fixed, so the
// same inputs give the same particles whatever the scheduling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/foundation/random.h"

namespace varo {

class CDrawContext;
class CUniformBlock;
struct PTL_NODE_DATA;
struct PTL_STEP_PLAN;
struct PTL_UV_LAYER;

// The most particle slots one emitter takes, whatever its node asks for.
inline constexpr uint32_t kMaxEmitterParticles = 8192;

struct PTL_PARTICLE {
    float age;
    float life;
    float growth;
    bool alive;
    uint8_t windState;
    TVector4 colour;
    TVector3 position;  // emitter space when the node's emitIntParam is non-zero, else world
    TVector3 worldPosition;
    TVector3 velocity;  // a unit direction when the node has a speed curve
    TVector3 scale;
    TVector3 baseScale;
    TVector4 rotation;
    TVector3 spin;
    TVector4 uv[2];  // per layer: u offset, v offset, u size, v size
    TVector3 scaleBlend;
    TVector3 windForce;
    float uvStart[2];
    uint32_t frameCount;
    float speed;
    float fallSpeed;
    float colourBlend;
    float alphaBlend;
    float windWeight;
    float windResponse;
};

// Zero, then the identity rotation and unit wind response and weight.
void ResetParticle(PTL_PARTICLE& p);

// The stepped fields of an emitter's pool, indexed by slot: what only the step reads as one array
// per component, what the draw records take as whole vectors laid out as the records hold them.
// A free slot holds the state ResetParticle gives (all zero, rotation w 1), which a step leaves
// as it is.
struct PTL_PARTICLE_STORE {
    uint8_t* alive = nullptr;
    float* age = nullptr;
    float* life = nullptr;
    float* growth = nullptr;
    float* position[3] = {};  // emitter space when the node's emitIntParam is non-zero, else world
    float* velocity[3] = {};
    float* spin[3] = {};
    float* alpha = nullptr;  // the colour's w, kept with it
    // Per step: each particle's alpha key (curves other than two keys).
    float* stepAlpha = nullptr;
    TVector4* colour = nullptr;
    TVector4* rotation = nullptr;
    TVector3* world = nullptr;
    TVector3* scale = nullptr;
    TVector3* baseScale = nullptr;

    uint32_t slots = 0;
    // Every live slot's colour is flatColour with its alpha, every free slot's zero (left so by
    // a plain step, which then writes only `alpha`: a slot without a life there ends or was free);
    // Load reads it so and SeparateFlat writes it out.
    bool colourIsFlat = false;
    TVector3 flatColour{};
    // The same for the scale: every live slot's scale is flatScale (no particle grows), every
    // free slot's zero.
    bool scaleIsFlat = false;
    TVector3 flatScale{};

    static constexpr uint32_t kFloatArrays = 14;
    static constexpr uint32_t kVectorArrays = 5;
    // Bytes for `slots` slots.
    static size_t Bytes(uint32_t slots);
    // Points the arrays into `memory` (Bytes(slots) bytes, 16-byte aligned).
    void Bind(void* memory, uint32_t slots);
    void Clear();

    void Load(uint32_t i, PTL_PARTICLE& p) const;
    void Store(uint32_t i, const PTL_PARTICLE& p);
    void ResetSlot(uint32_t i);
    // Before anything writes a colour or a scale on its own.
    void SeparateFlat();
    TVector4 ColourOf(uint32_t i) const {
        if (!colourIsFlat) return colour[i];
        return alive[i] != 0 ? TVector4(flatColour.x, flatColour.y, flatColour.z, alpha[i])
                             : TVector4(0.0f, 0.0f, 0.0f, alpha[i]);
    }
    TVector3 ScaleOf(uint32_t i) const {
        if (!scaleIsFlat) return scale[i];
        return alive[i] != 0 ? flatScale : TVector3(0.0f, 0.0f, 0.0f);
    }
};

struct alignas(16) PTL_DRAW_RECORD {
    TVector4 uv0;
    TVector4 uv1;
    TVector4 rotation;
    TVector4 colour;
    TVector3 position;
    TVector3 scale;
};

inline constexpr uint32_t kPathPoints = 8;

struct PTL_PATH {
    uint32_t serial;
    TMatrix34 points[kPathPoints];
    TVector3 tangents[kPathPoints];
    float segmentLengths[kPathPoints];
    float totalLength;
    uint8_t pointCount;
    uint32_t anchorIndex;
    float anchorDistance;
    uint32_t anchorSerial;
    bool anchorSet;
};

// Tangents of a path through `count` points (at most kPathPoints): interior tangents are the unit
// direction from the previous to the next point, the end tangents (3 x chord direction -
// neighbouring tangent) / 2. Two points give the chord direction at both ends (a straight line
// under Hermite interpolation); fewer write nothing.
void BuildPathTangents(const TVector3* points, uint32_t count, TVector3* tangents);

// The point at fraction x of the length `length` along the path: the first segment whose end
// reaches x, Hermite-interpolated with its tangents scaled by the segment length. False (and the
// origin) when no segment reaches x or the length is not positive.
bool SamplePathByDistance(const TVector3* points, const TVector3* tangents, const float* segmentLengths,
                          uint32_t count, float length, float x, TVector3* out);

// What the owner prepares for one step.
struct PTL_STEP_INPUT {
    float dt = 0.0f;
    float rateScale = 1.0f;
    TMatrix34 emitterMatrix{};  // 3x4 world matrix
    TVector4 ownerScale{1.0f, 1.0f, 1.0f, 1.0f};
    bool emitting = true;
    bool skipToEnd = false;
    float alpha = 1.0f;
    TVector3 windContext{};
    TVector3 extraVelocity{};
    float lifeScale = 1.0f;
    float growth = 0.0f;
};

struct PTL_EMITTER_WORK {
    PTL_EMITTER_WORK();
    ~PTL_EMITTER_WORK() { Release(); }
    // The pool, the store and the draw order point into the block: a copy would share it.
    PTL_EMITTER_WORK(const PTL_EMITTER_WORK&) = delete;
    PTL_EMITTER_WORK& operator=(const PTL_EMITTER_WORK&) = delete;

    // One block for the pool, the draw records and (distance mode) the path, sized from the
    // controller's maximum count for the node; false when it cannot be had (nothing else changes).
    bool Create(uint8_t allocator, const PTL_NODE_DATA& node);
    // Back to the state after Create, keeping the block.
    void Reset(const PTL_NODE_DATA& node);
    void Release();
    // One step; true while the emitter is in its intro section.
    bool Update(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in);
    // Moves every live particle by the offset.
    void ShiftParticles(const TVector3& offset);
    // The whole state of slot i (a free slot reads as ResetParticle leaves a record).
    PTL_PARTICLE Particle(uint32_t i) const;
    bool IsAlive(uint32_t i) const { return i < capacity && store.alive[i] != 0; }

    float emitAccumulator = 0.0f;
    void* ownerLink = nullptr;  // the owner's; the emitter never touches it
    void* block = nullptr;
    PTL_PARTICLE* particles = nullptr;  // per slot: what the store does not hold
    PTL_PARTICLE_STORE store;
    // Ordered emitters: the slots of the live particles in the order they were born, oldest
    // first, with kNoSlot where one has ended since the last compaction. Others: the slots the
    // draw build takes, in slot order.
    uint32_t* order = nullptr;
    uint32_t* orderIndex = nullptr;  // per slot: its entry in `order`
    uint32_t orderCount = 0;
    uint32_t orderHoles = 0;
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    PTL_DRAW_RECORD* drawRecords = nullptr;
    PTL_PATH* path = nullptr;
    uint32_t capacity = 0;
    uint32_t liveCount = 0;
    uint32_t nextSlot = 0;
    uint32_t drawCount = 0;
    float time = 0.0f;
    uint8_t allocatorId = 0;  // bit 7: not owned
    bool finished = false;
    bool active = false;
    bool looped = false;
    bool ordered = false;
    bool blockNotOwned = false;
    bool started = false;
    bool anySpin = false;  // some particle may spin (false: none does)
    bool anyGrowth = false;  // some particle may grow (false: none does)
    CPseudoRand random;  // this emitter's draws

private:
    void SetupOrderAndAccumulator(const PTL_NODE_DATA& node);
    uint32_t EmissionCount(const PTL_NODE_DATA& node, float dt, float rate);
    uint32_t Emit(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in, uint32_t startSlot, uint32_t emitted,
                  uint32_t target, const TMatrix34& spawn, float rate, TMatrix34* lastSpawn);
    // Steps every live particle once, one particle at a time; the live count after.
    uint32_t StepLive(const PTL_STEP_PLAN& plan, float dt, float alpha, const TMatrix34& matrix, const TVector3& scale,
                      const TVector3& windContext, const TVector3& extraVelocity);
    // The same for a plain plan, over the store's arrays: an alpha curve of other than two
    // keys, of two keys, of two keys a power of two apart.
    static constexpr int kAlphaByKeys = 0;
    static constexpr int kAlphaTwoKeys = 1;
    static constexpr int kAlphaTwoKeysExactSpan = 2;
    template <bool kFlatScale>
    uint32_t StepPlainBy(const PTL_STEP_PLAN& plan, float dt, float alpha, const TVector3& scale);
    template <int kAlpha, bool kFlatScale>
    uint32_t StepPlain(const PTL_STEP_PLAN& plan, float dt, float alpha, const TVector3& scale);
    // Frees a slot whose particle ended.
    void EndParticle(uint32_t i);
    void AppendToOrder(uint32_t slot);

public:
    // Drops the ended entries of the draw order.
    void CompactOrder();
};

// ---- spawn and step ----

// A random float in [0, 1]: a 32-bit draw times 2^-32.
float DrawUnit(IRand& stream);
TVector3 RandomUnitDirection(IRand& stream);
TVector4 RotationFromUpTo(const TVector3& direction);
// Each angle into [-pi, pi] by whole turns.
void WrapAngles(TVector3& angles);
// The rectangle of a sprite-sheet cell; (0, 0, 1, 1) for modes other than 1-3 and for a layer
// without columns or cells.
TVector4 UvCellRect(const PTL_UV_LAYER& layer, int32_t mode, float value);
void SpawnShapePosition(PTL_PARTICLE& p, const PTL_NODE_DATA& node, const TMatrix34& spawn, IRand& stream);
// emitterRotation null: the rotation of the spawn matrix with normalised axes.
void InitParticle(PTL_PARTICLE& p, const PTL_NODE_DATA& node, const TMatrix34& spawn, const TVector4* emitterRotation,
                  float lifeScale, float growth, IRand& stream);
void UpdateParticle(PTL_PARTICLE& p, const PTL_NODE_DATA& node, float dt, float alpha, const TMatrix34& emitter,
                    const TVector3& scale, const TVector3& windContext, const TVector3& extraVelocity);

// ---- draw records and instance buffers ----

// The camera as the billboards see it, copied on the main thread before the particle jobs run.
struct PTL_CAMERA_VIEW {
    TMatrix34 viewRotation{};  // the view matrix's rotation (world to camera)
    TVector3 position{};
};

void FillDrawRecord(PTL_DRAW_RECORD& record, const PTL_PARTICLE& p, const PTL_NODE_DATA& node,
                    const TVector4& ownerScale);
void BuildDrawRecords(PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, const TVector4& ownerScale);

inline constexpr uint32_t kInstanceRecordBytes = 96;
// The largest constant block a device binds: more instances than fit draw by CPU quads.
inline constexpr uint32_t kMaxInstanceBlockBytes = 65536;

struct PTL_INSTANCE_BUFFER {
    ~PTL_INSTANCE_BUFFER() { Release(); }

    // capacity x 96 zeroed bytes; a failed allocation leaves no data and still answers true.
    bool Create(uint8_t allocator, uint32_t recordCapacity);
    void Release();
    // False when there is nothing to draw or the buffer is too small.
    bool Build(const PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, const PTL_CAMERA_VIEW& view);
    // A per-frame block of the records; null when there are none, no data, or the block would be
    // larger than a device binds.
    CUniformBlock* UniformBlock(CDrawContext& context) const;

    void* block = nullptr;
    float* data = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint8_t allocatorId = 0;
    bool notOwned = false;
    bool ready = false;
    bool created = false;
};

}  // namespace varo
