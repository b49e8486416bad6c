// CSkySphere: the field world's sky as far as the field's map frame drives it: the point the sky
// models stand on (the camera's x and z at height 0, written every map frame) and the snap
// request that makes the next sky switch jump to its end instead of fading. The sky models
// themselves (their loading, cross-fade and drawing) are not held here yet. One per field world.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CSkySphere {
public:
    // The sky follows the camera on the ground plane: y is always 0.
    void SetCentre(float x, float z) { m_position = varo::TVector4(x, 0.0f, z, 0.0f); }
    const varo::TVector4& GetPosition() const { return m_position; }
    void RequestSnap() { m_snapRequest = 1; }
    bool IsSnapRequested() const { return m_snapRequest != 0; }
    // Map changes and the world's reset.
    void Clear() { *this = CSkySphere(); }

private:
    varo::TVector4 m_position;
    uint8_t m_snapRequest = 0;
};

}  // namespace vesk
