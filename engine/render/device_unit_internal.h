// What the device unit asks of a draw context's worker (kick, wake, wait, the finished command
// list, shut-down) and of its recording state. One adapter file implements these over
// CDrawContext, so the unit's frame steps read as the protocol they follow.
#pragma once

#include "engine/render/device_unit_types.h"

namespace plat::gfx {
class CommandList;
}

namespace varo::device_unit_ctx {

// Hands the node range to the context's worker (first..last inclusive).
void Kick(CDrawContext* context, DRAW_NODE* first, DRAW_NODE* last);
// Waits for the worker and executes its command list at once (parallel recording off).
void WaitAndExecute(CDrawContext* context);
// Signals the start event unless the context was already woken.
void Wake(CDrawContext* context);
bool IsBusy(const CDrawContext* context);
bool IsKicked(const CDrawContext* context);
// Waits for the end event without time-out, then clears the kicked and woken flags.
void WaitEnd(CDrawContext* context);
// The finished command list, handed over (the context forgets it), or null.
plat::gfx::CommandList* TakeCommandList(CDrawContext* context);
void TermWorker(CDrawContext* context);
// The context's deferred device context.
plat::gfx::Context* DeferredContext(CDrawContext* context);

}  // namespace varo::device_unit_ctx

namespace varo {
// Set by the DX11 constructor, cleared by its destructor (which also clears the window unit).
void SetDeviceUnitDX11Pointer(CDeviceUnitDX11* unit, bool clearWindowUnit);
}  // namespace varo
