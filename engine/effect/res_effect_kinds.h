// The effect resource kinds of the effect system: particle sets (their own header) and line
// effects: the file bytes as loaded and the line records read from them (the texture names of
// the records point into the bytes, so both live until Release).
#pragma once

#include "engine/effect/res_particle_set.h"
#include "engine/file/res_raw_data.h"

namespace varo {

struct LINE_EFF_DATA;

class CResLineEff : public CResRawData {
public:
    using CResRawData::CResRawData;
    ~CResLineEff() override { Release(); }

    // Keeps the bytes and reads the line records from them; false (nothing kept) as the raw data.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);
    void Release() override;

    uint32_t GetRecordCount() const { return m_recordCount; }
    LINE_EFF_DATA* GetRecords() const { return m_pRecords; }
    // The reader's side: a fresh array of `count` initialised records (false, none, on failure).
    bool AllocateRecords(uint32_t count);

private:
    LINE_EFF_DATA* m_pRecords = nullptr;
    uint32_t m_recordCount = 0;
    uint8_t m_recordAllocatorId = 0;
};

}  // namespace varo
