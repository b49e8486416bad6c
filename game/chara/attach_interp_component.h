// CAttachInterpComponent: sits on the model object of a field object and makes that object trail
// a node of another object. SetAttachTarget names the node, starts the followed world position
// and rotation on the node's current ones and resets the range and rate in use to the base
// values (a record's positive values become the new bases). Each frame (phase 0x4) the followed
// position and rotation chase the node's with a lag that does not depend on the frame rate, the
// position never further than the range in force from the node; the owner's local position and
// rotation are written relative to the node. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"

namespace vesk {

// What the field scene's attachment step passes: the followed object's and node's name hashes
// (node 0: the object's root) and optional new base values (taken only when above 0).
struct ATTACH_TARGET_INFO {
    uint32_t objectNameCrc = 0;
    uint32_t nodeNameCrc = 0;
    float maxRange = 0.0f;
    float interpRate = 0.0f;
};

// Builder flag B bit 7: a character that is attached gets this component.
inline constexpr uint8_t kMapObjectBuildBAttachInterp = 0x80;

class CAttachInterpComponent
    : public varo::TAddPropertyCreator<CAttachInterpComponent, varo::TComponent<CAttachInterpComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    CAttachInterpComponent() = default;

    VARO_PROPERTY_TABLE_DECLARE();

    void UpdatePhase04() override;

    // The attachment to `nodeName` of `targetObject`: the followed place and rotation start on the
    // node's, positive base values replace the bases and the values in force return to the bases.
    // Always true.
    static bool Attach(CAttachInterpComponent* component, uint32_t targetObject, uint32_t nodeName,
                       float baseMaxRange, float baseInterpRate);
    // The field scene's form of Attach: the same, from its attachment record.
    static bool SetAttachTarget(CAttachInterpComponent* component, const ATTACH_TARGET_INFO& info);

    uint32_t GetTargetHandle() const { return m_targetHandle; }
    void SetTargetHandle(uint32_t handle) { m_targetHandle = handle; }
    const varo::TVector3& GetFollowedPosition() const { return m_followedPosition; }
    float GetBaseInterpRate() const { return m_baseInterpRate; }
    float GetInterpRate() const { return m_interpRate; }
    void SetNowMaxRange(float range) { m_nowMaxRange = range; }
    void SetInterpRate(float rate) { m_interpRate = rate; }

private:
    uint32_t m_targetHandle = 0;
    uint32_t m_targetObject = 0;
    uint32_t m_targetNode = 0;
    varo::TVector3 m_followedPosition;
    varo::TVector4 m_followedRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float m_baseMaxRange = 0.0f;
    float m_baseInterpRate = 0.0f;
    float m_nowMaxRange = 0.0f;
    float m_interpRate = 0.0f;
    friend struct AttachInterpComponentPeek;  // read accessors only tests use
};

bool CompleteAttachInterpComponentClass();

// One frame of the trail: f = 1 - (1 - rate)^(dt * 60); the position moves the share f toward
// the node and is then pulled onto the sphere of `maxRange` round it when further; the rotation
// slerps by f toward the node's.
void StepAttachInterp(varo::TVector3* position, varo::TVector4* rotation, const varo::TVector3& node,
                      const varo::TVector4& nodeRotation, float rate, float maxRange, float dt);

// The object's attach component, or null.
CAttachInterpComponent* FindAttachInterpComponent(varo::CObject* object);
// The object's attach component, made by class name when absent; null when it cannot be.
CAttachInterpComponent* FindOrAddAttachInterpComponent(varo::CObject* object);

}  // namespace vesk
