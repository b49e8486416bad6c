// The texture pack resource: set-up from a checked pack, release, name lookups, chains and the
// UV animation step.
#include "engine/render/res_texture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/render/render_target.h"
#include "engine/render/texture_pack_gpu.h"

namespace varo {

namespace res_texture_detail {

// The runtime area starts on a 16-byte boundary after the copied header and tables.
constexpr uint64_t kRuntimeAlign = 16;
// Chains longer than this are treated as ending (SetNext never makes a loop; this is a backstop).
constexpr uint32_t kMaxChainLength = 4096;

// Rounds up to the next multiple of 16: 100 becomes 112, and 112 stays 112.
uint64_t RuntimeOffset(uint64_t copySize) {
    return (copySize + kRuntimeAlign - 1) & ~(kRuntimeAlign - 1);
}

// Table positions count 4-byte words from the end of the first bodyWords words. With bodyWords 8
// and pos 10 the table starts at byte 72. The result points into the pack's block and lasts as
// long as that block.
template <class T>
const T* TableAt(const TexturePackHeader* h, uint16_t pos) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(h) +
                                      4u * (uint64_t{h->bodyWords} + pos));
}

float WrapTextureOffset(float value) {
    if (value >= 1.0f) return value - 2.0f;
    if (value <= -1.0f) return value + 2.0f;
    return value;
}

}  // namespace res_texture_detail

// ---- set-up and release ----------------------------------------------------------------------

bool CResTexture::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    using namespace res_texture_detail;
    if (data == nullptr) return false;
    if (IsLoaded()) ReleaseTextures();
    char name[40];  // what bad-data reports call the pack: packs are known by their name hash
    std::snprintf(name, sizeof(name), "texture pack 0x%08X", GetNameHash());
    if (size < sizeof(TexturePackHeader)) {
        ReportBadData({name, 0, "texture pack header"}, "%u bytes, shorter than the header", size);
        return false;
    }

    // Works on a local copy, so the caller's bytes stay unswapped if a check fails, and `data`
    // need not be aligned for the header type.
    TexturePackHeader header;
    std::memcpy(&header, data, sizeof header);
    // Remembered here because the block receives the raw bytes later and needs the same swap
    // again.
    const bool otherOrder = header.swapFlag == 1;
    if (otherOrder) SwapTexturePackHeaderInPlace(&header);
    // The header has to pass before its counts are used for the sizes below.
    if (!ValidateTexturePackHeader(header, size, name)) return false;

    // Drops the bit that says who owns the file bytes. The stored id then describes only the copy,
    // which this resource always owns and frees.
    const uint8_t areaId = allocatorId & kAreaIdMask;
    const uint64_t copySize = TexturePackCopySize(header);
    const uint64_t runtimeOffset = RuntimeOffset(copySize);
    const uint32_t names = header.nameCount;
    const uint32_t targets = header.targetCount;
    // One allocation holds the header and tables, padding to 16 bytes, the views and then the
    // render targets. The sum is made in 64 bits so that large counts cannot wrap it.
    const uint64_t total =
        runtimeOffset + uint64_t{names} * sizeof(CTextureView) + uint64_t{targets} * sizeof(RenderTarget);
    auto* block = static_cast<uint8_t*>(AllocateFromAllocator(total, areaId, {16, 0}));
    if (block == nullptr) return false;
    // The views are constructed below, but the render target records get no constructor call and
    // start from these zeros.
    std::memset(block, 0, static_cast<size_t>(total));
    // Pixel data is not copied; CreateImages reads it from the caller's bytes.
    std::memcpy(block, data, static_cast<size_t>(copySize));
    if (otherOrder) {
        SwapTexturePackHeaderInPlace(block);
        SwapTexturePackTablesInPlace(block);
    }
    // The tables are checked after the swap, in host order, and before any member changes. A
    // failure needs only the block freed, and the resource stays empty.
    if (!ValidateTexturePackTables(block, copySize, name)) {
        FreeToAllocator(block, areaId);
        return false;
    }

    m_allocatorId = areaId;
    // From here IsLoaded is true and the getters read the new block.
    m_pHeader = reinterpret_cast<const TexturePackHeader*>(block);
    m_pEntries = reinterpret_cast<CTextureView*>(block + runtimeOffset);
    // Every name gets a view, sub-rectangles included, so that ReleaseTextures can run a
    // destructor on each one.
    for (uint32_t i = 0; i < names; ++i) ::new (static_cast<void*>(m_pEntries + i)) CTextureView();
    m_pTargets =
        targets != 0
            ? reinterpret_cast<RenderTarget*>(block + runtimeOffset + uint64_t{names} * sizeof(CTextureView))
            : nullptr;
    m_animUpdated = 0;
    m_animRequest = 1;

    // Must come before the file bytes are freed below, since the pixels exist only there.
    CreateImages(static_cast<const uint8_t*>(data), size);
    if (targets != 0) {
        CreateRenderTargets();
        MakeAnimState();
    }
    // The pack keeps its own copy; the file bytes go back to their area.
    if ((allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(data, areaId);
    return true;
}

// Pixel data follows the header and tables in the file, so an image begins at the copy size plus
// its own offset: with a copy size of 4096 and an offset of 512 it starts at byte 4608.
void CResTexture::CreateImages(const uint8_t* file, uint64_t fileSize) {
    const uint64_t pixelBase = TexturePackCopySize(*m_pHeader);
    for (uint32_t i = 0; i < m_pHeader->imageCount; ++i) {
        const TEXTURE_IMAGE_DESC& desc = *GetImageDesc(i);
        // The check below compares imageSize with the bytes left after start; adding the two and
        // comparing the sum could wrap.
        const uint64_t start = pixelBase + desc.imageOffset;
        // An image reaching past the file is refused like any other bad image.
        if (start > fileSize || desc.imageSize > fileSize - start) continue;
        // The result is not looked at: one image that fails does not fail the pack.
        CreateTextureFromDdsImage(file + start, desc, &m_pEntries[i]);
    }
}

// Target entries follow the images in the name and description tables. With 3 images, target 0
// uses name, description and view 3.
void CResTexture::CreateRenderTargets() {
    const uint32_t a = m_pHeader->imageCount;
    for (uint32_t i = 0; i < m_pHeader->targetCount; ++i) {
        const TEXTURE_IMAGE_DESC& desc = *GetImageDesc(a + i);
        RENDER_TARGET_DESC rt{};
        rt.name = GetName(a + i);
        // GetName gives null when the pack carries no text for the name, so an empty string stands
        // in.
        if (rt.name == nullptr) rt.name = "";
        rt.allocatorId = m_allocatorId;
        rt.width = desc.width;
        rt.height = desc.height;
        rt.colorCount = 1;
        RenderTarget& target = m_pTargets[i];
        // On failure the entry keeps its empty view and the loop goes on with the next target.
        if (!target.Setup(rt)) continue;
        if (!target.Create(0, plat::gfx::Format::kR8G8B8A8Unorm, 1)) continue;
        m_pEntries[a + i].CreateShaderView(&target, 0, &m_pEntries[a + i]);
    }
}

void CResTexture::MakeAnimState() {
    // A block that already exists is kept, so a second call neither leaks nor resets it.
    if (m_pAnimState != nullptr || m_pHeader->noAnimState != 0) return;
    // The size is kept in 32 bits: a key count near 65535 would wrap a 16-bit size and leave the
    // block shorter than the keys it must hold.
    const uint32_t bytes = GetAnimStateSize();
    // A pack without animations and keys needs no block.
    if (bytes == 0) return;
    m_pAnimState = AllocateFromAllocator(bytes, m_allocatorId, {16, 0});
    if (m_pAnimState == nullptr) return;
    std::memset(m_pAnimState, 0, bytes);
    // The block's allocator id is kept apart from the pack's so that FreeAnimState can work
    // without m_allocatorId.
    m_animStateAllocatorId = m_allocatorId;
}

// Clears the pointer even when the block is not owned, so a repeated call does nothing.
void CResTexture::FreeAnimState() {
    if (m_pAnimState != nullptr && (m_animStateAllocatorId & kResNotOwnedBit) == 0)
        FreeToAllocator(m_pAnimState, m_animStateAllocatorId & kAreaIdMask);
    m_pAnimState = nullptr;
    m_animStateAllocatorId = 0;
}

// Reads the target count from the header and the records from the pack's block, so it must run
// before ReleaseTextures frees either.
void CResTexture::ReleaseAnimationTargets() {
    if (m_pTargets != nullptr) {
        for (uint32_t i = 0; i < m_pHeader->targetCount; ++i) m_pTargets[i].Release();
    }
    FreeAnimState();
}

void CResTexture::ReleaseTextures() {
    ReleaseAnimationTargets();
    if (!IsLoaded()) return;
    if (m_allocatorId != 0) {
        // Own textures in 16 bits: images plus render targets can exceed 255.
        for (uint32_t i = GetOwnTextureCount(); i-- > 0;) m_pEntries[i].Release();
        // Runs over all names, not just the own textures, to match the constructor calls in Setup.
        // It must come before the block that holds the views is freed.
        for (uint32_t i = m_pHeader->nameCount; i-- > 0;) m_pEntries[i].~CTextureView();
        if ((m_allocatorId & kResNotOwnedBit) == 0)
            FreeToAllocator(const_cast<TexturePackHeader*>(m_pHeader), m_allocatorId & kAreaIdMask);
        m_allocatorId = 0;
    }
    // Pointing back at the empty header lets the getters read counts without a null check.
    m_pHeader = &kEmptyTexturePackHeader;
    m_pEntries = nullptr;
    m_pTargets = nullptr;
}

void CResTexture::ReleaseContents() {
    // The next pointer is cleared here and not in ReleaseTextures, because Setup calls that one to
    // replace a pack and the chain has to survive it.
    if (m_pNext != nullptr) {
        m_pNext->DecRef();
        m_pNext = nullptr;
    }
    ReleaseTextures();
}

// ---- CResBase --------------------------------------------------------------------------------

uint32_t CResTexture::GetHeaderWord() const {
    // Copied byte by byte, which avoids reading the header through a pointer of another type.
    uint32_t word;
    std::memcpy(&word, m_pHeader, 4);
    return word;
}

// Walks the chain in a loop instead of asking each pack in turn, and gives up after
// kMaxChainLength packs.
bool CResTexture::IsLoadPending() const {
    const CResTexture* t = this;
    for (uint32_t steps = 0; t != nullptr && steps < res_texture_detail::kMaxChainLength; ++steps) {
        if (t->m_loadHandle != 0) return true;
        t = t->m_pNext;
    }
    return false;
}

// An accounting figure: it uses fixed per-entry costs, not the real object sizes, and leaves out
// the animation state. A header of 64, a body of 1000, 10 names and 2 targets give 64 + 1000 + 240
// + 160 = 1464.
uint32_t CResTexture::GetDataSize() const {
    const uint64_t bytes = uint64_t{m_pHeader->headerSize} + m_pHeader->bodySize +
                           uint64_t{kTextureEntryAccountBytes} * m_pHeader->nameCount +
                           uint64_t{kRenderTargetAccountBytes} * m_pHeader->targetCount;
    return static_cast<uint32_t>(bytes);
}

// Adds 4 bytes per texel for each target, matching the RGBA8 format and single level that
// CreateRenderTargets asks for. A 256 x 128 target adds 131072.
uint32_t CResTexture::GetGpuSize() const {
    uint64_t bytes = m_pHeader->imageGpuSize;
    for (uint32_t i = 0; i < m_pHeader->targetCount; ++i) {
        const TEXTURE_IMAGE_DESC* desc = GetImageDesc(m_pHeader->imageCount + i);
        bytes += uint64_t{desc->width} * desc->height * 4;
    }
    return static_cast<uint32_t>(bytes);
}

// ---- chains and lookups ----------------------------------------------------------------------

CResTexture* CResTexture::SetNext(CResTexture* texture) {
    // Setting the same pack again must leave its reference count alone.
    if (texture == m_pNext) return m_pNext;
    // Walks the new chain looking for this pack. If A already leads to B, then B.SetNext(A) finds
    // B and is refused; passing the pack itself is refused at the first step.
    for (const CResTexture* t = texture; t != nullptr; t = t->m_pNext) {
        if (t == this) return m_pNext;  // would close a loop
    }
    CResTexture* previous = m_pNext;
    // The new pack is referenced before the old one is let go. If the old one held the last
    // reference to the new one through its own chain, the other order could destroy it.
    if (texture != nullptr) texture->AddRef();
    if (previous != nullptr) previous->DecRef();
    m_pNext = texture;
    // The returned pointer carries no reference; it may be used only while someone else still
    // holds one.
    return previous;
}

const char* CResTexture::GetName(uint32_t index) const {
    return IsLoaded() ? TexturePackName(Data(), index) : nullptr;
}

// Binary search through a byte table that lists entries in hash order, while the hashes stay in
// entry order. With hashes 30, 10, 20 and sorted indices 1, 2, 0, looking for 20 probes position 1
// and returns 2. Both tables hold the names first and then the animations; `first` picks the part,
// and results are relative to it. `count` must be at least 1, because both ends are read before
// the loop.
uint32_t CResTexture::FindSorted(uint32_t first, uint32_t count, uint32_t nameHash) const {
    const auto* hashes = res_texture_detail::TableAt<uint32_t>(m_pHeader, m_pHeader->nameHashPos) + first;
    const uint8_t* index = res_texture_detail::TableAt<uint8_t>(m_pHeader, m_pHeader->sortedIndexPos) + first;
    const uint32_t lowest = hashes[index[0]];
    if (nameHash <= lowest) return nameHash == lowest ? index[0] : count;
    const uint32_t highest = hashes[index[count - 1]];
    if (nameHash >= highest) return nameHash == highest ? index[count - 1] : count;
    // Both ends are already tested, so only positions 1 to count - 2 remain. With two entries high
    // starts at 0 and the loop does not run.
    int64_t low = 1;
    int64_t high = int64_t{count} - 2;
    while (low <= high) {
        const int64_t probe = low + (high - low) / 2;
        const uint32_t value = hashes[index[probe]];
        if (value == nameHash) return index[probe];
        if (value < nameHash) {
            low = probe + 1;
        } else {
            high = probe - 1;
        }
    }
    return count;
}

uint32_t CResTexture::FindTextureIndex(uint32_t nameHash) const {
    const uint32_t n = m_pHeader->nameCount;
    // FindSorted cannot take an empty table. The 0 returned here equals the count, so the callers'
    // test "index < count" still means found.
    return n == 0 ? 0 : FindSorted(0, n, nameHash);
}

// Animation hashes follow the name hashes in the same tables, so the search starts at nameCount.
uint32_t CResTexture::FindAnimIndex(uint32_t nameHash) const {
    const uint32_t m = m_pHeader->animCount;
    return m == 0 ? 0 : FindSorted(m_pHeader->nameCount, m, nameHash);
}

CResTexture* CResTexture::FindInChain(CResTexture* first, uint32_t nameHash, uint32_t* outIndex) {
    CResTexture* t = first;
    for (uint32_t steps = 0; t != nullptr && steps < res_texture_detail::kMaxChainLength; ++steps) {
        if (t->GetTextureCount() != 0) {
            const uint32_t index = t->FindTextureIndex(nameHash);
            if (index < t->GetTextureCount()) {
                // Written only on a hit; a failed search leaves the caller's value as it was.
                if (outIndex != nullptr) *outIndex = index;
                return t;
            }
        }
        t = t->m_pNext;
    }
    return nullptr;
}

CResTexture* CResTexture::FindInList(const TResList<CResTexture>* list, uint32_t nameHash,
                                     uint32_t* outIndex) {
    if (list == nullptr) return nullptr;
    // Looks at the packs in the list only and does not follow the chain of each one.
    for (const CResTexture& t : *list) {
        if (!t.IsLoaded() || t.GetTextureCount() == 0) continue;
        const uint32_t index = t.FindTextureIndex(nameHash);
        if (index < t.GetTextureCount()) {
            if (outIndex != nullptr) *outIndex = index;
            return const_cast<CResTexture*>(&t);
        }
    }
    return nullptr;
}

const TEXTURE_IMAGE_DESC* CResTexture::GetImageDesc(uint32_t index) const {
    // Descriptions exist for images and then targets; a sub-rectangle's index gives null.
    if (index >= GetOwnTextureCount()) return nullptr;
    return res_texture_detail::TableAt<TEXTURE_IMAGE_DESC>(m_pHeader, m_pHeader->imageDescPos) + index;
}

const TEXTURE_SUB_RECT* CResTexture::GetSubRect(uint32_t index) const {
    const uint32_t own = GetOwnTextureCount();
    // Sub-rectangles take the name indices after the own textures. With 3 images, 1 target and 10
    // names, names 4 to 9 map to rectangles 0 to 5.
    if (index < own || index >= m_pHeader->nameCount) return nullptr;
    return res_texture_detail::TableAt<TEXTURE_SUB_RECT>(m_pHeader, m_pHeader->subRectPos) + (index - own);
}

bool CResTexture::GetSliceInfo(uint32_t index, TEXTURE_SLICE_INFO* out) const {
    const TEXTURE_SUB_RECT* rect = GetSubRect(index);
    if (rect == nullptr || out == nullptr) return false;
    out->flags = static_cast<uint8_t>(rect->sliceFlags);
    out->width = rect->width;
    out->height = rect->height;
    out->left = rect->sliceLeft;
    out->right = rect->sliceRight;
    out->top = rect->sliceTop;
    out->bottom = rect->sliceBottom;
    return true;
}

const TEXTURE_ANIME_DESC* CResTexture::GetAnimDesc(uint32_t index) const {
    if (index >= m_pHeader->animCount) return nullptr;
    return res_texture_detail::TableAt<TEXTURE_ANIME_DESC>(m_pHeader, m_pHeader->animTablePos) + index;
}

const TEXTURE_ANIME_KEY* CResTexture::GetAnimKey(uint32_t index) const {
    if (index >= m_pHeader->animKeyCount) return nullptr;
    return res_texture_detail::TableAt<TEXTURE_ANIME_KEY>(m_pHeader, m_pHeader->animKeyPos) + index;
}

RenderTarget* CResTexture::GetRenderTarget(uint32_t index) const {
    return m_pTargets != nullptr && index < m_pHeader->targetCount ? &m_pTargets[index] : nullptr;
}

// A sub-rectangle returns the view of the image it lies in; its own slot in m_pEntries never
// receives a texture.
CTextureView* CResTexture::GetTexture(uint32_t index) const {
    if (index >= m_pHeader->nameCount || m_pEntries == nullptr) return nullptr;
    if (const TEXTURE_SUB_RECT* rect = GetSubRect(index)) return &m_pEntries[rect->image];
    return &m_pEntries[index];
}

bool CResTexture::GetUvRect(uint32_t index, TexUvRect* out) const {
    const TEXTURE_SUB_RECT* rect = GetSubRect(index);
    if (rect == nullptr) return false;
    // With a null `out` the call still tells whether the index is a sub-rectangle.
    if (out != nullptr) CalcSpriteUvRect(out, rect);
    return true;
}

// A sprite at (64, 32) of 128 x 64 texels in a 512 x 256 image gives 0.125, 0.125, 0.25, 0.25. The
// zero rectangle is written first so that every early return leaves a defined result.
void CResTexture::CalcSpriteUvRect(TexUvRect* out, const TEXTURE_SUB_RECT* sprite) const {
    if (out == nullptr) return;
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    const TEXTURE_IMAGE_DESC* image = sprite != nullptr ? GetImageDesc(sprite->image) : nullptr;
    if (image == nullptr || image->width == 0 || image->height == 0) return;
    const float rx = 1.0f / static_cast<float>(image->width);
    const float ry = 1.0f / static_cast<float>(image->height);
    *out = {static_cast<float>(sprite->x) * rx, static_cast<float>(sprite->y) * ry,
            static_cast<float>(sprite->width) * rx, static_cast<float>(sprite->height) * ry};
}

CTextureView* CResTexture::GetTextureAndUv(uint32_t index, TexUvRect* out) const {
    CTextureView* entry = GetTexture(index);
    // GetUvRect returns false for a whole texture, which then gets the full 0 to 1 range. If there
    // is no entry, `out` is not touched.
    if (entry != nullptr && out != nullptr && !GetUvRect(index, out)) *out = {0.0f, 0.0f, 1.0f, 1.0f};
    return entry;
}

// A sub-rectangle reports its own size and not that of its image; an index without a record gives
// 0.
uint32_t CResTexture::GetWidth(uint32_t index) const {
    if (const TEXTURE_SUB_RECT* rect = GetSubRect(index)) return rect->width;
    const TEXTURE_IMAGE_DESC* desc = GetImageDesc(index);
    return desc != nullptr ? desc->width : 0;
}

uint32_t CResTexture::GetHeight(uint32_t index) const {
    if (const TEXTURE_SUB_RECT* rect = GetSubRect(index)) return rect->height;
    const TEXTURE_IMAGE_DESC* desc = GetImageDesc(index);
    return desc != nullptr ? desc->height : 0;
}

// ---- UV animations ---------------------------------------------------------------------------

uint32_t CResTexture::GetAnimStateSize() const {
    // The two eights are the sizes of TEX_ANIME_STATE and TEX_ANIME_OFFSET. Two animations with
    // five keys in all need 16 + 40 = 56 bytes.
    return 8u * m_pHeader->animCount + 8u * m_pHeader->animKeyCount;
}

bool CResTexture::ClearAnimState(void* block, uint32_t size) const {
    if (size == 0 || m_pHeader->animCount == 0 || block == nullptr) return false;
    std::memset(block, 0, size);
    return true;
}

void CResTexture::ResetAnimation(void* states, uint32_t animIndex) const {
    const TEXTURE_ANIME_DESC* anim = GetAnimDesc(animIndex);
    if (states == nullptr || anim == nullptr) return;
    auto* state = static_cast<TEX_ANIME_STATE*>(states);
    // The offsets begin right after the last state, so the block must have been sized for this
    // pack's counts. With 2 animations, key 1 of one whose first key is 3 is pair 4, at byte 16 +
    // 32 = 48.
    auto* offsets = reinterpret_cast<TEX_ANIME_OFFSET*>(state + m_pHeader->animCount);
    state[animIndex] = TEX_ANIME_STATE{};
    for (uint32_t k = 0; k < anim->keyCount; ++k) offsets[anim->firstKey + k] = TEX_ANIME_OFFSET{};
}

// A null block passes through, since ResetAnimation checks it for each animation.
void CResTexture::ResetAllAnimations(void* states) const {
    for (uint32_t i = 0; i < m_pHeader->animCount; ++i) ResetAnimation(states, i);
}

// For each running animation it moves the offsets of the current key, and of the keys that run
// together with it, then advances the time and picks the key for the next call. The offsets are
// kept when the key changes, so a key resumes where it left off.
void CResTexture::UpdateAnimation(void* states, float dt) {
    using res_texture_detail::WrapTextureOffset;
    if (states == nullptr) return;
    const uint32_t m = m_pHeader->animCount;
    auto* state = static_cast<TEX_ANIME_STATE*>(states);
    auto* offsets = reinterpret_cast<TEX_ANIME_OFFSET*>(state + m);
    for (uint32_t i = 0; i < m; ++i) {
        TEX_ANIME_STATE& s = state[i];
        const TEXTURE_ANIME_DESC& anim = *GetAnimDesc(i);
        if (s.stopped != 0 || anim.keyCount == 0) continue;
        // A negative time restarts at 0 and does not add dt in this step.
        s.time = s.time >= 0.0f ? s.time + dt : 0.0f;
        if (s.currentKey >= anim.keyCount) s.currentKey = 0;  // a block of another pack
        uint32_t j = s.currentKey;
        const TEXTURE_ANIME_KEY* key = nullptr;
        // Keys of duration 0 run together with the key after them. With durations 0, 0 and 30, one
        // update moves the offsets of all three, and j ends on the third, whose duration then
        // counts.
        for (;;) {
            key = GetAnimKey(anim.firstKey + j);
            TEX_ANIME_OFFSET& o = offsets[anim.firstKey + j];
            if (key->mode == 0 || key->mode == 1) {
                if (key->speedU != 0.0f) o.u = WrapTextureOffset(o.u + key->speedU * dt);
                // Here V moves against its speed while U moves with it; mode 2 below adds on both
                // axes.
                if (key->speedV != 0.0f) o.v = WrapTextureOffset(o.v - key->speedV * dt);
            } else if (key->mode == 2) {
                // Mode 2 reads the speed as a whole number of frames per texture width or height:
                // 4.7 counts as 4, so a dt of 1 moves the offset by 0.25. Values below 1 truncate
                // to 0 or less and do not move, which also avoids dividing by zero.
                const float stepsU = std::trunc(key->speedU);
                const float stepsV = std::trunc(key->speedV);
                if (stepsU > 0.00001f) o.u = WrapTextureOffset(o.u + dt / stepsU);
                if (stepsV > 0.00001f) o.v = WrapTextureOffset(o.v + dt / stepsV);
            }
            // Stopping at the last key keeps the loop finite even when every duration is 0.
            if (key->duration != 0 || j + 1 >= anim.keyCount) break;
            ++j;
        }
        const float d = key->duration;
        // A negative duration holds the key for good: the time is set back to 0 at each step, so
        // the change below is never reached.
        if (d < 0.0f) {
            s.time = 0.0f;
        } else if (s.time >= d) {
            // Goes on from j, the last key of the group, and returns to key 0 after the final one.
            // Going on from the group's first key would run part of the group again.
            s.currentKey = static_cast<uint8_t>(j + 1 >= anim.keyCount ? 0 : j + 1);
            // Keeps the time left over: 31.5 against a duration of 30 starts the next key at 1.5.
            // One update changes key at most once, so a large dt is worked off over several calls.
            s.time -= d;
        }
    }
    // Set even when no animation moved; only a null block returns without it.
    m_animUpdated = 1;
}

}  // namespace varo
