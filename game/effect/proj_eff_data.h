// The data sides of projected effects. CProjEffData is the property an effect object carries to
// say how it is projected onto the scene: the height window the projection shows in (widened on
// slopes with "isSlant") and the 8-float shader block made from it, bound at uniform slot 12 when
// its object's model or particles draw. Every attached one joins one list for the projection
// frame to walk; one on a pre-built effect (tag bit 0x2) stays unregistered.
// CProjEffManager holds the manager's tuning values (footprint size, depth bias, the ground bits
// that take footprints), published as a global parameter set. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"

namespace vesk {

class CProjEffData : public varo::TAddPropertyCreator<CProjEffData, varo::CProperty> {
public:
    // Type 0 is projected (and may follow slopes), type 1 draws with the height window without
    // counting as a projection; higher types take no part.
    enum PROJ_EFF_TYPE : uint8_t { kScreenSpace = 0, kScreenSpaceSecond = 1 };
    static constexpr uint32_t kPreBuiltTag = 0x2;
    static constexpr uint32_t kBlockSlot = 12;
    static constexpr uint32_t kSlantRayFilter = 0x101;

    VARO_PROPERTY_TABLE_DECLARE();
    CProjEffData() { m_receivesMessages = 1; }
    ~CProjEffData() override { Unlink(); }
    // Joins the list (enabled unless the owner is a pre-built effect).
    void Register() override;
    // Leaves the list and forgets the owner.
    void Detach() override;
    // "gmdCObjectOnRender" and "particleObjOnRender": types 0 and 1 bind the shader block at slot
    // 12 of the vertex and pixel stages. Answered for every type.
    bool OnQuery(const uint32_t* hashBlock, void* argument, int32_t count) override;
    // "onParticleEffect" (an object handle): the particle object, unless pre-built, gets this
    // data's six properties (its own property added when missing). Left unhandled for the
    // others that listen.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // One frame of slope following (type 0 with "isSlant"): a ray down from above the owner
    // gives the ground's slope, and the factor blends towards it over "slantApplyDelayTime".
    void UpdateSlant(float dt);
    // The slope the ray found (d = the up component of the unit normal), as UpdateSlant applies
    // it; exposed for callers that have their own ground query.
    void ApplySlope(float upDot);
    // The shader block of this frame (types 0 and 1).
    void UpdateParams();
    // The window's four block values: a.x, 1 / (a.y - a.x), 1 / (a.z - a.w), a.w.
    void GetParams(float out[4]) const;
    // Whether the owner can be seen by the projection: a sphere around its model's bounds
    // against the light-space matrix (orthographic, clip space [-1, 1] on x and y). An owner
    // without a model is visible.
    bool IsVisible(const varo::TMatrix44& lightSpace) const;

    bool IsEnabled() const { return m_enable != 0; }
    CProjEffData* GetNextData() const { return m_pNextData; }
    const float* GetBlock() const { return m_block; }
    // Copies the six data properties (not the list links nor the slope state).
    void CopySettingsFrom(const CProjEffData& other);

    varo::TVector4 drawArea{-1.0f, -0.5f, 0.5f, 1.0f};
    PROJ_EFF_TYPE effectType = kScreenSpace;
    bool isSlant = false;
    varo::TVector4 maxDrawArea{-1.0f, -0.5f, 0.5f, 1.0f};
    float slantApplyDelayTime = 0.2f;
    float slantApplyAngle = 0.0f;

    varo::TVector4 m_extraParams{0.0f, 0.0f, 0.0f, 0.0f};  // the block's second half

private:
    void Unlink();

    // Written on the main thread in the projection frame (phase 0x8), before the frame's draws
    // read it.
    float m_block[8] = {};
    float m_slant = 1.0f;
    float m_slantStart = 1.0f;
    float m_slantTarget = 1.0f;
    float m_slantTime = 0.1f;

    CProjEffData* m_pPrevData = nullptr;
    CProjEffData* m_pNextData = nullptr;
    bool m_linked = false;
    uint8_t m_enable = 0;
    friend struct ProjEffDataPeek;  // read accessors only tests use
};

// The registered projections, oldest first.
struct PROJ_EFF_DATA_LIST {
    CProjEffData* head = nullptr;
    CProjEffData* tail = nullptr;
    uint32_t count = 0;
};
const PROJ_EFF_DATA_LIST& GetProjEffDataList();

class CProjEffManager {
public:
    static const varo::PropertyDescTable* PropertyTable();

    varo::TVector3 m_baseFootSize{1.5f, 0.15f, 1.2f};
    float m_footStepBias = 0.001f;
    uint32_t m_footStepGroundBit = 0x8380;  // bits 7, 8, 9 and 15
};

// The manager, built on first use (the registry's "CProjEffManager").
CProjEffManager& GetProjEffManager();

}  // namespace vesk
