// Draw commands and colour words. The Add* functions append one node to the current device
// unit; the node callbacks decode the same words on the recording context's worker.
#include "engine/render/draw_command.h"

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/float_convert.h"

namespace varo {

// ---- colour words ------------------------------------------------------------------------------

uint32_t GetColorRed(uint32_t color) {
    // Red is the top byte and alpha the lowest: 0x11223344 reads as red 0x11, green 0x22, blue
    // 0x33, alpha 0x44.
    return (color >> 24) & 0xFFu;
}
uint32_t GetColorGreen(uint32_t color) {
    return (color >> 16) & 0xFFu;
}
uint32_t GetColorBlue(uint32_t color) {
    return (color >> 8) & 0xFFu;
}
uint32_t GetColorAlpha(uint32_t color) {
    return color & 0xFFu;
}
float GetColorRedFloat(uint32_t color) {
    return static_cast<float>(GetColorRed(color)) * kColorByteToFloat;
}
float GetColorGreenFloat(uint32_t color) {
    return static_cast<float>(GetColorGreen(color)) * kColorByteToFloat;
}
float GetColorBlueFloat(uint32_t color) {
    return static_cast<float>(GetColorBlue(color)) * kColorByteToFloat;
}
float GetColorAlphaFloat(uint32_t color) {
    return static_cast<float>(GetColorAlpha(color)) * kColorByteToFloat;
}

ColorFloat4 ColorToFloat4(uint32_t color) {
    return {GetColorRedFloat(color), GetColorGreenFloat(color), GetColorBlueFloat(color),
            GetColorAlphaFloat(color)};
}

void ColorToFloat4(uint32_t color, float out[4]) {
    const ColorFloat4 c = ColorToFloat4(color);
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

uint8_t FloatToColorByte(float value) {
    // The fraction is dropped, so 0.5 gives 127. Nothing is clamped: 2.0 becomes 510, whose low
    // byte is 254, so inputs belong in 0 to 1.
    return static_cast<uint8_t>(static_cast<uint32_t>(TruncToI32(value * 255.0f)) & 0xFFu);
}

uint32_t Float4ToColor(float r, float g, float b, float a) {
    // Each byte is widened to unsigned before its shift; a promoted signed int would overflow at
    // << 24 for red of 128 or more.
    return (uint32_t{FloatToColorByte(r)} << 24) | (uint32_t{FloatToColorByte(g)} << 16) |
           (uint32_t{FloatToColorByte(b)} << 8) | uint32_t{FloatToColorByte(a)};
}

uint32_t Float4ToColor(const float color[4]) {
    return Float4ToColor(color[0], color[1], color[2], color[3]);
}

// Mask bit n applies to the nth set bit of the selection, not to bit position n. Selection 0b10110
// with mask 0b101 keeps bit 1, drops bit 2 and keeps bit 4, giving 0b10010.
uint32_t NarrowClearSelection(uint32_t selection, uint32_t mask) {
    mask &= 0xFFFFu;
    // An empty or full 16-bit mask means no narrowing.
    if (mask == 0 || mask == 0xFFFFu) return selection;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t bit = 1u << i;
        if ((selection & bit) == 0) continue;
        if ((mask & 1u) == 0) selection &= ~bit;
        mask >>= 1;
        if (mask == 0) {
            // No mask bits remain, so every higher selection bit goes: 0b10110 with mask 0b1 ends
            // as 0b10.
            selection &= (bit << 1) - 1u;
            break;
        }
    }
    return selection;
}

// ---- fixed answers -----------------------------------------------------------------------------

const char* GetShaderPlatformName() {
    return "dx11";
}

void ClearFileOperate() {
    SetFileOperate(nullptr, GetDataRoot());
}

uint32_t GetFileErrorCode() {
    IFileOperate* object = GetFileOperate();
    // With no file object to ask, the answer is 0.
    return object != nullptr ? object->GetLastErrorCode() : 0;
}

}  // namespace varo
