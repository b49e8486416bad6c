// The store platform's controllers: the connected list, action data and the call record.
#include "platform/store/store_controller.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/input/call_record.h"

#include "platform/store/store.h"

namespace plat::store {
namespace store_controller_detail {

struct ScController {
    uint64_t handle = 0;
    uint32_t inputType = 0;
};

std::mutex g_scLock;
std::vector<ScController> g_scConnected;
// Keyed by (controller, action) and independent of the connected list, so data may be set before a
// controller connects and stays after it disconnects.
std::map<std::pair<uint64_t, uint64_t>, DigitalActionData> g_scDigital;
std::map<std::pair<uint64_t, uint64_t>, AnalogActionData> g_scAnalog;
std::vector<std::string> g_scCalls;

}  // namespace store_controller_detail

using namespace store_controller_detail;

void ConnectController(uint64_t handle, uint32_t inputType) {
    if (handle == 0) return;
    std::lock_guard<std::mutex> lock(g_scLock);
    for (ScController& c : g_scConnected) {
        // A known handle keeps its place in the list, so reconnecting does not change the order in
        // which controllers are reported.
        if (c.handle == handle) {
            c.inputType = inputType;
            return;
        }
    }
    g_scConnected.push_back({handle, inputType});
}

void DisconnectController(uint64_t handle) {
    std::lock_guard<std::mutex> lock(g_scLock);
    std::erase_if(g_scConnected, [handle](const ScController& c) { return c.handle == handle; });
}

void SetDigitalActionData(uint64_t controller, uint64_t action, bool active, bool state) {
    std::lock_guard<std::mutex> lock(g_scLock);
    // The struct holds state before active, the reverse of the parameters: active true with state
    // false is stored as {false, true}.
    g_scDigital[{controller, action}] = {state, active};
}

void SetAnalogActionData(uint64_t controller, uint64_t action, bool active, float x, float y) {
    std::lock_guard<std::mutex> lock(g_scLock);
    g_scAnalog[{controller, action}] = {x, y, active};
}

std::vector<std::string> TakeControllerCalls() {
    std::lock_guard<std::mutex> lock(g_scLock);
    std::vector<std::string> out;
    // The swap empties the record under the lock, so a recorded call is handed out once.
    out.swap(g_scCalls);
    return out;
}

void ResetStoreControllers() {
    std::lock_guard<std::mutex> lock(g_scLock);
    g_scConnected.clear();
    g_scDigital.clear();
    g_scAnalog.clear();
    g_scCalls.clear();
}

uint32_t GetConnectedControllers(uint64_t* out, uint32_t capacity) {
    // Asked before g_scLock is taken, so the store's own check never runs with this lock held.
    const bool started = IsStoreControllerStarted();
    std::lock_guard<std::mutex> lock(g_scLock);
    // Recorded before the early return, so a call that gets no answer still shows in the record.
    plat::input::AppendCallRecord(g_scCalls, "GetConnectedControllers");
    if (!started || out == nullptr) return 0;
    uint32_t n = 0;
    for (const ScController& c : g_scConnected) {
        // With three connected and a capacity of 2, the first two handles are written and 2 is
        // returned.
        if (n == capacity || n == kMaxStoreControllers) break;
        out[n++] = c.handle;
    }
    return n;
}

void RunControllerFrame() {
    std::lock_guard<std::mutex> lock(g_scLock);
    plat::input::AppendCallRecord(g_scCalls, "RunFrame");
}

void ActivateActionSet(uint64_t controller, uint64_t actionSet) {
    (void)controller;
    (void)actionSet;
    std::lock_guard<std::mutex> lock(g_scLock);
    plat::input::AppendCallRecord(g_scCalls, "ActivateActionSet");
}

DigitalActionData GetDigitalActionData(uint64_t controller, uint64_t action) {
    const bool started = IsStoreControllerStarted();
    std::lock_guard<std::mutex> lock(g_scLock);
    plat::input::AppendCallRecord(g_scCalls, "GetDigitalActionData");
    const auto it = g_scDigital.find({controller, action});
    // An unset pair reads as inactive and not pressed, the same as before the interface starts.
    return started && it != g_scDigital.end() ? it->second : DigitalActionData{};
}

AnalogActionData GetAnalogActionData(uint64_t controller, uint64_t action) {
    const bool started = IsStoreControllerStarted();
    std::lock_guard<std::mutex> lock(g_scLock);
    plat::input::AppendCallRecord(g_scCalls, "GetAnalogActionData");
    const auto it = g_scAnalog.find({controller, action});
    return started && it != g_scAnalog.end() ? it->second : AnalogActionData{};
}

uint32_t GetInputTypeForHandle(uint64_t controller) {
    std::lock_guard<std::mutex> lock(g_scLock);
    plat::input::AppendCallRecord(g_scCalls, "GetInputTypeForHandle");
    for (const ScController& c : g_scConnected) {
        if (c.handle == controller) return c.inputType;
    }
    return 0;
}

}  // namespace plat::store
