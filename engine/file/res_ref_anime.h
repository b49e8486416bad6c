// CResRefAnime: the reference animation resource (tag "Q7RA"). Without data it points at the
// kind's empty header and reports not loaded. Set-up checks the file before taking it: tag,
// version (at most 101), header size and body inside the file; a file written in the other byte
// order has its header fields converted in place (the resource owns those bytes).
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

class CResRefAnime : public CResBase {
public:
    static constexpr uint16_t kMaxVersion = 101;

    explicit CResRefAnime(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResRefAnime() override { Release(); }

    // Takes the file (owned from area `allocatorId` unless bit 7 is set). False, holding nothing,
    // for a file that fails the checks.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    void Release() override;
    bool IsLoaded() const override;
    uint32_t GetHeaderWord() const override;
    uint32_t GetDataSize() const override;

    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetFileSize() const { return m_fileSize; }

private:
    const uint8_t* m_pData = EmptyHeader();
    uint32_t m_fileSize = 0;

    static const uint8_t* EmptyHeader();
};

// The value reference-loop animation components pass with their resource load requests; the
// start-up sets it (24) before any such component exists. 0 until then.
inline constexpr uint32_t kRefAnimeLoadRequestValue = 24;
void SetRefAnimeLoadRequestValue(uint32_t value);
uint32_t GetRefAnimeLoadRequestValue();

}  // namespace varo
