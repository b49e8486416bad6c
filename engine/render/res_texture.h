// CResTexture: the texture pack resource (".q7tx"). Set-up checks the whole pack, keeps its own
// copy of the header and tables (converted to host order) followed by a runtime area of one
// texture view per name and one render target per declared target, creates the DDS images'
// textures from the caller's file bytes and the declared render targets, and gives the file bytes
// back. Names are found by the CRC-32 of their text; the UV animations step a state block whose
// layout this class owns. Packs chain through SetNext (searched in order, never in a loop).
// Without a pack the data points at the empty header. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/file/res_list.h"
#include "engine/file/res_texture_format.h"

namespace varo {

class CTextureView;
struct RenderTarget;

// The per-animation state {stopped, current key, time}; after the M states of a block come one
// offset pair per key (key k of animation i at pair M + first key of i + k).
struct TEX_ANIME_STATE {
    uint8_t stopped;
    uint8_t currentKey;
    uint8_t pad[2];
    float time;
};
static_assert(sizeof(TEX_ANIME_STATE) == 8);

struct TEX_ANIME_OFFSET {
    float u;
    float v;
};
static_assert(sizeof(TEX_ANIME_OFFSET) == 8);

// A UV rectangle: origin and size in texture coordinates.
struct TexUvRect {
    float u;
    float v;
    float width;
    float height;
};

// The slice information of an atlas entry (nine-slice scaling): flags (kSliced, kHorizontal,
// kVertical), the entry's size and its two stretchable bands, in texels.
struct TEXTURE_SLICE_INFO {
    static constexpr uint8_t kSliced = 0x1;
    static constexpr uint8_t kHorizontal = 0x2;
    static constexpr uint8_t kVertical = 0x4;
    uint8_t flags = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t left = 0;
    uint16_t right = 0;
    uint16_t top = 0;
    uint16_t bottom = 0;
};

// Bytes GetDataSize counts for each texture entry and each render target of a pack.
inline constexpr uint32_t kTextureEntryAccountBytes = 24;
inline constexpr uint32_t kRenderTargetAccountBytes = 80;

class CResTexture : public CResBase {
public:
    explicit CResTexture(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResTexture() override { ReleaseContents(); }

    // Sets the pack up from `size` bytes of file. A resource that holds a pack lets go of it first
    // (its chain stays). The copy comes from the area of `allocatorId` (bit 7 ignored). True when
    // the pack passed every check and its copy was made; an image or render target that cannot be
    // created leaves its entry empty. On true the file bytes are given back to that area unless
    // bit 7 is set; on false the caller keeps them and the resource is empty.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    // CResBase.
    void Release() override { ReleaseContents(); }
    bool IsLoaded() const override { return m_pHeader != &kEmptyTexturePackHeader; }
    uint32_t GetHeaderWord() const override;
    // Own load handle set, else the next pack's answer (false at the end of the chain).
    bool IsLoadPending() const override;
    uint32_t GetDataSize() const override;
    uint32_t GetGpuSize() const override;

    // Drops the next pack's reference, then ReleaseTextures.
    void ReleaseContents();
    // Releases the render targets and the animation state, then (when loaded) every image and
    // target entry from the last to the first, frees the copy unless the allocator id has bit 7
    // set, and points back at the empty header. Releasing an empty resource changes nothing else.
    void ReleaseTextures();
    // The render targets of the declared targets and the animation state block.
    void ReleaseAnimationTargets();

    // Replaces the next pack (one reference each); the previous one is returned. A texture whose
    // chain leads back to this one is refused: nothing changes and the current next is returned.
    CResTexture* SetNext(CResTexture* texture);
    CResTexture* GetNext() const { return m_pNext; }

    const TexturePackHeader* GetHeader() const { return m_pHeader; }
    uint32_t GetTextureCount() const { return m_pHeader->nameCount; }
    uint32_t GetImageCount() const { return m_pHeader->imageCount; }
    uint32_t GetRenderTargetCount() const { return m_pHeader->targetCount; }
    uint32_t GetAnimCount() const { return m_pHeader->animCount; }
    // Images plus render targets: the entries that own device objects.
    uint32_t GetOwnTextureCount() const { return uint32_t{m_pHeader->imageCount} + m_pHeader->targetCount; }
    // The text of a name (null when the pack's version gives it none).
    const char* GetName(uint32_t index) const;

    // Name index of a hash; the name count when absent (0 for a pack without names).
    uint32_t FindTextureIndex(uint32_t nameHash) const;
    // Animation index of a hash; the animation count when absent.
    uint32_t FindAnimIndex(uint32_t nameHash) const;
    // The first pack of the chain from `first` that holds the name, with its index; null when none.
    static CResTexture* FindInChain(CResTexture* first, uint32_t nameHash, uint32_t* outIndex);
    // The first loaded pack of the list, in list order, that holds the name; null when none.
    static CResTexture* FindInList(const TResList<CResTexture>* list, uint32_t nameHash, uint32_t* outIndex);

    // The entry of a name: its own for images and render targets, the image's for a
    // sub-rectangle; null for an index at or past the name count.
    CTextureView* GetTexture(uint32_t index) const;
    // The same, writing the UV rectangle: the whole texture, or the sub-rectangle's part of its
    // image ((0, 0, 0, 0) when that image's size is 0).
    CTextureView* GetTextureAndUv(uint32_t index, TexUvRect* out) const;
    // The UV rectangle of a sub-rectangle (CalcSpriteUvRect); false for whole textures and absent
    // names.
    bool GetUvRect(uint32_t index, TexUvRect* out) const;
    // The normalised rectangle of an atlas sprite: its four pixel fields (from byte 4 on) each
    // divided by its image's width or height, in record order. (0, 0, 0, 0) when the sprite names
    // no image or target of this pack, or that image's width or height is 0.
    void CalcSpriteUvRect(TexUvRect* out, const TEXTURE_SUB_RECT* sprite) const;
    uint32_t GetWidth(uint32_t index) const;
    uint32_t GetHeight(uint32_t index) const;
    const TEXTURE_SUB_RECT* GetSubRect(uint32_t index) const;
    // The slice information of an atlas entry; false (nothing written) for whole textures and
    // absent names, which carry none.
    bool GetSliceInfo(uint32_t index, TEXTURE_SLICE_INFO* out) const;
    const TEXTURE_IMAGE_DESC* GetImageDesc(uint32_t index) const;
    const TEXTURE_ANIME_DESC* GetAnimDesc(uint32_t index) const;
    const TEXTURE_ANIME_KEY* GetAnimKey(uint32_t index) const;
    // Render target `index` of the declared targets, or null.
    RenderTarget* GetRenderTarget(uint32_t index) const;

    // ---- UV animations -------------------------------------------------------------------------
    // Steps every running animation of a state block of GetAnimStateSize bytes by `dt` frames and
    // sets the animation-updated byte.
    void UpdateAnimation(void* states, float dt);
    // Zero the state and key offsets of one animation (an index past the count does nothing) or
    // of all.
    void ResetAnimation(void* states, uint32_t animIndex) const;
    void ResetAllAnimations(void* states) const;
    // 8 x M + 8 x key count.
    uint32_t GetAnimStateSize() const;
    // False for size 0 or a pack without animations; else zeroes `size` bytes of the block.
    bool ClearAnimState(void* block, uint32_t size) const;
    void FreeAnimState();
    void* GetAnimState() const { return m_pAnimState; }
    uint8_t GetAnimStateAllocatorId() const { return m_animStateAllocatorId; }

    // The animation-updated byte (set by UpdateAnimation; the compositing pass clears it).
    bool IsAnimationUpdated() const { return m_animUpdated != 0; }
    void ClearAnimationUpdated() { m_animUpdated = 0; }
    // The animation-request byte: set on construction, at set-up and by users that show the pack
    // this frame; the per-frame texture animation step runs only requested packs and clears it.
    bool IsAnimationRequested() const { return m_animRequest != 0; }
    void RequestAnimation() { m_animRequest = 1; }
    void ClearAnimationRequest() { m_animRequest = 0; }

private:
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(m_pHeader); }
    CTextureView* Entries() const { return m_pEntries; }
    void MakeAnimState();
    void CreateImages(const uint8_t* file, uint64_t fileSize);
    void CreateRenderTargets();
    uint32_t FindSorted(uint32_t first, uint32_t count, uint32_t nameHash) const;

    const TexturePackHeader* m_pHeader = &kEmptyTexturePackHeader;
    CResTexture* m_pNext = nullptr;
    CTextureView* m_pEntries = nullptr;  // N views in the runtime area
    RenderTarget* m_pTargets = nullptr;  // T records in the runtime area
    void* m_pAnimState = nullptr;
    uint8_t m_animUpdated = 0;
    uint8_t m_animRequest = 1;
    uint8_t m_animStateAllocatorId = 0;
};

}  // namespace varo
