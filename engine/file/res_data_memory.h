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
    void MarkAccepted(bool accepted) { m_accepted = accepted ? 1 : 0; }

private:
    uint8_t m_accepted = 0;
};

// Requests the file into the object on the memory area. When the object is counted already, only
// counts one reference more. Otherwise, unless the load manager tracks its name hash already,
// gives it a manager entry and starts the file load (bit 2 of the request's flags cleared), then
// counts one reference and records the name hash. False for a null object or an empty name.
bool RequestResDataFile(uint8_t areaId, CResDataMemory* object, const char* fileName);
// The completion: removes the manager entry, then hands the bytes (when any arrived) to the
// object's completion function and frees them unless the request's area id has bit 7.
bool OnResDataFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* object);

}  // namespace varo
