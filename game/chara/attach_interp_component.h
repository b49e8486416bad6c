// CAttachInterpComponent: sits on the model object of a field object and makes that object trail
// a node of another object. SetAttachTarget names the node, starts the followed world position
// and rotation on the node's current ones and resets the range and rate in use to the base
// values (a record's positive values become the new bases). The per-frame trail that reads these
// members belongs to the character movement code. Main thread.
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

class CAttachInterpComponent
    : public varo::TAddPropertyCreator<CAttachInterpComponent, varo::TComponent<CAttachInterpComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    CAttachInterpComponent() = default;

    VARO_PROPERTY_TABLE_DECLARE();

    // Always true.
    static bool SetAttachTarget(CAttachInterpComponent* component, const ATTACH_TARGET_INFO& info);

    uint32_t GetTargetHandle() const { return m_targetHandle; }
    void SetTargetHandle(uint32_t handle) { m_targetHandle = handle; }
    uint32_t GetTargetObject() const { return m_targetObject; }
    uint32_t GetTargetNode() const { return m_targetNode; }
    const varo::TVector3& GetFollowedPosition() const { return m_followedPosition; }
    const varo::TVector4& GetFollowedRotation() const { return m_followedRotation; }
    float GetBaseMaxRange() const { return m_baseMaxRange; }
    float GetBaseInterpRate() const { return m_baseInterpRate; }
    float GetNowMaxRange() const { return m_nowMaxRange; }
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
};

bool CompleteAttachInterpComponentClass();

}  // namespace vesk
