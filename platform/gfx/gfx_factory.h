// plat::gfx display side: a factory of adapters and outputs taken from a setting (by default one
// adapter whose outputs are the monitors of plat::os's display setting, each listing that
// monitor's modes at 60 Hz, progressive, unspecified scaling; such an adapter follows the monitors
// as they come and go, so an output enumerated after a change lists the monitors of now, and an
// output whose monitor went answers kNotFound), and swap chains that record
// present, resize and full-screen requests and hand out a back-buffer texture. Results of
// those requests can be scripted. Nothing reaches a real display or window.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_objects.h"
#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

struct Rational {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
    friend bool operator==(const Rational&, const Rational&) = default;
};

enum class ScanlineOrder : uint8_t {
    kUnspecified = 0,
    kProgressive = 1,
    kUpperFieldFirst = 2,
    kLowerFieldFirst = 3
};
enum class ModeScaling : uint8_t { kUnspecified = 0, kCentered = 1, kStretched = 2 };

struct ModeDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    Rational refresh;
    Format format = Format::kUnknown;  // in extra modes of a setting: kUnknown = every display format
    ScanlineOrder scanline = ScanlineOrder::kUnspecified;
    ModeScaling scaling = ModeScaling::kUnspecified;
    friend bool operator==(const ModeDesc&, const ModeDesc&) = default;
};

struct AdapterDesc {
    char16_t description[128] = {};
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint64_t dedicatedVideoMemory = 0;
    uint64_t dedicatedSystemMemory = 0;
    uint64_t sharedSystemMemory = 0;
};

// A monitor handle: the plat::os monitor index + 1; 0 is none.
struct MonitorHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const MonitorHandle&, const MonitorHandle&) = default;
};

struct OutputDesc {
    char16_t deviceName[32] = {};
    Rect desktopCoordinates;
    bool attachedToDesktop = false;
    MonitorHandle monitor;
};

struct OutputSetting {
    uint32_t monitor = 0;  // a plat::os monitor index
    bool attachedToDesktop = true;
    std::vector<Rational> refreshRates = {{60, 1}};  // each monitor mode is listed once per rate
    std::vector<ModeDesc> extraModes;  // appended after the monitor's modes
    bool failModeList = false;
};

struct AdapterSetting {
    std::u16string description = u"Virtual Adapter";
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint64_t dedicatedVideoMemory = uint64_t{4} << 30;
    uint64_t sharedSystemMemory = uint64_t{8} << 30;
    // With no outputs listed, every plat::os monitor is an output (the default).
    bool monitorsAsOutputs = true;
    std::vector<OutputSetting> outputs;
    bool failDesc = false;  // GetDesc answers kFail
};

struct GfxSetting {
    std::vector<AdapterSetting> adapters;
    Result factoryResult = Result::kOk;  // what CreateFactory answers when not kOk
    Result deviceResult = Result::kOk;  // what CreateDevice answers when not kOk
    DeviceSetting device;  // for devices CreateDevice makes
};

// Installs a setting (thread-safe); factories made afterwards see it.
void SetGfxSetting(const GfxSetting& setting);
void ResetGfxSetting();
GfxSetting GetDefaultGfxSetting();
GfxSetting GetGfxSetting();
// Adapters, outputs and factories alive (they are counted apart from device objects).
uint32_t GetLiveDisplayObjectCount();

// Reference counted like device objects, but owned by no device.
class SharedObject {
public:
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    uint32_t AddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release();
    uint32_t GetRefCount() const { return m_refs.load(std::memory_order_relaxed); }

protected:
    SharedObject();
    virtual ~SharedObject();

private:
    std::atomic<uint32_t> m_refs{1};
};

struct FactoryState;

class Factory final : public SharedObject {
public:
    // kOk and an added reference; kNotFound past the last adapter.
    Result EnumAdapters(uint32_t index, Adapter** out);
    Result CreateSwapChain(Device* device, const struct SwapChainDesc& desc, SwapChain** out);
    // Flags: window_association bits. Recorded only.
    Result MakeWindowAssociation(uint64_t window, uint32_t flags);
    uint32_t GetAssociationFlags() const { return m_associationFlags; }
    const GfxSetting& GetSetting() const { return m_setting; }

private:
    friend Result CreateFactory(Factory** out);
    friend class Adapter;
    friend class Output;
    Factory() = default;
    // Takes plat::os's monitors again when its setting changed since the factory last looked:
    // the outputs of the adapters that follow the monitors, the rectangles and the mode sizes.
    void FollowMonitors() const;
    mutable GfxSetting m_setting;  // taken when the factory was made, outputs resolved
    mutable std::vector<uint8_t> m_followsMonitors;  // per adapter
    mutable uint32_t m_displaySerial = 0;
    mutable std::vector<Rect> m_monitorRects;
    mutable std::vector<std::vector<ModeDesc>> m_monitorModes;  // sizes only (format unknown)
    uint64_t m_window = 0;
    uint32_t m_associationFlags = 0;
    friend struct FactoryPeek;  // read accessors only tests use
};

Result CreateFactory(Factory** out);

// Where a swap chain's window handle finds its window-system window (an SDL_Window*) on a device
// that presents: by default the window layer's (plat::os::GetNativeWindow). Tests that open a
// window of their own answer it here; null restores the default.
using NativeWindowResolver = void* (*)(uint64_t window);
void SetNativeWindowResolver(NativeWindowResolver resolver);

class Adapter final : public SharedObject {
public:
    Result GetDesc(AdapterDesc* out) const;
    Result EnumOutputs(uint32_t index, Output** out);
    Result GetParent(Factory** out);
    uint32_t GetIndex() const { return m_index; }

private:
    friend class Factory;
    friend class Output;
    Adapter(Factory* factory, uint32_t index);
    ~Adapter() override;
    const AdapterSetting& Setting() const;
    Factory* m_factory;
    uint32_t m_index;
};

class Output final : public SharedObject {
public:
    Result GetDesc(OutputDesc* out) const;
    // Modes of a format in the setting's order: with out null, *count gets the number; else up
    // to *count are written, *count becomes the number written and kMoreData says some did not
    // fit. Formats that cannot be displayed list no modes.
    Result GetDisplayModeList(Format format, uint32_t flags, uint32_t* count, ModeDesc* out) const;
    uint32_t GetIndex() const { return m_index; }
    Adapter* GetAdapter() const { return m_adapter; }

private:
    friend class Adapter;
    Output(Adapter* adapter, uint32_t index);
    ~Output() override;
    const OutputSetting& Setting() const;
    // The monitor of this output went (the adapter follows the monitors and has fewer now).
    bool IsGone() const;
    Adapter* m_adapter;
    uint32_t m_index;
};

enum class SwapEffect : uint32_t { kDiscard = 0, kSequential = 1, kFlipSequential = 3, kFlipDiscard = 4 };

namespace swap_flags {
inline constexpr uint32_t kAllowModeSwitch = 0x2;
}
namespace buffer_usage {
inline constexpr uint32_t kShaderInput = 0x10;
inline constexpr uint32_t kRenderTargetOutput = 0x20;
}  // namespace buffer_usage
namespace window_association {
inline constexpr uint32_t kNoWindowChanges = 0x1;
inline constexpr uint32_t kNoAltEnter = 0x2;
inline constexpr uint32_t kNoPrintScreen = 0x4;
}  // namespace window_association

struct SwapChainDesc {
    ModeDesc mode;  // width/height 0: the size of the window's monitor
    SampleDesc samples;
    uint32_t bufferUsage = buffer_usage::kRenderTargetOutput;
    uint32_t bufferCount = 1;
    uint64_t window = 0;  // an opaque window handle, not 0
    bool windowed = true;
    SwapEffect effect = SwapEffect::kDiscard;
    uint32_t flags = 0;
};

enum class SwapChainEventKind : uint8_t { kPresent, kResizeBuffers, kResizeTarget, kSetFullscreen };

struct SwapChainEvent {
    SwapChainEventKind kind = SwapChainEventKind::kPresent;
    Result result = Result::kOk;
    uint32_t syncInterval = 0;  // present
    uint32_t flags = 0;
    uint32_t width = 0, height = 0, bufferCount = 0;  // resizes
    Format format = Format::kUnknown;
    Rational refresh;  // resize target
    bool fullscreen = false;  // set full screen
    int32_t output = -1;  // set full screen: the output index, -1 for none
};

class SwapChain final : public Object {
public:
    Result Present(uint32_t syncInterval, uint32_t flags);
    // Buffer 0 as a texture (an added reference). Other indices: kInvalidArg with the discard
    // and sequential effects.
    Result GetBuffer(uint32_t index, Texture** out);
    // Fails with kInvalidCall while anything but the swap chain holds the back buffer (views
    // included). 0 keeps the count, size or format.
    Result ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags);
    Result ResizeTarget(const ModeDesc& mode);
    Result SetFullscreenState(bool fullscreen, Output* output);
    Result GetFullscreenState(bool* fullscreen, Output** output) const;
    Result GetDesc(SwapChainDesc* out) const;
    const SwapChainDesc& GetDescription() const { return m_desc; }
    // The back buffer without a reference (the back end's).
    Texture* GetBackBufferTexture() const { return m_backBuffer; }

    // Test controls and the record.
    // The next `count` full-screen switches answer `result` (and change nothing when failing).
    void ScriptFullscreenResult(Result result, uint32_t count);
    void ScriptPresentResult(Result result) { m_presentResult = result; }
    uint32_t GetPresentCount() const { return m_presentCount; }
    // The latest events, oldest first: at most kEventLimit (older ones are dropped in halves).
    static constexpr size_t kEventLimit = 1024;
    const std::vector<SwapChainEvent>& GetEvents() const { return m_events; }
    void ClearEvents() { m_events.clear(); }

private:
    friend class Factory;
    SwapChain(Device* device, Factory* factory, const SwapChainDesc& desc);
    ~SwapChain() override;
    Result MakeBackBuffer();
    void RecordEvent(const SwapChainEvent& event);

    Factory* m_factory;
    SwapChainDesc m_desc;
    Texture* m_backBuffer = nullptr;
    bool m_fullscreen = false;
    Output* m_fullscreenOutput = nullptr;
    uint32_t m_presentCount = 0;
    Result m_presentResult = Result::kOk;
    Result m_fullscreenResult = Result::kOk;
    uint32_t m_fullscreenFailures = 0;
    std::vector<SwapChainEvent> m_events;
};

}  // namespace plat::gfx
