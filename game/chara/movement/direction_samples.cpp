// The action player's direction samples and their turn limit (see direction_samples.h).
#include "game/chara/movement/direction_samples.h"

#include <cmath>

#include "engine/foundation/math.h"

namespace vesk {

namespace direction_samples_detail {

// An exact zero means no direction was asked for; callers then use the facing, because atan2(0, 0)
// would give yaw 0 and turn the character to +z.
bool IsZeroDirection(const varo::TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

varo::TVector3 DirectionOfYaw(float yaw) {
    return varo::TVector3(std::sin(yaw), 0.0f, std::cos(yaw));
}

}  // namespace direction_samples_detail

using namespace direction_samples_detail;

void DirectionSamples::Reset() {
    m_entries[0] = m_entries[1] = m_lastValid = DirectionSample{};
    m_current = m_previous = kNoIndex;
    m_mode = 0;
    m_frameTime = 0.0f;
    m_heldYaw = 0.0f;
    m_holdTimer = 0.0f;
}

// The index steps 255 to 0, then 1, then 0 again, so the entry not written still holds the sample
// before. A restart fills both entries, so Read finds no difference between them.
void DirectionSamples::Push(const varo::TVector3& direction, int8_t kind, float targetYaw, float frameTime,
                            bool restart) {
    const float yaw = IsZeroDirection(direction) ? m_currentYaw : std::atan2(direction.x, direction.z);
    m_frameTime = frameTime;
    const DirectionSample sample{direction, yaw, targetYaw, kind};
    uint8_t written = 0;
    if (restart) {
        m_entries[0] = m_entries[1] = sample;
        m_mode = 0;
        m_current = 0;
    } else {
        m_previous = m_current;
        // 255 (none) and 0 step to the next entry; 1 goes back to 0.
        m_current = (m_current >= 1 && m_current <= 126) ? 0 : static_cast<uint8_t>(m_current + 1);
        written = m_current < 2 ? m_current : 1;
        m_entries[written] = sample;
    }
    // Kind 0 (standing) and empty samples leave the last valid one as it was.
    if (kind <= 0) return;
    m_lastValid = m_entries[written];
}

bool DirectionSamples::Read(varo::TVector3* outDirection, uint8_t* outMode, float* outYaw, bool freeze) {
    if (m_current >= 2) return false;
    DirectionSample& entry = m_entries[m_current];
    const DirectionSample& other = m_entries[m_current ^ 1];
    if (entry.IsEmpty()) return false;
    if (entry.kind == 0) entry.direction = varo::TVector3();
    varo::TVector3 direction = entry.direction;
    bool skipHold = false;
    // Leaving mode 2 takes two samples of the new kind. From mode 2, kinds 1 and 1 read as modes 2
    // and 1: on the first the direction is the facing and the hold timer rests. With freeze the
    // entry becomes kind 2 itself, so the mode stays.
    if (m_mode == 2 && entry.kind != 2) {
        const auto differs = [&](const DirectionSample& e) { return !e.IsEmpty() && e.kind != entry.kind; };
        if (differs(entry) || differs(other)) {
            if (freeze) {
                entry.kind = 2;
            } else {
                direction = DirectionOfYaw(m_currentYaw);
                skipHold = true;
            }
        } else {
            m_mode = static_cast<uint8_t>(entry.kind);
        }
    } else if (m_mode == 0) {
        // Mode 0 ends once the other entry is of kind 1 or more too, so the first moving sample
        // after standing still reads as mode 0.
        if (other.kind >= 1) m_mode = static_cast<uint8_t>(entry.kind);
    } else {
        m_mode = static_cast<uint8_t>(entry.kind);
    }
    if (!skipHold && m_holdTimer > 0.0f) {
        m_holdTimer -= m_frameTime;
        if (m_holdTimer < 0.0f) m_holdTimer = 0.0f;
    }
    float yaw = IsZeroDirection(direction) ? m_currentYaw : std::atan2(direction.x, direction.z);
    if (!freeze && !IsZeroDirection(direction)) LimitTurn(&direction, &yaw, direction, entry.targetYaw);
    direction.y = 0.0f;
    // The result goes back into the entry, so next frame LimitTurn measures the change from the
    // yaw given out, not from the one asked for.
    entry.direction = direction;
    entry.yaw = yaw;
    if (outDirection != nullptr) *outDirection = direction;
    if (outMode != nullptr) *outMode = m_mode;
    if (outYaw != nullptr) *outYaw = yaw;
    return true;
}

void DirectionSamples::LimitTurn(varo::TVector3* outDirection, float* outYaw, const varo::TVector3& direction,
                                 float targetYaw) {
    *outDirection = direction;
    *outYaw = targetYaw;
    // Read passes the same vector as input and output, so the sample's yaw must be taken before a
    // branch below writes a new direction.
    const float sample = IsZeroDirection(direction) ? m_currentYaw : std::atan2(direction.x, direction.z);
    // At 1/60 s this is 0.14 radians, or 8 degrees.
    const float maxStep = m_frameTime * kMaxTurnPerSecond;
    const DirectionSample* current = m_current < 2 ? &m_entries[m_current] : nullptr;
    const DirectionSample* previous = m_previous < 2 ? &m_entries[m_previous] : nullptr;
    bool reversal = false;
    float sampleChange = 0.0f;
    if (m_holdTimer <= 0.0f && previous != nullptr && current != nullptr) {
        const float d = varo::WrapAnglePi(sample - previous->yaw);
        if (previous->kind <= 0 && current->kind > 0 && std::fabs(d) > m_frameTime * 6.2831855f) {
            // Setting off from standing in a new direction: face it at once.
            m_heldYaw = sample;
            m_holdTimer = kHoldSeconds;
            return;
        }
        reversal = std::fabs(d) >= kReversal;
        if (previous->kind > 0 && current->kind > 0) sampleChange = d;
    }
    if (m_holdTimer > 0.0f) {
        // The held yaw is given out until the facing comes within 18 degrees of it or the timer,
        // which Read counts down, ends.
        if (std::fabs(varo::WrapAnglePi(m_heldYaw - m_currentYaw)) >= kHoldRelease) {
            *outYaw = m_heldYaw;
            *outDirection = DirectionOfYaw(m_heldYaw);
            return;
        }
        m_holdTimer = 0.0f;
    }
    const float toTarget = varo::WrapAnglePi(targetYaw - m_currentYaw);
    if (std::fabs(sampleChange) > maxStep || std::fabs(toTarget) > maxStep) {
        // A reversal needs both the sample's change and the target to be at least 126 degrees off;
        // this frame the asked direction passes unlimited.
        if (reversal && m_holdTimer <= 0.0f && std::fabs(toTarget) >= kReversal) {
            m_heldYaw = targetYaw;
            m_holdTimer = kHoldSeconds;
            return;
        }
        // The sample's change picks the side before the target does. The step starts at the
        // facing: facing 0 with a target of 90 degrees gives 8 degrees at 1/60 s, and the next
        // step needs the caller to have updated the facing.
        const float sign = std::fabs(sampleChange) > maxStep ? (sampleChange < 0.0f ? -1.0f : 1.0f)
                                                            : (toTarget < 0.0f ? -1.0f : 1.0f);
        const float yaw = varo::WrapAnglePi(m_currentYaw + sign * maxStep);
        *outYaw = yaw;
        *outDirection = DirectionOfYaw(yaw);
    }
}

}  // namespace vesk
