// CCameraCtrlBattle: the camera of real-time battles in the field. It keeps the player and the
// current target group in view: a reference point on the line from the player toward the
// targets, a distance at which both fit a reduced horizontal and vertical view cone, a turn of
// the yaw when they cannot fit within the maximum distance, the stick within limits (and a
// margin beyond them), the eye kept above the player's feet, an ease toward that goal and the
// wall pushback. Pitch is the spherical one (positive: eye below the reference); the limit
// properties are elevations (positive: eye above), so pitches are compared with the negated
// limits. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/foundation/euler.h"

namespace vesk {

// An upright cylinder: position is (x, bottom y, z).
struct CAMERA_CYLINDER {
    varo::TVector3 position;
    float radius = 0.0f;
    float height = 0.0f;
    bool valid = false;
};

class CCameraCtrlBattle : public varo::TAddPropertyCreator<CCameraCtrlBattle, varo::CCameraCtrl> {
public:
    CCameraCtrlBattle();

    VARO_PROPERTY_TABLE_DECLARE();

    // "EnableUserControl" (word 0: on; no words: answered only) is answered here.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;
    // Re-arms the reset; `a` also places the camera on the goal at the next update.
    void OnRecalcCamera(varo::CCamera& camera, bool a, bool b) override;

    void SetTarget(const CAMERA_CYLINDER& c1);
    void SetTargets2(const CAMERA_CYLINDER& c1, const CAMERA_CYLINDER& c2);
    void SetTargets3(const CAMERA_CYLINDER& c1, const CAMERA_CYLINDER& c2, const CAMERA_CYLINDER& c3);
    void SetPlayer(const CAMERA_CYLINDER& player) { m_player = player; }
    // The battle area's camera block: lengths, reference height and the elevation limits in
    // degrees (converted and wrapped).
    void ApplyAreaCamera(float minLength, float maxLength, float refOffsetY, float rotMinXDeg, float rotMaxXDeg);
    // The elevation limits in radians, each wrapped into (-pi, pi] (pi stays pi, -pi becomes pi).
    void SetWrappedYawPitch(float lower, float upper);
    // The script's distance range and look-at settings.
    void SetRefLength(float minLength, float maxLength) {
        m_fMinLength = minLength;
        m_fMaxLength = maxLength;
    }
    void SetRefOffsetY(float offsetY) { m_fRefOffsetY = offsetY; }
    void SetRefPoint(float rate, float maxLength) {
        m_fRefPointRate = rate;
        m_fRefPointMaxLength = maxLength;
    }
    float GetRotMinX() const { return m_fRotMinX; }
    float GetRotMaxX() const { return m_fRotMaxX; }
    // Used instead of m_fInterpRate while above 0.
    void SetInterpRateOverride(float rate) { m_interpOverride = rate; }
    void SetUserControl(bool on) { m_userControl = on; }
    // The word of the battle's camera event this camera runs under (0: none); the victory's start
    // zeroes it together with the battle manager's camera event.
    void SetEventWord(uint32_t word) { m_eventWord = word; }

    const CAMERA_CYLINDER& GetPlayer() const { return m_player; }
    const varo::TVector3& GetTargetPos() const { return m_vTargetPos; }
    float GetTargetLength() const { return m_fTargetLength; }
    varo::SphericalCoord GetGoal() const { return {m_fNowLength, m_fNowRotY, m_fNowRotX}; }
    float GetMargin() const { return m_margin; }
    float GetInterpRate() const { return m_fInterpRate; }
    float GetEffectiveRotMinX() const { return m_effectiveRotMinX; }
    bool HasUserControl() const { return m_userControl; }

    // The merge of a cylinder into the merged volume (`bottomIsCentre`: m's position holds its
    // centre rather than its bottom).
    static void MergeCylinder(CAMERA_CYLINDER& m, const CAMERA_CYLINDER& n, bool bottomIsCentre);

private:
    void MergeTargets();
    varo::TVector3 PlayerCentre() const;

    uint32_t m_eventWord = 0;
    varo::TVector3 m_vCharaPos;
    varo::TVector3 m_vTargetPos{0.0f, 0.0f, 1.0f};
    varo::TVector3 m_targetDir;
    float m_fTargetLength = 1.0f;
    float m_fNowLength = 2.0f;
    float m_fNowRotY = 0.0f;
    float m_fNowRotX = -0.0872665f;
    CAMERA_CYLINDER m_player;
    CAMERA_CYLINDER m_merged;
    CAMERA_CYLINDER m_targets[3];
    float m_fMinLength = 2.0f;
    float m_fMaxLength = 5.0f;
    float m_fInterpRate = 0.3f;
    float m_interpOverride = 0.0f;
    float m_fRefInterpScale = 1.0f;
    float m_fRotInterpScale = 1.0f;
    float m_fRefOffsetY = 0.6f;
    float m_fRefPointRate = 0.2f;
    float m_fRefPointMaxLength = 2.2f;
    float m_fRotDefaultX = 0.1396263f;
    float m_fRotMinX = -0.4363323f;
    float m_fRotMaxX = 0.5235988f;
    float m_effectiveRotMinX = 0.0872665f;
    float m_fRotSpeedX = 1.5707964f;
    float m_fRotSpeedY = 0.7853982f;
    float m_fMarginRotMinX = 0.0f;
    float m_fMarginRotMaxX = 0.5235988f;
    float m_margin = 0.0f;
    float m_overshoot = 0.0f;
    bool m_bVerticalCorrect = true;
    bool m_bRotMinXAutoCalc = true;
    bool m_bRefLenAutoCalc = true;
    bool m_bRefHeightAutoCalc = true;
    float m_fRefAutoMinRotX = -0.5235988f;
    varo::TVector3 m_charaEnableRate{0.1f, 0.4f, 1.0f};
    float m_underTargetChaseRate = 1.0f;
    float m_fFollowFrameScaleX = 0.6f;
    float m_fFollowFrameScaleUpY = 0.9f;
    float m_fFollowFrameScaleDownY = 0.7f;
    bool m_bIsReverseUD = false;
    bool m_bIsReverseLR = false;
    bool m_bIsReset = true;
    bool m_placeAtOnce = false;
    bool m_userControl = false;
    friend struct CameraCtrlBattlePeek;  // read accessors only tests use
};

bool CompleteCameraCtrlBattleClass();

}  // namespace vesk
