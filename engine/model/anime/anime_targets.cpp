// Target maps of shared list entries and the visibility, UV and material channel evaluators.
#include "engine/model/anime/anime_targets.h"

#include <cstring>

#include "engine/model/model.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {
namespace anime_targets_detail {

// Turns decoded animation curves into writes on a model's visibility flags, UV transforms and
// material matrices or parameters. An animation names its targets by hash; BuildTargetMap resolves
// the hashes into index maps, and BindPendingListEntries does that for list entries still waiting.
// The evaluators go from motion to tracks to curves, send the track's target through the map, skip
// entries at or past the element count, decode at the clamped frame and blend the values in. A map
// must therefore be built before an evaluator that takes one runs. The mirror index below is one
// value shared by all callers.
uint8_t g_mirrorIndex = 1;

// The frame clamped to the motion and its place in it (the key search's hint).
float ClampFrame(const CResAnime& anime, uint16_t motion, float frame, float* hint) {
    return anime.FramePosition(motion, frame, hint);
}

// Frame and hint must come from the same ClampFrame call, because the hint is that frame's place
// in the motion.
void DecodeCurve(const CResAnime& anime, const ANIME_CURVE& curve, float frame, float hint, float out[4]) {
    KEY_SEGMENT segment;
    // With fewer than two keys there is nothing to search, and the decoder gets the default
    // segment.
    if (curve.keyCount >= 2) FindKeySegment(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint);
    DecodeKey(out, segment, anime.GetKeyData(curve), curve, anime.GetScaleTable()[curve.scaleIndex]);
}

// Moves the field towards v by the fraction w: from 2 towards 6 at 0.25 gives 3. Weight 0 keeps
// the old value and weight 1 replaces it, so the buffer must already hold the value to blend from.
inline void Blend(float& field, float v, float w) {
    field = field + (v - field) * w;
}

// The curve kind selects the fields: 1, 2, 8, 10 and 11 write one field each, 4 writes both scales
// and 13 both offsets.
void WriteUv(TexTransform& p, const ANIME_CURVE& curve, const float v[4], float w) {
    // A one-component curve drives both axes of a pair with the same value, so scaling by 2 gives
    // 2 in U and in V.
    const bool one = curve.components < 2;
    switch (curve.kind) {
        case 1: Blend(p.scaleU, v[0], w); break;
        case 2: Blend(p.scaleV, v[0], w); break;
        case 4:
            Blend(p.scaleU, v[0], w);
            Blend(p.scaleV, one ? v[0] : v[1], w);
            break;
        case 8: Blend(p.rotation, v[0], w); break;
        case 10: Blend(p.offsetU, v[0], w); break;
        case 11: Blend(p.offsetV, v[0], w); break;
        case 13:
            Blend(p.offsetU, v[0], w);
            Blend(p.offsetV, one ? v[0] : v[1], w);
            break;
        default: break;  // kinds without a writer do not occur in valid files
    }
}

// Kinds 16 to 21 go to a matrix row and 32 to 35 to one component of a parameter vector; other
// kinds are ignored. The caller has already checked element against the buffer's count, while the
// row from the file is checked here.
void WriteMaterial(const MATERIAL_TARGETS& t, uint16_t element, const ANIME_CURVE& curve, const float v[4], float w) {
    const uint8_t kind = curve.kind;
    const uint8_t row = curve.subIndex;
    if (kind >= 16 && kind <= 21) {
        // A 3x4 matrix has rows 0 to 2, and a mesh slot may come without matrix storage.
        if (t.matrices == nullptr || row > 2) return;
        float* r = t.matrices[element].m[row];
        const bool one = curve.components < 2;
        if (kind <= 19) {
            // Kinds 16 to 19 name the column directly: kind 18 writes column 2 of the row.
            Blend(r[kind - 16], v[0], w);
        } else if (kind == 20) {
            // Kind 20 writes the first three columns and leaves the fourth alone; kind 21 below
            // writes all four.
            for (int c = 0; c < 3; ++c) Blend(r[c], one ? v[0] : v[c], w);
        } else {
            for (int c = 0; c < 4; ++c) Blend(r[c], one ? v[0] : v[c], w);
        }
    } else if (kind >= 32 && kind <= 35) {
        if (t.params == nullptr || row > 7) return;  // a slot without parameter storage skips these
        // Each material owns eight consecutive vectors, so element 2, row 3 is vector 19.
        TVector4& p = t.params[uint32_t{element} * 8u + row];
        Blend((&p.x)[kind - 32], v[0], w);
    }
}

}  // namespace anime_targets_detail

using namespace anime_targets_detail;

void SetMirrorMapIndex(uint8_t index) {
    g_mirrorIndex = index;
}
uint8_t GetMirrorMapIndex() {
    return g_mirrorIndex;
}

// Level 0 is filled first and then copied, so maps needs room for levels times the target count.
// With 10 targets and 2 levels, entries 10 to 19 repeat 0 to 9. When false is returned nothing has
// been written.
bool BuildTargetMap(uint32_t kind, const gmdCObjModel& model, const CResAnime& anime, uint16_t* maps,
                    uint8_t meshSlot, uint32_t levels) {
    if (maps == nullptr || !anime.IsLoaded()) return false;
    const uint16_t targets = anime.GetTargetCount();
    if (kind == 0 || kind == 3) {
        const CResSkeleton* skeleton = model.GetSkeleton();
        if (skeleton == nullptr || !skeleton->IsLoaded()) return false;
        for (uint16_t t = 0; t < targets; ++t) maps[t] = skeleton->FindBone(anime.GetTargetHash(t), 0xFFFF);
    } else if (kind == 1 || kind == 2) {
        // The slot is checked before GetPart is called with it.
        if (meshSlot >= model.GetSlotCount()) return false;
        const CResMesh* mesh = const_cast<gmdCObjModel&>(model).GetPart(meshSlot)->m_pMesh;
        if (mesh == nullptr || !mesh->IsLoaded()) return false;
        for (uint16_t t = 0; t < targets; ++t) {
            // Either lookup gives an index into the slot's own mesh, so the map fits that mesh and
            // has to be rebuilt for another one.
            maps[t] = kind == 1 ? mesh->FindMaterial(anime.GetTargetHash(t)) : mesh->FindUvTransform(anime.GetTargetHash(t));
        }
    } else {
        return false;
    }
    // The mirrored levels are copies of the first.
    for (uint32_t level = 1; level < levels; ++level) std::memcpy(maps + size_t{level} * targets, maps, size_t{targets} * 2);
    return true;
}

// An entry whose animation is not loaded, or whose maps could not be allocated, is passed over
// uncounted. A map that fails to build is counted too, but the entry is not marked ready.
uint32_t BindPendingListEntries(const gmdCObjModel& model, gmdCShareObjAnimeList* list) {
    if (list == nullptr) return 0;
    gmdCShareObjAnimeList::RES_DATA* candidates[gmdCShareObjAnimeList::kMaxReadyCandidates] = {};
    const uint32_t n = list->CollectReadyCandidates(candidates);
    uint32_t counted = 0;
    for (uint32_t i = 0; i < n; ++i) {
        gmdCShareObjAnimeList::RES_DATA* e = candidates[i];
        // Already bound, perhaps through another user of the shared list; its maps are left as
        // they are.
        if (e->m_ready != 0) {
            ++counted;
            continue;
        }
        uint16_t* maps = list->AllocateBoneMaps(e);
        if (e->m_pAnime == nullptr || !e->m_pAnime->IsLoaded() || maps == nullptr) continue;
        // Ready is set after the maps are complete, since it is the mark that lets an entry skip
        // this work.
        if (BuildTargetMap(list->m_kind, model, *e->m_pAnime, maps, e->m_slot, e->m_mapCount)) list->SetReady(e);
        ++counted;
    }
    return counted;
}

// Visibility is stepped, not blended: the flag is the raw byte of the key that starts the segment,
// taken from the track's first curve. Bones without a track keep their flag.
void EvaluateVisibility(const CResAnime& anime, uint8_t* flags, uint16_t boneCount, uint16_t motion, float frame,
                        const uint16_t* map) {
    if (flags == nullptr || map == nullptr || motion >= anime.GetMotionCount()) return;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    float hint = 0.0f;
    frame = ClampFrame(anime, motion, frame, &hint);
    for (uint32_t t = 0; t < m.trackCount; ++t) {
        const ANIME_TRACK& track = anime.GetTrack(m.FirstTrack() + t);
        // The target index comes from the file and must be checked before it indexes the map.
        if (track.target >= anime.GetTargetCount()) continue;
        const uint16_t bone = map[track.target];
        // This also drops names the skeleton lacks, since their entry is 0xFFFF and boneCount
        // cannot exceed that.
        if (bone >= boneCount || track.curveCount == 0) continue;
        const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve());
        KEY_SEGMENT segment;
        if (curve.keyCount >= 2) FindKeySegment(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint);
        if (curve.keyCount == 0) continue;  // no key byte to read
        flags[bone] = anime.GetKeyData(curve)[segment.index];
    }
}

// Blends into what params already holds, so several motions can be layered by calling this once
// for each with its own weight.
void EvaluateUvParams(const CResAnime& anime, TexTransform* params, uint16_t count, uint16_t motion, float frame,
                      const uint16_t* map, float weight) {
    if (params == nullptr || map == nullptr || motion >= anime.GetMotionCount()) return;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    float hint = 0.0f;
    frame = ClampFrame(anime, motion, frame, &hint);
    for (uint32_t t = 0; t < m.trackCount; ++t) {
        const ANIME_TRACK& track = anime.GetTrack(m.FirstTrack() + t);
        if (track.target >= anime.GetTargetCount()) continue;
        const uint16_t element = map[track.target];
        if (element >= count) continue;
        for (uint32_t c = 0; c < track.curveCount; ++c) {
            const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
            // Cleared for each curve, so components the decoder does not write read as zero and
            // not as the previous curve's.
            float v[4] = {};
            DecodeCurve(anime, curve, frame, hint, v);
            WriteUv(params[element], curve, v, weight);
        }
    }
}

// Takes the motion's first track and writes it at full weight to a single transform. No map is
// used, so the track's target is not looked at.
void EvaluateUvParamsOne(const CResAnime& anime, TexTransform* params, uint16_t motion, float frame) {
    if (params == nullptr || motion >= anime.GetMotionCount() || anime.GetMotion(motion).trackCount == 0) return;
    const ANIME_TRACK& track = anime.GetTrack(anime.GetMotion(motion).FirstTrack());
    float hint = 0.0f;
    frame = ClampFrame(anime, motion, frame, &hint);
    for (uint32_t c = 0; c < track.curveCount; ++c) {
        const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
        float v[4] = {};
        DecodeCurve(anime, curve, frame, hint, v);
        WriteUv(*params, curve, v, 1.0f);
    }
}

// A null map ends the call, but null matrices or params inside targets just skip the curves that
// need them.
void EvaluateMaterialData(const CResAnime& anime, const MATERIAL_TARGETS& targets, uint16_t count, uint16_t motion,
                          float frame, const uint16_t* map, float weight) {
    if (map == nullptr || motion >= anime.GetMotionCount()) return;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    float hint = 0.0f;
    frame = ClampFrame(anime, motion, frame, &hint);
    for (uint32_t t = 0; t < m.trackCount; ++t) {
        const ANIME_TRACK& track = anime.GetTrack(m.FirstTrack() + t);
        if (track.target >= anime.GetTargetCount()) continue;
        const uint16_t element = map[track.target];
        if (element >= count) continue;
        for (uint32_t c = 0; c < track.curveCount; ++c) {
            const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
            float v[4] = {};
            DecodeCurve(anime, curve, frame, hint, v);
            WriteMaterial(targets, element, curve, v, weight);
        }
    }
}

// The first track goes at full weight to element 0, so the target buffers need room for one
// material.
void EvaluateMaterialDataOne(const CResAnime& anime, const MATERIAL_TARGETS& targets, uint16_t motion, float frame) {
    if (motion >= anime.GetMotionCount() || anime.GetMotion(motion).trackCount == 0) return;
    const ANIME_TRACK& track = anime.GetTrack(anime.GetMotion(motion).FirstTrack());
    float hint = 0.0f;
    frame = ClampFrame(anime, motion, frame, &hint);
    for (uint32_t c = 0; c < track.curveCount; ++c) {
        const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
        float v[4] = {};
        DecodeCurve(anime, curve, frame, hint, v);
        WriteMaterial(targets, 0, curve, v, 1.0f);
    }
}

// Because the full track count is returned even when out is null or too small, a caller can ask
// for the size first and then pass a buffer of that many records.
uint32_t SampleMotionTargets(const CResAnime& anime, MOTION_TARGET_SAMPLE* out, uint32_t capacity, uint16_t motion,
                             float frame) {
    if (motion >= anime.GetMotionCount()) return 0;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    float hint = 0.0f;
    frame = ClampFrame(anime, motion, frame, &hint);
    for (uint32_t t = 0; t < m.trackCount && t < capacity && out != nullptr; ++t) {
        const ANIME_TRACK& track = anime.GetTrack(m.FirstTrack() + t);
        MOTION_TARGET_SAMPLE& s = out[t];
        s = MOTION_TARGET_SAMPLE{};
        // A target index outside the file's table gives hash 0 and the record is still filled,
        // which keeps record t matched to track t.
        s.nameHash = track.target < anime.GetTargetCount() ? anime.GetTargetHash(track.target) : 0;
        if (track.curveCount != 0)
            DecodeCurve(anime, anime.GetCurve(track.FirstCurve() + track.curveCount - 1u), frame, hint, s.value);
        // A stored byte of 0 wraps to 0xFFFFFFFF, and 1 becomes tag 0.
        s.tag = uint32_t{track.reserved[0]} - 1u;
    }
    return m.trackCount;
}

}  // namespace varo
