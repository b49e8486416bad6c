// DirectionSamples: the action player's record of the directions its controller asks for. Each
// frame one sample goes in (a direction, a kind and a target yaw) and a direction comes out whose
// yaw turns at most 480 degrees a second from the character's facing; a sharp reversal instead
// holds the new yaw for 0.3 s so that the character snaps round rather than sweeping. Two
// entries alternate as the current and the previous sample. Plain data, main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct DirectionSample {
    varo::TVector3 direction;
    float yaw = 0.0f;  // from the direction (the facing for a zero direction)
    float targetYaw = 0.0f;
    int8_t kind = -1;  // -1: empty

    bool IsEmpty() const { return kind == -1; }
};

class DirectionSamples {
public:
    static constexpr uint8_t kNoIndex = 255;
    static constexpr float kMaxTurnPerSecond = 8.377581f;  // 480 degrees
    static constexpr float kReversal = 2.1991148f;  // 126 degrees
    static constexpr float kHoldRelease = 0.31415927f;  // 18 degrees
    static constexpr float kHoldSeconds = 0.3f;

    // Both entries and the last valid one empty, no current or previous entry, mode, frame time
    // and hold cleared. The facing is kept.
    void Reset();
    // A new sample, written to the other entry (both with `restart`, which also clears the
    // mode). A sample of kind 1 or more also becomes the last valid one.
    void Push(const varo::TVector3& direction, int8_t kind, float targetYaw, float frameTime, bool restart);
    // The direction to follow this frame, its mode and yaw; false when there is no current
    // sample. With `freeze` the direction is not turn-limited.
    bool Read(varo::TVector3* outDirection, uint8_t* outMode, float* outYaw, bool freeze);
    // The direction and yaw limited to this frame's turn from the facing (see the file comment).
    void LimitTurn(varo::TVector3* outDirection, float* outYaw, const varo::TVector3& direction, float targetYaw);

    // The character's facing, which the caller keeps current.
    void SetCurrentYaw(float yaw) { m_currentYaw = yaw; }
    float GetCurrentYaw() const { return m_currentYaw; }
    uint8_t GetMode() const { return m_mode; }
    uint8_t GetCurrentIndex() const { return m_current; }
    const DirectionSample& GetEntry(uint32_t i) const { return m_entries[i < 2 ? i : 1]; }

private:
    friend struct DirectionSamplesPeek;  // read accessors only tests use

    DirectionSample m_entries[2];
    DirectionSample m_lastValid;
    float m_currentYaw = 0.0f;
    uint8_t m_mode = 0;
    uint8_t m_current = kNoIndex;
    uint8_t m_previous = kNoIndex;
    float m_frameTime = 0.0f;
    float m_heldYaw = 0.0f;
    float m_holdTimer = 0.0f;
};

}  // namespace vesk
