// CReuseUniformBlockBuilder: a pool of dynamic constant buffers keyed by their contents (CRC-32
// of the padded bytes, seeded with the device context). A request whose contents are already
// on a pooled buffer returns it with no upload; otherwise the smallest free pooled buffer that
// is large enough is refilled, and only when none is free a new one is made. Invariant: every
// map entry with a buffer has exactly one size-list slot whose content key is the entry's key,
// and a slot's bit is set when its block was returned this frame. Each entry keeps a CPU copy
// of its contents, so a CRC collision is detected and never returns another block's bytes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/list_data.h"
#include "engine/render/uniform_block.h"

namespace varo {

class IUniformBlockBuilder {
public:
    // A block holding `size` bytes of `data` (zero-padded to 16-byte rows), or null.
    virtual CUniformBlock* Build(const void* data, uint32_t size, plat::gfx::Context* context,
                                 bool force) = 0;
    virtual void BeginFrame() = 0;
    virtual void Release() = 0;

protected:
    ~IUniformBlockBuilder() = default;
};

class CReuseUniformBlockBuilder final : public IUniformBlockBuilder {
public:
    static constexpr uint32_t kSizeListCapacity = 4096;
    static constexpr uint16_t kBitmapWords = 128;

    struct UniformBlockSizeData {
        uint32_t rows = 0;  // size in 16-byte rows: the list key
        uint32_t key = 0;  // content key of the block in this slot
        static constexpr auto kListKey = &UniformBlockSizeData::rows;
    };
    static_assert(sizeof(UniformBlockSizeData) == 8);
    using SizeList = CListData<UniformBlockSizeData, unsigned int, CListDataMemory<1>,
                               CListDataRefIF<UniformBlockSizeData, unsigned int, 1>>;

    CReuseUniformBlockBuilder() = default;
    ~CReuseUniformBlockBuilder() { Release(); }
    CReuseUniformBlockBuilder(const CReuseUniformBlockBuilder&) = delete;
    CReuseUniformBlockBuilder& operator=(const CReuseUniformBlockBuilder&) = delete;

    // Allocator ids 1 and 2; the size list (4096, keyed) and the 512-byte bitmap in area 1. On
    // any failure everything is released and false returned.
    bool Init();
    CUniformBlock* Build(const void* data, uint32_t size, plat::gfx::Context* context, bool force) override;
    void BeginFrame() override;
    void Release() override;

    // Observers (tests and statistics).
    uint16_t GetFreeCount() const { return m_freeCount; }
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // The block stored under a content key, or null.
    const CUniformBlock* FindBlock(uint32_t key) const;
    // The content key a build of these bytes for this context gets.
    static uint32_t MakeKey(const void* data, uint32_t size, uint32_t seed);

private:
    struct Entry {
        CUniformBlock block;
        uint32_t word = 0;
        uint16_t slot = kListNone;
        std::unique_ptr<uint8_t[]> shadow;  // the bytes uploaded (rows x 16)
        uint32_t shadowBytes = 0;
    };

    bool IsSlotUsed(uint16_t slot) const { return (m_pBitmap[slot >> 5] >> (slot & 31)) & 1u; }
    void MarkSlot(uint16_t slot) { m_pBitmap[slot >> 5] |= 1u << (slot & 31); }
    uint16_t TakeFreeSlot(uint32_t rows);
    bool Upload(Entry& entry, const void* data, uint32_t size, uint32_t bytes, plat::gfx::Context* context);
    CUniformBlock* BuildTemporary(const void* data, uint32_t size, uint32_t rows,
                                  plat::gfx::Context* context);
    void DropEntryBlock(Entry& entry);

    std::map<uint32_t, Entry> m_entries;
    SizeList m_sizeList;
    uint32_t* m_pBitmap = nullptr;
    uint16_t m_wordCount = 0;
    uint16_t m_freeCount = 0;
    uint8_t m_allocatorIds[2] = {};
    uint32_t m_uploads = 0;
    uint32_t m_creates = 0;
    // Blocks made for one frame when the size list is full; released at the next BeginFrame.
    std::vector<std::unique_ptr<CUniformBlock>> m_temporaries;
    friend struct ReuseUniformBlockBuilderPeek;  // read accessors only tests use
};

}  // namespace varo
