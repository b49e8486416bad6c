// The four virtual XInput slots and their call record.
#include "platform/input/xinput.h"

#include <mutex>

#include "platform/input/call_record.h"

namespace plat::input {
namespace xinput_detail {
// Keeps four pad slots, a list of output calls and one motor callback, all guarded by this one
// lock. GetXInputState reads what SetXInputSlot stored, while SetXInputState and EnableXInput hand
// their arguments to the call list. TakeXInputCalls gives that list away and leaves an empty one
// behind.
std::mutex g_xiLock;
XInputSlot g_xiSlots[kXInputUserCount];
std::vector<XInputCall> g_xiCalls;
XInputMotorSink g_xiMotorSink = nullptr;
}  // namespace xinput_detail

using namespace xinput_detail;

void SetXInputSlot(uint32_t user, const XInputSlot& slot) {
    if (user >= kXInputUserCount) return;
    std::lock_guard<std::mutex> lock(g_xiLock);
    g_xiSlots[user] = slot;
}

XInputSlot GetXInputSlot(uint32_t user) {
    if (user >= kXInputUserCount) return {};
    std::lock_guard<std::mutex> lock(g_xiLock);
    return g_xiSlots[user];
}

uint32_t GetXInputState(uint32_t user, XInputGamepad* out) {
    std::lock_guard<std::mutex> lock(g_xiLock);
    // The range test comes first because it guards the array access; user 4 or above reads as an
    // unplugged pad.
    const bool connected = user < kXInputUserCount && g_xiSlots[user].connected;
    if (out != nullptr) *out = connected ? g_xiSlots[user].gamepad : XInputGamepad{};
    return connected ? 0u : kXInputNotConnected;
}

uint32_t SetXInputState(uint32_t user, uint16_t leftMotor, uint16_t rightMotor) {
    XInputMotorSink sink = nullptr;
    bool connected = false;
    {
        std::lock_guard<std::mutex> lock(g_xiLock);
        // Recording comes before the connected test, so calls for absent or out-of-range users are
        // handed over too.
        AppendCallRecord(g_xiCalls, XInputCall{XInputCall::kSetState, user, leftMotor, rightMotor, false});
        connected = user < kXInputUserCount && g_xiSlots[user].connected;
        sink = g_xiMotorSink;
    }
    // The sink runs after the lock is released: the mutex is not recursive, so a sink calling back
    // into these functions would otherwise deadlock.
    if (connected && sink != nullptr) sink(user, leftMotor, rightMotor);
    return connected ? 0u : kXInputNotConnected;
}

XInputMotorSink SetXInputMotorSink(XInputMotorSink sink) {
    std::lock_guard<std::mutex> lock(g_xiLock);
    const XInputMotorSink previous = g_xiMotorSink;
    g_xiMotorSink = sink;
    return previous;
}

void EnableXInput(bool enable) {
    std::lock_guard<std::mutex> lock(g_xiLock);
    AppendCallRecord(g_xiCalls, XInputCall{XInputCall::kEnable, 0, 0, 0, enable});
}

std::vector<XInputCall> TakeXInputCalls() {
    std::lock_guard<std::mutex> lock(g_xiLock);
    std::vector<XInputCall> out;
    out.swap(g_xiCalls);
    return out;
}

void ResetXInput() {
    std::lock_guard<std::mutex> lock(g_xiLock);
    // The installed motor sink survives a reset.
    for (XInputSlot& slot : g_xiSlots) slot = {};
    g_xiCalls.clear();
}

}  // namespace plat::input
