// The one bound event controller and the forwarders to it.
#include "engine/script/event_controller_iface.h"

namespace varo {
namespace event_binding_detail {
// Not owned: nothing here deletes the controller, so it must outlive its binding.
IEventController* g_boundEventController = nullptr;
}  // namespace event_binding_detail

using event_binding_detail::g_boundEventController;

void BindEventController(IEventController* controller) {
    // A controller already bound is replaced without its Terminate being called.
    g_boundEventController = controller;
}

void ReleaseEventController() {
    // Terminate runs before the pointer is cleared, so forwarders called from inside it still
    // reach the controller.
    if (g_boundEventController != nullptr) g_boundEventController->Terminate();
    g_boundEventController = nullptr;
}

IEventController* GetBoundEventController() {
    return g_boundEventController;
}

bool EventUtilityPhase(uint32_t phase, float frameTime) {
    IEventController* controller = g_boundEventController;
    if (controller == nullptr) return true;
    // The bits are tested separately: phase 0x6 runs both steps in this order, phase 0x1 neither.
    // Both use the pointer read above, even if Update changes the binding.
    if ((phase & 0x2) != 0) controller->Update(frameTime, 60.0f);
    if ((phase & 0x4) != 0) controller->LateUpdate(frameTime);
    return true;
}

bool EventEndUtilityPhase(uint32_t, float) {
    return g_boundEventController != nullptr;
}

bool StartEvent(uint32_t eventId) {
    return g_boundEventController != nullptr && g_boundEventController->Start(eventId);
}

bool QueryEventState() {
    // False also when nothing is bound, so it does not prove that the first cut has begun.
    return g_boundEventController != nullptr && g_boundEventController->IsWaitingForCut();
}

void ClearEventFlag() {
    if (g_boundEventController != nullptr) g_boundEventController->ReleaseHold();
}

bool IsEventRunning() {
    return g_boundEventController != nullptr && g_boundEventController->IsRunning();
}

void EndEvent() {
    if (g_boundEventController != nullptr) g_boundEventController->End();
}

}  // namespace varo
