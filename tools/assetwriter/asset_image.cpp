// The field-recording image and its two byte orders.
#include "tools/assetwriter/asset_image.h"

#include <cstring>

namespace varo::assetwriter {

// Both arrays must keep the same length, since Emit reads a width for every byte. New bytes count
// as single ones.
void AssetImage::Resize(size_t size) {
    m_bytes.resize(size, 0);
    m_width.resize(size, 1);
}

size_t AssetImage::Append(size_t bytes, size_t align) {
    size_t at = m_bytes.size();
    if (align > 1) at = (at + align - 1) / align * align;
    Resize(at + bytes);
    return at;
}

// Called before a field's bytes are stored, because it grows the image when the field reaches past
// the end.
void AssetImage::Mark(size_t at, uint8_t width) {
    if (at + width > m_bytes.size()) Resize(at + width);
    // A field written over part of another turns that one into single bytes.
    for (size_t i = at; i < at + width; ++i) {
        // Fields are at most 4 bytes wide, so one that covers byte i starts no more than 3 before
        // it. A U16 at 2 over a U32 at 0 leaves bytes 0 and 1 single, and only 2 and 3 are
        // swapped.
        for (size_t s = i >= 3 ? i - 3 : 0; s <= i; ++s) {
            if (m_width[s] > 1 && s + m_width[s] > i) m_width[s] = 1;
        }
    }
    m_width[at] = width;
}

void AssetImage::U8(size_t at, uint8_t v) {
    Mark(at, 1);
    m_bytes[at] = v;
}

void AssetImage::U16(size_t at, uint16_t v) {
    Mark(at, 2);
    std::memcpy(&m_bytes[at], &v, 2);
}

void AssetImage::U32(size_t at, uint32_t v) {
    Mark(at, 4);
    std::memcpy(&m_bytes[at], &v, 4);
}

void AssetImage::F32(size_t at, float v) {
    U32(at, FloatBits(v));
}

void AssetImage::Bytes(size_t at, const void* data, size_t length) {
    for (size_t i = 0; i < length; ++i) U8(at + i, static_cast<const uint8_t*>(data)[i]);
}

void AssetImage::Text(size_t at, const std::string& text) {
    Bytes(at, text.c_str(), text.size() + 1);
}

std::vector<uint8_t> AssetImage::Emit(bool otherOrder, int flagOffset) const {
    std::vector<uint8_t> out = m_bytes;
    if (otherOrder) {
        for (size_t i = 0; i < out.size(); ++i) {
            const uint8_t w = m_width[i];
            if (w == 2 || w == 4) {
                for (size_t a = i, b = i + w - 1; a < b; ++a, --b) std::swap(out[a], out[b]);
                // Jumps to the field's last byte; the loop's own step then leaves the field.
                i += w - 1;
            }
        }
    }
    // Changes only the emitted copy, so one image can be emitted in both orders.
    if (flagOffset >= 0 && static_cast<size_t>(flagOffset) < out.size()) out[flagOffset] = otherOrder ? 1 : 0;
    return out;
}

uint32_t FloatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

}  // namespace varo::assetwriter
