// A text table (the system texts, the quest titles, ...): entries {64-bit key, UTF-8 text} with the
// text id's hash in the upper 32 bits of the key and a variant below it, sorted by key.
#pragma once

#include <cstdint>

namespace vesk {

struct TEXT_ENTRY {
    uint64_t key = 0;
    const char* text = nullptr;
};

class GameTextTable {
public:
    bool IsReady() const { return m_ready; }
    // The entries stay owned by the caller and must be sorted by key; marks the table ready.
    void Install(const TEXT_ENTRY* entries, uint32_t count) {
        m_entries = entries;
        m_count = entries != nullptr ? count : 0;
        m_ready = true;
    }
    void Release() { *this = GameTextTable(); }
    // The entry of `key` (bisection), null when the table is not ready or none has it.
    const TEXT_ENTRY* FindTextEntry(uint64_t key) const;

private:
    const TEXT_ENTRY* m_entries = nullptr;
    uint32_t m_count = 0;
    bool m_ready = false;
};

}  // namespace vesk
