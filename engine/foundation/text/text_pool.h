// TextPool: a descriptor over caller-provided storage into which zero-terminated strings (and
// raw bytes) are packed one after another, optionally without duplicates. It never allocates and
// never writes outside [start, start + capacity): a full pool refuses data or cuts a string to
// fit. Readers walk the packed strings in order, skipping zero padding between them.
#pragma once

#include <cstdint>

namespace varo {

class TextPool {
public:
    TextPool() = default;

    // All fields 0, alignment 1.
    void Init() { *this = TextPool(); }
    // Attaches storage (null clears the pool); writable when capacity is not 0. Always true.
    bool Attach(void* storage, uint32_t capacity);
    // Makes a pool with storage writable; false without storage or when already writable.
    bool Open();
    // Forgets the strings: count 0, used = text - start, and the bytes before text are zeroed.
    bool Reset();

    uint32_t Remaining() const { return m_writable ? m_capacity - m_used : 0; }
    bool IsFull() const { return m_writable && m_used >= m_capacity; }
    char* End() const { return m_pStart + m_used; }

    // Appends a copy of s (cut to the room left) and returns it; with reuse an equal stored string
    // is returned instead. Null without storage, for null s, or when the pool is full or read-only;
    // "" gives the one static empty string.
    const char* AddString(const char* s, bool reuse);
    // An equal stored string, null when none; "" gives the static empty string.
    const char* Find(const char* s) const;
    // Copies size bytes to the end and counts `items`; null when fewer than size bytes remain.
    void* AppendBytes(const void* bytes, uint32_t size, uint32_t items);
    // Replaces the packed area from text on with `size` bytes and a terminator; the copy must fit
    // in the room after text (capacity - (text - start)) with its terminator, else it is cut to
    // room - 1 bytes (allowCut) or refused (null). Returns text. With no bytes or size 0 nothing
    // is copied and text is returned; null without storage.
    char* SetText(const void* bytes, uint32_t size, uint32_t count, bool allowCut);
    // The n-th string after `from` (from null: n = 0 is the first string), null past the last
    // used byte or for a `from` outside the used strings.
    const char* NextString(uint32_t n, const char* from) const;

    void SetAlignment(uint8_t alignment) { m_alignment = alignment != 0 ? alignment : 1; }
    char* GetStart() const { return m_pStart; }
    char* GetText() const { return m_pText; }
    uint8_t GetAlignment() const { return m_alignment; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetCount() const { return m_count; }
    // True when p points into the pool's used bytes.
    bool Contains(const void* p) const;

    static const char* EmptyString();

private:
    char* m_pStart = nullptr;
    char* m_pText = nullptr;
    uint8_t m_alignment = 1;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    uint32_t m_count = 0;
    uint8_t m_writable = 0;
    friend struct TextPoolPeek;  // read accessors only tests use
};

}  // namespace varo
