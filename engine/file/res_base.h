// CResBase: the base of every loaded resource. A resource is named by the CRC-32 of its path (the
// key of its kind's list), counted by references (users add one and drop one; nothing happens at
// 0 until the per-frame sweep destroys it), filled once by its kind's set-up from the loaded bytes,
// and emptied by Release. While a load is outstanding the load handle holds its request or group
// id; the load-done byte says the last load attempt is over. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/dont_copy.h"

namespace varo {

// Bit 7 of an allocator id: the memory is not owned and never freed.
inline constexpr uint8_t kResNotOwnedBit = 0x80;

class CResBase : public CDontCopy {
public:
    explicit CResBase(uint32_t nameHash = 0) : m_nameHash(nameHash) {}
    virtual ~CResBase() = default;

    // Drops the contents (data, sub-resource references); the resource stays in its list, empty.
    // Frees only what it owns through m_allocatorId and sets it to 0.
    virtual void Release() = 0;
    // True when the contents are present; false when fresh and after Release.
    virtual bool IsLoaded() const = 0;
    // The first 32-bit word of the loaded data (the asset tag), 0 for kinds without one.
    virtual uint32_t GetHeaderWord() const = 0;
    // True while a load is outstanding; kinds made of other resources override it.
    virtual bool IsLoadPending() const { return m_loadHandle != 0; }
    // Bytes of memory the contents occupy.
    virtual uint32_t GetDataSize() const = 0;
    // Bytes of video memory the contents occupy.
    virtual uint32_t GetGpuSize() const { return 0; }

    uint32_t GetNameHash() const { return m_nameHash; }
    void SetNameHash(uint32_t nameHash) { m_nameHash = nameHash; }
    uint32_t GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // Never below 0: an unbalanced release is ignored.
    void DecRef() {
        if (m_refCount != 0) --m_refCount;
    }
    uint32_t GetLoadHandle() const { return m_loadHandle; }
    void SetLoadHandle(uint32_t handle) { m_loadHandle = handle; }
    bool IsLoadDone() const { return m_loadDone != 0; }
    void SetLoadDone(bool done = true) { m_loadDone = done ? 1 : 0; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }
    // Neither pending, done nor loaded: a load that failed before it started, or never ran.
    bool NeedsLoad() const { return !IsLoadPending() && !IsLoadDone() && !IsLoaded(); }

    // The key of the kind's list.
    static uint32_t CResBase::*const kListKey;

protected:
    uint32_t m_nameHash = 0;
    uint32_t m_refCount = 0;
    uint32_t m_loadHandle = 0;  // request id, or a load group id (bit 31), while loading
    uint8_t m_allocatorId = 0;
    uint8_t m_loadDone = 0;
};

inline constexpr uint32_t CResBase::*const CResBase::kListKey = &CResBase::m_nameHash;

}  // namespace varo
