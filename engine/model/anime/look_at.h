// gmdCLookAtComponent: turns a model's head, eyes or spine toward a target after the animation
// has posed it. Presets name up to 12 joints with their limits and shares of the turn; the
// component measures the target in the frame of a base bone, splits it into yaw and pitch,
// spreads both over the joints, smooths each joint toward its goal and adds the result to the
// bones' local rotations, then recomputes the world matrices from the first joint bone down.
// Presets cross-fade over a time. Joint angles are kept per joint slot (12); a cross-fade list
// never holds more than 12 entries, so no angle is written past the array.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"

namespace varo {

class gmdCObjModelComponent;
struct PropertyDesc;
struct PropertyDescTable;

// An angle wrapped into [-pi, pi] (values at -pi and below, or above pi, fold by whole turns).
float WrapLookAtAngle(float a);

class gmdCLookAtComponent
    : public TAddPropertyCreator<gmdCLookAtComponent,
                                 TObjectInterface<CModelObject, TComponent<gmdCLookAtComponent>>> {
public:
    static constexpr uint32_t kMaxJoints = 12;
    static constexpr uint32_t kCrossFadeJoints = 24;

    enum AXIS_TYPE : uint32_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };
    enum State : int32_t { kIdle = 0, kFollow = 1, kFollowUnlimited = 2, kReturnResume = 3, kReturnStop = 4 };

    struct LOOK_AT_JOINT_INFO {
        uint32_t boneNameCrc = 0;
        float limit_p = 0.0f;
        float limit_m = 0.0f;
        float weight_p = 0.0f;
        float weight_m = 0.0f;
        uint16_t idxBone = 0xFFFF;
        uint32_t axis_type = kAxisX;
        int8_t rot_type = 0;  // +-1: pitch joint; other: yaw joint; negative turns the other way

        bool IsPitch() const { return rot_type == 1 || rot_type == -1; }
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();
    };

    // Normaliser classes: the largest sums along one bone chain of weight_p of yaw joints, of
    // weight_p of pitch joints, of weight_m of yaw joints, of weight_m of pitch joints.
    struct ResLookAtInfo {
        float view_limit = 0.0f;
        float axis_speed = 1.0f;
        float axis_reset_speed = 1.0f;
        uint32_t LookAtBaseBoneCrc = 0;
        uint32_t resInfoNameCrc = 0;
        float normaliser[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        LOOK_AT_JOINT_INFO aJoint[kMaxJoints];
        uint16_t JointNum = 0;
        uint16_t baseBoneIndex = 0xFFFF;

        float Normaliser(const LOOK_AT_JOINT_INFO& joint, bool positive) const {
            return normaliser[(joint.IsPitch() ? 1 : 0) + (positive ? 0 : 2)];
        }
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();
    };

    struct Request {
        float duration = 0.0f;
        uint16_t target = 0;
        uint16_t source = 0;
        uint8_t active = 0;
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    gmdCLookAtComponent() = default;
    ~gmdCLookAtComponent() override;

    // Frees the presets the component made, then the base detach.
    void Detach() override;
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase04() override;

    // "SetupResInfoNum": `count` presets (once), the current one `current`.
    bool SetupPresets(uint32_t count, uint32_t current);
    int32_t FindPreset(uint32_t nameHash) const;
    LOOK_AT_JOINT_INFO* FindJoint(uint16_t preset, uint32_t boneHash, uint32_t axisType);
    bool ChangeRequestedPreset(uint32_t nameHash);
    bool StartCrossFade(uint32_t nameHash, float holdTime, float duration);
    void ReturnToRequestedPreset();
    void UseDefaultPreset();

    // The owner's game code: what to look at (a matrix-cache handle word, 0: nothing) and how.
    void SetTargetHandle(uint32_t handle) { m_targetHandle = handle; }
    void SetState(int32_t state) { m_state = state; }
    // Follow a matrix-cache point, or a fixed world position (no point); let go of the target
    // (a look-at that is turned returns to rest and stops, an idle one stays idle). `unlimited`
    // follows past the view limit.
    void FollowPoint(uint32_t handle, bool unlimited = false);
    void FollowPosition(const TVector3& position, bool unlimited = false);
    void ReleaseTarget();
    const TVector3& GetTargetPosition() const { return m_targetPosition; }
    uint32_t GetTargetHandle() const { return m_targetHandle; }
    // The hold pair: the hold time (counting down while a preset other than the requested one
    // is current; the requested one comes back when it runs out) and the hold length it was
    // last given. A game wait sets both; a reset gives both their defaults.
    void SetHoldTimes(float hold);
    void ResetHoldTimes();
    float GetHoldTime() const { return m_holdTime; }
    int32_t GetState() const { return m_state; }
    const LOOK_AT_JOINT_INFO* GetJoints() const { return m_pJoints; }
    uint16_t GetCurrentPreset() const { return m_currentPreset; }
    ResLookAtInfo* GetPresets() const { return m_ResInfo; }
    float GetCurrentViewLimit() const { return m_viewLimit; }
    bool IsInitialised() const { return m_initialised != 0; }

    // Presets given by the object description.
    ResLookAtInfo* m_ResInfo = nullptr;
    uint16_t m_ResInfoNum = 0;
    float m_rangeLimitRot = 0.17453292f;
    float m_default_view_limit = 0.0f;
    float m_default_axis_speed = 0.0f;
    float m_default_axis_reset_speed = 0.0f;
    uint32_t m_DefaultResCrc = 0;
    uint32_t m_jointInfoNum = kMaxJoints;
    // The hold pair a reset restores.
    float m_default_hold_time = -1.0f;
    float m_default_hold_length = -1.0f;

private:
    using Joint = LOOK_AT_JOINT_INFO;

    void ResolveJoints(ResLookAtInfo& preset);
    void TakePreset(uint16_t index);
    void UpdateState();
    void UpdateCrossFade(float step);
    void ComputeAngles(float frames);
    void ApplyJoints(gmdCObjModel& model);
    void RecomputeAll(gmdCObjModel& model);
    float Clamp(float angle, float lower, float upper) const;
    void FreePresets();

    gmdCObjModelComponent* m_pModelComponent = nullptr;
    Request m_requests[2];
    TVector3 m_ownerPosition;
    TVector3 m_basePosition;
    TVector3 m_targetPosition;
    float m_ownerYaw = 0.0f;
    int32_t m_state = kIdle;
    int32_t m_prevState = kIdle;
    float m_viewLimit = 0.0f;
    float m_axisSpeed = 1.0f;
    float m_axisResetSpeed = 1.0f;
    float m_jointAngles[kMaxJoints] = {};
    const LOOK_AT_JOINT_INFO* m_pJoints = nullptr;
    LOOK_AT_JOINT_INFO m_crossFadeJoints[kMaxJoints];  // the list in use during a cross-fade
    bool m_crossFadeNormalised = false;  // the list's weights are already normalised
    uint32_t m_targetHandle = 0;
    uint32_t m_baseHandle = 0;
    bool m_baseFound = false;
    bool m_haveBase = false;  // this frame's base matrix is the cached one of the base handle
    TMatrix34 m_baseMatrix{};
    float m_blendElapsed = 0.0f;
    float m_holdTime = -1.0f;
    float m_holdLength = -1.0f;
    uint32_t m_baseBoneHash = 0;
    uint16_t m_jointCount = 0;
    uint16_t m_baseBone = 0xFFFF;
    uint16_t m_firstJointBone = 0xFFFF;
    uint16_t m_currentPreset = 0;
    uint16_t m_requestedPreset = 0;
    uint8_t m_currentRequest = 0;
    uint8_t m_initialised = 0;
    uint8_t m_ownsPresets = 0;
    uint8_t m_presetArea = 0;
    friend struct gmdCLookAtComponentPeek;  // read accessors only tests use
};

}  // namespace varo
