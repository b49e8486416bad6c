// Motion-event files: the three tag readers, the tables they fill, and the crossing test.
#include "engine/model/anime/res_mot_event.h"

#include <algorithm>
#include <cstring>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/float_convert.h"
#include "engine/model/anime/anime_tags.h"

namespace varo {

// Reads one motion-event file into tables that are later searched by name or by a span of time.
// Setup walks the file with a LoadState as user data, and the three reader functions pass each
// entry to its method. Count must come first, because it allocates the tables Motion and Event
// fill. Event appends to the motion row opened last, so a motion's events form one consecutive
// run. Times are kept as 16-bit fractions, which CollectEvents compares with the window a playing
// motion moved through.
struct CResMotEvent::LoadState {
    CResMotEvent* res = nullptr;
    CfgBinReader* reader = nullptr;
    uint8_t area = 0;
    bool counted = false;  // "COUNT" was read (first)
    bool other = false;  // some other entry came first
    uint32_t motionCap = 0, eventCap = 0, perEvent = 8, paramCap = 0;
    uint32_t events = 0, params = 0;
    int32_t motion = -1;  // the current motion row, -1 none
    uint32_t stringSize = 0;

    static LoadState* Of(CParamCursor& cursor) { return static_cast<LoadState*>(cursor.GetUserData()); }

    // Only the first entry of the file can size the tables. `counted` is set before the values are
    // checked, so a second "COUNT" cannot replace one that was refused.
    int32_t Count(CParamCursor& cursor) {
        if (counted || other || cursor.GetCount() < 2) return 0;
        const int32_t motions = cursor.GetInt();
        const int32_t events = cursor.GetInt();
        const int32_t perEventValue = cursor.HasValue() ? cursor.GetInt() : 8;
        counted = true;
        if (motions <= 0 || events <= 0 || motions > 0xFFFF || events > 0xFFFF || perEventValue < 0 ||
            perEventValue > 0xFFFF) {
            return 0;
        }
        motionCap = static_cast<uint32_t>(motions);
        eventCap = static_cast<uint32_t>(events);
        perEvent = static_cast<uint32_t>(perEventValue);
        // At least 64 parameters and at most 65535, since firstParam is 16 bits: 4 events of 8
        // give 64, 100 events give 800. The product of two 16-bit limits still fits in 32 bits.
        paramCap = std::min<uint32_t>(std::max<uint32_t>(64, perEvent * eventCap), 0xFFFF);
        // Both row types are 12 bytes, so one block holds the motion rows, then the event rows,
        // then the strings. The 4 extra bytes stay zero and end the last string.
        const size_t rowBytes = 12u * (motionCap + eventCap);
        void* rows = AllocateFromAllocator(rowBytes + stringSize + 4, area, {16, 0});
        void* table = AllocateFromAllocator(sizeof(MOT_EVENT_PARAM) * paramCap, area, {16, 0});
        if (rows == nullptr || table == nullptr) {
            if (rows != nullptr) FreeToAllocator(rows, area);
            if (table != nullptr) FreeToAllocator(table, area);
            return 0;
        }
        std::memset(rows, 0, rowBytes + stringSize + 4);
        uint32_t copied = 0;
        if (stringSize != 0 &&
            reader->CopyStringTable(static_cast<uint8_t*>(rows) + rowBytes, stringSize, &copied) == nullptr) {
            // A table starting with a zero byte is not copied: the string parameters would point
            // into the file, which Setup gives back. The file is refused.
            ReportBadData({"motion event file", kNoDataOffset, "COUNT"},
                          "the string table of %u bytes starts with a zero byte", stringSize);
            FreeToAllocator(rows, area);
            FreeToAllocator(table, area);
            return 0;
        }
        // The resource is touched only after every step has succeeded. A non-null m_pRows is what
        // Motion, Event and Setup take as proof that the tables exist.
        res->m_pRows = rows;
        res->m_pMotions = static_cast<MOT_EVENT_MOTION*>(rows);
        res->m_pEvents = reinterpret_cast<MOT_EVENT*>(static_cast<uint8_t*>(rows) + 12u * motionCap);
        res->m_pParams = static_cast<MOT_EVENT_PARAM*>(table);
        return 1;
    }

    int32_t Motion(CParamCursor& cursor) {
        other |= !counted;
        // Cleared before the checks, so the events that follow a dropped motion are dropped too
        // instead of joining the motion before it.
        motion = -1;
        if (res->m_pRows == nullptr || !cursor.HasValue()) return 0;
        const uint32_t hash = cursor.GetHash();
        if (res->FindMotion(hash) != nullptr || res->m_motionCount >= motionCap) return 0;
        MOT_EVENT_MOTION& row = res->m_pMotions[res->m_motionCount];
        // The time range starts inverted (65535 to 0), so the first event's min and max replace
        // both ends.
        row = MOT_EVENT_MOTION{hash, static_cast<uint16_t>(events), 0, 0xFFFF, 0};
        motion = res->m_motionCount++;
        return 1;
    }

    int32_t Event(CParamCursor& cursor) {
        other |= !counted;
        if (res->m_pRows == nullptr || motion < 0 || cursor.GetCount() < 2 || events >= eventCap) return 0;
        const float start = cursor.GetFloat();
        // The end is optional: when the value after the start is not a float, it is the name, and
        // the event is a point with end equal to start.
        const float end = cursor.IsFloat() ? cursor.GetFloat() : start;
        const uint32_t name = cursor.GetHash();
        const uint32_t count = cursor.GetRemaining();
        // Checked before anything is written. A dropped event advances neither counter, so the
        // next one takes its row.
        if (params + count > paramCap) return 0;  // the event's parameters would not fit
        MOT_EVENT& e = res->m_pEvents[events];
        e.start = MotEventTime(start);
        e.end = MotEventTime(end);
        e.nameHash = name;
        e.firstParam = static_cast<uint16_t>(params);
        e.paramCount = static_cast<uint16_t>(count);
        for (uint32_t i = 0; i < count; ++i) {
            MOT_EVENT_PARAM& p = res->m_pParams[params + i];
            // Unlike the rows, the parameter table is not zeroed when allocated, so each entry is
            // initialised here.
            p = MOT_EVENT_PARAM{};
            p.count = 1;
            switch (cursor.PeekType()) {
                case 1:
                    p.type = 0;
                    p.value.i = cursor.GetInt();
                    break;
                case 2:
                    p.type = 2;
                    p.value.f = cursor.GetFloat();
                    break;
                default:
                    p.type = 3;
                    p.value.s = cursor.GetString();
                    break;
            }
        }
        params += count;
        ++events;
        MOT_EVENT_MOTION& row = res->m_pMotions[motion];
        ++row.eventCount;
        // Keeps the range spanning all events of the motion; CollectEvents relies on it to skip
        // the motion without looking at its events.
        row.earliestStart = std::min(row.earliestStart, e.start);
        row.latestEnd = std::max(row.latestEnd, e.end);
        return 1;
    }
};

int32_t ReadMotionEvent_COUNT(CParamCursor& cursor) {
    CResMotEvent::LoadState* state = CResMotEvent::LoadState::Of(cursor);
    return state != nullptr ? state->Count(cursor) : 0;
}
int32_t ReadMotionEvent_MOT(CParamCursor& cursor) {
    CResMotEvent::LoadState* state = CResMotEvent::LoadState::Of(cursor);
    return state != nullptr ? state->Motion(cursor) : 0;
}
int32_t ReadMotionEvent_EVENT(CParamCursor& cursor) {
    CResMotEvent::LoadState* state = CResMotEvent::LoadState::Of(cursor);
    return state != nullptr ? state->Event(cursor) : 0;
}

uint16_t MotEventTime(float fraction) {
    const float scaled = fraction * 65535.0f;
    // Written as a negated comparison so that a NaN ends up as 0 together with negative values.
    if (!(scaled > 0.0f)) return 0;
    const int32_t value = scaled >= 65535.0f ? 65535 : TruncToI32(scaled);
    // A fraction of 1.0 is stored as 65534, while CollectEvents turns a window end of 1.0 into
    // 65535. A point event at the very end of a motion therefore lies before that window end and
    // is still reported.
    return static_cast<uint16_t>(value == 0xFFFF ? 0xFFFE : value);
}

bool CResMotEvent::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded() || data == nullptr) return false;
    CfgBinReader reader;
    reader.Open(data, size);
    if (!reader.IsBinary()) return false;
    LoadState state;
    state.res = this;
    state.reader = &reader;
    state.area = allocatorId & kAreaIdMask;
    // Taken before the walk, because Count reserves room for the strings in the same block as the
    // rows.
    state.stringSize = reader.GetStringTableSize();
    reader.SetTagTable(GetMotionEventTagTable());
    reader.SetUserData(&state);
    reader.Walk();
    if (m_pRows == nullptr) {
        Release();
        return false;
    }
    // The area is stored without the ownership bit, so Release frees the tables even when the
    // caller kept ownership of the file.
    m_allocatorId = state.area;
    // The tables hold everything needed: the file goes back to its area.
    if (allocatorId != 0 && (allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(data, allocatorId & kAreaIdMask);
    return true;
}

void CResMotEvent::Release() {
    const uint8_t area = m_allocatorId & kAreaIdMask;
    if ((m_allocatorId & kResNotOwnedBit) == 0) {
        if (m_pRows != nullptr) FreeToAllocator(m_pRows, area);
        if (m_pParams != nullptr) FreeToAllocator(m_pParams, area);
    }
    // m_pMotions and m_pEvents point into the m_pRows block, so they are only cleared, never freed
    // on their own.
    m_pRows = nullptr;
    m_pMotions = nullptr;
    m_pEvents = nullptr;
    m_pParams = nullptr;
    m_motionCount = 0;
    m_allocatorId = 0;
}

// Also used while loading, where Motion calls it to drop a second motion of the same name.
const MOT_EVENT_MOTION* CResMotEvent::FindMotion(uint32_t motionHash) const {
    for (uint16_t i = 0; i < m_motionCount; ++i) {
        if (m_pMotions[i].nameHash == motionHash) return &m_pMotions[i];
    }
    return nullptr;
}

const MOT_EVENT* CResMotEvent::FindEvent(const MOT_EVENT_MOTION* motion, uint32_t eventHash) const {
    if (motion == nullptr) return nullptr;
    for (uint16_t i = 0; i < motion->eventCount; ++i) {
        // firstEvent indexes this resource's own event table, so the motion must be one of its
        // rows.
        const MOT_EVENT& e = m_pEvents[motion->firstEvent + i];
        if (e.nameHash == eventHash) return &e;
    }
    return nullptr;
}

uint32_t CResMotEvent::CollectEvents(const MOT_EVENT* out[kMaxCollected], const MOT_EVENT_MOTION* motion, float from,
                                     float to) const {
    if (out == nullptr || motion == nullptr) return 0;
    const bool forward = from <= to;
    auto time = [](float f) {
        const float scaled = f * 65535.5f;
        if (!(scaled > 0.0f)) return uint16_t{0};
        return scaled >= 65535.0f ? uint16_t{0xFFFF} : static_cast<uint16_t>(TruncToI32(scaled));
    };
    const uint16_t f = time(from);
    const uint16_t t = time(to);
    const uint16_t s = motion->earliestStart;
    const uint16_t e = motion->latestEnd;
    // A wrapped window covers `from` to the end and the start to `to`. Going from 60000 to 3000, a
    // motion whose events span 10000 to 50000 is skipped.
    if (forward ? (t < s || f > e) : (e < f && s > t)) return 0;
    uint32_t count = 0;
    for (uint16_t i = 0; i < motion->eventCount && count < kMaxCollected; ++i) {
        const MOT_EVENT& ev = m_pEvents[motion->firstEvent + i];
        // Both ends count as touching, so an event with a length is reported for every window that
        // overlaps it, not just the first.
        bool crossed = forward ? (ev.start <= t && f <= ev.end) : (ev.end >= f || ev.start <= t);
        // A point event exactly at the window's end belongs to the next window.
        if (crossed && ev.start == ev.end && ev.start == t) crossed = false;
        if (crossed) out[count++] = &ev;
    }
    return count;
}

}  // namespace varo
