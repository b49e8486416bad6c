// CResBase: the base of every loaded resource. Holders count themselves in the reference count
// (taking a resource adds one, letting go removes one); the pending word is non-zero while the
// resource still has loading work, and users treat a pending resource as not ready.
#pragma once

#include <cstdint>

namespace varo {

class CResBase {
public:
    virtual ~CResBase() = default;
    virtual bool IsPending() const { return m_pending != 0; }

    uint32_t GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // Never below 0: an unbalanced release is ignored.
    void DecRef() {
        if (m_refCount != 0) --m_refCount;
    }
    void SetPending(uint32_t pending) { m_pending = pending; }

protected:
    uint32_t m_refCount = 0;
    uint32_t m_pending = 0;
};

}  // namespace varo
