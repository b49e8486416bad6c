// CResData: the data resources of the game (configuration tables and text tables): a resource
// with its own parse operation and the fields of its load request. Its kinds and their parsing
// come with the play-data issue; the registry that finds them by name is engine/file's.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

class CResData;

// (memory area id, resource, file bytes, size) -> parse result.
using ResDataCompletionFn = bool (*)(uint8_t areaId, CResData* resource, void* data, uint32_t size);

class CResData : public CResBase {
public:
    explicit CResData(uint32_t nameHash = 0) : CResBase(nameHash) {}

    // Reads the loaded file into the resource; false when the bytes are refused.
    virtual bool Parse(const void* data, uint32_t size) = 0;
    // Told, after a load delivered bytes, whether the completion function accepted them.
    virtual void OnFileDelivered(bool /*accepted*/) {}

    // Load request fields.
    uint8_t m_requestAreaId = 0;  // memory area of the file buffer
    ResDataCompletionFn m_completion = nullptr;
    uint32_t m_requestWords[2] = {};  // the second's low byte is the done flag
    void* m_pFileBuffer = nullptr;
    uint32_t m_pathHash = 0;  // name hash of the path of the last started load
};

}  // namespace varo
