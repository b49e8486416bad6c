// The render pipeline's camera-cut flag: a camera controller that jumps the view (rather than
// moving it smoothly) sets it, and the draw stages that accumulate history over frames take it
// (reading clears it) to start that history afresh at their next pass. Main thread.
#pragma once

namespace varo {

void SetCameraCutFlag();
// Whether a cut was flagged since the last call; clears the flag.
bool TakeCameraCutFlag();
bool IsCameraCutFlagged();

}  // namespace varo
