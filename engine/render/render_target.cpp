// Render targets: set-up of the entry block, creation of colour, depth and swap-chain entries,
// sharing between records, resize and release. A record never holds more than one reference to
// each texture and view it names; shared entries hold their own added references.
#include "engine/render/render_target.h"

#include <cstring>
#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/render/dds_loader.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

using namespace plat::gfx;

// Picks the typeless storage format, so one texture can carry both a depth view and a shader view.
// The four converters form a chain: D24UnormS8Uint is stored as R24G8Typeless and read as
// R24UnormX8Typeless, and the last two lead back to D24UnormS8Uint. A format added to one switch
// must be added to the others; otherwise it falls into the 32-bit float default.
Format DepthTextureFormat(Format depthFormat) {
    switch (depthFormat) {
        case Format::kD24UnormS8Uint:
            return Format::kR24G8Typeless;
        case Format::kD16Unorm:
            return Format::kR16Typeless;
        default:
            return Format::kR32Typeless;
    }
}

// Also used by CTextureView::SetDepthTarget, which turns the format of an existing depth view into
// the one shaders read.
Format DepthShaderFormat(Format depthFormat) {
    switch (depthFormat) {
        case Format::kD24UnormS8Uint:
            return Format::kR24UnormX8Typeless;
        case Format::kD16Unorm:
            return Format::kR16Unorm;
        default:
            return Format::kR32Float;
    }
}

// Lets CreateDepthView work from the texture alone when its caller passes kUnknown, as Attach
// does.
Format DepthViewFormatOfTexture(Format textureFormat) {
    switch (textureFormat) {
        case Format::kR24G8Typeless:
            return Format::kD24UnormS8Uint;
        case Format::kR16Typeless:
            return Format::kD16Unorm;
        default:
            return Format::kD32Float;
    }
}

// Inverse of DepthShaderFormat. Resize needs it because a depth entry stores the readable format,
// not the depth format it was created with: R16Unorm in the entry becomes D16Unorm again.
Format DepthViewFormatOfShaderFormat(Format shaderFormat) {
    switch (shaderFormat) {
        case Format::kR24UnormX8Typeless:
            return Format::kD24UnormS8Uint;
        case Format::kR16Unorm:
            return Format::kD16Unorm;
        default:
            return Format::kD32Float;
    }
}

// Accepts null, so the sharing functions can pass a missing entry straight in.
bool IsTargetEntryReady(const TARGET_ENTRY* entry) {
    return entry != nullptr && entry->texture != nullptr && entry->view != nullptr;
}

namespace render_target_detail {

// Clearing the pointer makes a second release of the same field do nothing.
template <class T>
void ReleaseRef(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// Drops the references only: format and source stay in the entry, and Resize reads both after
// calling this to rebuild or re-share it. Callers that end a share clear source themselves.
void ReleaseEntry(TARGET_ENTRY* entry) {
    if (entry == nullptr) return;
    ReleaseRef(entry->view);
    ReleaseRef(entry->texture);
}

// The first supported count at or below the request, halving; 1 sample uses quality 0.
SampleDesc ChooseSamples(Device* device, Format format, uint32_t requested) {
    // A request of 8 tries 8, 4 and 2; a request of 6 tries 6 and 3. Requests of 0 or 1 skip the
    // loop and give one sample.
    for (uint32_t count = requested; count > 1; count /= 2) {
        uint32_t levels = 0;
        if (Succeeded(device->CheckMultisampleQualityLevels(format, count, &levels)) && levels >= 1) {
            // Quality levels count from 0, so the highest one is levels - 1; the check for at
            // least one level keeps this from wrapping.
            return SampleDesc{count, levels - 1};
        }
    }
    return SampleDesc{1, 0};
}

}  // namespace render_target_detail

using namespace render_target_detail;

// The downcast holds because colour entries get their view from CreateRenderTargetView or from
// another record's colour entry. An index past colorCount gives null.
RenderTargetView* RenderTarget::GetColorView(uint8_t index) const {
    const TARGET_ENTRY* entry = GetColorEntry(index);
    return entry != nullptr ? static_cast<RenderTargetView*>(entry->view) : nullptr;
}

DepthStencilView* RenderTarget::GetDepthView() const {
    return depth != nullptr ? static_cast<DepthStencilView*>(depth->view) : nullptr;
}

// Fills the description fields and carves one zeroed block into colour entries, then the depth
// entry, then the swap entry. No device object is made here; Create and CreateDepth do that later.
// Release relies on this layout to find the start of the block.
bool RenderTarget::Setup(const RENDER_TARGET_DESC& desc) {
    if (desc.name != nullptr) {
        // Zeroing first and copying at most 31 characters keeps the name terminated, even when it
        // is cut short.
        std::memset(name, 0, sizeof name);
        std::strncpy(name, desc.name, sizeof name - 1);
    }
    allocatorId = desc.allocatorId;
    tag = desc.tag;
    width = desc.width;
    height = desc.height;
    userFlag = desc.userFlag;
    scaleMode = desc.scaleMode;
    if (desc.referenceWidth != 0) referenceWidth = desc.referenceWidth;
    if (desc.referenceHeight != 0) referenceHeight = desc.referenceHeight;
    const bool hasSwap = desc.swap.window != 0;
    // Both entry types are 32 bytes, so two colours, depth and a swap chain need 2 * 32 + 32 + 32
    // = 128 bytes. The 64-bit count avoids narrow arithmetic.
    const uint64_t bytes = sizeof(TARGET_ENTRY) * (uint64_t{desc.colorCount} + (desc.hasDepth ? 1 : 0)) +
                           (hasSwap ? sizeof(SWAP_ENTRY) : 0);
    // A record with no entries is valid; ownsEntries is not set, so a record that was zero before
    // has no block to free.
    if (bytes == 0) return true;
    auto* block = static_cast<uint8_t*>(AllocateFromAllocator(bytes, allocatorId, {16, 0}));
    if (block == nullptr) return false;
    std::memset(block, 0, bytes);
    ownsEntries = 1;
    colors = reinterpret_cast<TARGET_ENTRY*>(block);
    colorCount = desc.colorCount;
    TARGET_ENTRY* next = colors + desc.colorCount;
    // Cleared only after next has been computed from it. With no colours the block starts at the
    // depth or swap entry, and Release picks its start by the first non-null pointer.
    if (desc.colorCount == 0) colors = nullptr;
    if (desc.hasDepth) depth = next++;
    if (hasSwap) {
        swap = reinterpret_cast<SWAP_ENTRY*>(next);
        *swap = desc.swap;
        // The description is copied whole, so its interface pointers are cleared: Create takes a
        // null swapChain as the sign that the chain has yet to be made.
        swap->swapChain = nullptr;
        swap->backBufferView = nullptr;
        if (swap->width == 0) swap->width = width;
        if (swap->height == 0) swap->height = height;
    }
    return true;
}

// Makes the texture and render-target view of one colour entry, at the record's current width and
// height. Colour 0 of a record with a swap entry also makes the swap chain on the first call. The
// entry should hold no references beforehand, since its pointers are overwritten; Resize releases
// it first.
bool RenderTarget::Create(uint8_t index, Format format, uint32_t sampleCount) {
    Device* device = GetRenderDevice();
    TARGET_ENTRY* entry = GetColorEntry(index);
    if (device == nullptr || entry == nullptr) return false;
    const SampleDesc samples = ChooseSamples(device, format, sampleCount);
    // Resize runs Create again for colour 0; an existing chain is left as it is then, and
    // ResizeSwapChain changes its size.
    if (index == 0 && swap != nullptr && swap->swapChain == nullptr) {
        Factory* factory = GetRenderFactory();
        if (factory == nullptr) return false;
        SwapChainDesc desc;
        desc.mode.width = swap->width;
        desc.mode.height = swap->height;
        desc.mode.format = Format(swap->format);
        desc.mode.refresh = Rational{60, 1};
        desc.mode.scanline = ScanlineOrder::kUnspecified;
        desc.mode.scaling = ModeScaling::kCentered;
        // The back buffer stays single-sampled whatever sampleCount asks for; the chosen samples
        // apply to the separate colour texture below.
        desc.samples = SampleDesc{1, 0};
        desc.bufferUsage = buffer_usage::kRenderTargetOutput;
        desc.bufferCount = 1;
        desc.window = swap->window;
        desc.windowed = true;
        desc.effect = SwapEffect::kDiscard;
        desc.flags = swap_flags::kAllowModeSwitch;
        if (Failed(factory->CreateSwapChain(device, desc, &swap->swapChain))) return false;
        factory->MakeWindowAssociation(
            swap->window, window_association::kNoWindowChanges | window_association::kNoAltEnter);
        Texture* back = nullptr;
        if (Failed(swap->swapChain->GetBuffer(0, &back))) return false;
        const Result made = device->CreateRenderTargetView(back, nullptr, &swap->backBufferView);
        // GetBuffer handed out a reference. It is dropped before the result is tested, so success
        // and failure both give it back.
        back->Release();
        if (Failed(made)) return false;
    }
    TextureDesc desc;
    desc.dimension = ResourceDimension::kTexture2D;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.samples = samples;
    desc.usage = Usage::kDefault;
    // A multisampled texture can only be rendered to. Shader access to it goes through the
    // separate texture that CTextureView::CreateShaderView makes.
    desc.bindFlags = samples.count > 1 ? bind::kRenderTarget
                                       : bind::kShaderResource | bind::kRenderTarget | bind::kUnorderedAccess;
    if (Failed(device->CreateTexture(desc, nullptr, &entry->texture))) return false;
    entry->format = static_cast<uint32_t>(format);
    ViewDesc view;
    view.format = format;
    view.dimension = samples.count > 1 ? ViewDimension::kTexture2DMs : ViewDimension::kTexture2D;
    view.mostDetailedMip = 0;
    RenderTargetView* rtv = nullptr;
    if (Failed(device->CreateRenderTargetView(entry->texture, &view, &rtv))) return false;
    entry->view = rtv;
    // The entry now has a texture of its own. With the source and the shared bit cleared, Resize
    // recreates it instead of fetching it from another record.
    entry->source = nullptr;
    sharedColorMask &= static_cast<uint16_t>(~(1u << index));
    return true;
}

// Makes only the texture; CreateDepthView must follow before the entry counts as ready. Zero width
// or height is refused, while an array size of 0 is taken as 1.
bool RenderTarget::CreateDepthTexture(TARGET_ENTRY* entry, uint16_t w, uint16_t h, uint16_t arraySize,
                                      Format format, uint32_t sampleCount) {
    Device* device = GetRenderDevice();
    if (device == nullptr || entry == nullptr || w == 0 || h == 0) return false;
    const Format typeless = DepthTextureFormat(format);
    // Support is queried for the typeless format the texture will really have; requests below 2
    // skip the query.
    const SampleDesc samples =
        sampleCount < 2 ? SampleDesc{1, 0} : ChooseSamples(device, typeless, sampleCount);
    TextureDesc desc;
    desc.dimension = ResourceDimension::kTexture2D;
    desc.width = w;
    desc.height = h;
    desc.mipLevels = 1;
    desc.arraySize = arraySize != 0 ? arraySize : 1;
    desc.format = typeless;
    desc.samples = samples;
    // As with colour, a multisampled depth texture gets no shader binding, which is why
    // SetDepthTarget handles that case with a texture of its own.
    desc.bindFlags = samples.count > 1 ? bind::kDepthStencil : bind::kDepthStencil | bind::kShaderResource;
    if (Failed(device->CreateTexture(desc, nullptr, &entry->texture))) return false;
    // Stores the readable format: for D24UnormS8Uint the entry holds R24UnormX8Typeless. Code that
    // needs the depth format must convert it back.
    entry->format = static_cast<uint32_t>(DepthShaderFormat(format));
    entry->source = nullptr;
    return true;
}

// Makes a depth view over a range of slices of the entry's existing texture. The view's shape
// follows the texture, not the arguments: with a single slice, firstSlice and sliceCount are
// ignored.
bool RenderTarget::CreateDepthView(TARGET_ENTRY* entry, uint32_t firstSlice, uint32_t sliceCount,
                                   Format format) {
    Device* device = GetRenderDevice();
    if (device == nullptr || entry == nullptr || entry->texture == nullptr) return false;
    const TextureDesc& desc = entry->texture->GetDesc();
    ViewDesc view;
    view.format = format != Format::kUnknown ? format : DepthViewFormatOfTexture(desc.format);
    const bool array = desc.arraySize >= 2;
    const bool ms = desc.samples.count > 1;
    view.dimension = array ? (ms ? ViewDimension::kTexture2DMsArray : ViewDimension::kTexture2DArray)
                           : (ms ? ViewDimension::kTexture2DMs : ViewDimension::kTexture2D);
    if (array) {
        view.firstSlice = firstSlice;
        view.sliceCount = sliceCount;
    }
    DepthStencilView* dsv = nullptr;
    if (Failed(device->CreateDepthStencilView(entry->texture, &view, &dsv))) return false;
    entry->view = dsv;
    return true;
}

bool RenderTarget::CreateDepth(Format format, uint32_t sampleCount) {
    if (depth == nullptr || !CreateDepthTexture(depth, width, height, 1, format, sampleCount)) return false;
    // Cleared once the new texture exists, so a later Resize recreates the depth buffer rather
    // than looking for a source.
    depthShared = 0;
    return CreateDepthView(depth, 0, 1, format);
}

// The view spans the whole array: a size of 4 gives slices 0 to 3. A size of 1 gives a plain 2D
// view, which Resize then rebuilds through CreateDepth.
bool RenderTarget::CreateDepthArray(uint16_t arraySize, Format format, uint32_t sampleCount) {
    if (depth == nullptr || !CreateDepthTexture(depth, width, height, arraySize, format, sampleCount))
        return false;
    depthShared = 0;
    return CreateDepthView(depth, 0, arraySize, Format::kUnknown);
}

// Takes an added reference to the other record's texture and view in place of what the own entry
// held. The record's width and height are not touched; ShareColorTarget and ShareAll set those.
// The index limit of 16 matches the bits of sharedColorMask.
bool RenderTarget::ShareColor(uint8_t index, RenderTarget* other, uint8_t otherIndex) {
    TARGET_ENTRY* own = GetColorEntry(index);
    TARGET_ENTRY* theirs = other != nullptr ? other->GetColorEntry(otherIndex) : nullptr;
    if (own == nullptr || index >= 16 || !IsTargetEntryReady(theirs)) return false;
    ReleaseEntry(own);
    own->texture = theirs->texture;
    own->texture->AddRef();
    own->view = theirs->view;
    own->view->AddRef();
    own->format = theirs->format;
    // A plain pointer with no reference behind it. Resize reads through it, so the other record's
    // entry storage must still exist then.
    own->source = theirs;
    sharedColorMask |= static_cast<uint16_t>(1u << index);
    return true;
}

bool RenderTarget::ShareDepth(RenderTarget* other) {
    TARGET_ENTRY* theirs = other != nullptr ? other->depth : nullptr;
    if (depth == nullptr || !IsTargetEntryReady(theirs)) return false;
    ReleaseEntry(depth);
    depth->texture = theirs->texture;
    depth->texture->AddRef();
    depth->view = theirs->view;
    depth->view->AddRef();
    depth->format = theirs->format;
    depth->source = theirs;
    depthShared = 1;
    return true;
}

// Shares the other record's depth texture but makes an own view of one slice, so each slice of an
// array can be drawn through its own record. Slice 2 of a 4-slice texture gives a view with
// firstSlice 2 and sliceCount 1. The other record needs only a texture, not a view.
bool RenderTarget::Attach(RenderTarget* other, uint32_t slice) {
    if (depth == nullptr || other == nullptr || other->depth == nullptr || other->depth->texture == nullptr) {
        return false;
    }
    ReleaseEntry(depth);
    depth->texture = other->depth->texture;
    depth->texture->AddRef();
    depth->format = other->depth->format;
    depth->source = other->depth;
    depthShared = 1;
    return CreateDepthView(depth, slice, 1, Format::kUnknown);
}

// Lets go of shared entries only; textures the record made itself stay. The size becomes zero, and
// the Share...Target functions and ShareAll set it again from the next source.
void RenderTarget::DetachShared() {
    for (uint8_t i = 0; i < colorCount && i < 16; ++i) {
        if ((sharedColorMask >> i) & 1u) {
            ReleaseEntry(&colors[i]);
            colors[i].source = nullptr;
        }
    }
    if (depthShared && depth != nullptr) {
        ReleaseEntry(depth);
        depth->source = nullptr;
    }
    sharedColorMask = 0;
    depthShared = 0;
    width = height = 0;
}

bool RenderTarget::InitShared(const char* newName, TARGET_ENTRY* colorEntries, TARGET_ENTRY* depthEntry) {
    std::memset(name, 0, sizeof name);
    if (newName != nullptr) std::strncpy(name, newName, sizeof name - 1);
    colors = colorEntries;
    depth = depthEntry;
    // The entry array carries no count, so non-null storage must have room for all eight entries.
    colorCount = colorEntries != nullptr ? kSharedColorCapacity : 0;
    userFlag = 0;
    // ownsEntries is not set here, so on a record that was zero, Release drops the references but
    // leaves the caller's storage alone.
    selectsShared = 1;
    return true;
}

bool RenderTarget::ShareColorTarget(uint8_t index, RenderTarget* other, uint8_t otherIndex) {
    // For a sharing record only entries with their mask bit set count: with mask 0b101, colours 0
    // and 2 can be taken and colour 1 cannot.
    const bool shareable = other != nullptr && otherIndex < other->colorCount && otherIndex < 16 &&
                           (other->selectsShared == 0 || ((other->sharedColorMask >> otherIndex) & 1u) != 0);
    if (shareable) {
        width = other->width;
        height = other->height;
        return ShareColor(index, other, otherIndex);
    }
    if (TARGET_ENTRY* own = GetColorEntry(index)) {
        ReleaseEntry(own);
        own->source = nullptr;
        if (index < 16) sharedColorMask &= static_cast<uint16_t>(~(1u << index));
    }
    // A null source is a request to clear and succeeds; a source that could not be shared still
    // clears the own colour but reports false.
    return other == nullptr;
}

bool RenderTarget::ShareDepthTarget(RenderTarget* other) {
    // Readiness is tested before the size is copied, so a source without a complete depth entry
    // leaves width and height unchanged.
    if (other != nullptr && IsTargetEntryReady(other->depth)) {
        width = other->width;
        height = other->height;
        return ShareDepth(other);
    }
    if (depth != nullptr) {
        ReleaseEntry(depth);
        depth->source = nullptr;
    }
    depthShared = 0;
    return other == nullptr;
}

bool RenderTarget::ShareAll(RenderTarget* other) {
    // Must come before the size is copied, because DetachShared zeroes it.
    if (depthShared != 0 || sharedColorMask != 0) DetachShared();
    if (other == nullptr) return false;
    width = other->width;
    height = other->height;
    if (IsTargetEntryReady(other->depth)) ShareDepth(other);
    // j walks the source and next the own entries, so gaps close up: source colours 0 and 2 land
    // in own colours 0 and 1. A colour that cannot be shared does not use up an own entry. The
    // result is true even when nothing was taken.
    uint8_t next = 0;
    for (uint8_t j = 0; j < other->colorCount && j < 16 && next < colorCount; ++j) {
        if (other->selectsShared != 0 && ((other->sharedColorMask >> j) & 1u) == 0) continue;
        if (ShareColor(next, other, j)) ++next;
    }
    return true;
}

// An index out of range does nothing. The shared bit and source stay set; ShareColorTarget with a
// null source clears those too.
void RenderTarget::ReleaseColor(uint8_t index) {
    ReleaseEntry(GetColorEntry(index));
}

void RenderTarget::ReleaseDepth() {
    ReleaseEntry(depth);
}

// Drops the references held by the entries, frees the block if Setup allocated it, and zeroes the
// record. Shared textures lose only this record's reference. A second call finds null pointers and
// a zero ownsEntries, so it does nothing.
void RenderTarget::Release() {
    if (swap != nullptr) {
        ReleaseRef(swap->backBufferView);
        ReleaseRef(swap->swapChain);
    }
    ReleaseEntry(depth);
    for (uint8_t i = 0; i < colorCount; ++i) ReleaseEntry(&colors[i]);
    if (ownsEntries) {
        // Finds the start of the block in the order Setup laid it out: colours, then depth, then
        // swap.
        void* block = colors != nullptr  ? static_cast<void*>(colors)
                      : depth != nullptr ? static_cast<void*>(depth)
                                         : static_cast<void*>(swap);
        FreeToAllocator(block, allocatorId);
    }
    // Comes last because it also wipes allocatorId and the entry pointers used above.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

// Changes only the chain and its back-buffer view; the record's own colour and depth textures are
// resized by Resize. Passing kUnknown keeps the current format, and an unchanged size and format
// return early.
bool RenderTarget::ResizeSwapChain(uint16_t w, uint16_t h, Format format) {
    if (swap == nullptr || swap->swapChain == nullptr) return false;
    const Format target = format != Format::kUnknown ? format : Format(swap->format);
    if (w == swap->width && h == swap->height && static_cast<uint32_t>(target) == swap->format) return true;
    Device* device = GetRenderDevice();
    if (device == nullptr) return false;
    // The view refers to the old back buffer, so it has to go before the buffers are resized.
    ReleaseRef(swap->backBufferView);
    const Result resized = swap->swapChain->ResizeBuffers(1, w, h, target, swap_flags::kAllowModeSwitch);
    Texture* back = nullptr;
    if (Failed(swap->swapChain->GetBuffer(0, &back))) return false;
    const Result made = device->CreateRenderTargetView(back, nullptr, &swap->backBufferView);
    back->Release();
    if (Failed(made)) return false;
    // Checked only after the view is rebuilt, so a failed resize still leaves a view of the buffer
    // the chain has. The stored size is then unchanged, and the same request is tried again next
    // time.
    if (Failed(resized)) return false;
    swap->width = w;
    swap->height = h;
    swap->format = static_cast<uint32_t>(target);
    return true;
}

// Recreates the record's own textures and fetches shared ones again from their sources. A source
// record must be resized before those sharing it; otherwise they pick up its old texture. Entries
// without a texture are skipped.
bool RenderTarget::Resize(uint16_t w, uint16_t h) {
    if (w == width && h == height) return true;
    // Set before the loop because Create and CreateDepth read the size from the record.
    width = w;
    height = h;
    for (uint8_t i = 0; i < colorCount; ++i) {
        TARGET_ENTRY& entry = colors[i];
        if (entry.texture == nullptr) continue;
        // Read before the release, since the count lives in the texture's description and not in
        // the entry.
        const uint32_t samples = entry.texture->GetDesc().samples.count;
        ReleaseEntry(&entry);
        if (i < 16 && ((sharedColorMask >> i) & 1u)) {
            if (!IsTargetEntryReady(entry.source)) return false;
            entry.texture = entry.source->texture;
            entry.texture->AddRef();
            entry.view = entry.source->view;
            entry.view->AddRef();
        } else if (!Create(i, Format(entry.format), samples)) {
            return false;
        }
    }
    if (depth == nullptr || !IsTargetEntryReady(depth)) return true;
    // Both descriptions are copied by value, because the release below may destroy the objects
    // they come from.
    const TextureDesc old = depth->texture->GetDesc();
    const ViewDesc oldView = depth->view->GetDesc();
    ReleaseEntry(depth);
    if (depthShared) {
        TARGET_ENTRY* source = depth->source;
        if (source == nullptr || !IsTargetEntryReady(source)) return false;
        depth->texture = source->texture;
        depth->texture->AddRef();
        const bool arrayView = oldView.dimension == ViewDimension::kTexture2DArray ||
                               oldView.dimension == ViewDimension::kTexture2DMsArray;
        const ViewDesc& sourceView = source->view->GetDesc();
        // A differing slice range marks a view made by Attach. If the source covers slices 0 to 3
        // and the old view slice 2 alone, a new one-slice view is made; with equal ranges the
        // source's view is shared.
        if (arrayView &&
            (sourceView.firstSlice != oldView.firstSlice || sourceView.sliceCount != oldView.sliceCount)) {
            return CreateDepthView(depth, oldView.firstSlice, oldView.sliceCount, Format::kUnknown);
        }
        depth->view = source->view;
        depth->view->AddRef();
        return true;
    }
    const Format depthFormat = DepthViewFormatOfShaderFormat(Format(depth->format));
    const bool arrayView = oldView.dimension == ViewDimension::kTexture2DArray ||
                           oldView.dimension == ViewDimension::kTexture2DMsArray;
    // The array size comes from the old texture, so a resized shadow array keeps its slice count.
    if (arrayView)
        return CreateDepthArray(static_cast<uint16_t>(old.arraySize), depthFormat, old.samples.count);
    return CreateDepth(depthFormat, old.samples.count);
}

// ---- texture views ----

void CTextureView::Release() {
    ReleaseRef(m_pUnorderedView);
    ReleaseRef(m_pShaderView);
    ReleaseRef(m_pTexture);
    // Not a counted reference, so it is only cleared. m_tag keeps its value.
    m_pSource = nullptr;
    m_colorTarget = m_depthView = m_needsResolve = 0;
    m_arraySize = 0;
}

uint32_t CTextureView::GetWidth() const {
    return m_pTexture != nullptr ? m_pTexture->GetDesc().width : 0;
}

uint32_t CTextureView::GetHeight() const {
    return m_pTexture != nullptr ? m_pTexture->GetDesc().height : 0;
}

// Replaces whatever the object held with a new texture and shader view, plus an unordered view for
// default usage. The earlier contents are gone even when the call fails.
bool CTextureView::CreateTexture(uint8_t tagValue, uint16_t w, uint16_t h, Format format, const void* data,
                                 uint32_t dataSize, uint32_t rowPitch, uint8_t mode) {
    Release();
    m_tag = tagValue;
    Device* device = GetRenderDevice();
    if (device == nullptr || w == 0 || h == 0) return false;
    TextureDesc desc;
    desc.dimension = ResourceDimension::kTexture2D;
    desc.width = w;
    desc.height = h;
    desc.format = format;
    // Immutable needs data. With mode kModeImmutable and no data the last branch applies, giving a
    // default-usage texture; the multisample paths below call it this way.
    if (data != nullptr && mode == kModeImmutable) {
        desc.usage = Usage::kImmutable;
        desc.bindFlags = bind::kShaderResource;
    } else if (mode == kModeDynamic) {
        desc.usage = Usage::kDynamic;
        desc.bindFlags = bind::kShaderResource;
        desc.cpuAccess = cpu_access::kWrite;
    } else {
        desc.usage = Usage::kDefault;
        desc.bindFlags = bind::kShaderResource | bind::kUnorderedAccess;
    }
    SubresourceData initial;
    if (data != nullptr) {
        // Without a pitch the rows are taken as evenly packed: 16384 bytes over 64 rows give 256.
        const uint32_t pitch = rowPitch != 0 ? rowPitch : dataSize / h;
        // The rows the texture reads must lie inside the data given.
        const SurfaceSize surface = GetSurfaceSize(format, w, h);
        // The last row needs only its own bytes, not a full pitch: pitch 256, 200 bytes per row
        // and 4 rows need 3 * 256 + 200 = 968 bytes. The product is 64-bit so that it cannot wrap
        // past the check.
        if (pitch < surface.rowBytes ||
            uint64_t{pitch} * (surface.rowCount - 1) + surface.rowBytes > dataSize) {
            return false;
        }
        initial = SubresourceData{data, pitch, pitch * h};
    }
    if (Failed(device->CreateTexture(desc, data != nullptr ? &initial : nullptr, &m_pTexture))) return false;
    ViewDesc view;
    view.format = format;
    view.dimension = ViewDimension::kTexture2D;
    view.mipLevels = 1;
    if (Failed(device->CreateShaderResourceView(m_pTexture, data != nullptr ? &view : nullptr,
                                                &m_pShaderView))) {
        return false;
    }
    // Default usage is the only branch that binds unordered access, so the other two get no such
    // view.
    if (desc.usage == Usage::kDefault) {
        ViewDesc uav;
        uav.format = format;
        uav.dimension = ViewDimension::kTexture2D;
        if (Failed(device->CreateUnorderedAccessView(m_pTexture, &uav, &m_pUnorderedView))) return false;
    }
    return true;
}

// Works on the view passed in, not on this object. A single-sampled colour is read directly
// through an added texture reference; a multisampled one gets a separate texture of the same size
// and format, marked as needing a resolve.
bool CTextureView::CreateShaderView(RenderTarget* target, uint8_t index, CTextureView* view) {
    if (view == nullptr) return false;
    ReleaseRef(view->m_pShaderView);
    ReleaseRef(view->m_pTexture);
    Device* device = GetRenderDevice();
    TARGET_ENTRY* entry = target != nullptr ? target->GetColorEntry(index) : nullptr;
    if (device == nullptr || entry == nullptr || entry->texture == nullptr || entry->view == nullptr)
        return false;
    const ViewDesc& rtv = entry->view->GetDesc();
    if (rtv.dimension != ViewDimension::kTexture2DMs) {
        ViewDesc srv;
        srv.format = rtv.format;
        srv.dimension = ViewDimension::kTexture2D;
        srv.mipLevels = 1;
        if (Failed(device->CreateShaderResourceView(entry->texture, &srv, &view->m_pShaderView)))
            return false;
        view->m_pTexture = entry->texture;
        view->m_pTexture->AddRef();
        return true;
    }
    if (!view->CreateTexture(target->tag, target->width, target->height, rtv.format, nullptr, 0, 0,
                             kModeImmutable)) {
        return false;
    }
    // Set after CreateTexture, whose Release would clear it.
    view->m_needsResolve = 1;
    return true;
}

bool CTextureView::SetColorTarget(RenderTarget* target, uint8_t index) {
    Release();
    if (!CreateShaderView(target, index, this)) return false;
    // Source and flag are set last, because CreateShaderView may go through CreateTexture and its
    // Release.
    m_pSource = target->GetColorEntry(index);
    m_colorTarget = 1;
    return true;
}

// Makes the depth buffer readable, following the shape of its depth view. A non-zero wholeArray
// exposes every slice of an array texture; otherwise only the view's own slices are readable.
bool CTextureView::SetDepthTarget(RenderTarget* target, uint8_t wholeArray) {
    Release();
    Device* device = GetRenderDevice();
    if (device == nullptr || target == nullptr || target->depth == nullptr ||
        target->depth->view == nullptr || target->depth->texture == nullptr) {
        return false;
    }
    const ViewDesc& dsv = target->depth->view->GetDesc();
    ViewDesc srv;
    srv.format = DepthShaderFormat(dsv.format);
    srv.mipLevels = 1;
    switch (dsv.dimension) {
        case ViewDimension::kTexture2D:
            srv.dimension = ViewDimension::kTexture2D;
            break;
        case ViewDimension::kTexture2DArray:
            srv.dimension = ViewDimension::kTexture2DArray;
            // For a record attached to slice 2 of 4, wholeArray gives slices 0 to 3 and sets
            // m_arraySize to 4; without it the range is slice 2 alone and m_arraySize stays 0.
            if (wholeArray) {
                srv.firstSlice = 0;
                srv.sliceCount = target->depth->texture->GetDesc().arraySize;
                m_arraySize = static_cast<uint8_t>(srv.sliceCount);
            } else {
                srv.firstSlice = dsv.firstSlice;
                srv.sliceCount = dsv.sliceCount;
            }
            break;
        case ViewDimension::kTexture2DMs:
            // The multisampled texture has no shader binding, so a single-sampled one in the
            // readable format stands beside it. m_pSource names the depth entry to resolve from.
            if (!CreateTexture(target->tag, target->width, target->height, srv.format, nullptr, 0, 0,
                               kModeImmutable)) {
                return false;
            }
            m_depthView = 1;
            m_needsResolve = 1;
            m_pSource = target->depth;
            return true;
        // Multisampled arrays end here too; they have no readable form in this class.
        default:
            return false;
    }
    if (Failed(device->CreateShaderResourceView(target->depth->texture, &srv, &m_pShaderView))) return false;
    // The reference is taken only once the view exists, so a failed call leaves m_pTexture null.
    m_pTexture = target->depth->texture;
    m_pTexture->AddRef();
    m_depthView = 1;
    m_pSource = target->depth;
    m_tag = target->tag;
    return true;
}

}  // namespace varo

namespace varo {

// The loader fills the texture and shader view; no unordered view is made. The tag is set before
// loading, so it changes even when the load fails.
bool CTextureView::CreateFromDds(uint8_t tagValue, const void* image, uint64_t size) {
    Release();
    m_tag = tagValue;
    DdsLoadParams params;  // default usage, shader-resource binding, no CPU access, no sRGB
    return Succeeded(LoadDdsTexture(GetRenderDevice(), GetRenderImmediateContext(), image, size, params,
                                    &m_pTexture, &m_pShaderView, nullptr));
}

}  // namespace varo
