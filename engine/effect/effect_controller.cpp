// The do-nothing base controllers and the current-controller pointers.
#include "engine/effect/effect_controller.h"

namespace varo {
namespace effect_controller_detail {

constinit IParticleController g_baseParticleController;
constinit ILineEffController g_baseLineEffController;
IParticleController* g_particleController = &g_baseParticleController;
ILineEffController* g_lineEffController = &g_baseLineEffController;

}  // namespace effect_controller_detail

IParticleController* GetParticleController() {
    return effect_controller_detail::g_particleController;
}

IParticleController* SetParticleController(IParticleController* controller) {
    IParticleController* const previous = effect_controller_detail::g_particleController;
    effect_controller_detail::g_particleController =
        controller != nullptr ? controller : &effect_controller_detail::g_baseParticleController;
    return previous;
}

ILineEffController* GetLineEffController() {
    return effect_controller_detail::g_lineEffController;
}

ILineEffController* SetLineEffController(ILineEffController* controller) {
    ILineEffController* const previous = effect_controller_detail::g_lineEffController;
    effect_controller_detail::g_lineEffController =
        controller != nullptr ? controller : &effect_controller_detail::g_baseLineEffController;
    return previous;
}

}  // namespace varo
