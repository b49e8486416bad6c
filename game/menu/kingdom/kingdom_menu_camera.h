// What the kingdom screen asks of the kingdom camera, a module above the menus: its pan speeds,
// its distance, the frame's pan, zoom and turn, the move to a new look-at point and whether that
// move is still on. The camera module links the one implementation; without it (or without the
// kingdom camera on the main camera) every query answers "no camera".
#pragma once

#include "engine/foundation/math_types.h"

namespace vesk {

class IKingdomMenuCamera {
public:
    // False without the kingdom camera.
    virtual bool Exists() const = 0;
    // The current setting's normal and fast pan speeds; false (and 3, 3) without a setting.
    virtual bool GetPanSpeeds(float* normal, float* fast) const = 0;
    virtual float GetDistance() const = 0;
    virtual void ApplyInput(const varo::TVector3& pan, float distance, float yawDegrees) const = 0;
    // The one-second move of the look-at point; view angle and distance stay.
    virtual void MoveTo(const varo::TVector3& target) const = 0;
    virtual bool IsMoving() const = 0;

protected:
    ~IKingdomMenuCamera() = default;
};

}  // namespace vesk
