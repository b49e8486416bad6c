// The seam between the device's front (platform/gfx: validation, refusals, bound state, command
// logs, command-list replay, reference counts, the leak report) and a back end that does the
// work on a real graphics API. The recorder is the front alone (no back end); the Vulkan back end
// (platform/gfx/vk) hangs off a device made with BackendKind::kVulkan.
//
// Every call reaches the back end already checked: the front refuses bad arguments first, so a
// back end only turns what the front accepted into API work. The front keeps each resource's
// bytes; a back end uploads from them after the front has applied a write, and fills them from
// the GPU before the front hands out a read mapping.
//
// Threads: OnCreate and OnDestroy come from any thread (creation and release are free-threaded).
// A deferred context's own calls (Draw, Execute and FinishList with the deferred context) come
// from the thread recording it, so a back end may record the list there; everything else comes
// from the thread that drives the immediate context, which replays every list's calls in order
// as well (between BeginList and EndList), whether or not the back end recorded it already.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_command.h"
#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

struct BackendStats;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Makes the native side of an object the front has validated; a failure (a format the
    // driver cannot do, out of memory) refuses the creation with that result.
    virtual Result OnCreate(Object* object) = 0;
    // The object's last reference is gone; its native side may still be in use by frames in
    // flight, so the back end retires it once they are done.
    virtual void OnDestroy(Object* object) = 0;

    // A command the immediate context has applied to its bound state and to the resources'
    // bytes (replayed commands of a command list come here too). Draws come through Draw.
    virtual void Execute(Context& immediate, const Command& command, Object* const* objects,
                         const uint8_t* data) = 0;
    // A draw with the immediate context's bound state (args as the command records them).
    virtual void Draw(Context& immediate, CommandOp op, const uint32_t* args) = 0;

    // Before the front hands out a mapping that reads: the resource's bytes get what the GPU
    // wrote into it (waiting for the frames that write it).
    virtual void BeforeMapRead(Resource* resource, uint32_t subresource) = 0;
    // An issued query's answer: kOk with *answer (a sample count, a timestamp, or the
    // frequency of a disjoint query), or kNotReady. `flush` submits recorded work first; `wait`
    // waits for the answer.
    virtual Result QueryAnswer(Query* query, bool flush, bool wait, uint64_t* answer) = 0;

    // The frame's work goes to the GPU (and, for a swap chain on a window, to the screen).
    virtual Result Present(SwapChain* chain, uint32_t syncInterval) = 0;
    // The swap chain's buffers change size or format (its back-buffer texture is made again).
    virtual Result OnSwapChainResized(SwapChain* chain) = 0;

    // A deferred context's recording becomes `list` (null: the recording was dropped).
    // `fromDefault`: it began in the default state, as the list's replay does.
    virtual void FinishList(Context& deferred, CommandList* list, bool fromDefault) = 0;
    // Around the immediate context's replay of a list; `held` are the objects the list names.
    virtual void BeginList(Context& immediate, CommandList* list) = 0;
    virtual void EndList(Context& immediate, CommandList* list, Object* const* held, size_t heldCount) = 0;

    virtual void GetStats(BackendStats* out) const = 0;
    // What a format can do on this driver (format_support bits), to narrow the front's table.
    virtual uint32_t FormatSupport(Format format) const = 0;
    virtual uint32_t MaxSampleCount(Format format) const = 0;
    // Before the device frees every object at shut-down: the GPU finishes its work.
    virtual void WaitIdle() = 0;
};

}  // namespace plat::gfx
