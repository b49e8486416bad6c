// The particle set component and the monitoring interface. A particle set is played on an object
// by CParticleSetComponent (on the set's own object), which keeps the set resource, an optional
// private copy of its nodes, the colour received before the set loaded and the source object it
// follows. A source object carries an IParticleMonitoringComponent through which colour and tuning
// values reach the particles it watches; the interface's own operations do nothing, a monitor
// implements them.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CResParticleSet;
class gmdCAnimation;
struct PTL_NODE_DATA;

class IParticleMonitoringComponent : public TAddPropertyCreator<IParticleMonitoringComponent, CProperty> {
public:
    IParticleMonitoringComponent() = default;

    // The monitoring operations (empty here).
    virtual void SetColour(const float* rgba) { (void)rgba; }
    virtual void SetRateScale(float value) { (void)value; }
    virtual void SetLifeScale(float value) { (void)value; }
    virtual void SetGrowth(float value) { (void)value; }
    virtual void SetVisibilityOverride(uint8_t value) { (void)value; }
    virtual void SetUseSourceStepScale(uint8_t value) { (void)value; }

    uint32_t m_particleSetHandle = 0;  // the object of the particle set watched; 0: none
};

class CParticleSetComponent : public TAddPropertyCreator<CParticleSetComponent, TComponent<CParticleSetComponent>> {
public:
    static CComponentType* StaticComponentType();

    // Receives its object's messages; everything else starts empty, the colour white.
    CParticleSetComponent();
    ~CParticleSetComponent() override;

    // Drops the resource reference and frees the node copy.
    void Detach() override;
    // "setParticleColorCRC32" (argument: 4 floats): the colour of every node, through the node
    // copy once the set is loaded, else kept until it is.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The tint of every copied node (nothing without a copy).
    void SetTint(const float* rgba);
    // The private node copy, made once from the loaded set: each node owns its own allocated
    // keys. False when the set is not loaded or memory cannot be had (no copy then).
    bool MakeNodeCopy();

    CResParticleSet* m_pResource = nullptr;  // one reference held
    PTL_NODE_DATA* m_pNodeCopy = nullptr;  // private copy of the set's nodes, made when one must change
    uint32_t m_nodeCopyCount = 0;  // 0: no copy
    gmdCAnimation* m_pSourceAnimation = nullptr;  // found on first need
    TVector4 m_pendingColour{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_sourceHandle = 0;
    uint32_t m_sourceNameHash = 0;
    uint32_t m_motionCondition = 0;  // 0: any motion
    uint8_t m_flags = 0;  // bit 0 built, bit 1 node extras applied
    uint8_t m_stop = 0;
    uint8_t m_colourPending = 0;
    uint8_t m_nodeCopyArea = 0;

private:
    uint8_t CopyArea() const;
    void FreeNodeCopy();
};

}  // namespace varo
