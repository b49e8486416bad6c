// The data sides of projected effects. CProjEffData is the property an effect object carries to
// say how it is projected onto the scene; every attached one that is not on a pre-built effect
// (tag bit 0x2) is enabled and kept in one list for the projected-effect manager to walk.
// CProjEffManager holds the manager's tuning values (footprint size, depth bias, the ground bits
// that take footprints), published as a global parameter set. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/property.h"

namespace vesk {

class CProjEffData : public varo::TAddPropertyCreator<CProjEffData, varo::CProperty> {
public:
    // Types 0 and 1 hand the draw context their uniform block on the draw set-up events; higher
    // types do not.
    enum PROJ_EFF_TYPE : uint8_t { kScreenSpace = 0, kScreenSpaceSecond = 1 };
    static constexpr uint32_t kPreBuiltTag = 0x2;

    VARO_PROPERTY_TABLE_DECLARE();
    ~CProjEffData() override { Unlink(); }
    // Joins the list (enabled unless the owner is a pre-built effect).
    void Register() override;
    // Leaves the list and forgets the owner.
    void Detach() override;

    bool IsEnabled() const { return m_enable != 0; }
    CProjEffData* GetNextData() const { return m_pNextData; }

    varo::TVector4 drawArea{-1.0f, -0.5f, 0.5f, 1.0f};
    PROJ_EFF_TYPE effectType = kScreenSpace;
    bool isSlant = false;
    varo::TVector4 maxDrawArea{-1.0f, -0.5f, 0.5f, 1.0f};
    float slantApplyDelayTime = 0.2f;
    float slantApplyAngle = 0.0f;

    uint64_t m_words[2] = {};
    float m_factors[4] = {1.0f, 1.0f, 1.0f, 0.1f};

private:
    void Unlink();

    CProjEffData* m_pPrevData = nullptr;
    CProjEffData* m_pNextData = nullptr;
    bool m_linked = false;
    uint8_t m_enable = 0;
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
