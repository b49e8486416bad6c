// Draw commands and colour words. The Add* functions append one node to the current device
// unit; the node callbacks decode the same words on the recording context's worker.
#include "engine/render/draw/draw_command.h"

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/float_convert.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_interface.h"

#include <cstdio>

namespace varo {

// ---- colour words ------------------------------------------------------------------------------

uint32_t GetColorRed(uint32_t color) {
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

// The product is not clamped: 0.5 gives 127.5 and so 127, 1.0 gives 255, but 2.0 gives 510, whose
// low eight bits are 254. Callers that can exceed 1.0 have to limit the value themselves.
uint8_t FloatToColorByte(float value) {
    return static_cast<uint8_t>(static_cast<uint32_t>(TruncToI32(value * 255.0f)) & 0xFFu);
}

// Red ends up in the top byte, the order the GetColor* functions read back: (1.0, 0.5, 0.0, 1.0)
// packs to 0xFF7F00FF. Truncation means that 0.5 comes back as 127/255, slightly below what went
// in.
uint32_t Float4ToColor(float r, float g, float b, float a) {
    return (uint32_t{FloatToColorByte(r)} << 24) | (uint32_t{FloatToColorByte(g)} << 16) |
           (uint32_t{FloatToColorByte(b)} << 8) | uint32_t{FloatToColorByte(a)};
}

uint32_t Float4ToColor(const float color[4]) {
    return Float4ToColor(color[0], color[1], color[2], color[3]);
}

// Mask bits are matched to the selected targets in turn, not to target numbers. With selection
// 0b1011 and mask 0b101, target 0 takes the first mask bit and stays, target 1 takes the 0 and is
// dropped, target 3 takes the last 1 and stays: the result is 0b1001.
uint32_t NarrowClearSelection(uint32_t selection, uint32_t mask) {
    mask &= 0xFFFFu;
    if (mask == 0 || mask == 0xFFFFu) return selection;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t bit = 1u << i;
        // An unselected target uses up no mask bit, so the shift below happens only for selected
        // ones.
        if ((selection & bit) == 0) continue;
        if ((mask & 1u) == 0) selection &= ~bit;
        mask >>= 1;
        if (mask == 0) {
            // Once the remaining mask is zero, no later target can be wanted, so everything above
            // the current bit goes at once. Selection 0b111 with mask 0b001 stops at target 0 and
            // returns 0b001.
            selection &= (bit << 1) - 1u;
            break;
        }
    }
    return selection;
}

// ---- node callbacks ------------------------------------------------------------------------------

void ClearNode(CDrawContext* context, uint64_t color, uint64_t clearParameter) {
    if (context == nullptr) return;
    float colors[4];
    ColorToFloat4(static_cast<uint32_t>(color), colors);
    // The selection is read when the node runs, so the clear applies to whatever target the
    // earlier nodes of the list have left bound. Parameter 0x301 splits into mask 3 and flags 1.
    const uint32_t selection = NarrowClearSelection(context->GetRenderTargetSelection(),
                                                    static_cast<uint32_t>(clearParameter >> 8) & 0xFFFFu);
    // The narrowed selection goes back above the flag byte, the same layout the node's own
    // parameter has.
    context->Clear(context->GetRenderTarget(), colors,
                   (selection << 8) | (static_cast<uint32_t>(clearParameter) & 0xFFu));
}

void SetRenderTargetNode(CDrawContext* context, RenderTarget* target, uint64_t targetParameter) {
    if (context == nullptr) return;
    // Bit 15 is the depth flag and must not reach the selection: 0x8003 becomes selection 3 with
    // depth on.
    context->SetRenderTarget(target,
                             static_cast<uint16_t>(targetParameter & 0x7FFFu),
                             (targetParameter & 0x8000u) != 0);
}

void PushRenderTargetNode(CDrawContext* context, RenderTarget* target, uint64_t targetParameter) {
    if (context == nullptr) return;
    context->PushRenderTarget(target,
                              static_cast<uint16_t>(targetParameter & 0x7FFFu),
                              (targetParameter & 0x8000u) != 0);
}

void PopRenderTargetNode(CDrawContext* context, uint64_t, uint64_t) {
    if (context != nullptr) context->PopRenderTarget();
}

void ScreenPassNode(CDrawContext* context, CTextureView* view, uint64_t) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (context == nullptr || unit == nullptr) return;
    // The context's target is looked up at recording time, so a set, push or pop node placed
    // before this one decides which target is passed.
    unit->DrawToBackBuffer(context, context->GetRenderTarget(),
                           view);
}

void CopyPassNode(CDrawContext* context, RenderTarget* target, uint64_t) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (context == nullptr || unit == nullptr) return;
    // The node's own target comes first and the context's current one second; swapping the two
    // arguments would reverse their roles in the copy.
    unit->CopyTarget(context, target,
                     context->GetRenderTarget());
}

void InvokeDrawIFNode(CDrawContext* context, CDrawIF* drawIF, uint64_t) {
    CDrawIF* object = drawIF;
    if (object == nullptr) return;
    // The unit gets to run the object when there is one; without a unit the object is invoked
    // directly, so the draw interface still works on a bare context.
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) {
        unit->InvokeDrawIF(context, object);
    } else {
        object->Invoke(context);
    }
}

void EmptyNodeA(CDrawContext*, uint64_t, uint64_t) {}

// Distinct from EmptyNodeA (the two functions keep their own addresses; the build does not fold
// identical code), so the two mark different places in a node list.
void EmptyNodeB(CDrawContext*, uint64_t, uint64_t) {}

// ---- appending -------------------------------------------------------------------------------------

namespace {
// Without a current device unit the command is dropped silently, which lets the Add* functions be
// called before a unit exists.
void AppendCommandNode(DrawNodeCallback callback, uint64_t userData, uint64_t parameter) {
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AddDrawNode(callback, userData, parameter);
}

// DrawNodeOf derives the record type from the callback, so a pointer of an unrelated type does not
// compile. The callback therefore has to be named explicitly at each call.
template <auto Callback>
void AppendCommandNode(typename DrawNodeOf<Callback>::Record* record, uint64_t parameter) {
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AddNode<Callback>(record, parameter);
}

// Display targets are looked up when the command is appended, not when its node runs. Null comes
// back without a unit, in which case the append that follows does nothing either.
RenderTarget* CommandDisplayTarget(uint8_t index) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    return unit != nullptr ? unit->GetDisplayTarget(index) : nullptr;
}
}  // namespace

void AddClear(const float color[4], uint8_t clearFlags, uint16_t targetMask) {
    // The colour is packed here, so the caller's array may change as soon as the call returns. A
    // null colour clears to 0 in all four channels, alpha included.
    const uint32_t packed = color != nullptr ? Float4ToColor(color) : 0;
    // Flags 0x03 with target mask 0x0001 give the parameter 0x103. The mask is widened first so
    // that its upper bits survive the shift.
    AppendCommandNode(&ClearNode, packed, (uint64_t{targetMask} << 8) | clearFlags);
}

void AddClearPacked(uint32_t color, uint32_t clearParameter) {
    AppendCommandNode(&ClearNode, color, clearParameter);
}

// Bit 15 of the selection is cut off because that place carries the depth flag; only `depth` can
// set it.
void AddSetTarget(RenderTarget* target, uint16_t selection, bool depth) {
    AppendCommandNode<&SetRenderTargetNode>(target,
                      (depth ? 0x8000u : 0u) | (selection & 0x7FFFu));
}

void AddSetDisplayTarget(uint8_t displayIndex, uint16_t selection, bool depth) {
    AddSetTarget(CommandDisplayTarget(displayIndex), selection, depth);
}

void AddPushTarget(RenderTarget* target, uint16_t selection) {
    // A pushed target always asks for depth, so bit 15 of the caller's selection makes no
    // difference here.
    AppendCommandNode<&PushRenderTargetNode>(target, uint64_t{selection} | 0x8000u);
}

void AddPushDisplayTarget(uint8_t displayIndex, uint16_t selection) {
    AddPushTarget(CommandDisplayTarget(displayIndex), selection);
}

void AddPopTarget() {
    AppendCommandNode(&PopRenderTargetNode, 0, 0);
}

void AddScreenPass(CTextureView* view) {
    AppendCommandNode<&ScreenPassNode>(view, 0);
}

void AddCopyPass(RenderTarget* target) {
    AppendCommandNode<&CopyPassNode>(target, 0);
}

void AddInvokeDrawIF(CDrawIF* drawIF) {
    AppendCommandNode<&InvokeDrawIFNode>(drawIF, 0);
}

void AddEmptyNode(uint64_t userData) {
    AppendCommandNode(&EmptyNodeA, userData, 0);
}

void AddNode(DrawNodeCallback callback, uint64_t userData, uint16_t parameter) {
    AppendCommandNode(callback, userData, parameter);
}

void GetDrawStats(uint32_t* outDraws, uint32_t* outPrimitives) {
    uint32_t draws = 0;
    uint32_t primitives = 0;
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) {
        for (uint32_t i = 0; i < unit->GetDrawContextCount(); ++i) {
            if (const CDrawContext* context = unit->GetDrawContext(i)) {
                // The counters belong to the contexts and are only read here, so a total taken
                // while workers still record may be incomplete.
                draws += context->GetDrawCount();
                primitives += context->GetPrimitiveCount();
            }
        }
    }
    if (outDraws != nullptr) *outDraws = draws;
    if (outPrimitives != nullptr) *outPrimitives = primitives;
}

// ---- fixed answers -----------------------------------------------------------------------------

const char* GetShaderPlatformName() {
    return "dx11";
}

void ClearFileOperate() {
    // The root is copied first: SetDataRoot copies into the buffer GetDataRoot points at.
    char root[256];
    std::snprintf(root, sizeof root, "%s", GetDataRoot());
    SetFileOperate(nullptr, root);
}

uint32_t GetFileErrorCode() {
    IFileOperate* object = GetFileOperate();
    return object != nullptr ? object->GetLastErrorCode() : 0;
}

}  // namespace varo
