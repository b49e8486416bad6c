// The particle set component, the monitor and the particle timer. A particle set is played on an
// object by CParticleSetComponent (on the set's own object), which keeps the set resource, an
// optional private copy of its nodes, the colour received before the set loaded and the source
// object it follows, and makes one child particle object per node as the source's motions allow.
// A source object carries a monitor through which motion changes, colour and tuning values reach
// the particles it watches (the interface's own operations do nothing; CParticleMonitoringComponent
// implements them). A timer on a particle object fires its callback once its time has run out.
// CResParticleLifeTimeSyncProperty keeps a set referenced for as long as its pre-built object lives.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CResParticleSet;
class CObject;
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

// The named events of the particle objects and sets that exist only as numbers.
inline constexpr uint32_t kParticleDeleteEvent = 0x7A281023u;  // delete the object
inline constexpr uint32_t kParticleRebuildEvent = 0x0D6C5F52u;  // a set makes its particle objects again

class CParticleMonitoringComponent final
    : public TAddPropertyCreator<CParticleMonitoringComponent, IParticleMonitoringComponent> {
public:
    static constexpr const char* kClassName = "CParticleMonitoringComponent";
    CParticleMonitoringComponent();

    // "gmdCObjectOnMotion" (first argument the motion hash): the watched set builds and arms its
    // timers for the motion (handled even without a set). "SetupResObj": the set object is told
    // "onParticleEffect" with its own handle. Nothing else is handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void SetColour(const float* rgba) override;
    void SetRateScale(float value) override;
    void SetLifeScale(float value) override;
    void SetGrowth(float value) override;
    void SetVisibilityOverride(uint8_t value) override;
    void SetUseSourceStepScale(uint8_t value) override;
    // The owner model's colour to the set (when the set object exists).
    void ApplyOwnerColour();
    // Deletes the set object (when it exists) and forgets it.
    void DeleteParticleSet();
};

// The object's monitor, added when it has none; null without an object or memory.
CParticleMonitoringComponent* AddParticleMonitor(CObject* object);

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
    // Takes the source and one reference on the set. A loaded set is built at once when asked,
    // else only marked built (a later motion change builds its nodes).
    void Setup(CResParticleSet* resource, uint32_t sourceHandle, bool buildNow);
    // The particle objects of the nodes that the source's motions allow and that have none yet.
    void Build();
    // New particle objects start stopped, and every particle object is asked to stop.
    void StopEmission();
    // Timers of the node motion pairs that name the motion, on the particle objects.
    void ArmTimers(uint32_t motionHash);
    // Builds once the set loads; deletes the object once the source and every child are gone.
    void UpdatePhase02() override;
    // The node the particle objects of index i draw from: the copy's, else the set's.
    const PTL_NODE_DATA* GetNodeForIndex(uint32_t index) const;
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
    void ApplyNodeExtras();
    bool NodeAllowed(const PTL_NODE_DATA& node, uint32_t currentMotion) const;
    void BuildNode(CObject* source, uint32_t index);
};

// Fires its callback with its owner once its time has run down by the frame times.
class CPtlTimerComponent final
    : public TAddPropertyCreator<CPtlTimerComponent, TComponent<CPtlTimerComponent>> {
public:
    static CComponentType* StaticComponentType();
    void UpdatePhase02() override { Step(GetDeltaTime()); }
    // Nothing for a time step of 0 or less. While the time is 0 or more it runs down; when it
    // reaches 0 or less the callback runs (a time landing on exactly 0 fires once more).
    void Step(float frameTime);

    void (*m_callback)(CObject* owner) = nullptr;
    float m_time = 0.0f;
};

// Holds one reference on the particle set named by its key until it is detached.
class CResParticleLifeTimeSyncProperty final
    : public TAddPropertyCreator<CResParticleLifeTimeSyncProperty, CProperty> {
public:
    void Detach() override;
    uint32_t m_resourceKey = 0;
};

}  // namespace varo
