// The display-side setting (one lock), factories with their adapters and outputs, and the
// mode lists. A factory copies the setting and the plat::os monitors when it is made, so a
// later change of either affects only factories made after it.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gfx/gfx_factory.h"
#include "platform/gfx/gfx_format.h"
#include "platform/os/display.h"

namespace plat::gfx {

namespace {

// The mutex guards setting. It starts from the default, so CreateFactory works even if
// SetGfxSetting was never called.
struct GfxSettingState {
    std::mutex mutex;
    GfxSetting setting = GetDefaultGfxSetting();
};

// A function-local static is built on first use, and C++ makes that first use thread-safe, so
// callers do not depend on initialisation order between source files.
GfxSettingState& GetGfxSettingState() {
    static GfxSettingState state;
    return state;
}

std::atomic<uint32_t> g_liveDisplayObjects{0};

// GetDisplayModeList gives an empty list, not an error, for any format outside this table.
const Format kDisplayFormats[] = {Format::kR8G8B8A8Unorm,    Format::kR8G8B8A8UnormSrgb,
                                  Format::kB8G8R8A8Unorm,    Format::kB8G8R8A8UnormSrgb,
                                  Format::kR10G10B10A2Unorm, Format::kR16G16B16A16Float};

}  // namespace

GfxSetting GetDefaultGfxSetting() {
    GfxSetting setting;
    setting.adapters.emplace_back();
    return setting;
}

void SetGfxSetting(const GfxSetting& setting) {
    GfxSettingState& state = GetGfxSettingState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.setting = setting;
}

// Takes no lock itself: SetGfxSetting locks the same non-recursive mutex.
void ResetGfxSetting() {
    SetGfxSetting(GetDefaultGfxSetting());
}

// Returns a copy, which is made before the lock is released.
GfxSetting GetGfxSetting() {
    GfxSettingState& state = GetGfxSettingState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.setting;
}

uint32_t GetLiveDisplayObjectCount() {
    return g_liveDisplayObjects.load();
}

SharedObject::SharedObject() {
    g_liveDisplayObjects.fetch_add(1);
}
SharedObject::~SharedObject() {
    g_liveDisplayObjects.fetch_sub(1);
}

// Whoever drops the count from 1 deletes the object. The result comes from the local value because
// the members may be gone by then.
uint32_t SharedObject::Release() {
    const uint32_t before = m_refs.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) delete this;
    return before - 1;
}

Result CreateFactory(Factory** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    GfxSetting setting = GetGfxSetting();
    if (Failed(setting.factoryResult)) return setting.factoryResult;
    Factory* factory = new Factory();
    // Remembers which adapters take their outputs from the monitors. This must be decided now,
    // before the setting is moved away and before FollowMonitors fills the empty lists the test
    // relies on.
    for (const AdapterSetting& adapter : setting.adapters)
        factory->m_followsMonitors.push_back(adapter.monitorsAsOutputs && adapter.outputs.empty() ? 1 : 0);
    factory->m_setting = std::move(setting);
    // One less than the current serial always differs from it, even when 0 wraps round, so the
    // call below cannot return early.
    factory->m_displaySerial = os::GetDisplaySettingSerial() - 1;  // the first look takes them
    factory->FollowMonitors();
    *out = factory;
    return Result::kOk;
}

// Rereads the monitors only when the display serial has changed. It may replace the output lists,
// so callers run it before taking a reference from Setting().
void Factory::FollowMonitors() const {
    const uint32_t serial = os::GetDisplaySettingSerial();
    if (serial == m_displaySerial) return;
    // The serial is read before the setting, so a change between the two reads leaves an older
    // serial stored and the next call refreshes again.
    m_displaySerial = serial;
    const os::DisplaySetting display = os::GetDisplaySetting();
    for (size_t a = 0; a < m_setting.adapters.size(); ++a) {
        // Adapters with configured outputs keep them; the monitor rectangles and modes below are
        // still renewed for all.
        if (m_followsMonitors[a] == 0) continue;
        std::vector<OutputSetting>& outputs = m_setting.adapters[a].outputs;
        outputs.clear();
        for (uint32_t m = 0; m < display.monitors.size(); ++m) {
            OutputSetting output;
            output.monitor = m;
            outputs.push_back(output);
        }
    }
    m_monitorRects.clear();
    for (const os::MonitorRect& r : os::ComputeMonitorRects(display)) {
        m_monitorRects.push_back({r.left, r.top, r.right, r.bottom});
    }
    // Holds sizes only, one list per monitor; GetDisplayModeList adds the refresh rate and format.
    m_monitorModes.clear();
    for (const os::MonitorSetting& monitor : display.monitors) {
        std::vector<ModeDesc> sizes;
        for (const os::DisplayMode& mode : monitor.modes) {
            ModeDesc desc;
            desc.width = mode.width;
            desc.height = mode.height;
            sizes.push_back(desc);
        }
        m_monitorModes.push_back(std::move(sizes));
    }
}

// Every successful call makes a new Adapter, so asking twice for one index gives two objects.
Result Factory::EnumAdapters(uint32_t index, Adapter** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    if (index >= m_setting.adapters.size()) return Result::kNotFound;
    *out = new Adapter(this, index);
    return Result::kOk;
}

// Only records the request, and leaves the old one in place when an unknown flag is passed.
Result Factory::MakeWindowAssociation(uint64_t window, uint32_t flags) {
    if ((flags & ~(window_association::kNoWindowChanges | window_association::kNoAltEnter |
                   window_association::kNoPrintScreen)) != 0) {
        return Result::kInvalidArg;
    }
    m_window = window;
    m_associationFlags = flags;
    return Result::kOk;
}

// The reference keeps the factory alive, because Setting() reads straight from it.
Adapter::Adapter(Factory* factory, uint32_t index) : m_factory(factory), m_index(index) {
    factory->AddRef();
}
Adapter::~Adapter() {
    m_factory->Release();
}

const AdapterSetting& Adapter::Setting() const {
    return m_factory->m_setting.adapters[m_index];
}

Result Adapter::GetDesc(AdapterDesc* out) const {
    if (out == nullptr) return Result::kPointer;
    const AdapterSetting& setting = Setting();
    if (setting.failDesc) return Result::kFail;
    *out = {};
    // Cuts a long description one short of the array, leaving the zero from the clearing above as
    // its terminator.
    const size_t n = std::min<size_t>(setting.description.size(), std::size(out->description) - 1);
    std::copy_n(setting.description.data(), n, out->description);
    out->vendorId = setting.vendorId;
    out->deviceId = setting.deviceId;
    out->dedicatedVideoMemory = setting.dedicatedVideoMemory;
    out->sharedSystemMemory = setting.sharedSystemMemory;
    return Result::kOk;
}

Result Adapter::EnumOutputs(uint32_t index, Output** out) {
    if (out == nullptr) return Result::kPointer;
    *out = nullptr;
    // Brings the output list up to date before the index is checked against it.
    m_factory->FollowMonitors();
    if (index >= Setting().outputs.size()) return Result::kNotFound;
    *out = new Output(this, index);
    return Result::kOk;
}

Result Adapter::GetParent(Factory** out) {
    if (out == nullptr) return Result::kPointer;
    // The caller receives its own reference and has to release it.
    m_factory->AddRef();
    *out = m_factory;
    return Result::kOk;
}

Output::Output(Adapter* adapter, uint32_t index) : m_adapter(adapter), m_index(index) {
    adapter->AddRef();
}
Output::~Output() {
    m_adapter->Release();
}

// Needs an index that is still in range, so the public methods call IsGone first.
const OutputSetting& Output::Setting() const {
    return m_adapter->Setting().outputs[m_index];
}

// Outputs are tracked by position. If three followed monitors become one, outputs 1 and 2 are gone
// and output 0 stays; they work again if the list grows back.
bool Output::IsGone() const {
    m_adapter->m_factory->FollowMonitors();
    return m_index >= m_adapter->Setting().outputs.size();
}

Result Output::GetDesc(OutputDesc* out) const {
    if (out == nullptr) return Result::kPointer;
    if (IsGone()) return Result::kNotFound;
    const OutputSetting& setting = Setting();
    const Factory* factory = m_adapter->m_factory;
    *out = {};
    // The number is a single digit: index 0 gives 1, index 8 gives 9, and index 9 starts again at
    // 1.
    const std::u16string name =
        u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'1' + m_index % 9));
    std::copy_n(name.data(), std::min<size_t>(name.size(), 31), out->deviceName);
    out->attachedToDesktop = setting.attachedToDesktop;
    // An output may name a monitor that does not exist; its rectangle and handle then stay
    // cleared. The handle is the index plus one, so monitor 0 does not get 0.
    if (setting.monitor < factory->m_monitorRects.size()) {
        out->desktopCoordinates = factory->m_monitorRects[setting.monitor];
        out->monitor = MonitorHandle{setting.monitor + 1};
    }
    return Result::kOk;
}

Result Output::GetDisplayModeList(Format format, uint32_t flags, uint32_t* count, ModeDesc* out) const {
    (void)flags;
    if (count == nullptr) return Result::kPointer;
    if (IsGone()) return Result::kNotFound;
    const OutputSetting& setting = Setting();
    if (setting.failModeList) return Result::kFail;
    const Factory* factory = m_adapter->m_factory;
    std::vector<ModeDesc> modes;
    if (std::find(std::begin(kDisplayFormats), std::end(kDisplayFormats), format) !=
        std::end(kDisplayFormats)) {
        if (setting.monitor < factory->m_monitorModes.size()) {
            // Pairs each size with each refresh rate, so 3 sizes and 2 rates give 6 modes.
            for (const ModeDesc& size : factory->m_monitorModes[setting.monitor]) {
                for (const Rational& rate : setting.refreshRates) {
                    ModeDesc mode = size;
                    mode.refresh = rate;
                    mode.format = format;
                    mode.scanline = ScanlineOrder::kProgressive;
                    modes.push_back(mode);
                }
            }
        }
        // Extra modes are added even if the monitor has no modes. One with an unknown format
        // matches any requested format and takes it on.
        for (const ModeDesc& extra : setting.extraModes) {
            if (extra.format != Format::kUnknown && extra.format != format) continue;
            ModeDesc mode = extra;
            mode.format = format;
            modes.push_back(mode);
        }
    }
    const uint32_t available = static_cast<uint32_t>(modes.size());
    if (out == nullptr) {
        *count = available;
        return Result::kOk;
    }
    // On entry count is the room in out, on return the number written. With room for 4 of 6 modes,
    // 4 are copied and kMoreData is returned.
    const uint32_t written = std::min(*count, available);
    std::copy_n(modes.begin(), written, out);
    *count = written;
    return written < available ? Result::kMoreData : Result::kOk;
}

}  // namespace plat::gfx
