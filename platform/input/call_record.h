// The call records the virtual devices keep for tests: a test takes a record now and then, a
// program that never takes it must not grow it frame after frame. A record keeps at most the
// newest kCallRecordLimit entries; the older half goes when it is full.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace plat::input {

inline constexpr size_t kCallRecordLimit = 256;

template <class T, class U>
void AppendCallRecord(std::vector<T>& record, U&& entry) {
    if (record.size() >= kCallRecordLimit)
        record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(kCallRecordLimit / 2));
    record.emplace_back(std::forward<U>(entry));
}

}  // namespace plat::input
