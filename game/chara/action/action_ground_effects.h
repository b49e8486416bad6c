// The ground effects an action change raises: the dust (or splash) of a jump and of a landing,
// by the ground material under the character. The field's foot effects are above the characters
// and answer through this seam; without it nothing plays. Main thread only.
#pragma once

namespace varo {
class CObject;
}

namespace vesk {

class IActionGroundEffects {
public:
    virtual void PlayJump(varo::CObject* chara) const = 0;
    virtual void PlayLanding(varo::CObject* chara) const = 0;

protected:
    ~IActionGroundEffects() = default;
};

}  // namespace vesk
