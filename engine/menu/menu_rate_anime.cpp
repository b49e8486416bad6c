// The menu gauge component: entries, shown rates and their moves (see menu_rate_anime.h).
#include "engine/menu/menu_rate_anime.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {
namespace menu_rate_anime_detail {

void CompleteMenuRateAnimeClass() {
    using varo::operator""_h;
    // The hash is the one BuildMenuRateGauges passes to FindProperty to reach this component, so
    // both have to be made from the same name.
    CompleteAndBindClass<CMenuRateAnimeCtrl>("CMenuRateAnimeCtrl"_h);
}

VARO_STARTUP_RECORD(kMenuRateAnimeClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuRateAnimeClass, nullptr, nullptr);

constexpr uint32_t kLoopHash = "loop"_h;  // computed once, at compile time
constexpr uint32_t kPausedPlayFlags = 0x2100;

// Refuses kAllTracks (3), which would index past the three tracks. StopTracks and IsTrackActive do
// their own range check because they accept that value.
bool IsRateTrack(int32_t track) {
    return track >= 0 && track < CMenuRateAnimeCtrl::kTrackCount;
}

float ClampRate01(float rate) {
    return rate > 0.0f ? (rate < 1.0f ? rate : 1.0f) : 0.0f;  // NaN shows the first frame
}

}  // namespace menu_rate_anime_detail

CComponentType* CMenuRateAnimeCtrl::StaticComponentType() {
    static CComponentType s_type("CMenuRateAnimeCtrl", kPhaseMask);
    return &s_type;
}

CMenuRateAnimeCtrl::~CMenuRateAnimeCtrl() {
    FreeEntries();
}

void CMenuRateAnimeCtrl::FreeEntries() {
    // Bit 7 of the allocator id marks a block that is not ours to free; the pointer is dropped all
    // the same. Entries hold plain values only, so no destructor has to run first.
    if (m_entries != nullptr && (m_allocatorId & 0x80u) == 0) FreeToAllocator(m_entries, m_allocatorId);
    // Cleared so that the destructor, coming after Detach, finds nothing left to free.
    m_entries = nullptr;
    m_capacity = 0;
    m_count = 0;
}

void CMenuRateAnimeCtrl::Detach() {
    FreeEntries();
    CComponent::Detach();
}

bool CMenuRateAnimeCtrl::CreateEntries(uint8_t allocatorId, uint32_t count) {
    // A count of 0 returns before the old table is freed, so that table stays in use; a failed
    // allocation comes after the freeing and leaves none.
    if (count == 0) return false;
    FreeEntries();
    void* block = AllocateFromAllocator(uint64_t{sizeof(RateAnimeEntry)} * count, allocatorId, {16, 0});
    if (block == nullptr) return false;
    m_entries = static_cast<RateAnimeEntry*>(block);
    // FreeEntries hands the block back by this id, so it must change together with m_entries.
    m_allocatorId = allocatorId;
    m_capacity = count;
    m_count = 0;
    return true;
}

bool CMenuRateAnimeCtrl::AddEntry(uint32_t id, uint32_t name0, uint32_t name1, uint32_t name2) {
    if (m_entries == nullptr || m_count >= m_capacity) return false;
    // The block is raw memory, so each entry is constructed in its slot here. Slots from m_count
    // on hold no entry yet and must not be read.
    RateAnimeEntry* entry = new (&m_entries[m_count]) RateAnimeEntry();
    entry->id = id;
    entry->tracks[0].nameHash = name0;
    entry->tracks[1].nameHash = name1;
    entry->tracks[2].nameHash = name2;
    ++m_count;
    return true;
}

// AddEntry does not look for duplicate ids, so the first entry added with an id is the one found.
// The pointer is good only until the table is freed or replaced.
CMenuRateAnimeCtrl::RateAnimeEntry* CMenuRateAnimeCtrl::FindEntry(uint32_t id) {
    for (uint32_t i = 0; m_entries != nullptr && i < m_count; ++i) {
        if (m_entries[i].id == id) return &m_entries[i];
    }
    return nullptr;
}

void CMenuRateAnimeCtrl::Setup(RateAnimeEntry* entry, uint8_t layer) {
    CObject* owner = GetObject();
    if (entry == nullptr || owner == nullptr || FindAnimation(owner) == nullptr) return;
    auto* menuAnimation = static_cast<CMenuAnimation*>(owner->FindProperty("CMenuAnimation"_h));
    for (int32_t t = 0; t < kTrackCount; ++t) {
        RateTrack& track = entry->tracks[t];
        if (track.nameHash == 0) continue;
        uint16_t index = 0;
        // A name the model does not know falls back to motion 0; the track is still made active.
        if (menuAnimation == nullptr || !menuAnimation->FindMotionIndex(track.nameHash, &index)) index = 0;
        track.motionIndex = static_cast<uint8_t>(index);
        track.from = track.to = track.rate = track.delay = track.elapsed = 0.0f;
        // Dropping the handle makes the SetRate call below start a new play instead of reusing one
        // from an earlier setup.
        track.playHandle = 0;
        track.layer = layer;
        // Must come before SetRate, which refuses inactive tracks.
        track.active = 1;
        SetRate(entry, t, 1.0f);
    }
}

bool CMenuRateAnimeCtrl::SetRate(RateAnimeEntry* entry, int32_t t, float rate) {
    using namespace menu_rate_anime_detail;
    CObject* owner = GetObject();
    if (entry == nullptr || owner == nullptr || !IsRateTrack(t)) return false;
    auto* menuAnimation = static_cast<CMenuAnimation*>(owner->FindProperty("CMenuAnimation"_h));
    gmdCAnimation* animation = FindAnimation(owner);
    RateTrack& track = entry->tracks[t];
    if (menuAnimation == nullptr || animation == nullptr || track.active == 0) return false;
    gmdCObjPlayAnime* player = animation->GetPlayer();
    // The record is looked up again on each call, because the slot behind a kept handle may since
    // have gone to another play.
    PLAY_MANAGE_INFO* record = player != nullptr && track.playHandle != 0 ? player->GetEntry(track.playHandle) : nullptr;
    if (track.playHandle != 0 &&
        (record == nullptr || record->m_motionHash != kLoopHash || record->m_track != track.motionIndex ||
         record->m_motionSet != track.layer)) {
        // The play went stale (another play took the slot): it ends and a new one starts.
        if (player != nullptr && record != nullptr) player->Stop(track.playHandle, true);
        track.playHandle = 0;
        record = nullptr;
    }
    bool changed = false;
    if (track.playHandle == 0) {
        animation->PlayAnime(&track.playHandle, kLoopHash, kPausedPlayFlags, track.motionIndex, track.layer, 0);
        // Fetched at once, so the new play is posed in this same call and not only at the next
        // rate change.
        record = player != nullptr && track.playHandle != 0 ? player->GetEntry(track.playHandle) : nullptr;
        changed = true;
    }
    if (record != nullptr && record->m_motionHash == kLoopHash) {
        if (rate != track.rate) {
            // The rate is stored unclamped; only the frame below is clamped. A rate of 1.5 shows
            // the last frame, yet GetTrackRate returns 1.5.
            track.rate = rate;
            changed = true;
        }
        // The play must not advance by itself; its frame comes from the rate alone.
        record->m_speed = 0.0f;
        const float start = record->m_startFrame, end = record->m_endFrame;
        // With frames 0 to 40, a rate of 0.25 gives frame 10.
        record->m_frame = start + (end - start) * ClampRate01(rate);
        record->m_changed = 1;
    }
    // A refresh is asked for only after a new play or a different rate, and not while the menu
    // animation is busy. The frame itself is written either way.
    if (changed && !menuAnimation->IsBusy()) menuAnimation->Refresh();
    return true;
}

bool CMenuRateAnimeCtrl::SetRateById(uint32_t id, int32_t track, float rate) {
    RateAnimeEntry* entry = FindEntry(id);
    return entry != nullptr && SetRate(entry, track, rate);
}

void CMenuRateAnimeCtrl::StartRateMove(RateAnimeEntry* entry, int32_t t, float from, float to, float delay) {
    if (entry == nullptr || !menu_rate_anime_detail::IsRateTrack(t)) return;
    // The starting rate shows at once, even when a delay follows. SpeedStep then works on from the
    // stored rate and does not read track.from.
    SetRate(entry, t, from);
    RateTrack& track = entry->tracks[t];
    track.from = from;
    track.to = to;
    track.delay = delay;
    track.elapsed = 0.0f;
    // The mode belongs to the entry, so this switches all three tracks to speed mode. An eased
    // move needs the mode set again after this call.
    entry->mode = kModeSpeed;
}

void CMenuRateAnimeCtrl::RetargetTrack0(RateAnimeEntry* entry, float to) {
    if (entry == nullptr) return;
    // The move starts from the rate shown now, so a change of target midway does not jump.
    const float r = GetTrackRate(entry, 0);
    SetRate(entry, 0, r);
    RateTrack& track = entry->tracks[0];
    track.from = r;
    track.delay = 0.0f;
    track.elapsed = 0.0f;
    track.to = to;
    // An eased mode without a duration would never move, as EasedStep returns at once for a
    // duration of 0; speed mode takes over. With a duration set, the eased mode stays.
    if (entry->duration == 0.0f && entry->mode != kModeSpeed) entry->mode = kModeSpeed;
}

float CMenuRateAnimeCtrl::GetTrackRate(const RateAnimeEntry* entry, int32_t t) {
    if (entry == nullptr || !menu_rate_anime_detail::IsRateTrack(t) || GetObject() == nullptr) return 0.0f;
    // An inactive track reads as 0, just like one shown at 0; IsTrackActive tells the two apart.
    if (FindAnimation(GetObject()) == nullptr || entry->tracks[t].active == 0) return 0.0f;
    return entry->tracks[t].rate;
}

void CMenuRateAnimeCtrl::StopTracks(RateAnimeEntry* entry, int32_t t) {
    if (entry == nullptr || t < 0 || t > kAllTracks || GetObject() == nullptr || FindAnimation(GetObject()) == nullptr)
        return;
    for (int32_t i = 0; i < kTrackCount; ++i) {
        if (t != kAllTracks && i != t) continue;
        RateTrack& track = entry->tracks[i];
        const uint32_t name = track.nameHash;  // the play stays paused where it was
        // With active and the handle back at 0, SetRate refuses the track until Setup starts it
        // again, which needs the name kept here.
        track = RateTrack{};
        track.nameHash = name;
    }
}

bool CMenuRateAnimeCtrl::IsTrackActive(const RateAnimeEntry* entry, int32_t t) const {
    if (entry == nullptr || t < 0 || t > kAllTracks) return false;
    if (t != kAllTracks) return entry->tracks[t].active != 0;
    for (const RateTrack& track : entry->tracks)
        if (track.active != 0) return true;
    return false;
}

void CMenuRateAnimeCtrl::SpeedStep(RateAnimeEntry& entry, int32_t t, float steps) {
    RateTrack& track = entry.tracks[t];
    const float v = entry.speed;
    const float target = track.to;
    // The sign of speed gives the direction: above 0 the rate falls, otherwise it rises. A target
    // of 0 (falling) or 1 (rising) doubles as the mark for nothing left to do.
    if (v <= 0.0f ? target >= 1.0f : target <= 0.0f) return;  // finished
    // Speed is rate per 1/60 s. Falling from 1 to 0.25 at 0.02 reaches 0.26 after 37 steps, and
    // the 38th would pass the target, so it lands on 0.25 exactly.
    const float r = GetTrackRate(&entry, t) - v * steps;
    if (v > 0.0f) {
        if (r > target) {
            SetRate(&entry, t, r);
        } else {
            SetRate(&entry, t, target);
            // Sets the finished mark tested above, so the next frame leaves the track alone.
            track.to = 0.0f;
        }
    } else if (v == 0.0f) {
        SetRate(&entry, t, r);
    } else if (r < target) {
        SetRate(&entry, t, r);
    } else {
        SetRate(&entry, t, target);
        track.to = 1.0f;
    }
}

void CMenuRateAnimeCtrl::EasedStep(RateAnimeEntry& entry, int32_t t) {
    RateTrack& track = entry.tracks[t];
    const float duration = entry.duration;
    // Also covers a duration of 0, which would otherwise be divided by below.
    if (track.elapsed >= duration) return;
    track.elapsed += GetDeltaTime();
    const float u = track.elapsed / duration < 1.0f ? track.elapsed / duration : 1.0f;
    const float a = 1.0f - u;
    // Halfway through (u = 0.5) ease-out has covered 1 - 0.0625 = 0.9375 of the way and ease-in
    // 0.0625. Both reach exactly 1 at u = 1.
    const float w = entry.mode == kModeEaseOut ? 1.0f - a * a * a * a : u * u * u * u;
    SetRate(&entry, t, track.from + (track.to - track.from) * w);
}

void CMenuRateAnimeCtrl::UpdatePhase02() {
    // Time in units of 1/60 s: a frame of 1/30 s counts as 2 steps, so delays and speeds do not
    // depend on the frame rate.
    const float steps = GetDeltaTime() * 60.0f;
    if (m_entries == nullptr || !(steps > 0.0f)) return;
    for (uint32_t i = 0; i < m_count; ++i) {
        RateAnimeEntry& entry = m_entries[i];
        for (int32_t t = 0; t < kTrackCount; ++t) {
            RateTrack& track = entry.tracks[t];
            if (track.delay > 0.0f) {
                // What the last subtraction takes below 0 is not passed on to the move, which
                // starts on the following frame.
                track.delay -= steps;
                break;  // a waiting track holds the rest of its entry for this frame
            }
            if (entry.mode == kModeSpeed) SpeedStep(entry, t, steps);
            else if (entry.mode == kModeEaseOut || entry.mode == kModeEaseIn) EasedStep(entry, t);
        }
    }
}

uint32_t BuildMenuRateGauges(CObject* model, uint8_t allocatorId) {
    const ResObjectEntry* setting = FindMenuModelSetting(model, "MenuRateSetting"_h);
    const uint32_t lists = GetMenuSettingListCount(setting);
    if (lists == 0) return 0;
    auto* gauges = static_cast<CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, true));
    // The table is sized for all lists up front because it cannot grow later.
    if (gauges == nullptr || !gauges->CreateEntries(allocatorId, lists)) return 0;
    for (uint32_t i = 0; i < lists; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        const auto name = [&list](uint32_t v) { return static_cast<uint32_t>(list.Int(v)); };
        if (!gauges->AddEntry(list.key, name(0), name(1), name(2))) break;
        // Setup reads the track names, so it has to follow AddEntry.
        gauges->Setup(gauges->GetEntry(gauges->GetEntryCount() - 1), 0);
    }
    return gauges->GetEntryCount();
}

}  // namespace varo
