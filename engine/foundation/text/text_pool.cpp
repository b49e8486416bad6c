// Text pools. Every copy is bounded by the room left in the storage and every walk by the used
// bytes, so a pool over any storage size (0 included) never writes or reads outside it.
#include "engine/foundation/text/text_pool.h"

#include <cstring>

namespace varo {
namespace text_pool_detail {
// AddString and Find both return this array for "", so an empty string takes no pool bytes, is not
// counted and lies outside what Contains accepts.
const char kEmpty[1] = {0};
}  // namespace text_pool_detail

const char* TextPool::EmptyString() {
    return text_pool_detail::kEmpty;
}

bool TextPool::Attach(void* storage, uint32_t capacity) {
    // Init also puts the alignment back to 1, so SetAlignment has to be called after Attach.
    Init();
    if (storage == nullptr) return true;
    m_pStart = m_pText = static_cast<char*>(storage);
    m_capacity = capacity;
    m_writable = capacity != 0;
    if (capacity != 0) m_pStart[0] = 0;
    return true;
}

bool TextPool::Open() {
    // A pool attached with capacity 0 keeps its pointer but is not writable. Open accepts it, and
    // Remaining still gives 0.
    if (m_pStart == nullptr || m_writable) return false;
    m_writable = 1;
    return true;
}

bool TextPool::Reset() {
    m_count = 0;
    m_used = static_cast<uint32_t>(m_pText - m_pStart);
    if (m_used != 0) std::memset(m_pStart, 0, m_used);
    return true;
}

bool TextPool::Contains(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return m_pStart != nullptr && c >= m_pStart && c < m_pStart + m_used;
}

const char* TextPool::Find(const char* s) const {
    if (s == nullptr || m_pText == nullptr) return nullptr;
    if (s[0] == 0) return EmptyString();
    const size_t length = std::strlen(s);
    const char* p = m_pText;
    const char* end = m_pStart + m_used;
    while (p < end) {
        if (*p == 0) {  // padding between strings
            ++p;
            continue;
        }
        // The search for the terminator stops at the used end. A last run with no zero inside the
        // used bytes is stepped over and is not reported as a match.
        const void* zero = std::memchr(p, 0, static_cast<size_t>(end - p));
        const size_t stored = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - p)
                                              : static_cast<size_t>(end - p);
        if (stored == length && std::memcmp(p, s, length) == 0 && zero != nullptr) return p;
        p += stored + 1;
    }
    return nullptr;
}

const char* TextPool::AddString(const char* s, bool reuse) {
    if (m_pText == nullptr || s == nullptr) return nullptr;
    if (s[0] == 0) return EmptyString();
    // This test comes before the search, so a full writable pool gives null even for a string it
    // already holds.
    if (m_writable && m_used >= m_capacity) return nullptr;
    if (reuse) {
        if (const char* found = Find(s)) return found;
    }
    const uint32_t remaining = Remaining();
    // The smallest entry is one character and its terminator, hence 2 bytes.
    if (!m_writable || remaining < 2) return nullptr;
    const size_t length = strnlen(s, remaining - 1);  // a longer string is cut to fit
    char* copy = m_pStart + m_used;
    std::memcpy(copy, s, length);
    copy[length] = 0;
    uint64_t space = length + 1;
    // The entry's size is rounded up, not its address: 5 characters and a terminator are 6 bytes,
    // and alignment 4 makes that 8, with 2 zero bytes of padding. Near the end of the storage the
    // size is held to what remains.
    space = (space + m_alignment - 1) / m_alignment * m_alignment;
    if (space > remaining) space = remaining;
    std::memset(copy + length + 1, 0, static_cast<size_t>(space - (length + 1)));
    m_used += static_cast<uint32_t>(space);
    ++m_count;
    return copy;
}

void* TextPool::AppendBytes(const void* bytes, uint32_t size, uint32_t items) {
    if (m_pStart == nullptr || Remaining() < size) return nullptr;
    char* to = m_pStart + m_used;
    if (size != 0 && bytes != nullptr) std::memmove(to, bytes, size);
    m_used += size;
    m_count += items;
    return to;
}

char* TextPool::SetText(const void* bytes, uint32_t size, uint32_t count, bool allowCut) {
    if (m_pStart == nullptr || m_pText == nullptr) return nullptr;
    if (bytes == nullptr || size == 0) return m_pText;
    const uint32_t before = static_cast<uint32_t>(m_pText - m_pStart);
    const uint32_t room = m_capacity > before ? m_capacity - before : 0;
    uint32_t copied = size;
    // Widened to 64 bits so that the largest size plus its terminator does not wrap to 0 and pass
    // the test.
    if (uint64_t{size} + 1 > room) {
        if (!allowCut || room == 0) return nullptr;
        copied = room - 1;
    }
    std::memmove(m_pText, bytes, copied);  // the source may be the pool's own bytes
    m_pText[copied] = 0;
    m_used = before + copied;
    m_count = count;
    return m_pText;
}

const char* TextPool::NextString(uint32_t n, const char* from) const {
    if (m_pText == nullptr) return nullptr;
    const char* end = m_pStart + m_used;
    const char* p = from;
    // From a given string, n = 0 means the next one, so one more step is needed than from null.
    // With "ab", "cd" stored, null and n = 1 gives "cd", and so does "ab" with n = 0. The 64-bit
    // sum keeps the largest n from wrapping to 0 steps.
    uint64_t steps = uint64_t{n} + 1;
    if (p == nullptr) {
        p = m_pText;
        while (p < end && *p == 0) ++p;  // to the first string
        steps = n;
    } else if (p < m_pText || p >= end) {
        return nullptr;
    }
    for (; steps > 0; --steps) {
        while (p < end && *p != 0) ++p;
        while (p < end && *p == 0) ++p;
    }
    return p < end ? p : nullptr;
}

}  // namespace varo
