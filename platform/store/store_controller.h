// plat::store controllers: what the store platform's controller interface answers: the connected
// controllers (handles and input types), action-set activation, the per-frame run, and the data of
// digital actions (active, state) and analog actions (active, x, y) per controller and action
// handle. Tests connect and disconnect controllers and set action data; every call is recorded by
// name in order. Nothing answers before the controller interface started (store.h). It cannot
// reach a real controller or apply a player's action mapping. Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::store {

inline constexpr uint32_t kMaxStoreControllers = 16;

// ---- test side ----
// Adds the controller at the end of the connected list (a known handle only changes its type).
void ConnectController(uint64_t handle, uint32_t inputType);
void DisconnectController(uint64_t handle);
void SetDigitalActionData(uint64_t controller, uint64_t action, bool active, bool state);
void SetAnalogActionData(uint64_t controller, uint64_t action, bool active, float x, float y);
// Every call of the engine side, in order: "ActivateActionSet", "RunFrame", "GetDigitalActionData",
// "GetAnalogActionData", "GetConnectedControllers", "GetInputTypeForHandle".
std::vector<std::string> TakeControllerCalls();
void ResetStoreControllers();

// ---- engine side ----
// The connected controllers, at most `capacity`; their number.
uint32_t GetConnectedControllers(uint64_t* out, uint32_t capacity);
void RunControllerFrame();
void ActivateActionSet(uint64_t controller, uint64_t actionSet);
struct DigitalActionData {
    bool state = false;
    bool active = false;
};
DigitalActionData GetDigitalActionData(uint64_t controller, uint64_t action);
struct AnalogActionData {
    float x = 0.0f;
    float y = 0.0f;
    bool active = false;
};
AnalogActionData GetAnalogActionData(uint64_t controller, uint64_t action);
// The platform's input type of the controller (0 for an unknown handle).
uint32_t GetInputTypeForHandle(uint64_t controller);

}  // namespace plat::store
