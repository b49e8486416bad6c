// The installed map controller and map actor controller.
#include "engine/object/map_controller.h"

namespace varo {
namespace map_controller_detail {
// Holds one pointer per controller kind, which the getters hand out and the setters swap; both
// start null, so callers must expect null until one is installed.
IMapController* g_mapController = nullptr;
IMapActorController* g_mapActorController = nullptr;
}  // namespace map_controller_detail

IMapController* GetMapController() {
    return map_controller_detail::g_mapController;
}

// Does not destroy the controller it replaces: the caller gets it back and can reinstall it later.
IMapController* SetMapController(IMapController* controller) {
    IMapController* const previous = map_controller_detail::g_mapController;
    map_controller_detail::g_mapController = controller;
    return previous;
}

IMapActorController* GetMapActorController() {
    return map_controller_detail::g_mapActorController;
}

IMapActorController* SetMapActorController(IMapActorController* controller) {
    IMapActorController* const previous = map_controller_detail::g_mapActorController;
    map_controller_detail::g_mapActorController = controller;
    return previous;
}

}  // namespace varo
