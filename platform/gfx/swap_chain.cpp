// Swap chains: created through a factory for a device, they own one back-buffer texture of the
// device and record every present, resize and full-screen request with its result. Swap
// chains are used from the thread that owns the immediate context.
#include "platform/gfx/gfx_backend_internal.h"
#include "platform/gfx/gfx_factory.h"
#include "platform/gfx/gfx_format.h"
#include "platform/os/display.h"
#include "platform/os/window.h"

namespace plat::gfx {

// The trim comes before the append, so the record never holds more than kEventLimit events.
// Dropping half at once keeps the cost of moving the rest from falling on each present.
void SwapChain::RecordEvent(const SwapChainEvent& event) {
    // Bounded: a long run presents every frame; the oldest half goes when the record is full.
    if (m_events.size() >= kEventLimit) m_events.erase(m_events.begin(), m_events.begin() + kEventLimit / 2);
    m_events.push_back(event);
}

// Validates the description, fills in a missing size, then builds the chain with its back buffer.
// Once out is known to be non-null it is cleared, so a refused creation leaves a null pointer
// there.
Result Factory::CreateSwapChain(Device* device, const SwapChainDesc& in, SwapChain** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    if (device == nullptr) return Result::kInvalidArg;
    SwapChainDesc desc = in;
    const bool flip = desc.effect == SwapEffect::kFlipSequential || desc.effect == SwapEffect::kFlipDiscard;
    const bool effectOk =
        desc.effect == SwapEffect::kDiscard || desc.effect == SwapEffect::kSequential || flip;
    // Flip effects need at least two buffers and the others one, with 16 as the ceiling.
    // Render-target output is required, shader input may be added, and an unknown usage or flag
    // bit fails the whole description.
    bool ok = desc.window != 0 && effectOk && IsDisplayFormat(desc.mode.format) &&
              (desc.bufferUsage & buffer_usage::kRenderTargetOutput) != 0 &&
              (desc.bufferUsage & ~(buffer_usage::kRenderTargetOutput | buffer_usage::kShaderInput)) == 0 &&
              desc.bufferCount >= (flip ? 2u : 1u) && desc.bufferCount <= 16 &&
              (desc.flags & ~swap_flags::kAllowModeSwitch) == 0 && desc.samples.count >= 1;
    if (ok && desc.samples.count > 1) {
        // Starting at 0 means that a sample count for which no levels are reported is refused even
        // at quality 0. Flip effects are refused with multisampling whatever the quality.
        uint32_t levels = 0;
        device->CheckMultisampleQualityLevels(desc.mode.format, desc.samples.count, &levels);
        ok = !flip && desc.samples.quality < levels;
    }
    if (!ok) return Result::kInvalidArg;
    if (desc.mode.width == 0 || desc.mode.height == 0) {
        // The 1920 by 1080 size stands if the monitor query leaves it alone. Width and height are
        // filled separately, so a caller may give just one of them.
        os::DisplayMode size{1920, 1080};
        os::GetMonitorDesktopSize(os::GetCurrentMonitor(), &size);
        if (desc.mode.width == 0) desc.mode.width = size.width;
        if (desc.mode.height == 0) desc.mode.height = size.height;
    }
    // Asked before anything is allocated, so a refusal here has nothing to undo.
    if (const Result r = device->BeginCreate(ObjectType::kSwapChain); Failed(r)) return r;
    SwapChain* chain = new SwapChain(device, this, desc);
    if (const Result r = chain->MakeBackBuffer(); Failed(r)) {
        // The chain has not been handed out yet, so it is deleted directly; its destructor gives
        // back the factory reference.
        delete chain;
        return r;
    }
    chain->m_fullscreen = !desc.windowed;
    return device->Publish(chain, out);
}

SwapChain::SwapChain(Device* device, Factory* factory, const SwapChainDesc& desc)
    : Object(device, ObjectType::kSwapChain), m_factory(factory), m_desc(desc) {
    // The chain keeps its factory alive; the destructor holds the matching Release.
    factory->AddRef();
}

SwapChain::~SwapChain() {
    ReleaseHeld(m_backBuffer);
    if (m_fullscreenOutput != nullptr) m_fullscreenOutput->Release();
    m_factory->Release();
}

// Builds a texture from m_desc and swaps it in. The old one is released only after the new one
// exists, so a failure leaves the chain with the buffer it had. Creation and ResizeBuffers both
// come through here.
Result SwapChain::MakeBackBuffer() {
    TextureDesc desc;
    desc.dimension = ResourceDimension::kTexture2D;
    desc.width = m_desc.mode.width;
    desc.height = m_desc.mode.height;
    desc.format = m_desc.mode.format;
    desc.samples = m_desc.samples;
    desc.bindFlags = bind::kRenderTarget;
    if ((m_desc.bufferUsage & buffer_usage::kShaderInput) != 0) desc.bindFlags |= bind::kShaderResource;
    Texture* texture = nullptr;
    const Result r = GetDevice()->CreateTexture(desc, nullptr, &texture);
    if (Failed(r)) return r;
    texture->SetDebugName("back buffer");
    if (m_backBuffer != nullptr) m_backBuffer->Release();
    // Takes over the reference that creation returned, hence no AddRef.
    m_backBuffer = texture;
    return Result::kOk;
}

// An interval above 4 or a failing m_presentResult decides the result before the backend is
// reached. With no backend, m_presentResult is the answer. Only successes are counted, but the
// event is recorded either way.
Result SwapChain::Present(uint32_t syncInterval, uint32_t flags) {
    SwapChainEvent event;
    event.kind = SwapChainEventKind::kPresent;
    event.syncInterval = syncInterval;
    event.flags = flags;
    event.result = syncInterval > 4 ? Result::kInvalidCall : m_presentResult;
    if (Backend* backend = GetDevice()->GetBackend(); backend != nullptr && Succeeded(event.result))
        event.result = backend->Present(this, syncInterval);
    if (Succeeded(event.result)) ++m_presentCount;
    RecordEvent(event);
    return event.result;
}

// Each accepted index gives the same texture: a flip chain of 3 buffers takes 0 to 2, other
// effects take only 0. The caller receives its own reference and must release it before
// ResizeBuffers can succeed.
Result SwapChain::GetBuffer(uint32_t index, Texture** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    const bool flip =
        m_desc.effect == SwapEffect::kFlipSequential || m_desc.effect == SwapEffect::kFlipDiscard;
    if (m_backBuffer == nullptr || index >= (flip ? m_desc.bufferCount : 1u)) return Result::kInvalidArg;
    m_backBuffer->AddRef();
    *out = m_backBuffer;
    return Result::kOk;
}

Result SwapChain::ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format,
                                uint32_t flags) {
    SwapChainEvent event;
    event.kind = SwapChainEventKind::kResizeBuffers;
    event.bufferCount = count;
    event.width = width;
    event.height = height;
    event.format = format;
    event.flags = flags;
    // Zero counts and sizes and an unknown format keep the present values, while flags replace the
    // old ones even when 0.
    SwapChainDesc next = m_desc;
    if (count != 0) next.bufferCount = count;
    if (width != 0) next.mode.width = width;
    if (height != 0) next.mode.height = height;
    if (format != Format::kUnknown) next.mode.format = format;
    next.flags = flags;
    if (m_backBuffer != nullptr && m_backBuffer->GetRefCount() > 1) {
        event.result = Result::kInvalidCall;  // the back buffer is still held (a view or a Get)
    } else if (next.bufferCount > 16 || !IsDisplayFormat(next.mode.format) ||
               (flags & ~swap_flags::kAllowModeSwitch) != 0 || next.mode.width > 16384 ||
               next.mode.height > 16384) {
        event.result = Result::kInvalidArg;
    } else {
        // MakeBackBuffer reads m_desc, so the new description has to be installed first and put
        // back if the texture cannot be created.
        const SwapChainDesc previous = m_desc;
        m_desc = next;
        event.result = MakeBackBuffer();
        if (Failed(event.result)) m_desc = previous;
        Backend* backend = GetDevice()->GetBackend();
        // The backend is told only once the new texture is in place.
        if (Succeeded(event.result) && backend != nullptr) event.result = backend->OnSwapChainResized(this);
    }
    RecordEvent(event);
    return event.result;
}

// Acts on the window alone: the back buffer and m_desc keep their size until ResizeBuffers is
// called. A mode with a zero width or height is recorded but moves nothing.
Result SwapChain::ResizeTarget(const ModeDesc& mode) {
    SwapChainEvent event;
    event.kind = SwapChainEventKind::kResizeTarget;
    event.width = mode.width;
    event.height = mode.height;
    event.refresh = mode.refresh;
    event.format = mode.format;
    event.result = (mode.format != Format::kUnknown && !IsDisplayFormat(mode.format)) ? Result::kInvalidArg
                                                                                      : Result::kOk;
    RecordEvent(event);
    // The target is the window: its client area takes the size (in full screen, the display mode
    // nearest to it).
    if (Succeeded(event.result) && mode.width != 0 && mode.height != 0) {
        os::ResizeWindowClient(m_desc.window, static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height));
        if (m_fullscreen) os::SetWindowFullScreen(m_desc.window, true);
    }
    return event.result;
}

// Makes the next count calls of SetFullscreenState answer result. A success code has no effect,
// because that method tests for a failure before it uses the count.
void SwapChain::ScriptFullscreenResult(Result result, uint32_t count) {
    m_fullscreenResult = result;
    m_fullscreenFailures = count;
}

Result SwapChain::SetFullscreenState(bool fullscreen, Output* output) {
    SwapChainEvent event;
    event.kind = SwapChainEventKind::kSetFullscreen;
    event.fullscreen = fullscreen;
    event.output = output != nullptr ? static_cast<int32_t>(output->GetIndex()) : -1;
    // A scripted failure uses up one count and leaves the state, the held output and the window as
    // they were.
    if (m_fullscreenFailures != 0 && Failed(m_fullscreenResult)) {
        --m_fullscreenFailures;
        event.result = m_fullscreenResult;
    } else {
        m_fullscreen = fullscreen;
        if (m_fullscreenOutput != nullptr) m_fullscreenOutput->Release();
        // An output is held only while full screen; going back to windowed drops it even if the
        // caller passed one.
        m_fullscreenOutput = fullscreen ? output : nullptr;
        if (m_fullscreenOutput != nullptr) m_fullscreenOutput->AddRef();
        m_desc.windowed = !fullscreen;
        os::SetWindowFullScreen(m_desc.window, fullscreen);
    }
    RecordEvent(event);
    return event.result;
}

// Either pointer may be null. An output handed back carries a new reference for the caller to
// release, and is null when none is held.
Result SwapChain::GetFullscreenState(bool* fullscreen, Output** output) const {
    if (fullscreen != nullptr) *fullscreen = m_fullscreen;
    if (output != nullptr) {
        *output = m_fullscreenOutput;
        if (m_fullscreenOutput != nullptr) m_fullscreenOutput->AddRef();
    }
    return Result::kOk;
}

Result SwapChain::GetDesc(SwapChainDesc* out) const {
    if (out == nullptr) return Result::kPointer;
    *out = m_desc;
    return Result::kOk;
}

}  // namespace plat::gfx
