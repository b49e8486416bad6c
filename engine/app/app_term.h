// The full teardown after a failed start-up: an ordered table of named release steps, each
// recorded in the StartupLog, from the physics step and the device frame down to the memory
// areas. Every step releases only what exists, so it is safe after a start-up that stopped at
// any point, and safe to run twice. Steps owned by the game or by neighbours are installed by name.
#pragma once

#include <cstdint>

namespace varo {

using AppTermFn = void (*)();

struct AppTermRow {
    const char* name;
    AppTermFn defaultStep;  // the engine's own release, or null (installed from outside)
};

void AppTerm();

const AppTermRow* GetAppTermSteps(uint32_t* count);
// Installs outside work of a step by name (null removes it); it runs before the engine's own
// part of the same step, if any. False for an unknown name.
bool SetAppTermStep(const char* name, AppTermFn step);
void ResetAppTermSteps();

}  // namespace varo
