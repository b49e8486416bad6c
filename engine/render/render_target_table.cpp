// The 26 display targets: their names, sizes (fractions of the display or fixed), colour
// formats, shared entries and depth buffers, as one table the set-up and the resizes walk. A
// record that shares another's textures always comes after it, so set-up and resize run in
// table order and releases in reverse.
#include <cstring>

#include "engine/render/render_target.h"
#include "platform/gfx/gfx.h"

namespace varo {

using plat::gfx::Format;

namespace display_target_detail {

// The first six values index kDivisors in SizeOf, so their order must match that array. kShadow
// and kFixed are handled before the lookup and must stay after the six.
enum SizeKind : uint8_t { kFull, kHalf, kThird, kQuarter, kEighth, kSixteenth, kShadow, kFixed };
// kEntryOnly sets hasDepth in the descriptor but makes no depth buffer. kDepthArray2 makes a
// two-layer array, and a kDepthSlice record attaches to one layer of such an array.
enum DepthKind : uint8_t { kNoDepth, kEntryOnly, kDepthOwn, kDepthArray2, kDepthShared, kDepthSlice };

// A colour entry: a format, or (share != 0xFF) the colour entry `share` of record `from`.
struct ColorSpec {
    // Used only when share is 0xFF; S() leaves it unknown because the texture comes from the other
    // record.
    Format format;
    uint8_t from;
    uint8_t share;
};

struct DisplayTargetRow {
    const char* name;
    SizeKind size;
    uint16_t fixedWidth, fixedHeight;
    uint8_t colorCount;
    // Only the first colorCount entries count. The rest are zero-filled, and a zero share would
    // read as "colour 0 of record 0", so colorCount must match the number of entries listed.
    ColorSpec colors[8];
    DepthKind depth;
    // Read for kDepthOwn and kDepthArray2 only; the other kinds leave it NA.
    Format depthFormat;
    uint8_t depthFrom;  // record whose depth is shared or sliced
    uint8_t slice;
};

constexpr Format F16 = Format::kR16G16B16A16Float;
constexpr Format F11 = Format::kR11G11B10Float;
constexpr Format U8 = Format::kR8G8B8A8Unorm;
constexpr Format RG16 = Format::kR16G16Float;
constexpr Format D24 = Format::kD24UnormS8Uint;
constexpr Format D32 = Format::kD32Float;
constexpr Format D16 = Format::kD16Unorm;
constexpr Format NA = Format::kUnknown;
constexpr ColorSpec C(Format f) {
    return {f, 0, 0xFF};
}
// Names colour `index` of record `from`. For example, S(2, 6) is the seventh colour of RT_Main.
constexpr ColorSpec S(uint8_t from, uint8_t index) {
    return {NA, from, index};
}

// A row's position is its target index, and the nameless rows hold places that every walk skips.
// Sharing refers to rows by position: 2 is RT_Main, 11 is RT_Shadow and 15 is RT_ShadowNoChara.
// Inserting or moving a row therefore means updating those numbers and the kRT_ constants. Shares
// may chain: colour 0 of RT_PreEdge comes from RT_Main, which shares it from RT_Post.
const DisplayTargetRow kRows[kDisplayTargetCount] = {
    {"RT_Post", kFull, 0, 0, 1, {C(F16)}, kEntryOnly, NA, 0, 0},
    {"RT_Prev", kFull, 0, 0, 1, {C(F16)}, kEntryOnly, NA, 0, 0},
    {"RT_Main", kFull, 0, 0, 7, {S(0, 0), C(F16), C(F16), C(U8), C(U8), C(U8), C(U8)}, kDepthOwn, D24, 0, 0},
    {"RT_PreEdge",
     kFull,
     0,
     0,
     6,
     {S(2, 0), S(2, 2), S(2, 3), S(2, 4), S(2, 5), S(2, 6)},
     kDepthShared,
     NA,
     2,
     0},
    {"RT_PreRender", kFull, 0, 0, 1, {S(2, 6)}, kDepthShared, NA, 2, 0},
    {"RT_Temp", kFull, 0, 0, 0, {}, kDepthOwn, D32, 0, 0},
    {"RT_Work",
     kHalf,
     0,
     0,
     8,
     {C(F11), C(F11), C(F11), C(F16), C(U8), C(U8), C(U8), C(F16)},
     kDepthOwn,
     D32,
     0,
     0},
    {"RT_OneThird", kThird, 0, 0, 2, {C(F16), C(F11)}, kDepthOwn, D32, 0, 0},
    {"RT_Quarter", kQuarter, 0, 0, 2, {C(F11), C(F11)}, kNoDepth, NA, 0, 0},
    {"RT_OneEighth", kEighth, 0, 0, 2, {C(F11), C(F11)}, kDepthOwn, D32, 0, 0},
    {"RT_OneSixteenth", kSixteenth, 0, 0, 2, {C(F11), C(F11)}, kNoDepth, NA, 0, 0},
    {"RT_Shadow", kShadow, 0, 0, 0, {}, kDepthArray2, D32, 0, 0},
    {"RT_ShadowCs0", kShadow, 0, 0, 0, {}, kDepthSlice, NA, 11, 0},
    {"RT_ShadowCs1", kShadow, 0, 0, 0, {}, kDepthSlice, NA, 11, 1},
    {nullptr, kFixed, 0, 0, 0, {}, kNoDepth, NA, 0, 0},
    {"RT_ShadowNoChara", kShadow, 0, 0, 0, {}, kDepthArray2, D32, 0, 0},
    {"RT_ShadowNoCharaCs1", kShadow, 0, 0, 0, {}, kDepthSlice, NA, 15, 1},
    {nullptr, kFixed, 0, 0, 0, {}, kNoDepth, NA, 0, 0},
    {"RT_OmnidirectionalShadow", kFixed, 1024, 256, 0, {}, kDepthOwn, D32, 0, 0},
    {"RT_Occlude", kEighth, 0, 0, 0, {}, kDepthOwn, D16, 0, 0},
    {"RT_ProjEff", kFixed, 512, 512, 2, {C(F16), C(F16)}, kNoDepth, NA, 0, 0},
    {"RT_MotionBlur", kSixteenth, 0, 0, 2, {C(RG16), C(RG16)}, kNoDepth, NA, 0, 0},
    {"RT_PowerVelocity", kFixed, 128, 128, 2, {C(F16), C(F16)}, kNoDepth, NA, 0, 0},
    {"RT_Wave", kFixed, 256, 256, 3, {C(F16), C(RG16), C(RG16)}, kNoDepth, NA, 0, 0},
    {"RT_ReflectionProbe", kHalf, 0, 0, 1, {C(U8)}, kDepthOwn, D16, 0, 0},
    {nullptr, kFixed, 0, 0, 0, {}, kNoDepth, NA, 0, 0},
};

// Display fractions use integer division and round down: at 1920 x 1080, kThird gives 640 x 360
// and kSixteenth gives 120 x 67. Shadow rows are square and ignore w and h.
void SizeOf(const DisplayTargetRow& row, uint16_t w, uint16_t h, uint16_t shadow, uint16_t* outW,
            uint16_t* outH) {
    static const uint16_t kDivisors[] = {1, 2, 3, 4, 8, 16};
    if (row.size == kShadow) {
        *outW = *outH = shadow;
    } else if (row.size == kFixed) {
        *outW = row.fixedWidth;
        *outH = row.fixedHeight;
    } else {
        *outW = static_cast<uint16_t>(w / kDivisors[row.size]);
        *outH = static_cast<uint16_t>(h / kDivisors[row.size]);
    }
}

constexpr uint8_t kDisplayAllocatorId = 1;
constexpr uint8_t kDisplayTag = 2;

}  // namespace display_target_detail

using namespace display_target_detail;

// Null both for an index past the table and for a nameless row.
const char* GetDisplayTargetName(uint32_t index) {
    return index < kDisplayTargetCount ? kRows[index].name : nullptr;
}

// Stops at the first failure and returns false, leaving the targets made up to then as they are.
// Each record is set up first, then given its colours, then its depth, so a later record can share
// from a complete one.
bool SetupDisplayTargets(RenderTarget* targets, const DisplayTargetParams& params) {
    if (targets == nullptr) return false;
    // A size of 0 selects the default of 2048.
    const uint16_t shadow = params.shadowSize != 0 ? params.shadowSize : 2048;
    bool userFlag = false;
    for (uint32_t i = 0; i < kDisplayTargetCount; ++i) {
        const DisplayTargetRow& row = kRows[i];
        if (row.name == nullptr) continue;
        RenderTarget& rt = targets[i];
        // Latches at kRT_Main and stays set. With the upper bound tested below, the descriptor's
        // flag is 1 from kRT_Main to kRT_OneSixteenth and 0 on either side.
        userFlag = userFlag || i == kRT_Main;
        RENDER_TARGET_DESC desc{};
        desc.name = row.name;
        desc.allocatorId = kDisplayAllocatorId;
        desc.tag = kDisplayTag;
        SizeOf(row, params.width, params.height, shadow, &desc.width, &desc.height);
        // Only the leading block of rows gets a reference size. Later rows that also follow the
        // display size, such as RT_Occlude and RT_MotionBlur, leave it 0.
        if (i <= kRT_OneSixteenth) {
            desc.referenceWidth = 1920;
            desc.referenceHeight = 1080;
        }
        desc.colorCount = row.colorCount;
        // kEntryOnly counts as having depth here, although the switch below creates nothing for
        // it.
        desc.hasDepth = row.depth != kNoDepth ? 1 : 0;
        desc.userFlag = userFlag && i <= kRT_OneSixteenth ? 1 : 0;
        // Only the RT_Post record carries the swap chain, and only when a window is given;
        // otherwise the swap fields stay zero.
        if (i == kRT_Post && params.window != 0) {
            desc.swap.window = params.window;
            desc.swap.width = params.swapWidth;
            desc.swap.height = params.swapHeight;
            desc.swap.format = static_cast<uint32_t>(params.hdrOutput ? Format::kR10G10B10A2Unorm : U8);
        }
        if (!rt.Setup(desc)) return false;
        for (uint8_t c = 0; c < row.colorCount; ++c) {
            // `from` is always a lower row index in the table, so the record it names already has
            // its textures.
            const ColorSpec& spec = row.colors[c];
            const bool ok = spec.share != 0xFF ? rt.ShareColor(c, &targets[spec.from], spec.share)
                                               : rt.Create(c, spec.format, 1);
            if (!ok) return false;
        }
        bool ok = true;
        switch (row.depth) {
            case kDepthOwn:
                ok = rt.CreateDepth(row.depthFormat, 1);
                break;
            case kDepthArray2:
                ok = rt.CreateDepthArray(2, row.depthFormat, 1);
                break;
            case kDepthShared:
                ok = rt.ShareDepth(&targets[row.depthFrom]);
                break;
            case kDepthSlice:
                ok = rt.Attach(&targets[row.depthFrom], row.slice);
                break;
            // kNoDepth and kEntryOnly need no call and keep ok true.
            default:
                break;
        }
        if (!ok) return false;
    }
    return true;
}

namespace display_target_detail {
// One pass resizes either the shadow rows or the display-sized ones, never both; fixed rows belong
// to neither. It stops at the first failure, so later rows then keep their old size.
bool ResizeRows(RenderTarget* targets, bool shadowRows, uint16_t w, uint16_t h, uint16_t shadow) {
    for (uint32_t i = 0; i < kDisplayTargetCount; ++i) {
        const DisplayTargetRow& row = kRows[i];
        if (row.name == nullptr || row.size == kFixed || (row.size == kShadow) != shadowRows) continue;
        uint16_t tw = 0, th = 0;
        SizeOf(row, w, h, shadow, &tw, &th);
        if (!targets[i].Resize(tw, th)) return false;
    }
    return true;
}
}  // namespace display_target_detail

// The shadow size of 0 is never used, because this pass skips the kShadow rows.
bool ResizeDisplayTargets(RenderTarget* targets, uint16_t width, uint16_t height) {
    return targets != nullptr && ResizeRows(targets, false, width, height, 0);
}

// Width and height are 0 because the rows chosen here take only the shadow size. Unlike set-up, a
// size of 0 is passed on and not replaced by the default.
bool ResizeShadowTargets(RenderTarget* targets, uint16_t size) {
    return targets != nullptr && ResizeRows(targets, true, 0, 0, size);
}

void ReleaseDisplayTargets(RenderTarget* targets) {
    if (targets == nullptr) return;
    // The decrement sits in the test so that the unsigned index can reach 0: the body runs from 25
    // down to 0. Sharing records are thus released before the ones they borrow from.
    for (uint32_t i = kDisplayTargetCount; i-- > 0;) {
        if (kRows[i].name != nullptr) targets[i].Release();
    }
}

}  // namespace varo
