// Motion events of the animation component: the events a playing motion crossed since the last
// frame go to the owner's links by name, with their parameters, the motion, the positions and the
// entry handle; queries find a motion's events and move an entry into one. Main thread only.
#include "engine/model/anime/animation.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/property/param_value.h"

namespace varo {

using varo::operator""_h;

namespace animation_events_detail {

// What one playing entry moved through in this frame. current and previous are fractions of the
// motion's frame range, not frames, and duration is that range divided by the frame rate.
struct STEP_RECORD {
    uint32_t motionHash;
    uint32_t entryHandle;
    float current;
    float previous;
    float duration;
};

// The motion-event resources of a list, in list order.
template <class F>
void ForEachEventResource(const gmdCShareObjAnimeList* list, F&& f) {
    // A null list visits nothing, so the queries below can hand over the result of GetAnimeList
    // unchecked.
    if (list == nullptr) return;
    for (uint16_t n = list->m_head; n != gmdCShareObjAnimeList::kNone; n = list->GetNextNode(n)) {
        const gmdCShareObjAnimeList::RES_DATA* e = list->GetElementAtNode(n);
        // The cast also filters: a null resource, one of another type or one that has not loaded
        // is passed over.
        auto* res = e != nullptr ? dynamic_cast<const CResMotEvent*>(e->GetResource()) : nullptr;
        if (res != nullptr && res->IsLoaded()) f(*res);
    }
}

}  // namespace animation_events_detail

using namespace animation_events_detail;

bool gmdCAnimation::AddMotionEventResource(CResBase* part) {
    const uint32_t handle = AcquireAnimeList(kEventSlot, 0);
    if (handle == 0 || part == nullptr) return false;
    if (GetShareObjAnimeListManager().AddResource(handle, part, part->GetNameHash()) == 0) return false;
    // AcquireAnimeList does not set the pending bit for the event slot, so it is set here. Without
    // it IsReady would look at the list only while its pending count is nonzero.
    m_pendingSlots |= static_cast<uint8_t>(1u << kEventSlot);
    SetEnableBuildStep(true);
    if (CObject* owner = GetObject()) {
        // The owner is told the handle of the list, not the part that was added.
        ParamValue descriptor = ParamValue::UInt(handle);
        owner->SendEvent("AddResMotEvent"_h, &descriptor, 1, 0);
    }
    return true;
}

void gmdCAnimation::DispatchMotionEvents(PLAY_MANAGE_INFO* const* entries, uint32_t count) {
    const gmdCShareObjAnimeList* list = GetAnimeList(kEventSlot);
    CObject* owner = GetObject();
    gmdCObjPlayAnime* player = GetPlayer();
    if (list == nullptr || owner == nullptr || player == nullptr || entries == nullptr) return;
    // 1. What each entry of full enough weight on motion set 0 moved through this frame.
    STEP_RECORD steps[256];
    uint32_t stepCount = 0;
    // Entries past the 256th that qualifies get no record, so they send no events this frame.
    for (uint32_t i = 0; i < count && stepCount < 256; ++i) {
        const PLAY_MANAGE_INFO* e = entries[i];
        // The product of both weights decides: 0.8 and 0.7 give 0.56 and pass, 0.8 and 0.6 give
        // 0.48 and are skipped. The negated comparison also rejects a NaN weight.
        if (e == nullptr || e->m_motionSet != 0 || !(e->m_weight * e->m_effectiveWeight >= 0.5f)) continue;
        STEP_RECORD& s = steps[stepCount++];
        s.motionHash = e->m_motionHash;
        s.entryHandle = player->GetHandle(e);
        const float start = float(e->m_startFrame);
        const float range = float(e->m_endFrame) - start;
        // These defaults span the whole motion, from 0 to 1. They stay when the range is empty or
        // when the step is at least as long as the range, since such a step passes every position.
        s.current = 1.0f;
        s.previous = 0.0f;
        s.duration = 0.0f;
        if (range > 0.0f) {
            s.duration = e->m_frameRate > 0.0f ? range / e->m_frameRate : 0.0f;
            if (e->m_delta < range) {
                // With frames 10 to 70 at rate 30, a move from frame 37 to 40 gives previous 0.45,
                // current 0.5 and duration 2.
                s.current = (e->m_frame - start) / range;
                s.previous = (e->m_prevFrame - start) / range;
            }
        }
    }
    if (stepCount == 0) return;
    // 2-4. Each resource, each step: the crossed events, sent by name to the owner's links.
    const int32_t source = static_cast<int32_t>("MotEvent"_h);
    // The order of sending is by resource, then by entry, then as CollectEvents returned the
    // events. Only the copied records are read here, not the play entries.
    ForEachEventResource(list, [&](const CResMotEvent& res) {
        for (uint32_t i = 0; i < stepCount; ++i) {
            const STEP_RECORD& s = steps[i];
            const MOT_EVENT_MOTION* motion = res.FindMotion(s.motionHash);
            if (motion == nullptr || motion->eventCount == 0) continue;
            const MOT_EVENT* crossed[CResMotEvent::kMaxCollected] = {};
            const uint32_t n = res.CollectEvents(crossed, motion, s.previous, s.current);
            for (uint32_t k = 0; k < n; ++k) {
                const MOT_EVENT& ev = *crossed[k];
                // Event bounds are stored as 16-bit fractions of the motion, so 0 is its start and
                // 65535 its end. Receivers rely on the order of these five values.
                float times[5] = {s.current, s.duration, float(ev.start) / 65535.0f, float(ev.end) / 65535.0f,
                                  s.previous};
                ParamValue args[4];
                // An event without parameters still sends an array argument with count 0, so the
                // other three arguments keep their positions.
                args[0] = ev.paramCount != 0 ? ParamValue{ParamValue::FromPointer(res.GetParams(ev)), kParamArray,
                                                          ev.paramCount}
                                             : ParamValue{0, kParamArray, 0};
                args[1] = ParamValue::UInt(s.motionHash);
                args[2] = ParamValue::Array32(kParamFloat, times, 5);
                args[3] = ParamValue::UInt(s.entryHandle);
                owner->SendEvent(ev.nameHash, args, 4, source);
            }
        }
    });
}

// Returns how many events match, not how many were written: with capacity 2 and three matches, two
// pointers are stored and 3 is returned. A null out only counts. The pointers lead into the
// resources' own event tables.
uint16_t gmdCAnimation::GetMotionEvents(const MOT_EVENT** out, uint16_t capacity, const uint32_t& motionHash,
                                        const uint32_t& eventHash) const {
    uint32_t found = 0;
    ForEachEventResource(GetAnimeList(kEventSlot), [&](const CResMotEvent& res) {
        const MOT_EVENT_MOTION* motion = res.FindMotion(motionHash);
        if (motion == nullptr) return;
        for (uint16_t i = 0; i < motion->eventCount; ++i) {
            const MOT_EVENT& e = res.GetEvents()[motion->firstEvent + i];
            if (e.nameHash != eventHash) continue;
            if (out != nullptr && found < capacity) out[found] = &e;
            ++found;
        }
    });
    // Clamped because a plain cast would turn 65536 matches into 0.
    return static_cast<uint16_t>(found > 0xFFFF ? 0xFFFF : found);
}

const MOT_EVENT* gmdCAnimation::FindFirstMotionEvent(const uint32_t& motionHash, const uint32_t& eventHash) const {
    const MOT_EVENT* best = nullptr;
    ForEachEventResource(GetAnimeList(kEventSlot), [&](const CResMotEvent& res) {
        const MOT_EVENT* e = res.FindEvent(res.FindMotion(motionHash), eventHash);
        // The earliest start across all resources wins. On a tie the strict comparison keeps the
        // one from the resource that comes first in the list.
        if (e != nullptr && (best == nullptr || e->start < best->start)) best = e;
    });
    return best;
}

// Fraction 0 is the event's start and 1 its end; values outside that range are not clamped. In a
// motion of frames 0 to 100, an event from 0.2 to 0.4 with fraction 0.5 gives frame 30. Only
// m_frame is written.
bool gmdCAnimation::SeekToMotionEvent(const uint32_t& entryHandle, const uint32_t& eventHash, float fraction) {
    gmdCObjPlayAnime* player = GetPlayer();
    PLAY_MANAGE_INFO* e = player != nullptr ? player->GetEntry(entryHandle) : nullptr;
    if (e == nullptr) return false;
    const MOT_EVENT* ev = FindFirstMotionEvent(e->m_motionHash, eventHash);
    if (ev == nullptr) return false;
    const float start = float(ev->start) / 65535.0f;
    const float end = float(ev->end) / 65535.0f;
    e->m_frame = float(e->m_startFrame) +
                 (float(e->m_endFrame) - float(e->m_startFrame)) * (start + (end - start) * fraction);
    return true;
}

}  // namespace varo
