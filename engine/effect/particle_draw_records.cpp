// Live particles as draw records in draw order, and the records packed as GPU instance records
// (world matrix rows with the billboard rule applied, colour, two texture rectangles).
#include <cstdint>
#include <cstring>

#include "engine/effect/particle_def.h"
#include "engine/effect/particle_emitter.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

namespace particle_draw_records_detail {

// What a record takes from the node, read once per build.
struct DrawRecordRule {
    TVector3 ownerScale;
    bool applyOwnerScale;
    bool layer0;
    bool layer1;
};

// One layer sets only layer0, two or more set both; the w of the owner's scale is dropped.
DrawRecordRule MakeDrawRecordRule(const PTL_NODE_DATA& node, const TVector4& ownerScale) {
    return {TVector3(ownerScale.x, ownerScale.y, ownerScale.z), !node.ignoreOwnerScale, node.uvLayerCount > 0,
            node.uvLayerCount > 1};
}

// Each field is built whole and stored once.
inline void FillDrawRecordByRule(PTL_DRAW_RECORD& record, const PTL_PARTICLE& p, const DrawRecordRule& rule) {
    // The whole-texture rectangle, used for a layer the node does not have.
    const TVector4 full(0.0f, 0.0f, 1.0f, 1.0f);
    record.uv0 = rule.layer0 ? p.uv[0] : full;
    record.uv1 = rule.layer1 ? p.uv[1] : full;
    record.rotation = p.rotation;
    record.colour = p.colour;
    record.position = TVector3(p.worldPosition.x, p.worldPosition.y, p.worldPosition.z);
    // The factors multiply per axis: scale 2, base scale 0.5 and owner scale 3 give 3, or 1 when
    // the node ignores its owner's scale.
    TVector3 s(p.scale.x * p.baseScale.x, p.scale.y * p.baseScale.y, p.scale.z * p.baseScale.z);
    if (rule.applyOwnerScale) s = TVector3(s.x * rule.ownerScale.x, s.y * rule.ownerScale.y, s.z * rule.ownerScale.z);
    record.scale = s;
}

using Lanes = float __attribute__((vector_size(16)));

// Copies 16 bytes, so it relies on TVector3 occupying four floats; with a three-float type it
// would read past the end.
inline Lanes Load(const TVector3& v) {
    Lanes out;
    std::memcpy(&out, &v, sizeof(out));
    return out;
}

inline void Save(TVector3& v, Lanes lanes) {
    std::memcpy(&v, &lanes, sizeof(lanes));
}

// The records of pool slots in a given order, from the store (and the slots' texture rectangles
// when the node has layers): whole vectors copied, the scale multiplied out.
template <bool kFlatColour, bool kFlatScale, typename NextSlot>
uint32_t FillRecords(PTL_DRAW_RECORD* __restrict records, const PTL_EMITTER_WORK& work, uint32_t n,
                     const DrawRecordRule& rule, NextSlot nextSlot) {
    const PTL_PARTICLE_STORE& st = work.store;
    // __restrict promises that the records overlap none of these arrays, which lets the compiler
    // keep loads across the record writes. A store that shared memory with the records would break
    // this.
    const TVector4* const __restrict rotation = st.rotation;
    const TVector4* const __restrict colour = st.colour;
    const float* const __restrict alpha = st.alpha;
    const TVector3 flat = st.flatColour;
    const Lanes flatScale = Load(st.flatScale);
    const TVector3* const __restrict world = st.world;
    const TVector3* const __restrict scale = st.scale;
    const TVector3* const __restrict baseScale = st.baseScale;
    const PTL_PARTICLE* const pool = work.particles;
    // The fourth lane is 1 so that the multiplication leaves the record's fourth float unchanged.
    const Lanes ownerLanes = {rule.ownerScale.x, rule.ownerScale.y, rule.ownerScale.z, 1.0f};
    const bool applyOwner = rule.applyOwnerScale;
    const bool layers = rule.layer0 || rule.layer1;
    const TVector4 full(0.0f, 0.0f, 1.0f, 1.0f);
    for (uint32_t k = 0; k < n; ++k) {
        // The callback maps draw position k to a pool slot, so one loop serves slot order, oldest
        // first and newest first.
        const uint32_t i = nextSlot(k);
        PTL_DRAW_RECORD& record = records[k];
        // The rectangles are not in the store, so the larger pool entries are touched only when a
        // layer needs them.
        if (layers) {
            record.uv0 = rule.layer0 ? pool[i].uv[0] : full;
            record.uv1 = rule.layer1 ? pool[i].uv[1] : full;
        } else {
            record.uv0 = full;
            record.uv1 = full;
        }
        record.rotation = rotation[i];
        if constexpr (kFlatColour) {
            const Lanes c = {flat.x, flat.y, flat.z, alpha[i]};  // every drawn slot is live
            std::memcpy(&record.colour, &c, sizeof(c));
        } else {
            record.colour = colour[i];
        }
        record.position = world[i];
        // Four lanes at once (the fourth, 0 in the store, stays 0).
        const Lanes s = (kFlatScale ? flatScale : Load(scale[i])) * Load(baseScale[i]);
        Save(record.scale, applyOwner ? s * ownerLanes : s);
    }
    return n;
}

// Colours from the flat colour and the alphas when a plain step left them so.
template <typename NextSlot>
uint32_t FillDrawRecordsFromStore(PTL_DRAW_RECORD* records, const PTL_EMITTER_WORK& work, uint32_t n,
                                  const DrawRecordRule& rule, NextSlot nextSlot) {
    // The flags are tested once per build and pick one of four instantiations, leaving no test per
    // particle. When a flag is set, the matching per-slot colour or scale array is not read at
    // all.
    const PTL_PARTICLE_STORE& st = work.store;
    if (st.colourIsFlat && st.scaleIsFlat) return FillRecords<true, true>(records, work, n, rule, nextSlot);
    if (st.colourIsFlat) return FillRecords<true, false>(records, work, n, rule, nextSlot);
    if (st.scaleIsFlat) return FillRecords<false, true>(records, work, n, rule, nextSlot);
    return FillRecords<false, false>(records, work, n, rule, nextSlot);
}

}  // namespace particle_draw_records_detail

using namespace particle_draw_records_detail;

// Fills one record from a particle's own fields and works the rule out on every call;
// BuildDrawRecords makes the rule once and reads the store instead.
void FillDrawRecord(PTL_DRAW_RECORD& record, const PTL_PARTICLE& p, const PTL_NODE_DATA& node,
                    const TVector4& ownerScale) {
    FillDrawRecordByRule(record, p, MakeDrawRecordRule(node, ownerScale));
}

void BuildDrawRecords(PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, const TVector4& ownerScale) {
    // Cleared first, so an early return leaves nothing to draw.
    work.drawCount = 0;
    if (work.drawRecords == nullptr || work.particles == nullptr) return;
    const DrawRecordRule rule = MakeDrawRecordRule(node, ownerScale);
    PTL_DRAW_RECORD* const records = work.drawRecords;
    const PTL_PARTICLE_STORE& st = work.store;
    const uint32_t live = work.liveCount;
    const uint32_t slots = work.capacity;
    if (!work.ordered) {
        // Slot order: first the slots to draw (live and within their life), then their records.
        uint32_t* const slotsToDraw = work.order;
        // This branch overwrites work.order, using it as scratch for the chosen slots.
        uint32_t count = 0, seen = 0;
        for (uint32_t i = 0; i < slots && seen < live; ++i) {
            if (st.alive[i] == 0) continue;
            // Counted before the age test, because an expired slot still marked alive is part of
            // liveCount. With three live slots at 0, 2 and 5, the scan ends after slot 5 whatever
            // the capacity.
            ++seen;
            if (st.age[i] < st.life[i]) slotsToDraw[count++] = i;
        }
        work.drawCount =
            FillDrawRecordsFromStore(records, work, count, rule, [&](uint32_t k) { return slotsToDraw[k]; });
        return;
    }
    // Newest first unless the node asks for oldest first; never more records than the pool.
    work.CompactOrder();
    const uint32_t* const order = work.order;
    const uint32_t entries = work.orderCount;
    // The smallest of the three counts wins: 10 entries, 8 live and 64 slots give 8 records.
    const uint32_t most = live < slots ? live : slots;
    const uint32_t n = entries < most ? entries : most;
    if (node.modelIntParamB == 1) {
        work.drawCount =
            FillDrawRecordsFromStore(records, work, n, rule, [&](uint32_t k) { return order[k]; });
    } else {
        // Walks back from the last entry: with 5 entries and n = 3 it takes 4, 3 and 2, so a
        // shortfall drops the oldest particles, where the branch above drops the newest.
        work.drawCount = FillDrawRecordsFromStore(records, work, n, rule,
                                                  [&](uint32_t k) { return order[entries - 1 - k]; });
    }
}

bool PTL_INSTANCE_BUFFER::Create(uint8_t allocator, uint32_t recordCapacity) {
    // Runs before allocatorId changes, since the old block must go back to the allocator it came
    // from.
    Release();
    allocatorId = allocator;
    capacity = recordCapacity;
    notOwned = false;
    created = true;
    ready = false;
    count = 0;
    // Widened before multiplying, so a large capacity cannot overflow 32 bits.
    const uint64_t bytes = uint64_t{recordCapacity} * kInstanceRecordBytes;
    block = bytes != 0 ? AllocateZeroedFromAllocator(bytes, allocator & 0x7Fu, {16, 0}) : nullptr;
    data = static_cast<float*>(block);
    // True even when no block was obtained; data is then null, Build returns false and
    // UniformBlock returns null.
    return true;
}

void PTL_INSTANCE_BUFFER::Release() {
    if (notOwned) return;
    // The top bit of allocatorId marks a block that is not freed here; Create masks that bit off
    // when it allocates.
    if (block != nullptr && (allocatorId & 0x80u) == 0) FreeToAllocator(block, allocatorId);
    block = nullptr;
    data = nullptr;
    ready = false;
}

bool PTL_INSTANCE_BUFFER::Build(const PTL_EMITTER_WORK& work, const PTL_NODE_DATA& node, const PTL_CAMERA_VIEW& view) {
    // Clears the full capacity, so records past count read as zero and not as last frame's
    // particles.
    if (data != nullptr) std::memset(data, 0, size_t{capacity} * kInstanceRecordBytes);
    ready = false;
    if (work.drawRecords == nullptr || work.drawCount == 0) return false;
    // Stored before the capacity test, so after an oversized build count exceeds capacity and
    // UniformBlock refuses the buffer.
    count = work.drawCount;
    if (capacity < count || data == nullptr) return false;
    // For modelKind 0 the two parameters stretch x and y: modelParamA 2 with a record scale of 0.5
    // gives a width of 1.
    const TVector3 factors = node.modelKind == 0 ? TVector3(node.modelParamA, node.modelParamB, 1.0f) : kVec3One;
    TMatrix34 cameraWorld{};  // the transpose of the view rotation
    // The transpose of a pure rotation is its inverse, so this turns camera axes back into world
    // axes.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) cameraWorld.m[r][c] = view.viewRotation.m[c][r];
    for (uint32_t i = 0; i < count; ++i) {
        const PTL_DRAW_RECORD& rec = work.drawRecords[i];
        TMatrix34 P{};
        QuatToMatrix34(P, rec.rotation);
        TMatrix34 R = P;
        // Mode 2 builds a basis from the particle's position and the camera's, with the particle's
        // own y axis (column 1 of P) as the up hint. Mode 1 puts the particle's rotation in the
        // camera's frame, the same for every position. Other values keep the rotation unchanged.
        if (node.modelIntParam == 2) {
            MakeLookAtBasis(R, rec.position, view.position, TVector3(P.m[0][1], P.m[1][1], P.m[2][1]));
        } else if (node.modelIntParam == 1) {
            MulMatrix33(R, cameraWorld, P);
        }
        const float S[3] = {factors.x * rec.scale.x, factors.y * rec.scale.y, factors.z * rec.scale.z};
        const float pos[3] = {rec.position.x, rec.position.y, rec.position.z};
        float* out = data + size_t{i} * (kInstanceRecordBytes / sizeof(float));
        for (int r = 0; r < 3; ++r) {
            // Scaling by column applies the scale along the particle's own axes before the
            // rotation; the position fills the fourth column. Row 0 lands in floats 0 to 3, row 1
            // in 4 to 7 and row 2 in 8 to 11.
            out[4 * r + 0] = R.m[r][0] * S[0];
            out[4 * r + 1] = R.m[r][1] * S[1];
            out[4 * r + 2] = R.m[r][2] * S[2];
            out[4 * r + 3] = pos[r];
        }
        // Colour follows the three rows at floats 12 to 15, then uv0 at 16 to 19 and uv1 at 20 to
        // 23; a shader reading the records depends on this order.
        std::memcpy(out + 12, &rec.colour, 16);
        std::memcpy(out + 16, &rec.uv0, 16);
        std::memcpy(out + 20, &rec.uv1, 16);
    }
    ready = true;
    return true;
}

CUniformBlock* PTL_INSTANCE_BUFFER::UniformBlock(CDrawContext& context) const {
    if (count == 0 || data == nullptr || count > capacity) return nullptr;
    const uint64_t bytes = uint64_t{count} * kInstanceRecordBytes;
    // Tested on the 64-bit size ahead of the narrowing cast. Null tells the caller that the
    // records do not fit one block and must be drawn another way.
    if (bytes > kMaxInstanceBlockBytes) return nullptr;
    return context.AllocUniformBlock(static_cast<uint32_t>(bytes), data, 0);
}

}  // namespace varo
