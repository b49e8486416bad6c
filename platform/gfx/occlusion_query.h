// Headless GPU queries: a device that creates and releases occlusion queries and occlusion
// predicates as reference-counted handles, and a context that issues them (begin/end), answers
// them with the sample counts tests set, and records the predicate state draws are tested
// against. It cannot rasterise, so no result ever comes from drawing: an issued query answers
// the value set for it (0 by default). Creation can be made to fail. One thread at a time.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/gfx/query_types.h"

namespace plat::gfx {

class Device {
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // A new query with one reference, or none when creation fails.
    QueryHandle CreateQuery(const QueryDesc& desc);
    void AddRef(QueryHandle query);
    // Drops one reference; the query goes with the last. Unknown handles are ignored.
    void Release(QueryHandle query);
    bool IsAlive(QueryHandle query) const;
    const QueryDesc* GetDesc(QueryHandle query) const;

    // Test controls.
    // Fails the next `count` creations.
    void FailNextCreates(uint32_t count) { m_failCreates = count; }
    // The sample count a query answers once issued.
    bool SetResult(QueryHandle query, uint64_t samples);
    uint32_t GetLiveCount() const { return static_cast<uint32_t>(m_queries.size()); }
    uint32_t GetCreateCount() const { return m_createCount; }

private:
    friend class Context;
    struct Record {
        QueryDesc desc;
        uint32_t refs = 0;
        uint64_t result = 0;
        bool begun = false;
        bool issued = false;  // ended at least once
    };
    Record* Find(QueryHandle query);

    std::unordered_map<uint32_t, Record> m_queries;
    uint32_t m_nextId = 1;
    uint32_t m_failCreates = 0;
    uint32_t m_createCount = 0;
};

// The predicate state draws are tested against.
struct Predication {
    QueryHandle query;  // none: draws always run
    bool value = false;  // draws are skipped while the predicate's answer equals this value
};

class Context {
public:
    explicit Context(Device& device) : m_device(device) {}

    bool Begin(QueryHandle query);
    bool End(QueryHandle query);
    // The result of an issued query; false (out untouched) for an unknown or never-ended query.
    bool GetData(QueryHandle query, uint64_t* out) const;
    // Sets the predicate (none clears it). A dead query is refused (false, state unchanged).
    bool SetPredication(QueryHandle query, bool value);
    const Predication& GetPredication() const { return m_predication; }
    uint32_t GetPredicationCalls() const { return m_predicationCalls; }

private:
    Device& m_device;
    Predication m_predication{};
    uint32_t m_predicationCalls = 0;
};

}  // namespace plat::gfx
