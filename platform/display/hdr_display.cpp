// The scripted HDR services: one state behind one lock, a record of every call.
#include "platform/display/hdr_display.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace plat::display {

namespace {

// The mutex guards every other field. Each public function takes it once for its whole body, and
// the helpers below expect it to be held already. It is not recursive, so a public function must
// not call another one while it holds the lock.
struct HdrState {
    std::mutex mutex;
    HdrDisplaySetting setting;
    // Open state is kept apart from the setting's "present" flags: presence is checked only when a
    // service is opened, so a setting replaced later does not close it.
    bool listOpen = false;
    bool gpuOpen = false;
    std::map<uint32_t, uint32_t> colorModes;
    std::vector<HdrRecord> records;
};

HdrState& GetHdrState() {
    // Built on the first call, so code running during static initialisation can use it too.
    static HdrState state;
    return state;
}

// Answers the record's own result, so a caller can log and return in one statement. The result
// must be final by then, because the stored copy is not updated afterwards.
DisplayResult Record(HdrState& state, HdrRecord record) {
    state.records.push_back(record);
    return record.result;
}

// The first match in GPU order wins if an id is listed twice. The pointer leads into the setting's
// vectors, so it holds only while the lock does: a new setting replaces them.
const GpuDisplaySetting* FindGpuDisplay(const HdrDisplaySetting& setting, uint32_t displayId) {
    for (const auto& gpu : setting.gpus) {
        for (const GpuDisplaySetting& display : gpu) {
            if (display.displayId == displayId) return &display;
        }
    }
    return nullptr;
}

}  // namespace

void SetHdrDisplaySetting(const HdrDisplaySetting& setting) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only the script changes here; open services, colour modes and records carry over to the new
    // setting.
    state.setting = setting;
}

void ResetHdrDisplaySetting() {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.setting = {};
    state.listOpen = state.gpuOpen = false;
    state.colorModes.clear();
    state.records.clear();
}

std::vector<HdrRecord> GetHdrRecords() {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.records;
}

void ClearHdrRecords() {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.records.clear();
}

uint32_t GetColorMode(uint32_t displayId) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.colorModes.find(displayId);
    // Needs no open service, and closing the GPU service keeps the modes, so this still answers
    // after CloseGpuDisplays.
    return it == state.colorModes.end() ? kColorModeOff : it->second;
}

DisplayResult OpenDisplayList(std::vector<ListedDevice>* out) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Cleared before the presence check, so a refused open leaves no stale devices. A null `out`
    // still opens the service.
    if (out != nullptr) out->clear();
    if (!state.setting.displayListPresent)
        return Record(state, {HdrCall::kOpenDisplayList, DisplayResult::kNotAvailable});
    // A flag, not a count: after two opens, one close ends the service.
    state.listOpen = true;
    if (out != nullptr) *out = state.setting.listedDevices;
    return Record(state, {HdrCall::kOpenDisplayList, DisplayResult::kOk});
}

DisplayResult SetListedDisplayMode(uint32_t device, uint32_t display, const DisplayModeRequest& request) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Filled from the request before any check, so a refused call still shows what was asked.
    HdrRecord record{HdrCall::kSetListedDisplayMode,
                     DisplayResult::kOk,
                     device,
                     display,
                     static_cast<uint32_t>(request.mode),
                     request.maxContentLightLevel,
                     request.maxFrameAverageLightLevel};
    const auto& devices = state.setting.listedDevices;
    // The order matters: the bounds are checked before the HDR10 branch indexes the same vectors.
    // With a second device that has no displays, device 1, display 0 stops at 0 >= 0 and gives
    // kInvalidArg.
    if (!state.listOpen) {
        record.result = DisplayResult::kNotAvailable;
    } else if (device >= devices.size() || display >= devices[device].displays.size() ||
               static_cast<uint32_t>(request.mode) > 1) {
        record.result = DisplayResult::kInvalidArg;
    } else if (request.mode == ListedMode::kHdr10 &&
               (devices[device].displays[display].flags & kListedDisplayHdr10) == 0) {
        record.result = DisplayResult::kNotSupported;
    } else {
        // The scripted result is reached only by a valid request. No mode is stored for listed
        // displays, so the record is the only trace of success.
        record.result = state.setting.setModeResult;
    }
    return Record(state, record);
}

void CloseDisplayList() {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Recorded before the flag is cleared, since the result depends on it; a second close in a row
    // records kNotAvailable.
    Record(state,
           {HdrCall::kCloseDisplayList, state.listOpen ? DisplayResult::kOk : DisplayResult::kNotAvailable});
    state.listOpen = false;
}

DisplayResult OpenGpuDisplays() {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.setting.gpuDisplaysPresent)
        return Record(state, {HdrCall::kOpenGpuDisplays, DisplayResult::kNotAvailable});
    state.gpuOpen = true;
    return Record(state, {HdrCall::kOpenGpuDisplays, DisplayResult::kOk});
}

void CloseGpuDisplays() {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Record(state,
           {HdrCall::kCloseGpuDisplays, state.gpuOpen ? DisplayResult::kOk : DisplayResult::kNotAvailable});
    state.gpuOpen = false;
}

DisplayResult EnumGpus(uint32_t* out, uint32_t capacity, uint32_t* count) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Zeroed first, so every refusal leaves a count of 0.
    if (count != nullptr) *count = 0;
    if (!state.gpuOpen) return Record(state, {HdrCall::kEnumGpus, DisplayResult::kNotAvailable});
    if (out == nullptr || count == nullptr)
        return Record(state, {HdrCall::kEnumGpus, DisplayResult::kInvalidArg});
    // A short buffer is not an error: capacity 1 with three GPUs writes one index and answers kOk.
    const uint32_t n = std::min<uint32_t>(capacity, static_cast<uint32_t>(state.setting.gpus.size()));
    for (uint32_t i = 0; i < n; ++i) out[i] = i;
    *count = n;
    return Record(state, {HdrCall::kEnumGpus, DisplayResult::kOk, n});
}

DisplayResult GetConnectedDisplays(uint32_t gpu, uint32_t* outIds, uint32_t capacity, uint32_t* count) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (count != nullptr) *count = 0;
    if (!state.gpuOpen)
        return Record(state, {HdrCall::kGetConnectedDisplays, DisplayResult::kNotAvailable, gpu});
    if (outIds == nullptr || count == nullptr || gpu >= state.setting.gpus.size())
        return Record(state, {HdrCall::kGetConnectedDisplays, DisplayResult::kInvalidArg, gpu});
    const auto& displays = state.setting.gpus[gpu];
    const uint32_t n = std::min<uint32_t>(capacity, static_cast<uint32_t>(displays.size()));
    for (uint32_t i = 0; i < n; ++i) outIds[i] = displays[i].displayId;
    *count = n;
    // The GPU takes `a` here, so the count goes in `b`; EnumGpus has its count in `a`.
    return Record(state, {HdrCall::kGetConnectedDisplays, DisplayResult::kOk, gpu, n});
}

DisplayResult GetHdrCapabilities(uint32_t displayId, HdrCapabilities* out) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    HdrRecord record{HdrCall::kGetHdrCapabilities, DisplayResult::kOk, displayId};
    const GpuDisplaySetting* display = FindGpuDisplay(state.setting, displayId);
    if (!state.gpuOpen) {
        record.result = DisplayResult::kNotAvailable;
    } else if (out == nullptr || display == nullptr) {
        record.result = DisplayResult::kInvalidArg;
    } else if (display->capabilitiesFail) {
        record.result = DisplayResult::kFailed;
    } else {
        // Written only on success; after a refusal the caller's flags are as they were.
        out->flags = display->hdrFlags;
    }
    return Record(state, record);
}

DisplayResult GetDisplayHandle(uint32_t index, uint32_t* out) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    HdrRecord record{HdrCall::kGetDisplayHandle, DisplayResult::kOk, index};
    // The index runs across all GPUs in order: with two displays on GPU 0 and one on GPU 1, index
    // 2 is GPU 1's display.
    uint32_t seen = 0;
    bool found = false;
    for (const auto& gpu : state.setting.gpus) {
        for (const GpuDisplaySetting& display : gpu) {
            if (seen++ == index && out != nullptr) {
                *out = display.displayId;
                found = true;
            }
        }
    }
    if (!state.gpuOpen) {
        // A closed service outranks the scripted result, which in turn outranks kEnd.
        record.result = DisplayResult::kNotAvailable;
    } else if (state.setting.displayHandleResult != DisplayResult::kOk) {
        record.result = state.setting.displayHandleResult;
    } else if (!found) {
        record.result = DisplayResult::kEnd;
    }
    return Record(state, record);
}

DisplayResult ExchangeColorControl(uint32_t displayId, ColorControl* inout) {
    HdrState& state = GetHdrState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A null `inout` or an unknown command is logged as a get, with kInvalidArg once the service
    // is open.
    const bool set = inout != nullptr && inout->command == ColorCommand::kSet;
    HdrRecord record{set ? HdrCall::kColorControlSet : HdrCall::kColorControlGet, DisplayResult::kOk,
                     displayId};
    const GpuDisplaySetting* display = FindGpuDisplay(state.setting, displayId);
    if (!state.gpuOpen) {
        record.result = DisplayResult::kNotAvailable;
    } else if (inout == nullptr || display == nullptr || static_cast<uint32_t>(inout->command) > 1) {
        record.result = DisplayResult::kInvalidArg;
    } else if (set) {
        record.mode = inout->mode;
        record.result = state.setting.colorSetResult;
        // Turning HDR off needs no capability; any other mode needs the ST2084 bit. A scripted
        // failure is kept as it is.
        if (record.result == DisplayResult::kOk && inout->mode != kColorModeOff &&
            (display->hdrFlags & kHdrCapST2084) == 0) {
            record.result = DisplayResult::kNotSupported;
        }
        // A refused set leaves the earlier mode in effect for later gets.
        if (record.result == DisplayResult::kOk) state.colorModes[displayId] = inout->mode;
    } else {
        record.result = state.setting.colorGetResult;
        if (record.result == DisplayResult::kOk) {
            // The count check keeps a get from inserting an entry through operator[].
            const uint32_t mode =
                state.colorModes.count(displayId) != 0 ? state.colorModes[displayId] : kColorModeOff;
            // With a mismatch scripted, a stored 5 is answered as 0 and a stored 0 as 5. The map
            // is untouched, so GetColorMode still tells the mode really set.
            inout->mode = !state.setting.colorGetMismatch
                              ? mode
                              : (mode == kColorModeOff ? kColorModeHdr10 : kColorModeOff);
            record.mode = inout->mode;
        }
    }
    return Record(state, record);
}

}  // namespace plat::display
