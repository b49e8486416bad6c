// The checking allocator of every managed-heap area: an allocation that fails although bytes
// were asked for, or a group head that cannot be had, is the fatal "ErrorCode_Env_MemoryAlloc"
// (the process ends). A request of size 0 yields null silently.
#pragma once

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/error_code.h"

namespace vesk {

// Hashed here, outside the template: a literal operator that must run at compile time is not
// always folded inside class-template members (clang leaves it as a run-time call and fails).
inline constexpr varo::hash32 kMemoryAllocErrorCode = [] {
    using varo::operator""_h;
    return "ErrorCode_Env_MemoryAlloc"_h;
}();

template <class Memory, class Lock, class Debug, int N>
class TAllocatorChecked : public varo::TAllocator<Memory, Lock, Debug, N> {
    using Base = varo::TAllocator<Memory, Lock, Debug, N>;

public:
    void* Allocate(varo::ALLOC_REQUEST& request) override {
        const uint64_t wanted = request.size;
        void* p = Base::Allocate(request);
        if (p == nullptr && wanted != 0) varo::ShowErrorCodeMessage(kMemoryAllocErrorCode, true);
        return p;
    }
    // A failed begin has already released the lock when the error is shown.
    void* BeginGroup(varo::ALLOC_REQUEST& request) override {
        void* head = Base::BeginGroup(request);
        if (head == nullptr) varo::ShowErrorCodeMessage(kMemoryAllocErrorCode, true);
        return head;
    }
};

}  // namespace vesk
