// The labyrinth floor assembly: the hooks of the labyrinth state.
#include "game/map/map_floor_assembly.h"

namespace vesk {
namespace floor_assembly_detail {

LabyrinthHooks g_hooks;

}  // namespace floor_assembly_detail

void SetLabyrinthHooks(const LabyrinthHooks& hooks) {
    floor_assembly_detail::g_hooks = hooks;
}

const LabyrinthHooks& GetLabyrinthHooks() {
    return floor_assembly_detail::g_hooks;
}

}  // namespace vesk
