// The effect system's resource wait list: work that must wait until a resource has loaded. An
// entry holds one reference on its resource, a callback with its arguments and a mode; the
// frame start steps the list once (Step): an entry whose resource is ready runs its callback and
// leaves, an entry whose resource is neither loading nor loaded leaves without it, the others
// stay. Capacity is fixed; a full list refuses. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CResBase;

using ResWaitCallback = void (*)(CResBase* resource, void* arguments);

enum class ResWaitMode : uint8_t {
    kLoaded = 0,  // ready once loaded
    kReferences = 1,  // ready once the stored count is not below the resource's reference count
};

class CResWaitList {
public:
    static constexpr uint32_t kCapacity = 64;

    // Queues an entry and takes a reference on the resource. False (nothing taken) for a null
    // resource or callback, or when the list is full.
    bool Add(CResBase* resource, ResWaitCallback callback, void* arguments, ResWaitMode mode,
             uint32_t count = 0);
    // One pass in queue order (see above); the number of callbacks run.
    uint32_t Step();
    // Drops every entry without its callback (each reference released).
    void Clear();
    uint32_t GetCount() const { return m_count; }

private:
    struct Entry {
        CResBase* resource;
        ResWaitCallback callback;
        void* arguments;
        uint32_t count;
        ResWaitMode mode;
    };
    Entry m_entries[kCapacity] = {};
    uint32_t m_count = 0;
};

CResWaitList& GetResWaitList();

}  // namespace varo
