// Test writers of texture packs ("Q7TX") and DDS images. The pack writer lays out every field by
// hand in either byte order (it shares no code with the reader), with images, declared render
// targets, sub-rectangles, animations and both name layouts; tests corrupt the result by offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo::test {

// A DDS image: magic, 124-byte header, optional DX10 header, pixels. RGBA8 w x h, one level.
inline std::vector<uint8_t> MakeDdsImage(uint32_t w, uint32_t h, bool dx10 = false) {
    // 128 is the 4-byte magic and the 124-byte header, and the DX10 header adds 20 more.
    // Everything starts at zero, so only fields with another value are put below.
    std::vector<uint8_t> out(128 + (dx10 ? 20 : 0), 0);
    // Writes in the host's byte order, so the pack writer's otherOrder has no effect on the DDS
    // bytes.
    auto put = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    put(0, 0x20534444u);  // "DDS "
    put(4, 124);  // header size
    put(8, 0x2 | 0x4);  // height and width flags
    put(12, h);
    put(16, w);
    put(28, 1);  // one level
    put(76, 32);  // pixel-format size
    // With the DX10 header the format is given by its DXGI number, so the bit count and channel
    // masks stay zero.
    if (dx10) {
        put(80, 0x4);  // four-character code
        put(84, 0x30315844u);  // "DX10"
        put(128, 28);  // R8G8B8A8_UNORM
        put(132, 3);  // 2D
        put(140, 1);  // array size
    } else {
        put(80, 0x40);  // RGB
        // 32 bits per pixel, then the red, green, blue and alpha masks. Red has the lowest byte,
        // so pixels lie in memory as R, G, B, A on a little-endian host.
        put(88, 32);
        put(92, 0xFF);
        put(96, 0xFF00);
        put(100, 0xFF0000);
        put(104, 0xFF000000u);
    }
    // A pattern that shows misplaced bytes: the first pixel is 0, 13, 26, 39. As 13 is odd, the
    // sequence repeats only after 256 bytes, or 64 pixels.
    for (uint32_t i = 0; i < w * h * 4; ++i) out.push_back(static_cast<uint8_t>(i * 13));
    return out;
}

struct TexPackKey {
    int16_t duration = 0;
    uint8_t mode = 0;
    uint8_t filter = 0;
    uint8_t blend = 0;
    uint8_t textureIndex = 0;
    uint8_t page = 0;
    uint8_t color[4] = {128, 128, 128, 128};
    float uv[4] = {0, 0, 1, 1};
    float pos[4] = {0, 0, 1, 1};
    float speedU = 0;
    float speedV = 0;
};

// Fill the lists with the Add calls, which can be chained, or set the fields directly, then call
// Build. Build changes only the layout and the output buffer, so it can be called again after more
// is added.
class TexPackWriter {
public:
    struct Image {
        std::string name;
        std::vector<uint8_t> dds;
        uint16_t width;
        uint16_t height;
    };
    struct Rect {
        std::string name;
        uint16_t image, x, y, w, h;
        // Slice information: flags (bit 0 sliced, 1 horizontal, 2 vertical), the two bands.
        uint16_t sliceFlags = 0, sliceLeft = 0, sliceRight = 0, sliceTop = 0, sliceBottom = 0;
    };
    struct Anim {
        std::string name;
        std::vector<TexPackKey> keys;
    };

    uint16_t version = 101;
    // Swaps every 16-bit and 32-bit field of the pack. Single bytes, names and the DDS images are
    // the same in both orders.
    bool otherOrder = false;
    uint8_t noAnimState = 0;
    uint32_t imageGpuSize = 0;
    uint32_t imageAlignPad = 1;  // bytes before each image (1 keeps images off 4-byte boundaries)
    std::vector<Image> images;
    std::vector<Image> targets;  // dds unused
    std::vector<Rect> rects;
    std::vector<Anim> anims;

    TexPackWriter& AddImage(const std::string& name, uint16_t w, uint16_t h, bool dx10 = false) {
        images.push_back({name, MakeDdsImage(w, h, dx10), w, h});
        return *this;
    }
    // With no pixels to point at, Build gives a target a name and a size and leaves its data
    // offset and length zero.
    TexPackWriter& AddTarget(const std::string& name, uint16_t w, uint16_t h) {
        targets.push_back({name, {}, w, h});
        return *this;
    }
    TexPackWriter& AddRect(const std::string& name, uint16_t image, uint16_t x, uint16_t y, uint16_t w,
                           uint16_t h) {
        // The slice fields left out here take their default of zero, which makes the rect
        // unsliced.
        rects.push_back({name, image, x, y, w, h});
        return *this;
    }
    TexPackWriter& AddSlicedRect(const std::string& name, uint16_t image, uint16_t x, uint16_t y, uint16_t w,
                                 uint16_t h, uint16_t flags, uint16_t left, uint16_t right, uint16_t top,
                                 uint16_t bottom) {
        rects.push_back({name, image, x, y, w, h, flags, left, right, top, bottom});
        return *this;
    }
    TexPackWriter& AddAnim(const std::string& name, std::vector<TexPackKey> keys) {
        anims.push_back({name, std::move(keys)});
        return *this;
    }

    // Byte positions of the tables in the last image built (from the start of the file).
    struct Layout {
        // Filled by Build and all zero before it. The positions hold only for the lists and
        // padding as they were at that call.
        uint32_t hashes, descs, anims, sorted, rects, keys, offsets, texts, pixels;
    } layout{};

    // Works in two passes: the first adds up where each table, name and image goes, the second
    // writes into a buffer of that final size. A change to a record's size must be made in both.
    std::vector<uint8_t> Build() {
        // This order, images, targets, then rects, is the numbering shared by the hashes, the
        // sorted list, the name offsets and the texts. Animations are known by hash only, and
        // their names are not written.
        std::vector<std::string> names;
        for (auto& i : images) names.push_back(i.name);
        for (auto& t : targets) names.push_back(t.name);
        for (auto& r : rects) names.push_back(r.name);
        const uint32_t n = static_cast<uint32_t>(names.size());
        const uint32_t m = static_cast<uint32_t>(anims.size());
        const uint32_t own = static_cast<uint32_t>(images.size() + targets.size());
        uint32_t keyCount = 0;
        for (auto& a : anims) keyCount += static_cast<uint32_t>(a.keys.size());

        // Rounds up to whole 4-byte words, so 5 bytes take 8.
        auto words = [](uint32_t bytes) { return (bytes + 3) / 4 * 4; };
        uint32_t at = 72;
        layout.hashes = at;
        at += words(4 * (n + m));
        layout.descs = at;
        at += 48 * own;
        layout.anims = at;
        at += 16 * m;
        layout.sorted = at;
        at += words(n + m);
        layout.rects = at;
        at += 24 * static_cast<uint32_t>(rects.size());
        layout.keys = at;
        // A key record takes 80 bytes, of which the first 56 are filled below and the rest stays
        // zero.
        at += 80 * keyCount;
        layout.offsets = at;
        at += words(2 * n);
        layout.texts = at;
        std::vector<uint32_t> textAt;
        for (auto& s : names) {
            textAt.push_back(at);
            // The extra byte is the terminator: a name of 4 characters needs 5 bytes and takes 8.
            // The descriptors store these positions in words, so each name must start on a word.
            at += words(static_cast<uint32_t>(s.size()) + 1);  // word-aligned for both layouts
        }
        at = words(at);
        layout.pixels = at;
        // Taken before any padding is added, because image offsets count from here: with a pad of
        // 1 the first image is at offset 1.
        const uint32_t tablesEnd = at;
        std::vector<uint32_t> imageAt;
        for (auto& i : images) {
            // The padding adds up. DDS sizes are multiples of four here, so with a pad of 1 the
            // first image starts one byte past a word boundary and the second two.
            at += imageAlignPad;
            imageAt.push_back(at);
            at += static_cast<uint32_t>(i.dds.size());
        }
        // Must come before the first Put, since those write in place and do not grow the buffer.
        // It also clears what an earlier Build left.
        m_out.assign(at, 0);

        std::memcpy(m_out.data(), "Q7TX", 4);
        Put16(4, 72);
        Put16(6, version);
        m_out[8] = otherOrder ? 1 : 0;
        Put16(10, 18);  // B
        Put32(12, at - 72);
        // The counts at 32 to 36 are one byte each, and n covers images, targets and rects
        // together, so the pack can describe at most 255 names and 255 animations.
        m_out[32] = static_cast<uint8_t>(images.size());
        m_out[34] = static_cast<uint8_t>(n);
        m_out[35] = static_cast<uint8_t>(targets.size());
        m_out[36] = static_cast<uint8_t>(m);
        Put16(38, static_cast<uint16_t>(keyCount));
        m_out[40] = noAnimState;
        Put32(44, imageGpuSize);
        // Table positions are stored in words from the end of the 72-byte header, which is 18
        // words: the hashes at byte 72 give 0, and a table at byte 80 gives 2.
        auto pos = [](uint32_t byte) { return static_cast<uint16_t>(byte / 4 - 18); };
        Put16(56, pos(layout.hashes));
        Put16(58, pos(layout.descs));
        Put16(60, pos(layout.anims));
        Put16(62, static_cast<uint16_t>(tablesEnd / 4 - 18));
        Put16(64, pos(layout.sorted));
        Put16(66, pos(layout.rects));
        Put16(68, pos(layout.keys));
        Put16(70, pos(layout.offsets));

        std::vector<uint32_t> hashes;
        for (auto& s : names) hashes.push_back(CalcNameHash(s.c_str()));
        for (auto& a : anims) hashes.push_back(CalcNameHash(a.name.c_str()));
        for (uint32_t i = 0; i < n + m; ++i) Put32(layout.hashes + 4 * i, hashes[i]);
        // Gives the indices of one group in order of hash, counted from the group's start: hashes
        // 30, 10, 20 give 1, 2, 0. The stable sort keeps equal hashes in the order they were
        // added.
        auto sortedOf = [&](uint32_t first, uint32_t count) {
            std::vector<uint8_t> order(count);
            for (uint32_t i = 0; i < count; ++i) order[i] = static_cast<uint8_t>(i);
            std::stable_sort(order.begin(), order.end(),
                             [&](uint8_t a, uint8_t b) { return hashes[first + a] < hashes[first + b]; });
            return order;
        };
        const auto sortedNames = sortedOf(0, n);
        const auto sortedAnims = sortedOf(n, m);
        for (uint32_t i = 0; i < n; ++i) m_out[layout.sorted + i] = sortedNames[i];
        // The animations' order follows the names' in the same table, with indices that start
        // again from 0.
        for (uint32_t i = 0; i < m; ++i) m_out[layout.sorted + n + i] = sortedAnims[i];

        for (uint32_t i = 0; i < own; ++i) {
            const Image& img = i < images.size() ? images[i] : targets[i - images.size()];
            const uint32_t d = layout.descs + 48 * i;
            // The same word count as pos gives, but in 32 bits. This and the offsets table below
            // are two ways to the same text.
            Put32(d + 0, textAt[i] / 4 - 18);
            if (i < images.size()) {
                Put32(d + 4, imageAt[i] - tablesEnd);
                Put32(d + 8, static_cast<uint32_t>(img.dds.size()));
                std::memcpy(m_out.data() + imageAt[i], img.dds.data(), img.dds.size());
            }
            Put16(d + 24, img.width);
            Put16(d + 26, img.height);
        }
        for (uint32_t i = 0; i < n; ++i) {
            // In bytes from the start of the offsets table itself, in 16 bits, so the names must
            // stay within 65535 bytes of it.
            Put16(layout.offsets + 2 * i, static_cast<uint16_t>(textAt[i] - layout.offsets));
            std::memcpy(m_out.data() + textAt[i], names[i].c_str(), names[i].size() + 1);
        }
        // A rect record holds no name or reference to one. Rect i is name own + i, so the rects
        // must stay last in the name list.
        for (uint32_t i = 0; i < rects.size(); ++i) {
            const uint32_t r = layout.rects + 24 * i;
            Put16(r + 0, rects[i].image);
            Put16(r + 4, rects[i].x);
            Put16(r + 6, rects[i].y);
            Put16(r + 8, rects[i].w);
            Put16(r + 10, rects[i].h);
            Put16(r + 2, rects[i].sliceFlags);
            Put16(r + 12, rects[i].sliceLeft);
            Put16(r + 14, rects[i].sliceRight);
            Put16(r + 16, rects[i].sliceTop);
            Put16(r + 18, rects[i].sliceBottom);
        }
        // Runs on across all animations, as their keys share one table: animations with 2 and 3
        // keys start at keys 0 and 2.
        uint32_t first = 0;
        for (uint32_t i = 0; i < m; ++i) {
            const uint32_t a = layout.anims + 16 * i;
            m_out[a + 1] = static_cast<uint8_t>(anims[i].keys.size());
            Put16(a + 2, static_cast<uint16_t>(first));
            for (const TexPackKey& k : anims[i].keys) {
                const uint32_t r = layout.keys + 80 * first++;
                // The cast keeps the bits of a negative duration, so -1 is stored as 0xFFFF.
                Put16(r + 0, static_cast<uint16_t>(k.duration));
                m_out[r + 2] = k.mode;
                m_out[r + 3] = k.filter;
                m_out[r + 4] = k.blend;
                m_out[r + 5] = k.textureIndex;
                m_out[r + 6] = k.page;
                std::memcpy(m_out.data() + r + 8, k.color, 4);
                for (int c = 0; c < 4; ++c) PutF(r + 16 + 4 * c, k.uv[c]);
                for (int c = 0; c < 4; ++c) PutF(r + 32 + 4 * c, k.pos[c]);
                PutF(r + 48, k.speedU);
                PutF(r + 52, k.speedV);
            }
        }
        // Returns a copy, so a test can corrupt its own bytes without touching the writer's.
        return m_out;
    }

    void Put16(uint32_t at, uint16_t v) {
        // 0x1234 becomes 0x3412. The shift is done in int, and the cast drops the bits above 16.
        if (otherOrder) v = static_cast<uint16_t>(v << 8 | v >> 8);
        std::memcpy(m_out.data() + at, &v, 2);
    }
    void Put32(uint32_t at, uint32_t v) {
        if (otherOrder) v = __builtin_bswap32(v);
        std::memcpy(m_out.data() + at, &v, 4);
    }
    void PutF(uint32_t at, float f) {
        // The float's bits are moved as a 32-bit word, so they are swapped like any other field.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(at, v);
    }

private:
    std::vector<uint8_t> m_out;
};

// Writes into a built image in the writer's byte order.
inline void PatchPack16(std::vector<uint8_t>& image, uint32_t at, uint16_t v, bool otherOrder) {
    // Pass the otherOrder the pack was built with, or the reader sees the value swapped. The field
    // must lie inside the image, as nothing is resized here.
    if (otherOrder) v = static_cast<uint16_t>(v << 8 | v >> 8);
    std::memcpy(image.data() + at, &v, 2);
}
inline void PatchPack32(std::vector<uint8_t>& image, uint32_t at, uint32_t v, bool otherOrder) {
    if (otherOrder) v = __builtin_bswap32(v);
    std::memcpy(image.data() + at, &v, 4);
}

}  // namespace varo::test
