// CResMotEvent: the motion-event resource over one tagged configuration file ("COUNT", "MOT",
// "EVENT"): per motion, named events on its time line as fractions stored in 16 bits, with
// typed parameters. The animation component asks it every frame which events a playing motion
// crossed. Tables are sized by "COUNT"; motions and events beyond them, duplicate motions and
// events whose parameters would not fit are dropped, never written past a table.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

struct MOT_EVENT_MOTION {
    uint32_t nameHash;
    uint16_t firstEvent;
    uint16_t eventCount;
    uint16_t earliestStart;
    uint16_t latestEnd;
};
static_assert(sizeof(MOT_EVENT_MOTION) == 12);

struct MOT_EVENT {
    uint16_t start;
    uint16_t end;
    uint32_t nameHash;
    uint16_t firstParam;
    uint16_t paramCount;
};
static_assert(sizeof(MOT_EVENT) == 12);

// A parameter: an int, a float or a string (pointing into the resource's copy of the file's
// string table).
struct MOT_EVENT_PARAM {
    union {
        int32_t i;
        float f;
        const char* s;
        uint64_t raw;
    } value;
    uint32_t type;  // 0 int, 2 float, 3 string
    uint32_t count;  // 1
};
static_assert(sizeof(MOT_EVENT_PARAM) == 16);

class CResMotEvent : public CResBase {
public:
    static constexpr uint32_t kTagWord = 0x5645544Du;  // "MTEV"
    static constexpr uint32_t kMaxCollected = 32;

    explicit CResMotEvent(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResMotEvent() override { Release(); }

    // Reads the file into tables from area `allocatorId` (bit 7 ignored for the allocation). On
    // true the file bytes are given back to that area unless bit 7 is set (or the id is 0); on
    // false the caller keeps them. False (nothing kept) for a file without a usable "COUNT" first,
    // a text file, a string table starting with a zero byte (it is not copied, and the string
    // parameters would point into the given-back file), or when memory runs out.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    void Release() override;
    bool IsLoaded() const override { return m_pRows != nullptr; }
    uint32_t GetHeaderWord() const override { return kTagWord; }
    uint32_t GetDataSize() const override { return 0; }

    // The motion of the name (linear search), or null.
    const MOT_EVENT_MOTION* FindMotion(uint32_t motionHash) const;
    // The first event of the motion with the name, or null.
    const MOT_EVENT* FindEvent(const MOT_EVENT_MOTION* motion, uint32_t eventHash) const;
    // The events of the motion crossed from `from` to `to` (fractions; from > to: wrapped), in
    // order, at most 32; the count stored.
    uint32_t CollectEvents(const MOT_EVENT* out[kMaxCollected], const MOT_EVENT_MOTION* motion, float from,
                           float to) const;

    uint16_t GetMotionCount() const { return m_motionCount; }
    const MOT_EVENT_MOTION* GetMotions() const { return m_pMotions; }
    // The event rows (each motion's run starts at its first event).
    const MOT_EVENT* GetEvents() const { return m_pEvents; }
    const MOT_EVENT_PARAM* GetParams(const MOT_EVENT& event) const { return m_pParams + event.firstParam; }

    // The readers' state while one file is read (one file at a time, on the loading thread).
    struct LoadState;

private:
    friend struct LoadState;
    void* m_pRows = nullptr;  // the motion rows, the event rows and the string table copy
    MOT_EVENT_MOTION* m_pMotions = nullptr;
    MOT_EVENT* m_pEvents = nullptr;
    MOT_EVENT_PARAM* m_pParams = nullptr;
    uint16_t m_motionCount = 0;
};

// A fraction of a motion as stored: x 65535 truncated, clamped to 0-65535, 0xFFFF as 0xFFFE.
uint16_t MotEventTime(float fraction);

}  // namespace varo
