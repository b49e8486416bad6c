// The skeleton file writer.
#include "tools/assetwriter/skeleton_writer.h"

#include <algorithm>
#include <numeric>

#include "tools/assetwriter/name_hash.h"

namespace varo::assetwriter {

// Turns a list of bones and three extra tables into one binary image in memory, and supplies the
// 3x4 matrix arithmetic for it. Local poses become matrices, which are chained from parent to
// child into world matrices before the first section is written. Sections are then appended in a
// fixed order and their byte positions collected in a layout record. The header fields are written
// at the end, since they hold the data size and the section positions converted to 4-byte words.
std::array<float, 12> PoseMatrix(const std::array<float, 3>& s, const std::array<float, 4>& q,
                                 const std::array<float, 3>& t) {
    // The formulas take a unit quaternion in the order x, y, z, w; nothing here normalises it. For
    // a quarter turn about z, (0, 0, 0.7071, 0.7071), r[0][0] is 0 and r[1][0] is 1, so the x axis
    // turns into y.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    std::array<float, 12> m{};
    for (int row = 0; row < 3; ++row) {
        // Scaling by column applies the scale before the rotation, for column vectors.
        for (int col = 0; col < 3; ++col) m[row * 4 + col] = static_cast<float>(r[row][col] * s[col]);
        m[row * 4 + 3] = t[row];
    }
    return m;
}

std::array<float, 12> MulAffine(const std::array<float, 12>& a, const std::array<float, 12>& b) {
    std::array<float, 12> m{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The absent fourth row counts as 0 0 0 1, so a's translation enters column 3 alone.
            // With a scaling x by 2 and moving it by 1, and b moving it by 3, the result moves x
            // by 1 + 2 * 3 = 7.
            double v = col == 3 ? a[row * 4 + 3] : 0.0;
            for (int k = 0; k < 3; ++k) v += double{a[row * 4 + k]} * b[k * 4 + col];
            m[row * 4 + col] = static_cast<float>(v);
        }
    }
    return m;
}

AssetImage WriteSkeleton(const SkeletonSpec& spec, SkeletonLayout* layoutOut) {
    const size_t n = spec.bones.size();
    AssetImage image(64);
    SkeletonLayout layout;
    layout.dataStart = 64;
    // Header offsets count 4-byte words from the data start: byte 160 gives (160 - 64) / 4 = 24.
    // Sixteen bits reach 65535 words.
    auto words = [&](size_t at) { return static_cast<uint16_t>((at - layout.dataStart) / 4); };
    auto matrix = [&](size_t at, const std::array<float, 12>& m) {
        for (size_t i = 0; i < 12; ++i) image.F32(at + 4 * i, m[i]);
    };

    std::vector<std::array<float, 12>> world(n);
    for (size_t i = 0; i < n; ++i) {
        const SkeletonBone& b = spec.bones[i];
        const auto local = PoseMatrix(b.scale, b.rotation, b.translation);
        // Bone i reads its parent's finished world matrix, so parent must lie in 0 to i - 1; a
        // later bone's entry would still be zeros.
        world[i] = i == 0 ? local : MulAffine(world[static_cast<size_t>(b.parent)], local);
    }
    // No header field records this position, so the world matrices must stay the first section.
    size_t at = image.Append(48 * n);
    for (size_t i = 0; i < n; ++i) matrix(at + 48 * i, world[i]);
    layout.matrixB = image.Append(48 * n);
    for (size_t i = 0; i < n; ++i) matrix(layout.matrixB + 48 * i, spec.bones[i].matrixB);
    layout.bindPose = image.Append(48 * n);
    for (size_t i = 0; i < n; ++i) {
        const SkeletonBone& b = spec.bones[i];
        const size_t p = layout.bindPose + 48 * i;
        for (int k = 0; k < 3; ++k) image.F32(p + 4 * k, b.scale[k]);
        image.F32(p + 12, 0.0f);
        for (int k = 0; k < 4; ++k) image.F32(p + 16 + 4 * k, b.rotation[k]);
        for (int k = 0; k < 3; ++k) image.F32(p + 32 + 4 * k, b.translation[k]);
        image.F32(p + 44, 0.0f);
    }
    std::vector<uint32_t> hashes(n);
    layout.hashes = image.Append(4 * n);
    for (size_t i = 0; i < n; ++i) {
        hashes[i] = NameHash(spec.bones[i].name);
        image.U32(layout.hashes + 4 * i, hashes[i]);
    }
    layout.parents = image.Append(2 * n);
    for (size_t i = 0; i < n; ++i) {
        image.U16(layout.parents + 2 * i, i == 0 ? 0xFFFF : static_cast<uint16_t>(spec.bones[i].parent));
    }
    std::vector<uint16_t> order(n);
    std::iota(order.begin(), order.end(), uint16_t{0});
    // Lists bone indexes by rising hash, with equal hashes in bone order: hashes 30, 10, 20 give
    // 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return hashes[a] < hashes[b]; });
    layout.nameOrder = image.Append(2 * n);
    for (size_t i = 0; i < n; ++i) image.U16(layout.nameOrder + 2 * i, order[i]);
    layout.flags = image.Append(n);
    for (size_t i = 0; i < n; ++i) image.U8(layout.flags + i, spec.bones[i].flags);
    layout.tableE = image.Append(2 * n);
    for (size_t i = 0; i < n; ++i) image.U16(layout.tableE + 2 * i, spec.bones[i].tableE);
    layout.tableF = image.Append(64 * spec.tableF.size());
    for (size_t r = 0; r < spec.tableF.size(); ++r) {
        const SkeletonTableF& f = spec.tableF[r];
        // The fields fill 16 + 4 + 20 + 4 + 20 = 64 bytes, the stride between rows; p walks
        // through them.
        size_t p = layout.tableF + 64 * r;
        for (uint32_t v : f.a) image.U32(p, v), p += 4;
        for (uint16_t v : f.b) image.U16(p, v), p += 2;
        for (uint32_t v : f.c) image.U32(p, v), p += 4;
        for (uint16_t v : f.d) image.U16(p, v), p += 2;
        image.Bytes(p, f.bytes, 20);
    }
    layout.tableG = image.Append(4 * spec.tableG.size());
    for (size_t r = 0; r < spec.tableG.size(); ++r) {
        image.U16(layout.tableG + 4 * r, spec.tableG[r].a);
        image.U16(layout.tableG + 4 * r + 2, spec.tableG[r].b);
    }
    layout.tableH = image.Append(16 * spec.tableH.size());
    for (size_t r = 0; r < spec.tableH.size(); ++r) {
        const size_t p = layout.tableH + 16 * r;
        image.U16(p, spec.tableH[r].a);
        image.U16(p + 2, spec.tableH[r].b);
        for (int k = 0; k < 3; ++k) image.U32(p + 4 + 4 * k, spec.tableH[r].c[k]);
    }
    if (spec.withNames) {
        size_t bytes = 0;
        // The extra byte per name is for its terminator. The stored length leaves out its own four
        // bytes, so names a and bc give 5.
        for (const SkeletonBone& bone : spec.bones) bytes += bone.name.size() + 1;
        layout.names = image.Append(4 + bytes);
        image.U32(layout.names, static_cast<uint32_t>(bytes));
        size_t at = layout.names + 4;
        for (const SkeletonBone& bone : spec.bones) {
            image.Text(at, bone.name);
            at += bone.name.size() + 1;
        }
    }
    // Padding comes before the header fields so that the data size stored below includes it.
    image.Align(4);

    image.Bytes(0, "Q7SK", 4);
    image.U16(4, 64);
    image.U16(6, spec.version);
    image.U8(9, 1);
    image.U16(10, 16);
    image.U32(12, static_cast<uint32_t>(image.Size() - 64));
    image.U16(0x20, static_cast<uint16_t>(n));
    image.U8(0x22, spec.flags);
    image.U8(0x23, static_cast<uint8_t>(spec.tableF.size()));
    image.U16(0x24, words(layout.matrixB));
    image.U16(0x26, words(layout.bindPose));
    image.U16(0x28, words(layout.hashes));
    image.U16(0x2A, words(layout.parents));
    image.U16(0x2C, words(layout.nameOrder));
    image.U16(0x2E, words(layout.flags));
    image.U16(0x30, words(layout.tableE));
    image.U16(0x32, words(layout.tableF));
    image.U16(0x34, words(layout.tableG));
    image.U16(0x36, words(layout.tableH));
    image.U8(0x38, static_cast<uint8_t>(spec.tableG.size()));
    image.U8(0x39, static_cast<uint8_t>(spec.tableH.size()));
    // Without the block layout.names stays 0, and words() would wrap below the data start and
    // store 0xFFF0.
    if (spec.withNames) image.U16(0x3A, words(layout.names));
    if (layoutOut != nullptr) *layoutOut = layout;
    return image;
}

}  // namespace varo::assetwriter
