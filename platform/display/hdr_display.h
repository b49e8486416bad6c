// plat::display: the HDR probes and HDR output requests the device unit makes, in place of the
// two vendor display libraries. Two services with the shapes the device relies on: a display
// list (devices and displays with an HDR10 flag and luminance; a per-display mode request) and
// a GPU-display service (GPUs, connected display ids, HDR capability bits, a set-then-get
// colour-control exchange). By default neither service is present: there is no HDR display
// and every request answers kNotAvailable. Tests script displays and results; every call is
// recorded. Nothing here reaches a real display. Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <vector>

namespace plat::display {

enum class DisplayResult : int32_t {
    kOk = 0,
    kNotAvailable = -1,  // the service is not present (or not open)
    kNotSupported = -2,
    kFailed = -3,
    kInvalidArg = -4,
    kEnd = -5,  // an index past the last
};

// ---- Display-list service ----
inline constexpr uint32_t kListedDisplayHdr10 = 0x2;  // ListedDisplay::flags

struct ListedDisplay {
    uint32_t flags = 0;
    float minLuminance = 0.0f;
    float maxLuminance = 0.0f;
    float maxAverageLuminance = 0.0f;
};

struct ListedDevice {
    std::vector<ListedDisplay> displays;
};

enum class ListedMode : uint32_t { kSdr = 0, kHdr10 = 1 };

struct DisplayModeRequest {
    ListedMode mode = ListedMode::kSdr;
    float chromaticities[8] = {};  // red, green, blue, white (x, y); 0 = the display's own
    float minLuminance = 0.0f;
    float maxLuminance = 0.0f;
    float maxContentLightLevel = 0.0f;
    float maxFrameAverageLightLevel = 0.0f;
};

// Opens the service and lists its devices; kNotAvailable (list empty) when it is absent.
DisplayResult OpenDisplayList(std::vector<ListedDevice>* out);
DisplayResult SetListedDisplayMode(uint32_t device, uint32_t display, const DisplayModeRequest& request);
void CloseDisplayList();

// ---- GPU-display service ----
inline constexpr uint32_t kHdrCapST2084 = 0x1;  // HdrCapabilities::flags
inline constexpr uint32_t kMaxGpus = 64;
inline constexpr uint32_t kMaxConnectedDisplays = 16;

struct HdrCapabilities {
    uint32_t flags = 0;
};

enum class ColorCommand : uint32_t { kGet = 0, kSet = 1 };
inline constexpr uint32_t kColorModeOff = 0;
inline constexpr uint32_t kColorModeHdr10 = 5;

struct ColorControl {
    ColorCommand command = ColorCommand::kGet;
    uint32_t mode = kColorModeOff;  // set: the mode asked; get: the mode in effect
    uint32_t metadataDescriptor = 0;
};

DisplayResult OpenGpuDisplays();
void CloseGpuDisplays();
// Up to `capacity` GPU indices; *count gets how many were written.
DisplayResult EnumGpus(uint32_t* out, uint32_t capacity, uint32_t* count);
DisplayResult GetConnectedDisplays(uint32_t gpu, uint32_t* outIds, uint32_t capacity, uint32_t* count);
DisplayResult GetHdrCapabilities(uint32_t displayId, HdrCapabilities* out);
// The handle of the n-th display (the device asks for index 0 before colour control).
DisplayResult GetDisplayHandle(uint32_t index, uint32_t* out);
DisplayResult ExchangeColorControl(uint32_t displayId, ColorControl* inout);

// ---- Setting and record ----
struct GpuDisplaySetting {
    uint32_t displayId = 0;
    uint32_t hdrFlags = 0;  // kHdrCapST2084 when HDR-capable
    bool capabilitiesFail = false;
};

struct HdrDisplaySetting {
    bool displayListPresent = false;
    std::vector<ListedDevice> listedDevices;
    DisplayResult setModeResult = DisplayResult::kOk;
    bool gpuDisplaysPresent = false;
    std::vector<std::vector<GpuDisplaySetting>> gpus;  // displays per GPU
    DisplayResult displayHandleResult = DisplayResult::kOk;
    DisplayResult colorSetResult = DisplayResult::kOk;
    DisplayResult colorGetResult = DisplayResult::kOk;
    // The get answers a mode other than the one set (an unconfirmed switch).
    bool colorGetMismatch = false;
};

void SetHdrDisplaySetting(const HdrDisplaySetting& setting);
void ResetHdrDisplaySetting();  // back to "no HDR display"; clears the record and open state

enum class HdrCall : uint8_t {
    kOpenDisplayList,
    kSetListedDisplayMode,
    kCloseDisplayList,
    kOpenGpuDisplays,
    kCloseGpuDisplays,
    kEnumGpus,
    kGetConnectedDisplays,
    kGetHdrCapabilities,
    kGetDisplayHandle,
    kColorControlSet,
    kColorControlGet,
};

struct HdrRecord {
    HdrCall call;
    DisplayResult result;
    uint32_t a = 0;  // device, GPU, display id or index
    uint32_t b = 0;  // display
    uint32_t mode = 0;  // requested or answered mode
    float maxContentLightLevel = 0.0f;
    float maxFrameAverageLightLevel = 0.0f;
};

std::vector<HdrRecord> GetHdrRecords();
void ClearHdrRecords();
// The mode each GPU display was last set to (kColorModeOff before any set).
uint32_t GetColorMode(uint32_t displayId);

}  // namespace plat::display
