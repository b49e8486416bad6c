// CSceneRpg: the field scene, created by the title's end state and by the field restart. This
// is its start as the scene flow reaches it: a game scene named "SceneRpg" that the field's own
// start, frame steps and states complete. Main thread only.
#pragma once

#include "game/scene/scene.h"

namespace vesk {

class CSceneRpg final : public CGameScene {};

}  // namespace vesk
