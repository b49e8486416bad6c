// RenderTarget: the textures and views one drawing step writes (colour entries, an optional
// depth entry, an optional swap chain), possibly sharing textures with other records. The
// entries lie in one zeroed block from the record's memory area; a record is all zero until
// Setup and returns to zero on Release. CTextureView: the shader-readable side of a record's
// colour or depth buffer, of a texture made from memory, or of a DDS image. The display-target
// table (26 slots) is the numbering the whole renderer addresses targets by.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace varo {

struct TARGET_ENTRY {
    plat::gfx::Texture* texture;  // a reference held
    plat::gfx::View* view;  // render-target view (colour) or depth-stencil view (depth)
    uint32_t format;  // colour format, or for depth the format of its shader-readable view
    TARGET_ENTRY* source;  // the entry of another record whose texture this one shares
};
static_assert(sizeof(TARGET_ENTRY) == 32);

struct SWAP_ENTRY {
    uint64_t window;
    plat::gfx::SwapChain* swapChain;
    plat::gfx::RenderTargetView* backBufferView;
    uint16_t width;
    uint16_t height;
    uint32_t format;
};
static_assert(sizeof(SWAP_ENTRY) == 32);

struct RENDER_TARGET_DESC {
    const char* name;  // null: keep the current name
    uint8_t allocatorId;
    uint8_t tag;
    uint16_t width;
    uint16_t height;
    uint16_t referenceWidth;  // 0 keeps the current
    uint16_t referenceHeight;
    uint8_t colorCount;
    uint8_t hasDepth;
    uint8_t userFlag;
    uint8_t scaleMode;
    SWAP_ENTRY swap;  // window set: a swap-chain entry (width/height 0: the record's)
};

// Depth formats and their readable forms.
plat::gfx::Format DepthTextureFormat(plat::gfx::Format depthFormat);  // typeless texture format
plat::gfx::Format DepthShaderFormat(plat::gfx::Format depthFormat);  // shader-resource view format
plat::gfx::Format DepthViewFormatOfTexture(plat::gfx::Format textureFormat);  // typeless -> depth
plat::gfx::Format DepthViewFormatOfShaderFormat(plat::gfx::Format shaderFormat);  // readable -> depth

struct RenderTarget {
    char name[32];
    TARGET_ENTRY* colors;
    TARGET_ENTRY* depth;
    SWAP_ENTRY* swap;
    uint8_t allocatorId;
    uint8_t tag;
    uint16_t width;
    uint16_t height;
    uint16_t referenceWidth;
    uint16_t referenceHeight;
    uint16_t sharedColorMask;
    uint8_t colorCount;
    uint8_t userFlag;
    uint8_t ownsEntries;
    uint8_t depthShared;
    uint8_t scaleMode;
    // Set by InitShared: only the colour entries whose bit of the shared mask is set are real,
    // so a record sharing this one takes those alone.
    uint8_t selectsShared;

    bool Setup(const RENDER_TARGET_DESC& desc);
    bool Create(uint8_t index, plat::gfx::Format format, uint32_t sampleCount);
    bool CreateDepth(plat::gfx::Format format, uint32_t sampleCount);
    bool CreateDepthArray(uint16_t arraySize, plat::gfx::Format format, uint32_t sampleCount);
    static bool CreateDepthTexture(TARGET_ENTRY* entry, uint16_t width, uint16_t height, uint16_t arraySize,
                                   plat::gfx::Format format, uint32_t sampleCount);
    // format kUnknown: derived from the texture's format.
    static bool CreateDepthView(TARGET_ENTRY* entry, uint32_t firstSlice, uint32_t sliceCount,
                                plat::gfx::Format format);
    bool ShareColor(uint8_t index, RenderTarget* other, uint8_t otherIndex);
    // Takes `other`'s whole depth buffer (texture and view, referenced); false without an own
    // depth entry or a ready depth entry of `other`.
    bool ShareDepth(RenderTarget* other);
    bool Attach(RenderTarget* other, uint32_t slice);
    void DetachShared();
    // Sharing records: a record whose entries are owned elsewhere (`colors` holds
    // kSharedColorCapacity entries), filled by the operations below from other records.
    static constexpr uint8_t kSharedColorCapacity = 8;
    // Names the record (at most 31 characters) and its entry storage; allocates nothing.
    bool InitShared(const char* name, TARGET_ENTRY* colorEntries, TARGET_ENTRY* depthEntry);
    // Own colour `index` takes `other`'s colour `otherIndex` (and `other`'s size) when that
    // colour exists and, for a sharing record, is one of its shared ones; otherwise the own
    // colour is let go, true only when `other` is null.
    bool ShareColorTarget(uint8_t index, RenderTarget* other, uint8_t otherIndex);
    // The own depth takes `other`'s ready depth (and its size); otherwise it is let go, true only
    // when `other` is null.
    bool ShareDepthTarget(RenderTarget* other);
    // Lets go of everything shared so far, then takes `other`'s size, its depth when it has one
    // and, in order, each of its colours that can be shared, as the next own colours.
    bool ShareAll(RenderTarget* other);
    void ReleaseColor(uint8_t index);
    void ReleaseDepth();
    void Release();
    bool ResizeSwapChain(uint16_t width, uint16_t height, plat::gfx::Format format);
    bool Resize(uint16_t width, uint16_t height);

    uint64_t GetWindow() const { return swap != nullptr ? swap->window : 0; }
    uint8_t GetTag() const { return tag; }
    TARGET_ENTRY* GetColorEntry(uint8_t index) const { return index < colorCount ? &colors[index] : nullptr; }
    plat::gfx::RenderTargetView* GetColorView(uint8_t index) const;
    plat::gfx::DepthStencilView* GetDepthView() const;
};

// True when the entry has both texture and view.
bool IsTargetEntryReady(const TARGET_ENTRY* entry);

class CTextureView {
public:
    static constexpr uint8_t kModeImmutable = 1;
    static constexpr uint8_t kModeDynamic = 0;
    static constexpr uint8_t kModeDefault = 2;

    CTextureView() = default;
    ~CTextureView() = default;  // CTextureView::Release frees
    CTextureView(const CTextureView&) = delete;
    CTextureView& operator=(const CTextureView&) = delete;

    // mode 1 with data: immutable; 0: dynamic CPU write; otherwise default with an unordered view.
    bool CreateTexture(uint8_t tag, uint16_t width, uint16_t height, plat::gfx::Format format,
                       const void* data, uint32_t dataSize, uint32_t rowPitch, uint8_t mode);
    bool CreateTexture(uint16_t width, uint16_t height, plat::gfx::Format format, const void* data,
                       uint32_t dataSize, uint32_t rowPitch, uint8_t mode) {
        return CreateTexture(0, width, height, format, data, dataSize, rowPitch, mode);
    }
    bool CreateFromDds(uint8_t tag, const void* image, uint64_t size);
    bool SetColorTarget(RenderTarget* target, uint8_t index);
    bool CreateShaderView(RenderTarget* target, uint8_t index, CTextureView* view);
    bool SetDepthTarget(RenderTarget* target, uint8_t wholeArray);
    void Release();

    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    bool HasShaderView() const { return m_pShaderView != nullptr; }

    TARGET_ENTRY* m_pSource = nullptr;
    plat::gfx::Texture* m_pTexture = nullptr;
    plat::gfx::ShaderResourceView* m_pShaderView = nullptr;
    plat::gfx::UnorderedAccessView* m_pUnorderedView = nullptr;
    uint8_t m_tag = 0;
    uint8_t m_arraySize = 0;
    uint8_t m_colorTarget = 0;
    uint8_t m_depthView = 0;
    uint8_t m_needsResolve = 0;
};

// ---- the display targets ----

inline constexpr uint32_t kDisplayTargetCount = 26;
enum DisplayTargetIndex : uint8_t {
    kRT_Post = 0,
    kRT_Prev = 1,
    kRT_Main = 2,
    kRT_PreEdge = 3,
    kRT_PreRender = 4,
    kRT_Temp = 5,
    kRT_Work = 6,
    kRT_OneThird = 7,
    kRT_Quarter = 8,
    kRT_OneEighth = 9,
    kRT_OneSixteenth = 10,
    kRT_Shadow = 11,
    kRT_ShadowCs0 = 12,
    kRT_ShadowCs1 = 13,
    kRT_Slot14 = 14,  // set up elsewhere
    kRT_ShadowNoChara = 15,
    kRT_ShadowNoCharaCs1 = 16,
    kRT_Slot17 = 17,  // set up elsewhere
    kRT_OmnidirectionalShadow = 18,
    kRT_Occlude = 19,
    kRT_ProjEff = 20,
    kRT_MotionBlur = 21,
    kRT_PowerVelocity = 22,
    kRT_Wave = 23,
    kRT_ReflectionProbe = 24,
    kRT_Slot25 = 25,  // set up elsewhere
};

// What the shell gives the display-target set-up.
struct DisplayTargetParams {
    uint16_t width;  // W: the display mode in full screen, the window's client size otherwise
    uint16_t height;  // H
    uint64_t window;  // the game window (RT_Post's swap chain)
    uint16_t swapWidth;  // the swap chain's size (0: W x H)
    uint16_t swapHeight;
    uint8_t hdrOutput;  // back buffer R10G10B10A2 when set, else R8G8B8A8
    uint16_t shadowSize;  // size of targets 11-17 (0: 2048)
};

// Sets up and creates every display target the table defines (slots 14, 17 and 25 are left
// zero for their owners). False at the first failure; the caller releases the table.
bool SetupDisplayTargets(RenderTarget* targets, const DisplayTargetParams& params);
// Resizes the screen-sized targets to W x H (and their fractions).
bool ResizeDisplayTargets(RenderTarget* targets, uint16_t width, uint16_t height);
// Resizes the shadow-map targets 11 to 17 to size x size.
bool ResizeShadowTargets(RenderTarget* targets, uint16_t size);
// Releases every record of the table (sources after the records sharing them).
void ReleaseDisplayTargets(RenderTarget* targets);
// Name of a display target, or null for a slot set up elsewhere or out of range.
const char* GetDisplayTargetName(uint32_t index);

}  // namespace varo
