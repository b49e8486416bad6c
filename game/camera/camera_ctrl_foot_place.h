// CCameraCtrlFootPlace: films the party leader on a map laid out around the world origin:
// normally from far outside the ring looking in at the vertical axis; in the world's foot-place
// mode with the leader above 1 unit, from just outside the leader looking one unit ahead of it,
// raised or lowered by the vertical camera stick. It eases by the frame loop's frame time, so the
// camera's step scale does not change its speed. Main thread.
#pragma once

#include "engine/camera/camera_ctrl.h"

namespace vesk {

class CCameraCtrlFootPlace : public varo::TAddPropertyCreator<CCameraCtrlFootPlace, varo::CCameraCtrl> {
public:
    static constexpr float kDefaultHeight = 3.0f;

    CCameraCtrlFootPlace() { Reset(); }

    void Update(varo::CCamera& camera) override;

    // Current eye and reference from the camera (0 when not attached), goals 0, not taken, height
    // offset 3, the reverse option read.
    void Reset();
    void StickHeight(float dt);
    // The goals from the leader's place; nothing when there is no leader or world, or when the
    // leader stands exactly at the origin (no direction out of the ring). Until a goal exists
    // the camera holds where it is rather than flying to the origin.
    void UpdateGoal();


private:
    friend struct CameraCtrlFootPlacePeek;  // read accessors only tests use

    varo::TVector3 m_currentEye;
    varo::TVector3 m_currentRef;
    varo::TVector3 m_goalEye;
    varo::TVector3 m_goalRef;
    bool m_taken = false;
    bool m_goalValid = false;  // a goal was computed since the reset (none: the camera holds)
    float m_heightOffset = kDefaultHeight;
    bool m_reversed = false;
};

bool CompleteCameraCtrlFootPlaceClass();

}  // namespace vesk
