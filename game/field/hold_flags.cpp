// The global hold-flag word and the event-mode word.
#include "game/field/hold_flags.h"

namespace vesk {
namespace {
uint32_t g_holdFlags = 0;
uint32_t g_eventMode = 0;
bool g_eventModeChanged = false;
}  // namespace

uint32_t GetGlobalHoldFlags() {
    return g_holdFlags;
}

void SetGlobalHoldFlags(uint32_t flags) {
    g_holdFlags = flags;
}

uint32_t GetEventModeWord() {
    return g_eventMode;
}

void SetEventModeWord(uint32_t word) {
    // A write of the same value leaves the flag alone, but a change that is later written back
    // still counts as one until it is taken.
    if (word != g_eventMode) g_eventModeChanged = true;
    g_eventMode = word;
}

// Reading clears the flag, so a second call returns false until another changing write.
bool TakeEventModeChanged() {
    const bool changed = g_eventModeChanged;
    g_eventModeChanged = false;
    return changed;
}

}  // namespace vesk
