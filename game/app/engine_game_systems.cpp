// Game system 22 in the game-system registry: the compute shader manager, which the engine's
// render start-up makes (before the game systems) and its teardown destroys. The record tells
// the registry whether it is there; it is never reset.
#include "engine/render/device/compute_shader.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace engine_game_systems_detail {

bool ComputeShadersMade() {
    return varo::GetComputeShaderManager() != nullptr;
}

const GAME_SYSTEM_HOOKS kComputeShaderHooks{22, "compute shader manager", &ComputeShadersMade, nullptr, nullptr};
const CGameSystemRegistrar g_computeShaderRegistrar(kComputeShaderHooks);

}  // namespace engine_game_systems_detail
}  // namespace vesk
