// Mesh headers: the checks (every read in the file's own order), the byte-order conversion, the
// version upgrade, the extra block with techniques and input layouts, the render and sampler
// state conversion, the model's view, lookups, default copies and release.
#include "engine/model/res_mesh.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx_objects.h"

namespace varo {
namespace res_mesh_detail {

// Positions (from the file start) and extents of the sections a mesh header names.
struct MeshTables {
    // Element counts as the header states them: primitives, materials, bones, vertex declarations,
    // texture slots, techniques, UV transforms and named material values.
    uint32_t p = 0, mt = 0, b = 0, dc = 0, tx = 0, tq = 0, u = 0, mf = 0;
    uint64_t d = 0;
    // Declaration records vary in length, so their total size is known only after ReadTables has
    // walked them.
    uint64_t decls = 0, declBytes = 0;
    // The header holds no counts for these tables. Each is the furthest element that a material,
    // sampler group or primitive refers to, and so the size that must be checked, converted and
    // copied.
    uint32_t matrixCount = 0, paramCount = 0, renderPairs = 0, groupCount = 0, samplerPairs = 0, paletteLength = 0;
};

// Section positions are stored as 16-bit counts of 4-byte words from the data start: a field value
// of 5 means byte d + 20.
uint64_t SectionAt(const AssetReader& r, uint64_t d, uint32_t field) {
    return d + 4ull * r.U16(field);
}

// The order of the checks matters: a table is read only after its own extent has passed, because
// its contents give the extent of the next one (materials, then sampler groups, then sampler
// pairs). Nothing is written to the image, so a refused file is left as it came.
bool ReadTables(const AssetReader& r, const AssetHead& head, MeshTables* t) {
    const uint64_t d = head.dataStart;
    t->d = d;
    t->p = r.U16(0x20);
    t->mt = r.U16(0x22);
    t->b = r.U16(0x24);
    t->dc = r.U8(0x26);
    t->tx = r.U8(0x27);
    t->tq = r.U8(0x28);
    t->u = r.U16(0x2A);
    // Takes a section's offset relative to the data start, whereas SectionAt gives positions from
    // the file start; this is why the declaration walk below passes at - d.
    auto inside = [&](uint32_t field, uint64_t bytes) { return AssetRangeInside(head, 4ull * r.U16(field), bytes); };
    if (!inside(0x60, 80ull * t->p) || !inside(0x64, 16ull * t->mt) || !inside(0x70, 4ull * t->p) ||
        !inside(0x72, 4ull * t->mt) || !inside(0x74, 4ull * t->b) || !inside(0x76, 4ull * t->tx) ||
        !inside(0x78, 4ull * t->tq) || !inside(0x7A, 4ull * t->u) || !inside(0x7C, 2ull * t->p) ||
        !inside(0x7E, 2ull * t->mt) || !inside(0x80, 2ull * t->u) || !inside(0x84, 2ull * t->p) ||
        !inside(0x86, 2ull * t->mt)) {
        return false;
    }
    // A position of 0 marks the two optional UV sections as absent; the copy functions then write
    // built-in defaults instead.
    if (r.U16(0x88) != 0 && !inside(0x88, 32ull * t->u)) return false;
    if (r.U16(0x8A) != 0 && !inside(0x8A, 20ull * t->u)) return false;
    // Named material values (absent from older files: count 0), each of a material that exists.
    t->mf = r.U16(0x8C);
    if (t->mf != 0) {
        if (!inside(0x8E, 12ull * t->mf)) return false;
        const uint64_t values = SectionAt(r, d, 0x8E);
        for (uint32_t i = 0; i < t->mf; ++i) {
            if (r.U16(values + 12ull * i) >= t->mt) return false;
        }
    }

    // Declarations: variable-length records, each technique index inside the technique ids.
    t->decls = SectionAt(r, d, 0x62);
    uint64_t at = t->decls;
    for (uint32_t i = 0; i < t->dc; ++i) {
        // Two steps: the first 8 bytes must be inside before the element count in them can be
        // read, and only then can the whole record be measured. A record with 3 elements takes 8 +
        // 24 = 32 bytes.
        if (!AssetRangeInside(head, at - d, 8)) return false;
        const uint32_t elements = r.U8(at + 1);
        if (!AssetRangeInside(head, at - d, 8ull + 8ull * elements)) return false;
        // With no technique ids index 0 is still accepted, because LookUpTechniques always fills
        // at least one slot.
        if (r.U32(at + 4) >= std::max<uint32_t>(t->tq, 1)) return false;
        at += 8ull + 8ull * elements;
    }
    t->declBytes = at - t->decls;

    // Materials: the extents of the tables they index.
    const uint64_t materials = SectionAt(r, d, 0x64);
    // Each extent is the largest first index plus count over all materials. Materials using
    // parameters 0..3 and 6..8 give a paramCount of 9, even though 4 and 5 are unused.
    for (uint32_t i = 0; i < t->mt; ++i) {
        const uint64_t m = materials + 16ull * i;
        t->matrixCount = std::max<uint32_t>(t->matrixCount, r.U16(m) + 1u);
        t->paramCount = std::max<uint32_t>(t->paramCount, r.U16(m + 2) + uint32_t{r.U8(m + 10)});
        t->renderPairs = std::max<uint32_t>(t->renderPairs, r.U16(m + 4) + uint32_t{r.U8(m + 11)});
        t->groupCount = std::max<uint32_t>(t->groupCount, r.U16(m + 6) + uint32_t{r.U8(m + 12)});
    }
    if (!inside(0x66, 48ull * t->matrixCount) || !inside(0x6A, 16ull * t->paramCount) ||
        !inside(0x6C, 2ull * t->renderPairs) || !inside(0x68, 6ull * t->groupCount)) {
        return false;
    }
    // The groups can be read now that their extent has passed; each names a run of sampler pairs
    // by its first index at byte 4 and its count at byte 1.
    const uint64_t groups = SectionAt(r, d, 0x68);
    for (uint32_t i = 0; i < t->groupCount; ++i) {
        const uint64_t g = groups + 6ull * i;
        t->samplerPairs = std::max<uint32_t>(t->samplerPairs, r.U16(g + 4) + uint32_t{r.U8(g + 1)});
    }
    if (!inside(0x6E, 2ull * t->samplerPairs)) return false;

    // Primitives: declaration and material inside their tables, the palette's extent.
    const uint64_t prims = SectionAt(r, d, 0x60);
    for (uint32_t i = 0; i < t->p; ++i) {
        const uint64_t p = prims + 80ull * i;
        if (r.U8(p + 0x42) >= t->dc || r.U8(p + 0x43) >= t->mt) return false;
        // Without bones the node bone is not checked, and BuildView then stores kMeshIndexNone
        // instead of the file's value.
        if (t->b != 0 && r.U16(p + 0x38) >= t->b) return false;
        // Primitives with the two-matrices flag use two palette entries per matrix slot: size 20
        // from entry 10 reaches entry 50 with the flag and 30 without it.
        const uint32_t entries = uint32_t{r.U8(p + 0x3C)} * ((r.U8(p + 0x3F) & kMeshPrimitiveTwoMatrices) ? 2u : 1u);
        if (entries != 0) t->paletteLength = std::max<uint32_t>(t->paletteLength, r.U16(p + 0x3A) + entries);
    }
    if (!inside(0x82, 2ull * t->paletteLength)) return false;
    const uint64_t palette = SectionAt(r, d, 0x82);
    // Every entry must name a mesh bone, so a file with palette entries but no bones is refused
    // here.
    for (uint32_t i = 0; i < t->paletteLength; ++i) {
        if (r.U16(palette + 2ull * i) >= t->b) return false;
    }
    // Sorted indices name elements that exist.
    const struct {
        uint32_t field, count;
    } sorted[] = {{0x7C, t->p}, {0x7E, t->mt}, {0x80, t->u}};
    // FindSorted uses these entries as indices into the hash tables without a test of its own, so
    // they are bounded here once. Whether they are really in hash order is not checked; a wrong
    // order only makes lookups miss.
    for (const auto& s : sorted) {
        const uint64_t base = SectionAt(r, d, s.field);
        for (uint32_t i = 0; i < s.count; ++i) {
            if (r.U16(base + 2ull * i) >= s.count) return false;
        }
    }
    return true;
}

// Set-up rewrites sections in place after the checks have read them: the render and sampler
// state pairs always, every section when converting the other byte order, the primitives when
// upgrading. A rewritten byte that another section shares would change what that section's
// checks passed (a sampler pair turning a primitive's declaration number into 0xFF, a palette
// entry swapped twice), so a rewritten section must not share a byte with any other.
bool RewrittenSectionsApart(const AssetReader& r, const MeshTables& t, bool swap, bool old) {
    // A half-open byte range from the file start, with a mark for sections that set-up writes to.
    struct Span {
        uint64_t start, end;
        bool rewritten;
    };
    const struct {
        uint32_t field;
        uint64_t bytes;
    } sections[] = {
        {0x60, 80ull * t.p},          {0x62, t.declBytes},           {0x64, 16ull * t.mt},
        {0x66, 48ull * t.matrixCount}, {0x68, 6ull * t.groupCount},   {0x6A, 16ull * t.paramCount},
        {0x6C, 2ull * t.renderPairs}, {0x6E, 2ull * t.samplerPairs}, {0x70, 4ull * t.p},
        {0x72, 4ull * t.mt},          {0x74, 4ull * t.b},            {0x76, 4ull * t.tx},
        {0x78, 4ull * t.tq},          {0x7A, 4ull * t.u},            {0x7C, 2ull * t.p},
        {0x7E, 2ull * t.mt},          {0x80, 2ull * t.u},            {0x82, 2ull * t.paletteLength},
        {0x84, 2ull * t.p},           {0x86, 2ull * t.mt},           {0x88, 32ull * t.u},
        {0x8A, 20ull * t.u},          {0x8E, 12ull * t.mf},
    };
    constexpr uint32_t kCount = sizeof(sections) / sizeof(sections[0]);
    Span spans[kCount];
    for (uint32_t i = 0; i < kCount; ++i) {
        const uint32_t field = sections[i].field;
        // An absent section becomes an empty span. Its position field may be 0, which would
        // otherwise make it seem to lie over the first section's bytes.
        const bool absent = ((field == 0x88 || field == 0x8A) && r.U16(field) == 0) || (field == 0x8E && t.mf == 0);
        const uint64_t start = SectionAt(r, t.d, field);
        spans[i] = {start, absent ? start : start + sections[i].bytes,
                    swap || field == 0x6C || field == 0x6E || (old && field == 0x60)};
    }
    for (uint32_t i = 0; i < kCount; ++i) {
        for (uint32_t j = i + 1; j < kCount; ++j) {
            const Span& a = spans[i];
            const Span& b = spans[j];
            // Two sections that are only read may share bytes, so files that pool equal tables
            // still load.
            if (!a.rewritten && !b.rewritten) continue;
            // The first two tests drop empty spans. Without them an empty span at 100 would count
            // as overlapping 80..120, since 100 < 120 and 80 < 100.
            if (a.start < a.end && b.start < b.end && a.start < b.end && b.start < a.end) return false;
        }
    }
    return true;
}

// Swaps the image to native order in place. The header fields go first because every section
// position below is read back from them. No value may be swapped twice, which
// RewrittenSectionsApart has ensured across sections, and the counts come from the checked tables
// rather than from the image.
void Convert(uint8_t* image, const MeshTables& t, bool old) {
    SwapAssetHead(image);
    for (uint32_t field : {0x20u, 0x22u, 0x24u, 0x2Au}) SwapU16At(image, field);
    // Every section position, the two optional UV sections and the named values' count and
    // position included (they are read like the others).
    for (uint32_t field = 0x60; field <= 0x8E; field += 2) SwapU16At(image, field);
    // Twelve 32-bit words, 0x30 to 0x5C inclusive, which include the box centre and half extents
    // that BuildView reads.
    SwapU32Run(image, 0x30, (0x5C - 0x30) / 4 + 1);
    // Reads the section position natively, so it is right only after the loop above has swapped
    // the fields.
    auto at = [&](uint32_t field) { return t.d + 4ull * LoadU16(image + field); };
    for (uint32_t i = 0; i < t.p; ++i) {
        const uint64_t p = at(0x60) + 80ull * i;
        // Thirteen words cover bytes 0 to 0x33. The bytes from 0x34 are single-byte fields in
        // newer files, so that word is swapped for older ones only.
        SwapU32Run(image, p, 13);
        if (old) SwapU32At(image, p + 0x34);  // the primitive kind word of older files
        SwapU16At(image, p + 0x38);
        SwapU16At(image, p + 0x3A);
    }
    uint64_t decl = at(0x62);
    for (uint32_t i = 0; i < t.dc; ++i) {
        SwapU32At(image, decl + 4);
        // The element count is a single byte and needs no swap, so the walk can use it to find the
        // next record.
        const uint32_t elements = image[decl + 1];
        for (uint32_t e = 0; e < elements; ++e) SwapU32At(image, decl + 8 + 8ull * e + 4);
        decl += 8ull + 8ull * elements;
    }
    for (uint32_t i = 0; i < t.mt; ++i) {
        const uint64_t m = at(0x64) + 16ull * i;
        // Only the four first indices are 16-bit; the counts at bytes 10 to 12 are single bytes
        // and stay as they are.
        SwapU16Run(image, m, 4);
        SwapU16At(image, m + 14);  // the first texture-coordinate transform entry
    }
    SwapU32Run(image, at(0x66), 12ull * t.matrixCount);
    // The rest of the 6-byte group that set-up reads is single bytes; only the first pair index
    // needs swapping.
    for (uint32_t i = 0; i < t.groupCount; ++i) SwapU16At(image, at(0x68) + 6ull * i + 4);
    SwapU32Run(image, at(0x6A), 4ull * t.paramCount);
    SwapU32Run(image, at(0x70), t.p);
    SwapU32Run(image, at(0x72), t.mt);
    SwapU32Run(image, at(0x74), t.b);
    SwapU32Run(image, at(0x76), t.tx);
    SwapU32Run(image, at(0x78), t.tq);
    SwapU32Run(image, at(0x7A), t.u);
    SwapU16Run(image, at(0x7C), t.p);
    SwapU16Run(image, at(0x7E), t.mt);
    SwapU16Run(image, at(0x80), t.u);
    SwapU16Run(image, at(0x82), t.paletteLength);
    SwapU16Run(image, at(0x84), t.p);
    SwapU16Run(image, at(0x86), t.mt);
    if (LoadU16(image + 0x88) != 0) SwapU32Run(image, at(0x88), 8ull * t.u);
    if (LoadU16(image + 0x8A) != 0) SwapU32Run(image, at(0x8A), 5ull * t.u);
    for (uint32_t i = 0; i < t.mf; ++i) {
        // A 12-byte record: the 16-bit material index, two bytes left alone, then two 32-bit
        // words.
        const uint64_t v = at(0x8E) + 12ull * i;
        SwapU16At(image, v);
        SwapU32Run(image, v + 4, 2);
    }
    // The flag stays set until the companion block has been converted too.
}

// Render-state file ids 0-15: the draw context's index and the value table.
constexpr uint8_t kRenderStateIndex[16] = {0, 1, 0, 3, 4, 5, 16, 17, 18, 19, 20, 21, 22, 15, 27, 28};
// Chooses how a render state's value is translated; kSame passes it through without a range check.
enum ValueTable : uint8_t { kSame, kTableA, kTableB, kTableC };
constexpr ValueTable kRenderStateTable[16] = {kSame,   kSame,   kSame,   kSame,   kSame,   kSame, kSame, kTableA,
                                              kTableA, kTableB, kTableB, kTableB, kTableB, kSame, kTableC, kSame};
// In these tables the file's value is the position and the entry is what is stored in its place:
// in kTableAValues a file value of 2 becomes 4.
constexpr uint8_t kTableAValues[6] = {0, 1, 4, 5, 2, 3};
constexpr uint8_t kTableBValues[10] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8};
constexpr uint8_t kTableCValues[2] = {1, 3};
constexpr uint8_t kTableDValues[6] = {0, 1, 2, 3, 5, 4};
constexpr uint8_t kTableEValues[3] = {255, 0, 1};

// Converts a render-state pair in place; ids and values outside the tables disable the pair.
void ConvertRenderState(uint8_t* pair) {
    const uint8_t id = pair[0];
    // Index 0 stands for a disabled pair, so ids 0 and 2, whose table entry is 0, are switched off
    // like ids past the table.
    if (id >= 16 || kRenderStateIndex[id] == 0) {
        pair[0] = 0;
        return;
    }
    uint8_t value = pair[1];
    bool ok = true;
    // The pair (7, 2) uses kTableA and becomes (17, 4), while (7, 6) is outside the table and
    // becomes (0, 6). Running this twice would damage a pair, because 17 is no longer a valid file
    // id.
    switch (kRenderStateTable[id]) {
        case kTableA: ok = value < 6; if (ok) value = kTableAValues[value]; break;
        case kTableB: ok = value < 10; if (ok) value = kTableBValues[value]; break;
        case kTableC: ok = value < 2; if (ok) value = kTableCValues[value]; break;
        case kSame: break;
    }
    pair[0] = ok ? kRenderStateIndex[id] : 0;
    pair[1] = value;
}

// Converts a sampler-state pair in place; ids and values outside the tables are never applied.
void ConvertSamplerState(uint8_t* pair) {
    const uint8_t id = pair[0];
    uint8_t value = pair[1];
    // Ids 0 to 2 go through kTableDValues, 3 and 4 through kTableEValues, and 5 to 13 keep their
    // value. So (1, 4) becomes (1, 5).
    bool ok = id <= 13;
    if (ok && id <= 2) {
        ok = value < 6;
        if (ok) value = kTableDValues[value];
    } else if (ok && id <= 4) {
        ok = value < 3;
        if (ok) value = kTableEValues[value];
    }
    // Id 13 has a sampler index but no value table: its value is kept.
    pair[0] = !ok ? CResMesh::kSamplerStateNone : id <= 9 ? id : static_cast<uint8_t>(id + 1);
    pair[1] = value;
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}
size_t Align16(size_t n) {
    return (n + 15) & ~size_t{15};
}

}  // namespace res_mesh_detail

using namespace res_mesh_detail;

bool FindMaterialFloat(const MESH_RES_DATA& data, uint16_t material, uint32_t nameHash, float* value) {
    if (data.materialFloats == nullptr || value == nullptr) return false;
    // A linear scan in file order: the first record with this material and name wins, and *value
    // is left alone when none matches.
    for (uint32_t i = 0; i < data.materialFloatCount; ++i) {
        const MESH_MATERIAL_FLOAT& f = data.materialFloats[i];
        if (f.material == material && f.nameHash == nameHash) {
            *value = f.value;
            return true;
        }
    }
    return false;
}

uint16_t CResMesh::GetDefaultTechniqueId() {
    // May itself be 0 when the library has no such effect, which is why LookUpTechniques still
    // tests ids for 0 after the fallback.
    return FindShaderEffect("Error"_h);
}

// Works in three stages: check the file without writing, allocate the extra block, then change the
// image and the object. Everything that can fail comes before the first write, so a false return
// leaves the object as it was.
bool CResMesh::SetupHeader(uint8_t headerAllocatorId, uint8_t extraAllocatorId, void* data, uint32_t size,
                           bool* givenBack) {
    // Set before any return, so that true is seen only when the image really was freed here and
    // the caller must not touch or free it again.
    if (givenBack != nullptr) *givenBack = false;
    if (IsLoaded()) return false;
    AssetHead head;
    const AssetHeadCheck check = ReadAssetHead(data, size, kHeaderSize, kMeshVersionLimit, &head);
    // A file of a later version is the one failure that may free the image; after the other
    // refusals it still belongs to the caller.
    if (check == AssetHeadCheck::kVersion) {
        const bool freed = GiveBackImageOfLaterVersion(data, headerAllocatorId);
        if (givenBack != nullptr) *givenBack = freed;
        return false;
    }
    if (check != AssetHeadCheck::kOk || head.tag != kTagQ7MD) return false;
    MeshTables tables;
    const AssetReader reader(data, size, head.swap);
    // The checks run on the unconverted bytes, with the reader swapping values as it reads them.
    if (!ReadTables(reader, head, &tables) ||
        !RewrittenSectionsApart(reader, tables, head.swap, head.version < 104)) {
        return false;
    }
    // The extra block is sized from the checked counts and made before anything changes.
    uint8_t* const image = static_cast<uint8_t*>(data);
    // The block starts with texture slots, bone map, technique ids and layout ids, each id array
    // padded to 4 bytes. With 5 bones, no techniques and 3 declarations the arrays take 12, 4 and
    // 8 bytes.
    const size_t slots = sizeof(MESH_TEXTURE_SLOT) * tables.tx;
    const size_t boneMap = Align4(2u * tables.b);
    const size_t techniques = Align4(2u * std::max<uint32_t>(tables.tq, 1));
    const size_t layouts = Align4(2u * tables.dc);
    const size_t viewStart = Align16(slots + boneMap + techniques + layouts);
    // These terms must stay the same, and in the same order, as the steps in BuildView, which
    // works out the addresses again instead of being given them.
    const size_t view = 128u * tables.mt + 48u * tables.b + 4u * tables.mt + Align4(20u * tables.u) +
                        sizeof(MESH_PRIMITIVE) * tables.p + sizeof(MESH_VERTEX_DECL) * tables.dc;
    const size_t total = viewStart + view;
    // At least 16 bytes are requested, so an empty mesh still gets a block.
    void* extra = AllocateFromAllocator(std::max<size_t>(total, 16), extraAllocatorId & kAreaIdMask, {16, 0});
    if (extra == nullptr) return false;

    if (head.swap) Convert(image, tables, head.version < 104);
    m_headerAllocatorId = headerAllocatorId;
    m_extraAllocatorId = extraAllocatorId & kAreaIdMask;
    m_pData = image;
    m_allocatorId = headerAllocatorId;
    m_pExtra = extra;
    // Zeroing matters: Release drops a reference for every slot whose texture is not null, so
    // slots that were never bound must read as null.
    std::memset(extra, 0, total);
    auto* bytes = static_cast<uint8_t*>(extra);
    m_pTextureSlots = reinterpret_cast<MESH_TEXTURE_SLOT*>(bytes);
    m_pBoneMap = reinterpret_cast<uint16_t*>(bytes + slots);
    m_pTechniqueIds = reinterpret_cast<uint16_t*>(bytes + slots + boneMap);
    m_pInputLayoutIds = reinterpret_cast<uint16_t*>(bytes + slots + boneMap + techniques);

    // Files older than 104: the word at 0x34 was the primitive kind.
    if (head.version < 104) {
        // Convert has already run, so the position and the words below are in native order.
        uint8_t* prims = image + tables.d + 4u * LoadU16(image + 0x60);
        for (uint32_t i = 0; i < tables.p; ++i) {
            uint8_t* p = prims + 80u * i;
            const uint32_t kind = LoadU32(p + 0x34);
            // Kinds 6 and 7 survive only as pass-exclude flags. The word is then cleared and its
            // first byte set to 0xFF, giving the byte layout that newer files have.
            if (kind == 6) p[0x3F] |= kMeshPrimitivePassExcludeA;
            if (kind == 7) p[0x3F] |= kMeshPrimitivePassExcludeB;
            std::memset(p + 0x34, 0, 4);
            p[0x34] = 0xFF;
            // A missing triangle count is derived from the index count: 300 indices give 100
            // triangles.
            if (LoadU32(p + 0x30) == 0) {
                const uint32_t triangles = LoadU32(p + 0x0C) / 3;
                std::memcpy(p + 0x30, &triangles, 4);
            }
        }
    }
    LookUpTechniques();
    for (uint32_t i = 0; i < tables.p; ++i) {
        // One primitive with a palette is enough to mark the whole mesh as skinned.
        if (GetPrimitive(i).paletteSize > 0) m_skinned = 1;
    }
    uint8_t* pairs = image + tables.d + 4u * LoadU16(image + 0x6C);
    // The loop runs over the pairs and not over the materials, because several materials may share
    // a pair and each must be converted exactly once.
    for (uint32_t i = 0; i < tables.renderPairs; ++i) ConvertRenderState(pairs + 2u * i);
    uint8_t* samplerPairs = image + tables.d + 4u * LoadU16(image + 0x6E);
    for (uint32_t i = 0; i < tables.samplerPairs; ++i) ConvertSamplerState(samplerPairs + 2u * i);
    // Must follow the conversion and the version upgrade, since the view copies primitive fields
    // and keeps pointers into the image.
    BuildView();
    // The links a load request made are bound now (they may still be loading).
    BindSkeleton(m_pSkeleton);
    BindTextures(m_pTexturePack);
    return true;
}

void CResMesh::LookUpTechniques() {
    // Without technique ids one slot is filled from name 0, so that declarations with technique
    // index 0 have an entry to use.
    const uint32_t count = std::max<uint32_t>(GetTechniqueCount(), 1);
    const uint32_t* names = Section<uint32_t>(0x78);
    const uint16_t fallback = GetDefaultTechniqueId();
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t id = i < GetTechniqueCount() ? FindShaderEffect(names[i]) : FindShaderEffect(0);
        m_pTechniqueIds[i] = id != 0 ? id : fallback;
    }
    for (uint32_t d = 0; d < GetDeclCount(); ++d) {
        const uint8_t* decl = FindVertexDecl(d);
        const uint32_t technique = LoadU32(decl + 4);
        uint16_t& id = m_pTechniqueIds[technique];
        // Neither the named effect nor the fallback exists: layout 0 means that there is no
        // program.
        if (id == 0) {
            m_pInputLayoutIds[d] = 0;
            continue;
        }
        VERTEX_DECL_ELEMENT elements[plat::gfx::kMaxInputElements];
        // The file may list more elements than the local array holds; the surplus is ignored.
        const uint32_t n = std::min<uint32_t>(decl[1], plat::gfx::kMaxInputElements);
        for (uint32_t e = 0; e < n; ++e) {
            const uint8_t* in = decl + 8 + 8u * e;
            elements[e].semantic = in[0];
            elements[e].offset = in[1];
            elements[e].inputSlot = LoadU16(in + 2);
            elements[e].format = VertexFormatToDevice(static_cast<int32_t>(LoadU32(in + 4)));
        }
        uint16_t layout = GetShaderProgramIndex(id, elements, n);
        // The effect has no program for this vertex layout, so the fallback is tried. As id is a
        // reference, the fallback also replaces the technique slot that GetPrimitiveTechniqueId
        // returns.
        if (layout == 0) {
            id = fallback;
            layout = GetShaderProgramIndex(id, elements, n);
        }
        m_pInputLayoutIds[d] = layout;
    }
}

// Builds the MESH_RES_DATA form of the mesh. Tables whose file layout already fits are pointed at
// in the image; the others are rebuilt in the extra block. The view is therefore valid only while
// both blocks live, and Release resets it before the object can be used again.
void CResMesh::BuildView() {
    const uint32_t p = GetPrimitiveCount(), mt = GetMaterialCount(), b = GetBoneCount(), dc = GetDeclCount(),
                   u = GetUvTransformCount();
    const size_t slots = sizeof(MESH_TEXTURE_SLOT) * GetTextureSlotCount();
    // Skips the four arrays that SetupHeader placed first. The view part starts on a 16-byte
    // boundary for the vectors and matrices at its front.
    uint8_t* at = static_cast<uint8_t*>(m_pExtra) +
                  Align16(slots + Align4(2u * b) + Align4(2u * std::max<uint32_t>(GetTechniqueCount(), 1)) +
                          Align4(2u * dc));
    auto* values = reinterpret_cast<TVector4*>(at);
    at += 128u * mt;
    m_pViewBindMatrices = reinterpret_cast<TMatrix34*>(at);
    at += 48u * b;
    auto* sortedHashes = reinterpret_cast<uint32_t*>(at);
    at += 4u * mt;
    auto* uvParams = reinterpret_cast<TexTransform*>(at);
    at += Align4(20u * u);
    auto* prims = reinterpret_cast<MESH_PRIMITIVE*>(at);
    at += sizeof(MESH_PRIMITIVE) * p;
    auto* decls = reinterpret_cast<MESH_VERTEX_DECL*>(at);

    m_view = MESH_RES_DATA{};
    m_view.materialCount = static_cast<uint16_t>(mt);
    const uint32_t* materialHashes = Section<uint32_t>(0x72);
    const uint16_t* materialOrder = Section<uint16_t>(0x7E);
    // Puts the hashes in ascending order for searching; materialIndex at the same position gives
    // the material's number. Order {2, 0, 1} puts material 2's hash first.
    for (uint32_t i = 0; i < mt; ++i) sortedHashes[i] = materialHashes[materialOrder[i]];
    m_view.materialNameHashes = sortedHashes;
    m_view.materialIndex = materialOrder;
    m_view.materials = Section<MESH_MATERIAL_INFO>(0x64);
    CopyMaterialMatrices(nullptr, values);
    m_view.materialValues = values;
    m_view.materialFloatCount = LoadU16(m_pData + 0x8C);
    m_view.materialFloats = m_view.materialFloatCount != 0 ? Section<MESH_MATERIAL_FLOAT>(0x8E) : nullptr;
    m_view.uvTransformCount = static_cast<uint16_t>(u);
    CopyUvParamDefaults(uvParams);
    m_view.uvTransforms = uvParams;
    m_view.nodeCount = static_cast<uint16_t>(p);
    m_view.nodeNameHashes = Section<uint32_t>(0x70);

    MESH_GEOMETRY& g = m_view.geometry;
    for (uint32_t i = 0; i < p; ++i) {
        const MESH_FILE_PRIMITIVE& f = GetPrimitive(i);
        const MESH_MATERIAL_INFO& m = GetMaterial(f.material);
        MESH_PRIMITIVE& v = prims[i];
        const bool wide = (f.flags & kMeshPrimitive32BitIndices) != 0;
        v.vertexOffset = f.vertexOffset;
        // The file counts in bytes and the view in 16-bit indices, so byte offset 600 becomes
        // index 300.
        v.indexOffset = f.indexOffset / 2;
        v.vertexCount = f.vertexCount;
        // The view's index data is 16-bit; primitives with 32-bit indices draw only through the mesh.
        v.indexCount = wide ? 0 : f.indexCount;
        v.vertexStride = f.stride;
        v.declIndex = f.decl;
        v.materialIndex = kMeshIndexNone;
        v.boneIndex = b != 0 ? f.nodeBone : kMeshIndexNone;
        v.firstPalette = f.firstPalette;
        v.paletteCount = f.paletteSize;
        // Each material has 128 bytes of values, which is 4 blocks of two vectors. Material 3
        // starts at block 12, and 5 parameters need (5 + 1) / 2 = 3 blocks.
        v.firstParamBlock = static_cast<uint16_t>(4u * f.material);
        v.paramBlockCount = static_cast<uint8_t>((std::min<uint32_t>(m.paramCount, 8) + 1) / 2);
        v.flags = kPrimitiveVisible;
        // The view gives these primitives an index count of 0, so there would be nothing for a
        // merged batch to copy.
        v.noMerge = wide ? 1 : 0;
        v.levelMask = f.lodMask;
        v.blockFlags = f.flags & kMeshPrimitiveTwoMatrices;
        v.textureCount = 0;
        for (uint16_t& t : v.textures) t = kMeshIndexNone;
    }
    for (uint32_t d = 0; d < dc; ++d) {
        const uint8_t* in = FindVertexDecl(d);
        MESH_VERTEX_DECL& out = decls[d];
        // Elements past the view's fixed array are dropped, which also bounds the copy on the next
        // line.
        out.header.elementCount = static_cast<uint8_t>(std::min<uint32_t>(in[1], kMaxDeclElements));
        std::memcpy(out.elements, in + 8, 8u * out.header.elementCount);
    }
    // Identity is the starting value: the skeleton may still be loading, and FillViewBindMatrices
    // puts in the real matrices later.
    for (uint32_t i = 0; i < b; ++i) m_pViewBindMatrices[i] = GetIdentityMatrix34();
    g.primitiveCount = p;
    g.primitives = prims;
    g.declCount = static_cast<uint16_t>(dc);
    g.decls = decls;
    g.boneCount = static_cast<uint16_t>(b);
    g.boneNameHashes = Section<uint32_t>(0x74);
    g.bindMatrices = m_pViewBindMatrices;
    uint32_t palette = 0;
    for (uint32_t i = 0; i < p; ++i) {
        const MESH_FILE_PRIMITIVE& f = GetPrimitive(i);
        // Counts the palette extent by the same rule as ReadTables, so it stays inside the section
        // checked there.
        const uint32_t entries = f.paletteSize * ((f.flags & kMeshPrimitiveTwoMatrices) ? 2u : 1u);
        if (entries != 0) palette = std::max<uint32_t>(palette, f.firstPalette + entries);
    }
    g.paletteSize = palette;
    g.palette = Section<uint16_t>(0x82);
    float centre[3], half[3];
    std::memcpy(centre, m_pData + 0x30, 12);
    std::memcpy(half, m_pData + 0x40, 12);
    // The header stores the box as centre and half extents: centre 2 with half 3 gives -1 to 5.
    g.boxMin = TVector3(centre[0] - half[0], centre[1] - half[1], centre[2] - half[2]);
    g.boxMax = TVector3(centre[0] + half[0], centre[1] + half[1], centre[2] + half[2]);
    m_pMeshData = &m_view;
}

// Does nothing until the view exists and the skeleton is loaded, so it can be called early. The
// bone map must be filled first, because its entries start as 0 and would all select the
// skeleton's bone 0.
void CResMesh::FillViewBindMatrices() {
    if (m_pViewBindMatrices == nullptr || m_pSkeleton == nullptr || !m_pSkeleton->IsLoaded()) return;
    for (uint32_t i = 0; i < GetBoneCount(); ++i) {
        const uint16_t bone = m_pBoneMap[i];
        // A mesh bone whose map entry is outside the skeleton keeps the matrix it has.
        if (bone < m_pSkeleton->GetBoneCount()) m_pViewBindMatrices[i] = m_pSkeleton->GetMatrixB(bone);
    }
}

const uint8_t* CResMesh::FindVertexDecl(uint32_t index) const {
    if (index >= GetDeclCount()) return nullptr;
    const uint8_t* decl = Section<uint8_t>(0x62);
    // Records vary in length, so reaching one means stepping over all those before it. With 3 and
    // 5 elements in the first two, the third starts at 32 + 48 = 80.
    for (uint32_t i = 0; i < index; ++i) decl += 8u + 8u * decl[1];
    return decl;
}

namespace res_mesh_detail {
// Binary search through the order table, which lists elements by ascending hash. It returns the
// element's number and not its sorted position. A miss returns count, so callers must compare with
// the count; an empty table returns 0, which equals its count.
uint16_t FindSorted(const uint32_t* hashes, const uint16_t* order, uint32_t count, uint32_t hash) {
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        const uint32_t value = hashes[order[mid]];
        if (value == hash) return order[mid];
        if (value < hash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return static_cast<uint16_t>(count);
}
}  // namespace res_mesh_detail

uint16_t CResMesh::FindPrimitive(uint32_t nameHash) const {
    return FindSorted(Section<uint32_t>(0x70), Section<uint16_t>(0x7C), GetPrimitiveCount(), nameHash);
}
uint16_t CResMesh::FindMaterial(uint32_t nameHash) const {
    return FindSorted(Section<uint32_t>(0x72), Section<uint16_t>(0x7E), GetMaterialCount(), nameHash);
}
// A miss is 0xFFFF here, unlike the other finders, which return the element count. When several
// primitives use the material, the first in file order is returned.
uint16_t CResMesh::FindPrimitiveByMaterial(uint32_t nameHash) const {
    const uint16_t material = FindMaterial(nameHash);
    if (material >= GetMaterialCount()) return 0xFFFF;
    for (uint32_t i = 0; i < GetPrimitiveCount(); ++i) {
        if (GetPrimitive(i).material == material) return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
}
uint16_t CResMesh::GetPrimitiveTechniqueId(uint32_t primitive) const {
    if (m_pTechniqueIds == nullptr || primitive >= GetPrimitiveCount()) return 0;
    const uint8_t* decl = FindVertexDecl(GetPrimitive(primitive).decl);
    if (decl == nullptr) return 0;
    const uint32_t technique = LoadU32(decl + 4);
    // Uses the same minimum of one slot as LookUpTechniques, so a mesh without technique ids still
    // gets its single entry.
    return technique < std::max<uint32_t>(GetTechniqueCount(), 1) ? m_pTechniqueIds[technique] : uint16_t{0};
}
uint16_t CResMesh::GetPrimitiveProgram(uint32_t primitive) const {
    if (m_pInputLayoutIds == nullptr || primitive >= GetPrimitiveCount()) return 0;
    const uint32_t decl = GetPrimitive(primitive).decl;
    return decl < GetDeclCount() ? m_pInputLayoutIds[decl] : uint16_t{0};
}
uint16_t CResMesh::FindUvTransform(uint32_t nameHash) const {
    return FindSorted(Section<uint32_t>(0x7A), Section<uint16_t>(0x80), GetUvTransformCount(), nameHash);
}
void CResMesh::MapPrimitives(const uint32_t* hashes, uint32_t count, uint16_t* out) const {
    // A null array makes the whole call do nothing. Names that are not found are stored as the
    // primitive count, as FindPrimitive returns it.
    for (uint32_t i = 0; hashes != nullptr && out != nullptr && i < count; ++i) out[i] = FindPrimitive(hashes[i]);
}
void CResMesh::MapMaterials(const uint32_t* hashes, uint32_t count, uint16_t* out) const {
    for (uint32_t i = 0; hashes != nullptr && out != nullptr && i < count; ++i) out[i] = FindMaterial(hashes[i]);
}
void CResMesh::MapUvTransforms(const uint32_t* hashes, uint32_t count, uint16_t* out) const {
    for (uint32_t i = 0; hashes != nullptr && out != nullptr && i < count; ++i) out[i] = FindUvTransform(hashes[i]);
}

// Either output may be null and is then skipped. The caller provides 48 bytes per material for
// matrices and 128 for parameters.
void CResMesh::CopyMaterialMatrices(void* matrices, void* params) const {
    const uint8_t* table = Section<uint8_t>(0x66);
    const uint8_t* vectors = Section<uint8_t>(0x6A);
    for (uint32_t i = 0; i < GetMaterialCount(); ++i) {
        const MESH_MATERIAL_INFO& m = GetMaterial(i);
        if (matrices != nullptr) std::memcpy(static_cast<uint8_t*>(matrices) + 48u * i, table + 48u * m.matrixIndex, 48);
        if (params != nullptr) {
            uint8_t* out = static_cast<uint8_t*>(params) + 128u * i;
            std::memset(out, 0, 128);
            // At most 8 vectors are copied, and the clearing above leaves unused ones at zero: a
            // material with 3 parameters gets 48 bytes of data and 80 of zeros.
            std::memcpy(out, vectors + 16u * m.firstParam, 16u * std::min<uint32_t>(m.paramCount, 8));
        }
    }
}

bool CResMesh::CopyMaterialMatrix(uint32_t material, void* out) const {
    if (out == nullptr || !IsLoaded() || material >= GetMaterialCount()) return false;
    std::memcpy(out, Section<uint8_t>(0x66) + 48u * GetMaterial(material).matrixIndex, 48);
    return true;
}

// Each entry is two rows of four floats. Without the optional section the rows become an identity
// transform, and the fourth float of each row is not written, so it keeps what the caller had
// there.
void CResMesh::CopyUvTransformDefaults(void* out) const {
    if (out == nullptr) return;
    const bool present = LoadU16(m_pData + 0x88) != 0;
    for (uint32_t i = 0; i < GetUvTransformCount(); ++i) {
        float* row = reinterpret_cast<float*>(static_cast<uint8_t*>(out) + 32u * i);
        if (present) {
            std::memcpy(row, Section<uint8_t>(0x88) + 32u * i, 32);
        } else {
            row[0] = 1.0f, row[1] = 0.0f, row[2] = 0.0f;
            row[4] = 0.0f, row[5] = 1.0f, row[6] = 0.0f;
        }
    }
}

void CResMesh::CopyUvParamDefaults(void* out) const {
    if (out == nullptr) return;
    const bool present = LoadU16(m_pData + 0x8A) != 0;
    for (uint32_t i = 0; i < GetUvTransformCount(); ++i) {
        uint8_t* at = static_cast<uint8_t*>(out) + 20u * i;
        if (present) {
            std::memcpy(at, Section<uint8_t>(0x8A) + 20u * i, 20);
        } else {
            // The first two of the five floats default to 1 and the rest to 0.
            const float defaults[5] = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
            std::memcpy(at, defaults, 20);
        }
    }
}

void CResMesh::Release() {
    // The slots lie inside the extra block, so their texture references must be dropped before
    // that block is freed.
    if (m_pTextureSlots != nullptr) {
        for (uint32_t i = 0; i < GetTextureSlotCount(); ++i) {
            if (m_pTextureSlots[i].texture != nullptr) m_pTextureSlots[i].texture->DecRef();
        }
    }
    if (m_pVertexBuffer != nullptr) m_pVertexBuffer->Release();
    if (m_pIndexBuffer != nullptr) m_pIndexBuffer->Release();
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    // Id 0 and ids with the not-owned bit mark memory that belongs to someone else. The extra
    // block is not tested this way because SetupHeader allocates it itself.
    auto owned = [](uint8_t id) { return id != 0 && (id & kResNotOwnedBit) == 0; };
    if (m_pCompanion != nullptr && owned(m_companionAllocatorId)) FreeToAllocator(m_pCompanion, m_companionAllocatorId);
    if (m_pExtra != nullptr) FreeToAllocator(m_pExtra, m_extraAllocatorId);
    if (IsLoaded() && owned(m_headerAllocatorId)) FreeToAllocator(m_pData, m_headerAllocatorId & kAreaIdMask);
    // The references held on the skeleton and texture pack are dropped here, so a reused object
    // needs new links before its next set-up.
    if (m_pSkeleton != nullptr) m_pSkeleton->DecRef();
    if (m_pTexturePack != nullptr) m_pTexturePack->DecRef();
    m_pSkeleton = nullptr;
    m_pTexturePack = nullptr;
    m_pCompanion = nullptr;
    m_pExtra = nullptr;
    m_pTextureSlots = nullptr;
    m_pBoneMap = nullptr;
    m_pTechniqueIds = nullptr;
    m_pInputLayoutIds = nullptr;
    m_pViewBindMatrices = nullptr;
    m_view = MESH_RES_DATA{};
    // Only a pointer to this object's own view is cleared; mesh data set from elsewhere stays in
    // place.
    if (m_pMeshData == &m_view) m_pMeshData = nullptr;
    // Points back at the static template instead of null, so that code reading header fields
    // through m_pData still has bytes to read.
    m_pData = s_template.bytes;
    m_headerAllocatorId = m_extraAllocatorId = m_companionAllocatorId = 0;
    m_allocatorId = 0;
    m_companionReady = 0;
    m_companionFailed = 0;
    m_skeletonBound = m_texturesBound = m_skinned = 0;
}

}  // namespace varo
