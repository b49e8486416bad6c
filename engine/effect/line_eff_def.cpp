// The line effect definition's records and tag readers, and the line-effect resource's records.
// Every setting writes the record at the read context's current index, and only while that index
// is below the record count: settings before the line count, or after more block ends than lines,
// are reported and dropped.
#include "engine/effect/line_eff_def.h"

#include <new>

#include "engine/config/param_cursor.h"
#include "engine/config/tag_table_load.h"
#include "engine/effect/effect_def_tags.h"
#include "engine/effect/line_eff_def_readers.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace varo {

// Turns a tagged image into line records. ReadLineEffectDefinition puts the read context behind a
// flagged load context and hands the image to the tag table loader, which reaches the
// ReadLineEffect_ functions through the table. The line count tag must come first, since it
// allocates the records. After that, settings find their record through LineRecord, and the block
// end tag computes the width difference and moves the shared index on. Readers answer 0 without a
// line context and 1 when only the record is missing, so a dropped setting differs from a wrong
// load.
LINE_EFF_DATA::LINE_EFF_DATA() {
    // The fourth component is 0 here, in the keys ReadColorKeys builds and in the constant it
    // restores. Keep the three places in step.
    for (VectorCurve* c : {&colorAnimeCurve, &reservedColorCurve, &colorCurve}) c->constant = TVector4(1.0f, 1.0f, 1.0f, 0.0f);
    for (FloatCurve* c : {&alphaAnimeCurve, &reservedAlphaCurve, &alphaCurve}) c->constant = 1.0f;
}

// Covers the reserved curves and both UV layers too. A curve added to the record or to LINE_EFF_UV
// has to be added here, or its keys are not released with the others.
void ReleaseLineEffAllocations(LINE_EFF_DATA* record) {
    if (record == nullptr) return;
    for (VectorCurve* c : {&record->colorAnimeCurve, &record->reservedColorCurve, &record->colorCurve}) c->Release();
    for (FloatCurve* c : {&record->alphaAnimeCurve, &record->reservedAlphaCurve, &record->alphaCurve}) c->Release();
    for (LINE_EFF_UV& uv : record->uv) uv.reservedScrollCurve.Release();
}

namespace line_eff_def_detail {

LINE_READ_CONTEXT* LineContextOf(CParamCursor& cursor) {
    CfgLoadContext* load = cursor.GetLoadContext();
    // The object pointer carries no type of its own, so the flag is what justifies the cast below.
    // It is compared as a whole value, not tested as a bit.
    if (load == nullptr || load->flags != kLineEffDefLoadFlag) return nullptr;
    return static_cast<LINE_READ_CONTEXT*>(load->object);
}

uint8_t LineAreaOf(const LINE_READ_CONTEXT& context) {
    // The same masking as for the load context in ReadLineEffectDefinition, so curve keys are
    // requested from the area that belongs to the resource. Without a resource the area is 0.
    return context.resource != nullptr ? static_cast<uint8_t>(context.resource->GetAllocatorId() & kAreaIdMask) : 0;
}

// The record a setting writes; null (and 0 for the walk) without a context or a record there.
LINE_EFF_DATA* LineRecord(CParamCursor& cursor, LINE_READ_CONTEXT** outContext = nullptr) {
    LINE_READ_CONTEXT* context = LineContextOf(cursor);
    // Handed out before any check on the record, because callers choose between answering 0 and 1
    // by whether the context is null.
    if (outContext != nullptr) *outContext = context;
    if (context == nullptr) return nullptr;
    CResLineEff* res = context->resource;
    // The index must be below both the count accepted by this read and the number of records the
    // resource holds. With 2 lines, the second block end leaves the index at 2, and the next
    // setting stops here.
    if (res == nullptr || res->GetRecords() == nullptr || context->index >= context->count ||
        context->index >= res->GetRecordCount()) {
        ReportBadEntry(cursor, "line %u has no record", context->index);
        return nullptr;
    }
    return &res->GetRecords()[context->index];
}

// COLOR and COLOR_ANIME: n, then n red, n green, n blue values and n times.
int32_t ReadColorKeys(CParamCursor& cursor, VectorCurve LINE_EFF_DATA::*curve, uint32_t LINE_EFF_DATA::*keyCount,
                      bool resetConstant) {
    LINE_READ_CONTEXT* context = nullptr;
    LINE_EFF_DATA* r = LineRecord(cursor, &context);
    if (r == nullptr) return context != nullptr ? 1 : 0;
    // A negative count is taken as 0, which keeps the unsigned arithmetic below from seeing a huge
    // number.
    const int32_t declared = cursor.GetInt();
    const uint32_t n = declared > 0 ? static_cast<uint32_t>(declared) : 0;
    r->*keyCount = n;
    // A count with nothing after it leaves the curve as it was and still counts as read.
    if (!cursor.HasValue()) return 1;
    if (n == 0) {
        if (resetConstant) (r->*curve).constant = TVector4(1.0f, 1.0f, 1.0f, 0.0f);
        return 1;
    }
    // The key limit protects the fixed arrays below. It also catches a count so large that 4 * n
    // wraps round: 0x40000000 keys would need 0 values by that product, yet are refused by the
    // second test.
    if (cursor.GetRemaining() < 4 * n || n > kCurveMaxKeys) return 0;
    TVector4 values[kCurveMaxKeys];
    float times[kCurveMaxKeys];
    // The values lie in four runs, not key by key, so each component is reached by its offset from
    // this base. With n = 2 the order is r0 r1 g0 g1 b0 b1 t0 t1, and key 1 is read at base + 1, +
    // 3, + 5 and + 7.
    const int32_t base = cursor.GetIndex();
    for (uint32_t i = 0; i < n; ++i) {
        cursor.SetIndex(base + static_cast<int32_t>(i));
        const float red = cursor.PeekFloat();
        cursor.SetIndex(base + static_cast<int32_t>(n + i));
        const float green = cursor.PeekFloat();
        cursor.SetIndex(base + static_cast<int32_t>(2 * n + i));
        const float blue = cursor.PeekFloat();
        cursor.SetIndex(base + static_cast<int32_t>(3 * n + i));
        times[i] = cursor.PeekFloat();
        values[i] = TVector4(red, green, blue, 0.0f);
    }
    (r->*curve).Set(values, times, n, LineAreaOf(*context));
    return 1;
}

// ALPHA and ALPHA_ANIME: n, then n values and n times.
int32_t ReadAlphaKeys(CParamCursor& cursor, FloatCurve LINE_EFF_DATA::*curve, uint32_t LINE_EFF_DATA::*keyCount,
                      bool resetConstant) {
    // Follows the same steps as ReadColorKeys with one value per key, and has the same answers: 0
    // for a missing context or a refused key list, 1 otherwise.
    LINE_READ_CONTEXT* context = nullptr;
    LINE_EFF_DATA* r = LineRecord(cursor, &context);
    if (r == nullptr) return context != nullptr ? 1 : 0;
    const int32_t declared = cursor.GetInt();
    const uint32_t n = declared > 0 ? static_cast<uint32_t>(declared) : 0;
    r->*keyCount = n;
    if (!cursor.HasValue()) return 1;
    if (n == 0) {
        if (resetConstant) (r->*curve).constant = 1.0f;
        return 1;
    }
    // Checked before any value is read, so a short or oversized list leaves the curve untouched.
    // Three keys need 6 more values.
    if (cursor.GetRemaining() < 2 * n || n > kCurveMaxKeys) return 0;
    float values[kCurveMaxKeys];
    float times[kCurveMaxKeys];
    // With only two runs, values and then times, reading straight on is enough. The two loops must
    // stay in this order.
    for (uint32_t i = 0; i < n; ++i) values[i] = cursor.GetFloat();
    for (uint32_t i = 0; i < n; ++i) times[i] = cursor.GetFloat();
    (r->*curve).Set(values, times, n, LineAreaOf(*context));
    return 1;
}

// The common path of the simple readers: find the record, let the callback write it, answer 1. The
// callback runs only when there is a record, so it can use its reference without a test.
template <class Write>
int32_t Setting(CParamCursor& cursor, Write write) {
    LINE_READ_CONTEXT* context = nullptr;
    LINE_EFF_DATA* r = LineRecord(cursor, &context);
    if (r == nullptr) return context != nullptr ? 1 : 0;
    write(*r, cursor);
    return 1;
}

// The field is a template argument, so one body serves the start point, end point, scale and
// position of either layer. Writing a pair also marks the record as defined, even if no block
// begin tag was seen.
template <CVector2 LINE_EFF_UV::*Field>
int32_t UvPair(CParamCursor& cursor, uint32_t layer) {
    return Setting(cursor, [layer](LINE_EFF_DATA& r, CParamCursor& c) {
        // Taken into a local first because each GetFloat moves the cursor on: u comes before v in
        // the data.
        const float u = c.GetFloat();
        r.uv[layer].*Field = CVector2{u, c.GetFloat()};
        r.defined = true;
    });
}

int32_t UvPositionRandom(CParamCursor& cursor, uint32_t layer) {
    return Setting(cursor, [layer](LINE_EFF_DATA& r, CParamCursor& c) {
        r.uv[layer].positionRandom = c.GetInt() != 0;
        r.defined = true;
    });
}

int32_t UvScroll(CParamCursor& cursor, uint32_t layer) {
    return Setting(cursor, [layer](LINE_EFF_DATA& r, CParamCursor& c) {
        const float u = c.GetFloat();
        const float v = c.GetFloat();
        r.uv[layer].scroll = CVector2{u, v};
        // One moving axis is enough: (0, 0.5) gives mode 2, while (0, 0) gives 0 and so turns off
        // a scroll set earlier in the same block.
        r.uv[layer].scrollMode = u != 0.0f || v != 0.0f ? 2 : 0;
        r.defined = true;
    });
}

int32_t MaterialTexture(CParamCursor& cursor, uint32_t slot) {
    return Setting(cursor, [slot](LINE_EFF_DATA& r, CParamCursor& c) {
        // The name points into the resource's file image, so that image has to stay loaded as long
        // as the record is used.
        r.material.slots[slot].fileName = c.GetString();
        const char* name = c.GetString();
        // The second string of the tag is kept only as a hash. A missing or empty one is stored as
        // 0.
        r.material.slots[slot].nameHash = name != nullptr && name[0] != '\0' ? CalcNameHash(name) : 0;
    });
}

// Changes the given bit and leaves the rest: flags 0x3 with bit 0x1 switched off become 0x2. The
// cast is needed because the bit operators work on int.
void SetFlag(LINE_EFF_DATA& r, uint8_t bit, bool on) {
    r.flags = static_cast<uint8_t>(on ? (r.flags | bit) : (r.flags & ~bit));
}

}  // namespace line_eff_def_detail

using namespace line_eff_def_detail;

int32_t ReadLineEffect_LINE_EFF_NODE_NUM(CParamCursor& cursor) {
    LINE_READ_CONTEXT* context = LineContextOf(cursor);
    if (context == nullptr) return 0;
    const int32_t n = cursor.PeekInt();
    // Cleared before the count is judged, so after a refused count no record can be written. A
    // second count tag in the same image starts again at the first record.
    context->index = 0;
    context->count = 0;
    if (n <= 0 || n > kMaxLineEffRecords) {
        ReportBadEntry(cursor, "line count %d refused", n);
        return 1;
    }
    // The count is raised only once the records exist. If allocation fails it stays 0, and
    // LineRecord drops the settings that follow.
    if (context->resource != nullptr && context->resource->AllocateRecords(static_cast<uint32_t>(n)))
        context->count = static_cast<uint32_t>(n);
    return 1;
}

// Marks the record but neither clears it nor moves the index. Moving on is left to the block end,
// so two begin tags in a row address the same record.
int32_t ReadLineEffect_LINE_EFF_INFO_BGN(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor&) { r.defined = true; });
}

int32_t ReadLineEffect_LINE_EFF_INFO_END(CParamCursor& cursor) {
    LINE_READ_CONTEXT* context = nullptr;
    LINE_EFF_DATA* r = LineRecord(cursor, &context);
    if (r == nullptr) return context != nullptr ? 1 : 0;
    // Computed at the block end because the two width tags may come in either order. Widths of 3.0
    // and 1.0 give 2.0.
    r->widthDelta = r->startWidth - r->endWidth;
    // Has to come last: from here on settings go to the next record.
    ++context->index;
    return 1;
}

int32_t ReadLineEffect_LOCUS_ATTACH_ROCATER(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) {
        // An int is a hash as it stands; a string is hashed.
        const char* s = c.PeekString();
        // A null from PeekString is what selects the integer form. An empty string gives 0, the
        // field's default.
        r.attachLocatorHash = s != nullptr ? (s[0] != '\0' ? CalcNameHash(s) : 0) : static_cast<uint32_t>(c.PeekInt());
    });
}

// Makes one reader per tag that stores a single float as read. The tag is pasted into the function
// name, so it must match the declaration in the readers header letter for letter.
#define VARO_LINE_FLOAT(TAG, field)                                                              \
    int32_t ReadLineEffect_##TAG(CParamCursor& cursor) {                                          \
        return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.field = c.GetFloat(); }); \
    }
VARO_LINE_FLOAT(LOCUS_START_WIDE, startWidth)
VARO_LINE_FLOAT(LOCUS_END_WIDE, endWidth)
VARO_LINE_FLOAT(LOCUS_LINE_TIME, lineTime)
VARO_LINE_FLOAT(LOCUS_FADE_IN, fadeInTime)
VARO_LINE_FLOAT(LOCUS_VANISH_TIME, vanishTime)
VARO_LINE_FLOAT(LOCUS_VANISH_FADEOUT_TIMING, vanishFadeoutTiming)
VARO_LINE_FLOAT(COLOR_ANIME_LENGTH, colorAnimeLength)
#undef VARO_LINE_FLOAT

int32_t ReadLineEffect_LOCUS_LENGTH_DIV(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.lengthDiv = c.GetInt(); });
}
int32_t ReadLineEffect_LOCUS_WIDE_DIV(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.wideDiv = c.GetInt(); });
}
int32_t ReadLineEffect_LOCUS_SCALE_TYPE(CParamCursor& cursor) {
    // Only the low 8 bits are kept, so 257 would be stored as 1. The model type below is narrowed
    // the same way.
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.scaleType = static_cast<uint8_t>(c.GetInt()); });
}
int32_t ReadLineEffect_LOCUS_MODEL_TYPE(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.modelType = static_cast<uint8_t>(c.GetInt()); });
}
int32_t ReadLineEffect_LOCUS_VANISH_STOP_MODE(CParamCursor& cursor) {
    // Zero clears the bit and any other number sets it. The generation flag shares the same byte
    // and keeps its value.
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { SetFlag(r, kLineVanishStopMode, c.GetInt() != 0); });
}
int32_t ReadLineEffect_LOCUS_VANISH_GENERATION(CParamCursor& cursor) {
    return Setting(cursor,
                   [](LINE_EFF_DATA& r, CParamCursor& c) { SetFlag(r, kLineVanishGeneration, c.GetInt() != 0); });
}
int32_t ReadLineEffect_COLOR_ANIME_LOOP(CParamCursor& cursor) {
    // The record starts with looping on, so it takes an explicit 0 to switch it off.
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.colorAnimeLoop = c.GetInt() != 0; });
}

int32_t ReadLineEffect_COLOR(CParamCursor& cursor) {
    // The last argument lets a key count of 0 put the constant back to white. COLOR_ANIME passes
    // false and keeps the constant it has.
    return ReadColorKeys(cursor, &LINE_EFF_DATA::colorCurve, &LINE_EFF_DATA::colorKeyCount, true);
}
int32_t ReadLineEffect_COLOR_ANIME(CParamCursor& cursor) {
    return ReadColorKeys(cursor, &LINE_EFF_DATA::colorAnimeCurve, &LINE_EFF_DATA::colorAnimeKeyCount, false);
}
int32_t ReadLineEffect_ALPHA(CParamCursor& cursor) {
    return ReadAlphaKeys(cursor, &LINE_EFF_DATA::alphaCurve, &LINE_EFF_DATA::alphaKeyCount, true);
}
int32_t ReadLineEffect_ALPHA_ANIME(CParamCursor& cursor) {
    return ReadAlphaKeys(cursor, &LINE_EFF_DATA::alphaAnimeCurve, &LINE_EFF_DATA::alphaAnimeKeyCount, false);
}

// N is the number in the tag name and layer the index into the uv array, one lower: UV1 writes
// uv[0] and UV2 writes uv[1].
#define VARO_LINE_UV(N, layer)                                                         \
    int32_t ReadLineEffect_UV##N##_START_POINT(CParamCursor& cursor) {                 \
        return UvPair<&LINE_EFF_UV::startPoint>(cursor, layer);                        \
    }                                                                                  \
    int32_t ReadLineEffect_UV##N##_END_POINT(CParamCursor& cursor) {                   \
        return UvPair<&LINE_EFF_UV::endPoint>(cursor, layer);                          \
    }                                                                                  \
    int32_t ReadLineEffect_UV##N##_SCALE(CParamCursor& cursor) {                       \
        return UvPair<&LINE_EFF_UV::uvScale>(cursor, layer);                           \
    }                                                                                  \
    int32_t ReadLineEffect_UV##N##_POSITION(CParamCursor& cursor) {                    \
        return UvPair<&LINE_EFF_UV::position>(cursor, layer);                          \
    }                                                                                  \
    int32_t ReadLineEffect_UV##N##_POSITION_RANDOM(CParamCursor& cursor) {             \
        return UvPositionRandom(cursor, layer);                                        \
    }                                                                                  \
    int32_t ReadLineEffect_UV##N##_SCROLL(CParamCursor& cursor) { return UvScroll(cursor, layer); }
VARO_LINE_UV(1, 0)
VARO_LINE_UV(2, 1)
#undef VARO_LINE_UV

int32_t ReadLineEffect_MATERIAL_SHADER(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) {
        const char* s = c.GetString();
        r.material.shaderHash = s != nullptr && s[0] != '\0' ? CalcNameHash(s) : 0;
    });
}
int32_t ReadLineEffect_MATERIAL_TEXTURE1(CParamCursor& cursor) {
    // Texture tags count from 1 and material slots from 0.
    return MaterialTexture(cursor, 0);
}
int32_t ReadLineEffect_MATERIAL_TEXTURE2(CParamCursor& cursor) {
    return MaterialTexture(cursor, 1);
}
int32_t ReadLineEffect_MATERIAL_TEXTURE3(CParamCursor& cursor) {
    return MaterialTexture(cursor, 2);
}
int32_t ReadLineEffect_MATERIAL_CULL_FACE_ENABLE(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.material.cullFaceEnable = c.GetInt() != 0; });
}
int32_t ReadLineEffect_MATERIAL_DEPTH_MASK_ENABLE(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.material.depthMaskEnable = c.GetInt() != 0; });
}
int32_t ReadLineEffect_MATERIAL_DEPTH_TEST_ENABLE(CParamCursor& cursor) {
    return Setting(cursor, [](LINE_EFF_DATA& r, CParamCursor& c) { r.material.depthTestEnable = c.GetInt() != 0; });
}
int32_t ReadLineEffect_MATERIAL_BLEND_PRESET(CParamCursor& cursor) {
    return Setting(cursor,
                   [](LINE_EFF_DATA& r, CParamCursor& c) { r.material.blendPreset = static_cast<uint8_t>(c.GetInt()); });
}
int32_t ReadLineEffect_MATERIAL_PRIORITY(CParamCursor& cursor) {
    // Kept as 16 bits without a sign, so -1 would be stored as 65535.
    return Setting(cursor,
                   [](LINE_EFF_DATA& r, CParamCursor& c) { r.material.priority = static_cast<uint16_t>(c.GetInt()); });
}

bool ReadLineEffectDefinition(LINE_READ_CONTEXT* context, const void* image, uint32_t size, CResLineEff* resource) {
    if (context == nullptr || resource == nullptr) return true;
    context->resource = resource;
    // The caller owns the context and may use it again, so the position from an earlier read must
    // not carry over.
    context->index = 0;
    context->count = 0;
    CfgLoadContext load{};
    load.object = context;
    load.allocatorId = static_cast<uint8_t>(resource->GetAllocatorId() & kAreaIdMask);
    // Without this flag LineContextOf answers null and the readers store nothing.
    load.flags = kLineEffDefLoadFlag;
    (void)LoadTagTableImage(GetLineEffectTagTable(), image, size, &load);
    // The loader's result is dropped, so a caller learns what was read from the resource's
    // records, not from this answer.
    return true;
}

}  // namespace varo
