// CCameraCtrlSuperSaiyan: the transformation shot. It flies the camera through up to five key
// shots given relative to a character (a spherical eye offset, a field of view and a roll), each
// reached over its own time with its own ease, then holds the last. It runs only while its owner
// asks for it every frame (or, in play-through mode, until the keys are done); a held-function
// entry saves the camera and the display when the shot starts and puts them back the frame after
// it stops. Message "CameraCtrlSuperSaiyan": word 0 the character's name hash. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/foundation/seq/script_value.h"

namespace vesk {

struct SAIYAN_CAMERA_KEY {
    float radius = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float fov = 0.7853982f;
    float roll = 0.0f;
    float time = 0.0f;  // seconds
    int32_t ease = 0;  // 0..5
    bool set = false;
};

class CCameraCtrlSuperSaiyan : public varo::TAddPropertyCreator<CCameraCtrlSuperSaiyan, varo::CCameraCtrl> {
public:
    static constexpr uint32_t kKeyCount = 5;
    static constexpr int32_t kEaseCount = 6;

    CCameraCtrlSuperSaiyan();

    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    // Clears every key and flag, takes the target's nodes and the camera's shot in its frame, and
    // enables the controller.
    void Begin(uint32_t target);
    // False for an index outside 0..4 or an ease kind outside 0..5.
    bool SetKey(uint32_t index, const SAIYAN_CAMERA_KEY& key);
    // The parameter command: degrees converted (pitch negated into the spherical pitch); ignored
    // (false) while the shot runs on an active camera.
    bool SetKeyDegrees(uint32_t index, float radius, float yawDeg, float pitchDeg, float fovDeg, float rollDeg,
                       float time, int32_t ease);
    // The begin command: ignored (false) while the shot runs; otherwise Begin, the height offset
    // and the flags, and the controller left off until the first request.
    bool Prepare(uint32_t target, float height, uint8_t frameMode, bool fixedFrame, bool playThrough, bool keepMenus,
                 bool keepScene, bool extraHide);
    // One frame's request (the end command and each motion event).
    void Request();
    bool IsRunningShot() const;

    bool IsRunning() const { return m_running; }
    uint8_t GetKeyIndex() const { return m_keyIndex; }
    uint8_t GetKeyCount() const { return m_keyCount; }
    // Key `index` as given (null outside 0..4).
    const SAIYAN_CAMERA_KEY* GetKey(uint32_t index) const {
        return index < kKeyCount ? &m_keys[index] : nullptr;
    }

    static float Ease(int32_t kind, float t);
    // The held entry's callbacks (argument 0: the camera's search handle).
    static bool BeginTransformHold(uint32_t key, const varo::ScriptValue* arguments, uint16_t count);
    static bool ReleaseTransformHold(uint32_t key, const varo::ScriptValue* arguments, uint16_t count);

private:
    void ResetHandles();
    // The frame the keys are given in (mode rules); identity pieces where nodes are missing.
    varo::TMatrix34 TargetFrame();

    SAIYAN_CAMERA_KEY m_keys[kKeyCount];
    uint32_t m_target = 0;
    uint32_t m_centreNode;
    uint32_t m_headNode;
    uint32_t m_rootHandle = 0;
    uint32_t m_centreHandle = 0;
    uint32_t m_headHandle = 0;
    float m_current[5] = {};  // radius, yaw, pitch, fov, roll
    float m_elapsed = 0.0f;
    uint8_t m_keyIndex = 0;
    uint8_t m_keyCount = 0;
    bool m_running = false;
    bool m_playThrough = false;
    bool m_keepMenus = false;
    bool m_keepScene = false;
    bool m_extraHide = false;
    bool m_fixedFrame = false;
    bool m_frameTaken = false;
    uint8_t m_frameMode = 0;
    varo::TMatrix34 m_takenFrame;
    varo::TVector3 m_targetOffset;
    varo::TVector3 m_savedEye;
    varo::TVector3 m_savedRef;
    float m_savedFov = 0.0f;
    float m_savedRoll = 0.0f;
    friend struct CameraCtrlSuperSaiyanPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlSuperSaiyanClass();

}  // namespace vesk
