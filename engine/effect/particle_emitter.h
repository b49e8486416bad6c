// The particle emitter: one work record per playing particle node, holding a fixed pool of
// particle records, their draw records and (for emission by distance) the recent path of the
// emitter, all in one block sized once at Create. The owner steps it once or more per frame; the
// spawn and per-particle step below give each particle its state; the draw records and the GPU
// instance records are built from the live particles after the step.
//
// Every random draw of an emitter comes from the emitter's own stream, seeded once at Create from
// the random channel the particle controller picks for the node: emitters stepped on different
// job workers never share generator state, and the order of draws within a spawn is fixed, so the
// same inputs give the same particles whatever the scheduling.
#pragma once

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
    // What every step and every draw record reads comes first, in as few cache lines as it
    // fits: the pool is walked twice a frame and is larger than the first-level cache.
    PTL_PARTICLE* next;  // ordering list: toward older particles
    PTL_PARTICLE* prev;  // toward newer particles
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
    // The list ends point into the record itself: a copy would link into its source.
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

    float emitAccumulator = 0.0f;
    void* ownerLink = nullptr;  // the owner's; the emitter never touches it
    PTL_PARTICLE oldEnd;
    PTL_PARTICLE newEnd;
    void* block = nullptr;
    PTL_PARTICLE* particles = nullptr;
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
    CPseudoRand random;  // this emitter's draws

private:
    void SetupOrderAndAccumulator(const PTL_NODE_DATA& node);
    uint32_t EmissionCount(const PTL_NODE_DATA& node, float dt, float rate);
    uint32_t Emit(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in, uint32_t startSlot, uint32_t emitted,
                  uint32_t target, const TMatrix34& spawn, float rate, TMatrix34* lastSpawn);
    // Steps every live particle once (kPlain: the plan is plain); the live count after.
    template <bool kPlain>
    uint32_t StepLive(const PTL_STEP_PLAN& plan, float dt, float alpha, const TMatrix34& matrix, const TVector3& scale,
                      const TVector3& windContext, const TVector3& extraVelocity);
    void Unlink(PTL_PARTICLE* p);
    void InsertNewest(PTL_PARTICLE* p);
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
