// A byte image built field by field. Every multi-byte field remembers its width where it is
// written, so the image can be emitted in this machine's order or in the other byte order by
// reversing exactly those fields: a swapper of its own that knows nothing of the readers' tables.
// Writers of every asset format build on it; tests patch emitted images to corrupt them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo::assetwriter {

class AssetImage {
public:
    AssetImage() = default;
    explicit AssetImage(size_t size) { Resize(size); }

    size_t Size() const { return m_bytes.size(); }
    // Grows (zero bytes, no fields) or cuts the image.
    void Resize(size_t size);
    // Pads to `align`, then appends `bytes` zero bytes; returns where they start.
    size_t Append(size_t bytes, size_t align = 4);
    void Align(size_t align) { Append(0, align); }

    void U8(size_t at, uint8_t v);
    void S8(size_t at, int8_t v) { U8(at, static_cast<uint8_t>(v)); }
    void U16(size_t at, uint16_t v);
    void S16(size_t at, int16_t v) { U16(at, static_cast<uint16_t>(v)); }
    void U32(size_t at, uint32_t v);
    void F32(size_t at, float v);
    void Bytes(size_t at, const void* data, size_t length);
    // A NUL-terminated text (single bytes).
    void Text(size_t at, const std::string& text);

    // The image in this machine's order, or with every multi-byte field reversed. With
    // `flagOffset` >= 0 the byte there is set to 1 for the other order and 0 for this one.
    std::vector<uint8_t> Emit(bool otherOrder, int flagOffset = 8) const;
    const std::vector<uint8_t>& Raw() const { return m_bytes; }

private:
    void Mark(size_t at, uint8_t width);

    std::vector<uint8_t> m_bytes{};
    std::vector<uint8_t> m_width{};  // at a field's first byte: 2 or 4; 1 elsewhere
};

// Bytes of a 32-bit float's pattern, for tests that build keys by hand.
uint32_t FloatBits(float v);

}  // namespace varo::assetwriter
