// CCameraCtrlOffset: short eased offsets laid over whatever the other controllers did to the
// camera this frame: a change of distance (slot 0), of pitch (slot 1) and of field of view
// (slot 2), each with an ease-in, a hold and an ease-out. A slot takes a new offset only with a
// key at least its stored one. While it runs it keeps a held-function entry whose release puts
// the base field of view back. "CameraCtrlOffset" argument words: key, slot, target, in time, in
// ease, hold time, out time, out ease (floats as their bit pattern in the low 32 bits). Slots
// outside 0..2 and ease kinds outside 0..5 are refused. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/foundation/seq/script_value.h"

namespace vesk {

struct CAMERA_OFFSET_RECORD {
    uint32_t key = 0;
    float target = 0.0f;
    float inTime = 0.0f;
    int32_t inEase = 0;
    float holdTime = 0.0f;
    uint32_t pitchCommitted = 0;
    float outTime = 0.0f;
    int32_t outEase = 0;
};

class CCameraCtrlOffset : public varo::TAddPropertyCreator<CCameraCtrlOffset, varo::CCameraCtrl> {
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr int32_t kEaseCount = 6;

    CCameraCtrlOffset() = default;

    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    // Starts an offset on a slot (false when refused: slot or ease out of range, a lower key).
    bool Play(const CAMERA_OFFSET_RECORD& record, int32_t slot);
    bool IsPlaying() const;
    // "CMND_OFFSET_CAM_HOLD": stretches the hold of the running slots.
    void Hold(float seconds);
    // Every slot stopped and forgotten (its key too), no hold, the controller off; the next
    // offset starts from the camera as it stands.
    void Reset();

    float GetRemaining(uint32_t slot) const { return slot < kSlotCount ? m_remaining[slot] : 0.0f; }
    float GetOffset(uint32_t slot) const { return slot < kSlotCount ? m_offsets[slot] : 0.0f; }
    float GetBaseFov() const { return m_base[2]; }
    float GetHoldTime() const { return m_holdTime; }

    static float Ease(int32_t kind, float t);
    // The held entry's callbacks (arguments: camera search handle, base distance, pitch, fov).
    static bool BeginOffsetHold(uint32_t key, const varo::ScriptValue* arguments, uint16_t count);
    static bool ReleaseOffsetHold(uint32_t key, const varo::ScriptValue* arguments, uint16_t count);

private:
    CAMERA_OFFSET_RECORD m_slots[kSlotCount];
    float m_remaining[kSlotCount] = {};
    float m_base[kSlotCount] = {};  // distance, pitch, fov
    float m_previous[kSlotCount] = {};
    float m_offsets[kSlotCount] = {};
    float m_holdTime = 0.0f;
    bool m_holdActive = false;
    friend struct CameraCtrlOffsetPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlOffsetClass();

}  // namespace vesk
