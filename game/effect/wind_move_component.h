// CWindMoveComponent: a light object (a leaf, a petal, a wisp) that drifts with the map's wind.
// Each frame its velocity is blended towards the wind at its position and it moves by it; it is
// deleted when the wind is too weak to carry it or when it is about to hit something. The tuning
// values are the effect parameter set's "wind_move_*". Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace vesk {

class CWindMoveComponent
    : public varo::TAddPropertyCreator<CWindMoveComponent, varo::TComponent<CWindMoveComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    // Joins the type; an object where the wind is below the lowest speed goes at once.
    void Register() override;
    void UpdatePhase02() override;
    // The velocity the wind at `p` asks for: the area's wind, its horizontal and vertical parts
    // scaled by their tuning factors, times the speed factor, over the mass (the search radius is
    // 80; zero where there is no area).
    varo::TVector3 WindVelocity(const varo::TVector3& p);

    float Mass = 1.0f;  // 0 or less: the smallest normal float, from its first use
    varo::TVector3 m_direction{0.0f, 0.0f, 0.0f};
    float m_speed = 0.0f;
    uint8_t m_started = 0;
};

}  // namespace vesk
