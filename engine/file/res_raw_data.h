// CResRawData: a resource kind whose contents are its file bytes, held as loaded. It is the
// start of the kinds whose formats belong to later subsystems (skeletons, meshes, scripts,
// collision data...): their own issues add the parsing; until then a kind takes any non-empty
// file, reports its first word as the header word and frees the bytes on Release.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/file/res_base.h"
#include "engine/foundation/memory/allocator.h"

namespace varo {

class CResRawData : public CResBase {
public:
    explicit CResRawData(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResRawData() override { Release(); }

    // Owns `data` (area `allocatorId`, never freed with bit 7 set) once this answers true.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size) {
        if (IsLoaded() || data == nullptr || size == 0) return false;
        m_pData = static_cast<uint8_t*>(data);
        m_size = size;
        m_allocatorId = allocatorId;
        return true;
    }
    void Release() override {
        if (m_pData != nullptr && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
            FreeToAllocator(m_pData, m_allocatorId & kAreaIdMask);
        }
        m_pData = nullptr;
        m_size = 0;
        m_allocatorId = 0;
    }
    bool IsLoaded() const override { return m_pData != nullptr; }
    uint32_t GetHeaderWord() const override {
        uint32_t word = 0;
        if (m_size >= 4) std::memcpy(&word, m_pData, 4);
        return word;
    }
    uint32_t GetDataSize() const override { return m_size; }

    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_size; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_size = 0;
};

}  // namespace varo
