// Small helpers shared with the rest of the game: the base of the game's index iterators (a
// reference to the container being walked and a signed position; it owns nothing) and a bit
// count by adding neighbouring bit fields.
#pragma once

#include <cstdint>

namespace vesk::util {

class CIteratorBase {
public:
    explicit CIteratorBase(const void* container, int32_t position = 0)
        : m_pContainer(container), m_position(position) {}
    virtual ~CIteratorBase() = default;

    void Reset() { m_position = 0; }
    int32_t GetPosition() const { return m_position; }
    void SetPosition(int32_t position) { m_position = position; }
    const void* GetContainer() const { return m_pContainer; }

protected:
    const void* m_pContainer;
    int32_t m_position;
};

// Set bits of `value` (0-32): fields of width 1, 2, 4, 8 and 16 added pairwise.
constexpr uint32_t CountBits(uint32_t value) {
    value = (value & 0x55555555u) + ((value >> 1) & 0x55555555u);
    value = (value & 0x33333333u) + ((value >> 2) & 0x33333333u);
    value = (value & 0x0F0F0F0Fu) + ((value >> 4) & 0x0F0F0F0Fu);
    value = (value & 0x00FF00FFu) + ((value >> 8) & 0x00FF00FFu);
    return (value & 0x0000FFFFu) + (value >> 16);
}
static_assert(CountBits(0) == 0 && CountBits(0xFFFFFFFFu) == 32 && CountBits(0x80000001u) == 2);

}  // namespace vesk::util
