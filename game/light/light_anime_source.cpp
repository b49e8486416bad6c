// Light-animation sources over ".q7la" animation resources (see light_anime_source.h).
#include "game/light/light_anime_source.h"

#include "engine/file/file_access.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"

namespace vesk {
namespace light_anime_source_detail {

// The sorted hash tables come from the light lists' area.
constexpr uint8_t kSortedHashArea = 7;

// Fixed slots, so a source's address stays the same while the file behind it can change. A slot is
// in use while it is bound to a resource or still referenced by a controller; a new file needs one
// that is neither.
CLightAnimeResource g_sources[kLightAnimeSourceCapacity];

// Sources handed out that no controller took: their request is over, nothing will take them now.
void DropUntaken() {
    // A requested source has no references until a controller sets it, and each request with a
    // non-empty path runs this first. Set a source on its controller before requesting the next
    // one, or its slot is unbound and may be given to another file.
    for (CLightAnimeResource& source : g_sources) {
        if (source.IsBound() && source.GetRefCount() == 0) source.Unbind();
    }
}

}  // namespace light_anime_source_detail

bool CLightAnimeResource::IsLoaded() const {
    return m_anime != nullptr && m_anime->IsLoaded() && m_anime->GetKind() == varo::CResAnime::kKindLight;
}

// The first call after loading builds the hash table. If that allocation fails the count is 0, so
// no index is offered without a hash behind it, and the next call tries again.
uint32_t CLightAnimeResource::GetAnimeCount() const {
    return IsLoaded() && MakeSortedHashes() ? m_sortedCount : 0;
}

// Turns a sorted position into the file's motion index. The motion count serves as "none"; before
// loading the result is 0, which could be a real motion, so callers test IsLoaded as well.
uint16_t CLightAnimeResource::MotionAt(uint32_t index) const {
    if (!IsLoaded()) return 0;
    const uint16_t count = m_anime->GetMotionCount();
    if (index >= count) return count;
    const uint16_t motion = m_anime->GetMotionInOrder(static_cast<uint16_t>(index));
    return motion < count ? motion : count;
}

LIGHT_ANIME_CLIP CLightAnimeResource::GetClip(uint32_t index) const {
    const uint16_t motion = MotionAt(index);
    // IsLoaded comes first because it also guards against a null m_anime.
    if (!IsLoaded() || motion >= m_anime->GetMotionCount()) return {};
    const varo::ANIME_MOTION& m = m_anime->GetMotion(motion);
    return {m.startFrame, m.endFrame, m.frameRate};
}

// Expects a loaded resource, since m_anime is used without a check. The table is built once and
// kept until Unbind; a file without motions succeeds with no table, which GetAnimeHashes then
// returns as null.
bool CLightAnimeResource::MakeSortedHashes() const {
    if (m_sortedHashes != nullptr) return true;
    const uint16_t count = m_anime->GetMotionCount();
    if (count == 0) return true;
    auto* hashes = static_cast<uint32_t*>(varo::AllocateFromAllocator(sizeof(uint32_t) * count, light_anime_source_detail::kSortedHashArea));
    if (hashes == nullptr) return false;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t motion = m_anime->GetMotionInOrder(i);
        // A motion index outside the file names no animation: it can never be found.
        hashes[i] = motion < count ? m_anime->GetMotionNameHash(motion) : 0;
    }
    m_sortedHashes = hashes;
    m_sortedCount = count;
    return true;
}

const uint32_t* CLightAnimeResource::GetAnimeHashes() const {
    return IsLoaded() && MakeSortedHashes() ? m_sortedHashes : nullptr;
}

// Entries past the returned count are not cleared, so they may still hold values of an earlier
// evaluation.
uint32_t CLightAnimeResource::Evaluate(uint32_t index, float frame, LIGHT_ANIME_VALUE* values,
                                       uint32_t capacity) const {
    const uint16_t motion = MotionAt(index);
    if (values == nullptr || !IsLoaded() || motion >= m_anime->GetMotionCount()) return 0;
    const varo::CResAnime& anime = *m_anime;
    const varo::ANIME_MOTION& m = anime.GetMotion(motion);
    float hint = 0.0f;
    frame = anime.FramePosition(motion, frame, &hint);
    const float* scales = anime.GetScaleTable();
    uint32_t written = 0;
    for (uint32_t t = 0; t < m.trackCount && written < capacity; ++t) {
        const varo::ANIME_TRACK& track = anime.GetTrack(m.FirstTrack() + t);
        // A track whose target is outside the file still yields its values, under property hash 0.
        const uint32_t property = track.target < anime.GetTargetCount() ? anime.GetTargetHash(track.target) : 0;
        for (uint32_t c = 0; c < track.curveCount && written < capacity; ++c) {
            const varo::ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
            varo::KEY_SEGMENT segment;
            // A curve with fewer than two keys has no pair to search between, so its segment stays
            // as initialised.
            if (curve.keyCount >= 2) varo::FindKeySegment(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint);
            float v[4] = {};
            varo::DecodeKey(v, segment, anime.GetKeyData(curve), curve, scales[curve.scaleIndex]);
            LIGHT_ANIME_VALUE& out = values[written++];
            out.id = property;
            // Components the curve does not have are written as zero, so a two-component curve
            // gives {v0, v1, 0, 0}.
            for (uint32_t k = 0; k < 4; ++k) out.value[k] = k < curve.components ? v[k] : 0.0f;
            out.flag = curve.subIndex;
        }
    }
    return written;
}

void CLightAnimeResource::Bind(varo::CResAnime* anime, uint32_t pathHash) {
    Unbind();
    if (anime == nullptr) return;
    anime->AddRef();
    m_anime = anime;
    m_pathHash = pathHash;
}

// May be called on a slot that is already empty. Reference counts held by controllers are not
// changed: those controllers then see a source that is not loaded and stop playing at their next
// Step.
void CLightAnimeResource::Unbind() {
    // The hashes belong to the resource being let go; left in place, they would be taken as the
    // table of the next file bound here.
    if (m_sortedHashes != nullptr) varo::FreeToAllocator(m_sortedHashes, light_anime_source_detail::kSortedHashArea);
    m_sortedHashes = nullptr;
    m_sortedCount = 0;
    if (m_anime != nullptr) m_anime->DecRef();
    m_anime = nullptr;
    m_pathHash = 0;
}

void CLightAnimeResource::OnLastRelease() const {
    // The sources are the table's own slots: the last controller letting go frees the slot.
    const_cast<CLightAnimeResource*>(this)->Unbind();
}

const ILightAnimeSource* RequestLightAnimeSource(const char* path) {
    using namespace light_anime_source_detail;
    if (path == nullptr || path[0] == '\0') return nullptr;
    DropUntaken();
    const uint32_t key = varo::CalcNameHash(path);
    for (CLightAnimeResource& source : g_sources) {
        // Paths are matched by hash alone, and a source that is still loading is shared too.
        if (source.IsBound() && source.GetPathHash() == key) return &source;
    }
    if (!varo::FileExists(path)) return nullptr;
    for (CLightAnimeResource& source : g_sources) {
        // A slot let go while a controller still held it (teardown) stays out of use until that
        // controller lets go too, so its release can never end another file's source.
        if (source.IsBound() || source.GetRefCount() != 0) continue;
        varo::CResAnime* anime = varo::RequestAnimeLoad(varo::kResDefaultDataArea, path, false);
        // A refused load ends the request; the slot was not bound and stays free.
        if (anime == nullptr) return nullptr;
        source.Bind(anime, key);
        return &source;
    }
    return nullptr;
}

// Unbinds whether or not a controller still holds the source. Its later last Release runs Unbind
// again, which then finds nothing to free.
void ReleaseLightAnimeSources() {
    for (CLightAnimeResource& source : light_anime_source_detail::g_sources) source.Unbind();
}

// Counts bound slots, so one that was unbound while a controller still references it is not
// included.
uint32_t CountLightAnimeSources() {
    uint32_t count = 0;
    for (const CLightAnimeResource& source : light_anime_source_detail::g_sources) count += source.IsBound() ? 1 : 0;
    return count;
}

}  // namespace vesk
