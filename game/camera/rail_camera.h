// CRailCamera: the field camera on rails laid out by an artist. A map block's rail animation gives
// for every frame an eye point (tracks "cam_1" and "cam_2", the rail run either way) and an
// interest point ("int_1"). The rail camera finds the frame that matches where the party leader
// stands (bisectors between the interest track's key points), puts the eye on the rail there,
// looks at a mix of the leader and the interest point, blends in when the leader enters a rail
// area and back to the chase and battle controllers when the leader leaves it. It writes the
// camera directly, on top of those controllers. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CCamera;
}

namespace vesk {

class CCameraCtrlChase;
class CCameraCtrlBattle;

// A rail setting of a map block: leader mix C (0: look only at the interest point), reference
// rate I, field of view (0 or less: keep the default).
struct RAIL_SETTING {
    uint32_t rail = 0;
    float leaderMix = 0.0f;
    float refRate = 0.0f;
    float fov = 0.0f;
};

// One rail animation as the animation code answers for it.
class IRailAnimation {
public:
    virtual ~IRailAnimation() = default;
    virtual bool FindClip(uint32_t nameHash, uint16_t* clip) const = 0;
    virtual bool GetClipFrames(uint16_t clip, int32_t* first, int32_t* last) const = 0;
    virtual bool FindTrack(uint16_t clip, uint32_t nameHash, uint16_t* track) const = 0;
    // Whether any curve of the track has a key at exactly this frame.
    virtual bool HasKeyAt(uint16_t clip, uint16_t track, int32_t frame) const = 0;
    virtual varo::TVector3 SampleTrack(uint16_t clip, uint16_t track, float frame) const = 0;
};

// The animation list of a block's rail object ("cam_bk00_<block name>").
class IRailObject {
public:
    virtual ~IRailObject() = default;
    virtual const IRailAnimation* FindAnimation(uint32_t nameHash) const = 0;
};

// What the field hands over for the current block: its rail object (null: none) and its rail
// settings (the caller's, kept while set).
struct RAIL_BLOCK {
    const IRailObject* object = nullptr;
    const RAIL_SETTING* settings = nullptr;
    uint32_t settingCount = 0;
};

const RAIL_SETTING* FindRailSetting(const RAIL_SETTING* settings, uint32_t count, uint32_t rail);

class CRailCamera {
public:
    static constexpr uint32_t kKeyFrameCapacity = 128;

    CRailCamera() = default;
    virtual ~CRailCamera();
    CRailCamera(const CRailCamera&) = delete;
    CRailCamera& operator=(const CRailCamera&) = delete;

    // Finds the chase and battle controllers on camera 0, takes the key frame list from the
    // allocator and clears the state. False when the list cannot be had.
    bool Init(uint8_t allocatorId);
    void SetupBlock(const RAIL_BLOCK& block);
    // rail = railCode >> 4 (8 bits); 0 outside rail areas.
    void Update(uint32_t railCode, const varo::TVector3& leader, float dt);
    void Release();
    // Init has given it its key frame list (Release takes it back).
    bool IsStarted() const { return m_keyFrames != nullptr; }
    void CollectKeyFrames();
    varo::TVector3 SampleTrack(uint16_t track, float frame, bool flat) const;

    // The next update on a rail jumps onto it without blending in (the field asks for it after a
    // warp or a map entry); the request stays until an update on a rail takes it.
    void RequestRestart() { m_snap = true; }
    bool IsRestartPending() const { return m_snap; }
    // A map change puts the blend back to off: blend 0, no rail set up, no start view, no pending
    // snap. The next map's first rail then blends in from the camera's own view instead of going
    // on from the rail of the map left.
    void ResetBlend();

    float GetFrame() const { return m_frame; }
    float GetBlend() const { return m_blend; }
    bool IsClosed() const { return m_closed; }
    const RAIL_SETTING* GetSetting() const { return m_setting; }
    bool IsActiveTrackReversed() const { return m_activeTrack == m_track2 && m_hasTracks; }

private:
    void ClearRail();
    void ResetAll();
    bool SetUpRail(uint32_t rail, const varo::TVector3& leader, const varo::TVector3& ref, varo::CCamera& camera);
    void FindFrame(const varo::TVector3& leader);
    float CameraFollowRate() const;

    CCameraCtrlChase* m_chase = nullptr;
    CCameraCtrlBattle* m_battle = nullptr;
    RAIL_BLOCK m_block;
    const IRailAnimation* m_animation = nullptr;
    const RAIL_SETTING* m_setting = nullptr;
    uint16_t m_clip = 0;
    uint16_t m_activeTrack = 0;
    uint16_t m_interestTrack = 0;
    uint16_t m_track1 = 0;
    uint16_t m_track2 = 0;
    bool m_hasTracks = false;
    int32_t m_firstFrame = 0;
    int32_t m_lastFrame = 0;
    int32_t m_keyFrameCount = 0;
    uint16_t* m_keyFrames = nullptr;
    uint32_t m_capacity = kKeyFrameCapacity;
    uint8_t m_allocatorId = 0;
    bool m_closed = false;
    bool m_snap = false;
    float m_frame = 0.0f;
    float m_blend = 0.0f;
    float m_defaultFov = 0.0f;
    float m_startFov = 0.0f;
    varo::TVector3 m_startRef;
    varo::TVector3 m_startEye;
    float m_followRate = 1.0f;
    float m_lastFov = 0.0f;
    varo::TVector3 m_lastRef;
    varo::TVector3 m_lastEye;
    friend struct RailCameraPeek;  // read accessors only tests use
};

}  // namespace vesk
