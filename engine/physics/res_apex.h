// CResApex: the cloth runtime's assets of one file (serialized parameter objects), made when the
// file arrives; the file block is let go once the assets exist. Keyed by the name hash of its
// file name in its list and counted by its users. CApexFileBufferRead is the read-only stream the
// serializer reads a file held in memory through.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "platform/physics/clothing.h"

namespace varo {

class CApexFileBufferRead final : public plat::physics::FileBuf {
public:
    CApexFileBufferRead(const void* data, uint32_t size) : m_pData(static_cast<const uint8_t*>(data)), m_size(size) {}
    uint32_t GetOpenMode() const override { return m_pData != nullptr ? 1u : 0u; }
    uint32_t IsSeekable() const override { return 1; }
    uint32_t GetFileLength() const override { return m_size; }
    uint32_t SeekRead(uint32_t location) override {
        m_position = location < m_size ? location : m_size;
        return m_position;
    }
    uint32_t SeekWrite(uint32_t) override { return 0; }
    // Nothing, and 0, when the read would pass the end.
    uint32_t Read(void* buffer, uint32_t size) override;
    uint32_t Peek(void* buffer, uint32_t size) override {
        const uint32_t at = m_position;
        const uint32_t read = Read(buffer, size);
        SeekRead(at);
        return read;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t TellRead() const override { return m_position; }
    uint32_t TellWrite() const override { return 0; }
    void Flush() override { m_position = 0; }
    void Close() override {
        m_pData = nullptr;
        m_position = 0;
    }

private:
    const uint8_t* m_pData;
    uint32_t m_position = 0;
    uint32_t m_size;
};

class CResApex : public CResBase {
public:
    static constexpr uint8_t kKindOther = 0;
    static constexpr uint8_t kKindClothing = 1;

    explicit CResApex(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResApex() override { Release(); }

    // Makes one asset per object of the file ("Apex_%08x_%02x" of the name hash and its number).
    // False (the block neither kept nor freed here) when the file cannot be read.
    bool SetData(uint8_t areaId, void* block, uint32_t size);
    void Release() override;
    bool IsLoaded() const override { return m_ppAssets != nullptr; }
    uint32_t GetHeaderWord() const override;
    uint32_t GetDataSize() const override { return m_memorySize; }

    uint16_t GetAssetCount() const { return m_assetCount; }
    plat::physics::Asset* GetAsset(uint32_t i) const { return i < m_assetCount ? m_ppAssets[i] : nullptr; }
    uint8_t GetKind() const { return m_kind; }

private:
    plat::physics::Asset** m_ppAssets = nullptr;
    uint32_t m_memorySize = 0;
    uint16_t m_assetCount = 0;
    uint8_t m_kind = kKindOther;
};

// The CResApex of a path (by its file name's hash, the list's key), made and queued in `areaId`
// when new; no reference is added.
CResApex* RequestApexResource(uint8_t areaId, const char* path);

}  // namespace varo
