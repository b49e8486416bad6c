// The render device's main render-target set "Main": one process-wide record that refers to the
// colour buffers and the depth buffer of the display target RT_Main, with its size and reference
// size, for the drawing that addresses "the main target" rather than a display slot. It holds its
// own references, so it must be made again (RefreshMainRenderTarget) after the display targets
// were re-created at a new size. Releasing is safe when it was never made, and twice.
#pragma once

#include "engine/render/render_target.h"

namespace varo {

inline constexpr const char* kMainRenderTargetName = "Main";

// False without a current device unit, without a ready RT_Main, or when the record's entries
// cannot be had (the record is then empty). Making it again releases the previous one first.
bool CreateMainRenderTarget();
// The set, or null while it does not exist.
RenderTarget* GetMainRenderTarget();
// Makes an existing set again over RT_Main as it is now; true when there was nothing to do.
bool RefreshMainRenderTarget();
void ReleaseMainRenderTarget();

}  // namespace varo
