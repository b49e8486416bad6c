// Query records live in a map keyed by a never-reused number, so a stale handle simply misses.
#include "platform/gfx/occlusion_query.h"

namespace plat::gfx {

// The pointer refers to the record inside the map, so it must not be used once Release has erased
// that query.
Device::Record* Device::Find(QueryHandle query) {
    auto it = m_queries.find(query.value);
    return it == m_queries.end() ? nullptr : &it->second;
}

QueryHandle Device::CreateQuery(const QueryDesc& desc) {
    // Each nonzero count makes one create fail: at 2, the next two calls return an empty handle
    // and use up no id.
    if (m_failCreates != 0) {
        --m_failCreates;
        return {};
    }
    if (m_nextId == 0) return {};  // every number has been used
    const uint32_t id = m_nextId++;
    Record& record = m_queries[id];
    record.desc = desc;
    // The creator holds the first reference, so a single Release with no AddRef erases the record.
    record.refs = 1;
    ++m_createCount;
    return QueryHandle{id};
}

void Device::AddRef(QueryHandle query) {
    if (Record* record = Find(query)) ++record->refs;
}

void Device::Release(QueryHandle query) {
    Record* record = Find(query);
    if (record == nullptr) return;
    if (--record->refs == 0) m_queries.erase(query.value);
}

bool Device::IsAlive(QueryHandle query) const {
    return m_queries.count(query.value) != 0;
}

const QueryDesc* Device::GetDesc(QueryHandle query) const {
    auto it = m_queries.find(query.value);
    return it == m_queries.end() ? nullptr : &it->second.desc;
}

// Stores the count whether or not the query has begun or ended; GetData hands it out only after an
// End.
bool Device::SetResult(QueryHandle query, uint64_t samples) {
    Record* record = Find(query);
    if (record == nullptr) return false;
    record->result = samples;
    return true;
}

bool Context::Begin(QueryHandle query) {
    Device::Record* record = m_device.Find(query);
    // A second Begin before End fails and leaves the open one as it was.
    if (record == nullptr || record->begun) return false;
    record->begun = true;
    return true;
}

bool Context::End(QueryHandle query) {
    Device::Record* record = m_device.Find(query);
    if (record == nullptr || !record->begun) return false;
    record->begun = false;
    record->issued = true;
    return true;
}

bool Context::GetData(QueryHandle query, uint64_t* out) const {
    const Device::Record* record = m_device.Find(query);
    // On failure `*out` is left untouched.
    if (record == nullptr || !record->issued || out == nullptr) return false;
    *out = record->result;
    return true;
}

bool Context::SetPredication(QueryHandle query, bool value) {
    // A handle that tests false skips the liveness check and is stored, while a stale one is
    // refused and the previous predication stays.
    if (query && !m_device.IsAlive(query)) return false;
    m_predication = {query, value};
    ++m_predicationCalls;
    return true;
}

}  // namespace plat::gfx
