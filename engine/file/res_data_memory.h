// CResDataMemory: a data resource whose file is handed, once loaded, to a completion function of
// its owner (the owner parses it and keeps what it needs; the file bytes are freed after the
// completion). It is counted by references like every resource and loaded by RequestResDataFile;
// it is loaded once its completion has accepted a file. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"

namespace varo {

class CResDataMemory : public CResData {
public:
    explicit CResDataMemory(uint32_t nameHash = 0) : CResData(nameHash) {}
    ~CResDataMemory() override { Release(); }

    // Forgets the accepted file (the owner's parsed data is the owner's to drop).
    void Release() override { m_accepted = 0; }
    bool IsLoaded() const override { return m_accepted != 0; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
    // Files are handed to the completion function, not parsed by the object itself.
    bool Parse(const void*, uint32_t) override { return false; }

    // The owner's completion: (allocator id, this object, bytes, size) -> accepted.
    void SetCompletion(ResDataCompletionFn completion) { m_completion = completion; }
    void OnFileDelivered(bool accepted) override { m_accepted = accepted ? 1 : 0; }

private:
    uint8_t m_accepted = 0;
};

// Requests the file into the object on the memory area: an object nobody holds is first named
// by the CRC-32 of the file name (its load manager key), then acquired as a registered resource
// (engine/file/registered_resource.h), whose completion hands the bytes to the object's
// completion function. False for a null object or an empty name, and as AcquireResource is.
bool RequestResDataFile(uint8_t areaId, CResDataMemory* object, const char* fileName);

}  // namespace varo
