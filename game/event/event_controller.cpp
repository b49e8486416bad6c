// The event controller's static instance, and the event texts' slot it answers to the tables.
#include "game/event/event_controller.h"

#include "game/data/text_queries.h"
#include "game/system/seam.h"

namespace vesk {
namespace event_controller_detail {
constinit CEventController g_eventController;

// The tables read the event texts of the slot the controller plays from.
class CEventTextSlot final : public IEventTextSlot {
public:
    uint32_t GetEventTextSlot() const override { return g_eventController.GetEventDataSlot(); }
};

const CEventTextSlot g_eventTextSlot;
const SeamLink<IEventTextSlot> g_eventTextSlotLink(g_eventTextSlot);
}  // namespace event_controller_detail

CEventController& GetEventController() {
    return event_controller_detail::g_eventController;
}

uint32_t& EventFlagWord() {
    static uint32_t word = 0;
    return word;
}

}  // namespace vesk
