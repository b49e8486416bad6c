// CDeviceUnitDX11: device creation on the best adapter, the HDR probes and switching, the frame
// steps that touch the immediate context, present and termination.
#include <cstdio>
#include <string>

#include "engine/render/device/device_unit.h"
#include "engine/render/device/device_unit_internal.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/device/render_device.h"
#include "engine/render/render_target.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {

// Adapter descriptions as UTF-8 for standard output.
std::string AdapterDescriptionText(const char16_t* text, size_t capacity) {
    // Converts UTF-16 units to UTF-8 one at a time. The length comes from the first zero or from
    // capacity, whichever is reached first, so a description that fills its whole array needs no
    // terminator.
    std::string out;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const uint32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two-byte form for 0x80 to 0x7FF. For 0xAE, c >> 6 is 2, giving 0xC2, and the low six
            // bits are 0x2E, giving 0xAE.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three-byte form for 0x800 and up. For 0x2122 the pieces are 2, 4 and 0x22, so the
            // bytes are 0xE2, 0x84, 0xA2.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// True when at least one output is part of the desktop. The loop has no known count: it ends when
// EnumOutputs fails for an index. Every output handed out is released, including those whose
// description could not be read.
bool AdapterHasDesktopOutput(plat::gfx::Adapter* adapter) {
    bool attached = false;
    for (uint32_t j = 0;; ++j) {
        plat::gfx::Output* output = nullptr;
        if (plat::gfx::Failed(adapter->EnumOutputs(j, &output))) break;
        plat::gfx::OutputDesc desc;
        if (plat::gfx::Succeeded(output->GetDesc(&desc)) && desc.attachedToDesktop) attached = true;
        output->Release();
    }
    return attached;
}

// Null stands for no target, no swap record or no swap chain alike, so callers need a single test.
// The pointer is borrowed from the target and must not be released.
plat::gfx::SwapChain* SwapChainOfTarget(const RenderTarget* target) {
    return target != nullptr && target->swap != nullptr ? target->swap->swapChain : nullptr;
}

}  // namespace

// The pointer is published at construction, before Init has made a device. Code that reaches the
// unit through it must therefore still check GetDevice, as CreateRenderDeferredContext does.
CDeviceUnitDX11::CDeviceUnitDX11() {
    SetDeviceUnitDX11Pointer(this, false);
}

CDeviceUnitDX11::~CDeviceUnitDX11() {
    SetDeviceUnitDX11Pointer(nullptr, true);
}

// Looks for HDR displays through two independent sources, the display list and the GPU displays; a
// hit in either one sets hdrCapable. Both sources stay open afterwards because ApplyHdr switches
// displays through them, and Term closes them.
void CDeviceUnitDX11::ProbeHdrDisplays() {
    m_listedDevices.clear();
    if (plat::display::OpenDisplayList(&m_listedDevices) == plat::display::DisplayResult::kOk) {
        m_displayListOpen = true;
        for (const plat::display::ListedDevice& device : m_listedDevices) {
            for (const plat::display::ListedDisplay& display : device.displays) {
                if ((display.flags & plat::display::kListedDisplayHdr10) != 0) m_display.hdrCapable = 1;
            }
        }
    }
    // Returning here or below keeps whatever the display list has already found, so a failure of
    // this source does not undo hdrCapable.
    if (plat::display::OpenGpuDisplays() != plat::display::DisplayResult::kOk) return;
    // Set before the enumeration, so Term still closes this source when EnumGpus fails.
    m_display.gpuDisplaysOpen = 1;
    uint32_t gpus[plat::display::kMaxGpus] = {};
    uint32_t gpuCount = 0;
    if (plat::display::EnumGpus(gpus, plat::display::kMaxGpus, &gpuCount) !=
        plat::display::DisplayResult::kOk) {
        return;
    }
    // The reported count is also held to the array size, so a count larger than the array cannot
    // cause a read past its end. The display loop below does the same.
    for (uint32_t g = 0; g < gpuCount && g < plat::display::kMaxGpus; ++g) {
        uint32_t ids[plat::display::kMaxConnectedDisplays] = {};
        uint32_t idCount = 0;
        if (plat::display::GetConnectedDisplays(gpus[g], ids, plat::display::kMaxConnectedDisplays,
                                                &idCount) != plat::display::DisplayResult::kOk) {
            continue;
        }
        for (uint32_t d = 0; d < idCount && d < plat::display::kMaxConnectedDisplays; ++d) {
            plat::display::HdrCapabilities caps;
            if (plat::display::GetHdrCapabilities(ids[d], &caps) == plat::display::DisplayResult::kOk &&
                (caps.flags & plat::display::kHdrCapST2084) != 0) {
                m_display.hdrCapable = 1;
            }
        }
    }
}

// Order matters here: the window level first, then the HDR probe, the adapter choice, the device,
// and last the shared objects and the output mask, which need the adapter. A false return can
// leave some members already filled in; Term tests each pointer before using it.
bool CDeviceUnitDX11::Init(uint8_t id0, uint8_t id1, uint8_t id2, uint32_t flags) {
    if (m_pDevice != nullptr) return true;  // the singleton is made once
    if (!CDeviceUnitWin::Init(id0, id1, id2, flags)) return false;
    ProbeHdrDisplays();

    if (plat::gfx::Failed(plat::gfx::CreateFactory(&m_pFactory))) m_pFactory = nullptr;
    uint32_t enumerated = 0;
    uint64_t bestMemory = 0;
    uint32_t bestIndex = UINT32_MAX;
    if (m_pFactory != nullptr) {
        for (uint32_t i = 0;; ++i) {
            plat::gfx::Adapter* adapter = nullptr;
            if (plat::gfx::Failed(m_pFactory->EnumAdapters(i, &adapter))) break;
            ++enumerated;
            // Only adapters that drive the desktop compete. With 2 GB attached, 8 GB unattached
            // and 4 GB attached, index 2 wins.
            if (AdapterHasDesktopOutput(adapter)) {
                plat::gfx::AdapterDesc desc;
                if (plat::gfx::Succeeded(adapter->GetDesc(&desc))) {
                    // Strictly greater: on a tie the lower index stays, and an adapter reporting
                    // zero dedicated memory is never chosen.
                    if (desc.dedicatedVideoMemory > bestMemory) {
                        bestMemory = desc.dedicatedVideoMemory;
                        bestIndex = i;
                    }
                    // Shifting by 20 turns bytes into megabytes: 8589934592 becomes 8192.
                    std::printf("GpuAdapter[%u]:%s VideoMemory[%u MB]\n", i,
                                AdapterDescriptionText(desc.description, 128).c_str(),
                                static_cast<uint32_t>(desc.dedicatedVideoMemory >> 20));
                }
            }
            adapter->Release();
        }
    }
    // With a single adapter, or none that qualified, there is nothing to choose. The factory is
    // dropped and m_pAdapter stays null, which makes the device creation below take the default
    // hardware adapter; both pointers are then filled in from the device.
    if (enumerated <= 1 || bestIndex == UINT32_MAX) {
        if (m_pFactory != nullptr) m_pFactory->Release();
        m_pFactory = nullptr;
    } else {
        if (plat::gfx::Failed(m_pFactory->EnumAdapters(bestIndex, &m_pAdapter))) {
            m_pAdapter = nullptr;
            return false;
        }
        m_adapterIndex = bestIndex;
    }

    const plat::gfx::FeatureLevel level = plat::gfx::FeatureLevel::k11_0;
    plat::gfx::FeatureLevel made = level;
    // Direct3D 11 accepts an explicit adapter only with the unknown driver kind; the hardware kind
    // is for a null adapter.
    const plat::gfx::DriverKind driver =
        m_pAdapter != nullptr ? plat::gfx::DriverKind::kUnknown : plat::gfx::DriverKind::kHardware;
    if (plat::gfx::Failed(plat::gfx::CreateDevice(m_pAdapter, driver, 0, &level, 1, &m_pDevice, &made))) {
        m_pDevice = nullptr;
        return false;
    }
    m_pImmediate = m_pDevice->GetImmediateContext();

    m_multisample = MultisampleInfo{};
    // Tries 1, 2, 4 up to 32 samples and stops at the first unsupported count, so maxCount is the
    // end of an unbroken run. If 8 reports one level and 16 reports none, the result is count 8
    // and quality 0.
    for (uint32_t count = 1; count <= 32; count *= 2) {
        uint32_t levels = 0;
        if (plat::gfx::Failed(m_pDevice->CheckMultisampleQualityLevels(plat::gfx::Format::kR8G8B8A8Unorm,
                                                                       count, &levels)) ||
            levels == 0) {
            break;
        }
        m_multisample.maxCount = count;
        // Quality is a zero-based index, so the highest valid value is one below the number of
        // levels.
        m_multisample.maxQuality = levels - 1;
    }

    // Default-adapter path: the adapter is read back from the device, since the output and monitor
    // functions all enumerate through m_pAdapter.
    if (m_pAdapter == nullptr) {
        if (plat::gfx::Failed(m_pDevice->GetAdapter(&m_pAdapter))) {
            m_pAdapter = nullptr;
            return false;
        }
        m_adapterIndex = m_pAdapter->GetIndex();
    }
    plat::gfx::AdapterDesc used;
    if (plat::gfx::Succeeded(m_pAdapter->GetDesc(&used))) {
        std::printf("Use Gpu:%s\n", AdapterDescriptionText(used.description, 128).c_str());
    }
    // Taking the factory from the adapter's parent keeps it the one that belongs to the device's
    // own adapter.
    if (m_pFactory == nullptr) {
        if (plat::gfx::Failed(m_pAdapter->GetParent(&m_pFactory)) || m_pFactory == nullptr) {
            m_pFactory = nullptr;
            return false;
        }
    }
    // Published only once device, context and factory all exist, so other modules do not see a
    // partial set.
    SetRenderDeviceObjects({m_pDevice, m_pImmediate, m_pFactory});
    m_display.clearBeforeScreenPass = 1;
    UpdateOutputMask();
    return true;
}

// Call after Init: it passes on the immediate context that Init obtains.
bool CDeviceUnitDX11::InitCompute() {
    return m_compute.Init(m_allocatorIds[0], m_allocatorIds[1], m_allocatorIds[2], m_pImmediate);
}

// Undoes Init from the display state inward. Pointers are nulled and flags cleared as each step
// finishes, so a second call finds those resources already gone.
void CDeviceUnitDX11::Term() {
    RenderTarget* target0 = GetDisplayTarget(0);
    // Full screen is left while the swap chain and adapter still exist, because ToggleFullScreen
    // uses both.
    if (target0 != nullptr && IsFullScreen(target0)) ToggleFullScreen(target0, kOutputNone);
    // HDR must be switched off before the display sources are closed at the end of this method,
    // since ApplyHdr sends its requests through them.
    if (m_display.hdrOn != 0 && ApplyHdr(nullptr, false)) m_display.hdrOn = 0;
    ReleaseScreenPass();
    m_compute.Release();
    CDeviceUnit::Term();
    if (m_pFactory != nullptr) m_pFactory->Release();
    m_pFactory = nullptr;
    if (m_pAdapter != nullptr) m_pAdapter->Release();
    m_pAdapter = nullptr;
    if (m_pImmediate != nullptr) m_pImmediate->ClearState();
    m_pImmediate = nullptr;
    // The shared objects are cleared only if they still name this unit's device. The comparison
    // needs m_pDevice, so it comes before the device is destroyed and nulled.
    if (GetRenderDevice() == m_pDevice) SetRenderDeviceObjects({});
    if (m_pDevice != nullptr) plat::gfx::DestroyDevice(m_pDevice);
    m_pDevice = nullptr;
    if (m_display.gpuDisplaysOpen != 0) plat::display::CloseGpuDisplays();
    m_display.gpuDisplaysOpen = 0;
    if (m_displayListOpen) plat::display::CloseDisplayList();
    m_displayListOpen = false;
    m_listedDevices.clear();
}

// ClearState drops every binding left from the previous frame, so code that draws must bind all it
// needs again. The disjoint query opens here and is closed in WaitFrame; timer results are
// meaningful only between the two.
void CDeviceUnitDX11::BeginFrame() {
    if (m_pImmediate != nullptr) {
        m_pImmediate->ClearState();
        if (GetGpuTimerDisjointQuery() != nullptr) m_pImmediate->Begin(GetGpuTimerDisjointQuery());
    }
    CDeviceUnit::BeginFrame();
}

void CDeviceUnitDX11::WaitFrame() {
    // Read before the base call, so the choice to end the query rests on the state at entry,
    // whatever the base WaitFrame does to it.
    const bool submitted = IsFrameSubmitted();
    CDeviceUnit::WaitFrame();
    if (submitted && m_pImmediate != nullptr && GetGpuTimerDisjointQuery() != nullptr) {
        m_pImmediate->End(GetGpuTimerDisjointQuery());
    }
}

// Presents the queued swap chains, then carries out work put off until the frame is finished:
// first the HDR retry, then a pending resize. The queue is emptied whether or not the presents
// succeed.
void CDeviceUnitDX11::Present(uint32_t syncInterval) {
    m_compute.ResetBindings();
    for (uint32_t i = 0; i < m_presentQueue.count; ++i) {
        plat::gfx::SwapChain* swapChain = m_presentQueue.entries[i];
        // Only the first entry waits for sync. With two chains and an interval of 1, the second is
        // presented with 0, so the frame does not wait once per window.
        if (swapChain != nullptr) swapChain->Present(i == 0 ? syncInterval : 0, 0);  // result not examined
        m_presentQueue.entries[i] = nullptr;
    }
    m_presentQueue.count = 0;
    m_display.resizedAtLastPresent = 0;
    if (m_display.hdrRetry != 0) {
        ToggleFullScreen(GetDisplayTarget(0), kOutputNone);
        // ApplyHdr starts the count at 1. The first present toggles and makes it 2, the second
        // toggles and makes it 3, which resets it to 0. Counting after the toggle keeps hdrRetry
        // nonzero while ToggleFullScreen calls ApplyHdr, so that call cannot start the retry
        // again.
        ++m_display.hdrRetry;
        if (m_display.hdrRetry > 2) m_display.hdrRetry = 0;
    }
    if (m_display.pendingTarget != nullptr) {
        // Swap chain buffers cannot be resized while the context still has them bound, so the
        // render targets are unbound first.
        if (m_pImmediate != nullptr) m_pImmediate->SetRenderTargets(0, nullptr, nullptr);
        // A failed resize keeps the old buffers; the request is cleared all the same.
        m_display.pendingTarget->ResizeSwapChain(m_display.pendingWidth, m_display.pendingHeight,
                                                 static_cast<plat::gfx::Format>(m_display.pendingFormat));
        // pendingTarget alone marks a request as waiting. The pending width and height keep their
        // old values and mean nothing without it.
        m_display.pendingTarget = nullptr;
        m_display.pendingFormat = 0;
        m_display.resizedAtLastPresent = 1;
    }
}

// Switches every HDR display found through either source, not just the one showing the target.
// True means at least one display took the change; it does not mean that all did. A null target
// stands for display target 0. hdrOn is left to the callers.
bool CDeviceUnitDX11::ApplyHdr(RenderTarget* target, bool on) {
    if (m_display.hdrCapable == 0) return false;
    if (target == nullptr) target = GetDisplayTarget(0);
    plat::gfx::SwapChain* swapChain = SwapChainOfTarget(target);
    if (swapChain == nullptr) return false;
    // Turning HDR on requires exclusive full screen; turning it off is allowed from a window too,
    // which ToggleFullScreen relies on after leaving full screen.
    if (on) {
        bool fullscreen = false;
        if (plat::gfx::Failed(swapChain->GetFullscreenState(&fullscreen, nullptr)) || !fullscreen)
            return false;
    }
    bool result = false;
    if (m_displayListOpen) {
        for (uint32_t d = 0; d < m_listedDevices.size(); ++d) {
            const std::vector<plat::display::ListedDisplay>& displays = m_listedDevices[d].displays;
            for (uint32_t i = 0; i < displays.size(); ++i) {
                if ((displays[i].flags & plat::display::kListedDisplayHdr10) == 0) continue;
                plat::display::DisplayModeRequest request;
                request.mode = on ? plat::display::ListedMode::kHdr10 : plat::display::ListedMode::kSdr;
                request.minLuminance = displays[i].minLuminance;
                request.maxLuminance = displays[i].maxLuminance;
                request.maxContentLightLevel = 1000.0f;
                request.maxFrameAverageLightLevel = 300.0f;
                // Displays are addressed by their position in m_listedDevices, so that list must
                // keep the order OpenDisplayList gave it.
                if (plat::display::SetListedDisplayMode(d, i, request) == plat::display::DisplayResult::kOk) {
                    result = true;
                }
            }
        }
    }
    if (m_display.gpuDisplaysOpen != 0) {
        uint32_t handle = 0;
        // The early returns in this part hand back result, so a success through the display list
        // still counts.
        if (plat::display::GetDisplayHandle(0, &handle) != plat::display::DisplayResult::kOk) return result;
        uint32_t gpus[plat::display::kMaxGpus] = {};
        uint32_t gpuCount = 0;
        if (plat::display::EnumGpus(gpus, plat::display::kMaxGpus, &gpuCount) !=
            plat::display::DisplayResult::kOk) {
            return result;
        }
        for (uint32_t g = 0; g < gpuCount && g < plat::display::kMaxGpus; ++g) {
            uint32_t ids[plat::display::kMaxConnectedDisplays] = {};
            uint32_t idCount = 0;
            if (plat::display::GetConnectedDisplays(gpus[g], ids, plat::display::kMaxConnectedDisplays,
                                                    &idCount) != plat::display::DisplayResult::kOk) {
                continue;
            }
            for (uint32_t d = 0; d < idCount && d < plat::display::kMaxConnectedDisplays; ++d) {
                plat::display::HdrCapabilities caps;
                if (plat::display::GetHdrCapabilities(ids[d], &caps) != plat::display::DisplayResult::kOk ||
                    (caps.flags & plat::display::kHdrCapST2084) == 0) {
                    continue;
                }
                plat::display::ColorControl control;
                control.command = plat::display::ColorCommand::kSet;
                control.mode = on ? plat::display::kColorModeHdr10 : plat::display::kColorModeOff;
                control.metadataDescriptor = 0;
                if (plat::display::ExchangeColorControl(ids[d], &control) !=
                    plat::display::DisplayResult::kOk) {
                    continue;
                }
                // The same record is sent again as a query, to learn which mode the display really
                // took instead of trusting the set call.
                control.command = plat::display::ColorCommand::kGet;
                const bool got = plat::display::ExchangeColorControl(ids[d], &control) ==
                                 plat::display::DisplayResult::kOk;
                // Any nonzero mode counts as on. Asking for on and reading back 0 is a mismatch,
                // as is a failed read, and both go to the retry branch.
                if (got && (control.mode != 0) == on) {
                    // While a retry is already running, an unconfirmed display neither restarts it
                    // nor sets result.
                    result = true;
                } else if (m_display.hdrRetry == 0) {
                    // The switch was not confirmed: count it as done and toggle full screen on the
                    // next two presents so the display picks the mode up.
                    std::fprintf(stderr,
                                 "HDR switch not confirmed by display %u; retrying through full screen\n",
                                 ids[d]);
                    m_display.hdrRetry = 1;
                    result = true;
                }
            }
        }
    }
    return result;
}

// Returns whether the state now matches the request. A failed switch on clears hdrOn and gives
// false. A failed switch off leaves hdrOn alone: it gives true if HDR was off already and false if
// it is still on.
bool CDeviceUnitDX11::SetHdr(bool on) {
    if (m_display.hdrCapable != 0 && ApplyHdr(nullptr, on)) {
        m_display.hdrOn = on ? 1 : 0;
        return true;
    }
    if (on) m_display.hdrOn = 0;
    return (m_display.hdrOn != 0) == on;
}

plat::gfx::Context* CreateRenderDeferredContext() {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    // The unit can exist without a device, before Init or after Term, so both are tested; null
    // tells the caller that no context was made.
    if (unit == nullptr || unit->GetDevice() == nullptr) return nullptr;
    plat::gfx::Context* context = nullptr;
    if (plat::gfx::Failed(unit->GetDevice()->CreateDeferredContext(0, &context))) return nullptr;
    return context;
}

}  // namespace varo
