// CCharaMoveNAnimComp: carries its character along the path of one node of a motion (a rail
// authored as animation). Each update moves the path's progress on and blends the owner's
// position and yaw toward the node sampled there; at the path's end it finishes. A component
// waits disabled from its registration until a setup and a start enable it. The path's motion is
// held by the caller for as long as the component follows it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
class CResAnime;
}  // namespace varo

namespace vesk {

// What a path is set up from. The matrices are copied when given.
struct CharaMoveNAnimSetup {
    const varo::CResAnime* motion = nullptr;  // the animation holding the path
    uint32_t trackId = 0;  // name hash of the motion in it
    uint32_t nodeHash = 0;  // name hash of the node whose path is followed
    const varo::TMatrix34* localOffset = nullptr;
    const varo::TMatrix34* baseWorld = nullptr;
    float progressSpeed = 0.0f;  // progress per second
};

class CCharaMoveNAnimComp
    : public varo::TAddPropertyCreator<CCharaMoveNAnimComp, varo::TComponent<CCharaMoveNAnimComp>> {
public:
    static constexpr float kDefaultBlendRate = 0.3f;

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CCharaMoveNAnimComp"; }

    // Joins the type, then finishes: a new component waits disabled for its setup.
    void Register() override;
    void UpdatePhase01() override;

    void Setup(const CharaMoveNAnimSetup& setup);
    // The node's world transform at `frame`: node transform, then the local offset, then the base
    // world matrix. False (nothing written) while no path is ready.
    bool SampleNode(varo::TVector3& position, varo::TVector4& rotation, float frame,
                    varo::TMatrix34* matrix = nullptr) const;
    bool SampleAt(varo::TVector3& position, varo::TVector4& rotation, float progress,
                  varo::TMatrix34* matrix = nullptr) const;
    // The progress of the path point nearest to the owner (0 without a path or an owner).
    float FindNearestProgress() const;
    // Stores the nearest progress and enables the component.
    void StartFromNearest();
    // Disables the component and gives the owner's IK its identity root rotation.
    void Finish();
    void ClearProgress() { m_progress = 0.0f; }

    // True while a motion is bound whose track and node the path can be sampled from.
    bool IsPathReady() const;
    const varo::CResAnime* GetMotion() const { return m_pMotion; }
    float GetProgress() const { return m_progress; }
    void SetProgress(float progress) { m_progress = progress; }
    float GetProgressSpeed() const { return m_progressSpeed; }
    void SetProgressSpeed(float speed) { m_progressSpeed = speed; }
    void SetBlendRate(float rate) { m_blendRate = rate; }
    uint32_t GetStartFrame() const { return m_startFrame; }
    const varo::TMatrix34& GetBaseWorld() const { return m_baseWorld; }

private:
    // The node's track within the bound motion (its track count when it has none).
    uint32_t FindNodeTrack() const;

    const varo::CResAnime* m_pMotion = nullptr;
    uint16_t m_nodeIndex = 0;
    uint16_t m_trackIndex = 0;
    varo::TMatrix34 m_localOffset = MakeIdentity();
    varo::TMatrix34 m_baseWorld = MakeIdentity();
    float m_progress = 0.0f;
    float m_progressSpeed = 0.0f;
    float m_blendRate = kDefaultBlendRate;  // per 1/60 s
    uint32_t m_frameCount = 0;
    uint32_t m_startFrame = 0;

    static varo::TMatrix34 MakeIdentity() {
        varo::TMatrix34 m;
        m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
        return m;
    }
    friend struct CharaMoveNAnimCompPeek;  // read accessors only tests use
};

// The owner's component, or null.
CCharaMoveNAnimComp* FindCharaMoveNAnimComp(varo::CObject* object);

// Where the path hands the root rotation to the owner's IK: the pending base rotation its next
// solve takes (nothing without an IK component).
void SetCharaIkRootRotation(varo::CObject* owner, const varo::TVector4& rotation);

}  // namespace vesk
