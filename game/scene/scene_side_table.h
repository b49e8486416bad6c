// The scene code's side table: 32 entries, each cleared with its one-byte mark at 255 (unused),
// eight empty pointers and a count of 0. It exists before the main code runs; the scene code
// fills it, and Clear (also run at process exit) releases what it holds.
#pragma once

#include <cstdint>

namespace vesk {

struct SceneSideEntry {
    uint32_t nameHash = 0;
    void* object = nullptr;
    uint8_t mark = 255;  // 255: unused
};

class CSceneSideTable {
public:
    static constexpr uint32_t kEntryCount = 32;
    static constexpr uint32_t kPointerCount = 8;

    constexpr CSceneSideTable() = default;
    ~CSceneSideTable() { Clear(); }

    SceneSideEntry* GetEntry(uint32_t index) { return index < kEntryCount ? &m_entries[index] : nullptr; }
    void* GetPointer(uint32_t index) const { return index < kPointerCount ? m_pointers[index] : nullptr; }
    uint32_t GetCount() const { return m_count; }
    // Every entry back to its cleared state, the pointers empty, the count 0.
    void Clear();

private:
    SceneSideEntry m_entries[kEntryCount]{};
    void* m_pointers[kPointerCount]{};
    uint32_t m_count = 0;
};

CSceneSideTable& GetSceneSideTable();

}  // namespace vesk
