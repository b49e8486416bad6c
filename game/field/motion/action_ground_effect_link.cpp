// The action player's jump and landing effects are the foot effects' ground-material ones, played
// without motion-event values.
#include "game/chara/action/action_ground_effects.h"
#include "game/field/motion/chara_foot_effects.h"
#include "game/system/seam.h"

namespace vesk {
namespace {

class ActionGroundEffectLink final : public IActionGroundEffects {
public:
    void PlayJump(varo::CObject* chara) const override { PlayJumpEffect(chara, nullptr, 0); }
    void PlayLanding(varo::CObject* chara) const override { PlayLandingEffect(chara, nullptr, 0); }
};

const ActionGroundEffectLink g_actionGroundEffectLink;
const SeamLink<IActionGroundEffects> g_actionGroundEffectLinkSeam(g_actionGroundEffectLink);

}  // namespace
}  // namespace vesk
