// The 2D rectangle list: screen-space rectangles (position, size, texture coordinates, colour,
// screen alignment and fit mode) collected for the frame's 2D pass. It exists only once the
// device is up (Create); before that, and after Release, nothing can be submitted. A full list
// drops further rectangles. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

struct RECT2D_RECORD {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float uv[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t screenAlign = 0;
    uint32_t screenStretch = 0;
};

class CRect2DList {
public:
    static constexpr uint32_t kCapacity = 256;

    // False when the list is full.
    bool Add(const RECT2D_RECORD& record);
    uint32_t GetCount() const { return m_count; }
    const RECT2D_RECORD* Get(uint32_t i) const { return i < m_count ? &m_records[i] : nullptr; }
    // The frame's rectangles handed over: the list starts empty again.
    void Clear() { m_count = 0; }

private:
    RECT2D_RECORD m_records[kCapacity];
    uint32_t m_count = 0;
};

// The list, or null before it is created.
CRect2DList* GetRect2DList();
void CreateRect2DList();
void ReleaseRect2DList();

}  // namespace varo
