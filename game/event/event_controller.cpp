// The event controller's static instance, its forwarding to the event player, and the event
// texts' slot it answers to the tables.
#include "game/event/event_controller.h"

#include "game/data/text_queries.h"
#include "game/event/event_player.h"
#include "game/event/event_talk.h"
#include "game/system/seam.h"

namespace vesk {
namespace event_controller_detail {
// Passes the controller's calls on to the event player, which holds the running state; the
// controller itself keeps just the window flag, the pending values and a scratch entry. Constant
// initialisation makes the instance usable from other static initialisers. The tables reach the
// played text slot through a linked object that asks the controller, which in turn asks the player
// for its part index.
constinit CEventController g_eventController;

// The tables read the event texts of the slot the controller plays from.
class CEventTextSlot final : public IEventTextSlot {
public:
    uint32_t GetEventTextSlot() const override { return g_eventController.GetEventDataSlot(); }
};

const CEventTextSlot g_eventTextSlot;
// Must stay below the slot object: statics in one file are initialised in order of definition, so
// the link refers to an object that already exists.
const SeamLink<IEventTextSlot> g_eventTextSlotLink(g_eventTextSlot);
}  // namespace event_controller_detail

CEventController& GetEventController() {
    return event_controller_detail::g_eventController;
}

uint32_t& EventFlagWord() {
    static uint32_t word = 0;
    return word;
}

void CEventController::Update(float frameTime, float framesPerSecond) {
    GetEventPlayer()->Update(frameTime, framesPerSecond);
    GetEventTalk().Update(frameTime, framesPerSecond);
}

bool CEventController::Start(uint32_t eventId) {
    return GetEventPlayer()->Start(eventId);
}

bool CEventController::IsWaitingForCut() const {
    const CEventPlayer* player = GetEventPlayer();
    return player->IsRunning() && player->IsWaitingForCut();
}

void CEventController::ReleaseHold() {
    GetEventPlayer()->ReleaseHold();
}

bool CEventController::IsRunning() const {
    return GetEventPlayer()->IsRunning();
}

void CEventController::End() {
    GetEventPlayer()->End();
    // The controller's own state goes with the event, so a window flag or a pending position
    // cannot carry over into the next one.
    m_windowShown = 0;
    m_pending = EVENT_PLAYER_PENDING{};
}

uint32_t CEventController::GetRunningEvent() const {
    return GetEventPlayer()->GetRunningEvent();
}

uint32_t CEventController::GetEventDataSlot() const {
    return GetEventPlayer()->GetPartIndex();
}

const EVENT_ENTRY* CEventController::GetCurrentEntry() const {
    const CEventPlayer* player = GetEventPlayer();
    if (player->GetRunningEvent() == 0) return nullptr;
    // The single cached entry is overwritten by each call, so a pointer kept from an earlier call
    // shows the newer event's values.
    m_entry = EVENT_ENTRY{player->GetRunningEvent(), player->GetEnvironmentKind()};
    return &m_entry;
}

uint32_t CEventController::GetCurrentEventIndex() const {
    return GetEventPlayer()->GetStartedPartCount();
}

bool CEventController::OwnsCamera() const {
    return GetEventPlayer()->IsEventCameraInUse();
}

}  // namespace vesk
