// Readers of what game/scene/scenes/scene_rpg.h holds, for tests (the program has no use for them).
#pragma once

#include "game/scene/scenes/scene_rpg.h"

namespace vesk {

struct SceneRpgPeek {
    // The first of the 24 frame-step types while started; null before the start and after the end.
    static varo::CComponentType* GetSteps(const CSceneRpg& o) { return o.m_pSteps; }
};

}  // namespace vesk
