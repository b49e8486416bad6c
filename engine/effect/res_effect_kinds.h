// The effect resource kinds of the effect system: particle sets (their own header) and line
// effects: one line effect definition file after loading, its image, the line records read from
// it and the textures they draw with (one reference per slot). The texture names of the records
// point into the image, so both live until Release. Requested by path (RequestLineEffLoad),
// shared by reference count, released at the last reference by the resource sweep. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/effect/res_particle_set.h"
#include "engine/file/res_base.h"

namespace varo {

struct LINE_EFF_DATA;

class CResLineEff : public CResBase {
public:
    explicit CResLineEff(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResLineEff() override { Release(); }

    // The completion of the file load: keeps the image (area `allocatorId`, not owned with bit
    // 7), reads the line records and binds their textures; loaded from then on, also without an
    // image (then with no records). True.
    bool OnLoaded(uint8_t allocatorId, void* image, const char* fileName, uint32_t size);

    // ReleaseContents: the image (when owned), the texture references, the curves' keys and the
    // record array. Safe to repeat.
    void Release() override;
    // Loaded and no bound texture still loading.
    bool IsLoaded() const override;
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_fileSize; }
    bool HasLoadCompleted() const { return m_loaded; }

    uint32_t GetRecordCount() const { return m_recordCount; }
    LINE_EFF_DATA* GetRecords() const { return m_pRecords; }
    LINE_EFF_DATA* GetRecord(uint32_t index) const;  // null past the records
    const uint8_t* GetImage() const { return m_pImage; }
    uint8_t GetRequestFlag() const { return m_requestFlag; }
    void SetRequestFlag(uint8_t flag) { m_requestFlag = flag; }
    // The reader's side: a fresh array of `count` initialised records (false, none, on failure).
    bool AllocateRecords(uint32_t count);

private:
    void BindTextures(const char* fileName);

    uint8_t* m_pImage = nullptr;
    LINE_EFF_DATA* m_pRecords = nullptr;
    uint32_t m_recordCount = 0;
    uint32_t m_fileSize = 0;
    bool m_loaded = false;
    uint8_t m_requestFlag = 0;
    uint8_t m_recordAllocatorId = 0;
};

// The line effect of the path's CRC-32 in the current list, created and queued for loading when
// new (its completion is CResLineEff::OnLoaded); null for an empty path or a full list.
CResLineEff* RequestLineEffLoad(uint8_t area, uint8_t requestFlag, const char* path);

}  // namespace varo
