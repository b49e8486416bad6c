// gmdCObjModelIK: foot IK of a character model. Each frame it probes the ground under every chain's
// tip (a leg's foot), lowers and tilts the base (pelvis) so that the feet can reach, bends each
// chain towards its target with a cyclic-coordinate-descent solver that keeps per-joint Euler
// limits, turns the tip to the ground normal, copies chain rotations to linked bones and blends
// all of it in and out. It also tracks a planted foot's drift so that the character's movement
// can keep that foot in place and turn about it (GetPivotFootPosition).
//
// Threads: the phase-0x4 update, the set-up, a reset and the pivot query run on the main thread;
// only the solve runs on the "gmdCObjModelIkJob" workers, between BeginIkJobs and EndIkJobs, and
// it reads and writes only this component, its model and the physics scene (read queries).
// Invariant: every array index is below the count that was allocated for it; counts written by
// data are clamped to those, the chain count to the 32 bits of the chain masks.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"

namespace varo {
class CComponentType;
class CResSkeleton;
class gmdCObjModel;
class gmdCObjModelComponent;
}  // namespace varo

namespace vesk {

// The solver state of one model: the configuration records as data gives them and the work the
// solve keeps from frame to frame.
class CModelIK {
public:
    static constexpr uint32_t kMaxChains = 32;  // chains are the bits of 32-bit masks

    // One chain (a leg): joints jointIdx .. jointIdx + jointNum - 1 of the joint array, root
    // first, tip (foot) last.
    struct RES_JOINT_LIST {
        uint32_t nameCrc = 0;
        uint16_t jointIdx = 0xFFFF;
        uint16_t jointNum = 0;
        float footWidth = 0.05f;  // probe radius; not above 0: a thin ray
        float baseLocalHeight = -1.0f;  // tip height when standing; negative: its bind height + offset
        float baseMaxHeight = -1.0f;  // top of the probe; negative: the chain root's height

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };

    // One joint: its bone and Euler limits (radians, x = atan2(m21, m22), y = asin(-m20),
    // z = atan2(m10, m00) of its rotation relative to the bind pose).
    struct RES_JOINT {
        enum TYPE : uint8_t {
            kTypeRotated = 0,  // every value but 1 behaves alike
            kTypeFixed = 1,  // never turned by the solver nor by the foot alignment
        };
        uint32_t boneName = 0;
        uint8_t type = kTypeRotated;
        float angleMin[3] = {};
        float angleMax[3] = {};

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };

    // Per joint: the IK rotation (applied after the animated local rotation), last frame's, and
    // the bone and its parent.
    struct JOINT_WORK {
        varo::TVector4 delta{0.0f, 0.0f, 0.0f, 1.0f};
        varo::TVector4 prevDelta{0.0f, 0.0f, 0.0f, 1.0f};
        uint16_t bone = 0xFFFF;
        uint16_t parent = 0xFFFF;
    };

    // Per chain: the probe start (world), its last value, the start of the last ground query, the
    // probe hit (world), the tip target in the object's space (w 1 while the chain has one), the
    // ground normal (world) and the tip's position after the last solve (model space).
    struct CHAIN_WORK {
        varo::TVector4 probeStart{0.0f, 0.0f, 0.0f, 0.0f};
        varo::TVector4 prevProbeStart{0.0f, 0.0f, 0.0f, 0.0f};
        varo::TVector4 lastProbe{0.0f, 0.0f, 0.0f, 0.0f};
        varo::TVector4 probeHit{0.0f, 0.0f, 0.0f, 0.0f};
        varo::TVector4 target{0.0f, 0.0f, 0.0f, 0.0f};
        varo::TVector4 normal{0.0f, 1.0f, 0.0f, 0.0f};
        varo::TVector4 solvedTip{0.0f, 0.0f, 0.0f, 0.0f};
        uint8_t probed = 0;  // the probe start was ever set (the moved test needs a last value)
        uint8_t hasNormal = 0;
    };

    // The solver's per-joint scratch: the chain's matrices (model space) and poses of this solve.
    struct JOINT_SCRATCH {
        varo::TMatrix34 world{};
        varo::TVector4 animRotation{0.0f, 0.0f, 0.0f, 1.0f};
        varo::TVector4 bindRotation{0.0f, 0.0f, 0.0f, 1.0f};
        varo::TVector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
        varo::TVector4 translation{0.0f, 0.0f, 0.0f, 0.0f};
        float lo[3] = {};
        float hi[3] = {};
    };

    JOINT_WORK* m_pJointWork = nullptr;
    CHAIN_WORK* m_pChainWork = nullptr;
    JOINT_SCRATCH* m_pScratch = nullptr;
    uint16_t m_workJoints = 0;
    uint16_t m_workChains = 0;
    uint8_t m_workArea = 0;
};

class gmdCObjModelIK final
    : public varo::TAddPropertyCreator<
          gmdCObjModelIK, varo::TObjectInterface<varo::CModelObject, varo::TComponent<gmdCObjModelIK>>> {
public:
    using RES_JOINT_LIST = CModelIK::RES_JOINT_LIST;
    using RES_JOINT = CModelIK::RES_JOINT;

    // A bone that copies a joint's IK rotation.
    struct LINK_POSE {
        uint32_t boneName = 0;
        uint16_t boneIdx = 0;  // resolved; the bone count when missing or unused
        uint16_t jointIdx = 0;  // source joint in the joint array
        float rate = 1.0f;  // share of the joint's rotation; not above 0 disables the entry

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };

    static constexpr uint32_t kAllChainsName = 0xFFFFFFFFu;  // stands for "ALL" after hashing

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    gmdCObjModelIK() = default;
    ~gmdCObjModelIK() override;
    gmdCObjModelIK(const gmdCObjModelIK&) = delete;
    gmdCObjModelIK& operator=(const gmdCObjModelIK&) = delete;

    // Frees the arrays the component allocated, then the component's detach.
    void Detach() override;
    // "ResetIK": the next update clears every IK rotation, the base rotation and offset, and the
    // next solve snaps (rates 1). Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Joins the type and installs the job callbacks (BeginIkJobs, EndIkJobs) on it.
    void Register() override;
    // Set-up when needed, the reset request, the object's matrix taken, and the component queued
    // for the solve (solved here when the queue refuses it).
    void UpdatePhase04() override;

    // ---- configuration ("SetupJointNum") ----
    // Allocates the three configuration arrays (nothing when they exist) from the owner's memory
    // area: chains at their defaults, joints and link poses zeroed (link rates 1.0). The chain
    // count is clamped to 32. False when they exist, a count is 0 (chains, joints) or no memory.
    bool SetupJointNum(uint32_t chains, uint32_t joints, uint32_t links);
    // Counts written from data, clamped to what was allocated (chains also to 32).
    void SetJointListNum(uint32_t count);
    void SetJointNum(uint32_t count);
    void SetLinkPoseNum(uint32_t count);
    uint16_t GetJointCapacity() const { return m_jointCapacity; }
    uint16_t GetLinkPoseCapacity() const { return m_linkPoseCapacity; }

    // ---- what the action player and the motion events write ----
    // Every chain automatic (the mask of all chains) or none.
    void SetAllChainsAutomatic(bool automatic);
    bool IsChainAutomatic(uint32_t chain) const { return chain < 32 && (m_autoJointListFlag >> chain & 1u) != 0; }
    bool IsChainForced(uint32_t chain) const { return chain < 32 && (m_forceJointListFlag >> chain & 1u) != 0; }
    // "OnEventIkRate": the chain named `nameHash` (every chain for the hash of "ALL") gets the
    // configured rate, leaves the automatic mask and is forced or not. False when no chain has
    // the name.
    bool SetChainIkRate(uint32_t nameHash, float rate, bool forced);
    // By chain index (below the chain count; the rate arrays exist after the work set-up).
    float GetChainRate(uint32_t chain) const;
    float GetChainNowRate(uint32_t chain) const;
    void SetChainRate(uint32_t chain, float rate);
    void SetChainNowRate(uint32_t chain, float rate);
    // The base rotation asked for from outside while ground tilting is off (consumed by the next
    // solve).
    void SetPendingBaseRotation(const varo::TVector4& rotation) { m_pendingBaseRotation = rotation; }

    // The character's position corrected by the planted foot (main thread, outside the job
    // window). Position = the object's position; only with exactly two chains and exactly one
    // used, not disabled foot: plus m_constraintFootRate times the foot's drift and, for a yaw
    // delta other than 0, turned by it about the pivot near that foot. Answers whether the pivot
    // foot was used.
    bool GetPivotFootPosition(varo::TVector3* outPosition, float yawDelta) const;

    // ---- the job protocol (type callbacks of phase 0x4) ----
    // Installs SolveIkJob on the queue and opens it for the frame.
    static bool BeginIkJobs(varo::CComponentType* type, uint32_t phase);
    // Closes the queue and waits for every queued solve (the main thread works through what is
    // left, whatever the running flag says), then finishes each solved component.
    static void EndIkJobs(varo::CComponentType* type, uint32_t phase);
    // The queue's item callback.
    static void SolveIkJob(void* item, uint32_t pass);

    // One solve of this component (UpdateBaseTilt, ProbeFeet, SolveChains, link poses, drift);
    // run by a worker or inline.
    void SolveIk();
    // After the solve, on the main thread: the object hears that its pose changed.
    void FinishSolve();

    bool IsWorkReady() const { return m_ik.m_pJointWork != nullptr; }
    const CModelIK& GetSolver() const { return m_ik; }
    const varo::TVector4& GetBaseRotation() const { return m_baseRotation; }
    const varo::TVector3& GetPivotDrift() const { return m_pivotDrift; }
    uint32_t GetProbeCount() const { return m_probeCount; }

    // ---- properties (their names are those of the table) ----
    RES_JOINT_LIST* m_pResJointList = nullptr;
    RES_JOINT* m_pResJoint = nullptr;
    LINK_POSE* m_pLinkPose = nullptr;
    uint16_t m_jointListNum = 0;
    uint16_t m_jointNum = 0;
    uint16_t m_linkPoseNum = 0;
    varo::TVector3 m_baseOffset{0.0f, 0.0f, 0.0f};  // y: the smoothed base height
    uint32_t m_baseBoneName = 0;
    uint16_t m_baseBoneIdx = 0;
    uint16_t m_calcNum = 4;
    float m_interpRate = 0.3f;
    uint32_t m_enableCalcFlag = 0;  // chains whose IK rotation is still applied
    float m_rootForceRotRate = 0.2f;
    float m_pivotFootRate = 0.8f;
    float m_constraintFootRate = 0.8f;
    bool m_checkPrevLength = true;
    bool m_canRotByPivotFoot = false;  // the character turns about its planted foot
    uint32_t m_enableJointListFlag = 0;  // chains whose bones form a parent chain
    float m_baseOffsetInterpRate = 0.1f;
    float m_baseRotateRate = 0.0f;
    float m_baseHeightOffset = 0.0f;
    float* m_jointListNowRate = nullptr;
    float* m_jointListRate = nullptr;
    float m_ikRate = 1.0f;  // overall weight, written by the action player
    uint8_t m_ikFilterNo = 0;  // 0: ground filter bit 8, else bit 128
    bool m_enableBaseOffset = true;
    bool m_forceDisableBaseOffset = false;

    // ---- further state ----
    uint32_t m_autoJointListFlag = 0xFFFFFFFFu;  // automatic chains (written by the action player)
    uint32_t m_forceJointListFlag = 0;  // forced chains
    uint32_t m_disableJointListFlag = 0;  // chains that keep their stored target (none unless set)
    uint32_t m_stillAlignJointListFlag = 0;  // disabled chains still turned to the ground normal
    bool m_pivotFootActive = true;  // set each frame by the action player

private:
    bool SetupWork();
    void FreeConfiguration();
    void FreeWork();
    uint8_t ArrayArea() const;
    void UpdateBaseTilt(float dt60);
    uint32_t ProbeFeet(float dt60);
    bool SolveChains(uint32_t mask, float dt60, uint32_t noAlign);
    void ApplyChainResults(uint32_t solved, float dt60);
    void ApplyLinkPoses();
    uint32_t AllChainsMask() const { return m_jointListNum >= 32 ? 0xFFFFFFFFu : (1u << m_jointListNum) - 1u; }

    CModelIK m_ik;
    uint16_t m_jointListCapacity = 0;
    uint16_t m_jointCapacity = 0;
    uint16_t m_linkPoseCapacity = 0;
    uint8_t m_configArea = 0;
    bool m_ownsArrays = false;
    float* m_pRateBlock = nullptr;  // both rate arrays, one block of the work area
    varo::TVector3 m_position{0.0f, 0.0f, 0.0f};  // the object's at the last update
    varo::TMatrix34 m_objectMatrix{};  // the object's world matrix at the last update
    varo::TVector4 m_pendingBaseRotation{0.0f, 0.0f, 0.0f, 1.0f};
    varo::TVector4 m_baseRotation{0.0f, 0.0f, 0.0f, 1.0f};
    varo::TVector3 m_pivotDrift{0.0f, 0.0f, 0.0f};  // y stays 0
    uint32_t m_usedFeet = 0;
    uint32_t m_prevUsedFeet = 0;
    uint32_t m_plantedFeet = 0;
    uint32_t m_prevPlantedFeet = 0;
    float m_solveDt = 0.0f;
    uint32_t m_probeCount = 0;  // ground queries cast (a statistic)
    varo::gmdCObjModelComponent* m_pModelComponent = nullptr;
    uint8_t m_resetRequest = 0;
    uint8_t m_snapRequest = 0;
    uint8_t m_poseChanged = 0;  // the last solve wrote the pose
    uint8_t m_queued = 0;  // handed to the queue this frame
    friend struct gmdCObjModelIKPeek;  // read accessors only tests use
};

// The object's IK component, or null.
gmdCObjModelIK* FindModelIK(varo::CObject* object);
// Gives the class its creator (start-up; tests may call it).
bool CompleteModelIKClass();

}  // namespace vesk
