// Play entries of an animation player: starting, changing, stopping and searching entries, the
// per-frame advance (cross-fade clock, sync followers, group leaders, loops) and the resolution
// of an entry's motion in a shared animation list. A player's chain is the run of pool entries
// with the player's key in the pool's key index; every handle is checked against its serial.
// Main thread only.
#include <cmath>

#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_anime_extend.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {
namespace play_anime_entries_detail {

// New pool entries take the next serial of this counter, so a handle of an entry that was
// removed never names the entry that later takes its slot (until the 16-bit counter wraps).
uint16_t g_nextSerial = 0;

constexpr uint32_t kFlagAlwaysAdvance = 0x02;
constexpr uint32_t kFlagKeepPosition = 0x08;
constexpr uint32_t kFlagOnce = 0x10;
constexpr uint32_t kFlagRestart = 0x20;
constexpr uint32_t kFlagSkipFirst = 0x100;
constexpr uint32_t kFlagRawStep = 0x400;

float EntryDuration(const PLAY_MANAGE_INFO& e) {
    return e.m_frameRate > 0.0f ? (float(e.m_endFrame) - float(e.m_startFrame)) / e.m_frameRate : 0.0f;
}

}  // namespace play_anime_entries_detail

using namespace play_anime_entries_detail;

void gmdCObjPlayAnime::PLAY_MANAGE_INFO::SetChannelHandle(uint32_t reference, uint32_t kind) {
    if (kind >= 4) return;
    if (reference == m_kindRef[kind]) return;
    const uint8_t bit = static_cast<uint8_t>(1u << kind);
    m_kindRef[kind] = reference;
    if (reference != 0) {
        m_resolvedKinds |= bit;
        m_pendingKinds = static_cast<uint8_t>(m_pendingKinds & ~bit);
    } else {
        m_resolvedKinds = static_cast<uint8_t>(m_resolvedKinds & ~bit);
    }
    UpdateVoid();
}

float gmdCObjPlayAnime::PLAY_MANAGE_INFO::GetNormalizedPosition() const {
    const float range = float(m_endFrame) - float(m_startFrame);
    return range > 0.0f ? (m_frame - float(m_startFrame)) / range : 0.0f;
}

void ResetMotionPlayEntry(PLAY_MANAGE_INFO* entry) {
    if (entry != nullptr) entry->Reset();
}

// ---- chain walking ----

PLAY_MANAGE_INFO* gmdCObjPlayAnime::FirstEntry() const {
    if (m_pPool == nullptr) return nullptr;
    return m_pPool->GetElement(m_pPool->FindNodeByKey(m_key, false));
}

PLAY_MANAGE_INFO* gmdCObjPlayAnime::NextEntry(const PLAY_MANAGE_INFO* entry) const {
    if (m_pPool == nullptr || entry == nullptr) return nullptr;
    const ListNode* node = m_pPool->GetNode(entry);
    if (node == nullptr) return nullptr;
    return m_pPool->GetElement(m_pPool->FindNextSameKey(node));
}

uint32_t gmdCObjPlayAnime::GetHandle(const PLAY_MANAGE_INFO* entry) const {
    if (m_pPool == nullptr || entry == nullptr || entry->m_poolKey != m_key) return 0;
    const ListNode* node = m_pPool->GetNode(entry);
    if (node == nullptr || !m_pPool->IsUsedNode(node)) return 0;
    return PlayEntryHandle::Make(m_pPool->GetSlot(node), entry->m_serial);
}

PLAY_MANAGE_INFO* gmdCObjPlayAnime::GetEntry(uint32_t handle) const {
    if (m_pPool == nullptr || (handle & 0xFFFFu) == 0) return nullptr;
    const uint16_t slot = PlayEntryHandle::Slot(handle);
    if (slot >= m_pPool->GetCapacity() || !m_pPool->IsUsedNode(m_pPool->GetNodeAt(slot))) return nullptr;
    PLAY_MANAGE_INFO* e = m_pPool->GetElementAt(slot);
    if (e->m_poolKey != m_key || e->m_serial != PlayEntryHandle::Serial(handle)) return nullptr;
    return e;
}

PLAY_MANAGE_INFO* gmdCObjPlayAnime::FindEntryOn(uint8_t track, uint8_t motionSet) const {
    for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
        if (e->m_track == track && e->m_motionSet == motionSet) return e;
    }
    return nullptr;
}

uint32_t gmdCObjPlayAnime::GetFirstEntry() const {
    return GetHandle(FirstEntry());
}

uint32_t gmdCObjPlayAnime::GetNextEntry(uint32_t handle) const {
    return GetHandle(NextEntry(GetEntry(handle)));
}

uint32_t gmdCObjPlayAnime::GetLowestEntry(uint32_t* outHandle) const {
    const PLAY_MANAGE_INFO* best = nullptr;
    uint32_t bestOrder = 0;
    for (const PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
        const uint32_t order = uint32_t{e->m_motionSet} << 8 | e->m_track;
        if (best == nullptr || order < bestOrder) {
            best = e;
            bestOrder = order;
        }
    }
    const uint32_t handle = GetHandle(best);
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t FindMotionPlayEntry(const gmdCObjPlayAnime* player, uint32_t* outHandle, uint8_t track,
                             uint8_t motionSet) {
    const uint32_t handle = player != nullptr ? player->GetHandle(player->FindEntryOn(track, motionSet)) : 0;
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t GetFirstMotionPlayEntry(const gmdCObjPlayAnime* player, uint32_t* outHandle) {
    const uint32_t handle = player != nullptr ? player->GetFirstEntry() : 0;
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

// ---- starting and stopping ----

namespace play_anime_entries_detail {
// Gives a reset entry its new motion (the normalised position of the old one kept with 0x08).
void StartMotion(PLAY_MANAGE_INFO& e, uint32_t motionHash, uint32_t flags, uint32_t filter) {
    const float position = e.GetNormalizedPosition();
    e.Reset();
    e.m_resourceFilter = filter;
    e.m_motionHash = motionHash;
    e.m_playFlags = flags;
    if ((flags & kFlagKeepPosition) != 0) e.m_savedPosition = position;
    e.m_changed = 1;
}
}  // namespace play_anime_entries_detail

uint32_t gmdCObjPlayAnime::Play(uint32_t* outHandle, uint32_t motionHash, uint32_t flags, uint8_t track,
                                uint8_t motionSet, uint32_t resourceFilter) {
    uint32_t handle = 0;
    if (m_pPool != nullptr) {
        if (PLAY_MANAGE_INFO* e = FindEntryOn(track, motionSet)) {
            handle = Restart(nullptr, motionHash, flags, GetHandle(e), resourceFilter, true);
        } else if (ListNode* node = m_pPool->InsertKey(m_key)) {
            PLAY_MANAGE_INFO* added = m_pPool->GetElement(node);
            added->m_serial = ++g_nextSerial;
            added->m_track = track;
            added->m_motionSet = motionSet;
            StartMotion(*added, motionHash, flags, resourceFilter);
            added->m_savedPosition = 0.0f;
            ++m_entryCount;
            m_firstEntry = m_pPool->GetSlot(m_pPool->FindNodeByKey(m_key, false));
            handle = GetHandle(added);
        }
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t gmdCObjPlayAnime::Restart(uint32_t* outHandle, uint32_t motionHash, uint32_t flags,
                                   uint32_t entryHandle, uint32_t resourceFilter, bool newSerial) {
    uint32_t handle = 0;
    if (PLAY_MANAGE_INFO* e = GetEntry(entryHandle)) {
        // The motion it already plays goes on untouched unless a restart is asked for.
        if (e->m_motionHash != motionHash || (flags & kFlagRestart) != 0) {
            StartMotion(*e, motionHash, flags, resourceFilter);
            if (newSerial) ++e->m_serial;
        }
        handle = GetHandle(e);
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t gmdCObjPlayAnime::PlayOnFreeNumber(uint32_t* outHandle, uint32_t motionHash, uint32_t flags,
                                            uint8_t motionSet, uint32_t resourceFilter) {
    for (uint32_t track = 0; track <= 0xFF; ++track) {
        if (FindEntryOn(static_cast<uint8_t>(track), motionSet) == nullptr)
            return Play(outHandle, motionHash, flags, static_cast<uint8_t>(track), motionSet, resourceFilter);
    }
    if (outHandle != nullptr) *outHandle = 0;
    return 0;
}

void gmdCObjPlayAnime::Stop(uint32_t entryHandle, bool remove) {
    PLAY_MANAGE_INFO* e = GetEntry(entryHandle);
    if (e == nullptr) return;
    if (!remove) {
        e->Reset();
        e->m_changed = 1;
        return;
    }
    m_pPool->RemoveElement(e);
    if (m_entryCount != 0) --m_entryCount;
    const ListNode* first = m_pPool->FindNodeByKey(m_key, false);
    m_firstEntry = first != nullptr ? m_pPool->GetSlot(first) : 0xFFFF;
}

void gmdCObjPlayAnime::ResetAll() {
    for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
        e->Reset();
        e->m_changed = 1;
    }
}

void gmdCObjPlayAnime::RewindAll() {
    for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
        e->m_frame = e->m_prevFrame = e->m_lastDifferentFrame = float(e->m_startFrame);
        e->m_changed = 1;
    }
}

bool gmdCObjPlayAnime::SetAnimationNumber(uint32_t entryHandle, uint8_t track, uint8_t mode) {
    PLAY_MANAGE_INFO* e = GetEntry(entryHandle);
    if (e == nullptr) return false;
    if (e->m_track == track) return true;
    if (PLAY_MANAGE_INFO* other = FindEntryOn(track, e->m_motionSet)) {
        switch (mode) {
            case 1:
                other->m_track = e->m_track;
                break;
            case 2: {
                // The occupied run from `track` up moves one track further, the last first; the
                // moving entry's own old track counts as occupied (it is left on the way). A run
                // that would pass track 255 moves nothing.
                uint32_t end = uint32_t{track} + 1;
                while (end <= 0xFF && FindEntryOn(static_cast<uint8_t>(end), e->m_motionSet) != nullptr)
                    ++end;
                if (end > 0xFF) return false;
                for (uint32_t to = end; to > track; --to) {
                    if (PLAY_MANAGE_INFO* moving = FindEntryOn(static_cast<uint8_t>(to - 1), e->m_motionSet))
                        moving->m_track = static_cast<uint8_t>(to);
                }
                break;
            }
            case 3:
                Stop(GetHandle(other), true);
                break;
            default:
                return false;
        }
    }
    e->m_track = track;
    return true;
}

uint32_t gmdCObjPlayAnime::CollectBoundEntries(PLAY_MANAGE_INFO** out, uint32_t maximum,
                                               uint32_t* kindMask) const {
    uint32_t count = 0;
    WalkEntries([&](PLAY_MANAGE_INFO* e) {
        if (count >= maximum) return false;
        if (e->m_resolvedKinds == 0) return true;
        if (out != nullptr) out[count] = e;
        ++count;
        if (kindMask != nullptr) *kindMask |= e->m_resolvedKinds;
        return true;
    });
    return count;
}

void gmdCObjPlayAnime::ClearPending(uint32_t kindMask) {
    for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
        e->m_pendingKinds = static_cast<uint8_t>(e->m_pendingKinds & ~kindMask);
        e->UpdateVoid();
    }
}

void gmdCObjPlayAnime::PLAY_MANAGE_INFO::RequestUnboundChannels() {
    if (m_motionHash == 0) return;
    for (uint32_t k = 0; k < 4; ++k) {
        if (m_kindRef[k] == 0) m_pendingKinds |= static_cast<uint8_t>(1u << k);
    }
    m_void = 0;
}

void gmdCObjPlayAnime::RequestUnboundChannels() {
    for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) e->RequestUnboundChannels();
}

// ---- the advance ----

void gmdCObjPlayAnime::Update(float step, float rawStep, uint16_t layerThreshold) {
    // 1. The cross-fade clock; lower layers move only by what is left of the step once the fade
    // ends (or by all of it when they advance during the blend).
    float frozen = step;
    if (m_fadeElapsed < m_fadeLength) {
        m_fadeElapsed += step;
        frozen = 0.0f;
        if (m_fadeElapsed >= m_fadeLength) {
            frozen = m_fadeElapsed - m_fadeLength;
            m_fadeElapsed = m_fadeLength;
        }
        if (m_advanceDuringBlend != 0) frozen = step;
    }
    for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
        // 2. Followers of a sync parent.
        if (e->m_syncParent != 0) {
            const PLAY_MANAGE_INFO* parent = GetEntry(e->m_syncParent);
            if (parent == nullptr || parent->m_motionHash != e->m_syncMotionHash) {
                e->Reset();
                e->m_changed = 1;
                continue;
            }
            const float w = e->m_invertedWeight != 0 ? 1.0f - parent->m_weight : parent->m_weight;
            e->m_effectiveWeight = w * parent->m_effectiveWeight;
            if (e->m_followParent != 0) {
                e->m_prevFrame = e->m_frame;
                e->m_frame = float(e->m_startFrame) +
                             (float(e->m_endFrame) - float(e->m_startFrame)) * parent->GetNormalizedPosition();
                e->m_delta = e->m_frame - e->m_prevFrame;
                e->m_reachedEnd = parent->m_reachedEnd;
                e->m_changed = parent->m_changed;
                // Only a wrap of the parent in this advance counts: an end it holds, or one left
                // from an earlier advance (it stopped playing), is no loop.
                if (parent->m_reachedEnd != 0 && parent->m_changed != 0 &&
                    (parent->m_playFlags & kFlagOnce) == 0)
                    ++e->m_loopCount;
                if (e->m_prevFrame != e->m_frame) e->m_lastDifferentFrame = e->m_prevFrame;
                continue;
            }
        } else if (e->m_groupLeader != 0) {
            // 3. A group leader paces itself and the later entries that follow it by their
            // running weighted mean duration; while the weights so far sum to 0 each duration
            // counts equally. A phase-clock leader has no duration of its own.
            const uint32_t self = GetHandle(e);
            const bool clock = e->m_phaseClockLeader != 0;
            uint32_t count = clock ? 0 : 1;
            float sum = clock ? 0.0f : e->m_weight;
            float mean = clock ? 0.0f : EntryDuration(*e);
            for (PLAY_MANAGE_INFO* f = NextEntry(e); f != nullptr; f = NextEntry(f)) {
                if (f->m_syncParent != self) continue;
                const float w = f->m_weight * (f->m_invertedWeight != 0 ? 1.0f - e->m_weight : 1.0f);
                ++count;
                sum += w;
                mean += (EntryDuration(*f) - mean) * (sum > 0.0f ? w / sum : 1.0f / float(count));
            }
            if (count > 0 && mean > 0.0f) {
                if (e->m_phaseClockLeader == 0) {
                    e->m_speed = EntryDuration(*e) / mean;
                } else {
                    if (e->m_endFrame - e->m_startFrame != 1) {
                        e->m_frame = e->m_savedPosition;
                        e->m_startFrame = 0;
                        e->m_endFrame = 1;
                    }
                    e->m_frameRate = 1.0f / mean;
                }
            }
        }
        // 4. The entry's own advance.
        if (e->m_active == 0 || !(e->m_startFrame < e->m_endFrame)) continue;
        e->m_reachedEnd = 0;
        const float before = e->m_frame;
        if (e->m_keepPrevFrame == 0) e->m_prevFrame = e->m_frame;
        float delta = 0.0f;
        if ((e->m_playFlags & kFlagSkipFirst) != 0) {
            e->m_playFlags &= ~kFlagSkipFirst;
        } else {
            float s = e->m_motionLayer >= layerThreshold || (e->m_playFlags & kFlagAlwaysAdvance) != 0 ? step : frozen;
            if ((e->m_playFlags & kFlagRawStep) != 0) s = rawStep;
            delta = s * e->m_speed * e->m_frameRate;
        }
        e->m_delta = delta;
        e->m_frame += delta;
        const float start = float(e->m_startFrame);
        const float end = float(e->m_endFrame);
        if (!std::isfinite(e->m_frame)) e->m_frame = start;
        if (e->m_frame >= end) {
            if ((e->m_playFlags & kFlagOnce) != 0) {
                e->m_frame = end;
                e->m_reachedEnd = 1;
            } else {
                // A looping motion goes back by whole lengths until it is on or before the end
                // (in one step however far it went): a frame on the end stays there and counts
                // its loop. That loop is counted once: leaving the end by less than a whole
                // length is the same pass, not another loop.
                const float range = end - start;
                const bool sameLoop = before == end && e->m_frame - before < range;
                if (e->m_frame > end) {
                    const float over = std::fmod(e->m_frame - start, range);
                    e->m_frame = over > 0.0f ? start + over : end;
                }
                if (delta > 0.0f && !sameLoop) {
                    ++e->m_loopCount;
                    e->m_reachedEnd = 1;
                    e->m_changed = 1;
                }
            }
        }
        if (e->m_frame < start) e->m_frame = start;
        if (before != e->m_frame) e->m_lastDifferentFrame = e->m_prevFrame;
    }
}

void AdvanceAllPlayAnimes(PlayAnimeList* list, float step, float rawStep) {
    if (list == nullptr) return;
    for (gmdCObjPlayAnime& player : *list) {
        if (player.m_pPool != nullptr) player.Update(step, rawStep, 0xFFFF);
    }
}

// ---- resolution in a shared list ----

bool ResolveEntryMotion(PLAY_MANAGE_INFO* e, const gmdCShareObjAnimeList* list) {
    if (e == nullptr || list == nullptr || list->m_kind >= 4) return false;
    const uint32_t kind = list->m_kind;
    if (e->m_fromRefAnime != 0 || e->m_phaseClockLeader != 0) return e->m_kindRef[kind] != 0;
    const uint8_t bit = static_cast<uint8_t>(1u << kind);
    if (e->m_kindRef[kind] != 0) {
        uint32_t nameHash = 0;
        if (list->GetMotionInformation(e->m_kindRef[kind], nullptr, nullptr, &nameHash) && nameHash == e->m_motionHash)
            return true;
        e->SetChannelHandle(0, kind);
    }
    const uint32_t handle = list->FindMotion(e->m_motionHash, e->m_resourceFilter);
    if (handle != 0) {
        const bool first = e->m_resolvedKinds == 0;
        const ANIME_INDEX_RECORD* record = nullptr;
        const ANIME_MOTION* motion = nullptr;
        if (!list->GetMotionInformation(handle, &record, &motion, nullptr)) return false;
        e->SetChannelHandle(handle, kind);
        if (first) {
            e->m_startFrame = record != nullptr ? record->startFrame : motion->startFrame;
            e->m_endFrame = record != nullptr ? record->endFrame : motion->endFrame;
            const float rate = record != nullptr ? float(record->frameRate100) / 100.0f : float(motion->frameRate);
            if (rate > 0.0f) e->m_frameRate = rate;
            e->m_pMotionName = list->GetMotionName(handle);
            const float start = float(e->m_startFrame);
            if (e->m_frame < start) e->m_frame = start;
            if (e->m_prevFrame < start) e->m_prevFrame = start;
            if (e->m_savedPosition > 0.0f)
                e->m_frame = start + (float(e->m_endFrame) - start) * e->m_savedPosition;
        }
        return true;
    }
    if (list->m_pendingCount == 0) {
        e->m_pendingKinds = static_cast<uint8_t>(e->m_pendingKinds & ~bit);
        e->UpdateVoid();
    }
    return false;
}

}  // namespace varo
