// CResShMesh: the light probes of one map ("SHM" files): probe positions with nine coefficient
// vectors each, named entries and candidate lists that the lighting code reads. The resource
// keeps a copy of the file after checking its header and the sections it can size. Files in the
// other byte order are refused: only their header could be converted, which would leave the
// counts and probe data silently wrong.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/model/asset_header.h"

namespace varo {

class CResShMesh : public CResBase {
public:
    static constexpr uint16_t kHeaderSize = 64;
    static constexpr uint32_t kTag = MakeAssetTag("SHM\0");

    explicit CResShMesh(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResShMesh() override { Release(); }

    // Copies the file into a block of its size rounded up to 32 from the area of `allocatorId`
    // (bit 7 ignored); on true the file bytes are given back to that area unless bit 7 is set (or
    // the id is 0). False (nothing kept) for a file that fails the checks, one in the other byte
    // order, or when the block cannot be had.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    void Release() override;
    bool IsLoaded() const override { return m_pData != s_template.bytes; }
    uint32_t GetHeaderWord() const override { return LoadU32(m_pData); }
    uint32_t GetDataSize() const override { return uint32_t{LoadU16(m_pData + 4)} + LoadU32(m_pData + 12); }

    uint16_t GetNamedCount() const { return LoadU16(m_pData + 0x20); }
    uint32_t GetPositionCount() const { return LoadU32(m_pData + 0x24); }
    uint32_t GetProbeCount() const { return LoadU32(m_pData + 0x28); }
    uint32_t GetCandidateCount() const { return LoadU32(m_pData + 0x2C); }
    // The section at a header position (0x32 - 0x3e), from the data area start.
    const uint8_t* GetSection(uint32_t field) const { return m_pData + 4u * LoadU16(m_pData + 10) + 4u * LoadU16(m_pData + field); }
    const uint8_t* GetData() const { return m_pData; }

private:
    static inline AssetDefaultImage<kHeaderSize> s_template{kTag};

    uint8_t* m_pData = s_template.bytes;
};

}  // namespace varo
