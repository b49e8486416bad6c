// The event controller's static instance.
#include "game/event/event_controller.h"

namespace vesk {
namespace event_controller_detail {
constinit CEventController g_eventController;
}  // namespace event_controller_detail

CEventController& GetEventController() {
    return event_controller_detail::g_eventController;
}

uint32_t& EventFlagWord() {
    static uint32_t word = 0;
    return word;
}

}  // namespace vesk
