// CResAnimeExtend: the motion index of one animation, a compact table built in memory (or
// attached from a ready block): a "Q7AI" head of 48 bytes, then one 48-byte record per motion
// with its name hash, name, frame range, frame rate x 100 and motion index. It holds one
// reference on its animation. Shared animation lists search its records before the animation's
// own names.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/model/asset_header.h"

namespace varo {

class CResAnime;
class IAllocator;

struct ANIME_INDEX_RECORD {
    uint32_t nameHash;
    char name[32];  // at most 31 characters, NUL-padded
    uint16_t startFrame;
    uint16_t endFrame;
    uint16_t frameRate100;  // frame rate x 100
    uint16_t motion;  // the motion's index in the animation
    uint8_t reserved[4];
};
static_assert(sizeof(ANIME_INDEX_RECORD) == 48);

class CResAnimeExtend : public CResBase {
public:
    static constexpr uint16_t kHeaderSize = 48;

    explicit CResAnimeExtend(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResAnimeExtend() override { Release(); }

    // Builds the table of a loaded animation in a block of the allocator (32-byte aligned). False
    // when the animation is not loaded or the block cannot be had (nothing changes then).
    bool Build(IAllocator* allocator, CResAnime* anime);
    // Takes a ready table: copied into a block of the allocator, or used in place (not owned)
    // without one. False for a block that is not a whole table ("Q7AI", records inside the size)
    // or when the copy cannot be had.
    bool Attach(IAllocator* allocator, CResAnime* anime, const void* block, uint32_t size);
    // The record of the name hash (linear search), or the record count.
    uint16_t FindRecord(uint32_t nameHash) const;

    void Release() override;
    bool IsLoaded() const override { return m_pData != DefaultImage(); }
    uint32_t GetHeaderWord() const override { return LoadU32(m_pData); }
    uint32_t GetDataSize() const override { return m_dataSize; }

    uint16_t GetRecordCount() const { return LoadU16(m_pData + 0x24); }
    uint32_t GetSourceKey() const { return LoadU32(m_pData + 0x20); }
    const ANIME_INDEX_RECORD& GetRecord(uint16_t record) const {
        return reinterpret_cast<const ANIME_INDEX_RECORD*>(m_pData + kHeaderSize)[record];
    }
    CResAnime* GetAnime() const { return m_pAnime; }
    const uint8_t* GetData() const { return m_pData; }

private:
    // The class's empty table; reading it also clears its source key.
    static uint8_t* DefaultImage();
    void Replace(IAllocator* allocator, uint8_t* data, uint32_t size, CResAnime* anime);

    uint8_t* m_pData = DefaultImage();
    CResAnime* m_pAnime = nullptr;
    IAllocator* m_pAllocator = nullptr;  // null: the data is not owned
    uint32_t m_dataSize = 0;
};

}  // namespace varo
