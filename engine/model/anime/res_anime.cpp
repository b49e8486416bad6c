// Animation images: the checks (every read done in the file's own order), the byte-order
// conversion with its merged key ranges, the version upgrades and the name lookups.
#include "engine/model/anime/res_anime.h"

#include <algorithm>

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/motion_sampling.h"

namespace varo {
namespace res_anime_detail {

// Byte positions (from the file start) of the tables and the extents the records use.
struct AnimeTables {
    // Held in 64 bits, so a 16-bit offset times the largest unit cannot wrap before it is checked
    // against the image.
    uint64_t motions = 0, tracks = 0, curves = 0, scales = 0, hashes = 0, targets = 0, order = 0, keyTimes = 0,
             keyData = 0, names = 0, masks = 0;
    // The counts of motions, targets and masks, in that order.
    uint32_t m = 0, t = 0, k = 0;
    // These are not header fields: ReadTables takes each as the highest end that a record reaches,
    // so the checks and the conversion cover whatever the records refer to.
    uint32_t usedTracks = 0, usedCurves = 0, scaleCount = 0, keyTimeCount = 0;
    bool old = false;  // curve records of versions below 104
};

// A run of key bytes to convert: [start, end) from the key data start, by element width.
struct KeyRange {
    uint32_t start;
    uint32_t end;
    uint32_t width;
};

struct KeyRanges {
    KeyRange items[CResAnime::kMaxSwapRanges];
    uint32_t count = 0;
};

// An unknown tag gives kKindNone; Setup does not refuse the image for it.
uint32_t KindOfTag(uint32_t tag) {
    switch (tag) {
        case kTagQ7MT: return CResAnime::kKindMotion;
        case kTagQ7MA: return CResAnime::kKindMaterial;
        case kTagQ7TP: return CResAnime::kKindTexPattern;
        case kTagQ7CM: return CResAnime::kKindCamera;
        case kTagQ7VS: return CResAnime::kKindVisibility;
        case kTagQ7LA: return CResAnime::kKindLight;
        default: return CResAnime::kKindNone;
    }
}

// Reads a curve's key fields in either layout.
struct CurveKeys {
    uint32_t firstTime, dataOffset, count;
};
// Versions below 104 pack the first key time and the key count as 16-bit values at bytes 8 and 10.
// Later ones hold a 32-bit first key time at byte 8 and the count at byte 16. The data offset is
// at byte 12 in both.
CurveKeys ReadCurveKeys(const AssetReader& r, uint64_t at, bool old) {
    if (old) return {r.U16(at + 8), r.U32(at + 12), r.U16(at + 10)};
    return {r.U32(at + 8), r.U32(at + 12), r.U16(at + 16)};
}

// Locates the tables and proves each one inside the image before its records are read. The counts
// form a chain, so the checks cannot be reordered: motions give the tracks in use, tracks give the
// curves, and curves give the key times, scales and key bytes. The image is not written. ranges is
// null when no conversion follows; otherwise it collects the key bytes to convert.
bool ReadTables(const AssetReader& r, const AssetHead& head, AnimeTables* t, KeyRanges* ranges) {
    t->m = r.U16(0x20);
    t->t = r.U16(0x22);
    t->k = r.U8(0x37);
    t->old = head.version < 104;
    const uint32_t shift = r.U8(0x36);
    if (shift > 14) return false;  // no table of a readable image sits that far out
    // With a shift of 2, track and curve offsets count 16-byte units and key offsets 64-byte
    // units. PointAtImage repeats this arithmetic and must stay in step with it.
    const uint64_t unit = uint64_t{4} << shift;
    const uint64_t keyUnit = uint64_t{4} << (2 * shift);
    const uint64_t d = head.dataStart;
    t->motions = d;
    t->tracks = d + r.U16(0x24) * unit;
    t->curves = d + r.U16(0x26) * unit;
    t->scales = d + r.U16(0x28) * uint64_t{4};
    t->hashes = d + r.U16(0x2A) * uint64_t{4};
    t->targets = d + r.U16(0x2C) * uint64_t{4};
    t->order = d + r.U16(0x2E) * uint64_t{4};
    t->keyTimes = d + r.U16(0x30) * keyUnit;
    t->keyData = d + r.U16(0x32) * keyUnit;
    t->names = d + r.U16(0x34) * uint64_t{16};
    t->masks = d + r.U16(0x38) * uint64_t{16};
    auto inside = [&](uint64_t at, uint64_t bytes) { return AssetRangeInside(head, at - d, bytes); };
    if (!inside(t->motions, 16u * t->m)) return false;

    for (uint32_t i = 0; i < t->m; ++i) {
        const uint64_t at = t->motions + 16u * i;
        // The first track is a 24-bit number with its high byte at byte 10: a low part of 0x0010
        // and a high byte of 1 make track 65552.
        const uint32_t first = uint32_t{r.U16(at + 4)} | uint32_t{r.U8(at + 10)} << 16;
        t->usedTracks = std::max(t->usedTracks, first + r.U16(at + 6));
    }
    if (!inside(t->tracks, 8ull * t->usedTracks)) return false;
    for (uint32_t i = 0; i < t->usedTracks; ++i) {
        const uint64_t at = t->tracks + 8ull * i;
        if (r.U16(at) >= t->t) return false;  // every sampler indexes the target map with it
        const uint32_t first = uint32_t{r.U16(at + 2)} | uint32_t{r.U8(at + 5)} << 16;
        t->usedCurves = std::max(t->usedCurves, first + r.U8(at + 4));
    }
    // The zero-length checks prove that both key tables start inside the image; otherwise the
    // subtractions below would wrap to a huge room and let bad ranges pass.
    if (!inside(t->curves, 20ull * t->usedCurves) || !inside(t->keyTimes, 0) || !inside(t->keyData, 0)) return false;
    const uint64_t keyTimeRoom = (head.end - t->keyTimes) / 2;
    const uint64_t keyDataRoom = head.end - t->keyData;
    for (uint32_t i = 0; i < t->usedCurves; ++i) {
        const uint64_t at = t->curves + 20ull * i;
        const uint32_t encoding = r.U8(at + 1);
        const uint32_t width = r.U8(at + 3);
        const uint32_t components = r.U8(at + 4);
        const uint32_t stride = r.U8(at + 5);
        // The limit of four components also protects DecodeKeysToFloat, which decodes each key
        // into a four-float buffer.
        if (encoding < 1 || encoding > 3 || width < 1 || width > 4 || components < 1 || components > 4) return false;
        const CurveKeys keys = ReadCurveKeys(r, at, t->old);
        // The samplers read key 0 even of an empty curve, and the decoders read four bytes for
        // width 3; the conversion covers width x components x count bytes.
        const uint64_t readBytes = uint64_t{width == 3 ? 4u : width} * components;
        // For offset 100, width 2, 3 components, stride 6 and 5 keys, the last read ends at 100 +
        // 4 x 6 + 6 = 130, and the 30 converted bytes end there too. Another stride moves the
        // first end but not the second, so both are checked.
        const uint64_t readEnd = uint64_t{keys.dataOffset} + uint64_t{keys.count > 1 ? keys.count - 1 : 0} * stride + readBytes;
        const uint64_t swapBytes = uint64_t{width} * components * keys.count;
        if (readEnd > keyDataRoom || keys.dataOffset + swapBytes > keyDataRoom) return false;
        if (uint64_t{keys.firstTime} + keys.count > keyTimeRoom) return false;
        t->keyTimeCount = std::max<uint32_t>(t->keyTimeCount, keys.firstTime + keys.count);
        t->scaleCount = std::max<uint32_t>(t->scaleCount, r.U8(at + 6) + 1u);
        if (ranges != nullptr && width > 1 && swapBytes != 0) {
            if (ranges->count == CResAnime::kMaxSwapRanges) return false;
            ranges->items[ranges->count++] = {keys.dataOffset, static_cast<uint32_t>(keys.dataOffset + swapBytes), width};
        }
    }
    if (!inside(t->scales, 4ull * t->scaleCount) || !inside(t->hashes, 4ull * (t->m + t->k)) ||
        !inside(t->targets, 4ull * t->t) || !inside(t->order, 2ull * t->m) ||
        !inside(t->names, 2ull * (t->m + t->k)) || !inside(t->masks, 4ull * t->k * t->t)) {
        return false;
    }
    // FindMotion uses these entries as motion numbers without a check of its own.
    for (uint32_t i = 0; i < t->m; ++i) {
        if (r.U16(t->order + 2u * i) >= t->m) return false;
    }
    for (uint32_t i = 0; i < t->m + t->k; ++i) {
        // Name offsets count from the start of the names table, where the offsets themselves are
        // stored.
        const uint64_t text = t->names + r.U16(t->names + 2u * i);
        uint64_t at = text;
        while (at < head.end && r.U8(at) != 0) ++at;
        if (at >= head.end) return false;  // every name ends inside the image
    }
    return true;
}

// A byte span [start, end) of the image.
struct Span {
    uint64_t start;
    uint64_t end;
};

// Spans are half-open: [0, 16) and [16, 32) touch without overlapping, and an empty span overlaps
// nothing.
bool Overlap(const Span& a, const Span& b) {
    return a.start < a.end && b.start < b.end && a.start < b.end && b.start < a.end;
}

// The conversion and the upgrade rewrite the tables in place, after the checks have read them. A
// byte two tables share would be rewritten twice (a motion order swapped once as scales and once
// as itself) or changed under a table already checked (a name's terminator overwritten), so an
// image that is to be rewritten must keep its tables, its converted key bytes and its names apart.
bool RewrittenApart(const AssetReader& r, const AnimeTables& t, const KeyRanges* ranges) {
    Span spans[11] = {
        {t.motions, t.motions + 16ull * t.m},
        {t.tracks, t.tracks + 8ull * t.usedTracks},
        {t.curves, t.curves + 20ull * t.usedCurves},
        {t.scales, t.scales + 4ull * t.scaleCount},
        {t.hashes, t.hashes + 4ull * (t.m + t.k)},
        {t.targets, t.targets + 4ull * t.t},
        {t.order, t.order + 2ull * t.m},
        {t.names, t.names + 2ull * (t.m + t.k)},
        {t.keyTimes, t.keyTimes + 2ull * t.keyTimeCount},
        {t.masks, t.masks + 4ull * t.k * t.t},
        {0, 0},
    };
    // Without ranges the last span stays empty and key bytes are not compared, since the upgrade
    // alone does not touch them.
    if (ranges != nullptr) {  // the converted key bytes, as one extent
        Span& keys = spans[10];
        for (uint32_t i = 0; i < ranges->count; ++i) {
            const KeyRange& k = ranges->items[i];
            if (k.width == 0) continue;
            const Span s{t.keyData + k.start, t.keyData + k.end};
            // Ranges 0 to 40 and 100 to 140 give one extent of 0 to 140, so a table lying in the
            // gap also counts as an overlap.
            keys = keys.start == keys.end ? s : Span{std::min(keys.start, s.start), std::max(keys.end, s.end)};
        }
    }
    for (uint32_t i = 0; i < 11; ++i) {
        for (uint32_t j = i + 1; j < 11; ++j) {
            if (Overlap(spans[i], spans[j])) return false;
        }
    }
    // The offsets are read in the file's byte order, so this has to run before Convert. Names are
    // compared with the tables but not with each other: entries may share one text, because the
    // texts are not rewritten.
    for (uint32_t i = 0; i < t.m + t.k; ++i) {
        Span text{t.names + r.U16(t.names + 2u * i), 0};
        text.end = text.start;
        while (r.U8(text.end) != 0) ++text.end;  // ReadTables found the terminator inside
        ++text.end;
        for (const Span& span : spans) {
            if (Overlap(text, span)) return false;
        }
    }
    return true;
}

// Sorts the ranges and merges those of one width that overlap or touch, so shared key bytes are
// converted once. Ranges of different widths over the same bytes cannot both be right: false.
bool MergeRanges(KeyRanges* ranges) {
    KeyRange* items = ranges->items;
    std::sort(items, items + ranges->count, [](const KeyRange& a, const KeyRange& b) { return a.start < b.start; });
    uint32_t out = 0;
    for (uint32_t i = 0; i < ranges->count; ++i) {
        // Taken as a copy, since kept ranges are compacted into the front of the same array. out
        // never passes i, so no range is overwritten before it is read.
        const KeyRange r = items[i];
        int32_t into = -1;
        // After the sort no kept range starts behind r, so comparing its end with r.start is
        // enough. With width 2, [0, 10) and [10, 20) become [0, 20), while [0, 10) and [12, 20)
        // stay apart.
        for (uint32_t j = 0; j < out; ++j) {
            KeyRange& o = items[j];
            if (o.end < r.start || o.width == 0) continue;
            if (o.width != r.width) {
                // Ranges of different widths may touch, but not share a byte.
                if (o.end > r.start) return false;
                continue;
            }
            if (into < 0) {
                into = static_cast<int32_t>(j);
                o.end = std::max(o.end, r.end);
            } else {  // r joins two kept ranges: the later one goes into the earlier
                items[into].end = std::max(items[into].end, o.end);
                o.width = 0;
            }
        }
        if (into < 0) items[out++] = r;
    }
    ranges->count = out;
    return true;
}

// Positions and counts come from t and ranges, gathered before the first swap, so nothing here
// depends on bytes already converted. It must run once per image, as a second pass would swap the
// values back.
void Convert(uint8_t* image, const AnimeTables& t, const KeyRanges& ranges) {
    SwapAssetHead(image);
    SwapU16At(image, 0x20);
    SwapU16At(image, 0x22);
    // Bytes 0x36 and 0x37 are single-byte fields, the shift and the mask count, so the run stops
    // at 0x34 and 0x38 is swapped by itself.
    for (uint32_t field = 0x24; field <= 0x34; field += 2) SwapU16At(image, field);
    SwapU16At(image, 0x38);
    for (uint32_t i = 0; i < t.m; ++i) SwapU16Run(image, t.motions + 16u * i, 4);
    for (uint32_t i = 0; i < t.usedTracks; ++i) SwapU16Run(image, t.tracks + 8ull * i, 2);
    for (uint32_t i = 0; i < t.usedCurves; ++i) {
        const uint64_t at = t.curves + 20ull * i;
        // An old curve is swapped in its old layout; Upgrade widens it afterwards.
        if (t.old) {
            SwapU16Run(image, at + 8, 2);
        } else {
            SwapU32At(image, at + 8);
            SwapU16At(image, at + 16);
        }
        SwapU32At(image, at + 12);
    }
    SwapU32Run(image, t.scales, t.scaleCount);
    SwapU32Run(image, t.hashes, t.m + t.k);
    SwapU32Run(image, t.targets, t.t);
    SwapU16Run(image, t.order, t.m);
    SwapU16Run(image, t.names, t.m + t.k);
    SwapU16Run(image, t.keyTimes, t.keyTimeCount);
    SwapU32Run(image, t.masks, uint64_t{t.k} * t.t);
    for (uint32_t i = 0; i < ranges.count; ++i) {
        const KeyRange& r = ranges.items[i];
        if (r.width == 0) continue;
        if (r.width == 4) {
            SwapU32Run(image, t.keyData + r.start, (r.end - r.start) / 4);
        } else {
            SwapU16Run(image, t.keyData + r.start, (r.end - r.start) / 2);
        }
    }
    image[8] = image[8] != 1 ? 1 : 0;
}

// Follows Convert, because the loads and copies here work on values in the host's byte order. A
// version below 102 takes both steps.
void Upgrade(uint8_t* image, const AnimeTables& t, uint16_t version) {
    if (version < 102) {
        for (uint32_t i = 0; i < t.m; ++i) image[t.motions + 16u * i + 9] = 60;
    }
    if (version < 104) {
        for (uint32_t i = 0; i < t.usedCurves; ++i) {
            uint8_t* curve = image + t.curves + 20ull * i;
            // Both values are read before either write, because the widened first time covers
            // bytes 8 to 11, where the count stood. A first time of 300 with 12 keys ends as 300
            // in bytes 8 to 11 and 12 in bytes 16 and 17.
            const uint16_t firstTime = LoadU16(curve + 8);
            const uint16_t count = LoadU16(curve + 10);
            const uint32_t wide = firstTime;
            std::memcpy(curve + 16, &count, 2);
            std::memcpy(curve + 8, &wide, 4);
        }
    }
}

}  // namespace res_anime_detail

// Checks the image completely, then converts and upgrades it in place, and only then takes it
// over. A refusal leaves this object as it was and the tables unconverted. The one case in which a
// refused image may already be freed is a version that is too late, and givenBack reports it.
bool CResAnime::Setup(uint8_t allocatorId, void* data, uint32_t size, bool* givenBack) {
    using namespace res_anime_detail;
    if (givenBack != nullptr) *givenBack = false;
    // A loaded object has to be released first; taking a new image here would lose track of the
    // held one.
    if (IsLoaded()) return false;
    AssetHead head;
    // The tag is not compared: the kind is taken from it once the image is in (0 for any other).
    const AssetHeadCheck check = ReadAssetHead(data, size, kHeaderSize, kAnimeVersionLimit, &head);
    if (check != AssetHeadCheck::kOk) {
        if (data != nullptr)
            ReportBadAsset("animation", GetNameHash(), AssetFault::kHead, AssetHeadCheckText(check));
        if (check == AssetHeadCheck::kVersion) {
            const bool freed = GiveBackImageOfLaterVersion(data, allocatorId);
            if (givenBack != nullptr) *givenBack = freed;
        }
        return false;
    }
    constexpr const char* kBadTables = "a table, key range or name outside the image, or keys that overlap";
    AnimeTables tables;
    const AssetReader reader(data, size, head.swap);
    // An image in the host's byte order at version 104 or later is not rewritten, so its tables
    // may share bytes; RewrittenApart is asked only when Convert or Upgrade will write.
    const bool upgrade = head.version < 104;  // the upgrade rewrites motions and curves
    if (head.swap) {
        KeyRanges ranges;  // about 24 KB of stack; loads run on the main thread
        if (!ReadTables(reader, head, &tables, &ranges) || !MergeRanges(&ranges) ||
            !RewrittenApart(reader, tables, &ranges)) {
            ReportBadAsset("animation", GetNameHash(), AssetFault::kTables, kBadTables);
            return false;
        }
        Convert(static_cast<uint8_t*>(data), tables, ranges);
    } else if (!ReadTables(reader, head, &tables, nullptr) || (upgrade && !RewrittenApart(reader, tables, nullptr))) {
        ReportBadAsset("animation", GetNameHash(), AssetFault::kTables, kBadTables);
        return false;
    }
    auto* image = static_cast<uint8_t*>(data);
    Upgrade(image, tables, head.version);
    m_allocatorId = allocatorId;
    m_kind = KindOfTag(head.tag);
    // Has to be set before DecodeKeysToFloat, which gives up when no curves are in use.
    m_usedCurves = tables.usedCurves;
    PointAtImage(image);
    // The result is not looked at: the image stays loaded even when no float copy could be made.
    // Images that are not owned, or that have area 0, get no copy here.
    if ((allocatorId & kResNotOwnedBit) == 0 && (allocatorId & kAreaIdMask) != 0)
        DecodeKeysToFloat(allocatorId & kAreaIdMask);
    return true;
}

// Decodes the keys of the used curves into one block: a table of start indices, then the packed
// floats. Returns false, changing nothing, when nothing is loaded, a copy already exists, the area
// is 0, no curve is in use, or the block is too large or cannot be had.
bool CResAnime::DecodeKeysToFloat(uint8_t areaId) {
    areaId &= kAreaIdMask;
    if (!IsLoaded() || m_pFloatKeyBlock != nullptr || areaId == 0 || m_usedCurves == 0) return false;
    // Curves read key 0 even when they hold none, so each gets at least one key.
    auto keysOf = [](const ANIME_CURVE& c) { return uint64_t{c.keyCount > 1 ? c.keyCount : 1u} * c.components; };
    uint64_t floats = 0;
    for (uint32_t i = 0; i < m_usedCurves; ++i) floats += keysOf(m_pCurves[i]);
    // Rounds the start table up to 16 bytes, so the floats begin on a multiple of 16 within the
    // block: 5 curves need 20 bytes and take 32.
    const uint64_t startBytes = (4ull * m_usedCurves + 15) & ~uint64_t{15};
    const uint64_t bytes = startBytes + 4 * floats;
    // The start indices are 32-bit and count floats, not bytes.
    if (floats > UINT32_MAX || bytes > UINT32_MAX) return false;
    void* block = AllocateFromAllocator(bytes, areaId);
    if (block == nullptr) return false;
    auto* starts = static_cast<uint32_t*>(block);
    auto* keys = reinterpret_cast<float*>(static_cast<uint8_t*>(block) + startBytes);
    uint32_t at = 0;
    for (uint32_t i = 0; i < m_usedCurves; ++i) {
        const ANIME_CURVE& curve = m_pCurves[i];
        starts[i] = at;
        const uint32_t count = curve.keyCount > 1 ? curve.keyCount : 1u;
        for (uint32_t k = 0; k < count; ++k) {
            float value[4];
            DecodeKey(value, KEY_SEGMENT{static_cast<uint16_t>(k), 0.0f}, GetKeyData(curve), curve,
                      m_pScales[curve.scaleIndex]);
            // Only the curve's own components are kept. A curve of 3 components and 10 keys takes
            // 30 floats, so the next one starts 30 further on.
            std::memcpy(keys + at, value, 4u * curve.components);
            at += curve.components;
        }
    }
    m_pFloatKeyBlock = block;
    m_pFloatKeyStart = starts;
    m_pFloatKeys = keys;
    m_floatKeyArea = areaId;
    return true;
}

// Sets the table pointers without any checks, so the image must have passed ReadTables and be in
// the host's byte order already. The pointers lead into the image and last only as long as it
// does.
void CResAnime::PointAtImage(const uint8_t* image) {
    m_pData = const_cast<uint8_t*>(image);
    const uint32_t shift = image[0x36];
    const uint8_t* d = image + 4u * LoadU16(image + 10);
    m_pMotions = reinterpret_cast<const ANIME_MOTION*>(d);
    // The same unit as in ReadTables: with a shift of 2, an offset of 3 is 48 bytes here and 192
    // bytes for the key tables below.
    m_pTracks = reinterpret_cast<const ANIME_TRACK*>(d + (uint64_t{LoadU16(image + 0x24)} << (2 + shift)));
    m_pCurves = reinterpret_cast<const ANIME_CURVE*>(d + (uint64_t{LoadU16(image + 0x26)} << (2 + shift)));
    m_pScales = reinterpret_cast<const float*>(d + 4u * LoadU16(image + 0x28));
    m_pNameHashes = reinterpret_cast<const uint32_t*>(d + 4u * LoadU16(image + 0x2A));
    m_pTargetHashes = reinterpret_cast<const uint32_t*>(d + 4u * LoadU16(image + 0x2C));
    m_pMotionOrder = reinterpret_cast<const uint16_t*>(d + 4u * LoadU16(image + 0x2E));
    m_pKeyTimes = reinterpret_cast<const uint16_t*>(d + (uint64_t{LoadU16(image + 0x30)} << (2 + 2 * shift)));
    m_pKeyData = d + (uint64_t{LoadU16(image + 0x32)} << (2 + 2 * shift));
    m_pNames = d + 16u * LoadU16(image + 0x34);
    m_pMasks = reinterpret_cast<const float*>(d + 16u * LoadU16(image + 0x38));
}

void CResAnime::Release() {
    // Freed through its own stored area, since DecodeKeysToFloat can be given a different area
    // from the image's.
    if (m_pFloatKeyBlock != nullptr) FreeToAllocator(m_pFloatKeyBlock, m_floatKeyArea);
    m_pFloatKeyBlock = nullptr;
    m_pFloatKeyStart = nullptr;
    m_pFloatKeys = nullptr;
    m_floatKeyArea = 0;
    m_usedCurves = 0;
    // Tested before the pointers move to the default image, while m_pData still names the held
    // one. Images with area 0 or the not-owned bit are left to their owner.
    if (IsLoaded() && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(m_pData, m_allocatorId & kAreaIdMask);
    }
    m_allocatorId = 0;
    m_kind = kKindNone;
    // The table pointers are never left dangling: they lead to the static default image until the
    // next Setup.
    PointAtImage(s_defaultImage.bytes);
}

// Binary search through the order table, which must list the motions by ascending hash. With
// hashes 50, 10, 30 and order 1, 2, 0, a search for 30 looks at the middle entry and returns
// motion 2. A missing hash gives the motion count, so callers compare with that.
uint16_t CResAnime::FindMotion(uint32_t nameHash) const {
    const uint16_t m = GetMotionCount();
    uint32_t lo = 0;
    uint32_t hi = m;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        const uint16_t motion = m_pMotionOrder[mid];
        const uint32_t hash = m_pNameHashes[motion];
        if (hash == nameHash) return motion;
        if (hash < nameHash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return m;
}

// Mask hashes follow the motion hashes in the same table and must themselves be ascending, as no
// order table is used. A missing mask gives 0xFFFF, not the count as in the other lookups.
uint16_t CResAnime::FindMask(uint32_t nameHash) const {
    const uint32_t* masks = m_pNameHashes + GetMotionCount();
    uint32_t lo = 0;
    uint32_t hi = GetMaskCount();
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (masks[mid] == nameHash) return static_cast<uint16_t>(mid);
        if (masks[mid] < nameHash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0xFFFF;
}

// A linear search, so the target hashes may be in any order; the first of equal hashes wins, and
// the target count means not found.
uint16_t CResAnime::FindTarget(uint32_t nameHash) const {
    const uint16_t t = GetTargetCount();
    for (uint16_t i = 0; i < t; ++i) {
        if (m_pTargetHashes[i] == nameHash) return i;
    }
    return t;
}

// The motion number is not checked and must be below the motion count. The text lies in the image,
// so the pointer must not be kept past Release.
const char* CResAnime::GetMotionName(uint16_t motion) const {
    const uint16_t offset = LoadU16(m_pNames + 2u * motion);
    return reinterpret_cast<const char*>(m_pNames + offset);
}

float CResAnime::WrapFrame(uint16_t motion, float frame, bool loop) const {
    const ANIME_MOTION& m = GetMotion(motion);
    const float end = static_cast<float>(m.endFrame);
    if (!(frame > end)) return frame;
    // Subtracts the span once: with start 10 and end 40, frame 45 becomes 15 when looping and 40
    // otherwise.
    return loop ? frame - static_cast<float>(static_cast<uint16_t>(m.endFrame - m.startFrame)) : end;
}

// Clamps the frame into the motion's range and gives its place there from 0 to 1; position may be
// null. With start 10 and end 40, frame 25 gives 0.5.
float CResAnime::FramePosition(uint16_t motion, float frame, float* position) const {
    const ANIME_MOTION& m = GetMotion(motion);
    const float start = static_cast<float>(m.startFrame);
    const float end = static_cast<float>(m.endFrame);
    float at = 0.0f;
    if (!(frame > start)) {  // NaN counts as the start
        frame = start;
    } else if (frame >= end) {
        frame = end;
        at = 1.0f;
    } else {
        // Reached only for start < frame < end, so the span is at least 1 and the division is
        // never by zero, even for a motion of a single frame.
        at = (frame - start) / static_cast<float>(static_cast<uint16_t>(m.endFrame - m.startFrame));
    }
    if (position != nullptr) *position = at;
    return frame;
}

}  // namespace varo
