// The animation file writer.
#include "tools/assetwriter/anime_writer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/assetwriter/name_hash.h"

namespace varo::assetwriter {
namespace {

// Returns the position of a name, appending it when it is new, so first use fixes the order: with
// targets {hip}, asking for arm gives 1, and asking again gives 1. WriteAnime asks once for each
// track before it sizes any table, so the second call, while track records are written, only finds
// names and the target count stays as laid out.
size_t TargetIndex(std::vector<std::string>& targets, const std::string& name) {
    const auto it = std::find(targets.begin(), targets.end(), name);
    if (it != targets.end()) return static_cast<size_t>(it - targets.begin());
    targets.push_back(name);
    return targets.size() - 1;
}

// Integer widths round to the nearest whole number, halves away from zero, and keep the low bits,
// so one path serves signed and unsigned keys: at width 1 both -1 and 255 become 0xFF.
void WriteKey(AssetImage& image, size_t at, const AnimeCurve& c, double value) {
    switch (c.width) {
        case 1:
            image.U8(at, static_cast<uint8_t>(static_cast<int32_t>(std::lround(value))));
            break;
        case 2:
            image.U16(at, static_cast<uint16_t>(static_cast<int32_t>(std::lround(value))));
            break;
        default:
            image.F32(at, static_cast<float>(value));
            break;
    }
}

}  // namespace

// Lays the file out front to back. Tables are reserved first and their positions kept in the
// layout; the header is filled in last, when the positions and the total size are known. Motions,
// tracks and curves are numbered in spec order.
AssetImage WriteAnime(const AnimeSpec& spec, AnimeLayout* layoutOut) {
    AnimeLayout layout;
    std::vector<std::string> targets = spec.targets;
    for (const AnimeMotion& m : spec.motions) {
        for (const AnimeTrack& t : m.tracks) TargetIndex(targets, t.target);
    }
    // From here on a mask's number is its place in this sorted copy, and the hash table, name
    // table, motion records and mask rows all use it. Equal hashes keep their spec order.
    std::vector<AnimeMask> masks = spec.masks;
    std::stable_sort(masks.begin(), masks.end(),
                     [](const AnimeMask& a, const AnimeMask& b) { return NameHash(a.name) < NameHash(b.name); });
    const size_t m = spec.motions.size();
    const size_t t = targets.size();
    const size_t k = masks.size();
    // With shift 2, tracks and curves start on units of 16 bytes and the key tables on units of
    // 64. Larger units let the 16-bit positions in the header reach further, at the cost of
    // padding.
    const size_t unit = size_t{4} << spec.shift;
    const size_t keyUnit = size_t{4} << (2 * spec.shift);
    const bool old = spec.version < 104;

    AssetImage image(64);
    layout.dataStart = 64;
    const size_t d = layout.dataStart;
    const size_t motions = image.Append(16 * m);
    // Tables addressed in units from the data area start begin on a whole unit from it.
    auto appendAt = [&](size_t bytes, size_t tableUnit) {
        // With the data area at 64, an image of 100 bytes and a unit of 16, the end lies 36 bytes
        // into the area, 4 past a unit, so 12 are added and the table starts at 112, unit 3.
        // Without the padding the divisions in the header would lose the remainder.
        size_t at = (image.Size() + 3) / 4 * 4;
        if ((at - d) % tableUnit != 0) at += tableUnit - (at - d) % tableUnit;
        image.Resize(at + bytes);
        return at;
    };

    size_t trackCount = 0, curveCount = 0;
    for (const AnimeMotion& mo : spec.motions) {
        trackCount += mo.tracks.size();
        for (const AnimeTrack& tr : mo.tracks) curveCount += tr.curves.size();
    }
    layout.tracks = appendAt(8 * trackCount, unit);
    layout.curves = appendAt(20 * curveCount, unit);
    layout.scales = image.Append(4 * spec.scales.size());
    for (size_t i = 0; i < spec.scales.size(); ++i) image.F32(layout.scales + 4 * i, spec.scales[i]);
    // Motions come first, then masks, so mask i is entry m + i, both here and in the name table.
    layout.hashes = image.Append(4 * (m + k));
    for (size_t i = 0; i < m; ++i) image.U32(layout.hashes + 4 * i, NameHash(spec.motions[i].name));
    for (size_t i = 0; i < k; ++i) image.U32(layout.hashes + 4 * (m + i), NameHash(masks[i].name));
    layout.targets = image.Append(4 * t);
    for (size_t i = 0; i < t; ++i) image.U32(layout.targets + 4 * i, NameHash(targets[i]));
    // The motion table stays in spec order and this table lists its numbers by rising name hash:
    // hashes 9, 3, 5 give 1, 2, 0.
    std::vector<uint16_t> order(m);
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        return NameHash(spec.motions[a].name) < NameHash(spec.motions[b].name);
    });
    layout.order = image.Append(2 * m);
    for (size_t i = 0; i < m; ++i) image.U16(layout.order + 2 * i, order[i]);

    // Key times and key data, curve by curve (a shared curve reuses the earlier curve's entries).
    struct CurveKeys {
        uint32_t firstTime = 0, dataOffset = 0, count = 0;
    };
    // Follows the same motion, track, curve order as the record loop further down, whose running
    // curve number therefore picks the right entry of keys.
    std::vector<const AnimeCurve*> flat;
    for (const AnimeMotion& mo : spec.motions) {
        for (const AnimeTrack& tr : mo.tracks) {
            for (const AnimeCurve& c : tr.curves) flat.push_back(&c);
        }
    }
    std::vector<CurveKeys> keys(flat.size());
    size_t timeCount = 0, dataBytes = 0;
    // This pass only measures, because both key tables are reserved whole before anything is
    // written to them. firstTime counts entries, dataOffset counts bytes.
    for (size_t i = 0; i < flat.size(); ++i) {
        const AnimeCurve& c = *flat[i];
        if (c.shareKeysWith >= 0) continue;
        keys[i].firstTime = static_cast<uint32_t>(timeCount);
        timeCount += c.times.size();
        // Each curve's data starts on a multiple of 4: five keys of three 1-byte components take
        // 15 bytes, and the next curve starts at 16.
        dataBytes = (dataBytes + 3) / 4 * 4;
        keys[i].dataOffset = static_cast<uint32_t>(dataBytes);
        dataBytes += size_t{c.width} * c.components * c.keys.size();
    }
    layout.keyTimes = appendAt(2 * timeCount, keyUnit);
    layout.keyData = appendAt(dataBytes, keyUnit);
    layout.curveKeyData.resize(flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        const AnimeCurve& c = *flat[i];
        if (c.shareKeysWith >= 0) {
            // The source curve must come earlier, since its entry is complete only once this loop
            // has passed it. Chains work for the same reason: if 2 shares with 1 and 1 with 0,
            // entry 1 already holds the values of 0.
            keys[i] = keys[static_cast<size_t>(c.shareKeysWith)];
        } else {
            keys[i].count = static_cast<uint32_t>(c.keys.size());
            for (size_t n = 0; n < c.times.size(); ++n)
                image.U16(layout.keyTimes + 2 * (keys[i].firstTime + n), c.times[n]);
            for (size_t n = 0; n < c.keys.size(); ++n) {
                for (size_t e = 0; e < c.components; ++e) {
                    const size_t at = layout.keyData + keys[i].dataOffset + (n * c.components + e) * c.width;
                    WriteKey(image, at, c, e < c.keys[n].size() ? c.keys[n][e] : 0.0);
                }
            }
        }
        layout.curveKeyData[i] = layout.keyData + keys[i].dataOffset;
    }

    // Motions, tracks and curves.
    size_t track = 0, curve = 0;
    for (size_t i = 0; i < m; ++i) {
        const AnimeMotion& mo = spec.motions[i];
        const size_t at = motions + 16 * i;
        image.U16(at, mo.start);
        image.U16(at + 2, mo.end);
        // The number of the motion's first track is split into 16 low bits here and 8 high bits at
        // byte 10: 70000 is stored as 4464 and 1. The first curve of a track is split the same
        // way.
        image.U16(at + 4, static_cast<uint16_t>(track & 0xFFFF));
        image.U16(at + 6, static_cast<uint16_t>(mo.tracks.size()));
        image.U8(at + 8, mo.flags);
        image.U8(at + 9, mo.rate);
        image.U8(at + 10, static_cast<uint8_t>(track >> 16));
        // Stays 0xFF when no mask bears the motion's mask name. Among masks of the same name the
        // last one wins.
        uint8_t mask = 0xFF;
        for (size_t n = 0; n < k; ++n) {
            if (masks[n].name == mo.mask) mask = static_cast<uint8_t>(n);
        }
        image.U8(at + 11, mask);
        for (const AnimeTrack& tr : mo.tracks) {
            const size_t tat = layout.tracks + 8 * track;
            image.U16(tat, static_cast<uint16_t>(TargetIndex(targets, tr.target)));
            image.U16(tat + 2, static_cast<uint16_t>(curve & 0xFFFF));
            image.U8(tat + 4, static_cast<uint8_t>(tr.curves.size()));
            image.U8(tat + 5, static_cast<uint8_t>(curve >> 16));
            for (const AnimeCurve& c : tr.curves) {
                const size_t cat = layout.curves + 20 * curve;
                image.U8(cat, c.kind);
                image.U8(cat + 1, c.encoding);
                image.U8(cat + 2, c.interpolate);
                image.U8(cat + 3, c.width);
                image.U8(cat + 4, c.components);
                image.U8(cat + 5, static_cast<uint8_t>(c.width * c.components));
                image.U8(cat + 6, c.scaleIndex);
                image.U8(cat + 7, c.subIndex);
                if (old) {
                    // The older record keeps the first key time in 16 bits with the count right
                    // behind it. The newer one needs bytes 8 to 11 for a 32-bit value, so its
                    // count moves to 16; the data offset is at 12 in both.
                    image.U16(cat + 8, static_cast<uint16_t>(keys[curve].firstTime));
                    image.U16(cat + 10, static_cast<uint16_t>(keys[curve].count));
                } else {
                    image.U32(cat + 8, keys[curve].firstTime);
                    image.U16(cat + 16, static_cast<uint16_t>(keys[curve].count));
                }
                image.U32(cat + 12, keys[curve].dataOffset);
                ++curve;
            }
            ++track;
        }
    }

    // Names, then the mask rows.
    layout.names = appendAt(2 * (m + k), 16);
    // Text offsets count from the start of the name table, whose first part is the offsets
    // themselves. With two motions and one mask the first text is at 6; if it is "run", the next
    // is at 10, after the terminating zero.
    size_t text = 2 * (m + k);
    auto name = [&](size_t index, const std::string& value) {
        image.U16(layout.names + 2 * index, static_cast<uint16_t>(text));
        image.Text(layout.names + text, value);
        text += value.size() + 1;
    };
    for (size_t i = 0; i < m; ++i) name(i, spec.motions[i].name);
    for (size_t i = 0; i < k; ++i) name(m + i, masks[i].name);
    layout.masks = appendAt(4 * k * t, 16);
    // A row holds one float per target, so the weight of target n in mask i is entry i * t + n.
    // Targets beyond the mask's own weights get 0.
    for (size_t i = 0; i < k; ++i) {
        for (size_t n = 0; n < t; ++n) {
            image.F32(layout.masks + 4 * (i * t + n), n < masks[i].weights.size() ? masks[i].weights[n] : 0.0f);
        }
    }
    image.Align(4);

    // Must follow the last append, as byte 12 takes the number of bytes after the header. The tag
    // goes in as single bytes and so reads the same in both byte orders. Byte 8 is not written
    // here: Emit puts its order flag there by default.
    image.Bytes(0, spec.tag.c_str(), 4);
    image.U16(4, 64);
    image.U16(6, spec.version);
    image.U8(9, 1);
    image.U16(10, 16);
    image.U32(12, static_cast<uint32_t>(image.Size() - 64));
    image.U16(0x20, static_cast<uint16_t>(m));
    image.U16(0x22, static_cast<uint16_t>(t));
    image.U16(0x24, static_cast<uint16_t>((layout.tracks - d) / unit));
    image.U16(0x26, static_cast<uint16_t>((layout.curves - d) / unit));
    image.U16(0x28, static_cast<uint16_t>((layout.scales - d) / 4));
    image.U16(0x2A, static_cast<uint16_t>((layout.hashes - d) / 4));
    image.U16(0x2C, static_cast<uint16_t>((layout.targets - d) / 4));
    image.U16(0x2E, static_cast<uint16_t>((layout.order - d) / 4));
    image.U16(0x30, static_cast<uint16_t>((layout.keyTimes - d) / keyUnit));
    image.U16(0x32, static_cast<uint16_t>((layout.keyData - d) / keyUnit));
    image.U16(0x34, static_cast<uint16_t>((layout.names - d) / 16));
    image.U8(0x36, spec.shift);
    image.U8(0x37, static_cast<uint8_t>(k));
    image.U16(0x38, static_cast<uint16_t>((layout.masks - d) / 16));
    if (layoutOut != nullptr) *layoutOut = layout;
    return image;
}

}  // namespace varo::assetwriter
