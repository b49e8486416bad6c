// The funya event queue: a ring of 256 events, oldest first; and the named parameter block.
#include "game/world/funya_request_queue.h"

#include <cstring>

namespace vesk {

namespace funya_request_queue_detail {

// Replaces the whole entry, so nothing of an earlier value stays behind. `values` must point to at
// least sizeof entry.words bytes; both setters pass three floats, and the float setter pads with
// zeros.
void Write(FUNYA_CMD_PARAM& entry, uint32_t nameHash, uint32_t set, const float* values) {
    entry = FUNYA_CMD_PARAM{};
    std::memcpy(entry.words, values, sizeof entry.words);
    entry.set = set;
    entry.nameHash = nameHash;
}

}  // namespace funya_request_queue_detail

bool SetCmdParamFloat(FUNYA_CMD_PARAMS& params, uint32_t nameHash, float value) {
    FUNYA_CMD_PARAM* entry = params.FindSlot(nameHash);
    if (entry == nullptr) return false;
    const float values[3] = {value, 0.0f, 0.0f};
    funya_request_queue_detail::Write(*entry, nameHash, kFunyaCmdParamFloat, values);
    return true;
}

bool SetCmdParamVector(FUNYA_CMD_PARAMS& params, uint32_t nameHash, const varo::TVector3& value) {
    FUNYA_CMD_PARAM* entry = params.FindSlot(nameHash);
    if (entry == nullptr) return false;
    const float values[3] = {value.x, value.y, value.z};
    funya_request_queue_detail::Write(*entry, nameHash, kFunyaCmdParamVector, values);
    return true;
}

int32_t GetCmdParamInt(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    return GetCmdArgInt(params, nameHash);
}

float GetCmdParamFloat(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    return GetCmdArgFloat(params, nameHash);
}

varo::TVector3 GetCmdParamVector(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    return GetCmdArgVector(params, nameHash);
}

bool FunyaRequestQueue::Push(const FUNYA_REQUEST& request) {
    // An event of a kind no handler knows would only take a place in the ring.
    if (m_count >= kCapacity || request.kind >= kFunyaEventKindCount) return false;
    // The free place behind the newest event, wrapped at the end of the array: with m_head 250 and
    // m_count 10 the event goes to 260 % 256 = 4. The full test above keeps this from landing on
    // the oldest event.
    m_requests[(m_head + m_count) % kCapacity] = request;
    ++m_count;
    return true;
}

bool FunyaRequestQueue::Pop(FUNYA_REQUEST* out) {
    if (m_count == 0) return false;
    // With a null `out` the event still leaves the ring and is dropped.
    if (out != nullptr) *out = m_requests[m_head];
    // The freed place goes back to default values, so old parameters do not linger in the ring.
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

FunyaRequestQueue& GetFunyaRequestQueue() {
    // Built on the first call; later calls return the same object.
    static FunyaRequestQueue queue;
    return queue;
}

}  // namespace vesk
