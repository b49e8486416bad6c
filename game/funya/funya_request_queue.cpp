// The funya request queue: a ring of 256 requests, oldest first.
#include "game/funya/funya_request_queue.h"

namespace vesk {

namespace funya_request_queue_detail {

// Two passes, so a name that already has an entry wins over a free one: setting the same name
// twice overwrites it and leaves no duplicate. Hash 0 marks a free entry, so 0 cannot serve as a
// name; null means the table is full.
FUNYA_CMD_PARAM* FindOrTakeParam(FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    for (FUNYA_CMD_PARAM& entry : params.entries) {
        if (entry.nameHash == nameHash) return &entry;
    }
    for (FUNYA_CMD_PARAM& entry : params.entries) {
        if (entry.nameHash == 0) return &entry;
    }
    return nullptr;
}

const FUNYA_CMD_PARAM* FindParam(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    for (const FUNYA_CMD_PARAM& entry : params.entries) {
        // An entry of type 0 holds no value and counts as absent.
        if (entry.nameHash == nameHash) return entry.type != 0 ? &entry : nullptr;
    }
    return nullptr;
}

}  // namespace funya_request_queue_detail

bool SetCmdParamFloat(FUNYA_CMD_PARAMS& params, uint32_t nameHash, float value) {
    FUNYA_CMD_PARAM* entry = funya_request_queue_detail::FindOrTakeParam(params, nameHash);
    if (entry == nullptr) return false;
    *entry = FUNYA_CMD_PARAM{nameHash, kFunyaCmdParamFloat, {value, 0.0f, 0.0f}};
    return true;
}

bool SetCmdParamVector(FUNYA_CMD_PARAMS& params, uint32_t nameHash, const varo::TVector3& value) {
    FUNYA_CMD_PARAM* entry = funya_request_queue_detail::FindOrTakeParam(params, nameHash);
    if (entry == nullptr) return false;
    *entry = FUNYA_CMD_PARAM{nameHash, kFunyaCmdParamVector, {value.x, value.y, value.z}};
    return true;
}

float GetCmdParamFloat(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    const FUNYA_CMD_PARAM* entry = funya_request_queue_detail::FindParam(params, nameHash);
    // The stored type is not compared: a vector read as a float gives its x, and a float read as a
    // vector gives (value, 0, 0).
    return entry != nullptr ? entry->value[0] : 0.0f;
}

varo::TVector3 GetCmdParamVector(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    const FUNYA_CMD_PARAM* entry = funya_request_queue_detail::FindParam(params, nameHash);
    if (entry == nullptr) return varo::TVector3();
    return varo::TVector3(entry->value[0], entry->value[1], entry->value[2]);
}

bool FunyaRequestQueue::Push(const FUNYA_REQUEST& request) {
    if (m_count >= kCapacity) return false;
    // The write place follows from head and count, with no tail kept: head 250 and count 10 give
    // 260 % 256 = 4.
    m_requests[(m_head + m_count) % kCapacity] = request;
    ++m_count;
    return true;
}

bool FunyaRequestQueue::Pop(FUNYA_REQUEST* out) {
    if (m_count == 0) return false;
    // A null `out` drops the oldest request unread.
    if (out != nullptr) *out = m_requests[m_head];
    m_requests[m_head] = FUNYA_REQUEST();
    m_head = (m_head + 1) % kCapacity;
    --m_count;
    return true;
}

void FunyaRequestQueue::Clear() {
    for (FUNYA_REQUEST& request : m_requests) request = FUNYA_REQUEST();
    m_head = 0;
    m_count = 0;
}

// The queue is built at the first call and shared by all callers.
FunyaRequestQueue& GetFunyaRequestQueue() {
    static FunyaRequestQueue queue;
    return queue;
}

}  // namespace vesk
