// What frame callbacks receive: the frame's time step in seconds (already clamped and scaled by
// the frame loop). Callbacks take time from here, never from a clock of their own.
#pragma once

namespace varo {

struct FrameContext {
    float timeStep = 0.0f;
};

}  // namespace varo
