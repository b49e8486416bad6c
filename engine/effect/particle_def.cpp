// The particle definition's curves, material operations, node initial values and tag readers.
// Every reader writes the node at the read context's current index, and only while that index is
// inside the resource's node array: a file with more node blocks than records is reported, not
// followed past the array.
#include "engine/effect/particle_def.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/config/param_cursor.h"
#include "engine/config/tag_table_load.h"
#include "engine/effect/effect_def_tags.h"
#include "engine/effect/particle_def_readers.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"

namespace varo {

// ---- curves ----

namespace particle_def_detail {

// Reads particle definitions into node records and manages the curves, textures and allocations
// those records hold. ReadParticleSetDefinition places a context behind a flagged load context and
// runs the image through the tag table. The readers share that context's index: the name list
// counts it up, its end sets it back to 0, and each finished particle block moves it on by one.
// Info readers start with BeginInfo and fetch values by position through Values. Curves may own
// allocated keys, so nodes are duplicated with CopyNodeData and emptied with
// ReleaseNodeAllocations. Textures are bound first, then polled until ready, then resolved to
// indices.
constexpr float kDegToRad = 0.017453292f;

// Keys of one curve: inline storage or the allocated block. Inline curves keep null pointers so
// that a copied node never points into the record it was copied from.
template <class Curve>
auto* KeyValues(const Curve& c) {
    return c.isInline ? c.inlineValues : c.values;
}
template <class Curve>
const float* KeyTimes(const Curve& c) {
    return c.isInline ? c.inlineTimes : c.times;
}

// Replaces the keys with copies of the given lists. The old keys are released first, so the lists
// must not lie in the block this curve still owns. Empty input or a failed allocation leaves a
// curve with no keys, and its constant is untouched.
template <class Curve, class V>
void SetCurve(Curve& c, const V* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator) {
    c.Release();
    c.allocatorId = allocator;
    if (n == 0 || keyValues == nullptr || keyTimes == nullptr) return;
    V* values = nullptr;
    float* times = nullptr;
    if (n <= kCurveInlineKeys) {
        c.isInline = 1;
        values = c.inlineValues;
        times = c.inlineTimes;
    } else {
        // Values and times share one block, values first, so freeing the values pointer frees
        // both. For 20 float keys that is 20 x 8 = 160 bytes with the times from byte 80.
        void* block = AllocateFromAllocator(uint64_t{n} * (sizeof(V) + sizeof(float)), allocator, {16, 0});
        if (block == nullptr) return;
        values = static_cast<V*>(block);
        times = reinterpret_cast<float*>(values + n);
        c.isInline = 0;
        c.values = values;
        c.times = times;
    }
    for (uint32_t i = 0; i < n; ++i) {
        values[i] = keyValues[i];
        times[i] = keyTimes[i];
    }
    // Set only after the keys are copied; every early return above leaves the 0 written by
    // Release.
    c.count = n;
}

template <class Curve>
void ReleaseCurve(Curve& c) {
    // Inline keys live in the curve itself and must not reach the allocator. The block goes back
    // to the area SetCurve recorded, so allocatorId must not change while keys are held.
    if (!c.isInline && c.values != nullptr) FreeToAllocator(c.values, c.allocatorId);
    c.values = nullptr;
    c.times = nullptr;
    c.count = 0;
    c.isInline = 0;
}

// The number of leading keys whose time is at most x, four keys a step while four remain.
inline uint32_t LeadingKeys(const float* times, uint32_t n, float x) {
    // Relies on ascending times: testing only the fourth key of a group vouches for the three
    // before it. With times 0, 1, 2, 3, 4, 5 and x = 4, the first loop jumps to 4, the second
    // steps to 5 and stops there because 5 > 4.
    uint32_t i = 0;
    while (i + 4 <= n && times[i + 3] <= x) i += 4;
    while (i < n && times[i] <= x) ++i;
    return i;
}

// Position and blend factor of x among the keys: the key to start from and f (0 at the ends).
inline bool CurveSpan(const float* times, uint32_t n, float x, uint32_t* from, float* f) {
    const uint32_t i = LeadingKeys(times, n, x);
    // x lies before the first key. False tells the caller to take the key as it is; the factor is
    // not written, so it must not be read unless it was initialised.
    if (i == 0) {
        *from = 0;
        return false;
    }
    if (i == n) {
        *from = n - 1;
        return false;
    }
    // Key i is the first one later than x, so x lies between keys i - 1 and i. For times 0 and 2
    // and x = 0.5, i is 1, the start key is 0 and the factor is 0.25. The test below avoids
    // dividing by a span of 0.
    const float span = times[i] - times[i - 1];
    *from = i - 1;
    *f = span > 0.0f ? (x - times[i - 1]) / span : 0.0f;
    return true;
}

}  // namespace particle_def_detail

using namespace particle_def_detail;

void FloatCurve::Set(const float* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator) {
    SetCurve(*this, keyValues, keyTimes, n, allocator);
}
void FloatCurve::Release() {
    ReleaseCurve(*this);
}
void Vec2Curve::Set(const CVector2* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator) {
    SetCurve(*this, keyValues, keyTimes, n, allocator);
}
void Vec2Curve::Release() {
    ReleaseCurve(*this);
}

CVector2 EvaluateVec2Curve(const Vec2Curve& curve, float x) {
    // A curve without keys answers its constant, which is also what remains after a refused or
    // failed key list.
    if (curve.count == 0) return curve.constant;
    const CVector2* v = KeyValues(curve);
    uint32_t k = 0;
    float f = 0.0f;
    // Outside the key range the nearest end key is held. When CurveSpan answers true, k + 1 is a
    // valid key, because it stops short of the last one. Between x values 10 and 20 a factor of
    // 0.25 gives 12.5.
    if (!CurveSpan(KeyTimes(curve), curve.count, x, &k, &f)) return v[k];
    return CVector2{v[k].x + (v[k + 1].x - v[k].x) * f, v[k].y + (v[k + 1].y - v[k].y) * f};
}

// ---- material ----

uint8_t TranslateAddressMode(int32_t fileValue) {
    static constexpr uint8_t kModes[5] = {1, 2, 3, 5, 4};
    return fileValue >= 0 && fileValue < 5 ? kModes[fileValue] : 1;
}

// Takes one reference per slot. A slot without a file name falls back to the texture requested for
// the definition's own path. A slot's old pointer is overwritten without being released, so the
// slots must hold no reference when this is called.
bool BindMaterialTextures(EFF_MATERIAL* material, uint8_t area, const char* definitionPath) {
    if (material == nullptr) return false;
    for (EFF_TEXTURE_SLOT& slot : material->slots) {
        CResTexture* texture = slot.fileName != nullptr ? RequestTextureLoad(area, slot.fileName, true)
                                                        : RequestTextureForModel(area, definitionPath, true);
        // Slots bound before the failure keep their references; ReleaseMaterialTextures gives them
        // back.
        if (texture == nullptr) return false;
        texture->AddRef();
        slot.texture = texture;
    }
    return true;
}

void ReleaseMaterialTextures(EFF_MATERIAL* material) {
    if (material == nullptr) return;
    for (EFF_TEXTURE_SLOT& slot : material->slots) {
        if (slot.texture != nullptr) slot.texture->DecRef();
        // Cleared so that a repeated release does not drop the same reference twice. Two slots
        // sharing a texture each took a reference and each give one back.
        slot.texture = nullptr;
    }
}

bool MaterialTexturesReady(const EFF_MATERIAL* material) {
    if (material == nullptr) return true;
    for (const EFF_TEXTURE_SLOT& slot : material->slots) {
        // An empty slot does not hold the material back. A texture with a load still pending
        // counts as not ready even when it reports itself loaded.
        if (slot.texture != nullptr && (!slot.texture->IsLoaded() || slot.texture->IsLoadPending())) return false;
    }
    return true;
}

void ResolveMaterialTextures(EFF_MATERIAL* material) {
    // Runs once per material, so it belongs after MaterialTexturesReady has answered true: an
    // index looked up too early would be kept, as later calls return here.
    if (material == nullptr || material->texturesResolved) return;
    for (EFF_TEXTURE_SLOT& slot : material->slots) {
        slot.textureIndex = 0;
        if (slot.texture != nullptr) {
            const uint32_t found = slot.texture->FindTextureIndex(slot.nameHash);
            // An index at or past the texture count means the name was not found; the slot then
            // stays on texture 0.
            if (found < slot.texture->GetTextureCount()) slot.textureIndex = static_cast<uint16_t>(found);
        }
    }
    material->texturesResolved = true;
}

// ---- node records ----

PTL_NODE_DATA::PTL_NODE_DATA() {
    // These constants are the values of curves that never receive keys. The fourth component of
    // the vector constants is 0, as it is in the keys ReadVectorKeys builds.
    emitRateCurve.constant = 1.0f;
    speedCurve.constant = 1.0f;
    windCurve.constant = 1.0f;
    for (VectorCurve* c : {&colorCurve, &colorCurveB, &scaleCurve, &scaleCurveB}) c->constant = TVector4(1.0f, 1.0f, 1.0f, 0.0f);
    // alpha curves start at 0, UV scroll at (0, 0)
}

// Frees what the node owns and leaves its pointers null and its counts 0, so a second call finds
// nothing to free. Textures are not touched; their references are dropped by
// ReleaseMaterialTextures.
void ReleaseNodeAllocations(PTL_NODE_DATA* node) {
    if (node == nullptr) return;
    for (FloatCurve* c : {&node->emitRateCurve, &node->alphaCurve, &node->alphaCurveB, &node->speedCurve,
                          &node->windCurve})
        c->Release();
    for (VectorCurve* c : {&node->colorCurve, &node->colorCurveB, &node->scaleCurve, &node->scaleCurveB})
        c->Release();
    for (PTL_UV_LAYER& layer : node->uvLayers) layer.uvScrollCurve.Release();
    if (node->customShaderParams != nullptr) FreeToAllocator(node->customShaderParams, node->customShaderAllocatorId);
    node->customShaderParams = nullptr;
    node->customShaderParamCount = 0;
}

namespace particle_def_detail {

// Gives an allocated curve of a fresh copy blocks of its own; inline curves are already whole.
template <class Curve>
bool OwnKeys(Curve& c, uint8_t allocator) {
    if (c.isInline || c.values == nullptr || c.count == 0) return true;
    // After the plain assignment these pointers still name the source node's block. They are taken
    // out of the curve before Set, because Set releases first and would otherwise free the
    // source's keys.
    const auto* values = c.values;
    const float* times = c.times;
    const uint32_t n = c.count;
    c.values = nullptr;
    c.times = nullptr;
    c.count = 0;
    c.Set(values, times, n, allocator);
    // Set reports no failure itself; a count still at 0 shows that the block could not be
    // allocated.
    return c.count == n;
}

}  // namespace particle_def_detail

// Makes a copy that shares no block with its source. The assignment overwrites all of dst's
// pointers, so dst must own no allocations beforehand. On failure dst ends without allocations and
// the answer is false.
bool CopyNodeData(PTL_NODE_DATA* dst, const PTL_NODE_DATA& src, uint8_t allocator) {
    if (dst == nullptr) return false;
    *dst = src;
    // In the loops below OwnKeys stands before the && so that it still runs after an earlier
    // failure. Skipping a curve would leave it pointing at the source's keys, and the release at
    // the end would then free them.
    bool ok = true;
    for (FloatCurve* c : {&dst->emitRateCurve, &dst->alphaCurve, &dst->alphaCurveB, &dst->speedCurve, &dst->windCurve})
        ok = OwnKeys(*c, allocator) && ok;
    for (VectorCurve* c : {&dst->colorCurve, &dst->colorCurveB, &dst->scaleCurve, &dst->scaleCurveB})
        ok = OwnKeys(*c, allocator) && ok;
    for (PTL_UV_LAYER& layer : dst->uvLayers) ok = OwnKeys(layer.uvScrollCurve, allocator) && ok;
    // Cleared at once, so that a failed allocation does not leave the copy holding the source's
    // records when it is released.
    dst->customShaderParams = nullptr;
    if (src.customShaderParams != nullptr && src.customShaderParamCount != 0) {
        const size_t bytes = sizeof(PTL_CUSTOM_SHADER_PARAM) * src.customShaderParamCount;
        void* block = AllocateFromAllocator(bytes, allocator, {16, 0});
        if (block != nullptr) {
            std::memcpy(block, src.customShaderParams, bytes);
            dst->customShaderParams = static_cast<PTL_CUSTOM_SHADER_PARAM*>(block);
            dst->customShaderAllocatorId = allocator;
        } else {
            ok = false;
        }
    }
    if (!ok) ReleaseNodeAllocations(dst);
    return ok;
}

// ---- reading ----

namespace particle_def_detail {

PTL_READ_CONTEXT* ContextOf(CParamCursor& cursor) {
    CfgLoadContext* load = cursor.GetLoadContext();
    // The flag is what shows that the load's object is a PTL_READ_CONTEXT; without this test the
    // cast could misread another loader's object. Null makes every reader answer 0.
    if (load == nullptr || load->flags != kParticleDefLoadFlag) return nullptr;
    return static_cast<PTL_READ_CONTEXT*>(load->object);
}

uint8_t AreaOf(const PTL_READ_CONTEXT& context) {
    return context.resource != nullptr ? static_cast<uint8_t>(context.resource->GetAllocatorId() & kAreaIdMask) : 0;
}

// The node the info readers write, or null (reported) when the index is past the records.
PTL_NODE_DATA* CurrentNode(CParamCursor& cursor, PTL_READ_CONTEXT& context) {
    CResParticleSet* set = context.resource;
    // Tests the allocated count and not the one the file announced, since the node array may be
    // missing or the file may hold more blocks than nodes.
    if (set == nullptr || set->GetNodes() == nullptr || context.index >= set->GetAllocatedNodeCount()) {
        ReportBadEntry(cursor, "%s: node %u has no record", context.fileName, context.index);
        return nullptr;
    }
    return &set->GetNodes()[context.index];
}

// The values at fixed positions of one entry.
struct Values {
    // Reads by absolute position: each call moves the cursor itself, so reads may come in whatever
    // order suits the reader. The methods make no range check of their own; callers compare with
    // the entry's count.
    CParamCursor& cursor;
    uint32_t count;
    float F(uint32_t i) {
        cursor.SetIndex(static_cast<int32_t>(i));
        return cursor.PeekFloat();
    }
    int32_t I(uint32_t i) {
        cursor.SetIndex(static_cast<int32_t>(i));
        return cursor.PeekInt();
    }
    bool B(uint32_t i) { return I(i) != 0; }
    const char* S(uint32_t i) {
        cursor.SetIndex(static_cast<int32_t>(i));
        return cursor.PeekString();
    }
    bool IsString(uint32_t i) {
        cursor.SetIndex(static_cast<int32_t>(i));
        return cursor.IsStringValue();
    }
    uint32_t H(uint32_t i) {
        // A missing or empty string reads as 0, which the node fields use for no name.
        const char* s = S(i);
        return s != nullptr && s[0] != '\0' ? CalcNameHash(s) : 0;
    }
    // C++ does not fix the order in which the three arguments are evaluated; that does no harm
    // here because each call sets its own index.
    TVector3 V3(uint32_t i) { return TVector3(F(i), F(i + 1), F(i + 2)); }
    TVector3 Degrees3(uint32_t i) { return TVector3(F(i) * kDegToRad, F(i + 1) * kDegToRad, F(i + 2) * kDegToRad); }
};

// A key count from data: negative reads as 0.
inline uint32_t KeyCount(int32_t n) {
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// Reads a float curve of n keys whose values start at `first` and whose times follow them (or
// start at `timesAt` when given). An entry too short for the lists leaves the curve; lists over
// the key cap keep their first keys.
bool ReadFloatKeys(Values& v, uint32_t first, uint32_t n, uint32_t timesAt, float* values, float* times) {
    // The check covers the full key count of the file, not the capped one, because the times are
    // placed after all n values.
    if (first + n > v.count || timesAt + n > v.count) return false;
    // The caller's arrays hold kCurveMaxKeys entries, so keys beyond that are dropped here.
    const uint32_t kept = n < kCurveMaxKeys ? n : kCurveMaxKeys;
    for (uint32_t i = 0; i < kept; ++i) {
        values[i] = v.F(first + i);
        times[i] = v.F(timesAt + i);
    }
    return true;
}

void ReadFloatCurve(CParamCursor& cursor, Values& v, uint32_t first, uint32_t n, FloatCurve& curve, uint8_t area) {
    float values[kCurveMaxKeys];
    float times[kCurveMaxKeys];
    if (n == 0) return;
    // The times directly follow the values: with first = 11 and n = 3, the values are at 11 to 13
    // and the times at 14 to 16.
    if (!ReadFloatKeys(v, first, n, first + n, values, times)) {
        ReportBadEntry(cursor, "curve of %u keys runs past the entry", n);
        return;
    }
    curve.Set(values, times, n < kCurveMaxKeys ? n : kCurveMaxKeys, area);
}

// Three component lists of n values each from `first`, times at `timesAt`.
bool ReadVectorKeys(Values& v, uint32_t first, uint32_t n, uint32_t timesAt, TVector4* values, float* times) {
    if (first + 3 * n > v.count || timesAt + n > v.count) return false;
    const uint32_t kept = n < kCurveMaxKeys ? n : kCurveMaxKeys;
    for (uint32_t i = 0; i < kept; ++i) {
        // The components are stored as three separate lists, not as triples. With first = 11 and n
        // = 2, x is at 11 and 12, y at 13 and 14, z at 15 and 16.
        values[i] = TVector4(v.F(first + i), v.F(first + n + i), v.F(first + 2 * n + i), 0.0f);
        times[i] = v.F(timesAt + i);
    }
    return true;
}

// timesAt is passed in because a second curve can share the times of the first, in which case they
// do not follow its own values.
void ReadVectorCurve(CParamCursor& cursor, Values& v, uint32_t first, uint32_t n, uint32_t timesAt,
                     VectorCurve& curve, uint8_t area) {
    TVector4 values[kCurveMaxKeys];
    float times[kCurveMaxKeys];
    if (n == 0) return;
    if (!ReadVectorKeys(v, first, n, timesAt, values, times)) {
        ReportBadEntry(cursor, "curve of %u keys runs past the entry", n);
        return;
    }
    curve.Set(values, times, n < kCurveMaxKeys ? n : kCurveMaxKeys, area);
}

// The common start of the info readers: the context, the node and the value count (0: refused).
struct InfoEntry {
    PTL_READ_CONTEXT* context = nullptr;
    PTL_NODE_DATA* node = nullptr;
    uint32_t count = 0;
};
// On false the reader returns the answer set here: 0 when the load is not a particle definition, 1
// when the entry is empty or has no node. An unusable entry is thus passed over as handled.
bool BeginInfo(CParamCursor& cursor, InfoEntry* e, int32_t* answer) {
    e->context = ContextOf(cursor);
    *answer = e->context != nullptr ? 1 : 0;
    if (e->context == nullptr) return false;
    e->count = cursor.GetCount();
    if (e->count == 0) return false;
    e->node = CurrentNode(cursor, *e->context);
    return e->node != nullptr;
}

}  // namespace particle_def_detail

// -- framing --

int32_t ReadParticle_PARTICLE_NODE_INFO_BGN(CParamCursor& cursor) {
    PTL_READ_CONTEXT* context = ContextOf(cursor);
    if (context == nullptr) return 0;
    const int32_t n = cursor.PeekInt();
    context->index = 0;
    context->nodeCount = 0;
    if (n <= 0 || n > kMaxParticleNodes) {
        ReportBadEntry(cursor, "%s: node count %d refused", context->fileName, n);
        // The mark keeps ReadParticle_PARTICLE_INFO_BGN from allocating the single default node,
        // so a refused file gets no nodes at all.
        context->refused = true;
        return 1;
    }
    context->nodeCount = static_cast<uint32_t>(n);
    // The array must exist before the names arrive, since the name reader writes straight into it.
    if (context->resource != nullptr) context->resource->AllocateNodes(context->nodeCount);
    return 1;
}

int32_t ReadParticle_PARTICLE_NODE_INFO(CParamCursor& cursor) {
    PTL_READ_CONTEXT* context = ContextOf(cursor);
    if (context == nullptr) return 0;
    CResParticleSet* set = context->resource;
    if (set != nullptr && set->GetNodes() != nullptr && context->index < set->GetAllocatedNodeCount()) {
        const char* name = cursor.PeekString();
        set->GetNodes()[context->index].nameHash = name != nullptr && name[0] != '\0' ? CalcNameHash(name) : 0;
    } else {
        ReportBadEntry(cursor, "%s: node name %u past the node count", context->fileName, context->index);
    }
    // Counted even when the name had no record, so the end reader can compare the names seen with
    // the number announced.
    ++context->index;
    return 1;
}

int32_t ReadParticle_PARTICLE_NODE_INFO_END(CParamCursor& cursor) {
    PTL_READ_CONTEXT* context = ContextOf(cursor);
    // The names must match the announced count exactly: 3 announced and 2 read answers 0 and
    // leaves the index where it was.
    if (context == nullptr || context->index != context->nodeCount) return 0;
    // Back to node 0, because the particle blocks that follow fill the same nodes in the same
    // order.
    context->index = 0;
    return 1;
}

int32_t ReadParticle_PARTICLE_INFO_BGN(CParamCursor& cursor) {
    PTL_READ_CONTEXT* context = ContextOf(cursor);
    if (context == nullptr) return 0;
    CResParticleSet* set = context->resource;
    // A definition without a name list describes a single particle, so one node is made on its
    // first block. Later blocks find the array present and skip this.
    if (set != nullptr && set->GetNodes() == nullptr && !context->refused) {
        context->nodeCount = 1;
        set->AllocateNodes(1);
    }
    return 1;
}

int32_t ReadParticle_PARTICLE_INFO_END(CParamCursor& cursor) {
    PTL_READ_CONTEXT* context = ContextOf(cursor);
    if (context == nullptr) return 0;
    CResParticleSet* set = context->resource;
    if (set == nullptr || context->index >= set->GetAllocatedNodeCount()) {
        ReportBadEntry(cursor, "%s: node block %u past the node count", context->fileName, context->index);
        return 1;
    }
    // Moving the index is what directs the next block to the next node, and the completed count
    // follows it. After the last node the index equals the allocated count, so further blocks are
    // reported and change nothing.
    ++context->index;
    set->SetCompletedNodeCount(context->index);
    return 1;
}

// -- info readers --

int32_t ReadParticle_EMITTER_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& n = *e.node;
    Values v{cursor, e.count};
    n.emitDuration = v.F(0);
    if (e.count > 1) {
        n.emitLoop = v.B(1);
        // A looping emitter lasts at least 1: a file value of 0.25 becomes 1, while without the
        // loop flag it stays 0.25.
        if (n.emitLoop && n.emitDuration < 1.0f) n.emitDuration = 1.0f;
    }
    if (e.count > 2) n.emitDelay = v.F(2);
    if (e.count > 3) n.emitStopFlag = v.F(3) != 0.0f;
    if (e.count > 4) n.emitTailTime = v.F(4);
    if (e.count > 5) n.emitIntParam = v.I(5);
    if (e.count > 6) n.maxParticles = v.I(6);
    if (e.count > 7) n.emitMode = v.I(7);
    if (e.count > 8) n.emitRate = v.F(8);
    if (e.count > 9) n.ignoreOwnerScale = v.B(9);
    if (e.count > 10) {
        const uint32_t keys = KeyCount(v.I(10));
        // This is the count the file gives. The curve's own count can be lower, when keys are cut
        // at the cap or the list is refused, so walk the keys by the curve's count.
        n.emitRateKeyCount = keys;
        ReadFloatCurve(cursor, v, 11, keys, n.emitRateCurve, AreaOf(*e.context));
    }
    return 1;
}

int32_t ReadParticle_MATERIAL_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    EFF_MATERIAL& m = e.node->material;
    Values v{cursor, e.count};
    // Values 0 to 5 are pairs of file and texture name, one per slot: slot 1 reads positions 2 and
    // 3. Only the name is stored here, as a hash; a value that is not a string gives 0.
    for (uint32_t i = 0; i < 3 && 2 * i < e.count; ++i) {
        const bool fileIsString = v.IsString(2 * i);
        const bool nameIsString = 2 * i + 1 < e.count && v.IsString(2 * i + 1);
        m.slots[i].nameHash = nameIsString ? v.H(2 * i + 1) : 0;
        if (!fileIsString && !nameIsString) m.slots[i].texture = nullptr;
    }
    if (e.count > 6) m.cullFaceEnable = v.B(6);
    if (e.count > 7) m.depthMaskEnable = v.B(7);
    if (e.count > 8) m.depthTestEnable = v.B(8);
    if (e.count > 9) m.blendPreset = static_cast<uint8_t>(v.I(9));
    if (e.count > 10) m.priority = static_cast<uint16_t>(v.I(10));
    if (e.count > 11) {
        m.shaderHash = v.H(11);
        const CShaderLibrary* library = GetShaderLibrary();
        m.shaderIndex = library != nullptr ? library->FindEffect(&m.shaderHash) : 0;
    }
    // The address modes are U and V pairs from position 12: slot 1 takes U from 14 and V from 15.
    // U and V are tested separately, so an entry may end between them.
    for (uint32_t i = 0; i < 3; ++i) {
        if (e.count > 12 + 2 * i) m.addressU[i] = TranslateAddressMode(v.I(12 + 2 * i));
        if (e.count > 13 + 2 * i) m.addressV[i] = TranslateAddressMode(v.I(13 + 2 * i));
    }
    return 1;
}

int32_t ReadParticle_SHAPE_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& n = *e.node;
    Values v{cursor, e.count};
    n.shapeType = v.I(0);
    // The sign is dropped, so a radius of -2 in the file is stored as 2.
    if (e.count > 1) n.shapeRadius = std::fabs(v.F(1));
    if (e.count > 2) n.shapeAngle = v.F(2) * kDegToRad;
    if (e.count > 3) n.shapeSize = v.V3(3);
    if (e.count > 6) n.shapeFlagA = v.B(6);
    if (e.count > 7) n.shapeFlagB = v.B(7);
    return 1;
}

int32_t ReadParticle_LIFE_TIME_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& n = *e.node;
    Values v{cursor, e.count};
    n.lifeRandom = v.B(0);
    if (e.count > 1) n.lifeTime = v.F(1);
    if (e.count > 2) n.lifeTimeMax = v.F(2);
    if (e.count > 3) n.lifeParam = v.F(3);
    return 1;
}

// The positions depend on both key counts. With 2 alpha keys and 1 colour key: alpha values at 1
// and 2, times at 3 and 4, the colour count at 5, its components at 6 to 8 and its time at 9. The
// alpha range flag is then at 10, the second alpha values at 11 and 12, the colour range flag at
// 13 and the second colour at 14 to 16.
int32_t ReadParticle_COLOR_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    const uint8_t area = AreaOf(*e.context);
    const uint32_t c = e.count;
    const uint32_t n = KeyCount(v.I(0));
    node.alphaKeyCount = n;
    if (c > 1 && n > 0) ReadFloatCurve(cursor, v, 1, n, node.alphaCurve, area);
    // Stays 0 when the entry ends before the colour count, which keeps the positions computed from
    // it valid.
    uint32_t m = 0;
    if (c > 2 * n + 1) {
        m = KeyCount(v.I(2 * n + 1));
        node.colorKeyCount = m;
    }
    if (c > 2 * n + 2 && m > 0) ReadVectorCurve(cursor, v, 2 * n + 2, m, 2 * n + 2 + 3 * m, node.colorCurve, area);
    uint32_t b = 2 * n + 2 + 4 * m;
    if (c > b) {
        node.alphaRange = v.B(b);
        b += 1;
        if (c > b && n > 0) {
            float values[kCurveMaxKeys];
            float times[kCurveMaxKeys];
            // The second alpha curve has values only and reuses the first curve's times at 1 + n.
            // ReadFloatCurve cannot be used, since it expects the times right after the values.
            if (ReadFloatKeys(v, b, n, 1 + n, values, times))
                node.alphaCurveB.Set(values, times, n < kCurveMaxKeys ? n : kCurveMaxKeys, area);
            // Moves past the second values even if they were refused, so the colour range flag is
            // looked for at its proper place.
            b += n;
        }
        if (c > b) {
            node.colorRange = v.B(b);
            if (c > b + 1 && m > 0) ReadVectorCurve(cursor, v, b + 1, m, 2 * n + 2 + 3 * m, node.colorCurveB, area);
        }
    }
    return 1;
}

int32_t ReadParticle_SPEED_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    node.speedFlag = v.B(0);
    if (e.count > 1) node.speed = v.F(1);
    if (e.count > 2) node.speedParam = v.F(2);
    if (e.count > 3) {
        const uint32_t n = KeyCount(v.I(3));
        node.speedKeyCount = n;
        // The values start at 4 and the times follow: 2 keys take positions 4 to 7.
        if (e.count > 4 && n > 0) ReadFloatCurve(cursor, v, 4, n, node.speedCurve, AreaOf(*e.context));
    }
    return 1;
}

int32_t ReadParticle_SCALE_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    const uint8_t area = AreaOf(*e.context);
    node.scaleRandom = v.B(0);
    if (e.count > 1) node.scaleA = v.V3(1);
    if (e.count > 4) node.scaleB = v.V3(4);
    if (e.count > 7) node.scaleUseCurveB = v.B(7);
    if (e.count > 8) node.scaleFlag = v.B(8);
    if (e.count > 9) node.scaleIntParam = v.I(9);
    if (e.count > 10) {
        const uint32_t m = KeyCount(v.I(10));
        node.scaleKeyCount = m;
        if (e.count > 11 && m > 0) {
            ReadVectorCurve(cursor, v, 11, m, 11 + 3 * m, node.scaleCurve, area);
            // The second scale curve is read only when the flag at position 7 asks for it, and it
            // shares the first one's times. With 2 keys the first values are at 11 to 16, the
            // times at 17 and 18, and the second values at 19 to 24.
            if (e.count > 11 + 4 * m && node.scaleUseCurveB)
                ReadVectorCurve(cursor, v, 11 + 4 * m, m, 11 + 3 * m, node.scaleCurveB, area);
        }
    }
    return 1;
}

int32_t ReadParticle_ROTATION_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    node.rotationEnable = v.B(0);
    // The file gives angles in degrees and the node keeps radians: 180 is stored as about 3.1416.
    if (e.count > 1) node.rotationA = v.Degrees3(1);
    if (e.count > 4) node.rotationB = v.Degrees3(4);
    if (e.count > 7) node.rotationFlagB = v.B(7);
    if (e.count > 8) node.rotationC = v.Degrees3(8);
    if (e.count > 11) node.rotationD = v.Degrees3(11);
    if (e.count > 14) node.rotationFlagC = v.B(14);
    if (e.count > 15) node.rotationFlagD = v.B(15);
    return 1;
}

int32_t ReadParticle_FORCE_FIELD_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    node.forceValue = v.F(0);
    if (e.count > 1) node.forceKind = v.I(1);
    if (e.count > 2) node.forceScale = v.F(2);
    // Stored as a name hash, 0 when the string is empty.
    if (e.count > 3) node.forceTargetHash = v.H(3);
    if (e.count > 4) node.forceParamA = v.F(4);
    if (e.count > 5) node.forceParamB = v.F(5);
    return 1;
}

int32_t ReadParticle_UV_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    // Each UV entry of a node takes the next layer, in file order. The test must come before the
    // increment below, since uvLayers is indexed by this count.
    if (node.uvLayerCount >= 2) {
        ReportBadEntry(cursor, "%s: a node holds two texture layers", e.context->fileName);
        return 1;
    }
    PTL_UV_LAYER& layer = node.uvLayers[node.uvLayerCount++];
    Values v{cursor, e.count};
    const uint32_t c = e.count;
    layer.uvScale = CVector2{v.F(0), v.F(1)};
    if (c > 2) layer.uvFlagA = v.B(2);
    if (c > 3) layer.uvOffset = CVector2{v.F(3), v.F(4)};
    uint32_t n = 0;
    if (c > 5) {
        n = KeyCount(v.I(5));
        layer.uvScrollKeyCount = n;
    }
    if (c > 6 && n > 0) {
        // The entry must hold n values each of u, v and time from position 6. With 2 keys u is at
        // 6 and 7, v at 8 and 9, the times at 10 and 11, so at least 12 values are needed.
        if (6 + 3 * n > c) {
            ReportBadEntry(cursor, "curve of %u keys runs past the entry", n);
        } else {
            CVector2 values[kCurveMaxKeys];
            float times[kCurveMaxKeys];
            const uint32_t kept = n < kCurveMaxKeys ? n : kCurveMaxKeys;
            for (uint32_t i = 0; i < kept; ++i) {
                values[i] = CVector2{v.F(6 + i), v.F(6 + n + i)};
                times[i] = v.F(6 + 2 * n + i);
            }
            layer.uvScrollCurve.Set(values, times, kept, AreaOf(*e.context));
        }
    }
    // Uses the file's own key count, even when keys were cut at the cap or refused, because the
    // remaining values follow the full list. With 2 keys d is 12.
    const uint32_t d = 3 * n + 6;
    if (c > d) layer.uvParam = v.F(d);
    if (c > d + 1) layer.uvMode = v.I(d + 1);
    // The cell values are taken as a group, only when the entry reaches the flag at d + 5. Four
    // columns and two rows give a cell size of 0.25 x 0.5 and 8 cells.
    if (c > d + 5) {
        const int32_t columns = v.I(d + 2);
        const int32_t rows = v.I(d + 3);
        // A zero column or row count keeps a cell size of 0 rather than an infinite one.
        layer.cellSize = CVector2{columns != 0 ? 1.0f / static_cast<float>(columns) : 0.0f,
                                  rows != 0 ? 1.0f / static_cast<float>(rows) : 0.0f};
        layer.columns = columns;
        layer.cellCount = columns * rows;
        layer.cellParam = v.I(d + 4);
        // One mark for the whole node, set by whichever layer uses the mode; this reader does not
        // clear it for a later layer.
        if (layer.uvMode == 3) node.uvMode3Present = true;
        layer.uvFlagB = v.B(d + 5);
        if (c > d + 6) layer.uvFlagC = v.B(d + 6);
    }
    return 1;
}

int32_t ReadParticle_MODEL_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    const uint32_t c = e.count;
    node.modelKind = v.I(0);
    if (c > 1) node.modelParamA = v.F(1);
    if (c > 2) node.modelParamB = v.F(2);
    if (c > 3) node.modelIntParam = v.I(3);
    // The position fills values 4 to 6 and the rotation 7 to 9, in degrees, which is why the next
    // flag is at 10.
    if (c > 4) node.offsetPosition = v.V3(4);
    if (c > 7) node.offsetRotation = v.Degrees3(7);
    if (c > 10) node.modelFlag = v.B(10);
    if (c > 11) node.modelIntParamB = v.I(11);
    if (c > 12) node.modelDivision = v.I(12);
    if (c > 13) node.modelParamC = v.F(13);
    if (c > 14) node.modelParamD = v.F(14);
    if (c > 15) node.modelParamE = v.F(15);
    if (c > 16) node.modelParamF = v.F(16);
    if (c > 17) node.modelParamG = v.F(17);
    return 1;
}

int32_t ReadParticle_MOTION_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    const uint32_t c = e.count;
    static constexpr uint32_t kZeroName = "0"_h;
    // A file can write the text 0 for no motion; its hash is treated like an empty name.
    const auto isName = [](uint32_t h) { return h != 0 && h != kZeroName; };
    // Counts past 8 are cut to 8; the file's own count still gives the positions that follow.
    const uint32_t k = KeyCount(v.I(0));
    node.motionNameCount = static_cast<uint16_t>(k < 8 ? k : 8);
    uint32_t pos = 1;
    // Walks every name the file lists so that the position ends on the pair count, although only 8
    // are stored. With 10 names the strings are at 1 to 10, the last two are skipped and the pair
    // count is read at 11.
    for (uint32_t j = 0; j < k; ++j, ++pos) {
        if (pos >= c) return 1;
        if (j < 8 && v.IsString(pos)) node.motionNames[j] = v.H(pos);
    }
    bool any = false;
    for (uint32_t j = 0; j < node.motionNameCount; ++j) any = any || isName(node.motionNames[j]);
    // A list made only of empty or 0 names is treated as no list. One real name is enough to keep
    // the whole list, placeholders included.
    if (!any) {
        node.motionNameCount = 0;
        for (uint32_t& name : node.motionNames) name = 0;
    }
    if (pos >= c) return 1;
    const uint32_t p = KeyCount(v.I(pos++));
    node.motionPairCount = static_cast<uint16_t>(p < 8 ? p : 8);
    // Each pair takes two positions, name then value. An entry that ends between them keeps the
    // name and leaves the value as it was.
    for (uint32_t j = 0; j < p; ++j, pos += 2) {
        if (pos >= c) return 1;
        if (j < 8 && v.IsString(pos)) node.motionPairs[j].nameHash = v.H(pos);
        if (pos + 1 >= c) return 1;
        if (j < 8) node.motionPairs[j].value = v.F(pos + 1);
    }
    any = false;
    for (uint32_t j = 0; j < node.motionPairCount; ++j) any = any || isName(node.motionPairs[j].nameHash);
    if (!any) {
        node.motionPairCount = 0;
        for (PTL_MOTION_PAIR& pair : node.motionPairs) pair = PTL_MOTION_PAIR{};
    }
    return 1;
}

int32_t ReadParticle_SHADER_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    Values v{cursor, e.count};
    // Fills the 8 x 4 constants in order, four to a vector: value 6 goes to [1][2]. Values past 32
    // are ignored, and a short entry leaves the remaining constants as they were.
    for (uint32_t i = 0; i < e.count && i < 32; ++i) e.node->shaderConstants[i / 4][i % 4] = v.F(i);
    return 1;
}

int32_t ReadParticle_CUSTOM_SHADER_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    // The smallest useful entry is the record count plus one record of four values.
    if (e.count < 5) return 1;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    const uint32_t n = KeyCount(v.I(0));
    PTL_CUSTOM_SHADER_PARAM records[kMaxCustomShaderParams];
    uint32_t kept = 0;
    // Stops at the announced count, the record cap or the last complete record, whichever comes
    // first. Record r starts at 1 + 4r, so record 2 needs positions 9 to 12 and an entry of at
    // least 13 values.
    for (uint32_t r = 0; r < n && kept < kMaxCustomShaderParams && 1 + 4 * r + 4 <= e.count; ++r) {
        const uint32_t at = 1 + 4 * r;
        const int32_t vector = v.I(at + 2);
        const int32_t component = v.I(at + 3);
        // The indices address the node's 8 x 4 shader constants: anything else is refused.
        if (vector < 0 || vector > 7 || component < 0 || component > 3) {
            ReportBadEntry(cursor, "%s: custom shader constant [%d][%d] refused", e.context->fileName, vector,
                           component);
            // A refused record does not use up one of the kept places.
            continue;
        }
        records[kept++] = PTL_CUSTOM_SHADER_PARAM{v.H(at), static_cast<uint32_t>(v.I(at + 1)),
                                                  static_cast<uint32_t>(vector), static_cast<uint32_t>(component)};
    }
    if (kept == 0) return 1;
    // Ascending name hash, equal hashes in file order.
    for (uint32_t i = 1; i < kept; ++i) {
        // An insertion sort, which suits a short list. Bringing records of one bone together lets
        // CParticleCustomShaderParam fetch that bone's matrix once for the whole run.
        const PTL_CUSTOM_SHADER_PARAM record = records[i];
        uint32_t j = i;
        for (; j > 0 && records[j - 1].boneHash > record.boneHash; --j) records[j] = records[j - 1];
        records[j] = record;
    }
    const uint8_t area = AreaOf(*e.context);
    void* block = AllocateFromAllocator(uint64_t{kept} * sizeof(PTL_CUSTOM_SHADER_PARAM), area, {16, 0});
    // The new block is obtained before the old one is freed, so when memory runs out the node
    // keeps its earlier records and their count.
    if (block == nullptr) return 1;
    if (node.customShaderParams != nullptr) FreeToAllocator(node.customShaderParams, node.customShaderAllocatorId);
    std::memcpy(block, records, kept * sizeof(PTL_CUSTOM_SHADER_PARAM));
    node.customShaderParams = static_cast<PTL_CUSTOM_SHADER_PARAM*>(block);
    node.customShaderAllocatorId = area;
    // Written together with the pointer, since CopyNodeData sizes its copy from this count.
    node.customShaderParamCount = static_cast<uint8_t>(kept);
    return 1;
}

int32_t ReadParticle_VERTEX_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    Values v{cursor, e.count};
    uint32_t mask = e.node->vertexMask;
    // Adds bits to the mask already there, so several entries combine. The & 31 keeps the shift
    // within the width of the type; of the result only the low 16 bits are stored, so a value of 3
    // sets bit 3 and a value of 20 leaves no mark.
    for (uint32_t i = 0; i < e.count; ++i) mask |= 1u << (static_cast<uint32_t>(v.I(i)) & 31u);
    e.node->vertexMask = static_cast<uint16_t>(mask);
    return 1;
}

int32_t ReadParticle_WIND_INFO(CParamCursor& cursor) {
    InfoEntry e;
    int32_t answer = 0;
    if (!BeginInfo(cursor, &e, &answer)) return answer;
    PTL_NODE_DATA& node = *e.node;
    Values v{cursor, e.count};
    const uint32_t c = e.count;
    node.windEnable = v.B(0);
    if (c > 1) {
        node.windStrength = v.F(1);
        node.windActive = node.windStrength > 0.0f;
    }
    if (c > 2) {
        // Starts from the node's present direction, so an entry that ends after x or y keeps the
        // other components.
        TVector3 d = node.windDirection;
        d.x = v.F(2);
        if (c > 3) d.y = v.F(3);
        if (c > 4) d.z = v.F(4);
        // The direction is stored with length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
        // A direction of length 0 takes the other branch, which avoids the division.
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        node.windDirection = length > 0.0f ? TVector3(d.x / length, d.y / length, d.z / length) : TVector3();
    }
    if (c > 5) node.windRandom = v.B(5);
    if (c > 6) node.windRangeMin = v.F(6);
    if (c > 7) {
        node.windRangeMax = v.F(7);
        // Depends on the random flag and the minimum read just above, so this order matters.
        // Without the flag the size keeps its earlier value.
        if (node.windRandom) node.windRangeSize = node.windRangeMax - node.windRangeMin;
    }
    if (c > 8) {
        const uint32_t n = KeyCount(v.I(8));
        node.windKeyCount = n;
        // With no keys the call returns at once and the curve keeps the constant given by the
        // node's constructor.
        ReadFloatCurve(cursor, v, 9, n, node.windCurve, AreaOf(*e.context));
    }
    return 1;
}

// Runs the readers over one image. The answer is true on every path, so it does not tell whether
// records were read; the resource's completed node count does.
bool ReadParticleSetDefinition(PTL_READ_CONTEXT* context, const void* image, uint32_t size,
                               CResParticleSet* resource) {
    if (context == nullptr || resource == nullptr) return true;
    // The context is reset for each definition, so a refusal or an index left by an earlier file
    // cannot affect this one.
    context->resource = resource;
    context->index = 0;
    context->nodeCount = 0;
    context->refused = false;
    CfgLoadContext load{};
    load.object = context;
    load.allocatorId = static_cast<uint8_t>(resource->GetAllocatorId() & kAreaIdMask);
    // ContextOf compares this flag before it uses the object, so without it every reader would
    // answer 0 and no node would be filled.
    load.flags = kParticleDefLoadFlag;
    // LoadTagTableImage takes either form; an image that is neither yields no records.
    (void)LoadTagTableImage(GetParticleTagTable(), image, size, &load);
    return true;
}

}  // namespace varo
