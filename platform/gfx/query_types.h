// The small records of the headless query layer (handles, kinds, creation settings), kept apart
// so that engine headers can hold a query handle without the device's declarations.
#pragma once

#include <cstdint>

namespace plat::gfx {

// A query object; 0 is none. Numbers are never reused, so a released handle stays invalid.
struct QueryHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const QueryHandle&, const QueryHandle&) = default;
};

enum class QueryKind : uint8_t {
    kOcclusion,  // counts the samples that pass between begin and end
    kOcclusionPredicate,  // the same, usable to skip draws when nothing passed
};

struct QueryDesc {
    QueryKind kind = QueryKind::kOcclusion;
    bool predicateHint = false;  // the result is only used for predication, not read back
};

}  // namespace plat::gfx
