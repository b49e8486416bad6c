// The lip-sync and light probe writers.
#include "tools/assetwriter/small_writers.h"

#include <algorithm>
#include <numeric>

#include "tools/assetwriter/name_hash.h"

namespace varo::assetwriter {

// Builds two unrelated binary images, one of lip-sync keys and one of light probes. Both reserve
// the header bytes first, append the data, and fill in counts and sizes at the end, when the final
// size is known. They store positions differently: the lip-sync header takes a byte position from
// the file start, the probe header takes 4-byte words counted from byte 64.
AssetImage WriteLipSync(const LipSyncSpec& spec) {
    AssetImage image(112);
    // A track without keys stores 0 as its key position.
    const size_t keys = spec.keys.empty() ? 0 : image.Append(8 * spec.keys.size());
    for (size_t i = 0; i < spec.keys.size(); ++i) {
        image.F32(keys + 8 * i, spec.keys[i].time);
        image.U8(keys + 8 * i + 4, spec.keys[i].shape);
        // Byte 5 of the 8-byte key is not written here, which leaves the 16-bit intensity at an
        // even offset.
        image.U16(keys + 8 * i + 6, spec.keys[i].intensity);
    }
    image.Bytes(0, "lip", 4);
    image.U16(4, 112);
    image.U16(6, 1);
    image.U32(8, static_cast<uint32_t>(image.Size()));
    image.F32(0x14, spec.duration);
    image.U32(0x20, static_cast<uint32_t>(keys));
    image.U16(0x24, static_cast<uint16_t>(spec.keys.size()));
    return image;
}

AssetImage WriteShm(const ShmSpec& spec) {
    AssetImage image(64);
    const size_t d = 64;
    // Reserves a section and at once stores its word offset in the given header field; a section
    // at byte 96 gives (96 - 64) / 4 = 8.
    auto section = [&](uint16_t field, size_t bytes) {
        const size_t at = image.Append(bytes);
        image.U16(field, static_cast<uint16_t>((at - d) / 4));
        return at;
    };
    const size_t n = spec.names.size();
    const size_t hashes = section(0x36, 4 * n);
    for (size_t i = 0; i < n; ++i) image.U32(hashes + 4 * i, NameHash(spec.names[i]));
    std::vector<uint16_t> order(n);
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](uint16_t a, uint16_t b) { return NameHash(spec.names[a]) < NameHash(spec.names[b]); });
    const size_t sorted = section(0x38, 2 * n);
    for (size_t i = 0; i < n; ++i) image.U16(sorted + 2 * i, order[i]);
    const size_t lists = section(0x32, 4);
    image.U32(lists, 0);
    const size_t candidates = section(0x3C, 2 * spec.candidates.size());
    for (size_t i = 0; i < spec.candidates.size(); ++i) image.U16(candidates + 2 * i, spec.candidates[i]);
    // One header field covers both arrays: the blocks follow the last position, so with 2
    // positions they start 32 bytes in.
    const size_t probes = section(0x3E, 16 * spec.positions.size() + 144 * spec.coefficients.size());
    for (size_t i = 0; i < spec.positions.size(); ++i) {
        for (int k = 0; k < 4; ++k) image.F32(probes + 16 * i + 4 * k, spec.positions[i][k]);
    }
    const size_t blocks = probes + 16 * spec.positions.size();
    for (size_t i = 0; i < spec.coefficients.size(); ++i) {
        for (int k = 0; k < 36; ++k) image.F32(blocks + 144 * i + 4 * k, spec.coefficients[i][k]);
    }
    image.Align(4);
    image.Bytes(0, "SHM", 4);
    image.U16(4, 64);
    image.U16(6, 1);
    image.U8(9, 1);
    image.U16(10, 16);
    image.U32(12, static_cast<uint32_t>(image.Size() - 64));
    image.U16(0x20, static_cast<uint16_t>(n));
    image.U32(0x24, static_cast<uint32_t>(spec.positions.size()));
    image.U32(0x28, static_cast<uint32_t>(spec.coefficients.size()));
    image.U32(0x2C, static_cast<uint32_t>(spec.candidates.size()));
    image.U8(0x31, 1);
    return image;
}

}  // namespace varo::assetwriter
