// CResData: the data resources of the game (configuration tables, text tables, parameter
// arrays): a resource registered by name hash whose file is handed, once read, to its load
// callback (set by whoever binds the resource). A successful load stores its release callback,
// data size and ready flag (MarkLoaded); Release runs that callback, which gives the memory
// back and clears the three again. A resource without a release callback holds nothing and
// releasing it does nothing. The load request field (CResBase) is set while a read is in
// flight; the tables themselves never write it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

class CResData;

// Load callback: (memory area id, resource, file bytes, size) -> the file was taken.
using ResDataCompletionFn = bool (*)(uint8_t areaId, CResData* resource, void* data, uint32_t size);
using ResDataLoadFn = ResDataCompletionFn;
// Release callback: (memory area id, resource). Gives back what the load took and clears the
// resource's loaded state.
using ResDataReleaseFn = void (*)(uint8_t areaId, CResData* resource);

class CResData : public CResBase {
public:
    explicit CResData(uint32_t nameHash = 0) : CResBase(nameHash) {}

    // Runs the release callback with the resource's allocator id; nothing without one.
    void Release() override {
        if (m_releaseCallback != nullptr) m_releaseCallback(m_allocatorId, this);
    }
    bool IsLoaded() const override { return m_ready != 0; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_dataSize; }

    // Reads the loaded file into the resource itself (kinds that parse their own bytes); false
    // when the bytes are refused. Tables are filled by their load callback instead.
    virtual bool Parse(const void* /*data*/, uint32_t /*size*/) { return false; }
    // Told, after a load delivered bytes, whether the load callback accepted them.
    virtual void OnFileDelivered(bool /*accepted*/) {}
    // The class's release of its own parts (its record lists and extra members). Runs from the
    // release callbacks and destructors; safe on a resource that never loaded.
    virtual void ClearLists() {}

    // A successful load: the release callback, the bytes in use, ready.
    void MarkLoaded(ResDataReleaseFn release, uint32_t dataSize) {
        m_releaseCallback = release;
        m_dataSize = dataSize;
        m_ready = 1;
    }
    // The end of a release: no callback, no bytes, not ready.
    void ClearLoaded() {
        m_releaseCallback = nullptr;
        m_dataSize = 0;
        m_ready = 0;
    }
    void SetLoadCallback(ResDataLoadFn load) { m_completion = load; }
    ResDataLoadFn GetLoadFn() const { return m_completion; }

    // Load request fields.
    uint8_t m_requestAreaId = 0;  // memory area the request named
    ResDataCompletionFn m_completion = nullptr;  // the load callback
    uint32_t m_requestWords[2] = {};  // the second's low byte is the done flag
    void* m_pFileBuffer = nullptr;
    uint32_t m_pathHash = 0;  // name hash of the path of the last started load

    // Loaded state.
    ResDataReleaseFn m_releaseCallback = nullptr;
    uint32_t m_dataSize = 0;
    uint8_t m_ready = 0;
    friend struct ResDataPeek;  // read accessors only tests use
};

}  // namespace varo
