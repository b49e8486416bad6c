// The mesh file and companion writer.
#include "tools/assetwriter/mesh_writer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/assetwriter/name_hash.h"

namespace varo::assetwriter {

// Turns one MeshSpec into the mesh file and its companion block. WriteMesh appends the sections
// one after another behind a 160-byte header, notes each start in that header, and fills in the
// remaining header fields at the end. WriteMeshCompanion places vertex and index bytes at the
// offsets the spec gives. The two share nothing but the spec, so the offsets, strides and counts
// in the primitives must already agree with the vertex and index runs. Vertex format codes run
// from 1 to 36, four to a component type, with one to four components in turn.
uint32_t FormatComponents(uint32_t code) {
    return code >= 1 && code <= 36 ? (code - 1) % 4 + 1 : 0;
}

// The type is the code's group of four: group 0 has 4-byte components, 1 and 2 have 1 byte, 3 to 6
// have 2 bytes, 7 and 8 have 4 again. Code 3 is group 0 with three components, 12 bytes in all;
// code 6 is group 1 with two components, 2 bytes.
uint32_t FormatComponentBytes(uint32_t code) {
    if (code < 1 || code > 36) return 0;
    const uint32_t type = (code - 1) / 4;
    return type == 0 || type >= 7 ? 4 : type <= 2 ? 1 : 2;
}

namespace {

// Hashes of names and the sorted index over them.
void WriteNames(AssetImage& image, size_t at, const std::vector<std::string>& names) {
    // Hashes keep the order of the spec, so an index into the spec's list is also the index into
    // this table.
    for (size_t i = 0; i < names.size(); ++i) image.U32(at + 4 * i, NameHash(names[i]));
}
// Writes the permutation that puts the hashes in ascending order, leaving the hash table itself
// unsorted. Hashes 30, 10, 20 give 1, 2, 0. The sort is stable, so names with equal hashes stay in
// spec order and the output is the same on each run. Entries are 16 bits wide, which bounds the
// number of names.
void WriteSortedIndex(AssetImage& image, size_t at, const std::vector<std::string>& names) {
    std::vector<uint16_t> order(names.size());
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](uint16_t a, uint16_t b) { return NameHash(names[a]) < NameHash(names[b]); });
    for (size_t i = 0; i < order.size(); ++i) image.U16(at + 2 * i, order[i]);
}

// Stores the number as given, with no scaling to a normalised range: the caller passes the stored
// value. Only group 0 is written as a float; the other groups round to the nearest whole number,
// halves away from zero, and keep the low bytes, so 2.5 becomes 3 and -1 in one byte becomes 0xFF.
void WriteComponent(AssetImage& image, size_t at, uint32_t code, double value) {
    const uint32_t type = (code - 1) / 4;
    const int64_t whole = std::llround(value);
    switch (FormatComponentBytes(code)) {
        case 1: image.U8(at, static_cast<uint8_t>(whole)); break;
        case 2: image.U16(at, static_cast<uint16_t>(whole)); break;
        case 4:
            if (type == 0) {
                image.F32(at, static_cast<float>(value));
            } else {
                image.U32(at, static_cast<uint32_t>(whole));
            }
            break;
        default: break;
    }
}

}  // namespace

AssetImage WriteMesh(const MeshSpec& spec, MeshLayout* layoutOut) {
    MeshLayout layout;
    AssetImage image(160);
    layout.dataStart = 160;
    const size_t d = layout.dataStart;
    // Appends a section and records its start in the header field as 4-byte words from the
    // header's end. With one primitive the declarations start at byte 240, stored as (240 - 160) /
    // 4 = 20. The division drops any remainder, so a section must start on a multiple of 4, and
    // the 16-bit field reaches no further than 65535 words.
    auto section = [&](uint16_t field, size_t bytes) {
        const size_t at = image.Append(bytes);
        image.U16(field, static_cast<uint16_t>((at - d) / 4));
        return at;
    };
    const size_t p = spec.primitives.size();
    const size_t m = spec.materials.size();
    const size_t u = spec.uvTransforms.size();

    layout.primitives = section(0x60, 80 * p);
    for (size_t i = 0; i < p; ++i) {
        const MeshPrimitive& pr = spec.primitives[i];
        const size_t at = layout.primitives + 80 * i;
        image.U32(at, pr.vertexOffset);
        image.U32(at + 4, pr.indexOffset);
        image.U32(at + 8, pr.vertexCount);
        image.U32(at + 12, pr.indexCount);
        for (int k = 0; k < 8; ++k) image.U32(at + 16 + 4 * k, 0);
        image.U32(at + 0x30, pr.triangleCount);
        // The width matters, not only the value: in the other byte order the low byte of a u32
        // would land at 0x37, while the single byte stays at 0x34.
        if (spec.version < 104) {
            image.U32(at + 0x34, pr.lodWord);
        } else {
            image.U8(at + 0x34, static_cast<uint8_t>(pr.lodWord));
        }
        image.U16(at + 0x38, pr.nodeBone);
        image.U16(at + 0x3A, pr.firstPalette);
        image.U8(at + 0x3C, pr.paletteSize);
        image.U8(at + 0x3D, pr.topology);
        image.U8(at + 0x3E, pr.stride);
        image.U8(at + 0x3F, pr.flags);
        image.U8(at + 0x42, pr.decl);
        image.U8(at + 0x43, pr.material);
    }
    // Declarations vary in length, 8 bytes plus 8 per element, so the total is summed first to
    // append them as one section. They lie back to back, and the element count in each is what
    // leads to the next: two elements take 24 bytes.
    size_t declBytes = 0;
    for (const MeshDecl& decl : spec.decls) declBytes += 8 + 8 * decl.elements.size();
    layout.decls = section(0x62, declBytes);
    size_t at = layout.decls;
    for (const MeshDecl& decl : spec.decls) {
        image.U8(at + 1, static_cast<uint8_t>(decl.elements.size()));
        image.U32(at + 4, decl.technique);
        at += 8;
        for (const MeshDeclElement& e : decl.elements) {
            image.U8(at, e.semantic);
            image.U8(at + 1, e.offset);
            // Written as two single bytes, the slot has its low byte first in either byte order,
            // unlike the fields written with U16.
            image.U8(at + 2, static_cast<uint8_t>(e.slot));
            image.U8(at + 3, static_cast<uint8_t>(e.slot >> 8));
            image.U32(at + 4, e.format);
            at += 8;
        }
    }
    layout.materials = section(0x64, 16 * m);
    for (size_t i = 0; i < m; ++i) {
        const MeshMaterial& mt = spec.materials[i];
        const size_t mat = layout.materials + 16 * i;
        image.U16(mat, mt.matrix);
        image.U16(mat + 2, mt.firstParam);
        image.U16(mat + 4, mt.firstRenderState);
        image.U16(mat + 6, mt.firstSamplerGroup);
        image.U8(mat + 8, mt.bucket);
        image.U8(mat + 9, mt.mergeKey);
        image.U8(mat + 10, mt.paramCount);
        image.U8(mat + 11, mt.renderStateCount);
        image.U8(mat + 12, mt.samplerGroupCount);
        image.U16(mat + 14, mt.firstUvTransform);
    }
    const size_t matrices = section(0x66, 48 * spec.matrices.size());
    for (size_t i = 0; i < spec.matrices.size(); ++i) {
        for (int k = 0; k < 12; ++k) image.F32(matrices + 48 * i + 4 * k, spec.matrices[i][k]);
    }
    layout.samplerGroups = section(0x68, 6 * spec.samplerGroups.size());
    for (size_t i = 0; i < spec.samplerGroups.size(); ++i) {
        const size_t g = layout.samplerGroups + 6 * i;
        image.U8(g, spec.samplerGroups[i].textureSlot);
        image.U8(g + 1, spec.samplerGroups[i].pairCount);
        image.U16(g + 4, spec.samplerGroups[i].firstPair);
    }
    // Groups are 6 bytes long, so an odd number of them ends off a word boundary. Without the
    // padding a single group would leave the next section at byte 6, which section() would record
    // as word 1, byte 4. The 2-byte tables below are padded for the same reason.
    image.Align(4);
    const size_t params = section(0x6A, 16 * spec.params.size());
    for (size_t i = 0; i < spec.params.size(); ++i) {
        for (int k = 0; k < 4; ++k) image.F32(params + 16 * i + 4 * k, spec.params[i][k]);
    }
    layout.renderStates = section(0x6C, 2 * spec.renderStates.size());
    for (size_t i = 0; i < spec.renderStates.size(); ++i) {
        image.U8(layout.renderStates + 2 * i, spec.renderStates[i].first);
        image.U8(layout.renderStates + 2 * i + 1, spec.renderStates[i].second);
    }
    image.Align(4);
    layout.samplerStates = section(0x6E, 2 * spec.samplerStates.size());
    for (size_t i = 0; i < spec.samplerStates.size(); ++i) {
        image.U8(layout.samplerStates + 2 * i, spec.samplerStates[i].first);
        image.U8(layout.samplerStates + 2 * i + 1, spec.samplerStates[i].second);
    }
    image.Align(4);
    std::vector<std::string> primNames, matNames;
    for (const MeshPrimitive& pr : spec.primitives) primNames.push_back(pr.name);
    for (const MeshMaterial& mt : spec.materials) matNames.push_back(mt.name);
    // The section is appended while the arguments are evaluated, so its room exists before
    // WriteNames fills it. These calls also fix the order of the tables in the file.
    WriteNames(image, section(0x70, 4 * p), primNames);
    WriteNames(image, section(0x72, 4 * m), matNames);
    WriteNames(image, section(0x74, 4 * spec.bones.size()), spec.bones);
    WriteNames(image, section(0x76, 4 * spec.textures.size()), spec.textures);
    WriteNames(image, section(0x78, 4 * spec.techniques.size()), spec.techniques);
    WriteNames(image, section(0x7A, 4 * u), spec.uvTransforms);
    // Only primitives, materials and UV transforms get a sorted index; bones, textures and
    // techniques have just their hash tables.
    WriteSortedIndex(image, section(0x7C, 2 * p), primNames);
    image.Align(4);
    WriteSortedIndex(image, section(0x7E, 2 * m), matNames);
    image.Align(4);
    WriteSortedIndex(image, section(0x80, 2 * u), spec.uvTransforms);
    image.Align(4);
    layout.palette = section(0x82, 2 * spec.palette.size());
    for (size_t i = 0; i < spec.palette.size(); ++i) image.U16(layout.palette + 2 * i, spec.palette[i]);
    image.Align(4);
    const size_t extraP = section(0x84, 2 * p);
    for (size_t i = 0; i < p; ++i) image.U16(extraP + 2 * i, spec.primitives[i].extra);
    image.Align(4);
    const size_t extraM = section(0x86, 2 * m);
    for (size_t i = 0; i < m; ++i) image.U16(extraM + 2 * i, spec.materials[i].extra);
    image.Align(4);
    // Both sections hold one record per UV transform, whatever the length of the spec's lists:
    // records without an entry are filled with zeros.
    if (spec.uvDefaults) {
        const size_t mats = section(0x88, 32 * u);
        const size_t prms = section(0x8A, 20 * u);
        for (size_t i = 0; i < u; ++i) {
            for (int k = 0; k < 8; ++k)
                image.F32(mats + 32 * i + 4 * k, i < spec.uvMatrices.size() ? spec.uvMatrices[i][k] : 0.0f);
            for (int k = 0; k < 5; ++k)
                image.F32(prms + 20 * i + 4 * k, i < spec.uvParams.size() ? spec.uvParams[i][k] : 0.0f);
        }
    } else {
        // Position 0 marks the two sections as absent. It cannot be mistaken for a real one,
        // because word 0 is where the primitives start.
        image.U16(0x88, 0);
        image.U16(0x8A, 0);
    }
    image.Align(4);
    if (!spec.materialFloats.empty()) {
        const size_t values = layout.materialFloats = section(0x8E, 12 * spec.materialFloats.size());
        image.U16(0x8C, static_cast<uint16_t>(spec.materialFloats.size()));
        for (size_t i = 0; i < spec.materialFloats.size(); ++i) {
            // A value names its material by index and itself by hash. Bytes 2 and 3 of the 12-byte
            // record are left unwritten, which keeps the hash on a word boundary.
            const MeshMaterialFloat& f = spec.materialFloats[i];
            image.U16(values + 12 * i, f.material);
            image.U32(values + 12 * i + 4, NameHash(f.name));
            image.F32(values + 12 * i + 8, f.value);
        }
    }

    image.Bytes(0, "Q7MD", 4);
    image.U16(4, 160);
    image.U16(6, spec.version);
    image.U8(9, 1);
    image.U16(10, 40);
    // The size counts only what follows the header, and is known only now that the last section is
    // in place.
    image.U32(12, static_cast<uint32_t>(image.Size() - 160));
    image.U16(0x20, static_cast<uint16_t>(p));
    image.U16(0x22, static_cast<uint16_t>(m));
    image.U16(0x24, static_cast<uint16_t>(spec.bones.size()));
    // Declarations, textures and techniques are counted in one byte, so the spec may hold at most
    // 255 of each; the other counts have 16 bits.
    image.U8(0x26, static_cast<uint8_t>(spec.decls.size()));
    image.U8(0x27, static_cast<uint8_t>(spec.textures.size()));
    image.U8(0x28, static_cast<uint8_t>(spec.techniques.size()));
    image.U16(0x2A, static_cast<uint16_t>(u));
    image.U8(0x2C, 1);
    for (int k = 0; k < 3; ++k) {
        image.F32(0x30 + 4 * k, spec.centre[k]);
        image.F32(0x40 + 4 * k, spec.halfExtent[k]);
    }
    image.U32(0x3C, 0);
    image.U32(0x4C, 0);
    image.U32(0x50, spec.vertexDataSize);
    image.U32(0x54, spec.indexDataSize);
    image.U32(0x58, 0);
    image.U32(0x5C, spec.indexDataOffset);
    // Layout positions are bytes from the start of the image, not the header's word positions.
    // materialFloats stays 0 when that section was not written.
    if (layoutOut != nullptr) *layoutOut = layout;
    return image;
}

AssetImage WriteMeshCompanion(const MeshSpec& spec) {
    // The block must hold whichever part ends later: 100 vertex bytes and 12 index bytes at offset
    // 128 need 140. The sum is made in size_t so that it cannot wrap at 32 bits.
    AssetImage image(std::max<size_t>(spec.vertexDataSize, spec.indexDataOffset + size_t{spec.indexDataSize}));
    for (const MeshVertexRun& run : spec.vertices) {
        const MeshDecl& decl = spec.decls.at(run.decl);
        // Runs on through the whole run and is not reset per vertex. With three position and two
        // texture components, vertex 2 starts at values[10].
        size_t value = 0;
        for (uint32_t v = 0; v < run.count; ++v) {
            const size_t base = run.offset + size_t{v} * run.stride;
            for (const MeshDeclElement& e : decl.elements) {
                const uint32_t bytes = FormatComponentBytes(e.format);
                for (uint32_t c = 0; c < FormatComponents(e.format); ++c) {
                    // A run with too few values is filled up with zeros.
                    const double x = value < run.values.size() ? run.values[value] : 0.0;
                    ++value;
                    // For stride 20, vertex 2, an element at offset 12 and its second float, the
                    // byte is 40 + 12 + 4 = 56 past the run's offset.
                    WriteComponent(image, base + e.offset + size_t{c} * bytes, e.format, x);
                }
            }
        }
    }
    for (const MeshIndexRun& run : spec.indices) {
        for (size_t i = 0; i < run.values.size(); ++i) {
            // Run offsets count from the start of the index data, not of the block. Indices are
            // stored as given, with no base vertex added; in a 2-byte run they must fit 16 bits.
            const size_t at = spec.indexDataOffset + run.offset + i * run.size;
            if (run.size == 4) {
                image.U32(at, run.values[i]);
            } else {
                image.U16(at, static_cast<uint16_t>(run.values[i]));
            }
        }
    }
    return image;
}

}  // namespace varo::assetwriter
