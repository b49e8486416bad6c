// CSceneTitle: the title scene, created by the main scene once the start-up data has loaded and
// by the return to the title. It runs the title's state machine from state 1. Main thread only.
#pragma once

#include "game/scene/scene.h"

namespace vesk {

class CSceneTitle final : public CGameScene {};

}  // namespace vesk
