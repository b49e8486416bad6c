// An action set a program test hands a character's action player: the set of a written image,
// loaded in the action area and held by the action, which is given frames (by `frames`, one call
// a frame) until it stands with it. The caller releases the set once the character is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/chara/action/chara_action.h"
#include "game/data/battle/act_cfg.h"
#include "game/scene/scenes/scene_rpg.h"

namespace varo::test {

// Null when the image does not load, the action does not take the set or does not stand with it
// within 120 frames.
template <class FrameFn>
std::unique_ptr<vesk::CActCfg> HoldActSet(vesk::CCharaAction& action, const std::vector<uint8_t>& image, uint32_t name,
                                          FrameFn frames) {
    auto set = std::make_unique<vesk::CActCfg>(name);
    set->SetAreaId(vesk::CSceneRpg::kActionAreaId);
    if (!vesk::LoadActCfg(set.get(), 0, image.data(), static_cast<uint32_t>(image.size()))) return nullptr;
    set->m_loaded = 1;
    if (!action.SetActCfg(set.get())) return nullptr;
    for (int i = 0; i < 120 && action.GetCurrentPart().actionId != vesk::kActIdStand; ++i) frames();
    if (action.GetCurrentPart().actionId != vesk::kActIdStand) return nullptr;
    return set;
}

}  // namespace varo::test
